// The loading screen drawn while a map loads: the map's loading image over the whole screen and
// the progress bar along the bottom, one complete frame at once.
#include "client/world/map/WorldMap.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <string>

namespace worldloading
{
constexpr char kBarTexture[] = "loading\\NowLoadingTextColor.tga";
// Top and height add up to 1.0 (0.879 + 0.121), so the bar ends exactly at the bottom edge of the
// screen; change one only together with the other.
constexpr float kBarTop = 0.879f;
constexpr float kBarHeight = 0.121f;
// Bit 0 is the blend-enable flag of NiAlphaProperty. 236 is even, so masking that bit out in
// LoadingQuad leaves 236 and the quad opaque.
constexpr uint16_t kDefaultAlphaFlags = 236;
constexpr uint32_t kClearAll = 7;

// One textured quad (normalised screen units), white vertex colours as the emissive colour, the
// file as base map with parameter A 0, unblended.
NiRefPtr<NiScreenElements> LoadingQuad(float fLeft, float fTop, float fWidth, float fHeight, float fTextureWidth,
                                       NiTexture* pkImage)
{
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, true, 1, 1, 1, 4, 1, 2, 1));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, fLeft, fTop, fWidth, fHeight);
    // The texture rectangle can be narrower than the image. The bar passes its own width here, so
    // at 0.5 it shows the left half of the image at full scale instead of squeezing the whole
    // image in.
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, fTextureWidth, 1.0f);
    spData->SetColors(iHandle, NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spQuad(new NiScreenElements(spData.get()));
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty);
    spTexturing->SetBaseTexture(pkImage);
    spTexturing->SetBaseMapParamA(0);
    spQuad->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(0);
    spQuad->AttachProperty(spColours.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetFlags(kDefaultAlphaFlags & ~1u);
    spQuad->AttachProperty(spAlpha.get());
    // The quad hangs under no scene node, so its property state and world transform have to be
    // brought up to date here before it is rendered.
    spQuad->UpdateProperties();
    spQuad->Update(0.0f, true);
    return spQuad;
}
}  // namespace worldloading

void WorldMap::DrawLoadingScreen(int iPercent)
{
    using namespace worldloading;
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return;
    const float fWidth = LoadingBarWidth(iPercent);
    NiRefPtr<NiScreenElements> spImage = LoadingQuad(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, m_kLoadingImage.Get(LoadingImagePath()));
    NiRefPtr<NiSourceTexture> spBarImage = NiSourceTexture::CreateFromFile((m_kMenuFolder + kBarTexture).c_str());
    NiRefPtr<NiScreenElements> spBar = LoadingQuad(0.0f, kBarTop, fWidth, kBarHeight, fWidth, spBarImage.get());
    // Inside a frame that is already open, only the drawing is done; ending and displaying that
    // frame stays with whoever opened it.
    const bool bOwnFrame = pkRenderer->GetFrameState() != NiRenderer::FRAMESTATE_INSIDE_FRAME;
    if (bOwnFrame)
        pkRenderer->BeginFrame();
    if (!pkRenderer->IsRenderTargetGroupActive())
        pkRenderer->BeginUsingDefaultRenderTargetGroup(kClearAll);
    pkRenderer->SetScreenSpaceCameraData(nullptr);
    // The image goes first because both quads are unblended and the bar has to cover its lower
    // strip.
    spImage->RenderImmediate(pkRenderer);
    spBar->RenderImmediate(pkRenderer);
    pkRenderer->EndUsingRenderTargetGroup();
    // The short circuit keeps EndFrame from being called on a caller's frame, and a frame that
    // fails to end is not displayed.
    if (bOwnFrame && pkRenderer->EndFrame())
        pkRenderer->DisplayFrame();
}
