// The tagged-text control: shortening by budget and by width with the ellipsis rules, tags kept
// closed, the full text and the tooltip, and texts that end inside a tag.
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
class TaggedTextWinTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_spFont = MakeTestFont();
        ASSERT_NE(m_spFont, nullptr);
    }
    NiRefPtr<GlyphAtlasFont> m_spFont;
};

std::string Plain(const std::string& kText, int32_t n)
{
    char acOut[TaggedTextWin::kShortTextSize];
    TaggedTextWin::TruncatePlain(acOut, sizeof(acOut), kText.c_str(), n);
    return acOut;
}

std::string Tagged(const std::string& kText, int32_t n)
{
    char acOut[TaggedTextWin::kShortTextSize];
    TaggedTextWin::TruncateTagged(acOut, sizeof(acOut), kText.c_str(), n);
    return acOut;
}
} // namespace

TEST(TaggedTextTruncateTest, PlainAndTaggedTruncation)
{
    EXPECT_EQ(Plain("abcdefgh", 5), "abcde...");
    EXPECT_EQ(Plain("abc", 5), "abc");
    EXPECT_EQ(Plain("", 0), "");
    EXPECT_EQ(Plain("ab" + kHanText + "cd", 3), "ab...");  // the third byte starts a double-byte character
    EXPECT_EQ(Plain("ab" + kHanText + "cd", 4), "ab" + kHanText + "...");

    // Cut inside the colour: the kept part ends with the last kept character and "}", then "...".
    EXPECT_EQ(Tagged("{color,red,abcdef}gh", 3), "{color,red,abcd}...");
    EXPECT_EQ(Tagged("xy{color,blue,a b c}z", 10), "xy{color,blue,abc}z");
    EXPECT_EQ(Tagged("ab\r\ncd{color,red,ef}gh", 3), "abcd...");
    // A text that ends inside a tag is read to its terminator and the colour closed.
    EXPECT_EQ(Tagged("ab{color,red", 10), "ab{color,red}");
    EXPECT_EQ(Tagged("ab{color,red,cd", 10), "ab{color,red,cd}");
    EXPECT_EQ(Tagged("ab{colo", 10), "ab{colo");
    // A long text never overflows the output.
    const std::string kLong = "{color,red," + std::string(300, 'x') + "}";
    const std::string kCut = Tagged(kLong, 500);
    EXPECT_LT(kCut.size(), TaggedTextWin::kShortTextSize);
    EXPECT_EQ(kCut.back(), '.');

    std::string kVisible;
    EXPECT_TRUE(TaggedTextWin::VisibleText("a {color,red,b c} d", kVisible));
    EXPECT_EQ(kVisible, "a bc d");
    EXPECT_FALSE(TaggedTextWin::VisibleText("a}b", kVisible));
    EXPECT_EQ(kVisible, "a}b");
}

TEST_F(TaggedTextWinTest, ABudgetShortensLongTextsAndDisablesForShortOnes)
{
    PgWin* pkTooltip = CreateRecordingWin(0, 0, 10, 10);
    TaggedTextWin* pkText =
        CreateTaggedTextControl(0, 0, 200, 20, m_spFont.get(), nullptr, "name", 0, 5, false, pkTooltip, 0);
    ASSERT_NE(pkText, nullptr);
    pkText->SetText("abcdefgh");
    EXPECT_STREQ(pkText->GetTextNode()->GetText(), "abcde...");
    EXPECT_STREQ(pkText->GetFullText(), "abcdefgh");
    EXPECT_STREQ(pkText->GetText(), "abcdefgh");
    EXPECT_TRUE(pkText->IsEnabled());
    EXPECT_EQ(pkText->GetTooltipWindow(), pkTooltip);
    EXPECT_STREQ(pkText->GetTooltipText(), "abcdefgh");

    pkText->SetText("abc");
    EXPECT_STREQ(pkText->GetTextNode()->GetText(), "abc");
    EXPECT_FALSE(pkText->IsEnabled());
    EXPECT_EQ(pkText->GetTooltipWindow(), nullptr);

    pkText->SetText(nullptr);  // ignored
    EXPECT_STREQ(pkText->GetFullText(), "abc");
}

TEST_F(TaggedTextWinTest, FittingToTheWidthMeasuresTheVisibleText)
{
    const int32_t iWidth = CountBytesThatFit(m_spFont.get(), "abcdefghij", 1000) > 0
                               ? m_spFont->HostMeasure("abcd", 4).cx + 1
                               : 0;
    TaggedTextWin* pkText =
        CreateTaggedTextControl(0, 0, static_cast<uint32_t>(iWidth + 5), 20, m_spFont.get(), nullptr, nullptr, 0, 0,
                                true, nullptr, 5);
    ASSERT_NE(pkText, nullptr);
    EXPECT_TRUE(pkText->IsEnabled());
    pkText->SetText("{color,red,abcdefgh}");
    EXPECT_STREQ(pkText->GetTextNode()->GetText(), "{color,red,abcde}...");
    EXPECT_STREQ(pkText->GetFullText(), "{color,red,abcdefgh}");
    pkText->SetText("abcdefgh");
    EXPECT_STREQ(pkText->GetTextNode()->GetText(), "abcd...");
    pkText->SetText("ab");
    EXPECT_STREQ(pkText->GetTextNode()->GetText(), "ab");
    EXPECT_FALSE(pkText->IsEnabled());

    // The suffix is measured after a plain text; an allowance widens the budget.
    char acOut[TaggedTextWin::kShortTextSize];
    EXPECT_TRUE(pkText->FitText("abcdefgh", "zzz", 0, acOut));
    EXPECT_EQ(std::string(acOut), "abcd...");
    EXPECT_TRUE(pkText->FitText("abcdefgh", nullptr, 2, acOut));
    EXPECT_EQ(std::string(acOut), "abcdef...");
    EXPECT_FALSE(pkText->FitText("abcdefgh", nullptr, -10, acOut));
}

namespace
{
// A window that records the raw notifications its children send up.
class SinkRecorderWin : public PgWin
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override
    {
        // The manager's press-anywhere notifications come without a sender; this records the
        // control's own.
        if (pkSender == this || pkSender == nullptr || uiData == 0)
            return;
        const auto* piPoint = reinterpret_cast<const int32_t*>(uiData);
        m_kSeen.push_back({iKind, piPoint[0], piPoint[1]});
    }
    std::vector<std::array<int32_t, 3>> m_kSeen;
};
} // namespace

TEST_F(TaggedTextWinTest, ALeftClickSendsItsNotificationAndTheControlHovers)
{
    SinkRecorderWin* pkParent =
        CreateWindowOf<SinkRecorderWin>([](SinkRecorderWin& kWin) { return kWin.Create(0, 0, 300, 100, nullptr, nullptr, 0); });
    ASSERT_NE(pkParent, nullptr);
    TaggedTextWin* pkText =
        CreateTaggedTextControl(10, 10, 100, 20, m_spFont.get(), pkParent, nullptr, 0, 0, false, nullptr, 0);
    ASSERT_NE(pkText, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkParent));
    Click(20, 15);
    ASSERT_EQ(pkParent->m_kSeen.size(), 1u);
    EXPECT_EQ(pkParent->m_kSeen[0][0], 3);
    EXPECT_EQ(pkParent->m_kSeen[0][1], 20);
    EXPECT_EQ(pkParent->m_kSeen[0][2], 15);
    // A release with no press since the last click sends nothing.
    Frame(20, 15, false);
    Frame(25, 16, false);
    EXPECT_EQ(pkParent->m_kSeen.size(), 1u);
    // A press elsewhere in the parent arms the click; the release over the control completes it
    // at the release position.
    Frame(200, 80, true);
    Frame(30, 18, false);
    ASSERT_EQ(pkParent->m_kSeen.size(), 2u);
    EXPECT_EQ(pkParent->m_kSeen[1][0], 3);
    EXPECT_EQ(pkParent->m_kSeen[1][1], 30);
    EXPECT_EQ(pkParent->m_kSeen[1][2], 18);
    // A release outside the control sends nothing.
    Frame(200, 80, true);
    Frame(200, 80, false);
    EXPECT_EQ(pkParent->m_kSeen.size(), 2u);

    bool bHovered = false;
    Frame(20, 15, false);
    Ui().SetHoveredWindow(nullptr);
    pkText->ProcessMouse(bHovered);
    EXPECT_TRUE(bHovered);
    EXPECT_EQ(Ui().GetHoveredWindow(), pkText);
}
