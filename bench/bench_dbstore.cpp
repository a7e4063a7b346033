// Keyed files on a database server over loopback: the six phases of the
// keyed benchmark (BenchRecords.h; 2,000 records of 128 bytes, 500
// rewrites) through the statements on a server table, against the same SQL
// written directly on the client library in C (bench/dbstore/direct.c: the
// statements and transactions the engine sends, nothing else), and against
// the statements on a local store file.
//
// Clocks. Two measures of each phase: the CPU time of this process and of
// the server's thread of its connection together (the server does most of
// the work in another process), which a busy machine hardly moves (found in
// /proc from the thread id the server tells); and wall-clock time,
// what a program waits, which also holds the scheduling of the two processes
// (on a machine with more runnable processes than cores it swings widely).
//
// Noise. One server for all three sides; a warm-up round first (not
// counted), then REPEATS rounds per clock, each running the three sides one
// after the other in a rotating order, so that a slow spell of the machine
// falls on every side alike. Reported per phase: the median time of each
// side; ratio_c, the median of the rounds' own ratios (the statements' CPU
// time over the direct SQL's in the same round: the goal is at most 1.3),
// with its lowest and highest value (ratio_c_lo, ratio_c_hi) as the spread;
// ratio_c_wall, the same by the wall clock; ratio_local and
// ratio_local_wall, the server table's time over the local file's (the
// server's work and the round trips dominate).
//
// The server: the one whose directory $DBSTORE_SERVER_DIR names (as the tests
// start it), else one started here with the tests' script
// (tests/qxmysql/mariadb_server.sh) in a temporary directory and stopped at
// the end; user "velbra". While the benchmark runs, the server forces its
// log to disk once a second instead of at every commit
// (innodb_flush_log_at_trx_commit = 2, put back afterwards): a disk's sync
// time is the same for both sides and swings with the machine's other work.
// BENCH_DBSTORE_REPEATS sets the rounds (default 11).
#include "BenchRecords.h"
#include "dbstore/direct.h"

#include <algorithm>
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
constexpr int DEFAULT_REPEATS = 11;

int s_iServerPid = 0;
int s_iServerTid = 0;  // the server's thread of the connection being timed (0: none)

double s_Wall() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU seconds of this process and of the server's thread that serves the
// connection being timed (the first field of the thread's schedstat:
// nanoseconds on a CPU). The server's background threads are left out: what
// they do (purging, flushing) is the same for both sides and comes at
// moments of its own.
double s_CpuBoth() {
    double t = t_CpuNow();
    if (s_iServerTid == 0) return t;
    std::string sPath = "/proc/" + std::to_string(s_iServerPid) + "/task/" + std::to_string(s_iServerTid) + "/schedstat";
    unsigned long long nNanos = 0;
    if (FILE* fp = std::fopen(sPath.c_str(), "r")) {
        if (std::fscanf(fp, "%llu", &nNanos) != 1) nNanos = 0;
        std::fclose(fp);
    }
    return t + static_cast<double>(nNanos) / 1e9;
}

double s_Median(std::vector<double> a) {
    std::sort(a.begin(), a.end());
    std::size_t n = a.size();
    return n % 2 ? a[n / 2] : (a[n / 2 - 1] + a[n / 2]) / 2;
}

// The benchmark's server: found or started, and stopped when started here.
class CBenchServer {
public:
    CBenchServer() {
        std::string sDir;
        if (char const* psz = std::getenv("DBSTORE_SERVER_DIR")) {
            sDir = psz;
        } else {
            char szDir[] = "/tmp/bench-dbstore.XXXXXX";
            if (!mkdtemp(szDir)) return;
            m_sOwnDir = std::string(szDir) + "/server";
            std::string sCommand = std::string(VELBRA_MARIADB_SCRIPT) + " start " + m_sOwnDir + " >/dev/null";
            if (std::system(sCommand.c_str()) != 0) return;
            sDir = m_sOwnDir;
        }
        std::ifstream(sDir + "/port") >> m_nPort;
        std::ifstream(sDir + "/mysqld.pid") >> m_iPid;
    }
    ~CBenchServer() {
        if (m_sOwnDir.empty()) return;
        std::string sCommand = std::string(VELBRA_MARIADB_SCRIPT) + " stop " + m_sOwnDir + " >/dev/null";
        (void)std::system(sCommand.c_str());
        ::rmdir(m_sOwnDir.substr(0, m_sOwnDir.rfind('/')).c_str());
    }
    CBenchServer(CBenchServer const&) = delete;
    CBenchServer& operator=(CBenchServer const&) = delete;
    int Port() const { return m_nPort; }
    int Pid() const { return m_iPid; }

private:
    std::string m_sOwnDir;  // set when started here
    int m_nPort = 0;
    int m_iPid = 0;
};

enum CSide { SIDE_SERVER, SIDE_DIRECT, SIDE_LOCAL, SIDE_COUNT };
enum CClock { CLOCK_CPU, CLOCK_WALL, CLOCK_COUNT };
using CClockFn = double (*)();
constexpr CClockFn s_apfnClock[CLOCK_COUNT] = {s_CpuBoth, s_Wall};

// The times of every round: aRounds[clock][side][round].
struct CServerRun {
    int aiTid[SIDE_COUNT] = {};  // the server's thread of each side's connection
    std::vector<CPhaseTimes> aRounds[CLOCK_COUNT][SIDE_COUNT];
    std::string sError;
};

struct CInputs {
    CRecordOrders orders;
    std::vector<CBString> aKeys;
    std::string sKeyBytes;  // the keys end to end, for the C side
    MYSQL* pMysql = nullptr;
};

// The first value of a query's result ("" when none).
std::string s_Value(MYSQL* p, std::string const& sSql) {
    std::string sValue;
    if (mysql_real_query(p, sSql.data(), sSql.size()) != 0) return sValue;
    if (MYSQL_RES* pRes = mysql_store_result(p)) {
        if (MYSQL_ROW row = mysql_fetch_row(pRes); row && row[0]) sValue = row[0];
        mysql_free_result(pRes);
    }
    return sValue;
}

// One side's phases, once, by one clock; false (and sError) when it went wrong.
bool s_RunSide(CSide eSide, CClock eClock, CInputs const& in, CPhaseTimes& times, std::string& sError) {
    if (eSide == SIDE_DIRECT) {
        dbstore_orders orders{in.orders.nRecords, static_cast<int>(in.orders.aRewrite.size()), in.orders.aWrite.data(),
                              in.orders.aRead.data(), in.orders.aRewrite.data()};
        unsigned uError = dbstore_direct_phases(in.pMysql, "bench_direct", &orders, in.sKeyBytes.data(), KEY_LEN,
                                                RECORD_SIZE, s_apfnClock[eClock], times.at);
        if (uError) sError = "direct SQL: " + std::string(mysql_error(in.pMysql));
        return uError == 0;
    }
    char const* pszFile = eSide == SIDE_SERVER ? "records.dat:S" : "records.dat";
    times = t_StatementPhases(pszFile, ORG_KEYED, KEY_LEN, in.orders, in.aKeys, sError, s_apfnClock[eClock]);
    if (int n = t_Remove(pszFile)) sError = "ERASE " + std::string(pszFile) + ": error " + std::to_string(n);
    return sError.empty();
}

CServerRun const& s_Run() {
    static CServerRun const run = [] {
        CServerRun r;
        CBenchServer server;
        if (server.Port() == 0) {
            r.sError = "no server: none at $DBSTORE_SERVER_DIR, and the tests' script did not start one";
            return r;
        }
        s_iServerPid = server.Pid();
        int nRepeats = DEFAULT_REPEATS;
        if (char const* psz = std::getenv("BENCH_DBSTORE_REPEATS")) nRepeats = std::max(1, std::atoi(psz));
        CInputs in;
        in.orders = t_MakeOrders(RECORDS, REWRITES, 13);
        for (int id = 0; id < RECORDS; ++id) {
            char sz[KEY_LEN + 1];
            std::snprintf(sz, sizeof sz, "%016d", id * 13);
            in.aKeys.emplace_back(sz);
            in.sKeyBytes.append(sz, KEY_LEN);
        }
        in.pMysql = mysql_init(nullptr);
        std::string sDb = "bench_dbstore_" + std::to_string(getpid());
        if (!mysql_real_connect(in.pMysql, "127.0.0.1", "velbra", "velbra-pw", nullptr,
                                static_cast<unsigned>(server.Port()), nullptr, 0)) {
            r.sError = std::string("no connection: ") + mysql_error(in.pMysql);
            mysql_close(in.pMysql);
            return r;
        }
        std::string sFlush = s_Value(in.pMysql, "SELECT @@GLOBAL.innodb_flush_log_at_trx_commit");
        // The session as the engine sets up its own.
        for (std::string sSql : {std::string("SET GLOBAL innodb_flush_log_at_trx_commit = 2"), "CREATE DATABASE " + sDb,
                                 "USE " + sDb, std::string("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                                 std::string("SET SESSION innodb_lock_wait_timeout = 0")})
            if (mysql_real_query(in.pMysql, sSql.data(), sSql.size()) != 0) r.sError = mysql_error(in.pMysql);
        r.aiTid[SIDE_DIRECT] =
            std::atoi(s_Value(in.pMysql, "SELECT TID FROM information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()").c_str());
        CBenchDir dir;
        {
            std::ofstream cred("credentials");
            cred << "velbra@127.0.0.1:" << server.Port() << " velbra-pw\n";
        }
        ::chmod("credentials", 0600);
        setenv("b_dbcredentials", (dir.Path() + "/credentials").c_str(), 1);
        setenv("b_drive_S", ("mariadb://velbra@127.0.0.1:" + std::to_string(server.Port()) + "/" + sDb).c_str(), 1);
        for (int iClock = 0; iClock < CLOCK_COUNT; ++iClock) {
            auto eClock = static_cast<CClock>(iClock);
            for (int iRound = iClock == 0 ? -1 : 0; iRound < nRepeats && r.sError.empty(); ++iRound) {
                for (int i = 0; i < SIDE_COUNT && r.sError.empty(); ++i) {
                    auto eSide = static_cast<CSide>((i + std::max(iRound, 0)) % SIDE_COUNT);
                    CPhaseTimes times;
                    s_iServerTid = r.aiTid[eSide];
                    if (!s_RunSide(eSide, eClock, in, times, r.sError)) break;
                    if (iRound >= 0) r.aRounds[eClock][eSide].push_back(times);
                }
                // The statements' connection is made in the warm-up round and kept.
                if (iRound < 0)
                    r.aiTid[SIDE_SERVER] = std::atoi(s_Value(in.pMysql, "SELECT TID FROM information_schema.PROCESSLIST "
                                                                        "WHERE DB = '" + sDb + "' AND ID <> CONNECTION_ID()")
                                                         .c_str());
            }
        }
        for (std::string sSql : {"DROP DATABASE " + sDb, "SET GLOBAL innodb_flush_log_at_trx_commit = " + sFlush})
            mysql_real_query(in.pMysql, sSql.data(), sSql.size());
        mysql_close(in.pMysql);
        return r;
    }();
    return run;
}

// One phase of one side in every round by one clock.
std::vector<double> s_Phase(CServerRun const& run, CClock eClock, CSide eSide, int iPhase) {
    std::vector<double> a;
    for (CPhaseTimes const& t : run.aRounds[eClock][eSide]) a.push_back(t.at[iPhase]);
    return a;
}

// The server table's time over the other side's, round by round.
std::vector<double> s_Ratios(CServerRun const& run, CClock eClock, CSide eOther, int iPhase) {
    std::vector<double> aServer = s_Phase(run, eClock, SIDE_SERVER, iPhase);
    std::vector<double> aOther = s_Phase(run, eClock, eOther, iPhase);
    std::vector<double> a;
    for (std::size_t i = 0; i < aServer.size(); ++i) a.push_back(aServer[i] / aOther[i]);
    return a;
}

void BM_DbstoreKeyed(benchmark::State& state) {
    CServerRun const& run = s_Run();
    if (!run.sError.empty()) {
        state.SkipWithError(run.sError.c_str());
        return;
    }
    int iPhase = static_cast<int>(state.range(0));
    double tServer = s_Median(s_Phase(run, CLOCK_CPU, SIDE_SERVER, iPhase));
    for (auto _ : state) state.SetIterationTime(tServer);
    std::vector<double> aRatioC = s_Ratios(run, CLOCK_CPU, SIDE_DIRECT, iPhase);
    state.counters["server_ms"] = tServer * 1e3;
    state.counters["direct_ms"] = s_Median(s_Phase(run, CLOCK_CPU, SIDE_DIRECT, iPhase)) * 1e3;
    state.counters["local_ms"] = s_Median(s_Phase(run, CLOCK_CPU, SIDE_LOCAL, iPhase)) * 1e3;
    state.counters["server_wall_ms"] = s_Median(s_Phase(run, CLOCK_WALL, SIDE_SERVER, iPhase)) * 1e3;
    state.counters["ratio_c"] = s_Median(aRatioC);
    state.counters["ratio_c_lo"] = *std::min_element(aRatioC.begin(), aRatioC.end());
    state.counters["ratio_c_hi"] = *std::max_element(aRatioC.begin(), aRatioC.end());
    state.counters["ratio_c_wall"] = s_Median(s_Ratios(run, CLOCK_WALL, SIDE_DIRECT, iPhase));
    state.counters["ratio_local"] = s_Median(s_Ratios(run, CLOCK_CPU, SIDE_LOCAL, iPhase));
    state.counters["ratio_local_wall"] = s_Median(s_Ratios(run, CLOCK_WALL, SIDE_LOCAL, iPhase));
    state.SetLabel(g_apszPhaseLabel[iPhase]);
}

BENCHMARK(BM_DbstoreKeyed)
    ->DenseRange(0, PH_COUNT - 1)->ArgNames({"phase"})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
