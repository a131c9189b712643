// The quest windows made by the in-game state through the window registry from their sample
// scenes and drawn over the offscreen OpenGL device: the journal with its title, the taken quest's
// row in the selection's yellow, the count and the summary, and its reward window's slots once the
// summary is scrolled to its end; the finish notice at the right edge with one lit indicator for
// a ready quest (nothing while none is ready); the new-quest notice near the top after a level-up.
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/SampleQuests.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/tests/GameWindowsScreen.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/quest/QuestNotices.h"
#include "client/windows/quest/QuestWin.h"
#include "client/windows/quest/RewardWin.h"
#include "client/windows/sample/SampleQuestScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/HudTestSupport.h"

#include <functional>
#include <vector>

using namespace d3d9;

namespace questgl
{
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

uint32_t Red(uint32_t p) { return p >> 16; }
uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }
bool IsWhite(uint32_t p) { return Red(p) > 235 && Green(p) > 235 && Blue(p) > 235; }
bool IsYellow(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) < 60; }
// Drawn by the window texture of this test (blue 128), not text and not the black background.
bool IsSkin(uint32_t p) { return Blue(p) >= 120 && Blue(p) <= 136 && (Red(p) != 0 || Green(p) != 0); }
bool IsDrawn(uint32_t p) { return (p & 0xFFFFFF) != 0; }
// Whether a pixel of that texture comes from the skin cell of the part (two texels of slack).
bool IsPart(uint32_t p, UiSkinPart ePart)
{
    if (!IsSkin(p))
        return false;
    const int32_t iX = (static_cast<int32_t>(Red(p)) - 1) * 2 + 1;
    const int32_t iY = (static_cast<int32_t>(Green(p)) - 1) * 2 + 1;
    const UiSkinCell k = GetUiSkinCell(ePart);
    return iX >= static_cast<int32_t>(k.uiX) - 2 && iX <= static_cast<int32_t>(k.uiX + k.uiW) + 2 &&
           iY >= static_cast<int32_t>(k.uiY) - 2 && iY <= static_cast<int32_t>(k.uiY + k.uiH) + 2;
}
bool IsLamp(uint32_t p) { return IsPart(p, UiSkinPart::GaugeHp); }

std::array<uint8_t, 4> WhereTexel(uint32_t x, uint32_t y)
{
    return {uint8_t(x / 2 + 1), uint8_t(y / 2 + 1), 128, 255};
}

class QuestRenderTest : public GameWindowsScreenTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kItems.Ready());
        Start(kWidth, kHeight);
        ASSERT_TRUE(WriteSampleQuestScenes(m_kDir + "/ResMenu/Game"));
        windowtest::Textures()[kGameWinTexture] = MakeTexture(kUiSkinSide, kUiSkinSide, &WhereTexel);
        hudtest::LoadTexts(m_kDir, {{QuestWin::kTitleKey, "Quest Journal"}, {QuestWin::kCountKey, "%d/%d"},
                                    {QuestWin::kStateTextKeys[2], "Complete"}, {QuestWin::kDescriptionKey, "Description"},
                                    {QuestWin::kObjectivesKey, "Objectives"}, {QuestWin::kDetailsKey, "Details"},
                                    {RewardWin::kFixedCaptionKey, "Rewards"}, {QuestNewsWin::kLevelKey, "Level %s."},
                                    {0x27563E43u, " Guild wars are open to you."}});
        // The sample quests: the hunt of three Mosslings, taken and complete.
        ASSERT_TRUE(WriteSampleQuests(m_kDir));
        SetSystemDataFolder((m_kDir + "/").c_str());
        m_pkBook = GetQuestDatabase();
        SetSystemDataFolder("");
        ASSERT_NE(m_pkBook, nullptr);
        ASSERT_EQ(m_pkBook->GetQuestData()->GetQuestName(1), "Moss at the Gate");
        ASSERT_TRUE(m_pkBook->Reserve(m_pkBook->GetQuestData()->GetQuestCount()));
        m_pkBook->ResetEntries();
        ASSERT_TRUE(m_pkBook->AcceptQuest(1));
        m_pkBook->FindEntry(1)->SetCounter(0, 3);
        ASSERT_EQ(m_pkBook->GetQuestState(1), 8);
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        m_pkJournal = dynamic_cast<QuestWin*>(m_upGame->GetWindows().m_pkQuestWin);
        m_pkFinish = dynamic_cast<QuestFinishWin*>(m_upGame->GetWindows().m_pkQuestFinishWin);
        m_pkNews = dynamic_cast<QuestNewsWin*>(m_upGame->GetWindows().m_pkQuestNewsWin);
        ASSERT_NE(m_pkJournal, nullptr);
        ASSERT_NE(m_pkFinish, nullptr);
        ASSERT_NE(m_pkNews, nullptr);
        ASSERT_EQ(m_pkJournal->GetRewardWin(), m_upGame->GetWindows().m_pkRewardWin) << "the journal embeds it";
    }
    void TearDown() override
    {
        Stop();
        if (m_pkBook != nullptr)
            m_pkBook->ResetEntries();
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    // Pixels of a window's rectangle [x0, x1) x [y0, y1) (window coordinates) that pass the test.
    uint32_t Count(const std::vector<uint32_t>& kPixels, const PgWin* pkWin, int32_t iX0, int32_t iY0, int32_t iX1,
                   int32_t iY1, const std::function<bool(uint32_t)>& kTest) const
    {
        UiRect kRect;
        pkWin->GetScreenRect(kRect);
        uint32_t uiCount = 0;
        for (int32_t y = kRect.m_iTop + iY0; y < kRect.m_iTop + iY1; ++y)
            for (int32_t x = kRect.m_iLeft + iX0; x < kRect.m_iLeft + iX1; ++x)
                if (x >= 0 && y >= 0 && x < int32_t(kWidth) && y < int32_t(kHeight) &&
                    kTest(kPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]))
                    ++uiCount;
        return uiCount;
    }

    ItemTableScope m_kItems{{{1003, 0, 10, "Red Tonic"}, {1001, 0, 1, "Oak Staff"}}};
    GameQuestBook* m_pkBook = nullptr;
    QuestWin* m_pkJournal = nullptr;
    QuestFinishWin* m_pkFinish = nullptr;
    QuestNewsWin* m_pkNews = nullptr;
};
}  // namespace questgl
using questgl::QuestRenderTest;

TEST_F(QuestRenderTest, TheJournalShowsTheTakenQuestItsSummaryAndAtTheEndItsRewards)
{
    namespace qg = questgl;
    ASSERT_TRUE(Ui().OpenWindow(m_pkJournal));
    std::vector<uint32_t> kPixels = Draw();
    ASSERT_EQ(kPixels.size(), size_t(qg::kWidth) * qg::kHeight);
    UiRect kRect;
    m_pkJournal->GetScreenRect(kRect);
    EXPECT_NEAR(kRect.m_iLeft, int32_t(qg::kWidth - 540) / 2, 1) << "centred";
    EXPECT_GT(Count(kPixels, m_pkJournal, 20, 2, 520, 18, qg::IsYellow), 20u) << "title";
    // The quest's row, selected: yellow over the name column; the count of taken quests.
    EXPECT_GT(Count(kPixels, m_pkJournal, 10, 59, 148, 86, qg::IsYellow), 40u) << "Moss at the Gate";
    EXPECT_GT(Count(kPixels, m_pkJournal, 150, 59, 218, 86, qg::IsYellow), 20u) << "Complete";
    EXPECT_EQ(Count(kPixels, m_pkJournal, 10, 88, 218, 110, qg::IsYellow), 0u) << "no second row";
    EXPECT_GT(Count(kPixels, m_pkJournal, 8, 266, 250, 282, qg::IsWhite), 5u) << "1/20";
    // The summary: section titles, the description and the hunt's line.
    EXPECT_GT(Count(kPixels, m_pkJournal, 274, 45, 514, 212, qg::IsWhite), 60u) << "summary";
    // The panel's skin under the list, the reward window not yet shown at the summary's end.
    EXPECT_GT(Count(kPixels, m_pkJournal, 100, 200, 240, 250, qg::IsSkin), 1000u);
    RewardWin* pkReward = m_pkJournal->GetRewardWin();
    ASSERT_NE(pkReward, nullptr);
    EXPECT_FALSE(pkReward->IsVisible());
    EXPECT_EQ(pkReward->GetQuestId(), 1);
    ASSERT_NE(pkReward->GetSelectSlot(1)->GetReward(), nullptr) << "the staff, the second choice";

    // Scrolled to the end, the summary shows the reward window with its slot rows.
    SlideBarWin* pkBar = m_pkJournal->GetSummaryBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->SetRange(m_pkJournal->GetSummary()->GetScrollRange());
    pkBar->SetPos(static_cast<int32_t>(pkBar->m_uiCount) - 1);
    m_pkJournal->OnEvent5(9, 0);
    ASSERT_TRUE(pkReward->IsVisible());
    const std::vector<uint32_t> kEnd = Draw();
    // The reward window's caption in white and its slot backgrounds (fixed and selectable rows).
    EXPECT_GT(Count(kEnd, pkReward, 4, 2, 240, 16, qg::IsWhite), 5u) << "Rewards";
    EXPECT_GT(Count(kEnd, pkReward, 8, 16, 42, 50, qg::IsDrawn), 900u) << "first fixed slot";
    EXPECT_GT(Count(kEnd, pkReward, 54, 64, 88, 98, qg::IsDrawn), 900u) << "second selectable slot";
}

TEST_F(QuestRenderTest, TheFinishNoticeShowsAtTheRightEdgeOnlyWhileAQuestIsReady)
{
    namespace qg = questgl;
    ASSERT_TRUE(Ui().IsOpen(m_pkFinish)) << "opened with the window set";
    std::vector<uint32_t> kPixels = Draw();
    EXPECT_EQ(Count(kPixels, m_pkFinish, 0, 0, 76, 96, qg::IsDrawn), 0u) << "nothing ready yet";
    m_pkFinish->Refresh();
    ASSERT_EQ(m_pkFinish->GetPending().size(), 1u);
    kPixels = Draw();
    UiRect kRect;
    m_pkFinish->GetScreenRect(kRect);
    EXPECT_EQ(kRect.m_iRight, int32_t(qg::kWidth) - 1) << "at the right edge";
    EXPECT_GT(Count(kPixels, m_pkFinish, 0, 0, 76, 96, qg::IsSkin), 1500u) << "the notice's frame";
    // The NPC's picture covers the frame inside (the test has no portrait file: the blank one).
    EXPECT_EQ(m_pkFinish->GetFaceMode(), 0);
    EXPECT_EQ(Count(kPixels, m_pkFinish, 8, 8, 68, 68, qg::IsSkin), 0u) << "the picture";
    EXPECT_GT(Count(kPixels, m_pkFinish, 4, 84, 10, 90, qg::IsLamp), 20u) << "the first indicator lit";
    EXPECT_EQ(Count(kPixels, m_pkFinish, 11, 84, 17, 90, qg::IsLamp), 0u) << "the second dark";
    EXPECT_GT(Count(kPixels, m_pkFinish, 11, 84, 17, 90, qg::IsSkin), 20u) << "the frame under it";
}

TEST_F(QuestRenderTest, TheNewQuestNoticeOpensNearTheTopAfterALevelUp)
{
    namespace qg = questgl;
    EXPECT_FALSE(Ui().IsOpen(m_pkNews));
    ASSERT_TRUE(m_pkNews->OnLevelUp(20));
    ASSERT_TRUE(Ui().IsOpen(m_pkNews));
    const std::vector<uint32_t> kPixels = Draw();
    UiRect kRect;
    m_pkNews->GetScreenRect(kRect);
    EXPECT_LT(kRect.m_iTop, int32_t(qg::kHeight / 4));
    EXPECT_GT(kRect.m_iLeft, int32_t(qg::kWidth / 2));
    EXPECT_GT(Count(kPixels, m_pkNews, 8, 8, 56, 56, qg::IsSkin), 1000u) << "the icon and a head";
    EXPECT_NE(std::string(m_pkNews->GetText()).find("Guild wars"), std::string::npos);
}
