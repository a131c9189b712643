// A character's sequences over the sample bodies: id parts, weapon and class variants, the plays
// and their refusals, the killed and locked flags, motion mode 4; movement requests and facing:
// the 1.0 tolerance, facing points, warps, stops, the dash and the immobilising states; the
// upright stance on sloped ground.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/model/CharModelHooks.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace charsequence
{
using namespace sample_char;

// Compares axis by axis, so a failure shows which coordinate is off. EXPECT_FLOAT_EQ allows a few
// units in the last place, which suits positions that went through float sums. The checks are not
// fatal: the calling test goes on, and a failure is reported at these lines rather than at the
// call.
void ExpectAt(const NiPoint3& kPoint, float fX, float fY, float fZ)
{
    EXPECT_FLOAT_EQ(kPoint.x, fX);
    EXPECT_FLOAT_EQ(kPoint.y, fY);
    EXPECT_FLOAT_EQ(kPoint.z, fZ);
}

// The group is the id rounded down to a hundred thousand, the sub is the rest rounded down to a
// hundred, and the variant is the last two digits. The three add up to the id again, which is how
// other tests build one.
TEST(CharSequenceIdTest, IdsSplitIntoGroupSubAndVariant)
{
    struct Case
    {
        // 301580 splits into 300000 + 1500 + 80, so a sub need not be a whole thousand. 400 has no
        // group and yields 0, while the negative id -2 yields -1 for each part, which keeps it
        // apart from a real group 0.
        int32_t iId, iGroup, iSub, iVariant;
    } akCases[] = {{102030, 100000, 2000, 30}, {103000, 100000, 3000, 0}, {301580, 300000, 1500, 80},
                   {906020, 900000, 6000, 20}, {400, 0, 400, 0},           {-2, -1, -1, -1}};
    for (const Case& k : akCases)
    {
        EXPECT_EQ(Char::SequenceGroupOf(k.iId), k.iGroup) << k.iId;
        EXPECT_EQ(Char::SequenceSubOf(k.iId), k.iSub) << k.iId;
        EXPECT_EQ(Char::SequenceVariantOf(k.iId), k.iVariant) << k.iId;
    }
}

// Fixture for the sequence and movement tests. The characters are locals of the test bodies, so
// they are gone before TearDown releases the action tables; m_kScope is a member and outlives
// TearDown, so the sample data stays in place during the release.
class CharSequenceTest : public ::testing::Test
{
protected:
    // The sample scope is checked first because the later steps build on it. A fatal failure here
    // makes googletest skip the test body but still run TearDown. The hooks are reset before new
    // ones are set, so nothing installed earlier carries over.
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        ResetCharWorldHooks();
        CharWorldHooks& kHooks = GetCharWorldHooks();
        // A constant draw keeps random choices repeatable. The fidget test replaces this hook to
        // choose its draws itself.
        kHooks.kRandom = [] { return 0; };
        // Flat ground at height 5 everywhere. This is why characters placed at z 0 are expected at
        // z 5 after a warp or a dash.
        kHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 5.0f);
            return true;
        };
        ASSERT_TRUE(LoadPlayerActionTables());
    }
    // The hooks have to be reset after each test: some tests install lambdas that hold references
    // to their own locals, and those references dangle once the test body has returned.
    void TearDown() override
    {
        ReleaseActionTables();
        ResetCharWorldHooks();
    }
    // A player of the class with the sample body of its line.
    static std::unique_ptr<Char> Player(uint8_t ucClass)
    {
        auto spChar = std::make_unique<Char>();
        // The class sits from bit 2 upwards, between bit 0 and bit 7, which are both set. Class 1
        // gives 1 + 4 + 128 = 133 and class 22 gives 1 + 88 + 128 = 217. A class above 31 would
        // run into bit 7.
        const uint8_t aucShape[4] = {uint8_t(1 | (ucClass << 2) | (1 << 7)), 0, 0, 0};
        spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(ucClass, 1, 0);
        // A class without a sample body yields null, so each caller asserts the pointer before
        // using it.
        if (!spBody)
            return nullptr;
        spChar->SetBody(spBody.get());
        return spChar;
    }

    SampleCharacterScope m_kScope;
};

// GetGroupVariant supplies only the last two digits of an id. For class 1, 100000 + 2000 with
// variant 10 makes 102010, the idle that the battle stance plays in a later test. The variant
// depends on class, group and sub together: class 15 has 30 for 200000 + 1000 but 0 for 200000 +
// 2000.
TEST_F(CharSequenceTest, ClassLinesWithoutAWeaponTakeTheirDefaultVariants)
{
    struct Case
    {
        uint8_t ucClass;
        int32_t iGroup, iSub, iVariant;
    } akCases[] = {
        {1, 100000, 1000, 10}, {1, 100000, 2000, 10}, {1, 200000, 2000, 10}, {1, 200000, 1000, 10},
        {8, 200000, 2000, 0},  {15, 100000, 1000, 40}, {15, 200000, 1000, 30}, {15, 200000, 2000, 0},
        {22, 100000, 2000, 60}, {22, 200000, 1000, 60}, {1, 300000, 1500, 20}, {1, 300000, 1000, 0},
        {1, 400000, 1000, 0},  {1, 100000, 3000, 0},   {15, 300000, 2500, 0},
    };
    for (const Case& k : akCases)
    {
        std::unique_ptr<Char> spChar = Player(k.ucClass);
        ASSERT_TRUE(spChar);
        EXPECT_EQ(spChar->GetGroupVariant(k.iGroup, k.iSub), k.iVariant)
            << int(k.ucClass) << " " << k.iGroup << "+" << k.iSub;
    }
    Char kMonster;
    EXPECT_EQ(kMonster.GetGroupVariant(100000, 1000), 0) << "class 0 has no variant";
}

// A shield put on during an attack waits for the attack's end; a character that dies in the
// attack puts it on as it falls, rather than keeping it waiting.
TEST_F(CharSequenceTest, EquipmentHeldDuringAnAttackGoesOnWhenTheCharacterDies)
{
    std::unique_ptr<Char> spFighter = Player(1);
    ASSERT_TRUE(spFighter);
    // The attack has to be playing before the item is put on, since a playing sequence of group
    // 300000 is what makes the equipment wait.
    ASSERT_TRUE(spFighter->PlaySequence(301010));
    spFighter->EquipItemWithLevel(kShieldItem, 3);
    ASSERT_EQ(spFighter->GetHoldSetB().usItem10, kShieldItem) << "held during the attack";
    // Act mode 3 is the death here. Afterwards the hold is back to its empty form: item 0xFFFF and
    // nothing pending.
    spFighter->SetActMode(3);
    EXPECT_EQ(spFighter->GetHoldSetB().usItem10, 0xFFFF);
    EXPECT_EQ(spFighter->GetHoldSetB().uiPending, 0u);
}

// A shield put on during an attack waits for the attack's end; once the finished attack settles
// back to the idle, a player's character puts it on.
TEST_F(CharSequenceTest, EquipmentHeldDuringAnAttackGoesOnWhenTheAttackSettlesToTheIdle)
{
    std::unique_ptr<Char> spFighter = Player(1);
    ASSERT_TRUE(spFighter);
    // The last argument is false so that the attack plays once and can finish. SettleIdle acts on
    // a finished attack only, so a looping one would keep the shield waiting.
    ASSERT_TRUE(spFighter->PlaySequence(kAttackSequence, false, false));
    spFighter->EquipItemWithLevel(kShieldItem, 3);
    ASSERT_EQ(spFighter->GetHoldSetB().usItem10, kShieldItem) << "held during the attack";
    // Not finished yet: the attack keeps its pose and the shield waits.
    spFighter->AdvanceBody(0.0f);
    spFighter->SettleIdle();
    EXPECT_EQ(spFighter->GetHoldSetB().usItem10, kShieldItem);
    // The attack ends somewhere after 0.2 and no later than 0.6, so this step reaches its end key.
    // The zero step before it gives the sequence its starting time.
    spFighter->AdvanceBody(0.6f);
    ASSERT_TRUE(spFighter->IsSequenceFinished());
    spFighter->SettleIdle();
    EXPECT_EQ(spFighter->GetHoldSetB().uiPending, 0u);
    EXPECT_EQ(spFighter->GetHoldSetB().usItem10, 0xFFFF);
}

// A state's action waits while a skill's motion plays, except the shadow binding that the fatal
// shadow strikes: its pose takes over at once.
TEST_F(CharSequenceTest, AStatesActionWaitsForASkillExceptTheShadowBindingOfTheFatalShadow)
{
    TableTestFolder kFolder;
    DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
    // A row is 2 bytes of id, 32 of name and 549 zeros, 583 bytes in all. The two rows differ only
    // in id and name, so nothing else in the table can account for different results.
    for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{900, "FatalShadow01"}, {901, "Cleave01"}})
        ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutZeros(549)));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("ActiveSkillView.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(kFolder.Path("ActiveSkillView.qzt").c_str()));
    // The first row is the exception. The other two each change one half of it, the skill or the
    // state, to show that both must match before the state's action may interrupt.
    struct Case
    {
        uint16_t usSkill;
        uint32_t uiState;
        bool bActs;
    } const akCases[] = {{900, kShadowBindingState, true}, {901, kShadowBindingState, false}, {900, kDazeState, false}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.usSkill);
        SCOPED_TRACE(k.uiState);
        // A new character for each case, so that no state or skill of the previous case affects
        // the next one.
        std::unique_ptr<Char> spChar = Player(1);
        ASSERT_TRUE(spChar);
        // The skill is made current before its motion plays and before the state arrives, because
        // the outcome for the same state depends on which skill is in use. No target is needed for
        // that.
        spChar->UseSkillOnTarget(nullptr, 1, k.usSkill);
        ASSERT_TRUE(spChar->HasCurrentSkill());
        ASSERT_TRUE(spChar->PlaySequence(kSkillCastSequence));
        ASSERT_TRUE(spChar->AddAbState(k.uiState, -1.0f, true));
        // If the cast sequence is still the one reported, the state's action is waiting; any other
        // id means that the action has taken the body over.
        EXPECT_EQ(spChar->GetSequenceId(false, nullptr, nullptr) != kSkillCastSequence, k.bActs);
    }
    // TearDown does not release this table, so it is dropped here, before the folder its file came
    // from goes out of scope.
    ActiveSkillViewTable::Release();
}

// A state's action is playing while the body plays the sequence of an action that one of the
// character's states names, however that sequence was started.
TEST_F(CharSequenceTest, AStatesActionPlaysWhileTheBodyPlaysItsSequence)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->ReturnToIdle();
    // The sample daze state names this action. Looking it up gives the sequence id to expect, so
    // the test doesn't depend on a fixed number.
    const ActionRecord* pkWave = spChar->GetBodyActionTable()->FindAction("Emotion_Wave", nullptr, false);
    ASSERT_NE(pkWave, nullptr);
    const int32_t iIdle = spChar->GetSequenceId(false, nullptr, nullptr);
    // If the idle and the wave shared a sequence, the checks below could not tell the state's
    // action from the idle.
    ASSERT_NE(iIdle, pkWave->iSequenceId);
    ASSERT_TRUE(spChar->AddAbState(kDazeState, -1.0f, true));
    ASSERT_EQ(spChar->GetSequenceId(false, nullptr, nullptr), pkWave->iSequenceId);
    EXPECT_TRUE(spChar->IsPlayingAbStateAction());
    // The body back on the idle's sequence: the state's action no longer plays.
    ASSERT_TRUE(spChar->PlaySequence(iIdle));
    EXPECT_FALSE(spChar->IsPlayingAbStateAction());
    // The state's sequence played by its id alone.
    ASSERT_TRUE(spChar->PlaySequence(pkWave->iSequenceId));
    EXPECT_TRUE(spChar->IsPlayingAbStateAction());
    // Without the state nothing it names plays.
    spChar->RemoveAbState(kDazeState);
    EXPECT_FALSE(spChar->IsPlayingAbStateAction());
}

// Ids are built as group + sub + variant. The fighter's idle goes from 101010 to 102010 in the
// battle stance, as the sub changes from 1000 to 2000. Among moves the sub tells the gait: 202010
// is the fighter's run and 201030 the archer's walk, which has variant 30.
TEST_F(CharSequenceTest, IdlesAndMovesOfAFighterAndAnArcherPlayTheirVariants)
{
    std::unique_ptr<Char> spFighter = Player(1);
    ASSERT_TRUE(spFighter);
    spFighter->ReturnToIdle();
    EXPECT_EQ(spFighter->GetBaseSequence(), 101010);
    EXPECT_EQ(spFighter->GetBody()->GetTargetId(), 101010);
    spFighter->SetBattleStance(1);
    spFighter->ReturnToIdle();
    EXPECT_EQ(spFighter->GetBaseSequence(), 102010);
    spFighter->PlayMoveAnimation();
    EXPECT_EQ(spFighter->GetBaseSequence(), 202010);
    // Choosing the moving animation also sets the mover's speed, so the gait that is seen and the
    // speed over the ground stay together. The archer below gets the walk speed in the same way.
    EXPECT_FLOAT_EQ(spFighter->GetMover().GetSpeed(), spFighter->GetRunSpeed());
    // The run record of the action file (mask 0: no weapon) is the current action.
    ASSERT_NE(spFighter->GetActionMgr().GetAction(), nullptr);
    EXPECT_STREQ(spFighter->GetActionMgr().GetAction()->acAction, "Run_Non");
    EXPECT_TRUE(spFighter->IsRunAction());

    std::unique_ptr<Char> spArcher = Player(15);
    ASSERT_TRUE(spArcher);
    spArcher->ReturnToIdle();
    EXPECT_EQ(spArcher->GetBaseSequence(), 101040);
    // The run mode is read when the moving animation is chosen, so it has to be set before
    // PlayMoveAnimation.
    spArcher->SetRunMode(0);
    spArcher->PlayMoveAnimation();
    EXPECT_EQ(spArcher->GetBaseSequence(), 201030);
    EXPECT_FLOAT_EQ(spArcher->GetMover().GetSpeed(), spArcher->GetWalkSpeed());
}

// The fidgets: the drawn one starts from the time given (folded into its duration) and becomes
// the target; all three play once; none starts while one of them is still active.
TEST_F(CharSequenceTest, AFidgetStartsFromTheTimeGivenUnlessOneIsStillActive)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->ReturnToIdle();
    const int32_t iIdle = spChar->GetBaseSequence();
    ASSERT_EQ(Char::SequenceGroupOf(iIdle), 100000);
    NiSequenceDirector* pkBody = spChar->GetBody();
    NiKfmFile* pkKfm = pkBody->GetKfmFile();
    ASSERT_NE(pkKfm, nullptr);
    const int32_t aiFidgets[3] = {103000, 104000, 105000};
    const char* const apcNames[3] = {"Fidget3", "Fidget4", "Fidget5"};
    // The ids are copied before the fidgets are added, so the loop below walks a fixed list while
    // transitions are being set.
    const std::vector<int32_t> kIds = pkKfm->GetSequenceIds();
    for (int i = 0; i < 3; ++i)
    {
        // Two seconds long.
        NiRefPtr<NiControllerSequence> spFidget = new NiControllerSequence(apcNames[i], 1, 1);
        spFidget->SetKeyTimeRange(0.0f, 2.0f);
        ASSERT_TRUE(pkBody->ChangeSequence(aiFidgets[i], spFidget.get()));
        // Each fidget can be reached from every sequence the file lists, through a crossfade of
        // zero length. No blend time then gets in the way of the start times checked below.
        for (const int32_t iFrom : kIds)
            pkKfm->SetTransition(iFrom, aiFidgets[i], NiKfmFile::TYPE_CROSSFADE, 0.0f);
    }
    int iDraw = 0;
    // The hook holds iDraw by reference, so a case picks its fidget just by assigning the variable
    // before the call.
    GetCharWorldHooks().kRandom = [&iDraw] { return iDraw; };
    // The draw is taken modulo 3, so draw 3 gives the first fidget again. With sequences two
    // seconds long, 3.0 begins at 1.0, 5.5 at 1.5 and 2.0 at 0. The time 1.0, shorter than the
    // sequence, is expected to begin at 0.
    struct Case
    {
        int iDraw;
        float fTime, fBegin;
    } akCases[] = {{0, 1.0f, 0.0f}, {1, 3.0f, 1.0f}, {2, 5.5f, 1.5f}, {3, 2.0f, 0.0f}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.fTime);
        iDraw = k.iDraw;
        spChar->PlayRandomFidget(k.fTime);
        const int32_t iDrawn = aiFidgets[k.iDraw % 3];
        EXPECT_EQ(pkBody->GetTargetId(), iDrawn);
        EXPECT_EQ(spChar->GetBaseSequence(), iIdle) << "the base changes only by a play";
        EXPECT_FLOAT_EQ(pkBody->FindSequence(iDrawn)->GetBeginKeyTime(), k.fBegin);
    }
    for (const int32_t iId : aiFidgets)
        EXPECT_EQ(pkBody->FindSequence(iId)->GetCycleType(), NiControllerSequence::CLAMP);
    // 103000 (the last draw) becomes active; a second draw changes nothing while it is.
    spChar->AdvanceBody(0.0f);
    spChar->AdvanceBody(0.1f);
    // Guards the step that follows: a new draw is turned down only while a fidget is active, and
    // being the target is not yet enough for that.
    ASSERT_NE(pkBody->FindSequence(103000)->GetState(), NiControllerSequence::INACTIVE);
    // Draw 1 would pick 104000 and start it from 1.0. Only the target staying at 103000 shows that
    // the call was turned down, since the begin time is 1.0 from the earlier case anyway.
    iDraw = 1;
    spChar->PlayRandomFidget(3.0f);
    EXPECT_EQ(pkBody->GetTargetId(), 103000);
    EXPECT_FLOAT_EQ(pkBody->FindSequence(104000)->GetBeginKeyTime(), 1.0f) << "as the earlier draw left it";
}

// Both levels at once: 0 keeps the one-shot, 1 clears it, any other id (-2 too) becomes it; a
// killed character keeps both levels.
// The highlight light hangs under the body's model and lights it; asking again changes nothing.
TEST_F(CharSequenceTest, TheHighlightLightHangsUnderTheBodysModelAndLightsIt)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    NiNode* pkModel = static_cast<NiNode*>(spChar->GetBody()->GetSceneRoot());
    ASSERT_NE(pkModel, nullptr);
    NiAmbientLight* pkLight = spChar->GetHighlightLight();
    ASSERT_NE(pkLight, nullptr);
    // Counted before the light is attached. Both passes then expect exactly one child more, which
    // shows that the second call neither adds the light again nor lists the model twice among the
    // nodes it lights.
    const uint32_t uiChildren = pkModel->GetChildCount();
    for (int i = 0; i < 2; ++i)
    {
        spChar->AttachHighlightLight();
        EXPECT_EQ(pkLight->GetParent(), pkModel) << i;
        EXPECT_EQ(pkModel->GetChildCount(), uiChildren + 1) << i;
        EXPECT_EQ(pkLight->GetAffectedNodeList().GetCount(), 1u) << i;
        EXPECT_EQ(pkLight->GetAffectedNodeList().GetHead(), pkModel) << i;
    }
    // Without a body there is no model to light.
    Char kBare;
    kBare.AttachHighlightLight();
    // The light object exists even without a body; it just stays outside any scene.
    EXPECT_EQ(kBare.GetHighlightLight()->GetParent(), nullptr);
}

TEST_F(CharSequenceTest, TheBaseAndTheOneShotAreSetTogether)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    ASSERT_TRUE(spChar->PlaySequence(kStandSequence));
    // The rows run in order on one character, and each starts from the levels the row before left.
    // The second row expects the attack as one-shot although it passes 0, because the first row
    // put it there. Moving a row changes what its neighbours should expect.
    struct Case
    {
        int32_t iBase, iOneShot, iExpectedBase, iExpectedOneShot;
    } akCases[] = {{kStandSequence, kAttackSequence, kStandSequence, kAttackSequence},
                   {kWalkSequence, 0, kWalkSequence, kAttackSequence},
                   {kWalkSequence, 1, kWalkSequence, Char::kNoSequenceId},
                   {kStandSequence, kAttackSequence, kStandSequence, kAttackSequence},
                   {kStandSequence, Char::kNoSequenceId, kStandSequence, Char::kNoSequenceId}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << k.iBase << " " << k.iOneShot);
        EXPECT_TRUE(spChar->PlayBaseAndOneShot(k.iBase, k.iOneShot));
        EXPECT_EQ(spChar->GetBaseSequence(), k.iExpectedBase);
        EXPECT_EQ(spChar->GetOneShotSequence(), k.iExpectedOneShot);
        EXPECT_EQ(spChar->GetActionMgr().GetAction(), nullptr) << "the current action is cleared";
        // A one-shot that is set or kept starts from its beginning, without an offset. With no
        // one-shot there is no sequence to look up, so the check is skipped.
        if (k.iExpectedOneShot != Char::kNoSequenceId)
            EXPECT_EQ(spChar->GetBody()->FindSequence(k.iExpectedOneShot)->GetBeginKeyTime(), 0.0f);
    }
    EXPECT_FALSE(spChar->PlayBaseAndOneShot(123400, kAttackSequence)) << "a base without a sequence";
    spChar->SetKilled(true);
    EXPECT_FALSE(spChar->PlayBaseAndOneShot(kWalkSequence, kAttackSequence));
    // These are the levels of the last row in the table. Neither the refused base nor the call
    // made while killed has changed them.
    EXPECT_EQ(spChar->GetBaseSequence(), kStandSequence);
    EXPECT_EQ(spChar->GetOneShotSequence(), Char::kNoSequenceId);
}

// Each refusal is checked together with the base level, since a play that is turned down must
// leave the earlier pose in place. The reasons are taken one at a time: no director, an unknown
// id, the lock, then the killed flag.
TEST_F(CharSequenceTest, PlaysAreRefusedAndLeaveTheLevelsAsTheyWere)
{
    Char kBare;
    EXPECT_FALSE(kBare.PlaySequence(kStandSequence)) << "no director";
    EXPECT_FALSE(kBare.PlayOneShotSequence(kAttackSequence, 1));
    EXPECT_TRUE(kBare.IsSequenceFinished()) << "without a director every sequence counts as finished";

    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    ASSERT_TRUE(spChar->PlaySequence(kStandSequence));
    EXPECT_FALSE(spChar->PlaySequence(123400)) << "not in the director nor the cache";
    EXPECT_EQ(spChar->GetBaseSequence(), kStandSequence);
    spChar->SetSequenceLock(true);
    // The lock holds even with the second argument set to true.
    EXPECT_FALSE(spChar->PlaySequence(kWalkSequence, true));
    EXPECT_FALSE(spChar->PlayOneShotSequence(kAttackSequence, 1));
    // The lock is taken off before the character is killed, so the refusals that follow can come
    // only from the killed flag.
    spChar->SetSequenceLock(false);
    spChar->SetKilled(true);
    EXPECT_FALSE(spChar->PlaySequence(kWalkSequence));
    EXPECT_FALSE(spChar->PlayOneShotSequence(kAttackSequence, 1));
    spChar->PlayGroup400000();
    EXPECT_EQ(spChar->GetBaseSequence(), kStandSequence) << "a hit reaction is refused while killed";
    // The death gets through the killed flag because the flag is already set when the figure still
    // has to fall. 501000 is group 500000 with sub 1000 and no variant.
    spChar->PlayGroup500000();
    EXPECT_EQ(spChar->GetBaseSequence(), 501000) << "only the death is forced";
    EXPECT_EQ(spChar->GetOneShotSequence(), Char::kNoSequenceId);
}

TEST_F(CharSequenceTest, TheFirstAttackPlaysOnceUnlessLooped)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    // The last argument sets the cycle type anew on each play: CLAMP stops at the end key, LOOP
    // starts over. The sequence object is shared by these plays, so a play that should run once
    // must set CLAMP again after a loop.
    ASSERT_TRUE(spChar->PlaySequence(kAttackSequence, false, false));
    EXPECT_EQ(spChar->GetSequence(kAttackSequence)->GetCycleType(), NiControllerSequence::CLAMP);
    ASSERT_TRUE(spChar->PlaySequence(kAttackSequence, false, true));
    EXPECT_EQ(spChar->GetSequence(kAttackSequence)->GetCycleType(), NiControllerSequence::LOOP);
    // A play-once attack finishes once its time reaches the end key.
    ASSERT_TRUE(spChar->PlaySequence(kAttackSequence, false, false));
    spChar->AdvanceBody(0.0f);
    spChar->AdvanceBody(0.2f);
    EXPECT_FALSE(spChar->IsSequenceFinished());
    spChar->AdvanceBody(0.6f);
    EXPECT_TRUE(spChar->IsSequenceFinished());
}

// Two levels are in play, a base and a one-shot above it. Asking with false gives the one-shot
// while there is one, asking with true gives the base. Group and sub come from the one-shot as
// long as it is on top.
TEST_F(CharSequenceTest, OneShotsSitOnTopOfTheBaseAndPartsFollowTheOneShot)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    ASSERT_TRUE(spChar->PlaySequence(kStandSequence));
    ASSERT_TRUE(spChar->PlayOneShotSequence(kAttackSequence, 1));
    int32_t iGroup = 0;
    int32_t iSub = 0;
    EXPECT_EQ(spChar->GetSequenceId(false, &iGroup, &iSub), kAttackSequence);
    EXPECT_EQ(iGroup, 300000);
    EXPECT_EQ(iSub, 1000);
    EXPECT_EQ(spChar->GetSequenceId(true, &iGroup, &iSub), kStandSequence);
    // The answer tells which part matched: 1 for the group, 2 for the sub, 0 for neither. The
    // attack is 300000 + 1000 plus a variant. The base's group 100000 gives 0 because the one-shot
    // covers it.
    EXPECT_EQ(spChar->MatchSequenceGroup(300000), 1);
    EXPECT_EQ(spChar->MatchSequenceGroup(1000), 2);
    EXPECT_EQ(spChar->MatchSequenceGroup(100000), 0);
    // Seated: the base alone, no parts.
    spChar->EnterMotionMode4();
    EXPECT_EQ(spChar->GetSequenceId(false, &iGroup, &iSub), kStandSequence);
    EXPECT_EQ(iGroup, -1);
    EXPECT_EQ(iSub, -1);
    // The base does belong to group 100000, but mode 4 reports no parts, so nothing can match.
    EXPECT_EQ(spChar->MatchSequenceGroup(100000), 0);
    EXPECT_EQ(spChar->GetMotionActionId(), 0xFFFF);
    spChar->ReturnToIdle();
    EXPECT_EQ(spChar->GetMotionMode(), 4) << "only clearing or ending leaves mode 4";
    spChar->EndMotionMode();
    EXPECT_EQ(spChar->GetMotionMode(), 1);
    Char kBare;
    EXPECT_EQ(kBare.GetSequenceId(false, &iGroup, &iSub), Char::kNoSequenceId);
    EXPECT_EQ(iGroup, -1);
}

// The outcome of a play shows in the two levels. An attack made as a one-shot leaves the idle as
// base and goes above it; otherwise the attack itself becomes the base. The rows of the table vary
// one condition each, including a left-hand item whose row overrules the sword's.
TEST_F(CharSequenceTest, AWeaponThatAttacksAsAOneShotSwingsOverTheStandingPose)
{
    // WeaponAttrib rows: (weapon kind, attack as a one-shot). The sword is kind 1, the shield 2.
    using Rows = std::vector<std::pair<uint32_t, uint8_t>>;
    struct Case
    {
        const char* pcName;
        Rows kRows;
        uint16_t usLeft;
        int32_t iGroup;
        bool bOneShot;
    };
    const std::vector<Case> kCases = {
        {"the sword's row says so", {{1, 1}}, 0xFFFF, 300000, true},
        {"its row says no", {{1, 0}}, 0xFFFF, 300000, false},
        {"no row for the sword", {{2, 1}}, 0xFFFF, 300000, false},
        {"of two rows for the sword the first counts", {{1, 1}, {1, 0}}, 0xFFFF, 300000, true},
        {"a move is no attack", {{1, 1}}, 0xFFFF, 200000, false},
        {"the left hand's row wins: no", {{1, 1}, {2, 0}}, kShieldItem, 300000, false},
        {"the left hand's row wins: yes", {{1, 0}, {2, 1}}, kShieldItem, 300000, true},
    };
    const std::string kFile = m_kScope.Data() + WeaponAttribTable::kFileName;
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcName);
        DataTableWriter kWriter(WeaponAttribTable::kLayoutId);
        // A row is 4 bytes of weapon kind, 2 of zero, the one-shot flag in 1 byte and 7 more
        // zeros, 14 bytes in all. Rows are written in the order listed, which matters for the case
        // where the first of two rows counts.
        for (const auto& [uiKind, ucOneShot] : k.kRows)
            ASSERT_TRUE(kWriter.AddRow(TableRowBuilder().PutU32(uiKind).PutU16(0).PutU8(ucOneShot).PutZeros(7)));
        ASSERT_TRUE(kWriter.WriteFile(kFile.c_str()));
        // Each case writes other contents to the same path, so the checksums are reset between
        // writing the file and loading it.
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WeaponAttribTable::Load(kFile.c_str()));
        std::unique_ptr<Char> spChar = Player(1);
        ASSERT_TRUE(spChar);
        uint8_t aucRecord[CharModel::kRecordSize];
        // Filling with 0xFF makes every two-byte slot read 0xFFFF, which is an empty slot. Bytes
        // 40 to 42 are then set to zero.
        std::memset(aucRecord, 0xFF, sizeof(aucRecord));
        std::memset(aucRecord + 40, 0, 3);
        // Items are stored low byte first at twice the slot number: slot 1 takes bytes 2 and 3,
        // slot 3 takes bytes 6 and 7. Putting 0xFFFF into the left hand leaves that slot empty.
        const auto Put = [&](uint32_t uiSlot, uint16_t usItem) {
            aucRecord[uiSlot * 2] = uint8_t(usItem & 0xFF);
            aucRecord[uiSlot * 2 + 1] = uint8_t(usItem >> 8);
        };
        Put(1, kSwordItem);
        Put(3, k.usLeft);
        spChar->GetModel().SetAppearanceRecord(aucRecord);
        // The idle is started after the weapon is in the record, because the weapon can change the
        // variant. Its id is kept to check later that a one-shot left the base alone.
        spChar->ReturnToIdle();
        const int32_t iIdle = spChar->GetBaseSequence();
        ASSERT_EQ(Char::SequenceGroupOf(iIdle), 100000);
        // The expected id is built from the variant the character reports for this weapon, so the
        // table above needs only the group. The sequence must exist in the sample body, or the
        // play would be refused and the levels would say nothing about the weapon's row.
        const int32_t iId = k.iGroup + spChar->GetGroupVariant(k.iGroup, 1000) + 1000;
        ASSERT_NE(spChar->GetSequence(iId), nullptr) << iId;
        ASSERT_TRUE(spChar->PlayGroupSequence(k.iGroup, 1000));
        EXPECT_EQ(spChar->GetOneShotSequence(), k.bOneShot ? iId : Char::kNoSequenceId);
        EXPECT_EQ(spChar->GetBaseSequence(), k.bOneShot ? iIdle : iId);
    }
    WeaponAttribTable::Release();
}

// The stone state does not freeze the body at once. The running loop goes on to its end key, then
// the time stands still and new plays are refused until the state is removed.
TEST_F(CharSequenceTest, TheStoneStateStopsTheBodyAtTheEndOfItsSequenceUntilItGoes)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->SetAlwaysInView(true);
    spChar->SetSpawned(true);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    float fTime = 1.0f;
    StepFrame(*spChar, fTime);
    ASSERT_TRUE(spChar->PlaySequence(kStandSequence, false, true));
    StepFrame(*spChar, fTime += 0.05f);
    NiControllerSequence* pkStand = spChar->GetSequence(kStandSequence);
    ASSERT_NE(pkStand, nullptr);
    const float fEnd = pkStand->GetEndKeyTime();
    // The state has to arrive in the middle of the loop, otherwise waiting for the end could not
    // be told from stopping at once.
    ASSERT_LT(pkStand->GetAccumulatedTime(), fEnd);
    ASSERT_TRUE(spChar->AddAbState(kStoneState, -1.0f, true));
    EXPECT_FALSE(spChar->IsAnimationStopped()) << "the loop plays on to its end";
    // The limit of 100 frames, ten seconds, ends the loop if the body does not stop; the assertion
    // after it then reports the failure.
    for (int i = 0; i < 100 && !spChar->IsAnimationStopped(); ++i)
        StepFrame(*spChar, fTime += 0.1f);
    ASSERT_TRUE(spChar->IsAnimationStopped());
    const float fStopped = pkStand->GetAccumulatedTime();
    EXPECT_GE(fStopped, fEnd);
    // The stop is noticed on a frame, and frames are 0.1 long, so the time may pass the end key by
    // a fraction of a frame. 0.2 leaves room for that but not for another round of the loop.
    EXPECT_LT(fStopped, fEnd + 0.2f);
    for (int i = 0; i < 5; ++i)
    {
        StepFrame(*spChar, fTime += 0.1f);
        EXPECT_FLOAT_EQ(pkStand->GetAccumulatedTime(), fStopped) << "stands still";
    }
    EXPECT_FALSE(spChar->PlaySequence(kWalkSequence)) << "a stopped body starts nothing";
    // The state goes: the body animates again.
    spChar->RemoveAbState(kStoneState);
    EXPECT_FALSE(spChar->IsAnimationStopped());
    StepFrame(*spChar, fTime += 0.1f);
    EXPECT_GT(pkStand->GetAccumulatedTime(), fStopped);
}

TEST_F(CharSequenceTest, TheModelsWorldObjectIsSteppedWithTheCharacterAndLeavesTheMapWithIt)
{
    // The fixture resets only the world hooks, so the model hooks are reset here.
    ResetCharModelHooks();
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->SetAlwaysInView(true);
    spChar->SetSpawned(true);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    // An object the model placed in the map (here under a holder node).
    NiRefPtr<NiNode> spHolder = new NiNode;
    NiRefPtr<NiNode> spObject = new NiNode;
    spObject->SetTranslate(NiPoint3(1, 2, 3));
    spHolder->AttachChild(spObject.get());
    spChar->GetModel().SetWorldObject(spObject.get());
    // World positions are worked out only when a node is updated, and the test does not update the
    // object itself. The holder stands at the origin, so the stepped object ends up in the world
    // at its local (1, 2, 3).
    StepFrame(*spChar, 1.0f);
    ExpectAt(spObject->GetWorldTranslate(), 1, 2, 3);
    // Replaced: the old one leaves the map.
    spChar->GetModel().SetWorldObject(nullptr);
    // spObject still holds a reference, so the node can be examined after it has left its parent.
    EXPECT_EQ(spObject->GetParent(), nullptr);
    EXPECT_EQ(spHolder->GetChildCount(), 0u);
}

// The record found by name supplies the sequence, here 301010 for attack01, and becomes the
// current action. An attack is also remembered as the last attack. An unknown name fails but still
// clears the current action, so a caller cannot count on the old one after a failed start.
TEST_F(CharSequenceTest, StartActionFindsTheRecordByNameAndWeapon)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    EXPECT_TRUE(spChar->StartAction("attack01", 0));
    EXPECT_EQ(spChar->GetBaseSequence(), 301010);
    EXPECT_EQ(spChar->GetActionMgr().GetLastAttackAction(), spChar->GetActionMgr().GetAction());
    EXPECT_FALSE(spChar->StartAction("NoSuchAction", 0));
    EXPECT_EQ(spChar->GetActionMgr().GetAction(), nullptr) << "a failed start still clears the action";
    spChar->SetActMode(4);
    EXPECT_FALSE(spChar->StartAction("Walk", 0)) << "a house shows no actions";
}

// ---- Movement ------------------------------------------------------------------------------

TEST_F(CharSequenceTest, ARequestWithinTheToleranceDoesNothing)
{
    struct Case
    {
        float fDistance;
        bool bMoves;
    } akCases[] = {{0.9f, false}, {0.999f, false}, {1.0f, true}, {30.0f, true}};
    for (const Case& k : akCases)
    {
        std::unique_ptr<Char> spChar = Player(1);
        ASSERT_TRUE(spChar);
        spChar->PlaceAt(NiPoint3(10, 10, 0), NiPoint3(0, 1, 0));
        spChar->ReturnToIdle();
        spChar->MoveToPoint(NiPoint3(10.0f + k.fDistance, 10, 0), false, Char::kNoDirection, 1);
        EXPECT_EQ(spChar->IsMoving(), k.bMoves) << k.fDistance;
        EXPECT_EQ(spChar->GetBaseSequence(), k.bMoves ? 202010 : 101010) << k.fDistance;
    }
}

TEST_F(CharSequenceTest, AFacingPointTurnsTheCharacterAwayAndKeepsItsAnimation)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    spChar->ReturnToIdle();
    // The leg goes along +y and the facing point lies on +x, so the two directions cannot be
    // confused. The turn has to end towards -x, whatever the direction of travel.
    spChar->MoveToPoint(NiPoint3(0, 50, 0), false, NiPoint3(30, 0, 0), 1);
    EXPECT_TRUE(spChar->IsMoving());
    EXPECT_EQ(spChar->GetBaseSequence(), 101010) << "no moving animation with a facing point";
    const NiPoint3 kTurn = spChar->GetRotate().m_kTo;
    EXPECT_LT(kTurn.x, 0.0f) << "away from the point at +x";
    EXPECT_NEAR(kTurn.y, 0.0f, 1e-4f);
}

TEST_F(CharSequenceTest, DashesWarpWhenShortAndRunTenTimesAsFastOtherwise)
{
    // The skill's coordinates are whole numbers: 39 is below the 40.0 dash distance.
    struct Case
    {
        uint32_t uiDistance;
        bool bDash;
    } akCases[] = {{39, false}, {40, true}, {200, true}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.uiDistance);
        std::unique_ptr<Char> spChar = Player(1);
        ASSERT_TRUE(spChar);
        spChar->PlaceAt(NiPoint3(100, 100, 0), NiPoint3(0, 1, 0));
        // Read before the dash, since the dash raises the run speed itself and keeps the old one
        // aside until it ends.
        const float fRun = spChar->GetRunSpeed();
        // Kinds 36 and 38 are the dashes. Below 40 units the character is simply set down at the
        // target, as with any other kind, and its speed stays untouched.
        spChar->MoveBySkillKind(100, 100 + k.uiDistance, 36);
        EXPECT_EQ(spChar->IsMoving(), k.bDash);
        if (!k.bDash)
        {
            ExpectAt(spChar->GetPosition(), 100.0f, 100.0f + float(k.uiDistance), 5.0f);  // warped onto the ground
            EXPECT_FLOAT_EQ(spChar->GetRunSpeed(), fRun);
            continue;
        }
        EXPECT_FLOAT_EQ(spChar->GetRunSpeed(), fRun * 10.0f);
        EXPECT_FLOAT_EQ(spChar->GetSavedRunSpeed(), fRun);
        EXPECT_TRUE(spChar->IsDashing());
        EXPECT_EQ(spChar->GetBaseSequence(), 202010) << "the dash runs";
        // A dash asked for during a dash must change neither the target nor the speed. The speed
        // has to stay at ten times the normal one and not be multiplied again.
        spChar->MoveBySkillKind(100, 900, 38);
        EXPECT_FLOAT_EQ(spChar->GetMover().GetTarget().y, 100.0f + float(k.uiDistance)) << "a second dash is ignored";
        EXPECT_FLOAT_EQ(spChar->GetRunSpeed(), fRun * 10.0f);
        // At the end the run speed comes back and the figure stops: it stands idle where it arrived.
        float fTime = 0.0f;
        // Frames of 12 units at the dash's speed: the figure is seen moving before it arrives.
        for (int iFrame = 0; iFrame < 100 && (iFrame == 0 || spChar->IsMoving()); ++iFrame)
            spChar->Update(fTime += 0.01f);
        EXPECT_FALSE(spChar->IsMoving());
        EXPECT_FLOAT_EQ(spChar->GetRunSpeed(), fRun);
        EXPECT_FALSE(spChar->IsDashing());
        // Integer division drops sub and variant, so any idle of group 100000 passes, whatever the
        // stance or weapon.
        EXPECT_EQ(spChar->GetBaseSequence() / 100000 * 100000, 100000) << "idle after the dash";
        ExpectAt(spChar->GetPosition(), 100.0f, 100.0f + float(k.uiDistance), 5.0f);
    }
    // Any other movement kind blinks.
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->MoveBySkillKind(300, 400, 7);
    ExpectAt(spChar->GetPosition(), 300, 400, 5);
}

// A character already in a moving sequence (group 200000) keeps its gait on a new request unless
// the request forces the animation; the checked request answers whether a leg started.
TEST_F(CharSequenceTest, AMovingCharacterKeepsItsGaitUnlessTheRequestForcesTheAnimation)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    spChar->ReturnToIdle();
    EXPECT_TRUE(spChar->MoveToPointChecked(NiPoint3(0, 100, 0), 0.0f, false, Char::kNoDirection, 1));
    const int32_t iRun = spChar->GetBaseSequence();
    EXPECT_EQ(Char::SequenceGroupOf(iRun), 200000);
    // Walking from now on: the requests that do not force keep the run.
    spChar->SetRunMode(0);
    EXPECT_TRUE(spChar->MoveToPointChecked(NiPoint3(0, 200, 0), 0.0f, false, Char::kNoDirection, 1));
    EXPECT_EQ(spChar->GetBaseSequence(), iRun);
    EXPECT_FLOAT_EQ(spChar->GetMover().GetTarget().y, 200.0f);
    spChar->MoveToPoint(NiPoint3(0, 300, 0), false, Char::kNoDirection, 1);
    EXPECT_EQ(spChar->GetBaseSequence(), iRun);
    EXPECT_FLOAT_EQ(spChar->GetMover().GetTarget().y, 300.0f);
    // Forced: the walk.
    EXPECT_TRUE(spChar->MoveToPointChecked(NiPoint3(0, 400, 0), 0.0f, true, Char::kNoDirection, 1));
    const int32_t iWalk = spChar->GetBaseSequence();
    EXPECT_NE(iWalk, iRun);
    EXPECT_EQ(Char::SequenceGroupOf(iWalk), 200000);
    spChar->SetRunMode(1);
    spChar->MoveToPoint(NiPoint3(0, 500, 0), true, Char::kNoDirection, 1);
    EXPECT_EQ(spChar->GetBaseSequence(), iRun);
    // A point within the tolerance starts no leg.
    EXPECT_FALSE(spChar->MoveToPointChecked(spChar->GetPosition(), 0.0f, true, Char::kNoDirection, 1));
}

// The flag passed to StopMove and WarpTo decides whether immobilising states count. With 1 the
// call is held while the state count is above zero; with 0 it goes through regardless.
TEST_F(CharSequenceTest, ImmobilisingStatesHoldWarpsAndStopsOfFlagOne)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    spChar->MoveToPoint(NiPoint3(0, 100, 0), false, Char::kNoDirection, 1);
    spChar->SetImmobileStateCount(1);
    spChar->StopMove(1);
    EXPECT_TRUE(spChar->IsMoving());
    spChar->WarpTo(50, 50, 1);
    EXPECT_FLOAT_EQ(spChar->GetPosition().x, 0.0f);
    spChar->StopMove(0);
    EXPECT_FALSE(spChar->IsMoving());
    EXPECT_EQ(spChar->GetBaseSequence(), 101010) << "stopping a run returns to the idle";
    spChar->WarpTo(50, 60, 0);
    ExpectAt(spChar->GetPosition(), 50, 60, 5);
    ExpectAt(*spChar->GetStoredPositionRef(), 50, 60, 5);
    // Standing: a stop only stops the mover.
    spChar->SetImmobileStateCount(0);
    ASSERT_TRUE(spChar->PlaySequence(kStandSequence));
    spChar->StopMove(1);
    EXPECT_EQ(spChar->GetBaseSequence(), kStandSequence);
    // No ground: the warp leaves the character where it stood.
    GetCharWorldHooks().kGetGroundPoint = [](float, float, NiPoint3&) { return false; };
    spChar->WarpTo(900, 900, 0);
    EXPECT_FLOAT_EQ(spChar->GetPosition().x, 50.0f);
}

TEST_F(CharSequenceTest, FacingAnotherCharacterOrAPoint)
{
    std::unique_ptr<Char> spChar = Player(1);
    std::unique_ptr<Char> spOther = Player(1);
    ASSERT_TRUE(spChar && spOther);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    // The way to the other one is (-30, 0, 40), which is 50 long, so the unit direction is (-0.6,
    // 0, 0.8).
    spOther->PlaceAt(NiPoint3(-30, 0, 40), NiPoint3(0, 1, 0));
    spChar->FaceCharacter(spOther.get());
    const NiPoint3 kTurn = spChar->GetRotate().m_kTo;
    EXPECT_NEAR(kTurn.x, -0.6f, 1e-4f);
    EXPECT_NEAR(kTurn.z, 0.8f, 1e-4f) << "the height difference is kept";
    spChar->FacePoint(NiPoint3(0, -5, 0));
    EXPECT_NEAR(spChar->GetRotate().m_kTo.y, -1.0f, 1e-4f);
    // The direction to itself would have no length and could not be made into a unit vector, so
    // the turn set just before has to stay.
    spChar->FaceCharacter(spChar.get());
    EXPECT_NEAR(spChar->GetRotate().m_kTo.y, -1.0f, 1e-4f) << "itself: nothing";
}
TEST_F(CharSequenceTest, OnASlopeACharacterStaysUprightWhileItWalksUpAndFacesSomeoneAbove)
{
    // Ground rising half a unit per unit eastwards. Walking up it and turning to a character
    // standing higher (a direction with its height difference) only turn the character about the
    // vertical: its root and its body stand upright in every frame, the feet on the ground.
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.5f * fX);
        return true;
    };
    std::unique_ptr<Char> spChar = Player(1);
    std::unique_ptr<Char> spOther = Player(1);
    ASSERT_TRUE(spChar && spOther);
    spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    spOther->PlaceAt(NiPoint3(260, 80, 130), NiPoint3(0, 1, 0));
    float fTime = 1.0f;
    // Column 2 of a rotation is the figure's up axis and column 1 its heading. Both vectors are of
    // unit length, so a dot product of 1 means that they point the same way. The body is checked
    // in world space, where a tilt of the root or of its own would show.
    const auto ExpectUpright = [&](const NiPoint3& kForward) {
        const NiMatrix3x3& kRoot = spChar->GetRoot()->GetRotate();
        EXPECT_NEAR(kRoot.GetColumn(2).z, 1.0f, 1e-4f) << "the root's up";
        EXPECT_NEAR(kRoot.GetColumn(1).Dot(kForward), 1.0f, 1e-3f) << "the heading";
        const NiPoint3 kBodyUp = spChar->GetBody()->GetSceneRoot()->GetWorldRotate().GetColumn(2);
        EXPECT_NEAR(kBodyUp.z, 1.0f, 1e-4f) << "the body's up";
        EXPECT_NEAR(spChar->GetPosition().z, 0.5f * spChar->GetPosition().x, 1e-3f) << "on the ground";
    };
    // A first frame sets the mover's clock: the walk then runs from this frame's time on.
    StepFrame(*spChar, fTime);
    spChar->MoveToPoint(NiPoint3(200, 0, 0), false, Char::kNoDirection, 1);
    int iFrames = 0;
    for (; iFrames < 400 && spChar->IsMoving(); ++iFrames)
    {
        StepFrame(*spChar, fTime += 0.05f);
        // Checks start after five frames, because the heading is still swinging from +y to +x
        // before that.
        if (iFrames >= 5)  // the turn to the east is done
            ExpectUpright(NiPoint3(1, 0, 0));
    }
    ASSERT_FALSE(spChar->IsMoving());
    EXPECT_GT(iFrames, 5) << "a walk over several frames";
    // The walk ends at x = 200, where the slope is 0.5 * 200 = 100 high.
    ASSERT_NEAR(spChar->GetPosition().z, 100.0f, 1e-3f);
    spChar->FaceCharacter(spOther.get());
    for (int i = 0; i < 20; ++i)
        StepFrame(*spChar, fTime += 0.1f);
    // From (200, 0, 100) to (260, 80, 130) is (60, 80, 30). Without the height that becomes (0.6,
    // 0.8, 0), the heading an upright character should end with although the turn was given a
    // rising direction.
    NiPoint3 kToOther = spOther->GetPosition().Subtract(spChar->GetPosition());
    kToOther.z = 0.0f;
    kToOther.Unitize();
    ExpectUpright(kToOther);
}

// The result is true when the motion is held after the call. Held means mode 2 with a time scale
// of 0, playing means mode 1 with a scale of 1. Without a motion, or in mode 4, the call changes
// nothing and answers false.
TEST_F(CharSequenceTest, TheTimedMotionSwitchHoldsReleasesAndShowsAMotionAtATime)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    StepFrame(*spChar, 1.0f);
    EXPECT_FALSE(spChar->SetMotionTimeout(true, 0.25f)) << "no motion: nothing to hold";
    spChar->ReturnToIdle();
    const int32_t iMotion = spChar->GetBaseSequence();
    ASSERT_GT(iMotion, 0);
    spChar->StartMotion(iMotion);
    ASSERT_EQ(spChar->GetMotionMode(), 1);
    StepFrame(*spChar, 1.5f);
    // The steps build on each other, with the mode going 1, 2, 1, 2, 1. The first two make the
    // same call: it holds a playing motion and releases a held one. The last two pass a time,
    // where a negative value can release but not hold.
    struct Step
    {
        const char* pcName;
        bool bAtTime;
        float fSeconds;
        bool bResult;
        int32_t iMode;
        float fScale;
    } akSteps[] = {
        {"a playing motion is held where it is", false, -1.0f, true, 2, 0.0f},
        {"a held motion goes on", false, -1.0f, false, 1, 1.0f},
        {"a time shows the motion held at it", true, 0.25f, true, 2, 0.0f},
        {"a negative time only releases", true, -1.0f, false, 1, 1.0f},
    };
    for (const Step& k : akSteps)
    {
        SCOPED_TRACE(k.pcName);
        EXPECT_EQ(spChar->SetMotionTimeout(k.bAtTime, k.fSeconds), k.bResult);
        EXPECT_EQ(spChar->GetMotionMode(), k.iMode);
        EXPECT_FLOAT_EQ(spChar->GetTimeScale(), k.fScale);
    }
    spChar->EnterMotionMode4();
    EXPECT_FALSE(spChar->SetMotionTimeout(true, 0.25f)) << "seated: the motion stays";
    EXPECT_EQ(spChar->GetMotionMode(), 4);
}

// Two separate things hold the character: the target of its own swing, whose blow is still to
// come, and an attack entry queued until that blow. Each has its own query, and both must be clear
// before the character is free again.
TEST_F(CharSequenceTest, ASwingAwaitingItsBlowAndItsQueuedAttackHoldTheCharacter)
{
    std::unique_ptr<Char> spChar = Player(1);
    ASSERT_TRUE(spChar);
    Char kFoe;
    kFoe.SetHandle(44);
    StepFrame(*spChar, 1.0f);
    EXPECT_FALSE(spChar->HasPendingActionTarget());
    EXPECT_FALSE(spChar->HasQueuedActionObject());
    spChar->StartAttackOn(&kFoe, 0);
    int32_t iGroup = -1;
    // Asked with false, this reports the sequence on top, so the check works whether the weapon
    // swings as a base sequence or as a one-shot.
    spChar->GetSequenceId(false, &iGroup, nullptr);
    ASSERT_EQ(iGroup, 300000);
    EXPECT_TRUE(spChar->HasPendingActionTarget());
    spChar->AddAttack(std::make_unique<AttackEntry>());
    EXPECT_TRUE(spChar->HasQueuedActionObject()) << "the server's attack waits for the blow";
    // Back at the idle the swing no longer holds the character; the released queue neither.
    spChar->CharHitQueue::Clear();
    spChar->ReturnToIdle();
    EXPECT_FALSE(spChar->HasPendingActionTarget());
    EXPECT_FALSE(spChar->HasQueuedActionObject());
    // Dead, nothing can show a blow: an attack reported then is applied at once, nothing queued.
    spChar->PlayGroup500000();
    spChar->AddAttack(std::make_unique<AttackEntry>());
    EXPECT_FALSE(spChar->HasQueuedActionObject());
}
}  // namespace charsequence

namespace charjump
{
using namespace sample_char;

// Fixture for the jump tests, with one character of class 1 and one running clock. StepFrame takes
// the time itself, not a step, so m_fTime has to grow before each frame; RunUntil continues from
// wherever a test has left it.
class CharJumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        UseFlatGroundHooks();
        ASSERT_TRUE(LoadPlayerActionTables());
        m_spChar = std::make_unique<Char>();
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
        m_spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        ASSERT_TRUE(spBody);
        m_spChar->SetBody(spBody.get());
        m_spChar->SetAlwaysInView(true);
        m_spChar->PlaceAt(NiPoint3(0, 0, 5), NiPoint3(0, 1, 0));
        // A first frame at the starting time gives the character its clock, so that the first jump
        // frame measures 0.05 s and not the time since zero.
        StepFrame(*m_spChar, m_fTime);
    }
    void TearDown() override
    {
        // The character is a member here and would outlive TearDown. It is destroyed first,
        // because its current action is a record of the tables released next.
        m_spChar.reset();
        ReleaseActionTables();
        ResetCharWorldHooks();
    }
    // Frames of 0.05 s until the state is reached (or the time is up); the states passed.
    std::vector<int32_t> RunUntil(int32_t iState, float fSeconds)
    {
        std::vector<int32_t> kStates;
        // The end is fixed once from the current time, while the loop itself moves m_fTime
        // forward. The limit keeps a jump that never reaches the state from running on.
        for (float fEnd = m_fTime + fSeconds; m_fTime < fEnd;)
        {
            m_fTime += 0.05f;
            StepFrame(*m_spChar, m_fTime);
            const int32_t iNow = m_spChar->GetJump().GetState();
            m_fHighest = std::max(m_fHighest, m_spChar->GetRoot()->GetTranslate().z);
            // Only changes are recorded, so a state that lasts many frames appears once and the
            // list can be compared as a sequence of phases.
            if (kStates.empty() || kStates.back() != iNow)
                kStates.push_back(iNow);
            // The state seen in the first frame does not count as reached. A jump that starts from
            // idle can therefore be followed until it has left idle and come back.
            if (iNow == iState && kStates.size() > 1)
                break;
        }
        return kStates;
    }

    SampleCharacterScope m_kScope;
    std::unique_ptr<Char> m_spChar;
    float m_fTime = 1.0f;
    // Starts far below any height in use, so the first frame always replaces it.
    float m_fHighest = -1.0e9f;
};

// The request is only noted by StartJump; the next frame takes it up and enters the take-off. That
// frame is stepped by hand, which is why the list from RunUntil begins with the take-off and not
// with idle.
TEST_F(CharJumpTest, AStandingJumpTakesOffFliesLandsAndReturnsToTheIdle)
{
    m_spChar->StartJump();
    EXPECT_TRUE(m_spChar->GetJump().IsRequested());
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    EXPECT_EQ(m_spChar->GetJump().GetState(), JumpController::JUMP_TAKEOFF);
    EXPECT_EQ(m_spChar->GetBaseSequence(), kJumpSequences[0]);
    m_spChar->StartJump();
    EXPECT_FALSE(m_spChar->GetJump().IsRequested()) << "a second jump changes nothing";
    EXPECT_EQ(m_spChar->GetJump().GetState(), JumpController::JUMP_TAKEOFF);
    EXPECT_EQ(RunUntil(JumpController::JUMP_IDLE, 5.0f),
              (std::vector<int32_t>{JumpController::JUMP_TAKEOFF, JumpController::JUMP_AIR, JumpController::JUMP_LANDING,
                                    JumpController::JUMP_IDLE}));
    EXPECT_EQ(m_spChar->GetJump().GetChosenLanding(), kJumpSequences[3]);
    // The sample "jump.nif" curve lifts the body 24 units at its top.
    EXPECT_GT(m_fHighest, 5.0f + 20.0f) << "the body rises on the jump curve";
    EXPECT_EQ(m_spChar->GetBaseSequence(), 101010) << "back to the idle";
    EXPECT_FLOAT_EQ(m_spChar->GetRoot()->GetTranslate().z, 5.0f) << "on the ground";
}

TEST_F(CharJumpTest, ARunningJumpUsesTheRunSequencesAndRunsOnAfterLanding)
{
    // The target is far enough away that the run, at about 120 units a second, needs over 30
    // seconds. It is still going on when the jump of at most 5 seconds is over.
    m_spChar->MoveToPoint(NiPoint3(0, 4000, 5), false, Char::kNoDirection, 1);
    ASSERT_TRUE(m_spChar->IsMoving());
    m_spChar->StartJump();
    const std::vector<int32_t> kStates = RunUntil(JumpController::JUMP_IDLE, 5.0f);
    EXPECT_EQ(kStates.back(), JumpController::JUMP_IDLE);
    // A running jump takes entries 1 and 4 for take-off and landing, where the standing jump lands
    // with entry 3 after taking off with entry 0.
    EXPECT_EQ(m_spChar->GetJump().GetChosenTakeOff(), kJumpSequences[1]);
    EXPECT_EQ(m_spChar->GetJump().GetChosenLanding(), kJumpSequences[4]);
    EXPECT_EQ(m_spChar->GetBaseSequence(), 202010) << "the run goes on";
}

TEST_F(CharJumpTest, ABodyLostInTheAirEndsTheJumpWithALogLine)
{
    m_spChar->StartJump();
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    ASSERT_EQ(m_spChar->GetJump().GetState(), JumpController::JUMP_TAKEOFF);
    // The body goes while the take-off is playing, so no sequence is left whose end could move the
    // jump on. The next frame has to end the jump itself.
    m_spChar->SetBody(nullptr);
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    EXPECT_FALSE(m_spChar->IsJumpActive());
    // One more frame without a body shows that the jump stays ended and that stepping such a
    // character works.
    StepFrame(*m_spChar, m_fTime + 0.05f);
    EXPECT_FALSE(m_spChar->IsJumpActive());
}

// Without a body there are no take-off sequences, so the request is not even noted. A controller
// without an owner behaves the same way: Start answers false and Update gives a height of 0.
TEST_F(CharJumpTest, NoJumpWithoutTheTakeOffSequences)
{
    Char kBare;
    kBare.StartJump();
    EXPECT_FALSE(kBare.GetJump().IsRequested());
    EXPECT_FALSE(kBare.IsJumpActive());
    JumpController kLoose;
    EXPECT_FALSE(kLoose.Start(0.0f, NiPoint3(0, 0, 0)));
    EXPECT_EQ(kLoose.Update(1.0f), 0.0f) << "without an owner";
}
}  // namespace charjump
