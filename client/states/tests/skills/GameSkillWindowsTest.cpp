// The in-game state's side of the skill windows: an empowerment record spread over the learned
// levels of the skill's family into 18/17 requests, and the receivers of the skill messages and
// of the NPC scripts' production skill windows installed without reporting anything as not built.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/quests/GameSkillWindows.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game_skill_window_tests
{
class GameSkillWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kDir = os::CreateTempDirectory("skillbook");
        ASSERT_FALSE(m_kDir.empty());
        const std::string kData = os::WithTrailingSeparator(m_kDir);
        // Every load stores its digest; the store keeps one run's worth.
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WriteSampleDataSet(kData));
        ASSERT_TRUE(ActiveSkillTable::Load((kData + ActiveSkillTable::kFileName).c_str()));
        ClearLearnedSkills();
    }
    void TearDown() override
    {
        ClearLearnedSkills();
        ActiveSkillTable::Release();
        os::RemoveDirectoryTree(m_kDir.c_str());
    }
    std::string m_kDir;
};

TEST_F(GameSkillWindowsTest, RaisesGoToTheFamilysFirstLevelAndLowersAreTakenFromItsLevelsInOrder)
{
    // Cleave 1 holds stat 1 twice, Cleave 2 is not learned, Cleave 3 holds it once; Mend is
    // another family. The skill window hands the highest learned level (Cleave 3).
    ASSERT_TRUE(AddLearnedSkill(100, {2, 0, 0, 0}, 0));
    ASSERT_TRUE(AddLearnedSkill(102, {1, 0, 0, 0}, 0));
    ASSERT_TRUE(AddLearnedSkill(110, {3, 0, 0, 0}, 0));
    const struct
    {
        const char* pcCase;
        SkillEmpowerRecord kRecord;
        std::vector<WindowRequest> kExpected;
    } kCases[] = {
        {"a raise of stats 2 and 4", {102, 0x2010, 0}, {{18, 17, {100, 0, 0, 1, 0, 2}}}},
        {"a lower within the first level", {102, 0, 0x0001}, {{18, 17, {100, 0, 0xFF, 0, 0, 0}}}},
        {"a lower past the first level skips the unlearned level",
         {102, 0, 0x0003},
         {{18, 17, {100, 0, 0xFE, 0, 0, 0}}, {18, 17, {102, 0, 0xFF, 0, 0, 0}}}},
        {"a raise and a lower of the same stat cancel", {102, 0x0001, 0x0001}, {}},
        {"a raise of one stat, a lower of another", {100, 0x0010, 0x0001}, {{18, 17, {100, 0, 0xFF, 1, 0, 0}}}},
        {"another family", {110, 0x0001, 0}, {{18, 17, {110, 0, 1, 0, 0, 0}}}},
    };
    for (const auto& kCase : kCases)
        EXPECT_EQ(BuildSkillEmpowerRequests(kCase.kRecord), kCase.kExpected) << kCase.pcCase;

    // Stat 1 raised by 4, stat 2 lowered by 3 from Cleave 2 with Cleave 1 holding 1 and Cleave 2
    // holding 5: the first level carries (+4, -1), the second (0, -2).
    ClearLearnedSkills();
    ASSERT_TRUE(AddLearnedSkill(100, {0, 1, 0, 0}, 0));
    ASSERT_TRUE(AddLearnedSkill(101, {0, 5, 0, 0}, 0));
    EXPECT_EQ(BuildSkillEmpowerRequests({101, 0x0004, 0x0030}),
              (std::vector<WindowRequest>{{18, 17, {100, 0, 4, 0xFF, 0, 0}}, {18, 17, {101, 0, 0, 0xFE, 0, 0}}}));
}

TEST_F(GameSkillWindowsTest, TheServersTakenEmpowermentSpendsAndReturnsPointsBySign)
{
    ASSERT_TRUE(AddLearnedSkill(100, {2, 0, 0, 0}, 0));
    SetSkillPoints(3);
    // Stat 1 lowered by one (0xFF), stat 2 raised by two: one point spent in all.
    AddEmpowermentRequest(100, {0xFF, 2, 0, 0});
    ConfirmEmpowermentRequest(100);
    EXPECT_EQ(GetSkillPoints(), 2u);
    const LearnedSkill* pkSkill = LearnedSkillList::Get().FindLearned(100);
    ASSERT_NE(pkSkill, nullptr);
    EXPECT_EQ(pkSkill->aucUpgrades[0], 1);
    EXPECT_EQ(pkSkill->aucUpgrades[1], 2);
    // A pure lowering gives the point back.
    AddEmpowermentRequest(100, {0xFF, 0, 0, 0});
    ConfirmEmpowermentRequest(100);
    EXPECT_EQ(GetSkillPoints(), 3u);
}

// The sample skills a player drags onto a quick slot are used like any other: their view rows
// reach through the motion columns the character reads when it uses them (a row ending after
// the icon and colour left the running game without a skill request), and name actions the
// sample bodies' action files hold, each a skill motion (groups 600000 and 700000): the mending
// is cast (arms raised and held) before its fire, the others fire at once, the gathering has no
// skill motion of its own. A name the action file lacks played no animation at all.
TEST_F(GameSkillWindowsTest, TheSampleSkillsViewRowsNameTheCastAndFireActionsOfTheBodies)
{
    const std::string kData = os::WithTrailingSeparator(m_kDir);
    ASSERT_TRUE(ActiveSkillViewTable::Load((kData + ActiveSkillViewTable::kFileName).c_str()));
    const std::string kResChar = kData + "ResChar\\";
    ASSERT_TRUE(WriteSampleActionFiles(kResChar));
    std::unique_ptr<ActionTable> spActions = ActionTable::Load((kResChar + "Action\\Fighter-M.dat").c_str(), "Fighter-M");
    ASSERT_NE(spActions, nullptr);
    const struct
    {
        uint16_t usSkill;
        int32_t iCastStep;
        const char* pcFire;
    } akSkills[] = {
        {100, 0, "Skill_Cleave"}, {101, 0, "Skill_Cleave"}, {102, 0, "Skill_Cleave"},
        {110, 1, "Skill_Mend"},   {kSampleTrainerSkill, 0, "Skill_Rally"}, {20100, 0, ""},
    };
    for (const auto& kSkill : akSkills)
    {
        SCOPED_TRACE(kSkill.usSkill);
        CharSkillViewRow kView;
        ASSERT_TRUE(CharSkillViewRow::Find(kSkill.usSkill, kView));
        EXPECT_EQ(kView.usViewId, kSkill.usSkill);
        EXPECT_EQ(kView.iCastStep, kSkill.iCastStep);
        EXPECT_STREQ(kView.acFireAction, kSkill.pcFire);
        std::vector<const char*> kNamed;
        if (kSkill.iCastStep != 0)
        {
            EXPECT_STREQ(kView.acCastAction, "Skill_Cast");
            EXPECT_STREQ(kView.acLoopAction, "Skill_CastLoop");
            kNamed = {kView.acCastAction, kView.acLoopAction};
        }
        if (kView.acFireAction[0] != '\0')
            kNamed.push_back(kView.acFireAction);
        for (const char* pcAction : kNamed)
        {
            const ActionRecord* pkAction = spActions->FindAction(pcAction, nullptr, true);
            ASSERT_NE(pkAction, nullptr) << pcAction;
            const int32_t iGroup = pkAction->iSequenceId / 100000 * 100000;
            EXPECT_TRUE(iGroup == 600000 || iGroup == 700000) << pcAction << " " << pkAction->iSequenceId;
        }
    }
    ActiveSkillViewTable::Release();
}

TEST(GameSkillReceiversTest, TheSkillReceiversTakeTheirEventsWithoutReportingThem)
{
    ResetReportedSeams();
    GetGameSeams() = GameSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    GetGameEventWindowHooks() = GameEventWindowHooks();
    InstallGameSkillWindows();
    // Outside the game (no skill window) the events are taken and do nothing.
    for (GameWindowEvent eEvent :
         {GameWindowEvent::kRefreshSkillWin, GameWindowEvent::kRefreshSkillEmpower, GameWindowEvent::kClearSkillSelection})
        PostGameWindowEvent(eEvent, 1);
    RunGameEventWindowOp(nullptr, GameEventWindowOp::kSkillFirstSubWin);
    RunGameEventWindowOp(nullptr, GameEventWindowOp::kSkillSecondSubWin, 3);
    EXPECT_TRUE(GetReportedSeams().empty());
    // Others go on to the receiver before (none here: reported).
    PostGameWindowEvent(GameWindowEvent::kRefreshQuestNews);
    RunGameEventWindowOp(nullptr, GameEventWindowOp::kGuildRefresh);
    EXPECT_EQ(GetReportedSeams().size(), 2u);
    GetGameSeams() = GameSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    GetGameEventWindowHooks() = GameEventWindowHooks();
    ResetReportedSeams();
}

// A state destroyed without leaving through the window clean-up: the skill receivers, which
// remember the state whose windows were made, no longer reach it (a use after free before).
TEST(GameSkillReceiversTest, AStateDestroyedWithoutLeavingIsNotReachedByTheSkillEvents)
{
    ResetReportedSeams();
    GetGameSeams() = GameSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    GetGameEventWindowHooks() = GameEventWindowHooks();
    InstallGameSkillWindows();
    auto* pkState = new GameFrameWork();
    EXPECT_TRUE(GameFrameWork::IsLive(pkState));
    // The entry's other windows have no receiver here: only the skill events' reports count.
    RunGameOperation(pkState, GameOperation::kEntryWindows);
    ResetReportedSeams();
    delete pkState;
    EXPECT_FALSE(GameFrameWork::IsLive(pkState));
    EXPECT_FALSE(GameFrameWork::IsLive(nullptr));
    for (GameWindowEvent eEvent :
         {GameWindowEvent::kRefreshSkillWin, GameWindowEvent::kRefreshSkillEmpower, GameWindowEvent::kClearSkillSelection})
        PostGameWindowEvent(eEvent, 1);
    EXPECT_TRUE(GetReportedSeams().empty());
    GetGameSeams() = GameSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    GetGameEventWindowHooks() = GameEventWindowHooks();
    ResetReportedSeams();
}
}  // namespace game_skill_window_tests
