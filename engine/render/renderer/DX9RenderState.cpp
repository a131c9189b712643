/*
 * Keeps two slots, current and saved, for most device states, and calls the device when a
 * requested value differs from the current slot. The Init methods must run before drawing, since
 * they bring mirror and device to the same starting point; InitRenderModes runs them in order and
 * then lays the engine's own states on top. A pass usually sets a state with bSave, draws, and
 * calls the matching Restore, which feeds the saved slot back through the same setter. There is
 * one saved slot per state, so saves do not nest. Bound textures, shaders and declarations are
 * mirrored as plain pointers, so the Clear methods must be called before such an object is
 * released. Shader constants take a separate route: they collect in shadow registers until
 * CommitShaderConstants.
 */
#include "engine/render/renderer/DX9RenderState.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/render/renderer/DX9MaterialRecord.h"

#include <algorithm>

using namespace d3d9;

namespace
{
// A value that no real format code, declaration or shader has: what the saved slots hold after
// InitShaderState, so that a restore without a save still reaches the device.
constexpr DWORD kUnsetFVF = 1;
// Address 1 serves as a marker that is distinct from null, because null is itself a valid saved
// value meaning "no shader". It is only compared and must never be dereferenced or handed to the
// device.
template <class T>
T* UnsetObject()
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(1));
}
} // namespace

// Only prepares the mirror and the tables; no state is sent until the Init methods run.
DX9RenderState::DX9RenderState(IDirect3DDevice9* pkDevice, const D3DCAPS9& kCaps, DWORD uiBehaviorFlags,
                               bool bDepthOn)
    : m_kCaps(kCaps), m_uiBehaviorFlags(uiBehaviorFlags)
{
    m_kDevice.Assign(pkDevice);
    // The list is copied because its first entry is changed per renderer below; InitRenderStates
    // later sends this copy, not the shared table.
    std::copy(GetDefaultRenderStates(), GetDefaultRenderStates() + kDefaultRenderStateCount, m_akDefaultRenderStates);
    m_spDefaultAlpha = new NiAlphaProperty();
    if (NiFogProperty* pkFog = NiDefaultProperties::GetDefaultFog())
        m_kFogColor = pkFog->GetFogColor();
    // Needs m_kCaps and m_uiBehaviorFlags, which the initialiser list has already filled. Being
    // virtual but called from a constructor, it runs this class's version even in a derived
    // object.
    ReadDeviceCaps();
    // Relies on depth enable being the first entry of the default list; reordering that table
    // would make this line overwrite another state.
    m_akDefaultRenderStates[0].uiValue = bDepthOn ? 1 : 0;
    if (bDepthOn)
        m_uiFlags |= FLAG_DEPTH_ON;
    // A mixed device counts here although it starts out in hardware processing, because
    // SetSoftwareVertexProcessing can switch it later and the registers are created only once.
    const bool bSoftwarePossible =
        (uiBehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
    m_pkShaderConstants = std::make_unique<DX9ShaderConstantRegisters>(kCaps, bSoftwarePossible);
}

// Reads each property through a plain pointer in the set, so a material with a record must go
// through PurgeMaterial before it is destroyed. Setting the renderer data to null keeps surviving
// properties from pointing at freed records.
DX9RenderState::~DX9RenderState()
{
    // Materials may outlive the renderer (the engine's default properties do): their records
    // belong to this state and go with it.
    for (NiMaterialProperty* pkProperty : m_kMaterialsWithRecords)
    {
        delete static_cast<DX9MaterialRecord*>(pkProperty->GetRendererData());
        pkProperty->SetRendererData(nullptr);
    }
}

void DX9RenderState::ReadDeviceCaps()
{
    // Both capabilities are required. Each flag is also cleared when its test fails, so the method
    // can run again without leaving an old bit behind.
    if ((m_kCaps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) && (m_kCaps.RasterCaps & D3DPRASTERCAPS_WFOG))
        m_uiFlags |= FLAG_TABLE_FOG;
    else
        m_uiFlags &= ~FLAG_TABLE_FOG;
    if (m_kCaps.TextureAddressCaps & D3DPTADDRESSCAPS_BORDER)
        m_uiFlags |= FLAG_BORDER_ADDRESSING;
    else
        m_uiFlags &= ~FLAG_BORDER_ADDRESSING;
    // True at the start only for a pure software device. With the mixed flag present the result is
    // false, whatever the other bit says, and changes only through SetSoftwareVertexProcessing.
    m_bSoftwareVertexProcessing = (m_uiBehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0 &&
                                  (m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) == 0;
}

void DX9RenderState::Reserved() {}

void DX9RenderState::SetMaxFogValue(float fValue)
{
    // The lower bound keeps the division finite. A value of 0.5 gives the factor 1 / 0.5 - 1 = 1,
    // a value of 1 gives 0, and 0 or a negative value is raised to 0.00001, giving about 99999.
    m_fMaxFogValue = std::max(fValue, 0.00001f);
    m_fMaxFogFactor = 1.0f / m_fMaxFogValue - 1.0f;
}

void DX9RenderState::SetCameraNearAndFar(float fNear, float fFar)
{
    m_fCameraNear = fNear;
    m_fCameraFar = fFar;
    // The range is stored along with the two distances, so all three must be changed together
    // through this method. Near 1 and far 1001 give 1000; the order of the two is not checked.
    m_fCameraDepthRange = fFar - fNear;
}

// Takes the record out of every place that refers to it before deleting it. A null property or one
// without a record is left alone, so a second call does nothing.
void DX9RenderState::PurgeMaterial(NiMaterialProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    auto* pkRecord = static_cast<DX9MaterialRecord*>(pkProperty->GetRendererData());
    if (pkRecord == nullptr)
        return;
    // Without this, GetCurrentMaterial would return a freed record, and a new record allocated at
    // the same address could be mistaken for the current one.
    if (pkRecord == m_pkCurrentMaterial)
    {
        m_pkCurrentMaterial = nullptr;
        m_bMaterialChanged = true;
    }
    pkProperty->SetRendererData(nullptr);
    m_kMaterialsWithRecords.erase(pkProperty);
    delete pkRecord;
}

// ---- Render states -------------------------------------------------------------------------------

void DX9RenderState::InitRenderStates()
{
    // Sends without comparing, because the mirror's zeros say nothing about what the device holds.
    // Filling both slots makes a restore before the first save return the default.
    for (const D3DStateDefault& kDefault : m_akDefaultRenderStates)
    {
        m_akRenderStates[kDefault.eState].uiCurrent = kDefault.uiValue;
        m_akRenderStates[kDefault.eState].uiSaved = kDefault.uiValue;
        m_kDevice->SetRenderState(kDefault.eState, kDefault.uiValue);
    }
}

void DX9RenderState::SaveRenderStates()
{
    for (Slot& kSlot : m_akRenderStates)
        kSlot.uiSaved = kSlot.uiCurrent;
}

// The saved slot is kept after a restore, so the same value can be restored repeatedly.
void DX9RenderState::RestoreRenderState(D3DRENDERSTATETYPE eState)
{
    if (eState < kRenderStateCount)
        SetRenderState(eState, m_akRenderStates[eState].uiSaved, false);
}

void DX9RenderState::RestoreRenderStates()
{
    // Walks all 256 numbers, including those that are no real state. Such numbers hold 0 in both
    // slots unless someone set them, so the comparison in SetRenderState keeps them from the
    // device.
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        RestoreRenderState(static_cast<D3DRENDERSTATETYPE>(i));
}

void DX9RenderState::SetRenderState(D3DRENDERSTATETYPE eState, DWORD uiValue, bool bSave)
{
    if (eState >= kRenderStateCount)
        return;
    Slot& kSlot = m_akRenderStates[eState];
    // Saving comes before the comparison on purpose. If an equal value skipped the save, a later
    // restore would bring back whatever an earlier pass had saved. For example, with current 5 and
    // saved 2, setting 5 with bSave makes saved 5, and the restore changes nothing.
    if (bSave)
        kSlot.uiSaved = kSlot.uiCurrent;
    if (kSlot.uiCurrent != uiValue)
    {
        m_kDevice->SetRenderState(eState, uiValue);
        kSlot.uiCurrent = uiValue;
    }
}

DWORD DX9RenderState::GetRenderState(D3DRENDERSTATETYPE eState) const
{
    // A result of 0 can mean an out-of-range number as well as a stored 0.
    return eState < kRenderStateCount ? m_akRenderStates[eState].uiCurrent : 0;
}

DWORD DX9RenderState::GetSavedRenderState(D3DRENDERSTATETYPE eState) const
{
    return eState < kRenderStateCount ? m_akRenderStates[eState].uiSaved : 0;
}

// ---- Shaders, vertex format and declaration --------------------------------------------------------

void DX9RenderState::InitShaderState()
{
    // Nothing is sent, so this presumes a device with no format, declaration or shaders set, as
    // after creation or a reset. Otherwise a later request for null or format 0 would be skipped
    // as already current.
    m_bDeclarationMode = false;
    m_uiFVF = 0;
    m_pkDeclaration = nullptr;
    m_pkVertexShader = nullptr;
    m_pkPixelShader = nullptr;
    m_uiSavedFVF = kUnsetFVF;
    m_pkSavedDeclaration = UnsetObject<IDirect3DVertexDeclaration9>();
    m_pkSavedVertexShader = UnsetObject<IDirect3DVertexShader9>();
    m_pkSavedPixelShader = UnsetObject<IDirect3DPixelShader9>();
}

void DX9RenderState::SaveShaderState()
{
    // The shaders are not included; their saved slots are written only by their own setters with
    // bSave.
    m_uiSavedFVF = m_uiFVF;
    m_pkSavedDeclaration = m_pkDeclaration;
}

void DX9RenderState::RestoreShaderState()
{
    // The order decides the final mode. The format comes first and selects format mode; a usable
    // saved declaration then switches to declaration mode. When the saved declaration is null or
    // the marker, the second step does nothing and the format stays in force.
    RestoreFVF();
    RestoreDeclaration();
}

void DX9RenderState::SetPixelShader(IDirect3DPixelShader9* pkShader, bool bSave)
{
    if (bSave)
        m_pkSavedPixelShader = m_pkPixelShader;
    if (pkShader != m_pkPixelShader)
    {
        m_kDevice->SetPixelShader(pkShader);
        m_pkPixelShader = pkShader;
    }
}

void DX9RenderState::RestorePixelShader()
{
    // The unset marker stands for "nothing saved": the device gets no shader.
    IDirect3DPixelShader9* pkSaved = m_pkSavedPixelShader;
    // Null is sent here without comparing with the mirror. The marker stays in the saved slot, so
    // every further restore without a save does the same.
    if (pkSaved == UnsetObject<IDirect3DPixelShader9>())
    {
        m_kDevice->SetPixelShader(nullptr);
        m_pkPixelShader = nullptr;
        return;
    }
    SetPixelShader(pkSaved, false);
}

// Call this before releasing the shader. The mirror compares addresses only, so a new shader
// created at the old address would otherwise count as already set and never be sent, and a restore
// could pass a dead pointer to the device.
void DX9RenderState::ClearPixelShader(IDirect3DPixelShader9* pkShader)
{
    if (pkShader == m_pkPixelShader)
    {
        m_kDevice->SetPixelShader(nullptr);
        m_pkPixelShader = nullptr;
    }
    if (pkShader == m_pkSavedPixelShader)
        m_pkSavedPixelShader = nullptr;
}

void DX9RenderState::SetVertexShader(IDirect3DVertexShader9* pkShader, bool bSave)
{
    if (bSave)
        m_pkSavedVertexShader = m_pkVertexShader;
    if (pkShader != m_pkVertexShader)
    {
        m_kDevice->SetVertexShader(pkShader);
        m_pkVertexShader = pkShader;
    }
}

void DX9RenderState::RestoreVertexShader()
{
    IDirect3DVertexShader9* pkSaved = m_pkSavedVertexShader;
    // Same rule as in RestorePixelShader: the marker must be caught before SetVertexShader, which
    // would send it to the device as a pointer.
    if (pkSaved == UnsetObject<IDirect3DVertexShader9>())
    {
        m_kDevice->SetVertexShader(nullptr);
        m_pkVertexShader = nullptr;
        return;
    }
    SetVertexShader(pkSaved, false);
}

void DX9RenderState::ClearVertexShader(IDirect3DVertexShader9* pkShader)
{
    // Current and saved are tested separately because one shader can occupy both slots.
    if (pkShader == m_pkVertexShader)
    {
        m_kDevice->SetVertexShader(nullptr);
        m_pkVertexShader = nullptr;
    }
    if (pkShader == m_pkSavedVertexShader)
        m_pkSavedVertexShader = nullptr;
}

void DX9RenderState::SetFVF(DWORD uiFVF, bool bSave)
{
    // Saves the last format code even in declaration mode, where GetFVF would report 0.
    if (bSave)
        m_uiSavedFVF = m_uiFVF;
    // An equal code may be skipped only in format mode, since in Direct3D 9 a vertex declaration
    // replaces the format on the device. Setting code A, then a declaration, then A again must
    // therefore send A a second time.
    if (!m_bDeclarationMode && uiFVF == m_uiFVF)
        return;
    m_bDeclarationMode = false;
    m_kDevice->SetFVF(uiFVF);
    m_uiFVF = uiFVF;
}

DWORD DX9RenderState::GetFVF() const { return m_bDeclarationMode ? 0 : m_uiFVF; }

void DX9RenderState::RestoreFVF() { SetFVF(m_uiSavedFVF, false); }

void DX9RenderState::ClearFVF(DWORD uiFVF)
{
    // Code 0 stands for no format, so there is nothing to replace.
    if (uiFVF == 0 || m_bDeclarationMode)
        return;
    if (uiFVF == m_uiFVF)
    {
        m_kDevice->SetFVF(D3DFVF_XYZ);
        m_uiFVF = D3DFVF_XYZ;
    }
    if (uiFVF == m_uiSavedFVF)
        m_uiSavedFVF = D3DFVF_XYZ;
}

void DX9RenderState::SetDeclaration(IDirect3DVertexDeclaration9* pkDeclaration, bool bSave)
{
    // Returns before the save, so a null request leaves the saved declaration untouched as well.
    if (pkDeclaration == nullptr)
        return;
    if (bSave)
        m_pkSavedDeclaration = m_pkDeclaration;
    // The counterpart of the test in SetFVF: after a format was set, the same declaration has to
    // be sent again.
    if (m_bDeclarationMode && pkDeclaration == m_pkDeclaration)
        return;
    m_bDeclarationMode = true;
    m_kDevice->SetVertexDeclaration(pkDeclaration);
    m_pkDeclaration = pkDeclaration;
}

IDirect3DVertexDeclaration9* DX9RenderState::GetDeclaration() const
{
    return m_bDeclarationMode ? m_pkDeclaration : nullptr;
}

void DX9RenderState::RestoreDeclaration()
{
    // The unset marker is not a declaration; nothing to restore then.
    if (m_pkSavedDeclaration == UnsetObject<IDirect3DVertexDeclaration9>())
        return;
    // A saved null passes through here too and is ignored by SetDeclaration, leaving the current
    // mode as it is.
    SetDeclaration(m_pkSavedDeclaration, false);
}

void DX9RenderState::ClearDeclaration(IDirect3DVertexDeclaration9* pkDeclaration)
{
    if (pkDeclaration == nullptr || !m_bDeclarationMode)
        return;
    if (pkDeclaration == m_pkDeclaration)
    {
        // The mode remains declaration mode with a null pointer, so the next declaration differs
        // and is sent.
        m_kDevice->SetVertexDeclaration(nullptr);
        m_pkDeclaration = nullptr;
    }
    if (pkDeclaration == m_pkSavedDeclaration)
        m_pkSavedDeclaration = nullptr;
}

// ---- Texture stages, samplers and textures -------------------------------------------------------

void DX9RenderState::InitTextureStageStates()
{
    // The states are listed by name because their Direct3D numbers have gaps. The mirror is
    // indexed by the number itself, which is why it has 33 entries for a highest number of 32.
    static constexpr D3DTEXTURESTAGESTATETYPE kaeStageStates[] = {
        D3DTSS_COLOROP,       D3DTSS_COLORARG1,     D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
        D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,     D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
        D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11,  D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
        D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0, D3DTSS_ALPHAARG0,
        D3DTSS_RESULTARG,     D3DTSS_CONSTANT};
    // Limited by both the device and the mirror: a device with 8 blend stages gets stages 0 to 7,
    // and samplers above that are not initialised here either.
    const uint32_t uiStages = std::min<uint32_t>(m_kCaps.MaxTextureBlendStages, kMaxStages);
    for (uint32_t uiStage = 0; uiStage < uiStages; ++uiStage)
    {
        for (D3DTEXTURESTAGESTATETYPE eState : kaeStageStates)
        {
            const DWORD uiValue = GetDefaultTextureStageState(uiStage, eState);
            m_aakStageStates[uiStage][eState].uiCurrent = uiValue;
            m_aakStageStates[uiStage][eState].uiSaved = uiValue;
            m_kDevice->SetTextureStageState(uiStage, eState, uiValue);
        }
        for (uint32_t uiEntry = 0; uiEntry < kSamplerStateCount; ++uiEntry)
        {
            // Sampler states are numbered 1 to 13 without gaps, so each is kept at its number
            // minus one.
            const auto eState = static_cast<D3DSAMPLERSTATETYPE>(uiEntry + 1);
            const DWORD uiValue = GetDefaultSamplerState(eState);
            // Default plus one, so that the default differs and is sent.
            m_aakSamplerStates[uiStage][uiEntry].uiCurrent = uiValue + 1;
            m_aakSamplerStates[uiStage][uiEntry].uiSaved = uiValue + 1;
            SetSamplerState(uiStage, eState, uiValue, false);
            // SetSamplerState was called without saving, so the saved slot still holds the
            // artificial value. For a default of 1 the slots go from 2 and 2 to current 1 after
            // the send, and this line makes saved 1.
            m_aakSamplerStates[uiStage][uiEntry].uiSaved = uiValue;
        }
    }
}

void DX9RenderState::SaveTextureStageStates()
{
    // Covers the texture-stage states only; sampler states are saved one by one through
    // SetSamplerState.
    for (auto& akStage : m_aakStageStates)
        for (Slot& kSlot : akStage)
            kSlot.uiSaved = kSlot.uiCurrent;
}

void DX9RenderState::RestoreTextureStageState(uint32_t uiStage, D3DTEXTURESTAGESTATETYPE eState)
{
    if (uiStage < kMaxStages && eState < kStageStateCount)
        SetTextureStageState(uiStage, eState, m_aakStageStates[uiStage][eState].uiSaved, false);
}

void DX9RenderState::RestoreTextureStageStates()
{
    // Every slot is visited, and the comparison in SetTextureStageState limits the device calls to
    // states that changed since they were saved.
    for (uint32_t uiStage = 0; uiStage < kMaxStages; ++uiStage)
        for (uint32_t uiState = 0; uiState < kStageStateCount; ++uiState)
            RestoreTextureStageState(uiStage, static_cast<D3DTEXTURESTAGESTATETYPE>(uiState));
}

void DX9RenderState::SetTextureStageState(uint32_t uiStage, D3DTEXTURESTAGESTATETYPE eState, DWORD uiValue,
                                          bool bSave)
{
    if (uiStage >= kMaxStages || eState >= kStageStateCount)
        return;
    Slot& kSlot = m_aakStageStates[uiStage][eState];
    if (bSave)
        kSlot.uiSaved = kSlot.uiCurrent;
    if (kSlot.uiCurrent != uiValue)
    {
        m_kDevice->SetTextureStageState(uiStage, eState, uiValue);
        kSlot.uiCurrent = uiValue;
    }
}

DWORD DX9RenderState::GetTextureStageState(uint32_t uiStage, D3DTEXTURESTAGESTATETYPE eState) const
{
    return uiStage < kMaxStages && eState < kStageStateCount ? m_aakStageStates[uiStage][eState].uiCurrent : 0;
}

void DX9RenderState::SetSamplerState(uint32_t uiSampler, D3DSAMPLERSTATETYPE eState, DWORD uiValue, bool bSave)
{
    // The lower bound matters because the slot index is the state number minus one.
    if (uiSampler >= kMaxStages || eState < 1 || eState > kSamplerStateCount)
        return;
    Slot& kSlot = m_aakSamplerStates[uiSampler][eState - 1];
    // Unlike SetRenderState, the comparison comes before the save. With current 2 and saved 1,
    // setting 2 with bSave keeps saved at 1, and a restore then returns to 1.
    if (kSlot.uiCurrent == uiValue)
        return;
    if (bSave)
        kSlot.uiSaved = kSlot.uiCurrent;
    m_kDevice->SetSamplerState(uiSampler, eState, uiValue);
    kSlot.uiCurrent = uiValue;
}

DWORD DX9RenderState::GetSamplerState(uint32_t uiSampler, D3DSAMPLERSTATETYPE eState) const
{
    if (uiSampler >= kMaxStages || eState < 1 || eState > kSamplerStateCount)
        return 0;
    return m_aakSamplerStates[uiSampler][eState - 1].uiCurrent;
}

void DX9RenderState::RestoreSamplerState(uint32_t uiSampler, D3DSAMPLERSTATETYPE eState)
{
    if (uiSampler >= kMaxStages || eState < 1 || eState > kSamplerStateCount)
        return;
    SetSamplerState(uiSampler, eState, m_aakSamplerStates[uiSampler][eState - 1].uiSaved, false);
}

// Meant for when the device has nothing bound, as after a reset. Afterwards a real texture is sent
// again, while null counts as already bound.
void DX9RenderState::ClearTextureList()
{
    std::fill(std::begin(m_apkTextures), std::end(m_apkTextures), nullptr);
}

void DX9RenderState::SetTexture(uint32_t uiStage, IDirect3DBaseTexture9* pkTexture)
{
    // The comparison is by address and the mirror takes no reference, so ClearTexture must run
    // before a texture is released.
    if (uiStage >= kMaxStages || m_apkTextures[uiStage] == pkTexture)
        return;
    m_kDevice->SetTexture(uiStage, pkTexture);
    m_apkTextures[uiStage] = pkTexture;
}

// An empty range, with uiFirst at or above uiEnd, does nothing. The class-qualified calls skip
// virtual dispatch, so overrides of the two setters in a derived class are not used here.
void DX9RenderState::DisableStages(uint32_t uiFirst, uint32_t uiEnd, uint32_t uiBlendStages)
{
    for (uint32_t uiStage = uiFirst; uiStage < uiEnd; ++uiStage)
    {
        DX9RenderState::SetTexture(uiStage, nullptr);
        // There can be more samplers than blend stages. With uiFirst 2, uiEnd 16 and uiBlendStages
        // 8, stages 2 to 7 lose texture and operations, and 8 to 15 only the texture.
        if (uiStage < uiBlendStages)
        {
            DX9RenderState::SetTextureStageState(uiStage, D3DTSS_COLOROP, D3DTOP_DISABLE);
            DX9RenderState::SetTextureStageState(uiStage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
            DX9RenderState::SetTextureStageState(uiStage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        }
    }
}

IDirect3DBaseTexture9* DX9RenderState::GetTexture(uint32_t uiStage) const
{
    return uiStage < kMaxStages ? m_apkTextures[uiStage] : nullptr;
}

void DX9RenderState::ClearTexture(IDirect3DBaseTexture9* pkTexture)
{
    if (pkTexture == nullptr)
        return;
    // Does not stop at the first match, because one texture may be bound to several stages.
    for (uint32_t uiStage = 0; uiStage < kMaxStages; ++uiStage)
    {
        if (m_apkTextures[uiStage] == pkTexture)
        {
            m_kDevice->SetTexture(uiStage, nullptr);
            m_apkTextures[uiStage] = nullptr;
        }
    }
}

void DX9RenderState::SetSoftwareVertexProcessing(bool bOn)
{
    // A device created for pure software or pure hardware processing cannot switch, so the request
    // is dropped and the getter keeps reporting the creation mode.
    if ((m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) == 0 || bOn == m_bSoftwareVertexProcessing)
        return;
    m_kDevice->SetSoftwareVertexProcessing(bOn ? 1 : 0);
    m_bSoftwareVertexProcessing = bOn;
    // Makes the next SetVertexShader send its shader even if it is the one used before the switch.
    // The saved slot is kept, so a restore still works.
    m_pkVertexShader = nullptr;
}

// ---- Shader constants ------------------------------------------------------------------------------

bool DX9RenderState::SetVertexShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount, bool bSave)
{
    // Only the shadow registers are handed the values; the device comes into play in
    // CommitShaderConstants. The other five setters follow the same pattern for their register
    // type.
    return m_pkShaderConstants->SetVertexShaderConstantF(uiFirst, pfSource, uiCount, bSave);
}

bool DX9RenderState::SetPixelShaderConstantF(uint32_t uiFirst, const float* pfSource, uint32_t uiCount, bool bSave)
{
    return m_pkShaderConstants->SetPixelShaderConstantF(uiFirst, pfSource, uiCount, bSave);
}

bool DX9RenderState::SetVertexShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount, bool bSave)
{
    return m_pkShaderConstants->SetVertexShaderConstantI(uiFirst, piSource, uiCount, bSave);
}

bool DX9RenderState::SetPixelShaderConstantI(uint32_t uiFirst, const int32_t* piSource, uint32_t uiCount, bool bSave)
{
    return m_pkShaderConstants->SetPixelShaderConstantI(uiFirst, piSource, uiCount, bSave);
}

bool DX9RenderState::SetVertexShaderConstantB(uint32_t uiFirst, const BOOL* pbSource, uint32_t uiCount, bool bSave)
{
    return m_pkShaderConstants->SetVertexShaderConstantB(uiFirst, pbSource, uiCount, bSave);
}

bool DX9RenderState::SetPixelShaderConstantB(uint32_t uiFirst, const BOOL* pbSource, uint32_t uiCount, bool bSave)
{
    return m_pkShaderConstants->SetPixelShaderConstantB(uiFirst, pbSource, uiCount, bSave);
}

void DX9RenderState::CommitShaderConstants()
{
    // Call this after the constants are set and before the draw that needs them. The current
    // processing mode goes along, so any switch through SetSoftwareVertexProcessing belongs before
    // the commit.
    m_pkShaderConstants->CommitShaderConstants(m_kDevice.Get(), m_bSoftwareVertexProcessing);
}

// ---- Render modes ----------------------------------------------------------------------------------

void DX9RenderState::InitRenderModes()
{
    // The defaults must come first: they make the mirror agree with the device, and the comparing
    // setters below depend on that.
    InitRenderStates();
    InitShaderState();
    InitTextureStageStates();
    ClearTextureList();
    // Forgetting the current material and marking it changed comes before ApplyMaterial, so that
    // nothing remembered from before a reset counts as already applied.
    m_pkCurrentMaterial = nullptr;
    m_bMaterialChanged = true;
    if (NiMaterialProperty* pkDefault = NiDefaultProperties::GetDefaultMaterial())
        ApplyMaterial(pkDefault);

    // Depends on ReadDeviceCaps having run, which the constructor takes care of.
    const bool bTableFog = (m_uiFlags & FLAG_TABLE_FOG) != 0;
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_ALPHAREF, 0);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    SetRenderState(D3DRS_ZWRITEENABLE, 0);
    SetRenderState(D3DRS_DITHERENABLE, 0);
    SetRenderState(D3DRS_SPECULARENABLE, 0);
    SetRenderState(D3DRS_FOGENABLE, 0);
    // With table fog the device computes linear fog per pixel. Without it the table mode is none,
    // and the linear vertex mode on the next line applies once fog is enabled.
    SetRenderState(D3DRS_FOGTABLEMODE, bTableFog ? D3DFOG_LINEAR : D3DFOG_NONE);
    SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    SetRenderState(D3DRS_RANGEFOGENABLE, 0);
    SetRenderState(D3DRS_FOGCOLOR, 0);
    SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    SetRenderState(D3DRS_COLORVERTEX, 1);

    NiColorRGB kFogColor;
    if (NiFogProperty* pkFog = NiDefaultProperties::GetDefaultFog())
        kFogColor = pkFog->GetFogColor();
    // The colour is kept both as floats and packed, and the two must stay in step. Without a
    // default fog property, both come from a default-constructed colour.
    m_kFogColor = kFogColor;
    m_uiFogColor = PackOpaqueColor(kFogColor);
}

D3DCOLOR DX9RenderState::PackOpaqueColor(const NiColorRGB& kColor)
{
    const auto ToByte = [](float fChannel) {
        const float fClamped = std::clamp(fChannel, 0.0f, 1.0f);
        // The conversion truncates instead of rounding: 0.5 gives 127.5 and so 127, and only 1.0
        // or more reaches 255. Clamping first keeps a channel from spilling into its neighbour in
        // the packed value.
        return static_cast<uint32_t>(fClamped * 255.0f);
    };
    return D3DCOLOR_ARGB(255, ToByte(kColor.r), ToByte(kColor.g), ToByte(kColor.b));
}
