// Isam: the ISAM engine (CCIsam) of the system layer: files of fixed-layout
// record images with several indexes, on the store of keyed files
// (morka/Store.h), with its lock table, durability setting and kill safety.
//
// Record description (IsamCreate's first string): parts separated by ",",
// each "TYPE:OFFSET:LENGTH" (decimal numbers, blanks allowed around them),
// optionally preceded by "SIZE;" to give the record size; without it the
// record size is the end of the last byte any part covers. Part types:
//   0 text, blank-padded (length 1..4096)   7 text, NUL-terminated (1..4096)
//   1 16-bit integer, big-endian (2)        5 16-bit integer, native (2)
//   2 32-bit integer, big-endian (4)        6 32-bit integer, native (4)
//   3 double, native (8)    4 float, native (4)
//   8 decimal (2..17 bytes: a sign-and-exponent byte, then base-100 digit
//     pairs, negative values complemented, so the bytes sort as the values)
// At most 64 parts; every part lies inside the record (1 to 65536 bytes);
// parts may overlap each other.
// Example: "2:0:4, 0:4:30, 3:34:8" (a number, a name, a balance).
//
// Index description (IsamCreate's second string: indexes separated by ";",
// IsamIndexAdd: one index): an optional word "dup" (duplicate keys allowed;
// without it a key may occur once), then the record parts of the key by
// their number in the record description counted from 1, separated by ","
// or "+". Example: "1; dup 2, 1" (unique by number, by name with duplicates).
// At most 8 key parts per index and 8 indexes per file. Keys sort part by
// part as the values do (integers and reals numerically, texts by their
// bytes); a key (with 8 bytes more in an index with duplicates) longer than
// LMDB's 511 bytes is refused with 1058. A description that does not parse
// is 1058 too, a part number outside the record 1060.
//
// Indexes are numbered from 0 in this interface, in the order they were
// given and added; deleting one renumbers the later ones down by one.
//
// File layout (one LMDB environment, see Store.h): "meta" holds the store
// header (organisation 0x400, record size) and "isam" (the definition: the
// record description and one line per index with its database name, in the
// canonical form of the grammar above, plus a generation number changed by
// every index add or delete); "records" holds the images under an 8-byte
// big-endian record id; each index is a database "ix<n>" whose keys are the
// encoded key parts (followed by the record id in an index with duplicates)
// and whose values are the record id. Every insert, update, delete and index
// build is one transaction over all of them.
//
// Key encodings (all big-endian, so LMDB's byte order is the value order):
// integers with the sign bit flipped; reals as their IEEE bits with the sign
// bit flipped for positive values and all bits flipped for negative ones, -0
// as +0 and every NaN as one NaN after +infinity; type 0 as stored; type 7
// up to its first NUL, zero bytes after; type 8 as stored.
//
// Errors: 1057 duplicate key, 1058 definition not valid (or damaged in the
// file), 1059 no such index, 1060 key part not valid, 1061 record not valid
// (an image of the wrong size in the file, or no current record), 1062 a
// value that does not fit its part (the codecs), 1063 end of the index, 1025
// no record matches a find (or the current record was deleted meanwhile).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morka {

struct QXFILE;

// Part types.
enum : uint32_t {
    ISAM_CHAR = 0, ISAM_INT = 1, ISAM_LONG = 2, ISAM_DOUBLE = 3, ISAM_FLOAT = 4,
    ISAM_NINT = 5, ISAM_NLONG = 6, ISAM_STRING = 7, ISAM_DECIMAL = 8,
};

// One part of the record image.
struct CRecPart {
    uint32_t uType = 0;
    uint32_t uOffset = 0;
    uint32_t uLength = 0;
};

// One index: the record parts of its key (numbers from 0) and whether a key
// may occur more than once; sDb names its database in the file.
struct CIsamIndex {
    std::vector<int> aiParts;
    bool bDups = false;
    std::string sDb;
};

// The definition of a file.
struct CIsamDef {
    int nRecordSize = 0;
    std::vector<CRecPart> aParts;
    std::vector<CIsamIndex> aIndexes;
    uint64_t uGeneration = 0;
    uint32_t uNextDb = 0;  // number of the next index database name
};

// The grammar. Each returns 0 or the error number (1058, 1060) and leaves
// def unchanged on error.
int t_IsamParseRecord(std::string_view sText, CIsamDef& def);
int t_IsamParseIndexes(std::string_view sText, CIsamDef const& def, std::vector<CIsamIndex>& aIndexes);
// Adds the indexes of an index description to def (at most 8 indexes in
// all), each named after the next index number (uNextDb); iFirst receives
// the number of the first one added. 0 or the error (1058, 1060), def
// unchanged then.
int t_IsamAddIndexes(std::string_view sText, CIsamDef& def, std::size_t& iFirst);
// The definition as stored in the file, and back (1058 for bad text).
std::string t_IsamFormatDef(CIsamDef const& def);
int t_IsamParseDef(std::string_view sText, CIsamDef& def);
// Bytes of the encoded key of index ix (without the record id).
int t_IsamKeyLength(CIsamDef const& def, CIsamIndex const& ix);
// Appends the encoding of part p of the image to sKey (nUse bytes of it,
// -1: all).
void t_IsamEncodePart(CRecPart const& part, unsigned char const* pImage, std::string& sKey, int nUse = -1);
// The encoded key of an index for an image.
std::string t_IsamIndexKey(CIsamDef const& def, CIsamIndex const& ix, unsigned char const* pImage);

// Creates an ISAM file; 0, 17 when the name exists, 1058/1060 for bad
// descriptions, or the error number of the store.
int t_IsamCreate(char const* pszPath, char const* pszRecord, char const* pszIndexes);

// Removes every record of an ISAM file, from every index with it, in one
// transaction (the definition stays). Raises as CStore::Open, 1011 for
// another kind of file, 1058 for a damaged definition.
void t_IsamClear(char const* pszPath);

// One finding of the consistency check.
struct CIsamProblem {
    int iIndex;          // index number
    uint64_t uRecord;    // record id
    bool bMissingRecord; // true: an index entry without its record; false: a record missing from the index
};
// Checks that every index of the file agrees with its records, in one read
// snapshot: lists every index entry whose record is missing (or does not
// carry that key) and every record missing from an index. Raises as
// CStore::Open, 1058 for a damaged definition. For a table on a server (one
// row per record, so no entry without its record) it lists every record
// whose index column does not hold the record's key.
std::vector<CIsamProblem> t_IsamCheck(char const* pszPath);

// A search key: the image with the values at their key parts' places, and
// for key parts 0..nParts-1 the number of leading bytes of each that count
// (the full length, or fewer for a text searched by its beginning).
struct CIsamKey {
    unsigned char const* pImage = nullptr;
    int nParts = 0;
    int anUse[8] = {};
};

// A file whose name resolves to a table on a database server (see
// morka/SqlLink.h) is kept there, one row per record with a column per index
// holding the encoded key; the operations are the same on both engines.
//
// The engine. The operations on a channel take its record (a channel opened
// with the ISAM organisation); the channel's record buffer (pRecord,
// nBufferSize = the record size) is the one image of the channel: reads
// leave the record there, inserts and updates write it. The operations that
// read or change a record answer false when another channel holds it
// (nothing is changed then; the run-time waits and tries again).
class CCIsam {
public:
    // The record parts of the channel's file.
    std::vector<CRecPart> const& RecordDesc(QXFILE* pFile);
    // Offset, length and type of key part iPart of index iIndex; raises 1059
    // for a bad index, 1060 for a part the index does not have.
    void GetKeyPart(QXFILE* pFile, int iIndex, int iPart, int16_t& iOffset, int16_t& iLength, int16_t& iType);
    // Number of key parts of iIndex (1059 when there is no such index).
    int KeyParts(QXFILE* pFile, int iIndex);
    // The current index (-1 while the file has none).
    int CurrentIndex(QXFILE* pFile);
    // Makes iIndex (from 0) current; 1059 when there is none.
    void IndexUse(QXFILE* pFile, int iIndex);
    // Adds an index (built from the records in one transaction) / deletes
    // one. False: another program holds what the change needs (a file on a
    // database server: a record another program holds, or a table another
    // program's transaction keeps busy). On a local file the definition is
    // versioned, so these never wait.
    bool IndexAdd(QXFILE* pFile, char const* pszIndex);
    bool IndexDel(QXFILE* pFile, int iIndex);
    // Positions on the first record of the current index matching the key
    // part by part and reads it; 1025 when none (the position is then where
    // the key would be, so NEXT gives the first record after it).
    bool Find(QXFILE* pFile, CIsamKey const& key);
    // The positional reads in the current index (first, last, next, prev).
    bool ReadFirst(QXFILE* pFile);
    bool ReadLast(QXFILE* pFile);
    bool ReadNext(QXFILE* pFile);
    bool ReadPrev(QXFILE* pFile);
    // Stores the image as a new record (it becomes the current record).
    bool Insert(QXFILE* pFile);
    // Replaces / removes the current record, with every index.
    bool Update(QXFILE* pFile);
    bool Delete(QXFILE* pFile);

    // The codecs of part types 0, 7, 1, 2 and 8. Stchar/Ststring raise 1062
    // when the text is longer than n; Ststring fills the rest with NUL bytes
    // and Stchar with blanks. StdecimalIEEE raises 1062 for a value out of
    // the decimal range or not finite; n is the part length (2..17).
    static void Stchar(char const* pText, std::size_t nText, unsigned char* p, std::size_t n);
    static void Ststring(char const* pText, std::size_t nText, unsigned char* p, std::size_t n);
    static void Stint(int n, unsigned char* p);
    static int Ldint(unsigned char const* p);
    static void Stlong(long n, unsigned char* p);
    static long Ldlong(unsigned char const* p);
    static void StdecimalIEEE(double x, unsigned char* p, std::size_t n);
    static double LddecimalIEEE(unsigned char const* p, std::size_t n);
};

// The engine object of the system layer.
CCIsam& t_Isam();

}  // namespace morka
