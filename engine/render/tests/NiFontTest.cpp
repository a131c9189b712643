// Bitmap fonts: the ".NFF" file and its refusals, glyph lookup, measuring, and the layout of a
// screen font string into screen rectangles.
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/NiFont.h"
#include "engine/render/renderer/NiFontString.h"
#include "engine/render/renderer/NiFontWriter.h"
#include "engine/render/renderer/NiScreenFontString.h"
#include "engine/render/tests/ImageFixtures.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace
{
// The parts of a font file; glyph i is character 32 + i.
struct FontFileFixture
{
    uint32_t uiMagic = NiFont::kMagic;
    uint32_t uiVersion = 1;
    uint32_t uiHeight = 12;
    uint32_t uiCharHeight = 10;
    uint32_t uiFlags = 0;
    // Set separately from kGlyphs so that a file can claim more glyphs, or fewer, than it holds.
    std::optional<int32_t> oGlyphCountField;   // none: the number of rectangles
    uint32_t uiTextureWidth = 256;
    uint32_t uiTextureHeight = 64;
    std::vector<NiFont::Glyph> kGlyphs;
    // The default shape gives 256 x 64 x 32 / 8 = 65536 bytes, the same as the 256 x 64 texture at
    // four bytes a pixel. A test that changes one side alone makes the two disagree.
    uint32_t auiImageShape[3] = {256, 64, 32};   // A x B x C / 8 bytes
    // Bytes left off the end of the image; it must not exceed the image size, since the
    // subtraction in Build is unsigned.
    size_t uiImageBytesCut = 0;

    // Writes the fields in file order without checking them, so a deliberately broken fixture
    // reaches the reader as it is.
    std::vector<uint8_t> Build() const
    {
        ByteWriter kOut;
        kOut.U32(uiMagic);
        kOut.U32(uiVersion);
        // Version 0 has 128 extra bytes between the version and the line height. The filler is not
        // zero, so a reader that failed to skip them would take 0xABABABAB for the height.
        if (uiVersion == 0)
            for (int i = 0; i < 128; ++i)
                kOut.U8(0xAB);
        kOut.U32(uiHeight);
        kOut.U32(uiCharHeight);
        kOut.U32(uiFlags);
        kOut.I32(oGlyphCountField.value_or(static_cast<int32_t>(kGlyphs.size())));
        // The map has one byte for each rectangle actually present, whatever the count field
        // claims; entry i holds i, which the reading test checks at entry 63.
        for (size_t i = 0; i < kGlyphs.size(); ++i)
            kOut.U8(static_cast<uint8_t>(i));
        kOut.U32(uiTextureWidth);
        kOut.U32(uiTextureHeight);
        kOut.F32(1.0f);
        for (const NiFont::Glyph& kGlyph : kGlyphs)
        {
            kOut.F32(kGlyph.fLeft);
            kOut.F32(kGlyph.fTop);
            kOut.F32(kGlyph.fRight);
            kOut.F32(kGlyph.fBottom);
        }
        // The four extra values are 100 to 103, so reading back index 3 as 103 shows that they
        // kept their order.
        for (uint32_t i = 0; i < 4; ++i)
            kOut.U32(100 + i);
        for (uint32_t uiValue : auiImageShape)
            kOut.U32(uiValue);
        // Widening to size_t first keeps the product from being computed in 32 bits. With a
        // texture width of 0 no image bytes are written.
        const size_t uiImage = size_t(uiTextureWidth) * uiTextureHeight * 4 - uiImageBytesCut;
        // Each byte is its offset modulo 256, so any position can be checked: byte 5 is 5 and the
        // last one, 65535, is 255.
        for (size_t i = 0; i < uiImage; ++i)
            kOut.U8(static_cast<uint8_t>(i));
        return kOut.Release();
    }
};

// Glyphs for the characters 32 to 95: 0.02 of the image wide each, side by side, rows of 10
// pixels (0.15625 of 64).
FontFileFixture TypicalFont()
{
    // Forty glyphs fill a row. 'A' is glyph 65 - 32 = 33, in row 0 with its left edge at 0.66;
    // glyph 63 is in row 1, column 23, with its left edge at 0.46 and its top at 0.15625.
    FontFileFixture kFont;
    for (int i = 0; i < 64; ++i)
        kFont.kGlyphs.push_back({0.02f * float(i % 40), 0.15625f * float(i / 40), 0.02f * float(i % 40) + 0.02f,
                                 0.15625f * float(i / 40) + 0.15625f});
    return kFont;
}

// Goes through a real file on disk, so the result is null when the reader refuses the fixture.
// Callers sharing the default name overwrite the file, which works because each call writes it
// just before loading.
NiRefPtr<NiFont> LoadFont(const FontFileFixture& kFixture, const char* pcName = "font.NFF")
{
    return NiFont::Create(nullptr, WriteImageTestFile(pcName, kFixture.Build()).c_str());
}
} // namespace

TEST(NiFontTest, ReadsBothVersionsOfTheFile)
{
    for (uint32_t uiVersion : {0u, 1u})
    {
        FontFileFixture kFixture = TypicalFont();
        kFixture.uiVersion = uiVersion;
        NiRefPtr<NiFont> spFont = LoadFont(kFixture);
        ASSERT_NE(spFont, nullptr) << uiVersion;
        EXPECT_EQ(spFont->GetLastError(), 0u);
        EXPECT_EQ(spFont->GetHeight(), 12u);
        EXPECT_EQ(spFont->GetCharHeight(), 10u);
        EXPECT_EQ(spFont->GetGlyphCount(), 64);
        EXPECT_EQ(spFont->GetGlyphMap()[63], 63);
        EXPECT_EQ(spFont->GetTextureWidth(), 256u);
        EXPECT_EQ(spFont->GetExtraValue(3), 103u);
        ASSERT_NE(spFont->GetTexture(), nullptr);
        NiPixelData* pkImage = spFont->GetTexture()->GetSourcePixelData();
        ASSERT_NE(pkImage, nullptr);
        EXPECT_EQ(pkImage->GetWidth(), 256u);
        EXPECT_EQ(pkImage->GetPixels()[5], 5);
        // Checking the final byte as well as an early one shows that the image starts at the right
        // offset and is complete.
        EXPECT_EQ(pkImage->GetPixels()[256 * 64 * 4 - 1], static_cast<uint8_t>(256 * 64 * 4 - 1));
        DebugLineArray kLines;
        spFont->GetViewerStrings(kLines);
        EXPECT_EQ(kLines.GetSize(), 8u);
    }
}

TEST(NiFontTest, WrittenFontReadsBackAsWritten)
{
    // The values differ from field to field, so two fields swapped between writer and reader would
    // be noticed.
    NiFontFileContent kContent;
    kContent.uiHeight = 14;
    kContent.uiCharHeight = 12;
    kContent.uiFlags = 3;
    // The map values differ from the glyph positions on purpose: lookup by character still goes by
    // position, as the check for '"' below shows.
    kContent.kGlyphMap = {7, 8, 9};
    kContent.kGlyphs = {{0.0f, 0.0f, 0.25f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 1.0f, 1.0f}};
    kContent.uiTextureWidth = 4;
    kContent.uiTextureHeight = 2;
    kContent.fTextureScale = 0.5f;
    kContent.auiExtra[0] = 11;
    kContent.auiExtra[3] = 44;
    // A 4 x 2 texture at four bytes a pixel takes exactly 32 bytes.
    for (uint8_t i = 0; i < 32; ++i)
        kContent.kRgba.push_back(static_cast<uint8_t>(i * 7));
    const std::string kPath = WriteImageTestFile("written.NFF", BuildNiFontFile(kContent));
    NiRefPtr<NiFont> spFont = NiFont::Create(nullptr, kPath.c_str());
    ASSERT_NE(spFont, nullptr);
    EXPECT_EQ(spFont->GetHeight(), 14u);
    EXPECT_EQ(spFont->GetCharHeight(), 12u);
    EXPECT_EQ(spFont->GetFlags(), 3u);
    ASSERT_EQ(spFont->GetGlyphCount(), 3);
    EXPECT_EQ(std::vector<uint8_t>(spFont->GetGlyphMap(), spFont->GetGlyphMap() + 3), kContent.kGlyphMap);
    // '"' is character 34, which makes it glyph 2, the last of the three; '#' would be glyph 3 and
    // gets null.
    const NiFont::Glyph* pkLast = spFont->GetGlyph('"');
    ASSERT_NE(pkLast, nullptr);
    EXPECT_EQ(pkLast->fLeft, 0.5f);
    EXPECT_EQ(pkLast->fBottom, 1.0f);
    EXPECT_EQ(spFont->GetGlyph('#'), nullptr);
    EXPECT_EQ(spFont->GetTextureScale(), 0.5f);
    EXPECT_EQ(spFont->GetExtraValue(0), 11u);
    EXPECT_EQ(spFont->GetExtraValue(3), 44u);
    NiPixelData* pkImage = spFont->GetTexture()->GetSourcePixelData();
    ASSERT_NE(pkImage, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pkImage->GetPixels(), pkImage->GetPixels() + 32), kContent.kRgba);

    // What the reader could not take is not written.
    NiFontFileContent kShortImage = kContent;
    // 31 bytes no longer match the 32 that the texture size demands, and the writer answers with
    // an empty result.
    kShortImage.kRgba.pop_back();
    EXPECT_TRUE(BuildNiFontFile(kShortImage).empty());
    NiFontFileContent kMapMismatch = kContent;
    // Two map entries against three glyphs: the counts have to agree.
    kMapMismatch.kGlyphMap.pop_back();
    EXPECT_TRUE(BuildNiFontFile(kMapMismatch).empty());
}

TEST(NiFontTest, RefusesFilesThatDoNotHoldWhatTheyClaim)
{
    // Each case damages a valid font in one respect, so the refusal can be put down to that
    // change. The lambdas capture nothing, which lets them convert to a plain function pointer.
    struct Case
    {
        const char* pcName;
        void (*pfnBreak)(FontFileFixture&);
        uint32_t uiError;
    };
    // The image shape ending in 24 claims 256 x 64 x 24 / 8 = 49152 bytes where the texture needs
    // 65536. Three sides of 0xFFFFFFFF multiply to nearly 2^96, beyond even 64-bit arithmetic, so
    // a wrapped product must not be mistaken for a match. The right edge of 1.001 is past what
    // counts as float rounding; the test after this one accepts 1.0000001.
    const Case akCases[] = {
        {"third magic byte G", [](FontFileFixture& k) { k.uiMagic = 0x0047464E; }, NiFont::kErrorNotAFont},
        {"version 2", [](FontFileFixture& k) { k.uiVersion = 2; }, NiFont::kErrorNewerVersion},
        {"glyph count past the file", [](FontFileFixture& k) { k.oGlyphCountField = 100000; }, NiFont::kErrorNotAFont},
        {"negative glyph count", [](FontFileFixture& k) { k.oGlyphCountField = -5; },
         NiFont::kErrorNotAFont},
        {"image shape not the texture", [](FontFileFixture& k) { k.auiImageShape[2] = 24; }, NiFont::kErrorNotAFont},
        {"image shape overflowing", [](FontFileFixture& k) { k.auiImageShape[0] = k.auiImageShape[1] = k.auiImageShape[2] = 0xFFFFFFFFu; },
         NiFont::kErrorNotAFont},
        {"image cut short", [](FontFileFixture& k) { k.uiImageBytesCut = 1; }, NiFont::kErrorNotAFont},
        {"texture side 0", [](FontFileFixture& k) { k.uiTextureWidth = 0; }, NiFont::kErrorNotAFont},
        {"glyph 1e20 images wide", [](FontFileFixture& k) { k.kGlyphs[33].fRight = 1e20f; }, NiFont::kErrorNotAFont},
        {"glyph right edge past the image", [](FontFileFixture& k) { k.kGlyphs[2].fRight = 1.001f; },
         NiFont::kErrorNotAFont},
        {"glyph left of the image", [](FontFileFixture& k) { k.kGlyphs[0].fLeft = -3.4e5f; }, NiFont::kErrorNotAFont},
        {"glyph top not a number", [](FontFileFixture& k) { k.kGlyphs[5].fTop = std::nanf(""); },
         NiFont::kErrorNotAFont},
        {"glyph bottom infinite", [](FontFileFixture& k) { k.kGlyphs[63].fBottom = HUGE_VALF; }, NiFont::kErrorNotAFont},
        {"character height 838,860,810", [](FontFileFixture& k) { k.uiCharHeight = 838860810u; },
         NiFont::kErrorNotAFont},
        {"character height taller than a texture", [](FontFileFixture& k) { k.uiCharHeight = NiFont::kMaxTextureSide + 1; },
         NiFont::kErrorNotAFont},
        {"line height taller than a texture", [](FontFileFixture& k) { k.uiHeight = 0xFFFFFFFFu; },
         NiFont::kErrorNotAFont},
    };
    for (const Case& kCase : akCases)
    {
        // Starts from a fresh font each time, so that no damage carries over from the previous
        // case.
        FontFileFixture kFixture = TypicalFont();
        kCase.pfnBreak(kFixture);
        const std::string kPath = WriteImageTestFile("broken.NFF", kFixture.Build());
        // Create returns null for a refused file and leaves no object to ask, so the error code is
        // read from a font that was loaded by hand.
        NiRefPtr<NiFont> spFont = new NiFont(nullptr);
        EXPECT_FALSE(spFont->Load(kPath.c_str())) << kCase.pcName;
        EXPECT_EQ(spFont->GetLastError(), kCase.uiError) << kCase.pcName;
        EXPECT_EQ(NiFont::Create(nullptr, kPath.c_str()), nullptr) << kCase.pcName;
    }
    NiRefPtr<NiFont> spFont = new NiFont(nullptr);
    EXPECT_FALSE(spFont->Load(WriteImageTestFile("empty.NFF", {}).c_str()));
    EXPECT_FALSE(spFont->Load("no/such/font.NFF"));
    EXPECT_EQ(spFont->GetLastError(), NiFont::kErrorNotAFont);
    // A path longer than its buffer is refused, not cut.
    const std::string kGood = WriteImageTestFile("good.NFF", TypicalFont().Build());
    // The path leaves the 300-dot directory again through "..", so its text still ends in the good
    // file's name. The short path is loaded last to show that the file itself is acceptable.
    const std::string kLong = kGood.substr(0, kGood.rfind('/')) + "/" + std::string(300, '.') + "/../good.NFF";
    EXPECT_EQ(NiFont::Create(nullptr, kLong.c_str()), nullptr);
    EXPECT_NE(NiFont::Create(nullptr, kGood.c_str()), nullptr);
}

// Edges at the image's borders, or past them by float rounding only, and heights up to the
// largest texture side are accepted.
TEST(NiFontTest, EdgesOnTheImageBordersAndTheTallestHeightsAreAccepted)
{
    FontFileFixture kFixture = TypicalFont();
    // Glyph 0 covers the whole image, with every edge exactly on a border.
    kFixture.kGlyphs[0] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Glyph 1 crosses all four borders by about 1e-7, roughly one float step at 1.0.
    kFixture.kGlyphs[1] = {-1e-7f, -1e-7f, 1.0000001f, 1.0000001f};
    // The limit is inclusive: the refusal table uses kMaxTextureSide + 1 for the character height.
    kFixture.uiHeight = NiFont::kMaxTextureSide;
    kFixture.uiCharHeight = NiFont::kMaxTextureSide;
    NiRefPtr<NiFont> spFont = LoadFont(kFixture, "edges.NFF");
    ASSERT_NE(spFont, nullptr);
    EXPECT_EQ(spFont->GetCharHeight(), NiFont::kMaxTextureSide);
    EXPECT_FLOAT_EQ(spFont->GetGlyph('!')->fRight, 1.0000001f);
}

// A text longer or taller than the screen coordinates: the characters beyond them are left out
// instead of wrapping round to the other side of the screen.
TEST(NiFontTest, ScreenStringLeavesOutCharactersBeyondTheScreenCoordinates)
{
    NiRefPtr<NiFont> spFont = LoadFont(TypicalFont());
    ASSERT_NE(spFont, nullptr);
    const NiColorRGBA kColor(1.0f, 1.0f, 1.0f, 1.0f);
    const auto Repeat = [](const char* pcPiece, int iCount) {
        std::string kText;
        for (int i = 0; i < iCount; ++i)
            kText += pcPiece;
        return kText;
    };
    const struct
    {
        const char* pcName;
        std::string kText;
        uint32_t uiFlags;
        uint32_t uiDrawn;
    } akCases[] = {
        // 5-pixel glyphs from x = 0: glyphs 0 .. 6553 start at or before 32767.
        {"a line of 8000 glyphs", Repeat("A", 8000), 0, 6554},
        // 10-pixel lines from y = 0: lines 0 .. 3276 start at or before 32767.
        {"5000 lines", Repeat("A\n", 5000), 0, 3277},
        // 8001 lines centred on y = 0 start at -40005: lines 724 .. 7277 are inside.
        {"8000 lines centred", Repeat("A\n", 8000), NiFontString::kCentered, 6554},
    };
    for (const auto& c : akCases)
    {
        const std::string& kText = c.kText;
        const uint32_t uiExpected = c.uiDrawn;
        // The capacity of 16 is far below these text lengths, so the constructor has to make room
        // for the text as well.
        NiRefPtr<NiScreenFontString> spString =
            new NiScreenFontString(spFont.get(), c.uiFlags, 16, kText.c_str(), kColor, 0, 0);
        NiScreenTexture* pkScreen = spString->GetScreenTexture();
        ASSERT_NE(pkScreen, nullptr) << c.pcName;
        EXPECT_EQ(pkScreen->GetNumScreenRects(), uiExpected) << c.pcName;
        // Wider than the 16-bit positions and starting at the minimum, so the first rectangle
        // passes wherever it lies.
        int32_t iPrevLeft = INT32_MIN, iPrevTop = INT32_MIN;
        for (uint32_t i = 0; i < pkScreen->GetNumScreenRects(); ++i)
        {
            const NiScreenTexture::ScreenRect* pkRect = pkScreen->GetScreenRect(i);
            // Rectangles only move right along a line, or down to a new line.
            EXPECT_TRUE(pkRect->m_sPixTop > iPrevTop || pkRect->m_sPixLeft > iPrevLeft) << c.pcName << " " << i;
            // A new line may start to the left of where the previous one ended, so the left limit
            // is reset. A position that wrapped, such as 32770 turning into -32766, would be
            // neither lower down nor further right and would fail the check.
            if (pkRect->m_sPixTop > iPrevTop)
                iPrevLeft = INT32_MIN;
            iPrevLeft = std::max<int32_t>(iPrevLeft, pkRect->m_sPixLeft);
            iPrevTop = std::max<int32_t>(iPrevTop, pkRect->m_sPixTop);
        }
    }
}

TEST(NiFontTest, GlyphsExistOnlyForTheirCharacters)
{
    NiRefPtr<NiFont> spFont = LoadFont(TypicalFont());
    ASSERT_NE(spFont, nullptr);
    EXPECT_NE(spFont->GetGlyph(' '), nullptr);
    EXPECT_NE(spFont->GetGlyph('_'), nullptr);   // 95: the last glyph
    EXPECT_EQ(spFont->GetGlyph('`'), nullptr);   // 96: past the glyphs
    EXPECT_EQ(spFont->GetGlyph('\t'), nullptr);
    // As a signed char 0xC8 is -56, so lookup must not use it as an index below the first glyph.
    EXPECT_EQ(spFont->GetGlyph(static_cast<char>(0xC8)), nullptr);   // negative as a signed byte

    float fWidth = 0.0f;
    float fHeight = 0.0f;
    // The literal is split because C is a hex digit and would otherwise become part of the \xC8
    // escape. The byte 0xC8 and the tab have no glyph and add no width, so both lines measure two
    // glyphs: 10.24 wide, and 20 high together. Unlike the screen rectangles, the measured width
    // is not cut to whole pixels.
    spFont->MeasureText("AB\n\xC8" "C\tD", fWidth, fHeight);
    EXPECT_NEAR(fWidth, 2 * 0.02f * 256.0f, 1e-3f);
    EXPECT_NEAR(fHeight, 2 * 0.15625f * 64.0f, 1e-3f);
}

TEST(NiFontTest, ScreenStringLaysCharactersOutAsRectangles)
{
    NiRefPtr<NiFont> spFont = LoadFont(TypicalFont());
    ASSERT_NE(spFont, nullptr);
    const NiColorRGBA kColor(0.5f, 0.25f, 1.0f, 1.0f);
    NiRefPtr<NiScreenFontString> spString =
        new NiScreenFontString(spFont.get(), NiFontString::kCentered | NiFontString::kUseColor, 512, "AB\nC", kColor, 100, 50);
    // The length counts the terminating zero: four characters plus one.
    EXPECT_EQ(spString->GetLength(), 5u);
    EXPECT_EQ(spString->GetLineCount(), 2u);
    // The constructor has already laid the text out, so no separate update is needed before
    // reading the rectangles.
    EXPECT_FALSE(spString->IsDirty());
    NiScreenTexture* pkScreen = spString->GetScreenTexture();
    ASSERT_NE(pkScreen, nullptr);
    EXPECT_EQ(pkScreen->GetChangeFlags(), NiScreenTexture::EVERYTHING_MASK);
    EXPECT_EQ(pkScreen->GetTexture(), spFont->GetTexture());
    // The newline takes up no rectangle, so A, B and C are numbers 0 to 2.
    ASSERT_EQ(pkScreen->GetNumScreenRects(), 3u);
    // A glyph of 0.02 x 256 = 5.12 is 5 pixels wide. Two glyphs make the line 10.24 wide:
    // centred, x starts at 100 - 10 / 2 = 95 and y at 50 - (10 x 2) / 2 = 40.
    const NiScreenTexture::ScreenRect* pkA = pkScreen->GetScreenRect(0);
    const NiScreenTexture::ScreenRect* pkB = pkScreen->GetScreenRect(1);
    const NiScreenTexture::ScreenRect* pkC = pkScreen->GetScreenRect(2);
    EXPECT_EQ(pkA->m_sPixLeft, 95);
    EXPECT_EQ(pkA->m_sPixTop, 40);
    EXPECT_EQ(pkA->m_usPixWidth, 5);
    EXPECT_EQ(pkA->m_usPixHeight, 10);
    // 0.66 x 256 = 168.96 is cut to 168, not rounded; the expected value repeats the float
    // arithmetic so that both sides lose the same fraction.
    EXPECT_EQ(pkA->m_usTexLeft, static_cast<uint16_t>(0.02f * 33 * 256.0f));   // 'A' is glyph 33
    EXPECT_EQ(pkA->m_usTexTop, 0);
    // B follows at 95 + 5, using the whole-pixel width of A rather than 5.12.
    EXPECT_EQ(pkB->m_sPixLeft, 100);
    EXPECT_EQ(pkC->m_sPixLeft, 95);    // the second line starts where the first did
    EXPECT_EQ(pkC->m_sPixTop, 50);
    EXPECT_EQ(pkC->m_usTexTop, 0);
    EXPECT_EQ(pkC->m_usTexLeft, 179);  // 'C' is glyph 35: 0.7 x 256 = 179.2
    EXPECT_FLOAT_EQ(pkC->m_kColor.g, 0.25f);

    // Without the colour flag the rectangles are opaque white; characters without a glyph are
    // skipped.
    spString->SetText("A\xC8\x01" "B", 0);
    ASSERT_EQ(spString->GetScreenTexture()->GetNumScreenRects(), 2u);
    EXPECT_FLOAT_EQ(spString->GetScreenTexture()->GetScreenRect(0)->m_kColor.g, 1.0f);
    EXPECT_EQ(spString->GetScreenTexture()->GetScreenRect(1)->m_sPixLeft, 105);
}

TEST(NiFontTest, TextBufferGrowsOnlyForLongerTexts)
{
    NiRefPtr<NiFont> spFont = LoadFont(TypicalFont());
    ASSERT_NE(spFont, nullptr);
    // A null text and an empty one are different states: null has length 0 and no screen texture,
    // while "" has length 1 for its terminator and a screen texture without rectangles.
    NiRefPtr<NiScreenFontString> spEmpty =
        new NiScreenFontString(spFont.get(), 0, 512, nullptr, NiColorRGBA(1, 1, 1, 1), 0, 0);
    EXPECT_EQ(spEmpty->GetLength(), 0u);
    EXPECT_EQ(spEmpty->GetScreenTexture(), nullptr);
    NiRefPtr<NiScreenFontString> spBlank =
        new NiScreenFontString(spFont.get(), 0, 512, "", NiColorRGBA(1, 1, 1, 1), 0, 0);
    EXPECT_EQ(spBlank->GetLength(), 1u);
    ASSERT_NE(spBlank->GetScreenTexture(), nullptr);
    EXPECT_EQ(spBlank->GetScreenTexture()->GetNumScreenRects(), 0u);

    NiRefPtr<NiFontString> spString = new NiFontString(spFont.get(), 0, 512, "same", NiColorRGBA(1, 1, 1, 1));
    // The plain font string stays dirty after construction, whereas the screen version clears the
    // flag by laying itself out.
    EXPECT_TRUE(spString->IsDirty());
    const std::string k300(300, 'A');
    spString->SetText(k300.c_str());
    // 300 characters and the terminator need 301 bytes, which fit the capacity of 512, so it
    // stays.
    EXPECT_EQ(spString->GetCapacity(), 512u);
    EXPECT_EQ(spString->GetLength(), 301u);
    const std::string k600(600, 'B');
    spString->SetText(k600.c_str(), NiFontString::kUseColor);
    // 600 characters give a length of 601, and the buffer grows to one more than that, not to a
    // rounded or doubled size.
    EXPECT_EQ(spString->GetCapacity(), 602u);
    EXPECT_EQ(spString->GetFlags(), NiFontString::kUseColor);
    EXPECT_EQ(spString->GetText(), k600);

    // Setting the same text again keeps the laid-out screen string as it is.
    NiRefPtr<NiScreenFontString> spScreen =
        new NiScreenFontString(spFont.get(), 0, 64, "AB", NiColorRGBA(1, 1, 1, 1), 0, 0);
    NiScreenTexture* pkBefore = spScreen->GetScreenTexture();
    spScreen->SetText("AB");
    EXPECT_FALSE(spScreen->IsDirty());
    // The same pointer together with a clear dirty flag shows that equal text did not cause a new
    // layout.
    EXPECT_EQ(spScreen->GetScreenTexture(), pkBefore);

    // Lines longer than any fixed buffer are measured whole.
    const std::string kLong = std::string(400, 'A') + "\nB";
    spString->SetText(kLong.c_str());
    EXPECT_EQ(spString->GetLineCount(), 2u);
    // 400 glyphs of 5.12 make 2048; the width is that of the widest line, so the short second line
    // adds nothing.
    EXPECT_NEAR(spString->GetWidth(), 400 * 0.02f * 256.0f, 0.01f);
    // Two lines of 0.15625 x 64 = 10 pixels each.
    EXPECT_FLOAT_EQ(spString->GetHeight(), 20.0f);
}
