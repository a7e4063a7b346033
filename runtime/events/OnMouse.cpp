// OnMouse: ON MOUSE and the six click traps. Each trap keeps apart whether it
// is set (GOTO or CALL form) and whether it is enabled (its On statement), so
// a click trap switched off stays silent instead of falling to ON MOUSE. A
// click goes to its own trap when that is set, else to ON MOUSE; a trap fires
// only in its own form: the GOTO form jumps to the buffer the program filled
// for it, the CALL form calls its routine (stored here) and the statement
// goes on. The mouse is reported only for the events of traps that are set
// and enabled, and switched off when there are none. b_iOnSignalsTraps holds
// the bits of the enabled GOTO-form traps (ON MOUSE: either form),
// b_iOnSignalsCalls those of the CALL forms.
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>
#include <morka/morka.h>

namespace morka {

int32_t b_iOnSignalsCalls = 0;
bool b_bOnMouseGoto = false;
int32_t MOUSE_BUTTON = 0;
int32_t MOUSE_COL = 0;
int32_t MOUSE_ROW = 0;
int32_t MOUSE_FRAME = 0;
int32_t MOUSE_WINDOW = 0;
int16_t msignal = 0;

jmp_buf jmpMouseGoto;
jmp_buf jmpLeftClickGoto;
jmp_buf jmpCenterClickGoto;
jmp_buf jmpRightClickGoto;
jmp_buf jmpLeftDclickGoto;
jmp_buf jmpCenterDclickGoto;
jmp_buf jmpRightDclickGoto;

namespace {

// Reported with every mask: the mouse's position too.
constexpr unsigned long REPORT_POSITION = 0x10000000;

struct CMouseTrap {
    int32_t iBit;            // enable bit in b_iOnSignalsTraps / b_iOnSignalsCalls
    unsigned long uMask;     // curses events asked for
    int iState;              // button state that selects it (0: ON MOUSE)
    void (CDebug::*pfnPush)(char const*, int);  // the debugger's trap frame
    jmp_buf* pJump;
    bool bSet = false;
    bool bGoto = false;
    bool bEnabled = false;
    int (*pRoutine)() = nullptr;
};

CMouseTrap s_aTraps[] = {
    {0x80, 0x3DEF, 0, &CDebug::OnMousePush, &jmpMouseGoto},
    {0x40, 0x0004, 0x20, &CDebug::OnLeftClickPush, &jmpLeftClickGoto},
    {0x20, 0x0080, 0x10, &CDebug::OnCenterClickPush, &jmpCenterClickGoto},
    {0x10, 0x1000, 0x08, &CDebug::OnRightClickPush, &jmpRightClickGoto},
    {0x08, 0x0008, 0x100, &CDebug::OnLeftDclickPush, &jmpLeftDclickGoto},
    {0x04, 0x0100, 0x80, &CDebug::OnCenterDclickPush, &jmpCenterDclickGoto},
    {0x02, 0x2000, 0x40, &CDebug::OnRightDclickPush, &jmpRightDclickGoto},
};
enum : int { T_MOUSE, T_LEFT, T_CENTER, T_RIGHT, T_LEFT2, T_CENTER2, T_RIGHT2 };

// Bits, masks and the mouse layer brought in line with the traps.
void s_Report() {
    unsigned long uMask = 0;
    bool bAnySet = false;
    b_iOnSignalsTraps &= ~0xFE;
    b_iOnSignalsCalls &= ~0xFE;
    for (CMouseTrap const& t : s_aTraps) {
        bAnySet = bAnySet || t.bSet;
        if (!t.bSet || !t.bEnabled) continue;
        uMask |= t.uMask;
        if (t.bGoto || &t == &s_aTraps[T_MOUSE]) b_iOnSignalsTraps |= t.iBit;
        if (!t.bGoto) b_iOnSignalsCalls |= t.iBit;
    }
    if (bAnySet && uMask) wMouseEnable(&msignal, uMask | REPORT_POSITION);
    else wMouseDisable();
    b_bOnMouseGoto = b_iOnSignalsTraps != 0;
}

jmp_buf* s_Goto(int i, bool on) {
    CMouseTrap& t = s_aTraps[i];
    if (!HasMouse()) return t.pJump;
    t.bSet = on;
    t.bGoto = on;
    t.bEnabled = on;
    t.pRoutine = nullptr;
    s_Report();
    return t.pJump;
}

void s_Call(int i, int (*routine)()) {
    if (!HasMouse()) return;
    CMouseTrap& t = s_aTraps[i];
    t.bSet = t.bEnabled = routine != nullptr;
    t.bGoto = false;
    t.pRoutine = routine;
    s_Report();
}

void s_On(int i, bool on) {
    b_CheckAll();
    CMouseTrap& t = s_aTraps[i];
    if (!HasMouse() || !t.bSet) return;
    t.bEnabled = on;
    s_Report();
}

void s_Push(int i, char const* file, int line) {
    if (DBG.iMode) (DBG.*s_aTraps[i].pfnPush)(file, line);
}

}  // namespace

jmp_buf* OnMouseGoto(bool on) { return s_Goto(T_MOUSE, on); }
jmp_buf* OnLeftClickGoto(bool on) { return s_Goto(T_LEFT, on); }
jmp_buf* OnCenterClickGoto(bool on) { return s_Goto(T_CENTER, on); }
jmp_buf* OnRightClickGoto(bool on) { return s_Goto(T_RIGHT, on); }
jmp_buf* OnLeftDclickGoto(bool on) { return s_Goto(T_LEFT2, on); }
jmp_buf* OnCenterDclickGoto(bool on) { return s_Goto(T_CENTER2, on); }
jmp_buf* OnRightDclickGoto(bool on) { return s_Goto(T_RIGHT2, on); }
void OnMouseCall(int (*routine)()) { s_Call(T_MOUSE, routine); }
void OnLeftClickCall(int (*routine)()) { s_Call(T_LEFT, routine); }
void OnCenterClickCall(int (*routine)()) { s_Call(T_CENTER, routine); }
void OnRightClickCall(int (*routine)()) { s_Call(T_RIGHT, routine); }
void OnLeftDclickCall(int (*routine)()) { s_Call(T_LEFT2, routine); }
void OnCenterDclickCall(int (*routine)()) { s_Call(T_CENTER2, routine); }
void OnRightDclickCall(int (*routine)()) { s_Call(T_RIGHT2, routine); }
void OnMouseOn(bool on) { s_On(T_MOUSE, on); }
void OnLeftClickOn(bool on) { s_On(T_LEFT, on); }
void OnCenterClickOn(bool on) { s_On(T_CENTER, on); }
void OnRightClickOn(bool on) { s_On(T_RIGHT, on); }
void OnLeftDclickOn(bool on) { s_On(T_LEFT2, on); }
void OnCenterDclickOn(bool on) { s_On(T_CENTER2, on); }
void OnRightDclickOn(bool on) { s_On(T_RIGHT2, on); }
void OnMousePush(char const* file, int line) { s_Push(T_MOUSE, file, line); }
void OnLeftClickPush(char const* file, int line) { s_Push(T_LEFT, file, line); }
void OnCenterClickPush(char const* file, int line) { s_Push(T_CENTER, file, line); }
void OnRightClickPush(char const* file, int line) { s_Push(T_RIGHT, file, line); }
void OnLeftDclickPush(char const* file, int line) { s_Push(T_LEFT2, file, line); }
void OnCenterDclickPush(char const* file, int line) { s_Push(T_CENTER2, file, line); }
void OnRightDclickPush(char const* file, int line) { s_Push(T_RIGHT2, file, line); }

void b_CheckMouse() {
    t_getmouse();
    bool bAnySet = false;
    for (CMouseTrap const& t : s_aTraps) bAnySet = bAnySet || t.bSet;
    if (!msignal || !bAnySet) return;
    msignal = 0;
    int iButton = 0, iCol = 0, iRow = 0, iFrame = 0;
    int iWindow = wMouseHit(-1, &iButton, &iCol, &iRow, &iFrame);
    int iTrap = T_MOUSE;
    for (int i = T_LEFT; i <= T_RIGHT2; ++i)
        if (s_aTraps[i].iState == iButton && s_aTraps[i].bSet) iTrap = i;
    MOUSE_BUTTON = iButton;
    MOUSE_COL = iCol + 1;
    MOUSE_ROW = iRow + 1;
    MOUSE_FRAME = iFrame;
    MOUSE_WINDOW = iWindow;
    CMouseTrap& t = s_aTraps[iTrap];
    if (iButton == 0 || !t.bSet || !t.bEnabled) return;
    // The debugger's prompt clears the trap words while it reads.
    if (!((b_iOnSignalsTraps | b_iOnSignalsCalls) & t.iBit)) return;
    Error.iTrap = 4;
    if (!t.bGoto) {
        t.pRoutine();
        return;
    }
    s_Push(iTrap, Error.pszFile, Error.iSrcLine);
    b_TrapJump(t.pJump);
}

}  // namespace morka
