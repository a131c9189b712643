// Wave images: a parsed layout lies inside the image and its frames fit its data.
#include "fuzz/FuzzSupport.h"
#include "platform/audio/WaveImage.h"

#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    const std::optional<miles::WaveLayout> kLayout = miles::WaveImage::Parse(pucData, uiSize);
    if (!kLayout)
        return 0;
    FUZZ_CHECK(kLayout->usChannels > 0 && kLayout->uiRate > 0 && kLayout->uiBlockAlign > 0);
    if (kLayout->uiDataSize > 0)
    {
        FUZZ_CHECK(kLayout->pucData >= pucData);
        FUZZ_CHECK(kLayout->pucData + kLayout->uiDataSize <= pucData + uiSize);
    }
    miles::WaveImage::ImaAdpcmFrames(kLayout->uiDataSize, kLayout->uiBlockAlign, kLayout->usChannels);
    return 0;
}
