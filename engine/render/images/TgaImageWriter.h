#pragma once
// Writes uncompressed 32-bit true-colour TGA images (the format the TGA reader takes first):
// the 18-byte header (image type 2, 32 bits a pixel, 8 alpha bits, rows top first), then the
// pixels as blue, green, red, alpha bytes. The project's own images (sample data, tests) are made
// with it.
#include <cstdint>
#include <span>
#include <vector>

// The image file of iWidth x iHeight pixels given as 0xAARRGGBB values, rows top first; empty
// when a side is 0 or above 65535, or the pixel count does not match.
std::vector<uint8_t> BuildTga32(uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgbPixels);
// The same written to the file (game path); false when the image is refused or cannot be written.
bool WriteTga32(const char* pcGamePath, uint32_t uiWidth, uint32_t uiHeight, std::span<const uint32_t> kArgbPixels);
