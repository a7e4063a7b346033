// WinFile: window images in disk files. A save never leaves a half-written
// image under the name: the image goes into a temporary file beside the
// target, which is renamed into place only when every byte is written and
// synced, so a full disk or a failed write keeps the older image. A read
// checks the record and the file's size before it allocates the parts.
#include <morka/Window.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace morka {

namespace {

// Moves all n bytes with op (write or read), going on after interruptions;
// false when op fails or meets the end of the file first.
template <class TPtr, class TOp>
bool s_All(int fd, TPtr p, std::size_t n, TOp op) {
    while (n > 0) {
        ssize_t k = op(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool s_WriteAll(int fd, char const* p, std::size_t n) { return s_All(fd, p, n, ::write); }
bool s_ReadAll(int fd, char* p, std::size_t n) { return s_All(fd, p, n, ::read); }

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) close(m_fd);
    }
    CFd(CFd const&) = delete;
    CFd& operator=(CFd const&) = delete;
    int Get() const { return m_fd; }
    // Closes now; false when the close reported an error.
    bool Close() {
        int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

}  // namespace

int QXWMWriteFile(char const* pszPath, CWinImage const& image) {
    std::string sTemp = std::string(pszPath) + ".XXXXXX";
    CFd fd(mkostemp(sTemp.data(), O_CLOEXEC));
    if (fd.Get() < 0) return errno;
    // The image keeps the permission bits a new file would get.
    mode_t uMask = umask(0);
    umask(uMask);
    fchmod(fd.Get(), 0666 & ~uMask);
    bool bOk = s_WriteAll(fd.Get(), reinterpret_cast<char const*>(image.aRecord), WIN_RECORD_SIZE) &&
               s_WriteAll(fd.Get(), image.sChars.data(), image.sChars.size()) &&
               s_WriteAll(fd.Get(), image.sCells.data(), image.sCells.size()) && fsync(fd.Get()) == 0;
    bOk = fd.Close() && bOk;
    if (!bOk || rename(sTemp.c_str(), pszPath) != 0) {
        int iError = errno;
        unlink(sTemp.c_str());
        return bOk ? iError : WERR_IMAGE;
    }
    return 0;
}

int QXWMReadFile(char const* pszPath, CWinImage& image) {
    CFd fd(open(pszPath, O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return errno == ENOENT ? WERR_NOT_FOUND : errno;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return errno;
    if (!s_ReadAll(fd.Get(), reinterpret_cast<char*>(image.aRecord), WIN_RECORD_SIZE)) return WERR_IMAGE;
    if (QXWMCheckRecord(image.aRecord) != 0) return WERR_IMAGE;
    uint64_t nChars = QXWMCharsLength(image.aRecord), nCells = QXWMCellsLength(image.aRecord);
    uint64_t nRest = static_cast<uint64_t>(st.st_size) - WIN_RECORD_SIZE;
    if (st.st_size < WIN_RECORD_SIZE || nChars > nRest || nCells > nRest - nChars) return WERR_IMAGE;
    image.sChars.resize(static_cast<std::size_t>(nChars));
    image.sCells.resize(static_cast<std::size_t>(nCells));
    if (!s_ReadAll(fd.Get(), image.sChars.data(), image.sChars.size()) ||
        !s_ReadAll(fd.Get(), image.sCells.data(), image.sCells.size()))
        return WERR_IMAGE;
    return 0;
}

}  // namespace morka
