// Options: the OPTION statements that change run-time settings, and TRACE.
// Values outside the accepted set leave the setting unchanged.
#include <velbra/Startup.h>
#include <velbra/ErrorTrap.h>
#include <morka/morka.h>

#include <cctype>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace morka {

// Only the first character counts: any of l, m or u in either case is stored upper-cased, so
// "lower" stores 'L'. A null, empty or other value leaves cCase unchanged.
void OptionCase(char const* s) {
    if (s && *s && std::strchr("lmuLMU", *s))
        Morka.cCase = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

void OptionComma() {
    Morka.cDecimal = ',';
    // Also switches the C library's numeric locale so library number conversion uses the comma. If
    // that locale is not installed, setlocale fails, leaves the locale as it was, and only
    // cDecimal changes.
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
}

void OptionNocomma() {
    Morka.cDecimal = '.';
    std::setlocale(LC_NUMERIC, "en_US.UTF-8");
}

void OptionDateform(int n) {
    // Maps 0, 1 and 2 to the letters A, E and I, so n = 1 stores 'E'.
    if (n >= 0 && n <= 2) Morka.cDateForm = "AEI"[n];
}

void OptionDateform(char const* s) {
    if (!s || !*s) return;
    // Only the first character counts, upper-cased. A digit from '0' to '2' goes through the int
    // overload, so "2" and "i" both store 'I'.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
    if (std::strchr("AEI", c))
        Morka.cDateForm = c;
    else if (c >= '0' && c <= '2')
        OptionDateform(c - '0');
}

void OptionDatein(int n) {
    if (n >= 0 && n <= 2) Morka.iDateIn = n;
}

void OptionDateout(int n) {
    if (n >= 0 && n <= 2) Morka.iDateOut = n;
}

void OptionPrompt(char const* s) { Morka.sPrompt = s ? s : ""; }

void OptionPriv(int level) {
    // 1000 has no BASIC number: a program without the privilege ends here.
    if (getpriv() < level) b_ErrorFatalHandler(MORKA_EPRIV);
}

void OptionLock(int mode) { FileMngr.iLockMode = mode; }

void OptionVersion(char const*, char const*) {}

void b_Trace(char const* pszFormat, ...) {
    // vsnprintf cuts the trace text at 39 characters plus the terminator.
    char aBuf[40];
    va_list ap;
    va_start(ap, pszFormat);
    std::vsnprintf(aBuf, sizeof aBuf, pszFormat, ap);
    va_end(ap);
    // On a terminal the text goes through the terminal layer and is refreshed at once. Otherwise
    // it goes to stdout and is flushed, so each trace line is out before the program goes on.
    if (isatty(STDOUT_FILENO)) {
        TermWrite(aBuf);
        TermRefresh();
    } else {
        std::fputs(aBuf, stdout);
        std::fflush(stdout);
    }
}

}  // namespace morka
