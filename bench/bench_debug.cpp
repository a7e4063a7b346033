// The debugger's line hook, which a program built for debugging runs before
// every line: a loop of 10,000,000 lines through IsBreakpoint with the
// debugger active and no breakpoint, with 100 breakpoints on lines the loop
// never runs, with one watchpoint on an unchanging variable, and with line
// coverage on (b_coverage). Goals: 10 ns a line with no breakpoint, 15 ns
// with 100 breakpoints (the line index, no scan of the list), 15 ns with
// coverage. Counter: processor ns per line.
#include <velbra.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace morka;

namespace {

constexpr int kLines = 10000000;

CDfp s_x;
CTypeMap const s_aGlobals[] = {
    {'d', SCOPE_PUBLIC, nullptr, "X", &s_x, nullptr, nullptr, nullptr, nullptr, 8},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};
CSymbol const s_aSymbols[] = {{0, nullptr}};
CDebugLine const s_aLines[] = {{"bench", 1}, {nullptr, 0}};

double s_CpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// The debugger's messages while breakpoints are set go nowhere.
class CQuiet {
public:
    CQuiet() : m_fd(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        int n = open("/dev/null", O_WRONLY);
        dup2(n, STDOUT_FILENO);
        close(n);
    }
    ~CQuiet() {
        TermRefresh();
        std::fflush(stdout);
        dup2(m_fd, STDOUT_FILENO);
        close(m_fd);
    }

private:
    int m_fd;
};

// The debugger as Init leaves it, without the first stop.
void s_Activate() {
    DBG.iMode = 1;
    DBG.pGlobals = s_aGlobals;
    DBG.pSymbols = s_aSymbols;
    DBG.pLines = s_aLines;
    Error.pszFile = "bench";
    Error.pszProc = "main";
    Error.pszLine = "";
}

void s_Loop(benchmark::State& state) {
    double tCpu = 0;
    for (auto _ : state) {
        double t0 = s_CpuNs();
        int nStops = 0;
        for (int i = 0; i < kLines; ++i) {
            Error.iSrcLine = (i & 63) + 1;
            if (DBG.iMode && DBG.IsBreakpoint()) ++nStops;
        }
        tCpu += s_CpuNs() - t0;
        benchmark::DoNotOptimize(nStops);
    }
    state.counters["ns/line"] = tCpu / (static_cast<double>(state.iterations()) * kLines);
}

void BM_LineHookNoBreakpoint(benchmark::State& state) {
    s_Activate();
    s_Loop(state);
    DBG.iMode = 0;
}

void BM_LineHook100Breakpoints(benchmark::State& state) {
    s_Activate();
    {
        CQuiet quiet;
        for (int i = 0; i < 100; ++i) DBG.SetBreakAtLinePos("bench", 1000 + i, 0);
    }
    s_Loop(state);
    DBG.DeleteBreakpoint("");
    DBG.iMode = 0;
}

void BM_LineHookOneWatchpoint(benchmark::State& state) {
    s_Activate();
    {
        CQuiet quiet;
        DBG.SetWatchpoint("X");
    }
    s_Loop(state);
    DBG.DeleteBreakpoint("");
    DBG.iMode = 0;
}

void BM_LineHookCoverage(benchmark::State& state) {
    std::string sPath = "/tmp/velbra-bench-coverage-" + std::to_string(getpid()) + ".info";
    setenv("b_coverage", sPath.c_str(), 1);
    s_Activate();
    DBG.Init(1, s_aGlobals, s_aSymbols, s_aLines, nullptr, 0);
    s_Loop(state);
    DBG.Exit();
    unsetenv("b_coverage");
    std::remove(sPath.c_str());
    std::remove((sPath + ".profile").c_str());
}

BENCHMARK(BM_LineHookNoBreakpoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineHook100Breakpoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineHookOneWatchpoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineHookCoverage)->Unit(benchmark::kMillisecond);

}  // namespace
