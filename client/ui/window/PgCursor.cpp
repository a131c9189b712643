/*
 * Runs the mouse pointer in two interchangeable forms: desktop cursors, and a software cursor
 * drawn as a quad from one atlas texture. InitCursors loads the cursor files, packs them into the
 * atlas with a cell record per kind, creates both forms and picks the desktop one if it could be
 * created for every kind. The free functions then route kind, visibility and mode changes through
 * one shared module state to the form in use. UpdateItemCursor swaps in a picture during a drag
 * and blocks kind changes until the drag ends.
 */
#include "client/ui/window/PgCursor.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/window/CursorFile.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
// Indexed by cursor kind, so the order must match the kinds and the hue table in
// WriteSampleCursors. The last two kinds share one file.
const char* const kCursorFiles[kCursorKindCount] = {
    "cursor\\NorCursor.cur",     "cursor\\AtkCursor.cur",   "cursor\\DropCursor.cur",  "cursor\\DropCursor2.cur",
    "cursor\\NonCastCursor.cur", "cursor\\CastCursor.cur",  "cursor\\NpcCursor.cur",   "cursor\\MiningCursor.cur",
    "cursor\\CollectCursor.cur", "cursor\\QuestCursor.cur", "cursor\\Scroll.cur",      "cursor\\repairCursor.cur",
    "cursor\\repairCursor.cur",
};

constexpr NiTextureFormatPrefs kCursorTexturePrefs{NiTextureFormatPrefs::TRUE_COLOR_32, NiTextureFormatPrefs::ALPHA_BINARY,
                                                   NiTextureFormatPrefs::MIP_NO};

struct CursorEntry
{
    wnd::CursorImage kImage;
    wnd::SystemCursor kSystem;
};

// State shared by the free functions below. bHardware tells which form is in use, iKind is the
// kind last accepted by SetCursorKind, and bItemActive is set while a drag picture replaces the
// normal cursor. While bEnabled is false, ShowMouseCursor ignores its calls.
struct CursorModule
{
    bool bEnabled = true;
    bool bHardware = true;
    int32_t iKind = kCursorKindNone;
    bool bItemActive = false;
    std::array<CursorEntry, kCursorKindCount> akEntries;
    wnd::SystemCursor kItemSystem;
    ItemCursorPainter pfnPainter = nullptr;
};

CursorModule& Module()
{
    static CursorModule s_kModule;
    return s_kModule;
}

// The one software cursor; Create sets it only after success, and Release drops this reference.
NiRefPtr<PgCursor> g_spSoftwareCursor;
// Hot spot and atlas position per kind, shared by the class's static methods. The PgCursor
// destructor empties it, so cells must be filled again before another cursor is created.
std::vector<PgCursor::Cell> g_kCells;

bool ApplyHardwareCursor(int32_t iKind)
{
    if (iKind < 0 || iKind >= kCursorKindCount)
        return false;
    return Module().akEntries[static_cast<size_t>(iKind)].kSystem.Apply();
}

// Turns a 0xAARRGGBB value into the byte order R, G, B, A of the RGBA32 textures: 0x80FF4020 is
// stored as FF 40 20 80.
void PutPixel(uint8_t* pucPixel, uint32_t uiArgb)
{
    pucPixel[0] = static_cast<uint8_t>(uiArgb >> 16);
    pucPixel[1] = static_cast<uint8_t>(uiArgb >> 8);
    pucPixel[2] = static_cast<uint8_t>(uiArgb);
    pucPixel[3] = static_cast<uint8_t>(uiArgb >> 24);
}
}  // namespace

const char* GetCursorFileName(int32_t iKind)
{
    return (iKind >= 0 && iKind < kCursorKindCount) ? kCursorFiles[iKind] : nullptr;
}

// ---- PgCursor ------------------------------------------------------------------------------------

PgCursor::PgCursor(NiRenderer* pkRenderer) : NiCursor(pkRenderer) {}

// Also clears state outside the object: the shared cells and the window manager's drag. This
// happens as well when Create gives up on a cursor whose image was refused.
PgCursor::~PgCursor()
{
    m_spAtlas = nullptr;
    g_kCells.clear();
    UiWindowManager::Get().SetDrag(nullptr);
}

void PgCursor::SetClipRect(const UiExtent& kBounds)
{
    m_kBounds = kBounds;
    m_iMinX = kBounds.m_iLeft;
    m_iMaxX = kBounds.m_iRight;
    m_iMinY = kBounds.m_iTop;
    m_iMaxY = kBounds.m_iBottom;
}

// An existing cursor is returned as it is and the arguments are ignored. Otherwise the cells must
// already be set, because SetKind looks up the hot spot and atlas position there. Returns null if
// the atlas is refused.
PgCursor* PgCursor::Create(NiRenderer* pkRenderer, const UiExtent& kBounds, uint32_t uiFlags, int32_t iKind,
                           NiSourceTexture* pkAtlas)
{
    if (g_spSoftwareCursor)
        return g_spSoftwareCursor.get();
    NiRefPtr<PgCursor> spCursor(new PgCursor(pkRenderer));
    spCursor->SetFlags(uiFlags);
    spCursor->SetClipRect(kBounds);
    if (!spCursor->SetImage(pkAtlas))
        return nullptr;
    // Must be stored before SetKind, which sets the image from this member.
    spCursor->m_spAtlas = pkAtlas;
    spCursor->m_uiImageWidth = NiCursor::kCursorPixels;
    spCursor->m_uiImageHeight = NiCursor::kCursorPixels;
    spCursor->SetKind(iKind);
    // SetKind returns early for an unchanged kind or one without a cell, so the quad is laid out
    // here in any case.
    spCursor->UpdateKindGeometry();
    g_spSoftwareCursor = spCursor;
    return g_spSoftwareCursor.get();
}

PgCursor* PgCursor::Get()
{
    return g_spSoftwareCursor.get();
}

void PgCursor::Release()
{
    g_spSoftwareCursor = nullptr;
}

// Discards earlier cells as well; a negative count gives an empty table.
void PgCursor::AllocateCells(int32_t iCount)
{
    g_kCells.assign(static_cast<size_t>(std::max(0, iCount)), Cell());
}

void PgCursor::SetCell(int32_t iKind, int32_t iHotX, int32_t iHotY, int32_t iCellX, int32_t iCellY)
{
    if (iKind < 0 || static_cast<size_t>(iKind) >= g_kCells.size())
        return;
    g_kCells[static_cast<size_t>(iKind)] = Cell{iKind, iHotX, iHotY, iCellX, iCellY};
}

const PgCursor::Cell* PgCursor::GetCell(int32_t iKind)
{
    return (iKind >= 0 && static_cast<size_t>(iKind) < g_kCells.size()) ? &g_kCells[static_cast<size_t>(iKind)] : nullptr;
}

// Returns the previous kind after a change, or the current one when nothing changed. An unchanged
// kind does no work at all, so it does not bring the atlas back after SetItemImage;
// UpdateItemCursor relies on a real change for that.
int32_t PgCursor::SetKind(int32_t iKind)
{
    const Cell* pkCell = GetCell(iKind);
    if (iKind == m_iKind || pkCell == nullptr)
        return m_iKind;
    // The quad may still carry the item texture, so the atlas is set again before its cell is
    // chosen.
    SetImage(m_spAtlas.get());
    m_iCellX = pkCell->iCellX;
    m_iCellY = pkCell->iCellY;
    m_uiHotSpotX = static_cast<uint32_t>(pkCell->iHotX);
    m_uiHotSpotY = static_cast<uint32_t>(pkCell->iHotY);
    const int32_t iPrevious = m_iKind;
    m_iKind = iKind;
    UpdateKindGeometry();
    return iPrevious;
}

bool PgCursor::UpdateKindGeometry()
{
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    if (!m_spScreenQuad || !GetTargetSize(fWidth, fHeight))
        return false;
    NiScreenElementsData* pkData = static_cast<NiScreenElementsData*>(m_spScreenQuad->GetModelData());
    // Positions are fractions of the target size. The quad starts at minus the hot spot, so that
    // the hot spot and not the corner marks the position: a hot spot x of 8 on a target 800 wide
    // gives a left edge of -0.01.
    pkData->SetRectangle(0, -float(m_uiHotSpotX) / fWidth, -float(m_uiHotSpotY) / fHeight,
                         float(kCursorPixels) / fWidth, float(kCursorPixels) / fHeight);
    pkData->UpdateBound();
    // The lower limit of 1 avoids a division by zero; without an atlas the standard size is used.
    const float fAtlasW = m_spAtlas ? float(std::max(1u, m_spAtlas->GetWidth())) : float(kCursorAtlasSize);
    const float fAtlasH = m_spAtlas ? float(std::max(1u, m_spAtlas->GetHeight())) : float(kCursorAtlasSize);
    const float fLeft = float(m_iCellX) / fAtlasW;
    const float fTop = float(m_iCellY) / fAtlasH;
    pkData->SetTextureRect(0, 0, fLeft, fTop, fLeft + float(kCursorPixels) / fAtlasW, fTop + float(kCursorPixels) / fAtlasH);
    m_spScreenQuad->Update(0.0f);
    return true;
}


// Expects kCursorPixels squared values in 0xAARRGGBB form and makes them opaque. The kind and its
// hot spot stay as they were, so the picture keeps the offset of the last normal cursor.
void PgCursor::SetItemImage(const uint32_t* puiPixels)
{
    if (puiPixels == nullptr)
        return;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kCursorPixels, kCursorPixels, PixelFormatDesc::RGBA32));
    uint8_t* pucOut = spPixels->GetPixels();
    for (uint32_t i = 0; i < kCursorPixels * kCursorPixels; ++i)
        PutPixel(pucOut + i * 4, puiPixels[i] | 0xFF000000u);
    m_spItemTexture = NiSourceTexture::CreateFromPixelData(spPixels.get(), kCursorTexturePrefs);
    if (!SetImage(m_spItemTexture.get()) || !m_spScreenQuad)
        return;
    NiScreenElementsData* pkData = static_cast<NiScreenElementsData*>(m_spScreenQuad->GetModelData());
    // The item texture holds a single picture, so the quad shows all of it instead of an atlas
    // cell.
    pkData->SetTextureRect(0, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_spScreenQuad->Update(0.0f);
}

// Copies at most one cell, cropped to the image and to the atlas edge. A smaller image leaves the
// rest of the cell untouched, which is why InitCursors clears the atlas first.
void CopyCursorToAtlas(const wnd::CursorImage& kImage, NiPixelData* pkAtlas, uint32_t uiCellX, uint32_t uiCellY)
{
    if (pkAtlas == nullptr)
        return;
    const uint32_t uiAtlasW = pkAtlas->GetWidth();
    const uint32_t uiAtlasH = pkAtlas->GetHeight();
    // Must come before the unsigned subtractions below, which would wrap for a cell outside the
    // atlas.
    if (uiCellX >= uiAtlasW || uiCellY >= uiAtlasH)
        return;
    const uint32_t uiCopyW = std::min({kImage.uiWidth, NiCursor::kCursorPixels, uiAtlasW - uiCellX});
    const uint32_t uiCopyH = std::min({kImage.uiHeight, NiCursor::kCursorPixels, uiAtlasH - uiCellY});
    // An image with fewer pixels than its stated size is skipped, since the loop would read past
    // its end.
    if (kImage.kPixels.size() < static_cast<size_t>(kImage.uiWidth) * kImage.uiHeight)
        return;
    uint8_t* pucAtlas = pkAtlas->GetPixels();
    // Rows are packed at four bytes a pixel: in an atlas 128 wide, the first pixel of a cell at
    // (32, 32) lies at (32 * 128 + 32) * 4 = 16512.
    for (uint32_t y = 0; y < uiCopyH; ++y)
        for (uint32_t x = 0; x < uiCopyW; ++x)
            PutPixel(pucAtlas + (static_cast<size_t>(uiCellY + y) * uiAtlasW + uiCellX + x) * 4,
                     kImage.kPixels[static_cast<size_t>(y) * kImage.uiWidth + x]);
    pkAtlas->MarkAsChanged();
}

// ---- The module -----------------------------------------------------------------------------------

bool InitCursors(NiRenderer* pkRenderer, const char* pcFolder)
{
    // A null folder means the program's own. One file that fails to load ends the whole start, and
    // ShutdownCursors undoes what was loaded before it.
    CursorModule& kModule = Module();
    const char* pcBase = pcFolder != nullptr ? pcFolder : GetProgramDir();
    for (int32_t iKind = 0; iKind < kCursorKindCount; ++iKind)
    {
        CursorEntry& kEntry = kModule.akEntries[static_cast<size_t>(iKind)];
        const char* pcPath = MakePath(pcBase, kCursorFiles[iKind]);
        if (pcPath == nullptr || pcPath[0] == '\0' || !wnd::LoadCursorFile(pcPath, kEntry.kImage))
        {
            ShutdownCursors();
            return false;
        }
    }

    // The atlas: kinds in order, four cells across.
    NiRefPtr<NiPixelData> spAtlasPixels(new NiPixelData(kCursorAtlasSize, kCursorAtlasSize, PixelFormatDesc::RGBA32));
    std::fill(spAtlasPixels->GetPixels(), spAtlasPixels->GetPixels() + spAtlasPixels->GetSizeInBytes(), uint8_t{0});
    // Needed before PgCursor::Create below, whose SetKind(0) finds its cell only if the table is
    // filled.
    PgCursor::AllocateCells(kCursorKindCount);
    for (int32_t iKind = 0; iKind < kCursorKindCount; ++iKind)
    {
        const wnd::CursorImage& kImage = kModule.akEntries[static_cast<size_t>(iKind)].kImage;
        // Kind 5, for example, goes to column 1 (5 % 4) and row 1 (5 / 4).
        const uint32_t uiCellX = static_cast<uint32_t>(iKind % 4) * NiCursor::kCursorPixels;
        const uint32_t uiCellY = static_cast<uint32_t>(iKind / 4) * NiCursor::kCursorPixels;
        CopyCursorToAtlas(kImage, spAtlasPixels.get(), uiCellX, uiCellY);
        PgCursor::SetCell(iKind, static_cast<int32_t>(kImage.uiHotX), static_cast<int32_t>(kImage.uiHotY),
                          static_cast<int32_t>(uiCellX), static_cast<int32_t>(uiCellY));
    }
    NiRefPtr<NiSourceTexture> spAtlas = NiSourceTexture::CreateFromPixelData(spAtlasPixels.get(), kCursorTexturePrefs);
    // Only the size of the mouse area is used; the limits start at 0, so an area from 100 to 900
    // gives 0 to 800.
    const UiRect kArea = UiWindowManager::Get().GetMouseArea();
    const UiExtent kBounds{0, kArea.m_iRight - kArea.m_iLeft, 0, kArea.m_iBottom - kArea.m_iTop};
    if (!spAtlas || PgCursor::Create(pkRenderer, kBounds, 4, 0, spAtlas.get()) == nullptr)
    {
        ShutdownCursors();
        return false;
    }

    // Desktop cursors when the desktop shows colour cursors for every kind.
    bool bHardware = true;
    // Create stands left of && so that it runs for every kind, even after one has failed.
    for (CursorEntry& kEntry : kModule.akEntries)
        bHardware = kEntry.kSystem.Create(kEntry.kImage) && bHardware;
    // The software cursor starts hidden (show count 0); the mode switch shows exactly one of the
    // two cursors.
    kModule.bEnabled = true;
    // Set to the opposite on purpose: SetHardwareCursorMode returns at once when the mode is
    // unchanged, and then neither cursor would be switched.
    kModule.bHardware = !bHardware;
    SetHardwareCursorMode(bHardware);
    if (!kModule.bItemActive)
    {
        // With no kind stored, SetCursorKind(0) gets past its test for an unchanged kind and
        // really applies the cursor.
        kModule.iKind = kCursorKindNone;
        SetCursorKind(0);
    }
    return true;
}

// Writes files under the names that InitCursors loads. It stops at the first failure and leaves
// the files already written in place.
bool WriteSampleCursors(const char* pcFolder)
{
    if (pcFolder == nullptr)
        return false;
    const std::string kBase = os::WithTrailingSeparator(pcFolder);
    if (!os::CreateDirectories((kBase + "cursor").c_str()))
        return false;
    // A 32 x 32 arrow, the hot spot at its tip: a black rim round a body shaded from light at the
    // tip to dark at the foot with a bright left edge; each kind has its own hue (the normal arrow
    // gold, attack red, the NPC and gathering arrows green, casting blue, ...).
    static const uint32_t s_auiHues[kCursorKindCount] = {0xE8C870, 0xE05040, 0xC8C8D0, 0xC8C8D0, 0x808090,
                                                         0x60A0F0, 0x70D070, 0xC09060, 0x70D070, 0xF0D040,
                                                         0xC8C8D0, 0xA0A0B0, 0xA0A0B0};
    for (int32_t iKind = 0; iKind < kCursorKindCount; ++iKind)
    {
        wnd::CursorImage kArrow;
        kArrow.uiWidth = kArrow.uiHeight = 32;
        kArrow.kPixels.assign(32 * 32, 0u);
        const uint32_t uiHue = s_auiHues[iKind];
        for (uint32_t y = 0; y < 20; ++y)
        {
            // Last column of the row: it widens to 13 at row 13, then narrows by two a row from 13
            // at row 14 to 3 at row 19, so the unsigned result never drops below zero.
            const uint32_t uiRowEnd = y < 14 ? y : 13 - (y - 14) * 2;
            for (uint32_t x = 0; x <= uiRowEnd && x < 32; ++x)
            {
                const bool bRim = x == 0 || x == uiRowEnd || y == 19;
                // 100 % of the hue at the tip down to 55 % at the foot; the left edge brighter.
                uint32_t uiShade = 100 - y * 45 / 19;
                if (x == 1 && !bRim)
                    uiShade = 130;
                uint32_t uiColour = 0;
                // Scales the three channels separately; the limit matters for the bright edge,
                // where 0xE8 (232) at 130 % gives 301 and would spill into the next channel.
                for (uint32_t uiShift : {16u, 8u, 0u})
                    uiColour |= std::min<uint32_t>(((uiHue >> uiShift) & 0xFF) * uiShade / 100, 255u) << uiShift;
                kArrow.kPixels[y * 32 + x] = bRim ? 0xFF000000u : (0xFF000000u | uiColour);
            }
        }
        const std::vector<uint8_t> kBytes = wnd::WriteCursorFile(kArrow);
        const char* pcPath = MakePath(kBase.c_str(), kCursorFiles[iKind]);
        if (kBytes.empty() || pcPath == nullptr || pcPath[0] == '\0' ||
            !os::WriteWholeFile(pcPath, kBytes.data(), kBytes.size()))
            return false;
    }
    return true;
}

// Also serves as the clean-up of a failed InitCursors, so it has to cope with entries that were
// only partly filled. The painter stays registered.
void ShutdownCursors()
{
    CursorModule& kModule = Module();
    for (CursorEntry& kEntry : kModule.akEntries)
    {
        kEntry.kSystem.Reset();
        kEntry.kImage = wnd::CursorImage();
    }
    kModule.kItemSystem.Reset();
    kModule.bItemActive = false;
    kModule.iKind = kCursorKindNone;
    kModule.bHardware = true;
    kModule.bEnabled = true;
    PgCursor::Release();
    // The destructor clears the cells only if a cursor existed and this was its last reference, so
    // they are cleared here too.
    g_kCells.clear();
}

// Refused while a drag picture is shown. An unchanged kind counts as success but is not applied
// again; RefreshHardwareCursor does that for the desktop cursor.
bool SetCursorKind(int32_t iKind)
{
    CursorModule& kModule = Module();
    if (kModule.bItemActive)
        return false;
    if (iKind == kModule.iKind)
        return true;
    if (kModule.bHardware)
    {
        if (iKind < 0 || iKind >= kCursorKindCount)
            return false;
        kModule.iKind = iKind;
        return ApplyHardwareCursor(iKind);
    }
    kModule.iKind = iKind;
    if (g_spSoftwareCursor)
        g_spSoftwareCursor->SetKind(iKind);
    return true;
}

int32_t GetCursorKind()
{
    return Module().iKind;
}

// The order differs by branch because ShowMouseCursor does nothing while disabled: enabling sets
// the flag before showing, disabling hides before clearing it.
void EnableCursor(bool bEnable)
{
    if (bEnable)
    {
        Module().bEnabled = true;
        ShowMouseCursor(true);
    }
    else
    {
        ShowMouseCursor(false);
        Module().bEnabled = false;
    }
}

// Returns false when the call had no effect, either because the cursor is disabled or because
// software mode has no cursor object.
bool ShowMouseCursor(bool bShow)
{
    CursorModule& kModule = Module();
    if (!kModule.bEnabled)
        return false;
    if (kModule.bHardware)
    {
        wnd::ShowSystemCursor(bShow);
        return true;
    }
    if (!g_spSoftwareCursor)
        return false;
    g_spSoftwareCursor->Show(bShow);
    return true;
}

void SetHardwareCursorMode(bool bHardware)
{
    CursorModule& kModule = Module();
    if (bHardware == kModule.bHardware)
        return;
    kModule.bHardware = bHardware;
    if (bHardware)
    {
        // Hidden only when its show count is above 0, so a cursor that is already hidden is not
        // hidden a second time.
        if (g_spSoftwareCursor && g_spSoftwareCursor->GetShowCount() > 0)
            g_spSoftwareCursor->Show(false);
        wnd::ShowSystemCursor(true);
        // Showing alone does not choose a shape, so the stored kind is applied as well.
        RefreshHardwareCursor();
    }
    else
    {
        wnd::ShowSystemCursor(false);
        if (g_spSoftwareCursor)
            g_spSoftwareCursor->Show(true);
    }
}

bool IsHardwareCursorMode()
{
    return Module().bHardware;
}

void MoveSoftwareCursor(int32_t iX, int32_t iY)
{
    if (g_spSoftwareCursor)
        g_spSoftwareCursor->SetPosition(0.0f, iX, iY);
}

void DrawSoftwareCursor()
{
    if (!Module().bHardware && g_spSoftwareCursor)
        g_spSoftwareCursor->Draw();
}

void RefreshHardwareCursor()
{
    CursorModule& kModule = Module();
    if (kModule.bHardware && kModule.iKind != kCursorKindNone)
        ApplyHardwareCursor(kModule.iKind);
}

PgCursor* GetSoftwareCursor()
{
    return g_spSoftwareCursor.get();
}

bool IsItemCursorActive()
{
    return Module().bItemActive;
}

// The painter gets the drag and a zeroed buffer of kCursorPixels squared pixels, and returns false
// if it has no picture. Without a painter a drag leaves the cursor as it is.
void SetItemCursorPainter(ItemCursorPainter pfnPainter)
{
    Module().pfnPainter = pfnPainter;
}

// Compares the current drag with bItemActive and acts only on a start or an end, so the picture is
// painted once per drag. A drag whose m_uiData is 0 does not start one. When the painter declines,
// the flag stays clear and the next call tries again.
void UpdateItemCursor()
{
    CursorModule& kModule = Module();
    const UiDrag* pkDrag = UiWindowManager::Get().GetDrag();
    if (pkDrag != nullptr && !kModule.bItemActive && pkDrag->m_uiData != 0)
    {
        std::vector<uint32_t> kPixels(NiCursor::kCursorPixels * NiCursor::kCursorPixels, 0);
        if (kModule.pfnPainter == nullptr || !kModule.pfnPainter(pkDrag, kPixels.data()))
            return;
        // Pixels the painter left at 0 become opaque black (0xFF000000).
        for (uint32_t& uiPixel : kPixels)
            uiPixel |= 0xFF000000u;
        if (kModule.bHardware)
        {
            wnd::CursorImage kImage;
            kImage.uiWidth = NiCursor::kCursorPixels;
            kImage.uiHeight = NiCursor::kCursorPixels;
            kImage.kPixels = kPixels;
            if (kModule.kItemSystem.Create(kImage))
                kModule.kItemSystem.Apply();
        }
        else if (g_spSoftwareCursor)
            g_spSoftwareCursor->SetItemImage(kPixels.data());
        // Set even if the desktop cursor could not be created; kind changes then stay blocked
        // until the drag ends.
        kModule.bItemActive = true;
        return;
    }
    if (pkDrag == nullptr && kModule.bItemActive)
    {
        // Cleared first, because SetCursorKind refuses to work while it is set.
        kModule.bItemActive = false;
        // Through kind 1 back to 0, so the normal cursor is applied anew.
        if (g_spSoftwareCursor && !kModule.bHardware)
        {
            // SetKind ignores the kind it already has, so SetKind(0) alone could leave the item
            // texture on the quad. Going through 1 makes sure that at least one call sets the
            // atlas again.
            g_spSoftwareCursor->SetKind(1);
            g_spSoftwareCursor->SetKind(0);
        }
        // The same detour for the stored kind: if it is already 0, SetCursorKind(0) alone would
        // return without applying anything.
        SetCursorKind(1);
        SetCursorKind(0);
        // Released last, after the normal cursor has taken its place.
        kModule.kItemSystem.Reset();
    }
}

// Does nothing while the cursor is disabled, so one hidden through EnableCursor(false) stays
// hidden.
void ShowGameCursor()
{
    // The window hides the desktop's cursor over itself; the hardware mode shows its own again.
    if (IsHardwareCursorMode() && Module().bEnabled)
    {
        wnd::ShowSystemCursor(true);
        RefreshHardwareCursor();
    }
}
