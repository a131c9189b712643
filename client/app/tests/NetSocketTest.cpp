#include "client/app/net/NetSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include "client/app/net/ScrambleTable.h"
#include "client/app/tests/LoopbackPeer.h"

namespace
{
using Bytes = std::vector<uint8_t>;

class NetSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net::WsaData kData;
        ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
        m_pkPeer = std::make_unique<LoopbackPeer>();
        m_pkSocket = std::make_unique<NetSocket>();
        ASSERT_TRUE(m_pkSocket->Connect(127, 0, 0, 1, m_pkPeer->GetPort()));
        ASSERT_TRUE(m_pkPeer->WaitConnected());
    }
    void TearDown() override
    {
        m_pkSocket.reset();
        m_pkPeer.reset();
        net::WSACleanup();
    }

    // Polls Receive until a message is cut or the time is up; answers its bytes (empty: none)
    // and the last result in *piResult.
    Bytes ReceiveOne(int* piResult = nullptr, int iTimeoutMs = 3000)
    {
        static uint8_t s_aucMessage[NetSocket::kBufferSize];
        int iResult = 0;
        LoopbackPeer::WaitFor(
            [&] {
                iResult = m_pkSocket->Receive(s_aucMessage);
                return iResult != 0;
            },
            iTimeoutMs);
        if (piResult)
            *piResult = iResult;
        return iResult > 0 ? Bytes(s_aucMessage, s_aucMessage + iResult) : Bytes();
    }

    // The table bytes from position iStart on, iCount of them (wrapping).
    static Bytes TableRun(int iStart, int iCount)
    {
        Bytes kOut;
        for (int i = 0; i < iCount; ++i)
            kOut.push_back(kScrambleTable[(iStart + i) % kScrambleTableSize]);
        return kOut;
    }

    std::unique_ptr<LoopbackPeer> m_pkPeer;
    std::unique_ptr<NetSocket> m_pkSocket;
};

TEST(NetSocketAddress, DottedAddressesAreFourNumbersUpTo255)
{
    struct Case
    {
        const char* pcText;
        bool bValid;
    };
    const Case akCases[] = {
        {"127.0.0.1", true},      {"255.255.255.255", true}, {"0.0.0.0", true},     {"10.1.2.256", false},
        {"1.2.3", false},         {"1.2.3.4.5", false},      {"1.2.3.4 ", false},   {" 1.2.3.4", false},
        {"1..3.4", false},        {"1.2.3.-4", false},       {"0001.2.3.4", false}, {"a.b.c.d", false},
        {"", false},              {"1.2.3.4x", false},
    };
    for (const Case& kCase : akCases)
    {
        uint8_t aucAddress[4] = {};
        EXPECT_EQ(NetSocket::ParseDottedAddress(kCase.pcText, aucAddress), kCase.bValid) << kCase.pcText;
    }
    uint8_t aucAddress[4] = {};
    ASSERT_TRUE(NetSocket::ParseDottedAddress("192.168.7.42", aucAddress));
    EXPECT_EQ(aucAddress[0], 192);
    EXPECT_EQ(aucAddress[1], 168);
    EXPECT_EQ(aucAddress[2], 7);
    EXPECT_EQ(aucAddress[3], 42);
    EXPECT_FALSE(NetSocket::ParseDottedAddress(nullptr, aucAddress));
}

TEST(NetSocketAddress, BadAddressOrPortIsRefusedBeforeConnecting)
{
    net::WsaData kData;
    ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
    NetSocket kSocket;
    EXPECT_FALSE(kSocket.ConnectDotted("127.0.0.300", 9010));
    EXPECT_FALSE(kSocket.IsOpen());
    EXPECT_FALSE(kSocket.ConnectDotted("localhost", 9010));
    EXPECT_FALSE(kSocket.Connect(127, 0, 0, 1, 0));
    EXPECT_FALSE(kSocket.Connect(127, 0, 0, 1, 70000));
    EXPECT_FALSE(kSocket.IsOpen());
    net::WSACleanup();
}

TEST(NetSocketCreate, TheSocketSendsWithoutDelayAndItsSystemBuffersAreSized)
{
    net::WsaData kData;
    ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
    {
        NetSocket kSocket;
        EXPECT_EQ(kSocket.Close(), -1);  // nothing open yet
        ASSERT_EQ(kSocket.Create(), 0);
        const net::Socket hSocket = kSocket.GetHandle();
        ASSERT_NE(hSocket, net::kInvalidSocket);
        const auto Option = [&](int iLevel, int iName) {
            int iValue = -1;
            int iLength = sizeof(iValue);
            EXPECT_EQ(net::getsockopt(hSocket, iLevel, iName, reinterpret_cast<char*>(&iValue), &iLength), 0);
            return iValue;
        };
        EXPECT_NE(Option(net::kIpProtoTcp, net::kTcpNoDelay), 0);
        // The system may double what it was asked for (bookkeeping room), never less; the
        // default receive size is far larger than both.
        const int iReceive = Option(net::kSolSocket, net::kSoRcvBuf);
        EXPECT_GE(iReceive, NetSocket::kBufferSize);
        EXPECT_LE(iReceive, 2 * NetSocket::kBufferSize);
        const int iSend = Option(net::kSolSocket, net::kSoSndBuf);
        EXPECT_GE(iSend, 8192);
        EXPECT_LE(iSend, 2 * 8192);
        // Create again closes the open socket first and makes a fresh one.
        ASSERT_EQ(kSocket.Create(), 0);
        EXPECT_TRUE(kSocket.IsOpen());
        EXPECT_EQ(kSocket.Close(), 0);
        EXPECT_FALSE(kSocket.IsOpen());
        EXPECT_EQ(kSocket.Close(), -1);
    }
    net::WSACleanup();
}

TEST(NetSocketScramble, SeedsSetTheTablePosition)
{
    NetSocket kSocket;
    kSocket.SetScrambleSeed(500);
    EXPECT_EQ(kSocket.GetScrambleIndex(), 1);
    uint8_t aucBody[10] = {};
    kSocket.Scramble(aucBody, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(aucBody[i], kScrambleTable[1 + i]) << i;
    EXPECT_EQ(kSocket.GetScrambleIndex(), 11);

    kSocket.SetScrambleSeed(498);
    uint8_t aucShort[3] = {0x11, 0x22, 0x33};
    kSocket.Scramble(aucShort, 3);
    EXPECT_EQ(aucShort[0], 0x11 ^ kScrambleTable[498]);
    EXPECT_EQ(aucShort[1], 0x22 ^ kScrambleTable[0]);
    EXPECT_EQ(aucShort[2], 0x33 ^ kScrambleTable[1]);
    EXPECT_EQ(kSocket.GetScrambleIndex(), 2);

    // The seed is taken as unsigned 16-bit: -1 is 65535, and 65535 mod 499 is 166.
    kSocket.SetScrambleSeed(-1);
    EXPECT_EQ(kSocket.GetScrambleIndex(), 65535 % 499);
}

TEST_F(NetSocketTest, PrefixFormsAt255And256Bytes)
{
    m_pkSocket->SetScrambleSeed(0);
    const Bytes kShort(255, 0);
    const Bytes kLong(256, 0);
    ASSERT_TRUE(m_pkSocket->QueuePacket(kShort.data(), 255));
    ASSERT_TRUE(m_pkSocket->QueuePacket(kLong.data(), 256));
    EXPECT_EQ(m_pkSocket->GetSendLength(), 1 + 255 + 3 + 256);
    ASSERT_EQ(m_pkSocket->FlushSend(), 0);
    EXPECT_EQ(m_pkSocket->GetSendLength(), 0);

    const Bytes kWire = m_pkPeer->WaitForBytes(1 + 255 + 3 + 256);
    ASSERT_EQ(kWire.size(), 1u + 255 + 3 + 256u);
    EXPECT_EQ(kWire[0], 0xFF);
    // Bodies are zeros, so the wire shows the table itself, running on across frames.
    EXPECT_EQ(Bytes(kWire.begin() + 1, kWire.begin() + 256), TableRun(0, 255));
    EXPECT_EQ(kWire[256], 0x00);
    EXPECT_EQ(kWire[257], 0x00);
    EXPECT_EQ(kWire[258], 0x01);
    EXPECT_EQ(Bytes(kWire.begin() + 259, kWire.end()), TableRun(255, 256));
}

TEST_F(NetSocketTest, ScrambleRunsOnAcrossFramesAndFlushes)
{
    m_pkSocket->SetScrambleSeed(500);
    const Bytes kBody = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 10));
    ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 4));
    ASSERT_EQ(m_pkSocket->FlushSend(), 0);
    ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 3));
    ASSERT_EQ(m_pkSocket->FlushSend(), 0);

    const Bytes kWire = m_pkPeer->WaitForBytes(11 + 5 + 4);
    ASSERT_EQ(kWire.size(), 20u);
    // Frame 1: positions 1..10; frame 2: 11..14; frame 3 after the flush: 15..17.
    int iPosition = 1;
    size_t uiOffset = 0;
    for (int iLength : {10, 4, 3})
    {
        ASSERT_EQ(kWire[uiOffset], iLength);
        for (int i = 0; i < iLength; ++i)
            EXPECT_EQ(kWire[uiOffset + 1 + i] ^ kScrambleTable[iPosition++], kBody[i]) << "frame of " << iLength << " byte " << i;
        uiOffset += 1 + iLength;
    }
}

TEST_F(NetSocketTest, EmptyAndOversizedBodiesAreNotFramed)
{
    const Bytes kBody(NetSocket::kMaxBodyLength + 1, 0x5A);
    EXPECT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 0));
    EXPECT_EQ(m_pkSocket->GetSendLength(), 0);
    EXPECT_FALSE(m_pkSocket->QueuePacket(kBody.data(), NetSocket::kMaxBodyLength + 1));
    EXPECT_FALSE(m_pkSocket->QueuePacket(kBody.data(), -5));
    EXPECT_FALSE(m_pkSocket->QueuePacket(kBody.data(), std::numeric_limits<int>::min()));
    EXPECT_EQ(m_pkSocket->GetSendLength(), 0);
    EXPECT_EQ(m_pkSocket->GetScrambleIndex(), 0);
    // The largest body still fits as one frame.
    EXPECT_TRUE(m_pkSocket->QueuePacket(kBody.data(), NetSocket::kMaxBodyLength));
    EXPECT_EQ(m_pkSocket->GetSendLength(), NetSocket::kBufferSize);
}

TEST_F(NetSocketTest, AFrameThatWouldNotFitSendsTheQueuedBytesFirst)
{
    m_pkSocket->SetScrambleSeed(0);
    const Bytes kBig(31997, 0);
    const Bytes kNext(800, 0);
    ASSERT_TRUE(m_pkSocket->QueuePacket(kBig.data(), 31997));
    ASSERT_EQ(m_pkSocket->GetSendLength(), 32000);
    ASSERT_TRUE(m_pkSocket->QueuePacket(kNext.data(), 800));
    EXPECT_EQ(m_pkSocket->GetSendLength(), 803);

    const Bytes kFirst = m_pkPeer->WaitForBytes(32000);
    ASSERT_EQ(kFirst.size(), 32000u);
    EXPECT_EQ(kFirst[0], 0);
    EXPECT_EQ(kFirst[1] | (kFirst[2] << 8), 31997);
    ASSERT_EQ(m_pkSocket->FlushSend(), 0);
    const Bytes kAll = m_pkPeer->WaitForBytes(32803);
    ASSERT_EQ(kAll.size(), 32803u);
    EXPECT_EQ(kAll[32000], 0);
    EXPECT_EQ(kAll[32001] | (kAll[32002] << 8), 800);
    EXPECT_EQ(kAll[32003], kScrambleTable[31997 % kScrambleTableSize]);
}

TEST_F(NetSocketTest, APartialSendKeepsTheTailAndSendsItInOrder)
{
    m_pkPeer->SetReading(false);
    m_pkSocket->SetScrambleSeed(7);
    Bytes kExpectedBodies;
    int iFrames = 0;
    // Queue and flush frames until the system stops taking all of them.
    Bytes kBody(1000);
    while (m_pkSocket->GetSendLength() == 0 && iFrames < 20000)
    {
        for (size_t i = 0; i < kBody.size(); ++i)
            kBody[i] = static_cast<uint8_t>(iFrames + i);
        ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), static_cast<int>(kBody.size())));
        kExpectedBodies.insert(kExpectedBodies.end(), kBody.begin(), kBody.end());
        ++iFrames;
        ASSERT_EQ(m_pkSocket->FlushSend(), 0);
    }
    ASSERT_GT(m_pkSocket->GetSendLength(), 0) << "the system never backed up";
    // A flush while nothing can be taken keeps everything.
    const int iKept = m_pkSocket->GetSendLength();
    EXPECT_EQ(m_pkSocket->FlushSend(), 0);
    EXPECT_LE(m_pkSocket->GetSendLength(), iKept);

    m_pkPeer->SetReading(true);
    const size_t uiTotal = static_cast<size_t>(iFrames) * (3 + kBody.size());
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            EXPECT_EQ(m_pkSocket->FlushSend(), 0);
            return m_pkSocket->GetSendLength() == 0;
        },
        5000));
    const Bytes kWire = m_pkPeer->WaitForBytes(uiTotal, 5000);
    ASSERT_EQ(kWire.size(), uiTotal);

    // Every frame arrives whole and in order, and descrambles to what was queued.
    int iPosition = 7;
    size_t uiBody = 0;
    for (size_t uiOffset = 0; uiOffset < kWire.size(); uiOffset += 3 + kBody.size())
    {
        ASSERT_EQ(kWire[uiOffset], 0);
        ASSERT_EQ(kWire[uiOffset + 1] | (kWire[uiOffset + 2] << 8), 1000);
        for (size_t i = 0; i < kBody.size(); ++i)
        {
            ASSERT_EQ(kWire[uiOffset + 3 + i] ^ kScrambleTable[iPosition], kExpectedBodies[uiBody]) << "at " << uiBody;
            iPosition = (iPosition + 1) % kScrambleTableSize;
            ++uiBody;
        }
    }
}

TEST_F(NetSocketTest, QueueingIntoAFullBufferIsRefusedAtOnceAndTheQueueFlushesLater)
{
    m_pkPeer->SetReading(false);
    const Bytes kBody(30000, 0x42);
    // Fill the system buffers until the send buffer keeps bytes.
    int iFrames = 0;
    while (m_pkSocket->GetSendLength() == 0 && iFrames < 2000)
    {
        ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 30000));
        ++iFrames;
        ASSERT_EQ(m_pkSocket->FlushSend(), 0);
    }
    const int iQueued = m_pkSocket->GetSendLength();
    ASSERT_GT(iQueued, 0);
    // No room: refused without waiting for the peer, nothing queued.
    const auto kStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_pkSocket->QueuePacket(kBody.data(), 30000));
    EXPECT_LT(std::chrono::steady_clock::now() - kStart, std::chrono::seconds(1));
    EXPECT_EQ(m_pkSocket->GetSendLength(), iQueued);
    // Once the peer reads, flushing sends the queue in order.
    m_pkPeer->SetReading(true);
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            m_pkSocket->FlushSend();
            return m_pkSocket->GetSendLength() == 0;
        },
        5000));
    EXPECT_EQ(m_pkPeer->WaitForBytes(static_cast<size_t>(iFrames) * 30003, 5000).size(), static_cast<size_t>(iFrames) * 30003);
}

TEST_F(NetSocketTest, ATwoByteMessageIsCutFromItsThreeBytesAtOnce)
{
    ASSERT_TRUE(m_pkPeer->Send({0x02, 0xAB, 0xCD}));
    int iResult = 0;
    const Bytes kMessage = ReceiveOne(&iResult);
    EXPECT_EQ(iResult, 2);
    EXPECT_EQ(kMessage, (Bytes{0xAB, 0xCD}));
    EXPECT_EQ(m_pkSocket->GetReceiveLength(), 0);
}

TEST_F(NetSocketTest, TheFirstThreeBytesOfALongFrameCutNothing)
{
    ASSERT_TRUE(m_pkPeer->Send({0x00, 0x2C, 0x01}));  // 300-byte body announced
    uint8_t aucMessage[NetSocket::kBufferSize];
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            EXPECT_EQ(m_pkSocket->Receive(aucMessage), 0);
            return m_pkSocket->GetReceiveLength() == 3;
        },
        3000));
    Bytes kBody(300);
    for (size_t i = 0; i < kBody.size(); ++i)
        kBody[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(m_pkPeer->Send(kBody));
    EXPECT_EQ(ReceiveOne(), kBody);
    EXPECT_EQ(m_pkSocket->GetReceiveLength(), 0);
}

TEST_F(NetSocketTest, AZeroLengthLongFrameIsConsumedWithoutAMessage)
{
    ASSERT_TRUE(m_pkPeer->Send({0x00, 0x00, 0x00, 0x04, 0x11, 0x22, 0x33, 0x44}));
    std::vector<Bytes> kMessages;
    uint8_t aucMessage[NetSocket::kBufferSize];
    LoopbackPeer::WaitFor(
        [&] {
            const int iResult = m_pkSocket->Receive(aucMessage);
            EXPECT_GE(iResult, 0);
            if (iResult > 0)
                kMessages.emplace_back(aucMessage, aucMessage + iResult);
            return !kMessages.empty() && m_pkSocket->GetReceiveLength() == 0;
        },
        3000);
    ASSERT_EQ(kMessages.size(), 1u);
    EXPECT_EQ(kMessages[0], (Bytes{0x11, 0x22, 0x33, 0x44}));
}

TEST_F(NetSocketTest, MessagesBehindEmptyFramesAreCutBeforeTheEndOfTheStream)
{
    // The peer sends empty long frames between two messages and closes: both messages come out
    // before the end shows (a read after each empty frame found the end and lost them).
    ASSERT_TRUE(m_pkPeer->Send({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x02, 0x05, 0x06}));
    m_pkPeer->CloseConnection();
    std::vector<Bytes> kMessages;
    uint8_t aucMessage[NetSocket::kBufferSize];
    int iResult = 0;
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            iResult = m_pkSocket->Receive(aucMessage);
            if (iResult > 0)
                kMessages.emplace_back(aucMessage, aucMessage + iResult);
            return iResult < 0;
        },
        3000));
    EXPECT_EQ(kMessages, (std::vector<Bytes>{{0x01, 0x02, 0x03, 0x04}, {0x05, 0x06}}));
    EXPECT_FALSE(m_pkSocket->IsOpen());
}

TEST_F(NetSocketTest, FramesSentByteByByteAreCutWhole)
{
    Bytes kStream;
    std::vector<Bytes> kExpected;
    for (int iLength : {2, 5, 255, 256, 3, 1000})
    {
        Bytes kBody(static_cast<size_t>(iLength));
        for (int i = 0; i < iLength; ++i)
            kBody[static_cast<size_t>(i)] = static_cast<uint8_t>(iLength + i);
        if (iLength <= 255)
        {
            kStream.push_back(static_cast<uint8_t>(iLength));
        }
        else
        {
            kStream.push_back(0);
            kStream.push_back(static_cast<uint8_t>(iLength & 0xFF));
            kStream.push_back(static_cast<uint8_t>(iLength >> 8));
        }
        kStream.insert(kStream.end(), kBody.begin(), kBody.end());
        kExpected.push_back(kBody);
    }
    std::thread kSender([&] {
        for (uint8_t ucByte : kStream)
        {
            m_pkPeer->Send({ucByte});
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    std::vector<Bytes> kMessages;
    uint8_t aucMessage[NetSocket::kBufferSize];
    LoopbackPeer::WaitFor(
        [&] {
            const int iResult = m_pkSocket->Receive(aucMessage);
            EXPECT_GE(iResult, 0);
            if (iResult > 0)
                kMessages.emplace_back(aucMessage, aucMessage + iResult);
            return kMessages.size() == kExpected.size();
        },
        10000);
    kSender.join();
    EXPECT_EQ(kMessages, kExpected);
}

TEST_F(NetSocketTest, APeerThatClosesEndsTheConnection)
{
    ASSERT_TRUE(m_pkPeer->Send({0x02, 0x01, 0x02}));
    m_pkPeer->CloseConnection();
    // The message that arrived before the close is still cut, then the close shows.
    EXPECT_EQ(ReceiveOne(), (Bytes{0x01, 0x02}));
    int iResult = 0;
    ReceiveOne(&iResult);
    EXPECT_EQ(iResult, -1);
    EXPECT_FALSE(m_pkSocket->IsOpen());
    uint8_t aucMessage[NetSocket::kBufferSize];
    EXPECT_EQ(m_pkSocket->Receive(aucMessage), -1);
    EXPECT_EQ(m_pkSocket->Close(), -1);
}

TEST_F(NetSocketTest, AFrameLongerThanTheBufferClosesTheConnectionWhenTheBufferIsFull)
{
    // Declares 40000 body bytes: it can never be cut.
    Bytes kStream = {0x00, 0x40, 0x9C};
    kStream.resize(NetSocket::kBufferSize + 10, 0x77);
    ASSERT_TRUE(m_pkPeer->Send(kStream));
    int iResult = 0;
    ReceiveOne(&iResult);
    EXPECT_EQ(iResult, -1);
    EXPECT_FALSE(m_pkSocket->IsOpen());
}

TEST_F(NetSocketTest, SendingAfterThePeerIsGoneReportsAnError)
{
    m_pkPeer->CloseConnection();
    const Bytes kBody(2000, 1);
    int iResult = 0;
    // Until the reset arrives (a deadline, not a count of tries).
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (iResult == 0 && std::chrono::steady_clock::now() < kDeadline)
    {
        if (m_pkSocket->GetSendLength() < NetSocket::kBufferSize - 2003)
            ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 2000));
        iResult = m_pkSocket->FlushSend();
        std::this_thread::yield();
    }
    EXPECT_EQ(iResult, 1);
    // The queued bytes are kept after the error.
    EXPECT_GT(m_pkSocket->GetSendLength(), 0);
}

TEST_F(NetSocketTest, CloseShutsDownAndTheNextConnectStartsClean)
{
    ASSERT_TRUE(m_pkPeer->Send({0x05, 1, 2}));  // part of a frame stays buffered
    uint8_t aucMessage[NetSocket::kBufferSize];
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return m_pkSocket->Receive(aucMessage) == 0 && m_pkSocket->GetReceiveLength() == 3; }, 3000));
    const Bytes kBody = {9, 9};
    ASSERT_TRUE(m_pkSocket->QueuePacket(kBody.data(), 2));
    EXPECT_EQ(m_pkSocket->Close(), 0);
    EXPECT_FALSE(m_pkSocket->IsOpen());
    EXPECT_TRUE(m_pkPeer->WaitClientClosed());

    ASSERT_TRUE(m_pkSocket->ConnectDotted("127.0.0.1", m_pkPeer->GetPort()));
    EXPECT_EQ(m_pkSocket->GetSendLength(), 0);
    EXPECT_EQ(m_pkSocket->GetReceiveLength(), 0);
    EXPECT_TRUE(LoopbackPeer::WaitFor([&] { return m_pkPeer->GetAcceptCount() == 2; }, 3000));
}

TEST(NetSocketConnect, NoListenerMeansNoConnectionAfterTheTimeOut)
{
    net::WsaData kData;
    ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
    int iPort = 0;
    {
        // A port that had a listener a moment ago and has none now.
        LoopbackPeer kPeer;
        iPort = kPeer.GetPort();
    }
    NetSocket kSocket;
    const auto kStart = std::chrono::steady_clock::now();
    const std::clock_t kProcessorStart = std::clock();
    EXPECT_FALSE(kSocket.Connect(127, 0, 0, 1, iPort));
    const double dProcessorSeconds = static_cast<double>(std::clock() - kProcessorStart) / CLOCKS_PER_SEC;
    const auto kElapsed = std::chrono::steady_clock::now() - kStart;
    EXPECT_GE(kElapsed, std::chrono::milliseconds(4900));
    // The refused connect is waited out, not spun out: a loop looking at the socket without a
    // pause keeps a processor busy for the whole five seconds.
    EXPECT_LT(dProcessorSeconds, 1.0);
    // The socket stays open after a failed connect.
    EXPECT_TRUE(kSocket.IsOpen());
    net::WSACleanup();
}
}

TEST(NetSocketScramble, ShortAndLongBodiesAcrossTheTableEndMatchTheTable)
{
    // Short bodies take the byte path, longer ones words; both around the table's end, in place
    // and into another buffer.
    for (const int iSeed : {0, 490})
    {
        for (const int iLength : {1, 7, 8, 15, 16, 17, 40})
        {
            SCOPED_TRACE(testing::Message() << "seed " << iSeed << ", length " << iLength);
            std::vector<uint8_t> kBody(static_cast<size_t>(iLength));
            for (int i = 0; i < iLength; ++i)
                kBody[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 5);
            std::vector<uint8_t> kExpected(kBody);
            for (int i = 0; i < iLength; ++i)
                kExpected[static_cast<size_t>(i)] ^= kScrambleTable[(iSeed + i) % kScrambleTableSize];

            NetSocket kInPlace;
            kInPlace.SetScrambleSeed(iSeed);
            std::vector<uint8_t> kBytes(kBody);
            kInPlace.Scramble(kBytes.data(), iLength);
            EXPECT_EQ(kBytes, kExpected);
            EXPECT_EQ(kInPlace.GetScrambleIndex(), (iSeed + iLength) % kScrambleTableSize);

            NetSocket kCopying;
            kCopying.SetScrambleSeed(iSeed);
            std::vector<uint8_t> kOut(static_cast<size_t>(iLength) + 1, 0xEE);
            kCopying.ScrambleInto(kOut.data(), kBody.data(), iLength);
            EXPECT_EQ(std::vector<uint8_t>(kOut.begin(), kOut.end() - 1), kExpected);
            EXPECT_EQ(kOut.back(), 0xEE) << "nothing past the body is written";
        }
    }
}

namespace
{
// A frame as the server sends it: its prefix and the body (bytes derived from the length and
// a salt, so neighbouring frames differ).
struct TransportTestFrame
{
    Bytes kBody;
    Bytes kWire;
};

TransportTestFrame MakeTransportTestFrame(int iLength, int iSalt)
{
    TransportTestFrame kFrame;
    for (int i = 0; i < iLength; ++i)
        kFrame.kBody.push_back(static_cast<uint8_t>(iLength * 31 + iSalt * 7 + i));
    if (iLength <= 255)
    {
        kFrame.kWire.push_back(static_cast<uint8_t>(iLength));
    }
    else
    {
        kFrame.kWire.push_back(0);
        kFrame.kWire.push_back(static_cast<uint8_t>(iLength & 0xFF));
        kFrame.kWire.push_back(static_cast<uint8_t>(iLength >> 8));
    }
    kFrame.kWire.insert(kFrame.kWire.end(), kFrame.kBody.begin(), kFrame.kBody.end());
    return kFrame;
}

// Receives until every byte sent so far is either cut into a message or buffered, and nothing
// complete is left: each part the peer sent is read before the next one is sent, so the parts'
// edges are the reads' edges. Appends the cut messages to rkMessages.
bool DrainTransportTestBytes(NetSocket& rkSocket, const std::vector<TransportTestFrame>& kFrames, size_t uiSent,
                             std::vector<Bytes>& rkMessages)
{
    static uint8_t s_aucTransportMessage[NetSocket::kBufferSize];
    bool bFailed = false;
    const bool bDone = LoopbackPeer::WaitFor(
        [&] {
            for (;;)
            {
                const int iResult = rkSocket.Receive(s_aucTransportMessage);
                if (iResult < 0)
                {
                    bFailed = true;
                    return true;
                }
                if (iResult == 0)
                    break;
                rkMessages.emplace_back(s_aucTransportMessage, s_aucTransportMessage + iResult);
            }
            size_t uiCut = 0;
            for (size_t i = 0; i < rkMessages.size() && i < kFrames.size(); ++i)
                uiCut += kFrames[i].kWire.size();
            return uiCut + static_cast<size_t>(rkSocket.GetReceiveLength()) == uiSent;
        },
        3000);
    return bDone && !bFailed;
}
} // namespace

TEST_F(NetSocketTest, FramesSplitAtEveryPrefixByteAndBodyEdgeAreCutWhole)
{
    // Bodies at the edges of the short-copy and prefix forms; the last frame is long enough to
    // be cut on its own (three bytes or fewer are cut only as a bare opcode).
    std::vector<TransportTestFrame> kFrames;
    Bytes kStream;
    std::vector<size_t> kSplits;
    int iSalt = 0;
    for (const int iLength : {8, 1, 2, 15, 16, 17, 255, 256, 300, 40})
    {
        kFrames.push_back(MakeTransportTestFrame(iLength, ++iSalt));
        const size_t uiStart = kStream.size();
        const size_t uiPrefix = iLength <= 255 ? 1 : 3;
        for (size_t i = 0; i <= uiPrefix; ++i)
            kSplits.push_back(uiStart + i);
        kSplits.push_back(uiStart + uiPrefix + static_cast<size_t>(iLength) - 1);
        kStream.insert(kStream.end(), kFrames.back().kWire.begin(), kFrames.back().kWire.end());
    }
    std::vector<Bytes> kExpected;
    for (const TransportTestFrame& kFrame : kFrames)
        kExpected.push_back(kFrame.kBody);

    for (const size_t uiSplit : kSplits)
    {
        SCOPED_TRACE(testing::Message() << "split at byte " << uiSplit);
        std::vector<Bytes> kMessages;
        ASSERT_TRUE(m_pkPeer->Send(Bytes(kStream.begin(), kStream.begin() + static_cast<std::ptrdiff_t>(uiSplit))));
        ASSERT_TRUE(DrainTransportTestBytes(*m_pkSocket, kFrames, uiSplit, kMessages));
        ASSERT_TRUE(m_pkPeer->Send(Bytes(kStream.begin() + static_cast<std::ptrdiff_t>(uiSplit), kStream.end())));
        ASSERT_TRUE(DrainTransportTestBytes(*m_pkSocket, kFrames, kStream.size(), kMessages));
        EXPECT_EQ(kMessages, kExpected);
        ASSERT_EQ(m_pkSocket->GetReceiveLength(), 0);
    }
}

TEST_F(NetSocketTest, ManyFramesInOneReadAndAFrameFillingTheBufferAreCutWhole)
{
    // About 20 KB of small frames (1..40 bytes) read at once, the last ones ending exactly at the
    // buffer's end (a short body's fixed-size copy reads past it); then one frame of the largest
    // body, which fills the buffer by itself.
    std::vector<TransportTestFrame> kFrames;
    Bytes kStream;
    for (int i = 0; kStream.size() < 20000; ++i)
    {
        kFrames.push_back(MakeTransportTestFrame(1 + i % 40, i));
        kStream.insert(kStream.end(), kFrames.back().kWire.begin(), kFrames.back().kWire.end());
    }
    // Fill up to the buffer's end with frames of 200 bytes, then one short frame ending at byte
    // 32768.
    while (kStream.size() + 201 + 8 <= static_cast<size_t>(NetSocket::kBufferSize))
    {
        kFrames.push_back(MakeTransportTestFrame(200, 1));
        kStream.insert(kStream.end(), kFrames.back().kWire.begin(), kFrames.back().kWire.end());
    }
    const int iFill = NetSocket::kBufferSize - static_cast<int>(kStream.size());
    ASSERT_GE(iFill, 8);
    ASSERT_LE(iFill, 256);
    // Two frames close the buffer: the last one's body is 5 bytes, so its copy reads 11 spare
    // bytes past the buffer.
    kFrames.push_back(MakeTransportTestFrame(iFill - 6 - 1, 2));
    kFrames.push_back(MakeTransportTestFrame(5, 3));
    for (size_t i = kFrames.size() - 2; i < kFrames.size(); ++i)
        kStream.insert(kStream.end(), kFrames[i].kWire.begin(), kFrames[i].kWire.end());
    ASSERT_EQ(kStream.size(), static_cast<size_t>(NetSocket::kBufferSize));

    ASSERT_TRUE(m_pkPeer->Send(kStream));
    // Everything is in the system before the first read, which then takes it in one go.
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return m_pkSocket->GetSystemReceivePending() == NetSocket::kBufferSize; }, 3000));
    std::vector<Bytes> kMessages;
    ASSERT_TRUE(DrainTransportTestBytes(*m_pkSocket, kFrames, kStream.size(), kMessages));
    ASSERT_EQ(kMessages.size(), kFrames.size());
    for (size_t i = 0; i < kFrames.size(); ++i)
        ASSERT_EQ(kMessages[i], kFrames[i].kBody) << "frame " << i;

    const std::vector<TransportTestFrame> kLargest = {MakeTransportTestFrame(NetSocket::kMaxBodyLength, 4)};
    ASSERT_TRUE(m_pkPeer->Send(kLargest[0].kWire));
    kMessages.clear();
    ASSERT_TRUE(DrainTransportTestBytes(*m_pkSocket, kLargest, kLargest[0].kWire.size(), kMessages));
    ASSERT_EQ(kMessages.size(), 1u);
    EXPECT_EQ(kMessages[0], kLargest[0].kBody);
}

TEST_F(NetSocketTest, ShortBodiesAtEveryTableEdgeGoOutScrambledFromTheirSeed)
{
    // Each body queued right after a seed near the table's end: the body may end before, at or
    // past the wrap, and the next index must wrap to 0 exactly at 499.
    Bytes kExpectedWire;
    int iSalt = 0;
    for (const int iSeed : {0, 250, 483, 491, 492, 498})
    {
        for (const int iLength : {1, 7, 8, 15, 16, 17, 31, 254, 255})
        {
            SCOPED_TRACE(testing::Message() << "seed " << iSeed << ", length " << iLength);
            const TransportTestFrame kFrame = MakeTransportTestFrame(iLength, ++iSalt);
            m_pkSocket->SetScrambleSeed(iSeed);
            ASSERT_TRUE(m_pkSocket->QueuePacket(kFrame.kBody.data(), iLength));
            EXPECT_EQ(m_pkSocket->GetScrambleIndex(), (iSeed + iLength) % kScrambleTableSize);
            kExpectedWire.push_back(static_cast<uint8_t>(iLength));
            const Bytes kTable = TableRun(iSeed, iLength);
            for (int i = 0; i < iLength; ++i)
                kExpectedWire.push_back(static_cast<uint8_t>(kFrame.kBody[static_cast<size_t>(i)] ^ kTable[static_cast<size_t>(i)]));
            ASSERT_EQ(m_pkSocket->GetSendLength(), static_cast<int>(kExpectedWire.size()));
        }
    }
    ASSERT_EQ(m_pkSocket->FlushSend(), 0);
    EXPECT_EQ(m_pkPeer->WaitForBytes(kExpectedWire.size()), kExpectedWire);
}
