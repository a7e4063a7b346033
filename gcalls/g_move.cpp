// g_move: G_MOVE (the position in a selection list after a key) and
// G_GETCOLOR (the default colours). G_MOVE reads allowed and marked only
// within their length: an item past the end of allowed is not selectable.
#include <gcalls.h>

#include "gcalls/GCommon.h"

#include <cstdlib>

namespace morka {

namespace {

// Character i (from 1) of s is 'Y'.
bool s_Yes(CBString const& s, int i) { return i >= 1 && i <= s.length() && s[i - 1] == 'Y'; }

// The first selectable item from iFrom stepping by iStep (+1 / -1) while it
// stays within first..last; iNone when there is none.
int s_Find(CBString const& allowed, int iFrom, int iStep, int iFirst, int iLast, int iNone) {
    for (int i = iFrom; i >= iFirst && i <= iLast; i += iStep)
        if (s_Yes(allowed, i)) return i;
    return iNone;
}

// An environment value as a decimal number; iDefault when it is not set.
int s_EnvNumber(char const* pszName, int iDefault) {
    char const* psz = std::getenv(pszName);
    return psz ? std::atoi(psz) : iDefault;
}

}  // namespace

int G_MOVE(CInt16& pos, CInt16 first, CInt16 last, CBString allowed, CBString marked, CInt16 key) {
    int iPos = pos, iFirst = first, iLast = last;
    switch (static_cast<int>(key)) {
    case 0: case 13: iPos = s_Find(allowed, iPos + 1, 1, iFirst, iLast, iLast + 1); break;
    case 3: case 9: case 10: iPos = s_Find(allowed, iPos + 1, 1, iFirst, iLast, iPos); break;
    case 7: case 20: iPos = s_Find(allowed, iFirst, 1, iFirst, iLast, iFirst - 1); break;
    case 6: iPos = iLast + 1; break;
    case 5: case 25: iPos = s_Find(allowed, iLast, -1, iFirst, iLast, iLast + 1); break;
    case 11: iPos = s_Find(allowed, iPos - 1, -1, iFirst, iLast, iPos); break;
    case 21:
    case 24: {
        int iStep = key == 21 ? -1 : 1;
        for (int i = iPos + iStep; i >= iFirst && i <= iLast; i += iStep) {
            if (!s_Yes(allowed, i)) continue;
            iPos = i;
            if (s_Yes(marked, i)) break;
        }
        break;
    }
    default: break;
    }
    pos = iPos;
    return _GStatus(pos);
}

int G_GETCOLOR(CInt16& fg, CInt16& bg, CInt16& fg2, CInt16& bg2) {
    fg = s_EnvNumber("b_dfltfgc", 7);
    bg = s_EnvNumber("b_dfltbgc", 1);
    fg2 = 7;
    bg2 = 4;
    return _GStatus(0);
}

}  // namespace morka
