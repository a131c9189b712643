/*
 * Turns a draw call's material and texture effects into fixed-function render passes, each a row
 * of texture stages limited by the device. PreparePasses first makes a key of everything the
 * passes depend on and reuses a kept list with an equal key; otherwise BuildPasses lays out
 * lights, base maps, decals, shadows, environment, glow and fog in that order. OpenPass, the stage
 * builders and SealPass or ClosePass share the current pass and its remaining budget, and
 * m_uiPassCount is the index of the open pass. Calls with texture effects are rebuilt each time
 * because their matrices contain the camera.
 */
#include "engine/render/shaders/NiD3DDefaultShader.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTextureTransform.h"
#include "engine/core/property/NiTexturingBumpMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"

#include <algorithm>
#include <cstring>

using namespace d3d9;

namespace
{
// Geometry data with this consistency takes its texture-set count from the vertex buffer's format;
// other data reports its own count.
constexpr uint16_t kDefaultShaderConsistencyStatic = 0x4000;
// Bound on the passes one draw may build, whatever the device limits say.
constexpr uint32_t kMaxLoopPasses = 64;

void SetStageStateOf(NiD3DTextureStage* pkStage, uint32_t uiState, DWORD uiValue)
{
    // The stage builders return null when no pass is open or no stage fits, so their results can
    // be handed straight in here.
    if (pkStage)
        pkStage->SetStageState(uiState, uiValue, false);
}

// Filter and address states of a clamp and filter mode; modes beyond the tables set nothing.
void SetSampling(NiD3DTextureStage* pkStage, uint32_t uiClamp, uint32_t uiFilter)
{
    if (const D3DTEXTUREFILTERTYPE* peFilters = NiDX9Renderer::GetFilterModes(uiFilter))
    {
        // Sampler states are passed one below the D3DSAMP value, so D3DSAMP_ADDRESSU, which is 1,
        // becomes index 0.
        pkStage->SetSamplerState(D3DSAMP_MINFILTER - 1, peFilters[0]);
        pkStage->SetSamplerState(D3DSAMP_MAGFILTER - 1, peFilters[1]);
        pkStage->SetSamplerState(D3DSAMP_MIPFILTER - 1, peFilters[2]);
    }
    if (const D3DTEXTUREADDRESS* peAddress = NiDX9Renderer::GetClampModes(uiClamp))
    {
        pkStage->SetSamplerState(D3DSAMP_ADDRESSU - 1, peAddress[0]);
        pkStage->SetSamplerState(D3DSAMP_ADDRESSV - 1, peAddress[1]);
    }
}

bool MapPresent(const NiTexturingProperty* pkTexturing, uint32_t uiSlot)
{
    // A map without a texture counts as absent, so later code may take the texture for granted.
    const NiTexturingMap* pkMap = pkTexturing ? pkTexturing->GetMap(uiSlot) : nullptr;
    return pkMap && pkMap->GetTexture();
}

bool AlphaBlendFunction(uint32_t uiFunction)
{
    // The range test relies on the alpha functions being consecutive enumerators of the property.
    return uiFunction >= NiAlphaProperty::ALPHA_SRCALPHA && uiFunction <= NiAlphaProperty::ALPHA_SRCALPHASAT;
}

// Material-key writers: values as 32-bit words (floats by their bits, pointers as two words).
void PassKeyWord(std::vector<uint32_t>& rkKey, uint32_t uiValue) { rkKey.push_back(uiValue); }

void PassKeyFloat(std::vector<uint32_t>& rkKey, float fValue)
{
    uint32_t uiBits = 0;
    // Comparing bits makes the match exact: 0.0 and -0.0 give different keys, which at worst costs
    // a rebuild.
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    rkKey.push_back(uiBits);
}

void PassKeyPointer(std::vector<uint32_t>& rkKey, const void* pvValue)
{
    const auto uiValue = reinterpret_cast<uintptr_t>(pvValue);
    rkKey.push_back(static_cast<uint32_t>(uiValue));
    // The cast to 64 bits comes before the shift because shifting a 32-bit value by 32 is
    // undefined; on such a platform the upper word is 0.
    rkKey.push_back(static_cast<uint32_t>(static_cast<uint64_t>(uiValue) >> 32));
}

// The properties of a draw call the passes depend on (null when the call has none).
struct PassMaterialProperties
{
    explicit PassMaterialProperties(const NiD3DDrawCall& kCall)
    {
        if (const NiInheritedProperties* pkProperties = kCall.pkProperties)
        {
            pkTexturing = static_cast<const NiTexturingProperty*>(pkProperties->GetAt(NiProperty::TEXTURING));
            pkAlpha = static_cast<const NiAlphaProperty*>(pkProperties->GetAt(NiProperty::ALPHA));
            pkFog = static_cast<const NiFogProperty*>(pkProperties->GetAt(NiProperty::FOG));
        }
    }
    const NiTexturingProperty* pkTexturing = nullptr;
    const NiAlphaProperty* pkAlpha = nullptr;
    const NiFogProperty* pkFog = nullptr;
};

// The texture-coordinate sets the passes are built for (at most 8).
uint32_t PassTextureSets(const NiD3DDrawCall& kCall, NiGeometryData* pkData)
{
    uint32_t uiSets = 0;
    // Non-static data gives its own count. Static data is read from the buffer, where the call's
    // buffer is preferred over the one attached to the data; the vertex format keeps the count in
    // a bit field, so 0x200 gives 2. With no buffer the count stays 0.
    if (pkData && pkData->GetConsistency() != kDefaultShaderConsistencyStatic)
        uiSets = pkData->GetTextureSets();
    else if (const GeometryBufferData* pkBuffer =
                 kCall.pkBufferData ? kCall.pkBufferData
                                    : (pkData ? static_cast<const GeometryBufferData*>(pkData->GetRendererData()) : nullptr))
        uiSets = (pkBuffer->m_uiFVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    return std::min(uiSets, 8u);
}

// Whether BuildPasses can build passes for the call at all.
bool PassCallDrawable(const NiD3DDrawCall& kCall, NiGeometryData* pkData)
{
    // A call without geometry must bring its own vertex buffer and properties. With geometry, a
    // buffer on the call or on the data is enough.
    if (kCall.pkGeometry == nullptr)
        return kCall.pkBufferData && kCall.pkBufferData->GetRange(0) &&
               kCall.pkBufferData->GetRange(0)->pkVertexBuffer && kCall.pkProperties;
    return kCall.pkBufferData != nullptr || (pkData && pkData->GetRendererData());
}
} // namespace

NiD3DDefaultShader::~NiD3DDefaultShader() { ResetEffectLists(); }

void NiD3DDefaultShader::ForgetMaterialPasses()
{
    m_kMaterials.clear();
    // The ring index goes back with the list, so that once the list is full again slot 0, then the
    // oldest, is replaced first.
    m_uiNextMaterialSlot = 0;
}

void NiD3DDefaultShader::ReleaseDeviceObjects()
{
    // The kept passes are dropped before the base class releases its own objects, so no later draw
    // can match a list from before the release.
    ForgetMaterialPasses();
    NiD3DShader::ReleaseDeviceObjects();
}

// Writes the key to m_kKeyScratch and answers false when the passes must not be kept. Anything new
// that BuildPasses reads has to be added here too, or draws with different results would share one
// list.
bool NiD3DDefaultShader::MakeMaterialKey(const NiD3DDrawCall& kCall)
{
    NiGeometryData* pkData = kCall.pkGeometry ? kCall.pkGeometry->GetModelData() : nullptr;
    if (!PassCallDrawable(kCall, pkData) || GetD3DRenderer() == nullptr)
        return false;
    // Any texture effect rules out reuse: the effect stages contain matrices made from the inverse
    // view, which can differ from draw to draw while the material stays the same.
    SortTextureEffects(kCall.pkEffects);
    for (const auto& kList : m_akEffects)
        if (!kList.empty())
            return false;

    std::vector<uint32_t>& rkKey = m_kKeyScratch;
    rkKey.clear();
    // The device limits and operations steer how the work is split into passes, so they belong to
    // the key like the material itself.
    PassKeyWord(rkKey, PassTextureSets(kCall, pkData));
    PassKeyWord(rkKey, m_bBlendTextureAlpha ? 1u : 0u);
    PassKeyWord(rkKey, m_uiBumpOperation);
    PassKeyWord(rkKey, NiD3DShaderSystem::GetMaxTextureBlendStages());
    PassKeyWord(rkKey, NiD3DShaderSystem::GetMaxSimultaneousTextures());
    PassKeyWord(rkKey, NiD3DShaderSystem::GetMaxShaderStages());

    const PassMaterialProperties kMaterial(kCall);
    const NiTexturingProperty* pkTexturing = kMaterial.pkTexturing;
    const NiAlphaProperty* pkAlpha = kMaterial.pkAlpha;
    const NiFogProperty* pkFog = kMaterial.pkFog;

    if (pkTexturing == nullptr)
    {
        PassKeyWord(rkKey, 0);
    }
    else
    {
        const uint32_t uiSlots = pkTexturing->GetMaps().GetSize();
        // Presence words (1 or 0) come before the optional parts, here and for each map and
        // transform, so that keys with different parts missing cannot line up by accident.
        PassKeyWord(rkKey, 1);
        PassKeyWord(rkKey, pkTexturing->GetApplyMode());
        PassKeyWord(rkKey, pkTexturing->GetDecalMapCount());
        PassKeyWord(rkKey, uiSlots);
        for (uint32_t uiSlot = 0; uiSlot < uiSlots; ++uiSlot)
        {
            const NiTexturingMap* pkMap = pkTexturing->GetMap(uiSlot);
            if (pkMap == nullptr)
            {
                PassKeyWord(rkKey, 0);
                continue;
            }
            PassKeyWord(rkKey, 1);
            // A stage built for the map holds its texture, so while kept passes use a texture no
            // other can take its address; passes without a stage for the map do not depend on it.
            PassKeyPointer(rkKey, pkMap->GetTexture());
            PassKeyWord(rkKey, pkMap->GetClampMode());
            PassKeyWord(rkKey, pkMap->GetFilterMode());
            PassKeyWord(rkKey, pkMap->GetTextureIndex());
            NiTextureTransform* pkTransform = pkMap->GetTextureTransform();
            PassKeyWord(rkKey, pkTransform ? 1u : 0u);
            if (pkTransform)
            {
                const NiMatrix3x3& kT = pkTransform->GetMatrix();
                for (const auto& afRow : kT.m_afEntry)
                    for (const float fValue : afRow)
                        PassKeyFloat(rkKey, fValue);
            }
            // Only the bump slot is cast to the bump map type; its extra factors end up in the
            // stage states and therefore count.
            if (uiSlot == NiTexturingProperty::BUMP_INDEX)
            {
                const auto* pkBump = static_cast<const NiTexturingBumpMap*>(pkMap);
                PassKeyFloat(rkKey, pkBump->GetBumpMat00());
                PassKeyFloat(rkKey, pkBump->GetBumpMat01());
                PassKeyFloat(rkKey, pkBump->GetBumpMat10());
                PassKeyFloat(rkKey, pkBump->GetBumpMat11());
                PassKeyFloat(rkKey, pkBump->GetLumaScale());
                PassKeyFloat(rkKey, pkBump->GetLumaOffset());
            }
        }
    }
    // Adding 1 keeps a property whose flags are 0 (word 1) apart from no property at all (word 0).
    PassKeyWord(rkKey, pkAlpha ? 1u + pkAlpha->GetFlags() : 0u);
    // Fog that is switched off builds the same passes as no fog property, so both share one key.
    const bool bFog = pkFog && pkFog->GetFog();
    PassKeyWord(rkKey, bFog ? 1u : 0u);
    // Fog over several passes copies the fog colour of the render state into the last pass.
    if (bFog)
        PassKeyWord(rkKey, GetD3DRenderState() ? GetD3DRenderState()->GetRenderState(D3DRS_FOGCOLOR) : 0u);
    return true;
}

bool NiD3DDefaultShader::Initialize(NiDX9Renderer* pkRenderer)
{
    // Calling again with the same renderer is a cheap success; another renderer goes through the
    // base class and reads the capabilities anew.
    if (m_bInitialized && pkRenderer && pkRenderer == GetD3DRenderer())
        return true;
    if (!NiD3DShader::Initialize(pkRenderer))
        return false;
    const DWORD uiOps = pkRenderer->GetDeviceCaps().TextureOpCaps;
    m_bBlendTextureAlpha = (uiOps & D3DTEXOPCAPS_BLENDTEXTUREALPHA) != 0;
    // The luminance variant is preferred, then the plain one. D3DTOP_DISABLE makes BuildPasses
    // leave the bump map out of the environment pass.
    if (uiOps & D3DTEXOPCAPS_BUMPENVMAPLUMINANCE)
        m_uiBumpOperation = D3DTOP_BUMPENVMAPLUMINANCE;
    else if (uiOps & D3DTEXOPCAPS_BUMPENVMAP)
        m_uiBumpOperation = D3DTOP_BUMPENVMAP;
    else
        m_uiBumpOperation = D3DTOP_DISABLE;
    return true;
}

uint32_t NiD3DDefaultShader::PreProcessPipeline(const NiD3DDrawCall& kCall)
{
    DX9RenderState* pkRenderState = GetD3DRenderState();
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    if (m_bInitialized && pkRenderState && pkRenderer)
    {
        // The material's render state is applied first, and the lighting update follows with the
        // texturing and vertex colour properties, null when the call has none.
        pkRenderState->UpdateRenderState(kCall.pkProperties);
        if (pkRenderer->GetLightManager())
        {
            NiProperty* pkTexturing = kCall.pkProperties ? kCall.pkProperties->GetAt(NiProperty::TEXTURING) : nullptr;
            NiProperty* pkVertexColor =
                kCall.pkProperties ? kCall.pkProperties->GetAt(NiProperty::VERTEX_COLOR) : nullptr;
            pkRenderer->GetLightManager()->UpdateLighting(kCall.pkEffects,
                                                          static_cast<NiTexturingProperty*>(pkTexturing),
                                                          static_cast<NiVertexColorProperty*>(pkVertexColor));
        }
    }
    const uint32_t uiResult = NiD3DShader::PreProcessPipeline(kCall);
    // Read after the base class has run, so this is the value in force before the passes are
    // applied; FinishPipeline puts it back.
    if (pkRenderState)
        m_uiSavedLighting = pkRenderState->GetRenderState(D3DRS_LIGHTING);
    return uiResult;
}

uint32_t NiD3DDefaultShader::PreparePasses(const NiD3DDrawCall& kCall)
{
    // Without a key the passes are built for this draw alone and nothing is stored.
    if (!MakeMaterialKey(kCall))
    {
        ClearPasses();
        BuildPasses(kCall);
        ++m_uiBuiltPasses;
        return 0;
    }
    // A linear search with full key comparison. On a match the kept list replaces the current one
    // and nothing is built.
    for (MaterialPasses& kKept : m_kMaterials)
    {
        if (kKept.kKey != m_kKeyScratch)
            continue;
        ClearPasses();
        m_kPasses = kKept.kPasses;
        m_uiPassCount = kKept.uiPassCount;
        ++m_uiReusedPasses;
        return 0;
    }
    ClearPasses();
    // A failed build returns before anything is stored, so an incomplete list does not enter the
    // kept materials.
    if (BuildPasses(kCall) != 0)
        return 0;
    ++m_uiBuiltPasses;
    // Up to kKeptMaterials materials are kept; past that the oldest kept one makes room.
    MaterialPasses* pkSlot = nullptr;
    if (m_kMaterials.size() < kKeptMaterials)
    {
        pkSlot = &m_kMaterials.emplace_back();
    }
    else
    {
        pkSlot = &m_kMaterials[m_uiNextMaterialSlot];
        // The index walks round the full list: with a capacity of 4 the replaced slots are 0, 1,
        // 2, 3 and then 0 again. A reuse does not move an entry, so age counts from the build and
        // not from the last use.
        m_uiNextMaterialSlot = (m_uiNextMaterialSlot + 1) % kKeptMaterials;
    }
    MaterialPasses& kSlot = *pkSlot;
    kSlot.kKey = m_kKeyScratch;
    // Only the first m_uiPassCount entries belong to this material. The minimum keeps the copy
    // inside the list if it is shorter than the count.
    kSlot.kPasses.assign(m_kPasses.begin(), m_kPasses.begin() + std::min<size_t>(m_uiPassCount, m_kPasses.size()));
    kSlot.uiPassCount = m_uiPassCount;
    return 0;
}

uint32_t NiD3DDefaultShader::FinishPipeline(const NiD3DDrawCall& kCall)
{
    if (DX9RenderState* pkRenderState = GetD3DRenderState())
        pkRenderState->SetRenderState(D3DRS_LIGHTING, m_uiSavedLighting, false);
    return NiD3DShader::FinishPipeline(kCall);
}

void NiD3DDefaultShader::ResetEffectLists()
{
    for (auto& kList : m_akEffects)
        kList.clear();
    m_pkLastEffects = nullptr;
    // The lists are cached by the address of the effects object alone. Clearing this flag forces a
    // new sort even when the next call brings the same address, as it must after a change to the
    // effects behind it.
    m_bEffectsSorted = false;
    ForgetMaterialPasses();
}

void NiD3DDefaultShader::SortTextureEffects(const NiInheritedEffects* pkEffects)
{
    // Same address as last time, so the lists are taken as current; changes inside the effects are
    // noticed only after ResetEffectLists.
    if (m_bEffectsSorted && pkEffects == m_pkLastEffects)
        return;
    for (auto& kList : m_akEffects)
        kList.clear();
    m_pkLastEffects = pkEffects;
    m_bEffectsSorted = true;
    if (pkEffects == nullptr)
        return;
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    // The effect's type picks its list. The clipping-plane switch is read only for the effects of the
    // projected light and shadow lists, not for the environment-map and fog-map slots.
    const auto Add = [this, pkRenderer](NiDynamicEffect* pkEffect, bool bConsultPlane) {
        // Null entries are accepted here, which is why the environment and fog slots below are
        // passed without a check. Effects of other kinds, switched off or without a texture are
        // left out.
        if (pkEffect == nullptr || pkEffect->GetEffectType() != NiDynamicEffect::TEXTURE_EFFECT)
            return;
        auto* pkTextureEffect = static_cast<NiTextureEffect*>(pkEffect);
        NiTexture* pkTexture = pkTextureEffect->GetEffectTexture();
        if (!pkTextureEffect->GetSwitch() || pkTexture == nullptr)
            return;
        // Textures whose format slot lies outside the renderer's table are skipped, so they
        // produce no stage.
        if (pkRenderer && pkRenderer->GetTexturePreparer() &&
            pkRenderer->GetTexturePreparer()->GetFormatSlot(pkTexture) >= NiDX9Renderer::kFormatSlotCount)
            return;
        const bool bPlane = bConsultPlane && pkTextureEffect->GetClippingPlaneEnable();
        switch (pkTextureEffect->GetTextureType())
        {
        case NiTextureEffect::PROJECTED_LIGHT:
            m_akEffects[bPlane ? LIGHTS_WITH_PLANE : LIGHTS].push_back(pkTextureEffect);
            break;
        case NiTextureEffect::PROJECTED_SHADOW:
            m_akEffects[bPlane ? SHADOWS_WITH_PLANE : SHADOWS].push_back(pkTextureEffect);
            break;
        case NiTextureEffect::ENVIRONMENT_MAP: m_akEffects[ENVIRONMENT_MAPS].push_back(pkTextureEffect); break;
        case NiTextureEffect::FOG_MAP: m_akEffects[FOG_MAPS].push_back(pkTextureEffect); break;
        default: break;
        }
    };
    for (NiDynamicEffect* pkEffect : pkEffects->GetProjectedLights())
        Add(pkEffect, true);
    for (NiDynamicEffect* pkEffect : pkEffects->GetProjectedShadows())
        Add(pkEffect, true);
    Add(pkEffects->GetEnvironmentMap(), false);
    Add(pkEffects->GetFogMap(), false);
}

// Starts pass number m_uiPassCount with the given blend factors and resets the stage and texture
// budget. An open pass is left as it is, arguments ignored, so a caller who needs other factors
// must seal or close it first.
void NiD3DDefaultShader::OpenPass(DWORD uiSource, DWORD uiDest, bool bKeepBaseAlpha, bool bVertexAlpha)
{
    if (PassOpen())
        return;
    NiD3DRenderPass* pkPass = NiD3DRenderPass::Create();
    m_spCurrentPass = pkPass;
    SetPass(m_uiPassCount, pkPass);
    // The first pass records no blend states and so draws with those already set for the material;
    // only later passes say how they combine with the frame.
    if (m_uiPassCount != 0)
    {
        // ONE and ZERO simply replace the frame, so blending is switched off and no factors are
        // recorded.
        if (uiSource == D3DBLEND_ONE && uiDest == D3DBLEND_ZERO)
        {
            pkPass->SetRenderState(D3DRS_ALPHABLENDENABLE, 0, true);
        }
        else
        {
            pkPass->SetRenderState(D3DRS_SRCBLEND, uiSource, false);
            pkPass->SetRenderState(D3DRS_DESTBLEND, uiDest, false);
            pkPass->SetRenderState(D3DRS_ALPHABLENDENABLE, 1, true);
        }
    }
    m_bKeepBaseAlpha = bKeepBaseAlpha;
    m_bFirstStageVertexAlpha = bVertexAlpha;
    m_iStagesLeft = static_cast<int32_t>(NiD3DShaderSystem::GetMaxTextureBlendStages());
    m_iTexturesLeft = static_cast<int32_t>(NiD3DShaderSystem::GetMaxSimultaneousTextures());
    // One stage and one texture are held back for the base map that SealPass appends for its
    // alpha: limits of 4 and 4 leave 3 and 3 for other work.
    if (bKeepBaseAlpha)
    {
        --m_iStagesLeft;
        --m_iTexturesLeft;
    }
}

void NiD3DDefaultShader::SealPass(const NiTexturingMap* pkBase, uint32_t uiBaseSet)
{
    if (!PassOpen())
        return;
    // The extra base stage passes the colour through unchanged and sets alpha to base alpha times
    // vertex alpha, so alpha test and blending see the base map's alpha in this pass too.
    if (m_bKeepBaseAlpha && pkBase)
    {
        NiD3DTextureStage* pkStage = AddMapStage(pkBase, uiBaseSet);
        SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        SetStageStateOf(pkStage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    // Closing goes through ClosePass, the one place that raises the pass count; sealing when
    // nothing is open does nothing and counts nothing.
    ClosePass();
}

void NiD3DDefaultShader::ClosePass()
{
    if (!PassOpen())
        return;
    m_spCurrentPass = nullptr;
    ++m_uiPassCount;
    m_iStagesLeft = m_iTexturesLeft = 0;
}

bool NiD3DDefaultShader::OpenPassBlendIs(DWORD uiSource, DWORD uiDest) const
{
    // True for the first pass, whose factors belong to the material, and when no pass is open.
    // Callers use it to ask whether they may go on without sealing, so they still have to test
    // PassOpen before adding stages.
    if (m_uiPassCount == 0 || !PassOpen())
        return true;
    DWORD uiHaveSource = 0, uiHaveDest = 0;
    bool bSaved = false;
    return m_spCurrentPass->GetRenderState(D3DRS_SRCBLEND, uiHaveSource, bSaved) &&
           m_spCurrentPass->GetRenderState(D3DRS_DESTBLEND, uiHaveDest, bSaved) && uiHaveSource == uiSource &&
           uiHaveDest == uiDest;
}

NiD3DTextureStage* NiD3DDefaultShader::PlaceStage(NiTexture* pkTexture)
{
    NiD3DTextureStage* pkStage = NiD3DTextureStage::Create();
    pkStage->SetTexture(pkTexture);
    pkStage->SetStageState(D3DTSS_RESULTARG, D3DTA_CURRENT);
    // By default a stage hands on the alpha it receives. The first stage of a pass takes the
    // vertex alpha instead if OpenPass asked for it; the flag is cleared after one use, so later
    // stages continue from the current alpha.
    pkStage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    pkStage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_ALPHAARG2, m_bFirstStageVertexAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
    m_bFirstStageVertexAlpha = false;
    // The stage goes to the pass's cursor position, so the order of calls is the order in which
    // stages combine.
    m_spCurrentPass->SetStage(m_spCurrentPass->GetStageCursor(), pkStage);
    --m_iStagesLeft;
    --m_iTexturesLeft;
    return pkStage;
}

NiD3DTextureStage* NiD3DDefaultShader::AddMapStage(const NiTexturingMap* pkMap, uint32_t uiSet)
{
    NiTexture* pkTexture = pkMap ? pkMap->GetTexture() : nullptr;
    // Room is checked with the pass itself; a map without a texture needs a stage but no texture
    // unit.
    if (!PassOpen() || !m_spCurrentPass->CanAddStages(1, pkTexture ? 1 : 0))
        return nullptr;
    // Without a texture the stage brings in the vertex colour. Its alpha is the vertex alpha only
    // if this is the first stage and the pass asked for it; otherwise the current alpha goes on.
    if (pkTexture == nullptr)
    {
        NiD3DTextureStage* pkStage = NiD3DTextureStage::Create();
        pkStage->SetStageState(D3DTSS_RESULTARG, D3DTA_CURRENT);
        pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        pkStage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
        pkStage->SetStageState(D3DTSS_ALPHAOP, m_bFirstStageVertexAlpha ? D3DTOP_SELECTARG1 : D3DTOP_SELECTARG2);
        pkStage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        pkStage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        m_bFirstStageVertexAlpha = false;
        m_spCurrentPass->SetStage(m_spCurrentPass->GetStageCursor(), pkStage);
        --m_iStagesLeft;
        // The texture budget also shrinks for a stage without a texture, but not below 0.
        if (m_iTexturesLeft > 0)
            --m_iTexturesLeft;
        return pkStage;
    }
    NiD3DTextureStage* pkStage = PlaceStage(pkTexture);
    // A map asking for a missing coordinate set uses the highest one present: set 3 on a mesh with
    // two sets becomes set 1.
    pkStage->SetStageState(D3DTSS_TEXCOORDINDEX, std::min(uiSet, m_uiHighestSet));
    pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetSampling(pkStage, pkMap->GetClampMode(), pkMap->GetFilterMode());
    if (NiTextureTransform* pkTransform = pkMap->GetTextureTransform())
    {
        // The map's 3 x 3 matrix applied to (u, v, 1), written transposed (row vectors).
        const NiMatrix3x3& kT = pkTransform->GetMatrix();
        D3DMATRIX& kStageMatrix = pkStage->GetTextureMatrix();
        kStageMatrix = D3DMATRIX{};
        // Only two output columns are filled, for u and v. The translation in entries [0][2] and
        // [1][2] lands in row 2, which Direct3D multiplies by the implied 1 of a two-component
        // coordinate.
        for (int r = 0; r < 3; ++r)
        {
            kStageMatrix.m[r][0] = kT.m_afEntry[0][r];
            kStageMatrix.m[r][1] = kT.m_afEntry[1][r];
        }
        pkStage->SetUseTransform(true);
        pkStage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
    else
    {
        pkStage->SetUseTransform(false);
        // The disabled transform is written out, so a transform from an earlier draw cannot stay
        // active on this stage.
        pkStage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    return pkStage;
}

NiD3DTextureStage* NiD3DDefaultShader::AddBumpMapStage(const NiTexturingBumpMap* pkMap, uint32_t uiSet)
{
    if (!PassOpen() || !pkMap || !pkMap->GetTexture() || !m_spCurrentPass->CanAddStages(1, 1))
        return nullptr;
    NiD3DTextureStage* pkStage = AddMapStage(pkMap, uiSet);
    if (pkStage == nullptr)
        return nullptr;
    // Replaces the plain selection made by AddMapStage. A bump operation disturbs the coordinates
    // of the next stage, so the environment stage has to follow directly.
    pkStage->SetStageState(D3DTSS_COLOROP, m_uiBumpOperation);
    pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage states are 32-bit words, so the float's bits are passed unchanged: 1.0 becomes
    // 0x3F800000. A numeric conversion would give 1.
    const auto AsDword = [](float fValue) {
        DWORD uiValue = 0;
        std::memcpy(&uiValue, &fValue, 4);
        return uiValue;
    };
    pkStage->SetStageState(D3DTSS_BUMPENVMAT00, AsDword(pkMap->GetBumpMat00()));
    pkStage->SetStageState(D3DTSS_BUMPENVMAT01, AsDword(pkMap->GetBumpMat01()));
    pkStage->SetStageState(D3DTSS_BUMPENVMAT10, AsDword(pkMap->GetBumpMat10()));
    pkStage->SetStageState(D3DTSS_BUMPENVMAT11, AsDword(pkMap->GetBumpMat11()));
    pkStage->SetStageState(D3DTSS_BUMPENVLSCALE, AsDword(pkMap->GetLumaScale()));
    pkStage->SetStageState(D3DTSS_BUMPENVLOFFSET, AsDword(pkMap->GetLumaOffset()));
    return pkStage;
}

// Builds the stage of a projected light, shadow, environment or fog map. The coordinate mode
// selects generated coordinates, transform flags and matrix; the colour operation is the plain
// texture, which callers replace when earlier stages must be kept.
NiD3DTextureStage* NiD3DDefaultShader::AddTextureEffectStage(const NiTextureEffect* pkEffect)
{
    if (!PassOpen() || !pkEffect || !m_spCurrentPass->CanAddStages(1, 1))
        return nullptr;
    NiD3DTextureStage* pkStage = PlaceStage(pkEffect->GetEffectTexture());
    pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    const uint32_t uiMode = pkEffect->GetTextureCoordGen();
    DWORD uiFlags = D3DTTFF_COUNT2;
    DWORD uiIndex = 0x20000;
    bool bUse = true;
    switch (uiMode)
    {
    case NiTextureEffect::WORLD_PARALLEL: break;
    case NiTextureEffect::WORLD_PERSPECTIVE:
        uiFlags = NiDX9Renderer::GetProjectedTextureFlags();
        // Flags of 0, or the projected bit alone, name no coordinate count, so the matrix is not
        // used in that case.
        bUse = uiFlags != 0 && uiFlags != D3DTTFF_PROJECTED;
        break;
    case NiTextureEffect::SPHERE_MAP: uiIndex = 0x30000; break;
    case NiTextureEffect::SPECULAR_CUBE_MAP:
        uiIndex = 0x30000;
        // Cube maps are looked up by a direction, so three coordinates are passed on instead of
        // two.
        uiFlags = D3DTTFF_COUNT3;
        break;
    case NiTextureEffect::DIFFUSE_CUBE_MAP:
        uiIndex = 0x10000;
        uiFlags = D3DTTFF_COUNT3;
        break;
    default: break;
    }
    pkStage->SetStageState(D3DTSS_TEXCOORDINDEX, uiIndex);
    pkStage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, uiFlags);
    pkStage->SetUseTransform(bUse);

    // G = C x P' with P' the effect's projection as a row-vector matrix; the translation row adds
    // the camera position for the world projections.
    const D3DMATRIX& kInvView = GetD3DRenderer()->GetD3DInvView();
    const NiMatrix3x3& kP = pkEffect->GetModelProjectionMatrix();
    const NiPoint3& kT = pkEffect->GetModelProjectionTranslation();
    D3DMATRIX& kG = pkStage->GetTextureMatrix();
    kG = D3DMATRIX{};
    // Each entry is a row of the inverse view's rotation times a row of the effect's matrix, which
    // goes back to world space and projects in one step. Reading the effect's entries as [c][k]
    // supplies the transpose that row vectors need.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kG.m[r][c] = kInvView.m[r][0] * kP.m_afEntry[c][0] + kInvView.m[r][1] * kP.m_afEntry[c][1] +
                         kInvView.m[r][2] * kP.m_afEntry[c][2];
    const float afT[3] = {kT.x, kT.y, kT.z};
    // The comparison relies on the two world modes having the lowest enumerator values. The other
    // modes take the effect's own translation but not the camera position.
    const bool bWithCamera = uiMode <= NiTextureEffect::WORLD_PERSPECTIVE;
    for (int c = 0; c < 3; ++c)
    {
        kG.m[3][c] = afT[c];
        if (bWithCamera)
            kG.m[3][c] += kInvView.m[3][0] * kP.m_afEntry[c][0] + kInvView.m[3][1] * kP.m_afEntry[c][1] +
                          kInvView.m[3][2] * kP.m_afEntry[c][2];
    }
    SetSampling(pkStage, pkEffect->GetTextureClamp(), pkEffect->GetTextureFilter());
    return pkStage;
}

// Builds a stage that masks an effect on one side of its clipping plane by looking up the
// renderer's clipper texture with the distance to the plane.
NiD3DTextureStage* NiD3DDefaultShader::AddClipPlaneStage(const NiTextureEffect* pkEffect)
{
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    if (!PassOpen() || !pkEffect || !pkRenderer || !m_spCurrentPass->CanAddStages(1, 1))
        return nullptr;
    NiD3DTextureStage* pkStage = PlaceStage(pkRenderer->GetClipperTexture());
    pkStage->SetStageState(D3DTSS_TEXCOORDINDEX, 0x20000);
    pkStage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    pkStage->SetUseTransform(true);
    pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
    pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetSampling(pkStage, 0, 0);
    const NiPlaneEquation& kPlane = pkEffect->GetWorldClippingPlane();
    // The plane is flipped for shadows, so the lookup runs the other way across the texture than
    // it does for lights.
    const float fSign = pkEffect->GetTextureType() == NiTextureEffect::PROJECTED_SHADOW ? -1.0f : 1.0f;
    const float afN[3] = {fSign * kPlane.m_kNormal.x, fSign * kPlane.m_kNormal.y, fSign * kPlane.m_kNormal.z};
    const float fD = fSign * kPlane.m_fConstant;
    const D3DMATRIX& kInvView = pkRenderer->GetD3DInvView();
    D3DMATRIX& kG = pkStage->GetTextureMatrix();
    kG = D3DMATRIX{};
    for (int r = 0; r < 4; ++r)
        kG.m[r][0] = kInvView.m[r][0] * afN[0] + kInvView.m[r][1] * afN[1] + kInvView.m[r][2] * afN[2];
    // The coordinate becomes 0.5 plus the signed distance, which puts the plane in the middle of
    // the texture: 0.25 units in front gives 0.75 for a light and 0.25 for a shadow.
    kG.m[3][0] += 0.5f - fD;
    return pkStage;
}

// Lays out all passes for one call and returns -1, with nothing built, when the call cannot be
// drawn. Each section either goes on in the open pass, if the blend factors and budget allow it,
// or seals it and opens another; the section order is therefore the order in which the effects
// combine in the frame.
int32_t NiD3DDefaultShader::BuildPasses(const NiD3DDrawCall& kCall)
{
    NiGeometryData* pkData = kCall.pkGeometry ? kCall.pkGeometry->GetModelData() : nullptr;
    if (!PassCallDrawable(kCall, pkData) || GetD3DRenderer() == nullptr)
        return -1;
    SortTextureEffects(kCall.pkEffects);
    const auto& kLC = m_akEffects[LIGHTS_WITH_PLANE];
    const auto& kL = m_akEffects[LIGHTS];
    const auto& kSC = m_akEffects[SHADOWS_WITH_PLANE];
    const auto& kS = m_akEffects[SHADOWS];
    const auto& kE = m_akEffects[ENVIRONMENT_MAPS];
    const auto& kF = m_akEffects[FOG_MAPS];

    // Texture-coordinate sets.
    const uint32_t uiSets = PassTextureSets(kCall, pkData);
    // With no coordinate sets this is 0, the set the decal stages then use.
    m_uiHighestSet = uiSets ? uiSets - 1 : 0;

    const PassMaterialProperties kMaterial(kCall);
    const NiTexturingProperty* pkTexturing = kMaterial.pkTexturing;
    const NiAlphaProperty* pkAlpha = kMaterial.pkAlpha;
    const NiFogProperty* pkFog = kMaterial.pkFog;
    const uint32_t uiApply = pkTexturing ? pkTexturing->GetApplyMode() : NiTexturingProperty::APPLY_MODULATE;

    // Without coordinate sets the six maps below are treated as absent.
    const bool bSets = uiSets != 0;
    const NiTexturingMap* pkBase = bSets && MapPresent(pkTexturing, NiTexturingProperty::BASE_INDEX)
                                       ? pkTexturing->GetMap(NiTexturingProperty::BASE_INDEX)
                                       : nullptr;
    const NiTexturingMap* pkDark = bSets && MapPresent(pkTexturing, NiTexturingProperty::DARK_INDEX)
                                       ? pkTexturing->GetMap(NiTexturingProperty::DARK_INDEX)
                                       : nullptr;
    const NiTexturingMap* pkDetail = bSets && MapPresent(pkTexturing, NiTexturingProperty::DETAIL_INDEX)
                                         ? pkTexturing->GetMap(NiTexturingProperty::DETAIL_INDEX)
                                         : nullptr;
    const NiTexturingMap* pkGloss = bSets && MapPresent(pkTexturing, NiTexturingProperty::GLOSS_INDEX)
                                        ? pkTexturing->GetMap(NiTexturingProperty::GLOSS_INDEX)
                                        : nullptr;
    const NiTexturingMap* pkGlow = bSets && MapPresent(pkTexturing, NiTexturingProperty::GLOW_INDEX)
                                       ? pkTexturing->GetMap(NiTexturingProperty::GLOW_INDEX)
                                       : nullptr;
    const NiTexturingBumpMap* pkBump = bSets && MapPresent(pkTexturing, NiTexturingProperty::BUMP_INDEX)
                                           ? pkTexturing->GetBumpMap()
                                           : nullptr;
    const auto SetOf = [](const NiTexturingMap* pkMap) { return pkMap ? pkMap->GetTextureIndex() : 0u; };
    const uint32_t uiBaseSet = SetOf(pkBase);

    // Decals: the count less the decal slots holding a map without a texture. Unlike the other
    // maps they count without texture coordinates too (their stages then use set 0).
    std::vector<const NiTexturingMap*> kDecals;
    int32_t iDecals = 0;
    if (pkTexturing)
    {
        iDecals = static_cast<int32_t>(pkTexturing->GetDecalMapCount());
        const uint32_t uiSlots = pkTexturing->GetMaps().GetSize();
        for (uint32_t uiSlot = NiTexturingProperty::DECAL_BASE; uiSlot < uiSlots; ++uiSlot)
        {
            const NiTexturingMap* pkMap = pkTexturing->GetMap(uiSlot);
            if (pkMap && !pkMap->GetTexture())
                --iDecals;
            else if (pkMap)
                kDecals.push_back(pkMap);
        }
        // The clamp keeps the index into kDecals within bounds: a count of 3 with one slot lacking
        // a texture gives 2, and it cannot exceed the maps collected.
        iDecals = std::clamp<int32_t>(iDecals, 0, static_cast<int32_t>(kDecals.size()));
    }

    // Alpha analysis.
    const bool bBlendAlpha = pkAlpha && pkAlpha->GetAlphaBlending() &&
                             (AlphaBlendFunction(pkAlpha->GetSrcBlendMode()) || AlphaBlendFunction(pkAlpha->GetDestBlendMode()));
    const bool bTest = pkAlpha && pkAlpha->GetAlphaTesting();
    // When alpha decides what is drawn, every pass of the object needs the same alpha. These two
    // flags ask the passes to carry base alpha and vertex alpha.
    const bool bKeepBase = (bBlendAlpha || bTest) && pkBase && uiApply != NiTexturingProperty::APPLY_DECAL;
    const bool bVertexAlpha = (bBlendAlpha || bTest) && uiApply != NiTexturingProperty::APPLY_REPLACE;
    // A blend function beyond the table counts as one (the table is not read past its end).
    DWORD uiAlphaSource = D3DBLEND_ONE;
    if (pkAlpha)
        DX9RenderState::ConvertBlendMode(pkAlpha->GetSrcBlendMode(), uiAlphaSource);
    const uint32_t uiTextureLimit = NiD3DShaderSystem::GetMaxSimultaneousTextures();

    // Main loop.
    size_t uiNextLC = 0, uiNextL = 0;
    bool bDarkLeft = pkDark != nullptr;
    bool bBaseLeft = pkBase != nullptr;
    bool bDetailLeft = pkDetail != nullptr;
    // iW counts the stages of light work: a light with a plane needs two, one for its texture and
    // one for the clip. One such light, two plain ones and a dark map give 2 + 2 + 1 = 5.
    int32_t iW = static_cast<int32_t>(kL.size() + 2 * kLC.size()) + (bDarkLeft ? 1 : 0);
    int32_t iB = (bBaseLeft ? 1 : 0) + (bDetailLeft ? 1 : 0);
    // True while the vertex colour still has to be applied; replace mode does without it.
    bool bLit = uiApply != NiTexturingProperty::APPLY_REPLACE;
    // Counts pending lights and the dark map, not stages, so a light with a plane is one here and
    // two in iW.
    const auto Remaining = [&]() {
        return static_cast<int32_t>(kLC.size() - uiNextLC + kL.size() - uiNextL) + (bDarkLeft ? 1 : 0);
    };
    // Runs until light work, base maps and vertex colour are all placed. The guard bounds the loop
    // if the limits are so small that no work fits into a pass.
    for (uint32_t uiGuard = 0; (bLit || iB + iW > 0) && uiGuard < kMaxLoopPasses; ++uiGuard)
    {
        const bool bLCLeft = uiNextLC < kLC.size();
        // The vertex colour needs a stage of its own unless it can be the second argument of a
        // single light or of the base map.
        const int32_t iNeed = iB + ((bLit && (bLCLeft || iW > 1 || iB == 0)) ? 1 : 0);
        // The first pass may finish everything if all of it fits; later passes finish only once
        // the light work is done. With a limit of 4, two lights, a base map and vertex colour need
        // 2 + 2 and fit; with a limit of 3 the lights go first and the base map follows in its own
        // pass.
        const bool bFits = m_uiPassCount == 0
                               ? (kLC.size() <= 1 && static_cast<uint32_t>(iNeed + iW) <= uiTextureLimit)
                               : (iW == 0 && static_cast<uint32_t>(iNeed) <= uiTextureLimit);
        // With the light work done, the pass multiplies the frame by its colour, which applies the
        // base map to the summed light. Otherwise it adds light to the frame. A pass that finishes
        // the work needs no reserve for base alpha.
        if (iW == 0)
            OpenPass(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, bFits ? false : bKeepBase, bFits ? false : bVertexAlpha);
        else
            OpenPass(bBlendAlpha ? uiAlphaSource : D3DBLEND_ONE, D3DBLEND_ONE, bFits ? false : bKeepBase,
                     bFits ? false : bVertexAlpha);
        bool bAdded = false;
        // A light with a plane goes first because its clip stage multiplies everything before it
        // in the pass; lights placed afterwards are added unclipped. For the same reason a pass
        // takes only one of them.
        if (bLCLeft && Room())
        {
            AddTextureEffectStage(kLC[uiNextLC++]);
            --iW;
            if (Room())
            {
                NiD3DTextureStage* pkClip = AddClipPlaneStage(kLC[uiNextLC - 1]);
                SetStageStateOf(pkClip, D3DTSS_COLOROP, D3DTOP_MODULATE);
                SetStageStateOf(pkClip, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            }
            --iW;
            bAdded = true;
        }
        const auto PlaceLightWork = [&](NiD3DTextureStage* pkStage) {
            if (bAdded)
            {
                SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_ADD);
            }
            else if (bLit && Remaining() < 2)
            {
                SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                SetStageStateOf(pkStage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
                SetStageStateOf(pkStage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                bLit = false;
            }
            bAdded = true;
            --iW;
        };
        while (bDarkLeft && Room())
        {
            NiD3DTextureStage* pkStage = AddMapStage(pkDark, SetOf(pkDark));
            PlaceLightWork(pkStage);
            bDarkLeft = false;
        }
        while (uiNextL < kL.size() && Room())
        {
            // Like the dark map, the light being placed still counts as remaining work.
            NiD3DTextureStage* pkStage = AddTextureEffectStage(kL[uiNextL]);
            PlaceLightWork(pkStage);
            // Advanced only after placement, because PlaceLightWork counts the remaining lights.
            ++uiNextL;
        }
        if (bFits)
        {
            if (bBaseLeft)
            {
                NiD3DTextureStage* pkStage = AddMapStage(pkBase, uiBaseSet);
                // After lights the base map multiplies their sum. Its alpha is combined with the
                // current alpha only if the vertex colour is already in; otherwise the stage for
                // the vertex colour further down does that.
                if (bAdded)
                {
                    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAOP, (bVertexAlpha && !bLit) ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
                }
                else if (bLit)
                {
                    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                    SetStageStateOf(pkStage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                    bLit = false;
                }
                else
                {
                    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                }
                bBaseLeft = false;
                --iB;
                bAdded = true;
            }
            if (bDetailLeft)
            {
                NiD3DTextureStage* pkStage = AddMapStage(pkDetail, SetOf(pkDetail));
                // With nothing before it, the detail map takes the vertex colour as its second
                // argument, which also settles bLit.
                if (!bAdded)
                {
                    SetStageStateOf(pkStage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_MODULATE2X);
                    bLit = false;
                    bAdded = true;
                }
                // Doubling the product makes a detail value of 0.5 neutral: 0.5 x c x 2 = c.
                // Darker texels darken and brighter ones brighten.
                SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
                bDetailLeft = false;
                --iB;
            }
            // The vertex colour has not been folded into another stage, so a stage without a
            // texture supplies it: multiplied in after other stages in modulate mode, or taken
            // alone when nothing came before.
            if (bLit)
            {
                NiD3DTextureStage* pkStage = AddMapStage(nullptr, 0);
                if (bAdded && uiApply == NiTexturingProperty::APPLY_MODULATE)
                {
                    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                }
                else
                {
                    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                    SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                }
                bLit = false;
            }
        }
        else
        {
            // Sealing lets the next turn open a new pass. A pass that finished the work stays open
            // instead, so the sections below can still add stages to it.
            SealPass(pkBase, uiBaseSet);
        }
    }

    // Decals.
    size_t uiNextDecal = 0;
    if (iDecals > 0)
    {
        bool bDone = false;
        // An opaque object in replace mode can blend its decals over the colour inside the first
        // pass. In the other cases the pass is sealed, and the decals get passes blended by their
        // own alpha.
        if (m_bBlendTextureAlpha && m_uiPassCount == 0 && !bBlendAlpha && !bTest &&
            uiApply == NiTexturingProperty::APPLY_REPLACE)
        {
            while (iDecals > 0 && Room())
            {
                const NiTexturingMap* pkDecal = kDecals[uiNextDecal++];
                SetStageStateOf(AddMapStage(pkDecal, SetOf(pkDecal)), D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
                --iDecals;
            }
            if (iDecals > 0)
                SealPass(nullptr, 0);
            else
                bDone = true;
        }
        else
        {
            SealPass(pkBase, uiBaseSet);
        }
        while (!bDone && iDecals > 0)
        {
            ClosePass();
            OpenPass(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false);
            const NiTexturingMap* pkDecal = kDecals[uiNextDecal++];
            NiD3DTextureStage* pkStage = AddMapStage(pkDecal, SetOf(pkDecal));
            --iDecals;
            // In replace mode several decals share a pass. The first is multiplied by its own
            // alpha; each further one is blended over it by texture alpha, and the alphas are
            // added up so the frame blend covers all of them.
            if (m_bBlendTextureAlpha && uiApply == NiTexturingProperty::APPLY_REPLACE)
            {
                SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                SetStageStateOf(pkStage, D3DTSS_COLORARG2, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
                SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                while (iDecals > 0 && Room())
                {
                    const NiTexturingMap* pkMore = kDecals[uiNextDecal++];
                    NiD3DTextureStage* pkMoreStage = AddMapStage(pkMore, SetOf(pkMore));
                    SetStageStateOf(pkMoreStage, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
                    SetStageStateOf(pkMoreStage, D3DTSS_ALPHAOP, D3DTOP_ADD);
                    --iDecals;
                }
                if (iDecals == 0)
                    bDone = true;
            }
            else if (uiApply != NiTexturingProperty::APPLY_REPLACE)
            {
                SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                SetStageStateOf(pkStage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                SetStageStateOf(pkStage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            }
            else
            {
                SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            }
        }
    }

    // Projected shadows.
    if (!kSC.empty() || !kS.empty())
    {
        // Shadows multiply the frame, so they may go on in the open pass only if it multiplies too
        // or is the first. A shadow with a plane needs a fresh pass, because its clip stage would
        // otherwise act on the stages before it.
        if (!(kSC.empty() && OpenPassBlendIs(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR)))
            SealPass(pkBase, uiBaseSet);
        size_t uiNextSC = 0, uiNextS = 0;
        for (uint32_t uiGuard = 0; (uiNextSC < kSC.size() || uiNextS < kS.size()) && uiGuard < kMaxLoopPasses;
             ++uiGuard)
        {
            bool bAdded = true;
            if (!PassOpen())
            {
                OpenPass(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, bKeepBase, bVertexAlpha);
                bAdded = false;
                if (uiNextSC < kSC.size())
                {
                    const NiTextureEffect* pkShadow = kSC[uiNextSC++];
                    AddTextureEffectStage(pkShadow);
                    // The clip is added here where lights multiply it: a white clip texel drives
                    // the sum to white, and multiplying the frame by white leaves it unshadowed.
                    if (Room())
                        SetStageStateOf(AddClipPlaneStage(pkShadow), D3DTSS_COLOROP, D3DTOP_ADD);
                    bAdded = true;
                }
            }
            while (uiNextS < kS.size() && Room())
            {
                NiD3DTextureStage* pkStage = AddTextureEffectStage(kS[uiNextS++]);
                if (bAdded)
                    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                bAdded = true;
            }
            // Sealed only while shadows remain; the last pass stays open for the sections that
            // follow.
            if (uiNextSC < kSC.size() || uiNextS < kS.size())
                SealPass(pkBase, uiBaseSet);
        }
    }

    // Environment map.
    if (!kE.empty())
    {
        bool bBumpUse = m_uiBumpOperation != D3DTOP_DISABLE && pkBump != nullptr;
        bool bGlossUse = pkGloss != nullptr;
        // Stages wanted: the environment map, plus gloss, bump and the base alpha if in use, 4 at
        // most. While the demand exceeds both limits, gloss is given up first and then bump; the
        // environment map itself stays.
        uint32_t uiDemand = 1 + (bGlossUse ? 1 : 0) + (bBumpUse ? 1 : 0) + (bKeepBase ? 1 : 0);
        while (uiDemand > NiD3DShaderSystem::GetMaxTextureBlendStages() && uiDemand > uiTextureLimit)
        {
            if (bGlossUse)
                bGlossUse = false;
            else if (bBumpUse)
                bBumpUse = false;
            else
                break;
            --uiDemand;
        }
        const int32_t iWant = 1 + (bGlossUse ? 1 : 0) + (bBumpUse ? 1 : 0);
        // The open pass is kept only if it adds to the frame and has budget left. Gloss rules that
        // out, because its stage multiplies everything before it and may only dim the environment
        // map.
        if (!(!bGlossUse && OpenPassBlendIs(D3DBLEND_ONE, D3DBLEND_ONE) && m_iStagesLeft >= iWant &&
              m_iTexturesLeft >= iWant))
            SealPass(pkBase, uiBaseSet);
        bool bAdded = true;
        if (!PassOpen())
        {
            OpenPass(bBlendAlpha ? uiAlphaSource : D3DBLEND_ONE, D3DBLEND_ONE, bKeepBase, bVertexAlpha);
            bAdded = false;
        }
        // Placed only if a further stage and texture remain, since the environment map must come
        // directly after it.
        if (bBumpUse && m_iStagesLeft > 1 && m_iTexturesLeft > 1)
            AddBumpMapStage(pkBump, SetOf(pkBump));
        // One environment map is drawn, the first in the list.
        NiD3DTextureStage* pkStage = AddTextureEffectStage(kE.front());
        if (bAdded)
            SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_ADD);
        if (bGlossUse)
            SetStageStateOf(AddMapStage(pkGloss, SetOf(pkGloss)), D3DTSS_COLOROP, D3DTOP_MODULATE);
    }

    // Glow map.
    if (pkGlow)
    {
        // Glow is added to the result, so an additive pass, or the first one, with room left can
        // take it as one more stage.
        if (!(OpenPassBlendIs(D3DBLEND_ONE, D3DBLEND_ONE) && Room()))
            SealPass(pkBase, uiBaseSet);
        DWORD uiOperation = D3DTOP_ADD;
        if (!PassOpen())
        {
            OpenPass(bBlendAlpha ? uiAlphaSource : D3DBLEND_ONE, D3DBLEND_ONE, bKeepBase, bVertexAlpha);
            // In a fresh pass nothing precedes the glow map, so its colour is taken alone and the
            // frame blend does the adding.
            uiOperation = D3DTOP_SELECTARG1;
        }
        SetStageStateOf(AddMapStage(pkGlow, SetOf(pkGlow)), D3DTSS_COLOROP, uiOperation);
    }

    // Fog maps.
    if (!kF.empty())
    {
        size_t uiNextF = 0;
        bool bDone = false;
        // In the first pass the fog maps blend over the colour by their own alpha. Any that do not
        // fit continue in passes of their own below.
        if (m_bBlendTextureAlpha && m_uiPassCount == 0)
        {
            while (uiNextF < kF.size() && Room())
                SetStageStateOf(AddTextureEffectStage(kF[uiNextF++]), D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
            if (uiNextF == kF.size())
                bDone = true;
            else
                ClosePass();
        }
        else if (!OpenPassBlendIs(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA))
        {
            ClosePass();
        }
        while (!bDone && uiNextF < kF.size())
        {
            if (!Room())
                ClosePass();
            if (!PassOpen())
                OpenPass(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, bKeepBase, bVertexAlpha);
            // The stage passes on the texture's alpha, because the frame blend uses it as the fog
            // amount; the pass is then closed, so each fog map is blended separately.
            SetStageStateOf(AddTextureEffectStage(kF[uiNextF++]), D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            ClosePass();
        }
    }

    SealPass(pkBase, uiBaseSet);
    // The pass count has to be final here, so the last pass is sealed first; sealing does nothing
    // if it is already closed.
    SpreadFogOverPasses(pkFog, pkAlpha, pkBase, uiBaseSet, uiApply);
    return 0;
}

// Fogs an object of two or more passes as if it were one. Fogging each additive pass with the real
// colour would add that colour repeatedly, so the passes fade to black and a last pass adds the
// fog colour once. With a fog factor of 0.75, a sum of 0.4 fades to 0.3 and fog of 0.8 adds 0.2,
// giving 0.5, the same as 0.75 x 0.4 + 0.25 x 0.8.
void NiD3DDefaultShader::SpreadFogOverPasses(const NiFogProperty* pkFog, const NiAlphaProperty* pkAlpha,
                                              const NiTexturingMap* pkBase, uint32_t uiBaseSet, uint32_t uiApplyMode)
{
    if (!pkFog || !pkFog->GetFog() || m_uiPassCount < 2)
        return;
    const bool bBlendOrTest = pkAlpha && (pkAlpha->GetAlphaBlending() || pkAlpha->GetAlphaTesting());
    const bool bKeepBase = bBlendOrTest && pkBase && uiApplyMode != NiTexturingProperty::APPLY_DECAL;
    const bool bVertexAlpha = bBlendOrTest && uiApplyMode != NiTexturingProperty::APPLY_REPLACE;

    m_kPassFog.assign(m_uiPassCount, 1);
    for (uint32_t i = 1; i < m_uiPassCount; ++i)
    {
        // These defaults describe a pass that replaces the frame, for passes without recorded
        // factors.
        DWORD uiSource = D3DBLEND_ONE, uiDest = D3DBLEND_ZERO;
        bool bSaved = false;
        if (NiD3DRenderPass* pkPass = GetPass(i))
        {
            pkPass->GetRenderState(D3DRS_SRCBLEND, uiSource, bSaved);
            pkPass->GetRenderState(D3DRS_DESTBLEND, uiDest, bSaved);
        }
        if (uiSource == D3DBLEND_SRCCOLOR || uiSource == D3DBLEND_INVSRCCOLOR || uiDest == D3DBLEND_INVSRCCOLOR ||
            uiDest == D3DBLEND_DESTCOLOR)
            m_kPassFog[i] = 1;
        else if (uiSource == D3DBLEND_ZERO || uiSource == D3DBLEND_DESTCOLOR)
            m_kPassFog[i] = 0;
        else if (uiDest == D3DBLEND_ZERO || uiDest == D3DBLEND_SRCCOLOR)
        {
            for (uint32_t j = 0; j < i; ++j)
                m_kPassFog[j] = 0;
            m_kPassFog[i] = 1;
        }
        else
            m_kPassFog[i] = 1;
    }
    // Read from the render state, not from the property; the same value is part of the material
    // key.
    const DWORD uiFogColor = GetD3DRenderState() ? GetD3DRenderState()->GetRenderState(D3DRS_FOGCOLOR) : 0;
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
    {
        NiD3DRenderPass* pkPass = GetPass(i);
        if (pkPass == nullptr)
            continue;
        if (m_kPassFog[i])
        {
            pkPass->SetRenderState(D3DRS_FOGENABLE, 1, false);
            pkPass->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000u, false);
        }
        else
        {
            pkPass->SetRenderState(D3DRS_FOGENABLE, 0, false);
        }
    }
    DWORD uiAlphaSource = D3DBLEND_ONE;
    if (pkAlpha)
        DX9RenderState::ConvertBlendMode(pkAlpha->GetSrcBlendMode(), uiAlphaSource);
    // The extra pass adds to the frame, weighted by the material's source factor, so translucent
    // objects receive fog in proportion to their alpha.
    OpenPass(uiAlphaSource, D3DBLEND_ONE, false, false);
    NiD3DTextureStage* pkStage = AddMapStage(bKeepBase ? pkBase : nullptr, uiBaseSet);
    // Black as the pass colour leaves only the fog's share after fogging, since the device mixes
    // black with the fog colour.
    m_spCurrentPass->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u, false);
    SetStageStateOf(pkStage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SetStageStateOf(pkStage, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    if (bVertexAlpha)
    {
        // With the base map kept, alpha is base alpha times vertex alpha; otherwise the stage has
        // no texture and the vertex alpha is taken alone.
        SetStageStateOf(pkStage, D3DTSS_ALPHAOP, bKeepBase ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        SetStageStateOf(pkStage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    else
    {
        SetStageStateOf(pkStage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    m_spCurrentPass->SetRenderState(D3DRS_FOGENABLE, 1, false);
    m_spCurrentPass->SetRenderState(D3DRS_FOGCOLOR, uiFogColor, false);
    // Closing raises the pass count, which makes this the last pass drawn.
    ClosePass();
}
