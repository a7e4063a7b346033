// IsamValue: BASIC values into ISAM record parts and back
// (runtime/files/IsamValue.h). Choices made here:
// - a number written into a text part is the shortest text that reads back
//   as the same value (never "%g"'s six digits, which would change it), cut
//   by nothing: a text longer than the part is 1062;
// - reals read into integers go through the saturating conversions of the
//   numeric types (b_L, b_I), so NaN and values out of range are defined;
// - a type-7 part with no NUL inside its length is read to its length;
// - numbers are written and read without the locale ('.' always).
#include "runtime/files/IsamValue.h"

#include <velbra/NumClasses.h>
#include <velbra/RealMath.h>
#include <morka/morka.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace morka {

namespace {

// Raised whenever a value cannot be held by its part: a text longer than the part, an integer
// outside the 16- or 32-bit range of an integer part, or a float past FLT_MAX.
constexpr int ERR_FIT = 1062;

// The number goes into the file's iErrno before it is thrown as an int, so the file and the
// catcher both see the same error.
[[noreturn]] void s_Raise(QXFILE* pFile, int n) {
    pFile->iErrno = n;
    throw n;
}

// The copy keeps host byte order, and memcpy lets the value sit at any offset in the image,
// aligned or not.
template <class T>
void s_Native(T v, unsigned char* p) {
    std::memcpy(p, &v, sizeof v);
}

template <class T>
T s_Load(unsigned char const* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The shortest "%.<n>g" text that reads back as x.
std::string s_NumberText(dfp_t x) {
    char sz[64] = "";
    // The loop stops at the first digit count that round-trips. For example, 0.1 stops at "%.1g"
    // giving "0.1". If no count up to 17 matches, sz keeps the 17-digit text.
    for (int nDigits = 1; nDigits <= 17; ++nDigits) {
        std::string sFormat = "%." + std::to_string(nDigits) + "g";
        b_RealPrintf(sz, sizeof sz, sFormat.c_str(), x);
        if (b_ParseReal(sz, nullptr, x) == x) break;
    }
    return sz;
}

// The text of a part as stored: type 0 all its bytes, type 7 up to its
// first NUL (its whole length when it has none).
std::string s_PartText(CRecPart const& part, unsigned char const* pImage) {
    auto const* p = reinterpret_cast<char const*>(pImage + part.uOffset);
    // strnlen never reads past the part, so a text part with no NUL is taken whole.
    std::size_t n = part.uType == ISAM_STRING ? strnlen(p, part.uLength) : part.uLength;
    return std::string(p, n);
}

void s_StoreText(QXFILE* pFile, std::string const& s, CRecPart const& part, unsigned char* pImage) {
    // A text of exactly the part's length fits; one byte more raises ERR_FIT instead of being cut.
    if (s.size() > part.uLength) s_Raise(pFile, ERR_FIT);
    unsigned char* p = pImage + part.uOffset;
    if (part.uType == ISAM_CHAR) CCIsam::Stchar(s.data(), s.size(), p, part.uLength);
    else CCIsam::Ststring(s.data(), s.size(), p, part.uLength);
}

void s_StoreDouble(QXFILE* pFile, double d, CRecPart const& part, unsigned char* pImage) {
    unsigned char* p = pImage + part.uOffset;
    switch (part.uType) {
    case ISAM_DOUBLE: s_Native(d, p); return;
    case ISAM_FLOAT:
        // Infinity fails this test and raises. NaN compares false, so it passes on to the float
        // cast.
        if (std::fabs(d) > FLT_MAX) s_Raise(pFile, ERR_FIT);
        s_Native(static_cast<float>(d), p);
        return;
    case ISAM_DECIMAL:
        // Errors thrown by the decimal store are thrown again through s_Raise, so iErrno is set as
        // for every other fit error.
        try {
            CCIsam::StdecimalIEEE(d, p, part.uLength);
        } catch (int n) {
            s_Raise(pFile, n);
        }
        return;
    // Types other than double, float and decimal write nothing here.
    default: return;
    }
}

}  // namespace

void _IntToIsamBuffer(QXFILE* pFile, long n, CRecPart const& part, unsigned char* pImage) {
    unsigned char* p = pImage + part.uOffset;
    // Both ranges are tested up front. For n = 40000, b16 is false, so an INT or NINT part raises,
    // while a LONG part takes the value.
    bool b16 = n >= -32768 && n <= 32767;
    bool b32 = n >= INT32_MIN && n <= INT32_MAX;
    switch (part.uType) {
    case ISAM_INT:
    case ISAM_NINT:
        if (!b16) s_Raise(pFile, ERR_FIT);
        // INT goes through the engine's Stint encoding. NINT is two bytes in host order.
        if (part.uType == ISAM_INT) CCIsam::Stint(static_cast<int>(n), p);
        else s_Native(static_cast<int16_t>(n), p);
        return;
    case ISAM_LONG:
    case ISAM_NLONG:
        if (!b32) s_Raise(pFile, ERR_FIT);
        if (part.uType == ISAM_LONG) CCIsam::Stlong(n, p);
        else s_Native(static_cast<int32_t>(n), p);
        return;
    case ISAM_CHAR:
    // A text part gets the decimal digits, e.g. -42 becomes "-42", which needs a part of at least
    // 3 bytes.
    case ISAM_STRING: s_StoreText(pFile, std::to_string(n), part, pImage); return;
    default: s_StoreDouble(pFile, static_cast<double>(n), part, pImage); return;
    }
}

void _DfpToIsamBuffer(QXFILE* pFile, dfp_t x, CRecPart const& part, unsigned char* pImage) {
    switch (part.uType) {
    case ISAM_INT:
    case ISAM_NINT:
    case ISAM_LONG:
    case ISAM_NLONG: {
        // The value is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2. The negated test
        // also sends NaN to ERR_FIT. _IntToIsamBuffer then applies the tighter 16-bit check for
        // INT and NINT parts.
        double d = std::trunc(static_cast<double>(x));
        if (!(d >= INT32_MIN && d <= INT32_MAX)) s_Raise(pFile, ERR_FIT);
        _IntToIsamBuffer(pFile, static_cast<long>(d), part, pImage);
        return;
    }
    case ISAM_CHAR:
    case ISAM_STRING: s_StoreText(pFile, s_NumberText(x), part, pImage); return;
    default: s_StoreDouble(pFile, static_cast<double>(x), part, pImage); return;
    }
}

std::size_t _BStringToIsamBuffer(QXFILE* pFile, char const* pBytes, std::size_t nLen, CRecPart const& part,
                                 unsigned char* pImage) {
    // A null pointer counts as an empty string.
    std::string s(pBytes ? pBytes : "", pBytes ? nLen : 0);
    switch (part.uType) {
    case ISAM_CHAR:
    case ISAM_STRING:
        // The bytes are converted in place through the channel's output table. The size returned
        // is the converted text's length; CKeyWriter uses it as the number of bytes a search
        // compares.
        t_ConvertBytes(t_ConvOutTable(pFile), s.data(), s.data(), s.size());
        s_StoreText(pFile, s, part, pImage);
        return s.size();
    case ISAM_INT:
    case ISAM_NINT:
    case ISAM_LONG:
    case ISAM_NLONG: {
        int64_t n = b_ReadInteger(s.c_str());
        // A text reading exactly INT64_MAX or INT64_MIN is treated as out of range as well.
        if (n == INT64_MAX || n == INT64_MIN) s_Raise(pFile, ERR_FIT);
        _IntToIsamBuffer(pFile, n, part, pImage);
        // Non-text parts report their whole length, so a key search compares every byte of them.
        return part.uLength;
    }
    default: {
        _DfpToIsamBuffer(pFile, b_ParseReal(s.c_str(), nullptr, dfp_t()), part, pImage);
        return part.uLength;
    }
    }
}

dfp_t _IsamBufferToDfp(QXFILE*, CRecPart const& part, unsigned char const* pImage) {
    unsigned char const* p = pImage + part.uOffset;
    switch (part.uType) {
    case ISAM_CHAR:
    case ISAM_STRING: {
        return b_ParseReal(s_PartText(part, pImage).c_str(), nullptr, dfp_t());
    }
    case ISAM_INT: return static_cast<dfp_t>(CCIsam::Ldint(p));
    case ISAM_LONG: return static_cast<dfp_t>(CCIsam::Ldlong(p));
    case ISAM_DOUBLE: return static_cast<dfp_t>(s_Load<double>(p));
    case ISAM_FLOAT: return static_cast<dfp_t>(static_cast<double>(s_Load<float>(p)));
    case ISAM_NINT: return static_cast<dfp_t>(s_Load<int16_t>(p));
    case ISAM_NLONG: return static_cast<dfp_t>(s_Load<int32_t>(p));
    case ISAM_DECIMAL: return static_cast<dfp_t>(CCIsam::LddecimalIEEE(p, part.uLength));
    // A part of unknown type reads as dfp_t().
    default: return dfp_t();
    }
}

int _IsamBufferToLong(QXFILE*, CRecPart const& part, unsigned char const* pImage) {
    unsigned char const* p = pImage + part.uOffset;
    switch (part.uType) {
    case ISAM_CHAR:
    // The text is read as an integer, then narrowed through b_L.
    case ISAM_STRING: return b_L(static_cast<long>(b_ReadInteger(s_PartText(part, pImage).c_str())));
    case ISAM_INT: return CCIsam::Ldint(p);
    case ISAM_LONG: return static_cast<int>(CCIsam::Ldlong(p));
    case ISAM_DOUBLE: return b_L(s_Load<double>(p));
    case ISAM_FLOAT: return b_L(static_cast<double>(s_Load<float>(p)));
    case ISAM_NINT: return s_Load<int16_t>(p);
    case ISAM_NLONG: return s_Load<int32_t>(p);
    case ISAM_DECIMAL: return b_L(CCIsam::LddecimalIEEE(p, part.uLength));
    default: return 0;
    }
}

int _IsamBufferToInt16(QXFILE* pFile, CRecPart const& part, unsigned char const* pImage) {
    // The 32-bit result is narrowed through b_I, as the notes at the head of the file describe.
    return b_I(_IsamBufferToLong(pFile, part, pImage));
}

CBString _IsamBufferToBString(QXFILE* pFile, CRecPart const& part, unsigned char const* pImage) {
    unsigned char const* p = pImage + part.uOffset;
    // 400 bytes holds even "%f" of FLT_MAX, which is about 39 digits plus six decimals.
    char sz[400] = "";
    switch (part.uType) {
    case ISAM_CHAR:
    case ISAM_STRING: {
        std::string s = s_PartText(part, pImage);
        if (part.uType == ISAM_CHAR) {
            while (!s.empty() && std::strchr(" \t\v\f\r\n", s.back()) && s.back() != '\0') s.pop_back();
        }
        // The text goes back through the channel's input conversion, mirroring the output table
        // used on write.
        return t_strconvin(pFile, CBString(s.data(), static_cast<int>(s.size())), true);
    }
    case ISAM_INT:
    case ISAM_LONG:
    case ISAM_NINT:
    case ISAM_NLONG: return CBString(std::to_string(_IsamBufferToLong(pFile, part, pImage)).c_str());
    // "%g" gives six significant digits, unlike the shortest round-trip text used when writing
    // numbers into text parts.
    case ISAM_DOUBLE: b_RealPrintf(sz, sizeof sz, "%g", s_Load<double>(p)); break;
    case ISAM_FLOAT: {
        // dialect quirk: "%f" with its trailing zeros removed, so 2.0 reads as "2.".
        b_RealPrintf(sz, sizeof sz, "%f", static_cast<double>(s_Load<float>(p)));
        // Zeros are stripped only when a point is present. For example, 2.0 becomes "2.000000" and
        // then "2.", and 2.5 becomes "2.5".
        if (std::strchr(sz, '.')) {
            std::size_t n = std::strlen(sz);
            while (n > 0 && sz[n - 1] == '0') sz[--n] = '\0';
        }
        break;
    }
    case ISAM_DECIMAL: b_RealPrintf(sz, sizeof sz, "%g", CCIsam::LddecimalIEEE(p, part.uLength)); break;
    // An unknown part type yields an empty string.
    default: break;
    }
    return CBString(sz);
}

}  // namespace morka
