#include "client/app/net/NetSocket.h"

#include <cstring>

#include "client/app/net/ScrambleTable.h"
#include "platform/os/OsServices.h"

NetSocket::NetSocket()
{
    std::memset(m_aucReceiveBuffer + kBufferSize, 0, sizeof(m_aucReceiveBuffer) - kBufferSize);
}

NetSocket::~NetSocket()
{
    Close();
}

int NetSocket::Create()
{
    Close();
    m_hSocket = net::socket(net::kAfInet, net::kSockStream, 0);
    if (m_hSocket == net::kInvalidSocket)
        return -1;
    uint32_t uiNonBlocking = 1;
    net::ioctlsocket(m_hSocket, net::kFionbio, &uiNonBlocking);
    const int iNoDelay = 1;
    net::setsockopt(m_hSocket, net::kIpProtoTcp, net::kTcpNoDelay, reinterpret_cast<const char*>(&iNoDelay), sizeof(iNoDelay));
    const int iSendSize = 8192;
    net::setsockopt(m_hSocket, net::kSolSocket, net::kSoSndBuf, reinterpret_cast<const char*>(&iSendSize), sizeof(iSendSize));
    const int iReceiveSize = kBufferSize;
    net::setsockopt(m_hSocket, net::kSolSocket, net::kSoRcvBuf, reinterpret_cast<const char*>(&iReceiveSize), sizeof(iReceiveSize));
    return 0;
}

bool NetSocket::Connect(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int iPort)
{
    if (iPort < 1 || iPort > 65535)
        return false;
    if (!IsOpen())
        Create();
    if (!IsOpen())
        return false;

    const uint32_t uiStart = os::GetTickCount();
    net::SockAddrIn kAddress;
    kAddress.sin_addr[0] = a;
    kAddress.sin_addr[1] = b;
    kAddress.sin_addr[2] = c;
    kAddress.sin_addr[3] = d;
    kAddress.sin_port = net::HostToNetworkShort(static_cast<uint16_t>(iPort));
    // The would-block answer is the normal case; the poll below decides.
    net::connect(m_hSocket, &kAddress, sizeof(kAddress));

    do
    {
        net::FdSet kRead;
        net::FdSet kWrite;
        net::FdSet kExcept;
        net::FdZero(&kRead);
        net::FdZero(&kWrite);
        net::FdZero(&kExcept);
        net::FdAdd(m_hSocket, &kRead);
        net::FdAdd(m_hSocket, &kWrite);
        net::FdAdd(m_hSocket, &kExcept);
        // The look waits (at most kConnectLookMs, never past the time-out) instead of spinning: a
        // pending connect ends the wait the moment it is made. A refused one is reported at once,
        // and is never made after: the look is taken again after the same pause until the time is up.
        const uint32_t uiElapsed = os::GetTickCount() - uiStart;
        const uint32_t uiLeft = uiElapsed < kConnectTimeoutMs ? kConnectTimeoutMs - uiElapsed : 0;
        const uint32_t uiWait = uiLeft < kConnectLookMs ? uiLeft : kConnectLookMs;
        const net::TimeVal kWait{0, static_cast<long>(uiWait) * 1000};
        const int iReady = net::select(0, &kRead, &kWrite, &kExcept, &kWait);
        if (iReady != net::kSocketError && net::FdIsSet(m_hSocket, &kWrite))
        {
            m_iReceiveEnd = 0;
            m_pucReceiveStart = m_aucReceiveBuffer;
            m_iSendLength = 0;
            return true;
        }
        if (iReady == net::kSocketError || iReady > 0)
            os::Sleep(uiWait);
    } while (os::GetTickCount() - uiStart < kConnectTimeoutMs);
    return false;
}

bool NetSocket::ParseDottedAddress(const char* pcAddress, uint8_t aucOut[4])
{
    if (!pcAddress)
        return false;
    const char* pc = pcAddress;
    for (int iPart = 0; iPart < 4; ++iPart)
    {
        if (iPart > 0)
        {
            if (*pc != '.')
                return false;
            ++pc;
        }
        int iValue = 0;
        int iDigits = 0;
        while (*pc >= '0' && *pc <= '9')
        {
            if (++iDigits > 3)
                return false;
            iValue = iValue * 10 + (*pc - '0');
            ++pc;
        }
        if (iDigits == 0 || iValue > 255)
            return false;
        aucOut[iPart] = static_cast<uint8_t>(iValue);
    }
    return *pc == '\0';
}

bool NetSocket::ConnectDotted(const char* pcAddress, int iPort)
{
    uint8_t aucAddress[4];
    if (!ParseDottedAddress(pcAddress, aucAddress))
    {
        os::OutputDebugStringA("NetSocket: refused to connect to an address that is not a.b.c.d\n");
        return false;
    }
    return Connect(aucAddress[0], aucAddress[1], aucAddress[2], aucAddress[3], iPort);
}

int NetSocket::Close()
{
    if (!IsOpen())
        return -1;
    if (net::shutdown(m_hSocket, net::kSdSend) != net::kSocketError)
    {
        net::FdSet kRead;
        net::FdSet kExcept;
        net::FdZero(&kRead);
        net::FdZero(&kExcept);
        net::FdAdd(m_hSocket, &kRead);
        net::FdAdd(m_hSocket, &kExcept);
        const net::TimeVal kWait{kCloseWaitSeconds, 0};
        net::select(0, &kRead, nullptr, &kExcept, &kWait);
    }
    const int iResult = net::closesocket(m_hSocket);
    m_hSocket = net::kInvalidSocket;
    return iResult == net::kSocketError ? net::WSAGetLastError() : 0;
}

void NetSocket::SetScrambleSeed(int iSeed)
{
    m_usScrambleIndex = static_cast<uint16_t>(static_cast<uint16_t>(iSeed) % kScrambleTableSize);
}

void NetSocket::Scramble(uint8_t* pucBytes, int iCount)
{
    ScrambleInto(pucBytes, pucBytes, iCount);
}

bool NetSocket::QueueFrame(const void* pBody, int iLength)
{
    if (iLength == 0)
        return true;
    if (iLength < 0 || iLength > kMaxBodyLength || !pBody)
        return false;

    // The send buffer is the bounded queue: a frame that does not fit after one flush that
    // never waits is refused, and the caller ends the connection.
    if (m_iSendLength + iLength + 3 > kBufferSize)
    {
        if (FlushSend() != 0 || m_iSendLength + iLength + 3 > kBufferSize)
            return false;
    }

    // The prefix is one or three plain byte stores (length, or 0 and the length little-endian);
    // the body is scrambled on its way into the buffer, in one pass.
    uint8_t* pucFrame = m_aucSendBuffer + m_iSendLength;
    int iPrefixSize = 1;
    if (iLength <= 255)
    {
        pucFrame[0] = static_cast<uint8_t>(iLength);
    }
    else
    {
        pucFrame[0] = 0;
        pucFrame[1] = static_cast<uint8_t>(iLength);
        pucFrame[2] = static_cast<uint8_t>(iLength >> 8);
        iPrefixSize = 3;
    }
    ScrambleInto(pucFrame + iPrefixSize, static_cast<const uint8_t*>(pBody), iLength);
    m_iSendLength += iPrefixSize + iLength;
    return true;
}

int NetSocket::FlushSend()
{
    while (m_iSendLength > 0)
    {
        const int iSent = net::send(m_hSocket, reinterpret_cast<const char*>(m_aucSendBuffer), m_iSendLength, 0);
        if (iSent == net::kSocketError)
        {
            // A full system buffer is no failure: the bytes wait for the next flush.
            return net::WSAGetLastError() == net::kWsaEWouldBlock ? 0 : 1;
        }
        if (iSent <= 0)
            return 0;
        // Keep the unsent tail at the front, in order.
        std::memmove(m_aucSendBuffer, m_aucSendBuffer + iSent, static_cast<size_t>(m_iSendLength - iSent));
        m_iSendLength -= iSent;
    }
    return 0;
}

int NetSocket::GetSystemReceivePending() const
{
    uint32_t uiPending = 0;
    if (!IsOpen() || net::ioctlsocket(m_hSocket, net::kFionread, &uiPending) == net::kSocketError)
        return 0;
    return static_cast<int>(uiPending);
}

int NetSocket::CutAfterEmptyFrames(uint8_t* pucDest)
{
    // Each empty frame is consumed only with more than three bytes buffered, as ExtractPacket
    // would consume it on its own.
    while (GetReceiveLength() > 3 && m_pucReceiveStart[0] == 0 && m_pucReceiveStart[1] == 0 && m_pucReceiveStart[2] == 0)
        m_pucReceiveStart += 3;
    return ExtractPacket(pucDest);
}

int NetSocket::ReceiveMore(uint8_t* pucDest)
{
    // The bytes not cut yet move to the front, so the free part is one piece at the end.
    if (m_pucReceiveStart != m_aucReceiveBuffer)
    {
        const int iLeft = GetReceiveLength();
        std::memmove(m_aucReceiveBuffer, m_pucReceiveStart, static_cast<size_t>(iLeft));
        m_iReceiveEnd = iLeft;
        m_pucReceiveStart = m_aucReceiveBuffer;
    }
    const int iFree = kBufferSize - m_iReceiveEnd;
    const int iRead = net::recv(m_hSocket, reinterpret_cast<char*>(m_aucReceiveBuffer + m_iReceiveEnd), iFree, 0);
    if (iRead == net::kSocketError)
    {
        if (net::WSAGetLastError() == net::kWsaEWouldBlock)
            return 0;
        Close();
        return -1;
    }
    if (iRead == 0)
    {
        // The peer closed, or a frame longer than the buffer filled it: the stream cannot go on.
        Close();
        return -1;
    }
    m_iReceiveEnd += iRead;
    return ExtractPacket(pucDest);
}
