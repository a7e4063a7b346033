// WinTypes: the values of the window enumerations that compiled programs pass
// to the WINDOW statements and that the window manager reads. They are part
// of the interface with compiled code: a value, once given, never changes.
// A value outside an enumeration gives the window manager's code 5
// ("WINDOW statement error") where the statement takes it.
#pragma once

namespace morka {

// How text that reaches the right edge of a window goes on (wClip).
enum wCLIP_MODE : int {
    wCLIP_WRAP = 0,        // the text goes on at the start of the next line
    wCLIP_TRUNCATE = 1,    // characters past the last column are dropped until the next line end
};

// The frame drawn around a window's text area, one cell outside it (wFrame).
enum wFRAME_TYPE : int {
    wFRAME_NONE = 0,       // no frame
    wFRAME_SINGLE = 1,     // single lines
    wFRAME_DOUBLE = 2,     // double lines
    wFRAME_BLANK = 3,      // blanks in the frame's colours
};

// The shadow beside a framed window: one column right of it and one row
// below it, offset by one cell, hiding what lies beneath (wFrame).
enum wSHADOW_TYPE : int {
    wSHADOW_NONE = 0,      // no shadow
    wSHADOW_SOLID = 1,     // blanks on black
    wSHADOW_SHADED = 2,    // the medium-shade character, dim
};

// How a window shows its colours (wInvert). An inverted window shows its
// text in its second pair of colours and its reverse text (the selection
// bar of a choice list) in the first.
enum wINVERT_TYPE : int {
    wINVERT_OFF = 0,       // normal: text in the first pair, reverse text in the second
    wINVERT_ON = 1,        // inverted
    wINVERT_TOGGLE = 2,    // the other of the two
};

// Where a window's title stands (wTitle). A title needs a frame: it is kept
// without one and shown once the window has a frame.
enum wTITLE_TYPE : int {
    wTITLE_TOP = 0,        // in the top line of the frame
    wTITLE_BOTTOM = 1,     // in the bottom line of the frame
};

// How a title is aligned in its frame line (wTitle).
enum wTITLE_ALIGN : int {
    wTITLE_LEFT = 0,       // after the corner
    wTITLE_CENTER = 1,     // centred (one cell further left when the room is odd)
    wTITLE_RIGHT = 2,      // before the corner
};

// What selecting a window does besides making it the target of output (wSelect).
enum wUPDATE_MODE : int {
    wUPDATE_KEEP = 0,      // the window keeps its place in the stack (it may stay hidden)
    wUPDATE_TOP = 1,       // the window comes to the top of the stack and is shown
    wUPDATE_HOLD = 2,      // as wUPDATE_KEEP, and the screen is updated only by wRefresh
};

// The options of the window editor (wEdit).
enum EditAskOnQuit : int {
    EDIT_QUIT_SILENT = 0,  // Escape ends the edit and keeps the changes
    EDIT_QUIT_ASK = 1,     // Escape after a change asks "Keep changes (Y/N)?"; N gives the lines back unchanged
};
enum EditWrap : int {
    EDIT_NOWRAP = 0,       // a line ends at the window's last column; typing there is refused
    EDIT_WRAP = 1,         // typing at the last column carries on in a new line below
};
enum EditCase : int {
    EDIT_CASE_ASIS = 0,    // characters as typed
    EDIT_CASE_UPPER = 1,   // letters in upper case
    EDIT_CASE_LOWER = 2,   // letters in lower case
};
enum EditMode : int {
    EDIT_MODE_EDIT = 0,    // the lines can be changed
    EDIT_MODE_VIEW = 1,    // the lines are only shown and scrolled
};

// The type codes WindowChoice reads for its result variables and its array
// of hot-key positions.
enum : int {
    wCHOICE_INT16 = 1,         // result: a CInt16 (16-bit store); positions: a CInt16Matrix
    wCHOICE_DFP_MATRIX = 2,    // positions: a CDfpMatrix
    wCHOICE_DFP = 3,           // result: a CDfp
    wCHOICE_INT32 = 9,         // result: a CInt32; positions (any code but 1 and 2): a CInt32Matrix
};

}  // namespace morka
