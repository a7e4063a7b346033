// g_lock: G_NUMLOCK, G_CAPSLOCK and G_SCROLLLOCK, the lock keys of the
// console. Where the console cannot tell (any terminal but a Linux virtual
// console) flags stay 0 and the status is 0.
#include <gcalls.h>
#include <morka/KbdLeds.h>

#include "gcalls/GCommon.h"

namespace morka {

namespace {

int s_LockKey(CInt16& flags, int iBit) {
    flags = 0;
    int iLeds = t_KbdLeds();
    if (iLeds < 0) return _GStatus(0);
    flags = CInt16(iLeds & 0xFF);
    return _GStatus(iLeds & iBit ? -1 : 0);
}

}  // namespace

int G_NUMLOCK(CInt16& flags, CInt16) { return s_LockKey(flags, KBD_NUMLOCK); }
int G_CAPSLOCK(CInt16& flags, CInt16) { return s_LockKey(flags, KBD_CAPSLOCK); }
int G_SCROLLLOCK(CInt16& flags, CInt16) { return s_LockKey(flags, KBD_SCROLLLOCK); }

}  // namespace morka
