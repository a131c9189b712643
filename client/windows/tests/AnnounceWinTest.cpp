#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <cmath>

namespace
{
const char* TextOf(const AnnounceTextNode* pkRow)
{
    const char* pcText = pkRow->GetText();
    return pcText != nullptr ? pcText : "";
}
}  // namespace

class AnnounceWinTest : public WindowTest
{
protected:
    // Advances the window clock by frames of the step and updates the rows as the scene does.
    void RunFrames(AnnounceWin* pkWin, int iFrames, float fStep)
    {
        for (int i = 0; i < iFrames; ++i)
        {
            m_fNow += fStep;
            SetTestWindowClock(m_fNow, fStep);
            static_cast<NiNode*>(pkWin)->Update(m_fNow, false);
            static_cast<NiNode*>(pkWin)->Update(m_fNow, false);  // a second update in one frame counts nothing
        }
    }
    float m_fNow = 100.0f;
};

TEST_F(AnnounceWinTest, BuildMakesThreeRowsAndTakesNoInput)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(pkWin->GetWidth(), 500);
    EXPECT_EQ(pkWin->GetHeight(), 45);
    EXPECT_FALSE(pkWin->IsEnabled());
    for (uint32_t i = 0; i < AnnounceWin::kRowCount; ++i)
    {
        ASSERT_NE(pkWin->GetRow(i), nullptr);
        EXPECT_EQ(pkWin->GetRow(i)->GetRect().m_iTop, -2 + static_cast<int32_t>(i) * 14);
        EXPECT_EQ(pkWin->GetRow(i)->GetDisplayTime(), AnnounceTextNode::kForeverSeconds);
        // ColorInfo is not loaded: row 50 falls back to magenta.
        EXPECT_EQ(pkWin->GetRow(i)->GetColor().g, 0.0f);
    }
    // Without font 3 there is no window.
    SetUiFontSource([](uint32_t uiFont) -> GlyphAtlasFont* { return uiFont == 3 ? nullptr : windowtest::Font().get(); });
    EXPECT_EQ(CreateAnnounceWin(nullptr), nullptr);
}

TEST_F(AnnounceWinTest, FourAnnouncementsLeaveTheLastThreeNewestAtTheBottom)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    for (const char* pcText : {"one", "two", "three", "four"})
        pkWin->Show(pcText, 0, 0, 0, false, 0.0f);
    EXPECT_STREQ(TextOf(pkWin->GetRow(0)), "two");
    EXPECT_STREQ(TextOf(pkWin->GetRow(1)), "three");
    EXPECT_STREQ(TextOf(pkWin->GetRow(2)), "four");
    EXPECT_EQ(pkWin->GetRow(2)->GetDisplayTime(), 15.0f);

    // The caller's colour is taken once.
    pkWin->SetCallerColor(true);
    pkWin->Show("operator", 0, 255, 0, false, 3.0f);
    EXPECT_EQ(pkWin->GetRow(2)->GetColor().g, 1.0f);
    EXPECT_FALSE(pkWin->GetCallerColor());
    EXPECT_EQ(pkWin->GetRow(1)->GetColor().g, 0.0f);
    pkWin->Show("plain", 0, 255, 0, false, 3.0f);
    EXPECT_EQ(pkWin->GetRow(2)->GetColor().g, 0.0f);
    EXPECT_EQ(pkWin->GetRow(1)->GetColor().g, 1.0f) << "the coloured line moved up with its colour";
}

TEST_F(AnnounceWinTest, ALineStaysItsTimeThenFadesInHalfASecond)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Show("hello", 0, 0, 0, false, 0.0f);
    AnnounceTextNode* pkRow = pkWin->GetRow(2);
    RunFrames(pkWin, 149, 0.1f);  // 14.9 s
    EXPECT_EQ(pkRow->GetFadeAlpha(), 1.0f);
    EXPECT_NEAR(pkRow->GetDisplayTime(), 0.1f, 1e-3f);
    RunFrames(pkWin, 2, 0.1f);  // the time runs out, then the first fade step
    EXPECT_NEAR(pkRow->GetFadeAlpha(), 0.8f, 1e-4f);
    EXPECT_NEAR(pkRow->GetAlpha(), std::sin(0.8f * 3.14159265f / 2.0f), 1e-4f);
    RunFrames(pkWin, 4, 0.1f);  // 0.5 s of fading, less float rounding
    EXPECT_LT(pkRow->GetFadeAlpha(), 1e-6f);
    RunFrames(pkWin, 1, 0.1f);
    EXPECT_EQ(pkRow->GetFadeAlpha(), 0.0f);
    EXPECT_EQ(pkRow->GetAlpha(), 0.0f);
}

TEST_F(AnnounceWinTest, AForeverLineHoldsUntilAClearFadesEveryRow)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Show("before", 0, 0, 0, false, 5.0f);
    pkWin->Show("notice", 0, 0, 0, true, AnnounceTextNode::kForeverSeconds);
    EXPECT_STREQ(TextOf(pkWin->GetRow(1)), "");
    EXPECT_STREQ(TextOf(pkWin->GetRow(2)), "notice");
    RunFrames(pkWin, 100, 1.0f);
    EXPECT_EQ(pkWin->GetRow(2)->GetAlpha(), 1.0f);
    EXPECT_EQ(pkWin->GetRow(2)->GetFadeAlpha(), 1.0f);

    // The withdrawal: every row empty with display time -1; they fade out at once.
    for (uint32_t i = 0; i < AnnounceWin::kRowCount; ++i)
    {
        pkWin->GetRow(i)->SetText("");
        pkWin->GetRow(i)->Show(-1.0f);
    }
    RunFrames(pkWin, 1, 0.25f);
    for (uint32_t i = 0; i < AnnounceWin::kRowCount; ++i)
        EXPECT_NEAR(pkWin->GetRow(i)->GetFadeAlpha(), 0.5f, 1e-5f) << i;
}

TEST_F(AnnounceWinTest, CopyingAFadingRowKeepsItsRemainingAlpha)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    pkWin->Show("old", 0, 0, 0, false, 0.1f);
    RunFrames(pkWin, 2, 0.1f);  // time out, then one fade step
    const float fLeft = pkWin->GetRow(2)->GetFadeAlpha();
    ASSERT_LT(fLeft, 1.0f);
    pkWin->Show("new", 0, 0, 0, false, 0.0f);
    EXPECT_STREQ(TextOf(pkWin->GetRow(1)), "old");
    EXPECT_EQ(pkWin->GetRow(1)->GetFadeAlpha(), fLeft);
    EXPECT_EQ(pkWin->GetRow(1)->GetAlpha(), fLeft);
    EXPECT_EQ(pkWin->GetRow(2)->GetFadeAlpha(), 1.0f);
    pkWin->GetRow(0)->CopyFrom(nullptr);  // nothing
    EXPECT_STREQ(TextOf(pkWin->GetRow(0)), "");
}

// Clearing the lines (the house's announcement on event 55 and when the edit mode ends) empties
// and hides every row; the next line starts at the bottom of an empty window.
TEST_F(AnnounceWinTest, ClearingTheLinesEmptiesAndHidesEveryRow)
{
    AnnounceWin* pkWin = CreateAnnounceWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    for (const char* pcText : {"one", "two", "three"})
        pkWin->Show(pcText, 0, 0, 0, false, AnnounceTextNode::kForeverSeconds);
    pkWin->ClearLines();
    for (uint32_t i = 0; i < AnnounceWin::kRowCount; ++i)
    {
        EXPECT_STREQ(TextOf(pkWin->GetRow(i)), "") << i;
        EXPECT_EQ(pkWin->GetRow(i)->GetDisplayTime(), -1.0f) << i;
    }
    pkWin->Show("four", 0, 0, 0, false, 0.0f);
    EXPECT_STREQ(TextOf(pkWin->GetRow(0)), "");
    EXPECT_STREQ(TextOf(pkWin->GetRow(1)), "");
    EXPECT_STREQ(TextOf(pkWin->GetRow(2)), "four");
}
