// Keyed files on a database server over loopback: the six phases of the
// keyed benchmark (BenchRecords.h; 2,000 records of 128 bytes, 500
// rewrites) through the statements on a server table, against the same SQL
// written directly with the client library (same statements, same
// transactions, same read-ahead pages of 100 for READ NEXT on an input
// channel), and against the statements on a local store file. Wall-clock
// time on every side (the server does most of the work in another process).
// Counters: ratio_c, the statements' time over the direct SQL's (the goal is
// at most 1.3); ratio_local, the server table's time over the local file's
// (the network round trip dominates).
// The server: the one whose directory $DBSTORE_SERVER_DIR names, as the
// tests start it (tests/qxmysql/mariadb_server.sh start DIR), user "velbra".
#include "BenchRecords.h"

#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace morka;

namespace {

constexpr int RECORDS = 2000;
constexpr int REWRITES = 500;
constexpr int KEY_LEN = 16;
constexpr int PAGE_ROWS = 100;

double s_Wall() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void s_Hex(std::string& s, std::string const& sBytes) {
    static char const s_szHex[] = "0123456789ABCDEF";
    s += "X'";
    for (unsigned char c : sBytes) {
        s += s_szHex[c >> 4];
        s += s_szHex[c & 15];
    }
    s += '\'';
}

// The phases in SQL written directly: one connection, the statements the
// server engine sends.
class CDirect {
public:
    explicit CDirect(MYSQL* p) : m_p(p) {}
    bool Exec(std::string const& s) {
        if (mysql_real_query(m_p, s.data(), s.size()) != 0) return false;
        if (MYSQL_RES* r = mysql_store_result(m_p)) {
            while (mysql_fetch_row(r)) m_nRows++;
            mysql_free_result(r);
        }
        return true;
    }
    // The last key of the page read, "" when it was empty.
    std::string Page(std::string const& sSql) {
        std::string sLast;
        if (mysql_real_query(m_p, sSql.data(), sSql.size()) != 0) return sLast;
        if (MYSQL_RES* r = mysql_store_result(m_p)) {
            while (MYSQL_ROW row = mysql_fetch_row(r)) sLast.assign(row[0], mysql_fetch_lengths(r)[0]);
            mysql_free_result(r);
        }
        return sLast;
    }
    CPhaseTimes Run(CRecordOrders const& orders, std::vector<std::string> const& aKeys) {
        CPhaseTimes times;
        std::string const sTable = "bench_direct";
        std::string sRecord(RECORD_SIZE, 'v'), sRewritten(RECORD_SIZE, 'w');
        Exec("DROP TABLE IF EXISTS " + sTable);
        Exec("CREATE TABLE " + sTable + " (k VARBINARY(16) NOT NULL, r LONGBLOB NOT NULL, PRIMARY KEY (k)) ENGINE=InnoDB");
        auto write = [&](std::string const& sKey, std::string const& sRec) {
            std::string s = "INSERT INTO " + sTable + " (k, r) VALUES (";
            s_Hex(s, sKey);
            s += ", ";
            s_Hex(s, sRec);
            Exec(s + ") ON DUPLICATE KEY UPDATE r = VALUES(r)");
        };
        auto select = [&](std::string const& sKey, char const* pszLock) {
            std::string s = "SELECT r FROM " + sTable + " WHERE k = ";
            s_Hex(s, sKey);
            Exec(s + pszLock);
        };
        double t0 = s_Wall();
        for (int id : orders.aWrite) write(aKeys[id], sRecord);
        times.at[PH_WRITE_KEY] = s_Wall() - t0;
        t0 = s_Wall();
        for (int id : orders.aRead) {
            Exec("COMMIT");
            Exec("START TRANSACTION");
            select(aKeys[id], " FOR UPDATE NOWAIT");
        }
        Exec("COMMIT");
        times.at[PH_READ_KEY_UPDATE] = s_Wall() - t0;
        t0 = s_Wall();
        for (int id : orders.aRead) select(aKeys[id], " LOCK IN SHARE MODE NOWAIT");
        times.at[PH_READ_KEY_INPUT] = s_Wall() - t0;
        t0 = s_Wall();
        std::string sPos;
        for (int i = 0; i < orders.nRecords; ++i) {
            Exec("COMMIT");
            Exec("START TRANSACTION");
            std::string s = "SELECT k, r FROM " + sTable;
            if (i > 0) {
                s += " WHERE k > ";
                s_Hex(s, sPos);
            }
            sPos = Page(s + " ORDER BY k LIMIT 1 FOR UPDATE NOWAIT");
        }
        Exec("COMMIT");
        times.at[PH_READ_NEXT_UPDATE] = s_Wall() - t0;
        t0 = s_Wall();
        sPos.clear();
        for (int i = 0; i < orders.nRecords; i += PAGE_ROWS) {
            std::string s = "SELECT k, r FROM " + sTable;
            if (i > 0) {
                s += " WHERE k > ";
                s_Hex(s, sPos);
            }
            sPos = Page(s + " ORDER BY k LIMIT " + std::to_string(PAGE_ROWS));
        }
        times.at[PH_READ_NEXT_INPUT] = s_Wall() - t0;
        t0 = s_Wall();
        for (int id : orders.aRewrite) {
            Exec("START TRANSACTION");
            select(aKeys[id], " FOR UPDATE NOWAIT");
            write(aKeys[id], sRewritten);
            Exec("COMMIT");
        }
        times.at[PH_REWRITE] = s_Wall() - t0;
        Exec("DROP TABLE " + sTable);
        return times;
    }

private:
    MYSQL* m_p;
    long m_nRows = 0;
};

struct CServerRun {
    CPhaseTimes server, direct, local;
    std::string sError;
};

CServerRun const& s_Run() {
    static CServerRun const run = [] {
        CServerRun r;
        char const* pszDir = std::getenv("DBSTORE_SERVER_DIR");
        int nPort = 0;
        if (pszDir) std::ifstream(std::string(pszDir) + "/port") >> nPort;
        if (nPort == 0) {
            r.sError = "no server: set DBSTORE_SERVER_DIR (tests/qxmysql/mariadb_server.sh start DIR)";
            return r;
        }
        CRecordOrders orders = t_MakeOrders(RECORDS, REWRITES, 13);
        std::vector<CBString> aKeys;
        std::vector<std::string> aText;
        for (int id = 0; id < RECORDS; ++id) {
            char sz[KEY_LEN + 1];
            std::snprintf(sz, sizeof sz, "%016d", id * 13);
            aKeys.emplace_back(sz);
            aText.emplace_back(sz);
        }
        MYSQL* p = mysql_init(nullptr);
        std::string sDb = "bench_dbstore_" + std::to_string(getpid());
        if (!mysql_real_connect(p, "127.0.0.1", "velbra", "velbra-pw", nullptr, static_cast<unsigned>(nPort), nullptr, 0)) {
            r.sError = std::string("no connection: ") + mysql_error(p);
            return r;
        }
        CDirect direct(p);
        direct.Exec("CREATE DATABASE " + sDb);
        direct.Exec("USE " + sDb);
        direct.Exec("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
        CBenchDir dir;
        {
            std::ofstream cred("credentials");
            cred << "velbra@127.0.0.1:" << nPort << " velbra-pw\n";
        }
        ::chmod("credentials", 0600);
        setenv("b_dbcredentials", (dir.Path() + "/credentials").c_str(), 1);
        setenv("b_drive_S", ("mariadb://velbra@127.0.0.1:" + std::to_string(nPort) + "/" + sDb).c_str(), 1);
        std::string sWhy;
        r.server = t_StatementPhases("records.dat:S", ORG_KEYED, KEY_LEN, orders, aKeys, sWhy, s_Wall);
        r.direct = direct.Run(orders, aText);
        r.local = t_StatementPhases("records.dat", ORG_KEYED, KEY_LEN, orders, aKeys, sWhy, s_Wall);
        r.sError = sWhy;
        direct.Exec("DROP DATABASE " + sDb);
        mysql_close(p);
        return r;
    }();
    return run;
}

void BM_DbstoreKeyed(benchmark::State& state) {
    CServerRun const& run = s_Run();
    if (!run.sError.empty()) {
        state.SkipWithError(run.sError.c_str());
        return;
    }
    int iPhase = static_cast<int>(state.range(0));
    for (auto _ : state) state.SetIterationTime(run.server.at[iPhase]);
    double n = iPhase == PH_REWRITE ? REWRITES : RECORDS;
    state.counters["server_rec_per_s"] = n / run.server.at[iPhase];
    state.counters["ratio_c"] = run.server.at[iPhase] / run.direct.at[iPhase];
    state.counters["ratio_local"] = run.server.at[iPhase] / run.local.at[iPhase];
    state.SetLabel(g_apszPhaseLabel[iPhase]);
}

BENCHMARK(BM_DbstoreKeyed)
    ->DenseRange(0, PH_COUNT - 1)->ArgNames({"phase"})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
