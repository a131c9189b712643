// Cursor files: a read picture has its stated size within the limits, one pixel per place, a hot
// spot inside it, and every pixel either transparent or opaque.
#include "fuzz/FuzzSupport.h"
#include "platform/window/CursorFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    wnd::CursorImage kImage;
    if (!wnd::ReadCursorFile(std::span<const uint8_t>(pucData, uiSize), kImage))
    {
        FUZZ_CHECK(kImage.uiWidth == 0 && kImage.kPixels.empty());
        return 0;
    }
    FUZZ_CHECK(kImage.uiWidth >= 1 && kImage.uiWidth <= wnd::kMaxCursorSide);
    FUZZ_CHECK(kImage.uiHeight >= 1 && kImage.uiHeight <= wnd::kMaxCursorSide);
    FUZZ_CHECK(kImage.kPixels.size() == size_t(kImage.uiWidth) * kImage.uiHeight);
    FUZZ_CHECK(kImage.uiHotX < kImage.uiWidth && kImage.uiHotY < kImage.uiHeight);
    for (uint32_t uiPixel : kImage.kPixels)
        FUZZ_CHECK(uiPixel == 0 || (uiPixel >> 24) == 0xFF);
    return 0;
}
