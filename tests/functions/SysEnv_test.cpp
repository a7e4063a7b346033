// SysEnv, GetEnv/SetEnv, the line-end mode of a channel, temporary names and
// the control-code names.
#include "../io/IoFixture.h"

#include <velbra/SysEnv.h>

using namespace morka;

namespace {

// Builds the std::string with an explicit length, so embedded NULs are kept and gtest prints both
// sides as strings.
std::string S(CBString const& s) { return std::string(s.c_str(), static_cast<std::size_t>(s.length())); }

}  // namespace

// Crt and Prt give a one-byte code, or an empty string for a name they don't know. Lower case is
// accepted ("cr", "ulc"), and "C" gives the same code as "CLEAR". The two tables differ: "CR" is
// known to Crt only, and "DVER" is refused by Prt.
TEST(ControlCodes, NamesAndPatterns) {
    struct Row {
        char const* pszName;
        bool bPrinter;
        int iCode;  // -1: no code
    };
    Row const aRows[] = {
        {"cr", false, 13},    {"CLEAR", false, 12}, {"C", false, 12},   {"DL", false, 18},
        {"DOWN", false, 10},  {"ulc", false, 160},  {"HORIZ", false, 169}, {"DVER", true, -1},
        {"DVERT.", false, 185}, {"ZZ", false, -1},  {"", false, -1},    {"LF", true, 10},
        {"EJECT", true, 12},  {"ULC", true, 160},   {"CR", true, -1},   {"CPI12", true, 17},
    };
    for (Row const& r : aRows) {
        SCOPED_TRACE(std::string(r.pszName) + (r.bPrinter ? " prt" : " crt"));
        CBString s = r.bPrinter ? Prt(r.pszName) : Crt(r.pszName);
        if (r.iCode < 0) {
            EXPECT_EQ(s.length(), 0);
        } else {
            // ASSERT keeps c_str()[0] from being read when the result is not one byte long.
            ASSERT_EQ(s.length(), 1);
            EXPECT_EQ(static_cast<unsigned char>(s.c_str()[0]), r.iCode);
        }
    }
}

TEST(SysEnv, NamedValues) {
    // The name "home" is backed by the variable b_home, so it is cleared first to keep an
    // inherited value out. Names are case-insensitive: "home", "HOME" and "Home" reach the same
    // value.
    unsetenv("b_home");
    EXPECT_EQ(S(SetEnv("home", "/x")), "/x");
    EXPECT_EQ(S(GetEnv("HOME")), "/x");
    // Selector 17 takes "name=value", returns the old value "/x" and stores the new one.
    EXPECT_EQ(S(SysEnv(17, "Home=/y")), "/x");
    EXPECT_EQ(S(GetEnv("home")), "/y");
    // An empty value removes the variable instead of storing an empty string.
    SetEnv("HOME", "");
    EXPECT_EQ(getenv("b_home"), nullptr);
    // Read-only names are not set.
    setenv("b_quit", "q", 1);
    SysEnv(17, "QUIT=z");
    EXPECT_EQ(S(GetEnv("QUIT")), "q");
    unsetenv("b_quit");
    // Names outside the table are variables of their own.
    SetEnv("VELBRA_T1", "v");
    // Selector 1017 reads a name that is not in the table as a plain environment variable.
    EXPECT_EQ(S(SysEnv(1017, "VELBRA_T1")), "v");
    unsetenv("VELBRA_T1");
}

TEST(SysEnv, FixedSelectors) {
    EXPECT_EQ(S(SysEnv(19, nullptr)), b_bDecimalFlavour ? "BCD" : "IEEE");
    EXPECT_EQ(S(SysEnv(100, nullptr)), "LINUX");
    EXPECT_EQ(S(SysEnv(999, nullptr)), "");
    unsetenv("b_yes");
    EXPECT_EQ(S(SysEnv(8, "0")), "1YES");
    EXPECT_EQ(S(SysEnv(8, "2")), "");
    int32_t iSaved = b_iOnSignalsTraps;
    b_iOnSignalsTraps = 0x101;
    // 0x101 has bits 8 and 0 set. It is printed as ten digits from bit 9 down to bit 0, which
    // gives "0100000001".
    EXPECT_EQ(S(SysEnv(21, nullptr)), "0100000001");
    b_iOnSignalsTraps = iSaved;
    // The banner is the start-up banner's text; the language is the system
    // layer's code (getlang), "2" for French.
    EXPECT_EQ(S(SysEnv(105, nullptr)), "Velbra Runtime 26.01.15");
    EXPECT_EQ(S(SysEnv(105, nullptr)), b_szBanner);
    setenv("b_lang", "2", 1);
    EXPECT_EQ(S(SysEnv(4, nullptr)), std::to_string(getlang()));
    EXPECT_EQ(S(SysEnv(4, nullptr)), "2");
    unsetenv("b_lang");
}

TEST(SysEnv, TemporaryNames) {
    // The run of 'x' placeholders is filled anew on each call. The two names keep the same length
    // and prefix but differ from each other.
    std::string a = S(SysEnv(20, "work.xxxxxx"));
    std::string b = S(SysEnv(20, "work.xxxxxx"));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.compare(0, 5, "work."), 0);
    EXPECT_NE(a, b);
    // '#' placeholders are replaced while the ".tmp" suffix stays. A name with no placeholder
    // comes back unchanged, and an empty name gives one starting with "system.work".
    std::string c = S(SysEnv(20, "t###@.tmp"));
    EXPECT_NE(c.find(".tmp"), std::string::npos);
    EXPECT_EQ(c.find('#'), std::string::npos);
    EXPECT_EQ(S(SysEnv(20, "keep.me")), "keep.me");
    EXPECT_EQ(S(SysEnv(20, "")).compare(0, 11, "system.work"), 0);
}

class OpenNlTest : public CIoTest {};

TEST_F(OpenNlTest, ReadsAndSetsTheLineEnd) {
    // On a channel that is not open, the result is empty.
    EXPECT_EQ(S(_SetOpenNl("1,1")), "");  // not open
    Open(1, "nl.txt", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    _SetOpenNl("1,2");
    // "ch,mode" returns the old mode and sets the new one. A bare "ch" returns the mode and leaves
    // 0 behind, so the second bare call reads "0".
    EXPECT_EQ(S(_SetOpenNl("1,1")), "2");
    EXPECT_EQ(S(_SetOpenNl("1")), "1");
    EXPECT_EQ(S(_SetOpenNl("1")), "0");
    Close(1);
}
