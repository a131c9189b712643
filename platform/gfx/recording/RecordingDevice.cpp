/*
 * Stands in for a Direct3D 9 device without drawing anything: calls become lines of text in the
 * machine's record, and the state they set is kept by the base classes. The usual path through a
 * method is to log the call, ask Fail for a planned error, check the arguments and then hand over
 * to the base. Because logging comes first, refused calls show up in the record too. The machine
 * is shared with the created resources and also supplies the window size, the cooperative level
 * and the resource numbers. Resources are named at creation, and later lines refer to them by that
 * name.
 */
#include "platform/gfx/recording/RecordingDevice.h"

#include "platform/gfx/d3d/D3DDefaultStates.h"
#include "platform/gfx/recording/RecordingDirect3D.h"
#include "platform/gfx/recording/RecordingResources.h"

#include <cstdio>
#include <cstring>

namespace d3d9
{
namespace
{
// The longest result, "0x" with eight digits and the terminator, takes 11 of the 16 characters.
// Zero gives "0x0".
std::string RecordingHex(uint32_t uiValue)
{
    char acText[16];
    std::snprintf(acText, sizeof(acText), "0x%x", uiValue);
    return acText;
}

// %g keeps six significant digits and drops trailing zeros, so 1.0 becomes "1" and 0.5 stays
// "0.5". Values that differ only beyond the sixth digit read the same in the log.
std::string RecordingFloat(float fValue)
{
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%g", static_cast<double>(fValue));
    return acText;
}

} // namespace

// Formats and other enumerations appear as their decimal values, so a 800 by 600 back buffer of
// D3DFMT_X8R8G8B8 starts with "800x600,22,". Only the interval is hexadecimal, which keeps
// D3DPRESENT_INTERVAL_IMMEDIATE readable as 0x80000000. The window handle is not part of the text.
std::string RecordingDevice::DescribeParameters(const D3DPRESENT_PARAMETERS& kP)
{
    return std::to_string(kP.BackBufferWidth) + "x" + std::to_string(kP.BackBufferHeight) + "," +
           std::to_string(kP.BackBufferFormat) + "," + std::to_string(kP.BackBufferCount) + "," +
           std::to_string(kP.MultiSampleType) + "," + std::to_string(kP.MultiSampleQuality) + "," +
           std::to_string(kP.SwapEffect) + "," + std::to_string(kP.Windowed) + "," +
           std::to_string(kP.EnableAutoDepthStencil) + "," + std::to_string(kP.AutoDepthStencilFormat) + "," +
           std::to_string(kP.Flags) + "," + std::to_string(kP.FullScreen_RefreshRateInHz) + "," +
           RecordingHex(kP.PresentationInterval);
}

RecordingDevice::RecordingDevice(std::shared_ptr<RecordingMachine> spMachine, RecordingDirect3D* pkDirect3D,
                                 const D3DCAPS9& kCaps, DWORD uiBehaviorFlags, D3DPRESENT_PARAMETERS& kParameters,
                                 const D3DDISPLAYMODE& kDesktopMode)
    : D3DDeviceBase(pkDirect3D, kCaps, uiBehaviorFlags, kDesktopMode), m_spMachine(std::move(spMachine))
{
    // The swap chain comes first because ResetStoredStates is given a value from m_kParameters,
    // and BuildSwapChain is what passes the parameters on to be stored.
    BuildSwapChain(kParameters);
    ResetStoredStates(m_kParameters.EnableAutoDepthStencil);
}

RecordingDevice::~RecordingDevice() { ReleaseTargets(); }

// The cast yields null for a null pointer as well as for a surface of another class, so callers
// need a single test for both.
D3DSurfaceBase* RecordingDevice::FindOwnSurface(IDirect3DSurface9* pkSurface) const
{
    return dynamic_cast<RecordingSurface*>(pkSurface);
}

// Only the last release is logged. The count is copied first because m_uiRefs is gone once the
// object has deleted itself, and for the same reason the line is recorded before the delete. The
// device must therefore have been created with new.
uint32_t RecordingDevice::Release()
{
    const uint32_t uiCount = --m_uiRefs;
    if (uiCount == 0)
    {
        Record("Release(device)");
        delete this;
    }
    return uiCount;
}

// uiProgramRefs is the number of references the program starts with: 0 for the swap chain's own
// surfaces, which the device holds, and 1 for a surface returned from a create call.
RecordingSurface* RecordingDevice::MakeSurface(const std::string& kName, UINT uiWidth, UINT uiHeight,
                                               D3DFORMAT eFormat, DWORD uiUsage, D3DPOOL ePool,
                                               D3DMULTISAMPLE_TYPE eSamples, DWORD uiQuality, bool bLockable,
                                               uint32_t uiProgramRefs)
{
    return new RecordingSurface(m_spRegistry, m_spMachine, kName,
                                D3DSurfaceBase::MakeDesc(eFormat, uiUsage, ePool, uiWidth, uiHeight, eSamples, uiQuality),
                                bLockable, uiProgramRefs);
}

// Used both for the first set of targets and by Reset. One back buffer surface is made whatever
// BackBufferCount says.
void RecordingDevice::BuildSwapChain(D3DPRESENT_PARAMETERS& kParameters)
{
    // Comes before the surfaces are made, because their sizes and formats are read from
    // kParameters after this call has had the window's client size to work with.
    StoreParameters(kParameters, m_spMachine->m_uiWindowClientWidth, m_spMachine->m_uiWindowClientHeight);
    // The old targets are let go before their replacements are made.
    ReleaseTargets();

    RecordingSurface* pkBack = MakeSurface("backbuffer", kParameters.BackBufferWidth, kParameters.BackBufferHeight,
                                           kParameters.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                           kParameters.MultiSampleType, kParameters.MultiSampleQuality,
                                           (kParameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, 0);
    // Stays null when no automatic depth buffer is wanted, and is handed on as null.
    RecordingSurface* pkDepth = nullptr;
    // The depth buffer takes its size and sample settings from the back buffer, as Direct3D needs
    // the two to match when they are used together. Unlike the back buffer it is never lockable.
    if (kParameters.EnableAutoDepthStencil)
        pkDepth = MakeSurface("autodepth", kParameters.BackBufferWidth, kParameters.BackBufferHeight,
                              kParameters.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                              kParameters.MultiSampleType, kParameters.MultiSampleQuality, false, 0);
    HoldImplicitSurfaces(pkBack, pkDepth);
}

// There is no planned failure to look up here, since the level set in the machine is itself the
// answer.
HRESULT RecordingDevice::TestCooperativeLevel()
{
    Record("TestCooperativeLevel()");
    return m_spMachine->m_hrCooperativeLevel;
}

// A planned failure returns before pCaps is touched.
HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* pCaps)
{
    Record("GetDeviceCaps()");
    if (const HRESULT hr = Fail("GetDeviceCaps"); Failed(hr))
        return hr;
    return D3DDeviceBase::GetDeviceCaps(pCaps);
}

// Logged and answered by the base class alone; Fail is not asked.
HRESULT RecordingDevice::GetDisplayMode(UINT uiSwapChain, D3DDISPLAYMODE* pMode)
{
    Record("GetDisplayMode(" + std::to_string(uiSwapChain) + ")");
    return D3DDeviceBase::GetDisplayMode(uiSwapChain, pMode);
}

HRESULT RecordingDevice::GetSwapChain(UINT uiSwapChain, IDirect3DSwapChain9** ppSwapChain)
{
    Record("GetSwapChain(" + std::to_string(uiSwapChain) + ")");
    return D3DDeviceBase::GetSwapChain(uiSwapChain, ppSwapChain);
}

// The checks run from the cheapest refusal to the rebuilding, and each early return leaves
// targets, states and cooperative level as they were. Only a level of D3DERR_DEVICELOST blocks the
// reset; D3DERR_DEVICENOTRESET lets it go on, which is how a program brings the device back.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* pParameters)
{
    // Written before the parameters are stored, so the line shows the values the caller passed in.
    Record(pParameters ? "Reset(" + DescribeParameters(*pParameters) + ")" : "Reset(null)");
    if (pParameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (m_spMachine->m_hrCooperativeLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    if (const HRESULT hr = Fail("Reset"); Failed(hr))
        return hr;
    // Asked before anything is released, so that a refusal leaves the present swap chain usable.
    if (!CanReset(*pParameters))
        return D3DERR_INVALIDCALL;
    // An optional hook that sees the caller's parameters and can still refuse the reset with an
    // error of its own.
    if (m_spMachine->m_kReset)
    {
        const HRESULT hr = m_spMachine->m_kReset(*pParameters);
        if (Failed(hr))
            return hr;
    }
    BuildSwapChain(*pParameters);
    ResetStoredStates(m_kParameters.EnableAutoDepthStencil);
    // Set last, once the targets and states are new, so that TestCooperativeLevel and Present
    // succeed again.
    m_spMachine->m_hrCooperativeLevel = D3D_OK;
    return D3D_OK;
}

// The rectangles, window and region are ignored and do not appear in the log.
HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    Record("Present()");
    // Any level other than D3D_OK is reported as lost, including D3DERR_DEVICENOTRESET;
    // TestCooperativeLevel is the call that tells the two apart.
    if (m_spMachine->m_hrCooperativeLevel != D3D_OK)
        return D3DERR_DEVICELOST;
    if (const HRESULT hr = Fail("Present"); Failed(hr))
        return hr;
    // Presenting between BeginScene and EndScene is refused, and the counter below counts
    // successful calls only.
    if (m_bInScene)
        return D3DERR_INVALIDCALL;
    ++m_uiPresentCount;
    return D3D_OK;
}

// The type is passed on to the base class but left out of the log line.
HRESULT RecordingDevice::GetBackBuffer(UINT uiSwapChain, UINT uiIndex, D3DBACKBUFFER_TYPE eType,
                                       IDirect3DSurface9** ppBack)
{
    Record("GetBackBuffer(" + std::to_string(uiSwapChain) + "," + std::to_string(uiIndex) + ")");
    return D3DDeviceBase::GetBackBuffer(uiSwapChain, uiIndex, eType, ppBack);
}

// The number is taken and the line written before any check, so a refused creation also uses up a
// name and appears in the log with it. Textures, cube textures and surfaces draw on the same
// source of numbers. When the call fails, *ppTexture is left as it was.
HRESULT RecordingDevice::CreateTexture(UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                                       D3DPOOL ePool, IDirect3DTexture9** ppTexture, HANDLE*)
{
    const std::string kName = "texture#" + std::to_string(m_spMachine->NextResourceId());
    Record("CreateTexture(" + std::to_string(uiWidth) + "," + std::to_string(uiHeight) + "," +
           std::to_string(uiLevels) + "," + RecordingHex(dwUsage) + "," + std::to_string(eFormat) + "," +
           std::to_string(ePool) + ")=" + kName);
    if (const HRESULT hr = Fail("CreateTexture"); Failed(hr))
        return hr;
    if (ppTexture == nullptr || uiWidth == 0 || uiHeight == 0)
        return D3DERR_INVALIDCALL;
    // Direct3D allows render targets only in the default pool.
    if ((dwUsage & D3DUSAGE_RENDERTARGET) && ePool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    *ppTexture = new RecordingTexture(m_spRegistry, m_spMachine, kName, uiWidth, uiHeight, uiLevels, dwUsage,
                                      eFormat, ePool);
    return D3D_OK;
}

// Follows CreateTexture, with one edge length in place of width and height. The shared handle is
// ignored here too.
HRESULT RecordingDevice::CreateCubeTexture(UINT uiEdgeLength, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                                           D3DPOOL ePool, IDirect3DCubeTexture9** ppCubeTexture, HANDLE*)
{
    const std::string kName = "cubetexture#" + std::to_string(m_spMachine->NextResourceId());
    Record("CreateCubeTexture(" + std::to_string(uiEdgeLength) + "," + std::to_string(uiLevels) + "," +
           RecordingHex(dwUsage) + "," + std::to_string(eFormat) + "," + std::to_string(ePool) + ")=" + kName);
    if (const HRESULT hr = Fail("CreateCubeTexture"); Failed(hr))
        return hr;
    if (ppCubeTexture == nullptr || uiEdgeLength == 0)
        return D3DERR_INVALIDCALL;
    *ppCubeTexture = new RecordingCubeTexture(m_spRegistry, m_spMachine, kName, uiEdgeLength, uiLevels, dwUsage,
                                              eFormat, ePool);
    return D3D_OK;
}

// bDiscard is logged but has no other effect. The surface is not lockable and starts with one
// reference, which belongs to the caller.
HRESULT RecordingDevice::CreateDepthStencilSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat,
                                                   D3DMULTISAMPLE_TYPE eMultiSample, DWORD dwQuality, BOOL bDiscard,
                                                   IDirect3DSurface9** ppSurface, HANDLE*)
{
    const std::string kName = "surface#" + std::to_string(m_spMachine->NextResourceId());
    Record("CreateDepthStencilSurface(" + std::to_string(uiWidth) + "," + std::to_string(uiHeight) + "," +
           std::to_string(eFormat) + "," + std::to_string(eMultiSample) + "," + std::to_string(dwQuality) + "," +
           std::to_string(bDiscard) + ")=" + kName);
    if (const HRESULT hr = Fail("CreateDepthStencilSurface"); Failed(hr))
        return hr;
    if (ppSurface == nullptr || uiWidth == 0 || uiHeight == 0)
        return D3DERR_INVALIDCALL;
    // Asks the machine whether the format can serve as a depth buffer with the desktop's format.
    // The function is called without a test for being set, so the machine must have one before
    // this point.
    if (!m_spMachine->m_kFormatCheck(m_kCaps.DeviceType, m_kDesktopMode.Format, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, eFormat))
        return D3DERR_INVALIDCALL;
    *ppSurface = MakeSurface(kName, uiWidth, uiHeight, eFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, eMultiSample,
                             dwQuality, false, 1);
    return D3D_OK;
}

// The surface is made lockable, without multisampling and with no usage flags; the pool is taken
// as given. The caller receives its one reference.
HRESULT RecordingDevice::CreateOffscreenPlainSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                                     IDirect3DSurface9** ppSurface, HANDLE*)
{
    const std::string kName = "surface#" + std::to_string(m_spMachine->NextResourceId());
    Record("CreateOffscreenPlainSurface(" + std::to_string(uiWidth) + "," + std::to_string(uiHeight) + "," +
           std::to_string(eFormat) + "," + std::to_string(ePool) + ")=" + kName);
    if (const HRESULT hr = Fail("CreateOffscreenPlainSurface"); Failed(hr))
        return hr;
    if (ppSurface == nullptr || uiWidth == 0 || uiHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = MakeSurface(kName, uiWidth, uiHeight, eFormat, 0, ePool, D3DMULTISAMPLE_NONE, 0, true, 1);
    return D3D_OK;
}

// Checks for null and reports success, but copies no pixels: the destination keeps what it held.
HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface)
{
    Record("GetRenderTargetData(" + RecordingNameOf(pRenderTarget) + "," + RecordingNameOf(pDestSurface) + ")");
    if (const HRESULT hr = Fail("GetRenderTargetData"); Failed(hr))
        return hr;
    if (pRenderTarget == nullptr || pDestSurface == nullptr)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT RecordingDevice::GetFrontBufferData(UINT uiSwapChain, IDirect3DSurface9* pDestSurface)
{
    Record("GetFrontBufferData(" + std::to_string(uiSwapChain) + "," + RecordingNameOf(pDestSurface) + ")");
    if (const HRESULT hr = Fail("GetFrontBufferData"); Failed(hr))
        return hr;
    // Swap chain 0 is the only one accepted. As with GetRenderTargetData, the destination is not
    // written.
    if (pDestSurface == nullptr || uiSwapChain != 0)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Only the rules of the call are checked; no texels move from source to destination.
HRESULT RecordingDevice::UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture)
{
    Record("UpdateTexture(" + RecordingNameOf(pSourceTexture) + "," + RecordingNameOf(pDestinationTexture) + ")");
    if (const HRESULT hr = Fail("UpdateTexture"); Failed(hr))
        return hr;
    // A null pointer gives null here just as an object of another class does, so the test below
    // covers both.
    auto* pkSource = dynamic_cast<RecordingTexture*>(pSourceTexture);
    auto* pkDest = dynamic_cast<RecordingTexture*>(pDestinationTexture);
    // Direct3D updates from system memory into the default pool, and any other pairing is refused.
    if (pkSource == nullptr || pkDest == nullptr || pkSource->GetPool() != D3DPOOL_SYSTEMMEM ||
        pkDest->GetPool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

namespace
{
// A null rectangle means the whole surface and is written as "all". Otherwise the edges follow as
// left, top, right, bottom, such as "0,0,64,32", without brackets around them.
std::string RecordingRect(const RECT* pkRect)
{
    if (pkRect == nullptr)
        return "all";
    return std::to_string(pkRect->left) + "," + std::to_string(pkRect->top) + "," + std::to_string(pkRect->right) +
           "," + std::to_string(pkRect->bottom);
}
} // namespace

// The rectangles and the filter are only logged. Success depends on both surfaces being recording
// surfaces outside system memory, and nothing is copied.
HRESULT RecordingDevice::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                     IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                                     D3DTEXTUREFILTERTYPE eFilter)
{
    Record("StretchRect(" + RecordingNameOf(pSourceSurface) + "," + RecordingRect(pSourceRect) + "," +
           RecordingNameOf(pDestSurface) + "," + RecordingRect(pDestRect) + "," + std::to_string(eFilter) + ")");
    if (const HRESULT hr = Fail("StretchRect"); Failed(hr))
        return hr;
    D3DSurfaceBase* pkSource = FindOwnSurface(pSourceSurface);
    D3DSurfaceBase* pkDest = FindOwnSurface(pDestSurface);
    if (pkSource == nullptr || pkDest == nullptr || pkSource->GetPool() == D3DPOOL_SYSTEMMEM ||
        pkDest->GetPool() == D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// A planned failure returns before the base class is reached, so the target bound until then stays
// bound.
HRESULT RecordingDevice::SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget)
{
    Record("SetRenderTarget(" + std::to_string(dwIndex) + "," + RecordingNameOf(pRenderTarget) + ")");
    if (const HRESULT hr = Fail("SetRenderTarget"); Failed(hr))
        return hr;
    return D3DDeviceBase::SetRenderTarget(dwIndex, pRenderTarget);
}

// Reading a binding back is logged but cannot be made to fail through the machine.
HRESULT RecordingDevice::GetRenderTarget(DWORD dwIndex, IDirect3DSurface9** ppRenderTarget)
{
    Record("GetRenderTarget(" + std::to_string(dwIndex) + ")");
    return D3DDeviceBase::GetRenderTarget(dwIndex, ppRenderTarget);
}

// As with SetRenderTarget, the earlier binding survives a planned failure.
HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil)
{
    Record("SetDepthStencilSurface(" + RecordingNameOf(pNewZStencil) + ")");
    if (const HRESULT hr = Fail("SetDepthStencilSurface"); Failed(hr))
        return hr;
    return D3DDeviceBase::SetDepthStencilSurface(pNewZStencil);
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface)
{
    Record("GetDepthStencilSurface()");
    return D3DDeviceBase::GetDepthStencilSurface(ppZStencilSurface);
}

// A planned failure stops here, so the base class does not learn of the attempt and its scene
// state is unchanged.
HRESULT RecordingDevice::BeginScene()
{
    Record("BeginScene()");
    if (const HRESULT hr = Fail("BeginScene"); Failed(hr))
        return hr;
    return D3DDeviceBase::BeginScene();
}

HRESULT RecordingDevice::EndScene()
{
    Record("EndScene()");
    // The base class is not called when this fails, so an open scene is not closed by the failed
    // call.
    if (const HRESULT hr = Fail("EndScene"); Failed(hr))
        return hr;
    return D3DDeviceBase::EndScene();
}

// A clear of target 1 with a single rectangle reads "Clear(1,[0,0,64,32],0x1,0xff000000,1,0)". The
// colour is remembered on the bound targets only when no rectangles are given, since a partial
// clear does not leave a surface in one colour.
HRESULT RecordingDevice::Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR uiColor, float fZ,
                               DWORD dwStencil)
{
    std::string kRects;
    // A null pRects adds nothing whatever the count, which leaves an empty place between two
    // commas in the line.
    for (DWORD i = 0; pRects && i < dwCount; ++i)
        kRects += "[" + std::to_string(pRects[i].x1) + "," + std::to_string(pRects[i].y1) + "," +
                  std::to_string(pRects[i].x2) + "," + std::to_string(pRects[i].y2) + "]";
    Record("Clear(" + std::to_string(dwCount) + "," + kRects + "," + RecordingHex(dwFlags) + "," +
           RecordingHex(uiColor) + "," + RecordingFloat(fZ) + "," + std::to_string(dwStencil) + ")");
    if (const HRESULT hr = Fail("Clear"); Failed(hr))
        return hr;
    // Compared with D3D_OK and not with Failed, so a success code of another kind also ends the
    // call and is returned unchanged.
    if (const HRESULT hr = CheckClear(dwCount, pRects, dwFlags); hr != D3D_OK)
        return hr;
    // Every stored target is one of this device's (FindOwnSurface admits no other).
    if ((dwFlags & D3DCLEAR_TARGET) && dwCount == 0)
        for (D3DSurfaceBase* pkTarget : m_apkRenderTargets)
            if (pkTarget)
                static_cast<RecordingSurface*>(pkTarget)->SetClearColor(uiColor);
    return D3D_OK;
}

// The line holds the number of the transform but not the matrix, which goes to the base class
// only.
HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE eState, const D3DMATRIX* pMatrix)
{
    Record("SetTransform(" + std::to_string(eState) + ")");
    return D3DDeviceStateBase::SetTransform(eState, pMatrix);
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* pViewport)
{
    // Tested before logging because the line is built from the fields; a null viewport therefore
    // leaves no trace in the record.
    if (pViewport == nullptr)
        return D3DERR_INVALIDCALL;
    Record("SetViewport(" + std::to_string(pViewport->X) + "," + std::to_string(pViewport->Y) + "," +
           std::to_string(pViewport->Width) + "," + std::to_string(pViewport->Height) + "," +
           RecordingFloat(pViewport->MinZ) + "," + RecordingFloat(pViewport->MaxZ) + ")");
    return D3DDeviceStateBase::SetViewport(pViewport);
}

// None of the material's values are logged, so two different materials give the same line.
HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* pMaterial)
{
    Record("SetMaterial()");
    return D3DDeviceStateBase::SetMaterial(pMaterial);
}

// Only the index is logged; the light itself has to be read from the stored state.
HRESULT RecordingDevice::SetLight(DWORD dwIndex, const D3DLIGHT9* pLight)
{
    Record("SetLight(" + std::to_string(dwIndex) + ")");
    return D3DDeviceStateBase::SetLight(dwIndex, pLight);
}

HRESULT RecordingDevice::LightEnable(DWORD dwIndex, BOOL bEnable)
{
    // Any nonzero bEnable is logged as 1, while the base class receives the value as given.
    Record("LightEnable(" + std::to_string(dwIndex) + "," + std::to_string(bEnable ? 1 : 0) + ")");
    return D3DDeviceStateBase::LightEnable(dwIndex, bEnable);
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE eState, DWORD dwValue)
{
    Record("SetRenderState(" + std::to_string(eState) + "," + std::to_string(dwValue) + ")");
    return D3DDeviceStateBase::SetRenderState(eState, dwValue);
}

// The texture appears under the name it got at creation, which ties this line to the one that
// created it.
HRESULT RecordingDevice::SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture)
{
    Record("SetTexture(" + std::to_string(dwStage) + "," + RecordingNameOf(pTexture) + ")");
    return D3DDeviceStateBase::SetTexture(dwStage, pTexture);
}

// Stage, type and value are logged in that order, so modulating the colour in stage 0 gives
// "SetTextureStageState(0,1,4)".
HRESULT RecordingDevice::SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE eType, DWORD dwValue)
{
    Record("SetTextureStageState(" + std::to_string(dwStage) + "," + std::to_string(eType) + "," +
           std::to_string(dwValue) + ")");
    return D3DDeviceStateBase::SetTextureStageState(dwStage, eType, dwValue);
}

// Has the same form as the stage states: a linear magnification filter on sampler 0 gives
// "SetSamplerState(0,5,2)".
HRESULT RecordingDevice::SetSamplerState(DWORD dwSampler, D3DSAMPLERSTATETYPE eType, DWORD dwValue)
{
    Record("SetSamplerState(" + std::to_string(dwSampler) + "," + std::to_string(eType) + "," +
           std::to_string(dwValue) + ")");
    return D3DDeviceStateBase::SetSamplerState(dwSampler, eType, dwValue);
}

// Unlike LightEnable, this logs the BOOL as the number it was passed.
HRESULT RecordingDevice::SetSoftwareVertexProcessing(BOOL bSoftware)
{
    Record("SetSoftwareVertexProcessing(" + std::to_string(bSoftware) + ")");
    return D3DDeviceStateBase::SetSoftwareVertexProcessing(bSoftware);
}

// The format is a set of flags and so is written in hexadecimal: D3DFVF_XYZ with D3DFVF_DIFFUSE
// gives "SetFVF(0x42)".
HRESULT RecordingDevice::SetFVF(DWORD dwFVF)
{
    Record("SetFVF(" + RecordingHex(dwFVF) + ")");
    return D3DDeviceStateBase::SetFVF(dwFVF);
}

HRESULT RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration)
{
    Record("SetVertexDeclaration(" + RecordingNameOf(pDeclaration) + ")");
    return D3DDeviceStateBase::SetVertexDeclaration(pDeclaration);
}

namespace
{
// A created shader with its log name.
template <class Interface>
class RecordingShader final : public D3DShaderObject<Interface>, public RecordingNamed
{
public:
    RecordingShader(D3DShaderCode kCode, std::string strName)
        : D3DShaderObject<Interface>(std::move(kCode)), m_strName(std::move(strName))
    {
    }
    const std::string& GetRecordingName() const override { return m_strName; }

private:
    std::string m_strName;
};
} // namespace

// The line has the size of the code but no name, because the name is only given in
// MakeVertexShader. On a planned failure the caller's pointer is cleared, which the texture and
// surface calls do not do.
HRESULT RecordingDevice::CreateVertexShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DVertexShader9** ppShader)
{
    Record("CreateVertexShader(" + std::to_string(uiCodeBytes) + ")");
    if (const HRESULT hr = Fail("CreateVertexShader"); Failed(hr))
    {
        if (ppShader)
            *ppShader = nullptr;
        return hr;
    }
    return D3DDeviceBase::CreateVertexShader(pFunction, uiCodeBytes, ppShader);
}

// Logs and fails in the same way as CreateVertexShader, under its own failure name.
HRESULT RecordingDevice::CreatePixelShader(const DWORD* pFunction, UINT uiCodeBytes, IDirect3DPixelShader9** ppShader)
{
    Record("CreatePixelShader(" + std::to_string(uiCodeBytes) + ")");
    if (const HRESULT hr = Fail("CreatePixelShader"); Failed(hr))
    {
        if (ppShader)
            *ppShader = nullptr;
        return hr;
    }
    return D3DDeviceBase::CreatePixelShader(pFunction, uiCodeBytes, ppShader);
}

// Vertex shaders are numbered by their own counter and not by the machine's resource numbers. The
// counter is raised before use, so with two already made the next is "vs3".
IDirect3DVertexShader9* RecordingDevice::MakeVertexShader(D3DShaderCode kCode)
{
    return new RecordingShader<IDirect3DVertexShader9>(std::move(kCode), "vs" + std::to_string(++m_uiVertexShaders));
}

// Pixel shaders have a separate counter, so "vs1" and "ps1" can exist side by side.
IDirect3DPixelShader9* RecordingDevice::MakePixelShader(D3DShaderCode kCode)
{
    return new RecordingShader<IDirect3DPixelShader9>(std::move(kCode), "ps" + std::to_string(++m_uiPixelShaders));
}

HRESULT RecordingDevice::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    Record("SetVertexShader(" + RecordingNameOf(pShader) + ")");
    return D3DDeviceStateBase::SetVertexShader(pShader);
}

HRESULT RecordingDevice::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    Record("SetPixelShader(" + RecordingNameOf(pShader) + ")");
    return D3DDeviceStateBase::SetPixelShader(pShader);
}

// The six constant setters log the first register and the number of registers, not the data: two
// registers from 4 on give "SetVertexShaderConstantF(4,2)". The stored floats can be read back
// with GetVertexConstantF and GetPixelConstantF.
HRESULT RecordingDevice::SetVertexShaderConstantF(UINT uiStart, const float* pData, UINT uiCount)
{
    RecordRegisters("SetVertexShaderConstantF", uiStart, uiCount);
    return D3DDeviceStateBase::SetVertexShaderConstantF(uiStart, pData, uiCount);
}

// uiCount is in registers of four integers, not in single integers.
HRESULT RecordingDevice::SetVertexShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount)
{
    RecordRegisters("SetVertexShaderConstantI", uiStart, uiCount);
    return D3DDeviceStateBase::SetVertexShaderConstantI(uiStart, pData, uiCount);
}

// A boolean register holds a single BOOL, so here the count equals the number of values in pData.
HRESULT RecordingDevice::SetVertexShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount)
{
    RecordRegisters("SetVertexShaderConstantB", uiStart, uiCount);
    return D3DDeviceStateBase::SetVertexShaderConstantB(uiStart, pData, uiCount);
}

// Logged before the base class checks the range, so a refused call is in the record as well.
HRESULT RecordingDevice::SetPixelShaderConstantF(UINT uiStart, const float* pData, UINT uiCount)
{
    RecordRegisters("SetPixelShaderConstantF", uiStart, uiCount);
    return D3DDeviceStateBase::SetPixelShaderConstantF(uiStart, pData, uiCount);
}

HRESULT RecordingDevice::SetPixelShaderConstantI(UINT uiStart, const int32_t* pData, UINT uiCount)
{
    RecordRegisters("SetPixelShaderConstantI", uiStart, uiCount);
    return D3DDeviceStateBase::SetPixelShaderConstantI(uiStart, pData, uiCount);
}

HRESULT RecordingDevice::SetPixelShaderConstantB(UINT uiStart, const BOOL* pData, UINT uiCount)
{
    RecordRegisters("SetPixelShaderConstantB", uiStart, uiCount);
    return D3DDeviceStateBase::SetPixelShaderConstantB(uiStart, pData, uiCount);
}

// Keeps the lines of the six setters in one form; pcCall is the method's name as it should appear
// in the log.
void RecordingDevice::RecordRegisters(const char* pcCall, UINT uiStart, UINT uiCount)
{
    Record(std::string(pcCall) + "(" + std::to_string(uiStart) + "," + std::to_string(uiCount) + ")");
}

// Four floats make up a register, so register 5 starts at element 20. A number past the end gives
// null. The result points into the live store, so later calls to the setter show through it.
const float* RecordingDevice::GetVertexConstantF(UINT uiRegister) const
{
    return uiRegister < kVertexFloatRegisters ? &m_kVertexConstantsF[uiRegister * 4] : nullptr;
}

// Has its own limit, since the pixel registers are a separate store from the vertex registers.
const float* RecordingDevice::GetPixelConstantF(UINT uiRegister) const
{
    return uiRegister < kPixelFloatRegisters ? &m_kPixelConstantsF[uiRegister * 4] : nullptr;
}

// The offset is logged before the stride, in the order of the parameters: a whole buffer of
// 24-byte vertices on stream 0 ends in ",0,24)".
HRESULT RecordingDevice::SetStreamSource(UINT uiStream, IDirect3DVertexBuffer9* pStreamData, UINT uiOffsetInBytes,
                                         UINT uiStride)
{
    Record("SetStreamSource(" + std::to_string(uiStream) + "," + RecordingNameOf(pStreamData) + "," +
           std::to_string(uiOffsetInBytes) + "," + std::to_string(uiStride) + ")");
    return D3DDeviceBase::SetStreamSource(uiStream, pStreamData, uiOffsetInBytes, uiStride);
}

// The index format is not in this line; it belongs to the buffer, which can be found in the log by
// its name.
HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    Record("SetIndices(" + RecordingNameOf(pIndexData) + ")");
    return D3DDeviceBase::SetIndices(pIndexData);
}
} // namespace d3d9
