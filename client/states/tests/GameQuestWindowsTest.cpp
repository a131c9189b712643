// The quest database record of 17/12 and 17/13 into the quest book (a short record or one with a
// state byte beyond the display states is dropped), and the in-game state's quest receivers: the
// record messages refresh the journal, the item answers and the quest-script messages refresh the
// journal and the finish notice, without reporting anything as not built.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/GameQuestBook.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/quests/GameQuestWindows.h"
#include "client/windows/quest/QuestWin.h"

#include <gtest/gtest.h>

#include <vector>

namespace game_quest_window_tests
{
std::vector<uint8_t> Entry(uint16_t usQuest, uint8_t ucState, uint8_t ucKills)
{
    std::vector<uint8_t> k(32, 0);
    k[0] = static_cast<uint8_t>(usQuest);
    k[1] = static_cast<uint8_t>(usQuest >> 8);
    k[2] = ucState;
    k[24] = ucKills;
    return k;
}

TEST(GameQuestWindowsTest, TheQuestRecordReplacesTheEntryOfItsQuestAndBadRecordsAreDropped)
{
    QuestRecordBytes kHunt(7);
    kHunt.Target(0, 50, 1, 3);
    QuestDataTable kData;
    ASSERT_TRUE(kData.LoadImage(BuildQuestFile({kHunt})));
    GameQuestBook kBook(&kData);
    ASSERT_TRUE(kBook.Reserve(2));
    ASSERT_TRUE(kBook.AcceptQuest(7));

    std::vector<uint8_t> kShort = Entry(7, 6, 2);
    kShort.pop_back();
    EXPECT_FALSE(ApplyQuestEntryRecord(kBook, kShort));
    EXPECT_FALSE(ApplyQuestEntryRecord(kBook, Entry(7, 9, 2))) << "no display state";
    EXPECT_EQ(kBook.FindEntry(7)->GetCounter(0), 0);

    std::vector<uint8_t> kLonger = Entry(7, 6, 2);
    kLonger.push_back(0xEE);
    ASSERT_TRUE(ApplyQuestEntryRecord(kBook, kLonger));
    EXPECT_EQ(kBook.GetEntryCount(), 1u);
    EXPECT_EQ(kBook.FindEntry(7)->GetCounter(0), 2);
    EXPECT_EQ(kBook.GetQuestState(7), 6);
    ASSERT_TRUE(ApplyQuestEntryRecord(kBook, Entry(7, 6, 3)));
    EXPECT_EQ(kBook.GetQuestState(7), 8) << "all kills done";
}

TEST(GameQuestWindowsTest, TheQuestReceiversAreInstalledAndRefreshTheJournal)
{
    ResetReportedSeams();
    GetGameSeams() = GameSeams();
    GetKqMsgSeams() = KqMsgSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    InstallGameQuestWindows();
    for (GameWindowEvent eEvent : {GameWindowEvent::kRefreshQuestFinish, GameWindowEvent::kRefreshQuestNews})
    {
        QuestJournalRefreshRequest() = false;
        PostGameWindowEvent(eEvent);
        EXPECT_TRUE(QuestJournalRefreshRequest()) << GetGameWindowEventName(eEvent);
    }
    // Entering the world is the quest receivers' operation: taken, not reported.
    QuestJournalRefreshRequest() = false;
    EXPECT_TRUE(RunGameOperation(nullptr, GameOperation::kQuestScriptEntry));
    EXPECT_TRUE(QuestJournalRefreshRequest());
    EXPECT_TRUE(GetReportedSeams().empty());
    // Other events go on to the receiver before (none here: reported).
    PostGameWindowEvent(GameWindowEvent::kRefreshSkillWin);
    EXPECT_EQ(GetReportedSeams().size(), 1u);
    GetGameSeams() = GameSeams();
    GetKqMsgSeams() = KqMsgSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    QuestJournalRefreshRequest() = false;
}
}  // namespace game_quest_window_tests
