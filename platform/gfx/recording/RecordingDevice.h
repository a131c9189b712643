#pragma once
// The recording device: keeps every state it is given (readable through the Get operations and
// the accessors below), answers creation, reset and loss as its RecordingMachine says, and logs
// every call. It draws nothing.
#include "platform/gfx/d3d/D3DDeviceBase.h"
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/recording/RecordingMachine.h"

#include <memory>
#include <string>
#include <vector>

namespace d3d9
{
class RecordingDirect3D;
class RecordingSurface;

class RecordingDevice final : public D3DDeviceBase
{
public:
    RecordingDevice(std::shared_ptr<RecordingMachine> spMachine, RecordingDirect3D* pkDirect3D,
                    const D3DCAPS9& kCaps, DWORD uiBehaviorFlags, D3DPRESENT_PARAMETERS& kParameters,
                    const D3DDISPLAYMODE& kDesktopMode);

    // "w x h fmt count ms q swap windowed autodepth dsfmt flags refresh interval" of a record,
    // as the log shows presentation parameters: "640x480,22,1,0,0,1,1,1,75,0,0,0x80000000".
    static std::string DescribeParameters(const D3DPRESENT_PARAMETERS& kParameters);

    uint32_t Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT uiSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT GetSwapChain(UINT uiSwapChain, IDirect3DSwapChain9** ppSwapChain) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT uiSwapChain, UINT uiIndex, D3DBACKBUFFER_TYPE eType,
                          IDirect3DSurface9** ppBackBuffer) override;
    HRESULT CreateTexture(UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                          D3DPOOL ePool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateCubeTexture(UINT uiEdgeLength, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                              IDirect3DCubeTexture9** ppCubeTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat,
                                      D3DMULTISAMPLE_TYPE eMultiSample, DWORD dwQuality, BOOL bDiscard,
                                      IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT GetFrontBufferData(UINT uiSwapChain, IDirect3DSurface9* pDestSurface) override;
    // Logs "UpdateTexture(source,destination)"; both must be textures of the device.
    HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) override;
    // Logs "StretchRect(source,l,t,r,b,destination,l,t,r,b,filter)" (rectangles as "all" when
    // null); refused for surfaces that are not the device's or live in system memory.
    HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                        const RECT* pDestRect, D3DTEXTUREFILTERTYPE eFilter) override;
    HRESULT SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR uiColor, float fZ,
                  DWORD dwStencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT SetLight(DWORD dwIndex, const D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD dwIndex, BOOL bEnable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) override;
    HRESULT SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue) override;
    HRESULT SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue) override;
    HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) override;
    HRESULT SetFVF(DWORD dwFVF) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration) override;
    // Logged as "CreateVertexShader(<bytes>)" / "CreatePixelShader(<bytes>)"; a failure set on the
    // machine under that name answers first, else the code is translated as on the OpenGL
    // device and the shader is named "vs<n>" / "ps<n>" in the log.
    HRESULT CreateVertexShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DVertexShader9** ppShader) override;
    HRESULT CreatePixelShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DPixelShader9** ppShader) override;
    using D3DDeviceStateBase::GetPixelShader;
    using D3DDeviceStateBase::GetVertexShader;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT SetVertexShaderConstantF(UINT uiStartRegister, const float* pData, UINT uiVector4fCount) override;
    HRESULT SetVertexShaderConstantI(UINT uiStartRegister, const int32_t* pData, UINT uiVector4iCount) override;
    HRESULT SetVertexShaderConstantB(UINT uiStartRegister, const BOOL* pData, UINT uiBoolCount) override;
    HRESULT SetPixelShaderConstantF(UINT uiStartRegister, const float* pData, UINT uiVector4fCount) override;
    HRESULT SetPixelShaderConstantI(UINT uiStartRegister, const int32_t* pData, UINT uiVector4iCount) override;
    HRESULT SetPixelShaderConstantB(UINT uiStartRegister, const BOOL* pData, UINT uiBoolCount) override;
    HRESULT SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9* pStreamData, UINT uiOffsetInBytes,
                            UINT uiStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    // Buffers and draws are logged as "CreateVertexBuffer(len,0xusage,0xfvf,pool)=name",
    // "CreateIndexBuffer(len,0xusage,fmt,pool)=name", "DrawPrimitive(type,start,count)" and
    // "DrawIndexedPrimitive(type,base,min,count,start,primitives)".
    HRESULT CreateVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    // Logged as "CreateVertexDeclaration(elements)" with the element count before the end.
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                    IDirect3DVertexDeclaration9** ppDeclaration) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                 UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount) override;

    // Read-back for tests (GetPresentParameters and GetPresentCount come with the device base).
    DWORD GetBehaviorFlags() const { return m_uiBehaviorFlags; }
    bool IsInScene() const { return m_bInScene; }
    IDirect3DBaseTexture9* GetBoundTexture(DWORD dwStage) const
    {
        return dwStage < kMaxStages ? m_apkTextures[dwStage] : nullptr;
    }
    IDirect3DVertexShader9* GetVertexShader() const { return m_pkVertexShader; }
    IDirect3DPixelShader9* GetPixelShader() const { return m_pkPixelShader; }
    DWORD GetFVF() const { return m_uiFVF; }
    IDirect3DVertexDeclaration9* GetVertexDeclaration() const { return m_pkDeclaration; }
    // A shader constant register's four values (floats as bits, integers) or a bool register.
    const float* GetVertexConstantF(UINT uiRegister) const;
    const float* GetPixelConstantF(UINT uiRegister) const;
    // The program's references to live default-pool resources block Reset.
    DeviceResourceRegistry& GetRegistry() { return *m_spRegistry; }
    RecordingMachine& GetMachine() { return *m_spMachine; }

private:
    ~RecordingDevice() override;
    D3DSurfaceBase* FindOwnSurface(IDirect3DSurface9* pkSurface) const override;
    HRESULT Fail(const char* pcName) const { return m_spMachine->FailureOf(pcName); }
    void Record(std::string kLine) { m_spMachine->Record(std::move(kLine)); }
    // Logs a shader-constant call as "Name(start,count)".
    void RecordRegisters(const char* pcCall, UINT uiStart, UINT uiCount);
    // Fills in the sizes and formats a device derives, then makes the implicit surfaces.
    void BuildSwapChain(D3DPRESENT_PARAMETERS& kParameters);
    RecordingSurface* MakeSurface(const std::string& kName, UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat,
                                  DWORD uiUsage, D3DPOOL ePool, D3DMULTISAMPLE_TYPE eSamples, DWORD uiQuality,
                                  bool bLockable, uint32_t uiProgramRefs);

    IDirect3DVertexShader9* MakeVertexShader(D3DShaderCode kCode) override;
    IDirect3DPixelShader9* MakePixelShader(D3DShaderCode kCode) override;
    D3DVertexBufferBase* MakeVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool) override;
    D3DIndexBufferBase* MakeIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool) override;

    std::shared_ptr<RecordingMachine> m_spMachine;
    std::string m_kNextBufferName;
    uint32_t m_uiVertexShaders = 0;
    uint32_t m_uiPixelShaders = 0;
};
} // namespace d3d9
