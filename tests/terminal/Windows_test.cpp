// Windows of a compiled program on a terminal (tests/programs/windows_term
// under a pseudo-terminal, full-screen mode 3): frames, shadows and titles on
// the right cells in the right colours, what closing a window leaves, PRINT
// inside the active window, choice lists driven by keys, window images in
// strings and files (forged ones refused), and WindowStatus into a small
// array.
#include <support/PtyTerminal.h>
#include <support/TempFile.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using morka::test::CPtyTerminal;
using morka::test::CTempFile;

namespace {

// ANSI colour indices as the terminal receives them (PC 1 blue is ANSI 4).
constexpr int ANSI_BLACK = 0, ANSI_BROWN = 3, ANSI_BLUE = 4, ANSI_WHITE = 7;

class Windows : public ::testing::Test {
protected:
    // Runs the program with the commands and waits until it is done.
    bool Run(CPtyTerminal& t, std::vector<std::string> asArgs, std::string const& sWait = "done") {
        asArgs.insert(asArgs.begin(), VELBRA_PROGRAMS "/windows_term");
        return t.Start(asArgs, {"b_tasktable=" + m_taskTable.Path(), "b_termmode=3"}) && t.WaitFor(sWait);
    }
    // A run of the commands of the parts in order, ending with window 0
    // selected (for s_ScreenOf).
    std::function<bool(CPtyTerminal&)> RunParts(std::vector<std::vector<std::string>> aParts) {
        return [this, aParts = std::move(aParts)](CPtyTerminal& t) {
            std::vector<std::string> asArgs;
            for (auto const& part : aParts) asArgs.insert(asArgs.end(), part.begin(), part.end());
            asArgs.push_back("s:0,0");
            return Run(t, asArgs);
        };
    }
    // Lets the program end.
    void End(CPtyTerminal& t) {
        t.Char('x');
        EXPECT_EQ(t.Wait(), 0);
        EXPECT_TRUE(t.ModesRestored());
    }

    CTempFile m_taskTable;
};

int s_Fg(CPtyTerminal const& t, int iRow, int iCol) {
    VTermScreenCell c = t.Cell(iRow, iCol);
    return VTERM_COLOR_IS_INDEXED(&c.fg) ? c.fg.indexed.idx : -1;
}
int s_Bg(CPtyTerminal const& t, int iRow, int iCol) {
    VTermScreenCell c = t.Cell(iRow, iCol);
    return VTERM_COLOR_IS_INDEXED(&c.bg) ? c.bg.indexed.idx : -1;
}

// Every cell: its character (an erased cell as a blank), colours and
// reverse flag, one line per cell named by its row and column.
std::string s_Snapshot(CPtyTerminal const& t) {
    std::ostringstream os;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 80; ++c) {
            VTermScreenCell cell = t.Cell(r, c);
            uint32_t uChar = t.CharAt(r, c);
            os << r << ',' << c << ' ' << (uChar ? uChar : U' ') << ':' << s_Fg(t, r, c) << ':' << s_Bg(t, r, c) << ':'
               << cell.attrs.reverse << '\n';
        }
    return os.str();
}

// The first line where two snapshots differ ("" when they are equal).
std::string s_FirstDifference(std::string const& a, std::string const& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    while (std::getline(ia, la) && std::getline(ib, lb))
        if (la != lb) return la + " / " + lb;
    return a == b ? "" : "lengths differ";
}

// The screen of a run that ends with the given commands, once it is done.
std::string s_ScreenOf(Windows* pTest, std::function<bool(CPtyTerminal&)> const& fnRun, std::string* pText = nullptr) {
    CPtyTerminal t;
    if (!fnRun(t)) return "failed: " + t.Screen();
    t.Pump(100);
    std::string s = s_Snapshot(t);
    if (pText) *pText = t.Screen();
    (void)pTest;
    t.Char('x');
    t.Wait();
    return s;
}

TEST_F(Windows, OverlappingFramesShadowsAndTitlesLandOnTheirCells) {
    CPtyTerminal t;
    ASSERT_TRUE(Run(t, {"o:1,5,3,20,5", "c:1,7,1,1,7", "f:1,1,1,0", "t:1,0,1,One", "s:1,0", "p:first",
                        "o:2,15,5,20,5", "f:2,2,0,23", "t:2,1,2,Two", "s:2,1", "p:second", "s:0,0"}))
        << t.Screen();
    // Window 1: single frame one cell outside its text, the title centred.
    EXPECT_EQ(t.Row(1), "   ┌────────One─────────┐");
    EXPECT_EQ(t.CharAt(2, 3), U'│');
    EXPECT_EQ(t.CharAt(2, 4), U'f');
    // Window 2 lies over window 1's right side: double frame, title right
    // in the bottom line.
    EXPECT_EQ(t.CharAt(3, 3), U'│');
    EXPECT_EQ(t.CharAt(3, 13), U'╔');
    EXPECT_EQ(t.CharAt(3, 34), U'╗');
    EXPECT_EQ(t.CharAt(4, 13), U'║');
    EXPECT_EQ(t.CharAt(4, 14), U's');
    EXPECT_EQ(t.CharAt(9, 13), U'╚');
    EXPECT_EQ(t.CharAt(9, 31), U'T');
    EXPECT_EQ(t.CharAt(9, 33), U'o');
    EXPECT_EQ(t.CharAt(9, 34), U'╝');
    // Colours: window 1 white on blue (its frame too, attribute 0), window
    // 2's frame from attribute 0x17, window 2's text in the terminal's own.
    EXPECT_EQ(s_Fg(t, 2, 4), ANSI_WHITE);
    EXPECT_EQ(s_Bg(t, 2, 4), ANSI_BLUE);
    EXPECT_EQ(s_Bg(t, 1, 3), ANSI_BLUE);
    EXPECT_EQ(s_Fg(t, 3, 13), ANSI_WHITE);
    EXPECT_EQ(s_Bg(t, 3, 13), ANSI_BLUE);
    EXPECT_EQ(s_Bg(t, 4, 14), -1);
    // Window 1's shadow: black, right of its frame and below it (where
    // window 2 does not cover it); nothing at its offset corners.
    EXPECT_EQ(s_Bg(t, 2, 25), ANSI_BLACK);
    EXPECT_EQ(s_Bg(t, 8, 4), ANSI_BLACK);
    EXPECT_EQ(s_Bg(t, 8, 12), ANSI_BLACK);
    EXPECT_EQ(s_Bg(t, 1, 25), -1);
    EXPECT_EQ(s_Bg(t, 8, 3), -1);
    End(t);
}

TEST_F(Windows, ClosingAWindowShowsExactlyWhatLiesBeneath) {
    std::vector<std::string> const asOne = {"o:1,5,3,20,5", "c:1,7,1,1,7", "f:1,1,1,0", "s:1,0", "p:one"};
    std::vector<std::string> const asTwo = {"o:2,12,5,30,8", "c:2,0,6,6,0", "f:2,2,2,0", "t:2,0,0,Middle",
                                            "s:2,0", "p:two"};
    std::vector<std::string> const asThree = {"o:3,30,9,20,4", "f:3,1,0,0", "s:3,0", "p:three"};
    std::vector<std::string> const asCloseTwo = {"x:2"};
    std::string sText;
    std::string const sOneThree = s_ScreenOf(this, RunParts({asOne, asThree}), &sText);
    ASSERT_NE(sText.find("three"), std::string::npos) << sText;
    struct CCase {
        char const* pszId;
        std::vector<std::vector<std::string>> aParts;
    };
    CCase const aCases[] = {
        {"top-window-closed", {asOne, asThree, asTwo, asCloseTwo}},
        {"middle-window-closed", {asOne, asTwo, asThree, asCloseTwo}},
        {"removed-and-moved-away-then-closed", {asOne, asTwo, asThree, {"r:2", "m:2,40,1"}, asCloseTwo}},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        std::string sAfter;
        EXPECT_EQ(s_FirstDifference(s_ScreenOf(this, RunParts(c.aParts), &sAfter), sOneThree), "") << sAfter;
    }
}

TEST_F(Windows, MovedFramedWindowLooksLikeOneOpenedThereAndUncoversWhatLayBeneath) {
    // Window 1, coloured and framed, full of text, lies beneath window 2
    // (double frame, title, solid shadow), which is moved and then written
    // into. The screen must equal the one where window 2 was opened at its
    // new place: the frame, title, shadow and text moved along, and what
    // window 2 covered before shows window 1 again.
    std::vector<std::string> asBeneath = {"o:1,3,3,60,17", "c:1,7,1,1,7", "f:1,1,0,0", "s:1,0"};
    for (int i = 0; i < 17; ++i) asBeneath.push_back("P:" + std::string(60, static_cast<char>('a' + i)));
    auto window2At = [](int iCol, int iRow) {
        return std::vector<std::string>{"o:2," + std::to_string(iCol) + "," + std::to_string(iRow) + ",20,5",
                                        "c:2,0,6,6,0", "f:2,2,1,0", "t:2,0,1,Moved", "s:2,0", "p:inside"};
    };
    std::vector<std::string> const asThree = {"o:3,35,10,20,4", "f:3,1,0,0", "s:3,0", "p:three", "s:2,0"};
    struct CCase {
        char const* pszId;
        int iFromCol, iFromRow, iToCol, iToRow;
        bool bBeneathThree;   // window 3 lies over window 2
    };
    CCase const aCases[] = {
        {"inside-the-screen-overlapping-its-old-place", 10, 5, 18, 8, false},
        {"frame-clipped-at-the-top-left-then-whole", 1, 1, 25, 8, false},
        {"frame-and-shadow-clipped-at-the-bottom-right", 20, 6, 61, 20, false},
        {"beneath-another-window", 10, 5, 30, 9, true},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        std::string const sTo = std::to_string(c.iToCol) + "," + std::to_string(c.iToRow);
        std::vector<std::string> const asAbove = c.bBeneathThree ? asThree : std::vector<std::string>{};
        auto run = [&](bool bMoved) {
            return RunParts({asBeneath, bMoved ? window2At(c.iFromCol, c.iFromRow) : window2At(c.iToCol, c.iToRow),
                             asAbove, bMoved ? std::vector<std::string>{"m:2," + sTo} : std::vector<std::string>{},
                             {"P:more"}});
        };
        std::string sMoved, sOpened;
        std::string const sAfterMove = s_ScreenOf(this, run(true), &sMoved);
        std::string const sOpenedThere = s_ScreenOf(this, run(false), &sOpened);
        ASSERT_NE(sOpened.find("Moved"), std::string::npos) << sOpened;
        ASSERT_NE(sOpened.find("more"), std::string::npos) << sOpened;
        EXPECT_EQ(s_FirstDifference(sAfterMove, sOpenedThere), "") << sMoved << "\n---\n" << sOpened;
    }
}

TEST_F(Windows, FrameAndShadowGivenToAWindowBeneathAnotherStayBeneathIt) {
    // Window 2 gets its frame and shadow after window 3 was opened over it:
    // the screen must equal the one where it had them before.
    std::vector<std::string> const asTwo = {"o:2,10,5,30,8", "c:2,7,1,1,7", "s:2,0", "p:two"};
    std::vector<std::string> const asFrameTwo = {"f:2,2,1,0", "t:2,0,0,Two"};
    std::vector<std::string> const asThree = {"o:3,20,8,30,6", "f:3,1,1,0", "s:3,0", "p:three"};
    std::string sBefore, sAfter;
    std::string const sFramedFirst = s_ScreenOf(this, RunParts({asTwo, asFrameTwo, asThree}), &sBefore);
    std::string const sFramedLater = s_ScreenOf(this, RunParts({asTwo, asThree, asFrameTwo}), &sAfter);
    ASSERT_NE(sBefore.find("Two"), std::string::npos) << sBefore;
    EXPECT_EQ(s_FirstDifference(sFramedLater, sFramedFirst), "") << sAfter << "\n---\n" << sBefore;
}

TEST_F(Windows, PrintStaysInTheActiveWindowWrappingOrClippingAndScrolling) {
    std::string const sHash(40, '#');
    std::vector<std::string> asBase;
    for (int i = 0; i < 6; ++i) asBase.push_back("p:" + sHash);
    asBase.insert(asBase.end(), {"o:1,5,2,10,3", "s:1,0", "p:L1", "p:L2", "p:L3", "p:L4"});
    {
        SCOPED_TRACE("wrap");
        CPtyTerminal t;
        std::vector<std::string> asArgs = asBase;
        asArgs.insert(asArgs.end(), {"P:abcdefghijklmn", "k"});
        ASSERT_TRUE(Run(t, asArgs, "klmn")) << t.Screen();
        EXPECT_EQ(t.Row(0), sHash);
        EXPECT_EQ(t.Row(1), "####L4        " + sHash.substr(14));
        EXPECT_EQ(t.Row(2), "####abcdefghij" + sHash.substr(14));
        EXPECT_EQ(t.Row(3), "####klmn      " + sHash.substr(14));
        EXPECT_EQ(t.Row(4), sHash);
        t.Char('x');
        ASSERT_TRUE(t.WaitFor("done"));
        End(t);
    }
    {
        SCOPED_TRACE("clip");
        CPtyTerminal t;
        std::vector<std::string> asArgs = asBase;
        asArgs.insert(asArgs.end(), {"l:1,1", "P:abcdefghijklmn", "p:", "P:next", "k"});
        ASSERT_TRUE(Run(t, asArgs, "next")) << t.Screen();
        EXPECT_EQ(t.Row(1), "####L4        " + sHash.substr(14));
        EXPECT_EQ(t.Row(2), "####abcdefghij" + sHash.substr(14));
        EXPECT_EQ(t.Row(3), "####next      " + sHash.substr(14));
        t.Char('x');
        ASSERT_TRUE(t.WaitFor("done"));
        End(t);
    }
}

TEST_F(Windows, ChoiceListFollowsTheKeys) {
    struct CCase {
        char const* pszId;
        char const* pszArgs;   // height, initial, help, positions, limit
        std::vector<VTermKey> aKeys;
        std::string sChars;    // typed after the keys
        char const* pszResult;
    };
    std::vector<CCase> const aCases = {
        {"enter-takes-the-first", "5,0,0,0,99", {VTERM_KEY_ENTER}, "", "choice=1 win=1"},
        {"down-down-enter", "5,0,0,0,99", {VTERM_KEY_DOWN, VTERM_KEY_DOWN, VTERM_KEY_ENTER}, "", "choice=3 win=1"},
        {"up-stops-at-the-first", "5,0,0,0,99", {VTERM_KEY_UP, VTERM_KEY_ENTER}, "", "choice=1 win=1"},
        {"page-down-twice-then-up", "5,0,0,0,99",
         {VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEDOWN, VTERM_KEY_UP, VTERM_KEY_ENTER}, "", "choice=10 win=1"},
        {"page-down-past-the-end", "5,0,0,0,99",
         {VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEDOWN, VTERM_KEY_ENTER}, "", "choice=12 win=1"},
        {"page-up-at-the-top", "5,0,0,0,99", {VTERM_KEY_PAGEUP, VTERM_KEY_ENTER}, "", "choice=1 win=1"},
        {"page-up-from-the-second-page", "5,7,0,0,99", {VTERM_KEY_PAGEUP, VTERM_KEY_ENTER}, "", "choice=2 win=1"},
        {"end", "5,0,0,0,99", {VTERM_KEY_END, VTERM_KEY_ENTER}, "", "choice=12 win=1"},
        {"end-then-home", "5,0,0,0,99", {VTERM_KEY_END, VTERM_KEY_HOME, VTERM_KEY_ENTER}, "", "choice=1 win=1"},
        {"escape", "5,3,0,0,99", {VTERM_KEY_ESCAPE}, "", "choice=0 win=1"},
        {"hot-key", "5,0,0,0,99", {}, "c", "choice=3 win=1"},
        {"hot-key-other-case-far-down", "5,0,0,0,99", {}, "K", "choice=11 win=1"},
        {"no-hot-key-letter-ignored", "5,0,0,0,99", {VTERM_KEY_ENTER}, "z", "choice=1 win=1"},
        {"initial-last", "5,12,0,0,99", {VTERM_KEY_ENTER}, "", "choice=12 win=1"},
        {"initial-past-the-count", "5,13,0,0,99", {VTERM_KEY_ENTER}, "", "choice=1 win=1"},
        {"limit", "0,0,0,0,4", {VTERM_KEY_END, VTERM_KEY_ENTER}, "", "choice=4 win=1"},
        {"height-above-the-count", "9,0,0,0,4", {VTERM_KEY_PAGEDOWN, VTERM_KEY_PAGEUP, VTERM_KEY_ENTER}, "",
         "choice=1 win=1"},
        {"empty-list", "0,0,0,0,0", {}, "", "choice=0 win=0"},
        {"position-array", "5,0,0,1,99", {}, "p", "choice=1 win=1"},
        {"item-past-the-position-array", "5,0,0,1,99", {VTERM_KEY_ENTER}, "d", "choice=1 win=1"},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CPtyTerminal t;
        bool bEmpty = std::string(c.pszId) == "empty-list";
        ASSERT_TRUE(Run(t, {std::string("q:") + c.pszArgs}, bEmpty ? "choice" : "Fruit")) << t.Screen();
        for (VTermKey k : c.aKeys) {
            t.Key(k);
            t.Pump(30);
        }
        for (char ch : c.sChars) t.Char(static_cast<unsigned char>(ch));
        EXPECT_TRUE(t.WaitFor(c.pszResult)) << t.Screen();
        End(t);
    }
}

TEST_F(Windows, ChoiceListDrawsTheBarHotKeysAndHelp) {
    CPtyTerminal t;
    ASSERT_TRUE(Run(t, {"q:5,0,1,0,99"}, "about Apple")) << t.Screen();
    // Text area at row 4, column 30 (screen cells from 0: row 3, column 29),
    // eight cells wide: a blank and the item (which starts with a blank,
    // making its first letter the hot key). The frame is double, titled.
    EXPECT_EQ(t.Row(2).substr(0, 28), std::string(28, ' '));
    EXPECT_EQ(t.CharAt(2, 28), U'╔');
    EXPECT_EQ(t.CharAt(3, 31), U'A');
    EXPECT_EQ(t.CharAt(7, 31), U'E');
    // The bar (first item) in the second pair, blue on white; the other
    // items white on blue with their hot key in the hot-key colour (the
    // first colour less one: brown).
    EXPECT_EQ(s_Fg(t, 3, 32), ANSI_BLUE);
    EXPECT_EQ(s_Bg(t, 3, 32), ANSI_WHITE);
    EXPECT_EQ(s_Fg(t, 4, 31), ANSI_BROWN);
    EXPECT_EQ(s_Bg(t, 4, 31), ANSI_BLUE);
    EXPECT_EQ(s_Fg(t, 4, 32), ANSI_WHITE);
    t.Key(VTERM_KEY_DOWN);
    t.Key(VTERM_KEY_DOWN);
    ASSERT_TRUE(t.WaitFor("about Cherry", 5000, 23)) << t.Screen();
    EXPECT_EQ(s_Bg(t, 5, 32), ANSI_WHITE);
    EXPECT_EQ(s_Bg(t, 3, 32), ANSI_BLUE);
    // Scrolled: the sixth item puts Fig on the last row, Banana on the first.
    for (int i = 0; i < 3; ++i) t.Key(VTERM_KEY_DOWN);
    ASSERT_TRUE(t.WaitFor("about Fig", 5000, 23)) << t.Screen();
    EXPECT_EQ(t.CharAt(3, 31), U'B');
    EXPECT_EQ(t.CharAt(7, 31), U'F');
    EXPECT_EQ(s_Bg(t, 7, 32), ANSI_WHITE);
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitFor("choice=6 win=1")) << t.Screen();
    // The help window is closed, the choice window stays.
    EXPECT_EQ(t.Row(23).find("about"), std::string::npos);
    EXPECT_EQ(t.CharAt(7, 31), U'F');
    End(t);
}

TEST_F(Windows, ImageInAStringRestoresUnderAnotherNumber) {
    std::vector<std::string> const asWindow = {"o:1,5,3,20,5", "c:1,7,1,1,7", "f:1,2,1,0", "t:1,0,2,Saved",
                                               "s:1,0", "p:hello", "P:world", "v:1,1"};
    std::string sText;
    std::string const sBefore = s_ScreenOf(this, [&](CPtyTerminal& t) {
        std::vector<std::string> asArgs = asWindow;
        asArgs.push_back("s:0,0");
        return Run(t, asArgs);
    });
    std::string const sRestored = s_ScreenOf(
        this,
        [&](CPtyTerminal& t) {
            std::vector<std::string> asArgs = asWindow;
            asArgs.insert(asArgs.end(), {"S:1", "x:1", "R:7", "s:0,0"});
            return Run(t, asArgs);
        },
        &sText);
    ASSERT_NE(sText.find("hello"), std::string::npos) << sText;
    EXPECT_EQ(s_FirstDifference(sRestored, sBefore), "") << sText;
}

TEST_F(Windows, ForgedImagesAreRefused) {
    CPtyTerminal t;
    ASSERT_TRUE(Run(t, {"o:1,5,3,4,2", "S:1", "K"})) << t.Screen();
    EXPECT_TRUE(t.WaitFor("forged=10 10 10 10 10 10 10")) << t.Screen();
    End(t);
}

TEST_F(Windows, SaveToAFileChecksBeforeItWrites) {
    CTempFile old, image;
    {
        std::ofstream(old.Path()) << "older image";
    }
    CPtyTerminal t;
    ASSERT_TRUE(Run(t, {"F:7,@" + old.Path(), "F:251,@" + old.Path(), "F:-1,@" + old.Path(), "F:0,CON",
                        "o:1,40,10,20,5", "s:1,0", "p:kept", "s:0,0", "F:1,@" + image.Path(), "x:1", "G:5,@" + image.Path(),
                        "G:5,@" + image.Path() + ".none", "G:0,@" + image.Path()}))
        << t.Screen();
    EXPECT_NE(t.Screen().find("code=1\ncode=6\ncode=6\ncode=5\n"), std::string::npos) << t.Screen();
    EXPECT_NE(t.Screen().find("code=0\ncode=0\ncode=7\ncode=6\n"), std::string::npos) << t.Screen();
    std::ifstream in(old.Path());
    std::string sOld((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(sOld, "older image");
    struct stat st {};
    ASSERT_EQ(stat(image.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 104 + 20 * 5 + 20 * 5 * 8);
    // Restored as window 5 at the saved place.
    EXPECT_EQ(t.Row(9).substr(39, 4), "kept");
    End(t);
}

TEST_F(Windows, StatusIntoASmallArrayStoresOnlyItsElements) {
    CPtyTerminal t;
    ASSERT_TRUE(Run(t, {"o:1,5,3,20,5", "c:1,7,1,1,7", "T:1,10", "T:1,30"})) << t.Screen();
    // Storage position 0 (subscript 0 under base 0) holds "open"; subscripts
    // 1.. hold column, row, width, height, cursor row and column, colours.
    EXPECT_TRUE(t.WaitFor("status=5 3 20 5 1 1 7 1 1 7\n")) << t.Screen();
    EXPECT_NE(t.Screen().find("status=5 3 20 5 1 1 7 1 1 7 0 0 0 0 0 0 0 0 0 1 2 0 0 0 0 0 0 0 0 0\n"),
              std::string::npos)
        << t.Screen();
    End(t);
}

TEST_F(Windows, WindowErrorsEndTheProgramWithTheirMessage) {
    struct CCase {
        char const* pszId;
        char const* pszMode;
        std::string sCommand;
        char const* pszMessage;
    };
    CCase const aCases[] = {
        {"close-of-a-closed-window", "b_termmode=3", "x:5", "Window is not opened"},
        {"window-number-out-of-range", "b_termmode=3", "o:251,1,1,5,5", "Invalid window number"},
        {"window-off-the-screen", "b_termmode=3", "o:1,70,3,20,5", "Invalid window size specified"},
        {"no-windows-on-the-direct-terminal", "b_termmode=2", "o:1,5,3,20,5",
         "This console does not support windowing"},
        // The statement form of a save reports its code.
        {"statement-save-of-a-closed-window", "b_termmode=3", "W:7,@/tmp/velbra-never-written.win",
         "Window is not opened"},
        {"statement-save-to-a-device", "b_termmode=3", "W:0,CON", "WINDOW statement error"},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CPtyTerminal t;
        ASSERT_TRUE(t.Start({VELBRA_PROGRAMS "/windows_term", c.sCommand},
                            {"b_tasktable=" + m_taskTable.Path(), c.pszMode}));
        ASSERT_TRUE(t.WaitFor(c.pszMessage)) << t.Screen();
        t.Char('x');
        EXPECT_EQ(t.Wait(), 253);
        EXPECT_TRUE(t.ModesRestored());
        EXPECT_EQ(t.Output().find("done"), std::string::npos);
    }
}

TEST_F(Windows, EditChangesTheLinesAndKeepsTheArraySize) {
    // Window 1: 8 columns, 3 rows; the lines alpha, beta, gamma.
    constexpr char ESC = 27, BACKSPACE = 127;
    struct CCase {
        char const* pszId;
        char const* pszOptions;   // ask, wrap, case, mode
        std::vector<std::string> aInput;   // keys: a text, or "<down>" and the like
        char const* pszResult;
    };
    std::vector<CCase> const aCases = {
        {"insert-split-and-type", "0,0,0,0", {"Z", "<down>", "<end>", "<enter>", "new", std::string(1, ESC)},
         "edit=Zalpha|beta|new|gamma ub=4"},
        {"joined-lines-keep-the-size", "0,0,0,0",
         {"<down>", std::string(1, BACKSPACE), "<down>", "<home>", std::string(1, BACKSPACE), std::string(1, ESC)},
         "edit=alphabetagamma|| ub=3"},
        {"upper-case", "0,0,1,0", {"x", std::string(1, ESC)}, "edit=Xalpha|beta|gamma ub=3"},
        {"no-wrap-refuses-past-the-width", "0,0,0,0", {"<end>", "1234", std::string(1, ESC)},
         "edit=alpha123|beta|gamma ub=3"},
        {"wrap-carries-on-below", "0,1,0,0", {"<end>", "1234", std::string(1, ESC)},
         "edit=alpha123|4|beta|gamma ub=4"},
        {"view-only", "0,0,0,1", {"x", "<down>", std::string(1, BACKSPACE), std::string(1, ESC)},
         "edit=alpha|beta|gamma ub=3"},
        {"ask-no-gives-the-lines-back", "1,0,0,0", {"x", std::string(1, ESC), "n"}, "edit=alpha|beta|gamma ub=3"},
        {"ask-yes-keeps", "1,0,0,0", {"x", std::string(1, ESC), "y"}, "edit=xalpha|beta|gamma ub=3"},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CPtyTerminal t;
        ASSERT_TRUE(Run(t, {"o:1,5,3,8,3", std::string("E:1,") + c.pszOptions}, "alpha")) << t.Screen();
        for (std::string const& s : c.aInput) {
            if (s == "<down>")
                t.Key(VTERM_KEY_DOWN);
            else if (s == "<end>")
                t.Key(VTERM_KEY_END);
            else if (s == "<home>")
                t.Key(VTERM_KEY_HOME);
            else if (s == "<enter>")
                t.Key(VTERM_KEY_ENTER);
            else
                t.Send(s);
            t.Pump(30);
        }
        EXPECT_TRUE(t.WaitFor(c.pszResult)) << t.Screen();
        End(t);
    }
}

}  // namespace
