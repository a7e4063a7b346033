// WinFrame: a window's box and shadow. The box is the one curses window on
// the window's panel: its text area grown by the frame (one cell on every
// side, clipped to the screen), so moving a window is one panel move and a
// frame never needs a panel of its own. Without a frame the box is the text
// window itself; with one the text window is a subwindow sharing the box's
// cells (the screen driver carries its changes into the box at each
// update). A box whose size or text offset changes is made anew, the text
// copied over and the new box put on the same panel, so its place in the
// stack stays. The shadow is a panel of its own right beneath the window's,
// only while the window has one; like the box it is moved while its clipped
// size stays, and replaced on its panel otherwise.
#define NCURSES_WIDECHAR 1
#include "WinImpl.h"

#include <algorithm>
#include <curses.h>
#include <panel.h>
#include <vector>

namespace morka {

namespace {

PANEL* s_Panel(void* p) { return static_cast<PANEL*>(p); }
WINDOW* s_Window(void* p) { return static_cast<WINDOW*>(p); }

// The screen rectangle [iTop, iBottom] x [iLeft, iRight].
struct CRect {
    int iTop, iLeft, iBottom, iRight;
    // Clips to the screen; false when nothing is left.
    bool Clip() {
        CTermWin const& s = Term.aWins[0];
        iTop = std::max(iTop, 0);
        iLeft = std::max(iLeft, 0);
        iBottom = std::min(iBottom, s.nHeight - 1);
        iRight = std::min(iRight, s.nWidth - 1);
        return iTop <= iBottom && iLeft <= iRight;
    }
    int Rows() const { return iBottom - iTop + 1; }
    int Cols() const { return iRight - iLeft + 1; }
    // True when window p has this rectangle's size (its place aside).
    bool SizeOf(WINDOW const* p) const { return getmaxy(p) == Rows() && getmaxx(p) == Cols(); }
};

CRect s_TextRect(CTermWin const& w) { return {w.iTop, w.iLeft, w.iTop + w.nHeight - 1, w.iLeft + w.nWidth - 1}; }

CRect s_FrameRect(CTermWin const& w) {
    return {w.iTop - 1, w.iLeft - 1, w.iTop + w.nHeight, w.iLeft + w.nWidth};
}

// The box: the frame rectangle clipped to the screen, or the text area.
CRect s_BoxRect(CTermWin const& w, CWinRec const& r) {
    if (r.iFrame == wFRAME_NONE) return s_TextRect(w);
    CRect box = s_FrameRect(w);
    box.Clip();
    return box;
}

CRect s_ShadowRect(CTermWin const& w, CWinRec const& r) {
    CRect box = r.iFrame != wFRAME_NONE ? s_FrameRect(w) : s_TextRect(w);
    return {box.iTop + 1, box.iLeft + 1, box.iBottom + 1, box.iRight + 1};
}

WINDOW* s_Box(CTermWin const& w) { return panel_window(s_Panel(w.pPanel)); }

// A pen for a frame cell: the attribute's colours, or the window's own.
CTermWin s_FramePen(CTermWin const& w, int iAttr, void* pWin) {
    CTermWin pen;
    pen.pWin = pWin;
    if (iAttr != 0) {
        pen.bColored = true;
        pen.aColor[0] = pen.aColor[2] = iAttr & 7;
        pen.aColor[1] = pen.aColor[3] = (iAttr >> 4) & 7;
        if (iAttr & 0x80) pen.uAttr |= TATTR_BLINK;
    } else {
        pen.bColored = w.bColored;
        std::copy(w.aColor, w.aColor + 4, pen.aColor);
        pen.bInverted = w.bInverted;
    }
    return pen;
}

// Line-drawing glyphs of the frames: corners UL, UR, LR, LL, horizontal, vertical.
constexpr int s_aFrameGlyphs[][6] = {
    {-1, -1, -1, -1, -1, -1},
    {0, 1, 2, 3, 9, 10},
    {15, 16, 17, 18, 24, 25},
    {-1, -1, -1, -1, -1, -1},
};

// Puts a glyph at a screen cell of the box (skipped off the screen).
void s_FrameCell(CTermWin& pen, CRect const& at, int iRow, int iCol, CGlyph g) {
    if (iRow < at.iTop || iRow > at.iBottom || iCol < at.iLeft || iCol > at.iRight) return;
    t_pScreen->Cell(pen, iRow - at.iTop, iCol - at.iLeft, g);
}

CGlyph s_Glyph(int iLine) {
    CGlyph g;
    g.iLine = iLine;
    return g;
}

// Draws frame and title into the border cells of the box (the box must
// hold the frame).
void s_DrawFrame(int iWindow) {
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec const& r = WinMngr.aWins[iWindow];
    CRect full = s_FrameRect(w);
    CRect at = full;
    at.Clip();
    CTermWin pen = s_FramePen(w, r.iFrameAttr, s_Box(w));
    int const* aG = s_aFrameGlyphs[r.iFrame];
    for (int iCol = full.iLeft; iCol <= full.iRight; ++iCol) {
        bool bLeft = iCol == full.iLeft, bRight = iCol == full.iRight;
        int iTop = bLeft ? aG[0] : bRight ? aG[1] : aG[4];
        int iBottom = bLeft ? aG[3] : bRight ? aG[2] : aG[4];
        s_FrameCell(pen, at, full.iTop, iCol, s_Glyph(iTop));
        s_FrameCell(pen, at, full.iBottom, iCol, s_Glyph(iBottom));
    }
    for (int iRow = full.iTop + 1; iRow < full.iBottom; ++iRow) {
        s_FrameCell(pen, at, iRow, full.iLeft, s_Glyph(aG[5]));
        s_FrameCell(pen, at, iRow, full.iRight, s_Glyph(aG[5]));
    }
    if (r.sTitle.empty()) return;
    int nLen = std::min(static_cast<int>(r.sTitle.size()), w.nWidth);
    int iOffset = r.iTitleAlign == wTITLE_CENTER  ? (w.nWidth - nLen) / 2
                  : r.iTitleAlign == wTITLE_RIGHT ? w.nWidth - nLen
                                                  : 0;
    CTermWin titlePen = s_FramePen(w, r.iTitleAttr ? r.iTitleAttr : r.iFrameAttr, s_Box(w));
    int iRow = r.iTitleType == wTITLE_BOTTOM ? full.iBottom : full.iTop;
    for (int i = 0; i < nLen; ++i)
        s_FrameCell(titlePen, at, iRow, w.iLeft + iOffset + i,
                    t_TermGlyph(static_cast<unsigned char>(r.sTitle[static_cast<std::size_t>(i)])));
}

void s_DrawShadow(CWinRec const& r) {
    CTermWin pen;
    pen.pWin = r.pShadowWin;
    CGlyph g;
    if (r.iShadow == wSHADOW_SOLID) {
        pen.bColored = true;
        pen.aColor[0] = pen.aColor[2] = 7;
        pen.aColor[1] = pen.aColor[3] = 0;
    } else {
        pen.uAttr = TATTR_DIM;
        g.iLine = 12;
    }
    int nRows = getmaxy(s_Window(r.pShadowWin)), nCols = getmaxx(s_Window(r.pShadowWin));
    for (int iRow = 0; iRow < nRows; ++iRow)
        for (int iCol = 0; iCol < nCols; ++iCol) t_pScreen->Cell(pen, iRow, iCol, g);
}

// Makes a new box of rectangle box for window w with its text copied over
// and puts it on the window's panel; false when out of memory (then nothing
// changed).
bool s_NewBox(CTermWin& w, CRect const& box) {
    WINDOW* pBox = newwin(box.Rows(), box.Cols(), box.iTop, box.iLeft);
    if (!pBox) return false;
    WINDOW* pText = pBox;
    if (box.Rows() != w.nHeight || box.Cols() != w.nWidth) {
        pText = derwin(pBox, w.nHeight, w.nWidth, w.iTop - box.iTop, w.iLeft - box.iLeft);
        if (!pText) {
            delwin(pBox);
            return false;
        }
    }
    WINDOW* pOldBox = s_Box(w);
    WINDOW* pOldText = s_Window(w.pWin);
    copywin(pOldText, pText, 0, 0, 0, 0, w.nHeight - 1, w.nWidth - 1, FALSE);
    idlok(pText, TRUE);
    touchwin(pBox);
    replace_panel(s_Panel(w.pPanel), pBox);
    if (pOldText != pOldBox) delwin(pOldText);
    delwin(pOldBox);
    w.pWin = pText;
    return true;
}

// Puts the box at its place: moved when its size and the text's offset in
// it stay, else made anew. bDrawn tells whether the frame was drawn (a new
// box); 0 or WERR_MEMORY.
int s_PlaceBox(CTermWin& w, CWinRec const& r, bool& bDrawn) {
    CRect box = s_BoxRect(w, r);
    WINDOW* pBox = s_Box(w);
    bool bOffsetKept = pBox == s_Window(w.pWin) ? box.Rows() == w.nHeight && box.Cols() == w.nWidth
                                                : getpary(s_Window(w.pWin)) == w.iTop - box.iTop &&
                                                      getparx(s_Window(w.pWin)) == w.iLeft - box.iLeft;
    bDrawn = false;
    if (bOffsetKept && box.SizeOf(pBox)) {
        if (getbegy(pBox) != box.iTop || getbegx(pBox) != box.iLeft)
            move_panel(s_Panel(w.pPanel), box.iTop, box.iLeft);
        return 0;
    }
    if (!s_NewBox(w, box)) return WERR_MEMORY;
    bDrawn = true;
    return 0;
}

// Puts the shadow at its place: kept, moved, replaced on its panel, made,
// or dropped. bRedraw draws a kept one again; 0 or WERR_MEMORY.
int s_PlaceShadow(int iWindow, bool bRedraw) {
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec& r = WinMngr.aWins[iWindow];
    CRect shadow = s_ShadowRect(w, r);
    if (r.iShadow == wSHADOW_NONE || !shadow.Clip()) {
        t_WinDropShadow(r);
        return 0;
    }
    if (r.pShadowPanel && shadow.SizeOf(s_Window(r.pShadowWin))) {
        move_panel(s_Panel(r.pShadowPanel), shadow.iTop, shadow.iLeft);
        if (bRedraw) s_DrawShadow(r);
        return 0;
    }
    WINDOW* p = newwin(shadow.Rows(), shadow.Cols(), shadow.iTop, shadow.iLeft);
    if (!p) return WERR_MEMORY;
    if (r.pShadowPanel) {
        replace_panel(s_Panel(r.pShadowPanel), p);
        delwin(s_Window(r.pShadowWin));
        r.pShadowWin = p;
        s_DrawShadow(r);
        return 0;
    }
    PANEL* pPanel = new_panel(p);
    if (!pPanel) {
        delwin(p);
        return WERR_MEMORY;
    }
    r.pShadowWin = p;
    r.pShadowPanel = pPanel;
    t_WinTag(pPanel, iWindow);
    s_DrawShadow(r);
    // A new panel lies on top: the window's group goes back to its place
    // with the windows above it raised again in their order.
    if (r.bHidden) {
        hide_panel(pPanel);
        return 0;
    }
    std::vector<int> aOrder = t_WinStackOrder();
    auto it = std::find(aOrder.begin(), aOrder.end(), iWindow);
    for (; it != aOrder.end(); ++it) t_WinRaise(*it);
    return 0;
}

// The box and shadow of window iWindow at its place; bRedraw draws frame
// and shadow again even where they are kept.
int s_Place(int iWindow, bool bRedraw) {
    CTermWin& w = Term.aWins[iWindow];
    CWinRec const& r = WinMngr.aWins[iWindow];
    bool bDrawn = false;
    if (int iCode = s_PlaceBox(w, r, bDrawn)) return iCode;
    if (r.iFrame != wFRAME_NONE && (bDrawn || bRedraw)) s_DrawFrame(iWindow);
    return s_PlaceShadow(iWindow, bRedraw);
}

}  // namespace

int t_WinBuildFrame(int iWindow) { return s_Place(iWindow, true); }

int t_WinMoveFrame(int iWindow) { return s_Place(iWindow, false); }

void t_WinDrawFrame(int iWindow) {
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec const& r = WinMngr.aWins[iWindow];
    if (r.iFrame != wFRAME_NONE && s_BoxRect(w, r).SizeOf(s_Box(w)))
        s_DrawFrame(iWindow);
}

void t_WinDropShadow(CWinRec& r) {
    if (r.pShadowPanel) del_panel(s_Panel(r.pShadowPanel));
    if (r.pShadowWin) delwin(s_Window(r.pShadowWin));
    r.pShadowPanel = r.pShadowWin = nullptr;
}

}  // namespace morka
