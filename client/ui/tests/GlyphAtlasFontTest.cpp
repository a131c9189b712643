// The glyph atlas font: cell packing, glyph measures, glyph images, word fitting, line breaks,
// measures of mixed single- and double-byte text, and the rebuild of a full atlas.
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/text/TaggedText.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "engine/core/texture/NiPixelData.h"
#include "platform/font/FontFace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
uint16_t AtlasPixel(GlyphAtlasFont& kFont, const GlyphRecord& kGlyph, int32_t iX, int32_t iY)
{
    NiPixelData* pkPixels = kFont.GetAtlas().GetTexture(kGlyph.m_ucTexture)->GetSourcePixelData();
    uint16_t usValue = 0;
    std::memcpy(&usValue, pkPixels->GetPixels() + ((kGlyph.m_usY + iY) * pkPixels->GetWidth() + kGlyph.m_usX + iX) * 2,
                2);
    return usValue;
}
} // namespace

TEST(GlyphAtlasTest, PacksRowsThenTexturesAndRefusesOtherHeights)
{
    GlyphAtlas kAtlas;
    ASSERT_TRUE(kAtlas.Init(5, 128));
    GlyphRecord* pkFirst = kAtlas.AllocateCell(10, 20);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(kAtlas.GetCellHeight(), 20);
    EXPECT_EQ(kAtlas.AllocateCell(10, 21), nullptr);
    EXPECT_FLOAT_EQ(pkFirst->m_fRight, 10.0f / 128.0f);
    EXPECT_FLOAT_EQ(pkFirst->m_fBottom, 20.0f / 128.0f);

    // A cell exactly as wide as the rest of the row starts a new row.
    GlyphRecord* pkWide = kAtlas.AllocateCell(118, 20);
    ASSERT_NE(pkWide, nullptr);
    EXPECT_EQ(pkWide->m_usY, 20);
    EXPECT_EQ(pkWide->m_usX, 0);

    // Rows are taken while row top + 2 x 20 stays below 128: tops 0, 20, ..., 100; the next
    // cell goes to texture 1 at (0, 0).
    int32_t iLastTop = 0;
    bool bMoved = false;
    for (int i = 0; i < 10 && !bMoved; ++i)
    {
        GlyphRecord* pkCell = kAtlas.AllocateCell(120, 20);
        ASSERT_NE(pkCell, nullptr);
        if (pkCell->m_ucTexture != 0)
        {
            bMoved = true;
            EXPECT_EQ(iLastTop, 100);
            EXPECT_EQ(pkCell->m_ucTexture, 1);
            EXPECT_EQ(pkCell->m_usX, 0);
            EXPECT_EQ(pkCell->m_usY, 0);
        }
        else
            iLastTop = pkCell->m_usY;
    }
    EXPECT_TRUE(bMoved);
    EXPECT_EQ(kAtlas.GetCurrentTexture(), 1);
    EXPECT_NE(kAtlas.GetTexture(1), nullptr);
    EXPECT_EQ(kAtlas.AllocateCell(300, 20), nullptr);  // wider than a cell can record

    // The last allowed texture full: refused.
    GlyphAtlas kSmall;
    ASSERT_TRUE(kSmall.Init(1, 64));
    int iCells = 0;
    while (kSmall.AllocateCell(30, 20) != nullptr)
        ++iCells;
    EXPECT_EQ(iCells, 6);  // two cells a row (30 + 30 < 64); rows at 0, 20 and 40 (20 + 40 < 64)
}

TEST(GlyphAtlasFontTest, MeasuresFollowTheFaceAndCharactersDrawOnce)
{
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont(14);
    ASSERT_NE(spFont, nullptr);
    font::FontFace* pkFace = spFont->GetFace();
    EXPECT_EQ(spFont->GetTextHeight(), 14);
    EXPECT_EQ(spFont->GetLineHeight(), 14);
    EXPECT_EQ(spFont->GetSpaceWidth(), pkFace->GetCharWidth(" ", 1));
    for (const std::string& kChar : {std::string("A"), std::string("j"), kHanText, kGeulText})
    {
        const GlyphRecord* pkGlyph = spFont->GetGlyph(kChar.c_str());
        ASSERT_NE(pkGlyph, nullptr);
        EXPECT_EQ(pkGlyph->m_ucWidth, pkFace->GetCharWidth(kChar.data(), kChar.size())) << kChar;
        EXPECT_EQ(pkGlyph->m_ucHeight, 14);
    }
    const int32_t iCount = spFont->GetAtlas().GetGlyphCount();
    const std::string kAgain = "Aj" + kHanText + kGeulText + "jA";
    TextSize kSize;
    ASSERT_TRUE(spFont->MeasureTaggedText(kAgain.c_str(), static_cast<int32_t>(kAgain.size()), kSize, 0, false, false,
                                          nullptr));
    EXPECT_EQ(spFont->GetAtlas().GetGlyphCount(), iCount);
    EXPECT_EQ(kSize.cx, pkFace->MeasureText(kAgain.data(), kAgain.size()));
    EXPECT_EQ(kSize.cy, 14);

    // With an outline the cells grow by the rim on every side.
    NiRefPtr<GlyphAtlasFont> spOutlined = MakeTestFont(14, 1);
    ASSERT_NE(spOutlined, nullptr);
    EXPECT_EQ(spOutlined->GetLineHeight(), 16);
    EXPECT_EQ(spOutlined->GetGlyph("A")->m_ucWidth, pkFace->GetCharWidth("A", 1) + 2);
    EXPECT_EQ(spOutlined->GetGlyph("A")->m_ucHeight, 16);

    // The host measure (the fallback when a glyph cannot be had) adds the rim to the height and,
    // per character that is not a blank, to the width; a double-byte pair is one character.
    const std::string kMixed = "a b" + kHanText;
    const TextSize kHost = spOutlined->HostMeasure(kMixed.c_str(), static_cast<int32_t>(kMixed.size()));
    EXPECT_EQ(kHost.cx, static_cast<int32_t>(spOutlined->GetFace()->MeasureText(kMixed.data(), kMixed.size())) + 3 * 2);
    EXPECT_EQ(kHost.cy, 14 + 2);
}

TEST(GlyphAtlasFontTest, PlainGlyphsAreWhiteWithAlphaAndOutlinedOnesHaveABlackRim)
{
    NiRefPtr<GlyphAtlasFont> spPlain = MakeTestFont(20);
    ASSERT_NE(spPlain, nullptr);
    const GlyphRecord* pkGlyph = spPlain->GetGlyph("I");
    ASSERT_NE(pkGlyph, nullptr);
    int iOpaque = 0;
    for (int y = 0; y < pkGlyph->m_ucHeight; ++y)
        for (int x = 0; x < pkGlyph->m_ucWidth; ++x)
        {
            const uint16_t usPixel = AtlasPixel(*spPlain, *pkGlyph, x, y);
            EXPECT_TRUE(usPixel == 0 || (usPixel & 0x0FFF) == 0x0FFF) << std::hex << usPixel;
            iOpaque += usPixel == 0xFFFF;
        }
    EXPECT_GT(iOpaque, 8);

    NiRefPtr<GlyphAtlasFont> spOutlined = MakeTestFont(20, 1);
    ASSERT_NE(spOutlined, nullptr);
    pkGlyph = spOutlined->GetGlyph("I");
    ASSERT_NE(pkGlyph, nullptr);
    int iWhite = 0;
    for (int y = 0; y < pkGlyph->m_ucHeight; ++y)
        for (int x = 0; x < pkGlyph->m_ucWidth; ++x)
        {
            const uint16_t usPixel = AtlasPixel(*spOutlined, *pkGlyph, x, y);
            if (usPixel != 0xFFFF)
                continue;
            ++iWhite;
            // Every white pixel is enclosed: its four neighbours are opaque (white or black).
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                EXPECT_EQ(AtlasPixel(*spOutlined, *pkGlyph, x + dx, y + dy) & 0xF000, 0xF000);
        }
    EXPECT_GT(iWhite, 8);
    // The cell's corners lie outside the rim: transparent.
    EXPECT_EQ(AtlasPixel(*spOutlined, *pkGlyph, 0, 0), 0);
    EXPECT_EQ(AtlasPixel(*spOutlined, *pkGlyph, pkGlyph->m_ucWidth - 1, pkGlyph->m_ucHeight - 1), 0);
    // Some black rim exists.
    int iBlack = 0;
    for (int y = 0; y < pkGlyph->m_ucHeight; ++y)
        for (int x = 0; x < pkGlyph->m_ucWidth; ++x)
            iBlack += AtlasPixel(*spOutlined, *pkGlyph, x, y) == 0xF000;
    EXPECT_GT(iBlack, 8);
}

TEST(GlyphAtlasFontTest, WordFitsComparesTheWordWithTheWidth)
{
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont();
    ASSERT_NE(spFont, nullptr);
    const int32_t iWord = spFont->GetGlyph("a")->m_ucWidth + spFont->GetGlyph("b")->m_ucWidth +
                          spFont->GetGlyph(kHanText.c_str())->m_ucWidth;
    const std::string kText = " ab" + kHanText + " cd";
    EXPECT_TRUE(spFont->WordFits(kText.c_str(), -1));
    EXPECT_TRUE(spFont->WordFits(kText.c_str(), iWord));
    EXPECT_FALSE(spFont->WordFits(kText.c_str(), iWord - 1));
    EXPECT_TRUE(spFont->WordFits("ab\nlonger words", spFont->GetGlyph("a")->m_ucWidth * 3));
    EXPECT_TRUE(spFont->WordFits("", 0));
}

TEST(GlyphAtlasFontTest, FindLineBreakSplitsAtBlanksLineFeedsAndInsideLongWords)
{
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont();
    ASSERT_NE(spFont, nullptr);
    const char* pcFeed = "ab\ncd";
    EXPECT_EQ(spFont->FindLineBreak(pcFeed, 1000, false), pcFeed + 3);
    EXPECT_EQ(spFont->FindLineBreak("", 1000, false), nullptr);
    EXPECT_EQ(spFont->FindLineBreak(nullptr, 1000, false), nullptr);
    const char* pcEnd = "abc";
    EXPECT_EQ(spFont->FindLineBreak(pcEnd, 1000, false), pcEnd + 3);

    // Mixed single- and double-byte words: the second word does not fit after the first.
    const std::string kMixed = "ab" + kHanText + " " + kGeulText + kGaText + "cd";
    const int32_t iFirst = spFont->GetGlyph("a")->m_ucWidth + spFont->GetGlyph("b")->m_ucWidth +
                           spFont->GetGlyph(kHanText.c_str())->m_ucWidth;
    const char* pcBreak = spFont->FindLineBreak(kMixed.c_str(), iFirst + spFont->GetSpaceWidth() + 3, false);
    EXPECT_EQ(pcBreak, kMixed.c_str() + 5);  // just after the blank

    // A word wider than the line and longer than the look-back is cut inside the word, on a
    // character boundary, and the caller advances.
    std::string kLong;
    for (int i = 0; i < 20; ++i)
        kLong += kHanText;
    const char* pcCut = spFont->FindLineBreak(kLong.c_str(), spFont->GetGlyph(kHanText.c_str())->m_ucWidth * 15, false);
    ASSERT_NE(pcCut, nullptr);
    EXPECT_GT(pcCut, kLong.c_str());
    EXPECT_EQ((pcCut - kLong.c_str()) % 2, 0);
    // A short word wider than the width still advances.
    const char* pcShort = "abcdef";
    const char* pcShortCut = spFont->FindLineBreak(pcShort, 1, false);
    ASSERT_NE(pcShortCut, nullptr);
    EXPECT_GT(pcShortCut, pcShort);

    // With tags the keyword and colour name are not measured; a text ending inside the tag ends.
    const char* pcTagged = "{color,red,ab} c";
    EXPECT_EQ(spFont->FindLineBreak(pcTagged, 1000, true), pcTagged + std::strlen(pcTagged));
    const char* pcOpen = "{color,re";
    EXPECT_EQ(spFont->FindLineBreak(pcOpen, 1000, true), pcOpen + std::strlen(pcOpen));
    // A line just wide enough for the coloured text and its "}": the tag's head takes no room.
    const int32_t iColoured =
        spFont->GetGlyph("a")->m_ucWidth + spFont->GetGlyph("b")->m_ucWidth + spFont->GetGlyph("}")->m_ucWidth;
    const char* pcHead = "{color,red,ab}";
    EXPECT_EQ(spFont->FindLineBreak(pcHead, iColoured, true), pcHead + std::strlen(pcHead));
    EXPECT_NE(spFont->FindLineBreak(pcHead, iColoured, false), pcHead + std::strlen(pcHead));
}

TEST(GlyphAtlasFontTest, MeasuresWrapTagsAndCaret)
{
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont();
    ASSERT_NE(spFont, nullptr);
    const int32_t iA = spFont->GetGlyph("a")->m_ucWidth;
    TextSize kSize;
    ASSERT_TRUE(spFont->MeasureTaggedText("aa\naaa", 6, kSize, 2, false, false, nullptr));
    EXPECT_EQ(kSize.cx, 3 * iA);
    EXPECT_EQ(kSize.cy, 2 * (14 + 2));
    // The byte budget stops the measure.
    ASSERT_TRUE(spFont->MeasureTaggedText("aaaa", 2, kSize, 0, false, false, nullptr));
    EXPECT_EQ(kSize.cx, 2 * iA);
    // Wrapped in a narrow rectangle: a new line per word.
    const UiRect kRect{0, 0, 3 * iA, 100};
    ASSERT_TRUE(spFont->MeasureTaggedText("aa aa aa", 8, kSize, 0, true, false, &kRect));
    EXPECT_EQ(kSize.cy, 3 * 14);
    // A recognised colour tag: its "{" is measured, the "}" is not, the words are skipped.
    const int32_t iBrace = spFont->GetGlyph("{")->m_ucWidth;
    ASSERT_TRUE(spFont->MeasureTaggedText("{color,red,aa}", 14, kSize, 0, false, true, nullptr));
    EXPECT_EQ(kSize.cx, iBrace + 2 * iA);
    spFont->MeasureString("", kSize);
    EXPECT_EQ(kSize.cx, 0);
    EXPECT_EQ(kSize.cy, 0);

    TextSize kCaret;
    ASSERT_TRUE(spFont->MeasureCaretOffset("aa\naaa", 5, kCaret, 0, false, false, nullptr, 1));
    EXPECT_EQ(kCaret.cx, 2 * iA);
    EXPECT_EQ(kCaret.cy, 14);
    const UiRect kBox{0, 0, 100, 20};
    ASSERT_TRUE(spFont->MeasureCaretOffset("aaa", 1, kCaret, 0, false, false, &kBox, 3));
    EXPECT_EQ(kCaret.cx, 100 - 2 * iA);
    EXPECT_FALSE(spFont->MeasureCaretOffset("aaa", 1, kCaret, 0, false, false, nullptr, 3));
}

TEST(GlyphAtlasFontTest, CountBytesThatFitCountsDoubleByteCharactersWhole)
{
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont();
    ASSERT_NE(spFont, nullptr);
    const int32_t iA = spFont->GetGlyph("a")->m_ucWidth;
    const int32_t iHan = spFont->GetGlyph(kHanText.c_str())->m_ucWidth;
    const std::string kText = "a" + kHanText + kHanText + "a";
    EXPECT_EQ(CountBytesThatFit(spFont.get(), kText.c_str(), iA + iHan), 3);
    EXPECT_EQ(CountBytesThatFit(spFont.get(), kText.c_str(), iA + iHan + iHan - 1), 3);
    EXPECT_EQ(CountBytesThatFit(spFont.get(), kText.c_str(), 10000), 6);
    EXPECT_EQ(CountBytesThatFit(spFont.get(), "", 100), 0);
    EXPECT_EQ(CountBytesThatFit(spFont.get(), nullptr, 100), 0);
    EXPECT_EQ(CountBytesThatFit(nullptr, "a", 100), 0);
}

TEST(GlyphAtlasFontTest, AFullAtlasIsRebuiltAndEveryTextNodeLaidOutAgain)
{
    // One 64-pixel texture holds few cells of a 14-pixel font.
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont(14, 0, 64, 1);
    ASSERT_NE(spFont, nullptr);
    NiRefPtr<UiTextElements> spNode(new UiTextElements(spFont.get()));
    spNode->SetText("ab");
    LayOut(*spNode);
    ASSERT_EQ(spNode->CountQuads(), 2u);

    // Fill the atlas with other characters until a glyph is refused once.
    const char* pcNext = nullptr;
    char acChar[2] = {'!', 0};
    bool bRebuilt = false;
    for (; acChar[0] <= '~'; ++acChar[0])
    {
        if (acChar[0] == 'a' || acChar[0] == 'b')
            continue;
        if (spFont->GetGlyph(acChar) == nullptr)
        {
            bRebuilt = true;
            pcNext = acChar;
            break;
        }
    }
    ASSERT_TRUE(bRebuilt);
    EXPECT_EQ(spFont->GetRebuildCount(), 1u);
    // The node shows its text again, drawn from the new atlas, which now holds only its glyphs.
    EXPECT_EQ(spNode->CountQuads(), 2u);
    EXPECT_EQ(spFont->GetAtlas().GetGlyphCount(), 2);
    EXPECT_NE(spFont->GetGlyph(pcNext), nullptr);
}

// A text with more characters than the configured textures hold: each rebuild that fails again
// while it lays the nodes out raises the texture limit by one, so the text is drawn whole at last.
TEST(GlyphAtlasFontTest, ARebuildThatOverflowsAgainRaisesTheTextureLimit)
{
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont(14, 0, 64, 1);
    ASSERT_NE(spFont, nullptr);
    std::string kText;
    for (char c = '!'; c <= '~'; ++c)
        if (c != '{' && c != '}')
            kText += c;
    NiRefPtr<UiTextElements> spNode(new UiTextElements(spFont.get()));
    spNode->SetText(kText.c_str());
    LayOut(*spNode);
    for (int i = 0; i < 32 && spNode->CountQuads() < kText.size(); ++i)
        spNode->Relayout();
    EXPECT_EQ(spNode->CountQuads(), kText.size());
    EXPECT_GT(spFont->GetTextureLimit(), 1);
    EXPECT_LE(spFont->GetTextureLimit(), GlyphAtlas::kMaxTextures);
    EXPECT_GE(spFont->GetRebuildCount(), static_cast<uint32_t>(spFont->GetTextureLimit() - 1));
}

namespace
{
NiRefPtr<GlyphAtlasFont>* g_pspExitFont = nullptr;
}

// A font held until the program's exit (as the font service's cache is) is released after the
// shared text properties were made: its release must not touch state already destroyed.
TEST(GlyphAtlasFontTest, AFontReleasedAtExitFindsTheSharedProperties)
{
    std::atexit([] {
        delete g_pspExitFont;
        g_pspExitFont = nullptr;
    });
    g_pspExitFont = new NiRefPtr<GlyphAtlasFont>(MakeTestFont());
    ASSERT_NE(*g_pspExitFont, nullptr);
    NiRefPtr<UiTextElements> spNode(new UiTextElements(g_pspExitFont->get()));
    spNode->SetText("exit");
    LayOut(*spNode);
    EXPECT_EQ(spNode->CountQuads(), 4u);
    EXPECT_NE(GlyphAtlasFont::GetSharedAlpha(), nullptr);
}
