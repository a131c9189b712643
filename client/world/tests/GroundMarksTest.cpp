// The ground marks: the selection colours by target, the mark scenes' failure table, the
// selection mark following (and losing) the target, the move-target mark hidden once the player
// stands still, and the skill-area marker's size.
#include "client/app/application/AppWorldOwner.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/world/scene/CollisionProbe.h"
#include "client/world/map/GroundMarks.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMarkerNode.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace groundmarkstest
{
TEST(SelectMarkColorTest, TargetsGetTheirRowsAndPartyMembersTheirOwn)
{
    using T = SelectMarkTarget;
    const struct
    {
        T::Kind eKind;
        int32_t iDelta;
        bool bParty;
        float afRgb[3];
    } akCases[] = {
        {T::KIND_NPC, 9, false, {255, 243, 50}},     {T::KIND_MOB, 6, false, {190, 37, 29}},
        {T::KIND_MOB, 5, false, {255, 160, 37}},     {T::KIND_MOB, 3, false, {255, 160, 37}},
        {T::KIND_MOB, 2, false, {255, 243, 50}},     {T::KIND_MOB, -2, false, {255, 243, 50}},
        {T::KIND_MOB, -3, false, {90, 231, 86}},     {T::KIND_MOB, -5, false, {90, 231, 86}},
        {T::KIND_MOB, -6, false, {192, 192, 192}},   {T::KIND_PLAYER, 0, false, {225, 198, 31}},
        {T::KIND_OTHER, 0, false, {255, 255, 255}},  {T::KIND_NPC, 0, true, {146, 164, 245}},
        {T::KIND_MOB, 8, true, {146, 164, 245}},     {T::KIND_OTHER, 0, true, {146, 164, 245}},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << kCase.eKind << " " << kCase.iDelta << " " << kCase.bParty);
        T kTarget;
        kTarget.eKind = kCase.eKind;
        kTarget.iLevelDifference = kCase.iDelta;
        kTarget.bInParty = kCase.bParty;
        const NiColorRGB kColour = SelectMarkColor(kTarget);
        EXPECT_EQ(kColour.r, kCase.afRgb[0]);
        EXPECT_EQ(kColour.g, kCase.afRgb[1]);
        EXPECT_EQ(kColour.b, kCase.afRgb[2]);
    }
}

class GroundMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
        m_kSystem = os::WithTrailingSeparator(m_kFolder.Path("")) + "ResSystem\\";
        ASSERT_TRUE(World().Initialize(64.0f, 64.0f));
        GetGroundMarkHooks() = GroundMarkHooks();
    }
    void TearDown() override
    {
        GetGroundMarkHooks() = GroundMarkHooks();
        World().Shutdown();
        m_spEngine.reset();
    }
    static WorldMap& World() { return WorldMap::Get(); }

    worldtest::TempFolder m_kFolder;
    std::string m_kSystem;
    std::unique_ptr<EngineStartupScope> m_spEngine;
};

TEST_F(GroundMarksTest, TheProgramsWorldStartUpMakesTheMarksAndOneShadowAndItsShutDownLetsThemGo)
{
    // The program folder holds the mark scenes in its system folder; the world is made by the
    // application's start-up step through the world's installed owner, as in the program.
    World().Shutdown();
    os::SetModuleFileNameOverride(m_kFolder.Path("Marova"));
    ResetResourcePathsForTest();
    InstallWorldHooks();
    AppWorldOwner& rkWorld = GetAppWorldOwner();
    ASSERT_TRUE(rkWorld.InitWorld(64.0f, 64.0f));
    EXPECT_NE(World().GetSelectMark(), nullptr);
    EXPECT_NE(World().GetMoveTargetMark(), nullptr);
    EXPECT_NE(World().GetMarkerNode(), nullptr);
    EXPECT_EQ(World().GetShadowDecalCount(), 1u);
    ASSERT_EQ(World().GetShadowDecalListSize(), 1u);
    EXPECT_NE(World().GetShadowDecal(0)->GetRoot()->GetParent(), nullptr) << "in the shadow layer";
    rkWorld.ReleaseWorld();
    EXPECT_EQ(World().GetSelectMark(), nullptr);
    EXPECT_FALSE(World().IsInitialized());
    // Without the selection mark's scene the world's start-up fails.
    std::filesystem::remove(m_kFolder.HostPath("ResSystem/Misc/CharSelectMark.nif"));
    EXPECT_FALSE(rkWorld.InitWorld(64.0f, 64.0f));
    rkWorld.ReleaseWorld();
    SetAppWorldOwner(nullptr);
    os::SetModuleFileNameOverride("");
    ResetResourcePathsForTest();
    ASSERT_TRUE(World().Initialize(64.0f, 64.0f));
}

TEST_F(GroundMarksTest, MissingMarkScenesFailTheMarksButNotTheMarker)
{
    ASSERT_TRUE(World().CreateGroundMarks(m_kSystem.c_str()));
    ASSERT_NE(World().GetMoveTargetMark(), nullptr);
    ASSERT_NE(World().GetSelectMark(), nullptr);
    EXPECT_EQ(World().GetMoveTargetMark()->GetParent(), World().GetSceneRoot());
    ASSERT_NE(World().GetMarkerNode(), nullptr);
    ASSERT_NE(World().GetMarkerNode()->GetPlaneNode(), nullptr);
    // The marker starts hidden and takes its size as its box.
    EXPECT_FALSE(World().GetMarkerNode()->IsVisible());
    World().SetMarkerSize(120.0f);
    EXPECT_EQ(World().GetMarkerNode()->GetSize(), 120.0f);
    EXPECT_EQ(World().GetMarkerNode()->GetDecal().GetWidth(), 120.0f);
    World().ReleaseGroundMarks();
    EXPECT_EQ(World().GetMoveTargetMark(), nullptr);

    // Without the skill-area scene the marks are made and the marker has no plane.
    std::filesystem::remove(m_kFolder.HostPath("ResSystem/Misc/SkillAreaMark.nif"));
    ASSERT_TRUE(World().CreateGroundMarks(m_kSystem.c_str()));
    EXPECT_EQ(World().GetMarkerNode()->GetPlaneNode(), nullptr);
    World().SetMarkerVisible(true);
    World().Update(0.0f); // nothing drawn or updated for the missing plane
    // Without the selection mark, or the move-target mark, there are no marks.
    std::filesystem::remove(m_kFolder.HostPath("ResSystem/Misc/CharSelectMark.nif"));
    EXPECT_FALSE(World().CreateGroundMarks(m_kSystem.c_str()));
    EXPECT_EQ(World().GetSelectMark(), nullptr);
    std::filesystem::remove(m_kFolder.HostPath("ResSystem/Misc/MoveTargetPoint.nif"));
    EXPECT_FALSE(World().CreateGroundMarks(m_kSystem.c_str()));
}

TEST_F(GroundMarksTest, TheSelectionMarkFollowsTheTargetInItsColourAndTheMoveMarkWaitsForTheWalk)
{
    ASSERT_TRUE(World().CreateGroundMarks(m_kSystem.c_str()));
    NiNode* pkSelect = World().GetSelectMark();
    // No target: hidden.
    World().Update(0.0f);
    EXPECT_TRUE(pkSelect->GetAppCulled());
    SelectMarkTarget kTarget;
    kTarget.eKind = SelectMarkTarget::KIND_MOB;
    kTarget.iLevelDifference = 6;
    kTarget.kPosition = NiPoint3(40, 50, 0);
    kTarget.uiBoxSize = 80;
    bool bHasTarget = true;
    GetGroundMarkHooks().kPlayerTarget = [&](SelectMarkTarget& rkTarget) {
        rkTarget = kTarget;
        return bHasTarget;
    };
    World().Update(0.0f);
    EXPECT_FALSE(pkSelect->GetAppCulled());
    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkSelect->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_NEAR(pkMaterial->GetEmittance().r, 190.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(pkMaterial->GetEmittance().g, 37.0f / 255.0f, 1e-6f);
    auto* pkColours = static_cast<NiVertexColorProperty*>(pkSelect->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(pkColours, nullptr);
    EXPECT_EQ(pkColours->GetSourceMode(), NiVertexColorProperty::SOURCE_IGNORE);
    // A mob's box is its row's value; a row value of 0 keeps the size; anyone else's 50.
    const CollisionProbe* pkDecal = World().GetSelectMarkDecal();
    ASSERT_NE(pkDecal, nullptr);
    EXPECT_EQ(pkDecal->GetWidth(), 80.0f);
    EXPECT_EQ(pkDecal->GetHeight(), 80.0f);
    kTarget.eKind = SelectMarkTarget::KIND_OTHER;
    World().Update(0.0f);
    EXPECT_EQ(pkDecal->GetWidth(), 50.0f);
    EXPECT_EQ(pkDecal->GetHeight(), 50.0f);
    kTarget.eKind = SelectMarkTarget::KIND_NPC;
    kTarget.uiBoxSize = 0;
    World().Update(0.0f);
    EXPECT_EQ(pkDecal->GetWidth(), 50.0f);
    kTarget.uiBoxSize = 120;
    World().Update(0.0f);
    EXPECT_EQ(pkDecal->GetWidth(), 120.0f);
    EXPECT_EQ(pkDecal->GetHeight(), 120.0f);
    // Lost in the frame the target goes.
    bHasTarget = false;
    World().Update(0.0f);
    EXPECT_TRUE(pkSelect->GetAppCulled());

    // The move-target mark stays while the player walks and goes once it stands still.
    bool bStill = false;
    GetGroundMarkHooks().kPlayerStandsStill = [&] { return bStill; };
    World().PlaceMoveTargetMark(NiPoint3(10, 20, 3));
    NiNode* pkMove = World().GetMoveTargetMark();
    EXPECT_TRUE(pkMove->GetTranslate().Equals(NiPoint3(10, 20, 3)));
    World().Update(0.0f);
    EXPECT_FALSE(pkMove->GetAppCulled());
    bStill = true;
    World().Update(0.0f);
    EXPECT_TRUE(pkMove->GetAppCulled());
}
}  // namespace groundmarkstest
