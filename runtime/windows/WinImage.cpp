// WinImage: WINDOW SAVE and WINDOW RESTORE, to and from a disk file or a
// string. The image is the window manager's: a 104-byte record with the
// lengths of the two parts at offsets 88 (64 bits) and 96 (32 bits), the
// characters, the cells (morka/Window.h has the layout). The checks come
// before anything changes: the window number (6), the name (5, 8), the
// window to save (1) before the file is touched; the save goes through a
// temporary file, so a failure keeps an older image. An image from a file
// or a string is untrusted: its lengths are checked against the bytes
// present before anything is allocated, then every field and cell (10).
// The statement forms hand every code that is not 0 to the error handler.
#include "runtime/windows/WinCall.h"

#include <morka/FileName.h>
#include <morka/Window.h>

namespace morka {

namespace {

// The Linux path of a file name for an image, or a code.
int s_Path(char const* fileName, CBString& sPath) {
    if (!fileName || t_Device(fileName) != 2) return WERR_ARGUMENT;
    sPath = t_morka_fn_2_linux_fn(fileName);
    return sPath.empty() ? WERR_NAME : 0;
}

int s_CheckNumber(int window, int iLowest) {
    if (int iCode = wAvailable()) return iCode;
    return window < iLowest || window > 250 ? WERR_NUMBER : 0;
}

}  // namespace

int b_WinImageParts(CBString const& image, unsigned char const*& pRecord, char const*& pChars,
                    char const*& pCells) {
    uint64_t nHave = static_cast<uint64_t>(image.length());
    if (nHave < WIN_RECORD_SIZE) return WERR_IMAGE;
    pRecord = reinterpret_cast<unsigned char const*>(image.data());
    uint64_t nChars = QXWMCharsLength(pRecord), nCells = QXWMCellsLength(pRecord);
    uint64_t nRest = nHave - WIN_RECORD_SIZE;
    if (nChars > nRest || nCells > nRest - nChars) return WERR_IMAGE;
    pChars = image.data() + WIN_RECORD_SIZE;
    pCells = pChars + nChars;
    return QXWMCheck(pRecord, pChars, nChars, pCells, nCells);
}

int wSave(int window, char const* fileName) {
    if (int iCode = s_CheckNumber(window, 0)) return iCode;
    CBString sPath;
    if (int iCode = s_Path(fileName, sPath)) return iCode;
    CWinImage image;
    if (int iCode = QXWMSave(window, image)) return iCode;
    return QXWMWriteFile(sPath.c_str(), image);
}

int wRestore(int window, char const* fileName) {
    if (int iCode = s_CheckNumber(window, 1)) return iCode;
    CBString sPath;
    if (int iCode = s_Path(fileName, sPath)) return iCode;
    CWinImage image;
    if (int iCode = QXWMReadFile(sPath.c_str(), image)) return iCode;
    return QXWMRestore(window, image.aRecord, image.sChars.data(), image.sChars.size(), image.sCells.data(),
                       image.sCells.size());
}

int wSaveUsing(int window, CBString& image) {
    if (int iCode = s_CheckNumber(window, 0)) return iCode;
    CWinImage parts;
    if (int iCode = QXWMSave(window, parts)) return iCode;
    std::string s(reinterpret_cast<char const*>(parts.aRecord), WIN_RECORD_SIZE);
    s += parts.sChars;
    s += parts.sCells;
    image = CBString(std::move(s));
    return 0;
}

int wRestoreUsing(int window, CBString const& image) {
    if (int iCode = s_CheckNumber(window, 1)) return iCode;
    unsigned char const* pRecord = nullptr;
    char const *pChars = nullptr, *pCells = nullptr;
    if (int iCode = b_WinImageParts(image, pRecord, pChars, pCells)) return iCode;
    return QXWMRestore(window, pRecord, pChars, QXWMCharsLength(pRecord), pCells, QXWMCellsLength(pRecord));
}

void WindowSave(int window, char const* fileName) {
    b_WinCall([&] { return wSave(window, fileName); });
}

void WindowRestore(int window, char const* fileName) {
    b_WinCall([&] { return wRestore(window, fileName); });
}

void WindowSaveUsing(int window, CBString& image) {
    b_WinCall([&] { return wSaveUsing(window, image); });
}

void WindowRestoreUsing(int window, CBString const& image) {
    b_WinCall([&] { return wRestoreUsing(window, image); });
}

}  // namespace morka
