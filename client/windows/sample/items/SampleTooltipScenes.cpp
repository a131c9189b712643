/*
 * Draws four coin pictures in memory and saves them as one scene of textured rectangles.
 * CoinTexture computes the pixels and wraps them in a texturing property, CoinRect puts that on a
 * quad with alpha blending, and WriteSampleTooltipScenes hangs the four quads under a root node
 * and streams it to disk. The scene is built directly from engine objects, and the textures come
 * from pixel data, so no picture file is needed.
 */
#include "client/windows/sample/items/SampleTooltipScenes.h"

#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"

#include <cmath>

namespace
{
// The order matches kSampleCoinColours, as both arrays are read with the same index.
constexpr const char* kSampleCoinNodes[4] = {"MyGemBtn", "MyGoldBtn", "MySilverBtn", "MyCopperBtn"};

// One coin: a disc in the colour, lighter towards its upper left, a dark rim, see-through outside.
NiRefPtr<NiTexturingProperty> CoinTexture(uint32_t uiColour)
{
    const uint32_t uiSide = 16;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiSide, uiSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    // The centre is 7.5, between pixels 7 and 8, which makes the disc symmetrical on an even side.
    const float fCentre = (uiSide - 1) * 0.5f;
    for (uint32_t y = 0; y < uiSide; ++y)
        for (uint32_t x = 0; x < uiSide; ++x)
        {
            const float fDx = static_cast<float>(x) - fCentre;
            const float fDy = static_cast<float>(y) - fCentre;
            const float fDistance = std::sqrt(fDx * fDx + fDy * fDy);
            uint8_t* pucOut = pucPixel + (y * uiSide + x) * 4;
            // Pixel (0, 7) is about 7.52 from the centre and stays empty, so the disc covers
            // pixels 1 to 14 and leaves a clear border of one pixel.
            if (fDistance > 7.5f)
            {
                pucOut[0] = pucOut[1] = pucOut[2] = pucOut[3] = 0;
                continue;
            }
            // Rim darker, the rest shaded from the upper left.
            const float fShade = fDistance > 6.3f ? 0.55f : 0.85f + 0.15f * (-(fDx + fDy) / 15.0f);
            // The shift picks red, green and blue in turn from 0x00RRGGBB. At pixel (4, 4) both
            // offsets are -3.5, so the shade is 0.85 + 0.15 x 7 / 15 = 0.92 and gold's red of 255
            // becomes 234. The opposite pixel (11, 11) gets 0.78.
            for (uint32_t c = 0; c < 3; ++c)
            {
                const float fChannel = static_cast<float>((uiColour >> (16 - 8 * c)) & 0xFF) * fShade;
                pucOut[c] = static_cast<uint8_t>(fChannel > 255.0f ? 255.0f : fChannel);
            }
            pucOut[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs).get());
    return spTexturing;
}

NiRefPtr<NiTriShape> CoinRect(const char* pcName, float fX0, uint32_t uiColour)
{
    const float fX1 = fX0 + static_cast<float>(kSampleCoinSide);
    const float fY1 = static_cast<float>(kSampleCoinSide);
    const NiColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    // The corners run round the rectangle from (fX0, 0), and the texture coordinates follow the
    // same order, so the picture's first row lies along y = 0. The arrays are handed to the shape
    // and are not freed here.
    auto* pkV = new NiPoint3[4]{NiPoint3(fX0, 0, 0), NiPoint3(fX1, 0, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY1, 0)};
    auto* pkColours = new NiColorRGBA[4]{kWhite, kWhite, kWhite, kWhite};
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0.0f, 0.0f}, NiFloatPair{1.0f, 0.0f}, NiFloatPair{1.0f, 1.0f},
                                    NiFloatPair{0.0f, 1.0f}};
    // Two triangles share the diagonal from corner 0 to corner 2.
    auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusTris));
    spShape->SetName(pcName);
    spShape->AttachProperty(CoinTexture(uiColour).get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    // Without blending, the zero alpha outside the disc would not let the background through.
    spAlpha->SetAlphaBlending(true);
    spShape->AttachProperty(spAlpha.get());
    return spShape;
}
}  // namespace

bool WriteSampleTooltipScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    // The folder is made before any scene object is built, so a failure here returns early with
    // nothing to undo.
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Money");
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(0);
    spRoot->AttachProperty(spColours.get());
    // Coins stand 16 apart, 14 for the coin and 2 for the gap: x 0, 16, 32 and 48. Each child is
    // attached to the root, so inserting the root alone brings all four into the stream.
    for (uint32_t i = 0; i < 4; ++i)
        spRoot->AttachChild(CoinRect(kSampleCoinNodes[i], static_cast<float>(i * (kSampleCoinSide + 2)), kSampleCoinColours[i]).get());
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile((kGame + "/Money.nif").c_str());
}
