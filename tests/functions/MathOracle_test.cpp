// The real functions against the true values that tools/math_oracle.py
// computed with mpmath (tests/functions/math_oracle.tsv): every result must
// lie within one unit in the last place of the flavour (1 ulp of a double,
// one unit in the 16th digit of a decimal64). The worst error of each
// function is printed, so a run shows how close each one comes.
#include "runtime/functions/WideMath.h"

#include "functions/FuncTestUtil.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace morka {

namespace {

struct CRow {
    std::string sFunc, sX, sY, sTrue;
    int iLine;
};

std::vector<CRow> s_Rows() {
    std::string sPath = VELBRA_TEST_SOURCE "/functions/math_oracle.tsv";
    std::ifstream in(sPath);
    std::vector<CRow> aRows;
    std::string sLine;
    for (int iLine = 1; std::getline(in, sLine); ++iLine) {
        if (sLine.empty() || sLine[0] == '#') continue;
        std::istringstream fields(sLine);
        std::string sFlavour;
        CRow row;
        row.iLine = iLine;
        fields >> sFlavour >> row.sFunc >> row.sX >> row.sY >> row.sTrue;
        if (sFlavour == (b_bDecimalFlavour ? "bcd" : "ieee")) aRows.push_back(row);
    }
    return aRows;
}

// One unit in the last place of the flavour at the true value t.
wide_t s_Ulp(wide_t t) {
    t = fabsq(t);
    if constexpr (b_bDecimalFlavour) {
        if (t < 1E-383Q) return 1E-398Q;
        int e = static_cast<int>(floorq(log10q(t)));
        if (powq(10, e) > t) --e;
        if (powq(10, e + 1) <= t) ++e;
        return powq(10, e - 15);
    } else {
        if (t < 0x1p-1022Q) return 0x1p-1074Q;
        return scalbnq(1, ilogbq(t) - 52);
    }
}

using CUnary = std::function<dfp_t(dfp_t)>;

std::map<std::string, CUnary> const& s_Unary() {
    static std::map<std::string, CUnary> const s_map = {
        {"exp", [](dfp_t x) { return b_Exp(x); }},    {"log", [](dfp_t x) { return b_Log(x); }},
        {"log10", [](dfp_t x) { return b_Log10(x); }}, {"sqrt", [](dfp_t x) { return b_Sqrt(x); }},
        {"sin", Sin},     {"cos", Cos},     {"tan", Tan},     {"cot", Cot},     {"sec", Sec},
        {"csc", Csc},     {"asin", Asin},   {"acos", Acos},   {"atan", Atan},   {"acot", Acot},
        {"asec", Asec},   {"acsc", Acsc},   {"sinh", Sinh},   {"cosh", Cosh},   {"tanh", Tanh},
        {"coth", Coth},   {"sech", Sech},   {"csch", Csch},   {"asinh", Asinh}, {"acosh", Acosh},
        {"atanh", Atanh}, {"acoth", Acoth}, {"asech", Asech}, {"acsch", Acsch}, {"deg", Deg},
        {"rad", Rad},
    };
    return s_map;
}

dfp_t s_Evaluate(CRow const& row) {
    dfp_t x = X(row.sX.c_str());
    if (row.sFunc == "pow") return b_Pow(x, X(row.sY.c_str()));
    if (row.sFunc == "angle") return Angle(x, X(row.sY.c_str()));
    return s_Unary().at(row.sFunc)(x);
}

}  // namespace

TEST(MathOracle, EveryFunctionWithinOneUlp) {
    CSettingsGuard guard;
    OptionRadian();
    std::vector<CRow> aRows = s_Rows();
    ASSERT_GT(aRows.size(), 1000u) << "math_oracle.tsv missing or short";
    wide_t const wMax = b_Wide(b_RealMax(dfp_t{}));
    std::map<std::string, double> worst;
    for (CRow const& row : aRows) {
        SCOPED_TRACE("math_oracle.tsv line " + std::to_string(row.iLine) + ": " + row.sFunc + "(" + row.sX +
                     (row.sY == "-" ? "" : ", " + row.sY) + ")");
        dfp_t got = s_Evaluate(row);
        worst.emplace(row.sFunc, 0.0);
        if (row.sTrue == "nan") {
            EXPECT_TRUE(b_IsNan(got)) << Txt(got);
            continue;
        }
        wide_t t = strtoflt128(row.sTrue.c_str(), nullptr);
        if (fabsq(t) > wMax) {
            // Beyond the largest finite value: the rounded result is the
            // infinity of that sign.
            EXPECT_TRUE(b_IsInf(got) && (got > 0) == (t > 0)) << Txt(got);
            continue;
        }
        ASSERT_FALSE(b_IsNan(got) || b_IsInf(got)) << Txt(got) << " for " << row.sTrue;
        double dErr = static_cast<double>(fabsq(b_Wide(got) - t) / s_Ulp(t));
        worst[row.sFunc] = std::max(worst[row.sFunc], dErr);
        EXPECT_LE(dErr, 1.0) << Txt(got) << " for " << row.sTrue;
    }
    for (auto const& [sFunc, dErr] : worst) std::printf("  %-6s worst %.3f ulp\n", sFunc.c_str(), dErr);
}

}  // namespace morka
