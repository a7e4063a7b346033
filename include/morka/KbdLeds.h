// KbdLeds: the state of the keyboard's lock keys, as the console driver
// keeps it.
#pragma once

namespace morka {

// Lock-key flag bits of t_KbdLeds (the console's LED flags).
enum : int { KBD_SCROLLLOCK = 1, KBD_NUMLOCK = 2, KBD_CAPSLOCK = 4 };

// The keyboard flags byte of the console on standard input (the Linux
// console's KDGKBLED request): KBD_* bits. -1 when standard input is no
// Linux virtual console (a pseudo-terminal, a pipe, an X terminal), where
// the lock keys cannot be read.
int t_KbdLeds();

}  // namespace morka
