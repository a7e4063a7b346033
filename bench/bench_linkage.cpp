// Program linkage: CHAIN with 1,000 COMMON variables of every type against
// a bare fork + exec of the same program; a GET COMMON / PUT COMMON round
// trip between a child task and its parent; LINK with 20 open channels of
// every kind against LINK with none. The programs are bench/linkage/peer.cpp;
// each benchmark runs in a fresh directory of its own with its own process
// table and object directory. Times are wall times per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A scratch directory for the peer's files, process table and objects.
class CPeerDir {
public:
    CPeerDir() {
        char sz[] = "/tmp/velbra-bench-linkage-XXXXXX";
        m_sDir = mkdtemp(sz) ? sz : "/tmp";
        setenv("b_tasktable", (m_sDir + "/.tasks").c_str(), 1);
        setenv("b_shmdir", m_sDir.c_str(), 1);
        setenv("b_termmode", "1", 1);
    }
    ~CPeerDir() { (void)!std::system(("rm -rf '" + m_sDir + "'").c_str()); }
    std::string const& Dir() const { return m_sDir; }

private:
    std::string m_sDir;
};

// Runs the peer with its arguments (words) in dir, output to /dev/null;
// returns the seconds it took.
double s_Run(std::string const& sDir, std::string const& sArgs) {
    std::vector<std::string> asWords{VELBRA_LINKAGE_PEER};
    std::istringstream in(sArgs);
    for (std::string s; in >> s;) asWords.push_back(s);
    std::vector<char*> apArgs;
    for (std::string& s : asWords) apArgs.push_back(s.data());
    apArgs.push_back(nullptr);
    auto tStart = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open("/dev/null", O_WRONLY);
        if (chdir(sDir.c_str()) != 0 || fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
        execv(apArgs[0], apArgs.data());
        _exit(127);
    }
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
}

constexpr int STEPS = 20;

// Each iteration: STEPS programs started one after the other.
void BM_BareForkExec(benchmark::State& state) {
    CPeerDir dir;
    for (auto _ : state) {
        double t = 0;
        for (int i = 0; i < STEPS; ++i) t += s_Run(dir.Dir(), "bare");
        state.SetIterationTime(t / STEPS);
    }
}
BENCHMARK(BM_BareForkExec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration: one program that CHAINs STEPS times, every step writing
// and the next reading the 1,000 COMMON variables; one step's time (the
// start of the first program shared out over the steps).
void BM_ChainCommon1000(benchmark::State& state) {
    CPeerDir dir;
    for (auto _ : state) state.SetIterationTime(s_Run(dir.Dir(), "chain " + std::to_string(STEPS)) / STEPS);
}
BENCHMARK(BM_ChainCommon1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// GET COMMON + PUT COMMON of two variables, as the child measures it.
void BM_GetPutCommonRoundTrip(benchmark::State& state) {
    CPeerDir dir;
    for (auto _ : state) {
        s_Run(dir.Dir(), "roundtrip 50");
        double us = 0;
        if (FILE* f = std::fopen((dir.Dir() + "/roundtrip.us").c_str(), "r")) {
            if (std::fscanf(f, "%lf", &us) != 1) us = 0;
            std::fclose(f);
        }
        state.SetIterationTime(us / 1e6);
    }
}
BENCHMARK(BM_GetPutCommonRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// LINK STEPS times with K channels open (K = 0 and 20: sequential, text,
// keyed and record-number files in turn).
void BM_Link(benchmark::State& state) {
    CPeerDir dir;
    std::string sArgs = "link " + std::to_string(STEPS) + " " + std::to_string(state.range(0));
    s_Run(dir.Dir(), sArgs);   // creates the files once
    for (auto _ : state) state.SetIterationTime(s_Run(dir.Dir(), sArgs) / (STEPS + 1));
}
BENCHMARK(BM_Link)->Arg(0)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
