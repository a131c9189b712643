#pragma once
// The presented image of a renderer read back into memory: the device's front buffer copied into
// a system-memory surface and unpacked row by row, top row first, one 32-bit 0xAARRGGBB word per
// pixel (or 0x00RRGGBB when the alpha is dropped). Used by the pixel checks of drawing code and by
// anything that needs the frame's pixels on the CPU. Empty when the copy cannot be made.
#include <cstdint>
#include <vector>

class NiDX9Renderer;

enum class FrontBufferAlpha
{
    Keep,
    Drop,
};

std::vector<uint32_t> ReadFrontBufferPixels(NiDX9Renderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight,
                                            FrontBufferAlpha eAlpha = FrontBufferAlpha::Drop);
