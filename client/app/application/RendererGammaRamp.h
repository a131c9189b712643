#pragma once
// The option files' gamma ramp handed to the renderer's device, which keeps it and shows it on
// the display where the window system offers a gamma ramp. Main thread only.
class NiRenderer;
struct GammaRamp;

// Nothing without a renderer, for a renderer of another kind, or without a device.
void HandGammaRampToRenderer(NiRenderer* pkRenderer, const GammaRamp& kRamp);
