// g_dspbox: boxes and shadows (G_DSPBOX, G_RSTBOX, G_DSPSHA, G_RSTSHA,
// G_STRBOX). One drawing routine serves the screen and the string: a pen
// sends its bytes to the terminal (TermPut) through the clip rectangle, or
// appends them to a string without clipping. The clip lives for one drawing:
// G_RSTBOX / G_RSTSHA set it, the drawing clears it when it ends.
// Choice: G_RSTSHA tests the clip against the whole area of box and shadow
// (left..right + 2, top..bottom + 1), so a clip that covers only the shadow
// redraws it.
#include <gcalls.h>
#include <morka/Term.h>

#include "gcalls/GCommon.h"

#include <algorithm>
#include <string>

namespace morka {

namespace {

// Terminal bytes of a drawing.
enum : int {
    GB_UPDATE = 3, GB_MOVE = 16,
    GB_RAISED_1 = 15, GB_RAISED_2 = 5, GB_SUNKEN_1 = 14, GB_SUNKEN_2 = 4,
};

// The line-drawing set: corners top-left, top-right, bottom-right,
// bottom-left, then the horizontal and the vertical line.
struct CLineSet {
    int iTopLeft, iTopRight, iBottomRight, iBottomLeft, iHorizontal, iVertical;
};
constexpr CLineSet s_aSets[2] = {
    {160, 161, 162, 163, 169, 170},   // single
    {175, 176, 177, 178, 184, 185},   // double
};

// The clip rectangle (_blc 0: none) and whether the cursor already stands
// where the next character of a horizontal run goes.
int _blc = 0, _brc = 0, _btr = 0, _bbr = 0;
bool _ins = false;

void s_SetClip(int iLeft, int iTop, int iRight, int iBottom) {
    _blc = iLeft;
    _brc = iRight;
    _btr = iTop;
    _bbr = iBottom;
}

class CPen {
public:
    // pOut null: to the terminal, through the clip; else into *pOut.
    explicit CPen(std::string* pOut) : m_pOut(pOut) {}

    void Byte(int c) {
        if (m_pOut) m_pOut->push_back(static_cast<char>(c));
        else TermPut(c & 0xFF);
    }
    void Pair(int a, int b) {
        Byte(a);
        Byte(b);
    }
    void Move(int iColumn, int iRow) {
        Byte(GB_MOVE);
        Byte(iColumn + 31);
        Byte(iRow + 31);
    }
    bool Visible(int iColumn, int iRow) const {
        return m_pOut || (iColumn >= _blc && iColumn <= _brc && iRow >= _btr && iRow <= _bbr);
    }
    void Char(int c, int iColumn, int iRow) {
        _ins = Visible(iColumn, iRow);
        if (!_ins) return;
        Move(iColumn, iRow);
        Byte(c);
    }
    void Across(int c, int n, int iColumn, int iRow) {
        for (int i = 0; i < n; ++i) {
            if (!Visible(iColumn + i, iRow)) {
                _ins = false;
                continue;
            }
            if (!_ins) Move(iColumn + i, iRow);
            Byte(c);
            _ins = true;
        }
    }
    void Down(int c, int n, int iColumn, int iRow) {
        for (int i = 0; i < n; ++i) Char(c, iColumn, iRow + i);
    }

private:
    std::string* m_pOut;
};

// The pairs of a style: the first for the top and left parts, the second for
// the others; 0 for none.
void s_Pairs(int iStyle, int& iFirst, int& iSecond) {
    bool bRaised = iStyle & 4, bSunken = !bRaised && (iStyle & 8);
    iFirst = bRaised ? GB_RAISED_1 : bSunken ? GB_SUNKEN_1 : 0;
    iSecond = bRaised ? GB_SUNKEN_1 : bSunken ? GB_RAISED_1 : 0;
}

void s_Pair(CPen& pen, int iFirstByte) {
    if (iFirstByte == GB_RAISED_1) pen.Pair(GB_RAISED_1, GB_RAISED_2);
    else if (iFirstByte == GB_SUNKEN_1) pen.Pair(GB_SUNKEN_1, GB_SUNKEN_2);
}

// The box, line or nothing of a style, without the bytes 3 and the final
// cursor move. bString: the string form (its own final pair).
void s_Box(CPen& pen, int iStyle, int iLeft, int iTop, int iRight, int iBottom, bool bString) {
    _ins = false;
    CLineSet const& edge = s_aSets[iStyle & 1];
    if (iRight == iLeft) {
        pen.Down(edge.iVertical, iBottom - iTop + 1, iLeft, iTop);
        return;
    }
    if (iBottom == iTop) {
        pen.Across(edge.iHorizontal, iRight - iLeft + 1, iLeft, iTop);
        return;
    }
    if ((iStyle & 3) == 3) return;
    CLineSet const& corner = s_aSets[(iStyle & 3) == 1 ? 1 : 0];
    int iFirst, iSecond;
    s_Pairs(iStyle, iFirst, iSecond);
    s_Pair(pen, iFirst);
    pen.Char(corner.iTopLeft, iLeft, iTop);
    pen.Across(edge.iHorizontal, iRight - iLeft - 1, iLeft + 1, iTop);
    s_Pair(pen, iSecond);
    pen.Char(corner.iTopRight, iRight, iTop);
    s_Pair(pen, iFirst);
    pen.Char(corner.iBottomLeft, iLeft, iBottom);
    s_Pair(pen, iSecond);
    pen.Across(edge.iHorizontal, iRight - iLeft - 1, iLeft + 1, iBottom);
    pen.Char(corner.iBottomRight, iRight, iBottom);
    s_Pair(pen, iFirst);
    pen.Down(edge.iVertical, iBottom - iTop - 1, iLeft, iTop + 1);
    s_Pair(pen, iSecond);
    pen.Down(edge.iVertical, iBottom - iTop - 1, iRight, iTop + 1);
    if (bString) s_Pair(pen, iFirst);
    else pen.Pair(GB_RAISED_1, GB_RAISED_2);
}

// The end of a screen drawing: cursor to (left, top), update, no clip.
void s_EndDrawing(CPen& pen, int iLeft, int iTop) {
    pen.Move(iLeft, iTop);
    pen.Byte(GB_UPDATE);
    _blc = 0;
}

// True when the clip rectangle overlaps the area and does not lie strictly
// inside the box (where no edge can be).
bool s_Touches(int iLeft, int iTop, int iRight, int iBottom, int iAreaRight, int iAreaBottom, int iClipLeft,
               int iClipTop, int iClipRight, int iClipBottom) {
    if (std::max(iLeft, iClipLeft) > std::min(iAreaRight, iClipRight)) return false;
    if (std::max(iTop, iClipTop) > std::min(iAreaBottom, iClipBottom)) return false;
    return !(iClipTop > iTop && iBottom > iClipBottom && iLeft < iClipLeft && iRight > iClipRight);
}

}  // namespace

int G_DSPBOX(CInt16 style, CInt16 left, CInt16 top, CInt16 right, CInt16 bottom) {
    if (_blc == 0) s_SetClip(left, top, right, bottom);
    CPen pen(nullptr);
    pen.Byte(GB_UPDATE);
    s_Box(pen, style, left, top, right, bottom, false);
    s_EndDrawing(pen, left, top);
    return _GStatus(0);
}

int G_RSTBOX(CInt16 style, int left, CInt16 top, CInt16 right, CInt16 bottom, int clipLeft, CInt16 clipTop,
             CInt16 clipRight, CInt16 clipBottom) {
    if (s_Touches(left, top, right, bottom, right, bottom, clipLeft, clipTop, clipRight, clipBottom)) {
        s_SetClip(clipLeft, clipTop, clipRight, clipBottom);
        return G_DSPBOX(style, CInt16(left), top, right, bottom);
    }
    return _GStatus(0);
}

int G_DSPSHA(CInt16 left, CInt16 top, CInt16 right, CInt16 bottom) {
    if (_blc == 0) s_SetClip(left, top, right + 2, bottom + 1);
    CPen pen(nullptr);
    pen.Byte(GB_UPDATE);
    _ins = false;
    if (bottom == top) {
        pen.Across(' ', right - left + 1, left + 2, bottom + 1);
    } else if (left != right) {
        for (int iRow = top + 1; iRow <= bottom; ++iRow) {
            _ins = false;
            pen.Across(' ', 2, right + 1, iRow);
        }
        _ins = false;
        pen.Across(' ', right - left + 1, left + 2, bottom + 1);
    }
    s_EndDrawing(pen, left, top);
    return _GStatus(0);
}

int G_RSTSHA(CInt16 left, CInt16 top, CInt16 right, CInt16 bottom, CInt16 clipLeft, CInt16 clipTop,
             CInt16 clipRight, CInt16 clipBottom) {
    if (s_Touches(left, top, right, bottom, right + 2, bottom + 1, clipLeft, clipTop, clipRight, clipBottom)) {
        s_SetClip(clipLeft, clipTop, clipRight, clipBottom);
        return G_DSPSHA(left, top, right, bottom);
    }
    return _GStatus(0);
}

int G_STRBOX(CBString& out, CInt16 style, CInt16 left, CInt16 top, CInt16 right, CInt16 bottom) {
    std::string s;
    CPen pen(&s);
    s_Box(pen, style, left, top, right, bottom, true);
    pen.Move(left, top);
    out = CBString(std::move(s));
    return _GStatus(0);
}

}  // namespace morka
