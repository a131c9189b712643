// The in-game state's receivers of the crafting windows, installed by the program's own
// installation: the soul-stone list (15/5) fills the stone offers, the upgrade result (12/24)
// reaches the open upgrade window, the karis result (12/43) clears the karis window's slot on
// success and its busy flag either way; "opendlg weapontitle" resets the upgrade window.
#include "client/states/game/crafting/GameCrafting.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/crafting/ItemUpgradeWin.h"
#include "client/windows/npc/crafting/MakeKarisWin.h"
#include "client/windows/tests/crafting/CraftingTestSupport.h"
#include "engine/input/NiInputDI8Keyboard.h"
#include "platform/input/DirectInputKeys.h"

#include <memory>

namespace gamecraftingtest
{
using namespace craftingtest;

class GameCraftingWindowsTest : public CraftingWindowTest
{
protected:
    void SetUp() override
    {
        CraftingWindowTest::SetUp();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        InstallGameState();
        m_upGame = std::make_unique<GameFrameWork>();
    }
    void TearDown() override
    {
        m_upGame.reset();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        GetGameEventWindowHooks() = GameEventWindowHooks();
        GetGameSeams() = GameSeams();
        CraftingWindowTest::TearDown();
    }
    int Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }

    std::unique_ptr<GameFrameWork> m_upGame;
};
}  // namespace gamecraftingtest
using gamecraftingtest::GameCraftingWindowsTest;

TEST_F(GameCraftingWindowsTest, TheSoulStoneListFillsTheOffersAndAShortOneLeavesNone)
{
    std::vector<uint8_t> kList;
    for (uint32_t uiValue : {7u, 15u, 100u, 8u, 30u, 40u})
        PutU32(kList, uiValue);
    Send(15, 5, kList);
    EXPECT_EQ(ShopItemLists::Get().GetStoneRecord1(), (std::array<uint32_t, 3>{7, 15, 100}));
    EXPECT_EQ(ShopItemLists::Get().GetStoneRecord2(), (std::array<uint32_t, 3>{8, 30, 40}));
    kList.pop_back();
    Send(15, 5, kList);
    EXPECT_EQ(ShopItemLists::Get().GetStoneRecord1(), (std::array<uint32_t, 3>{}));
}

TEST_F(GameCraftingWindowsTest, TheUpgradeResultReachesTheSpinningWindowAndTheScriptResetsIt)
{
    LoadItems({{3001, 5, 1, 0, 1, 9}, {3002, 14, 10, 0, 0, 9}});
    ItemUpgradeWin* pkWin = CreateItemUpgradeWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    m_upGame->GetWindows().m_pkItemUpgradeWin = pkWin;
    // A result while the window is closed or idle changes nothing.
    Send(12, 24, {0xC3, 0x08});
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    for (auto [usId, uiBag, uiSlot] : {std::tuple<uint16_t, uint32_t, uint32_t>{3001, 0, 8}, {3002, 1, 2}})
    {
        ASSERT_NE(PutInBag(usId, uiBag), nullptr);
        DragSlotIcon kIcon;
        kIcon.m_auiValues[0] = uiBag;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(Inventory::Get().GetItem(kInvBag, uiBag));
        ASSERT_TRUE(pkWin->DropOnSlot(*pkWin->GetSlot(uiSlot), kIcon, nullptr));
    }
    pkWin->OnEvent5(ItemUpgradeWin::kOk, 0);
    ASSERT_TRUE(pkWin->IsBusy());
    Send(12, 24, {0xC3});  // short: dropped
    EXPECT_FALSE(pkWin->IsResultReceived());
    Send(12, 24, {0xC3, 0x08});  // 2243
    EXPECT_TRUE(pkWin->IsResultReceived());
    EXPECT_EQ(pkWin->GetResultCode(), 2243);
    // The NPC script's "opendlg weapontitle" resets the window.
    RunGameEventWindowOp(m_upGame.get(), GameEventWindowOp::kItemUpgradeReset);
    EXPECT_FALSE(pkWin->IsBusy());
    EXPECT_FALSE(pkWin->GetSlot(8)->HasItem());
    m_upGame->GetWindows().m_pkItemUpgradeWin = nullptr;
}

// The NPC's upgrade service opens the window emptied: an item left in it (the window still open)
// is taken out and its bag cell freed.
TEST_F(GameCraftingWindowsTest, OpeningTheUpgradeServiceResetsTheWindow)
{
    LoadItems({{3001, 5, 1, 0, 1, 9}});
    ItemUpgradeWin* pkWin = CreateItemUpgradeWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    m_upGame->GetWindows().m_pkItemUpgradeWin = pkWin;
    m_upGame->Interface().OpenItemUpgradeWin();
    ASSERT_TRUE(Ui().IsOpen(pkWin));
    ASSERT_NE(PutInBag(3001, 0), nullptr);
    DragSlotIcon kIcon;
    kIcon.m_auiValues[0] = 0;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(Inventory::Get().GetItem(kInvBag, 0));
    ASSERT_TRUE(pkWin->DropOnSlot(*pkWin->GetSlot(ItemUpgradeWin::kItemSlot), kIcon, nullptr));
    m_upGame->Interface().OpenItemUpgradeWin();
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_FALSE(pkWin->GetSlot(ItemUpgradeWin::kItemSlot)->HasItem());
    m_upGame->GetWindows().m_pkItemUpgradeWin = nullptr;
}

TEST_F(GameCraftingWindowsTest, TheKarisResultClearsTheSlotOnSuccessAndTheBusyFlagEitherWay)
{
    LoadItems({{4002, 5, 1, 1, 1, 9}}, {{0, {{62, 150}}}});
    MakeKarisWin* pkWin = CreateMakeKarisWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    ASSERT_NE(PutInBag(4002, 3, 0), nullptr);
    ASSERT_TRUE(pkWin->PutItem(Inventory::Get().GetItem(kInvBag, 3), 0, 3, nullptr));
    pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    ASSERT_TRUE(pkWin->IsBusy());
    Send(12, 43, {0x01, 0x00});  // a refusal
    EXPECT_FALSE(pkWin->IsBusy());
    EXPECT_TRUE(pkWin->GetSlot()->HasItem());
    pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    ASSERT_TRUE(pkWin->IsBusy());
    Send(12, 43, {0x80, 0x16});  // 5760: made
    EXPECT_FALSE(pkWin->IsBusy());
    EXPECT_FALSE(pkWin->GetSlot()->HasItem());
}

// The soul-stone window's Ctrl test: either Control key, as the keyboard device reports it (its
// codes of the scan codes), counts as held.
TEST_F(GameCraftingWindowsTest, EitherControlKeyCountsAsHeldForTheCraftingWindows)
{
    class HeldKeys : public NiInputKeyboard
    {
    public:
        HeldKeys() : NiInputKeyboard(nullptr) {}
        using NiInputKeyboard::KeyDown;
        using NiInputKeyboard::KeyUp;
    };
    NiRefPtr<HeldKeys> spKeyboard(new HeldKeys());
    UiWindowManager::Get().SetKeyboard(spKeyboard.get());
    for (uint8_t ucScan : {dinput::DIK_LCONTROL, dinput::DIK_RCONTROL})
    {
        const auto uiKey = static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(ucScan));
        EXPECT_FALSE(m_upGame->Crafting().IsCtrlHeld()) << "scan code " << int(ucScan);
        spKeyboard->KeyDown(uiKey);
        EXPECT_TRUE(m_upGame->Crafting().IsCtrlHeld()) << "scan code " << int(ucScan);
        spKeyboard->KeyUp(uiKey);
    }
    UiWindowManager::Get().SetKeyboard(nullptr);
}
