// The text control, the self-sizing label, several-line filling and fitting text to a width.
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class PgWinTextTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_spFont = MakeTestFont();
        ASSERT_NE(m_spFont, nullptr);
    }
    int32_t Width(const char* pcText) { return m_spFont->HostMeasure(pcText, static_cast<int32_t>(std::strlen(pcText))).cx; }
    NiRefPtr<GlyphAtlasFont> m_spFont;
};
} // namespace

TEST_F(PgWinTextTest, AlignmentFlagsBecomeNodeFormats)
{
    PgWinText* pkText = CreateTextControl(0, 0, 100, 20, m_spFont.get(), nullptr, "label", 3);
    ASSERT_NE(pkText, nullptr);
    UiTextElements* pkNode = pkText->GetTextNode();
    ASSERT_NE(pkNode, nullptr);
    EXPECT_TRUE(IsKindOf(&PgWin::ms_kTypeRecord, pkText));
    EXPECT_STREQ(pkText->GetTypeRecord()->GetName(), "PgWinText");
    const std::pair<int32_t, int32_t> kCases[] = {{0, 17}, {5, 34}, {10, 51}, {2, 19}, {1, 18}, {8, 49}};
    for (auto [iFlags, iFormat] : kCases)
    {
        pkText->SetAlign(iFlags);
        EXPECT_EQ(pkNode->GetAlignFormat(), iFormat) << iFlags;
    }
    LayOut(*pkNode);
    pkText->SetAlign(8);  // the same format: no new layout
    EXPECT_FALSE(pkNode->NeedsLayout());
    pkText->SetAlign(0);
    EXPECT_TRUE(pkNode->NeedsLayout());
}

TEST_F(PgWinTextTest, ColoursSizesAndTexts)
{
    PgWinText* pkText = CreateTextControl(5, 6, 100, 20, m_spFont.get(), nullptr, nullptr, 0);
    ASSERT_NE(pkText, nullptr);
    UiTextElements* pkNode = pkText->GetTextNode();
    pkText->SetColorBytes(255, 0, 0, 128);
    EXPECT_FLOAT_EQ(pkNode->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(pkNode->GetColor().g, 0.0f);
    EXPECT_NEAR(pkNode->GetColor().a, 0.50196f, 1e-5f);
    EXPECT_NEAR(pkText->GetAlpha(), 0.50196f, 1e-5f);

    EXPECT_EQ(pkNode->GetRect().m_iRight, 99);
    LayOut(*pkNode);
    pkText->SetWidth(60);
    EXPECT_TRUE(pkNode->NeedsLayout());
    EXPECT_EQ(pkNode->GetRect().m_iRight, 59);

    pkText->SetText("abc");
    EXPECT_STREQ(pkText->GetText(), "abc");
    int32_t iW = 0;
    int32_t iH = 0;
    ASSERT_TRUE(pkText->GetTextExtent(iW, iH));
    EXPECT_EQ(iW, Width("abc"));
    EXPECT_EQ(iH, 14);

    // Outside text is an argument, never the format; a long result is cut without splitting a
    // double-byte character.
    pkText->FormatText("%s", "%s%n%d");
    EXPECT_STREQ(pkText->GetText(), "%s%n%d");
    std::string kLong = "a";
    for (int i = 0; i < 200; ++i)
        kLong += kHanText;
    pkText->FormatText("%s", kLong.c_str());
    ASSERT_NE(pkText->GetText(), nullptr);
    EXPECT_EQ(std::strlen(pkText->GetText()), 255u);
    pkText->FormatText("x%s", kLong.c_str());
    EXPECT_EQ(std::strlen(pkText->GetText()), 254u);  // the 255th byte would start a character

    // Without a font every text operation is ignored.
    PgWinText* pkBare = CreateTextControl(0, 0, 10, 10, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(pkBare, nullptr);
    pkBare->SetText("abc");
    pkBare->SetAlign(5);
    EXPECT_EQ(pkBare->GetText(), nullptr);
    EXPECT_EQ(pkBare->GetFont(), nullptr);
    EXPECT_FALSE(pkBare->GetTextExtent(iW, iH));
    EXPECT_EQ(iW, 0);
}

TEST_F(PgWinTextTest, FitTextWinTakesTheSizeOfItsText)
{
    FitTextWin* pkLabel = CreatePgWinTextAt(3, 4, m_spFont.get(), nullptr);
    ASSERT_NE(pkLabel, nullptr);
    pkLabel->SetTextAndFit("Hello");
    EXPECT_EQ(pkLabel->GetWidth(), Width("Hello"));
    EXPECT_EQ(pkLabel->GetHeight(), 14);
    EXPECT_EQ(pkLabel->GetTextNode()->GetRect().m_iRight, Width("Hello"));
    pkLabel->SetTextAndFit("");
    EXPECT_EQ(pkLabel->GetWidth(), 0);
    EXPECT_EQ(pkLabel->GetHeight(), 0);
}

TEST_F(PgWinTextTest, FitTextToWidthBreaksAtBlanksAndAlwaysAdvances)
{
    char acLine[kFitTextLineSize];
    EXPECT_EQ(FitTextToWidth(acLine, sizeof(acLine), "ab", m_spFont.get(), 1000), 2);
    EXPECT_STREQ(acLine, "ab");
    EXPECT_EQ(FitTextToWidth(acLine, sizeof(acLine), "", m_spFont.get(), 1000), 0);

    // Two 2-letter words; the second does not fit: the blank's index, the first word is the line.
    const int32_t iWidth = Width("ab c");
    EXPECT_EQ(FitTextToWidth(acLine, sizeof(acLine), "ab cd", m_spFont.get(), iWidth), 2);
    EXPECT_STREQ(acLine, "ab ");

    // A long word without blanks: 20 bytes go to the next line.
    const std::string kWord(40, 'w');
    const int32_t iFit = FitTextToWidth(acLine, sizeof(acLine), kWord.c_str(), m_spFont.get(), Width("wwwwwwwwwwwwwwwwwwwwwwwwwwwwww") + 1);
    EXPECT_EQ(iFit, 30 - 20);
    // A word shorter than 20 bytes and wider than the width is cut where it stopped fitting.
    EXPECT_EQ(FitTextToWidth(acLine, sizeof(acLine), "abcdefgh", m_spFont.get(), Width("abc") + 1), 3);
    // A first character wider than the width still makes a line.
    EXPECT_EQ(FitTextToWidth(acLine, sizeof(acLine), (kHanText + "a").c_str(), m_spFont.get(), 1), 2);
    // The destination bounds the line.
    char acSmall[4];
    EXPECT_EQ(FitTextToWidth(acSmall, sizeof(acSmall), "abcdefgh", m_spFont.get(), 1000), 3);
    EXPECT_STREQ(acSmall, "abc");
    // Double-byte characters are never split, even by the 20-byte step back.
    std::string kKorean;
    for (int i = 0; i < 20; ++i)
        kKorean += kHanText;
    const int32_t iKorean = FitTextToWidth(acLine, sizeof(acLine), kKorean.c_str(), m_spFont.get(),
                                           Width((kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText + kHanText).c_str()));
    EXPECT_GT(iKorean, 0);
    EXPECT_EQ(iKorean % 2, 0);

    // Every text is consumed in a bounded number of lines.
    const std::string kText = "the quick brown fox " + kKorean + " jumps";
    const char* pcRest = kText.c_str();
    int iLines = 0;
    while (int32_t iBytes = FitTextToWidth(acLine, sizeof(acLine), pcRest, m_spFont.get(), 30))
    {
        pcRest += iBytes;
        ASSERT_LT(++iLines, 100);
    }
    EXPECT_EQ(*pcRest, '\0');
}

TEST_F(PgWinTextTest, FillTextLinesLaysOneLinePerControl)
{
    PgWinText* apkLines[3];
    for (auto& pkLine : apkLines)
    {
        pkLine = CreateTextControl(0, 0, static_cast<uint32_t>(Width("ab c")), 14, m_spFont.get(), nullptr, nullptr, 0);
        ASSERT_NE(pkLine, nullptr);
    }
    EXPECT_EQ(FillTextLines(apkLines, 3, "ab"), 1);
    EXPECT_STREQ(apkLines[0]->GetText(), "ab");
    EXPECT_EQ(FillTextLines(apkLines, 3, "ab cd ef gh"), 3);
    EXPECT_STREQ(apkLines[0]->GetText(), "ab");
    EXPECT_STREQ(apkLines[1]->GetText(), " cd");
    EXPECT_EQ(FillTextLines(apkLines, 3, nullptr), 0);
    EXPECT_EQ(FillTextLines(nullptr, 3, "ab"), 0);
    EXPECT_EQ(FillTextLines(apkLines, 0, "ab"), 0);
}
