// The in-game loading screen: the map's loading image with the progress strip, drawn at once.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/LoadingScreen.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/ui/text/FontManager.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint16_t kLoadingAlphaFlags = 236;
constexpr char kStripImage[] = "loading\\NowLoadingTextColor.tga";

// A quad over a screen rectangle (fractions) with the texture rectangle and the image.
NiRefPtr<NiScreenElements> MakeQuad(float fX, float fY, float fW, float fH, float fTexW, NiTexture* pkImage)
{
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, true, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, fX, fY, fW, fH);
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, fTexW, 1.0f);
    spData->SetColors(iHandle, NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spQuad = new NiScreenElements(spData.get());
    NiTexturingProperty* pkTexturing = new NiTexturingProperty;
    pkTexturing->SetBaseTexture(pkImage);
    pkTexturing->SetBaseMapParamA(0);
    pkTexturing->SetBaseMapParamB(0);
    spQuad->AttachProperty(pkTexturing);
    NiVertexColorProperty* pkVertexColor = new NiVertexColorProperty();
    pkVertexColor->SetSourceMode(1);
    pkVertexColor->SetLightingMode(0);
    spQuad->AttachProperty(pkVertexColor);
    NiAlphaProperty* pkAlpha = new NiAlphaProperty();
    // Blending off (bit 0 cleared).
    pkAlpha->SetFlags(kLoadingAlphaFlags & ~1u);
    spQuad->AttachProperty(pkAlpha);
    spQuad->UpdateProperties();
    spQuad->Update(0.0f, true);
    return spQuad;
}

// The loading image of the character's map: "<root>Loading\<name>.png", else ".tga". False (and
// no file named) when the map has no view row or no image name there, or a name that would leave
// the loading folder (a step up, a rooted path or a drive): the screen then shows the fallback
// loading picture, as the loading state does.
bool LoadingImagePath(char* pcOut, size_t uiSize)
{
    char acName[LoadingScreen::kLoadingNameSize + 1] = {};
    const MapViewRowRef kRow = FindMapViewRowByName(PlayerCharData::Get().GetMapName());
    if (kRow.pucRow != nullptr && kRow.uiLength > LoadingScreen::kLoadingNameOffset)
    {
        const uint32_t uiRoom = std::min<uint32_t>(kRow.uiLength - LoadingScreen::kLoadingNameOffset,
                                                   LoadingScreen::kLoadingNameSize);
        std::memcpy(acName, kRow.pucRow + LoadingScreen::kLoadingNameOffset, uiRoom);
    }
    if (acName[0] == '\0' || NameLeavesFolder(acName))
        return false;
    char acFile[sizeof(acName) + 16];
    std::snprintf(acFile, sizeof(acFile), "Loading\\%s.png", acName);
    std::snprintf(pcOut, uiSize, "%s", MakePath(GetProgramDir(), acFile));
    if (os::File::Open(pcOut, os::FileMode::Read))
        return true;
    std::snprintf(acFile, sizeof(acFile), "Loading\\%s.tga", acName);
    std::snprintf(pcOut, uiSize, "%s", MakePath(GetProgramDir(), acFile));
    return true;
}
}  // namespace

void GameFrameWork::DrawLoadingScreen(int32_t iProgress)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return;
    char acImage[kMakePathSize];
    NiTexture* pkImage = LoadingImagePath(acImage, sizeof(acImage)) ? m_kLoadingImage.Get(acImage)
                                                                     : GetUiTexture(LoadingScreen::kUiTextureFallback);
    char acStrip[kMakePathSize];
    std::snprintf(acStrip, sizeof(acStrip), "%s", MakePath(GetProgramDir(), kStripImage));

    float fX = 0.0f;
    float fY = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    GetLoadingStripRect(iProgress, fX, fY, fWidth, fHeight);
    NiRefPtr<NiScreenElements> spScreen = MakeQuad(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, pkImage);
    NiRefPtr<NiSourceTexture> spStripImage = NiSourceTexture::CreateFromFile(acStrip);
    NiRefPtr<NiScreenElements> spStrip = MakeQuad(fX, fY, fWidth, fHeight, fWidth, spStripImage.get());

    if (pkRenderer->GetFrameState() != NiRenderer::FRAMESTATE_INSIDE_FRAME)
        pkRenderer->BeginFrame();
    if (!pkRenderer->IsRenderTargetGroupActive())
        pkRenderer->BeginUsingDefaultRenderTargetGroup(7);
    else
        pkRenderer->ClearBuffer(nullptr, 0);
    // Screen elements are drawn with the screen-space camera.
    pkRenderer->SetScreenSpaceCameraData(nullptr);
    spScreen->RenderImmediate(pkRenderer);
    spStrip->RenderImmediate(pkRenderer);
    pkRenderer->EndUsingRenderTargetGroup();
    if (pkRenderer->EndFrame())
        pkRenderer->DisplayFrame();
}
