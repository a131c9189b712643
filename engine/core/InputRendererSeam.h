#pragma once
// What the input system needs of the renderer, until the renderer base exists: a reference held
// on it for the system's lifetime, the windowed flag of its default on-screen buffer, its default
// target size, and re-creation of its device (used only by the device-configuration dialog,
// NiDI8InputSystem::ConfigureDevices). The renderer side installs one implementation with Set;
// without one a renderer is kept as an uncounted pointer, reads as windowed and is never
// re-created.
#include <array>
#include <cstdint>

class NiRenderer;

class InputRendererSeam
{
public:
    virtual ~InputRendererSeam() = default;

    virtual void IncRefCount(NiRenderer* pkRenderer) = 0;
    virtual void DecRefCount(NiRenderer* pkRenderer) = 0;
    // The windowed flag of the presentation parameters of buffer 0 of the default render target
    // group, when that buffer's renderer data is on-screen buffer data; true otherwise.
    virtual bool IsDefaultOnscreenWindowed(NiRenderer* pkRenderer) = 0;
    // The width and height of the renderer's current default render target.
    virtual void GetDefaultTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight) = 0;
    // The renderer's re-creation with (width, height, creation flags, window, trailing values);
    // true when it succeeded (the old presentation is kept otherwise).
    virtual bool Recreate(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFlags, void* pvWindow,
        const std::array<uint32_t, 7>& kTrailing) = 0;

    // The installed implementation, or null.
    static InputRendererSeam* Get();
    // Installs (null removes) the implementation; answers the previous one.
    static InputRendererSeam* Set(InputRendererSeam* pkSeam);
};

// A counted reference to the renderer through the seam.
class InputRendererRef
{
public:
    InputRendererRef() = default;
    ~InputRendererRef() { Assign(nullptr); }
    InputRendererRef(const InputRendererRef&) = delete;
    InputRendererRef& operator=(const InputRendererRef&) = delete;

    // Takes a reference on the new renderer first, then releases the old one.
    void Assign(NiRenderer* pkRenderer);
    NiRenderer* Get() const { return m_pkRenderer; }

private:
    NiRenderer* m_pkRenderer = nullptr;
    InputRendererSeam* m_pkCountedBy = nullptr;  // the seam that took the reference, if any
};
