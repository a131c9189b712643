/*
 * Looks up rows of the two map tables and turns a map view row into an open loading screen. The
 * finders scan from the first row and return a pointer to the row's bytes with their number, or an
 * empty reference. Build chooses one texture, cuts the background and both bars from it, starts
 * the pulse and may add a tip. Release takes all of it down; Build calls it first, so a screen can
 * be built again without leaving old windows behind.
 */
#include "client/states/LoadingScreen.h"

#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/scene/UiOrthoCamera.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdlib>
#include <cstring>

namespace loading_screen_detail
{
// The name follows the row's 16-bit id, which fills bytes 0 and 1.
constexpr uint32_t kMapViewNameOffset = 2;
constexpr uint32_t kMapViewNameSize = 12;

// Makes an image control from a pixel rectangle of the texture and disables it. Null is passed on
// when the control cannot be made, so callers must test for it.
PgWinImage* MakeImage(NiTexture* pkTexture, int32_t iX, int32_t iY, uint32_t uiTX, uint32_t uiTY, uint32_t uiTW,
                      uint32_t uiTH, const char* pcName)
{
    PgWinImage* pkImage =
        CreateImageControlFromTextureRect(iX, iY, pkTexture, false, uiTX, uiTY, uiTW, uiTH, nullptr, pcName, 0);
    if (pkImage != nullptr)
        pkImage->SetEnabled(false);
    return pkImage;
}
} // namespace loading_screen_detail

using namespace loading_screen_detail;

MapViewRowRef FindMapViewRowByName(const char* pcMapName)
{
    const MapViewInfoTable* pkTable = MapViewInfoTable::GetInstance();
    if (pkTable == nullptr || pcMapName == nullptr)
        return {};
    uint8_t aucName[kMapViewNameSize] = {};
    // At most 12 bytes are copied and the rest stay zero: "Eld" becomes three letters and nine
    // zeros. A longer name is cut to 12 bytes and compared in that form.
    std::memcpy(aucName, pcMapName, strnlen(pcMapName, kMapViewNameSize));
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // A row under 14 bytes has no whole name; skipping it keeps the compare inside the row.
        if (kRow.Size() < kMapViewNameOffset + kMapViewNameSize)
            continue;
        if (std::memcmp(kRow.Data() + kMapViewNameOffset, aucName, kMapViewNameSize) == 0)
            return {kRow.Data(), static_cast<uint32_t>(kRow.Size())};
    }
    return {};
}

// The same search as FindMapViewRowByName, but in the map table and with that table's name size.
MapViewRowRef FindMapInfoRowByName(const char* pcMapName)
{
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    if (pkTable == nullptr || pcMapName == nullptr)
        return {};
    uint8_t aucName[MapInfoTable::kMapNameSize] = {};
    std::memcpy(aucName, pcMapName, strnlen(pcMapName, MapInfoTable::kMapNameSize));
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Size() < 2 + MapInfoTable::kMapNameSize)
            continue;
        if (std::memcmp(kRow.Data() + 2, aucName, MapInfoTable::kMapNameSize) == 0)
            return {kRow.Data(), static_cast<uint32_t>(kRow.Size())};
    }
    return {};
}

MapViewRowRef FindMapViewRowById(uint16_t usMapId)
{
    const MapViewInfoTable* pkTable = MapViewInfoTable::GetInstance();
    if (pkTable == nullptr)
        return {};
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The id is stored low byte first: 2C 01 (hex) is 300. The size test comes before the two
        // bytes are read.
        if (kRow.Size() >= 2 && (kRow.Data()[0] | (kRow.Data()[1] << 8)) == usMapId)
            return {kRow.Data(), static_cast<uint32_t>(kRow.Size())};
    }
    return {};
}

// LinkFrameWork uses this to test the map index it was sent: an empty result makes its entry fail.
MapViewRowRef FindMapInfoRowByIndex(uint16_t usMapIndex)
{
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    if (pkTable == nullptr)
        return {};
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.Size() >= 2 && (kRow.Data()[0] | (kRow.Data()[1] << 8)) == usMapIndex)
            return {kRow.Data(), static_cast<uint32_t>(kRow.Size())};
    }
    return {};
}

LoadingScreen::LoadingScreen() = default;

LoadingScreen::~LoadingScreen()
{
    Release();
}

void LoadingScreen::TipSize(uint32_t uiTexW, uint32_t uiTexH, uint32_t uiScreenW, uint32_t uiScreenH, uint32_t& ruiW,
                            uint32_t& ruiH)
{
    // The whole-number division comes first, so the tip grows in full steps: 1920 / 1024 is 1 and
    // keeps the width, 2048 / 1024 is 2 and doubles it. A screen narrower than 1024 gives a width
    // of 0, and one lower than 768 a height of 0.
    ruiW = uiTexW * (uiScreenW / kLayoutWidth);
    ruiH = uiTexH * (uiScreenH / kLayoutHeight);
}

bool LoadingScreen::Build(const MapViewRowRef& kRow, bool bTryPng, bool bShowTip)
{
    Release();
    // A map the data has no (whole) view row for still gets its loading screen, on the fallback
    // image: the game then tells the player that the map cannot be entered.
    char acName[kLoadingNameSize + 1] = {};
    // The row must reach byte 164 (132 + 32). The buffer's extra byte stays zero and ends a name
    // that fills all 32 bytes.
    if (kRow.pucRow != nullptr && kRow.uiLength >= kLoadingNameOffset + kLoadingNameSize)
        std::memcpy(acName, kRow.pucRow + kLoadingNameOffset, kLoadingNameSize);

    NiRefPtr<NiSourceTexture> spTexture;
    // The image name comes from the map view table: a name that would leave the loading folder
    // (a step up, a rooted path or a drive) is not read; the fallback texture shows instead.
    if (acName[0] != '\0' && !NameLeavesFolder(acName))
    {
        // The link state asks for the PNG first; the loading state passes false and goes straight
        // to the TGA.
        if (bTryPng)
            spTexture = LoadTextureFromImageFile(FormatText("%sLoading\\%s.png", GetResMenuPath(), acName));
        if (!spTexture)
            spTexture = LoadTextureFromImageFile(FormatText("%sLoading\\%s.tga", GetResMenuPath(), acName));
    }
    NiTexture* pkTexture = spTexture.get();
    m_bFallback = pkTexture == nullptr;
    if (m_bFallback)
        pkTexture = GetUiTexture(kUiTextureFallback);
    // No window has been made yet, so there is nothing to take down.
    if (pkTexture == nullptr)
        return false;

    UiWindowManager& kUi = UiWindowManager::Get();
    const uint32_t uiW = kUi.GetScreenWidth();
    const uint32_t uiH = kUi.GetScreenHeight();
    // All three images share one texture. The background uses rows 0..767 and the bars lie below
    // it, in rows 780..856 and 870..946; both bars get the same place and size on the screen.
    m_pkBackground = MakeImage(pkTexture, 0, 0, 0, 0, kLayoutWidth, kLayoutHeight, "LoadingBackground");
    m_pkBar = MakeImage(pkTexture, 63, 487, 0, 780, 465, 77, "LoadingBar");
    m_pkSecondBar = MakeImage(pkTexture, 63, 487, 0, 870, 465, 77, "LoadingBar2");
    if (m_pkBackground == nullptr || m_pkBar == nullptr || m_pkSecondBar == nullptr)
    {
        // One or two of the images may exist by now; Release destroys those and skips the null
        // ones.
        Release();
        return false;
    }
    // The image was cut at layout size and now gets the size of the actual screen.
    m_pkBackground->SetVisibleWidth(uiW);
    m_pkBackground->SetVisibleHeight(uiH);
    m_pkBar->SetAlpha(1.0f);
    m_spBarController = CreateAlphaPulseController();
    // Without a material the controller is kept, but it has no target and is not started.
    if (m_spBarController && m_pkBar->GetAlphaMaterial() != nullptr)
    {
        m_spBarController->SetTarget(m_pkBar->GetAlphaMaterial());
        m_spBarController->SetPhase(0.0f);
        m_spBarController->SetActive(true);
    }
    kUi.OpenWindow(m_pkBackground);

    // From here on the screen counts as built: a tip that cannot be loaded or made is left out and
    // the answer stays true.
    if (!bShowTip)
        return true;
    // The remainder is 0..9, so the tip is 1..10: a random number of 27 gives 8 and the file
    // "tip08.tga".
    const int iTip = std::rand() % 10 + 1;
    NiRefPtr<NiSourceTexture> spTip = LoadTextureFromImageFile(
        FormatText("%sLoading\\Tips\\%s.tga", GetResMenuPath(), FormatText("tip%02d", iTip)));
    if (!spTip)
        return true;
    uint32_t uiTipW = 0;
    uint32_t uiTipH = 0;
    TipSize(spTip->GetWidth(), spTip->GetHeight(), uiW, uiH, uiTipW, uiTipH);
    m_pkTip = MakeImage(spTip.get(), 0, 0, 0, 0, spTip->GetWidth(), spTip->GetHeight(), "LoadingTip");
    if (m_pkTip == nullptr)
        return true;
    m_pkTip->SetVisibleWidth(uiTipW);
    m_pkTip->SetVisibleHeight(uiTipH);
    kUi.OpenWindow(m_pkTip);
    // The side flag lies past the end of shorter rows: those show the tip on the right.
    const bool bLeft = kRow.uiLength > kTipSideOffset && kRow.pucRow[kTipSideOffset] != 0;
    m_pkTip->PlaceAtFraction(uiW, uiH, bLeft ? 0.2f : 0.8f, 0.5f);
    return true;
}

void LoadingScreen::Release()
{
    // The controller points at the bar's material, so it is detached before the bar's window is
    // destroyed.
    if (m_spBarController)
    {
        m_spBarController->SetTarget(nullptr);
        m_spBarController = nullptr;
    }
    UiWindowManager& kUi = UiWindowManager::Get();
    // Holds the addresses of the members, so that the loop can also set them to null.
    PgWinImage** appkImages[] = {&m_pkBackground, &m_pkBar, &m_pkSecondBar, &m_pkTip};
    for (PgWinImage** ppkImage : appkImages)
    {
        // The window manager may already have destroyed a window; then the pointer is only
        // cleared, and nothing is destroyed twice.
        if (*ppkImage != nullptr && kUi.IsAlive(*ppkImage))
            kUi.DestroyWindow(*ppkImage);
        *ppkImage = nullptr;
    }
    m_bFallback = false;
}
