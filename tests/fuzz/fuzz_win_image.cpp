// libFuzzer target of the window image reader: the input is taken as an
// image held in a string (WINDOW RESTORE USING) and split and checked as a
// restore does before it changes any window, and its first 104 bytes as the
// record of an image file. The parts are handed over in buffers of exactly
// their size, so AddressSanitizer sees any byte read past them.
#include <velbra/WinApi.h>
#include <morka/Window.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace morka;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize) {
    CBString sImage(reinterpret_cast<char const*>(pData), static_cast<int>(nSize));
    unsigned char const* pRecord = nullptr;
    char const *pChars = nullptr, *pCells = nullptr;
    b_WinImageParts(sImage, pRecord, pChars, pCells);
    if (nSize >= WIN_RECORD_SIZE) {
        std::vector<unsigned char> aRecord(pData, pData + WIN_RECORD_SIZE);
        if (QXWMCheckRecord(aRecord.data()) == 0) {
            std::vector<char> aChars(pData + WIN_RECORD_SIZE, pData + nSize);
            std::vector<char> aCells(aChars);
            QXWMCheck(aRecord.data(), aChars.data(), aChars.size(), aCells.data(), aCells.size());
        }
    }
    return 0;
}
