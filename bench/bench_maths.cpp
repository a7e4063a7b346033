// The real functions: cost per call of the run-time's (exact to one ulp) next
// to libdfp's decimal64 function and the C library's double function of the
// same name, over the same 1,024 arguments of the function's usual domain.
// BM_Maths/<function>/<source>; the velbra row is the flavour's own real.
#include <velbra.h>

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using namespace morka;

extern "C" decimal64 log10d64(decimal64 x);

namespace {

struct CMathsCase {
    char const* pszName;
    double dLow, dHigh;   // argument range
    dfp_t (*pfnVelbra)(dfp_t);
    decimal64 (*pfnDfp)(decimal64);
    double (*pfnLibm)(double);
};

// x^1.37: the power with a fixed non-integer exponent.
dfp_t s_VelbraPow(dfp_t x) { return b_Pow(x, static_cast<dfp_t>(1.37)); }
decimal64 s_DfpPow(decimal64 x) { return powd64(x, static_cast<decimal64>(1.37)); }
double s_LibmPow(double x) { return std::pow(x, 1.37); }

CMathsCase const s_aCases[] = {
    {"exp", -50, 50, [](dfp_t x) { return b_Exp(x); }, expd64, [](double x) { return std::exp(x); }},
    {"log", 1e-5, 1e5, [](dfp_t x) { return b_Log(x); }, logd64, [](double x) { return std::log(x); }},
    {"log10", 1e-5, 1e5, [](dfp_t x) { return b_Log10(x); }, log10d64, [](double x) { return std::log10(x); }},
    {"pow", 0.01, 100, s_VelbraPow, s_DfpPow, s_LibmPow},
    {"sqrt", 0, 1e6, [](dfp_t x) { return b_Sqrt(x); }, sqrtd64, [](double x) { return std::sqrt(x); }},
    {"sin", -100, 100, Sin, sind64, [](double x) { return std::sin(x); }},
    {"cos", -100, 100, Cos, cosd64, [](double x) { return std::cos(x); }},
    {"tan", -100, 100, Tan, tand64, [](double x) { return std::tan(x); }},
    {"asin", -1, 1, Asin, asind64, [](double x) { return std::asin(x); }},
    {"acos", -1, 1, Acos, acosd64, [](double x) { return std::acos(x); }},
    {"atan", -100, 100, Atan, atand64, [](double x) { return std::atan(x); }},
    {"cosh", -50, 50, Cosh, coshd64, [](double x) { return std::cosh(x); }},
};

template <class T>
std::vector<T> s_Arguments(CMathsCase const& c) {
    std::vector<T> a;
    unsigned u = 2026;
    for (int i = 0; i < 1024; ++i) {
        u = u * 1103515245u + 12345u;
        double d = c.dLow + (c.dHigh - c.dLow) * (u % 1000003u) / 1000003.0;
        a.push_back(static_cast<T>(static_cast<double>(static_cast<float>(d))));
    }
    return a;
}

template <class T, class TFn>
void s_Run(benchmark::State& state, CMathsCase const& c, TFn fn) {
    std::vector<T> a = s_Arguments<T>(c);
    for (auto _ : state)
        for (T x : a) benchmark::DoNotOptimize(fn(x));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

int const s_iRegistered = [] {
    for (CMathsCase const& c : s_aCases) {
        std::string sName = std::string("BM_Maths/") + c.pszName;
        benchmark::RegisterBenchmark((sName + "/velbra").c_str(), [&c](benchmark::State& s) { s_Run<dfp_t>(s, c, c.pfnVelbra); });
        benchmark::RegisterBenchmark((sName + "/libdfp").c_str(), [&c](benchmark::State& s) { s_Run<decimal64>(s, c, c.pfnDfp); });
        benchmark::RegisterBenchmark((sName + "/libm").c_str(), [&c](benchmark::State& s) { s_Run<double>(s, c, c.pfnLibm); });
    }
    return 0;
}();

}  // namespace
