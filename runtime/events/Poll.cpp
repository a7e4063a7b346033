// Poll: b_CheckAll, run at the start of every statement. It looks for events
// and peeks at the type-ahead for a trapped key (and the attention key);
// keys that are not trapped are given back in the order typed. Looking costs
// a system call, so the poll looks at most about once a millisecond: between
// looks it only counts down. The count between two clock readings adapts to
// the program's pace (doubling while statements are quick, back to 1 when a
// reading finds a millisecond gone), so a clock reading is rare in a tight
// loop and a slow loop still looks every millisecond or so. Statements that
// set traps or events and the waits ask for a look at once (b_PollSoon).
// Stacked keystrokes are peeked at only while a key trap is set: nothing
// else in them can fire.
#include <velbra/Events.h>
#include <velbra/Hooks.h>
#include <morka/morka.h>

#include <ctime>
#include <unistd.h>
#include <vector>

namespace morka {

namespace {

constexpr int64_t LOOK_NS = 1000000;       // at most one look a millisecond
constexpr int64_t FAST_NS = 50000;         // a reading sooner: count longer
constexpr int MAX_BATCH = 256;

int s_nCountdown = 0;      // polls left before the clock is read
int s_nBatch = 1;          // polls between two clock readings
int64_t s_tRead = 0;       // time of the last clock reading
int64_t s_tLook = 0;       // time of the last look
bool s_bSoon = true;       // look at the next poll whatever the time

int64_t s_Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool s_KeyTraps() { return b_iOnKeyGoto > 0 && (b_iOnSignalsTraps & 0x100); }

void s_Look() {
    bool bShow = t_bStackShow;
    bool bStacked = t_StackReady() && s_KeyTraps();
    b_CheckEvents();
    if (!bStacked && !isatty(STDIN_FILENO)) return;
    CConsole& con = FileMngr.Console;
    std::vector<int> aKeys;
    for (;;) {
        // Stacked keys stay on the stack unless a key trap may want them.
        int iKey = -1;
        if (bStacked) {
            if (con.ConReady()) iKey = b_ConGetW(7);
        } else {
            iKey = con.ConGet();
            if (iKey < 0 && TermKeyReady()) iKey = b_ConGetW(3);
        }
        if (iKey < 0) break;
        if ((iKey & ~TERM_KEY_SPECIAL) == 0x199) continue;
        if (s_KeyTraps()) b_CheckOnKeys(iKey);
        aKeys.push_back(iKey);
    }
    for (auto it = aKeys.rbegin(); it != aKeys.rend(); ++it) {
        if (bStacked) t_StackUnget(TermConvIn(*it));
        else con.ConUngetW(*it);
    }
    t_bStackShow = bShow;
}

}  // namespace

void b_PollSoon() {
    s_bSoon = true;
    s_nCountdown = 0;
}

void b_CheckAll() {
    if (--s_nCountdown > 0) return;
    int64_t tNow = s_Now();
    int64_t tGap = tNow - s_tRead;
    s_tRead = tNow;
    if (tGap > LOOK_NS) s_nBatch = 1;
    else if (tGap < FAST_NS && s_nBatch < MAX_BATCH) s_nBatch *= 2;
    s_nCountdown = s_nBatch;
    if (!s_bSoon && tNow - s_tLook < LOOK_NS) return;
    s_bSoon = false;
    s_tLook = tNow;
    if (b_iTrapScopes > 0) s_Look();
    else b_TrapBoundary(s_Look);
}

}  // namespace morka
