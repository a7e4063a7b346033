// GKey: the key reader and the cursor keeper of G_MENU and G_LINPUT.
#pragma once

namespace morka {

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
