/*
 * Forwards the input system's questions about the renderer to one process-wide implementation. Set
 * swaps the pointer and hands back the previous one without deleting either, so ownership stays
 * with whoever installs it. The static helpers test both the renderer and the installed object
 * before the virtual call, so callers need no checks of their own.
 */
#include "engine/input/InputRendererAccess.h"

namespace
{
InputRendererAccess* s_pkInputRendererAccess = nullptr;
}

InputRendererAccess* InputRendererAccess::Get()
{
    return s_pkInputRendererAccess;
}

InputRendererAccess* InputRendererAccess::Set(InputRendererAccess* pkAccess)
{
    InputRendererAccess* pkPrevious = s_pkInputRendererAccess;
    s_pkInputRendererAccess = pkAccess;
    return pkPrevious;
}

bool InputRendererAccess::IsWindowed(NiRenderer* pkRenderer)
{
    if (!pkRenderer || !s_pkInputRendererAccess)
        return true;
    return s_pkInputRendererAccess->IsDefaultOnscreenWindowed(pkRenderer);
}

void InputRendererAccess::GetTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    // Zeroed first, so both outputs are defined even when no implementation is asked.
    ruiWidth = 0;
    ruiHeight = 0;
    if (pkRenderer && s_pkInputRendererAccess)
        s_pkInputRendererAccess->GetDefaultTargetSize(pkRenderer, ruiWidth, ruiHeight);
}

bool InputRendererAccess::RecreateRenderer(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight,
    uint32_t uiFlags, void* pvWindow, const std::array<uint32_t, 7>& kTrailing)
{
    if (!pkRenderer || !s_pkInputRendererAccess)
        return false;
    return s_pkInputRendererAccess->Recreate(pkRenderer, uiWidth, uiHeight, uiFlags, pvWindow, kTrailing);
}
