#pragma once
// Screenshots: the front buffer of the renderer's device, cut to the game window, written as a
// JPEG file with the next free number ("screenshot000.jpg", ..., "screenshot1000.jpg") in the
// "Marova" folder of the user's documents folder. An existing file is never replaced; a failed
// write reports false and leaves no file. Main thread (it reads the device).
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class NiDX9Renderer;

// The folder under the user's documents folder that screenshots go to.
inline constexpr const char* kScreenshotFolderName = "Marova";

// A 24-bit image, blue, green, red per pixel, rows top first.
struct Rgb24Image
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiPitch = 0;
    std::vector<uint8_t> kPixels;
};

// The area of the front buffer that a window covers; false when it cannot be told.
using ScreenshotWindowRectQuery = std::function<bool(d3d9::HWND hWindow, d3d9::RECT& rkRect)>;
// Replaces the window query (null restores the built-in one: the device's back-buffer area at
// the top left, where the device puts the presented image).
void SetScreenshotWindowRectQuery(ScreenshotWindowRectQuery kQuery);

// Copies the front buffer (cut to the window when one is given and its area can be read) into
// the next free screenshot file; the file name without folder goes into the name buffer when it
// is shorter than the buffer. False without renderer or device and on every failure.
bool TakeScreenshot(NiDX9Renderer* pkRenderer, d3d9::HWND hWindow, char* pcNameBuffer, uint32_t uiBufferSize);
// Writes the surface's area (the whole surface for null) as a screenshot JPEG to the game path.
bool SaveSurfaceAsJpeg(const char* pcGamePath, d3d9::IDirect3DSurface9* pkSurface, const d3d9::RECT* pkRect,
                       d3d9::IDirect3DDevice9* pkDevice);
// The surface's area (cut to the surface) as 24-bit colour; null for an empty area or a surface
// that is not 32-bit colour or cannot be locked.
std::unique_ptr<Rgb24Image> CopySurfaceToRgb24(d3d9::IDirect3DSurface9* pkSurface, const d3d9::RECT* pkRect,
                                               d3d9::IDirect3DDevice9* pkDevice);
