// FileOps: the name statements. A name operation goes to the driver that
// recognises the file's format (CDriver::Probe), else to the sequential
// stream driver, whose name operations work on plain files.
#include <morka/FileOps.h>

#include <morka/Driver.h>
#include <morka/FileName.h>
#include <morka/System.h>

#include <cerrno>

namespace morka {

namespace {

// The Linux path of a disk-file name, or 0 with the error number in iError.
CBString s_Path(char const* pszName, int& iError) {
    // The trimmed name goes into t_sMorkaFname, and t_sLinuxFname is cleared, so a name that fails
    // here leaves no Linux name behind.
    CBString sName(pszName ? pszName : "");
    sName.trim();
    t_sMorkaFname = sName;
    t_sLinuxFname = CBString();
    iError = 0;
    if (sName.empty()) {
        iError = MORKA_EBADNAME;
        return CBString();
    }
    // Only disk names take part in name operations; a device name gives ENODEV.
    if (t_Device(sName.c_str()) != DEV_DISK) {
        iError = ENODEV;
        return CBString();
    }
    t_sLinuxFname = t_morka_fn_2_linux_fn(sName.c_str());
    return t_sLinuxFname;
}

// Drivers are asked in index order and the first whose Probe accepts the path wins.
CDriver* s_DriverOf(CBString const& sPath) {
    for (int i = 0; i < DRV_COUNT; ++i) {
        CDriver* p = t_GetDriver(i);
        if (p->Probe(sPath)) return p;
    }
    return t_GetDriver(DRV_SEQUENTIAL);
}

// Runs op on the path(s); returns 0 or the number it raised.
template <class TOp>
int s_Run(TOp&& op) {
    // Flushes every output channel first, so a file that is removed, renamed or copied holds all
    // output buffered so far.
    t_FlushAll();
    try {
        op();
        return 0;
    } catch (int n) {
        return n;
    }
}

int s_Create(char const* pszName, CCreateArgs const& args) {
    int iError;
    CBString sPath = s_Path(pszName, iError);
    if (iError) return iError;
    // The driver is chosen by organisation rather than by probing, because the file is not there
    // yet.
    int iDriver = t_DriverOfOrg(args.eOrg);
    if (iDriver < 0) return MORKA_EBADORG;
    return s_Run([&] { t_GetDriver(iDriver)->Create(sPath, args); });
}

}  // namespace

int t_Create(char const* name, int org) { return t_Create(name, org, 0, 0); }

int t_Create(char const* name, int org, char const* extra) {
    CCreateArgs args;
    args.eOrg = org;
    args.pszExtra = extra;
    return s_Create(name, args);
}

int t_Create(char const* name, int org, int recordSize, int keyLen) {
    CCreateArgs args;
    args.eOrg = org;
    args.nRecordSize = recordSize;
    args.nKeyLen = keyLen;
    return s_Create(name, args);
}

int t_Create(char const* name, char const* recordDescription, char const* indexDescription) {
    CCreateArgs args;
    args.eOrg = ORG_ISAM;
    args.pszExtra = recordDescription;
    args.pszIndex = indexDescription;
    return s_Create(name, args);
}

int t_Remove(char const* name) {
    int iError;
    CBString sPath = s_Path(name, iError);
    if (iError) return iError;
    return s_Run([&] { s_DriverOf(sPath)->Remove(sPath); });
}

int t_Rename(char const* from, char const* to) {
    int iError;
    // The target is resolved before the source. When both succeed, the global names describe the
    // source; when the target fails, they describe the target.
    CBString sTo = s_Path(to, iError);
    if (iError) return iError;
    CBString sFrom = s_Path(from, iError);
    if (iError) return iError;
    int n = s_Run([&] { s_DriverOf(sFrom)->Rename(sFrom, sTo); });
    // Resolving the target again points the global names at the target that already exists.
    if (n == EEXIST) s_Path(to, iError);
    return n;
}

int t_ClearFile(char const* name) {
    int iError;
    CBString sPath = s_Path(name, iError);
    if (iError) return iError;
    return s_Run([&] { s_DriverOf(sPath)->Clear(sPath); });
}

// The last two arguments are not used.
int t_Copy(char const* from, char const* to, bool bReplace, bool bKeep, char const*, char const*) {
    int iError;
    CBString sTo = s_Path(to, iError);
    if (iError) return iError;
    CBString sFrom = s_Path(from, iError);
    if (iError) return iError;
    int n = s_Run([&] { s_DriverOf(sFrom)->Copy(sFrom, sTo, bReplace, bKeep); });
    // A refused target is named in the message, not the source.
    if (n == EEXIST) s_Path(to, iError);
    return n;
}

int t_stat(char const* name, struct stat* pSt) {
    int iError;
    CBString sPath = s_Path(name, iError);
    if (iError) return iError;
    // Returns errno directly without flushing the channels, unlike the operations that go through
    // s_Run.
    return ::stat(sPath.c_str(), pSt) == 0 ? 0 : errno;
}

int t_chmod(char const* name, unsigned uMode) {
    int iError;
    CBString sPath = s_Path(name, iError);
    if (iError) return iError;
    return ::chmod(sPath.c_str(), static_cast<mode_t>(uMode)) == 0 ? 0 : errno;
}

}  // namespace morka
