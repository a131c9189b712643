/*
 * Holds the counted Direct3D surface behind an engine buffer and remembers in static members which
 * surface the device has at each render-target index. TakeSurface stores a surface and derives its
 * pixel format; AttachToBuffer then links the data to a buffer or makes one of the surface's size.
 * SetRenderTarget calls the device only when the cache holds something else. The cache keeps plain
 * pointers without references, so code that changes a binding on the device directly must record
 * it through the static setters.
 */
#include "engine/render/targets/NiDX92DBufferData.h"

#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

IDirect3DSurface9* NiDX92DBufferData::ms_apkBoundTargets[kMaxBoundTargets] = {};
IDirect3DSurface9* NiDX92DBufferData::ms_pkBoundDepthStencil = nullptr;
uint32_t NiDX92DBufferData::ms_uiMaxBuffersPerGroup = 1;
bool NiDX92DBufferData::ms_bIndependentBitDepths = false;
bool NiDX92DBufferData::ms_bGroupLimitsSet = false;

namespace
{
// The size of an engine buffer has no setter; a reset that changes the back-buffer size must
// still resize the buffer that owns it.
struct BufferSizeAccess : Ni2DBuffer
{
    static void Set(Ni2DBuffer& kBuffer, uint32_t uiWidth, uint32_t uiHeight)
    {
        // Naming the member through the derived struct passes the access check, yet the pointer
        // applies to any Ni2DBuffer; no BufferSizeAccess object is ever made.
        kBuffer.*(&BufferSizeAccess::m_uiWidth) = uiWidth;
        kBuffer.*(&BufferSizeAccess::m_uiHeight) = uiHeight;
    }
};
} // namespace

NiDX92DBufferData::~NiDX92DBufferData() = default;

uint32_t NiDX92DBufferData::GetWidth() const { return m_pkBuffer ? m_pkBuffer->GetWidth() : 0; }

uint32_t NiDX92DBufferData::GetHeight() const { return m_pkBuffer ? m_pkBuffer->GetHeight() : 0; }

bool NiDX92DBufferData::Shutdown()
{
    ReleaseReferences();
    return true;
}

bool NiDX92DBufferData::Recreate(IDirect3DDevice9*) { return false; }

bool NiDX92DBufferData::SetRenderTarget(IDirect3DDevice9* pkDevice, uint32_t uiIndex)
{
    // Both bounds count: with the initial limit of 1 only index 0 passes, and a limit of 8 still
    // stops at index 3, the last cache slot.
    if (!m_kSurface || uiIndex >= ms_uiMaxBuffersPerGroup || uiIndex >= kMaxBoundTargets || pkDevice == nullptr)
        return false;
    if (ms_apkBoundTargets[uiIndex] != m_kSurface.Get())
    {
        if (Failed(pkDevice->SetRenderTarget(uiIndex, m_kSurface.Get())))
            return false;
        // Written only after the device accepted the surface, so a refused call leaves the old
        // entry and the next call tries again.
        ms_apkBoundTargets[uiIndex] = m_kSurface.Get();
    }
    return true;
}

bool NiDX92DBufferData::SetDepthTarget(IDirect3DDevice9*) { return false; }

// Buffer pointer and pixel format stay, so a later Recreate can still take the size from the
// buffer.
void NiDX92DBufferData::ReleaseReferences() { m_kSurface.Reset(); }

IDirect3DSurface9* NiDX92DBufferData::GetBoundRenderTarget(uint32_t uiIndex)
{
    return uiIndex < kMaxBoundTargets ? ms_apkBoundTargets[uiIndex] : nullptr;
}

void NiDX92DBufferData::SetBoundRenderTarget(uint32_t uiIndex, IDirect3DSurface9* pkSurface)
{
    if (uiIndex < kMaxBoundTargets)
        ms_apkBoundTargets[uiIndex] = pkSurface;
}

bool NiDX92DBufferData::ClearRenderTarget(IDirect3DDevice9* pkDevice, uint32_t uiIndex)
{
    // Direct3D 9 refuses a null render target at index 0, so only 1 to 3 can be cleared.
    if (uiIndex == 0 || uiIndex >= kMaxBoundTargets || pkDevice == nullptr)
        return false;
    if (Failed(pkDevice->SetRenderTarget(uiIndex, nullptr)))
        return false;
    ms_apkBoundTargets[uiIndex] = nullptr;
    return true;
}

bool NiDX92DBufferData::ClearDepthTarget(IDirect3DDevice9* pkDevice)
{
    if (pkDevice == nullptr || Failed(pkDevice->SetDepthStencilSurface(nullptr)))
        return false;
    ms_pkBoundDepthStencil = nullptr;
    return true;
}

void NiDX92DBufferData::SetGroupLimits(uint32_t uiMaxBuffers, bool bIndependentBitDepths)
{
    ms_uiMaxBuffersPerGroup = uiMaxBuffers;
    ms_bIndependentBitDepths = bIndependentBitDepths;
    ms_bGroupLimitsSet = true;
}

// Changes only the bookkeeping; the device is not called and keeps its bindings.
void NiDX92DBufferData::ResetBindingCache()
{
    for (IDirect3DSurface9*& pkSurface : ms_apkBoundTargets)
        pkSurface = nullptr;
    ms_pkBoundDepthStencil = nullptr;
    ms_uiMaxBuffersPerGroup = 1;
    ms_bIndependentBitDepths = false;
    ms_bGroupLimitsSet = false;
}

bool NiDX92DBufferData::TakeSurface(IDirect3DSurface9* pkSurface)
{
    // Reset takes the caller's reference without adding one. The surface stays held even when a
    // later step returns false.
    m_kSurface.Reset(pkSurface);
    D3DSURFACE_DESC kDesc;
    if (!m_kSurface || Failed(m_kSurface->GetDesc(&kDesc)))
        return false;
    m_spPixelFormat = NiDX9Renderer::NewDescFromD3DFormat(kDesc.Format);
    return m_spPixelFormat != nullptr;
}

bool NiDX92DBufferData::AttachToBuffer(NiRefPtr<Ni2DBuffer>& rspBuffer, bool bDepth)
{
    if (rspBuffer)
    {
        rspBuffer->SetRendererData(this);
        m_pkBuffer = rspBuffer.get();
        return true;
    }
    D3DSURFACE_DESC kDesc;
    if (!m_kSurface || Failed(m_kSurface->GetDesc(&kDesc)))
        return false;
    if (bDepth)
        rspBuffer = NiDepthStencilBuffer::Create(kDesc.Width, kDesc.Height, this);
    else
        rspBuffer = Ni2DBuffer::Create(kDesc.Width, kDesc.Height, this);
    // A plain pointer: the caller's rspBuffer is what keeps a newly made buffer alive.
    m_pkBuffer = rspBuffer.get();
    return rspBuffer != nullptr;
}

void NiDX92DBufferData::ResizeBufferToSurface()
{
    D3DSURFACE_DESC kDesc;
    if (m_pkBuffer && m_kSurface && Succeeded(m_kSurface->GetDesc(&kDesc)))
        BufferSizeAccess::Set(*m_pkBuffer, kDesc.Width, kDesc.Height);
}
