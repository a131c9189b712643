#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"

#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinText.h"

namespace
{
NiRefPtr<GlyphAtlasFont> g_spLabelFont;
GlyphAtlasFont* LabelFont(uint32_t)
{
    return g_spLabelFont.get();
}
} // namespace

// Labels and message lines with a real font: the text, colour and alignment reach a text
// control, and lines are broken by the font's own measure.
TEST_F(UiCompositeTest, LabelsShowTheirTextThroughATextControlOfTheirFont)
{
    g_spLabelFont = MakeTestFont();
    ASSERT_TRUE(g_spLabelFont);
    SetUiFontSource(&LabelFont);
    SetUiTextMeasurer(nullptr, nullptr, nullptr); // the font's own measures

    UiLabel* pkLabel = CreateUiLabel(3, 4, 120, 20, 0, nullptr);
    ASSERT_NE(pkLabel, nullptr);
    PgWinText* pkText = pkLabel->GetTextControl();
    ASSERT_NE(pkText, nullptr);
    pkLabel->SetText("Hello");
    pkLabel->SetAlign(5);
    pkLabel->SetColor(10, 20, 30, 255);
    EXPECT_STREQ(pkText->GetText(), "Hello");
    EXPECT_EQ(pkText->GetAlignFlags(), 5);
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    ASSERT_TRUE(MeasureUiText(0, "Hello", uiW, uiH));
    EXPECT_GT(uiW, 0u);
    EXPECT_GT(GetUiFontHeight(0), 0u);

    Scene().m_kUiTextures[4] = Scene().m_spTexture;
    Scene().Add("Panel01", 0, 0, 120, 120);
    MessageWin* pkBox = CreateMessageWin(1);
    ASSERT_NE(pkBox, nullptr);
    const std::string kWords = "one two three four five six seven eight nine ten eleven twelve";
    pkBox->SetText(kWords.c_str());
    std::string kJoined;
    for (uint32_t i = 0; i < MessageWin::kLineCount; ++i)
        kJoined += pkBox->GetLine(i)->GetText();
    EXPECT_EQ(kJoined, kWords); // nothing lost while it fits into six lines
    EXPECT_STRNE(pkBox->GetLine(1)->GetText(), "");
    EXPECT_STREQ(pkBox->GetLine(0)->GetTextControl()->GetText(), pkBox->GetLine(0)->GetText());

    Ui().DestroyAllWindows();
    g_spLabelFont = nullptr;
}

namespace
{
GlyphAtlasFont* EditFont(int32_t iIndex)
{
    return iIndex == 0 ? g_spLabelFont.get() : nullptr;
}
} // namespace

// With a font the boxes type into a real edit box; its key notices reach the box.
TEST_F(UiCompositeTest, CountBoxTypesIntoAnEditBoxAndTakesItsEnter)
{
    g_spLabelFont = MakeTestFont();
    ASSERT_TRUE(g_spLabelFont);
    SetUiFontSource(&LabelFont);
    SetEditFontSource(&EditFont);
    Scene().m_kUiTextures[4] = Scene().m_spTexture;
    Scene().Add("Panel01", 0, 0, 200, 120);
    Scene().Add("LotInput", 20, 40, 100, 20);

    RecordingWin* pkTarget = CreateRecordingWin(0, 0, 10, 10);
    CountInputWin* pkBox = CreateCountInputWin(nullptr);
    ASSERT_NE(pkBox, nullptr);
    ASSERT_NE(pkBox->GetEdit(), nullptr);
    ASSERT_NE(pkBox->GetEdit()->GetEditBox(), nullptr);
    pkBox->Open(pkTarget, 9, 7, "How many?");
    EXPECT_STREQ(pkBox->GetEdit()->GetEditBox()->GetText(), "7");
    EXPECT_TRUE(pkBox->GetEdit()->HasFocus());

    pkBox->GetEdit()->SetText("4");
    // The edit box's Enter notice reaches the edit line, which hands it to the box.
    pkBox->GetEdit()->DispatchEvent(4, 1, 0);
    Ui().ProcessEvents();
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkBox));
    ASSERT_FALSE(pkTarget->m_kLog.empty());
    EXPECT_EQ(pkTarget->m_kLog.back(), "notify 9,4");

    Ui().DestroyAllWindows();
    SetEditFontSource(nullptr);
    g_spLabelFont = nullptr;
}
