// Socket: TCP for the debugger's remote mode (see Socket.h). Error numbers
// are returned negated so that one int carries a socket or a failure.
#include <morka/Socket.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morka {

namespace {

// poll() for events on one socket, repeated when a signal interrupts it,
// with the time already waited taken off. >0 ready, 0 timed out, <0 -errno.
int s_Poll(int iSocket, short iEvents, int iWaitMs) {
    using CClock = std::chrono::steady_clock;
    CClock::time_point tEnd = CClock::now() + std::chrono::milliseconds(iWaitMs < 0 ? 0 : iWaitMs);
    for (;;) {
        int iLeft = -1;
        if (iWaitMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - CClock::now()).count();
            iLeft = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd p{iSocket, iEvents, 0};
        int n = ::poll(&p, 1, iLeft);
        if (n >= 0) return n;
        if (errno != EINTR) return -errno;
    }
}

}  // namespace

int t_TcpServicePort(char const* pszService, int iDefault) {
    servent* pEntry = getservbyname(pszService, "tcp");
    endservent();
    return pEntry ? ntohs(static_cast<uint16_t>(pEntry->s_port)) : iDefault;
}

int t_TcpListen(char const* pszAddress, int iPort, char const** ppszStep) {
    *ppszStep = "socket";
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -errno;
    int iOn = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(iPort));
    *ppszStep = "bind";
    int iError = 0;
    if (iPort < 0 || iPort > 65535) iError = EINVAL;
    else if (!pszAddress || !*pszAddress) a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    else if (::inet_pton(AF_INET, pszAddress, &a.sin_addr) != 1) iError = EINVAL;
    if (iError == 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) iError = errno;
    if (iError == 0) {
        *ppszStep = "listen";
        if (::listen(s, 1) != 0) iError = errno;
    }
    if (iError == 0) return s;
    ::close(s);
    return -iError;
}

int t_TcpAccept(int iListen) {
    for (;;) {
        int c = ::accept4(iListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
            // A reply goes out in several small sends: none waits for the
            // acknowledgement of the one before.
            int iOn = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
            return c;
        }
        if (errno != EINTR && errno != ECONNABORTED) return -errno;
    }
}

void t_TcpSend(int iSocket, char const* pBytes, std::size_t nLen) {
    while (nLen > 0) {
        ssize_t n = ::send(iSocket, pBytes, nLen, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pBytes += n;
        nLen -= static_cast<std::size_t>(n);
    }
}

long t_TcpRecv(int iSocket, char* pBuffer, std::size_t nSize, int iWaitMs) {
    if (iWaitMs >= 0) {
        int r = s_Poll(iSocket, POLLIN, iWaitMs);
        if (r == 0) return TCP_WAIT_OVER;
        if (r < 0) return r;
    }
    for (;;) {
        ssize_t n = ::recv(iSocket, pBuffer, nSize, 0);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -errno;
    }
}

void t_TcpClose(int iSocket, int iLingerMs) {
    if (iSocket < 0) return;
    if (iLingerMs > 0 && ::shutdown(iSocket, SHUT_WR) == 0) {
        // Until the peer closes (a read of 0) or the time is up.
        char ab[256];
        using CClock = std::chrono::steady_clock;
        CClock::time_point tEnd = CClock::now() + std::chrono::milliseconds(iLingerMs);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - CClock::now()).count();
            if (left <= 0 || s_Poll(iSocket, POLLIN, static_cast<int>(left)) <= 0) break;
            ssize_t n = ::recv(iSocket, ab, sizeof ab, 0);
            if (n == 0 || (n < 0 && errno != EINTR)) break;
        }
    }
    ::close(iSocket);
}

}  // namespace morka
