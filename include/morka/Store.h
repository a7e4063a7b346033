// Store: the storage engine of keyed and record-number files, on LMDB.
//
// Files. One BASIC file is one LMDB environment in one file (MDB_NOSUBDIR;
// LMDB keeps its reader table beside it in "<name>-lock"). Named databases
// inside it: "meta" holds the header (organisation, record size, maximum key
// length), "records" the records. Keys sort in byte order: a string key is
// stored as its bytes and one NUL byte (no key byte is NUL, so the order is
// that of the NUL-padded key, and the empty key is a valid key); a record
// number as 4 bytes big-endian, so NEXT and PREV follow numeric order. A
// record is stored with exactly the bytes written. Further index databases
// over the same records (ISAM) live in the same environment and commit in the
// same transactions.
//
// Durability. Every write or delete is one LMDB transaction, committed before
// the call returns, so a program killed at any instant (kill -9) leaves the
// file whole with every write that returned. CREATE builds the file under a
// temporary name beside it and moves it into place whole, so a program
// killed inside CREATE leaves the name free. A damaged file (shorter than
// the pages its meta page claims, or pages LMDB finds broken) raises 1088,
// never a signal or an abort. Environment value b_syncwrite:
//   0 (default) the file is mapped writable and a commit is a write to that
//     memory, which the operating system keeps whatever becomes of the
//     program; commits are not forced to disk one by one but at CLOSE and at
//     the first commit 5 seconds or more after the last forcing. A machine
//     crash (power loss, kernel panic) can lose the commits made since then
//     and, as the disk may then hold the pages of a commit only in part, can
//     leave the file damaged (restore it from a backup).
//   1 every commit is written and forced to disk before the call returns
//     (about 100 times slower): a machine crash loses nothing that returned.
//
// Size. The map of a file starts at its size and grows by half as much again
// (in steps of 8 MiB) when a write finds it full; the file grows with it and
// its disk blocks are reserved at once, so a full disk is error 28 at that
// write and never a fault inside the map. A file is thus up to half again
// larger than its records need; it never shrinks (LMDB reuses freed pages).
//
// Record locks. A record is locked by its id: the record number of a
// record-number file, a 63-bit FNV-1a hash of the key of a string-keyed file.
// The locks of a file live in a lock table in shared memory (one per data
// file, see morka/StoreLock.cpp), so taking, testing and releasing one costs
// no system call; each channel owns a slot of the table through an
// open-file-description lock, so the locks of a program that dies are known
// to be stale at once and are taken over. Two string keys with the same hash
// share a lock: a reader may wait for the other record, never read or write
// past a lock (the chance for two given keys is 2^-63). Locks belong to the
// channel, so two channels of one program on the same file lock each other
// out as well.
//
// Store files belong on a local file system: LMDB's reader table and the
// record lock table are shared memory of one machine, so programs on two
// machines sharing a file over the network would not see each other (files
// shared between machines go to a database server: morka/SqlChannel.h).
//
// Within a process the environment of a file is shared by all its channels
// (LMDB must not open one file twice in a process); after fork() a child
// opens its own environment and lock description at its first use.
#pragma once

#include <morka/RecordChannel.h>

#include <cstdint>
#include <type_traits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct MDB_env MDB_env;
typedef struct MDB_txn MDB_txn;
typedef struct MDB_cursor MDB_cursor;
typedef struct MDB_val MDB_val;
typedef unsigned int MDB_dbi;

namespace morka {

// Creates a new store file: eOrg ORG_KEYED with a maximum key length of 1 to
// 510 bytes, or ORG_DIRECT or ORG_ISAM (key length ignored; an ISAM file's
// definition is added by morka/Isam.h); record size 1 to 16 MiB.
// Returns 0, 17 when the name exists (nothing is changed then), 1029 for a
// bad key length, 1028 for a bad record size, or the system error number.
// The file appears under its name whole or not at all.
int t_StoreCreate(char const* pszPath, int eOrg, int nRecordSize, int nKeyLen);
// Reads the header and the record count of a store file. Returns 0, 1011
// when the file is not a store, or the system error number.
int t_StoreInfo(char const* pszPath, CStoreHeader& header, unsigned long long& nRecords);
// True when the file begins like an LMDB data file (no environment opened).
bool t_IsStoreFile(char const* pszPath);
// The name of the reader table LMDB keeps beside a store file.
std::string t_StoreLockName(char const* pszPath);
// Removes every record of a store file (TRUNCATE), in one transaction.
// Raises as CStore::Open.
void t_StoreClear(char const* pszPath);
// Copies a store file as one consistent snapshot (other programs may write
// meanwhile) to a new file beside the target, renamed into place. Raises 17
// when the target exists and bReplace is false, 1023 when the target is a
// store some program has open; bKeep copies the permission bits and times.
void t_StoreCopy(char const* pszFrom, char const* pszTo, bool bReplace, bool bKeep);
// The steps of a copy into a store file, for every way of filling one:
// t_StoreCheckTarget raises 17 when pszTo exists and bReplace is false, 1023
// when it is a store some program has open (t_StoreInUse: a program holds a
// lock on it); t_StoreScratchName gives a free name beside pszTo for the file
// under construction; t_StorePlace gives the finished file that name:
// renamed over an existing file with bReplace, else linked (17 when the name
// has been taken meanwhile); the scratch name and its reader table are gone
// afterwards either way. Each raises the system error number.
void t_StoreCheckTarget(char const* pszTo, bool bReplace);
bool t_StoreInUse(char const* pszPath);
std::string t_StoreScratchName(char const* pszTo);
void t_StorePlace(char const* pszTemp, char const* pszTo, bool bReplace);

// 4-byte big-endian key of a record number, and back.
std::string t_RecnoKey(uint32_t n);
uint32_t t_KeyRecno(std::string_view sKey);

// One open store file, shared by the channels of this process. The storage
// layer of keyed, record-number and ISAM files: the environment, named
// databases, read snapshots and committed writes.
class CStore {
public:
    ~CStore();
    CStore(CStore const&) = delete;
    CStore& operator=(CStore const&) = delete;

    // The store of the file at pszPath, opened (or shared when this process
    // has it open already). bWrite false: the store is only read, so it gets
    // no written map and the file is left as it is (a later writer of this
    // process shares it and writes through the file). Raises the system error
    // number, 1011 when the file is not a store, 1088 when it is damaged
    // (shorter than its pages in use).
    static std::shared_ptr<CStore> Open(char const* pszPath, bool bWrite = true);

    CStoreHeader const& Header() const { return m_header; }
    MDB_env* Env() const { return m_pEnv; }
    std::string const& Path() const { return m_sPath; }
    // The named database (created inside a write transaction when bCreate).
    MDB_dbi Dbi(char const* pszName, bool bCreate = false);
    MDB_dbi Records() const { return m_dbiRecords; }

    // The read snapshot: renewed by BeginRead, released by EndRead. One at a
    // time (the system is single-threaded); values read stay valid until EndRead.
    MDB_txn* BeginRead();
    void EndRead();
    // A cursor on the records, inside the current read snapshot.
    MDB_cursor* ReadCursor();
    // One write transaction: fnWork makes the changes and returns 0 or an
    // LMDB result (the transaction is then abandoned and the result raised).
    // A full map grows and the work runs again; the commit applies the
    // durability setting.
    template <class TWork>
    void Apply(TWork&& fnWork) {
        ApplyWork([](MDB_txn* pTxn, void* pWork) { return (*static_cast<std::remove_reference_t<TWork>*>(pWork))(pTxn); },
                  &fnWork);
    }
    // Forces committed writes to disk.
    void Sync();
    // Number of the last transaction committed by any process.
    std::size_t LastCommit();
    unsigned long long Count();

    // Turns an LMDB or system result into an error number and raises it.
    [[noreturn]] static void Raise(int rc);
    // Counts fork() children: handles from another generation belong to the
    // parent and must be opened again.
    static unsigned Generation();

private:
    CStore() = default;
    void OpenEnv(char const* pszPath, bool bWrite);
    MDB_txn* BeginWrite();
    void Grow();
    // Apply without a closure object: the work and its context.
    void ApplyWork(int (*pfnWork)(MDB_txn*, void*), void* pWork);

    std::string m_sPath;
    MDB_env* m_pEnv = nullptr;
    MDB_txn* m_pRead = nullptr;
    MDB_cursor* m_pCursor = nullptr;
    bool m_bCursorFresh = false;
    unsigned m_uGeneration = 0;
    MDB_dbi m_dbiRecords = 0;
    MDB_dbi m_dbiMeta = 0;
    CStoreHeader m_header;
    bool m_bSyncEach = false;
    long long m_tLastSync = 0;
    unsigned long long m_nUnsynced = 0;
};

// Record locks of one channel: its slot in the lock table of the data file.
class CRecordLock {
public:
    CRecordLock();
    ~CRecordLock();
    CRecordLock(CRecordLock const&) = delete;
    CRecordLock& operator=(CRecordLock const&) = delete;

    // Opens the lock table of the data file and claims a slot in it (1014
    // when the table has no free slot).
    void Open(char const* pszPath);
    // Lets go of every lock and the slot; in a child after fork() only of the
    // handles (the parent's locks stay the parent's).
    void Close();
    // Lock id of a stored key of a file of organisation eOrg.
    static long long Id(int eOrg, std::string_view sKey);
    // Lets go of iRelease (when this channel holds it; -1 for none), then
    // takes the lock of iId for this channel; false when another channel (of
    // any process) holds it. Raises 1014 when the table is full.
    bool Take(long long iId, long long iRelease = -1);
    // True when another channel holds iId.
    bool HeldElsewhere(long long iId);
    void Release(long long iId);
    // The record a channel holds, kept in iHeld (-1 none). Hold makes it iId:
    // a channel that writes takes iId's lock, letting go of the old one in
    // the same visit to the table (false when another channel holds iId); a
    // channel that only reads holds nothing. LetGo lets go of it. bOwn: the
    // handles are this process's own (not a child's after fork()), so the
    // table is told; a child only forgets the parent's record.
    bool Hold(long long& iHeld, long long iId, bool bWrite, bool bOwn);
    void LetGo(long long& iHeld, bool bOwn);
    // LINK: the slot as text for the program that replaces this one ("<table
    // descriptor> <slot> <generation>"; the descriptor is kept open across
    // exec), empty when no table is open; and the new program's side, which
    // takes the slot over with every lock it holds. Adopt answers false (and
    // takes nothing) when the text does not name a live slot of the lock
    // table of pszPath.
    std::string Handover() const;
    bool Adopt(char const* pszPath, std::string const& sHandover);

    struct CTable;

private:
    std::unique_ptr<CTable> m_pTable;
};

// One record lock of a lock table: the lock id (see CRecordLock::Id), the
// process id and task number of the program that holds it, and whether that
// program is gone (the lock is stale: the next channel to want the record
// takes it over).
struct CHeldLock {
    long long iId;
    int iPid;
    int iTask;
    bool bStale;
};
// The record locks held on the data file at pszPath right now (none when no
// program has a lock table for it). Reads the table under its mutex and
// never creates one. Raises the system error number, 1014 for a table of
// another layout.
std::vector<CHeldLock> t_RecordLocksHeld(char const* pszPath);

// A channel's view of a store (the operations of morka/RecordChannel.h): the
// position in key order, the record it holds locked, its lock description.
// Every operation first lets go of the record held by the previous one,
// unless it is the same record.
class CStoreChannel final : public CRecordChannel {
public:
    CStoreChannel() = default;
    ~CStoreChannel() override;
    CStoreChannel(CStoreChannel const&) = delete;
    CStoreChannel& operator=(CStoreChannel const&) = delete;

    // Raises as CStore::Open.
    void Open(char const* pszPath, bool bWrite) override;
    void Close() override;
    bool IsOpen() const { return m_pStore != nullptr; }
    CStoreHeader const& Header() const override;
    CStore& Store() const { return *m_pStore; }

    bool ReadKey(std::string_view sKey, std::string& sRecord) override;
    bool ReadNext(std::string& sKey, std::string& sRecord) override;
    bool ReadPrev(std::string& sKey, std::string& sRecord) override;
    bool ReadFirst(std::string& sKey, std::string& sRecord) override;
    bool ReadLast(std::string& sKey, std::string& sRecord) override;
    bool Write(std::string_view sKey, void const* pData, std::size_t nLen) override;
    bool Delete(std::string_view sKey) override;
    void Load(CRecordBatch const& aBatch) override;
    void Unlock() override;
    unsigned long long Count() override;
    std::string Position() const override;
    void SetPosition(std::string const& sPos) override;
    // LINK: position, held record and lock slot as text, and the new
    // program's side: opens the store and takes them over (a slot that
    // cannot be taken over gives a fresh one and no held record). Adopt
    // raises as Open.
    std::string Handover() const override;
    void Adopt(char const* pszPath, bool bWrite, std::string const& sHandover) override;

private:
    using CPos = CRecordPos;
    enum class CStep { Next, Prev, First, Last };
    bool Step(CStep eStep, std::string& sKey, std::string& sRecord);
    // Writes (pData) or deletes (null) the record of sKey under its lock.
    bool Change(std::string_view sKey, MDB_val* pData);
    bool Lock(std::string_view sKey, long long& iId);
    void Refresh();
    // The stored form of a logical key, into sOut (its capacity is kept).
    void Stored(std::string_view sKey, std::string& sOut) const;

    std::shared_ptr<CStore> m_pStore;
    CRecordLock m_lock;
    std::string m_sPath;
    bool m_bWrite = false;
    long long m_iHeld = -1;
    CPos m_ePos = CPos::Start;
    std::string m_sPos;              // stored key of the position
    std::string m_sData;             // record found by a positional read
    std::string m_sFound;            // stored key found by it (kept for its capacity)
    std::string m_sStored;           // stored key of a write or delete (kept for its capacity)
    unsigned m_uGeneration = 0;      // fork generation the handles belong to
};

}  // namespace morka
