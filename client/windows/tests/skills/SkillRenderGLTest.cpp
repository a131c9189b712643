// The skill book's windows drawn from their sample scenes by the renderer over the offscreen
// OpenGL device and read back: the skill window's rows (names and levels of the learned families,
// empty rows without text), the empowerment window with its loaded skill, stat names and help
// lines, and the production skill choice and reset windows with their slot texts.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/skills/ProductSkillWins.h"
#include "client/windows/skills/SkillPowerWin.h"
#include "client/windows/skills/SkillWin.h"
#include "client/windows/skills/SkillWindowOwner.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace skillrendergl
{
// Size of the offscreen target and the window's place on it. The window sits at (10, 10), not at
// the origin, so probes must add that offset. The furthest probes, x 290 and y 430, land at 300
// and 440, inside 420 by 500. The width is also the row stride when a test indexes the pixels
// itself.
constexpr uint32_t kWidth = 420;
constexpr uint32_t kHeight = 500;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

// Expected colour of texture i as 0xRRGGBB: red 10 i, green 100, blue 200 - 5 i. Index 20 gives
// 0xC86464 and index 4 gives 0x2864B4. Green stays at 100, so such a fill never passes IsText.
// Above i = 25 red no longer fits its byte.
uint32_t TextureColour(uint32_t i)
{
    return ((i * 10) << 16) | (100 << 8) | (200 - i * 5);
}
// Text pixels: white or yellow (no interface texture is that bright in red and green).
bool IsText(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200; }
// A subset of IsText: the same bounds on red and green, with blue below 80 to leave white out. Red
// is shifted but not masked, so both tests rely on pixels whose top byte is zero.
bool IsYellow(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 80; }

// Fills both constructor roles of the skill windows, event sink and owner. Requests are dropped,
// since these tests judge pixels and nothing else.
class NoSkillOwner : public PgEventSink, public SkillWindowOwner
{
public:
    void RequestSkillEmpowerment(const SkillEmpowerRecord&) override {}
    void SendDept18Cmd10() override {}
};

class SkillRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the renderer second; TearDown undoes them in the
        // opposite order. The sample scenes and tables must be on disk before a window is created
        // or a table loaded from them.
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
        ASSERT_TRUE(WriteSampleSkillScenes(m_kDir));
        const std::string kData = os::WithTrailingSeparator(m_kDir) + "data/";
        // Every load stores its digest; the store keeps one run's worth.
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WriteSampleDataSet(kData));
        ASSERT_TRUE(ActiveSkillTable::Load((kData + ActiveSkillTable::kFileName).c_str()));
        ASSERT_TRUE(ActiveSkillViewTable::Load((kData + ActiveSkillViewTable::kFileName).c_str()));
        ASSERT_TRUE(PassiveSkillTable::Load((kData + PassiveSkillTable::kFileName).c_str()));
        ASSERT_TRUE(ProduceViewTable::Load((kData + ProduceViewTable::kFileName).c_str()));
        ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load((kData + "TextData2.qzt").c_str()));
        // Learned skills outlive a single test, so they are cleared here and again in TearDown; a
        // leftover skill would fill rows or slots that a test expects to be empty.
        ClearLearnedSkills();
    }
    void TearDown() override
    {
        ClearLearnedSkills();
        // The Release functions share one signature, which lets the braced list deduce a single
        // pointer type. A table added to the loads in SetUp belongs in this list too.
        for (auto pfnRelease : {&ActiveSkillTable::Release, &ActiveSkillViewTable::Release, &PassiveSkillTable::Release,
                                &ProduceViewTable::Release, &TextData::Release, &TextData2::Release})
            pfnRelease();
        // The windows are released while the renderer still runs, and the renderer stops before
        // the base fixture is torn down.
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // Opens the window, moves it to the fixed origin and returns the pixels of one frame. It uses
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value. Opening a
    // window that is already open must also succeed, as the empowerment test does so.
    std::vector<uint32_t> Show(PgWin* pkWin)
    {
        EXPECT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->SetPosition(kLeft, kTop);
        return DrawFrame(0, 0);
    }
    // Counts text pixels in a box given in window coordinates; the window's origin is passed
    // along, so (50, 62) means (60, 72) in the frame.
    uint32_t Text(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, &IsText);
    }
    uint32_t Yellow(const std::vector<uint32_t>& kPixels, int32_t iX0, int32_t iY0, int32_t iX1, int32_t iY1) const
    {
        return CountFrom(kPixels, kLeft, kTop, iX0, iY0, iX1, iY1, &IsYellow);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) const
    {
        return PixelFrom(kPixels, kLeft, kTop, iX, iY);
    }

    // The windows receive this object's address. It is a fixture member, so it is still alive when
    // TearDown releases them.
    NoSkillOwner m_kGame;
};

TEST_F(SkillRenderTest, TheSkillWindowShowsTheLearnedFamiliesRowByRow)
{
    // Three ids but two families: 100 and 102 are levels of Cleave, 110 is Mend. That fills rows 0
    // and 1 and leaves row 2 to be checked as empty.
    for (uint16_t usId : {100, 102, 110})
        ASSERT_TRUE(AddLearnedSkill(usId, {}, 0));
    SetSkillPoints(7);
    SkillWin* pkWin = CreateSkillWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    pkWin->Refresh();
    const std::vector<uint32_t> kPixels = Show(pkWin);
    EXPECT_EQ(At(kPixels, 5, 5), TextureColour(20)) << "the title bar";
    EXPECT_EQ(At(kPixels, 1, 300), TextureColour(4)) << "the frame";
    EXPECT_GT(Yellow(kPixels, 20, 2, 240, 20), 0u) << "the yellow title";
    // Row k's box starts at y = 60 + 40 k; its name sits at x 50-128 over its top half, its level
    // below it.
    EXPECT_GT(Text(kPixels, 50, 62, 128, 78), 0u) << "Cleave";
    EXPECT_GT(Text(kPixels, 50, 80, 110, 96), 0u) << "03/03";
    EXPECT_GT(Text(kPixels, 50, 102, 128, 118), 0u) << "Mend";
    // Row 2 starts at y = 60 + 80 = 140, so 142 to 176 covers both its name and its level. One
    // stray text pixel fails the check.
    EXPECT_EQ(Text(kPixels, 50, 142, 128, 176), 0u) << "the third row is empty";
    EXPECT_GT(Yellow(kPixels, 124, 414, 200, 430), 0u) << "the skill points";
}

TEST_F(SkillRenderTest, TheEmpowermentWindowShowsItsSkillStatsAndHelp)
{
    ASSERT_TRUE(AddLearnedSkill(100, {}, 0));
    SkillPowerWin* pkWin = CreateSkillPowerWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    // A first frame without a skill shows that the name area starts free of text, so the yellow
    // pixels found there later must come from SetSkill.
    const std::vector<uint32_t> kEmpty = Show(pkWin);
    EXPECT_EQ(Text(kEmpty, 56, 36, 290, 56), 0u) << "no skill yet";
    pkWin->SetSkill(100);
    // SetSkill leaves a load command in the event queue. Without this call the next frame would
    // still show the empty window.
    Ui().ProcessEvents();
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Yellow(kPixels, 56, 36, 290, 56), 0u) << "the skill's name";
    EXPECT_GT(Yellow(kPixels, 20, 2, 280, 20), 0u) << "the title";
    // The stat names are 40 pixels apart: stat 1 is probed at y 72 to 88, stat 4 at 192 to 208.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_GT(Text(kPixels, 56, 72 + 40 * i, 180, 88 + 40 * i), 0u) << "stat " << i + 1;
    EXPECT_GT(Text(kPixels, 10, 244, 262, 350), 0u) << "the help lines";
    EXPECT_GT(Text(kPixels, 60, 364, 140, 388), 0u) << "the confirm caption";
}

TEST_F(SkillRenderTest, TheProductionChoiceShowsTheHeldSkillOffersAndCaptions)
{
    // One held production skill occupies the first slot, which leaves the second to show its
    // placeholder.
    ASSERT_TRUE(AddLearnedSkill(29100, {}, 0));
    ProductSelectWin* pkWin = CreateProductSelectWin(nullptr);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    const std::vector<uint32_t> kPixels = Show(pkWin);
    EXPECT_EQ(At(kPixels, 5, 5), TextureColour(20)) << "the title bar";
    EXPECT_GT(Yellow(kPixels, 20, 2, 260, 20), 0u) << "the title";
    EXPECT_GT(Text(kPixels, 10, 78, 130, 94), 0u) << "the held skill's name";
    EXPECT_GT(Text(kPixels, 140, 78, 260, 94), 0u) << "the free slot's placeholder";
    // Offers are 34 pixels apart, the name in the upper 16 rows and the caption in the next 16.
    // For k = 4 that is 254 to 270 and 270 to 286.
    for (int32_t k = 0; k < 5; ++k)
    {
        EXPECT_GT(Text(kPixels, 52, 118 + 34 * k, 150, 134 + 34 * k), 0u) << "offer " << k << "'s name";
        EXPECT_GT(Text(kPixels, 52, 134 + 34 * k, 270, 150 + 34 * k), 0u) << "offer " << k << "'s caption";
    }
}

TEST_F(SkillRenderTest, TheProductionResetShowsItsTitleSlotTextAndButtons)
{
    ProductInitWin* pkWin = CreateProductInitWin(nullptr);
    ASSERT_NE(pkWin, nullptr) << "built from the sample scene";
    const std::vector<uint32_t> kPixels = Show(pkWin);
    EXPECT_EQ(At(kPixels, 5, 5), TextureColour(20)) << "the title bar";
    EXPECT_GT(Yellow(kPixels, 20, 2, 240, 20), 0u) << "the title";
    EXPECT_GT(Text(kPixels, 60, 70, 200, 86), 0u) << "the empty slot's placeholder";
    EXPECT_GT(Text(kPixels, 30, 186, 110, 208), 0u) << "the forget caption";
    EXPECT_GT(Text(kPixels, 150, 186, 230, 208), 0u) << "the cancel caption";
}
// Over the sample skin the three tabs carry their captions, each its own.
TEST_F(SkillRenderTest, TheThreeTabsShowTheirCaptions)
{
    windowtest::UseSampleUiSkin();
    SkillWin* pkWin = CreateSkillWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    const std::vector<uint32_t> kPixels = Show(pkWin);
    // The scene nodes are built a second time only to read the tabs' boxes, so the probes follow
    // the scene's layout instead of fixed numbers.
    UiSceneWriter kScene;
    AddSkillWinSceneNodes(kScene);
    // The foreign label moves round the three tabs, so each caption is tried once on its own tab
    // and once on another.
    const struct
    {
        const char* pcNode;
        UiSkinLabel eLabel, eOther;
    } akCases[] = {{"ActSkNor", UiSkinLabel::ActiveTabNor, UiSkinLabel::PassiveTabNor},
                   {"PasSkNor", UiSkinLabel::PassiveTabNor, UiSkinLabel::ProductionTabNor},
                   {"ProSkNor", UiSkinLabel::ProductionTabNor, UiSkinLabel::ActiveTabNor}};
    for (const auto& kCase : akCases)
    {
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, kCase.pcNode);
        ASSERT_GT(kBox.iW, 0) << kCase.pcNode;
        // Own and foreign caption share the bound 0.8 from opposite sides. A match loose enough to
        // accept any caption would pass here but fail the second check.
        EXPECT_GT(windowtest::LabelInkShown(kPixels, kWidth, kLeft + kBox.iX,
                                            kTop + kBox.iY, kCase.eLabel),
                  0.8)
            << kCase.pcNode;
        EXPECT_LT(windowtest::LabelInkShown(kPixels, kWidth, kLeft + kBox.iX,
                                            kTop + kBox.iY, kCase.eOther),
                  0.8)
            << kCase.pcNode << " shows another tab's caption";
    }
    Ui().DestroyWindow(pkWin);
}

// Over the sample skin a filled row's next-level button shows a plus, its previous-level button a
// minus and its empower button the caption "POWER", each its own picture, not a blank button.
TEST_F(SkillRenderTest, TheRowsLevelAndEmpowerButtonsShowTheirPictures)
{
    windowtest::UseSampleUiSkin();
    ASSERT_TRUE(AddLearnedSkill(100, {}, 0));
    SkillWin* pkWin = CreateSkillWin(&m_kGame, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    pkWin->ShowActiveTab();
    const std::vector<uint32_t> kPixels = Show(pkWin);
    const SkillWin::Row& kRow = pkWin->GetRow(0);
    // Upright: the texels of the button's middle column above and below its crossbar that show the
    // sign's ink (the plus's stroke; none for the minus, which is only the bar).
    enum class Upright { Stroke, None, Any };
    const struct
    {
        const PgWinBut* pkButton;
        const char* pcWhat;
        UiSkinLabel eLabel;
        Upright eUpright;
    } akCases[] = {{kRow.pkNext, "next level", UiSkinLabel::SkillLevelNextNor, Upright::Stroke},
                   {kRow.pkPrev, "previous level", UiSkinLabel::SkillLevelPrevNor, Upright::None},
                   {kRow.pkEmpower, "empower", UiSkinLabel::SkillEmpowerNor, Upright::Any}};
    for (const auto& kCase : akCases)
    {
        ASSERT_NE(kCase.pkButton, nullptr) << kCase.pcWhat;
        ASSERT_TRUE(kCase.pkButton->IsVisible()) << kCase.pcWhat;
        // Button positions are relative to the window, so the window's origin is added to get
        // frame coordinates.
        const int32_t iX = kLeft + kCase.pkButton->GetX();
        const int32_t iY = kTop + kCase.pkButton->GetY();
        const int32_t iW = kCase.pkButton->GetWidth();
        const int32_t iH = kCase.pkButton->GetHeight();
        EXPECT_GT(windowtest::LabelInkShown(kPixels, kWidth, iX, iY, kCase.eLabel), 0.8) << kCase.pcWhat;
        EXPECT_GT(windowtest::LabelPictureShown(kPixels, kWidth, iX, iY, kCase.eLabel, iW, iH), 0.9) << kCase.pcWhat;
        if (kCase.eUpright == Upright::Any)
            continue;
        const uint32_t uiInk = GetUiLabelInk(kCase.eLabel);
        uint32_t uiUpright = 0;
        // Walks the button's middle column and skips the three rows around its centre, where the
        // crossbar lies. With a height of 16 the centre is 8, so rows 7, 8 and 9 are left out and
        // 13 remain. Ink found there can only belong to an upright stroke.
        for (int32_t y = 0; y < iH; ++y)
            if (std::abs(y - iH / 2) > 1 &&
                windowtest::NearColour(kPixels[size_t(iY + y) * kWidth + size_t(iX + iW / 2)], uiInk, 40))
                ++uiUpright;
        if (kCase.eUpright == Upright::Stroke)
            EXPECT_GE(uiUpright, 4u) << kCase.pcWhat << ": a plus";
        else
            EXPECT_EQ(uiUpright, 0u) << kCase.pcWhat << ": a minus";
    }
    Ui().DestroyWindow(pkWin);
}
}  // namespace skillrendergl
