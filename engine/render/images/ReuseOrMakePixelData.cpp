#include "engine/render/images/ReuseOrMakePixelData.h"

#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/PixelFormatDesc.h"

NiRefPtr<NiPixelData> ReuseOrMakePixelData(NiPixelData* pkExisting, uint32_t uiWidth, uint32_t uiHeight,
                                           const PixelFormatDesc& kFormat, uint32_t uiLevels, uint32_t uiFaces)
{
    // Levels and faces count too: a one-level image written into a mipmapped or cube-map
    // destination would leave the other levels and faces holding the previous image.
    if (pkExisting && pkExisting->IsValid() && pkExisting->GetWidth() == uiWidth &&
        pkExisting->GetHeight() == uiHeight && pkExisting->GetPixelFormat() == kFormat &&
        pkExisting->GetNumMipmapLevels() == uiLevels && pkExisting->GetNumFaces() == uiFaces)
    {
        pkExisting->MarkAsChanged();
        return pkExisting;
    }
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(uiWidth, uiHeight, kFormat, uiLevels, uiFaces, NiPixelData::Fill::UNFILLED);
    if (!spPixels->IsValid() || spPixels->GetNumMipmapLevels() != uiLevels || spPixels->GetNumFaces() != uiFaces)
        return nullptr;
    return spPixels;
}
