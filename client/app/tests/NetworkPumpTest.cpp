// The network manager's pump over real loopback connections: nothing without a current session
// or a connection, one poll of the current session (not another slot) while it is connected, the
// session's own messages answered during the pump, the others held in arrival order and handed
// to the polling state with their payloads, stale ones dropped, and messages pumped while the
// held ones are handed over following them in the same call.
#include "client/app/net/NetworkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/app/framework/PgFrameWork.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetSocket.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/net/ScrambleTable.h"
#include "client/app/tests/LoopbackPeer.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"

namespace network_pump_test
{
using PumpBytes = std::vector<uint8_t>;

// A server frame: one-byte length prefix, the opcode (little-endian), the plain payload.
PumpBytes PumpFrame(int iDepartment, int iCommand, const PumpBytes& kPayload = {})
{
    const uint16_t usOpcode = MakeOpcode(iDepartment, iCommand);
    PumpBytes kFrame{static_cast<uint8_t>(kPayload.size() + 2), static_cast<uint8_t>(usOpcode & 0xFF),
                     static_cast<uint8_t>(usOpcode >> 8)};
    kFrame.insert(kFrame.end(), kPayload.begin(), kPayload.end());
    return kFrame;
}

// The opcodes of the client's frames on the wire, descrambled from table position iIndex on.
std::vector<uint16_t> PumpClientOpcodes(const PumpBytes& kWire, int iIndex)
{
    std::vector<uint16_t> kOpcodes;
    size_t uiOffset = 0;
    while (uiOffset < kWire.size() && kWire[uiOffset] != 0 && uiOffset + 1 + kWire[uiOffset] <= kWire.size())
    {
        const size_t uiLength = kWire[uiOffset];
        PumpBytes kBody;
        for (size_t i = 0; i < uiLength; ++i)
        {
            kBody.push_back(kWire[uiOffset + 1 + i] ^ kScrambleTable[iIndex]);
            iIndex = (iIndex + 1) % kScrambleTableSize;
        }
        if (kBody.size() >= 2)
            kOpcodes.push_back(static_cast<uint16_t>(kBody[0] | kBody[1] << 8));
        uiOffset += 1 + uiLength;
    }
    return kOpcodes;
}

// A state that notes what it is handed; optionally pumps again while handling its first message
// (as a handler that loads a map would).
class PumpRecordingState final : public PgFrameWork
{
public:
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override
    {
        const std::span<const uint8_t> kBytes = rkPayload.Span(rkPayload.Remaining());
        m_kSeen.push_back(std::to_string(iDepartment) + "/" + std::to_string(iCommand) + ":" +
                          std::string(kBytes.begin(), kBytes.end()));
        if (m_bPumpOnFirst && m_kSeen.size() == 1)
        {
            if (m_kBeforePump)
                m_kBeforePump();
            NetworkManager::Instance().PumpCurrentSession();
        }
        return static_cast<int>(rkPayload.Size());
    }
    std::vector<std::string> m_kSeen;
    bool m_bPumpOnFirst = false;
    std::function<void()> m_kBeforePump;
};

class NetworkPumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net::WsaData kData;
        ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
        LoginServerInfo::Instance().Reset();
        Manager().Reset();
        ASSERT_TRUE(Manager().Init());
    }
    void TearDown() override
    {
        Manager().Reset();
        m_pkPeer.reset();
        m_pkOtherPeer.reset();
        LoginServerInfo::Instance().Reset();
        net::WSACleanup();
    }
    static NetworkManager& Manager() { return NetworkManager::Instance(); }

    // Connects a session to a new peer; the seed 0 turns its heartbeat on.
    static std::unique_ptr<LoopbackPeer> ConnectTo(PgNetSession* pkSession)
    {
        auto pkPeer = std::make_unique<LoopbackPeer>();
        EXPECT_TRUE(pkSession->Connect(127, 0, 0, 1, pkPeer->GetPort()));
        EXPECT_TRUE(pkPeer->WaitConnected());
        pkSession->SetScrambleSeed(0);
        return pkPeer;
    }
    // The peer sends frames; waits until the session's socket holds them all.
    static void ServerSends(LoopbackPeer& rkPeer, PgNetSession* pkSession, const std::vector<PumpBytes>& kFrames)
    {
        PumpBytes kStream;
        for (const PumpBytes& kFrame : kFrames)
            kStream.insert(kStream.end(), kFrame.begin(), kFrame.end());
        const int iHeld = pkSession->GetSocket().GetSystemReceivePending();
        ASSERT_TRUE(rkPeer.Send(kStream));
        ASSERT_TRUE(LoopbackPeer::WaitFor(
            [&] { return pkSession->GetSocket().GetSystemReceivePending() >= iHeld + static_cast<int>(kStream.size()); },
            3000));
    }

    std::unique_ptr<LoopbackPeer> m_pkPeer;
    std::unique_ptr<LoopbackPeer> m_pkOtherPeer;
};

TEST_F(NetworkPumpTest, WithoutACurrentSessionOrItsConnectionNothingIsRead)
{
    // Slot 0 is connected with a message waiting; the current zone is slot 1.
    // Held here too, so that it outlives the manager's release below.
    NiRefPtr<PgNetSession> spFirst = Manager().GetSession(0);
    PgNetSession* pkFirst = spFirst.get();
    m_pkPeer = ConnectTo(pkFirst);
    ServerSends(*m_pkPeer, pkFirst, {PumpFrame(9, 1, {7})});
    ASSERT_EQ(Manager().NextZoneSession("127.0.0.1", 1), Manager().GetSession(1));
    PumpRecordingState kState;

    struct Case
    {
        const char* pcName;
        std::function<void()> kPrepare;
    } kCases[] = {
        {"current session not connected", [] {}},
        {"current slot empty", [] { Manager().Release(); }},
    };
    for (const Case& kCase : kCases)
    {
        kCase.kPrepare();
        Manager().PumpCurrentSession();
        EXPECT_EQ(Manager().GetPumpedMessageCount(), 0u) << kCase.pcName;
        EXPECT_EQ(Manager().DeliverPumpedMessages(Manager().GetCurrentSession(), &kState), 0) << kCase.pcName;
    }
    // The other slot's message stayed in its connection for the state that polls it.
    pkFirst->PollAndDispatch(&kState, NetSession::kPollCount);
    ASSERT_EQ(kState.m_kSeen.size(), 1u);
    EXPECT_EQ(kState.m_kSeen[0], "9/1:\x07");
}

TEST_F(NetworkPumpTest, AConnectedSessionAnswersItsOwnMessagesAndHoldsTheRestInOrder)
{
    PgNetSession* pkZone = Manager().GetCurrentSession();
    m_pkPeer = ConnectTo(pkZone);
    Manager().SetTime(42.0f);
    // Server time, an opcode-only message, a heartbeat request, two with payloads, department 2
    // command 25.
    ServerSends(*m_pkPeer, pkZone,
                {PumpFrame(2, 14, {12, 30, 5}), PumpFrame(7, 3), PumpFrame(2, 4), PumpFrame(8, 2, {'h', 'i'}),
                 PumpFrame(2, 25), PumpFrame(9, 1000, {5, 6, 7})});
    Manager().PumpCurrentSession();

    // The session's own messages were handled during the pump: the heartbeat answered at once,
    // the server's time taken with the frame time.
    m_pkPeer->WaitForBytes(3);
    EXPECT_EQ(PumpClientOpcodes(m_pkPeer->Received(), 0), (std::vector<uint16_t>{PgNetSession::kOpcodeHeartbeat}));
    EXPECT_FLOAT_EQ(LoginServerInfo::Instance().GetServerTimeOfDay(), 12 * 3600.0f + 30 * 60.0f + 5.0f);
    EXPECT_FLOAT_EQ(LoginServerInfo::Instance().GetServerTimeReceived(), 42.0f);

    // The state's messages wait, in arrival order, until the state takes them.
    EXPECT_EQ(Manager().GetPumpedMessageCount(), 3u);
    PumpRecordingState kState;
    EXPECT_EQ(Manager().DeliverPumpedMessages(pkZone, &kState), 3);
    EXPECT_EQ(kState.m_kSeen, (std::vector<std::string>{"7/3:", "8/2:hi", std::string("9/1000:\x05\x06\x07")}));
    EXPECT_EQ(Manager().GetPumpedMessageCount(), 0u);
    EXPECT_EQ(Manager().DeliverPumpedMessages(pkZone, &kState), 0);
}

TEST_F(NetworkPumpTest, OnePumpIsOnePollAndDisabledReceivingLeavesTheMessagesInTheConnection)
{
    PgNetSession* pkZone = Manager().GetCurrentSession();
    m_pkPeer = ConnectTo(pkZone);
    std::vector<PumpBytes> kFrames;
    for (int i = 0; i < NetSession::kPollCount + 20; ++i)
        kFrames.push_back(PumpFrame(9, i));
    ServerSends(*m_pkPeer, pkZone, kFrames);

    pkZone->DisableReceive();
    Manager().PumpCurrentSession();
    EXPECT_EQ(Manager().GetPumpedMessageCount(), 0u);
    pkZone->EnableReceive();
    Manager().PumpCurrentSession();
    EXPECT_EQ(Manager().GetPumpedMessageCount(), static_cast<size_t>(NetSession::kPollCount));
    Manager().PumpCurrentSession();
    EXPECT_EQ(Manager().GetPumpedMessageCount(), static_cast<size_t>(NetSession::kPollCount + 20));
    PumpRecordingState kState;
    Manager().DeliverPumpedMessages(pkZone, &kState);
    ASSERT_EQ(kState.m_kSeen.size(), static_cast<size_t>(NetSession::kPollCount + 20));
    for (int i = 0; i < NetSession::kPollCount + 20; ++i)
        EXPECT_EQ(kState.m_kSeen[i], "9/" + std::to_string(i) + ":") << i;
}

TEST_F(NetworkPumpTest, HeldMessagesOfAnotherConnectionAreDroppedAndReleaseForgetsThem)
{
    PgNetSession* pkFirst = Manager().GetCurrentSession();
    m_pkPeer = ConnectTo(pkFirst);
    ServerSends(*m_pkPeer, pkFirst, {PumpFrame(9, 1, {1})});
    Manager().PumpCurrentSession();
    // The link moved on to the next zone slot, which has its own message.
    PgNetSession* pkNext = Manager().NextZoneSession("127.0.0.1", 1);
    m_pkOtherPeer = ConnectTo(pkNext);
    ServerSends(*m_pkOtherPeer, pkNext, {PumpFrame(9, 2, {2})});
    Manager().PumpCurrentSession();
    ASSERT_EQ(Manager().GetPumpedMessageCount(), 2u);

    PumpRecordingState kState;
    EXPECT_EQ(Manager().DeliverPumpedMessages(pkNext, &kState), 1);
    EXPECT_EQ(kState.m_kSeen, (std::vector<std::string>{"9/2:\x02"}));
    EXPECT_EQ(Manager().GetPumpedMessageCount(), 0u);

    ServerSends(*m_pkOtherPeer, pkNext, {PumpFrame(9, 3)});
    Manager().PumpCurrentSession();
    ASSERT_EQ(Manager().GetPumpedMessageCount(), 1u);
    Manager().Release();
    EXPECT_EQ(Manager().GetPumpedMessageCount(), 0u);
}

TEST_F(NetworkPumpTest, MessagesPumpedWhileTheHeldOnesAreHandedOverFollowThemInTheSameCall)
{
    PgNetSession* pkZone = Manager().GetCurrentSession();
    m_pkPeer = ConnectTo(pkZone);
    ServerSends(*m_pkPeer, pkZone, {PumpFrame(9, 1), PumpFrame(9, 2)});
    Manager().PumpCurrentSession();
    ASSERT_EQ(Manager().GetPumpedMessageCount(), 2u);

    // The first handed-over message loads a map: the zone sends one more meanwhile.
    PumpRecordingState kState;
    kState.m_bPumpOnFirst = true;
    kState.m_kBeforePump = [&] { ServerSends(*m_pkPeer, pkZone, {PumpFrame(9, 3)}); };
    EXPECT_EQ(Manager().DeliverPumpedMessages(pkZone, &kState), 3);
    EXPECT_EQ(kState.m_kSeen, (std::vector<std::string>{"9/1:", "9/2:", "9/3:"}));
    EXPECT_EQ(Manager().GetPumpedMessageCount(), 0u);
}
}  // namespace network_pump_test
