// gcalls.h: the G_ routines that BASIC programs reach with CALL
// (libgcalls_ieee / libgcalls_bcd): boxes, shadows and menus on the screen,
// the keyboard's lock keys, formatted field input (G_LINPUT), and string,
// date and file utilities. Build a program with
//   g++ prog.cpp $(pkg-config --cflags --libs gcalls-ieee)
// (gcalls-bcd for the decimal flavour).
//
// Status. Every routine stores its status in CALL_RETURN_VALUE and returns
// it; none raises an error. Outputs are reference arguments. Positions and
// screen coordinates count from 1 unless a contract says otherwise. While
// G_MENU and G_LINPUT wait for a key the events run and traps fire (a GOTO
// trap jumps once the routine's own objects are gone); an error raised there
// (attention C under ON ERROR GOTO) goes to the error handler and is the
// status when the program goes on.
//
// Screen. The drawing routines send the terminal's control bytes through
// TermPut in the system's character set: 16, column + 31, row + 31 moves the
// cursor; 3 ends a held update; 15,5 and 14,4 are the attribute pairs of
// raised and sunken boxes; 160..163 / 175..178 are the single / double
// corners (top-left, top-right, bottom-right, bottom-left), 169 / 184 the
// horizontal and 170 / 185 the vertical lines.
//
// Keys. G_MENU and G_LINPUT read keys from the console (given-back keys and
// the keyboard stack first) with a time limit per key; no signal is used.
// When the keyboard is gone (end of input) the read gives -1, which ends the
// menu or the input with the key -1. Both put the cursor shape back as they
// found it.
#pragma once

#include <morka/CBString.h>
#include <velbra/NumClasses.h>
#include <velbra/Startup.h>

namespace morka {

// ---- Boxes and shadows (style: 1 double lines; low two bits 3: no box,
// lines still drawn; 4 raised; 8 sunken; 4 wins over 8)

// A box from (left, top) to (right, bottom); a vertical line when left =
// right, a horizontal line when top = bottom. 0.
int G_DSPBOX(CInt16 style, CInt16 left, CInt16 top, CInt16 right, CInt16 bottom);
// Redraws the part of the box that lies in the clip rectangle; nothing when
// they do not overlap or the clip lies strictly inside the box. 0.
int G_RSTBOX(CInt16 style, int left, CInt16 top, CInt16 right, CInt16 bottom, int clipLeft, CInt16 clipTop,
             CInt16 clipRight, CInt16 clipBottom);
// The shadow of a box: blanks in the two columns right of it and the row
// below, shifted two columns right; none for a vertical line. 0.
int G_DSPSHA(CInt16 left, CInt16 top, CInt16 right, CInt16 bottom);
// Redraws the part of the shadow in the clip rectangle; nothing when the
// clip misses box and shadow (left..right + 2, top..bottom + 1) or lies
// strictly inside the box. 0.
int G_RSTSHA(CInt16 left, CInt16 top, CInt16 right, CInt16 bottom, CInt16 clipLeft, CInt16 clipTop,
             CInt16 clipRight, CInt16 clipBottom);
// out = the bytes G_DSPBOX sends, without clipping and without the 3 before
// and after. 0.
int G_STRBOX(CBString& out, CInt16 style, CInt16 left, CInt16 top, CInt16 right, CInt16 bottom);

// ---- Menu, selection lists, colours, lock keys

// A prompt on the last row of the active window: message (a character
// between two control bytes is a hot key), then a key. key = the key chosen:
// dflt after seconds without a key (0: no limit), a key of keys or a hot key
// (letters compared in upper case, key holds the upper-case form), or -1
// when the keyboard is gone; other keys ring the bell. The row is cleared
// and the cursor put back. 0.
int G_MENU(CInt16& key, CBString message, CBString keys, CInt16 seconds, CInt16 dflt);
// Moves pos among items first..last by a key code (13, 0 next; 3, 9, 10 next
// or stay; 7, 20 first; 6 past the end; 5, 25 last; 11 previous; 21 / 24 up
// / down to the next marked item). Item i is selectable when character i of
// allowed is 'Y', marked when character i of marked is 'Y'. Returns the new
// pos.
int G_MOVE(CInt16& pos, CInt16 first, CInt16 last, CBString allowed, CBString marked, CInt16 key);
// fg, bg = the environment values b_dfltfgc, b_dfltbgc (7 and 1 when unset);
// fg2 = 7, bg2 = 4. 0.
int G_GETCOLOR(CInt16& fg, CInt16& bg, CInt16& fg2, CInt16& bg2);
// flags = the console's keyboard flags byte (0 when it cannot be read);
// -1 when the routine's lock key is on, else 0 (also when the terminal
// cannot tell, as a pseudo-terminal).
int G_NUMLOCK(CInt16& flags, CInt16 unused);
int G_CAPSLOCK(CInt16& flags, CInt16 unused);
int G_SCROLLLOCK(CInt16& flags, CInt16 unused);

// ---- Formatted line input

// Edits a field of initial's length at the cursor, width columns wide (0:
// the field length), the text scrolling sideways. options: first character
// U/u upper-cases typed characters, L/l swaps their case; second character
// C/c clears the field at the first typed character; an A/a anywhere ends
// the input when the last position is typed. prompt is written before the
// field, after behind it when the input ends. seconds limits the wait for
// each key (0: none); a time-out gives timeoutKey (a printable one is typed,
// another ends the input). Keys: 8 / 12 left / right, 127 delete before, 26
// delete at the cursor, 18 insert mode on / off, other codes below 32 and
// key codes of 256 and above end the input. result = the field, always of
// the field length. status = 13 when Enter came first, 0 when Enter ended
// after other keys, else the ending key (the typed character for the
// automatic end, -1 when the keyboard is gone).
int G_LINPUT(CInt16& status, CBString options, CBString prompt, CBString after, CBString initial,
             CBString& result, CInt16 width, CInt16 seconds, CInt16 timeoutKey);

// ---- Strings

// Folds the accented letters 192..234 of the system set to ASCII in place. 0.
int G_ASCII(CBString& s);
// Converts s in place from the set named by from's first letter to that of
// to's (any case): d, m, p DOS code pages; i, w ISO Latin sets; t the
// system's set. A target of another family gives zero bytes; a target of the
// source's own family leaves s as it is; an unknown source with the target
// 'a' turns bytes above 127 into subst's first character. 0.
int G_STRCONV(CBString& s, CBString from, CBString to, CBString subst);
// XORs the byte at position i (from 1) with i & 31; applied twice it gives
// the string back. 0.
int G_CRYPT(CBString& s);

// ---- Dates

// A date of 8 or 10 characters (dd-mm-yy[yy], mm/dd/yy[yy], yy.mm.dd,
// yyyy.mm.dd) to the sortable yyyymmdd in place ("19" before a two-digit
// year); "" for anything else. 0.
int G_DTOS(CBString& s);
// A sortable form of 10 characters (yyyymmdd first) to the date form of the
// OPTION DATEFORM setting: E dd-mm-yyyy, A mm/dd/yyyy, I yyyy.mm.dd; "" when
// s is not 10 characters long. 0.
int G_STOD(CBString& s);

// ---- Templates and masks

// When value (trimmed) matches pattern (wildcards of Match): matched = -1 and
// value = tmpl with character k of value put at position positions[k] - 33
// (counted from 0; '!' is the first position, bytes below '!' are skipped).
// The value is padded back with blanks to its former length. Returns matched.
int G_FMTA(CInt16& matched, CBString& value, CBString pattern, CBString positions, CBString tmpl);
// mask (of its present length L) = '#' (layout[2] blank) or '9' fill, '.'
// before the layout[1] decimals, and with layout[3] = '-' everything shifted left
// and '-' last; positions outside the mask are skipped. A layout shorter than
// 4 characters leaves mask alone. 0.
int G_FMTMSK(CBString& mask, CBString layout);

// ---- Files (names in the system's form)

// drive = the text after the last ':' of name ("S" without one) when the
// file exists (FIND_FILE), else "". 0.
int G_EXIST(CBString& drive, CBString name);
// length = the size of a disk file in bytes (64 bits); -1 and length
// unchanged when the name is no disk file, is missing or is a directory.
int G_LOF(CDfp& length, CBString name);
// attrs "+R" (default) makes the file read-only for its owner (mode 0400),
// "-R" writable (0600); the last one wins, R in any case. status = -1 when
// the file is missing or the mode cannot be set, else unchanged. Returns
// status.
int G_PROTECT(CInt16& status, CBString name, CBString attrs);
// Empties a file; status = t_ClearFile's result narrowed to 16 bits.
int G_CLEARF(CInt16& status, CBString name);

// ---- System

// value = SysEnv(n, name) of the run-time. 0.
int G_SYSENV(CBString& value, CInt16 n, CBString name);
// value = 10000000 (the library is present). 0.
int G_ISLIB(CDfp& value, CBString name);
// ms = milliseconds since 1970-01-01 00:00 UTC. 0.
int G_MTIME(CDfp& ms);

}  // namespace morka
