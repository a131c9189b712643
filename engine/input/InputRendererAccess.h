#pragma once
// InputRendererAccess: the device-specific questions the input system asks of the renderer, used
// only by DirectInput's device-configuration dialog (NiDI8InputSystem::ConfigureDevices): whether
// the renderer presents in a window, the size of its default target, and re-creation of its
// device at another size and mode.
//
// The core library knows only the renderer base, so the render library answers these for its
// device renderer: it installs its implementation at engine start-up and removes it at shut-down
// (Set). The static helpers below are what the input system calls; without an installed
// implementation a renderer reads as windowed, its target size as 0 x 0, and it is never
// re-created. Main thread only.
#include <array>
#include <cstdint>

class NiRenderer;

class InputRendererAccess
{
public:
    virtual ~InputRendererAccess() = default;

    // The windowed flag of the renderer's default on-screen presentation; true when the renderer
    // has none this implementation can read.
    virtual bool IsDefaultOnscreenWindowed(NiRenderer* pkRenderer) = 0;
    // The width and height of the renderer's current default render target (0 x 0 when unknown).
    virtual void GetDefaultTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight) = 0;
    // Re-creates the renderer's device with (width, height, creation flags, window, framebuffer
    // format, depth-stencil format, presentation interval, swap effect, framebuffer mode, back
    // buffer count, refresh rate); true when the new presentation took effect.
    virtual bool Recreate(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFlags,
        void* pvWindow, const std::array<uint32_t, 7>& kTrailing) = 0;

    // The installed implementation, or null.
    static InputRendererAccess* Get();
    // Installs (null removes) the implementation; answers the previous one.
    static InputRendererAccess* Set(InputRendererAccess* pkAccess);

    // The three questions through the installed implementation, with the answers above when none
    // is installed or the renderer is null.
    static bool IsWindowed(NiRenderer* pkRenderer);
    static void GetTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight);
    static bool RecreateRenderer(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFlags,
        void* pvWindow, const std::array<uint32_t, 7>& kTrailing);
};
