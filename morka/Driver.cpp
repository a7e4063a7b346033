// Driver: the base driver (every operation an organisation lacks answers
// 1011), the driver table with its organisation map, and the buffer helpers.
// The table is filled from the drivers' factories (DriverTable.h) on first
// use.
#include <morka/Driver.h>
#include <morka/System.h>
#include "DriverTable.h"

#include <cstdlib>
#include <cstring>

namespace morka {

namespace {

// Stands in an empty slot: it opens nothing.
class CNoDriver : public CDriver {
public:
    // Raise always throws, so Open never returns here. An organisation left without a driver
    // therefore fails with MORKA_EBADORG.
    bool Open(QXFILE* pFile) override { Raise(pFile, MORKA_EBADORG); }
    void Close(QXFILE*) override {}
};

CNoDriver s_NoDriver;
// Slots no factory fills stay null, and t_GetDriver answers s_NoDriver for them.
CDriver* s_apDrivers[DRV_COUNT];
bool s_bFilled = false;

// Runs once; the flag is set before the factories are called.
void s_Fill() {
    if (s_bFilled) return;
    s_bFilled = true;
    s_apDrivers[DRV_CONSOLE] = &t_ConsoleDriver();
    s_apDrivers[DRV_SEQUENTIAL] = &t_SequentialDriver();
    s_apDrivers[DRV_TEXT] = &t_TextDriver();
    s_apDrivers[DRV_PRINTER] = &t_PrinterDriver();
    s_apDrivers[DRV_KEYED] = &t_KeyedDriver();
    s_apDrivers[DRV_DIRECT] = &t_DirectDriver();
    s_apDrivers[DRV_RAW] = &t_RawDriver();
    s_apDrivers[DRV_ISAM] = &t_IsamDriver();
}

struct COrgSlot {
    int eOrg;
    int iSlot;
};
// Several organisations share one driver slot. An organisation missing from this list gets -1 from
// t_DriverOfOrg.
constexpr COrgSlot s_aOrgSlots[] = {
    {ORG_KEYED, DRV_KEYED},   {ORG_KEYED2, DRV_KEYED},     {ORG_KEYED3, DRV_KEYED},
    {ORG_DIRECT, DRV_DIRECT}, {ORG_DIRECT2, DRV_DIRECT},   {ORG_RAW, DRV_RAW},
    {ORG_ISAM, DRV_ISAM},     {ORG_SEQUENTIAL, DRV_SEQUENTIAL}, {ORG_TEXT, DRV_TEXT},
};

}  // namespace

// An index outside the table gives null; t_Driver and t_DriverOut turn null into s_NoDriver.
CDriver* t_GetDriver(int i) {
    if (i < 0 || i >= DRV_COUNT) return nullptr;
    s_Fill();
    return s_apDrivers[i] ? s_apDrivers[i] : &s_NoDriver;
}

// The table is filled first, so a later first use cannot overwrite a driver put here. A null
// driver makes the slot answer s_NoDriver.
void t_SetDriver(int i, CDriver* pDriver) {
    if (i < 0 || i >= DRV_COUNT) return;
    s_Fill();
    s_apDrivers[i] = pDriver;
}

int t_DriverOfOrg(int eOrg) {
    for (COrgSlot const& e : s_aOrgSlots)
        if (e.eOrg == eOrg) return e.iSlot;
    return -1;
}

CDriver* t_Driver(QXFILE const* pFile) {
    CDriver* p = t_GetDriver(pFile->iDriver);
    return p ? p : &s_NoDriver;
}

CDriver* t_DriverOut(QXFILE const* pFile) {
    // An iDriverOut of 0 means the channel writes through its input driver.
    CDriver* p = pFile->iDriverOut ? t_GetDriver(pFile->iDriverOut) : t_GetDriver(pFile->iDriver);
    return p ? p : &s_NoDriver;
}

// A negative size counts as 0. At least 1 byte is still allocated, so pRecord stays a usable
// pointer. If realloc fails, 12 is thrown and the old buffer is kept. Growing from 10 to 16 zeroes
// bytes 10 to 15; shrinking keeps the first nSize bytes.
void t_SetRecordSize(QXFILE* pFile, int nSize) {
    if (nSize < 0) nSize = 0;
    void* p = std::realloc(pFile->pRecord, static_cast<std::size_t>(nSize ? nSize : 1));
    if (!p) throw 12;
    pFile->pRecord = static_cast<unsigned char*>(p);
    if (nSize > pFile->nBufferSize)
        std::memset(pFile->pRecord + pFile->nBufferSize, 0, static_cast<std::size_t>(nSize - pFile->nBufferSize));
    pFile->nBufferSize = nSize;
}

void t_SetKeyLen(QXFILE* pFile, int nKeyLen) {
    if (nKeyLen < 0) nKeyLen = 0;
    // The new key buffer is zeroed and has one byte more than the key length. The old key's
    // contents are dropped. If allocation fails, 12 is thrown and the old key is kept.
    void* p = std::calloc(static_cast<std::size_t>(nKeyLen) + 1, 1);
    if (!p) throw 12;
    std::free(pFile->pKey);
    pFile->pKey = static_cast<char*>(p);
    pFile->nKeyLen = nKeyLen;
}

// Stores the error on the channel when there is one, then throws the number to the caller.
void CDriver::Raise(QXFILE* pFile, int n) {
    if (pFile) pFile->iErrno = n;
    throw n;
}

void CDriver::Describe(QXFILE* pFile, CBString const&) { pFile->iClass = CLASS_NONE; }
void CDriver::PutChar(QXFILE* pFile, int) { Raise(pFile, MORKA_EBADORG); }
void CDriver::Write(QXFILE* pFile, char const*, std::size_t) { Raise(pFile, MORKA_EBADORG); }
void CDriver::Flush(QXFILE*, bool) {}
// A record goes out as one Write, then one Flush(false).
void CDriver::PutRecord(QXFILE* pFile, char const* pBytes, std::size_t n) {
    Write(pFile, pBytes, n);
    Flush(pFile, false);
}
void CDriver::EndLine(QXFILE*) {}
void CDriver::CheckError(QXFILE*) {}
int CDriver::GetChar(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
void CDriver::UngetChar(QXFILE* pFile, int) { Raise(pFile, MORKA_EBADORG); }
std::size_t CDriver::Read(QXFILE* pFile, void*, std::size_t) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::Eof(QXFILE* pFile) { return pFile->bEndOfFile != 0; }
bool CDriver::ReadLine(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::ReadRecord(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::ReadKey(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::ReadNext(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::ReadPrev(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::ReadTop(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::ReadEnd(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::WriteRecord(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
bool CDriver::DeleteRecord(QXFILE* pFile) { Raise(pFile, MORKA_EBADORG); }
void CDriver::Unlock(QXFILE*) {}
// By default, a driver whose record buffer cannot grow raises MORKA_EBUFFER.
void CDriver::GrowBuffer(QXFILE* pFile, int) { Raise(pFile, MORKA_EBUFFER); }

// Resets the channel's driver fields to empty and sets iLockSlot to -1, meaning no lock. The ISAM
// driver saves iLockSlot across this call so it keeps its lock.
void CDriver::Attach(QXFILE* pFile, int iDriver) {
    pFile->iDriver = iDriver;
    pFile->pStream = nullptr;
    pFile->pDriverState = nullptr;
    pFile->pKey = nullptr;
    pFile->pRecord = nullptr;
    pFile->nBufferSize = 0;
    pFile->iLockSlot = -1;
}

// By default a channel passes no state to a linked program, and restoring one does nothing.
CBString CDriver::SaveState(QXFILE*) { return CBString(); }
void CDriver::RestoreState(QXFILE*, CBString const&) {}

bool CDriver::Probe(CBString const&) { return false; }

// These name operations have no channel, so Raise only throws MORKA_EBADORG.
void CDriver::Create(CBString const&, CCreateArgs const&) { Raise(nullptr, MORKA_EBADORG); }
void CDriver::Remove(CBString const&) { Raise(nullptr, MORKA_EBADORG); }
void CDriver::Rename(CBString const&, CBString const&) { Raise(nullptr, MORKA_EBADORG); }
void CDriver::Clear(CBString const&) { Raise(nullptr, MORKA_EBADORG); }
void CDriver::Copy(CBString const&, CBString const&, bool, bool) { Raise(nullptr, MORKA_EBADORG); }

}  // namespace morka
