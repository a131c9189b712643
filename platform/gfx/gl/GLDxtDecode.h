#pragma once
// Decodes DXT1, DXT3 and DXT5 blocks into 32-bit B, G, R, A pixels, for contexts that cannot
// hold compressed textures.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstddef>
#include <cstdint>

namespace d3d9
{
// Decodes the blocks of a width x height image (whole 4 x 4 blocks, rows of blocks top first)
// into width x height pixels of 4 bytes, rows top first. False for another format or when the
// block bytes are fewer than the size needs.
bool DecodeDxtToBgra(D3DFORMAT eFormat, const uint8_t* pucBlocks, size_t uiBlockBytes, uint32_t uiWidth,
                     uint32_t uiHeight, uint8_t* pucPixels);
} // namespace d3d9
