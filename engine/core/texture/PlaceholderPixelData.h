#pragma once
// Placeholder images: when the renderer cannot make a device texture from a texture's image it
// asks for a small stand-in image by a negative id, so that the fault shows as a known pattern.
//
// Ten placeholders (ids 0x80000000 to 0x80000009), each a 32 x 32 two-colour checkerboard or a
// plain colour of one face, or six faces for cube maps, built on first request in the placeholder
// pixel format and cached until the format changes or the engine library shuts down. The cache and
// the format carry no lock (main thread); only the images' reference counts are atomic.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiPixelData;
class NiTexture;
struct PixelFormatDesc;

// Number of placeholder slots.
constexpr uint32_t kPlaceholderCount = 10;

// The placeholder pixel format: the descriptor defaults from program start.
const PixelFormatDesc& GetPlaceholderPixelFormat();
// Sets the placeholder format to the 32-bit 8-8-8-8 red-low descriptor (engine library start-up).
void ResetPlaceholderPixelFormat();
// Copies the descriptor into the placeholder format and empties the cache (ReleasePlaceholders),
// so each placeholder is built again in the new format at its next request.
void SetPlaceholderPixelFormat(const PixelFormatDesc& kFormat);
// The same under the device renderer's names for it.
inline void SetErrorImageFormat(const PixelFormatDesc& kFormat) { SetPlaceholderPixelFormat(kFormat); }
inline void SetDefaultTextureFormat(const PixelFormatDesc& kFormat) { SetPlaceholderPixelFormat(kFormat); }
// Drops each slot's reference in order and empties the slots (engine library shut-down).
void ReleasePlaceholders();

// None for an id of 0 or more; otherwise the placeholder provider's answer (the built-in one:
// none for ids whose low 31 bits exceed 9, else the cached or newly built image). The texture is
// passed through. The result is borrowed from the cache: a caller that keeps it takes its own
// reference.
NiPixelData* GetPlaceholderPixelData(NiTexture* pkTexture, int32_t iId);
// The device renderer's form: the placeholder for a code (the flag is not used).
inline NiPixelData* GetErrorPixelData(NiTexture* pkTexture, int32_t iCode, bool /*bFlag*/)
{
    return GetPlaceholderPixelData(pkTexture, iCode);
}

// A new 32 x 32 image of one level and uiFaces faces in the format: P at rows and columns both
// below 16 or both at 16 and above, Q elsewhere, each colour packed with the format's channel
// masks and shifts (components x 255, truncated), each pixel bits per pixel / 8 bytes, low bytes
// first. Null when the image cannot be made.
NiRefPtr<NiPixelData> BuildCheckerPixelData(const NiColorRGBA& kP, const NiColorRGBA& kQ,
                                            const PixelFormatDesc& kFormat, uint32_t uiFaces);
// A colour packed into a pixel value of the format as above.
uint32_t PackPlaceholderColor(const NiColorRGBA& kColor, const PixelFormatDesc& kFormat);
