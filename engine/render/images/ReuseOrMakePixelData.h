#pragma once
// The destination of an image reader's LoadPixels: the caller's pixel data when it already has
// the image's shape, else new pixel data of that shape.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiPixelData;
struct PixelFormatDesc;

// pkExisting itself when it is valid and has exactly the width, height, format, level count and
// face count given; it is marked changed, as the reader is about to overwrite its pixels. Else new
// pixel data of that shape, not zeroed, since the reader writes every pixel byte; null when such data cannot be made (a zero or oversized size,
// or uiLevels 0, which would ask for a whole mipmap chain instead of the given count).
NiRefPtr<NiPixelData> ReuseOrMakePixelData(NiPixelData* pkExisting, uint32_t uiWidth, uint32_t uiHeight,
                                           const PixelFormatDesc& kFormat, uint32_t uiLevels, uint32_t uiFaces);
