#pragma once
// D3DDeviceStateBase: the state a Direct3D 9 device keeps for the drawing that uses it, shared by
// the OpenGL and the recording device. It stores transforms, viewport, material, render, texture
// stage and sampler states, bound textures, shaders, vertex declaration or FVF and the shader
// constant registers, and answers the Get operations from them. A device that does more on a
// state call (the recording device logs it) overrides the call and then stores through this one.
// Main thread only, as its device.
#include "platform/gfx/d3d/Direct3D9.h"

#include <map>
#include <vector>

namespace d3d9
{
class D3DDeviceStateBase : public IDirect3DDevice9
{
public:
    static constexpr uint32_t kMaxStages = 16;
    static constexpr uint32_t kRenderStateCount = 256;
    static constexpr uint32_t kStageStateCount = 33;
    static constexpr uint32_t kSamplerStateCount = 14;
    static constexpr UINT kVertexFloatRegisters = 8192;
    static constexpr UINT kPixelFloatRegisters = 224;
    static constexpr UINT kIntRegisters = 16;
    static constexpr UINT kBoolRegisters = 16;

    // Stores the matrix; an unset transform reads as identity.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE eState, D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT SetLight(DWORD dwIndex, const D3DLIGHT9* pLight) override;
    HRESULT GetLight(DWORD dwIndex, D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD dwIndex, BOOL bEnable) override;
    HRESULT GetLightEnable(DWORD dwIndex, BOOL* pEnable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE eState, DWORD* pValue) override;
    // Keeps the pointer only (no reference), as the bound texture of the stage.
    HRESULT SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue) override;
    HRESULT GetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue) override;
    HRESULT GetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD* pValue) override;
    // Only a device created for mixed vertex processing may switch.
    HRESULT SetNPatchMode(float fSegments) override
    {
        m_fNPatchSegments = fSegments;
        return D3D_OK;
    }
    float GetNPatchMode() override { return m_fNPatchSegments; }
    HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) override;
    BOOL GetSoftwareVertexProcessing() override { return m_bSoftwareVertexProcessing; }
    // Stores the FVF and drops the vertex declaration.
    HRESULT SetFVF(DWORD dwFVF) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT GetVertexShaderConstantF(UINT uiStartRegister, float* pData, UINT uiVector4fCount) override;
    HRESULT GetVertexShaderConstantI(UINT uiStartRegister, int32_t* pData, UINT uiVector4iCount) override;
    HRESULT GetVertexShaderConstantB(UINT uiStartRegister, BOOL* pData, UINT uiBoolCount) override;
    HRESULT GetPixelShaderConstantF(UINT uiStartRegister, float* pData, UINT uiVector4fCount) override;
    HRESULT GetPixelShaderConstantI(UINT uiStartRegister, int32_t* pData, UINT uiVector4iCount) override;
    HRESULT GetPixelShaderConstantB(UINT uiStartRegister, BOOL* pData, UINT uiBoolCount) override;
    // Copy the registers in; a range past the last register or null data for a count is refused
    // and changes nothing.
    HRESULT SetVertexShaderConstantF(UINT uiStartRegister, const float* pData, UINT uiVector4fCount) override;
    HRESULT SetVertexShaderConstantI(UINT uiStartRegister, const int32_t* pData, UINT uiVector4iCount) override;
    HRESULT SetVertexShaderConstantB(UINT uiStartRegister, const BOOL* pData, UINT uiBoolCount) override;
    HRESULT SetPixelShaderConstantF(UINT uiStartRegister, const float* pData, UINT uiVector4fCount) override;
    HRESULT SetPixelShaderConstantI(UINT uiStartRegister, const int32_t* pData, UINT uiVector4iCount) override;
    HRESULT SetPixelShaderConstantB(UINT uiStartRegister, const BOOL* pData, UINT uiBoolCount) override;
    // Checks the stream index against the device's limit; keeps nothing.
    HRESULT SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9* pStreamData, UINT uiOffsetInBytes,
                            UINT uiStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;

    // Groups of stored states with a change counter each: a setter that changes a value moves
    // its group's counter, so a drawing device learns whether a group may differ from what it
    // last applied without copying or comparing the states themselves.
    enum StateGroup : uint32_t
    {
        kRenderStateGroup,   // render states
        kStageGroup,         // texture-stage and sampler states, bound textures
        kLightGroup,         // material, lights and their enables
        kViewGroup,          // the view transform
        kProjectionGroup,    // the projection transform
        kWorldGroup,         // world matrices and the transforms of no other group
        kTextureMatrixGroup, // texture transforms 0-7
        kStateGroupCount
    };
    uint64_t GetStateClock(StateGroup eGroup) const { return m_auiStateClocks[eGroup]; }

    // Counts since the device was made, for measuring what a frame asks of the device: draws the
    // checks let through, changes of the texture bound to a stage (any stage), and vertices a
    // drawing device blended on the processor for its draws.
    struct DrawStatistics
    {
        uint64_t uiDraws = 0;
        uint64_t uiTextureChanges = 0;
        uint64_t uiBlendedVertices = 0;
        // Scenes handed to the rasteriser in the middle of a frame to bound what it holds.
        uint64_t uiRasterScenesEnded = 0;
    };
    const DrawStatistics& GetDrawStatistics() const { return m_kDrawStatistics; }

protected:
    // Zeroed registers; software vertex processing on when the behaviour flags ask for it.
    D3DDeviceStateBase(const D3DCAPS9& kCaps, DWORD uiBehaviorFlags);
    // Lets go of the bound shaders.
    ~D3DDeviceStateBase() override;

    // Back to the device defaults (as after creation or Reset): default render, stage and sampler
    // states, z-buffering as the automatic depth-stencil surface says, no textures, transforms,
    // material, shaders, declaration or FVF. Constant registers, viewport and software vertex
    // processing are kept.
    void ResetStoredStates(bool bAutoDepthStencil);

    D3DCAPS9 m_kCaps;
    DWORD m_uiBehaviorFlags;
    D3DVIEWPORT9 m_kViewport;
    D3DMATERIAL9 m_kMaterial;
    std::map<uint32_t, D3DMATRIX> m_kTransforms;
    // Every light set, with its enable flag; the enabled ones in enabling order.
    static constexpr DWORD kMaxLightIndex = 4096;
    struct LightSlot
    {
        D3DLIGHT9 kLight;
        bool bEnabled = false;
    };
    std::map<DWORD, LightSlot> m_kLights;
    std::vector<DWORD> m_kEnabledLights;
    DWORD m_auiRenderStates[kRenderStateCount] = {};
    DWORD m_aauiStageStates[kMaxStages][kStageStateCount] = {};
    DWORD m_aauiSamplerStates[kMaxStages][kSamplerStateCount] = {};
    IDirect3DBaseTexture9* m_apkTextures[kMaxStages] = {};
    DrawStatistics m_kDrawStatistics;
    IDirect3DVertexShader9* m_pkVertexShader = nullptr;
    IDirect3DPixelShader9* m_pkPixelShader = nullptr;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    DWORD m_uiFVF = 0;
    BOOL m_bSoftwareVertexProcessing = 0;
    float m_fNPatchSegments = 0.0f;
    std::vector<float> m_kVertexConstantsF;
    std::vector<float> m_kPixelConstantsF;
    std::vector<int32_t> m_kVertexConstantsI;
    std::vector<int32_t> m_kPixelConstantsI;
    std::vector<BOOL> m_kVertexConstantsB;
    std::vector<BOOL> m_kPixelConstantsB;
    // Change clocks of the constant registers: every Set stamps its registers with the next tick,
    // so a drawing device uploads only registers changed since it last looked. Integer and
    // boolean registers share one stamp per shader kind.
    uint64_t m_uiConstantClock = 0;
    std::vector<uint64_t> m_kVertexFloatStamps;
    std::vector<uint64_t> m_kPixelFloatStamps;
    uint64_t m_auiStateClocks[kStateGroupCount] = {};
    void MoveStateClock(StateGroup eGroup) { ++m_auiStateClocks[eGroup]; }
    uint64_t m_uiVertexIntBoolStamp = 0;
    uint64_t m_uiPixelIntBoolStamp = 0;
};
} // namespace d3d9
