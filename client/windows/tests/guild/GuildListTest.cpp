// The guild lists' search highlighting (the examples, case, the ends, double-byte characters) and
// the two list windows built from their sample scene: the record reading, the first sort of a
// batch, the column switches kept across closing, the search kinds, the fill after a search and
// show-all; the tournament list filling after each record.
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/list/GuildSearchHighlight.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace guildlist_tests
{
const std::string kOpen = "{color,yellow,";

std::vector<uint8_t> Record(const char* pcName, const char* pcMaster, uint8_t ucKind, uint8_t ucValue1,
                            uint16_t usValue2)
{
    std::vector<uint8_t> k(42, 0xEE);
    std::memset(k.data() + 4, 0, 32);
    std::memcpy(k.data() + 4, pcName, std::min<size_t>(std::strlen(pcName), 16));
    std::memcpy(k.data() + 20, pcMaster, std::min<size_t>(std::strlen(pcMaster), 16));
    k[36] = ucKind;
    k[37] = ucValue1;
    k[38] = uint8_t(usValue2);
    k[39] = uint8_t(usValue2 >> 8);
    return k;
}

std::vector<std::string> Cells(SlideListWin* pkList, uint32_t uiColumn)
{
    std::vector<std::string> kOut;
    for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
        kOut.push_back(pkList->GetCellText(i, uiColumn));
    return kOut;
}

std::vector<std::string> Names(const GuildListBase& kWin)
{
    std::vector<std::string> kOut;
    for (const GuildListEntry& kEntry : kWin.GetEntries())
        kOut.push_back(kEntry.kName);
    return kOut;
}
}  // namespace guildlist_tests

using namespace guildlist_tests;

TEST(GuildSearchHighlightTest, TagsTheFirstWholeCharacterMatchOnly)
{
    struct Case
    {
        const char* pcCell;
        const char* pcSearch;
        std::string kResult;
    };
    const Case kCases[] = {
        {"abcab", "ab", kOpen + "ab}cab"},
        {"xaab", "ab", "xa" + kOpen + "ab}"},
        {"Oakshield", "OAK", "Oakshield"},
        {"Oakshield", "Oak", kOpen + "Oak}shield"},
        {"Oakshield", "ield", "Oaksh" + kOpen + "ield}"},
        {"abab", "abc", "abab"},
        {"", "a", ""},
        // A single-byte search never matches the second byte of a double-byte character.
        {"\xB0\x41x", "A", "\xB0\x41x"},
        {"\xB0\x41\x41", "A", "\xB0\x41" + kOpen + "A}"},
        // A double-byte search matches only where a character starts.
        {"\xB0\xB1\xB1\xC0", "\xB1\xC0", "\xB0\xB1" + kOpen + "\xB1\xC0}"},
        {"\xB0\xB1\xB1\xC0", "\xB1\xB1", "\xB0\xB1\xB1\xC0"},
        // A lead byte at the very end stands alone.
        {"ab\xB0", "\xB0", "ab" + kOpen + "\xB0}"},
        // A cell that holds the tag's own text is tagged once more at its match.
        {"$@{{{color,yellow,\xFF\xFF", "\xFF", "$@{{{color,yellow," + kOpen + "\xFF}\xFF"},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(std::string(kCase.pcCell) + " / " + kCase.pcSearch);
        EXPECT_EQ(HighlightSearchMatch(kCase.pcCell, kCase.pcSearch), kCase.kResult);
    }
    // Long texts have no fixed buffer to overrun.
    const std::string kLong(600, 'z');
    EXPECT_EQ(HighlightSearchMatch(kLong + "q", "q"), kLong + kOpen + "q}");
}

TEST(GuildListEntryTest, ReadsTheFortyTwoByteRecordAndCutsFullNames)
{
    GuildListEntry kEntry;
    EXPECT_FALSE(ReadGuildListEntry(std::vector<uint8_t>(41, 0), kEntry));
    std::vector<uint8_t> kRecord = Record("", "Bran", 1, 200, 0xABCD);
    std::memset(kRecord.data() + 4, 'N', 16);  // a 16-byte name has no terminator
    ASSERT_TRUE(ReadGuildListEntry(kRecord, kEntry));
    EXPECT_EQ(kEntry.kName, std::string(16, 'N'));
    EXPECT_EQ(kEntry.kMaster, "Bran");
    EXPECT_EQ(kEntry.uiKind, 1u);
    EXPECT_EQ(kEntry.uiValue1, 200u);
    EXPECT_EQ(kEntry.uiValue2, 0xABCDu);
}

class GuildListTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleGuildScenes(m_kDir));
        hudtest::LoadTexts(m_kProgram.Root(), {{1044198562u, "open"}, {1044934038u, "closed"}});
        hudtest::LoadTexts(m_kProgram.Root(), {{995377735u, "Total %d"}, {3641371118u, "Guild"}, {3759338284u, "Master"}},
                           true);
        GuildListWin::SortToggles() = {};
        GTGuildListWin::SortToggles() = {};
        m_pkWin = CreateGuildListWin(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
        m_pkList = m_pkWin->GetList();
        ASSERT_NE(m_pkList, nullptr);
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    void AddStandard(GuildListBase& kWin, uint32_t uiTotal = 4)
    {
        kWin.AddGuild(Record("Oakshield", "Bran", 0, 5, 300), uiTotal);
        kWin.AddGuild(Record("Ravenhold", "Ysolde", 1, 12, 20), uiTotal);
        kWin.AddGuild(Record("Ashfall", "Oakley", 7, 12, 1), uiTotal);
        kWin.AddGuild(Record("Ravenhold", "Corin", 0, 3, 20), uiTotal);
    }
    std::string Count() const
    {
        const char* pc = m_pkWin->GetCountText() != nullptr ? m_pkWin->GetCountText()->GetText() : nullptr;
        return pc != nullptr ? pc : "";
    }

    hudtest::ProgramFolder m_kProgram;
    GuildListWin* m_pkWin = nullptr;
    SlideListWin* m_pkList = nullptr;
};

TEST_F(GuildListTest, FirstRecordSortsOnceLaterOnesAppendUntilAFill)
{
    m_pkWin->AddGuild(Record("Beta", "M1", 0, 1, 1), 3);
    m_pkWin->AddGuild(Record("Alpha", "M2", 0, 1, 1), 3);
    m_pkWin->AddGuild(Record("Gamma", "M3", 0, 1, 1), 3);
    EXPECT_EQ(Names(*m_pkWin), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(m_pkList->GetRowCount(), 0u) << "the window's own list waits for the fill";
    EXPECT_EQ(Count(), "Total 3");
    m_pkWin->FillList(false);
    EXPECT_EQ(Cells(m_pkList, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Cells(m_pkList, 1), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
    // Closing clears the sorted-once mark: the next first record sorts the whole array again.
    UiWindowManager::Get().OpenWindow(m_pkWin);
    UiWindowManager::Get().CloseWindow(m_pkWin);
    EXPECT_FALSE(m_pkWin->IsSortedOnce());
    m_pkWin->AddGuild(Record("Delta", "M4", 0, 1, 1), 0);
    EXPECT_EQ(Names(*m_pkWin), (std::vector<std::string>{"Gamma", "Delta", "Beta", "Alpha"}));
}

TEST_F(GuildListTest, HeadersSortDescendingThenAscendingAndRememberAcrossClosing)
{
    AddStandard(*m_pkWin);
    m_pkWin->FillList(false);
    m_pkWin->OnEvent5(17, 0);  // value1, first click: descending
    EXPECT_EQ(Cells(m_pkList, 4).front(), "12");
    EXPECT_EQ(Cells(m_pkList, 4).back(), "3");
    UiWindowManager::Get().OpenWindow(m_pkWin);
    UiWindowManager::Get().CloseWindow(m_pkWin);
    m_pkWin->OnEvent5(17, 0);  // the second click, after a close: ascending
    EXPECT_EQ(Cells(m_pkList, 4), (std::vector<std::string>{"3", "5", "12", "12"}));
    m_pkWin->OnEvent5(16, 0);  // kind: kinds without a text leave the cell empty
    EXPECT_EQ(Cells(m_pkList, 3), (std::vector<std::string>{"", "closed", "open", "open"}));
    m_pkWin->OnEvent5(13, 0);  // the number column does not sort
    EXPECT_EQ(Cells(m_pkList, 3), (std::vector<std::string>{"", "closed", "open", "open"}));
    EXPECT_EQ(GuildListWin::SortToggles(), (std::array<bool, 5>{false, false, true, false, false}));
}

TEST_F(GuildListTest, SearchByKindHighlightsAndAFreshFillShowsNothingUntilShowAll)
{
    AddStandard(*m_pkWin);
    m_pkWin->SearchFor("hold");
    EXPECT_TRUE(m_pkWin->IsSearchActive());
    EXPECT_EQ(Cells(m_pkList, 1), (std::vector<std::string>{"Raven" + kOpen + "hold}", "Raven" + kOpen + "hold}"}));
    EXPECT_EQ(Count(), "Total 2");
    // By master: "Oak" is in one master's name; the guild names stay plain.
    PopupChoice kChoice;
    kChoice.m_uiTag = GuildListBase::kMenuByMaster;
    m_pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    EXPECT_EQ(m_pkWin->GetSearchKind(), 23u);
    m_pkWin->SearchFor("Oak");
    EXPECT_EQ(Cells(m_pkList, 2), (std::vector<std::string>{kOpen + "Oak}ley"}));
    EXPECT_EQ(Cells(m_pkList, 1), (std::vector<std::string>{"Ashfall"}));
    // A search that matches nothing leaves an empty list and a total of 0.
    m_pkWin->SearchFor("zzz");
    EXPECT_EQ(m_pkList->GetRowCount(), 0u);
    EXPECT_EQ(Count(), "Total 0");
    // The controller's unfiltered fill while a search is active shows nothing.
    m_pkWin->FillList(false);
    EXPECT_EQ(m_pkList->GetRowCount(), 0u);
    // An empty search shows every entry, by the kind's field descending, without tags.
    m_pkWin->SearchFor("");
    EXPECT_EQ(Cells(m_pkList, 2), (std::vector<std::string>{"Ysolde", "Oakley", "Corin", "Bran"}));
    // Show-all (command 21) ends the search: every entry by name, descending.
    m_pkWin->OnEvent5(21, 0);
    EXPECT_FALSE(m_pkWin->IsSearchActive());
    EXPECT_EQ(Cells(m_pkList, 1), (std::vector<std::string>{"Ravenhold", "Ravenhold", "Oakshield", "Ashfall"}));
}

TEST_F(GuildListTest, SearchBoxTextIsSearchedOnEnterAndClosingResetsTheKind)
{
    AddStandard(*m_pkWin);
    ASSERT_NE(m_pkWin->GetSearchBox(), nullptr);
    m_pkWin->SetSearchKind(23);
    m_pkWin->GetSearchBox()->SetText("Cor");
    m_pkWin->OnEvent4(1, 0);
    EXPECT_EQ(Cells(m_pkList, 2), (std::vector<std::string>{kOpen + "Cor}in"}));
    UiWindowManager::Get().OpenWindow(m_pkWin);
    UiWindowManager::Get().CloseWindow(m_pkWin);
    EXPECT_EQ(m_pkWin->GetSearchKind(), 22u);
    EXPECT_EQ(std::string(m_pkWin->GetKindLabel()->GetText()), "Guild");
    EXPECT_EQ(m_pkWin->GetSearchText(), "");
    EXPECT_TRUE(m_pkWin->IsSearchActive()) << "only show-all ends an active search";
}

TEST_F(GuildListTest, TournamentListFillsAfterEachRecordWithItsOwnCommands)
{
    GTGuildListWin* pkWin = CreateGTGuildListWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    AddStandard(*pkWin, 0);
    EXPECT_EQ(pkWin->GetList()->GetRowCount(), 4u);
    pkWin->OnEvent5(3, 0);  // name, descending
    EXPECT_EQ(Cells(pkWin->GetList(), 1).back(), "Ashfall");
    pkWin->OnEvent5(3, 0);  // ascending
    EXPECT_EQ(Cells(pkWin->GetList(), 1).front(), "Ashfall");
    EXPECT_EQ(GuildListWin::SortToggles(), (std::array<bool, 5>{}));
    pkWin->SetSearchKind(12);
    pkWin->SearchFor("Ys");
    EXPECT_EQ(Cells(pkWin->GetList(), 2), (std::vector<std::string>{kOpen + "Ys}olde"}));
}

// A moved slide bar spans the guild NPC's list up to its scroll range (a full last page) and the
// tournament's list up to its row count (its last row may stand alone at the top).
TEST_F(GuildListTest, TheSlideBarSpansTheScrollRangeOrForTheTournamentListEveryRow)
{
    GTGuildListWin* pkTournament = CreateGTGuildListWin(nullptr);
    ASSERT_NE(pkTournament, nullptr);
    const struct
    {
        GuildListBase* pkWin;
        uintptr_t uiBarCommand;
        bool bAllRows;
    } kCases[] = {{m_pkWin, 12, false}, {pkTournament, 1, true}};
    for (const auto& kCase : kCases)
    {
        SCOPED_TRACE(kCase.bAllRows ? "tournament" : "guild NPC");
        GuildListBase& kWin = *kCase.pkWin;
        ASSERT_NE(kWin.GetSlideBar(), nullptr);
        const uint32_t uiRows = kWin.GetList()->GetVisibleRowCount() + 3;
        for (uint32_t i = 0; i < uiRows; ++i)
            kWin.AddGuild(Record(("Guild" + std::to_string(i)).c_str(), "M", 0, 1, 1), uiRows);
        kWin.FillList(false);
        ASSERT_EQ(kWin.GetList()->GetRowCount(), uiRows);
        const uint32_t uiScrollRange = kWin.GetList()->GetScrollRange();
        ASSERT_LT(uiScrollRange, uiRows);
        kWin.OnEvent5(kCase.uiBarCommand, 0);
        kWin.GetSlideBar()->SetPos(1000);  // dragged to the end
        kWin.OnEvent5(kCase.uiBarCommand, 0);
        EXPECT_EQ(kWin.GetList()->m_uiTopRow, kCase.bAllRows ? uiRows - 1 : uiScrollRange - 1);
    }
}

namespace guildlist_tests
{
int g_iCloseSounds = 0;
void CountCloseSounds(UiSound eSound)
{
    if (eSound == UiSound::WindowClose)
        ++g_iCloseSounds;
}
}  // namespace guildlist_tests

TEST_F(GuildListTest, OnlyTheGuildNpcListPlaysTheCloseSoundBothResetTheSearch)
{
    GTGuildListWin* pkTournament = CreateGTGuildListWin(nullptr);
    ASSERT_NE(pkTournament, nullptr);
    pkTournament->SetSearchKind(12);
    m_pkWin->SetSearchKind(23);
    g_iCloseSounds = 0;
    SetUiSoundPlayer(&CountCloseSounds);
    pkTournament->PlayCloseSound();
    const int iTournamentSounds = g_iCloseSounds;
    m_pkWin->PlayCloseSound();
    SetUiSoundPlayer(nullptr);
    EXPECT_EQ(iTournamentSounds, 0);
    EXPECT_EQ(g_iCloseSounds, 1);
    EXPECT_EQ(pkTournament->GetSearchKind(), 11u);
    EXPECT_EQ(m_pkWin->GetSearchKind(), 22u);
}

// The total text lies on the "Count_total" image and the search box on "Search_Input" (both at
// their scene places: (8, 270) and (92, 296) in the sample scene), not at the window's top.
TEST_F(GuildListTest, TheTotalAndTheSearchBoxLieOnTheirImages)
{
    ASSERT_NE(m_pkWin->GetCountText(), nullptr);
    ASSERT_NE(m_pkWin->GetSearchBox(), nullptr);
    EXPECT_EQ(m_pkWin->GetCountText()->GetX(), 8);
    EXPECT_EQ(m_pkWin->GetCountText()->GetY(), 270);
    EXPECT_EQ(m_pkWin->GetSearchBox()->GetX(), 92);
    EXPECT_EQ(m_pkWin->GetSearchBox()->GetY(), 298);
    EXPECT_EQ(m_pkWin->GetCountText()->GetWidth(), 112);
    EXPECT_EQ(m_pkWin->GetCountText()->GetHeight(), 16);
    EXPECT_EQ(m_pkWin->GetSearchBox()->GetWidth(), 140);
    EXPECT_EQ(m_pkWin->GetSearchBox()->GetHeight(), 16);
}

// The player types the name searched for: a click on the search box gives it the keyboard focus
// (nothing else focuses it before the first search), in both guild lists.
TEST_F(GuildListTest, AClickOnTheSearchBoxGivesItTheFocus)
{
    GTGuildListWin* pkTournament = CreateGTGuildListWin(nullptr);
    ASSERT_NE(pkTournament, nullptr);
    for (GuildListBase* pkWin : {static_cast<GuildListBase*>(m_pkWin), static_cast<GuildListBase*>(pkTournament)})
    {
        EditBoxWin* pkBox = pkWin->GetSearchBox();
        ASSERT_NE(pkBox, nullptr);
        UiWindowManager::Get().OpenWindow(pkWin);
        EXPECT_FALSE(pkBox->IsFocused());
        UiRect kRect;
        pkBox->GetScreenRect(kRect);
        Click((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
        EXPECT_TRUE(pkBox->IsFocused());
        pkBox->KillFocus(true);
        UiWindowManager::Get().CloseWindow(pkWin);
    }
}

// Only the master's column fits a long name to its cell ("..." and the whole name as tooltip).
TEST_F(GuildListTest, OnlyTheMasterColumnFitsItsTextToTheCell)
{
    ASSERT_GT(m_pkList->GetVisibleRowCount(), 0u);
    for (uint32_t c = 0; c < 6; ++c)
    {
        const UiLabel* pkCell = m_pkList->GetCell(0, c);
        ASSERT_NE(pkCell, nullptr) << c;
        const auto* pkText = dynamic_cast<const TaggedTextWin*>(pkCell->GetTextControl());
        ASSERT_NE(pkText, nullptr) << c;
        EXPECT_EQ(pkText->GetFitToWidth(), c == 2) << "column " << c;
    }
}

// The search-kind button hides the shared tooltip while it belongs to a control of the list (a
// cut master's name), then opens the menu at the pointer; another window's tooltip stays.
TEST_F(GuildListTest, TheSearchKindButtonHidesTheListsOwnTooltipAndOpensTheMenu)
{
    PgWin* pkTip = CreatePgWin(0, 0, 120, 20, nullptr, "SharedTip", 0);
    ASSERT_NE(pkTip, nullptr);
    GetUiNifBuilderFactories().kSharedTooltip = [pkTip] { return pkTip; };
    struct Restore
    {
        ~Restore()
        {
            GetUiNifBuilderFactories().kSharedTooltip = nullptr;
            UiWindowManager::Get().SetHoveredWindow(nullptr);
        }
    } kRestore;
    GTGuildListWin* pkTournament = CreateGTGuildListWin(nullptr);
    ASSERT_NE(pkTournament, nullptr);
    PgWin* pkOther = CreatePgWin(0, 0, 20, 20, nullptr, "OtherControl", 0);
    ASSERT_NE(pkOther, nullptr);
    const struct
    {
        GuildListBase* pkWin;
        uintptr_t uiCommand;
    } kCases[] = {{m_pkWin, 19}, {pkTournament, 8}};
    for (const auto& kCase : kCases)
    {
        SCOPED_TRACE(kCase.uiCommand);
        UiWindowManager& kUi = UiWindowManager::Get();
        kUi.SetHoveredWindow(pkOther);
        pkTip->SetVisible(true);
        kCase.pkWin->OnEvent5(kCase.uiCommand, 0);
        EXPECT_TRUE(pkTip->IsVisible()) << "another window's tooltip stays";
        kUi.SetHoveredWindow(kCase.pkWin->GetList());
        kCase.pkWin->OnEvent5(kCase.uiCommand, 0);
        EXPECT_FALSE(pkTip->IsVisible());
        ASSERT_NE(kCase.pkWin->GetMenu(), nullptr);
        EXPECT_TRUE(kCase.pkWin->GetMenu()->IsEnabled());
        const auto& kPopups = kUi.GetPopupList();
        EXPECT_NE(std::find(kPopups.begin(), kPopups.end(), kCase.pkWin->GetMenu()), kPopups.end());
    }
}

// Search (the button and Enter), show all and closing each put the list back at its top with the
// slide bar's range 0.
TEST_F(GuildListTest, SearchShowAllAndClosingScrollTheListToItsTop)
{
    const uint32_t uiRows = m_pkList->GetVisibleRowCount() + 3;
    for (uint32_t i = 0; i < uiRows; ++i)
        m_pkWin->AddGuild(Record(("Guild" + std::to_string(i)).c_str(), "M", 0, 1, 1), uiRows);
    m_pkWin->FillList(false);
    ASSERT_NE(m_pkWin->GetSlideBar(), nullptr);
    ASSERT_NE(m_pkWin->GetSearchBox(), nullptr);
    const std::function<void()> kActions[] = {
        [this] { m_pkWin->OnEvent5(20, 0); },
        [this] { m_pkWin->OnEvent4(1, 0); },
        [this] { m_pkWin->OnEvent5(21, 0); },
        [this] {
            UiWindowManager::Get().OpenWindow(m_pkWin);
            UiWindowManager::Get().CloseWindow(m_pkWin);
        },
    };
    for (size_t i = 0; i < std::size(kActions); ++i)
    {
        SCOPED_TRACE(i);
        m_pkWin->OnEvent5(21, 0);  // every row shown
        m_pkWin->OnEvent5(12, 0);
        m_pkWin->GetSlideBar()->SetPos(2);
        m_pkWin->OnEvent5(12, 0);
        ASSERT_EQ(m_pkList->m_uiTopRow, 2u);
        ASSERT_GT(m_pkWin->GetSlideBar()->m_uiCount, 0u);
        m_pkWin->GetSearchBox()->SetText("Guild");
        kActions[i]();
        EXPECT_EQ(m_pkList->m_uiTopRow, 0u);
        EXPECT_EQ(m_pkWin->GetSlideBar()->m_uiCount, 0u);
        EXPECT_EQ(m_pkWin->GetSlideBar()->m_iPosition, 0);
    }
}
