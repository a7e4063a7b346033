// The date routines G_DTOS and G_STOD, and the template and mask routines
// G_FMTA and G_FMTMSK.
#include <gcalls.h>
#include <morka/Settings.h>

#include <gtest/gtest.h>

using namespace morka;

// The three separated forms become yyyymmdd in place, and a two-digit year becomes 19yy. A
// three-digit year, a missing or mixed separator, or an input already in yyyymmdd form gives an
// empty string. G_DTOS still returns 0 and resets CALL_RETURN_VALUE from 7 to 0.
TEST(GDtos, EveryForm) {
    struct CCase {
        char const* pszIn;
        char const* pszWant;
    } const aCases[] = {
        {"25-12-99", "19991225"},   {"25-12-1999", "19991225"}, {"12/25/99", "19991225"},
        {"12/25/2001", "20011225"}, {"99.12.25", "19991225"},   {"1999.12.25", "19991225"},
        {"25-12-199", ""},          {"2512199", ""},            {"", ""},
        {"25x12x1999", ""},         {"19991225", ""},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszIn);
        CBString s(c.pszIn);
        CALL_RETURN_VALUE = 7;
        EXPECT_EQ(G_DTOS(s), 0);
        EXPECT_EQ(CALL_RETURN_VALUE, 0);
        EXPECT_EQ(s, CBString(c.pszWant));
    }
}

TEST(GStod, FollowsTheDateFormLetter) {
    char cKeep = Morka.cDateForm;
    struct CCase {
        char cForm;
        char const* pszIn;
        char const* pszWant;
    } const aCases[] = {
        {'E', "19991225xx", "25-12-1999"}, {'A', "19991225  ", "12/25/1999"}, {'I', "1999122500", "1999.12.25"},
        {'E', "19991225", ""},             {'A', "19991225123", ""},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(std::string(1, c.cForm) + " " + c.pszIn);
        Morka.cDateForm = c.cForm;
        CBString s(c.pszIn);
        EXPECT_EQ(G_STOD(s), 0);
        EXPECT_EQ(s, CBString(c.pszWant));
    }
    Morka.cDateForm = cKeep;
}

// Each position byte minus '!' is the output index of the matching value character. For "1234"
// with "!\"$%", the indices are 0, 1, 3 and 4, laid over "..-..", which gives "12-34". An index
// past the template grows it with blanks ("a    b"), a byte below '!' drops its character, and
// extra positions are ignored. With no match, the value loses its leading blanks and is padded
// back to its length. The result is 0 here, and so it is for an empty value or empty positions.
// The last two cases keep five bytes when the last position is '%' and ten when it is '&'.
TEST(GFmta, LaysTheValueOutByPositions) {
    struct CCase {
        char const* pszId;
        char const* pszValue;
        char const* pszPattern;
        char const* pszPositions;
        char const* pszTmpl;
        int iMatched;
        char const* pszWant;
    } const aCases[] = {
        // '!' is output position 0, '"' 1, '#' 2 ...
        {"matches", "1234", "*", "!\"$%", "..-..", -1, "12-34"},
        {"grows with blanks", "ab", "*", "!&", "x", -1, "a    b"},
        {"no match: padded back", " ab  ", "x*", "!\"", "T", 0, "ab   "},
        {"match, empty template", "ab ", "a*", "!\"", "", -1, "ab "},
        {"empty value", "", "*", "!", "t", 0, ""},
        {"empty positions", "ab", "*", "", "t", 0, "ab"},
        {"position bytes below '!' skipped", "abc", "*", "\x1f\"#", "....", -1, ".bc."},
        {"more positions than value", "ab", "*", "!\"#$", "....", -1, "ab.."},
        {"##### with % cuts the template", "#####", "#####", "!\"#$%", "..........", -1, "#####"},
        {"##### without % keeps it", "#####", "#####", "!\"#$&", "..........", -1, "####.#...."},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // Starts at 5 to show that G_FMTA overwrites it. The return value, matched and
        // CALL_RETURN_VALUE all carry the same result.
        CInt16 matched = 5;
        CBString value(c.pszValue);
        EXPECT_EQ(G_FMTA(matched, value, c.pszPattern, c.pszPositions, c.pszTmpl), c.iMatched);
        EXPECT_EQ(static_cast<int>(matched), c.iMatched);
        EXPECT_EQ(CALL_RETURN_VALUE, c.iMatched);
        EXPECT_EQ(value, CBString(c.pszWant));
    }
}

// The layout's second byte is the number of decimals. A blank third byte gives '#' fill, any other
// gives '9', and a fourth byte of '-' ends the mask with a minus. For 8 and "x2 -": 4 '#', '.', 2
// '#', then '-', giving "####.##-". If there are as many decimals as the mask has bytes, the mask
// starts with '.' (".##"). With more decimals, no point is written at all. A layout shorter than
// four bytes leaves the mask alone.
TEST(GFmtmsk, BuildsTheMask) {
    struct CCase {
        char const* pszId;
        int nLen;
        char const* pszLayout;
        char const* pszWant;
    } const aCases[] = {
        {"two decimals, blank fill, minus", 8, "x2 -", "####.##-"},
        {"no decimals, 9 fill", 5, "x0x ", "99999"},
        {"one decimal", 4, "x1 x", "##.#"},
        {"decimals fill the mask", 3, "x2  ", ".##"},
        {"more decimals than the mask", 3, "x5  ", "###"},
        {"more decimals, minus", 3, "x9 -", "##-"},
        {"short layout leaves the mask", 4, "x2 ", "abcd"},
        {"empty mask", 0, "x2 -", ""},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // The mask is the first nLen bytes of "abcdefgh", so the mask length sets the output
        // length and an untouched mask still shows its letters.
        CBString mask(std::string("abcdefgh").substr(0, static_cast<std::size_t>(c.nLen)));
        EXPECT_EQ(G_FMTMSK(mask, c.pszLayout), 0);
        EXPECT_EQ(mask, CBString(c.pszWant));
    }
}
