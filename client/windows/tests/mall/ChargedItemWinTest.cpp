// The charged item window's pages: effects first, then dated items equipped, in the bag and in
// the charged-item slots; four rows a page; the page falls back when the list shrinks; opening
// starts at page 0; the period texts.
#include "client/app/framework/PgFrameWork.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/mall/ChargedItemWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/tests/mall/MallTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace chargeditemtest
{
using namespace malltest;

// Adds nothing to PgFrameWork; it is there so that the window can be created with an owner.
class QuietOwner : public PgFrameWork
{
};

// The tests fill the inventory and the effect list, drive the window by RefreshPage, the page
// calls or OnEvent5, and read back the texts of its rows. QuietOwner is a member, so it outlives
// the Ui().Release() in TearDown.
class ChargedItemWinTest : public WindowTest
{
protected:
    // The scenes and the item tables are written before the window is created. The window is not
    // opened here, so a test can call RefreshPage on its own or check what opening does.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMallScenes(m_kDir));
        m_kFolder.emplace();
        WriteItemTables(m_kFolder->Root());
        m_pkWin = CreateChargedItemWin(&m_kOwner);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        ReleaseItemTables();
        Ui().Release();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    // A missing text control and a control without a text both read as "", so the expected lists
    // need no null case.
    static std::string TextOf(const PgWinText* pkText)
    {
        const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
        return pcText != nullptr ? pcText : "";
    }
    // The result has one entry for each of the kRows rows, filled or not, so a row that should
    // have been cleared shows up in the comparison.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> kNames;
        for (uint32_t r = 0; r < ChargedItemWin::kRows; ++r)
            kNames.push_back(TextOf(m_pkWin->GetNameText(r)));
        return kNames;
    }
    std::vector<std::string> Terms() const
    {
        std::vector<std::string> kTerms;
        for (uint32_t r = 0; r < ChargedItemWin::kRows; ++r)
            kTerms.push_back(TextOf(m_pkWin->GetTermText(r)));
        return kTerms;
    }

    std::optional<hudtest::ProgramFolder> m_kFolder;
    QuietOwner m_kOwner;
    ChargedItemWin* m_pkWin = nullptr;
};

// The fields are year, month, day, hour and minute: this value is shown as "2026.03.04 05:06".
constexpr uint32_t kDate = PackDate(2026, 3, 4, 5, 6);

TEST_F(ChargedItemWinTest, AnEmptyListShowsFourEmptyRowsOnPageZero)
{
    // With 0 entries NextPage has nowhere to go, so the page must stay 0.
    m_pkWin->RefreshPage();
    m_pkWin->NextPage();
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(Terms(), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(ChargedItemWinTest, EffectsComeFirstThenEquippedBagAndChargedSlotsInThatOrder)
{
    // The entries are added in an order unlike the expected one: charged slot 20 goes in first and
    // is listed last, the effect goes in last and is listed first.
    PlaceDated(kInvCharged, 20, kMallCharm, kDate);  // high charged slots: last
    PlaceDated(kInvCharged, 3, kMallRing, kDate);    // low charged slots
    PlaceDated(kInvBag, 7, kMallCharm, kDate);
    PlaceDated(kInvEquipment, 2, kMallRing, kDate);
    PlaceDated(kInvBag, 8, kMallPlainId, kDate);     // another grade: not listed
    PlaceDated(kInvBag, 9, kMallRing, 0);            // no date: not listed
    PlaceDated(kInvBag, 10, kMallRing, 0xFFFFFFFFu); // no date: not listed
    AddEffect(1, kMallBoostEffect, PackDate(2026, 1, 2, 3, 4), kDate);
    // Eight entries were added and three do not qualify: one effect, one equipped item, one bag
    // item and two charged slots remain.
    EXPECT_EQ(ChargedItemWin::CountEntries(), 5u);
    m_pkWin->RefreshPage();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Boost shown", "Ring shown", "Charm shown", "Ring shown"}));
    // An effect shows its start and end joined by "~"; a dated item has only an end, written after
    // "~ ".
    EXPECT_EQ(Terms()[0], "2026.01.02 03:04~2026.03.04 05:06");
    EXPECT_EQ(Terms()[1], "~ 2026.03.04 05:06");
    m_pkWin->NextPage();
    EXPECT_EQ(m_pkWin->GetPage(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Charm shown", "", "", ""})) << "the high charged slot";
}

TEST_F(ChargedItemWinTest, PagesFollowTheTotal)
{
    for (uint32_t i = 0; i < 4; ++i)
        PlaceDated(kInvBag, i, kMallRing, kDate);
    m_pkWin->RefreshPage();
    m_pkWin->NextPage();
    EXPECT_EQ(m_pkWin->GetPage(), 0u) << "exactly four rows: no second page";
    PlaceDated(kInvBag, 4, kMallCharm, kDate);
    // No RefreshPage comes between the fifth item and this call, so NextPage must count the
    // entries afresh and fill the rows itself.
    m_pkWin->NextPage();
    EXPECT_EQ(m_pkWin->GetPage(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Charm shown", "", "", ""}));
    m_pkWin->NextPage();
    EXPECT_EQ(m_pkWin->GetPage(), 1u) << "no page past the last";
    // The only row of page 1 goes: the next refresh moves back to page 0.
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, nullptr, 4));
    // Four entries are left, numbered 0 to 3, while page 1 would begin at entry 4.
    m_pkWin->RefreshPage();
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
    // A filled last row shows that the rows were filled again for page 0, not just the page number
    // changed.
    EXPECT_EQ(Names()[3], "Ring shown");
    m_pkWin->PreviousPage();
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
    // The page buttons arrive as commands 11 and 12; opening starts again at page 0.
    PlaceDated(kInvBag, 4, kMallCharm, kDate);
    m_pkWin->OnEvent5(ChargedItemWin::kCmdNext, 0);
    EXPECT_EQ(m_pkWin->GetPage(), 1u);
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    EXPECT_EQ(m_pkWin->GetPage(), 0u) << "opening resets the page";
    m_pkWin->OnEvent5(ChargedItemWin::kCmdNext, 0);
    m_pkWin->OnEvent5(ChargedItemWin::kCmdPrevious, 0);
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
}

TEST_F(ChargedItemWinTest, DatesWithoutAYearAndEffectsWithoutARowShowEmptyTexts)
{
    // Setting the low eight bits spoils the year but gives neither 0 nor 0xFFFFFFFF, so the item
    // is still listed, with nothing after its "~ ".
    PlaceDated(kInvBag, 0, kMallRing, PackDate(2026, 1, 1, 0, 0) | 0xFFu);
    // The effect still takes the first row. Its term stays empty too, although both of its dates
    // are valid.
    AddEffect(2, 999, kDate, kDate);  // no ChargedEffect row
    m_pkWin->RefreshPage();
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "Ring shown", "", ""}));
    EXPECT_EQ(Terms(), (std::vector<std::string>{"", "~ ", "", ""}));
}

TEST_F(ChargedItemWinTest, TheCloseCommandClosesTheWindow)
{
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->OnEvent5(ChargedItemWin::kCmdClose, 0);
    // Visibility is checked only after the pending window events have been processed.
    Ui().ProcessEvents();
    EXPECT_FALSE(m_pkWin->IsVisible());
}

// The pointer on the close button's middle hovers the button itself, not the skin band of the
// title that lies behind it.
TEST_F(ChargedItemWinTest, TheCloseButtonLiesAboveTheTitleBand)
{
    // Without the band nothing would lie behind the button, and the hover check below would prove
    // nothing about their order.
    ASSERT_NE(FindUiTexture(kGameWinSkinTexture), nullptr) << "the band is made with the skin texture";
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    // The point is 14 to the left of the window's right edge and 12 below its top.
    Ui().SetPointer(m_pkWin->GetX() + kSampleComItemWidth - 14, m_pkWin->GetY() + 12);
    PgWin::ProcessMouseTree(m_pkWin);
    // The cast gives null both when nothing is hovered and when the hovered window is not a
    // button, so either case fails.
    EXPECT_NE(dynamic_cast<PgWinBut*>(Ui().GetHoveredWindow()), nullptr);
}

// A display name wider than its box shows shortened, the whole name in the shared text tooltip
// when the pointer rests on it; a name that fits has no tooltip.
TEST_F(ChargedItemWinTest, AWideNameIsShortenedWithItsWholeTextInTheTooltip)
{
    windowtest::SharedTooltipScope kTip;
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    // The fixture's window was created in SetUp, before this tooltip existed, so the test creates
    // another one while the tooltip is in place.
    ChargedItemWin* pkWin = CreateChargedItemWin(&m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    PlaceDated(kInvBag, 0, kMallWide, kDate);
    PlaceDated(kInvBag, 1, kMallRing, kDate);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));

    const std::string kWhole = "WWWWWWWWWWWWWWWWWWWWWWWWW shown";
    PgWinText* pkWide = pkWin->GetNameText(0);
    ASSERT_NE(pkWide, nullptr);
    EXPECT_EQ(TextOf(pkWide), kWhole) << "the whole name is kept";
    // The control keeps the whole name; the shortened one is found only in the text node that it
    // draws.
    const std::string kShown = pkWide->GetTextNode()->GetText();
    EXPECT_LT(kShown.size(), kWhole.size());
    EXPECT_TRUE(kShown.ends_with("...")) << kShown;
    EXPECT_EQ(pkWide->GetTooltipWindow(), pkTip);
    EXPECT_EQ(std::string(pkWide->GetTooltipText() != nullptr ? pkWide->GetTooltipText() : ""), kWhole);
    EXPECT_EQ(pkWin->GetNameText(1)->GetTooltipWindow(), nullptr) << "a name that fits";

    UiRect kRect;
    pkWide->GetScreenRect(kRect);
    Frame((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2, false);
    EXPECT_EQ(Ui().GetHoveredWindow(), pkWide);
    EXPECT_TRUE(pkTip->IsVisible()) << "resting on the name shows it whole";
}

// Runs without the fixture, so it writes the tables to its own folder and must release them itself
// at the end.
TEST(ChargedItemLookups, NamesFindTheirRowsAndMissingOnesNone)
{
    hudtest::ProgramFolder kFolder;
    WriteItemTables(kFolder.Root());
    // The result is a row index, with -1 for no match; an empty name counts as no match.
    EXPECT_EQ(FindItemViewInfoByName("Charm"), 1);
    EXPECT_EQ(FindItemViewInfoByName(""), -1);
    EXPECT_EQ(FindItemViewInfoByName("Nothing"), -1);
    std::string kName;
    EXPECT_TRUE(FindChargedEffectNameById(kMallBoostEffect, kName));
    // The lookup gives the name "Boost", not the "Boost shown" that the window displays for the
    // same effect.
    EXPECT_EQ(kName, "Boost");
    EXPECT_FALSE(FindChargedEffectNameById(1, kName));
    ReleaseItemTables();
}
}  // namespace chargeditemtest
