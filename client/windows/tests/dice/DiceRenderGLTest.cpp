// The dice windows drawn from their sample scenes over the offscreen OpenGL device and read back:
// the table with its cells and light ring (a staked cell changes its look, dark lights leave the
// ring), the countdown number, the hall of fame's yellow title, rows and medals, the rules page and
// payout sheet's texts, the money report's amounts and the minimised button; the rolled dice on the
// table, landed with their pips, giving way to the result dice.
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/dice/DiceRules.h"
#include "client/characters/dice/DiceTableView.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/dice/SampleDiceEffects.h"
#include "client/windows/sample/dice/SampleDiceScenes.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/dice/FakeDiceTableOwner.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace dicerender
{
constexpr uint32_t kScreenW = 800;
constexpr uint32_t kScreenH = 520;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;

uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }
bool Drawn(uint32_t p) { return (p & 0xFFFFFF) != 0; }
// The sample dice's ivory body and their dark red pips.
bool Ivory(uint32_t p) { return R(p) > 225 && G(p) > 215 && B(p) > 180 && B(p) < 230; }
bool Pip(uint32_t p) { return R(p) > 120 && R(p) < 190 && G(p) < 50 && B(p) < 60; }

}  // namespace dicerender

class DiceRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleDiceScenes(m_kDir));
        ASSERT_TRUE(sample_dice::WriteSampleDiceEffects(m_kDir));
        os::SetModuleFileNameOverride(os::ToGamePath(os::WithTrailingSeparator(m_kDir) + "Marova"));
        ResetResourcePathsForTest();
        StartRenderer(dicerender::kScreenW, dicerender::kScreenH);
        PlaceWindowsAt(dicerender::kLeft, dicerender::kTop);
        ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
        windowtest::UseSampleUiSkin();
        DiceTableOwnerSlot() = &m_kOwner;
    }
    void TearDown() override
    {
        DiceTableOwnerSlot() = nullptr;
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
        windowtest::ReleaseSampleTexts();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    // The pixels of a rectangle of the window that differ between two frames.
    uint32_t Changed(const std::vector<uint32_t>& kA, const std::vector<uint32_t>& kB, int32_t iX0, int32_t iY0,
                     int32_t iX1, int32_t iY1) const
    {
        uint32_t ui = 0;
        for (int32_t y = iY0; y < iY1; ++y)
            for (int32_t x = iX0; x < iX1; ++x)
            {
                const size_t at = size_t(dicerender::kTop + y) * dicerender::kScreenW + size_t(dicerender::kLeft + x);
                if (at < kA.size() && at < kB.size() && kA[at] != kB[at])
                    ++ui;
            }
        return ui;
    }
    dicetest::FakeTableOwner m_kOwner{1, 5000};
};

TEST_F(DiceRenderTest, TableShowsStakesLightsAndTheCountdown)
{
    auto* pkWin = CreateGameWindow<DiceGameWin>(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kFirst = DrawFrame(0, 0);
    // The first cell (EVEN) at (20, 62)-(68, 98) and the light ring along y 44-54 are drawn.
    EXPECT_GT(Count(kFirst, 20, 62, 68, 98, dicerender::Drawn), 1000u) << "the EVEN cell";
    EXPECT_GT(Count(kFirst, 20, 44, 700, 54, dicerender::Drawn), 2000u) << "32 lights";
    pkWin->SetBetStaked(0, true);
    pkWin->UpdateLights(false, false, false);
    pkWin->ShowRemainingTime(25.0f, true);
    const std::vector<uint32_t> kAfter = DrawFrame(0, 0);
    EXPECT_GT(Changed(kFirst, kAfter, 20, 62, 68, 98), 500u) << "the staked look";
    EXPECT_EQ(Changed(kFirst, kAfter, 72, 62, 120, 98), 0u) << "the next cell is untouched";
    EXPECT_GT(Changed(kFirst, kAfter, 20, 44, 700, 54), 2000u) << "the lights went dark";
    EXPECT_GT(Count(kAfter, 120, 4, 420, 22, dicerender::Bright), 10u) << "the countdown number";
}

// Every bet cell reads its bet: the caption's letters of its label are drawn over the cell, not
// another cell's.
TEST_F(DiceRenderTest, EveryBetCellShowsItsCaption)
{
    auto* pkWin = CreateGameWindow<DiceGameWin>(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    UiSceneWriter kScene;
    AddDiceTableSceneNodes(kScene);
    for (uint32_t uiCode = 0; uiCode < kDiceBetCount; ++uiCode)
    {
        const std::string kNode = std::string("bet_") + GetDiceBetName(uiCode) + "Nor";
        const windowtest::NodeBox kBox = windowtest::SceneNodeBox(kScene, kNode.c_str());
        ASSERT_GT(kBox.iW, 0) << kNode;
        const auto Shown = [&](uint32_t uiLabelCode) {
            return windowtest::LabelInkShown(kPixels, dicerender::kScreenW, dicerender::kLeft + kBox.iX,
                                             dicerender::kTop + kBox.iY, DiceBetLabel(uiLabelCode), kBox.iW, kBox.iH);
        };
        EXPECT_GT(Shown(uiCode), 0.6) << kNode << " " << GetUiLabelCaption(DiceBetLabel(uiCode));
        // The cell's whole picture is its own label's, not its neighbour's.
        const auto Picture = [&](uint32_t uiLabelCode) {
            return windowtest::LabelPictureShown(kPixels, dicerender::kScreenW, dicerender::kLeft + kBox.iX,
                                                 dicerender::kTop + kBox.iY, DiceBetLabel(uiLabelCode), kBox.iW,
                                                 kBox.iH);
        };
        const uint32_t uiOther = (uiCode + 1) % kDiceBetCount;
        if (std::strcmp(GetUiLabelCaption(DiceBetLabel(uiCode)), GetUiLabelCaption(DiceBetLabel(uiOther))) != 0)
            EXPECT_LT(Picture(uiOther), Picture(uiCode)) << kNode;
    }
}

TEST_F(DiceRenderTest, HallOfFameShowsTitleRowsAndMedals)
{
    auto* pkWin = CreateGameWindow<DiceRankWin>(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    EXPECT_GT(Count(kEmpty, 20, 2, 300, 18, dicerender::Yellow), 10u) << "the yellow title";
    const uint32_t uiBlankRows = Count(kEmpty, 62, 70, 288, 140, dicerender::Bright);
    std::vector<uint8_t> kBody(404, 0);
    kBody[2] = 3;
    const char* apcNames[3] = {"Ada", "Bo", "Cy"};
    const uint32_t auiAmounts[3] = {900, 800, 700};
    for (uint32_t i = 0; i < 3; ++i)
    {
        std::memcpy(kBody.data() + 3 + 20 * i, apcNames[i], std::strlen(apcNames[i]));
        std::memcpy(kBody.data() + 3 + 20 * i + 16, &auiAmounts[i], 4);
    }
    pkWin->SetRankLists(ByteReader(kBody.data(), kBody.size()));
    pkWin->Update(0.0f);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 62, 70, 288, 140, dicerender::Bright), uiBlankRows + 30u) << "names and amounts";
    EXPECT_GT(Changed(kEmpty, kPixels, 10, 70, 60, 140), 100u) << "medals in the rank column";
}

TEST_F(DiceRenderTest, RulesSheetAndReportShowTheirTexts)
{
    auto* pkHelp = CreateGameWindow<DiceHelp>(nullptr);
    Show(pkHelp);
    std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 300, 18, dicerender::Yellow), 10u) << "the help title";
    EXPECT_GT(Count(kPixels, 12, 28, 308, 226, dicerender::Bright), 100u) << "the rule lines";
    Ui().CloseWindow(pkHelp);

    auto* pkSheet = CreateGameWindow<DiceRateSheet>(nullptr);
    Show(pkSheet);
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 10, 48, 350, 348, dicerender::Yellow), 200u) << "cases and rates";
    Ui().CloseWindow(pkSheet);

    auto* pkReport = CreateGameWindow<MHDiceMoneyWin>(nullptr, true);
    Show(pkReport);
    const std::vector<uint32_t> kBlank = DrawFrame(0, 0);
    pkReport->SetMoney(123456789012);
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 26, 106, 296, 128, dicerender::Bright),
              Count(kBlank, 26, 106, 296, 128, dicerender::Bright) + 20u)
        << "the four amounts";
    Ui().CloseWindow(pkReport);

    auto* pkMin = CreateGameWindow<DiceGameMainMin>(nullptr);
    Show(pkMin);
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 0, 0, 64, 40, dicerender::Drawn), 1500u) << "the minimised button";
}

TEST_F(DiceRenderTest, RolledDiceLandOnTheTableThenGiveWayToTheResultDice)
{
    auto* pkWin = CreateGameWindow<DiceGameWin>(nullptr);
    Show(pkWin);
    // Faded in as the game opens it.
    pkWin->SetFade(0.0f, false);
    DrawFrame(0, 0);
    pkWin->SetFade(0.5f, false);
    DrawFrame(0, 0);
    pkWin->SetFade(1.0f, true);
    m_kOwner.iState = 3;
    // The dice land around the window's (500, 350): three of 24 pixels, 36 apart, over the
    // table's lower panel.
    const std::vector<uint32_t> kBefore = DrawFrame(0, 0);
    const uint32_t uiIvoryBefore = Count(kBefore, 440, 320, 560, 380, dicerender::Ivory);
    // One, six, one: a one has its pip in the middle, a six none there.
    const uint8_t aucFaces[3] = {1, 6, 1};
    pkWin->ShowResult(aucFaces);
    std::vector<uint32_t> kPixels;
    // Three seconds: the throw is over and the dice have landed.
    for (int i = 0; i < 6; ++i)
        kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 440, 320, 560, 380, dicerender::Ivory), uiIvoryBefore + 1000u) << "three ivory dice";
    EXPECT_TRUE(dicerender::Pip(PixelFrom(kPixels, dicerender::kLeft, dicerender::kTop, 464, 350))) << "die 1 shows one";
    EXPECT_TRUE(dicerender::Ivory(PixelFrom(kPixels, dicerender::kLeft, dicerender::kTop, 500, 350))) << "die 2 shows six";
    EXPECT_GT(Count(kPixels, 488, 338, 512, 362, dicerender::Pip), 40u) << "the six pips of die 2 (a one has a sixth of them)";
    EXPECT_TRUE(dicerender::Pip(PixelFrom(kPixels, dicerender::kLeft, dicerender::kTop, 536, 350))) << "die 3 shows one";
    // Past 2.5 s of shown dice: the models go, the result dice stand in the panel.
    for (int i = 0; i < 4; ++i)
        kPixels = DrawFrame(0, 0);
    EXPECT_LT(Count(kPixels, 440, 320, 560, 380, dicerender::Ivory), uiIvoryBefore + 100u) << "the dice gone";
    EXPECT_TRUE(pkWin->GetResultDie(0)->IsVisible());
}
