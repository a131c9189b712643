// The NPC dialog drawn from its sample scenes by the renderer over the offscreen OpenGL device and
// read back pixel by pixel: the NPC's face picture in the screen's bottom-right corner, the speech
// bubble left of it with the script's text, and the menu buttons with their captions along the
// bubble's bottom edge.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleNpcDialogScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <optional>
#include <vector>

namespace npcdialogrendergl
{
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint16_t kSage = 3;

bool IsBright(uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200; }
bool IsRobe(uint32_t p) { return (p & 0xFFFFFF) == (kNpcFaceRobeColour & 0xFFFFFF); }
uint32_t TextureColour(uint32_t i) { return ((i * 10) << 16) | (100 << 8) | (200 - i * 5); }

class NpcDialogRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight, true);
        m_kFolder.emplace();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
        ASSERT_TRUE(WriteSampleNpcDialogScenes(m_kFolder->Root().string()));
        hudtest::LoadTexts(m_kFolder->Root(), {{0x9AE7FBE7u, "Farewell"}});
        const std::string kMobs = (m_kFolder->Root() / "MobInfo.qzt").string();
        DataTableWriter kMobWriter(MobInfoTable::kLayoutId);
        kMobWriter.AddRow(TableRowBuilder().PutU16(kSage).PutText("OldSage", 32).PutText("Old Sage", 32));
        ASSERT_TRUE(kMobWriter.WriteFile(kMobs.c_str()) && MobInfoTable::Load(kMobs.c_str()));
        const std::string kScripts = (m_kFolder->Root() / "NpcDialogData.qzt").string();
        DataTableWriter kScriptWriter(NpcDialogDataTable::kLayoutId);
        kScriptWriter.AddRow(TableRowBuilder().PutU16(kSage).PutTerminatedText(
            "WELL MET WANDERER\nTHE ROAD IS LONG\n[BUTTON_NPC] = [SHOP] [server_ack 1]\n"));
        ASSERT_TRUE(kScriptWriter.WriteFile(kScripts.c_str()) && NpcDialogDataTable::Load(kScripts.c_str()));
    }
    void TearDown() override
    {
        MobInfoTable::Release();
        NpcDialogDataTable::Release();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   bool (*pfnTest)(uint32_t)) const
    {
        return CountFrom(kPixels, 0, 0, iX0, iY0, iX1, iY1, pfnTest);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
};

TEST_F(NpcDialogRenderTest, TheFaceTheBubbleWithItsTextAndTheMenuButtonsAreDrawn)
{
    NPCDialogWin* pkWin = CreateNPCDialogWin(nullptr, true);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scenes";
    pkWin->OpenMenu(kSage, 0);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);

    // The face: 128 x 128 in the bottom-right corner, its robe in the lower middle.
    const int32_t iFaceX = static_cast<int32_t>(kWidth) - 128;
    const int32_t iFaceY = static_cast<int32_t>(kHeight) - 128;
    ASSERT_TRUE(pkWin->GetFace()->IsVisible());
    EXPECT_TRUE(IsRobe(PixelFrom(kPixels, iFaceX, iFaceY, 64, 120))) << std::hex << PixelFrom(kPixels, iFaceX, iFaceY, 64, 120);
    EXPECT_GT(Count(kPixels, iFaceX, iFaceY + 96, iFaceX + 128, iFaceY + 128, &IsRobe), 1000u);
    EXPECT_EQ(Count(kPixels, 0, 0, iFaceX, static_cast<int32_t>(kHeight), &IsRobe), 0u) << "no robe left of the face";

    // The bubble: its right edge at 650/1024 of the screen, its pieces in texture 4's colour, the
    // text's two lines bright in the body and the button's caption in the bottom row.
    NPCDialogTextWin* pkText = pkWin->GetTextWin();
    const int32_t iLeft = pkText->GetX();
    const int32_t iTop = pkText->GetY();
    const int32_t iRight = iLeft + pkText->GetWidth();
    const int32_t iBottom = iTop + pkText->GetHeight();
    EXPECT_EQ(iRight, static_cast<int32_t>(kWidth * 650 / 1024));
    const uint32_t uiFrame = Count(kPixels, iLeft, iTop, iRight, iBottom,
                                   [](uint32_t p) { return (p & 0xFFFFFF) == TextureColour(4); });
    EXPECT_GT(uiFrame, static_cast<uint32_t>(pkText->GetWidth() * pkText->GetHeight() / 4)) << "the bubble's pieces";
    const int32_t iBodyBottom = iTop + 5 + pkText->GetBody()->GetHeight();
    EXPECT_GT(Count(kPixels, iLeft + 5, iTop + 5, iRight, iBodyBottom, &IsBright), 20u) << "the text";
    DialogMenuButton* pkShop = pkText->GetMenuButton(0);
    const int32_t iButtonTop = iTop + pkShop->GetY();
    EXPECT_GT(Count(kPixels, iLeft + pkShop->GetX(), iButtonTop, iLeft + pkShop->GetX() + 140, iBottom, &IsBright), 5u)
        << "the SHOP caption";
    DialogMenuButton* pkClose = pkText->GetMenuButton(1);
    EXPECT_GT(Count(kPixels, iLeft + pkClose->GetX(), iButtonTop, iLeft + pkClose->GetX() + 140, iBottom, &IsBright), 5u)
        << "the close caption";
    // Nothing is drawn above the bubble.
    EXPECT_EQ(Count(kPixels, 0, 0, static_cast<int32_t>(kWidth), iTop - 20, &IsBright), 0u);

    // Closed, the dialog leaves the screen empty.
    std::vector<WindowRequest> kSent;
    SetNpcDialogSender([&](const WindowRequest& kRequest) { kSent.push_back(kRequest); });
    pkWin->Close();
    SetNpcDialogSender(nullptr);
    EXPECT_EQ(kSent, (std::vector<WindowRequest>{WindowRequest{8, 11, {}}}));
    const std::vector<uint32_t> kClosed = DrawFrame(0, 0);
    EXPECT_EQ(Count(kClosed, 0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight), &IsRobe), 0u);
    EXPECT_EQ(Count(kClosed, iLeft, iTop, iRight, iBottom, &IsBright), 0u);
}
// With the generated interface skin the bubble is one opaque framed panel: a gold rim along its
// edges and the slate inside behind the text, nothing of what lies under it showing through (its
// pieces cut from the skin's frame cell, not the skin picture's corner at their scene places).
TEST_F(NpcDialogRenderTest, TheSkinnedBubbleIsAnOpaqueFramedPanel)
{
    std::vector<uint32_t> kSkin(static_cast<size_t>(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kSkin);
    windowtest::Textures()[4] = MakeTexture(kUiSkinSide, kUiSkinSide, [&kSkin](uint32_t x, uint32_t y) {
        const uint32_t p = kSkin[static_cast<size_t>(y) * kUiSkinSide + x];
        return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    });
    NPCDialogWin* pkWin = CreateNPCDialogWin(nullptr, true);
    ASSERT_NE(pkWin, nullptr);
    const uint32_t uiBackground = DrawFrame(0, 0)[0];
    pkWin->OpenMenu(kSage, 0);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const NPCDialogTextWin* pkText = pkWin->GetTextWin();
    const int32_t iLeft = pkText->GetX();
    const int32_t iTop = pkText->GetY();
    const int32_t iW = pkText->GetWidth();
    const int32_t iH = pkText->GetHeight();
    ASSERT_GT(iW, 100);
    ASSERT_GT(iH, 40);
    const auto At = [&](int32_t x, int32_t y) { return PixelFrom(kPixels, iLeft, iTop, x, y) & 0xFFFFFFu; };
    uint32_t uiThrough = 0;
    for (int32_t y = 0; y < iH; ++y)
        for (int32_t x = 0; x < iW; ++x)
            if (At(x, y) == (uiBackground & 0xFFFFFFu))
                ++uiThrough;
    EXPECT_EQ(uiThrough, 0u) << "the screen behind shows through the bubble";
    // The skin's light gold rim along the left and top edges (their outer two pixels), at their middles.
    const auto Gold = [](uint32_t p) {
        return (p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) > 120 && (p & 0xFF) < 150 && (p >> 16 & 0xFF) > (p & 0xFF) + 60;
    };
    EXPECT_TRUE(Gold(At(1, iH / 2))) << std::hex << At(1, iH / 2);
    EXPECT_TRUE(Gold(At(iW / 2, 1))) << std::hex << At(iW / 2, 1);
    // The slate inside: bluish grey, darker than the rim, where no text runs (the body's right end).
    const uint32_t uiInside = At(iW - 14, iH / 3);
    EXPECT_GT(uiInside & 0xFF, (uiInside >> 16) & 0xFF) << std::hex << uiInside;
    EXPECT_LT((uiInside >> 16) & 0xFF, 100u) << std::hex << uiInside;
}

// The face is a window of its own in the screen's bottom-right corner, opened by the main dialog
// only and brought to the front when a dialog shows it: over a window opened before (as the HUD's
// windows along the screen's bottom are). The dialog of the other kind never shows its face, and
// the face goes with the dialog when the window manager closes the dialog (as its
// close-the-front-window step does).
TEST_F(NpcDialogRenderTest, TheFaceIsAWindowOfItsOwnInFrontThatGoesWithTheDialog)
{
    NPCDialogWin* pkWin = CreateNPCDialogWin(nullptr, true);
    NPCDialogWin* pkOther = CreateNPCDialogWin(nullptr, false);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkOther, nullptr);
    PgWinImage* pkFace = pkWin->GetFace();
    ASSERT_NE(pkFace, nullptr);
    EXPECT_EQ(pkFace->GetParentWin(), nullptr);
    EXPECT_TRUE(Ui().IsOpen(pkFace)) << "opened with the dialog's making";
    EXPECT_FALSE(Ui().IsOpen(pkOther->GetFace()));
    const int32_t iFaceX = static_cast<int32_t>(kWidth) - 128;
    const int32_t iFaceY = static_cast<int32_t>(kHeight) - 128;
    auto Robe = [&](const std::vector<uint32_t>& kPixels) {
        return Count(kPixels, iFaceX, iFaceY + 96, iFaceX + 128, iFaceY + 128, &IsRobe);
    };
    EXPECT_EQ(Robe(DrawFrame(0, 0)), 0u) << "hidden until a dialog opens";

    // A window over the left half of the corner, opened after the dialogs were made (a solid
    // texture: the 64 x 128 rectangle is one colour wherever it reads it).
    PgWinImage* pkCover = CreateImageControlFromTextureRect(iFaceX, iFaceY, windowtest::Textures()[9].get(), false, 0, 0,
                                                            64, 128, nullptr, "Cover", 0);
    ASSERT_NE(pkCover, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkCover));

    // The other dialog shows no face; the main one shows it in front of the cover.
    pkOther->OpenMenu(kSage, 0);
    ASSERT_TRUE(Ui().OpenWindow(pkOther));
    EXPECT_EQ(Robe(DrawFrame(0, 0)), 0u);
    Ui().CloseWindow(pkOther);
    pkWin->OpenMenu(kSage, 0);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const std::vector<uint32_t> kShown = DrawFrame(0, 0);
    EXPECT_GT(Count(kShown, iFaceX, iFaceY + 96, iFaceX + 64, iFaceY + 128, &IsRobe), 500u) << "over the cover";
    EXPECT_GT(Robe(kShown), 1000u);

    // Closed by the window manager, the dialog takes its face along; the cover shows again.
    Ui().CloseWindow(pkWin);
    EXPECT_FALSE(pkFace->IsVisible());
    EXPECT_EQ(Robe(DrawFrame(0, 0)), 0u);
    Ui().DestroyWindow(pkCover);

    // Destroyed, the dialog destroys its face window.
    Ui().DestroyWindow(pkWin);
    EXPECT_FALSE(Ui().IsAlive(pkFace));
}
}  // namespace npcdialogrendergl
