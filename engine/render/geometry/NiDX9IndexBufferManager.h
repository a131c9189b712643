#pragma once
// NiDX9IndexBufferManager: makes and fills the 16-bit index buffers of the renderer — a
// geometry's own index buffer, the shared buffer that turns point sprites into quads (six indices
// per point) and the shared buffer that turns a line strip with connection flags into a line list.
// A buffer is reused when it is INDEX16 with the same usage and pool and at least the size needed.
// Failures hand their message to the engine's debug output and answer null. Main thread only.
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>

class NiDX9IndexBufferManager
{
public:
    // Holds the device.
    explicit NiDX9IndexBufferManager(d3d9::IDirect3DDevice9* pkDevice) { m_kDevice.Assign(pkDevice); }
    // Unbinds any index buffer from the device, then lets go of the shared buffers.
    ~NiDX9IndexBufferManager();
    NiDX9IndexBufferManager(const NiDX9IndexBufferManager&) = delete;
    NiDX9IndexBufferManager& operator=(const NiDX9IndexBufferManager&) = delete;

    // An index buffer of uiCapacity indices holding the first uiIndexCount of pusIndices: the
    // existing buffer when it fits, else a new one (a new buffer comes with a reference for the
    // caller, and its size in bytes goes to uiSizeOut; the existing one stays the caller's). Null
    // without indices, when uiIndexCount exceeds uiCapacity, or on failure.
    d3d9::IDirect3DIndexBuffer9* PackBuffer(const uint16_t* pusIndices, uint32_t uiIndexCount, uint32_t uiCapacity,
                                            d3d9::IDirect3DIndexBuffer9* pkExisting, uint32_t& uiSizeOut,
                                            d3d9::D3DPOOL ePool, d3d9::DWORD uiUsage);
    // The shared point-quad buffer for that many points (the manager keeps the reference); filled
    // when new or when bRefill asks. Null for 0 points, counts past 16-bit indices, or failure.
    d3d9::IDirect3DIndexBuffer9* ResizeTempPointConnectivity(uint32_t uiPointCount, bool bRefill, d3d9::DWORD uiUsage,
                                                             d3d9::D3DPOOL ePool);
    // The shared line buffer for a strip of that many vertices and their connection flags; the
    // number of indices written goes to uiIndexCountOut. Null for 0 vertices, no flags, counts past
    // 16-bit indices, or failure.
    d3d9::IDirect3DIndexBuffer9* ResizeTempLineConnectivity(uint32_t uiVertexCount, const uint8_t* pucFlags,
                                                            uint32_t& uiIndexCountOut, d3d9::DWORD uiUsage,
                                                            d3d9::D3DPOOL ePool);
    // Releases the shared buffers (before a device reset; they are made again on request).
    void Purge();

    // Whether the buffer is INDEX16 of that usage and pool and holds at least uiSize bytes.
    static bool Fits(d3d9::IDirect3DIndexBuffer9* pkBuffer, uint32_t uiSize, d3d9::DWORD uiUsage,
                     d3d9::D3DPOOL ePool);

private:
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    d3d9::D3DRef<d3d9::IDirect3DIndexBuffer9> m_kPointBuffer;
    uint32_t m_uiPointBufferSize = 0;
    d3d9::D3DRef<d3d9::IDirect3DIndexBuffer9> m_kLineBuffer;
    uint32_t m_uiLineBufferSize = 0;
};
