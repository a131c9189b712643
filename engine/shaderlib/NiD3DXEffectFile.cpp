/*
 * Compiles D3D effect files through D3DX, sorts their techniques into named sets and makes a
 * shader for a technique once it validates on the device. A request enters at a file's GetShader,
 * which sets the current renderer, reloads the file through the factory if it is not live, and
 * asks the named set for a technique's shader. Compiling feeds SetEffect, which parses on the
 * first successful pass and afterwards only looks up handles again. The renderer, device and
 * factory are shared globals, and a device change releases the effects of the registered files.
 * Parameters, techniques and shader objects outlive that release, while handles and effect
 * pointers do not.
 */
#include "engine/shaderlib/NiD3DXEffectFile.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/render/shaders/ShaderSystemUtilities.h"
#include "engine/shaderlib/EffectStateManager.h"
#include "engine/shaderlib/NiD3DXEffectShader.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace d3d9;

namespace
{
// The effect-system globals.
NiDX9Renderer* g_pkRenderer = nullptr;
D3DRef<IDirect3DDevice9> g_kDevice;
// Made on the first GetFactory(true) and freed by Shutdown. It borrows the files it lists, so
// freeing it releases their effects but deletes no file.
std::unique_ptr<D3DXEffectFactory> g_spFactory;
// Compile flags: none in this system.
constexpr DWORD kEffectCompileFlags = 0;
} // namespace

// ---- NiD3DXEffectTechnique ----------------------------------------------------------------------

NiD3DXEffectTechnique::NiD3DXEffectTechnique() = default;

NiD3DXEffectTechnique::~NiD3DXEffectTechnique()
{
    ShaderDebugMessage("Killing NiD3DXEffectTechnique %d\n", static_cast<int>(m_uiImplementation));
}

// The flags are stored twice on purpose: the members steer GetShader, while the requirement
// description is what the set later merges into its shader description. A new annotation that
// matters to both has to be written to both.
void NiD3DXEffectTechnique::Initialize(const TechniqueParseRecord& kRecord)
{
    m_kTechniqueName = kRecord.kTechniqueName;
    m_kShaderName = kRecord.kShaderName;
    m_uiImplementation = kRecord.uiImplementation;
    m_bUsesEngineRenderState = kRecord.bUsesEngineRenderState;
    m_bUsesEngineLightState = kRecord.bUsesEngineLightState;
    m_bSoftwareVPRequired = kRecord.bSoftwareVPRequired;
    m_bSoftwareVPFallback = kRecord.bSoftwareVPFallback;
    m_uiBonesPerPartition = kRecord.uiBonesPerPartition;
    m_spDescription = new NiRequirementDescription;
    m_spDescription->SetName(kRecord.kTechniqueName.c_str());
    if (!kRecord.kDescription.empty())
        m_spDescription->SetDescription(kRecord.kDescription.c_str());
    m_spDescription->AddPixelShaderVersion(kRecord.uiPixelShaderVersion);
    m_spDescription->AddVertexShaderVersion(kRecord.uiVertexShaderVersion);
    m_spDescription->AddUserVersion(kRecord.uiUserVersion);
    m_spDescription->SetPlatformDX9(true);
    m_spDescription->SetBonesPerPartition(kRecord.uiBonesPerPartition);
    m_spDescription->SetBinormalTangentMethod(kRecord.uiBinormalTangentMethod);
    m_spDescription->SetSoftwareVPRequired(kRecord.bSoftwareVPRequired);
    m_spDescription->SetSoftwareVPFallback(kRecord.bSoftwareVPFallback);
}

void NiD3DXEffectTechnique::AddParameter(EffectParameter* pkParameter)
{
    m_kParameters.push_back(pkParameter);
    if (pkParameter->IsTime())
        m_bUsesTime = true;
}

void NiD3DXEffectTechnique::RefreshPasses(ID3DXEffect* pkEffect)
{
    const D3DXHANDLE hNew = pkEffect ? pkEffect->GetTechniqueByName(m_kTechniqueName.c_str()) : nullptr;
    // DropEffect clears the handle, so the first refresh after a release always gets past this
    // test once the technique is found. With an unchanged handle the pass data is still valid,
    // which keeps the refresh on each shader request cheap.
    if (hNew == m_hTechnique)
        return;
    m_hTechnique = hNew;
    D3DXTECHNIQUE_DESC kDesc;
    // The new handle is already stored here, so a failed description query leaves the previous
    // pass count and flags in place, and later calls with the same handle do not query again.
    if (hNew == nullptr || pkEffect->GetTechniqueDesc(hNew, &kDesc) != D3D_OK)
        return;
    m_uiPassCount = kDesc.Passes;
    // Both flag vectors are resized together and only grow, so checking the size of one is enough
    // for the writes below.
    if (m_kVertexShaders.size() < m_uiPassCount)
    {
        m_kVertexShaders.resize(m_uiPassCount, false);
        m_kPixelShaders.resize(m_uiPassCount, false);
    }
    for (uint32_t p = 0; p < m_uiPassCount; ++p)
    {
        D3DXPASS_DESC kPass;
        // A pass that can not be described keeps the flags it had, which are false for a newly
        // added entry.
        if (pkEffect->GetPassDesc(pkEffect->GetPass(hNew, p), &kPass) != D3D_OK)
            continue;
        m_kVertexShaders[p] = kPass.pVertexShaderFunction != nullptr;
        m_kPixelShaders[p] = kPass.pPixelShaderFunction != nullptr;
    }
}

// The shader object itself is kept. GetShader returns that same object after a recompile, so
// pointers to it that callers hold stay meaningful across a device change.
void NiD3DXEffectTechnique::DropEffect()
{
    m_hTechnique = nullptr;
    if (m_spShader)
    {
        // The shader forgets the effect; the file has released it already.
        NiD3DXEffectShader* pkShader = m_spShader.get();
        pkShader->SetTechnique(this);
        pkShader->ReleaseEffectResources();
    }
}

// Success is cached and failure is not: a made shader is returned before any other check, while a
// technique that failed to validate goes through the whole test again on the next call. The order
// is skinning layout, processing mode, texture stages, validation, restoring the mode, and only
// then the shader.
NiD3DXEffectShader* NiD3DXEffectTechnique::GetShader(NiDX9Renderer* pkRenderer)
{
    if (m_spShader)
        return m_spShader.get();
    if (m_hTechnique == nullptr || m_pkFile == nullptr || m_pkFile->GetEffect() == nullptr || pkRenderer == nullptr)
        return nullptr;
    ID3DXEffect* pkEffect = m_pkFile->GetEffect();

    // Skinning layout from the bone-matrix parameter that can hold a partition's bones.
    uint32_t uiRegisters = 4;
    bool bTransposed = false;
    if (m_uiBonesPerPartition != 0)
        for (EffectParameter* pkParameter : m_kParameters)
        {
            const uint32_t uiId = pkParameter->GetPredefinedId();
            // The first used parameter with id 33 to 36 and room for the bones wins. Id 33 gives 3
            // registers transposed, 34 gives 4 transposed, 35 gives 3 untransposed and 36 gives 4
            // untransposed. With 20 bones per partition an array of 16 is passed over. If none
            // fits, 4 registers untransposed remain. The parameter handles must already be
            // refreshed for the usage query.
            if (uiId < 33 || uiId > 36 || pkParameter->GetArrayCount() < m_uiBonesPerPartition ||
                !pkEffect->IsParameterUsed(pkParameter->GetHandle(), m_hTechnique))
                continue;
            uiRegisters = (uiId == 33 || uiId == 35) ? 3 : 4;
            bTransposed = uiId == 33 || uiId == 34;
            break;
        }

    // Software vertex processing: what the technique needs against what the device can do.
    DX9RenderState* pkRenderState = pkRenderer->GetRenderState();
    const bool bCapable = pkRenderer->GetSWVertexCapable();
    const bool bSwitchable = pkRenderer->GetMixedVertexCapable();
    const bool bCurrent = pkRenderState ? pkRenderState->GetSoftwareVertexProcessing() : false;
    bool bValue = bCurrent;
    bool bSwitched = false;
    // Records the mode being tried in bValue, which the shader is given later, and notes that the
    // render state has to be put back. Changing the mode without this helper would skip the
    // restore below.
    auto Switch = [&](bool bOn) {
        if (pkRenderState)
            pkRenderState->SetSoftwareVertexProcessing(bOn);
        bSwitched = true;
        bValue = bOn;
    };
    // A required technique needs a capable device, and also a switchable one if software
    // processing is currently off. Both early returns come before any switch, so there is nothing
    // to restore.
    if (m_bSoftwareVPRequired)
    {
        if (!bCapable)
            return nullptr;
        if (!bCurrent)
        {
            if (!bSwitchable)
                return nullptr;
            Switch(true);
        }
    }
    else if (m_bSoftwareVPFallback && bCurrent)
    {
        // A fallback technique is tried in hardware first, so software processing that is
        // currently on must be turned off. A device that can not switch ends the attempt here with
        // its state unchanged.
        if (!bSwitchable)
            return nullptr;
        Switch(false);
    }
    if (pkRenderState)
    {
        // Two stages are set up when the caps can not be read or report zero textures; otherwise
        // the reported number is used, capped at 16. A device reporting 8 gets stages 0 to 7. Each
        // stage gets its own coordinate set and no texture transform, so validation does not
        // depend on what earlier drawing left there. These stage settings are not put back
        // afterwards.
        D3DCAPS9 kCaps;
        uint32_t uiStages = 2;
        if (pkRenderer->GetD3DDevice() && pkRenderer->GetD3DDevice()->GetDeviceCaps(&kCaps) == D3D_OK &&
            kCaps.MaxSimultaneousTextures)
            uiStages = std::min<uint32_t>(kCaps.MaxSimultaneousTextures, 16);
        for (uint32_t s = 0; s < uiStages; ++s)
        {
            pkRenderState->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
            pkRenderState->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        }
    }
    bool bValid = pkEffect->ValidateTechnique(m_hTechnique) == D3D_OK;
    // Second attempt, in software. For example, with software processing on at entry, the code
    // above turns it off, hardware validation fails, this turns it on again, and a success leaves
    // bValue true for the shader.
    if (!bValid && m_bSoftwareVPFallback && bSwitchable)
    {
        Switch(true);
        bValid = pkEffect->ValidateTechnique(m_hTechnique) == D3D_OK;
    }
    // Runs before the validity check so that success and failure both leave the processing mode as
    // it was found. The mode the technique needs travels with the shader instead.
    if (bSwitched && pkRenderState)
        pkRenderState->SetSoftwareVertexProcessing(bCurrent);
    if (!bValid)
        return nullptr;

    // Set only after validation has passed, so a failing technique leaves the effect's state
    // manager alone. The manager belongs to the effect, which all techniques of the file share,
    // and ReleaseEffect detaches it.
    pkEffect->SetStateManager(EffectStateManager::GetInstance(pkRenderer));
    NiRefPtr<NiD3DXEffectShader> spShader(new NiD3DXEffectShader);
    spShader->SetTechnique(this);
    spShader->SetName(GetSetName().c_str());
    spShader->SetImplementation(m_uiImplementation);
    spShader->SetRequestedImplementation(m_uiImplementation);
    spShader->SetUsesEngineRenderState(m_bUsesEngineRenderState);
    spShader->SetUsesEngineLights(m_bUsesEngineLightState);
    spShader->SetSoftwareVertexProcessing(bValue);
    if (m_uiBonesPerPartition != 0)
        spShader->SetBoneLayout(uiRegisters, bTransposed);
    m_spShader = spShader;
    return m_spShader.get();
}

// ---- NiD3DXEffectTechniqueSet -------------------------------------------------------------------

NiD3DXEffectTechniqueSet::NiD3DXEffectTechniqueSet(const char* pcName) : m_kName(pcName ? pcName : "") {}

NiD3DXEffectTechniqueSet::~NiD3DXEffectTechniqueSet()
{
    ShaderDebugMessage("Killing NiD3DXEffectTechniqueSet %s\n", m_kName.c_str());
}

bool NiD3DXEffectTechniqueSet::AddTechnique(NiD3DXEffectTechnique* pkTechnique,
                                            NiRefPtr<NiD3DXEffectTechnique>* pspReplaced)
{
    if (pkTechnique == nullptr)
        return false;
    const uint32_t uiIndex = pkTechnique->GetImplementation();
    // A slot beyond any sensible count is refused rather than grown to.
    if (uiIndex >= kMaxImplementations)
        return false;
    // Growing to the index leaves empty slots in the gaps: adding implementation 3 to an empty set
    // gives size 4 with slots 0 to 2 null. Every walk over the vector therefore has to test for
    // null.
    if (m_kTechniques.size() <= uiIndex)
        m_kTechniques.resize(uiIndex + 1);
    // Taken before the slot is overwritten, so the caller's reference keeps the old technique
    // alive while it is removed from the file's list.
    if (pspReplaced)
        *pspReplaced = m_kTechniques[uiIndex];
    // The choice is a raw pointer into the slots and would dangle once its technique is replaced.
    // A choice in another slot stays, even if the new technique has a lower index.
    if (m_pkChosen == m_kTechniques[uiIndex].get())
        m_pkChosen = nullptr;
    m_kTechniques[uiIndex] = pkTechnique;
    return true;
}

NiD3DXEffectShader* NiD3DXEffectTechniqueSet::GetShader(NiDX9Renderer* pkRenderer, uint32_t uiImplementation)
{
    // A number past the end, such as 0xFFFFFFFF, or one naming an empty slot falls through to the
    // best shader. A filled slot decides the result alone, even when that result is null.
    if (uiImplementation < m_kTechniques.size() && m_kTechniques[uiImplementation])
        return m_kTechniques[uiImplementation]->GetShader(pkRenderer);
    return GetBestShader(pkRenderer);
}

NiD3DXEffectShader* NiD3DXEffectTechniqueSet::GetBestShader(NiDX9Renderer* pkRenderer)
{
    if (m_pkChosen)
        return m_pkChosen->GetShader(pkRenderer);
    // Slot order is the preference order, so the lowest implementation number that validates wins.
    // If none does, nothing is remembered and the next call tries them all again.
    for (const auto& spTechnique : m_kTechniques)
    {
        if (!spTechnique)
            continue;
        if (NiD3DXEffectShader* pkShader = spTechnique->GetShader(pkRenderer))
        {
            m_pkChosen = spTechnique.get();
            // Overwrites only the implementation number. The requested implementation set when the
            // shader was made still carries the technique's own number.
            pkShader->SetImplementation(0xFFFFFFFFu);
            return pkShader;
        }
    }
    return nullptr;
}

// Built once and then returned as it is: techniques added later do not appear in it, and the
// attribute table passed on later calls is not read.
NiShaderDescription* NiD3DXEffectTechniqueSet::GetShaderDescription(const EffectAttributeTable& kAttributes)
{
    if (m_spDescription)
        return m_spDescription.get();
    m_spDescription = new NiShaderDescription;
    m_spDescription->SetName(m_kName.c_str());
    if (!m_kTechniques.empty() && m_kTechniques[0] && m_kTechniques[0]->GetImplementationDescription())
        m_spDescription->SetDescription(m_kTechniques[0]->GetImplementationDescription()->GetDescription());
    // This is the slot count, empty slots included, so a set with implementations 0 and 3 reports
    // 4. It matches the slot index passed to SetImplementation below.
    m_spDescription->SetImplementationCount(static_cast<uint32_t>(m_kTechniques.size()));
    for (uint32_t i = 0; i < kAttributes.GetCount(); ++i)
    {
        // Each attribute is copied into a new object, so the description does not share the
        // entries of the file's table.
        NiRefPtr<NiAttributeDescription> spCopy(new NiAttributeDescription);
        spCopy->CopyFrom(*kAttributes.GetAt(i));
        m_spDescription->AddAttribute(spCopy.get());
    }
    for (uint32_t i = 0; i < m_kTechniques.size(); ++i)
    {
        NiRequirementDescription* pkImplementation =
            m_kTechniques[i] ? m_kTechniques[i]->GetImplementationDescription() : nullptr;
        if (pkImplementation == nullptr)
            continue;
        m_spDescription->AddVertexShaderVersion(pkImplementation->GetMinVertexShaderVersion());
        m_spDescription->AddVertexShaderVersion(pkImplementation->GetMaxVertexShaderVersion());
        m_spDescription->AddPixelShaderVersion(pkImplementation->GetMinPixelShaderVersion());
        m_spDescription->AddPixelShaderVersion(pkImplementation->GetMaxPixelShaderVersion());
        m_spDescription->AddUserVersion(pkImplementation->GetMinUserVersion());
        m_spDescription->AddUserVersion(pkImplementation->GetMaxUserVersion());
        m_spDescription->AddPlatformFlags(pkImplementation->GetPlatformFlags());
        // The merge rules differ by field: the largest bone count is kept, the software flags are
        // set if any implementation sets them, and the binormal and tangent method is that of the
        // last filled slot.
        m_spDescription->SetBonesPerPartition(
            std::max(m_spDescription->GetBonesPerPartition(), pkImplementation->GetBonesPerPartition()));
        m_spDescription->SetBinormalTangentMethod(pkImplementation->GetBinormalTangentMethod());
        m_spDescription->SetSoftwareVPRequired(m_spDescription->GetSoftwareVPRequired() ||
                                               pkImplementation->GetSoftwareVPRequired());
        m_spDescription->SetSoftwareVPFallback(m_spDescription->GetSoftwareVPFallback() ||
                                               pkImplementation->GetSoftwareVPFallback());
        m_spDescription->SetImplementation(i, pkImplementation);
    }
    return m_spDescription.get();
}

// ---- NiD3DXEffectFile ---------------------------------------------------------------------------

NiD3DXEffectFile::NiD3DXEffectFile(const char* pcName) : m_kName(pcName ? pcName : "") {}

NiD3DXEffectFile::~NiD3DXEffectFile()
{
    ShaderDebugMessage("Killing NiD3DXEffectFile %s\n", m_kName.c_str());
    // Asks without creating, since a file destroyed after Shutdown must not bring a new factory
    // into being.
    if (D3DXEffectFactory* pkFactory = D3DXEffectSystem::GetFactory(false))
        pkFactory->RemoveEffectFile(m_kName.c_str());
    // Has to run while the lists are still filled, because it walks the techniques and parameters
    // to drop their handles, textures and shader resources.
    ReleaseEffect();
    // The techniques keep raw pointers to the parameters: they go first.
    for (const auto& spTechnique : m_kTechniques)
        spTechnique->SetFile(nullptr);
    m_kSets.clear();
    m_kTechniques.clear();
    m_kParameters.clear();
}

bool NiD3DXEffectFile::SetEffect(ID3DXBaseEffect* pkEffect, IDirect3DDevice9* pkDevice)
{
    if (pkEffect != nullptr && pkEffect == m_kEffect.Get())
        return false;
    // Cleared before parsing so that a failed parse leaves the file not live, even though it
    // already holds the new object.
    m_bLive = false;
    m_kEffect.Reset(pkEffect);
    if (!Parse(pkDevice))
        return false;
    // Without a device the object is an effect compiler, not an ID3DXEffect. Staying not live
    // makes GetEffect return null and keeps the downcasts elsewhere from touching it.
    if (pkDevice == nullptr)
        return true;
    // Must precede RefreshHandles, which refuses to work on a file that is not live.
    m_bLive = true;
    return RefreshHandles();
}

bool NiD3DXEffectFile::Parse(IDirect3DDevice9* pkDevice)
{
    // An absent effect counts as success but does not mark the file parsed, so the first real
    // effect is still read. A failed GetDesc below also leaves the mark unset, and a later effect
    // gets another try.
    if (!m_kEffect || m_bParsed)
        return true;
    D3DXEFFECT_DESC kDesc;
    if (m_kEffect->GetDesc(&kDesc) != D3D_OK)
        return false;
    NiD3DXEffectParser::ResetCounters();
    // Parameters come before techniques because AddTechnique searches this list to find what each
    // technique uses.
    for (uint32_t i = 0; i < kDesc.Parameters; ++i)
    {
        const std::optional<ParameterParseRecord> kRecord = NiD3DXEffectParser::ParseParameter(m_kEffect.Get(), i);
        if (!kRecord)
            continue;
        auto spParameter = std::make_unique<EffectParameter>();
        if (spParameter->Initialize(*kRecord, m_kAttributes))
            m_kParameters.push_back(std::move(spParameter));
    }
    for (uint32_t i = 0; i < kDesc.Techniques; ++i)
    {
        const TechniqueParseRecord kRecord = NiD3DXEffectParser::ParseTechnique(m_kEffect.Get(), i);
        NiRefPtr<NiD3DXEffectTechnique> spTechnique(new NiD3DXEffectTechnique);
        spTechnique->Initialize(kRecord);
        spTechnique->SetFile(this);
        AddTechnique(spTechnique.get(), pkDevice ? static_cast<ID3DXEffect*>(m_kEffect.Get()) : nullptr);
    }
    // Parameters no technique uses are not kept.
    m_kParameters.erase(std::remove_if(m_kParameters.begin(), m_kParameters.end(),
                                       [](const std::unique_ptr<EffectParameter>& sp) { return !sp->IsUsed(); }),
                        m_kParameters.end());
    m_bParsed = true;
    return true;
}

void NiD3DXEffectFile::AddTechnique(NiD3DXEffectTechnique* pkTechnique, ID3DXEffect* pkQuery)
{
    if (pkTechnique == nullptr)
        return;
    // Checked before anything is touched, so a refused technique neither marks parameters as used
    // nor creates an empty set. With the limit of 1024, number 1023 is accepted and 1024 is
    // refused.
    if (pkTechnique->GetImplementation() >= NiD3DXEffectTechniqueSet::kMaxImplementations)
    {
        ShaderFactory::ReportError(1, false, "D3D Effect %s: technique %s has implementation %u (at most %u)\n",
                                   m_kName.c_str(), pkTechnique->GetTechniqueName().c_str(),
                                   pkTechnique->GetImplementation(),
                                   NiD3DXEffectTechniqueSet::kMaxImplementations - 1);
        return;
    }
    // The effect interface answers which parameters the technique reads; without one (compiled
    // without a device) every parameter counts as used.
    D3DXHANDLE hTechnique = m_kEffect ? m_kEffect->GetTechniqueByName(pkTechnique->GetTechniqueName().c_str()) : nullptr;
    for (const auto& spParameter : m_kParameters)
    {
        const D3DXHANDLE hParameter = m_kEffect ? m_kEffect->GetParameterByName(nullptr, spParameter->GetName()) : nullptr;
        const bool bUsed = pkQuery == nullptr || pkQuery->IsParameterUsed(hParameter, hTechnique) != 0;
        if (!bUsed)
            continue;
        // The mark and the raw pointer belong together. Parse later erases only unmarked
        // parameters, and moving a unique_ptr within the vector leaves its object at the same
        // address, so the pointers handed to techniques survive the erase.
        spParameter->SetUsed(true);
        pkTechnique->AddParameter(spParameter.get());
    }
    const std::string& kSetName = pkTechnique->GetSetName();
    // The lookup inserts a null entry for a new name, which is filled at once. Techniques with the
    // same shader name share a set; one without a shader name goes under its technique name.
    NiRefPtr<NiD3DXEffectTechniqueSet>& rspSet = m_kSets[kSetName];
    if (!rspSet)
        rspSet = new NiD3DXEffectTechniqueSet(kSetName.c_str());
    NiRefPtr<NiD3DXEffectTechnique> spReplaced;
    if (!rspSet->AddTechnique(pkTechnique, &spReplaced))
        return;
    // The technique whose slot was taken is the set's no more: the file stops listing it.
    if (spReplaced)
        std::erase(m_kTechniques, spReplaced);
    m_kTechniques.push_back(NiRefPtr<NiD3DXEffectTechnique>(pkTechnique));
}

bool NiD3DXEffectFile::RefreshHandles()
{
    if (!m_bLive || !m_kEffect)
        return false;
    // The live flag tested above is what makes this downcast valid, since it is set only for an
    // effect made on a device.
    ID3DXEffect* pkEffect = static_cast<ID3DXEffect*>(m_kEffect.Get());
    for (const auto& spParameter : m_kParameters)
        spParameter->SetHandle(pkEffect->GetParameterByName(nullptr, spParameter->GetName()));
    for (const auto& spTechnique : m_kTechniques)
        spTechnique->RefreshPasses(pkEffect);
    return true;
}

// Can be called repeatedly, and also for a file compiled without a device. The parsed mark is left
// alone, so the next SetEffect reuses the existing parameters and techniques and only fetches new
// handles.
void NiD3DXEffectFile::ReleaseEffect()
{
    if (m_kEffect)
    {
        // Detached before our reference goes, and only for a live effect, because the compiler
        // interface has no state manager. The live flag must therefore not be cleared earlier.
        if (m_bLive)
            static_cast<ID3DXEffect*>(m_kEffect.Get())->SetStateManager(nullptr);
        m_kEffect.Reset();
    }
    m_bLive = false;
    for (const auto& spTechnique : m_kTechniques)
        spTechnique->DropEffect();
    for (const auto& spParameter : m_kParameters)
    {
        spParameter->ReleaseTexture();
        spParameter->SetHandle(nullptr);
    }
}

NiD3DXEffectTechniqueSet* NiD3DXEffectFile::FindTechniqueSet(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    const auto kIt = m_kSets.find(pcName);
    return kIt == m_kSets.end() ? nullptr : kIt->second.get();
}

void NiD3DXEffectFile::EnsureLoaded(NiDX9Renderer* pkRenderer)
{
    D3DXEffectSystem::GetFactory(true);
    // Must come before the load, which compiles on the current global device. Changing the
    // renderer here can itself release this file's effect, and the load then rebuilds it.
    D3DXEffectSystem::SetEffectRenderer(pkRenderer);
    D3DXEffectSystem::LoadEffectFile(m_kName.c_str());
    RefreshHandles();
}

NiD3DXEffectShader* NiD3DXEffectFile::GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation)
{
    // Runs before the name is looked up because a file that has never been parsed has no sets yet.
    // A null or unknown name then gives null.
    EnsureLoaded(pkRenderer);
    NiD3DXEffectTechniqueSet* pkSet = FindTechniqueSet(pcName);
    return pkSet ? pkSet->GetShader(pkRenderer, uiImplementation) : nullptr;
}

void NiD3DXEffectFile::OnLostDevice()
{
    if (ID3DXEffect* pkEffect = GetEffect())
        pkEffect->OnLostDevice();
}

void NiD3DXEffectFile::OnResetDevice()
{
    if (ID3DXEffect* pkEffect = GetEffect())
        pkEffect->OnResetDevice();
}

// ---- D3DXEffectFactory --------------------------------------------------------------------------

D3DXEffectFactory::~D3DXEffectFactory()
{
    ReleaseAllEffects();
}

NiD3DXEffectFile* D3DXEffectFactory::FindEffectFile(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    const auto kIt = m_kFiles.find(pcName);
    return kIt == m_kFiles.end() ? nullptr : kIt->second;
}

// The map borrows the pointer under the file's name. The file removes that entry in its own
// destructor, so the map does not keep pointing at a deleted file.
void D3DXEffectFactory::AddEffectFile(NiD3DXEffectFile* pkFile)
{
    if (pkFile && !pkFile->GetName().empty())
        m_kFiles[pkFile->GetName()] = pkFile;
}

void D3DXEffectFactory::RemoveEffectFile(const char* pcName)
{
    if (pcName)
        m_kFiles.erase(pcName);
}

void D3DXEffectFactory::ReleaseAllEffects()
{
    for (auto& kEntry : m_kFiles)
        kEntry.second->ReleaseEffect();
}

void D3DXEffectFactory::OnLostDevice(uint32_t uiCount)
{
    // The count is widened to 64 bits so that the initial -1 matches no 32-bit value: both 0 and
    // 0xFFFFFFFF are forwarded the first time. A repeated count is dropped, so several callers may
    // report the same loss.
    if (static_cast<int64_t>(uiCount) == m_iLastLost)
        return;
    for (auto& kEntry : m_kFiles)
        if (kEntry.second->IsLive())
            kEntry.second->OnLostDevice();
    m_iLastLost = uiCount;
}

void D3DXEffectFactory::OnResetDevice(uint32_t uiCount)
{
    // Compared with its own stored count, so a loss and a reset carrying the same number are both
    // forwarded.
    if (static_cast<int64_t>(uiCount) == m_iLastReset)
        return;
    for (auto& kEntry : m_kFiles)
        if (kEntry.second->IsLive())
            kEntry.second->OnResetDevice();
    m_iLastReset = uiCount;
}

// True means that compilation succeeded. The result of SetEffect is not passed on, so callers test
// IsLive to learn whether the file is usable on the device. An empty or missing path leaves the
// slot as it was, while a wrong extension or a compile error sets it to null.
bool D3DXEffectFactory::CompileEffectFile(const char* pcPath, NiD3DXEffectFile*& rpkFile)
{
    if (pcPath == nullptr || *pcPath == '\0')
    {
        ShaderFactory::ReportError(1, false, "Missing D3D Effect file name\n");
        return false;
    }
    const char* pcDot = std::strrchr(pcPath, '.');
    // Looks at the text from the last dot and ignores case, so "water.FX" passes and
    // "water.fx.txt" does not.
    if (pcDot == nullptr || strcasecmp(pcDot, ".fx") != 0)
    {
        rpkFile = nullptr;
        ShaderFactory::ReportError(1, false, "Invalid D3D Effect file %s\n", pcPath);
        return false;
    }
    char acPath[260];
    // The buffer includes the terminator, so the longest accepted path has 259 characters. A
    // longer one is reported like a missing file instead of being cut short.
    if (!os::FileExists(pcPath) || std::strlen(pcPath) >= sizeof(acPath))
    {
        ShaderFactory::ReportError(1, false, "Invalid or no D3D Effect directory\n");
        ShaderFactory::ReportError(1, false, "Failed to find D3D Effect file %s\n", pcPath);
        return false;
    }
    std::strncpy(acPath, pcPath, sizeof(acPath) - 1);
    acPath[sizeof(acPath) - 1] = '\0';
    IDirect3DDevice9* pkDevice = D3DXEffectSystem::GetDevice();
    D3DRef<ID3DXBuffer> kErrors;
    ID3DXBaseEffect* pkCompiled = nullptr;
    HRESULT hResult = D3DERR_INVALIDCALL;
    if (pkDevice)
    {
        ID3DXEffect* pkEffect = nullptr;
        hResult = D3DXCreateEffectFromFileA(pkDevice, acPath, nullptr, nullptr, kEffectCompileFlags, nullptr, &pkEffect,
                                            kErrors.Out());
        pkCompiled = pkEffect;
    }
    else
    {
        ID3DXEffectCompiler* pkCompiler = nullptr;
        hResult = D3DXCreateEffectCompilerFromFileA(acPath, nullptr, nullptr, kEffectCompileFlags, &pkCompiler,
                                                    kErrors.Out());
        pkCompiled = pkCompiler;
    }
    if (hResult != D3D_OK || pkCompiled == nullptr)
    {
        // The compiler's text, bounded by its buffer and never used as a format.
        std::string strText;
        if (kErrors && kErrors->GetBufferPointer() && kErrors->GetBufferSize())
        {
            const char* pcText = static_cast<const char*>(kErrors->GetBufferPointer());
            strText.assign(pcText, strnlen(pcText, kErrors->GetBufferSize()));
        }
        ShaderFactory::ReportError(1, false, "Failed to compile D3D Effect using Temp Device:\n %s\n", strText.c_str());
        rpkFile = nullptr;
        return false;
    }
    // A file already in the slot is reused, so its techniques and the shaders made from them stay
    // the same objects across the recompile.
    if (rpkFile == nullptr)
        rpkFile = new NiD3DXEffectFile(pcPath);
    rpkFile->SetEffect(pkCompiled, pkDevice);
    return true;
}

// ---- Effect-system globals ----------------------------------------------------------------------

namespace D3DXEffectSystem
{
D3DXEffectFactory* GetFactory(bool bCreate)
{
    if (!g_spFactory && bCreate)
        g_spFactory = std::make_unique<D3DXEffectFactory>();
    return g_spFactory.get();
}

NiDX9Renderer* GetRenderer() { return g_pkRenderer; }
IDirect3DDevice9* GetDevice() { return g_kDevice.Get(); }

void SetEffectDevice(IDirect3DDevice9* pkDevice)
{
    // Setting the same device again is a no-op, which keeps compiled effects. Two renderers on one
    // device can therefore alternate without forcing a recompile.
    if (pkDevice == g_kDevice.Get())
        return;
    g_kDevice.Assign(pkDevice);
    if (g_spFactory)
        g_spFactory->ReleaseAllEffects();
}

void SetEffectRenderer(NiDX9Renderer* pkRenderer)
{
    if (pkRenderer == g_pkRenderer)
        return;
    if (pkRenderer)
        SetEffectDevice(pkRenderer->GetD3DDevice());
    else
    {
        g_kDevice.Reset();
        if (g_spFactory)
            g_spFactory->ReleaseAllEffects();
    }
    g_pkRenderer = pkRenderer;
}

NiD3DXEffectFile* LoadEffectFile(const char* pcPath)
{
    D3DXEffectFactory* pkFactory = GetFactory(true);
    if (pcPath == nullptr || *pcPath == '\0')
        return nullptr;
    if (NiD3DXEffectFile* pkFile = pkFactory->FindEffectFile(pcPath))
    {
        // With no renderer set, a file that is not live is returned as it is: its parsed
        // parameters and techniques can still be read, though it has no effect to draw with.
        if (pkFile->IsLive() || g_pkRenderer == nullptr)
            return pkFile;
        // Compiling gets a copy of the pointer because it may null the slot. After a compile error
        // the caller receives null while the file stays registered; if the path has vanished, the
        // slot is untouched and the file comes back not live.
        NiD3DXEffectFile* pkSlot = pkFile;
        pkFactory->CompileEffectFile(pcPath, pkSlot);
        return pkSlot;
    }
    NiD3DXEffectFile* pkFile = nullptr;
    if (!pkFactory->CompileEffectFile(pcPath, pkFile) || pkFile == nullptr)
        return nullptr;
    // Compiled without a device: the compiler is let go, the parsed parts stay.
    if (!pkFile->IsLive())
        pkFile->ReleaseEffect();
    // Registered only after a successful compile, so a failed path leaves no entry and is tried
    // afresh on the next request.
    pkFactory->AddEffectFile(pkFile);
    return pkFile;
}

void Shutdown()
{
    // The factory goes first so that its files release their effects while the device reference is
    // still held.
    g_spFactory.reset();
    g_kDevice.Reset();
    g_pkRenderer = nullptr;
}
} // namespace D3DXEffectSystem
