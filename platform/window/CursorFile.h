#pragma once
// Cursor files (".cur"): a directory of images, each a device-independent bitmap of twice the
// picture's height (the colour picture, then a 1-bit AND mask), with a hot spot per image. The
// reader takes the first image (1, 4, 8, 24 or 32 bits per pixel, uncompressed) and turns it into
// 32-bit A8R8G8B8 pixels, top row first: a pixel whose mask bit is set is fully transparent,
// every other one is the picture's colour with alpha 255. Every count, offset and size of the
// file is checked against the bytes there are; pictures are at most 256 x 256.
//
// SystemCursor shows such a picture as the desktop's colour mouse cursor over the game window.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SDL_Cursor;

namespace wnd
{
struct CursorImage
{
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    uint32_t uiHotX = 0;  // inside the picture (a hot spot beyond it is moved to its last pixel)
    uint32_t uiHotY = 0;
    uint16_t usBitsPerPixel = 0;
    std::vector<uint32_t> kPixels;  // uiWidth x uiHeight, A8R8G8B8

    bool IsMonochrome() const { return usBitsPerPixel == 1; }
};

constexpr uint32_t kMaxCursorSide = 256;

// False (and kOut cleared) when the bytes are not a cursor file this reader takes.
bool ReadCursorFile(std::span<const uint8_t> kBytes, CursorImage& kOut);
bool LoadCursorFile(const std::string& kPath, CursorImage& kOut);

// The desktop's colour cursor made from a picture; empty when the video driver has no cursors.
class SystemCursor
{
public:
    SystemCursor() = default;
    ~SystemCursor();
    SystemCursor(SystemCursor&& kOther) noexcept : m_pkCursor(kOther.m_pkCursor) { kOther.m_pkCursor = nullptr; }
    SystemCursor& operator=(SystemCursor&& kOther) noexcept;
    SystemCursor(const SystemCursor&) = delete;
    SystemCursor& operator=(const SystemCursor&) = delete;

    // Makes the cursor from the picture (replacing one made before); false when it cannot be made.
    bool Create(const CursorImage& kImage);
    bool IsValid() const { return m_pkCursor != nullptr; }
    // Makes it the shown cursor; false when empty.
    bool Apply() const;
    void Reset();

private:
    SDL_Cursor* m_pkCursor = nullptr;
};

// Shows or hides the desktop's mouse cursor over the game window.
void ShowSystemCursor(bool bShow);
// Whether the video driver can show colour cursors (a 1 x 1 one can be made).
bool CanShowColourCursors();
}  // namespace wnd
