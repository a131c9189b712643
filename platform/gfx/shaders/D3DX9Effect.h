#pragma once
// The state-manager interface of the D3DX 9 effect run-time: an effect that has been given one
// sends every device change of its passes (states, textures, shaders, constants) through it
// instead of to the device. The interface id is the platform's, so QueryInterface answers as the
// effect expects. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

namespace d3d9
{
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// {00000000-0000-0000-C000-000000000046}
constexpr GUID IID_IUnknown = {0x00000000u, 0x0000u, 0x0000u, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {79AAB587-6DBC-4FA7-82DE-37FA1781C5CE}
constexpr GUID IID_ID3DXEffectStateManager = {
    0x79AAB587u, 0x6DBCu, 0x4FA7u, {0x82, 0xDE, 0x37, 0xFA, 0x17, 0x81, 0xC5, 0xCE}};

inline bool IsEqualGUID(const GUID& kA, const GUID& kB)
{
    if (kA.Data1 != kB.Data1 || kA.Data2 != kB.Data2 || kA.Data3 != kB.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (kA.Data4[i] != kB.Data4[i])
            return false;
    return true;
}

class ID3DXEffectStateManager : public IUnknownD3D
{
public:
    // Itself with a reference for the two ids it answers to; else null and E_NOINTERFACE.
    virtual HRESULT QueryInterface(const GUID& kId, void** ppvObject) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT SetLight(DWORD dwIndex, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT LightEnable(DWORD dwIndex, BOOL bEnable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) = 0;
    virtual HRESULT SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue) = 0;
    virtual HRESULT SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue) = 0;
    virtual HRESULT SetNPatchMode(float fSegments) = 0;
    virtual HRESULT SetFVF(DWORD dwFVF) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT uiStart, const float* pData, UINT uiCount) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT uiStart, const float* pData, UINT uiCount) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount) = 0;
};
} // namespace d3d9
