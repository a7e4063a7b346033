// WinChoice: WINDOW CHOICE. The run-time prepares the item lines (a hot key
// between two in-line colour changes), the window and the page record; the
// window manager draws a page (wChoicePage); the key loop here moves the
// bar. The statement runs in the statement frame, so an ON KEY or ON
// TIMEOUT trap fired while it waits for a key unwinds through it: the help
// list pointer and the help window are given back on that road too.
// Choices made where the behaviour is open or the old one was unsound:
// - an empty list (no items, or a limit below 1) opens no window, stores
//   choice 0 and leaves the window variable alone;
// - the top index never goes below 0 nor past count - rows (Page Up, Page
//   Down, End and an explicit height above the item count);
// - an item beyond the end of a shorter hot-key position array has no hot
//   key (the array is never read past its end);
// - a 16-bit result variable gets a 16-bit store (through b_I).
#include "runtime/windows/WinCall.h"

#include <velbra/Hooks.h>
#include <velbra/Matrix.h>
#include <morka/System.h>
#include <morka/Term.h>
#include <morka/Window.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace morka {

namespace {

// The help texts of the choice list being shown (wChoiceHelp).
std::vector<CBString> const* pvHelp = nullptr;

// The elements of a list argument in storage order, element 0 dropped
// under array base 0.
template <class T>
std::vector<T> s_List(std::vector<T> v) {
    if (b_lArrayBase == 0 && !v.empty()) v.erase(v.begin());
    return v;
}

std::vector<int> s_Positions(int iType, void* p) {
    if (!p) return {};
    switch (iType) {
    case wCHOICE_DFP_MATRIX: return s_List(static_cast<CDfpMatrix*>(p)->ToInt32Vector());
    case wCHOICE_INT16: return s_List(static_cast<CInt16Matrix*>(p)->ToInt32Vector());
    default: return s_List(static_cast<CInt32Matrix*>(p)->ToVector());
    }
}

// Stores a result into a variable of type code iType; other codes leave it.
void s_Store(int iType, void* p, int n) {
    if (!p) return;
    switch (iType) {
    case wCHOICE_INT16: static_cast<CInt16*>(p)->iValue = static_cast<int16_t>(b_I(n)); break;
    case wCHOICE_INT32: static_cast<CInt32*>(p)->iValue = n; break;
    case wCHOICE_DFP: *static_cast<CDfp*>(p) = CDfp(n); break;
    default: break;
    }
}

std::string s_ColorChange(int c0, int c1, int c2, int c3) {
    return std::string{'\x1b', '\x7f', static_cast<char>('0' + c0), static_cast<char>('0' + c1),
                       static_cast<char>('0' + c2), static_cast<char>('0' + c3)};
}

int s_LeadingBlanks(CBString const& s) {
    int n = 0;
    while (n < s.length() && s.data()[n] == ' ') ++n;
    return n;
}

// Puts pvHelp back and closes the help window however the statement ends.
class CChoiceScope {
public:
    explicit CChoiceScope(std::vector<CBString> const* pHelp) : m_pOld(pvHelp) { pvHelp = pHelp; }
    ~CChoiceScope() {
        pvHelp = m_pOld;
        if (iHelpWindow > 0) wClose(iHelpWindow);
    }
    CChoiceScope(CChoiceScope const&) = delete;
    CChoiceScope& operator=(CChoiceScope const&) = delete;
    int iHelpWindow = 0;

private:
    std::vector<CBString> const* m_pOld;
};

// Keeps the bar on the page and the page inside the list.
void s_Follow(MenuPage& page) {
    if (page.iCurrent < page.iTop) page.iTop = page.iCurrent;
    if (page.iCurrent >= page.iTop + page.nRows) page.iTop = page.iCurrent - page.nRows + 1;
    page.iTop = std::clamp(page.iTop, 0, std::max(page.nCount - page.nRows, 0));
}

// The key loop: the choice (from 1), 0 for Escape.
int s_KeyLoop(MenuPage& page, std::string const& sHotKeys, bool bOnKey) {
    for (;;) {
        int iKey = TermConvIn(b_ConGetW(bOnKey ? 5 : 0));
        switch (iKey) {
        case 13:
        case -1: return page.iCurrent + 1;
        case 27: page.iCurrent = -1; return 0;
        case 2:
            page.iCurrent -= page.nRows;
            page.iTop -= page.nRows;
            if (page.iCurrent < 0) page.iCurrent = page.iTop = 0;
            break;
        case 16:
            page.iCurrent += page.nRows;
            page.iTop += page.nRows;
            if (page.iCurrent >= page.nCount) page.iCurrent = page.nCount - 1;
            break;
        case 10: page.iCurrent = std::min(page.iCurrent + 1, page.nCount - 1); break;
        case 11: page.iCurrent = std::max(page.iCurrent - 1, 0); break;
        case 20: page.iCurrent = page.iTop = 0; break;
        case 25: page.iCurrent = page.nCount - 1; break;
        // dialect quirk: key 31 ends the list with 1 - current, as programs read it.
        case 31: return 1 - page.iCurrent;
        default: {
            if (iKey <= 0 || iKey > 255) continue;
            int iLower = std::tolower(iKey);
            int nKeys = static_cast<int>(sHotKeys.size());
            int iFound = -1;
            for (int k = 0; k < nKeys && iFound < 0; ++k) {
                int i = (page.iCurrent + k) % nKeys;
                if (sHotKeys[static_cast<std::size_t>(i)] != ' ' &&
                    std::tolower(static_cast<unsigned char>(sHotKeys[static_cast<std::size_t>(i)])) == iLower)
                    iFound = i;
            }
            if (iFound < 0) continue;
            page.iCurrent = iFound;
            s_Follow(page);
            b_WinCall([&] { return wChoicePage(page); });
            return iFound + 1;
        }
        }
        s_Follow(page);
        b_WinCall([&] { return wChoicePage(page); });
    }
}

}  // namespace

void wChoiceHelp(int index) {
    if (!pvHelp || index < 0 || static_cast<std::size_t>(index) >= pvHelp->size()) return;
    CBString const& s = (*pvHelp)[static_cast<std::size_t>(index)];
    TermWrite(s.data(), s.length());
}

void WindowChoice(int window, int windowType, void* windowVar, int row, int column, int limit,
                  CBStringMatrix* items, int choiceType, void* choiceVar, char const* title, wTITLE_TYPE titleType,
                  wTITLE_ALIGN titleAlign, int titleAttribute, wINVERT_TYPE invert, int fg, int bg, int fg2,
                  int bg2, int height, bool, CBStringMatrix* help, wINVERT_TYPE helpInvert, int helpFg,
                  int helpBg, int positionsType, void* positions, bool bOnKey, int initial, int width) {
    b_StatementFrame(0, [&] {
        std::vector<CBString> asItems = items ? s_List(items->ToVector()) : std::vector<CBString>{};
        std::vector<CBString> asHelp = help ? s_List(help->ToVector()) : std::vector<CBString>{};
        std::vector<int> aiPositions = s_Positions(positionsType, positions);
        int nCount = std::clamp(limit, 0, static_cast<int>(asItems.size()));
        if (nCount == 0) {
            s_Store(choiceType, choiceVar, 0);
            return;
        }
        asItems.resize(static_cast<std::size_t>(nCount));
        if (width <= 0) {
            int nLongest = 0;
            for (CBString const& s : asItems) nLongest = std::max(nLongest, s.length());
            width = nLongest + 1;
        }
        if (height <= 0) height = std::min(nCount, TermPage(0) - 2 - row);

        int iOldWindow = wGetWin();
        int iOldUpdate = WinMngr.iUpdate;
        if (window == -1) {
            window = wOpen(-1, column, row, width, height);
            if (window == 0) {
                s_Store(windowType, windowVar, 0);
                s_Store(choiceType, choiceVar, 0);
                return;
            }
        } else {
            b_WinCall([&] { return wOpen(window, column, row, width, height); });
        }
        CTermWin const* pWin = TermGetWin(window);
        int aColor[4] = {fg, bg, fg2, bg2};
        for (int k = 0; k < 4; ++k) aColor[k] = aColor[k] < 0 && pWin ? pWin->aColor[k] : ((aColor[k] % 8) + 8) % 8;
        int iHot = (aColor[0] + 7) % 8;
        for (int k = 0; k < 8 && (iHot == aColor[0] || iHot == aColor[1]); ++k) iHot = (iHot + 7) % 8;

        MenuPage page;
        page.iWindow = window;
        std::string sHotKeys;
        std::string const sHotOn = s_ColorChange(iHot, aColor[1], aColor[2], aColor[3]);
        std::string const sHotOff = s_ColorChange(aColor[0], aColor[1], aColor[2], aColor[3]);
        for (int i = 0; i < nCount; ++i) {
            CBString const& sItem = asItems[static_cast<std::size_t>(i)];
            std::string const& s = sItem.str();
            std::string sPlain = " " + s;
            if (static_cast<int>(sPlain.size()) < width) sPlain.append(static_cast<std::size_t>(width) - sPlain.size(), ' ');
            int p = positions ? (static_cast<std::size_t>(i) < aiPositions.size() ? aiPositions[static_cast<std::size_t>(i)] : 0)
                              : s_LeadingBlanks(sItem);
            std::string sLine = sPlain;
            if (p > 0 && p < sItem.length()) {
                std::size_t u = static_cast<std::size_t>(p);
                sHotKeys += s[u];
                sLine = " " + s.substr(0, u) + sHotOn + s[u] + sHotOff + s.substr(u + 1) + sPlain.substr(s.size() + 1);
            } else {
                sHotKeys += ' ';
            }
            page.asLines.emplace_back(std::move(sLine));
            page.asPlain.emplace_back(std::move(sPlain));
        }

        b_WinCall([&] { return wColor(window, aColor[0], aColor[1], aColor[2], aColor[3]); });
        b_WinCall([&] { return wInvert(window, invert); });
        b_WinCall([&] { return wFrame(window, wFRAME_DOUBLE, wSHADOW_SOLID, (aColor[1] << 4) | aColor[0]); });
        if (title && *title) b_WinCall([&] { return wTitle(window, title, titleType, titleAlign, titleAttribute); });

        CChoiceScope scope(help ? &asHelp : pvHelp);
        if (help) {
            int iHelp = 0;
            b_WinCall([&] {
                iHelp = wOpen(-1, 1, TermPage(), TermLine(), 1);
                return iHelp > 0 ? 0 : WinMngr.iLastOpen;
            });
            scope.iHelpWindow = iHelp;
            if (iHelp > 0) {
                b_WinCall([&] { return wColor(iHelp, helpFg, helpBg, helpBg, helpFg); });
                b_WinCall([&] { return wInvert(iHelp, helpInvert); });
            }
        }

        page.asHelp = asHelp;
        page.nRows = height;
        page.nCount = nCount;
        page.iHelpWindow = scope.iHelpWindow;
        page.pfnHelp = wChoiceHelp;
        if (initial >= 1 && initial <= nCount) {
            page.iCurrent = initial - 1;
            if (page.iCurrent >= page.nRows) page.iTop = initial - 3 < 0 ? page.iCurrent : initial - 3;
            s_Follow(page);
        }
        b_WinCall([&] { return wSelect(window, wUPDATE_TOP); });
        b_WinCall([&] { return wChoicePage(page); });
        int iChoice = s_KeyLoop(page, sHotKeys, bOnKey);

        if (scope.iHelpWindow > 0) {
            wClose(scope.iHelpWindow);
            scope.iHelpWindow = 0;
        }
        if (TermGetWin(iOldWindow)) wSelect(iOldWindow, iOldUpdate);
        s_Store(windowType, windowVar, window);
        s_Store(choiceType, choiceVar, iChoice);
    });
}

}  // namespace morka
