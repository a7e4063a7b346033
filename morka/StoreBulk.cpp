// StoreBulk: whole-file access to store files (include/morka/StoreBulk.h).
// Choices made here:
// - a scan runs in one read snapshot, so it sees the file as of one commit
//   while programs go on writing;
// - a keyed record is stored under its key and a NUL byte, as the channels
//   store it; an ISAM batch inserts through the engine's own insert
//   (t_IsamInsertImage), so the indexes are kept exactly as a program keeps
//   them, and a definition changed meanwhile by another program is read
//   again before the batch;
// - a compacted copy is made by LMDB (mdb_env_copy2 with MDB_CP_COMPACT)
//   under a temporary name beside the file and renamed over it, so the name
//   always shows a whole file;
// - the holders of a file are found from the kernel's lock lists
//   (/proc/<pid>/fdinfo): every channel of a keyed, record-number or ISAM
//   file holds a lock on it, which names neither its process nor its task.
#include <morka/StoreBulk.h>
#include <morka/FileLock.h>
#include <morka/FileMngr.h>
#include <morka/System.h>
#include "IsamChannel.h"
#include "StoreScope.h"

#include <lmdb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace morka {

namespace {

constexpr int LOCK_TRIES = 20;              // 0.5 s apart: a held record is waited for 10 s
constexpr useconds_t LOCK_STEP = 500000;

// The ISAM definition of a store and its index databases.
void s_ReadIsamDef(CStore& store, CIsamDef& def, std::vector<MDB_dbi>* paDbi) {
    MDB_dbi dbiMeta = store.Dbi("meta");
    std::string sText;
    {
        CReadScope read(store);
        if (int rc = t_IsamReadDef(read.Txn(), dbiMeta, sText)) CStore::Raise(rc);
    }
    if (t_IsamParseDef(sText, def) != 0 || def.nRecordSize != store.Header().nRecordSize) throw 1058;
    if (!paDbi) return;
    paDbi->clear();
    for (CIsamIndex const& ix : def.aIndexes) paDbi->push_back(store.Dbi(ix.sDb.c_str()));
}

}  // namespace

int t_StoreStats(char const* pszPath, CStoreStats& stats) {
    try {
        std::shared_ptr<CStore> pStore = CStore::Open(pszPath, false);
        stats.header = pStore->Header();
        stats.nRecords = pStore->Count();
        struct stat st;
        if (::stat(pszPath, &st) != 0) return errno;
        stats.nFileBytes = static_cast<unsigned long long>(st.st_size);
        MDB_envinfo info;
        MDB_stat mst;
        mdb_env_info(pStore->Env(), &info);
        mdb_env_stat(pStore->Env(), &mst);
        stats.nPageBytes = mst.ms_psize;
        stats.nUsedBytes = (static_cast<unsigned long long>(info.me_last_pgno) + 1) * mst.ms_psize;
        stats.nMapBytes = info.me_mapsize;
        stats.bSyncEach = getintenv("b_syncwrite", 0) != 0;
        if (stats.header.eOrg == ORG_ISAM) s_ReadIsamDef(*pStore, stats.isam, nullptr);
        return 0;
    } catch (int n) {
        return n;
    }
}

std::string t_IsamRecordText(CIsamDef const& def) {
    std::string s = std::to_string(def.nRecordSize) + ";";
    for (std::size_t i = 0; i < def.aParts.size(); ++i) {
        CRecPart const& p = def.aParts[i];
        if (i) s += ",";
        s += std::to_string(p.uType) + ":" + std::to_string(p.uOffset) + ":" + std::to_string(p.uLength);
    }
    return s;
}

std::string t_IsamIndexText(CIsamIndex const& ix) {
    std::string s = ix.bDups ? "dup " : "";
    for (std::size_t i = 0; i < ix.aiParts.size(); ++i) {
        if (i) s += ",";
        s += std::to_string(ix.aiParts[i] + 1);
    }
    return s;
}

void t_StoreScan(char const* pszPath, std::function<void(std::string_view, std::string_view)> const& fnVisit,
                 bool bIndexOrder) {
    std::shared_ptr<CStore> pStore = CStore::Open(pszPath, false);
    int eOrg = pStore->Header().eOrg;
    CIsamDef def;
    std::vector<MDB_dbi> aDbi;
    if (eOrg == ORG_ISAM) s_ReadIsamDef(*pStore, def, &aDbi);
    CReadScope read(*pStore);
    MDB_val k, v;
    if (eOrg == ORG_ISAM && !aDbi.empty() && bIndexOrder) {
        CCursor cursor(read.Txn(), aDbi[0]);
        int rc;
        for (rc = mdb_cursor_get(cursor.Get(), &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(cursor.Get(), &k, &v, MDB_NEXT)) {
            std::string sId = t_IsamId(t_IsamIdOf(v));
            MDB_val kr = t_Val(sId), vr;
            int rcRecord = mdb_get(read.Txn(), pStore->Records(), &kr, &vr);
            if (rcRecord == MDB_NOTFOUND) throw 1061;  // an index entry without its record
            if (rcRecord) CStore::Raise(rcRecord);
            fnVisit(sId, std::string_view(static_cast<char const*>(vr.mv_data), vr.mv_size));
        }
        if (rc != MDB_NOTFOUND) CStore::Raise(rc);
        return;
    }
    CCursor cursor(read.Txn(), pStore->Records());
    int rc;
    for (rc = mdb_cursor_get(cursor.Get(), &k, &v, MDB_FIRST); rc == 0; rc = mdb_cursor_get(cursor.Get(), &k, &v, MDB_NEXT)) {
        std::string_view sKey(static_cast<char const*>(k.mv_data), k.mv_size);
        if (eOrg == ORG_KEYED && !sKey.empty()) sKey.remove_suffix(1);  // the NUL that ends a stored key
        fnVisit(sKey, std::string_view(static_cast<char const*>(v.mv_data), v.mv_size));
    }
    if (rc != MDB_NOTFOUND) CStore::Raise(rc);
}

struct CStoreLoader::CState {
    std::shared_ptr<CStore> pStore;
    CRecordLock lock;
    int iFileLock = -1;
    bool bShared = false;
    CIsamDef def;
    std::vector<MDB_dbi> aDbi;
    std::vector<std::pair<std::string, std::string>> aBatch;  // stored key (ISAM: empty), bytes
    std::vector<long long> aLocked;

    ~CState() {
        for (long long iId : aLocked) lock.Release(iId);
        lock.Close();
        if (iFileLock >= 0) t_UnlockFile(iFileLock);
    }
};

CStoreLoader::CStoreLoader() = default;
CStoreLoader::~CStoreLoader() = default;

bool CStoreLoader::Open(char const* pszPath, bool bShared) {
    m_p.reset();
    auto p = std::make_unique<CState>();
    p->bShared = bShared;
    if (bShared) {
        int fd = ::open(pszPath, O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw errno;
        try {
            p->iFileLock = t_LockFile(fd, false);
        } catch (int) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        if (p->iFileLock < 0) return false;
    }
    p->pStore = CStore::Open(pszPath, true);
    if (p->pStore->Header().eOrg == ORG_ISAM) s_ReadIsamDef(*p->pStore, p->def, &p->aDbi);
    if (bShared) p->lock.Open(pszPath);
    m_p = std::move(p);
    return true;
}

CStoreHeader const& CStoreLoader::Header() const { return m_p->pStore->Header(); }

std::size_t CStoreLoader::Pending() const { return m_p ? m_p->aBatch.size() : 0; }

void CStoreLoader::Put(std::string_view sKey, std::string_view sData) {
    if (!m_p) throw static_cast<int>(MORKA_ENOTOPEN);
    CStoreHeader const& header = Header();
    std::string sStored;
    switch (header.eOrg) {
    case ORG_ISAM:
        if (sData.size() != static_cast<std::size_t>(header.nRecordSize)) throw 1061;
        break;
    case ORG_KEYED:
        if (sKey.empty() || sKey.size() > static_cast<std::size_t>(header.nKeyLen) || sKey.find('\0') != std::string_view::npos)
            throw static_cast<int>(MORKA_EKEY);
        sStored.assign(sKey);
        sStored += '\0';
        break;
    default:
        if (sKey.size() != 4) throw static_cast<int>(MORKA_EKEY);
        sStored.assign(sKey);
        break;
    }
    if (sData.size() > static_cast<std::size_t>(header.nRecordSize)) throw static_cast<int>(MORKA_EBUFFER);
    m_p->aBatch.emplace_back(std::move(sStored), std::string(sData));
}

void CStoreLoader::Commit() {
    if (!m_p || m_p->aBatch.empty()) return;
    CState& st = *m_p;
    int eOrg = st.pStore->Header().eOrg;
    struct CDrop {
        CState& st;
        ~CDrop() {
            for (long long iId : st.aLocked) st.lock.Release(iId);
            st.aLocked.clear();
            st.aBatch.clear();
        }
    } drop{st};
    // The records replaced are taken as a writing channel takes them; a new
    // ISAM record has no lock to take.
    if (st.bShared && eOrg != ORG_ISAM) {
        for (int iTry = 0;; ++iTry) {
            bool bAll = true;
            for (auto const& rec : st.aBatch) {
                std::string_view sKey = rec.first;
                if (eOrg == ORG_KEYED) sKey.remove_suffix(1);
                long long iId = CRecordLock::Id(eOrg, sKey);
                if (!st.lock.Take(iId)) {
                    bAll = false;
                    break;
                }
                st.aLocked.push_back(iId);
            }
            if (bAll) break;
            for (long long iId : st.aLocked) st.lock.Release(iId);
            st.aLocked.clear();
            if (iTry + 1 >= LOCK_TRIES) throw static_cast<int>(MORKA_ERECLOCKED);
            ::usleep(LOCK_STEP);
        }
    }
    for (;;) {
        bool bChanged = false;
        try {
            st.pStore->Apply([&](MDB_txn* pTxn) {
                if (eOrg == ORG_ISAM) {
                    std::string sText;
                    if (int rc = t_IsamReadDef(pTxn, st.pStore->Dbi("meta"), sText)) return rc;
                    if (sText != t_IsamFormatDef(st.def)) {
                        bChanged = true;
                        return -30000;
                    }
                }
                for (auto const& rec : st.aBatch) {
                    int rc;
                    if (eOrg == ORG_ISAM) {
                        uint64_t uNew = 0;
                        rc = t_IsamInsertImage(pTxn, st.pStore->Records(), st.def, st.aDbi,
                                               reinterpret_cast<unsigned char const*>(rec.second.data()), uNew);
                    } else {
                        MDB_val k = t_Val(rec.first), v = t_Val(rec.second);
                        rc = mdb_put(pTxn, st.pStore->Records(), &k, &v, 0);
                    }
                    if (rc) return rc;
                }
                return 0;
            });
            return;
        } catch (int) {
            if (!bChanged) throw;
        }
        s_ReadIsamDef(*st.pStore, st.def, &st.aDbi);
    }
}

void CStoreLoader::Close() {
    if (!m_p) return;
    Commit();
    m_p->pStore->Sync();
    m_p.reset();
}

std::vector<int> t_FileHolders(char const* pszPath) {
    std::vector<int> aPids;
    struct stat st;
    if (::stat(pszPath, &st) != 0) throw errno;
    char szId[64];
    std::snprintf(szId, sizeof szId, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    DIR* pProc = ::opendir("/proc");
    if (!pProc) return aPids;
    while (struct dirent* pEntry = ::readdir(pProc)) {
        char* pEnd = nullptr;
        long pid = std::strtol(pEntry->d_name, &pEnd, 10);
        if (pid <= 0 || *pEnd) continue;
        std::string sDir = std::string("/proc/") + pEntry->d_name + "/fdinfo";
        DIR* pFds = ::opendir(sDir.c_str());
        if (!pFds) continue;
        bool bHolds = false;
        while (struct dirent* pFd = ::readdir(pFds)) {
            if (pFd->d_name[0] == '.') continue;
            std::ifstream in(sDir + "/" + pFd->d_name);
            std::string sLine;
            while (!bHolds && std::getline(in, sLine))
                bHolds = sLine.compare(0, 5, "lock:") == 0 && (sLine + " ").find(szId) != std::string::npos;
            if (bHolds) break;
        }
        ::closedir(pFds);
        if (bHolds) aPids.push_back(static_cast<int>(pid));
    }
    ::closedir(pProc);
    return aPids;
}

void t_StoreCompact(char const* pszPath) {
    int fd = ::open(pszPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw errno;
    int iLock;
    try {
        iLock = t_LockFile(fd, true);
    } catch (int) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (iLock < 0) throw static_cast<int>(MORKA_ELOCKED);
    struct CUnlock {
        int iLock;
        ~CUnlock() { t_UnlockFile(iLock); }
    } unlock{iLock};
    if (!t_IsStoreFile(pszPath)) throw static_cast<int>(MORKA_EBADORG);
    std::string sTemp = std::string(pszPath) + ".cmXXXXXX";
    int fdTemp = ::mkostemp(sTemp.data(), O_CLOEXEC);
    if (fdTemp < 0) throw errno;
    ::close(fdTemp);
    ::unlink(sTemp.c_str());  // LMDB makes the copy as a new file
    struct stat st;
    if (::stat(pszPath, &st) != 0) throw errno;
    {
        std::shared_ptr<CStore> pStore = CStore::Open(pszPath, false);
        if (int rc = mdb_env_copy2(pStore->Env(), sTemp.c_str(), MDB_CP_COMPACT)) {
            ::unlink(sTemp.c_str());
            CStore::Raise(rc);
        }
    }
    ::chmod(sTemp.c_str(), st.st_mode & 07777);
    if (::rename(sTemp.c_str(), pszPath) != 0) {
        int n = errno;
        ::unlink(sTemp.c_str());
        throw n;
    }
    // The reader table belonged to the old file; nobody has it open.
    ::unlink(t_StoreLockName(pszPath).c_str());
}

}  // namespace morka
