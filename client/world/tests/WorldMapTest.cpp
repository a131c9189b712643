// The world map over map files written by the sample-map writer: the load's failure table, the
// quick load, placed objects, near-cell gating, and the ground, block, area and path queries.
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/world/effect/SampleEffects.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/scene/NsFadeNode.h"
#include "client/world/screen/ScreenEffectProperties.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "client/app/net/LoginServerInfo.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/stream/NiObjectStream.h"
#include "client/world/zone/SampleMaps.h"
#include "client/world/zone/PgTerrain.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"

#include <gtest/gtest.h>
#include "engine/core/scene/culling/NiCamera.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

namespace worldmaptest
{
struct MapRow
{
    uint16_t usId;
    std::string kName;
    uint8_t ucKind;
    std::string kFileName;
    bool bShort = false; // a row of the minimum length, without kind and file name
};

// A temporary program folder with the sample maps, a MapInfo table of the given rows, an image
// converter, and a world map initialised over it.
class WorldMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(worldtest::CopySampleMaps(m_kProgram));
        WriteMapInfo({{1, "Hollowmere", 0, "Hollowmere"}, {2, "Ashgate", 0, "Ashgate"}, {3, "Kind4", 4, "Ashgate"},
                      {4, "Rou", 0, "Rou"}, {5, "Roux", 0, "Roux"}, {6, "Short", 0, "", true},
                      {7, "Eld", 0, "Eld"}, {8, "rou", 0, "rou"}, {9, "ELD", 0, "ELD"}, {10, "Eldx", 0, "Eldx"}});
        ASSERT_TRUE(m_kWorld.Initialize(128.0f, 96.0f));
        m_kWorld.SetProgramFolder(m_kProgram.c_str());
        m_kWorld.SetMapFolder((m_kProgram + "ResMap\\").c_str());
    }

    void TearDown() override
    {
        m_kWorld.Shutdown();
        MapInfoTable::Release();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    void WriteMapInfo(const std::vector<MapRow>& kRows)
    {
        DataTableWriter kWriter(MapInfoTable::kLayoutId);
        for (const MapRow& kRow : kRows)
        {
            TableRowBuilder kBuilder;
            kBuilder.PutU16(kRow.usId).PutText(kRow.kName, 12).PutZeros(32).PutU32(0).PutU32(0);
            if (!kRow.bShort)
                kBuilder.PutU8(kRow.ucKind).PutText(kRow.kFileName, 12);
            kWriter.AddRow(kBuilder);
        }
        const std::string kPath = m_kFolder.Path("MapInfo.qzt");
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
    }

    // Replaces a file of a sample map's folder.
    void WriteMapFile(const std::string& kMap, const std::string& kName, const std::string& kText)
    {
        m_kFolder.WriteText("ResMap/field/" + kMap + "/" + kName, kText);
    }

    bool LoadMap(const char* pcName, uint8_t ucKind = 0)
    {
        m_kWorld.SetMapName(pcName);
        m_kWorld.mapKind = ucKind;
        return m_kWorld.Load(false);
    }

    // The stone meshes of the static objects: each stone stands under its own fading node.
    std::vector<NiAVObject*> StaticStones()
    {
        std::vector<NiAVObject*> kStones;
        std::vector<NiNode*> kStack{m_kWorld.GetStaticObjectRoot()};
        while (!kStack.empty())
        {
            NiNode* pkNode = kStack.back();
            kStack.pop_back();
            for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            {
                NiAVObject* pkChild = pkNode->GetAt(i);
                if (pkChild == nullptr || !IsKindOf(&NiNode::ms_kTypeRecord, pkChild))
                    continue;
                NiAVObject* pkMesh = pkChild->FindObjectByName("StoneMesh");
                if (IsKindOf(&NsFadeNode::ms_kTypeRecord, pkChild) && pkMesh != nullptr)
                    kStones.push_back(pkMesh);
                else
                    kStack.push_back(static_cast<NiNode*>(pkChild));
            }
        }
        return kStones;
    }

    static std::string Description(const std::string& kPlaced, const std::string& kTail = "")
    {
        return "qzmd0_5\nSky 0\nWater 0\nGroundObject 0\nGlobalLight 1 1 1\nFog 1234 0.1 0.2 0.3\n"
               "BackGroundColor 0 0 0\nFrustum 5000\n" +
               kPlaced + kTail;
    }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    worldtest::TempFolder m_kFolder;
    std::string m_kProgram;
    WorldMap m_kWorld;
};

TEST_F(WorldMapTest, SampleMapLoadsTerrainObjectsGridsAndFog)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    ASSERT_NE(m_kWorld.GetTerrain()->GetRoot(), nullptr);
    EXPECT_EQ(m_kWorld.GetTerrain()->GetRoot()->GetParent()->GetParent(), m_kWorld.GetTerrainPickNode());
    EXPECT_FLOAT_EQ(m_kWorld.GetFogDepth(), 0.35f);
    EXPECT_FLOAT_EQ(m_kWorld.GetFogColor().b, 0.8f);
    EXPECT_EQ(m_kWorld.GetPathGrid().GetCellsPerRow(), 128u);
    EXPECT_GT(m_kWorld.ceilingHeight, 120.0f);
    EXPECT_FALSE(m_kWorld.townMap);
    // The second directional light took the description's colours.
    EXPECT_FLOAT_EQ(m_kWorld.GetSecondDirectionalLight()->GetDiffuseColor().r, 0.8f);
    // Both stones are static: fade nodes (distance fading on) in the static grid.
    std::vector<NsFadeNode*> kFades;
    std::vector<NiNode*> kStack{m_kWorld.GetStaticObjectRoot()};
    while (!kStack.empty())
    {
        NiNode* pkNode = kStack.back();
        kStack.pop_back();
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        {
            NiAVObject* pkChild = pkNode->GetAt(i);
            if (IsKindOf(&NsFadeNode::ms_kTypeRecord, pkChild))
                kFades.push_back(static_cast<NsFadeNode*>(pkChild));
            else if (IsKindOf(&NiNode::ms_kTypeRecord, pkChild))
                kStack.push_back(static_cast<NiNode*>(pkChild));
        }
    }
    // Besides them, each prop of the map's layout, under its scene's root name (a prop the camera
    // fades is a "Scene Root": under the name of its first part).
    std::map<std::string, size_t> kByName;
    for (NsFadeNode* pkFade : kFades)
    {
        std::string kName = pkFade->GetName() ? pkFade->GetName() : "";
        if (kName == "Scene Root" && pkFade->GetArrayCount() > 0 && pkFade->GetAt(0) && pkFade->GetAt(0)->GetName())
            kName = pkFade->GetAt(0)->GetName();
        ++kByName[kName];
        EXPECT_TRUE(pkFade->GetDistanceFade());
    }
    EXPECT_EQ(kByName["StoneMesh"], 2u);
    const std::vector<SamplePropPlacement> kProps = GetSampleMapSpecs()[0].kProps;
    EXPECT_EQ(kFades.size(), 2u + kProps.size());
    const std::pair<SamplePropKind, const char*> akKinds[] = {{SamplePropKind::Tree, "TreeTrunk"},   {SamplePropKind::Rock, "RockMesh"},
                                                              {SamplePropKind::Well, "WellStone"},   {SamplePropKind::Fence, "FenceWood"},
                                                              {SamplePropKind::House, "HouseWalls"}, {SamplePropKind::Gate, "GateStone"}};
    for (const auto& kKind : akKinds)
    {
        const SamplePropKind eKind = kKind.first;
        const char* pcName = kKind.second;
        const size_t uiPlaced =
            size_t(std::count_if(kProps.begin(), kProps.end(), [&](const SamplePropPlacement& kProp) { return kProp.eKind == eKind; }));
        EXPECT_GE(uiPlaced, 1u) << pcName;
        EXPECT_EQ(kByName[pcName], uiPlaced) << pcName;
    }
    EXPECT_TRUE(m_kWorld.GetAnimatedObjects().empty());
    // The sky scene hangs under the sky node.
    ASSERT_NE(m_kWorld.GetSkyNode(), nullptr);
    EXPECT_NE(m_kWorld.GetSkyNode()->FindObjectByName("SkyDome"), nullptr);
}

// Every placed object of the sample map (each prop kind and the stone blocks) between the camera
// and the player fades out (to a partly transparent alpha) and back in when the camera looks past it.
TEST_F(WorldMapTest, SamplePropsBetweenTheCameraAndThePlayerFade)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    for (const char* pcPart : {"TreeTrunk", "HouseWalls", "WellRoof", "GateStone", "RockMesh", "FenceWood", "StoneMesh"})
    {
        // The first placed prop of the kind: a fading node named "Scene Root" holding the part.
        NsFadeNode* pkProp = nullptr;
        std::vector<NiNode*> kStack{m_kWorld.GetStaticObjectRoot()};
        while (!kStack.empty() && pkProp == nullptr)
        {
            NiNode* pkNode = kStack.back();
            kStack.pop_back();
            for (uint32_t i = 0; i < pkNode->GetArrayCount() && pkProp == nullptr; ++i)
            {
                NiAVObject* pkChild = pkNode->GetAt(i);
                if (IsKindOf(&NsFadeNode::ms_kTypeRecord, pkChild) && pkChild->GetName() &&
                    std::string(pkChild->GetName()) == "Scene Root" && pkChild->FindObjectByName(pcPart) != nullptr)
                    pkProp = static_cast<NsFadeNode*>(pkChild);
                else if (IsKindOf(&NiNode::ms_kTypeRecord, pkChild))
                    kStack.push_back(static_cast<NiNode*>(pkChild));
            }
        }
        ASSERT_NE(pkProp, nullptr) << pcPart;
        // The player 150 units from the prop's middle; the camera (300 units behind) beyond it.
        const NiPoint3 kAt = pkProp->GetWorldTranslate();
        const NiPoint3 kPlayer(kAt.x + 150.0f, kAt.y, kAt.z + 15.0f);
        EXPECT_TRUE(m_kWorld.FadeOccluders(kPlayer, NiPoint3(-1, 0, 0))) << pcPart;
        EXPECT_EQ(pkProp->GetFadeState(), NsFadeNode::FADING_OUT) << pcPart;
        EXPECT_FALSE(pkProp->driveVisibility) << "it fades to a partly transparent alpha and stays";
        m_kWorld.FadeOccluders(kPlayer, NiPoint3(1, 0, 0));
        EXPECT_EQ(pkProp->GetFadeState(), NsFadeNode::FADING_IN) << pcPart;
        EXPECT_TRUE(pkProp->driveVisibility);
    }
}

// The two stone blocks of the first map look like stone (a textured mesh, as the props are: a
// fade drops vertex colours, so a block coloured by its vertices would turn white while faded)
// and stand in the walkers' way (their cells blocked), the ground beside them open.
TEST_F(WorldMapTest, SampleStoneBlocksAreTexturedAndBlockTheirCells)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    const std::vector<NiAVObject*> kStones = StaticStones();
    EXPECT_EQ(kStones.size(), 2u);
    for (NiAVObject* pkMesh : kStones)
    {
        auto* pkTexturing = static_cast<NiTexturingProperty*>(pkMesh->GetProperty(NiProperty::TEXTURING));
        ASSERT_NE(pkTexturing, nullptr);
        EXPECT_NE(pkTexturing->GetBaseTexture(), nullptr);
    }
    // The blocks stand at (200, 480) (40 units square) and (280, 480) (60 units square).
    for (const auto& [fX, fY, bBlocked] : {std::tuple{200.0f, 480.0f, true}, std::tuple{215.0f, 465.0f, true},
                                          std::tuple{280.0f, 480.0f, true}, std::tuple{305.0f, 500.0f, true},
                                          std::tuple{240.0f, 480.0f, false}, std::tuple{200.0f, 440.0f, false}})
        EXPECT_EQ(m_kWorld.IsCellBlocked(fX, fY), bBlocked) << fX << "," << fY;
}

TEST_F(WorldMapTest, LoadFailureTable)
{
    worldtest::MessageBoxRecorder kBoxes;
    struct Case
    {
        const char* pcWhat;
        const char* pcMap;
        std::string kDescription; // empty: the sample's
        bool bRemoveGrid;
        bool bLoads;
    } const akCases[] = {
        {"no MapInfo row", "Nowhere", "", false, false},
        {"row too short for a file name", "Short", "", false, false},
        {"no description file", "Roux", "", false, false},
        {"wrong version", "Ashgate", "qzmd0_4\nSky 0\n", false, false},
        {"keyword in another case", "Ashgate", "qzmd0_5\nsky 0\n", false, false},
        {"ends before Frustum", "Ashgate", "qzmd0_5\nSky 0\nWater 0\nGroundObject 0\nGlobalLight 1 1 1\n", false, false},
        {"missing instance line", "Ashgate", Description("ResMap\\field\\Ashgate\\stone.nif 3\n1 1 0 0 0 0 1 1\n"), false, false},
        {"block line without a count", "Ashgate", Description("ResMap\\field\\Ashgate\\stone.nif\n"), false, false},
        {"missing ground object", "Ashgate",
         "qzmd0_5\nSky 0\nWater 0\nGroundObject 1\nResMap\\nothing.nif\nGlobalLight 1 1 1\n", false, false},
        {"missing block grid", "Ashgate", "", true, false},
        {"ends right after Frustum", "Ashgate", Description(""), false, true},
    };
    for (const Case& kCase : akCases)
    {
        if (!kCase.kDescription.empty())
            WriteMapFile("Ashgate", "Ashgate.qzmd", kCase.kDescription);
        if (kCase.bRemoveGrid)
            os::DeleteFileA((m_kProgram + "ResMap\\field\\Ashgate\\Ashgate.qzbd").c_str());
        EXPECT_EQ(LoadMap(kCase.pcMap), kCase.bLoads) << kCase.pcWhat;
        ASSERT_TRUE(worldtest::CopySampleMaps(m_kProgram));
    }
    int iMapIdErrors = 0;
    for (const auto& kBox : kBoxes.Boxes())
        iMapIdErrors += kBox == std::make_pair(std::string("different Map ID"), std::string("MapIDError"));
    EXPECT_EQ(iMapIdErrors, 2);
    // A description that ends after "Frustum" leaves both directional-light colours black.
    WriteMapFile("Ashgate", "Ashgate.qzmd", Description(""));
    ASSERT_TRUE(LoadMap("Ashgate"));
    EXPECT_FLOAT_EQ(m_kWorld.GetSecondDirectionalLight()->GetDiffuseColor().r, 0.0f);
    EXPECT_FLOAT_EQ(m_kWorld.GetSecondDirectionalLight()->GetAmbientColor().g, 0.0f);
}

TEST_F(WorldMapTest, MissingOrEscapingPlacedScenesAreReportedAndSkipped)
{
    worldtest::MessageBoxRecorder kBoxes;
    WriteMapFile("Ashgate", "Ashgate.qzmd",
                 Description("ResMap\\field\\Ashgate\\gone.nif 1\n1 1 0 0 0 0 1 1\n"
                             "..\\..\\stone.nif 1\n1 1 0 0 0 0 1 1\n"
                             "ResMap\\field\\Ashgate\\stone.nif 1\n50 50 0 0 0 0 1 1\nDataObjectLoadingEnd\n"));
    ASSERT_TRUE(LoadMap("Ashgate"));
    ASSERT_EQ(kBoxes.Boxes().size(), 2u);
    EXPECT_EQ(kBoxes.Boxes()[0].second, "Error");
    EXPECT_NE(kBoxes.Boxes()[0].first.find("gone.nif Load Fail"), std::string::npos);
    EXPECT_NE(kBoxes.Boxes()[1].first.find("stone.nif Load Fail"), std::string::npos);
    EXPECT_GT(m_kWorld.GetStaticObjectRoot()->GetChildCount(), 0u);
}

TEST_F(WorldMapTest, AMissingInstanceLineFailsTheLoadButKeepsTheInstancesReadBeforeIt)
{
    // Three stones announced, two given: the load fails, the two stand.
    WriteMapFile("Ashgate", "Ashgate.qzmd",
                 Description("ResMap\\field\\Ashgate\\stone.nif 3\n10 10 0 0 0 0 1 1\n60 60 0 0 0 0 1 1\n"));
    EXPECT_FALSE(LoadMap("Ashgate"));
    EXPECT_EQ(StaticStones().size(), 2u);
}

TEST_F(WorldMapTest, TownFlagsAndKindFolders)
{
    EXPECT_TRUE(LoadMap("Kind4", 4)); // kind 4 reads from "field"
    EXPECT_NE(m_kWorld.BuildMapFilePath(".qzmd").find("\\field\\Ashgate\\Ashgate.qzmd"), std::string::npos);
    m_kWorld.mapKind = 1;
    EXPECT_NE(m_kWorld.BuildMapFilePath(".ini").find("\\KDfield\\"), std::string::npos);
    m_kWorld.mapKind = 9;
    EXPECT_TRUE(m_kWorld.BuildMapFilePath(".ini").empty());
    // Exactly "Rou" or "Eld" set the town flag even though their files are missing; a longer
    // name or the same letters in another case do not.
    const struct
    {
        const char* pcMap;
        bool bTown;
    } akTowns[] = {{"Rou", true}, {"Roux", false}, {"Eld", true}, {"rou", false}, {"ELD", false}, {"Eldx", false}};
    for (const auto& kTown : akTowns)
    {
        m_kWorld.townMap = !kTown.bTown;
        LoadMap(kTown.pcMap);
        EXPECT_EQ(m_kWorld.townMap, kTown.bTown) << kTown.pcMap;
    }
}

// The sky runs on the game clock: one game day plays its animation once; on "KDVictor" it runs on
// raw game seconds; a map without a MapInfo row leaves it where it stands.
TEST_F(WorldMapTest, TheSkyPlaysOncePerGameDayOnRawSecondsOnKDVictorAndStandsWithoutAMapRow)
{
    AnimationLoaderScope kLoaders;
    // A sky whose colour is its time / 10, on a controller ending at 4: a 4 s animation.
    NiRefPtr<NiNode> spSky(new NiNode());
    NiRefPtr<NiNode> spPart(new NiNode());
    spPart->SetName("SkyTint");
    NiRefPtr<NiTriShape> spShape = GeomMakeTriangle(NiPoint3(0, 0, 0), 1.0f);
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spShape->AttachProperty(spMaterial.get());
    NiRefPtr<NiPosData> spKeys(new NiPosData());
    spKeys->ReplaceKeys(MakeKeys<PosKey>(KEYCONTENT_POS, LINKEY, {{0.0f, NiPoint3(0, 0, 0)}, {10.0f, NiPoint3(1, 1, 1)}}), 2,
                        LINKEY);
    NiRefPtr<NiMaterialColorController> spController(new NiMaterialColorController());
    spController->SetSelector(NiMaterialColorController::DIFFUSE);
    spController->SetInterpolator(new NiPoint3Interpolator(spKeys.get()));
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(4.0f);
    spController->SetTarget(spMaterial.get());
    spPart->AttachChild(spShape.get());
    spSky->AttachChild(spPart.get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spSky.get());
    ASSERT_TRUE(kStream.SaveFile((m_kProgram + "ResMap\\field\\Ashgate\\tint.nif").c_str()));
    std::string kDescription = Description("");
    kDescription.replace(kDescription.find("Sky 0\n"), 6, "Sky 1\nResMap\\field\\Ashgate\\tint.nif\n");
    WriteMapFile("Ashgate", "Ashgate.qzmd", kDescription);
    WriteMapInfo({{2, "Ashgate", 0, "Ashgate"}, {11, "KDVictor", 0, "Ashgate"}});
    const auto Tint = [&] {
        NiAVObject* pkPart = m_kWorld.GetSkyNode()->FindObjectByName("SkyTint");
        if (pkPart == nullptr)
            return -1.0f;
        NiAVObject* pkTriangle = static_cast<NiNode*>(pkPart)->GetAt(0);
        return static_cast<NiMaterialProperty*>(pkTriangle->GetProperty(NiProperty::MATERIAL))->GetDiffuseColor().r;
    };
    struct Case
    {
        const char* pcMap;
        float fTime;
        float fTint;
    };
    // Half a game day is half the animation (time 2); on KDVictor 3 game seconds are time 3.
    for (const Case& rkCase : {Case{"Ashgate", 7200.0f, 0.2f}, Case{"KDVictor", 3.0f, 0.3f}})
    {
        SCOPED_TRACE(rkCase.pcMap);
        LoginServerInfo::Instance().Reset();
        LoginServerInfo::Instance().SetGameTime(0, 0, 0, 0.0f);
        ASSERT_TRUE(LoadMap(rkCase.pcMap));
        ASSERT_EQ(m_kWorld.GetSkyAnimationLength(), 4);
        m_kWorld.UpdateSkyAnimation(0.0f);
        m_kWorld.UpdateSkyAnimation(rkCase.fTime);
        EXPECT_NEAR(Tint(), rkCase.fTint, 1e-3f);
    }
    // A map name without a row: the sky stands at its last time.
    m_kWorld.SetMapName("Nowhere");
    m_kWorld.UpdateSkyAnimation(3600.0f);
    EXPECT_NEAR(Tint(), 0.3f, 1e-3f);
    LoginServerInfo::Instance().Reset();
}

// The map effect named by the map's view row (text at byte 177) is loaded from the effect folder
// and hangs in the effect layer until the next map; "-" or an empty name loads none.
TEST_F(WorldMapTest, TheMapEffectOfTheViewRowHangsInTheEffectLayerUntilTheNextMap)
{
    NiRefPtr<NiNode> spMist(new NiNode());
    spMist->SetName("MistRoot");
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spMist.get());
    m_kFolder.WriteText("ResEffect/.keep", "");
    ASSERT_TRUE(kStream.SaveFile((m_kProgram + "ResEffect\\Mist.nif").c_str()));
    DataTableWriter kViews(MapViewInfoTable::kLayoutId);
    for (const auto& [usId, pcEffect] : {std::pair<uint16_t, const char*>{2, "Mist"}, {1, "-"}, {3, ""}})
        ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(usId).PutZeros(175).PutText(pcEffect, 32).PutU8(0)));
    const std::string kPath = m_kFolder.Path("MapViewInfo.qzt");
    ASSERT_TRUE(kViews.WriteFile(kPath.c_str()));
    ASSERT_TRUE(MapViewInfoTable::Load(kPath.c_str()));
    const auto EffectsInLayer = [&] {
        std::vector<std::string> kNames;
        NiNode* pkLayer = m_kWorld.GetEffectLayer();
        for (uint32_t i = 0; pkLayer != nullptr && i < pkLayer->GetArrayCount(); ++i)
            if (NiAVObject* pkChild = pkLayer->GetAt(i); pkChild != nullptr && pkChild->GetName() != nullptr)
                kNames.emplace_back(pkChild->GetName());
        return kNames;
    };
    ASSERT_TRUE(LoadMap("Ashgate"));
    ASSERT_NE(m_kWorld.GetMapEffectNode(), nullptr);
    EXPECT_STREQ(m_kWorld.GetMapEffectNode()->GetName(), "MistRoot");
    EXPECT_EQ(m_kWorld.GetMapEffectNode()->GetParent(), m_kWorld.GetEffectLayer());
    const struct
    {
        const char* pcMap;
        uint8_t ucKind;
    } akNone[] = {{"Hollowmere", 0}, {"Kind4", 4}};
    for (const auto& kMap : akNone)
    {
        SCOPED_TRACE(kMap.pcMap);
        ASSERT_TRUE(LoadMap("Ashgate"));
        ASSERT_TRUE(LoadMap(kMap.pcMap, kMap.ucKind));
        EXPECT_EQ(m_kWorld.GetMapEffectNode(), nullptr);
        const std::vector<std::string> kLeft = EffectsInLayer();
        EXPECT_EQ(std::count(kLeft.begin(), kLeft.end(), "MistRoot"), 0) << "the old map's effect went with it";
    }
    MapViewInfoTable::Release();
}

TEST_F(WorldMapTest, AMapFileNameThatLeavesTheMapFolderCountsAsAMissingRow)
{
    WriteMapInfo({{1, "Ashgate", 0, "Ashgate"}, {2, "Up", 0, "..\\Ashgate"}, {3, "Deep", 0, "a\\..\\..\\b"},
                  {4, "Rooted", 0, "\\Ashgate"}, {5, "Slash", 0, "/Ashgate"}, {6, "Drive", 0, "C:Ashgate"}});
    worldtest::MessageBoxRecorder kBoxes;
    for (const char* pcMap : {"Up", "Deep", "Rooted", "Slash", "Drive"})
    {
        SCOPED_TRACE(pcMap);
        m_kWorld.SetMapName(pcMap);
        EXPECT_FALSE(m_kWorld.Load(true));
        EXPECT_TRUE(m_kWorld.BuildMapFilePath(".qzmd").empty());
        EXPECT_FALSE(m_kWorld.Load(false));
        EXPECT_TRUE(m_kWorld.BuildMapFilePath(".ini").empty());
    }
    EXPECT_EQ(kBoxes.Boxes().size(), 10u);
    // A plain file name still loads.
    ASSERT_TRUE(LoadMap("Ashgate"));
    EXPECT_NE(m_kWorld.BuildMapFilePath(".qzmd").find("\\field\\Ashgate\\Ashgate.qzmd"), std::string::npos);
}

TEST_F(WorldMapTest, QuickLoadAppliesEveryFogInOrder)
{
    ASSERT_TRUE(LoadMap("Ashgate"));
    WriteMapFile("Ashgate", "Ashgate.qzmd", "qzmd0_5 fog 100 #Fog 200\nFOG 777 0 0 0\n");
    m_kWorld.SetMapName("Ashgate");
    EXPECT_TRUE(m_kWorld.Load(true));
    EXPECT_FLOAT_EQ(m_kWorld.GetFogDepth(), 777.0f);
    // A missing description still answers true.
    os::DeleteFileA((m_kProgram + "ResMap\\field\\Ashgate\\Ashgate.qzmd").c_str());
    EXPECT_TRUE(m_kWorld.Load(true));
    EXPECT_FLOAT_EQ(m_kWorld.GetFogDepth(), 777.0f);
}

TEST_F(WorldMapTest, GroundBlockAreaDoorAndPathQueriesOnTheSampleMap)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    // The hill's top (vertex 30, 29) and the plain's vertex (4, 4): heights and offsets (half a
    // unit a row) add up to the layout's ground there.
    const SampleGroundLayout kGround = GetSampleMapSpecs()[0].kGround;
    const float fHill = SampleGroundHeight(kGround, 750.0f, 725.0f);
    const float fPlain = SampleGroundHeight(kGround, 100.0f, 100.0f);
    ASSERT_GT(fHill, 150.0f);
    NiPoint3 kPoint;
    ASSERT_TRUE(m_kWorld.GetGroundPoint(750.0f, 725.0f, kPoint));
    EXPECT_NEAR(kPoint.z, fHill, 0.01f);
    ASSERT_TRUE(m_kWorld.GetGroundPoint(100.0f, 100.0f, kPoint));
    EXPECT_NEAR(kPoint.z, fPlain, 0.01f);
    EXPECT_FALSE(m_kWorld.GetGroundPoint(-500.0f, 100.0f, kPoint));
    // A downward pick finds the drawn terrain too.
    float fDistance = 0.0f;
    ASSERT_TRUE(m_kWorld.PickDown(100.0f, 100.0f, kPoint, &fDistance));
    EXPECT_NEAR(kPoint.z, fPlain, 0.05f);
    EXPECT_FALSE(m_kWorld.PickDown(-500.0f, -500.0f, kPoint, nullptr));
    // A terrain ray from above the plain going down.
    NiPoint3 kNormal;
    ASSERT_TRUE(m_kWorld.TerrainRayHit(NiPoint3(100.0f, 100.0f, 50.0f), NiPoint3(100.0f, 100.0f, -50.0f), kPoint,
                                       kNormal, fDistance));
    EXPECT_NEAR(fDistance, 50.0f - fPlain, 0.05f);
    EXPECT_GT(kNormal.z, 0.0f);
    // A ray whose hits lie more than 8 cells from its start finds nothing there.
    EXPECT_FALSE(m_kWorld.TerrainRayHit(NiPoint3(0.0f, 0.0f, 5.0f), NiPoint3(100000.0f, 0.0f, -1000.0f), kPoint,
                                        kNormal, fDistance));

    // The house's footprint (120 x 80 about (540, 520)) is blocked and enclosed, so is the
    // hill's steep flank; the plain is free.
    EXPECT_TRUE(m_kWorld.IsCellBlocked(540.0f, 520.0f));
    EXPECT_TRUE(m_kWorld.IsCellBlocked(662.0f, 720.0f));
    EXPECT_FALSE(m_kWorld.IsCellBlocked(100.0f, 100.0f));
    EXPECT_TRUE(m_kWorld.IsPositionEnclosed(540.0f, 520.0f));
    EXPECT_FALSE(m_kWorld.IsPositionEnclosed(100.0f, 100.0f));
    EXPECT_TRUE(m_kWorld.IsInArea("Well", 200.0f, 200.0f));
    EXPECT_FALSE(m_kWorld.IsInArea("Well", 260.0f, 200.0f));
    EXPECT_FALSE(m_kWorld.IsInArea("Nowhere", 200.0f, 200.0f));

    // The gate closes cells (8..15, 16..23) and opens them again.
    EXPECT_FALSE(m_kWorld.IsCellBlocked(9 * 6.25f, 17 * 6.25f));
    EXPECT_EQ(m_kWorld.SetDoorBlock("Gate", true), 1);
    EXPECT_TRUE(m_kWorld.IsCellBlocked(9 * 6.25f, 17 * 6.25f));
    EXPECT_EQ(m_kWorld.SetDoorBlock("Gate", false), 1);
    EXPECT_FALSE(m_kWorld.IsCellBlocked(9 * 6.25f, 17 * 6.25f));

    // A path across the house goes round it; every waypoint is free.
    NiPoint3 akPoints[32];
    uint32_t uiCount = 0;
    bool bReached = false;
    ASSERT_TRUE(m_kWorld.FindPath(460.0f, 520.0f, 650.0f, 520.0f, 32, akPoints, uiCount, bReached));
    EXPECT_TRUE(bReached);
    ASSERT_GE(uiCount, 2u);
    for (uint32_t i = 0; i < uiCount; ++i)
        EXPECT_FALSE(m_kWorld.IsCellBlocked(akPoints[i].x + 1.0f, akPoints[i].y + 1.0f));
    EXPECT_NEAR(akPoints[uiCount - 1].x, 104 * 6.25f, 0.01f);
    // From a cell to itself: false.
    EXPECT_FALSE(m_kWorld.FindPath(100.0f, 100.0f, 101.0f, 101.0f, 32, akPoints, uiCount, bReached));
    // A target inside the blocked house is moved to a free cell beside it: a path, but not reached.
    ASSERT_TRUE(m_kWorld.IsCellBlocked(540.0f, 520.0f));
    bReached = true;
    ASSERT_TRUE(m_kWorld.FindPath(460.0f, 520.0f, 540.0f, 520.0f, 32, akPoints, uiCount, bReached));
    ASSERT_GE(uiCount, 1u);
    EXPECT_FALSE(bReached);
    EXPECT_FALSE(m_kWorld.IsCellBlocked(akPoints[uiCount - 1].x + 1.0f, akPoints[uiCount - 1].y + 1.0f));
}

TEST_F(WorldMapTest, TheSegmentQueryTakesTheNearerOfTerrainAndCollisionPart)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    // Down through (100, 100) from z 50: the plain lies below, 50 - its height along.
    const float fPlain = SampleGroundHeight(GetSampleMapSpecs()[0].kGround, 100.0f, 100.0f);
    ASSERT_LT(fPlain, 15.0f);
    const NiPoint3 kFrom(100.0f, 100.0f, 50.0f);
    const NiPoint3 kTo(100.0f, 100.0f, -50.0f);
    NiPoint3 kPoint;
    NiPoint3 kNormal;
    float fDistance = 0.0f;
    ASSERT_TRUE(m_kWorld.SegmentHit(kFrom, kTo, kPoint, kNormal, &fDistance));
    EXPECT_NEAR(fDistance, 50.0f - fPlain, 0.05f) << "the terrain alone";
    struct Case
    {
        const char* pcWhat;
        float fSlabZ;
        float fDistance; // of the hit the query gives
    } const akCases[] = {
        {"a bridge above the plain", 20.0f, 30.0f},
        {"a part buried under the plain", -20.0f, 50.0f - fPlain},
    };
    for (const Case& kCase : akCases)
    {
        // A slab seen from both sides in the collision tree.
        const float z = kCase.fSlabZ;
        NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(
            {NiPoint3(80, 80, z), NiPoint3(120, 80, z), NiPoint3(120, 120, z), NiPoint3(80, 120, z)},
            {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
        NiRefPtr<NiTriShape> spSlab(new NiTriShape(spData.get()));
        spSlab->SetName("FloorSlab");
        m_kWorld.GetCollisionTree()->AttachChild(spSlab.get());
        m_kWorld.GetCollisionTree()->Update(0.0f, true);
        ASSERT_TRUE(m_kWorld.SegmentHit(kFrom, kTo, kPoint, kNormal, &fDistance)) << kCase.pcWhat;
        EXPECT_NEAR(fDistance, kCase.fDistance, 0.05f) << kCase.pcWhat;
        EXPECT_NEAR(kPoint.z, 50.0f - kCase.fDistance, 0.05f) << kCase.pcWhat;
        // The ground under a point and the ground pick take the higher of terrain and part.
        ASSERT_TRUE(m_kWorld.GetGroundPoint(100.0f, 100.0f, kPoint)) << kCase.pcWhat;
        EXPECT_NEAR(kPoint.z, std::max(z, fPlain), 0.05f) << kCase.pcWhat;
        ASSERT_TRUE(m_kWorld.PickGround(kFrom, NiPoint3(0, 0, -1), kPoint, nullptr)) << kCase.pcWhat;
        EXPECT_NEAR(kPoint.z, std::max(z, fPlain), 0.05f) << kCase.pcWhat;
        // In a house the surface pick meets collision volumes only: the slab's triangles alone
        // leave the usual choice and no surface name.
        m_kWorld.miniHouseMode = 1;
        const bool bTriangles = m_kWorld.PickGround(kFrom, NiPoint3(0, 0, -1), kPoint, nullptr);
        m_kWorld.miniHouseMode = 0;
        ASSERT_TRUE(bTriangles) << kCase.pcWhat;
        EXPECT_NEAR(kPoint.z, std::max(z, fPlain), 0.05f) << kCase.pcWhat;
        EXPECT_EQ(m_kWorld.GetMiniHouse().GetSurfaceName(), "") << kCase.pcWhat;
        // With the slab's box volume (its top on the slab) the surface the house picked is the
        // answer, even under the terrain, and its name is kept.
        NiRefPtr<NiNode> spVolume(new NiNode());
        spVolume->SetName("FloorVolume");
        auto* pkData = new NiCollisionData(spVolume.get());
        pkData->SetCollisionMode(NiCollisionData::USE_ABV);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        const float afExtent[3] = {20.0f, 20.0f, 2.0f};
        pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(100.0f, 100.0f, z - 2.0f), NiPoint3(1, 0, 0),
                                            NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
        m_kWorld.GetCollisionTree()->AttachChild(spVolume.get());
        m_kWorld.GetCollisionTree()->Update(0.0f, true);
        m_kWorld.miniHouseMode = 1;
        const bool bHouse = m_kWorld.PickGround(kFrom, NiPoint3(0, 0, -1), kPoint, &fDistance);
        m_kWorld.miniHouseMode = 0;
        ASSERT_TRUE(bHouse) << kCase.pcWhat;
        EXPECT_NEAR(kPoint.z, z, 0.05f) << kCase.pcWhat;
        EXPECT_NEAR(fDistance, 50.0f - z, 0.05f) << kCase.pcWhat;
        EXPECT_EQ(m_kWorld.GetMiniHouse().GetSurfaceName(), "FloorVolume") << kCase.pcWhat;
        m_kWorld.GetCollisionTree()->DetachChild(spVolume.get());
        m_kWorld.GetCollisionTree()->DetachChild(spSlab.get());
    }
}

// A ground object and a wall ("#M" part) crossing the segment at the same distance: the ground
// object's hit is the answer; a nearer wall wins.
TEST_F(WorldMapTest, TheSegmentQueryPrefersTheGroundObjectOverAWallAtTheSameDistance)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    const NiPoint3 kFrom(100.0f, 100.0f, 50.0f);
    const NiPoint3 kTo(100.0f, 100.0f, -50.0f);
    // Both seen from both sides: a flat floor at z 20 and a wall tilted 45 degrees through
    // (100, 100, 20), or through (100, 100, 25) when nearer.
    // The ground object answers the segment by its collision box, whose top is the floor.
    auto Floor = [] {
        NiRefPtr<NiNode> spObject(new NiNode());
        auto* pkData = new NiCollisionData(spObject.get());
        pkData->SetCollisionMode(NiCollisionData::USE_ABV);
        pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        const float afExtent[3] = {20.0f, 20.0f, 10.0f};
        pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(100, 100, 10), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                            NiPoint3(0, 0, 1)));
        return spObject;
    };
    auto Wall = [](float fZ) {
        NiRefPtr<NiTriShapeData> spData = GeomMakeShapeData(
            {NiPoint3(80, 80, fZ - 20), NiPoint3(120, 80, fZ - 20), NiPoint3(120, 120, fZ + 20),
             NiPoint3(80, 120, fZ + 20)},
            {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
        return NiRefPtr<NiTriShape>(new NiTriShape(spData.get()));
    };
    NiRefPtr<NiNode> spFloor = Floor();
    NiPoint3 kPoint;
    NiPoint3 kNormal;
    float fDistance = 0.0f;
    m_kWorld.GetGroundObjectNode()->AttachChild(spFloor.get());
    m_kWorld.GetGroundObjectNode()->Update(0.0f, true);
    ASSERT_TRUE(m_kWorld.SegmentHit(kFrom, kTo, kPoint, kNormal, &fDistance));
    EXPECT_NEAR(fDistance, 30.0f, 0.05f) << "the ground object alone";
    m_kWorld.GetGroundObjectNode()->DetachChild(spFloor.get());
    for (float fWallZ : {20.0f, 25.0f})
    {
        NiRefPtr<NiTriShape> spWall = Wall(fWallZ);
        m_kWorld.GetCameraBlockerTree()->AttachChild(spWall.get());
        m_kWorld.GetCameraBlockerTree()->Update(0.0f, true);
        // The wall alone: its tilted face answers.
        ASSERT_TRUE(m_kWorld.SegmentHit(kFrom, kTo, kPoint, kNormal, &fDistance)) << fWallZ;
        EXPECT_NEAR(fDistance, 50.0f - fWallZ, 0.05f) << fWallZ;
        EXPECT_GT(std::fabs(kNormal.y), 0.1f) << fWallZ;
        m_kWorld.GetGroundObjectNode()->AttachChild(spFloor.get());
        m_kWorld.GetGroundObjectNode()->Update(0.0f, true);
        ASSERT_TRUE(m_kWorld.SegmentHit(kFrom, kTo, kPoint, kNormal, &fDistance)) << fWallZ;
        EXPECT_NEAR(fDistance, 50.0f - fWallZ, 0.05f) << fWallZ;
        if (fWallZ == 20.0f)
            EXPECT_LT(std::fabs(kNormal.y), 1e-4f) << "the ground object's flat face";
        else
            EXPECT_GT(std::fabs(kNormal.y), 0.1f) << "the nearer wall";
        m_kWorld.GetGroundObjectNode()->DetachChild(spFloor.get());
        m_kWorld.GetCameraBlockerTree()->DetachChild(spWall.get());
    }
}

// The camera follows a character standing on the ground (its look-at point at its feet, on the
// drawn triangles): turned down as far as the turn allows and all the way round, at the start, on
// a slope and at the ridge's foot, it stays above the ground under it, and on the plain it stays
// at a distance looking at the character.
TEST_F(WorldMapTest, TheCameraStaysAboveTheGroundWhenTurnedDown)
{
    ASSERT_TRUE(LoadMap("Hollowmere"));
    PgTerrain* pkTerrain = m_kWorld.GetTerrain();
    ASSERT_NE(pkTerrain, nullptr);
    NiPoint3 kPlayer;
    auto kPrevious = WorldMap::GetHooks().kPlayerPosition;
    WorldMap::GetHooks().kPlayerPosition = [&kPlayer](NiPoint3& rkPoint) {
        rkPoint = kPlayer;
        return true;
    };
    m_kWorld.SetCameraDistance(280.0f);
    const struct
    {
        const char* pcWhere;
        float fX, fY;
    } akPlaces[] = {{"the start", 380.0f, 200.0f}, {"a hill's slope", 690.0f, 660.0f}, {"the ridge's foot", 400.0f, 120.0f}};
    float fTime = 0.0f;
    for (const auto& kPlace : akPlaces)
        for (float fTurn : {-400.0f, 400.0f})
        {
            ASSERT_TRUE(pkTerrain->GetGroundPoint(kPlace.fX, kPlace.fY, kPlayer)) << kPlace.pcWhere;
            m_kWorld.SetCameraRotation(0.0f, fTurn / 0.35f);
            m_kWorld.UpdateCamera(fTime += 0.1f);
            // On the open plain the camera keeps its distance: raised out of the ground, not pulled
            // in to the feet (where it would look straight down at the grass).
            if (std::string(kPlace.pcWhere) == "the start" && fTurn < 0.0f)
                EXPECT_GT(m_kWorld.GetCamera()->GetWorldTranslate().Subtract(kPlayer).Length(), 150.0f) << fTurn;
            for (int iStep = 0; iStep < 36; ++iStep)
            {
                m_kWorld.SetCameraRotation(10.0f / 0.35f, 0.0f);
                m_kWorld.UpdateCamera(fTime += 0.1f);
                const NiPoint3 kAt = m_kWorld.GetCamera()->GetWorldTranslate();
                float fGround = 0.0f;
                if (!pkTerrain->GetHeight(kAt.x, kAt.y, fGround))
                    continue;
                EXPECT_GT(kAt.z, fGround) << kPlace.pcWhere << ", turned " << fTurn << ", step " << iStep << " at "
                                          << kAt.x << ", " << kAt.y;
            }
        }
    WorldMap::GetHooks().kPlayerPosition = kPrevious;
}

TEST_F(WorldMapTest, NearCellGatingLeavesFarCellsOutAndTouchingCellsIn)
{
    ASSERT_TRUE(LoadMap("Ashgate"));
    NiNode* pkPlaced = m_kWorld.GetPlacedObjectsNode();
    // Three cells of our own: one whose bound just touches x = player + 2000 and overlaps in y,
    // one far out, one near. Cells are nodes named ">".
    auto Cell = [&](float fX, float fRadius) {
        NiRefPtr<NiNode> spCell(new NiNode());
        spCell->SetName(">");
        spCell->SetSelectiveUpdate(true);
        pkPlaced->AttachChild(spCell.get());
        NiSphereBound kBound;
        kBound.m_kCenter = NiPoint3(fX, 0.0f, 0.0f);
        kBound.m_fRadius = fRadius;
        spCell->SetWorldBound(kBound);
        return spCell;
    };
    NiRefPtr<NiNode> spTouching = Cell(2100.0f, 100.0f);
    NiRefPtr<NiNode> spFar = Cell(2300.0f, 100.0f);
    NiRefPtr<NiNode> spNear = Cell(10.0f, 5.0f);
    m_kWorld.GatePlacedObjectCells(NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(spTouching->GetSelectiveUpdate());
    EXPECT_FALSE(spFar->GetSelectiveUpdate());
    EXPECT_TRUE(spNear->GetSelectiveUpdate());
    // Back in range: the excluded cell gets its flag back.
    m_kWorld.GatePlacedObjectCells(NiPoint3(1000.0f, 0.0f, 0.0f));
    EXPECT_TRUE(spFar->GetSelectiveUpdate());
    EXPECT_EQ(m_kWorld.GetExcludedCellCount(), 0u);
}

TEST_F(WorldMapTest, AnimatedPlacedObjectIsFiledWhenItsAnimationEnds)
{
    const bool bOwnLoaders = !AreAnimationLoadersRegistered();
    if (bOwnLoaders)
        RegisterAnimationLoaders();
    // Roots whose "Scene Root" child is updated and not rigid, with a controller over [0, 3]; the
    // root's own name (exported scenes name it "Scene Root" too) does not matter.
    const struct
    {
        const char* pcFile;
        const char* pcRootName;
    } akScenes[] = {{"anim.nif", nullptr}, {"animnamed.nif", "Scene Root"}};
    for (const auto& kScene : akScenes)
    {
        NiRefPtr<NiNode> spRoot(new NiNode());
        if (kScene.pcRootName != nullptr)
            spRoot->SetName(kScene.pcRootName);
        NiRefPtr<NiNode> spSceneRoot(new NiNode());
        spSceneRoot->SetName("Scene Root");
        spSceneRoot->SetFlags(uint16_t((spSceneRoot->GetFlags() | 0x0002) & ~0x0010));
        NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
        spSceneRoot->AttachProperty(spMaterial.get());
        NiRefPtr<NiAlphaController> spController(new NiAlphaController());
        spController->SetBeginKeyTime(0.0f);
        spController->SetEndKeyTime(3.0f);
        spController->SetTarget(spMaterial.get());
        spRoot->AttachChild(spSceneRoot.get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spRoot.get());
        ASSERT_TRUE(kStream.SaveFile((m_kProgram + "ResMap\\field\\Ashgate\\" + kScene.pcFile).c_str()));
    }
    WriteMapFile("Ashgate", "Ashgate.qzmd",
                 Description("ResMap\\field\\Ashgate\\anim.nif 1\n40 40 0 0 0 0 1 1\n"
                             "ResMap\\field\\Ashgate\\animnamed.nif 1\n80 40 0 0 0 0 1 1\nDataObjectLoadingEnd\n"));
    ASSERT_TRUE(LoadMap("Ashgate"));
    ASSERT_EQ(m_kWorld.GetAnimatedObjects().size(), 2u);
    m_kWorld.Update(1.0f);
    EXPECT_EQ(m_kWorld.GetAnimatedObjects().size(), 2u);
    m_kWorld.Update(3.5f);
    EXPECT_TRUE(m_kWorld.GetAnimatedObjects().empty());
    EXPECT_GT(m_kWorld.GetAnimatedObjectRoot()->GetChildCount(), 0u);
    m_kWorld.Shutdown();
    if (bOwnLoaders)
        UnregisterAnimationLoaders();
}

// The sample data set's second map names its mist in its view row: the sample effect is loaded
// into the effect layer with that map and leaves with it; the first map names none.
TEST_F(WorldMapTest, TheSecondSampleMapHangsItsMistInTheEffectLayer)
{
    // The sample tables' checksums are recorded as they load; the next test starts without them.
    struct ChecksumsForgotten
    {
        ~ChecksumsForgotten() { DataFileChecksums::GetInstance().Reset(); }
    } kForget;
    DataFileChecksums::GetInstance().Reset();
    const std::string kTables = m_kFolder.Path("tables");
    ASSERT_TRUE(WriteSampleDataSet(kTables));
    ASSERT_TRUE(MapInfoTable::Load((os::WithTrailingSeparator(kTables) + MapInfoTable::kFileName).c_str()));
    ASSERT_TRUE(MapViewInfoTable::Load((os::WithTrailingSeparator(kTables) + MapViewInfoTable::kFileName).c_str()));
    ASSERT_TRUE(WriteSampleEffects(m_kProgram.c_str()));
    ASSERT_TRUE(LoadMap("Ashgate"));
    NiNode* pkMist = m_kWorld.GetMapEffectNode();
    ASSERT_NE(pkMist, nullptr);
    EXPECT_STREQ(pkMist->GetName(), kSampleMapEffect);
    EXPECT_EQ(pkMist->GetParent(), m_kWorld.GetEffectLayer());
    EXPECT_EQ(pkMist->GetChildCount(), 4u) << "four motes";
    ASSERT_TRUE(LoadMap("Hollowmere"));
    EXPECT_EQ(m_kWorld.GetMapEffectNode(), nullptr);
    MapViewInfoTable::Release();
}

// A placed scene whose "Scene Root" is updated but rigid (bits 1 and 4) is static: it stands in
// the static grid under a node that fades by distance, and nothing animates it.
TEST_F(WorldMapTest, ARigidSceneRootIsStaticAndFadesByDistance)
{
    const bool bOwnLoaders = !AreAnimationLoadersRegistered();
    if (bOwnLoaders)
        RegisterAnimationLoaders();
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiNode> spSceneRoot(new NiNode());
    spSceneRoot->SetName("Scene Root");
    spSceneRoot->SetFlags(uint16_t(spSceneRoot->GetFlags() | 0x0012));
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spSceneRoot->AttachProperty(spMaterial.get());
    NiRefPtr<NiAlphaController> spController(new NiAlphaController());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(3.0f);
    spController->SetTarget(spMaterial.get());
    NiRefPtr<NiNode> spPart(new NiNode());
    spPart->SetName("RigidPart");
    spSceneRoot->AttachChild(spPart.get());
    spRoot->AttachChild(spSceneRoot.get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    ASSERT_TRUE(kStream.SaveFile((m_kProgram + "ResMap\\field\\Ashgate\\rigid.nif").c_str()));
    WriteMapFile("Ashgate", "Ashgate.qzmd",
                 Description("ResMap\\field\\Ashgate\\rigid.nif 1\n40 40 0 0 0 0 1 1\nDataObjectLoadingEnd\n"));
    ASSERT_TRUE(LoadMap("Ashgate"));
    EXPECT_TRUE(m_kWorld.GetAnimatedObjects().empty());
    EXPECT_EQ(m_kWorld.GetAnimatedObjectRoot()->GetChildCount(), 0u);
    std::vector<NsFadeNode*> kFaders;
    std::vector<NiNode*> kStack{m_kWorld.GetStaticObjectRoot()};
    while (!kStack.empty())
    {
        NiNode* pkNode = kStack.back();
        kStack.pop_back();
        if (IsKindOf(&NsFadeNode::ms_kTypeRecord, pkNode) && pkNode->FindObjectByName("RigidPart") != nullptr)
        {
            kFaders.push_back(static_cast<NsFadeNode*>(pkNode));
            continue;
        }
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (NiAVObject* pkChild = pkNode->GetAt(i); pkChild != nullptr && IsKindOf(&NiNode::ms_kTypeRecord, pkChild))
                kStack.push_back(static_cast<NiNode*>(pkChild));
    }
    ASSERT_EQ(kFaders.size(), 1u);
    EXPECT_TRUE(kFaders[0]->GetDistanceFade());
    m_kWorld.Shutdown();
    if (bOwnLoaders)
        UnregisterAnimationLoaders();
}

// A load makes the wire models of the collision volumes below the static world and hides them:
// a placed object with a box volume gets one, not shown.
TEST_F(WorldMapTest, ALoadHidesTheWireModelsOfThePlacedObjectsVolumes)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiNode> spCrate(new NiNode());
    spCrate->SetName("Crate");
    const float afExtent[3] = {5.0f, 5.0f, 5.0f};
    auto* pkData = new NiCollisionData(spCrate.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, 5), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                        NiPoint3(0, 0, 1)));
    spRoot->AttachChild(spCrate.get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    ASSERT_TRUE(kStream.SaveFile((m_kProgram + "ResMap\\field\\Ashgate\\crate.nif").c_str()));
    WriteMapFile("Ashgate", "Ashgate.qzmd",
                 Description("ResMap\\field\\Ashgate\\crate.nif 1\n40 40 0 0 0 0 1 1\nDataObjectLoadingEnd\n"));
    ASSERT_TRUE(LoadMap("Ashgate"));
    std::vector<NiAVObject*> kWires;
    std::vector<NiAVObject*> kStack{m_kWorld.GetStaticObjectRoot()};
    while (!kStack.empty())
    {
        NiAVObject* pkObject = kStack.back();
        kStack.pop_back();
        if (pkObject->GetName() != nullptr && std::string(pkObject->GetName()) == "WireABVTemp")
            kWires.push_back(pkObject);
        if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
            for (uint32_t i = 0; i < static_cast<NiNode*>(pkObject)->GetArrayCount(); ++i)
                if (NiAVObject* pkChild = static_cast<NiNode*>(pkObject)->GetAt(i))
                    kStack.push_back(pkChild);
    }
    ASSERT_EQ(kWires.size(), 1u) << "one wire model for the crate's box";
    EXPECT_TRUE(kWires[0]->GetAppCulled());
    m_kWorld.Shutdown();
}

// Each load's light colours reach the renderer: the lights' revisions advance with them, also
// when a second map is loaded after a first.
TEST_F(WorldMapTest, LoadedLightColoursAdvanceTheLightsRevisions)
{
    const struct
    {
        const char* pcTail;
        NiColorRGB kAmbient;
        NiColorRGB kDiffuse;
    } akCases[] = {
        {"DirectionLightAmbient 0.1 0.2 0.3\nDirectionLightDiffuse 0.4 0.5 0.6\n", NiColorRGB(0.1f, 0.2f, 0.3f),
         NiColorRGB(0.4f, 0.5f, 0.6f)},
        {"", NiColorRGB(0.0f, 0.0f, 0.0f), NiColorRGB(0.0f, 0.0f, 0.0f)},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcTail);
        WriteMapFile("Ashgate", "Ashgate.qzmd", Description("DataObjectLoadingEnd\n", kCase.pcTail));
        NiAmbientLight* pkAmbient = m_kWorld.GetAmbientLight();
        NiDirectionalLight* pkSecond = m_kWorld.GetSecondDirectionalLight();
        ASSERT_NE(pkAmbient, nullptr);
        ASSERT_NE(pkSecond, nullptr);
        const uint32_t uiAmbientRevision = pkAmbient->GetRevisionID();
        const uint32_t uiSecondRevision = pkSecond->GetRevisionID();
        ASSERT_TRUE(LoadMap("Ashgate"));
        auto Rgb = [](const NiColorRGB& kColor) { return std::make_tuple(kColor.r, kColor.g, kColor.b); };
        EXPECT_EQ(Rgb(pkAmbient->GetAmbientColor()), std::make_tuple(1.0f, 1.0f, 1.0f));
        EXPECT_NE(pkAmbient->GetRevisionID(), uiAmbientRevision);
        EXPECT_EQ(Rgb(pkSecond->GetAmbientColor()), Rgb(kCase.kAmbient));
        EXPECT_EQ(Rgb(pkSecond->GetDiffuseColor()), Rgb(kCase.kDiffuse));
        EXPECT_NE(pkSecond->GetRevisionID(), uiSecondRevision);
    }
    m_kWorld.Shutdown();
}

TEST_F(WorldMapTest, LayersAttachAndDetach)
{
    NiRefPtr<NiNode> spItem(new NiNode());
    EXPECT_FALSE(m_kWorld.AttachGroundItem(nullptr));
    EXPECT_TRUE(m_kWorld.AttachGroundItem(spItem.get()));
    EXPECT_TRUE(m_kWorld.AttachGroundItem(spItem.get())); // attached once
    EXPECT_EQ(m_kWorld.GetGroundItemLayer()->GetChildCount(), 1u);
    EXPECT_TRUE(m_kWorld.DetachGroundItem(spItem.get()));
    EXPECT_EQ(m_kWorld.GetGroundItemLayer()->GetChildCount(), 0u);
    EXPECT_FALSE(m_kWorld.DetachFromEffectLayer(nullptr));
    // The tooltip layer survives ResetScene(false) and not ResetScene(true).
    NiRefPtr<NiNode> spTip(new NiNode());
    m_kWorld.GetTooltipLayer()->AttachChild(spTip.get());
    m_kWorld.ResetScene(false);
    EXPECT_EQ(m_kWorld.GetTooltipLayer()->GetChildCount(), 1u);
    m_kWorld.ResetScene(true);
    EXPECT_EQ(m_kWorld.GetTooltipLayer()->GetChildCount(), 0u);
}
}

namespace worldmaptest
{
// A listed settings holder with two numbers, standing in for the screen effects' own.
class ConfProbe final : public CBaseObject
{
public:
    ConfProbe() { SetHolderName("ConfProbe"); }
    ~ConfProbe() override { ScreenEffectProperties::GetInstance().Remove(this); }
    PropertySet& GetPropertySet() override
    {
        static PropertySet s_kSet("class ConfProbe", &CBaseObject::BaseSet(), [](PropertySet& rkSet) {
            rkSet.AddProperty<ConfProbe, float>(
                "Value", [](ConfProbe& rk) { return rk.fValue; }, [](ConfProbe& rk, float f) { rk.fValue = f; });
            rkSet.AddProperty<ConfProbe, int32_t>(
                "Other", [](ConfProbe& rk) { return rk.iOther; }, [](ConfProbe& rk, int32_t i) { rk.iOther = i; });
        });
        return s_kSet;
    }
    float fValue = 0.0f;
    int32_t iOther = 0;
};

// A map reads its own settings file; without one, the program folder's "Default.conf" instead.
TEST_F(WorldMapTest, AMapWithoutItsOwnSettingsReadsTheDefaultSettings)
{
    ConfProbe kProbe;
    ASSERT_TRUE(ScreenEffectProperties::GetInstance().Add(&kProbe));
    m_kFolder.WriteText("Default.conf", "[ConfProbe]\nValue=0.25\nOther=7\n");
    WriteMapFile("Hollowmere", "Hollowmere.conf", "[ConfProbe]\nValue=0.75\n");
    ASSERT_TRUE(LoadMap("Hollowmere"));
    EXPECT_FLOAT_EQ(kProbe.fValue, 0.75f) << "the map's own file";
    EXPECT_EQ(kProbe.iOther, 0) << "the default file is not read beside it";
    ASSERT_TRUE(std::filesystem::remove(m_kFolder.HostPath("ResMap/field/Ashgate/Ashgate.conf")));
    ASSERT_TRUE(LoadMap("Ashgate"));
    EXPECT_FLOAT_EQ(kProbe.fValue, 0.25f) << "no file of its own: the defaults";
    EXPECT_EQ(kProbe.iOther, 7);
}
}  // namespace worldmaptest
