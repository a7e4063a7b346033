// FileInfo: t_Locate and the small queries about files and users. Names are
// in the system's form and translated to Linux paths first. A file is
// a keyed or record-number file when it is a store (morka/Store.h) with a
// valid header; every other regular file counts as sequential. A server path
// (morka/SqlLink.h) is a table: its owner, mode and inode are not known.
#include <morka/FileInfo.h>
#include <morka/Driver.h>
#include <morka/FileMngr.h>
#include <morka/FileName.h>
#include <morka/Store.h>
#include <morka/System.h>
#include "SqlChannel.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace morka {

namespace {

// Looks up the user name with a fixed 16 KiB buffer. It returns an empty string when the lookup
// fails or the uid has no entry; a buffer that is too small is not retried.
CBString s_UserName(unsigned uUid) {
    std::vector<char> aBuf(16384);
    passwd pw, *pResult = nullptr;
    if (getpwuid_r(uUid, &pw, aBuf.data(), aBuf.size(), &pResult) != 0 || !pResult) return CBString();
    return CBString(pw.pw_name);
}

CBString s_GroupName(unsigned uGid) {
    std::vector<char> aBuf(16384);
    group gr, *pResult = nullptr;
    if (getgrgid_r(uGid, &gr, aBuf.data(), aBuf.size(), &pResult) != 0 || !pResult) return CBString();
    return CBString(gr.gr_name);
}

// The directory, last part and extension of the Linux path.
void s_SplitPath(CFileInfo& info) {
    // reversefind searches back from the last character and gives -1 when there is no slash, so
    // the directory stays empty and the base is the whole path. For "/data/a.txt", iSlash is 5,
    // the directory is "/data/", the base is "a.txt" and the extension is "txt".
    int iSlash = info.sPath.reversefind('/', info.sPath.length() - 1);
    info.sDirectory = iSlash >= 0 ? info.sPath.left(iSlash + 1) : CBString();
    info.sBase = info.sPath.midstr(iSlash + 1, info.sPath.length());
    // With no dot in the base, sExtension keeps the empty value it got when t_Locate reset info.
    int iDot = info.sBase.reversefind('.', info.sBase.length() - 1);
    if (iDot >= 0) info.sExtension = info.sBase.midstr(iDot + 1, info.sBase.length());
}

// A table on a database server: what its catalogue row tells.
int s_LocateTable(CFileInfo& info) {
    CSqlTableInfo table;
    int n;
    // t_SqlStat may report a failure either by returning it or by throwing an int; both end up in
    // n.
    try {
        n = t_SqlStat(info.sPath.c_str(), table);
    } catch (int e) {
        n = e;
    }
    // A missing table or a bad name is reported like a missing plain file: errno is ENOENT and the
    // result is 3030.
    if (n == ENOENT || n == MORKA_EBADNAME) {
        errno = ENOENT;
        return 3030;
    }
    // Any other server failure sets errno to EIO and returns the server's own number.
    if (n) {
        errno = EIO;
        return n;
    }
    info.cDevice = DEV_DISK;
    info.eOrg = table.header.eOrg;
    info.uNumber1 = static_cast<unsigned>(table.header.nKeyLen);
    info.uNumber2 = static_cast<unsigned>(table.header.nRecordSize);
    info.nRecords = table.nRecords;
    info.nSize = table.nSize;
    info.tTime = table.tTime;
    info.sText1 = "MariaDB";
    s_SplitPath(info);
    return 0;
}

}  // namespace

// info is reset first, so no field from an earlier call survives. The result is 0 on success,
// otherwise a number, with errno set.
int t_Locate(CFileInfo& info, char const* pszName) {
    info = CFileInfo();
    info.sName = pszName ? pszName : "";
    info.sPath = t_morka_fn_2_linux_fn(info.sName.c_str());
    // A name that does not translate to a Linux path is treated as not found.
    if (info.sPath.empty()) {
        errno = ENOENT;
        return 3030;
    }
    // Server paths are diverted before stat, which could not see them.
    if (t_IsServerPath(info.sPath.c_str())) return s_LocateTable(info);
    struct stat st;
    // stat follows symbolic links. ENOTDIR (a part of the path is not a directory) counts as not
    // found, like ENOENT; any other errno is returned as it is.
    if (::stat(info.sPath.c_str(), &st) != 0) {
        int iErr = errno;
        if (iErr == ENOENT || iErr == ENOTDIR) {
            errno = ENOENT;
            return 3030;
        }
        return iErr;
    }
    // Directories, devices and pipes are refused with 1034 and errno EISDIR.
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return 1034;
    }
    info.cDevice = DEV_DISK;
    info.nSize = static_cast<unsigned long long>(st.st_size);
    // Keeps the permission bits together with setuid, setgid and sticky, and drops the file-type
    // bits.
    info.uMode = st.st_mode & 07777;
    info.uUid = st.st_uid;
    info.tTime = st.st_mtime;
    info.sText2 = s_UserName(st.st_uid);
    info.sGroup = s_GroupName(st.st_gid);
    info.sDevice.format("%u:%u", major(st.st_dev), minor(st.st_dev));
    info.sInode.format("%llu", static_cast<unsigned long long>(st.st_ino));
    char szLink[4096];
    // readlink fails with -1 on a path that is not a link, so sLinkTarget stays empty. The stat
    // fields above describe the link's target.
    ssize_t nLink = ::readlink(info.sPath.c_str(), szLink, sizeof szLink);
    if (nLink > 0) info.sLinkTarget = CBString(szLink, static_cast<int>(nLink));
    s_SplitPath(info);

    CStoreHeader header;
    unsigned long long nRecords = 0;
    // The file counts as a store only when the format check and the header read both succeed;
    // otherwise it is reported as sequential.
    if (t_IsStoreFile(info.sPath.c_str()) && t_StoreInfo(info.sPath.c_str(), header, nRecords) == 0) {
        info.eOrg = header.eOrg;
        info.uNumber1 = static_cast<unsigned>(header.nKeyLen);
        info.uNumber2 = static_cast<unsigned>(header.nRecordSize);
        info.nRecords = nRecords;
        info.sText1 = "LMDB";
        info.sLockName = t_StoreLockName(info.sPath.c_str()).c_str();
    } else {
        info.eOrg = ORG_SEQUENTIAL;
        info.sText1 = "STDIO";
    }
    return 0;
}

// Returns "LMDB", "STDIO" or "MariaDB", or an empty string when the name cannot be located.
CBString t_Engine(char const* pszName) {
    CFileInfo info;
    return t_Locate(info, pszName) == 0 ? info.sText1 : CBString();
}

CBString t_Getcwd() {
    std::vector<char> aBuf(4096);
    // On ERANGE the buffer doubles (4096, 8192, …) and getcwd is retried; any other failure gives
    // an empty string.
    while (!::getcwd(aBuf.data(), aBuf.size())) {
        if (errno != ERANGE) return CBString();
        aBuf.resize(aBuf.size() * 2);
    }
    return t_linux_fn_2_morka_fn(aBuf.data(), 0);
}

// Flushes first so that the size from fstat includes buffered output. Gives 0 for a channel that
// is closed, is not a printer or has no stream, and when fstat fails.
long long t_SpoolerReport(int iChannel) {
    QXFILE* pFile = t_GetFile(iChannel);
    if (!pFile || !pFile->bOpen || pFile->eDevType != DEV_PRINTER || !pFile->pStream) return 0;
    t_Driver(pFile)->Flush(pFile, true);
    struct stat st;
    return ::fstat(fileno(pFile->pStream), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

int t_Fields(int iChannel) {
    QXFILE const* pFile = t_GetFile(iChannel);
    // Returns -1 for a channel out of range or not open.
    return pFile && pFile->bOpen ? pFile->nFields : -1;
}

int t_LinuxUid(char const* pszName) {
    if (!pszName || !*pszName) return -1;
    std::vector<char> aBuf(16384);
    passwd pw, *pResult = nullptr;
    if (getpwnam_r(pszName, &pw, aBuf.data(), aBuf.size(), &pResult) != 0 || !pResult) return -1;
    return static_cast<int>(pw.pw_uid);
}

// Uids above 32767 have no number in the system: 1000 gives 1000, 65534 gives -1.
int t_MorkaUid(unsigned uUid) { return uUid <= 32767 ? static_cast<int>(uUid) : -1; }

int t_MorkaUid(char const* pszName) {
    int iUid = t_LinuxUid(pszName);
    return iUid < 0 ? -1 : t_MorkaUid(static_cast<unsigned>(iUid));
}

}  // namespace morka
