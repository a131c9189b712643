/*
 * Adds an outline pass after the default shader's passes and feeds it colour, width, light and
 * bone data. SetupGeometry picks the vertex program and builds the constant map for a skinned or a
 * rigid mesh. For a draw, PreProcessPipeline computes the skeleton's matrices, PreparePasses
 * appends the pass and fills the constant blocks or drops the pass again, and SetupShaderPrograms
 * copies the current partition's bones into the block named by the skinned map. These blocks are
 * members shared by the geometry using one shader object, so values can carry over from one draw
 * to the next.
 */
#include "client/world/toon/NsPgCatoonShader.h"

#include "client/world/toon/NsPgToonExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiLight.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/shaders/ShaderProgramFactory.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace d3d9;

namespace
{
// Constant entries: one 4-float vector, one 4 x 4 matrix; an engine-defined 4 x 4 matrix.
constexpr uint32_t kToonVectorFlags = 0x10000007u;
constexpr uint32_t kToonMatrixFlags = 0x10000009u;
constexpr uint32_t kToonDefinedMatrixFlags = 0x20000009u;
constexpr float kToonConstants0[4] = {1.0f, -1.0f, 0.0f, 1020.01f};
constexpr float kToonConstants1[4] = {0.00390625f, 256.0f, 4.0f, 1020.01f};

bool IsSkinned(const NiGeometry* pkGeometry)
{
    return pkGeometry && pkGeometry->GetSkinInstance();
}

// The partition pieces of a skinned draw that hold more bones than the bone block: such a draw
// cannot load its palette, so it keeps no outline.
bool HasOversizedPartition(const NiD3DDrawCall& kCall)
{
    // A call that names one partition is judged by that one alone; otherwise a single oversized
    // piece anywhere in the skin rules out the whole draw. A skin without partitions counts as
    // fitting.
    if (kCall.pkPartition)
        return kCall.pkPartition->m_usBones > NsPgCatoonShader::kPartitionBoneCount;
    const NiSkinPartition* pkPartition = kCall.pkSkin ? kCall.pkSkin->GetSkinPartition() : nullptr;
    if (!pkPartition || !pkPartition->GetPartitions())
        return false;
    for (uint32_t i = 0; i < pkPartition->GetPartitionCount(); ++i)
        if (pkPartition->GetPartitions()[i].m_usBones > NsPgCatoonShader::kPartitionBoneCount)
            return true;
    return false;
}
} // namespace

NsPgCatoonShader::NsPgCatoonShader(const char* pcShaderDirectory)
    : m_kShaderDirectory(pcShaderDirectory ? pcShaderDirectory : ""),
      m_spPartitionBones(new float[kPartitionBoneCount * 16]())
{
    // LoadPrograms appends file names directly, so the directory must end in a backslash:
    // "Shaders" becomes "Shaders\", and one that already ends in it is left alone.
    if (m_kShaderDirectory.empty() || m_kShaderDirectory.back() != '\\')
        m_kShaderDirectory += '\\';
    if (GetRenderStateGroup() == nullptr)
        SetRenderStateGroup(NiD3DRenderStateGroup::Create());
}

NsPgCatoonShader::~NsPgCatoonShader() = default;

bool NsPgCatoonShader::Initialize(NiDX9Renderer* pkRenderer)
{
    if (!NiD3DDefaultShader::Initialize(pkRenderer))
        return false;
    LoadPrograms();
    CreateOutlinePass();
    return true;
}

bool NsPgCatoonShader::LoadPrograms()
{
    const std::string kAni = m_kShaderDirectory + "PgAniLine.vsh";
    const std::string kLine = m_kShaderDirectory + "PgLine.vsh";
    // A file that cannot be read leaves that program empty.
    m_spAniLine = ShaderProgramFactory::CreateProgram(kAni.c_str(), "PgAniLine", "", "", GetShaderDeclaration(), 0,
                                                      false);
    m_spLine =
        ShaderProgramFactory::CreateProgram(kLine.c_str(), "PgLine", "", "", GetShaderDeclaration(), 0, false);
    return m_spAniLine && m_spLine;
}

void NsPgCatoonShader::CreateOutlinePass()
{
    m_spOutlinePass = NiD3DRenderPass::Create();
    // The pass has no pixel program, so this stage decides the pixel: texture times diffuse, for
    // colour and alpha alike. PreparePasses later fetches it as stage 0 to change its texture.
    NiD3DTextureStage* pkStage = NiD3DTextureStage::Create();
    pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
    pkStage->SetStageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    pkStage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pkStage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pkStage->SetStageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    pkStage->SetStageState(D3DTSS_TEXCOORDINDEX, 0);
    pkStage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    m_spOutlinePass->SetStage(m_spOutlinePass->GetStageCursor(), pkStage);
    m_spOutlinePass->SetPixelProgram(nullptr);
    m_spOutlinePass->SetRenderState(D3DRS_CULLMODE, 3, false);
    m_spOutlinePass->SetRenderState(D3DRS_ZENABLE, 1, false);
    m_spOutlinePass->SetRenderState(D3DRS_ZWRITEENABLE, 1, false);
    m_spOutlinePass->SetRenderState(D3DRS_ALPHABLENDENABLE, 0, false);
    m_spOutlinePass->SetRenderState(D3DRS_FOGENABLE, 0, false);
    m_spOutlinePass->SetRenderState(D3DRS_LIGHTING, 1, false);
    m_spOutlinePass->SetRenderState(D3DRS_ALPHATESTENABLE, 1, false);
    // Compare function 7 is D3DCMP_GREATEREQUAL, so with the reference of 16 a pixel of alpha 15
    // is dropped and one of alpha 16 is drawn.
    m_spOutlinePass->SetRenderState(D3DRS_ALPHAFUNC, 7, false);
    m_spOutlinePass->SetRenderState(D3DRS_ALPHAREF, 16, false);
}

NiD3DShaderConstantMap* NsPgCatoonShader::MakeSkinnedMap()
{
    auto* pkMap = new NiD3DShaderConstantMap(GetD3DRenderer());
    // View and projection only: the matrices from ComputeBoneMatrices already include the world
    // placement, and a world matrix here would apply it twice.
    pkMap->AddEntry("ViewProjTranspose", kToonDefinedMatrixFlags, 0, 10, 4, "");
    pkMap->AddEntry("Pg_Ani_Constants0", kToonVectorFlags, 0, 0, 1, "", 16, 4, kToonConstants0, true);
    pkMap->AddEntry("Pg_Ani_Constants1", kToonVectorFlags, 0, 1, 1, "", 16, 4, kToonConstants1, true);
    pkMap->AddEntry("Pg_Ani_Constants3", kToonVectorFlags, 0, 3, 1, "", 16, 4, m_afLineColor, false);
    pkMap->AddEntry("Pg_Ani_Constants4", kToonVectorFlags, 0, 4, 1, "", 16, 4, m_afLineWidth, false);
    pkMap->AddEntry("Pg_Ani_Constants5", kToonVectorFlags, 0, 5, 1, "", 16, 4, m_afDirectional, false);
    pkMap->AddEntry("Pg_Ani_Constants6", kToonVectorFlags, 0, 6, 1, "", 16, 4, m_afAmbient, false);
    for (uint32_t i = 0; i < kPartitionBoneCount; ++i)
    {
        char acKey[32];
        std::snprintf(acKey, sizeof(acKey), "Pg_Ani_BoneMatrix%u", i);
        // Bone i takes four registers from 14 + 4 * i, directly behind the matrix in 10 to 13:
        // bone 0 has 14 to 17, bone 1 has 18 to 21. The vertex program must use the same layout.
        // The address points into the block that SetupShaderPrograms refills, so that block must
        // not be reallocated.
        pkMap->AddEntry(acKey, kToonMatrixFlags, 0, 14 + 4 * i, 4, "", 64, 4, &m_spPartitionBones[i * 16], false);
    }
    return pkMap;
}

NiD3DShaderConstantMap* NsPgCatoonShader::MakeRigidMap()
{
    auto* pkMap = new NiD3DShaderConstantMap(GetD3DRenderer());
    // Rigid vertices are still in model space, so unlike the skinned map this one needs the world
    // matrix included.
    pkMap->AddEntry("WorldViewProjTranspose", kToonDefinedMatrixFlags, 0, 10, 4, "");
    pkMap->AddEntry("Pg_Constants0", kToonVectorFlags, 0, 0, 1, "", 16, 4, kToonConstants0, true);
    pkMap->AddEntry("Pg_Constants1", kToonVectorFlags, 0, 1, 1, "", 16, 4, kToonConstants1, true);
    pkMap->AddEntry("Pg_Constants3", kToonVectorFlags, 0, 3, 1, "", 16, 4, m_afLineColor, false);
    pkMap->AddEntry("Pg_Constants4", kToonVectorFlags, 0, 4, 1, "", 16, 4, m_afLineWidth, false);
    // The rigid map keeps the skinned map's keys for the two light colours.
    pkMap->AddEntry("Pg_Ani_Constants5", kToonVectorFlags, 0, 5, 1, "", 16, 4, m_afDirectional, false);
    pkMap->AddEntry("Pg_Ani_Constants6", kToonVectorFlags, 0, 6, 1, "", 16, 4, m_afAmbient, false);
    return pkMap;
}

bool NsPgCatoonShader::SetupGeometry(NiGeometry* pkGeometry)
{
    if (!m_spOutlinePass)
        CreateOutlinePass();
    // The vertex program is set on the shared pass here, while PreparePasses picks the map anew
    // for each draw. One shader object should therefore serve only skinned or only rigid geometry,
    // or program and map could disagree.
    if (IsSkinned(pkGeometry))
    {
        m_spOutlinePass->SetVertexProgram(m_spAniLine.get());
        m_spSkinnedMap = MakeSkinnedMap();
    }
    else
    {
        m_spOutlinePass->SetVertexProgram(m_spLine.get());
        m_spRigidMap = MakeRigidMap();
    }
    return NiD3DShader::SetupGeometry(pkGeometry);
}

void NsPgCatoonShader::ComputeBoneMatrices(const NiD3DDrawCall& kCall)
{
    const NiSkinInstance* pkSkin = kCall.pkSkin;
    const NiSkinData* pkData = pkSkin ? pkSkin->GetSkinData() : nullptr;
    if (!pkData || !kCall.pkWorld || !pkSkin->GetRootParent())
        return;
    // Read from right to left, a vertex goes from skin to bone space, by the bone to world space,
    // back into the space of the root parent, and through the skin transform and the draw's world
    // transform to its final place. The part that is the same for the whole skeleton is composed
    // once, outside the loop.
    const NiTransform3D kPlace = kCall.pkWorld->Compose(pkData->GetSkinTransform())
                                     .Compose(pkSkin->GetRootParent()->GetWorldTransform().Invert());
    // Both bone arrays are read with the same index, so the shorter one sets the limit. The matrix
    // list only grows, and a null bone leaves its entry as it was.
    const uint32_t uiBones = std::min(pkData->GetBoneCount(), pkSkin->GetBoneCount());
    if (m_kBoneMatrices.size() < uiBones)
        m_kBoneMatrices.resize(uiBones);
    for (uint32_t i = 0; i < uiBones; ++i)
    {
        const NiAVObject* pkBone = pkSkin->GetBones()[i];
        if (!pkBone)
            continue;
        const NiTransform3D kT =
            kPlace.Compose(pkBone->GetWorldTransform()).Compose(pkData->GetBoneData()[i].m_kSkinToBone);
        // With scale 2, no rotation and translation (5, 0, 0) the first row becomes 2, 0, 0, 5,
        // and its product with the point (1, 0, 0, 1) is 2 + 5 = 7.
        const float s = kT.m_fScale;
        const auto& m = kT.m_kRotate.m_afEntry;
        // The row-vector matrix [[s m00, s m10, s m20, 0], ..., [t, 1]], stored transposed.
        std::array<float, 16>& rkOut = m_kBoneMatrices[i];
        rkOut = {s * m[0][0], s * m[0][1], s * m[0][2], kT.m_kTranslate.x,
                 s * m[1][0], s * m[1][1], s * m[1][2], kT.m_kTranslate.y,
                 s * m[2][0], s * m[2][1], s * m[2][2], kT.m_kTranslate.z,
                 0.0f,        0.0f,        0.0f,        1.0f};
    }
}

uint32_t NsPgCatoonShader::PreProcessPipeline(const NiD3DDrawCall& kCall)
{
    // The whole skeleton is done here so that SetupShaderPrograms only has to copy entries for
    // each partition.
    if (IsSkinned(kCall.pkGeometry))
        ComputeBoneMatrices(kCall);
    return NiD3DDefaultShader::PreProcessPipeline(kCall);
}

bool NsPgCatoonShader::ComputeOutline(const NsPgToonExtraData& kParameters, float fCameraDistance)
{
    if (!kParameters.m_bOn)
        return false;
    std::memcpy(m_afLineColor, kParameters.m_afLineColor, sizeof(m_afLineColor));
    // A negative distance means that no camera or world transform was known: the plain line size
    // is used, with no cut-off and no correction.
    if (fCameraDistance < 0.0f)
    {
        m_afLineWidth[0] = kParameters.m_fLineSize;
        return true;
    }
    const float d = fCameraDistance;
    m_afLineWidth[0] = d * kParameters.m_fLineSize;
    // Past the enable length there is no outline. Colour and width have been written by then, but
    // the caller drops the pass on false.
    if (d > kParameters.m_fLineEnableLength)
        return false;
    const float fSpan = kParameters.m_fRevisionFar - kParameters.m_fRevisionNear;
    // Equal near and far leave no span to correct over: no correction.
    if (fSpan == 0.0f)
        return true;
    // k is 0 at the near distance and 1 at the far one. With near 100, far 500, distance 200 and
    // line size 0.01, the width starts at 2, k is 0.25 and the size correction leaves 1.5. With
    // far beyond near, a closer camera gives a negative k and no correction.
    const float k = (d - kParameters.m_fRevisionNear) / fSpan;
    if (kParameters.m_bLineColorRevision && k >= 0.0f)
    {
        // Moves the channel towards white by k, then scales it by the light sum, which
        // PreparePasses must have stored beforehand. A channel of 0.2 with k 0.25 and light 0.9
        // gives 0.9 * (0.2 + 0.8 * 0.25) = 0.36.
        for (int i = 0; i < 3; ++i)
            m_afLineColor[i] = (m_afAmbient[i] + m_afDirectional[i]) * (m_afLineColor[i] + (1.0f - m_afLineColor[i]) * k);
        m_afLineColor[3] = (m_afAmbient[3] + m_afDirectional[3]) * m_afLineColor[3];
    }
    if (kParameters.m_bLineSizeRevision && k >= 0.0f)
        m_afLineWidth[0] = (1.0f - k) * m_afLineWidth[0];
    return true;
}

uint32_t NsPgCatoonShader::PreparePasses(const NiD3DDrawCall& kCall)
{
    const uint32_t uiResult = NiD3DDefaultShader::PreparePasses(kCall);
    if (!m_spOutlinePass)
        return uiResult;
    // The base call has set its own passes by now, so the outline goes behind them: with two base
    // passes it gets index 2 and the count becomes 3.
    m_uiOutlineIndex = GetPassCount();
    SetPass(m_uiOutlineIndex, m_spOutlinePass.get());
    SetPassCount(m_uiOutlineIndex + 1);
    const bool bSkinned = IsSkinned(kCall.pkGeometry);
    m_spOutlinePass->SetVertexConstantMap(bSkinned ? m_spSkinnedMap.get() : m_spRigidMap.get());
    if (kCall.pkEffects)
        for (NiDynamicEffect* pkEffect : kCall.pkEffects->GetLights())
        {
            if (!pkEffect)
                continue;
            const uint32_t uiType = pkEffect->GetEffectType();
            // This test also guards the cast below, since not every dynamic effect is a light.
            if (uiType != NiDynamicEffect::DIR_LIGHT && uiType != NiDynamicEffect::AMBIENT_LIGHT)
                continue;
            const NiColorRGB& kColor = static_cast<NiLight*>(pkEffect)->GetAmbientColor();
            // Colours are overwritten, not summed: the last directional and the last ambient light
            // in the list win, and a kind that is absent leaves its block unchanged.
            float* pfBlock = uiType == NiDynamicEffect::DIR_LIGHT ? m_afDirectional : m_afAmbient;
            pfBlock[0] = kColor.r;
            pfBlock[1] = kColor.g;
            pfBlock[2] = kColor.b;
            pfBlock[3] = 1.0f;
        }
    const auto* pkParameters = kCall.pkGeometry ? dynamic_cast<const NsPgToonExtraData*>(
                                                      kCall.pkGeometry->GetExtraData("PTSEV2"))
                                                : nullptr;
    // A real distance is a square root and cannot be negative, so -1 is free to mean "unknown" to
    // ComputeOutline.
    float fDistance = -1.0f;
    if (pkParameters && pkParameters->m_pCamera && kCall.pkWorld)
    {
        const NiPoint3 kDelta = pkParameters->m_pCamera->GetWorldTranslate().Subtract(kCall.pkWorld->m_kTranslate);
        fDistance = std::sqrt(kDelta.x * kDelta.x + kDelta.y * kDelta.y + kDelta.z * kDelta.z);
    }
    // The null test must stay first, as the next one dereferences the parameters. Restoring the
    // count takes the outline off again and leaves the base passes as they were.
    if (!pkParameters || !ComputeOutline(*pkParameters, fDistance) || (bSkinned && HasOversizedPartition(kCall)))
    {
        SetPassCount(m_uiOutlineIndex);
        return uiResult;
    }
    NiTexture* pkTexture = nullptr;
    if (pkParameters->m_bSelfTexture && kCall.pkProperties)
        if (auto* pkTexturing = static_cast<NiTexturingProperty*>(kCall.pkProperties->GetAt(NiProperty::TEXTURING)))
            if (NiTexturingMap* pkBase = pkTexturing->GetBaseMap())
                pkTexture = pkBase->GetTexture();
    // Set even when null, because the stage is shared and would otherwise keep the texture of an
    // earlier draw.
    if (NiD3DTextureStage* pkStage = m_spOutlinePass->GetStage(0))
        pkStage->SetTexture(pkTexture);
    return uiResult;
}

uint32_t NsPgCatoonShader::SetupTransformations(const NiD3DDrawCall& kCall)
{
    // The outline pass gets its matrices through the constant map, so the base transform step is
    // skipped for it. The null test keeps a missing pass from matching a null current pass.
    if (GetCurrentPass() == m_spOutlinePass.get() && m_spOutlinePass && kCall.pkGeometry)
        return 0;
    return NiD3DDefaultShader::SetupTransformations(kCall);
}

uint32_t NsPgCatoonShader::SetupShaderPrograms(const NiD3DDrawCall& kCall)
{
    const SkinPartitionRecord* pkPart = kCall.pkPartition;
    if (GetCurrentPass() == m_spOutlinePass.get() && m_spOutlinePass && IsSkinned(kCall.pkGeometry) && pkPart &&
        pkPart->m_pusBones)
    {
        // Never more than the block holds; a bone beyond the computed matrices keeps its slot.
        const uint32_t uiBones = std::min<uint32_t>(pkPart->m_usBones, kPartitionBoneCount);
        for (uint32_t j = 0; j < uiBones; ++j)
        {
            // A partition lists its bones by skeleton index, and the block is filled in list
            // order: for bones 4 and 9, slot 0 receives matrix 4 and slot 1 matrix 9. This is done
            // before the base call so that the block already holds this partition's bones.
            const uint16_t usBone = pkPart->m_pusBones[j];
            if (usBone < m_kBoneMatrices.size())
                std::memcpy(&m_spPartitionBones[j * 16], m_kBoneMatrices[usBone].data(), 16 * sizeof(float));
        }
    }
    return NiD3DDefaultShader::SetupShaderPrograms(kCall);
}

void NsPgCatoonShader::ReleaseDeviceObjects()
{
    // Only the device data goes; the program objects stay, so the pointer held by the outline pass
    // remains good and RestoreDeviceObjects can rebuild the same objects.
    if (m_spAniLine)
        m_spAniLine->DestroyRendererData();
    if (m_spLine)
        m_spLine->DestroyRendererData();
    NiD3DDefaultShader::ReleaseDeviceObjects();
}

void NsPgCatoonShader::RestoreDeviceObjects()
{
    // A program whose file could not be read is null and has nothing to recreate.
    if (m_spAniLine)
        ShaderProgramFactory::RecreateVertexProgram(m_spAniLine.get());
    if (m_spLine)
        ShaderProgramFactory::RecreateVertexProgram(m_spLine.get());
    NiD3DDefaultShader::RestoreDeviceObjects();
}
