// The in-game state's receivers of the inventory window: the item handlers' cell changes and list
// events reach the window's cells and item pages, the dim operation (framework messages 221 and
// 222) dims and restores its bag cells, entering the world closes the ride-pet, kingdom-quest and
// item tooltip windows, the frame's automatic pick-up runs only while the pick-up effect is on, and
// the item windows find their owner interfaces in the state's items owner.
#include "client/app/framework/PgOwnerParts.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameInventoryWindow.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/items/inventory/InventoryPages.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <memory>
#include <vector>

namespace game_inventory_window_tests
{
void DropRequest(const WindowRequest&) {}

class GameInventoryWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_upTables = std::make_unique<ItemTableScope>();
        ASSERT_TRUE(m_upTables->Ready());
        SetInventoryRequestSender(&DropRequest);
        GetGameSeams() = GameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        // The receivers installed before record what reaches them.
        GetGameSeams().kOperation = [this](GameFrameWork*, GameOperation eOperation, uintptr_t, uintptr_t) {
            m_kPassedOperations.push_back(eOperation);
            return false;
        };
        GetGameSeams().kStep = [this](GameFrameWork*, GameStep eStep, float) { m_kPassedSteps.push_back(eStep); };
        GetGameMessageWindowSeams().kEvent = [this](GameWindowEvent eEvent, uint32_t, uint32_t, std::span<const uint8_t>) {
            m_kPassedEvents.push_back(eEvent);
        };
        InstallGameInventoryWindow();
        m_upGame = std::make_unique<GameFrameWork>();
        m_pkWin = CreateInventoryWin(m_upGame.get());
        ASSERT_NE(m_pkWin, nullptr);
        m_pkWin->ShowAllCells();
        m_upGame->GetWindows().m_pkInventoryWin = m_pkWin;
    }
    void TearDown() override
    {
        m_upGame->GetWindows() = GameWindows();
        GameTooltips::Get() = GameTooltips();
        m_upGame.reset();
        GetGameSeams() = GameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        SetInventoryRequestSender(nullptr);
        CharMgr::Get().Reset();
        m_upTables.reset();
        WindowTest::TearDown();
    }
    static PgWin* OpenFrame()
    {
        PgWin* pkWin = CreateWindowOf<PgWinFrame>([](PgWinFrame& rkWin) { return rkWin.PgWin::Create(0, 0, 50, 20, nullptr, "Plain", 0); });
        UiWindowManager::Get().OpenWindow(pkWin);
        return pkWin;
    }

    std::unique_ptr<ItemTableScope> m_upTables;
    std::unique_ptr<GameFrameWork> m_upGame;
    InventoryWin* m_pkWin = nullptr;
    std::vector<GameOperation> m_kPassedOperations;
    std::vector<GameStep> m_kPassedSteps;
    std::vector<GameWindowEvent> m_kPassedEvents;
};
}  // namespace game_inventory_window_tests
using game_inventory_window_tests::GameInventoryWindowTest;

TEST_F(GameInventoryWindowTest, TheItemHandlersReachTheCellsAndTheItemPages)
{
    const ItemObjectPtr spItem = CreateItemById(1000);
    EXPECT_EQ(SetInventoryWindowCell(kInvBag, 3, spItem.get()), 1);
    EXPECT_EQ(m_pkWin->GetBagCell(3)->GetObject(), spItem.get());
    EXPECT_EQ(SetInventoryWindowCell(kInvEquipment, 7, spItem.get()), 1);
    EXPECT_EQ(m_pkWin->GetEquipCell(7)->GetObject(), spItem.get());
    // The compensation page's cell shows an item of inventory type 2.
    EXPECT_EQ(SetInventoryWindowCell(kInvList2, 0, spItem.get()), 1);
    EXPECT_TRUE(m_pkWin->GetCompensationPage()->GetCell(0)->IsEnabled());
    EXPECT_EQ(SetInventoryWindowCell(kInvList2, 0, nullptr), 1);
    EXPECT_FALSE(m_pkWin->GetCompensationPage()->GetCell(0)->IsEnabled());
    EXPECT_EQ(SetInventoryWindowCell(kInvStorage, 0, spItem.get()), 0);
    // A list answer without entries steps the charged page back; other events pass on.
    m_pkWin->GetChargedPage()->SetPageIndex(2);
    PostGameWindowEvent(GameWindowEvent::kEntryListAnswered);
    EXPECT_EQ(m_pkWin->GetChargedPage()->GetPageIndex(), 1);
    PostGameWindowEvent(GameWindowEvent::kRefreshEntryList);
    PostGameWindowEvent(GameWindowEvent::kRefreshInventory);
    PostGameWindowEvent(GameWindowEvent::kRefreshQuestFinish);
    EXPECT_EQ(m_kPassedEvents, std::vector<GameWindowEvent>{GameWindowEvent::kRefreshQuestFinish});
}

// The item windows, made with the state as their event sink, find their owner interfaces in the
// state's items owner; what those interfaces share with the other owners reaches the state.
TEST_F(GameInventoryWindowTest, TheItemWindowsFindTheItemsOwnerAmongTheStatesOwnerParts)
{
    PgEventSink* pkSink = m_upGame.get();
    GameItems& rkItems = m_upGame->Items();
    ASSERT_EQ(FindOwnerInterface<ItemRepairOwner>(pkSink), static_cast<ItemRepairOwner*>(&rkItems));
    EXPECT_EQ(FindOwnerInterface<StorageWinOwner>(pkSink), static_cast<StorageWinOwner*>(&rkItems));
    ASSERT_EQ(FindOwnerInterface<MoneyWinOwner>(pkSink), static_cast<MoneyWinOwner*>(&rkItems));
    EXPECT_EQ(FindOwnerInterface<InventoryActionOwner>(pkSink), static_cast<InventoryActionOwner*>(&rkItems));
    // A money dialog that takes the Escape key takes it from the state's own Escape steps.
    m_upGame->SetEscapeEnabled(true);
    FindOwnerInterface<MoneyWinOwner>(pkSink)->ClearEscapeUnhandled();
    EXPECT_FALSE(m_upGame->IsEscapeEnabled());
    // The repair window's owner reaches the state's inventory window.
    EXPECT_TRUE(FindOwnerInterface<ItemRepairOwner>(pkSink)->HasRepairInventoryWin());
    m_upGame->GetWindows().m_pkInventoryWin = nullptr;
    EXPECT_FALSE(FindOwnerInterface<ItemRepairOwner>(pkSink)->HasRepairInventoryWin());
    m_upGame->GetWindows().m_pkInventoryWin = m_pkWin;
}

TEST_F(GameInventoryWindowTest, TheDimOperationDimsAndRestoresTheBagCells)
{
    EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kInventoryCellsDimmed, 1));
    EXPECT_TRUE(m_pkWin->GetBagCell(0)->IsDimmed());
    EXPECT_TRUE(m_pkWin->GetBagCell(95)->IsDimmed());
    EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kInventoryCellsDimmed, 0));
    EXPECT_FALSE(m_pkWin->GetBagCell(0)->IsDimmed());
    EXPECT_TRUE(m_kPassedOperations.empty());
    RunGameOperation(m_upGame.get(), GameOperation::kToggleSkillWin);
    EXPECT_EQ(m_kPassedOperations, std::vector<GameOperation>{GameOperation::kToggleSkillWin});
}

TEST_F(GameInventoryWindowTest, EnteringTheWorldClosesTheRidePetKingdomQuestAndItemTooltipWindows)
{
    GameWindows& rkWindows = m_upGame->GetWindows();
    rkWindows.m_pkRidePetWin = OpenFrame();
    rkWindows.m_pkKingdomQuestWin = OpenFrame();
    PgWin* pkStays = OpenFrame();
    GameTooltips::Get().pkItem = OpenFrame();
    EXPECT_TRUE(RunGameOperation(m_upGame.get(), GameOperation::kEntryCloseWindows));
    UiWindowManager& kUi = UiWindowManager::Get();
    EXPECT_FALSE(kUi.IsOpen(rkWindows.m_pkRidePetWin));
    EXPECT_FALSE(kUi.IsOpen(rkWindows.m_pkKingdomQuestWin));
    EXPECT_FALSE(GameTooltips::Get().pkItem->IsVisible());
    EXPECT_TRUE(kUi.IsOpen(pkStays));
    EXPECT_TRUE(m_kPassedOperations.empty());
}

TEST_F(GameInventoryWindowTest, AutomaticPickUpRunsOnlyWhileThePickUpEffectIsOn)
{
    // Every usable bag cell holds an item: a pick-up that runs asks the server (4, 188) and
    // waits for its answer, which the pending flag shows.
    for (uint32_t i = 0; i < 48; ++i)
    {
        const ItemObjectPtr spItem = CreateItemById(1000);
        ASSERT_TRUE(spItem);
        ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), i));
    }
    RunGameStep(m_upGame.get(), GameStep::kAutoPickUp, 0.1f);
    EXPECT_FALSE(m_upGame->Items().IsPickUpPending()) << "no main character";
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    RunGameStep(m_upGame.get(), GameStep::kAutoPickUp, 0.1f);
    EXPECT_FALSE(m_upGame->Items().IsPickUpPending()) << "the effect is off";
    g_PKMAINCHAR->SetWeaponEffectEnabled(true);
    RunGameStep(m_upGame.get(), GameStep::kAutoPickUp, 0.1f);
    EXPECT_TRUE(m_upGame->Items().IsPickUpPending());
    Inventory::Reset();
    RunGameStep(m_upGame.get(), GameStep::kPartyWindows, 0.1f);
    EXPECT_EQ(m_kPassedSteps, std::vector<GameStep>{GameStep::kPartyWindows});
}
