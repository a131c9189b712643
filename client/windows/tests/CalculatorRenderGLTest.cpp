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

class CalculatorRenderTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ASSERT_TRUE(Ui().Init());
        Ui().SetMouse(m_spMouse.get());
        ReleaseTexturesAndFont();
        MakeTexturesAndFont();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        ReleaseTexturesAndFont();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    std::vector<uint32_t> Draw()
    {
        for (int i = 0; i < 2; ++i)
        {
            m_fNow += 0.25f;
            SetTestWindowClock(m_fNow, 0.25f);
            Ui().SetPointer(0, 0);
            Ui().Update(m_fNow);
        }
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return windowtest::ReadFrontBuffer(m_spRenderer.get(), kWidth, kHeight);
    }
    // Bright (text) pixels of [x0, x1) x [y0, y1) relative to the window's corner.
    static uint32_t Bright(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1)
    {
        uint32_t uiCount = 0;
        for (int32_t y = kTop + iY0; y < kTop + iY1; ++y)
            for (int32_t x = kLeft + iX0; x < kLeft + iX1; ++x)
                if (IsBright(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }
    static uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY)
    {
        return kPixels[static_cast<size_t>(kTop + iY) * kWidth + static_cast<size_t>(kLeft + iX)];
    }

    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::optional<hudtest::ProgramFolder> m_kFolder;
    float m_fNow = 100.0f;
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
