/*
 * Checks how a single scene object handles transforms, properties, collision objects, controllers,
 * culling, renderer data, lookup, equality and debug output. The tests build small trees from
 * nodes and leaves, call an update, and then compare either the resulting state or the shared
 * SceneLog, in which the test doubles record their calls as tagged strings. Because the log keeps
 * growing, a test that checks it twice clears it in between. Reference counts are compared with
 * exact numbers, so an extra local smart pointer in those tests changes the expected values.
 */
#include "NiSceneTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/math/NiMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

class NiAVObjectTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so the scope is entered before the test body and
    // left after the body's local smart pointers have released their objects.
    SceneLoaderScope m_kScope;
};

namespace
{
// The angle is in radians about Z and defaults to 0, so callers that leave it out get a transform
// without rotation.
NiTransform3D AVTransform(float fX, float fY, float fZ, float fScale, float fZAngle = 0.0f)
{
    NiTransform3D kTransform;
    kTransform.m_kTranslate = NiPoint3(fX, fY, fZ);
    kTransform.m_fScale = fScale;
    kTransform.m_kRotate.FromZAngle(fZAngle);
    return kTransform;
}

// The tolerance is absolute and applies to each axis separately, which suits values around 1 such
// as the unit axes compared here.
bool AVPointNear(const NiPoint3& kA, const NiPoint3& kB)
{
    return std::abs(kA.x - kB.x) < 1e-5f && std::abs(kA.y - kB.y) < 1e-5f && std::abs(kA.z - kB.z) < 1e-5f;
}
} // namespace

TEST_F(NiAVObjectTest, AFreshObjectIsRigidWithIdentityTransformsAndAnEmptyBound)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf", 0.0f);
    // Only bit 4 is set at the start, the one that the debug output shows as SelUpdateRigid; the
    // selective, transform and property controller bits are clear.
    EXPECT_EQ(spLeaf->GetFlags(), 0x0010);
    EXPECT_EQ(spLeaf->GetParent(), nullptr);
    EXPECT_FALSE(spLeaf->GetLocalTransform().Differs(NiTransform3D()));
    EXPECT_FALSE(spLeaf->GetWorldTransform().Differs(NiTransform3D()));
    EXPECT_EQ(spLeaf->GetWorldBound().m_fRadius, 0.0f);
    EXPECT_EQ(spLeaf->GetCollisionObject(), nullptr);
    EXPECT_TRUE(spLeaf->GetPropertyList().IsEmpty());

    // Without a parent there is nothing to compose with, so after the update the world transform
    // must equal the local one, including rotation and scale.
    spLeaf->SetLocalTransform(AVTransform(1.0f, 2.0f, 3.0f, 2.0f, 0.5f));
    spLeaf->Update(0.0f);
    EXPECT_FALSE(spLeaf->GetWorldTransform().Differs(spLeaf->GetLocalTransform()));
}

TEST_F(NiAVObjectTest, WorldTransformComposesTheParentsWorldWithTheLocal)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    spRoot->AttachChild(spLeaf.get());
    spRoot->SetLocalTransform(AVTransform(10.0f, 0.0f, 0.0f, 2.0f, NI_HALF_PI));
    spLeaf->SetLocalTransform(AVTransform(1.0f, 0.0f, 0.0f, 3.0f));
    // One update at the root carries down to the leaf. It has to follow both SetLocalTransform
    // calls, because the world transforms are read straight afterwards.
    spRoot->Update(0.0f);

    // The root has no parent, so its local transform stands in for its world transform here. The
    // scales multiply: 2 * 3 = 6.
    const NiTransform3D kExpected = spRoot->GetLocalTransform().Compose(spLeaf->GetLocalTransform());
    EXPECT_FALSE(spLeaf->GetWorldTransform().Differs(kExpected));
    EXPECT_FLOAT_EQ(spLeaf->GetWorldScale(), 6.0f);
    EXPECT_TRUE(AVPointNear(spLeaf->GetWorldXAxis(), spLeaf->GetWorldRotate().GetColumn(0)));
}

TEST_F(NiAVObjectTest, PropertiesAreFoundNewestFirstButTheStateTakesTheOneNearerTheTail)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    NiRefPtr<NiMaterialProperty> spFirst = new NiMaterialProperty;
    NiRefPtr<NiMaterialProperty> spSecond = new NiMaterialProperty;
    spLeaf->AttachProperty(spFirst.get());
    spLeaf->AttachProperty(spSecond.get());
    // Attaching null adds no entry, so the count below stays at 2.
    spLeaf->AttachProperty(nullptr);

    EXPECT_EQ(spLeaf->GetPropertyList().GetCount(), 2u);
    // Two properties of one type may sit in the list together. The lookup answers with the one
    // attached last, while the state built further down ends up with the one attached first.
    EXPECT_EQ(spLeaf->GetProperty(NiProperty::MATERIAL), spSecond.get());
    EXPECT_EQ(spLeaf->GetProperty(NiProperty::ALPHA), nullptr);

    spLeaf->UpdateProperties();
    ASSERT_TRUE(spLeaf->m_spPropertyState);
    EXPECT_EQ(spLeaf->m_spPropertyState->GetAt(NiProperty::MATERIAL), spFirst.get());
    // A type that nobody attached is still filled in the state, with the shared default object,
    // although GetProperty answers null for it.
    EXPECT_EQ(spLeaf->m_spPropertyState->GetAt(NiProperty::ALPHA), NiDefaultProperties::GetDefault(NiProperty::ALPHA));
}

TEST_F(NiAVObjectTest, RemovePropertyHandsTheReferenceBackAndRemovePropertyObjectReleasesIt)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spLeaf->AttachProperty(spMaterial.get());
    spLeaf->AttachProperty(spAlpha.get());
    // One reference belongs to the local pointer and one to the leaf's list.
    EXPECT_EQ(spMaterial->GetRefCount(), 2u);

    // Removal is by type, and the property comes back to the caller. The count therefore stays at
    // 2 while spRemoved lives, even though the list has let go.
    NiRefPtr<NiProperty> spRemoved = spLeaf->RemoveProperty(NiProperty::MATERIAL);
    EXPECT_EQ(spRemoved.get(), spMaterial.get());
    EXPECT_EQ(spMaterial->GetRefCount(), 2u); // ours and the one handed back
    EXPECT_EQ(spLeaf->GetProperty(NiProperty::MATERIAL), nullptr);
    // A second removal of the same type finds nothing and gives back an empty result.
    EXPECT_FALSE(spLeaf->RemoveProperty(NiProperty::MATERIAL));

    spLeaf->RemovePropertyObject(spMaterial.get()); // not in the list: nothing
    EXPECT_EQ(spAlpha->GetRefCount(), 2u);
    spLeaf->RemovePropertyObject(spAlpha.get());
    // Nothing is handed back on this path, so the count falls from 2 to 1 and only the local
    // pointer remains.
    EXPECT_EQ(spAlpha->GetRefCount(), 1u);
    EXPECT_TRUE(spLeaf->GetPropertyList().IsEmpty());
}

TEST_F(NiAVObjectTest, PropertyStatesAreSharedWhereNothingChangesAndCopiedWhereSomethingDoes)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spPlain = new NiNode;
    NiRefPtr<SceneTestLeaf> spA = new SceneTestLeaf("a");
    NiRefPtr<SceneTestLeaf> spB = new SceneTestLeaf("b");
    NiRefPtr<SceneTestLeaf> spC = new SceneTestLeaf("c");
    spRoot->AttachChild(spPlain.get());
    spPlain->AttachChild(spA.get());
    spPlain->AttachChild(spB.get());
    spRoot->AttachChild(spC.get());

    NiRefPtr<NiMaterialProperty> spRootMaterial = new NiMaterialProperty;
    NiRefPtr<NiMaterialProperty> spOwnMaterial = new NiMaterialProperty;
    spRoot->AttachProperty(spRootMaterial.get());
    spC->AttachProperty(spOwnMaterial.get());
    // A single call at the root builds the states of the whole tree. It must come after the
    // properties are attached, since the states hold the result of that walk.
    spRoot->UpdateProperties();

    // a and b sit below a node without properties: one shared state.
    EXPECT_EQ(spA->m_spPropertyState.get(), spB->m_spPropertyState.get());
    EXPECT_EQ(spA->m_spPropertyState->GetAt(NiProperty::MATERIAL), spRootMaterial.get());
    // c has a property of its own: a copy with its own material.
    EXPECT_NE(spC->m_spPropertyState.get(), spA->m_spPropertyState.get());
    EXPECT_EQ(spC->m_spPropertyState->GetAt(NiProperty::MATERIAL), spOwnMaterial.get());
    // The copy replaces just the material; a type that neither c nor its ancestors set still
    // points to the default.
    EXPECT_EQ(spC->m_spPropertyState->GetAt(NiProperty::ZBUFFER), NiDefaultProperties::GetDefault(NiProperty::ZBUFFER));

    // Updating from below gathers the ancestors' properties too.
    spA->m_spPropertyState = nullptr;
    // The leaf's state was cleared and no parent passes one in, so the call has to climb through
    // spPlain to the root to find the material again.
    spA->UpdateProperties();
    ASSERT_TRUE(spA->m_spPropertyState);
    EXPECT_EQ(spA->m_spPropertyState->GetAt(NiProperty::MATERIAL), spRootMaterial.get());
    // The gathering did not disturb the root's own list.
    EXPECT_EQ(spRoot->GetPropertyList().GetCount(), 1u);
}

TEST_F(NiAVObjectTest, CollisionObjectsAreBoundBothWaysAndLetGoCleanly)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    NiRefPtr<SceneTestCollision> spCollision = new SceneTestCollision;
    // One call sets both directions. The leaf takes a counted reference, which gives 2 with the
    // local pointer.
    spLeaf->SetCollisionObject(spCollision.get());
    EXPECT_EQ(spLeaf->GetCollisionObject(), spCollision.get());
    EXPECT_EQ(spCollision->GetSceneObject(), spLeaf.get());
    EXPECT_EQ(spCollision->GetRefCount(), 2u);
    // Setting the object that is already bound must change nothing: no second reference is taken
    // and the link stays.
    spLeaf->SetCollisionObject(spCollision.get());
    EXPECT_EQ(spCollision->GetRefCount(), 2u);

    // The world-transform update refreshes the collision data.
    spLeaf->Update(0.0f);
    EXPECT_EQ(spCollision->m_iWorldUpdates, 1);

    // A collision object built for an object binds itself, once.
    NiRefPtr<SceneTestLeaf> spOther = new SceneTestLeaf("other");
    // The raw pointer takes no reference, so the count of 1 below is the owner's alone and pkBound
    // must not be used once spOther is gone.
    SceneTestCollision* pkBound = new SceneTestCollision(spOther.get());
    EXPECT_EQ(spOther->GetCollisionObject(), pkBound);
    EXPECT_EQ(pkBound->GetSceneObject(), spOther.get());
    EXPECT_EQ(pkBound->GetRefCount(), 1u);

    // Replacing or destroying the owner leaves no stale back link in an object held elsewhere.
    spLeaf->SetCollisionObject(nullptr);
    EXPECT_EQ(spCollision->GetSceneObject(), nullptr);
    spLeaf->SetCollisionObject(spCollision.get());
    // This drops the last reference to the leaf and destroys it, which shows that the collision
    // object's back link does not keep its owner alive. The collision object itself survives
    // through spCollision.
    spLeaf = nullptr;
    EXPECT_EQ(spCollision->GetSceneObject(), nullptr);
}

TEST_F(NiAVObjectTest, CollisionObjectsCompareByClassAndBinding)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    NiRefPtr<SceneTestCollision> spBound = new SceneTestCollision(spLeaf.get());
    NiRefPtr<SceneTestCollision> spUnbound = new SceneTestCollision;
    NiRefPtr<SceneTestCollision> spUnbound2 = new SceneTestCollision;
    // Being bound or not is part of the comparison, so two objects of the same class differ when
    // just one has a scene object.
    EXPECT_FALSE(spBound->IsEqual(spUnbound.get()));
    EXPECT_TRUE(spUnbound->IsEqual(spUnbound2.get()));

    const std::vector<std::string> kLines = NetDebugLines(*spBound);
    EXPECT_EQ(std::count(kLines.begin(), kLines.end(), "--- NiCollisionObject ---"), 2);
    // Searching backwards from position 0 can match only at the start of the string, so this is a
    // prefix test. The rest of the line is left out because it depends on the bound object.
    EXPECT_TRUE(std::any_of(kLines.begin(), kLines.end(),
                            [](const std::string& s) { return s.rfind("m_pkSceneObject = ", 0) == 0; }));
}

TEST_F(NiAVObjectTest, ControllersRunBeforeTheWorldTransformIsComposed)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    // The argument true makes this a controller that drives the transform; at time 5 it moves the
    // leaf to x = 5.
    SceneTestController* pkController = new SceneTestController(true);
    pkController->SetTarget(spLeaf.get());
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spMaterial->SetName("mat");
    (new SceneTestController(false))->SetTarget(spMaterial.get());
    spLeaf->AttachProperty(spMaterial.get());

    spLeaf->Update(5.0f);
    // The order is the point: property controllers, then the object's own, then the world
    // transform, then the bound. A world x of 5 is possible only if the controller wrote the local
    // transform before it was composed.
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"ctl:mat", "ctl:leaf", "xf:leaf", "bound:leaf"}));
    EXPECT_FLOAT_EQ(spLeaf->GetWorldTranslate().x, 5.0f);

    SceneLog().clear();
    // With false the controllers are skipped, yet the world transform and the bound are still
    // recomputed.
    spLeaf->Update(6.0f, false);
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"xf:leaf", "bound:leaf"}));
}

TEST_F(NiAVObjectTest, LeafSelectiveFlagsFollowItsControllers)
{
    struct Case
    {
        bool bTransformController;
        bool bOtherController;
        bool bPropertyController;
        // Stands for the answer from above: true when an ancestor's transform may change, which
        // makes the leaf recompose even without controllers of its own.
        bool bTransformsIn;
        uint16_t usFlags; // bits 1-4
        bool bSelective;
        bool bRigid;
    };
    // Bit values add up per row: 0x02 selective, 0x04 transforms, 0x08 property controllers, 0x10
    // rigid. A transform controller gives 0x02 + 0x04 + 0x10 = 0x16. In that row the leaf keeps
    // its own rigid bit, while the bRigid handed back to the caller is false.
    const Case akCases[] = {
        {false, false, false, false, 0x10, false, true},
        {false, false, false, true, 0x16, true, true},
        {true, false, false, false, 0x16, true, false},
        {false, true, false, false, 0x12, true, true},
        {false, false, true, false, 0x1A, true, true},
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
        // Starting with every bit set shows that the computation clears the bits that do not
        // apply, and does not merely add new ones.
        spLeaf->SetFlags(0xFFFF);
        if (kCase.bTransformController)
            (new SceneTestController(true))->SetTarget(spLeaf.get());
        if (kCase.bOtherController)
            (new SceneTestController(false))->SetTarget(spLeaf.get());
        NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
        if (kCase.bPropertyController)
        {
            (new SceneTestController(false))->SetTarget(spMaterial.get());
            spLeaf->AttachProperty(spMaterial.get());
        }
        // Both outputs start with the opposite of the expected value, so a call that failed to
        // write them would fail the check.
        bool bSelective = !kCase.bSelective;
        bool bRigid = !kCase.bRigid;
        spLeaf->ComputeSelectiveUpdateFlags(bSelective, kCase.bTransformsIn, bRigid);
        // The mask 0x1E keeps bits 1 to 4, and the streamed number is the row of the table, which
        // identifies the failing case.
        EXPECT_EQ(spLeaf->GetFlags() & 0x1E, kCase.usFlags) << int(&kCase - akCases);
        EXPECT_EQ(spLeaf->GetFlags() & 0xFFE1, 0xFFE1); // other bits untouched
        EXPECT_EQ(bSelective, kCase.bSelective);
        EXPECT_EQ(bRigid, kCase.bRigid);
    }
}

TEST_F(NiAVObjectTest, SelectiveUpdateOfALeafComposesOnlyWhenAsked)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    (new SceneTestController(false))->SetTarget(spLeaf.get());
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spMaterial->SetName("mat");
    (new SceneTestController(false))->SetTarget(spMaterial.get());
    spLeaf->AttachProperty(spMaterial.get());

    spLeaf->SetFlags(0x0012); // selective, no transforms, no property controllers
    spLeaf->SelectiveUpdate(1.0f);
    // The flags are set by hand and decide alone what runs: the material has a controller, but
    // with 0x08 clear it is not visited, and with 0x04 clear nothing is composed.
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"ctl:leaf"}));

    SceneLog().clear();
    spLeaf->SetFlags(0x001E);
    spLeaf->SelectiveUpdate(1.0f);
    // With all four bits set the selective update goes through the same steps, in the same order,
    // as a full update.
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"ctl:mat", "ctl:leaf", "xf:leaf", "bound:leaf"}));
}

TEST_F(NiAVObjectTest, FindObjectByNameIsExactAndToleratesNull)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("Leaf");
    EXPECT_EQ(spLeaf->FindObjectByName("Leaf"), spLeaf.get());
    // The comparison respects case and needs the whole name, so neither a different case nor a
    // leading part matches.
    EXPECT_EQ(spLeaf->FindObjectByName("leaf"), nullptr);
    EXPECT_EQ(spLeaf->FindObjectByName("Lea"), nullptr);
    EXPECT_EQ(spLeaf->FindObjectByName(nullptr), nullptr);
    NiRefPtr<SceneTestLeaf> spUnnamed = new SceneTestLeaf;
    EXPECT_EQ(spUnnamed->FindObjectByName(""), nullptr);
}

TEST_F(NiAVObjectTest, CullSkipsApplicationCulledObjectsAndOtherwiseAsksTheCuller)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    // No culler is needed as long as the path does not use one; with no test hook set, the leaf is
    // simply reported as visible.
    spLeaf->Cull(nullptr);
    EXPECT_EQ(SceneLog(), (std::vector<std::string>{"visible:leaf"}));

    // The hook is a lambda without captures, so the list it fills has to be static. It is emptied
    // first because a static outlives one run of the test.
    static std::vector<NiAVObject*> s_kTested;
    s_kTested.clear();
    NiAVObject::SetCullTestHook([](NiSceneCuller*, NiAVObject* pkObject) { s_kTested.push_back(pkObject); });
    SceneLog().clear();
    spLeaf->Cull(nullptr);
    EXPECT_EQ(s_kTested, (std::vector<NiAVObject*>{spLeaf.get()}));
    // The hook takes the place of the normal visibility step, so the leaf logs nothing.
    EXPECT_TRUE(SceneLog().empty());

    spLeaf->SetAppCulled(true);
    spLeaf->Cull(nullptr);
    // The culled bit is looked at before the hook, so the count stays at 1.
    EXPECT_EQ(s_kTested.size(), 1u);
}

TEST_F(NiAVObjectTest, ReleaseRendererDataDropsTheMaterialsData)
{
    // Declared before the leaf and the material, so it would also be destroyed after them; both
    // may still call the renderer while they are being released.
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    spLeaf->ReleaseRendererData(&kRenderer);
    // A leaf without a material has nothing to purge, so the renderer is not asked at all.
    EXPECT_EQ(kRenderer.CountCalls("PurgeMaterial"), 0u);
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spLeaf->AttachProperty(spMaterial.get());
    spLeaf->ReleaseRendererData(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("PurgeMaterial"), 1u);
    spLeaf = nullptr;
    spMaterial = nullptr; // the material's own destructor asks once more
}

TEST_F(NiAVObjectTest, StartAnimationsReachesPropertiesAndChildren)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    spRoot->AttachChild(spLeaf.get());
    SceneTestController* pkRootController = new SceneTestController;
    pkRootController->SetTarget(spRoot.get());
    SceneTestController* pkLeafController = new SceneTestController;
    pkLeafController->SetTarget(spLeaf.get());
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    SceneTestController* pkPropertyController = new SceneTestController;
    pkPropertyController->SetTarget(spMaterial.get());
    spLeaf->AttachProperty(spMaterial.get());

    // Starting at the root must reach the child and also the property on that child, each
    // controller exactly once.
    NiTimeController::StartAnimations(spRoot.get(), 0.0f);
    EXPECT_EQ(pkRootController->m_iStarts, 1);
    EXPECT_EQ(pkLeafController->m_iStarts, 1);
    EXPECT_EQ(pkPropertyController->m_iStarts, 1);
}

TEST_F(NiAVObjectTest, EqualityLooksAtTheCulledBitTransformPropertiesAndCollision)
{
    // Each call builds a separate leaf with a separate material, so equality must come from
    // comparing contents and not from shared pointers.
    auto kMake = []() {
        NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
        spLeaf->SetTranslate(1.0f, 2.0f, 3.0f);
        spLeaf->AttachProperty(new NiMaterialProperty);
        return spLeaf;
    };
    NiRefPtr<SceneTestLeaf> spA = kMake();
    NiRefPtr<SceneTestLeaf> spB = kMake();
    EXPECT_TRUE(spA->IsEqual(spB.get()));

    spB->SetSelectiveUpdate(true); // bits other than 0 are not compared
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetAppCulled(true);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Each difference is undone before the next one is tried, so that every failed comparison has
    // a single cause.
    spB->SetAppCulled(false);

    spB->SetScale(2.0f);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetScale(1.0f);

    spB->AttachProperty(new NiAlphaProperty);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->RemoveProperty(NiProperty::ALPHA);
    EXPECT_TRUE(spA->IsEqual(spB.get()));

    // The constructor binds the new object to the leaf, which then holds it, so the result needs
    // no variable.
    new SceneTestCollision(spB.get());
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    new SceneTestCollision(spA.get());
    // Equality returns once both leaves have a collision object, although the two are separate
    // objects bound to different leaves.
    EXPECT_TRUE(spA->IsEqual(spB.get()));
}

TEST_F(NiAVObjectTest, DebugLinesListTheFieldsInOrder)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    spLeaf->AttachProperty(new NiMaterialProperty);
    new SceneTestCollision(spLeaf.get());
    const std::vector<std::string> kLines = NetDebugLines(*spLeaf);

    const char* apcOrder[] = {"--- NiAVObject ---", "m_bAppCulled = false", "m_localTranslate = (0,0,0)",
                              "m_fLocalScale = 1", "SelUpdate = false", "SelUpdateTransforms = false",
                              "SelUpdateRigid = true", "SelUpdatePropControllers = false"};
    int iLast = -1;
    for (const char* pcLine : apcOrder)
    {
        const int iAt = NetFindLine(kLines, pcLine);
        EXPECT_GT(iAt, iLast) << pcLine;
        iLast = iAt;
    }
    EXPECT_TRUE(std::any_of(kLines.begin(), kLines.end(),
                            [](const std::string& s) { return s.rfind("NiMaterialProperty = ", 0) == 0; }));
    EXPECT_TRUE(std::any_of(kLines.begin(), kLines.end(),
                            [](const std::string& s) { return s.rfind("m_spCollisionObject = ", 0) == 0; }));
    EXPECT_TRUE(std::any_of(kLines.begin(), kLines.end(),
                            [](const std::string& s) { return s.rfind("m_kWorldBound = ", 0) == 0; }));
}
