// One image reader (chosen when built: MAROVA_FUZZ_READER) over a file in memory. A refused file
// leaves no engine object alive; a loaded image has the size its header announced and storage
// for its first level. The file is read again with the row helpers' byte-shuffle paths turned
// off: the plain paths must refuse the same files and give the same bytes.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/BmpImageReader.h"
#include "engine/render/images/DdsImageReader.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/images/SgiImageReader.h"
#include "engine/render/images/TgaImageReader.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
        PixelFormatDesc kFormat;
        bool bMipmapped = false;
        bool bParsed = false;
        {
            MAROVA_FUZZ_READER kReader;
            EngineMemoryStream kHeader(pucData, uint32_t(uiSize));
            bParsed = kReader.ParseHeader(kHeader, uiWidth, uiHeight, kFormat, bMipmapped, uiFaces);
        }
        MAROVA_FUZZ_READER kReader;
        EngineMemoryStream kFile(pucData, uint32_t(uiSize));
        NiRefPtr<NiPixelData> spPixels = kReader.LoadPixels(kFile, nullptr);
        if (spPixels)
        {
            FUZZ_CHECK(bParsed);
            FUZZ_CHECK(spPixels->GetWidth(0) == uiWidth && spPixels->GetHeight(0) == uiHeight);
            FUZZ_CHECK(spPixels->GetPixels(0) != nullptr);
        }
        AllowPixelRowWideShuffles(false);
        MAROVA_FUZZ_READER kPlainReader;
        EngineMemoryStream kPlainFile(pucData, uint32_t(uiSize));
        NiRefPtr<NiPixelData> spPlain = kPlainReader.LoadPixels(kPlainFile, nullptr);
        AllowPixelRowWideShuffles(true);
        FUZZ_CHECK(bool(spPlain) == bool(spPixels));
        if (spPixels && spPlain)
        {
            FUZZ_CHECK(spPlain->GetTotalSizeInBytes() == spPixels->GetTotalSizeInBytes());
            FUZZ_CHECK(std::memcmp(spPlain->GetPixels(0), spPixels->GetPixels(0), spPixels->GetTotalSizeInBytes()) == 0);
        }
    }
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() <= uiLiveBefore);
    return 0;
}
