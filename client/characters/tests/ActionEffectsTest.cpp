// The effects of an action record's slots as the program plays them (the installed action-event
// receiver): where each position kind puts the effect around the caster or its target, the kinds
// that need a target, the ground point the server gave, hanging on a node, the caster as the
// owner, a bound name and the turn to the caster's facing.
#include "client/app/application/AppCharacterOwner.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/action/ActionEffects.h"
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/EffectOwner.h"
#include "client/world/effect/SampleEffects.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace actioneffects
{
constexpr uint16_t kCaster = 55;
constexpr uint16_t kTarget = 66;

class ActionEffectPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        InstallCharacterSubsystem();
        const std::string kFolder = m_kScope.Root() + "fx/";
        ASSERT_TRUE(WriteSampleEffects(kFolder.c_str()));
        EffectManager::Get().ResetForTest();
        EffectManager::Get().SetEffectFolder((kFolder + "ResEffect/").c_str());
        m_kCaster.SetHandle(kCaster);
        m_kCaster.PlaceAt(NiPoint3(10, 20, 0), NiPoint3(0, 1, 0));
        m_kTarget.SetHandle(kTarget);
        m_kTarget.PlaceAt(NiPoint3(40, 60, 5), NiPoint3(1, 0, 0));
        std::strcpy(m_kRecord.aacEffects[0], "Eff_Burst");
        m_kRecord.iSequenceId = 300123;
        // The ground lies at height 7 wherever it is asked for.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 7.0f);
            return true;
        };
    }
    void TearDown() override
    {
        EffectManager::Get().ResetForTest();
        SetEffectOwner(m_pkSavedOwner);
        GetActionEventHooks() = m_kSavedActions;
        SetAppCharacterOwner(nullptr);
        SetSkillHooks({});
        ResetCharWorldHooks();
    }

    void SetSlot0(int32_t iKind, bool bAttach, bool bTurn = false)
    {
        m_kRecord.aiEffectAttach[0] = iKind;
        m_kRecord.aucRaw[240] = bAttach ? 1 : 0;
        m_kRecord.aiEffectValue[0] = bTurn ? 1 : 0;
    }
    // Plays slot 0 through the program's receiver; the effect it registered, or null.
    Effect* Play(Char* pkTarget, bool bUseGroundTarget = false)
    {
        EffectManager& rkEffects = EffectManager::Get();
        EffectId uiProbe = 0;
        if (!rkEffects.PlayEffectAt("Eff_Burst", NiPoint3(), NiPoint3(0, 1, 0), 0.0f, 1.0f, &uiProbe))
            return nullptr;
        rkEffects.RemoveEffect(uiProbe);
        const size_t uiBefore = rkEffects.GetCount();
        GetActionEventHooks().kPlayEffect(m_kRecord, 0, m_kCaster, pkTarget, bUseGroundTarget);
        if (rkEffects.GetCount() == uiBefore)
            return nullptr;
        return rkEffects.Find(uiProbe + 1);
    }
    // Where an effect shows: an attached one at its root, a placed one at its primary node.
    static NiPoint3 PlacedAt(Effect* pkEffect) { return pkEffect->GetTranslate(); }

    SampleCharacterScope m_kScope;
    const ActionEventHooks m_kSavedActions = GetActionEventHooks();
    EffectOwner* m_pkSavedOwner = &GetEffectOwner();
    Char m_kCaster;
    Char m_kTarget;
    ActionRecord m_kRecord;
};

// Characters without a model: every node is missing, so each kind's point is its fallback.
TEST_F(ActionEffectPlayTest, EachPositionKindPlacesTheEffectAtItsPointOwnedByTheCaster)
{
    struct Case
    {
        int32_t iKind;
        bool bTarget;
        NiPoint3 kPoint;
    };
    const Case akCases[] = {
        {0, false, NiPoint3(10, 20, 53)},  {1, false, NiPoint3(10, 20, 30)}, {2, false, NiPoint3(10, 20, 25)},
        {3, false, NiPoint3(10, 20, 25)},  {4, false, NiPoint3(10, 20, 10)}, {5, false, NiPoint3(10, 20, 10)},
        {11, false, NiPoint3(10, 20, 10)}, {6, true, NiPoint3(40, 60, 30)},  {7, true, NiPoint3(40, 60, 30)},
        {10, true, NiPoint3(40, 60, 35)},  {12, true, NiPoint3(40, 60, 5)},  {9, true, NiPoint3(40, 60, 5)},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.iKind);
        SetSlot0(kCase.iKind, false);
        Effect* pkEffect = Play(kCase.bTarget ? &m_kTarget : nullptr);
        ASSERT_NE(pkEffect, nullptr);
        EXPECT_FALSE(IsKindOf(&AttachEff::ms_kTypeRecord, pkEffect));
        EXPECT_EQ(PlacedAt(pkEffect).Subtract(kCase.kPoint).Length(), 0.0f);
        // The caster's effect: its camera shakes fire for it, a bound one ends with its sequence.
        EXPECT_EQ(pkEffect->GetOwner(), kCaster);
        EXPECT_EQ(pkEffect->boundSequenceId, 0u);
    }
}

TEST_F(ActionEffectPlayTest, KindsThatNeedATargetPlayNothingWithoutOne)
{
    for (const int32_t iKind : {6, 7, 9, 10, 12})
    {
        SCOPED_TRACE(iKind);
        SetSlot0(iKind, true);
        EXPECT_EQ(Play(nullptr), nullptr);
    }
    SetSlot0(1, false);
    EXPECT_NE(Play(nullptr), nullptr) << "a caster's own kind needs none";
}

TEST_F(ActionEffectPlayTest, TheGroundPointTheServerGaveTakesTheEffectOnceAndKind13AlwaysUsesIt)
{
    m_kCaster.SetServerPosition(70.0f, 80.0f);
    SetSlot0(1, true);
    Effect* pkGround = Play(nullptr, true);
    ASSERT_NE(pkGround, nullptr);
    EXPECT_EQ(PlacedAt(pkGround).Subtract(NiPoint3(70, 80, 7)).Length(), 0.0f);
    bool bPending = true;
    float fX = 0.0f;
    float fY = 0.0f;
    m_kCaster.GetServerPosition(fX, fY, bPending);
    EXPECT_FALSE(bPending) << "the ground point is used up";
    // Used up: the slot's own kind again.
    Effect* pkAgain = Play(nullptr, true);
    ASSERT_NE(pkAgain, nullptr);
    EXPECT_EQ(PlacedAt(pkAgain).Subtract(NiPoint3(10, 20, 30)).Length(), 0.0f);
    // Kind 13 goes below the last ground point whether or not it is pending.
    SetSlot0(13, false);
    Effect* pkKind13 = Play(nullptr);
    ASSERT_NE(pkKind13, nullptr);
    EXPECT_EQ(PlacedAt(pkKind13).Subtract(NiPoint3(70, 80, 7)).Length(), 0.0f);
}

TEST_F(ActionEffectPlayTest, AnAttachedSlotHangsOnTheKindsNodeAndAPlacedOneWhenThereIsNoNode)
{
    // Kind 8 is the character's own node: the caster's, kind 9 the target's.
    SetSlot0(8, true);
    auto* pkOnCaster = static_cast<AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, Play(nullptr)));
    ASSERT_NE(pkOnCaster, nullptr);
    EXPECT_EQ(pkOnCaster->GetAttachNode(), m_kCaster.GetRoot());
    EXPECT_EQ(pkOnCaster->GetOwner(), kCaster);
    EXPECT_TRUE(pkOnCaster->GetChildEffects().empty());
    SetSlot0(9, true);
    auto* pkOnTarget = static_cast<AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, Play(&m_kTarget)));
    ASSERT_NE(pkOnTarget, nullptr);
    EXPECT_EQ(pkOnTarget->GetAttachNode(), m_kTarget.GetRoot());
    EXPECT_EQ(pkOnTarget->GetOwner(), kCaster);
    // Without a model the chest node is missing: the attached slot is placed at the fallback.
    SetSlot0(1, true);
    Effect* pkPlaced = Play(nullptr);
    ASSERT_NE(pkPlaced, nullptr);
    EXPECT_FALSE(IsKindOf(&AttachEff::ms_kTypeRecord, pkPlaced));
    // The attach flag is a 32-bit value: a set high byte counts.
    m_kRecord.aiEffectAttach[0] = 8;
    m_kRecord.aucRaw[240] = 0;
    m_kRecord.aucRaw[243] = 1;
    EXPECT_TRUE(IsKindOf(&AttachEff::ms_kTypeRecord, Play(nullptr)));
}

// An effect hung on a character's node is that character's: in its effect list, and gone with
// it (it does not stay behind where the character stood).
TEST_F(ActionEffectPlayTest, AnAttachedEffectBelongsToTheCharacterItHangsOnAndGoesWithIt)
{
    auto* pkTarget = new Char();
    pkTarget->SetHandle(kTarget + 1);
    pkTarget->PlaceAt(NiPoint3(40, 60, 5), NiPoint3(1, 0, 0));
    struct Case
    {
        int32_t iKind;
        Char* pkHolder;
    } const akCases[] = {{8, &m_kCaster}, {9, pkTarget}};
    std::vector<EffectId> kOnTarget;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.iKind);
        SetSlot0(k.iKind, true);
        auto* pkEffect = static_cast<AttachEff*>(CastIfKindOf(&AttachEff::ms_kTypeRecord, Play(pkTarget)));
        ASSERT_NE(pkEffect, nullptr);
        pkEffect->loop = true;
        EXPECT_EQ(pkEffect->GetEffectList(), &k.pkHolder->GetEffectList());
        if (k.pkHolder == pkTarget)
            kOnTarget.push_back(pkEffect->GetId());
    }
    ASSERT_EQ(kOnTarget.size(), 1u);
    const size_t uiBefore = EffectManager::Get().GetCount();
    delete pkTarget;
    EXPECT_EQ(EffectManager::Get().Find(kOnTarget[0]), nullptr);
    EXPECT_EQ(EffectManager::Get().GetCount(), uiBefore - 1) << "the caster's stays";
}

TEST_F(ActionEffectPlayTest, AStarredNameIsBoundToTheRecordsSequenceAndATurnFlagFacesTheCaster)
{
    std::strcpy(m_kRecord.aacEffects[0], "*Eff_Burst");
    SetSlot0(1, false, true);
    m_kCaster.GetRotate().m_kTo = NiPoint3(1, 0, 0);
    Effect* pkEffect = Play(nullptr);
    ASSERT_NE(pkEffect, nullptr) << "the star is not part of the scene's name";
    EXPECT_EQ(pkEffect->boundSequenceId, 300123u);
    EXPECT_EQ(pkEffect->GetDirection().Subtract(NiPoint3(1, 0, 0)).Length(), 0.0f);
    // Without the turn flag the effect keeps its own direction.
    std::strcpy(m_kRecord.aacEffects[0], "Eff_Burst");
    SetSlot0(1, false, false);
    Effect* pkStraight = Play(nullptr);
    ASSERT_NE(pkStraight, nullptr);
    EXPECT_GT(pkStraight->GetDirection().Subtract(NiPoint3(1, 0, 0)).Length(), 0.0f);
}
}  // namespace actioneffects
