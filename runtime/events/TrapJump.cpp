// TrapJump: how a GOTO-form trap leaves the code it interrupts. The trap is
// thrown as a CTrapJump to the innermost statement frame (or the outermost
// entry point the program called, b_TrapBoundary); on the way the
// destructors of the interrupted routines restore what they changed (cursor
// shape, screen, buffers). The catcher keeps the buffer and hands
// B_TRAP_PENDING to b_ErrorHandler, which jumps from outside the catch, so
// no exception is in flight across the jump. Without any catcher running the
// trap jumps at once. Every jump into the program counts the scopes as left.
#include <velbra/Events.h>

namespace morka {

int b_iTrapScopes = 0;

namespace {

jmp_buf* s_pPending = nullptr;

}  // namespace

void b_JumpToProgram(jmp_buf* pJump) {
    b_iTrapScopes = 0;
    longjmp(*pJump, 1);
}

void b_TrapJump(jmp_buf* pJump) {
    if (b_iTrapScopes > 0) throw CTrapJump{pJump};
    b_JumpToProgram(pJump);
}

int b_TrapCaught(CTrapJump const& trap) {
    s_pPending = trap.pJump;
    return B_TRAP_PENDING;
}

void b_TrapPendingJump() {
    jmp_buf* pJump = s_pPending;
    s_pPending = nullptr;
    b_JumpToProgram(pJump);
}

}  // namespace morka
