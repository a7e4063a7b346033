// g_fmta: G_FMTA (a value laid out by a position template) and G_FMTMSK (a
// numeric edit mask). Every write stays inside the result: G_FMTA skips
// position bytes below '!' (they would name a place before the output) and
// stops at the end of the value when positions has more characters than the
// value; G_FMTMSK skips a decimal point that falls before the mask and
// leaves the mask alone when layout has fewer than 4 characters. The "#####"
// pattern cuts the template to 5 characters only when positions has a fifth
// character and it is '%'.
#include <gcalls.h>
#include <velbra/FuncStr.h>

#include "gcalls/GCommon.h"

namespace morka {

int G_FMTA(CInt16& matched, CBString& value, CBString pattern, CBString positions, CBString tmpl) {
    matched = 0;
    if (value.empty() || pattern.empty() || positions.empty()) return _GStatus(matched);
    int nOld = value.length();
    value = Trim(value);
    if (Match(value, pattern)) {
        matched = -1;
        if (!tmpl.empty()) {
            std::string sOut = tmpl.str();
            std::string const& sPos = positions.str();
            if (pattern == "#####" && sPos.size() >= 5 && sPos[4] == '%') sOut.resize(5, ' ');
            std::string const& sValue = value.str();
            for (std::size_t k = 0; k < sPos.size() && k < sValue.size(); ++k) {
                int iPos = static_cast<unsigned char>(sPos[k]) - '!';
                if (iPos < 0) continue;
                if (sOut.size() <= static_cast<std::size_t>(iPos)) sOut.resize(static_cast<std::size_t>(iPos) + 1, ' ');
                sOut[static_cast<std::size_t>(iPos)] = sValue[k];
            }
            value = CBString(std::move(sOut));
        }
    }
    if (value.length() < nOld) value = Rpad(value, nOld);
    return _GStatus(matched);
}

int G_FMTMSK(CBString& mask, CBString layout) {
    std::string& m = mask.str();
    std::string const& s = layout.str();
    if (s.size() < 4 || m.empty()) return _GStatus(0);
    int nLen = static_cast<int>(m.size());
    m.assign(m.size(), s[2] == ' ' ? '#' : '9');
    int nDecimals = s[1] >= '0' && s[1] <= '9' ? s[1] - '0' : 0;
    int iPoint = nLen - nDecimals - 1;
    if (nDecimals != 0 && iPoint >= 0) m[static_cast<std::size_t>(iPoint)] = '.';
    if (s[3] == '-') {
        m.erase(0, 1);
        m.push_back('-');
    }
    return _GStatus(0);
}

}  // namespace morka
