/*
 * Draws a geometry with one technique of a loaded ID3DXEffect by fitting the effect's calls into
 * the per-draw steps of the base shader. For a draw, PreProcessPipeline selects the technique and
 * FirstPass begins the effect; then each pass runs SetupTransformations, SetupShaderPrograms and
 * PostRender before AdvancePass moves on or ends the effect. These steps share the effect
 * reference, the technique handle and the pass counters, so they depend on being called in that
 * order. The effect, the handle and the vertex declaration come from LoadEffect and are dropped
 * together by ReleaseEffectResources.
 */
#include "engine/shaderlib/NiD3DXEffectShader.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/shaderlib/EffectStateManager.h"
#include "engine/shaderlib/NiD3DXEffectFile.h"

#include <utility>
#include <vector>

using namespace d3d9;

namespace
{
// The traces of this shader have no output.
void EffectTrace(const char*, ...) {}

// The number of texture stages the shader may touch: the device's simultaneous texture count,
// capped at 16. A device reporting 8 gives 8 and one reporting 32 gives 16. Without a device, on a
// failed query or on a count of zero the answer is 2.
uint32_t StageLimit(IDirect3DDevice9* pkDevice)
{
    D3DCAPS9 kCaps;
    if (pkDevice == nullptr || pkDevice->GetDeviceCaps(&kCaps) != D3D_OK || kCaps.MaxSimultaneousTextures == 0)
        return 2;
    return std::min<uint32_t>(kCaps.MaxSimultaneousTextures, 16);
}
} // namespace

NiD3DXEffectShader::~NiD3DXEffectShader() = default;

bool NiD3DXEffectShader::SetupGeometry(NiGeometry* pkGeometry)
{
    if (pkGeometry == nullptr)
        return false;
    if (m_pkTechnique && m_pkTechnique->GetUsesTime())
    {
        // The controller takes the geometry's time extra data or makes one (value 0).
        NiRefPtr<NiD3DTimeSyncController> spController(new NiD3DTimeSyncController);
        spController->SetTarget(pkGeometry);
        // The walk begins at the geometry itself and ends at the root, so no parent above the
        // controller's target is left without the flag.
        for (NiAVObject* pkWalk = pkGeometry; pkWalk; pkWalk = pkWalk->GetParent())
            pkWalk->SetSelectiveUpdate(true);
    }
    // LoadEffect may already have built the declaration. BuildDeclaration does nothing while the
    // effect or the handle is missing, so the base set-up still runs without one.
    if (!m_spDeclaration)
        BuildDeclaration();
    return NiD3DShader::SetupGeometry(pkGeometry);
}

bool NiD3DXEffectShader::Initialize(NiDX9Renderer* pkRenderer)
{
    // ReleaseEffectResources clears this flag, so an Initialize after it goes through the whole
    // load again.
    if (m_bInitialized)
        return true;
    // The name is needed because LoadEffect finds the technique set by it.
    if (!NiD3DShader::Initialize(pkRenderer) || GetName() == nullptr || *GetName() == '\0')
    {
        // A missing name is noticed after the base step has succeeded, so the flag is written here
        // instead of being left as that step leaves it.
        m_bInitialized = false;
        return false;
    }
    LoadEffect();
    // LoadEffect returns no result, so success is read from the members. An effect can load while
    // the handle stays null, when the file has no set of this name or no technique at the
    // requested index; that counts as a failure too.
    m_bInitialized = m_kEffect && m_hTechnique != nullptr;
    return m_bInitialized;
}

void NiD3DXEffectShader::LoadEffect()
{
    if (m_pkTechnique == nullptr || m_pkTechnique->GetFile() == nullptr)
        return;
    NiD3DXEffectFile* pkFile = m_pkTechnique->GetFile();
    // The file keeps the effect, so it is loaded only when the file does not have one yet.
    if (pkFile->GetEffect() == nullptr)
        pkFile->EnsureLoaded(GetD3DRenderer());
    ID3DXEffect* pkEffect = pkFile->GetEffect();
    if (pkEffect == nullptr)
        return;
    m_kEffect.Assign(pkEffect);
    // The handle of the technique of the requested implementation in the set of the shader's name.
    m_hTechnique = nullptr;
    // The handle was cleared first, so a lookup that finds nothing leaves null and not a handle
    // that belonged to an earlier effect.
    if (NiD3DXEffectTechniqueSet* pkSet = pkFile->FindTechniqueSet(GetName() ? GetName() : ""))
        if (NiD3DXEffectTechnique* pkTechnique = pkSet->GetAt(m_uiRequested))
            m_hTechnique = pkTechnique->GetHandle();
    // This has to come last, since the declaration is read from the passes of the technique just
    // found. A declaration that already exists is kept.
    BuildDeclaration();
}

void NiD3DXEffectShader::ReleaseEffectResources()
{
    // The file gives up its own effect first, then this shader drops its reference. The technique
    // pointer and the requested implementation stay, so LoadEffect can later fetch everything
    // again.
    if (m_pkTechnique && m_pkTechnique->GetFile() && m_pkTechnique->GetFile()->IsLive())
        m_pkTechnique->GetFile()->ReleaseEffect();
    m_kEffect.Reset();
    m_hTechnique = nullptr;
    m_spDeclaration = nullptr;
    m_bInitialized = false;
}

// Builds one vertex declaration, on a single stream, from the input semantics of all passes
// together, in order of first appearance. If pass 0 reads position 0 and normal 0, and pass 1
// reads position 0 and texture coordinate 0, the entries are position, normal, texture coordinate.
// One declaration has to serve the whole technique because SetupShaderPrograms sets it on pass 0
// only.
void NiD3DXEffectShader::BuildDeclaration()
{
    if (m_spDeclaration || !m_kEffect || m_hTechnique == nullptr)
        return;
    D3DXTECHNIQUE_DESC kTechnique;
    if (m_kEffect->GetTechniqueDesc(m_hTechnique, &kTechnique) != D3D_OK)
        return;
    // The input semantics of every pass's vertex shader, each once.
    std::vector<std::pair<uint32_t, uint32_t>> kSemantics;
    for (UINT p = 0; p < kTechnique.Passes; ++p)
    {
        D3DXPASS_DESC kPass;
        // A pass without a vertex shader asks for no inputs, so it is skipped and does not stop
        // the build.
        if (m_kEffect->GetPassDesc(m_kEffect->GetPass(m_hTechnique, p), &kPass) != D3D_OK ||
            kPass.pVertexShaderFunction == nullptr)
            continue;
        D3DXSEMANTIC akSemantics[16];
        UINT uiCount = 16;
        if (D3DXGetShaderInputSemantics(kPass.pVertexShaderFunction, akSemantics, &uiCount) != D3D_OK)
            continue;
        // The second bound keeps the loop inside the array whatever count comes back.
        for (UINT i = 0; i < uiCount && i < 16; ++i)
        {
            // Usage and index together identify an input, so texture coordinates 0 and 1 stay two
            // entries.
            const std::pair<uint32_t, uint32_t> kPair(akSemantics[i].Usage, akSemantics[i].UsageIndex);
            if (std::find(kSemantics.begin(), kSemantics.end(), kPair) == kSemantics.end())
                kSemantics.push_back(kPair);
        }
    }
    // With no vertex shader in the technique there is nothing to declare, and the member stays
    // null; SetupShaderPrograms allows for that.
    if (kSemantics.empty() || GetD3DRenderer() == nullptr)
        return;
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration(
        NiD3DShaderDeclaration::Create(GetD3DRenderer(), static_cast<uint32_t>(kSemantics.size()), 1));
    if (!spDeclaration)
        return;
    // Counts only the semantics that map to a parameter, so the entries stay without gaps: if the
    // second of three has no mapping, the first and third become entries 0 and 1.
    uint32_t uiEntry = 0;
    for (const auto& kPair : kSemantics)
    {
        int32_t iParameter = 0;
        uint32_t uiType = 0, uiUsage = 0, uiIndex = 0;
        if (!NiD3DShaderDeclaration::ParameterForUsage(kPair.first, kPair.second, iParameter, uiType, uiUsage, uiIndex))
            continue;
        spDeclaration->SetEntryD3D(0, uiEntry, uiEntry, iParameter, uiType, uiUsage, kPair.second, 0);
        ++uiEntry;
    }
    // The flag is copied at build time. Changing it on the shader later does not alter a
    // declaration that already exists.
    spDeclaration->SetSoftwareVertexProcessing(m_bSoftwareVP);
    m_spDeclaration = spDeclaration;
}

uint32_t NiD3DXEffectShader::PreProcessPipeline(const NiD3DDrawCall& kCall)
{
    // The base result is what the caller gets, whether or not the effect can be used.
    const uint32_t uiResult = NiD3DShader::PreProcessPipeline(kCall);
    if (!m_kEffect || m_hTechnique == nullptr)
    {
        // A draw that follows ReleaseEffectResources loads the effect again here; the later steps
        // of the draw only test for it.
        LoadEffect();
        if (!m_kEffect)
        {
            EffectTrace("NiD3DXEffectShader::PreProcessPipeline - %s - Effect failed to load\n", GetName());
            return uiResult;
        }
    }
    // Begin works on the technique that is current in the effect, so this must come before
    // FirstPass.
    m_kEffect->SetTechnique(m_hTechnique);
    return uiResult;
}

// Begins the effect and answers its number of passes; 0 means there is nothing to draw, either
// without an effect or after a failed Begin. The counters are reset first so that no value from an
// earlier draw survives a failure.
uint32_t NiD3DXEffectShader::FirstPass()
{
    m_uiEffectPass = 0;
    m_uiEffectPassCount = 0;
    m_uiCurrentPass = 0;
    if (!m_kEffect)
        return 0;
    UINT uiPasses = 0;
    // With these flags D3DX neither saves nor restores device state, so what the passes set is
    // still on the device after End.
    if (m_kEffect->Begin(&uiPasses, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE |
                                        D3DXFX_DONOTSAVESAMPLERSTATE) != D3D_OK)
    {
        EffectTrace("NiD3DXEffectShader::FirstPass - %s - ID3DXEffect::Begin failed\n", GetName());
        return 0;
    }
    m_uiEffectPassCount = uiPasses;
    // Begin succeeded, so it needs its End, and with no pass to draw it is given here.
    if (uiPasses == 0)
        m_kEffect->End();
    return uiPasses;
}

// Answers how many passes are left, counting the one just made current: a technique of three
// passes gives 2, 1 and then 0. The call that answers 0 also ends the effect, so PostRender must
// have closed the last pass before it.
uint32_t NiD3DXEffectShader::AdvancePass()
{
    ++m_uiEffectPass;
    m_uiCurrentPass = m_uiEffectPass;
    if (m_uiEffectPass >= m_uiEffectPassCount)
    {
        if (m_kEffect)
            m_kEffect->End();
        return 0;
    }
    return m_uiEffectPassCount - m_uiEffectPass;
}

uint32_t NiD3DXEffectShader::SetupTransformations(const NiD3DDrawCall& kCall)
{
    NiDX9Renderer* pkRenderer = GetD3DRenderer();
    DX9RenderState* pkRenderState = GetD3DRenderState();
    if (pkRenderState)
        pkRenderState->SetSoftwareVertexProcessing(m_bSoftwareVP);
    uint32_t uiResult = 0;
    // A pass with its own vertex shader gets bone matrices, blending and the model transform here;
    // a pass without one leaves all of that to the base shader.
    if (m_pkTechnique && m_pkTechnique->PassHasVertexShader(m_uiEffectPass))
    {
        if (pkRenderer && pkRenderState)
        {
            // Bone matrices are computed on the first pass and reused by the later ones. A
            // register count of 0, the default when SetBoneLayout was not called, is taken as 4.
            if (kCall.pkPartition && m_uiEffectPass == 0)
                pkRenderer->CalculateSkinBoneMatrices(kCall.pkGeometry, m_uiRegistersPerBone ? m_uiRegistersPerBone : 4,
                                                      m_bBonesTransposed, false);
            // Blending follows the weights each vertex carries, as in the renderer's own skinned
            // draw; the partition's bone count is the size of its matrix palette.
            pkRenderState->SetVertexBlend(kCall.pkPartition ? kCall.pkPartition->m_usBonesPerVertex : 0);
            if (kCall.pkWorld)
                pkRenderer->SetModelTransform(*kCall.pkWorld, true);
        }
    }
    else
    {
        uiResult = NiD3DShader::SetupTransformations(kCall);
    }
    if (m_pkTechnique && m_kEffect)
    {
        const char* pcGeometry = kCall.pkGeometry && kCall.pkGeometry->GetName() ? kCall.pkGeometry->GetName() : "";
        // Values are written before SetupShaderPrograms opens the pass, so BeginPass already sees
        // them. A parameter that fails does not stop the loop or change the returned result.
        for (EffectParameter* pkParameter : m_pkTechnique->GetParameters())
        {
            const uint32_t uiSet = pkParameter->SetValue(m_kEffect.Get(), pkRenderer, kCall);
            if (uiSet == EffectParameter::kMissingEffect)
                EffectTrace("NiD3DXEffectShader::SetupTransformations - %s - Parameter %s on geometry with name "
                            "\"%s\" references a nonexistent NiDynamicEffect object. Default values used.\n",
                            GetName(), pkParameter->GetName(), pcGeometry);
            else if (uiSet != 0)
                EffectTrace("NiD3DXEffectShader::SetupTransformations - %s - Parameter %s failed to be set on "
                            "geometry with name \"%s\"\n",
                            GetName(), pkParameter->GetName(), pcGeometry);
        }
    }
    return uiResult;
}

uint32_t NiD3DXEffectShader::SetupShaderPrograms(const NiD3DDrawCall& kCall)
{
    DX9RenderState* pkRenderState = GetD3DRenderState();
    const uint32_t uiStages = StageLimit(GetD3DDevice());
    // Each stage goes back to its own coordinate set with transforms off, so settings of an
    // earlier draw do not leak in. This is done before BeginPass, so that the effect's own stage
    // states win.
    if (m_uiEffectPass == 0 && pkRenderState)
        for (uint32_t s = 0; s < uiStages; ++s)
        {
            pkRenderState->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
            pkRenderState->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        }
    if (!m_kEffect)
        return 0;
    EffectStateManager* pkManager = EffectStateManager::PeekInstance();
    // Reset just before BeginPass, so that the stage read back below belongs to this pass alone.
    if (pkManager)
        pkManager->ResetHighestTextureStage();
    if (m_kEffect->BeginPass(m_uiEffectPass) != D3D_OK)
        EffectTrace("NiD3DXEffectShader::SetupShaderPrograms - %s - ID3DXEffect::BeginPass failed\n", GetName());
    else if (m_kEffect->CommitChanges() != D3D_OK)
        EffectTrace("NiD3DXEffectShader::SetupShaderPrograms - %s - ID3DXEffect::CommitChanges failed\n", GetName());
    // Texture slots above the highest one the effect set are cleared.
    if (pkRenderState)
    {
        // With a highest stage of 2 and 8 stages, slots 3 to 7 are cleared. A value of -1 makes
        // the loop start at slot 0.
        const int32_t iHighest = pkManager ? pkManager->GetHighestTextureStage() : -1;
        for (uint32_t s = static_cast<uint32_t>(iHighest + 1); s < uiStages; ++s)
            pkRenderState->SetTexture(s, nullptr);
        // The vertex format is the same for every pass, so it is set once per draw. A vertex
        // format code on the buffer takes precedence over the declaration.
        if (m_uiEffectPass == 0)
        {
            const GeometryBufferData* pkBuffer = kCall.pkBufferData;
            if (pkBuffer && pkBuffer->m_uiFVF != 0)
                pkRenderState->SetFVF(pkBuffer->m_uiFVF);
            else if (m_spDeclaration && m_spDeclaration->GetD3DDeclaration())
                pkRenderState->SetDeclaration(m_spDeclaration->GetD3DDeclaration());
        }
    }
    return 0;
}

uint32_t NiD3DXEffectShader::PostRender(const NiD3DDrawCall&)
{
    // Closes the pass opened by SetupShaderPrograms; D3DX requires this before the next BeginPass
    // or End.
    if (m_kEffect && m_kEffect->EndPass() != D3D_OK)
        EffectTrace("NiD3DXEffectShader::PostRender - %s - ID3DXEffect::EndPass failed\n", GetName());
    return 0;
}

void NiD3DXEffectShader::HandleDeviceLost()
{
    // Without a factory there is nothing to tell. The reset count is passed as 0 when the shader
    // has no renderer.
    if (D3DXEffectFactory* pkFactory = D3DXEffectSystem::GetFactory(false))
        pkFactory->OnLostDevice(GetD3DRenderer() ? GetD3DRenderer()->GetResetCount() : 0);
}

void NiD3DXEffectShader::HandleDeviceReset()
{
    if (D3DXEffectFactory* pkFactory = D3DXEffectSystem::GetFactory(false))
        pkFactory->OnResetDevice(GetD3DRenderer() ? GetD3DRenderer()->GetResetCount() : 0);
}

bool NiD3DXEffectShader::AllPassesHaveVertexProgram() const
{
    // A technique without passes answers false here, although the loop below would find nothing
    // against it.
    if (m_pkTechnique == nullptr || m_pkTechnique->GetPassCount() == 0)
        return false;
    for (uint32_t p = 0; p < m_pkTechnique->GetPassCount(); ++p)
        if (!m_pkTechnique->PassHasVertexShader(p))
            return false;
    return true;
}

bool NiD3DXEffectShader::AnyPassHasVertexProgram() const
{
    // A missing technique ends the loop before its first step, so the answer is false.
    for (uint32_t p = 0; m_pkTechnique && p < m_pkTechnique->GetPassCount(); ++p)
        if (m_pkTechnique->PassHasVertexShader(p))
            return true;
    return false;
}

bool NiD3DXEffectShader::AllPassesHavePixelProgram() const
{
    // As for vertex programs, no technique or no passes means false.
    if (m_pkTechnique == nullptr || m_pkTechnique->GetPassCount() == 0)
        return false;
    for (uint32_t p = 0; p < m_pkTechnique->GetPassCount(); ++p)
        if (!m_pkTechnique->PassHasPixelShader(p))
            return false;
    return true;
}

bool NiD3DXEffectShader::AnyPassHasPixelProgram() const
{
    for (uint32_t p = 0; m_pkTechnique && p < m_pkTechnique->GetPassCount(); ++p)
        if (m_pkTechnique->PassHasPixelShader(p))
            return true;
    return false;
}
