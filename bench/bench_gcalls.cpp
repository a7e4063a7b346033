// libgcalls: G_STRCONV and G_ASCII over 1 MB of text against a plain C
// table-lookup loop over the same bytes in the same iteration (the ratio is
// printed as a counter; the goal is at most 1.5), and G_STRBOX of 10,000
// boxes.
#include <gcalls.h>

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

using namespace morka;

namespace {

constexpr std::size_t N_TEXT = 1 << 20;
constexpr int N_BOXES = 10000;
constexpr int N_ROUNDS = 20;   // passes over the text per timing

// 1 MB of mixed text: letters, digits and bytes of the upper half.
std::string const& s_Text() {
    static std::string const s = [] {
        std::string t(N_TEXT, ' ');
        unsigned u = 7;
        for (char& c : t) {
            u = u * 1103515245u + 12345u;
            c = static_cast<char>(u >> 24);
        }
        return t;
    }();
    return s;
}

// CPU seconds of this process (the machine is shared).
double s_Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The plain C loop: every byte through a 256-byte table.
double s_PlainSeconds(unsigned char const* pTable) {
    std::string s = s_Text();
    double t0 = s_Cpu();
    for (int r = 0; r < N_ROUNDS; ++r) {
        unsigned char* p = reinterpret_cast<unsigned char*>(s.data());
        for (std::size_t i = 0; i < s.size(); ++i) p[i] = pTable[p[i]];
        benchmark::ClobberMemory();
    }
    return s_Cpu() - t0;
}

template <class TFn>
double s_OursSeconds(TFn&& fn) {
    CBString s(s_Text());
    double t0 = s_Cpu();
    for (int r = 0; r < N_ROUNDS; ++r) {
        fn(s);
        benchmark::ClobberMemory();
    }
    return s_Cpu() - t0;
}

template <class TFn>
void s_Ratio(benchmark::State& state, TFn&& fn) {
    unsigned char aTable[256];
    for (int c = 0; c < 256; ++c) aTable[c] = static_cast<unsigned char>(255 - c);
    for (auto _ : state) {
        double dOurs = s_OursSeconds(fn);
        double dC = s_PlainSeconds(aTable);
        state.counters["ours_s"] = dOurs;
        state.counters["plain_c_s"] = dC;
        state.counters["ratio"] = dOurs / dC;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * N_ROUNDS * static_cast<int64_t>(N_TEXT));
}

void BM_GStrconvMegabyte(benchmark::State& state) {
    s_Ratio(state, [](CBString& s) { G_STRCONV(s, "t", "d", ""); });
}
BENCHMARK(BM_GStrconvMegabyte)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_GAsciiMegabyte(benchmark::State& state) {
    s_Ratio(state, [](CBString& s) { G_ASCII(s); });
}
BENCHMARK(BM_GAsciiMegabyte)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_GStrboxTenThousand(benchmark::State& state) {
    CBString out;
    for (auto _ : state) {
        for (int i = 0; i < N_BOXES; ++i) {
            int iLeft = 1 + i % 40, iTop = 1 + i % 12;
            G_STRBOX(out, CInt16(i % 16), CInt16(iLeft), CInt16(iTop), CInt16(iLeft + 30), CInt16(iTop + 10));
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * N_BOXES);
}
BENCHMARK(BM_GStrboxTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
