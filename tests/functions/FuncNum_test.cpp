// Numeric functions: readers and writers of number text, arithmetic, 16-bit
// logic, counters and the trigonometric family, in the flavour of the binary.
#include "FuncTestUtil.h"

#include <climits>
#include <cmath>

using namespace morka;

// The classes in the table are 0 for no number, 1 for an integer and 2 for a point or exponent;
// spaces may surround the number but a tab may not (val-11), a leading "-." is rejected (val-5)
// and an exponent needs digits (val-13, val-18).
TEST(FuncNum, ReadNumbers) {
    struct {
        char const* pszId;
        char const* pszText;
        char const* pszValue;
        int iClass;
    } const aCases[] = {
        {"val-1", " 12 ", "12", 1},     {"val-2", "12x", "0", 0},      {"val-3", "1.5E3", "1500", 2},
        {"val-4", "1E5", "100000", 2},  {"val-5", "-.5", "0", 0},      {"val-6", "+7", "7", 1},
        {"val-7", "", "0", 0},          {"val-8", "1.", "1", 2},       {"val-9", "  -3.25  ", "-3.25", 2},
        {"val-10", "1 2", "0", 0},      {"val-11", "\t5", "0", 0},     {"val-12", "E5", "0", 0},
        {"val-13", "5E", "0", 0},       {"val-14", "5e-2", "0.05", 2}, {"val-15", "-", "0", 0},
        {"val-16", "1.5.2", "0", 0},    {"val-17", "123456789012", "123456789012", 1},
        {"val-18", "5E+", "0", 0},      {"val-19", "   ", "0", 0},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(b_NumberClass(c.pszText), c.iClass);
        // Nbr answers -1 for any number and 0 otherwise, so its result follows from the class
        // alone.
        EXPECT_EQ(Nbr(c.pszText), c.iClass ? -1 : 0);
        // A text that is no number reads as 0, as val-2 and val-16 show; on failure the value read
        // is printed with Txt.
        EXPECT_TRUE(Val(c.pszText) == X(c.pszValue)) << Txt(Val(c.pszText));
    }
    // A null pointer reads as 0.
    EXPECT_TRUE(Val(nullptr) == 0);
    CBString s("2.5");
    EXPECT_TRUE(Val(s) == X("2.5"));
}

TEST(FuncNum, OptionCommaSwitchesThePoint) {
    CSettingsGuard guard;
    // With the comma as decimal sign, "1.5" is no longer a number, so Val and Nbr give 0, and Str
    // writes "2,5".
    OptionComma();
    EXPECT_TRUE(Val("1,5") == X("1.5")) << Txt(Val("1,5"));
    EXPECT_TRUE(Val("1.5") == 0);
    EXPECT_EQ(Nbr("1.5"), 0);
    EXPECT_EQ(Str(X("2.5")), CBString("2,5"));
    OptionNocomma();
    EXPECT_TRUE(Val("1.5") == X("1.5"));
    EXPECT_EQ(Str(X("2.5")), CBString("2.5"));
    // The settings' byte decides, even where the locale could not follow.
    Morka.cDecimal = ',';
    EXPECT_TRUE(Val("1,5") == X("1.5"));
    EXPECT_EQ(Str(X("2.5")), CBString("2,5"));
}

TEST(FuncNum, OtherReaders) {
    // The calls in the initialisers run while the array is built, before any SCOPED_TRACE; the
    // rows show Hex skipping leading spaces and a 0x prefix and stopping at the first non-hex byte
    // ("10g" gives 16), while Oct and Bin give 0 for a leading space.
    struct {
        char const* pszId;
        long lResult;
        long lExpected;
    } const aCases[] = {
        {"hex-1", static_cast<long>(Hex("FF")), 255},     {"hex-2", static_cast<long>(Hex(" 0x1f")), 31},
        {"hex-3", static_cast<long>(Hex("-1")), -1},      {"hex-4", static_cast<long>(Hex("xyz")), 0},
        {"hex-5", static_cast<long>(Hex("10g")), 16},     {"hex-6", static_cast<long>(Hex("")), 0},
        {"oct-1", Oct("177777"), 4095},                   {"oct-2", Oct("178"), 15},
        {"oct-3", Oct("-7"), 0},                          {"oct-4", Oct(" 7"), 0},
        {"oct-5", Oct("0017"), 15},                       {"oct-6", Oct("x"), 0},
        {"bin-1", Bin("0010x"), 2},                       {"bin-2", Bin(" 1"), 0},
        {"bin-3", Bin("000"), 0},                         {"bin-4", Bin("11111111111111111"), 65535},
        {"bin-5", Bin("10000000000000001"), 1},           {"bin-6", Bin("0021"), 0},
    };
    // Bin keeps the low 16 bits: seventeen ones are 131071 and give 65535, 10000000000000001 is
    // 65537 and gives 1, and reading stops at the first non-binary digit, so "0021" gives 0.
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(c.lResult, c.lExpected);
    }
    EXPECT_EQ(Oct(nullptr), 0);
    EXPECT_EQ(Bin(nullptr), 0);
    EXPECT_TRUE(Hex(nullptr) == 0);
}

TEST(FuncNum, Writers) {
    // Str writes up to 14 significant digits: 1/3 gives fourteen threes, 123456789012346 needs 15
    // and switches to "1.2345678901235E+14", and values below 0.0001 switch to exponent form with
    // a two-digit exponent.
    struct {
        char const* pszId;
        CBString sResult;
        char const* pszExpected;
    } const aCases[] = {
        {"str-1", Str(X("0.1")), "0.1"},          {"str-2", Str(X("1E20")), "1E+20"},
        {"str-3", Str(X("-2.5")), "-2.5"},        {"str-4", Str(X("1") / X("3")), "0.33333333333333"},
        {"str-5", Str(X("0.0001")), "0.0001"},    {"str-6", Str(X("0.00001")), "1E-05"},
        {"str-7", Str(X("12345678901234")), "12345678901234"},
        {"str-8", Str(X("123456789012346")), "1.2345678901235E+14"},
        {"str-9", Str(-5), "-5"},                 {"str-10", Str(X("0.1") + X("0.2")), "0.3"},
        {"hexof-1", Hexof(-1), "FFFFFFFF"},       {"hexof-2", Hexof(255), "00FF"},
        {"hexof-3", Hexof(65536), "00010000"},    {"hexof-4", Hexof(0x100000000L), "0000000100000000"},
        {"hexof-5", Hexof(-32769), "FFFF7FFF"},   {"hexof-6", Hexof(-32768), "FFFF8000"},
        {"hexof-7", Hexof(-0x100000001L), "FFFFFFFEFFFFFFFF"},
        {"octof-1", Octof(-1), "177777"},         {"octof-2", Octof(8), "000010"},
        {"binof-1", Binof(5), "0000000000000101"}, {"binof-2", Binof(0), "0000000000000000"},
        {"binof-3", Binof(65536), "00000000000000010000000000000000"},
        {"binof-4", Binof(-1), "1111111111111111"},
        {"binof-5", Binof(-65536), "11111111111111110000000000000000"},
        {"binof-6", Binof(1L << 40), "0000000000000000000000010000000000000000000000000000000000000000"},
    };
    // Hexof widens to 4, 8 or 16 digits and Binof to 16, 32 or 64: 255 fits in "00FF", -1 takes
    // eight hex digits yet only sixteen binary ones, and 1 << 40 needs all 64 binary digits.
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(c.sResult, CBString(c.pszExpected));
    }
}

TEST(FuncNum, Arithmetic) {
    dfp_t const nan = b_RealNan(dfp_t{});
    // INT_MIN has no positive int, and Abs gives it back as it is.
    EXPECT_EQ(Abs(INT_MIN), INT_MIN);
    EXPECT_EQ(Abs(-3), 3);
    EXPECT_TRUE(Abs(X("-2.5")) == X("2.5"));
    EXPECT_EQ(Str(Abs(X("-0"))), CBString("-0")) << "-0.0 comes back unchanged";
    EXPECT_TRUE(b_IsNan(Abs(nan)));
    // Sgn counts NaN as positive.
    EXPECT_EQ(Sgn(nan), 1);
    EXPECT_EQ(Sgn(X("-0.1")), -1);
    EXPECT_EQ(Sgn(X("0")), 0);
    EXPECT_EQ(Sgn(-7), -1);
    EXPECT_TRUE(Max(nan, 1) == 1);
    // Min(nan, 1) gives 1 but Min(1, nan) gives NaN, so the order of the arguments decides whether
    // a NaN passes through.
    EXPECT_TRUE(Min(nan, X("1")) == 1);
    EXPECT_TRUE(b_IsNan(Min(X("1"), nan)));
    EXPECT_TRUE(Max(2, X("2.5")) == X("2.5"));
    EXPECT_EQ(Min(3, -4), -4);
    // The remainder takes the sign of the dividend: 7 mod -2 is 1 and -7 mod 2 is -1.
    EXPECT_TRUE(Mod(7, X("-2")) == 1);
    EXPECT_TRUE(Mod(X("-7"), 2) == -1);
    EXPECT_TRUE(Mod(X("5.5"), X("2")) == X("1.5"));
    // Fp and Ip both drop the sign: -2.75 splits into 0.75 and 2.
    EXPECT_TRUE(Fp(X("-2.75")) == X("0.75"));
    EXPECT_TRUE(Ip(X("-2.75")) == 2);
}

TEST(FuncNum, Gcd) {
    // In the int form the result carries the sign of the second argument, so 0 with -5 gives -5;
    // the dfp_t form returns positive results (5, 6) and works on fractions, giving 0.25 for 0.5
    // and 0.25.
    EXPECT_TRUE(Gcd(4, -6) == -2);
    EXPECT_TRUE(Gcd(-4, 6) == 2);
    EXPECT_TRUE(Gcd(0, -5) == -5);
    EXPECT_TRUE(Gcd(12, 18) == 6);
    EXPECT_TRUE(Gcd(INT_MIN, -1) == -1) << "no division trap";
    EXPECT_TRUE(Gcd(-1, INT_MIN) == -1);
    EXPECT_TRUE(Gcd(X("0"), X("-5")) == 5);
    EXPECT_TRUE(Gcd(X("12"), X("-18")) == 6);
    EXPECT_TRUE(Gcd(X("0.5"), X("0.25")) == X("0.25"));
    // An infinite or NaN argument gives NaN.
    EXPECT_TRUE(b_IsNan(Gcd(X("inf"), X("2"))));
    EXPECT_TRUE(b_IsNan(Gcd(X("2"), b_RealNan(dfp_t{}))));
}

TEST(FuncNum, Round) {
    struct {
        char const* pszId;
        char const* pszX;
        char const* pszPlaces;
        char const* pszBinary;
        char const* pszDecimal;
    } const aCases[] = {
        {"round-1", "2.5", "0", "3", "3"},           {"round-2", "-2.5", "0", "-2", "-2"},
        {"round-3", "1.005", "2", "1", "1.01"},      {"round-4", "2.675", "2", "2.68", "2.68"},
        {"round-5", "1234.5678", "-2", "1200", "1200"}, {"round-6", "1234.5678", "1", "1234.6", "1234.6"},
        {"round-7", "0.285", "2", "0.28", "0.29"},   {"round-8", "-0.125", "2", "-0.12", "-0.12"},
    };
    // Halves round toward positive infinity, 2.5 to 3 and -2.5 to -2, and negative places round
    // left of the point, so -2 turns 1234.5678 into 1200.
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        dfp_t r = Round(X(c.pszX), X(c.pszPlaces));
        // The flavours part where the stored number is not the decimal text: the binary flavour
        // turns 1.005 into 1 and 0.285 into 0.28, the decimal flavour into 1.01 and 0.29.
        EXPECT_TRUE(r == X(b_bDecimalFlavour ? c.pszDecimal : c.pszBinary)) << Txt(r);
    }
    // Infinities round to 0, while NaN stays NaN.
    EXPECT_TRUE(Round(X("inf"), 2) == 0);
    EXPECT_TRUE(Round(X("-inf"), 2) == 0);
    EXPECT_TRUE(b_IsNan(Round(b_RealNan(dfp_t{}), 2)));
}

TEST(FuncNum, SixteenBitLogic) {
    CSettingsGuard guard;
    // With b_bLogical false, Not is the 16-bit complement: 5 gives -6, -1.9 is cut to -1 and gives
    // 0, and both 40000 and NaN give the same as -32768, whose complement is 32767.
    b_bLogical = false;
    EXPECT_EQ(Not(0), -1);
    EXPECT_EQ(Not(5), -6);
    EXPECT_EQ(Not(X("40000")), Not(-32768));
    EXPECT_EQ(Not(X("-1.9")), 0);
    EXPECT_EQ(Not(b_RealNan(dfp_t{})), 32767);
    // With b_bLogical true, Not is a truth test: 0 gives -1 and any other value, after truncation,
    // 0.
    b_bLogical = true;
    EXPECT_EQ(Not(0), -1);
    EXPECT_EQ(Not(5), 0);
    EXPECT_EQ(Not(X("0.5")), -1) << "truncated to 0 first";
    // Eqv is the complement of XOR: 0x00FF and 0x0F0F differ in 0x0FF0, giving 0xF00F; Lrl and Lrr
    // rotate within 16 bits, a negative count rotates the other way and 17 acts as 1.
    struct {
        char const* pszId;
        int iResult;
        int iExpected;
    } const aCases[] = {
        {"eqv-1", Eqv(0, 0), -1},          {"eqv-2", Eqv(0x00FF, 0x0F0F), static_cast<int16_t>(0xF00F)},
        {"imp-1", Imp(1, 0), -2},          {"imp-2", Imp(0, 0), -1},
        {"lrl-1", Lrl(-32768, 1), 1},      {"lrl-2", Lrl(1, 0), 1},
        {"lrl-3", Lrl(1, -1), -32768},     {"lrl-4", Lrl(1, 17), 2},
        {"lrl-5", Lrl(0x1234, 4), 0x2341}, {"lrr-1", Lrr(1, 1), -32768},
        {"lrr-2", Lrr(-32768, 1), 16384},  {"lrr-3", Lrr(2, -1), 4},
        {"lrr-4", Lrr(0x1234, 4), 0x4123}, {"lrr-5", Lrr(-1, 5), -1},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(c.iResult, c.iExpected);
    }
}

TEST(FuncNum, CountersAndLockOwner) {
    // Msec is a whole count of milliseconds within a day, from 0 up to 86400000.
    double dMsec = static_cast<double>(Msec());
    double dNsec = static_cast<double>(Nsec());
    EXPECT_GE(dMsec, 0);
    EXPECT_LT(dMsec, 86400000.0);
    EXPECT_LT(dNsec, 86400e9);
    EXPECT_EQ(std::floor(dMsec), dMsec);
    // The same clock: a millisecond count later than the first reading,
    // unless the day of the raw clock turned over in between.
    double dDiff = dNsec / 1e6 - dMsec;
    // dNsec / 1e6 is in milliseconds, and a day turning over between the reads puts the difference
    // near -86400000, which the second condition allows.
    EXPECT_TRUE((dDiff >= 0 && dDiff < 1000) || dDiff < -86000000.0) << dDiff;
    CSettingsGuard guard;
    // LockedBy reports the value held in Morka.iLockedBy.
    Morka.iLockedBy = 4711;
    EXPECT_EQ(LockedBy(), 4711);
}

namespace {

// The tolerance is 1e-12 absolute for results up to 1 in size and relative above that, so an
// expected 45 allows 4.5e-11.
void s_ExpectClose(dfp_t x, double dExpected) {
    double d = static_cast<double>(x);
    EXPECT_NEAR(d, dExpected, 1e-12 * std::max(1.0, std::fabs(dExpected))) << Txt(x);
}

}  // namespace

TEST(FuncTrig, FormulasInRadians) {
    CSettingsGuard guard;
    OptionRadian();
    // Each row checks one function at x against a double formula; the shortened pi/2 and pi in the
    // acot, deg and rad rows are off by less than 1e-12, inside the tolerance of s_ExpectClose.
    struct {
        char const* pszId;
        dfp_t (*pfn)(dfp_t);
        double x;
        double (*pfnExpected)(double);
    } const aCases[] = {
        {"sin", Sin, 0.5, [](double x) { return std::sin(x); }},
        {"cos", Cos, 0.5, [](double x) { return std::cos(x); }},
        {"tan", Tan, 0.5, [](double x) { return std::tan(x); }},
        {"cot", Cot, 0.5, [](double x) { return 1 / std::tan(x); }},
        {"sec", Sec, 0.5, [](double x) { return 1 / std::cos(x); }},
        {"csc", Csc, 0.5, [](double x) { return 1 / std::sin(x); }},
        {"asin", Asin, 0.5, [](double x) { return std::asin(x); }},
        {"acos", Acos, 0.5, [](double x) { return std::acos(x); }},
        {"atan", Atan, 0.5, [](double x) { return std::atan(x); }},
        {"acot", Acot, 0.5, [](double x) { return 1.570796326794 - std::atan(x); }},
        {"asec", Asec, 2.0, [](double x) { return std::acos(1 / x); }},
        {"asec-neg", Asec, -2.0, [](double x) { return std::acos(1 / x); }},
        {"acsc", Acsc, 2.0, [](double x) { return std::asin(1 / x); }},
        {"acsc-neg", Acsc, -2.0, [](double x) { return std::asin(1 / x); }},
        {"sinh", Sinh, 0.5, [](double x) { return std::sinh(x); }},
        {"cosh", Cosh, 0.5, [](double x) { return std::cosh(x); }},
        {"tanh", Tanh, 0.5, [](double x) { return std::tanh(x); }},
        {"coth", Coth, 0.5, [](double x) { return 1 / std::tanh(x); }},
        {"sech", Sech, 0.5, [](double x) { return 1 / std::cosh(x); }},
        {"csch", Csch, 0.5, [](double x) { return 1 / std::sinh(x); }},
        {"asinh", Asinh, 0.5, [](double x) { return std::asinh(x); }},
        {"acosh", Acosh, 2.0, [](double x) { return std::acosh(x); }},
        {"atanh", Atanh, 0.5, [](double x) { return std::atanh(x); }},
        {"acoth", Acoth, 2.0, [](double x) { return std::atanh(1 / x); }},
        {"asech", Asech, 0.5, [](double x) { return std::acosh(1 / x); }},
        {"acsch", Acsch, -0.5, [](double x) { return std::asinh(1 / x); }},
        {"deg", Deg, 1.0, [](double x) { return x * 180 / 3.141592653589; }},
        {"rad", Rad, 90.0, [](double x) { return x * 3.141592653589 / 180; }},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // The double is cast to dfp_t, so the function and the formula see the same x.
        s_ExpectClose(c.pfn(static_cast<dfp_t>(c.x)), c.pfnExpected(c.x));
    }
    // Outside its domain each of these functions gives NaN.
    EXPECT_TRUE(b_IsNan(Asin(X("2"))));
    EXPECT_TRUE(b_IsNan(Acosh(X("0.5"))));
    // Principal values: Asec(2) is pi/3 and Acsc(2) pi/6; inside -1..1 both
    // are outside their domain, as Acos and Asin are beyond it.
    s_ExpectClose(Asec(X("2")), 1.0471975511965976);
    s_ExpectClose(Acsc(X("2")), 0.5235987755982988);
    EXPECT_TRUE(b_IsNan(Asec(X("0.5"))));
    EXPECT_TRUE(b_IsNan(Acsc(X("-0.5"))));
    // Cot(0) is infinite rather than NaN.
    EXPECT_TRUE(b_IsInf(Cot(X("0"))));
    // Angle(1, 1) is pi/4 in radians, and with both arguments 0 there is no angle, so NaN.
    s_ExpectClose(Angle(X("1"), X("1")), std::atan(1.0));
    EXPECT_TRUE(b_IsNan(Angle(X("0"), X("0"))));
}

TEST(FuncTrig, DegreeMode) {
    CSettingsGuard guard;
    OptionDegree();
    // OptionDegree sets b_Degree to 1; Sin(90) is then 1 and Cos(60) is 0.5.
    EXPECT_EQ(b_Degree, 1);
    s_ExpectClose(Sin(X("90")), 1.0);
    s_ExpectClose(Cos(X("60")), 0.5);
    s_ExpectClose(Angle(X("1"), X("1")), 45.0);
    // The inverse functions convert their argument as well.
    s_ExpectClose(Atan(X("1")), std::atan(3.141592653589 / 180));
    s_ExpectClose(Asinh(X("1")), std::asinh(3.141592653589 / 180));
    // Back in radians b_Degree is 0 and Atan(1) is pi/4 again.
    OptionRadian();
    EXPECT_EQ(b_Degree, 0);
    s_ExpectClose(Atan(X("1")), std::atan(1.0));
}
