// The wedding windows drawn from their sample scenes over the offscreen OpenGL device and read
// back: the yellow titles, the proposal's answer window with its texts, and the wedding page whose
// lines light up once the married state's information arrives.
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/SampleWeddingScenes.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace wedrender
{
// The screen leaves room around the windows: a page 300 wide placed at x 20 ends at 320, inside
// the 400 columns.
constexpr uint32_t kScreenW = 400;
constexpr uint32_t kScreenH = 300;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;

// Pixels are read as 0x00RRGGBB. R has no mask, so it relies on the top byte being zero; 0xFFFF00
// splits into 255, 255 and 0.
uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
// Blue keeps the tests apart: white has blue 255 and counts as Bright only, while a pure yellow
// title pixel has blue 0 and never adds to the Bright counts.
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }
bool Red(uint32_t p) { return R(p) > 180 && G(p) < 60 && B(p) < 60; }

// Answers every character and map number with a fixed name, so the texts do not depend on the ids
// in a message. Requests and notices are dropped because these tests look at pixels and positions
// only.
struct RenderOwner final : WeddingWindowOwner
{
    // Tests write here directly; GetWeddingData returns a reference, so the next call sees the
    // change.
    WeddingData kData;
    void SendRequest(const WindowRequest&) override {}
    bool GetSelectedTarget(uint16_t&) const override { return false; }
    const char* FindCharName(uint16_t) const override { return "Yuna"; }
    void PrintSystemMessage(const char*) override {}
    const WeddingData& GetWeddingData() const override { return kData; }
    void PostCommunityTabEvent(uint32_t) override {}
    void CloseSocialTabWin() override {}
    void HideTextTooltipOf(PgWin*) override {}
    const char* FindMapName(uint16_t) const override { return "Harbour"; }
};
}  // namespace wedrender

class WeddingRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The scenes must be on disk before a test creates its window. A failure here skips the
        // test body, but TearDown still runs.
        ASSERT_TRUE(WriteSampleWeddingScenes(m_kDir));
        StartRenderer(wedrender::kScreenW, wedrender::kScreenH);
        PlaceWindowsAt(wedrender::kLeft, wedrender::kTop);
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
        windowtest::UseSampleUiSkin();
    }
    void TearDown() override
    {
        windowtest::ReleaseSampleTexts();
        // The windows go while the renderer still exists. The owner they point to is a fixture
        // member, so it outlives this call.
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    wedrender::RenderOwner m_kOwner;
};

TEST_F(WeddingRenderTest, PageShowsTheMarriedStateAndThePartner)
{
    auto* pkWin = CreateGameWindow<WeddingInfoWin>(nullptr, &m_kOwner, 0.0f);
    Show(pkWin);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    EXPECT_GT(Count(kEmpty, 20, 2, 260, 18, wedrender::Yellow), 10u) << "the yellow title";
    // The unfilled page is counted first, so bright pixels belonging to the background cannot pass
    // for text later.
    const uint32_t uiBlankLines = Count(kEmpty, 8, 66, 292, 136, wedrender::Bright);
    const uint32_t uiBlankState = Count(kEmpty, 8, 160, 292, 180, wedrender::Bright);
    // The state comes from the owner, not from the message, so it must be set before FillFromInfo.
    m_kOwner.kData.ucState = 2;
    std::memcpy(m_kOwner.kData.acPartner, "Yuna", 4);
    // Packed from the low bits up as year since 2000, month, day, hour and minute: here 2024-05-17
    // 13:45.
    m_kOwner.kData.uiDate = 24u | (5u << 8) | (17u << 13) | (13u << 19) | (45u << 25);
    // Byte 6 is the number 4, byte 7 marks the partner as present, and the last two are map 7, low
    // byte first. The four bytes between hold the last-seen date, left zero as a present partner
    // shows as online.
    const std::vector<uint8_t> kInfo = {0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 7, 0};
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 8, 66, 292, 136, wedrender::Bright), uiBlankLines + 30u) << "the partner's lines";
    EXPECT_GT(Count(kPixels, 8, 160, 292, 180, wedrender::Bright), uiBlankState + 10u) << "the state";
}

// The partner's line reads colour tags: a partner text that colours the name shows it red, with
// no braces drawn.
TEST_F(WeddingRenderTest, ThePartnersLineDrawsItsColourTags)
{
    auto* pkWin = CreateGameWindow<WeddingInfoWin>(nullptr, &m_kOwner, 0.0f);
    Show(pkWin);
    m_kOwner.kData.ucState = 2;
    // Copies exactly the sixteen characters of the tag, without a terminator.
    std::memcpy(m_kOwner.kData.acPartner, "{color,red,Yuna}", 16);
    const std::vector<uint8_t> kInfo = {0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 7, 0};
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 8, 66, 292, 84, wedrender::Red), 10u) << "the partner's name in red";
}

// The page's two background panels stand as images at their scene nodes' places (measured from
// the frame's corner, where the "Theme" band's image stands), under the texts.
TEST_F(WeddingRenderTest, PageBuildsItsTwoBackgroundPanels)
{
    auto* pkWin = CreateGameWindow<WeddingInfoWin>(nullptr, &m_kOwner, 0.0f);
    ASSERT_NE(pkWin, nullptr);
    std::vector<PgWin*> kImages;
    uint32_t uiIndex = 0;
    // NextChildWin advances uiIndex itself and ends the loop with null.
    while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
        if (dynamic_cast<PgWinImage*>(pkChild) != nullptr)
            kImages.push_back(pkChild);
    ASSERT_FALSE(kImages.empty());
    const PgWin* pkTheme = kImages[0];
    ASSERT_EQ(pkTheme->GetWidth(), 300) << "the theme band first, at the frame's corner";
    const struct
    {
        int32_t iX, iY, iW, iH;
    } akPanels[] = {{4, 44, 292, 190}, {6, 46, 288, 186}};
    // Exactly one image must match in offset and size: a missing panel gives 0 and a doubled one
    // 2. With the band at 20,20, the first panel must stand at 24,64.
    for (const auto& k : akPanels)
    {
        int iFound = 0;
        for (const PgWin* pkImage : kImages)
            if (pkImage->GetX() - pkTheme->GetX() == k.iX && pkImage->GetY() - pkTheme->GetY() == k.iY &&
                pkImage->GetWidth() == k.iW && pkImage->GetHeight() == k.iH)
                ++iFound;
        EXPECT_EQ(iFound, 1) << "the panel at " << k.iX << "," << k.iY;
    }
}

TEST_F(WeddingRenderTest, AnswerWindowShowsTheProposal)
{
    auto* pkWin = CreateGameWindow<WeddingProposeOutputWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetPosition(wedrender::kLeft, wedrender::kTop);
    const std::vector<uint32_t> kBlank = DrawFrame(0, 0);  // hidden: nothing drawn
    EXPECT_EQ(Count(kBlank, 0, 0, 260, 210, wedrender::Yellow), 0u);
    // The proposer's number comes first, low byte first, so 3, 2 is 0x0203. The text follows
    // without a terminator and ends with the message.
    std::vector<uint8_t> kProposal = {3, 2};
    for (char c : std::string("Will you marry me?"))
        kProposal.push_back(uint8_t(c));
    pkWin->ShowProposal(ByteReader(kProposal.data(), kProposal.size()));
    // Placed again so that the rectangles below hold wherever ShowProposal leaves the window.
    pkWin->SetPosition(wedrender::kLeft, wedrender::kTop);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 220, 18, wedrender::Yellow), 10u) << "the title";
    EXPECT_GT(Count(kPixels, 8, 26, 252, 44, wedrender::Bright), 10u) << "the proposer's line";
}
