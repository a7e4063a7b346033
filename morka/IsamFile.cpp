// IsamFile: making ISAM files, adding and deleting indexes, emptying a file
// (records and every index in one transaction), and the consistency check
// of indexes against records (a server table's check is in
// morka/IsamSqlIndex.cpp). A file is made under a
// temporary name beside the target (the store with its definition and empty
// indexes) and then linked to its name, so the name never shows a file
// without its definition and an existing file is never touched. An index is
// built from every record in the same transaction that records it in the
// definition: a program killed meanwhile leaves the file as it was.
#include "IsamChannel.h"
#include "IsamSqlChannel.h"

#include <morka/FileMngr.h>
#include <morka/System.h>

#include <lmdb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace morka {

namespace {

constexpr int DEF_CHANGED = -30000;

MDB_val s_Val(std::string const& s) { return MDB_val{s.size(), const_cast<char*>(s.data())}; }

int s_PutDef(MDB_txn* pTxn, MDB_dbi dbiMeta, CIsamDef const& def) {
    std::string sText = t_IsamFormatDef(def);
    MDB_val key{4, const_cast<char*>("isam")}, val = s_Val(sText);
    return mdb_put(pTxn, dbiMeta, &key, &val, 0);
}

// Fills a new index database from every record.
int s_Build(MDB_txn* pTxn, MDB_dbi dbiRecords, MDB_dbi dbiIndex, CIsamDef const& def, CIsamIndex const& ix) {
    MDB_cursor* pCursor = nullptr;
    int rc = mdb_cursor_open(pTxn, dbiRecords, &pCursor);
    if (rc) return rc;
    MDB_val k, v;
    for (rc = mdb_cursor_get(pCursor, &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(pCursor, &k, &v, MDB_NEXT)) {
        if (v.mv_size != static_cast<std::size_t>(def.nRecordSize) || k.mv_size != 8) {
            rc = 1061;
            break;
        }
        std::string sId(static_cast<char const*>(k.mv_data), 8);
        std::string sKey = t_IsamIndexKey(def, ix, static_cast<unsigned char const*>(v.mv_data));
        if (ix.bDups) sKey += sId;
        MDB_val kIx = s_Val(sKey), vId = s_Val(sId);
        rc = mdb_put(pTxn, dbiIndex, &kIx, &vId, ix.bDups ? 0 : MDB_NOOVERWRITE);
        if (rc) break;
    }
    mdb_cursor_close(pCursor);
    return rc == MDB_NOTFOUND ? 0 : rc;
}

// Adds the indexes of pszIndexes to def inside pTxn, each built from the
// records; returns an LMDB result or an error number.
int s_AddIndexes(MDB_txn* pTxn, MDB_dbi dbiRecords, CIsamDef& def, char const* pszIndexes) {
    std::size_t iFirst = 0;
    if (int n = t_IsamAddIndexes(pszIndexes ? pszIndexes : "", def, iFirst)) return n;
    for (std::size_t i = iFirst; i < def.aIndexes.size(); ++i) {
        CIsamIndex const& ix = def.aIndexes[i];
        MDB_dbi dbi = 0;
        if (int rc = mdb_dbi_open(pTxn, ix.sDb.c_str(), MDB_CREATE, &dbi)) return rc;
        if (int rc = s_Build(pTxn, dbiRecords, dbi, def, ix)) return rc;
    }
    return 0;
}

}  // namespace

int t_IsamCreate(char const* pszPath, char const* pszRecord, char const* pszIndexes) {
    CIsamDef def;
    if (int n = t_IsamParseRecord(pszRecord ? pszRecord : "", def)) return n;
    std::vector<CIsamIndex> aCheck;
    if (int n = t_IsamParseIndexes(pszIndexes ? pszIndexes : "", def, aCheck)) return n;
    if (::access(pszPath, F_OK) == 0) return EEXIST;
    std::string sTemp = std::string(pszPath) + ".isXXXXXX";
    int fd = ::mkostemp(sTemp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(sTemp.c_str());
    int iResult = t_StoreCreate(sTemp.c_str(), ORG_ISAM, def.nRecordSize, 0);
    if (iResult == 0) {
        try {
            std::shared_ptr<CStore> pStore = CStore::Open(sTemp.c_str());
            MDB_dbi dbiMeta = pStore->Dbi("meta");
            pStore->Apply([&](MDB_txn* pTxn) {
                CIsamDef full = def;
                int rc = s_AddIndexes(pTxn, pStore->Records(), full, pszIndexes);
                return rc ? rc : s_PutDef(pTxn, dbiMeta, full);
            });
            pStore->Sync();
        } catch (int n) {
            iResult = n;
        }
        if (iResult == 0 && ::link(sTemp.c_str(), pszPath) != 0) iResult = errno;
    }
    ::unlink(sTemp.c_str());
    ::unlink(t_StoreLockName(sTemp.c_str()).c_str());
    return iResult;
}

void t_IsamClear(char const* pszPath) {
    std::shared_ptr<CStore> pStore = CStore::Open(pszPath);
    if (pStore->Header().eOrg != ORG_ISAM) throw static_cast<int>(MORKA_EBADORG);
    MDB_dbi dbiMeta = pStore->Dbi("meta");
    pStore->Apply([&](MDB_txn* pTxn) {
        std::string sText;
        CIsamDef def;
        if (int rc = t_IsamReadDef(pTxn, dbiMeta, sText)) return rc;
        if (t_IsamParseDef(sText, def) != 0) return 1058;
        for (CIsamIndex const& ix : def.aIndexes) {
            MDB_dbi dbi = 0;
            if (int rc = mdb_dbi_open(pTxn, ix.sDb.c_str(), 0, &dbi)) return rc;
            if (int rc = mdb_drop(pTxn, dbi, 0)) return rc;
        }
        return mdb_drop(pTxn, pStore->Records(), 0);
    });
    pStore->Sync();
}

void CIsamStoreChannel::Write(std::string const& sIndex, MDB_txn* pTxn, int& rc) {
    // sIndex: an index description to add, or "-N" to delete index N.
    std::string sText;
    if ((rc = t_IsamReadDef(pTxn, m_dbiMeta, sText))) return;
    CIsamDef def;
    if (t_IsamParseDef(sText, def) != 0) {
        rc = 1058;
        return;
    }
    ++def.uGeneration;
    if (!sIndex.empty() && sIndex[0] == '-') {
        long n = std::strtol(sIndex.c_str() + 1, nullptr, 10);
        if (n < 0 || static_cast<std::size_t>(n) >= def.aIndexes.size()) {
            rc = 1059;
            return;
        }
        MDB_dbi dbi = 0;
        if ((rc = mdb_dbi_open(pTxn, def.aIndexes[static_cast<std::size_t>(n)].sDb.c_str(), 0, &dbi))) return;
        if ((rc = mdb_drop(pTxn, dbi, 1))) return;
        def.aIndexes.erase(def.aIndexes.begin() + n);
    } else if ((rc = s_AddIndexes(pTxn, m_pStore->Records(), def, sIndex.c_str()))) {
        return;
    }
    rc = s_PutDef(pTxn, m_dbiMeta, def);
}

bool CIsamStoreChannel::IndexAdd(char const* pszIndex) {
    Refresh();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    std::string sIndex = pszIndex ? pszIndex : "";
    if (!sIndex.empty() && sIndex[0] == '-') throw 1058;
    m_pStore->Apply([&](MDB_txn* pTxn) {
        int rc;
        Write(sIndex, pTxn, rc);
        return rc;
    });
    Def();
    return true;
}

bool CIsamStoreChannel::IndexDel(int iIndex) {
    Refresh();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    if (iIndex < 0) throw 1059;
    m_pStore->Apply([&](MDB_txn* pTxn) {
        int rc;
        Write("-" + std::to_string(iIndex), pTxn, rc);
        return rc;
    });
    Def();
    return true;
}

std::vector<CIsamProblem> t_IsamCheck(char const* pszPath) {
    if (t_IsServerPath(pszPath)) return t_SqlIsamCheck(pszPath);
    std::shared_ptr<CStore> pStore = CStore::Open(pszPath, false);  // the check only reads: no written map, the file is left as it is
    if (pStore->Header().eOrg != ORG_ISAM) throw static_cast<int>(MORKA_EBADORG);
    MDB_dbi dbiMeta = pStore->Dbi("meta");
    std::vector<CIsamProblem> aProblems;
    std::string sText;
    MDB_txn* pTxn = pStore->BeginRead();
    int rc = t_IsamReadDef(pTxn, dbiMeta, sText);
    pStore->EndRead();
    if (rc) CStore::Raise(rc);
    CIsamDef def;
    if (t_IsamParseDef(sText, def) != 0) throw 1058;
    std::vector<MDB_dbi> aDbi;
    for (CIsamIndex const& ix : def.aIndexes) aDbi.push_back(pStore->Dbi(ix.sDb.c_str()));
    pTxn = pStore->BeginRead();
    try {
        std::string sCheck;
        if ((rc = t_IsamReadDef(pTxn, dbiMeta, sCheck)) || sCheck != sText) throw 1058;  // changed meanwhile
        for (std::size_t i = 0; i < def.aIndexes.size(); ++i) {
            CIsamIndex const& ix = def.aIndexes[i];
            MDB_cursor* pCursor = nullptr;
            if ((rc = mdb_cursor_open(pTxn, aDbi[i], &pCursor))) CStore::Raise(rc);
            MDB_val k, v;
            // Every entry: its record exists and carries its key.
            for (rc = mdb_cursor_get(pCursor, &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(pCursor, &k, &v, MDB_NEXT)) {
                uint64_t uId = v.mv_size == 8 ? t_IsamIdOf(v) : 0;
                std::string sId = t_IsamId(uId);
                MDB_val kr = s_Val(sId), vr;
                bool bOk = v.mv_size == 8 && mdb_get(pTxn, pStore->Records(), &kr, &vr) == 0 &&
                           vr.mv_size == static_cast<std::size_t>(def.nRecordSize);
                if (bOk) {
                    std::string sKey = t_IsamIndexKey(def, ix, static_cast<unsigned char const*>(vr.mv_data));
                    if (ix.bDups) sKey += sId;
                    bOk = sKey.size() == k.mv_size && std::memcmp(sKey.data(), k.mv_data, k.mv_size) == 0;
                }
                if (!bOk) aProblems.push_back({static_cast<int>(i), uId, true});
            }
            // Every record: its entry exists and names it.
            MDB_cursor* pRecords = nullptr;
            if ((rc = mdb_cursor_open(pTxn, pStore->Records(), &pRecords))) {
                mdb_cursor_close(pCursor);
                CStore::Raise(rc);
            }
            for (rc = mdb_cursor_get(pRecords, &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(pRecords, &k, &v, MDB_NEXT)) {
                uint64_t uId = k.mv_size == 8 ? t_IsamIdOf(k) : 0;
                bool bOk = v.mv_size == static_cast<std::size_t>(def.nRecordSize);
                if (bOk) {
                    std::string sId = t_IsamId(uId);
                    std::string sKey = t_IsamIndexKey(def, ix, static_cast<unsigned char const*>(v.mv_data));
                    if (ix.bDups) sKey += sId;
                    MDB_val ke = s_Val(sKey), ve;
                    bOk = mdb_get(pTxn, aDbi[i], &ke, &ve) == 0 && ve.mv_size == 8 && t_IsamIdOf(ve) == uId;
                }
                if (!bOk) aProblems.push_back({static_cast<int>(i), uId, false});
            }
            mdb_cursor_close(pRecords);
            mdb_cursor_close(pCursor);
        }
    } catch (...) {
        pStore->EndRead();
        throw;
    }
    pStore->EndRead();
    return aProblems;
}

}  // namespace morka
