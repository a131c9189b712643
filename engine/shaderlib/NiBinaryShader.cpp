/*
 * Runs a shader whose passes name their vertex and pixel programs by file. Passes and the vertex
 * declaration are stored first, because the first successful Initialize builds the programs once
 * from what is there. For each draw, PreparePasses writes textures and sampler values into the
 * stages of all passes, and SetupTransformations sets the world and bone matrices. SetupGeometry
 * works on the geometry instead: it reads the render states and constant maps of the shader and
 * its passes, and adds the alpha property and time controller they call for.
 */
#include "engine/shaderlib/NiBinaryShader.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "engine/shaderlib/NSBAttributeList.h"

#include <cstring>

using namespace d3d9;

namespace
{
// Effect kinds of the object texture flags' high byte.
constexpr uint32_t kEffectEnvironmentMap = 5;
constexpr uint32_t kEffectProjectedShadow = 6;
constexpr uint32_t kEffectProjectedLight = 7;
constexpr uint32_t kEffectFogMap = 8;
// Compared against the whole top four bits of the stage's texture flags, so 0x30000000 does not
// match although it contains this bit. For a map it makes the stage take the map's texture
// coordinate index; for an effect it makes the stage take the effect's projection matrix.
constexpr uint32_t kUseMapIndex = 0x10000000;
constexpr size_t kProgramPathLimit = 260;

// Sampler positions in a stage group (Direct3D sampler state minus one).
constexpr uint32_t kSamplerAddressU = 0;
constexpr uint32_t kSamplerAddressV = 1;
constexpr uint32_t kSamplerMagFilter = 4;
constexpr uint32_t kSamplerMinFilter = 5;
constexpr uint32_t kSamplerMipFilter = 6;

// One matching entry name is enough. A null map counts as not using time, so callers can pass the
// optional shader-wide and per-pass maps unchecked.
bool MapUsesTime(const NiD3DShaderConstantMap* pkMap)
{
    if (pkMap == nullptr)
        return false;
    for (const char* pcName : {"time", "sin_time", "cos_time", "tan_time", "time_sin_cos_tan"})
        if (pkMap->GetEntry(pcName))
            return true;
    return false;
}

// True only when the group holds the state with the value 1, which is how Direct3D writes an
// enabled switch. A null group or a state it does not hold counts as off.
bool GroupSets(const NiD3DRenderStateGroup* pkGroup, D3DRENDERSTATETYPE eState)
{
    DWORD uiValue = 0;
    bool bSaved = false;
    return pkGroup && pkGroup->GetRenderState(eState, uiValue, bSaved) && uiValue == 1;
}

// The index counts texture effects only: null entries and effects of other types are passed over
// without using up a number. In a list of null, texture A, another type, texture B, index 1 gives
// B. The type test is also what makes the cast valid. Null when the list has too few.
NiTextureEffect* NthEffect(const NiInheritedEffects::EffectList& kList, uint32_t uiIndex)
{
    uint32_t uiSeen = 0;
    for (NiDynamicEffect* pkEffect : kList)
    {
        if (pkEffect == nullptr || pkEffect->GetEffectType() != NiDynamicEffect::TEXTURE_EFFECT)
            continue;
        if (uiSeen++ == uiIndex)
            return static_cast<NiTextureEffect*>(pkEffect);
    }
    return nullptr;
}

// The effect's world projection as a Direct3D texture matrix (row vectors, translation last).
void WriteEffectTransform(const NiTextureEffect& kEffect, NiD3DTextureStage& kStage)
{
    const NiMatrix3x3& kRotation = kEffect.GetWorldProjectionMatrix();
    const NiPoint3& kTranslation = kEffect.GetWorldProjectionTranslation();
    D3DMATRIX& kMatrix = kStage.GetTextureMatrix();
    for (int i = 0; i < 3; ++i)
    {
        // Rows and columns are swapped: entry [1][0] of the effect's rotation lands in m[0][1].
        // The matrix belongs to the stage and is written in place, so all sixteen entries are set,
        // including the constant last column; a skipped one would keep its value from an earlier
        // draw.
        for (int j = 0; j < 3; ++j)
            kMatrix.m[i][j] = kRotation.m_afEntry[j][i];
        kMatrix.m[i][3] = 0.0f;
    }
    kMatrix.m[3][0] = kTranslation.x;
    kMatrix.m[3][1] = kTranslation.y;
    kMatrix.m[3][2] = kTranslation.z;
    kMatrix.m[3][3] = 1.0f;
    kStage.SetUseTransform(true);
}
} // namespace

NiBinaryShader::NiBinaryShader() = default;

NiBinaryShader::~NiBinaryShader()
{
    m_kPassUserData.clear();
    m_spImplementationUserData = nullptr;
    m_spShaderUserData = nullptr;
}

void NiBinaryShader::SetPass(uint32_t uiIndex, NiD3DRenderPass* pkPass)
{
    // Must be read before the base overwrites the slot. Replacing an existing pass leaves the
    // count alone; only filling an empty slot raises it.
    const bool bWasEmpty = GetPass(uiIndex) == nullptr;
    NiD3DShader::SetPass(uiIndex, pkPass);
    if (pkPass && bWasEmpty)
        ++m_uiPassCount;
    if (m_kPassUserData.size() < m_uiPassCount)
        m_kPassUserData.resize(m_uiPassCount);
}

// Grows the array as needed, so data can be set before its pass exists. Index 3 on an empty array
// gives four entries, the first three null, and the array can therefore be longer than the pass
// count.
void NiBinaryShader::SetPassUserData(uint32_t uiIndex, NSBUserDefinedDataSet* pkSet)
{
    if (uiIndex >= m_kPassUserData.size())
        m_kPassUserData.resize(uiIndex + 1);
    m_kPassUserData[uiIndex] = pkSet;
}

NSBUserDefinedDataSet* NiBinaryShader::GetPassUserData(uint32_t uiIndex) const
{
    return uiIndex < m_kPassUserData.size() ? m_kPassUserData[uiIndex].get() : nullptr;
}

void NiBinaryShader::SetShaderUserData(NSBUserDefinedDataSet* pkSet) { m_spShaderUserData = pkSet; }
NSBUserDefinedDataSet* NiBinaryShader::GetShaderUserData() const { return m_spShaderUserData.get(); }
void NiBinaryShader::SetImplementationUserData(NSBUserDefinedDataSet* pkSet) { m_spImplementationUserData = pkSet; }
NSBUserDefinedDataSet* NiBinaryShader::GetImplementationUserData() const { return m_spImplementationUserData.get(); }

std::string NiBinaryShader::ResolveProgramFileName(const char* pcWritten, const char* pcDefaultExtension)
{
    std::string kPath = pcWritten ? pcWritten : "";
    // The directory and drive are cut off before the search for a dot, so a dot in a folder name
    // is not taken for an extension: "fx.v2\skin" with ".vsh" becomes "skin.vsh", while
    // "fx\skin.hlsl" becomes "skin.hlsl".
    const size_t uiSlash = kPath.find_last_of("\\/:");
    std::string kFile = uiSlash == std::string::npos ? kPath : kPath.substr(uiSlash + 1);
    if (kFile.find('.') == std::string::npos)
        kFile += pcDefaultExtension;
    if (kFile.size() > kProgramPathLimit - 1)
        kFile.resize(kProgramPathLimit - 1);
    return kFile;
}

// The entry point is part of the name so that two programs from one file stay distinct:
// "skin.hlsl" with "main" gives "skin.hlsl##main".
std::string NiBinaryShader::MakeProgramName(const char* pcWritten, const char* pcEntryPoint)
{
    std::string kName = pcWritten ? pcWritten : "";
    if (pcEntryPoint && *pcEntryPoint)
        kName += std::string("##") + pcEntryPoint;
    return kName;
}

bool NiBinaryShader::Initialize(NiDX9Renderer* pkRenderer)
{
    // Only a completed set-up is remembered. If the base fails, m_bSetUp stays false and the next
    // call tries again from the start. After a success the passes are not visited again, so a pass
    // stored later gets no programs from here.
    if (m_bSetUp)
        return m_bSetUpResult;
    if (!NiD3DShader::Initialize(pkRenderer))
        return false;
    for (const NiRefPtr<NiD3DRenderPass>& spPass : m_kPasses)
        if (spPass)
            CreatePrograms(*spPass);
    m_bSetUp = true;
    m_bSetUpResult = true;
    return true;
}

// Each half is skipped when the pass names no file of that kind. The vertex program is created
// against the shader's declaration as it stands now, so that must be set before Initialize. When
// the factory returns null the pass is left as it was, and the set-up still counts as successful.
void NiBinaryShader::CreatePrograms(NiD3DRenderPass& kPass)
{
    if (!kPass.GetVertexProgramFileName().empty())
    {
        const std::string& kWritten = kPass.GetVertexProgramFileName();
        const std::string kFile = ResolveProgramFileName(kWritten.c_str(), ".vsh");
        const std::string kName = MakeProgramName(kWritten.c_str(), kPass.GetVertexProgramEntryPoint().c_str());
        NiD3DVertexShader* pkProgram = ShaderProgramFactory::CreateProgram(
            kFile.c_str(), kName.c_str(), kPass.GetVertexProgramEntryPoint().c_str(),
            kPass.GetVertexProgramTarget().c_str(), m_spDeclaration.get(), 0, kPass.GetSoftwareVertexProcessing());
        if (pkProgram)
            kPass.SetVertexProgram(pkProgram);
    }
    if (!kPass.GetPixelProgramFileName().empty())
    {
        const std::string& kWritten = kPass.GetPixelProgramFileName();
        const std::string kFile = ResolveProgramFileName(kWritten.c_str(), ".psh");
        const std::string kName = MakeProgramName(kWritten.c_str(), kPass.GetPixelProgramEntryPoint().c_str());
        NiD3DPixelShader* pkProgram =
            ShaderProgramFactory::CreatePixelProgram(kFile.c_str(), kName.c_str(), kPass.GetPixelProgramEntryPoint().c_str(),
                                                     kPass.GetPixelProgramTarget().c_str());
        if (pkProgram)
            kPass.SetPixelProgram(pkProgram);
    }
}

// Handles all passes at once, not just the current one. The choices are stored in the stage
// objects themselves and stay there until a later call replaces them.
uint32_t NiBinaryShader::PreparePasses(const NiD3DDrawCall& kCall)
{
    for (uint32_t p = 0; p < m_kPasses.size(); ++p)
    {
        NiD3DRenderPass* pkPass = m_kPasses[p].get();
        if (pkPass == nullptr)
            continue;
        for (uint32_t s = 0; s < pkPass->GetStageCursor(); ++s)
            if (NiD3DTextureStage* pkStage = pkPass->GetStage(s))
                ChooseStageTexture(*pkStage, kCall);
    }
    return 0;
}

// Non-zero object flags send the stage to the dynamic effects, and the texturing property is then
// not tried even if no effect is found. The high byte is the effect kind and the low byte the
// index among texture effects: 0x0701 is the second projected light. Otherwise the texture flags
// pick a map: 0x12000003 means shader map 3, with the map's coordinate index applied. If neither
// way finds a texture, the stage keeps the one it has.
void NiBinaryShader::ChooseStageTexture(NiD3DTextureStage& kStage, const NiD3DDrawCall& kCall)
{
    NiTexture* pkTexture = nullptr;
    uint32_t uiFilter = 0xFFFFFFFF;
    uint32_t uiClamp = 0xFFFFFFFF;
    const uint32_t uiFlags = kStage.GetTextureFlags();
    if (const uint16_t usObject = kStage.GetObjectTextureFlags(); usObject != 0)
    {
        NiTextureEffect* pkEffect = nullptr;
        if (const NiInheritedEffects* pkEffects = kCall.pkEffects)
        {
            const uint32_t uiIndex = usObject & 0xFF;
            switch (usObject >> 8)
            {
            case kEffectEnvironmentMap: pkEffect = pkEffects->GetEnvironmentMap(); break;
            case kEffectProjectedShadow: pkEffect = NthEffect(pkEffects->GetProjectedShadows(), uiIndex); break;
            case kEffectProjectedLight: pkEffect = NthEffect(pkEffects->GetProjectedLights(), uiIndex); break;
            case kEffectFogMap: pkEffect = pkEffects->GetFogMap(); break;
            default: break;
            }
        }
        if (pkEffect)
        {
            pkTexture = pkEffect->GetEffectTexture();
            uiFilter = pkEffect->GetTextureFilter();
            uiClamp = pkEffect->GetTextureClamp();
            if ((uiFlags & 0xF0000000) == kUseMapIndex)
                WriteEffectTransform(*pkEffect, kStage);
        }
    }
    else if (uiFlags != 0)
    {
        const NiTexturingProperty* pkTexturing = kCall.pkProperties
                                                         ? static_cast<const NiTexturingProperty*>(
                                                               kCall.pkProperties->GetAt(NiProperty::TEXTURING))
                                                         : nullptr;
        const NiTexturingMap* pkMap = nullptr;
        if (pkTexturing)
        {
            const uint32_t uiIndex = uiFlags & 0xFFFF;
            switch (uiFlags & 0x0FF00000)
            {
            case 0x01000000:
                // Six places in the map array come before the decals, so the index is checked with
                // that offset: an array of eight accepts decals 0 and 1.
                if (uiIndex + 6 < pkTexturing->GetMaps().GetSize())
                    pkMap = pkTexturing->GetDecalMap(uiIndex);
                break;
            case 0x02000000:
                if (uiIndex < pkTexturing->GetShaderMapCount())
                    pkMap = pkTexturing->GetShaderMap(uiIndex);
                break;
            case 0x00200000: pkMap = pkTexturing->GetMap(NiTexturingProperty::BASE_INDEX); break;
            case 0x00300000: pkMap = pkTexturing->GetMap(NiTexturingProperty::DARK_INDEX); break;
            case 0x00400000: pkMap = pkTexturing->GetMap(NiTexturingProperty::DETAIL_INDEX); break;
            case 0x00500000: pkMap = pkTexturing->GetMap(NiTexturingProperty::GLOSS_INDEX); break;
            case 0x00600000: pkMap = pkTexturing->GetMap(NiTexturingProperty::GLOW_INDEX); break;
            case 0x00700000: pkMap = pkTexturing->GetMap(NiTexturingProperty::BUMP_INDEX); break;
            default: break;
            }
        }
        if (pkMap && pkMap->GetTexture())
        {
            pkTexture = pkMap->GetTexture();
            uiClamp = pkMap->GetClampMode();
            uiFilter = pkMap->GetFilterMode();
            if ((uiFlags & 0xF0000000) == kUseMapIndex)
            {
                // Only the low 16 bits are replaced. The high half of this Direct3D state selects
                // how coordinates are generated and has to survive: 0x00020001 with map index 3
                // becomes 0x00020003. Without a stage group the stage's own index is the starting
                // value.
                DWORD uiCurrent = kStage.GetStageIndex();
                bool bSaved = false;
                if (kStage.GetStageGroup())
                    kStage.GetStageGroup()->GetState(D3DTSS_TEXCOORDINDEX, uiCurrent, bSaved);
                kStage.SetStageState(D3DTSS_TEXCOORDINDEX, (uiCurrent & 0xFFFF0000) | pkMap->GetTextureIndex(), bSaved);
            }
        }
    }
    if (pkTexture)
        kStage.SetTexture(pkTexture);

    NiD3DTextureStageGroup* pkGroup = kStage.GetStageGroup();
    if (pkGroup == nullptr || pkGroup->GetMapValueCount() == 0)
        return;
    const D3DTEXTUREFILTERTYPE* peFilters = NiDX9Renderer::GetFilterModes(uiFilter);
    const D3DTEXTUREADDRESS* peClamps = NiDX9Renderer::GetClampModes(uiClamp);
    for (uint32_t uiSampler = 0; uiSampler < NiD3DTextureStageGroup::kSamplerCount; ++uiSampler)
    {
        DWORD uiValue = 0;
        bool bSaved = false;
        bool bMapValue = false;
        // Only samplers marked as taking the map's value are touched; those with a fixed value
        // stay as they are.
        if (!pkGroup->GetSamplerState(uiSampler, uiValue, bSaved, bMapValue) || !bMapValue)
            continue;
        switch (uiSampler)
        {
        case kSamplerAddressU: uiValue = peClamps ? DWORD(peClamps[0]) : uiValue; break;
        case kSamplerAddressV: uiValue = peClamps ? DWORD(peClamps[1]) : uiValue; break;
        // The filter table is ordered min, mag, mip, while the sampler positions run mag, min,
        // mip, so the two cannot be matched by counting up. A null table leaves the sampler's
        // current value.
        case kSamplerMinFilter: uiValue = peFilters ? DWORD(peFilters[0]) : uiValue; break;
        case kSamplerMagFilter: uiValue = peFilters ? DWORD(peFilters[1]) : uiValue; break;
        case kSamplerMipFilter: uiValue = peFilters ? DWORD(peFilters[2]) : uiValue; break;
        default: break;
        }
        // The last argument keeps the sampler marked as a map value. Without it the next draw
        // would skip this sampler and go on using the present map's filter or clamp.
        pkGroup->SetSamplerState(uiSampler, uiValue, bSaved, true);
    }
}

uint32_t NiBinaryShader::SetupTransformations(const NiD3DDrawCall& kCall)
{
    // The bone count matters only when the draw has a partition, but a pass marked for skinning
    // takes this path even without one. On this path a register setting of 3 stays 3, and any
    // other value, including the initial 0, is treated as 4.
    const bool bOwnPath = (m_uiBonesPerPartition > 4 && kCall.pkPartition) ||
                          (m_spCurrentPass && m_spCurrentPass->GetSkinning());
    if (!bOwnPath)
        return NiD3DShader::SetupTransformations(kCall);
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    DX9RenderState* pkRenderState = GetD3DRenderState();
    if (!pkRenderer || !pkRenderState || !kCall.pkWorld)
        return 0;
    // On the first pass the renderer computes the skin's bone matrices in the shader's layout
    // (three or four registers per bone, each register one row of the column-vector matrix, as
    // the programs' dot products read them), the world kept apart for calculation method 1, and
    // publishes them on the skin instance for the bone-matrix constants.
    if (kCall.pkPartition && m_uiCurrentPass == 0)
        pkRenderer->CalculateSkinBoneMatrices(kCall.pkGeometry, m_uiBoneMatrixRegisters == 3 ? 3 : 4, false,
                                              m_uiBoneCalcMethod == 1);
    // Set on every pass. Without a partition 0 is passed, so the blend count of an earlier skinned
    // draw does not carry over.
    pkRenderState->SetVertexBlend(kCall.pkPartition ? kCall.pkPartition->m_usBonesPerVertex : 0);
    pkRenderer->SetModelTransform(*kCall.pkWorld, true);
    return 0;
}

bool NiBinaryShader::SetupGeometry(NiGeometry* pkGeometry)
{
    if (pkGeometry == nullptr)
        return NiD3DShader::SetupGeometry(pkGeometry);
    // Alpha: blending or testing switched on by the shader's or the first pass's states.
    const NiD3DRenderStateGroup* pkFirstPassGroup = GetPass(0) ? GetPass(0)->GetRenderStateGroup() : nullptr;
    // Besides the shader's own group only pass 0 is consulted; blending or testing switched on in
    // a later pass adds no alpha property.
    const bool bBlend =
        GroupSets(m_pkRenderStateGroup, D3DRS_ALPHABLENDENABLE) || GroupSets(pkFirstPassGroup, D3DRS_ALPHABLENDENABLE);
    const bool bTest =
        GroupSets(m_pkRenderStateGroup, D3DRS_ALPHATESTENABLE) || GroupSets(pkFirstPassGroup, D3DRS_ALPHATESTENABLE);
    if (bBlend || bTest)
    {
        NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty);
        spAlpha->SetAlphaBlending(bBlend);
        spAlpha->SetAlphaTesting(bTest);
        // A property that already blends or tests is kept untouched, even if it does only one of
        // the two and the shader wants the other. Only a missing property, or one with both
        // switched off, gives way to the new one.
        auto* pkOld = static_cast<NiAlphaProperty*>(pkGeometry->GetProperty(NiProperty::ALPHA));
        if (pkOld == nullptr)
        {
            pkGeometry->AttachProperty(spAlpha.get());
        }
        else if (!pkOld->GetAlphaBlending() && !pkOld->GetAlphaTesting())
        {
            pkGeometry->RemoveProperty(NiProperty::ALPHA);
            pkGeometry->AttachProperty(spAlpha.get());
        }
    }

    // Time: any map that reads the time gets the geometry a time controller.
    bool bUsesTime = MapUsesTime(m_spPixelMap.get()) || MapUsesTime(m_spVertexMap.get());
    bool bSoftwareVP = false;
    for (const NiRefPtr<NiD3DRenderPass>& spPass : m_kPasses)
    {
        if (!spPass)
            continue;
        // Gathered over all passes, because the geometry gets one controller and the shader has
        // one declaration: a single pass that reads the time or uses software vertex processing
        // decides for all.
        bUsesTime = bUsesTime || MapUsesTime(spPass->GetPixelConstantMap()) ||
                    MapUsesTime(spPass->GetVertexConstantMap());
        bSoftwareVP = bSoftwareVP || spPass->GetSoftwareVertexProcessing();
    }
    if (bUsesTime)
    {
        NiRefPtr<NiD3DTimeSyncController> spController(new NiD3DTimeSyncController);
        spController->SetTarget(pkGeometry);
        // Marks the geometry and each of its ancestors up to the root, since an update that starts
        // at the top has to come down through all of them to reach the controller.
        for (NiAVObject* pkWalk = pkGeometry; pkWalk; pkWalk = pkWalk->GetParent())
            pkWalk->SetSelectiveUpdate(true);
    }
    if (m_spDeclaration)
        m_spDeclaration->SetSoftwareVertexProcessing(bSoftwareVP);
    return NiD3DShader::SetupGeometry(pkGeometry);
}
