#pragma once
// The Windows Sockets 1.1 operations the game's transport uses, with their numbering (option
// levels and names, shutdown directions, WSA error codes), over POSIX non-blocking TCP sockets.
//
// Contract: IPv4 stream sockets only. Every operation except WSAStartup/WSACleanup fails with
// kWsaNotInitialised until WSAStartup succeeded (start-ups are counted; each WSACleanup undoes
// one). Failures answer kSocketError (or kInvalidSocket) and leave the reason for
// WSAGetLastError, which is kept per thread. send never raises a broken-pipe signal.
// Thread-safe as the system calls are; a socket is used by one thread at a time.
#include <cstdint>

namespace net
{
using Socket = uintptr_t;
constexpr Socket kInvalidSocket = ~Socket(0);
constexpr int kSocketError = -1;

// Address family, socket type, protocol.
constexpr int kAfInet = 2;
constexpr int kSockStream = 1;
constexpr int kIpProtoTcp = 6;

// Socket options (level, name).
constexpr int kSolSocket = 0xFFFF;
constexpr int kSoReuseAddr = 0x0004;
constexpr int kSoSndBuf = 0x1001;
constexpr int kSoRcvBuf = 0x1002;
constexpr int kSoError = 0x1007;
constexpr int kTcpNoDelay = 0x0001;  // level kIpProtoTcp

// ioctlsocket commands.
constexpr uint32_t kFionbio = 0x8004667Eu;  // argument non-zero: non-blocking
constexpr uint32_t kFionread = 0x4004667Fu; // answers the bytes readable now

// shutdown directions.
constexpr int kSdReceive = 0;
constexpr int kSdSend = 1;
constexpr int kSdBoth = 2;

// send/recv flags.
constexpr int kMsgPeek = 0x2;

// Error codes answered by WSAGetLastError.
constexpr int kWsaEIntr = 10004;
constexpr int kWsaEAcces = 10013;
constexpr int kWsaEFault = 10014;
constexpr int kWsaEInval = 10022;
constexpr int kWsaEMFile = 10024;
constexpr int kWsaEWouldBlock = 10035;
constexpr int kWsaEInProgress = 10036;
constexpr int kWsaEAlready = 10037;
constexpr int kWsaENotSock = 10038;
constexpr int kWsaEMsgSize = 10040;
constexpr int kWsaENoProtoOpt = 10042;
constexpr int kWsaEProtoNoSupport = 10043;
constexpr int kWsaEOpNotSupp = 10045;
constexpr int kWsaEAfNoSupport = 10047;
constexpr int kWsaEAddrInUse = 10048;
constexpr int kWsaEAddrNotAvail = 10049;
constexpr int kWsaENetDown = 10050;
constexpr int kWsaENetUnreach = 10051;
constexpr int kWsaEConnAborted = 10053;
constexpr int kWsaEConnReset = 10054;
constexpr int kWsaENoBufs = 10055;
constexpr int kWsaEIsConn = 10056;
constexpr int kWsaENotConn = 10057;
constexpr int kWsaEShutdown = 10058;
constexpr int kWsaETimedOut = 10060;
constexpr int kWsaEConnRefused = 10061;
constexpr int kWsaEHostUnreach = 10065;
constexpr int kWsaSysNotReady = 10091;
constexpr int kWsaVerNotSupported = 10092;
constexpr int kWsaNotInitialised = 10093;

// Version words: low byte major, high byte minor.
constexpr uint16_t MakeWord(uint8_t ucLow, uint8_t ucHigh)
{
    return static_cast<uint16_t>(ucLow | (ucHigh << 8));
}

struct WsaData
{
    uint16_t wVersion = 0;      // version the caller is to use
    uint16_t wHighVersion = 0;  // highest version this layer offers
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
    uint16_t iMaxSockets = 0;
    uint16_t iMaxUdpDg = 0;
};

// IPv4 address and port. sin_addr holds the four address bytes in wire order (a.b.c.d);
// sin_port is in network byte order (see HostToNetworkShort).
struct SockAddrIn
{
    int16_t sin_family = kAfInet;
    uint16_t sin_port = 0;
    uint8_t sin_addr[4] = {};
    uint8_t sin_zero[8] = {};
};

uint16_t HostToNetworkShort(uint16_t usValue);
uint16_t NetworkToHostShort(uint16_t usValue);

// A set of up to kFdSetSize sockets, as select takes them.
constexpr int kFdSetSize = 64;
struct FdSet
{
    uint32_t fd_count = 0;
    Socket fd_array[kFdSetSize] = {};
};
void FdZero(FdSet* pSet);
// Adds the socket when it is not in the set yet and the set has room.
void FdAdd(Socket hSocket, FdSet* pSet);
void FdRemove(Socket hSocket, FdSet* pSet);
bool FdIsSet(Socket hSocket, const FdSet* pSet);

struct TimeVal
{
    long tv_sec = 0;
    long tv_usec = 0;
};

// Start-up: versions 1.1 up to 2.2 are accepted (the answer carries min(request, 2.2));
// a request below 1.1 answers kWsaVerNotSupported. Answers 0 on success or the error code.
int WSAStartup(uint16_t wVersionRequested, WsaData* pData);
// Undoes one start-up; kSocketError with kWsaNotInitialised when none is left.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

// A new blocking socket (kAfInet, kSockStream, 0 or kIpProtoTcp only), or kInvalidSocket.
Socket socket(int iAf, int iType, int iProtocol);
// kFionbio sets or clears non-blocking mode; kFionread answers the readable byte count.
int ioctlsocket(Socket hSocket, uint32_t uiCommand, uint32_t* puiArgument);
int setsockopt(Socket hSocket, int iLevel, int iOptionName, const char* pcValue, int iValueLength);
// kSoError answers a WSA error code (0 when none) and clears the pending error.
int getsockopt(Socket hSocket, int iLevel, int iOptionName, char* pcValue, int* piValueLength);

// On a non-blocking socket a connect in progress fails with kWsaEWouldBlock; its end shows as
// writability (success) or in the exception set (failure) of select.
int connect(Socket hSocket, const SockAddrIn* pAddress, int iAddressLength);
int bind(Socket hSocket, const SockAddrIn* pAddress, int iAddressLength);
int listen(Socket hSocket, int iBacklog);
// The accepted socket, in the listening socket's blocking mode, or kInvalidSocket; fills the
// peer address when given.
Socket accept(Socket hSocket, SockAddrIn* pAddress, int* piAddressLength);
int getsockname(Socket hSocket, SockAddrIn* pAddress, int* piAddressLength);

// Bytes sent (possibly fewer than offered) or kSocketError; kWsaEWouldBlock when a
// non-blocking socket cannot take any byte now.
int send(Socket hSocket, const char* pcBuffer, int iLength, int iFlags);
// Bytes received, 0 when the peer closed its sending direction (or iLength is 0), or
// kSocketError (kWsaEWouldBlock when nothing is there yet on a non-blocking socket).
int recv(Socket hSocket, char* pcBuffer, int iLength, int iFlags);
int shutdown(Socket hSocket, int iHow);
int closesocket(Socket hSocket);

// Waits until a socket of the sets is ready or the time-out passes (null: no limit; zero:
// just looks). On return each set holds only its ready sockets. Readable: data, a pending
// connection, the peer's close or an error; writable: a finished connect and room to send;
// exception: a failed connect or another socket error. Answers the total ready count
// (0 on time-out) or kSocketError. The first argument is ignored.
int select(int iIgnored, FdSet* pRead, FdSet* pWrite, FdSet* pExcept, const TimeVal* pTimeout);
}
