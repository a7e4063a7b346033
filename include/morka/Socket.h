// Socket: the one TCP server connection of the debugger's remote mode. The
// layer takes care of what the network does to a byte stream: a call that
// a signal interrupts is repeated (EINTR), a send to a peer that has gone
// fails quietly instead of raising SIGPIPE (MSG_NOSIGNAL), and a send that
// the kernel takes in parts is continued until every byte is out.
#pragma once

#include <cstddef>

namespace morka {

// The port of a service in the services database for "tcp", or iDefault
// when it is not known.
int t_TcpServicePort(char const* pszService, int iDefault);
// A listening socket (backlog 1, address reusable at once) on the numeric
// IPv4 address pszAddress (null or empty: the loopback address 127.0.0.1;
// "0.0.0.0": every address) and iPort. Returns the socket, or minus the
// error number with *ppszStep naming the call that failed: "socket",
// "bind" (also for an address that does not read) or "listen".
int t_TcpListen(char const* pszAddress, int iPort, char const** ppszStep);
// Waits for one connection; the connected socket, or minus the error number.
int t_TcpAccept(int iListen);
// Sends every byte; errors (a peer that has gone) are ignored.
void t_TcpSend(int iSocket, char const* pBytes, std::size_t nLen);
// Receives at most nSize bytes. iWaitMs < 0 waits for as long as it takes;
// otherwise at most iWaitMs milliseconds. Returns the byte count, 0 when
// the peer has closed the connection, TCP_WAIT_OVER when the wait ran out,
// or minus the error number on failure.
constexpr long TCP_WAIT_OVER = -0x10000;
long t_TcpRecv(int iSocket, char* pBuffer, std::size_t nSize, int iWaitMs);
// Closes a socket. iLingerMs > 0 on a connection: the sending side is shut
// first and the peer is given up to iLingerMs milliseconds to read what was
// sent and close its end.
void t_TcpClose(int iSocket, int iLingerMs);

}  // namespace morka
