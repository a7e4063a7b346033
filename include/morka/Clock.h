// Clock: the one wall clock of the system: every date, time, timestamp and
// clock-time timer of the run-time reads the time through t_Now. Normally it
// is the system's clock. The environment value b_clock fixes the time a
// program sees at its start, for runs whose output must be the same byte for
// byte each time:
//   b_clock=2026-01-15 09:30:00          starts at that local time and
//                                        advances with the real time from there
//   b_clock=2026-01-15 09:30:00 frozen   stays at that time
// (the date alone means midnight; a T may stand for the blank). The value is
// read once, when the library is loaded (program start, and again after CHAIN
// or LINK, which start a new program); a value that does not read as a date
// and time leaves the system's clock. Waits (lock waits, timeouts, elapsed
// timers) measure time with the monotonic clock and are never affected.
#pragma once

#include <ctime>

namespace morka {

// The wall-clock time in seconds since 1970-01-01 00:00 UTC.
std::time_t t_Now();
// The same clock in milliseconds since 1970-01-01 00:00 UTC.
long long t_NowMs();
// Whole seconds of the monotonic clock (for waits and elapsed timers).
long long t_MonotonicSeconds();
// Reads a b_clock value: true and the time it names (bFrozen for the second
// form); false for any other text. Exposed for tests.
bool t_ParseClock(char const* pszValue, std::time_t& t, bool& bFrozen);
// Starts the clock again from the environment value (tests; the library
// start does it once).
void t_ClockRestart();

}  // namespace morka
