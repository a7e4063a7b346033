// DrvIsam: the driver of ISAM channels (organisation 0x400, driver slot
// DRV_ISAM) and the engine object CCIsam, whose channel operations work on
// the channel state this driver keeps. Choices made here:
// - OPEN needs a file made by IsamCreate (2 when missing, 1011 for another
//   kind of file) and takes a shared file lock, as keyed files do;
// - the record buffer is the one image of the channel, exactly the record
//   size; there is no key buffer (pKey stays null): keys are built in the
//   image at their parts' places;
// - the positional reads of the driver table (READ NEXT and friends on an
//   ISAM channel) are those of the current index;
// - CREATE with the ISAM organisation takes the record description in its
//   text argument and the index description beside it;
// - an ISAM channel is not handed to a linked program with its position:
//   the linked program opens it again at the start;
// - the engine is chosen by the resolved name, as for keyed files: a server
//   path ("mariadb://...") is a table on a database server
//   (morka/IsamSqlChannel.h), any other path a store file; a server file
//   takes no file lock (OPEN never waits) and is copied and renamed only
//   within its server;
// - TRUNCATE empties the records and every index together.
#include <morka/Driver.h>
#include <morka/FileLock.h>
#include <morka/Isam.h>
#include <morka/System.h>
#include "DriverTable.h"
#include "IsamChannel.h"
#include "IsamSqlChannel.h"
#include "SqlChannel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace morka {

namespace {

class CIsamDriver final : public CDriver {
public:
    bool Open(QXFILE* pFile) override;
    void Close(QXFILE* pFile) override;
    bool ReadNext(QXFILE* pFile) override { return t_Isam().ReadNext(pFile); }
    bool ReadPrev(QXFILE* pFile) override { return t_Isam().ReadPrev(pFile); }
    bool ReadTop(QXFILE* pFile) override { return t_Isam().ReadFirst(pFile); }
    bool ReadEnd(QXFILE* pFile) override { return t_Isam().ReadLast(pFile); }
    void Unlock(QXFILE* pFile) override;
    void Attach(QXFILE* pFile, int iDriver) override;
    CBString SaveState(QXFILE* pFile) override;
    void RestoreState(QXFILE* pFile, CBString const& sState) override;
    bool Probe(CBString const& sPath) override;
    void Create(CBString const& sPath, CCreateArgs const& args) override;
    void Remove(CBString const& sPath) override;
    void Rename(CBString const& sFrom, CBString const& sTo) override;
    void Clear(CBString const& sPath) override;
    void Copy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep) override;
};

CIsamDriver s_Driver;
CCIsam s_Isam;

// The channel state; 1019 when the channel has none.
CIsamChannel& s_Channel(QXFILE* pFile) {
    auto* p = static_cast<CIsamChannel*>(pFile->pDriverState);
    if (!p) throw static_cast<int>(MORKA_ENOTOPEN);
    return *p;
}

// Runs op on the channel; an error raised is stored in the channel first.
template <class TOp>
auto s_Guard(QXFILE* pFile, TOp&& op) -> decltype(op(s_Channel(pFile))) {
    try {
        return op(s_Channel(pFile));
    } catch (int n) {
        pFile->iErrno = n;
        throw;
    }
}

// A channel of the engine that keeps the file at pszPath.
CIsamChannel* s_NewChannel(char const* pszPath) {
    if (t_IsServerPath(pszPath)) return new CIsamSqlChannel;
    return new CIsamStoreChannel;
}

bool s_Loaded(QXFILE* pFile, bool bDone) {
    if (bDone) {
        pFile->nRecordLen = pFile->nBufferSize;
        pFile->bEndOfFile = 0;
    }
    return bDone;
}

bool s_Step(QXFILE* pFile, CIsamChannel::CStep eStep) {
    return s_Guard(pFile, [&](CIsamChannel& ch) {
        try {
            return s_Loaded(pFile, ch.Step(eStep, pFile->pRecord));
        } catch (int n) {
            if (n == MORKA_EEOF) pFile->bEndOfFile = 1;
            throw;
        }
    });
}

bool CIsamDriver::Open(QXFILE* pFile) {
    char const* pszPath = pFile->sPath.c_str();
    bool bServer = t_IsServerPath(pszPath);
    if (!bServer && ::access(pszPath, F_OK) != 0) Raise(pFile, errno);
    if (!bServer && !(pFile->uFlags & UF_NOLOCK)) {
        int fd = ::open(pszPath, O_RDONLY | O_CLOEXEC);
        if (fd < 0) Raise(pFile, errno);
        int iSlot;
        try {
            iSlot = t_LockFile(fd, false);
        } catch (int e) {
            ::close(fd);
            Raise(pFile, e);
        }
        ::close(fd);
        if (iSlot < 0) return false;
        pFile->iLockSlot = iSlot;
    }
    CIsamChannel* pState = s_NewChannel(pszPath);
    try {
        pState->Open(pszPath, (pFile->eAccess & ACC_OUTPUT) != 0);
        t_SetRecordSize(pFile, pState->Def().nRecordSize);
    } catch (int e) {
        delete pState;
        if (pFile->iLockSlot >= 0) t_UnlockFile(pFile->iLockSlot);
        pFile->iLockSlot = -1;
        Raise(pFile, e);
    }
    pFile->pDriverState = pState;
    return true;
}

void CIsamDriver::Close(QXFILE* pFile) {
    delete static_cast<CIsamChannel*>(pFile->pDriverState);
    pFile->pDriverState = nullptr;
    if (pFile->iLockSlot >= 0) t_UnlockFile(pFile->iLockSlot);
    pFile->iLockSlot = -1;
}

void CIsamDriver::Unlock(QXFILE* pFile) {
    if (pFile->pDriverState) s_Channel(pFile).Unlock();
}

void CIsamDriver::Attach(QXFILE* pFile, int iDriver) {
    int iLockSlot = pFile->iLockSlot;
    CDriver::Attach(pFile, iDriver);
    pFile->iLockSlot = iLockSlot;
}

// State bytes: the descriptor of the file lock, kept open across exec.
CBString CIsamDriver::SaveState(QXFILE* pFile) {
    int fdLock = t_LockFd(pFile->iLockSlot);
    if (fdLock >= 0) (void)fcntl(fdLock, F_SETFD, 0);
    CBString s;
    s.format("%d", fdLock);
    return s;
}

void CIsamDriver::RestoreState(QXFILE* pFile, CBString const& sState) {
    int fdLock = -1;
    if (std::sscanf(sState.c_str(), "%d", &fdLock) == 1 && fdLock >= 0) pFile->iLockSlot = t_AdoptLock(fdLock, false);
    CIsamChannel* pState = s_NewChannel(pFile->sPath.c_str());
    try {
        pState->Open(pFile->sPath.c_str(), (pFile->eAccess & ACC_OUTPUT) != 0);
        t_SetRecordSize(pFile, pState->Def().nRecordSize);
    } catch (int n) {
        delete pState;
        Raise(pFile, n);
    }
    pFile->pDriverState = pState;
}

bool CIsamDriver::Probe(CBString const& sPath) { return t_ProbeRecordFile(sPath.c_str(), ORG_ISAM); }

void CIsamDriver::Create(CBString const& sPath, CCreateArgs const& args) {
    if (t_IsServerPath(sPath.c_str())) return t_SqlIsamCreate(sPath.c_str(), args.pszExtra, args.pszIndex);
    if (int n = t_IsamCreate(sPath.c_str(), args.pszExtra, args.pszIndex)) throw n;
}

void CIsamDriver::Remove(CBString const& sPath) {
    if (t_IsServerPath(sPath.c_str())) return t_SqlRemove(sPath.c_str());
    t_StoreFilesRemove(sPath);
}

void CIsamDriver::Rename(CBString const& sFrom, CBString const& sTo) {
    if (t_IsServerPath(sFrom.c_str())) return t_SqlRename(sFrom.c_str(), sTo.c_str());
    if (t_IsServerPath(sTo.c_str())) throw static_cast<int>(EXDEV);
    t_StoreFilesRename(sFrom, sTo);
}

void CIsamDriver::Clear(CBString const& sPath) {
    if (t_IsServerPath(sPath.c_str())) return t_SqlIsamClear(sPath.c_str());
    t_IsamClear(sPath.c_str());
}

void CIsamDriver::Copy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep) {
    if (t_IsServerPath(sFrom.c_str())) return t_SqlCopy(sFrom.c_str(), sTo.c_str(), bReplace);
    if (t_IsServerPath(sTo.c_str())) throw static_cast<int>(EXDEV);
    t_StoreCopy(sFrom.c_str(), sTo.c_str(), bReplace, bKeep);
}

}  // namespace

CDriver& t_IsamDriver() { return s_Driver; }
CCIsam& t_Isam() { return s_Isam; }

std::vector<CRecPart> const& CCIsam::RecordDesc(QXFILE* pFile) {
    return s_Guard(pFile, [](CIsamChannel& ch) -> std::vector<CRecPart> const& { return ch.Held().aParts; });
}

int CCIsam::KeyParts(QXFILE* pFile, int iIndex) {
    return s_Guard(pFile, [&](CIsamChannel& ch) {
        CIsamDef const& def = ch.Held();
        if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= def.aIndexes.size()) throw 1059;
        return static_cast<int>(def.aIndexes[static_cast<std::size_t>(iIndex)].aiParts.size());
    });
}

void CCIsam::GetKeyPart(QXFILE* pFile, int iIndex, int iPart, int16_t& iOffset, int16_t& iLength, int16_t& iType) {
    s_Guard(pFile, [&](CIsamChannel& ch) {
        CIsamDef const& def = ch.Held();
        if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= def.aIndexes.size()) throw 1059;
        CIsamIndex const& ix = def.aIndexes[static_cast<std::size_t>(iIndex)];
        if (iPart < 0 || static_cast<std::size_t>(iPart) >= ix.aiParts.size()) throw 1060;
        CRecPart const& part = def.aParts[static_cast<std::size_t>(ix.aiParts[static_cast<std::size_t>(iPart)])];
        iOffset = static_cast<int16_t>(part.uOffset);
        iLength = static_cast<int16_t>(part.uLength);
        iType = static_cast<int16_t>(part.uType);
    });
}

int CCIsam::CurrentIndex(QXFILE* pFile) {
    return s_Guard(pFile, [](CIsamChannel& ch) {
        ch.Held();
        return ch.CurrentIndex();
    });
}

void CCIsam::IndexUse(QXFILE* pFile, int iIndex) {
    s_Guard(pFile, [&](CIsamChannel& ch) { ch.IndexUse(iIndex); });
}

bool CCIsam::IndexAdd(QXFILE* pFile, char const* pszIndex) {
    return s_Guard(pFile, [&](CIsamChannel& ch) { return ch.IndexAdd(pszIndex); });
}

bool CCIsam::IndexDel(QXFILE* pFile, int iIndex) {
    return s_Guard(pFile, [&](CIsamChannel& ch) { return ch.IndexDel(iIndex); });
}

bool CCIsam::Find(QXFILE* pFile, CIsamKey const& key) {
    return s_Guard(pFile, [&](CIsamChannel& ch) { return s_Loaded(pFile, ch.Find(key, pFile->pRecord)); });
}

bool CCIsam::ReadFirst(QXFILE* pFile) { return s_Step(pFile, CIsamChannel::CStep::First); }
bool CCIsam::ReadLast(QXFILE* pFile) { return s_Step(pFile, CIsamChannel::CStep::Last); }
bool CCIsam::ReadNext(QXFILE* pFile) { return s_Step(pFile, CIsamChannel::CStep::Next); }
bool CCIsam::ReadPrev(QXFILE* pFile) { return s_Step(pFile, CIsamChannel::CStep::Prev); }

bool CCIsam::Insert(QXFILE* pFile) {
    return s_Guard(pFile, [&](CIsamChannel& ch) { return ch.Insert(pFile->pRecord); });
}

bool CCIsam::Update(QXFILE* pFile) {
    return s_Guard(pFile, [&](CIsamChannel& ch) { return ch.Update(pFile->pRecord); });
}

bool CCIsam::Delete(QXFILE* pFile) {
    return s_Guard(pFile, [&](CIsamChannel& ch) { return ch.Delete(); });
}

}  // namespace morka
