// IsamChannel: one channel's view of an ISAM file (private to the engine):
// the file's definition as this channel last saw it, the current index, a
// position per index, the current record and the record it holds locked.
// Two engines keep ISAM files: the local store (CIsamStoreChannel, below)
// and a database server (CIsamSqlChannel, morka/IsamSqlChannel.h); the
// driver picks one by the file's name. The store's channel reads the
// definition again in every snapshot and write transaction and compares it
// with the one held, so an index added or deleted by any program is seen at
// the next operation.
#pragma once

#include <morka/Isam.h>
#include <morka/Store.h>

#include <memory>
#include <string>
#include <vector>

namespace morka {

// The definition text in the meta database ("" when missing), read in pTxn.
int t_IsamReadDef(MDB_txn* pTxn, MDB_dbi dbiMeta, std::string& sText);
// The 8-byte big-endian form of a record id, and back.
std::string t_IsamId(uint64_t uId);
uint64_t t_IsamIdOf(MDB_val const& val);
// Stores an image as a new record (id: one after the last) with its entry in
// every index (aDbi: the index databases in definition order), inside pTxn;
// uNew receives the id. Returns an LMDB result (MDB_KEYEXIST: a key that an
// index without duplicates holds already).
int t_IsamInsertImage(MDB_txn* pTxn, MDB_dbi dbiRecords, CIsamDef const& def, std::vector<MDB_dbi> const& aDbi,
                      unsigned char const* pImage, uint64_t& uNew);

// What a find looks for in the encoded keys of an index: the entries that
// begin with sLow (the key parts up to the first one given in part) and hold
// the bytes of each later part given at its place. Raises 1060 for a key
// with more parts than the index or a negative length.
struct CIsamSearch {
    struct CAt {
        std::size_t nOffset;
        std::string sBytes;
    };
    std::string sLow;
    std::vector<CAt> aLater;
    // True when an entry that begins with sLow holds the later parts.
    bool Later(char const* pEntry, std::size_t nEntry) const;
};
CIsamSearch t_IsamSearch(CIsamDef const& def, CIsamIndex const& ix, CIsamKey const& key);

// The operations of a channel, whatever engine keeps the file.
class CIsamChannel {
public:
    CIsamChannel() = default;
    virtual ~CIsamChannel() = default;
    CIsamChannel(CIsamChannel const&) = delete;
    CIsamChannel& operator=(CIsamChannel const&) = delete;

    // Opens the file (1011 when it is no ISAM file). bWrite: the channel may
    // write, and the records it reads are held for it.
    virtual void Open(char const* pszPath, bool bWrite) = 0;
    virtual void Close() = 0;
    // The definition read afresh from the file.
    virtual CIsamDef const& Def() = 0;
    // The definition as of this channel's last operation. Record parts never
    // change, and an index keeps its parts while it exists (the current
    // index and the positions follow an index by its name when others come
    // and go), so values are mapped with it without a look at the file.
    virtual CIsamDef const& Held() = 0;
    int CurrentIndex() const { return m_iIndex; }
    void IndexUse(int iIndex);
    // Adds / deletes an index; false: another program holds what the change
    // needs (the run-time waits and tries again).
    virtual bool IndexAdd(char const* pszIndex) = 0;
    virtual bool IndexDel(int iIndex) = 0;

    // The record operations of CCIsam; pImage is the channel's image of
    // record-size bytes.
    virtual bool Find(CIsamKey const& key, unsigned char* pImage) = 0;
    enum class CStep { First, Last, Next, Prev };
    virtual bool Step(CStep eStep, unsigned char* pImage) = 0;
    virtual bool Insert(unsigned char const* pImage) = 0;
    virtual bool Update(unsigned char const* pImage) = 0;
    virtual bool Delete() = 0;
    virtual void Unlock() = 0;

protected:
    enum class CPosKind { Start, At, End };
    // A position in an index: an entry's key and record id (the server
    // engine orders entries by both), the start or the end. With uId 0 the
    // position lies before every entry of the key (a find that failed).
    struct CPos {
        CPosKind ePos = CPosKind::Start;
        std::string sKey;
        uint64_t uId = 0;
    };
    // The definition text read from the file, parsed; 1058 when it does not
    // parse or its record size is not nRecordSize.
    static CIsamDef Parse(std::string const& sText, int nRecordSize);
    // Takes a definition read from the file as the one held: the current
    // index and the positions follow their index by its name.
    void Take(std::string const& sText, CIsamDef&& def);
    std::size_t IndexAt() const;

    std::string m_sDefText;
    CIsamDef m_def;
    int m_iIndex = -1;
    std::vector<CPos> m_aPos;
    uint64_t m_uCurrent = 0;     // record id of the current record, 0 none
};

// A channel on a file of the local store.
class CIsamStoreChannel final : public CIsamChannel {
public:
    CIsamStoreChannel() = default;
    ~CIsamStoreChannel() override;

    void Open(char const* pszPath, bool bWrite) override;
    void Close() override;
    CIsamDef const& Def() override;
    CIsamDef const& Held() override {
        Refresh();
        return m_def;
    }
    bool IndexAdd(char const* pszIndex) override;
    bool IndexDel(int iIndex) override;
    bool Find(CIsamKey const& key, unsigned char* pImage) override;
    bool Step(CStep eStep, unsigned char* pImage) override;
    bool Insert(unsigned char const* pImage) override;
    bool Update(unsigned char const* pImage) override;
    bool Delete() override;
    void Unlock() override;

private:
    void Refresh();
    // Takes the definition text of a snapshot or transaction: true when it
    // is the one held; otherwise loads it and answers false (start again).
    bool Current(MDB_txn* pTxn);
    void Load(std::string const& sText);
    bool Lock(uint64_t uId);
    // Takes the record found in a snapshot (uSnapshot) under its lock: reads
    // it again when something was committed since. False: held elsewhere;
    // bGone: deleted meanwhile.
    bool Hold(uint64_t uId, std::size_t uSnapshot, bool& bGone);
    // Changes the current record: pNew the new image, null to delete.
    bool Change(unsigned char const* pNew);
    // One write transaction: fnWork(pTxn) runs once the file's definition
    // is the one held (otherwise it is loaded and the work starts again).
    template <class TWork>
    void Apply(TWork&& fnWork);
    void Write(std::string const& sText, MDB_txn* pTxn, int& rc);

    std::shared_ptr<CStore> m_pStore;
    CRecordLock m_lock;
    std::string m_sPath;
    bool m_bWrite = false;
    MDB_dbi m_dbiMeta = 0;
    std::vector<MDB_dbi> m_aDbi;
    long long m_iHeld = -1;
    std::string m_sImage;        // record found, before it is handed out
    unsigned m_uGeneration = 0;
};

}  // namespace morka
