// g_key: the timed key read of G_MENU and G_LINPUT and their cursor keeper.
// The time limit is kept by waiting for a ready key in steps of 10 ms (the
// events run between steps, as in the console's own waits); only a key that
// is ready is read, so the read never blocks past the limit and nothing
// (no alarm, no handler) outlives the call.
#include "gcalls/GKey.h"

#include <velbra/Events.h>
#include <velbra/Hooks.h>
#include <morka/Console.h>
#include <morka/FileMngr.h>
#include <morka/Term.h>

#include <chrono>
#include <unistd.h>

namespace morka {

namespace {

constexpr int KEY_STEP_MS = 10;

// A key can be read at once: one given back to the console, or one typed.
// (b_ConGetW(3) does not take the keyboard stack.)
bool s_KeyReady() {
    int iKey = FileMngr.Console.ConGet();
    if (iKey >= 0) {
        FileMngr.Console.ConUngetW(iKey);
        return true;
    }
    return TermKeyReady();
}

}  // namespace

int _GReadKey(int nSeconds, int iTimeoutKey) {
    if (nSeconds > 0 && isatty(STDIN_FILENO)) {
        using CClock = std::chrono::steady_clock;
        CClock::time_point tEnd = CClock::now() + std::chrono::seconds(nSeconds);
        while (!s_KeyReady()) {
            if (Term.bStopInput) return -1;
            if (CClock::now() >= tEnd) return iTimeoutKey;
            b_CheckEvents();
            TermWaitKey(KEY_STEP_MS);
        }
    }
    int iKey = b_ConGetW(3);
    return iKey < 0 ? -1 : TermConvIn(iKey);
}

CGCursor::CGCursor() { TermGetCursor(m_iRow, m_iColumn, m_iShape); }

CGCursor::~CGCursor() { TermSetCursor(m_iShape); }

}  // namespace morka
