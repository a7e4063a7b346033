// WinMngr: the window manager's stack: opening, closing, removing, moving and
// selecting windows, their status, and the frame and shadow panels. A
// window is one group of panels (shadow, frame, text from the bottom up); a
// group is raised as a whole. Every panel carries its window number as its
// user pointer, so the stack can be read back in window numbers: that is
// how a frame added to a window that is not on top is put back beneath its
// text (the groups are raised again in their order). Moving keeps the frame
// and shadow windows when their clipped size stays, else draws them anew.
#define NCURSES_WIDECHAR 1
#include "WinImpl.h"

#include <algorithm>
#include <curses.h>
#include <panel.h>
#include <vector>

namespace morka {

CWinMngr WinMngr;

namespace {

int const s_aIds[TERM_MAX_WIN + 1] = {};   // panel user pointers: &s_aIds[i] names window i

PANEL* s_Panel(void* p) { return static_cast<PANEL*>(p); }
WINDOW* s_Window(void* p) { return static_cast<WINDOW*>(p); }

int s_IdOf(PANEL const* p) {
    auto const* pId = static_cast<int const*>(panel_userptr(p));
    return pId ? static_cast<int>(pId - s_aIds) : 0;
}

void s_Tag(void* pPanel, int iWindow) {
    if (pPanel) set_panel_userptr(s_Panel(pPanel), const_cast<int*>(&s_aIds[iWindow]));
}

void s_DropPanel(void*& pPanel, void*& pWin) {
    if (pPanel) del_panel(s_Panel(pPanel));
    if (pWin) delwin(s_Window(pWin));
    pPanel = pWin = nullptr;
}

void s_DropExtras(CWinRec& r) {
    s_DropPanel(r.pShadowPanel, r.pShadowWin);
    s_DropPanel(r.pFramePanel, r.pFrameWin);
}

// The windows in stack order, lowest first (shown windows only).
std::vector<int> s_StackOrder() {
    std::vector<int> aOrder;
    for (PANEL* p = panel_above(nullptr); p; p = panel_above(p)) {
        int i = s_IdOf(p);
        if (Term.aWins[i].pPanel == p) aOrder.push_back(i);
    }
    return aOrder;
}

void s_RaiseGroup(int iWindow) {
    CWinRec const& r = WinMngr.aWins[iWindow];
    if (r.pShadowPanel) top_panel(s_Panel(r.pShadowPanel));
    if (r.pFramePanel) top_panel(s_Panel(r.pFramePanel));
    if (Term.aWins[iWindow].pPanel) top_panel(s_Panel(Term.aWins[iWindow].pPanel));
}

void s_ShowGroup(int iWindow, bool bShow) {
    CWinRec& r = WinMngr.aWins[iWindow];
    for (void* p : {r.pShadowPanel, r.pFramePanel, Term.aWins[iWindow].pPanel}) {
        if (!p) continue;
        if (bShow)
            show_panel(s_Panel(p));
        else
            hide_panel(s_Panel(p));
    }
    r.bHidden = !bShow;
}

bool s_OnTop(int iWindow) {
    void* p = Term.aWins[iWindow].pPanel;
    return p && panel_above(s_Panel(p)) == nullptr;
}

// The screen rectangle [iTop, iBottom] x [iLeft, iRight] clipped to the
// screen; false when nothing of it is left.
struct CRect {
    int iTop, iLeft, iBottom, iRight;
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
};

CRect s_FrameRect(CTermWin const& w) {
    return {w.iTop - 1, w.iLeft - 1, w.iTop + w.nHeight, w.iLeft + w.nWidth};
}

CRect s_ShadowRect(CTermWin const& w, CWinRec const& r) {
    CRect box = r.iFrame != wFRAME_NONE ? s_FrameRect(w)
                                        : CRect{w.iTop, w.iLeft, w.iTop + w.nHeight - 1, w.iLeft + w.nWidth - 1};
    return {box.iTop + 1, box.iLeft + 1, box.iBottom + 1, box.iRight + 1};
}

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

// Puts a glyph at a screen cell of the frame window (skipped off the screen).
void s_FrameCell(CTermWin& pen, CRect const& at, int iRow, int iCol, CGlyph g) {
    if (iRow < at.iTop || iRow > at.iBottom || iCol < at.iLeft || iCol > at.iRight) return;
    t_pScreen->Cell(pen, iRow - at.iTop, iCol - at.iLeft, g);
}

CGlyph s_Glyph(int iLine) {
    CGlyph g;
    g.iLine = iLine;
    return g;
}

void s_DrawFrame(int iWindow) {
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec& r = WinMngr.aWins[iWindow];
    CRect full = s_FrameRect(w);
    CRect at = full;
    at.Clip();
    CTermWin pen = s_FramePen(w, r.iFrameAttr, r.pFrameWin);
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
    CTermWin titlePen = s_FramePen(w, r.iTitleAttr ? r.iTitleAttr : r.iFrameAttr, r.pFrameWin);
    int iRow = r.iTitleType == wTITLE_BOTTOM ? full.iBottom : full.iTop;
    for (int i = 0; i < nLen; ++i)
        s_FrameCell(titlePen, at, iRow, w.iLeft + iOffset + i,
                    t_TermGlyph(static_cast<unsigned char>(r.sTitle[static_cast<std::size_t>(i)])));
}

void s_DrawShadow(int iWindow) {
    CWinRec& r = WinMngr.aWins[iWindow];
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

// A curses window and panel for rect; false when out of memory.
bool s_NewPanel(CRect const& rect, int iWindow, void*& pPanel, void*& pWin) {
    WINDOW* p = newwin(rect.Rows(), rect.Cols(), rect.iTop, rect.iLeft);
    if (!p) return false;
    pWin = p;
    pPanel = new_panel(p);
    if (!pPanel) {
        delwin(p);
        pWin = nullptr;
        return false;
    }
    s_Tag(pPanel, iWindow);
    return true;
}

// Moves the extra panel to rect when it keeps its size; false otherwise.
bool s_MoveExtra(void* pPanel, void* pWin, CRect const& rect) {
    if (!pPanel || getmaxy(s_Window(pWin)) != rect.Rows() || getmaxx(s_Window(pWin)) != rect.Cols()) return false;
    return move_panel(s_Panel(pPanel), rect.iTop, rect.iLeft) == OK;
}

}  // namespace

int t_WinAvailable() {
    WinMngr.bAvailable = Term.iMode == TERM_CURSES && t_pScreen;
    return WinMngr.bAvailable ? 0 : WERR_NO_WINDOWS;
}

int t_WinCheckOpen(int iWindow, bool bZero) {
    if (int iCode = t_WinAvailable()) return iCode;
    if (iWindow < 0 || iWindow > TERM_MAX_WIN) return WERR_NUMBER;
    if (iWindow == 0 && !bZero) return WERR_ARGUMENT;
    return Term.aWins[iWindow].bOpen ? 0 : WERR_NOT_OPEN;
}

int wAvailable() { return t_WinAvailable(); }

void t_WinUpdate() {
    if (!t_pScreen) return;
    CTermBusy busy;
    if (!t_bTermHold) t_pScreen->Update(Term.aWins[Term.iActive]);
}

void t_WinBuildFrame(int iWindow) {
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec& r = WinMngr.aWins[iWindow];
    bool bWasTop = s_OnTop(iWindow);
    s_DropExtras(r);
    CRect frame = s_FrameRect(w);
    if (r.iFrame != wFRAME_NONE && frame.Clip() && s_NewPanel(frame, iWindow, r.pFramePanel, r.pFrameWin)) {
        r.iFrameTop = frame.iTop;
        r.iFrameLeft = frame.iLeft;
        s_DrawFrame(iWindow);
    }
    CRect shadow = s_ShadowRect(w, r);
    if (r.iShadow != wSHADOW_NONE && shadow.Clip() && s_NewPanel(shadow, iWindow, r.pShadowPanel, r.pShadowWin)) {
        r.iShadowTop = shadow.iTop;
        r.iShadowLeft = shadow.iLeft;
        s_DrawShadow(iWindow);
    }
    if (r.bHidden) {
        s_ShowGroup(iWindow, false);
    } else if (bWasTop) {
        s_RaiseGroup(iWindow);
    } else {
        for (int i : s_StackOrder()) s_RaiseGroup(i);
    }
}

void t_WinDropAll() {
    for (int i = 1; i <= TERM_MAX_WIN; ++i) s_DropExtras(WinMngr.aWins[i]);
    t_WinForget();
}

void t_WinForget() {
    for (CWinRec& r : WinMngr.aWins) r = CWinRec{};
    WinMngr.iUpdate = wUPDATE_KEEP;
}

int wOpen(int iWindow, int iColumn, int iRow, int nWidth, int nHeight) {
    bool bPick = iWindow == -1;
    auto fail = [&](int iCode) {
        WinMngr.iLastOpen = iCode;
        return bPick ? 0 : iCode;
    };
    if (int iCode = t_WinAvailable()) return fail(iCode);
    if (bPick) {
        for (int i = 1; i <= TERM_MAX_WIN && iWindow < 0; ++i)
            if (!Term.aWins[i].bOpen) iWindow = i;
    }
    if (iWindow < 1 || iWindow > TERM_MAX_WIN) return fail(WERR_NUMBER);
    CTermWin const& screen = Term.aWins[0];
    if (nWidth < 1 || nHeight < 1 || iColumn < 1 || iRow < 1 || iColumn - 1 > screen.nWidth - nWidth ||
        iRow - 1 > screen.nHeight - nHeight)
        return fail(WERR_SIZE);
    if (Term.aWins[iWindow].bOpen) wClose(iWindow);
    CTermBusy busy;
    CTermWin& w = Term.aWins[iWindow];
    w = CTermWin{};
    w.iLeft = iColumn - 1;
    w.iTop = iRow - 1;
    w.nWidth = nWidth;
    w.nHeight = nHeight;
    t_pScreen->Place(w);
    if (!w.pWin) {
        w = CTermWin{};
        return fail(WERR_MEMORY);
    }
    w.bOpen = true;
    s_Tag(w.pPanel, iWindow);
    WinMngr.aWins[iWindow] = CWinRec{};
    t_pScreen->ClearEos(w, 0, 0);
    t_WinUpdate();
    WinMngr.iLastOpen = 0;
    return bPick ? iWindow : 0;
}

int wClose(int iWindow) {
    if (int iCode = t_WinCheckOpen(iWindow, false)) return iCode;
    CTermBusy busy;
    CTermWin& w = Term.aWins[iWindow];
    s_DropExtras(WinMngr.aWins[iWindow]);
    s_DropPanel(w.pPanel, w.pWin);
    w = CTermWin{};
    WinMngr.aWins[iWindow] = CWinRec{};
    if (Term.iActive == iWindow) {
        Term.iActive = 0;
        t_bTermHold = false;
    }
    t_WinUpdate();
    return 0;
}

int wRemove(int iWindow) {
    if (int iCode = t_WinCheckOpen(iWindow, false)) return iCode;
    CTermBusy busy;
    s_ShowGroup(iWindow, false);
    t_WinUpdate();
    return 0;
}

int wMove(int iWindow, int iColumn, int iRow) {
    if (int iCode = t_WinCheckOpen(iWindow, false)) return iCode;
    CTermWin& w = Term.aWins[iWindow];
    CTermWin const& screen = Term.aWins[0];
    if (iColumn < 1 || iRow < 1 || iColumn - 1 > screen.nWidth - w.nWidth || iRow - 1 > screen.nHeight - w.nHeight)
        return WERR_SIZE;
    CTermBusy busy;
    w.iLeft = iColumn - 1;
    w.iTop = iRow - 1;
    move_panel(s_Panel(w.pPanel), w.iTop, w.iLeft);
    CWinRec& r = WinMngr.aWins[iWindow];
    CRect frame = s_FrameRect(w), shadow = s_ShadowRect(w, r);
    bool bFrameKept = r.iFrame == wFRAME_NONE || (frame.Clip() && s_MoveExtra(r.pFramePanel, r.pFrameWin, frame));
    bool bShadowKept =
        r.iShadow == wSHADOW_NONE || (shadow.Clip() && s_MoveExtra(r.pShadowPanel, r.pShadowWin, shadow));
    if (!bFrameKept || !bShadowKept) t_WinBuildFrame(iWindow);
    t_WinUpdate();
    return 0;
}

int wRefresh(int iWindow) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermBusy busy;
    if (WinMngr.aWins[iWindow].bHidden) {
        s_ShowGroup(iWindow, true);
        s_RaiseGroup(iWindow);
    }
    t_pScreen->Update(Term.aWins[Term.iActive]);
    return 0;
}

int wSelect(int iWindow, int iMode) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    if (iMode < wUPDATE_KEEP || iMode > wUPDATE_HOLD) return WERR_ARGUMENT;
    CTermBusy busy;
    if (iMode == wUPDATE_TOP && iWindow != 0) {
        if (WinMngr.aWins[iWindow].bHidden) s_ShowGroup(iWindow, true);
        s_RaiseGroup(iWindow);
    }
    Term.iActive = iWindow;
    Term.bLastWasCR = false;
    WinMngr.iUpdate = iMode;
    WinMngr.aWins[iWindow].iUpdate = iMode;
    t_bTermHold = iMode == wUPDATE_HOLD;
    t_WinUpdate();
    return 0;
}

int wGetStat(int iWindow) {
    if (iWindow < 0 || iWindow > TERM_MAX_WIN) return WERR_NUMBER;
    return Term.aWins[iWindow].bOpen && t_WinAvailable() == 0 ? 1 : 0;
}

int wGetWin() { return Term.iActive; }

int wLocate(int iWindow, int* piRow, int* piColumn) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermWin const& w = Term.aWins[iWindow];
    if (piRow) *piRow = w.iRow + 1;
    if (piColumn) *piColumn = std::min(w.iColumn, w.nWidth - 1) + 1;
    return 0;
}

int wStatus(int iWindow, int aiValues[WIN_STATUS_COUNT]) {
    std::fill(aiValues, aiValues + WIN_STATUS_COUNT, 0);
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec const& r = WinMngr.aWins[iWindow];
    std::vector<int> aOrder = s_StackOrder();
    auto it = std::find(aOrder.begin(), aOrder.end(), iWindow);
    int const aValues[WIN_STATUS_COUNT] = {
        1, w.iLeft + 1, w.iTop + 1, w.nWidth, w.nHeight, w.iRow + 1, std::min(w.iColumn, w.nWidth - 1) + 1,
        w.aColor[0], w.aColor[1], w.aColor[2], w.aColor[3], r.iFrame, r.iShadow, r.iFrameAttr, r.iTitleType,
        r.iTitleAlign, r.iTitleAttr, r.iClip, w.bInverted ? 1 : 0, r.iUpdate, r.bHidden ? 0 : 1,
        it == aOrder.end() ? 0 : static_cast<int>(it - aOrder.begin()) + 1, Term.iActive,
        static_cast<int>(r.sTitle.size()),
    };
    std::copy(aValues, aValues + WIN_STATUS_COUNT, aiValues);
    return 0;
}

int wFinish() {
    if (int iCode = t_WinAvailable()) return iCode;
    for (int i = 1; i <= TERM_MAX_WIN; ++i)
        if (Term.aWins[i].bOpen) wClose(i);
    return wSelect(0, wUPDATE_KEEP);
}

}  // namespace morka
