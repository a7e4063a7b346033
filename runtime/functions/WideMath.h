// WideMath: the real functions evaluated in binary128 (__float128, libquadmath)
// and rounded once to the flavour's real. The argument is taken at its exact
// value: a double converts exactly; a decimal64 converts with a relative error
// below 2^-113, and where that is not enough (the sine, cosine and tangent of
// an argument whose distance to a multiple of pi/2 is far smaller than the
// argument) the decimal coefficient and exponent are reduced exactly. Results
// carry an error of a few units of binary128, so the one rounding to 16
// decimal digits or 53 bits stays within one unit of the last place.
#pragma once

#include <quadmath.h>
#include <velbra/Flavour.h>

namespace morka {

using wide_t = __float128;

inline wide_t b_Wide(double x) { return x; }
inline wide_t b_Wide(decimal64 x) { return static_cast<wide_t>(x); }
// Rounds w once to the representation of the tag.
inline double b_Narrow(wide_t w, double) { return static_cast<double>(w); }
inline decimal64 b_Narrow(wide_t w, decimal64) { return static_cast<decimal64>(w); }

// Sine, cosine and tangent of the exact argument. A decimal argument of
// pi/4 or more is reduced by the nearest multiple of pi/2 from its
// coefficient and exponent against 1,600 bits of 2/pi, so the reduced
// argument keeps 113 significant bits wherever the decimal lies.
wide_t b_WideSin(double x);
wide_t b_WideSin(decimal64 x);
wide_t b_WideSin(wide_t x);
wide_t b_WideCos(double x);
wide_t b_WideCos(decimal64 x);
wide_t b_WideCos(wide_t x);
wide_t b_WideTan(double x);
wide_t b_WideTan(decimal64 x);
wide_t b_WideTan(wide_t x);

}  // namespace morka
