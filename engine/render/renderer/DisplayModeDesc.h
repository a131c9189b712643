#pragma once
// One display mode size and format of an adapter with the refresh rates the adapter listed for
// it, in the order they were enumerated.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>
#include <vector>

struct DisplayModeDesc
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiBitsPerPixel = 0;   // 16 or 32
    d3d9::D3DFORMAT eFormat = d3d9::D3DFMT_UNKNOWN;
    std::vector<uint32_t> kRefreshRates;
};
