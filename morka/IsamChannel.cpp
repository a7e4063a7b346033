// IsamChannel: the record operations of one channel on an ISAM file
// (morka/IsamChannel.h). A channel opened for output holds the record it
// reads (found or stepped to) until its next operation, locking it in the
// file's lock table by its record id before handing it out; a channel opened
// for input holds nothing and never waits. Inserts, updates and deletes
// change the record and every index in one transaction, from the record as
// committed (not as this channel last read it), so the indexes always agree
// with the records. A position is the index key found (or the start or the
// end), found again in each fresh snapshot, so others' changes are seen.
#include "IsamChannel.h"
#include "StoreScope.h"

#include <morka/FileMngr.h>
#include <morka/System.h>

#include <lmdb.h>

#include <cstring>

namespace morka {

namespace {

// Raised by IndexAt and IndexUse when the channel has no current index or its number lies outside
// the held definition.
constexpr int ERR_NOINDEX = 1059;
// Raised for a stored record or index value of the wrong size, or for an index entry whose record
// is missing.
constexpr int ERR_RECORD = 1061;
// Returned from inside a write transaction so that Apply can tell a changed definition apart from
// a real failure.
constexpr int DEF_CHANGED = -30000;  // a write found another definition: load it and start again

// Points into the string's buffer without copying, so the MDB_val is valid only while the string
// lives unchanged.
MDB_val s_Val(std::string const& s) { return MDB_val{s.size(), const_cast<char*>(s.data())}; }

// An empty prefix matches every key.
bool s_StartsWith(MDB_val const& key, std::string const& sPrefix) {
    return key.mv_size >= sPrefix.size() && std::memcmp(key.mv_data, sPrefix.data(), sPrefix.size()) == 0;
}

}  // namespace

// Missing definition is not an error: sText becomes empty and 0 is returned, so callers treat the
// file as having no indexes.
int t_IsamReadDef(MDB_txn* pTxn, MDB_dbi dbiMeta, std::string& sText) {
    MDB_val key{4, const_cast<char*>("isam")}, val;
    int rc = mdb_get(pTxn, dbiMeta, &key, &val);
    if (rc == 0) sText.assign(static_cast<char const*>(val.mv_data), val.mv_size);
    else if (rc == MDB_NOTFOUND) sText.clear();
    return rc == MDB_NOTFOUND ? 0 : rc;
}

// Big-endian bytes make byte order equal numeric order, so the records database keeps ids
// ascending: 2 encodes as seven zero bytes then 0x02 and sorts before 256 (six zeros, 0x01, 0x00).
std::string t_IsamId(uint64_t uId) {
    char ab[8];
    for (int i = 0; i < 8; ++i) ab[i] = static_cast<char>(uId >> (56 - 8 * i));
    return std::string(ab, 8);
}

uint64_t t_IsamIdOf(MDB_val const& val) {
    // Any value not exactly 8 bytes long is refused rather than read past its end.
    if (val.mv_size != 8) throw ERR_RECORD;
    auto const* p = static_cast<unsigned char const*>(val.mv_data);
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = u << 8 | p[i];
    return u;
}

CIsamStoreChannel::~CIsamStoreChannel() { Close(); }

// Closes first so that reopening a channel releases its previous store and lock.
void CIsamStoreChannel::Open(char const* pszPath, bool bWrite) {
    Close();
    std::shared_ptr<CStore> pStore = CStore::Open(pszPath);
    if (pStore->Header().eOrg != ORG_ISAM) throw static_cast<int>(MORKA_EBADORG);
    m_dbiMeta = pStore->Dbi("meta");
    m_lock.Open(pszPath);
    m_pStore = std::move(pStore);
    m_sPath = pszPath;
    m_bWrite = bWrite;
    // The generation taken here lets Close and Refresh tell whether they run in the process that
    // opened the store.
    m_uGeneration = CStore::Generation();
    m_sDefText.clear();
    m_iIndex = -1;
    m_uCurrent = 0;
    m_iHeld = -1;
    std::string sText;
    {
        // The read scope ends before Load so that no snapshot is open while the definition is
        // parsed and the index databases are looked up.
        CReadScope read(*m_pStore);
        if (int rc = t_IsamReadDef(read.Txn(), m_dbiMeta, sText)) CStore::Raise(rc);
    }
    // A definition that fails to parse or has the wrong record size leaves the channel closed, not
    // half open.
    try {
        Load(sText);
    } catch (...) {
        Close();
        throw;
    }
}

void CIsamStoreChannel::Close() {
    if (!m_pStore) return;
    // In a process other than the one that opened the store, the sync is skipped.
    if (m_uGeneration == CStore::Generation()) {
        try {
            m_pStore->Sync();
        } catch (int) {
            // The writes are committed; only their forcing to disk failed.
        }
    }
    m_lock.Close();
    m_iHeld = -1;
    m_pStore.reset();
}

void CIsamStoreChannel::Refresh() {
    if (!m_pStore) throw static_cast<int>(MORKA_ENOTOPEN);
    // Same generation: nothing to redo.
    if (m_uGeneration == CStore::Generation()) return;
    // A child after fork(): its own environment and lock description.
    m_pStore = CStore::Open(m_sPath.c_str());
    m_dbiMeta = m_pStore->Dbi("meta");
    m_lock.Open(m_sPath.c_str());
    m_iHeld = -1;
    m_uGeneration = CStore::Generation();
    // The held text is cleared so Load takes the stored definition again; Take still finds the
    // current index by the name in m_def.
    std::string sText = m_sDefText;
    m_sDefText.clear();
    Load(sText);
}

// Throws when the text does not parse or describes a record size other than the file's.
CIsamDef CIsamChannel::Parse(std::string const& sText, int nRecordSize) {
    CIsamDef def;
    if (t_IsamParseDef(sText, def) != 0 || def.nRecordSize != nRecordSize) throw 1058;
    return def;
}

void CIsamChannel::Take(std::string const& sText, CIsamDef&& def) {
    // The current index's database name, used to find it again in the new definition.
    std::string sCurrent = m_iIndex >= 0 ? m_def.aIndexes[static_cast<std::size_t>(m_iIndex)].sDb : std::string();
    std::vector<CPos> aPos(def.aIndexes.size());
    // Default when no index matches by name: the first index when nothing was held before (a fresh
    // open), otherwise none.
    int iIndex = m_sDefText.empty() && !def.aIndexes.empty() ? 0 : -1;
    for (std::size_t i = 0; i < def.aIndexes.size(); ++i) {
        // Positions are carried over by database name: old indexes [a, b] with b current and new
        // [b, c] give aPos[0] the old position of b, aPos[1] a start position, and m_iIndex 0.
        for (std::size_t j = 0; j < m_def.aIndexes.size() && j < m_aPos.size(); ++j)
            if (m_def.aIndexes[j].sDb == def.aIndexes[i].sDb) aPos[i] = m_aPos[j];
        if (!sCurrent.empty() && def.aIndexes[i].sDb == sCurrent) iIndex = static_cast<int>(i);
    }
    m_def = std::move(def);
    m_aPos = std::move(aPos);
    m_iIndex = iIndex;
    m_sDefText = sText;
}

// Throws when no index is selected or the held definition no longer has it.
std::size_t CIsamChannel::IndexAt() const {
    if (m_iIndex < 0 || static_cast<std::size_t>(m_iIndex) >= m_def.aIndexes.size()) throw ERR_NOINDEX;
    return static_cast<std::size_t>(m_iIndex);
}

void CIsamChannel::IndexUse(int iIndex) {
    // Reads the definition first, so the number is checked against the indexes the file has now.
    Def();
    if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= m_def.aIndexes.size()) throw ERR_NOINDEX;
    m_iIndex = iIndex;
}

CIsamSearch t_IsamSearch(CIsamDef const& def, CIsamIndex const& ix, CIsamKey const& key) {
    // A key may name fewer parts than the index but no negative length.
    if (key.nParts < 0 || key.nParts > static_cast<int>(ix.aiParts.size())) throw 1060;
    for (int i = 0; i < key.nParts; ++i)
        if (key.anUse[i] < 0) throw 1060;
    CIsamSearch search;
    std::size_t nAt = 0;
    // Index of the first part given with fewer bytes than its length; until one is seen it equals
    // nParts.
    int iPartial = key.nParts;
    for (int i = 0; i < key.nParts; ++i) {
        CRecPart const& part = def.aParts[static_cast<std::size_t>(ix.aiParts[static_cast<std::size_t>(i)])];
        // Parts up to and including the first partial one form the prefix sLow; later parts cannot
        // be part of a prefix, so they are kept with their byte offset and matched by Later.
        if (i <= iPartial) {
            t_IsamEncodePart(part, key.pImage, search.sLow, key.anUse[i]);
        } else {
            CIsamSearch::CAt at{nAt, std::string()};
            t_IsamEncodePart(part, key.pImage, at.sBytes, key.anUse[i]);
            search.aLater.push_back(std::move(at));
        }
        nAt += part.uLength;
        // Parts of lengths 4, 6, 3 used as 4, 2, 3: parts 0 and 1 (two bytes) go into sLow, part 1
        // sets iPartial to 1, and part 2 becomes a later part at offset 10.
        if (iPartial == key.nParts && key.anUse[i] < static_cast<int>(part.uLength)) iPartial = i;
    }
    return search;
}

bool CIsamSearch::Later(char const* pEntry, std::size_t nEntry) const {
    // An entry too short to hold a later part fails; with no later parts every entry passes.
    for (CAt const& at : aLater)
        if (nEntry < at.nOffset + at.sBytes.size() || std::memcmp(pEntry + at.nOffset, at.sBytes.data(), at.sBytes.size()) != 0)
            return false;
    return true;
}

void CIsamStoreChannel::Load(std::string const& sText) {
    CIsamDef def = Parse(sText, m_pStore->Header().nRecordSize);
    std::vector<MDB_dbi> aDbi;
    for (CIsamIndex const& ix : def.aIndexes) aDbi.push_back(m_pStore->Dbi(ix.sDb.c_str()));
    Take(sText, std::move(def));
    // The database handles replace the old ones only after Take succeeded.
    m_aDbi = std::move(aDbi);
}

// Compares the stored definition with the one held without copying it.
static int s_SameDef(MDB_txn* pTxn, MDB_dbi dbiMeta, std::string const& sHeld, bool& bSame) {
    MDB_val key{4, const_cast<char*>("isam")}, val;
    int rc = mdb_get(pTxn, dbiMeta, &key, &val);
    // A missing definition counts as empty text, equal to an empty held one.
    if (rc == MDB_NOTFOUND) val.mv_size = 0;
    else if (rc) return rc;
    bSame = val.mv_size == sHeld.size() && (val.mv_size == 0 || std::memcmp(val.mv_data, sHeld.data(), val.mv_size) == 0);
    return 0;
}

// A false answer means the definition was reloaded; callers open a new snapshot and repeat their
// work.
bool CIsamStoreChannel::Current(MDB_txn* pTxn) {
    bool bSame = false;
    if (int rc = s_SameDef(pTxn, m_dbiMeta, m_sDefText, bSame)) CStore::Raise(rc);
    if (bSame) return true;
    std::string sText;
    if (int rc = t_IsamReadDef(pTxn, m_dbiMeta, sText)) CStore::Raise(rc);
    Load(sText);
    return false;
}

CIsamDef const& CIsamStoreChannel::Def() {
    Refresh();
    // Loops until one snapshot shows the definition already held, so the returned definition
    // matches the file as of that snapshot.
    for (;;) {
        CReadScope read(*m_pStore);
        if (Current(read.Txn())) return m_def;
    }
}

bool CIsamStoreChannel::Lock(uint64_t uId) {
    // The top bit is cleared so the id fits a non-negative long long for the lock table.
    auto iId = static_cast<long long>(uId & 0x7FFFFFFFFFFFFFFFULL);
    return m_lock.Hold(m_iHeld, iId, m_bWrite, m_uGeneration == CStore::Generation());
}

void CIsamStoreChannel::Unlock() { m_lock.LetGo(m_iHeld, m_uGeneration == CStore::Generation()); }

// The caller's image in m_sImage stays valid unless a commit happened since its snapshot, in which
// case it is read again under the lock.
bool CIsamStoreChannel::Hold(uint64_t uId, std::size_t uSnapshot, bool& bGone) {
    bGone = false;
    // An input channel takes no lock and lets go of any it holds.
    if (!m_bWrite) {
        Unlock();
        return true;
    }
    // The record is held by another channel: nothing is handed out and the caller sees false.
    if (!Lock(uId)) return false;
    // The snapshot's transaction id still being the last commit means no write could have changed
    // the record.
    if (m_pStore->LastCommit() == uSnapshot) return true;
    // Something was committed since the snapshot: the record may have
    // changed before the lock was taken.
    CReadScope read(*m_pStore);
    std::string sId = t_IsamId(uId);
    MDB_val key = s_Val(sId), val;
    int rc = mdb_get(read.Txn(), m_pStore->Records(), &key, &val);
    // The record was deleted between snapshot and lock: the lock is released and the caller looks
    // again.
    if (rc == MDB_NOTFOUND) {
        Unlock();
        bGone = true;
        return true;
    }
    if (rc) CStore::Raise(rc);
    m_sImage.assign(static_cast<char const*>(val.mv_data), val.mv_size);
    return true;
}

// Each pass uses a fresh snapshot; the position key is found again in it, so records others added
// or removed are seen.
bool CIsamStoreChannel::Step(CStep eStep, unsigned char* pImage) {
    Refresh();
    for (;;) {
        std::size_t uSnapshot;
        int rc;
        uint64_t uId = 0;
        std::string sFound;
        {
            CReadScope read(*m_pStore);
            // Definition changed: Current has loaded it, so start again with a new snapshot.
            if (!Current(read.Txn())) continue;
            std::size_t iIx = IndexAt();
            CPos& pos = m_aPos[iIx];
            uSnapshot = mdb_txn_id(read.Txn());
            CCursor cursor(read.Txn(), m_aDbi[iIx]);
            MDB_cursor* pCursor = cursor.Get();
            MDB_val key, val;
            // Start position with Next keeps MDB_FIRST.
            MDB_cursor_op eOp = MDB_FIRST;
            bool bMissing = false;
            switch (eStep) {
            case CStep::First: eOp = MDB_FIRST; break;
            case CStep::Last: eOp = MDB_LAST; break;
            case CStep::Next:
                if (pos.ePos == CPosKind::End) bMissing = true;
                else if (pos.ePos == CPosKind::At) {
                    key = s_Val(pos.sKey);
                    rc = mdb_cursor_get(pCursor, &key, &val, MDB_SET_RANGE);
                    // Exact key still present: move past it; key gone: the cursor already stands
                    // on the following entry, so it is taken as is.
                    if (rc == 0 && key.mv_size == pos.sKey.size() && std::memcmp(key.mv_data, pos.sKey.data(), key.mv_size) == 0)
                        eOp = MDB_NEXT;
                    else if (rc == 0) eOp = MDB_GET_CURRENT;
                    else if (rc == MDB_NOTFOUND) bMissing = true;
                    else CStore::Raise(rc);
                }
                break;
            case CStep::Prev:
                // Prev searches the first entry at or after the key and steps back one; when every
                // entry is smaller, the last one is the previous.
                if (pos.ePos == CPosKind::Start) bMissing = true;
                else if (pos.ePos == CPosKind::End) eOp = MDB_LAST;
                else {
                    key = s_Val(pos.sKey);
                    rc = mdb_cursor_get(pCursor, &key, &val, MDB_SET_RANGE);
                    if (rc == 0) eOp = MDB_PREV;
                    else if (rc == MDB_NOTFOUND) eOp = MDB_LAST;
                    else CStore::Raise(rc);
                }
                break;
            }
            // Running off either end unlocks, sets the position to End or Start and raises end of
            // file.
            rc = bMissing ? MDB_NOTFOUND : mdb_cursor_get(pCursor, &key, &val, eOp);
            if (rc == MDB_NOTFOUND) {
                Unlock();
                bool bForward = eStep == CStep::Next || eStep == CStep::First;
                pos.ePos = bForward ? CPosKind::End : CPosKind::Start;
                throw static_cast<int>(MORKA_EEOF);
            }
            if (rc) CStore::Raise(rc);
            sFound.assign(static_cast<char const*>(key.mv_data), key.mv_size);
            // An index entry's value is the record id, which leads to the record image in the
            // records database.
            uId = t_IsamIdOf(val);
            std::string sId = t_IsamId(uId);
            MDB_val rkey = s_Val(sId), rval;
            rc = mdb_get(read.Txn(), m_pStore->Records(), &rkey, &rval);
            if (rc == MDB_NOTFOUND) throw ERR_RECORD;  // an index entry without its record
            if (rc) CStore::Raise(rc);
            m_sImage.assign(static_cast<char const*>(rval.mv_data), rval.mv_size);
        }
        bool bGone;
        // Refusal returns before the position moves, so a retry starts from the same place.
        if (!Hold(uId, uSnapshot, bGone)) return false;
        CPos& pos = m_aPos[IndexAt()];
        // The position moves even when the record is gone, so the next pass searches from the
        // deleted entry's key.
        pos.ePos = CPosKind::At;
        pos.sKey.swap(sFound);
        if (bGone) continue;  // deleted meanwhile: look again from its place
        // An image of any other size than the definition's is refused before copying into the
        // caller's buffer.
        if (m_sImage.size() != static_cast<std::size_t>(m_def.nRecordSize)) throw ERR_RECORD;
        std::memcpy(pImage, m_sImage.data(), m_sImage.size());
        m_uCurrent = uId;
        return true;
    }
}

bool CIsamStoreChannel::Find(CIsamKey const& key, unsigned char* pImage) {
    Refresh();
    for (;;) {
        std::size_t uSnapshot;
        uint64_t uId = 0;
        bool bFound = false;
        std::string sLow, sFound;
        {
            CReadScope read(*m_pStore);
            // Definition changed: look again with the index as now defined.
            if (!Current(read.Txn())) continue;
            std::size_t iIx = IndexAt();
            CIsamIndex const& ix = m_def.aIndexes[iIx];
            CIsamSearch search = t_IsamSearch(m_def, ix, key);
            uSnapshot = mdb_txn_id(read.Txn());
            CCursor cursor(read.Txn(), m_aDbi[iIx]);
            MDB_val k = s_Val(search.sLow), v;
            int rc = mdb_cursor_get(cursor.Get(), &k, &v, MDB_SET_RANGE);
            // Walks the entries that begin with sLow and takes the first whose later parts match,
            // e.g. part 1 given partly and part 2 fully.
            while (rc == 0 && s_StartsWith(k, search.sLow)) {
                if (search.Later(static_cast<char const*>(k.mv_data), k.mv_size)) {
                    bFound = true;
                    break;
                }
                rc = mdb_cursor_get(cursor.Get(), &k, &v, MDB_NEXT);
            }
            // On failure the position becomes the searched prefix, so a following Next starts from
            // the first entry at or after it.
            if (!bFound) sLow.swap(search.sLow);
            if (rc && rc != MDB_NOTFOUND) CStore::Raise(rc);
            if (bFound) {
                sFound.assign(static_cast<char const*>(k.mv_data), k.mv_size);
                uId = t_IsamIdOf(v);
                std::string sId = t_IsamId(uId);
                MDB_val rkey = s_Val(sId), rval;
                rc = mdb_get(read.Txn(), m_pStore->Records(), &rkey, &rval);
                if (rc == MDB_NOTFOUND) throw ERR_RECORD;
                if (rc) CStore::Raise(rc);
                m_sImage.assign(static_cast<char const*>(rval.mv_data), rval.mv_size);
            }
        }
        CPos& pos = m_aPos[IndexAt()];
        // A failed find also releases any record held.
        if (!bFound) {
            Unlock();
            pos.ePos = CPosKind::At;
            pos.sKey.swap(sLow);
            throw static_cast<int>(MORKA_ENOTFOUND);
        }
        bool bGone;
        if (!Hold(uId, uSnapshot, bGone)) return false;
        // Deleted between snapshot and lock: search again.
        if (bGone) continue;
        pos.ePos = CPosKind::At;
        pos.sKey.swap(sFound);
        if (m_sImage.size() != static_cast<std::size_t>(m_def.nRecordSize)) throw ERR_RECORD;
        std::memcpy(pImage, m_sImage.data(), m_sImage.size());
        m_uCurrent = uId;
        return true;
    }
}

// The key of index ix for an image as stored: with the record id when the
// index allows duplicates.
static std::string s_EntryKey(CIsamDef const& def, CIsamIndex const& ix, unsigned char const* pImage, std::string const& sId) {
    // Appending the id to a duplicate index's key makes each entry unique and orders equal keys by
    // record id.
    std::string s = t_IsamIndexKey(def, ix, pImage);
    if (ix.bDups) s += sId;
    return s;
}

// fnWork can run more than once, so it must not depend on state a previous run left.
template <class TWork>
void CIsamStoreChannel::Apply(TWork&& fnWork) {
    for (;;) {
        bool bChanged = false;
        try {
            m_pStore->Apply([&](MDB_txn* pTxn) {
                bool bSame = false;
                if (int rc = s_SameDef(pTxn, m_dbiMeta, m_sDefText, bSame)) return rc;
                if (!bSame) {
                    bChanged = true;
                    return DEF_CHANGED;
                }
                return fnWork(pTxn);
            });
            return;
        } catch (int) {
            // Only a failure caused by a changed definition is retried; any other error reaches
            // the caller.
            if (!bChanged) throw;
        }
        // Loads the stored definition before the next attempt.
        Def();
    }
}

int t_IsamInsertImage(MDB_txn* pTxn, MDB_dbi dbiRecords, CIsamDef const& def, std::vector<MDB_dbi> const& aDbi,
                      unsigned char const* pImage, uint64_t& uNew) {
    MDB_cursor* pCursor = nullptr;
    int rc = mdb_cursor_open(pTxn, dbiRecords, &pCursor);
    if (rc) return rc;
    MDB_val k, v;
    // Big-endian ids make the last key the highest id; an empty file gives id 1.
    rc = mdb_cursor_get(pCursor, &k, &v, MDB_LAST);
    mdb_cursor_close(pCursor);
    if (rc && rc != MDB_NOTFOUND) return rc;
    uNew = rc == MDB_NOTFOUND ? 1 : t_IsamIdOf(k) + 1;
    std::string sId = t_IsamId(uNew);
    MDB_val vId = s_Val(sId);
    for (std::size_t i = 0; i < def.aIndexes.size() && i < aDbi.size(); ++i) {
        CIsamIndex const& ix = def.aIndexes[i];
        std::string sKey = s_EntryKey(def, ix, pImage, sId);
        MDB_val kIx = s_Val(sKey);
        // A unique index refuses an existing key with MDB_KEYEXIST.
        if ((rc = mdb_put(pTxn, aDbi[i], &kIx, &vId, ix.bDups ? 0 : MDB_NOOVERWRITE))) return rc;
    }
    MDB_val vRec{static_cast<std::size_t>(def.nRecordSize), const_cast<unsigned char*>(pImage)};
    // MDB_APPEND works because the new id sorts after every stored id.
    return mdb_put(pTxn, dbiRecords, &vId, &vRec, MDB_APPEND);
}

bool CIsamStoreChannel::Insert(unsigned char const* pImage) {
    Refresh();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    // The record held from the last read is let go before writing.
    Unlock();
    uint64_t uNew = 0;
    Apply([&](MDB_txn* pTxn) { return t_IsamInsertImage(pTxn, m_pStore->Records(), m_def, m_aDbi, pImage, uNew); });
    m_uCurrent = uNew;
    return true;
}

bool CIsamStoreChannel::Change(unsigned char const* pNew) {
    Refresh();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    if (m_uCurrent == 0) throw ERR_RECORD;
    // The current record is held elsewhere: nothing is changed.
    if (!Lock(m_uCurrent)) return false;
    std::string sId = t_IsamId(m_uCurrent);
    std::vector<std::string> aOld, aNew;
    try {
        Apply([&](MDB_txn* pTxn) {
            // Reset on each run because Apply may repeat the work after a definition change.
            aOld.assign(m_def.aIndexes.size(), std::string());
            aNew.assign(m_def.aIndexes.size(), std::string());
            MDB_val kId = s_Val(sId), vOld;
            int rc = mdb_get(pTxn, m_pStore->Records(), &kId, &vOld);
            if (rc) return rc;
            // A stored record of the wrong size stops the transaction with ERR_RECORD.
            if (vOld.mv_size != static_cast<std::size_t>(m_def.nRecordSize)) return static_cast<int>(ERR_RECORD);
            // The old entries come from the record as committed.
            std::string sOldImage(static_cast<char const*>(vOld.mv_data), vOld.mv_size);
            auto const* pOld = reinterpret_cast<unsigned char const*>(sOldImage.data());
            MDB_val vId = s_Val(sId);
            for (std::size_t i = 0; i < m_def.aIndexes.size(); ++i) {
                CIsamIndex const& ix = m_def.aIndexes[i];
                aOld[i] = s_EntryKey(m_def, ix, pOld, sId);
                if (pNew) aNew[i] = s_EntryKey(m_def, ix, pNew, sId);
                // An entry whose key is unchanged stays in place.
                if (pNew && aNew[i] == aOld[i]) continue;
                MDB_val kOld = s_Val(aOld[i]);
                // A missing old entry is tolerated.
                rc = mdb_del(pTxn, m_aDbi[i], &kOld, nullptr);
                if (rc && rc != MDB_NOTFOUND) return rc;
                if (!pNew) continue;
                MDB_val kNew = s_Val(aNew[i]);
                if ((rc = mdb_put(pTxn, m_aDbi[i], &kNew, &vId, ix.bDups ? 0 : MDB_NOOVERWRITE))) return rc;
            }
            if (!pNew) return mdb_del(pTxn, m_pStore->Records(), &kId, nullptr);
            MDB_val vRec{static_cast<std::size_t>(m_def.nRecordSize), const_cast<unsigned char*>(pNew)};
            return mdb_put(pTxn, m_pStore->Records(), &kId, &vRec, 0);
        });
    } catch (...) {
        Unlock();
        throw;
    }
    // A position on the record's old entry follows it to the new one.
    for (std::size_t i = 0; pNew && i < m_aPos.size() && i < aOld.size(); ++i)
        if (m_aPos[i].ePos == CPosKind::At && m_aPos[i].sKey == aOld[i]) m_aPos[i].sKey = aNew[i];
    // After a delete there is no current record, so Update or Delete without a new read raises
    // ERR_RECORD.
    if (!pNew) m_uCurrent = 0;
    // Released after both success and failure.
    Unlock();
    return true;
}

// Update and Delete share Change; a null image means delete.
bool CIsamStoreChannel::Update(unsigned char const* pImage) { return Change(pImage); }
bool CIsamStoreChannel::Delete() { return Change(nullptr); }

}  // namespace morka
