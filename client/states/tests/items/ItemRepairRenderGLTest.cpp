// The item repair window made by the in-game state through the window registry from its sample
// scene and drawn over the offscreen OpenGL device: centred on the screen, its frame, panel and its
// OK and cancel buttons at their scene places with the looks the interface skin gives their
// nodes, the button captions, the title, and the chosen item's name, the kit's amount and the
// durability in their rows once a kit and a target are set (empty rows before).
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/items/SampleRepairScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/HudTestSupport.h"

#include <functional>
#include <optional>
#include <vector>

using namespace d3d9;

namespace itemrepairgl
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint16_t kBowId = 2601;
constexpr uint16_t kKitId = 2602;
constexpr uint32_t kKitSlot = 3;
using namespace gamescreen;

std::vector<TestItemRow> Items()
{
    return {{kBowId, 26, 1, "LongBow", 1, 7}, {kKitId, 0, 10, "RepairKit"}};
}
std::vector<TestChargedEffectRow> Effects()
{
    return {{1, "LongBow", 28, 1000}, {2, "RepairKit", 27, 500}};
}

class ItemRepairRenderTest : public GameWindowsScreenTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        Start(kWidth, kHeight);
        ASSERT_TRUE(WriteSampleRepairScenes(m_kDir));
        UseWhereTexture(kGameWinTexture);
        hudtest::LoadTexts(m_kDir, {{ItemRepairWin::kOkCaptionKey, "OK"}, {ItemRepairWin::kCancelCaptionKey, "Cancel"}});
        hudtest::LoadTexts(m_kDir,
                           {{ItemRepairWin::kTitleKey, "Item repair"},
                            {ItemRepairWin::kAmountLabelKey, "Amount"},
                            {ItemRepairWin::kDurabilityLabelKey, "Durability"}},
                           true);
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        m_pkWin = m_upGame->Items().GetItemRepairWin();
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        Stop();
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    // Pixels of the window's rectangle [x0, x1) x [y0, y1) (window coordinates) that pass the test.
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
    // Opens the window as the state does on the chosen item, draws a frame and keeps its place.
    std::vector<uint32_t> OpenAndDraw()
    {
        EXPECT_TRUE(Ui().OpenModal(m_pkWin));
        std::vector<uint32_t> kPixels = Draw();
        m_pkWin->GetScreenRect(m_kRect);
        return kPixels;
    }

    ItemTableScope m_kTables{Items(), Effects()};
    ItemRepairWin* m_pkWin = nullptr;
    UiRect m_kRect;
};
}  // namespace itemrepairgl
using itemrepairgl::ItemRepairRenderTest;

TEST_F(ItemRepairRenderTest, TheWindowShowsItsFrameButtonsAndTheChosenItemAtTheirPlaces)
{
    namespace rg = itemrepairgl;
    // Opened before a kit and an item are chosen: the value rows stay empty.
    std::vector<uint32_t> kPixels = OpenAndDraw();
    ASSERT_EQ(kPixels.size(), size_t(rg::kWidth) * rg::kHeight);
    EXPECT_EQ(Count(kPixels, 56, 36, 230, 60, rg::IsWhite), 0u) << "no name";
    EXPECT_EQ(Count(kPixels, 110, 76, 230, 124, rg::IsWhite), 0u) << "no amount or durability";
    Ui().CloseWindow(m_pkWin);

    Inventory::Get().PlaceItem(kInvBag, CreateItemById(rg::kKitId).get(), rg::kKitSlot);
    ItemMessageBuilder kBytes;
    kBytes.U16(rg::kBowId).U32(900);
    ByteReader kReader(kBytes.Data().data(), kBytes.Data().size());
    uint32_t uiLength = 0;
    ItemObjectPtr spBow = CreateItem(kReader, uiLength);
    ASSERT_TRUE(spBow);
    Inventory::Get().PlaceItem(kInvEquipment, spBow.get(), 13);
    m_pkWin->SetKit(rg::kKitSlot);
    ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
    kPixels = OpenAndDraw();

    // The 240 x 170 window at the screen's centre (its laid-out size counts both edges: half a
    // pixel to the left and up).
    EXPECT_NEAR(m_kRect.m_iLeft, static_cast<int32_t>(rg::kWidth - 240) / 2, 1);
    EXPECT_NEAR(m_kRect.m_iTop, static_cast<int32_t>(rg::kHeight - 170) / 2, 1);
    // The frame at its rim and between the buttons, the panel under the rows.
    EXPECT_EQ(PartAt(kPixels, 2, 80), UiSkinPart::Frame);
    EXPECT_EQ(PartAt(kPixels, 120, 152), UiSkinPart::Frame) << "between the buttons";
    EXPECT_EQ(PartAt(kPixels, 120, 130), UiSkinPart::Panel);
    // OK (30-110) and cancel (130-210) in the bottom row, drawn in their normal look; nothing of
    // them below the row.
    for (int32_t iX : {34, 100, 134, 200})
        EXPECT_EQ(PartAt(kPixels, iX, 152), UiSkinPart::ButtonNormal) << iX;
    for (int32_t iX : {34, 134})
        EXPECT_EQ(PartAt(kPixels, iX, 166), UiSkinPart::Frame) << iX;
    // Their captions in white inside them, the title in yellow in its row.
    EXPECT_GT(Count(kPixels, 30, 142, 110, 162, rg::IsWhite), 10u) << "OK";
    EXPECT_GT(Count(kPixels, 130, 142, 210, 162, rg::IsWhite), 10u) << "Cancel";
    EXPECT_GT(Count(kPixels, 20, 2, 220, 18, rg::IsYellow), 10u) << "title";
    // The item's name, the kit's amount and the durability in their rows.
    EXPECT_GT(Count(kPixels, 56, 36, 230, 60, rg::IsWhite), 20u) << "LongBow";
    EXPECT_GT(Count(kPixels, 110, 76, 230, 96, rg::IsWhite), 5u) << "500";
    EXPECT_GT(Count(kPixels, 110, 104, 230, 124, rg::IsWhite), 20u) << "(900/1000) (90%)";
    EXPECT_GT(Count(kPixels, 10, 76, 110, 96, rg::IsWhite), 10u) << "the amount's label";
}
