// Record: the tagged field codec of binary records (WRITE, WRITE KEY, READ,
// READ KEY and their MAT forms). A record is a sequence of fields, each a tag
// byte and its value, ended by a 0 byte (stream) or by the record length and
// the zero fill (record buffer). Multi-byte integers are little-endian. The
// tags and their sizes are listed once, in b_aTagLayouts below:
//   tag 1 CInt16   2 legacy BCD number (velbra/Bcd.h)   3 decimal64 BID
//   6 IEEE double   9 CInt32   4, 12, 5 strings with a 1-, 2- or 4-byte length
// Numbers are written as tag 2. A value the BCD form cannot hold exactly
// enough is written so that it is not changed: beyond the BCD range (or not
// finite) the IEEE flavour writes tag 6; the decimal flavour writes tag 3 for
// every value that is not exact in 14 digits.
//
// All operations take the channel first. An error is stored in the channel's
// iErrno and thrown as an int.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <iterator>
#include <morka/FileMngr.h>
#include <velbra/TypeBase.h>

namespace morka {

enum : unsigned char {
    TAG_END = 0,
    TAG_INT16 = 1,
    TAG_BCD = 2,
    TAG_DECIMAL = 3,
    TAG_STRING8 = 4,
    TAG_STRING32 = 5,
    TAG_DOUBLE = 6,
    TAG_INT32 = 9,
    TAG_STRING16 = 12,
};

// The layout of each tag's field, the one description every reader of the
// format follows: after the tag byte come nFixed bytes (the value, or for a
// string its little-endian length prefix), then for a string as many bytes
// as the prefix says (bSigned: the prefix is a signed number). nFixed -1: no
// field starts with this byte. Tag 0 ends a stream record.
struct CTagLayout {
    int8_t nFixed;
    bool bString;
    bool bSigned;
};
inline constexpr CTagLayout b_aTagLayouts[] = {
    {0, false, false},   // 0 TAG_END
    {2, false, false},   // 1 TAG_INT16
    {8, false, false},   // 2 TAG_BCD
    {8, false, false},   // 3 TAG_DECIMAL
    {1, true, false},    // 4 TAG_STRING8
    {4, true, true},     // 5 TAG_STRING32
    {8, false, false},   // 6 TAG_DOUBLE
    {-1, false, false},  // 7
    {-1, false, false},  // 8
    {4, false, false},   // 9 TAG_INT32
    {-1, false, false},  // 10
    {-1, false, false},  // 11
    {2, true, false},    // 12 TAG_STRING16
};
constexpr CTagLayout b_TagLayout(unsigned char cTag) {
    return cTag < std::size(b_aTagLayouts) ? b_aTagLayouts[cTag] : CTagLayout{-1, false, false};
}
// True for a byte that starts a field (any tag but the end byte).
constexpr bool b_StartsField(unsigned char cTag) { return cTag != TAG_END && b_TagLayout(cTag).nFixed >= 0; }

// The little-endian unsigned number of nBytes (1 to 4) at p.
constexpr uint32_t b_GetLe(unsigned char const* p, int nBytes) {
    uint32_t u = 0;
    for (int i = nBytes - 1; i >= 0; --i) u = u << 8 | p[i];
    return u;
}
// The length a string field's prefix at pPrefix gives (negative only for a
// damaged tag 5 prefix).
constexpr long long b_StringLength(unsigned char cTag, unsigned char const* pPrefix) {
    CTagLayout t = b_TagLayout(cTag);
    uint32_t u = b_GetLe(pPrefix, t.nFixed);
    return t.bSigned ? static_cast<long long>(static_cast<int32_t>(u)) : static_cast<long long>(u);
}

// The field walker of the codec: one field of the nLimit valid bytes at pRec,
// starting at iPos. Results:
//   Field      the field is whole: f holds its tag, payload offset and length
//              (a string's bytes after its prefix); iPos is past it;
//   End        iPos is at nLimit (nothing read), or the byte there is 0 (iPos
//              past it);
//   BadTag     the byte at iPos starts no field;
//   Cut        the fixed part (value or length prefix) reaches past nLimit;
//   BadLength  a negative string length (f.nLen holds it);
//   Overrun    the string's bytes reach past nLimit (f.nLen holds the length).
// After BadTag, Cut, BadLength and Overrun iPos is just past the tag, and
// f.cTag is the byte read.
enum class CFieldStep { Field, End, BadTag, Cut, BadLength, Overrun };
struct CFieldAt {
    unsigned char cTag = TAG_END;
    int iPayload = 0;
    long long nLen = 0;
};
CFieldStep b_NextField(unsigned char const* pRec, int nLimit, int& iPos, CFieldAt& f);

// Appending to the record buffer at iWritePos. Each field must fit whole
// between iWritePos and nBufferSize, else 1028 is raised and neither the
// buffer nor iWritePos changes. Strings are converted to the channel's
// character set first (t_strconvout); 255 bytes or fewer take tag 4.
void _BAppendInt16(QXFILE* pFile, int n);
void _BAppendLong(QXFILE* pFile, int n);
void _BAppendDfp(QXFILE* pFile, dfp_t x);
void _BAppendString(QXFILE* pFile, char const* pBytes, int nLen);
// A record's public members, in map order (nested records in place).
void _BAppendType(QXFILE* pFile, CTypeMap const* pMap);
// The operands of WRITE KEY: letters c d i l r s t z, passed as for PRINT;
// any other letter raises 1030.
void _Vars2Buffer(QXFILE* pFile, char const* pszTypes, va_list* pAp);
// The operands of MAT WRITE KEY: C D I L S T, each (array, rows, cols).
void _Arrays2Buffer(QXFILE* pFile, char const* pszTypes, va_list* pAp);

// Writing the same bytes to a sequential channel (its output driver). Strings
// are converted unless bit 4 of Morka.uStreamFlags is set. A write error
// raises its system number; bytes already written stay in the stream.
void _FWriteInt16(QXFILE* pFile, int n);
void _FWriteLong(QXFILE* pFile, int n);
void _FWriteDfp(QXFILE* pFile, dfp_t x);
void _FWriteString(QXFILE* pFile, char const* pBytes, int nLen);
void _FWriteType(QXFILE* pFile, CTypeMap const* pMap);
// WRITE and MAT WRITE operands, as _Vars2Buffer and _Arrays2Buffer.
void _Vars2Stream(QXFILE* pFile, char const* pszTypes, va_list* pAp);
void _Arrays2Stream(QXFILE* pFile, char const* pszTypes, va_list* pAp);
// A whole WRITE (bArrays false) or MAT WRITE record: the operands' fields
// and the end byte, handed to the channel's driver in one piece
// (CDriver::PutRecord: the record's end is a flush point). When an operand
// fails, the fields before it are written without the end byte.
void _FWriteRecord(QXFILE* pFile, char const* pszTypes, va_list* pAp, bool bArrays);
// Ends a stream record: byte 0, then a flush point of the channel (the
// stream driver hands the output to the system there, unless b_flushdelay
// allows it to wait some milliseconds); raises the system number of a failure.
void _FWriteEor(QXFILE* pFile);

// Fetching the next field of the record buffer, converted to the kind asked
// for. Past the record's end (or after a 0 tag) the end-of-record flag is set
// and the result is 0 or "". An invalid tag raises 1088 (flag set, field not
// counted); a string field reaching past the record length, or a negative
// length, raises 1087; a fixed-size field cut by the record length raises
// 1088. Each field fetched counts in nFields.
dfp_t _BFetchDfp(QXFILE* pFile);
int _BFetchInteger(QXFILE* pFile);
CBString _BFetchString(QXFILE* pFile);
// Fills a record's public members in map order.
void _BufferToType(QXFILE* pFile, CTypeMap const* pMap);
// READ: fills the variables (letters c d i l r s t, by address; 1030 for any
// other), then counts the remaining fields of the record, so that nFields
// holds the record's field count (from the last io list, when there is one).
void _Buffer2Vars(QXFILE* pFile, char const* pszTypes, va_list* pAp);
// MAT READ: fills arrays (C D I L S T, each with rows and cols).
void _Buffer2Arrays(QXFILE* pFile, char const* pszTypes, va_list* pAp);

// Reads the next record of a sequential channel into the record buffer
// (through its driver: the console reads standard input; a channel of
// another organisation reads with the driver's ReadRecord).
// At the end of the stream bEndOfFile is set; no error is raised for it. A
// byte that cannot start a field ends the record: the reader skips to the
// next byte that can (left for the next record), past a 0 byte, or to the end.
void _Read(QXFILE* pFile);
// OPEN for append of a sequential file: reads the records to the end and
// cuts away a torn last record (a writer killed while writing it), so that
// the records appended follow the last whole one. A file with a byte that
// cannot start a field (text that PRINT wrote) is left whole. The stream is
// left at the end of the file.
void _CutTornTail(QXFILE* pFile);

}  // namespace morka
