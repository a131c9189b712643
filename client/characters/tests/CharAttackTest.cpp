// Attacks, skills and reach over the sample bodies: the skill steps 0 to 6 (cast, loop, fire,
// release), the server's result cutting the charge short, the 3.0 s give-up of a hit group that
// never arrives, the refusals, and the reach of attacks and skills by target kind and weapon.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/SkillTables.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace charattack
{
using namespace sample_char;

// A zeroed row of the length with little-endian values and terminated texts put at offsets.
class Row
{
public:
    // The parentheses matter: they ask for uiLength zero bytes, where braces would ask for a list
    // of two values. The setters below do not check bounds, so an offset plus the width written
    // there must stay inside this length.
    explicit Row(size_t uiLength) : m_kBytes(uiLength, 0) {}
    Row& U8(size_t uiAt, uint8_t ucValue)
    {
        m_kBytes[uiAt] = ucValue;
        return *this;
    }
    // Low byte first, whatever the byte order of the machine: U16(0, 10) leaves 0A 00. The setters
    // return the row so that calls can be chained.
    Row& U16(size_t uiAt, uint16_t usValue)
    {
        m_kBytes[uiAt] = uint8_t(usValue);
        m_kBytes[uiAt + 1] = uint8_t(usValue >> 8);
        return *this;
    }
    // Byte i takes bits 8 * i and up. The value 800 is 0x320, so it is stored as 20 03 00 00.
    // Writing bytes one by one also lets a field start at an odd offset such as 87.
    Row& U32(size_t uiAt, uint32_t uiValue)
    {
        for (size_t i = 0; i < 4; ++i)
            m_kBytes[uiAt + i] = uint8_t(uiValue >> (8 * i));
        return *this;
    }
    // Copies the characters without a terminator and relies on the zero fill behind them to end
    // the text. A text must therefore stay shorter than its slot, and a shorter text put over a
    // longer one would keep the old tail.
    Row& Text(size_t uiAt, const char* pcText)
    {
        std::memcpy(&m_kBytes[uiAt], pcText, std::strlen(pcText));
        return *this;
    }
    // The reference points into this row, so it is valid only while the row lives.
    const std::vector<uint8_t>& Bytes() const { return m_kBytes; }

private:
    std::vector<uint8_t> m_kBytes;
};

// These ids are the keys of the rows that WriteTables builds. The tests use 999 as the id that has
// no row, so no skill here may take that number.
constexpr uint16_t kCastSkill = 10;       // cast "Attack01", loop "Walk", fire "Attack01"
constexpr uint16_t kInstantSkill = 11;    // no cast step, fire "Attack01"
constexpr uint16_t kBrokenSkill = 12;     // a cast action the body does not have
constexpr uint16_t kProjectileSkill = 13; // no cast step, shoots
constexpr uint16_t kNoViewSkill = 14;     // an ActiveSkill row without a view row
constexpr uint16_t kMovingSkill = 15;     // as kCastSkill, usable while moving
constexpr uint16_t kDashSkill = 16;       // movement kind 36 (a dash), no view row
// Both monsters have the same size, so a difference in reach between them can only come from the
// type.
constexpr uint16_t kBigMonster = 50;      // size 400
constexpr uint16_t kGateMonster = 51;     // type 9, size 400

class CharAttackTest : public ::testing::Test
{
protected:
    // A failed ASSERT inside WriteTables returns from that helper alone, but googletest records it
    // as fatal and then skips the test body, so no test runs on half-loaded tables.
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        UseFlatGroundHooks();
        ASSERT_TRUE(LoadPlayerActionTables());
        WriteTables();
    }
    // The tables and hooks are reached through static calls and outlive the fixture object, so
    // they are undone here to keep one test's rows from reaching the next. googletest also runs
    // this when SetUp has failed.
    void TearDown() override
    {
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        ReleaseActionTables();
        ResetCharWorldHooks();
    }
    // Builds a view row field by field. The numbers sit packed at 87 and 91, directly before the
    // texts at 95, 127 and 159, which are 32 bytes apart: an action name can have at most 31
    // characters before it runs into the next slot or loses its terminator.
    static Row View(uint16_t usId, int32_t iCast, int32_t iProjectile, const char* pcCast, const char* pcLoop,
                    const char* pcFire)
    {
        Row kRow(330);
        kRow.U16(0, usId).U32(87, uint32_t(iCast)).U32(91, uint32_t(iProjectile)).Text(95, pcCast).Text(127, pcLoop)
            .Text(159, pcFire).U32(191, 800).Text(195, "Arrow").Text(227, "-").Text(291, "-");
        return kRow;
    }
    // The range at offset 168 is what GetSkillReach starts from in the reach test. All other
    // fields stay zero, so a skill made here neither allows moving nor dashes until a caller sets
    // those bytes.
    static Row Skill(uint16_t usId, uint32_t uiRange)
    {
        Row kRow(510);
        kRow.U16(0, usId).U32(168, uiRange);
        return kRow;
    }
    // The size at 104 takes the last four bytes of the 108, so the row has no room for a further
    // field. The type at 99 ends at 102 and leaves byte 103 zero.
    static Row Mob(uint16_t usId, uint32_t uiType, uint32_t uiSize)
    {
        Row kRow(108);
        kRow.U16(0, usId).Text(2, "Boulder").Text(34, "Boulder").U32(70, 100).U32(99, uiType).U32(104, uiSize);
        return kRow;
    }
    // Rows are collected in writers, written to files and loaded back, so the tests look them up
    // through the same Load calls as any table file. It returns void because the ASSERT macros
    // need that.
    void WriteTables()
    {
        // The file names are appended with nothing in between, so this text has to bring its own
        // trailing separator.
        const std::string kFolder = m_kScope.Data();
        DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
        for (const Row& k : {View(kCastSkill, 1, 0, "Attack01", "Walk", "Attack01"),
                             View(kInstantSkill, 0, 0, "-", "-", "Attack01"),
                             View(kBrokenSkill, 1, 0, "NoSuchCast", "Walk", "Attack01"),
                             View(kProjectileSkill, 0, 1, "-", "-", "Attack01"),
                             View(kMovingSkill, 1, 0, "Attack01", "Walk", "Attack01")})
            ASSERT_TRUE(kViews.AddRow(k.Bytes().data(), k.Bytes().size()));
        DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
        // Each call builds two equal temporary rows, one for the pointer and one for the size.
        // Both live until the end of the full expression, so the pointer is still valid while
        // AddRow reads it.
        for (uint16_t us : {kCastSkill, kInstantSkill, kBrokenSkill, kProjectileSkill, kNoViewSkill})
            ASSERT_TRUE(kSkills.AddRow(Skill(us, 300).Bytes().data(), Skill(us, 300).Bytes().size()));
        Row kMoving = Skill(kMovingSkill, 300);
        // This byte is the only difference in the skill table between the moving skill and
        // kCastSkill, apart from the id. It is what lets a move of flag 1 leave the skill running.
        kMoving.U8(180, 1);
        Row kDash = Skill(kDashSkill, 300);
        // The movement kind that MoveBySkill reads. The other skill rows keep zero here, which is
        // why kCastSkill can serve as the blinking skill.
        kDash.U32(503, 36);
        for (const Row& k : {kMoving, kDash})
            ASSERT_TRUE(kSkills.AddRow(k.Bytes().data(), k.Bytes().size()));
        DataTableWriter kMobs(MobInfoTable::kLayoutId);
        for (const Row& k : {Mob(kBigMonster, 0, 400), Mob(kGateMonster, 9, 400)})
            ASSERT_TRUE(kMobs.AddRow(k.Bytes().data(), k.Bytes().size()));
        ASSERT_TRUE(kViews.WriteFile((kFolder + "TestSkillView.qzt").c_str()));
        ASSERT_TRUE(kSkills.WriteFile((kFolder + "TestSkill.qzt").c_str()));
        ASSERT_TRUE(kMobs.WriteFile((kFolder + "TestMob.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillViewTable::Load((kFolder + "TestSkillView.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load((kFolder + "TestSkill.qzt").c_str()));
        // Drops any monster table already loaded, so that the load below starts afresh with the
        // two rows written here.
        MobInfoTable::Release();
        ASSERT_TRUE(MobInfoTable::Load((kFolder + "TestMob.qzt").c_str()));
    }
    // Makes a player standing at the origin, 5 units up, facing +y. The result is null when the
    // class has no body animation, so callers must check it before use.
    static std::unique_ptr<Char> Player(uint8_t ucClass)
    {
        auto spChar = std::make_unique<Char>();
        // The class is packed from bit 2 between two fixed values: class 1 gives 1 + 4 + 128 = 133
        // and class 15 gives 1 + 60 + 128 = 189. A class above 31 would spill into bit 7.
        const uint8_t aucShape[4] = {uint8_t(1 | (ucClass << 2) | (1 << 7)), 0, 0, 0};
        spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(ucClass, 1, 0);
        if (!spBody)
            return nullptr;
        spChar->SetBody(spBody.get());
        spChar->SetAlwaysInView(true);
        spChar->PlaceAt(NiPoint3(0, 0, 5), NiPoint3(0, 1, 0));
        return spChar;
    }
    // The handle is what an attacker later reports as its target, so a test picks a distinct one
    // where it checks that. Null means that the monster could not be set up from its row.
    static std::unique_ptr<Char> Monster(uint16_t usMobId, uint16_t usHandle)
    {
        auto spChar = std::make_unique<Char>();
        if (!spChar->InitFromMobId(usMobId, usHandle))
            return nullptr;
        return spChar;
    }
    // Frames of 0.05 s until the skill step is reached or the time is up; the steps passed.
    std::vector<int32_t> RunUntil(Char& rkChar, int32_t iState, float fSeconds)
    {
        // The list opens with the step at the time of the call, so a run that changes nothing
        // returns one entry, and consecutive runs overlap by one step: a run ending in 4 is
        // followed by one beginning with 4.
        std::vector<int32_t> kStates{rkChar.GetActionState()};
        // The end is fixed once, while m_fTime itself moves on and is kept for the next call, so
        // several runs in a test form one continuous time line. The last frame may pass the end by
        // up to 0.05 s.
        for (float fEnd = m_fTime + fSeconds; m_fTime < fEnd;)
        {
            m_fTime += 0.05f;
            StepFrame(rkChar, m_fTime);
            const int32_t iNow = rkChar.GetActionState();
            // Only changes are recorded. A step held for many frames appears once, but a step that
            // is returned to appears again, as in 0, 1, 0.
            if (kStates.back() != iNow)
                kStates.push_back(iNow);
            // Checked after the frame, so at least one frame runs even if the step is already
            // reached. Stopping here leaves the clock at the very frame of the change, which the
            // fire time checks depend on.
            if (iNow == iState)
                break;
        }
        return kStates;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the sample data is
    // there for the whole life of the tables and characters.
    SampleCharacterScope m_kScope;
    // The time line of one test. googletest makes a new fixture for each test, so it starts again
    // at 1.0 every time.
    float m_fTime = 1.0f;
};

// Follows one skill through all its steps. Step 0 is both the fresh start and the end, so the step
// alone cannot tell them apart; HasCurrentSkill does.
TEST_F(CharAttackTest, ACastSkillCastsLoopsUntilTheResultThenFiresAndEnds)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    // A first frame at the starting time, so that the skill begins on a character that has already
    // been updated and later frames advance by 0.05 s.
    StepFrame(*spChar, m_fTime);
    spChar->UseSkillOnTarget(nullptr, 1, kCastSkill);
    ASSERT_TRUE(spChar->HasCurrentSkill());
    EXPECT_TRUE(spChar->HasCastStep());
    EXPECT_EQ(spChar->GetActionState(), 0);
    EXPECT_EQ(RunUntil(*spChar, 4, 2.0f), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(spChar->IsSkillCasting());
    EXPECT_EQ(spChar->GetBaseSequence(), 201010) << "the loop action plays";
    // Charging waits for the server.
    EXPECT_EQ(RunUntil(*spChar, 5, 1.0f), (std::vector<int32_t>{4}));
    // The result moves the step from 4 to 5 inside the call, without a frame. That is why the next
    // run starts its list with 5.
    spChar->SetSkillResultReceived(1);
    EXPECT_EQ(spChar->GetActionState(), 5);
    EXPECT_EQ(RunUntil(*spChar, 6, 0.5f), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(spChar->GetBaseSequence(), 301010) << "the fire action plays";
    // Equal only because RunUntil stopped in the frame that entered step 6; one more frame would
    // move the local time past the fire time.
    EXPECT_FLOAT_EQ(spChar->GetSkillFireTime(), spChar->GetLocalTime());
    // No hit group: the fire animation ends and releases the hits with the skill.
    EXPECT_EQ(RunUntil(*spChar, 0, 1.0f), (std::vector<int32_t>{6, 0}));
    EXPECT_FALSE(spChar->HasCurrentSkill());
    EXPECT_FALSE(spChar->IsSkillInProgress());
}

TEST_F(CharAttackTest, MovingOffASkillOrDyingLandsTheHitsTheSkillHeld)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, m_fTime);
    // Queues a hit group under the skill's id and hands its ownership to the character. The ASSERT
    // inside leaves only the lambda, not the test.
    const auto QueueGroup = [&] {
        auto spGroup = std::make_unique<SkillHitGroup>();
        spGroup->usKey = kCastSkill;
        spChar->Push(std::move(spGroup));
        ASSERT_TRUE(spChar->HasQueuedSkillGroup());
    };
    // Moving with flag 0 keeps the skill and its hits.
    spChar->UseSkillOnTarget(nullptr, 1, kCastSkill);
    ASSERT_TRUE(spChar->HasCurrentSkill());
    QueueGroup();
    spChar->MoveToPoint(NiPoint3(0, 100, 0), false, Char::kNoDirection, 0);
    EXPECT_TRUE(spChar->HasCurrentSkill());
    EXPECT_TRUE(spChar->HasQueuedSkillGroup());
    // Moving with flag 1 cancels the skill and lands what it held.
    spChar->MoveToPoint(NiPoint3(0, 200, 0), false, Char::kNoDirection, 1);
    EXPECT_FALSE(spChar->HasCurrentSkill());
    EXPECT_FALSE(spChar->HasQueuedSkillGroup()) << "the held hits are applied, not left waiting";
    // Death (act mode 3) lands them too.
    QueueGroup();
    // The move above has already ended the skill, so this group waits with no current skill. Death
    // has to land it all the same.
    spChar->SetActMode(3);
    EXPECT_FALSE(spChar->HasQueuedSkillGroup());
}

// A skill whose row allows moving is not given up by a move of flag 1: it and its hits stay.
TEST_F(CharAttackTest, MovingDuringASkillUsableWhileMovingKeepsTheSkill)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, m_fTime);
    spChar->UseSkillOnTarget(nullptr, 1, kMovingSkill);
    ASSERT_TRUE(spChar->HasCurrentSkill());
    auto spGroup = std::make_unique<SkillHitGroup>();
    spGroup->usKey = kMovingSkill;
    spChar->Push(std::move(spGroup));
    ASSERT_TRUE(spChar->HasQueuedSkillGroup());
    // The same flag 1 that cancels kCastSkill in the test before; only the skill's row makes the
    // outcome different.
    spChar->MoveToPoint(NiPoint3(0, 100, 0), false, Char::kNoDirection, 1);
    EXPECT_TRUE(spChar->IsMoving());
    EXPECT_TRUE(spChar->HasCurrentSkill());
    EXPECT_TRUE(spChar->HasQueuedSkillGroup());
}

// A movement skill takes its kind from the skill's row: 36 dashes (10 times the run speed), any
// other kind blinks; a skill without a row, or a second one while a dash runs, does nothing.
TEST_F(CharAttackTest, MovementSkillsDashOrBlinkByTheirRow)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    const float fRun = spChar->GetRunSpeed();
    spChar->MoveBySkill(0, 300, 999);
    EXPECT_FALSE(spChar->IsMoving());
    EXPECT_FLOAT_EQ(spChar->GetPosition().y, 0.0f) << "no row: nothing";
    spChar->MoveBySkill(0, 300, kDashSkill);
    EXPECT_TRUE(spChar->IsDashing());
    EXPECT_FLOAT_EQ(spChar->GetRunSpeed(), fRun * 10.0f);
    EXPECT_FLOAT_EQ(spChar->GetMover().GetTarget().y, 300.0f);
    // This skill would blink, so if it were accepted it would act at once. The unchanged target of
    // 300 shows that it was turned away, not postponed.
    spChar->MoveBySkill(0, 600, kCastSkill);
    EXPECT_FLOAT_EQ(spChar->GetMover().GetTarget().y, 300.0f) << "nothing while the dash runs";

    // A second character is needed because the first is still dashing and would refuse the blink.
    std::unique_ptr<Char> spBlinker = Player(1);
    ASSERT_TRUE(spBlinker);
    // A blink sets the position inside the call: no frame is stepped before the checks, and the
    // character never counts as moving.
    spBlinker->MoveBySkill(40, 300, kCastSkill);
    EXPECT_FALSE(spBlinker->IsMoving());
    EXPECT_FLOAT_EQ(spBlinker->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(spBlinker->GetPosition().y, 300.0f);
}

TEST_F(CharAttackTest, AProjectileSkillGivesUpOnItsHitGroupAfterThreeSeconds)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, m_fTime);
    spChar->UseSkillOnTarget(nullptr, 1, kProjectileSkill);
    EXPECT_TRUE(spChar->IsProjectileSkill());
    // Step 5 is reached without SetSkillResultReceived: with no cast step there is no charge that
    // has to wait for the server.
    EXPECT_EQ(RunUntil(*spChar, 6, 0.5f), (std::vector<int32_t>{0, 1, 5, 6})) << "no cast step: 1 goes to 5";
    const float fFire = spChar->GetSkillFireTime();
    ASSERT_GT(fFire, 0.0f);
    // The shot waits at the end of the fire animation for the group that never comes.
    EXPECT_EQ(RunUntil(*spChar, 0, 2.9f), (std::vector<int32_t>{6}));
    EXPECT_TRUE(spChar->IsSkillInProgress());
    EXPECT_FALSE(spChar->FinishFiredSkill()) << "not fired yet";
    // The bound of 10 s ends the loop if the skill never gives up, so a failure shows in the
    // checks below and not as a hang.
    while (spChar->HasCurrentSkill() && m_fTime < 10.0f)
    {
        m_fTime += 0.05f;
        StepFrame(*spChar, m_fTime);
    }
    EXPECT_FALSE(spChar->HasCurrentSkill());
    // The small allowance absorbs rounding from adding 0.05 many times.
    EXPECT_GE(spChar->GetLocalTime() - fFire, 3.0f - 1e-4f);
    // The limit is noticed on the first frame at or after 3.0 s, so the end can come up to one
    // frame late: 0.05 s, plus 0.01 s of margin.
    EXPECT_LT(spChar->GetLocalTime() - fFire, 3.0f + 0.06f);
    // Ending the skill puts the fire time back to zero, the reason the check for a positive time
    // above is meaningful.
    EXPECT_FLOAT_EQ(spChar->GetSkillFireTime(), 0.0f);
    EXPECT_EQ(spChar->GetActionState(), 0);
}

TEST_F(CharAttackTest, TheResultDuringTheCastFiresNextAndChangesNothingOnceFired)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, m_fTime);
    spChar->UseSkillOnTarget(nullptr, 1, kCastSkill);
    EXPECT_EQ(RunUntil(*spChar, 2, 0.5f).back(), 2);
    spChar->SetSkillResultReceived(1);
    // Steps 3 and 4 are skipped: a result that arrives in the cast leads straight to 5, so the
    // loop is not played.
    EXPECT_EQ(spChar->GetActionState(), 5);
    EXPECT_EQ(RunUntil(*spChar, 6, 0.5f).back(), 6);
    // Taking the result back and giving it again makes it change from 0 to 1 once more, and even
    // that must not send a fired skill back to 5.
    spChar->SetSkillResultReceived(0);
    spChar->SetSkillResultReceived(1);
    EXPECT_EQ(spChar->GetActionState(), 6) << "a fired skill keeps its step";
    // A result before the first update (state 0) does not skip the steps either.
    spChar->UseSkillOnTarget(nullptr, 1, kCastSkill);
    // No frame lies between the start and this result, so the skill has not begun its cast yet and
    // keeps its first step.
    spChar->SetSkillResultReceived(1);
    EXPECT_EQ(spChar->GetActionState(), 0);
}

TEST_F(CharAttackTest, SkillsThatCannotStartOrCannotRunAreRefusedOrCleared)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, m_fTime);
    spChar->UseSkillOnTarget(nullptr, 0, kCastSkill);
    EXPECT_FALSE(spChar->HasCurrentSkill()) << "only start 1 starts";
    // This id has an ActiveSkill row, so the refusal comes from the missing view row alone.
    spChar->UseSkillOnTarget(nullptr, 1, kNoViewSkill);
    EXPECT_FALSE(spChar->HasCurrentSkill()) << "no view row";
    spChar->UseSkillAtPoint(100, 0, 1, kBrokenSkill);
    ASSERT_TRUE(spChar->HasCurrentSkill());
    // The missing action is not noticed at the start, so the skill is accepted first. It fails in
    // step 1, where the cast would begin, and falls back to 0.
    EXPECT_EQ(RunUntil(*spChar, 0, 0.5f), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_FALSE(spChar->HasCurrentSkill()) << "a missing cast action clears the skill";
    EXPECT_FALSE(spChar->HasCurrentAction());
}

TEST_F(CharAttackTest, CancellingASkillEndsItAndStopsTheMove)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, m_fTime);
    spChar->UseSkillOnTarget(nullptr, 1, kCastSkill);
    RunUntil(*spChar, 4, 2.0f);
    ASSERT_TRUE(spChar->IsSkillCasting());
    // Gives the cancel a move to stop as well, so that ending the skill and stopping the move are
    // both checked by one call.
    spChar->MoveTo(NiPoint3(500, 0, 5));
    ASSERT_TRUE(spChar->IsMoving());
    spChar->CancelAction(1);
    EXPECT_FALSE(spChar->HasCurrentSkill());
    EXPECT_EQ(spChar->GetActionState(), 0);
    EXPECT_FALSE(spChar->IsMoving());
    // The group is the id without its lower part: the idle with a bow, 101040, belongs to group
    // 100000 and the fire action 301010 to 300000. Comparing groups accepts whichever idle variant
    // is chosen.
    EXPECT_EQ(Char::SequenceGroupOf(spChar->GetBaseSequence()), 100000) << "the stop returns to the idle";
}

TEST_F(CharAttackTest, AttacksFaceTheTargetAndPlayTheirVariant)
{
    std::unique_ptr<Char> spChar = Player(1);
    std::unique_ptr<Char> spTarget = Monster(kBigMonster, 77);
    ASSERT_TRUE(spChar && spTarget);
    spTarget->PlaceAt(NiPoint3(0, 100, 5), NiPoint3(1, 0, 0));
    // Both calls must leave the target at 0xFFFF, the value that stands for no target.
    spChar->StartAttackOn(nullptr, 0);
    spChar->StartAttackOn(spChar.get(), 0);
    EXPECT_EQ(spChar->GetAttackTarget(), 0xFFFF) << "nothing or oneself is not attacked";
    spChar->StartAttackOn(spTarget.get(), 0);
    EXPECT_EQ(spChar->GetAttackTarget(), 77);
    EXPECT_EQ(spChar->GetTargetHandle(), 77);
    // Type 0 yields group 300000 and sub 1000, which together make 301000, the first swing.
    EXPECT_EQ(Char::SequenceGroupOf(spChar->GetSequenceId(false, nullptr, nullptr)), 300000);
    EXPECT_EQ(Char::SequenceSubOf(spChar->GetSequenceId(false, nullptr, nullptr)), 1000);
}

// Each attack type plays its sequence of group 300000; a figure that is not a player starts with
// its first swing, so that a type without a sequence of its own still shows that one.
TEST_F(CharAttackTest, AttackTypesPlayTheirSequencesAndAMonsterStartsWithItsFirstSwing)
{
    std::unique_ptr<Char> spTarget = Monster(kGateMonster, 78);
    ASSERT_TRUE(spTarget);
    spTarget->PlaceAt(NiPoint3(0, 100, 5), NiPoint3(1, 0, 0));
    // By attack type 0 to 7.
    const int32_t aiSwings[] = {301000, 302000, 303000, 301500, 302500, 303500, 307000, 308000};
    // A monster wearing the sample body (no class: no weapon variants) with every swing.
    const auto Swinger = [&]() -> std::unique_ptr<Char> {
        std::unique_ptr<Char> spMonster = Monster(kBigMonster, 77);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        if (!spMonster || !spBody || spBody->GetKfmFile() == nullptr)
            return nullptr;
        spMonster->SetBody(spBody.get());
        for (const int32_t iId : aiSwings)
        {
            NiRefPtr<NiControllerSequence> spSwing =
                new NiControllerSequence(("Swing" + std::to_string(iId)).c_str(), 1, 1);
            spSwing->SetKeyTimeRange(0.0f, 1.0f);
            if (!spBody->ChangeSequence(iId, spSwing.get()))
                return nullptr;
        }
        // The ids are taken after the swings were put in. Every ordered pair then gets a crossfade
        // of zero length, so the body can go from whatever it plays to any swing; a sequence needs
        // none to itself.
        NiKfmFile* pkKfm = spBody->GetKfmFile();
        const std::vector<int32_t> kIds = pkKfm->GetSequenceIds();
        for (const int32_t iFrom : kIds)
            for (const int32_t iTo : kIds)
                if (iFrom != iTo)
                    pkKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.0f);
        return spMonster;
    };
    for (int32_t iType = 0; iType < 8; ++iType)
    {
        // A new monster for each type, so that no attack starts out of the one before.
        std::unique_ptr<Char> spMonster = Swinger();
        ASSERT_TRUE(spMonster);
        spMonster->StartAttackOn(spTarget.get(), iType);
        EXPECT_EQ(spMonster->GetBody()->GetTargetId(), aiSwings[iType]) << "type " << iType;
    }
    // A type without a sequence: the monster shows its first swing, a player nothing new.
    std::unique_ptr<Char> spMonster = Swinger();
    ASSERT_TRUE(spMonster);
    // Type 8 lies one past the last entry of aiSwings, so no swing was put in for it.
    spMonster->StartAttackOn(spTarget.get(), 8);
    EXPECT_EQ(spMonster->GetBody()->GetTargetId(), 301000);
    std::unique_ptr<Char> spPlayer = Player(1);
    ASSERT_TRUE(spPlayer);
    const int32_t iBefore = spPlayer->GetBody()->GetTargetId();
    spPlayer->StartAttackOn(spTarget.get(), 8);
    EXPECT_EQ(spPlayer->GetBody()->GetTargetId(), iBefore);
    // The attack still counts: the player takes the target although its body plays nothing new.
    EXPECT_EQ(spPlayer->GetAttackTarget(), 78);
}

// Without a weapon in hand every class line attacks with its first type, whatever the index (the
// class-line rules with a weapon: CharAppearanceTest's attack variants).
TEST_F(CharAttackTest, BareHandedAttackTypesAreTheFirstOfEveryClassLine)
{
    struct Case
    {
        uint8_t ucClass;
        // Not limited to the eight types: 0x105 is 261, and it too has to come out as variant 0.
        int32_t iIndex;
    } akCases[] = {{1, 7}, {1, 0x105}, {8, 12}, {15, 3}, {15, 4}, {22, 5}, {29, 5}};
    for (const Case& k : akCases)
    {
        Char kChar;
        kChar.GetModel().SetClassId(k.ucClass);
        // Confirms the precondition of the bare hand before the variant is checked. The class is
        // cast to int because a uint8_t would be printed as a character.
        ASSERT_EQ(kChar.GetWeaponGroupSize(), 4) << int(k.ucClass);
        EXPECT_EQ(kChar.GetAttackVariant(k.iIndex), 0) << int(k.ucClass) << " " << k.iIndex;
    }
    // Never given a class id, so it covers the way out for a figure without a class.
    Char kNoClass;
    EXPECT_EQ(kNoClass.GetAttackVariant(5), 0);
}

TEST_F(CharAttackTest, ReachByTargetKindWeaponAndSkill)
{
    std::unique_ptr<Char> spFighter = Player(1);
    std::unique_ptr<Char> spArcher = Player(15);
    std::unique_ptr<Char> spPlayer = Player(1);
    std::unique_ptr<Char> spBig = Monster(kBigMonster, 1);
    std::unique_ptr<Char> spGate = Monster(kGateMonster, 2);
    ASSERT_TRUE(spFighter && spArcher && spPlayer && spBig && spGate);
    // Puts the archer into its bow idle first. The bow reach follows the sequence being played,
    // not the class, as the change to the stand sequence further down shows.
    spArcher->ReturnToIdle();
    ASSERT_EQ(spArcher->GetBaseSequence(), 101040) << "the archer holds its bow";
    spFighter->ReturnToIdle();

    EXPECT_FLOAT_EQ(spFighter->GetAttackReach(nullptr), 50.0f);
    EXPECT_FLOAT_EQ(spFighter->GetAttackReach(spBig.get()), 20.0f);
    EXPECT_FLOAT_EQ(spFighter->GetAttackReach(spGate.get()), 10.0f);
    EXPECT_FLOAT_EQ(spFighter->GetAttackReach(spPlayer.get()), 50.0f);
    // With the bow, the big monster is reached at 450 + 20 = 470, while a player is reached at a
    // flat 450, without the 50 that applies in close fighting.
    EXPECT_FLOAT_EQ(spArcher->GetAttackReach(spBig.get()), 470.0f);
    EXPECT_FLOAT_EQ(spArcher->GetAttackReach(spGate.get()), 10.0f) << "a gate is reached at 10 whatever the weapon";
    EXPECT_FLOAT_EQ(spArcher->GetAttackReach(spPlayer.get()), 450.0f);
    // Without a bow variant the archer stands as close as anyone.
    ASSERT_TRUE(spArcher->PlaySequence(kStandSequence));
    EXPECT_FLOAT_EQ(spArcher->GetAttackReach(spBig.get()), 20.0f);
    EXPECT_FLOAT_EQ(spArcher->GetAttackReach(spPlayer.get()), 50.0f);

    EXPECT_FLOAT_EQ(spFighter->GetTargetReach(spBig.get()), 20.0f);
    EXPECT_FLOAT_EQ(spFighter->GetTargetReach(spPlayer.get()), 50.0f);
    EXPECT_FLOAT_EQ(spFighter->GetTargetReach(nullptr), 50.0f);

    // The skill's range of 300 is added to the reach of the target kind: 300 + 50 for a player and
    // 300 + 20 for the big monster. Without a target nothing is added, although GetTargetReach
    // gives 50 for null.
    EXPECT_FLOAT_EQ(spFighter->GetSkillReach(spPlayer.get(), kCastSkill), 350.0f);
    EXPECT_FLOAT_EQ(spFighter->GetSkillReach(spBig.get(), kCastSkill), 320.0f);
    EXPECT_FLOAT_EQ(spFighter->GetSkillReach(nullptr, kCastSkill), 300.0f);
    // Without a row the answer is a fixed 50, not the 20 that this target would otherwise give.
    EXPECT_FLOAT_EQ(spFighter->GetSkillReach(spBig.get(), 999), 50.0f) << "no ActiveSkill row";
    spPlayer->SetActMode(4);
    EXPECT_FLOAT_EQ(spFighter->GetSkillReach(spPlayer.get(), kCastSkill), 350.0f) << "a house counts as a player";
}
}  // namespace charattack
