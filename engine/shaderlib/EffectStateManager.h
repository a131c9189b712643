#pragma once
// EffectStateManager: the state manager every effect is given, so that the device changes an
// effect makes while running its passes go through the renderer's render-state and shader-constant
// caches (redundant changes skipped, the caches kept right for the engine's own shaders). One
// instance per process, made on the first request for a renderer with a render-state object and a
// device; it lives while some effect holds a reference and clears the global when destroyed.
// Render thread only.
#include "engine/core/object/NiRefPtr.h"
#include "platform/gfx/shaders/D3DX9Effect.h"

#include <atomic>
#include <cstdint>

class DX9RenderState;
class NiDX9Renderer;

class EffectStateManager final : public d3d9::ID3DXEffectStateManager
{
public:
    // The instance; made for a renderer with a render-state object and a device when absent. Without
    // a renderer: the existing instance or null. The instance starts with no reference: the effect
    // that is given it takes the first.
    static EffectStateManager* GetInstance(NiDX9Renderer* pkRenderer);
    // The existing instance or null.
    static EffectStateManager* PeekInstance();

    // Forgets the highest texture stage the effect set (done before each pass).
    void ResetHighestTextureStage() { m_iHighestStage = -1; }
    // -1 when the effect set no texture since the last reset.
    int32_t GetHighestTextureStage() const { return m_iHighestStage; }

    d3d9::HRESULT QueryInterface(const d3d9::GUID& kId, void** ppvObject) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    d3d9::HRESULT SetTransform(d3d9::D3DTRANSFORMSTATETYPE eState, const d3d9::D3DMATRIX* pMatrix) override;
    d3d9::HRESULT SetMaterial(const d3d9::D3DMATERIAL9* pMaterial) override;
    d3d9::HRESULT SetLight(d3d9::DWORD dwIndex, const d3d9::D3DLIGHT9* pLight) override;
    d3d9::HRESULT LightEnable(d3d9::DWORD dwIndex, d3d9::BOOL bEnable) override;
    d3d9::HRESULT SetRenderState(d3d9::D3DRENDERSTATETYPE eState, d3d9::DWORD dwValue) override;
    d3d9::HRESULT SetTexture(d3d9::DWORD dwStage, d3d9::IDirect3DBaseTexture9* pTexture) override;
    d3d9::HRESULT SetTextureStageState(d3d9::DWORD dwStage, d3d9::D3DTEXTURESTAGESTATETYPE eType,
                                       d3d9::DWORD dwValue) override;
    d3d9::HRESULT SetSamplerState(d3d9::DWORD dwSampler, d3d9::D3DSAMPLERSTATETYPE eType, d3d9::DWORD dwValue) override;
    d3d9::HRESULT SetNPatchMode(float fSegments) override;
    d3d9::HRESULT SetFVF(d3d9::DWORD dwFVF) override;
    d3d9::HRESULT SetVertexShader(d3d9::IDirect3DVertexShader9* pShader) override;
    d3d9::HRESULT SetVertexShaderConstantF(d3d9::UINT uiStart, const float* pData, d3d9::UINT uiCount) override;
    d3d9::HRESULT SetVertexShaderConstantI(d3d9::UINT uiStart, const int32_t* pData, d3d9::UINT uiCount) override;
    d3d9::HRESULT SetVertexShaderConstantB(d3d9::UINT uiStart, const d3d9::BOOL* pData, d3d9::UINT uiCount) override;
    d3d9::HRESULT SetPixelShader(d3d9::IDirect3DPixelShader9* pShader) override;
    d3d9::HRESULT SetPixelShaderConstantF(d3d9::UINT uiStart, const float* pData, d3d9::UINT uiCount) override;
    d3d9::HRESULT SetPixelShaderConstantI(d3d9::UINT uiStart, const int32_t* pData, d3d9::UINT uiCount) override;
    d3d9::HRESULT SetPixelShaderConstantB(d3d9::UINT uiStart, const d3d9::BOOL* pData, d3d9::UINT uiCount) override;

private:
    EffectStateManager(DX9RenderState* pkRenderState, d3d9::IDirect3DDevice9* pkDevice);
    ~EffectStateManager() override;

    std::atomic<uint32_t> m_uiRefCount{0};
    int32_t m_iHighestStage = -1;
    NiRefPtr<DX9RenderState> m_spRenderState;
    d3d9::IDirect3DDevice9* m_pkDevice = nullptr;
};
