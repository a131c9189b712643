// The soul stone, item upgrade and karis making windows made by the in-game state through the
// window registry from their sample scenes and drawn over the offscreen OpenGL device: each at
// its place on the screen (the soul stones centred, the other two at 0.3 of the width), its frame,
// slots and buttons with the looks the interface skin gives their nodes, the yellow title and the
// white captions; the upgrade's highlight only while the ring spins, the karis glow hidden.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SoundServices.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/windows/npc/crafting/ItemUpgradeWin.h"
#include "client/windows/npc/crafting/MakeKarisWin.h"
#include "client/windows/npc/crafting/NPCSoulWin.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/items/SampleCraftingEffects.h"
#include "client/windows/sample/items/SampleCraftingScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "platform/os/OsServices.h"

#include <cstdlib>
#include <functional>
#include <tuple>
#include <optional>
#include <vector>

namespace craftinggl
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
using namespace gamescreen;

class CraftingRenderTest : public GameWindowsScreenTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Start(kWidth, kHeight);
        UseWhereTexture(kGameWinTexture);
        hudtest::LoadTexts(m_kDir, {{NPCSoulWin::kTitleKey, "Soul stones"},
                                    {ItemUpgradeWin::kTitleKey, "Upgrade"},
                                    {ItemUpgradeWin::kOkCaptionKey, "OK"},
                                    {ItemUpgradeWin::kOkSpinningKey, "Wait"},
                                    {ItemUpgradeWin::kCancelCaptionKey, "Cancel"},
                                    {MakeKarisWin::kTitleKey, "Karis"},
                                    {MakeKarisWin::kLabelKey, "Karis yield"},
                                    {MakeKarisWin::kMakeCaptionKey, "Make"}});
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
    }
    void TearDown() override
    {
        Stop();
        Inventory::Reset();
        ItemInfoTable::Release();
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        uint32_t uiCount = 0;
        for (int32_t y = m_kRect.m_iTop + iY0; y < m_kRect.m_iTop + iY1; ++y)
            for (int32_t x = m_kRect.m_iLeft + iX0; x < m_kRect.m_iLeft + iX1; ++x)
                if (kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }
    std::optional<UiSkinPart> PartAt(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PartOf(kPixels[static_cast<size_t>(m_kRect.m_iTop + iY) * kWidth + static_cast<size_t>(m_kRect.m_iLeft + iX)]);
    }
    std::vector<uint32_t> OpenAndDraw(PgWin* pkWin)
    {
        EXPECT_TRUE(Ui().OpenWindow(pkWin));
        std::vector<uint32_t> kPixels = Draw();
        pkWin->GetScreenRect(m_kRect);
        return kPixels;
    }

    // A sword in the ring's middle and a stone in ring place 1 (the item rows written and loaded).
    void PutSwordAndStone(ItemUpgradeWin* pkWin)
    {
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        for (auto [usId, uiClass, ucLowest] : {std::tuple<uint16_t, uint32_t, uint8_t>{3001, 5, 1}, {3002, 14, 0}})
            ASSERT_TRUE(kInfo.AddRow(TableRowBuilder()
                                         .PutU16(usId)
                                         .PutText("item", 32)
                                         .PutText("item", 64)
                                         .PutU32(0)
                                         .PutU32(uiClass)
                                         .PutU32(10)
                                         .PutZeros(227 - 110)
                                         .PutU8(ucLowest)
                                         .PutZeros(4)
                                         .PutU8(9)
                                         .PutZeros(100)));
        const std::string kPath = m_kDir + "/ItemInfo.qzt";
        ASSERT_TRUE(kInfo.WriteFile(kPath.c_str()) && ItemInfoTable::Load(kPath.c_str()));
        for (auto [usId, uiBag, uiSlot] : {std::tuple<uint16_t, uint32_t, uint32_t>{3001, 0, 8}, {3002, 1, 1}})
        {
            ItemObjectPtr spItem = CreateItemById(usId);
            ASSERT_TRUE(spItem);
            spItem->GetRecordForChange()[2] = 1;
            ItemObjectPtr spPlaced = CreateItemFromRecord(spItem->GetRecord());
            Inventory::Get().PlaceItem(kInvBag, spPlaced.get(), uiBag);
            DragSlotIcon kIcon;
            kIcon.m_auiValues[0] = uiBag;
            kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(Inventory::Get().GetItem(kInvBag, uiBag));
            ASSERT_TRUE(pkWin->DropOnSlot(*pkWin->GetSlot(uiSlot), kIcon, nullptr));
        }
    }

    UiRect m_kRect;
};
}  // namespace craftinggl
using craftinggl::CraftingRenderTest;

TEST_F(CraftingRenderTest, TheSoulStoneWindowShowsItsSlotsAndStoneButtonsCentred)
{
    namespace cg = craftinggl;
    auto* pkWin = dynamic_cast<NPCSoulWin*>(m_upGame->GetWindows().m_pkNPCSoulWin);
    ASSERT_NE(pkWin, nullptr) << "made by the in-game state";
    const std::vector<uint32_t> kPixels = OpenAndDraw(pkWin);
    ASSERT_EQ(kPixels.size(), size_t(cg::kWidth) * cg::kHeight);
    EXPECT_NEAR(m_kRect.m_iLeft, static_cast<int32_t>(cg::kWidth - 290) / 2, 1);
    EXPECT_NEAR(m_kRect.m_iTop, static_cast<int32_t>(cg::kHeight - 270) / 2, 1);
    EXPECT_EQ(PartAt(kPixels, 1, 130), UiSkinPart::Frame);
    // The two stone buttons on the first two slot frames; the third frame and the last (42nd,
    // column 6 of row 5) show the slot look.
    EXPECT_EQ(PartAt(kPixels, 13 + 8, 31 + 8), UiSkinPart::ButtonNormal);
    EXPECT_EQ(PartAt(kPixels, 51 + 8, 31 + 8), UiSkinPart::ButtonNormal);
    EXPECT_EQ(PartAt(kPixels, 12 + 2 * 38 + 8, 30 + 8), UiSkinPart::Slot);
    EXPECT_EQ(PartAt(kPixels, 12 + 6 * 38 + 8, 30 + 5 * 34 + 8), UiSkinPart::Slot);
    EXPECT_EQ(PartAt(kPixels, 12 + 6 * 38 + 36, 30 + 8), UiSkinPart::Panel) << "between the columns";
    // The close and power button, then the two page buttons with their arrows, in the bottom row.
    EXPECT_EQ(PartAt(kPixels, 64, 250), UiSkinPart::ButtonNormal);
    EXPECT_EQ(PartAt(kPixels, 204, 250), UiSkinPart::PagePrev);
    EXPECT_EQ(PartAt(kPixels, 244, 250), UiSkinPart::PageNext);
    EXPECT_GT(Count(kPixels, 20, 2, 270, 18, cg::IsYellow), 10u) << "title";
}

TEST_F(CraftingRenderTest, TheUpgradeWindowShowsItsRingAndLightsTheHighlightOnlyWhileSpinning)
{
    namespace cg = craftinggl;
    auto* pkWin = dynamic_cast<ItemUpgradeWin*>(m_upGame->GetWindows().m_pkItemUpgradeWin);
    ASSERT_NE(pkWin, nullptr);
    std::vector<uint32_t> kPixels = OpenAndDraw(pkWin);
    // At 0.3 of the screen's width, centred in height.
    EXPECT_NEAR(m_kRect.m_iLeft, static_cast<int32_t>(0.3f * (cg::kWidth - 1)) - 160, 1);
    EXPECT_NEAR(m_kRect.m_iTop, static_cast<int32_t>(cg::kHeight - 330) / 2, 1);
    for (unsigned n = 0; n < 8; ++n)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        UpgradeRingCorner(n, fX, fY);
        EXPECT_EQ(PartAt(kPixels, static_cast<int32_t>(fX) + 6, static_cast<int32_t>(fY) + 6), UiSkinPart::Slot) << n;
    }
    EXPECT_EQ(PartAt(kPixels, 160, 118), UiSkinPart::Slot) << "the item's slot";
    EXPECT_EQ(PartAt(kPixels, 60, 175), UiSkinPart::Panel) << "no mark while idle";
    EXPECT_GT(Count(kPixels, 60, 300, 140, 320, cg::IsWhite), 5u) << "OK";
    EXPECT_GT(Count(kPixels, 180, 300, 260, 320, cg::IsWhite), 10u) << "Cancel";
    EXPECT_GT(Count(kPixels, 20, 2, 300, 18, cg::IsYellow), 10u) << "title";
    Ui().CloseWindow(pkWin);

    // A sword and a stone in ring place 1: OK lights the highlight on place 5, opposite.
    PutSwordAndStone(pkWin);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->OnEvent5(ItemUpgradeWin::kOk, 0);
    ASSERT_TRUE(pkWin->IsBusy());
    kPixels = Draw();
    // The highlight lies on the ring place the spin has reached (it started on place 5, opposite
    // the stone), every other place shows its slot.
    const uint32_t uiLit = pkWin->GetCurrent();
    for (unsigned n = 0; n < 8; ++n)
    {
        float fX = 0.0f;
        float fY = 0.0f;
        UpgradeRingCorner(n, fX, fY);
        EXPECT_EQ(PartAt(kPixels, static_cast<int32_t>(fX) + 17, static_cast<int32_t>(fY) + 17),
                  n == uiLit ? UiSkinPart::ButtonOver : UiSkinPart::Slot)
            << n;
    }
    EXPECT_LT(Count(kPixels, 60, 300, 140, 320, cg::IsWhite), Count(kPixels, 180, 300, 260, 320, cg::IsWhite))
        << "OK reads the shorter \"Wait\"";
}

// The sample set's success effect: when the ring has stopped and the marks have run, a golden
// sparkle burst is drawn over the item's image in the ring's middle, and gone after its length.
TEST_F(CraftingRenderTest, TheUpgradesSuccessDrawsItsGoldenSparkleOverTheItem)
{
    namespace cg = craftinggl;
    // Into the program's folder of the state tests (emptied before every test).
    ASSERT_TRUE(sample_crafting::WriteSampleCraftingEffects(os::ResolvePath(GetProgramDir())));
    ItemUpgradeWin* pkWin = CreateItemUpgradeWin(nullptr, nullptr);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetEffect(0), nullptr) << "SUCC_1.nif read";
    PutSwordAndStone(pkWin);
    OpenAndDraw(pkWin);
    // The item's image (34 x 34) in the ring's middle; gold is counted 40 pixels about its middle.
    int32_t iX = 0;
    int32_t iY = 0;
    pkWin->GetRingImage(ItemUpgradeWin::kItemSlot)->GetPosition(iX, iY);
    const auto Gold = [](uint32_t p) { return cg::Red(p) > 230 && cg::Green(p) > 170 && cg::Blue(p) < 110; };
    const auto GoldOverItem = [&](const std::vector<uint32_t>& kPixels) {
        return Count(kPixels, iX + 17 - 40, iY + 17 - 40, iX + 17 + 40, iY + 17 + 40, Gold);
    };
    SetTestWindowClock(m_fNow, 0.0f);
    pkWin->OnEvent5(ItemUpgradeWin::kOk, 0);
    ASSERT_TRUE(pkWin->IsBusy());
    pkWin->SetResult(ItemUpgradeWin::kSuccess1);
    const std::vector<uint32_t> kSpinning = Draw();
    EXPECT_EQ(GoldOverItem(kSpinning), 0u) << "no sparkle while the ring spins";
    for (int i = 0; i < 1000 && pkWin->GetSpinState() != ItemUpgradeWin::kIdle; ++i)
    {
        m_fNow += 0.05f;
        SetTestWindowClock(m_fNow, 0.05f);
        pkWin->Update(m_fNow);
    }
    ASSERT_EQ(pkWin->GetSpinState(), ItemUpgradeWin::kIdle);
    ASSERT_EQ(pkWin->GetPlayingEffect(), pkWin->GetEffect(0));
    // Half a second into the two-second sparkle it grows over the item; at a second it is whole.
    const std::vector<uint32_t> kGrowing = Draw();
    EXPECT_GT(GoldOverItem(kGrowing), 60u) << "the golden burst over the item";
    const std::vector<uint32_t> kSparkle = Draw();
    EXPECT_GT(GoldOverItem(kSparkle), 300u) << "the whole burst";
    EXPECT_GT(GoldOverItem(kSparkle), GoldOverItem(kGrowing)) << "grown";
    EXPECT_EQ(Count(kSparkle, 20, 260, 300, 298, Gold), 0u) << "nothing below the ring";
    Draw();
    Draw();
    const std::vector<uint32_t> kAfter = Draw();
    EXPECT_EQ(pkWin->GetPlayingEffect(), nullptr);
    EXPECT_EQ(GoldOverItem(kAfter), 0u) << "gone after its length";
}

// The other results' effects on screen: a second into each, the pixels about the item that its
// scene changes (against the frame after it has gone) show its colours: the greater success's
// gold, the failures' grey smoke and red cross, the destruction's orange shards.
TEST_F(CraftingRenderTest, TheOtherResultsDrawTheirOwnEffectsAboutTheItem)
{
    namespace cg = craftinggl;
    // Into the program's folder of the state tests (emptied before every test).
    ASSERT_TRUE(sample_crafting::WriteSampleCraftingEffects(os::ResolvePath(GetProgramDir())));
    ItemUpgradeWin* pkWin = CreateItemUpgradeWin(nullptr, nullptr);
    ASSERT_NE(pkWin, nullptr);
    GetSoundServices().random = [] { return 2; };
    struct Case
    {
        int32_t iCode;
        const char* pcLooks;
        std::function<bool(uint32_t)> kColour;
    };
    const auto Grey = [](uint32_t p) {
        const int r = int(cg::Red(p)), g = int(cg::Green(p)), b = int(cg::Blue(p));
        return r > 50 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
    };
    const Case akCases[] = {
        {ItemUpgradeWin::kSuccess2, "gold", [](uint32_t p) { return cg::Red(p) > 230 && cg::Green(p) > 170 && cg::Blue(p) < 110; }},
        {2245, "grey smoke", Grey},
        {2246, "a red cross", [](uint32_t p) { return cg::Red(p) > 150 && cg::Green(p) < 70 && cg::Blue(p) < 70; }},
        {2247, "orange shards", [](uint32_t p) { return cg::Red(p) > 200 && cg::Green(p) > 80 && cg::Green(p) < 170 && cg::Blue(p) < 80; }},
    };
    int32_t iX = 0;
    int32_t iY = 0;
    pkWin->GetRingImage(ItemUpgradeWin::kItemSlot)->GetPosition(iX, iY);
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.iCode);
        pkWin->Reset();
        PutSwordAndStone(pkWin);
        OpenAndDraw(pkWin);
        SetTestWindowClock(m_fNow, 0.0f);
        pkWin->OnEvent5(ItemUpgradeWin::kOk, 0);
        pkWin->SetResult(kCase.iCode);
        for (int i = 0; i < 1000 && pkWin->GetSpinState() != ItemUpgradeWin::kIdle; ++i)
        {
            m_fNow += 0.05f;
            SetTestWindowClock(m_fNow, 0.05f);
            pkWin->Update(m_fNow);
        }
        ASSERT_NE(pkWin->GetPlayingEffect(), nullptr);
        Draw();
        const std::vector<uint32_t> kPlaying = Draw();
        for (int i = 0; i < 4; ++i)
            Draw();
        const std::vector<uint32_t> kAfter = Draw();
        EXPECT_EQ(pkWin->GetPlayingEffect(), nullptr);
        uint32_t uiShown = 0;
        for (int32_t y = iY + 17 - 50; y < iY + 17 + 50; ++y)
            for (int32_t x = iX + 17 - 50; x < iX + 17 + 50; ++x)
            {
                const size_t uiAt = size_t(m_kRect.m_iTop + y) * cg::kWidth + size_t(m_kRect.m_iLeft + x);
                if (kPlaying[uiAt] != kAfter[uiAt] && kCase.kColour(kPlaying[uiAt]))
                    ++uiShown;
            }
        EXPECT_GT(uiShown, 40u) << kCase.pcLooks;
        Ui().CloseWindow(pkWin);
    }
}

TEST_F(CraftingRenderTest, TheKarisWindowShowsItsSlotWithTheGlowHidden)
{
    namespace cg = craftinggl;
    auto* pkWin = dynamic_cast<MakeKarisWin*>(m_upGame->GetWindows().m_pkMakeKarisWin);
    ASSERT_NE(pkWin, nullptr);
    const std::vector<uint32_t> kPixels = OpenAndDraw(pkWin);
    EXPECT_NEAR(m_kRect.m_iLeft, static_cast<int32_t>(0.3f * (cg::kWidth - 1)) - 120, 1);
    EXPECT_NEAR(m_kRect.m_iTop, static_cast<int32_t>(cg::kHeight - 200) / 2, 1);
    // The slot's frame where the hidden glow (98-142) would lie over the slot picture's rim.
    EXPECT_EQ(PartAt(kPixels, 120, 54), UiSkinPart::Slot);
    EXPECT_EQ(PartAt(kPixels, 99, 75), UiSkinPart::Panel) << "the panel below, not the hidden glow";
    EXPECT_EQ(PartAt(kPixels, 34, 178), UiSkinPart::ButtonNormal);
    EXPECT_GT(Count(kPixels, 14, 98, 226, 118, cg::IsWhite), 20u) << "the label";

    EXPECT_EQ(Count(kPixels, 14, 124, 226, 144, cg::IsYellow), 0u) << "no amount without an item";
    EXPECT_GT(Count(kPixels, 30, 168, 110, 188, cg::IsWhite), 5u) << "Make";
    EXPECT_GT(Count(kPixels, 20, 2, 220, 18, cg::IsYellow), 10u) << "title";
}
