// WinEdit: the window editor (wEdit): a list of lines edited in a window,
// one line per row, scrolled vertically; a line longer than the window is
// shown cut at its right edge. Keys are the one-byte codes of TermConvIn.
// The editor starts in insert mode (Insert toggles overwrite). Backspace at
// the start of a line joins it to the line above, Delete at its end joins
// the next one, Enter splits the line at the cursor. The lines change only
// when the edit ends with them kept: Escape (or the end of the keyboard);
// with EDIT_QUIT_ASK a changed list asks "Keep changes (Y/N)?" on the
// window's last row first (N gives the lines back unchanged, Y keeps them,
// any other key goes on editing).
#include "WinImpl.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace morka {

namespace {

enum : int {
    KEY_UP = 11, KEY_DOWN = 10, KEY_LEFT = 8, KEY_RIGHT = 12, KEY_HOME = 20, KEY_END = 25, KEY_PGUP = 2,
    KEY_PGDN = 16, KEY_BACKSPACE = 127, KEY_DELETE = 26, KEY_INSERT = 18, KEY_ENTER = 13, KEY_ESCAPE = 27,
};

class CEditor {
public:
    CEditor(CTermWin& w, std::vector<std::string> aLines, int iWrap, int iCase, bool bView)
        : m_w(w), m_aLines(std::move(aLines)), m_bWrap(iWrap == EDIT_WRAP), m_iCase(iCase), m_bView(bView) {
        if (m_aLines.empty()) m_aLines.emplace_back();
    }

    void Start(int iFirst) {
        m_iLine = std::clamp(iFirst - 1, 0, static_cast<int>(m_aLines.size()) - 1);
        Draw();
    }

    // Takes one key; false when it ends the edit.
    bool Key(int iKey) {
        if (iKey == -1 || iKey == KEY_ESCAPE) return false;
        int nLines = static_cast<int>(m_aLines.size());
        switch (iKey) {
        case KEY_UP: m_iLine = std::max(m_iLine - 1, 0); break;
        case KEY_DOWN: m_iLine = std::min(m_iLine + 1, nLines - 1); break;
        case KEY_PGUP: m_iLine = std::max(m_iLine - m_w.nHeight, 0); break;
        case KEY_PGDN: m_iLine = std::min(m_iLine + m_w.nHeight, nLines - 1); break;
        case KEY_HOME: m_iCol = 0; break;
        case KEY_END: m_iCol = Len(); break;
        case KEY_LEFT:
            if (m_iCol > 0) {
                m_iCol = std::min(m_iCol, Len()) - 1;
            } else if (m_iLine > 0) {
                --m_iLine;
                m_iCol = Len();
            }
            break;
        case KEY_RIGHT:
            if (m_iCol < Len()) {
                ++m_iCol;
            } else if (m_iLine + 1 < nLines) {
                ++m_iLine;
                m_iCol = 0;
            }
            break;
        case KEY_INSERT: m_bInsert = !m_bInsert; break;
        default:
            if (!m_bView) Edit(iKey);
            break;
        }
        Draw();
        return true;
    }

    bool Changed() const { return m_bChanged; }
    std::vector<std::string> const& Lines() const { return m_aLines; }

    // Shows a question on the last row and the cursor after it.
    void Ask(char const* pszText) {
        int iRow = m_w.nHeight - 1;
        t_pScreen->ClearEol(m_w, iRow, 0);
        std::string s(pszText);
        for (int i = 0; i < static_cast<int>(s.size()) && i < m_w.nWidth; ++i)
            t_pScreen->Cell(m_w, iRow, i, t_TermGlyph(static_cast<unsigned char>(s[static_cast<std::size_t>(i)])));
        m_w.iRow = iRow;
        m_w.iColumn = std::min(static_cast<int>(s.size()), m_w.nWidth - 1);
        t_WinUpdate();
    }
    void Draw() {
        int nLines = static_cast<int>(m_aLines.size());
        m_iLine = std::clamp(m_iLine, 0, nLines - 1);
        if (m_iLine < m_iTop) m_iTop = m_iLine;
        if (m_iLine >= m_iTop + m_w.nHeight) m_iTop = m_iLine - m_w.nHeight + 1;
        for (int iRow = 0; iRow < m_w.nHeight; ++iRow) {
            t_pScreen->ClearEol(m_w, iRow, 0);
            int i = m_iTop + iRow;
            if (i >= nLines) continue;
            std::string const& s = m_aLines[static_cast<std::size_t>(i)];
            for (int k = 0; k < static_cast<int>(s.size()) && k < m_w.nWidth; ++k)
                t_pScreen->Cell(m_w, iRow, k, t_TermGlyph(static_cast<unsigned char>(s[static_cast<std::size_t>(k)])));
        }
        m_w.iRow = m_iLine - m_iTop;
        m_w.iColumn = std::min({m_iCol, Len(), m_w.nWidth - 1});
        t_WinUpdate();
    }

private:
    std::string& Line() { return m_aLines[static_cast<std::size_t>(m_iLine)]; }
    int Len() { return static_cast<int>(Line().size()); }
    std::vector<std::string>::iterator At(int i) { return m_aLines.begin() + i; }

    void Edit(int iKey) {
        m_iCol = std::min(m_iCol, Len());
        std::size_t uCol = static_cast<std::size_t>(m_iCol);
        if (iKey == KEY_BACKSPACE) {
            if (m_iCol > 0) {
                Line().erase(uCol - 1, 1);
                --m_iCol;
            } else if (m_iLine > 0) {
                std::string sRest = Line();
                m_aLines.erase(At(m_iLine));
                --m_iLine;
                m_iCol = Len();
                Line() += sRest;
            } else {
                return;
            }
        } else if (iKey == KEY_DELETE) {
            if (m_iCol < Len()) {
                Line().erase(uCol, 1);
            } else if (m_iLine + 1 < static_cast<int>(m_aLines.size())) {
                Line() += m_aLines[static_cast<std::size_t>(m_iLine + 1)];
                m_aLines.erase(At(m_iLine + 1));
            } else {
                return;
            }
        } else if (iKey == KEY_ENTER) {
            std::string sRest = Line().substr(uCol);
            Line().erase(uCol);
            m_aLines.insert(At(m_iLine + 1), sRest);
            ++m_iLine;
            m_iCol = 0;
        } else if (iKey >= 32 && iKey < 256) {
            char c = static_cast<char>(iKey);
            if (m_iCase == EDIT_CASE_UPPER) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (m_iCase == EDIT_CASE_LOWER) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool bGrows = m_bInsert || m_iCol == Len();
            if (bGrows && Len() >= m_w.nWidth && !m_bWrap) {
                t_pScreen->Bell();
                return;
            }
            if (bGrows)
                Line().insert(uCol, 1, c);
            else
                Line()[uCol] = c;
            ++m_iCol;
            if (Len() > m_w.nWidth) {
                // Wrap: what passes the last column starts a new line below.
                std::string sRest = Line().substr(static_cast<std::size_t>(m_w.nWidth));
                Line().erase(static_cast<std::size_t>(m_w.nWidth));
                m_aLines.insert(At(m_iLine + 1), sRest);
                if (m_iCol > m_w.nWidth) {
                    ++m_iLine;
                    m_iCol -= m_w.nWidth;
                }
            }
        } else {
            return;
        }
        m_bChanged = true;
    }

    CTermWin& m_w;
    std::vector<std::string> m_aLines;
    bool m_bWrap;
    int m_iCase;
    bool m_bView;
    bool m_bInsert = true;
    bool m_bChanged = false;
    int m_iLine = 0, m_iCol = 0, m_iTop = 0;
};

}  // namespace

int wEdit(int iWindow, int iFirst, std::vector<CBString>& asLines, int iAsk, int iWrap, int iCase, int iMode) {
    if (int iCode = t_WinCheckOpen(iWindow, true)) return iCode;
    if (iAsk < EDIT_QUIT_SILENT || iAsk > EDIT_QUIT_ASK || iWrap < EDIT_NOWRAP || iWrap > EDIT_WRAP ||
        iCase < EDIT_CASE_ASIS || iCase > EDIT_CASE_LOWER || iMode < EDIT_MODE_EDIT || iMode > EDIT_MODE_VIEW)
        return WERR_ARGUMENT;
    std::vector<std::string> aLines;
    for (CBString const& s : asLines) aLines.push_back(s.str());
    CTermWin& w = Term.aWins[iWindow];
    int iOldActive = Term.iActive;
    Term.iActive = iWindow;
    bool bKeep = true;
    {
        CEditor editor(w, std::move(aLines), iWrap, iCase, iMode == EDIT_MODE_VIEW);
        {
            CTermBusy busy;
            editor.Start(iFirst);
        }
        for (;;) {
            int iKey = TermConvIn(TermServGetch(0));
            CTermBusy busy;
            if (editor.Key(iKey)) continue;
            if (iKey == -1 || iAsk != EDIT_QUIT_ASK || !editor.Changed()) break;
            editor.Ask("Keep changes (Y/N)?");
            int iAnswer = TermConvIn(TermServGetch(0));
            if (iAnswer >= 0 && iAnswer < 256) iAnswer = std::toupper(iAnswer);
            if (iAnswer == 'Y' || iAnswer == -1) break;
            if (iAnswer == 'N') {
                bKeep = false;
                break;
            }
            editor.Draw();
        }
        if (bKeep && editor.Changed()) {
            asLines.clear();
            for (std::string const& s : editor.Lines()) asLines.emplace_back(s);
        }
    }
    Term.iActive = iOldActive;
    t_WinUpdate();
    return 0;
}

}  // namespace morka
