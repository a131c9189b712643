/*
 * Makes a small scene of two square frames, one for the pointer over an item and one for a click,
 * and saves it. Each picture is painted pixel by pixel in memory, turned into a texture and put on
 * a screen quad of the same size with alpha blending, so that what lies beneath shows through the
 * middle. Both quads hang from one root node, which is what gets streamed to the file.
 */
#include "client/windows/sample/items/SampleItemPickScene.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>

namespace
{
// A square picture: a rim of the colour, iWidth pixels wide with a darker outer line, and inside
// it the wash (clear when its alpha is 0).
NiRefPtr<NiSourceTexture> FramePicture(uint32_t uiRim, uint32_t uiWidth, uint32_t uiWash)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kItemPickSide, kItemPickSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (uint32_t y = 0; y < kItemPickSide; ++y)
        for (uint32_t x = 0; x < kItemPickSide; ++x, pucPixel += 4)
        {
            // The distance to the nearest side, 0 on the outermost line. With a width of 2,
            // distances 0 and 1 belong to the rim and the rest to the wash.
            const uint32_t uiEdge = std::min(std::min(x, y), std::min(kItemPickSide - 1 - x, kItemPickSide - 1 - y));
            uint32_t uiArgb = uiEdge < uiWidth ? uiRim : uiWash;
            // Halves each colour channel and keeps the alpha: 0xFFF0A050 becomes 0xFF785028. The
            // mask clears the bit that the shift pushes down from the neighbouring channel. This
            // line is drawn even for a width of 0.
            if (uiEdge == 0)
                uiArgb = (uiRim & 0xFF000000u) | ((uiRim >> 1) & 0x007F7F7Fu);
            // The colour is held as ARGB in one integer, but the pixel format wants the bytes in
            // the order red, green, blue, alpha.
            pucPixel[0] = static_cast<uint8_t>(uiArgb >> 16);
            pucPixel[1] = static_cast<uint8_t>(uiArgb >> 8);
            pucPixel[2] = static_cast<uint8_t>(uiArgb);
            pucPixel[3] = static_cast<uint8_t>(uiArgb >> 24);
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// A screen quad over the slot's pixels (0, 0)-(side, side), as the slot's own icon, with the
// picture and blending of its own.
NiRefPtr<NiScreenElements> Frame(const char* pcName, NiSourceTexture* pkPicture)
{
    const float fSide = static_cast<float>(kItemPickSide);
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, 0.0f, 0.0f, fSide, fSide);
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    // The bound follows from the corners, so it is updated after the rectangle is set.
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spFrame(new NiScreenElements(spData.get()));
    spFrame->SetName(pcName);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkPicture);
    spFrame->AttachProperty(spTexturing.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    // The picture's alpha weighs it against what is already drawn: alpha 0 leaves the background
    // as it was, and the rim covers it according to its own alpha.
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    spFrame->AttachProperty(spAlpha.get());
    return spFrame;
}
}  // namespace

bool WriteSampleItemPickScene(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->AttachChild(Frame("ItemOver", FramePicture(kItemPickOverRim, 2, 0x00000000u).get()).get());
    // The click frame has a rim one pixel wider and a wash of alpha 0x40, 64 of 255, which tints
    // the middle by about a quarter.
    spRoot->AttachChild(Frame("ItemClick", FramePicture(kItemPickClickRim, 3, 0x40F0A050u).get()).get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile(kPath.c_str());
}
