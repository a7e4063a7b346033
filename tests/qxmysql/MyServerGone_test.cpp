// The server stops in the middle of a session: the routines report the lost
// connection through their statuses and MY_ERRNO / MY_ERROR, and nothing
// crashes. Runs against a second private server ($QXMYSQL_GONE_DIR) that
// the test itself shuts down (one per flavour).
#include "MyServer.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace morka {
namespace {

TEST(MyServerGone, ClearErrorsNoCrash) {
    int nPort = MyServerPort("QXMYSQL_GONE_DIR");
    ASSERT_NE(nPort, 0) << "no server: QXMYSQL_GONE_DIR is not set or holds no port";
    int h = MY_INIT(0);
    CDfp flags(0);
    ASSERT_EQ(MY_REAL_CONNECT(h, "127.0.0.1", MY_TEST_USER, MY_TEST_PASSWORD, "", nPort, "", flags), h);
    ASSERT_EQ(MY_QUERY(h, "SELECT 1 UNION SELECT 2"), 0);
    int rUsed = MY_USE_RESULT(h);
    ASSERT_GT(rUsed, 0);
    ASSERT_EQ(MY_FETCH_ROW(rUsed), -1);

    // The shutdown comes from a second connection (SHUTDOWN needs no shell).
    int hAdmin = MY_INIT(0);
    ASSERT_EQ(MY_REAL_CONNECT(hAdmin, "127.0.0.1", MY_TEST_USER, MY_TEST_PASSWORD, "", nPort, "", flags), hAdmin);
    EXPECT_EQ(MY_QUERY(hAdmin, "SHUTDOWN"), 0);
    // Wait until the server process has ended.
    std::ifstream pid(std::string(std::getenv("QXMYSQL_GONE_DIR")) + "/mysqld.pid");
    pid_t nPid = 0;
    pid >> nPid;
    ASSERT_GT(nPid, 0);
    for (int i = 0; i < 240 && kill(nPid, 0) == 0; ++i) usleep(250000);
    ASSERT_NE(kill(nPid, 0), 0) << "the server did not stop";
    int hProbe = MY_INIT(0);
    EXPECT_EQ(MY_REAL_CONNECT(hProbe, "127.0.0.1", MY_TEST_USER, MY_TEST_PASSWORD, "", nPort, "", flags), 0);
    EXPECT_EQ(MY_ERRNO(hProbe), 2002) << "can't connect";

    // The rest of the used result may have come before the server went.
    while (MY_FETCH_ROW(rUsed) == -1) {
    }
    EXPECT_EQ(MY_FREE_RESULT(rUsed), -1);
    EXPECT_NE(MY_QUERY(h, "SELECT 1"), 0);
    int iErrno = MY_ERRNO(h);
    EXPECT_TRUE(iErrno == 2006 || iErrno == 2013) << iErrno;
    CBString text;
    EXPECT_EQ(MY_ERROR(text, h), -1);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(MY_STORE_RESULT(h), 0);
    EXPECT_NE(MY_PING(h), 0);
    EXPECT_EQ(MY_CLOSE(h), -1);
    MyCloseAll();
}

}  // namespace
}  // namespace morka
