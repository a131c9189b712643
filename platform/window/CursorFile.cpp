/*
 * Decodes the first picture of a cursor file into A8R8G8B8 pixels and turns such pixels into an
 * SDL mouse cursor. LoadCursorFile reads the bytes and passes them to ReadCursorFile, which walks
 * directory, bitmap header, palette, colour rows and mask in file order and fills the CursorImage
 * only after all of them have been checked. SystemCursor::Create takes that image, and Apply then
 * shows the result. SystemCursor owns its SDL cursor alone: moving hands the pointer over, and
 * Reset frees it.
 */
#include "platform/window/CursorFile.h"

#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <SDL.h>
#include <algorithm>
#include <optional>

namespace wnd
{
namespace
{
constexpr uint16_t kTypeCursor = 2;
constexpr size_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint64_t kMaxFileBytes = 4u << 20;

// One row of bits at bit depth 1, 4 or 8: the palette index of pixel x.
uint32_t PaletteIndexAt(const uint8_t* pucRow, uint32_t x, uint16_t usBits)
{
    // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12, so it is in
    // byte 1 with shift 8 - 4 - 4 = 0, the low half; x = 2 has shift 4, the high half.
    const uint32_t uiBit = x * usBits;
    const uint32_t uiByte = pucRow[uiBit / 8];
    const uint32_t uiShift = 8 - usBits - (uiBit % 8);
    return (uiByte >> uiShift) & ((1u << usBits) - 1);
}
}  // namespace

bool ReadCursorFile(std::span<const uint8_t> kBytes, CursorImage& kOut)
{
    kOut = CursorImage();
    ByteReader kFile(kBytes);
    const uint16_t usReserved = kFile.U16();
    const uint16_t usType = kFile.U16();
    const uint16_t usCount = kFile.U16();
    // The whole directory has to be present, 16 bytes per entry, even though only its first entry
    // is used.
    if (!kFile.Ok() || usReserved != 0 || usType != kTypeCursor || usCount == 0 ||
        kFile.Remaining() / kEntrySize < usCount)
        return false;
    // The first image of the directory.
    kFile.Skip(4);  // width, height, colour count, reserved: the bitmap header says what counts
    const uint16_t usHotX = kFile.U16();
    const uint16_t usHotY = kFile.U16();
    const uint32_t uiImageSize = kFile.U32();
    const uint32_t uiImageOffset = kFile.U32();
    // The offset counts from the start of the file, not from the end of the directory.
    if (!kFile.Ok() || !kFile.Seek(uiImageOffset))
        return false;
    // From here on reads go through a reader limited to the image's declared size, so positions in
    // it count from the bitmap header.
    ByteReader kImage = kFile.Sub(uiImageSize);
    if (!kFile.Ok())
        return false;

    const uint32_t uiHeaderSize = kImage.U32();
    const int32_t iWidth = kImage.I32();
    const int32_t iDoubleHeight = kImage.I32();
    const uint16_t usPlanes = kImage.U16();
    const uint16_t usBits = kImage.U16();
    const uint32_t uiCompression = kImage.U32();
    kImage.Skip(12);  // image size, resolution
    const uint32_t uiColoursUsed = kImage.U32();
    if (!kImage.Ok() || uiHeaderSize < kInfoHeaderSize || usPlanes != 1 || uiCompression != 0)
        return false;
    if (usBits != 1 && usBits != 4 && usBits != 8 && usBits != 24 && usBits != 32)
        return false;
    // Bottom-up pictures only; the height counts the picture and the mask.
    if (iWidth <= 0 || iDoubleHeight <= 0 || (iDoubleHeight % 2) != 0 ||
        static_cast<uint32_t>(iWidth) > kMaxCursorSide || static_cast<uint32_t>(iDoubleHeight / 2) > kMaxCursorSide)
        return false;
    const uint32_t uiWidth = static_cast<uint32_t>(iWidth);
    const uint32_t uiHeight = static_cast<uint32_t>(iDoubleHeight / 2);
    // Moves to the end of the header by its own stated size, which passes the unread last field
    // and any longer header's extra fields.
    if (!kImage.Seek(uiHeaderSize))
        return false;

    // Zero-filled, so a pixel whose index lies beyond a short palette comes out black instead of
    // undefined.
    uint32_t auiPalette[256] = {};
    if (usBits <= 8)
    {
        const uint32_t uiMaxColours = 1u << usBits;
        // A count of 0 means the full palette, so a 4-bit picture then has 16 entries. The check
        // below keeps the count within the 256 slots.
        const uint32_t uiColours = uiColoursUsed == 0 ? uiMaxColours : uiColoursUsed;
        if (uiColours > uiMaxColours)
            return false;
        for (uint32_t i = 0; i < uiColours; ++i)
            auiPalette[i] = kImage.U32() & 0x00FFFFFFu;  // blue, green, red, unused
        if (!kImage.Ok())
            return false;
    }

    // Rows are padded to whole 32-bit words. A 24-bit picture 5 pixels wide needs 120 bits, and
    // (120 + 31) / 32 = 4 words gives 16 bytes. The mask is padded the same way at one bit per
    // pixel.
    const size_t uiColourStride = ((static_cast<size_t>(uiWidth) * usBits + 31) / 32) * 4;
    const size_t uiMaskStride = ((static_cast<size_t>(uiWidth) + 31) / 32) * 4;
    // The order of these two calls matters, because the mask follows directly after the colour
    // rows.
    std::span<const uint8_t> kColour = kImage.Span(uiColourStride * uiHeight);
    std::span<const uint8_t> kMask = kImage.Span(uiMaskStride * uiHeight);
    if (!kImage.Ok())
        return false;

    kOut.uiWidth = uiWidth;
    kOut.uiHeight = uiHeight;
    // The width is at least 1 here, so the subtraction cannot wrap. A hot spot of 40 in a picture
    // 32 wide becomes 31.
    kOut.uiHotX = std::min<uint32_t>(usHotX, uiWidth - 1);
    kOut.uiHotY = std::min<uint32_t>(usHotY, uiHeight - 1);
    kOut.usBitsPerPixel = usBits;
    // Starts every pixel as 0, fully transparent, which is what the masked pixels skipped below
    // keep.
    kOut.kPixels.assign(static_cast<size_t>(uiWidth) * uiHeight, 0);
    for (uint32_t y = 0; y < uiHeight; ++y)
    {
        // Rows are stored bottom-up.
        const uint8_t* pucColourRow = kColour.data() + uiColourStride * (uiHeight - 1 - y);
        const uint8_t* pucMaskRow = kMask.data() + uiMaskStride * (uiHeight - 1 - y);
        for (uint32_t x = 0; x < uiWidth; ++x)
        {
            // The leftmost pixel is the highest bit of its mask byte.
            if (((pucMaskRow[x / 8] >> (7 - (x % 8))) & 1) != 0)
                continue;  // transparent
            uint32_t uiColour = 0;
            if (usBits <= 8)
                uiColour = auiPalette[PaletteIndexAt(pucColourRow, x, usBits)];
            else
            {
                const uint8_t* pucPixel = pucColourRow + static_cast<size_t>(x) * (usBits / 8);
                // Bytes are stored blue, green, red, so 0x10 0x20 0x30 gives 0x302010. The fourth
                // byte of a 32-bit pixel is ignored; transparency comes from the mask alone.
                uiColour = pucPixel[0] | (pucPixel[1] << 8) | (static_cast<uint32_t>(pucPixel[2]) << 16);
            }
            kOut.kPixels[static_cast<size_t>(y) * uiWidth + x] = 0xFF000000u | uiColour;
        }
    }
    return true;
}

bool LoadCursorFile(const std::string& kPath, CursorImage& kOut)
{
    kOut = CursorImage();
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(kPath.c_str(), kMaxFileBytes);
    return kBytes && ReadCursorFile(*kBytes, kOut);
}

SystemCursor::~SystemCursor()
{
    Reset();
}

SystemCursor& SystemCursor::operator=(SystemCursor&& kOther) noexcept
{
    if (this != &kOther)
    {
        // Frees the cursor held so far before taking the other one. Without the self-check above,
        // assigning an object to itself would free the cursor it is meant to keep.
        Reset();
        m_pkCursor = kOther.m_pkCursor;
        kOther.m_pkCursor = nullptr;
    }
    return *this;
}

bool SystemCursor::Create(const CursorImage& kImage)
{
    // The old cursor goes first, so a failed Create leaves the object empty and does not bring the
    // earlier cursor back.
    Reset();
    // SDL reads the pixels through a bare pointer, so the vector must hold exactly width times
    // height of them.
    if (kImage.uiWidth == 0 || kImage.uiHeight == 0 ||
        kImage.kPixels.size() != static_cast<size_t>(kImage.uiWidth) * kImage.uiHeight)
        return false;
    // The surface borrows the pixels without copying them, and the row pitch is 4 bytes per pixel.
    // It is only read here, which is why the const can be cast away.
    SDL_Surface* pkSurface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(kImage.kPixels.data()), static_cast<int>(kImage.uiWidth), static_cast<int>(kImage.uiHeight),
        32, static_cast<int>(kImage.uiWidth * 4), SDL_PIXELFORMAT_ARGB8888);
    if (pkSurface == nullptr)
        return false;
    m_pkCursor = SDL_CreateColorCursor(pkSurface, static_cast<int>(kImage.uiHotX), static_cast<int>(kImage.uiHotY));
    // The cursor keeps its own copy of the picture, so the surface can go whether or not the
    // cursor was made.
    SDL_FreeSurface(pkSurface);
    return m_pkCursor != nullptr;
}

bool SystemCursor::Apply() const
{
    if (m_pkCursor == nullptr)
        return false;
    SDL_SetCursor(m_pkCursor);
    return true;
}

void SystemCursor::Reset()
{
    if (m_pkCursor != nullptr)
    {
        // If this cursor is the one being shown, SDL goes back to its default cursor.
        SDL_FreeCursor(m_pkCursor);
        m_pkCursor = nullptr;
    }
}

void ShowSystemCursor(bool bShow)
{
    SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
}

// Tries it out with one opaque black pixel. The trial cursor is never applied and is freed on
// return, so the shown cursor does not change.
bool CanShowColourCursors()
{
    CursorImage kDot;
    kDot.uiWidth = 1;
    kDot.uiHeight = 1;
    kDot.kPixels.assign(1, 0xFF000000u);
    SystemCursor kCursor;
    return kCursor.Create(kDot);
}
}  // namespace wnd
