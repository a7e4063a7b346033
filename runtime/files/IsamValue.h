// IsamValue: BASIC values into ISAM record parts and back (the part types of
// morka/Isam.h). Encoding raises 1062 (stored in the channel first) where a
// value does not fit its part; decoding never fails.
#pragma once

#include <cstddef>
#include <morka/CBString.h>
#include <morka/Isam.h>
#include <velbra/Flavour.h>

namespace morka {

struct QXFILE;

// Encoders into part at pImage + offset. Numbers: integer parts take the
// value truncated toward zero and check the range; text parts the shortest
// text that reads back as the same value. A string: text parts take its
// bytes in the channel's character set (longer than the part: 1062, not
// cut), numeric parts its leading number. Parts of type 9 and above: nothing.
void _DfpToIsamBuffer(QXFILE* pFile, dfp_t x, CRecPart const& part, unsigned char* pImage);
void _IntToIsamBuffer(QXFILE* pFile, long n, CRecPart const& part, unsigned char* pImage);
// Returns the number of text bytes stored (the converted length), which
// is what a search compares of a text part.
std::size_t _BStringToIsamBuffer(QXFILE* pFile, char const* pBytes, std::size_t nLen, CRecPart const& part,
                                 unsigned char* pImage);
// Decoders. Reals reach integers through the saturating conversions.
dfp_t _IsamBufferToDfp(QXFILE* pFile, CRecPart const& part, unsigned char const* pImage);
int _IsamBufferToLong(QXFILE* pFile, CRecPart const& part, unsigned char const* pImage);
int _IsamBufferToInt16(QXFILE* pFile, CRecPart const& part, unsigned char const* pImage);
CBString _IsamBufferToBString(QXFILE* pFile, CRecPart const& part, unsigned char const* pImage);

}  // namespace morka
