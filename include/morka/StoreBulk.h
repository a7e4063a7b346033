// StoreBulk: whole-file access to store files (keyed, record-number and ISAM
// files) for the data-file tool: the figures of a file, every record in one
// read snapshot, loading records in batches, a compacted copy, and who has a
// file open. Records are handed out as stored: the key as the program sees
// it and the record bytes (the tagged fields of a keyed or record-number
// record, the image of an ISAM record); their meaning is the caller's.
//
// Locks. A loader of a file that programs may have open behaves as a writing
// channel: it holds a shared lock on the file while open (so nobody opens the
// file exclusively meanwhile) and takes the record lock of every record a
// batch replaces before the batch's transaction, letting go of them after the
// commit; a record another program holds is waited for (0.5 s steps, at most
// 10 s, then 1024). Compacting needs the file to itself: it holds an
// exclusive file lock from the check that nobody has the file open until the
// compacted copy has replaced it.
#pragma once

#include <morka/Isam.h>
#include <morka/Store.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morka {

// The figures of a store file.
struct CStoreStats {
    CStoreHeader header;
    unsigned long long nRecords = 0;
    unsigned long long nFileBytes = 0;   // size of the file
    unsigned long long nUsedBytes = 0;   // pages in use (the rest is free or not yet used)
    unsigned long long nMapBytes = 0;    // map size this process would use
    unsigned long long nPageBytes = 0;
    bool bSyncEach = false;              // b_syncwrite set: every commit forced to disk
    CIsamDef isam;                       // ISAM files: the definition
};
// Fills the figures (the file is only read). Returns 0, 1011 when the file
// is not a store file, 1088 when it is damaged, 1058 for a damaged ISAM
// definition, or the system error number.
int t_StoreStats(char const* pszPath, CStoreStats& stats);

// The descriptions of an ISAM definition as IsamCreate reads them: the record
// description with its size ("SIZE;T:O:L,..."), and one index ("dup 2,1").
std::string t_IsamRecordText(CIsamDef const& def);
std::string t_IsamIndexText(CIsamIndex const& ix);

// Visits every record of the file in one read snapshot: a keyed file in key
// order (sKey the key bytes), a record-number file in number order (sKey the
// 4-byte big-endian number, t_KeyRecno), an ISAM file in the order of its
// first index (record id order when it has none, or when bIndexOrder is
// false; sKey the 8-byte record id).
// The views are valid during the call only. A visitor that raises ends the
// walk. Raises as CStore::Open, 1058 for a damaged ISAM definition.
void t_StoreScan(char const* pszPath, std::function<void(std::string_view sKey, std::string_view sData)> const& fnVisit,
                 bool bIndexOrder = true);

// Loads records into a store file in batches of one transaction each.
class CStoreLoader {
public:
    CStoreLoader();
    ~CStoreLoader();
    CStoreLoader(CStoreLoader const&) = delete;
    CStoreLoader& operator=(CStoreLoader const&) = delete;

    // Opens the file for loading. bShared: other programs may have the file
    // open, so the file and record locks are taken (false for a file still
    // under a private name). Returns false when a program holds the file
    // exclusively. Raises as CStore::Open, 1058 for a damaged ISAM definition.
    bool Open(char const* pszPath, bool bShared);
    CStoreHeader const& Header() const;
    // Adds a record to the batch. Keyed: sKey the key (1..nKeyLen bytes, no
    // NUL; else 1029), the record replaces one with that key. Record number:
    // sKey the 4-byte number (t_RecnoKey). ISAM: sKey ignored, the image
    // (exactly the record size, else 1061) becomes a new record. A record
    // longer than the record size raises 1028.
    void Put(std::string_view sKey, std::string_view sData);
    // Number of records waiting in the batch.
    std::size_t Pending() const;
    // Writes the batch in one transaction. Raises the store's errors (1057 a
    // key an ISAM index holds already, 28 a full disk, 1024 a record held by
    // a program past the wait); the batch is then not written and is dropped.
    void Commit();
    // Commits what is pending, then lets go of the file.
    void Close();

private:
    struct CState;
    std::unique_ptr<CState> m_p;
};

// Replaces the file by a compacted copy (free pages dropped, records packed).
// Raises 1023 when a program has the file open (nothing is changed then), or
// the errors of the store; on any failure the file stays as it was.
void t_StoreCompact(char const* pszPath);

// The programs that have the file open (hold a lock on it): process ids.
std::vector<int> t_FileHolders(char const* pszPath);

}  // namespace morka
