#pragma once
// Writes uncompressed A8R8G8B8 DDS images and cube maps (the 128-byte header, then the pixels as blue, green,
// red, alpha bytes, rows top first). The project's own pictures (sample data, tests) are made
// with it.
#include <cstdint>
#include <span>
#include <vector>

// The image file of uiWidth x uiHeight pixels given as 0xAARRGGBB values, rows top first; empty
// when a side is 0 or the pixel count does not match.
std::vector<uint8_t> BuildDds32(uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgb);
// The same written to the file; false when the image is refused or cannot be written.
bool WriteDds32(const char* pcPath, uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgb);
// A cube map of six square faces of uiSide pixels, given one after the other (+X, -X, +Y, -Y, +Z,
// -Z), each rows top first; empty when the side is 0 or the pixel count does not match.
std::vector<uint8_t> BuildDdsCube32(uint32_t uiSide, std::span<const uint32_t> kArgb);
bool WriteDdsCube32(const char* pcPath, uint32_t uiSide, std::span<const uint32_t> kArgb);
