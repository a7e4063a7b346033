// RecordChannel: one channel's view of a keyed or record-number file, as the
// keyed drivers (morka/DrvKeyed.cpp) use it, whatever engine keeps the file:
// the local store (CStoreChannel, morka/Store.h) or a database server
// (CSqlChannel, morka/SqlChannel.h). Keys are the logical keys: the key bytes
// of a string-keyed file, t_RecnoKey(n) of a record-number file. Operations
// return false when another program (or channel) holds the record (nothing is
// changed then; the run-time waits and tries again) and raise 1025 for a
// missing key, 1063 at the end of the file, or an error of the engine.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morka {

// Header of a keyed or record-number file.
struct CStoreHeader {
    int eOrg = 0;           // ORG_KEYED (string keys) or ORG_DIRECT (record numbers)
    int nRecordSize = 0;    // record buffer size of the file's channels
    int nKeyLen = 0;        // maximum string key length (0 for record numbers)
};

// A position in key order: before the first record, at a key, past the last.
enum class CRecordPos { Start, At, End };
// The position as text ("S", "E", or "A" and the key in hexadecimal), and
// back (a malformed text is the start).
std::string t_PositionText(CRecordPos ePos, std::string_view sKey);
CRecordPos t_PositionOf(std::string const& sText, std::string& sKey);

// Records to store together: logical keys and record bytes.
using CRecordBatch = std::vector<std::pair<std::string, std::string>>;

class CRecordChannel {
public:
    virtual ~CRecordChannel() = default;

    // Opens the file; bWrite: the channel may write, and the records it
    // reads are held for it.
    virtual void Open(char const* pszPath, bool bWrite) = 0;
    virtual void Close() = 0;
    virtual CStoreHeader const& Header() const = 0;

    // The record with this key. The position moves to the key even when it
    // is missing, so NEXT then gives the first record after it.
    virtual bool ReadKey(std::string_view sKey, std::string& sRecord) = 0;
    // The record after (before) the position; the first (last) one. The key
    // found is returned in sKey and becomes the position. At the end 1063 is
    // raised and the position moves past the end (before the start), so that
    // PREV (NEXT) then gives the last (first) record.
    virtual bool ReadNext(std::string& sKey, std::string& sRecord) = 0;
    virtual bool ReadPrev(std::string& sKey, std::string& sRecord) = 0;
    virtual bool ReadFirst(std::string& sKey, std::string& sRecord) = 0;
    virtual bool ReadLast(std::string& sKey, std::string& sRecord) = 0;
    // Stores (replaces) the record; durable when it returns. Writes and
    // deletes leave the position.
    virtual bool Write(std::string_view sKey, void const* pData, std::size_t nLen) = 0;
    // Removes the record (1025 when missing).
    virtual bool Delete(std::string_view sKey) = 0;
    // Stores (replaces) every record of the batch, in as few transactions
    // and round trips as the engine allows; durable when it returns. For
    // filling a file that no program uses yet (a copy under construction):
    // nothing is held, and a record another channel holds raises 1024
    // instead of answering false. Leaves the position.
    virtual void Load(CRecordBatch const& aBatch);
    // Lets go of the record held.
    virtual void Unlock() = 0;
    virtual unsigned long long Count() = 0;
    // The position as text ("S" start, "E" end, "A" and the stored key in
    // hexadecimal), and back: what a linked program inherits.
    virtual std::string Position() const = 0;
    virtual void SetPosition(std::string const& sPos) = 0;
    // LINK: what the new program needs to carry the channel on (at least the
    // position), and the new program's side: opens the file and takes the
    // channel over from that text. An engine that cannot hand a held record
    // on keeps the position alone. Adopt raises as Open.
    virtual std::string Handover() const { return Position(); }
    virtual void Adopt(char const* pszPath, bool bWrite, std::string const& sHandover) {
        Open(pszPath, bWrite);
        SetPosition(sHandover);
    }
};

// A closed channel of the engine that keeps the file at pszPath: a table on
// a database server for a server path (morka/SqlLink.h), else a store file.
std::unique_ptr<CRecordChannel> t_NewRecordChannel(char const* pszPath);

}  // namespace morka
