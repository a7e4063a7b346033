// Text on a connection against the test server: system-set text reaches the
// server as UTF-8 and comes back unchanged, binary columns keep their bytes,
// and the raw mode (b_mytext=raw, or MY_OPTIONS with a non-UTF-8 set) passes
// every byte both ways.
#include "MyServer.h"
#include "CharsetGuard.h"

#include <morka/CharsetConv.h>

#include <cstdlib>

namespace morka {
namespace {

using MyText = MyServerTest;

// "Ça coûte 5 €" in the active system set.
CBString s_Accented() {
    CBString s;
    for (wchar_t wc : std::wstring(L"\u00C7a co\u00FBte 5 \u20AC")) s += static_cast<char>(t_wchar2chrexact(wc, Morka.iCharset));
    return s;
}

TEST_F(MyText, AccentedLettersRoundTripAsUtf8) {
    for (int iCharset : {CHARSET_ZEZIR, CHARSET_MORKA}) {
        SCOPED_TRACE(iCharset);
        CCharsetGuard guard(iCharset);
        int h = ConnectDb();
        ASSERT_GT(h, 0);
        CBString text = s_Accented();
        ASSERT_EQ(MY_QUERY(h, "DROP TABLE IF EXISTS t"), 0);
        ASSERT_EQ(MY_QUERY(h, "CREATE TABLE t (s VARCHAR(20), b VARBINARY(20))"), 0);
        ASSERT_EQ(MY_QUERY(h, "INSERT INTO t VALUES ('" + text + "', X'C7FF00')"), 0);
        // The server holds UTF-8: other programs read the same letters.
        EXPECT_EQ(Scalar(h, "SELECT HEX(s) FROM t"), "C3876120636FC3BB7465203520E282AC");
        EXPECT_EQ(Scalar(h, "SELECT CHAR_LENGTH(s) FROM t"), "12");
        EXPECT_EQ(Scalar(h, "SELECT s FROM t"), text.str());
        EXPECT_EQ(Scalar(h, "SELECT COUNT(*) FROM t WHERE s = '" + text + "'"), "1");
        EXPECT_EQ(Scalar(h, "SELECT b FROM t"), std::string("\xC7\xFF\0", 3)) << "binary columns keep their bytes";
        CBString out;
        CBString quoted = text + "'";
        EXPECT_EQ(MY_REAL_ESCAPE_STRING(h, out, quoted, quoted.length()), 14);
        EXPECT_EQ(out, text + "\\'");
        MY_CLOSE(h);
    }
}

TEST_F(MyText, RawModePassesBytes) {
    CCharsetGuard guard(CHARSET_MORKA);
    CBString text = s_Accented();
    setenv("b_mytext", "raw", 1);
    int h = ConnectDb();
    unsetenv("b_mytext");
    ASSERT_GT(h, 0);
    ASSERT_EQ(MY_QUERY(h, "CREATE TABLE t (s VARCHAR(20) CHARACTER SET latin1)"), 0);
    ASSERT_EQ(MY_QUERY(h, "INSERT INTO t VALUES ('" + text + "')"), 0);
    std::string sHex;
    for (unsigned char c : text.str()) sHex += CBString().format("%02X", c).str();
    EXPECT_EQ(Scalar(h, "SELECT HEX(s) FROM t"), sHex) << "the system-set bytes as they are";
    EXPECT_EQ(Scalar(h, "SELECT s FROM t"), text.str());

    // MY_OPTIONS with a character set picks the mode of a new connection.
    int h2 = MY_INIT(0);
    ASSERT_EQ(MY_OPTIONS(h2, 7, "latin1"), 0);
    CDfp flags(0);
    ASSERT_EQ(MY_REAL_CONNECT(h2, "127.0.0.1", MY_TEST_USER, MY_TEST_PASSWORD, m_sDb.c_str(), m_nPort, "", flags),
              h2);
    EXPECT_EQ(Scalar(h2, "SELECT s FROM t"), text.str());
    int h3 = ConnectDb();
    ASSERT_GT(h3, 0);
    EXPECT_NE(Scalar(h3, "SELECT s FROM t"), text.str()) << "a UTF-8 connection reads the letters, not the bytes";
}

}  // namespace
}  // namespace morka
