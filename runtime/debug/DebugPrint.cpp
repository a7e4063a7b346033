// DebugPrint: the print, vars, set and backtrace commands. A printed line
// goes through the page question; answering 'q' ends the output. Strings are
// shown with their unprintable characters as '.', or as "\%d\" (/d) or
// "\%02x\" (/x), in every form print writes them. The elements of a whole
// array of records are shown with indices counted from 0; a single element
// of a one-dimensional record array opens its braces on a line of its own
// as every other record does. set refuses a reference with string parts
// (only whole simple variables are set).
#include "runtime/debug/DebugValues.h"
#include <velbra/FuncStr.h>
#include <velbra/Matrix.h>
#include <velbra/RealMath.h>
#include <morka/morka.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace morka {

// Doubles are shown in %g form through b_RealPrintf, so 0.5 prints as "0.5" and 1e20 as "1e+20".
std::string b_DbgNumber(dfp_t x) {
    char ab[64];
    b_RealPrintf(ab, sizeof ab, "%g", x);
    return ab;
}

std::string b_DbgLower(char const* psz) {
    std::string s;
    for (; psz && *psz; ++psz) s += static_cast<char>(std::tolower(static_cast<unsigned char>(*psz)));
    return s;
}

// The type letter in lower case. Upper case marks an array of that kind, so 'S' and 's' both give
// 's'.
char b_DbgKind(CTypeMap const* pEntry) { return static_cast<char>(std::tolower(static_cast<unsigned char>(pEntry->cType))); }

bool b_DbgIsArray(CTypeMap const* pEntry) { return std::isupper(static_cast<unsigned char>(pEntry->cType)) != 0; }

// Address of the value a reference names: the variable for a scalar, or the element for an indexed
// array (column 0 when one index is given). Null for a whole array without indices, and whenever
// b_ArrayElement gives null, which b_DbgCheck reports as out of range.
void* b_DbgCell(CTarget const& t) {
    if (!t.pVar) return nullptr;
    if (!b_DbgIsArray(t.pVar)) return t.pVar->pAddress;
    if (t.nIndices == 0) return nullptr;
    return b_ArrayElement(t.pVar, t.iRow, t.nIndices == 2 ? t.iCol : 0);
}

// Returns the message to show, or an empty string when the reference may be used. Indices must
// match the dimensions whenever any are given, and always under bSimple: "a(3)" on a
// two-dimensional a gives "a is a two dimensions array.". print of a whole array with no indices
// passes.
std::string b_DbgCheck(CTarget const& t, bool bSimple) {
    std::string sName = b_DbgLower(t.pVar->pszName);
    char ab[256];
    bool bArray = b_DbgIsArray(t.pVar);
    int nDims = bArray ? b_EntryDims(t.pVar) : 0;
    if ((bSimple || t.nIndices > 0) && t.nIndices != nDims) {
        char const* pszForm = nDims == 0 ? "%s is a scalar.\r"
                              : nDims == 1 ? "%s is a one dimension array.\r"
                                           : "%s is a two dimensions array.\r";
        std::snprintf(ab, sizeof ab, pszForm, sName.c_str());
        return ab;
    }
    if (bSimple && !std::strchr("ieldsIELDS", t.pVar->cType)) {
        std::snprintf(ab, sizeof ab, "%s is not a simple variable.\r", sName.c_str());
        return ab;
    }
    if (bArray && t.nIndices > 0 && !b_DbgCell(t)) return "Subscript out of range.\r";
    return std::string();
}

// Applies the field and subfield through Ext, then the inclusive range iStart..iEnd: 2..4 takes
// Mid(r, 2, 3). An end before the start gives an empty string, and iStart 0 keeps the whole
// string.
CBString b_DbgStringPart(CTarget const& t, CBString const& s) {
    CBString r = t.iField >= 0 ? Ext(s, t.iField, t.iSubfield) : s;
    if (t.iStart > 0) r = t.iEnd >= t.iStart ? Mid(r, t.iStart, t.iEnd - t.iStart + 1) : CBString();
    return r;
}

// 'd' is read as a CDfp, 'i' as a 16-bit integer, and any other kind, such as 'l' or 'e', as a
// 32-bit integer.
dfp_t b_DbgNumberAt(char c, void const* p) {
    switch (c) {
    case 'd': return static_cast<CDfp const*>(p)->xValue;
    case 'i': return static_cast<CInt16 const*>(p)->iValue;
    default: return static_cast<CInt32 const*>(p)->iValue;
    }
}

// The output of print and vars: lines at the current indentation, each
// followed by the page question.
class CDebugPrinter {
public:
    explicit CDebugPrinter(CDebug& d) : m_d(d) {}

    // Set when the page question is answered with quit. From then on Line prints nothing, and the
    // loops of Record, Entry and Vars stop.
    bool bQuit = false;

    void Line(std::string const& s) {
        if (bQuit) return;
        // An empty line (between the rows of an array) takes no indentation.
        std::string t(s.empty() ? 0 : static_cast<std::size_t>(m_d.iTabs > 0 ? m_d.iTabs : 0), '\t');
        t += s;
        t += '\r';
        m_d.Write(t.c_str());
        if (!m_d.ContinueOrQuit()) bQuit = true;
    }

    // The characters of a string as print shows them.
    std::string Shown(CBString const& s) const {
        std::string r;
        char ab[16];
        for (int i = 0; i < s.length(); ++i) {
            int c = static_cast<unsigned char>(s.data()[i]);
            if (t_isprint(c)) {
                r += static_cast<char>(c);
                continue;
            }
            // Only characters that t_isprint rejects are replaced: code 7 shows as "." by default,
            // as "\7\" under /d and as "\07\" under /x.
            if (m_d.cPrintFormat == 'd') std::snprintf(ab, sizeof ab, "\\%d\\", c);
            else if (m_d.cPrintFormat == 'x') std::snprintf(ab, sizeof ab, "\\%02x\\", c);
            else std::snprintf(ab, sizeof ab, ".");
            r += ab;
        }
        return r;
    }

    // A simple value at p; pParts applies a reference's string parts.
    std::string Value(char c, void const* p, CTarget const* pParts = nullptr) const {
        if (c == 's') {
            CBString const& s = *static_cast<CBString const*>(p);
            return "\"" + Shown(pParts ? b_DbgStringPart(*pParts, s) : s) + "\"";
        }
        // Integer kinds are converted to long, so they print without a fraction.
        if (c == 'd') return b_DbgNumber(b_DbgNumberAt(c, p));
        return std::to_string(static_cast<long>(b_DbgNumberAt(c, p)));
    }

    static std::string Indices(int nIdx, int i, int j) {
        char ab[48];
        if (nIdx == 2) std::snprintf(ab, sizeof ab, "(%d,%d)", i, j);
        else std::snprintf(ab, sizeof ab, "(%d)", i);
        return ab;
    }

    // Fields whose names start with '_' are hidden. The braces enclose one more level of iTabs, so
    // each nested record is indented one tab deeper. The closing brace is still passed to Line
    // after a quit, which drops it.
    void Record(std::string const& sHead, CTypeMap const* pFields) {
        Line(sHead + " = {");
        ++m_d.iTabs;
        for (CTypeMap const* e = pFields; e && e->cType && !bQuit; ++e) {
            if (e->pszName && e->pszName[0] == '_') continue;
            Entry(e, b_DbgLower(e->pszName));
        }
        --m_d.iTabs;
        Line("}");
    }

    // A whole variable: scalar, record or array.
    void Entry(CTypeMap const* e, std::string const& sName) {
        char c = b_DbgKind(e);
        if (!b_DbgIsArray(e)) {
            if (c == 'c' || c == 't') Record(sName, e->pSubMap);
            else if (std::strchr("dilse", c) && e->pAddress) Line(sName + " = " + Value(c, e->pAddress));
            else Line("Variable '" + sName + "' can't be displayed.");
            return;
        }
        if (!std::strchr("dilsct", c)) {
            Line("Variable '" + sName + "' can't be displayed.");
            return;
        }
        int nDims = b_EntryDims(e);
        int iBase = static_cast<int>(b_lArrayBase);
        // For a one-dimensional array, u2 equals the base, so the inner loop runs once per row.
        int u1 = b_EntryUbound(e, 1), u2 = nDims == 2 ? b_EntryUbound(e, 2) : iBase;
        if (c == 'c' || c == 't') {
            for (int i = iBase; i <= u1 && !bQuit; ++i)
                for (int j = iBase; j <= u2 && !bQuit; ++j)
                    Record(sName + Indices(nDims, i - iBase, j - iBase),
                           static_cast<CTypeMap const*>(b_ArrayElement(e, i, j)));
            return;
        }
        // The header shows the upper bounds, e.g. "a(10) = {". Elements for which b_ArrayElement
        // gives null are left out, and a two-dimensional array gets an empty line after each row.
        Line(sName + Indices(nDims, u1, u2) + " = {");
        ++m_d.iTabs;
        for (int i = iBase; i <= u1 && !bQuit; ++i) {
            for (int j = iBase; j <= u2 && !bQuit; ++j) {
                void const* p = b_ArrayElement(e, i, j);
                if (p) Line(Indices(nDims, i, j) + " = " + Value(c, p));
            }
            if (nDims == 2) Line("");
        }
        --m_d.iTabs;
        Line("}");
    }

    // A reference as print shows it (its checks passed).
    void Reference(CTarget const& t) {
        // A scalar string applies the reference's field and range parts. A whole array or any
        // other scalar goes to Entry. An indexed element shows under its name with the indices as
        // given, e.g. "a(3) = 7".
        CTypeMap const* e = t.pVar;
        std::string sName = b_DbgLower(e->pszName);
        char c = b_DbgKind(e);
        if (!b_DbgIsArray(e) || t.nIndices == 0) {
            if (c == 's' && !b_DbgIsArray(e) && e->pAddress) Line(sName + " = " + Value(c, e->pAddress, &t));
            else Entry(e, sName);
            return;
        }
        std::string sHead = sName + Indices(t.nIndices, t.iRow, t.iCol);
        void const* p = b_DbgCell(t);
        if (!p) {
            Line("Subscript out of range.");
        } else if (c == 'c' || c == 't') {
            Record(sHead, static_cast<CTypeMap const*>(p));
        } else if (std::strchr("dils", c)) {
            Line(sHead + " = " + Value(c, p, &t));
        } else {
            Line("Variable '" + sName + "' can't be displayed.");
        }
    }

private:
    CDebug& m_d;
};

// Both scope maps are handed to the target before parsing. Returns the text after the reference,
// or null after writing the parse error.
char const* CDebug::ParseTarget(CTarget& t, char const* pszText, bool bStrings) {
    t.pLocals = pLocals;
    t.pGlobals = pGlobals;
    char const* p = t.Parse(pszText, bStrings);
    if (!p) Write(t.sError.c_str());
    return p;
}

bool CDebug::PrintCommand(char const* pszRest) {
    // Reset on every print, so /d or /x lasts for one command. An unknown format letter is
    // reported and skipped, and printing goes on in plain form.
    cPrintFormat = 0;
    char const* p = pszRest;
    while (*p == ' ') ++p;
    if (*p == '/') {
        if (p[1] == 'd' || p[1] == 'x') {
            cPrintFormat = p[1];
            p += 2;
        } else {
            Write("Unknown print format\r");
            p += p[1] ? 2 : 1;
        }
        while (*p == ' ') ++p;
    }
    if (!*p) {
        // Nothing named: the last reference printed, when there is one.
        if (sLastPrint.empty()) {
            Write("No previously displayed variable.\r");
            return true;
        }
        p = sLastPrint.c_str();
    }
    CBString sRef(p);
    CTarget t;
    if (!ParseTarget(t, sRef.c_str(), false)) return true;
    iTabs = 0;
    iOutputLines = 0;
    // The reference is remembered as name plus indices, without string parts, before its check
    // runs. So even a refused reference is what a bare print repeats.
    std::string sLast = t.pVar->pszName ? t.pVar->pszName : "";
    if (t.nIndices > 0) sLast += CDebugPrinter::Indices(t.nIndices, t.iRow, t.iCol);
    sLastPrint = CBString(sLast);
    std::string sCheck = b_DbgCheck(t, false);
    if (!sCheck.empty()) {
        Write(sCheck.c_str());
        return true;
    }
    CDebugPrinter printer(*this);
    printer.Reference(t);
    // False only when the output was quit at the page question.
    return !printer.bQuit;
}

namespace {

// " ENUM name", " STRUCTURE name", " CLASS name" (type name lower-cased).
std::string s_TypePrefix(CTypeMap const* e) {
    // Only enum, structure and class entries get a prefix; every other kind gives an empty string.
    char c = b_DbgKind(e);
    char const* pszKind = c == 'e' ? " ENUM " : c == 't' ? " STRUCTURE " : c == 'c' ? " CLASS " : nullptr;
    if (!pszKind) return std::string();
    return pszKind + b_DbgLower(e->pszTypeName);
}

// "=value" of vars (nMax 50) and backtrace (nMax 16); bRecords: records show
// as "=<class>" / "=<structure>". False for a type that cannot be shown.
bool s_ShortValue(CTypeMap const* e, std::size_t nMax, bool bRecords, std::string& s) {
    // A string longer than nMax is cut and ends in "...". vars keeps 50 characters before the
    // dots; backtrace keeps 13, so the shown text stays at 16. Enums print as integers. Records
    // add text only under bRecords, so vars shows only their declaration line.
    char c = b_DbgKind(e);
    if (b_DbgIsArray(e)) {
        s += "=<array>";
        return true;
    }
    if (c == 'c' || c == 't') {
        if (bRecords) s += c == 'c' ? "=<class>" : "=<structure>";
        return true;
    }
    if (!e->pAddress) return false;
    if (c == 'd') {
        s += "=" + b_DbgNumber(b_DbgNumberAt(c, e->pAddress));
    } else if (c == 'i' || c == 'l' || c == 'e') {
        s += "=" + std::to_string(static_cast<long>(b_DbgNumberAt(c, e->pAddress)));
    } else if (c == 's') {
        std::string const& v = static_cast<CBString const*>(e->pAddress)->str();
        std::size_t nCut = nMax == 16 ? 13 : nMax;
        if (v.size() <= nMax) s += "=\"" + v + "\"";
        else s += "=\"" + v.substr(0, nCut) + "...\"";
    } else {
        return false;
    }
    return true;
}

// Upper bounds of an array as "(u)" or "(u1,u2)"; empty for a scalar.
std::string s_Bounds(CTypeMap const* e) {
    if (!b_DbgIsArray(e)) return std::string();
    char ab[48];
    if (b_EntryDims(e) == 2) std::snprintf(ab, sizeof ab, "(%d,%d)", b_EntryUbound(e, 1), b_EntryUbound(e, 2));
    else std::snprintf(ab, sizeof ab, "(%d)", b_EntryUbound(e, 1));
    return ab;
}

}  // namespace

void CDebug::Vars(char const* mask) {
    iOutputLines = 0;
    // Lines start one tab in. Globals print in common, public, then local scope, the last only
    // while in main. Locals print in auto, shared, local and static order. The two headings go
    // through Write and skip the page question.
    iTabs = 1;
    CDebugPrinter printer(*this);
    bool bMain = Error.pszProc && std::strcmp(Error.pszProc, "main") == 0;
    // One scope of one map; a record is followed by its members, one deeper.
    auto list = [&](CTypeMap const* pMap, int iScope) {
        for (CTypeMap const* e = pMap; e && e->cType && !printer.bQuit; ++e) {
            // Names starting with '_' are hidden. A non-empty mask keeps only the names for which
            // Match is nonzero.
            if (e->eScope != iScope || !e->pszName || e->pszName[0] == '_') continue;
            std::string sName = b_DbgLower(e->pszName);
            if (*mask && Match(sName.c_str(), mask) == 0) continue;
            std::string s = std::string(acszScope[iScope]) + s_TypePrefix(e) + " " + sName + s_Bounds(e);
            if (!s_ShortValue(e, 50, false, s)) s = "Variable '" + sName + "' can't be displayed.";
            printer.Line(s);
            char c = b_DbgKind(e);
            if (b_DbgIsArray(e) || (c != 'c' && c != 't')) continue;
            // A record's members are later entries of the same map whose names match "record.*".
            // They print one tab deeper, grouped by member scope from public to local static, and
            // the mask does not filter them.
            std::string sPattern = std::string(e->pszName) + ".*";
            ++iTabs;
            for (int iMember = SCOPE_MEMBER_PUBLIC; iMember <= SCOPE_MEMBER_LOCAL_STATIC; ++iMember) {
                // This scan runs to the end of the map once for each member scope.
                for (CTypeMap const* m = e + 1; m->cType && !printer.bQuit; ++m) {
                    if (m->eScope != iMember || !m->pszName || Match(m->pszName, sPattern.c_str()) == 0) continue;
                    std::string sMember = b_DbgLower(m->pszName);
                    std::string t = std::string(acszScope[iMember]) + s_TypePrefix(m) + " " + sMember + s_Bounds(m);
                    if (!s_ShortValue(m, 50, false, t)) t = "Variable '" + sMember + "' can't be displayed.";
                    printer.Line(t);
                }
            }
            --iTabs;
        }
    };
    if (pGlobals) {
        Write("Global variables\r");
        list(pGlobals, SCOPE_COMMON);
        list(pGlobals, SCOPE_PUBLIC);
        if (bMain) list(pGlobals, SCOPE_LOCAL);
    }
    if (pLocals && !printer.bQuit) {
        Write("Function variables\r");
        for (int iScope : {SCOPE_AUTO, SCOPE_SHARED, SCOPE_LOCAL, SCOPE_STATIC}) list(pLocals, iScope);
    }
    iTabs = 0;
}

void CDebug::SetVariable(char const* pszRest) {
    CTarget t;
    char const* p = ParseTarget(t, pszRest, false);
    if (!p) return;
    // Only a whole simple variable or array element can be set. b_DbgCheck runs with bSimple, and
    // then any field or range part is refused.
    std::string sCheck = b_DbgCheck(t, true);
    if (sCheck.empty() && (t.iField >= 0 || t.iStart > 0))
        sCheck = b_DbgLower(t.pVar->pszName) + " is not a simple variable.\r";
    if (!sCheck.empty()) {
        Write(sCheck.c_str());
        return;
    }
    if (*p != '=') {
        // The character after the reference must be '='; at the end of the text the message shows
        // a blank.
        Printf("Invalid character '%c'\r", *p ? *p : ' ');
        return;
    }
    ++p;
    while (*p == ' ') ++p;
    void* pCell = b_DbgCell(t);
    switch (b_DbgKind(t.pVar)) {
    // Numbers are read with '.' as the decimal point. Integers go through strtol in base 10, so
    // text that is not a number gives 0, and they are narrowed to 32 or 16 bits: 70000 cannot keep
    // its value in an 'i' variable.
    case 'd': static_cast<CDfp*>(pCell)->xValue = b_ReadReal(p, '.', nullptr, dfp_t()); break;
    case 'e':
    case 'l': static_cast<CInt32*>(pCell)->iValue = static_cast<int32_t>(std::strtol(p, nullptr, 10)); break;
    case 'i': static_cast<CInt16*>(pCell)->iValue = static_cast<int16_t>(std::strtol(p, nullptr, 10)); break;
    case 's': {
        std::size_t n = std::strlen(p);
        // The text between the outer quotes is stored as it is, without escape processing. "\"\""
        // stores an empty string, and a single quote character is refused.
        if (n < 2 || p[0] != '"' || p[n - 1] != '"') {
            Write("String constant must be enclosed between double quotes.\r");
            return;
        }
        *static_cast<CBString*>(pCell) = CBString(p + 1, static_cast<int>(n - 2));
        break;
    }
    default: Write("Set can change simple variable value only.\r"); break;
    }
}

// Prints from the newest frame down, each numbered by its stack position, so #0 is the oldest. A
// CALL or FUNCTION frame with locals lists its auto-scope entries in parentheses with short
// values: strings are cut at 16, and records show as <class> or <structure>. A frame of any other
// kind shows its kind letter.
void CDebug::Backtrace() {
    char ab[512];
    for (long i = static_cast<long>(aStack.size()) - 1; i >= 0; --i) {
        CDebugStack const& f = aStack[static_cast<std::size_t>(i)];
        char const* pszName = f.pszName ? f.pszName : "";
        char const* pszFile = f.pszFile ? f.pszFile : "";
        int n = static_cast<int>(i);
        if (f.cKind == 'c' || f.cKind == 'f') {
            std::string s;
            std::snprintf(ab, sizeof ab, f.cKind == 'c' ? "#%d: CALL %s" : "#%d: FUNCTION %s", n, pszName);
            s = ab;
            if (f.pLocals) {
                s += "(";
                bool bFirst = true;
                for (CTypeMap const* e = f.pLocals; e->cType; ++e) {
                    if (e->eScope != SCOPE_AUTO || !e->pszName || e->pszName[0] == '_') continue;
                    if (!bFirst) s += ",";
                    bFirst = false;
                    std::string sPrefix = s_TypePrefix(e);
                    if (!sPrefix.empty()) sPrefix += " ";
                    s += sPrefix + b_DbgLower(e->pszName) + s_Bounds(e);
                    s_ShortValue(e, 16, true, s);
                }
                s += ")";
            }
            std::snprintf(ab, sizeof ab, " from %s:%d\r", pszFile, f.iLine);
            s += ab;
            Write(s.c_str());
        } else if (f.cKind == 'g') {
            Printf("#%d: GOSUB %s from %s:%d\r", n, pszName, pszFile, f.iLine);
        } else if (f.cKind == 'e') {
            Printf("#%d: ON ERROR GOTO %s from %s:%d\r", n, pszName, pszFile, f.iLine);
        } else {
            Printf("#%d: %c %s from %s:%d\r", n, f.cKind, pszName, pszFile, f.iLine);
        }
    }
}

}  // namespace morka
