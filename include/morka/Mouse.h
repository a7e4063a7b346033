// Mouse: the mouse layer of the terminal. In full-screen mode 3 curses reads
// the terminal's mouse reports; in mode 2 the terminal is asked for xterm's
// SGR reports (1006 encoding) and the key reader decodes them, making a
// press and release of one button into a click and two clicks of it within
// 300 ms into a double click (the click itself has been reported first).
// Either way an event comes in the key input as TERM_KEY_SPECIAL +
// TERM_KEY_MOUSE; t_getmouse then fetches it. Masks are curses mouse-event
// bits (BUTTON1_CLICKED, ..., REPORT_MOUSE_POSITION).
//
// Button state (wMouseHit): 0x20 left click, 0x100 left double click,
// 0x10 center click, 0x80 center double click, 0x08 right click, 0x40 right
// double click, 0x04 a button pressed, 0x02 a button released, 0 movement.
// Windows have no frames here: the frame is always 0.
#pragma once

#include <cstdint>

namespace morka {

// Non-zero when the terminal can report the mouse (a full-screen mode on a
// terminal whose description has mouse reports).
int HasMouse();
// Reports the events of uMask from now on; *pSignal is set to 1 whenever an
// event has been fetched and not yet looked at. 0, or -1 without a mouse.
int wMouseEnable(int16_t* pSignal, unsigned long uMask);
// Stops the reports.
int wMouseDisable();
// Fetches the event the key reader has just returned as the mouse key.
// 0, or -1 when there is none.
int t_getmouse();
// The last event: the number of the topmost open window under it
// (iWindow >= 0: that window only, -1 when it is not hit), its button state,
// its column and row in that window (from 0) and the frame.
int wMouseHit(int iWindow, int* piButton, int* piColumn, int* piRow, int* piFrame);

}  // namespace morka
