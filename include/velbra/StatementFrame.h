// StatementFrame: the frame in which every statement runs, and the one retry
// loop under it that the array operations and the CALL routines use as well.
// An error raised inside the work is handed to its handler only after the
// catch block is left, so that the handler may jump to an ON ERROR target (or
// raise anew) with no exception in flight. A trap fired inside a statement
// unwinds to here the same way (a CTrapJump, b_TrapCaught) and the handler
// makes its jump.
#pragma once

#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>

namespace morka {

// The one retry loop: runs work; an error raised inside it becomes its number
// (b_CurrentErrorNumber: std::bad_alloc 12, a foreign exception the internal
// failure) and goes to handler(number), which answers true to run the work
// again. Returns true when the work completed, false when the handler
// abandoned it.
template <class TWork, class THandler>
bool b_FrameLoop(TWork&& work, THandler&& handler) {
    for (;;) {
        int iError;
        try {
            work();
            return true;
        } catch (CTrapJump const& trap) {
            iError = b_TrapCaught(trap);
        } catch (...) {
            iError = b_CurrentErrorNumber();
        }
        if (!handler(iError)) return false;
    }
}

// The statement frame: poll events, run the work (which checks its channel and
// does the statement), hand a raised error to b_ErrorHandler and repeat the
// statement while the handler answers true.
template <class TWork>
void b_StatementFrame(int iChannel, TWork&& work) {
    b_FrameLoop(
        [&] {
            CTrapScope scope;
            b_CheckAll();
            work();
        },
        [&](int iError) { return b_ErrorHandler(iError, iChannel); });
}

}  // namespace morka
