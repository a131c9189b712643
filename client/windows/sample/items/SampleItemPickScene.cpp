#include "client/windows/sample/items/SampleItemPickScene.h"

#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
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
            const uint32_t uiEdge = std::min(std::min(x, y), std::min(kItemPickSide - 1 - x, kItemPickSide - 1 - y));
            uint32_t uiArgb = uiEdge < uiWidth ? uiRim : uiWash;
            if (uiEdge == 0)
                uiArgb = (uiRim & 0xFF000000u) | ((uiRim >> 1) & 0x007F7F7Fu);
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

void Dress(NiAVObject* pkNode, NiSourceTexture* pkPicture)
{
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkPicture);
    pkNode->AttachProperty(spTexturing.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    pkNode->AttachProperty(spAlpha.get());
}
}  // namespace

bool WriteSampleItemPickScene(const std::string& kPath)
{
    UiSceneWriter kWriter;
    const float fSide = static_cast<float>(kItemPickSide);
    kWriter.AddRect("ItemOver", 0.0f, 0.0f, fSide, fSide);
    kWriter.AddRect("ItemClick", 0.0f, 0.0f, fSide, fSide);
    NiAVObject* pkOver = kWriter.GetRoot()->FindObjectByName("ItemOver");
    NiAVObject* pkClick = kWriter.GetRoot()->FindObjectByName("ItemClick");
    if (pkOver == nullptr || pkClick == nullptr)
        return false;
    Dress(pkOver, FramePicture(kItemPickOverRim, 2, 0x00000000u).get());
    Dress(pkClick, FramePicture(kItemPickClickRim, 3, 0x40F0A050u).get());
    return kWriter.Save(kPath);
}
