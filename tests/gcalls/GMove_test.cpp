// G_MOVE (positions in a selection list by key) and G_GETCOLOR.
#include <gcalls.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace morka;

// Each case starts G_MOVE at iPos over items 1 to 6 with one key. The three checks require the
// returned value, the position written back into pos, and CALL_RETURN_VALUE to be the same number.
TEST(GMove, EveryKey) {
    // Items 1..6: 2, 3, 5 selectable; 3 and 5 marked.
    char const* pszAllowed = "NYYNYN";
    // Key 24 stops only on these marked items. From 1 it stops at 3, from 3 it stops at 5, and
    // from 5, with nothing marked after it, the position stays 5.
    char const* pszMarked = "NNYNYN";
    // pszId names the case in failure output. iPos is the start position, iKey the key code, and
    // iWant both the expected return value and the expected new position.
    struct CCase {
        char const* pszId;
        int iPos, iKey, iWant;
    } const aCases[] = {
        {"13 next", 2, 13, 3},          {"13 on the last selectable", 5, 13, 7}, {"0 next", 0, 0, 2},
        {"9 next", 3, 9, 5},            {"10 none after: stays", 5, 10, 5},      {"3 next", 1, 3, 2},
        {"7 first", 5, 7, 2},           {"20 first", 5, 20, 2},                  {"6 past the end", 2, 6, 7},
        {"5 last", 2, 5, 5},            {"25 last", 2, 25, 5},                   {"11 previous", 5, 11, 3},
        {"11 none before: stays", 2, 11, 2}, {"21 up to a marked", 6, 21, 5},   {"21 unmarked on the way", 3, 21, 2},
        {"24 down to a marked", 1, 24, 3}, {"24 past the marked", 3, 24, 5},    {"24 at the end", 5, 24, 5},
        {"other key", 3, 65, 3},        {"above 25", 3, 26, 3},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // A fresh CInt16 for each case, because G_MOVE writes its result back into it.
        CInt16 pos = c.iPos;
        EXPECT_EQ(G_MOVE(pos, 1, 6, pszAllowed, pszMarked, c.iKey), c.iWant);
        EXPECT_EQ(int(pos), c.iWant);
        EXPECT_EQ(CALL_RETURN_VALUE, c.iWant);
    }
    // Nothing selectable: first - 1 and last + 1.
    CInt16 pos = 3;
    // An empty allowed string counts as nothing selectable, so key 7 answers first - 1, which here
    // is 1 - 1 = 0.
    EXPECT_EQ(G_MOVE(pos, 1, 6, "", "", 7), 0);
    // Reset, because the call above wrote 0 into pos.
    pos = 3;
    // An allowed string shorter than the range ("NN" for items 1..6) also leaves nothing
    // selectable, so key 5 answers last + 1 = 7.
    EXPECT_EQ(G_MOVE(pos, 1, 6, "NN", "", 5), 7);
}

// With both variables unset, G_GETCOLOR returns 0 and the defaults 7, 1, 7, 4. Setting the two
// variables changes only the first two outputs.
TEST(GGetcolor, EnvironmentOrDefaults) {
    // Cleared first, so values inherited from the shell cannot change the defaults checked below.
    unsetenv("b_dfltfgc");
    unsetenv("b_dfltbgc");
    CInt16 fg, bg, fg2, bg2;
    EXPECT_EQ(G_GETCOLOR(fg, bg, fg2, bg2), 0);
    EXPECT_EQ((std::vector<int>{fg, bg, fg2, bg2}), (std::vector<int>{7, 1, 7, 4}));
    setenv("b_dfltfgc", "3", 1);
    // A value of "0" is taken as a colour and not treated as missing: bg must come out 0.
    setenv("b_dfltbgc", "0", 1);
    G_GETCOLOR(fg, bg, fg2, bg2);
    EXPECT_EQ((std::vector<int>{fg, bg, fg2, bg2}), (std::vector<int>{3, 0, 7, 4}));
    // Unset again, so later tests in the same process see the defaults.
    unsetenv("b_dfltfgc");
    unsetenv("b_dfltbgc");
}

// G_STRBOX does not draw. It writes the control and drawing bytes of a box into a CBString, and
// each case compares that string byte for byte. Every expected string ends with a move back to
// (iLeft, iTop). The styles 4 and 8 wrap segments in the byte pairs 15,5 and 14,4, in swapped
// order between the two styles.
TEST(GStrbox, TheBytesOfABox) {
    // Cursor move: byte 16, then the column and the row each plus 31. Move(5, 2) gives the bytes
    // 16, 36, 33.
    auto Move = [](int c, int r) { return std::string{16, static_cast<char>(c + 31), static_cast<char>(r + 31)}; };
    // Builds a string from raw byte values, because the drawing bytes lie above 127.
    auto B = [](std::initializer_list<int> a) {
        std::string s;
        for (int c : a) s.push_back(static_cast<char>(c));
        return s;
    };
    struct CCase {
        char const* pszId;
        // The same order as the arguments of G_STRBOX.
        int iStyle, iLeft, iTop, iRight, iBottom;
        std::string sWant;
    } const aCases[] = {
        {"vertical line, style 3", 3, 5, 2, 5, 4,
         Move(5, 2) + B({185}) + Move(5, 3) + B({185}) + Move(5, 4) + B({185}) + Move(5, 2)},
        {"horizontal line", 0, 2, 7, 5, 7, Move(2, 7) + B({169, 169, 169, 169}) + Move(2, 7)},
        {"2 x 2 box: corners only", 0, 1, 1, 2, 2,
         Move(1, 1) + B({160}) + Move(2, 1) + B({161}) + Move(1, 2) + B({163}) + Move(2, 2) + B({162}) + Move(1, 1)},
        {"double 3 x 3", 1, 1, 1, 3, 3,
         Move(1, 1) + B({175, 184}) + Move(3, 1) + B({176}) + Move(1, 3) + B({178, 184}) + Move(3, 3) + B({177}) +
             Move(1, 2) + B({185}) + Move(3, 2) + B({185}) + Move(1, 1)},
        {"raised 3 x 3", 4, 1, 1, 3, 3,
         B({15, 5}) + Move(1, 1) + B({160, 169}) + B({14, 4}) + Move(3, 1) + B({161}) + B({15, 5}) + Move(1, 3) +
             B({163}) + B({14, 4, 169}) + Move(3, 3) + B({162}) + B({15, 5}) + Move(1, 2) + B({170}) + B({14, 4}) +
             Move(3, 2) + B({170}) + B({15, 5}) + Move(1, 1)},
        {"sunken 3 x 3 (8 alone)", 8, 1, 1, 3, 3,
         B({14, 4}) + Move(1, 1) + B({160, 169}) + B({15, 5}) + Move(3, 1) + B({161}) + B({14, 4}) + Move(1, 3) +
             B({163}) + B({15, 5, 169}) + Move(3, 3) + B({162}) + B({14, 4}) + Move(1, 2) + B({170}) + B({15, 5}) +
             Move(3, 2) + B({170}) + B({14, 4}) + Move(1, 1)},
        {"style 3: no box", 3, 1, 1, 3, 3, Move(1, 1)},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // Starts as "old", so the equality check proves the call replaces the contents and does
        // not append.
        CBString out("old");
        EXPECT_EQ(G_STRBOX(out, c.iStyle, c.iLeft, c.iTop, c.iRight, c.iBottom), 0);
        EXPECT_EQ(out.str(), c.sWant);
    }
}
