// g_linput: G_LINPUT, the editor of one fixed-length field at the cursor,
// shown in a window of width columns that scrolls sideways. Choices:
// - keys are read with the timed key read of GKey.h (no signal); -1 (the
//   keyboard is gone) ends the input with -1;
// - key codes of 256 and above (function keys and the other key tokens)
//   end the input as the control keys do, instead of being typed;
// - the cursor shape found at the start is put back at the end;
// - scrolling rewrites the visible part of the window (a few dozen bytes),
//   which every terminal shows alike;
// - a width of 0, below 0 or above the field length shows the whole field;
//   typing that moves the cursor out of the window scrolls it in insert
//   mode as in overwrite mode.
#include <gcalls.h>
#include <morka/CharClass.h>
#include <morka/Term.h>

#include "gcalls/GCommon.h"
#include "gcalls/GKey.h"

#include <algorithm>
#include <string>

namespace morka {

namespace {

enum : int {
    GL_RIGHT = 6, GL_BELL = 7, GL_LEFT = 8, GL_CURSOR_OFF = 21, GL_CURSOR_ON = 25,
    GL_ENTER = 13, GL_KEY_LEFT = 8, GL_KEY_RIGHT = 12, GL_KEY_RUBOUT = 127, GL_KEY_DELETE = 26, GL_KEY_INSERT = 18,
};

class CLineEdit {
public:
    CLineEdit(CBString const& options, CBString const& initial, int nWidth, int iRow, int iColumn)
        : m_sField(initial.str()), m_iRow(iRow), m_iColumn(iColumn) {
        std::string const& o = options.str();
        m_cCase = o.empty() ? 0 : o[0];
        m_bClear = o.size() >= 2 && (o[1] == 'C' || o[1] == 'c');
        m_bAutoEnd = o.find_first_of("aA") != std::string::npos;
        int nLen = Length();
        m_nWidth = nWidth <= 0 || nWidth > nLen ? nLen : nWidth;
    }

    int Length() const { return static_cast<int>(m_sField.size()); }
    std::string const& Field() const { return m_sField; }
    int WindowEnd() const { return m_iColumn + m_nWidth; }

    // Shows the window from field position iFrom to its end, then the
    // cursor back in place.
    void Redraw(int iFrom) {
        iFrom = std::max(iFrom, m_iOffset);
        int iEnd = std::min(m_iOffset + m_nWidth, Length());
        if (iFrom < iEnd) {
            at(m_iColumn + iFrom - m_iOffset, m_iRow);
            TermWrite(m_sField.data() + iFrom, iEnd - iFrom);
        }
        at(m_iColumn + m_iPos - m_iOffset, m_iRow);
        TermPut(GL_CURSOR_ON);
    }

    // Runs the editor; the status of G_LINPUT.
    int Run(int nSeconds, int iTimeoutKey) {
        Redraw(0);
        bool bFirst = true;
        for (;;) {
            int iKey = _GReadKey(nSeconds, iTimeoutKey);
            if (iKey == GL_ENTER) return bFirst ? GL_ENTER : 0;
            bool bWasFirst = bFirst;
            bFirst = false;
            if (iKey < 0 || iKey >= 256) return iKey;
            switch (iKey) {
            case GL_KEY_LEFT: Left(); break;
            case GL_KEY_RIGHT: Right(); break;
            case GL_KEY_RUBOUT:
                if (m_iPos > 0) {
                    Left();
                    Delete();
                }
                break;
            case GL_KEY_DELETE: Delete(); break;
            case GL_KEY_INSERT: m_bInsert = !m_bInsert; break;
            default:
                if (iKey < 32) return iKey;
                if (Type(iKey, bWasFirst)) return m_iLastTyped;
                break;
            }
        }
    }

private:
    void Left() {
        if (m_iPos == 0) return;
        --m_iPos;
        if (m_iPos < m_iOffset) {
            --m_iOffset;
            Redraw(m_iOffset);
        } else {
            TermPut(GL_LEFT);
        }
    }

    void Right() {
        if (m_iPos >= Length()) {
            TermPut(GL_BELL);
            return;
        }
        ++m_iPos;
        if (m_iPos - m_iOffset >= m_nWidth && m_iPos < Length()) {
            ++m_iOffset;
            Redraw(m_iOffset);
        } else {
            TermPut(GL_RIGHT);
        }
    }

    void Delete() {
        if (m_iPos >= Length()) return;
        m_sField.erase(static_cast<std::size_t>(m_iPos), 1);
        m_sField.push_back(' ');
        if (m_iPos < m_iOffset) {
            --m_iOffset;
            Redraw(m_iOffset);
        } else {
            Redraw(m_iPos);
        }
    }

    int Cased(int c) const {
        if (m_cCase == 'U' || m_cCase == 'u') return t_toupper(c);
        if (m_cCase == 'L' || m_cCase == 'l') return t_isupper(c) ? t_tolower(c) : t_toupper(c);
        return c;
    }

    // Types c; true when the automatic end comes with it.
    bool Type(int c, bool bFirst) {
        if (bFirst && m_bClear) {
            m_sField.assign(m_sField.size(), ' ');
            Redraw(m_iOffset);
        }
        c = Cased(c);
        if (m_iPos >= Length()) {
            TermPut(GL_BELL);
            return false;
        }
        ++m_iPos;
        std::size_t iAt = static_cast<std::size_t>(m_iPos - 1);
        bool bScroll = m_iPos - m_iOffset >= m_nWidth && m_iPos < Length();
        if (!m_bInsert || m_iPos == Length()) {
            m_sField[iAt] = static_cast<char>(c);
            if (bScroll) {
                ++m_iOffset;
                Redraw(m_iOffset);
            } else {
                TermPut(c);
            }
        } else {
            m_sField.insert(iAt, 1, static_cast<char>(c));
            m_sField.pop_back();
            if (bScroll) ++m_iOffset;
            Redraw(bScroll ? m_iOffset : m_iPos - 1);
        }
        m_iLastTyped = c;
        return m_bAutoEnd && m_iPos == Length();
    }

    std::string m_sField;
    int m_iRow, m_iColumn;     // screen place of the field's first column
    int m_nWidth = 0;
    int m_iPos = 0;            // characters before the cursor
    int m_iOffset = 0;         // first visible character
    bool m_bInsert = false;
    char m_cCase = 0;
    bool m_bClear = false;
    bool m_bAutoEnd = false;
    int m_iLastTyped = 0;
};

// The editor with its prompt and end; the status.
int s_Linput(CInt16& status, CBString const& options, CBString const& prompt, CBString const& after,
             CBString const& initial, CBString& result, int nWidth, int nSeconds, int iTimeoutKey) {
    CGCursor cursor;
    if (cursor.Shape() == 0) TermPut(GL_CURSOR_OFF);
    if (!prompt.empty()) TermWrite(prompt.data(), prompt.length());
    int iRow, iColumn, iShape;
    TermGetCursor(iRow, iColumn, iShape);
    CLineEdit edit(options, initial, nWidth, iRow, iColumn);
    int iStatus = edit.Run(nSeconds, iTimeoutKey);
    result = CBString(edit.Field());
    if (!after.empty()) TermWrite(after.data(), after.length());
    at(edit.WindowEnd(), iRow);
    status = iStatus;
    return _GStatus(iStatus);
}

}  // namespace

int G_LINPUT(CInt16& status, CBString options, CBString prompt, CBString after, CBString initial,
             CBString& result, CInt16 width, CInt16 seconds, CInt16 timeoutKey) {
    return _GKeyboardCall(
        [&] { return s_Linput(status, options, prompt, after, initial, result, width, seconds, timeoutKey); });
}

}  // namespace morka
