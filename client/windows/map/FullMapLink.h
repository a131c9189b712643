#pragma once
// FullMapLink: what the mini map passes on to the full map window it owns: the map values of
// every map entry, every icon it adds or removes, and the full map's own opening, closing and
// world map. The full map window implements it; the mini map makes it through the installed
// factory at its build (none installed: the mini map has no full map, and these calls are not
// made). Main thread only.
#include <cstdint>
#include <span>

class MiniMapWin;
class NiTexture;
class PgWin;

class FullMapLink
{
public:
    virtual ~FullMapLink() = default;

    // The full map's window (opened, closed and destroyed by the mini map).
    virtual PgWin* GetWindow() = 0;
    virtual void SetMapScale(float fScale) = 0;
    virtual void SetMapBounds(int32_t iMinX, int32_t iMinY, int32_t iMaxX, int32_t iMaxY) = 0;
    // Shows the current map's picture (the mini map's), or with bOtherMap the world map's
    // minimap texture.
    virtual void ShowMap(bool bOtherMap) = 0;
    virtual void RebuildQuestMarks() = 0;
    virtual void AddNpcMarkers(std::span<const uint8_t> kSpawnList) = 0;
    virtual void ClearNpcMarkers() = 0;
    virtual void AddPartyMarker(const void* pkRecord) = 0;
    virtual void RemovePartyMarker(const void* pkRecord) = 0;
    virtual void ClearPartyMarkers() = 0;
    virtual void AddWorldMarker(uint32_t uiX, uint32_t uiY) = 0;
    virtual void ClearWorldMarkers() = 0;
    virtual void AddKingdomQuestBoss(std::span<const uint8_t> kSpawnRecord) = 0;
    virtual void HideKingdomQuestMarkers(bool bHide) = 0;
    virtual void OpenWorldMap() = 0;
    virtual void CloseWorldMap() = 0;
    virtual PgWin* GetWorldMapWin() = 0;
};

// Makes the full map of a mini map (registered, hidden), or null.
using FullMapFactory = FullMapLink* (*)(MiniMapWin* pkMiniMap);
void SetFullMapFactory(FullMapFactory pfnFactory);
FullMapFactory GetFullMapFactory();
