/*
 * Paints a button in software into a plain RGBA buffer. The layers go down in a fixed order, each
 * over the one before: shaded face, rims, then the optional arrow and caption. Every pixel passes
 * through one canvas method that clips to the picture and clamps the colour, so the drawing loops
 * need no bounds checks of their own. The texture function runs the same painter over a fresh
 * pixel buffer and wraps the result.
 */
#include "client/states/sample/SampleButtonLooks.h"

#include "client/app/sample/SamplePixelText.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <cstring>

namespace sample_button_looks
{
// A borrowed view of the caller's pixels; the stride counts pixels, not bytes.
struct Canvas
{
    uint8_t* pucRgba;
    uint32_t uiStride;
    uint32_t uiRows;

    void Set(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b) const
    {
        // The negative tests come first, because a negative number cast to unsigned would no
        // longer be recognisable as such.
        if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= uiStride || static_cast<uint32_t>(y) >= uiRows)
            return;
        uint8_t* p = pucRgba + (static_cast<size_t>(y) * uiStride + static_cast<size_t>(x)) * 4;
        // Shading and rims add to or subtract from the face colour, so values can leave 0-255;
        // without the clamp the cast would wrap a bright channel to a dark one.
        p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
        p[3] = 255;
    }
};

// The ink of a caption on the colour: light on a dark face, dark on a light one.
bool IsLight(const int32_t (&aiFace)[3])
{
    // The weights 3, 6 and 1 add up to 10, so the limit is a weighted brightness of 170. The
    // colour (140, 120, 60) gives 420 + 720 + 60 = 1200 and counts as dark.
    return aiFace[0] * 3 + aiFace[1] * 6 + aiFace[2] > 1700;
}
} // namespace sample_button_looks

// Looks for the words anywhere in the name, case-sensitively. "Click" is tested first and wins if
// both occur; a null name is Normal.
SampleButtonLook SampleButtonLookOfName(const char* pcName)
{
    if (pcName == nullptr)
        return SampleButtonLook::Normal;
    if (std::strstr(pcName, "Click") != nullptr)
        return SampleButtonLook::Pressed;
    if (std::strstr(pcName, "Over") != nullptr)
        return SampleButtonLook::Over;
    return SampleButtonLook::Normal;
}

void PaintSampleButton(uint8_t* pucRgba, uint32_t uiStride, uint32_t uiRows, int32_t iX, int32_t iY, int32_t iW,
                       int32_t iH, const uint8_t (&aucColour)[3], SampleButtonLook eLook, const char* pcCaption,
                       SampleButtonMark eMark)
{
    using namespace sample_button_looks;
    if (pucRgba == nullptr || iW <= 0 || iH <= 0)
        return;
    const Canvas kCanvas{pucRgba, uiStride, uiRows};
    const int32_t aiFace[3] = {aucColour[0], aucColour[1], aucColour[2]};
    const bool bPressed = eLook == SampleButtonLook::Pressed;
    // The face: lighter at the top, darker at the foot (reversed when pressed), at most 14 steps
    // from the button's colour.
    for (int32_t y = 0; y < iH; ++y)
    {
        // With 29 rows the shade runs from 14 at y = 0 through 0 at y = 14 to -14 at y = 28. A
        // single row gets no shade, which also avoids dividing by zero.
        const int32_t iShade = iH > 1 ? 14 - 28 * y / (iH - 1) : 0;
        const int32_t d = bPressed ? -iShade : iShade;
        for (int32_t x = 0; x < iW; ++x)
            kCanvas.Set(iX + x, iY + y, aiFace[0] + d, aiFace[1] + d, aiFace[2] + d);
    }
    // The rims: two pixels, light on the upper and left edges, dark on the lower and right ones.
    const int32_t iLight = bPressed ? -70 : 70;
    // The outer ring differs from the face by 70, the inner one by 35. The columns are painted
    // after the rows, so they decide the shared corners: lower left takes the light side, upper
    // right the dark one.
    for (int32_t k = 0; k < 2; ++k)
    {
        const int32_t d = k == 0 ? iLight : iLight / 2;
        for (int32_t x = k; x < iW - k; ++x)
        {
            kCanvas.Set(iX + x, iY + k, aiFace[0] + d, aiFace[1] + d, aiFace[2] + d);
            kCanvas.Set(iX + x, iY + iH - 1 - k, aiFace[0] - d, aiFace[1] - d, aiFace[2] - d);
        }
        for (int32_t y = k; y < iH - k; ++y)
        {
            kCanvas.Set(iX + k, iY + y, aiFace[0] + d, aiFace[1] + d, aiFace[2] + d);
            kCanvas.Set(iX + iW - 1 - k, iY + y, aiFace[0] - d, aiFace[1] - d, aiFace[2] - d);
        }
    }
    const bool bLightFace = IsLight(aiFace);
    const int32_t iInk = bLightFace ? 24 : 248;
    const int32_t iShadow = bLightFace ? 200 : 16;
    const int32_t iPush = bPressed ? 1 : 0;
    // An arrow: a solid triangle in the middle, as tall as half the button.
    if (eMark != SampleButtonMark::None)
    {
        // A height of 40 gives 10, so the triangle covers 2 * 10 + 1 = 21 rows.
        const int32_t iHalf = std::max(2, iH / 4);
        const int32_t iCX = iX + iW / 2 + iPush;
        const int32_t iCY = iY + iH / 2 + iPush;
        // The tip half the size left (right) of the middle, the base as far the other way.
        for (int32_t dy = -iHalf; dy <= iHalf; ++dy)
            for (int32_t k = std::abs(dy); k <= iHalf; ++k)
            {
                // Row dy starts at k = |dy|, so only the middle row reaches the tip. With iHalf =
                // 10 the left arrow runs from iCX - 5 at its tip to iCX + 5 at its base.
                const int32_t x = eMark == SampleButtonMark::ArrowLeft ? iCX - iHalf / 2 + k : iCX + iHalf / 2 - k;
                kCanvas.Set(x, iCY + dy, iInk, iInk, iInk - 16);
            }
    }
    if (pcCaption == nullptr || *pcCaption == '\0')
        return;
    // The caption at twice the face's size, or at its own size where that does not fit.
    const auto iLength = static_cast<int32_t>(std::strlen(pcCaption));
    int32_t iScale = 2;
    // A glyph is 5 dots wide in a step of 6, and the gap after the last one is not counted. Three
    // letters at scale 2 are 36 - 2 = 34 pixels wide and 14 high, so they need a button of at
    // least 40 x 18.
    if (iLength * 6 * iScale - iScale > iW - 6 || 7 * iScale > iH - 4)
        iScale = 1;
    const int32_t iWidth = iLength * 6 * iScale - iScale;
    int32_t iPenX = iX + (iW - iWidth) / 2 + iPush;
    const int32_t iPenY = iY + (iH - 7 * iScale) / 2 + iPush;
    // The pen advances in the loop header, so a character without a glyph still leaves a blank of
    // full width.
    for (int32_t i = 0; i < iLength; ++i, iPenX += 6 * iScale)
    {
        const char* const* ppcRows = SamplePixelText::GlyphRows(pcCaption[i]);
        if (ppcRows == nullptr)
            continue;
        for (int32_t r = 0; r < 7; ++r)
            for (int32_t c = 0; c < 5; ++c)
                if (ppcRows[r][c] == '#')
                    for (int32_t sy = 0; sy < iScale; ++sy)
                        for (int32_t sx = 0; sx < iScale; ++sx)
                        {
                            const int32_t x = iPenX + c * iScale + sx;
                            const int32_t y = iPenY + r * iScale + sy;
                            // The shadow falls one pixel down and right, on a spot the loops reach
                            // later; if that spot belongs to the glyph, its ink replaces the
                            // shadow.
                            kCanvas.Set(x + 1, y + 1, iShadow, iShadow, iShadow);
                            kCanvas.Set(x, y, iInk, iInk, iInk - 16);
                        }
    }
}

NiRefPtr<NiSourceTexture> CreateSampleButtonTexture(uint32_t uiW, uint32_t uiH, const uint8_t (&aucColour)[3],
                                                    SampleButtonLook eLook, const char* pcCaption,
                                                    SampleButtonMark eMark)
{
    if (uiW == 0 || uiH == 0)
        return NiRefPtr<NiSourceTexture>();
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiW, uiH, PixelFormatDesc::RGBA32));
    // The rectangle is the whole picture, so the face pass writes each pixel and the new buffer
    // needs no clearing.
    PaintSampleButton(spPixels->GetPixels(), uiW, uiH, 0, 0, static_cast<int32_t>(uiW), static_cast<int32_t>(uiH),
                      aucColour, eLook, pcCaption, eMark);
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}
