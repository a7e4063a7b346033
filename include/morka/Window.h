// Window: the window manager of the system layer. Windows 1..250 lie over
// window 0 (the whole screen, always open) in a stack; PRINT and the
// terminal's control codes write into the active window, clipped to it and
// scrolling inside it. The active window need not be the top one.
//
// Windows need the screen image of the full-screen mode 3 (ncurses with
// panels): in modes 1 and 2 every operation answers code 2 ("windowing not
// available"), only wGetWin answers 0. Each window is one curses panel
// holding its frame and its text area together (the text area a window
// inside it), with a panel for its shadow right below it when it has one, so
// closing, removing or moving a window shows exactly what lies beneath it.
//
// Positions: columns and rows on the screen count from 1 (the text area's
// top-left cell); positions inside a window count from 1 too. Width and
// height are those of the text area; the frame lies one cell outside it,
// the shadow one more cell right and below, both clipped to the screen.
//
// Codes: every operation returns 0 or a code: 1 window not open, 2 no
// windowing, 3 out of memory, 4 invalid size or position, 5 a bad argument
// (an enumeration value outside its list, a window 0 that cannot take the
// operation), 6 invalid window number (below 0 or above 250; -1 where a
// free number is asked for), 10 a bad window image. The manager never
// answers 29 (the code that makes a statement run again).
//
// Choices: opening a window that is open closes it first. Closing the active
// window makes window 0 active. wRemove takes a window off the screen and
// keeps it (its contents, its number, output into it); wRefresh or wSelect
// with wUPDATE_TOP shows it again on top. A frame attribute or title
// attribute is a PC colour byte: bits 0..2 foreground, bits 4..6 background,
// bit 7 blink (bit 3 is not used); 0 takes the window's own first two
// colours.
#pragma once

#include <morka/CBString.h>
#include <morka/WinTypes.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morka {

// Window codes.
enum : int {
    WERR_NOT_OPEN = 1, WERR_NO_WINDOWS = 2, WERR_MEMORY = 3, WERR_SIZE = 4, WERR_ARGUMENT = 5,
    WERR_NUMBER = 6, WERR_NOT_FOUND = 7, WERR_NAME = 8, WERR_IMAGE = 10,
};

// Number of status values wStatus gives.
constexpr int WIN_STATUS_COUNT = 24;

// What the manager keeps per window beside the terminal's window record
// (CTermWin: open, position, size, cursor, pen, colours).
struct CWinRec {
    int iFrame = wFRAME_NONE;
    int iShadow = wSHADOW_NONE;
    int iFrameAttr = 0;
    std::string sTitle;
    int iTitleType = wTITLE_TOP;
    int iTitleAlign = wTITLE_LEFT;
    int iTitleAttr = 0;
    int iClip = wCLIP_WRAP;
    int iUpdate = wUPDATE_KEEP;
    bool bHidden = false;            // taken off the screen by wRemove
    void* pShadowWin = nullptr;      // curses window and panel of the shadow
    void* pShadowPanel = nullptr;
};

class CWinMngr {
public:
    bool bAvailable = false;         // windows can be opened (mode 3)
    bool bOwnManager = true;         // the system layer's own window images (QXWMSave)
    int iLastOpen = 0;               // code of the last failed wOpen
    int iUpdate = wUPDATE_KEEP;      // update mode of the last wSelect
    CWinRec aWins[251];
};
extern CWinMngr WinMngr;

// 0 when windows can be used (mode 3), else 2.
int wAvailable();
// Opens window iWindow (1..250; -1: the first free number) with its text
// area at column, row (from 1) of width x height cells, on top of the stack,
// blank, in the terminal's colours, without frame. Returns 0 (the number
// form: the number, 0 on failure, the code in WinMngr.iLastOpen). 4 when the
// area leaves the screen or a size is below 1; 6 when iWindow is 0 or out of
// range, or no number is free.
int wOpen(int iWindow, int iColumn, int iRow, int nWidth, int nHeight);
// Closes window 1..250 and shows what lies beneath; 1 when not open.
int wClose(int iWindow);
// Takes an open window 1..250 off the screen (it stays open).
int wRemove(int iWindow);
// Fills the window with blanks in its colours, cursor home (c is not used).
int wClear(int iWindow, int c);
int wClip(int iWindow, int iMode);
// The four colours 0..7 (PC order); a negative value keeps that colour.
// Cells in the old pairs take the new ones.
int wColor(int iWindow, int iFg, int iBg, int iFg2, int iBg2);
// Frame, shadow and frame attribute of window 1..250.
int wFrame(int iWindow, int iFrame, int iShadow, int iAttr);
int wInvert(int iWindow, int iInvert);
// Moves window 1..250 so that its text area starts at column, row.
int wMove(int iWindow, int iColumn, int iRow);
// Shows the window again when it was removed, on top, and updates the screen.
int wRefresh(int iWindow);
// Makes the window the target of output (the active window), see
// wUPDATE_MODE. The screen is updated when the window is raised or a hold
// ends; else the cursor moves to the window at the next update (output, a
// refresh, a key read).
int wSelect(int iWindow, int iMode);
int wTitle(int iWindow, char const* pszTitle, int iType, int iAlign, int iAttr);
// Row iRow (from 1; 0: the cursor's row) of the window's text, every cell,
// in the system set.
int wGetStr(int iWindow, CBString& sText, int iRow);
int wGetTitle(int iWindow, CBString& sTitle);
// The window's cursor, from 1.
int wLocate(int iWindow, int* piRow, int* piColumn);
// Copies the rectangle of width x height cells at column, row of window
// iSource to column, row of window iTarget (cells, colours and attributes);
// wTake blanks the source rectangle afterwards (a copy into the same window
// blanks only the cells not overwritten). The rectangle is clipped to both
// windows; 4 when nothing of it lies inside them. iReserved is not used.
int wCopy(int iSource, int iColumn, int iRow, int nWidth, int nHeight, int iTarget, int iToColumn, int iToRow,
          int iReserved);
int wTake(int iSource, int iColumn, int iRow, int nWidth, int nHeight, int iTarget, int iToColumn, int iToRow,
          int iReserved);
// 1 when the window is open, 0 when not, 6 for a number out of range.
int wGetStat(int iWindow);
// The number of the active window.
int wGetWin();
// The 24 status values of a window into aiValues (all 0 on failure):
//   0 open (1)      1 column    2 row        3 width       4 height
//   5 cursor row    6 cursor column (from 1)  7..10 the four colours
//   11 frame type   12 shadow type  13 frame attribute  14 title type
//   15 title alignment  16 title attribute  17 clip mode  18 inverted (1)
//   19 update mode of its last selection  20 shown (1; 0 removed)
//   21 place in the stack (1 lowest)  22 the active window  23 title length
int wStatus(int iWindow, int aiValues[WIN_STATUS_COUNT]);
// Closes every window 1..250 and makes window 0 active.
int wFinish();// Edits the lines in window iWindow (the cursor starts on line iFirst, from
// 1) with the options of WinTypes.h; keys: arrows, Home/End of the line,
// Page Up/Down, Backspace and Delete (joining lines at their ends), Insert
// (insert/overwrite, insert at the start), Enter (splits the line); Escape
// ends the edit. asLines receives the edited lines when they are kept.
// Returns 0, or 5 for an option outside its enumeration.
int wEdit(int iWindow, int iFirst, std::vector<CBString>& asLines, int iAsk, int iWrap, int iCase, int iMode);

// Window images (the container is the run-time's: a 104-byte record, the
// characters, the cells). The record: little-endian,
//   0  "VWIN"        4  version (u16, 1)    6  record size (u16, 104)
//   8  column (i16)  10 row (i16)  12 width (u16)  14 height (u16)
//   16 cursor row (u16)  18 cursor column (u16, from 0; width: wrap pending)
//   20 colours 4 x u8    24 flags (u8: 1 coloured, 2 inverted)  25 pen (u8)
//   26 frame (u8)  27 shadow (u8)  28 frame attribute (u16)
//   30 title type (u8)  31 title alignment (u8)  32 title attribute (u16)
//   34 title length (u16)  36 clip mode (u8)  37 update mode (u8)
//   38..87 zero   88 characters length (u64)   96 cells length (u32)
//   100 zero (u32)
// Characters: width x height bytes of the text in the system set, row by
// row, then the title. Cells: width x height cells of 8 bytes, row by row:
// the Unicode character (u32; for a line-drawing cell the character it
// shows), the line-drawing glyph (u8, 0..25, 255 none), the attribute bits
// (u8: 1 reverse, 2 underline, 4 dim, 8 blink), foreground and background
// (u8 each, 0..7 PC order, 255 the terminal's own).
constexpr int WIN_RECORD_SIZE = 104;
constexpr int WIN_CELL_SIZE = 8;
struct CWinImage {
    unsigned char aRecord[WIN_RECORD_SIZE] = {};
    std::string sChars;
    std::string sCells;
};
// The image of open window iWindow (0..250); 0 or a code.
int QXWMSave(int iWindow, CWinImage& image);
// 0 when a record (WIN_RECORD_SIZE bytes) is sound: magic, version, every
// field in its range, and the two lengths exactly what its geometry implies;
// else 10. Lets a reader check the lengths before it allocates the parts.
int QXWMCheckRecord(unsigned char const* pRecord);
// Checks an image (record, lengths, geometry, every cell) without touching
// any window: 0 or 10.
int QXWMCheck(unsigned char const* pRecord, char const* pChars, uint64_t nChars, char const* pCells,
              uint64_t nCells);
// Recreates window iWindow (1..250) from an image, closing it first when
// open; 0 or a code (10 for any fault in the image, found before anything
// changes; 4 when its area does not fit on this screen).
int QXWMRestore(int iWindow, unsigned char const* pRecord, char const* pChars, uint64_t nChars,
                char const* pCells, uint64_t nCells);
// The lengths of the two parts a record announces.
uint64_t QXWMCharsLength(unsigned char const* pRecord);
uint32_t QXWMCellsLength(unsigned char const* pRecord);
// Writes an image to the Linux path pszPath: into a temporary file beside
// it, renamed into place once every byte is written and synced, so a
// failure leaves an older file untouched. 0, 10 when a write fails, or the
// operating-system error number.
int QXWMWriteFile(char const* pszPath, CWinImage const& image);
// Reads an image file: 0; 7 when there is no such file; 10 when the record
// is unsound or the file is shorter than the record announces (checked
// before anything is allocated); or the operating-system error number. The
// cells are not checked here (QXWMRestore does).
int QXWMReadFile(char const* pszPath, CWinImage& image);
// The manager's record of window iWindow after a restore (null when not open).
CWinRec const* QXWMInfo(int iWindow);

// A page of a choice list, as the run-time prepares it for wChoicePage.
struct MenuPage {
    int iWindow = 0;
    std::vector<CBString> asLines;       // display line of each item, with colour changes
    std::vector<CBString> asPlain;       // the same without them
    std::vector<CBString> asHelp;        // help text of each item
    int nRows = 0;                       // item rows in the window
    int iTop = 0;                        // index of the first item shown
    int iCurrent = 0;                    // index of the selected item
    int nCount = 0;                      // number of items
    int iHelpWindow = 0;                 // 0: none
    void (*pfnHelp)(int iIndex) = nullptr;
};
// Draws the items iTop.. of the page into its window (the colour changes
// applied, each line as wide as the window), the current item as a bar in
// reverse colours without colour changes, and with a help window the current item's help through pfnHelp. The cursor stays at the
// start of the bar.
int wChoicePage(MenuPage const& page);

}  // namespace morka
