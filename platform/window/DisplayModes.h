#pragma once
// The display's modes, in the shape the game's display code uses: the desktop mode, the list of
// full-screen modes, and a test whether a mode can be set. Setting and restoring a full-screen
// mode is done on the window (AppWindow::SetFullscreen). Display 0 only; needs the video part
// running (a live AppWindow, or an SdlRuntime use of SdlVideo). Main thread only.
#include <cstdint>
#include <vector>

namespace wnd
{
struct DisplayMode
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiBitsPerPixel = 0;  // 16 or 32 (24-bit colour modes count as 32)
    uint32_t uiRefreshRate = 0;   // 0 when unknown
};

// The desktop's mode; false when video is not running.
bool GetDesktopDisplayMode(DisplayMode& kMode);
// The current screen size (the desktop mode's size); false when video is not running.
bool GetScreenSize(uint32_t& uiWidth, uint32_t& uiHeight);
// The full-screen modes, largest first; empty when video is not running.
std::vector<DisplayMode> ListDisplayModes();
// Whether a full-screen mode of exactly this size and depth exists: a listed mode or the desktop
// mode (the refresh rate is not compared).
bool TestDisplayMode(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiBitsPerPixel);
}  // namespace wnd
