// The screen routines of libgcalls in full-screen mode on a pseudo-terminal
// (tests/gcalls/gcalls_screen.cpp), the screen read back through libvterm:
// glyphs and attributes of boxes and shadows, partial redraws, the menu's
// keys and time-out, G_LINPUT's editing, scrolling, ends and time-out, the
// lock keys, and the end of both routines when the keyboard is gone.
#include <support/PtyTerminal.h>
#include <support/TempFile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using morka::test::CPtyTerminal;
using morka::test::CTempFile;

namespace {

// The row where gcalls_screen prints each scene's result line.
constexpr int RESULT_ROW = 20;
// Cast to VTermKey, so that it can go into the VTermKey lists passed to Key.
constexpr VTermKey F1 = static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));

// Each test runs the gcalls_screen program on a pseudo-terminal. The fixture's own temporary file
// serves as the task table.
class GScreen : public ::testing::Test {
protected:
    // The program path becomes argv[0]. asArgs is taken by value, so the caller's vector is left
    // unchanged.
    bool Start(CPtyTerminal& t, std::vector<std::string> asArgs) {
        asArgs.insert(asArgs.begin(), GCALLS_SCREEN);
        // Every run gets b_tasktable set to this fixture's file and b_termmode=3.
        return t.Start(asArgs, {"b_tasktable=" + m_taskTable.Path(), "b_termmode=3"});
    }
    // Ends the program (it waits for a key once it is done).
    static void Finish(CPtyTerminal& t) {
        // Any key ends the b_ConGetW(0) wait that follows "done". The program's exit status must
        // be 0.
        t.Char('e');
        EXPECT_EQ(t.Wait(), 0);
    }
    // Runs a scene with standard input at its end (no keyboard); the output.
    std::string RunWithoutKeyboard(std::string const& sArgs, int& iCode) {
        // VELBRA_LSAN_SUPPRESSIONS and GCALLS_SCREEN are string literals joined to their
        // neighbours by adjacency.
        std::string sCmd = "b_tasktable=" + m_taskTable.Path() +
                           " LSAN_OPTIONS=suppressions=" VELBRA_LSAN_SUPPRESSIONS " timeout 20 " GCALLS_SCREEN " " +
                           sArgs + " </dev/null 2>&1";
        std::string sOut;
        FILE* p = popen(sCmd.c_str(), "r");
        // If popen fails, the output is empty and iCode is left as the caller set it.
        if (!p) return sOut;
        char ab[256];
        // Reads until fread returns 0, so output of any length is collected.
        for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, p)) > 0;) sOut.append(ab, n);
        int iStatus = pclose(p);
        // -1 when the child did not exit normally, for example when it was killed by a signal.
        iCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
        return sOut;
    }

    CTempFile m_taskTable;
};

// Unicode of the system set's line-drawing bytes as the terminal shows them.
enum : uint32_t {
    // The Unicode code points libvterm reports for the line-drawing bytes, compared with CharAt.
    TL = 0x250C, TR = 0x2510, BR = 0x2518, BL = 0x2514, HZ = 0x2500, VT = 0x2502,
    DTL = 0x2554, DTR = 0x2557, DBR = 0x255D, DBL = 0x255A, DHZ = 0x2550, DVT = 0x2551,
};

// The scene is drawn in 1-based coordinates and the checks use 0-based cells. The single box
// (2,2)-(10,5) therefore covers rows 1..4 and columns 1..9 here.
TEST_F(GScreen, BoxesLinesAndShadows) {
    CPtyTerminal t;
    ASSERT_TRUE(Start(t, {"boxes"}));
    // Row 21 shows "done" only after the whole scene has been drawn, so the cell checks read a
    // finished screen.
    ASSERT_TRUE(t.WaitFor("done", 10000, 21));
    struct CCell {
        char const* pszId;
        int iRow, iCol;   // screen cells, from 0
        uint32_t uChar;
    } const aCells[] = {
        {"single top-left", 1, 1, TL},      {"single top edge", 1, 5, HZ},     {"single top-right", 1, 9, TR},
        {"single left edge", 2, 1, VT},      {"single right edge", 3, 9, VT},   {"single bottom-left", 4, 1, BL},
        {"single bottom edge", 4, 2, HZ},    {"single bottom-right", 4, 9, BR}, {"single interior", 2, 4, ' '},
        {"double top-left", 1, 11, DTL},     {"double top edge", 1, 15, DHZ},   {"double top-right", 1, 19, DTR},
        {"double left edge", 3, 11, DVT},    {"double bottom-left", 4, 11, DBL}, {"double bottom-right", 4, 19, DBR},
        {"style 3 vertical line top", 1, 31, DVT}, {"style 3 vertical line bottom", 4, 31, DVT},
        {"horizontal line", 2, 33, HZ},      {"horizontal line end", 2, 39, HZ}, {"after the line", 2, 40, ' '},
        // Shadow of (2,8)-(8,10): columns 9..10 of rows 9..10, row 11 from column 4.
        {"shadow right", 9, 8, ' '},         {"shadow right 2", 9, 9, ' '},     {"shadow below", 10, 3, ' '},
        {"shadow below end", 10, 9, ' '},    {"beside shadow", 10, 2, 'x'},     {"beyond shadow", 10, 10, 'x'},
        {"above shadow", 7, 8, 'x'},
        // Row 9 written over, then the shadow redrawn in its two columns only.
        {"redrawn shadow", 8, 8, ' '},       {"redrawn shadow 2", 8, 9, ' '},   {"not redrawn", 8, 7, 'x'},
        {"outside the clip", 8, 10, 'x'},
        // The left edge of (50,2)-(58,6) redrawn in (48,1)-(50,4) only.
        {"redrawn corner", 1, 49, TL},       {"redrawn edge", 2, 49, VT},       {"redrawn edge 2", 3, 49, VT},
        {"edge below the clip", 4, 49, ' '}, {"top edge right of the clip", 1, 50, ' '}, {"right edge", 2, 57, ' '},
    };
    for (CCell const& c : aCells) {
        SCOPED_TRACE(c.pszId);
        uint32_t uShown = t.CharAt(c.iRow, c.iCol);
        EXPECT_EQ(uShown == 0 ? ' ' : uShown, c.uChar);   // a cell never written holds 0
    }
    // Raised box (22,2)-(30,5): top and left in the normal pair, bottom and
    // right in the reverse one.
    struct CAttr {
        char const* pszId;
        int iRow, iCol;
        bool bReverse;
    } const aAttrs[] = {
        {"raised top-left", 1, 21, false},  {"raised top edge", 1, 24, false}, {"raised top-right", 1, 29, true},
        {"raised bottom-left", 4, 21, false}, {"raised bottom edge", 4, 24, true}, {"raised bottom-right", 4, 29, true},
        {"raised left edge", 2, 21, false}, {"raised right edge", 2, 29, true}, {"plain box", 1, 1, false},
    };
    for (CAttr const& c : aAttrs) {
        SCOPED_TRACE(c.pszId);
        // The cell must hold a glyph, so a reverse check can never pass on an unwritten cell.
        EXPECT_EQ(t.CharAt(c.iRow, c.iCol) != ' ', true);
        EXPECT_EQ(t.Cell(c.iRow, c.iCol).attrs.reverse != 0, c.bReverse);
    }
    // Printed as the last step of the scene, so it proves every drawing call returned.
    EXPECT_EQ(t.Row(RESULT_ROW), "boxes drawn");
    Finish(t);
}

// Each case starts "menu 0 0" on a new terminal. "cursor 1,1 shape 1" means the cursor returned to
// the spot and shape it had before G_MENU. The codes show that typed 'y' gives 89 ('Y'), 'q' gives
// 81, and 'N' gives 78.
TEST_F(GScreen, MenuHotKeysAndKeys) {
    struct CCase {
        char const* pszId;
        std::function<void(CPtyTerminal&)> fnKeys;
        char const* pszResult;
        bool bBell;
    } const aCases[] = {
        {"wrong key rings, hot key in lower case", [](CPtyTerminal& t) { t.Char('x'); t.Pump(100); t.Char('y'); },
         "key 89 status 0 cursor 1,1 shape 1", true},
        {"key of the list", [](CPtyTerminal& t) { t.Char('q'); }, "key 81 status 0 cursor 1,1 shape 1", false},
        {"function key rings", [](CPtyTerminal& t) { t.Key(F1); t.Pump(100); t.Char('N'); },
         "key 78 status 0 cursor 1,1 shape 1", true},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CPtyTerminal t;
        ASSERT_TRUE(Start(t, {"menu", "0", "0"}));
        // The bytes 14 and 15 around Y and N take no cell, so the row reads "Save? Yes No" and the
        // Y lands in column 6.
        ASSERT_TRUE(t.WaitFor("Save? Yes No", 10000, 23)) << t.Screen();
        EXPECT_TRUE(t.Cell(23, 6).attrs.reverse);    // the hot key Y
        EXPECT_FALSE(t.Cell(23, 7).attrs.reverse);
        c.fnKeys(t);
        ASSERT_TRUE(t.WaitFor(c.pszResult, 10000, RESULT_ROW)) << t.Screen();
        // A case expects a bell only when a wrong key or a function key was sent first.
        EXPECT_EQ(t.Bells() > 0, c.bBell);
        // The menu row is blank once G_MENU has returned.
        EXPECT_EQ(t.Row(23), "");
        EXPECT_TRUE(t.CursorVisible());
        Finish(t);
    }
}

// One second with no key ends the menu with the default 27. With "hidden" the program turns the
// cursor off first, and shape 0 shows the shape was restored as hidden.
TEST_F(GScreen, MenuTimeOutGivesTheDefaultAndKeepsTheCursorShape) {
    // The shape found at the start comes back, visible or hidden.
    struct CCase {
        std::vector<std::string> asArgs;
        char const* pszResult;
        bool bVisible;
    } const aCases[] = {
        {{"menu", "1", "27"}, "key 27 status 0 cursor 1,1 shape 1", true},
        {{"menu", "1", "27", "hidden"}, "key 27 status 0 cursor 1,1 shape 0", false},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszResult);
        CPtyTerminal t;
        ASSERT_TRUE(Start(t, c.asArgs));
        ASSERT_TRUE(t.WaitFor("Save?", 10000, 23));
        ASSERT_TRUE(t.WaitFor(c.pszResult, 10000, RESULT_ROW)) << t.Screen();
        // Gives the terminal time to take in any trailing output before the cursor state is read.
        t.Pump(100);
        EXPECT_EQ(t.CursorVisible(), c.bVisible);
        Finish(t);
    }
}

// Keys, Text and Then build the input of each case. The prompt starts at column 10, so the field
// starts at column 16, and the cursor after Enter sits right after the field's contents: "abc"
// gives 19, "abcd" 20 and "ab" 18. Enter as the first key answers 13, and Enter after an edit
// answers 0.
TEST_F(GScreen, LinputEditing) {
    auto Keys = [](std::vector<VTermKey> aKeys) {
        // The key list is captured by value, so the lambda stays usable after the temporary vector
        // is gone.
        return [aKeys](CPtyTerminal& t) {
            for (VTermKey k : aKeys) t.Key(k);
        };
    };
    auto Text = [](std::string s) { return [s](CPtyTerminal& t) { t.Type(s); }; };
    // Runs a, then b, on the same terminal.
    auto Then = [](std::function<void(CPtyTerminal&)> a, std::function<void(CPtyTerminal&)> b) {
        return [a, b](CPtyTerminal& t) {
            a(t);
            b(t);
        };
    };
    auto Enter = Keys({VTERM_KEY_ENTER});
    struct CCase {
        char const* pszId;
        std::vector<std::string> asArgs;   // options, initial, width, seconds, time-out key
        std::function<void(CPtyTerminal&)> fnKeys;
        char const* pszResult;
    } const aCases[] = {
        {"enter first", {"", "abc", "0", "0", "0"}, Enter, "status 13 return 13 result [abc] cursor 19 shape 1"},
        {"UC clears and upper-cases", {"UC", "abc", "0", "0", "0"}, Then(Text("x"), Enter),
         "status 0 return 0 result [X  ] cursor 19 shape 1"},
        {"automatic end", {"a", "abc", "0", "0", "0"}, Text("xyz"),
         "status 122 return 122 result [xyz] cursor 19 shape 1"},
        {"delete at the last position", {"", "abcd", "0", "0", "0"},
         Keys({VTERM_KEY_RIGHT, VTERM_KEY_RIGHT, VTERM_KEY_RIGHT, VTERM_KEY_DEL, VTERM_KEY_ENTER}),
         "status 0 return 0 result [abc ] cursor 20 shape 1"},
        {"rubout", {"", "abcd", "0", "0", "0"}, Keys({VTERM_KEY_RIGHT, VTERM_KEY_RIGHT, VTERM_KEY_BACKSPACE,
                                                     VTERM_KEY_ENTER}),
         "status 0 return 0 result [acd ] cursor 20 shape 1"},
        {"insert pushes the last out", {"", "abcd", "0", "0", "0"},
         Then(Keys({VTERM_KEY_INS}), Then(Text("x"), Enter)), "status 0 return 0 result [xabc] cursor 20 shape 1"},
        {"L swaps case", {"l", "abcd", "0", "0", "0"}, Then(Text("aB"), Enter),
         "status 0 return 0 result [Abcd] cursor 20 shape 1"},
        {"typing at the end rings", {"", "ab", "0", "0", "0"}, Then(Text("xyz"), Enter),
         "status 0 return 0 result [xy] cursor 18 shape 1"},
        {"function key ends", {"", "abc", "0", "0", "0"}, Keys({F1}),
         "status 269 return 269 result [abc] cursor 19 shape 1"},
        {"control key ends", {"", "abc", "0", "0", "0"}, Keys({VTERM_KEY_TAB}),
         "status 9 return 9 result [abc] cursor 19 shape 1"},
        {"time-out ends with an escape", {"", "abc", "0", "1", "27"}, [](CPtyTerminal&) {},
         "status 27 return 27 result [abc] cursor 19 shape 1"},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CPtyTerminal t;
        std::vector<std::string> asArgs = {"linput"};
        asArgs.insert(asArgs.end(), c.asArgs.begin(), c.asArgs.end());
        ASSERT_TRUE(Start(t, asArgs));
        // The field is shown with its initial text on row 5 before any key is sent.
        ASSERT_TRUE(t.WaitFor("Name: " + c.asArgs[1], 10000, 5));
        c.fnKeys(t);
        ASSERT_TRUE(t.WaitFor(c.pszResult, 10000, RESULT_ROW)) << t.Screen();
        EXPECT_TRUE(t.CursorVisible());
        Finish(t);
    }
}

// Width 5 shows five of the ten characters. Five Right presses move to index 5 and the window
// shifts to "12345". 'X' overwrites the '5' and moves to index 6, so the window shows "234X6". Six
// Left presses return to index 0.
TEST_F(GScreen, LinputScrollsSideways) {
    CPtyTerminal t;
    ASSERT_TRUE(Start(t, {"linput", "", "0123456789", "5", "0", "0"}));
    ASSERT_TRUE(t.WaitFor("Name: 01234", 10000, 5));
    // Ten leading blanks, because the program places the prompt at column 10.
    EXPECT_EQ(t.Row(5), "          Name: 01234");
    for (int i = 0; i < 5; ++i) t.Key(VTERM_KEY_RIGHT);
    ASSERT_TRUE(t.WaitFor("Name: 12345", 10000, 5)) << t.Screen();
    t.Char('X');
    ASSERT_TRUE(t.WaitFor("Name: 234X6", 10000, 5)) << t.Screen();
    int iRow, iCol;
    t.Cursor(iRow, iCol);
    EXPECT_EQ(iRow, 5);
    EXPECT_EQ(iCol, 16 + 4);   // p 6, first visible 2
    for (int i = 0; i < 6; ++i) t.Key(VTERM_KEY_LEFT);
    ASSERT_TRUE(t.WaitFor("Name: 01234", 10000, 5)) << t.Screen();
    t.Key(VTERM_KEY_ENTER);
    // The result confirms overwriting: '5' became 'X' and the length stayed ten. Cursor 21 is 16 +
    // 5, the right end of the 5-wide field.
    ASSERT_TRUE(t.WaitFor("status 0 return 0 result [01234X6789] cursor 21 shape 1", 10000, RESULT_ROW)) << t.Screen();
    Finish(t);
}

// After one second the time-out key 107 is taken as typed: it overwrites 'a' at the first
// position, giving "kbc", and input goes on until Enter, which then ends with status 0.
TEST_F(GScreen, LinputTimeOutTypesAPrintableKey) {
    CPtyTerminal t;
    ASSERT_TRUE(Start(t, {"linput", "", "abc", "0", "1", "107"}));
    ASSERT_TRUE(t.WaitFor("Name: kbc", 10000, 5)) << t.Screen();
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitFor("result [k", 10000, RESULT_ROW)) << t.Screen();
    EXPECT_NE(t.Row(RESULT_ROW).find("status 0 return 0"), std::string::npos);
    Finish(t);
}

// All three routines return 0 here, and each flag that the program set to 5 beforehand is written
// back as 0.
TEST_F(GScreen, LockKeysOnAPseudoTerminalFail) {
    CPtyTerminal t;
    ASSERT_TRUE(Start(t, {"locks"}));
    ASSERT_TRUE(t.WaitFor("locks 0 0 0 flags 0 0 0", 10000, RESULT_ROW)) << t.Screen();
    Finish(t);
}

TEST_F(GScreen, KeyboardGoneEndsMenuAndInput) {
    // Standard input at its end: the key read answers -1 at once, which ends
    // the routine instead of ringing and reading again.
    struct CCase {
        char const* pszArgs;
        char const* pszWant;
    } const aCases[] = {
        {"menu 0 0", "key -1 status 0"},
        {"linput x abc 0 0 0", "status -1 return -1 result [abc]"},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszArgs);
        // -2 stays when popen fails, so that case fails the check below.
        int iCode = -2;
        std::string sOut = RunWithoutKeyboard(c.pszArgs, iCode);
        // The program's output is attached to any failure.
        EXPECT_EQ(iCode, 0) << sOut;
        EXPECT_NE(sOut.find(c.pszWant), std::string::npos) << sOut;
    }
}

}  // namespace
