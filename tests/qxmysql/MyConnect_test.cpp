// The connection routines against the test server: credentials, handle
// limits, invalid and closed handles, options.
#include "MyServer.h"

#include <mysql.h>
#include "qxmysql/MyTables.h"

namespace morka {
namespace {

using MyConnect = MyServerTest;

TEST_F(MyConnect, RightAndWrongCredentials) {
    CBString text;
    int h = Connect(0, "not-the-password");
    EXPECT_EQ(h, 0);
    EXPECT_EQ(CALL_RETURN_VALUE, 0);
    // The failed connection keeps its handle (2: the fixture holds 1) and tells why.
    EXPECT_EQ(MY_ERRNO(2), 1045);
    EXPECT_EQ(MY_ERROR(text, 2), -1);
    EXPECT_NE(text.find("Access denied for user 'velbra'"), -1) << text.str();
    EXPECT_EQ(MY_SQLSTATE(text, 2), -1);
    EXPECT_EQ(text, "28000");

    EXPECT_EQ(MY_CLOSE(2), -1);
    int h2 = Connect();
    EXPECT_EQ(h2, 2);
    EXPECT_EQ(CALL_RETURN_VALUE, 2);
    EXPECT_EQ(MY_ERRNO(h2), 0);
    EXPECT_EQ(MY_PING(h2), 0);
    EXPECT_EQ(MY_STAT(text, h2), -1);
    EXPECT_NE(text.find("Uptime"), -1) << text.str();

    // A database that does not exist: the server's own error.
    EXPECT_NE(MY_SELECT_DB(h2, "no_such_db"), 0);
    EXPECT_EQ(MY_ERRNO(h2), 1049);
    EXPECT_EQ(MY_CHANGE_USER(h2, MY_TEST_USER, MY_TEST_PASSWORD, m_sDb.c_str()), 0);
    EXPECT_EQ(Scalar(h2, "SELECT DATABASE()"), m_sDb);
}

TEST_F(MyConnect, TwentyConnectionsAtMost) {
    // The fixture holds handle 1.
    for (int h = 2; h <= 20; ++h) ASSERT_EQ(MY_INIT(0), h);
    CALL_RETURN_VALUE = 77;
    EXPECT_EQ(MY_INIT(0), 0);
    EXPECT_EQ(CALL_RETURN_VALUE, 0);
    // A closed entry is the next one taken; MY_INIT leaves the status alone.
    EXPECT_EQ(MY_CLOSE(7), -1);
    CALL_RETURN_VALUE = 77;
    EXPECT_EQ(MY_INIT(0), 7);
    EXPECT_EQ(CALL_RETURN_VALUE, 77);
}

// Every connection routine with a handle out of range (0, 21, -1) or closed.
TEST_F(MyConnect, InvalidAndClosedHandles) {
    int hClosed = Connect();
    ASSERT_EQ(hClosed, 2);
    ASSERT_EQ(MY_CLOSE(hClosed), -1);
    EXPECT_EQ(MY_CLOSE(hClosed), 0) << "closing twice";
    for (int h : {0, 21, -1, hClosed}) {
        SCOPED_TRACE(h);
        // Routines whose success is 0 answer the failure value 1.
        EXPECT_EQ(MY_QUERY(h, "SELECT 1"), 1);
        EXPECT_EQ(CALL_RETURN_VALUE, 1);
        EXPECT_EQ(MY_COMMIT(h), 1);
        EXPECT_EQ(MY_ROLLBACK(h), 1);
        EXPECT_EQ(MY_PING(h), 1);
        EXPECT_EQ(MY_AUTOCOMMIT(h, 0), 1);
        EXPECT_EQ(MY_SELECT_DB(h, "mysql"), 1);
        EXPECT_EQ(MY_CHANGE_USER(h, "a", "b", ""), 1);
        EXPECT_EQ(MY_OPTIONS(h, 0, "5"), 1);
        EXPECT_EQ(MY_SET_SERVER_OPTION(h, 0), 1);
        EXPECT_EQ(MY_REFRESH(h, 1), 1);
        EXPECT_EQ(MY_RELOAD(h), 1);
        EXPECT_EQ(MY_NEXT_RESULT(h), 1);
        // The others answer 0 and clear their outputs.
        CBString text("stale");
        CDfp n(5);
        CDfp flags(0);
        EXPECT_EQ(MY_REAL_CONNECT(h, "127.0.0.1", MY_TEST_USER, MY_TEST_PASSWORD, "", m_nPort, "", flags), 0);
        EXPECT_EQ(MY_ERROR(text, h), 0);
        EXPECT_EQ(text, "");
        text = "stale";
        EXPECT_EQ(MY_REAL_ESCAPE_STRING(h, text, "x", 1), 0);
        EXPECT_EQ(text, "");
        EXPECT_EQ(MY_AFFECTED_ROWS(n, h), 0);
        EXPECT_EQ(n, CDfp(0));
        EXPECT_EQ(MY_ERRNO(h), 0);
        EXPECT_EQ(MY_MORE_RESULTS(h), 0);
        EXPECT_EQ(MY_STORE_RESULT(h), 0);
        EXPECT_EQ(MY_CLOSE(h), 0);
    }
    // Handles are 16-bit values: 65537 is handle 1.
    EXPECT_EQ(MY_PING(65537), 0);
}

// MY_OPTIONS converts the value per option kind: numbers reach the library
// as numbers (LOCAL INFILE "0" stays off), texts as texts.
TEST_F(MyConnect, OptionsConvertTheirValue) {
    int h = MY_INIT(0);
    ASSERT_EQ(h, 2);
    MYSQL* pMySql = m_pMySql[h - 1];
    EXPECT_EQ(MY_OPTIONS(h, MYSQL_OPT_LOCAL_INFILE, "0"), 0);
    unsigned int uLocal = 99;
    mysql_get_optionv(pMySql, MYSQL_OPT_LOCAL_INFILE, &uLocal);
    EXPECT_EQ(uLocal, 0u);
    EXPECT_EQ(MY_OPTIONS(h, MYSQL_OPT_CONNECT_TIMEOUT, "7"), 0);
    unsigned int uTimeout = 0;
    mysql_get_optionv(pMySql, MYSQL_OPT_CONNECT_TIMEOUT, &uTimeout);
    EXPECT_EQ(uTimeout, 7u);
    EXPECT_EQ(MY_OPTIONS(h, MYSQL_OPT_CONNECT_TIMEOUT, "seven"), 1);
    EXPECT_EQ(MY_OPTIONS(h, MYSQL_OPT_CONNECT_TIMEOUT, "-1"), 1);
    EXPECT_EQ(MY_OPTIONS(h, 999, "1"), 1);
    EXPECT_EQ(MY_OPTIONS(h, MYSQL_INIT_COMMAND, "SET @velbra = 42"), 0);
    CDfp flags(0);
    ASSERT_EQ(MY_REAL_CONNECT(h, "127.0.0.1", MY_TEST_USER, MY_TEST_PASSWORD, "", m_nPort, "", flags), h);
    EXPECT_EQ(Scalar(h, "SELECT @velbra"), "42");
}

}  // namespace
}  // namespace morka
