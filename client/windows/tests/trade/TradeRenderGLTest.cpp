// The player trade window and the private store window drawn from their sample scenes by the
// renderer over the offscreen OpenGL device and read back: the trade window's yellow title, the
// count of an own offer in its slot and the partner's money in its texts; the store window's
// green title while browsing a sell store, the store's name and a stack's count, and the white
// title of a buy store.
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/trade/TradeState.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/sample/items/SampleTradeScenes.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <optional>
#include <vector>

namespace traderendergl
{
// The pixel rectangles passed to Count in the tests are measured from the window's corner, so they
// stay valid only while the window is placed at this left and top and lies inside this frame.
constexpr uint32_t kTradeWidth = 480;
constexpr uint32_t kTradeHeight = 400;
constexpr int32_t kTradeLeft = 10;
constexpr int32_t kTradeTop = 10;

// Red is taken without a mask, so the pixels must be zero above bit 23. 0x0066FF33 splits into
// 102, 255 and 51, while a set top byte would push red past 255.
uint32_t TradeRed(uint32_t p) { return p >> 16; }
uint32_t TradeGreen(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t TradeBlue(uint32_t p) { return p & 0xFF; }
// Yellow and bright ask for the same strong red and green and differ in blue alone, below 60
// against above 200, so no pixel counts as both. Blended glyph edges may match neither, which is
// why the tests ask for more than zero pixels and not for an exact number.
bool TradeYellow(uint32_t p) { return TradeRed(p) > 200 && TradeGreen(p) > 200 && TradeBlue(p) < 60; }
bool TradeBright(uint32_t p) { return TradeRed(p) > 200 && TradeGreen(p) > 200 && TradeBlue(p) > 200; }
// The store's sell-title green (102, 255, 51).
bool TradeTitleGreen(uint32_t p) { return TradeRed(p) > 70 && TradeRed(p) < 140 && TradeGreen(p) > 220 && TradeBlue(p) < 90; }

// One object plays both owner roles, so the store test can hand it over twice. Requests and
// dialogs are swallowed; the browsing getters give fixed answers apart from the slots, which a
// test fills in m_akSlots.
class NullTradeOwner : public MoneyWinOwner, public PrivateStoreWinOwner
{
public:
    void ClearEscapeUnhandled() override {}
    void PrintSystemMessage(const char*) override {}
    void SendRequest(const WindowRequest&) override {}
    void OpenStoreCountDialog(PgWin*, uintptr_t, uint32_t, uint32_t) override {}
    void OpenStoreMoneyDialog(PgWin*, uintptr_t, uintptr_t, uint32_t, uint32_t) override {}
    bool GetBrowsedStoreSlot(uint32_t uiSlot, PrivateStoreSlotView& rkView) const override
    {
        // The limit matches the length of m_akSlots. An index of 20 or more returns false and
        // leaves rkView as the caller passed it.
        if (uiSlot >= 20)
            return false;
        // True comes back even for a slot that no test filled, so an empty slot is recognised by
        // the contents of the view and not by the return value.
        rkView = m_akSlots[uiSlot];
        return true;
    }
    const char* GetBrowsedStoreTitle() const override { return "WARES"; }
    uint16_t GetBrowsedStoreOwner() const override { return 1; }
    bool IsStoreBrowseReady() const override { return false; }
    void SendStoreRefresh() override {}
    void SendStoreBuy(uint8_t, uint16_t) override {}
    void OpenOwnPrivateStore(uint8_t, const uint8_t (&)[30], const std::vector<PrivateStoreOffer>&) override {}
    void SetPrivateStoreMode(uint8_t) override {}
    void SetPrivateStoreWindowOpen(bool) override {}

    // The store test puts a bare item pointer in here, so its owning ItemObjectPtr must stay alive
    // while the window is updated and drawn.
    PrivateStoreSlotView m_akSlots[20];
};

// Each test builds its own window over a fresh renderer, draws with DrawFrame and judges the
// returned pixels.
class TradeRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        // WindowTest is set up by name and the renderer started afterwards, with this file's own
        // frame size. TradeState is reached through static calls, so offers and lock flags would
        // carry over from one test to the next without the reset.
        WindowTest::SetUp();
        StartRenderer(kTradeWidth, kTradeHeight);
        TradeState::Reset();
    }
    void TearDown() override
    {
        // The order matters: texts and windows are released while the renderer still runs, and the
        // folder goes after the texts that were loaded from it.
        TradeState::Reset();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    // The folder is created on demand and kept in the fixture until TearDown. The tests call this
    // before they create a window, so the title texts are there when it is built.
    void Texts(const hudtest::TextRows& kRows)
    {
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), kRows);
    }
    // Adds the window's position to a rectangle given relative to the window. A box starting at
    // 230, 44 is therefore looked up from frame pixel 240, 54.
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, kTradeLeft, kTradeTop, iX0, iY0, iX1, iY1, kTest);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    NullTradeOwner m_kGame;
};

TEST_F(TradeRenderTest, TradeWindowShowsItsTitleAnOwnOfferAndThePartnersMoney)
{
    Texts({{UserTradeWin::kTitleKey, "TRADE"}});
    // The item tables must be in place before CreateItemById can build item 1000, hence the check
    // before the item is made.
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spStack = CreateItemById(1000);
    ASSERT_NE(spStack, nullptr);
    spStack->SetCount(7);
    // The second argument is the trade slot. The window is never told about the item directly; its
    // slot finds it in TradeState.
    TradeState::Get().SetOwnItem(spStack.get(), 0, 4);
    UserTradeWin* pkWin = CreateUserTradeWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kTradeLeft, kTradeTop);
    // A gem is worth 100,000,000, so this amount leaves nothing over for gold, silver and copper.
    pkWin->SetOtherMoney(500000000);  // 5 gem
    // The slot picks up its item from TradeState in its Update, so this has to run before the
    // frame is drawn.
    pkWin->GetSlot(1, 0)->Update(0.0f);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 300, 18, TradeYellow), 0u) << "the yellow title";
    // Own slot 0 (230-264, 44-78) shows the count 7; own slot 1 and the partner's slot 0 nothing.
    EXPECT_GT(Count(kPixels, 230, 44, 264, 78, TradeBright), 0u);
    // Slots are 34 pixels apart, so this is the direct neighbour. Its zero shows that the bright
    // pixels in slot 0 come from the count and not from the slot's background.
    EXPECT_EQ(Count(kPixels, 264, 44, 298, 78, TradeBright), 0u);
    EXPECT_EQ(Count(kPixels, 32, 44, 66, 78, TradeBright), 0u);
    // The partner's money row (y 152-168, boxes 28 wide from x 10, 44 apart): each shows a glyph,
    // "0" or the gem's "5".
    for (int32_t iBox = 0; iBox < 4; ++iBox)
        EXPECT_GT(Count(kPixels, 10 + 44 * iBox, 152, 38 + 44 * iBox, 170, TradeBright), 0u) << iBox;
    // The own boxes are empty.
    for (int32_t iBox = 0; iBox < 4; ++iBox)
        EXPECT_EQ(Count(kPixels, 212 + 44 * iBox, 152, 234 + 44 * iBox, 168, TradeBright), 0u) << iBox;
}

// The same window is drawn twice, first as a sell store and then as a buy store, so the title's
// colour can be compared with nothing but the mode changed.
TEST_F(TradeRenderTest, StoreWindowShowsTheBrowsedStoreInItsModeColour)
{
    Texts({{PrivateStoreWin::kSellTitleKey, "SELLING"}, {PrivateStoreWin::kBuyTitleKey, "BUYING"}});
    ItemTableScope kTables;
    ASSERT_TRUE(kTables.Ready());
    ItemObjectPtr spStack = CreateItemById(1000);
    ASSERT_NE(spStack, nullptr);
    spStack->SetCount(9);
    // Slot 1 is filled and slot 0 left alone, so the picture also proves that the index leads to
    // the right place: 24 + 34 = 58.
    m_kGame.m_akSlots[1] = {spStack.get(), 40, 0};
    PrivateStoreWin* pkWin = CreatePrivateStoreWin(nullptr, &m_kGame, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kTradeLeft, kTradeTop);
    pkWin->SetMode(PrivateStoreWin::kBrowseSell);
    pkWin->ShowBrowsedStore();
    // As in the trade window, the slot needs its own Update before drawing to show the item the
    // owner reports.
    pkWin->GetSlot(1)->Update(0.0f);
    const std::vector<uint32_t> kSell = DrawFrame(0, 0);
    EXPECT_GT(Count(kSell, 20, 2, 190, 20, TradeTitleGreen), 0u) << "the green title";
    // The yellow check keeps the sell title apart from the trade window's title colour, which has
    // the same strong green but more red.
    EXPECT_EQ(Count(kSell, 20, 2, 190, 20, TradeYellow), 0u);
    EXPECT_GT(Count(kSell, 72, 24, 212, 44, TradeBright), 0u) << "the store's name";
    // Slot 1 (58-92, 50-84) shows the count 9; slot 0 is empty.
    EXPECT_GT(Count(kSell, 58, 50, 92, 84, TradeBright), 0u);
    EXPECT_EQ(Count(kSell, 24, 50, 58, 84, TradeBright), 0u);
    // The mode alone changes here, without another ShowBrowsedStore, so SetMode must be enough to
    // recolour the title in the next frame.
    pkWin->SetMode(PrivateStoreWin::kBrowseBuy);
    const std::vector<uint32_t> kBuy = DrawFrame(0, 0);
    EXPECT_GT(Count(kBuy, 20, 2, 190, 20, TradeBright), 0u) << "the white title";
    // No green may remain, which shows that the sell title was replaced and not drawn over.
    EXPECT_EQ(Count(kBuy, 20, 2, 190, 20, TradeTitleGreen), 0u);
}
// Over the sample skin the lock button and the partner's lock mark read "LOCK" (the mark
// "LOCKED" once the partner locked) and the coin icons show their coins.
TEST_F(TradeRenderTest, TheLockButtonAndTheCoinsShowTheirPictures)
{
    Texts({{UserTradeWin::kTitleKey, "TRADE"}});
    windowtest::UseSampleUiSkin();
    UserTradeWin* pkWin = CreateUserTradeWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kTradeLeft, kTradeTop);
    // The scene's nodes are written a second time just to look up their boxes. The expected
    // positions thus follow the sample scene instead of being repeated here as numbers.
    UiSceneWriter kScene;
    AddUserTradeSceneNodes(kScene);
    // Finds the node's box, moves it by the window's position and measures how well the label's
    // picture is shown there. The width check reports a node without a box by name, so it is not
    // mistaken for a badly drawn picture.
    const auto Shown = [&](const std::vector<uint32_t>& kPixels, const char* pcNode, UiSkinLabel eLabel) {
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, pcNode);
        EXPECT_GT(kBox.iW, 0) << pcNode;
        return windowtest::LabelInkShown(kPixels, kTradeWidth, kTradeLeft + kBox.iX,
                                         kTradeTop + kBox.iY, eLabel);
    };
    std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Shown(kPixels, "MyLockNor", UiSkinLabel::LockNor), 0.8);
    EXPECT_GT(Shown(kPixels, "OtherLockNor", UiSkinLabel::LockNor), 0.8);
    // Node names are put together from side and coin, such as "My" and "GemBtn" for "MyGemBtn", so
    // both sides need the same naming in the scene.
    for (const char* pcSide : {"My", "Other"})
    {
        const std::string kSide(pcSide);
        EXPECT_GT(Shown(kPixels, (kSide + "GemBtn").c_str(), UiSkinLabel::CoinGem), 0.8) << pcSide;
        EXPECT_GT(Shown(kPixels, (kSide + "GoldBtn").c_str(), UiSkinLabel::CoinGold), 0.8) << pcSide;
        EXPECT_GT(Shown(kPixels, (kSide + "SilverBtn").c_str(), UiSkinLabel::CoinSilver), 0.8) << pcSide;
        EXPECT_GT(Shown(kPixels, (kSide + "CopperBtn").c_str(), UiSkinLabel::CoinCopper), 0.8) << pcSide;
    }
    // The partner locks: its mark reads "LOCKED".
    TradeState::Get().SetFlagB(1);
    // No control is updated by hand here, so drawing the frame has to carry the flag from
    // TradeState to the mark.
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(Shown(kPixels, "OtherLockNor", UiSkinLabel::LockLocked), 0.8);
    Ui().DestroyWindow(pkWin);
}
}  // namespace traderendergl
