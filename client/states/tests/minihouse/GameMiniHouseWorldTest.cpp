// The world's mini-house state behind the in-game state, installed as the program installs it:
// the department-35 furniture messages make, move, re-vary and remove the world's pieces, a
// removed zone object of the furniture kind leaves the house, a character leaving the view leaves
// its seat, and leaving the game releases the furniture without a skipped part.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/minihouse/GameMiniHousePanel.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/states/tests/EffectSceneSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/minihouse/SampleChairTables.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/MiniHouseMapOwner.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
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
        GameMiniHouseState::Get().Reset();
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(WriteSampleMiniHouseModels(kProgram));
        ASSERT_TRUE(LoadSampleChairTables([](const char* pcName) { return std::string(GetProgramDir()) + pcName; }));

        InstallGameMiniHouseWorld();
        m_spScene = new NiNode();
        House().InitMiniHouseState(m_spScene.get());
        House().SetModeMirror(&WorldMap::Get().miniHouseMode);
        House().EnterMiniHouse(true);
        RecordHouseRequests();
    }
    void TearDown() override
    {
        House().ClearMiniHouseScene();
        MiniHouseWorld::GetHooks() = MiniHouseWorldHooks{};
        GetWorldPickHooks() = WorldPickHooks{};
        GetShadowHooks().kFurnitureNodes = nullptr;
        SetMiniHouseMapOwner(nullptr);
        WorldMap::Get().miniHouseMode = 0;
        WorldMap::Get().mapKind = 0;
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MHEmotionTable::Release();
        GetMainCharHooks() = MainCharHooks{};
        SetMiniHouseFurnitureOwner(nullptr);
        GetShortCutServices().kMiniHouseActionListed = nullptr;
        GetMainFurnitureUse() = FurnitureUseRecord{};
        CharMgr::Get().Reset();
        GameMiniHouseState::Get().Reset();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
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
    // The house's requests recorded (command and body) instead of sent, on the test's clock.
    void RecordHouseRequests()
    {
        House().SetRequests(std::make_unique<MiniHouseRequests>(
            [this](int, int iCommand, const uint8_t* pucBody, int iLength) {
                m_kCommands.push_back(iCommand);
                m_kBodies.emplace_back(pucBody, pucBody + iLength);
            },
            [this] { return m_uiNow; }));
    }
    std::vector<int> m_kCommands;
    std::vector<Bytes> m_kBodies;
    uint32_t m_uiNow = 0;
};

// The 16-bit value at a byte of a request body.
uint16_t At16(const Bytes& kBody, size_t uiAt)
{
    return static_cast<uint16_t>(kBody.at(uiAt) | kBody.at(uiAt + 1) << 8);
}

float AtF32(const Bytes& kBody, size_t uiAt)
{
    uint32_t uiBits = 0;
    for (size_t i = 0; i < 4; ++i)
        uiBits |= static_cast<uint32_t>(kBody.at(uiAt + i)) << (8 * i);
    float fValue = 0.0f;
    std::memcpy(&fValue, &uiBits, 4);
    return fValue;
}

// A furniture item as the house inventory holds it (only its record is read here).
class FurnitureItem final : public ItemObject
{
public:
    explicit FurnitureItem(const ItemRecord& kRecord) : ItemObject(kRecord) {}
    uint32_t GetItemClass() const override { return 0; }
    uint32_t GetRecordSize() const override { return kItemRecordSize; }
};

// The first slot of the first furniture inventory (type 3).
constexpr uint16_t kFirstSlot = 3 << 10;
}  // namespace game_minihouse_world_tests

using game_minihouse_world_tests::GameMiniHouseWorldTest;
namespace gmw = game_minihouse_world_tests;

// The world's click asks the house whether a piece is selected (the piece the furniture menu is
// about): in a house with one selected, yes; with none, or outside a house, no.
TEST_F(GameMiniHouseWorldTest, TheWorldsClickSeesThePieceTheFurnitureMenuIsAbout)
{
    const auto& kSelected = GetWorldPickHooks().kFurnitureSelected;
    ASSERT_TRUE(kSelected);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    ASSERT_NE(WorldMap::Get().miniHouseMode, 0);
    EXPECT_FALSE(kSelected());
    rkHouse.usSelectedObject = gmw::kChairHandle;
    EXPECT_TRUE(kSelected());
    WorldMap::Get().miniHouseMode = 0;
    EXPECT_FALSE(kSelected()) << "a selection left over from a house";
    WorldMap::Get().miniHouseMode = 1;
    rkHouse.usSelectedObject = 0xFFFF;
    EXPECT_FALSE(kSelected());
}

// The furniture menu is titled with the name the player reads (the item row's display name), not
// the item's internal name.
TEST_F(GameMiniHouseWorldTest, TheFurnitureMenuIsTitledWithTheItemsDisplayName)
{
    const GameMiniHouseWindowHooks kWinHooks = GetGameMiniHouseWindowHooks();
    const GameEventWindowHooks kEventHooks = GetGameEventWindowHooks();
    InstallGameMiniHousePanel();
    GetGameMiniHouseWindowHooks() = kWinHooks;
    GetGameEventWindowHooks() = kEventHooks;
    ASSERT_NE(HousePanelOwnerSlot(), nullptr);
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    FurnitureMenuInfo kInfo;
    ASSERT_TRUE(HousePanelOwnerSlot()->DescribeFurniture(gmw::kChairHandle, kInfo));
    EXPECT_EQ(kInfo.kName, "Oak Chair");
    HousePanelOwnerSlot() = nullptr;
}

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
    EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), "Furniture objects of the world"), 0);
}

// The furniture's label (35/49) reaches the world's piece, which keeps its owner's name (16 bytes)
// and its label (20 bytes) for its name plate; a label for a handle the house does not hold
// changes no piece.
TEST_F(GameMiniHouseWorldTest, TheLabelMessageGivesTheWorldsPieceItsOwnerAndLabel)
{
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    FurnitureObject* pkPiece = House().GetFurniture().Find(gmw::kChairHandle);
    ASSERT_NE(pkPiece, nullptr);
    EXPECT_EQ(pkPiece->GetLabel(), "");
    std::strcpy(GameMiniHouseState::Get().FindFurniture(gmw::kChairHandle)->acOwner, "OwnerOfTheHouse1");
    gmw::Body kLabel = gmw::Body().U16(gmw::kChairHandle);
    for (int i = 0; i < 30; ++i)
        kLabel.U8('A' + i % 26);
    Send(35, 49, kLabel);
    EXPECT_EQ(pkPiece->GetOwnerName(), "OwnerOfTheHouse1");
    EXPECT_EQ(pkPiece->GetLabel(), "ABCDEFGHIJKLMNOPQRST");
    Send(35, 49, gmw::Body().U16(gmw::kSecondHandle).U8('X').U8(0));
    EXPECT_EQ(House().GetFurniture().Find(gmw::kSecondHandle), nullptr);
    EXPECT_EQ(pkPiece->GetLabel(), "ABCDEFGHIJKLMNOPQRST");
    // The piece made again (the server's list) takes what the house holds for it.
    House().RemoveFurniture(gmw::kChairHandle, true);
    ASSERT_TRUE(AddHouseFurnitureObject(*GameMiniHouseState::Get().FindFurniture(gmw::kChairHandle)));
    pkPiece = House().GetFurniture().Find(gmw::kChairHandle);
    ASSERT_NE(pkPiece, nullptr);
    EXPECT_EQ(pkPiece->GetOwnerName(), "OwnerOfTheHouse1");
    EXPECT_EQ(pkPiece->GetLabel(), "ABCDEFGHIJKLMNOPQRST");
}

// A piece the server named no owner for shows the house owner's name on its plate (no furniture
// record carries one; an empty pair of brackets stood above every labelled chair).
TEST_F(GameMiniHouseWorldTest, ALabelledPieceWithoutAnOwnerNameShowsTheHouseOwners)
{
    std::strcpy(GameMiniHouseState::Get().kInfo.acOwner, "Hostess");
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    Send(35, 49, gmw::Body().U16(gmw::kChairHandle).U8('S').U8('e').U8('a').U8('t').U8(0));
    FurnitureObject* pkPiece = House().GetFurniture().Find(gmw::kChairHandle);
    ASSERT_NE(pkPiece, nullptr);
    EXPECT_EQ(pkPiece->GetOwnerName(), "Hostess");
    EXPECT_EQ(pkPiece->GetLabel(), "Seat");
    EXPECT_STREQ(GameMiniHouseState::Get().FindFurniture(gmw::kChairHandle)->acOwner, "") << "the record keeps the server's";
}

TEST_F(GameMiniHouseWorldTest, TheHouseMouseDropsTheMovedPieceAndLeavingTheGameReleasesTheFurniture)
{
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    // A furniture menu's selection only selects; its move grabs the piece, which follows the
    // pointer.
    House().SelectFurniture(House().GetFurniture().Find(gmw::kChairHandle), 0);
    EXPECT_EQ(House().GetSelected(), House().GetFurniture().Find(gmw::kChairHandle));
    EXPECT_EQ(House().GetMovedNode(), nullptr);
    EXPECT_EQ(WorldMap::Get().miniHouseMode, 1);
    GameMiniHouseState::Get().usHighlight = gmw::kChairHandle;
    m_kGame.MiniHouse().PickUpHighlightedFurniture();
    EXPECT_TRUE(GameMiniHouseState::Get().bPlacing);
    EXPECT_EQ(WorldMap::Get().miniHouseMode, 3);
    HouseGrab kGrab;
    ASSERT_TRUE(GetHouseGrab(kGrab));
    EXPECT_EQ(kGrab.usHandle, gmw::kChairHandle);
    EXPECT_EQ(kGrab.iMode, 3);
    // The edit mouse's check and the world's rule agree: a floor name moves the chair.
    House().SetSurfaceName("FloorTCollNode000");
    ASSERT_TRUE(GetHouseGrab(kGrab));
    const float afPoint[3] = {55.0f, 20.0f, 0.0f};
    EXPECT_TRUE(IsHouseFurnitureMoveAllowed(kGrab, afPoint, "FloorTCollNode000"));
    SetHouseGrabbedPosition(afPoint);
    EXPECT_FLOAT_EQ(House().GetMovedNode()->GetTranslate().x, 55.0f);
    House().SetSurfaceName("WallTCollNode000");
    ASSERT_TRUE(GetHouseGrab(kGrab));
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
    MiniHouseFurnitureOwner* pkSeats = GetMiniHouseFurnitureOwner();
    ASSERT_NE(pkSeats, nullptr);

    EXPECT_FALSE(pkSeats->ReleaseFurnitureUse()) << "nothing in use";
    ASSERT_TRUE(UseHouseFurniture(gmw::kChairHandle, 1, 1));
    EXPECT_EQ(GetMainFurnitureUse().usHandle, gmw::kChairHandle);
    EXPECT_EQ(GetMainFurnitureUse().kRow.ucAction, 1);

    // Seated: the emotion of id 2 is the chair's "Rest" at the same position; id 9 is no action.
    pkSeats->PlayFurnitureEmotion(2);
    EXPECT_EQ(GetMainFurnitureUse().usHandle, gmw::kChairHandle);
    EXPECT_EQ(GetMainFurnitureUse().ucActPos, 1);
    EXPECT_EQ(GetMainFurnitureUse().kRow.ucAction, 2);
    pkSeats->PlayFurnitureEmotion(9);
    EXPECT_EQ(GetMainFurnitureUse().kRow.ucAction, 2);

    EXPECT_TRUE(pkSeats->ReleaseFurnitureUse());
    EXPECT_EQ(GetMainFurnitureUse().usHandle, 0xFFFF);
    g_PKMAINCHAR->ClearActivity();
    g_PKMAINCHAR->EnterMotionMode4();
    pkSeats->PlayFurnitureEmotion(2);
    EXPECT_EQ(g_PKMAINCHAR->GetMotionMode(), 0) << "no piece in use: the character gets up";
    EXPECT_EQ(GetMainFurnitureUse().usHandle, 0xFFFF);

    // A character taken off its seat walks one unit aside.
    const NiPoint3 kAt = g_PKMAINCHAR->GetPosition();
    StepOffHouseSeat(g_PKMAINCHAR);
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetMover().GetTarget().x, kAt.x + 1.0f);
    EXPECT_FLOAT_EQ(g_PKMAINCHAR->GetMover().GetTarget().y, kAt.y);
    // An effect answer for a piece without an effect row prints nothing and fails quietly.
    EXPECT_FALSE(ApplyHouseFurnitureResult(gmw::kChairHandle, 5831));
    EXPECT_FALSE(ApplyHouseFurnitureResult(999, 5831));
}

// A seat list books every known character's seat on its piece, even one the client cannot place
// (here: an action the piece has no row for): the main character is not sent to a held position.
TEST_F(GameMiniHouseWorldTest, ASeatListBooksTheSeatOfACharacterThatCannotBePlaced)
{
    InstallGameMiniHouseSeats();
    WorldMap::Get().mapKind = 5;
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    FurnitureObject* pkChair = House().GetFurniture().Find(gmw::kChairHandle);
    ASSERT_NE(pkChair, nullptr);
    Char* pkGuest = new Char;
    pkGuest->SetHandle(50);
    CharMgr::Get().Register(pkGuest, false);
    const NiPoint3 kAt = pkGuest->GetPosition();

    // Action 9 has no row for the chair: the guest is not placed, its seat is held all the same.
    Send(35, 100, gmw::Body().U16(2).U16(50).U16(gmw::kChairHandle).U8(1).U8(9).U16(51).U16(gmw::kChairHandle).U8(0).U8(1));
    EXPECT_FLOAT_EQ(pkGuest->GetPosition().x, kAt.x) << "not placed";
    EXPECT_FLOAT_EQ(pkGuest->GetPosition().y, kAt.y);
    EXPECT_EQ(pkChair->GetSeatOccupant(1), 50);
    EXPECT_TRUE(pkChair->IsSeatFree(0)) << "a character nobody knows books nothing";
    EXPECT_EQ(FindFreeActPos(House().GetFurniture(), gmw::kChairHandle, 7, 1), 0) << "the held position is not offered";
    Send(35, 103, gmw::Body().U16(1).U16(50));
    EXPECT_TRUE(pkChair->IsSeatFree(1));
}

// The action menu's "use" and "put back" as the program installs them: the highlighted piece's
// action request (35/61, throttled per piece) and the selected piece taken back (35/37); the room
// edit window's "Put back" of a placed item (message 185) takes back the piece its furniture value
// names, only when that piece is of the item.
TEST_F(GameMiniHouseWorldTest, TheActionMenusUseAndPutBackSendTheirRequests)
{
    InstallGameMiniHouseSeats();
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    GameMiniHouseState& rkState = GameMiniHouseState::Get();
    EXPECT_FALSE(m_kGame.MiniHouse().RequestFurnitureUse(false));
    EXPECT_TRUE(m_kCommands.empty()) << "nothing selected: nothing to put back";
    House().SelectFurniture(House().GetFurniture().Find(gmw::kChairHandle), 0);
    EXPECT_TRUE(m_kGame.MiniHouse().RequestFurnitureUse(false));
    rkState.usHighlight = gmw::kChairHandle;
    rkState.usHighlightAni = 70;
    m_kGame.MiniHouse().UseHighlightedFurniture();
    m_kGame.MiniHouse().UseHighlightedFurniture();
    EXPECT_EQ(m_kCommands, (std::vector<int>{37, 61})) << "the second action within 1500 ms waits";

    House().SelectFurniture(nullptr, 0);
    struct Case
    {
        uint32_t uiMenuValue;
        uint32_t uiItem;
        bool bSent;
    };
    const Case kCases[] = {
        {gmw::kChairHandle, sample_minihouse::kChairItemId, true},
        {gmw::kChairHandle, sample_minihouse::kFrameItemId, false},  // the piece is another item's
        {gmw::kSecondHandle, sample_minihouse::kChairItemId, false},  // no such piece
        {0xFFFF, sample_minihouse::kChairItemId, false},              // the item is not placed
        {0x10000 | gmw::kChairHandle, sample_minihouse::kChairItemId, false},
    };
    for (const Case& kCase : kCases)
    {
        m_kCommands.clear();
        m_kBodies.clear();
        rkState.uiFurnitureMenuValue = kCase.uiMenuValue;
        rkState.uiSelectedEditItem = kCase.uiItem;
        EXPECT_EQ(m_kGame.MiniHouse().RequestFurnitureUse(true), kCase.bSent) << kCase.uiMenuValue << " " << kCase.uiItem;
        if (!kCase.bSent)
        {
            EXPECT_TRUE(m_kCommands.empty()) << kCase.uiMenuValue << " " << kCase.uiItem;
            continue;
        }
        ASSERT_EQ(m_kCommands, std::vector<int>{37});
        EXPECT_EQ(m_kBodies[0], (gmw::Bytes{1, uint8_t(gmw::kChairHandle), uint8_t(gmw::kChairHandle >> 8), 0, 0, 0}));
    }
    const std::vector<std::string>& kSeams = GetReportedSeams();
    EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), "Furniture use of the edit room's item"), 0);
}

// Seated, the action bar and the quick-slot bars keep only the actions of the piece in use: the
// current furniture's action of an id is found through the piece's emotion group (the chair's
// "Sit" 1 and "Rest" 2), the bars' service asks the same, and nothing is current once the use is
// released.
TEST_F(GameMiniHouseWorldTest, TheFurnitureLockKeepsTheActionsOfThePieceInUse)
{
    InstallGameMiniHouseSeats();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));
    const auto& kListed = GetShortCutServices().kMiniHouseActionListed;
    ASSERT_TRUE(kListed);
    uint8_t ucAction = 0;
    EXPECT_FALSE(m_kGame.Action().FindFurnitureEmotion(1, ucAction)) << "no piece in use";
    EXPECT_FALSE(m_kGame.Action().IsFurnitureUseSet());
    ASSERT_TRUE(UseHouseFurniture(gmw::kChairHandle, 0, 1));
    EXPECT_TRUE(m_kGame.Action().IsFurnitureUseSet());
    for (uint8_t ucId : {1, 2})
    {
        EXPECT_TRUE(m_kGame.Action().FindFurnitureEmotion(ucId, ucAction)) << int(ucId);
        EXPECT_EQ(ucAction, ucId);
        EXPECT_TRUE(kListed(ucId));
    }
    EXPECT_FALSE(m_kGame.Action().FindFurnitureEmotion(3, ucAction)) << "the chair has no action 3";
    EXPECT_FALSE(kListed(3));
    EXPECT_FALSE(kListed(0x101)) << "ids above a byte are no action";
    // The lock on windows the state does not hold passes over them.
    SetFurnitureLock(m_kGame.GetWindows(), true);
    ASSERT_NE(GetMiniHouseFurnitureOwner(), nullptr);
    GetMiniHouseFurnitureOwner()->ReleaseFurnitureUse();
    EXPECT_FALSE(kListed(1));
}

TEST_F(GameMiniHouseWorldTest, APieceFromTheInventoryIsPlacedAndComesBackUnderTheServersHandle)
{
    GameMiniHouseState& rkState = GameMiniHouseState::Get();
    rkState.uiSelectedEditItem = sample_minihouse::kChairItemId;
    rkState.usSelectedItemSlot = gmw::kFirstSlot;
    // The placing entry: the piece is made under the item's location below the room and grabbed.
    ASSERT_TRUE(m_kGame.MiniHouse().StartFurniturePlacement());
    EXPECT_TRUE(rkState.bPlacing);
    ASSERT_NE(House().GetFurniture().Find(gmw::kFirstSlot), nullptr);
    EXPECT_FLOAT_EQ(Root(gmw::kFirstSlot)->GetTranslate().z, -100.0f);
    ASSERT_NE(House().GetMovedNode(), nullptr);
    EXPECT_TRUE(House().IsNewPlacement());
    EXPECT_EQ(WorldMap::Get().miniHouseMode, 3);
    // It follows the pointer across the floor and is put down: 35/34 names the location.
    House().SetSurfaceName("FloorTCollNode000");
    const float afPoint[3] = {60.0f, 40.0f, 0.0f};
    SetHouseGrabbedPosition(afPoint);
    ASSERT_EQ(House().DropGrabbedFurniture(false, false), 1);
    ASSERT_EQ(m_kCommands, std::vector<int>{34});
    ASSERT_EQ(m_kBodies[0].size(), 22u);
    EXPECT_EQ(m_kBodies[0][0], 1);
    EXPECT_EQ(gmw::At16(m_kBodies[0], 1), gmw::kFirstSlot);
    EXPECT_FLOAT_EQ(gmw::AtF32(m_kBodies[0], 3), 60.0f);
    EXPECT_FLOAT_EQ(gmw::AtF32(m_kBodies[0], 7), 40.0f);
    EXPECT_FLOAT_EQ(gmw::AtF32(m_kBodies[0], 15), 0.000001f) << "an unturned piece";
    EXPECT_EQ(m_kBodies[0][19] | m_kBodies[0][20] | m_kBodies[0][21], 0);

    // A refusal (35/30 with 4560) leaves the piece in the hand, nothing placed.
    Send(35, 30, gmw::Body().U16(4560));
    EXPECT_NE(House().GetMovedNode(), nullptr);
    EXPECT_EQ(rkState.FindFurniture(gmw::kFirstSlot), nullptr);

    // The server places it under its own handle (35/36): the grab ends, the piece made for the
    // grab goes, and the placed piece stands where it was put; nothing else is left in the room.
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 60, 40, 0.000001f));
    EXPECT_EQ(House().GetMovedNode(), nullptr);
    EXPECT_FALSE(rkState.bPlacing);
    EXPECT_EQ(House().GetFurniture().Find(gmw::kFirstSlot), nullptr);
    ASSERT_NE(Root(gmw::kChairHandle), nullptr);
    EXPECT_FLOAT_EQ(Root(gmw::kChairHandle)->GetTranslate().x, 60.0f);
    EXPECT_EQ(House().GetNormalNode()->GetChildCount(), 1u);
    EXPECT_EQ(House().GetHighlightNode()->GetChildCount(), 0u);
    EXPECT_EQ(WorldMap::Get().miniHouseMode, 1);

    // A placement given up (Escape) leaves nothing behind and sends nothing.
    rkState.usSelectedItemSlot = gmw::kFirstSlot + 1;
    ASSERT_TRUE(m_kGame.MiniHouse().StartFurniturePlacement());
    ASSERT_NE(House().GetFurniture().Find(gmw::kFirstSlot + 1), nullptr);
    EXPECT_TRUE(m_kGame.MiniHouse().EscapeHouseFurniture());
    EXPECT_EQ(House().GetFurniture().Find(gmw::kFirstSlot + 1), nullptr);
    EXPECT_EQ(House().GetMovedNode(), nullptr);
    EXPECT_EQ(House().GetNormalNode()->GetChildCount(), 1u);
    EXPECT_EQ(m_kCommands.size(), 1u);

    // The placed piece grabbed again by its handle is a move: its drop sends 35/31.
    ASSERT_TRUE(GrabHouseFurniture(gmw::kChairHandle, 3));
    ASSERT_NE(House().GetMovedNode(), nullptr);
    EXPECT_FALSE(House().IsNewPlacement());
    ASSERT_EQ(House().DropGrabbedFurniture(false, false), 1);
    ASSERT_EQ(m_kCommands.size(), 2u);
    EXPECT_EQ(m_kCommands[1], 31);
    EXPECT_EQ(gmw::At16(m_kBodies[1], 1), gmw::kChairHandle);
}

TEST_F(GameMiniHouseWorldTest, FurnitureActionsAreThrottledPerPieceTheirValuesReachThePieceAndPiecesCastShadows)
{
    Send(35, 36, gmw::Body().U8(2)
                     .Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f)
                     .Placement(gmw::kSecondHandle, sample_minihouse::kChairItemId, 90, 20, 0.0f));
    // The action menu's "use" of the highlighted piece and its action row.
    const auto kAction = [this](uint16_t usHandle, uint16_t usRow) {
        GameMiniHouseState::Get().usHighlight = usHandle;
        GameMiniHouseState::Get().usHighlightAni = usRow;
        m_kGame.MiniHouse().UseHighlightedFurniture();
    };
    kAction(gmw::kChairHandle, 77);
    m_uiNow = 1500;
    kAction(gmw::kChairHandle, 77);  // within 1500 ms of the first
    kAction(gmw::kSecondHandle, 77); // another piece
    m_uiNow = 1501;
    kAction(gmw::kChairHandle, 78);
    ASSERT_EQ(m_kCommands, (std::vector<int>{61, 61, 61}));
    EXPECT_EQ(m_kBodies[0], (gmw::Bytes{77, 0, static_cast<uint8_t>(gmw::kChairHandle), 0}));
    EXPECT_EQ(gmw::At16(m_kBodies[1], 2), gmw::kSecondHandle);
    EXPECT_EQ(gmw::At16(m_kBodies[2], 0), 78);
    // Both pieces cast shadows: their roots, in handle order.
    std::vector<NiAVObject*> kShadowed;
    ASSERT_TRUE(GetShadowHooks().kFurnitureNodes);
    GetShadowHooks().kFurnitureNodes(kShadowed);
    EXPECT_EQ(kShadowed, (std::vector<NiAVObject*>{Root(gmw::kChairHandle), Root(gmw::kSecondHandle)}));
    // The server's values (35/63) go to the piece's animation.
    Send(35, 63, gmw::Body().U16(78).U16(0).U16(gmw::kChairHandle));
    EXPECT_EQ(GameMiniHouseState::Get().FindFurniture(gmw::kChairHandle)->usValueA, 78);
}

TEST_F(GameMiniHouseWorldTest, TheRoomEditTabOpensForTheOwnerWhateverTheEditMode)
{
    GameWindows& w = m_kGame.GetWindows();
    std::vector<NiRefPtr<PgWin>> kWindows;
    for (PgWin** ppkWin : {&w.m_pkMHInfoWin, &w.m_pkMHEditRoomWin})
    {
        NiRefPtr<PgWin> spWin = new PgWin();
        ASSERT_TRUE(spWin->Create(0, 0, 100, 100, nullptr, nullptr, 0));
        ASSERT_TRUE(UiWindowManager::Get().AddWindow(spWin.get()));
        *ppkWin = spWin.get();
        kWindows.push_back(spWin);
    }
    w.m_pkMHShownInfoWin = w.m_pkMHInfoWin;
    // The owner in edit mode 1 (the mode is no role): the room edit window opens in the panel.
    ASSERT_TRUE(House().IsOwner());
    ASSERT_EQ(WorldMap::Get().miniHouseMode, 1);
    m_kGame.MiniHouse().ShowMiniHouseTab(2);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(w.m_pkMHEditRoomWin));
    EXPECT_EQ(w.m_pkMHShownInfoWin, w.m_pkMHEditRoomWin);
    // A visitor's panel keeps its page.
    m_kGame.MiniHouse().ShowMiniHouseTab(0);
    House().EnterMiniHouse(false);
    m_kGame.MiniHouse().ShowMiniHouseTab(2);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(w.m_pkMHEditRoomWin));
    EXPECT_EQ(w.m_pkMHShownInfoWin, w.m_pkMHInfoWin);
    for (const NiRefPtr<PgWin>& spWin : kWindows)
        UiWindowManager::Get().RemoveWindow(spWin.get());
    w.m_pkMHInfoWin = w.m_pkMHEditRoomWin = w.m_pkMHShownInfoWin = nullptr;
}

namespace game_minihouse_world_tests
{
NiRefPtr<NiSourceTexture>& LockTestTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* LockTestTextureOf(uint32_t)
{
    return LockTestTexture().get();
}
}  // namespace game_minihouse_world_tests

// The lock on the game's own action window: seated on the chair its "Sit" (1) stays usable and
// its dance (20, no action of the chair) is greyed; getting up by the leave step or by the use
// released gives the dance back, and so does leaving the house.
// A state destroyed without its release step (the seats kept it from an operation) is not used
// again: lifting the lock through its window set read freed memory (the address checker's report).
TEST_F(GameMiniHouseWorldTest, AStateDestroyedWithoutItsReleaseStepIsNotUsedByTheSeats)
{
    InstallGameMiniHouseSeats();
    auto spGone = std::make_unique<GameFrameWork>();
    GetGameSeams().kOperation(spGone.get(), GameOperation::kMiniHouseMessage, 0, 0);
    spGone.reset();
    LiftFurnitureLock();
    ASSERT_NE(GetMiniHouseFurnitureOwner(), nullptr);
    EXPECT_FALSE(GetMiniHouseFurnitureOwner()->ReleaseFurnitureUse()) << "no use to release";
    EXPECT_TRUE(GameFrameWork::IsLive(&m_kGame));
}

TEST_F(GameMiniHouseWorldTest, SeatedTheActionWindowGreysWhatThePieceCannotDoUntilTheCharacterGetsUp)
{
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    for (uint8_t ucId : {1, 20})
    {
        TableRowBuilder kRow;
        kRow.PutU8(ucId).PutText(ucId == 1 ? "sit" : "dance", 32).PutText("say", 32).PutU16(0xFFFF);
        kRow.PutText("Action000", 32).PutU16(ucId).PutU32(1);
        kActions.AddRow(kRow);
    }
    const std::string kActionPath = std::string(GetProgramDir()) + "A.qzt";
    ASSERT_TRUE(kActions.WriteFile(kActionPath.c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kActionPath.c_str()));
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
    gmw::LockTestTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
    SetUiSceneHooks(nullptr, nullptr, nullptr, &gmw::LockTestTextureOf);
    ASSERT_TRUE(WriteSampleWindowScenes(os::ResolvePath(GetProgramDir())));
    ActionWin* pkWin = CreateActionWin(nullptr, &m_kGame.Action());
    ASSERT_NE(pkWin, nullptr);
    ASSERT_EQ(pkWin->GetActionCount(), 2u);
    m_kGame.GetWindows().m_pkActionWin = pkWin;
    InstallGameMiniHouseSeats();
    // The seams' state is the one the game's operations name.
    GetGameSeams().kOperation(&m_kGame, GameOperation::kMiniHouseMessage, 0, 0);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    Send(35, 36, gmw::Body().U8(1).Placement(gmw::kChairHandle, sample_minihouse::kChairItemId, 10, 20, 0.0f));

    const auto SitAndLock = [&] {
        ASSERT_TRUE(UseHouseFurniture(gmw::kChairHandle, 0, 1));
        SetFurnitureLock(m_kGame.GetWindows(), true);
        EXPECT_TRUE(pkWin->GetAction(0)->IsEnabled()) << "the chair's own action";
        EXPECT_FALSE(pkWin->GetAction(1)->IsEnabled()) << "the dance";
    };
    SitAndLock();
    LeaveHouseFurniture(g_PKMAINCHAR, false);
    EXPECT_TRUE(pkWin->GetAction(1)->IsEnabled()) << "the leave step ends the lock";
    SitAndLock();
    ASSERT_NE(GetMiniHouseFurnitureOwner(), nullptr);
    EXPECT_TRUE(GetMiniHouseFurnitureOwner()->ReleaseFurnitureUse());
    EXPECT_TRUE(pkWin->GetAction(1)->IsEnabled()) << "a released use ends the lock";
    // Leaving the house lifts the lock even when the character no longer sits (no leave step runs).
    SitAndLock();
    ASSERT_NE(g_PKMAINCHAR->GetMotionMode(), 4);
    ASSERT_EQ(&GetMiniHouseMapOwner(), &GetGameMiniHouseMapOwner());
    GetMiniHouseMapOwner().LeaveMiniHouse();
    EXPECT_TRUE(pkWin->GetAction(1)->IsEnabled()) << "leaving the house ends the lock";
    EXPECT_EQ(House().GetHouseEditMode(), MiniHouseWorld::EDIT_NONE);
    m_kGame.GetWindows().m_pkActionWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkWin);
    SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
    gmw::LockTestTexture() = nullptr;
    ActionViewInfoTable::Release();
}

namespace game_minihouse_world_tests
{
// The world's click in a house, wired as the program wires it (InstallGameState): a floor
// ("Floor" collision quad at z 0), two chairs (40 x 40 x 40, at (10, 20) and (110, 20)), a
// town-node object of the mini-house layer at (-200, -200) and the repair-kit and inventory
// windows.
class GameMiniHouseClickTest : public GameMiniHouseWorldTest
{
protected:
    void SetUp() override
    {
        GameMiniHouseWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        House().ClearMiniHouseScene();
        ASSERT_TRUE(WorldMap::Get().Initialize(64.0f, 64.0f));
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        InstallGameState();
        House().EnterMiniHouse(true);
        RecordHouseRequests();
        GameWindows& w = m_kGame.GetWindows();
        for (PgWin** ppkWin : {&w.m_pkInventoryWin, &w.m_pkMHItemInventoryWin, &w.m_pkMHEmotionWin, &w.m_pkMHMouseControlWin})
        {
            NiRefPtr<PgWin> spWin = new PgWin();
            ASSERT_TRUE(spWin->Create(0, 0, 100, 100, nullptr, nullptr, 0));
            ASSERT_TRUE(UiWindowManager::Get().AddWindow(spWin.get()));
            *ppkWin = spWin.get();
            m_kHeld.push_back(spWin);
        }

        NiRefPtr<NiTriShapeData> spFloor = GeomMakeShapeData(
            {NiPoint3(-500, -500, 0), NiPoint3(500, -500, 0), NiPoint3(500, 500, 0), NiPoint3(-500, 500, 0)},
            {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
        NiRefPtr<NiTriShape> spShape = new NiTriShape(spFloor.get());
        spShape->SetName("FloorTCollNode000");
        // The house's surface pick meets the floor's box volume, its top on the floor.
        auto* pkFloorData = new NiCollisionData(spShape.get());
        pkFloorData->SetCollisionMode(NiCollisionData::USE_ABV);
        pkFloorData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        const float afFloorExtent[3] = {500.0f, 500.0f, 2.0f};
        pkFloorData->SetModelABV(new NiBoxVolume(afFloorExtent, NiPoint3(0, 0, -2.0f), NiPoint3(1, 0, 0),
                                                 NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
        WorldMap::Get().GetCollisionTree()->AttachChild(spShape.get());
        WorldMap::Get().GetCollisionTree()->Update(0.0f, true);

        NiRefPtr<NiNode> spTownNode = new NiNode();
        spTownNode->SetName(HousePortalNodeMap::kNodeName);
        NiRefPtr<NiNode> spBody = new NiNode();
        auto* pkData = new NiCollisionData(spBody.get());
        pkData->SetCollisionMode(NiCollisionData::USE_ABV);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        const float afExtent[3] = {20.0f, 20.0f, 30.0f};
        pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, 30.0f), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                            NiPoint3(0, 0, 1)));
        spTownNode->AttachChild(spBody.get());
        spTownNode->SetTranslate(NiPoint3(-200.0f, -200.0f, 0.0f));
        ASSERT_TRUE(WorldMap::Get().AttachMiniHouseObject(spTownNode.get()));

        Send(35, 36, Body().U8(2).Placement(kChairHandle, kChairItemId, 10, 20, 0.0f)
                         .Placement(kSecondHandle, kChairItemId, 110, 20, 0.0f));
        ASSERT_NE(House().GetFurniture().Find(kChairHandle), nullptr);
        ASSERT_NE(House().GetFurniture().Find(kSecondHandle), nullptr);
    }
    void TearDown() override
    {
        GameWindows& w = m_kGame.GetWindows();
        w.m_pkInventoryWin = w.m_pkMHItemInventoryWin = w.m_pkMHEmotionWin = w.m_pkMHMouseControlWin = nullptr;
        for (PgWin* pkWin : std::vector<PgWin*>(UiWindowManager::Get().GetOpenList().begin(),
                                                UiWindowManager::Get().GetOpenList().end()))
            UiWindowManager::Get().CloseWindow(pkWin);
        WorldMap::Get().Shutdown();
        GetWorldPickHooks() = WorldPickHooks{};
        m_kHeld.clear();
        GameMiniHouseWorldTest::TearDown();
    }
    // The world's click straight down at (x, y), the scene updated first.
    int32_t Click(float fX, float fY)
    {
        WorldMap::Get().GetSceneRoot()->Update(0.0f, true);
        Char* pkChar = nullptr;
        NiPoint3 kGround;
        GroundItem* pkItem = nullptr;
        int32_t iObject = 0;
        return WorldMap::Get().ClassifyClickOuter(NiPoint3(fX, fY, 1000.0f), NiPoint3(0, 0, -1), pkChar, kGround,
                                                  pkItem, iObject);
    }
    // The house's classification of a frame of the pointer at (x, y).
    int32_t Drag(float fX, float fY)
    {
        WorldMap::Get().GetSceneRoot()->Update(0.0f, true);
        NiPoint3 kPoint;
        float fDistance = -1.0f;
        return WorldMap::Get().ClassifyMiniHouseDrag(NiPoint3(fX, fY, 1000.0f), NiPoint3(0, 0, -1), kPoint, fDistance);
    }
    // The pointer over the world point (x, y): the world's camera 1000 units straight above it, the
    // pointer at the middle of the test renderer's 640 x 480 target (a drawing scope keeps that
    // target in use, as a frame does).
    void PointAt(float fX, float fY)
    {
        NiCamera* pkCamera = WorldMap::Get().GetCamera();
        ASSERT_NE(pkCamera, nullptr);
        pkCamera->SetTranslate(fX, fY, 1000.0f);
        pkCamera->Update(0.0f);
        ASSERT_TRUE(pkCamera->LookAtPoint(NiPoint3(fX, fY, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
        WorldMap::Get().GetSceneRoot()->Update(0.0f, true);
        UiWindowManager::Get().SetPointer(320, 240);
    }
    bool RepairWindowOpen() const
    {
        const PgWin* pkWin = m_kGame.GetWindows().m_pkMHItemInventoryWin;
        return UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
    }

    std::vector<NiRefPtr<PgWin>> m_kHeld;
};
}  // namespace game_minihouse_world_tests

using game_minihouse_world_tests::GameMiniHouseClickTest;

// The click order of the world in a house, step by step: a selected piece, and the moving mode,
// silence every click (step 3); a mini-house object of the layer nearer than the ground is one
// (4, step 8) and the house's own pieces are not; on the ground the house answers by its edit
// mode (step 9): normal mode 8 on a piece (nothing selected by the click itself) and the ground
// (2) beside it, repair mode 5 on a piece, which becomes the hovered piece to repair, and 11
// beside every piece, which clears it; nothing under the ray is nothing (0).
TEST_F(GameMiniHouseClickTest, TheWorldsClickFollowsItsOrderToTheHousesAnswerByEditMode)
{
    GameMiniHouseState& rkState = GameMiniHouseState::Get();
    const struct
    {
        const char* pcStep;
        int32_t iMode;
        bool bSelected;
        float fX, fY;
        int32_t iCode;
        uint16_t usHover;
    } akCases[] = {
        {"3: a piece's menu is shown", 1, true, 10, 20, WorldMap::PICK_NOTHING, 0xFFFF},
        {"3: a piece is being moved", 3, false, 10, 20, WorldMap::PICK_NOTHING, 0xFFFF},
        {"8: the town node of the layer", 2, false, -200, -200, WorldMap::PICK_FURNITURE, 0xFFFF},
        {"9: normal mode, on a piece", 1, false, 10, 20, WorldMap::PICK_HOUSE_NORMAL_PIECE, 0xFFFF},
        {"9: normal mode, the floor", 1, false, 300, 300, WorldMap::PICK_GROUND, 0xFFFF},
        {"9: repair mode, on a piece", 2, false, 10, 20, WorldMap::PICK_HOUSE_PIECE, gmw::kChairHandle},
        {"9: repair mode, on the other piece", 2, false, 110, 20, WorldMap::PICK_HOUSE_PIECE, gmw::kSecondHandle},
        {"9: repair mode, the floor", 2, false, 300, 300, WorldMap::PICK_HOUSE_NO_PIECE, 0xFFFF},
        {"9: nothing under the ray", 2, false, 2000, 2000, WorldMap::PICK_NOTHING, 0xFFFF},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcStep);
        House().SetHouseEditMode(kCase.iMode);
        rkState.usSelectedObject = kCase.bSelected ? gmw::kChairHandle : 0xFFFF;
        EXPECT_EQ(Click(kCase.fX, kCase.fY), kCase.iCode);
        EXPECT_EQ(House().GetHoverHandle(), kCase.usHover);
        EXPECT_EQ(House().GetSelected(), nullptr) << "a click of the world selects nothing itself";
        House().SetFurnitureHover(0xFFFF);
    }
    EXPECT_TRUE(m_kCommands.empty());
}

// Repair mode through the game's receivers: a click on a piece makes it the repair's piece and
// opens the repair window with it; while the window is shown a click on another piece changes
// nothing; a click beside every piece closes the window as its cancel does.
TEST_F(GameMiniHouseClickTest, InRepairModeAClickedPieceOpensTheRepairWindowAndTheFloorClosesIt)
{
    GameMiniHouseState& rkState = GameMiniHouseState::Get();
    House().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    ASSERT_EQ(Click(10, 20), WorldMap::PICK_HOUSE_PIECE);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, WorldMap::PICK_HOUSE_PIECE, 0));
    EXPECT_EQ(rkState.usRepairKitTarget, gmw::kChairHandle);
    EXPECT_TRUE(RepairWindowOpen());
    EXPECT_TRUE(rkState.bInventoryLocked);

    // The window keeps its piece: the other chair is neither hovered nor chosen.
    ASSERT_EQ(Click(110, 20), WorldMap::PICK_HOUSE_PIECE);
    EXPECT_EQ(House().GetHoverHandle(), gmw::kChairHandle);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, WorldMap::PICK_HOUSE_PIECE, 0));
    EXPECT_EQ(rkState.usRepairKitTarget, gmw::kChairHandle);

    ASSERT_EQ(Click(300, 300), WorldMap::PICK_HOUSE_NO_PIECE);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, WorldMap::PICK_HOUSE_NO_PIECE, 0));
    EXPECT_FALSE(RepairWindowOpen());
    EXPECT_EQ(rkState.usRepairKitTarget, 0xFFFF);
    EXPECT_FALSE(rkState.bInventoryLocked);

    // Outside repair mode the kinds choose nothing.
    House().SetHouseEditMode(MiniHouseWorld::EDIT_NORMAL);
    House().SetFurnitureHover(gmw::kChairHandle);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kWorldObjectClicked, WorldMap::PICK_HOUSE_PIECE, 0));
    EXPECT_FALSE(RepairWindowOpen());
    EXPECT_EQ(rkState.usRepairKitTarget, 0xFFFF);
    const std::vector<std::string>& kSeams = GetReportedSeams();
    EXPECT_EQ(std::count(kSeams.begin(), kSeams.end(), GetGameOperationName(GameOperation::kWorldObjectClicked)), 0);
}

// The server's answer to a repair (12/52): a success (6768) gives the repaired furniture item the
// new date (its durability, item record bytes 25-28) and plays "InMyHome_Repair01" once at the
// piece's place; any other code changes neither. The chosen piece is forgotten either way. The
// piece's handle is also the location of its item (here the bag, slot 6).
TEST_F(GameMiniHouseClickTest, ASuccessfulRepairGivesTheItemItsNewDateAndPlaysTheRepairEffectAtThePiece)
{
    constexpr uint16_t kRepairedPiece = (kInvBag << 10) | 6;
    constexpr uint32_t kOldDate = 0x00020D18;
    constexpr uint32_t kNewDate = 0x12345678;
    EffectScenes kScenes({"InMyHome_Repair01"});
    ASSERT_TRUE(kScenes.Ready());
    Send(35, 36, gmw::Body().U8(1).Placement(kRepairedPiece, sample_minihouse::kChairItemId, 200, 40, 0.0f));
    ASSERT_NE(Root(kRepairedPiece), nullptr);
    WorldMap::Get().GetSceneRoot()->Update(0.0f, true);
    const NiPoint3 kPiecePlace = Root(kRepairedPiece)->GetWorldTranslate();

    const struct
    {
        const char* pcCase;
        uint16_t usCode;
        uint32_t uiDateAfter;
        size_t uiEffects;
    } akCases[] = {
        {"refused", 1234, kOldDate, 0},
        {"repaired", 6768, kNewDate, 1},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcCase);
        Inventory::Reset();
        ItemRecord kRecord{};
        kRecord[0] = static_cast<uint8_t>(sample_minihouse::kChairItemId & 0xFF);
        kRecord[1] = static_cast<uint8_t>(sample_minihouse::kChairItemId >> 8);
        for (uint32_t i = 0; i < 4; ++i)
            kRecord[25 + i] = static_cast<uint8_t>(kOldDate >> (8 * i));
        ItemObjectPtr spItem = new gmw::FurnitureItem(kRecord);
        ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), 6));
        // A probe learns the id the next effect will get, and leaves nothing behind.
        EffectId uiProbe = 0;
        ASSERT_TRUE(EffectManager::Get().PlayEffectAt("InMyHome_Repair01", NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), 0.0f,
                                                      1.0f, &uiProbe));
        EffectManager::Get().RemoveEffect(uiProbe);
        ASSERT_EQ(EffectManager::Get().GetCount(), 0u);

        GameMiniHouseState::Get().usRepairKitTarget = kRepairedPiece;
        Send(12, 52, gmw::Body().U32(kNewDate).U16(kCase.usCode));

        const ItemRecord& kAfter = spItem->GetRecord();
        EXPECT_EQ(uint32_t(kAfter[25]) | uint32_t(kAfter[26]) << 8 | uint32_t(kAfter[27]) << 16 | uint32_t(kAfter[28]) << 24,
                  kCase.uiDateAfter);
        EXPECT_EQ(EffectManager::Get().GetCount(), kCase.uiEffects);
        if (kCase.uiEffects == 1)
        {
            const Effect* pkEffect = EffectManager::Get().Find(uiProbe + 1);
            ASSERT_NE(pkEffect, nullptr);
            EXPECT_FLOAT_EQ(pkEffect->GetTranslate().x, kPiecePlace.x);
            EXPECT_FLOAT_EQ(pkEffect->GetTranslate().y, kPiecePlace.y);
            EXPECT_FLOAT_EQ(pkEffect->GetTranslate().z, kPiecePlace.z);
        }
        EXPECT_EQ(GameMiniHouseState::Get().usRepairKitTarget, 0xFFFF);
        EffectManager::Get().RemoveAll();
    }
    Inventory::Reset();
}

// A placed piece's handle is the furniture value of its item (item record bytes 3-4), which lies in
// a house inventory under a location of its own: the repair's answer finds that item by it.
TEST_F(GameMiniHouseClickTest, ARepairFindsThePiecesItemByItsFurnitureValue)
{
    constexpr uint16_t kPiece = 0x0203;  // read as a location: type 0, slot 515, no item
    constexpr uint32_t kOldDate = 0x00020D18;
    constexpr uint32_t kNewDate = 0x12345678;
    Send(35, 36, gmw::Body().U8(1).Placement(kPiece, sample_minihouse::kChairItemId, 200, 40, 0.0f));
    ASSERT_NE(Root(kPiece), nullptr);
    Inventory::Reset();
    ItemRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(sample_minihouse::kChairItemId & 0xFF);
    kRecord[1] = static_cast<uint8_t>(sample_minihouse::kChairItemId >> 8);
    kRecord[3] = static_cast<uint8_t>(kPiece & 0xFF);
    kRecord[4] = static_cast<uint8_t>(kPiece >> 8);
    for (uint32_t i = 0; i < 4; ++i)
        kRecord[25 + i] = static_cast<uint8_t>(kOldDate >> (8 * i));
    ItemObjectPtr spItem = new gmw::FurnitureItem(kRecord);
    ASSERT_TRUE(Inventory::Get().PlaceFurniture(13, 4, spItem.get()));
    GameMiniHouseState::Get().usRepairKitTarget = kPiece;
    Send(12, 52, gmw::Body().U32(kNewDate).U16(6768));
    const ItemRecord& kAfter = spItem->GetRecord();
    EXPECT_EQ(uint32_t(kAfter[25]) | uint32_t(kAfter[26]) << 8 | uint32_t(kAfter[27]) << 16 | uint32_t(kAfter[28]) << 24,
              kNewDate);
    EffectManager::Get().RemoveAll();
    Inventory::Reset();
}

// The house's frame of the pointer (the drag classification): normal mode selects the piece as a
// user click (8), the moving mode grabs the owner's piece (5) and drops the piece in the hand
// (6, the drop sent as 35/31), repair mode hovers the piece (5) and clears it beside every piece
// (11); the distance is the ground's.
TEST_F(GameMiniHouseClickTest, TheHousesFrameSelectsGrabsDropsAndHovers)
{
    House().SetHouseEditMode(MiniHouseWorld::EDIT_NORMAL);
    EXPECT_EQ(Drag(300, 300), WorldMap::PICK_NOTHING);
    EXPECT_EQ(Drag(10, 20), WorldMap::PICK_HOUSE_NORMAL_PIECE);
    EXPECT_EQ(House().GetSelected(), House().GetFurniture().Find(gmw::kChairHandle));

    House().SetHouseEditMode(MiniHouseWorld::EDIT_MOVE);
    EXPECT_EQ(Drag(110, 20), WorldMap::PICK_HOUSE_PIECE);
    ASSERT_NE(House().GetMovedNode(), nullptr);
    EXPECT_EQ(House().GetGrabbedHandle(), gmw::kSecondHandle);
    EXPECT_EQ(Drag(300, 300), WorldMap::PICK_HOUSE_DROPPED);
    EXPECT_EQ(m_kCommands, (std::vector<int>{31}));

    House().ReleaseGrabbedFurniture();
    House().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    EXPECT_EQ(Drag(10, 20), WorldMap::PICK_HOUSE_PIECE);
    EXPECT_EQ(House().GetHoverHandle(), gmw::kChairHandle);
    EXPECT_EQ(Drag(300, 300), WorldMap::PICK_HOUSE_NO_PIECE);
    EXPECT_EQ(House().GetHoverHandle(), 0xFFFF);
}

// The house's tools under a real pointer, through the world's camera: the camera drag highlights
// the piece under the pointer with its highlight row and a release over the same piece shows its
// information; a piece picked up follows the floor under the pointer (not beyond the floor) and a
// press puts it down (35/31) and takes the control window's marker; in normal mode a press on the
// piece of the refuse question asks it; in repair mode the piece under the pointer is hovered
// without a press.
TEST_F(GameMiniHouseClickTest, TheEditMouseAndTheCameraDragReadThePieceAndTheFloorUnderThePointer)
{
    constexpr uint16_t kChairAni = 77;
    DataTableWriter kAni(MiniHouseObjAniTable::kLayoutId);
    ASSERT_TRUE(kAni.AddRow(TableRowBuilder().PutU16(70).PutU16(sample_minihouse::kChairRowId).PutU8(0).PutU16(100).PutZeros(16)));
    ASSERT_TRUE(kAni.AddRow(TableRowBuilder().PutU16(kChairAni).PutU16(sample_minihouse::kChairRowId).PutU8(0).PutU16(30000).PutZeros(16)));
    const std::string kAniPath = std::string(GetProgramDir()) + "O.qzt";
    ASSERT_TRUE(kAni.WriteFile(kAniPath.c_str()));
    ASSERT_TRUE(MiniHouseObjAniTable::Load(kAniPath.c_str()));
    struct AniReleased
    {
        ~AniReleased() { MiniHouseObjAniTable::Release(); }
    } kAniReleased;
    struct WindowHooksRestored
    {
        GameMiniHouseWindowHooks kSaved = GetGameMiniHouseWindowHooks();
        ~WindowHooksRestored() { GetGameMiniHouseWindowHooks() = kSaved; }
    } kWindowHooksRestored;
    std::vector<MiniHouseWinOp> kWinOps;
    GetGameMiniHouseWindowHooks().kWindowOp = [&](GameFrameWork*, MiniHouseWinOp eOp, uintptr_t, uintptr_t) {
        kWinOps.push_back(eOp);
        return false;
    };
    GeomDrawingScope kScope(*m_spRenderer);
    ASSERT_TRUE(kScope.IsOpen());
    GameMiniHouseState& rkState = GameMiniHouseState::Get();
    UiWindowManager& kUi = UiWindowManager::Get();
    GameWindows& w = m_kGame.GetWindows();

    // The camera drag in normal mode.
    House().SetHouseEditMode(MiniHouseWorld::EDIT_NORMAL);
    PointAt(10, 20);
    m_kGame.MiniHouse().OnHouseDragStart();
    EXPECT_EQ(rkState.usHighlight, gmw::kChairHandle);
    EXPECT_EQ(rkState.usHighlightAni, kChairAni);
    EXPECT_EQ(rkState.usDragHighlight, gmw::kChairHandle);
    m_kGame.MiniHouse().OnHouseDragEnd();
    EXPECT_EQ(rkState.usEmotionFurniture, gmw::kChairHandle) << "released over the same piece: its information";
    EXPECT_EQ(kWinOps, std::vector<MiniHouseWinOp>{MiniHouseWinOp::kShowFurnitureInfo});
    EXPECT_EQ(rkState.usDragHighlight, 0xFFFF);
    // Released elsewhere: no information; a drag over the floor clears the highlight.
    rkState.usEmotionFurniture = 0xFFFF;
    kWinOps.clear();
    m_kGame.MiniHouse().OnHouseDragStart();
    PointAt(300, 300);
    m_kGame.MiniHouse().OnHouseDragEnd();
    EXPECT_EQ(rkState.usEmotionFurniture, 0xFFFF);
    m_kGame.MiniHouse().OnHouseDragStart();
    EXPECT_EQ(rkState.usHighlight, 0xFFFF);
    EXPECT_EQ(rkState.usDragHighlight, 0xFFFF);
    EXPECT_TRUE(kWinOps.empty());

    // The highlighted piece picked up follows the floor under the pointer.
    rkState.usHighlight = gmw::kChairHandle;
    m_kGame.MiniHouse().PickUpHighlightedFurniture();
    ASSERT_TRUE(rkState.bPlacing);
    ASSERT_NE(House().GetMovedNode(), nullptr);
    PointAt(60, 40);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    EXPECT_EQ(w.m_pkMHMouseControlWin->GetX(), 320) << "the control window follows the pointer";
    EXPECT_FLOAT_EQ(House().GetMovedNode()->GetTranslate().x, 60.0f);
    EXPECT_FLOAT_EQ(House().GetMovedNode()->GetTranslate().y, 40.0f);
    PointAt(2000, 2000);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    EXPECT_FLOAT_EQ(House().GetMovedNode()->GetTranslate().x, 60.0f) << "beyond the floor it stays";
    EXPECT_TRUE(m_kCommands.empty());
    // A press puts it down where it is.
    PointAt(60, 40);
    kUi.Pressed(UI_BUTTON_LEFT).SetCount(1);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    kUi.Pressed(UI_BUTTON_LEFT).SetCount(0);
    ASSERT_EQ(m_kCommands, std::vector<int>{31});
    EXPECT_EQ(gmw::At16(m_kBodies[0], 1), gmw::kChairHandle);
    EXPECT_FLOAT_EQ(gmw::AtF32(m_kBodies[0], 3), 60.0f);
    EXPECT_EQ(kWinOps, std::vector<MiniHouseWinOp>{MiniHouseWinOp::kHideMouseControlMarker});
    House().ReleaseGrabbedFurniture();
    rkState.bPlacing = false;

    // Normal mode: a press on the piece of the refuse question asks it; on another piece it does not.
    constexpr uint16_t kRefusePiece = 60000;
    Send(35, 36, gmw::Body().U8(1).Placement(kRefusePiece, sample_minihouse::kChairItemId, 200, 100, 0.0f));
    ASSERT_NE(House().GetFurniture().Find(kRefusePiece), nullptr);
    House().SetHouseEditMode(MiniHouseWorld::EDIT_NORMAL);
    PointAt(110, 20);
    kUi.Pressed(UI_BUTTON_LEFT).SetCount(1);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    EXPECT_TRUE(OpenBoxes().empty());
    PointAt(200, 100);
    EXPECT_FALSE(m_kGame.MiniHouse().UpdateHouseEditMouse());
    kUi.Pressed(UI_BUTTON_LEFT).SetCount(0);
    EXPECT_EQ(OpenBoxes().size(), 1u) << "the refuse question";

    // Repair mode: the piece under the pointer is hovered every frame, without a press.
    House().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    PointAt(110, 20);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    EXPECT_EQ(House().GetHoverHandle(), gmw::kSecondHandle);
    PointAt(300, 300);
    m_kGame.MiniHouse().UpdateHouseEditMouse();
    EXPECT_EQ(House().GetHoverHandle(), 0xFFFF);
}
