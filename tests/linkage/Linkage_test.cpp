// The pieces of program linkage that need no second process: the shell
// command line, the argument parser, the COMMON record layout, the system
// CALL routines. Whole programs handing COMMON and channels to each other
// are the program tests (tests/programs/linkage.case).
#include <velbra.h>

#include <crypt.h>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>

using namespace morka;

// Each case gives the text and the command line it must become. The leading word is lowercased
// unless it holds a path, as in "./Prog", and after START the next word is lowercased too. Shell
// characters are escaped with a backslash, and each parenthesis becomes a word of its own. A pipe
// is kept, and a redirection is joined to its target. Double-quoted text is rewritten in single
// quotes, so $( ) and backquotes stay literal.
TEST(Linkage, CommandLineQuotesShellCharacters) {
    struct { char const* id; char const* pszIn; char const* pszOut; } const aCases[] = {
        {"lower-first", "LS -L", "ls -L"},
        {"dot-kept", "./Prog A", "./Prog A"},
        {"start-two", "START PROG X", "start prog X"},
        {"specials", "echo a;b&c$d", "echo a\\;b\\&c\\$d"},
        {"parens", "f(x)", "f \\(x \\)"},
        {"pipe-kept", "ls |more", "ls |more"},
        {"redirect", "ls > out.txt", "ls >out.txt"},
        {"quoted-dead", "echo \"$(rm x) `id` \\\"", "echo \\\"'$(rm x) `id` \\'\\\""},
        {"quote-inside", "echo \"it's\"", "echo \\\"'it'\\''s'\\\""},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(std::string(b_CommandLine(c.pszIn).c_str()), c.pszOut);
    }
    // An empty command is refused with a CBStringException, not an empty line.
    EXPECT_THROW(b_CommandLine(""), CBStringException);
}

// Blanks and tabs split the words, and runs of them count as one. Double or single quotes group a
// word, and a backslash keeps a blank inside a word. A text of blanks alone gives no words at all.
TEST(Linkage, ArgumentParserSplitsWords) {
    struct { char const* id; char const* pszIn; std::vector<std::string> asOut; } const aCases[] = {
        {"blanks", "  prog  a\tb ", {"prog", "a", "b"}},
        {"quotes", "prog \"a b\" 'c d'", {"prog", "a b", "c d"}},
        {"backslash", "prog a\\ b", {"prog", "a b"}},
        {"empty", "   ", {}},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(nargv_parse(c.pszIn), c.asOut);
    }
}

// Each COMMON variable is described by a type letter, its name and its address. b_CommonPut writes
// one entry into the buffer and returns the pointer just past it. The entry is eight bytes both
// for the integer and for the empty string.
TEST(Linkage, CommonRecordLayout) {
    CDfp a(1);
    CInt16 i(-1);
    CBString s;
    CInt16Matrix ai(2, 0);   // base 0: three elements
    CommonVar v[] = {{'d', "A", &a}, {'i', "I%", &i}, {'s', "S$", &s}, {'I', "AI%", &ai}};
    EXPECT_EQ(b_CommonSize(&v[0]) + 1, 12u);
    char aBuf[64] = {};
    char* p = b_CommonPut(aBuf, &v[1]);
    ASSERT_EQ(p - aBuf, 8);
    EXPECT_EQ(std::memcmp(aBuf, "iI%\0\xFF\xFF\xFF\xFF", 8), 0);
    p = b_CommonPut(aBuf, &v[2]);
    EXPECT_EQ(p - aBuf, 8);
    EXPECT_EQ(std::memcmp(aBuf, "sS$\0\0\0\0\0", 8), 0);
    // The last term is three elements of two bytes each. The matrix has three elements because its
    // upper bound is 2 under base 0.
    EXPECT_EQ(b_CommonSize(&v[3]), 2u + 3 + 4 + 3 * 2);
}

// The hash starts with "$6$", then eight digits and a '$', so the salt is eight digits. Two hashes
// of the same password must differ in those first 12 characters, and crypt with the hash as its
// salt must give the hash back.
TEST(Linkage, CryptPasswordUsesFreshSalts) {
    CBString sHash1, sHash2;
    CRYPT_PASSWORD(sHash1, "secret");
    ASSERT_EQ(CALL_RETURN_VALUE, 0);
    CRYPT_PASSWORD(sHash2, "secret");
    ASSERT_GE(sHash1.length(), 12);
    EXPECT_EQ(std::string(sHash1.c_str(), 3), "$6$");
    for (int k = 3; k < 11; ++k) EXPECT_TRUE(sHash1[k] >= '0' && sHash1[k] <= '9') << sHash1.c_str();
    EXPECT_EQ(sHash1[11], '$');
    EXPECT_NE(sHash1.str().substr(0, 12), sHash2.str().substr(0, 12));
    EXPECT_STREQ(crypt("secret", sHash1.c_str()), sHash1.c_str());
}

TEST(Linkage, TimeOffsetFromUtc) {
    // TZ is process-wide, so its old value is kept and restored at the end of the test.
    char const* pszOld = std::getenv("TZ");
    std::string sOld = pszOld ? pszOld : "";
    // The offset is in seconds east of UTC. For "west-date-change", 1700000000 minus its remainder
    // by 86400 is midnight UTC, so the time is 00:30 UTC. That is still the previous evening in
    // EST5, so the answer is -18000. For "east-date-change", 23:59 UTC is already the next day in
    // JST-9, so the answer is +32400.
    struct { char const* id; char const* pszZone; int iTime; int iOffset; } const aCases[] = {
        {"cet", "CET-1", 1700000000, 3600},
        {"west-date-change", "EST5", 1700000000 - 1700000000 % 86400 + 1800, -18000},
        {"east-date-change", "JST-9", 1700000000 - 1700000000 % 86400 + 86400 - 60, 32400},
        {"utc", "UTC0", 0, 0},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.id);
        setenv("TZ", c.pszZone, 1);
        tzset();
        CInt32 l;
        TIME_OFFSET_FROM_UTC(l, CInt32(c.iTime));
        EXPECT_EQ(l.iValue, c.iOffset);
        CDfp x;
        // The CDfp form of the call must give the same offset as the CInt32 form.
        TIME_OFFSET_FROM_UTC(x, CDfp(c.iTime));
        EXPECT_EQ(b_L(x.xValue), c.iOffset);
    }
    if (pszOld) setenv("TZ", sOld.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
