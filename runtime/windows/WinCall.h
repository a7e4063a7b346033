// WinCall: the one road of every WINDOW statement: make the window
// manager's call, and while it answers a code, hand that code's error number
// to b_ErrorHandler (channel 0), which repeats the call on a true answer.
// An exception raised inside the call (out of memory) takes the same road.
#pragma once

#include <velbra/StatementFrame.h>
#include <velbra/WinApi.h>

namespace morka {

// Runs call() until it returns 0 or the handler abandons it; returns the
// last code (0 on success).
template <class TCall>
int b_WinCall(TCall&& call) {
    int iCode = 0;
    b_FrameLoop(
        [&] {
            iCode = call();
            if (iCode != 0) throw WerrorToBerror(iCode);
        },
        [](int iError) { return b_ErrorHandler(iError, 0); });
    return iCode;
}

}  // namespace morka
