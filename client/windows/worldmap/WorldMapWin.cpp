/*
 * Builds the world picture with its close button and two avatar pictures, and shows at most one of
 * those as the marker of the current map. Opening drives it: PlayOpenSound asks the owner for the
 * map's 12-byte name and hands it to MarkMap, which checks the flag in the map's view row and then
 * takes picture and position from the avatar row. LoadFromScene must have run first, since it
 * hides both avatars and stores the pointers MarkMap uses.
 */
#include "client/windows/worldmap/WorldMapWin.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
constexpr size_t kWorldMapViewNameOffset = 2;
constexpr size_t kWorldMapViewFlagOffset = 131;

// Byte 131 of the map's MapViewInfo row; false without a row.
bool IsMapShownOnWorldMap(const char (&acName)[12])
{
    const MapViewInfoTable* pkViews = MapViewInfoTable::GetInstance();
    if (pkViews == nullptr)
        return false;
    for (uint32_t i = 0; i < pkViews->GetRowCount(); ++i)
    {
        ByteReader kRow = pkViews->GetRowReader(i);
        char acRowName[12] = {};
        // All 12 bytes are compared, so the bytes after a name's end must match too; PlayOpenSound
        // starts from a zeroed buffer. A row too short for its name is passed over.
        if (!kRow.Seek(kWorldMapViewNameOffset) || !kRow.Bytes(acRowName, sizeof(acRowName)) ||
            std::memcmp(acRowName, acName, sizeof(acName)) != 0)
            continue;
        if (!kRow.Seek(kWorldMapViewFlagOffset))
            return false;
        const uint8_t ucShown = kRow.U8();
        return kRow.Ok() && ucShown != 0;
    }
    return false;
}
}  // namespace

bool FindWorldMapAvatarRow(const char (&acName)[12], WorldMapAvatarRow& rkOut)
{
    const WorldMapAvatarInfoTable* pkAvatars = WorldMapAvatarInfoTable::GetInstance();
    if (pkAvatars == nullptr)
        return false;
    for (uint32_t i = 0; i < pkAvatars->GetRowCount(); ++i)
    {
        ByteReader kRow = pkAvatars->GetRowReader(i);
        WorldMapAvatarRow kAvatar;
        // The fields are read in sequence: name at 0, x at 12, y at 16 and picture at 20.
        if (!kRow.Bytes(kAvatar.acName, sizeof(kAvatar.acName)) || std::memcmp(kAvatar.acName, acName, sizeof(acName)) != 0)
            continue;
        kAvatar.uiX = kRow.U32();
        kAvatar.uiY = kRow.U32();
        kAvatar.ucPicture = kRow.U8();
        // One check after the reads covers all of them; a short row gives false and leaves rkOut
        // untouched.
        if (!kRow.Ok())
            return false;
        rkOut = kAvatar;
        return true;
    }
    return false;
}

bool WorldMapWin::LoadFromScene(PgEventSink* pkOwner, FullMapOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\WorldMap.nif", "WorldMapWin", pkOwner, "Panel02"))
        return false;
    // The halves carry the world's picture; a node without one shows the window texture.
    for (const char* pcImage : {"Panel01:0", "Panel01:1", "Panel02"})
        if (PgWinImage* pkImage = kBuild.Picture(pcImage, kGameWinTexture))
            pkImage->SetEnabled(false);
    UiNodeImage kClose;
    if (BuildUiNodeImage(kBuild.GetScene(), "ClsNor", FindUiTexture(kGameWinTexture), kClose))
    {
        AddUiNodeState(kClose.m_spImage.get(), kBuild.GetScene(), "ClsOver");
        AddUiNodeState(kClose.m_spImage.get(), kBuild.GetScene(), "ClsClick");
        // Node positions are in scene coordinates, so the window's origin is taken off: x 300 with
        // origin 100 becomes 200 in the window.
        CreateSimpleButtonControl(kClose.m_iX - kBuild.GetOriginX(), kClose.m_iY - kBuild.GetOriginY(),
                                  kClose.m_spImage.get(), this);
    }
    m_pkMapName = kBuild.TextAtNode("MapName", "", 5);
    if (m_pkMapName == nullptr)
        return false;
    m_pkMapName->SetEnabled(false);
    m_apkAvatars[0] = kBuild.Image("Avatar01", kGameWinTexture);
    m_apkAvatars[1] = kBuild.Image("Avatar02", kGameWinTexture);
    // Both stay hidden until MarkMap picks one; a scene without them still loads, and the marker
    // is then left out.
    for (PgWinImage* pkAvatar : m_apkAvatars)
        if (pkAvatar != nullptr)
        {
            pkAvatar->SetEnabled(false);
            pkAvatar->SetVisible(false);
        }
    return true;
}

void WorldMapWin::MarkMap(const char (&acName)[12])
{
    if (!IsMapShownOnWorldMap(acName))
        return;
    // Without an avatar row the first picture shows where it stands (it is moved only by a row).
    WorldMapAvatarRow kRow;
    const bool bRow = FindWorldMapAvatarRow(acName, kRow);
    // Only picture value 1 selects the second avatar; 0, other values and a missing row select the
    // first.
    const bool bSecond = bRow && kRow.ucPicture == 1;
    PgWinImage* pkShown = m_apkAvatars[bSecond ? 1 : 0];
    PgWinImage* pkHidden = m_apkAvatars[bSecond ? 0 : 1];
    if (pkHidden != nullptr)
        pkHidden->SetVisible(false);
    if (pkShown != nullptr)
    {
        if (bRow)
            pkShown->SetPosition(static_cast<int32_t>(kRow.uiX), static_cast<int32_t>(kRow.uiY));
        pkShown->SetVisible(true);
    }
}

void WorldMapWin::PlayOpenSound()
{
    char acName[12] = {};
    if (m_pkGame != nullptr && m_pkGame->GetCurrentMapName(acName))
        MarkMap(acName);
    PgWinFrame::PlayOpenSound();
}

WorldMapWin* CreateWorldMapWin(PgEventSink* pkOwner, FullMapOwner* pkGame)
{
    return CreateGameWindow<WorldMapWin>(pkOwner, pkGame);
}
