/*
 * Shows one map's picture with a marker at a world position and offers to teleport or close.
 * LoadFromScene builds the controls; ShowMap then goes from map id to 12-byte name, from the name
 * to the picture file and the view row, and from the view row to the marker's pixel. The picture
 * alone decides success: without a view row the map still shows and just the marker stays hidden.
 * The move button hands over to the owner's WingStoneWin, so no destination is kept here.
 */
#include "client/windows/worldmap/WingStoneMapWin.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/MapPictureWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/worldmap/WingPlaces.h"
#include "client/windows/worldmap/WingStoneOwner.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr uintptr_t kWingMapCmdMove = 0;
constexpr uintptr_t kWingMapCmdClose = 1;
constexpr uint32_t kWingMapMoveKey = 0x9DBEF9F3;
constexpr size_t kWingMapNameOffset = 2;
constexpr size_t kWingMapViewScaleOffset = 112;
constexpr size_t kWingMapViewBlocksOffset = 169;
constexpr float kWingMapWorldToBlock = 0.02f;

// A map name from a table used as a file name inside the minimap folder.
bool IsPlainWingMapName(const std::string& kName)
{
    return !kName.empty() && !NameLeavesFolder(kName.c_str()) && kName.find_first_of(":\\/") == std::string::npos;
}

// Null when the name is not plain, no converter is installed or the file cannot be read. The name
// is tested before it is joined to the path, so an empty name or one with a separator reads no
// file.
NiRefPtr<NiTexture> LoadWingMapPicture(const std::string& kName)
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (!IsPlainWingMapName(kName) || pkConverter == nullptr)
        return NiRefPtr<NiTexture>();
    const std::string kPath = std::string(GetResMenuPath()) + "minimap\\" + kName + ".dds";
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(kPath.c_str(), nullptr);
    if (!spPixels)
        return NiRefPtr<NiTexture>();
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiRefPtr<NiTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs).get());
}

// The MapViewInfo row whose 12 name bytes at 2 equal the name's.
bool FindWingMapViewByName(const char (&acName)[12], WingMapView& rkView)
{
    const MapViewInfoTable* pkViews = MapViewInfoTable::GetInstance();
    if (pkViews == nullptr)
        return false;
    for (uint32_t i = 0; i < pkViews->GetRowCount(); ++i)
    {
        ByteReader kRow = pkViews->GetRowReader(i);
        char acRowName[12] = {};
        // All 12 bytes are compared, so a name that fills the field needs no terminator, and bytes
        // behind a terminator count as well. A row too short for its name is passed over and the
        // search goes on.
        if (!kRow.Seek(kWingMapNameOffset) || !kRow.Bytes(acRowName, sizeof(acRowName)) ||
            std::memcmp(acRowName, acName, sizeof(acName)) != 0)
            continue;
        ByteReader kScale = kRow;
        const bool bScale = kScale.Seek(kWingMapViewScaleOffset);
        rkView.fScale = kScale.F32();
        // Once the name matches, a short row ends the search with false. rkView may be partly
        // filled by then, so the caller has to go by the result.
        if (!bScale || !kScale.Ok() || !kRow.Seek(kWingMapViewBlocksOffset))
            return false;
        rkView.iX0 = kRow.U16();
        rkView.iY0 = kRow.U16();
        rkView.iX1 = kRow.U16();
        rkView.iY1 = kRow.U16();
        return kRow.Ok();
    }
    return false;
}
}  // namespace

bool WingStoneMapWin::LoadFromScene(PgEventSink* pkOwner, WingStoneOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    // Only a failure here fails the load. The title, picture and marker may each be missing from
    // the scene, which is why ShowMap tests their pointers.
    if (!kBuild.Begin(*this, "Game\\MinimapFull.nif", "WingStoneMapWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    UiNodeImage kMarker;
    if (BuildUiNodeImage(pkScene, "NPCGuild", FindUiTexture(kGameWinTexture), kMarker))
        m_spMarkerImage = kMarker.m_spImage;
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    kBuild.Button(kWingMapCmdClose, "Cls");
    m_pkTitle = kBuild.TextAtNode("WinTitle", "", 1);
    if (m_pkTitle != nullptr)
    {
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
        m_pkTitle->SetEnabled(false);
    }
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // The node gives just the position, made relative to the window by subtracting the origin. The
    // size is kPictureSize both ways, because MarkerPosition scales to that square.
    if (GetNodeScreenRect(pkScene, "fullmap", iX, iY, iW, iH))
        m_pkPicture = CreateMapPictureWin(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), kPictureSize, kPictureSize, this);
    CreateButtonCaption(kBuild.Button(kWingMapCmdMove, "Move"), GetTextByHash(kWingMapMoveKey));
    // The marker belongs to the picture, so its position counts from the picture's corner. It
    // stays hidden until ShowMap has a place for it.
    if (m_pkPicture != nullptr && m_spMarkerImage)
    {
        m_pkMarker = CreateMapIcon(0, 0, m_spMarkerImage.get(), m_pkPicture);
        if (m_pkMarker != nullptr)
            m_pkMarker->SetVisible(false);
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Converts world units to blocks, takes off the frame's corner and stretches the rest to the
// picture. With scale 1 and a frame from x 50 to 149, world x 5000 is block 100, which is 50
// blocks into a frame of 100 and so lands at half of kPictureSize.
bool WingStoneMapWin::MarkerPosition(const WingMapView& kView, float fX, float fY, float& rfPixelX, float& rfPixelY)
{
    // Both corners belong to the frame: 10 to 19 is 10 blocks.
    const int32_t iWidth = kView.iX1 + 1 - kView.iX0;
    const int32_t iHeight = kView.iY1 + 1 - kView.iY0;
    // A table row without a picture frame places nothing rather than dividing by zero.
    if (iWidth <= 0 || iHeight <= 0 || !std::isfinite(kView.fScale) || kView.fScale == 0.0f)
        return false;
    const float fFactorX = static_cast<float>(kPictureSize) / static_cast<float>(iWidth);
    const float fFactorY = static_cast<float>(kPictureSize) / static_cast<float>(iHeight);
    rfPixelX = (fX * kWingMapWorldToBlock / kView.fScale - static_cast<float>(kView.iX0)) * fFactorX;
    // World y is subtracted from kPictureSize, so with a positive scale a growing y moves the
    // marker up.
    rfPixelY = (static_cast<float>(kPictureSize) - fY * kWingMapWorldToBlock / kView.fScale - static_cast<float>(kView.iY0)) *
               fFactorY;
    return std::isfinite(rfPixelX) && std::isfinite(rfPixelY);
}

bool WingStoneMapWin::ShowMap(int32_t iMapId, float fX, float fY)
{
    char acName[12] = {};
    if (const MapInfoTable* pkMaps = MapInfoTable::GetInstance(); pkMaps != nullptr && iMapId >= 0 && iMapId <= 0xFFFF)
    {
        ByteReader kRow = pkMaps->GetReaderById(static_cast<uint16_t>(iMapId));
        // A failed read leaves an empty name, as does an id outside 0 to 65535. LoadWingMapPicture
        // refuses it, so both cases end in the black picture below.
        if (!kRow.Seek(kWingMapNameOffset) || !kRow.Bytes(acName, sizeof(acName)))
            std::memset(acName, 0, sizeof(acName));
    }
    // Hidden before anything can fail, so the marker of the map shown before does not stay on a
    // new picture.
    if (m_pkMarker != nullptr)
        m_pkMarker->SetVisible(false);
    // The field may have no terminator, so the length is bounded by its 12 bytes.
    m_spTexture = LoadWingMapPicture(std::string(acName, strnlen(acName, sizeof(acName))));
    if (!m_spTexture)
    {
        m_spTexture = NiRefPtr<NiTexture>(CreateColorTexture(0, 0, 0, 255).get());
        if (m_pkPicture != nullptr)
            m_pkPicture->SetTexture(m_spTexture.get());
        return false;
    }
    m_kView = WingMapView();
    const bool bView = FindWingMapViewByName(acName, m_kView);
    if (m_pkTitle != nullptr)
        m_pkTitle->SetText(MapDisplayNameByName(acName).c_str());
    if (m_pkPicture != nullptr)
    {
        m_pkPicture->SetTextureWindow(0.0f, 0.0f, 1.0f, 1.0f);
        m_pkPicture->SetTexture(m_spTexture.get());
    }
    const int32_t iWidth = m_kView.iX1 + 1 - m_kView.iX0;
    const int32_t iHeight = m_kView.iY1 + 1 - m_kView.iY0;
    m_fPixelX = iWidth > 0 ? static_cast<float>(kPictureSize) / static_cast<float>(iWidth) : 0.0f;
    m_fPixelY = iHeight > 0 ? static_cast<float>(kPictureSize) / static_cast<float>(iHeight) : 0.0f;
    float fPixelX = 0.0f;
    float fPixelY = 0.0f;
    // The marker needs both a view row and a finite position; the picture stays up without it.
    if (bView && m_pkMarker != nullptr && MarkerPosition(m_kView, fX, fY, fPixelX, fPixelY))
    {
        m_pkMarker->SetPosition(static_cast<int32_t>(fPixelX), static_cast<int32_t>(fPixelY));
        m_pkMarker->SetVisible(true);
    }
    return true;
}

void WingStoneMapWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kWingMapCmdMove)
    {
        if (m_pkGame != nullptr)
            if (WingStoneWin* pkWing = m_pkGame->GetWingStoneWin())
                pkWing->Teleport();
        // The window closes even when no WingStoneWin was there to teleport.
        PostUiEvent(this, 1, 0, 0);
    }
    else if (uiA == kWingMapCmdClose)
        PostUiEvent(this, 1, 0, 0);
}

// Plays nothing itself; it posts the same event to this window as the two buttons do.
void WingStoneMapWin::PlayCloseSound()
{
    PostUiEvent(this, 1, 0, 0);
}

WingStoneMapWin* CreateWingStoneMapWin(PgEventSink* pkOwner, WingStoneOwner* pkGame)
{
    return CreateGameWindow<WingStoneMapWin>(pkOwner, pkGame);
}
