// Riding the sample pony: the rider re-parented under the mount's "#Chair" node and back, a
// second mount replacing the first, an id without a model, the mount's walk and run following
// the rider's gait within the frame, and no hit reaction while riding.
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/tests/CharTestSupport.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace charride
{
using namespace sample_char;

// Gives each test a character standing on foot at the origin, with fixed random numbers and flat
// ground, so results don't vary between runs. Tests mount it, step frames by advancing m_fTime,
// and then compare scene parents, the mount's target sequence and the rider's base sequence. The
// two node helpers look at the current scene on each call, so they stay right after a mount is
// replaced or removed.
class CharRideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // which copes with a character that was never created.
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        // The reset comes before the two hooks are set, since doing it afterwards would drop them.
        ResetCharWorldHooks();
        GetCharWorldHooks().kRandom = [] { return 0; };
        // Reports ground at height 0 under every point, so placing and moving the character needs
        // no terrain.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        // The tables are loaded before the character exists and released after it is gone, because
        // sequences are looked up in them by number and by name.
        ASSERT_TRUE(LoadPlayerActionTables());
        m_spChar = std::make_unique<Char>();
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
        m_spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        ASSERT_TRUE(spBody);
        m_spChar->SetBody(spBody.get());
        m_spChar->SetAlwaysInView(true);
        m_spChar->SetSpawned(true);
        m_spChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
        // One frame is stepped before returning to idle, so every test starts from a character
        // that has already been updated once.
        StepFrame(*m_spChar, m_fTime);
        m_spChar->ReturnToIdle();
    }
    void TearDown() override
    {
        // The character goes first, while the action tables and hooks it works with are still in
        // place.
        m_spChar.reset();
        ReleaseActionTables();
        ResetCharWorldHooks();
    }
    // The node directly above the body's scene root. Mounting moves this node and not the root
    // itself, so tests watch its parent to tell whether the rider is on the chair or under the
    // model holder.
    NiNode* BodyNode() const { return m_spChar->GetBody() ? m_spChar->GetBody()->GetSceneRoot()->GetParent() : nullptr; }
    // Searches the current mount's scene for the seat. The result is null when there is no mount,
    // no scene root, no object of that name, or when the object found is not a node that can hold
    // children.
    NiNode* Chair() const
    {
        NiSequenceDirector* pkMount = m_spChar->GetRide().spMount.get();
        NiAVObject* pkRoot = pkMount ? pkMount->GetSceneRoot() : nullptr;
        return pkRoot ? dynamic_cast<NiNode*>(static_cast<NiNode*>(pkRoot)->FindObjectByName("#Chair")) : nullptr;
    }

    // Declared before the character so that it is built first and destroyed last, which keeps the
    // sample data present for the character's whole life.
    SampleCharacterScope m_kScope;
    std::unique_ptr<Char> m_spChar;
    // Tests add to this before each step, so the time handed to StepFrame always moves forward
    // from the one used in SetUp.
    float m_fTime = 1.0f;
};

TEST_F(CharRideTest, MountingSeatsTheRiderOnTheChairAndDismountingPutsItBack)
{
    // Kept from before mounting, so the later checks follow the same node from the model holder to
    // the chair and back.
    NiNode* pkBodyNode = BodyNode();
    ASSERT_NE(pkBodyNode, nullptr);
    ASSERT_EQ(pkBodyNode->GetParent(), m_spChar->GetModelHolder());
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    EXPECT_EQ(m_spChar->GetRidingId(), kPonyRiding);
    ASSERT_NE(Chair(), nullptr);
    EXPECT_EQ(pkBodyNode->GetParent(), Chair()) << "the rider sits on the chair";
    EXPECT_EQ(m_spChar->GetMountHolder()->GetChildCount(), 1u);
    // Read straight after Mount without a frame step, so mounting itself has to bring the chair's
    // world position up to date.
    EXPECT_FLOAT_EQ(m_spChar->GetChairHeight(), Chair()->GetWorldTranslate().z);
    EXPECT_EQ(m_spChar->GetRide().spMount->GetTargetId(), RideInfo::kIdle) << "standing: the mount idles";
    EXPECT_EQ(m_spChar->GetBaseSequence(), 801100) << "the rider sits";
    // The mount has its own action slot, which must agree with the sequence its director is
    // heading for, and which is emptied again on dismounting.
    ASSERT_NE(m_spChar->GetActionMgr(Char::ACTIONS_MOUNT).GetAction(), nullptr);
    EXPECT_EQ(m_spChar->GetActionMgr(Char::ACTIONS_MOUNT).GetAction()->iSequenceId, RideInfo::kIdle);

    m_spChar->Dismount();
    EXPECT_FALSE(m_spChar->IsRiding());
    EXPECT_EQ(pkBodyNode->GetParent(), m_spChar->GetModelHolder());
    EXPECT_EQ(m_spChar->GetMountHolder()->GetChildCount(), 0u);
    EXPECT_FLOAT_EQ(m_spChar->GetChairHeight(), 0.0f);
    EXPECT_EQ(m_spChar->GetActionMgr(Char::ACTIONS_MOUNT).GetAction(), nullptr);
    // Starts at a value that is no group, so the check below fails if the call doesn't fill it in.
    int32_t iGroup = -1;
    m_spChar->GetSequenceId(false, &iGroup, nullptr);
    EXPECT_EQ(iGroup, 100000) << "back on its feet";
    // A second dismount changes nothing.
    m_spChar->Dismount();
    EXPECT_EQ(pkBodyNode->GetParent(), m_spChar->GetModelHolder());
}

// While riding the frame step hides the hands' attach points (shield 9, weapon 10); on foot they are
// left as they are.
TEST_F(CharRideTest, ARiderHidesWhatItsHandsHold)
{
    CharModel& rkModel = m_spChar->GetModel();
    for (const uint32_t uiPoint : {uint32_t(CharModel::ATTACH_SHIELD), uint32_t(CharModel::ATTACH_WEAPON)})
        ASSERT_NE(rkModel.GetAttachPoint(uiPoint), nullptr) << uiPoint;
    // A step on foot comes first to show that the weapon point is visible, so the culling seen
    // later must come from riding.
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    EXPECT_FALSE(rkModel.GetAttachPoint(CharModel::ATTACH_WEAPON)->GetAppCulled()) << "on foot";
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    // The hiding is done by the frame step and not by Mount, so a step is needed before the flags
    // are read.
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    EXPECT_TRUE(rkModel.GetAttachPoint(CharModel::ATTACH_WEAPON)->GetAppCulled());
    EXPECT_TRUE(rkModel.GetAttachPoint(CharModel::ATTACH_SHIELD)->GetAppCulled());
}

// Act mode 3 takes the rider off at once, with no frame step in between, while mode 2 leaves it
// mounted. The scene is checked as well as the riding flag, since a body left under the chair
// would go away with the mount.
TEST_F(CharRideTest, ARiderThatDiesFallsOffItsMount)
{
    NiNode* pkBodyNode = BodyNode();
    ASSERT_NE(pkBodyNode, nullptr);
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    m_spChar->SetActMode(2);
    EXPECT_TRUE(m_spChar->IsRiding()) << "battle stance keeps the mount";
    m_spChar->SetActMode(3);
    EXPECT_FALSE(m_spChar->IsRiding());
    EXPECT_EQ(pkBodyNode->GetParent(), m_spChar->GetModelHolder()) << "the body is off the chair";
    EXPECT_EQ(m_spChar->GetMountHolder()->GetChildCount(), 0u);
}

TEST_F(CharRideTest, TheNameTagHangsFromTheMountsNameNodeWhileRiding)
{
    // On foot: no anchor; the tag stands 10 over the look-at point.
    EXPECT_EQ(m_spChar->GetNameTagAnchor(), nullptr);
    EXPECT_FLOAT_EQ(m_spChar->GetNameTagPoint().z, m_spChar->GetLookAtCameraPoint().z + 10.0f);
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    // The sample pony has no "#Name" node: the look-at point still serves; the name plate stands
    // half the head height (and the plate offset) over it.
    EXPECT_EQ(m_spChar->GetNameTagAnchor(), nullptr);
    // With no name node the plate height is the look-at height plus half the head height plus this
    // offset. A head height of 30, for example, would put it 15 + 2 = 17 above the look-at point.
    m_spChar->SetNamePlateOffset(2.0f);
    EXPECT_FLOAT_EQ(m_spChar->GetNamePlatePos().z, m_spChar->GetLookAtCameraPoint().z +
                                                       m_spChar->GetModel().GetHeadHeight() * 0.5f + 2.0f);
    NiNode* pkMountRoot = static_cast<NiNode*>(m_spChar->GetRide().spMount->GetSceneRoot());
    ASSERT_NE(pkMountRoot, nullptr);
    // The smart pointer keeps the node alive on the test's side even after Dismount lets go of the
    // mount it hangs from.
    NiRefPtr<NiNode> spName(new NiNode());
    spName->SetName("#Name");
    spName->SetTranslate(NiPoint3(0.0f, 0.0f, 64.0f));
    pkMountRoot->AttachChild(spName.get());
    // Works out the new node's world position, which the comparisons below read. The node was
    // attached after Mount, so the anchor can't have been settled at mounting time.
    m_spChar->GetRoot()->Update(0.0f, false);
    EXPECT_EQ(m_spChar->GetNameTagAnchor(), spName.get());
    const NiPoint3 kTag = m_spChar->GetNameTagPoint();
    const NiPoint3 kWorld = spName->GetWorldTranslate();
    EXPECT_FLOAT_EQ(kTag.x, kWorld.x);
    EXPECT_FLOAT_EQ(kTag.y, kWorld.y);
    EXPECT_FLOAT_EQ(kTag.z, kWorld.z);
    // Makes sure the node stands higher than the on-foot rule would put the tag, so the two cases
    // can't be confused.
    EXPECT_GT(kTag.z, m_spChar->GetLookAtCameraPoint().z + 10.0f);
    // The name plate stands at the node's height over the look-at point.
    const NiPoint3 kPlate = m_spChar->GetNamePlatePos();
    EXPECT_FLOAT_EQ(kPlate.x, m_spChar->GetLookAtCameraPoint().x);
    // The plate offset of 2 is still set but isn't added here, because the node's height replaces
    // the whole head height sum.
    EXPECT_FLOAT_EQ(kPlate.z, kWorld.z);
    // Off the mount the node no longer counts.
    m_spChar->Dismount();
    EXPECT_EQ(m_spChar->GetNameTagAnchor(), nullptr);
}

TEST_F(CharRideTest, MountingAgainReplacesTheMountAndAnUnknownIdLeavesTheRiderOnFoot)
{
    m_spChar->Mount(kPonyRiding);
    // Held only to compare addresses with the second mount and never dereferenced, since the first
    // mount may be gone by then.
    NiSequenceDirector* pkFirst = m_spChar->GetRide().spMount.get();
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    EXPECT_NE(m_spChar->GetRide().spMount.get(), pkFirst) << "a fresh mount";
    EXPECT_EQ(m_spChar->GetMountHolder()->GetChildCount(), 1u) << "the old mount is gone";
    EXPECT_EQ(BodyNode()->GetParent(), Chair());

    // The first id arrives while riding and must remove the present mount. By the second the rider
    // is already on foot and must stay there.
    for (uint16_t usId : {kNoModelRiding, uint16_t(999)})
    {
        m_spChar->Mount(usId);
        EXPECT_FALSE(m_spChar->IsRiding()) << usId;
        EXPECT_EQ(BodyNode()->GetParent(), m_spChar->GetModelHolder());
        EXPECT_EQ(m_spChar->GetMountHolder()->GetChildCount(), 0u);
    }
}

TEST_F(CharRideTest, TheMountWalksAndRunsWithTheRiderChangingWithinOneFrame)
{
    m_spChar->Mount(kPonyRiding);
    m_spChar->SetRunMode(0);
    // The target is 500 units away so that the character is still on its way after both short
    // steps.
    m_spChar->MoveTo(NiPoint3(0, 500, 0));
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    ASSERT_TRUE(m_spChar->IsMoving());
    EXPECT_EQ(m_spChar->GetRide().spMount->GetTargetId(), RideInfo::kWalk);
    EXPECT_EQ(m_spChar->GetActionMgr(Char::ACTIONS_MOUNT).GetAction()->iSequenceId, RideInfo::kWalk);
    // The gait changes in the middle of the move, and a single step must carry it over to the
    // mount's director and its action slot alike.
    m_spChar->SetRunMode(1);
    m_fTime += 0.05f;
    StepFrame(*m_spChar, m_fTime);
    EXPECT_EQ(m_spChar->GetRide().spMount->GetTargetId(), RideInfo::kRun);
    EXPECT_EQ(m_spChar->GetActionMgr(Char::ACTIONS_MOUNT).GetAction()->iSequenceId, RideInfo::kRun);
}

TEST_F(CharRideTest, ARiderComingIntoViewSitsInItsPoseOnTheIdlingMount)
{
    m_spChar->Mount(kPonyRiding);
    ASSERT_TRUE(m_spChar->IsRiding());
    // Looked up by name so that the test follows whatever number the body's table gives the pose.
    const ActionRecord* pkPose = m_spChar->GetBodyActionTable()->FindBySequenceName("Emotion_ActPetSit");
    ASSERT_NE(pkPose, nullptr);
    for (const bool bBattle : {false, true})
    {
        // Puts the rider in another sequence on each pass. Without it the second pass would begin
        // in the sitting pose left by the first and prove nothing.
        ASSERT_TRUE(m_spChar->PlaySequence(202010)) << "running before";
        m_spChar->StartActionSequence(bBattle);
        EXPECT_EQ(m_spChar->GetBaseSequence(), pkPose->iSequenceId) << bBattle;
        EXPECT_EQ(m_spChar->GetRide().spMount->GetTargetId(), RideInfo::kIdle) << bBattle;
    }
}

// The ride and pet-sit emotions play the body table's "Emotion_ActRide" and "Emotion_ActPetSit"
// sequences (the sample body gives each its own); a body whose table has neither plays nothing.
TEST_F(CharRideTest, TheRideAndPetSitEmotionsPlayTheirOwnSequencesAndNothingWithoutThem)
{
    const ActionRecord* pkRide = m_spChar->GetBodyActionTable()->FindBySequenceName("Emotion_ActRide");
    const ActionRecord* pkSit = m_spChar->GetBodyActionTable()->FindBySequenceName("Emotion_ActPetSit");
    ASSERT_NE(pkRide, nullptr);
    ASSERT_NE(pkSit, nullptr);
    // If both names led to the same sequence, a mix-up between the two emotions would go
    // unnoticed.
    ASSERT_NE(pkRide->iSequenceId, pkSit->iSequenceId) << "the sample poses must differ";
    ASSERT_NE(m_spChar->GetBaseSequence(), pkRide->iSequenceId);
    EXPECT_TRUE(m_spChar->PlayRideEmotion());
    EXPECT_EQ(m_spChar->GetBaseSequence(), pkRide->iSequenceId);
    EXPECT_TRUE(m_spChar->PlayPetSitEmotion());
    EXPECT_EQ(m_spChar->GetBaseSequence(), pkSit->iSequenceId);
    // Going back to the ride pose shows that it can also replace the sitting pose, not just the
    // idle one.
    EXPECT_TRUE(m_spChar->PlayRideEmotion());
    EXPECT_EQ(m_spChar->GetBaseSequence(), pkRide->iSequenceId);

    // In a monster's body the table has no rider poses: neither emotion plays anything.
    ASSERT_TRUE(m_spChar->Metamorphose(kMonster));
    // Fetched again after the change of body, because the character now uses the monster's table
    // and the records found earlier belong to the old one.
    const ActionTable* pkMonsterTable = m_spChar->GetBodyActionTable();
    ASSERT_NE(pkMonsterTable, nullptr);
    ASSERT_EQ(pkMonsterTable->FindBySequenceName("Emotion_ActRide"), nullptr);
    ASSERT_EQ(pkMonsterTable->FindBySequenceName("Emotion_ActPetSit"), nullptr);
    // A refused emotion must also leave the running sequence alone, so the return value by itself
    // isn't enough.
    const int32_t iBefore = m_spChar->GetBaseSequence();
    EXPECT_FALSE(m_spChar->PlayRideEmotion());
    EXPECT_FALSE(m_spChar->PlayPetSitEmotion());
    EXPECT_EQ(m_spChar->GetBaseSequence(), iBefore);
}

TEST_F(CharRideTest, ARiderTakesNoHitReaction)
{
    m_spChar->Mount(kPonyRiding);
    // Standing in the idle group, as a character on foot would react from.
    ASSERT_TRUE(m_spChar->PlaySequence(101010));
    const int32_t iBefore = m_spChar->GetBaseSequence();
    m_spChar->TryActDamage(0, false);
    EXPECT_EQ(m_spChar->GetBaseSequence(), iBefore);
    int32_t iGroup = -1;
    m_spChar->GetSequenceId(false, &iGroup, nullptr);
    // Checks the group as well as the base sequence, so a reaction that showed up only in the
    // reported group would be caught too.
    EXPECT_NE(iGroup, 400000);
}
}  // namespace charride
