// Breakpoint: the breakpoint list and the commands on it (break, clear,
// delete, enable, disable, info breakpoints, watch), the line index the line
// hook asks first, and the checks made at a line.
//
// Choices made where the behaviour is left open or would be unsound:
// - Deleted entries keep their number but are never found again: setting a
//   breakpoint where a deleted one was makes a new one (a deleted entry that
//   took the setting would never fire).
// - An "after" part that writes "Invalid count" sets nothing.
// - delete, enable and disable with a number below 1 answer "No breakpoint
//   %ld." like a number past the list.
// - A "changed" watchpoint starts from the variable's value when it is set,
//   so it fires at the first change, not at once.
// - A watchpoint on a procedure's local belongs to the frame that was
//   current when it was set; it is deleted when that frame ends (CDebug::
//   PopTop).
// - Label texts seen at a line hook that match no breakpoint are remembered
//   by address (compiled code passes its literals), so a label breakpoint
//   costs one compare on the other lines.
#include "runtime/debug/DebugValues.h"
#include <velbra/ErrorTrap.h>
#include <velbra/RealMath.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace morka {

namespace {

// Indexed by iCondition: 0 is a change watch, then 1 '=', 2 '<>', 3 '<=', 4 '>=', 5 '<', 6 '>'.
// The switch in CheckWatch and the s_aiOps table in SetWatchpoint use the same codes.
char const* const s_apszCondition[7] = {" changed", "=", "<>", "<=", ">=", "<", ">"};

// The compare ignores case, and a null psz never matches, so a null Error.pszFile matches no
// module.
bool s_Same(CBString const& s, char const* psz) { return psz && strcasecmp(s.c_str(), psz) == 0; }

// Only a non-empty run of digits counts; a sign or a space makes it false.
bool s_IsNumber(std::string const& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string s_Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The "after" part: "after" count, nothing else. Returns false (the message
// written) when the text is not such a part.
bool s_After(CDebug& d, char const* p, int& iAfter) {
    // Set to 0 first, so a caller gets 0 whenever there is no after part or the text is rejected.
    iAfter = 0;
    while (*p == ' ') ++p;
    // A rest made only of spaces is valid and means no after part.
    if (!*p) return true;
    char const* pWord = p;
    while (*p && *p != ' ') ++p;
    std::string sWord(pWord, p);
    // "after" must be followed by a space, so "after" with nothing behind it is reported as an
    // unknown option.
    if (strcasecmp(sWord.c_str(), "after") != 0 || *p != ' ') {
        d.Printf("Unknown option '%s'.\r", sWord.c_str());
        return false;
    }
    while (*p == ' ') ++p;
    char const* pCount = p;
    while (*p && *p != ' ') ++p;
    std::string sCount(pCount, p);
    while (*p == ' ') ++p;
    // Anything past the count, as in "after 3 x", is a syntax error.
    if (*p) {
        d.Write("Syntax error.\r");
        return false;
    }
    char* pEnd = nullptr;
    errno = 0;
    long n = std::strtol(sCount.c_str(), &pEnd, 10);
    // Accepts 0 through INT_MAX. Since a hit counts only once ++iHits exceeds iAfter, "after 5"
    // skips hits 1 to 5 and stops at hit 6.
    if (sCount.empty() || *pEnd || errno || n < 0 || n > 2147483647L) {
        d.Printf("Invalid count '%s'.\r", sCount.c_str());
        return false;
    }
    iAfter = static_cast<int>(n);
    return true;
}

// "[module:]name" into its parts; the module defaults to the current one.
void s_Place(std::string const& sPlace, std::string& sModule, std::string& sName) {
    // Finds the first single colon and steps over "::" pairs. For "a::b:c", the colon at 1 is
    // doubled, so the search goes on from 3 and finds 4: module "a::b", name "c". For "m:" the
    // module is "m" and the name is empty.
    std::size_t k = 0;
    for (; (k = sPlace.find(':', k)) != std::string::npos; k += 2)
        if (k + 1 >= sPlace.size() || sPlace[k + 1] != ':') break;
    if (k == std::string::npos) {
        sModule = Error.pszFile ? Error.pszFile : "";
        sName = sPlace;
    } else {
        sModule = sPlace.substr(0, k);
        sName = sPlace.substr(k + 1);
    }
}

// Scans the line table up to the entry with a null module. It returns true when the module has
// executable code at that line position.
bool s_FindLine(CDebugLine const* pLines, std::string const& sModule, int iLine) {
    for (; pLines && pLines->pszModule; ++pLines)
        if (pLines->iLine == iLine && sModule == pLines->pszModule) return true;
    return false;
}

}  // namespace

// ---- The list ----

long CDebug::FindBreakpoint(char const* module, int number, char const* label, int pos, char const* procInit,
                            char const* procExit) const {
    // Deleted entries and watches are skipped, so a deleted breakpoint is never found again. The
    // result is the index of the first match, or -1.
    for (std::size_t i = 0; i < aBreakpoints.size(); ++i) {
        CBreakpoint const& bp = aBreakpoints[i];
        if (bp.IsWatch() || bp.bDeleted) continue;
        // A null module matches every module; procedure entry and exit tests ignore the module.
        bool bModule = !module || s_Same(bp.sModule, module);
        // A zero number or pos turns that test off. The position test leaves out procedure
        // entries.
        if ((procInit && s_Same(bp.sProcInit, procInit)) || (procExit && s_Same(bp.sProcExit, procExit)) ||
            (bModule && number && bp.iLineNumber == number) ||
            (bModule && label && *label && !bp.sLabel.empty() && s_Same(bp.sLabel, label)) ||
            (bModule && pos && bp.iLinePos == pos && bp.sProcInit.empty() && bp.sProcExit.empty()))
            return static_cast<long>(i);
    }
    return -1;
}

long CDebug::FindWatchpoint(CTarget const& target) const {
    for (std::size_t i = 0; i < aBreakpoints.size(); ++i)
        if (aBreakpoints[i].IsWatch() && !aBreakpoints[i].bDeleted && aBreakpoints[i].target == target)
            return static_cast<long>(i);
    return -1;
}

// Rebuilds the index from scratch. Every method here that adds, deletes, enables or disables an
// entry calls it afterwards, and so does CheckBreakpoints when it moves a position. A stale index
// would make LineCandidate skip a line that should stop.
void CDebug::Reindex() {
    CLineIndex& x = m_index;
    x.aPos.clear();
    x.aNumber.clear();
    x.aWatches.clear();
    x.bLabels = false;
    x.nLocalWatches = 0;
    // The label cache is cleared because a new label breakpoint may match a text that was
    // remembered as matching nothing.
    for (char const*& psz : x.apszLabelSeen) psz = nullptr;
    // One byte flag per line value, and values of 0 or below are ignored. Marking 120 on an empty
    // vector resizes it to 121 and sets a[120].
    auto mark = [](std::vector<uint8_t>& a, int n) {
        if (n <= 0) return;
        auto u = static_cast<std::size_t>(n);
        if (u >= a.size()) a.resize(u + 1, 0);
        a[u] = 1;
    };
    for (std::size_t i = 0; i < aBreakpoints.size(); ++i) {
        CBreakpoint const& bp = aBreakpoints[i];
        if (bp.bDeleted || !bp.bEnabled) continue;
        if (bp.IsWatch()) {
            x.aWatches.push_back(static_cast<uint32_t>(i));
            if (bp.uFrame) ++x.nLocalWatches;
            continue;
        }
        // Procedure entries put nothing in the line index, so the per-line test never looks at
        // them.
        if (!bp.sProcInit.empty() || !bp.sProcExit.empty()) continue;
        mark(x.aPos, bp.iLinePos);
        mark(x.aNumber, bp.iLineNumber);
        x.bLabels = x.bLabels || !bp.sLabel.empty();
    }
    // A disabled watch on a local is still deleted with its frame.
    for (CBreakpoint const& bp : aBreakpoints)
        if (bp.uFrame && !bp.bDeleted && !bp.bEnabled) ++x.nLocalWatches;
    // bAny is false only when there is no enabled breakpoint or watch.
    x.bAny = !x.aPos.empty() || !x.aNumber.empty() || x.bLabels || !x.aWatches.empty();
}

bool CDebug::LabelCandidate(char const* pszLine) const {
    // One-entry cache slot per hash, taken from the pointer shifted by 3, modulo 64: address
    // 0x1008 gives 513 % 64 = 1. A collision simply overwrites the slot and costs a later rescan.
    std::size_t k = (reinterpret_cast<uintptr_t>(pszLine) >> 3) % 64;
    // This exact text pointer is already known to match no label breakpoint.
    if (m_index.apszLabelSeen[k] == pszLine) return false;
    for (CBreakpoint const& bp : aBreakpoints)
        if (!bp.bDeleted && bp.bEnabled && !bp.sLabel.empty() && s_Same(bp.sLabel, pszLine)) return true;
    // The cache is written from a const method through const_cast; only the remembered pointers
    // change.
    const_cast<CLineIndex&>(m_index).apszLabelSeen[k] = pszLine;
    return false;
}

bool CDebug::LineCandidate() const {
    auto has = [](std::vector<uint8_t> const& a, int n) {
        return n > 0 && static_cast<std::size_t>(n) < a.size() && a[static_cast<std::size_t>(n)];
    };
    // iSrcLine is tested against the position flags and iLine against the number flags. The label
    // scan runs only when some label breakpoint exists and the line has a label text.
    return has(m_index.aPos, Error.iSrcLine) || has(m_index.aNumber, Error.iLine) ||
           (m_index.bLabels && Error.pszLine && *Error.pszLine && LabelCandidate(Error.pszLine));
}

// Runs every entry through check when the index says the line may match; otherwise it runs only
// the enabled watches. Every match adds its text to sMessage, so one stop can report several
// breakpoints.
bool CDebug::CheckBreakpoints() {
    bool bStop = false;
    bool bReindex = false;
    auto check = [&](CBreakpoint& bp) {
        if (bp.bDeleted || !bp.bEnabled) return;
        if (bp.IsWatch()) {
            std::string sShown;
            // CheckWatch updates the stored value even while hits are still under the after count.
            // A hit counts only when the watch fires.
            if (!CheckWatch(bp, sShown) || ++bp.iHits <= bp.iAfter) return;
            sMessage.str() += "Break on " + bp.target.Text().str() + sShown + "\r";
            bStop = true;
            return;
        }
        // Line breakpoints match only in the current module.
        if (!bp.sProcInit.empty() || !bp.sProcExit.empty() || !s_Same(bp.sModule, Error.pszFile)) return;
        bool bMatch = (bp.iLinePos && bp.iLinePos == Error.iSrcLine) ||
                      (bp.iLineNumber && bp.iLineNumber == Error.iLine) ||
                      (!bp.sLabel.empty() && Error.pszLine && *Error.pszLine && s_Same(bp.sLabel, Error.pszLine));
        if (!bMatch || ++bp.iHits <= bp.iAfter) return;
        // A breakpoint matched by number or label takes the current source position as well. It is
        // then indexed by position too, after the loop.
        if (Error.iSrcLine && bp.iLinePos != Error.iSrcLine) {
            bp.iLinePos = Error.iSrcLine;
            bReindex = true;
        }
        AppendPosition(sMessage, "Break in ", Error.pszProc);
        bStop = true;
    };
    if (LineCandidate()) {
        for (CBreakpoint& bp : aBreakpoints) check(bp);
    } else {
        for (std::size_t i = 0; i < m_index.aWatches.size(); ++i) check(aBreakpoints[m_index.aWatches[i]]);
    }
    if (bReindex) Reindex();
    return bStop;
}

bool CDebug::CheckWatch(CBreakpoint& bp, std::string& sShown) {
    // A watch tied to a frame is tested only while a stack frame with that serial is still live.
    // Otherwise it neither fires nor updates its stored value.
    if (bp.uFrame) {
        bool bLive = false;
        for (CDebugStack const& f : aStack) bLive = bLive || f.uSerial == bp.uFrame;
        if (!bLive) return false;
    }
    CTarget const& t = bp.target;
    void const* p = b_DbgCell(t);
    // With no cell, nothing is compared and the stored value stays as it was.
    if (!p) return false;
    char c = b_DbgKind(t.pVar);
    int iCmp = 0;
    std::string sNow;
    if (c == 's') {
        CBString s = b_DbgStringPart(t, *static_cast<CBString const*>(p));
        // A change watch fires whenever the text differs from the last seen value, which it then
        // stores.
        if (t.iCondition == 0) {
            if (s == bp.sOld) return false;
            bp.sOld = s;
            sShown = " changed to \"" + s.str() + "\"";
            return true;
        }
        iCmp = s.str().compare(bp.sOld.str());
        // Clamps the compare result to -1, 0 or 1 for the switch below.
        iCmp = iCmp < 0 ? -1 : iCmp > 0 ? 1 : 0;
    } else {
        dfp_t x = b_DbgNumberAt(c, p);
        if (t.iCondition == 0) {
            // A 'd' value is compared as a real. Other kinds are converted to 16 or 32 bits and
            // compared against the stored integer of their kind.
            bool bSame = c == 'd' ? x == bp.dOld : c == 'i' ? bp.iOld16 == static_cast<int16_t>(x)
                                                            : bp.iOld32 == static_cast<int>(x);
            if (bSame) return false;
            bp.dOld = x;
            bp.iOld16 = static_cast<int16_t>(c == 'i' ? static_cast<int>(x) : 0);
            bp.iOld32 = c == 'd' ? 0 : static_cast<int>(x);
            sShown = " changed to " + (c == 'd' ? b_DbgNumber(x) : std::to_string(static_cast<long>(x)));
            return true;
        }
        // For a condition watch, the old fields hold the constant given when the watch was set.
        dfp_t y = c == 'd' ? bp.dOld : c == 'i' ? dfp_t(bp.iOld16) : dfp_t(bp.iOld32);
        if (x != x || y != y) iCmp = 2;   // unordered: only <> holds
        else iCmp = x < y ? -1 : x > y ? 1 : 0;
    }
    bool bTrue = false;
    switch (t.iCondition) {
    case 1: bTrue = iCmp == 0; break;
    case 2: bTrue = iCmp != 0; break;
    case 3: bTrue = iCmp == -1 || iCmp == 0; break;
    case 4: bTrue = iCmp == 1 || iCmp == 0; break;
    case 5: bTrue = iCmp == -1; break;
    case 6: bTrue = iCmp == 1; break;
    default: break;
    }
    // Edge-triggered: the watch fires when the condition becomes true, not while it stays true.
    // With x > 5 and values 3, 7, 8, 4, 9, it fires at 7 and at 9. If the condition already holds
    // at the first check, it fires then.
    bool bFire = bTrue && !(bp.bChecked && bp.bWasTrue);
    bp.bChecked = true;
    bp.bWasTrue = bTrue;
    if (!bFire) return false;
    // For example "<>" followed by the quoted constant for a string watch.
    sShown = std::string(s_apszCondition[t.iCondition]) + WatchValue(bp);
    return true;
}

// A condition watch shows its constant; a change watch shows nothing, because the changed value is
// already in sShown.
std::string CDebug::WatchValue(CBreakpoint const& bp) const {
    char c = b_DbgKind(bp.target.pVar);
    if (bp.target.iCondition == 0) return std::string();
    if (c == 's') return "\"" + bp.sOld.str() + "\"";
    if (c == 'd') return b_DbgNumber(bp.dOld);
    return std::to_string(c == 'i' ? bp.iOld16 : bp.iOld32);
}

// ---- Setting and clearing ----

long CDebug::AddBreakpoint(long i, CBreakpoint const& fresh, int after) {
    // A negative index appends fresh. A found index reuses that entry: only its after count is
    // replaced, and its hit count is kept.
    if (i < 0) {
        aBreakpoints.push_back(fresh);
        i = static_cast<long>(aBreakpoints.size()) - 1;
    }
    aBreakpoints[static_cast<std::size_t>(i)].iAfter = after;
    Reindex();
    return i;
}

long CDebug::SetBreakAtLinePos(char const* module, int pos, int after) {
    CBreakpoint bp;
    bp.sModule = module;
    bp.iLinePos = pos;
    long i = AddBreakpoint(FindBreakpoint(module, 0, nullptr, pos, nullptr, nullptr), bp, after);
    // Numbers are shown 1-based, one above the list index.
    Printf("Breakpoint %ld at file %s, line position %d", i + 1, module, pos);
    if (after) Printf(" after %d", after);
    Write("\r");
    return i;
}

long CDebug::SetBreakAtLineNumber(char const* module, int number, int after) {
    CBreakpoint bp;
    bp.sModule = module;
    bp.iLineNumber = number;
    long i = AddBreakpoint(FindBreakpoint(module, number, nullptr, 0, nullptr, nullptr), bp, after);
    Printf("Breakpoint %ld at file %s, line number %d.\r", i + 1, module, number);
    return i;
}

long CDebug::SetBreakAtLineLabel(char const* module, char const* label, int after) {
    std::string sLabel = s_Upper(label);
    CBreakpoint bp;
    bp.sModule = module;
    bp.sLabel = CBString(sLabel);
    long i = AddBreakpoint(FindBreakpoint(module, 0, sLabel.c_str(), 0, nullptr, nullptr), bp, after);
    Printf("Breakpoint %ld at file %s, line label %s.\r", i + 1, module, sLabel.c_str());
    return i;
}

long CDebug::SetBreakAtProcInit(char const* proc, int after) {
    CBreakpoint bp;
    bp.sProcInit = proc;
    long i = AddBreakpoint(FindBreakpoint(nullptr, 0, nullptr, 0, proc, nullptr), bp, after);
    Printf("Breakpoint %ld at function %s.\r", i + 1, proc);
    return i;
}

// Sets no after count and writes nothing, and a second request for the same procedure is ignored.
void CDebug::SetBreakAtProcExit(char const* proc) {
    if (FindBreakpoint(nullptr, 0, nullptr, 0, nullptr, proc) >= 0) return;
    CBreakpoint bp;
    bp.sProcExit = proc;
    aBreakpoints.push_back(bp);
    Reindex();
}

namespace {

long s_MarkDeleted(CDebug& d, long i) {
    // A negative index passes through, so each caller writes its own "No breakpoint" message.
    if (i < 0) return i;
    d.aBreakpoints[static_cast<std::size_t>(i)].bDeleted = true;
    d.Printf("Deleted Breakpoint %ld.\r", i + 1);
    return i;
}

}  // namespace

long CDebug::ClearBreakAtLinePos(char const* module, int pos) {
    long i = s_MarkDeleted(*this, FindBreakpoint(module, 0, nullptr, pos, nullptr, nullptr));
    if (i < 0) Printf("No breakpoint at position %d.\r", pos);
    Reindex();
    return i;
}

long CDebug::ClearBreakAtLineNumber(char const* module, int number) {
    long i = s_MarkDeleted(*this, FindBreakpoint(module, number, nullptr, 0, nullptr, nullptr));
    if (i < 0) Printf("No breakpoint at %d.\r", number);
    Reindex();
    return i;
}

long CDebug::ClearBreakAtLineLabel(char const* module, char const* label) {
    std::string sLabel = s_Upper(label);
    long i = s_MarkDeleted(*this, FindBreakpoint(module, 0, sLabel.c_str(), 0, nullptr, nullptr));
    if (i < 0) Printf("No breakpoint at line %s.\r", sLabel.c_str());
    Reindex();
    return i;
}

long CDebug::ClearBreakAtProcInit(char const* proc) {
    long i = s_MarkDeleted(*this, FindBreakpoint(nullptr, 0, nullptr, 0, proc, nullptr));
    if (i < 0) Printf("No breakpoint at function %s.\r", proc);
    Reindex();
    return i;
}

// The first word is the place. For break, the rest must be an after part; for clear, the rest must
// be empty.
void CDebug::SetPlace(char const* rest, bool bClear) {
    while (*rest == ' ') ++rest;
    char const* p = rest;
    while (*p && *p != ' ') ++p;
    std::string sPlace(rest, p);
    int iAfter = 0;
    // "break after 3" has no place, so the after part is read from the start and the breakpoint
    // goes on the current line position.
    if (strcasecmp(sPlace.c_str(), "after") == 0) {
        sPlace.clear();
        p = rest;
    }
    if (bClear) {
        while (*p == ' ') ++p;
        if (*p) {
            Printf("Unknown option '%s'.\r", p);
            return;
        }
    } else if (!s_After(*this, p, iAfter)) {
        return;
    }
    if (sPlace.empty()) {
        // With no place, the current source position and file are used; both must be known.
        if (Error.iSrcLine <= 0 || !Error.pszFile) {
            Write("Line position of function name missing or invalid.\r");
            return;
        }
        if (bClear) ClearBreakAtLinePos(Error.pszFile, Error.iSrcLine);
        else SetBreakAtLinePos(Error.pszFile, Error.iSrcLine, iAfter);
        return;
    }
    std::string sModule, sName;
    s_Place(sPlace, sModule, sName);
    if (sName.empty()) {
        Write("Line position of function name missing or invalid.\r");
        return;
    }
    bool bFound = false;
    // Every symbol with that name, ignoring case, is acted on, not only the first. A 'g' symbol
    // made of digits is a line number, another 'g' symbol is a label, and any other kind is a
    // procedure entry under the symbol's own spelling.
    for (CSymbol const* s = pSymbols; s && s->cKind; ++s) {
        if (!s->pszName || strcasecmp(s->pszName, sName.c_str()) != 0) continue;
        bFound = true;
        if (s->cKind == 'g' && s_IsNumber(sName)) {
            int n = std::atoi(sName.c_str());
            if (bClear) ClearBreakAtLineNumber(sModule.c_str(), n);
            else SetBreakAtLineNumber(sModule.c_str(), n, iAfter);
        } else if (s->cKind == 'g') {
            if (bClear) ClearBreakAtLineLabel(sModule.c_str(), sName.c_str());
            else SetBreakAtLineLabel(sModule.c_str(), sName.c_str(), iAfter);
        } else {
            if (bClear) ClearBreakAtProcInit(s->pszName);
            else SetBreakAtProcInit(s->pszName, iAfter);
        }
    }
    if (bFound) return;
    // A name that is not a symbol is taken as a line position when it is made only of digits. Nine
    // digits at most keeps atoi inside int. It must also appear in the line table.
    if (s_IsNumber(sName) && sName.size() < 10) {
        int n = std::atoi(sName.c_str());
        if (!s_FindLine(pLines, sModule, n)) {
            Printf("No executable code at line %d.\r", n);
            return;
        }
        if (bClear) ClearBreakAtLinePos(sModule.c_str(), n);
        else SetBreakAtLinePos(sModule.c_str(), n, iAfter);
        return;
    }
    Write("Symbol not found.\r");
}

void CDebug::SetBreakpoint(char const* rest) { SetPlace(rest, false); }
void CDebug::ClearBreakpoint(char const* rest) { SetPlace(rest, true); }

namespace {

// The number argument of delete, enable and disable: false (message written)
// when it is not a number; 0 when there is none.
bool s_Number(CDebug& d, char const* rest, long& n) {
    // n stays 0 and the result is true when the argument is empty.
    n = 0;
    while (*rest == ' ') ++rest;
    if (!*rest) return true;
    char* pEnd = nullptr;
    errno = 0;
    n = std::strtol(rest, &pEnd, 10);
    while (*pEnd == ' ') ++pEnd;
    // Rejects text with no digits, junk after the number, or a value out of range for long.
    if (pEnd == rest || *pEnd || errno) {
        d.Write("Numeric argument expected.\r");
        return false;
    }
    return true;
}

}  // namespace

void CDebug::DeleteBreakpoint(char const* rest) {
    long n = 0;
    // Tested before spaces are skipped. Both "delete" alone and "delete 0" empty the whole list,
    // and numbering then starts again at 1, unlike a single delete, which keeps the numbers.
    bool bGiven = *rest != 0;
    if (!s_Number(*this, rest, n)) return;
    if (!bGiven || n == 0) {
        aBreakpoints.clear();
    } else if (n < 1 || n > static_cast<long>(aBreakpoints.size())) {
        Printf("No breakpoint %ld.\r", n);
        return;
    } else {
        aBreakpoints[static_cast<std::size_t>(n - 1)].bDeleted = true;
    }
    Reindex();
}

void CDebug::EnableBreakpoint(char const* rest, bool bEnable) {
    long n = 0;
    if (!s_Number(*this, rest, n)) return;
    // Only an empty rest applies to every entry. "enable 0", or a rest of only spaces, gives n = 0
    // and reaches the "No breakpoint 0." branch.
    if (n == 0 && !*rest) {
        for (CBreakpoint& bp : aBreakpoints) bp.bEnabled = bEnable;
    } else if (n < 1 || n > static_cast<long>(aBreakpoints.size())) {
        Printf("No breakpoint %ld.\r", n);
        return;
    } else {
        aBreakpoints[static_cast<std::size_t>(n - 1)].bEnabled = bEnable;
    }
    Reindex();
}

void CDebug::InfoBreakpoints(char const*) {
    bool bAny = false;
    for (std::size_t i = 0; i < aBreakpoints.size(); ++i) {
        CBreakpoint const& bp = aBreakpoints[i];
        // Deleted entries are not listed, so their numbers show up as gaps.
        if (bp.bDeleted) continue;
        bAny = true;
        std::string s = std::to_string(i + 1) + "\t";
        char ab[512];
        if (bp.IsWatch()) {
            s += bp.target.Text().str() + s_apszCondition[bp.target.iCondition] + WatchValue(bp);
        } else {
            if (!bp.sProcInit.empty() || !bp.sProcExit.empty())
                std::snprintf(ab, sizeof ab, "function %s",
                              (bp.sProcInit.empty() ? bp.sProcExit : bp.sProcInit).c_str());
            else if (!bp.sLabel.empty())
                std::snprintf(ab, sizeof ab, "%s, line label %s", bp.sModule.c_str(), bp.sLabel.c_str());
            else if (bp.iLineNumber)
                std::snprintf(ab, sizeof ab, "%s, line number %d", bp.sModule.c_str(), bp.iLineNumber);
            else
                std::snprintf(ab, sizeof ab, "%s, line position %d", bp.sModule.c_str(), bp.iLinePos);
            s += ab;
        }
        // Shows the after count together with the hits counted so far.
        if (bp.iAfter) s += " after " + std::to_string(bp.iAfter) + ", currently " + std::to_string(bp.iHits);
        if (!bp.bEnabled) s += " (disabled)";
        s += "\r";
        Write(s.c_str());
    }
    if (!bAny) Write("No breakpoint.\r");
}

// ---- Watchpoints ----

void CDebug::SetWatchpoint(char const* rest) {
    while (*rest == ' ') ++rest;
    if (!*rest) {
        Write("Variable missing.\r");
        return;
    }
    CTarget t;
    char const* p = ParseTarget(t, rest, true);
    // A null result ends the command.
    if (!p) return;
    std::string sCheck = b_DbgCheck(t, false);
    // Watches are allowed only on the simple kinds listed here, and an array needs an index.
    if (sCheck.empty() && !std::strchr("ieldsIELDS", t.pVar->cType)) sCheck = "Watch applies to simple variables only.\r";
    if (sCheck.empty() && b_DbgIsArray(t.pVar) && t.nIndices == 0) sCheck = "Watch applies to simple variables only.\r";
    if (!sCheck.empty()) {
        Write(sCheck.c_str());
        return;
    }
    // Two-character operators come before their one-character prefixes, so "<=" is not read as
    // "<". s_aiOps gives each one its condition code.
    static char const* const s_apszOps[] = {"<>", "<=", ">=", "=", "<", ">"};
    static int const s_aiOps[] = {2, 3, 4, 1, 5, 6};
    for (int k = 0; k < 6; ++k) {
        std::size_t n = std::strlen(s_apszOps[k]);
        if (std::strncmp(p, s_apszOps[k], n) != 0) continue;
        t.iCondition = s_aiOps[k];
        p += n;
        break;
    }
    char c = b_DbgKind(t.pVar);
    if (t.iCondition != 0) {
        while (*p == ' ') ++p;
        if (c == 's') {
            if (*p != '"') {
                Write("Initial quote missing.\r");
                return;
            }
            std::string sValue;
            for (++p;; ++p) {
                if (!*p) {
                    Write("Syntax error.\r");
                    return;
                }
                // A doubled quote stands for one quote: "a""b" gives a"b.
                if (*p == '"' && p[1] == '"') {
                    sValue += '"';
                    ++p;
                } else if (*p == '"') {
                    ++p;
                    break;
                } else {
                    sValue += *p;
                }
            }
            // Only a space or the end may follow the closing quote.
            if (*p && *p != ' ') {
                Printf("Unexpected character '%c' after ending quote.\r", *p);
                return;
            }
            t.sValue = CBString(sValue);
        } else {
            char const* pEnd = p;
            if (c == 'd') {
                // A real is read with '.' as its decimal point.
                t.dValue = b_ReadReal(p, '.', &pEnd, dfp_t());
            } else {
                char* pLong = nullptr;
                errno = 0;
                long n = std::strtol(p, &pLong, 10);
                // A strtol overflow is treated as no number read, so it is reported as invalid.
                pEnd = errno ? p : pLong;
                if (c == 'i') t.iValue16 = static_cast<int16_t>(n);
                else t.iValue32 = static_cast<int>(n);
            }
            if (pEnd == p || (*pEnd && *pEnd != ' ')) {
                Write("Invalid numeric constant.\r");
                return;
            }
            p = pEnd;
        }
    }
    int iAfter = 0;
    if (!s_After(*this, p, iAfter)) return;
    // An existing watch equal to the target is reused, and only its after count changes.
    long i = FindWatchpoint(t);
    if (i < 0) {
        CBreakpoint bp;
        bp.target = t;
        void const* pCell = b_DbgCell(t);
        if (t.iCondition == 0) {
            // Start from the value it has now: the first change fires.
            if (c == 's') {
                bp.sOld = b_DbgStringPart(t, *static_cast<CBString const*>(pCell));
            } else {
                dfp_t x = b_DbgNumberAt(c, pCell);
                bp.dOld = x;
                if (c == 'i') bp.iOld16 = static_cast<int16_t>(static_cast<int>(x));
                else if (c != 'd') bp.iOld32 = static_cast<int>(x);
            }
        } else {
            // A condition watch stores its constant in the old fields; CheckWatch compares the
            // live value against them.
            bp.sOld = t.sValue;
            bp.dOld = t.dValue;
            bp.iOld16 = t.iValue16;
            bp.iOld32 = t.iValue32;
        }
        // A local variable belongs to the frame that is current now.
        for (CTypeMap const* e = pLocals; e && e->cType && !bp.uFrame; ++e) {
            if (e != t.pVar) continue;
            for (auto it = aStack.rbegin(); it != aStack.rend(); ++it) {
                if (it->pLocals != pLocals) continue;
                bp.uFrame = it->uSerial;
                break;
            }
        }
        aBreakpoints.push_back(bp);
        i = static_cast<long>(aBreakpoints.size()) - 1;
    }
    // The after count is set for a new watch and for a reused one alike.
    aBreakpoints[static_cast<std::size_t>(i)].iAfter = iAfter;
    Reindex();
    CBreakpoint const& bp = aBreakpoints[static_cast<std::size_t>(i)];
    std::string s = "Set watchpoint " + std::to_string(i + 1) + " on " + t.Text().str() +
                    (t.iCondition ? s_apszCondition[t.iCondition] : "") + WatchValue(bp);
    if (iAfter) s += " after " + std::to_string(iAfter);
    s += "\r";
    Write(s.c_str());
}

}  // namespace morka
