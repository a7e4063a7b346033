// StoreChannel: the record operations of one channel on a store file: keyed
// reads, positional reads in key order, writes and deletes, with the
// channel's record lock. A channel opened for output holds the record it
// reads until its next operation; it locks before it reads, so the record it
// returns is the one it holds. A channel opened for input holds nothing: its
// read by key answers "locked" while another channel holds the record, its
// positional reads never wait. Only reads move the position (READ NEXT goes
// on from the record of the last read). The position is a stored key (or the start or
// end of the file) and each operation finds its place again in a fresh read
// snapshot, so records written or deleted by others in between are seen.
#include <morka/Store.h>
#include <morka/FileMngr.h>
#include <morka/System.h>
#include "StoreScope.h"

#include <lmdb.h>

#include <cstdio>

#include <cstring>

namespace morka {

namespace {

MDB_val s_Val(std::string const& s) { return MDB_val{s.size(), const_cast<char*>(s.data())}; }

}  // namespace

CStoreChannel::~CStoreChannel() { Close(); }

void CStoreChannel::Open(char const* pszPath, bool bWrite) {
    Close();
    std::shared_ptr<CStore> pStore = CStore::Open(pszPath, bWrite);
    m_lock.Open(pszPath);
    m_pStore = std::move(pStore);
    m_sPath = pszPath;
    m_bWrite = bWrite;
    m_iHeld = -1;
    m_ePos = CPos::Start;
    m_sPos.clear();
    m_uGeneration = CStore::Generation();
}

void CStoreChannel::Close() {
    if (!m_pStore) return;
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

CStoreHeader const& CStoreChannel::Header() const { return m_pStore->Header(); }

void CStoreChannel::Refresh() {
    if (!m_pStore) throw static_cast<int>(MORKA_ENOTOPEN);
    if (m_uGeneration == CStore::Generation()) return;
    // A child after fork(): its own environment and lock description.
    m_pStore = CStore::Open(m_sPath.c_str(), m_bWrite);
    m_lock.Open(m_sPath.c_str());
    m_iHeld = -1;
    m_uGeneration = CStore::Generation();
}

void CStoreChannel::Stored(std::string_view sKey, std::string& sOut) const {
    sOut.assign(sKey);
    if (m_pStore->Header().eOrg != ORG_DIRECT) sOut += '\0';
}

// Lets go of the record held unless it is the one of iId, then takes
// that one for a channel that writes.
bool CStoreChannel::Lock(std::string_view sKey, long long& iId) {
    iId = CRecordLock::Id(m_pStore->Header().eOrg, sKey);
    return m_lock.Hold(m_iHeld, iId, m_bWrite, m_uGeneration == CStore::Generation());
}

void CStoreChannel::Unlock() { m_lock.LetGo(m_iHeld, m_uGeneration == CStore::Generation()); }

bool CStoreChannel::ReadKey(std::string_view sKey, std::string& sRecord) {
    Refresh();
    long long iId;
    if (!Lock(sKey, iId)) return false;
    if (!m_bWrite && m_lock.HeldElsewhere(iId)) return false;
    m_ePos = CPos::At;
    Stored(sKey, m_sPos);
    int rc;
    {
        CReadScope read(*m_pStore);
        MDB_val key = s_Val(m_sPos), val;
        rc = mdb_get(read.Txn(), m_pStore->Records(), &key, &val);
        if (rc == 0) sRecord.assign(static_cast<char const*>(val.mv_data), val.mv_size);
    }
    if (rc == MDB_NOTFOUND) {
        Unlock();
        throw static_cast<int>(MORKA_ENOTFOUND);
    }
    if (rc) CStore::Raise(rc);
    return true;
}

bool CStoreChannel::Step(CStep eStep, std::string& sKey, std::string& sRecord) {
    Refresh();
    bool bKeyed = m_pStore->Header().eOrg != ORG_DIRECT;
    std::string& sFound = m_sFound;
    for (;;) {
        std::size_t uSnapshot = 0;
        int rc;
        {
            CReadScope read(*m_pStore);
            uSnapshot = mdb_txn_id(read.Txn());
            MDB_cursor* pCursor = m_pStore->ReadCursor();
            MDB_val key, val;
            MDB_cursor_op eOp = MDB_FIRST;
            bool bMissing = false;
            switch (eStep) {
            case CStep::First: eOp = MDB_FIRST; break;
            case CStep::Last: eOp = MDB_LAST; break;
            case CStep::Next:
                if (m_ePos == CPos::End) bMissing = true;
                else if (m_ePos == CPos::At) {
                    key = s_Val(m_sPos);
                    rc = mdb_cursor_get(pCursor, &key, &val, MDB_SET_RANGE);
                    if (rc == 0 && key.mv_size == m_sPos.size() && std::memcmp(key.mv_data, m_sPos.data(), key.mv_size) == 0)
                        eOp = MDB_NEXT;
                    else if (rc == 0) eOp = MDB_GET_CURRENT;
                    else if (rc == MDB_NOTFOUND) bMissing = true;
                    else CStore::Raise(rc);
                }
                break;
            case CStep::Prev:
                if (m_ePos == CPos::Start) bMissing = true;
                else if (m_ePos == CPos::End) eOp = MDB_LAST;
                else {
                    key = s_Val(m_sPos);
                    rc = mdb_cursor_get(pCursor, &key, &val, MDB_SET_RANGE);
                    if (rc == 0) eOp = MDB_PREV;
                    else if (rc == MDB_NOTFOUND) eOp = MDB_LAST;
                    else CStore::Raise(rc);
                }
                break;
            }
            rc = bMissing ? MDB_NOTFOUND : mdb_cursor_get(pCursor, &key, &val, eOp);
            if (rc == 0) {
                sFound.assign(static_cast<char const*>(key.mv_data), key.mv_size);
                m_sData.assign(static_cast<char const*>(val.mv_data), val.mv_size);
            }
        }
        if (rc == MDB_NOTFOUND) {
            Unlock();
            bool bForward = eStep == CStep::Next || eStep == CStep::First;
            m_ePos = bForward ? CPos::End : CPos::Start;
            throw static_cast<int>(MORKA_EEOF);
        }
        if (rc) CStore::Raise(rc);
        std::string_view sLogical(sFound);
        if (bKeyed && !sLogical.empty()) sLogical.remove_suffix(1);
        if (m_bWrite) {
            long long iId;
            if (!Lock(sLogical, iId)) return false;
            // Held now. When something was committed since the snapshot, the
            // record may have changed before the lock was taken: read it again.
            if (m_pStore->LastCommit() != uSnapshot) {
                CReadScope read(*m_pStore);
                MDB_val key = s_Val(sFound), val;
                rc = mdb_get(read.Txn(), m_pStore->Records(), &key, &val);
                if (rc == MDB_NOTFOUND) {
                    Unlock();
                    continue;  // deleted meanwhile: look again from the same position
                }
                if (rc) CStore::Raise(rc);
                m_sData.assign(static_cast<char const*>(val.mv_data), val.mv_size);
            }
        } else if (m_iHeld >= 0) {
            Unlock();
        }
        m_ePos = CPos::At;
        sKey.assign(sLogical);
        m_sPos.swap(sFound);
        sRecord.swap(m_sData);
        return true;
    }
}

bool CStoreChannel::ReadNext(std::string& sKey, std::string& sRecord) { return Step(CStep::Next, sKey, sRecord); }
bool CStoreChannel::ReadPrev(std::string& sKey, std::string& sRecord) { return Step(CStep::Prev, sKey, sRecord); }
bool CStoreChannel::ReadFirst(std::string& sKey, std::string& sRecord) { return Step(CStep::First, sKey, sRecord); }
bool CStoreChannel::ReadLast(std::string& sKey, std::string& sRecord) { return Step(CStep::Last, sKey, sRecord); }

bool CStoreChannel::Change(std::string_view sKey, MDB_val* pData) {
    Refresh();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    long long iId;
    if (!Lock(sKey, iId)) return false;
    Stored(sKey, m_sStored);
    try {
        m_pStore->Apply([&](MDB_txn* pTxn) {
            MDB_val key = s_Val(m_sStored);
            return pData ? mdb_put(pTxn, m_pStore->Records(), &key, pData, 0) : mdb_del(pTxn, m_pStore->Records(), &key, nullptr);
        });
    } catch (...) {
        Unlock();
        throw;
    }
    Unlock();
    return true;
}

bool CStoreChannel::Write(std::string_view sKey, void const* pData, std::size_t nLen) {
    MDB_val val{nLen, const_cast<void*>(pData)};
    return Change(sKey, &val);
}

bool CStoreChannel::Delete(std::string_view sKey) { return Change(sKey, nullptr); }

// One write transaction for the whole batch; the records' locks are tested,
// not taken (the file is meant to be nobody else's yet).
void CStoreChannel::Load(CRecordBatch const& aBatch) {
    Refresh();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    int eOrg = m_pStore->Header().eOrg;
    for (auto const& entry : aBatch)
        if (m_lock.HeldElsewhere(CRecordLock::Id(eOrg, entry.first))) throw static_cast<int>(MORKA_ERECLOCKED);
    m_pStore->Apply([&](MDB_txn* pTxn) {
        for (auto const& [sKey, sRecord] : aBatch) {
            Stored(sKey, m_sStored);
            MDB_val key = s_Val(m_sStored), val = s_Val(sRecord);
            if (int rc = mdb_put(pTxn, m_pStore->Records(), &key, &val, 0)) return rc;
        }
        return 0;
    });
}

std::string CStoreChannel::Position() const { return t_PositionText(m_ePos, m_sPos); }

void CStoreChannel::SetPosition(std::string const& sPos) {
    m_ePos = t_PositionOf(sPos, m_sPos);
}

std::string CStoreChannel::Handover() const {
    return Position() + " " + std::to_string(m_iHeld) + " " + m_lock.Handover();
}

void CStoreChannel::Adopt(char const* pszPath, bool bWrite, std::string const& sHandover) {
    Close();
    std::string sPos;
    long long iHeld = -1;
    std::size_t iCut = sHandover.find(' ');
    sPos = sHandover.substr(0, iCut);
    std::string sRest = iCut == std::string::npos ? "" : sHandover.substr(iCut + 1);
    if (std::sscanf(sRest.c_str(), "%lld", &iHeld) != 1) iHeld = -1;
    iCut = sRest.find(' ');
    std::string sLock = iCut == std::string::npos ? "" : sRest.substr(iCut + 1);
    std::shared_ptr<CStore> pStore = CStore::Open(pszPath, bWrite);
    if (!m_lock.Adopt(pszPath, sLock)) {
        m_lock.Open(pszPath);
        iHeld = -1;
    }
    m_pStore = std::move(pStore);
    m_sPath = pszPath;
    m_bWrite = bWrite;
    m_iHeld = iHeld < 0 ? -1 : iHeld;
    m_uGeneration = CStore::Generation();
    SetPosition(sPos);
}

unsigned long long CStoreChannel::Count() {
    Refresh();
    return m_pStore->Count();
}

}  // namespace morka
