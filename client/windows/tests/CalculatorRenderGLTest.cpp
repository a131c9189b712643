// The count dialog drawn from its sample scene by the renderer over the offscreen OpenGL device
// and read back pixel by pixel: the frame's texture, the caption, the amount in the edit line,
// the digit labels on their keys and the captions of OK and Cancel.
#include "client/ui/controls/CalculatorWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <functional>
#include <optional>
#include <vector>

using namespace d3d9;

namespace calculatorrendergl
{
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 300;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

uint32_t TextureColour(uint32_t i)
{
    return ((i * 10) << 16) | (100 << 8) | (200 - i * 5);
}
bool IsBright(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200; }

class CalculatorRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    std::vector<uint32_t> Draw() { return DrawFrame(0, 0); }
    // Bright (text) pixels of [x0, x1) x [y0, y1) relative to the window's corner.
    uint32_t Bright(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, &IsBright);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(CalculatorRenderTest, TheKeypadShowsItsCaptionTheAmountTheKeyLabelsAndOkAndCancel)
{
    m_kFolder.emplace();
    hudtest::LoadTexts(m_kFolder->Root(), {{0x4F5F499Fu, "OK"}, {0x88A297E1u, "Cancel"}});
    CalculatorWin* pkCalc = CreateCalculatorWin(nullptr);
    ASSERT_NE(pkCalc, nullptr) << "built from the sample scene with every node it reads";
    ASSERT_NE(pkCalc->GetEdit(), nullptr);
    ASSERT_NE(pkCalc->GetUpperLine(), nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkCalc));
    pkCalc->SetPosition(kLeft, kTop);
    pkCalc->m_uiMaximum = 500;
    pkCalc->WriteAmount(7);
    const std::vector<uint32_t> kSeven = Draw();
    // The frame's rim below the keys, outside every panel and key.
    EXPECT_EQ(At(kSeven, 2, 248), TextureColour(4)) << "the frame";
    EXPECT_EQ(Bright(kSeven, 10, 10, 170, 44), 0u) << "no caption yet";
    EXPECT_GT(Bright(kSeven, 10, 48, 26, 70), 0u) << "the amount at the edit line's left";
    EXPECT_EQ(Bright(kSeven, 28, 48, 130, 70), 0u) << "one digit only";
    // Keys 7, 8, 9 / 4, 5, 6 / 1, 2, 3 on a 40-pixel grid from (14, 84); a wide 0 below; clear,
    // maximum and a tall "00" on the right; each carries its label.
    for (int32_t iColumn = 0; iColumn < 4; ++iColumn)
        for (int32_t iRow = 0; iRow < (iColumn < 3 ? 3 : 2); ++iRow)
        {
            const int32_t iX = 14 + 40 * iColumn;
            const int32_t iY = 84 + 32 * iRow;
            EXPECT_GT(Bright(kSeven, iX, iY, iX + 36, iY + 28), 0u) << "key at column " << iColumn << ", row " << iRow;
        }
    EXPECT_GT(Bright(kSeven, 14, 180, 130, 208), 0u) << "the 0";
    EXPECT_GT(Bright(kSeven, 134, 148, 170, 208), 0u) << "the 00";
    // The gaps between the keys hold no text.
    EXPECT_EQ(Bright(kSeven, 50, 84, 54, 208), 0u);
    EXPECT_EQ(Bright(kSeven, 14, 112, 170, 116), 0u);
    EXPECT_GT(Bright(kSeven, 20, 218, 84, 242), 0u) << "OK";
    EXPECT_GT(Bright(kSeven, 96, 218, 160, 242), 0u) << "Cancel";
    // Nothing right of the window.
    EXPECT_EQ(Bright(kSeven, 182, 0, 300, 252), 0u);

    // The caption and a longer amount after the maximum key.
    pkCalc->GetUpperLine()->SetText("SPLIT");
    pkCalc->DispatchEvent(UI_EVENT_NOTIFY, CalculatorWin::KEY_MAXIMUM, 0);
    EXPECT_STREQ(pkCalc->GetEdit()->GetText(), "500");
    const std::vector<uint32_t> kMaximum = Draw();
    EXPECT_GT(Bright(kMaximum, 10, 10, 170, 30), 0u) << "the caption on the upper line";
    EXPECT_GT(Bright(kMaximum, 28, 48, 130, 70), 0u) << "three digits reach further";
}
}  // namespace calculatorrendergl
