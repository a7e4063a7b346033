// g_strconv: G_STRCONV, byte conversion between the system's set and the DOS
// and ISO sets. The pair of sets picks one 256-byte map, built once per call
// from the legacy tables (bytes below the table's first entry map to
// themselves), and the string is run through it.
// Choices: a target of the source's own family (d to p, i to w, t to t)
// leaves the string as it is; an unknown source leaves it too, except that
// the target 'a' with a substitute turns every byte above 127 into the
// substitute. A known source with an unknown target gives zero bytes.
#include <gcalls.h>

#include "gcalls/GCommon.h"
#include "gcalls/GConv.h"

#include <array>

namespace morka {

namespace {

enum EFamily { FAM_NONE, FAM_DOS, FAM_ISO, FAM_SYS };

EFamily s_Family(int c) {
    switch (c) {
    case 'd': case 'm': case 'p': return FAM_DOS;
    case 'i': case 'w': return FAM_ISO;
    case 't': return FAM_SYS;
    default: return FAM_NONE;
    }
}

// The first character of a code with bit 0x20 set (any case); 0 when empty.
int s_Code(CBString const& s) { return s.empty() ? 0 : (static_cast<unsigned char>(s[0]) | 0x20); }

struct CConvRoute {
    EFamily eFrom, eTo;
    unsigned char const* pTable;
    int iFirst;
};

constexpr CConvRoute s_aRoutes[] = {
    {FAM_DOS, FAM_SYS, _dos2zzr, 128}, {FAM_DOS, FAM_ISO, _dos2lt9, 128},
    {FAM_ISO, FAM_SYS, _iso2zzr, 160}, {FAM_ISO, FAM_DOS, _iso2dos, 160},
    {FAM_SYS, FAM_DOS, _zzr2dos, 128}, {FAM_SYS, FAM_ISO, _zzr2lt9, 160},
};

using CByteMap = std::array<unsigned char, 256>;

CByteMap s_Identity() {
    CByteMap a;
    for (int c = 0; c < 256; ++c) a[c] = static_cast<unsigned char>(c);
    return a;
}

// The map of one conversion; false when the string stays as it is.
bool s_Map(int iFrom, int iTo, int iSubst, CByteMap& aMap) {
    EFamily eFrom = s_Family(iFrom), eTo = s_Family(iTo);
    aMap = s_Identity();
    if (eFrom == FAM_NONE) {
        if (iTo != 'a' || iSubst == 0) return false;
        for (int c = 128; c < 256; ++c) aMap[c] = static_cast<unsigned char>(iSubst);
        return true;
    }
    if (eFrom == eTo) return false;
    CConvRoute const* pRoute = nullptr;
    for (CConvRoute const& r : s_aRoutes)
        if (r.eFrom == eFrom && r.eTo == eTo) pRoute = &r;
    if (!pRoute) {
        aMap.fill(0);
        return true;
    }
    for (int c = pRoute->iFirst; c < 256; ++c) aMap[c] = pRoute->pTable[c - pRoute->iFirst];
    if (iFrom == 'd') {
        // The DOS paragraph and section signs sit among the control codes.
        bool bSys = eTo == FAM_SYS;
        for (unsigned char& b : aMap) {
            if (b == 21) b = bSys ? 0xEB : 0xA7;
            else if (b == 31) b = bSys ? 0xE7 : 0xA4;
        }
    }
    return true;
}

}  // namespace

int G_STRCONV(CBString& s, CBString from, CBString to, CBString subst) {
    CByteMap aMap;
    int iSubst = subst.empty() ? 0 : static_cast<unsigned char>(subst[0]);
    if (s_Map(s_Code(from), s_Code(to), iSubst, aMap)) {
        for (char& c : s.str()) c = static_cast<char>(aMap[static_cast<unsigned char>(c)]);
    }
    return _GStatus(0);
}

}  // namespace morka
