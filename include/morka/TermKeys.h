// TermKeys: the special keys of the keyboard. Each row ties a terminfo key
// capability to the curses key code that the xterm description gives it and
// to its key token. TermServGetch reports a special key as TERM_KEY_SPECIAL
// plus that code on every terminal: the codes curses assigns at run time to
// the modifier keys of other descriptions are translated to these.
// Key tokens are the key number (256 Escape, 257 Up, 258 Down, 259 Left,
// 260 Right, 261 Home, 262 End, 263 Page Up, 264 Page Down, 265 Tab,
// 266 Backspace, 267 Insert, 268 Delete, 269..280 F1..F12) plus the modifier
// group: 0x1000 Shift, 0x2000 Ctrl, 0x3000 Ctrl+Shift, 0x4000 Alt,
// 0x5000 Alt+Shift, 0x6000 Ctrl+Alt. Keypad Enter has token 0.
//
// ON KEY. A program names a trapped key by the same key number and group
// (OnKeyGoto); the trap of a special key is found through this table, and
// its iOnKey column is the token a fired trap leaves in ON_KEY_TOKEN. The
// two columns differ where the dialect numbers keys its own way:
//   Ctrl+Insert            token 0x210B, ON KEY token 0x2108
//   Ctrl+Delete            token 0x210C, ON KEY token 0x210B
//   Ctrl+F1 .. Ctrl+F12    token 0x210D.., ON KEY token one less (0x210C..0x2117)
//   Ctrl+Alt+Insert/Delete and keypad Enter: ON KEY token 0, no trap.
// Such a key is still trapped under its own key number and group
// (OnKeyGoto(0x2000 + 267) traps Ctrl+Insert); only the reported token
// differs. Plain characters are no special keys: Escape (27), Tab (9), the
// control letters 1..26 and the letters are trapped as the bytes they are
// (token 256, 265, 0x2000 + n and the letter itself). The editors keep the
// one-byte codes of TermConvIn (Up 11, Down 10, ...) whatever ON KEY traps.
#pragma once

namespace morka {

struct CKeyCode {
    char const* pszCap;   // terminfo capability name
    int iCode;            // curses key code in the xterm numbering
    int iToken;           // key number + modifier group
    int iOnKey;           // the ON KEY token reported for it; 0: no trap
};

// The table; it ends with a row whose iCode is -1.
extern CKeyCode const t_aKeyCodes[];
// The row of a curses code (xterm numbering) or of a token; null when none.
CKeyCode const* t_KeyByCode(int iCode);
CKeyCode const* t_KeyByToken(int iToken);

// The key code a key name of the keyboard-stack notation stands for, the
// same code TermServGetch reports for that key; -1 for an unknown name.
// Names (any case): ENTER (or CR, RETURN) 13, ESC, TAB, BS (the byte 127 a
// Backspace key sends), UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS,
// DEL, F1..F12, each special key optionally prefixed by modifiers S- (Shift),
// C- (Ctrl) and A- (Alt) in any order (C-S-F1, A-UP); ^A..^Z the control
// characters 1..26; LT the character '<'; a decimal number that code itself.
int t_KeyFromName(char const* pszName, int nLen);

}  // namespace morka
