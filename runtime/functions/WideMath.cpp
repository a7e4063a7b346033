// WideMath: the exact reduction of decimal arguments for the sine family and
// the quadrant rules. A decimal64 x is m * 10^e (m < 10^16). For e >= 0 it is
// the integer M = m * 5^e times 2^e, so x * 2/pi mod 4 needs only the bits
// of 2/pi from 2^-(e-1) on (higher bits give multiples of 4); for e < 0 and
// |x| >= pi/4, e >= -16 and x * 2/pi = m * (2/pi) / 5^-e * 2^e. Either way a
// product of small big integers gives x * 2/pi with 200 bits beyond the
// point, enough for 113 significant bits of the reduced argument even for
// the decimals closest to a multiple of pi/2.
#include "runtime/functions/WideMath.h"

#include <velbra/RealMath.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace morka {

namespace {

// floor(2/pi * 2^1600), most significant word first.
constexpr uint32_t s_aTwoOverPi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D, 0xA9E39161, 0x5EE61B08,
    0x6599855F, 0x14A06840, 0x8DFFD880, 0x4D732731, 0x06061556, 0xCA73A8C9,
    0x60E27BC0, 0x8C6B47C4,
};
constexpr int s_kTwoOverPiBits = 32 * static_cast<int>(sizeof s_aTwoOverPi / sizeof s_aTwoOverPi[0]);
// Bits kept beyond the binary point of x * 2/pi.
constexpr int s_kGuardBits = 200;

// Bit j (weight 2^-j, j >= 1) of 2/pi; 0 outside the table.
unsigned s_TwoOverPiBit(int j) {
    if (j < 1 || j > s_kTwoOverPiBits) return 0;
    return (s_aTwoOverPi[(j - 1) / 32] >> (31 - (j - 1) % 32)) & 1u;
}

// An unsigned big integer, 32-bit words, least significant first.
using CBig = std::vector<uint32_t>;

void s_MulSmall(CBig& a, uint32_t f) {
    uint64_t carry = 0;
    for (uint32_t& w : a) {
        uint64_t t = static_cast<uint64_t>(w) * f + carry;
        w = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    if (carry) a.push_back(static_cast<uint32_t>(carry));
}

CBig s_Mul(CBig const& a, CBig const& b) {
    CBig r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            uint64_t t = static_cast<uint64_t>(a[i]) * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        r[i + b.size()] = static_cast<uint32_t>(carry);
    }
    return r;
}

// a = floor(a / d).
void s_DivSmall(CBig& a, uint64_t d) {
    unsigned __int128 rest = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        unsigned __int128 t = (rest << 32) | a[i];
        a[i] = static_cast<uint32_t>(t / d);
        rest = t % d;
    }
}

unsigned s_Bit(CBig const& a, int i) {
    if (i < 0 || static_cast<std::size_t>(i / 32) >= a.size()) return 0;
    return (a[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u;
}

int s_BitLength(CBig const& a) {
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i]) return static_cast<int>(i) * 32 + 32 - __builtin_clz(a[i]);
    return 0;
}

// 5^n for 0 <= n <= 27.
uint64_t s_Pow5(int n) {
    uint64_t p = 1;
    while (n-- > 0) p *= 5;
    return p;
}

CBig s_FromU64(uint64_t u) { return CBig{static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32)}; }

// The bits of 2/pi of weights 2^-(first) .. 2^-(last) as an integer (bit 0
// is the bit of weight 2^-last).
CBig s_TwoOverPiWindow(int first, int last) {
    CBig r(static_cast<std::size_t>((last - first) / 32 + 2), 0);
    for (int j = first; j <= last; ++j)
        if (s_TwoOverPiBit(j)) r[static_cast<std::size_t>((last - j) / 32)] |= 1u << ((last - j) % 32);
    return r;
}

// The coefficient and decimal exponent of a finite decimal64 (BID encoding).
void s_Decode(decimal64 x, uint64_t* pm, int* pe, bool* pbNegative) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    *pbNegative = (u >> 63) != 0;
    uint64_t m;
    int e;
    if (((u >> 61) & 3) == 3) {
        m = (u & ((uint64_t{1} << 51) - 1)) | (uint64_t{1} << 53);
        e = static_cast<int>((u >> 51) & 0x3FF);
    } else {
        m = u & ((uint64_t{1} << 53) - 1);
        e = static_cast<int>((u >> 53) & 0x3FF);
    }
    *pm = m > 9999999999999999u ? 0 : m;
    *pe = e - 398;
}

// |x| >= pi/4, finite: x = n * pi/2 + r; returns n mod 4.
int s_Reduce(decimal64 x, wide_t* pr) {
    uint64_t m;
    int e;
    bool bNegative;
    s_Decode(x, &m, &e, &bNegative);
    CBig q;
    int nShift;   // x * 2/pi = q * 2^-nShift
    if (e >= 0) {
        CBig big = s_FromU64(m);
        for (int i = 0; i < e; i += 13) s_MulSmall(big, static_cast<uint32_t>(s_Pow5(e - i < 13 ? e - i : 13)));
        nShift = s_BitLength(big) + s_kGuardBits;
        q = s_Mul(big, s_TwoOverPiWindow(e - 1, e + nShift));
    } else {
        int k = -e;
        if (k > 17) {
            *pr = b_Wide(x);
            return 0;
        }
        nShift = 256 + k;
        q = s_Mul(s_FromU64(m), s_TwoOverPiWindow(1, 256));
        s_DivSmall(q, s_Pow5(k));
    }
    int n = static_cast<int>(s_Bit(q, nShift) | (s_Bit(q, nShift + 1) << 1));
    // The fraction below the point, taken to the nearest multiple.
    bool bUp = s_Bit(q, nShift - 1) != 0;
    q.resize(static_cast<std::size_t>(nShift / 32 + 1), 0);
    q.back() &= nShift % 32 ? (1u << (nShift % 32)) - 1 : 0u;
    if (bUp) {
        n = (n + 1) & 3;
        // 2^nShift - fraction, as the two's complement within nShift bits.
        for (uint32_t& w : q) w = ~w;
        for (uint32_t& w : q)
            if (++w != 0) break;
        q.back() &= nShift % 32 ? (1u << (nShift % 32)) - 1 : 0u;
    }
    int h = s_BitLength(q) - 1;
    wide_t r = 0;
    if (h >= 0) {
        unsigned __int128 top = 0;
        for (int i = h; i > h - 128; --i) top = (top << 1) | s_Bit(q, i);
        r = scalbnq(static_cast<wide_t>(top), h - 127 - nShift) * M_PI_2q;
    }
    if (bUp) r = -r;
    if (bNegative) {
        n = (4 - n) & 3;
        r = -r;
    }
    *pr = r;
    return n;
}

wide_t s_Sin(int n, wide_t r) {
    switch (n) {
    case 0: return sinq(r);
    case 1: return cosq(r);
    case 2: return -sinq(r);
    default: return -cosq(r);
    }
}

// Decimal arguments below pi/4 in size need no reduction; NaN and the
// infinities go to libquadmath, which answers NaN.
bool s_NeedsReduction(decimal64 x) {
    return !b_IsNan(x) && !b_IsInf(x) && b_Fabs(x) >= 0.7853981633974483DD;
}

// f of the exact decimal x: directly below pi/4, else by the quadrant rule
// from its reduction.
template <class TDirect, class TQuadrant>
wide_t s_Circular(decimal64 x, TDirect direct, TQuadrant quadrant) {
    if (!s_NeedsReduction(x)) return direct(b_Wide(x));
    wide_t r;
    int n = s_Reduce(x, &r);
    return quadrant(n, r);
}

}  // namespace

wide_t b_WideSin(double x) { return sinq(x); }
wide_t b_WideSin(wide_t x) { return sinq(x); }
wide_t b_WideSin(decimal64 x) { return s_Circular(x, sinq, s_Sin); }

wide_t b_WideCos(double x) { return cosq(x); }
wide_t b_WideCos(wide_t x) { return cosq(x); }
wide_t b_WideCos(decimal64 x) {
    return s_Circular(x, cosq, [](int n, wide_t r) { return s_Sin((n + 1) & 3, r); });
}

wide_t b_WideTan(double x) { return tanq(x); }
wide_t b_WideTan(wide_t x) { return tanq(x); }
wide_t b_WideTan(decimal64 x) {
    return s_Circular(x, tanq, [](int n, wide_t r) { return n & 1 ? -1 / tanq(r) : tanq(r); });
}

}  // namespace morka
