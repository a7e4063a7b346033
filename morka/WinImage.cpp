// WinImage: window images in the manager's own form (the layout is in
// Window.h): the 104-byte record, the characters, the cells. Every number
// is little-endian and every cell carries its character, line-drawing
// glyph, attributes and colours, never curses' structures or colour pairs,
// so an image restores in another program on another terminal. An image is
// untrusted: QXWMCheck reads every field of the record and every cell
// before a restore changes anything, and the lengths must be exactly what
// the geometry implies (computed in 64 bits, so no product can wrap).
#include "WinImpl.h"

#include <algorithm>
#include <cstring>

namespace morka {

namespace {

// QXWMSave copies these four bytes to the start of every record, and QXWMCheckRecord rejects any
// record whose first four bytes differ.
constexpr unsigned char s_aMagic[4] = {'V', 'W', 'I', 'N'};
constexpr int IMAGE_VERSION = 1;
// Marks a cell byte with no line glyph or no colour; it stands for -1 in CWinCell, and s_CellOk
// requires foreground and background to be both NO_VALUE or both set.
constexpr unsigned char NO_VALUE = 255;

// Record offsets.
enum : int {
    // Byte offsets into the record. Position, size, cursor and the two attributes take two bytes
    // each, the colours four single bytes at 20 to 23, the characters length eight bytes at 88 and
    // the cells length four at 96; QXWMSave leaves every other byte at zero.
    REC_MAGIC = 0, REC_VERSION = 4, REC_SIZE = 6, REC_COLUMN = 8, REC_ROW = 10, REC_WIDTH = 12, REC_HEIGHT = 14,
    REC_CURSOR_ROW = 16, REC_CURSOR_COL = 18, REC_COLORS = 20, REC_FLAGS = 24, REC_PEN = 25, REC_FRAME = 26,
    REC_SHADOW = 27, REC_FRAME_ATTR = 28, REC_TITLE_TYPE = 30, REC_TITLE_ALIGN = 31, REC_TITLE_ATTR = 32,
    REC_TITLE_LEN = 34, REC_CLIP = 36, REC_UPDATE = 37, REC_CHARS_LEN = 88, REC_CELLS_LEN = 96,
};
constexpr unsigned FLAG_COLORED = 1, FLAG_INVERTED = 2;

// Reads little-endian by walking from the highest byte down, so p[0] ends lowest: bytes 0x34, 0x12
// with nBytes 2 give 0x1234.
uint64_t s_Get(unsigned char const* p, int nBytes) {
    uint64_t u = 0;
    for (int i = nBytes - 1; i >= 0; --i) u = (u << 8) | p[i];
    return u;
}

// Stores the low byte first and drops anything above nBytes: 0x12345 in two bytes becomes 0x45,
// 0x23.
void s_Put(unsigned char* p, uint64_t u, int nBytes) {
    for (int i = 0; i < nBytes; ++i, u >>= 8) p[i] = static_cast<unsigned char>(u & 0xFF);
}

// Appends in the same byte order; QXWMSave builds the cell stream with it.
void s_Put(std::string& s, uint64_t u, int nBytes) {
    for (int i = 0; i < nBytes; ++i, u >>= 8) s += static_cast<char>(u & 0xFF);
}

// Largest field a value may hold: the limit of each single-byte field.
struct CFieldLimit {
    int iOffset;
    unsigned uMax;
};
// Each listed single byte must not exceed uMax. For example, REC_FLAGS allows only FLAG_COLORED
// and FLAG_INVERTED, so any other bit set rejects the record.
constexpr CFieldLimit s_aLimits[] = {
    {REC_COLORS, 7}, {REC_COLORS + 1, 7}, {REC_COLORS + 2, 7}, {REC_COLORS + 3, 7},
    {REC_FLAGS, FLAG_COLORED | FLAG_INVERTED}, {REC_PEN, 15}, {REC_FRAME, wFRAME_BLANK},
    {REC_SHADOW, wSHADOW_SHADED}, {REC_TITLE_TYPE, wTITLE_BOTTOM}, {REC_TITLE_ALIGN, wTITLE_RIGHT},
    {REC_CLIP, wCLIP_TRUNCATE}, {REC_UPDATE, wUPDATE_HOLD},
};

// One cell: a four-byte character no higher than 0x10FFFF, a glyph below 26 or none, attributes up
// to 15, and colours below 8 that are either both set or both none.
bool s_CellOk(unsigned char const* p) {
    uint64_t uChar = s_Get(p, 4);
    unsigned char iLine = p[4], uAttr = p[5], iFg = p[6], iBg = p[7];
    return uChar <= 0x10FFFF && (iLine < 26 || iLine == NO_VALUE) && uAttr <= 15 && (iFg < 8 || iFg == NO_VALUE) &&
           (iBg < 8 || iBg == NO_VALUE) && (iFg == NO_VALUE) == (iBg == NO_VALUE);
}

}  // namespace

// A null pointer, a wrong magic, version or record size, or a zero width or height rejects the
// record. The cursor row must be below the height, but the column may equal the width.
int QXWMCheckRecord(unsigned char const* r) {
    if (!r || std::memcmp(r + REC_MAGIC, s_aMagic, sizeof s_aMagic) != 0) return WERR_IMAGE;
    if (s_Get(r + REC_VERSION, 2) != IMAGE_VERSION || s_Get(r + REC_SIZE, 2) != WIN_RECORD_SIZE) return WERR_IMAGE;
    uint64_t nWidth = s_Get(r + REC_WIDTH, 2), nHeight = s_Get(r + REC_HEIGHT, 2);
    if (nWidth < 1 || nHeight < 1) return WERR_IMAGE;
    if (s_Get(r + REC_CURSOR_ROW, 2) >= nHeight || s_Get(r + REC_CURSOR_COL, 2) > nWidth) return WERR_IMAGE;
    for (CFieldLimit const& f : s_aLimits)
        if (r[f.iOffset] > f.uMax) return WERR_IMAGE;
    if (s_Get(r + REC_FRAME_ATTR, 2) > 0xFF || s_Get(r + REC_TITLE_ATTR, 2) > 0xFF) return WERR_IMAGE;
    // Width and height are 16-bit values, so their product fits easily in 64 bits. The characters
    // length must be the cell count plus the title length: 80 by 25 with a five-byte title gives
    // 2005.
    uint64_t nCells = nWidth * nHeight;
    if (QXWMCharsLength(r) != nCells + s_Get(r + REC_TITLE_LEN, 2)) return WERR_IMAGE;
    // The stored cells length has only 32 bits, so a product larger than that can never match and
    // is rejected.
    if (static_cast<uint64_t>(QXWMCellsLength(r)) != nCells * WIN_CELL_SIZE) return WERR_IMAGE;
    return 0;
}

uint64_t QXWMCharsLength(unsigned char const* pRecord) { return s_Get(pRecord + REC_CHARS_LEN, 8); }
uint32_t QXWMCellsLength(unsigned char const* pRecord) {
    return static_cast<uint32_t>(s_Get(pRecord + REC_CELLS_LEN, 4));
}

int QXWMSave(int iWindow, CWinImage& image) {
    // Clearing the whole record first makes every unnamed byte zero.
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec const& rec = WinMngr.aWins[iWindow];
    // The title length field holds two bytes, so a longer title is cut to 65535 bytes.
    std::size_t nTitle = std::min<std::size_t>(rec.sTitle.size(), 0xFFFF);
    uint64_t nCells = static_cast<uint64_t>(w.nWidth) * static_cast<uint64_t>(w.nHeight);
    unsigned char* r = image.aRecord;
    std::memset(r, 0, WIN_RECORD_SIZE);
    std::memcpy(r + REC_MAGIC, s_aMagic, sizeof s_aMagic);
    s_Put(r + REC_VERSION, IMAGE_VERSION, 2);
    s_Put(r + REC_SIZE, WIN_RECORD_SIZE, 2);
    // The position is stored one-based in 16 bits, and QXWMRestore reads it back as signed. An
    // iLeft of -3 is stored as 0xFFFE and comes back as column -2.
    s_Put(r + REC_COLUMN, static_cast<uint16_t>(w.iLeft + 1), 2);
    s_Put(r + REC_ROW, static_cast<uint16_t>(w.iTop + 1), 2);
    s_Put(r + REC_WIDTH, static_cast<uint64_t>(w.nWidth), 2);
    s_Put(r + REC_HEIGHT, static_cast<uint64_t>(w.nHeight), 2);
    s_Put(r + REC_CURSOR_ROW, static_cast<uint64_t>(w.iRow), 2);
    s_Put(r + REC_CURSOR_COL, static_cast<uint64_t>(w.iColumn), 2);
    // Masking colours to 0..7 and the pen to 0..15 keeps a saved record within s_aLimits.
    for (int i = 0; i < 4; ++i) r[REC_COLORS + i] = static_cast<unsigned char>(w.aColor[i] & 7);
    r[REC_FLAGS] = static_cast<unsigned char>((w.bColored ? FLAG_COLORED : 0) | (w.bInverted ? FLAG_INVERTED : 0));
    r[REC_PEN] = static_cast<unsigned char>(w.uAttr & 15);
    r[REC_FRAME] = static_cast<unsigned char>(rec.iFrame);
    r[REC_SHADOW] = static_cast<unsigned char>(rec.iShadow);
    s_Put(r + REC_FRAME_ATTR, static_cast<uint64_t>(rec.iFrameAttr & 0xFF), 2);
    r[REC_TITLE_TYPE] = static_cast<unsigned char>(rec.iTitleType);
    r[REC_TITLE_ALIGN] = static_cast<unsigned char>(rec.iTitleAlign);
    s_Put(r + REC_TITLE_ATTR, static_cast<uint64_t>(rec.iTitleAttr & 0xFF), 2);
    s_Put(r + REC_TITLE_LEN, nTitle, 2);
    r[REC_CLIP] = static_cast<unsigned char>(rec.iClip);
    r[REC_UPDATE] = static_cast<unsigned char>(rec.iUpdate);
    s_Put(r + REC_CHARS_LEN, nCells + nTitle, 8);
    s_Put(r + REC_CELLS_LEN, nCells * WIN_CELL_SIZE, 4);

    image.sChars.clear();
    image.sCells.clear();
    image.sChars.reserve(nCells + nTitle);
    image.sCells.reserve(nCells * WIN_CELL_SIZE);
    // Cells go row by row. The character byte is 160 plus the glyph index for a line glyph (glyph
    // 3 gives 163); otherwise it is t_TermFromUnicode's code, or '?' when that is zero or below.
    for (int iRow = 0; iRow < w.nHeight; ++iRow)
        for (int iCol = 0; iCol < w.nWidth; ++iCol) {
            CWinCell cell = t_WinReadCell(w, iRow, iCol);
            int c = cell.iLine >= 0 ? 160 + cell.iLine : t_TermFromUnicode(cell.uChar);
            image.sChars += static_cast<char>(c > 0 ? c : '?');
            // Each cell takes eight bytes in the order s_CellOk reads them.
            s_Put(image.sCells, cell.uChar, 4);
            image.sCells += static_cast<char>(cell.iLine >= 0 ? cell.iLine : NO_VALUE);
            image.sCells += static_cast<char>(cell.uAttr & 15);
            image.sCells += static_cast<char>(cell.iFg >= 0 ? cell.iFg : NO_VALUE);
            image.sCells += static_cast<char>(cell.iBg >= 0 ? cell.iBg : NO_VALUE);
        }
    // The title follows the cell characters in the same stream.
    image.sChars.append(rec.sTitle, 0, nTitle);
    return 0;
}

int QXWMCheck(unsigned char const* pRecord, char const* pChars, uint64_t nChars, char const* pCells,
              uint64_t nCells) {
    if (int iCode = QXWMCheckRecord(pRecord)) return iCode;
    // The given lengths must equal the record's own. pChars may be null only for an empty
    // characters stream, and the loop then checks each cell in steps of WIN_CELL_SIZE.
    if (nChars != QXWMCharsLength(pRecord) || nCells != QXWMCellsLength(pRecord)) return WERR_IMAGE;
    if ((nChars > 0 && !pChars) || !pCells) return WERR_IMAGE;
    auto const* p = reinterpret_cast<unsigned char const*>(pCells);
    for (uint64_t i = 0; i < nCells; i += WIN_CELL_SIZE)
        if (!s_CellOk(p + i)) return WERR_IMAGE;
    return 0;
}

int QXWMRestore(int iWindow, unsigned char const* pRecord, char const* pChars, uint64_t nChars,
                char const* pCells, uint64_t nCells) {
    if (int iCode = t_WinAvailable()) return iCode;
    if (iWindow < 1 || iWindow > TERM_MAX_WIN) return WERR_NUMBER;
    // Every check runs before wOpen, so a rejected image leaves the window untouched.
    if (int iCode = QXWMCheck(pRecord, pChars, nChars, pCells, nCells)) return iCode;
    unsigned char const* r = pRecord;
    int nWidth = static_cast<int>(s_Get(r + REC_WIDTH, 2)), nHeight = static_cast<int>(s_Get(r + REC_HEIGHT, 2));
    int iColumn = static_cast<int16_t>(s_Get(r + REC_COLUMN, 2));
    int iRow = static_cast<int16_t>(s_Get(r + REC_ROW, 2));
    if (int iCode = wOpen(iWindow, iColumn, iRow, nWidth, nHeight)) return iCode;
    CTermBusy busy;
    CTermWin& w = Term.aWins[iWindow];
    auto const* pCell = reinterpret_cast<unsigned char const*>(pCells);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x, pCell += WIN_CELL_SIZE) {
            CWinCell cell;
            cell.uChar = static_cast<uint32_t>(s_Get(pCell, 4));
            cell.iLine = pCell[4] == NO_VALUE ? -1 : pCell[4];
            cell.uAttr = pCell[5];
            cell.iFg = pCell[6] == NO_VALUE ? -1 : pCell[6];
            cell.iBg = pCell[7] == NO_VALUE ? -1 : pCell[7];
            t_WinWriteCell(w, y, x, cell);
        }
    // These bytes have already passed s_aLimits, so they are stored without further masks.
    for (int i = 0; i < 4; ++i) w.aColor[i] = r[REC_COLORS + i];
    w.bColored = (r[REC_FLAGS] & FLAG_COLORED) != 0;
    w.bInverted = (r[REC_FLAGS] & FLAG_INVERTED) != 0;
    w.uAttr = r[REC_PEN];
    w.iRow = static_cast<int>(s_Get(r + REC_CURSOR_ROW, 2));
    w.iColumn = static_cast<int>(s_Get(r + REC_CURSOR_COL, 2));
    // Only wCLIP_TRUNCATE turns clipping on.
    w.bClip = r[REC_CLIP] == wCLIP_TRUNCATE;
    CWinRec& rec = WinMngr.aWins[iWindow];
    rec.iFrame = r[REC_FRAME];
    rec.iShadow = r[REC_SHADOW];
    rec.iFrameAttr = static_cast<int>(s_Get(r + REC_FRAME_ATTR, 2));
    rec.iTitleType = r[REC_TITLE_TYPE];
    rec.iTitleAlign = r[REC_TITLE_ALIGN];
    rec.iTitleAttr = static_cast<int>(s_Get(r + REC_TITLE_ATTR, 2));
    rec.iClip = r[REC_CLIP];
    rec.iUpdate = r[REC_UPDATE];
    // The cells are rebuilt from the cells stream alone. The characters stream is used only for
    // the title after its first nText bytes, and its length was checked against the title length
    // field.
    uint64_t nText = static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight);
    rec.sTitle.assign(pChars + nText, static_cast<std::size_t>(nChars - nText));
    // Frame and shadow are built only when the image has one. Their error code is returned, but
    // only after the screen update.
    int iCode = rec.iFrame != wFRAME_NONE || rec.iShadow != wSHADOW_NONE ? t_WinBuildFrame(iWindow) : 0;
    t_WinUpdate();
    return iCode;
}

CWinRec const* QXWMInfo(int iWindow) {
    // Unlike QXWMRestore, this accepts window 0. It returns null for a closed window or a number
    // out of range.
    if (iWindow < 0 || iWindow > TERM_MAX_WIN || !Term.aWins[iWindow].bOpen) return nullptr;
    return &WinMngr.aWins[iWindow];
}

}  // namespace morka
