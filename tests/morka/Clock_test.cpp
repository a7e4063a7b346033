// Clock: the forms of b_clock that fix the time, the values refused, and the
// clock they give: frozen, or advancing from the time named.
#include <morka/Clock.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace morka;

// t_ParseClock reads the value as local time, so TZ=UTC fixes the expected seconds. For example,
// 1768469400 - 1768435200 = 34200 s, which is 9:30 after midnight. A date alone means midnight,
// and only the word "frozen" may follow the time. Impossible dates, hour 24, other words, empty
// text and null are all refused.
TEST(Clock, ValuesOfBClock) {
    setenv("TZ", "UTC", 1);
    tzset();
    struct CCase {
        char const* pszId;
        char const* pszValue;
        bool bOk;
        std::time_t t;
        bool bFrozen;
    };
    CCase const aCases[] = {
        {"date-time", "2026-01-15 09:30:00", true, 1768469400, false},
        {"t-separator", "2026-01-15T09:30:00", true, 1768469400, false},
        {"frozen", "2026-01-15 09:30:00 frozen", true, 1768469400, true},
        {"date-only", "2026-01-15", true, 1768435200, false},
        {"date-frozen", "2026-01-15 frozen", true, 1768435200, true},
        {"leap-day", "2024-02-29 00:00:00", true, 1709164800, false},
        {"no-leap-day", "2023-02-29", false, 0, false},
        {"month-13", "2026-13-01", false, 0, false},
        {"hour-24", "2026-01-15 24:00:00", false, 0, false},
        {"trailing-word", "2026-01-15 09:30:00 later", false, 0, false},
        {"words", "tomorrow", false, 0, false},
        {"empty", "", false, 0, false},
        {"null", nullptr, false, 0, false},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        std::time_t t = 0;
        bool bFrozen = false;
        // For a refused value t and bFrozen are not checked.
        ASSERT_EQ(t_ParseClock(c.pszValue, t, bFrozen), c.bOk);
        if (!c.bOk) continue;
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(bFrozen, c.bFrozen);
    }
    unsetenv("TZ");
    tzset();
}

// b_clock is read when t_ClockRestart runs, so each setenv is followed by a restart. A frozen
// clock returns exactly the named second, and its milliseconds are that second times 1000. Without
// "frozen" the clock advances from the named time, and two seconds of slack allow for a slow run.
TEST(Clock, FixedClockAdvancesOrStays) {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("b_clock", "2026-01-15 09:30:00 frozen", 1);
    t_ClockRestart();
    EXPECT_EQ(t_Now(), 1768469400);
    EXPECT_EQ(t_NowMs(), 1768469400000LL);
    setenv("b_clock", "2026-01-15 09:30:00", 1);
    t_ClockRestart();
    std::time_t t = t_Now();
    EXPECT_GE(t, 1768469400);
    EXPECT_LE(t, 1768469400 + 2);
    long long iMs = t_NowMs();
    EXPECT_GE(iMs, 1768469400000LL);
    EXPECT_LE(iMs, 1768469402000LL);
    // Unsetting b_clock and restarting brings back the real clock for later tests.
    unsetenv("b_clock");
    t_ClockRestart();
    EXPECT_NEAR(static_cast<double>(t_Now()), static_cast<double>(std::time(nullptr)), 2);
    unsetenv("TZ");
    tzset();
}
