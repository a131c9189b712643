#pragma once
// The game's mouse cursors: thirteen cursor files, one per kind (normal, attack, drop, casting,
// NPC, mining, quest and so on). When the desktop can show colour cursors, it shows them (the
// hardware mode); otherwise the software cursor PgCursor draws them as a textured quad from a
// 128 x 128 atlas of all kinds, 32 x 32 pixels per cell. While the player drags an item the
// cursor becomes a 32 x 32 picture of the item, painted by an installable painter.
// Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/screen/NiCursor.h"
#include "platform/window/CursorFile.h"

#include <cstdint>

class NiRenderer;
class NiSourceTexture;
class NiPixelData;

constexpr int32_t kCursorKindCount = 13;
constexpr int32_t kCursorKindNone = 14;
constexpr uint32_t kCursorAtlasSize = 128;

// The kind's file under the program folder ("cursor\NorCursor.cur" for kind 0); null outside 0..12.
const char* GetCursorFileName(int32_t iKind);

bool InitCursors(NiRenderer* pkRenderer, const char* pcFolder = nullptr);
void UpdateItemCursor();

class PgCursor : public NiCursor
{
    NI_DECLARE_TYPE_RECORD(PgCursor, NiCursor)

public:
    struct Cell
    {
        int32_t iKind = 0;
        int32_t iHotX = 0;
        int32_t iHotY = 0;
        int32_t iCellX = 0;
        int32_t iCellY = 0;
    };

    // The one software cursor: made on the renderer with the bounds {left, right, top, bottom},
    // the flags, the kind and the atlas; an existing one is answered unchanged; null when the
    // atlas cannot be shown.
    static PgCursor* Create(NiRenderer* pkRenderer, const UiExtent& kBounds, uint32_t uiFlags, int32_t iKind,
                            NiSourceTexture* pkAtlas);
    static PgCursor* Get();
    // Forgets the singleton (its last reference goes).
    static void Release();
    static void AllocateCells(int32_t iCount);
    static void SetCell(int32_t iKind, int32_t iHotX, int32_t iHotY, int32_t iCellX, int32_t iCellY);
    static const Cell* GetCell(int32_t iKind);

    // The names the application's start-up, frame and device code use: InitCursors, the
    // position in screen coordinates (full-screen, where they are the client's), UpdateItemCursor
    // once a frame, the geometry again after a device reset (the target size may have changed).
    static bool Init(NiRenderer* pkRenderer) { return InitCursors(pkRenderer); }
    void SetScreenPosition(int32_t iX, int32_t iY) { SetPosition(0.0f, iX, iY); }
    void Update(float /*fTime*/) { UpdateItemCursor(); }
    bool RebuildDeviceObjects() { return UpdateKindGeometry() && UpdateScreenPosition(); }
    // The rectangle the cursor moves in (left, right, top, bottom in pixels; right and bottom
    // exclusive), as a display-mode change sets it.
    void SetClipRect(const UiExtent& kBounds);
    const UiExtent& GetClipRect() const { return m_kBounds; }

    explicit PgCursor(NiRenderer* pkRenderer);
    // Releases the atlas, frees the cell table and ends the current drag.
    ~PgCursor() override;

    // Shows the kind's cell; nothing for the current kind, a negative kind or one without a cell.
    // Answers the previous kind (the current one when nothing changed).
    int32_t SetKind(int32_t iKind);
    int32_t GetKind() const { return m_iKind; }
    virtual bool UpdateKindGeometry();
    using NiCursor::SetImage;
    // Shows a 32 x 32 A8R8G8B8 picture (the item on the cursor) instead of the atlas.
    void SetItemImage(const uint32_t* puiPixels);
    NiSourceTexture* GetAtlas() const { return m_spAtlas.get(); }
    NiSourceTexture* GetItemTexture() const { return m_spItemTexture.get(); }
    int32_t GetCellX() const { return m_iCellX; }
    int32_t GetCellY() const { return m_iCellY; }

private:
    int32_t m_iCellX = 0;
    int32_t m_iCellY = 0;
    NiRefPtr<NiSourceTexture> m_spAtlas;
    NiRefPtr<NiSourceTexture> m_spItemTexture;
    int32_t m_iKind = -1;
    UiExtent m_kBounds;
};

// Copies a cursor picture into a 32 x 32 cell of an RGBA atlas at (iCellX, iCellY): pictures
// smaller than the cell are copied at their own size (the rest of the cell stays transparent),
// larger ones are cut to the cell.
void CopyCursorToAtlas(const wnd::CursorImage& kImage, NiPixelData* pkAtlas, uint32_t uiCellX, uint32_t uiCellY);

// Start-up: reads the thirteen files under the folder (the program folder by default), makes the
// atlas and the software cursor, chooses the hardware mode when the desktop shows colour cursors,
// and shows kind 0. False when a file is missing or malformed, or the software cursor cannot be
// made (then nothing stays made).
bool InitCursors(NiRenderer* pkRenderer, const char* pcFolder);
void ShutdownCursors();
// Writes a plain arrow cursor under every cursor file name into the program folder (the sample
// data set for a first run and tests); false when a file cannot be written.
bool WriteSampleCursors(const char* pcFolder);
// False while an item is on the cursor. An unchanged kind is true; kinds above 12 fail in
// hardware mode; in software mode a kind without a cell keeps the shown cursor.
bool SetCursorKind(int32_t iKind);
int32_t GetCursorKind();
void EnableCursor(bool bEnable);
bool ShowMouseCursor(bool bShow);
void SetHardwareCursorMode(bool bHardware);
bool IsHardwareCursorMode();
// The software cursor follows the mouse; the desktop's cursor follows it by itself.
void MoveSoftwareCursor(int32_t iX, int32_t iY);
void DrawSoftwareCursor();
void RefreshHardwareCursor();
PgCursor* GetSoftwareCursor();
bool IsItemCursorActive();

// Paints the dragged object as a 32 x 32 A8R8G8B8 picture; false when it has nothing to show.
using ItemCursorPainter = bool (*)(const UiDrag* pkDrag, uint32_t* puiPixels);
void SetItemCursorPainter(ItemCursorPainter pfnPainter);
// Once per frame: a drag with a payload puts its picture on the cursor; the end of the drag puts
// the normal cursor back.
void UpdateItemCursor();

// The set-cursor message: in the hardware mode (enabled) the desktop's cursor shows again with
// the current kind; the software cursor needs nothing.
void ShowGameCursor();
