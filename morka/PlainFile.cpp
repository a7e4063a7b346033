// PlainFile: the name operations on one plain file (PlainFile.h). RENAME and
// COPY never replace a file unless asked: where the file system lacks
// RENAME_NOREPLACE, link and unlink stand in.
#include "PlainFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace morka {

namespace {

[[noreturn]] void s_RaiseErrno() { throw errno ? errno : EIO; }

bool s_Exists(CBString const& sPath) {
    struct stat st {};
    return lstat(sPath.c_str(), &st) == 0;
}

// Copies the bytes of fdFrom to fdTo; raises the failing call's errno.
void s_CopyBytes(int fdFrom, int fdTo) {
    char aBuf[65536];
    for (;;) {
        ssize_t n = read(fdFrom, aBuf, sizeof aBuf);
        if (n < 0) {
            if (errno == EINTR) continue;
            s_RaiseErrno();
        }
        if (n == 0) return;
        for (ssize_t iDone = 0; iDone < n;) {
            ssize_t w = write(fdTo, aBuf + iDone, static_cast<std::size_t>(n - iDone));
            if (w < 0) {
                if (errno == EINTR) continue;
                s_RaiseErrno();
            }
            iDone += w;
        }
    }
}

mode_t s_Umask() {
    mode_t m = umask(0);
    umask(m);
    return m;
}

}  // namespace

void t_PlainCreate(CBString const& sPath) {
    int fd = open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) s_RaiseErrno();
    close(fd);
}

void t_PlainRemove(CBString const& sPath) {
    struct stat st {};
    if (lstat(sPath.c_str(), &st) != 0) s_RaiseErrno();
    int r = S_ISDIR(st.st_mode) ? rmdir(sPath.c_str()) : unlink(sPath.c_str());
    if (r != 0) s_RaiseErrno();
}

void t_PlainRename(CBString const& sFrom, CBString const& sTo) {
    if (renameat2(AT_FDCWD, sFrom.c_str(), AT_FDCWD, sTo.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS) s_RaiseErrno();
    // A file system without RENAME_NOREPLACE: link and unlink never replace.
    if (!s_Exists(sFrom)) throw ENOENT;
    if (s_Exists(sTo)) throw EEXIST;
    if (link(sFrom.c_str(), sTo.c_str()) != 0) {
        if (errno != EPERM && errno != EXDEV) s_RaiseErrno();
        if (std::rename(sFrom.c_str(), sTo.c_str()) != 0) s_RaiseErrno();
        return;
    }
    if (unlink(sFrom.c_str()) != 0) s_RaiseErrno();
}

void t_PlainClear(CBString const& sPath) {
    int fd = open(sPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) s_RaiseErrno();
    int r = ftruncate(fd, 0);
    int iErr = errno;
    close(fd);
    if (r != 0) throw iErr;
}

void t_PlainCopy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep) {
    int fdFrom = open(sFrom.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fdFrom < 0) s_RaiseErrno();
    struct stat st {};
    if (fstat(fdFrom, &st) != 0 || S_ISDIR(st.st_mode)) {
        int iErr = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fdFrom);
        throw iErr;
    }
    if (!bReplace && s_Exists(sTo)) {
        close(fdFrom);
        throw EEXIST;
    }
    // The copy is written beside the target and renamed into place, so a
    // failed copy (a full disk) leaves the old target as it was.
    CBString sTemp = sTo + ".cpXXXXXX";
    int fdTo = mkostemp(sTemp.data(), O_CLOEXEC);
    if (fdTo < 0) {
        int iErr = errno;
        close(fdFrom);
        throw iErr;
    }
    try {
        s_CopyBytes(fdFrom, fdTo);
        if (fchmod(fdTo, bKeep ? (st.st_mode & 07777) : (0666 & ~s_Umask())) != 0) s_RaiseErrno();
        if (bKeep) {
            struct timespec at[2] = {st.st_atim, st.st_mtim};
            (void)futimens(fdTo, at);
        }
        if (close(fdTo) != 0) {
            fdTo = -1;
            s_RaiseErrno();
        }
        fdTo = -1;
        if (!bReplace) {
            if (link(sTemp.c_str(), sTo.c_str()) != 0) s_RaiseErrno();
            unlink(sTemp.c_str());
        } else if (std::rename(sTemp.c_str(), sTo.c_str()) != 0) {
            s_RaiseErrno();
        }
    } catch (int) {
        if (fdTo >= 0) close(fdTo);
        unlink(sTemp.c_str());
        close(fdFrom);
        throw;
    }
    close(fdFrom);
}

}  // namespace morka
