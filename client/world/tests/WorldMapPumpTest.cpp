// The world's network pump over the sample map's full load and real
// loopback connections: the current zone connection keeps receiving between the load's steps (its
// messages held for the game), the world manager's due heartbeat goes out during the load, and a
// load without sessions runs as before.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetSocket.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/net/ScrambleTable.h"
#include "client/app/tests/LoopbackPeer.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/map/WorldMap.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace world_map_pump_test
{
// The opcodes of the client's frames (one-byte prefixes), descrambled from table position 0.
std::vector<uint16_t> WorldPumpOpcodes(const std::vector<uint8_t>& kWire)
{
    std::vector<uint16_t> kOpcodes;
    size_t uiOffset = 0;
    // Position in the scramble table. It lives outside the loop because it runs on from one frame
    // to the next, while the length prefixes neither use nor advance it.
    int iIndex = 0;
    // Stops at a length below 2, which has no room for an opcode, and at a frame whose body has
    // not fully arrived, so a cut-off tail is ignored. A length of 2 at offset 0 needs 3 bytes in
    // the buffer.
    while (uiOffset < kWire.size() && kWire[uiOffset] >= 2 && uiOffset + 1 + kWire[uiOffset] <= kWire.size())
    {
        const size_t uiLength = kWire[uiOffset];
        uint8_t aucOpcode[2] = {};
        for (size_t i = 0; i < uiLength; ++i)
        {
            const uint8_t ucByte = kWire[uiOffset + 1 + i] ^ kScrambleTable[iIndex];
            if (i < 2)
                aucOpcode[i] = ucByte;
            // Bytes after the opcode are not kept but must still advance the index, or the next
            // frame would be descrambled from the wrong position.
            iIndex = (iIndex + 1) % kScrambleTableSize;
        }
        // Low byte first: 0x01, 0x24 gives 0x2401.
        kOpcodes.push_back(static_cast<uint16_t>(aucOpcode[0] | aucOpcode[1] << 8));
        uiOffset += 1 + uiLength;
    }
    return kOpcodes;
}

// Gives each test a started engine, a one-map program folder and a reset network manager. The
// manager, hooks, map table and current converter are global, so TearDown has to put them back for
// later tests.
class WorldMapPumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net::WsaData kData;
        ASSERT_EQ(net::WSAStartup(net::MakeWord(1, 1), &kData), 0);
        m_spEngine = std::make_unique<EngineStartupScope>();
        // Holding a reference keeps the previous converter alive while another one is current.
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        // The trailing separator lets the map folder be formed below by plain appending.
        const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(worldtest::CopySampleMaps(kProgram));
        DataTableWriter kWriter(MapInfoTable::kLayoutId);
        kWriter.AddRow(TableRowBuilder().PutU16(1).PutText("Hollowmere", 12).PutZeros(32).PutU32(0).PutU32(0).PutU8(0).PutText("Hollowmere", 12));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(m_kWorld.Initialize(128.0f, 96.0f));
        m_kWorld.SetProgramFolder(kProgram.c_str());
        m_kWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
        m_kWorld.SetMapName("Hollowmere");
        WorldMap::GetHooks() = WorldMapHooks();
        NetworkManager::Instance().Reset();
        ResetReportedSeams();
    }
    void TearDown() override
    {
        // The sessions go before the peers they are connected to, and all sockets before
        // WSACleanup at the end.
        NetworkManager::Instance().Reset();
        m_pkZone.reset();
        m_pkWorldPeer.reset();
        WorldMap::GetHooks() = WorldMapHooks();
        // m_kWorld is a plain member and outlives m_spEngine, so it is shut down here while the
        // engine still runs.
        m_kWorld.Shutdown();
        MapInfoTable::Release();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        // Dropped before the engine ends; otherwise this reference would be released only when the
        // fixture is destroyed.
        m_spPrevious = nullptr;
        m_spEngine.reset();
        ResetReportedSeams();
        net::WSACleanup();
    }
    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    worldtest::TempFolder m_kFolder;
    WorldMap m_kWorld;
    std::unique_ptr<LoopbackPeer> m_pkZone;
    std::unique_ptr<LoopbackPeer> m_pkWorldPeer;
};

TEST_F(WorldMapPumpTest, TheLoadKeepsTheZoneReceivingAndTheWorldManagersHeartbeatGoing)
{
    NetworkManager& rkNetwork = NetworkManager::Instance();
    ASSERT_TRUE(rkNetwork.Init());
    m_pkZone = std::make_unique<LoopbackPeer>();
    m_pkWorldPeer = std::make_unique<LoopbackPeer>();
    PgNetSession* pkZone = rkNetwork.GetCurrentSession();
    PgNetSession* pkWorld = rkNetwork.GetWorldSession();
    ASSERT_TRUE(pkZone->Connect(127, 0, 0, 1, m_pkZone->GetPort()));
    ASSERT_TRUE(pkWorld->Connect(127, 0, 0, 1, m_pkWorldPeer->GetPort()));
    ASSERT_TRUE(m_pkZone->WaitConnected() && m_pkWorldPeer->WaitConnected());
    // Both seeds at frame time 0; the load runs at 20 s, when the world manager's heartbeat is due.
    rkNetwork.SetTime(0.0f);
    // Seed 0 matches WorldPumpOpcodes, which starts at table position 0.
    pkZone->SetScrambleSeed(0);
    pkWorld->SetScrambleSeed(0);
    rkNetwork.SetTime(20.0f);
    // Two zone messages wait in the connection.
    const std::vector<uint8_t> kStream = {2, 0x01, 0x24, 3, 0x02, 0x24, 0x77};
    // Seven bytes in two frames: length 2 with opcode 0x2401, then length 3 with opcode 0x2402 and
    // one data byte.
    ASSERT_TRUE(m_pkZone->Send(kStream));
    // Delivery over loopback is asynchronous. Without this wait the load could finish before both
    // frames arrive, and the count of 2 below would depend on timing.
    ASSERT_TRUE(LoopbackPeer::WaitFor(
        [&] { return pkZone->GetSocket().GetSystemReceivePending() >= static_cast<int>(kStream.size()); }, 3000));
    ASSERT_EQ(m_pkWorldPeer->ReceivedCount(), 0u);

    ASSERT_TRUE(m_kWorld.Load(false));
    EXPECT_EQ(rkNetwork.GetPumpedMessageCount(), 2u);
    // Three bytes are the smallest whole frame: the length prefix and a two-byte opcode.
    ASSERT_TRUE(LoopbackPeer::WaitFor([&] { return m_pkWorldPeer->ReceivedCount() >= 3; }, 3000));
    // Comparing the whole list also fails if a second frame has already arrived.
    EXPECT_EQ(WorldPumpOpcodes(m_pkWorldPeer->Received()), (std::vector<uint16_t>{PgNetSession::kOpcodeHeartbeat}));
}

TEST_F(WorldMapPumpTest, WithoutSessionsTheLoadRunsAsBefore)
{
    // Init is not called here, so the load runs on the manager as SetUp's Reset left it.
    ASSERT_TRUE(m_kWorld.Load(false));
    EXPECT_NE(m_kWorld.GetTerrain()->GetRoot(), nullptr);
    EXPECT_EQ(NetworkManager::Instance().GetPumpedMessageCount(), 0u);
}
}  // namespace world_map_pump_test
