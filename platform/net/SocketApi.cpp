/*
 * Gives Windows Sockets style calls for IPv4 TCP on top of POSIX sockets. A handle is the file
 * descriptor stored as a Socket; calls on a single handle pass through Enter, which refuses them
 * until WSAStartup has raised the start-up count shared by all threads. When a socket call fails,
 * its errno is translated to a Windows code and kept for WSAGetLastError, while the call answers
 * kSocketError or kInvalidSocket. A successful call leaves the stored code as it was, so read it
 * only straight after a failure. select is built on poll and rewrites the caller's sets with the
 * ready handles.
 */
#include "platform/net/SocketApi.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <vector>

namespace net
{
namespace
{
std::atomic<int> g_iStartupCount{0};
// One per thread, like errno, so a failure on one thread does not overwrite the code another is
// about to read.
thread_local int t_iLastError = 0;

// Also translates the pending error read by getsockopt, which is why 0 maps to 0. Several errno
// values share one code (EBADF and ENOTSOCK both mean a bad handle), and an unlisted value becomes
// kWsaEInval.
int ErrnoToWsa(int iErrno)
{
    switch (iErrno)
    {
    case 0: return 0;
    case EINTR: return kWsaEIntr;
    case EACCES:
    case EPERM: return kWsaEAcces;
    case EFAULT: return kWsaEFault;
    case EINVAL: return kWsaEInval;
    case EMFILE:
    case ENFILE: return kWsaEMFile;
#if EAGAIN != EWOULDBLOCK
    // A second label with the same value would not compile, so this one exists only where the two
    // constants differ.
    case EAGAIN:
#endif
    case EWOULDBLOCK: return kWsaEWouldBlock;
    case EINPROGRESS: return kWsaEInProgress;
    case EALREADY: return kWsaEAlready;
    case EBADF:
    case ENOTSOCK: return kWsaENotSock;
    case EMSGSIZE: return kWsaEMsgSize;
    case ENOPROTOOPT: return kWsaENoProtoOpt;
    case EPROTONOSUPPORT: return kWsaEProtoNoSupport;
    case EOPNOTSUPP: return kWsaEOpNotSupp;
    case EAFNOSUPPORT: return kWsaEAfNoSupport;
    case EADDRINUSE: return kWsaEAddrInUse;
    case EADDRNOTAVAIL: return kWsaEAddrNotAvail;
    case ENETDOWN: return kWsaENetDown;
    case ENETUNREACH: return kWsaENetUnreach;
    case ECONNABORTED: return kWsaEConnAborted;
    case ECONNRESET: return kWsaEConnReset;
    case ENOBUFS:
    case ENOMEM: return kWsaENoBufs;
    case EISCONN: return kWsaEIsConn;
    case ENOTCONN: return kWsaENotConn;
    case EPIPE: return kWsaEShutdown;
    case ETIMEDOUT: return kWsaETimedOut;
    case ECONNREFUSED: return kWsaEConnRefused;
    case EHOSTUNREACH:
    case EHOSTDOWN: return kWsaEHostUnreach;
    default: return kWsaEInval;
    }
}

int Fail(int iWsaError)
{
    t_iLastError = iWsaError;
    return kSocketError;
}

// Call it straight after the failing system call, before anything else can change errno.
int FailErrno()
{
    return Fail(ErrnoToWsa(errno));
}

bool IsStarted()
{
    return g_iStartupCount.load() > 0;
}

// The descriptor behind a handle, or -1 (error recorded) when the handle cannot be one.
int ToFd(Socket hSocket)
{
    // A value above INT_MAX would change when narrowed to int and could name some other
    // descriptor.
    if (hSocket == kInvalidSocket || hSocket > static_cast<Socket>(INT_MAX))
    {
        t_iLastError = kWsaENotSock;
        return -1;
    }
    return static_cast<int>(hSocket);
}

// Checks start-up and the handle; answers the descriptor or -1 with the error recorded.
int Enter(Socket hSocket)
{
    // Start-up is tested first, so before WSAStartup even a bad handle reports kWsaNotInitialised.
    if (!IsStarted())
    {
        t_iLastError = kWsaNotInitialised;
        return -1;
    }
    return ToFd(hSocket);
}

// Port and address are copied byte for byte, so the caller must already hold them in network order
// (HostToNetworkShort for the port). The family is always AF_INET.
sockaddr_in ToSockaddr(const SockAddrIn& kAddress)
{
    sockaddr_in kOut{};
    kOut.sin_family = AF_INET;
    kOut.sin_port = kAddress.sin_port;
    std::memcpy(&kOut.sin_addr.s_addr, kAddress.sin_addr, 4);
    return kOut;
}

void FromSockaddr(const sockaddr_in& kIn, SockAddrIn* pOut)
{
    *pOut = SockAddrIn{};
    pOut->sin_family = kAfInet;
    pOut->sin_port = kIn.sin_port;
    std::memcpy(pOut->sin_addr, &kIn.sin_addr.s_addr, 4);
}

bool MapOption(int iLevel, int iName, int* piLevel, int* piName)
{
    if (iLevel == kSolSocket)
    {
        *piLevel = SOL_SOCKET;
        switch (iName)
        {
        case kSoReuseAddr: *piName = SO_REUSEADDR; return true;
        case kSoSndBuf: *piName = SO_SNDBUF; return true;
        case kSoRcvBuf: *piName = SO_RCVBUF; return true;
        case kSoError: *piName = SO_ERROR; return true;
        default: return false;
        }
    }
    if (iLevel == kIpProtoTcp && iName == kTcpNoDelay)
    {
        *piLevel = IPPROTO_TCP;
        *piName = TCP_NODELAY;
        return true;
    }
    return false;
}

// Only kMsgPeek is passed on; other bits are dropped without an error.
int MapMessageFlags(int iFlags)
{
    int iOut = 0;
    if (iFlags & kMsgPeek)
        iOut |= MSG_PEEK;
    return iOut;
}
}

uint16_t HostToNetworkShort(uint16_t usValue)
{
    return htons(usValue);
}

uint16_t NetworkToHostShort(uint16_t usValue)
{
    return ntohs(usValue);
}

void FdZero(FdSet* pSet)
{
    pSet->fd_count = 0;
}

// Adding a handle twice, or to a full set, does nothing and reports nothing.
void FdAdd(Socket hSocket, FdSet* pSet)
{
    if (FdIsSet(hSocket, pSet) || pSet->fd_count >= static_cast<uint32_t>(kFdSetSize))
        return;
    pSet->fd_array[pSet->fd_count++] = hSocket;
}

void FdRemove(Socket hSocket, FdSet* pSet)
{
    for (uint32_t i = 0; i < pSet->fd_count; ++i)
    {
        if (pSet->fd_array[i] == hSocket)
        {
            // The last handle fills the gap, so order is not kept: removing 5 from {5, 7, 9}
            // leaves {9, 7}.
            pSet->fd_array[i] = pSet->fd_array[pSet->fd_count - 1];
            --pSet->fd_count;
            return;
        }
    }
}

bool FdIsSet(Socket hSocket, const FdSet* pSet)
{
    const uint32_t uiCount = pSet->fd_count < static_cast<uint32_t>(kFdSetSize) ? pSet->fd_count : kFdSetSize;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (pSet->fd_array[i] == hSocket)
            return true;
    }
    return false;
}

// Answers its error code directly instead of recording it for WSAGetLastError. Each success adds
// one to the count and needs its own WSACleanup.
int WSAStartup(uint16_t wVersionRequested, WsaData* pData)
{
    if (!pData)
        return kWsaEFault;
    // The low byte is the major version and the high byte the minor: 0x0101 is 1.1, the lowest
    // accepted, while 0x0001 is 1.0 and refused.
    const int iMajor = wVersionRequested & 0xFF;
    const int iMinor = (wVersionRequested >> 8) & 0xFF;
    if (iMajor < 1 || (iMajor == 1 && iMinor < 1))
        return kWsaVerNotSupported;
    *pData = WsaData{};
    // A request above 2.2 is not refused but answered with 2.2: 0x0003, version 3.0, gets 2.2,
    // while 0x0101 stays 1.1.
    const bool bAboveHighest = iMajor > 2 || (iMajor == 2 && iMinor > 2);
    pData->wVersion = bAboveHighest ? MakeWord(2, 2) : wVersionRequested;
    pData->wHighVersion = MakeWord(2, 2);
    std::strcpy(pData->szDescription, "POSIX TCP sockets");
    std::strcpy(pData->szSystemStatus, "Running");
    pData->iMaxSockets = 0x7FFF;
    pData->iMaxUdpDg = 0;
    ++g_iStartupCount;
    return 0;
}

int WSACleanup()
{
    int iCount = g_iStartupCount.load();
    while (iCount > 0)
    {
        // Lowers the count only if no other thread changed it meanwhile; on failure iCount is
        // reloaded and tested again, so the count never drops below zero.
        if (g_iStartupCount.compare_exchange_weak(iCount, iCount - 1))
            return 0;
    }
    return Fail(kWsaNotInitialised);
}

int WSAGetLastError()
{
    return t_iLastError;
}

void WSASetLastError(int iError)
{
    t_iLastError = iError;
}

Socket socket(int iAf, int iType, int iProtocol)
{
    if (!IsStarted())
    {
        t_iLastError = kWsaNotInitialised;
        return kInvalidSocket;
    }
    if (iAf != kAfInet)
    {
        t_iLastError = kWsaEAfNoSupport;
        return kInvalidSocket;
    }
    if (iType != kSockStream || (iProtocol != 0 && iProtocol != kIpProtoTcp))
    {
        t_iLastError = kWsaEProtoNoSupport;
        return kInvalidSocket;
    }
    // The leading :: picks the system call rather than this function of the same name.
    // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
    const int iFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (iFd < 0)
    {
        FailErrno();
        return kInvalidSocket;
    }
    return static_cast<Socket>(iFd);
}

int ioctlsocket(Socket hSocket, uint32_t uiCommand, uint32_t* puiArgument)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (!puiArgument)
        return Fail(kWsaEFault);
    if (uiCommand == kFionbio)
    {
        const int iFlags = ::fcntl(iFd, F_GETFL);
        if (iFlags < 0)
            return FailErrno();
        const int iNew = *puiArgument ? (iFlags | O_NONBLOCK) : (iFlags & ~O_NONBLOCK);
        if (::fcntl(iFd, F_SETFL, iNew) < 0)
            return FailErrno();
        return 0;
    }
    if (uiCommand == kFionread)
    {
        int iReadable = 0;
        if (::ioctl(iFd, FIONREAD, &iReadable) < 0)
            return FailErrno();
        *puiArgument = static_cast<uint32_t>(iReadable);
        return 0;
    }
    return Fail(kWsaEInval);
}

int setsockopt(Socket hSocket, int iLevel, int iOptionName, const char* pcValue, int iValueLength)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    int iSysLevel = 0;
    int iSysName = 0;
    // SO_ERROR can be read but not set, so it is refused here although MapOption knows it.
    if (!MapOption(iLevel, iOptionName, &iSysLevel, &iSysName) || iSysName == SO_ERROR)
        return Fail(kWsaENoProtoOpt);
    if (!pcValue || iValueLength < 1)
        return Fail(kWsaEFault);
    // Options are 32-bit integers; a shorter value (a one-byte boolean) is widened.
    int iValue = 0;
    if (iValueLength >= static_cast<int>(sizeof(int)))
        std::memcpy(&iValue, pcValue, sizeof(int));
    else
        iValue = static_cast<unsigned char>(pcValue[0]);
    if (::setsockopt(iFd, iSysLevel, iSysName, &iValue, sizeof(iValue)) < 0)
        return FailErrno();
    return 0;
}

int getsockopt(Socket hSocket, int iLevel, int iOptionName, char* pcValue, int* piValueLength)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    int iSysLevel = 0;
    int iSysName = 0;
    if (!MapOption(iLevel, iOptionName, &iSysLevel, &iSysName))
        return Fail(kWsaENoProtoOpt);
    if (!pcValue || !piValueLength || *piValueLength < static_cast<int>(sizeof(int)))
        return Fail(kWsaEFault);
    int iValue = 0;
    socklen_t uiLength = sizeof(iValue);
    if (::getsockopt(iFd, iSysLevel, iSysName, &iValue, &uiLength) < 0)
        return FailErrno();
    // The pending error is an errno value; reading it also clears it in the system, so a second
    // call answers 0 unless a new error came up.
    if (iSysName == SO_ERROR)
        iValue = ErrnoToWsa(iValue);
    std::memcpy(pcValue, &iValue, sizeof(iValue));
    *piValueLength = sizeof(iValue);
    return 0;
}

// On a non-blocking socket, kWsaEWouldBlock means the attempt goes on: wait with select, where
// success shows in the write set and failure in the except set, then read kSoError for the reason.
int connect(Socket hSocket, const SockAddrIn* pAddress, int iAddressLength)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (!pAddress || iAddressLength < static_cast<int>(sizeof(SockAddrIn)))
        return Fail(kWsaEFault);
    if (pAddress->sin_family != kAfInet)
        return Fail(kWsaEAfNoSupport);
    const sockaddr_in kAddress = ToSockaddr(*pAddress);
    if (::connect(iFd, reinterpret_cast<const sockaddr*>(&kAddress), sizeof(kAddress)) < 0)
    {
        // A non-blocking connect that is under way reports would-block, as Windows Sockets does.
        if (errno == EINPROGRESS)
            return Fail(kWsaEWouldBlock);
        return FailErrno();
    }
    return 0;
}

int bind(Socket hSocket, const SockAddrIn* pAddress, int iAddressLength)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (!pAddress || iAddressLength < static_cast<int>(sizeof(SockAddrIn)))
        return Fail(kWsaEFault);
    const sockaddr_in kAddress = ToSockaddr(*pAddress);
    if (::bind(iFd, reinterpret_cast<const sockaddr*>(&kAddress), sizeof(kAddress)) < 0)
        return FailErrno();
    return 0;
}

int listen(Socket hSocket, int iBacklog)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (::listen(iFd, iBacklog) < 0)
        return FailErrno();
    return 0;
}

Socket accept(Socket hSocket, SockAddrIn* pAddress, int* piAddressLength)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kInvalidSocket;
    // Checked before accepting, as a connection taken from the queue could not be handed back.
    if (pAddress && (!piAddressLength || *piAddressLength < static_cast<int>(sizeof(SockAddrIn))))
    {
        Fail(kWsaEFault);
        return kInvalidSocket;
    }
    // accept4 on Linux does not pass on the listener's non-blocking mode, so it is copied by hand;
    // if the flags cannot be read, the new socket blocks.
    const int iListenFlags = ::fcntl(iFd, F_GETFL);
    const int iAcceptFlags = SOCK_CLOEXEC | ((iListenFlags >= 0 && (iListenFlags & O_NONBLOCK)) ? SOCK_NONBLOCK : 0);
    sockaddr_in kPeer{};
    socklen_t uiLength = sizeof(kPeer);
    const int iAccepted = ::accept4(iFd, reinterpret_cast<sockaddr*>(&kPeer), &uiLength, iAcceptFlags);
    if (iAccepted < 0)
    {
        FailErrno();
        return kInvalidSocket;
    }
    if (pAddress)
    {
        FromSockaddr(kPeer, pAddress);
        *piAddressLength = sizeof(SockAddrIn);
    }
    return static_cast<Socket>(iAccepted);
}

int getsockname(Socket hSocket, SockAddrIn* pAddress, int* piAddressLength)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (!pAddress || !piAddressLength || *piAddressLength < static_cast<int>(sizeof(SockAddrIn)))
        return Fail(kWsaEFault);
    sockaddr_in kLocal{};
    socklen_t uiLength = sizeof(kLocal);
    if (::getsockname(iFd, reinterpret_cast<sockaddr*>(&kLocal), &uiLength) < 0)
        return FailErrno();
    FromSockaddr(kLocal, pAddress);
    *piAddressLength = sizeof(SockAddrIn);
    return 0;
}

int send(Socket hSocket, const char* pcBuffer, int iLength, int iFlags)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (iLength < 0 || (!pcBuffer && iLength > 0))
        return Fail(kWsaEFault);
    if (iLength == 0)
        return 0;
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, reported as kWsaEShutdown,
    // instead of a SIGPIPE that would end the process by default. The result may be less than
    // iLength, and the caller sends the rest.
    const ssize_t iSent = ::send(iFd, pcBuffer, static_cast<size_t>(iLength), MSG_NOSIGNAL | MapMessageFlags(iFlags));
    if (iSent < 0)
        return FailErrno();
    return static_cast<int>(iSent);
}

int recv(Socket hSocket, char* pcBuffer, int iLength, int iFlags)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    if (iLength < 0 || (!pcBuffer && iLength > 0))
        return Fail(kWsaEFault);
    if (iLength == 0)
        return 0;
    // A result of 0 here means the peer has finished sending; a request for 0 bytes also answers 0
    // but never reaches the system.
    const ssize_t iReceived = ::recv(iFd, pcBuffer, static_cast<size_t>(iLength), MapMessageFlags(iFlags));
    if (iReceived < 0)
        return FailErrno();
    return static_cast<int>(iReceived);
}

int shutdown(Socket hSocket, int iHow)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    int iSysHow = 0;
    switch (iHow)
    {
    case kSdReceive: iSysHow = SHUT_RD; break;
    case kSdSend: iSysHow = SHUT_WR; break;
    case kSdBoth: iSysHow = SHUT_RDWR; break;
    default: return Fail(kWsaEInval);
    }
    if (::shutdown(iFd, iSysHow) < 0)
        return FailErrno();
    return 0;
}

int closesocket(Socket hSocket)
{
    const int iFd = Enter(hSocket);
    if (iFd < 0)
        return kSocketError;
    // Descriptor numbers are reused by the system, so the handle must not be used after this; it
    // may soon name another socket.
    if (::close(iFd) < 0)
        return FailErrno();
    return 0;
}

// The first argument is ignored, as poll needs no highest descriptor. The answer counts ready
// entries over the three sets, so a handle ready for both reading and writing counts twice. Errors
// leave the caller's sets as they were, and a timeout empties them and answers 0.
int select(int, FdSet* pRead, FdSet* pWrite, FdSet* pExcept, const TimeVal* pTimeout)
{
    if (!IsStarted())
        return Fail(kWsaNotInitialised);
    FdSet* apSets[3] = {pRead, pWrite, pExcept};
    const short asWanted[3] = {POLLIN, POLLOUT, POLLPRI};

    std::vector<pollfd> kPoll;
    for (int iSet = 0; iSet < 3; ++iSet)
    {
        const FdSet* pSet = apSets[iSet];
        if (!pSet)
            continue;
        if (pSet->fd_count > static_cast<uint32_t>(kFdSetSize))
            return Fail(kWsaEInval);
        for (uint32_t i = 0; i < pSet->fd_count; ++i)
        {
            const int iFd = ToFd(pSet->fd_array[i]);
            if (iFd < 0)
                return kSocketError;
            bool bFound = false;
            // One poll entry per descriptor, with the wanted events joined: a handle in the read
            // and write sets gets POLLIN | POLLOUT.
            for (pollfd& kEntry : kPoll)
            {
                if (kEntry.fd == iFd)
                {
                    kEntry.events |= asWanted[iSet];
                    bFound = true;
                }
            }
            if (!bFound)
                kPoll.push_back(pollfd{iFd, asWanted[iSet], 0});
        }
    }
    // With no handle at all the call is refused, even with a timeout, so it cannot serve as a
    // sleep.
    if (kPoll.empty())
        return Fail(kWsaEInval);

    using Clock = std::chrono::steady_clock;
    const bool bForever = pTimeout == nullptr;
    Clock::time_point kDeadline = Clock::now();
    if (!bForever)
    {
        if (pTimeout->tv_sec < 0 || pTimeout->tv_usec < 0)
            return Fail(kWsaEInval);
        // A fixed end time, so a wait broken by a signal goes on only for the remainder: 100 ms
        // interrupted after 30 waits about 70 more.
        kDeadline += std::chrono::seconds(pTimeout->tv_sec) + std::chrono::microseconds(pTimeout->tv_usec);
    }
    for (;;)
    {
        int iWaitMs = -1;
        if (!bForever)
        {
            // Rounded up so that 300 microseconds left waits 1 ms; rounding down would give 0 and
            // poll would return before the timeout.
            const auto kLeft = std::chrono::ceil<std::chrono::milliseconds>(kDeadline - Clock::now()).count();
            iWaitMs = kLeft <= 0 ? 0 : (kLeft > INT_MAX ? INT_MAX : static_cast<int>(kLeft));
        }
        const int iResult = ::poll(kPoll.data(), kPoll.size(), iWaitMs);
        if (iResult >= 0)
            break;
        if (errno != EINTR)
            return FailErrno();
    }

    for (const pollfd& kEntry : kPoll)
    {
        // Checked before any set is rewritten, so one closed descriptor fails the whole call and
        // leaves the sets intact.
        if (kEntry.revents & POLLNVAL)
            return Fail(kWsaENotSock);
    }
    int iReady = 0;
    for (int iSet = 0; iSet < 3; ++iSet)
    {
        FdSet* pSet = apSets[iSet];
        if (!pSet)
            continue;
        FdSet kReady;
        for (uint32_t i = 0; i < pSet->fd_count; ++i)
        {
            const int iFd = static_cast<int>(pSet->fd_array[i]);
            short sEvents = 0;
            for (const pollfd& kEntry : kPoll)
            {
                if (kEntry.fd == iFd)
                    sEvents = kEntry.revents;
            }
            // A hang-up or error counts as readable because recv then returns at once. A failed
            // connect raises POLLERR, which withholds write readiness and shows in the except set
            // instead.
            bool bReady = false;
            if (iSet == 0)
                bReady = (sEvents & (POLLIN | POLLHUP | POLLERR)) != 0;
            else if (iSet == 1)
                bReady = (sEvents & POLLOUT) && !(sEvents & (POLLERR | POLLHUP));
            else
                bReady = (sEvents & (POLLPRI | POLLERR)) != 0;
            if (bReady)
                FdAdd(pSet->fd_array[i], &kReady);
        }
        *pSet = kReady;
        iReady += static_cast<int>(kReady.fd_count);
    }
    return iReady;
}
}
