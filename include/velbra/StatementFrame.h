// StatementFrame: the frame in which every statement runs. It polls events,
// runs the statement's work and hands an error raised inside it to
// b_ErrorHandler outside the catch block, so that the handler may jump to an
// ON ERROR target with no exception in flight.
#pragma once

#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>

namespace morka {

// The statement frame: poll events, run the work (which checks its channel and
// does the statement), hand a raised error to b_ErrorHandler and repeat the
// statement while the handler answers true.
template <class TWork>
void b_StatementFrame(int iChannel, TWork&& work) {
    for (;;) {
        int iError;
        try {
            b_CheckAll();
            work();
            return;
        } catch (...) {
            iError = b_CurrentErrorNumber();
        }
        if (!b_ErrorHandler(iError, iChannel)) return;
    }
}

}  // namespace morka
