// PRINT and PUT to text files: numbers, zones, TAB, quote mode, carriage
// control, line-end styles, io lists and records; when the lines reach the
// file (gathered while the channel alone holds it).
#include "io/IoFixture.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

using namespace morka;

namespace {

class PrintFile : public CIoTest {};

dfp_t D(double x) { return static_cast<dfp_t>(x); }

}  // namespace

TEST_F(PrintFile, NumbersAsPrintRendersThem) {
    struct {
        char const* pszId;
        char cType;
        double x;
        bool bQuote;
        char cDecimal;
        char const* pszText;
    } const aCases[] = {
        {"int-pos", 'i', 5, false, '.', " 5 "},      {"int-neg", 'i', -5, false, '.', "-5 "},
        {"int-quote", 'i', 5, true, '.', "5"},       {"int-quote-neg", 'i', -5, true, '.', "-5"},
        {"long", 'l', 70000, false, '.', " 70000 "}, {"tenth", 'd', 0.1, false, '.', " 0.1 "},
        {"big", 'd', 1e20, false, '.', " 1E+20 "},   {"comma", 'd', 2.5, false, ',', " 2,5 "},
        {"neg-zero", 'd', -0.0, false, '.', " 0 "},  {"quote-real", 'd', 0.25, true, '.', "0.25"},
        {"small", 'd', 0.00001234, false, '.', " 1.234E-05 "},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        Morka.cDecimal = c.cDecimal;
        std::string s = Written(c.bQuote ? unsigned(OPEN_QUOTE) : 0u, [&] {
            if (c.cType == 'd')
                Print(1, "d", D(c.x));
            else
                Print(1, c.cType == 'i' ? "i" : "l", static_cast<int>(c.x));
        });
        EXPECT_EQ(s, c.pszText);
    }
    Morka.cDecimal = '.';
    // 13 significant digits for a non-negative number, 14 for a negative one.
    std::string s = Written(OPEN_EOL_LF, [] {
        Print(1, "dp", static_cast<dfp_t>(2) / static_cast<dfp_t>(3), 2);
        Print(1, "dp", static_cast<dfp_t>(-2) / static_cast<dfp_t>(3), 2);
    });
    EXPECT_EQ(s, " 0.6666666666667 \n-0.66666666666667 \n");
}

TEST_F(PrintFile, ZonesTabAndColumn) {
    CBString sLong(std::string(25, 'x'));
    std::string s = Written(OPEN_EOL_LF, [&] {
        Print(1, "ipip", 1, 1, 2, 2);
        Print(1, "spip", &sLong, 1, 3, 2);
        Print(1, "z\tz\tzp", "12345678", 5, "a", 12, "b", 2);
        Print(1, "zp", "ab", 0);
        EXPECT_EQ(Pos(1), 2);
        Print(1, "");
        EXPECT_EQ(Pos(1), 2) << "an empty PRINT changes nothing";
    });
    EXPECT_EQ(s, " 1 " + std::string(18, ' ') + " 2 \n" + sLong.str() + std::string(17, ' ') + " 3 \n" +
                     "12345678a   b\nab");
}

TEST_F(PrintFile, LineEndStyles) {
    struct {
        char const* pszId;
        unsigned uFlags;
        char const* pszOpennl;
        char const* pszText;
    } const aCases[] = {
        {"lf", OPEN_EOL_LF, nullptr, "a\nb\nc"},         {"cr", OPEN_EOL_CR, nullptr, "a\rb\rc"},
        {"crlf", OPEN_EOL_CRLF, nullptr, "a\r\nb\r\nc"}, {"none", OPEN_EOL_NONE, nullptr, "ab\nc"},
        {"default", 0, nullptr, "a\rb\rc"},              {"default-opennl", 0, "1", "a\nb\nc"},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        if (c.pszOpennl) setenv("b_opennl", c.pszOpennl, 1);
        std::string s = Written(c.uFlags, [] {
            Print(1, "zp", "a", 2);
            EXPECT_EQ(Pos(1), 0);
            Print(1, "z", "b\rc");  // a CR in the text ends the line in the channel's style
        });
        unsetenv("b_opennl");
        EXPECT_EQ(s, c.pszText);
    }
}

TEST_F(PrintFile, QuoteModeQuotesWhatWouldNotReadBack) {
    struct {
        char const* pszId;
        char const* pszIn;
        char const* pszOut;
    } const aCases[] = {
        {"q-sep", "a,b", "\"a,b\""},  {"q-plain", "ab", "ab"},        {"q-two-blanks", "a  b", "\"a  b\""},
        {"q-one-blank", "a b", "a b"}, {"q-lead", " a", "\" a\""},     {"q-trail", "a ", "\"a \""},
        {"q-quote", "say \"hi\"", "\"say \"\"hi\"\"\""},             {"q-blank", " ", "\" \""},
        {"q-comma", ",", "\",\""},    {"q-dq", "\"", "\"\"\"\""},     {"q-empty", "", ""},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(Written(OPEN_QUOTE, [&] { Print(1, "z", c.pszIn); }), c.pszOut);
    }
    EXPECT_EQ(Written(OPEN_QUOTE | OPEN_EOL_LF, [] { Print(1, "zpzpip", "ab", 1, "c d", 1, -3, 2); }), "ab,c d,-3\n");
    Morka.cDecimal = ',';
    EXPECT_EQ(Written(OPEN_QUOTE | OPEN_EOL_LF, [] { Print(1, "dpdp", D(2.5), 1, D(1.5), 2); }), "2,5;1,5\n");
    b_bConformToDoc = false;
    EXPECT_EQ(Written(OPEN_QUOTE | OPEN_EOL_LF, [] { Print(1, "dpdp", D(2.5), 1, D(1.5), 2); }),
              "\"2,5\",\"1,5\"\n");
}

TEST_F(PrintFile, CarriageControlReadsTheFirstCharacterOfEachLine) {
    std::string s = Written(OPEN_CC | OPEN_EOL_LF, [] {
        Print(1, "zp", " first", 2);  // the file's first line starts without an empty line
        Print(1, "zp", "1second", 2);
        Print(1, "zp", "0third", 2);
        Print(1, "p", 2);  // an empty PRINT writes its line end at once
        Print(1, "zp", "+over", 2);
        Print(1, "zp", "-fourth", 2);
        Print(1, "zp", " fifth", 0);
        Print(1, "zp", " continued\f", 2);
    });
    EXPECT_EQ(s, "first\n\fsecond\n\nthird\n\x15over\n\n\nfourth\nfifth continued\f\n\n");
}

TEST_F(PrintFile, IoListsAndRecords) {
    CInt16 i(1);
    CInt32 l(2);
    IoList list;
    Iolist(&list, "il", &i, &l);
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { Print(1, "rp", &list, 0); }), " 1  2 ");
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { Print(1, "rpzp", &list, 1, "x", 2); }), " 1  2 " + std::string(15, ' ') + "x\n");
    b_bConformToDoc = false;
    // The end after a list is skipped (its operand still taken) and the line
    // is ended when the statement ends.
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { Print(1, "rp", &list, 0); }), " 1  2 \n");
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { Print(1, "rpzp", &list, 1, "x", 0); }), " 1  2 x\n");
    b_bConformToDoc = true;

    CDfp xAmount(9.5);
    CBString sName("Ann"), sHidden("secret");
    CTypeMap aMap[] = {
        {'s', SCOPE_MEMBER_PUBLIC, nullptr, "name", &sName, nullptr, nullptr, nullptr, nullptr, 0},
        {'s', SCOPE_MEMBER_LOCAL, nullptr, "hidden", &sHidden, nullptr, nullptr, nullptr, nullptr, 0},
        {'d', SCOPE_MEMBER_PUBLIC, nullptr, "amount", &xAmount, nullptr, nullptr, nullptr, nullptr, 0},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { Print(1, "tp", aMap, 2); }), "Ann 9.5 \n");
}

TEST_F(PrintFile, PutWritesRawCharactersAndKeepsTheColumn) {
    EXPECT_EQ(Written(OPEN_EOL_LF, [] {
                  Print(1, "zp", "ab", 0);
                  Put(1, "dilz", D(65.9), 66, 0x143, "xy");
                  EXPECT_EQ(Pos(1), 2);
              }),
              "abABCxy");
}

TEST_F(PrintFile, ErrorsReachTheProgramAsBasicNumbers) {
    EXPECT_EQ(b_Raised([] { Print(7, "z", "x"); }), 27) << "channel not open";
    EXPECT_EQ(b_Raised([] { Print(300, "z", "x"); }), 38);
    Open(1, "in.txt", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Close(1);
    Open(1, "in.txt", ORG_SEQUENTIAL, ACC_INPUT, 0);
    EXPECT_EQ(b_Raised([] { Print(1, "z", "x"); }), 28) << "input only";
    Close(1);
    Open(1, "@/dev/full", ORG_SEQUENTIAL, ACC_OUTPUT, OPEN_EOL_LF);
    EXPECT_EQ(b_Raised([] { Print(1, "zp", "x", 2); }), 31) << "no space left";
    EXPECT_EQ(GetFile(1)->iErrno, 28);
}

TEST_F(PrintFile, MatPrintOfRecordArrays) {
    long lSavedBase = b_lArrayBase;
    b_lArrayBase = 0;
    CInt32 aValues[4] = {0, 10, 20, 30};
    // One field map per element (index 0 unused under base 0), a map stride apart.
    CTypeMap aMaps[4][2];
    for (int i = 0; i < 4; ++i) {
        aMaps[i][0] = {'l', SCOPE_MEMBER_PUBLIC, nullptr, "v", &aValues[i], nullptr, nullptr, nullptr, nullptr, 0};
        aMaps[i][1] = {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    }
    int nDims = 1, iDim1 = 4, iDim2 = 1;
    CTypeMap entry = {'T', SCOPE_MEMBER_PUBLIC, "R", "a", nullptr, aMaps[0], &nDims, &iDim1, &iDim2,
                      static_cast<int64_t>(sizeof aMaps[0])};
    std::string sZones = " 10 " + std::string(17, ' ') + " 20 " + std::string(17, ' ') + " 30 " +
                         std::string(17, ' ') + "\n";
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "T", &entry, 0, 0, 1); }), sZones);
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "T", &entry, 0, 0, 2); }), " 10 \n 20 \n 30 \n");
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "T", &entry, 2, 0, 0); }), " 10  20 \n");
    b_lArrayBase = lSavedBase;
}

TEST_F(PrintFile, MatPrintOfArrays) {
    long lSavedBase = b_lArrayBase;
    b_lArrayBase = 1;
    CDfpMatrix a(3, 0);
    a(1, 1) = CDfp(1);
    a(2, 1) = CDfp(2.5);
    a(3, 1) = CDfp(-3);
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "D", &a, 0, 0, 1); }),
              " 1 " + std::string(18, ' ') + " 2.5 " + std::string(16, ' ') + "-3 \n");
    CInt32Matrix m(2, 3);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) m(i, j) = CInt32(i * 10 + j);
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "L", &m, 0, 0, 0); }), " 11  12  13  21  22  23 \n");
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "L", &m, 1, 2, 2); }), " 11 \n 12 \n");
    CBStringMatrix s(2, 0);
    s(1, 1) = CBString("a");
    s(2, 1) = CBString("b");
    EXPECT_EQ(Written(OPEN_EOL_LF, [&] { MatPrint(1, "SD", &s, 0, 0, 1, &a, 1, 0, 0); }),
              "a" + std::string(20, ' ') + "b 1 \n");
    b_lArrayBase = lSavedBase;
}

namespace {

// The size of a file (-1 when it is missing).
long long s_Size(char const* pszPath) {
    struct stat st {};
    return stat(pszPath, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace

// A file the channel alone holds gathers its lines, yet after every
// statement the file ends at the end of a line: partial PRINTs, zone ends,
// PRINT USING, PUT of a line end and a line larger than any stream buffer.
// Another channel of the program on the same file (here a reader) makes the
// file shared: from then on each statement reaches the file at once. CLOSE
// writes the rest.
TEST_F(PrintFile, GatheredLinesReachTheFileWhole) {
    CBString sHuge(std::string(200000, 'h'));
    struct {
        char const* pszId;
        std::function<void()> fn;
        char const* pszText;  // what it writes; null: sHuge and a line end
    } const aStatements[] = {
        {"gather-1 partial print", [] { Print(3, "zp", "ab", 0); }, "ab"},
        {"gather-2 zone end", [] { Print(3, "zp", "c", 1); }, "c                  "},
        {"gather-3 line end", [] { Print(3, "zp", "d", 2); }, "d\n"},
        {"gather-4 print using", [] { PrintUsing(3, "## ", "iip", 1, 2, 2); }, " 1 \n 2 \n"},
        {"gather-5 put of a line end", [] { Put(3, "zi", "raw", 10); }, "raw\n"},
        {"gather-6 huge line", [&] { Print(3, "sp", &sHuge, 2); }, nullptr},
        {"gather-7 CR in the text", [] { Print(3, "z", "x\ry"); }, "x\ny"},
        {"gather-8 line end alone", [] { Print(3, "p", 2); }, "\n"},
    };
    Open(3, "lines.txt", ORG_TEXT, ACC_OUTPUT, OPEN_EOL_LF);
    std::string sExpected;
    for (int iRound = 0; iRound < 400; ++iRound) {
        for (auto const& st : aStatements) {
            SCOPED_TRACE(st.pszId);
            if (!st.pszText && iRound % 100 != 0) continue;
            st.fn();
            sExpected += st.pszText ? st.pszText : sHuge.str() + "\n";
            long long nSize = s_Size("lines.txt");
            ASSERT_TRUE(nSize == 0 || sExpected[static_cast<std::size_t>(nSize - 1)] == '\n')
                << "the file ends inside a line in round " << iRound << ": " << nSize << " bytes";
        }
    }
    Open(4, "lines.txt", ORG_TEXT, ACC_INPUT, 0);
    EXPECT_EQ(b_ReadFile("lines.txt"), sExpected) << "OPEN writes every line back first";
    for (char const* psz : {"shared", " still"}) {
        Print(3, "z", psz);
        sExpected += psz;
        EXPECT_EQ(b_ReadFile("lines.txt"), sExpected) << "a shared file is written back at every statement";
    }
    Close(4);
    Print(3, "zp", "last", 2);
    Close(3);
    EXPECT_EQ(b_ReadFile("lines.txt"), sExpected + "last\n");
}

// A file opened without a lock is shared with other programs: every PRINT
// statement reaches it before the statement returns, a partial line too.
TEST_F(PrintFile, UnlockedFileIsWrittenBackAtEveryStatement) {
    Open(3, "free.txt", ORG_SEQUENTIAL, ACC_OUTPUT, OPEN_NOLOCK | OPEN_EOL_LF);
    Print(3, "zp", "one", 2);
    EXPECT_EQ(b_ReadFile("free.txt"), "one\n");
    Print(3, "d", D(2));
    EXPECT_EQ(b_ReadFile("free.txt"), "one\n 2 ");
    Put(3, "z", "x");
    EXPECT_EQ(b_ReadFile("free.txt"), "one\n 2 x");
}

// A program killed with SIGKILL while it prints: the file holds whole lines
// only, and no line is lost that was finished a second or more before the
// last line the program finished (the child notes in shared memory when each
// line began and when its statement returned; the stamps are taken outside
// the statements, so a busy machine cannot make the bound fail).
TEST_F(PrintFile, KilledProgramLosesAtMostTheLastSecond) {
    constexpr int kLines = 200000;
    struct CStamps {
        std::atomic<int> nDone;
        long long atBegin[kLines];
        long long atDone[kLines];
    };
    void* pMap = mmap(nullptr, sizeof(CStamps), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pMap, MAP_FAILED);
    auto* pStamps = new (pMap) CStamps;
    pStamps->nDone = 0;
    auto nowMs = [] {
        timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    };
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Open(3, "killed.txt", ORG_SEQUENTIAL, ACC_OUTPUT, OPEN_EOL_LF);
        for (int i = 0; i < kLines; ++i) {
            pStamps->atBegin[i] = nowMs();
            Print(3, "zlp", "line", i, 0);
            Print(3, "zp", "printed", 2);
            pStamps->atDone[i] = nowMs();
            pStamps->nDone.store(i + 1);
            usleep(100);
        }
        _exit(0);
    }
    while (pStamps->nDone.load() == 0) usleep(1000);
    usleep(2500000);
    kill(pid, SIGKILL);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    std::string sFile = b_ReadFile("killed.txt");
    ASSERT_FALSE(sFile.empty()) << "seconds of lines and nothing written back";
    ASSERT_EQ(sFile.back(), '\n') << "the file ends inside a line";
    std::size_t iLast = sFile.rfind("line ", sFile.size() - 2);
    ASSERT_NE(iLast, std::string::npos);
    int iKept = std::atoi(sFile.c_str() + iLast + 5);
    EXPECT_EQ(sFile.substr(iLast), "line " + std::to_string(iKept) + " printed\n");
    int iLastDone = pStamps->nDone.load() - 1;
    ASSERT_GE(iLastDone, iKept);
    EXPECT_LT(pStamps->atBegin[iLastDone] - pStamps->atDone[iKept], 1050)
        << "line " << iKept << " is the last kept of " << iLastDone + 1;
    munmap(pMap, sizeof(CStamps));
}
