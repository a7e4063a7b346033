// WinChoice: drawing one page of a choice list. The lines go through the
// terminal's output interpreter into the choice window, so their in-line
// colour changes (ESC 0x7F and four colour digits) work as in any output;
// each line ends with the window's own colours again. The bar is the plain
// line in reverse (the window's second pair). The help line is written by
// the run-time's callback into the help window, cleared first.
#include "WinImpl.h"

namespace morka {

namespace {

// Makes window iWindow the target of output for the life of the object.
class CActiveWindow {
public:
    explicit CActiveWindow(int iWindow) : m_iOld(Term.iActive) { Term.iActive = iWindow; }
    ~CActiveWindow() { Term.iActive = m_iOld; }
    CActiveWindow(CActiveWindow const&) = delete;
    CActiveWindow& operator=(CActiveWindow const&) = delete;

private:
    int m_iOld;
};

}  // namespace

int wChoicePage(MenuPage const& page) {
    if (int iCode = t_WinCheckOpen(page.iWindow, false)) return iCode;
    CTermWin& w = Term.aWins[page.iWindow];
    {
        CActiveWindow active(page.iWindow);
        CTermBusy busy;
        unsigned uPen = w.uAttr;
        bool bClip = w.bClip;
        w.bClip = true;   // a line never runs into the next row
        for (int iRow = 0; iRow < w.nHeight; ++iRow) {
            int i = page.iTop + iRow;
            w.iRow = iRow;
            w.iColumn = 0;
            t_pScreen->ClearEol(w, iRow, 0);
            if (i < 0 || i >= page.nCount || iRow >= page.nRows) continue;
            bool bBar = i == page.iCurrent;
            std::vector<CBString> const& asText = bBar ? page.asPlain : page.asLines;
            if (static_cast<std::size_t>(i) >= asText.size()) continue;
            w.uAttr = bBar ? (uPen | TATTR_REVERSE) : (uPen & ~TATTR_REVERSE);
            CBString const& s = asText[static_cast<std::size_t>(i)];
            for (int k = 0; k < s.length(); ++k) t_TermOut(static_cast<unsigned char>(s.data()[k]));
            w.uAttr = uPen;
        }
        w.bClip = bClip;
        w.iRow = page.iCurrent >= page.iTop && page.iCurrent - page.iTop < w.nHeight ? page.iCurrent - page.iTop : 0;
        w.iColumn = 0;
    }
    if (page.iHelpWindow > 0 && page.pfnHelp && t_WinCheckOpen(page.iHelpWindow, false) == 0) {
        CActiveWindow active(page.iHelpWindow);
        CTermWin& h = Term.aWins[page.iHelpWindow];
        {
            CTermBusy busy;
            t_pScreen->ClearEos(h, 0, 0);
            h.iRow = h.iColumn = 0;
        }
        page.pfnHelp(page.iCurrent);
    }
    t_WinUpdate();
    return 0;
}

}  // namespace morka
