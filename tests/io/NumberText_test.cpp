// One number reader for every road a text takes into a number: the same
// table of texts read by INPUT from a file, READ from DATA and a record
// fetch of a string field, under OPTION NOCOMMA and OPTION COMMA (which also
// switches the numeric locale, so a reader that followed the locale would
// stop at the '.' in place of ','). All three must agree with the table.
#include "io/IoFixture.h"

#include <velbra/FileRecord.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

using namespace morka;

namespace {

struct CNumberRow {
    char const* pszId;
    char const* pszText;
    double dNocomma;   // value under OPTION NOCOMMA ('.' separates the decimals)
    double dComma;     // under OPTION COMMA (',')
    int iInteger;      // into a CInt32, either option
};

double const s_dInf = std::numeric_limits<double>::infinity();

CNumberRow const s_aRows[] = {
    {"integer", "12", 12, 12, 12},
    {"negative", "-7", -7, -7, -7},
    {"plus sign", "+3", 3, 3, 3},
    {"point", "1.5", 1.5, 1, 1},
    {"comma", "1,5", 1, 1.5, 1},
    {"exponent", "25E-2", 0.25, 0.25, 25},
    {"point and exponent", "1.5e3", 1500, 1, 1},
    {"comma and exponent", "1,5E+3", 1, 1500, 1},
    {"blanks around", "  42  ", 42, 42, 42},
    {"tab before", "\t-0.75", -0.75, -0, 0},
    {"point first", ".5", 0.5, 0, 0},
    {"comma first", ",5", 0, 0.5, 0},
    {"point last", "5.", 5, 5, 5},
    {"two points", "1.2.3", 1.2, 1, 1},
    {"two commas", "1,2,3", 1, 1.2, 1},
    {"exponent without digits", "7e", 7, 7, 7},
    {"exponent only", "e5", 0, 0, 0},
    {"no number", "abc", 0, 0, 0},
    {"empty", "", 0, 0, 0},
    {"sign alone", "-", 0, 0, 0},
    {"trailing junk", "12abc", 12, 12, 12},
    {"tenth", "0.1", 0.1, 0, 0},
    {"many digits", "123456789.52468", 123456789.52468, 123456789, 123456789},
    {"more digits than a real holds", "0.12345678901234567890123", 0.12345678901234568, 0, 0},
    {"huge", "1e400", s_dInf, s_dInf, 1},
    {"tiny", "1e-400", 0, 0, 1},
    {"infinity word", "-Inf", -s_dInf, -s_dInf, 0},
    {"hexadecimal", "0x10", 0, 0, 0},
};

class NumberText : public CIoTest {
protected:
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        b_InitData(nullptr, 0);
        CIoTest::TearDown();
    }

    // Checks one value against the table row's.
    static void Expect(char const* pszRoad, CDfp const& x, CInt32 const& l, double dExpected, int iInteger) {
        SCOPED_TRACE(pszRoad);
        dfp_t xExpected = static_cast<dfp_t>(dExpected);
        EXPECT_TRUE(x.xValue == xExpected || (b_IsInf(x.xValue) && b_IsInf(xExpected) && (x.xValue > 0) == (xExpected > 0)))
            << "got " << x.ToDouble() << ", expected " << dExpected;
        // Huge and tiny texts: the integer reading is the leading digit.
        EXPECT_EQ(static_cast<int>(l), iInteger);
    }
};

}  // namespace

TEST_F(NumberText, InputDataAndRecordFetchReadTheSameNumbers) {
    for (bool bComma : {false, true}) {
        SCOPED_TRACE(bComma ? "OPTION COMMA" : "OPTION NOCOMMA");
        if (bComma) OptionComma();
        else OptionNocomma();
        char cSeparator = bComma ? ';' : ',';

        // INPUT: one line per row, the text quoted twice (a number and an integer).
        std::ofstream lines("in.txt");
        std::vector<Data> aData;
        Open(2, "rec.dat", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
        for (CNumberRow const& r : s_aRows) {
            lines << '"' << r.pszText << '"' << cSeparator << '"' << r.pszText << "\"\n";
            aData.push_back({1, r.pszText});
            aData.push_back({1, r.pszText});
            CBString s(r.pszText);
            Write(2, "ss", &s, &s);
        }
        lines.close();
        Close(2);
        b_InitData(aData.data(), static_cast<unsigned>(aData.size()));
        Open(1, "in.txt", ORG_TEXT, ACC_INPUT, 0);
        Open(2, "rec.dat", ORG_SEQUENTIAL, ACC_INPUT, 0);
        for (CNumberRow const& r : s_aRows) {
            SCOPED_TRACE(r.pszId);
            double dExpected = bComma ? r.dComma : r.dNocomma;
            CDfp x;
            CInt32 l;
            Input(1, "dl", &x, &l);
            Expect("INPUT", x, l, dExpected, r.iInteger);
            ReadData("dl", &x, &l);
            Expect("DATA", x, l, dExpected, r.iInteger);
            Read(2, "dl", &x, &l);
            Expect("record fetch", x, l, dExpected, r.iInteger);
            EXPECT_TRUE(Val(r.pszText) == (Nbr(r.pszText) ? static_cast<dfp_t>(dExpected) : dfp_t(0)));
        }
        Close(1);
        Close(2);
    }
}
