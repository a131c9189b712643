/*
 * Receives the state changes an effect makes while it is applied and routes them through the
 * renderer's DX9RenderState, so that its record of the device state stays in step with what
 * effects set. Transforms, material, lights and N-patch mode go straight to the device instead,
 * and their result codes come from it. One instance is shared through a file-level pointer:
 * GetInstance creates it on first success, and the destructor, reached when Release drops the
 * count to zero, clears the pointer so that a later GetInstance can build a new one.
 */
#include "engine/shaderlib/EffectStateManager.h"

#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

namespace
{
EffectStateManager* g_pkEffectStateManager = nullptr;

// What the effect asks of a texture stage whenever it binds a vertex shader: coordinates from the
// set of the stage's own number, untransformed.
void ResetStageCoordinates(DX9RenderState& kState)
{
    // Each stage gets its own index, so stage 2 reads coordinate set 2, and flags of 0 turn the
    // texture transform off. This overwrites whatever an earlier draw left on these stages.
    const uint32_t uiStages = NiD3DShaderSystem::GetMaxTextureBlendStages();
    for (uint32_t uiStage = 0; uiStage < uiStages; ++uiStage)
    {
        kState.SetTextureStageState(uiStage, D3DTSS_TEXCOORDINDEX, uiStage);
        kState.SetTextureStageState(uiStage, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    }
}
} // namespace

EffectStateManager* EffectStateManager::GetInstance(NiDX9Renderer* pkRenderer)
{
    // Once an instance exists the renderer argument is ignored, even if it is a different one.
    // With no instance and a null renderer this returns null.
    if (g_pkEffectStateManager || !pkRenderer)
        return g_pkEffectStateManager;
    DX9RenderState* pkState = pkRenderer->GetRenderState();
    IDirect3DDevice9* pkDevice = pkRenderer->GetD3DDevice();
    // Nothing is stored on this path, so a call made before the renderer has its device can simply
    // be repeated later.
    if (!pkState || !pkDevice)
        return nullptr;
    // The pointer is returned without an AddRef here or on later calls, so code that keeps it
    // should take its own reference.
    g_pkEffectStateManager = new EffectStateManager(pkState, pkDevice);
    return g_pkEffectStateManager;
}

EffectStateManager* EffectStateManager::PeekInstance()
{
    return g_pkEffectStateManager;
}

EffectStateManager::EffectStateManager(DX9RenderState* pkRenderState, IDirect3DDevice9* pkDevice)
    : m_spRenderState(pkRenderState), m_pkDevice(pkDevice)
{
    // Keeps the device alive for the direct calls below; the destructor gives this reference back.
    m_pkDevice->AddRef();
}

EffectStateManager::~EffectStateManager()
{
    if (m_pkDevice)
        m_pkDevice->Release();
    // Without this reset, GetInstance and PeekInstance would go on returning the deleted object.
    if (g_pkEffectStateManager == this)
        g_pkEffectStateManager = nullptr;
}

HRESULT EffectStateManager::QueryInterface(const GUID& kId, void** ppvObject)
{
    if (!ppvObject)
        return E_NOINTERFACE;
    if (IsEqualGUID(kId, IID_IUnknown) || IsEqualGUID(kId, IID_ID3DXEffectStateManager))
    {
        // A successful query hands out a new reference, which the caller has to release. For an
        // unknown id the output is set to null and the count is unchanged.
        AddRef();
        *ppvObject = this;
        return D3D_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

uint32_t EffectStateManager::AddRef()
{
    return ++m_uiRefCount;
}

uint32_t EffectStateManager::Release()
{
    // The count is copied to a local because the member no longer exists after the delete, yet the
    // value still has to be returned.
    const uint32_t uiCount = --m_uiRefCount;
    if (uiCount == 0)
        delete this;
    return uiCount;
}

HRESULT EffectStateManager::SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix)
{
    return m_pkDevice->SetTransform(eState, pMatrix);
}

HRESULT EffectStateManager::SetMaterial(const D3DMATERIAL9* pMaterial)
{
    return m_pkDevice->SetMaterial(pMaterial);
}

HRESULT EffectStateManager::SetLight(DWORD dwIndex, const D3DLIGHT9* pLight)
{
    return m_pkDevice->SetLight(dwIndex, pLight);
}

HRESULT EffectStateManager::LightEnable(DWORD dwIndex, BOOL bEnable)
{
    return m_pkDevice->LightEnable(dwIndex, bEnable);
}

HRESULT EffectStateManager::SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue)
{
    // The render state call gives no result that is passed on, so the effect is told D3D_OK
    // whatever happens. The other setters that end in a plain D3D_OK work the same way.
    m_spRenderState->SetRenderState(eState, dwValue, false);
    return D3D_OK;
}

HRESULT EffectStateManager::SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture)
{
    m_spRenderState->SetTexture(dwStage, pTexture);
    // Keeps the highest stage an effect has set, and never lowers it here: setting stages 0, 2 and
    // 1 leaves it at 2 or above. A null texture counts too, while stages from kMaxStages up are
    // passed on but not recorded. The cast makes the comparison signed, so a negative mark ranks
    // below stage 0.
    if (dwStage < DX9RenderState::kMaxStages && static_cast<int32_t>(dwStage) > m_iHighestStage)
        m_iHighestStage = static_cast<int32_t>(dwStage);
    return D3D_OK;
}

HRESULT EffectStateManager::SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue)
{
    m_spRenderState->SetTextureStageState(dwStage, eType, dwValue, false);
    return D3D_OK;
}

HRESULT EffectStateManager::SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue)
{
    // The cache sends the value to the device only when it differs from the one it holds.
    if (m_spRenderState->GetSamplerState(dwSampler, eType) != dwValue)
        m_spRenderState->SetSamplerState(dwSampler, eType, dwValue, false);
    return D3D_OK;
}

HRESULT EffectStateManager::SetNPatchMode(float fSegments)
{
    return m_pkDevice->SetNPatchMode(fSegments);
}

HRESULT EffectStateManager::SetFVF(DWORD dwFVF)
{
    m_spRenderState->SetFVF(dwFVF, false);
    return D3D_OK;
}

HRESULT EffectStateManager::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    m_spRenderState->SetVertexShader(pShader, false);
    // A null shader means a return to fixed-function vertex processing, and then the stage
    // coordinate settings are left as they are.
    if (pShader)
        ResetStageCoordinates(*m_spRenderState);
    return D3D_OK;
}

HRESULT EffectStateManager::SetVertexShaderConstantF(UINT uiStart, const float* pData, UINT uiCount)
{
    // The render state reports success as a boolean, which all six constant setters translate into
    // a Direct3D code, so a refused range reaches the effect as D3DERR_INVALIDCALL.
    return m_spRenderState->SetVertexShaderConstantF(uiStart, pData, uiCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT EffectStateManager::SetVertexShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount)
{
    return m_spRenderState->SetVertexShaderConstantI(uiStart, pData, uiCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT EffectStateManager::SetVertexShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount)
{
    return m_spRenderState->SetVertexShaderConstantB(uiStart, pData, uiCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT EffectStateManager::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    // Unlike the vertex shader setter, this leaves the texture stage coordinates untouched.
    m_spRenderState->SetPixelShader(pShader, false);
    return D3D_OK;
}

HRESULT EffectStateManager::SetPixelShaderConstantF(UINT uiStart, const float* pData, UINT uiCount)
{
    return m_spRenderState->SetPixelShaderConstantF(uiStart, pData, uiCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT EffectStateManager::SetPixelShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount)
{
    return m_spRenderState->SetPixelShaderConstantI(uiStart, pData, uiCount) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT EffectStateManager::SetPixelShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount)
{
    return m_spRenderState->SetPixelShaderConstantB(uiStart, pData, uiCount) ? D3D_OK : D3DERR_INVALIDCALL;
}
