// EngineDrive: runs a file test on either storage engine. Tests name their
// files on drive D ("cust.dat:D"); with the local engine the drive is the
// current directory (the test's own), with the server engine a database of
// its own on the private MariaDB server that the CTest fixture started
// ($DBSTORE_SERVER_DIR holds its port; user "velbra", password "velbra-pw"
// in a credentials file of mode 0600 in the current directory). The
// database is dropped afterwards. Without $DBSTORE_SERVER_DIR (a test binary
// run by hand) the server cases are skipped; with it but no server, they fail.
#pragma once

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum class CEngine { Local, Server };

inline std::string b_EngineName(::testing::TestParamInfo<CEngine> const& info) {
    return info.param == CEngine::Local ? "local" : "server";
}

// The port of the test server (0 when it is not there).
inline int b_TestServerPort() {
    char const* pszDir = std::getenv("DBSTORE_SERVER_DIR");
    if (!pszDir) return 0;
    std::ifstream in(std::string(pszDir) + "/port");
    int nPort = 0;
    in >> nPort;
    return nPort;
}

class CEngineDrive {
public:
    CEngineDrive() = default;
    ~CEngineDrive() { Stop(); }
    CEngineDrive(CEngineDrive const&) = delete;
    CEngineDrive& operator=(CEngineDrive const&) = delete;

    // Points drive D at the engine's place: "" when done, else why not
    // (bSkip: there is no server to ask for).
    std::string Start(CEngine eEngine, bool& bSkip) {
        bSkip = false;
        char szCwd[4096];
        if (!getcwd(szCwd, sizeof szCwd)) return "no current directory";
        if (eEngine == CEngine::Local) {
            setenv("b_drive_D", szCwd, 1);
            return "";
        }
        if (!std::getenv("DBSTORE_SERVER_DIR")) {
            bSkip = true;
            return "DBSTORE_SERVER_DIR is not set: no test server";
        }
        m_nPort = b_TestServerPort();
        if (m_nPort == 0) return "the test server left no port";
        static int s_nDb = 0;
        m_sDb = "vd_" + std::to_string(getpid()) + "_" + std::to_string(++s_nDb);
        if (!Sql("DROP DATABASE IF EXISTS " + m_sDb) || !Sql("CREATE DATABASE " + m_sDb)) return "cannot make " + m_sDb;
        std::string sCred = std::string(szCwd) + "/credentials";
        {
            std::ofstream out(sCred);
            out << "# test server\nvelbra@127.0.0.1:" << m_nPort << " velbra-pw\n";
        }
        chmod(sCred.c_str(), 0600);
        setenv("b_dbcredentials", sCred.c_str(), 1);
        setenv("b_drive_D", ("mariadb://velbra@127.0.0.1:" + std::to_string(m_nPort) + "/" + m_sDb).c_str(), 1);
        return "";
    }

    // Runs one statement on the test server as the test user.
    bool Sql(std::string const& sSql) {
        std::string sValue;
        return Query(sSql, sValue);
    }
    // The first value of a statement's result ("" when it has none).
    std::string Value(std::string const& sSql) {
        std::string sValue;
        Query(sSql, sValue);
        return sValue;
    }

    std::string const& Db() const { return m_sDb; }

    // Drops the database and forgets the drive (done at destruction too).
    void Stop() {
        if (!m_sDb.empty()) Sql("DROP DATABASE IF EXISTS " + m_sDb);
        m_sDb.clear();
        unsetenv("b_drive_D");
        unsetenv("b_dbcredentials");
    }

private:
    bool Query(std::string const& sSql, std::string& sValue) {
        MYSQL* p = mysql_init(nullptr);
        if (!p) return false;
        // A table some connection still uses would hold DROP for a day.
        std::string sLimit = "SET SESSION lock_wait_timeout = 20";
        bool bOk = mysql_real_connect(p, "127.0.0.1", "velbra", "velbra-pw", nullptr, static_cast<unsigned>(m_nPort),
                                      nullptr, 0) != nullptr &&
                   mysql_real_query(p, sLimit.data(), sLimit.size()) == 0 &&
                   mysql_real_query(p, sSql.data(), sSql.size()) == 0;
        if (MYSQL_RES* pRes = bOk ? mysql_store_result(p) : nullptr) {
            MYSQL_ROW aRow = mysql_fetch_row(pRes);
            if (aRow && aRow[0]) sValue = aRow[0];
            mysql_free_result(pRes);
        }
        mysql_close(p);
        return bOk;
    }

    int m_nPort = 0;
    std::string m_sDb;
};

// A test fixture over TBase that runs on the engine of its parameter: drive D
// is ready once SetUp returns (a derived SetUp returns at once when the case
// was skipped: IsSkipped()).
template <class TBase>
class CEngineTest : public TBase, public ::testing::WithParamInterface<CEngine> {
protected:
    void SetUp() override {
        TBase::SetUp();
        bool bSkip;
        std::string sWhy = m_drive.Start(this->GetParam(), bSkip);
        if (bSkip) GTEST_SKIP() << sWhy;
        ASSERT_EQ(sWhy, "");
    }
    void TearDown() override {
        TBase::TearDown();
        m_drive.Stop();
    }

    CEngineDrive m_drive;
};
