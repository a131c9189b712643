#pragma once
// WingStoneMapWin: the preview of a goddess-wing place: the zone map of the place (512 x 512,
// "minimap\<map>.dds" under the menu folder; opaque black when it does not load) with a marker at
// the saved position, and "Move", which flies there through the wing window. Built from
// "Game\MinimapFull.nif" by CreateWingStoneMapWin (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class MapIcon;
class MapPictureWin;
class NiTexture;
class PgWinText;
class WingStoneOwner;
class WinStateImage;

// A map's picture frame: the block rectangle (MapViewInfo bytes 169-175) and the scale (byte 112).
struct WingMapView
{
    int32_t iX0 = 0;
    int32_t iY0 = 0;
    int32_t iX1 = 0;
    int32_t iY1 = 0;
    float fScale = 0.0f;
};

class WingStoneMapWin : public PgWinFrame
{
public:
    static constexpr uint32_t kPictureSize = 512;

    bool LoadFromScene(PgEventSink* pkOwner, WingStoneOwner* pkGame);

    // The map of the id with the marker at the world position; false when its picture did not
    // load (the picture is then black and no marker is placed).
    bool ShowMap(int32_t iMapId, float fX, float fY);
    // The marker's pixel position on the 512-pixel picture; false (nothing placed) for a view
    // without width, height or scale.
    static bool MarkerPosition(const WingMapView& kView, float fX, float fY, float& rfPixelX, float& rfPixelY);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override {}
    void PlayCloseSound() override;

    PgWinText* GetTitle() const { return m_pkTitle; }
    MapPictureWin* GetPicture() const { return m_pkPicture; }
    MapIcon* GetMarker() const { return m_pkMarker; }
    float GetPixelFactorX() const { return m_fPixelX; }
    float GetPixelFactorY() const { return m_fPixelY; }

private:
    WingStoneOwner* m_pkGame = nullptr;
    PgWinText* m_pkTitle = nullptr;
    NiRefPtr<WinStateImage> m_spMarkerImage;
    MapPictureWin* m_pkPicture = nullptr;
    NiRefPtr<NiTexture> m_spTexture;
    MapIcon* m_pkMarker = nullptr;
    WingMapView m_kView;
    float m_fPixelX = 0.0f;
    float m_fPixelY = 0.0f;
};

WingStoneMapWin* CreateWingStoneMapWin(PgEventSink* pkOwner, WingStoneOwner* pkGame);
