// RealMath: the exported exponential, logarithms, power and square root. The
// decimal forms convert the argument to binary128, evaluate with libquadmath
// and round once to 16 digits. The binary forms are glibc's exp, log, pow and
// sqrt (within one ulp, and several times faster than binary128); log10 of a
// double goes through binary128 because glibc's may err by two ulps.
#include "runtime/functions/WideMath.h"

#include <velbra/RealMath.h>

namespace morka {

double b_Exp(double x) { return std::exp(x); }
decimal64 b_Exp(decimal64 x) { return b_Narrow(expq(b_Wide(x)), x); }

double b_Log(double x) { return std::log(x); }
decimal64 b_Log(decimal64 x) { return b_Narrow(logq(b_Wide(x)), x); }

double b_Log10(double x) { return b_Narrow(log10q(b_Wide(x)), x); }
decimal64 b_Log10(decimal64 x) { return b_Narrow(log10q(b_Wide(x)), x); }

double b_Pow(double x, double y) { return std::pow(x, y); }
decimal64 b_Pow(decimal64 x, decimal64 y) { return b_Narrow(powq(b_Wide(x), b_Wide(y)), x); }

double b_Sqrt(double x) { return std::sqrt(x); }
decimal64 b_Sqrt(decimal64 x) { return b_Narrow(sqrtq(b_Wide(x)), x); }

}  // namespace morka
