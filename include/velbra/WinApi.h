// WinApi: the WINDOW statements, window save and restore, and choice lists.
// Each statement makes one call of the system layer's window manager
// (morka/Window.h: positions, codes and enumerations are its own) and turns
// a code that is not 0 into an error number (WerrorToBerror) for
// b_ErrorHandler with channel 0; a true answer makes the call again. None
// of the window errors has a BASIC number, so such an error ends the program
// with its message ("Window is not opened", ...). Windows need the
// full-screen mode 3: in modes 1 and 2 every statement but WindowStatus()
// and WindowGetStat ends the program with "This console does not support
// windowing" (3053).
#pragma once

#include <morka/CBString.h>
#include <morka/WinTypes.h>
#include <velbra/NumClasses.h>

namespace morka {

class CInt16Matrix;
class CInt32Matrix;
class CDfpMatrix;
class CBStringMatrix;

// The error number of a window code: 0 and 29 give 0 (the statement runs
// again), 1 3052, 2 3053, 3 3054, 4 3055, 5 3058, 6 and 19 3057, 7 3030,
// 8 3046, 9 3060, 30 1047, any other code itself.
int WerrorToBerror(int iCode);

// WINDOW OPEN: window 1..250 at column, row (from 1) with a text area of
// width x height.
void WindowOpen(int window, int column, int row, int width, int height);
// WINDOW OPEN with the number chosen by the manager (the first free one),
// stored into *window (the 16-bit form through b_I).
void WindowOpen(CInt16* window, int column, int row, int width, int height);
void WindowOpen(int* window, int column, int row, int width, int height);
void WindowClose(int window);
void WindowRemove(int window);
// Fills the window with blanks (the second argument is not used).
void WindowClear(int window, int);
void WindowClip(int window, wCLIP_MODE mode);
void WindowColor(int window, int fg, int bg, int fg2, int bg2);
// The attribute goes to the manager as a 16-bit value.
void WindowFrame(int window, wFRAME_TYPE frame, wSHADOW_TYPE shadow, int attribute);
void WindowInvert(int window, wINVERT_TYPE invert);
void WindowMove(int window, int column, int row);
void WindowRefresh(int window);
void WindowSelect(int window, wUPDATE_MODE mode);
void WindowTitle(int window, CBString title, wTITLE_TYPE type, wTITLE_ALIGN align, int attribute);
// A null title is the empty text.
void WindowTitle(int window, char const* title, wTITLE_TYPE type, wTITLE_ALIGN align, int attribute);
// Row `row` of the window (from 1; 0 the cursor's row) into text.
void WindowGet(int window, CBString& text, int row);
void WindowGetTitle(int window, CBString& title);
// The window's cursor, from 1.
void WindowLocate(int window, int* row, int* column);
// Copy / move a rectangle (wCopy, wTake: source, column, row, width,
// height, target, column, row, and one unused value).
void WindowCopy(int window, int column, int row, int width, int height, int target, int toColumn, int toRow,
                int reserved);
void WindowTake(int window, int column, int row, int width, int height, int target, int toColumn, int toRow,
                int reserved);
// -1 when the window is open, else 0; a number outside 0..250 goes to the
// handler as 3057 (0 when it abandons the statement).
int WindowGetStat(int window);
// The number of the active window.
int WindowStatus();
// The 24 status values of the window (Window.h, wStatus) into the elements
// of the array's first dimension from storage position 0, as far as the
// array reaches (an array of fewer than 24 rows gets only its own); all 0
// when the call fails.
void WindowStatus(int window, CInt16Matrix* values);
void WindowStatus(int window, CInt32Matrix* values);
void WindowStatus(int window, CDfpMatrix* values);
void WindowFinish();
// WINDOW EDIT: the lines of the array (from subscript 1) edited in the
// window (wEdit; first is the line the cursor starts on). The edited lines
// replace the array's contents from subscript 1; an array left with fewer
// lines keeps its former size, the lines past the end empty.
void WindowEdit(int window, int first, CBStringMatrix& lines, EditAskOnQuit ask, EditWrap wrap, EditCase textCase,
                EditMode mode);

// Window images in a file or a string: the manager's 104-byte record, its
// characters and its cells (Window.h). The functions return 0 or a code:
// 2 no windowing; 6 a window number outside 0..250 (1..250 to restore);
// 5 a name that is no disk file; 8 a name without a Linux path; 7 no file
// to restore; 1 the window to save is not open; 10 a short, inconsistent
// or unwritable image; an operating-system error number when the file
// cannot be opened. A save builds the image before it touches the file and
// writes it through a temporary file, so a failed save keeps an older file.
int wSave(int window, char const* fileName);
int wRestore(int window, char const* fileName);
int wSaveUsing(int window, CBString& image);
int wRestoreUsing(int window, CBString const& image);
// Finds the three parts of an image held in a string: 0, or 10 when the
// string is shorter than the record or than the lengths it announces, or
// when the record or a cell is unsound. The pointers point into image.
int b_WinImageParts(CBString const& image, unsigned char const*& pRecord, char const*& pChars,
                    char const*& pCells);
// The statement forms: a code that is not 0 goes to b_ErrorHandler as its
// error number (WerrorToBerror; an operating-system number as itself),
// which may repeat the call.
void WindowSave(int window, char const* fileName);
void WindowRestore(int window, char const* fileName);
void WindowSaveUsing(int window, CBString& image);
void WindowRestoreUsing(int window, CBString const& image);

// WINDOW CHOICE: shows limit items (at most) of items in a framed window at
// row, column (from 1; window -1 opens a new one, a window >= 1 is opened
// there), lets the user pick one and stores the window number and the
// choice (from 1; 0 for Escape or an empty list) into the variables of the
// type codes (wCHOICE_INT16 16-bit, wCHOICE_INT32 32-bit, wCHOICE_DFP a
// CDfp; any other code leaves the variable alone). Keys (TermConvIn codes):
// Enter chooses, Escape gives 0, Up/Down, Page Up/Down, Home/End move the
// bar, a hot key (the item's letter at its position, from the position
// array or after the item's leading blanks) chooses its item. Colours -1
// keep the window's; height and width 0 are chosen from the items. With
// help texts a help line shows the current item's text on the last screen
// row. bOnKey: key reads run the ON KEY traps and take stacked keys. The
// choice window stays open.
void WindowChoice(int window, int windowType, void* windowVar, int row, int column, int limit,
                  CBStringMatrix* items, int choiceType, void* choiceVar, char const* title, wTITLE_TYPE titleType,
                  wTITLE_ALIGN titleAlign, int titleAttribute, wINVERT_TYPE invert, int fg, int bg, int fg2,
                  int bg2, int height, bool unused, CBStringMatrix* help, wINVERT_TYPE helpInvert, int helpFg,
                  int helpBg, int positionsType, void* positions, bool bOnKey, int initial, int width);
// Writes the help text of item index (from 0) of the choice list being
// shown on the terminal; nothing when it has no help text.
void wChoiceHelp(int index);

}  // namespace morka
