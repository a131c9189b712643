#pragma once
// NiD3DShaderInterface: the shader contract of the Direct3D renderer as far as device loss and
// renderer lifetime go: a shader on the renderer's notification list is told before a device
// reset (HandleDeviceLost), after it (HandleDeviceReset), and when the renderer goes away
// (ReleaseDeviceObjects). Drawing is not part of this interface.
#include "engine/core/renderer/NiShader.h"

class NiDX9Renderer;

class NiD3DShaderInterface : public NiShader
{
    NI_DECLARE_TYPE_RECORD(NiD3DShaderInterface, NiShader)

public:
    NiD3DShaderInterface() = default;
    ~NiD3DShaderInterface() override = default;

    // The renderer the shader works for (not counted), or null when detached.
    NiDX9Renderer* GetD3DRenderer() const { return m_pkD3DRenderer; }
    virtual void SetD3DRenderer(NiDX9Renderer* pkRenderer) { m_pkD3DRenderer = pkRenderer; }

    // Empty here.
    virtual void HandleDeviceLost() {}
    virtual void HandleDeviceReset() {}
    // Drops what the shader holds of the device.
    virtual void ReleaseDeviceObjects() {}

private:
    NiDX9Renderer* m_pkD3DRenderer = nullptr;
};
