// DebugServer: remote mode. The program listens on the port of the service
// "qxdebug" (else 3300) plus its task number, on the loopback address unless
// the environment value b_debugaddr names another (numeric IPv4, "0.0.0.0"
// for every address), takes one client and exchanges with it the very
// bytes the local debugger writes and reads. Lines from the client end at
// CR or LF (both stripped); bytes after a line end are kept for the next
// read, and a line the client sends without an end is taken once nothing
// more arrives for a moment. A client that hangs up lets the program run on
// without the debugger; a failing receive ends it with status 1.
#include <velbra/Debug.h>
#include <velbra/Startup.h>
#include <morka/morka.h>
#include <morka/Socket.h>

#include <cstdlib>
#include <cstring>

namespace morka {

namespace {

constexpr int LINE_WAIT_MS = 200;   // a line without an end is complete after this
constexpr int LINGER_MS = 1000;     // the client's time to read "quit qxdebug"

}  // namespace

bool CDebug::Server() {
    int iTask = t_GetPid();
    int iPort = t_TcpServicePort("qxdebug", 3300) + iTask;
    char const* pszStep = "socket";
    int s = t_TcpListen(std::getenv("b_debugaddr"), iPort, &pszStep);
    if (s < 0) {
        TermPrintf("Socket error %d on %s: %s\r", -s, pszStep, std::strerror(-s));
        return false;
    }
    iListenSocket = s;
    TermPrintf("QxDebug server waiting for connection on port %d.\rRun 'qxdebug localhost:%d' or "
               "'qxdebug ipaddress:%d' to debug the program\r",
               iPort, iTask, iTask);
    int c = t_TcpAccept(s);
    if (c < 0) {
        TermPrintf("Socket error %d on accept: %s\r", -c, std::strerror(-c));
        t_TcpClose(s, 0);
        iListenSocket = -1;
        return false;
    }
    iSocket = c;
    return true;
}

bool CDebug::RemoteLine(CBString& line, std::size_t max) {
    std::string& s = m_sPending.str();
    for (;;) {
        std::size_t k = s.find_first_of("\r\n");
        if (k != std::string::npos || s.size() >= max) {
            std::size_t nTake = k == std::string::npos ? max : k;
            line = CBString(s.substr(0, std::min(nTake, max)));
            std::size_t nDrop = nTake;
            if (k != std::string::npos) {
                nDrop = k + 1;
                if (s[k] == '\r' && nDrop < s.size() && s[nDrop] == '\n') ++nDrop;
            }
            s.erase(0, nDrop);
            return true;
        }
        char ab[512];
        long n = t_TcpRecv(iSocket, ab, sizeof ab, s.empty() ? -1 : LINE_WAIT_MS);
        if (n > 0) {
            s.append(ab, static_cast<std::size_t>(n));
            continue;
        }
        if (n == TCP_WAIT_OVER) {
            line = CBString(s.substr(0, max));
            s.clear();
            return true;
        }
        if (n == 0) return false;
        b_Terminate(1);
        return false;
    }
}

void CDebug::CloseConnection(bool bSayQuit) {
    if (iSocket >= 0) {
        if (bSayQuit) Write("quit qxdebug\r");
        int s = iSocket;
        iSocket = -1;
        t_TcpClose(s, bSayQuit ? LINGER_MS : 0);
    }
    if (iListenSocket >= 0) {
        t_TcpClose(iListenSocket, 0);
        iListenSocket = -1;
    }
    m_sPending = CBString();
}

}  // namespace morka
