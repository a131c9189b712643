// The dice manager as the program installs it: made with the in-game state's listener managers,
// reached by the state's question whether the player sits at the table, fed by the state's
// dispatcher, left when the game moves to another server, released with the managers.
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/MusicBank.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/dice/GameDice.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/link/GameLinks.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/tests/SampleSoundScope.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class GameDiceInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGameState();
        m_upGame = std::make_unique<GameFrameWork>();
    }
    void TearDown() override
    {
        RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
        m_upGame.reset();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
    }
    std::unique_ptr<GameFrameWork> m_upGame;
};
}  // namespace

TEST_F(GameDiceInstallTest, TheTableIsJoinedThroughTheDispatcherAndLeftOnAServerLink)
{
    EXPECT_EQ(GetDiceGameMgr(), nullptr);
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    ASSERT_NE(GetDiceGameMgr(), nullptr);
    EXPECT_EQ(GetDiceGameMgr()->GetOwner(), static_cast<PgEventSink*>(m_upGame.get()));
    EXPECT_FALSE(RunGameOperation(m_upGame.get(), GameOperation::kDiceGameJoined));

    std::vector<uint8_t> kJoin(50, 0);
    kJoin[0] = DiceGameMgr::kJoinOk & 0xFF;
    kJoin[1] = DiceGameMgr::kJoinOk >> 8;
    kJoin[23] = 1;
    ByteReader kReader(kJoin.data(), kJoin.size());
    m_upGame->OnPacket(43, 2, kReader);
    EXPECT_TRUE(GetDiceGameMgr()->IsJoined());
    EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kDiceGameJoined));

    // Moving to another server ends the game at the table.
    m_upGame->Links().ResetWindowsOnServerLink();
    EXPECT_FALSE(RunGameOperation(m_upGame.get(), GameOperation::kDiceGameJoined));

    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_EQ(GetDiceGameMgr(), nullptr);
}

TEST_F(GameDiceInstallTest, TheHouseLeavesThroughTheTableAndItsMessagesReachTheManager)
{
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    ASSERT_NE(GetDiceGameMgr(), nullptr);
    ASSERT_TRUE(MiniHouseWorld::GetHooks().kJoinDiceGame) << "a double click on a dice table";
    // The framework messages of the table are the dice's (217 join, 218 reward, 219 money asked).
    for (uintptr_t uiMessage : {217u, 218u, 219u})
        EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kMiniHouseMessage, uiMessage, 0)) << uiMessage;

    std::vector<uint8_t> kJoin(50, 0);
    kJoin[0] = DiceGameMgr::kJoinOk & 0xFF;
    kJoin[1] = DiceGameMgr::kJoinOk >> 8;
    ByteReader kReader(kJoin.data(), kJoin.size());
    m_upGame->OnPacket(43, 2, kReader);
    ASSERT_TRUE(GetDiceGameMgr()->IsJoined());
    // Leaving the house while seated marks the house's leave and asks the table first.
    m_upGame->MiniHouse().LeaveMiniHouse();
    EXPECT_TRUE(GetDiceGameMgr()->IsLeavePending());
    // The house's leave answer (35/25 with its success code 4481) while seated ends the game at
    // the table; a refused leave does not.
    const uint8_t aucRefused[2] = {0xC2, 0x11};
    ByteReader kRefused(aucRefused, sizeof(aucRefused));
    m_upGame->OnPacket(35, 25, kRefused);
    EXPECT_TRUE(GetDiceGameMgr()->IsJoined());
    const uint8_t aucLeft[2] = {4481 & 0xFF, 4481 >> 8};
    ByteReader kLeft(aucLeft, sizeof(aucLeft));
    m_upGame->OnPacket(35, 25, kLeft);
    EXPECT_FALSE(GetDiceGameMgr()->IsJoined());
}

TEST_F(GameDiceInstallTest, TheTablesSoundsAreReleasedWhenBettingClosesAndWhenThePlayerLeaves)
{
    // The sound system on a loopback driver, with the sample sounds in the program's ResSound.
    SampleSoundScope kSoundScope;
    ASSERT_TRUE(kSoundScope.Started());
    SoundManager& kSound = SoundManager::GetInstance();
    InterfaceSoundBank* pkInterface = kSound.GetInterfaceBank();
    MusicBank* pkMusic = kSound.GetMusicBank();
    ASSERT_NE(pkInterface, nullptr);
    ASSERT_NE(pkMusic, nullptr);
    RunGameStep(m_upGame.get(), GameStep::kListenerManagers, 0.0f);
    ASSERT_NE(GetDiceGameMgr(), nullptr);
    auto Message = [this](int iCommand, std::vector<uint8_t> kBody) {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(43, iCommand, kReader);
    };

    // Joining in the betting state plays the table's connect sound (32).
    std::vector<uint8_t> kJoin(50, 0);
    kJoin[0] = DiceGameMgr::kJoinOk & 0xFF;
    kJoin[1] = DiceGameMgr::kJoinOk >> 8;
    kJoin[23] = 1;
    Message(2, kJoin);
    ASSERT_TRUE(GetDiceGameMgr()->IsJoined());
    ASSERT_NE(pkInterface->GetSourceAt(32), nullptr);
    // Betting closes (43/33, 7376) in the betting state: the interface bank's sounds are stopped
    // and released, not only stopped.
    Message(33, {DiceGameMgr::kBettingClosed & 0xFF, DiceGameMgr::kBettingClosed >> 8});
    EXPECT_EQ(pkInterface->GetSourceAt(32), nullptr);
    EXPECT_EQ(pkInterface->GetInstanceCount(), 0u);

    // The countdown's restart (43/44, kind 0) releases them as well.
    kSound.PlayUiSound(39);
    ASSERT_NE(pkInterface->GetSourceAt(39), nullptr);
    Message(44, {0, 0, 0});
    EXPECT_EQ(pkInterface->GetSourceAt(39), nullptr);

    // Leaving the table (43/6, 7312) releases the interface bank and the first (music) bank.
    kSound.PlayUiSound(41);
    kSound.PlayMusic("field_day.mp3");
    const int32_t iMusicSlot = pkMusic->GetCurrentSlot();
    ASSERT_NE(pkInterface->GetSourceAt(41), nullptr);
    ASSERT_NE(pkMusic->GetSourceAt(iMusicSlot), nullptr);
    Message(6, {DiceGameMgr::kLeaveOk & 0xFF, DiceGameMgr::kLeaveOk >> 8});
    EXPECT_FALSE(GetDiceGameMgr()->IsJoined());
    EXPECT_EQ(pkInterface->GetSourceAt(41), nullptr);
    EXPECT_EQ(pkMusic->GetSourceAt(iMusicSlot), nullptr);
    EXPECT_EQ(pkMusic->GetInstanceCount(), 0u);
    RunGameStep(m_upGame.get(), GameStep::kReleaseListenerManagers, 0.0f);
}

TEST(GameDiceReportItemTest, TheRoomEditLocationNamesTheFurnitureItemOfTheMoneyWindows)
{
    Inventory::Reset();
    ItemRecord kRecord{};
    kRecord[0] = 0x03;
    kRecord[1] = 0x10;
    ItemObjectPtr spItem(new ChargedValueItem(kRecord));
    ASSERT_TRUE(Inventory::Get().PlaceFurniture(kInvFurnitureC, 5, spItem.get()));
    // The room-edit window hands over type << 10 | slot: the item is found there and nowhere else.
    EXPECT_EQ(DiceReportItem(static_cast<uint16_t>(kInvFurnitureC << 10 | 5)), spItem.get());
    const struct
    {
        uint16_t usLocation;
        const char* pcWhat;
    } kNone[] = {
        {static_cast<uint16_t>(kInvFurnitureC << 10 | 6), "an empty slot of the type"},
        {static_cast<uint16_t>(kInvFurnitureB << 10 | 5), "the slot of another type"},
        {static_cast<uint16_t>(kInvFurnitureC << 10 | 98), "a slot past the type's 98"},
        {static_cast<uint16_t>(2 << 10 | 5), "a type that is no furniture inventory"},
        {0, "nothing chosen yet"},
        {0xFFFF, "the largest value"},
        // The cell index the window counts (tab 2 of 98 slots, slot 5) is no location.
        {2 * 98 + 5, "a cell index"},
    };
    for (const auto& k : kNone)
        EXPECT_EQ(DiceReportItem(k.usLocation), nullptr) << k.pcWhat;
    Inventory::Reset();
}
