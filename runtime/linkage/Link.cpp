// Link: open channels handed to a program started by LINK. The old program
// writes one 8360-byte record per channel to "/morka-%03d-files" (channel
// number, descriptor of its stream or -1, stream position, offset and length
// of its driver's state bytes, the 136 fixed bytes of its QXFILE, its path
// and its name as zero-terminated texts of 4096 bytes), then the driver
// states; "b_qxlink" tells the new program to read it.
// Choices made here:
// - Every stream channel carries its descriptor and position; -1 means none,
//   and no stream is made for it (the console stays the console through its
//   driver). Descriptors handed on lose close-on-exec here.
// - The reader checks the whole object before it changes any channel: the
//   sizes, channel numbers free in the table, known drivers and
//   organisations, descriptors that are open, state ranges and the texts'
//   terminators. A bad object is a read failure: no channel is inherited.
// - A failed write hands nothing on: the object is removed, "b_qxlink" is
//   "0" and the error goes back to LINK, whose program keeps its channels.
#include <velbra/Linkage.h>
#include <velbra/Hooks.h>
#include <morka/morka.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace morka {

namespace {

constexpr std::size_t RECORD_SIZE = 8360;
constexpr std::size_t IMAGE_OFFSET = 32;
constexpr std::size_t IMAGE_SIZE = 136;
constexpr std::size_t TEXT_SIZE = 4096;
constexpr std::size_t PATH_OFFSET = IMAGE_OFFSET + IMAGE_SIZE;
constexpr std::size_t NAME_OFFSET = PATH_OFFSET + TEXT_SIZE;
static_assert(NAME_OFFSET + TEXT_SIZE == RECORD_SIZE);

std::string s_Name() {
    char sz[32];
    std::snprintf(sz, sizeof sz, "/morka-%03d-files", t_GetPid());
    return sz;
}

void s_Put(std::string& s, std::size_t iAt, int64_t n, int nBytes) {
    for (int i = 0; i < nBytes; ++i) s[iAt + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF);
}

int64_t s_Get(char const* p, int nBytes) {
    uint64_t u = 0;
    for (int i = 0; i < nBytes; ++i) u |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    if (nBytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(u));
    return static_cast<int64_t>(u);
}

bool s_IsStreamDriver(int iDriver) { return iDriver == DRV_SEQUENTIAL || iDriver == DRV_TEXT; }

void s_Report(char const* pszWhat, std::string const& sName, int iLine, int iErr) {
    TermPrintf("Shared memory %s %s failed at %s:%d, errno %d:%s\r", sName.c_str(), pszWhat, __FILE__, iLine, iErr,
               std::strerror(iErr));
}

// The object's bytes for the channels handed on; raises an errno.
std::string s_Build(std::vector<int> const& aChannels) {
    std::string sRecords(aChannels.size() * RECORD_SIZE, '\0');
    std::string sStates;
    for (std::size_t k = 0; k < aChannels.size(); ++k) {
        QXFILE* pFile = t_GetFile(aChannels[k]);
        std::size_t iAt = k * RECORD_SIZE;
        CBString sState = t_Driver(pFile)->SaveState(pFile);
        int fd = -1;
        int64_t iPos = 0;
        if (pFile->pStream && s_IsStreamDriver(pFile->iDriver)) {
            std::fflush(pFile->pStream);
            fd = fileno(pFile->pStream);
            iPos = ftello(pFile->pStream);
            if (fd < 0 || iPos < 0 || fcntl(fd, F_SETFD, 0) != 0) throw errno ? errno : EBADF;
        }
        if (pFile->sPath.length() >= static_cast<int>(TEXT_SIZE) || pFile->sName.length() >= static_cast<int>(TEXT_SIZE))
            throw static_cast<int>(ENAMETOOLONG);
        s_Put(sRecords, iAt, aChannels[k], 4);
        s_Put(sRecords, iAt + 4, fd, 4);
        s_Put(sRecords, iAt + 8, iPos, 8);
        s_Put(sRecords, iAt + 16, static_cast<int64_t>(sStates.size()), 8);
        s_Put(sRecords, iAt + 24, sState.length(), 8);
        std::memcpy(&sRecords[iAt + IMAGE_OFFSET], reinterpret_cast<char const*>(pFile), IMAGE_SIZE);
        std::memcpy(&sRecords[iAt + PATH_OFFSET], pFile->sPath.data(), static_cast<std::size_t>(pFile->sPath.length()));
        std::memcpy(&sRecords[iAt + NAME_OFFSET], pFile->sName.data(), static_cast<std::size_t>(pFile->sName.length()));
        sStates.append(sState.data(), static_cast<std::size_t>(sState.length()));
    }
    std::string sBytes(8, '\0');
    s_Put(sBytes, 0, static_cast<int64_t>(sRecords.size()), 8);
    sBytes += sRecords;
    std::string sSize(8, '\0');
    s_Put(sSize, 0, static_cast<int64_t>(sStates.size()), 8);
    return sBytes + sSize + sStates;
}

// One record of the object, checked.
struct CLinkRecord {
    int iChannel;
    int fd;
    int64_t iPos;
    char const* pImage;
    char const* pszPath;
    char const* pszName;
    std::string sState;
};

bool s_KnownOrg(int eOrg) {
    static int const s_aOrgs[] = {ORG_NONE,     ORG_KEYED, ORG_KEYED2, ORG_DIRECT, ORG_SEQUENTIAL,
                                  ORG_TEXT,     ORG_RAW,   ORG_ISAM,   ORG_KEYED3, ORG_DIRECT2};
    for (int e : s_aOrgs)
        if (e == eOrg) return true;
    return false;
}

std::size_t s_Offset(QXFILE const& f, void const* pField) {
    return static_cast<std::size_t>(static_cast<char const*>(pField) - reinterpret_cast<char const*>(&f));
}

// Copies the fixed bytes of an image into a channel record, with its two
// flags made proper booleans (the channel open, nothing fresh).
void s_LoadImage(QXFILE& f, char const* pImage) {
    char a[IMAGE_SIZE];
    std::memcpy(a, pImage, IMAGE_SIZE);
    a[s_Offset(f, &f.bOpen)] = 1;
    a[s_Offset(f, &f.bFresh)] = 0;
    std::memcpy(reinterpret_cast<char*>(&f), a, std::min(IMAGE_SIZE, s_Offset(f, &f.sPath)));
}

bool s_InRange(int n, int iLow, int iHigh) { return n >= iLow && n <= iHigh; }

// The fields of a loaded image that the new program relies on.
bool s_SaneImage(QXFILE const& f, int fd) {
    bool bAccess = f.eAccess == ACC_NONE || f.eAccess == ACC_INPUT || f.eAccess == ACC_OUTPUT ||
                   f.eAccess == ACC_UPDATE || f.eAccess == ACC_APPEND;
    if (!bAccess || !s_KnownOrg(f.eOrg)) return false;
    if (!s_InRange(f.iDriver, 0, DRV_COUNT - 1) || f.iDriver == DRV_PRINTER || f.iDriver == DRV_PIPE) return false;
    if (!s_InRange(f.iDriverOut, 0, DRV_COUNT - 1) || !s_InRange(f.eDevType, 0, 3) || !s_InRange(f.eInDevType, 0, 3))
        return false;
    if (f.nKeyLen < 0 || f.nKeyLen > 65536) return false;
    if (fd >= 0 && (!s_IsStreamDriver(f.iDriver) || fcntl(fd, F_GETFD) < 0)) return false;
    return true;
}

bool s_Check(std::string const& sBytes, std::vector<CLinkRecord>& aRecords) {
    if (sBytes.size() < 16) return false;
    uint64_t nRecords = static_cast<uint64_t>(s_Get(sBytes.data(), 8));
    if (nRecords % RECORD_SIZE || nRecords > sBytes.size() - 16) return false;
    char const* pStates = sBytes.data() + 16 + nRecords;
    uint64_t nStates = static_cast<uint64_t>(s_Get(pStates - 8, 8));
    if (nStates != sBytes.size() - 16 - nRecords) return false;
    std::vector<bool> aSeen(FileMngr.aFiles.size(), false);
    for (uint64_t iAt = 8; iAt < 8 + nRecords; iAt += RECORD_SIZE) {
        char const* p = sBytes.data() + iAt;
        CLinkRecord r;
        r.iChannel = static_cast<int>(s_Get(p, 4));
        r.fd = static_cast<int>(s_Get(p + 4, 4));
        r.iPos = s_Get(p + 8, 8);
        uint64_t iOff = static_cast<uint64_t>(s_Get(p + 16, 8));
        uint64_t nLen = static_cast<uint64_t>(s_Get(p + 24, 8));
        r.pImage = p + IMAGE_OFFSET;
        r.pszPath = p + PATH_OFFSET;
        r.pszName = p + NAME_OFFSET;
        QXFILE const* pFile = t_GetFile(r.iChannel);
        if (r.iChannel < 1 || !pFile || pFile->bOpen || aSeen[static_cast<std::size_t>(r.iChannel)]) return false;
        aSeen[static_cast<std::size_t>(r.iChannel)] = true;
        if (iOff > nStates || nLen > nStates - iOff || r.iPos < 0) return false;
        if (!std::memchr(r.pszPath, 0, TEXT_SIZE) || !std::memchr(r.pszName, 0, TEXT_SIZE)) return false;
        QXFILE scratch;
        s_LoadImage(scratch, r.pImage);
        if (!s_SaneImage(scratch, r.fd)) return false;
        r.sState.assign(pStates + iOff, nLen);
        aRecords.push_back(std::move(r));
    }
    return true;
}

char const* s_Mode(int eAccess) {
    switch (eAccess) {
    case ACC_UPDATE: return "r+";
    case ACC_APPEND: return "a";
    case ACC_OUTPUT: return "w";
    default: return "r";
    }
}

// Rebuilds one channel; raises an error number.
void s_Restore(CLinkRecord const& r) {
    QXFILE* pFile = t_GetFile(r.iChannel);
    s_LoadImage(*pFile, r.pImage);
    pFile->iChannel = r.iChannel;
    pFile->iLockSlot = -1;
    pFile->pStream = nullptr;
    pFile->pDriverState = nullptr;
    pFile->pKey = nullptr;
    pFile->pRecord = nullptr;
    pFile->nBufferSize = 0;
    pFile->sPath = r.pszPath;
    pFile->sName = r.pszName;
    CDriver* pDriver = t_GetDriver(pFile->iDriver);
    pDriver->Attach(pFile, pFile->iDriver);
    if (r.fd >= 0) {
        FILE* f = fdopen(r.fd, s_Mode(pFile->eAccess));
        if (!f) throw errno;
        pFile->pStream = f;
        (void)fcntl(r.fd, F_SETFD, FD_CLOEXEC);
        if (pFile->eAccess != ACC_APPEND && fseeko(f, static_cast<off_t>(r.iPos), SEEK_SET) != 0) throw errno;
    }
    pDriver->RestoreState(pFile, CBString(r.sState));
}

// Leaves a channel that could not be rebuilt closed.
void s_Drop(int iChannel) {
    QXFILE* pFile = t_GetFile(iChannel);
    if (!pFile || !pFile->bOpen) return;
    try {
        t_Close(iChannel);
    } catch (int) {
        // A channel that never worked has nothing to write back.
    }
    pFile->bOpen = false;
}

}  // namespace

int b_PutLinks() {
    if (FileMngr.aFiles.size() < 2) {
        setenv("b_qxlink", "0", 1);
        return 0;
    }
    std::vector<int> aChannels;
    for (int ch = 1; ch < static_cast<int>(FileMngr.aFiles.size()); ++ch) {
        QXFILE const* pFile = t_GetFile(ch);
        if (!pFile->bOpen) continue;
        if (pFile->iDriver == DRV_PRINTER || pFile->iDriver == DRV_PIPE) {
            try {
                t_Close(ch);
            } catch (int) {
                // LINK goes on; the printer's last write is the closing program's loss.
            }
            continue;
        }
        aChannels.push_back(ch);
    }
    setenv("b_qxlink", "0", 1);
    if (aChannels.empty()) return 0;
    std::string sName = s_Name();
    int iErr = 0;
    try {
        iErr = t_ShmPublish(sName.c_str(), s_Build(aChannels));
    } catch (int n) {
        iErr = n;
    } catch (std::bad_alloc const&) {
        iErr = ENOMEM;
    }
    if (iErr) {
        s_Report("write", sName, __LINE__, iErr);
        t_ShmRemove(sName.c_str());
        return iErr;
    }
    setenv("b_qxlink", std::to_string(aChannels.size()).c_str(), 1);
    return 0;
}

void b_LinksDiscard() {
    t_ShmRemove(s_Name().c_str());
    setenv("b_qxlink", "0", 1);
}

int b_GetLinks() {
    if (getintenv("b_qxlink", 0) == 0) return 0;
    setenv("b_qxlink", "0", 1);
    std::string sName = s_Name();
    std::string sBytes;
    int iErr = t_ShmTake(sName.c_str(), sBytes);
    std::vector<CLinkRecord> aRecords;
    if (!iErr && sBytes.empty()) return 0;
    if (!iErr && !s_Check(sBytes, aRecords)) iErr = MORKA_EBADOBJECT;
    for (std::size_t k = 0; k < aRecords.size() && !iErr; ++k) {
        try {
            s_Restore(aRecords[k]);
        } catch (int n) {
            iErr = n;
        } catch (std::bad_alloc const&) {
            iErr = ENOMEM;
        }
        if (iErr) s_Drop(aRecords[k].iChannel);
    }
    if (!iErr) return 0;
    s_Report("read", sName, __LINE__, iErr);
    return -1;
}

}  // namespace morka
