// TermMouse: the mouse layer over the screen drivers (Mouse.h). The driver
// delivers an event as curses mouse bits and a screen cell; here it becomes
// the button state and the window hit.
#include "TermImpl.h"

#include <morka/Mouse.h>

#include <curses.h>

namespace morka {

namespace {

int16_t* s_pSignal = nullptr;
CMouseEvent s_event;

struct CStateBit {
    unsigned long uCurses;
    int iState;
};
constexpr CStateBit s_aStates[] = {
    {BUTTON1_CLICKED, 0x20},        {BUTTON1_DOUBLE_CLICKED, 0x100}, {BUTTON2_CLICKED, 0x10},
    {BUTTON2_DOUBLE_CLICKED, 0x80}, {BUTTON3_CLICKED, 0x08},         {BUTTON3_DOUBLE_CLICKED, 0x40},
    {BUTTON1_PRESSED | BUTTON2_PRESSED | BUTTON3_PRESSED, 0x04},
    {BUTTON1_RELEASED | BUTTON2_RELEASED | BUTTON3_RELEASED, 0x02},
};

int s_State(unsigned long uBits) {
    for (CStateBit const& s : s_aStates)
        if (uBits & s.uCurses) return s.iState;
    return 0;
}

bool s_Inside(CTermWin const& w, int iRow, int iCol) {
    return w.bOpen && iRow >= w.iTop && iRow < w.iTop + w.nHeight && iCol >= w.iLeft && iCol < w.iLeft + w.nWidth;
}

}  // namespace

int HasMouse() { return t_pScreen && t_pScreen->HasMouse() ? 1 : 0; }

int wMouseEnable(int16_t* pSignal, unsigned long uMask) {
    if (!HasMouse()) return -1;
    s_pSignal = pSignal;
    CTermBusy busy;
    t_pScreen->MouseMask(uMask);
    return 0;
}

int wMouseDisable() {
    if (!HasMouse()) return -1;
    CTermBusy busy;
    t_pScreen->MouseMask(0);
    return 0;
}

int t_getmouse() {
    if (!t_pScreen) return -1;
    CTermBusy busy;
    if (!t_pScreen->GetMouse(s_event)) return -1;
    if (s_pSignal) *s_pSignal = 1;
    return 0;
}

int wMouseHit(int iWindow, int* piButton, int* piColumn, int* piRow, int* piFrame) {
    int iHit = -1;
    if (iWindow >= 0) {
        if (iWindow <= TERM_MAX_WIN && s_Inside(Term.aWins[iWindow], s_event.iRow, s_event.iCol)) iHit = iWindow;
    } else {
        // The active window lies on top; then the highest-numbered one.
        if (s_Inside(Term.aWins[Term.iActive], s_event.iRow, s_event.iCol)) iHit = Term.iActive;
        for (int w = TERM_MAX_WIN; iHit < 0 && w >= 0; --w)
            if (s_Inside(Term.aWins[w], s_event.iRow, s_event.iCol)) iHit = w;
    }
    CTermWin const& w = Term.aWins[iHit >= 0 ? iHit : 0];
    if (piButton) *piButton = s_State(s_event.uBits);
    if (piColumn) *piColumn = s_event.iCol - (iHit >= 0 ? w.iLeft : 0);
    if (piRow) *piRow = s_event.iRow - (iHit >= 0 ? w.iTop : 0);
    if (piFrame) *piFrame = 0;
    return iHit;
}

}  // namespace morka
