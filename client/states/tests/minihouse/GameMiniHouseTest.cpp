// The mini-house messages and requests of the in-game state against a loopback zone server: the
// furniture messages fill the bounded house state (a refused piece does not stop the next, counts
// beyond the records held take only whole records, labels stay within their field), the last
// furniture packet is answered with (35, 29) even when empty, results print their texts only when
// they are not the success code, seats change nothing on an ordinary map, and the settings go out
// byte-exact: one record for a new house, one request per changed field inside a house, nothing
// for unchanged settings or a refused text.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/text/WordFilter.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/minihouse/GameFurnitureHighlight.h"
#include "client/states/game/minihouse/GameHousePortalNodes.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/minihouse/GameHouseInventory.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/windows/sample/minihouse/SampleHousePanelScenes.h"
#include "client/states/game/minihouse/GameMiniHousePanel.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/minihouse/HouseRequestQueue.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/minihouse/SampleChairTables.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "client/world/minihouse/MiniHouseRequests.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game_mini_house_tests
{
using Bytes = std::vector<uint8_t>;

struct Out
{
    Bytes kBytes;
    Out& U8(uint32_t uiValue)
    {
        kBytes.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    Out& U16(uint32_t uiValue) { return U8(uiValue).U8(uiValue >> 8); }
    Out& U32(uint32_t uiValue) { return U16(uiValue).U16(uiValue >> 16); }
    Out& F32(float fValue)
    {
        uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fValue, 4);
        return U32(uiBits);
    }
    Out& Field(const std::string& kText, size_t uiSize)
    {
        for (size_t i = 0; i < uiSize; ++i)
            U8(i < kText.size() ? static_cast<uint8_t>(kText[i]) : 0);
        return *this;
    }
    Out& Placement(uint16_t usHandle, uint16_t usItem, int32_t iX, int32_t iY, int32_t iZ, float fRotation, uint8_t ucState)
    {
        return U16(usHandle).U16(usItem).U32(uint32_t(iX)).U32(uint32_t(iY)).U32(uint32_t(iZ)).F32(fRotation).U8(ucState);
    }
};

// {department, command, body} of a decoded client frame.
struct Frame
{
    int iDepartment;
    int iCommand;
    Bytes kBody;
    bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& kFrame, std::ostream* pkOut)
{
    *pkOut << kFrame.iDepartment << "/" << kFrame.iCommand << " [";
    for (uint8_t ucByte : kFrame.kBody)
        *pkOut << " " << int(ucByte);
    *pkOut << " ]";
}

class GameMiniHouseTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GameMiniHouseState::Get().Reset();
        GetHouseSettingsQueue().Clear();
        WorldMap::Get().GetMiniHouse().EnterMiniHouse(false);
        WorldMap::Get().mapKind = 0;
        WorldMap::Get().miniHouseMode = 0;
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(7);
        ASSERT_TRUE(statessets::ConnectWorldSession(m_kWorld, std::nullopt));
        ASSERT_TRUE(statessets::ConnectZoneSession(m_kZone));
        ASSERT_TRUE(m_kGame.TakeSessions());
    }
    void TearDown() override
    {
        m_kGame.ReleaseSessions();
        CharMgr::Get().Reset();
        WorldMap::Get().GetMiniHouse().ReleaseFurnitureObjects();
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MHEmotionTable::Release();
        GameMiniHouseState::Get().Reset();
        GetHouseSettingsQueue().Clear();
        WorldMap::Get().mapKind = 0;
        WorldMap::Get().miniHouseMode = 0;
        GetGameSeams() = GameSeams();
        WorldMap::Get().CloseNoticeBox();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // The sample chair's tables and models: the world makes pieces of kChairItemId (and refuses
    // items without a furniture row).
    void LoadChair()
    {
        ASSERT_TRUE(sample_minihouse::WriteSampleMiniHouseModels(os::ResolvePath(GetProgramDir())));
        ASSERT_TRUE(LoadSampleChairTables([this](const char* pcName) { return m_kChairFolder.Path(pcName); }));
    }
    int Send(int iDepartment, int iCommand, const Out& kBody)
    {
        ByteReader kReader(kBody.kBytes.data(), kBody.kBytes.size());
        return m_kGame.OnPacket(iDepartment, iCommand, kReader);
    }
    // The frames the zone server has received, once at least that many arrived.
    std::vector<Frame> SentToZone(size_t uiAtLeast)
    {
        m_kGame.GetZoneSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kZone.Received(), 0x0101).size() >= uiAtLeast; }, 3000);
        std::vector<Frame> kFrames;
        for (const Bytes& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
        {
            const int iOpcode = kFrame[0] | kFrame[1] << 8;
            kFrames.push_back({iOpcode >> 10, iOpcode & 0x3FF, Bytes(kFrame.begin() + 2, kFrame.end())});
        }
        return kFrames;
    }
    // Sends the refusal request as a marker and answers the frames before it: what was sent
    // since the last marker.
    std::vector<Frame> SentBeforeMarker()
    {
        m_kGame.MiniHouse().SendMiniHouseRefuse();
        std::vector<Frame> kFrames;
        for (size_t uiWant = m_uiSeen + 1;; ++uiWant)
        {
            kFrames = SentToZone(uiWant);
            if (kFrames.size() < uiWant || (kFrames.back().iDepartment == 35 && kFrames.back().iCommand == 86))
                break;
        }
        std::vector<Frame> kNew(kFrames.begin() + static_cast<std::ptrdiff_t>(m_uiSeen), kFrames.end());
        m_uiSeen = kFrames.size();
        if (!kNew.empty())
            kNew.pop_back();
        return kNew;
    }

    // The frames of the clock after now, 3 ms apart, until the settings queue is empty; answers
    // how many frames it took.
    int DrainSettings()
    {
        int iFrames = 0;
        float fNow = m_kGame.GetFrameTimeNow();
        while (GetHouseSettingsQueue().Size() > 0 && iFrames < 100)
        {
            fNow += 0.003f;
            m_kGame.SetFrameTime(fNow);
            PumpHouseSettingsQueue(m_kGame, fNow);
            ++iFrames;
        }
        return iFrames;
    }

    TableTestFolder m_kChairFolder;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameFrameWork m_kGame;
    size_t m_uiSeen = 0;
};

constexpr uint16_t kChairItem = sample_minihouse::kChairItemId;

TEST_F(GameMiniHouseTest, FurnitureLoadsPastARefusedPieceAndTheLastPacketIsAnswered)
{
    LoadChair();
    Out kLoad;
    kLoad.U8(4).U8(0);
    kLoad.Placement(65, kChairItem, 100, -200, 30, 1.5f, 1);
    kLoad.Placement(66, 3002, 0, 0, 0, 0.0f, 0);  // the world refuses an item without a furniture row
    kLoad.Placement(67, kChairItem, -5, 5, 0, 0.25f, 2);
    kLoad.U16(68).U16(kChairItem).U32(1);  // a cut record
    EXPECT_EQ(Send(35, 9, kLoad), int(kLoad.kBytes.size()));
    MiniHouseWorld& rkWorld = WorldMap::Get().GetMiniHouse();
    EXPECT_NE(rkWorld.GetFurniture().Find(65), nullptr);
    EXPECT_EQ(rkWorld.GetFurniture().Find(66), nullptr);
    EXPECT_NE(rkWorld.GetFurniture().Find(67), nullptr) << "the piece after a refused one is still made";
    EXPECT_EQ(rkWorld.GetFurniture().Find(68), nullptr);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    ASSERT_EQ(rkHouse.GetFurniture().size(), 2u);
    const FurniturePlacement* pkFirst = rkHouse.FindFurniture(65);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(pkFirst->usItemId, kChairItem);
    EXPECT_EQ(pkFirst->iY, -200);
    EXPECT_FLOAT_EQ(pkFirst->fRotation, 1.5f);
    EXPECT_EQ(rkHouse.FindFurniture(66), nullptr) << "a piece the world refused is not kept";
    EXPECT_NE(rkHouse.FindFurniture(67), nullptr);
    EXPECT_TRUE(SentBeforeMarker().empty()) << "no answer before the last packet";

    // The last packet (marker 255), even without furniture, is answered with (35, 29) and 1.
    Send(35, 9, Out().U8(0).U8(255));
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 29, {1}}}));
}

TEST_F(GameMiniHouseTest, FurnitureMovesValuesFlagsLabelsAndLeaves)
{
    LoadChair();
    Send(35, 36, Out().U8(2).Placement(10, kChairItem, 1, 2, 3, 0.5f, 0).Placement(11, kChairItem, 4, 5, 6, 0.5f, 0));
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    ASSERT_EQ(rkHouse.GetFurniture().size(), 2u);
    EXPECT_EQ(rkHouse.FindFurniture(10)->ucState, 1) << "the list places its furniture with flag 1";
    MiniHouseWorld& rkWorld = WorldMap::Get().GetMiniHouse();
    ASSERT_NE(rkWorld.GetFurniture().Find(10), nullptr);
    ASSERT_NE(rkWorld.GetFurniture().Find(11), nullptr);

    // A move keeps the rotation when it is 0.0; the world's piece stands where it was moved.
    Send(35, 33, Out().U8(0).U16(10).U32(70).U32(80).U32(90).F32(0.0f));
    EXPECT_EQ(rkHouse.FindFurniture(10)->iX, 70);
    EXPECT_FLOAT_EQ(rkHouse.FindFurniture(10)->fRotation, 0.5f);
    ASSERT_NE(rkWorld.GetFurniture().Find(10)->GetRootNode(), nullptr);
    EXPECT_FLOAT_EQ(rkWorld.GetFurniture().Find(10)->GetRootNode()->GetTranslate().x, 70.0f);
    EXPECT_FLOAT_EQ(rkWorld.GetFurniture().Find(10)->GetRootNode()->GetTranslate().z, 90.0f);
    Send(35, 33, Out().U8(0).U16(10).U32(1).U32(1).U32(1).F32(2.0f));
    EXPECT_FLOAT_EQ(rkHouse.FindFurniture(10)->fRotation, 2.0f);

    Send(35, 63, Out().U16(300).U16(400).U16(11));
    EXPECT_EQ(rkHouse.FindFurniture(11)->usValueA, 300);
    EXPECT_EQ(rkHouse.FindFurniture(11)->usValueB, 400);

    // Three flag records announced, one and a half sent.
    Send(35, 97, Out().U8(3).U16(11).U8(9).U8(0).U16(10).U8(5));
    EXPECT_EQ(rkHouse.FindFurniture(11)->ucFlagValue, 9);
    EXPECT_EQ(rkHouse.FindFurniture(10)->ucFlagValue, 0);

    // A label fills at most its 20 bytes; an unknown handle changes nothing.
    Send(35, 49, Out().U16(11).Field(std::string(40, 'L'), 40));
    EXPECT_EQ(std::string(rkHouse.FindFurniture(11)->acLabel), std::string(20, 'L'));
    Send(35, 49, Out().U16(99).Field("Chair", 6));
    EXPECT_EQ(rkHouse.FindFurniture(99), nullptr);

    Send(35, 39, Out().U8(0).U16(10));
    EXPECT_EQ(rkHouse.FindFurniture(10), nullptr);
    EXPECT_EQ(rkHouse.GetFurniture().size(), 1u);
    EXPECT_EQ(rkWorld.GetFurniture().Find(10), nullptr) << "the world's piece went too";
    EXPECT_NE(rkWorld.GetFurniture().Find(11), nullptr);
}

TEST_F(GameMiniHouseTest, ListsAreClampedToTheirRecordsAndTheHouseLimits)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // Portals: 1000 announced, two whole records held.
    Send(35, 75, Out().U16(1000).U32(5).U16(1).U32(6).U16(2).U32(7));
    EXPECT_EQ(rkHouse.GetPortals().size(), 2u);
    Send(35, 79, Out().U16(1));
    ASSERT_EQ(rkHouse.GetPortals().size(), 1u);
    EXPECT_EQ(rkHouse.GetPortals()[0].usId, 2);
    // An id listed again (35/76, or a new 35/75) keeps the time it came with first.
    Send(35, 76, Out().U32(0x11111111).U16(0x0201));
    Send(35, 76, Out().U32(0x22222222).U16(0x0201));
    Send(35, 75, Out().U16(2).U32(0x33333333).U16(0x0201).U32(8).U16(2));
    ASSERT_EQ(rkHouse.GetPortals().size(), 2u);
    EXPECT_EQ(rkHouse.GetPortals()[0].uiValue, 6u);
    EXPECT_EQ(rkHouse.GetPortals()[1].usId, 0x0201);
    EXPECT_EQ(rkHouse.GetPortals()[1].uiValue, 0x11111111u);
    Send(35, 79, Out().U16(0x0201));

    // Visitors beyond the limit are refused; a visitor entering twice is kept once.
    for (uint32_t i = 0; i < GameMiniHouseState::kVisitorLimit + 10; ++i)
        Send(35, 12, Out().U8(1).U16(100 + i));
    Send(35, 12, Out().U8(2).U16(100));
    EXPECT_EQ(rkHouse.GetVisitors().size(), GameMiniHouseState::kVisitorLimit);
    EXPECT_EQ(rkHouse.GetVisitors()[0].ucKind, 2);
    Send(35, 13, Out().U16(100));
    EXPECT_EQ(rkHouse.GetVisitors().size(), GameMiniHouseState::kVisitorLimit - 1);

    // Furniture beyond the house's limit is refused.
    LoadChair();
    for (uint32_t uiBatch = 0; uiBatch < 3; ++uiBatch)
    {
        Out kList;
        kList.U8(255);
        for (uint32_t i = 0; i < 255; ++i)
            kList.Placement(static_cast<uint16_t>(uiBatch * 255 + i), kChairItem, 0, 0, 0, 0.0f, 0);
        Send(35, 36, kList);
    }
    EXPECT_EQ(rkHouse.GetFurniture().size(), GameMiniHouseState::kFurnitureLimit);
}

TEST_F(GameMiniHouseTest, SeatsNeedAHouseMapAndEntryAnswersPostOnlyOnOrdinaryMaps)
{
    Char* pkGuest = new Char;
    pkGuest->SetHandle(50);
    CharMgr::Get().Register(pkGuest, false);
    const Out kSeats = Out().U16(2).U16(50).U16(900).U8(3).U8(1).U16(51).U16(900).U8(1).U8(1);
    Send(35, 100, kSeats);
    EXPECT_TRUE(GameMiniHouseState::Get().GetSeats().empty()) << "an ordinary map has no seats";
    Send(35, 103, Out().U16(1).U16(50));

    WorldMap::Get().mapKind = 5;
    Send(35, 100, kSeats);
    ASSERT_EQ(GameMiniHouseState::Get().GetSeats().size(), 1u) << "a character nobody knows is skipped";
    ASSERT_NE(GameMiniHouseState::Get().FindSeat(50), nullptr);
    EXPECT_EQ(GameMiniHouseState::Get().FindSeat(50)->usFurnitureHandle, 900);
    Send(35, 103, Out().U16(3).U16(50));
    EXPECT_EQ(GameMiniHouseState::Get().FindSeat(50), nullptr);

    // Inside a house the entry answer posts nothing; on an ordinary map 193 (enter) or 204.
    std::vector<uintptr_t> kMessages;
    GetGameSeams().kOperation = [&](GameFrameWork*, GameOperation eOperation, uintptr_t uiA, uintptr_t) {
        if (eOperation == GameOperation::kMiniHouseMessage)
            kMessages.push_back(uiA);
        return false;
    };
    Send(35, 15, Out().U32(4481).U8(1));
    EXPECT_EQ(m_kGame.GetPendingMessageCount(), 0);
    WorldMap::Get().mapKind = 0;
    Send(35, 15, Out().U32(4481).U8(1));
    Send(35, 15, Out().U32(4481).U8(0));
    Send(35, 15, Out().U32(4480).U8(1));
    Send(35, 15, Out().U32(4481));
    m_kGame.ProcessMessages();
    EXPECT_EQ(kMessages, (std::vector<uintptr_t>{193, 204}));
}

// A seat list naming a player whose model still waits in the build queue finishes that build
// first (the later build would stand the seated player up again).
TEST_F(GameMiniHouseTest, ASeatedPlayerWhoseBuildWaitsIsBuiltFirst)
{
    WorldMap::Get().mapKind = 5;
    PlayerSpawnRecord kRecord;
    kRecord.usHandle = 60;
    std::strncpy(kRecord.acName, "Visitor", sizeof(kRecord.acName));
    kRecord.ucActMode = 1;
    kRecord.ucClass = 1;
    kRecord.aucAppearance[0] = uint8_t(1 << 2 | 1 << 7);
    std::memset(kRecord.aucAppearance + 4, 0xFF, 40);
    ASSERT_NE(CharMgr::Get().SpawnPlayerQueued(kRecord), nullptr);
    ASSERT_EQ(CharMgr::Get().GetPendingBuildCount(), 1u);
    Send(35, 100, Out().U16(1).U16(61).U16(900).U8(1).U8(1));
    EXPECT_EQ(CharMgr::Get().GetPendingBuildCount(), 1u) << "another character's seat leaves the queue alone";
    Send(35, 100, Out().U16(1).U16(60).U16(900).U8(1).U8(1));
    EXPECT_EQ(CharMgr::Get().GetPendingBuildCount(), 0u);
    ASSERT_NE(GameMiniHouseState::Get().FindSeat(60), nullptr);
}

TEST_F(GameMiniHouseTest, ResultsPrintTheirTextsOnlyWhenTheyAreNotTheSuccessCode)
{
    const std::string kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
    std::filesystem::remove_all(kLogFolder);
    std::filesystem::create_directories(kLogFolder);
    auto LogLines = [] {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        const std::string kText = kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
        size_t uiLines = 0;
        for (size_t uiAt = kText.find("\r\n"); uiAt != std::string::npos; uiAt = kText.find("\r\n", uiAt + 2))
            ++uiLines;
        return uiLines;
    };
    struct Case
    {
        int iCommand;
        Out kBody;
        size_t uiLines;
    };
    const Case kCases[] = {
        {65, Out().U16(1).U16(5824), 0}, {65, Out().U16(1).U16(4000), 1},  {17, Out().U16(4481), 0},
        {17, Out().U16(4482), 1},        {30, Out().U16(4545), 0},         {38, Out().U16(1), 1},
        {41, Out().U16(4560), 0},        {62, Out().U16(5312), 0},         {56, Out().U32(4481), 0},
        {56, Out().U32(70000), 1},       {102, Out().U16(9), 1},           {99, Out().U32(0).U16(5896), 0},
        {35, Out().U16(4545), 0},        {35, Out().U16(4546), 1},         {17, Out().U8(1), 0},
    };
    for (const Case& kCase : kCases)
    {
        const size_t uiBefore = LogLines();
        Send(35, kCase.iCommand, kCase.kBody);
        EXPECT_EQ(LogLines() - uiBefore, kCase.uiLines) << "35/" << kCase.iCommand;
    }
    EXPECT_TRUE(GameMiniHouseState::Get().bSettingFailed);
    std::filesystem::remove_all(kLogFolder);
}

TEST_F(GameMiniHouseTest, ANewHouseIsOneByteExactRecordAndItsLimitsAreKept)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    std::strcpy(rkForm.acName, "Rose Cottage");
    std::strcpy(rkForm.acPassword, "12345678");
    std::strcpy(rkForm.acGreeting, "Welcome");
    rkForm.ucOpenFlag = 1;
    rkForm.ucMaxVisitors = 0;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    Bytes kExpected(133, 0);
    kExpected[0] = 2;  // 0 visitors becomes 2
    std::memcpy(&kExpected[1], "12345678", 8);
    std::memcpy(&kExpected[10], "Rose Cottage", 12);
    kExpected[31] = 1;
    std::memcpy(&kExpected[32], "Welcome", 7);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 3, kExpected}}));
    EXPECT_TRUE(rkHouse.bVisitPending);
    EXPECT_STREQ(rkHouse.kPendingInfo.acName, "Rose Cottage");

    // 16 visitors: the field becomes 15 and nothing is sent.
    rkForm.ucMaxVisitors = 16;
    EXPECT_FALSE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    EXPECT_EQ(rkForm.ucMaxVisitors, 15);
    EXPECT_TRUE(SentBeforeMarker().empty());

    // A title that fills its field keeps its terminator in the record.
    std::memset(rkForm.acName, 'T', HouseInfo::kNameBytes);
    rkForm.ucMaxVisitors = 5;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    const std::vector<Frame> kFrames = SentBeforeMarker();
    ASSERT_EQ(kFrames.size(), 1u);
    ASSERT_EQ(kFrames[0].kBody.size(), 133u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFrames[0].kBody[10]), 21), std::string(20, 'T') + '\0');
    EXPECT_EQ(kFrames[0].kBody[0], 5);

    // The settings answer takes the entered information over and ends the waiting visit.
    Send(35, 4, Out().U16(4481));
    EXPECT_EQ(std::string(rkHouse.kInfo.acName), std::string(20, 'T'));
    EXPECT_EQ(rkHouse.kInfo.ucMaxVisitors, 5);
    EXPECT_FALSE(rkHouse.bVisitPending);
}

// A refused new house (35/4 with another code) prints its error and stops waiting: a password sent
// afterwards is no longer taken for the waiting request (which would print the visit text and close
// the entrance form).
TEST_F(GameMiniHouseTest, ARefusedNewHouseWaitsNoLonger)
{
    const std::string kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
    std::filesystem::remove_all(kLogFolder);
    std::filesystem::create_directories(kLogFolder);
    auto LogLines = [] {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        const std::string kText = kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
        size_t uiLines = 0;
        for (size_t uiAt = kText.find("\r\n"); uiAt != std::string::npos; uiAt = kText.find("\r\n", uiAt + 2))
            ++uiLines;
        return uiLines;
    };
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    std::strcpy(rkHouse.kSettingsForm.acName, "Rose Cottage");
    rkHouse.kSettingsForm.ucMaxVisitors = 4;
    ASSERT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    ASSERT_TRUE(rkHouse.bVisitPending);
    size_t uiBefore = LogLines();
    Send(35, 4, Out().U16(4482));
    EXPECT_EQ(LogLines(), uiBefore + 1) << "the refusal's text";
    EXPECT_FALSE(rkHouse.bVisitPending);
    uiBefore = LogLines();
    EXPECT_TRUE(m_kGame.MiniHouse().SendHousePassword(1, "pw"));
    EXPECT_EQ(LogLines(), uiBefore) << "nothing of the refused request is printed";
    std::filesystem::remove_all(kLogFolder);
}

TEST_F(GameMiniHouseTest, InsideAHouseEachChangedSettingIsItsOwnRequest)
{
    WorldMap::Get().miniHouseMode = 1;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkInfo = rkHouse.kInfo;
    std::strcpy(rkInfo.acName, "Home");
    std::strcpy(rkInfo.acPassword, "pw");
    std::strcpy(rkInfo.acGreeting, "Hi");
    rkInfo.ucMaxVisitors = 6;
    rkInfo.ucOpenFlag = 0;

    // Unchanged settings send nothing.
    rkHouse.kSettingsForm = rkInfo;
    EXPECT_FALSE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    EXPECT_TRUE(SentBeforeMarker().empty());

    // A visitor limit out of range falls back to the current one; the others each go out alone.
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    std::strcpy(rkForm.acName, "Castle");
    std::strcpy(rkForm.acPassword, "secret1");
    std::strcpy(rkForm.acGreeting, "Come in");
    rkForm.ucMaxVisitors = 40;
    rkForm.ucOpenFlag = 1;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    EXPECT_EQ(DrainSettings(), 3) << "the first request at once, each other one a frame later";
    Bytes kTitle(21, 0);
    std::memcpy(kTitle.data(), "Castle", 6);
    Bytes kPassword(9, 0);
    std::memcpy(kPassword.data(), "secret1", 7);
    Bytes kGreeting{7};
    kGreeting.insert(kGreeting.end(), {'C', 'o', 'm', 'e', ' ', 'i', 'n'});
    EXPECT_EQ(SentBeforeMarker(),
              (std::vector<Frame>{{35, 46, kTitle}, {35, 43, kPassword}, {35, 72, kGreeting}, {35, 67, {1}}}));
    EXPECT_EQ(rkForm.ucMaxVisitors, 6);
    // The new password becomes the house's only when the server accepts it (35/44).
    EXPECT_STREQ(rkInfo.acPassword, "pw");
    Send(35, 44, Out().U16(4481));
    EXPECT_STREQ(rkInfo.acPassword, "secret1");
    EXPECT_STREQ(rkHouse.acPendingPassword, "") << "the pending copy is wiped";
    std::strcpy(rkHouse.kSettingsForm.acPassword, "other");
    rkHouse.kSettingsForm.ucMaxVisitors = 6;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    DrainSettings();
    SentBeforeMarker();
    Send(35, 44, Out().U16(4482));
    EXPECT_STREQ(rkInfo.acPassword, "secret1") << "a refused password leaves the old one";
    EXPECT_FALSE(rkHouse.bPasswordPending);

    // Only the visitor limit changed: one request of one byte.
    rkHouse.kSettingsForm = rkInfo;
    rkHouse.kSettingsForm.ucMaxVisitors = 15;
    m_kGame.SetFrameTime(1.0f);
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    EXPECT_EQ(DrainSettings(), 0) << "long after the last request: at once";
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 50, {15}}}));
}

// Inside a house a greeting the slander filter would change stops the saving at the greeting: the
// title, password and limit before it are still sent; an unchanged greeting is not checked at all.
TEST_F(GameMiniHouseTest, InsideAHouseAFilteredGreetingStopsOnlyTheGreetingAndWhatFollows)
{
    const std::string kFolder = ::testing::TempDir() + "minihouse_slander/";
    std::filesystem::remove_all(kFolder);
    std::filesystem::create_directories(kFolder);
    DataTableWriter kSlander(44);
    kSlander.AddRow(TableRowBuilder().PutText("darn", 32).PutTerminatedText("****"));
    ASSERT_TRUE(kSlander.WriteFile((kFolder + "SlanderFilter.qzt").c_str()));
    SetSystemDataFolder(kFolder.c_str());
    ResetWordFilters();

    WorldMap::Get().miniHouseMode = 1;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkInfo = rkHouse.kInfo;
    std::strcpy(rkInfo.acName, "Home");
    std::strcpy(rkInfo.acGreeting, "darn cold");
    rkInfo.ucMaxVisitors = 6;
    rkHouse.kSettingsForm = rkInfo;
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    std::strcpy(rkForm.acName, "Barn");
    rkForm.ucOpenFlag = 1;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings()) << "the kept greeting is not filtered again";
    DrainSettings();
    Bytes kTitle(21, 0);
    std::memcpy(kTitle.data(), "Barn", 4);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 46, kTitle}, {35, 67, {1}}}));

    rkHouse.kSettingsForm = rkInfo;
    std::strcpy(rkForm.acName, "Barn");
    rkForm.ucMaxVisitors = 7;
    std::strcpy(rkForm.acGreeting, "darn you");
    rkForm.ucOpenFlag = 1;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    DrainSettings();
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 46, kTitle}, {35, 50, {7}}})) << "no greeting, no open flag";

    SetSystemDataFolder("");
    ResetWordFilters();
    std::filesystem::remove_all(kFolder);
}

// The pause after each settings request is a queue on the frame clock: nothing is sent before
// 2 ms of frame time have passed since the last one, one request a frame, in order; leaving the
// game drops what still waits.
TEST_F(GameMiniHouseTest, SettingsRequestsWaitTheirPauseOnTheFrameClock)
{
    WorldMap::Get().miniHouseMode = 1;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    std::strcpy(rkHouse.kInfo.acName, "Home");
    rkHouse.kInfo.ucMaxVisitors = 6;
    rkHouse.kSettingsForm = rkHouse.kInfo;
    std::strcpy(rkHouse.kSettingsForm.acName, "Barn");
    rkHouse.kSettingsForm.ucMaxVisitors = 7;
    std::strcpy(rkHouse.kSettingsForm.acGreeting, "Hey");
    m_kGame.SetFrameTime(10.0f);
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    Bytes kTitle(21, 0);
    std::memcpy(kTitle.data(), "Barn", 4);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 46, kTitle}}));
    EXPECT_EQ(GetHouseSettingsQueue().Size(), 2u);

    struct Case
    {
        float fNow;
        std::vector<Frame> kSent;
    };
    const Case akCases[] = {
        {10.001f, {}},                       // within the pause
        {10.0025f, {{35, 50, {7}}}},         // the pause passed: one request
        {10.0025f, {}},                      // the same frame again: the next waits
        {10.004f, {}},                       // 1.5 ms after the last one
        {10.006f, {{35, 72, {3, 'H', 'e', 'y'}}}},
        {10.5f, {}},                         // the queue is empty
    };
    for (const Case& kCase : akCases)
    {
        PumpHouseSettingsQueue(m_kGame, kCase.fNow);
        EXPECT_EQ(SentBeforeMarker(), kCase.kSent) << "at " << kCase.fNow;
    }

    // Waiting requests leave with the game; the next settings start at once.
    rkHouse.kInfo.ucMaxVisitors = 7;
    std::strcpy(rkHouse.kSettingsForm.acName, "Mill");
    rkHouse.kSettingsForm.ucOpenFlag = 1;
    m_kGame.SetFrameTime(11.0f);
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    std::memcpy(kTitle.data(), "Mill", 4);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 46, kTitle}}));
    EXPECT_EQ(GetHouseSettingsQueue().Size(), 2u) << "the greeting (not yet the house's) and the flag";
    GetHouseSettingsQueue().Clear();
    PumpHouseSettingsQueue(m_kGame, 20.0f);
    EXPECT_TRUE(SentBeforeMarker().empty());
}

// A new greeting and open flag become the house's only when the server accepts them; a refusal
// leaves the house's values and turns the settings' switch back.
TEST_F(GameMiniHouseTest, GreetingAndOpenFlagAreKeptOnlyAfterTheServerAccepts)
{
    WorldMap::Get().miniHouseMode = 2;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    std::strcpy(rkHouse.kInfo.acName, "Home");
    std::strcpy(rkHouse.kInfo.acGreeting, "Old");
    rkHouse.kInfo.ucMaxVisitors = 6;
    rkHouse.kSettingsForm = rkHouse.kInfo;
    std::strcpy(rkHouse.kSettingsForm.acGreeting, "New words");
    rkHouse.kSettingsForm.ucOpenFlag = 1;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    DrainSettings();
    EXPECT_EQ(SentBeforeMarker().size(), 2u);
    EXPECT_STREQ(rkHouse.kInfo.acGreeting, "Old") << "nothing kept before the answer";
    EXPECT_EQ(rkHouse.kInfo.ucOpenFlag, 0);
    Send(35, 73, Out().U16(4481));
    Send(35, 68, Out().U16(4481));
    EXPECT_STREQ(rkHouse.kInfo.acGreeting, "New words");
    EXPECT_EQ(rkHouse.kInfo.ucOpenFlag, 1);
    EXPECT_FALSE(rkHouse.bGreetingPending);

    // Refused: the house keeps its values, the settings' switch goes back.
    rkHouse.kSettingsForm = rkHouse.kInfo;
    std::strcpy(rkHouse.kSettingsForm.acGreeting, "Refused");
    rkHouse.kSettingsForm.ucOpenFlag = 0;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    DrainSettings();
    SentBeforeMarker();
    Send(35, 73, Out().U16(4482));
    Send(35, 68, Out().U16(4482));
    EXPECT_STREQ(rkHouse.kInfo.acGreeting, "New words");
    EXPECT_EQ(rkHouse.kInfo.ucOpenFlag, 1);
    EXPECT_EQ(rkHouse.kSettingsForm.ucOpenFlag, 1);
    // An answer nobody waits for changes nothing.
    Send(35, 73, Out().U16(4481));
    EXPECT_STREQ(rkHouse.kInfo.acGreeting, "New words");
}

TEST_F(GameMiniHouseTest, HouseRequestsAreByteExact)
{
    m_kGame.MiniHouse().SendHousePassword(3, "0123456789ABCDEF");
    m_kGame.MiniHouse().SendHouseEntryPassword(0x1234, "longpassword");
    GameMiniHouseState::Get().usSelectedHouse = 0xBEEF;
    m_kGame.MiniHouse().SendMiniHouseVisit();
    m_kGame.MiniHouse().SendGuildHouseVisit(0x0102);
    g_PKMAINCHAR->SetPosition(NiPoint3(1234.7f, -50.2f, 0.0f));
    if (NiNode* pkRoot = g_PKMAINCHAR->GetRoot())
        pkRoot->SetTranslate(NiPoint3(1234.7f, -50.2f, 0.0f));
    m_kGame.MiniHouse().SendFurnitureStore(0x0203);
    m_kGame.MiniHouse().SendRepairKitUse(9, 0x0A0B);
    m_kGame.MiniHouse().LeaveMiniHouse();
    Bytes kPassword{3, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Bytes kEntry{0x34, 0x12, 'l', 'o', 'n', 'g', 'p', 'a', 's', 's', 0};
    Bytes kStore{3, 2, 1, 0, 0, 0, 0xD2, 0x04, 0, 0, 0xCE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 16, kPassword},
                                                      {35, 16, kEntry},
                                                      {35, 18, {0xEF, 0xBE}},
                                                      {35, 14, {0x02, 0x01}},
                                                      {12, 7, kStore},
                                                      {12, 51, {9, 0x0B, 0x0A}},
                                                      {35, 24, {}}}));
}
TEST_F(GameMiniHouseTest, TheInstalledReceiverRunsTheHouseMessagesAndLeavingEmptiesTheHouse)
{
    std::vector<uintptr_t> kPassedOn;
    GetGameSeams().kOperation = [&](GameFrameWork*, GameOperation eOperation, uintptr_t uiA, uintptr_t) {
        if (eOperation == GameOperation::kMiniHouseMessage)
            kPassedOn.push_back(uiA);
        return false;
    };
    InstallGameMiniHouse();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    std::strcpy(rkHouse.kSettingsForm.acName, "Hut");
    rkHouse.kSettingsForm.ucMaxVisitors = 3;
    // 189 applies the settings (a new house here), 194 leaves; 200 is not the house's.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 189, 0));
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 194, 0));
    EXPECT_FALSE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 200, 0));
    EXPECT_EQ(kPassedOn, std::vector<uintptr_t>{200});
    const std::vector<Frame> kFrames = SentBeforeMarker();
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[0].iCommand, 3);
    EXPECT_EQ(kFrames[0].kBody[0], 3);
    EXPECT_EQ(kFrames[1], (Frame{35, 24, {}}));

    LoadChair();
    Send(35, 36, Out().U8(1).Placement(10, kChairItem, 1, 2, 3, 0.5f, 0));
    ASSERT_EQ(rkHouse.GetFurniture().size(), 1u);
    RunGameStep(&m_kGame, GameStep::kReleaseFurnitureObjects, 0.0f);
    EXPECT_TRUE(rkHouse.GetFurniture().empty());
}
TEST_F(GameMiniHouseTest, HouseInformationMessagesKeepTheirTextsWithinTheirFields)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    Char* pkGuest = new Char;
    pkGuest->SetHandle(50);
    pkGuest->SetName("Guest");
    CharMgr::Get().Register(pkGuest, false);
    rkHouse.AddVisitor(50, 1);
    rkHouse.AddVisitor(51, 1);
    // Code 4481, limit 6, open, a name filling more than its field, the owner at 107, value 9, two
    // seat entries announced by the visitor count and only one and a half sent.
    Out kInfo;
    kInfo.U16(4481).U16(0).U8(6).U8(1).Field(std::string(40, 'N'), 101).Field("Owner", 16).Field("", 16).U8(9);
    kInfo.U8(2).U16(50).U8(3);
    Send(35, 11, kInfo);
    EXPECT_EQ(std::string(rkHouse.kInfo.acName), std::string(20, 'N'));
    EXPECT_STREQ(rkHouse.acEditOwner, "Owner");
    EXPECT_STREQ(rkHouse.kInfo.acOwner, "Guest");
    EXPECT_EQ(rkHouse.kInfo.ucMaxVisitors, 6);
    EXPECT_EQ(rkHouse.kInfo.ucOpenFlag, 1);
    EXPECT_EQ(rkHouse.kInfo.ucValue, 9);
    ASSERT_NE(rkHouse.FindSeat(50), nullptr);
    EXPECT_EQ(rkHouse.GetSeats().size(), 1u);

    Send(35, 48, Out().Field(std::string(30, 'H'), 30));
    EXPECT_EQ(std::string(rkHouse.kInfo.acName), std::string(20, 'H'));
    EXPECT_EQ(std::string(rkHouse.kSettingsForm.acName), std::string(20, 'H'));
    Send(35, 48, Out().Field("Den", 3));
    EXPECT_STREQ(rkHouse.kInfo.acName, "Den") << "a shorter name is taken as sent";
    Send(35, 45, Out().U8(0));
    EXPECT_STREQ(rkHouse.kInfo.acGreeting, "........");
    Send(35, 45, Out().U8(1));
    EXPECT_STREQ(rkHouse.kSettingsForm.acGreeting, "");
    Send(35, 52, Out().U8(12));
    EXPECT_EQ(rkHouse.kSettingsForm.ucMaxVisitors, 12);
    Send(35, 69, Out().U8(3));
    EXPECT_TRUE(rkHouse.kInfo.bNoticeFlag);
    Send(35, 74, Out().U8(0).Field(std::string(600, 'x'), 600));
    EXPECT_EQ(std::string(rkHouse.kInfo.acNotice), std::string(HouseInfo::kNoticeBytes, 'x'));
    Send(35, 74, Out());
    EXPECT_EQ(std::strlen(rkHouse.kSettingsForm.acNotice), HouseInfo::kNoticeBytes) << "an empty message is dropped";

    // For the owner the information of an existing house keeps the server's name (nothing was
    // entered to make one); a house just made keeps the name it was made with.
    WorldMap::Get().GetMiniHouse().EnterMiniHouse(true);
    WorldMap::Get().miniHouseMode = 1;
    Out kAgain;
    kAgain.U16(4481).U16(0).U8(6).U8(1).Field("Sample Cottage", 101).Field("Owner", 16).Field("", 16).U8(9);
    Send(35, 11, kAgain);
    EXPECT_STREQ(rkHouse.kInfo.acName, "Sample Cottage");
    std::strcpy(rkHouse.kPendingInfo.acName, "Rose Cottage");
    Send(35, 11, kAgain);
    EXPECT_STREQ(rkHouse.kInfo.acName, "Rose Cottage");
    WorldMap::Get().GetMiniHouse().EnterMiniHouse(false);
    WorldMap::Get().miniHouseMode = 0;
}

// The house's "sub-mode 2" is its owner, whatever the edit mode: the greeting flag (35/45) masks
// the greeting for a visitor only, and a visitor leaving (35/13) lets the owner's grab go; a
// visitor in the repair mode's byte value (2) is still a visitor.
TEST_F(GameMiniHouseTest, TheHousesSubModeTwoIsItsOwnerNotTheEditMode)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    struct Case
    {
        bool bOwner;
        uint8_t ucEditMode;
        const char* pcGreetingAfter;
        bool bReleased;
    };
    const Case kCases[] = {
        {true, 1, "Welcome home", true},
        {true, 2, "Welcome home", true},
        {false, 2, "........", false},
        {false, 1, "........", false},
    };
    WorldMap::Get().mapKind = 5;
    for (const Case& kCase : kCases)
    {
        WorldMap::Get().GetMiniHouse().EnterMiniHouse(kCase.bOwner);
        WorldMap::Get().miniHouseMode = kCase.ucEditMode;
        std::strcpy(rkHouse.kInfo.acGreeting, "Welcome home");
        Send(35, 45, Out().U8(0));
        EXPECT_STREQ(rkHouse.kInfo.acGreeting, kCase.pcGreetingAfter) << kCase.bOwner << " " << int(kCase.ucEditMode);
        rkHouse.AddVisitor(60, 1);
        // The world's release of the grab leaves nothing following the cursor.
        rkHouse.bPlacing = true;
        Send(35, 13, Out().U16(60));
        EXPECT_EQ(rkHouse.bPlacing, !kCase.bReleased) << kCase.bOwner << " " << int(kCase.ucEditMode);
    }
    WorldMap::Get().GetMiniHouse().EnterMiniHouse(false);
}
}  // namespace game_mini_house_tests

// ---- The panel, menus, furniture and edit mouse of the house -----------------------------------------
namespace game_mini_house_tests
{
NiRefPtr<NiSourceTexture>& HouseGreyTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}

NiTexture* HouseGreyUiTexture(uint32_t)
{
    return HouseGreyTexture().get();
}

// A mouse whose movement of the frame the test sets.
class MovingMouse final : public NiInputMouse
{
public:
    MovingMouse() : NiInputMouse(nullptr) {}
    void Move(int32_t iX, int32_t iY)
    {
        m_akAxes[0].m_iValue = iX;
        m_akAxes[1].m_iValue = iY;
    }
};

constexpr uint16_t kSofaItem = 3001;
constexpr uint16_t kTableItem = 3002;
constexpr uint16_t kDiceItem = 3003;
constexpr uint16_t kSofaRow = 41;
constexpr uint16_t kSofaAni = 77;

// The mini-house interface with its windows as plain windows, a popup panel, message boxes, the
// house's tables and both text tables; the world's house is the world map's own (a chair of the
// sample models can be made in it, the sofa has no model), the world's other tools and the house
// windows' operations record what they were asked.
class GameMiniHouseEditTest : public GameMiniHouseTest
{
protected:
    void SetUp() override
    {
        GameMiniHouseTest::SetUp();
        GetGameMiniHouseWindowHooks() = GameMiniHouseWindowHooks();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        std::memset(spPixels->GetPixels(), 160, 16 * 16 * 4);
        HouseGreyTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &HouseGreyUiTexture);
        UiWindowManager::Get().ApplyDisplaySize(800, 600, 600);
        g_PKMAINCHAR->SetName("Hero");
        GameWindows& w = m_kGame.GetWindows();
        for (PgWin** ppkWin : WindowMembers())
        {
            NiRefPtr<PgWin> spWin = new PgWin();
            ASSERT_TRUE(spWin->Create(0, 0, 100, 100, nullptr, nullptr, 0));
            ASSERT_TRUE(UiWindowManager::Get().AddWindow(spWin.get()));
            *ppkWin = spWin.get();
            m_kHeld.push_back(spWin);
        }
        w.m_pkPopupMenuPanel = CreateStackPanelWin(HouseGreyTexture().get(), 5, 5, &m_kGame);
        ASSERT_NE(w.m_pkPopupMenuPanel, nullptr);
        GetGameMiniHouseWindowHooks().kWindowOp = [this](GameFrameWork*, MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB) {
            m_kWinOps.push_back({eOp, uiA, uiB});
            if (eOp == MiniHouseWinOp::kSetMenuCaption || eOp == MiniHouseWinOp::kShowGuildName)
                m_kTexts.emplace_back(reinterpret_cast<const char*>(uiB));
            if (eOp == MiniHouseWinOp::kShowFurnitureInfo)
                m_kInfos.push_back(*reinterpret_cast<const MiniHouseFurnitureInfo*>(uiB));
            return false;
        };
        RecordRequests();
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
        WriteTables();
    }
    void TearDown() override
    {
        GameWindows& w = m_kGame.GetWindows();
        for (PgWin** ppkWin : WindowMembers())
            *ppkWin = nullptr;
        UiWindowManager::Get().ClosePopups(nullptr);
        if (w.m_pkPopupMenuPanel != nullptr)
            UiWindowManager::Get().DestroyWindow(w.m_pkPopupMenuPanel);
        w.m_pkPopupMenuPanel = nullptr;
        for (PgWin* pkWin : std::vector<PgWin*>(UiWindowManager::Get().GetOpenList().begin(),
                                                UiWindowManager::Get().GetOpenList().end()))
            UiWindowManager::Get().CloseWindow(pkWin);
        m_kHeld.clear();
        ReleaseGuildNameDialog();
        House().SetFurnitureHover(0xFFFF);
        House().ReleaseFurnitureObjects();
        House().SetRequests(nullptr);
        GetGameMiniHouseWindowHooks() = GameMiniHouseWindowHooks();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        HouseGreyTexture() = nullptr;
        std::filesystem::remove_all(m_kLogFolder);
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MiniHouseObjAniTable::Release();
        TextData::Release();
        TextData2::Release();
        GameMiniHouseTest::TearDown();
    }
    // The requests the world's house sends itself are logged ("35/61 77 0 20 0").
    void RecordRequests()
    {
        House().SetRequests(std::make_unique<MiniHouseRequests>(
            [this](int iDepartment, int iCommand, const uint8_t* pucBody, int iLength) {
                std::string kLine = std::to_string(iDepartment) + "/" + std::to_string(iCommand);
                for (int i = 0; i < iLength; ++i)
                    kLine += " " + std::to_string(pucBody[i]);
                m_kRequests.push_back(kLine);
            },
            [] { return 0u; }));
    }
    std::vector<PgWin**> WindowMembers()
    {
        GameWindows& w = m_kGame.GetWindows();
        return {&w.m_pkMHShownInfoWin, &w.m_pkMHMinimizeWin,      &w.m_pkMHGuestBookWin,    &w.m_pkMHEditRoomWin,
                &w.m_pkMHInfoWin,      &w.m_pkMHInputPassWordWin, &w.m_pkMiniHouseMenuWin,  &w.m_pkInventoryWin,
                &w.m_pkMHItemInventoryWin, &w.m_pkMHEmotionWin,   &w.m_pkMHMouseControlWin, &w.m_pkMHSettingWin,
                &w.m_pkMHJoinWin,      &w.m_pkMiniHouseInventoryWin};
    }
    // Short file names: the table reader refuses a path longer than its name field.
    void WriteTables()
    {
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{kSofaItem, "Sofa"}, {kTableItem, "Table"},
                                           {kDiceItem, "DiceTable"}, {sample_minihouse::kChairItemId,
                                                                      sample_minihouse::kChairItemName}})
            ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutText(pcName, 64).PutZeros(400 - 98)));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I.qzt").c_str()));
        // Furniture rows: id, name (64 bytes at 2), kind name (32 at 66), type (u32 at 98), flag at 145.
        DataTableWriter kFurniture(MiniHouseFurnitureTable::kLayoutId);
        const auto Furniture = [&](uint16_t usId, const char* pcName, const char* pcKind, uint32_t uiType, uint8_t ucFlag) {
            ASSERT_TRUE(kFurniture.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 64).PutText(pcKind, 32).PutU32(uiType)
                                              .PutZeros(145 - 102).PutU8(ucFlag).PutZeros(20)));
        };
        Furniture(kSofaRow, "Sofa", "SEAT", 2, 1);
        Furniture(42, "Table", "TABLE", 1, 0);
        Furniture(43, "DiceTable", "MINIGAME", 0, 0);
        const Bytes kChair = sample_minihouse::FurnitureRow(sample_minihouse::kChairRowId, sample_minihouse::kChairItemName,
                                                            sample_minihouse::kChairModel, 0, 1, 0, 1,
                                                            sample_minihouse::kEndureKey);
        ASSERT_TRUE(kFurniture.AddRow(kChair.data(), kChair.size()));
        ASSERT_TRUE(sample_minihouse::WriteSampleMiniHouseModels(os::ResolvePath(GetProgramDir())));
        ASSERT_TRUE(kFurniture.WriteFile(m_kFolder.Path("F.qzt").c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(m_kFolder.Path("F.qzt").c_str()));
        // The sofa's object animation rows: another key first, then the highlight key 30000.
        DataTableWriter kAni(MiniHouseObjAniTable::kLayoutId);
        ASSERT_TRUE(kAni.AddRow(TableRowBuilder().PutU16(70).PutU16(kSofaRow).PutU8(0).PutU16(100).PutZeros(16)));
        ASSERT_TRUE(kAni.AddRow(TableRowBuilder().PutU16(kSofaAni).PutU16(kSofaRow).PutU8(0).PutU16(30000).PutZeros(16)));
        ASSERT_TRUE(kAni.WriteFile(m_kFolder.Path("A.qzt").c_str()));
        ASSERT_TRUE(MiniHouseObjAniTable::Load(m_kFolder.Path("A.qzt").c_str()));
        WriteTexts({{0xFAF63B39, "House menu"}, {0x159C5589, "Name?"}, {0x7DDDB5F7, "Name taken"}, {0x2A140234, "Bad name"},
                    {0xB1DBBE52, "Dice first"}, {0x30807D88, "Sit"}},
                   {{0xFA4A423F, "Room menu"}, {0x99C1A5FE, "Not in a house"}, {0x46424637, "Visit"},
                    {0x7E97E3DF, "Visit the house of %s?"}, {0x3E3F4992, "Refuse visitors?"}, {0x8E78C7CD, "Play"},
                    {0x55F0B0D4, "Too late"}, {0xDDE7EBEF, "Cancel"}, {0x5599F7CB, "Use"}, {0x666EEAB1, "Place"},
                    {0x48828BCD, "Store"}, {0x51819BC5, "%d"}, {0xA5CAE523, "Full"}, {0x606EA4BD, "%d"}});
    }
    void WriteTexts(const hudtest::TextRows& kFirst, const hudtest::TextRows& kSecond)
    {
        hudtest::LoadTexts(m_kFolder.Path(""), kFirst);
        hudtest::LoadTexts(m_kFolder.Path(""), kSecond, true);
    }
    std::string ReadLog() const
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    }
    bool IsOpen(PgWin* pkWin) const { return UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible(); }
    static MiniHouseWorld& House() { return WorldMap::Get().GetMiniHouse(); }
    // The command ids of the popup panel's entries.
    std::vector<uintptr_t> MenuCommands()
    {
        std::vector<uintptr_t> kIds;
        StackPanelWin* pkPanel = m_kGame.GetWindows().m_pkPopupMenuPanel;
        for (uint32_t i = 0; i < pkPanel->GetEntryCount(); ++i)
            if (auto* pkItem = dynamic_cast<PgWinBut*>(pkPanel->GetEntry(i)))
                kIds.push_back(pkItem->GetCommandId());
        return kIds;
    }
    // The one open message box's first line.
    std::string BoxText()
    {
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
            if (auto* pkBox = dynamic_cast<MessageWin*>(pkWin))
                if (const UiLabel* pkLine = pkBox->GetLine(0); pkLine != nullptr && pkLine->GetText() != nullptr)
                    return pkLine->GetText();
        return "";
    }
    MessageWin* OpenBox()
    {
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
            if (auto* pkBox = dynamic_cast<MessageWin*>(pkWin))
                return pkBox;
        return nullptr;
    }
    void PlaceSofa(uint16_t usHandle)
    {
        FurniturePlacement kSofa;
        kSofa.usHandle = usHandle;
        kSofa.usItemId = kSofaItem;
        ASSERT_TRUE(GameMiniHouseState::Get().AddFurniture(kSofa));
    }
    struct WinOp
    {
        MiniHouseWinOp eOp;
        uintptr_t uiA;
        uintptr_t uiB;
        bool operator==(const WinOp&) const = default;
    };

    TableTestFolder m_kFolder;
    std::string m_kLogFolder;
    std::vector<NiRefPtr<PgWin>> m_kHeld;
    std::vector<WinOp> m_kWinOps;
    std::vector<std::string> m_kTexts;
    std::vector<MiniHouseFurnitureInfo> m_kInfos;
    std::vector<std::string> m_kRequests;
};

// The owner's edit mode (35/28) in map mode 1: mode 1 shows the world map's notice box with the
// edit announcement (a second one replaces the first), any other mode removes it; outside map
// mode 1 no box comes or goes.
TEST_F(GameMiniHouseEditTest, TheEditModeCommandShowsAndRemovesTheWorldsNoticeBox)
{
    WriteTexts({}, {{0x728986AA, "The owner is arranging the house"}});
    WorldMap::Get().miniHouseMode = 1;
    Send(35, 28, Out().U8(1));
    PgWin* pkBox = WorldMap::Get().GetNoticeBox();
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(BoxText(), "The owner is arranging the house");
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkBox));
    Send(35, 28, Out().U8(1));
    EXPECT_EQ(OpenBoxes().size(), 1u) << "the second notice replaces the first";
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkBox));
    pkBox = WorldMap::Get().GetNoticeBox();
    Send(35, 28, Out().U8(0));
    EXPECT_EQ(WorldMap::Get().GetNoticeBox(), nullptr);
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkBox));
    EXPECT_TRUE(OpenBoxes().empty());

    WorldMap::Get().miniHouseMode = 3;
    Send(35, 28, Out().U8(1));
    EXPECT_EQ(WorldMap::Get().GetNoticeBox(), nullptr);
    EXPECT_TRUE(OpenBoxes().empty());
    // A notice the player answered goes; closing it afterwards finds nothing to remove.
    WorldMap::Get().miniHouseMode = 1;
    Send(35, 28, Out().U8(1));
    ASSERT_EQ(OpenBoxes().size(), 1u);
    OpenBoxes()[0]->TakeResult(MessageWin::RESULT_FIRST);
    UiWindowManager::Get().ProcessEvents();
    EXPECT_TRUE(OpenBoxes().empty());
    Send(35, 28, Out().U8(2));
    EXPECT_EQ(WorldMap::Get().GetNoticeBox(), nullptr);
    EXPECT_TRUE(OpenBoxes().empty());
}

// The edit answer (35/27): 4546 sets house edit mode 1 and shows the edit announcement in the
// house's announcement window until it is replaced; 4547 sets mode 1 and empties that window;
// another code prints its error text and leaves the mode alone.
TEST_F(GameMiniHouseEditTest, TheEditAnswerAnnouncesTheEditInTheHousesAnnouncementWindow)
{
    WriteTexts({}, {{0x728986AA, "The owner is arranging the house"}});
    // The announcement window's rows are on font 3: the one test font serves every index.
    SetUiFontSource([](uint32_t) { return FrontEndFont().get(); });
    AnnounceWin* pkAnnounce = CreateAnnounceWin(&m_kGame);
    SetUiFontSource(&FrontEndUiFontOf);
    ASSERT_NE(pkAnnounce, nullptr);
    m_kGame.GetWindows().m_pkMHAnnounceWin = pkAnnounce;
    const auto Line = [pkAnnounce](uint32_t uiRow) {
        const char* pcText = pkAnnounce->GetRow(uiRow)->GetText();
        return std::string(pcText != nullptr ? pcText : "");
    };
    WorldMap::Get().miniHouseMode = 1;
    House().SetHouseEditMode(2);
    Send(35, 27, Out().U16(4546));
    EXPECT_EQ(House().GetHouseEditMode(), 1);
    EXPECT_EQ(Line(2), "The owner is arranging the house");
    EXPECT_EQ(pkAnnounce->GetRow(2)->GetDisplayTime(), 1000000.0f);
    EXPECT_EQ(Line(1), "") << "the announcement clears the older lines";

    House().SetHouseEditMode(2);
    Send(35, 27, Out().U16(4547));
    EXPECT_EQ(House().GetHouseEditMode(), 1);
    for (uint32_t i = 0; i < AnnounceWin::kRowCount; ++i)
        EXPECT_EQ(Line(i), "") << "row " << i;

    const size_t uiLog = ReadLog().size();
    House().SetHouseEditMode(2);
    Send(35, 27, Out().U16(4000));
    EXPECT_EQ(House().GetHouseEditMode(), 2);
    EXPECT_GT(ReadLog().size(), uiLog) << "a refusal prints its error text";
    Send(35, 27, Out().U8(1));
    EXPECT_EQ(House().GetHouseEditMode(), 2) << "a short answer is dropped";
    m_kGame.GetWindows().m_pkMHAnnounceWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkAnnounce);
}

// The house's name (35/48), visitor limit (35/52) and greeting (35/45, a visitor's) reach the
// settings window shown at that moment; the fields the server did not set keep what they show.
TEST_F(GameMiniHouseEditTest, TheServersHouseSettingsReachTheShownSettingsWindow)
{
    ASSERT_TRUE(WriteSampleHousePanelScenes(os::ResolvePath(GetProgramDir())));
    HousePanelOwner* pkPreviousOwner = HousePanelOwnerSlot();
    InstallGameMiniHousePanel();
    SetUiFontSource([](uint32_t) { return FrontEndFont().get(); });
    auto* pkSettings = CreateGameWindow<MiniHomeSetting>(&m_kGame, HousePanelOwnerSlot());
    SetUiFontSource(&FrontEndUiFontOf);
    ASSERT_NE(pkSettings, nullptr);
    GameWindows& w = m_kGame.GetWindows();
    PgWin* pkPlain = w.m_pkMHSettingWin;
    w.m_pkMHSettingWin = pkSettings;
    pkSettings->SetValues(HouseSettingsValues{"Old name", "", 4, 1, "Welcome"});

    Send(35, 48, Out().Field("Rose Cottage", 12));
    Send(35, 52, Out().U8(9));
    HouseSettingsValues kShown = pkSettings->ReadValues();
    EXPECT_EQ(kShown.kName, "Rose Cottage");
    EXPECT_EQ(kShown.iMaxVisitors, 9);
    EXPECT_EQ(kShown.kGreeting, "Welcome");
    EXPECT_EQ(kShown.ucSecondSwitch, 1);
    Send(35, 45, Out().U8(0));
    EXPECT_EQ(pkSettings->ReadValues().kGreeting, "........");
    Send(35, 45, Out().U8(1));
    EXPECT_EQ(pkSettings->ReadValues().kGreeting, "");
    EXPECT_EQ(pkSettings->ReadValues().kName, "Rose Cottage");

    // The player turns the open switch and saves; the server refuses (35/68): the switch shows
    // the house's flag again. An accepted change leaves what the player set.
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    WorldMap::Get().miniHouseMode = 2;
    for (const uint16_t usAnswer : {uint16_t(4482), uint16_t(4481)})
    {
        rkHouse.kInfo.ucOpenFlag = 0;
        rkHouse.kSettingsForm = rkHouse.kInfo;
        rkHouse.kSettingsForm.ucOpenFlag = 1;
        pkSettings->SetSwitch(1, true, true);
        ASSERT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
        DrainSettings();
        Send(35, 68, Out().U16(usAnswer));
        const uint8_t ucExpected = usAnswer == 4481 ? 1 : 0;
        EXPECT_EQ(pkSettings->ReadValues().ucSecondSwitch, ucExpected) << "answer " << usAnswer;
        EXPECT_EQ(rkHouse.kInfo.ucOpenFlag, ucExpected) << "answer " << usAnswer;
        EXPECT_EQ(pkSettings->ReadValues().kName, "Rose Cottage") << "the other fields stay";
    }

    w.m_pkMHSettingWin = pkPlain;
    UiWindowManager::Get().DestroyWindow(pkSettings);
    HousePanelOwnerSlot() = pkPreviousOwner;
}

// The house's notices print their own texts; a house answer while a new house waits for it prints
// the visit text once and closes the entrance window.
TEST_F(GameMiniHouseEditTest, HouseNoticesPrintTheirTextsAndAWaitingVisitEndsOnce)
{
    WriteTexts({{0x4241667A, "Visit ended"}},
               {{0x2E328F88, "House named"}, {0x1F3C4B8E, "Limit set"}, {0x27453F96, "Notice on"}, {0xE2EB542F, "Notice off"},
                {0x6B858CD0, "Notice set"}, {0xB5DE3031, "Piece refused"}, {0x21292B8C, "Visitor unknown"}});
    GameMiniHouseState::Get().AddVisitor(77, 1);
    Out kUnknownVisitor;
    kUnknownVisitor.U16(4481).U16(0).U8(6).U8(1).Field("", 101).Field("Owner", 16).Field("", 16).U8(9).U8(2).U16(77);
    Out kRefusedPiece;
    kRefusedPiece.U8(1).U8(0).Placement(66, 3002, 0, 0, 0, 0.0f, 0);
    struct Case
    {
        int iCommand;
        Out kBody;
        const char* pcText;
    };
    const Case akCases[] = {{48, Out().Field("Den", 3), "House named"}, {52, Out().U8(7), "Limit set"},
                            {69, Out().U8(2), "Notice on"},          {69, Out().U8(0), "Notice off"},
                            {74, Out().U8(0).Field("Hi", 2), "Notice set"}, {9, kRefusedPiece, "Piece refused"},
                            {11, kUnknownVisitor, "Visitor unknown"}};
    for (const Case& rkCase : akCases)
    {
        const size_t uiBefore = ReadLog().size();
        Send(35, rkCase.iCommand, rkCase.kBody);
        EXPECT_NE(ReadLog().find(rkCase.pcText, uiBefore), std::string::npos) << rkCase.iCommand << " " << rkCase.pcText;
    }

    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    rkHouse.bVisitPending = true;
    UiWindowManager::Get().OpenWindow(w.m_pkMHJoinWin);
    size_t uiBefore = ReadLog().size();
    Send(35, 4, Out().U16(4481));
    EXPECT_NE(ReadLog().find("Visit ended", uiBefore), std::string::npos);
    EXPECT_FALSE(IsOpen(w.m_pkMHJoinWin));
    EXPECT_FALSE(rkHouse.bVisitPending);
    uiBefore = ReadLog().size();
    Send(35, 4, Out().U16(4481));
    EXPECT_EQ(ReadLog().find("Visit ended", uiBefore), std::string::npos) << "the visit ended once";
}

TEST_F(GameMiniHouseEditTest, ThePanelMinimizesAndClosesByTheMinimizeFlag)
{
    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    PgWin* pkPanel = w.m_pkMHShownInfoWin;
    // State 1 with the panel inside a hidden parent: nothing happens (no button, flag kept).
    NiRefPtr<PgWin> spParent = new PgWin();
    ASSERT_TRUE(spParent->Create(0, 0, 200, 200, nullptr, nullptr, 0));
    NiRefPtr<PgWin> spInner = new PgWin();
    ASSERT_TRUE(spInner->Create(0, 0, 50, 50, spParent.get(), nullptr, 0));
    spParent->SetVisible(false);
    w.m_pkMHShownInfoWin = spInner.get();
    rkHouse.ucMinimizeFlag = 0;
    m_kGame.MiniHouse().SetMiniHouseMinimized(1);
    EXPECT_TRUE(spInner->IsVisible());
    EXPECT_FALSE(IsOpen(w.m_pkMHMinimizeWin));
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 0);
    w.m_pkMHShownInfoWin = pkPanel;

    // The player minimised the panel (212 with 0); picking up furniture (212 with 1) and ending
    // the move (213 with 1) leave it minimised behind the button.
    UiWindowManager::Get().OpenWindow(pkPanel);
    m_kGame.MiniHouse().SetMiniHouseMinimized(0);
    ASSERT_FALSE(pkPanel->IsVisible());
    ASSERT_TRUE(IsOpen(w.m_pkMHMinimizeWin));
    m_kGame.MiniHouse().SetMiniHouseMinimized(1);
    m_kGame.MiniHouse().CloseMiniHouseInfoWin(1);
    EXPECT_FALSE(pkPanel->IsVisible());
    EXPECT_TRUE(IsOpen(w.m_pkMHMinimizeWin));
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 0);
    m_kGame.MiniHouse().CloseMiniHouseInfoWin(0);
    EXPECT_TRUE(pkPanel->IsVisible());
    // Shown: hidden.
    UiWindowManager::Get().OpenWindow(pkPanel);
    ASSERT_TRUE(pkPanel->IsShownWithParents());
    m_kGame.MiniHouse().SetMiniHouseMinimized(1);
    EXPECT_FALSE(pkPanel->IsVisible());
    // State 0 hides it whatever it shows and keeps 0 as the flag.
    pkPanel->SetVisible(true);
    m_kGame.MiniHouse().SetMiniHouseMinimized(0);
    EXPECT_FALSE(pkPanel->IsVisible());
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 0);

    // Closing with state 1 needs the flag 1.
    m_kGame.MiniHouse().CloseMiniHouseInfoWin(1);
    EXPECT_TRUE(IsOpen(w.m_pkMHMinimizeWin));
    EXPECT_TRUE(m_kWinOps.empty());
    // The guest book keeps its page; the flag is cleared.
    rkHouse.ucMinimizeFlag = 1;
    w.m_pkMHShownInfoWin = w.m_pkMHGuestBookWin;
    m_kGame.MiniHouse().CloseMiniHouseInfoWin(1);
    EXPECT_FALSE(IsOpen(w.m_pkMHMinimizeWin));
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 0);
    // The edit room closes its own way; state 0 leaves the flag.
    rkHouse.ucMinimizeFlag = 1;
    w.m_pkMHShownInfoWin = w.m_pkMHEditRoomWin;
    m_kGame.MiniHouse().CloseMiniHouseInfoWin(0);
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 1);
    const uintptr_t uiBook = reinterpret_cast<uintptr_t>(w.m_pkMHGuestBookWin);
    const uintptr_t uiRoom = reinterpret_cast<uintptr_t>(w.m_pkMHEditRoomWin);
    EXPECT_EQ(m_kWinOps, (std::vector<WinOp>{{MiniHouseWinOp::kSaveGuestBookPage, uiBook, 0},
                                             {MiniHouseWinOp::kCloseEditRoom, uiRoom, 0}}));
    w.m_pkMHShownInfoWin = pkPanel;

    // Without the minimize window no flag is kept.
    w.m_pkMHMinimizeWin = nullptr;
    m_kGame.MiniHouse().SetMiniHouseMinimized(1);
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 1);
    m_kGame.MiniHouse().SetMiniHouseMinimized(0);
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 1);
}

TEST_F(GameMiniHouseEditTest, ThePasswordAndMenuTogglesEmptyTheTextAndCaptionTheMenu)
{
    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    std::strcpy(rkHouse.acEntryPassword, "secret");
    m_kGame.MiniHouse().ToggleMiniHousePasswordWin();
    EXPECT_TRUE(IsOpen(w.m_pkMHInputPassWordWin));
    EXPECT_STREQ(rkHouse.acEntryPassword, "");
    m_kGame.MiniHouse().ToggleMiniHousePasswordWin();
    EXPECT_FALSE(IsOpen(w.m_pkMHInputPassWordWin));
    m_kGame.MiniHouse().ToggleMiniHousePasswordWin();
    m_kGame.MiniHouse().CloseMiniHousePasswordWin();
    EXPECT_FALSE(IsOpen(w.m_pkMHInputPassWordWin));

    m_kGame.MiniHouse().ToggleMiniHouseMenuWin();
    EXPECT_TRUE(IsOpen(w.m_pkMiniHouseMenuWin));
    WorldMap::Get().miniHouseMode = 1;
    m_kGame.MiniHouse().ToggleMiniHouseMenuWin();
    EXPECT_FALSE(IsOpen(w.m_pkMiniHouseMenuWin));
    EXPECT_EQ(m_kTexts, (std::vector<std::string>{"House menu", "Room menu"}));
}

TEST_F(GameMiniHouseEditTest, TheEditInterfaceLocksTheInventoryAndLeavesEditModeUnlessKept)
{
    std::vector<uintptr_t> kDimmed;
    GetGameSeams().kOperation = [&](GameFrameWork*, GameOperation eOperation, uintptr_t uiA, uintptr_t) {
        if (eOperation == GameOperation::kInventoryCellsDimmed)
            kDimmed.push_back(uiA);
        return true;
    };
    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    m_kGame.MiniHouse().SetHouseEditUi(true, false);
    EXPECT_TRUE(IsOpen(w.m_pkMHItemInventoryWin));
    EXPECT_TRUE(rkHouse.bInventoryLocked);
    // Kept mode: edit mode 2 stays, in the state and the world, and so does the world's hover.
    rkHouse.ucEditMode = 2;
    House().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    rkHouse.usRepairKitTarget = 9;
    House().SetFurnitureHover(12);
    m_kGame.MiniHouse().SetHouseEditUi(false, true);
    EXPECT_FALSE(IsOpen(w.m_pkMHItemInventoryWin));
    EXPECT_EQ(rkHouse.ucEditMode, 2);
    EXPECT_EQ(rkHouse.usRepairKitTarget, 0xFFFF);
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_REPAIR);
    EXPECT_EQ(House().GetHoverHandle(), 12);
    // Not kept: back to edit mode 1 (the world's too) without hover or selection.
    rkHouse.usSelectedObject = 12;
    m_kGame.MiniHouse().SetHouseEditUi(false, false);
    EXPECT_EQ(rkHouse.ucEditMode, 1);
    EXPECT_EQ(rkHouse.usSelectedObject, 0xFFFF);
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_NORMAL);
    EXPECT_EQ(House().GetHoverHandle(), 0xFFFF);
    EXPECT_EQ(kDimmed, (std::vector<uintptr_t>{1, 0, 0}));
    EXPECT_FALSE(rkHouse.bInventoryLocked);
    EXPECT_EQ(m_kWinOps.size(), 2u) << "the repair-kit window reset at each close";

    // Without the inventory nothing happens.
    w.m_pkInventoryWin = nullptr;
    m_kGame.MiniHouse().SetHouseEditUi(true, false);
    EXPECT_FALSE(IsOpen(w.m_pkMHItemInventoryWin));
    EXPECT_EQ(kDimmed.size(), 3u);

    // The repair kit used: the request, edit mode 1, the window closed and reset, cells unlocked.
    rkHouse.ucEditMode = 2;
    House().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    UiWindowManager::Get().OpenWindow(w.m_pkMHItemInventoryWin);
    rkHouse.ucRepairKitSlot = 4;
    rkHouse.usRepairKitTarget = 0x0102;
    m_kGame.MiniHouse().RunMiniHouseEditMessage(223, 0);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{12, 51, {4, 0x02, 0x01}}}));
    EXPECT_EQ(rkHouse.ucEditMode, 1);
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_NORMAL);
    EXPECT_FALSE(IsOpen(w.m_pkMHItemInventoryWin));
    EXPECT_EQ(kDimmed.back(), 0u);
    // No kit target: nothing is sent.
    m_kGame.MiniHouse().RunMiniHouseEditMessage(223, 0);
    EXPECT_TRUE(SentBeforeMarker().empty());
}

TEST_F(GameMiniHouseEditTest, TheHouseRepairModeKeepsItsCursorWhileTheKitWindowIsHidden)
{
    GameWindows& w = m_kGame.GetWindows();
    UiWindowManager::Get().SetPointer(400, 300);
    WorldMap::Get().miniHouseMode = 1;
    House().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    // The frame's logic finds nothing under the pointer: the repair cursor stays.
    m_kGame.Action().UpdateGameLogic(0.0f);
    EXPECT_EQ(GetCursorKind(), 11);
    // With the kit window shown, the plain cursor.
    UiWindowManager::Get().OpenWindow(w.m_pkMHItemInventoryWin);
    m_kGame.Action().UpdateGameLogic(0.0f);
    EXPECT_EQ(GetCursorKind(), 0);
    UiWindowManager::Get().CloseWindow(w.m_pkMHItemInventoryWin);
    House().SetHouseEditMode(MiniHouseWorld::EDIT_NONE);
}

TEST_F(GameMiniHouseEditTest, TheVisitorMenuOffersTheVisitOnlyToTheOwnerAndItsEntryVisits)
{
    InstallGameMiniHouse();
    InstallGameMiniHouseEdit();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    rkHouse.usSelectedHouse = 0x0A0B;
    struct Case
    {
        const char* pcName;
        uint8_t ucHouseMode;
        std::vector<uintptr_t> kCommands;
    };
    const Case kCases[] = {
        {"", 2, {}},                 // nobody chosen
        {"Hero", 2, {}},             // the own name
        {"Brenna", 1, {}},           // not the owner
        {"Brenna", 2, {183, 124}},   // the visit and the cancel entry
    };
    for (const Case& rkCase : kCases)
    {
        m_kGame.GetWindows().m_pkPopupMenuPanel->Clear();
        std::strcpy(rkHouse.acSelectedVisitor, rkCase.pcName);
        // In the house (edit mode 1) as its owner (role 2) or a visitor (role 1).
        WorldMap::Get().GetMiniHouse().EnterMiniHouse(rkCase.ucHouseMode == 2);
        WorldMap::Get().miniHouseMode = 1;
        m_kGame.MiniHouse().ShowHouseVisitorMenu();
        EXPECT_EQ(MenuCommands(), rkCase.kCommands) << rkCase.pcName << " " << int(rkCase.ucHouseMode);
    }
    // Choosing the visit entry (message 188 opened the menu) sends the visit of the chosen house.
    m_kGame.GetWindows().m_pkPopupMenuPanel->Clear();
    m_kGame.OnFrameWorkMessage(188, 0, 0);
    ASSERT_EQ(MenuCommands().size(), 2u);
    auto* pkVisit = dynamic_cast<PopupMenuItem*>(m_kGame.GetWindows().m_pkPopupMenuPanel->GetEntry(0));
    ASSERT_NE(pkVisit, nullptr);
    pkVisit->OnClick();
    UiWindowManager::Get().ProcessEvents();
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 18, {0x0B, 0x0A}}}));
}

TEST_F(GameMiniHouseEditTest, TheGuildHouseQuestionNamesTheGuildAndItsYesVisits)
{
    InstallGameMiniHouse();
    InstallGameMiniHouseEdit();
    // Without the guild names (no guild mode) the question is not asked.
    EXPECT_FALSE(m_kGame.MiniHouse().AskGuildHouseVisit(7));
    EXPECT_EQ(OpenBox(), nullptr);
    // The guild names known: guild 7's carries a conversion (shown as it stands), guild 8's fills
    // its whole 16-byte field.
    GuildTournamentMode* pkMode = CreateGuildTournamentMode(nullptr);
    ASSERT_NE(pkMode, nullptr);
    struct ModeReleased
    {
        ~ModeReleased() { ReleaseGuildTournamentMode(); }
    } kModeReleased;
    pkMode->GetNameCache()->StoreKnown(7, CharNameKey::FromText("Oak %n%s"));
    pkMode->GetNameCache()->StoreKnown(8, CharNameKey::FromText(std::string(16, 'x')));
    EXPECT_FALSE(m_kGame.MiniHouse().AskGuildHouseVisit(9));
    EXPECT_EQ(OpenBox(), nullptr);
    // The entrance click of the world asks the question.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, 4, 7));
    EXPECT_EQ(BoxText(), "Visit the house of Oak %n%s?");
    // While a modal box is open no second one is asked.
    EXPECT_FALSE(m_kGame.MiniHouse().AskGuildHouseVisit(8));
    // Yes: message 230 with the guild's id: its name shown in the information window, (35, 14).
    MessageWin* pkBox = OpenBox();
    ASSERT_NE(pkBox, nullptr);
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    UiWindowManager::Get().ProcessEvents();
    m_kGame.ProcessMessages();
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 14, {7, 0}}}));
    EXPECT_EQ(m_kTexts, std::vector<std::string>{"Oak %n%s"});
    EXPECT_EQ(GameMiniHouseState::Get().usSelectedHouse, 7);
    m_kTexts.clear();
    m_kGame.MiniHouse().RunMiniHouseEditMessage(230, 8);
    EXPECT_EQ(m_kTexts, std::vector<std::string>{std::string(16, 'x')});
}

TEST_F(GameMiniHouseEditTest, AClickedPieceShowsItsInfoAndTheHighlightTakesItsAnimationRow)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    PlaceSofa(20);
    UiWindowManager::Get().SetPointer(300, 200);
    // Unknown piece: nothing.
    m_kGame.MiniHouse().OnFurnitureClicked(21);
    EXPECT_TRUE(m_kInfos.empty());
    // Not highlighted: the info with the row's flag, the highlight's row unchanged.
    m_kGame.MiniHouse().OnFurnitureClicked(20);
    ASSERT_EQ(m_kInfos.size(), 1u);
    EXPECT_EQ(m_kInfos[0].usFurnitureId, 20);
    EXPECT_EQ(m_kInfos[0].ucFlag, 1);
    EXPECT_FALSE(m_kInfos[0].bHighlighted);
    EXPECT_EQ(m_kInfos[0].iX, 300);
    EXPECT_EQ(rkHouse.usHighlightAni, 0xFFFF);
    EXPECT_TRUE(IsOpen(m_kGame.GetWindows().m_pkMHEmotionWin));
    // Highlighted: the row with key 30000 (not the first row of the piece).
    rkHouse.usHighlight = 20;
    m_kGame.MiniHouse().OnFurnitureClicked(20);
    ASSERT_EQ(m_kInfos.size(), 2u);
    EXPECT_TRUE(m_kInfos[1].bHighlighted);
    EXPECT_EQ(rkHouse.usHighlightAni, kSofaAni);
    // In edit mode 2 a click shows nothing.
    rkHouse.ucEditMode = 2;
    m_kGame.MiniHouse().OnFurnitureClicked(20);
    EXPECT_EQ(m_kInfos.size(), 2u);

    // Message 208 asks for the highlighted piece's action row (35/61); without a highlight nothing.
    m_kGame.MiniHouse().RunMiniHouseEditMessage(208, 0);
    rkHouse.usHighlight = 0xFFFF;
    m_kGame.MiniHouse().RunMiniHouseEditMessage(208, 0);
    EXPECT_EQ(m_kRequests, std::vector<std::string>{"35/61 77 0 20 0"});
}

TEST_F(GameMiniHouseEditTest, TheFurnitureMenuFollowsTheRowsTypeAndFlag)
{
    struct Case
    {
        uint16_t usItem;
        uint8_t ucFlag;
        uint32_t uiValue;
        std::vector<uintptr_t> kCommands;
    };
    // 124 is the cancel entry and the two value lines.
    const Case kCases[] = {
        {kDiceItem, 0, 0, {218, 124}},
        {kTableItem, 1, 0, {219, 185, 124}},
        {kTableItem, 0, 0, {219, 216, 186, 187, 124}},
        {kSofaItem, 1, 100000, {185, 124, 124, 124}},
        {kSofaItem, 2, 55, {216, 186, 187, 124, 124, 124}},
        {4000, 1, 0, {}},  // an item without a furniture row
    };
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    for (const Case& rkCase : kCases)
    {
        m_kGame.GetWindows().m_pkPopupMenuPanel->Clear();
        rkHouse.uiSelectedEditItem = rkCase.usItem;
        m_kGame.MiniHouse().ShowFurnitureMenu(rkCase.ucFlag, rkCase.uiValue);
        EXPECT_EQ(MenuCommands(), rkCase.kCommands) << rkCase.usItem << " flag " << int(rkCase.ucFlag);
    }
    EXPECT_EQ(rkHouse.uiFurnitureMenuValue, 55u);
}

TEST_F(GameMiniHouseEditTest, PlacementMakesTheItemsPieceAndGrabsItOrLetsItGo)
{
    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    rkHouse.uiSelectedEditItem = kSofaItem;
    // Outside a house: the text and nothing else.
    EXPECT_FALSE(m_kGame.MiniHouse().StartFurniturePlacement());
    EXPECT_FALSE(m_kGame.MiniHouse().RequestFurnitureUse(true));
    EXPECT_NE(ReadLog().find("Not in a house"), std::string::npos);
    EXPECT_TRUE(m_kRequests.empty());
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_NORMAL) << "nothing grabbed";

    EXPECT_EQ(House().GetFurniture().GetCount(), 0u);

    // The world makes the item's piece under its inventory location, 100 units below the room, and
    // the piece just made is grabbed as a new placement in the moving mode.
    WorldMap::Get().miniHouseMode = 1;
    rkHouse.uiSelectedEditItem = sample_minihouse::kChairItemId;
    rkHouse.usSelectedItemSlot = 0x0C01;
    EXPECT_TRUE(m_kGame.MiniHouse().StartFurniturePlacement());
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_MOVE);
    EXPECT_TRUE(House().IsNewPlacement());
    EXPECT_EQ(House().GetNewPieceHandle(), 0x0C01);
    const FurnitureObject* pkMade = House().GetFurniture().Find(0x0C01);
    ASSERT_NE(pkMade, nullptr);
    EXPECT_EQ(pkMade->GetItemId(), sample_minihouse::kChairItemId);
    ASSERT_NE(pkMade->GetRootNode(), nullptr);
    const NiPoint3& kMadeAt = pkMade->GetRootNode()->GetTranslate();
    EXPECT_FLOAT_EQ(kMadeAt.x, -100.0f);
    EXPECT_FLOAT_EQ(kMadeAt.y, -100.0f);
    EXPECT_FLOAT_EQ(kMadeAt.z, -100.0f);
    EXPECT_TRUE(rkHouse.bPlacing);
    EXPECT_TRUE(IsOpen(w.m_pkMHMouseControlWin));
    // The world refuses a piece without a model (the sofa): the grab ends again and the control
    // window closes.
    rkHouse.uiSelectedEditItem = kSofaItem;
    rkHouse.usSelectedItemSlot = 0x0C02;
    EXPECT_FALSE(m_kGame.MiniHouse().StartFurniturePlacement());
    EXPECT_EQ(House().GetFurniture().Find(0x0C02), nullptr);
    EXPECT_EQ(House().GetFurniture().GetCount(), 1u);
    EXPECT_FALSE(rkHouse.bPlacing);
    EXPECT_FALSE(IsOpen(w.m_pkMHMouseControlWin));
    EXPECT_TRUE(m_kRequests.empty());

    // "Put back" (185) of the edit room's item (its 24-bit id): the piece the menu's value names
    // goes back (35/37) only when it is of that item; the action menu's (216) takes the world's
    // selected piece, nothing without one.
    rkHouse.uiFurnitureMenuValue = 0x0C01;
    rkHouse.uiSelectedEditItem = 0x7F000000u | kSofaItem;
    EXPECT_FALSE(m_kGame.MiniHouse().RequestFurnitureUse(true));
    rkHouse.uiSelectedEditItem = 0x7F000000u | sample_minihouse::kChairItemId;
    EXPECT_TRUE(m_kGame.MiniHouse().RequestFurnitureUse(true));
    m_kGame.MiniHouse().RunMiniHouseEditMessage(216, 0);
    House().SelectFurniture(House().GetFurniture().Find(0x0C01), 0);
    m_kGame.MiniHouse().RunMiniHouseEditMessage(216, 0);
    EXPECT_EQ(m_kRequests, (std::vector<std::string>{"35/37 1 1 12 0 0 0", "35/37 1 1 12 0 0 0"}));
    House().SelectFurniture(nullptr, 0);

    // Pick-up needs a highlighted piece the house holds and the world has: it is grabbed for
    // moving (not as a new placement); the end of the placement lets it go.
    m_kGame.MiniHouse().RunMiniHouseEditMessage(210, 0);
    EXPECT_FALSE(rkHouse.bPlacing);
    PlaceSofa(20);
    rkHouse.usHighlight = 20;
    m_kGame.MiniHouse().RunMiniHouseEditMessage(210, 0);
    EXPECT_EQ(rkHouse.usSelectedObject, 20);
    EXPECT_FALSE(rkHouse.bPlacing) << "the world has no piece 20";
    FurniturePlacement kChair;
    kChair.usHandle = 0x0C01;
    kChair.usItemId = sample_minihouse::kChairItemId;
    ASSERT_TRUE(rkHouse.AddFurniture(kChair));
    rkHouse.usHighlight = 0x0C01;
    m_kGame.MiniHouse().RunMiniHouseEditMessage(210, 0);
    EXPECT_TRUE(rkHouse.bPlacing);
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_MOVE);
    EXPECT_FALSE(House().IsNewPlacement());
    m_kGame.MiniHouse().RunMiniHouseEditMessage(214, 0);
    EXPECT_EQ(rkHouse.usSelectedObject, 0x0C01);
    EXPECT_TRUE(IsOpen(w.m_pkMHMouseControlWin));
    EXPECT_FALSE(rkHouse.bPlacing);
}

TEST(GameMiniHouseMoveCheck, APositionIsTakenOnlyOnTheSurfacesTheGrabAllows)
{
    const char* const apcSurfaces[3] = {"Floor", "Wall", "Ceiling"};
    const auto Grab = [&](int32_t iMode, int32_t iHouseValue, uint8_t ucWall) {
        HouseGrab kGrab;
        kGrab.iMode = iMode;
        kGrab.iHouseValue = iHouseValue;
        kGrab.afPosition[0] = 1.0f;
        for (int i = 0; i < 3; ++i)
            kGrab.apcSurfaces[i] = apcSurfaces[i];
        kGrab.aucPlacementFlags[0] = 1;
        kGrab.aucPlacementFlags[1] = ucWall;
        kGrab.aucPlacementFlags[2] = 0;
        return kGrab;
    };
    const float afNew[3] = {5.0f, 6.0f, 7.0f};
    const float afSame[3] = {1.0f, 0.0f, 0.0f};
    struct Case
    {
        const char* pcName;
        HouseGrab kGrab;
        const float (&afPoint)[3];
        const char* pcSurface;
        bool bTaken;
    };
    const Case kCases[] = {
        {"floor, moving furniture", Grab(3, 6, 1), afNew, "Floor", true},
        {"the object's own position", Grab(3, 6, 1), afSame, "Floor", false},
        {"a wall the piece may hang on", Grab(3, 6, 1), afNew, "Wall", true},
        {"a wall the piece may not hang on", Grab(3, 6, 0), afNew, "Wall", false},
        {"the third surface, flag 0", Grab(3, 6, 1), afNew, "Ceiling", false},
        {"a surface the map does not name", Grab(3, 6, 1), afNew, "Roof", false},
        {"no surface", Grab(3, 6, 1), afNew, nullptr, false},
        {"house value 5", Grab(3, 5, 1), afNew, "Floor", false},
        {"grab mode 4", Grab(4, 6, 1), afNew, "Floor", false},
        {"a character on the floor", Grab(5, 6, 0), afNew, "Floor", true},
        {"a character on a wall", Grab(5, 6, 1), afNew, "Wall", false},
    };
    for (const Case& rkCase : kCases)
        EXPECT_EQ(IsHouseFurnitureMoveAllowed(rkCase.kGrab, rkCase.afPoint, rkCase.pcSurface), rkCase.bTaken) << rkCase.pcName;
}

// The edit mouse without a world under the pointer (no camera: the house picks nothing, no point
// is found): the control window follows the pointer, a piece being placed turns while left Control
// is held (not with Alt) and the pointer returns where the turn began; the refuse question's yes
// (message 215) sends (35, 86). The picks under a real pointer are GameMiniHouseClickTest's.
TEST_F(GameMiniHouseEditTest, TheEditMouseFollowsThePointerAndTurnsWithControl)
{
    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    UiWindowManager& kUi = UiWindowManager::Get();

    // The control window follows the cursor; nothing is placed, a press picks nothing.
    kUi.SetPointer(120, 90);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    EXPECT_EQ(w.m_pkMHMouseControlWin->GetX(), 120);
    kUi.Pressed(UI_BUTTON_LEFT).SetCount(1);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    kUi.Pressed(UI_BUTTON_LEFT).SetCount(0);
    EXPECT_TRUE(m_kWinOps.empty());
    EXPECT_TRUE(OpenBoxes().empty());

    // A chair of the owner's house scene in the hand, the mouse moving 40 to the side every frame.
    NiRefPtr<NiNode> spScene = new NiNode();
    House().InitMiniHouseState(spScene.get());
    House().EnterMiniHouse(true);
    RecordRequests();
    WorldMap::Get().miniHouseMode = 1;
    rkHouse.uiSelectedEditItem = sample_minihouse::kChairItemId;
    rkHouse.usSelectedItemSlot = 0x0C01;
    ASSERT_TRUE(m_kGame.MiniHouse().StartFurniturePlacement());
    ASSERT_NE(House().GetMovedNode(), nullptr);
    NiRefPtr<MovingMouse> spMouse = new MovingMouse();
    kUi.SetMouse(spMouse.get());
    spMouse->Move(40, 0);
    kUi.SetPointer(120, 90);
    kUi.UpdateInput(true);
    ASSERT_EQ(kUi.GetAxis(0), 40);
    const NiPoint3 kFacing = House().GetMovedNode()->GetRotate().GetColumn(0);

    // Left Control held turns the piece being placed; on release the cursor returns; with Alt
    // held too it does not turn (and, with no point under the pointer, does not move).
    m_spKeyboard->KeyDown(dinput::DIK_LCONTROL);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    kUi.SetPointer(400, 300);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    const NiPoint3 kTurned = House().GetMovedNode()->GetRotate().GetColumn(0);
    EXPECT_GT(std::abs(kTurned.x - kFacing.x) + std::abs(kTurned.y - kFacing.y), 0.01f) << "Control turns the piece";
    m_spKeyboard->SaveState();
    m_spKeyboard->KeyUp(dinput::DIK_LCONTROL);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    EXPECT_EQ(kUi.GetPointerX(), 120);
    EXPECT_EQ(kUi.GetPointerY(), 90);
    m_spKeyboard->SaveState();
    m_spKeyboard->KeyDown(dinput::DIK_LCONTROL);
    m_spKeyboard->KeyDown(dinput::DIK_LMENU);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    const NiPoint3 kAfterAlt = House().GetMovedNode()->GetRotate().GetColumn(0);
    EXPECT_FLOAT_EQ(kAfterAlt.x, kTurned.x) << "Control with Alt does not turn";
    EXPECT_FLOAT_EQ(kAfterAlt.y, kTurned.y);
    m_spKeyboard->KeyUp(dinput::DIK_LMENU);
    // The right Alt is not the left one: Control with it still turns.
    m_spKeyboard->KeyDown(dinput::DIK_RMENU);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    const NiPoint3 kAfterRightAlt = House().GetMovedNode()->GetRotate().GetColumn(0);
    EXPECT_GT(std::abs(kAfterRightAlt.x - kAfterAlt.x) + std::abs(kAfterRightAlt.y - kAfterAlt.y), 0.01f)
        << "Control with the right Alt turns";
    m_spKeyboard->KeyUp(dinput::DIK_RMENU);
    m_spKeyboard->KeyUp(dinput::DIK_LCONTROL);
    kUi.SetMouse(m_spMouse.get());
    m_kGame.MiniHouse().EndFurniturePlacement();
    House().ClearMiniHouseScene();
    House().EnterMiniHouse(false);
    RecordRequests();

    // The refuse question's yes.
    EXPECT_TRUE(m_kGame.MiniHouse().RunMiniHouseEditMessage(215, 0));
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 86, {0}}}));
}

// Event 56 empties the entrance form (mode 2) and closes its window; event 55 without an
// announcement window does nothing. Neither reports a part as not built.
TEST_F(GameMiniHouseEditTest, TheEntranceResetEventEmptiesTheFormAndClosesItsWindow)
{
    GameWindows& w = m_kGame.GetWindows();
    ResetReportedSeams();
    UiWindowManager::Get().OpenWindow(w.m_pkMHJoinWin);
    GameMiniHouseState::Get().kSettingsForm.ucMaxVisitors = 9;
    m_kGame.OnEvent(55, 0, nullptr);
    m_kGame.OnEvent(56, 0, nullptr);
    EXPECT_FALSE(IsOpen(w.m_pkMHJoinWin));
    EXPECT_EQ(GameMiniHouseState::Get().kSettingsForm.ucMaxVisitors, 2);
    EXPECT_TRUE(GetReportedSeams().empty());
}

TEST_F(GameMiniHouseEditTest, HouseMessagesRunTheirOperationsAndTheEscapeLayers)
{
    InstallGameMiniHouse();
    InstallGameMiniHouseEdit();
    GameWindows& w = m_kGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // The join window: 180 opens, 203 empties and closes.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 180, 0));
    EXPECT_TRUE(IsOpen(w.m_pkMHJoinWin));
    rkHouse.kSettingsForm.ucMaxVisitors = 9;
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 203, 0));
    EXPECT_FALSE(IsOpen(w.m_pkMHJoinWin));
    EXPECT_EQ(rkHouse.kSettingsForm.ucMaxVisitors, 2);
    // 184 ends the edit mode only inside a house in edit mode 2; 220 sends the selected piece's row.
    RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 184, 0);
    WorldMap::Get().miniHouseMode = 1;
    rkHouse.ucEditMode = 2;
    RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 184, 0);
    RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 220, 0);
    PlaceSofa(0x0314);
    rkHouse.usSelectedObject = 0x0314;
    RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 220, 0);
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 26, {0}}, {35, 64, {0x14, 0x03, kSofaRow, 0}}}));
    // 209: the highlighted piece used (the main character's use of it) at its action position
    // nearest to the ground point under the cursor; nothing without a highlight or a ground point.
    Send(35, 36, Out().U8(1).Placement(0x0315, sample_minihouse::kChairItemId, 0, 0, 0, 0.0f, 0));
    ASSERT_NE(House().GetFurniture().Find(0x0315), nullptr);
    bool bGround = false;
    GetGameSeams().kPickUnderCursor = [&](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = bGround ? 2 : 0;
        rkHit.afPoint[0] = 15.0f;
        rkHit.afPoint[1] = -4.0f;
        return bGround;
    };
    RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 209, 0);
    rkHouse.usHighlight = 0x0315;
    RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 209, 0);
    EXPECT_EQ(GetMainFurnitureUse().usHandle, 0xFFFF);
    bGround = true;
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 209, 0));
    EXPECT_EQ(GetMainFurnitureUse().usHandle, 0x0315);
    GetMainFurnitureUse() = FurnitureUseRecord{};
    rkHouse.usHighlight = 0xFFFF;
    // 211: the information's greeting into the settings.
    std::strcpy(rkHouse.kInfo.acGreeting, "Hello");
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 211, 0));
    EXPECT_STREQ(rkHouse.kSettingsForm.acGreeting, "Hello");
    // 212 and 213 with their first argument.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 212, 1));
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 1);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 213, 1));
    EXPECT_EQ(rkHouse.ucMinimizeFlag, 0);
    // 204 and 205: the password window.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 204, 0));
    EXPECT_TRUE(IsOpen(w.m_pkMHInputPassWordWin));
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 205, 0));
    EXPECT_FALSE(IsOpen(w.m_pkMHInputPassWordWin));
    // The menu toggle (messages 18 and 151).
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kToggleMiniHouseMenuWin, 0, 0));
    EXPECT_TRUE(IsOpen(w.m_pkMiniHouseMenuWin));

    // Escape: a piece being placed is let go first, then the edit interface is left.
    rkHouse.bPlacing = true;
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kEscapeFurniture, 0, 0));
    EXPECT_FALSE(rkHouse.bPlacing);
    EXPECT_FALSE(RunGameOperation(&m_kGame, GameOperation::kEscapeFurniture, 0, 0));
    MessageWin* pkBox = ShowMessageWin(2, "%s", "open box");
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetName("MsgBoxHouse");
    PgWin* pkOther = m_kGame.GetWindows().m_pkMHInfoWin;
    pkOther->SetName("MsgLog");
    UiWindowManager::Get().OpenWindow(pkOther);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kEscapeHouseEdit, 0, 0));
    EXPECT_EQ(rkHouse.ucEditMode, 1);
    EXPECT_EQ(OpenBox(), nullptr) << "the open message boxes closed";
    EXPECT_TRUE(IsOpen(pkOther)) << "only windows named MsgBox...";
    EXPECT_FALSE(RunGameOperation(&m_kGame, GameOperation::kEscapeHouseEdit, 0, 0));
}

TEST_F(GameMiniHouseEditTest, TheNameDialogSendsTheNameOnceAndTellsItsResult)
{
    InstallGameMiniHouseEdit();
    PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
    pkWorld->SetScrambleSeed(0x0202);
    // The character menu's entry hands the name over (popup command 10).
    char acName[17] = "Summer Cup";
    RunGameEventWindowOp(&m_kGame, GameEventWindowOp::kGuildNameDialog, reinterpret_cast<uintptr_t>(acName));
    GuildNameDialog* pkDialog = GetGuildNameDialog();
    EXPECT_STREQ(pkDialog->GetName(), "Summer Cup");
    pkDialog->OnClick();
    // An input-box answer: cancelled ends the dialog; OK keeps a name cut to 16 bytes and sends it.
    InputBoxAnswer kCancel{1, "ignored"};
    pkDialog->OnEvent(InputBoxWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&kCancel), nullptr);
    EXPECT_EQ(pkDialog->GetDialogState(), GuildNameDialog::kStateEnded);
    InputBoxAnswer kOk{0, "A name of twenty bytes"};
    pkDialog->OnEvent(InputBoxWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&kOk), nullptr);
    EXPECT_STREQ(pkDialog->GetName(), "A name of twenty");
    pkWorld->Flush();
    std::vector<std::vector<uint8_t>> kFrames;
    LoopbackPeer::WaitFor([&] { return (kFrames = DecodeClientFrames(m_kWorld.Received(), 0x0202)).size() >= 2; }, 3000);
    ASSERT_EQ(kFrames.size(), 2u);
    const uint16_t usOpcode = 29 << 10 | 9;
    Bytes kFirst{uint8_t(usOpcode), uint8_t(usOpcode >> 8)};
    kFirst.resize(18, 0);
    std::memcpy(&kFirst[2], "Summer Cup", 10);
    Bytes kSecond{uint8_t(usOpcode), uint8_t(usOpcode >> 8)};
    for (char c : std::string("A name of twenty"))
        kSecond.push_back(uint8_t(c));
    EXPECT_EQ(kFrames[0], kFirst);
    EXPECT_EQ(kFrames[1], kSecond);

    // (29, 10): the result's text, printed by the owner or in a modeless box.
    GetGuildNameDialog(&m_kGame);
    struct Case
    {
        uint16_t usCode;
        const char* pcPrinted;
        const char* pcBox;
    };
    const Case kCases[] = {
        {3282, "Bad name", ""}, {7120, "Too late", ""}, {3281, "", "Name taken"}, {9999, "", ""},
    };
    for (const Case& rkCase : kCases)
    {
        const std::string kBefore = ReadLog();
        const Bytes kBody{uint8_t(rkCase.usCode), uint8_t(rkCase.usCode >> 8)};
        EXPECT_TRUE(pkDialog->OnPacket(29, 10, ByteReader(kBody.data(), kBody.size())));
        const std::string kAdded = ReadLog().substr(kBefore.size());
        if (rkCase.pcPrinted[0] != '\0')
            EXPECT_NE(kAdded.find(rkCase.pcPrinted), std::string::npos) << rkCase.usCode;
        else
            EXPECT_TRUE(kAdded.empty()) << rkCase.usCode;
        EXPECT_EQ(BoxText(), rkCase.pcBox) << rkCase.usCode;
        if (MessageWin* pkBox = OpenBox())
            UiWindowManager::Get().CloseWindow(pkBox);
    }
    // While the dice game is joined the dice text follows and the dialog is not ended.
    GetGameSeams().kOperation = [](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
        return eOperation == GameOperation::kDiceGameJoined;
    };
    InstallGameMiniHouseEdit();
    const std::string kBefore = ReadLog();
    const Bytes kDice{0xFF, 0xFF};
    pkDialog->OnPacket(29, 10, ByteReader(kDice.data(), kDice.size()));
    EXPECT_NE(ReadLog().substr(kBefore.size()).find("Dice first"), std::string::npos);
    // Other messages and a short answer are not the dialog's text.
    EXPECT_FALSE(pkDialog->OnPacket(29, 11, ByteReader(kDice.data(), kDice.size())));
    EXPECT_TRUE(pkDialog->OnPacket(29, 10, ByteReader(kDice.data(), 1)));
}

// The mini-house inventory's use of a slot: 35/1 with the slot byte, at most one in 2000 ms, and
// never for a slot the inventory does not have.
TEST_F(GameMiniHouseTest, HouseSlotUseGoesOutAtMostOnceInTwoSeconds)
{
    ResetHouseSlotUse();
    EXPECT_TRUE(SendHouseSlotUse(&m_kGame, 13, 10000));
    EXPECT_FALSE(SendHouseSlotUse(&m_kGame, 14, 11000));
    EXPECT_FALSE(SendHouseSlotUse(&m_kGame, 14, 12000)) << "exactly 2000 ms is not more";
    EXPECT_FALSE(SendHouseSlotUse(&m_kGame, 107, 20000));
    EXPECT_TRUE(SendHouseSlotUse(&m_kGame, 15, 12001));
    // The clock wrapping round still counts the time between.
    EXPECT_FALSE(SendHouseSlotUse(&m_kGame, 16, 12001 + 1999));
    ResetHouseSlotUse();
    EXPECT_TRUE(SendHouseSlotUse(&m_kGame, 0, 0xFFFFFF00u));
    EXPECT_FALSE(SendHouseSlotUse(&m_kGame, 1, 0x100u));
    EXPECT_TRUE(SendHouseSlotUse(&m_kGame, 2, 0x1000u));
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 1, {13}}, {35, 1, {15}}, {35, 1, {0}}, {35, 1, {2}}}));
    ResetHouseSlotUse();
}

// 212 hides the house panel behind the minimise button; 213 brings the same panel back and closes
// the button (the panel was only hidden, so it is shown again where it was).
// The house menu's "Change" (message 172) shows the house's own inventory, never the repair kit.
TEST_F(GameMiniHouseEditTest, TheMenusChangeTogglesTheHouseInventoryNotTheRepairKit)
{
    InstallGameStateReceivers();
    GameWindows& w = m_kGame.GetWindows();
    m_kGame.OnFrameWorkMessage(172, 0, 0);
    EXPECT_TRUE(IsOpen(w.m_pkMiniHouseInventoryWin));
    EXPECT_FALSE(IsOpen(w.m_pkMHItemInventoryWin));
    m_kGame.OnFrameWorkMessage(172, 0, 0);
    EXPECT_FALSE(IsOpen(w.m_pkMiniHouseInventoryWin));
    EXPECT_FALSE(IsOpen(w.m_pkMHItemInventoryWin));
}

TEST_F(GameMiniHouseEditTest, RestoringTheMinimisedPanelShowsItAgain)
{
    InstallGameMiniHouseEdit();
    GameWindows& w = m_kGame.GetWindows();
    PgWin* pkPanel = w.m_pkMHShownInfoWin;
    UiWindowManager::Get().OpenWindow(pkPanel);
    ASSERT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 212, 0));
    EXPECT_FALSE(pkPanel->IsVisible());
    EXPECT_TRUE(IsOpen(w.m_pkMHMinimizeWin));
    ASSERT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 213, 0));
    EXPECT_TRUE(pkPanel->IsVisible());
    EXPECT_FALSE(IsOpen(w.m_pkMHMinimizeWin));
    // 213 with 1 after a minimise with 0 leaves the panel hidden and the button open.
    ASSERT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 212, 0));
    ASSERT_TRUE(RunGameOperation(&m_kGame, GameOperation::kMiniHouseMessage, 213, 1));
    EXPECT_FALSE(pkPanel->IsVisible());
    EXPECT_TRUE(IsOpen(w.m_pkMHMinimizeWin));
}

// A house window owner that answers nothing (the windows are only shown here).
struct QuietHouseOwner final : HouseInventoryOwner
{
    void PostFrameWorkMessage(uintptr_t, uintptr_t, uintptr_t) override {}
    void PrintSystemMessage(const char*) override {}
    void DebugLine(const char*) override {}
    uint8_t GetMainCharState() const override { return 0; }
    bool IsStoreQuestionOpen() const override { return false; }
    void ShowStoreQuestionNotice(const char*) override {}
    void UseHouseInventorySlot(uint32_t) override {}
    void UseBagCell(uint32_t) override {}
    int32_t GetHouseEditMode() const override { return 0; }
    bool IsFurnitureGrabbed() const override { return false; }
    void PlayItemSound(uint16_t) override {}
    void SendItemSlotPair(uint16_t, uint16_t) override {}
    int32_t GetInfoMarkHandle() const override { return -1; }
    void SetInfoMarkActive(bool) override {}
    void OpenFurnitureItemMenu(const ItemObject&, uint16_t, bool, uint16_t) override {}
    bool IsHouseOwner() const override { return false; }
    bool IsRepairFurnitureChosen() const override { return false; }
    void OfferRepairFurniture(uint16_t) override {}
    void SelectHouseTab(uint32_t) override {}
    bool FindHousePreviewName(uint16_t, std::string&) const override { return false; }
    PgWin* GetSharedTooltip() const override { return nullptr; }
    bool TakeEscape() override { return false; }
};

// The key map names its keys on the house menu's rest button (entry 30) and private-store button
// (entry 35); a button the menu does not have takes nothing.
TEST_F(GameMiniHouseEditTest, KeyTooltipsReachTheHouseMenusButtons)
{
    ASSERT_TRUE(WriteSampleHouseInventoryScenes(os::ResolvePath(GetProgramDir())));
    QuietHouseOwner kOwner;
    auto* pkMenu = CreateGameWindow<MiniHouseMenuWin>(&m_kGame, &kOwner);
    ASSERT_NE(pkMenu, nullptr);
    GameWindows& w = m_kGame.GetWindows();
    PgWin* pkPlain = w.m_pkMiniHouseMenuWin;
    w.m_pkMiniHouseMenuWin = pkMenu;
    ResetReportedSeams();
    m_kGame.QuickSlots().SetKeyTooltip(GetKeyMapEntryTooltip(30), "Key R");
    m_kGame.QuickSlots().SetKeyTooltip(GetKeyMapEntryTooltip(35), "Key P");
    m_kGame.QuickSlots().SetKeyTooltip({KeyMapTooltipWindow::MiniHouseMenu, 2}, "Key X");
    ASSERT_NE(pkMenu->GetButton(MiniHouseMenuWin::kRestButton)->GetTooltipText(), nullptr);
    EXPECT_STREQ(pkMenu->GetButton(MiniHouseMenuWin::kRestButton)->GetTooltipText(), "Key R");
    ASSERT_NE(pkMenu->GetButton(MiniHouseMenuWin::kStoreButton)->GetTooltipText(), nullptr);
    EXPECT_STREQ(pkMenu->GetButton(MiniHouseMenuWin::kStoreButton)->GetTooltipText(), "Key P");
    EXPECT_TRUE(GetReportedSeams().empty());
    w.m_pkMiniHouseMenuWin = pkPlain;
    UiWindowManager::Get().DestroyWindow(pkMenu);
}
}  // namespace game_mini_house_tests

namespace game_mini_house_tests
{
// A house portal node of the town: the zone's record placed, a click on its model posts message
// 230, which shows the house's name and asks to enter (35/14 with the handle); the password
// window's OK sends 35/16 of 11 bytes with the handle and the typed password and keeps nothing of
// the password afterwards.
TEST_F(GameMiniHouseEditTest, AClickOnAHouseNodeEntersItsHouseAndThePasswordGoesOnce)
{
    InstallGameMiniHouse();
    InstallGameMiniHouseEdit();
    auto kWindowOp = GetGameMiniHouseWindowHooks().kWindowOp;
    InstallGameHousePortalNodes();
    GetGameMiniHouseWindowHooks().kWindowOp = kWindowOp;
    HousePortalNodeMap::GetHooks().kMakeModel = [](uint16_t usModel) {
        return usModel == 4 ? NiRefPtr<NiNode>(new NiNode()) : NiRefPtr<NiNode>();
    };
    Out kRecord;
    kRecord.U16(0x0107).U16(4);
    kRecord.kBytes.resize(30, 0);
    kRecord.U32(380).U32(120).U8(0).Field("Rose Cottage", 21);
    Out kList;
    kList.U8(1).kBytes.insert(kList.kBytes.end(), kRecord.kBytes.begin(), kRecord.kBytes.end());
    Send(7, 20, kList);
    const HousePortalNode* pkNode = HousePortalNodeMap::Get().FindNode(0x0107);
    ASSERT_NE(pkNode, nullptr);
    // The world's click names the node by its model.
    ASSERT_TRUE(GetWorldPickHooks().kFurnitureIdOfNode);
    EXPECT_EQ(GetWorldPickHooks().kFurnitureIdOfNode(pkNode->spModel.get()), 0x0107);
    // The press asks once; the frames the button stays down after it ask nothing more.
    UiWindowManager::Get().Pressed(UI_BUTTON_LEFT).SetCount(1);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, 4, 0x0107));
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, 4, 0x0107));
    m_kGame.ProcessMessages();
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 14, {0x07, 0x01}}}));
    EXPECT_EQ(m_kTexts, std::vector<std::string>{"Rose Cottage"});
    EXPECT_EQ(GameMiniHouseState::Get().usSelectedHouse, 0x0107);

    // The password window's OK: the password to the state, message 193, 35/16 of 11 bytes.
    HouseEntranceOwnerSlot()->SetEntryPassword("pass1234");
    m_kGame.OnFrameWorkMessage(193, 0, 0);
    m_kGame.ProcessMessages();
    Bytes kExpected = {0x07, 0x01, 'p', 'a', 's', 's', '1', '2', '3', '4', 0};
    EXPECT_EQ(SentBeforeMarker(), (std::vector<Frame>{{35, 16, kExpected}}));
    EXPECT_EQ(std::string(GameMiniHouseState::Get().acEntryPassword), "");

    // A node of another handle than the click's is no house; the furniture node of a house does
    // nothing.
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, 4, 0xFFFF));
    m_kGame.ProcessMessages();
    EXPECT_TRUE(SentBeforeMarker().empty());
    HousePortalNodeMap::Get().Clear(true);
    HousePortalNodeMap::GetHooks() = HousePortalNodeHooks();
    GetWorldPickHooks() = WorldPickHooks();
    HouseEntranceOwnerSlot() = nullptr;
}
}  // namespace game_mini_house_tests

namespace game_mini_house_tests
{
// The frame's furniture highlight: kept on the selected piece while the furniture menu is shown in
// a house, switched off once when it goes (the selection forgotten), nothing outside a house.
TEST_F(GameMiniHouseEditTest, TheFurnitureMenuKeepsTheSelectedPieceHighlighted)
{
    InstallGameFurnitureHighlight();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    auto* pkPanel = dynamic_cast<StackPanelWin*>(m_kGame.GetWindows().m_pkPopupMenuPanel);
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_TRUE(pkPanel->AddItem(GetPopupEntryTag1000(0)));
    ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkPanel));
    rkHouse.usSelectedObject = 20;
    House().SetFurnitureHover(0xFFFF);
    // Outside a house: nothing highlighted, the selection kept.
    RunGameStep(&m_kGame, GameStep::kFurnitureHighlight, 0.0f);
    EXPECT_EQ(House().GetHoverHandle(), 0xFFFF);
    EXPECT_EQ(rkHouse.usSelectedObject, 20);
    WorldMap::Get().miniHouseMode = 1;
    RunGameStep(&m_kGame, GameStep::kFurnitureHighlight, 0.0f);
    RunGameStep(&m_kGame, GameStep::kFurnitureHighlight, 0.0f);
    EXPECT_EQ(House().GetHoverHandle(), 20);
    UiWindowManager::Get().CloseWindow(pkPanel);
    RunGameStep(&m_kGame, GameStep::kFurnitureHighlight, 0.0f);
    EXPECT_EQ(House().GetHoverHandle(), 0xFFFF);
    EXPECT_EQ(rkHouse.usSelectedObject, 0xFFFF);
    // The highlight went off once: a hover of the house's own (the repair mode's) is left alone.
    House().SetFurnitureHover(21);
    RunGameStep(&m_kGame, GameStep::kFurnitureHighlight, 0.0f);
    EXPECT_EQ(House().GetHoverHandle(), 21);
    EXPECT_TRUE(m_kRequests.empty());
}
}  // namespace game_mini_house_tests

namespace game_mini_house_tests
{
// A new house's password: sent in 35/3, kept only in the pending information until 35/4 accepts it,
// then the owner's information (the form and the pending copy wiped).
TEST_F(GameMiniHouseTest, ANewHousesPasswordLivesOnlyUntilItsAnswer)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    std::strcpy(rkForm.acName, "Rose");
    std::strcpy(rkForm.acPassword, "pw12");
    rkForm.ucMaxVisitors = 4;
    EXPECT_TRUE(m_kGame.MiniHouse().ApplyMiniHouseSettings());
    const std::vector<Frame> kFrames = SentBeforeMarker();
    ASSERT_EQ(kFrames.size(), 1u);
    ASSERT_EQ(kFrames[0].kBody.size(), 133u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kFrames[0].kBody[1])), "pw12");
    EXPECT_STREQ(rkForm.acPassword, "");
    EXPECT_STREQ(rkHouse.kPendingInfo.acPassword, "pw12");
    Send(35, 4, Out().U16(4481));
    EXPECT_STREQ(rkHouse.kInfo.acPassword, "pw12");
    EXPECT_STREQ(rkHouse.kPendingInfo.acPassword, "");
}
}  // namespace game_mini_house_tests
