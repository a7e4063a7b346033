// Error handling: the error table read through both mappings and the messages,
// message texts, the handler's roads (repeat, jump, re-raise, fatal) and b_SkipSetJmp.
#include <velbra.h>
#include "runtime/core/ErrorTable.h"

#include <csetjmp>
#include <map>
#include <string>
#include <gtest/gtest.h>

using namespace morka;

namespace {

class ErrorTrap : public ::testing::Test {
protected:
    // Resets the error state and clears both file names and Error's file and procedure pointers,
    // so messages without names take their fallback text. TearDown repeats this so the next test
    // starts from the same state.
    void SetUp() override {
        b_ErrorInit();
        t_sMorkaFname = "";
        t_sLinuxFname = "";
        Error.pszFile = Error.pszProc = nullptr;
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

// The error table's rows, read back through both mappings and the messages:
// each raw number traps as one BASIC number only, a row's raw number comes
// back to its row, every message has the text its form needs.
TEST_F(ErrorTrap, MappingsAndMessagesFollowTheErrorTable) {
    // Collects each raw number's row; a second emplace of the same raw number fails and shows that
    // it appears in two rows.
    std::map<int, int> mapRawToBasic;
    // With both file names known every message starts with its number.
    t_sMorkaFname = "DATA.CUST";
    t_sLinuxFname = "/srv/data/cust";
    for (CErrorRow const& e : b_aErrorTable) {
        SCOPED_TRACE(e.iBasic);
        for (int iRaw : e.aiRaws) {
            // A zero entry in aiRaws is skipped; raw 0 maps to success (see the end of this test).
            if (!iRaw) continue;
            EXPECT_TRUE(mapRawToBasic.emplace(iRaw, e.iBasic).second) << "raw " << iRaw << " in two rows";
            // A raw number that has a BASIC number gives 0 and leaves that BASIC number in iERR.
            EXPECT_EQ(b_QxErrno2Berror(iRaw), 0);
            EXPECT_EQ(iERR, e.iBasic);
        }
        // The reverse mapping gives the row's own iRaw, or the BASIC number itself when the row
        // has none.
        EXPECT_EQ(b_Berror2QxErrno(e.iBasic), e.iRaw ? e.iRaw : e.iBasic);
        if (e.iRaw && b_QxErrno2Berror(e.iRaw) == 0) {
            EXPECT_EQ(iERR, e.iBasic) << "raw " << e.iRaw << " comes back";
        }

        // Messages are asked for as 3000 plus the BASIC number; for example, row 30 asks for 3030
        // and must start with "Error 30 ".
        std::string sMessage = ErrorMessage(3000 + e.iBasic).str();
        std::string sPrefix = "Error " + std::to_string(e.iBasic) + " ";
        EXPECT_EQ(sMessage.compare(0, sPrefix.size(), sPrefix), 0) << sMessage;
        // A row of form None falls back to the generic "Runtime error" wording. Every other form
        // must supply its own text.
        bool bOwnText = sMessage.find("Runtime error") == std::string::npos;
        EXPECT_EQ(bOwnText, e.eForm != CErrorForm::None) << sMessage;
        if (e.eForm == CErrorForm::System || e.eForm == CErrorForm::Names) {
            EXPECT_NE(b_ErrorTextOf(e), 0);
        }
        if (e.eForm != CErrorForm::None && e.eForm != CErrorForm::System) {
            EXPECT_NE(e.pszText, nullptr);
        }
    }
    // Several raw numbers share one BASIC number; the reverse mapping gives one.
    EXPECT_EQ(b_Berror2QxErrno(33), 30);
    // 89 maps back to 1034, yet 1034 below has no BASIC number of its own.
    EXPECT_EQ(b_Berror2QxErrno(46), 19);
    EXPECT_EQ(b_Berror2QxErrno(89), 1034);
    // -3000 maps to 0, and 77 comes back unchanged under the iRaw-or-iBasic rule.
    EXPECT_EQ(b_Berror2QxErrno(-3000), 0);
    EXPECT_EQ(b_Berror2QxErrno(77), 77);
    // Numbers without a BASIC number.
    for (int n : {12, 1030, 3029, 3050, 1034}) {
        SCOPED_TRACE(n);
        // A number without a BASIC number gives 1 and leaves iERR at 0.
        EXPECT_EQ(b_QxErrno2Berror(n), 1);
        EXPECT_EQ(iERR, 0);
    }
    EXPECT_EQ(b_QxErrno2Berror(0), 0);
}

TEST_F(ErrorTrap, MessageTexts) {
    // 3001 gives an empty message. 3000, 3200 and 3254 take the generic text, and a plain OS
    // number such as 28 gives only its system text. Without file names, the name forms fall back
    // to system text, and the command form keeps a double space where the name would go.
    struct { char const* id; int n; std::string sExpected; } const aCases[] = {
        {"subscript", 3029, "Error 29 Subscript range error"},
        {"divide", 3050, "Error 50 Division by zero"},
        {"break", 3001, ""},
        {"zero", 3000, "Error 0 Runtime error 3000"},
        {"unknown", 3200, "Error 200 Runtime error 3200"},
        {"systext", 3038, "Error 38 " + std::string(t_strerror(1053))},
        {"os", 28, t_strerror(28)},
        {"notfound-nonames", 3030, t_strerror(2)},
        {"locked-nonames", 3049, t_strerror(1023)},
        {"notempty-nonames", 3118, "Directory or library not empty"},
        {"command", 3039, "Error 39 Command  not found"},
        {"window", 3057, "Error 57 Invalid window number"},
        {"protected-nonames", 3033, t_strerror(1)},
        {"device", 3046, "Error 46 " + std::string(t_strerror(1005))},
        {"no-text", 3254, "Error 254 Runtime error 3254"},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ErrorMessage(c.n).str(), c.sExpected);
    }
    // With both names set, the file forms show the Morka name and then the Linux name in
    // parentheses, while the command form shows only the Morka name.
    t_sMorkaFname = "DATA.CUST";
    t_sLinuxFname = "/srv/data/cust";
    EXPECT_EQ(ErrorMessage(3030).str(), "Error 30 File DATA.CUST (/srv/data/cust) not found");
    EXPECT_EQ(ErrorMessage(3119).str(), "Error 119 File DATA.CUST (/srv/data/cust) already exists");
    EXPECT_EQ(ErrorMessage(3039).str(), "Error 39 Command DATA.CUST not found");
}

TEST_F(ErrorTrap, ErrorZeroRepeatsTheStatement) {
    Error.iLine = 70;
    Error.iSrcLine = 7;
    // Error 0 answers true, which repeats the statement, and copies the line, source line and
    // channel into ERL, ERP and ERF.
    EXPECT_TRUE(b_ErrorHandler(0, 3));
    EXPECT_EQ(iERL, 70);
    EXPECT_EQ(iERP, 7);
    EXPECT_EQ(iERF, 3);
}

TEST_F(ErrorTrap, OnErrorGotoJumpsWithTheBasicNumber) {
    Error.iLine = 120;
    Error.pszLine = "120";
    // volatile keeps the count valid after the longjmp back into this frame.
    volatile int iRuns = 0;
    // OnErrorGoto(true) arms the trap and gives the jump buffer. The handler jumps back with a
    // nonzero value, so the body runs once.
    if (setjmp(*OnErrorGoto(true)) == 0) {
        iRuns = iRuns + 1;
        // Raw 2 thrown on channel 4 reaches the handler as BASIC 30 with ERF 4.
        b_StatementFrame(4, [] { throw 2; });
        FAIL() << "the error handler returned instead of jumping";
    }
    EXPECT_EQ(iRuns, 1);
    EXPECT_EQ(iERR, 30);
    EXPECT_EQ(iERF, 4);
    EXPECT_EQ(Error.iTrap, 1);
    EXPECT_EQ(Error.iRawError, 2);
    EXPECT_TRUE(b_SkipSetJmp()) << "no refill while the trap is served";

    Error.iLine = 999;
    Error.pszLine = "999";
    // RESUME answers 1 and clears iTrap. With ON ERROR still armed, the jump buffer then needs
    // refilling.
    EXPECT_EQ(b_ErrorResume(), 1);
    EXPECT_EQ(Error.iTrap, 0);
    EXPECT_EQ(Error.iLine, 120);
    EXPECT_STREQ(Error.pszLine, "120");
    EXPECT_FALSE(b_SkipSetJmp()) << "ON ERROR armed: the buffer must be refilled";
}

TEST_F(ErrorTrap, ThrowModeRaisesTheBasicNumber) {
    // In throw mode the handler raises the BASIC number (raw 1053 becomes 38) instead of trapping.
    Error.bThrow = true;
    try {
        b_ErrorHandler(1053, 0);
        FAIL() << "no exception";
    } catch (int n) {
        EXPECT_EQ(n, 38);
    }
}

TEST_F(ErrorTrap, ForeignExceptionsBecomeErrorNumbers) {
    // An int passes through as its own number and bad_alloc becomes 12. A CBString index error or
    // any other exception becomes MORKA_EINTERNAL.
    struct { char const* id; void (*fnThrow)(); int iExpected; } const aCases[] = {
        {"int", [] { throw 1028; }, 1028},
        {"bad_alloc", [] { throw std::bad_alloc(); }, 12},
        {"string-index", [] { CBString("").character(1); }, MORKA_EINTERNAL},
        {"other", [] { throw std::runtime_error("x"); }, MORKA_EINTERNAL},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.id);
        int n = -1;
        try {
            c.fnThrow();
        } catch (...) {
            n = b_CurrentErrorNumber();
        }
        EXPECT_EQ(n, c.iExpected);
    }
}

TEST_F(ErrorTrap, StatementFrameRepeatsWhileTheHandlerSaysSo) {
    int nRuns = 0;
    b_StatementFrame(0, [&] {
        // throw 0 is error 0, which the handler repeats, so the body runs until the third pass
        // returns normally.
        if (++nRuns < 3) throw 0;
    });
    EXPECT_EQ(nRuns, 3);
}

TEST_F(ErrorTrap, SkipSetJmpFollowsArmedAndEnabledTraps) {
    // With no trap armed the setjmp can be skipped.
    EXPECT_TRUE(b_SkipSetJmp());
    b_bOnEventGoto = true;
    EXPECT_TRUE(b_SkipSetJmp()) << "armed but not enabled";
    // The event trap counts only once bit 0x200 is set alongside it; the timeout trap pairs with
    // bit 0x01 below.
    b_iOnSignalsTraps = 0x200;
    EXPECT_FALSE(b_SkipSetJmp());
    b_bOnEventGoto = false;
    b_bOnTimeoutGoto = true;
    b_iOnSignalsTraps = 0x01;
    EXPECT_FALSE(b_SkipSetJmp());
    // These globals are outside the fixture's reset, so the test puts them back itself.
    b_bOnTimeoutGoto = false;
    b_iOnSignalsTraps = 0;
}

TEST_F(ErrorTrap, FatalErrorsEndWith253) {
    // 3029 and 1030 have no BASIC number: fatal even with ON ERROR GOTO armed.
    auto fnFatalUnderOnError = [](int n) {
        if (setjmp(*OnErrorGoto(true)) == 0) b_ErrorHandler(n, 0);
        // If the handler jumped, setjmp would return nonzero and exit 1 would fail the 253
        // expectation.
        _exit(1);   // reached only through the jump
    };
    EXPECT_EXIT(fnFatalUnderOnError(3029), ::testing::ExitedWithCode(253), "");
    EXPECT_EXIT(fnFatalUnderOnError(1030), ::testing::ExitedWithCode(253), "");
    // Raw 2 maps to BASIC 30, but with no ON ERROR armed it ends the program.
    EXPECT_EXIT(b_ErrorHandler(2, 0), ::testing::ExitedWithCode(253), "");
}
