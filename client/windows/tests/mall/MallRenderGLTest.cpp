// The charged item window drawn from its sample scene by the renderer over the offscreen OpenGL
// device and read back: the frame, the yellow title, and the name and period of a listed item in
// white in their row while the empty rows stay without text.
#include "client/app/framework/PgFrameWork.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/mall/ChargedItemWin.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/mall/MallTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <optional>
#include <vector>

using namespace d3d9;

namespace mallrendergl
{
using namespace malltest;

// Draws windows into a 400 by 300 surface and judges them by the pixels read back. Each test opens
// a window, moves it to (kLeft, kTop), draws a frame and then asks At for one colour or Count for
// how many pixels in a box pass a colour test. Points and boxes are relative to the window's
// corner, so the helpers hold only for a window standing at that place. Text is judged by its
// colour and position, not by its letters.
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// The colour to expect from interface texture i: number 4 gives red 40, green 100 and blue 180, or
// 0x2864B4. Red stays within its byte up to i = 25. The top byte is 0, so a pixel compared with
// this must come without alpha.
uint32_t TextureColour(uint32_t i) { return ((i * 10) << 16) | (100 << 8) | (200 - i * 5); }
// Red is taken by a shift without a mask, so p must have a zero top byte. White passes here and
// fails IsYellow on its blue, which keeps body text and title apart.
bool IsBright(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200; }
// The margin of 10 keeps near-grey pixels out. Texture 4, with red 40 against blue 180, fails, and
// that sets the mall's own sheet apart from it.
bool IsWarm(uint32_t p) { return ((p >> 16) & 0xFF) > (p & 0xFF) + 10; }
bool IsYellow(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60; }

class MallOwner : public PgFrameWork, public WeaponTitleOwner, public GmWindowsOwner
{
public:
    void SendRequest(const WindowRequest&) override {}
    void PlayUiSound(int32_t) override {}
    bool IsMarkedGameMaster() const override { return true; }
    void SendArrestRequest(uint8_t, const ArrestRequestBytes&) override {}
    void ShowModelessMessage(const char*) override {}
};

class MallRenderTest : public windowtest::RenderWindowTest
{
protected:
    // The renderer starts last, once the scenes, texts and item tables are in place, and at the
    // size the pixel checks assume.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMallScenes(m_kDir));
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{0x3D88677Bu, "Charged items"},
                                               {0x3E4E9197u, "Weapon titles"},
                                               {0x98FEEDF6u, "Maker"},
                                               {0x92A08DDAu, "Arrest"},
                                               {0x464C888Au, "ID"},
                                               {0x8B998D95u, "Minutes"},
                                               {0x9A8FD7D6u, "Reason"},
                                               {0xE2F5413Cu, "Item mall"}});
        WriteItemTables(m_kFolder->Root());
        StartRenderer(kWidth, kHeight, true);
    }
    // The windows are released before the renderer stops, so they do not outlive the device they
    // were drawn with.
    void TearDown() override
    {
        ReleaseItemTables();
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    uint32_t Count(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1,
                   bool (*pfnTest)(uint32_t)) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, pfnTest);
    }
    // The point (350, 120) is surface pixel (360, 130), so x must stay below 390 and y below 290.
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    MallOwner m_kOwner;
};

TEST_F(MallRenderTest, TheChargedItemWindowShowsItsTitleAndTheListedRows)
{
    // The item is in the bag before the window is created, so the first frame already lists it.
    // The date is packed with year 26 in the low byte, month 3 from bit 8, day 4 from bit 13, hour
    // 5 from bit 19 and minute 6 from bit 25.
    PlaceDated(kInvBag, 0, kMallRing, PackDate(2026, 3, 4, 5, 6));
    ChargedItemWin* pkWin = CreateChargedItemWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(390, 290);
    EXPECT_EQ(At(kPixels, 2, 120), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 10, 4, 270, 20, &IsYellow), 0u) << "Charged items, in yellow";
    // Row 0 spans y 32-70: name above, period below.
    EXPECT_GT(Count(kPixels, 56, 32, 288, 50, &IsBright), 0u) << "Ring shown";
    EXPECT_GT(Count(kPixels, 56, 52, 288, 70, &IsBright), 0u) << "~ 2026.03.04 05:06";
    // Rows are 44 pixels apart, so row 0's 32 to 70 becomes 76 to 114 here.
    EXPECT_EQ(Count(kPixels, 56, 76, 288, 114, &IsBright), 0u) << "the second row is empty";
    EXPECT_EQ(At(kPixels, 350, 120) & 0xFFFFFF, 0u) << "nothing right of the window";
}

TEST_F(MallRenderTest, TheWeaponTitleWindowShowsItsTitleAndEmptyRows)
{
    WeaponTitleWin* pkWin = CreateWeaponTitleWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(390, 290);
    EXPECT_EQ(At(kPixels, 2, 150), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 10, 4, 230, 20, &IsYellow), 0u) << "Weapon titles, in yellow";
    EXPECT_GT(Count(kPixels, 10, 222, 70, 238, &IsBright), 0u) << "Maker";
    EXPECT_EQ(Count(kPixels, 56, 114, 180, 132, &IsBright), 0u) << "no title in the first row";
    EXPECT_EQ(At(kPixels, 300, 150) & 0xFFFFFF, 0u) << "nothing right of the window";
}

TEST_F(MallRenderTest, TheItemMallsPanelShowsWhyTheStoresPageIsNotInIt)
{
    // No store address here: the panel carries the word why, in white, under the yellow title.
    ShopWin* pkWin = CreateShopWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(390, 290);
    // The frame and the panel come from the mall's own sheet on "Panel01" (warm: more red than
    // blue), not from interface texture 4.
    EXPECT_NE(At(kPixels, 150, 24), TextureColour(4)) << "the frame";
    // The height 24 lies between the title's box, which ends at 20, and the panel's top at 28, so
    // the point samples bare frame.
    EXPECT_TRUE(IsWarm(At(kPixels, 150, 24))) << std::hex << At(kPixels, 150, 24) << " the frame";
    EXPECT_TRUE(IsWarm(At(kPixels, 20, 180))) << std::hex << At(kPixels, 20, 180) << " the panel";
    EXPECT_GT(Count(kPixels, 10, 4, 290, 20, &IsYellow), 0u) << "Item mall, in yellow";
    // The floor of 40 bright pixels asks for words, not a stray dot. The strip from x 4 to 12 then
    // shows that the text keeps 8 pixels clear of the panel's left edge.
    EXPECT_GT(Count(kPixels, 12, 36, 308, 188, &IsBright), 40u) << "the panel's word";
    EXPECT_EQ(Count(kPixels, 4, 28, 12, 196, &IsBright), 0u) << "inside the panel's margin";
    EXPECT_EQ(At(kPixels, 350, 120) & 0xFFFFFF, 0u) << "nothing right of the window";
}

TEST_F(MallRenderTest, TheArrestFormShowsItsLabelsAndTheCommandPanelItsFrame)
{
    GMArrestWin* pkWin = CreateGMArrestWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(390, 290);
    EXPECT_EQ(At(kPixels, 2, 150), TextureColour(4)) << "the frame";
    EXPECT_GT(Count(kPixels, 10, 4, 270, 20, &IsYellow), 0u) << "Arrest, in yellow";
    EXPECT_GT(Count(kPixels, 10, 32, 90, 52, &IsBright), 0u) << "ID";
    EXPECT_GT(Count(kPixels, 10, 84, 90, 104, &IsBright), 0u) << "Reason";
    // The form has to go before the panel is drawn in the same place. The point (200, 100) read
    // below lies in the form's Reason field, x 96 to 290 and y 84 to 104, so black there shows
    // that the panel is narrower and that the form is gone.
    Ui().CloseWindow(pkWin);
    GMCommandWin* pkPanel = CreateGMCommandWin(&m_kOwner);
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkPanel));
    pkPanel->SetPosition(kLeft, kTop);
    const std::vector<uint32_t> kPanel = DrawFrame(390, 290);
    EXPECT_EQ(At(kPanel, 2, 100), TextureColour(4)) << "the panel's frame";
    EXPECT_EQ(At(kPanel, 200, 100) & 0xFFFFFF, 0u) << "nothing right of the panel";
}
}  // namespace mallrendergl
