// Events: the poll run between statements and the traps it delivers: ON KEY,
// ON EVENT with its timers and named semaphores, and the mouse traps; the
// trap-enable word they share with ON TIMEOUT.
//
// Delivery. A GOTO-form trap hands the program a jump buffer, which the
// program fills with setjmp. A trap never jumps over live objects of the
// run-time: b_TrapJump throws a CTrapJump, the statement frame (or the
// outermost entry point the program called) catches it, the destructors on
// the way restore what the interrupted routine changed, and the catcher
// jumps. CALL-form traps call the program's routine from the poll and the
// statement goes on.
//
// Events. Event numbers 0..63; an event is set while the count of its named
// POSIX semaphore is above 0, and the count is shared by every process that
// opened the same name. Set/Reset/Event/WaitEvent on a number without a
// semaphore answer "not set" and change nothing; a TIMER SYNC period of 0 or
// less is ignored.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <semaphore.h>
#include <ctime>

namespace morka {

extern int32_t b_iOnSignalsTraps;  // 0x001 timeout, 0x002..0x080 mouse, 0x100 key, 0x200 event
extern int32_t b_iOnSignalsCalls;  // the mouse bits of traps set in the CALL form
extern bool b_bOnEventGoto;        // some ON EVENT trap is set
extern int32_t b_iOnKeyGoto;       // number of key-trap slots set
extern bool b_bOnMouseGoto;        // some mouse trap is enabled (b_iOnSignalsTraps != 0)
extern bool b_bOnTimeoutGoto;      // ON TIMEOUT GOTO is set

// ---- Trap delivery -------------------------------------------------------

// What a GOTO-form trap throws on its way to the statement frame.
struct CTrapJump {
    jmp_buf* pJump;
};

// Number of statement frames (and other trap catchers) running; while it is
// 0 a trap jumps at once. Kept by CTrapScope.
extern int b_iTrapScopes;
class CTrapScope {
public:
    CTrapScope() { ++b_iTrapScopes; }
    ~CTrapScope() {
        // A jump to the program may have left scopes without their end.
        if (b_iTrapScopes > 0) --b_iTrapScopes;
    }
    CTrapScope(CTrapScope const&) = delete;
    CTrapScope& operator=(CTrapScope const&) = delete;
};

// Fires a GOTO-form trap whose kind is already in Error.iTrap: throws
// CTrapJump when a catcher runs, else jumps to pJump with value 1.
[[noreturn]] void b_TrapJump(jmp_buf* pJump);
// Jumps into the program (value 1): every scope is left.
[[noreturn]] void b_JumpToProgram(jmp_buf* pJump);
// Called by a catcher with the trap it caught: keeps its buffer and returns
// the error number B_TRAP_PENDING, on which b_ErrorHandler makes the jump.
int b_TrapCaught(CTrapJump const& trap);
constexpr int B_TRAP_PENDING = -0x7472;
// Jumps to the buffer kept by b_TrapCaught.
[[noreturn]] void b_TrapPendingJump();

// Runs fn as an outermost entry point: a trap fired inside unwinds to here
// and jumps from here, after fn's objects are gone.
template <class TFn>
auto b_TrapBoundary(TFn&& fn) -> decltype(fn()) {
    jmp_buf* pJump = nullptr;
    try {
        CTrapScope scope;
        return fn();
    } catch (CTrapJump const& trap) {
        pJump = trap.pJump;
    }
    b_JumpToProgram(pJump);
}

// ---- The poll ------------------------------------------------------------

// The poll run at the start of every statement: fires a set event's trap and
// peeks at the type-ahead for a trapped key (keys not trapped stay for the
// next read). The work is done at most about every millisecond: between two
// looks the poll is a counter step (no system call per statement). A trap
// statement, an event set by this program and a wait make the next poll
// look at once.
void b_CheckAll();
// The event part of the poll (also called by the console's waits): fires
// the lowest-numbered trapped event that is set; timers post their events.
void b_CheckEvents();
// Makes the next b_CheckAll look at once.
void b_PollSoon();

void b_EventInit();
// Closes the semaphores (they stay under their names).
void b_EventExit();
// Allocates / frees the key-trap table; b_OnKeyInit raises 12 without memory.
void b_OnKeyInit();
void b_OnKeyExit();

// ---- ON EVENT and semaphores ---------------------------------------------

// Attaches the named semaphore (a leading "/" is added when missing; opened
// when it exists, else created with count 0) to the first event number
// without one and returns that number; the number it already has when this
// program opened it before. -1 on any failure (bad name, no permission, all
// 64 numbers taken).
int Semaphore(char const* name);
// Sets event n: -1 when it was set already (nothing posted), else 0.
int Set(int n);
// Takes one count of event n: -1 when it was set (and one count is taken),
// else 0.
int Reset(int n);
// -1 when event n is set, else 0.
int Event(int n);
// Blocks until event n is set, then takes one count. Signals do not end the
// wait. Returns at once for a number without a semaphore.
void WaitEvent(int n);
// ON EVENT n GOTO (on) / ON EVENT n OFF: cancels a timer of n; returns the
// jump buffer of n (a spare one for a number out of range).
jmp_buf* OnEventGoto(int n, bool on);
// ON EVENT n CALL routine; a null routine clears the trap. Cancels a timer of n.
void OnEventCall(int n, int (*routine)());
// ON EVENT ON / OFF: enables or disables every event trap (bit 0x200).
void OnEventOn(bool on);
// TIMER AT: event n is set once at `seconds` after today's local midnight
// (at the next poll when that has passed).
void TimerAt(int n, int seconds);
// TIMER SYNC: event n is set once at the next second that is a multiple of
// `period` (seconds since the epoch); a period of 0 or less is ignored.
void TimerSync(int n, int period);
// TIMER ELAPSED: event n is set once more than `seconds` seconds from now.
void TimerElapsed(int n, int seconds);

// ---- ON KEY ----------------------------------------------------------------

// ON KEY key GOTO (on) / ON KEY key OFF. key: the key number in the low 12
// bits (1..26 control letters, 'a'..'z', 'A'..'Z', 256..280 named keys, see
// morka/TermKeys.h) plus a modifier group (0x1000 .. 0x7000). A letter, its
// other case and its control letter share one trap, which fires for the key
// value set first. Another key number raises 3059 through the error handler
// and returns a spare buffer. Returns the trap's jump buffer.
jmp_buf* OnKeyGoto(int32_t key, bool on);
// ON KEY ON / OFF (bit 0x100); trapped keys are left in the type-ahead
// while it is off.
void OnKeyOn(bool on);
// Fires the trap of key (a key code as the console reads it) when one is
// set: the type-ahead is discarded, ON_KEY_TOKEN takes the key's token and
// the trap jumps. Returns when the key is not trapped.
void b_CheckOnKeys(int key);

// ---- Mouse ---------------------------------------------------------------

// Results of the last mouse event: button state (0x20 left, 0x10 center,
// 0x08 right click; 0x100, 0x80, 0x40 their double-clicks), column and row
// in the window hit (from 1), frame and window number.
extern int32_t MOUSE_BUTTON;
extern int32_t MOUSE_COL;
extern int32_t MOUSE_ROW;
extern int32_t MOUSE_FRAME;
extern int32_t MOUSE_WINDOW;

// ON MOUSE and the six click traps: Goto sets (on) or clears the GOTO form
// and returns the trap's buffer; Call sets the CALL form (null clears it);
// On enables or disables a trap that is set. Without a mouse they do
// nothing (the Goto forms still return their buffer).
jmp_buf* OnMouseGoto(bool on);
void OnMouseCall(int (*routine)());
void OnMouseOn(bool on);
jmp_buf* OnLeftClickGoto(bool on);
jmp_buf* OnCenterClickGoto(bool on);
jmp_buf* OnRightClickGoto(bool on);
jmp_buf* OnLeftDclickGoto(bool on);
jmp_buf* OnCenterDclickGoto(bool on);
jmp_buf* OnRightDclickGoto(bool on);
void OnLeftClickCall(int (*routine)());
void OnCenterClickCall(int (*routine)());
void OnRightClickCall(int (*routine)());
void OnLeftDclickCall(int (*routine)());
void OnCenterDclickCall(int (*routine)());
void OnRightDclickCall(int (*routine)());
void OnLeftClickOn(bool on);
void OnCenterClickOn(bool on);
void OnRightClickOn(bool on);
void OnLeftDclickOn(bool on);
void OnCenterDclickOn(bool on);
void OnRightDclickOn(bool on);
// Dispatches the mouse event the console has just read: stores the MOUSE_
// results and fires the trap of its button (ON MOUSE when that click has no
// trap of its own).
void b_CheckMouse();
// Debugger frames of the mouse traps (no-ops while the debugger is off).
void OnMousePush(char const* file, int line);
void OnLeftClickPush(char const* file, int line);
void OnCenterClickPush(char const* file, int line);
void OnRightClickPush(char const* file, int line);
void OnLeftDclickPush(char const* file, int line);
void OnCenterDclickPush(char const* file, int line);
void OnRightDclickPush(char const* file, int line);

}  // namespace morka
