// Character groups and target candidates: 30 tinted groups with their lights (a 31st tint goes to
// the plain layer), the 28-degree cone, the 5 nearest candidates first, and the per-frame
// placement of registered characters (culled ones left out, the skill-area highlight in blue).
#include "client/world/map/CharacterGroups.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMarkerNode.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace charactergroupstest
{
TEST(CharacterGroupSetTest, ThirtyKeysGetGroupsWithTheirLightAndTheThirtyFirstNone)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot(new NiNode());
    CharacterGroupSet kGroups;
    // GroupFor returns the inner node that characters hang under, not the group node. The group
    // holds the light and the inner node side by side.
    NiNode* pkFirst = kGroups.GroupFor(0x00FF8040u, spRoot.get()); // red 0x40, green 0x80, blue 0xFF
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(kGroups.GroupFor(0x00FF8040u, spRoot.get()), pkFirst); // the same tint shares
    NiNode* pkGroup = kGroups.GetGroupNode(0);
    ASSERT_EQ(pkGroup->GetParent(), spRoot.get());
    ASSERT_EQ(pkGroup->GetArrayCount(), 2u); // the light, then the inner node
    auto* pkLight = dynamic_cast<NiAmbientLight*>(pkGroup->GetAt(0));
    ASSERT_NE(pkLight, nullptr);
    // The key keeps red in its lowest byte, so 0x40 gives 64 / 255, about 0.251.
    EXPECT_NEAR(pkLight->GetAmbientColor().r, 0x40 / 255.0f, 1e-6f);
    EXPECT_NEAR(pkLight->GetAmbientColor().g, 0x80 / 255.0f, 1e-6f);
    EXPECT_NEAR(pkLight->GetAmbientColor().b, 1.0f, 1e-6f);
    EXPECT_EQ(pkGroup->GetAt(1), pkFirst);
    // Together with the first tint these 29 keys use up all 30 groups, so the next new key gets
    // null and the caller must find another place for the character.
    for (uint32_t i = 1; i < CharacterGroupSet::kGroupCount; ++i)
        EXPECT_NE(kGroups.GroupFor(i, spRoot.get()), nullptr);
    EXPECT_EQ(spRoot->GetChildCount(), 30u);
    EXPECT_EQ(kGroups.GroupFor(0x12345u, spRoot.get()), nullptr);
    // Emptying keeps the groups and their keys.
    pkFirst->AttachChild(new NiNode());
    kGroups.EmptyGroups();
    EXPECT_EQ(pkFirst->GetChildCount(), 0u);
    // Since the key survives emptying, the same tint finds its old group and light again in the
    // next frame.
    EXPECT_EQ(kGroups.GetKey(0), 0x00FF8040u);
}

TEST(CharacterGroupSetTest, TheConeIsTwentyEightDegreesAndTheFiveNearestComeFirst)
{
    const NiPoint3 kCamera(0, 0, 0);
    const NiPoint3 kView(1, 0, 0);
    // Gives a point 100 units from the camera, turned by the given degrees from the view direction
    // in the xy plane.
    auto At = [](float fDegrees) {
        const float fRadians = fDegrees * 3.14159265f / 180.0f;
        return NiPoint3(100.0f * std::cos(fRadians), 100.0f * std::sin(fRadians), 0.0f);
    };
    EXPECT_TRUE(IsInTargetCone(kCamera, kView, At(0.0f)));
    EXPECT_TRUE(IsInTargetCone(kCamera, kView, At(27.0f)));
    EXPECT_TRUE(IsInTargetCone(kCamera, kView, At(-27.0f)));
    EXPECT_FALSE(IsInTargetCone(kCamera, kView, At(29.0f)));
    EXPECT_FALSE(IsInTargetCone(kCamera, kView, At(180.0f)));
    // A point on the camera itself has no direction. It is treated as a zero vector, which fails
    // the cone test.
    EXPECT_FALSE(IsInTargetCone(kCamera, kView, kCamera)); // zero length counts as (0, 0, 0)

    std::vector<GroupCharacter> kCandidates;
    for (const float fDistance : {60.0f, 10.0f, 50.0f, 30.0f, 20.0f, 40.0f})
    {
        GroupCharacter kChar;
        // The id repeats the distance, so the order after sorting can be read straight from the
        // ids.
        kChar.uiId = uintptr_t(fDistance);
        kChar.kLookAt = NiPoint3(fDistance, 0, 0);
        kCandidates.push_back(kChar);
    }
    SortNearestCandidates(kCandidates, kCamera);
    ASSERT_EQ(kCandidates.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(kCandidates[i].uiId, uintptr_t(10 * (i + 1)));
    EXPECT_EQ(kCandidates[5].uiId, 60u);
}

// Runs the world map singleton with a camera at the origin and stands in for the game through
// hooks. Add puts a character's description in a map and registers its node; UpdateCharacterGroups
// then asks kDescribe about nodes and reports culling through kSetCulled.
class CharacterGroupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine has to be up before the world creates its scene objects, and TearDown goes
        // the other way round.
        m_spEngine = std::make_unique<EngineStartupScope>();
        ASSERT_TRUE(World().Initialize(128.0f, 128.0f));
        // The camera at the origin looking along +x.
        NiCamera& rkCamera = *World().GetCamera();
        rkCamera.SetTranslate(0.0f, 0.0f, 0.0f);
        rkCamera.Update(0.0f);
        ASSERT_TRUE(rkCamera.LookAtPoint(NiPoint3(100.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
        rkCamera.Update(0.0f);
        // The view opens 0.6 to each side per unit of depth, about 31 degrees. At x = 300 it
        // reaches y = 180, so a character can be visible and still lie outside the 28-degree
        // target cone.
        World().SetMainFrustum(NiViewFrustum{-0.6f, 0.6f, 0.6f, -0.6f, 1.0f, 5000.0f, false});
        GetCharacterGroupHooks() = CharacterGroupHooks();
        GetCharacterGroupHooks().kDescribe = [this](NiAVObject* pkNode, GroupCharacter& rkOut) {
            const auto kFound = m_kChars.find(pkNode);
            // Returning false tells the caller that the node belongs to no known character.
            if (kFound == m_kChars.end())
                return false;
            rkOut = kFound->second;
            return true;
        };
        GetCharacterGroupHooks().kSetCulled = [this](uintptr_t uiId, bool bCulled) { m_kCulled[uiId] = bCulled; };
    }
    void TearDown() override
    {
        // The hooks capture this fixture while the world map outlives it, so they are replaced
        // before the fixture goes away.
        GetCharacterGroupHooks() = CharacterGroupHooks();
        World().Shutdown();
        m_spEngine.reset();
    }
    static WorldMap& World() { return WorldMap::Get(); }

    NiNode* Add(uintptr_t uiId, const NiPoint3& kAt, uint32_t uiTint, bool bHostile = false)
    {
        NiRefPtr<NiNode> spNode(new NiNode());
        spNode->SetTranslate(kAt);
        // Brings the world transform in line with the translation just set.
        spNode->Update(0.0f);
        GroupCharacter kChar;
        kChar.uiId = uiId;
        kChar.pkNode = spNode.get();
        kChar.kLookAt = kAt;
        kChar.kNameTag = kAt;
        kChar.uiTintKey = uiTint;
        kChar.bHostile = bHostile;
        m_kChars[spNode.get()] = kChar;
        EXPECT_TRUE(World().RegisterCharSceneNode(spNode.get()));
        // Holds a reference, so the raw pointer returned stays valid even while the character is
        // culled and has no parent.
        m_kNodes.push_back(spNode);
        return spNode.get();
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    std::map<NiAVObject*, GroupCharacter> m_kChars;
    // Last culled state reported for each character id.
    std::map<uintptr_t, bool> m_kCulled;
    std::vector<NiRefPtr<NiNode>> m_kNodes;
};

TEST_F(CharacterGroupsTest, VisibleCharactersHangUnderTheirTintsGroupOrThePlainLayer)
{
    NiNode* pkPlain = Add(1, NiPoint3(300, 0, 0), 0);
    NiNode* pkTintA = Add(2, NiPoint3(300, 20, 0), 0x0000FF);
    NiNode* pkTintA2 = Add(3, NiPoint3(300, -20, 0), 0x0000FF);
    NiNode* pkBehind = Add(4, NiPoint3(-300, 0, 0), 0);
    EXPECT_FALSE(World().RegisterCharSceneNode(nullptr));
    World().RegisterCharSceneNode(pkPlain); // no duplicates
    EXPECT_EQ(World().GetCharSceneNodeCount(), 4u);
    World().UpdateCharacterGroups(0.0f);
    EXPECT_EQ(pkPlain->GetParent(), World().GetCharacterLayer());
    ASSERT_NE(pkTintA->GetParent(), nullptr);
    EXPECT_EQ(pkTintA->GetParent(), pkTintA2->GetParent());
    // Three steps up from a character: the inner node, the tint's group, then the group root.
    EXPECT_EQ(pkTintA->GetParent()->GetParent()->GetParent(), World().GetCharacterGroupRoot());
    // A character behind the camera is left without a parent, so it is not in the drawn scene at
    // all.
    EXPECT_EQ(pkBehind->GetParent(), nullptr);
    EXPECT_TRUE(m_kCulled[4]);
    EXPECT_FALSE(m_kCulled[1]);

    // 31 distinct tints in one frame: the 31st stays in the plain layer.
    for (uintptr_t i = 0; i < 30; ++i)
        Add(100 + i, NiPoint3(400, float(i) * 2.0f, 0), uint32_t(0x100 + i));
    World().UpdateCharacterGroups(0.0f);
    size_t uiPlain = World().GetCharacterLayer()->GetChildCount();
    EXPECT_EQ(uiPlain, 2u); // character 1 and the one whose tint found no free group
    EXPECT_EQ(World().GetCharacterGroupRoot()->GetChildCount(), 30u);

    EXPECT_TRUE(World().UnregisterCharSceneNode(pkPlain));
    World().ClearCharSceneNodes();
    EXPECT_EQ(World().GetCharSceneNodeCount(), 0u);
    // Clearing the registry also takes the characters out of the layer at once, without waiting
    // for another update.
    EXPECT_EQ(World().GetCharacterLayer()->GetChildCount(), 0u);
}

TEST_F(CharacterGroupsTest, HostilesInTheConeAreCandidatesAndTheMarkerHighlightsThemBlue)
{
    // The tangents give y of about 152.9 for 27 degrees and 166.3 for 29. Both are inside the
    // view's 180, so the cone alone separates the two.
    Add(1, NiPoint3(300, 300 * std::tan(27.0f * 3.14159265f / 180.0f), 0), 0, true);
    Add(2, NiPoint3(300, 300 * std::tan(29.0f * 3.14159265f / 180.0f), 0), 0, true);
    // Straight ahead but not hostile, so it must not become a candidate.
    Add(3, NiPoint3(200, 0, 0), 0, false);
    World().UpdateCharacterGroups(0.0f);
    ASSERT_EQ(World().GetTargetCandidates().size(), 1u);
    EXPECT_EQ(World().GetTargetCandidates()[0].uiId, 1u);

    // The skill-area marker (hostile rule) around character 3's neighbour: blue group.
    worldtest::TempFolder kFolder;
    // The scene files must be in the folder before CreateGroundMarks is pointed at it.
    ASSERT_TRUE(WriteSampleMarkScenes(kFolder.HostPath("").c_str()));
    ASSERT_TRUE(World().CreateGroundMarks((os::WithTrailingSeparator(kFolder.Path("")) + "ResSystem\\").c_str()));
    NiNode* pkHostile = Add(5, NiPoint3(250, 0, 0), 0, true);
    // The marker lies 10 units from character 5. Size 60 reaches 30 units, so the character is
    // covered, while character 3, about 51 units away, is not.
    World().SetMarkerPosition(NiPoint3(250, 10, 0));
    World().SetMarkerSize(60.0f);
    World().SetMarkerVisible(true);
    GetCharacterGroupHooks().kHighlightRule = [] { return 0; };
    World().UpdateCharacterGroups(0.0f);
    CharacterGroupSet* pkGroups = World().GetCharacterGroups();
    ASSERT_NE(pkGroups, nullptr);
    // The characters so far have tint 0 and use the plain layer, so group 0 is still free and the
    // highlight key takes it.
    EXPECT_EQ(pkGroups->GetKey(0), CharacterGroupSet::kHighlightKey);
    EXPECT_EQ(pkHostile->GetParent(), pkGroups->GetInnerNode(0));
    // Out of half the marker's size: plain again.
    World().SetMarkerSize(10.0f);
    World().UpdateCharacterGroups(0.0f);
    EXPECT_EQ(pkHostile->GetParent(), World().GetCharacterLayer());
}
}  // namespace charactergroupstest
