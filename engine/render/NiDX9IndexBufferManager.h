#pragma once
// NiDX9IndexBufferManager: the shared index buffers of the renderer. Shared buffers are made by
// geometry drawing; Purge releases them before a device reset. Main thread only.
#include "platform/gfx/Direct3D9.h"

class NiDX9IndexBufferManager
{
public:
    // Holds the device.
    explicit NiDX9IndexBufferManager(d3d9::IDirect3DDevice9* pkDevice) { m_kDevice.Assign(pkDevice); }
    NiDX9IndexBufferManager(const NiDX9IndexBufferManager&) = delete;
    NiDX9IndexBufferManager& operator=(const NiDX9IndexBufferManager&) = delete;

    // Releases the shared buffers (none are made yet).
    void Purge() {}

private:
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
};
