/*
 * Keeps Direct3D 9 device state in member tables, so that drawing code can read it and the Get
 * calls can answer from it. Setters check their arguments first and store only when these pass;
 * for state in a StateGroup they then move the group's clock. Shader constants work alongside this
 * with one running clock, whose value is stamped on the registers written. ResetStoredStates
 * refills the tables with defaults and moves every group clock, so a reader that compares clocks
 * sees everything as changed. Bound shaders are the only objects counted here with AddRef and
 * Release.
 */
#include "platform/gfx/d3d/D3DDeviceStateBase.h"

#include "platform/gfx/d3d/D3DDefaultStates.h"
#include "platform/gfx/d3d/D3DValueCopy.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// uiWidth is the number of values per register: 4 for float and integer registers, 1 for booleans.
// The store keeps its size, so that size is the range limit. With pixel floats (224 * 4 = 896
// values), start 223 and count 1 end at 892 + 4 = 896 and pass, while count 2 ends at 900 and is
// refused.
template <class T>
HRESULT D3DStoreConstants(std::vector<T>& kStore, UINT uiWidth, UINT uiStart, const T* pData, UINT uiCount)
{
    // Null data is accepted with a count of zero, which copies nothing.
    if (pData == nullptr && uiCount != 0)
        return D3DERR_INVALIDCALL;
    // Widened before multiplying, so where size_t has 64 bits a huge start cannot wrap: 0x40000000
    // * 4 would be 0 in 32 bits and pass the range check.
    const size_t uiFirst = static_cast<size_t>(uiStart) * uiWidth;
    const size_t uiValues = static_cast<size_t>(uiCount) * uiWidth;
    if (uiFirst + uiValues > kStore.size())
        return D3DERR_INVALIDCALL;
    std::copy(pData, pData + uiValues, kStore.begin() + static_cast<std::ptrdiff_t>(uiFirst));
    return D3D_OK;
}

// A per-stage table of states (texture stage or sampler): stage and state must be in range.
// rbChanged tells whether the stored value moved.
template <size_t uiStateCount>
HRESULT D3DSetStageState(DWORD (&aauiTable)[D3DDeviceStateBase::kMaxStages][uiStateCount], DWORD dwStage,
                         DWORD dwState, DWORD dwValue, bool& rbChanged)
{
    // A refused call leaves rbChanged as the caller set it, so callers start it at false and move
    // no clock on failure.
    if (dwStage >= D3DDeviceStateBase::kMaxStages || dwState >= uiStateCount)
        return D3DERR_INVALIDCALL;
    // Must be compared before the store below, which overwrites the old value.
    rbChanged = aauiTable[dwStage][dwState] != dwValue;
    aauiTable[dwStage][dwState] = dwValue;
    return D3D_OK;
}

template <size_t uiStateCount>
HRESULT D3DGetStageState(const DWORD (&aauiTable)[D3DDeviceStateBase::kMaxStages][uiStateCount], DWORD dwStage,
                         DWORD dwState, DWORD* pValue)
{
    if (pValue == nullptr || dwStage >= D3DDeviceStateBase::kMaxStages || dwState >= uiStateCount)
        return D3DERR_INVALIDCALL;
    *pValue = aauiTable[dwStage][dwState];
    return D3D_OK;
}
} // namespace

// The vectors get their full size here, registers times values per register, and the constant
// calls rely on that size as their limit. Render, stage and sampler tables start at zero; their
// Direct3D defaults come from ResetStoredStates.
D3DDeviceStateBase::D3DDeviceStateBase(const D3DCAPS9& kCaps, DWORD uiBehaviorFlags)
    : m_kCaps(kCaps), m_uiBehaviorFlags(uiBehaviorFlags), m_kVertexConstantsF(kVertexFloatRegisters * 4, 0.0f),
      m_kPixelConstantsF(kPixelFloatRegisters * 4, 0.0f), m_kVertexConstantsI(kIntRegisters * 4, 0),
      m_kPixelConstantsI(kIntRegisters * 4, 0), m_kVertexConstantsB(kBoolRegisters, 0),
      m_kPixelConstantsB(kBoolRegisters, 0), m_kVertexFloatStamps(kVertexFloatRegisters, 0),
      m_kPixelFloatStamps(kPixelFloatRegisters, 0)
{
    // A device created for mixed processing starts with this off and can turn it on through
    // SetSoftwareVertexProcessing.
    m_bSoftwareVertexProcessing = (uiBehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? 1 : 0;
}

D3DDeviceStateBase::~D3DDeviceStateBase()
{
    // Setting null releases the shader held. In a destructor the call resolves to this class's own
    // version, as the derived part is already gone.
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
}

// Writes the tables directly instead of going through the setters, then moves the clocks once at
// the end.
void D3DDeviceStateBase::ResetStoredStates(bool bAutoDepthStencil)
{
    const D3DStateDefault* pkDefaults = GetDefaultRenderStates();
    // States the default table does not list end up as zero.
    std::memset(m_auiRenderStates, 0, sizeof(m_auiRenderStates));
    for (uint32_t i = 0; i < kDefaultRenderStateCount; ++i)
        m_auiRenderStates[pkDefaults[i].eState] = pkDefaults[i].uiValue;
    // Comes after the table loop so that it overrides any z-buffer default listed there.
    m_auiRenderStates[D3DRS_ZENABLE] = bAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_kLights.clear();
    m_kEnabledLights.clear();
    for (DWORD uiStage = 0; uiStage < kMaxStages; ++uiStage)
    {
        for (DWORD uiState = 0; uiState < kStageStateCount; ++uiState)
            m_aauiStageStates[uiStage][uiState] = GetDefaultTextureStageState(uiStage, uiState);
        for (DWORD uiState = 0; uiState < kSamplerStateCount; ++uiState)
            m_aauiSamplerStates[uiStage][uiState] = GetDefaultSamplerState(uiState);
        // No Release here, because SetTexture took no reference.
        m_apkTextures[uiStage] = nullptr;
    }
    m_kTransforms.clear();
    m_kMaterial = D3DMATERIAL9{};
    // The qualified name bypasses a derived override, so a device that logs its shader calls does
    // not log this reset.
    D3DDeviceStateBase::SetVertexShader(nullptr);
    D3DDeviceStateBase::SetPixelShader(nullptr);
    m_pkDeclaration = nullptr;
    m_uiFVF = 0;
    // Every group moves, even where the values happen to equal the old ones, so a drawing device
    // looks at all of them again.
    for (uint32_t i = 0; i < kStateGroupCount; ++i)
        MoveStateClock(static_cast<StateGroup>(i));
}

// The clock moves on every successful call, even if the matrix is the same as before. The state
// picks the group: D3DTS_TEXTURE3 moves the texture matrix clock, while D3DTS_WORLD falls through
// to the world group.
HRESULT D3DDeviceStateBase::SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix)
{
    if (pMatrix == nullptr)
        return D3DERR_INVALIDCALL;
    m_kTransforms[eState] = *pMatrix;
    if (eState == D3DTS_VIEW)
        MoveStateClock(kViewGroup);
    else if (eState == D3DTS_PROJECTION)
        MoveStateClock(kProjectionGroup);
    else if (eState >= D3DTS_TEXTURE0 && eState <= D3DTS_TEXTURE7)
        MoveStateClock(kTextureMatrixGroup);
    else
        MoveStateClock(kWorldGroup);
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::GetTransform(D3DTRANSFORMSTATETYPE eState, D3DMATRIX* pMatrix)
{
    if (pMatrix == nullptr)
        return D3DERR_INVALIDCALL;
    // Looked up with find rather than the index operator, so that reading an unset transform adds
    // no entry to the map.
    auto kIt = m_kTransforms.find(eState);
    if (kIt != m_kTransforms.end())
    {
        *pMatrix = kIt->second;
        return D3D_OK;
    }
    *pMatrix = D3DMATRIX{};
    for (int i = 0; i < 4; ++i)
        pMatrix->m[i][i] = 1.0f;
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::SetViewport(const D3DVIEWPORT9* pViewport) { return D3DCopyIn(m_kViewport, pViewport); }

HRESULT D3DDeviceStateBase::GetViewport(D3DVIEWPORT9* pViewport) { return D3DCopyOut(m_kViewport, pViewport); }

// Keeps a copy of the old material to compare bytes after the store, so setting an identical
// material does not make a drawing device apply its lighting again.
HRESULT D3DDeviceStateBase::SetMaterial(const D3DMATERIAL9* pMaterial)
{
    const D3DMATERIAL9 kBefore = m_kMaterial;
    const HRESULT hr = D3DCopyIn(m_kMaterial, pMaterial);
    if (hr == D3D_OK && std::memcmp(&kBefore, &m_kMaterial, sizeof(D3DMATERIAL9)) != 0)
        MoveStateClock(kLightGroup);
    return hr;
}

HRESULT D3DDeviceStateBase::GetMaterial(D3DMATERIAL9* pMaterial) { return D3DCopyOut(m_kMaterial, pMaterial); }

HRESULT D3DDeviceStateBase::SetLight(DWORD dwIndex, const D3DLIGHT9* pLight)
{
    if (pLight == nullptr || dwIndex >= kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    // Creates the slot on first use, zeroed and disabled. Setting a light never changes its enable
    // flag, so a light already on stays on with the new values.
    D3DLIGHT9& rkLight = m_kLights[dwIndex].kLight;
    if (std::memcmp(&rkLight, pLight, sizeof(D3DLIGHT9)) != 0)
    {
        rkLight = *pLight;
        MoveStateClock(kLightGroup);
    }
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::GetLight(DWORD dwIndex, D3DLIGHT9* pLight)
{
    const auto kAt = m_kLights.find(dwIndex);
    if (pLight == nullptr || kAt == m_kLights.end())
        return D3DERR_INVALIDCALL;
    *pLight = kAt->second.kLight;
    return D3D_OK;
}

// Switching a light that was never set creates it first as a white directional light shining along
// +z, even when the call disables it. GetLight and GetLightEnable then succeed for that index.
HRESULT D3DDeviceStateBase::LightEnable(DWORD dwIndex, BOOL bEnable)
{
    if (dwIndex >= kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    auto kAt = m_kLights.find(dwIndex);
    if (kAt == m_kLights.end())
    {
        LightSlot kDefault;
        kDefault.kLight.Type = D3DLIGHT_DIRECTIONAL;
        kDefault.kLight.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        kDefault.kLight.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        kAt = m_kLights.emplace(dwIndex, kDefault).first;
    }
    const bool bOn = bEnable != 0;
    // This early return also keeps m_kEnabledLights free of duplicates: an index is appended only
    // when its light goes from off to on. Lights 5, 2, 5 enabled in turn give the list 5, 2.
    if (kAt->second.bEnabled == bOn)
        return D3D_OK;
    kAt->second.bEnabled = bOn;
    MoveStateClock(kLightGroup);
    // Disabling and enabling again moves a light to the end of the list.
    if (bOn)
        m_kEnabledLights.push_back(dwIndex);
    else
        std::erase(m_kEnabledLights, dwIndex);
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::GetLightEnable(DWORD dwIndex, BOOL* pEnable)
{
    const auto kAt = m_kLights.find(dwIndex);
    if (pEnable == nullptr || kAt == m_kLights.end())
        return D3DERR_INVALIDCALL;
    *pEnable = kAt->second.bEnabled ? 1 : 0;
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue)
{
    if (eState >= kRenderStateCount)
        return D3DERR_INVALIDCALL;
    if (m_auiRenderStates[eState] != dwValue)
    {
        m_auiRenderStates[eState] = dwValue;
        MoveStateClock(kRenderStateGroup);
    }
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::GetRenderState(D3DRENDERSTATETYPE eState, DWORD* pValue)
{
    if (pValue == nullptr || eState >= kRenderStateCount)
        return D3DERR_INVALIDCALL;
    *pValue = m_auiRenderStates[eState];
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture)
{
    if (dwStage >= kMaxStages)
        return D3DERR_INVALIDCALL;
    // Binding the texture already bound counts as no change, neither in the statistics nor for the
    // clock.
    if (m_apkTextures[dwStage] != pTexture)
    {
        m_apkTextures[dwStage] = pTexture;
        ++m_kDrawStatistics.uiTextureChanges;
        MoveStateClock(kStageGroup);
    }
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue)
{
    bool bChanged = false;
    const HRESULT hr = D3DSetStageState(m_aauiStageStates, dwStage, static_cast<DWORD>(eType), dwValue, bChanged);
    if (bChanged)
        MoveStateClock(kStageGroup);
    return hr;
}

HRESULT D3DDeviceStateBase::GetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD* pValue)
{
    return D3DGetStageState(m_aauiStageStates, dwStage, static_cast<DWORD>(eType), pValue);
}

HRESULT D3DDeviceStateBase::SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue)
{
    bool bChanged = false;
    const HRESULT hr = D3DSetStageState(m_aauiSamplerStates, dwSampler, static_cast<DWORD>(eType), dwValue, bChanged);
    if (bChanged)
        MoveStateClock(kStageGroup);
    return hr;
}

HRESULT D3DDeviceStateBase::GetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD* pValue)
{
    return D3DGetStageState(m_aauiSamplerStates, dwSampler, static_cast<DWORD>(eType), pValue);
}

// The value is normalised to 1 or 0, so any nonzero argument reads back as 1.
HRESULT D3DDeviceStateBase::SetSoftwareVertexProcessing(BOOL bSoftware)
{
    if ((m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) == 0)
        return D3DERR_INVALIDCALL;
    m_bSoftwareVertexProcessing = bSoftware ? 1 : 0;
    return D3D_OK;
}

// The vertex format is either an FVF or a declaration, and the last FVF set wins by clearing the
// declaration. No state clock covers either of them.
HRESULT D3DDeviceStateBase::SetFVF(DWORD dwFVF)
{
    m_uiFVF = dwFVF;
    m_pkDeclaration = nullptr;
    return D3D_OK;
}

// Leaves m_uiFVF as it was and stores the pointer without a reference.
HRESULT D3DDeviceStateBase::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration)
{
    m_pkDeclaration = pDeclaration;
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    // The new shader is referenced before the old one is released. If both are the same object
    // holding its last reference, the other order would destroy it before it is bound again.
    if (pShader)
        pShader->AddRef();
    if (m_pkVertexShader)
        m_pkVertexShader->Release();
    m_pkVertexShader = pShader;
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    if (pShader)
        pShader->AddRef();
    if (m_pkPixelShader)
        m_pkPixelShader->Release();
    m_pkPixelShader = pShader;
    return D3D_OK;
}

// Hands out a new reference that the caller must release. With no shader bound the call still
// succeeds and gives null.
HRESULT D3DDeviceStateBase::GetVertexShader(IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = m_pkVertexShader;
    if (m_pkVertexShader)
        m_pkVertexShader->AddRef();
    return D3D_OK;
}

HRESULT D3DDeviceStateBase::GetPixelShader(IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = m_pkPixelShader;
    if (m_pkPixelShader)
        m_pkPixelShader->AddRef();
    return D3D_OK;
}

namespace
{
// The reading counterpart of D3DStoreConstants, with the same checks: a range past the last
// register is refused whole and leaves pData untouched.
template <class T>
HRESULT D3DLoadConstants(const std::vector<T>& kStore, UINT uiWidth, UINT uiStart, T* pData, UINT uiCount)
{
    if (pData == nullptr && uiCount != 0)
        return D3DERR_INVALIDCALL;
    const size_t uiFirst = static_cast<size_t>(uiStart) * uiWidth;
    const size_t uiValues = static_cast<size_t>(uiCount) * uiWidth;
    if (uiFirst + uiValues > kStore.size())
        return D3DERR_INVALIDCALL;
    std::copy(kStore.begin() + static_cast<std::ptrdiff_t>(uiFirst),
              kStore.begin() + static_cast<std::ptrdiff_t>(uiFirst + uiValues), pData);
    return D3D_OK;
}

// Stamps the registers a successful Set wrote.
void Stamp(std::vector<uint64_t>& rkStamps, uint64_t& ruiClock, UINT uiStart, UINT uiCount)
{
    // One tick covers the whole call, so all registers of a Set share a stamp. If the clock is at
    // 7, writing registers 10 to 12 stamps each of them 8. The caller has already checked the
    // range through D3DStoreConstants, so the index needs no check here.
    ++ruiClock;
    for (UINT i = 0; i < uiCount; ++i)
        rkStamps[static_cast<size_t>(uiStart) + i] = ruiClock;
}
} // namespace

HRESULT D3DDeviceStateBase::SetVertexShaderConstantF(UINT uiStart, const float* pData, UINT uiCount)
{
    const HRESULT hr = D3DStoreConstants(m_kVertexConstantsF, 4, uiStart, pData, uiCount);
    if (hr == D3D_OK)
        Stamp(m_kVertexFloatStamps, m_uiConstantClock, uiStart, uiCount);
    return hr;
}

HRESULT D3DDeviceStateBase::SetVertexShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount)
{
    const HRESULT hr = D3DStoreConstants(m_kVertexConstantsI, 4, uiStart, pData, uiCount);
    // Shared with the boolean registers, so a change to either kind marks both as changed.
    if (hr == D3D_OK)
        m_uiVertexIntBoolStamp = ++m_uiConstantClock;
    return hr;
}

HRESULT D3DDeviceStateBase::SetVertexShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount)
{
    const HRESULT hr = D3DStoreConstants(m_kVertexConstantsB, 1, uiStart, pData, uiCount);
    if (hr == D3D_OK)
        m_uiVertexIntBoolStamp = ++m_uiConstantClock;
    return hr;
}

HRESULT D3DDeviceStateBase::SetPixelShaderConstantF(UINT uiStart, const float* pData, UINT uiCount)
{
    const HRESULT hr = D3DStoreConstants(m_kPixelConstantsF, 4, uiStart, pData, uiCount);
    if (hr == D3D_OK)
        Stamp(m_kPixelFloatStamps, m_uiConstantClock, uiStart, uiCount);
    return hr;
}

HRESULT D3DDeviceStateBase::SetPixelShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount)
{
    const HRESULT hr = D3DStoreConstants(m_kPixelConstantsI, 4, uiStart, pData, uiCount);
    // The pixel stamp is separate from the vertex one, but both take their values from the same
    // clock.
    if (hr == D3D_OK)
        m_uiPixelIntBoolStamp = ++m_uiConstantClock;
    return hr;
}

HRESULT D3DDeviceStateBase::SetPixelShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount)
{
    const HRESULT hr = D3DStoreConstants(m_kPixelConstantsB, 1, uiStart, pData, uiCount);
    if (hr == D3D_OK)
        m_uiPixelIntBoolStamp = ++m_uiConstantClock;
    return hr;
}

HRESULT D3DDeviceStateBase::GetVertexShaderConstantF(UINT uiStart, float* pData, UINT uiCount)
{
    return D3DLoadConstants(m_kVertexConstantsF, 4, uiStart, pData, uiCount);
}
HRESULT D3DDeviceStateBase::GetVertexShaderConstantI(UINT uiStart, int32_t* pData, UINT uiCount)
{
    return D3DLoadConstants(m_kVertexConstantsI, 4, uiStart, pData, uiCount);
}
HRESULT D3DDeviceStateBase::GetVertexShaderConstantB(UINT uiStart, BOOL* pData, UINT uiCount)
{
    return D3DLoadConstants(m_kVertexConstantsB, 1, uiStart, pData, uiCount);
}
HRESULT D3DDeviceStateBase::GetPixelShaderConstantF(UINT uiStart, float* pData, UINT uiCount)
{
    return D3DLoadConstants(m_kPixelConstantsF, 4, uiStart, pData, uiCount);
}
HRESULT D3DDeviceStateBase::GetPixelShaderConstantI(UINT uiStart, int32_t* pData, UINT uiCount)
{
    return D3DLoadConstants(m_kPixelConstantsI, 4, uiStart, pData, uiCount);
}
HRESULT D3DDeviceStateBase::GetPixelShaderConstantB(UINT uiStart, BOOL* pData, UINT uiCount)
{
    return D3DLoadConstants(m_kPixelConstantsB, 1, uiStart, pData, uiCount);
}

HRESULT D3DDeviceStateBase::SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9*, UINT, UINT)
{
    // Valid streams run from 0 to MaxStreams - 1.
    return uiStream < m_kCaps.MaxStreams ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DDeviceStateBase::SetIndices(IDirect3DIndexBuffer9*) { return D3D_OK; }
} // namespace d3d9
