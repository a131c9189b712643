/*
 * Assembles the image first (header, palette, colour rows, mask rows) and then the directory that
 * precedes it, because the directory states the image's size. The two Put helpers write
 * little-endian numbers. Nothing is checked here, so the caller must pass a sensible size and
 * depth. CursorFileTest.cpp damages bytes by their offset, so the order and widths of the fields
 * must stay as they are.
 */
#pragma once
// Builds ".cur" file bytes for tests: one image of the given size and bit depth whose pixels
// come from a function of (x, y) answering {colour (0x00RRGGBB, or a palette index at 1 to 8
// bits), masked}. Palettes at 1 to 8 bits hold grey levels i * 0x010101 (1 bit: black, white).
#include <cstdint>
#include <functional>
#include <vector>

// The default is an unmasked black pixel.
struct CursorPixel
{
    uint32_t uiColour = 0;
    bool bMasked = false;
};

// Low byte first; bits above the lowest 16 are dropped.
inline void PutU16(std::vector<uint8_t>& kOut, uint32_t uiValue)
{
    kOut.push_back(static_cast<uint8_t>(uiValue));
    kOut.push_back(static_cast<uint8_t>(uiValue >> 8));
}
inline void PutU32(std::vector<uint8_t>& kOut, uint32_t uiValue)
{
    PutU16(kOut, uiValue & 0xFFFF);
    PutU16(kOut, uiValue >> 16);
}

inline std::vector<uint8_t> MakeCursorFile(uint32_t uiWidth, uint32_t uiHeight, uint16_t usBits, uint16_t usHotX,
                                           uint16_t usHotY, const std::function<CursorPixel(uint32_t, uint32_t)>& kPixelOf)
{
    std::vector<uint8_t> kImage;
    PutU32(kImage, 40);
    PutU32(kImage, uiWidth);
    // The header counts the colour rows and the mask rows together, hence twice the picture's
    // height.
    PutU32(kImage, uiHeight * 2);
    PutU16(kImage, 1);
    PutU16(kImage, usBits);
    // Compression, image size, both resolutions and the two colour counts; zero means uncompressed
    // with a full palette.
    for (int i = 0; i < 6; ++i)
        PutU32(kImage, 0);
    if (usBits <= 8)
        for (uint32_t i = 0; i < (1u << usBits); ++i)
            PutU32(kImage, usBits == 1 ? (i != 0 ? 0xFFFFFFu : 0) : (i & 0xFF) * 0x010101u);
    // Rows are padded to 4 bytes: 13 pixels at 24 bits are 312 bits, so 10 words or 40 bytes.
    const size_t uiColourStride = ((static_cast<size_t>(uiWidth) * usBits + 31) / 32) * 4;
    const size_t uiMaskStride = ((static_cast<size_t>(uiWidth) + 31) / 32) * 4;
    std::vector<uint8_t> kColour(uiColourStride * uiHeight, 0);
    std::vector<uint8_t> kMask(uiMaskStride * uiHeight, 0);
    for (uint32_t y = 0; y < uiHeight; ++y)
    {
        const size_t uiRow = uiHeight - 1 - y;  // bottom-up
        for (uint32_t x = 0; x < uiWidth; ++x)
        {
            const CursorPixel kPixel = kPixelOf(x, y);
            if (kPixel.bMasked)
                kMask[uiRow * uiMaskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            // Above 8 bits the bytes go in as blue, green, red; at 32 bits the fourth one stays 0.
            uint8_t* pucRow = kColour.data() + uiRow * uiColourStride;
            if (usBits <= 8)
            {
                const uint32_t uiBit = x * usBits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shifted by 8 - 4 - 4 = 0, the low half.
                pucRow[uiBit / 8] |= static_cast<uint8_t>((kPixel.uiColour & ((1u << usBits) - 1)) << (8 - usBits - uiBit % 8));
            }
            else
                for (uint32_t c = 0; c < 3; ++c)
                    pucRow[x * (usBits / 8) + c] = static_cast<uint8_t>(kPixel.uiColour >> (8 * c));
        }
    }
    kImage.insert(kImage.end(), kColour.begin(), kColour.end());
    kImage.insert(kImage.end(), kMask.begin(), kMask.end());

    std::vector<uint8_t> kFile;
    PutU16(kFile, 0);
    PutU16(kFile, 2);
    PutU16(kFile, 1);
    // A side of 256 is stored as 0, which is how the format writes it.
    kFile.push_back(static_cast<uint8_t>(uiWidth));
    kFile.push_back(static_cast<uint8_t>(uiHeight));
    kFile.push_back(0);
    kFile.push_back(0);
    // A cursor's hot spot stands where an icon's entry has its planes and bit count.
    PutU16(kFile, usHotX);
    PutU16(kFile, usHotY);
    PutU32(kFile, static_cast<uint32_t>(kImage.size()));
    // The image follows the 6-byte header and one 16-byte entry.
    PutU32(kFile, 22);
    kFile.insert(kFile.end(), kImage.begin(), kImage.end());
    return kFile;
}
