#pragma once
// WorldMapWin: the world overview picture opened from the full map. On opening it marks the
// current map's region with one of its two avatar pictures, placed at the map's WorldMapAvatarInfo
// position, when the map's view row marks it as shown on the world map. It has no commands of its
// own. Built from "Game\WorldMap.nif" (frame from "Panel02") by CreateWorldMapWin (hidden,
// registered); main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class FullMapOwner;
class PgWinImage;
class PgWinText;

// A WorldMapAvatarInfo row: the map's 12-byte name, the avatar's position and which picture.
struct WorldMapAvatarRow
{
    char acName[12] = {};
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    uint8_t ucPicture = 0;
};

class WorldMapWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, FullMapOwner* pkGame);

    // Marks the current map (see the class comment), then the base open notification.
    void PlayOpenSound() override;
    // Places the avatar for the map of the 12-byte name: nothing when its view row is missing or
    // not shown on the world map; a picture is moved only when the map has an avatar row.
    void MarkMap(const char (&acName)[12]);

    PgWinImage* GetAvatar(uint32_t uiIndex) const { return uiIndex < 2 ? m_apkAvatars[uiIndex] : nullptr; }
    PgWinText* GetMapName() const { return m_pkMapName; }

private:
    FullMapOwner* m_pkGame = nullptr;
    PgWinText* m_pkMapName = nullptr;
    PgWinImage* m_apkAvatars[2] = {};
};

WorldMapWin* CreateWorldMapWin(PgEventSink* pkOwner, FullMapOwner* pkGame);
// The avatar row of a map by its 12-byte name; false without one.
bool FindWorldMapAvatarRow(const char (&acName)[12], WorldMapAvatarRow& rkOut);
