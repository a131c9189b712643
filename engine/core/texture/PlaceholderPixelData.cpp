#include "engine/core/texture/PlaceholderPixelData.h"

#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/PixelFormatDesc.h"

namespace
{
using PlaceholderProvider = NiPixelData* (*)(NiTexture* pkTexture, int32_t iId);

struct PlaceholderRecipe
{
    NiColorRGBA kP;
    NiColorRGBA kQ;
    uint32_t uiFaces;
};

constexpr NiColorRGBA kPhMagenta(1, 0, 1, 1);
constexpr NiColorRGBA kPhBlue(0, 0, 1, 1);
constexpr NiColorRGBA kPhYellow(1, 1, 0, 1);
constexpr NiColorRGBA kPhGreen(0, 1, 0, 1);
constexpr NiColorRGBA kPhRed(1, 0, 0, 1);
constexpr NiColorRGBA kPhCyan(0, 1, 1, 1);

constexpr PlaceholderRecipe kPlaceholderRecipes[kPlaceholderCount] = {
    {kPhMagenta, kPhMagenta, 1}, // 0x80000000
    {kPhBlue, kPhYellow, 1},     // 0x80000001
    {kPhGreen, kPhRed, 6},       // 0x80000002
    {kPhCyan, kPhYellow, 1},     // 0x80000003
    {kPhRed, kPhYellow, 1},      // 0x80000004 the device texture cannot be created
    {kPhMagenta, kPhMagenta, 1}, // 0x80000005 no image
    {kPhCyan, kPhCyan, 1},       // 0x80000006 sides not powers of two
    {kPhGreen, kPhYellow, 6},    // 0x80000007 cube map that cannot be converted or created
    {kPhGreen, kPhMagenta, 6},   // 0x80000008 cube map without image or file name
    {kPhGreen, kPhCyan, 6},      // 0x80000009 cube map faces not square powers of two
};

constexpr uint32_t kPlaceholderSide = 32;
constexpr uint32_t kPlaceholderSquare = 16;

PixelFormatDesc g_kPlaceholderFormat;
NiPixelData* g_apkPlaceholders[kPlaceholderCount] = {};
PlaceholderProvider g_pfnPlaceholderProvider = nullptr;

NiPixelData* BuiltInPlaceholderProvider(NiTexture* /*pkTexture*/, int32_t iId)
{
    const uint32_t uiSlot = uint32_t(iId) & 0x7FFFFFFFu;
    if (uiSlot >= kPlaceholderCount)
        return nullptr;
    if (g_apkPlaceholders[uiSlot])
        return g_apkPlaceholders[uiSlot];
    const PlaceholderRecipe& kRecipe = kPlaceholderRecipes[uiSlot];
    NiRefPtr<NiPixelData> spImage = BuildCheckerPixelData(kRecipe.kP, kRecipe.kQ, g_kPlaceholderFormat, kRecipe.uiFaces);
    if (!spImage)
        return nullptr;
    // The slot holds the one reference the cache keeps.
    g_apkPlaceholders[uiSlot] = spImage.Detach();
    return g_apkPlaceholders[uiSlot];
}
} // namespace

const PixelFormatDesc& GetPlaceholderPixelFormat()
{
    return g_kPlaceholderFormat;
}

void ResetPlaceholderPixelFormat()
{
    g_kPlaceholderFormat = PixelFormatDesc::RGBA32;
}

void SetPlaceholderPixelFormat(const PixelFormatDesc& kFormat)
{
    g_kPlaceholderFormat = kFormat;
    ReleasePlaceholders();
}

void ReleasePlaceholders()
{
    for (NiPixelData*& rpkSlot : g_apkPlaceholders)
    {
        NiPixelData* pkImage = rpkSlot;
        rpkSlot = nullptr;
        if (pkImage)
            pkImage->DecRefCount();
    }
}

NiPixelData* GetPlaceholderPixelData(NiTexture* pkTexture, int32_t iId)
{
    if (iId >= 0)
        return nullptr;
    if (g_pfnPlaceholderProvider == nullptr)
        g_pfnPlaceholderProvider = &BuiltInPlaceholderProvider;
    return g_pfnPlaceholderProvider(pkTexture, iId);
}

uint32_t PackPlaceholderColor(const NiColorRGBA& kColor, const PixelFormatDesc& kFormat)
{
    const float afComponents[4] = {kColor.r, kColor.g, kColor.b, kColor.a};
    uint32_t uiValue = 0;
    for (uint32_t uiComponent = PixelFormatDesc::COMP_RED; uiComponent <= PixelFormatDesc::COMP_ALPHA; ++uiComponent)
    {
        // Colours are within 0..1; the product is clamped so that the conversion stays defined.
        float fScaled = afComponents[uiComponent] * 255.0f;
        fScaled = fScaled < 0.0f ? 0.0f : (fScaled > 4294967295.0f ? 4294967295.0f : fScaled);
        const uint32_t uiShift = kFormat.GetChannelShift(uiComponent) % 32;
        uiValue |= (uint32_t(fScaled) << uiShift) & kFormat.GetChannelMask(uiComponent);
    }
    return uiValue;
}

NiRefPtr<NiPixelData> BuildCheckerPixelData(const NiColorRGBA& kP, const NiColorRGBA& kQ,
                                            const PixelFormatDesc& kFormat, uint32_t uiFaces)
{
    NiRefPtr<NiPixelData> spImage = new NiPixelData(kPlaceholderSide, kPlaceholderSide, kFormat, 1, uiFaces);
    if (!spImage->IsValid())
        return nullptr;
    const uint32_t uiP = PackPlaceholderColor(kP, kFormat);
    const uint32_t uiQ = PackPlaceholderColor(kQ, kFormat);
    const uint32_t uiBytes = kFormat.m_ucBitsPerPixel / 8;
    // Each pixel takes its bytes of the level's span; wider pixels than a 32-bit value get the
    // value's bytes followed by zeros.
    if (uint64_t(uiBytes) * kPlaceholderSide * kPlaceholderSide > spImage->GetSizeInBytes(0))
        return nullptr;
    for (uint32_t uiFace = 0; uiFace < uiFaces; ++uiFace)
    {
        uint8_t* pucPixel = spImage->GetPixels(0, uiFace);
        for (uint32_t j = 0; j < kPlaceholderSide; ++j)
        {
            for (uint32_t k = 0; k < kPlaceholderSide; ++k)
            {
                const uint32_t uiValue = (j / kPlaceholderSquare == k / kPlaceholderSquare) ? uiP : uiQ;
                for (uint32_t b = 0; b < uiBytes; ++b)
                    *pucPixel++ = b < 4 ? uint8_t(uiValue >> (8 * b)) : 0;
            }
        }
    }
    return spImage;
}
