// The MY_ routines against the same work written directly on the client
// library, in the same run: fetching 100,000 rows of five columns
// (MY_FETCH_ROW + MY_GET_VALUE against mysql_fetch_row + mysql_fetch_lengths
// into strings) and 10,000 single-row inserts (MY_QUERY against
// mysql_real_query). Needs a server: QXMYSQL_SERVER_DIR names the directory
// of one started by tests/qxmysql/mariadb_server.sh (its port file), or
// QXMYSQL_PORT gives a port on 127.0.0.1; QXMYSQL_USER and QXMYSQL_PASSWORD
// default to the test user. Compare each /MY row with its /C row.
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <qxmysql.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace morka;

namespace {

constexpr int FETCH_ROWS = 100000;
constexpr int INSERT_ROWS = 10000;

char const* s_Env(char const* pszName, char const* pszDefault) {
    char const* psz = std::getenv(pszName);
    return psz ? psz : pszDefault;
}

int s_Port() {
    if (char const* pszDir = std::getenv("QXMYSQL_SERVER_DIR")) {
        std::ifstream in(std::string(pszDir) + "/port");
        int n = 0;
        in >> n;
        return n;
    }
    return std::atoi(s_Env("QXMYSQL_PORT", "0"));
}

// A C connection to the bench database (created with its tables on the
// first call); null when there is no server.
MYSQL* s_Connect() {
    int nPort = s_Port();
    if (nPort <= 0) return nullptr;
    MYSQL* p = mysql_init(nullptr);
    mysql_options(p, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(p, "127.0.0.1", s_Env("QXMYSQL_USER", "velbra"), s_Env("QXMYSQL_PASSWORD", "velbra-pw"),
                            nullptr, static_cast<unsigned>(nPort), nullptr, 0)) {
        mysql_close(p);
        return nullptr;
    }
    static bool bMade = false;
    if (!bMade) {
        mysql_query(p, "CREATE DATABASE IF NOT EXISTS velbra_bench");
        mysql_query(p, "DROP TABLE IF EXISTS velbra_bench.rows5");
        mysql_query(p, "CREATE TABLE velbra_bench.rows5 (id INT, a VARCHAR(20), b VARCHAR(20), c VARCHAR(20), "
                       "x DOUBLE) ENGINE=MyISAM");
        mysql_query(p, "SET max_recursive_iterations = 1000000");
        mysql_query(p, "INSERT INTO velbra_bench.rows5 WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                       "FROM n WHERE i < 100000) SELECT i, CONCAT('name ', i), 'constant text', "
                       "REPEAT('x', i % 20), i / 7 FROM n");
        mysql_query(p, "CREATE TABLE IF NOT EXISTS velbra_bench.ins (id INT, name VARCHAR(20)) ENGINE=MyISAM");
        bMade = true;
    }
    mysql_select_db(p, "velbra_bench");
    return p;
}

// The same connection as a handle.
int s_ConnectMy() {
    int h = MY_INIT(0);
    CDfp flags(0);
    if (MY_REAL_CONNECT(h, "127.0.0.1", s_Env("QXMYSQL_USER", "velbra"), s_Env("QXMYSQL_PASSWORD", "velbra-pw"),
                        "velbra_bench", s_Port(), "", flags) != h) {
        MY_CLOSE(h);
        return 0;
    }
    return h;
}

void BM_Fetch_C(benchmark::State& state) {
    MYSQL* p = s_Connect();
    if (!p) return state.SkipWithError("no server (QXMYSQL_SERVER_DIR or QXMYSQL_PORT)");
    std::string aValue[5];
    for (auto _ : state) {
        mysql_query(p, "SELECT id, a, b, c, x FROM rows5");
        MYSQL_RES* pRes = mysql_store_result(p);
        long nRows = 0;
        while (MYSQL_ROW row = mysql_fetch_row(pRes)) {
            unsigned long* pLen = mysql_fetch_lengths(pRes);
            for (int k = 0; k < 5; ++k) aValue[k].assign(row[k] ? row[k] : "", row[k] ? pLen[k] : 0);
            benchmark::DoNotOptimize(aValue);
            ++nRows;
        }
        mysql_free_result(pRes);
        if (nRows != FETCH_ROWS) return state.SkipWithError("the bench table is incomplete");
    }
    mysql_close(p);
}

void BM_Fetch_MY(benchmark::State& state) {
    MYSQL* p = s_Connect();
    if (!p) return state.SkipWithError("no server (QXMYSQL_SERVER_DIR or QXMYSQL_PORT)");
    mysql_close(p);
    int h = s_ConnectMy();
    CBString aValue[5];
    for (auto _ : state) {
        MY_QUERY(h, "SELECT id, a, b, c, x FROM rows5");
        int r = MY_STORE_RESULT(h);
        long nRows = 0;
        while (MY_FETCH_ROW(r)) {
            for (int k = 0; k < 5; ++k) MY_GET_VALUE(aValue[k], r, k);
            benchmark::DoNotOptimize(aValue);
            ++nRows;
        }
        MY_FREE_RESULT(r);
        if (nRows != FETCH_ROWS) return state.SkipWithError("the bench table is incomplete");
    }
    MY_CLOSE(h);
}

std::string s_Insert(int i) { return "INSERT INTO ins VALUES (" + std::to_string(i) + ", 'name')"; }

void BM_Insert_C(benchmark::State& state) {
    MYSQL* p = s_Connect();
    if (!p) return state.SkipWithError("no server (QXMYSQL_SERVER_DIR or QXMYSQL_PORT)");
    for (auto _ : state) {
        mysql_query(p, "TRUNCATE TABLE ins");
        for (int i = 0; i < INSERT_ROWS; ++i) {
            std::string s = s_Insert(i);
            mysql_real_query(p, s.data(), s.size());
        }
    }
    mysql_close(p);
}

void BM_Insert_MY(benchmark::State& state) {
    MYSQL* p = s_Connect();
    if (!p) return state.SkipWithError("no server (QXMYSQL_SERVER_DIR or QXMYSQL_PORT)");
    mysql_close(p);
    int h = s_ConnectMy();
    for (auto _ : state) {
        MY_QUERY(h, "TRUNCATE TABLE ins");
        for (int i = 0; i < INSERT_ROWS; ++i) MY_QUERY(h, CBString(s_Insert(i)));
    }
    MY_CLOSE(h);
}

// Pairs run one after the other, so that the load of the machine weighs on
// both alike.
BENCHMARK(BM_Fetch_C)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_Fetch_MY)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_Insert_C)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(BM_Insert_MY)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

}  // namespace
