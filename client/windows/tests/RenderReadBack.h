#pragma once
// The window tests' pixel read-back: the presented frame as 0x00RRGGBB values, row by row.
#include "engine/render/renderer/FrontBufferPixels.h"

#include <cstdint>
#include <vector>

namespace windowtest
{
inline std::vector<uint32_t> ReadFrontBuffer(NiDX9Renderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight)
{
    return ReadFrontBufferPixels(pkRenderer, uiWidth, uiHeight);
}
}  // namespace windowtest
