// Debug: the debugger object, its hooks and the call stack. The line hook is
// built for speed: with no live breakpoint it only counts the pending step
// and next; with breakpoints it asks the line index (Breakpoint.cpp) whether
// the current line can match before it scans the list, so a hundred
// breakpoints elsewhere cost no more than one. The hooks that compiled code
// calls take their own frame address (__builtin_frame_address(0)) as the
// native depth of their caller: a procedure's IsInit records it, and the
// first hook after a trap jump compares against it (PruneAfterJump).
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <morka/morka.h>
#include "runtime/debug/Coverage.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace morka {

CDebug DBG;
bool b_bStop = true;

char const* const CDebug::acszScope[13] = {
    "UNDEFINED", "CONSTANT", "COMMON", "PUBLIC", "SHARED", "LOCAL", "AUTO",
    "STATIC", "MAINLOCAL", "PUBLIC", "LOCAL", "PUBLIC STATIC", "LOCAL STATIC",
};

CDebug::CDebug() = default;
CDebug::~CDebug() = default;

void CDebug::Init(int mode, CTypeMap const* globals, CSymbol const* symbols, CDebugLine const* lines,
                  char const*, int) {
    if (mode == 0) return;
    pGlobals = globals;
    pSymbols = symbols;
    pLines = lines;
    iMode = mode;
    char const* pszCoverage = std::getenv("b_coverage");
    if (pszCoverage && *pszCoverage) {
        m_pCoverage = std::make_unique<CCoverage>();
        m_pCoverage->sPath = pszCoverage;
        return;
    }
    if (mode == 2 && !Server()) return;
    Break();
}

bool CDebug::CountDown() {
    if (iStep != 0) return --iStep == 0;
    if (iNext != 0) return --iNext == 0;
    return false;
}

bool CDebug::IsBreakpoint() {
    if (m_bJumped) PruneAfterJump(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    if (m_pCoverage) m_pCoverage->Count(Error.pszFile, Error.iSrcLine);
    if (!sMessage.empty()) sMessage = CBString();
    if (m_bDetached) return false;
    if (!m_index.bAny) return CountDown();
    bool bStop = CheckBreakpoints();
    return CountDown() || bStop;
}

void CDebug::AppendPosition(CBString& s, char const* pszWhat, char const* pszProc) {
    char ab[512];
    std::snprintf(ab, sizeof ab, "%s%s:%s at line ", pszWhat, Error.pszFile ? Error.pszFile : "",
                  pszProc ? pszProc : "");
    s.str() += ab;
    if (Error.pszLine && *Error.pszLine)
        std::snprintf(ab, sizeof ab, "%s:%u\r", Error.pszLine, static_cast<unsigned>(Error.iSrcLine));
    else
        std::snprintf(ab, sizeof ab, "%u:%u\r", static_cast<unsigned>(Error.iLine),
                      static_cast<unsigned>(Error.iSrcLine));
    s.str() += ab;
}

void CDebug::Break() {
    if (m_bDetached || iMode == 0) return;
    Write(sMessage.c_str());
    int iNextLine = List(Error.iSrcLine, 1);
    Prompt(iNextLine);
}

CNext CDebug::PushCall(char cKind, char const* file, char const* name, int line) {
    aStack.push_back({cKind, name, file, line, nullptr, 0, ++m_uSerial});
    CNext saved{iNext, pLocals};
    iNext = 0;
    return saved;
}

CNext CDebug::CallPush(char const* file, char const* name, int line) {
    if (m_bJumped) PruneAfterJump(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    return PushCall('c', file, name, line);
}

CNext CDebug::FunctionPush(char const* file, char const* name, int line) {
    if (m_bJumped) PruneAfterJump(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    return PushCall('f', file, name, line);
}

void CDebug::GosubPush(char const* file, char const* label, int line) {
    if (m_bJumped) PruneAfterJump(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    aStack.push_back({'g', label, file, line, nullptr, 0, ++m_uSerial});
}

bool CDebug::IsInit(char const* proc, CTypeMap* locals) {
    pLocals = locals;
    if (!aStack.empty()) {
        aStack.back().pLocals = locals;
        aStack.back().uNative = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    }
    if (m_bDetached) return false;
    long i = FindBreakpoint(nullptr, 0, nullptr, 0, proc, nullptr);
    if (i < 0) return false;
    CBreakpoint& bp = aBreakpoints[static_cast<std::size_t>(i)];
    if (!bp.bEnabled || bp.bDeleted || ++bp.iHits <= bp.iAfter) return false;
    sMessage = CBString();
    AppendPosition(sMessage, "Break in ", proc);
    return true;
}

bool CDebug::IsFinish() {
    if (m_bJumped) PruneAfterJump(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    long i = m_bDetached ? -1 : FindBreakpoint(nullptr, 0, nullptr, 0, nullptr, Error.pszProc);
    pLocals = nullptr;
    if (i < 0) return false;
    CBreakpoint& bp = aBreakpoints[static_cast<std::size_t>(i)];
    if (!bp.bEnabled || bp.bDeleted || ++bp.iHits <= bp.iAfter) return false;
    // One-shot: marked deleted rather than removed, so later numbers stay.
    bp.bDeleted = true;
    Reindex();
    sMessage = CBString();
    AppendPosition(sMessage, "Break in ", Error.pszProc);
    return true;
}

void CDebug::PopTop() {
    if (aStack.empty()) return;
    unsigned uSerial = aStack.back().uSerial;
    aStack.pop_back();
    if (m_index.nLocalWatches == 0) return;
    bool bChanged = false;
    for (CBreakpoint& bp : aBreakpoints) {
        if (bp.uFrame != uSerial || bp.bDeleted) continue;
        bp.bDeleted = true;
        bChanged = true;
    }
    if (bChanged) Reindex();
}

void CDebug::FunctionPop(CNext& saved) {
    if (m_bJumped) PruneAfterJump(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    PopTop();
    iNext = saved.iNext;
    pLocals = saved.pLocals;
}

void CDebug::Pop() { PopTop(); }

void CDebug::PruneAfterJump(uintptr_t uHere) {
    m_bJumped = false;
    // A procedure frame is dead when the hook now runs above the depth its
    // IsInit ran at: the jump has left it (and everything pushed after it).
    std::size_t k = 0;
    for (; k < aStack.size(); ++k) {
        CDebugStack const& f = aStack[k];
        if ((f.cKind == 'c' || f.cKind == 'f') && f.uNative != 0 && uHere > f.uNative) break;
    }
    if (k == aStack.size()) return;
    // The trap frame of the jump itself stays: its routine runs now.
    bool bKeepTop = !aStack.empty() && aStack.back().uSerial == m_uJumpFrame && aStack.size() - 1 > k;
    CDebugStack top = aStack.back();
    while (aStack.size() > k) PopTop();
    if (bKeepTop) aStack.push_back(top);
    pLocals = nullptr;
    for (auto it = aStack.rbegin(); it != aStack.rend(); ++it) {
        if (it->cKind == 'c' || it->cKind == 'f') {
            pLocals = it->pLocals;
            break;
        }
    }
}

void CDebug::TrapPush(char cKind, char const* label, char const* file, int line) {
    aStack.push_back({cKind, label, file, line, nullptr, 0, ++m_uSerial});
    m_bJumped = true;
    m_uJumpFrame = m_uSerial;
}

void CDebug::OnErrorPush(char const* file, int line) { TrapPush('e', pszOnError, file, line); }
void CDebug::OnExitPush(char const* file, int line) { TrapPush('x', pszOnExit, file, line); }
void CDebug::OnTimeoutPush(char const* file, int line) { TrapPush('t', pszOnTimeout, file, line); }
void CDebug::OnMousePush(char const* file, int line) { TrapPush('m', pszOnMouse, file, line); }
void CDebug::OnLeftClickPush(char const* file, int line) { TrapPush('0', pszOnLeftClick, file, line); }
void CDebug::OnCenterClickPush(char const* file, int line) { TrapPush('1', pszOnCenterClick, file, line); }
void CDebug::OnRightClickPush(char const* file, int line) { TrapPush('2', pszOnRightClick, file, line); }
void CDebug::OnLeftDclickPush(char const* file, int line) { TrapPush('3', pszOnLeftDclick, file, line); }
void CDebug::OnCenterDclickPush(char const* file, int line) { TrapPush('4', pszOnCenterDclick, file, line); }
void CDebug::OnRightDclickPush(char const* file, int line) { TrapPush('5', pszOnRightDclick, file, line); }

void CDebug::OnEventPush(int n, char const* file, int line) {
    TrapPush('s', n >= 0 && n < 64 ? apszOnEvent[n] : nullptr, file, line);
}

void CDebug::OnKeyPush(int slot, char const* file, int line) {
    TrapPush('k', slot >= 0 && slot < 512 ? apszOnKey[slot] : nullptr, file, line);
}

void CDebug::Stop(int n, char const* ref1, ...) {
    if (!b_bStop || m_bDetached) return;
    CBString s;
    AppendPosition(s, "Stopped in ", Error.pszProc);
    Write(s.c_str());
    int iNextLine = List(Error.iSrcLine, 1);
    iOutputLines = 0;
    va_list ap;
    va_start(ap, ref1);
    char const* pszRef = ref1;
    for (int i = 0; i < n && pszRef; ++i) {
        if (!PrintCommand(pszRef)) break;
        if (i + 1 < n) pszRef = va_arg(ap, char const*);
    }
    va_end(ap);
    Prompt(iNextLine);
}

void CDebug::ContinueWithoutDebugger() {
    CloseConnection(false);
    aBreakpoints.clear();
    Reindex();
    iStep = iNext = 0;
    m_bDetached = true;
    if (!m_pCoverage) iMode = 0;
}

void CDebug::Exit() {
    if (iMode == 0) return;
    if (m_pCoverage) {
        m_pCoverage->Write(pLines);
        m_pCoverage.reset();
    }
    CloseConnection(true);
    iMode = 0;
}

void CDebug::ForkChild() {
    // The parent keeps the connection and the counts: the child only lets go
    // of its copies of the sockets.
    m_pCoverage.reset();
    CloseConnection(false);
    aBreakpoints.clear();
    aStack.clear();
    Reindex();
    iStep = iNext = 0;
    iMode = 0;
}

}  // namespace morka
