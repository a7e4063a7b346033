// Traps of a compiled program on a terminal (tests/programs/traps_term under
// a pseudo-terminal): ON KEY while statements run and while INPUT and
// LINPUT USING wait, ON EVENT from a timer during INPUT, and mouse clicks
// sent as the terminal's SGR reports, in both full-screen modes.
#include <support/PtyTerminal.h>
#include <support/TempFile.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using morka::test::CPtyTerminal;
using morka::test::CTempFile;

namespace {

class Traps : public ::testing::Test {
protected:
    // Starts the program and waits until its traps are armed.
    bool Start(CPtyTerminal& t, std::string const& sWhere, std::string const& sTraps, char const* pszMode) {
        return t.Start({VELBRA_PROGRAMS "/traps_term", sWhere, sTraps},
                       {"b_tasktable=" + m_taskTable.Path(), pszMode}) &&
               t.WaitFor("ready");
    }
    // The trap's report, then a clean next line, then the end.
    void Finish(CPtyTerminal& t, std::string const& sReport) {
        ASSERT_TRUE(t.WaitFor(sReport, 10000)) << t.Screen();
        ASSERT_TRUE(t.WaitFor("next?"));
        t.Type("ok");
        t.Key(VTERM_KEY_ENTER);
        EXPECT_TRUE(t.WaitFor("next [ok]")) << t.Screen();
        t.Char('x');
        EXPECT_EQ(t.Wait(), 0);
        EXPECT_TRUE(t.ModesRestored());
    }

    CTempFile m_taskTable;
};

char const* const s_apszModes[] = {"b_termmode=3", "b_termmode=2"};

TEST_F(Traps, OnKeyFiresWhileStatementsRunAndWhileEntriesWait) {
    struct CCase {
        char const* pszId;
        char const* pszWhere;
        bool bCtrlA;
        char const* pszReport;
    };
    CCase const aCases[] = {
        {"loop-f1", "loop", false, "f1 trap kind 3 token 269 shape 1"},
        {"loop-ctrl-a", "loop", true, "ctrl-a trap kind 3 token 8193 shape 1"},
        {"input-f1", "input", false, "f1 trap kind 3 token 269 shape 1"},
        {"linput-using-f1", "linput", false, "f1 trap kind 3 token 269 shape 1"},
    };
    for (char const* pszMode : s_apszModes) {
        for (CCase const& c : aCases) {
            SCOPED_TRACE(std::string(pszMode) + " " + c.pszId);
            CPtyTerminal t;
            ASSERT_TRUE(Start(t, c.pszWhere, "key", pszMode));
            // Typed before the trap: gone afterwards.
            t.Type("abc");
            t.Pump(100);
            if (c.bCtrlA) t.Send("\x01");
            else t.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
            Finish(t, c.pszReport);
        }
    }
}

TEST_F(Traps, OnKeyOffLeavesTheKeyForTheEntry) {
    for (char const* pszMode : s_apszModes) {
        SCOPED_TRACE(pszMode);
        CPtyTerminal t;
        ASSERT_TRUE(Start(t, "input", "keyoff", pszMode));
        t.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
        EXPECT_TRUE(t.WaitFor("input [] INP 269")) << t.Screen();
        t.Char('x');
        EXPECT_EQ(t.Wait(), 0);
    }
}

TEST_F(Traps, TimerEventFiresWhileInputWaits) {
    for (char const* pszMode : s_apszModes) {
        SCOPED_TRACE(pszMode);
        CPtyTerminal t;
        ASSERT_TRUE(Start(t, "input", "event", pszMode));
        t.Type("ab");
        Finish(t, "event trap kind 5 token 0 shape 1");
    }
}

TEST_F(Traps, MouseClicksReachTheirTraps) {
    struct CCase {
        char const* pszId;
        char const* pszReport;
        char const* pszWhere;
    };
    // SGR reports: ESC [ < button ; column ; row, M press, m release.
    CCase const aCases[] = {
        {"\x1b[<0;12;5M\x1b[<0;12;5m", "left trap kind 4", "button 32 row 5 col 12 window 0"},
        {"\x1b[<2;3;7M\x1b[<2;3;7m", "mouse trap kind 4", "row 7 col 3 window 0"},
    };
    for (char const* pszMode : s_apszModes) {
        for (CCase const& c : aCases) {
            SCOPED_TRACE(std::string(pszMode) + " " + c.pszReport);
            CPtyTerminal t;
            ASSERT_TRUE(Start(t, "loop", "mouse", pszMode));
            EXPECT_TRUE(t.WaitFor("mouse 0"));
            t.Send(c.pszId);
            ASSERT_TRUE(t.WaitFor(c.pszReport, 10000)) << t.Screen();
            EXPECT_TRUE(t.WaitFor(c.pszWhere)) << t.Screen();
            Finish(t, c.pszReport);
        }
    }
}

}  // namespace
