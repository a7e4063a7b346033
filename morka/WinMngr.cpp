// WinMngr: the window manager's stack: opening, closing, removing, moving and
// selecting windows, and their status. A window is one panel holding its
// frame and text (its box, WinFrame) with its shadow's panel, when it has
// one, right beneath; the two are raised as a group. Every panel carries
// its window number as its user pointer, so the stack can be read back in
// window numbers.
#define NCURSES_WIDECHAR 1
#include "WinImpl.h"

#include <algorithm>
#include <curses.h>
#include <panel.h>
#include <vector>

namespace morka {

// The manager's state shared by its modules: a CWinRec per window number kept beside Term.aWins,
// the last select mode, the outcome of the last open, and whether windows are available.
CWinMngr WinMngr;

namespace {

// Only the addresses matter: a panel's user pointer is &s_aIds[i], and s_IdOf gets i back by
// pointer difference, so the values themselves are never read.
int const s_aIds[TERM_MAX_WIN + 1] = {};   // panel user pointers: &s_aIds[i] names window i

PANEL* s_Panel(void* p) { return static_cast<PANEL*>(p); }

// A panel without a user pointer counts as window 0.
int s_IdOf(PANEL const* p) {
    auto const* pId = static_cast<int const*>(panel_userptr(p));
    return pId ? static_cast<int>(pId - s_aIds) : 0;
}

// Shows or hides the shadow and window panels together and records the state in bHidden;
// show_panel also puts a panel on top, so going shadow first leaves the window right above its
// shadow.
void s_ShowGroup(int iWindow, bool bShow) {
    CWinRec& r = WinMngr.aWins[iWindow];
    for (void* p : {r.pShadowPanel, Term.aWins[iWindow].pPanel}) {
        if (!p) continue;
        if (bShow)
            show_panel(s_Panel(p));
        else
            hide_panel(s_Panel(p));
    }
    r.bHidden = !bShow;
}

}  // namespace

// A null panel (a window with no shadow) is ignored.
void t_WinTag(void* pPanel, int iWindow) {
    if (pPanel) set_panel_userptr(s_Panel(pPanel), const_cast<int*>(&s_aIds[iWindow]));
}

// Walks the visible deck from the bottom up; a shadow carries the same number as its window but is
// not the window's own panel, so it is skipped. Example: deck screen, shadow 3, window 3, window 2
// gives {0, 3, 2}.
std::vector<int> t_WinStackOrder() {
    std::vector<int> aOrder;
    for (PANEL* p = panel_above(nullptr); p; p = panel_above(p)) {
        int i = s_IdOf(p);
        if (Term.aWins[i].pPanel == p) aOrder.push_back(i);
    }
    return aOrder;
}

// Shadow first, so the window ends up directly above its own shadow.
void t_WinRaise(int iWindow) {
    CWinRec const& r = WinMngr.aWins[iWindow];
    if (r.pShadowPanel) top_panel(s_Panel(r.pShadowPanel));
    if (Term.aWins[iWindow].pPanel) top_panel(s_Panel(Term.aWins[iWindow].pPanel));
}

// Refreshes bAvailable on every call; windows need curses mode and a screen.
int t_WinAvailable() {
    WinMngr.bAvailable = Term.iMode == TERM_CURSES && t_pScreen;
    return WinMngr.bAvailable ? 0 : WERR_NO_WINDOWS;
}

// Checks run in this order, so an unusable screen is reported before a bad number. Window 0 is
// always within range but is refused with WERR_ARGUMENT unless bZero allows it.
int t_WinCheckOpen(int iWindow, bool bZero) {
    if (int iCode = t_WinAvailable()) return iCode;
    if (iWindow < 0 || iWindow > TERM_MAX_WIN) return WERR_NUMBER;
    if (iWindow == 0 && !bZero) return WERR_ARGUMENT;
    return Term.aWins[iWindow].bOpen ? 0 : WERR_NOT_OPEN;
}

int wAvailable() { return t_WinAvailable(); }

// Draws with the active window whichever window changed; while a hold is on, nothing is drawn.
void t_WinUpdate() {
    if (!t_pScreen) return;
    CTermBusy busy;
    if (!t_bTermHold) t_pScreen->Update(Term.aWins[Term.iActive]);
}

// Window 0 is the screen and is not dropped; only windows 1 to TERM_MAX_WIN lose their shadows and
// curses windows before every record is reset.
void t_WinDropAll() {
    for (int i = 1; i <= TERM_MAX_WIN; ++i) {
        t_WinDropShadow(WinMngr.aWins[i]);
        t_CursesDropWindow(Term.aWins[i]);
    }
    t_WinForget();
}

// Clears window 0's record too and puts the select mode back to keep.
void t_WinForget() {
    for (CWinRec& r : WinMngr.aWins) r = CWinRec{};
    WinMngr.iUpdate = wUPDATE_KEEP;
}

// Window -1 picks the lowest closed window and returns its number, or 0 on failure with the code
// left in iLastOpen; an explicit number returns 0 or the code.
int wOpen(int iWindow, int iColumn, int iRow, int nWidth, int nHeight) {
    bool bPick = iWindow == -1;
    auto fail = [&](int iCode) {
        WinMngr.iLastOpen = iCode;
        return bPick ? 0 : iCode;
    };
    if (int iCode = t_WinAvailable()) return fail(iCode);
    if (bPick) {
        // The loop stops as soon as iWindow is set; when every window is open it stays -1 and
        // fails below with WERR_NUMBER.
        for (int i = 1; i <= TERM_MAX_WIN && iWindow < 0; ++i)
            if (!Term.aWins[i].bOpen) iWindow = i;
    }
    if (iWindow < 1 || iWindow > TERM_MAX_WIN) return fail(WERR_NUMBER);
    CTermWin const& screen = Term.aWins[0];
    // Column and row count from 1, and the window has to fit the screen. Example: screen 80 wide,
    // width 20: column 61 is the last allowed, because 61 - 1 = 60 is not greater than 80 - 20 =
    // 60.
    if (nWidth < 1 || nHeight < 1 || iColumn < 1 || iRow < 1 || iColumn - 1 > screen.nWidth - nWidth ||
        iRow - 1 > screen.nHeight - nHeight)
        return fail(WERR_SIZE);
    // Reopening an open number closes it first, which drops its shadow and, if it was active, ends
    // a hold.
    if (Term.aWins[iWindow].bOpen) wClose(iWindow);
    CTermBusy busy;
    CTermWin& w = Term.aWins[iWindow];
    w = CTermWin{};
    w.iLeft = iColumn - 1;
    w.iTop = iRow - 1;
    w.nWidth = nWidth;
    w.nHeight = nHeight;
    // Place creates the curses window and its panel; without a window the record is wiped so the
    // number stays closed.
    t_pScreen->Place(w);
    if (!w.pWin) {
        w = CTermWin{};
        return fail(WERR_MEMORY);
    }
    w.bOpen = true;
    t_WinTag(w.pPanel, iWindow);
    // A fresh record: no frame, shadow or title from an earlier use of this number.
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
    // The shadow goes before the window, and a closed active window hands output back to window 0
    // with any hold ended.
    t_WinDropShadow(WinMngr.aWins[iWindow]);
    t_CursesDropWindow(w);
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
    // Only hidden: contents and record stay, and wRefresh or wSelect with wUPDATE_TOP shows the
    // window again.
    s_ShowGroup(iWindow, false);
    t_WinUpdate();
    return 0;
}

int wMove(int iWindow, int iColumn, int iRow) {
    if (int iCode = t_WinCheckOpen(iWindow, false)) return iCode;
    CTermWin& w = Term.aWins[iWindow];
    CTermWin const& screen = Term.aWins[0];
    // The new place is checked against the window's current size, in positions from 1.
    if (iColumn < 1 || iRow < 1 || iColumn - 1 > screen.nWidth - w.nWidth || iRow - 1 > screen.nHeight - w.nHeight)
        return WERR_SIZE;
    CTermBusy busy;
    // Kept so a failed move can put box and shadow back where they were.
    int iOldLeft = w.iLeft, iOldTop = w.iTop;
    w.iLeft = iColumn - 1;
    w.iTop = iRow - 1;
    int iCode = t_WinMoveFrame(iWindow);
    if (iCode != 0) {
        // Out of memory for a new box: the window stays where it was.
        w.iLeft = iOldLeft;
        w.iTop = iOldTop;
        t_WinMoveFrame(iWindow);
    }
    t_WinUpdate();
    return iCode;
}

int wRefresh(int iWindow) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermBusy busy;
    if (WinMngr.aWins[iWindow].bHidden) {
        // Showing puts the group back on top.
        s_ShowGroup(iWindow, true);
        t_WinRaise(iWindow);
    }
    // Calls Update directly rather than t_WinUpdate, so a refresh draws even while a hold is on.
    t_pScreen->Update(Term.aWins[Term.iActive]);
    return 0;
}

int wSelect(int iWindow, int iMode) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    if (iMode < wUPDATE_KEEP || iMode > wUPDATE_HOLD) return WERR_ARGUMENT;
    CTermBusy busy;
    // Window 0 is never raised.
    if (iMode == wUPDATE_TOP && iWindow != 0) {
        if (WinMngr.aWins[iWindow].bHidden) s_ShowGroup(iWindow, true);
        t_WinRaise(iWindow);
    }
    // Has to be read before t_bTermHold is set below.
    bool bReleased = t_bTermHold && iMode != wUPDATE_HOLD;
    Term.iActive = iWindow;
    Term.bLastWasCR = false;
    WinMngr.iUpdate = iMode;
    WinMngr.aWins[iWindow].iUpdate = iMode;
    t_bTermHold = iMode == wUPDATE_HOLD;
    // Only raising a window or ending a hold changes what the screen shows;
    // otherwise the cursor goes to the window at the next update (output,
    // a refresh, and every key read, which updates first).
    if (iMode == wUPDATE_TOP || bReleased) t_WinUpdate();
    return 0;
}

int wGetStat(int iWindow) {
    // A number out of range is an error; an unusable screen just reports 0.
    if (iWindow < 0 || iWindow > TERM_MAX_WIN) return WERR_NUMBER;
    return Term.aWins[iWindow].bOpen && t_WinAvailable() == 0 ? 1 : 0;
}

int wGetWin() { return Term.iActive; }

int wLocate(int iWindow, int* piRow, int* piColumn) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermWin const& w = Term.aWins[iWindow];
    if (piRow) *piRow = w.iRow + 1;
    // A cursor column at or past the width reads as the last column. Example: width 40, column 40
    // (from 0) gives 40.
    if (piColumn) *piColumn = std::min(w.iColumn, w.nWidth - 1) + 1;
    return 0;
}

int wStatus(int iWindow, int aiValues[WIN_STATUS_COUNT]) {
    // Zeroed first, so a failing window leaves all values 0.
    std::fill(aiValues, aiValues + WIN_STATUS_COUNT, 0);
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    CTermWin const& w = Term.aWins[iWindow];
    CWinRec const& r = WinMngr.aWins[iWindow];
    std::vector<int> aOrder = t_WinStackOrder();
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
