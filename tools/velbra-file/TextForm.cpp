// TextForm: tokens of the record text form (tools/velbra-file/TextForm.h).
// Fields are found with the run-time's field walker (b_NextField over the
// tag layouts of velbra/Record.h) and BCD numbers converted with its codec
// (bcd2dfp, dfp2bcd), so this file knows no tag size and no BCD layout of
// its own. A number is written as text only when that text reads back to the
// very same bytes (checked for every value, with the reader below); else its
// eight bytes are written in hexadecimal after '#'.
#include "TextForm.h"

#include <velbra/Bcd.h>
#include <velbra/Record.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace morka {

namespace {

// A number whose scale is above 30 goes to exponent form: coefficient 1 with exponent -31 prints
// as 1E-31.
constexpr int MAX_PLAIN_SCALE = 30;          // more fraction digits than this: exponent form
// Sixteen nines, the largest coefficient s_ReadDecimal accepts.
constexpr uint64_t MAX_COEFF = 9999999999999999ULL;
constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The letter of each number tag's token.
struct CNumberToken {
    // Pairs a number tag with the letter of its token. Each tag and each letter appears once in
    // the table.
    unsigned char cTag;
    char cLetter;
};
constexpr CNumberToken s_aNumberTokens[] = {
    {TAG_INT16, 'i'}, {TAG_INT32, 'l'}, {TAG_BCD, 'd'}, {TAG_DECIMAL, 'x'}, {TAG_DOUBLE, 'f'},
};

// Accepts either case and returns -1 for any other character. Callers test for a negative value.
int s_HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lowest byte first: 300 in 4 bytes gives 2c 01 00 00.
void s_PutLe(std::string& s, uint32_t u, int nBytes) {
    for (int i = 0; i < nBytes; ++i, u >>= 8) s += static_cast<char>(u & 0xFF);
}

// A decimal as coefficient and exponent: "[-]digits[.digits][E[+-]digits]".
bool s_ReadDecimal(std::string_view s, bool& bNegative, uint64_t& uCoeff, int& iExp) {
    std::size_t i = 0;
    // Only '-' is taken as a sign; a leading '+' fails at the digit loop.
    bNegative = !s.empty() && s[0] == '-';
    if (bNegative) ++i;
    uCoeff = 0;
    int nDigits = 0, nFraction = 0;
    bool bPoint = false, bAny = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        // A second point ends the digit loop, and the check after the loop then refuses the text.
        if (c == '.' && !bPoint) {
            bPoint = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        bAny = true;
        if (bPoint) ++nFraction;
        // Leading zeros are skipped without counting toward the 16 digits, but they still count as
        // fraction digits. "-0.00" gives coefficient 0 and exponent -2.
        if (uCoeff == 0 && c == '0') continue;
        // More than 16 significant digits are refused rather than rounded.
        if (++nDigits > 16) return false;
        uCoeff = uCoeff * 10 + static_cast<uint64_t>(c - '0');
    }
    // Texts with no digit at all, such as "", "-" or ".", fail here.
    if (!bAny || uCoeff > MAX_COEFF) return false;
    long lExp = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        // from_chars takes no '+', so a '+' after E is stepped over. The exponent is bounded to
        // ±100000 so that the int arithmetic below cannot overflow.
        auto [p, ec] = std::from_chars(s.data() + i + 1 + (i + 1 < s.size() && s[i + 1] == '+'), s.data() + s.size(), lExp);
        if (ec != std::errc() || p != s.data() + s.size() || lExp < -100000 || lExp > 100000) return false;
    } else if (i != s.size()) {
        return false;
    }
    // "1.50" gives 150 and -2, and "15E3" gives 15 and 3.
    iExp = static_cast<int>(lExp) - nFraction;
    return true;
}

void s_AppendDecimal(std::string& sOut, bool bNegative, uint64_t uCoeff, int iExp) {
    if (bNegative) sOut += '-';
    std::string sDigits = std::to_string(uCoeff);
    // A positive exponent keeps E form, so 15E3 is written back as 15E3 and not as 15000.
    if (iExp > 0 || -iExp > MAX_PLAIN_SCALE) {
        sOut += sDigits;
        sOut += 'E';
        sOut += std::to_string(iExp);
        return;
    }
    std::size_t nScale = static_cast<std::size_t>(-iExp);
    // Pads the number so that a digit stands before the point: coefficient 5 at scale 3 becomes
    // "0005" and then "0.005".
    if (sDigits.size() <= nScale) sDigits.insert(0, nScale + 1 - sDigits.size(), '0');
    // With scale 0 no point is written, so coefficient 15 prints as "15".
    if (nScale) sDigits.insert(sDigits.size() - nScale, 1, '.');
    sOut += sDigits;
}

// The bytes of a number token's value text (after the letter and ':').
bool s_NumberBytes(unsigned char cTag, std::string_view sText, unsigned char* p) {
    // The # form always gives exactly 8 bytes, whatever the tag. Field then keeps only the tag's
    // fixed size of them.
    if (!sText.empty() && sText[0] == '#') {
        std::string sBytes;
        if (!ft_ReadHex(sText.substr(1), sBytes) || sBytes.size() != 8) return false;
        std::memcpy(p, sBytes.data(), 8);
        return true;
    }
    bool bNegative;
    uint64_t uCoeff;
    int iExp;
    switch (cTag) {
    case TAG_INT16:
    case TAG_INT32: {
        long long n;
        // The whole text must be one integer with no '+' and nothing after it.
        auto [pEnd, ec] = std::from_chars(sText.data(), sText.data() + sText.size(), n);
        if (ec != std::errc() || pEnd != sText.data() + sText.size()) return false;
        int nBytes = cTag == TAG_INT16 ? 2 : 4;
        long long nMin = cTag == TAG_INT16 ? -32768 : std::numeric_limits<int32_t>::min();
        long long nMax = cTag == TAG_INT16 ? 32767 : std::numeric_limits<int32_t>::max();
        // Out-of-range values are refused, not wrapped: i:32768 fails.
        if (n < nMin || n > nMax) return false;
        auto u = static_cast<uint32_t>(n);
        // Two's complement, lowest byte first: -7 as a 2-byte field is f9 ff.
        for (int i = 0; i < nBytes; ++i, u >>= 8) p[i] = static_cast<unsigned char>(u);
        return true;
    }
    case TAG_BCD: {
        unsigned char ab[8];
        // BCD goes from text to decimal64 through b_BidJoin, then through the codec's dfp2bcd. A
        // failure in either step refuses the value, as d:1E64 is refused in the tests.
        if (!s_ReadDecimal(sText, bNegative, uCoeff, iExp) || !b_BidJoin(bNegative, uCoeff, iExp, ab)) return false;
        decimal64 x;
        std::memcpy(&x, ab, sizeof x);
        return dfp2bcd(x, p);
    }
    case TAG_DECIMAL:
        // The decimal tag stores b_BidJoin's bytes directly.
        return s_ReadDecimal(sText, bNegative, uCoeff, iExp) && b_BidJoin(bNegative, uCoeff, iExp, p);
    default: {
        double x;
        // The double tag is read with from_chars, which also reads inf and -0.
        auto [pEnd, ec] = std::from_chars(sText.data(), sText.data() + sText.size(), x);
        if (ec != std::errc() || pEnd != sText.data() + sText.size()) return false;
        std::memcpy(p, &x, 8);
        return true;
    }
    }
}

// The value text of a number field's payload.
void s_AppendNumberText(std::string& sOut, unsigned char cTag, unsigned char const* p) {
    bool bNegative;
    uint64_t uCoeff;
    int iExp;
    switch (cTag) {
    // The sign comes from casting to the field's width: bytes ff ff print as -1.
    case TAG_INT16: sOut += std::to_string(static_cast<int16_t>(b_GetLe(p, 2))); return;
    case TAG_INT32: sOut += std::to_string(static_cast<int32_t>(b_GetLe(p, 4))); return;
    case TAG_BCD: {
        decimal64 x = bcd2dfp(p);
        unsigned char ab[8];
        std::memcpy(ab, &x, sizeof ab);
        b_BidSplit(ab, bNegative, uCoeff, iExp);
        // Trailing zeros are stripped so the shortest text is written: coefficient 1250 with
        // exponent -3 becomes 125 with -2, printed 1.25.
        while (uCoeff != 0 && uCoeff % 10 == 0) {
            uCoeff /= 10;
            ++iExp;
        }
        // A zero prints as 0 whatever exponent it was stored with.
        if (uCoeff == 0) iExp = 0;
        s_AppendDecimal(sOut, bNegative, uCoeff, iExp);
        return;
    }
    case TAG_DECIMAL:
        // The coefficient is kept as stored, so 1.50 stays 1.50. When b_BidSplit fails, no text is
        // written and s_AppendNumber writes hexadecimal.
        if (b_BidSplit(p, bNegative, uCoeff, iExp)) s_AppendDecimal(sOut, bNegative, uCoeff, iExp);
        return;
    default: {
        double x;
        std::memcpy(&x, p, 8);
        // NaN gives no text, which sends s_AppendNumber to the hexadecimal form.
        if (std::isnan(x)) return;
        char sz[64];
        // to_chars writes the shortest text that reads back to the same double: 0.1 and 1e+300.
        auto [pEnd, ec] = std::to_chars(sz, sz + sizeof sz, x);
        if (ec == std::errc()) sOut.append(sz, pEnd);
        return;
    }
    }
}

// Writes the value as text, reads that text back, and compares the tag's fixed bytes. When the
// text is empty or gives other bytes, it is replaced by '#' and eight bytes in hexadecimal.
void s_AppendNumber(std::string& sOut, char cLetter, unsigned char cTag, unsigned char const* p) {
    sOut += cLetter;
    sOut += ':';
    std::size_t nStart = sOut.size();
    s_AppendNumberText(sOut, cTag, p);
    unsigned char ab[8] = {};
    bool bSame = sOut.size() > nStart &&
                 s_NumberBytes(cTag, std::string_view(sOut).substr(nStart), ab) &&
                 std::memcmp(ab, p, static_cast<std::size_t>(b_TagLayout(cTag).nFixed)) == 0;
    if (bSame) return;
    sOut.resize(nStart);
    sOut += '#';
    ft_AppendHex(sOut, std::string_view(reinterpret_cast<char const*>(p), 8));
}

// The tag a writer gives a string of n bytes; the token prefix marks another.
unsigned char s_StringTag(std::size_t n) { return n <= 255 ? TAG_STRING8 : TAG_STRING32; }
// L and M force a string tag other than the one s_StringTag picks for that length. A lone '-' is a
// part of zero bytes.
constexpr char PREFIX_STRING32 = 'L';
constexpr char PREFIX_STRING16 = 'M';
constexpr char ZERO_PART = '-';

}  // namespace

// Two lowercase digits per byte, the high nibble first.
void ft_AppendHex(std::string& sOut, std::string_view sBytes) {
    for (char c : sBytes) {
        auto u = static_cast<unsigned char>(c);
        sOut += HEX_DIGITS[u >> 4];
        sOut += HEX_DIGITS[u & 15];
    }
}

// An odd length fails. On failure sBytes may hold the bytes read up to that point.
bool ft_ReadHex(std::string_view sHex, std::string& sBytes) {
    if (sHex.size() % 2) return false;
    sBytes.clear();
    for (std::size_t i = 0; i < sHex.size(); i += 2) {
        int h = s_HexValue(sHex[i]), l = s_HexValue(sHex[i + 1]);
        if (h < 0 || l < 0) return false;
        sBytes += static_cast<char>(h << 4 | l);
    }
    return true;
}

// Printable ASCII other than the quote and the backslash is written as it is. Everything else uses
// an escape, with \xHH lowercase: byte e9 becomes \xe9.
void ft_AppendQuoted(std::string& sOut, std::string_view sBytes) {
    sOut += '"';
    for (char c : sBytes) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': sOut += "\\\""; break;
        case '\\': sOut += "\\\\"; break;
        case '\n': sOut += "\\n"; break;
        case '\r': sOut += "\\r"; break;
        case '\t': sOut += "\\t"; break;
        case '\0': sOut += "\\0"; break;
        default:
            if (u >= 0x20 && u < 0x7F) {
                sOut += c;
            } else {
                sOut += "\\x";
                sOut += HEX_DIGITS[u >> 4];
                sOut += HEX_DIGITS[u & 15];
            }
        }
    }
    sOut += '"';
}

void ft_AppendFields(std::string& sOut, std::string_view sRecord) {
    auto const* pRec = reinterpret_cast<unsigned char const*>(sRecord.data());
    int nLimit = static_cast<int>(sRecord.size());
    int iPos = 0;
    bool bFirst = true;
    for (;;) {
        int iStart = iPos;
        CFieldAt f;
        CFieldStep eStep = b_NextField(pRec, nLimit, iPos, f);
        // Output stops only when the walker reports End at or past the limit. An End before the
        // limit, or an error, falls through to raw.
        if (eStep == CFieldStep::End && iStart >= nLimit) return;
        if (!bFirst) sOut += ' ';
        bFirst = false;
        if (eStep != CFieldStep::Field) {
            // A 0 byte or a field that does not decode: the rest as it is.
            sOut += "raw:";
            // Everything from this field to the record's end is written as one hex token, and the
            // loop stops, so raw: is always the last value. Field requires the same of the text it
            // reads.
            ft_AppendHex(sOut, sRecord.substr(static_cast<std::size_t>(iStart)));
            return;
        }
        CTagLayout t = b_TagLayout(f.cTag);
        if (t.bString) {
            std::size_t n = static_cast<std::size_t>(f.nLen);
            // A 10-byte string stored with the 4-byte tag gets the L prefix. A 300-byte string
            // with that tag needs no prefix.
            if (f.cTag == TAG_STRING16) sOut += PREFIX_STRING16;
            else if (f.cTag != s_StringTag(n)) sOut += PREFIX_STRING32;
            ft_AppendQuoted(sOut, sRecord.substr(static_cast<std::size_t>(f.iPayload), n));
            continue;
        }
        for (CNumberToken const& tok : s_aNumberTokens)
            if (tok.cTag == f.cTag) s_AppendNumber(sOut, tok.cLetter, f.cTag, pRec + f.iPayload);
    }
}

// Keeps the reason and returns false, so callers can return its result directly.
bool CTokenReader::Fail(std::string sWhy) {
    m_sError = std::move(sWhy);
    return false;
}

// Skips spaces only, and leaves m_i on the next token.
bool CTokenReader::AtEnd() {
    while (m_i < m_s.size() && m_s[m_i] == ' ') ++m_i;
    return m_i >= m_s.size();
}

// A word runs to the next space or the end of the text.
bool CTokenReader::Word(std::string_view& sWord) {
    if (AtEnd()) return Fail("a value is missing");
    std::size_t iStart = m_i;
    while (m_i < m_s.size() && m_s[m_i] != ' ') ++m_i;
    sWord = m_s.substr(iStart, m_i - iStart);
    return true;
}

bool CTokenReader::Quoted(std::string& sBytes, char& cPrefix) {
    if (AtEnd()) return Fail("a string is missing");
    cPrefix = 0;
    // Any single character before the quote is taken as the prefix. Each caller decides which
    // prefixes it accepts.
    if (m_s[m_i] != '"') cPrefix = m_s[m_i++];
    if (m_i >= m_s.size() || m_s[m_i] != '"') return Fail("a string must begin with a double quote");
    ++m_i;
    sBytes.clear();
    for (;;) {
        if (m_i >= m_s.size()) return Fail("a string has no closing quote");
        char c = m_s[m_i++];
        if (c == '"') break;
        if (c != '\\') {
            sBytes += c;
            continue;
        }
        if (m_i >= m_s.size()) return Fail("a string ends inside an escape");
        char e = m_s[m_i++];
        switch (e) {
        case '"':
        case '\\': sBytes += e; break;
        case 'n': sBytes += '\n'; break;
        case 'r': sBytes += '\r'; break;
        case 't': sBytes += '\t'; break;
        case '0': sBytes += '\0'; break;
        case 'x': {
            // Both digits must be present and hexadecimal: "\x4" at the end of a string fails.
            int h = m_i + 1 < m_s.size() ? s_HexValue(m_s[m_i]) : -1;
            int l = h >= 0 ? s_HexValue(m_s[m_i + 1]) : -1;
            if (l < 0) return Fail("\\x must be followed by two hexadecimal digits");
            sBytes += static_cast<char>(h << 4 | l);
            m_i += 2;
            break;
        }
        default: return Fail(std::string("unknown escape \\") + e);
        }
    }
    // The closing quote must be followed by a space or the end, so "a"b is refused.
    if (m_i < m_s.size() && m_s[m_i] != ' ') return Fail("a blank must follow a string");
    return true;
}

bool CTokenReader::Setting(std::string& sName, std::string& sValue) {
    if (AtEnd()) return Fail("a setting is missing");
    std::size_t iEq = m_s.find('=', m_i);
    std::size_t iBlank = m_s.find(' ', m_i);
    // The '=' must come before the first space. When there is no space, iBlank is npos and any '='
    // passes.
    if (iEq == std::string_view::npos || iEq > iBlank) return Fail("a setting must read NAME=VALUE");
    sName.assign(m_s.substr(m_i, iEq - m_i));
    m_i = iEq + 1;
    if (m_i < m_s.size() && m_s[m_i] == '"') {
        char cPrefix;
        return Quoted(sValue, cPrefix);
    }
    std::string_view sWord;
    if (!Word(sWord)) return false;
    sValue.assign(sWord);
    return true;
}

bool CTokenReader::Field(std::string& sRecord) {
    // Returns false at the end without a reason. Fields never calls it there.
    if (AtEnd()) return false;
    char c = m_s[m_i];
    // L or M counts as a prefix only when a quote follows it directly.
    if (c == '"' || ((c == PREFIX_STRING32 || c == PREFIX_STRING16) && m_i + 1 < m_s.size() && m_s[m_i + 1] == '"')) {
        std::string sBytes;
        char cPrefix;
        if (!Quoted(sBytes, cPrefix)) return false;
        unsigned char cTag = s_StringTag(sBytes.size());
        if (cPrefix == PREFIX_STRING16) cTag = TAG_STRING16;
        else if (cPrefix == PREFIX_STRING32) cTag = TAG_STRING32;
        if (cTag == TAG_STRING16 && sBytes.size() > 0xFFFF) return Fail("an M string holds at most 65535 bytes");
        sRecord += static_cast<char>(cTag);
        // The length is written in the tag's fixed size, lowest byte first.
        s_PutLe(sRecord, static_cast<uint32_t>(sBytes.size()), b_TagLayout(cTag).nFixed);
        sRecord += sBytes;
        return true;
    }
    std::string_view sWord;
    if (!Word(sWord)) return false;
    if (sWord.substr(0, 4) == "raw:") {
        std::string sBytes;
        if (!ft_ReadHex(sWord.substr(4), sBytes)) return Fail("raw: must be followed by pairs of hexadecimal digits");
        // Raw bytes are taken as they are and must end the record.
        if (!AtEnd()) return Fail("raw: must be the last value of a record");
        sRecord += sBytes;
        return true;
    }
    for (CNumberToken const& tok : s_aNumberTokens) {
        if (sWord.size() < 2 || sWord[0] != tok.cLetter || sWord[1] != ':') continue;
        unsigned char ab[8];
        if (!s_NumberBytes(tok.cTag, sWord.substr(2), ab)) return Fail("not a valid value: " + std::string(sWord));
        sRecord += static_cast<char>(tok.cTag);
        sRecord.append(reinterpret_cast<char const*>(ab), static_cast<std::size_t>(b_TagLayout(tok.cTag).nFixed));
        return true;
    }
    return Fail("not a field: " + std::string(sWord));
}

bool CTokenReader::Fields(std::string& sRecord) {
    while (!AtEnd())
        if (!Field(sRecord)) return false;
    return true;
}

// Part values: texts quoted, numbers as words; each encoded with the
// engine's codec of its type.
bool CTokenReader::Part(CRecPart const& part, unsigned char* pImage) {
    // The part is written at its own offset in the caller's image.
    unsigned char* p = pImage + part.uOffset;
    std::size_t n = part.uLength;
    // '-' must be a whole token and fills the part with zero bytes.
    if (!AtEnd() && m_s[m_i] == ZERO_PART && (m_i + 1 == m_s.size() || m_s[m_i + 1] == ' ')) {
        ++m_i;
        std::memset(p, 0, n);
        return true;
    }
    if (part.uType == ISAM_CHAR || part.uType == ISAM_STRING) {
        std::string sBytes;
        char cPrefix;
        if (!Quoted(sBytes, cPrefix)) return false;
        if (cPrefix) return Fail("a text part takes a plain string");
        // A shorter text is padded by the part's codec, and a longer one is refused.
        if (sBytes.size() > n) return Fail("a text longer than its part");
        if (part.uType == ISAM_CHAR) CCIsam::Stchar(sBytes.data(), sBytes.size(), p, n);
        else CCIsam::Ststring(sBytes.data(), sBytes.size(), p, n);
        return true;
    }
    std::string_view sWord;
    if (!Word(sWord)) return false;
    char const* pBegin = sWord.data();
    char const* pEnd = pBegin + sWord.size();
    auto fnWhole = [&](std::from_chars_result r) { return r.ec == std::errc() && r.ptr == pEnd; };
    long long nInt = 0;
    double x = 0;
    float fl = 0;
    // Integers are read as long long and then checked against the part's width, so 40000 fails for
    // a 2-byte part.
    bool bInteger = part.uType == ISAM_INT || part.uType == ISAM_NINT || part.uType == ISAM_LONG || part.uType == ISAM_NLONG;
    bool bOk = bInteger ? fnWhole(std::from_chars(pBegin, pEnd, nInt))
               : part.uType == ISAM_FLOAT ? fnWhole(std::from_chars(pBegin, pEnd, fl))
                                          : fnWhole(std::from_chars(pBegin, pEnd, x));
    bool b16 = part.uType == ISAM_INT || part.uType == ISAM_NINT;
    if (bOk && bInteger) {
        bOk = b16 ? nInt >= -32768 && nInt <= 32767
                  : nInt >= std::numeric_limits<int32_t>::min() && nInt <= std::numeric_limits<int32_t>::max();
    }
    if (!bOk) return Fail("not a valid value: " + std::string(sWord));
    switch (part.uType) {
    case ISAM_INT: CCIsam::Stint(static_cast<int>(nInt), p); break;
    case ISAM_LONG: CCIsam::Stlong(static_cast<long>(nInt), p); break;
    case ISAM_NINT: {
        auto i = static_cast<int16_t>(nInt);
        std::memcpy(p, &i, 2);
        break;
    }
    case ISAM_NLONG: {
        auto i = static_cast<int32_t>(nInt);
        std::memcpy(p, &i, 4);
        break;
    }
    case ISAM_DOUBLE: std::memcpy(p, &x, 8); break;
    case ISAM_FLOAT: std::memcpy(p, &fl, 4); break;
    default:
        // Decimal parts are read as a double. Their codec throws an int when the value is out of
        // range.
        try {
            CCIsam::StdecimalIEEE(x, p, n);
        } catch (int) {
            return Fail("a value out of its decimal part's range: " + std::string(sWord));
        }
    }
    return true;
}

bool CTokenReader::Image(CIsamDef const& def, std::string& sImage) {
    // The image starts as zero bytes, so gaps between parts stay zero.
    sImage.assign(static_cast<std::size_t>(def.nRecordSize), '\0');
    std::size_t iSave = m_i;
    std::string_view sWord;
    // Raw is tried first. When the first word is not raw, the reader goes back and its error is
    // cleared, since Word fails on an empty line.
    if (Word(sWord) && sWord.substr(0, 4) == "raw:") {
        if (!ft_ReadHex(sWord.substr(4), sImage) || sImage.size() != static_cast<std::size_t>(def.nRecordSize))
            return Fail("raw: must give the record size in hexadecimal pairs");
        // A raw image must be the record's whole size and the only token on the line.
        if (!AtEnd()) return Fail("raw: must be the only value of an ISAM record");
        return true;
    }
    m_i = iSave;
    m_sError.clear();
    auto* pImage = reinterpret_cast<unsigned char*>(sImage.data());
    for (CRecPart const& part : def.aParts)
        if (!Part(part, pImage)) return false;
    // Extra tokens after the last part are refused.
    if (!AtEnd()) return Fail("more values than record parts");
    return true;
}

namespace {

// A part stored in the host's own representation.
template <class T>
T s_Native(unsigned char const* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Replaces the value of every part of zero bytes that does not give them
// back by "-".
void s_ZeroParts(std::string& sOut, std::size_t nStart, CIsamDef const& def, std::string_view sImage) {
    // Reads back the line just written, part by part, into a scratch image.
    CTokenReader reader(std::string_view(sOut).substr(nStart));
    std::string sScratch(sImage.size(), '\0');
    auto* pScratch = reinterpret_cast<unsigned char*>(sScratch.data());
    std::string sNew;
    std::size_t iFrom = 0;
    std::string_view sLine = std::string_view(sOut).substr(nStart);
    for (CRecPart const& part : def.aParts) {
        // Skips blanks so that the saved position is the first character of the token.
        reader.AtEnd();
        std::size_t iTokenStart = reader.Position();
        bool bOk = reader.Part(part, pScratch);
        std::size_t iTokenEnd = reader.Position();
        std::string_view sPart = sImage.substr(part.uOffset, part.uLength);
        bool bZero = sPart.find_first_not_of('\0') == std::string_view::npos;
        // A blank-padded text never written reads as NULs: "-" says it plainly.
        bool bSame = bOk && std::memcmp(pScratch + part.uOffset, sPart.data(), sPart.size()) == 0;
        // A token is kept when its part has a non-zero byte, or when its text gives back the zeros
        // and the part is not a CHAR part.
        if (!bZero || (bSame && part.uType != ISAM_CHAR)) continue;
        // Copies the text up to the token and puts '-' in place of the token.
        sNew.append(sLine.substr(iFrom, iTokenStart - iFrom));
        sNew += ZERO_PART;
        iFrom = iTokenEnd;
    }
    // When no part needs '-', the line stays as written.
    if (sNew.empty()) return;
    sNew.append(sLine.substr(iFrom));
    sOut.resize(nStart);
    sOut += sNew;
}

}  // namespace

void ft_AppendPartValues(std::string& sOut, std::vector<CRecPart> const& aParts, std::string_view sImage) {
    auto const* pImage = reinterpret_cast<unsigned char const*>(sImage.data());
    for (std::size_t i = 0; i < aParts.size(); ++i) {
        CRecPart const& part = aParts[i];
        // A part that ends past the image stops the output. ft_AppendImage then finds the line
        // does not read back and writes raw.
        if (part.uOffset + part.uLength > sImage.size()) return;
        unsigned char const* p = pImage + part.uOffset;
        std::size_t n = part.uLength;
        if (i) sOut += ' ';
        char sz[64];
        std::to_chars_result r{sz, std::errc()};
        switch (part.uType) {
        case ISAM_CHAR: {
            std::string_view s(reinterpret_cast<char const*>(p), n);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            ft_AppendQuoted(sOut, s);
            continue;
        }
        case ISAM_STRING:
            // A STRING part ends at its first NUL, or at its full length when it has none.
            ft_AppendQuoted(sOut, std::string_view(reinterpret_cast<char const*>(p), strnlen(reinterpret_cast<char const*>(p), n)));
            continue;
        case ISAM_INT: r = std::to_chars(sz, sz + sizeof sz, CCIsam::Ldint(p)); break;
        case ISAM_LONG: r = std::to_chars(sz, sz + sizeof sz, CCIsam::Ldlong(p)); break;
        case ISAM_NINT: r = std::to_chars(sz, sz + sizeof sz, s_Native<int16_t>(p)); break;
        case ISAM_NLONG: r = std::to_chars(sz, sz + sizeof sz, s_Native<int32_t>(p)); break;
        case ISAM_DOUBLE: r = std::to_chars(sz, sz + sizeof sz, s_Native<double>(p)); break;
        case ISAM_FLOAT: r = std::to_chars(sz, sz + sizeof sz, s_Native<float>(p)); break;
        // Every other type is read as a decimal through a double.
        default: r = std::to_chars(sz, sz + sizeof sz, CCIsam::LddecimalIEEE(p, n)); break;
        }
        sOut.append(sz, r.ptr);
    }
}

void ft_AppendImage(std::string& sOut, CIsamDef const& def, std::string_view sImage) {
    std::size_t nStart = sOut.size();
    // An image of the wrong size goes straight to raw.
    bool bFits = sImage.size() == static_cast<std::size_t>(def.nRecordSize);
    if (bFits) {
        ft_AppendPartValues(sOut, def.aParts, sImage);
        s_ZeroParts(sOut, nStart, def, sImage);
    }
    // The parts must give back the whole image (gaps between parts zero,
    // texts padded as the codecs pad them, numbers exact); else it is raw.
    std::string sBack;
    CTokenReader back(std::string_view(sOut).substr(nStart));
    // Parts are kept only when reading the line back gives the exact image. Otherwise the line is
    // replaced by raw: and the image in hexadecimal.
    if (bFits && back.Image(def, sBack) && sBack == sImage) return;
    sOut.resize(nStart);
    sOut += "raw:";
    ft_AppendHex(sOut, sImage);
}

}  // namespace morka
