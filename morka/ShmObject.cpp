// ShmObject: the shared-memory objects that carry COMMON variables and open
// channels to the next program. An object is a file of /dev/shm. It is
// written unnamed (O_TMPFILE) and linked under its name only when complete,
// so no reader ever sees it empty or half written and a writer killed on the
// way leaves nothing behind; where the file system cannot make unnamed files
// it is written under a name of the writer's pid and renamed into place. A
// reader takes the object: it opens it, removes the name (only when the name
// still means the file it opened, so a newer object is left alone) and reads
// the bytes with read(), never through a map, so an object cut short by
// anyone reads as a short object rather than a fault.
#include <morka/Process.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace morka {

namespace {

// The directory of the objects: /dev/shm, or the environment value b_shmdir
// (a site or a test run that keeps its programs' objects apart).
std::string s_Dir() {
    char const* psz = std::getenv("b_shmdir");
    return psz && *psz ? psz : "/dev/shm";
}
constexpr off_t MAX_OBJECT = off_t{1} << 31;   // no object of ours is larger

std::string s_Path(char const* pszName) {
    std::string s = s_Dir();
    if (pszName && *pszName != '/') s += '/';
    return s + (pszName ? pszName : "");
}

int s_WriteAll(int fd, std::string const& sBytes) {
    std::size_t nDone = 0;
    while (nDone < sBytes.size()) {
        ssize_t n = ::write(fd, sBytes.data() + nDone, sBytes.size() - nDone);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        nDone += static_cast<std::size_t>(n);
    }
    return 0;
}

// Links the unnamed file fd as sPath, replacing an object of that name.
int s_LinkIn(int fd, std::string const& sPath) {
    char szProc[64];
    std::snprintf(szProc, sizeof szProc, "/proc/self/fd/%d", fd);
    for (int i = 0; i < 100; ++i) {
        if (::linkat(AT_FDCWD, szProc, AT_FDCWD, sPath.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) return errno;
        ::unlink(sPath.c_str());
    }
    return EEXIST;
}

}  // namespace

int t_ShmPublish(char const* pszName, std::string const& sBytes) {
    std::string sPath = s_Path(pszName);
    mode_t uMask = ::umask(0);
    int fd = ::open(s_Dir().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0660);
    std::string sTemp;
    if (fd < 0) {
        sTemp = sPath + "." + std::to_string(::getpid());
        fd = ::open(sTemp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0660);
    }
    ::umask(uMask);
    if (fd < 0) return errno;
    int iErr = s_WriteAll(fd, sBytes);
    if (!iErr && ::fchown(fd, t_GetSystemUid(), t_GetSystemGid()) != 0) {
        // The owner is a courtesy to other users of the system group.
    }
    if (!iErr) {
        if (sTemp.empty())
            iErr = s_LinkIn(fd, sPath);
        else if (::rename(sTemp.c_str(), sPath.c_str()) != 0)
            iErr = errno;
    }
    if (iErr && !sTemp.empty()) ::unlink(sTemp.c_str());
    ::close(fd);
    return iErr;
}

int t_ShmTake(char const* pszName, std::string& sBytes) {
    sBytes.clear();
    std::string sPath = s_Path(pszName);
    int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno;
    struct stat stOpen {}, stNamed {};
    int iErr = 0;
    if (::fstat(fd, &stOpen) != 0) {
        iErr = errno;
    } else if (!S_ISREG(stOpen.st_mode) || stOpen.st_size > MAX_OBJECT) {
        iErr = EINVAL;
    }
    if (::stat(sPath.c_str(), &stNamed) == 0 && stNamed.st_ino == stOpen.st_ino && stNamed.st_dev == stOpen.st_dev)
        ::unlink(sPath.c_str());
    if (!iErr) {
        char aBuf[65536];
        for (;;) {
            ssize_t n = ::read(fd, aBuf, sizeof aBuf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) iErr = errno;
            if (n <= 0) break;
            sBytes.append(aBuf, static_cast<std::size_t>(n));
            if (static_cast<off_t>(sBytes.size()) > MAX_OBJECT) {
                iErr = EFBIG;
                break;
            }
        }
    }
    ::close(fd);
    return iErr;
}

bool t_ShmExists(char const* pszName) { return ::access(s_Path(pszName).c_str(), F_OK) == 0; }

void t_ShmRemove(char const* pszName) { ::unlink(s_Path(pszName).c_str()); }

}  // namespace morka
