// NumberRead: the run-time's one reader of numbers in text. INPUT, MAT INPUT,
// keyed INPUT, READ from DATA, record fields fetched from text into numbers
// and Val all read here, with the decimal separator of the settings
// (cDecimal), and never through the C library's locale-dependent
// conversions: OPTION COMMA switches the numeric locale, and a reader that
// followed it would stop at the '.' that callers used to put in place of ','.
// Choices: blanks are the six of the "C" locale; "inf", "infinity" and "nan"
// (any case, after the sign) read as the C library reads them, while there
// is no hexadecimal form ("0x10" reads 0); a number may begin or end with
// the separator (".5", "5.") as long as it has a digit; an exponent is taken
// only with its digits ("1e" reads 1). Reals are
// rounded once, to nearest with ties to even: binary reals by from_chars
// from the digits, decimal reals here from the digits into the decimal64
// encoding (16-digit coefficient, exponent -398..369). At most 800
// significant digits are kept; later ones only decide the rounding.
#include <velbra/RealMath.h>
#include <morka/Settings.h>

#include <charconv>
#include <cstring>
#include <string>

namespace morka {

namespace {

constexpr std::size_t s_kMaxDigits = 800;

bool s_IsDigit(char c) { return c >= '0' && c <= '9'; }
bool s_IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number of a text: value = sDigits * 10^lExp10 (sDigits without
// leading zeros, empty for zero); bSticky when non-zero digits beyond
// s_kMaxDigits were dropped.
struct CDigits {
    std::string sDigits;
    long lExp10 = 0;
    bool bNegative = false;
    bool bSticky = false;
    bool bInfinity = false;
    bool bNan = false;

    void Add(char c, bool bFraction) {
        if (sDigits.empty() && c == '0') {
            if (bFraction) --lExp10;
            return;
        }
        if (sDigits.size() < s_kMaxDigits) {
            sDigits.push_back(c);
            if (bFraction) --lExp10;
        } else {
            bSticky |= c != '0';
            if (!bFraction) ++lExp10;
        }
    }
};

// The length of word at p, any case; 0 when p does not start with it.
std::size_t s_Word(char const* p, char const* pszWord) {
    std::size_t n = std::strlen(pszWord);
    for (std::size_t i = 0; i < n; ++i)
        if ((p[i] | 0x20) != pszWord[i]) return 0;
    return n;
}

// Scans the number at psz; returns the end of it, or psz when there is none.
char const* s_Scan(char const* psz, char cDecimal, CDigits& d) {
    char const* p = psz;
    while (s_IsBlank(*p)) ++p;
    if (*p == '+' || *p == '-') d.bNegative = *p++ == '-';
    if (std::size_t n = s_Word(p, "infinity") ? 8 : s_Word(p, "inf")) {
        d.bInfinity = true;
        return p + n;
    }
    if (std::size_t n = s_Word(p, "nan")) {
        d.bNan = true;
        return p + n;
    }
    bool bAny = false;
    for (; s_IsDigit(*p); ++p, bAny = true) d.Add(*p, false);
    if (*p == cDecimal) {
        char const* q = p + 1;
        for (; s_IsDigit(*q); ++q, bAny = true) d.Add(*q, true);
        if (bAny) p = q;
    }
    if (!bAny) return psz;
    if (*p == 'E' || *p == 'e') {
        char const* q = p + 1;
        bool bMinus = false;
        if (*q == '+' || *q == '-') bMinus = *q++ == '-';
        if (s_IsDigit(*q)) {
            long lExp = 0;
            for (; s_IsDigit(*q); ++q)
                if (lExp < 1000000) lExp = lExp * 10 + (*q - '0');
            d.lExp10 += bMinus ? -lExp : lExp;
            p = q;
        }
    }
    return p;
}

double s_ToDouble(CDigits const& d) {
    if (d.bNan) return std::numeric_limits<double>::quiet_NaN();
    if (d.bInfinity) return d.bNegative ? -HUGE_VAL : HUGE_VAL;
    if (d.sDigits.empty()) return d.bNegative ? -0.0 : 0.0;
    std::string s = d.sDigits;
    long lExp = d.lExp10;
    if (d.bSticky) {
        s.push_back('1');
        --lExp;
    }
    s += 'e' + std::to_string(lExp);
    double x = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    if (r.ec == std::errc::result_out_of_range)
        x = static_cast<long>(d.sDigits.size()) + d.lExp10 > 0 ? HUGE_VAL : 0.0;
    return d.bNegative ? -x : x;
}

decimal64 s_Encode(bool bNegative, uint64_t uCoefficient, long lExp) {
    uint64_t u = bNegative ? uint64_t{1} << 63 : 0;
    uint64_t uExp = static_cast<uint64_t>(lExp + 398);
    if (uCoefficient < (uint64_t{1} << 53))
        u |= uExp << 53 | uCoefficient;
    else
        u |= uint64_t{3} << 61 | uExp << 51 | (uCoefficient & ((uint64_t{1} << 51) - 1));
    decimal64 x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

decimal64 s_ToDecimal(CDigits const& d) {
    constexpr uint64_t kTen16 = 10000000000000000u;
    if (d.bNan) return __builtin_nand64("");
    if (d.bInfinity) return d.bNegative ? -__builtin_infd64() : __builtin_infd64();
    long n = static_cast<long>(d.sDigits.size());
    if (n == 0) return s_Encode(d.bNegative, 0, 0);
    // Keep at most 16 digits, and none below the smallest exponent -398.
    long lExp = d.lExp10 + (n > 16 ? n - 16 : 0);
    if (lExp < -398) lExp = -398;
    long nKeep = n - (lExp - d.lExp10);
    uint64_t u = 0;
    for (long i = 0; i < nKeep; ++i) u = u * 10 + static_cast<uint64_t>(d.sDigits[static_cast<std::size_t>(i)] - '0');
    if (nKeep >= 0 && nKeep < n) {
        char cRound = d.sDigits[static_cast<std::size_t>(nKeep)];
        bool bRest = d.bSticky || d.sDigits.find_first_not_of('0', static_cast<std::size_t>(nKeep) + 1) != std::string::npos;
        if (cRound > '5' || (cRound == '5' && (bRest || (u & 1)))) ++u;
        if (u == kTen16) {
            u = kTen16 / 10;
            ++lExp;
        }
    } else if (nKeep < 0) {
        u = 0;
    }
    while (lExp > 369 && u != 0 && u < kTen16 / 10) {
        u *= 10;
        --lExp;
    }
    if (lExp > 369) return d.bNegative ? -__builtin_infd64() : __builtin_infd64();
    return s_Encode(d.bNegative, u, lExp);
}

}  // namespace

double b_ReadReal(char const* psz, char cDecimal, char const** ppszEnd, double) {
    CDigits d;
    char const* pEnd = s_Scan(psz ? psz : "", cDecimal, d);
    if (ppszEnd) *ppszEnd = psz ? pEnd : psz;
    return s_ToDouble(d);
}

decimal64 b_ReadReal(char const* psz, char cDecimal, char const** ppszEnd, decimal64) {
    CDigits d;
    char const* pEnd = s_Scan(psz ? psz : "", cDecimal, d);
    if (ppszEnd) *ppszEnd = psz ? pEnd : psz;
    return s_ToDecimal(d);
}

dfp_t b_ReadNumber(char const* psz) { return b_ReadReal(psz, Morka.cDecimal, nullptr, dfp_t{}); }

int64_t b_ReadInteger(char const* psz) {
    if (!psz) return 0;
    char const* p = psz;
    while (s_IsBlank(*p)) ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    uint64_t u = 0;
    uint64_t const uLimit = bNegative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (; s_IsDigit(*p); ++p) {
        uint64_t uDigit = static_cast<uint64_t>(*p - '0');
        u = u > (uLimit - uDigit) / 10 ? uLimit : u * 10 + uDigit;
    }
    return bNegative ? static_cast<int64_t>(0 - u) : static_cast<int64_t>(u);
}

}  // namespace morka
