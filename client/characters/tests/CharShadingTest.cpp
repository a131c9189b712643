// The shading choice of character geometry by skin and texture maps (outlined skinning shaders,
// the plain ones, the toon registry), the "NOOUTLINE" exception, and the skin shader set that
// puts two named shaders on a model and takes them off again.
#include "client/app/helpers/ClientHelpers.h"
#include "client/characters/model/CharShading.h"
#include "client/characters/tests/NamedShaderFactory.h"
#include "client/world/toon/NsPgToonRegister_v2.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace charshading
{
// Runs character shading on one-triangle models and checks, by shader name, what each shape ends
// up with. Each test builds a factory from the names below, or a subset of them, before it calls
// SetOutline, whose result depends on the shaders on offer. It then hangs shapes under a node and
// hands that node to the shading helper, the house node function or a SkinShaderSet. The helper,
// the toon registry slot and g_bToonOutlining are shared by the whole program, so the fixture sets
// or restores them around every test.
const std::set<std::string> kAllShaders = {"FxSkinningBaseMapWithOutLine", "FxSkinningBaseMap",
                                           "FxSkinningDMWithOutLine",      "FxSkinningHairDetailMap",
                                           "FxSkinning_SpactralGlow",      "FxNoSkinning_SpactralGlow"};

// A quad, skinned or not, with texture maps in the given slots (none: no texturing property).
NiRefPtr<NiTriShape> Geometry(bool bSkinned, std::vector<uint32_t> kSlots, bool bTexturing = true)
{
    // Three corners and one triangle are enough, as nothing is drawn: only the skin instance and
    // the filled map slots matter to the choice of shader.
    const NiPoint3 akPoints[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t ausIndices[3] = {0, 1, 2};
    // The shape takes over both heap arrays, so they are allocated anew for each shape and not
    // freed here. The nulls leave out normals, colours and texture coordinates.
    NiRefPtr<NiTriShape> spShape = new NiTriShape(3, new NiPoint3[3]{akPoints[0], akPoints[1], akPoints[2]}, nullptr,
                                                  nullptr, nullptr, 0, 0, 1, new uint16_t[3]{ausIndices[0], ausIndices[1], ausIndices[2]});
    if (bSkinned)
    {
        NiRefPtr<NiSkinData> spData = new NiSkinData;
        // No root parent and no bones are given; the mere presence of a skin instance makes the
        // shape count as skinned.
        spShape->SetSkinInstance(new NiSkinInstance(spData.get(), nullptr, nullptr));
    }
    if (bTexturing)
    {
        NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty;
        // The maps hold no texture, since only a filled slot counts: 0 is the base map, 2 the
        // detail map and 4 the glow map. An empty list still attaches a property, unlike
        // bTexturing false.
        for (uint32_t uiSlot : kSlots)
            spTexturing->SetMap(uiSlot, std::make_unique<NiTexturingMap>());
        spShape->AttachProperty(spTexturing.get());
    }
    return spShape;
}

std::string ShaderOf(const NiGeometry& kGeometry)
{
    // A missing shader and a shader without a name both give "", which also keeps a null pointer
    // out of the std::string.
    return kGeometry.GetShader() && kGeometry.GetShader()->GetName() ? kGeometry.GetShader()->GetName() : "";
}

// The world's toon registry as the shared resources hold it, noting the geometry handed to it
// (a real registry needs a renderer that can outline).
class RecordingToonRegistry final : public NsPgToonRegister_v2
{
public:
    explicit RecordingToonRegistry(std::vector<NiGeometry*>& rkSeen) : m_rkSeen(rkSeen) {}
    bool ApplyToGeometry(NiGeometry* pkGeometry, NiRenderer*, uint32_t, uint32_t) override
    {
        // The pointer holds no reference, so an entry may outlive its shape; the tests look only
        // at how many entries there are.
        m_rkSeen.push_back(pkGeometry);
        // Refusing leaves the shape without a shader, so the "" expected in the toon cases also
        // shows that no skinning shader is put on after a refusal.
        return false;
    }

private:
    std::vector<NiGeometry*>& m_rkSeen;
};

class CharShadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry keeps a reference to m_kToon, so TearDown takes it out of the shared
        // resources while that vector still exists.
        GetSharedClientResources().spToonShading = new RecordingToonRegistry(m_kToon);
        g_bToonOutlining = true;
    }
    void TearDown() override
    {
        GetSharedClientResources().spToonShading = nullptr;
        g_bToonOutlining = true;
        GetCharShadingHelper().SetOutline(false);
    }

    // Declared first, so the engine is up before SetUp runs and is torn down after the other
    // member.
    EngineStartupScope m_kEngine;
    std::vector<NiGeometry*> m_kToon;
};

TEST_F(CharShadingTest, EachGeometryGetsTheShaderOfItsSkinAndMaps)
{
    // One row for each path of the choice. For example, slots {0, 2} without outlined shaders:
    // both outlined names are erased, SetOutline(true) returns false, and the skinned shape falls
    // back to FxSkinningHairDetailMap.
    const struct
    {
        const char* pcName;
        bool bSkinned;
        std::vector<uint32_t> kSlots;
        bool bTexturing;
        bool bOutlinedShadersExist;
        bool bToonOn;
        const char* pcShader; // the shader afterwards ("" none)
        bool bToon;
    } akCases[] = {
        {"skinned, base map, outlined shaders", true, {0}, true, true, true, "FxSkinningBaseMapWithOutLine", false},
        {"skinned, base map, no outlined shaders", true, {0}, true, false, true, "FxSkinningBaseMap", false},
        {"skinned, detail map, outlined", true, {0, 2}, true, true, true, "FxSkinningDMWithOutLine", false},
        {"skinned, detail map, plain", true, {0, 2}, true, false, true, "FxSkinningHairDetailMap", false},
        {"skinned, glow map, toon on", true, {0, 4}, true, true, true, "", true},
        {"skinned, glow map without base, toon off", true, {1}, true, true, false, "", false},
        {"skinned without base map: unchanged", true, {2}, true, true, true, "", false},
        {"skinned without texturing: unchanged", true, {}, false, true, true, "", false},
        {"unskinned: the toon outline", false, {0}, true, true, true, "", true},
        {"unskinned, toon off: the skinning shader", false, {0}, true, true, false, "FxSkinningBaseMapWithOutLine",
         false},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        std::set<std::string> kNames = kAllShaders;
        if (!kCase.bOutlinedShadersExist)
        {
            kNames.erase("FxSkinningBaseMapWithOutLine");
            kNames.erase("FxSkinningDMWithOutLine");
        }
        NiRefPtr<NamedShaderFactory> spFactory = new NamedShaderFactory(kNames);
        // Asking for outlines reports false when the factory lacks the outlined shaders; the
        // shading that follows must then use the plain names.
        EXPECT_EQ(GetCharShadingHelper().SetOutline(true), kCase.bOutlinedShadersExist);
        g_bToonOutlining = kCase.bToonOn;
        // The list belongs to the fixture and spans all rows, so without this a toon row would be
        // counted again in the next one.
        m_kToon.clear();
        NiRefPtr<NiNode> spRoot = new NiNode;
        NiRefPtr<NiTriShape> spShape = Geometry(kCase.bSkinned, kCase.kSlots, kCase.bTexturing);
        spRoot->AttachChild(spShape.get());
        GetCharShadingHelper().ApplyToModel(spRoot.get());
        EXPECT_EQ(ShaderOf(*spShape), kCase.pcShader);
        // The model has a single shape, so the registry sees it once or not at all.
        EXPECT_EQ(m_kToon.size(), kCase.bToon ? 1u : 0u);
    }
}

TEST_F(CharShadingTest, WithoutAToonRegistryOutlinedGeometryStaysUnshaded)
{
    // Removes the registry from SetUp while g_bToonOutlining stays true: outlining is wanted, but
    // nothing can do it.
    GetSharedClientResources().spToonShading = nullptr;
    NiRefPtr<NamedShaderFactory> spFactory = new NamedShaderFactory(kAllShaders);
    ASSERT_TRUE(GetCharShadingHelper().SetOutline(true));
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiTriShape> spLoose = Geometry(false, {0});
    // Skinned and with a base map, yet the glow map sends it the toon way, so it too must stay
    // without a shader.
    NiRefPtr<NiTriShape> spGlow = Geometry(true, {0, 4});
    NiRefPtr<NiTriShape> spSkinned = Geometry(true, {0});
    for (NiTriShape* pkShape : {spLoose.get(), spGlow.get(), spSkinned.get()})
        spRoot->AttachChild(pkShape);
    GetCharShadingHelper().ApplyToModel(spRoot.get());
    EXPECT_EQ(ShaderOf(*spLoose), "") << "no skinning shader in place of the missing outline";
    EXPECT_EQ(ShaderOf(*spGlow), "");
    EXPECT_EQ(ShaderOf(*spSkinned), "FxSkinningBaseMapWithOutLine");
    EXPECT_TRUE(m_kToon.empty());
}

// A house portal node's model takes the outlined shading with the outline option on and the plain
// one with it off, as the option is switched.
TEST_F(CharShadingTest, HouseNodeModelsFollowTheOutlineOption)
{
    NiRefPtr<NamedShaderFactory> spFactory = new NamedShaderFactory(kAllShaders);
    for (const bool bOutline : {true, false, true})
    {
        // The result tells whether the shaders for the setting were found, not the setting itself,
        // so it is true for false as well.
        ASSERT_TRUE(GetCharShadingHelper().SetOutline(bOutline));
        // A new model each round, so that a shader left from the round before cannot satisfy the
        // check.
        NiRefPtr<NiNode> spRoot = new NiNode;
        NiRefPtr<NiTriShape> spWall = Geometry(true, {0});
        spRoot->AttachChild(spWall.get());
        ShadeHouseNodeModel(spRoot.get());
        EXPECT_EQ(ShaderOf(*spWall), bOutline ? "FxSkinningBaseMapWithOutLine" : "FxSkinningBaseMap") << bOutline;
        EXPECT_EQ(GetCharShadingHelper().IsOutline(), bOutline) << "the option stays as it was";
    }
    // A null model must be accepted; returning without a crash is the whole check.
    ShadeHouseNodeModel(nullptr);
}

TEST_F(CharShadingTest, NodesMarkedNoOutlineTakeThePlainSkinningShaders)
{
    NiRefPtr<NamedShaderFactory> spFactory = new NamedShaderFactory(kAllShaders);
    ASSERT_TRUE(GetCharShadingHelper().SetOutline(true));
    // Both marks act on what hangs below the marked node: the shape directly under the root keeps
    // the outline, while those under "NOOUTLINE" and "Aura#EF01" do not.
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spPlain = new NiNode;
    spPlain->SetName("NOOUTLINE");
    NiRefPtr<NiNode> spEffect = new NiNode;
    spEffect->SetName("Aura#EF01");
    spRoot->AttachChild(spPlain.get());
    spRoot->AttachChild(spEffect.get());
    NiRefPtr<NiTriShape> spOutlined = Geometry(true, {0});
    NiRefPtr<NiTriShape> spUnder = Geometry(true, {0});
    NiRefPtr<NiTriShape> spHair = Geometry(true, {0, 2});
    NiRefPtr<NiTriShape> spLoose = Geometry(false, {0});
    spRoot->AttachChild(spOutlined.get());
    spPlain->AttachChild(spUnder.get());
    spEffect->AttachChild(spHair.get());
    spEffect->AttachChild(spLoose.get());
    GetCharShadingHelper().ApplyToModel(spRoot.get());
    EXPECT_EQ(ShaderOf(*spOutlined), "FxSkinningBaseMapWithOutLine");
    EXPECT_EQ(ShaderOf(*spUnder), "FxSkinningBaseMap");
    EXPECT_EQ(ShaderOf(*spHair), "FxSkinningHairDetailMap");
    EXPECT_EQ(ShaderOf(*spLoose), "") << "unskinned geometry there only loses its shader";
    // Without outlining the tags change nothing: the plain names everywhere.
    GetCharShadingHelper().Reapply(spRoot.get());
    // Reapply shades with the plain names although the option is on, so it must leave the option
    // as it found it for later calls.
    EXPECT_TRUE(GetCharShadingHelper().IsOutline()) << "the outline setting survives a reapply";
    EXPECT_EQ(ShaderOf(*spOutlined), "FxSkinningBaseMap");
}

TEST_F(CharShadingTest, TheSkinShaderSetPutsItsPairOnAndRestoresTheShadingOff)
{
    NiRefPtr<NamedShaderFactory> spFactory = new NamedShaderFactory(kAllShaders);
    ASSERT_TRUE(GetCharShadingHelper().SetOutline(true));
    // With toon outlining on, the unskinned shape would go to the registry in the normal shading;
    // off, both shapes take named shaders.
    g_bToonOutlining = false;
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiTriShape> spSkinned = Geometry(true, {0});
    NiRefPtr<NiTriShape> spRigid = Geometry(false, {0});
    spRoot->AttachChild(spSkinned.get());
    spRoot->AttachChild(spRigid.get());
    SkinShaderSet kSet;
    // The first name is for skinned geometry, the second for unskinned.
    kSet.SetShaderNames("FxSkinning_SpactralGlow", "FxNoSkinning_SpactralGlow");
    EXPECT_FALSE(kSet.Apply(true)) << "no root";
    kSet.SetRoot(spRoot.get());
    // The root alone is enough for the set to find both shapes, before any Apply.
    EXPECT_EQ(kSet.GetGeometryCount(), 2u);
    ASSERT_TRUE(kSet.Apply(true));
    EXPECT_TRUE(kSet.IsOn());
    EXPECT_EQ(ShaderOf(*spSkinned), "FxSkinning_SpactralGlow");
    EXPECT_EQ(ShaderOf(*spRigid), "FxNoSkinning_SpactralGlow");
    ASSERT_TRUE(kSet.Apply(false));
    EXPECT_FALSE(kSet.IsOn());
    // The model was never shaded before the set went on, so this name cannot be a saved one:
    // switching off works out the normal shading afresh.
    EXPECT_EQ(ShaderOf(*spSkinned), "FxSkinningBaseMapWithOutLine") << "the normal shading is back";

    // Only compared with itself later, to show that the failed set leaves the unskinned shape
    // alone.
    const std::string kRigidBefore = ShaderOf(*spRigid);
    SkinShaderSet kUnknown;
    // The first name exists and the second does not, so a set that put shaders on before finding
    // both would show up as a changed skinned shape.
    kUnknown.SetShaderNames("FxSkinning_SpactralGlow", "NoSuchShader");
    kUnknown.SetRoot(spRoot.get());
    EXPECT_FALSE(kUnknown.Apply(true));
    EXPECT_FALSE(kUnknown.IsOn());
    EXPECT_EQ(ShaderOf(*spSkinned), "FxSkinningBaseMapWithOutLine") << "a failed set changes nothing";
    EXPECT_EQ(ShaderOf(*spRigid), kRigidBefore);
}
}  // namespace charshading
