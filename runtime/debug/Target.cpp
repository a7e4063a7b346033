// Target: the variable references of print, set and watch, and the system
// variables map. Names are looked up without regard to case: first the
// system variables, then the current procedure's map (any scope), then the
// global map by scope: COMMON, PUBLIC, LOCAL, and last the members of the
// global records (scopes 9 to 12, named "RECORD.MEMBER"), so that a member
// of a global record can be printed and watched like any variable.
#include <velbra/Debug.h>
#include <velbra/Startup.h>

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace morka {

namespace {

// The system variables, each under an underscore and a dot spelling that share one storage; the
// entry with cType 0 ends the table, which is where s_Lookup stops.
CTypeMap const s_aSysVars[] = {
    {'l', SCOPE_PUBLIC, nullptr, "CALL_RETURN_VALUE", &CALL_RETURN_VALUE, nullptr, nullptr, nullptr, nullptr, 4},
    {'l', SCOPE_PUBLIC, nullptr, "CALL.RETURN.VALUE", &CALL_RETURN_VALUE, nullptr, nullptr, nullptr, nullptr, 4},
    {'l', SCOPE_PUBLIC, nullptr, "CSI_RETURN_CODE", &CSI_RETURN_CODE, nullptr, nullptr, nullptr, nullptr, 4},
    {'l', SCOPE_PUBLIC, nullptr, "CSI.RETURN.CODE", &CSI_RETURN_CODE, nullptr, nullptr, nullptr, nullptr, 4},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
};

// Walks the map up to its cType 0 entry and returns the first entry whose scope lies in
// [iScopeLow, iScopeHigh] and whose name matches ignoring case, so earlier entries shadow later
// ones; a null map finds nothing.
CTypeMap const* s_Lookup(CTypeMap const* pMap, std::string const& sName, int iScopeLow, int iScopeHigh) {
    for (; pMap && pMap->cType; ++pMap) {
        if (pMap->eScope < iScopeLow || pMap->eScope > iScopeHigh || !pMap->pszName) continue;
        if (strcasecmp(pMap->pszName, sName.c_str()) == 0) return pMap;
    }
    return nullptr;
}

char const* s_Blanks(char const* p) {
    while (*p == ' ') ++p;
    return p;
}

// A decimal number at p (blanks around it skipped); false with the message
// "<what> must be numeric." when none starts there.
bool s_Number(char const*& p, int& n, char const* pszWhat, CBString& sError) {
    // Digits past the point where the value reaches 100000000 are still consumed but no longer
    // added, so the int cannot overflow: "1234567890" gives 123456789.
    p = s_Blanks(p);
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        char ab[64];
        std::snprintf(ab, sizeof ab, "%s must be numeric.\r", pszWhat);
        sError = ab;
        return false;
    }
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (v < 100000000) v = v * 10 + (*p - '0');
        ++p;
    }
    n = static_cast<int>(v);
    p = s_Blanks(p);
    return true;
}

bool s_Expect(char const*& p, char c, CBString& sError) {
    if (*p == c) {
        p = s_Blanks(p + 1);
        return true;
    }
    char ab[48];
    // At the end of the text the message shows a blank instead of the terminating zero.
    std::snprintf(ab, sizeof ab, "Invalid character '%c'\r", *p ? *p : ' ');
    sError = ab;
    return false;
}

}  // namespace

CTypeMap const* pSysVars = s_aSysVars;

// Every field is reset first, so a failed parse never leaves indices or parts from an earlier
// reference; on failure the result is null and sError holds the message.
char const* CTarget::Parse(char const* pszText, bool bStrings) {
    pSystem = pSysVars;
    pVar = nullptr;
    nIndices = 0;
    iRow = iCol = iField = iSubfield = -1;
    iStart = iEnd = 0;
    sError = CBString();
    char const* p = s_Blanks(pszText ? pszText : "");
    if (!std::isalpha(static_cast<unsigned char>(*p))) {
        sError = "Invalid variable name\r";
        return nullptr;
    }
    std::string sName;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' || *p == '_') sName += *p++;
    // A '%' or '@' suffix turns off string parts and '$' turns them on, whatever the caller
    // passed; the suffix stays part of the name that is looked up.
    if (*p == '%' || *p == '@') {
        bStrings = false;
        sName += *p++;
    } else if (*p == '$') {
        bStrings = true;
        sName += *p++;
    }
    pVar = s_Lookup(pSystem, sName, SCOPE_PUBLIC, SCOPE_PUBLIC);
    // The procedure's map is searched over scopes 0 to 1000, which covers any scope; the global
    // map is then tried one scope at a time so that COMMON wins over PUBLIC and PUBLIC over LOCAL.
    if (!pVar) pVar = s_Lookup(pLocals, sName, 0, 1000);
    for (int iScope : {SCOPE_COMMON, SCOPE_PUBLIC, SCOPE_LOCAL})
        if (!pVar) pVar = s_Lookup(pGlobals, sName, iScope, iScope);
    if (!pVar) pVar = s_Lookup(pGlobals, sName, SCOPE_MEMBER_PUBLIC, SCOPE_MEMBER_LOCAL_STATIC);
    if (!pVar) {
        sError = CBString(std::string("Variable '") + sName + "' not found.\r");
        return nullptr;
    }
    p = s_Blanks(p);
    if (*p == '(') {
        p = s_Blanks(p + 1);
        if (!s_Number(p, iRow, "Row number", sError)) return nullptr;
        nIndices = 1;
        if (*p == ',') {
            ++p;
            if (!s_Number(p, iCol, "Column number", sError)) return nullptr;
            nIndices = 2;
        }
        if (!s_Expect(p, ')', sError)) return nullptr;
    }
    char cType = static_cast<char>(std::tolower(static_cast<unsigned char>(pVar->cType)));
    // Fields and positions are parsed only for a string variable when strings are allowed;
    // otherwise a '{' or '[' reaches the final check and is reported as an invalid character.
    bool bParts = bStrings && cType == 's';
    if (bParts && *p == '{') {
        p = s_Blanks(p + 1);
        if (!s_Number(p, iField, "Field number", sError)) return nullptr;
        if (*p == ',') {
            ++p;
            if (!s_Number(p, iSubfield, "Subfield number", sError)) return nullptr;
        }
        if (!s_Expect(p, '}', sError)) return nullptr;
    }
    if (bParts && *p == '[') {
        p = s_Blanks(p + 1);
        if (!s_Number(p, iStart, "Start position", sError)) return nullptr;
        if (!s_Expect(p, ':', sError)) return nullptr;
        if (!s_Number(p, iEnd, "End position", sError)) return nullptr;
        if (!s_Expect(p, ']', sError)) return nullptr;
        if (iStart < 1 || iEnd < 1) {
            sError = "Start and end positions must be > 0\r";
            return nullptr;
        }
    }
    // After the reference only the end of the text, '=', '<', '>' or 'a'/'A' may follow; the
    // returned pointer lets the caller read on from there.
    if (*p && *p != '=' && *p != '<' && *p != '>' && *p != 'a' && *p != 'A') {
        char ab[48];
        std::snprintf(ab, sizeof ab, "Invalid character '%c'\r", *p);
        sError = ab;
        return nullptr;
    }
    return p;
}

bool CTarget::operator==(CTarget const& o) const {
    // A NaN in dValue never equals itself, so two NaN values are counted as equal here and an
    // otherwise identical reference still matches.
    return pLocals == o.pLocals && pGlobals == o.pGlobals && pSystem == o.pSystem && pVar == o.pVar &&
           iCondition == o.iCondition && nIndices == o.nIndices && iRow == o.iRow && iCol == o.iCol &&
           iField == o.iField && iSubfield == o.iSubfield && iStart == o.iStart && iEnd == o.iEnd &&
           iValue16 == o.iValue16 && iValue32 == o.iValue32 &&
           (dValue == o.dValue || (dValue != dValue && o.dValue != o.dValue)) && sValue == o.sValue;
}

// Rebuilds the reference as lower-case text: row 3, column 2 and field 4 without a subfield give
// "name(3,2){4,-1}", because the subfield is printed whenever a field is set.
CBString CTarget::Text() const {
    std::string s;
    if (pVar && pVar->pszName)
        for (char const* p = pVar->pszName; *p; ++p) s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    char ab[64];
    if (nIndices == 1) std::snprintf(ab, sizeof ab, "(%d)", iRow);
    else if (nIndices == 2) std::snprintf(ab, sizeof ab, "(%d,%d)", iRow, iCol);
    else ab[0] = 0;
    s += ab;
    if (iField >= 0) {
        std::snprintf(ab, sizeof ab, "{%d,%d}", iField, iSubfield);
        s += ab;
    }
    if (iStart > 0) {
        std::snprintf(ab, sizeof ab, "[%d:%d]", iStart, iEnd);
        s += ab;
    }
    return CBString(s);
}

}  // namespace morka
