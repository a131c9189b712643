/*
 * Tests what lights and texture effects share: index, switch, revision, the lists of affected and
 * unaffected nodes, and how these are cloned, compared, printed and stored. Unaffected nodes enter
 * a light through a file, so those tests lay out objects with NetFileBuilder and SceneBodyBuilder
 * and load them. In such files an object's link is its position among the Add calls, and child,
 * effect and exclusion lists refer to those numbers. Excluding a node shows in the leaves' effect
 * states after UpdateEffects has run.
 */
#include "NiSceneTestSupport.h"

#include <gtest/gtest.h>

class NiDynamicEffectTest : public ::testing::Test
{
protected:
    SceneLoaderScope m_kScope;
};

namespace
{
// The version used by the tests that do not vary it.
constexpr uint32_t kEffectV20 = NiObjectStream::PackVersion(20, 0, 0, 4);
using EffectFields = SceneBodyBuilder::AVFields;
} // namespace

TEST_F(NiDynamicEffectTest, EffectsTakeConsecutiveIndicesAndStartSwitchedOn)
{
    NiRefPtr<NiAmbientLight> spFirst = new NiAmbientLight;
    NiRefPtr<NiTextureEffect> spSecond = new NiTextureEffect;
    // The two are of different classes yet get neighbouring indices, so the numbering is shared
    // between effect classes.
    EXPECT_EQ(spSecond->GetIndex(), spFirst->GetIndex() + 1);
    // The exact value depends on how many effects were made earlier in the run, so just the lower
    // bound is checked.
    EXPECT_GE(spFirst->GetIndex(), 2);
    EXPECT_TRUE(spFirst->GetSwitch());
    EXPECT_EQ(spFirst->GetRevisionID(), 1u);
    EXPECT_EQ(spFirst->GetSpareWord(), 0u);
    EXPECT_EQ(spFirst->GetEffectType(), uint32_t(NiDynamicEffect::AMBIENT_LIGHT));
    EXPECT_EQ(spSecond->GetEffectType(), uint32_t(NiDynamicEffect::TEXTURE_EFFECT));
}

TEST_F(NiDynamicEffectTest, ACloneTakesANewIndexAndCopiesTheRest)
{
    NiRefPtr<NiPointLight> spLight = new NiPointLight;
    spLight->SetSwitch(false);
    spLight->SetSpareWord(77);
    // The revision starts at 1; this call makes it 2 and the colour change below makes it 3. The
    // switch, spare word, dimmer and attached node add nothing to it.
    spLight->IncRevisionID();
    spLight->SetDimmer(0.25f);
    spLight->SetDiffuseColor(NiColorRGB(0.1f, 0.2f, 0.3f));
    NiRefPtr<NiNode> spNode = new NiNode;
    spLight->AttachAffectedNode(spNode.get());

    NiRefPtr<NiObject> spCloneObject = spLight->Clone();
    NiPointLight* pkClone = static_cast<NiPointLight*>(spCloneObject.get());
    // The index identifies one effect, so the clone takes a fresh one while the other values are
    // carried over.
    EXPECT_NE(pkClone->GetIndex(), spLight->GetIndex());
    EXPECT_FALSE(pkClone->GetSwitch());
    EXPECT_EQ(pkClone->GetSpareWord(), 77u);
    EXPECT_EQ(pkClone->GetRevisionID(), 3u) << "the raise and the colour change, copied";
    EXPECT_EQ(pkClone->GetDimmer(), 0.25f);
    EXPECT_EQ(pkClone->GetDiffuseColor().b, 0.3f);
    EXPECT_TRUE(pkClone->GetAffectedNodeList().IsEmpty()); // node lists are not copied
}

TEST_F(NiDynamicEffectTest, AnExcludedNodesWholeSubtreeLosesTheEffect)
{
    // root (light L, unaffected: excluded) - excluded - deep - a
    //                                       - b
    //      - light L
    NiObjectStream kStream;
    NetFileBuilder kFile(kEffectV20);
    SceneBodyBuilder kB(kEffectV20);
    // The first list holds the children and the second the effects, so the light with link 5 is
    // both a child of the root and an effect on it.
    kFile.Add("NiNode", kB.Node("root", EffectFields(), {1, 4, 5}, {5}));         // 0
    kFile.Add("NiNode", kB.Node("excluded", EffectFields(), {2}));                // 1
    kFile.Add("NiNode", kB.Node("deep", EffectFields(), {3}));                    // 2
    kFile.Add("SceneTestLeaf", kB.Leaf("a", EffectFields(), NiSphereBound()));    // 3
    kFile.Add("SceneTestLeaf", kB.Leaf("b", EffectFields(), NiSphereBound()));    // 4
    // The light's body is built in file order: the common scene part, the effect part, and then
    // the dimmer and colours.
    NetBytes kLight = kB.AVPart("light", EffectFields());
    // The 1 switches the light on, and the list names link 1, the node "excluded", as unaffected.
    kB.EffectPart(kLight, 1, {1});
    SceneBodyBuilder::LightPart(kLight, 1.0f, NiColorRGB(1, 1, 1), NiColorRGB(1, 1, 1), NiColorRGB(1, 1, 1));
    kFile.Add("NiAmbientLight", kLight); // 5
    kFile.Top(0);
    NiRefPtr<NiObject> spRootObject = SceneLoad(kStream, kFile.Build());
    ASSERT_TRUE(spRootObject) << kStream.GetLastErrorText();
    NiNode* pkRoot = static_cast<NiNode*>(spRootObject.get());
    NiNode* pkExcluded = static_cast<NiNode*>(pkRoot->FindObjectByName("excluded"));
    NiAmbientLight* pkLight = static_cast<NiAmbientLight*>(pkRoot->FindObjectByName("light"));
    SceneTestLeaf* pkA = static_cast<SceneTestLeaf*>(pkRoot->FindObjectByName("a"));
    SceneTestLeaf* pkB = static_cast<SceneTestLeaf*>(pkRoot->FindObjectByName("b"));
    ASSERT_TRUE(pkExcluded && pkLight && pkA && pkB);
    EXPECT_TRUE(pkLight->ExcludesNode(pkExcluded));
    // This call answers for the node it is given; the root is affected by the light and not on the
    // excluded list.
    EXPECT_FALSE(pkLight->ExcludesNode(pkRoot));
    const std::vector<std::string> kLines = NetDebugLines(*pkLight);
    const int iHeader = NetFindLine(kLines, "--- NiDynamicEffect ---");
    ASSERT_GE(iHeader, 0);
    // Finding the text at position 0 means the line starts with it; what follows the equals sign
    // is left unchecked. The root takes number 0, and the excluded node goes on with 1 instead of
    // starting again at 0.
    EXPECT_EQ(kLines[iHeader + 1].rfind("affected node[0] = ", 0), 0u);
    EXPECT_EQ(kLines[iHeader + 2].rfind("unaffected node[1] = ", 0), 0u);

    // The update works down from the root. "b" receives the light, while on the way to "a" it is
    // taken out at "excluded", two levels above the leaf.
    pkRoot->UpdateEffects();
    ASSERT_TRUE(pkB->m_spEffectState);
    EXPECT_EQ(pkB->m_spEffectState->GetLights(), (NiInheritedEffects::EffectList{pkLight}));
    ASSERT_TRUE(pkA->m_spEffectState); // an empty private state, not the shared one
    EXPECT_TRUE(pkA->m_spEffectState->GetLights().empty());

    // Updating from inside the excluded subtree gathers the same answer.
    pkA->m_spEffectState = nullptr;
    // Starting at the leaf, the update has to gather effects from the nodes above it and still
    // respect the exclusion found there.
    pkA->UpdateEffects();
    ASSERT_TRUE(pkA->m_spEffectState);
    EXPECT_TRUE(pkA->m_spEffectState->GetLights().empty());
    // The shared state of b was not touched by the removal.
    EXPECT_EQ(pkB->m_spEffectState->GetLights().size(), 1u);

    pkLight->ClearUnaffectedNodes();
    // Emptying the list does not alter states already computed; this update is what gives "a" the
    // light.
    pkRoot->UpdateEffects();
    EXPECT_EQ(pkA->m_spEffectState->GetLights().size(), 1u);
}

TEST_F(NiDynamicEffectTest, TheEffectPartFollowsTheFileVersion)
{
    // A file version and which of the two optional fields a file of that version holds.
    struct Case
    {
        uint32_t uiVersion;
        bool bSwitchRead;
        bool bUnaffectedRead;
    };
    const Case akCases[] = {
        {NiObjectStream::PackVersion(10, 0, 1, 0), false, false},
        {NiObjectStream::PackVersion(10, 0, 1, 14), false, true},
        {NiObjectStream::PackVersion(10, 1, 0, 102), true, true},
        {kEffectV20, true, true},
    };
    for (const Case& kCase : akCases)
    {
        NiObjectStream kStream;
        NetFileBuilder kFile(kCase.uiVersion);
        SceneBodyBuilder kB(kCase.uiVersion);
        kFile.Add("NiNode", kB.Node("root", EffectFields(), {1, 2}));
        NetBytes kLight = kB.AVPart("light", EffectFields());
        // The switch is given as off, the opposite of a new light's state, so the result shows
        // whether it was read. The list names link 2, the node "other".
        kB.EffectPart(kLight, 0, {2});
        SceneBodyBuilder::LightPart(kLight, 0.5f, NiColorRGB(0.1f, 0.2f, 0.3f), NiColorRGB(0.4f, 0.5f, 0.6f),
                                    NiColorRGB(0.7f, 0.8f, 0.9f));
        kLight.F32(1.0f).F32(2.0f).F32(3.0f); // attenuation
        kFile.Add("NiPointLight", kLight);
        kFile.Add("NiNode", kB.Node("other", EffectFields(), {}));
        kFile.Top(0);
        NiRefPtr<NiObject> spRoot = SceneLoad(kStream, kFile.Build());
        ASSERT_TRUE(spRoot) << std::hex << kCase.uiVersion << " " << kStream.GetLastErrorText();
        NiPointLight* pkLight = static_cast<NiPointLight*>(static_cast<NiNode*>(spRoot.get())->GetAt(0));
        // A light whose file holds the switch ends up off; in the two older versions it keeps the
        // on state it was created with.
        EXPECT_EQ(pkLight->GetSwitch(), !kCase.bSwitchRead) << std::hex << kCase.uiVersion;
        EXPECT_EQ(pkLight->GetUnaffectedNodeList().GetCount(), kCase.bUnaffectedRead ? 1u : 0u);
        // The dimmer, colours and attenuation follow the effect part. Reading a switch or list
        // that is absent, or missing one that is there, would shift these values.
        EXPECT_EQ(pkLight->GetDimmer(), 0.5f);
        EXPECT_EQ(pkLight->GetSpecularColor().g, 0.8f);
        EXPECT_EQ(pkLight->GetQuadraticAttenuation(), 3.0f);
    }
}

TEST_F(NiDynamicEffectTest, UnaffectedNodesRoundTripInOrder)
{
    // Built through a file (the scene graph offers no call that excludes a node).
    NiObjectStream kStream;
    NetFileBuilder kFile(kEffectV20);
    SceneBodyBuilder kB(kEffectV20);
    kFile.Add("NiNode", kB.Node("root", EffectFields(), {1, 2, 3}));
    kFile.Add("NiNode", kB.Node("first", EffectFields(), {}));
    kFile.Add("NiNode", kB.Node("second", EffectFields(), {}));
    NetBytes kLight = kB.AVPart("light", EffectFields());
    // Link 2 is "second" and link 1 is "first", so the file stores them in the reverse of the
    // order the loaded list must have.
    kB.EffectPart(kLight, 1, {2, 1});
    SceneBodyBuilder::LightPart(kLight, 1.0f, NiColorRGB(), NiColorRGB(), NiColorRGB());
    kFile.Add("NiDirectionalLight", kLight);
    kFile.Top(0);
    NiRefPtr<NiObject> spLoaded = SceneLoad(kStream, kFile.Build());
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    NiDynamicEffect* pkLight = static_cast<NiDynamicEffect*>(static_cast<NiNode*>(spLoaded.get())->GetAt(2));
    // Stored last first: the list reads first, second.
    EXPECT_STREQ(pkLight->GetUnaffectedNodeList().GetHead()->GetName(), "first");
    EXPECT_STREQ(pkLight->GetUnaffectedNodeList().GetTail()->GetName(), "second");

    NiObjectStream kAgain;
    // Loading reverses the stored order, so saving has to write the list last first. If it wrote
    // first to last, the order would flip with each round trip.
    NiRefPtr<NiObject> spAgain = SceneLoad(kAgain, SceneSave({spLoaded.get()}));
    ASSERT_TRUE(spAgain) << kAgain.GetLastErrorText();
    NiDynamicEffect* pkAgain = static_cast<NiDynamicEffect*>(static_cast<NiNode*>(spAgain.get())->GetAt(2));
    EXPECT_STREQ(pkAgain->GetUnaffectedNodeList().GetHead()->GetName(), "first");
    EXPECT_STREQ(pkAgain->GetUnaffectedNodeList().GetTail()->GetName(), "second");
    EXPECT_TRUE(spLoaded->IsEqual(spAgain.get()));
}

TEST_F(NiDynamicEffectTest, AnUnaffectedLinkToANonNodeIsMalformed)
{
    NiObjectStream kStream;
    NetFileBuilder kFile(kEffectV20);
    SceneBodyBuilder kB(kEffectV20);
    kFile.Add("NiNode", kB.Node("root", EffectFields(), {1, 2}));
    kFile.Add("SceneTestLeaf", kB.Leaf("leaf", EffectFields(), NiSphereBound()));
    NetBytes kLight = kB.AVPart("light", EffectFields());
    // Link 1 is the leaf, a valid object in the file but not a node. The load fails as a whole
    // instead of leaving the entry out.
    kB.EffectPart(kLight, 1, {1});
    SceneBodyBuilder::LightPart(kLight, 1.0f, NiColorRGB(), NiColorRGB(), NiColorRGB());
    kFile.Add("NiAmbientLight", kLight);
    kFile.Top(0);
    EXPECT_FALSE(NetLoad(kStream, kFile.Build()));
    EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
}

TEST_F(NiDynamicEffectTest, EqualityCountsNodesAndDebugLinesNumberThemOnward)
{
    NiRefPtr<NiNode> spA = new NiNode;
    NiRefPtr<NiNode> spB = new NiNode;
    NiRefPtr<NiAmbientLight> spOne = new NiAmbientLight;
    NiRefPtr<NiAmbientLight> spTwo = new NiAmbientLight;
    // The comparison looks at how many nodes are attached, not which ones: 0 and 0 are equal, 1
    // and 0 are not, and 1 and 1 are equal although spA and spB are different nodes.
    EXPECT_TRUE(spOne->IsEqual(spTwo.get()));
    spOne->AttachAffectedNode(spA.get());
    EXPECT_FALSE(spOne->IsEqual(spTwo.get()));
    spTwo->AttachAffectedNode(spB.get());
    EXPECT_TRUE(spOne->IsEqual(spTwo.get()));
    spOne->AttachAffectedNode(spB.get());

    const std::vector<std::string> kLines = NetDebugLines(*spOne);
    const int iHeader = NetFindLine(kLines, "--- NiDynamicEffect ---");
    ASSERT_GE(iHeader, 0);
    EXPECT_EQ(kLines[iHeader + 1].rfind("affected node[0] = ", 0), 0u);
    EXPECT_EQ(kLines[iHeader + 2].rfind("affected node[1] = ", 0), 0u);
    // With two affected nodes and no unaffected ones, the next class header follows directly after
    // the two numbered lines.
    EXPECT_EQ(kLines[iHeader + 3], "--- NiLight ---");
}
