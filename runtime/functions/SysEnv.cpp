// SysEnv: SYSENV and the named environment values. Numbers come back as
// their decimal text. Choices: the system layer's version (1010) is the
// run-time's version text; the banner (105) is b_szBanner; there is no
// mouse (selector 32 gives "-1").
#include <velbra/ConsoleWait.h>
#include <velbra/Events.h>
#include <velbra/FileApi.h>
#include <velbra/Flavour.h>
#include <velbra/Startup.h>
#include <velbra/SysEnv.h>
#include <morka/morka.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>
#include <utmpx.h>

namespace morka {

namespace {

// Answers SYSENV selectors and named environment values with text, read from the process, the
// user, the terminal, the open channels and the environment; selectors it does not handle answer
// an empty string. Names pass through one table, looked up after upper-casing, that gives the
// environment variable behind them and whether a program may set them. Selector 17, GetEnv and
// SetEnv share that lookup. Setting a value changes the process environment, and for CHARSET,
// OPENNL and STRTIME it also changes the run-time's own state. Temporary names draw on two
// counters kept across calls.
struct CEnvName {
    char const* pszName;
    char const* pszVar;
    bool bSettable;
};

// PRIV and PRIVLEV name the same variable. Entries marked false are read-only: s_Store ignores
// writes to them.
constexpr CEnvName s_aEnv[] = {
    {"CHARSET", "b_charset", true},   {"CURRENCY", "b_currency", false},
    {"DATEFORM", "b_dateform", false}, {"DATEIN", "b_datein", false},
    {"DATEOUT", "b_dateout", false},   {"HOME", "b_home", true},
    {"IDENT", "b_ident", false},       {"LANG", "b_lang", true},
    {"OPENNL", "b_opennl", false},     {"PRIV", "b_privlev", false},
    {"PRIVLEV", "b_privlev", false},   {"QUIT", "b_quit", false},
    {"STRTIME", "b_strtime", true},    {"WORK", "b_work", true},
    {"NOTLIBCOMPATIBLE", "b_notlibcompatible", false},
};

std::string s_Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string s_Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The variable of a name and whether a program may set it.
struct CEnvVar {
    std::string sVar;
    bool bSettable = true;
};

// A name not in the table is its own variable, kept in the case it was given, so "path" reads the
// variable "path", not "PATH", and may be set.
CEnvVar s_Lookup(std::string const& sName) {
    std::string sUpper = s_Upper(sName);
    for (CEnvName const& e : s_aEnv)
        if (sUpper == e.pszName) return {e.pszVar, e.bSettable};
    return {sName, true};
}

CBString s_Var(std::string const& sVar) {
    char const* p = std::getenv(sVar.c_str());
    return CBString(p ? p : "");
}

// An empty value removes the variable instead of storing an empty one. A failing setenv throws the
// int 12 to the caller.
void s_Store(CEnvVar const& v, std::string const& sValue) {
    if (!v.bSettable) return;
    if (sValue.empty()) {
        ::unsetenv(v.sVar.c_str());
    } else if (::setenv(v.sVar.c_str(), sValue.c_str(), 1) != 0) {
        throw 12;
    }
}

// Only the two names are recognised, in any case. Any other text leaves the terminal's character
// set as it is.
void s_Charset(std::string const& sValue) {
    std::string s = s_Upper(sValue);
    if (s == "ZEZIR") TermCharSet(256);
    else if (s == "MORKA") TermCharSet(512);
}

CBString s_Number(long n) { return CBString(std::to_string(n)); }

// Selector 17: "name" or "name=value".
CBString s_NamedValue(std::string const& sText) {
    // Splits at the first '=', so "lang=a=b" stores "a=b" in b_lang. The answer is always the
    // value held before the set. OPENNL instead answers _SetOpenNl's result and stores nothing.
    // CHARSET and STRTIME are both acted on and stored.
    std::size_t iEq = sText.find('=');
    bool bSet = iEq != std::string::npos;
    std::string sName = bSet ? sText.substr(0, iEq) : sText;
    std::string sValue = bSet ? sText.substr(iEq + 1) : std::string();
    CEnvVar v = s_Lookup(sName);
    CBString sResult = s_Var(v.sVar);
    if (!bSet) return sResult;
    if (v.sVar == "b_charset") {
        s_Charset(sValue);
    } else if (v.sVar == "b_opennl") {
        return _SetOpenNl(sValue.c_str());
    } else if (v.sVar == "b_strtime") {
        std::string s = s_Upper(sValue);
        if (s == "ZEZIR") Morka.bGlibcTime = false;
        else if (s == "GLIBC") Morka.bGlibcTime = true;
    }
    s_Store(v, sValue);
    return sResult;
}

// Shared by every temporary name: s_iTmp runs 1..999 and wraps to 1, and s_cTmp runs 'a'..'z' and
// wraps to 'a'.
int s_iTmp = 1;
char s_cTmp = 'a';

// Selector 20: a temporary name from a template.
CBString s_TempName(std::string s) {
    char aBuf[64];
    // "###@" becomes the pid, in at least three digits, followed by the next letter. For pid 42
    // and letter 'a', "w###@" gives "w042a".
    std::size_t i = s.find("###@");
    if (i != std::string::npos) {
        std::snprintf(aBuf, sizeof aBuf, "%03d%c", t_GetPid(), s_cTmp);
        s_cTmp = s_cTmp == 'z' ? 'a' : static_cast<char>(s_cTmp + 1);
        return CBString(s.replace(i, 4, aBuf));
    }
    std::string sLower = s_Lower(s);
    std::size_t iLast = sLower.rfind("xxxxxx");
    // Six x's in any case are replaced at their last place, but only when the template starts with
    // them or contains ".xxxxxx". For pid 42 and counter 7, "tmp.XXXXXX" gives "tmp.042007". Any
    // other non-empty template comes back unchanged.
    if (iLast != std::string::npos && (sLower.rfind("xxxxxx", 0) == 0 || sLower.find(".xxxxxx") != std::string::npos)) {
        std::snprintf(aBuf, sizeof aBuf, "%03d%03d", t_GetPid(), s_iTmp);
        s_iTmp = s_iTmp >= 999 ? 1 : s_iTmp + 1;
        return CBString(s.replace(iLast, 6, aBuf));
    }
    if (!s.empty()) return CBString(s);
    std::snprintf(aBuf, sizeof aBuf, "system.work%03d%03d", t_GetPid(), s_iTmp);
    s_iTmp = s_iTmp >= 999 ? 1 : s_iTmp + 1;
    return CBString(aBuf);
}

// Selector 34: "stdin|stdout|stderr[,device]".
CBString s_Streams(std::string const& sText) {
    std::size_t iComma = sText.find(',');
    std::string sName = s_Lower(sText.substr(0, iComma));
    FILE* pStream = sName == "stdin" ? stdin : sName == "stdout" ? stdout : sName == "stderr" ? stderr : nullptr;
    // Unknown stream names answer "Y", the same as a stream that is not a terminal.
    if (!pStream) return CBString("Y");
    // The answer reflects the stream before any redirection made below.
    CBString sResult(::isatty(fileno(pStream)) ? "N" : "Y");
    if (iComma != std::string::npos) {
        std::string sDevice = sText.substr(iComma + 1);
        std::string sLow = s_Lower(sDevice);
        if (sLow == "con" || sLow == "console") sDevice = "/dev/tty";
        b_ConRedirect(pStream, sDevice.c_str());
    }
    return sResult;
}

// "PRT#*#": PRT, a digit, anything, a digit (upper-cased name).
bool s_PrinterName(std::string const& s) {
    // Both "PRT12" and "PRT1X2" match, while "PRT1" is too short.
    return s.size() >= 5 && s.compare(0, 3, "PRT") == 0 && std::isdigit(static_cast<unsigned char>(s[3])) &&
           std::isdigit(static_cast<unsigned char>(s.back()));
}

// Searches the login records for this process's own pid and answers empty when none matches. The
// date order follows cDateForm: 'E' gives day-month-year, 'I' gives year.month.day, and anything
// else gives month/day/year.
CBString s_LoginTime() {
    setutxent();
    utmpx* p;
    pid_t iPid = getpid();
    CBString sResult;
    while ((p = getutxent()) != nullptr) {
        if (p->ut_pid != iPid) continue;
        time_t t = p->ut_tv.tv_sec;
        tm tmLocal;
        localtime_r(&t, &tmLocal);
        char const* pszForm = Morka.cDateForm == 'E'   ? "%d-%m-%Y %H:%M:%S"
                              : Morka.cDateForm == 'I' ? "%Y.%m.%d %H:%M:%S"
                                                       : "%m/%d/%Y %H:%M:%S";
        char aBuf[64];
        std::strftime(aBuf, sizeof aBuf, pszForm, &tmLocal);
        sResult = aBuf;
        break;
    }
    endutxent();
    return sResult;
}

std::string s_LoginName() {
    passwd* p = getpwuid(geteuid());
    return p ? p->pw_name : "";
}

}  // namespace

CBString SysEnv(int selector, char const* name) {
    // A null name means "CON" for selector 7 and empty for every other selector.
    std::string sName = name ? name : (selector == 7 ? "CON" : "");
    char aBuf[64];
    switch (selector) {
    case 0: return CBString(b_szVersion);
    case 1: {
        char const* p = std::getenv("b_account");
        return CBString(s_Upper(p ? p : s_LoginName()));
    }
    case 2: return s_Number(static_cast<long>(getuid()));
    case 3: return s_Number(t_GetPid());
    case 4: return s_Number(getlang());
    case 5: {
        char const* p = std::getenv("b_privlev");
        int n = p ? std::atoi(p) : 0;
        // The privilege level is capped at 9. Text that is not a number reads 0 through atoi.
        return s_Number(n >= 10 ? 9 : n);
    }
    case 6: return s_Number(nice(0));
    case 7: {
        std::string sUpper = s_Upper(sName);
        // With the length limit of 5, only "PRT" followed by two digits passes the printer test
        // here.
        if (sUpper.empty() || sUpper == "CON" || (sUpper.size() <= 5 && s_PrinterName(sUpper)))
            return s_Number(Class(sName.empty() ? "CON" : sName.c_str()));
        return CBString();
    }
    case 8: {
        if (sName.empty()) return CBString();
        char* pEnd = nullptr;
        long n = std::strtol(sName.c_str(), &pEnd, 10);
        // The whole name must be an integer. "1x" answers empty, and so does any number other than
        // 0 or 1.
        if (*pEnd != 0) return CBString();
        char const* pszVar = n == 0 ? "b_yes" : n == 1 ? "b_no" : nullptr;
        if (!pszVar) return CBString();
        char const* p = std::getenv(pszVar);
        return CBString(p ? p : (n == 0 ? "1YES" : "1NO"));
    }
    case 10: {
        char const* p = std::getenv("b_osver");
        return CBString(p ? p : "5.0");
    }
    case 12: return s_LoginTime();
    case 13: {
        char const* p = std::getenv("b_ident");
        if (p) return CBString(p);
        utsname u;
        return CBString(uname(&u) == 0 ? u.nodename : "");
    }
    case 14:
    case 15: return CBString("2");
    case 16: {
        std::string sLower = s_Lower(sName);
        // The variable checked is "b_" plus the lower-cased name, for example "b_prt12". Without
        // that variable the answer is "-1".
        if (s_PrinterName(s_Upper(sLower)) && std::getenv(("b_" + sLower).c_str()))
            return CBString(Morka.bPrinter ? "1" : "0");
        return CBString("-1");
    }
    case 17: return s_NamedValue(sName);
    case 19: return CBString(b_bDecimalFlavour ? "BCD" : "IEEE");
    case 20: return s_TempName(sName);
    case 21: {
        std::string s;
        // Ten bits, bit 9 first. A value of 5 gives "0000000101".
        for (int i = 9; i >= 0; --i) s.push_back((b_iOnSignalsTraps >> i) & 1 ? '1' : '0');
        return CBString(s);
    }
    case 22: return CBString("Y");
    case 26:
        std::snprintf(aBuf, sizeof aBuf, "%dx%d", TermLine(), TermPage());
        return CBString(aBuf);
    case 32: return CBString(HasMouse() ? "0" : "-1");
    case 33: return CBString("-1");
    case 34: return s_Streams(sName);
    case 35: return s_Number(static_cast<long>(m_iUsers));
    case 36: {
        bool bCurses = TermHasNCurses();
        if (!sName.empty()) {
            // Text that is not a number reads 0 here. A non-zero value restarts the terminal with
            // mode 3 only when curses is off, and zero restarts it with mode 2 only when curses is
            // on.
            long n = std::strtol(sName.c_str(), nullptr, 10);
            if (n != 0 && !bCurses) {
                TermExit();
                TermInit(3);
            } else if (n == 0 && bCurses) {
                TermExit();
                TermInit(2);
            }
        }
        // Reports the state found before any restart: "-1" when curses was active.
        return CBString(bCurses ? "-1" : "0");
    }
    case 100: return CBString("LINUX");
    case 101: return CBString(Morka.iCharset == 256 ? "T" : Morka.iCharset == 512 ? "X" : "L");
    case 102: return CBString("L");
    case 103: return CBString(getintenv("b_opennl", 0) != 0 ? "10" : "13");
    case 105: return CBString(b_szBanner);
    case 1001: return CBString(s_LoginName());
    case 1002: return s_Number(static_cast<long>(geteuid()));
    case 1003: return s_Number(static_cast<long>(getpid()));
    case 1010: return CBString(b_szVersion);
    case 1017: return s_Var(sName);
    default: return CBString();
    }
}

// An unset variable and a null name both give an empty string.
CBString GetEnv(char const* name) { return s_Var(s_Lookup(name ? name : "").sVar); }

// Unlike selector 17, this answers the new value. CHARSET and OPENNL are never written to the
// environment. STRTIME turns glibc time on only for "GLIBC"; any other value turns it off and
// removes the variable, and the variable is never stored.
CBString SetEnv(char const* name, char const* value) {
    std::string sValue = value ? value : "";
    CEnvVar v = s_Lookup(name ? name : "");
    if (v.sVar == "b_charset") {
        s_Charset(sValue);
    } else if (v.sVar == "b_opennl") {
        _SetOpenNl(sValue.c_str());
    } else if (v.sVar == "b_strtime") {
        Morka.bGlibcTime = s_Upper(sValue) == "GLIBC";
        if (!Morka.bGlibcTime) ::unsetenv("b_strtime");
    } else {
        s_Store(v, sValue);
    }
    return CBString(sValue);
}

// Takes "channel[,mode]". The channel must be an open sequential file numbered 1 to nChannels-1,
// or the answer is empty. The answer is the old line end: 1 for LF, 2 for CRLF, 0 otherwise. The
// line-end bits are always cleared. A mode of 1 sets LF, 2 sets CRLF, and any other given mode
// sets CR. With no mode, no bit is set, so "3,2" gives channel 3 CRLF while "3" leaves it with
// none.
CBString _SetOpenNl(char const* text) {
    int iChannel = 0, iMode = 0;
    int n = text ? std::sscanf(text, "%d,%d", &iChannel, &iMode) : 0;
    if (n < 1 || iChannel < 1 || iChannel >= FileMngr.nChannels) return CBString();
    QXFILE& f = FileMngr.aFiles[static_cast<std::size_t>(iChannel)];
    if (!f.bOpen || f.eOrg != ORG_SEQUENTIAL) return CBString();
    unsigned uEol = f.uFlags & UF_EOL_MASK;
    CBString sResult = s_Number(uEol == UF_EOL_LF ? 1 : uEol == UF_EOL_CRLF ? 2 : 0);
    f.uFlags &= ~static_cast<unsigned>(UF_EOL_MASK);
    if (n == 2) f.uFlags |= iMode == 1 ? UF_EOL_LF : iMode == 2 ? UF_EOL_CRLF : UF_EOL_CR;
    return sResult;
}

CBString Cmdarg(int i) {
    // An index below 0 or past the last argument answers an empty string.
    if (i < 0 || static_cast<std::size_t>(i) >= t_asCmdargs.size()) return CBString();
    return t_asCmdargs[static_cast<std::size_t>(i)];
}

}  // namespace morka
