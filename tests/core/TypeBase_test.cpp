// Type-code walking, record maps, IoList and CTypeBase.
#include <velbra.h>

#include <gtest/gtest.h>
#include <string>

using namespace morka;

namespace {

// Records what the walker hands over, one token per item.
class CRecorder : public CTypeVisitor {
public:
    // One space-separated token per item, with "| " after each finished list.
    std::string sLog;
    void Item(CItem const& item) override {
        switch (item.cType) {
        // A double is logged as the first four characters of std::to_string, for example 2.5
        // becomes "2.500000" and then "2.50".
        case 'd': sLog += "d" + std::to_string(static_cast<CDfp*>(item.pVar)->ToDouble()).substr(0, 4); break;
        case 'i': sLog += "i" + std::to_string(int(*static_cast<CInt16*>(item.pVar))); break;
        case 'l': sLog += "l" + std::to_string(int(*static_cast<CInt32*>(item.pVar))); break;
        case 's': sLog += "s" + static_cast<CBString*>(item.pVar)->str(); break;
        case 'z': sLog += std::string("z") + static_cast<char const*>(item.pVar); break;
        // p and tab entries log their iEnd value.
        case 'p': sLog += "p" + std::to_string(item.iEnd); break;
        case '\t': sLog += "T" + std::to_string(item.iEnd); break;
        // Matrix letters log rows x columns / end.
        default: sLog += std::string(1, item.cType) + std::to_string(item.iRows) + "x" + std::to_string(item.iCols) + "/" + std::to_string(item.iEnd);
        }
        sLog += ' ';
    }
    void ListDone() override { sLog += "| "; }
};

// Packs the trailing arguments into a va_list for b_WalkTypes. pszAccepted lists the allowed
// letters, and bMatEnd makes each matrix operand also take an end value.
void s_Walk(CRecorder& rec, char const* pszTypes, CPass ePass, char const* pszAccepted, bool bMatEnd, ...) {
    va_list ap;
    va_start(ap, bMatEnd);
    b_WalkTypes(pszTypes, &ap, ePass, pszAccepted, bMatEnd, rec, nullptr);
    va_end(ap);
}

// The letters the output tests accept; lower-case z is accepted, upper-case Z is not.
constexpr char const* PRINT_LETTERS = "cdilprstz\t";

}  // namespace

TEST(TypeWalk, OutputOperandsArriveAsValues) {
    CRecorder rec;
    CBString s("abc");
    // p takes 1 and tab takes 9. i takes 0x12345, whose low 16 bits 0x2345 give 9029; z takes a C
    // string.
    s_Walk(rec, "dsp\tizl", CPass::Output, PRINT_LETTERS, false, static_cast<dfp_t>(2.5), &s, 1, 9,
           0x12345 /* low 16 bits sign-extended */, "lit", -7);
    EXPECT_EQ(rec.sLog, "d2.50 sabc p1 T9 i9029 zlit l-7 ");
}

TEST(TypeWalk, InputOperandsArriveAsAddresses) {
    CRecorder rec;
    CDfp x(1.25);
    CInt16 i(-3);
    CInt32 l(70000);
    CBString s("q");
    // Input operands are addresses, so the logged values are read through the pointers.
    s_Walk(rec, "dils", CPass::Input, "cdilrst", false, &x, &i, &l, &s);
    EXPECT_EQ(rec.sLog, "d1.25 i-3 l70000 sq ");
}

TEST(TypeWalk, RejectedLettersRaise1030) {
    // e, x and Z are not in the list, and in "dq" the q is rejected after d.
    for (char const* psz : {"e", "x", "Z", "dq"}) {
        SCOPED_TRACE(psz);
        CRecorder rec;
        try {
            s_Walk(rec, psz, CPass::Output, PRINT_LETTERS, false, static_cast<dfp_t>(1));
            FAIL() << "accepted";
        } catch (int n) {
            EXPECT_EQ(n, 1030);
        }
    }
    CRecorder rec;
    // An empty type string logs nothing, not even a list end.
    s_Walk(rec, "", CPass::Output, PRINT_LETTERS, false);
    EXPECT_EQ(rec.sLog, "");
}

TEST(TypeWalk, MatOperandsTakeBoundsAndEnd) {
    CRecorder rec;
    int dummy = 0;
    // With bMatEnd each matrix operand takes an address, rows, columns and end: D logs 3x0 with
    // end 1, S logs 0x0 with end 2.
    s_Walk(rec, "DS", CPass::Output, "CDILST", true, &dummy, 3, 0, 1, &dummy, 0, 0, 2);
    EXPECT_EQ(rec.sLog, "D3x0/1 S0x0/2 ");
}

TEST(TypeWalk, RecordsWalkOnlyPublicMembersRecursively) {
    CDfp xAmount(9.5);
    CInt32 iQty(4);
    CBString sHidden("secret"), sName("Ann");
    CTypeMap aInner[] = {
        {'s', SCOPE_MEMBER_PUBLIC, nullptr, "name", &sName, nullptr, nullptr, nullptr, nullptr, 0},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    CTypeMap aOuter[] = {
        {'d', SCOPE_MEMBER_PUBLIC, nullptr, "amount", &xAmount, nullptr, nullptr, nullptr, nullptr, 0},
        {'s', SCOPE_MEMBER_LOCAL, nullptr, "hidden", &sHidden, nullptr, nullptr, nullptr, nullptr, 0},
        {'t', SCOPE_MEMBER_PUBLIC, "CUST", "cust", nullptr, aInner, nullptr, nullptr, nullptr, 0},
        {'l', SCOPE_MEMBER_PUBLIC_STATIC, nullptr, "count", &iQty, nullptr, nullptr, nullptr, nullptr, 0},
        {'l', SCOPE_MEMBER_PUBLIC, nullptr, "qty", &iQty, nullptr, nullptr, nullptr, nullptr, 0},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    CRecorder rec;
    // The LOCAL and PUBLIC_STATIC members log nothing. The nested map is walked through its own
    // table even though its address is null, giving sAnn.
    s_Walk(rec, "t", CPass::Output, PRINT_LETTERS, false, aOuter);
    EXPECT_EQ(rec.sLog, "d9.50 sAnn l4 ");

    CTypeMap aPrivateOnly[] = {
        {'s', SCOPE_MEMBER_LOCAL, nullptr, "hidden", &sHidden, nullptr, nullptr, nullptr, nullptr, 0},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    CRecorder recEmpty;
    // A record whose only member is local yields no tokens.
    s_Walk(recEmpty, "c", CPass::Output, PRINT_LETTERS, false, aPrivateOnly);
    EXPECT_EQ(recEmpty.sLog, "");
}

TEST(TypeWalk, IoListSkipsForeignLettersAndReplacesOnReuse) {
    CInt16 i(5);
    CBString s("x");
    CDfp x(0.5);
    IoList list;
    // q is not a known letter, so it and its operand &x are dropped, leaving i5 and sx.
    Iolist(&list, "iqs", &i, &x, &s);
    CRecorder rec;
    s_Walk(rec, "r", CPass::Input, "cdilrst", false, &list);
    EXPECT_EQ(rec.sLog, "i5 sx | ");

    // Building the same list again replaces its entries rather than adding to them.
    Iolist(&list, "d", &x);   // the first arrays are released (checked by the sanitizer build)
    CRecorder rec2;
    s_Walk(rec2, "r", CPass::Input, "cdilrst", false, &list);
    EXPECT_EQ(rec2.sLog, "d0.50 | ");
}

TEST(TypeBaseHeader, SelfDescribingEntryAndBounds) {
    long lSavedBase = b_lArrayBase;
    CTypeBase a;
    // A default CTypeBase has a map entry with type 0 that points at the object itself and at its
    // own iDim1, with nSize 8.
    EXPECT_EQ(a.tMap.cType, 0);
    EXPECT_EQ(a.tMap.pAddress, &a);
    EXPECT_EQ(a.tMap.piDim1, &a.iDim1);
    EXPECT_EQ(a.tMap.nSize, 8);
    a.iDim1 = 10;
    a.iDim2 = 1;
    a.nDims = 1;

    b_lArrayBase = 1;
    int rows = 0, cols = 0;
    // Under base 1, a one-dimensional array of 10 gives 10 for (0,0), row 11 throws, and the
    // second bound reads 0.
    EXPECT_EQ(a.Normalize(rows, cols), 10);
    rows = 11;
    cols = 0;
    EXPECT_THROW(a.Normalize(rows, cols), int);
    EXPECT_EQ(a.Ubound(1), 10);
    EXPECT_EQ(a.Ubound(2), 0);

    b_lArrayBase = 0;
    a.iDim1 = 4;
    a.iDim2 = 4;
    a.nDims = 2;   // DIM A(3,3) under base 0
    EXPECT_EQ(a.Ubound(2), 3);
    rows = 2;
    cols = 3;
    // Under base 0 a 4 by 4 array gives 12 for (2,3), while a negative column or (4,4) throws.
    EXPECT_EQ(a.Normalize(rows, cols), 12);
    rows = 1;
    cols = -1;
    EXPECT_THROW(a.Normalize(rows, cols), int);
    rows = 4;
    cols = 4;
    EXPECT_THROW(a.Normalize(rows, cols), int);
    // Puts back the base saved at the start.
    b_lArrayBase = lSavedBase;
}
