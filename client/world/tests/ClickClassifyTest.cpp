// Click classification over a world with hand-placed characters, ground items, a wall and the
// tooltip object: the 40-unit tolerance in favour of items and characters, dead mobs passed over,
// tinted groups winning ties, and the mini-house selection that silences every click.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace clickclassifytest
{
// Characters are opaque to the world: distinct addresses stand for them.
Char* Fake(uintptr_t uiId)
{
    return reinterpret_cast<Char*>(uiId * 16);
}

// A "_CharKolta_" node whose child carries a collision box with its top at z = fTop.
NiRefPtr<NiNode> CharacterNode(float fX, float fTop)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("_CharKolta_");
    NiRefPtr<NiNode> spBody(new NiNode());
    auto* pkData = new NiCollisionData(spBody.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {10.0f, 10.0f, fTop / 2.0f};
    pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, fTop / 2.0f), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                        NiPoint3(0, 0, 1)));
    spRoot->AttachChild(spBody.get());
    spRoot->SetTranslate(NiPoint3(fX, 0, 0));
    return spRoot;
}

class ClickClassifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        const std::string kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(WriteSampleGroundItems(m_kFolder.HostPath("").c_str()));
        DataTableWriter kWriter(ItemViewInfoTable::kLayoutId);
        std::vector<uint8_t> kRow(ItemViewInfoTable::kMinRowLength, 0);
        kRow[0] = 0xF4; // item 500
        kRow[1] = 0x01;
        const float fScale = 1.0f;
        std::memcpy(&kRow[242], &fScale, 4);
        ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(ItemViewInfoTable::Load(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(World().Initialize(64.0f, 64.0f));
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders((kProgram + "ResItem\\").c_str(), (kProgram + "ResMenu\\").c_str());
        GetWorldPickHooks() = WorldPickHooks();
        GetWorldPickHooks().kCharacterOfNode = [this](const NiAVObject* pkNode) {
            const auto kFound = m_kCharacters.find(pkNode);
            return kFound != m_kCharacters.end() ? kFound->second : nullptr;
        };
        GetWorldPickHooks().kPlayer = [] { return Fake(99); };
        GetWorldPickHooks().kIsDeadMob = [this](const Char* pkChar) { return pkChar == m_pkDeadMob; };
    }

    void TearDown() override
    {
        GetWorldPickHooks() = WorldPickHooks();
        GroundItemMgr::Get().Clear();
        GroundItemMgr::Get().SetFolders(nullptr, nullptr);
        World().Shutdown();
        ItemViewInfoTable::Release();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    static WorldMap& World() { return WorldMap::Get(); }

    void AddCharacter(NiNode* pkLayer, Char* pkChar, float fX, float fTop)
    {
        NiRefPtr<NiNode> spNode = CharacterNode(fX, fTop);
        pkLayer->AttachChild(spNode.get());
        m_kCharacters[spNode.get()] = pkChar;
    }

    // A flat wall (two triangles seen from above) at height z in the collision tree.
    void AddWall(float fZ)
    {
        NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(
            {NiPoint3(-500, -500, fZ), NiPoint3(500, -500, fZ), NiPoint3(500, 500, fZ), NiPoint3(-500, 500, fZ)},
            {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
        World().GetCollisionTree()->AttachChild(new NiTriShape(spData.get()));
    }

    int32_t Click(Char*& rpkChar, GroundItem*& rpkItem, NiPoint3& rkGround)
    {
        World().GetSceneRoot()->Update(0.0f, true);
        int32_t iFurniture = 0;
        return World().ClassifyClick(NiPoint3(0, 0, 1000), NiPoint3(0, 0, -1), rpkChar, rkGround, rpkItem,
                                     iFurniture);
    }

    worldtest::TempFolder m_kFolder;
    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    std::map<const NiAVObject*, Char*> m_kCharacters;
    Char* m_pkDeadMob = nullptr;
};

TEST_F(ClickClassifyTest, AnItemWithinFortyOfTheNearestHitWinsElseTheNearerCharacter)
{
    // The item's box top lies at z 9 (distance 991 from the eye).
    ASSERT_TRUE(GroundItemMgr::Get().AddItem(77, 500, false, NiPoint3(0, 0, 0), false));
    const struct
    {
        float fCharacterTop;
        int32_t iCode;
    } akCases[] = {{30.0f, WorldMap::PICK_GROUND_ITEM},   // 970: the item is 21 behind
                   {48.0f, WorldMap::PICK_GROUND_ITEM},   // 952: 39 behind
                   {50.0f, WorldMap::PICK_CHARACTER},     // 950: 41 behind
                   {200.0f, WorldMap::PICK_CHARACTER}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.fCharacterTop);
        World().GetCharacterLayer()->RemoveAllChildren();
        m_kCharacters.clear();
        AddCharacter(World().GetCharacterLayer(), Fake(1), 0.0f, kCase.fCharacterTop);
        Char* pkChar = nullptr;
        GroundItem* pkItem = nullptr;
        NiPoint3 kGround;
        EXPECT_EQ(Click(pkChar, pkItem, kGround), kCase.iCode);
        if (kCase.iCode == WorldMap::PICK_GROUND_ITEM)
        {
            ASSERT_NE(pkItem, nullptr);
            EXPECT_EQ(pkItem->usHandle, 77);
            EXPECT_EQ(pkChar, nullptr);
        }
        else
        {
            EXPECT_EQ(pkChar, Fake(1));
            EXPECT_EQ(pkItem, nullptr);
        }
        // The hover classification agrees.
        int32_t iFurniture = 0;
        EXPECT_EQ(World().ClassifyPick(NiPoint3(0, 0, 1000), NiPoint3(0, 0, -1), pkChar, pkItem, iFurniture),
                  kCase.iCode);
        EXPECT_EQ(iFurniture, -1);
    }
}

TEST_F(ClickClassifyTest, ACharacterBehindAWallIsTheGroundAndNothingHitIsNothing)
{
    Char* pkChar = nullptr;
    GroundItem* pkItem = nullptr;
    NiPoint3 kGround;
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_NOTHING);
    AddWall(100.0f); // distance 900
    AddCharacter(World().GetCharacterLayer(), Fake(1), 0.0f, 30.0f); // 970: more than 40 behind the wall
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_GROUND);
    EXPECT_EQ(pkChar, nullptr);
    EXPECT_NEAR(kGround.z, 100.0f, 1e-3f);
    // A character standing on the wall (within 40 of it) is clicked.
    AddCharacter(World().GetCharacterLayer(), Fake(2), 0.0f, 130.0f);
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_CHARACTER);
    EXPECT_EQ(pkChar, Fake(2));
    // With a furniture object selected in the mini-house every click is nothing.
    GetWorldPickHooks().kFurnitureSelected = [] { return true; };
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_NOTHING);
    GetWorldPickHooks().kFurnitureSelected = [] { return false; };
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_CHARACTER);
    GetWorldPickHooks().kFurnitureSelected = nullptr;
    // While the house's furniture is being placed every click is nothing.
    World().miniHouseMode = 3;
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_NOTHING);
    World().miniHouseMode = 0;
    // The tooltip object answers only while the tooltip window is active.
    AddCharacter(World().GetTooltipLayer(), Fake(3), 0.0f, 20.0f);
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_CHARACTER);
    GetWorldPickHooks().kTooltipActive = [] { return true; };
    EXPECT_EQ(Click(pkChar, pkItem, kGround), WorldMap::PICK_TOOLTIP);
}

TEST_F(ClickClassifyTest, DeadMobsAndThePlayerArePassedOverAndGroupsWinTies)
{
    // A dead mob in front of a living character, and the player in front of both.
    m_pkDeadMob = Fake(5);
    AddCharacter(World().GetCharacterLayer(), Fake(99), 0.0f, 300.0f);
    AddCharacter(World().GetCharacterLayer(), Fake(5), 0.0f, 200.0f);
    AddCharacter(World().GetCharacterLayer(), Fake(6), 0.0f, 100.0f);
    World().GetSceneRoot()->Update(0.0f, true);
    Char* pkChar = nullptr;
    float fDistance = 0.0f;
    ASSERT_TRUE(World().PickCharacter(NiPoint3(0, 0, 1000), NiPoint3(0, 0, -1), pkChar, fDistance));
    EXPECT_EQ(pkChar, Fake(6));
    EXPECT_NEAR(fDistance, 900.0f, 1e-3f);

    // A tinted character exactly as far as the untinted one wins; a farther one does not.
    AddCharacter(World().GetCharacterGroupRoot(), Fake(7), 0.0f, 100.0f);
    World().GetSceneRoot()->Update(0.0f, true);
    ASSERT_TRUE(World().PickCharacter(NiPoint3(0, 0, 1000), NiPoint3(0, 0, -1), pkChar, fDistance));
    EXPECT_EQ(pkChar, Fake(7));
    World().GetCharacterGroupRoot()->RemoveAllChildren();
    AddCharacter(World().GetCharacterGroupRoot(), Fake(8), 0.0f, 50.0f);
    World().GetSceneRoot()->Update(0.0f, true);
    ASSERT_TRUE(World().PickCharacter(NiPoint3(0, 0, 1000), NiPoint3(0, 0, -1), pkChar, fDistance));
    EXPECT_EQ(pkChar, Fake(6));
    // Only the player and the dead mob: nothing.
    World().GetCharacterGroupRoot()->RemoveAllChildren();
    World().GetCharacterLayer()->RemoveAllChildren();
    m_kCharacters.clear();
    AddCharacter(World().GetCharacterLayer(), Fake(99), 0.0f, 300.0f);
    AddCharacter(World().GetCharacterLayer(), Fake(5), 0.0f, 200.0f);
    World().GetSceneRoot()->Update(0.0f, true);
    EXPECT_FALSE(World().PickCharacter(NiPoint3(0, 0, 1000), NiPoint3(0, 0, -1), pkChar, fDistance));
    EXPECT_EQ(pkChar, nullptr);
}
}  // namespace clickclassifytest
