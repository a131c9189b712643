#pragma once
// NiDX92DBufferData: the renderer data of an engine 2-D buffer: the Direct3D surface behind it
// and the surface's pixel format. The family: texture buffers (a texture level), depth-stencil
// buffers (the device's automatic one, or additional ones) and on-screen buffers (the implicit
// back buffer).
//
// The owning buffer holds its data (counted); the data points back at the buffer without a
// reference. Binding to the device goes through a process-wide cache of the surfaces bound to
// render-target indices 0 to 3 and to the depth-stencil slot, so that a surface already bound is
// not set again. Main thread only.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <memory>


class NiDX92DBufferData : public Ni2DBuffer::RendererData
{
    NI_DECLARE_ROOT_TYPE_RECORD(NiDX92DBufferData)

public:
    static constexpr uint32_t kMaxBoundTargets = 4;

    ~NiDX92DBufferData() override;

    // Of the owning buffer (0 without one).
    virtual uint32_t GetWidth() const;
    virtual uint32_t GetHeight() const;
    const PixelFormatDesc* GetPixelFormat() const override { return m_spPixelFormat.get(); }
    // False; true for the implicit back buffer.
    virtual bool CanDisplayFrame() const { return false; }
    // False; the implicit back buffer presents the device.
    virtual bool DisplayFrame() { return false; }
    // Releases the Direct3D references; true.
    virtual bool Shutdown();
    // Takes the surfaces again after a device reset; false here.
    virtual bool Recreate(d3d9::IDirect3DDevice9* pkDevice);
    // Binds the surface to render-target index uiIndex: false without a surface or when the
    // index is not below the cached maximum; nothing is sent when the cache already holds it.
    virtual bool SetRenderTarget(d3d9::IDirect3DDevice9* pkDevice, uint32_t uiIndex);
    // Binds the surface as the depth-stencil surface; false here.
    virtual bool SetDepthTarget(d3d9::IDirect3DDevice9* pkDevice);
    virtual void ReleaseReferences();

    d3d9::IDirect3DSurface9* GetSurface() const { return m_kSurface.Get(); }
    Ni2DBuffer* GetBuffer() const { return m_pkBuffer; }
    void SetBuffer(Ni2DBuffer* pkBuffer) { m_pkBuffer = pkBuffer; }

    // The binding cache.
    static d3d9::IDirect3DSurface9* GetBoundRenderTarget(uint32_t uiIndex);
    static d3d9::IDirect3DSurface9* GetBoundDepthStencil() { return ms_pkBoundDepthStencil; }
    // Sets null on the device at the index and clears the cache; index 0 is never unbound.
    static bool ClearRenderTarget(d3d9::IDirect3DDevice9* pkDevice, uint32_t uiIndex);
    // Sets no depth-stencil surface on the device and clears the cache.
    static bool ClearDepthTarget(d3d9::IDirect3DDevice9* pkDevice);
    static void SetBoundRenderTarget(uint32_t uiIndex, d3d9::IDirect3DSurface9* pkSurface);
    static void SetBoundDepthStencil(d3d9::IDirect3DSurface9* pkSurface) { ms_pkBoundDepthStencil = pkSurface; }
    // The limits the cache checks against (copied from the renderer by the first implicit buffer
    // data).
    static uint32_t GetMaxBuffersPerGroup() { return ms_uiMaxBuffersPerGroup; }
    static bool GetIndependentBitDepths() { return ms_bIndependentBitDepths; }
    static void SetGroupLimits(uint32_t uiMaxBuffers, bool bIndependentBitDepths);
    static bool AreGroupLimitsSet() { return ms_bGroupLimitsSet; }
    // Forgets every cached surface and the limits (renderer destruction).
    static void ResetBindingCache();

protected:
    NiDX92DBufferData() = default;
    // Takes over the surface reference and makes the pixel format of its description; false when
    // the description cannot be read or its format has no descriptor.
    bool TakeSurface(d3d9::IDirect3DSurface9* pkSurface);
    // Attaches the data to the buffer, or creates a buffer of the surface's size around it when
    // rspBuffer is null (a depth-stencil buffer when bDepth). False when no buffer can be made.
    bool AttachToBuffer(NiRefPtr<Ni2DBuffer>& rspBuffer, bool bDepth);
    // Sets the owning buffer's size from the surface description.
    void ResizeBufferToSurface();

    Ni2DBuffer* m_pkBuffer = nullptr;
    d3d9::D3DRef<d3d9::IDirect3DSurface9> m_kSurface;
    std::unique_ptr<PixelFormatDesc> m_spPixelFormat;

private:
    static d3d9::IDirect3DSurface9* ms_apkBoundTargets[kMaxBoundTargets];
    static d3d9::IDirect3DSurface9* ms_pkBoundDepthStencil;
    static uint32_t ms_uiMaxBuffersPerGroup;
    static bool ms_bIndependentBitDepths;
    static bool ms_bGroupLimitsSet;
};
