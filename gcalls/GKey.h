// GKey: what G_MENU and G_LINPUT share: the call boundary, the timed key
// reader and the cursor keeper.
#pragma once

#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>

#include "gcalls/GCommon.h"

#include <new>

namespace morka {

// Runs the body of a routine that waits for keys (G_MENU, G_LINPUT) as an
// outermost entry point: a trap fired while it waits unwinds to here, so
// the routine's objects are gone before the jump; an error raised inside
// (attention C under ON ERROR GOTO, 12 out of memory) goes to the error
// handler once they are gone, and is the routine's status when the
// handler lets the program go on. Returns fn's status otherwise.
template <class TFn>
int _GKeyboardCall(TFn&& fn) {
    int iError = 0;
    int iStatus = b_TrapBoundary([&]() -> int {
        try {
            return fn();
        } catch (int n) {
            iError = n;
        } catch (std::bad_alloc const&) {
            iError = 12;
        }
        return iError;
    });
    if (iError == 0) return iStatus;
    b_ErrorHandler(iError, 0);
    return _GStatus(iError);
}

// One key in the editors' code (TermConvIn of b_ConGetW(3)): given-back
// keys and the keyboard stack first, then the keyboard. nSeconds > 0 limits
// the wait (standard input on a terminal only: a file or a pipe answers at
// once): iTimeoutKey when it passes without a key. -1 when the keyboard is
// gone. The wait is a timed read in short steps with the events run
// between them: no signal, nothing armed after it returns.
int _GReadKey(int nSeconds, int iTimeoutKey);

// Remembers the cursor (row, column in the active window, shape) and puts
// the shape back when it goes, also when a trap unwinds through the routine.
class CGCursor {
public:
    CGCursor();
    ~CGCursor();
    CGCursor(CGCursor const&) = delete;
    CGCursor& operator=(CGCursor const&) = delete;

    int Row() const { return m_iRow; }
    int Column() const { return m_iColumn; }
    int Shape() const { return m_iShape; }

private:
    int m_iRow = 0, m_iColumn = 0, m_iShape = 0;
};

}  // namespace morka
