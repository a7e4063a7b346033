// WinApi: the WINDOW statements: each one window-manager call on the road of
// b_WinCall, and the conversion of the manager's codes into error numbers.
// WindowStatus into an array stores only into the elements the array has.
#include "runtime/windows/WinCall.h"

#include <velbra/Matrix.h>
#include <morka/Window.h>

#include <algorithm>
#include <vector>

namespace morka {

namespace {

// Pairs a window-manager code with the error number that WerrorToBerror returns for it.
struct CWinError {
    int iCode;
    int iError;
};
// Codes 0 and 29 both give 0, so no error is raised for them; 6 and 19 both give 3057; any code
// missing here passes through unchanged.
constexpr CWinError s_aWinErrors[] = {
    {0, 0},     {29, 0},    {1, 3052},  {2, 3053},  {3, 3054},  {4, 3055},  {5, 3058},
    {6, 3057},  {19, 3057}, {7, 3030},  {8, 3046},  {9, 3060},  {30, 1047},
};

// A status value into an element: 16-bit elements through b_I.
void s_Store(CInt16& x, int n) { x.iValue = static_cast<int16_t>(b_I(n)); }
void s_Store(CInt32& x, int n) { x.iValue = n; }
void s_Store(CDfp& x, int n) { x = CDfp(n); }

// Adapts a one-argument manager call to b_WinCall; the lambda captures by reference and is used
// only during the call.
void s_Call(int (*pfn)(int), int window) {
    b_WinCall([&] { return pfn(window); });
}

// The manager is queried before values is checked, so a failing status call is reported even when
// no array is given.
template <class TMatrix>
void s_Status(int window, TMatrix* values) {
    // Zeroed first, so any entry the manager does not fill is stored as 0.
    int aiValues[WIN_STATUS_COUNT] = {};
    b_WinCall([&] { return wStatus(window, aiValues); });
    if (!values || !values->pData) return;
    // The first dimension's elements, column 0 of each row: as many as exist.
    int nRows = std::min(values->iDim1, WIN_STATUS_COUNT);
    // Walks the first dimension at a stride of iDim2, with 0 treated as 1; e.g. with iDim1 3 and
    // iDim2 4, status values 0, 1 and 2 go to elements 0, 4 and 8.
    for (int k = 0; k < nRows; ++k)
        s_Store(values->pData[static_cast<std::size_t>(k) * static_cast<std::size_t>(std::max(values->iDim2, 1))],
                aiValues[k]);
}

}  // namespace

// Linear scan where the first matching entry wins; e.g. 7 gives 3030, while 42 gives 42.
int WerrorToBerror(int iCode) {
    for (CWinError const& e : s_aWinErrors)
        if (e.iCode == iCode) return e.iError;
    return iCode;
}

void WindowOpen(int window, int column, int row, int width, int height) {
    b_WinCall([&] { return wOpen(window, column, row, width, height); });
}

// Passes -1 as the window number; a result above 0 is the opened window, otherwise
// WinMngr.iLastOpen goes to b_WinCall as the error code.
void WindowOpen(CInt16* window, int column, int row, int width, int height) {
    int iWindow = 0;
    b_WinCall([&] {
        iWindow = wOpen(-1, column, row, width, height);
        return iWindow > 0 ? 0 : WinMngr.iLastOpen;
    });
    // The number is narrowed through b_I into 16 bits; a null target discards it.
    if (window) window->iValue = static_cast<int16_t>(b_I(iWindow));
}

// The same as the CInt16 form, but the number is stored as a full int.
void WindowOpen(int* window, int column, int row, int width, int height) {
    int iWindow = 0;
    b_WinCall([&] {
        iWindow = wOpen(-1, column, row, width, height);
        return iWindow > 0 ? 0 : WinMngr.iLastOpen;
    });
    if (window) *window = iWindow;
}

void WindowClose(int window) { s_Call(wClose, window); }
void WindowRemove(int window) { s_Call(wRemove, window); }
void WindowRefresh(int window) { s_Call(wRefresh, window); }

// The second argument is ignored: the window is always cleared with spaces.
void WindowClear(int window, int) {
    b_WinCall([&] { return wClear(window, ' '); });
}

void WindowClip(int window, wCLIP_MODE mode) {
    b_WinCall([&] { return wClip(window, mode); });
}

void WindowColor(int window, int fg, int bg, int fg2, int bg2) {
    b_WinCall([&] { return wColor(window, fg, bg, fg2, bg2); });
}

void WindowFrame(int window, wFRAME_TYPE frame, wSHADOW_TYPE shadow, int attribute) {
    b_WinCall([&] { return wFrame(window, frame, shadow, static_cast<int16_t>(attribute)); });
}

void WindowInvert(int window, wINVERT_TYPE invert) {
    b_WinCall([&] { return wInvert(window, invert); });
}

void WindowMove(int window, int column, int row) {
    b_WinCall([&] { return wMove(window, column, row); });
}

void WindowSelect(int window, wUPDATE_MODE mode) {
    b_WinCall([&] { return wSelect(window, mode); });
}

void WindowTitle(int window, CBString title, wTITLE_TYPE type, wTITLE_ALIGN align, int attribute) {
    b_WinCall([&] { return wTitle(window, title.c_str(), type, align, static_cast<int16_t>(attribute)); });
}

// A null title is sent as empty text.
void WindowTitle(int window, char const* title, wTITLE_TYPE type, wTITLE_ALIGN align, int attribute) {
    b_WinCall([&] { return wTitle(window, title ? title : "", type, align, static_cast<int16_t>(attribute)); });
}

void WindowGet(int window, CBString& text, int row) {
    b_WinCall([&] { return wGetStr(window, text, row); });
}

void WindowGetTitle(int window, CBString& title) {
    b_WinCall([&] { return wGetTitle(window, title); });
}

void WindowLocate(int window, int* row, int* column) {
    b_WinCall([&] { return wLocate(window, row, column); });
}

void WindowCopy(int window, int column, int row, int width, int height, int target, int toColumn, int toRow,
                int reserved) {
    b_WinCall([&] { return wCopy(window, column, row, width, height, target, toColumn, toRow, reserved); });
}

void WindowTake(int window, int column, int row, int width, int height, int target, int toColumn, int toRow,
                int reserved) {
    b_WinCall([&] { return wTake(window, column, row, width, height, target, toColumn, toRow, reserved); });
}

// Only WERR_NUMBER goes to b_WinCall as an error; any other positive result returns -1, and zero
// or negative returns 0.
int WindowGetStat(int window) {
    int iResult = 0;
    b_WinCall([&] {
        iResult = wGetStat(window);
        return iResult == WERR_NUMBER ? iResult : 0;
    });
    return iResult > 0 && iResult != WERR_NUMBER ? -1 : 0;
}

// Calls the manager directly, outside b_WinCall, so its result gets no error conversion.
int WindowStatus() { return wGetWin(); }

void WindowStatus(int window, CInt16Matrix* values) { s_Status(window, values); }
void WindowStatus(int window, CInt32Matrix* values) { s_Status(window, values); }
void WindowStatus(int window, CDfpMatrix* values) { s_Status(window, values); }

// With array base 0 the first element is dropped before the lines are given to wEdit.
void WindowEdit(int window, int first, CBStringMatrix& lines, EditAskOnQuit ask, EditWrap wrap, EditCase textCase,
                EditMode mode) {
    std::vector<CBString> asLines = lines.ToVector();
    if (b_lArrayBase == 0 && !asLines.empty()) asLines.erase(asLines.begin());
    int nOldUbound = lines.Ubound(1);
    // If the edit fails, lines keeps its old contents.
    int iCode = b_WinCall([&] { return wEdit(window, first, asLines, ask, wrap, textCase, mode); });
    if (iCode != 0) return;
    // An empty result becomes one empty line rather than an empty array.
    if (asLines.empty()) asLines.emplace_back();
    lines = asLines;
    // The array never shrinks below its old upper bound; e.g. if the old bound is 10 and the edit
    // leaves 6, it is redimensioned back to 10.
    if (lines.Ubound(1) < nOldUbound) lines.Redim(nOldUbound, 0);
}

// Goes through b_WinCall like the other statements, so its code becomes an error number.
void WindowFinish() {
    b_WinCall([] { return wFinish(); });
}

}  // namespace morka
