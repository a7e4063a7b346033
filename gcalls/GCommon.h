// GCommon: what every G_ routine shares: the status it stores in
// CALL_RETURN_VALUE and returns.
#pragma once

#include <velbra/Startup.h>

namespace morka {

// Stores n as the routine's status and returns it.
inline int _GStatus(int n) { return CALL_RETURN_VALUE = n; }

}  // namespace morka
