// The item slots' shared hover and pressed frames of the sample set ("Game\ItemPick.nif") drawn
// over the offscreen OpenGL device: nothing round a slot the pointer is away from, the gold rim
// round a hovered slot and the orange one while the left button is held on it.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/windows/sample/items/SampleItemPickScene.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <cstdlib>

namespace itempickrender
{
constexpr uint32_t kScreen = 160;
constexpr int32_t kSlotX = 40;
constexpr int32_t kSlotY = 48;

bool Near(uint32_t uiPixel, uint32_t uiArgb)
{
    for (uint32_t uiShift : {0u, 8u, 16u})
        if (std::abs(static_cast<int>((uiPixel >> uiShift) & 0xFF) - static_cast<int>((uiArgb >> uiShift) & 0xFF)) > 16)
            return false;
    return true;
}
}  // namespace itempickrender

class ItemPickRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ItemSlotButton::ReleaseSharedFrames();
        StartRenderer(itempickrender::kScreen, itempickrender::kScreen);
    }
    void TearDown() override
    {
        Ui().Release();
        ItemSlotButton::ReleaseSharedFrames();
        StopRenderer();
        WindowTest::TearDown();
    }
    // The pixels of the slot's outer two-pixel ring (inside the picture's darker outer line) that
    // show the colour.
    uint32_t RingOf(const std::vector<uint32_t>& kPixels, uint32_t uiArgb) const
    {
        using namespace itempickrender;
        const int32_t iSide = static_cast<int32_t>(kItemPickSide);
        return CountFrom(kPixels, kSlotX, kSlotY, 1, 1, iSide - 1, iSide - 1, [&](uint32_t uiPixel) {
            return Near(uiPixel, uiArgb);
        });
    }
};

TEST_F(ItemPickRenderTest, AHoveredSlotShowsTheGoldRimAndAHeldOneTheOrangeRim)
{
    using namespace itempickrender;
    RecordingWin* pkParent = CreateRecordingWin(0, 0, kScreen, kScreen);
    Ui().OpenWindow(pkParent);
    ItemSlotButton* pkSlot = CreateItemSlotButton(kSlotX, kSlotY, kItemPickSide, kItemPickSide, pkParent);
    ASSERT_NE(pkSlot, nullptr);
    ASSERT_NE(pkSlot->GetOverFrame(), nullptr) << "the sample scene has the hover frame";
    ASSERT_NE(pkSlot->GetClickFrame(), nullptr) << "and the pressed frame";
    pkSlot->SetHoverFrames(true);

    const std::vector<uint32_t> kAway = DrawFrame(140, 140);
    EXPECT_EQ(RingOf(kAway, kItemPickOverRim), 0u);
    EXPECT_EQ(RingOf(kAway, kItemPickClickRim), 0u);

    const int32_t iInsideX = kSlotX + 16;
    const int32_t iInsideY = kSlotY + 16;
    // One input frame: the slot looks at the pointer when the interface takes its events.
    Frame(iInsideX, iInsideY, false);
    const std::vector<uint32_t> kOver = DrawFrame(iInsideX, iInsideY);
    // The ring of the two-pixel rim: 4 x 29 pixels less the corners, most of them gold.
    EXPECT_GT(RingOf(kOver, kItemPickOverRim), 100u) << "the gold rim round the hovered slot";
    EXPECT_EQ(RingOf(kOver, kItemPickClickRim), 0u);
    // Only the rim: the slot's middle keeps what lies under it.
    EXPECT_EQ(CountFrom(kOver, kSlotX, kSlotY, 8, 8, 24, 24,
                        [](uint32_t uiPixel) { return Near(uiPixel, kItemPickOverRim); }),
              0u);

    Frame(iInsideX, iInsideY, true);
    const std::vector<uint32_t> kHeld = DrawFrame(iInsideX, iInsideY);
    EXPECT_GT(RingOf(kHeld, kItemPickClickRim), 100u) << "the orange rim while the button is held";
    EXPECT_EQ(RingOf(kHeld, kItemPickOverRim), 0u);
}
