// g_date: G_DTOS and G_STOD, dates to and from the sortable form yyyymmdd.
// The pieces are copied as text (no number is read or checked), so the
// routines never fail; a string of the wrong length becomes "". G_STOD
// writes the form named by the OPTION DATEFORM letter, as the date
// functions do.
#include <gcalls.h>
#include <morka/Settings.h>

#include "gcalls/GCommon.h"

namespace morka {

namespace {

// Characters iPos.. (to the end when nLen < 0) of s; "" past its end.
std::string s_Part(std::string const& s, std::size_t iPos, int nLen = -1) {
    if (iPos >= s.size()) return std::string();
    return nLen < 0 ? s.substr(iPos) : s.substr(iPos, static_cast<std::size_t>(nLen));
}

}  // namespace

int G_DTOS(CBString& s) {
    std::string const& d = s.str();
    std::string r;
    if (d.size() == 8 || d.size() == 10) {
        if (d[2] == '-') r = s_Part(d, 6) + s_Part(d, 3, 2) + s_Part(d, 0, 2);
        else if (d[2] == '/') r = s_Part(d, 6) + s_Part(d, 0, 2) + s_Part(d, 3, 2);
        else if (d[2] == '.') r = s_Part(d, 0, 2) + s_Part(d, 3, 2) + s_Part(d, 6);
        else if (d[4] == '.') r = s_Part(d, 0, 4) + s_Part(d, 5, 2) + s_Part(d, 8);
        if (!r.empty() && d.size() == 8) r = "19" + r;
    }
    s = CBString(r);
    return _GStatus(0);
}

int G_STOD(CBString& s) {
    std::string const& d = s.str();
    std::string r;
    if (d.size() == 10) {
        std::string sYear = d.substr(0, 4), sMonth = d.substr(4, 2), sDay = d.substr(6, 2);
        switch (Morka.cDateForm) {
        case 'E': r = sDay + "-" + sMonth + "-" + sYear; break;
        case 'A': r = sMonth + "/" + sDay + "/" + sYear; break;
        default: r = sYear + "." + sMonth + "." + sDay; break;
        }
    }
    s = CBString(r);
    return _GStatus(0);
}

}  // namespace morka
