// IsamChannel: one channel's view of an ISAM file (private to the engine):
// the file's definition as this channel last saw it, the current index, a
// position per index, the current record and the record it holds locked.
// The definition is read again in every snapshot and write transaction and
// compared with the one held, so an index added or deleted by any program is
// seen at the next operation.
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

class CIsamChannel {
public:
    CIsamChannel() = default;
    ~CIsamChannel();
    CIsamChannel(CIsamChannel const&) = delete;
    CIsamChannel& operator=(CIsamChannel const&) = delete;

    // Opens the file (1011 when it is no ISAM file). bWrite: the channel may
    // write, and the records it reads are held for it.
    void Open(char const* pszPath, bool bWrite);
    void Close();
    // The definition read afresh from the file.
    CIsamDef const& Def();
    // The definition as of this channel's last operation. Record parts never
    // change, and an index keeps its parts while it exists (the current
    // index and the positions follow an index by its name when others come
    // and go), so values are mapped with it without a look at the file.
    CIsamDef const& Held() {
        Refresh();
        return m_def;
    }
    int CurrentIndex() const { return m_iIndex; }
    void IndexUse(int iIndex);
    void IndexAdd(char const* pszIndex);
    void IndexDel(int iIndex);

    // The record operations of CCIsam; pImage is the channel's image of
    // record-size bytes.
    bool Find(CIsamKey const& key, unsigned char* pImage);
    enum class CStep { First, Last, Next, Prev };
    bool Step(CStep eStep, unsigned char* pImage);
    bool Insert(unsigned char const* pImage);
    bool Update(unsigned char const* pImage);
    bool Delete();
    void Unlock();

private:
    enum class CPosKind { Start, At, End };
    struct CPos {
        CPosKind ePos = CPosKind::Start;
        std::string sKey;
    };
    void Refresh();
    // Takes the definition text of a snapshot or transaction: true when it
    // is the one held; otherwise loads it and answers false (start again).
    bool Current(MDB_txn* pTxn);
    void Load(std::string const& sText);
    std::size_t IndexAt() const;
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
    std::string m_sDefText;
    CIsamDef m_def;
    std::vector<MDB_dbi> m_aDbi;
    int m_iIndex = -1;
    std::vector<CPos> m_aPos;
    uint64_t m_uCurrent = 0;     // record id of the current record, 0 none
    long long m_iHeld = -1;
    std::string m_sImage;        // record found, before it is handed out
    unsigned m_uGeneration = 0;
};

}  // namespace morka
