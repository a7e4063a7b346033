// Debug: the source-level debugger, one global object DBG of class CDebug.
//
// A program compiled for debugging calls DBG.Init with its variable map,
// symbol table and table of executable lines, then the hooks below at every
// line, call, return and trap; every call site tests DBG.iMode first, so a
// program that never calls Init pays one test per hook. Compiled code reads
// iMode and writes the trap label fields directly: the fields of CDebug up
// to aStack keep their order and types (the header is part of the
// interface). Everything the debugger prints goes through Write, Put and
// Printf, and every line ends with "\r" alone; commands are read through
// Read. Local mode uses the program's terminal, remote mode (iMode 2) a TCP
// connection (DebugServer.cpp).
//
// Choices the module makes:
// - At the prompt the program's ON TIMEOUT, ON KEY, event and mouse traps do
//   not fire and the keyboard stack and the console queue are left alone:
//   the debugger reads its own input (CPromptInput, DebugPrompt.cpp).
// - A trap jump (ON ERROR GOTO, ON KEY GOTO, ...) may leave procedures. The
//   first hook after a trap frame was pushed compares its native stack depth
//   with the depth each procedure frame recorded at IsInit and drops the
//   frames of procedures the jump has left, so backtrace, print and vars
//   never read a dead frame.
// - A watchpoint on a procedure's local variable belongs to that activation:
//   it is checked only while the frame lives and deleted when it ends.
// - print with no reference prints again the reference printed last (its
//   name and indices, kept in sLastPrint).
// - The end of the input (the keyboard or the client gone) lets the program
//   run on without the debugger, as after continue with no breakpoints.
// - With the environment value b_coverage=FILE the line hook counts every
//   line run and Exit writes FILE as an lcov tracefile plus FILE.profile
//   with the ten lines run most often; such a run does not stop at Init.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <morka/CBString.h>
#include <velbra/Flavour.h>
#include <velbra/TypeBase.h>
#include <vector>

namespace morka {

// Symbol table entry: cKind 'g' a line label (a named label or a BASIC line
// number written as digits), any other letter a procedure or function. The
// table ends with cKind 0.
struct CSymbol {
    char cKind;
    char const* pszName;
};

// A source line holding executable code; the table ends with pszModule null.
struct CDebugLine {
    char const* pszModule;
    int iLine;
};

// Call-stack entry. cKind: 'c' CALL, 'f' FUNCTION, 'g' GOSUB, 'e' ON ERROR,
// 't' ON TIMEOUT, 's' ON EVENT, 'k' ON KEY, 'x' ON EXIT, 'm' ON MOUSE, '0'..'5'
// the click traps.
struct CDebugStack {
    char cKind;
    char const* pszName;          // routine, label or trap label
    char const* pszFile;          // module the frame was entered from
    int iLine;                    // source line it was entered from
    CTypeMap const* pLocals;      // the procedure's variables (IsInit), else null
    uintptr_t uNative;            // native stack depth at IsInit (0: unknown)
    unsigned uSerial;             // identity of this activation
};

// Call context returned by CallPush/FunctionPush and handed to FunctionPop.
struct CNext {
    int iNext;
    CTypeMap const* pLocals;
};

// A variable reference as print, set and watch take it:
//   name[%|@|$] [(row[,col])] [{field[,subfield]}] [[start:end]]
struct CTarget {
    CTypeMap const* pLocals = nullptr;
    CTypeMap const* pGlobals = nullptr;
    CTypeMap const* pSystem = nullptr;
    CTypeMap const* pVar = nullptr;
    int iCondition = 0;           // 0 changed, 1 =, 2 <>, 3 <=, 4 >=, 5 <, 6 >
    int nIndices = 0;
    int iRow = -1, iCol = -1;
    int iField = -1, iSubfield = -1;
    int iStart = 0, iEnd = 0;
    int16_t iValue16 = 0;
    int iValue32 = 0;
    dfp_t dValue = 0;
    CBString sValue;
    CBString sError;

    // Parses a reference at pszText (blanks skipped first). bStrings: a name
    // without a suffix may take string parts. Returns the position after the
    // reference and the blanks behind it, or null with sError set.
    char const* Parse(char const* pszText, bool bStrings);
    // Equal variable, indices, parts, condition and comparison value.
    bool operator==(CTarget const& o) const;
    // The reference as the debugger shows it: name, indices, parts.
    CBString Text() const;
};

// A breakpoint or a watchpoint (target.pVar set). Numbers count from 1 in
// list order; a deleted entry keeps its place.
class CBreakpoint {
public:
    bool bEnabled = true;
    bool bDeleted = false;
    int iAfter = 0;
    int iHits = 0;
    CBString sModule;
    int iLineNumber = 0;
    int iLinePos = 0;
    CBString sLabel;
    CBString sProcInit;
    CBString sProcExit;
    CTarget target;
    int16_t iOld16 = 0;
    int iOld32 = 0;
    dfp_t dOld = 0;
    CBString sOld;
    int16_t* pCell16 = nullptr;
    int32_t* pCell32 = nullptr;
    dfp_t* pCellD = nullptr;
    CBString* pCellS = nullptr;
    bool bWasTrue = false;
    bool bChecked = false;        // the condition has been checked once
    unsigned uFrame = 0;          // watch on a local: serial of its frame (0: global)

    bool IsWatch() const { return target.pVar != nullptr; }
};

struct CCoverage;

class CDebug {
public:
    // ---- Fields shared with compiled code (order fixed) ----
    int iMode = 0;                      // 0 inactive, 2 remote, other local
    char const* pszOnError = nullptr;
    char const* pszOnMouse = nullptr;
    char const* pszOnLeftClick = nullptr;
    char const* pszOnCenterClick = nullptr;
    char const* pszOnRightClick = nullptr;
    char const* pszOnLeftDclick = nullptr;
    char const* pszOnCenterDclick = nullptr;
    char const* pszOnRightDclick = nullptr;
    char const* pszOnTimeout = nullptr;
    char const* apszOnEvent[64] = {};
    char const* apszOnKey[512] = {};
    char const* pszOnExit = nullptr;
    CBString sMessage;
    CBString sLastCommand;
    CBString sLastPrint;
    char cPrintFormat = 0;
    CDebugLine const* pLines = nullptr;
    CSymbol const* pSymbols = nullptr;
    CTypeMap const* pLocals = nullptr;
    CTypeMap const* pGlobals = nullptr;
    int iCharset = 512;
    int iListCount = 1;
    int iOutputLines = 0;
    int iNext = 0;
    int iStep = 0;
    int iTabs = 0;
    int iListenSocket = -1;
    int iSocket = -1;
    std::size_t iHistory = 0;
    std::vector<CBreakpoint> aBreakpoints;
    std::vector<CBString> asHistory;
    std::vector<CDebugStack> aStack;

    // The scope texts, indexed by CTypeMap::eScope (0..12).
    static char const* const acszScope[13];

    CDebug();
    ~CDebug();
    CDebug(CDebug const&) = delete;
    CDebug& operator=(CDebug const&) = delete;

    // ---- Hooks (call only when iMode is not 0) ----
    // Starts debugging: stores the tables (they must outlive the program);
    // mode 2 runs the TCP server first and, when that fails, returns without
    // stopping. Then stops before the first line (not under b_coverage).
    void Init(int mode, CTypeMap const* globals, CSymbol const* symbols, CDebugLine const* lines,
              char const*, int);
    // The line hook, before each line: true when the program is to stop
    // (then call Break).
    bool IsBreakpoint();
    // Shows sMessage, lists the current line and runs the prompt.
    void Break();
    // The STOP statement (only while b_bStop): the position, the current
    // line, then each of the n references printed as print does; the prompt.
    void Stop(int n, char const* ref1, ...);
    // A CALL / FUNCTION call from (file, line) to name: pushes a frame and
    // returns the caller's next count and variables (the count is cleared).
    CNext CallPush(char const* file, char const* name, int line);
    CNext FunctionPush(char const* file, char const* name, int line);
    // GOSUB: pushes a frame; the next count is not touched.
    void GosubPush(char const* file, char const* label, int line);
    // First thing in a procedure, after the push: its map; true when an
    // entry breakpoint on proc stops the program.
    bool IsInit(char const* proc, CTypeMap* locals);
    // Before a procedure returns: true when the exit breakpoint (finish)
    // stops it.
    bool IsFinish();
    // Pops the call frame and gives the caller its next count and map back.
    void FunctionPop(CNext& saved);
    // Pops one frame (RETURN, end of a trap routine); nothing on an empty stack.
    void Pop();
    // Trap frames, named by the trap's label field; (file, line) where the
    // trap was taken.
    void OnErrorPush(char const* file, int line);
    void OnExitPush(char const* file, int line);
    void OnTimeoutPush(char const* file, int line);
    void OnMousePush(char const* file, int line);
    void OnLeftClickPush(char const* file, int line);
    void OnCenterClickPush(char const* file, int line);
    void OnRightClickPush(char const* file, int line);
    void OnLeftDclickPush(char const* file, int line);
    void OnCenterDclickPush(char const* file, int line);
    void OnRightDclickPush(char const* file, int line);
    void OnEventPush(int n, char const* file, int line);
    void OnKeyPush(int slot, char const* file, int line);
    // End of debugging (program end, before exec): a connected client gets
    // "quit qxdebug\r"; sockets closed; the coverage files written; iMode 0.
    void Exit();
    // In a child task after fork: the debugger is switched off silently (the
    // parent keeps the connection and writes the coverage).
    void ForkChild();

    // ---- Input and output (terminal or connection) ----
    void Write(char const* text);
    void Put(int ch);
    void Printf(char const* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads a line of at most max bytes; returns the key that ended it (0 or
    // 13 Enter; remote: always 0).
    int Read(CBString& line, bool edit, std::size_t max, int cursor);

    // ---- Commands ----
    // Runs one command line; true when the program is to resume.
    bool Execute(CBString& line, int& listPosition);
    // Lists count lines of the current source from first; returns the line
    // after the last one printed.
    int List(int first, int count);

    // ---- Breakpoints (Breakpoint.cpp) ----
    void SetBreakpoint(char const* rest);
    void ClearBreakpoint(char const* rest);
    void DeleteBreakpoint(char const* rest);
    void EnableBreakpoint(char const* rest, bool bEnable);
    void InfoBreakpoints(char const* rest);
    void SetWatchpoint(char const* rest);
    long SetBreakAtLinePos(char const* module, int pos, int after);
    long SetBreakAtLineNumber(char const* module, int number, int after);
    long SetBreakAtLineLabel(char const* module, char const* label, int after);
    long SetBreakAtProcInit(char const* proc, int after);
    void SetBreakAtProcExit(char const* proc);
    long ClearBreakAtLinePos(char const* module, int pos);
    long ClearBreakAtLineNumber(char const* module, int number);
    long ClearBreakAtLineLabel(char const* module, char const* label);
    long ClearBreakAtProcInit(char const* proc);
    // Index of the first non-watch breakpoint matching any given criterion
    // (null texts and 0 numbers are not criteria); -1 when none.
    long FindBreakpoint(char const* module, int number, char const* label, int pos,
                        char const* procInit, char const* procExit) const;
    long FindWatchpoint(CTarget const& target) const;

private:
    friend class CDebugPrinter;
    friend class CPromptInput;

    // The line index: what the line hook tests before it scans the list.
    struct CLineIndex {
        std::vector<uint8_t> aPos;          // source lines with a position breakpoint
        std::vector<uint8_t> aNumber;       // BASIC line numbers with a breakpoint
        bool bLabels = false;               // some label breakpoint is live
        std::vector<uint32_t> aWatches;     // live watchpoints, in list order
        char const* apszLabelSeen[64] = {}; // label texts known to match no breakpoint
        bool bAny = false;                  // any of the above
        unsigned nLocalWatches = 0;         // live watchpoints on local variables
    };

    void Prompt(int listPosition);
    void TrapPush(char cKind, char const* label, char const* file, int line);
    CNext PushCall(char cKind, char const* file, char const* name, int line);
    void PopTop();
    void PruneAfterJump(uintptr_t uHere);
    void Reindex();
    bool CheckBreakpoints();
    bool CheckWatch(CBreakpoint& bp, std::string& sShown);
    std::string WatchValue(CBreakpoint const& bp) const;
    bool LineCandidate() const;
    bool LabelCandidate(char const* pszLine) const;
    bool CountDown();
    void ContinueWithoutDebugger();
    bool Server();
    bool RemoteLine(CBString& line, std::size_t max);
    void CloseConnection(bool bSayQuit);
    void SetPlace(char const* rest, bool bClear);
    // Appends fresh when i < 0; sets the after count of the entry; its index.
    long AddBreakpoint(long i, CBreakpoint const& fresh, int after);
    // Parses a reference against the current maps; writes the parse error.
    char const* ParseTarget(CTarget& t, char const* pszText, bool bStrings);
    bool ContinueOrQuit();
    void AppendPosition(CBString& s, char const* pszWhat, char const* pszProc);
    // print: false when the output was ended at a page question.
    bool PrintCommand(char const* pszRest);
    void ListCommand(char const* pszRest, int& listPosition);
    void QuitCommand();
    void Vars(char const* mask);
    void SetVariable(char const* rest);
    void Backtrace();

    CLineIndex m_index;
    bool m_bJumped = false;             // a trap frame was pushed since the last hook
    bool m_bDetached = false;           // the client went away: never prompt again
    unsigned m_uSerial = 0;
    unsigned m_uJumpFrame = 0;         // serial of the trap frame of the last jump
    CBString m_sPending;                // remote bytes received after the last line
    std::unique_ptr<CCoverage> m_pCoverage;
};

extern CDebug DBG;
// The STOP statement prints and prompts only while this is true (true at
// load; compiled code may clear it).
extern bool b_bStop;
// The system variables print, set and watch know besides the program's.
extern CTypeMap const* pSysVars;

}  // namespace morka
