// RealMath: the arithmetic the built-in functions need, for both
// representations of the BASIC real. Every helper is a pair of overloads
// (double and decimal64), so code written over dfp_t picks the flavour's own
// maths by overload resolution and never tests the flavour.
// Constants are written as dfp_t(...) of a double literal: the conversion to
// decimal64 rounds to 16 digits, which gives the literal's decimal value.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <velbra/Flavour.h>

namespace morka {

// The decimal floor, trunc and round (below) take a short path through a 64-bit
// integer when |x| < 10^15 (libdfp's own take over 100 ns); a zero result
// goes to libdfp, which keeps the sign of zero.
inline double b_Floor(double x) { return std::floor(x); }
inline double b_Trunc(double x) { return std::trunc(x); }
// Nearest integer, halves away from zero.
inline double b_RoundHalfAway(double x) { return std::round(x); }
inline double b_Fabs(double x) { return std::fabs(x); }
inline bool b_IsNan(double x) { return std::isnan(x); }
inline bool b_IsInf(double x) { return std::isinf(x); }
inline double b_Fmod(double x, double y) { return std::fmod(x, y); }
inline double b_Remainder(double x, double y) { return std::remainder(x, y); }

// The accurate maths the compiled program calls for EXP, LOG, SQR and ^, and
// the run-time uses itself. Each result is within one unit in the last place
// of the true value of the function at the exact argument: 1 ulp of a double,
// one unit in the 16th significant digit of a decimal64. The decimal forms
// evaluate in binary128 and round once (libdfp's own functions are not
// accurate enough); the binary forms are the C library's where it is that
// accurate. None raises an error: outside the domain the result is NaN,
// beyond the range an infinity or 0, as IEEE 754 prescribes.
// b_Exp: e^x.
double b_Exp(double x);
decimal64 b_Exp(decimal64 x);
// b_Log: the natural logarithm; NaN for x < 0, -infinity for 0.
double b_Log(double x);
decimal64 b_Log(decimal64 x);
// b_Log10: the common logarithm; exact for the powers of ten.
double b_Log10(double x);
decimal64 b_Log10(decimal64 x);
// b_Pow: x^y with the special cases of C's pow (x^0 is 1, a negative x with
// a non-integer y is NaN, 0^y for y < 0 is an infinity); exact where the
// result is representable, 10^-2 included.
double b_Pow(double x, double y);
decimal64 b_Pow(decimal64 x, decimal64 y);
// b_Sqrt: the square root; NaN for x < 0, -0 for -0.
double b_Sqrt(double x);
decimal64 b_Sqrt(decimal64 x);

// Helpers that produce a real take a type tag as last argument (dfp_t{}), so
// that overload resolution picks the representation: b_Pow10(2, dfp_t{}).

// 10^n for an integer n: exact for every n in the decimal form and for
// 0..22 in the binary form.
inline double b_Pow10(int n, double) {
    static constexpr double s_aExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n >= 0 && n <= 22) return s_aExact[n];
    return std::pow(10.0, n);
}

// The one number reader of the run-time (INPUT, DATA, record fields, Val
// and every other text that becomes a number). b_ReadReal reads the leading
// number of psz with the decimal separator cDecimal: blanks, an optional
// sign, digits with at most one separator among them (at least one digit),
// then optionally E or e, an optional sign and digits (taken only when the
// digits are there). It stops at the first character that does not fit and
// sets *ppszEnd there (when ppszEnd is not null), or to psz when there is no
// number, which reads as 0; "inf", "infinity" and "nan" (any case) read as
// those values. The value is rounded once to the tag's
// representation, to nearest; beyond its range it is an infinity, below it
// 0. The C library's locale plays no part.
double b_ReadReal(char const* psz, char cDecimal, char const** ppszEnd, double);
decimal64 b_ReadReal(char const* psz, char cDecimal, char const** ppszEnd, decimal64);
// b_ReadReal with the settings' decimal separator (OPTION COMMA / NOCOMMA).
dfp_t b_ReadNumber(char const* psz);
// The leading base-10 integer of psz (blanks, an optional sign, digits),
// saturated to the 64-bit range; 0 when there is none.
int64_t b_ReadInteger(char const* psz);
// b_ReadReal with '.' as the separator, whatever the settings.
inline double b_ParseReal(char const* psz, char const** ppszEnd, double tag) { return b_ReadReal(psz, '.', ppszEnd, tag); }

// The largest finite value (what a NaN becomes when it must be formatted)
// and a quiet NaN.
inline double b_RealMax(double) { return std::numeric_limits<double>::max(); }
inline double b_RealNan(double) { return std::numeric_limits<double>::quiet_NaN(); }

// The integral value x as a 64-bit integer when |x| < 2^63, for writing its
// digits quickly; false (and *pn unchanged) otherwise, NaN included.
inline bool b_ToInt64(double x, int64_t* pn) {
    if (!(x > -9.2e18 && x < 9.2e18)) return false;
    *pn = static_cast<int64_t>(x);
    return true;
}

// snprintf of one real: the format holds literal text and exactly one
// conversion of the letters a A e E f F g G (flags - + space 0, a width and a
// precision allowed; a second conversion is written as text). The decimal
// form formats with libdfp and supplies flags and width itself; the '#' flag
// is ignored there. The decimal point is always '.', whatever the numeric
// locale. Returns the length the full text needs, as snprintf.
int b_RealPrintf(char* pszOut, std::size_t nSize, char const* pszFormat, double x);
int b_RealPrintf(char* pszOut, std::size_t nSize, char const* pszFormat, decimal64 x);

// The decimal forms of the helpers above. clang, which builds only the fuzz
// targets (IEEE flavour), has no decimal literals or arithmetic, so it does
// not see them.
#if !defined(__clang__)
inline bool b_IsSmallDecimal(decimal64 x) { return x > -1E15DD && x < 1E15DD; }
inline decimal64 b_Floor(decimal64 x) {
    if (!b_IsSmallDecimal(x)) return floord64(x);
    int64_t n = static_cast<int64_t>(x);
    if (x < static_cast<decimal64>(n)) --n;
    return n ? static_cast<decimal64>(n) : floord64(x);
}
inline decimal64 b_Trunc(decimal64 x) {
    if (!b_IsSmallDecimal(x)) return truncd64(x);
    int64_t n = static_cast<int64_t>(x);
    return n ? static_cast<decimal64>(n) : truncd64(x);
}
inline decimal64 b_RoundHalfAway(decimal64 x) {
    if (!b_IsSmallDecimal(x)) return roundd64(x);
    int64_t n = static_cast<int64_t>(x);
    decimal64 fraction = x - static_cast<decimal64>(n);   // exact in decimal
    if (fraction >= 0.5DD) ++n;
    else if (fraction <= -0.5DD) --n;
    return n ? static_cast<decimal64>(n) : roundd64(x);
}
inline decimal64 b_Fabs(decimal64 x) { return fabsd64(x); }
inline bool b_IsNan(decimal64 x) { return isnand64(x) != 0; }
inline bool b_IsInf(decimal64 x) { return isinfd64(x) != 0; }
inline decimal64 b_Fmod(decimal64 x, decimal64 y) { return fmodd64(x, y); }
inline decimal64 b_Remainder(decimal64 x, decimal64 y) { return remainderd64(x, y); }
inline decimal64 b_Pow10(int n, decimal64) {
    static decimal64 const s_aExact[] = {1E0DD,  1E1DD,  1E2DD,  1E3DD,  1E4DD,  1E5DD,  1E6DD,  1E7DD,
                                         1E8DD,  1E9DD,  1E10DD, 1E11DD, 1E12DD, 1E13DD, 1E14DD, 1E15DD,
                                         1E16DD, 1E17DD, 1E18DD, 1E19DD, 1E20DD, 1E21DD, 1E22DD};
    if (n >= 0 && n <= 22) return s_aExact[n];
    return scalbnd64(1.DD, n);
}
inline decimal64 b_ParseReal(char const* psz, char const** ppszEnd, decimal64 tag) { return b_ReadReal(psz, '.', ppszEnd, tag); }
inline decimal64 b_RealMax(decimal64) { return 9.999999999999999E384DD; }
inline decimal64 b_RealNan(decimal64) { return __builtin_nand64(""); }
inline bool b_ToInt64(decimal64 x, int64_t* pn) {
    if (!(x > -9.2e18DD && x < 9.2e18DD)) return false;
    *pn = static_cast<int64_t>(x);
    return true;
}
#endif

}  // namespace morka
