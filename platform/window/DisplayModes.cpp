/*
 * Answers questions about display 0 by asking SDL anew on each call, with nothing cached. FromSdl
 * turns each SDL mode into the game's DisplayMode, and the size query and the mode test are built
 * on the desktop query and the mode list. When SDL video is not running, the queries give false or
 * an empty list and leave the caller's outputs untouched.
 */
#include "platform/window/DisplayModes.h"

#include <SDL.h>

namespace wnd
{
namespace
{
DisplayMode FromSdl(const SDL_DisplayMode& kSdl)
{
    DisplayMode kMode;
    kMode.uiWidth = static_cast<uint32_t>(kSdl.w);
    kMode.uiHeight = static_cast<uint32_t>(kSdl.h);
    // Folds the depths into the two values callers compare with: a format with 24 colour bits
    // reports 32, and one with 15 or 16 bits reports 16.
    kMode.uiBitsPerPixel = SDL_BITSPERPIXEL(kSdl.format) >= 24 ? 32u : 16u;
    kMode.uiRefreshRate = kSdl.refresh_rate > 0 ? static_cast<uint32_t>(kSdl.refresh_rate) : 0u;
    return kMode;
}
}  // namespace

bool GetDesktopDisplayMode(DisplayMode& kMode)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_DisplayMode kSdl{};
    if (SDL_GetDesktopDisplayMode(0, &kSdl) != 0)
        return false;
    kMode = FromSdl(kSdl);
    return true;
}

bool GetScreenSize(uint32_t& uiWidth, uint32_t& uiHeight)
{
    DisplayMode kMode;
    if (!GetDesktopDisplayMode(kMode))
        return false;
    uiWidth = kMode.uiWidth;
    uiHeight = kMode.uiHeight;
    return true;
}

std::vector<DisplayMode> ListDisplayModes()
{
    std::vector<DisplayMode> kModes;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return kModes;
    // A negative count signals an error, and the loop then does not run, so the list stays empty.
    const int iCount = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < iCount; ++i)
    {
        SDL_DisplayMode kSdl{};
        // A mode that cannot be read is left out, so positions in the result may differ from SDL's
        // indices.
        if (SDL_GetDisplayMode(0, i, &kSdl) == 0)
            kModes.push_back(FromSdl(kSdl));
    }
    return kModes;
}

bool TestDisplayMode(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiBitsPerPixel)
{
    // The desktop's own mode can always be set, whether or not the driver lists it.
    DisplayMode kDesktop;
    if (GetDesktopDisplayMode(kDesktop) && kDesktop.uiWidth == uiWidth && kDesktop.uiHeight == uiHeight &&
        kDesktop.uiBitsPerPixel == uiBitsPerPixel)
        return true;
    // Modes that differ only in refresh rate are separate entries here, and the first one that
    // matches in size and depth settles it.
    for (const DisplayMode& kMode : ListDisplayModes())
        if (kMode.uiWidth == uiWidth && kMode.uiHeight == uiHeight && kMode.uiBitsPerPixel == uiBitsPerPixel)
            return true;
    return false;
}
}  // namespace wnd
