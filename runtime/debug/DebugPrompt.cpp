// DebugPrompt: the debugger's input and output primitives, the prompt with
// its history keys, and the page question. While the prompt reads, the
// program's traps are silenced (the trap words and ON ERROR GOTO are put
// aside, so ON TIMEOUT, ON KEY, events, mouse clicks and the attention key
// do not fire) and the keys the program has queued ahead (the keyboard stack
// and the console queue) are put aside and given back unchanged afterwards:
// the debugger reads its own keys. The page question asks after a
// terminal's page of variable output (Page of the console when it has one,
// else the page length of the screen); a remote client is never asked.
// When the input ends (the keyboard or the client is gone) the program runs
// on without the debugger.
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>
#include <velbra/FileApi.h>
#include <velbra/Input.h>
#include <morka/morka.h>
#include <morka/Socket.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace morka {

// Everything the program set up for its own input, put aside while the
// debugger reads.
class CPromptInput {
public:
    CPromptInput()
        : m_iTraps(b_iOnSignalsTraps), m_iCalls(b_iOnSignalsCalls), m_bOnErrorGoto(Error.bOnErrorGoto),
          m_cCase(Morka.cCase) {
        b_iOnSignalsTraps = 0;
        b_iOnSignalsCalls = 0;
        Error.bOnErrorGoto = false;
        for (int k; (k = t_StackGet()) >= 0;) m_aStacked.push_back(k);
        for (int k; (k = FileMngr.Console.ConGet()) >= 0;) m_aQueued.push_back(k);
    }
    ~CPromptInput() {
        b_iOnSignalsTraps = m_iTraps;
        b_iOnSignalsCalls = m_iCalls;
        Error.bOnErrorGoto = m_bOnErrorGoto;
        Morka.cCase = m_cCase;
        for (auto it = m_aStacked.rbegin(); it != m_aStacked.rend(); ++it) t_StackUnget(*it);
        for (auto it = m_aQueued.rbegin(); it != m_aQueued.rend(); ++it) FileMngr.Console.ConUngetW(*it);
        b_PollSoon();
    }
    CPromptInput(CPromptInput const&) = delete;
    CPromptInput& operator=(CPromptInput const&) = delete;

private:
    int32_t m_iTraps;
    int32_t m_iCalls;
    bool m_bOnErrorGoto;
    char m_cCase;
    std::vector<int> m_aStacked;
    std::vector<int> m_aQueued;
};

void CDebug::Write(char const* text) {
    if (!text) return;
    if (iSocket >= 0) t_TcpSend(iSocket, text, std::strlen(text));
    else TermWrite(text);
}

void CDebug::Put(int ch) {
    if (iSocket >= 0) {
        char c = static_cast<char>(ch);
        t_TcpSend(iSocket, &c, 1);
    } else {
        TermPut(ch);
    }
}

void CDebug::Printf(char const* format, ...) {
    va_list ap;
    va_start(ap, format);
    char* psz = nullptr;
    int n = vasprintf(&psz, format, ap);
    va_end(ap);
    if (n < 0) throw 12;
    Write(psz);
    std::free(psz);
    if (iSocket < 0) TermRefresh();
}

int CDebug::Read(CBString& line, bool edit, std::size_t max, int cursor) {
    if (iSocket >= 0) return RemoteLine(line, max) ? 0 : -1;
    if (m_bDetached) return -1;
    char cCase = Morka.cCase;
    // The editor converts no letters while the debugger reads.
    Morka.cCase = 'm';
    int iKey = 0;
    try {
        iKey = b_ConEdit(edit, line, cursor, static_cast<int>(max), false);
    } catch (...) {
        iKey = -1;
    }
    Morka.cCase = cCase;
    Put(31);
    if (Term.bStopInput || (!isatty(STDIN_FILENO) && std::feof(stdin))) return -1;
    return iKey;
}

namespace {

CBString s_Trim(CBString const& s) {
    std::string const& t = s.str();
    std::size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return CBString();
    std::size_t e = t.find_last_not_of(' ');
    return CBString(t.substr(b, e - b + 1));
}

}  // namespace

void CDebug::Prompt(int listPosition) {
    if (m_bDetached || iMode == 0) return;
    CPromptInput input;
    long iPos = static_cast<long>(asHistory.size()) - 1;
    CBString line;
    int iCursor = 1;
    for (;;) {
        iHistory = static_cast<std::size_t>(iPos < 0 ? 0 : iPos);
        if (line.length() < 80) line.str().resize(80, ' ');
        Write("(qxdebug) ");
        int iKey = Read(line, true, 80, iCursor);
        if (iKey < 0) {
            ContinueWithoutDebugger();
            return;
        }
        line = s_Trim(line);
        iCursor = 1;
        switch (iKey) {
        case 0:
        case 10:  // a line end read from a file or a pipe
        case 13: {
            Put(13);
            if (!line.empty()) {
                sLastCommand = line;
                if (line.str() != "!") {
                    asHistory.push_back(line);
                    iPos = static_cast<long>(asHistory.size()) - 1;
                }
                listPosition = 0;
            } else {
                line = sLastCommand;
            }
            CBString command = line;
            line = CBString();
            if (command.empty()) break;
            if (Execute(command, listPosition) || m_bDetached || iMode == 0) return;
            break;
        }
        case 16:
            if (asHistory.empty()) {
                Put(7);
            } else if (iPos < 0) {
                Put(7);
                iPos = 0;
            } else {
                line = asHistory[static_cast<std::size_t>(iPos)];
                iCursor = line.length() + 1;
                --iPos;
            }
            break;
        case 14:
            if (asHistory.empty()) {
                Put(7);
            } else if (iPos + 1 < static_cast<long>(asHistory.size())) {
                ++iPos;
                line = asHistory[static_cast<std::size_t>(iPos)];
                iCursor = line.length() + 1;
            } else {
                if (line.empty()) Put(7);
                line = CBString();
            }
            break;
        case 5: iCursor = line.length() + 1; break;
        case 12:
            Put(12);
            line = CBString();
            break;
        default: break;
        }
    }
}

bool CDebug::ContinueOrQuit() {
    ++iOutputLines;
    int nPage = Page(0);
    if (nPage <= 1 && iSocket < 0 && isatty(STDIN_FILENO)) nPage = TermPage(-1);
    if (iSocket >= 0 || nPage <= 1 || iOutputLines < nPage - 1) return true;
    iOutputLines = 0;
    for (;;) {
        Write("continue or quit [C,q] ? ");
        CBString answer;
        int iKey = Read(answer, false, 1, 1);
        Put(13);
        if (iKey < 0) return false;
        int c = answer.empty() ? 0 : std::tolower(static_cast<unsigned char>(answer.data()[0]));
        if (c == 0 || c == ' ' || c == 'c') return true;
        if (c == 'q') return false;
    }
}

}  // namespace morka
