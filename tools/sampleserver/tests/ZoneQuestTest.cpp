// The sample zone's quest: the Old Sage's talk offers the hunt on a quest page and the dialog's
// answer takes it, the attack on the targeted Mossling fells it with the swing, damage and hit
// messages and sends the quest's progress entry, the body leaves and a new Mossling comes, the
// third kill completes the hunt by the game's own quest rules, and the hand-in page's answer
// completes it with the experience, the quest's money added to the purse (4/51) and the chosen
// item in the first free bag cell; the checks of the request bytes.
#include "client/characters/GameQuestBook.h"
#include "tools/sampleserver/SampleRecords.h"
#include "client/characters/quests/SampleQuests.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/game/quests/GameQuestWindows.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneQuest.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneView.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace zone_quest_tests
{
std::vector<uint8_t> Words(std::initializer_list<uint16_t> kWords, std::vector<uint8_t> kTail = {})
{
    std::vector<uint8_t> kOut;
    for (const uint16_t usWord : kWords)
    {
        kOut.push_back(static_cast<uint8_t>(usWord));
        kOut.push_back(static_cast<uint8_t>(usWord >> 8));
    }
    kOut.insert(kOut.end(), kTail.begin(), kTail.end());
    return kOut;
}

struct QuestZone
{
    ZoneQuest kQuest;
    ZoneInventory kInventory;
    ZoneStorage kBag{kInventory};
    double dNow = 10.0;

    ZoneGatherAnswer Ask(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody, bool* pbPassOn = nullptr)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        bool bPassOn = false;
        ZoneGatherAnswer kOut = kQuest.OnRequest(iDepartment, iCommand, kReader, dNow, kBag, bPassOn);
        if (pbPassOn != nullptr)
            *pbPassOn = bPassOn;
        // A request that goes on reaches the other handlers unread.
        if (bPassOn)
            EXPECT_EQ(kReader.Remaining(), kBody.size()) << iDepartment << "/" << iCommand;
        return kOut;
    }
    // Time passes until the fallen Mossling is back.
    std::vector<ZoneViewMessage> WaitForMossling()
    {
        std::vector<ZoneViewMessage> kAll;
        for (int i = 0; i < 12 && !kQuest.IsMosslingUp(); ++i)
        {
            dNow += 0.5;
            for (ZoneViewMessage& kMessage : kQuest.Tick(dNow, 380, 200))
                kAll.push_back(std::move(kMessage));
        }
        return kAll;
    }
    ZoneGatherAnswer Kill()
    {
        Ask(9, 1, Words({kViewMonsterA}));
        return Ask(9, 43, {});
    }
};

std::vector<int> Opcodes(const ZoneGatherAnswer& kAnswer)
{
    std::vector<int> kOut;
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        kOut.push_back(kMessage.iDepartment * 1024 + kMessage.iCommand);
    return kOut;
}

TEST(ZoneQuestTest, TheHuntIsTakenProgressedByKillsAndHandedInWithTheChosenItem)
{
    TableTestFolder kFolder;
    ASSERT_TRUE(WriteSampleQuests(kFolder.Path("").substr(0, kFolder.Path("").size() - 1)));
    QuestDatabase kDatabase([&](const char* pcName) { return kFolder.Path(pcName); });
    GameQuestBook* pkBook = kDatabase.Get();
    ASSERT_NE(pkBook, nullptr);

    QuestZone kZone;
    // The talk to the Old Sage sends the offer page (kind 2, flag 0, the Sage's monster id and the
    // offer dialog) and goes on to the storage keeper; the quest is not taken yet.
    bool bPassOn = false;
    const ZoneGatherAnswer kTalk = kZone.Ask(8, 10, Words({kViewNpc}), &bPassOn);
    EXPECT_TRUE(bPassOn);
    ASSERT_EQ(Opcodes(kTalk), std::vector<int>({17 * 1024 + 1}));
    EXPECT_EQ(kTalk.kAnswers[0].kPayload,
              Words({kQuestSampleId, 2, 0, kViewNpcMob, 0, 0, kSampleQuestOfferDialog, 0}));
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kOffered);
    // The page's dialog exists in the quest texts and shows the Sage's menu under its answers.
    EXPECT_NE(pkBook->GetQuestData()->GetDialogText(kSampleQuestOfferDialog).find("[MENU]"), std::string::npos);
    // Declining (answer 0) leaves it offered; accepting (answer 1, the page's tag 2) takes it.
    EXPECT_TRUE(kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 0, 0, 0, 0})).kAnswers.empty());
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kOffered);
    const ZoneGatherAnswer kAccept = kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 1, 0, 0, 0}));
    ASSERT_EQ(Opcodes(kAccept), std::vector<int>({17 * 1024 + 1}));
    EXPECT_EQ(kAccept.kAnswers[0].kPayload, QuestScriptPayload(kQuestSampleId, 6, kQuestSampleId));
    ASSERT_EQ(kAccept.kAnswers[0].kPayload.size(), 16u);
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kTaken);
    // While the hunt runs the talk opens the Sage's menu (8/28 with his monster id).
    const ZoneGatherAnswer kMenu = kZone.Ask(8, 10, Words({kViewNpc}));
    ASSERT_EQ(Opcodes(kMenu), std::vector<int>({8 * 1024 + 28}));
    EXPECT_EQ(kMenu.kAnswers[0].kPayload, Words({kViewNpcMob}));
    ASSERT_TRUE(pkBook->AcceptQuest(kQuestSampleId));
    EXPECT_EQ(pkBook->GetQuestState(kQuestSampleId), 6);

    for (uint8_t ucKill = 1; ucKill <= kQuestSampleKills; ++ucKill)
    {
        const ZoneGatherAnswer kKill = kZone.Kill();
        EXPECT_TRUE(kKill.kMismatch.empty()) << kKill.kMismatch;
        ASSERT_EQ(Opcodes(kKill),
                  std::vector<int>({9 * 1024 + 71, 9 * 1024 + 72, 9 * 1024 + 91, 9 * 1024 + 11, 17 * 1024 + 13}));
        // The kill's experience, for the Mossling.
        EXPECT_EQ(kKill.kAnswers[3].kPayload, (std::vector<uint8_t>{kQuestMosslingExp, 0, 0, 0, 0x01, 0x40}));
        // The hit shown leaves the Mossling no HP.
        ByteReader kShown(kKill.kAnswers[2].kPayload.data(), kKill.kAnswers[2].kPayload.size());
        kShown.Skip(2);
        EXPECT_EQ(kShown.U16(), kSampleOwnHandle);
        EXPECT_EQ(kShown.U16(), kViewMonsterA);
        EXPECT_EQ(kShown.U32(), 0u);
        // The game applies the entry as the quest's record.
        ASSERT_TRUE(ApplyQuestEntryRecord(*pkBook, kKill.kAnswers[4].kPayload));
        EXPECT_EQ(pkBook->FindEntry(kQuestSampleId)->GetCounter(0), ucKill);
        EXPECT_EQ(pkBook->GetQuestState(kQuestSampleId), ucKill < kQuestSampleKills ? 6 : 8) << int(ucKill);
        // A second blow at the body is not answered.
        EXPECT_TRUE(kZone.Ask(9, 43, {}).kAnswers.empty());
        std::vector<ZoneViewMessage> kBack = kZone.WaitForMossling();
        // The first kill leaves its drop on the ground at the next step (7/11: one item, the
        // drop's handle, a Red Tonic, dropped by the Mossling); while it lies there the next
        // kills leave none.
        if (ucKill == 1)
        {
            ASSERT_EQ(kBack.size(), 3u);
            EXPECT_EQ(kBack[0].iDepartment * 1024 + kBack[0].iCommand, 7 * 1024 + 11);
            ByteReader kDrop(kBack[0].kPayload.data(), kBack[0].kPayload.size());
            EXPECT_EQ(kDrop.U8(), 1u);
            EXPECT_EQ(kDrop.U16(), kQuestDropHandle);
            EXPECT_EQ(kDrop.U16(), kQuestDropItem);
            kDrop.Skip(8);
            EXPECT_EQ(kDrop.U16(), kViewMonsterA);
            kBack.erase(kBack.begin());
        }
        ASSERT_EQ(kBack.size(), 2u);
        EXPECT_EQ(kBack[0].iDepartment * 1024 + kBack[0].iCommand, 7 * 1024 + 14);
        EXPECT_EQ(kBack[1].iDepartment * 1024 + kBack[1].iCommand, 7 * 1024 + 9);
    }
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kComplete);

    // The talk now sends the hand-in page, whose dialog shows the reward window.
    const ZoneGatherAnswer kPage = kZone.Ask(8, 10, Words({kViewNpc}));
    ASSERT_EQ(Opcodes(kPage), std::vector<int>({17 * 1024 + 1}));
    EXPECT_EQ(kPage.kAnswers[0].kPayload,
              Words({kQuestSampleId, 2, 0, kViewNpcMob, 0, 0, kSampleQuestHandInDialog, 0}));
    EXPECT_NE(pkBook->GetQuestData()->GetDialogText(kSampleQuestHandInDialog).find("[SHOW_REWARD]"), std::string::npos);
    // "Later" (answer 0) keeps the quest; the dialog's choice of the staff (the list's fourth
    // entry), then the hand-in.
    EXPECT_TRUE(kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 0, 0, 0, 0})).kAnswers.empty());
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kComplete);
    EXPECT_TRUE(kZone.Ask(17, 17, Words({kQuestSampleId, 3, 0})).kMismatch.empty());
    kZone.kBag.SetCarriedMoney(50000);
    const ZoneGatherAnswer kHandIn = kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 1, 0, 0, 0}));
    ASSERT_EQ(Opcodes(kHandIn), std::vector<int>({17 * 1024 + 1, 9 * 1024 + 11, 4 * 1024 + 51, 12 * 1024 + 1}));
    EXPECT_EQ(kHandIn.kAnswers[0].kPayload, QuestScriptPayload(kQuestSampleId, 10, kQuestSampleId));
    // The quest's fixed money (its list's money entry) joins the purse, and the purse is told.
    const QuestRecord* pkHunt = pkBook->GetQuestData()->GetQuest(kQuestSampleId);
    ASSERT_NE(pkHunt, nullptr);
    uint64_t ulListed = 0;
    for (int i = 0; i < QuestRecord::kRewardCount; ++i)
    {
        const auto kEntry = pkHunt->GetReward(i);
        if (kEntry[0] == 1 && kEntry[1] == 1)
            ulListed += static_cast<uint64_t>(kEntry[4] | kEntry[5] << 8 | kEntry[6] << 16 | kEntry[7] << 24);
    }
    EXPECT_EQ(ulListed, 1002003u) << "one fixed money entry: 1 gold, 2 silver, 3 copper";
    EXPECT_EQ(kZone.kBag.GetCarriedMoney(), 50000u + ulListed);
    ByteReader kMoney(kHandIn.kAnswers[2].kPayload.data(), kHandIn.kAnswers[2].kPayload.size());
    EXPECT_EQ(kMoney.U32(), 1052003u);
    EXPECT_EQ(kMoney.U32(), 0u);
    EXPECT_TRUE(kMoney.Ok() && kMoney.AtEnd());
    // Bag cell 0 holds the gathering tool: the staff goes to cell 1.
    ByteReader kCell(kHandIn.kAnswers[3].kPayload.data(), kHandIn.kAnswers[3].kPayload.size());
    kCell.U16();
    EXPECT_EQ(kCell.U16(), 9 << 10 | 1);
    EXPECT_EQ(kCell.U16(), 1001);
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kDone);
    // Done: a further talk opens only the Sage's menu.
    EXPECT_EQ(Opcodes(kZone.Ask(8, 10, Words({kViewNpc}))), std::vector<int>({8 * 1024 + 28}));
}

// The targeted Mossling's HP comes with the target information (9/2), which the game needs to
// attack it (the spawn record carries no HP); other targets and the fallen Mossling get none, and
// the target request goes on to the zone's other handlers either way.
TEST(ZoneQuestTest, TargetingTheMosslingAnswersItsHpAsTheTargetInformation)
{
    QuestZone kZone;
    bool bPassOn = false;
    const ZoneGatherAnswer kTarget = kZone.Ask(9, 1, Words({kViewMonsterA}), &bPassOn);
    EXPECT_TRUE(bPassOn);
    EXPECT_TRUE(kTarget.kMismatch.empty()) << kTarget.kMismatch;
    ASSERT_EQ(Opcodes(kTarget), std::vector<int>({9 * 1024 + 2}));
    const std::vector<uint8_t>& kInfo = kTarget.kAnswers[0].kPayload;
    ASSERT_EQ(kInfo.size(), 22u);
    ByteReader kReader(kInfo.data(), kInfo.size());
    EXPECT_EQ(kReader.U8(), 0) << "kind 0: the own target";
    EXPECT_EQ(kReader.U16(), kViewMonsterA);
    EXPECT_EQ(kReader.U32(), 120u) << "HP";
    EXPECT_EQ(kReader.U32(), 120u) << "maximum HP";
    EXPECT_EQ(kReader.U32(), 0u);
    EXPECT_EQ(kReader.U32(), 0u);
    EXPECT_EQ(kReader.U8(), 0);
    EXPECT_EQ(kReader.U16(), 0) << "an HP serial older than the fatal hit's";

    for (const uint16_t usOther : {kViewMonsterB, kViewNpc})
    {
        bPassOn = false;
        EXPECT_TRUE(kZone.Ask(9, 1, Words({usOther}), &bPassOn).kAnswers.empty()) << usOther;
        EXPECT_TRUE(bPassOn);
    }
    // A request that does not fit is left to the target check.
    EXPECT_TRUE(kZone.Ask(9, 1, Words({kViewMonsterA}, {0})).kAnswers.empty());
    // The fallen Mossling has no HP to tell until the new one stands.
    EXPECT_EQ(Opcodes(kZone.Kill()).size(), 4u);
    EXPECT_TRUE(kZone.Ask(9, 1, Words({kViewMonsterA})).kAnswers.empty());
    kZone.WaitForMossling();
    EXPECT_EQ(Opcodes(kZone.Ask(9, 1, Words({kViewMonsterA}))), std::vector<int>({9 * 1024 + 2}));
}

TEST(ZoneQuestTest, TheActModeGoesOutToTheViewAndOnToTheChecks)
{
    QuestZone kZone;
    bool bPassOn = false;
    const ZoneGatherAnswer kBattle = kZone.Ask(8, 8, {2}, &bPassOn);
    EXPECT_TRUE(bPassOn);
    ASSERT_EQ(Opcodes(kBattle), std::vector<int>({8 * 1024 + 9}));
    EXPECT_EQ(kBattle.kAnswers[0].kPayload, Words({kSampleOwnHandle}, {2}));
    for (const std::vector<uint8_t>& kBody : {std::vector<uint8_t>{3}, std::vector<uint8_t>{}, std::vector<uint8_t>{1, 0}})
    {
        const ZoneGatherAnswer kOther = kZone.Ask(8, 8, kBody, &bPassOn);
        EXPECT_TRUE(bPassOn);
        EXPECT_TRUE(kOther.kAnswers.empty()) << kBody.size();
    }
}

TEST(ZoneQuestTest, WithoutAChoiceTheHandInGivesTheFirstItem)
{
    QuestZone kZone;
    // A purse near the top stays full rather than wrapping round to a few coins.
    kZone.kBag.SetCarriedMoney(UINT64_MAX - 5);
    kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 1, 0, 0, 0}));
    for (int i = 0; i < kQuestSampleKills; ++i)
    {
        kZone.Kill();
        kZone.WaitForMossling();
    }
    const ZoneGatherAnswer kHandIn = kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 1, 0, 0, 0}));
    ASSERT_EQ(kHandIn.kAnswers.size(), 4u);
    EXPECT_EQ(kZone.kBag.GetCarriedMoney(), UINT64_MAX);
    EXPECT_EQ(kHandIn.kAnswers[2].kPayload, std::vector<uint8_t>(8, 0xFF));
    ByteReader kCell(kHandIn.kAnswers[3].kPayload.data(), kHandIn.kAnswers[3].kPayload.size());
    kCell.U16();
    kCell.U16();
    EXPECT_EQ(kCell.U16(), 1003);
}

TEST(ZoneQuestTest, GivingUpTheHeldHuntIsAnsweredAndOffersItAgainAndOtherQuestsAreRefused)
{
    QuestZone kZone;
    const struct
    {
        std::vector<uint8_t> kBody;
        bool bTakeFirst;
        uint16_t usCode;
        ZoneQuest::State eAfter;
    } akCases[] = {
        {Words({kQuestSampleId}), false, 0, ZoneQuest::State::kOffered},    // not taken yet
        {Words({7}), true, 0, ZoneQuest::State::kTaken},                    // another quest
        {Words({kQuestSampleId}), true, 2881, ZoneQuest::State::kOffered},  // the hunt under way
    };
    for (const auto& kCase : akCases)
    {
        if (kCase.bTakeFirst && kZone.kQuest.GetState() == ZoneQuest::State::kOffered)
            kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 1, 0, 0, 0}));
        const ZoneGatherAnswer kAnswer = kZone.Ask(17, 7, kCase.kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        ASSERT_EQ(Opcodes(kAnswer), std::vector<int>({17 * 1024 + 8}));
        std::vector<uint8_t> kExpected = kCase.kBody;
        kExpected.push_back(static_cast<uint8_t>(kCase.usCode));
        kExpected.push_back(static_cast<uint8_t>(kCase.usCode >> 8));
        EXPECT_EQ(kAnswer.kAnswers[0].kPayload, kExpected);
        EXPECT_EQ(kZone.kQuest.GetState(), kCase.eAfter);
    }
    // Given up after a kill, the hunt starts again from none: the talk offers it anew.
    kZone.Ask(17, 2, Words({kQuestSampleId}, {2, 1, 0, 0, 0}));
    kZone.Kill();
    EXPECT_EQ(kZone.kQuest.GetKills(), 1);
    kZone.Ask(17, 7, Words({kQuestSampleId}));
    EXPECT_EQ(kZone.kQuest.GetKills(), 0);
    const ZoneGatherAnswer kTalk = kZone.Ask(8, 10, Words({kViewNpc}));
    ASSERT_EQ(Opcodes(kTalk), std::vector<int>({17 * 1024 + 1}));
    // A request of the wrong size is a mismatch and answers nothing.
    const ZoneGatherAnswer kShort = kZone.Ask(17, 7, {1});
    EXPECT_FALSE(kShort.kMismatch.empty());
    EXPECT_TRUE(kShort.kAnswers.empty());
}

TEST(ZoneQuestTest, RequestsThatDoNotFitAreMismatchesAndChangeNothing)
{
    QuestZone kZone;
    // Kills before the quest is taken fell the Mossling and give its experience but send no
    // progress.
    EXPECT_EQ(Opcodes(kZone.Kill()), std::vector<int>({9 * 1024 + 71, 9 * 1024 + 72, 9 * 1024 + 91, 9 * 1024 + 11}));
    EXPECT_EQ(kZone.kQuest.GetKills(), 0);
    kZone.WaitForMossling();
    const struct
    {
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
    } akCases[] = {
        {9, 43, {1}},                                   // the attack has no body
        {17, 17, Words({kQuestSampleId, 3})},           // short choice
        {17, 17, Words({kQuestSampleId, 0, 0})},        // a fixed reward is no choice
        {17, 17, Words({7, 2, 0})},                     // another quest
        {17, 2, Words({kQuestSampleId}, {0, 1, 0, 0})}, // short answer
        {8, 10, Words({kViewNpc}, {0})},                // a talk of three bytes
    };
    for (const auto& kCase : akCases)
    {
        const ZoneGatherAnswer kAnswer = kZone.Ask(kCase.iDepartment, kCase.iCommand, kCase.kBody);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty()) << kCase.iDepartment << "/" << kCase.iCommand;
        EXPECT_TRUE(kAnswer.kAnswers.empty());
    }
    EXPECT_EQ(kZone.kQuest.GetChoice(), -1);
    EXPECT_EQ(kZone.kQuest.GetState(), ZoneQuest::State::kOffered);
    // An attack on another target (the hound) is not this code's to answer.
    kZone.Ask(9, 1, Words({kViewMonsterB}));
    EXPECT_TRUE(kZone.Ask(9, 43, {}).kAnswers.empty());
    // Talks to others are not the quest's.
    EXPECT_FALSE(kZone.Ask(8, 10, Words({kViewPlayerA})).bKnown);
}
}  // namespace zone_quest_tests
