#pragma once
// The loading screen of the loading and link states: the map's loading image as background and
// as the two bar images, a pulsing alpha on the bar, and a random tip image on one side.
// Layout in pixels of a 1024 x 768 layout; texture rectangles in pixels of the loading texture.
// Built when a state enters, released when it leaves. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstddef>
#include <cstdint>

class NiAlphaController;
class NiTexture;
class PgWinImage;

// A row of the map view table: its bytes and their number.
struct MapViewRowRef
{
    const uint8_t* pucRow = nullptr;
    uint32_t uiLength = 0;
};
// The first map view row whose bytes 2..13 equal the 12 name bytes (the name zero-padded);
// none without a table or a match.
MapViewRowRef FindMapViewRowByName(const char* pcMapName);
// The map view row of a map index (the map table's id); none when absent.
MapViewRowRef FindMapViewRowById(uint16_t usMapId);
// The map table's row of a map index (its 16-bit key); none when the table lacks it.
MapViewRowRef FindMapInfoRowByIndex(uint16_t usMapIndex);
// The map table's first row whose 12 name bytes (bytes 2..13) equal the name zero-padded; none
// without a table or a match.
MapViewRowRef FindMapInfoRowByName(const char* pcMapName);

class LoadingScreen
{
public:
    static constexpr int32_t kLayoutWidth = 1024;
    static constexpr int32_t kLayoutHeight = 768;
    static constexpr uint32_t kLoadingNameOffset = 132;
    static constexpr uint32_t kLoadingNameSize = 32;
    static constexpr uint32_t kTipSideOffset = 168;
    static constexpr int32_t kUiTextureFallback = 2;

    LoadingScreen();
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Builds and opens the screen for the view row. bTryPng looks for "<name>.png" before
    // "<name>.tga"; without either (or without a row), UI texture 2 is used. bShowTip draws a
    // tip number 1..10. False when no image can be made.
    bool Build(const MapViewRowRef& kRow, bool bTryPng, bool bShowTip);
    void Release();

    // The tip image's size for a texture size and the screen size: texture size times the
    // integer quotient of the screen size by the layout size.
    static void TipSize(uint32_t uiTexW, uint32_t uiTexH, uint32_t uiScreenW, uint32_t uiScreenH, uint32_t& ruiW,
                        uint32_t& ruiH);

    PgWinImage* GetBackground() const { return m_pkBackground; }
    PgWinImage* GetBar() const { return m_pkBar; }
    PgWinImage* GetSecondBar() const { return m_pkSecondBar; }
    PgWinImage* GetTip() const { return m_pkTip; }
    NiAlphaController* GetBarController() const { return m_spBarController.get(); }
    bool UsesFallbackTexture() const { return m_bFallback; }

private:
    PgWinImage* m_pkBackground = nullptr;
    PgWinImage* m_pkBar = nullptr;
    PgWinImage* m_pkSecondBar = nullptr;
    PgWinImage* m_pkTip = nullptr;
    NiRefPtr<NiAlphaController> m_spBarController;
    bool m_bFallback = false;
};
