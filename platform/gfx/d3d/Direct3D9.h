#pragma once
// The Direct3D 9 operations the renderer calls: the Direct3D object (adapters, display modes,
// format checks, capabilities, device creation), the device (frames, clears, targets, states,
// transforms, shader constants, reset and presentation) and its resources (surfaces, textures,
// swap chains).
//
// Two devices stand behind these interfaces: the OpenGL device (GLDirect3D.h) that draws for real
// on the program's window or an offscreen context, and the recording device (RecordingDirect3D.h) that
// tests configure and whose calls they read back. Objects are reference-counted like the
// platform's: the creator holds one reference; Release of the last one destroys. Main thread only;
// results are HRESULT codes of D3D9Types.h, never exceptions.
#include "platform/gfx/d3d/D3D9BufferTypes.h"
#include "platform/gfx/d3d/D3D9Types.h"

namespace d3d9
{
class IDirect3DDevice9;

class IUnknownD3D
{
public:
    virtual uint32_t AddRef() = 0;
    // Drops a reference; the last one destroys the object. Returns the new count.
    virtual uint32_t Release() = 0;

protected:
    virtual ~IUnknownD3D() = default;
};

// A two-dimensional image: a back buffer, a depth-stencil buffer, a texture level or a surface in
// system memory.
class IDirect3DSurface9 : public IUnknownD3D
{
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    // Maps the surface (or the rectangle) for the CPU; system-memory surfaces and lockable back
    // buffers only. D3DERR_INVALIDCALL while already locked.
    virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IUnknownD3D
{
public:
    virtual D3DRESOURCETYPE GetType() = 0;
    virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc) = 0;
    // The surface of a level, with a reference for the caller.
    virtual HRESULT GetSurfaceLevel(UINT uiLevel, IDirect3DSurface9** ppSurface) = 0;
    // Locks and unlocks a level's surface (as its LockRect and UnlockRect).
    virtual HRESULT LockRect(UINT uiLevel, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) = 0;
    virtual HRESULT UnlockRect(UINT uiLevel) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc) = 0;
    // The surface of a face's level, with a reference for the caller.
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES eFace, UINT uiLevel, IDirect3DSurface9** ppSurface) = 0;
};

// Vertex and index buffers. Lock maps bytes [offset, offset + size) (size 0: to the end) for the
// CPU; D3DLOCK_DISCARD (dynamic buffers) gives fresh storage, D3DLOCK_NOOVERWRITE promises not
// to touch bytes a pending draw uses. A range past the end or a second lock is refused.
class IDirect3DVertexBuffer9 : public IUnknownD3D
{
public:
    virtual HRESULT Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};
class IDirect3DIndexBuffer9 : public IUnknownD3D
{
public:
    virtual HRESULT Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};
// Device objects the renderer binds; they carry only their reference count.
class IDirect3DVertexShader9 : public IUnknownD3D
{
};
class IDirect3DPixelShader9 : public IUnknownD3D
{
};
// The elements of a vertex declaration (D3DDECL_END() included): with null elements only the
// count is told.
class IDirect3DVertexDeclaration9 : public IUnknownD3D
{
public:
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* puiCount) = 0;
};

class IDirect3DSwapChain9 : public IUnknownD3D
{
public:
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const void* pDirtyRegion, DWORD dwFlags) = 0;
    // Copies the last presented image into a system-memory A8R8G8B8 surface of the same size.
    virtual HRESULT GetFrontBufferData(IDirect3DSurface9* pDestSurface) = 0;
    virtual HRESULT GetBackBuffer(UINT uiIndex, D3DBACKBUFFER_TYPE eType, IDirect3DSurface9** ppBackBuffer) = 0;
    virtual HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* pParameters) = 0;
};

class IDirect3DDevice9 : public IUnknownD3D
{
public:
    // D3D_OK while usable; D3DERR_DEVICELOST while lost and not yet resettable;
    // D3DERR_DEVICENOTRESET once a Reset may succeed.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
    virtual HRESULT GetDisplayMode(UINT uiSwapChain, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT GetSwapChain(UINT uiSwapChain, IDirect3DSwapChain9** ppSwapChain) = 0;
    // Rebuilds the implicit swap chain with new parameters. Refused with D3DERR_INVALIDCALL while
    // the program still holds a reference to a default-pool resource (the implicit back buffer
    // and depth-stencil surface included); on success every state returns to its default and the
    // new implicit surfaces are bound.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pParameters) = 0;
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const void* pDirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT uiSwapChain, UINT uiIndex, D3DBACKBUFFER_TYPE eType,
                                  IDirect3DSurface9** ppBackBuffer) = 0;

    virtual HRESULT CreateTexture(UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                                  D3DPOOL ePool, IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateCubeTexture(UINT uiEdgeLength, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                                      D3DPOOL ePool, IDirect3DCubeTexture9** ppCubeTexture,
                                      HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat,
                                              D3DMULTISAMPLE_TYPE eMultiSample, DWORD dwQuality, BOOL bDiscard,
                                              IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                                IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
    // Copies a render target into a system-memory surface of the same size and format.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) = 0;
    virtual HRESULT GetFrontBufferData(UINT uiSwapChain, IDirect3DSurface9* pDestSurface) = 0;
    // Copies every level of a system-memory texture into a default-pool texture of the same
    // format and level sizes.
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture) = 0;
    // Copies a rectangle of one device surface into a rectangle of another (whole surfaces for
    // null), scaling with the filter; both surfaces live on the device (not system memory).
    virtual HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                                D3DTEXTUREFILTERTYPE eFilter) = 0;

    // Index 0 never takes null. Setting target 0 resets the viewport to the whole target.
    virtual HRESULT SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget) = 0;
    // The bound surface with a reference for the caller; D3DERR_NOTFOUND when none is bound.
    virtual HRESULT GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppRenderTarget) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Clears the rectangles (or the whole viewport when there are none) of the bound targets.
    virtual HRESULT Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR uiColor, float fZ,
                          DWORD dwStencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE eState, D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* pMaterial) = 0;
    // Lights by index (any index up to 4095); GetLight of a light never set is D3DERR_INVALIDCALL.
    virtual HRESULT SetLight(DWORD dwIndex, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT GetLight(DWORD dwIndex, D3DLIGHT9* pLight) = 0;
    // Enabling a light never set first sets the default light (white directional along +z).
    virtual HRESULT LightEnable(DWORD dwIndex, BOOL bEnable) = 0;
    virtual HRESULT GetLightEnable(DWORD dwIndex, BOOL* pEnable) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE eState, DWORD* pValue) = 0;
    virtual HRESULT SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue) = 0;
    virtual HRESULT GetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD* pValue) = 0;
    virtual HRESULT SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue) = 0;
    virtual HRESULT GetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD* pValue) = 0;

    // Only devices created with mixed vertex processing may switch.
    // Segments of curved-surface tessellation (0 turns it off); kept, no surface is tessellated.
    virtual HRESULT SetNPatchMode(float fSegments) = 0;
    virtual float GetNPatchMode() = 0;
    virtual HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) = 0;
    virtual BOOL GetSoftwareVertexProcessing() = 0;
    virtual HRESULT SetFVF(DWORD dwFVF) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration) = 0;
    // A shader from its code: uiCodeBytes bytes of tokens that must hold the end token (the
    // platform's form reads up to it unbounded; ours is bounded by the size the caller knows).
    // Code the device cannot run (a version above its caps, an instruction it does not carry out)
    // is refused with D3DERR_INVALIDCALL and no shader.
    virtual HRESULT CreateVertexShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DVertexShader9** ppShader) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DPixelShader9** ppShader) = 0;
    // Binding holds a reference to the shader until another (or none) is bound.
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    // The bound shader with a reference for the caller (null when none).
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
    // Read the constant registers back; a range past the last register is refused.
    virtual HRESULT GetVertexShaderConstantF(UINT uiStartRegister, float* pData, UINT uiVector4fCount) = 0;
    virtual HRESULT GetVertexShaderConstantI(UINT uiStartRegister, int32_t* pData, UINT uiVector4iCount) = 0;
    virtual HRESULT GetVertexShaderConstantB(UINT uiStartRegister, BOOL* pData, UINT uiBoolCount) = 0;
    virtual HRESULT GetPixelShaderConstantF(UINT uiStartRegister, float* pData, UINT uiVector4fCount) = 0;
    virtual HRESULT GetPixelShaderConstantI(UINT uiStartRegister, int32_t* pData, UINT uiVector4iCount) = 0;
    virtual HRESULT GetPixelShaderConstantB(UINT uiStartRegister, BOOL* pData, UINT uiBoolCount) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT uiStartRegister, const float* pData, UINT uiVector4fCount) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT uiStartRegister, const int32_t* pData, UINT uiVector4iCount) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT uiStartRegister, const BOOL* pData, UINT uiBoolCount) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT uiStartRegister, const float* pData, UINT uiVector4fCount) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT uiStartRegister, const int32_t* pData, UINT uiVector4iCount) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT uiStartRegister, const BOOL* pData, UINT uiBoolCount) = 0;
    virtual HRESULT SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9* pStreamData, UINT uiOffsetInBytes,
                                    UINT uiStride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;

    // Buffers: a length of 0 or (index buffers) a format other than INDEX16/INDEX32 is refused.
    virtual HRESULT CreateVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                                      IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;
    // A declaration of the elements up to D3DDECL_END(); more than 64 elements, a stream past 15 or
    // an unknown type is refused.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                            IDirect3DVertexDeclaration9** ppDeclaration) = 0;
    // Draws from the bound stream 0 (and index buffer). Counts that reach past a bound buffer, a
    // stride of 0 or nothing bound are refused with D3DERR_INVALIDCALL and draw nothing.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                         UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount) = 0;

    // The display's gamma ramp of the swap chain: kept by the device (GetGammaRamp reads it back)
    // and shown where the window system offers a gamma ramp. A null ramp changes nothing.
    virtual void SetGammaRamp(UINT uiSwapChain, DWORD dwFlags, const D3DGAMMARAMP* pRamp) = 0;
    // The last ramp set; the identity ramp (level i -> i * 257) before any.
    virtual void GetGammaRamp(UINT uiSwapChain, D3DGAMMARAMP* pRamp) = 0;
};

class IDirect3D9 : public IUnknownD3D
{
public:
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT uiAdapter, DWORD dwFlags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
    virtual UINT GetAdapterModeCount(UINT uiAdapter, D3DFORMAT eFormat) = 0;
    virtual HRESULT EnumAdapterModes(UINT uiAdapter, D3DFORMAT eFormat, UINT uiMode, D3DDISPLAYMODE* pMode) = 0;
    // The desktop's current mode.
    virtual HRESULT GetAdapterDisplayMode(UINT uiAdapter, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT CheckDeviceType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                    D3DFORMAT eBackBufferFormat, BOOL bWindowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                      DWORD dwUsage, D3DRESOURCETYPE eResourceType, D3DFORMAT eCheckFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eSurfaceFormat,
                                               BOOL bWindowed, D3DMULTISAMPLE_TYPE eMultiSampleType,
                                               DWORD* pQualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                           D3DFORMAT eRenderTargetFormat, D3DFORMAT eDepthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DCAPS9* pCaps) = 0;
    // A new device with a reference for the caller. The back-buffer count of the parameters may
    // be lowered when it was more than the device allows; the call then fails.
    virtual HRESULT CreateDevice(UINT uiAdapter, D3DDEVTYPE eDeviceType, HWND hFocusWindow, DWORD dwBehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};

// Holds one reference on a Direct3D object; releases it when replaced or destroyed.
template <class T>
class D3DRef
{
public:
    D3DRef() = default;
    // Takes over a reference the caller holds.
    explicit D3DRef(T* pkObject) : m_pkObject(pkObject) {}
    D3DRef(const D3DRef& kOther) : m_pkObject(kOther.m_pkObject)
    {
        if (m_pkObject)
            m_pkObject->AddRef();
    }
    D3DRef(D3DRef&& kOther) noexcept : m_pkObject(kOther.m_pkObject) { kOther.m_pkObject = nullptr; }
    ~D3DRef() { Reset(); }
    D3DRef& operator=(const D3DRef& kOther)
    {
        if (kOther.m_pkObject)
            kOther.m_pkObject->AddRef();
        Reset(kOther.m_pkObject);
        return *this;
    }
    D3DRef& operator=(D3DRef&& kOther) noexcept
    {
        if (this != &kOther)
        {
            Reset(kOther.m_pkObject);
            kOther.m_pkObject = nullptr;
        }
        return *this;
    }

    // Releases the held object and takes over the given reference.
    void Reset(T* pkObject = nullptr)
    {
        T* pkOld = m_pkObject;
        m_pkObject = pkObject;
        if (pkOld)
            pkOld->Release();
    }
    // Adds a reference to the object and holds it.
    void Assign(T* pkObject)
    {
        if (pkObject)
            pkObject->AddRef();
        Reset(pkObject);
    }
    // The slot for an out-parameter; releases what was held first.
    T** Out()
    {
        Reset();
        return &m_pkObject;
    }
    T* Get() const { return m_pkObject; }
    T* operator->() const { return m_pkObject; }
    explicit operator bool() const { return m_pkObject != nullptr; }

private:
    T* m_pkObject = nullptr;
};
} // namespace d3d9
