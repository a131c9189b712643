// The menu bar built from the sample set's scenes and drawn over the offscreen OpenGL device: a
// click on a button draws its golden sparkle over that button (none before the click, none over
// the other buttons, none once the spark has run its length).
#include "client/app/framework/PgFrameWork.h"
#include "client/windows/menu/MainMenuWin.h"
#include "client/windows/sample/menu/SampleMenuParticles.h"
#include "client/windows/tests/RenderReadBack.h"

#include <vector>

namespace menurender
{
constexpr uint32_t kScreenW = 640;
constexpr uint32_t kScreenH = 480;

uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
// The spark's gold (0xFFD860); the test textures (blue at least 80) never look so.
bool Gold(uint32_t p) { return R(p) > 220 && G(p) > 180 && B(p) < 130; }

class QuietMenuState : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t, uintptr_t, uintptr_t) override {}
};
}  // namespace menurender

class MainMenuRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(menurender::kScreenW, menurender::kScreenH, true);
    }
    void TearDown() override
    {
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // Gold pixels within 30 of the button's middle.
    uint32_t GoldAround(const std::vector<uint32_t>& kPixels, const PgWin* pkButton) const
    {
        UiRect kRect;
        pkButton->GetScreenRect(kRect);
        const int32_t iX = (kRect.m_iLeft + kRect.m_iRight) / 2;
        const int32_t iY = (kRect.m_iTop + kRect.m_iBottom) / 2;
        return CountFrom(kPixels, iX, iY, -30, -30, 30, 30, menurender::Gold);
    }

    menurender::QuietMenuState m_kState;
};

TEST_F(MainMenuRenderTest, AClickDrawsTheButtonsSparkleForItsLength)
{
    MainMenuWin* pkWin = CreateMainMenuWin(&m_kState);
    ASSERT_NE(pkWin, nullptr) << "built with the sample particle file";
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    const std::vector<uint32_t> kBefore = DrawFrame(0, 0);
    MenuHoverButton* pkClicked = pkWin->GetButton(6);
    MenuHoverButton* pkOther = pkWin->GetButton(2);
    ASSERT_NE(pkClicked, nullptr);
    EXPECT_EQ(GoldAround(kBefore, pkClicked), 0u) << "no sparkle before the click";

    SetTestWindowClock(m_fNow, 0.0f);
    pkWin->OnEvent5(6, 0);
    ASSERT_TRUE(pkWin->IsEffectActive(6));
    // Two interface updates of a quarter second: half a second into the 0.6 s spark.
    const std::vector<uint32_t> kPlaying = DrawFrame(0, 0);
    ASSERT_TRUE(pkWin->IsEffectActive(6));
    EXPECT_GT(GoldAround(kPlaying, pkClicked), 60u) << "the burst over the clicked button";
    EXPECT_EQ(GoldAround(kPlaying, pkOther), 0u) << "the other buttons stay plain";

    const std::vector<uint32_t> kAfter = DrawFrame(0, 0);
    EXPECT_FALSE(pkWin->IsEffectActive(6));
    EXPECT_EQ(GoldAround(kAfter, pkClicked), 0u) << "gone after its length";
}
