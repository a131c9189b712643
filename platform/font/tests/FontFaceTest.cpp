// Host fonts: cells, widths against FreeType's own advances, drawing inside the measured box,
// the Korean fallback, CP949 conversion and memory fonts.
#include "platform/font/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// "한" and "글" in CP949.
const char kHan[] = "\xC7\xD1";
const char kGeul[] = "\xB1\xDB";

// Weight and slant keep their defaults, so each test asks for a regular, upright face.
font::FontRequest Request(const char* pcFace, int32_t iHeight, bool bMono = false)
{
    font::FontRequest kRequest;
    kRequest.pcFace = pcFace;
    kRequest.iHeight = iHeight;
    kRequest.bMonochrome = bMono;
    return kRequest;
}

// Asks fontconfig directly, apart from the code under test, which file serves a family. The answer
// is the nearest match, so it is a file of that family only if the family is installed; it is
// empty when nothing matches.
std::string FileOfFamily(const char* pcFamily)
{
    FcInit();
    FcPattern* pkPattern = FcNameParse(reinterpret_cast<const FcChar8*>(pcFamily));
    FcConfigSubstitute(nullptr, pkPattern, FcMatchPattern);
    FcDefaultSubstitute(pkPattern);
    FcResult eResult;
    FcPattern* pkMatch = FcFontMatch(nullptr, pkPattern, &eResult);
    FcChar8* pcFile = nullptr;
    std::string kFile;
    // The path belongs to pkMatch, so it is copied before the pattern is destroyed.
    if (pkMatch && FcPatternGetString(pkMatch, FC_FILE, 0, &pcFile) == FcResultMatch)
        kFile = reinterpret_cast<const char*>(pcFile);
    if (pkMatch)
        FcPatternDestroy(pkMatch);
    FcPatternDestroy(pkPattern);
    return kFile;
}
} // namespace

TEST(FontFaceTest, ConvertsCodePageCharactersToUnicode)
{
    EXPECT_EQ(font::CodePointOf("A", 1), 0x41u);
    EXPECT_EQ(font::CodePointOf(kHan, 2), 0xD55Cu);
    EXPECT_EQ(font::CodePointOf(kGeul, 2), 0xAE00u);
    EXPECT_EQ(font::CodePointOf("\xC7", 1), 0xFFFDu);   // a lone lead byte
    // Here the length is right, but 0x01 is no trail byte, so the refusal comes from iconv and not
    // from the length checks.
    EXPECT_EQ(font::CodePointOf("\xC7\x01", 2), 0xFFFDu);
    EXPECT_EQ(font::CodePointOf(nullptr, 1), 0xFFFDu);
}

TEST(FontFaceTest, CellHeightIsTheRequestedHeightAndWidthsAreFreeTypeAdvances)
{
    auto spFace = font::FontFace::Create(Request("NanumGothic", 14));
    ASSERT_NE(spFace, nullptr);
    EXPECT_EQ(spFace->GetFamilyName(), "NanumGothic");
    EXPECT_EQ(spFace->GetCellHeight(), 14);
    // The ascent must take more than half of the cell and still leave room for a descent.
    EXPECT_GT(spFace->GetAscent(), 7);
    EXPECT_LT(spFace->GetAscent(), 14);

    // FreeType's own hinted advance at the size the face chose.
    const std::string kFile = FileOfFamily("NanumGothic");
    ASSERT_FALSE(kFile.empty());
    // A separate library and face keep the reference measurement from touching the size or glyph
    // slot of the face under test.
    FT_Library pkLib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&pkLib), 0);
    FT_Face pkFace = nullptr;
    ASSERT_EQ(FT_New_Face(pkLib, kFile.c_str(), 0, &pkFace), 0);
    // Repeats the size formula of SizeFace and the rounding of Impl::Width, so a change to either
    // must be made here too. It reads the OS/2 table without a null check and therefore suits only
    // fonts that have one.
    auto kAdvance = [&](uint32_t uiCode, int32_t iCell) {
        const auto* pkOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(pkFace, FT_SFNT_OS2));
        const int32_t iExtent = pkOs2->usWinAscent + pkOs2->usWinDescent;
        FT_Set_Char_Size(pkFace, 0, static_cast<int64_t>(iCell) * 64 * pkFace->units_per_EM / iExtent, 72, 72);
        FT_Load_Char(pkFace, uiCode, FT_LOAD_DEFAULT);
        return static_cast<int32_t>((pkFace->glyph->advance.x + 32) >> 6);
    };
    EXPECT_EQ(spFace->GetCharWidth("W", 1), kAdvance('W', 14));
    EXPECT_EQ(spFace->GetCharWidth(" ", 1), kAdvance(' ', 14));
    EXPECT_EQ(spFace->GetCharWidth(kHan, 2), kAdvance(0xD55C, 14));
    FT_Done_Face(pkFace);
    FT_Done_FreeType(pkLib);

    // Seven bytes but five characters, which checks that measuring steps by one or two bytes as
    // needed and adds no kerning.
    const std::string kText = std::string("Ab ") + kHan + kGeul;
    EXPECT_EQ(spFace->MeasureText(kText.data(), kText.size()),
              spFace->GetCharWidth("A", 1) + spFace->GetCharWidth("b", 1) + spFace->GetCharWidth(" ", 1) +
                  spFace->GetCharWidth(kHan, 2) + spFace->GetCharWidth(kGeul, 2));
}

TEST(FontFaceTest, AMissingFamilyFallsBackToAKoreanFace)
{
    auto spFace = font::FontFace::Create(Request("NoSuchFaceAnywhere", 16));
    ASSERT_NE(spFace, nullptr);
    // rfind with position 0 finds the text only at the start, so this is a prefix test. Fontconfig
    // would offer some other font for the unknown name; Create must notice that and switch to the
    // Korean family.
    EXPECT_EQ(spFace->GetFamilyName().rfind("Nanum", 0), 0u) << spFace->GetFamilyName();
    EXPECT_GT(spFace->GetCharWidth(kHan, 2), 8);

    // A Latin-only face draws Korean characters from the fallback.
    auto spLatin = font::FontFace::Create(Request("DejaVu Sans", 16));
    ASSERT_NE(spLatin, nullptr);
    EXPECT_EQ(spLatin->GetFamilyName(), "DejaVu Sans");
    // Both widths come from the fallback family at the same cell height of 16, once as the main
    // face and once as the fallback, so they must agree.
    EXPECT_EQ(spLatin->GetCharWidth(kHan, 2), spFace->GetCharWidth(kHan, 2));
}

TEST(FontFaceTest, DrawsInsideTheMeasuredBoxOnly)
{
    for (bool bMono : {false, true})
    {
        auto spFace = font::FontFace::Create(Request("NanumGothic", 20, bMono));
        ASSERT_NE(spFace, nullptr);
        const std::string kText = std::string("Hg") + kHan;
        const int32_t iWidth = spFace->MeasureText(kText.data(), kText.size());
        // The bitmap starts out blue and the box is filled with black, so a pixel changed outside
        // the box shows up at once.
        std::vector<uint32_t> kBits(64 * 40, 0x000000FFu);
        spFace->DrawText(kBits.data(), 64, 40, 64, 5, 7, kText.data(), kText.size(), 0x00FF0000u, true, 0);
        int iInk = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const uint32_t uiPixel = kBits[y * 64 + x];
                const bool bInside = x >= 5 && x < 5 + iWidth && y >= 7 && y < 7 + 20;
                // The box begins at (5, 7) and is 20 rows high, the requested cell height; its
                // width is what MeasureText answered.
                if (!bInside)
                    EXPECT_EQ(uiPixel, 0x000000FFu) << x << "," << y;
                else if ((uiPixel & 0x00FF0000u) != 0)
                {
                    // Red over the black box: no blue, no green.
                    ++iInk;
                    EXPECT_EQ(uiPixel & 0x0000FFFFu, 0u);
                    if (bMono)
                    {
                        // Mono coverage is either 0 or 255, so inked pixels carry the exact text
                        // colour with no intermediate shades.
                        EXPECT_EQ(uiPixel, 0x00FF0000u);
                    }
                }
            }
        // A filled box without glyphs would pass the checks above, so a minimum amount of ink is
        // required.
        EXPECT_GT(iInk, 40);
    }
}

TEST(FontFaceTest, MemoryFontsAreFoundByFamilyBeforeTheSystem)
{
    const std::string kFile = FileOfFamily("NanumGothic");
    std::ifstream kIn(kFile, std::ios::binary);
    std::vector<uint8_t> kBytes((std::istreambuf_iterator<char>(kIn)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(kBytes.empty());
    std::string kFamily;
    // Three bytes are not empty, so they get as far as FreeType, which refuses them.
    EXPECT_FALSE(font::RegisterMemoryFont({1, 2, 3}, &kFamily));
    ASSERT_TRUE(font::RegisterMemoryFont(kBytes, &kFamily));
    EXPECT_EQ(kFamily, "NanumGothic");
    EXPECT_TRUE(font::FamilyExistsWithPrefix("nanumgo"));
    // The registered font does not match this prefix, so the answer has to come from fontconfig.
    EXPECT_TRUE(font::FamilyExistsWithPrefix("DejaVu"));
    EXPECT_FALSE(font::FamilyExistsWithPrefix("NoSuchFaceAnywhere"));
    auto spFace = font::FontFace::Create(Request("NanumGothic", 14));
    ASSERT_NE(spFace, nullptr);
    // No width has been asked for yet, so the call below must load the glyph from the font's bytes
    // instead of the cache. Clearing also leaves the shared registry empty for other tests.
    font::UnregisterAllMemoryFonts();
    // The open face keeps its bytes.
    EXPECT_GT(spFace->GetCharWidth(kHan, 2), 0);
}
