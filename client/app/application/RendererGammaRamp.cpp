/*
 * Copies the red, green and blue tables of a gamma ramp into Direct3D's own structure and sets it
 * on the device.
 */
#include "client/app/application/RendererGammaRamp.h"

#include "client/app/options/OptionServices.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstring>

void HandGammaRampToRenderer(NiRenderer* pkRenderer, const GammaRamp& kRamp)
{
    // The kind must be checked before the static_cast below, which does no check of its own.
    if (pkRenderer == nullptr || !IsKindOf(&NiDX9Renderer::ms_kTypeRecord, pkRenderer))
        return;
    d3d9::IDirect3DDevice9* pkDevice = static_cast<NiDX9Renderer*>(pkRenderer)->GetD3DDevice();
    if (pkDevice == nullptr)
        return;
    d3d9::D3DGAMMARAMP kDeviceRamp;
    // The copies take their length from the device's tables, so a source table of another size
    // must stop the build.
    static_assert(sizeof(kDeviceRamp.red) == sizeof(kRamp.ausRed));
    std::memcpy(kDeviceRamp.red, kRamp.ausRed, sizeof(kDeviceRamp.red));
    std::memcpy(kDeviceRamp.green, kRamp.ausGreen, sizeof(kDeviceRamp.green));
    std::memcpy(kDeviceRamp.blue, kRamp.ausBlue, sizeof(kDeviceRamp.blue));
    pkDevice->SetGammaRamp(0, d3d9::D3DSGR_NO_CALIBRATION, &kDeviceRamp);
}
