// The horizontal main bar drawn from the sample bar scene by the renderer over the offscreen
// OpenGL device and read back: interface texture 4 (the bar's frames) is green, texture 14 (the
// key labels) red. Slots behind the length handle are not drawn; a bound key shows its label in
// the slot's top right corner.
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/quickslot/QuickSlotBarTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

using namespace d3d9;
using namespace quickslottest;

namespace quickslotrendergl
{
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 64;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 12;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0xFF0000;

class QuickSlotRenderTest : public QuickSlotBarTest
{
protected:
    void SetUp() override
    {
        QuickSlotBarTest::SetUp();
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
        auto Solid = [](uint8_t r, uint8_t g, uint8_t b) {
            return MakeTexture(16, 16, [r, g, b](uint32_t, uint32_t) { return std::array<uint8_t, 4>{r, g, b, 255}; });
        };
        windowtest::Textures()[4] = Solid(0, 255, 0);
        windowtest::Textures()[14] = Solid(255, 0, 0);
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        // The sample frame is a see-through rim along the whole bar; here it covers the panel
        // only, so that the slot frames alone show where slots are.
        UiSceneWriter kBar;
        AddQuickSlotSceneNodes(kBar);
        ASSERT_TRUE(kBar.Remove("Frame01"));
        kBar.AddRect("Frame01", 0, 0, kSampleBarPanel, kSampleBarThickness);
        ASSERT_TRUE(kBar.Save(windowtest::MenuFolder() + "Game/QuickSlot.nif"));
    }
    void TearDown() override
    {
        for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
            Ui().DestroyWindow(pkBar);
        Ui().Release();
        ReleaseTexturesAndFont();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        QuickSlotBarTest::TearDown();
    }
    std::vector<uint32_t> Draw()
    {
        Ui().SetPointer(kWidth - 1, kHeight - 1);
        Ui().Update(1.0f);
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        Ui().Render(m_spRenderer.get());
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return windowtest::ReadFrontBuffer(m_spRenderer.get(), kWidth, kHeight);
    }
    static uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY)
    {
        return kPixels[static_cast<size_t>(kTop + iY) * kWidth + static_cast<size_t>(kLeft + iX)];
    }

    ImageConverterScope m_kConverter;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};
}  // namespace quickslotrendergl

using namespace quickslotrendergl;

TEST_F(QuickSlotRenderTest, TheBarDrawsItsVisibleSlotsAndTheirKeyLabels)
{
    SetKeyMapCodes(GetKeyMapRecord(), 48, 0, 49);  // slot 0: key 1
    m_aucLayout[0] = 3;
    ShortCutWin* pkBar = CreateShortCutWin(&m_kState, false);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkBar));
    pkBar->SetPosition(kLeft, kTop);
    pkBar->UpdateKeyLabels();
    pkBar->RefreshSlots();
    const std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);
    const int32_t iSlot0 = kSampleBarPanel;
    EXPECT_EQ(At(kPixels, 5, 20), kGreen) << "the panel";
    EXPECT_EQ(At(kPixels, iSlot0 + 2, 20), kGreen) << "slot 0's frame";
    EXPECT_EQ(At(kPixels, iSlot0 + 2 * kSampleBarPitch + 4, 20), kGreen) << "slot 2's frame";
    EXPECT_EQ(At(kPixels, iSlot0 + 5 * kSampleBarPitch + 4, 20), 0u) << "slot 5 lies behind the handle";
    EXPECT_EQ(At(kPixels, iSlot0 + 24 + 3, 4 + 3), kRed) << "the label of key 1";
    // Dragged out to all 17 slots: slot 5 is drawn.
    pkBar->DragHandleTo(5000);
    pkBar->RefreshSlots();
    const std::vector<uint32_t> kLonger = Draw();
    EXPECT_EQ(At(kLonger, iSlot0 + 5 * kSampleBarPitch + 4, 20), kGreen);
    EXPECT_EQ(At(kLonger, iSlot0 + 17 * kSampleBarPitch + 32, 20), 0u) << "the 18th slot is never shown";
}

// The key and modifier labels are the bar's own images: behind the length handle a slot's labels
// go with its frame, so nothing red (texture 14) is drawn past the handle; dragged out, they come
// back.
TEST_F(QuickSlotRenderTest, NoKeyLabelIsDrawnBehindTheLengthHandle)
{
    m_aucLayout[0] = 3;
    ShortCutWin* pkBar = CreateShortCutWin(&m_kState, false);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkBar));
    pkBar->SetPosition(kLeft, kTop);
    pkBar->RefreshSlots();
    // Red pixels over the columns of slots 5 to 11 (each keyed, each showing a label when shown).
    const auto RedBehind = [](const std::vector<uint32_t>& kPixels) {
        uint32_t uiRed = 0;
        for (int32_t iY = 0; iY < kSampleBarThickness; ++iY)
            for (int32_t iX = kSampleBarPanel + 5 * kSampleBarPitch; iX < kSampleBarPanel + 12 * kSampleBarPitch; ++iX)
                uiRed += At(kPixels, iX, iY) == kRed ? 1u : 0u;
        return uiRed;
    };
    const std::vector<uint32_t> kShort = Draw();
    ASSERT_EQ(kShort.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(At(kShort, kSampleBarPanel + 5 * kSampleBarPitch + 4, 20), 0u) << "slot 5 lies behind the handle";
    EXPECT_EQ(RedBehind(kShort), 0u) << "labels drawn past the handle";
    pkBar->DragHandleTo(5000);
    pkBar->RefreshSlots();
    EXPECT_GT(RedBehind(Draw()), 0u) << "the labels of the slots brought back";
}
