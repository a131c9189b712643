/*
 * Exercises a notice box with an OK button and a box of stat bonus lines, checking their layout,
 * text and reaction to OK. Expected sizes are built from the fixture's 40 x 20 button sprite, a
 * measure of 8 pixels per byte by 12 high, and the margin of 7 passed at creation, counted on both
 * sides as 14. One test swaps that measure for a real font. Answers travel through the event
 * queue, so ProcessEvents has to run before the listener or the box's state is checked.
 */
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"

#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/NoticePopupWin.h"
#include "client/ui/window/PgWinText.h"

namespace
{
// Kept at file scope because the font source is a plain function, which can't capture a test's
// local. This reference keeps the font alive while NoticeFont hands out the raw pointer.
NiRefPtr<GlyphAtlasFont> g_spNoticeFont;
// Ignores the font number, so each request gets the same font, or null while none is set.
GlyphAtlasFont* NoticeFont(uint32_t)
{
    return g_spNoticeFont.get();
}

class NoticeListener : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // The data is read as an address only for this kind, and the value is copied during the
        // call so the pointer isn't kept.
        if (iKind == MessageWin::kAnswerEvent)
            m_kValues.push_back(*reinterpret_cast<const uint32_t*>(uiData));
    }
    std::vector<uint32_t> m_kValues;
};
} // namespace

class NoticeTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        m_spFrameTex = MakeTexture(64, 64, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{5, 5, 5, 255}; });
        Scene().Add("Theme", 0, 0, 300, 200);
        Scene().Add("BtnNor01", 0, 0, 40, 20);
    }
    void TearDown() override
    {
        // The texture reference is dropped after the base tear-down, so it outlives whatever that
        // step releases.
        UiCompositeTest::TearDown();
        m_spFrameTex = nullptr;
    }
    NiRefPtr<NiSourceTexture> m_spFrameTex;
};

TEST_F(NoticeTest, NoticeLaysItselfOutAroundItsText)
{
    NoticePopupWin* pkBox = CreateNoticePopupWin(m_spFrameTex.get(), 7, 7, nullptr);
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetWidth(), 142);
    EXPECT_EQ(pkBox->GetHeight(), 26);
    EXPECT_EQ(pkBox->GetText()->GetLineSpacing(), 3);
    EXPECT_TRUE(pkBox->GetText()->GetColorTags());

    // A short text (2 bytes: 16 x 12): the button (40 x 20) sets the width.
    pkBox->SetText("ok");
    // The text's 16 pixels are narrower than the button's 40, so the button sits at the left
    // margin.
    EXPECT_EQ(pkBox->GetOkButton()->GetX(), 7);
    EXPECT_EQ(pkBox->GetOkButton()->GetY(), 12 + 14 + 3);
    EXPECT_EQ(pkBox->GetWidth(), 40 + 14);
    EXPECT_EQ(pkBox->GetHeight(), 12 + 20 + 14 + 6);
    EXPECT_EQ(pkBox->GetTheme()->GetWidth(), 54 - 3 - 1);

    // A long text (25 bytes: 200 pixels): centred button, box around the text.
    pkBox->SetText("abcdefghijklmnopqrstuvwxy");
    // Half the text less half the button plus the margin: 100 - 20 + 7 = 87.
    EXPECT_EQ(pkBox->GetOkButton()->GetX(), 100 - 20 + 7);
    EXPECT_EQ(pkBox->GetWidth(), 214);

    NoticeListener kListener;
    pkBox->SetOwner(&kListener);
    pkBox->DispatchEvent(UI_EVENT_NOTIFY, 3, 0);
    EXPECT_TRUE(kListener.m_kValues.empty());
    // Only the OK command answers: the owner receives 0 and the box is gone once the events have
    // run. The listener must live until then.
    pkBox->DispatchEvent(UI_EVENT_NOTIFY, NoticePopupWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_EQ(kListener.m_kValues, std::vector<uint32_t>{0});
    EXPECT_FALSE(Ui().IsAlive(pkBox));
}

// With a font the box is laid out around its text as the text's own node measures it: its
// line spacing (3 after the build) counts in the height, which the plain measure leaves out.
TEST_F(NoticeTest, TheLayoutTakesTheTextNodesOwnMeasureWithItsLineSpacing)
{
    g_spNoticeFont = MakeTestFont();
    ASSERT_TRUE(g_spNoticeFont);
    SetUiFontSource(&NoticeFont);
    // Removes the fixed measure so that sizes come from the font.
    SetUiTextMeasurer(nullptr, nullptr, nullptr);
    NoticePopupWin* pkBox = CreateNoticePopupWin(m_spFrameTex.get(), 7, 7, nullptr);
    ASSERT_NE(pkBox, nullptr);
    ASSERT_NE(pkBox->GetText()->GetTextControl(), nullptr);
    const UiTextElements* pkNode = pkBox->GetText()->GetTextControl()->GetTextNode();
    ASSERT_NE(pkNode, nullptr);
    const char* pcText = "A notice wider than the button";
    pkBox->SetText(pcText);
    // Read after SetText, because the node has to hold the new text before its size means anything
    // here.
    const int32_t iTW = pkNode->GetTextWidth();
    const int32_t iTH = pkNode->GetTextHeight();
    uint32_t uiPlainW = 0;
    uint32_t uiPlainH = 0;
    ASSERT_TRUE(MeasureUiText(0, pcText, uiPlainW, uiPlainH));
    // If both heights were equal, the checks below couldn't tell which measure the layout used.
    ASSERT_NE(static_cast<uint32_t>(iTH), uiPlainH) << "the spacing makes the node's height differ";
    ASSERT_GE(iTW + 14, pkBox->GetOkButton()->GetWidth());
    EXPECT_EQ(pkBox->GetOkButton()->GetY(), iTH + 14 + 3);
    EXPECT_EQ(pkBox->GetOkButton()->GetX(), iTW / 2 - pkBox->GetOkButton()->GetWidth() / 2 + 7);
    EXPECT_EQ(pkBox->GetWidth(), iTW + 14);
    EXPECT_EQ(pkBox->GetHeight(), iTH + pkBox->GetOkButton()->GetHeight() + 14 + 6);
    // The windows go before the font reference, so no text control is left using a released font.
    Ui().DestroyAllWindows();
    g_spNoticeFont = nullptr;
}

TEST_F(NoticeTest, StatBonusesShowSignsAndTenths)
{
    struct Case
    {
        int32_t iValue;
        bool bTenths;
        const char* pcText;
    };
    // Zero carries no sign. Tenths split the value by ten, 12 giving 1 and 2, and take it as
    // unsigned: -1 becomes 4294967295, hence 429496729 and 5.
    const Case kCases[] = {{0, false, "0"}, {5, false, "+5"}, {-3, false, "-3"},
                           {0, true, "0.0%"}, {12, true, "+1.2%"}, {-1, true, "+429496729.5%"}};
    for (const Case& k : kCases)
    {
        char acText[48];
        if (k.bTenths)
            StatBonusWin::FormatTenths(k.iValue, acText, sizeof(acText));
        else
            StatBonusWin::FormatWhole(k.iValue, acText, sizeof(acText));
        EXPECT_STREQ(acText, k.pcText) << k.iValue;
    }

    StatBonusWin* pkBox = CreateStatBonusWin(m_spFrameTex.get(), 7, 7);
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetLine(0)->GetFont(), 1u);
    uint8_t r, g, b, a;
    pkBox->GetLine(2)->GetColor(r, g, b, a);
    EXPECT_EQ(r, 251);
    EXPECT_EQ(b, 49);
    // The lines run from 0 to 19, so 20 is the first index refused.
    EXPECT_FALSE(pkBox->SetLineText(20, "x"));
    pkBox->Fill({0, 1, 2, 3, 12, 0, 0, 0, 100, -4});
    EXPECT_STREQ(pkBox->GetLine(10)->GetText(), "MaxHP : +100");
    EXPECT_STREQ(pkBox->GetLine(11)->GetText(), "MaxSP : -4");
    EXPECT_STREQ(pkBox->GetLine(4)->GetText(), " : +1.2%");
    EXPECT_STREQ(pkBox->GetLine(5)->GetText(), " : 0.0%");
    // Layout: 20 lines of 12 + 3 pixels; the widest line is "MaxHP : +100" (12 bytes, 96 pixels).
    EXPECT_EQ(pkBox->GetOkButton()->GetY(), 300);
    EXPECT_EQ(pkBox->GetOkButton()->GetX(), 48 - 20 + 20);
    EXPECT_EQ(pkBox->GetWidth(), 96 + 14 + 90);
    EXPECT_EQ(pkBox->GetHeight(), 300 + 20 + 14);

    // Opened first so that OK has something to close. Unlike the notice, this box survives its OK
    // and is merely no longer open.
    Ui().OpenWindow(pkBox);
    pkBox->DispatchEvent(UI_EVENT_NOTIFY, StatBonusWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkBox));
    EXPECT_TRUE(Ui().IsAlive(pkBox));
}
