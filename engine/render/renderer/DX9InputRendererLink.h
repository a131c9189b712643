#pragma once
// DX9InputRendererLink: the render library's answers to the input system's renderer questions
// (InputRendererAccess) for NiDX9Renderer. The windowed flag is read from the presentation
// parameters behind buffer 0 of the default render-target group when that buffer's renderer data
// is on-screen buffer data; the target size is that of the default group; re-creation is
// NiDX9Renderer::Recreate. Any other renderer answers as when no implementation is installed:
// windowed, 0 x 0, never re-created.
//
// Installed by the render library's start-up and removed by its shut-down: this file's static
// object registers Install and Remove with the engine's library lists (EngineStartup /
// EngineShutdown). The render library's link options keep this file in every program that links
// the library, so the registration is never dropped by the static linker. Main thread only.
#include "engine/input/InputRendererAccess.h"

#include <array>
#include <cstdint>

class DX9InputRendererLink final : public InputRendererAccess
{
public:
    bool IsDefaultOnscreenWindowed(NiRenderer* pkRenderer) override;
    void GetDefaultTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight) override;
    // True only when the renderer took the new presentation (a restored old one is false).
    bool Recreate(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFlags, void* pvWindow,
        const std::array<uint32_t, 7>& kTrailing) override;

    // The render library's start-up step: installs the process-wide link as the input system's
    // renderer access (replacing any other).
    static void Install();
    // The render library's shut-down step: removes the link when it is the installed access.
    static void Remove();
    // The process-wide link.
    static DX9InputRendererLink* GetInstance();
    // How many times the library's static object registered the two steps (1 in every program).
    static uint32_t GetRegistrationCount();
};

// Referenced by the render library's link options only, so that the static linker keeps this file.
extern "C" int MarovaDX9InputRendererLinkKeep;
