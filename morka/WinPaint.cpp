// WinPaint: what the window manager changes inside a window: its cells read
// back and written in the manager's own form, clearing, clipping, colours,
// inversion, frame and title, reading text, and copying rectangles. A cell
// is read back from curses: its colour pair names its colours (pair numbers
// are built from the two colours), its attributes the TATTR bits, and a
// line-drawing cell is known by its box-drawing character (or, on a
// terminal drawn through the alternate character set, by its letter there;
// single and double lines share the letters, so such a cell reads as the
// single line).
#define NCURSES_WIDECHAR 1
#include "WinImpl.h"

#include <algorithm>
#include <curses.h>
#include <vector>

namespace morka {

namespace {

WINDOW* s_Window(CTermWin const& w) { return static_cast<WINDOW*>(w.pWin); }

// Pairs a curses attribute with its TATTR bit; only these four carry over in either direction.
struct CAttrBit {
    attr_t uCurses;
    unsigned uTerm;
};
constexpr CAttrBit s_aAttrBits[] = {
    {A_REVERSE, TATTR_REVERSE}, {A_UNDERLINE, TATTR_UNDERLINE}, {A_DIM, TATTR_DIM}, {A_BLINK, TATTR_BLINK}};

// Returns the first matching glyph of the 26, or -1 when the character draws no line.
int s_LineOf(uint32_t uChar, bool bAcs) {
    for (int i = 0; i < 26; ++i)
        if (bAcs ? static_cast<uint32_t>(t_aLineGlyphs[i].cAcs) == uChar : t_aLineGlyphs[i].uChar == uChar) return i;
    return -1;
}

// Maps every cell's colours and reverse bit through fnMap (the window's pen
// kept for the cells written afterwards).
template <class TMap>
void s_Repaint(CTermWin& w, TMap&& fnMap) {
    for (int iRow = 0; iRow < w.nHeight; ++iRow)
        for (int iCol = 0; iCol < w.nWidth; ++iCol) {
            // Going through the manager's form keeps character, line glyph and attributes, so only
            // what fnMap changes differs.
            CWinCell cell = t_WinReadCell(w, iRow, iCol);
            fnMap(cell);
            t_WinWriteCell(w, iRow, iCol, cell);
        }
}

// The colours a window's pen gives a cell: reverse text or not.
void s_PenColors(CTermWin const& w, bool bReverse, int& iFg, int& iBg) {
    // An uncoloured window leaves cells in the terminal's own colours (-1).
    if (!w.bColored) {
        iFg = iBg = -1;
        return;
    }
    // Inversion swaps which pair applies. Example: in an inverted window, plain text takes colours
    // 2 and 3 and reverse text takes 0 and 1.
    bReverse = bReverse != w.bInverted;
    iFg = w.aColor[bReverse ? 2 : 0];
    iBg = w.aColor[bReverse ? 3 : 1];
}

int s_Copy(int iSource, int iColumn, int iRow, int nWidth, int nHeight, int iTarget, int iToColumn, int iToRow,
           bool bTake) {
    if (int iCode = t_WinCheckOpen(iSource, true)) return iCode;
    if (int iCode = t_WinCheckOpen(iTarget, true)) return iCode;
    CTermWin& src = Term.aWins[iSource];
    CTermWin& dst = Term.aWins[iTarget];
    // Clip the rectangle to both windows (positions from 0 from here on).
    int iSr = iRow - 1, iSc = iColumn - 1, iDr = iToRow - 1, iDc = iToColumn - 1;
    if (iSr < 0) { nHeight += iSr; iDr -= iSr; iSr = 0; }
    if (iSc < 0) { nWidth += iSc; iDc -= iSc; iSc = 0; }
    if (iDr < 0) { nHeight += iDr; iSr -= iDr; iDr = 0; }
    if (iDc < 0) { nWidth += iDc; iSc -= iDc; iDc = 0; }
    // Then cut to what is left of each window from the start positions.
    nHeight = std::min({nHeight, src.nHeight - iSr, dst.nHeight - iDr});
    nWidth = std::min({nWidth, src.nWidth - iSc, dst.nWidth - iDc});
    if (nWidth < 1 || nHeight < 1) return WERR_SIZE;
    CTermBusy busy;
    // Every source cell is read before anything is written, so a copy inside one window whose
    // source and target overlap reads only original cells.
    std::vector<CWinCell> aCells;
    aCells.reserve(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight));
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c) aCells.push_back(t_WinReadCell(src, iSr + r, iSc + c));
    // Taking blanks the source with the window's plain pen colours before the target is written,
    // so where the two overlap the copied cells win.
    if (bTake) {
        CWinCell blank;
        s_PenColors(src, false, blank.iFg, blank.iBg);
        for (int r = 0; r < nHeight; ++r)
            for (int c = 0; c < nWidth; ++c) t_WinWriteCell(src, iSr + r, iSc + c, blank);
    }
    std::size_t k = 0;
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c) t_WinWriteCell(dst, iDr + r, iDc + c, aCells[k++]);
    t_WinUpdate();
    return 0;
}

}  // namespace

CWinCell t_WinReadCell(CTermWin const& w, int iRow, int iCol) {
    CWinCell cell;
    cchar_t cc;
    // A missing window or a position outside it reads as the default blank cell.
    if (!w.pWin || mvwin_wch(s_Window(w), iRow, iCol, &cc) != OK) return cell;
    wchar_t aText[CCHARW_MAX + 1] = {};
    attr_t uAttr = 0;
    short iPair = 0;
    getcchar(&cc, aText, &uAttr, &iPair, nullptr);
    // A cell with no text reads as a space.
    cell.uChar = static_cast<uint32_t>(aText[0] ? aText[0] : L' ');
    cell.iLine = s_LineOf(cell.uChar, (uAttr & A_ALTCHARSET) != 0);
    // A letter found in the alternate character set is turned into its box-drawing character.
    if (cell.iLine >= 0) cell.uChar = t_aLineGlyphs[cell.iLine].uChar;
    for (CAttrBit const& b : s_aAttrBits)
        if (uAttr & b.uCurses) cell.uAttr |= b.uTerm;
    // Pairs 1 to 64 hold fg * 8 + bg + 1. Example: pair 13 gives fg (13 - 1) / 8 = 1, bg 12 % 8 =
    // 4; pair 0 or above 64 leaves the terminal's colours.
    if (iPair > 0 && iPair <= 64) {
        cell.iFg = (iPair - 1) / 8;
        cell.iBg = (iPair - 1) % 8;
    }
    return cell;
}

void t_WinWriteCell(CTermWin& w, int iRow, int iCol, CWinCell const& cell) {
    // A throwaway pen holding the cell's own colours in both the normal and the reverse slots, so
    // Cell draws exactly these colours whatever the window's pen or inversion.
    CTermWin pen;
    pen.pWin = w.pWin;
    pen.uAttr = cell.uAttr;
    // Colour is set only when both colours are given; each is masked into 0 to 7.
    pen.bColored = cell.iFg >= 0 && cell.iBg >= 0;
    if (pen.bColored) {
        pen.aColor[0] = pen.aColor[2] = cell.iFg & 7;
        pen.aColor[1] = pen.aColor[3] = cell.iBg & 7;
    }
    CGlyph g;
    g.uChar = cell.uChar;
    // A glyph number outside 0 to 25 is drawn as the plain character.
    g.iLine = cell.iLine >= 0 && cell.iLine < 26 ? cell.iLine : -1;
    t_pScreen->Cell(pen, iRow, iCol, g);
}

int wClear(int iWindow, int) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermBusy busy;
    CTermWin& w = Term.aWins[iWindow];
    // Clears the whole text area and puts the cursor home; the second argument is ignored.
    t_pScreen->ClearEos(w, 0, 0);
    w.iRow = w.iColumn = 0;
    t_WinUpdate();
    return 0;
}

int wClip(int iWindow, int iMode) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    if (iMode != wCLIP_WRAP && iMode != wCLIP_TRUNCATE) return WERR_ARGUMENT;
    // The curses side gets the flag, the record keeps the mode for wStatus.
    Term.aWins[iWindow].bClip = iMode == wCLIP_TRUNCATE;
    WinMngr.aWins[iWindow].iClip = iMode;
    return 0;
}

int wColor(int iWindow, int iFg, int iBg, int iFg2, int iBg2) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermBusy busy;
    CTermWin& w = Term.aWins[iWindow];
    // The window's normal and reverse pairs before and after the change, so cells painted with the
    // old pen can be found and repainted with the new one.
    int aOld[2][2], aNew[2][2];
    s_PenColors(w, false, aOld[0][0], aOld[0][1]);
    s_PenColors(w, true, aOld[1][0], aOld[1][1]);
    int const aSet[4] = {iFg, iBg, iFg2, iBg2};
    for (int i = 0; i < 4; ++i)
        if (aSet[i] >= 0) w.aColor[i] = aSet[i] % 8;
    w.bColored = true;
    s_PenColors(w, false, aNew[0][0], aNew[0][1]);
    s_PenColors(w, true, aNew[1][0], aNew[1][1]);
    s_Repaint(w, [&](CWinCell& cell) {
        // With an uncoloured old pen, a cell counts as the window's if it has no colours; its
        // reverse bit picks the pair. Example: an uncoloured reverse cell gets the new reverse
        // pair and loses the reverse bit; cells in other colours stay.
        bool bReverse = (cell.uAttr & TATTR_REVERSE) != 0 && cell.iFg < 0;
        for (int k = 0; k < 2; ++k) {
            bool bMatch = aOld[k][0] < 0 ? (bReverse == (k == 1)) && cell.iFg < 0
                                         : cell.iFg == aOld[k][0] && cell.iBg == aOld[k][1];
            if (!bMatch) continue;
            cell.iFg = aNew[k][0];
            cell.iBg = aNew[k][1];
            cell.uAttr &= ~TATTR_REVERSE;
            return;
        }
    });
    // The frame follows the window's colours, so it is drawn again.
    t_WinDrawFrame(iWindow);
    t_WinUpdate();
    return 0;
}

int wInvert(int iWindow, int iInvert) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    if (iInvert < wINVERT_OFF || iInvert > wINVERT_TOGGLE) return WERR_ARGUMENT;
    CTermWin& w = Term.aWins[iWindow];
    bool bNew = iInvert == wINVERT_TOGGLE ? !w.bInverted : iInvert == wINVERT_ON;
    // No change returns at once, without repainting.
    if (bNew == w.bInverted) return 0;
    CTermBusy busy;
    int aPair[2][2];
    s_PenColors(w, false, aPair[0][0], aPair[0][1]);
    s_PenColors(w, true, aPair[1][0], aPair[1][1]);
    w.bInverted = bNew;
    s_Repaint(w, [&](CWinCell& cell) {
        // Cells in the terminal's colours flip their reverse bit; coloured cells swap between the
        // normal and reverse pairs, and cells in any other colours stay.
        if (cell.iFg < 0) {
            cell.uAttr ^= TATTR_REVERSE;
            return;
        }
        for (int k = 0; k < 2; ++k)
            if (cell.iFg == aPair[k][0] && cell.iBg == aPair[k][1]) {
                cell.iFg = aPair[1 - k][0];
                cell.iBg = aPair[1 - k][1];
                return;
            }
    });
    t_WinDrawFrame(iWindow);
    t_WinUpdate();
    return 0;
}

int wFrame(int iWindow, int iFrame, int iShadow, int iAttr) {
    if (int iCode = t_WinCheckOpen(iWindow, false)) return iCode;
    // Window 0 has no frame; only the low 8 bits of iAttr are kept.
    if (iFrame < wFRAME_NONE || iFrame > wFRAME_BLANK || iShadow < wSHADOW_NONE || iShadow > wSHADOW_SHADED)
        return WERR_ARGUMENT;
    CTermBusy busy;
    CWinRec& r = WinMngr.aWins[iWindow];
    r.iFrame = iFrame;
    r.iShadow = iShadow;
    r.iFrameAttr = iAttr & 0xFF;
    // The screen is updated even when building fails, and the code is returned after that.
    int iCode = t_WinBuildFrame(iWindow);
    t_WinUpdate();
    return iCode;
}

int wTitle(int iWindow, char const* pszTitle, int iType, int iAlign, int iAttr) {
    if (int iCode = t_WinCheckOpen(iWindow, false)) return iCode;
    if (iType < wTITLE_TOP || iType > wTITLE_BOTTOM || iAlign < wTITLE_LEFT || iAlign > wTITLE_RIGHT)
        return WERR_ARGUMENT;
    CTermBusy busy;
    CWinRec& r = WinMngr.aWins[iWindow];
    // A null title stores an empty one.
    r.sTitle = pszTitle ? pszTitle : "";
    r.iTitleType = iType;
    r.iTitleAlign = iAlign;
    r.iTitleAttr = iAttr & 0xFF;
    t_WinDrawFrame(iWindow);
    t_WinUpdate();
    return 0;
}

int wGetStr(int iWindow, CBString& sText, int iRow) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermWin const& w = Term.aWins[iWindow];
    // Row 0 means the cursor's row; rows count from 1.
    if (iRow == 0) iRow = w.iRow + 1;
    if (iRow < 1 || iRow > w.nHeight) return WERR_SIZE;
    std::string s;
    for (int iCol = 0; iCol < w.nWidth; ++iCol) {
        CWinCell cell = t_WinReadCell(w, iRow - 1, iCol);
        // A line glyph reads as 160 plus its number (glyph 3 gives 163); a character with no code
        // of its own reads as '?'.
        int c = cell.iLine >= 0 ? 160 + cell.iLine : t_TermFromUnicode(cell.uChar);
        s += static_cast<char>(c > 0 ? c : '?');
    }
    sText = CBString(std::move(s));
    return 0;
}

int wGetTitle(int iWindow, CBString& sTitle) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    sTitle = CBString(WinMngr.aWins[iWindow].sTitle);
    return 0;
}

int wCopy(int iSource, int iColumn, int iRow, int nWidth, int nHeight, int iTarget, int iToColumn, int iToRow, int) {
    // The last argument is ignored; wTake differs only in blanking the source.
    return s_Copy(iSource, iColumn, iRow, nWidth, nHeight, iTarget, iToColumn, iToRow, false);
}

int wTake(int iSource, int iColumn, int iRow, int nWidth, int nHeight, int iTarget, int iToColumn, int iToRow, int) {
    return s_Copy(iSource, iColumn, iRow, nWidth, nHeight, iTarget, iToColumn, iToRow, true);
}

}  // namespace morka
