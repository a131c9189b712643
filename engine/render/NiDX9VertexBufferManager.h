#pragma once
// NiDX9VertexBufferManager: holds the renderer's device and counts frames. The renderer owns
// one; the frame end advances the counter and the bone-matrix calculation reads it. Main thread
// only.
#include "platform/gfx/Direct3D9.h"

#include <cstdint>

class NiDX9VertexBufferManager
{
public:
    // Holds the device.
    explicit NiDX9VertexBufferManager(d3d9::IDirect3DDevice9* pkDevice);
    ~NiDX9VertexBufferManager();
    NiDX9VertexBufferManager(const NiDX9VertexBufferManager&) = delete;
    NiDX9VertexBufferManager& operator=(const NiDX9VertexBufferManager&) = delete;

    uint32_t GetFrameCounter() const { return m_uiFrameCounter; }
    // Called at the end of every frame.
    void AdvanceFrame() { ++m_uiFrameCounter; }
    // Called before every device reset; the vertex buffers belong to the buffer groups, so there
    // is nothing to release here.
    void ReleaseAllVertexBuffers() {}

private:
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    uint32_t m_uiFrameCounter = 0;
};
