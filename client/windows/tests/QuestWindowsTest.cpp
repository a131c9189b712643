// The quest journal, its reward window and the quest notices over a quest data set of their own:
// the journal's tabs, grouping and sorting, row colours, the count and the give-up guard with its
// request; the reward slots of fixed and selectable rewards, the pick and its list index; the
// finish notice's pending list, indicators and journal opening; the new-quest notice's text, kept
// within its 1024 bytes, and its opening; and, drawn over the sample skin, the rows' kind balls.
#include "client/characters/GameQuestBook.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/NoticePopupWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/sample/SampleQuestScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/quest/QuestNotices.h"
#include "client/windows/quest/QuestWin.h"
#include "client/windows/quest/QuestWindowOwner.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/quest/RewardWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/LabelPixels.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/File.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace questwindowstest
{
constexpr uint16_t kMoss = 1;    // kind 0
constexpr uint16_t kAsh = 2;     // kind 1, made complete in the tests
constexpr uint16_t kReed = 3;    // kind 4
constexpr uint16_t kCinder = 4;  // kind 1
constexpr uint16_t kRewards = 6;
constexpr uint16_t kMissingItem = 7;
constexpr uint16_t kThreePicks = 8;
constexpr uint16_t kSixFixed = 9;
constexpr uint16_t kFirstLevelQuest = 20;
constexpr uint16_t kLevelQuestCount = 11;
constexpr uint8_t kNoticeLevel = 3;
constexpr uint16_t kKillMob = 50;
constexpr uint16_t kItem = 1003;
constexpr uint16_t kHerb = 1004;
constexpr uint16_t kSummaryQuest = 40;  // every kind of summary row
constexpr uint16_t kEarlyEnd = 41;      // an unused monster objective before a used one
constexpr uint16_t kWrapQuest = 42;     // a description longer than the summary is wide
constexpr const char* kLongText =
    "Follow the old road past the mill and over the river ford until the grey stones of the ruined "
    "watchtower rise above the pines, then wait there for the signal fire.";
constexpr uint16_t kWolf = 50;
constexpr uint16_t kBear = 51;
constexpr uint16_t kCrow = 52;

QuestRecordBytes Hunt(uint16_t usId, uint16_t usName, uint8_t ucKind, uint16_t usNpc)
{
    QuestRecordBytes kQuest(usId);
    kQuest.Name(usName).Put8(11, ucKind).StartNpc(usNpc).Target(0, kKillMob, 1, 1);
    return kQuest;
}

QuestRecordBytes& Reward(QuestRecordBytes& rkQuest, int i, uint8_t ucPlace, uint8_t ucType, int32_t iValue)
{
    return rkQuest.Put8(448 + 12 * i, ucPlace).Put8(449 + 12 * i, ucType).Put32(452 + 12 * i, iValue);
}

// The quest files of the whole test program, written and loaded once: the game's quest database
// keeps what it loaded first.
GameQuestBook* LoadQuestData()
{
    static const bool s_bLoaded = [] {
        const std::filesystem::path kFolder =
            std::filesystem::temp_directory_path() / ("marova_questwin_" + std::to_string(::getpid()));
        std::filesystem::create_directories(kFolder);
        DataTableWriter kDialog(0);
        const std::pair<uint16_t, const char*> akTexts[] = {
            {101, "Moss"}, {102, "Ash"}, {103, "Reed"}, {104, "Cinder"}, {105, "Echo"}, {106, "Gifts"},
            // The NPC dialog's quest pages (NpcDialogWinTest).
            {900, "Well met, [NAME].\n[BUTTON]=[Gladly][1]\n[BUTTON]=[Not now][0]\n[EMOTION][3]\n[SCENARIO][4]"},
            {901, "[DELAY][5]\nThe gate opens soon."},
            {902, "Choose your reward.\n[SHOW_REWARD]\n[BUTTON]=[Done][2]"},
            {903, "[BUTTON]=[a][1]\n[BUTTON]=[b][2]\n[BUTTON]=[c][3]\n[BUTTON]=[d][4]\n[BUTTON]=[e][5]\n[BUTTON]=[f][6]\n"
                  "[BUTTON]=[g][7]\n[BUTTON]=[h][8]\n[BUTTON]=[i][9]\n[BUTTON]=[j][10]\n[BUTTON]=[k][11]\n[BUTTON]=[l][12]"},
            {904, "One word more.\n[NEXT]"},
            {905, "What brings you here?\n[MENU]"},
            // The summary's description (also the quest's name) and details.
            {107, "Well"}, {108, "The well lies east."}, {109, kLongText}};
        for (const auto& kText : akTexts)
            kDialog.AddRow(TableRowBuilder().PutU16(kText.first).PutTerminatedText(kText.second));
        if (!kDialog.WriteFile((kFolder / "QuestDialog.qzt").string().c_str()))
            return false;
        std::vector<QuestRecordBytes> kQuests = {Hunt(kMoss, 101, 0, 60), Hunt(kAsh, 102, 1, 61), Hunt(kReed, 103, 4, 62),
                                                 Hunt(kCinder, 104, 1, 63), Hunt(5, 105, 0, 64)};
        QuestRecordBytes kGifts = Hunt(kRewards, 106, 0, 65);
        Reward(kGifts, 0, 1, 0, 500);
        Reward(kGifts, 1, 1, 3, 9);  // another type: skipped without a slot
        Reward(kGifts, 2, 2, 2, kItem);
        Reward(kGifts, 3, 1, 1, 2000);
        Reward(kGifts, 4, 2, 1, 1234);
        Reward(kGifts, 5, 2, 4, 7);
        kQuests.push_back(kGifts);
        QuestRecordBytes kMissing = Hunt(kMissingItem, 106, 0, 65);
        Reward(kMissing, 0, 1, 0, 100);
        Reward(kMissing, 1, 1, 2, 9999);  // no item row: the filling ends here
        Reward(kMissing, 2, 1, 1, 100);
        kQuests.push_back(kMissing);
        QuestRecordBytes kThree = Hunt(kThreePicks, 106, 0, 65);
        Reward(kThree, 0, 1, 0, 1);
        Reward(kThree, 1, 2, 0, 2);
        Reward(kThree, 2, 1, 1, 3);
        Reward(kThree, 3, 2, 1, 4);
        Reward(kThree, 4, 2, 4, 5);
        kQuests.push_back(kThree);
        QuestRecordBytes kSix = Hunt(kSixFixed, 106, 0, 65);
        for (int i = 0; i < 6; ++i)
            Reward(kSix, i, 1, 0, 10 + i);
        kQuests.push_back(kSix);
        // The summary: level 12; monsters of kinds 1, 2, 3 and two of kind 0 (listed by id on one
        // row); items 0, 1 and 3, the unused item 2 ending the list; the extra line.
        QuestRecordBytes kSummary = Hunt(kSummaryQuest, 107, 0, 66);
        kSummary.Put16(8, 108).Put8(72, 1).Put8(73, 12);
        kSummary.Target(0, kWolf, 1, 3).Target(1, kBear, 2, 1).Target(2, kBear, 3, 1).Target(3, kCrow, 0, 1).Target(4, kWolf, 0, 1);
        kSummary.Item(0, kItem, 4).Item(1, kHerb, 2).Item(3, kItem, 9).Put8(134, 1);
        kQuests.push_back(kSummary);
        QuestRecordBytes kEarly = Hunt(kEarlyEnd, 107, 0, 67);
        kEarly.Target(0, kWolf, 1, 1).Target(2, kBear, 1, 2);
        kQuests.push_back(kEarly);
        kQuests.push_back(Hunt(kWrapQuest, 109, 0, 68));
        for (uint16_t i = 0; i < kLevelQuestCount; ++i)
        {
            QuestRecordBytes kLevel = Hunt(kFirstLevelQuest + i, 105, 0, 70 + i);
            kLevel.Levels(kNoticeLevel, 99);
            kQuests.push_back(kLevel);
        }
        const std::vector<uint8_t> kImage = BuildQuestFile(kQuests);
        if (!os::WriteWholeFile((kFolder / "QuestData.qzt").string().c_str(), kImage.data(), kImage.size()))
            return false;
        SetSystemDataFolder((kFolder.string() + "/").c_str());
        const bool bLoaded = GetQuestDatabase() != nullptr;
        SetSystemDataFolder("");
        return bLoaded;
    }();
    return s_bLoaded ? GetQuestDatabase() : nullptr;
}

class RecordingQuestOwner : public QuestWindowOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void CloseQuestJournal() override { ++m_iClosed; }
    void OpenQuestWinAt(uint16_t usQuestId) override { m_kOpenedAt.push_back(usQuestId); }
    void ShowQuestRewards(uint16_t usQuestId) override { m_kRewardsShown.push_back(usQuestId); }
    void ShowQuestTargetOnMap(uint16_t usQuestId) override { m_kLocated.push_back(usQuestId); }
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override { m_kWheel.emplace_back(pkList, pkBar); }

    std::vector<WindowRequest> m_kSent;
    std::vector<uint16_t> m_kOpenedAt;
    std::vector<uint16_t> m_kRewardsShown;
    std::vector<uint16_t> m_kLocated;
    std::vector<std::pair<SlideListWin*, SlideBarWin*>> m_kWheel;
    int m_iClosed = 0;
};

class QuestWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kItems.Ready());
        m_pkBook = LoadQuestData();
        ASSERT_NE(m_pkBook, nullptr);
        ASSERT_TRUE(m_pkBook->Reserve(m_pkBook->GetQuestData()->GetQuestCount()));
        m_pkBook->ResetEntries();
        hudtest::LoadTexts(m_kDir, {{QuestWin::kCountKey, "%d/%d"}, {QuestWin::kStateTextKeys[0], "Under way"},
                                    {QuestWin::kStateTextKeys[1], "Failed"}, {QuestWin::kStateTextKeys[2], "Complete"}, {QuestWin::kGiveUpQuestionKey, "Give up?"},
                                    {QuestWin::kDescriptionKey, "Description"}, {QuestWin::kObjectivesKey, "Objectives"},
                                    {QuestWin::kMonstersKey, "Monsters:"}, {QuestWin::kDetailsKey, "Details"},
                                    {QuestTextBuilder::kTextKind2, "%stalk to %s"}, {QuestTextBuilder::kTextKind3, "%sfind %s"},
                                    {QuestTextBuilder::kTextPlace, "%sreach the spot"},
                                    {QuestNewsWin::kLevelKey, "Level %s."},
                                    {QuestNewsWin::kQuestMapKey, "%s A quest waits for you in the land of %s; go there soon and speak with the people."}});
        QuestJournalRefreshRequest() = false;
        SetTestWindowClock(100.0f, 0.0f);
    }
    void TearDown() override
    {
        ClearTestWindowClock();
        MapInfoTable::Release();
        MobInfoTable::Release();
        hudtest::ReleaseTexts();
        if (m_pkBook != nullptr)
            m_pkBook->ResetEntries();
        WindowTest::TearDown();
    }
    void Take(uint16_t usQuest, bool bComplete = false)
    {
        ASSERT_TRUE(m_pkBook->AcceptQuest(usQuest));
        m_pkBook->FindEntry(usQuest)->SetCounter(0, bComplete ? 1 : 0);
    }
    void TakeJournalQuests()
    {
        Take(kMoss);
        Take(kAsh, true);
        Take(kReed);
        Take(kCinder);
    }
    std::vector<std::string> Names(const QuestWin& kWin) const
    {
        std::vector<std::string> kOut;
        for (uint32_t i = 0; i < kWin.GetQuestList()->GetRowCount(); ++i)
            kOut.push_back(kWin.GetQuestList()->GetCellText(i, 0));
        return kOut;
    }
    std::vector<uint32_t> Colour(const QuestWin& kWin, uint32_t uiRow) const
    {
        const SlideListWin::Cell& kCell = kWin.GetQuestList()->GetRow(uiRow)->m_kCells[0];
        return {kCell.m_uiRed, kCell.m_uiGreen, kCell.m_uiBlue};
    }
    QuestWin* MakeJournal()
    {
        QuestWin* pkWin = CreateQuestWin(nullptr, &m_kOwner);
        EXPECT_NE(pkWin, nullptr);
        return pkWin;
    }

    std::vector<std::string> SummaryRows(const QuestWin& kWin) const
    {
        std::vector<std::string> kOut;
        for (uint32_t i = 0; i < kWin.GetSummary()->GetRowCount(); ++i)
            kOut.push_back(kWin.GetSummary()->GetCellText(i, 0));
        return kOut;
    }
    // The monster names of the summary (name at byte 34 of a MobInfo row).
    void LoadMonsters()
    {
        DataTableWriter kMobs(MobInfoTable::kLayoutId);
        for (const auto& [usMob, pcName] : std::vector<std::pair<uint16_t, const char*>>{{kWolf, "Wolf"}, {kBear, "Bear"}, {kCrow, "Crow"}})
            ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(usMob).PutText("mob", 32).PutText(pcName, 32).PutZeros(120)));
        const std::string kPath = (std::filesystem::path(m_kDir) / "MobInfo.qzt").string();
        ASSERT_TRUE(kMobs.WriteFile(kPath.c_str()));
        MobInfoTable::Release();
        ASSERT_TRUE(MobInfoTable::Load(kPath.c_str()));
    }

    ItemTableScope m_kItems{{{kItem, 0, 10, "Tonic"}, {kHerb, 0, 10, "Herb"}}};
    GameQuestBook* m_pkBook = nullptr;
    RecordingQuestOwner m_kOwner;
};

TEST_F(QuestWindowsTest, WithNoTakenQuestTheJournalIsEmptyAndHidesTheRewardAndLocate)
{
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    RewardWin* pkReward = CreateRewardWin(nullptr);
    ASSERT_NE(pkReward, nullptr);
    pkWin->AttachRewardWin(pkReward);
    EXPECT_EQ(pkReward->GetParentWin(), pkWin);
    EXPECT_FALSE(pkReward->IsMovable());
    // At the summary's left edge, its bottom 8 pixels below the summary's.
    EXPECT_EQ(pkReward->GetX(), pkWin->GetSummary()->GetX());
    EXPECT_EQ(pkReward->GetY() + pkReward->GetHeight(), pkWin->GetSummary()->GetY() + pkWin->GetSummary()->GetHeight() + 8);
    pkWin->Refresh();
    EXPECT_EQ(pkWin->GetQuestList()->GetRowCount(), 0u);
    EXPECT_STREQ(pkWin->GetCountText()->GetText(), "0/20");
    EXPECT_EQ(pkWin->GetSummary()->GetRowCount(), 0u);
    EXPECT_EQ(pkWin->GetSelectedQuest(), -1);
    EXPECT_FALSE(pkReward->IsVisible());
    EXPECT_FALSE(pkWin->GetLocateButton()->IsVisible());
}

// The open journal refreshes in a frame in which the character code's quest-mark flag is set (a
// zone entry, an NPC's body built), not only on its own request.
TEST_F(QuestWindowsTest, TheJournalRefreshesOnTheQuestMarkFlagAsOnItsOwnRequest)
{
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    EXPECT_EQ(pkWin->GetQuestList()->GetRowCount(), 0u);
    Take(kMoss);
    const uint8_t ucDirty = QuestMarksDirty;
    QuestMarksDirty = 0;
    pkWin->Update(100.1f);
    EXPECT_EQ(pkWin->GetQuestList()->GetRowCount(), 0u) << "nothing asked for a refresh";
    QuestMarksDirty = 1;
    pkWin->Update(100.2f);
    QuestMarksDirty = ucDirty;
    EXPECT_EQ(pkWin->GetQuestList()->GetRowCount(), 1u);
    EXPECT_STREQ(pkWin->GetCountText()->GetText(), "1/20");
    EXPECT_FALSE(QuestJournalRefreshRequest());
}

// The summary of the selected quest, row by row: the description, the level, the monster
// objectives by kind (progress from the quest book), the items with the inventory count, the extra
// line, the kind-0 monsters by id on one row, the details and three rows left for the rewards. An
// unused objective ends its list.
TEST_F(QuestWindowsTest, TheSummaryListsTheQuestsObjectivesInOrderAndEndsEachListAtAnUnusedEntry)
{
    LoadMonsters();
    Take(kSummaryQuest);
    Take(kEarlyEnd);
    m_pkBook->FindEntry(kSummaryQuest)->SetCounter(0, 2);
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SelectQuest(kSummaryQuest);
    pkWin->Refresh();
    ASSERT_EQ(pkWin->GetSelectedQuest(), kSummaryQuest);
    EXPECT_EQ(SummaryRows(*pkWin),
              (std::vector<std::string>{"", "<Description>", "Well", "", "<Objectives>", "Level : 12", "Wolf 2/3",
                                        "talk to Bear", "find Bear", "Tonic 0/4", "Herb 0/2", "reach the spot",
                                        "Monsters:   Wolf   Crow", "", "<Details>", "The well lies east.", "", "", "",
                                        ""}));
    EXPECT_EQ(pkWin->GetSummary()->m_uiTopRow, 0u);

    pkWin->SelectQuest(kEarlyEnd);
    pkWin->Refresh();
    EXPECT_EQ(SummaryRows(*pkWin), (std::vector<std::string>{"", "<Description>", "Well", "", "<Objectives>", "Wolf 0/1",
                                                             "Monsters:", "", "<Details>", "", "", "", ""}));
}

// Each shown row of the quest list carries the icon of its quest's kind in its third cell, from a
// pool of ten per kind; scrolling the list by its slide bar moves the icons with the rows.
TEST_F(QuestWindowsTest, KindIconsFollowTheShownRowsAndTheirPoolsOfTen)
{
    for (uint16_t usQuest : {kMoss, kAsh, kReed, kCinder, uint16_t(5), kRewards, kMissingItem, kThreePicks, kSixFixed})
        Take(usQuest);
    for (uint16_t i = 0; i < 7; ++i)
        Take(kFirstLevelQuest + i);
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    SlideListWin* pkList = pkWin->GetQuestList();
    ASSERT_EQ(pkList->GetRowCount(), 16u);
    ASSERT_EQ(pkList->GetVisibleRowCount(), 14u);
    auto ExpectIconAt = [&](uint32_t uiKind, uint32_t uiIndex, uint32_t uiSlot, const char* pcWhat) {
        PgWinImage* pkIcon = pkWin->GetShownIcon(uiKind, uiIndex);
        ASSERT_NE(pkIcon, nullptr) << pcWhat;
        EXPECT_EQ(pkIcon->GetX(), pkList->GetCellX(uiSlot, 2)) << pcWhat;
        EXPECT_EQ(pkIcon->GetY(), pkList->GetCellY(uiSlot, 2)) << pcWhat;
    };
    // Rows: Moss (kind 0), Ash (1), Reed (4), Cinder (1), then twelve of kind 0.
    ExpectIconAt(0, 0, 0, "Moss");
    ExpectIconAt(1, 0, 1, "Ash");
    ExpectIconAt(4, 0, 2, "Reed");
    ExpectIconAt(1, 1, 3, "Cinder");
    ExpectIconAt(0, 9, 12, "the tenth kind-0 row");
    EXPECT_EQ(pkWin->GetShownIcon(2, 0), nullptr);
    EXPECT_EQ(pkWin->GetShownIcon(3, 0), nullptr);
    EXPECT_EQ(pkWin->GetShownIcon(4, 1), nullptr);

    // Two steps down by the slide bar's down button: Reed's row is now the first shown.
    SlideBarWin* pkBar = pkWin->GetListBar();
    ASSERT_NE(pkBar, nullptr);
    pkBar->OnEvent5(1, 0);
    pkBar->OnEvent5(1, 0);
    EXPECT_EQ(pkList->m_uiTopRow, 2u);
    ExpectIconAt(4, 0, 0, "Reed after scrolling");
    ExpectIconAt(1, 0, 1, "Cinder after scrolling");
    EXPECT_EQ(pkWin->GetShownIcon(1, 1), nullptr) << "Ash is scrolled away";
    ExpectIconAt(0, 9, 11, "the tenth kind-0 row after scrolling");
}

// The journal drawn from its sample scene over the sample skin by the renderer on the offscreen
// OpenGL device.
class QuestRenderTest : public windowtest::RenderWindowTest
{
protected:
    static constexpr uint32_t kWidth = 600;
    static constexpr uint32_t kHeight = 300;
    static constexpr int32_t kLeft = 10;
    static constexpr int32_t kTop = 10;
    void SetUp() override
    {
        WindowTest::SetUp();
        StartRenderer(kWidth, kHeight);
        m_pkBook = LoadQuestData();
        ASSERT_NE(m_pkBook, nullptr);
        ASSERT_TRUE(m_pkBook->Reserve(m_pkBook->GetQuestData()->GetQuestCount()));
        m_pkBook->ResetEntries();
        hudtest::LoadTexts(m_kDir, {{QuestWin::kCountKey, "%d/%d"}, {QuestWin::kStateTextKeys[0], "Under way"}});
        windowtest::UseSampleUiSkin();
    }
    void TearDown() override
    {
        Ui().Release();
        hudtest::ReleaseTexts();
        if (m_pkBook != nullptr)
            m_pkBook->ResetEntries();
        StopRenderer();
        WindowTest::TearDown();
    }

    ItemTableScope m_kItems{{{kItem, 0, 10, "Tonic"}, {kHerb, 0, 10, "Herb"}}};
    GameQuestBook* m_pkBook = nullptr;
    RecordingQuestOwner m_kOwner;
};

// Each listed quest's kind shows as a round ball of its kind's colour: the ball's ink fills the
// icon's middle, its corners show what lies under the icon, and the kinds' balls differ.
TEST_F(QuestRenderTest, TheKindIconsAreBallsOfTheirKindsColour)
{
    for (uint16_t usQuest : {kMoss, kAsh, kReed})
        ASSERT_TRUE(m_pkBook->AcceptQuest(usQuest));
    QuestWin* pkWin = CreateQuestWin(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    pkWin->SetPosition(kLeft, kTop);
    pkWin->Refresh();
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    // Moss is of kind 0, Ash of kind 1, Reed of kind 4.
    for (const uint32_t uiKind : {0u, 1u, 4u})
    {
        const PgWinImage* pkIcon = pkWin->GetShownIcon(uiKind, 0);
        ASSERT_NE(pkIcon, nullptr) << "kind " << uiKind;
        const int32_t iX = kLeft + pkIcon->GetX();
        const int32_t iY = kTop + pkIcon->GetY();
        const int32_t iW = pkIcon->GetWidth();
        const int32_t iH = pkIcon->GetHeight();
        ASSERT_GT(iW, 4) << "kind " << uiKind;
        EXPECT_GT(windowtest::LabelInkShown(kPixels, kWidth, iX, iY, QuestBallLabel(uiKind), iW, iH), 0.8)
            << "kind " << uiKind;
        const uint32_t uiOther = (uiKind + 1) % kQuestBallCount;
        EXPECT_LT(windowtest::LabelInkShown(kPixels, kWidth, iX, iY, QuestBallLabel(uiOther), iW, iH), 0.2)
            << "kind " << uiKind << " shows kind " << uiOther << "'s colour";
        const uint32_t uiInk = GetUiLabelInk(QuestBallLabel(uiKind));
        for (const auto& [iCx, iCy] : {std::pair{0, 0}, std::pair{iW - 1, 0}, std::pair{0, iH - 1}, std::pair{iW - 1, iH - 1}})
            EXPECT_FALSE(windowtest::NearColour(kPixels[size_t(iY + iCy) * kWidth + size_t(iX + iCx)], uiInk, 60))
                << "kind " << uiKind << ": a square, not a ball, at corner " << iCx << ", " << iCy;
    }
}

// Every frame the journal hands both lists with their slide bars to the game's wheel scrolling,
// which moves the one under the cursor.
TEST_F(QuestWindowsTest, TheWheelScrollsTheQuestListAndTheSummaryEachWithItsOwnBar)
{
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Update(100.1f);
    ASSERT_EQ(m_kOwner.m_kWheel.size(), 2u);
    EXPECT_EQ(m_kOwner.m_kWheel[0], std::make_pair(pkWin->GetQuestList(), pkWin->GetListBar()));
    EXPECT_EQ(m_kOwner.m_kWheel[1], std::make_pair(pkWin->GetSummary(), pkWin->GetSummaryBar()));
    EXPECT_NE(pkWin->GetListBar(), pkWin->GetSummaryBar());
}

// The locate button shows when the target list holds an entry of the selected quest and the quest
// is under way (display state 6) or that entry is still open: nothing finished and the counter
// not at its goal (the hunt counts one monster). Pressing it asks for the quest on the full map.
TEST_F(QuestWindowsTest, TheLocateButtonFollowsTheQuestsStateAndItsTargetEntrysOpenFlag)
{
    struct Case
    {
        const char* pcName;
        uint8_t ucState;
        uint8_t ucCounter;
        uint8_t ucFlags;
        bool bTarget;
        bool bShown;
    };
    const Case akCases[] = {
        {"in progress", 6, 0, 0, true, true},
        {"goal reached (its entry still says in progress)", 6, 1, 0, true, false},
        {"failed short of the goal: the entry is open", 7, 0, 0, true, true},
        {"failed with the talk finished", 7, 0, QuestProgressEntry::kTalkDone, true, false},
        {"in progress without a target entry", 6, 0, 0, false, false},
    };
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    const QuestRecord* pkMoss = m_pkBook->GetQuestData()->GetQuest(kMoss);
    ASSERT_NE(pkMoss, nullptr);
    for (const Case& k : akCases)
    {
        m_pkBook->ResetEntries();
        ASSERT_TRUE(m_pkBook->AcceptQuest(kMoss));
        QuestProgressEntry* pkEntry = m_pkBook->FindEntry(kMoss);
        pkEntry->SetState(k.ucState);
        pkEntry->SetCounter(0, k.ucCounter);
        pkEntry->SetFlags(k.ucFlags);
        GetQuestTargetList().clear();
        if (k.bTarget)
            GetQuestTargetList().push_back(QuestTarget{pkMoss, 0});
        pkWin->SelectQuest(kMoss);
        pkWin->Refresh();
        ASSERT_EQ(pkWin->GetSelectedQuest(), kMoss) << k.pcName;
        EXPECT_EQ(pkWin->GetLocateButton()->IsVisible(), k.bShown) << k.pcName;
    }
    // The caption lies on its button (both one pixel below the button's node), not below it.
    int32_t iButtonX = 0, iButtonY = 0, iCaptionX = 0, iCaptionY = 0;
    ASSERT_NE(pkWin->GetLocateCaption(), nullptr);
    pkWin->GetLocateButton()->GetScreenPosition(iButtonX, iButtonY);
    pkWin->GetLocateCaption()->GetScreenPosition(iCaptionX, iCaptionY);
    EXPECT_EQ(iCaptionY, iButtonY);
    EXPECT_EQ(iCaptionX, iButtonX);
    pkWin->OnEvent5(16, 0);
    EXPECT_EQ(m_kOwner.m_kLocated, std::vector<uint16_t>{kMoss});
    GetQuestTargetList().clear();
}

TEST_F(QuestWindowsTest, TabsFilterByKindAndMoveOrKeepTheSelection)
{
    TakeJournalQuests();
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    // All taken quests in quest-data order; the first is selected (yellow), the complete one green.
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Moss", "Ash", "Reed", "Cinder"}));
    EXPECT_EQ(pkWin->GetSelectedQuest(), kMoss);
    EXPECT_EQ(Colour(*pkWin, 0), (std::vector<uint32_t>{255, 255, 0}));
    EXPECT_EQ(Colour(*pkWin, 1), (std::vector<uint32_t>{64, 251, 107}));
    EXPECT_EQ(Colour(*pkWin, 2), (std::vector<uint32_t>{255, 255, 255}));
    EXPECT_STREQ(pkWin->GetQuestList()->GetCellText(1, 1), "Complete");
    EXPECT_STREQ(pkWin->GetCountText()->GetText(), "4/20");
    EXPECT_EQ(m_kOwner.m_kRewardsShown.back(), kMoss);
    EXPECT_TRUE(pkWin->IsTabMarked(0));

    // The second tab: kind 1 only; the kind-0 selection gives way to the first listed quest.
    pkWin->OnEvent5(3, 0);
    EXPECT_TRUE(pkWin->IsTabMarked(1));
    EXPECT_FALSE(pkWin->IsTabMarked(0));
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ash", "Cinder"}));
    EXPECT_EQ(pkWin->GetSelectedQuest(), kAsh);
    EXPECT_EQ(Colour(*pkWin, 0), (std::vector<uint32_t>{255, 255, 0})) << "the selected row is yellow even when complete";

    // The third tab keeps a kind-4 selection.
    pkWin->OnEvent5(2, 0);
    pkWin->OnEvent5(7, 2);  // the row of Reed
    EXPECT_EQ(pkWin->GetSelectedQuest(), kReed);
    pkWin->OnEvent5(4, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Reed"}));
    EXPECT_EQ(pkWin->GetSelectedQuest(), kReed);
    // From a kind-0 selection the third tab finds the selection gone and takes its first row.
    pkWin->OnEvent5(2, 0);
    EXPECT_EQ(pkWin->GetSelectedQuest(), kMoss);
    pkWin->OnEvent5(4, 0);
    EXPECT_EQ(pkWin->GetSelectedQuest(), kReed);
    EXPECT_EQ(pkWin->GetKindFilter(), 3u);
}

TEST_F(QuestWindowsTest, GroupModesPutInProgressOrCompleteQuestsFirstAndSortingFollowsTheHeader)
{
    TakeJournalQuests();
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(pkWin->GetGroupMode(), 1u);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Moss", "Reed", "Cinder", "Ash"}));
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ash", "Moss", "Reed", "Cinder"}));
    EXPECT_EQ(Colour(*pkWin, 0), (std::vector<uint32_t>{64, 251, 107}));
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(pkWin->GetGroupMode(), 0u);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Moss", "Ash", "Reed", "Cinder"}));

    // The name header: ascending, then descending; a later refresh sorts ascending again while the
    // direction flag stays set.
    pkWin->OnEvent5(10, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ash", "Cinder", "Moss", "Reed"}));
    pkWin->OnEvent5(10, 0);
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Reed", "Moss", "Cinder", "Ash"}));
    EXPECT_TRUE(pkWin->IsSortReversed());
    pkWin->Refresh();
    EXPECT_EQ(Names(*pkWin), (std::vector<std::string>{"Ash", "Cinder", "Moss", "Reed"}));
    EXPECT_TRUE(pkWin->IsSortReversed());
    // The group header drops the sort.
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(pkWin->GetSortColumn(), -1);
}

TEST_F(QuestWindowsTest, TheEmbeddedRewardWindowShowsOnlyAtTheSummarysEnd)
{
    TakeJournalQuests();
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    RewardWin* pkReward = CreateRewardWin(nullptr);
    ASSERT_NE(pkReward, nullptr);
    pkWin->AttachRewardWin(pkReward);
    pkWin->Refresh();
    ASSERT_GE(pkWin->GetSelectedQuest(), 0);
    EXPECT_FALSE(pkReward->IsVisible()) << "a new summary starts at its top";
    const uint32_t uiRange = pkWin->GetSummary()->GetScrollRange();
    ASSERT_GE(uiRange, 2u) << "the summary must be longer than its view";
    SlideBarWin* pkBar = pkWin->GetSummaryBar();
    const struct
    {
        int32_t iPosition;
        bool bShown;
    } kCases[] = {{static_cast<int32_t>(uiRange) - 1, true}, {0, false}, {static_cast<int32_t>(uiRange) - 2, false},
                  {static_cast<int32_t>(uiRange) - 1, true}};
    for (const auto& kCase : kCases)
    {
        pkBar->m_iPosition = kCase.iPosition;
        pkWin->OnEvent5(9, 0);
        EXPECT_EQ(pkBar->m_uiCount, uiRange) << "the bar takes the summary's range";
        EXPECT_EQ(pkReward->IsVisible(), kCase.bShown) << kCase.iPosition;
    }
}

// The journal's frame is drawn with the texture its "Panel01" node carries (interface texture 4
// when the node carries none); a missing scene, "Frame" or "WinTitle" gives no journal.
TEST_F(QuestWindowsTest, TheFrameTakesPanel01sTextureAndABrokenSceneGivesNoJournal)
{
    auto FrameTexture = [](const QuestWin* pkWin) -> NiTexture* {
        return pkWin->GetView() != nullptr && pkWin->GetView()->GetImage() != nullptr
                   ? pkWin->GetView()->GetImage()->GetTexture()
                   : nullptr;
    };
    const std::string kScene = windowtest::MenuFolder() + "Game/QuestWin.nif";
    UiSceneWriter kOwn;
    AddQuestJournalSceneNodes(kOwn);
    ASSERT_TRUE(kOwn.Remove("Panel01"));
    ASSERT_TRUE(kOwn.AddPicture("Panel01", 4, 22, 536, 326, 2, 2, {0xFF804020u, 0xFF804020u, 0xFF804020u, 0xFF804020u}));
    ASSERT_TRUE(kOwn.Save(kScene));
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    NiTexture* pkOwn = FrameTexture(pkWin);
    ASSERT_NE(pkOwn, nullptr);
    EXPECT_NE(pkOwn, windowtest::TextureOf(4));
    EXPECT_EQ(pkOwn->GetWidth(), 2u) << "the panel's own picture";
    Ui().Release();

    UiSceneWriter kPlain;
    AddQuestJournalSceneNodes(kPlain);
    ASSERT_TRUE(kPlain.Save(kScene));
    pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(FrameTexture(pkWin), windowtest::TextureOf(4));
    Ui().Release();

    for (const char* pcNode : {"Frame", "WinTitle"})
    {
        UiSceneWriter kBroken;
        AddQuestJournalSceneNodes(kBroken);
        ASSERT_TRUE(kBroken.Remove(pcNode));
        ASSERT_TRUE(kBroken.Save(kScene));
        EXPECT_EQ(CreateQuestWin(nullptr, &m_kOwner), nullptr) << pcNode;
    }
    std::error_code kError;
    std::filesystem::remove(kScene, kError);
    ASSERT_FALSE(std::filesystem::exists(kScene)) << kScene << " " << kError.message();
    EXPECT_EQ(CreateQuestWin(nullptr, &m_kOwner), nullptr) << "no scene";
}

// The journal's panel takes the pointer (a press there does not reach the frame, so the window is
// not dragged by its panel); the icon slot in its corner does not.
TEST_F(QuestWindowsTest, ThePanelTakesThePointerAndTheIconSlotDoesNot)
{
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    int32_t iX = 0;
    int32_t iY = 0;
    pkWin->GetScreenPosition(iX, iY);
    // A bare place of the sample panel (no list, button or text over it), then the icon slot.
    Frame(iX + 400, iY + 300, false);
    PgWin* pkHovered = Ui().GetHoveredWindow();
    ASSERT_NE(pkHovered, nullptr);
    EXPECT_NE(pkHovered, pkWin) << "the panel's image takes the pointer";
    EXPECT_EQ(pkHovered->GetParentWin(), pkWin);
    // The icon slot (16 x 16 at (2, 2)) lets the pointer through to what lies under it.
    Frame(iX + 10, iY + 10, false);
    pkHovered = Ui().GetHoveredWindow();
    ASSERT_NE(pkHovered, nullptr);
    EXPECT_FALSE(pkHovered->GetWidth() == 16 && pkHovered->GetHeight() == 16) << "the icon slot took the pointer";
}

// The give-up button asks first: nothing while no quest is listed; otherwise a two-button box
// with the question, whose second button keeps the quest and whose first gives up the selected
// quest (17/7 with its id).
TEST_F(QuestWindowsTest, TheGiveUpButtonAsksInATwoButtonBoxWhoseFirstButtonGivesUp)
{
    ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    pkWin->OnEvent5(5, 0);
    EXPECT_TRUE(windowtest::OpenMessageBoxes().empty()) << "no quest is listed";

    TakeJournalQuests();
    pkWin->Refresh();
    pkWin->OnEvent5(7, 3);  // Cinder
    ASSERT_EQ(pkWin->GetSelectedQuest(), kCinder);
    SetTestWindowClock(102.0f, 0.0f);
    for (const uint32_t uiButton : {1u, 0u})
    {
        pkWin->OnEvent5(5, 0);
        const std::vector<MessageWin*> kBoxes = windowtest::OpenMessageBoxes();
        ASSERT_FALSE(kBoxes.empty());
        MessageWin* pkBox = kBoxes.back();
        ASSERT_NE(pkBox->GetLine(0), nullptr);
        EXPECT_STREQ(pkBox->GetLine(0)->GetText(), "Give up?");
        pkBox->OnEvent5(uiButton, 0);
        Ui().Update(0.0f);
    }
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u) << "only the first button gives up";
    EXPECT_EQ(m_kOwner.m_kSent[0], (WindowRequest{17, 7, {kCinder, 0}}));
}

// Each display state has its text in the state column and its colour (green when complete, white
// otherwise; the selected row yellow); the state column is centred, the others left-aligned.
TEST_F(QuestWindowsTest, EachDisplayStateShowsItsTextAndColourAndTheStateColumnIsCentred)
{
    TakeJournalQuests();
    m_pkBook->FindEntry(kReed)->SetState(7);
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SelectQuest(kCinder);
    pkWin->Refresh();
    ASSERT_EQ(Names(*pkWin), (std::vector<std::string>{"Moss", "Ash", "Reed", "Cinder"}));
    const struct
    {
        const char* pcState;
        std::vector<uint32_t> kColour;
    } kRows[] = {{"Under way", {255, 255, 255}}, {"Complete", {64, 251, 107}}, {"Failed", {255, 255, 255}},
                 {"Under way", {255, 255, 0}}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(pkWin->GetQuestList()->GetCellText(i, 1), kRows[i].pcState) << i;
        EXPECT_EQ(Colour(*pkWin, i), kRows[i].kColour) << i;
        const std::vector<SlideListWin::Cell>& kCells = pkWin->GetQuestList()->GetRow(i)->m_kCells;
        ASSERT_EQ(kCells.size(), 3u);
        EXPECT_EQ(kCells[0].m_uiAlign, 4u);
        EXPECT_EQ(kCells[1].m_uiAlign, 5u);
        EXPECT_EQ(kCells[2].m_uiAlign, 4u);
    }
}

// Opening the journal refreshes it: a quest taken while it was closed is listed and selected.
TEST_F(QuestWindowsTest, OpeningTheJournalRefreshesIt)
{
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    Take(kReed);
    EXPECT_EQ(pkWin->GetQuestList()->GetRowCount(), 0u);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_EQ(Names(*pkWin), std::vector<std::string>{"Reed"});
    EXPECT_EQ(pkWin->GetSelectedQuest(), kReed);
    EXPECT_STREQ(pkWin->GetCountText()->GetText(), "1/20");
    EXPECT_FALSE(pkWin->GetLocateButton()->IsVisible()) << "no target entries";
}

// A description wider than the summary is cut into rows at word breaks, each within 0.952381 of
// the summary cell's width and each as long as that allows: the next row's first word would not
// fit on it.
TEST_F(QuestWindowsTest, ALongDescriptionIsWrappedIntoRowsThatFitTheSummary)
{
    Take(kWrapQuest);
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->SelectQuest(kWrapQuest);
    pkWin->Refresh();
    ASSERT_EQ(pkWin->GetSelectedQuest(), kWrapQuest);
    const std::vector<std::string> kRows = SummaryRows(*pkWin);
    ASSERT_GE(kRows.size(), 3u);
    ASSERT_EQ(kRows[1], "<Description>");
    std::vector<std::string> kLines;
    for (size_t i = 2; i < kRows.size() && !kRows[i].empty(); ++i)
        kLines.push_back(kRows[i]);
    ASSERT_GE(kLines.size(), 2u) << "the text is wider than the summary";
    UiLabel* pkCell = pkWin->GetSummary()->GetCell(0, 0);
    ASSERT_NE(pkCell, nullptr);
    const int32_t iLimit = static_cast<int32_t>(static_cast<float>(pkCell->GetWidth()) * 0.952381f);
    GlyphAtlasFont* pkFont = windowtest::Font().get();
    auto Width = [pkFont](const std::string& kText) {
        TextSize kSize;
        pkFont->MeasureString(kText.c_str(), kSize);
        return kSize.cx;
    };
    auto Words = [](const std::string& kText) {
        std::vector<std::string> kOut;
        std::string kWord;
        for (const char c : kText + " ")
        {
            if (c != ' ')
                kWord.push_back(c);
            else if (!kWord.empty())
                kOut.push_back(std::exchange(kWord, std::string()));
        }
        return kOut;
    };
    std::string kJoined;
    for (size_t i = 0; i < kLines.size(); ++i)
    {
        EXPECT_LE(Width(kLines[i]), iLimit) << kLines[i];
        kJoined += kLines[i] + " ";
        if (i + 1 < kLines.size())
        {
            std::string kTrimmed = kLines[i];
            while (!kTrimmed.empty() && kTrimmed.back() == ' ')
                kTrimmed.pop_back();
            EXPECT_GT(Width(kTrimmed + " " + Words(kLines[i + 1]).front()), iLimit) << kLines[i];
        }
    }
    EXPECT_EQ(Words(kJoined), Words(kLongText)) << "no word lost or cut";
}

TEST_F(QuestWindowsTest, TheGiveUpAnswerIsSentOnlyOnceASecond)
{
    TakeJournalQuests();
    QuestWin* pkWin = MakeJournal();
    ASSERT_NE(pkWin, nullptr);
    pkWin->Refresh();
    pkWin->OnEvent5(7, 3);  // Cinder
    ASSERT_EQ(pkWin->GetSelectedQuest(), kCinder);
    const uint32_t uiFirst = 0;
    const uint32_t uiSecond = 1;
    auto Answer = [&](float fNow, const uint32_t& ruiButton) {
        SetTestWindowClock(fNow, 0.0f);
        pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&ruiButton), nullptr);
    };
    Answer(100.5f, uiFirst);
    EXPECT_TRUE(m_kOwner.m_kSent.empty()) << "within a second of the build";
    Answer(101.2f, uiSecond);
    EXPECT_TRUE(m_kOwner.m_kSent.empty()) << "the second button keeps the quest";
    Answer(101.3f, uiFirst);
    ASSERT_EQ(m_kOwner.m_kSent.size(), 1u);
    EXPECT_EQ(m_kOwner.m_kSent[0], (WindowRequest{17, 7, {kCinder, 0}}));
    Answer(101.9f, uiFirst);
    EXPECT_EQ(m_kOwner.m_kSent.size(), 1u) << "within a second of the last give-up";
    Answer(102.5f, uiFirst);
    EXPECT_EQ(m_kOwner.m_kSent.size(), 2u);
    // Another event than the box's answer is not an answer.
    SetTestWindowClock(110.0f, 0.0f);
    pkWin->OnEvent(MessageWin::kAnswerEvent + 1, reinterpret_cast<uintptr_t>(&uiFirst), nullptr);
    EXPECT_EQ(m_kOwner.m_kSent.size(), 2u);
}

TEST_F(QuestWindowsTest, TheRewardSlotsTakeFixedAndSelectableRewardsAndThePickGivesItsListIndex)
{
    RewardWin* pkWin = CreateRewardWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetQuest(kRewards);
    // Fixed: experience and money (the entry of another type takes no slot); selectable: the
    // item, money, the labelled value.
    ASSERT_NE(pkWin->GetFixedSlot(0)->GetReward(), nullptr);
    EXPECT_EQ(pkWin->GetFixedSlot(0)->GetReward()->uiKind, RewardItem::kExperience);
    EXPECT_EQ(pkWin->GetFixedSlot(0)->GetReward()->iExperience, 500);
    ASSERT_NE(pkWin->GetFixedSlot(1)->GetReward(), nullptr);
    EXPECT_EQ(pkWin->GetFixedSlot(1)->GetReward()->iMoney, 2000);
    EXPECT_EQ(pkWin->GetFixedSlot(2)->GetReward(), nullptr);
    EXPECT_FALSE(pkWin->GetFixedSlot(2)->IsEnabled());
    ASSERT_NE(pkWin->GetSelectSlot(0)->GetReward(), nullptr);
    EXPECT_EQ(pkWin->GetSelectSlot(0)->GetReward()->uiKind, RewardItem::kItem);
    EXPECT_EQ(pkWin->GetSelectSlot(0)->GetReward()->spItem->GetItemId(), kItem);
    EXPECT_EQ(pkWin->GetSelectSlot(1)->GetReward()->iMoney, 1234);
    EXPECT_EQ(pkWin->GetSelectSlot(2)->GetReward()->iValue, 7);
    EXPECT_EQ(pkWin->GetSelectSlot(3)->GetReward(), nullptr);
    EXPECT_TRUE(pkWin->HasSelectable());
    EXPECT_TRUE(QuestHasSelectableReward(kRewards));
    EXPECT_FALSE(QuestHasSelectableReward(kMoss));

    // Picking is off: a click changes nothing.
    pkWin->OnEvent5(RewardWin::kPickCommand, 1);
    EXPECT_EQ(pkWin->GetSelectedIndex(), -1);
    EXPECT_EQ(pkWin->GetSelectedRewardIndex(), -1);
    pkWin->SetSelectable(true);
    pkWin->OnEvent5(RewardWin::kSecondCommand, 1);
    EXPECT_EQ(pkWin->GetSelectedIndex(), -1) << "the right click picks nothing";
    pkWin->OnEvent5(RewardWin::kPickCommand, 1);
    EXPECT_EQ(pkWin->GetSelectedIndex(), 1);
    pkWin->OnEvent5(RewardWin::kPickCommand, 1);
    EXPECT_EQ(pkWin->GetSelectedIndex(), 1) << "a second click keeps the pick";
    pkWin->OnEvent5(RewardWin::kPickCommand, 9);
    EXPECT_EQ(pkWin->GetSelectedIndex(), 1) << "no such slot";
    // The pick's rank counts every selectable entry of the list: the second is list entry 4.
    EXPECT_EQ(pkWin->GetSelectedRewardIndex(), 4);
    // The picked slot alone shows its click frame.
    pkWin->Update(100.0f);
    for (uint32_t i = 0; i < 3; ++i)
        if (NiAVObject* pkFrame = pkWin->GetSelectSlot(i)->GetClickFrame())
            EXPECT_EQ(!pkFrame->GetAppCulled(), i == 1) << i;

    // Three selectables fill slots 1-3; picking slot 2 gives the second selectable entry's index.
    pkWin->SetQuest(kThreePicks);
    EXPECT_EQ(pkWin->GetSelectedIndex(), -1) << "a new quest drops the pick";
    EXPECT_NE(pkWin->GetSelectSlot(2)->GetReward(), nullptr);
    EXPECT_EQ(pkWin->GetSelectSlot(3)->GetReward(), nullptr);
    pkWin->OnEvent5(RewardWin::kPickCommand, 1);
    EXPECT_EQ(pkWin->GetSelectedRewardIndex(), 3);

    // Without rewards every slot is empty; an item without its row ends the filling; a sixth
    // fixed reward finds no slot.
    pkWin->SetQuest(kMoss);
    for (uint32_t i = 0; i < RewardWin::kSlotCount; ++i)
    {
        EXPECT_EQ(pkWin->GetFixedSlot(i)->GetReward(), nullptr);
        EXPECT_EQ(pkWin->GetSelectSlot(i)->GetReward(), nullptr);
        EXPECT_TRUE(pkWin->GetSelectSlot(i)->GetAppCulled());
    }
    EXPECT_FALSE(pkWin->HasSelectable());
    EXPECT_EQ(pkWin->GetSelectedRewardIndex(), -1);
    pkWin->SetQuest(kMissingItem);
    EXPECT_NE(pkWin->GetFixedSlot(0)->GetReward(), nullptr);
    EXPECT_EQ(pkWin->GetFixedSlot(1)->GetReward(), nullptr);
    pkWin->SetQuest(kSixFixed);
    for (uint32_t i = 0; i < RewardWin::kSlotCount; ++i)
        EXPECT_EQ(pkWin->GetFixedSlot(i)->GetReward()->iExperience, 10 + static_cast<int>(i));
}

TEST_F(QuestWindowsTest, RewardSlotsShowTheirKindsIconAndTooltipAndTheSelectionRowHides)
{
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    RewardWin* pkWin = CreateRewardWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetQuest(kRewards);
    // Fixed: experience, money; selectable: the item, money, the labelled value.
    RewardSlotBut* pkExp = pkWin->GetFixedSlot(0);
    RewardSlotBut* pkMoney = pkWin->GetFixedSlot(1);
    RewardSlotBut* pkItem = pkWin->GetSelectSlot(0);
    RewardSlotBut* pkLabeled = pkWin->GetSelectSlot(2);
    EXPECT_EQ(pkExp->GetIconIndex(), RewardSlotBut::kExperienceCell);
    EXPECT_EQ(pkMoney->GetIconIndex(), RewardSlotBut::kMoneyCell);
    EXPECT_EQ(pkLabeled->GetIconIndex(), RewardSlotBut::kLabeledValueCell);
    // The item shows the cell of its view row.
    EXPECT_GE(pkItem->GetIconIndex(), 0);
    EXPECT_EQ(pkWin->GetFixedSlot(2)->GetIconIndex(), -1);

    // Tooltips by kind: the experience and the labelled value on line 0.
    ASSERT_EQ(GetItemToolTipWin(), pkTip);
    pkExp->ShowTooltip();
    EXPECT_NE(std::string(pkTip->GetLine(0)->GetText()).find("500"), std::string::npos) << pkTip->GetLine(0)->GetText();
    pkLabeled->ShowTooltip();
    const std::string kLabeled = pkTip->GetLine(0)->GetText();
    EXPECT_NE(kLabeled.find(":7"), std::string::npos) << kLabeled;
    // An empty slot shows nothing.
    pkWin->GetFixedSlot(2)->ShowTooltip();
    EXPECT_EQ(kLabeled, pkTip->GetLine(0)->GetText());

    // The selection row hides its caption, slots and backgrounds, and shows again only the slots
    // that hold a reward.
    pkWin->ShowSelectionRow(false);
    ASSERT_NE(pkWin->GetSelectCaption(), nullptr);
    EXPECT_FALSE(pkWin->GetSelectCaption()->IsVisible());
    for (uint32_t i = 0; i < RewardWin::kSlotCount; ++i)
    {
        EXPECT_TRUE(pkWin->GetSelectSlot(i)->GetAppCulled()) << i;
        ASSERT_NE(pkWin->GetSelectBack(i), nullptr);
        EXPECT_FALSE(pkWin->GetSelectBack(i)->IsVisible()) << i;
    }
    pkWin->ShowSelectionRow(true);
    EXPECT_TRUE(pkWin->GetSelectCaption()->IsVisible());
    for (uint32_t i = 0; i < RewardWin::kSlotCount; ++i)
    {
        EXPECT_EQ(pkWin->GetSelectSlot(i)->GetAppCulled(), i >= 3) << i;
        EXPECT_TRUE(pkWin->GetSelectBack(i)->IsVisible()) << i;
    }
}

// The quest notices lie wholly inside the screen on the bed's 1024 x 768 screen and on a larger
// one: the finish notice against the right edge, the news notice right of the middle.
TEST_F(QuestWindowsTest, TheQuestNoticesLieInsideScreensOfEitherSize)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    const int32_t iOldW = static_cast<int32_t>(rkUi.GetScreenWidth());
    const int32_t iOldH = static_cast<int32_t>(rkUi.GetScreenHeight());
    for (const auto& [iW, iH] : {std::pair{1024, 768}, std::pair{1280, 1024}})
    {
        SCOPED_TRACE(std::to_string(iW) + " x " + std::to_string(iH));
        rkUi.ApplyDisplaySize(iW, iH, iH);
        for (PgWin* pkWin : {static_cast<PgWin*>(CreateQuestFinishWin(nullptr, &m_kOwner)),
                             static_cast<PgWin*>(CreateQuestNewsWin(nullptr))})
        {
            ASSERT_NE(pkWin, nullptr);
            UiExtent kB;
            pkWin->GetBoundsWithChildren(kB);
            int32_t iX = 0, iY = 0;
            pkWin->GetScreenPosition(iX, iY);
            EXPECT_GE(iX + kB.m_iLeft, 0);
            EXPECT_GE(iY + kB.m_iTop, 0);
            EXPECT_LT(iX + kB.m_iRight, iW) << "the notice reaches past the right edge";
            EXPECT_LT(iY + kB.m_iBottom, iH);
            EXPECT_GT(kB.m_iRight - kB.m_iLeft, 40) << "a notice of its scene's size";
            rkUi.DestroyWindow(pkWin);
        }
    }
    if (iOldW > 0 && iOldH > 0)
        rkUi.ApplyDisplaySize(iOldW, iOldH, iOldH);
}

TEST_F(QuestWindowsTest, TheFinishNoticeAnnouncesAReadyQuestOnceAndOpensTheJournalAtTheNewest)
{
    QuestFinishWin* pkWin = CreateQuestFinishWin(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Update(100.0f);
    EXPECT_TRUE(pkWin->GetAppCulled()) << "nothing pending";
    Take(kMoss);
    Take(kAsh, true);
    Take(kCinder, true);
    pkWin->Refresh();
    // Both ready quests are pending; the face is the later one's NPC.
    EXPECT_EQ(pkWin->GetPending(), (std::vector<uint16_t>{kAsh, kCinder}));
    EXPECT_EQ(pkWin->GetFaceMob(), 63);
    EXPECT_EQ(pkWin->GetFaceMode(), 0) << "no view row: the monster's picture";
    pkWin->Update(100.1f);
    EXPECT_FALSE(pkWin->GetAppCulled());
    EXPECT_TRUE(pkWin->GetIndicator(0)->IsVisible());
    EXPECT_TRUE(pkWin->GetIndicator(1)->IsVisible());
    EXPECT_FALSE(pkWin->GetIndicator(2)->IsVisible());

    // Ash falls back and becomes ready again: it is not announced a second time.
    m_pkBook->FindEntry(kAsh)->SetCounter(0, 0);
    pkWin->Refresh();
    EXPECT_EQ(pkWin->GetPending(), (std::vector<uint16_t>{kCinder}));
    m_pkBook->FindEntry(kAsh)->SetCounter(0, 1);
    pkWin->Refresh();
    EXPECT_EQ(pkWin->GetPending(), (std::vector<uint16_t>{kCinder}));

    // The face opens the journal at the newest pending quest, which leaves the list.
    pkWin->OnEvent5(QuestFinishWin::kOpenCommand, 0);
    EXPECT_EQ(m_kOwner.m_kOpenedAt, (std::vector<uint16_t>{kCinder}));
    EXPECT_TRUE(pkWin->GetPending().empty());
    pkWin->Update(100.2f);
    EXPECT_TRUE(pkWin->GetAppCulled());
    pkWin->OnEvent5(QuestFinishWin::kOpenCommand, 0);
    EXPECT_EQ(m_kOwner.m_kOpenedAt.size(), 1u);
}

// The face of the finish notice follows the monster's NPC view row: kinds 0 to 3 (and others) a
// rendered portrait, kind 5 the picture its portrait id names; a monster without an NPC view shows
// its own picture; an NPC view id without its row leaves the face as it was.
TEST_F(QuestWindowsTest, TheFinishNoticeShowsTheFaceTheNpcsViewRowAsksFor)
{
    const auto MobView = [](uint16_t usMob, uint16_t usNpcView) {
        return TableRowBuilder().PutU16(usMob).PutZeros(172).PutU16(usNpcView).PutZeros(8);
    };
    DataTableWriter kMobViews(MobViewInfoTable::kLayoutId);
    for (const auto& [usMob, usView] : std::vector<std::pair<uint16_t, uint16_t>>{{201, 11}, {202, 12}, {203, 13}, {204, 0}})
        ASSERT_TRUE(kMobViews.AddRow(MobView(usMob, usView)));
    const std::string kMobPath = (std::filesystem::path(m_kDir) / MobViewInfoTable::kFileName).string();
    ASSERT_TRUE(kMobViews.WriteFile(kMobPath.c_str()));
    ASSERT_TRUE(MobViewInfoTable::Load(kMobPath.c_str()));
    DataTableWriter kNpcViews(NPCViewInfoTable::kLayoutId);
    // View 11: kind 0 (class 1), gender 1, face 2, hair 3, colour 4; view 12: kind 5, portrait 78.
    ASSERT_TRUE(kNpcViews.AddRow(TableRowBuilder().PutU16(11).PutU32(0).PutU8(1).PutU8(0).PutU8(2).PutU8(3).PutU8(4).PutZeros(13)));
    ASSERT_TRUE(kNpcViews.AddRow(TableRowBuilder().PutU16(12).PutU32(5).PutU16(78).PutU8(0).PutU8(0).PutU8(0).PutZeros(13)));
    const std::string kNpcPath = (std::filesystem::path(m_kDir) / NPCViewInfoTable::kFileName).string();
    ASSERT_TRUE(kNpcViews.WriteFile(kNpcPath.c_str()));
    ASSERT_TRUE(NPCViewInfoTable::Load(kNpcPath.c_str()));
    struct Tables
    {
        ~Tables()
        {
            MobViewInfoTable::Release();
            NPCViewInfoTable::Release();
            ReleaseCharModelCache();
        }
    } kTables;

    QuestFinishWin* pkWin = CreateQuestFinishWin(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->ShowNpcFace(202);
    EXPECT_EQ(pkWin->GetFaceMode(), 0);
    EXPECT_EQ(pkWin->GetFaceTexture(), GetMobPortrait(78));
    pkWin->ShowNpcFace(201);
    EXPECT_EQ(pkWin->GetFaceMode(), 1);
    EXPECT_EQ(pkWin->GetFaceTexture(), GetPlayerPortrait(1, 1, 2, 3, 4));
    NiTexture* pkShown = pkWin->GetFaceTexture();
    pkWin->ShowNpcFace(203);
    EXPECT_EQ(pkWin->GetFaceMode(), 1) << "no NPC view row: the face stays";
    EXPECT_EQ(pkWin->GetFaceTexture(), pkShown);
    pkWin->ShowNpcFace(204);
    EXPECT_EQ(pkWin->GetFaceMode(), 0);
    EXPECT_EQ(pkWin->GetFaceTexture(), GetMobPortrait(204));
}

TEST_F(QuestWindowsTest, ElevenReadyQuestsShowTheNoticeWithoutIndicators)
{
    QuestFinishWin* pkWin = CreateQuestFinishWin(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    for (uint16_t i = 0; i < kLevelQuestCount; ++i)
        Take(kFirstLevelQuest + i, true);
    pkWin->Refresh();
    EXPECT_EQ(pkWin->GetPending().size(), 11u);
    pkWin->Update(100.0f);
    EXPECT_FALSE(pkWin->GetAppCulled());
    for (uint32_t i = 0; i < QuestFinishWin::kIndicatorCount; ++i)
        EXPECT_FALSE(pkWin->GetIndicator(i)->IsVisible()) << i;
    m_pkBook->FindEntry(kFirstLevelQuest)->SetCounter(0, 0);
    pkWin->Refresh();
    pkWin->Update(100.1f);
    for (uint32_t i = 0; i < QuestFinishWin::kIndicatorCount; ++i)
        EXPECT_TRUE(pkWin->GetIndicator(i)->IsVisible()) << i;
}

// Levels 7, 17, 20, 33 and 51 carry a hint of their own: the notice opens with it even when no
// quest opens at that level; other levels without quests open nothing.
TEST_F(QuestWindowsTest, TheLevelHintsOpenTheNewQuestNoticeWithoutAQuest)
{
    hudtest::LoadTexts(m_kDir, {{QuestNewsWin::kLevelKey, "Level %s."}, {0xF5F73E43u, " Seven: %d."},
                                {0x26563E43u, " Seventeen: %d."}, {0x27563E43u, " Twenty: %d."},
                                {0x28563E43u, " Thirty-three: %d."}, {0x29563E43u, " Fifty-one: %d."}});
    QuestNewsWin* pkWin = CreateQuestNewsWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    const struct
    {
        uint32_t uiLevel;
        const char* pcText;
    } akCases[] = {{7, "Level 7. Seven: 7."},          {17, "Level 17. Seventeen: 17."},
                   {20, "Level 20. Twenty: 20."},      {33, "Level 33. Thirty-three: 33."},
                   {51, "Level 51. Fifty-one: 51."}};
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.uiLevel);
        Ui().CloseWindow(pkWin);
        EXPECT_TRUE(pkWin->OnLevelUp(k.uiLevel));
        EXPECT_TRUE(Ui().IsOpen(pkWin));
        EXPECT_STREQ(pkWin->GetText(), k.pcText);
    }
    Ui().CloseWindow(pkWin);
    EXPECT_FALSE(pkWin->OnLevelUp(21));
    EXPECT_FALSE(Ui().IsOpen(pkWin));
}

TEST_F(QuestWindowsTest, TheNewQuestNoticeKeepsItsTextWithinItsBufferAndOpens)
{
    QuestNewsWin* pkWin = CreateQuestNewsWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    // Without the map table the quests opening at the level cannot be placed: nothing opens.
    EXPECT_FALSE(pkWin->OnLevelUp(kNoticeLevel));
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    // A level without quests or a hint announces nothing.
    EXPECT_FALSE(pkWin->OnLevelUp(4));

    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    kMaps.SetScrambled(true);
    std::vector<uint8_t> kRow(MapInfoTable::kMinRowLength + 48, 0);
    kRow[0] = 1;
    std::memcpy(kRow.data() + 2, "Hollowmere", 10);
    const char* pcLand = "The long vale of the grey and endless moors";
    std::memcpy(kRow.data() + 14, pcLand, std::min<size_t>(std::strlen(pcLand), 39));
    ASSERT_TRUE(kMaps.AddRow(kRow.data(), kRow.size()));
    const std::string kMapPath = (std::filesystem::path(m_kDir) / "MapInfo.qzt").string();
    ASSERT_TRUE(kMaps.WriteFile(kMapPath.c_str()));
    ASSERT_TRUE(MapInfoTable::Load(kMapPath.c_str()));

    // Eleven quests open at the level: the composed text would pass the notice's 1024 bytes; it is
    // cut there, terminated, and starts with the level line.
    EXPECT_TRUE(pkWin->OnLevelUp(256 + kNoticeLevel)) << "only the low 8 bits of the level count";
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    const std::string kText = pkWin->GetText();
    EXPECT_EQ(kText.size(), QuestNewsWin::kTextBytes - 1);
    EXPECT_EQ(kText.rfind("Level 3.", 0), 0u);
    EXPECT_NE(kText.find(std::string(pcLand, 39)), std::string::npos);

    // The icon shows on the frame after the opening; the heads take turns every 1.5 s.
    pkWin->Update(100.0f);
    ASSERT_TRUE(pkWin->GetIcon()->IsVisible());
    const bool bFirst = pkWin->GetHead(0)->IsVisible();
    pkWin->Update(101.0f);
    EXPECT_EQ(pkWin->GetHead(0)->IsVisible(), bFirst);
    pkWin->Update(101.6f);
    EXPECT_NE(pkWin->GetHead(0)->IsVisible(), bFirst);
    EXPECT_NE(pkWin->GetHead(1)->IsVisible(), pkWin->GetHead(0)->IsVisible());

    // A click on the icon shows the text in a notice box laid out around it (line spacing 5),
    // hung under the notice; its OK closes the notice.
    ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
    pkWin->OnEvent5(10, 0);
    auto* pkBox = dynamic_cast<NoticePopupWin*>(pkWin->GetTextBox());
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetParentWin(), pkWin);
    EXPECT_STREQ(pkBox->GetText()->GetText(), pkWin->GetText());
    EXPECT_EQ(pkBox->GetText()->GetLineSpacing(), 5);
    pkWin->OnEvent5(10, 0);
    EXPECT_EQ(pkWin->GetTextBox(), pkBox) << "one box at a time";
    pkBox->OnEvent5(NoticePopupWin::kOkCommand, 0);
    EXPECT_EQ(pkWin->GetTextBox(), nullptr);
    EXPECT_FALSE(Ui().IsOpen(pkWin));
}
}  // namespace questwindowstest
