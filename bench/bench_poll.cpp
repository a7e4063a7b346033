// The poll between statements: one b_CheckAll with nothing armed, with ON KEY
// armed (no key waiting), and with ON EVENT and a timer armed (nothing due);
// a loop of 10,000,000 empty statements through the statement frame without
// and with those traps; and the delay from an event being set (by another
// thread posting the semaphore, as another program would) to its trap
// taking over the loop. Goals: 2 ns per idle poll, 20 ns armed, delivery
// within 10 ms. The CPU column is the poll's cost on a shared machine;
// counters: processor ns per statement, the delay's mean and maximum in ms
// (wall time: it includes waking the setting thread).
#include <velbra.h>

#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <semaphore.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace morka;

namespace {

using CClock = std::chrono::steady_clock;

int s_iEvent = -1;

double s_CpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Traps as a program arms them; an event trap whose semaphore is never set.
void s_Arm(bool bKey, bool bEvent) {
    b_EventInit();
    b_OnKeyInit();
    b_iOnSignalsTraps = 0;
    if (bKey) {
        OnKeyOn(true);
        OnKeyGoto(269, true);
    }
    if (bEvent) {
        std::string sName = "/velbra-bench-" + std::to_string(getpid());
        s_iEvent = Semaphore(sName.c_str());
        sem_unlink(sName.c_str());
        OnEventOn(true);
        OnEventGoto(s_iEvent, true);
        TimerElapsed(s_iEvent, 1000000);
    }
}

void s_Disarm() {
    b_EventExit();
    b_EventInit();
    b_OnKeyExit();
    b_iOnSignalsTraps = 0;
}

void BM_Poll(benchmark::State& state) {
    s_Arm(state.range(0) & 1, state.range(0) & 2);
    for (auto _ : state) b_CheckAll();
    s_Disarm();
}
// 0 nothing armed, 1 ON KEY, 2 ON EVENT + timer, 3 both.
BENCHMARK(BM_Poll)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void BM_StatementLoop(benchmark::State& state) {
    s_Arm(state.range(0), state.range(0));
    constexpr long nStatements = 10000000;
    for (auto _ : state) {
        // Processor time: the machine may be shared.
        double t0 = s_CpuNs();
        for (long i = 0; i < nStatements; ++i) b_StatementFrame(0, [] {});
        state.counters["cpu_ns_per_statement"] = (s_CpuNs() - t0) / nStatements;
    }
    s_Disarm();
}
// 0 no trap armed, 1 ON KEY, ON EVENT and a timer armed.
BENCHMARK(BM_StatementLoop)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

jmp_buf* s_pJump = nullptr;
// Kept outside the benchmark function: the trap's jump lands in it.
double s_tSum = 0, s_tMax = 0;
int s_nRounds = 0;
CClock::time_point s_tSet;
std::atomic<bool> s_bSet;

void BM_EventDelivery(benchmark::State& state) {
    s_Arm(false, true);
    std::string sName = "/velbra-bench-d-" + std::to_string(getpid());
    int n = Semaphore(sName.c_str());
    sem_unlink(sName.c_str());
    s_tSum = s_tMax = 0;
    s_nRounds = 0;
    for (auto _ : state) {
        s_bSet = false;
        s_pJump = OnEventGoto(n, true);
        if (setjmp(*s_pJump) == 0) {
            std::thread setter([n] {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                s_tSet = CClock::now();
                s_bSet = true;
                Set(n);
            });
            setter.detach();
            for (;;) b_StatementFrame(0, [] {});
        }
        while (!s_bSet) {}
        double tMs = std::chrono::duration<double, std::milli>(CClock::now() - s_tSet).count();
        b_ErrorResume();
        s_tSum += tMs;
        s_tMax = std::max(s_tMax, tMs);
        ++s_nRounds;
    }
    state.counters["delay_ms_mean"] = s_tSum / s_nRounds;
    state.counters["delay_ms_max"] = s_tMax;
    s_Disarm();
}
BENCHMARK(BM_EventDelivery)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
