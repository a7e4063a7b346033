// MyCount: unsigned 64-bit counts and offsets (affected rows, insert ids,
// row numbers, row offsets, field lengths, client flags) to and from the
// BASIC real, in either flavour: a double, or a decimal64 converted by the
// decimal floating-point library. The range test is made on the value as a
// double in both flavours (every decimal64 in range converts below 2^64),
// the conversion itself on the value of the flavour.
#include "qxmysql/MyTables.h"

#include <cstdint>

namespace morka {

CDfp _MyCountToDfp(uint64_t n) {
    CDfp x;
    x.xValue = static_cast<dfp_t>(n);
    return x;
}

uint64_t _MyDfpToCount(CDfp const& x) {
    double d = x.ToDouble();
    if (!(d >= 0)) return 0;
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(x.xValue);
}

}  // namespace morka
