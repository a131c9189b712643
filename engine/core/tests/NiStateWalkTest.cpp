// The walk of the property and effect states that is skipped while the scene graph counts no
// change it depends on: after every kind of change the leaves' states are those a full walk gives.
#include "NiSceneTestSupport.h"

#include "engine/core/property/NiWireframeProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// What a leaf was handed: the property of each slot and the effects of each list.
struct LeafStates
{
    // Indexed by slot and compared by address, so a replaced property counts as a change even when
    // its fields are equal, while editing a field of the same object does not. The pointers hold
    // no reference.
    std::vector<const NiProperty*> kProperties;
    // Tells a leaf that has no effect state at all from one whose effect state is empty.
    bool bEffects = false;
    NiInheritedEffects::EffectList kLights;
    NiInheritedEffects::EffectList kProjectedLights;
    const NiTextureEffect* pkEnvironmentMap = nullptr;

    bool operator==(const LeafStates&) const = default;
};

// Writes an entry for every slot, null when the leaf has no property state, so two results always
// have the same length and a property type can be used as the index.
LeafStates StatesOf(const SceneTestLeaf& kLeaf)
{
    LeafStates kStates;
    for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
        kStates.kProperties.push_back(kLeaf.m_spPropertyState ? kLeaf.m_spPropertyState->GetAt(i) : nullptr);
    if (const NiInheritedEffects* pkEffects = kLeaf.m_spEffectState.get())
    {
        kStates.bEffects = true;
        kStates.kLights = pkEffects->GetLights();
        kStates.kProjectedLights = pkEffects->GetProjectedLights();
        kStates.pkEnvironmentMap = pkEffects->GetEnvironmentMap();
    }
    return kStates;
}

// A figure in a world: world -> group -> figure -> body -> leaf, with a second group, a second
// figure beside it and a light that is not yet attached anywhere.
struct FigureScene
{
    NiRefPtr<NiNode> spWorld = new NiNode;
    NiRefPtr<NiNode> spGroup = new NiNode;
    NiRefPtr<NiNode> spOtherGroup = new NiNode;
    NiRefPtr<NiNode> spFigure = new NiNode;
    NiRefPtr<NiNode> spBody = new NiNode;
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    NiRefPtr<NiNode> spOtherFigure = new NiNode;
    NiRefPtr<SceneTestLeaf> spOtherLeaf = new SceneTestLeaf("otherLeaf");
    NiRefPtr<NiPointLight> spLight = new NiPointLight;
    NiRefPtr<NiTextureEffect> spTextureEffect = new NiTextureEffect;
    NiRefPtr<NiMaterialProperty> spBodyMaterial = new NiMaterialProperty;
    NiRefPtr<NiAlphaProperty> spGroupAlpha = new NiAlphaProperty;
    NiRefPtr<NiZBufferProperty> spOtherGroupZBuffer = new NiZBufferProperty;

    FigureScene()
    {
        spWorld->AttachChild(spGroup.get());
        spWorld->AttachChild(spOtherGroup.get());
        spGroup->AttachChild(spFigure.get());
        spGroup->AttachChild(spOtherFigure.get());
        spFigure->AttachChild(spBody.get());
        spBody->AttachChild(spLeaf.get());
        spOtherFigure->AttachChild(spOtherLeaf.get());
        // The two groups carry different property types, so moving the figure from one to the
        // other changes both the alpha and the z-buffer slot of the leaf.
        spBody->AttachProperty(spBodyMaterial.get());
        spGroup->AttachProperty(spGroupAlpha.get());
        spOtherGroup->AttachProperty(spOtherGroupZBuffer.get());
        // Attached to the group rather than the figure, so the leaf gets the environment map only
        // through an ancestor and loses it when the figure leaves the group.
        spTextureEffect->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
        spTextureEffect->AttachAffectedNode(spGroup.get());
    }
};

// The states a full walk from the figure gives now; the leaf's states are put back after.
LeafStates FullWalkStates(FigureScene& rkScene)
{
    SceneTestLeaf& rkLeaf = *rkScene.spLeaf;
    // Holds references to the leaf's current states during the full walk. Without putting them
    // back, the leaf would already carry the expected result and a wrongly skipped walk could not
    // be noticed.
    NiRefPtr<NiInheritedProperties> spKeptProperties = rkLeaf.m_spPropertyState;
    NiRefPtr<NiInheritedEffects> spKeptEffects = rkLeaf.m_spEffectState;
    rkScene.spFigure->UpdateProperties();
    rkScene.spFigure->UpdateEffects();
    const LeafStates kStates = StatesOf(rkLeaf);
    rkLeaf.m_spPropertyState = spKeptProperties;
    rkLeaf.m_spEffectState = spKeptEffects;
    return kStates;
}
} // namespace

class NiStateWalkTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so this exists before the test body starts
    // and outlasts every scene created in it.
    SceneLoaderScope m_kScope;
};

// Each case runs the same sequence on a fresh scene: a first walk, a skipped one, the change, a
// walk that must match the full walk, and another skipped one.
TEST_F(NiStateWalkTest, AWalkIsSkippedUntilAChangeItReadsAndThenGivesWhatAFullWalkGives)
{
    struct Case
    {
        const char* pcName;
        std::function<void(FigureScene&)> fnChange;
        // Before the first walk, when the case needs more than the scene.
        std::function<void(FigureScene&)> fnSetUp = nullptr;
    };
    // Declared before the table because the lambdas of the destroyed-effect case capture it by
    // reference. The set-up fills it and the change clears it, which drops the reference the test
    // holds on the light.
    NiRefPtr<NiPointLight> spDoomedLight;
    const Case akCases[] = {
        {"a property attached above the figure",
         [](FigureScene& s) { s.spGroup->AttachProperty(new NiWireframeProperty); }},
        {"a property attached two levels above",
         [](FigureScene& s) { s.spWorld->AttachProperty(new NiWireframeProperty); }},
        {"a property attached to the leaf itself",
         [](FigureScene& s) { s.spLeaf->AttachProperty(new NiWireframeProperty); }},
        {"a property replaced below the figure",
         [](FigureScene& s) {
             // The new material is as plain as the old one; the states differ only because the
             // slot now points at another object.
             s.spBody->RemoveProperty(NiProperty::MATERIAL);
             s.spBody->AttachProperty(new NiMaterialProperty);
         }},
        {"a property removed above the figure by type",
         [](FigureScene& s) { s.spGroup->RemoveProperty(NiProperty::ALPHA); }},
        {"a property removed above the figure by pointer",
         [](FigureScene& s) { s.spGroup->RemovePropertyObject(s.spGroupAlpha.get()); }},
        {"a light attached above the figure",
         [](FigureScene& s) { s.spLight->AttachAffectedNode(s.spWorld.get()); }},
        {"a light attached below the figure", [](FigureScene& s) { s.spBody->AddEffect(s.spLight.get()); }},
        {"an effect detached above the figure",
         [](FigureScene& s) { s.spTextureEffect->RemoveAffectedNode(s.spGroup.get()); }},
        {"an effect's node taking all of its effects off",
         [](FigureScene& s) { s.spGroup->RemoveAllEffects(); }},
        {"an effect destroyed", [&](FigureScene&) { spDoomedLight = nullptr; },
         [&](FigureScene& s) {
             spDoomedLight = new NiPointLight;
             spDoomedLight->AttachAffectedNode(s.spGroup.get());
         }},
        {"an effect's texture mode changed",
         [](FigureScene& s) { s.spTextureEffect->SetTextureType(NiTextureEffect::PROJECTED_LIGHT); }},
        {"the figure moved to another group",
         [](FigureScene& s) { s.spOtherGroup->AttachChild(s.spFigure.get()); }},
        {"the figure detached from its group", [](FigureScene& s) { s.spGroup->DetachChild(s.spFigure.get()); }},
        {"the figure's group moved below another group",
         [](FigureScene& s) { s.spOtherGroup->AttachChild(s.spGroup.get()); }},
        {"the figure's group replaced by a new node in the same slot",
         [](FigureScene& s) {
             // The world must take the new node before the figure is attached to it, so that the
             // node has an owner and the figure ends up below the world again. Slot 0 is spGroup,
             // the first child attached by the FigureScene constructor. The leaf loses the group's
             // alpha property and environment map and gains the wireframe property.
             NiNode* pkNewGroup = new NiNode;
             pkNewGroup->AttachProperty(new NiWireframeProperty);
             NiRefPtr<NiAVObject> spOld = s.spWorld->SetChildAt(0, pkNewGroup);
             pkNewGroup->AttachChild(s.spFigure.get());
         }},
        {"the body detached and the leaf attached straight below the figure",
         [](FigureScene& s) {
             // The leaf survives the detach because the scene holds its own reference. Below the
             // figure it no longer inherits the body's material.
             s.spFigure->DetachChild(s.spBody.get());
             s.spFigure->AttachChild(s.spLeaf.get());
         }},
        {"the default properties made anew",
         [](FigureScene&) {
             // No node is touched here. The case expects the leaf to pick up the newly created
             // default objects, which differ from the old ones by address.
             NiDefaultProperties::ReleaseDefaults();
             NiDefaultProperties::CreateDefaults();
         }},
    };
    // Remembers whether the defaults already existed, so that the end of the test releases them
    // only if this test created them. The case that remakes them leaves them created, which keeps
    // this valid.
    const bool bDefaults = NiDefaultProperties::AreCreated();
    if (!bDefaults)
        NiDefaultProperties::CreateDefaults();
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        FigureScene kScene;
        if (k.fnSetUp)
            k.fnSetUp(kScene);
        NiAVObject::StateWalkRecord kWalk;
        EXPECT_TRUE(kScene.spFigure->UpdateStatesIfChanged(kWalk)) << "the first walk";
        // The order in which the two arguments are evaluated does not matter, since FullWalkStates
        // leaves the leaf's states as it found them.
        EXPECT_EQ(StatesOf(*kScene.spLeaf), FullWalkStates(kScene));
        EXPECT_FALSE(kScene.spFigure->UpdateStatesIfChanged(kWalk)) << "nothing changed";

        const LeafStates kBefore = StatesOf(*kScene.spLeaf);
        k.fnChange(kScene);
        // Taken before the conditional walk. A full walk is given no record, so kWalk still
        // predates the change and the next call has to walk by itself.
        const LeafStates kExpected = FullWalkStates(kScene);
        // Guards against a case that proves nothing: if the change did not alter the leaf, a
        // skipped walk would pass the comparison too.
        ASSERT_NE(kExpected, kBefore) << "the change alters the leaf's states";
        EXPECT_TRUE(kScene.spFigure->UpdateStatesIfChanged(kWalk));
        EXPECT_EQ(StatesOf(*kScene.spLeaf), kExpected);
        EXPECT_FALSE(kScene.spFigure->UpdateStatesIfChanged(kWalk)) << "nothing changed since";
    }
    if (!bDefaults)
        NiDefaultProperties::ReleaseDefaults();
}

// A false return alone could also mean that a needed walk was missed, so every case also compares
// the leaf, still holding the states of the first walk, with a full walk.
TEST_F(NiStateWalkTest, ChangesThatCannotReachTheFigureLeaveTheWalkSkipped)
{
    struct Case
    {
        const char* pcName;
        std::function<void(FigureScene&)> fnChange;
    };
    const Case akCases[] = {
        {"a property attached to the figure beside it",
         [](FigureScene& s) { s.spOtherFigure->AttachProperty(new NiWireframeProperty); }},
        {"a property attached to another group",
         [](FigureScene& s) { s.spOtherGroup->AttachProperty(new NiWireframeProperty); }},
        {"a child attached to the figure's group", [](FigureScene& s) { s.spGroup->AttachChild(new NiNode); }},
        {"a light attached to the figure beside it",
         [](FigureScene& s) { s.spLight->AttachAffectedNode(s.spOtherFigure.get()); }},
        {"the figure taken off its group and put back",
         [](FigureScene& s) {
             // Both calls change the figure's parent, but by the next check the same ancestors
             // stand above it, so the record must still count as current.
             s.spGroup->DetachChild(s.spFigure.get());
             s.spGroup->AttachChild(s.spFigure.get());
         }},
        // The states hold the properties themselves, so the change is drawn without a walk.
        {"a property's own field changed",
         [](FigureScene& s) { s.spGroupAlpha->SetTestRef(17); }},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        FigureScene kScene;
        NiAVObject::StateWalkRecord kWalk;
        // Fatal on failure, because the skip checked below means nothing unless the record was
        // first brought up to date.
        ASSERT_TRUE(kScene.spFigure->UpdateStatesIfChanged(kWalk));
        k.fnChange(kScene);
        EXPECT_FALSE(kScene.spFigure->UpdateStatesIfChanged(kWalk));
        EXPECT_EQ(StatesOf(*kScene.spLeaf), FullWalkStates(kScene));
    }
}

TEST_F(NiStateWalkTest, AForgottenRecordWalksAndChangesDuringAWalkAreSeenAtTheNext)
{
    FigureScene kScene;
    NiAVObject::StateWalkRecord kWalk;
    ASSERT_TRUE(kScene.spFigure->UpdateStatesIfChanged(kWalk));
    // Nothing in the scene has changed since the walk above, so only the cleared count can make
    // the next call walk.
    kWalk.uiCount = 0;
    EXPECT_TRUE(kScene.spFigure->UpdateStatesIfChanged(kWalk)) << "a record without a count walks";

    // A change counted after the count the walk began at (as one made while it runs) is newer
    // than the record.
    kWalk.uiCount = NiAVObject::GetStateChangeCount();
    EXPECT_FALSE(kScene.spFigure->UpdateStatesIfChanged(kWalk));
    // The body lies below the figure and the world but is neither an ancestor nor a descendant of
    // spOtherFigure, which is why the same record gives different answers in the checks below.
    kScene.spBody->AttachProperty(new NiWireframeProperty);
    EXPECT_GT(NiAVObject::GetStateChangeCount(), kWalk.uiCount);
    EXPECT_TRUE(kScene.spWorld->StatesChangedSince(kWalk)) << "a change below";
    EXPECT_FALSE(kScene.spOtherFigure->StatesChangedSince(kWalk)) << "an ancestor's own lists are untouched";
    // The two queries above leave the record as it was, so the walk is still due here.
    EXPECT_TRUE(kScene.spFigure->UpdateStatesIfChanged(kWalk));
    // Property types double as slot indices, and the slot must hold the very object attached to
    // the body.
    EXPECT_EQ(StatesOf(*kScene.spLeaf).kProperties[NiProperty::WIREFRAME],
              kScene.spBody->GetProperty(NiProperty::WIREFRAME));
}
