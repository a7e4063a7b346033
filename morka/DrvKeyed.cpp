// DrvKeyed: the drivers of string-keyed files (0x02, 0x04, 0x800) and
// record-number files (0x08, 0x1000, and 0x200 for the raw statements) over
// the storage engine (morka/Store.h). Choices made here:
// - OPEN needs an existing file made by CREATE (2 when missing, 1011 when
//   the file is of the other kind or no keyed file); it takes a shared file
//   lock (unless the open asks for none), so that no program can open the
//   file exclusively (as a sequential file for output) while it is in use;
//   records are shared between programs through the record locks;
// - the record buffer is the file's record size; a record written stores the
//   iWritePos bytes at the start of the buffer;
// - CREATE without sizes (0) makes 256-byte records and 32-byte keys; a
//   negative size is refused (1028 record, 1029 key);
// - a positional read at the end raises 1063 and sets bEndOfFile (EOF then
//   answers -1); a successful one clears it;
// - a channel handed to a linked program keeps its position and the record
//   it holds locked (the lock table's description is kept open across exec
//   and the new program takes its slot over); a server table's channel keeps
//   its position and lets its record go (its row lock belongs to the old
//   program's connection);
// - the engine is chosen by the resolved name: a server path
//   ("mariadb://...", morka/SqlLink.h) is a table on a database server
//   (morka/SqlChannel.h), any other path a store file; the channel
//   operations are the same (morka/RecordChannel.h). A server file takes no
//   file lock (OPEN never waits). COPY and RENAME within an engine are the
//   engine's own; between engines (a store file and a table, or two
//   servers) the records are carried across (morka/FileTransfer.h).
#include <morka/Driver.h>
#include <morka/FileLock.h>
#include "DriverTable.h"
#include "FileTransfer.h"
#include "PlainFile.h"
#include "SqlChannel.h"
#include <morka/Store.h>
#include <morka/System.h>

#include <lmdb.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace morka {

namespace {

constexpr int DEFAULT_RECORD_SIZE = 256;
constexpr int DEFAULT_KEY_LEN = 32;

// Owners for the way out of Open: a descriptor and a file-lock slot.
class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(CFd const&) = delete;
    CFd& operator=(CFd const&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

struct CLockSlot {
    int iSlot = -1;
    CLockSlot() = default;
    CLockSlot(CLockSlot const&) = delete;
    CLockSlot& operator=(CLockSlot const&) = delete;
    ~CLockSlot() { t_UnlockFile(iSlot); }
};

struct CKeyedState {
    std::unique_ptr<CRecordChannel> pCh;
    std::string sKey;
    std::string sRecord;
    std::string sNumberKey;  // the stored form of the record number set
};

class CKeyedDriver final : public CDriver {
public:
    explicit CKeyedDriver(int eFileOrg) : m_eFileOrg(eFileOrg) {}

    bool Open(QXFILE* pFile) override;
    void Close(QXFILE* pFile) override;
    bool ReadKey(QXFILE* pFile) override;
    bool ReadNext(QXFILE* pFile) override { return Step(pFile, &CRecordChannel::ReadNext); }
    bool ReadPrev(QXFILE* pFile) override { return Step(pFile, &CRecordChannel::ReadPrev); }
    bool ReadTop(QXFILE* pFile) override { return Step(pFile, &CRecordChannel::ReadFirst); }
    bool ReadEnd(QXFILE* pFile) override { return Step(pFile, &CRecordChannel::ReadLast); }
    bool WriteRecord(QXFILE* pFile) override;
    bool DeleteRecord(QXFILE* pFile) override;
    void Unlock(QXFILE* pFile) override;
    void GrowBuffer(QXFILE* pFile, int nBytes) override { t_SetRecordSize(pFile, pFile->nBufferSize + nBytes); }
    void Attach(QXFILE* pFile, int iDriver) override;
    CBString SaveState(QXFILE* pFile) override;
    void RestoreState(QXFILE* pFile, CBString const& sState) override;
    bool Probe(CBString const& sPath) override;
    void Create(CBString const& sPath, CCreateArgs const& args) override;
    void Remove(CBString const& sPath) override;
    void Rename(CBString const& sFrom, CBString const& sTo) override;
    void Clear(CBString const& sPath) override;
    void Copy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep) override;

private:
    using CStepFn = bool (CRecordChannel::*)(std::string&, std::string&);
    static CKeyedState* State(QXFILE* pFile);
    // The key set in the channel as stored: a view of the key buffer, or of
    // the state's record-number key.
    std::string_view Key(QXFILE* pFile, CKeyedState* pState) const;
    void Load(QXFILE* pFile, std::string const& sRecord);
    // Opens the channel state of the file and sets up the buffers: at the
    // position sPos, or (bAdopt) taking over a linking program's channel
    // from the text its SaveState gave.
    void OpenState(QXFILE* pFile, std::string const& sPos, bool bAdopt = false);
    bool Step(QXFILE* pFile, CStepFn fn);
    // Runs op; an error raised is stored in the channel first (memory
    // exhaustion as 12).
    template <class TOp>
    bool Guard(QXFILE* pFile, TOp&& op) {
        try {
            return op();
        } catch (int n) {
            Raise(pFile, n);
        } catch (std::bad_alloc const&) {
            Raise(pFile, ENOMEM);
        }
    }

    int m_eFileOrg;  // ORG_KEYED or ORG_DIRECT: the kind of file it serves
};

CKeyedState* CKeyedDriver::State(QXFILE* pFile) {
    auto* p = static_cast<CKeyedState*>(pFile->pDriverState);
    if (!p) Raise(pFile, MORKA_ENOTOPEN);
    return p;
}

bool CKeyedDriver::Open(QXFILE* pFile) {
    return Guard(pFile, [&] {
        char const* pszPath = pFile->sPath.c_str();
        if (t_IsServerPath(pszPath)) {
            OpenState(pFile, "S");
            return true;
        }
        CStoreHeader header;
        unsigned long long nRecords = 0;
        if (int n = t_StoreInfo(pszPath, header, nRecords)) throw n;
        if (header.eOrg != m_eFileOrg) throw static_cast<int>(MORKA_EBADORG);
        CLockSlot lock;
        if (!(pFile->uFlags & UF_NOLOCK)) {
            CFd fd(::open(pszPath, O_RDONLY | O_CLOEXEC));
            if (fd.Get() < 0) throw errno;
            lock.iSlot = t_LockFile(fd.Get(), false);
            if (lock.iSlot < 0) return false;
        }
        OpenState(pFile, "S");
        pFile->iLockSlot = std::exchange(lock.iSlot, -1);
        return true;
    });
}

void CKeyedDriver::OpenState(QXFILE* pFile, std::string const& sPos, bool bAdopt) {
    auto pState = std::make_unique<CKeyedState>();
    pState->pCh = t_NewRecordChannel(pFile->sPath.c_str());
    bool bWrite = (pFile->eAccess & ACC_OUTPUT) != 0;
    if (bAdopt) pState->pCh->Adopt(pFile->sPath.c_str(), bWrite, sPos);
    else pState->pCh->Open(pFile->sPath.c_str(), bWrite);
    CStoreHeader const& header = pState->pCh->Header();
    if (header.eOrg != m_eFileOrg) throw static_cast<int>(MORKA_EBADORG);
    if (!bAdopt) pState->pCh->SetPosition(sPos);
    t_SetRecordSize(pFile, header.nRecordSize);
    if (m_eFileOrg == ORG_KEYED) t_SetKeyLen(pFile, header.nKeyLen);
    pFile->pDriverState = pState.release();
}

void CKeyedDriver::Close(QXFILE* pFile) {
    delete static_cast<CKeyedState*>(pFile->pDriverState);
    pFile->pDriverState = nullptr;
    if (pFile->iLockSlot >= 0) t_UnlockFile(pFile->iLockSlot);
    pFile->iLockSlot = -1;
}

std::string_view CKeyedDriver::Key(QXFILE* pFile, CKeyedState* pState) const {
    if (m_eFileOrg == ORG_DIRECT) {
        pState->sNumberKey = t_RecnoKey(static_cast<uint32_t>(pFile->iRecord));
        return pState->sNumberKey;
    }
    if (!pFile->pKey) return {};
    return std::string_view(pFile->pKey, strnlen(pFile->pKey, static_cast<std::size_t>(pFile->nKeyLen)));
}

// The record just read becomes the content of the record buffer.
void CKeyedDriver::Load(QXFILE* pFile, std::string const& sRecord) {
    int nLen = static_cast<int>(sRecord.size());
    if (nLen > pFile->nBufferSize) t_SetRecordSize(pFile, nLen);
    std::memcpy(pFile->pRecord, sRecord.data(), sRecord.size());
    std::memset(pFile->pRecord + nLen, 0, static_cast<std::size_t>(pFile->nBufferSize - nLen));
    pFile->nRecordLen = nLen;
    pFile->iReadPos = 0;
    pFile->bEndOfRecord = 0;
    pFile->nFields = 0;
}

bool CKeyedDriver::ReadKey(QXFILE* pFile) {
    CKeyedState* pState = State(pFile);
    return Guard(pFile, [&] {
        if (!pState->pCh->ReadKey(Key(pFile, pState), pState->sRecord)) return false;
        Load(pFile, pState->sRecord);
        return true;
    });
}

bool CKeyedDriver::Step(QXFILE* pFile, CStepFn fn) {
    CKeyedState* pState = State(pFile);
    return Guard(pFile, [&] {
        bool bDone;
        try {
            bDone = ((*pState->pCh).*fn)(pState->sKey, pState->sRecord);
        } catch (int n) {
            if (n == MORKA_EEOF) pFile->bEndOfFile = 1;
            throw;
        }
        if (!bDone) return false;
        pFile->bEndOfFile = 0;
        if (m_eFileOrg == ORG_DIRECT) {
            pFile->iRecord = static_cast<int>(t_KeyRecno(pState->sKey));
        } else {
            int nKey = static_cast<int>(pState->sKey.size());
            if (nKey > pFile->nKeyLen) t_SetKeyLen(pFile, nKey);
            std::memcpy(pFile->pKey, pState->sKey.data(), pState->sKey.size());
            std::memset(pFile->pKey + nKey, 0, static_cast<std::size_t>(pFile->nKeyLen - nKey) + 1);
            pFile->nKeyRead = nKey;
        }
        Load(pFile, pState->sRecord);
        return true;
    });
}

bool CKeyedDriver::WriteRecord(QXFILE* pFile) {
    CKeyedState* pState = State(pFile);
    int nLen = pFile->iWritePos < 0 ? 0 : std::min(pFile->iWritePos, pFile->nBufferSize);
    return Guard(pFile, [&] { return pState->pCh->Write(Key(pFile, pState), pFile->pRecord, static_cast<std::size_t>(nLen)); });
}

bool CKeyedDriver::DeleteRecord(QXFILE* pFile) {
    CKeyedState* pState = State(pFile);
    return Guard(pFile, [&] { return pState->pCh->Delete(Key(pFile, pState)); });
}

void CKeyedDriver::Unlock(QXFILE* pFile) {
    auto* pState = static_cast<CKeyedState*>(pFile->pDriverState);
    if (!pState) return;
    Guard(pFile, [&] {
        pState->pCh->Unlock();
        return true;
    });
}

void CKeyedDriver::Attach(QXFILE* pFile, int iDriver) {
    int iLockSlot = pFile->iLockSlot;
    CDriver::Attach(pFile, iDriver);
    pFile->iLockSlot = iLockSlot;
}

// State bytes: "<lock descriptor> " and the store channel's hand-over (its
// position, the record it holds and its lock slot). The descriptors of the
// file lock and the record-lock table are kept open across exec for the
// linked program.
CBString CKeyedDriver::SaveState(QXFILE* pFile) {
    int fdLock = t_LockFd(pFile->iLockSlot);
    if (fdLock >= 0) (void)fcntl(fdLock, F_SETFD, 0);
    CBString s;
    s.format("%d %s", fdLock, State(pFile)->pCh->Handover().c_str());
    return s;
}

void CKeyedDriver::RestoreState(QXFILE* pFile, CBString const& sState) {
    int fdLock = -1;
    int nUsed = 0;
    if (std::sscanf(sState.c_str(), "%d %n", &fdLock, &nUsed) < 1) nUsed = 0;
    if (fdLock >= 0) pFile->iLockSlot = t_AdoptLock(fdLock, false);
    Guard(pFile, [&] {
        OpenState(pFile, sState.c_str() + nUsed, true);
        return true;
    });
}

bool CKeyedDriver::Probe(CBString const& sPath) { return t_ProbeRecordFile(sPath.c_str(), m_eFileOrg); }

void CKeyedDriver::Create(CBString const& sPath, CCreateArgs const& args) {
    if (args.nRecordSize < 0) throw static_cast<int>(MORKA_EBUFFER);
    if (args.nKeyLen < 0) throw static_cast<int>(MORKA_EKEY);
    int nSize = args.nRecordSize > 0 ? args.nRecordSize : DEFAULT_RECORD_SIZE;
    int nKey = args.nKeyLen > 0 ? args.nKeyLen : DEFAULT_KEY_LEN;
    if (t_IsServerPath(sPath.c_str())) return t_SqlCreate(sPath.c_str(), m_eFileOrg, nSize, nKey);
    int n = t_StoreCreate(sPath.c_str(), m_eFileOrg, nSize, nKey);
    if (n) throw n;
}

void CKeyedDriver::Remove(CBString const& sPath) {
    if (t_IsServerPath(sPath.c_str())) return t_SqlRemove(sPath.c_str());
    t_StoreFilesRemove(sPath);
}

void CKeyedDriver::Rename(CBString const& sFrom, CBString const& sTo) {
    if (t_CrossEngine(sFrom.c_str(), sTo.c_str())) return t_TransferRename(sFrom.c_str(), sTo.c_str());
    if (t_IsServerPath(sFrom.c_str())) return t_SqlRename(sFrom.c_str(), sTo.c_str());
    t_StoreFilesRename(sFrom, sTo);
}

void CKeyedDriver::Clear(CBString const& sPath) {
    if (t_IsServerPath(sPath.c_str())) return t_SqlClear(sPath.c_str());
    t_StoreClear(sPath.c_str());
}

void CKeyedDriver::Copy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep) {
    if (t_CrossEngine(sFrom.c_str(), sTo.c_str())) return t_TransferCopy(sFrom.c_str(), sTo.c_str(), bReplace);
    if (t_IsServerPath(sFrom.c_str())) return t_SqlCopy(sFrom.c_str(), sTo.c_str(), bReplace);
    t_StoreCopy(sFrom.c_str(), sTo.c_str(), bReplace, bKeep);
}

CKeyedDriver s_Keyed(ORG_KEYED);
CKeyedDriver s_Direct(ORG_DIRECT);
CKeyedDriver s_Raw(ORG_DIRECT);

}  // namespace

bool t_ProbeRecordFile(char const* pszPath, int eOrg) {
    CStoreHeader header;
    if (t_IsServerPath(pszPath)) {
        try {
            return t_SqlInfo(pszPath, header) == 0 && header.eOrg == eOrg;
        } catch (int) {
            return false;
        }
    }
    if (!t_IsStoreFile(pszPath)) return false;
    unsigned long long nRecords;
    return t_StoreInfo(pszPath, header, nRecords) == 0 && header.eOrg == eOrg;
}

void t_StoreFilesRemove(CBString const& sPath) {
    t_PlainRemove(sPath);
    ::unlink(t_StoreLockName(sPath.c_str()).c_str());
}

void t_StoreFilesRename(CBString const& sFrom, CBString const& sTo) {
    std::string sToLock = t_StoreLockName(sTo.c_str());
    if (::access(sToLock.c_str(), F_OK) == 0 && ::access(sTo.c_str(), F_OK) != 0) ::unlink(sToLock.c_str());
    t_PlainRename(sFrom, sTo);
    ::rename(t_StoreLockName(sFrom.c_str()).c_str(), sToLock.c_str());
}

CDriver& t_KeyedDriver() { return s_Keyed; }
CDriver& t_DirectDriver() { return s_Direct; }
CDriver& t_RawDriver() { return s_Raw; }

}  // namespace morka
