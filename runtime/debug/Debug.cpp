// Debug: the debugger object. It stays inactive until a program compiled for
// debugging hands over its tables; the trap and exit hooks are no-ops then.
#include <velbra/Debug.h>

namespace morka {

CDebug DBG;

void CDebug::Exit() { bActive = false; }
// A child task runs without the debugger.
void CDebug::ForkChild() {}
void CDebug::OnErrorPush(char const*, int) {}
void CDebug::OnExitPush(char const*, int) {}
void CDebug::OnTimeoutPush(char const*, int) {}
void CDebug::OnEventPush(int, char const*, int) {}
void CDebug::OnKeyPush(int, char const*, int) {}
void CDebug::OnMousePush(char, char const*, int) {}
void CDebug::Pop() {}

}  // namespace morka
