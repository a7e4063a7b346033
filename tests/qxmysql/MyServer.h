// MyServer: the test fixture of the qxmysql tests. The server was started by
// the CTest fixture (mariadb_server.sh) in $QXMYSQL_SERVER_DIR, which holds
// its port; the tests log in over TCP to 127.0.0.1 as the user "velbra".
// Each test works in its own database, named after the flavour and the test,
// so that tests running at the same time never meet; every handle is closed
// after each test.
#pragma once

#include <gtest/gtest.h>
#include <qxmysql.h>
#include <velbra/Flavour.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace morka {

constexpr char const* MY_TEST_USER = "velbra";
constexpr char const* MY_TEST_PASSWORD = "velbra-pw";
constexpr int CLIENT_MULTI_STATEMENTS_FLAG = 65536;

// The port of the server in dir (0 when it is not there).
inline int MyServerPort(char const* pszEnv = "QXMYSQL_SERVER_DIR") {
    char const* pszDir = std::getenv(pszEnv);
    if (!pszDir) return 0;
    std::ifstream in(std::string(pszDir) + "/port");
    int nPort = 0;
    in >> nPort;
    return nPort;
}

// Frees every result and closes every connection.
inline void MyCloseAll() {
    for (int h = 1; h <= 20; ++h) {
        MY_FREE_RESULT(h);
        MY_CLOSE(h);
    }
}

class MyServerTest : public ::testing::Test {
protected:
    int m_nPort = 0;
    std::string m_sDb;

    void SetUp() override {
        m_nPort = MyServerPort();
        ASSERT_NE(m_nPort, 0) << "no test server: QXMYSQL_SERVER_DIR is not set or holds no port";
        auto const* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_sDb = std::string("v_") + (b_bDecimalFlavour ? "bcd_" : "ieee_") + pInfo->test_suite_name() + "_" +
                pInfo->name();
        int h = Connect();
        ASSERT_EQ(h, 1);
        ASSERT_EQ(MY_QUERY(h, ("DROP DATABASE IF EXISTS " + m_sDb).c_str()), 0);
        ASSERT_EQ(MY_QUERY(h, ("CREATE DATABASE " + m_sDb + " CHARACTER SET utf8mb4").c_str()), 0);
        ASSERT_EQ(MY_SELECT_DB(h, m_sDb.c_str()), 0);
    }
    void TearDown() override {
        MyCloseAll();
        int h = Connect();
        if (h > 0) MY_QUERY(h, ("DROP DATABASE IF EXISTS " + m_sDb).c_str());
        MyCloseAll();
    }

    // A new connection handle, connected (0 when the connection failed).
    int Connect(double dFlags = 0, char const* pszPassword = MY_TEST_PASSWORD, char const* pszDb = "") {
        int h = MY_INIT(0);
        if (h <= 0) return 0;
        CDfp flags(dFlags);
        return MY_REAL_CONNECT(h, "127.0.0.1", MY_TEST_USER, pszPassword, pszDb, m_nPort, "", flags);
    }
    int ConnectDb(double dFlags = 0) {
        int h = Connect(dFlags);
        if (h > 0 && MY_SELECT_DB(h, m_sDb.c_str()) != 0) return 0;
        return h;
    }

    // The single value of a one-row, one-column statement.
    std::string Scalar(int h, char const* pszSql) {
        EXPECT_EQ(MY_QUERY(h, pszSql), 0) << pszSql;
        int r = MY_STORE_RESULT(h);
        EXPECT_GT(r, 0) << pszSql;
        CBString value;
        EXPECT_EQ(MY_FETCH_ROW(r), -1) << pszSql;
        MY_GET_VALUE(value, r, 0);
        MY_FREE_RESULT(r);
        return value.str();
    }
};

}  // namespace morka
