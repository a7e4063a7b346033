// ErrorTrap: the error handler, the mapping between raw error numbers and
// BASIC error numbers (read from the error table, ErrorTable.h), the ON ERROR
// GOTO protocol and the SIGFPE handler.
// The handler jumps to the program's ON ERROR target with longjmp only from
// outside any catch block (the statement frame leaves its catch first), so no
// exception stays in flight across the jump.
#include <velbra/ErrorTrap.h>
#include <velbra/Debug.h>
#include <velbra/Events.h>
#include <velbra/Hooks.h>
#include <velbra/NumClasses.h>
#include <velbra/Startup.h>
#include <morka/morka.h>
#include "runtime/core/ErrorTable.h"

#include <cstdlib>
#include <exception>
#include <iterator>
#include <new>

namespace morka {

CErrorState Error;
int16_t iERR = 0;
int iERL = 0;
int iERP = 0;
int16_t iERF = 0;

namespace {

void s_ReleaseReserves() {
    delete[] b_ReservedNew;
    b_ReservedNew = nullptr;
    std::free(b_ReservedMalloc);
    b_ReservedMalloc = nullptr;
}

}  // namespace

void b_ErrorInit() {
    Error.iTrap = 0;
    Error.bThrow = false;
    Error.bOnErrorGoto = false;
    Error.pszLine = nullptr;
    Error.pszErrLine = nullptr;
    Error.iRawError = 0;
    Error.aiSaved[0] = Error.aiSaved[1] = 0;
    Error.iLine = 0;
    Error.iSrcLine = 0;
}

int b_QxErrno2Berror(int n) {
    CErrorRow const* p = b_ErrorRowOfRaw(n);
    iERR = static_cast<int16_t>(p ? p->iBasic : 0);
    return p || n == 0 ? 0 : 1;
}

int b_Berror2QxErrno(int k) {
    if (k == -3000) return 0;
    CErrorRow const* p = b_ErrorRow(k);
    return p && p->iRaw ? p->iRaw : k;
}

bool b_ErrorHandler(int error, int channel) {
    // A trap caught by the statement frame: its jump, not an error.
    if (error == B_TRAP_PENDING) b_TrapPendingJump();
    iERL = Error.iLine;
    iERP = Error.iSrcLine;
    iERR = static_cast<int16_t>(b_I(error));
    iERF = static_cast<int16_t>(b_I(channel));
    if (error == 0) return true;
    if (error == 12) s_ReleaseReserves();

    Error.iRawError = error;
    if (b_QxErrno2Berror(error) != 0) b_ErrorFatalHandler(error);
    if (Error.bThrow) throw static_cast<int>(iERR);

    Error.iTrap = 1;
    Error.pszErrLine = Error.pszLine;
    Error.aiSaved[0] = Error.iLine;
    Error.aiSaved[1] = Error.iSrcLine;
    if (Error.bOnErrorGoto) {
        if (DBG.iMode) DBG.OnErrorPush(Error.pszFile, Error.iSrcLine);
        b_JumpToProgram(&Error.jmpOnError);
    }
    b_ErrorPrint(iERR ? 3000 + iERR : error);
    b_Terminate(253);
    return false;
}

jmp_buf* OnErrorGoto(bool on) {
    Error.bOnErrorGoto = on;
    return &Error.jmpOnError;
}

int b_ErrorResume() {
    int iOld = Error.iTrap;
    Error.iTrap = 0;
    Error.pszLine = Error.pszErrLine;
    Error.iLine = Error.aiSaved[0];
    Error.iSrcLine = Error.aiSaved[1];
    if (DBG.iMode) DBG.Pop();
    return iOld;
}

bool b_SkipSetJmp() {
    if (Error.iTrap != 0) return true;
    if (Error.bOnErrorGoto) return false;
    if (b_bOnEventGoto && (b_iOnSignalsTraps & 0x200)) return false;
    if (b_iOnKeyGoto > 0 && (b_iOnSignalsTraps & 0x100)) return false;
    if (b_bOnMouseGoto && (b_iOnSignalsTraps & 0xFE)) return false;
    if (b_bOnTimeoutGoto && (b_iOnSignalsTraps & 0x01)) return false;
    return true;
}

void b_ErrorPrint(int n) {
    TermPrintf("\r%s", ErrorMessage(n).c_str());
    if (Error.pszFile && Error.pszProc) TermPrintf(" in %s:%s", Error.pszFile, Error.pszProc);
    if (Error.pszLine && *Error.pszLine)
        TermPrintf(", line %s:%u\r", Error.pszLine, static_cast<unsigned>(iERP));
    else if (iERP != 0)
        TermPrintf(", line %u:%u\r", static_cast<unsigned>(iERL), static_cast<unsigned>(iERP));
    else
        TermPrintf("\r");
    if (TermHasNCurses()) b_ConGetW(0);
}

void b_ErrorFatalHandler(int n) {
    // Called from b_ErrorHandler or straight for an error that is always
    // fatal: either way the message names the current statement.
    iERL = Error.iLine;
    iERP = Error.iSrcLine;
    Error.iRawError = n;
    if (n == 12) s_ReleaseReserves();
    b_ErrorPrint(n);
    b_Terminate(253);
    // 253 never reaches ON EXIT handling, so b_Terminate does not return.
    t_Terminate(253);
}

void b_Sigfpe(int) {
    // Division by zero has no BASIC number: it ends the program, so nothing
    // returns into the faulting instruction.
    b_ErrorFatalHandler(3050);
}

int b_CurrentErrorNumber() {
    try {
        throw;
    } catch (int n) {
        return n;
    } catch (CTrapJump const&) {
        // A trap passes every catch on its way to the statement frame.
        throw;
    } catch (std::bad_alloc const&) {
        return 12;
    } catch (...) {
        return MORKA_EINTERNAL;
    }
}

void b_Uncaught() {
    int n = MORKA_EINTERNAL;
    if (std::current_exception()) {
        n = b_CurrentErrorNumber();
        if (n == 12) s_ReleaseReserves();
    }
    b_ErrorFatalHandler(n);
}

}  // namespace morka
