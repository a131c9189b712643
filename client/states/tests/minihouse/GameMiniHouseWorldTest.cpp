// The world's mini-house state behind the in-game state, installed as the program installs it:
// the department-35 furniture messages make, move, re-vary and remove the world's pieces, a
// removed zone object of the furniture kind leaves the house, a character leaving the view leaves
// its seat, and leaving the game releases the furniture without a skipped part.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/characters/character/MainChar.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace game_minihouse_world_tests
{
using namespace sample_minihouse;
using Bytes = std::vector<uint8_t>;

struct Body
{
    Bytes kBytes;
    Body& U8(uint32_t uiValue)
    {
        kBytes.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    Body& U16(uint32_t uiValue) { return U8(uiValue).U8(uiValue >> 8); }
    Body& U32(uint32_t uiValue) { return U16(uiValue).U16(uiValue >> 16); }
    Body& F32(float fValue)
    {
        uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fValue, 4);
        return U32(uiBits);
    }
    Body& Placement(uint16_t usHandle, uint16_t usItem, int32_t iX, int32_t iY, float fRotation)
    {
        return U16(usHandle).U16(usItem).U32(uint32_t(iX)).U32(uint32_t(iY)).U32(0).F32(fRotation).U8(0);
    }
};

// Furniture handles are of kind 3 (their low three bits 0b110).
constexpr uint16_t kChairHandle = (10 << 3) | 6;
constexpr uint16_t kSecondHandle = (11 << 3) | 6;

class GameMiniHouseWorldTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        GetGameMiniHouseSeams() = GameMiniHouseSeams();
        GameMiniHouseState::Get().Reset();
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(WriteSampleMiniHouseModels(kProgram));
        std::vector<uint8_t> kItem(40, 0);
        kItem[0] = static_cast<uint8_t>(kChairItemId);
        kItem[1] = static_cast<uint8_t>(kChairItemId >> 8);
        std::memcpy(kItem.data() + 2, kChairItemName, std::strlen(kChairItemName));
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        ASSERT_TRUE(kItems.AddRow(kItem.data(), kItem.size()));
        const std::string kItemPath = std::string(GetProgramDir()) + "I.qzt";
        ASSERT_TRUE(kItems.WriteFile(kItemPath.c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(kItemPath.c_str()));
        DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
        Bytes kChair = FurnitureRow(kChairRowId, kChairItemName, kChairModel, 0, 1, 0, 1, kEndureKey);
        // Two action positions, action group 1 ("Sit" 1, "Rest" 2).
        kChair[146] = 2;
        kChair[147] = 1;
        ASSERT_TRUE(kRows.AddRow(kChair.data(), kChair.size()));
        const std::string kRowPath = std::string(GetProgramDir()) + "F.qzt";
        ASSERT_TRUE(kRows.WriteFile(kRowPath.c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(kRowPath.c_str()));
        DataTableWriter kEmotions(MHEmotionTable::kLayoutId);
        for (uint8_t ucAction : {1, 2})
        {
            Bytes kRow(80, 0);
            kRow[0] = 1;
            kRow[2] = 0xFF;
            kRow[3] = ucAction;
            ASSERT_TRUE(kEmotions.AddRow(kRow.data(), kRow.size()));
        }
        const std::string kEmotionPath = std::string(GetProgramDir()) + "M.qzt";
        ASSERT_TRUE(kEmotions.WriteFile(kEmotionPath.c_str()));
        ASSERT_TRUE(MHEmotionTable::Load(kEmotionPath.c_str()));

        InstallGameMiniHouseWorld();
        m_spScene = new NiNode();
        House().InitMiniHouseState(m_spScene.get());
        House().SetModeMirror(&WorldMap::Get().miniHouseMode);
        House().EnterMiniHouse(true);
        House().SetRequests(std::make_unique<MiniHouseRequests>(
            [this](int, int iCommand, const uint8_t*, int) { m_kCommands.push_back(iCommand); }, [] { return 0u; }));
    }
    void TearDown() override
    {
        House().ClearMiniHouseScene();
        MiniHouseWorld::GetHooks() = MiniHouseWorldHooks{};
        GetWorldPickHooks() = WorldPickHooks{};
        WorldMap::GetHooks().kEnterMiniHouse = nullptr;
        WorldMap::GetHooks().kLeaveMiniHouse = nullptr;
        WorldMap::GetHooks().kRegisterMiniHouseObject = nullptr;
        WorldMap::Get().miniHouseMode = 0;
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MHEmotionTable::Release();
        GetMainCharHooks() = MainCharHooks{};
        GetMainFurnitureUse() = FurnitureUseRecord{};
        CharMgr::Get().Reset();
        GameMiniHouseState::Get().Reset();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        GetGameMiniHouseSeams() = GameMiniHouseSeams();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    static MiniHouseWorld& House() { return WorldMap::Get().GetMiniHouse(); }
    int Send(int iDepartment, int iCommand, const Body& kBody)
    {
        ByteReader kReader(kBody.kBytes.data(), kBody.kBytes.size());
        return m_kGame.OnPacket(iDepartment, iCommand, kReader);
    }
    NiAVObject* Root(uint16_t usHandle)
    {
        FurnitureObject* pkPiece = House().GetFurniture().Find(usHandle);
        return pkPiece != nullptr ? pkPiece->GetRootNode() : nullptr;
    }

    GameFrameWork m_kGame;
    NiRefPtr<NiNode> m_spScene;
    std::vector<int> m_kCommands;
};
}  // namespace game_minihouse_world_tests

using game_minihouse_world_tests::GameMiniHouseWorldTest;
namespace gmw = game_minihouse_world_tests;

TEST_F(GameMiniHouseWorldTest, FurnitureMessagesMakeMoveVaryAndRemoveTheWorldsPieces)
{
    ASSERT_EQ(WorldMap::Get().miniHouseMode, 1) << "entering the house is edit mode 1";
    Send(35, 36, gmw::Body().U8(2).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.5f).Placement(gmw::kSecondHandle, 9999, 0, 0, 0.0f));
    ASSERT_NE(Root(gmw::kChairHandle), nullptr);
    EXPECT_FLOAT_EQ(Root(gmw::kChairHandle)->GetTranslate().y, 20.0f);
    EXPECT_EQ(Root(gmw::kChairHandle)->GetParent(), House().GetNormalNode());
    EXPECT_EQ(Root(gmw::kSecondHandle), nullptr) << "an item without rows makes no piece";
    EXPECT_EQ(GameMiniHouseState::Get().FindFurniture(gmw::kSecondHandle), nullptr) << "nor a record";

    // A grabbed piece ends its grab on the server's echo; the angle 0 keeps the turn.
    ASSERT_EQ(House().GrabFurniture(Root(gmw::kChairHandle), 3, false), 1);
    const float fTurn = Root(gmw::kChairHandle)->GetRotate().m_afEntry[0][1];
    Send(35, 33, gmw::Body().U8(0).U16(gmw::kChairHandle).U32(70).U32(80).U32(0).F32(0.0f));
    EXPECT_FLOAT_EQ(Root(gmw::kChairHandle)->GetTranslate().x, 70.0f);
    EXPECT_FLOAT_EQ(Root(gmw::kChairHandle)->GetRotate().m_afEntry[0][1], fTurn);
    EXPECT_EQ(House().GetMovedNode(), nullptr);
    EXPECT_EQ(WorldMap::Get().miniHouseMode, 1);

    // The variant of 35/97 picks the "_02" model.
    Send(35, 97, gmw::Body().U8(1).U16(gmw::kChairHandle).U8(2).U8(0));
    FurnitureObject* pkChair = House().GetFurniture().Find(gmw::kChairHandle);
    ASSERT_NE(pkChair, nullptr);
    EXPECT_EQ(pkChair->GetCurrent(), pkChair->GetModel(2));

    // A character leaving the view leaves its seat and the house.
    pkChair->SetSeat(0, 300);
    House().AddHouseChar(300, 1);
    Send(7, 14, gmw::Body().U16(300));
    EXPECT_TRUE(pkChair->IsSeatFree(0));
    EXPECT_EQ(House().GetHouseCharFlag(300), 0);

    // A removed zone object of the furniture kind leaves the world and the house's record.
    Send(6, 5, gmw::Body().U16(gmw::kChairHandle));
    EXPECT_EQ(House().GetFurniture().Find(gmw::kChairHandle), nullptr);
    EXPECT_EQ(GameMiniHouseState::Get().FindFurniture(gmw::kChairHandle), nullptr);
    EXPECT_EQ(House().GetNormalNode()->GetChildCount(), 0u);
    const std::vector<std::string>& kSeams = GetReportedSeams();
    for (const char* pcName : {"Furniture and effects of a leaving character", "Furniture and queued drops removed",
                               "Furniture objects of the world"})
        EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), pcName), 0) << pcName;
}

TEST_F(GameMiniHouseWorldTest, TheHouseMouseDropsTheMovedPieceAndLeavingTheGameReleasesTheFurniture)
{
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    // The furniture menu's move: the piece is grabbed and follows the pointer.
    GetGameMiniHouseSeams().kSelectFurniture(gmw::kChairHandle);
    EXPECT_TRUE(GameMiniHouseState::Get().bPlacing);
    EXPECT_EQ(WorldMap::Get().miniHouseMode, 3);
    HouseGrab kGrab;
    ASSERT_TRUE(GetGameMiniHouseSeams().kGrabState(kGrab));
    EXPECT_EQ(kGrab.usHandle, gmw::kChairHandle);
    EXPECT_EQ(kGrab.iMode, 3);
    // The edit mouse's check and the world's rule agree: a floor name moves the chair.
    House().SetSurfaceName("FloorTCollNode000");
    ASSERT_TRUE(GetGameMiniHouseSeams().kGrabState(kGrab));
    const float afPoint[3] = {55.0f, 20.0f, 0.0f};
    EXPECT_TRUE(IsHouseFurnitureMoveAllowed(kGrab, afPoint, "FloorTCollNode000"));
    GetGameMiniHouseSeams().kSetGrabbedPosition(afPoint);
    EXPECT_FLOAT_EQ(House().GetMovedNode()->GetTranslate().x, 55.0f);
    House().SetSurfaceName("WallTCollNode000");
    ASSERT_TRUE(GetGameMiniHouseSeams().kGrabState(kGrab));
    EXPECT_FALSE(IsHouseFurnitureMoveAllowed(kGrab, afPoint, "WallTCollNode000")) << "the chair does not hang";

    // Leaving the game: the furniture is released, and no part is left skipped.
    RunGameStep(&m_kGame, GameStep::kReleaseFurnitureObjects, 0.0f);
    EXPECT_EQ(House().GetFurniture().GetCount(), 0u);
    EXPECT_EQ(House().GetMovedNode(), nullptr);
    EXPECT_TRUE(m_kCommands.empty()) << "the release sends nothing";
    const std::vector<std::string>& kSeams = GetReportedSeams();
    EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), "Mini-house furniture objects released"), 0);
}

// The seats' receivers as the program installs them: the main character's use is released when it
// gets up, an emotion of the action bar while seated becomes the piece's action at the position in
// use (an id without an action does nothing; without a piece the character stands up), and another
// character taken off its seat steps aside.
TEST_F(GameMiniHouseWorldTest, TheSeatReceiversReleaseTheUseAndTurnEmotionsIntoThePiecesActions)
{
    InstallGameMiniHouseSeats();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetHandle(7);
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    const MainCharHooks& kHooks = GetMainCharHooks();
    ASSERT_TRUE(kHooks.kReleaseFurnitureUse && kHooks.kSendFurnitureLeft && kHooks.kPlayFurnitureEmotion);
    ASSERT_TRUE(GetGameMiniHouseSeams().kStepOffSeat && GetGameMiniHouseSeams().kLeaveFurniture &&
                GetGameMiniHouseSeams().kApplyFurnitureResult);

    EXPECT_FALSE(kHooks.kReleaseFurnitureUse()) << "nothing in use";
    ASSERT_TRUE(UseHouseFurniture(gmw::kChairHandle, 1, 1));
    EXPECT_EQ(GetMainFurnitureUse().usHandle, gmw::kChairHandle);
    EXPECT_EQ(GetMainFurnitureUse().kRow.ucAction, 1);

    // Seated: the emotion of id 2 is the chair's "Rest" at the same position; id 9 is no action.
    kHooks.kPlayFurnitureEmotion(2);
    EXPECT_EQ(GetMainFurnitureUse().usHandle, gmw::kChairHandle);
    EXPECT_EQ(GetMainFurnitureUse().ucActPos, 1);
    EXPECT_EQ(GetMainFurnitureUse().kRow.ucAction, 2);
    kHooks.kPlayFurnitureEmotion(9);
    EXPECT_EQ(GetMainFurnitureUse().kRow.ucAction, 2);

    EXPECT_TRUE(kHooks.kReleaseFurnitureUse());
    EXPECT_EQ(GetMainFurnitureUse().usHandle, 0xFFFF);
    g_PKMAINCHAR->ClearActivity();
    g_PKMAINCHAR->EnterMotionMode4();
    kHooks.kPlayFurnitureEmotion(2);
    EXPECT_EQ(g_PKMAINCHAR->GetMotionMode(), 0) << "no piece in use: the character gets up";
    EXPECT_EQ(GetMainFurnitureUse().usHandle, 0xFFFF);

    // A character taken off its seat walks one unit aside.
    const NiPoint3 kAt = g_PKMAINCHAR->GetPosition();
    GetGameMiniHouseSeams().kStepOffSeat(g_PKMAINCHAR);
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetMover().GetTarget().x, kAt.x + 1.0f);
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetMover().GetTarget().y, kAt.y);
    // An effect answer for a piece without an effect row prints nothing and fails quietly.
    GetGameMiniHouseSeams().kApplyFurnitureResult(gmw::kChairHandle, 5831);
    GetGameMiniHouseSeams().kApplyFurnitureResult(999, 5831);
    const std::vector<std::string>& kSeams = GetReportedSeams();
    for (const char* pcName : {"Mini-house furniture use", "Mini-house furniture leave message", "Mini-house furniture emotions"})
        EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), pcName), 0) << pcName;
}

// The action menu's "use" and "put back" as the program installs them: the highlighted piece's
// action request (35/61, throttled per piece) and the selected piece taken back (35/37); the edit
// room's own item use is reported as not built.
TEST_F(GameMiniHouseWorldTest, TheActionMenusUseAndPutBackSendTheirRequests)
{
    InstallGameMiniHouseSeats();
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    GameMiniHouseSeams& rkSeams = GetGameMiniHouseSeams();
    ASSERT_TRUE(rkSeams.kStartFurnitureAnimation && rkSeams.kPreviewFurnitureUse);
    rkSeams.kPreviewFurnitureUse(false, 0);
    EXPECT_TRUE(m_kCommands.empty()) << "nothing selected: nothing to put back";
    House().SelectFurniture(House().GetFurniture().Find(gmw::kChairHandle), 0);
    rkSeams.kPreviewFurnitureUse(false, 0);
    rkSeams.kStartFurnitureAnimation(gmw::kChairHandle, 70);
    rkSeams.kStartFurnitureAnimation(gmw::kChairHandle, 70);
    EXPECT_EQ(m_kCommands, (std::vector<int>{37, 61})) << "the second action within 1500 ms waits";
    rkSeams.kPreviewFurnitureUse(true, 5);
    const std::vector<std::string>& kSeams = GetReportedSeams();
    EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), "Furniture use of the edit room's item"), 1);
    EXPECT_EQ(m_kCommands.size(), 2u);
}
