// WinImpl: what the window manager's modules share: the checks every
// operation starts with, the cells of a curses window read back and written
// in the manager's own form, the stack, boxes, frames and shadows, and the
// screen update.
#pragma once

#include "TermImpl.h"

#include <morka/Window.h>

#include <cstdint>
#include <vector>

namespace morka {

// A character cell in the manager's own form (also the cell of an image).
struct CWinCell {
    uint32_t uChar = ' ';     // the character shown (line drawing: its box-drawing character)
    int iLine = -1;           // line-drawing glyph 0..25, -1 none
    unsigned uAttr = 0;       // TATTR_* bits
    int iFg = -1;             // colours 0..7 (PC order), -1 the terminal's own
    int iBg = -1;
};

// 0 when windows can be used, else 2.
int t_WinAvailable();
// 0 when iWindow is an open window (bZero: window 0 counts), else 2, 6 or 1.
int t_WinCheckOpen(int iWindow, bool bZero);
// Reads / writes one cell of a window's text area (rows and columns from 0).
CWinCell t_WinReadCell(CTermWin const& w, int iRow, int iCol);
void t_WinWriteCell(CTermWin& w, int iRow, int iCol, CWinCell const& cell);
// Makes the box and the shadow of window iWindow fit its frame, shadow and
// place, and draws frame, title and shadow (again); 0 or WERR_MEMORY.
int t_WinBuildFrame(int iWindow);
// Brings box and shadow to the window's new place, drawing only what had to
// be made anew; 0 or WERR_MEMORY.
int t_WinMoveFrame(int iWindow);
// Draws frame and title again where they are (the window's colours changed).
void t_WinDrawFrame(int iWindow);
// Lets go of the shadow's panel and window.
void t_WinDropShadow(CWinRec& r);
// The shown windows in stack order, lowest first (window 0 among them).
std::vector<int> t_WinStackOrder();
// Raises the window's panels (shadow, then the window) to the top.
void t_WinRaise(int iWindow);
// Marks a panel as one of window iWindow's.
void t_WinTag(void* pPanel, int iWindow);
// Shows the changes (unless wUPDATE_HOLD holds them back).
void t_WinUpdate();

}  // namespace morka
