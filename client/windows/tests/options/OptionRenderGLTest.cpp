// The option window drawn from its sample scenes by the renderer over the offscreen OpenGL device
// and read back: the frame's picture, the graphic page's labels and resolution text inside it, and
// the sound page in its place once it is shown (the graphic page's rows gone).
#include "client/app/options/OptionFiles.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/sample/SampleOptionScenes.h"
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <optional>
#include <vector>

using namespace d3d9;

namespace optionrendergl
{
constexpr uint32_t kWidth = 340;
constexpr uint32_t kHeight = 470;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

uint32_t TextureColour(uint32_t i) { return ((i * 10) << 16) | (100 << 8) | (200 - i * 5); }
bool IsBright(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200; }

// Shows one page as the in-game state does (the other pages hidden first).
class PageHost : public PgEventSink, public OptionWindowsOwner
{
public:
    void ShowOptionPage(int32_t iPage) override
    {
        pkGraphic->HidePage();
        pkSound->HidePage();
        if (iPage == kOptionPageGraphic)
            pkGraphic->ShowPage();
        else if (iPage == kOptionPageSound)
            pkSound->ShowPage();
    }
    void RestoreOptionPageDefaults(int32_t) override {}
    void AcceptOptionPage(int32_t) override {}
    void CancelOptions() override {}
    void ClearDisplayChangedFlag() override {}
    bool SendSystemOptions() override { return false; }
    void ResetWindowPositions() override {}

    OptionGraphicWin* pkGraphic = nullptr;
    OptionSoundWin* pkSound = nullptr;
};

class OptionRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetOptionStateForTest();
        ASSERT_TRUE(WriteSampleOptionScenes(m_kDir));
        StartRenderer(kWidth, kHeight);
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        ResetOptionStateForTest();
        WindowTest::TearDown();
    }
    uint32_t Bright(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, &IsBright);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    PageHost m_kHost;
};

TEST_F(OptionRenderTest, TheGraphicPageShowsItsRowsAndTheSoundPageTakesItsPlace)
{
    m_kFolder.emplace();
    hudtest::LoadTexts(m_kFolder->Root(), {{0xE2F70740u, "Options"},
                                           {0x9FF9F4E6u, "Accept"},
                                           {0xEDFA4C3Du, "Outline"},
                                           {0x2A7B899Cu, "Master"},
                                           {0xCDB7D5D8u, "Size"}});
    hudtest::LoadTexts(m_kFolder->Root(), {{0xA4A0E9EDu, "Aura"}}, true);
    OptionBaseWin* pkBase = CreateOptionBaseWin(&m_kHost);
    m_kHost.pkGraphic = CreateOptionGraphicWin(&m_kHost);
    m_kHost.pkSound = CreateOptionSoundWin(&m_kHost);
    ASSERT_NE(pkBase, nullptr) << "built from the sample scene with every node it reads";
    ASSERT_NE(m_kHost.pkGraphic, nullptr);
    ASSERT_NE(m_kHost.pkSound, nullptr);
    m_kHost.pkGraphic->SetHost(pkBase);
    m_kHost.pkSound->SetHost(pkBase);
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    pkBase->SetPosition(kLeft, kTop);
    ASSERT_TRUE(Ui().IsOpen(pkBase));

    const std::vector<uint32_t> kGraphic = DrawFrame(0, 0);
    EXPECT_EQ(At(kGraphic, 5, 300), TextureColour(4)) << "the frame left of the page";
    EXPECT_EQ(At(kGraphic, 290, 200), TextureColour(4)) << "the panel";
    EXPECT_EQ(At(kGraphic, 320, 200) & 0xFFFFFF, 0u) << "nothing right of the frame";
    // The frame's accept caption on its button (108..192 x 410..432).
    EXPECT_GT(Bright(kGraphic, 108, 410, 192, 433), 0u) << "Accept";
    // Rows of the graphic page, 15 pixels left of their scene places: the outline label at
    // y 172, the resolution text on its button (y 192..214), the aura label at y 310.
    EXPECT_GT(Bright(kGraphic, 23, 172, 249, 187), 0u) << "the outline label";
    EXPECT_GT(Bright(kGraphic, 139, 192, 270, 215), 0u) << "1024 x 768";
    EXPECT_GT(Bright(kGraphic, 23, 310, 249, 325), 0u) << "the aura label";
    EXPECT_EQ(Bright(kGraphic, 0, 330, 300, 380), 0u) << "no row below the aura";

    m_kHost.ShowOptionPage(kOptionPageSound);
    const std::vector<uint32_t> kSound = DrawFrame(0, 0);
    EXPECT_GT(Bright(kSound, 23, 66, 270, 81), 0u) << "the master volume label";
    EXPECT_EQ(Bright(kSound, 23, 310, 249, 325), 0u) << "the graphic rows are hidden";
    EXPECT_GT(Bright(kSound, 108, 410, 192, 433), 0u) << "the frame stays";
}
// Over the sample skin a set check box shows its tick and an unset one an empty box; a click
// takes the tick away again.
TEST_F(OptionRenderTest, ASetCheckBoxShowsItsTickAndAnUnsetOneNone)
{
    windowtest::UseSampleUiSkin();
    OptionBaseWin* pkBase = CreateOptionBaseWin(&m_kHost);
    m_kHost.pkGraphic = CreateOptionGraphicWin(&m_kHost);
    m_kHost.pkSound = CreateOptionSoundWin(&m_kHost);
    ASSERT_NE(pkBase, nullptr);
    ASSERT_NE(m_kHost.pkGraphic, nullptr);
    ASSERT_NE(m_kHost.pkSound, nullptr);
    m_kHost.pkGraphic->SetHost(pkBase);
    m_kHost.pkSound->SetHost(pkBase);
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    pkBase->SetPosition(kLeft, kTop);
    UiSceneWriter kScene;
    AddOptionGraphicSceneNodes(kScene);
    // The page's scene places lie 15 pixels right of where the frame shows them.
    const auto TickShown = [&](const std::vector<uint32_t>& kPixels, const char* pcNode) {
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, pcNode);
        EXPECT_GT(kBox.iW, 0) << pcNode;
        return windowtest::LabelInkShown(kPixels, kWidth, kLeft + kBox.iX - 15, kTop + kBox.iY,
                                         UiSkinLabel::CheckTicked);
    };
    // A click flips a box: the outline (command 11) is set and the aura (command 18) unset.
    if (!m_kHost.pkGraphic->GetCheck(OptionGraphicWin::kOutline)->IsSelected())
        m_kHost.pkGraphic->OnEvent5(11, 0);
    if (m_kHost.pkGraphic->GetCheck(OptionGraphicWin::kAura)->IsSelected())
        m_kHost.pkGraphic->OnEvent5(18, 0);
    ASSERT_TRUE(m_kHost.pkGraphic->GetCheck(OptionGraphicWin::kOutline)->IsSelected());
    ASSERT_FALSE(m_kHost.pkGraphic->GetCheck(OptionGraphicWin::kAura)->IsSelected());
    const std::vector<uint32_t> kSet = DrawFrame(0, 0);
    EXPECT_GT(TickShown(kSet, "ChrOlineChClick"), 0.8) << "the set outline box";
    EXPECT_LT(TickShown(kSet, "ChrAuraClick"), 0.2) << "the unset aura box";

    m_kHost.pkGraphic->OnEvent5(11, 0);
    const std::vector<uint32_t> kCleared = DrawFrame(0, 0);
    EXPECT_LT(TickShown(kCleared, "ChrOlineChClick"), 0.2) << "the outline box after its second click";
}
}  // namespace optionrendergl
