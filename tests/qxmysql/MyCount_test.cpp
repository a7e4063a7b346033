// The conversion of unsigned 64-bit counts to and from CDfp, in the flavour
// of the build.
#include <gtest/gtest.h>

#include "qxmysql/MyTables.h"

#include <cmath>
#include <limits>

namespace morka {
namespace {

TEST(MyCount, ToDfpAndBack) {
    struct {
        char const* pszId;
        uint64_t n;
        uint64_t nBack;  // after the round trip
    } const aCases[] = {
        {"zero", 0, 0},
        {"one", 1, 1},
        {"above 32 bits", 4294967296ULL, 4294967296ULL},
        {"2^53", 9007199254740992ULL, 9007199254740992ULL},
        {"15 digits", 999999999999999ULL, 999999999999999ULL},
        {"max", UINT64_MAX, b_bDecimalFlavour ? 18446744073709550000ULL : UINT64_MAX},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CDfp x = _MyCountToDfp(c.n);
        EXPECT_GT(x.ToDouble(), -1.0) << "never negative";
        EXPECT_EQ(_MyDfpToCount(x), c.nBack);
    }
    // Unsigned: the largest count is 2^64 - 1 (rounded), not -1.
    EXPECT_EQ(_MyCountToDfp(UINT64_MAX).ToDouble(), b_bDecimalFlavour ? 18446744073709550000.0 : 18446744073709551615.0);
}

TEST(MyCount, FromDfpOutOfRange) {
    struct {
        char const* pszId;
        CDfp x;
        uint64_t n;
    } const aCases[] = {
        {"negative", CDfp(-1), 0},
        {"negative fraction", CDfp(-0.5), 0},
        {"fraction truncated", CDfp(7.9), 7},
        {"65536 flag", CDfp(65536), 65536},
        {"1e30", CDfp(1e30), UINT64_MAX},
        {"NaN", CDfp(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(_MyDfpToCount(c.x), c.n);
    }
}

}  // namespace
}  // namespace morka
