// Character shadows: the decals go to the nearest attackable characters within 1000 of the
// player (non-attackable ones are passed over without using one), spectral glow hides a used
// decal, furniture takes the decals left, and the rest are hidden; the distance orders.
#include "client/world/map/CharacterShadows.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/map/WorldMap.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace charactershadowstest
{
class CharacterShadowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.HostPath("").c_str()));
        ASSERT_TRUE(World().Initialize(64.0f, 64.0f));
        ASSERT_TRUE(World().CreateGroundMarks((os::WithTrailingSeparator(m_kFolder.Path("")) + "ResSystem\\").c_str()));
        GetShadowHooks() = ShadowHooks();
        GetShadowHooks().kPlayerPoint = [](NiPoint3& rkPoint) {
            rkPoint = NiPoint3(0, 0, 0);
            return true;
        };
        GetShadowHooks().kCharacters = [this](std::vector<ShadowCaster>& rkOut) { rkOut = m_kCasters; };
        GetShadowHooks().kHideMarkNode = [this](uintptr_t uiId, bool bHidden) {
            m_kMarkCalls.push_back(int(uiId) * (bHidden ? 1 : -1));
        };
    }
    void TearDown() override
    {
        GetShadowHooks() = ShadowHooks();
        World().Shutdown();
        m_spEngine.reset();
    }
    static WorldMap& World() { return WorldMap::Get(); }

    ShadowCaster& Add(uintptr_t uiId, float fX, bool bAttackable = true)
    {
        ShadowCaster kCaster;
        kCaster.uiId = uiId;
        kCaster.kLookAt = NiPoint3(fX, 0, 20);
        kCaster.kNodePosition = NiPoint3(fX, 0, 0);
        kCaster.pkNode = m_spNode.get();
        kCaster.bAttackable = bAttackable;
        m_kCasters.push_back(kCaster);
        return m_kCasters.back();
    }
    // Where decal i was last projected (its probe node), or null when hidden.
    const NiPoint3* DecalAt(size_t uiIndex)
    {
        ShadowDecal* pkDecal = World().GetShadowDecal(uiIndex);
        if (pkDecal == nullptr || pkDecal->GetRoot()->GetAppCulled())
            return nullptr;
        return &pkDecal->GetProbe().GetProbeNode()->GetTranslate();
    }

    worldtest::TempFolder m_kFolder;
    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<NiNode> m_spNode{new NiNode()};
    std::vector<ShadowCaster> m_kCasters;
    std::vector<int> m_kMarkCalls;
};

TEST_F(CharacterShadowsTest, OneDecalGoesToTheNearestAttackableCharacterInRange)
{
    EXPECT_EQ(World().GetShadowDecalCount(), 1u);
    Add(1, 300.0f);
    Add(2, 100.0f, false); // nearest, but not attackable: passed over without a decal
    Add(3, 200.0f);
    Add(4, 1200.0f);       // out of range
    World().Update(0.0f);
    ASSERT_EQ(World().GetShadowDecalListSize(), 1u);
    ASSERT_NE(DecalAt(0), nullptr);
    EXPECT_TRUE(DecalAt(0)->Equals(NiPoint3(200, 0, 0)));
    EXPECT_EQ(World().GetShadowDecal(0)->GetRoot()->GetParent(), World().GetShadowDecalLayer());
    // Marks are hidden around each character's turn, the skipped one included, nearest first.
    EXPECT_EQ(m_kMarkCalls, (std::vector<int>{2, -2, 3, -3}));

    // Three decals: the next ones go to character 1 and then to furniture within range.
    World().SetShadowDecalCount(3);
    NiRefPtr<NiNode> spNear(new NiNode());
    spNear->SetTranslate(NiPoint3(0, 500, 0));
    NiRefPtr<NiNode> spFar(new NiNode());
    spFar->SetTranslate(NiPoint3(0, 1500, 0));
    GetShadowHooks().kFurnitureNodes = [&](std::vector<NiAVObject*>& rkNodes) {
        rkNodes = {spFar.get(), spNear.get()};
    };
    World().Update(0.0f);
    ASSERT_EQ(World().GetShadowDecalListSize(), 3u);
    ASSERT_NE(DecalAt(0), nullptr);
    ASSERT_NE(DecalAt(1), nullptr);
    ASSERT_NE(DecalAt(2), nullptr);
    EXPECT_TRUE(DecalAt(0)->Equals(NiPoint3(200, 0, 0)));
    EXPECT_TRUE(DecalAt(1)->Equals(NiPoint3(300, 0, 0)));
    EXPECT_TRUE(DecalAt(2)->Equals(NiPoint3(0, 500, 0)));

    // Spectral glow on: the decal is used but hidden; the unused ones are hidden.
    m_kCasters.clear();
    Add(5, 50.0f).bSpectralGlowOn = true;
    GetShadowHooks().kFurnitureNodes = nullptr;
    World().Update(0.0f);
    EXPECT_EQ(DecalAt(0), nullptr);
    EXPECT_EQ(DecalAt(1), nullptr);
    EXPECT_EQ(DecalAt(2), nullptr);
    // A mob's decal takes its row's box; a mob without one keeps the last size.
    m_kCasters.clear();
    ShadowCaster& rkMob = Add(6, 50.0f);
    rkMob.bMobOrNpc = true;
    rkMob.uiBoxSize = 90;
    World().Update(0.0f);
    EXPECT_EQ(World().GetShadowDecal(0)->GetProbe().GetWidth(), 90.0f);
    m_kCasters.back().uiBoxSize = 0;
    World().Update(0.0f);
    EXPECT_EQ(World().GetShadowDecal(0)->GetProbe().GetWidth(), 90.0f);
    m_kCasters.back().bMobOrNpc = false;
    World().Update(0.0f);
    EXPECT_EQ(World().GetShadowDecal(0)->GetProbe().GetWidth(), 50.0f);
}

TEST(CharacterShadowsOrderTest, DistanceOrdersPutNullLastAndNearerFirst)
{
    ShadowCaster kNear;
    kNear.kLookAt = NiPoint3(1, 0, 0);
    ShadowCaster kFar;
    kFar.kLookAt = NiPoint3(5, 0, 0);
    const CharDistanceLess kLess{NiPoint3(0, 0, 0)};
    EXPECT_TRUE(kLess(&kNear, &kFar));
    EXPECT_FALSE(kLess(&kFar, &kNear));
    EXPECT_FALSE(kLess(&kNear, &kNear));
    EXPECT_FALSE(kLess(nullptr, &kNear));
    EXPECT_TRUE(kLess(&kNear, nullptr));
    std::vector<const ShadowCaster*> kList = {&kFar, nullptr, &kNear};
    std::sort(kList.begin(), kList.end(), kLess);
    EXPECT_EQ(kList, (std::vector<const ShadowCaster*>{&kNear, &kFar, nullptr}));
    NiRefPtr<NiNode> spA(new NiNode());
    NiRefPtr<NiNode> spB(new NiNode());
    spA->SetTranslate(NiPoint3(0, 0, 9));
    spB->SetTranslate(NiPoint3(0, 0, 2));
    spA->Update(0.0f);
    spB->Update(0.0f);
    const NodeDistanceLess kNodes{NiPoint3(0, 0, 0)};
    EXPECT_TRUE(kNodes(spB.get(), spA.get()));
    EXPECT_FALSE(kNodes(spA.get(), spB.get()));
}
}  // namespace charactershadowstest
