// FuncTrig: the trigonometric family, Deg/Rad/Angle and OPTION DEGREE /
// RADIAN. Pi is 3.141592653589 and pi/2 1.570796326794 (twelve decimals), as
// programs written for this dialect expect. Under OPTION DEGREE every
// function of the family converts its argument with Rad first, the inverse
// functions included; only Angle converts its result instead.
// Every function is evaluated in binary128 from the exact argument (the
// degree conversion included) and rounded once, so each result is within one
// unit of the last place of the true value (see WideMath.h). The formulas of
// the secant, cosecant and hyperbolic families are evaluated as the
// functions they define (Sinh as sinh, Acoth as atanh(1/x), ...), which keeps
// them exact where the formula would cancel or overflow.
// Asec and Acsc are the principal values acos(1/x) and asin(1/x): NaN for
// -1 < x < 1, as Acos and Asin are outside their domain.
#include "runtime/functions/WideMath.h"

#include <velbra/FuncNum.h>
#include <velbra/RealMath.h>

namespace morka {

unsigned char b_Degree = 0;

namespace {

wide_t const s_wPi = 3.141592653589Q;
wide_t const s_wHalfPi = 1.570796326794Q;

dfp_t s_Out(wide_t w) { return b_Narrow(w, dfp_t{}); }
wide_t s_Rad(wide_t w) { return w * s_wPi / 180; }
wide_t s_Deg(wide_t w) { return w * 180 / s_wPi; }

// dialect quirk: the inverse functions convert their argument too.
wide_t s_Arg(dfp_t x) { return b_Degree ? s_Rad(b_Wide(x)) : b_Wide(x); }

// The sine family takes a radian argument at its exact decimal value.
wide_t s_Sin(dfp_t x) { return b_Degree ? b_WideSin(s_Arg(x)) : b_WideSin(x); }
wide_t s_Cos(dfp_t x) { return b_Degree ? b_WideCos(s_Arg(x)) : b_WideCos(x); }
wide_t s_Tan(dfp_t x) { return b_Degree ? b_WideTan(s_Arg(x)) : b_WideTan(x); }

}  // namespace

void OptionDegree() { b_Degree = 1; }
void OptionRadian() { b_Degree = 0; }

dfp_t Deg(dfp_t x) { return s_Out(s_Deg(b_Wide(x))); }
dfp_t Rad(dfp_t x) { return s_Out(s_Rad(b_Wide(x))); }

// dialect quirk: the one-argument arc tangent of y / x, not atan2.
dfp_t Angle(dfp_t y, dfp_t x) {
    wide_t a = atanq(b_Wide(y) / b_Wide(x));
    return s_Out(b_Degree ? s_Deg(a) : a);
}

dfp_t Sin(dfp_t x) { return s_Out(s_Sin(x)); }
dfp_t Cos(dfp_t x) { return s_Out(s_Cos(x)); }
dfp_t Tan(dfp_t x) { return s_Out(s_Tan(x)); }
dfp_t Cot(dfp_t x) { return s_Out(1 / s_Tan(x)); }
dfp_t Sec(dfp_t x) { return s_Out(1 / s_Cos(x)); }
dfp_t Csc(dfp_t x) { return s_Out(1 / s_Sin(x)); }

dfp_t Asin(dfp_t x) { return s_Out(asinq(s_Arg(x))); }
dfp_t Acos(dfp_t x) { return s_Out(acosq(s_Arg(x))); }
dfp_t Atan(dfp_t x) { return s_Out(atanq(s_Arg(x))); }
dfp_t Acot(dfp_t x) { return s_Out(s_wHalfPi - atanq(s_Arg(x))); }
dfp_t Asec(dfp_t x) { return s_Out(acosq(1 / s_Arg(x))); }
dfp_t Acsc(dfp_t x) { return s_Out(asinq(1 / s_Arg(x))); }

dfp_t Sinh(dfp_t x) { return s_Out(sinhq(s_Arg(x))); }
dfp_t Cosh(dfp_t x) { return s_Out(coshq(s_Arg(x))); }
dfp_t Tanh(dfp_t x) { return s_Out(tanhq(s_Arg(x))); }
dfp_t Coth(dfp_t x) { return s_Out(1 / tanhq(s_Arg(x))); }
dfp_t Sech(dfp_t x) { return s_Out(1 / coshq(s_Arg(x))); }
dfp_t Csch(dfp_t x) { return s_Out(1 / sinhq(s_Arg(x))); }

dfp_t Asinh(dfp_t x) { return s_Out(asinhq(s_Arg(x))); }
dfp_t Acosh(dfp_t x) { return s_Out(acoshq(s_Arg(x))); }
dfp_t Atanh(dfp_t x) { return s_Out(atanhq(s_Arg(x))); }
dfp_t Acoth(dfp_t x) { return s_Out(atanhq(1 / s_Arg(x))); }
dfp_t Asech(dfp_t x) { return s_Out(acoshq(1 / s_Arg(x))); }
dfp_t Acsch(dfp_t x) { return s_Out(asinhq(1 / s_Arg(x))); }

}  // namespace morka
