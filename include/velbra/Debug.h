// Debug: the debugger object as the rest of the run-time sees it. The hooks
// below are what the trap and exit roads call; they do nothing while the
// debugger is not active.
#pragma once

namespace morka {

class CDebug {
public:
    bool bActive = false;

    // Shuts the debugger down at program end.
    void Exit();
    // Called in a child task right after the fork.
    void ForkChild();
    // A trap was taken (error, exit): push a trap frame with the location.
    void OnErrorPush(char const* pszFile, int iSrcLine);
    void OnExitPush(char const* pszFile, int iSrcLine);
    void OnTimeoutPush(char const* pszFile, int iSrcLine);
    // n: the event number; slot: the key-trap slot; cKind: the mouse trap's
    // frame letter ('m', '0'..'5').
    void OnEventPush(int n, char const* pszFile, int iSrcLine);
    void OnKeyPush(int slot, char const* pszFile, int iSrcLine);
    void OnMousePush(char cKind, char const* pszFile, int iSrcLine);
    // The trap being served ended.
    void Pop();
};

extern CDebug DBG;

}  // namespace morka
