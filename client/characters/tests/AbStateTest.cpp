// Abnormal states over the sample state tables: list order (buffs first, debuffs and states of no
// known class last), refresh, tint, counters, removal of every kind of record, timers and the
// hold they put on movement.
#include "client/characters/character/AbStateHooks.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace abstate
{
using namespace sample_char;

// Each test gets a new fixture, so m_kScope is built before SetUp and goes after TearDown: the
// sample data is still there while leftover characters and effects are cleared. The managers and
// hooks are program-wide and would carry one test's state into the next without TearDown.
class AbStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        ResetCharWorldHooks();
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        // Hooks set by a test may be lambdas that capture its locals by reference; those locals
        // are gone by now, so the hooks must not outlast the test.
        GetAbStateHooks() = AbStateHooks();
        EffectManager::Get().ResetForTest();
        ResetCharWorldHooks();
    }
    // Row ids from head to tail. These are not the indexes AddAbState takes: the state of index
    // 335 shows up as row 6.
    static std::vector<uint16_t> Order(const Char& kChar)
    {
        std::vector<uint16_t> kIds;
        for (const AbStateRecord& kRecord : kChar.GetAbStates())
            kIds.push_back(kRecord.usRowId);
        return kIds;
    }

    // The states' effect scene "Eff_Burst" (an empty node) in the folder, the effects' folder.
    static void UseBurstEffectFolder(TableTestFolder& kFolder)
    {
        NiRefPtr<NiNode> spScene(new NiNode());
        spScene->SetName("Eff_Burst");
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spScene.get());
        // An ASSERT in a helper returns from the helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_TRUE(kStream.SaveFile(kFolder.Path("Eff_Burst.nif").c_str()));
        EffectManager::Get().SetEffectFolder(kFolder.Path("").c_str());
    }

    SampleCharacterScope m_kScope;
};

TEST_F(AbStateTest, BuffsGoFirstDebuffsAndStatesOfNoClassLast)
{
    Char kChar;
    EXPECT_TRUE(kChar.AddAbState(kStunState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(kHasteState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(kOddState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(kNoViewState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(335, 5.0f, true));
    EXPECT_FALSE(kChar.AddAbState(9999, 5.0f, true)) << "an index no row has";
    // Buffs go to the head, so the later 335 (row 6) stands before haste (row 1); the three others
    // join the tail and keep their order of arrival as 2, 4, 5. The refused index 9999 leaves no
    // record.
    EXPECT_EQ(Order(kChar), (std::vector<uint16_t>{6, 1, 2, 4, 5}));
    EXPECT_TRUE(kChar.FirstAbStateIsOfKind(335));
    EXPECT_TRUE(kChar.HasAbStateOfKind(kNoViewState));
    EXPECT_TRUE(kChar.HasAbStateOfSubKind(67));
    EXPECT_FALSE(kChar.HasAbStateOfSubKind(99));
    // A refresh keeps the place and takes the new time.
    EXPECT_TRUE(kChar.AddAbState(kHasteState, 9.0f, true));
    // Still five records: the first keeps its 5.0 and the second, haste, has 9.0. A refresh that
    // removed and added again would have moved haste to the head.
    EXPECT_EQ(kChar.GetAbStates().size(), 5u);
    EXPECT_FLOAT_EQ(kChar.GetAbStates().begin()->fRemaining, 5.0f);
    EXPECT_FLOAT_EQ(std::next(kChar.GetAbStates().begin())->fRemaining, 9.0f);
    // Every record is found again on removal, whatever its class.
    for (uint32_t uiIndex : {kOddState, kNoViewState, kStunState, kHasteState, 335u})
        kChar.RemoveAbState(uiIndex);
    EXPECT_TRUE(kChar.GetAbStates().empty());
}

TEST_F(AbStateTest, TheFirstStateIsTheFirstRecordWithAStateRow)
{
    // A record of a row id no state row has (kept at the tail), then a debuff after it: the
    // debuff is the first state that has a row.
    constexpr uint16_t kRowlessId = 999;
    Char kChar;
    // AddAbStateRecord takes a row id directly, so it can place a record for which no state index
    // exists.
    ASSERT_TRUE(kChar.AddAbStateRecord(kRowlessId, 5.0f, true));
    EXPECT_FALSE(kChar.FirstAbStateIsOfKind(kStunState));
    ASSERT_TRUE(kChar.AddAbState(kStunState, 5.0f, true));
    // The debuff went in behind the rowless record, so the next check shows that the search passes
    // over the head instead of stopping there.
    ASSERT_EQ(kChar.GetAbStates().front().usRowId, kRowlessId);
    EXPECT_TRUE(kChar.FirstAbStateIsOfKind(kStunState));
    EXPECT_FALSE(kChar.FirstAbStateIsOfKind(kHasteState));
    kChar.ClearAbStates(true);
}

TEST_F(AbStateTest, TheTintIsTheFirstTintedStateFromTheHead)
{
    // The list grows as stun, then haste and stun, then 335, haste and stun. The tinted state
    // nearest the head gives the colour, so 335 wins over stun while both are on, and stun's
    // 0x0000C8 returns when 335 leaves.
    Char kChar;
    kChar.AddAbState(kStunState, -1.0f, true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x0000C8u);
    kChar.AddAbState(kHasteState, -1.0f, true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x0000C8u) << "an untinted state leaves it";
    kChar.AddAbState(335, -1.0f, true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x00FF00u) << "the newest tinted state sets it";
    kChar.RemoveAbState(kHasteState);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x00FF00u) << "recomputed from the head: the shield buff";
    kChar.RemoveAbState(335);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x0000C8u);
    kChar.ClearAbStates(true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0u);
}

TEST_F(AbStateTest, CountersRiseAndFallWithTheirStates)
{
    // One character serves all cases, so a counter that one case failed to give back would also
    // show up in the next.
    Char kChar;
    struct Case
    {
        uint32_t uiIndex;
        int32_t aiStops[3];
        int32_t i335;
        bool bVisible;
    } akCases[] = {
        {kStunState, {1, 1, 0}, 0, true},
        {kOddState, {0, 0, 1}, 0, true},
        {335, {0, 0, 0}, 1, true},
        {75, {0, 0, 0}, 0, false},
        {kHasteState, {0, 0, 0}, 0, true},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.uiIndex);
        ASSERT_TRUE(kChar.AddAbState(k.uiIndex, 1.0f, false));
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(kChar.GetStopCount(i), k.aiStops[i]) << i;
        EXPECT_EQ(kChar.GetStateCount(335), k.i335);
        EXPECT_EQ(kChar.IsVisible(), k.bVisible);
        // The refresh must not count again: the removal takes back one count, so a second one
        // would leave stun's counter at 1 after it.
        EXPECT_TRUE(kChar.AddAbState(k.uiIndex, 2.0f, false)) << "a refresh counts once";
        EXPECT_EQ(kChar.GetStopCount(0), k.aiStops[0]);
        kChar.RemoveAbState(k.uiIndex);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(kChar.GetStopCount(i), 0) << i;
        EXPECT_EQ(kChar.GetStateCount(335), 0);
        EXPECT_TRUE(kChar.IsVisible());
    }
}

TEST_F(AbStateTest, AStunHoldsWarpsAndStopsUntilItLeaves)
{
    Char kChar;
    // The stub answers every ground query with height 0, so missing ground cannot be what stops
    // the first warp.
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.0f);
        return true;
    };
    kChar.AddAbState(kStunState, 2.0f, true);
    EXPECT_EQ(kChar.GetImmobileStateCount(), 1u);
    kChar.WarpTo(40, 40, 1);
    EXPECT_FLOAT_EQ(kChar.GetPosition().x, 0.0f);
    kChar.RemoveAbState(kStunState);
    kChar.WarpTo(40, 40, 1);
    EXPECT_FLOAT_EQ(kChar.GetPosition().x, 40.0f);
}

TEST_F(AbStateTest, TimersCountDownFromTheFirstCallAndNeverRemove)
{
    Char kChar;
    kChar.AddAbState(kStunState, 2.0f, true);
    kChar.AddAbState(kHasteState, -1.0f, true);
    // The arguments are clock times, not steps. The first call only sets the starting point; the
    // next two take 0.5 and 2.5 from the stun's 2.0 and leave -1.0. Counting the first 10.0 as
    // elapsed would give a far lower value.
    kChar.AdvanceAbStateTimers(10.0f);
    kChar.AdvanceAbStateTimers(10.5f);
    kChar.AdvanceAbStateTimers(13.0f);
    ASSERT_EQ(kChar.GetAbStates().size(), 2u);
    // Haste is a buff and stands at the head. Its -1.0 is the untouched mark for no timer, while
    // the stun's equal value below is the result of the countdown.
    EXPECT_FLOAT_EQ(kChar.GetAbStates().front().fRemaining, -1.0f) << "no timer";
    EXPECT_FLOAT_EQ(kChar.GetAbStates().back().fRemaining, -1.0f) << "2.0 - 3.0: run out but kept";
}

// Entering act mode 3 (dead) drops the states and the target; the other modes keep them.
TEST_F(AbStateTest, OnlyTheDeadActModeDropsTheStatesAndTheTarget)
{
    const struct
    {
        uint8_t ucMode;
        size_t uiStatesAfter;
        uint16_t usTargetAfter;
    } akCases[] = {{1, 2, 7}, {2, 2, 7}, {3, 0, 0xFFFF}, {5, 2, 7}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(static_cast<int>(kCase.ucMode));
        Char kChar;
        ASSERT_TRUE(kChar.AddAbState(kStunState, 2.0f, true));
        ASSERT_TRUE(kChar.AddAbState(kHasteState, -1.0f, true));
        kChar.SetTargetHandle(7);
        kChar.SetActMode(kCase.ucMode);
        EXPECT_EQ(kChar.GetAbStates().size(), kCase.uiStatesAfter);
        EXPECT_EQ(kChar.GetTargetHandle(), kCase.usTargetAfter);
        // The stun's count must fall with its record: left at 1, it would hold warps with no state
        // on the list.
        EXPECT_EQ(kChar.GetImmobileStateCount(), kCase.uiStatesAfter == 0 ? 0u : 1u);
    }
}

// A state that leaves plays its end effect at the character; a character deleted with its states
// removes them quietly and leaves no effect behind.
TEST_F(AbStateTest, ALeavingStatePlaysItsEndEffectAndADeletedCharacterLeavesNone)
{
    TableTestFolder kFolder;
    ASSERT_NO_FATAL_FAILURE(UseBurstEffectFolder(kFolder));
    EffectManager& rkEffects = EffectManager::Get();
    const size_t uiBefore = rkEffects.GetCount();
    {
        // The inner block ends the character's life while its end effect still exists, so the
        // check after the block tests that the effect does not outlive it.
        Char kChar;
        ASSERT_TRUE(kChar.AddAbState(kStunState, 2.0f, false));
        ASSERT_EQ(rkEffects.GetCount(), uiBefore) << "the stun has no effect while it lasts";
        kChar.RemoveAbState(kStunState);
        EXPECT_EQ(rkEffects.GetCount(), uiBefore + 1) << "its end effect";
    }
    EXPECT_EQ(rkEffects.GetCount(), uiBefore) << "the end effect went with its character";
    // Deleted with the stun on: the state goes quietly, and nothing of it stays behind.
    auto spChar = std::make_unique<Char>();
    ASSERT_TRUE(spChar->AddAbState(kStunState, 2.0f, false));
    ASSERT_TRUE(spChar->AddAbState(kHasteState, -1.0f, false));
    EXPECT_EQ(rkEffects.GetCount(), uiBefore + 1) << "the haste's effect";
    spChar.reset();
    // The plain starting count proves two things: haste's lasting effect is gone, and the stun did
    // not play its end effect, which would have made it one more.
    EXPECT_EQ(rkEffects.GetCount(), uiBefore);
}

// ---- States of their own behaviour -------------------------------------------------------------

TEST_F(AbStateTest, TheSpectralStateGlowsForGuildMatesAndHidesOnlyWhenTheTournamentObserves)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetGuildId(7);
    std::vector<int32_t> kAsked;
    bool bObserved = false;
    GetAbStateHooks().kTournamentObserved = [&](int32_t iGuild) {
        kAsked.push_back(iGuild);
        return bObserved;
    };
    struct Case
    {
        const char* pcName;
        int32_t iGuild;
        bool bObserved;
        bool bGlow;
        bool bVisible;
    } akCases[] = {
        {"a guild mate glows and stays seen", 7, false, true, true},
        {"a stranger is seen without a glow", 9, false, false, true},
        {"an observed guild is hidden", 9, true, false, false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Char kOther;
        kOther.SetGuildId(k.iGuild);
        bObserved = k.bObserved;
        kAsked.clear();
        ASSERT_TRUE(kOther.AddAbState(373, -1.0f, false));
        // The hook is asked once, with the guild of the character that carries the state and not
        // the player's guild; in the first case both are 7, so the second and third tell them
        // apart.
        EXPECT_EQ(kAsked, std::vector<int32_t>{k.iGuild});
        // For another character the glow comes from sharing guild 7 with the main character, while
        // being seen depends on the hook's answer: guild 9 is seen on false and hidden on true.
        EXPECT_EQ(kOther.IsSpectralGlowOn(), k.bGlow);
        EXPECT_EQ(kOther.IsVisible(), k.bVisible);
        kOther.RemoveAbState(373);
        EXPECT_FALSE(kOther.IsSpectralGlowOn());
        EXPECT_TRUE(kOther.IsVisible()) << "the state gone, the character is seen again";
    }
}

TEST_F(AbStateTest, TheOwnCharacterIsAlwaysSeenAndGlowsWhileItIsHiddenFromOthers)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    MainChar& rkMain = *g_PKMAINCHAR;
    GetAbStateHooks().kTournamentObserved = [](int32_t) { return false; };
    ASSERT_TRUE(rkMain.AddAbState(373, -1.0f, false));
    // The qualified call asks the base class, whose answer MainChar's own IsVisible does not
    // follow. Unlike the stranger in the test before, the own character is hidden here although
    // the hook answers false.
    EXPECT_FALSE(rkMain.Char::IsVisible()) << "hidden from others";
    EXPECT_TRUE(rkMain.IsVisible()) << "the player always sees the own character";
    EXPECT_TRUE(rkMain.IsSpectralGlowOn()) << "its own guild: it glows";
    rkMain.RefreshOwnVisibility();
    EXPECT_TRUE(rkMain.IsSpectralGlowOn());
    rkMain.RemoveAbState(373);
    EXPECT_TRUE(rkMain.Char::IsVisible());
    EXPECT_FALSE(rkMain.IsSpectralGlowOn()) << "the removal takes the glow away";
    // Invisibility of another kind (75) glows the own character too, and only while it lasts.
    rkMain.AddAbState(75, -1.0f, true);
    // For 75 the glow is read after a refresh, both on adding and on removal; for 373 it was
    // already right without one.
    rkMain.RefreshOwnVisibility();
    EXPECT_TRUE(rkMain.IsSpectralGlowOn());
    rkMain.RemoveAbState(75);
    rkMain.RefreshOwnVisibility();
    EXPECT_FALSE(rkMain.IsSpectralGlowOn());
}

TEST_F(AbStateTest, TheSpeedTrailFollowsAMovingCharacterEveryFortyMilliseconds)
{
    EffectManager::Get().SetEffectFolder(m_kScope.Data().c_str());
    Char kChar;
    ASSERT_TRUE(kChar.AddAbState(367, -1.0f, true));
    EXPECT_TRUE(kChar.IsGtiTrailOn());
    const size_t uiBefore = EffectManager::Get().GetLoadCount();
    // This call at 0.1 must not start the interval: the steps below go back to 0.03, and 0.05
    // still has to give a trail.
    kChar.UpdateGtiTrail(0.1f);
    EXPECT_EQ(EffectManager::Get().GetLoadCount(), uiBefore) << "standing still: no trail";
    kChar.MoveTo(NiPoint3(500.0f, 0.0f, 0.0f));
    ASSERT_TRUE(kChar.IsMoving());
    // Times are absolute and trail counts are running totals. 0.03 is under the 0.04 interval;
    // 0.05 gives the first trail; 0.06 is only 0.01 later; 0.2 gives one trail, not one for each
    // 0.04 missed; 0.21 is again too soon.
    struct Step
    {
        float fTime;
        size_t uiTrails;
    } akSteps[] = {{0.03f, 0}, {0.05f, 1}, {0.06f, 1}, {0.2f, 2}, {0.21f, 2}};
    for (const Step& k : akSteps)
    {
        kChar.UpdateGtiTrail(k.fTime);
        EXPECT_EQ(EffectManager::Get().GetLoadCount() - uiBefore, k.uiTrails) << k.fTime;
    }
    kChar.SetTimeScale(0.5f);
    kChar.RemoveAbState(367);
    EXPECT_FALSE(kChar.IsGtiTrailOn());
    EXPECT_FLOAT_EQ(kChar.GetTimeScale(), 1.0f);
    // 1.0 is long past the interval, so the time since the last trail cannot be what holds a new
    // one back.
    kChar.UpdateGtiTrail(1.0f);
    EXPECT_EQ(EffectManager::Get().GetLoadCount() - uiBefore, 2u) << "no trail once the state left";
}

TEST_F(AbStateTest, ATimedTrialsEffectIsACountdownBoundToItsState)
{
    TableTestFolder kFolder;
    ASSERT_NO_FATAL_FAILURE(UseBurstEffectFolder(kFolder));
    EffectManager& rkEffects = EffectManager::Get();
    Char kChar;
    ASSERT_TRUE(kChar.AddAbState(291, -1.0f, false));
    // Haste is the control: it has an effect too, but one not bound to its state, hence bound 0
    // and index 0xFFFF.
    ASSERT_TRUE(kChar.AddAbState(kHasteState, -1.0f, false));
    struct Case
    {
        uint16_t usRowId;
        uint32_t uiBound;
        uint16_t usStateIndex;
    } const akCases[] = {{1, 0u, 0xFFFF}, {14, 1u, 291}};  // row 14 is the state of index 291
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.usRowId);
        // Points into the character's own list, so no state may be added or removed while it is in
        // use.
        const AbStateRecord* pkRecord = nullptr;
        for (const AbStateRecord& kRecord : kChar.GetAbStates())
            if (kRecord.usRowId == k.usRowId)
                pkRecord = &kRecord;
        ASSERT_NE(pkRecord, nullptr);
        const Effect* pkEffect = rkEffects.Find(pkRecord->uiMainEffect);
        ASSERT_NE(pkEffect, nullptr);
        EXPECT_EQ(pkEffect->abStateBound, k.uiBound);
        EXPECT_EQ(pkEffect->abStateIndex, k.usStateIndex);
    }
}

// A state's effects are the character's: they sit in its effect list and hide with it, so a
// character turned invisible shows no haste burst where it stands.
TEST_F(AbStateTest, AStatesEffectsHideWhenTheirCharacterCannotBeSeen)
{
    TableTestFolder kFolder;
    ASSERT_NO_FATAL_FAILURE(UseBurstEffectFolder(kFolder));
    EffectManager& rkEffects = EffectManager::Get();
    Char kChar;
    ASSERT_TRUE(kChar.AddAbState(kHasteState, -1.0f, false));
    auto* pkHaste = static_cast<AttachEff*>(
        CastIfKindOf(&AttachEff::ms_kTypeRecord, rkEffects.Find(kChar.GetAbStates().begin()->uiMainEffect)));
    ASSERT_NE(pkHaste, nullptr);
    // The shared list is what ties the effect to this character; the culling checks below depend
    // on that tie.
    EXPECT_EQ(pkHaste->GetEffectList(), &kChar.GetEffectList());
    EXPECT_TRUE(kChar.UpdateVisibility(0.0f));
    EXPECT_FALSE(pkHaste->GetPrimaryNode()->GetAppCulled());
    ASSERT_TRUE(kChar.AddAbState(75, -1.0f, true));  // invisible
    EXPECT_FALSE(kChar.UpdateVisibility(0.0f));
    EXPECT_TRUE(pkHaste->GetPrimaryNode()->GetAppCulled());
}

// A state with two effects plays the first once; the second follows it when it ends and stays
// while the state lasts.
TEST_F(AbStateTest, AStatesSecondEffectFollowsItsFirst)
{
    TableTestFolder kFolder;
    ASSERT_NO_FATAL_FAILURE(UseBurstEffectFolder(kFolder));
    EffectManager& rkEffects = EffectManager::Get();
    Char kChar;
    ASSERT_TRUE(kChar.AddAbState(kGuardState, -1.0f, false));
    const AbStateRecord& kRecord = *kChar.GetAbStates().begin();
    // The ids are copied because the record goes with the state, and uiSecond is looked up once
    // more after the removal.
    const EffectId uiMain = kRecord.uiMainEffect;
    const EffectId uiSecond = kRecord.uiSecondEffect;
    Effect* pkMain = rkEffects.Find(uiMain);
    ASSERT_NE(pkMain, nullptr);
    ASSERT_NE(rkEffects.Find(uiSecond), nullptr);
    EXPECT_EQ(pkMain->followUp, uiSecond);
    // The burst has no animation: it is over at the next update, and the second takes over.
    rkEffects.Update(1.0f);
    EXPECT_EQ(rkEffects.Find(uiMain), nullptr);
    ASSERT_NE(rkEffects.Find(uiSecond), nullptr);
    // A minute later the second is still there: it ends with the removal below, not with time.
    rkEffects.Update(60.0f);
    EXPECT_NE(rkEffects.Find(uiSecond), nullptr) << "it stays while the state lasts";
    kChar.RemoveAbState(kGuardState);
    EXPECT_EQ(rkEffects.Find(uiSecond), nullptr);
}

// The in-game state as the own character's states reach it: the mini map overlay's calls.
struct OverlayOwner final : MainCharGameOwner
{
    // Installs itself and keeps the owner it replaced; the destructor puts that one back, also
    // when an ASSERT leaves the test early. Two of these must therefore end in reverse order of
    // creation.
    OverlayOwner() : pkPrevious(SetMainCharGameOwner(this)) {}
    ~OverlayOwner() override { SetMainCharGameOwner(pkPrevious); }
    void ResetForNewMap() override {}
    void SendFurnitureLeft() override {}
    // Each call is kept in order, so a test can see a repeated or missing call and not just the
    // last value.
    void ShowMiniMapStateOverlay(bool bShow) override { kOverlay.push_back(bShow); }
    void ShowGuildQuitPanel(bool bShow) override { kQuitPanel.push_back(bShow); }

    MainCharGameOwner* pkPrevious;
    std::vector<bool> kOverlay;
    std::vector<bool> kQuitPanel;
};

TEST_F(AbStateTest, TheGuildQuitPanelFollowsTheOwnCharactersTournamentState)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    OverlayOwner kOwner;
    Char kOther;
    kOther.AddAbState(289, -1.0f, false);
    kOther.RemoveAbState(289);
    EXPECT_TRUE(kOwner.kQuitPanel.empty()) << "another character's state is not the player's panel";
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(289, -1.0f, false));
    // The refresh here and the haste state below must add no call, which is why the final list has
    // exactly two entries: shown once, hidden once.
    g_PKMAINCHAR->AddAbState(289, 5.0f, false);
    EXPECT_EQ(kOwner.kQuitPanel, (std::vector<bool>{true})) << "a refresh does not show it again";
    g_PKMAINCHAR->AddAbState(kHasteState, -1.0f, false);
    g_PKMAINCHAR->RemoveAbState(kHasteState);
    g_PKMAINCHAR->RemoveAbState(289);
    EXPECT_EQ(kOwner.kQuitPanel, (std::vector<bool>{true, false}));
}

TEST_F(AbStateTest, TheMiniMapOverlayAndTheSpecialDisplayFollowTheirStates)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    OverlayOwner kOwner;
    std::vector<bool>& kOverlay = kOwner.kOverlay;
    Char kOther;
    kOther.AddAbState(374, -1.0f, false);
    kOther.RemoveAbState(374);
    EXPECT_TRUE(kOverlay.empty()) << "only the own character's state reaches the mini map";
    g_PKMAINCHAR->AddAbState(374, -1.0f, false);
    g_PKMAINCHAR->RemoveAbState(374);
    EXPECT_EQ(kOverlay, (std::vector<bool>{true, false}));

    kOther.AddAbState(376, -1.0f, false);
    EXPECT_TRUE(kOther.IsSpecialDisplayOn());
    kOther.AddAbState(372, -1.0f, false);
    kOther.RemoveAbState(372);
    EXPECT_TRUE(kOther.IsSpecialDisplayOn()) << "the refresh state leaves the special display on";
    kOther.RemoveAbState(376);
    EXPECT_FALSE(kOther.IsSpecialDisplayOn());
}

TEST_F(AbStateTest, SpecialStatesWithoutTheirReceiversChangeOnlyTheCharacter)
{
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    Char kOther;
    // No OverlayOwner is installed and kTournamentObserved is unset, so these states must cope
    // with having no receiver at all.
    for (uint32_t uiIndex : {367u, 372u, 373u, 374u, 376u})
    {
        SCOPED_TRACE(uiIndex);
        EXPECT_TRUE(g_PKMAINCHAR->AddAbState(uiIndex, -1.0f, false));
        EXPECT_TRUE(kOther.AddAbState(uiIndex, -1.0f, false));
    }
    EXPECT_TRUE(kOther.IsVisible()) << "no tournament: a stranger stays seen";
    // One call removes all five states; the checks below see that hiding (373), trail (367) and
    // special display (376) were each undone.
    g_PKMAINCHAR->ClearAbStates(false);
    kOther.ClearAbStates(false);
    EXPECT_TRUE(g_PKMAINCHAR->Char::IsVisible());
    EXPECT_FALSE(kOther.IsGtiTrailOn());
    EXPECT_FALSE(kOther.IsSpecialDisplayOn());
}
}  // namespace abstate
