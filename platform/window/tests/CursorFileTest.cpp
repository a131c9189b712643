// The cursor file reader: every bit depth it takes, the AND mask, bottom-up rows, the hot spot,
// and refusals of malformed files (no byte outside the file is read; the sanitizer watches).
#include "platform/window/CursorFile.h"
#include "platform/window/tests/CursorFileBytes.h"

#include <gtest/gtest.h>

using namespace wnd;

namespace
{
// Masked on the diagonal; elsewhere a colour that depends on the row.
CursorPixel Pattern(uint32_t x, uint32_t y, uint16_t usBits)
{
    CursorPixel kPixel;
    kPixel.bMasked = x == y;
    // A palette index up to 8 bits, a colour above that. Since it changes with each row, rows read
    // in the wrong order show up.
    kPixel.uiColour = usBits == 1 ? (y % 2) : usBits <= 8 ? (y % (1u << usBits)) : (0x102030u + y);
    return kPixel;
}
// The pixel the reader should give for Pattern, as 0xAARRGGBB. A masked one is 0 whatever its
// colour; palette index 5 becomes 0xFF050505 through the grey palette. At 32 bits the result is
// opaque although the file's fourth byte is 0.
uint32_t Expected(uint32_t x, uint32_t y, uint16_t usBits)
{
    const CursorPixel kPixel = Pattern(x, y, usBits);
    if (kPixel.bMasked)
        return 0;
    if (usBits == 1)
        return kPixel.uiColour != 0 ? 0xFFFFFFFFu : 0xFF000000u;
    if (usBits <= 8)
        return 0xFF000000u | (kPixel.uiColour * 0x010101u);
    return 0xFF000000u | kPixel.uiColour;
}
}  // namespace

TEST(CursorFileTest, EveryBitDepthReadsTopDownWithTheMaskTransparent)
{
    for (uint16_t usBits : {1, 4, 8, 24, 32})
    {
        SCOPED_TRACE(usBits);
        // At 4 bits 13 pixels take 7 bytes, padded to 8, and at 24 bits 39, padded to 40. At 32
        // bits the 52 colour bytes need none, but the mask's 2 bytes are padded to 4.
        const uint32_t uiW = 13;  // rows need padding at every depth
        const uint32_t uiH = 7;
        const std::vector<uint8_t> kFile =
            MakeCursorFile(uiW, uiH, usBits, 3, 5, [&](uint32_t x, uint32_t y) { return Pattern(x, y, usBits); });
        CursorImage kImage;
        ASSERT_TRUE(ReadCursorFile(kFile, kImage));
        EXPECT_EQ(kImage.uiWidth, uiW);
        EXPECT_EQ(kImage.uiHeight, uiH);  // half the bitmap's height
        EXPECT_EQ(kImage.uiHotX, 3u);
        EXPECT_EQ(kImage.uiHotY, 5u);
        EXPECT_EQ(kImage.IsMonochrome(), usBits == 1);
        // Width and height differ, so swapped coordinates fail here too, and the masked diagonal
        // gives away mirrored columns.
        for (uint32_t y = 0; y < uiH; ++y)
            for (uint32_t x = 0; x < uiW; ++x)
                ASSERT_EQ(kImage.kPixels[y * uiW + x], Expected(x, y, usBits)) << x << "," << y;
    }
}

TEST(CursorFileTest, AHotSpotBeyondThePictureMovesToItsLastPixel)
{
    // The hot spot of 40, 40 lies outside the 8 x 4 picture and is brought to 7, 3 instead of the
    // file being refused.
    const std::vector<uint8_t> kFile = MakeCursorFile(8, 4, 32, 40, 40, [](uint32_t, uint32_t) { return CursorPixel(); });
    CursorImage kImage;
    ASSERT_TRUE(ReadCursorFile(kFile, kImage));
    EXPECT_EQ(kImage.uiHotX, 7u);
    EXPECT_EQ(kImage.uiHotY, 3u);
}

TEST(CursorFileTest, MalformedFilesAreRefused)
{
    // Each case below damages a copy of this file, 16 x 16 at 8 bits.
    const std::vector<uint8_t> kGood = MakeCursorFile(16, 16, 8, 0, 0, [](uint32_t, uint32_t) { return CursorPixel(); });
    struct Case
    {
        const char* pcName;
        std::function<void(std::vector<uint8_t>&)> kChange;
    };
    // Offsets 0 to 5 are the file header and 6 to 21 the directory entry, with the image size at
    // 14 and its offset at 18. The bitmap header starts at 22: width at +4, height at +8, depth at
    // +14, compression at +16, colour count at +32. Setting byte +33 to 2 thus asks for 512
    // colours where 8 bits allow 256, and setting +5 to 2 makes the width 16 + 512 = 528.
    const Case akCases[] = {
        {"empty", [](std::vector<uint8_t>& k) { k.clear(); }},
        {"icon type", [](std::vector<uint8_t>& k) { k[2] = 1; }},
        {"no images", [](std::vector<uint8_t>& k) { k[4] = 0; }},
        {"directory longer than the file", [](std::vector<uint8_t>& k) { k[4] = 0xFF; k[5] = 0xFF; }},
        {"image offset past the end", [](std::vector<uint8_t>& k) { k[18] = 0xFF; k[19] = 0xFF; }},
        {"image size past the end", [](std::vector<uint8_t>& k) { k[14] = 0xFF; k[15] = 0xFF; }},
        {"cut pixels", [](std::vector<uint8_t>& k) { k.resize(k.size() - 1); }},
        {"header too small", [](std::vector<uint8_t>& k) { k[22] = 12; }},
        {"header larger than the image", [](std::vector<uint8_t>& k) { k[24] = 0xFF; k[25] = 0xFF; }},
        {"compressed", [](std::vector<uint8_t>& k) { k[22 + 16] = 1; }},
        {"16 bits", [](std::vector<uint8_t>& k) { k[22 + 14] = 16; }},
        {"zero width", [](std::vector<uint8_t>& k) { k[22 + 4] = 0; }},
        {"negative width", [](std::vector<uint8_t>& k) { k[22 + 7] = 0xFF; }},
        {"odd height", [](std::vector<uint8_t>& k) { k[22 + 8] = 33; }},
        {"top-down", [](std::vector<uint8_t>& k) { k[22 + 11] = 0xFF; }},
        {"wider than 256", [](std::vector<uint8_t>& k) { k[22 + 5] = 0x02; }},
        {"more colours than the depth has", [](std::vector<uint8_t>& k) { k[22 + 33] = 0x02; }},
    };
    for (const Case& kCase : akCases)
    {
        std::vector<uint8_t> kFile = kGood;
        kCase.kChange(kFile);
        CursorImage kImage;
        // A value no case would produce, so the checks below prove that a refusal resets the
        // output and does not just leave it alone.
        kImage.uiWidth = 99;
        EXPECT_FALSE(ReadCursorFile(kFile, kImage)) << kCase.pcName;
        EXPECT_EQ(kImage.uiWidth, 0u) << kCase.pcName;
        EXPECT_TRUE(kImage.kPixels.empty()) << kCase.pcName;
    }
    // The undamaged file has to be accepted, or the refusals above could have some other cause
    // than the changed bytes.
    CursorImage kImage;
    EXPECT_TRUE(ReadCursorFile(kGood, kImage));
}

TEST(CursorFileTest, MissingFileIsRefused)
{
    // The directory in this path does not exist, so loading has to fail without any bytes to
    // parse.
    CursorImage kImage;
    EXPECT_FALSE(LoadCursorFile("/nonexistent/cursor/NorCursor.cur", kImage));
}
