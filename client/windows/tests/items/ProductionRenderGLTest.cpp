// The production window drawn from its sample scene by the renderer over the offscreen OpenGL
// device and read back pixel by pixel: the frame's texture, the yellow title and gauge text, the
// recipe rows in their colours (learned blue, reachable pale yellow), a material held too rarely
// counted in red, and the count.
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/items/production/ProductionWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/items/ProductionTestTables.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace productionrendergl
{
using namespace productiontest;

constexpr uint32_t kWidth = 360;
constexpr uint32_t kHeight = 440;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;
constexpr uint32_t kTitleKey = 3924160583u;

uint32_t TextureColour(uint32_t i)
{
    return ((i * 10) << 16) | (100 << 8) | (200 - i * 5);
}
uint32_t Red(uint32_t p) { return p >> 16; }
uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }
bool IsYellow(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) < 60; }
bool IsPaleYellow(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 90 && Blue(p) < 170; }
bool IsLearnedBlue(uint32_t p) { return Red(p) > 90 && Red(p) < 170 && Green(p) > 90 && Green(p) < 170 && Blue(p) > 220; }
bool IsPureRed(uint32_t p) { return Red(p) > 200 && Green(p) < 60 && Blue(p) < 60; }
bool IsBright(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; }

class ProductionRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{kTitleKey, "PRODUCTION"}});
    }
    void TearDown() override
    {
        m_kHeld.clear();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   const std::function<bool(uint32_t)>& kTest) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, kTest);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    std::vector<ItemObjectPtr> m_kHeld;
};

TEST_F(ProductionRenderTest, TheWindowShowsItsRecipesTheGaugeARedMaterialCountAndTheCount)
{
    ProductionTables kTables;
    ASSERT_TRUE(kTables.Ready());
    ASSERT_TRUE(LearnedSkillList::Get().Add(kPotionRecipe, {}, 1000));
    // Herb 1 (the potion needs 2: red), ore 4.
    for (const auto& [usId, ucCount, uiSlot] : {std::tuple<uint16_t, uint8_t, uint32_t>{kHerb, 1, 0}, {kOre, 4, 1}})
    {
        ItemObjectPtr spItem = CreateItemById(usId);
        ASSERT_TRUE(spItem);
        spItem->SetCount(ucCount);
        Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot);
        m_kHeld.push_back(spItem);
    }
    ProductionWin* pkWin = CreateProductionWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->OpenFor(kAlchemy);
    pkWin->SetPosition(kLeft, kTop);
    // A count of 2 to show (more than the materials allow cannot be asked: step from 0).
    pkWin->OnEvent5(ProductionWin::kCmdMore, 0);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_EQ(At(kPixels, 6, 410), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 20, 2, 300, 18, IsYellow), 0u) << "the title";
    EXPECT_GT(Count(kPixels, 10, 44, 198, 56, IsYellow), 0u) << "the gauge text";
    // Rows of 15 pixels from y 62: row 2 the learned potion, row 3 the reachable tonic.
    EXPECT_GT(Count(kPixels, 8, 92, 178, 106, IsLearnedBlue), 0u) << "the learned recipe";
    EXPECT_EQ(Count(kPixels, 8, 92, 178, 106, IsPaleYellow), 0u);
    EXPECT_GT(Count(kPixels, 8, 107, 178, 121, IsPaleYellow), 0u) << "a reachable recipe";
    // Material slot 1 (8-42, 266-300): the herb held once, counted in red; slot 2 (ore 4) white.
    EXPECT_GT(Count(kPixels, 8, 266, 42, 300, IsPureRed), 0u) << "too few herbs";
    EXPECT_GT(Count(kPixels, 45, 266, 79, 300, IsBright), 0u) << "enough ore";
    EXPECT_EQ(Count(kPixels, 45, 266, 79, 300, IsPureRed), 0u);
    // The count 0 (the herbs allow none) in its box.
    EXPECT_EQ(pkWin->GetCount(), 0u);
    EXPECT_GT(Count(kPixels, 120, 346, 180, 362, IsBright), 0u) << "the count";
}
}  // namespace productionrendergl
