/*
 * Checks the socket layer against real TCP connections on the loopback address. A fixture starts
 * the layer up for each of its tests, records the handles they open, and closes what is left
 * before the matching clean-up. Its helpers build on one another: a listener on a free port, a
 * non-blocking client that connects to it, and the peer accepted from it. The start-up test and
 * the set test stand outside the fixture, because the first needs a start-up count of zero and the
 * second needs no start-up.
 */
#include "platform/net/SocketApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// Each test gets its own start-up and its own list of handles, so one that stops early at an
// ASSERT still leaves no socket open and no start-up counted.
class SocketApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net::WsaData kData;
        ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
    }
    void TearDown() override
    {
        // Sockets are closed before the clean-up, since closesocket would fail with
        // kWsaNotInitialised once the last start-up is undone.
        for (net::Socket hSocket : m_kOpen)
            net::closesocket(hSocket);
        net::WSACleanup();
    }

    // Hands the socket back so that a call to socket or accept can be wrapped in place. A failed
    // call is not recorded, so TearDown closes only real handles.
    net::Socket Track(net::Socket hSocket)
    {
        if (hSocket != net::kInvalidSocket)
            m_kOpen.push_back(hSocket);
        return hSocket;
    }
    // To be called after a test closes a tracked socket itself. Otherwise TearDown would close the
    // same number again, and the system may have given it to another socket by then.
    void Forget(net::Socket hSocket)
    {
        std::erase(m_kOpen, hSocket);
    }

    static net::SockAddrIn Loopback(uint16_t usPort)
    {
        // The address bytes start at zero, so setting the first and last gives 127.0.0.1.
        net::SockAddrIn kAddress;
        kAddress.sin_addr[0] = 127;
        kAddress.sin_addr[3] = 1;
        kAddress.sin_port = net::HostToNetworkShort(usPort);
        return kAddress;
    }

    // A listening socket on 127.0.0.1 at a free port; answers the port.
    uint16_t Listen(net::Socket* phListen)
    {
        *phListen = Track(net::socket(net::kAfInet, net::kSockStream, 0));
        EXPECT_NE(*phListen, net::kInvalidSocket);
        // Port 0 lets the system choose a free port, so test runs do not collide on a fixed one.
        // The number is known only after bind, which is why getsockname reads it back into the
        // same variable.
        net::SockAddrIn kAddress = Loopback(0);
        EXPECT_EQ(net::bind(*phListen, &kAddress, sizeof(kAddress)), 0);
        EXPECT_EQ(net::listen(*phListen, 4), 0);
        int iLength = sizeof(kAddress);
        EXPECT_EQ(net::getsockname(*phListen, &kAddress, &iLength), 0);
        return net::NetworkToHostShort(kAddress.sin_port);
    }

    // Waits for a connect to end and tells its two outcomes apart: true means writable, while
    // *pbFailed reports the exception set. On a time-out select empties both sets, so the answer
    // is false and *pbFailed is false too.
    static bool WaitWritable(net::Socket hSocket, int iTimeoutMs, bool* pbFailed)
    {
        net::FdSet kWrite;
        net::FdSet kExcept;
        net::FdZero(&kWrite);
        net::FdZero(&kExcept);
        net::FdAdd(hSocket, &kWrite);
        net::FdAdd(hSocket, &kExcept);
        // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500 * 1000 =
        // 500000 us.
        net::TimeVal kTimeout{iTimeoutMs / 1000, (iTimeoutMs % 1000) * 1000};
        const int iReady = net::select(0, nullptr, &kWrite, &kExcept, &kTimeout);
        *pbFailed = net::FdIsSet(hSocket, &kExcept);
        return iReady > 0 && net::FdIsSet(hSocket, &kWrite);
    }

    // A non-blocking client connected to a fresh listener, and the accepted peer.
    void ConnectedPair(net::Socket* phClient, net::Socket* phPeer)
    {
        net::Socket hListen;
        const uint16_t usPort = Listen(&hListen);
        *phClient = Track(net::socket(net::kAfInet, net::kSockStream, net::kIpProtoTcp));
        uint32_t uiOn = 1;
        // Must come before connect, which would otherwise block until the connection is made. The
        // listener stays blocking, so the accepted peer is blocking as well, and tests may call
        // recv on it without waiting first.
        ASSERT_EQ(net::ioctlsocket(*phClient, net::kFionbio, &uiOn), 0);
        const net::SockAddrIn kAddress = Loopback(usPort);
        const int iResult = net::connect(*phClient, &kAddress, sizeof(kAddress));
        // On loopback the connect may finish at once, so both an immediate success and a connect
        // in progress are accepted.
        if (iResult != 0)
        {
            ASSERT_EQ(net::WSAGetLastError(), net::kWsaEWouldBlock);
        }
        bool bFailed = false;
        ASSERT_TRUE(WaitWritable(*phClient, 2000, &bFailed));
        EXPECT_FALSE(bFailed);
        *phPeer = Track(net::accept(hListen, nullptr, nullptr));
        // An ASSERT here leaves only this helper, not the test that called it.
        ASSERT_NE(*phPeer, net::kInvalidSocket);
    }

    // Handles still to be closed by TearDown.
    std::vector<net::Socket> m_kOpen;
};

// Uses no fixture, because its first checks need a start-up count of zero. It therefore relies on
// every earlier test having balanced its own start-ups.
TEST(SocketApiStartup, OperationsFailBeforeStartupAndAfterTheLastCleanup)
{
    EXPECT_EQ(net::socket(net::kAfInet, net::kSockStream, 0), net::kInvalidSocket);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaNotInitialised);
    EXPECT_EQ(net::WSACleanup(), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaNotInitialised);

    net::WsaData kData;
    // Refused start-ups must not be counted. Only the two accepted ones below are, so two
    // clean-ups bring the count to zero; if a refusal counted, the last socket call would succeed.
    EXPECT_EQ(net::WSAStartup(net::MakeWord(1, 0), &kData), net::kWsaVerNotSupported);
    EXPECT_EQ(net::WSAStartup(net::MakeWord(1, 1), nullptr), net::kWsaEFault);
    ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
    EXPECT_EQ(kData.wVersion, net::MakeWord(1, 1));
    EXPECT_EQ(kData.wHighVersion, net::MakeWord(2, 2));
    // A request above the highest version is not refused but lowered: 3.0 is answered with 2.2.
    ASSERT_EQ(net::WSAStartup(net::MakeWord(3, 0), &kData), 0);
    EXPECT_EQ(kData.wVersion, net::MakeWord(2, 2));

    // Two start-ups need two clean-ups.
    EXPECT_EQ(net::WSACleanup(), 0);
    // One start-up is still counted here, so sockets must keep working.
    const net::Socket hSocket = net::socket(net::kAfInet, net::kSockStream, 0);
    EXPECT_NE(hSocket, net::kInvalidSocket);
    EXPECT_EQ(net::closesocket(hSocket), 0);
    EXPECT_EQ(net::WSACleanup(), 0);
    EXPECT_EQ(net::socket(net::kAfInet, net::kSockStream, 0), net::kInvalidSocket);
}

TEST_F(SocketApiTest, SocketRefusesOtherFamiliesAndTypes)
{
    // Each call changes just one argument from a valid request, so each error code has a single
    // possible cause.
    EXPECT_EQ(net::socket(23, net::kSockStream, 0), net::kInvalidSocket);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaEAfNoSupport);
    EXPECT_EQ(net::socket(net::kAfInet, 2, 0), net::kInvalidSocket);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaEProtoNoSupport);
}

TEST_F(SocketApiTest, InvalidHandlesReportNotASocket)
{
    char acByte = 0;
    EXPECT_EQ(net::send(net::kInvalidSocket, &acByte, 1, 0), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaENotSock);
    EXPECT_EQ(net::closesocket(net::kInvalidSocket), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaENotSock);
    net::FdSet kRead;
    net::FdZero(&kRead);
    net::FdAdd(net::kInvalidSocket, &kRead);
    // A zero time-out makes select only look, so a call that was wrongly accepted would return at
    // once instead of hanging the test.
    net::TimeVal kZero;
    EXPECT_EQ(net::select(0, &kRead, nullptr, nullptr, &kZero), net::kSocketError);
    // With no set at all there is nothing to wait for, and that is an error rather than a plain
    // sleep.
    EXPECT_EQ(net::select(0, nullptr, nullptr, nullptr, &kZero), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaEInval);
}

TEST_F(SocketApiTest, OptionsOfTheTransportAreAccepted)
{
    const net::Socket hSocket = Track(net::socket(net::kAfInet, net::kSockStream, 0));
    const int iOn = 1;
    const int iSendSize = 8192;
    const int iReceiveSize = 32768;
    EXPECT_EQ(net::setsockopt(hSocket, net::kIpProtoTcp, net::kTcpNoDelay, reinterpret_cast<const char*>(&iOn), sizeof(iOn)), 0);
    EXPECT_EQ(net::setsockopt(hSocket, net::kSolSocket, net::kSoSndBuf, reinterpret_cast<const char*>(&iSendSize), sizeof(iSendSize)), 0);
    EXPECT_EQ(net::setsockopt(hSocket, net::kSolSocket, net::kSoRcvBuf, reinterpret_cast<const char*>(&iReceiveSize), sizeof(iReceiveSize)), 0);
    int iValue = 0;
    int iLength = sizeof(iValue);
    ASSERT_EQ(net::getsockopt(hSocket, net::kIpProtoTcp, net::kTcpNoDelay, reinterpret_cast<char*>(&iValue), &iLength), 0);
    // Only non-zero is checked, since systems differ in the value they report for a flag that is
    // on.
    EXPECT_NE(iValue, 0);
    ASSERT_EQ(net::getsockopt(hSocket, net::kSolSocket, net::kSoSndBuf, reinterpret_cast<char*>(&iValue), &iLength), 0);
    // The system may grant more than was asked (Linux doubles the size), so equality would be too
    // strict.
    EXPECT_GE(iValue, iSendSize);
    EXPECT_EQ(net::setsockopt(hSocket, net::kSolSocket, 0x7777, reinterpret_cast<const char*>(&iOn), sizeof(iOn)), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaENoProtoOpt);
}

TEST_F(SocketApiTest, NonBlockingConnectSendReceiveAndOrderlyClose)
{
    net::Socket hClient;
    net::Socket hPeer;
    ConnectedPair(&hClient, &hPeer);

    char acBuffer[64];
    // The peer has sent nothing yet, and the client is non-blocking, so recv must fail instead of
    // waiting.
    EXPECT_EQ(net::recv(hClient, acBuffer, sizeof(acBuffer), 0), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaEWouldBlock);

    ASSERT_EQ(net::send(hClient, "hello", 5, 0), 5);
    ASSERT_EQ(net::recv(hPeer, acBuffer, sizeof(acBuffer), 0), 5);
    EXPECT_EQ(std::string(acBuffer, 5), "hello");

    ASSERT_EQ(net::send(hPeer, "abc", 3, 0), 3);
    net::FdSet kRead;
    net::FdZero(&kRead);
    net::FdAdd(hClient, &kRead);
    net::TimeVal kTimeout{2, 0};
    // The client does not block in recv, so select first waits for the three bytes to arrive.
    ASSERT_EQ(net::select(0, &kRead, nullptr, nullptr, &kTimeout), 1);
    uint32_t uiReadable = 0;
    ASSERT_EQ(net::ioctlsocket(hClient, net::kFionread, &uiReadable), 0);
    EXPECT_EQ(uiReadable, 3u);
    // Peeking copies two bytes but leaves them queued, which is why the next recv still gets all 3
    // and not 1.
    EXPECT_EQ(net::recv(hClient, acBuffer, 2, net::kMsgPeek), 2);
    EXPECT_EQ(net::recv(hClient, acBuffer, sizeof(acBuffer), 0), 3);
    EXPECT_EQ(std::string(acBuffer, 3), "abc");
    // A zero length answers 0 while the connection is still open, so 0 means the peer's close only
    // when bytes were asked for.
    EXPECT_EQ(net::recv(hClient, acBuffer, 0, 0), 0);

    // The client shuts its sending side: the peer reads the end, then closes; the client sees 0.
    ASSERT_EQ(net::shutdown(hClient, net::kSdSend), 0);
    EXPECT_EQ(net::recv(hPeer, acBuffer, sizeof(acBuffer), 0), 0);
    EXPECT_EQ(net::closesocket(hPeer), 0);
    Forget(hPeer);
    // select has overwritten the set with its ready sockets, so it is rebuilt before each wait.
    net::FdZero(&kRead);
    net::FdAdd(hClient, &kRead);
    ASSERT_EQ(net::select(0, &kRead, nullptr, nullptr, &kTimeout), 1);
    EXPECT_EQ(net::recv(hClient, acBuffer, sizeof(acBuffer), 0), 0);
}

TEST_F(SocketApiTest, ARefusedConnectShowsInTheExceptionSetNotAsWritable)
{
    // A port that was bound and released has no listener.
    net::Socket hProbe = net::socket(net::kAfInet, net::kSockStream, 0);
    net::SockAddrIn kAddress = Loopback(0);
    ASSERT_EQ(net::bind(hProbe, &kAddress, sizeof(kAddress)), 0);
    int iLength = sizeof(kAddress);
    // Writes the port the system chose into kAddress, which the connect below then aims at after
    // the probe is closed.
    ASSERT_EQ(net::getsockname(hProbe, &kAddress, &iLength), 0);
    net::closesocket(hProbe);

    const net::Socket hClient = Track(net::socket(net::kAfInet, net::kSockStream, 0));
    uint32_t uiOn = 1;
    ASSERT_EQ(net::ioctlsocket(hClient, net::kFionbio, &uiOn), 0);
    const int iResult = net::connect(hClient, &kAddress, sizeof(kAddress));
    // A refusal on loopback can arrive during connect or later through select, so both paths are
    // checked for the same error code.
    if (iResult != 0 && net::WSAGetLastError() == net::kWsaEWouldBlock)
    {
        bool bFailed = false;
        // POSIX select marks a failed connect as writable too, so the layer has to sort this case
        // into the exception set alone.
        EXPECT_FALSE(WaitWritable(hClient, 2000, &bFailed));
        EXPECT_TRUE(bFailed);
        int iError = 0;
        int iErrorLength = sizeof(iError);
        ASSERT_EQ(net::getsockopt(hClient, net::kSolSocket, net::kSoError, reinterpret_cast<char*>(&iError), &iErrorLength), 0);
        EXPECT_EQ(iError, net::kWsaEConnRefused);
    }
    else
    {
        EXPECT_EQ(iResult, net::kSocketError);
        EXPECT_EQ(net::WSAGetLastError(), net::kWsaEConnRefused);
    }
}

// On POSIX, writing to a broken connection raises SIGPIPE, which by default ends the process.
// Reaching the final checks is thus part of what is tested.
TEST_F(SocketApiTest, SendToAResetPeerFailsWithoutASignal)
{
    net::Socket hClient;
    net::Socket hPeer;
    ConnectedPair(&hClient, &hPeer);
    net::closesocket(hPeer);
    Forget(hPeer);
    // The first send may still be accepted locally; the reset makes a later one fail.
    std::string kChunk(4096, 'x');
    int iResult = 0;
    // Until the reset arrives (a deadline, not a count of tries).
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (iResult != net::kSocketError && std::chrono::steady_clock::now() < kDeadline)
    {
        iResult = net::send(hClient, kChunk.data(), static_cast<int>(kChunk.size()), 0);
        // A full send buffer is not the failure waited for, so the result is cleared and the loop
        // goes on.
        if (iResult == net::kSocketError && net::WSAGetLastError() == net::kWsaEWouldBlock)
            iResult = 0;
        std::this_thread::yield();
    }
    ASSERT_EQ(iResult, net::kSocketError);
    const int iError = net::WSAGetLastError();
    // Which code appears depends on how the broken connection is noticed, so any of the three
    // passes.
    EXPECT_TRUE(iError == net::kWsaEConnReset || iError == net::kWsaEShutdown || iError == net::kWsaEConnAborted) << iError;
}

TEST_F(SocketApiTest, AcceptedSocketInheritsNonBlockingMode)
{
    net::Socket hListen;
    const uint16_t usPort = Listen(&hListen);
    uint32_t uiOn = 1;
    ASSERT_EQ(net::ioctlsocket(hListen, net::kFionbio, &uiOn), 0);
    // Failing at once with no client waiting proves that the listener is in non-blocking mode
    // before the inheritance is tested.
    EXPECT_EQ(net::accept(hListen, nullptr, nullptr), net::kInvalidSocket);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaEWouldBlock);

    const net::Socket hClient = Track(net::socket(net::kAfInet, net::kSockStream, 0));
    const net::SockAddrIn kAddress = Loopback(usPort);
    // Succeeds before accept is called, because the system completes the handshake for a listening
    // socket by itself.
    ASSERT_EQ(net::connect(hClient, &kAddress, sizeof(kAddress)), 0);  // blocking connect
    net::FdSet kRead;
    net::FdZero(&kRead);
    net::FdAdd(hListen, &kRead);
    net::TimeVal kTimeout{2, 0};
    ASSERT_EQ(net::select(0, &kRead, nullptr, nullptr, &kTimeout), 1);
    net::SockAddrIn kPeerAddress;
    int iLength = sizeof(kPeerAddress);
    const net::Socket hPeer = Track(net::accept(hListen, &kPeerAddress, &iLength));
    ASSERT_NE(hPeer, net::kInvalidSocket);
    EXPECT_EQ(kPeerAddress.sin_addr[0], 127);
    char cByte;
    // Nothing here sets the mode of hPeer. Linux does not pass it on through accept, so the layer
    // must; without that, this recv would block forever.
    EXPECT_EQ(net::recv(hPeer, &cByte, 1, 0), net::kSocketError);
    EXPECT_EQ(net::WSAGetLastError(), net::kWsaEWouldBlock);
}

// The handles are plain numbers that never reach the system, so no start-up is needed.
TEST(SocketApiFdSet, AddRemoveAndCapacity)
{
    net::FdSet kSet;
    net::FdZero(&kSet);
    net::FdAdd(5, &kSet);
    net::FdAdd(5, &kSet);
    net::FdAdd(9, &kSet);
    EXPECT_EQ(kSet.fd_count, 2u);
    EXPECT_TRUE(net::FdIsSet(9, &kSet));
    net::FdRemove(5, &kSet);
    EXPECT_FALSE(net::FdIsSet(5, &kSet));
    EXPECT_TRUE(net::FdIsSet(9, &kSet));
    // Offers 100 handles to a set that already holds 9. The first 63 (100 to 162) fill it to 64
    // and the rest are dropped without an error.
    for (net::Socket h = 100; h < 200; ++h)
        net::FdAdd(h, &kSet);
    EXPECT_EQ(kSet.fd_count, static_cast<uint32_t>(net::kFdSetSize));
}
}
