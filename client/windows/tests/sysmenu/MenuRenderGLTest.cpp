// The system menu, the leave countdown, the mount panel and the prison, stance and vault windows
// drawn from their sample scenes by the renderer over the offscreen OpenGL device and read back:
// the menu's frame and button labels, the countdown's half-dark cover with its box in front, the
// mount's hunger numbers, the prison's red last minutes and the vault's two digits.
#include "client/app/framework/PgFrameWork.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/mount/RidePetWin.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sysmenu/LeaveCountdown.h"
#include "client/windows/sysmenu/SystemWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <optional>
#include <vector>

using namespace d3d9;

namespace menurendergl
{
// The texts, sample points and counting boxes in the tests are worked out for this size and for
// the offset below. Changing one of the four constants means reworking those numbers.
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 360;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// Gives the flat colour expected for sample texture i: i = 4 is red 40, green 100, blue 180, and i
// = 20 is red 200, green 100, blue 100. The channels stay within a byte only up to i = 25, because
// red is i * 10. Green is 100 throughout, so no such colour passes IsBright, IsRed or IsYellow,
// and a pixel that does pass must come from text.
uint32_t TextureColour(uint32_t i) { return ((i * 10) << 16) | (100 << 8) | (200 - i * 5); }
bool IsBright(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200; }
bool IsRed(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60; }
bool IsYellow(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60; }

// Fills the owner interfaces with empty answers, since these tests look at pixels and not at
// calls. It also stands in as owner for the windows whose interfaces it does not implement.
class MenuOwner : public PgFrameWork, public PrisonWindowsOwner, public LeaveCountdownOwner
{
public:
    void PlayUiSound(int32_t) override {}
    void SendRequest(const WindowRequest&) override {}
    uint8_t GetOwnLevel() const override { return 10; }
    void ToggleInventoryWin() override {}
    void CloseVaultWindow() override {}
    void ShowVaultReachedNotice() override {}
    void LeaveAfterCountdown(uint32_t) override {}
    void SendLeaveCancel() override {}
};

class MenuRenderTest : public windowtest::RenderWindowTest
{
protected:
    // The scenes and texts must be on disk and loaded before a test creates its window, because
    // the windows are built from them. The text table is deliberately short: a button whose text
    // is not among these five gets no label, which the menu test relies on.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMenuScenes(m_kDir));
        UiSceneWriter kBox;
        AddLeaveCountdownBoxSceneNodes(kBox);
        ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{0xF1FDF101u, "System"},
                                               {0x9F808694u, "Character selection"},
                                               {0xE2EB4C3Eu, "Quit"},
                                               {0x3F543D74u, "Leaving in %d s"},
                                               {0x88A297E1u, "Cancel"}});
        StartRenderer(kWidth, kHeight, true);
    }
    // Undoes SetUp from the inside out: the windows go while the renderer still runs, and the
    // folder goes last. The prison's remaining seconds live outside the window, so they are set
    // back to zero or the next test would start with them.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        PrisonSecondsLeft() = 0;
        WindowTest::TearDown();
    }
    // Takes the box in window coordinates and adds the window's offset, so it suits only windows
    // placed at (kLeft, kTop). The countdown test covers the whole screen and calls CountFrom and
    // PixelFrom with offset 0 instead.
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   bool (*pfnTest)(uint32_t)) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, pfnTest);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    // Optional so that the folder can be made after the base SetUp has run and dropped before the
    // base TearDown.
    std::optional<hudtest::ProgramFolder> m_kFolder;
    MenuOwner m_kOwner;
};

TEST_F(MenuRenderTest, TheSystemMenuShowsItsFrameTitleAndLabelledButtons)
{
    SystemWin* pkMenu = CreateSystemWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkMenu));
    pkMenu->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(390, 350);
    EXPECT_EQ(At(kPixels, 4, 200), TextureColour(4)) << "the frame left of the buttons";
    EXPECT_EQ(At(kPixels, 100, 2), TextureColour(20)) << "the skin band behind the title";
    EXPECT_GT(Count(kPixels, 10, 4, 170, 20, &IsYellow), 0u) << "System, in yellow";
    // Button 6 (character selection) at y 36 + 5 x 31 and button 8 (quit) at y 36 + 7 x 31.
    EXPECT_GT(Count(kPixels, 20, 191, 180, 215, &IsBright), 0u) << "Character selection";
    EXPECT_GT(Count(kPixels, 20, 253, 180, 277, &IsBright), 0u) << "Quit";
    // Button 7 lies between the two above, at y 36 + 6 x 31 = 222. A count of zero also shows that
    // the button's own look has no bright pixels, so the two counts above really measure text.
    EXPECT_EQ(Count(kPixels, 20, 222, 180, 246, &IsBright), 0u) << "no label for a text the table lacks";
    // The mask drops the top byte, leaving only the colour to compare with the black background.
    EXPECT_EQ(At(kPixels, 250, 200) & 0xFFFFFF, 0u) << "nothing right of the menu";
}

TEST_F(MenuRenderTest, TheCountdownDimsTheWholeScreenWithItsBoxInFront)
{
    // Something bright under the countdown: an image of texture 20 over the whole screen.
    PgWinImage* pkBack = CreateWindowOf<PgWinImage>([&](PgWinImage& kImage) {
        // Texture 20 has the round values 200, 100, 100, which makes a half-dark cover easy to
        // recognise as 100, 50, 50.
        return kImage.CreateFromTexture(windowtest::TextureOf(20), 0, 0, kWidth, kHeight, nullptr, nullptr, 0);
    });
    ASSERT_NE(pkBack, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkBack));
    LeaveCountdownHost* pkHost = CreateLeaveCountdownHost(2048, 1536, &m_kOwner);
    ASSERT_NE(pkHost, nullptr);
    // The mode has to be set before the window opens, because opening is what starts the
    // countdown.
    pkHost->SetExitCommand(1);
    ASSERT_TRUE(Ui().OpenWindowNormal(pkHost));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    // The box sits at (0.5, 0.2): its 300 x 140 panel from (50, 1) on a 400 x 360 screen.
    const uint32_t uiDim = PixelFrom(kPixels, 0, 0, 20, 300);
    EXPECT_NEAR(static_cast<int>(uiDim >> 16), 100, 6) << "half of 200 red";
    EXPECT_NEAR(static_cast<int>((uiDim >> 8) & 0xFF), 50, 6) << "half of 100 green";
    EXPECT_EQ(PixelFrom(kPixels, 0, 0, 390, 350), uiDim) << "the far corner is dimmed too";
    // A box drawn behind the cover would come out near 20, 50, 90 here instead of 40, 100, 180, so
    // this one pixel checks the drawing order.
    EXPECT_EQ(PixelFrom(kPixels, 0, 0, 60, 60), TextureColour(4)) << "the box undimmed in front";
    EXPECT_GT(CountFrom(kPixels, 0, 0, 50, 21, 350, 33, &IsBright), 0u) << "Leaving in 10 s";
    EXPECT_GT(CountFrom(kPixels, 0, 0, 164, 101, 236, 125, &IsBright), 0u) << "Cancel";
}

TEST_F(MenuRenderTest, TheMountPanelShowsTheHungerNumbersAndTheBar)
{
    RidePetWin* pkWin = CreateRidePetWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    // No mount data is set first, so this frame shows the placeholder texts the window starts
    // with.
    const std::vector<uint32_t> kEmpty = DrawFrame(390, 350);
    EXPECT_EQ(At(kEmpty, 150, 36), TextureColour(4)) << "the panel";
    EXPECT_GT(Count(kEmpty, 84, 6, 212, 22, &IsBright), 0u) << "TestName before any mount";
    EXPECT_GT(Count(kEmpty, 84, 44, 212, 58, &IsBright), 0u) << "-1000X1000 before any value";
    EXPECT_EQ(At(kEmpty, 300, 40) & 0xFFFFFF, 0u) << "nothing right of the panel";
    pkWin->SetExpanded(false);
    const std::vector<uint32_t> kFolded = DrawFrame(390, 350);
    // The same boxes as before folding are counted again, so zero means the texts are gone and not
    // merely that the wrong place was looked at.
    EXPECT_EQ(Count(kFolded, 84, 6, 212, 22, &IsBright), 0u) << "the name folded away";
    EXPECT_EQ(Count(kFolded, 84, 44, 212, 58, &IsBright), 0u) << "the numbers folded away";
    EXPECT_EQ(At(kFolded, 150, 36), TextureColour(4)) << "the frame stays";
}

TEST_F(MenuRenderTest, ThePrisonTimeTurnsRedAndTheVaultShowsItsDigits)
{
    PrisonTimeWin* pkPrison = CreatePrisonTimeWin(&m_kOwner);
    ASSERT_NE(pkPrison, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkPrison));
    // 299 seconds is one below the five-minute limit of 300, so the red colour is tested right
    // next to its edge.
    pkPrison->SetTime(299);
    // The first tick shows the window.
    DrawFrame(390, 350);
    DrawFrame(390, 350);
    // Placed after the two frames above, so that this position holds for the frame that is read
    // back.
    pkPrison->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kRed = DrawFrame(390, 350);
    EXPECT_EQ(At(kRed, 2, 2), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kRed, 4, 4, 84, 38, &IsRed), 0u) << "the last five minutes in red";
    EXPECT_EQ(Count(kRed, 4, 4, 84, 38, &IsBright), 0u);
    // 3725 seconds is 1 h 2 min 5 s, far above the limit, so the same window must turn from red
    // back to white. The counts check the colour only, not which digits are shown.
    pkPrison->SetTime(3725);
    const std::vector<uint32_t> kWhite = DrawFrame(390, 350);
    EXPECT_GT(Count(kWhite, 4, 4, 84, 38, &IsBright), 0u) << "01:02:04 in white";
    EXPECT_EQ(Count(kWhite, 4, 4, 84, 38, &IsRed), 0u);
    // The vault is placed at the same spot, so the prison window must not be left open over it.
    Ui().CloseWindow(pkPrison);

    // The digits are drawn with the frame's texture: in this scene the frame ends above them, so
    // that a shown digit and the empty place below the frame differ.
    UiSceneWriter kVault;
    AddMysteryVaultSceneNodes(kVault);
    // Both names are removed before being added again with new sizes, and the asserts stop the
    // test if the sample scene no longer has them. The frame now ends at y 54, ten pixels above
    // the digit samples at y 64.
    ASSERT_TRUE(kVault.Remove("Plane01"));
    ASSERT_TRUE(kVault.Remove("Plane02"));
    kVault.AddRect("Plane01", 0, 0, 64, 54);
    kVault.AddRect("Plane02", 8, 54, 9, 55);
    // Replaces the scene file written in SetUp, so it has to happen before the vault window is
    // created from it.
    ASSERT_TRUE(kVault.Save(windowtest::MenuFolder() + "Game/MysteryVault.nif"));
    MysteryVaultWin* pkVault = CreateMysteryVaultWin(&m_kOwner);
    ASSERT_NE(pkVault, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkVault));
    pkVault->SetPosition(kLeft, kTop);
    // The digits show the levels still missing: 35 - 10 = 25 needs both places, 17 - 10 = 7 below
    // needs only the ones, and 20 - 20 = 0 shows none. The samples tell whether a digit is drawn,
    // not which one.
    pkVault->SetLevels(10, 35);
    const std::vector<uint32_t> kDigits = DrawFrame(390, 350);
    EXPECT_EQ(At(kDigits, 40, 64), TextureColour(4)) << "the ones digit";
    EXPECT_EQ(At(kDigits, 24, 64), TextureColour(4)) << "the tens digit";
    pkVault->SetLevels(10, 17);
    const std::vector<uint32_t> kOnes = DrawFrame(390, 350);
    EXPECT_EQ(At(kOnes, 40, 64), TextureColour(4)) << "the ones digit";
    EXPECT_EQ(At(kOnes, 24, 64) & 0xFFFFFF, 0u) << "no tens digit below ten levels";
    pkVault->SetLevels(20, 20);
    const std::vector<uint32_t> kReached = DrawFrame(390, 350);
    EXPECT_EQ(At(kReached, 40, 64) & 0xFFFFFF, 0u) << "no digits once the level is reached";
    EXPECT_EQ(At(kReached, 30, 30), TextureColour(4)) << "the vault button stays";
}
}  // namespace menurendergl
