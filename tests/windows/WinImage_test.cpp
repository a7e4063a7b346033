// Window images and window codes without a terminal: the error numbers of
// the window codes, the answers of the window manager where there is no
// windowing (mode 1, as in these tests), and the checks of an image held in
// a string before a restore, on a table of forged images.
#include <velbra.h>

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace morka;

namespace {

void s_Put(std::string& s, std::size_t at, uint64_t u, int nBytes) {
    for (int i = 0; i < nBytes; ++i, u >>= 8) s[at + static_cast<std::size_t>(i)] = static_cast<char>(u & 0xFF);
}

// A sound image of a window of 2 x 1 cells titled "T".
std::string s_GoodImage() {
    std::string s(WIN_RECORD_SIZE, '\0');
    s.replace(0, 4, "VWIN");
    s_Put(s, 4, 1, 2);      // version
    s_Put(s, 6, 104, 2);    // record size
    s_Put(s, 8, 3, 2);      // column
    s_Put(s, 10, 2, 2);     // row
    s_Put(s, 12, 2, 2);     // width
    s_Put(s, 14, 1, 2);     // height
    s_Put(s, 34, 1, 2);     // title length
    s_Put(s, 88, 3, 8);     // characters: 2 cells and the title
    s_Put(s, 96, 16, 4);    // cells: 2 x 8 bytes
    s += "abT";
    for (char c : std::string("ab")) {
        std::string cell(8, '\0');
        s_Put(cell, 0, static_cast<unsigned char>(c), 4);
        cell[4] = static_cast<char>(255);   // no line drawing
        cell[6] = 7;
        cell[7] = 1;
        s += cell;
    }
    return s;
}

int s_Check(std::string const& s) {
    unsigned char const* pRecord = nullptr;
    char const *pChars = nullptr, *pCells = nullptr;
    return b_WinImageParts(CBString(s), pRecord, pChars, pCells);
}

TEST(WinImage, WindowCodesBecomeErrorNumbers) {
    struct CRow {
        int iCode, iError;
    };
    CRow const aRows[] = {{0, 0},     {29, 0},    {1, 3052}, {2, 3053}, {3, 3054},  {4, 3055},  {5, 3058},
                          {6, 3057},  {19, 3057}, {7, 3030}, {8, 3046}, {9, 3060},  {30, 1047}, {28, 28},
                          {10, 10}};
    for (CRow const& r : aRows) {
        SCOPED_TRACE(r.iCode);
        EXPECT_EQ(WerrorToBerror(r.iCode), r.iError);
    }
}

TEST(WinImage, WithoutWindowingEveryOperationAnswersTwo) {
    ASSERT_FALSE(TermHasNCurses());
    EXPECT_EQ(wOpen(1, 1, 1, 10, 5), 2);
    EXPECT_EQ(wOpen(-1, 1, 1, 10, 5), 0);
    EXPECT_EQ(WinMngr.iLastOpen, 2);
    EXPECT_EQ(wClose(1), 2);
    EXPECT_EQ(wSave(1, "image.win"), 2);
    EXPECT_EQ(wRestoreUsing(1, CBString(s_GoodImage())), 2);
    CBString s;
    EXPECT_EQ(wSaveUsing(0, s), 2);
    // wGetStat tells a bad number from a closed window; the active window is 0.
    EXPECT_EQ(wGetStat(251), 6);
    EXPECT_EQ(wGetStat(-1), 6);
    EXPECT_EQ(wGetStat(1), 0);
    EXPECT_EQ(WindowGetStat(1), 0);
    EXPECT_EQ(WindowStatus(), 0);
}

TEST(WinImage, ForgedImagesGiveTen) {
    std::string const sGood = s_GoodImage();
    ASSERT_EQ(s_Check(sGood), 0);
    struct CCase {
        char const* pszId;
        std::size_t nAt;      // byte to change (npos: none)
        uint64_t uValue;
        int nBytes;
        std::size_t nKeep;    // bytes kept (npos: all)
    };
    constexpr std::size_t ALL = std::string::npos;
    CCase const aCases[] = {
        {"empty", ALL, 0, 0, 0},
        {"shorter-than-the-record", ALL, 0, 0, 103},
        {"record-only", ALL, 0, 0, 104},
        {"one-cell-byte-short", ALL, 0, 0, sGood.size() - 1},
        {"characters-length-huge", 88, UINT64_MAX, 8, ALL},
        {"characters-length-wraps-with-cells", 88, UINT64_MAX - 10, 8, ALL},
        {"cells-length-huge", 96, 0xFFFFFFF0u, 4, ALL},
        {"characters-length-off", 88, 4, 8, ALL},
        {"cells-length-off", 96, 8, 4, ALL},
        {"no-magic", 0, 'X', 1, ALL},
        {"other-version", 4, 2, 2, ALL},
        {"other-record-size", 6, 100, 2, ALL},
        {"width-zero", 12, 0, 2, ALL},
        {"width-beyond-the-lengths", 12, 3, 2, ALL},
        {"height-huge", 14, 0xFFFF, 2, ALL},
        {"cursor-row-outside", 16, 1, 2, ALL},
        {"cursor-column-outside", 18, 3, 2, ALL},
        {"colour-eight", 20, 8, 1, ALL},
        {"frame-unknown", 26, 4, 1, ALL},
        {"title-length-off", 34, 2, 2, ALL},
        {"clip-unknown", 36, 2, 1, ALL},
        {"cell-character-beyond-unicode", 107, 0x110000, 4, ALL},
        {"cell-line-glyph-26", 111, 26, 1, ALL},
        {"cell-attribute-16", 112, 16, 1, ALL},
        {"cell-foreground-9", 113, 9, 1, ALL},
        {"cell-background-without-foreground", 113, 255, 1, ALL},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        std::string s = sGood.substr(0, c.nKeep);
        if (c.nAt != ALL) s_Put(s, c.nAt, c.uValue, c.nBytes);
        EXPECT_EQ(s_Check(s), 10);
    }
}

}  // namespace
