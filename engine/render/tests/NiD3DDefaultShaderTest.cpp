// The default shader's passes for the texturing maps, texture effects, alpha and fog of a draw.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingBumpMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DDefaultShader.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/render/tests/RendererTestSupport.h"

using namespace d3d9;

namespace
{
// Builds the default shader's passes for a small quad and compares pass counts, stage textures,
// stage operations and blend factors with expected values. A test first calls Create with the
// texture operations the device reports, fills the shared texturing property and effect state
// through AddMap and AddEffect, and then calls Build. The finished passes are read back through
// Stages, State, StageTexture and Blend. Build clears the old passes first, so one test can change
// its properties and build again. The shader keeps its sorted effect lists between builds, so
// effects added after a build count only once ResetEffectLists has been called.
constexpr DWORD kNone = 0xDEADu;
}

// Properties, effects, geometry and buffer record are members because the draw call takes plain
// pointers to them and the passes are still inspected after Build has returned.
class DefaultShaderTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // The current image converter is global, so the one in place is kept here and put back in
        // TearDown; without that, later tests would run with this fixture's converter.
        m_spPreviousConverter = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
        m_spTexturing = new NiTexturingProperty();
        // Stored once: AddMap changes this same property object later, so the inherited state sees
        // new maps without another Store.
        m_spProperties->Store(m_spTexturing.get());
    }
    void TearDown() override
    {
        // The fixture's references are dropped before the base class tears down, and the converter
        // is put back after it, so the base teardown still runs with the converter set in SetUp.
        m_spTexturing = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        m_kEffects.clear();
        m_kTextures.clear();
        m_spShape = nullptr;
        RendererTestBase::TearDown();
        ImageConverterBase::SetCurrent(m_spPreviousConverter.get());
    }
    // A renderer whose device has these texture operations.
    void Create(DWORD uiTextureOps)
    {
        // Written before the window is created, so that the renderer made there sees these
        // capabilities. With a mask of 0 the tests still expect modulate, add and select stages;
        // the mask decides on texture-alpha blending and the bump operation.
        m_spMachine->m_kAdapters[0].kHalCaps.TextureOpCaps = uiTextureOps;
        ASSERT_NE(CreateWindowed(), nullptr);
        m_pkShader = m_spRenderer->GetDefaultShader();
    }
    // Each call makes a new texture, so comparing pointers tells which map or effect a stage
    // samples. m_kTextures holds a reference, which keeps the returned pointer valid until
    // TearDown.
    NiTexture* Texture()
    {
        NiRefPtr<NiPixelData> spPixels = new NiPixelData(4, 4, PixelFormatDesc::BGRA32, 1, 1);
        m_kTextures.emplace_back(NiSourceTexture::CreateFromPixelData(spPixels.get()));
        return m_kTextures.back().get();
    }
    // Slots from DECAL_BASE upwards are passed on as decal numbers counted from zero: DECAL_BASE
    // itself becomes decal 0. Lower slots go to SetMap unchanged.
    NiTexturingMap* AddMap(uint32_t uiSlot)
    {
        std::unique_ptr<NiTexturingMap> spMap =
            uiSlot == NiTexturingProperty::BUMP_INDEX ? std::make_unique<NiTexturingBumpMap>() : std::make_unique<NiTexturingMap>();
        spMap->SetTexture(Texture());
        // Taken before the move, because the property owns the map afterwards. The returned
        // pointer is good only while the map stays in its slot; setting the slot to null ends its
        // use.
        NiTexturingMap* pkMap = spMap.get();
        if (uiSlot >= NiTexturingProperty::DECAL_BASE)
            EXPECT_TRUE(m_spTexturing->SetDecalMap(uiSlot - NiTexturingProperty::DECAL_BASE, std::move(spMap)));
        else
            EXPECT_TRUE(m_spTexturing->SetMap(uiSlot, std::move(spMap)));
        return pkMap;
    }
    // m_kEffects keeps the effects in the order of the calls, so a test can also reach them by
    // index: the third effect added is m_kEffects[2].
    NiTextureEffect* AddEffect(uint32_t uiType, bool bPlane = false)
    {
        NiRefPtr<NiTextureEffect> spEffect = new NiTextureEffect();
        spEffect->SetEffectTexture(Texture());
        spEffect->SetTextureType(uiType);
        spEffect->SetClippingPlaneEnable(bPlane);
        spEffect->SetTextureCoordGen(uiType == NiTextureEffect::ENVIRONMENT_MAP ? NiTextureEffect::SPHERE_MAP
                                                                                : NiTextureEffect::WORLD_PARALLEL);
        // The type is set before this call because the effect is filed by the type it has now.
        // Changing the type later leaves it in the same slot, which one of the tests relies on.
        m_spEffects->Add(spEffect.get());
        m_kEffects.push_back(spEffect);
        return spEffect.get();
    }
    // Builds the passes for a quad with the given number of texture-coordinate sets.
    int32_t Build(uint16_t usSets = 1)
    {
        // One pair for each of the four vertices in each set, so 1 set needs 4 pairs and 2 sets
        // need 8.
        auto* pkUV = usSets ? new NiFloatPair[4 * usSets] : nullptr;
        // Two triangles, 0-1-2 and 2-1-3, share the edge between vertices 1 and 2. The assignment
        // also lets go of the shape from the previous build.
        m_spShape = new NiTriShape(4,
                                   new NiPoint3[4]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                                   NiPoint3(1, 1, 0)},
                                   nullptr, nullptr, pkUV, usSets, 0, 2, new uint16_t[6]{0, 1, 2, 2, 1, 3});
        m_spShape->GetModelData()->SetConsistency(NiGeometryData::MUTABLE);
        NiD3DDrawCall kCall;
        kCall.pkGeometry = m_spShape.get();
        kCall.pkBufferData = &m_kRecord;
        kCall.pkProperties = m_spProperties.get();
        kCall.pkEffects = m_spEffects.get();
        // Without this the passes of an earlier build in the same test could be counted with the
        // new ones.
        m_pkShader->ClearPasses();
        return m_pkShader->BuildPasses(kCall);
    }
    uint32_t Passes() const { return m_pkShader->GetPassCount(); }
    // A pass that does not exist counts as zero stages, so a wrong pass number fails the
    // comparison and does not dereference null.
    uint32_t Stages(uint32_t uiPass) const
    {
        return m_pkShader->GetPass(uiPass) ? m_pkShader->GetPass(uiPass)->GetStagesSet() : 0;
    }
    // Walks from pass to stage to the stage's state group. A missing pass, a missing stage and a
    // state that was not set all give kNone, which is none of the values the tests expect, so each
    // of them fails the comparison.
    DWORD State(uint32_t uiPass, uint32_t uiStage, uint32_t uiState) const
    {
        NiD3DRenderPass* pkPass = m_pkShader->GetPass(uiPass);
        NiD3DTextureStage* pkStage = pkPass ? pkPass->GetStage(uiStage) : nullptr;
        DWORD uiValue = 0;
        bool bSaved = false;
        return pkStage && pkStage->GetStageGroup()->GetState(uiState, uiValue, bSaved) ? uiValue : kNone;
    }
    // Null stands both for a stage without a texture and for no stage at all; the stage count
    // tells the two apart.
    NiTexture* StageTexture(uint32_t uiPass, uint32_t uiStage) const
    {
        NiD3DRenderPass* pkPass = m_pkShader->GetPass(uiPass);
        return pkPass && pkPass->GetStage(uiStage) ? pkPass->GetStage(uiStage)->GetTexture() : nullptr;
    }
    // Unlike the other readers this one uses the pass without testing it for null, so a caller has
    // to assert the pass count first. Both factors start as kNone.
    std::pair<DWORD, DWORD> Blend(uint32_t uiPass) const
    {
        DWORD uiSource = kNone, uiDest = kNone;
        bool bSaved = false;
        m_pkShader->GetPass(uiPass)->GetRenderState(D3DRS_SRCBLEND, uiSource, bSaved);
        m_pkShader->GetPass(uiPass)->GetRenderState(D3DRS_DESTBLEND, uiDest, bSaved);
        return {uiSource, uiDest};
    }

    NiRefPtr<ImageConverterBase> m_spPreviousConverter;
    // Borrowed from the renderer and null until Create has run, so the building and reading
    // helpers may be called only after it.
    NiD3DDefaultShader* m_pkShader = nullptr;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiRefPtr<NiTexturingProperty> m_spTexturing;
    std::vector<NiRefPtr<NiTextureEffect>> m_kEffects;
    std::vector<NiRefPtr<NiTexture>> m_kTextures;
    NiRefPtr<NiTriShape> m_spShape;
    GeometryBufferData m_kRecord;
};

TEST_F(DefaultShaderTest, ABaseMapIsModulatedWithTheLitColourOrReplacesIt)
{
    Create(0);
    NiTexturingMap* pkBase = AddMap(NiTexturingProperty::BASE_INDEX);
    m_spTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    EXPECT_EQ(Stages(0), 1u);
    EXPECT_EQ(StageTexture(0, 0), pkBase->GetTexture());
    // The texture is multiplied by the diffuse colour, in the colour and in the alpha channels: a
    // texel of 0.5 under a lit colour of 0.5 gives 0.25.
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(State(0, 0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(State(0, 0, D3DTSS_ALPHAOP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(State(0, 0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);

    // The same property is changed in place and built again. Selecting the first argument ignores
    // the second, so the lit colour drops out of both colour and alpha.
    m_spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_SELECTARG1});
    EXPECT_EQ(State(0, 0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG1});
}

TEST_F(DefaultShaderTest, WithoutTextureCoordinatesMapsAreIgnoredAndTheDiffuseColourIsSelected)
{
    Create(0);
    AddMap(NiTexturingProperty::BASE_INDEX);
    // With no coordinate sets the base map cannot be sampled. One stage is still set up, so that
    // the geometry appears in its diffuse colour.
    ASSERT_EQ(Build(0), 0);
    ASSERT_EQ(Passes(), 1u);
    EXPECT_EQ(Stages(0), 1u);
    EXPECT_EQ(StageTexture(0, 0), nullptr);
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_SELECTARG1});
    EXPECT_EQ(State(0, 0, D3DTSS_COLORARG1), D3DTA_DIFFUSE);
}

TEST_F(DefaultShaderTest, DetailAndDarkMapsShareThePassWithTheBase)
{
    Create(0);
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTexturingMap* pkDetail = AddMap(NiTexturingProperty::DETAIL_INDEX);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 2u);
    EXPECT_EQ(StageTexture(0, 1), pkDetail->GetTexture());
    // The doubled product makes a mid-grey detail texel neutral: 0.5 times 2 leaves the base
    // colour as it was, darker texels darken it and brighter ones brighten it.
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE2X});

    // The dark map takes stage 0 and pushes the base to stage 1, which leaves the third stage for
    // the detail map. Stage numbers therefore depend on which maps are present.
    NiTexturingMap* pkDark = AddMap(NiTexturingProperty::DARK_INDEX);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 3u);
    EXPECT_EQ(StageTexture(0, 0), pkDark->GetTexture()) << "light work comes first";
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(State(0, 0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    // The lit colour already entered at stage 0, so the base multiplies the running result.
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
}

TEST_F(DefaultShaderTest, ADecalJoinsTheFirstPassOnlyWithBlendTextureAlpha)
{
    Create(D3DTEXOPCAPS_BLENDTEXTUREALPHA);
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTexturingMap* pkDecal = AddMap(NiTexturingProperty::DECAL_BASE);
    m_spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 2u);
    EXPECT_EQ(StageTexture(0, 1), pkDecal->GetTexture());
    // The decal's own alpha weighs it against the colour so far: an alpha of 0.25 gives a quarter
    // decal and three quarters base, within one pass.
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_BLENDTEXTUREALPHA});

    // With the operation switched off, the same weighting is done by the frame buffer. The decal
    // moves to a second pass whose source factor is its alpha and whose destination factor is one
    // minus that alpha.
    m_pkShader->SetBlendTextureAlpha(false);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 2u);
    EXPECT_EQ(Blend(1), std::make_pair(DWORD{D3DBLEND_SRCALPHA}, DWORD{D3DBLEND_INVSRCALPHA}));
    EXPECT_EQ(StageTexture(1, 0), pkDecal->GetTexture());
}

// Decals count even when the geometry has no texture coordinates (the base map does not): the
// decal still gets a pass of its own, the only pass in the replace mode (nothing lit is drawn), a
// blended pass after the lit colour's pass when modulated.
TEST_F(DefaultShaderTest, DecalsArePlacedWithoutTextureCoordinates)
{
    Create(D3DTEXOPCAPS_BLENDTEXTUREALPHA);
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTexturingMap* pkDecal = AddMap(NiTexturingProperty::DECAL_BASE);
    m_spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    ASSERT_EQ(Build(0), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 1u);
    EXPECT_EQ(StageTexture(0, 0), pkDecal->GetTexture());
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    // The second argument is the decal's alpha copied into the colour channels, so the decal is
    // faded by its own alpha: at an alpha of 0.5 its colour is halved.
    EXPECT_EQ(State(0, 0, D3DTSS_COLORARG2), DWORD{D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE});

    m_spTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    ASSERT_EQ(Build(0), 0);
    ASSERT_EQ(Passes(), 2u);
    EXPECT_EQ(StageTexture(0, 0), nullptr) << "the lit colour's pass";
    EXPECT_EQ(Blend(1), std::make_pair(DWORD{D3DBLEND_SRCALPHA}, DWORD{D3DBLEND_INVSRCALPHA}));
    ASSERT_EQ(Stages(1), 1u);
    EXPECT_EQ(StageTexture(1, 0), pkDecal->GetTexture());
    EXPECT_EQ(State(1, 0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
}

TEST_F(DefaultShaderTest, GlowAddsToTheOpenPassAndTheEnvironmentMapTakesBumpAndGloss)
{
    Create(D3DTEXOPCAPS_BUMPENVMAPLUMINANCE);
    // The operation is settled by the capability mask given to Create, before any pass is built.
    EXPECT_EQ(m_pkShader->GetBumpOperation(), DWORD{D3DTOP_BUMPENVMAPLUMINANCE});
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTexturingMap* pkGlow = AddMap(NiTexturingProperty::GLOW_INDEX);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 2u);
    EXPECT_EQ(StageTexture(0, 1), pkGlow->GetTexture());
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_ADD});

    // Clearing the slot takes the glow stage out again, so the passes below come from base, bump,
    // gloss and environment map alone.
    m_spTexturing->SetMap(NiTexturingProperty::GLOW_INDEX, nullptr);
    NiTexturingMap* pkBump = AddMap(NiTexturingProperty::BUMP_INDEX);
    NiTexturingMap* pkGloss = AddMap(NiTexturingProperty::GLOSS_INDEX);
    NiTextureEffect* pkEnvironment = AddEffect(NiTextureEffect::ENVIRONMENT_MAP);
    // A new frame sorts the effects of the state again.
    m_pkShader->ResetEffectLists();
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 2u);
    // The environment map gets its own additive pass because the gloss map must scale only the
    // reflection. Stages work on one running colour, so a gloss stage in the base pass would
    // darken the base as well.
    EXPECT_EQ(Blend(1), std::make_pair(DWORD{D3DBLEND_ONE}, DWORD{D3DBLEND_ONE}));
    ASSERT_EQ(Stages(1), 3u);
    // The bump stage has to come directly before the environment stage, since a bump operation
    // shifts the coordinates of the stage that follows it.
    EXPECT_EQ(StageTexture(1, 0), pkBump->GetTexture());
    EXPECT_EQ(State(1, 0, D3DTSS_COLOROP), DWORD{D3DTOP_BUMPENVMAPLUMINANCE});
    EXPECT_EQ(StageTexture(1, 1), pkEnvironment->GetEffectTexture());
    // The upper half of the value selects how coordinates are generated, the lower half is the
    // coordinate set, here 0.
    EXPECT_EQ(State(1, 1, D3DTSS_TEXCOORDINDEX), 0x30000u) << "sphere map: camera-space reflection";
    EXPECT_EQ(StageTexture(1, 2), pkGloss->GetTexture());
    EXPECT_EQ(State(1, 2, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});

    // Without a gloss map the environment map is added to the base pass.
    m_spTexturing->SetMap(NiTexturingProperty::GLOSS_INDEX, nullptr);
    m_spTexturing->SetMap(NiTexturingProperty::BUMP_INDEX, nullptr);
    // No reset of the effect lists is needed here: only maps were changed, and the environment map
    // sorted for the previous build still applies.
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_ADD});
}

TEST_F(DefaultShaderTest, TwoClippedProjectedLightsTakeAPassEachBeforeTheBase)
{
    Create(0);
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTextureEffect* pkFirst = AddEffect(NiTextureEffect::PROJECTED_LIGHT, true);
    AddEffect(NiTextureEffect::PROJECTED_LIGHT, true);
    ASSERT_EQ(Build(), 0);
    // Each light must be multiplied by its own clipper before the two are added, so they cannot
    // share one chain of stages. The first light is drawn, the second is added, and the base
    // multiplies the sum: lights of 0.25 and 0.5 leave 0.75 in the frame buffer, and a base pass
    // output of 0.8 turns that into 0.6.
    ASSERT_EQ(Passes(), 3u);
    EXPECT_EQ(StageTexture(0, 0), pkFirst->GetEffectTexture());
    EXPECT_EQ(StageTexture(0, 1), m_spRenderer->GetClipperTexture());
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    // This value asks for the camera-space position as the texture coordinate, so the clipper
    // lookup depends on where the surface lies and not on the quad's own coordinates.
    EXPECT_EQ(State(0, 1, D3DTSS_TEXCOORDINDEX), 0x20000u);
    EXPECT_EQ(Blend(1), std::make_pair(DWORD{D3DBLEND_ONE}, DWORD{D3DBLEND_ONE}));
    // Zero for the source and the source colour for the destination: the pass adds nothing itself
    // and only scales what the light passes left.
    EXPECT_EQ(Blend(2), std::make_pair(DWORD{D3DBLEND_ZERO}, DWORD{D3DBLEND_SRCCOLOR}));
    EXPECT_EQ(State(2, 0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});

    // Fog over several passes: one more pass adds the fog colour through the texture factor.
    NiRefPtr<NiFogProperty> spFog = new NiFogProperty();
    spFog->SetFog(true);
    m_spProperties->Store(spFog.get());
    // Fogging each additive pass with the real colour would add that colour once for each pass.
    // Black adds nothing, so the colour can be brought in exactly once by the fourth pass.
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 4u);
    DWORD uiValue = 0;
    bool bSaved = false;
    ASSERT_TRUE(m_pkShader->GetPass(3)->GetRenderState(D3DRS_TEXTUREFACTOR, uiValue, bSaved));
    // The test leaves the fog colour at its default, so the texture factor is opaque black as
    // well.
    EXPECT_EQ(uiValue, 0xFF000000u);
    EXPECT_EQ(State(3, 0, D3DTSS_COLORARG1), D3DTA_TFACTOR);
    ASSERT_TRUE(m_pkShader->GetPass(0)->GetRenderState(D3DRS_FOGCOLOR, uiValue, bSaved));
    EXPECT_EQ(uiValue, 0xFF000000u) << "the lit passes fog towards black";
    ASSERT_TRUE(m_pkShader->GetPass(2)->GetRenderState(D3DRS_FOGENABLE, uiValue, bSaved));
    EXPECT_EQ(uiValue, 0u) << "a pass that multiplies what lies below is not fogged";
}

TEST_F(DefaultShaderTest, AProjectedShadowModulatesTheOpenPass)
{
    Create(0);
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTextureEffect* pkShadow = AddEffect(NiTextureEffect::PROJECTED_SHADOW);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    // The shadow has no clipping plane, so it needs just one stage and can multiply the base
    // result directly, without a further pass.
    ASSERT_EQ(Stages(0), 2u);
    EXPECT_EQ(StageTexture(0, 1), pkShadow->GetEffectTexture());
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
}

TEST_F(DefaultShaderTest, TheSameEffectStateIsNotSortedAgain)
{
    Create(0);
    AddEffect(NiTextureEffect::PROJECTED_LIGHT);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::LIGHTS).size(), 1u);
    // This goes into the same effect state object that was sorted for the first build. The next
    // build reuses the list and still sees one light, until the reset forces a new sort and the
    // count becomes 2.
    AddEffect(NiTextureEffect::PROJECTED_LIGHT);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::LIGHTS).size(), 1u);
    m_pkShader->ResetEffectLists();
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::LIGHTS).size(), 2u);
}

TEST_F(DefaultShaderTest, ThePlaneSwitchSortsOnlyTheProjectedListsEffects)
{
    Create(0);
    // Lights and shadows from the projected lists: the plane switch picks the clipping list.
    AddEffect(NiTextureEffect::PROJECTED_LIGHT, true);
    AddEffect(NiTextureEffect::PROJECTED_SHADOW, true);
    // Effects in the environment-map and fog-map slots whose type is a light or shadow: their type
    // picks the list, and their plane switch is not read.
    AddEffect(NiTextureEffect::ENVIRONMENT_MAP)->SetTextureType(NiTextureEffect::PROJECTED_LIGHT);
    AddEffect(NiTextureEffect::FOG_MAP)->SetTextureType(NiTextureEffect::PROJECTED_SHADOW);
    // Indices 2 and 3 are the effects from the environment and fog slots. Switching their planes
    // on would move them to the clipping lists if the switch were read for those slots.
    m_kEffects[2]->SetClippingPlaneEnable(true);
    m_kEffects[3]->SetClippingPlaneEnable(true);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::LIGHTS_WITH_PLANE).size(), 1u);
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::SHADOWS_WITH_PLANE).size(), 1u);
    ASSERT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::LIGHTS).size(), 1u);
    // Identity is checked as well as size, because the lights that do and do not read the switch
    // would give the same counts if they were swapped.
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::LIGHTS)[0], m_kEffects[2].get());
    ASSERT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::SHADOWS).size(), 1u);
    EXPECT_EQ(m_pkShader->GetEffectList(NiD3DDefaultShader::SHADOWS)[0], m_kEffects[3].get());
    EXPECT_TRUE(m_pkShader->GetEffectList(NiD3DDefaultShader::ENVIRONMENT_MAPS).empty());
    EXPECT_TRUE(m_pkShader->GetEffectList(NiD3DDefaultShader::FOG_MAPS).empty());
}

TEST_F(DefaultShaderTest, AGeometryWithoutBufferDataIsRefused)
{
    Create(0);
    NiD3DDrawCall kCall;
    // An empty call has no buffer record to build for; it is turned down before any pass is added.
    EXPECT_EQ(m_pkShader->BuildPasses(kCall), -1);
    EXPECT_EQ(Passes(), 0u);
}

TEST_F(DefaultShaderTest, ModesBeyondTheTablesAreIgnored)
{
    Create(0);
    NiTexturingMap* pkBase = AddMap(NiTexturingProperty::BASE_INDEX);
    // Modes 9 and 7 lie outside the shader's tables, so no state may be derived from them.
    pkBase->SetFilterMode(9);
    pkBase->SetClampMode(7);
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty();
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::AlphaFunction(15));
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spProperties->Store(spAlpha.get());
    // Two clipped lights force more than one pass, which gives the blend check at the end a second
    // light pass to look at.
    AddEffect(NiTextureEffect::PROJECTED_LIGHT, true);
    AddEffect(NiTextureEffect::PROJECTED_LIGHT, true);
    ASSERT_EQ(Build(), 0);
    ASSERT_GE(Passes(), 2u);
    // No filter or address state for the base map's stage.
    for (uint32_t uiPass = 0; uiPass < Passes(); ++uiPass)
        for (uint32_t uiStage = 0; uiStage < Stages(uiPass); ++uiStage)
        {
            // The base map's pass and stage depend on the other work of the draw, so its stage is
            // found by its texture.
            if (StageTexture(uiPass, uiStage) != pkBase->GetTexture())
                continue;
            DWORD uiValue = 0;
            bool bSaved = false, bMap = false;
            const NiD3DTextureStageGroup* pkGroup = m_pkShader->GetPass(uiPass)->GetStage(uiStage)->GetStageGroup();
            // The state group numbers sampler states from zero while Direct3D starts at one, hence
            // the subtraction: the address state 1 is kept at index 0.
            EXPECT_FALSE(pkGroup->GetSamplerState(D3DSAMP_MINFILTER - 1, uiValue, bSaved, bMap));
            EXPECT_FALSE(pkGroup->GetSamplerState(D3DSAMP_ADDRESSU - 1, uiValue, bSaved, bMap));
        }
    // An unknown source blend function counts as one in the blended light passes.
    EXPECT_EQ(Blend(1).first, DWORD{D3DBLEND_ONE});
}

TEST_F(DefaultShaderTest, LightWorkTakesTheLitColourOnlyWhenItIsTheOnlyWork)
{
    Create(0);
    AddMap(NiTexturingProperty::BASE_INDEX);
    NiTextureEffect* pkLight = AddEffect(NiTextureEffect::PROJECTED_LIGHT);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 2u);
    EXPECT_EQ(StageTexture(0, 0), pkLight->GetEffectTexture());
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(State(0, 0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    // The projected light was multiplied by the diffuse colour at stage 0, so the base needs no
    // diffuse argument of its own.
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE}) << "the base modulates the lit light";

    // Dark map and light: both add up, the base modulates them, the lit colour comes last.
    AddMap(NiTexturingProperty::DARK_INDEX);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(Passes(), 1u);
    ASSERT_EQ(Stages(0), 4u);
    // The lit colour must scale the whole sum, so it cannot enter at the first stage, where it
    // would reach only one of the two terms. With 0.25 and 0.5 the sum is 0.75, a base of 0.8
    // makes it 0.6, and a lit colour of 0.5 gives 0.3.
    EXPECT_EQ(State(0, 0, D3DTSS_COLOROP), DWORD{D3DTOP_SELECTARG1});
    EXPECT_EQ(State(0, 1, D3DTSS_COLOROP), DWORD{D3DTOP_ADD});
    EXPECT_EQ(State(0, 2, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    // The stage count was asserted above, so null here means a stage that samples nothing and just
    // brings in the diffuse colour.
    EXPECT_EQ(StageTexture(0, 3), nullptr);
    EXPECT_EQ(State(0, 3, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(State(0, 3, D3DTSS_COLORARG1), D3DTA_DIFFUSE);
}
