// DebugCommands: the command language of the prompt. A command word selects
// the first name in the table that it is a prefix of (any case); "ln", "set"
// and "!" must be typed whole, "source" needs two letters. Counts of step
// and next must be numbers of 0 or more: a negative count is refused with
// the command's usage line. The listing reads the current source file
// (Error.pszSource) 1023 bytes at a time.
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <velbra/FuncNum.h>
#include <velbra/RealMath.h>
#include <velbra/Startup.h>
#include <velbra/TypeBase.h>
#include <morka/morka.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace morka {

namespace {

// The lines in the order help prints them. Execute picks the usage lines of step and next by
// position (19 and 15), so inserting or moving a line here changes those messages.
char const* const s_apszHelp[] = {
    "backtrace\t\t(b) show CALL, DEF FN, user function, GOSUB and ON events stack, \r",
    "break [module:]line\t(b) set a breakpoint at line position\r",
    "break [module:]name\t(b) set a breakpoint at the beginning of function or procedure\r",
    "break\t\t\t(b) set a breakpoint at current line position\r",
    "clear [module:]line\t(cl) remove the breakpoint at line position\r",
    "clear [module:]name\t(cl) remove the breakpoint at the beginning of function or procedure\r",
    "clear\t\t\t(cl) remove the breakpoint at current line position\r",
    "continue\t\t(c) run up to the next breakpoint or end of program\r",
    "delete [bp]\t\t(d) delete a breakpoint or watchpoint by number or all\r",
    "disable bp\t\t(di) disable a breakpoint or watchpoint by number or all\r",
    "enable bp\t\t(di) enable a breakpoint or watchpoinb by number or all\r",
    "finish\t\t\t(f) run up to the end of the current function or procedure\r",
    "help\t\t\t(h) display online help\r",
    "info breakpoints\t(i) display breakpoints and watchpoints list\r",
    "list [start [count]]\t(l) list program\r",
    "next\t\t\t(n) execute next line\r",
    "print [/fmt] [var]\t(p) print a variable value or last printed variable\r",
    "quit\t\t\t(q) abort program\r",
    "set var value\t\t(s) set a variable value\r",
    "step [count]\t\t(s) execute nest statement\r",
    "source x|u\t\t(s) source code character set, Morka or UTF8\r",
    "vars [mask]\t\t(v) print all variables value in local and global scope\r",
    "watch var[comp value]\t(w) break on a variable change or comparison\r",
};

enum class CCmd {
    Break, Backtrace, Continue, Clear, Delete, Disable, Enable, Finish, Help, Info, Ln, List,
    Next, Print, Quit, Set, Source, Step, Vars, Watch, History,
};

struct CCommand {
    char const* pszName;
    int nMin;       // letters needed; -1: the whole name
    CCmd eCmd;
};

// Order matters because s_Find takes the first name the word is a prefix of. So "b" gives break
// and "ba" backtrace, "c" continue and "cl" clear, "d" delete and "di" disable, and "s" step. Only
// the first word of a line is looked up, so "info" finds "info breakpoints".
CCommand const s_aCommands[] = {
    {"break", 1, CCmd::Break},       {"backtrace", 1, CCmd::Backtrace}, {"continue", 1, CCmd::Continue},
    {"clear", 1, CCmd::Clear},       {"delete", 1, CCmd::Delete},       {"disable", 1, CCmd::Disable},
    {"enable", 1, CCmd::Enable},     {"finish", 1, CCmd::Finish},       {"help", 1, CCmd::Help},
    {"info breakpoints", 1, CCmd::Info}, {"ln", -1, CCmd::Ln},          {"list", 1, CCmd::List},
    {"next", 1, CCmd::Next},         {"print", 1, CCmd::Print},         {"quit", 1, CCmd::Quit},
    {"set", -1, CCmd::Set},          {"source", 2, CCmd::Source},       {"step", 1, CCmd::Step},
    {"vars", 1, CCmd::Vars},         {"watch", 1, CCmd::Watch},         {"!", -1, CCmd::History},
};

// Returns null for an empty word, which a line starting with a blank produces, and for a word that
// matches no name, such as "se" (set must be typed whole and source needs "so").
CCommand const* s_Find(std::string const& sWord) {
    for (CCommand const& c : s_aCommands) {
        std::size_t nName = std::strlen(c.pszName);
        if (sWord.empty() || sWord.size() > nName) continue;
        if (c.nMin < 0 ? sWord.size() != nName : sWord.size() < static_cast<std::size_t>(c.nMin)) continue;
        if (strncasecmp(sWord.c_str(), c.pszName, sWord.size()) == 0) return &c;
    }
    return nullptr;
}

// A count argument: true with the count when the text is a number.
bool s_Count(char const* psz, long& n) {
    // Text that Nbr gives zero for is refused, and n is left untouched.
    if (Nbr(psz) == 0) return false;
    double x = b_ParseReal(psz, nullptr, 0.0);
    // The value is clamped to the 32-bit range and truncated toward zero: "1e12" gives 2147483647,
    // "2.9" gives 2 and "-0.5" gives 0, so callers may cast the result to int.
    n = x >= 2147483647.0 ? 2147483647L : x <= -2147483648.0 ? -2147483648L : static_cast<long>(x);
    return true;
}

// "a b": the first word and the rest (blanks before it skipped).
void s_Split(std::string const& s, std::string& sFirst, std::string& sRest) {
    // "step   3" gives "step" and "3". A line without a blank gives the whole line and an empty
    // rest, and a blank at position 0 gives an empty first word. Trailing blanks stay in the rest.
    std::size_t k = s.find(' ');
    sFirst = s.substr(0, k);
    sRest = k == std::string::npos ? std::string() : s.substr(s.find_first_not_of(' ', k) == std::string::npos
                                                                   ? s.size()
                                                                   : s.find_first_not_of(' ', k));
}

}  // namespace

// Returns true only when the program should resume, that is when continue, finish, step or next is
// accepted. Every other command, every refusal and every error returns false and keeps the prompt.
bool CDebug::Execute(CBString& line, int& listPosition) {
    std::string sFirst, sRest;
    s_Split(line.str(), sFirst, sRest);
    CCommand const* pCommand = s_Find(sFirst);
    if (!pCommand) {
        Printf("Unknown command '%s'.\r", line.c_str());
        return false;
    }
    char const* pszRest = sRest.c_str();
    bool bRest = !sRest.empty();
    // Handlers signal failure by throwing an int error code or bad_alloc; both are caught here and
    // printed as messages, so a failing command returns to the prompt.
    try {
        switch (pCommand->eCmd) {
        case CCmd::Break: SetBreakpoint(pszRest); return false;
        case CCmd::Backtrace:
            if (bRest) Write("Unexpected argument.\r");
            else Backtrace();
            return false;
        case CCmd::Continue:
            if (bRest) Write("Unexpected argument.\r");
            return !bRest;
        case CCmd::Clear: ClearBreakpoint(pszRest); return false;
        case CCmd::Delete: DeleteBreakpoint(pszRest); return false;
        case CCmd::Disable: EnableBreakpoint(pszRest, false); return false;
        case CCmd::Enable: EnableBreakpoint(pszRest, true); return false;
        case CCmd::Finish:
            if (bRest) {
                Write("Unexpected argument.\r");
                return false;
            }
            // A null procedure name, or main, has no frame to return to. Otherwise a break is
            // placed at the exit of the current procedure and the program resumes.
            if (!Error.pszProc || std::strcmp(Error.pszProc, "main") == 0) {
                Write("\"finish\" not meaningful in the outermost frame.\r");
                return false;
            }
            SetBreakAtProcExit(Error.pszProc);
            return true;
        case CCmd::Help:
            if (bRest) Write("Unexpected argument.\r");
            else
                for (char const* psz : s_apszHelp) Write(psz);
            return false;
        case CCmd::Info:
            // "info" alone or "info breakpoints" in any case lists them; any other argument is
            // refused.
            if (bRest && strcasecmp(pszRest, "breakpoints") != 0) Write("Unexpected argument.\r");
            else InfoBreakpoints("");
            return false;
        // ln continues listing from where the last listing stopped, using the count that list last
        // stored.
        case CCmd::Ln: listPosition = List(listPosition, iListCount); return false;
        case CCmd::List: ListCommand(pszRest, listPosition); return false;
        case CCmd::Next:
        case CCmd::Step: {
            bool bStep = pCommand->eCmd == CCmd::Step;
            long n = 1;
            // An argument that is not a number is refused; without an argument the count stays 1.
            if (bRest && !s_Count(pszRest, n)) {
                Write("Numeric argument expected.\r");
                return false;
            }
            if (n < 0) {
                Write(bStep ? s_apszHelp[19] : s_apszHelp[15]);
                return false;
            }
            (bStep ? iStep : iNext) = static_cast<int>(n);
            return true;
        }
        case CCmd::Print: PrintCommand(pszRest); return false;
        case CCmd::Quit:
            if (bRest) Write("Unexpected argument.\r");
            else QuitCommand();
            return false;
        case CCmd::Set: SetVariable(pszRest); return false;
        case CCmd::Source: {
            std::size_t n = sRest.size();
            // An empty argument is a zero-length prefix of MORKA, so "source" alone selects Morka,
            // as do "m" and "x". UTF8 takes "u" or a prefix of at most four letters such as "utf";
            // "utf8x" is unknown.
            if (strcasecmp(pszRest, "x") == 0 || strncasecmp(pszRest, "MORKA", n) == 0) {
                iCharset = 512;
                Write("Source code character set is Morka\r");
            } else if (strcasecmp(pszRest, "u") == 0 || (n <= 4 && strncasecmp(pszRest, "UTF8", n) == 0)) {
                iCharset = 1024;
                Write("Source code character set is UTF8\r");
            } else {
                Write("Unknown character set\r");
            }
            return false;
        }
        case CCmd::Vars: {
            std::string sMask, sIgnored;
            // Only the first word is the mask, lower-cased because vars compares it with
            // lower-cased names; any later words are ignored.
            s_Split(sRest, sMask, sIgnored);
            for (char& c : sMask) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            Vars(sMask.c_str());
            return false;
        }
        case CCmd::Watch: SetWatchpoint(pszRest); return false;
        case CCmd::History:
            if (bRest) {
                Write("Unexpected argument.\r");
                return false;
            }
            for (std::size_t i = 0; i < asHistory.size(); ++i)
                Printf("%d: %s\r", static_cast<int>(i), asHistory[i].c_str());
            return false;
        }
    } catch (int n) {
        Printf("%s\r", ErrorMessage(n).c_str());
    } catch (std::bad_alloc const&) {
        Printf("%s\r", ErrorMessage(12).c_str());
    }
    return false;
}

void CDebug::ListCommand(char const* pszRest, int& listPosition) {
    // Recorded before the arguments are checked, so it is set even when they are refused.
    sLastCommand = "ln";
    std::string sStart, sCount;
    s_Split(pszRest, sStart, sCount);
    long n = 0;
    if (!sStart.empty()) {
        if (!s_Count(sStart.c_str(), n)) {
            Write("Invalid line position.\r");
            return;
        }
        listPosition = static_cast<int>(n);
    } else if (listPosition == 0) {
        listPosition = Error.iSrcLine - 5;
    }
    if (listPosition < 1) listPosition = 1;
    long nCount = 10;
    if (!sCount.empty()) {
        std::string sWord, sIgnored;
        s_Split(sCount, sWord, sIgnored);
        // Only the first word after the start is read. The default is 10 and anything below 1
        // becomes 1; iListCount keeps the count for ln.
        if (!s_Count(sWord.c_str(), nCount)) {
            Write("Invalid line count.\r");
            return;
        }
        if (nCount < 1) nCount = 1;
    }
    iListCount = static_cast<int>(nCount);
    listPosition = List(listPosition, iListCount);
}

// Prints up to count lines from line first of the current source and returns the number of the
// line after the last one read, which callers keep as the next position. If the file cannot be
// opened, first comes back unchanged.
int CDebug::List(int first, int count) {
    char const* pszSource = Error.pszSource ? Error.pszSource : "";
    FILE* pFile = std::fopen(pszSource, "r");
    if (!pFile) {
        Printf("File '%s' not found\r", pszSource);
        return first;
    }
    char ab[1024];
    int iLine = 1;
    // If the file ends before first, iLine stays below first and the printing loop does nothing.
    for (; iLine < first && std::fgets(ab, sizeof ab, pFile); ++iLine) {}
    int nDone = 0;
    for (; nDone < count && iLine >= first && std::fgets(ab, sizeof ab, pFile); ++nDone, ++iLine) {
        std::size_t n = std::strlen(ab);
        while (n > 0 && (ab[n - 1] == '\n' || ab[n - 1] == '\r')) ab[--n] = 0;
        CBString sText(ab);
        if (iCharset == 1024) sText = t_strutf82morka(sText);
        // The current line has '>' after its number (e.g. "12:>"); other lines have a blank there.
        Printf("%d:%c%s\r", iLine, iLine == Error.iSrcLine ? '>' : ' ', sText.c_str());
    }
    std::fclose(pFile);
    return iLine;
}

// Repeats the question until an answer decides. A "y" in any case closes the connection and
// terminates the program. An empty answer, a blank or "n" returns to the prompt, as does a
// negative result from Read; any other key asks again.
void CDebug::QuitCommand() {
    for (;;) {
        Write("OK to abort or exit [N,y] ? ");
        CBString answer;
        int iKey = Read(answer, false, 1, 1);
        Put(13);
        if (iKey < 0) return;
        int c = answer.empty() ? 0 : std::tolower(static_cast<unsigned char>(answer.data()[0]));
        if (c == 'y') {
            CloseConnection(true);
            b_Terminate(254);
            return;
        }
        if (c == 0 || c == ' ' || c == 'n') return;
    }
}

}  // namespace morka
