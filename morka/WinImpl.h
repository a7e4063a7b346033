// WinImpl: what the window manager's modules share: the checks every
// operation starts with, the cells of a curses window read back and written
// in the manager's own form, frames, and the screen update.
#pragma once

#include "TermImpl.h"

#include <morka/Window.h>

#include <cstdint>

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
// Draws (again) frame, title and shadow of window iWindow at its place and
// puts them right beneath its text.
void t_WinBuildFrame(int iWindow);
// Shows the changes (unless wUPDATE_HOLD holds them back).
void t_WinUpdate();

}  // namespace morka
