#pragma once
// NiDX9LightManager: the device lights of the fixed-function pipeline. The renderer owns one and
// calls it at every frame start, before every device reset (ReleaseAllLights) and after it
// (ResetLightingState). Lights are set by geometry drawing. Main thread only.
#include "platform/gfx/Direct3D9.h"

class DX9RenderState;

class NiDX9LightManager
{
public:
    // Keeps the render-state object (not counted; the renderer outlives the manager's use of it)
    // and holds the device.
    NiDX9LightManager(DX9RenderState* pkRenderState, d3d9::IDirect3DDevice9* pkDevice);
    NiDX9LightManager(const NiDX9LightManager&) = delete;
    NiDX9LightManager& operator=(const NiDX9LightManager&) = delete;

    // Disables the lights enabled in the last frame (none are enabled yet).
    void StartFrame() {}
    // Releases the device lights (none are made yet).
    void ReleaseAllLights() {}
    // Returns the lighting states to their starting values (nothing is set yet).
    void ResetLightingState() {}

private:
    DX9RenderState* m_pkRenderState;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
};
