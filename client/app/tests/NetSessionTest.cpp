/*
 * Checks the session layer, the network manager and the network and UI start-up; the first two run
 * over real loopback TCP connections, with LoopbackPeer playing the server. Frames built here go
 * to the client through a peer, are polled out of the session and end in a recording game state.
 * Bytes sent by the client are caught by the peer, cut into frames, descrambled and compared with
 * the expected bodies. The socket library must be started before a peer or session exists and
 * cleaned up after they are gone. Singletons are reset around the tests, since they would
 * otherwise carry values from one test to the next.
 */
#include "client/app/net/NetSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetSocket.h"
#include "client/app/application/NetworkAndUi.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/net/ScrambleTable.h"
#include "client/app/tests/LoopbackPeer.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// A message body: the opcode (little-endian), then the payload.
Bytes Body(uint16_t usOpcode, const Bytes& kPayload = {})
{
    Bytes kBody;
    kBody.reserve(2 + kPayload.size());
    // Low byte first, so opcode 0x0805 goes out as 05 08.
    kBody.push_back(static_cast<uint8_t>(usOpcode & 0xFF));
    kBody.push_back(static_cast<uint8_t>(usOpcode >> 8));
    for (uint8_t ucByte : kPayload)
        kBody.push_back(ucByte);
    return kBody;
}

// A frame as the server sends it: prefix, then the plain body.
Bytes ServerFrame(int iDepartment, int iCommand, const Bytes& kPayload = {})
{
    // The opcode counts towards the body size, so an empty payload still gives a 2-byte body.
    // Nothing is scrambled here: only the client-to-server direction uses the table, so no table
    // position is needed.
    const Bytes kBody = Body(MakeOpcode(iDepartment, iCommand), kPayload);
    Bytes kFrame;
    // A size of 1 to 255 fits the one-byte prefix. Zero cannot occur as a short size here, because
    // the opcode is present, which leaves a first byte of 0 free to announce the long form. A
    // 300-byte body (0x012C) gets the prefix 00 2C 01. The largest payload in the short form is
    // 253 bytes.
    if (kBody.size() <= 255)
    {
        kFrame.push_back(static_cast<uint8_t>(kBody.size()));
    }
    else
    {
        kFrame = {0, static_cast<uint8_t>(kBody.size() & 0xFF), static_cast<uint8_t>(kBody.size() >> 8)};
    }
    kFrame.insert(kFrame.end(), kBody.begin(), kBody.end());
    return kFrame;
}

// Cuts the client's frames from the wire and descrambles them from table position iIndex on.
std::vector<Bytes> DecodeClientFrames(const Bytes& kWire, int iIndex)
{
    // Only body bytes were scrambled, so the prefix is read as it stands and does not advance
    // iIndex. The index runs on from frame to frame, which means decoding must start at the first
    // byte sent since the seed. iIndex has to be a valid table position already: a seed of 1000
    // must be passed as 2.
    std::vector<Bytes> kBodies;
    size_t uiOffset = 0;
    while (uiOffset < kWire.size())
    {
        size_t uiLength = kWire[uiOffset];
        size_t uiPrefix = 1;
        if (uiLength == 0)
        {
            // A frame cut short, in its prefix or its body, ends the loop and is left out of the
            // result. Callers therefore check the number of bodies before they look at one.
            if (uiOffset + 3 > kWire.size())
                break;
            // The long form holds the size low byte first: 2C 01 gives 0x2C + 0x100 = 300.
            uiLength = kWire[uiOffset + 1] | (kWire[uiOffset + 2] << 8);
            uiPrefix = 3;
        }
        if (uiOffset + uiPrefix + uiLength > kWire.size())
            break;
        Bytes kBody;
        for (size_t i = 0; i < uiLength; ++i)
        {
            kBody.push_back(kWire[uiOffset + uiPrefix + i] ^ kScrambleTable[iIndex]);
            iIndex = (iIndex + 1) % kScrambleTableSize;
        }
        kBodies.push_back(kBody);
        uiOffset += uiPrefix + uiLength;
    }
    return kBodies;
}


// A game state that records the messages the session hands it.
class PacketRecordingState : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(PacketRecordingState, PgFrameWork)
public:
    struct Packet
    {
        int iDepartment;
        int iCommand;
        Bytes kPayload;
    };
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override
    {
        // Takes whatever is left in the reader, so a reader that did not start at the payload's
        // first byte shows up as missing bytes in the record. The bytes are copied, which keeps
        // the record independent of the reader's memory once the dispatch is over.
        const std::span<const uint8_t> kBytes = rkPayload.Span(rkPayload.Remaining());
        m_kPackets.push_back({iDepartment, iCommand, Bytes(kBytes.begin(), kBytes.end())});
        // The message is recorded before the disconnect, so the one that triggers it is counted
        // too.
        if (m_bDisconnectOnPacket && m_pkSession)
            m_pkSession->Disconnect();
        return static_cast<int>(kBytes.size());
    }
    std::vector<Packet> m_kPackets;
    bool m_bDisconnectOnPacket = false;
    // A plain pointer without ownership, used only while m_bDisconnectOnPacket is set. The test
    // that sets it keeps the session alive through the fixture.
    NetSession* m_pkSession = nullptr;
};

// Makes two of the session's hooks observable. The disconnect hook only counts and does not
// forward to the base class, while the packet hook ends in PgNetSession's own handling, so
// heartbeat and server time messages behave as in the real session.
class CountingSession : public PgNetSession
{
public:
    void OnDisconnect() override { ++m_iDisconnects; }
    // Optionally reads a byte of every payload before the session's own handling.
    bool OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override
    {
        // Moves the reader on by one byte before the base class and, later, the state get their
        // turn. This lets a test prove that the state's view of the payload does not depend on
        // what the session consumed.
        if (m_bReadFirstByte)
            rkPayload.U8();
        return PgNetSession::OnPacket(iDepartment, iCommand, rkPayload);
    }
    int m_iDisconnects = 0;
    bool m_bReadFirstByte = false;
};

// Gives each test one session already connected to one peer. No scramble seed is set, so the table
// position is 0 and the heartbeat is off until a test calls SetScrambleSeed.
class NetSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net::WsaData kData;
        ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
        LoginServerInfo::Instance().Reset();
        // The peer comes first because the session needs the port it listens on.
        m_pkPeer = std::make_unique<LoopbackPeer>();
        m_pkSession = new CountingSession;
        ASSERT_TRUE(m_pkSession->SetServerAddress("127.0.0.1"));
        m_pkSession->SetServerPort(m_pkPeer->GetPort());
        ASSERT_TRUE(m_pkSession->ConnectStored());
        ASSERT_TRUE(m_pkPeer->WaitConnected());
    }
    void TearDown() override
    {
        // Drops the session's reference first, then the peer, while the socket library is still
        // started. WSACleanup has to stay last.
        m_pkSession = nullptr;
        m_pkPeer.reset();
        LoginServerInfo::Instance().Reset();
        net::WSACleanup();
    }

    // Sends server frames and waits until the client's socket has them all.
    void ServerSends(const Bytes& kStream)
    {
        // Counts bytes that wait in the system and have not been read by the session, so nothing
        // may poll while this waits. Once it returns, a single PollAndDispatch has the whole
        // stream at hand, and several tests depend on that to check exact counts after one poll. A
        // failed ASSERT in here leaves only this helper, not the test that called it.
        const int iHeld = m_pkSession->GetSocket().GetSystemReceivePending();
        ASSERT_TRUE(m_pkPeer->Send(kStream));
        ASSERT_TRUE(LoopbackPeer::WaitFor(
            [&] {
                return m_pkSession->GetSocket().GetSystemReceivePending() >= iHeld + static_cast<int>(kStream.size());
            },
            3000));
    }

    // Polls until the state holds iCount messages or the time is up.
    void PollUntil(size_t uiCount, int iTimeoutMs = 3000)
    {
        // The result of the wait is ignored: on a time-out the caller's own check of the packet
        // count fails. One poll can hand over several messages, so the state may hold more than
        // uiCount afterwards. Records from earlier polls count as well, because m_kState is not
        // emptied.
        LoopbackPeer::WaitFor(
            [&] {
                m_pkSession->PollAndDispatch(&m_kState, NetSession::kPollCount);
                return m_kState.m_kPackets.size() >= uiCount;
            },
            iTimeoutMs);
    }

    std::unique_ptr<LoopbackPeer> m_pkPeer;
    NiRefPtr<CountingSession> m_pkSession;
    PacketRecordingState m_kState;
};

TEST_F(NetSessionTest, ConnectStoredConnectsAndLeavesTheHeartbeatOff)
{
    EXPECT_TRUE(m_pkSession->IsConnected());
    EXPECT_FALSE(m_pkSession->IsHeartbeatEnabled());
    // -1 is the mark for a session that has not been given a seed yet.
    EXPECT_FLOAT_EQ(m_pkSession->GetSeedTime(), -1.0f);
    // Connected already: both connects answer true without a new connection.
    EXPECT_TRUE(m_pkSession->ConnectStored());
    EXPECT_TRUE(m_pkSession->Connect(127, 0, 0, 1, m_pkPeer->GetPort()));
    EXPECT_EQ(m_pkPeer->GetAcceptCount(), 1);
}

// Storing an address checks only its length; its form is judged when connecting. Five numbers are
// therefore stored but fail in ConnectStored. A 33-character text is refused and leaves the
// earlier address in place, while 31 characters are accepted.
TEST_F(NetSessionTest, AnAddressThatIsNotDottedIsRefusedAndTooLongOnesAreNotStored)
{
    NiRefPtr<PgNetSession> pkOther = new PgNetSession;
    ASSERT_TRUE(pkOther->SetServerAddress("127.0.0.1.5"));
    pkOther->SetServerPort(m_pkPeer->GetPort());
    EXPECT_FALSE(pkOther->ConnectStored());
    EXPECT_FALSE(pkOther->IsConnected());
    EXPECT_FALSE(pkOther->SetServerAddress("123456789012345678901234567890123"));
    EXPECT_STREQ(pkOther->GetServerAddress(), "127.0.0.1.5");
    EXPECT_TRUE(pkOther->SetServerAddress("1234567890123456789012345678901"));
}

TEST_F(NetSessionTest, MessagesAreFramedScrambledAndLeaveOnFlush)
{
    // Seed 33 is below the table size of 499, so it is the table position itself, and decoding
    // below starts at 33.
    m_pkSession->SetScrambleSeed(33);
    const uint16_t usOpcode = MakeOpcode(5, 17);
    const uint8_t aucOpcode[2] = {static_cast<uint8_t>(usOpcode & 0xFF), static_cast<uint8_t>(usOpcode >> 8)};
    m_pkSession->Append(aucOpcode, 2);
    m_pkSession->Append("ab", 2);
    // Two appends of 2 bytes each, opcode and "ab", build up one message. EndPacket adds the last
    // 3 bytes, hands the 7-byte body to the transport and empties the message buffer for the next
    // one.
    EXPECT_EQ(m_pkSession->GetOutgoingLength(), 4);
    EXPECT_TRUE(m_pkSession->EndPacket("cde", 3));
    EXPECT_EQ(m_pkSession->GetOutgoingLength(), 0);
    // Queued only: the frame (prefix 1, body 7) waits in the transport's send buffer.
    EXPECT_EQ(m_pkSession->GetSocket().GetSendLength(), 8);
    EXPECT_EQ(m_pkPeer->ReceivedCount(), 0u);
    EXPECT_TRUE(m_pkSession->Flush());
    const Bytes kWire = m_pkPeer->WaitForBytes(8);
    const std::vector<Bytes> kBodies = DecodeClientFrames(kWire, 33);
    ASSERT_EQ(kBodies.size(), 1u);
    EXPECT_EQ(kBodies[0], Body(usOpcode, {'a', 'b', 'c', 'd', 'e'}));
}

TEST_F(NetSessionTest, AnOverlongMessageIsRefusedWholeAndTheNextOneGoesOut)
{
    m_pkSession->SetScrambleSeed(0);
    // Two bytes less than the message buffer, so that the 2-byte opcode plus this block fill it
    // exactly and one further byte is too many. The block is used again for the transport's limit,
    // so it must hold at least kMaxBodyLength + 1 bytes.
    const Bytes kLarge(NetSession::kMessageBufferSize - 2, 0x33);
    m_pkSession->Append("\x01\x02", 2);
    m_pkSession->Append(kLarge.data(), static_cast<int>(kLarge.size()));
    m_pkSession->Append("x", 1);  // past the buffer: the message is spoiled
    EXPECT_FALSE(m_pkSession->EndPacket(nullptr, 0));
    EXPECT_EQ(m_pkSession->GetSocket().GetSendLength(), 0);
    // A message within the buffer but over the largest frame is refused by the transport.
    m_pkSession->Append(kLarge.data(), NetSocket::kMaxBodyLength + 1);
    // The limit here is the transport's: its largest body and the 3-byte prefix together fill its
    // send buffer, so one byte more has no frame form.
    EXPECT_FALSE(m_pkSession->EndPacket(nullptr, 0));
    EXPECT_EQ(m_pkSession->GetSocket().GetSendLength(), 0);

    m_pkSession->Append("\x03\x04", 2);
    EXPECT_TRUE(m_pkSession->EndPacket("z", 1));
    EXPECT_TRUE(m_pkSession->Flush());
    // Decoding from 0 also proves that the two refused messages did not move the table position.
    // Had they done so, this body would come out garbled.
    const std::vector<Bytes> kBodies = DecodeClientFrames(m_pkPeer->WaitForBytes(4), 0);
    ASSERT_EQ(kBodies.size(), 1u);
    EXPECT_EQ(kBodies[0], (Bytes{3, 4, 'z'}));
}

TEST_F(NetSessionTest, RequestsWhileNotConnectedDoNothing)
{
    NiRefPtr<PgNetSession> pkIdle = new PgNetSession;
    pkIdle->Append("ab", 2);
    // Without a connection Append keeps nothing, so no stale bytes can end up in front of the
    // first message after a later connect. Flush still answers true below, as there is nothing
    // that could fail to go out.
    EXPECT_EQ(pkIdle->GetOutgoingLength(), 0);
    EXPECT_FALSE(pkIdle->EndPacket("c", 1));
    EXPECT_TRUE(pkIdle->Flush());
    EXPECT_FALSE(pkIdle->Disconnect());
    pkIdle->PollAndDispatch(&m_kState, 100);
    EXPECT_TRUE(m_kState.m_kPackets.empty());
}

TEST_F(NetSessionTest, MessagesGoToTheSessionFirstThenToTheState)
{
    Bytes kStream;
    // The message the session keeps for itself comes first, so if it leaked through it would take
    // index 0 in the state's records and break the checks below.
    for (const Bytes& kFrame : {ServerFrame(2, 25), ServerFrame(2, 7, {1, 2}), ServerFrame(9, 1000, {5, 6, 7}), ServerFrame(2, 4)})
        kStream.insert(kStream.end(), kFrame.begin(), kFrame.end());
    ServerSends(kStream);
    PollUntil(2);
    ASSERT_EQ(m_kState.m_kPackets.size(), 2u);
    // Department 2 command 25 and the heartbeat request never reach the state.
    EXPECT_EQ(m_kState.m_kPackets[0].iDepartment, 2);
    EXPECT_EQ(m_kState.m_kPackets[0].iCommand, 7);
    EXPECT_EQ(m_kState.m_kPackets[0].kPayload, (Bytes{1, 2}));
    EXPECT_EQ(m_kState.m_kPackets[1].iDepartment, 9);
    EXPECT_EQ(m_kState.m_kPackets[1].iCommand, 1000);
    EXPECT_EQ(m_kState.m_kPackets[1].kPayload, (Bytes{5, 6, 7}));
}

// The session's packet hook consumes the 5 before the message reaches the state. The state must
// still get 5, 6, 7, so the dispatch may not pass on the reader in the position where the session
// left it.
TEST_F(NetSessionTest, TheStateReadsThePayloadFromItsStartWhateverTheSessionRead)
{
    m_pkSession->m_bReadFirstByte = true;
    ServerSends(ServerFrame(9, 1, {5, 6, 7}));
    PollUntil(1);
    ASSERT_EQ(m_kState.m_kPackets.size(), 1u);
    EXPECT_EQ(m_kState.m_kPackets[0].kPayload, (Bytes{5, 6, 7}));
}

TEST_F(NetSessionTest, AnOpcodeOnlyMessageHasAnEmptyPayloadAndAOneByteMessageIsDropped)
{
    Bytes kStream = ServerFrame(7, 3);                 // 2-byte message
    // The message behind the short one proves that the drop removes exactly its 2 wire bytes. If
    // too few or too many were removed, the next prefix would be read from the wrong place and
    // command 4 would not arrive intact.
    kStream.insert(kStream.end(), {0x01, 0x99});       // 1-byte message: shorter than an opcode
    const Bytes kNext = ServerFrame(7, 4, {0xAA});
    kStream.insert(kStream.end(), kNext.begin(), kNext.end());
    ServerSends(kStream);
    PollUntil(2);
    ASSERT_EQ(m_kState.m_kPackets.size(), 2u);
    EXPECT_EQ(m_kState.m_kPackets[0].iCommand, 3);
    EXPECT_TRUE(m_kState.m_kPackets[0].kPayload.empty());
    EXPECT_EQ(m_kState.m_kPackets[1].iCommand, 4);
    EXPECT_EQ(m_kState.m_kPackets[1].kPayload, (Bytes{0xAA}));
}

TEST_F(NetSessionTest, AHeartbeatRequestBeforeTheSeedIsHandledWithoutAnswer)
{
    ServerSends(ServerFrame(2, 4));
    // There is no event to wait for, because the expected outcome is silence. ServerSends has
    // already made sure the request is there to be read, so a few polls are enough to handle it.
    for (int i = 0; i < 5; ++i)
        m_pkSession->PollAndDispatch(&m_kState, 100);
    EXPECT_TRUE(m_kState.m_kPackets.empty());
    // A marker sent now arrives after anything sent before it: it must be the first frame.
    m_pkSession->AppendOpcode(0x0909);
    ASSERT_TRUE(m_pkSession->EndPacket(nullptr, 0));
    ASSERT_TRUE(m_pkSession->Flush());
    const std::vector<Bytes> kBodies = DecodeClientFrames(m_pkPeer->WaitForBytes(3), 0);
    ASSERT_FALSE(kBodies.empty());
    EXPECT_EQ(kBodies[0], Body(0x0909));
    // Exactly the marker's 3 bytes, prefix and opcode, so no answer went out before it.
    EXPECT_EQ(m_pkPeer->ReceivedCount(), 3u);
    EXPECT_FLOAT_EQ(m_pkSession->GetSeedTime(), -1.0f);
}

TEST_F(NetSessionTest, AHeartbeatRequestAfterTheSeedIsAnsweredAtOnce)
{
    // The time must be set before the seed: SetScrambleSeed takes the current session time as the
    // seed time, here 3.0.
    m_pkSession->SetTime(3.0f);
    m_pkSession->SetScrambleSeed(1000);  // 1000 mod 499 = 2
    EXPECT_TRUE(m_pkSession->IsHeartbeatEnabled());
    EXPECT_FLOAT_EQ(m_pkSession->GetSeedTime(), 3.0f);
    m_pkSession->SetTime(7.5f);
    ServerSends(ServerFrame(2, 4));
    LoopbackPeer::WaitFor(
        [&] {
            m_pkSession->PollAndDispatch(&m_kState, 100);
            return m_pkPeer->ReceivedCount() >= 3;
        },
        3000);
    // The answer is on the wire although the test does not call Flush, so the handling of the
    // request sends it by itself. Decoding starts at 2, the position that seed 1000 gives.
    const std::vector<Bytes> kBodies = DecodeClientFrames(m_pkPeer->WaitForBytes(3), 2);
    ASSERT_EQ(kBodies.size(), 1u);
    EXPECT_EQ(kBodies[0], Body(PgNetSession::kOpcodeHeartbeat));
    // Answering moves the seed time from 3.0 to 7.5, so the wait for the next heartbeat starts
    // over.
    EXPECT_FLOAT_EQ(m_pkSession->GetSeedTime(), 7.5f);
    EXPECT_TRUE(m_kState.m_kPackets.empty());
}

TEST_F(NetSessionTest, ServerTimeIsStoredWithTheFrameTimeAndAShortOneIsDropped)
{
    m_pkSession->SetTime(12.5f);
    ServerSends(ServerFrame(2, 14, {13, 45, 30}));
    LoopbackPeer::WaitFor(
        [&] {
            m_pkSession->PollAndDispatch(&m_kState, 100);
            return LoginServerInfo::Instance().GetServerHours() == 13;
        },
        3000);
    const LoginServerInfo& kInfo = LoginServerInfo::Instance();
    EXPECT_EQ(kInfo.GetServerHours(), 13);
    EXPECT_EQ(kInfo.GetServerMinutes(), 45);
    EXPECT_EQ(kInfo.GetServerSeconds(), 30);
    // 13 * 3600 + 45 * 60 + 30 = 49530 seconds since midnight. The time received is the session's
    // own frame time, 12.5, not part of the message.
    EXPECT_FLOAT_EQ(kInfo.GetServerTimeOfDay(), 13.0f * 3600 + 45 * 60 + 30);
    EXPECT_FLOAT_EQ(kInfo.GetServerTimeReceived(), 12.5f);

    // Two payload bytes: dropped, nothing stored, not passed to the state.
    const Bytes kShort = ServerFrame(2, 14, {1, 2});
    Bytes kStream = kShort;
    const Bytes kMarker = ServerFrame(4, 1);
    // The marker follows the short message in the same stream. When it is the first record in the
    // state, the short one has been consumed without being passed on, and the hours must still
    // read 13 rather than 1.
    kStream.insert(kStream.end(), kMarker.begin(), kMarker.end());
    ServerSends(kStream);
    PollUntil(1);
    ASSERT_EQ(m_kState.m_kPackets.size(), 1u);
    EXPECT_EQ(m_kState.m_kPackets[0].iDepartment, 4);
    EXPECT_EQ(kInfo.GetServerHours(), 13);
}

TEST_F(NetSessionTest, PollingStopsAtTheMaximumCountAndWhileReceivingIsDisabled)
{
    Bytes kStream;
    for (int i = 0; i < 5; ++i)
    {
        const Bytes kFrame = ServerFrame(4, i);
        kStream.insert(kStream.end(), kFrame.begin(), kFrame.end());
    }
    ServerSends(kStream);
    // While receiving is disabled a poll leaves the messages where they are. They are not lost:
    // after EnableReceive the same five come out, 3 in the first poll because of its limit and the
    // other 2 in the next.
    m_pkSession->DisableReceive();
    m_pkSession->PollAndDispatch(&m_kState, 100);
    EXPECT_TRUE(m_kState.m_kPackets.empty());
    m_pkSession->EnableReceive();
    m_pkSession->PollAndDispatch(&m_kState, 3);
    EXPECT_EQ(m_kState.m_kPackets.size(), 3u);
    m_pkSession->PollAndDispatch(&m_kState, 100);
    ASSERT_EQ(m_kState.m_kPackets.size(), 5u);
    EXPECT_EQ(m_kState.m_kPackets[4].iCommand, 4);
    // Without a state, unhandled messages are simply used up.
    ServerSends(ServerFrame(4, 9));
    // With no state to take it, the message is consumed all the same. The poll after it would
    // otherwise raise the count from 5 to 6.
    m_pkSession->PollAndDispatch(nullptr, 100);
    m_pkSession->PollAndDispatch(&m_kState, 100);
    EXPECT_EQ(m_kState.m_kPackets.size(), 5u);
}

TEST_F(NetSessionTest, AStateThatDisconnectsWhileDispatchingEndsThePoll)
{
    m_kState.m_bDisconnectOnPacket = true;
    m_kState.m_pkSession = m_pkSession.get();
    Bytes kStream = ServerFrame(4, 1);
    const Bytes kSecond = ServerFrame(4, 2);
    kStream.insert(kStream.end(), kSecond.begin(), kSecond.end());
    // Both messages have arrived before the poll starts, so the second is missing from the records
    // because the poll ended, not because it was late.
    ServerSends(kStream);
    m_pkSession->PollAndDispatch(&m_kState, 100);
    EXPECT_EQ(m_kState.m_kPackets.size(), 1u);
    EXPECT_FALSE(m_pkSession->IsConnected());
    // A disconnect asked for by the client is not an error. The mark is reserved for connections
    // that end by themselves, as in the next tests.
    EXPECT_FALSE(m_pkSession->IsErrorDisconnect());
}

TEST_F(NetSessionTest, APeerThatClosesSetsErrorDisconnect)
{
    m_pkPeer->CloseConnection();
    LoopbackPeer::WaitFor(
        [&] {
            m_pkSession->PollAndDispatch(&m_kState, 100);
            return !m_pkSession->IsConnected();
        },
        3000);
    EXPECT_FALSE(m_pkSession->IsConnected());
    EXPECT_TRUE(m_pkSession->IsErrorDisconnect());
    // The close is noticed while polling, and the hook has to run once for it.
    EXPECT_EQ(m_pkSession->m_iDisconnects, 1);
    // Disconnect clears the error mark and reports not connected.
    EXPECT_FALSE(m_pkSession->Disconnect());
    // Disconnect answered false since the connection was already gone, yet it still clears the
    // mark. Code that wants to know the reason must ask before it calls Disconnect.
    EXPECT_FALSE(m_pkSession->IsErrorDisconnect());
}

TEST_F(NetSessionTest, ASendFailureOnFlushClosesAndMarksTheSession)
{
    m_pkPeer->CloseConnection();
    bool bFlushed = true;
    // Until the reset arrives (a deadline, not a count of tries).
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The first sends after the peer has closed can still succeed, because the system accepts
    // bytes until the reset comes back. A single try would therefore prove nothing, and the
    // deadline keeps the loop from running on if no reset arrives.
    while (bFlushed && m_pkSession->IsConnected() && std::chrono::steady_clock::now() < kDeadline)
    {
        m_pkSession->Append("\x01\x02", 2);
        m_pkSession->EndPacket("payload", 7);
        bFlushed = m_pkSession->Flush();
        std::this_thread::yield();
    }
    EXPECT_FALSE(bFlushed);
    EXPECT_FALSE(m_pkSession->IsConnected());
    EXPECT_TRUE(m_pkSession->IsErrorDisconnect());
    // The failure leaves the socket closed. A requested Disconnect differs: it ends with a fresh
    // open socket.
    EXPECT_FALSE(m_pkSession->GetSocket().IsOpen());
}

TEST_F(NetSessionTest, AFullSendQueueClosesTheSessionWithoutWaiting)
{
    // The peer stops reading: messages pile up until the transport's queue has no room.
    m_pkPeer->SetReading(false);
    // With its opcode and 3-byte prefix each message takes 20005 bytes, so two do not fit in the
    // 32768-byte send buffer. As soon as the system stops taking bytes, one stuck message is
    // enough for the next EndPacket to be refused. The 2000 rounds only bound the loop.
    const std::vector<uint8_t> kBody(20000, 0x33);
    bool bQueued = true;
    for (int i = 0; i < 2000 && bQueued; ++i)
    {
        m_pkSession->AppendOpcode(0x0101);
        bQueued = m_pkSession->EndPacket(kBody.data(), static_cast<int>(kBody.size()));
        // Flush reports success even when the system takes part of the bytes or none, since the
        // rest stays queued. The backlog shows only in EndPacket, which then closes the session
        // and sets the error mark.
        if (bQueued)
            ASSERT_TRUE(m_pkSession->Flush());
    }
    EXPECT_FALSE(bQueued);
    EXPECT_FALSE(m_pkSession->IsConnected());
    EXPECT_TRUE(m_pkSession->IsErrorDisconnect());
    EXPECT_FALSE(m_pkSession->GetSocket().IsOpen());
}

TEST_F(NetSessionTest, DisconnectClosesAndPreparesAFreshSocket)
{
    EXPECT_TRUE(m_pkSession->Disconnect());
    EXPECT_FALSE(m_pkSession->IsConnected());
    // The socket that is open here is a new one. The peer still sees the old connection close, and
    // ConnectStored can use the stored address again, which gives the second accept.
    EXPECT_TRUE(m_pkSession->GetSocket().IsOpen());
    EXPECT_TRUE(m_pkPeer->WaitClientClosed());
    ASSERT_TRUE(m_pkSession->ConnectStored());
    EXPECT_TRUE(LoopbackPeer::WaitFor([&] { return m_pkPeer->GetAcceptCount() == 2; }, 3000));
}

TEST_F(NetSessionTest, HeartbeatIsDueTenSecondsAfterTheSeedAndPingIsNotFlushed)
{
    m_pkSession->SetTime(100.0f);
    // Before a seed the delta at time 100 is 100 and not 101, so the -1 mark is not taken as a
    // time.
    EXPECT_FLOAT_EQ(m_pkSession->GetTimeDelta(), 100.0f);
    m_pkSession->SendHeartbeat();  // heartbeat off: nothing
    EXPECT_EQ(m_pkSession->GetSocket().GetSendLength(), 0);
    m_pkSession->SetScrambleSeed(0);
    m_pkSession->SetTime(109.9f);
    // Compared with a tolerance, because 109.9 has no exact float form and the subtraction leaves
    // a small remainder.
    EXPECT_NEAR(m_pkSession->GetTimeDelta(), 9.9f, 1e-4f);
    EXPECT_FALSE(m_pkSession->HeartbeatDue());
    m_pkSession->SetTime(110.0f);
    // The limit is inclusive: 110 - 100 is exactly 10 and counts as due. Sending sets the seed
    // time to 110, so the next one is not due straight away.
    EXPECT_TRUE(m_pkSession->HeartbeatDue());
    m_pkSession->SendHeartbeat();
    EXPECT_FLOAT_EQ(m_pkSession->GetSeedTime(), 110.0f);
    EXPECT_FALSE(m_pkSession->HeartbeatDue());
    m_pkSession->SendPing();
    // Only the ping's 3 bytes are queued. The heartbeat before it has already left the send
    // buffer, while a ping waits for the next Flush.
    EXPECT_EQ(m_pkSession->GetSocket().GetSendLength(), 3);
    EXPECT_TRUE(m_pkSession->Flush());
    const std::vector<Bytes> kBodies = DecodeClientFrames(m_pkPeer->WaitForBytes(6), 0);
    ASSERT_EQ(kBodies.size(), 2u);
    EXPECT_EQ(kBodies[0], Body(PgNetSession::kOpcodeHeartbeat));
    EXPECT_EQ(kBodies[1], Body(PgNetSession::kOpcodePing));
}

TEST(PgNetSessionName, NamesAreCutTo34Characters)
{
    NiRefPtr<PgNetSession> pkSession = new PgNetSession;
    pkSession->SetName("WorldMgr");
    EXPECT_STREQ(pkSession->GetName(), "WorldMgr");
    pkSession->SetName(std::string(50, 'n').c_str());
    EXPECT_EQ(std::string(pkSession->GetName()), std::string(34, 'n'));
}

// The department sits above the low ten bits, which hold the command: 2 * 1024 + 5 = 0x0805. A
// command above 1023 is cut to its low ten bits, so 0x7FF becomes 0x3FF and cannot spill into the
// department.
TEST(NetOpcode, DepartmentAndCommandPackIntoSixteenBits)
{
    EXPECT_EQ(MakeOpcode(2, 5), 0x0805);
    EXPECT_EQ(MakeOpcode(2, 13), 0x080D);
    EXPECT_EQ(MakeOpcode(3, 24), 0x0C18);
    EXPECT_EQ(MakeOpcode(1, 0x7FF), (1 << 10) | 0x3FF);
}

// The network manager with three real peers: login, world manager and the current zone.
class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net::WsaData kData;
        ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
        // The manager is one shared instance, so what an earlier test left in it is cleared before
        // Init creates the sessions.
        Manager().Reset();
        ASSERT_TRUE(Manager().Init());
    }
    void TearDown() override
    {
        // The manager lets go of its sessions before the peers and the socket library go. Peers
        // exist only in tests that called ConnectAll; resetting an empty pointer does nothing.
        Manager().Reset();
        m_pkLoginPeer.reset();
        m_pkWorldPeer.reset();
        m_pkZonePeer.reset();
        net::WSACleanup();
    }
    static NetworkManager& Manager() { return NetworkManager::Instance(); }

    void ConnectAll()
    {
        m_pkLoginPeer = std::make_unique<LoopbackPeer>();
        m_pkWorldPeer = std::make_unique<LoopbackPeer>();
        m_pkZonePeer = std::make_unique<LoopbackPeer>();
        ASSERT_TRUE(Manager().GetLoginSession()->Connect(127, 0, 0, 1, m_pkLoginPeer->GetPort()));
        ASSERT_TRUE(Manager().GetWorldSession()->Connect(127, 0, 0, 1, m_pkWorldPeer->GetPort()));
        ASSERT_TRUE(Manager().GetCurrentSession()->Connect(127, 0, 0, 1, m_pkZonePeer->GetPort()));
        // Puts each table position at 0, so the tests decode from 0. It also turns the heartbeat
        // on, with the session's time at this moment as the seed time.
        for (PgNetSession* pkSession : {Manager().GetLoginSession(), Manager().GetWorldSession(), Manager().GetCurrentSession()})
            pkSession->SetScrambleSeed(0);
    }

    std::unique_ptr<LoopbackPeer> m_pkLoginPeer;
    std::unique_ptr<LoopbackPeer> m_pkWorldPeer;
    std::unique_ptr<LoopbackPeer> m_pkZonePeer;
};

TEST_F(NetworkManagerTest, InitCreatesAndNamesTheSevenSessions)
{
    // The slot order is fixed: zones in 0 to 4, login in 5 and the world manager in 6. An index
    // outside that range gives null.
    const char* apcNames[] = {"Zone0", "Zone1", "Zone2", "Zone3", "Zone4", "LogIn", "WorldMgr"};
    for (int iSlot = 0; iSlot < NetworkManager::kSlotCount; ++iSlot)
    {
        ASSERT_NE(Manager().GetSession(iSlot), nullptr);
        EXPECT_STREQ(Manager().GetSession(iSlot)->GetName(), apcNames[iSlot]);
    }
    EXPECT_EQ(Manager().GetCurrentSession(), Manager().GetSession(0));
    EXPECT_EQ(Manager().GetSession(7), nullptr);
    EXPECT_EQ(Manager().GetSession(-1), nullptr);
    // After Release the slots are null, and the calls that follow must get through that without
    // touching a session.
    Manager().Release();
    for (int iSlot = 0; iSlot < NetworkManager::kSlotCount; ++iSlot)
        EXPECT_EQ(Manager().GetSession(iSlot), nullptr);
    // Null slots are skipped.
    Manager().Send(1, 2, "x", 1);
    Manager().SendToWorld(1, 2, "x", 1);
    Manager().SetTime(1.0f);
    Manager().WorldHeartbeat();
    Manager().DisconnectAll();
    EXPECT_EQ(Manager().NextZoneSession("1.2.3.4", 5), nullptr);
}

TEST_F(NetworkManagerTest, NextZoneSessionWalksTheFiveSlotsInTurn)
{
    // Slot 0 is current after Init, so the walk starts at 1 and wraps to 0 on the fifth call. Each
    // call makes its slot the current one and stores the address and port in that session.
    const int aiExpected[] = {1, 2, 3, 4, 0};
    for (int iExpected : aiExpected)
    {
        PgNetSession* pkSession = Manager().NextZoneSession("10.0.0.7", 9100 + iExpected);
        EXPECT_EQ(pkSession, Manager().GetSession(iExpected));
        EXPECT_EQ(Manager().GetCurrentZoneIndex(), iExpected);
        EXPECT_STREQ(pkSession->GetServerAddress(), "10.0.0.7");
        EXPECT_EQ(pkSession->GetServerPort(), 9100 + iExpected);
    }
}

TEST_F(NetworkManagerTest, SetTimeReachesLoginWorldAndCurrentSessionsOnly)
{
    Manager().SetTime(4.0f);
    EXPECT_FLOAT_EQ(Manager().GetLoginSession()->GetTime(), 4.0f);
    EXPECT_FLOAT_EQ(Manager().GetWorldSession()->GetTime(), 4.0f);
    EXPECT_FLOAT_EQ(Manager().GetCurrentSession()->GetTime(), 4.0f);
    // A zone session that is not the current one keeps its own time.
    EXPECT_FLOAT_EQ(Manager().GetSession(3)->GetTime(), 0.0f);
}

TEST_F(NetworkManagerTest, SendsGoToTheCurrentAndTheWorldSessionUnflushed)
{
    ConnectAll();
    Manager().Send(6, 100, "\x10\x20", 2);
    Manager().SendToWorld(7, 3, nullptr, 0);
    // One prefix byte, then the 2-byte opcode and 2 payload bytes. The world message has no
    // payload, so it takes 1 + 2.
    EXPECT_EQ(Manager().GetCurrentSession()->GetSocket().GetSendLength(), 1 + 4);
    EXPECT_EQ(Manager().GetWorldSession()->GetSocket().GetSendLength(), 1 + 2);
    EXPECT_EQ(Manager().GetLoginSession()->GetSocket().GetSendLength(), 0);
    ASSERT_TRUE(Manager().GetCurrentSession()->Flush());
    ASSERT_TRUE(Manager().GetWorldSession()->Flush());
    const std::vector<Bytes> kZone = DecodeClientFrames(m_pkZonePeer->WaitForBytes(5), 0);
    const std::vector<Bytes> kWorld = DecodeClientFrames(m_pkWorldPeer->WaitForBytes(3), 0);
    ASSERT_EQ(kZone.size(), 1u);
    EXPECT_EQ(kZone[0], Body(MakeOpcode(6, 100), {0x10, 0x20}));
    ASSERT_EQ(kWorld.size(), 1u);
    EXPECT_EQ(kWorld[0], Body(MakeOpcode(7, 3)));
}

TEST_F(NetworkManagerTest, WorldHeartbeatSendsOnlyWhenDue)
{
    ConnectAll();
    Manager().SetTime(5.0f);
    // ConnectAll seeded this session at time 0, so it is seeded again at 5. Then 14 is 9 seconds
    // later and not due, while 15 is 10 seconds later and due. With the old seed time the call at
    // 14 would already have sent one.
    Manager().GetWorldSession()->SetScrambleSeed(0);  // seed time 5
    Manager().SetTime(14.0f);
    Manager().WorldHeartbeat();
    Manager().SetTime(15.0f);
    Manager().WorldHeartbeat();
    // A marker after the due heartbeat: everything sent before it has arrived with it.
    PgNetSession* pkWorld = Manager().GetWorldSession();
    pkWorld->AppendOpcode(0x0909);
    ASSERT_TRUE(pkWorld->EndPacket(nullptr, 0));
    ASSERT_TRUE(pkWorld->Flush());
    // Waits for the marker itself instead of a byte count, so a surplus heartbeat would be seen
    // too. The result must be two frames: the one due heartbeat and the marker.
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] {
            const std::vector<Bytes> kSoFar = DecodeClientFrames(m_pkWorldPeer->Received(), 0);
            return !kSoFar.empty() && kSoFar.back() == Body(0x0909);
        },
        3000));
    const std::vector<Bytes> kWorld = DecodeClientFrames(m_pkWorldPeer->Received(), 0);
    ASSERT_EQ(kWorld.size(), 2u);
    EXPECT_EQ(kWorld[0], Body(PgNetSession::kOpcodeHeartbeat));
}

TEST_F(NetworkManagerTest, LeaveWorldKeepsTheWorldManagerConnected)
{
    ConnectAll();
    const auto kStart = std::chrono::steady_clock::now();
    // Blocks the caller for about a second before it returns.
    Manager().LeaveWorld();
    // The wait counts whole milliseconds of the tick clock, so it can end up to 1 ms short of a
    // second of real time.
    EXPECT_GE(std::chrono::steady_clock::now() - kStart, std::chrono::milliseconds(999));
    EXPECT_FALSE(Manager().GetLoginSession()->IsConnected());
    EXPECT_FALSE(Manager().GetCurrentSession()->IsConnected());
    EXPECT_TRUE(Manager().GetWorldSession()->IsConnected());

    const std::vector<Bytes> kWorld = DecodeClientFrames(m_pkWorldPeer->WaitForBytes(4), 0);
    const std::vector<Bytes> kZone = DecodeClientFrames(m_pkZonePeer->WaitForBytes(4), 0);
    ASSERT_EQ(kWorld.size(), 1u);
    // Leaving the world sends the logout with payload 1, while closing all sessions sends 0. The 4
    // bytes waited for are prefix, opcode and that one payload byte.
    EXPECT_EQ(kWorld[0], Body(NetworkManager::kOpcodeLogout, {1}));
    ASSERT_EQ(kZone.size(), 1u);
    EXPECT_EQ(kZone[0], Body(NetworkManager::kOpcodeLogout, {1}));
    // The login session is closed without a logout message here, unlike in CloseAllSessions.
    EXPECT_EQ(m_pkLoginPeer->ReceivedCount(), 0u);
    EXPECT_TRUE(m_pkLoginPeer->WaitClientClosed());
    EXPECT_FALSE(m_pkWorldPeer->ClientClosed());
}

TEST_F(NetworkManagerTest, CloseAllSessionsLogsOutAndDisconnectsAllThree)
{
    ConnectAll();
    Manager().CloseAllSessions();
    for (PgNetSession* pkSession : {Manager().GetLoginSession(), Manager().GetWorldSession(), Manager().GetCurrentSession()})
        EXPECT_FALSE(pkSession->IsConnected()) << pkSession->GetName();
    for (LoopbackPeer* pkPeer : {m_pkLoginPeer.get(), m_pkWorldPeer.get(), m_pkZonePeer.get()})
    {
        // The logout arrives in full although the connection is closed right behind it, so it is
        // flushed before the disconnect.
        const std::vector<Bytes> kBodies = DecodeClientFrames(pkPeer->WaitForBytes(4), 0);
        ASSERT_EQ(kBodies.size(), 1u);
        EXPECT_EQ(kBodies[0], Body(NetworkManager::kOpcodeLogout, {0}));
        EXPECT_TRUE(pkPeer->WaitClientClosed());
    }
}

TEST(NetworkAndUi, StartUpRunsSocketsWindowManagerAndFrameworkManagerInOrder)
{
    PgFrameWorkManager::Instance().Reset();
    std::vector<std::string> kCalls;
    // The hooks keep a reference to kCalls, which lives only as long as this test. They are
    // therefore replaced with empty ones at the end.
    SetWindowManagerHooks([&] { kCalls.push_back("wm-init"); return false; }, [&] { kCalls.push_back("wm-release"); });
    EXPECT_FALSE(InitNetworkAndUi());
    // A window manager that fails to start makes the whole start-up fail and requests a quit. The
    // shutdown is still called after that.
    EXPECT_TRUE(PgFrameWorkManager::Instance().IsQuitRequested());
    ShutdownNetworkAndUi();

    SetWindowManagerHooks([&] { kCalls.push_back("wm-init"); return true; }, [&] { kCalls.push_back("wm-release"); });
    ASSERT_TRUE(InitNetworkAndUi());
    // The quit request from the failed start-up must not carry over into the successful one.
    EXPECT_FALSE(PgFrameWorkManager::Instance().IsQuitRequested());
    // Sockets work after the start-up.
    const net::Socket hSocket = net::socket(net::kAfInet, net::kSockStream, 0);
    EXPECT_NE(hSocket, net::kInvalidSocket);
    net::closesocket(hSocket);
    ShutdownNetworkAndUi();
    // Each wm-init is paired with a wm-release, the failed one included.
    EXPECT_EQ(kCalls, (std::vector<std::string>{"wm-init", "wm-release", "wm-init", "wm-release"}));
    // No socket can be made any more, so neither of the two start-ups has left the socket library
    // running.
    EXPECT_EQ(net::socket(net::kAfInet, net::kSockStream, 0), net::kInvalidSocket);
    SetWindowManagerHooks({}, {});
    PgFrameWorkManager::Instance().Reset();
}
}
