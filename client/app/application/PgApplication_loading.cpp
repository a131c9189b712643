// The loading screen drawn between the start-up steps: the loading image over the whole screen
// and the progress bar over it, in a frame of their own.
#include "client/app/application/LoadingScreenImages.h"
#include "client/app/application/PgApplication.h"
#include "client/app/sample/SampleLoadingPicture.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// One textured screen quad in fractions of the screen, white vertex colours, its texture's
// right coordinate given; the image's colour as it stands (vertex colours as emissive, no
// lighting), alpha test and blend as the loading images need them.
NiRefPtr<NiScreenElements> MakeLoadingQuad(NiTexture* pkImage, float fLeft, float fTop, float fWidth, float fHeight,
                                           float fTextureRight)
{
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, true, 1, 1, 1, 4, 1, 2, 1);
    const int iPolygon = spData->InsertPolygon(4, 0, nullptr);
    spData->SetRectangle(iPolygon, fLeft, fTop, fWidth, fHeight);
    spData->UpdateBound();
    spData->SetColors(iPolygon, NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    spData->SetTextureRect(iPolygon, 0, 0.0f, 0.0f, fTextureRight, 1.0f);
    NiRefPtr<NiScreenElements> spQuad = new NiScreenElements(spData.get());

    NiTexturingProperty* pkTexturing = new NiTexturingProperty;
    pkTexturing->SetBaseTexture(pkImage);
    spQuad->AttachProperty(pkTexturing);
    NiVertexColorProperty* pkVertexColor = new NiVertexColorProperty;
    pkVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    pkVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spQuad->AttachProperty(pkVertexColor);
    NiAlphaProperty* pkAlpha = new NiAlphaProperty;
    pkAlpha->SetFlags(236);
    pkAlpha->SetTestRef(0);
    spQuad->AttachProperty(pkAlpha);
    spQuad->Update(0.0f);
    spQuad->UpdateProperties();
    return spQuad;
}
}  // namespace

void PgApplication::DrawLoadingProgress(int iPercent)
{
    NiRenderer* pkRenderer = m_spRenderer.get();
    if (pkRenderer == nullptr)
        return;
    // 100 percent is half the screen wide; the bar shows as much of its image as it is long.
    const float fPercent = static_cast<float>(std::clamp(iPercent, 0, 100));
    NiRefPtr<NiScreenElements> spBackground =
        MakeLoadingQuad(m_kLoadingImage.Get(m_kLoadingImagePath), 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    NiRefPtr<NiSourceTexture> spBarImage = NiSourceTexture::CreateFromFile(m_kProgressBarImagePath.c_str());
    NiRefPtr<NiScreenElements> spBar =
        MakeLoadingQuad(spBarImage.get(), 0.2773475f, 0.7552f, 0.005f * fPercent, 0.015f, 0.01f * fPercent);

    if (pkRenderer->GetFrameState() == 0)
        pkRenderer->BeginFrame();
    if (pkRenderer->BeginUsingDefaultRenderTargetGroup(7))
    {
        pkRenderer->SetScreenSpaceCameraData(nullptr);
        spBackground->RenderImmediate(pkRenderer);
        spBar->RenderImmediate(pkRenderer);
        pkRenderer->EndUsingRenderTargetGroup();
    }
    pkRenderer->EndFrame();
    pkRenderer->DisplayFrame();
}

bool WriteSampleLoadingImages(const char* pcProgramFolder)
{
    if (pcProgramFolder == nullptr)
        return false;
    const std::string kMenu = os::WithTrailingSeparator(pcProgramFolder) + "ResMenu\\";
    if (!os::CreateDirectories((kMenu + "loading").c_str()))
        return false;
    // The picture: the sample landscape with the game's name, a dark track where the bar runs.
    constexpr uint32_t kWidth = 256;
    constexpr uint32_t kHeight = 192;
    std::vector<uint8_t> kLandscape;
    SampleLoadingPicture::Paint(kLandscape, kWidth, kHeight, kHeight);
    std::vector<uint32_t> kPicture(kWidth * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const uint8_t* pucPixel = kLandscape.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
            const bool bTrack = y >= 143 && y <= 148 && x >= 68 && x <= 200;
            kPicture[y * kWidth + x] = bTrack ? 0xFF303848u
                                              : 0xFF000000u | (uint32_t{pucPixel[0]} << 16) |
                                                    (uint32_t{pucPixel[1]} << 8) | pucPixel[2];
        }
    // The bar: amber turning gold from left to right.
    constexpr uint32_t kBarWidth = 64;
    constexpr uint32_t kBarHeight = 4;
    std::vector<uint32_t> kBar(kBarWidth * kBarHeight);
    for (uint32_t y = 0; y < kBarHeight; ++y)
        for (uint32_t x = 0; x < kBarWidth; ++x)
            kBar[y * kBarWidth + x] = 0xFFE08000u | ((0x80u + x * 2) << 8);
    return WriteTga32((kMenu + kLoadingImageName).c_str(), kWidth, kHeight, kPicture) &&
           WriteTga32((kMenu + kProgressBarImageName).c_str(), kBarWidth, kBarHeight, kBar);
}
