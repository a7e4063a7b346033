// CommandLine: b_CommandLine, the shell command line of a BASIC command
// line. Every character the shell would act on inside a word is quoted. A
// double-quoted part keeps its quotes for the command: it is written as an
// escaped quote, the text in single quotes (a single quote inside as '\''),
// and an escaped quote, so that nothing in program data ($, `, \) is ever
// live in the shell.
#include <velbra/MultiTask.h>
#include <morka/morka.h>

#include <cctype>
#include <cstring>
#include <string>

namespace morka {

namespace {

bool s_WordEnd(char c) { return c == 0 || c == ' ' || c == '<' || c == '>' || c == '|'; }

// The BASIC word at p (up to its end) in shell form; p moves past it.
void s_Word(char const*& p, std::string& sOut) {
    static char const s_szEscaped[] = "#&;`'*!?~^[]{}$\\";
    while (!s_WordEnd(*p)) {
        char c = *p++;
        if (c == '(' || c == ')') {
            sOut += " \\";
            sOut += c;
        } else if (c == '"') {
            sOut += "\\\"'";
            for (; *p && *p != '"'; ++p) {
                if (*p == '\'') sOut += "'\\''";
                else sOut += *p;
            }
            if (*p == '"') ++p;
            sOut += "'\\\"";
        } else {
            if (std::strchr(s_szEscaped, c)) sOut += '\\';
            sOut += c;
        }
    }
}

// Lower case of the word that starts at iFrom.
std::size_t s_Lower(std::string& s, std::size_t iFrom) {
    std::size_t i = iFrom;
    for (; i < s.size() && s[i] != ' '; ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return i;
}

}  // namespace

CBString b_CommandLine(char const* command) {
    char const* p = command ? command : "";
    std::string sOut;
    while (*p) {
        if (*p == ' ' || *p == '|') {
            sOut += *p++;
        } else if (*p == '<' || *p == '>') {
            sOut += *p++;
            if (p[-1] == '>' && *p == '>') sOut += *p++;
            while (*p == ' ') ++p;
            char const* pStart = p;
            while (!s_WordEnd(*p)) ++p;
            sOut += t_morka_fn_2_linux_fn(std::string(pStart, p).c_str()).c_str();
        } else {
            s_Word(p, sOut);
        }
    }
    if (!sOut.empty() && sOut[0] != '.' && sOut[0] != '/') {
        std::size_t iEnd = s_Lower(sOut, 0);
        if (strncasecmp(command, "start ", 6) == 0) {
            while (iEnd < sOut.size() && sOut[iEnd] == ' ') ++iEnd;
            s_Lower(sOut, iEnd);
        }
    }
    CBString sResult = t_strsys2utf8(CBString(sOut));
    (void)sResult.character(0);   // an empty command line: the string library's index error
    return sResult;
}

}  // namespace morka
