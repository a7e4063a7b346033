// IsamCodec: the bytes of ISAM part types 0, 1, 2, 7 and 8 and the
// order-preserving key encodings of every part type (include/morka/Isam.h).
// Types 1 and 2 are big-endian two's complement. Type 8 (decimal) is a
// sign-and-exponent byte (128 + 64 + e for a positive value 0.d1d2... x
// 100^e, 128 for zero) and base-100 digits, every byte complemented for a
// negative value: the bytes sort as the values, so the key is the bytes.
// Values are rounded half-away to the digits the length holds; a magnitude
// below the smallest exponent is stored as zero.
#include <morka/Isam.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace morka {

namespace {

constexpr int ERR_FIT = 1062;

void s_FlipBe(unsigned char const* pLe, int n, std::string& s, bool bLittle) {
    unsigned char ab[8];
    for (int i = 0; i < n; ++i) ab[i] = bLittle ? pLe[n - 1 - i] : pLe[i];
    ab[0] ^= 0x80;
    s.append(reinterpret_cast<char const*>(ab), static_cast<std::size_t>(n));
}

// IEEE bits (big-endian in ab[0..n-1]) made to sort as the values.
void s_RealKey(unsigned char* ab, int n, std::string& s) {
    if (ab[0] & 0x80) {
        for (int i = 0; i < n; ++i) ab[i] = static_cast<unsigned char>(~ab[i]);
    } else {
        ab[0] ^= 0x80;
    }
    s.append(reinterpret_cast<char const*>(ab), static_cast<std::size_t>(n));
}

// A double or float key: -0 as +0, every NaN as the one quiet NaN.
template <class TReal, class TBits>
void s_RealPartKey(unsigned char const* p, std::string& s) {
    TReal x;
    std::memcpy(&x, p, sizeof x);
    if (x == 0) x = 0;
    if (std::isnan(x)) x = std::numeric_limits<TReal>::quiet_NaN();
    TBits u;
    std::memcpy(&u, &x, sizeof u);
    unsigned char ab[sizeof u];
    for (std::size_t i = 0; i < sizeof u; ++i) ab[i] = static_cast<unsigned char>(u >> (8 * (sizeof u - 1 - i)));
    s_RealKey(ab, static_cast<int>(sizeof u), s);
}

}  // namespace

void t_IsamEncodePart(CRecPart const& part, unsigned char const* pImage, std::string& sKey, int nUse) {
    unsigned char const* p = pImage + part.uOffset;
    std::size_t n = part.uLength;
    std::size_t nStart = sKey.size();
    switch (part.uType) {
    case ISAM_INT: s_FlipBe(p, 2, sKey, false); break;
    case ISAM_LONG: s_FlipBe(p, 4, sKey, false); break;
    case ISAM_NINT: s_FlipBe(p, 2, sKey, true); break;
    case ISAM_NLONG: s_FlipBe(p, 4, sKey, true); break;
    case ISAM_DOUBLE: s_RealPartKey<double, uint64_t>(p, sKey); break;
    case ISAM_FLOAT: s_RealPartKey<float, uint32_t>(p, sKey); break;
    case ISAM_STRING: {
        std::size_t nText = strnlen(reinterpret_cast<char const*>(p), n);
        sKey.append(reinterpret_cast<char const*>(p), nText);
        sKey.append(n - nText, '\0');
        break;
    }
    default: sKey.append(reinterpret_cast<char const*>(p), n); break;
    }
    if (nUse >= 0 && static_cast<std::size_t>(nUse) < n) sKey.resize(nStart + static_cast<std::size_t>(nUse));
}

std::string t_IsamIndexKey(CIsamDef const& def, CIsamIndex const& ix, unsigned char const* pImage) {
    std::string s;
    s.reserve(static_cast<std::size_t>(t_IsamKeyLength(def, ix)) + 8);
    for (int i : ix.aiParts) t_IsamEncodePart(def.aParts[static_cast<std::size_t>(i)], pImage, s);
    return s;
}

void CCIsam::Stchar(char const* pText, std::size_t nText, unsigned char* p, std::size_t n) {
    if (nText > n) throw ERR_FIT;
    if (nText) std::memcpy(p, pText, nText);
    std::memset(p + nText, ' ', n - nText);
}

void CCIsam::Ststring(char const* pText, std::size_t nText, unsigned char* p, std::size_t n) {
    if (nText > n) throw ERR_FIT;
    if (nText) std::memcpy(p, pText, nText);
    std::memset(p + nText, 0, n - nText);
}

void CCIsam::Stint(int n, unsigned char* p) {
    p[0] = static_cast<unsigned char>(n >> 8);
    p[1] = static_cast<unsigned char>(n);
}

int CCIsam::Ldint(unsigned char const* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1])); }

void CCIsam::Stlong(long n, unsigned char* p) {
    auto u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (24 - 8 * i));
}

long CCIsam::Ldlong(unsigned char const* p) {
    uint32_t u = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
    return static_cast<int32_t>(u);
}

void CCIsam::StdecimalIEEE(double x, unsigned char* p, std::size_t n) {
    if (n < 2 || n > 17 || !std::isfinite(x)) throw ERR_FIT;
    std::memset(p, 0, n);
    p[0] = 128;
    if (x == 0) return;
    bool bNeg = x < 0;
    double a = std::fabs(x);
    int nDigits = static_cast<int>(n - 1) * 2;
    // Digits in scientific form: d.ddd e X, so a = 0.dddd x 10^(X+1).
    char sz[64];
    int e10 = 0;
    std::string sDigits;
    for (int iTry = 0; iTry < 2; ++iTry) {
        std::snprintf(sz, sizeof sz, "%.*e", nDigits - 1, a);
        char const* pE = std::strchr(sz, 'e');
        if (!pE) throw ERR_FIT;
        int x10 = std::atoi(pE + 1) + 1;
        // Base 100 needs an even exponent: a leading 0 digit otherwise, one
        // digit fewer kept.
        if (x10 % 2 != 0 && iTry == 0 && nDigits > 1) {
            --nDigits;
            continue;
        }
        sDigits.clear();
        for (char const* q = sz; q < pE; ++q)
            if (*q >= '0' && *q <= '9') sDigits += *q;
        if (x10 % 2 != 0) {
            sDigits.insert(sDigits.begin(), '0');
            ++x10;
        }
        e10 = x10;
        break;
    }
    int e100 = e10 / 2;
    if (e100 > 63) throw ERR_FIT;
    if (e100 < -64) return;  // below the smallest magnitude: zero
    sDigits.resize(static_cast<std::size_t>((n - 1) * 2), '0');
    p[0] = static_cast<unsigned char>(192 + e100);
    for (std::size_t i = 1; i < n; ++i)
        p[i] = static_cast<unsigned char>((sDigits[2 * (i - 1)] - '0') * 10 + (sDigits[2 * (i - 1) + 1] - '0'));
    if (bNeg)
        for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(~p[i]);
}

double CCIsam::LddecimalIEEE(unsigned char const* p, std::size_t n) {
    if (n < 2 || n > 17) return 0;
    bool bNeg = p[0] < 128;
    unsigned char ab[17];
    for (std::size_t i = 0; i < n; ++i) ab[i] = bNeg ? static_cast<unsigned char>(~p[i]) : p[i];
    if (ab[0] == 128) return 0;
    int e100 = static_cast<int>(ab[0]) - 192;
    // The digits as an integer text with an exponent: no decimal point, so
    // the numeric locale has no say.
    std::string s;
    for (std::size_t i = 1; i < n; ++i) {
        int d = ab[i] > 99 ? 99 : ab[i];
        s += static_cast<char>('0' + d / 10);
        s += static_cast<char>('0' + d % 10);
    }
    s += "e" + std::to_string(e100 * 2 - static_cast<int>(s.size()));
    double x = std::strtod(s.c_str(), nullptr);
    return bNeg ? -x : x;
}

}  // namespace morka
