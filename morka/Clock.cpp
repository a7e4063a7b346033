// Clock: the wall clock of the system and its fixed form b_clock
// (include/morka/Clock.h). A fixed clock keeps the time it names and the
// monotonic instant of the start; t_Now adds the monotonic seconds elapsed
// since (none when frozen), so the fixed time advances at the real rate and
// never jumps with the system clock. The value is local time, read by
// mktime with the daylight-saving state left to the system.
#include <morka/Clock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <time.h>

namespace morka {

namespace {

struct CFixedClock {
    bool bSet = false;
    bool bFrozen = false;
    std::time_t tStart = 0;
    long long iMonoStartMs = 0;
};

CFixedClock s_clock;

// Milliseconds of a clock.
long long s_Ms(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Set at library load, so that the time advances from the program's start.
struct CClockStart {
    CClockStart() { t_ClockRestart(); }
} s_start;

}  // namespace

bool t_ParseClock(char const* pszValue, std::time_t& t, bool& bFrozen) {
    if (!pszValue) return false;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;

    std::tm tm{};
    if (std::sscanf(pszValue, "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3) return false;
    char const* p = pszValue + n;
    if ((*p == ' ' || *p == 'T') && p[1] >= '0' && p[1] <= '9') {

        int nTime = 0;
        if (std::sscanf(p + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &nTime) != 3) return false;
        p += 1 + nTime;
    }

    while (*p == ' ') ++p;
    bFrozen = std::strcmp(p, "frozen") == 0;
    if (*p && !bFrozen) return false;
    if (y < 1900 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return false;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
    // mktime normalises a day past the month's end: such a date is refused.
    return t != static_cast<std::time_t>(-1) && tm.tm_mday == d && tm.tm_mon == mo - 1;
}

void t_ClockRestart() {
    s_clock = CFixedClock{};
    std::time_t t = 0;
    bool bFrozen = false;
    if (!t_ParseClock(std::getenv("b_clock"), t, bFrozen)) return;
    s_clock.bSet = true;
    s_clock.bFrozen = bFrozen;
    s_clock.tStart = t;
    s_clock.iMonoStartMs = s_Ms(CLOCK_MONOTONIC);
}

long long t_NowMs() {
    if (!s_clock.bSet) return s_Ms(CLOCK_REALTIME);
    long long iStartMs = static_cast<long long>(s_clock.tStart) * 1000;
    if (s_clock.bFrozen) return iStartMs;
    return iStartMs + (s_Ms(CLOCK_MONOTONIC) - s_clock.iMonoStartMs);
}

std::time_t t_Now() {
    if (!s_clock.bSet) return std::time(nullptr);
    return static_cast<std::time_t>(t_NowMs() / 1000);
}

long long t_MonotonicSeconds() { return s_Ms(CLOCK_MONOTONIC) / 1000; }

}  // namespace morka
