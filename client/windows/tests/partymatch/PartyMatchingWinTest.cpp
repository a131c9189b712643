// The party-matching page and the invitation prompt: the list message read with its count bounded
// by the entries it holds and its texts terminated; the page's opening, paging, the 20-row cut,
// the chosen entry kept or dropped by a new list, the three 3000 ms cool-downs, the refresh
// 10 seconds after a list, the tabs; and the prompt's one answer whichever way it comes (button,
// Escape, time-out).
#include "client/characters/PartyInfo.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/friends/FriendListOwner.h"
#include "client/windows/partymatch/PartyMatchList.h"
#include "client/windows/partymatch/PartyMatchingMsgWin.h"
#include "client/windows/partymatch/PartyMatchingOwner.h"
#include "client/windows/partymatch/PartyMatchingWin.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/sample/SamplePartyMatchScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace partymatchwin
{
// Builds one record of kSize bytes, zero-filled, with the name at offset 6 and the text at offset
// 22. The caps keep each string in its field: a 16-byte name ends at 22, where the text begins,
// and a 128-byte text ends at 150, the end of the record. Shorter strings are ended by the zero
// fill; one that fills its field has no terminator.
std::vector<uint8_t> Entry(const std::string& kName, const std::string& kText)
{
    std::vector<uint8_t> kEntry(PartyMatchingRecord::kSize, 0);
    std::memcpy(kEntry.data() + 6, kName.data(), std::min<size_t>(kName.size(), 16));
    std::memcpy(kEntry.data() + 22, kText.data(), std::min<size_t>(kText.size(), 128));
    return kEntry;
}

// Writes the 8-byte head and then the entries. usCount goes in as given and is not taken from
// kEntries, so a test can state a count that disagrees with what the message holds.
std::vector<uint8_t> ListMessage(uint16_t usPage, uint8_t ucRegistered, uint16_t usPages, uint16_t usCount,
                                 const std::vector<std::vector<uint8_t>>& kEntries)
{
    // Two-byte values go low byte first: a count of 500 (0x01F4) becomes F4 01 at offsets 6 and 7.
    // The registered flag stands at offset 3, after a zero byte.
    std::vector<uint8_t> kMessage = {uint8_t(usPage), uint8_t(usPage >> 8), 0, ucRegistered, uint8_t(usPages),
                                     uint8_t(usPages >> 8), uint8_t(usCount), uint8_t(usCount >> 8)};
    // Entries follow one another without a separator, so entry i starts at 8 + 150 * i.
    for (const std::vector<uint8_t>& kEntry : kEntries)
        kMessage.insert(kMessage.end(), kEntry.begin(), kEntry.end());
    return kMessage;
}

TEST(PartyMatchListTest, CountIsBoundedByTheEntriesTheMessageHolds)
{
    // One list serves all the cases, so a read must replace the entries of the read before: if
    // they were added on, the second case would end with 5 instead of 2.
    PartyMatchListMessage kList;
    EXPECT_FALSE(ReadPartyMatchList(std::vector<uint8_t>(7, 1), kList)) << "shorter than the head";

    struct Case
    {
        uint16_t usStated;
        size_t uiWholeEntries;
        size_t uiTrailingBytes;
        size_t uiExpected;
    };
    // The expected number is the smaller of the stated count and the whole records after the head.
    // For {5, 2, 149, 2} the message is 8 + 300 + 149 = 457 bytes long, and (457 - 8) / 150 gives
    // 2.
    const Case akCases[] = {
        {3, 3, 0, 3},      // as stated
        {500, 2, 0, 2},    // a count far above the message: (length - 8) / 150
        {5, 2, 149, 2},    // a cut third entry is not taken
        {1, 3, 0, 1},      // fewer stated than held: the stated count
        {0, 2, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        std::vector<std::vector<uint8_t>> kEntries;
        for (size_t i = 0; i < kCase.uiWholeEntries; ++i)
            kEntries.push_back(Entry("Name" + std::to_string(i), "text"));
        std::vector<uint8_t> kMessage = ListMessage(2, 1, 7, kCase.usStated, kEntries);
        kMessage.insert(kMessage.end(), kCase.uiTrailingBytes, 'x');
        // A count that doesn't match the entries is no failure; the read succeeds and takes fewer.
        ASSERT_TRUE(ReadPartyMatchList(kMessage, kList));
        EXPECT_EQ(kList.kEntries.size(), kCase.uiExpected) << kCase.usStated << " stated";
        // The stated count is kept as sent, even where fewer entries were taken (500 against 2).
        EXPECT_EQ(kList.usStatedCount, kCase.usStated);
        // Page, flag and page count were given as 2, 1 and 7, all different, so fields read from
        // each other's place would show.
        EXPECT_EQ(kList.usPage, 2);
        EXPECT_EQ(kList.ucRegistered, 1);
        EXPECT_EQ(kList.usPageCount, 7);
    }
}

TEST(PartyMatchListTest, NamesAndTextsStayInsideTheirFields)
{
    // No terminator anywhere: the name keeps its 16 bytes, the text is cut at 127.
    std::vector<uint8_t> kEntry(PartyMatchingRecord::kSize, 'A');
    // Covers offsets 22 to 149 and leaves 'A' in the name field, so a name read past its 16 bytes
    // would pick up a 'b'.
    std::memset(kEntry.data() + 22, 'b', 128);
    PartyMatchListMessage kList;
    ASSERT_TRUE(ReadPartyMatchList(ListMessage(0, 0, 1, 1, {kEntry}), kList));
    ASSERT_EQ(kList.kEntries.size(), 1u);
    EXPECT_EQ(kList.kEntries[0].GetName().Text(), std::string(16, 'A'));
    EXPECT_EQ(kList.kEntries[0].GetText(), std::string(127, 'b'));
    // Offset 149 is the text's 128th byte. It was 'b' in the message, so the zero here was put
    // there by the read.
    EXPECT_EQ(kList.kEntries[0].aucBytes[PartyMatchingRecord::kSize - 1], 0);
}

// Plays both the event sink and the owner. Each request becomes a short string in kSent, so one
// comparison checks kind, arguments and order together. Notices, tooltip hides and Escape calls
// are kept apart and don't disturb that comparison.
class RecordingMatchOwner : public PgEventSink, public PartyMatchingOwner
{
public:
    void SendPartyMatchListRequest(uint16_t usPage, uint8_t ucPerPage) override
    {
        kSent.push_back("14/84 " + std::to_string(usPage) + " " + std::to_string(ucPerPage));
    }
    void SendPartyMatchRegister(const uint8_t (&aucText)[kMatchTextBytes]) override
    {
        // The field need not contain a zero when the text fills it, so strnlen stops at
        // kMatchTextBytes.
        kSent.push_back("14/80 " + std::string(reinterpret_cast<const char*>(aucText), strnlen(reinterpret_cast<const char*>(aucText), kMatchTextBytes)));
        // Keeps the whole field, including what stands after the text, so that a test can check
        // the padding.
        kLastText.assign(aucText, aucText + kMatchTextBytes);
    }
    void SendPartyMatchWithdraw() override { kSent.push_back("14/82"); }
    void SendPartyInvite(const char* pcName) override { kSent.push_back(std::string("14/2 ") + pcName); }
    void StartWhisper(const char* pcName) override { kSent.push_back(std::string("whisper ") + pcName); }
    void CloseSocialTabWin() override { kSent.push_back("close"); }
    void PostCommunityTabEvent(uint32_t uiTab) override { kSent.push_back("tab " + std::to_string(uiTab)); }
    void HideTextTooltipOf(PgWin*) override { ++iTooltipHides; }
    void ShowPartyMatchNotice(const char* pcText) override { kNotices.push_back(pcText); }
    const char* GetOwnCharacterName() const override { return "Me"; }
    uint32_t GetTickMilliseconds() const override { return uiNow; }
    void AnswerPartyInvitation(bool bAccept) override { kSent.push_back(bAccept ? "14/4" : "14/5"); }
    void ClearEscapeUnhandled() override { ++iEscapes; }

    std::vector<std::string> kSent;
    std::vector<std::string> kNotices;
    std::vector<uint8_t> kLastText;
    // The owner's clock in milliseconds, which moves only when a test changes it. The cool-downs
    // follow this clock; the refresh after a list and the prompt's time-out follow the window
    // clock in seconds, set with SetTestWindowClock.
    uint32_t uiNow = 50000;
    int iTooltipHides = 0;
    int iEscapes = 0;
};

// Gives each test an open page with its first request already checked and removed from kSent, so
// tests see just what they cause themselves.
class PartyMatchingWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_kFolder.emplace();
        hudtest::LoadTexts(m_kFolder->Root(), {{PartyMatchingWin::kRegisterKey, "Register"},
                                               {PartyMatchingWin::kRegisteredKey, "Update"},
                                               {PartyMatchingWin::kEmptyTextKey, "Write a text first."},
                                               {PartyMatchingWin::kNoSelectionKey, "Choose an entry first."},
                                               {PartyMatchingMsgWin::kMessageKey, "%s invites you into a party."}});
        UiSceneWriter kWriter;
        AddPartyMatchSceneNodes(kWriter);
        // The scene has to be on disk before the window is created, because the window is built
        // from this file.
        ASSERT_TRUE(kWriter.Save(windowtest::MenuFolder() + "Game/PartyMatching.nif"));
        m_pkWin = CreatePartyMatchingWin(&m_kGame, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        Ui().OpenWindow(m_pkWin);
        // Opening the page asks for page 0 with 20 entries per page.
        ASSERT_EQ(m_kGame.kSent, std::vector<std::string>{"14/84 0 20"});
        m_kGame.kSent.clear();
    }

    // A list as the in-game state hands it on: cleared, page info, entries, filled.
    void Feed(uint32_t uiPage, uint32_t uiPages, uint8_t ucRegistered, const std::vector<std::string>& kNames)
    {
        // Clearing comes first so that entries from an earlier Feed don't mix with the new ones;
        // several tests feed more than one list.
        m_pkWin->ClearEntries();
        m_pkWin->SetPageInfo(uiPage, uiPages, ucRegistered);
        for (const std::string& kName : kNames)
        {
            PartyMatchingRecord kRecord;
            const std::vector<uint8_t> kBytes = Entry(kName, kName + " wants a party");
            std::memcpy(kRecord.aucBytes, kBytes.data(), kBytes.size());
            m_pkWin->AddEntry(kRecord);
        }
        m_pkWin->FillList();
    }
    // Calls the window's handler directly, without a click. A command therefore arrives even while
    // its button is disabled, which lets the cool-down tests show that the handler itself refuses
    // it.
    void Command(uintptr_t uiCommand) { m_pkWin->OnEvent5(uiCommand, 0); }
    // Takes two steps: the list box marks the row, then the row command tells the page about it. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    void Choose(uint32_t uiRow)
    {
        ASSERT_TRUE(m_pkWin->GetListBox()->SelectRow(uiRow));
        Command(PartyMatchingWin::kCmdRowLeft);
    }
    void Type(const char* pcText)
    {
        ASSERT_NE(m_pkWin->GetEditBox(), nullptr);
        m_pkWin->GetEditBox()->SetTextCaretEnd(pcText);
    }

    // Undoes SetUp in reverse: the texts, then the folder they were loaded from, then the base
    // fixture.
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        m_kFolder.reset();
        WindowTest::TearDown();
    }
    // A text control's text ("" for none).
    static std::string TextOf(const PgWinText* pkText)
    {
        // Both a missing control and a null text become "", since a std::string must not be built
        // from a null pointer.
        const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
        return pcText != nullptr ? pcText : "";
    }

    // Optional so that the folder is made and removed at fixed points in SetUp and TearDown, not
    // with the fixture object.
    std::optional<hudtest::ProgramFolder> m_kFolder;
    // The windows are given this object's address. As a member it is destroyed only after TearDown
    // has finished.
    RecordingMatchOwner m_kGame;
    PartyMatchingWin* m_pkWin = nullptr;
};

TEST_F(PartyMatchingWinTest, OpeningResetsThePageAndAsksForPageZero)
{
    // Fills every piece of state the reopening has to reset: page 2 of 4, the registered flag, two
    // entries and, below, a text in the edit box.
    Feed(2, 4, 1, {"Ann", "Bob"});
    EXPECT_TRUE(m_pkWin->GetWithdrawButton()->IsEnabled());
    EXPECT_EQ(TextOf(m_pkWin->GetRegisterLabel()), "Update");
    Type("old text");
    Ui().CloseWindow(m_pkWin);
    Ui().OpenWindow(m_pkWin);
    // One request in all: neither the list nor the closing sent anything.
    EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{"14/84 0 20"});
    EXPECT_EQ(m_pkWin->GetPage(), 0u);
    EXPECT_EQ(m_pkWin->GetPageCount(), 0u);
    EXPECT_FALSE(m_pkWin->IsRegistered());
    EXPECT_EQ(m_pkWin->GetEntryCount(), 0);
    EXPECT_EQ(m_pkWin->GetListBox()->GetRowCount(), 0u);
    EXPECT_FALSE(m_pkWin->GetWithdrawButton()->IsEnabled());
    EXPECT_EQ(TextOf(m_pkWin->GetRegisterLabel()), "Register");
    EXPECT_STREQ(m_pkWin->GetEditBox()->GetText(), "");
}

TEST_F(PartyMatchingWinTest, PagingStopsAtBothEnds)
{
    Feed(0, 3, 0, {"Ann"});
    Command(PartyMatchingWin::kCmdPrevPage);
    EXPECT_TRUE(m_kGame.kSent.empty()) << "previous on page 0";
    Command(PartyMatchingWin::kCmdNextPage);
    Command(PartyMatchingWin::kCmdNextPage);
    // The second step goes to page 2 with no list in between, so the page number moves on with the
    // command and not with the answer.
    EXPECT_EQ(m_kGame.kSent, (std::vector<std::string>{"14/84 1 20", "14/84 2 20"}));
    EXPECT_EQ(m_pkWin->GetListBox()->GetRowCount(), 0u) << "the list box is emptied while the page is asked for";
    m_kGame.kSent.clear();
    // With 3 pages the last index is 2, so there is no page 3 to ask for.
    Command(PartyMatchingWin::kCmdNextPage);
    EXPECT_TRUE(m_kGame.kSent.empty()) << "next on the last page";
    Command(PartyMatchingWin::kCmdPrevPage);
    EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{"14/84 1 20"});
    // No list yet (page count 0): next does nothing.
    Ui().CloseWindow(m_pkWin);
    Ui().OpenWindow(m_pkWin);
    // Removes the request that the reopening itself sent, so only the next command can fill kSent.
    m_kGame.kSent.clear();
    Command(PartyMatchingWin::kCmdNextPage);
    EXPECT_TRUE(m_kGame.kSent.empty());
}

TEST_F(PartyMatchingWinTest, AtMostTwentyRowsWithTheirTexts)
{
    std::vector<std::string> kNames;
    for (int i = 0; i < 23; ++i)
        kNames.push_back("Name" + std::to_string(i));
    Feed(0, 2, 0, kNames);
    SlideListWin* pkList = m_pkWin->GetListBox();
    // The limit applies to rows only: 23 entries were fed and 20 are shown, the last being index
    // 19.
    ASSERT_EQ(pkList->GetRowCount(), 20u);
    EXPECT_STREQ(pkList->GetCellText(19, 0), "Name19");
    EXPECT_STREQ(pkList->GetCellText(19, 1), "Name19 wants a party");
    // Entries past the 20th are still stored, and an index one past the last gives null.
    EXPECT_EQ(m_pkWin->GetEntry(22)->GetName().Text(), "Name22");
    EXPECT_EQ(m_pkWin->GetEntry(23), nullptr);
}

TEST_F(PartyMatchingWinTest, OwnEntryDisablesWhisperAndInviteAndANewListDropsAGoneChoice)
{
    // "Me" is what the owner returns as the own character's name, so row 1 is the player's own
    // entry.
    Feed(0, 1, 1, {"Ann", "Me"});
    Choose(1);
    EXPECT_EQ(m_pkWin->GetSelectedName(), "Me");
    EXPECT_FALSE(m_pkWin->GetWhisperButton()->IsEnabled());
    EXPECT_FALSE(m_pkWin->GetInviteButton()->IsEnabled());
    // The same entry in the next list stays chosen (and the buttons stay off).
    Feed(0, 1, 1, {"Me", "Ann"});
    // The choice follows the name and not the row number: "Me" moved from row 1 to row 0 and the
    // selection went with it.
    EXPECT_EQ(m_pkWin->GetListBox()->GetSelectedRow(), 0);
    EXPECT_FALSE(m_pkWin->GetInviteButton()->IsEnabled());
    // A list without it: the choice is dropped, whisper and invite come back.
    Feed(0, 1, 0, {"Ann"});
    EXPECT_EQ(m_pkWin->GetSelectedName(), "");
    EXPECT_EQ(m_pkWin->GetListBox()->GetSelectedRow(), -1);
    EXPECT_TRUE(m_pkWin->GetWhisperButton()->IsEnabled());
    EXPECT_TRUE(m_pkWin->GetInviteButton()->IsEnabled());
    // Whisper is enabled without a choice, so the command has to check for one itself; it shows
    // the notice and sends nothing.
    Command(PartyMatchingWin::kCmdWhisper);
    EXPECT_EQ(m_kGame.kNotices, std::vector<std::string>{GetTextByHash(PartyMatchingWin::kNoSelectionKey)});
    Choose(0);
    Command(PartyMatchingWin::kCmdWhisper);
    // kSent was not cleared in this test, so this also shows that feeding and choosing send
    // nothing.
    EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{"whisper Ann"});
}

TEST_F(PartyMatchingWinTest, RegisterSendsTheFilteredTextOncePerCoolDown)
{
    Command(PartyMatchingWin::kCmdRegister);
    EXPECT_TRUE(m_kGame.kSent.empty()) << "an empty text is not sent";
    EXPECT_EQ(m_kGame.kNotices, std::vector<std::string>{GetTextByHash(PartyMatchingWin::kEmptyTextKey)});

    Type("Tank wanted");
    Command(PartyMatchingWin::kCmdRegister);
    ASSERT_EQ(m_kGame.kSent, std::vector<std::string>{"14/80 Tank wanted"});
    EXPECT_EQ(m_kGame.kLastText.size(), 128u);
    // "Tank wanted" has 11 characters; the other 117 of the 128 bytes must be zero.
    EXPECT_TRUE(std::all_of(m_kGame.kLastText.begin() + 11, m_kGame.kLastText.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_STREQ(m_pkWin->GetEditBox()->GetText(), "") << "the edit box is cleared";
    EXPECT_FALSE(m_pkWin->GetRegisterButton()->IsEnabled());

    Type("Again");
    // The clock goes from 50000 to 53000. A difference of exactly 3000 still refuses the command;
    // 3001, one millisecond later, lets it through.
    m_kGame.uiNow += 3000;
    Command(PartyMatchingWin::kCmdRegister);
    m_pkWin->Update(0.0f);
    EXPECT_EQ(m_kGame.kSent.size(), 1u) << "3000 ms are not yet more than 3000";
    EXPECT_FALSE(m_pkWin->GetRegisterButton()->IsEnabled());
    m_kGame.uiNow += 1;
    // The button comes back in Update, not by the clock alone.
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(m_pkWin->GetRegisterButton()->IsEnabled());
    Command(PartyMatchingWin::kCmdRegister);
    // The refused command left "Again" in the edit box, so it can be sent now without typing it
    // again.
    EXPECT_EQ(m_kGame.kSent.back(), "14/80 Again");
}

TEST_F(PartyMatchingWinTest, WithdrawComesBackAfterItsCoolDownOnlyWhileRegistered)
{
    Feed(0, 1, 1, {"Me"});
    Command(PartyMatchingWin::kCmdWithdraw);
    // The second command falls in the cool-down and sends nothing.
    Command(PartyMatchingWin::kCmdWithdraw);
    EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{"14/82"});
    EXPECT_FALSE(m_pkWin->GetWithdrawButton()->IsEnabled());
    m_kGame.uiNow += 3001;
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(m_pkWin->GetWithdrawButton()->IsEnabled()) << "still registered";

    // Starts a second cool-down, during which a list arrives that says the player is not
    // registered. When the time is up, that newer flag decides and the button stays off.
    Command(PartyMatchingWin::kCmdWithdraw);
    Feed(0, 1, 0, {"Ann"});
    m_kGame.uiNow += 3001;
    m_pkWin->Update(0.0f);
    EXPECT_FALSE(m_pkWin->GetWithdrawButton()->IsEnabled()) << "no longer registered";
}

TEST_F(PartyMatchingWinTest, InviteNeedsAChoiceAndWaitsForItsCoolDown)
{
    Feed(0, 1, 0, {"Ann", "Bob"});
    Command(PartyMatchingWin::kCmdInvite);
    EXPECT_TRUE(m_kGame.kSent.empty());
    EXPECT_EQ(m_kGame.kNotices.size(), 1u);
    Choose(1);
    Command(PartyMatchingWin::kCmdInvite);
    Choose(0);
    // This invitation, for Ann, falls in the cool-down started by Bob's and is dropped, not held
    // back for later.
    Command(PartyMatchingWin::kCmdInvite);
    EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{"14/2 Bob"});
    EXPECT_FALSE(m_pkWin->GetInviteButton()->IsEnabled()) << "choosing another row keeps a cooling invite off";
    // A new list keeps it off too while it cools.
    Feed(0, 1, 0, {"Ann", "Bob"});
    EXPECT_FALSE(m_pkWin->GetInviteButton()->IsEnabled());
    m_kGame.uiNow += 3001;
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(m_pkWin->GetInviteButton()->IsEnabled());
    Command(PartyMatchingWin::kCmdInvite);
    // Ann was chosen before the new list and is still chosen after it, so no new choice is needed.
    EXPECT_EQ(m_kGame.kSent.back(), "14/2 Ann");
}

TEST_F(PartyMatchingWinTest, TheCurrentPageIsAskedForTenSecondsAfterAList)
{
    m_pkWin->Update(0.0f);
    SetTestWindowClock(500.0f, 0.0f);
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(m_kGame.kSent.empty()) << "no period before the first list";
    // The list arrives at 500 s, which makes the next request due at 510 s: 509.9 is too early and
    // 510.0 is enough.
    Feed(1, 3, 0, {"Ann"});
    SetTestWindowClock(509.9f, 0.0f);
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(m_kGame.kSent.empty());
    SetTestWindowClock(510.0f, 0.0f);
    m_pkWin->Update(0.0f);
    // Asks for page 1, the page being shown, and not for page 0.
    EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{"14/84 1 20"});
    // Hidden: nothing.
    Ui().CloseWindow(m_pkWin);
    m_kGame.kSent.clear();
    // This is 20 seconds after the last request, so an open page would be due again.
    SetTestWindowClock(530.0f, 0.0f);
    m_pkWin->Update(0.0f);
    EXPECT_TRUE(m_kGame.kSent.empty());
}

TEST_F(PartyMatchingWinTest, TabsAndCloseGoToTheOwner)
{
    const std::pair<uintptr_t, const char*> akCases[] = {
        {PartyMatchingWin::kCmdFriendTab, "tab 0"},   {PartyMatchingWin::kCmdGuildTab, "tab 1"},
        {PartyMatchingWin::kCmdWeddingTab, "tab 3"},  {PartyMatchingWin::kCmdPromiseTab, "tab 4"},
        {PartyMatchingWin::kCmdAcademyTab, "tab 5"},  {PartyMatchingWin::kCmdClose, "close"},
    };
    for (const auto& kCase : akCases)
    {
        // Cleared on each pass, so every command must send exactly its one entry.
        m_kGame.kSent.clear();
        Command(kCase.first);
        EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{kCase.second});
    }
    // The counter is not reset in the loop, so this is the total over all six commands.
    EXPECT_EQ(m_kGame.iTooltipHides, 1);
    m_kGame.kSent.clear();
    Command(PartyMatchingWin::kCmdThisTab);
    EXPECT_TRUE(m_kGame.kSent.empty());
}

TEST_F(PartyMatchingWinTest, BuildFailsWithoutTheEditBoxPanel)
{
    UiSceneWriter kWriter;
    AddPartyMatchSceneNodes(kWriter);
    ASSERT_TRUE(kWriter.Remove("TextInput01"));
    // Replaces the scene file that SetUp saved. The fixture's own window is already built, so only
    // the creation below meets the scene without the panel.
    ASSERT_TRUE(kWriter.Save(windowtest::MenuFolder() + "Game/PartyMatching.nif"));
    RecordingMatchOwner kOther;
    EXPECT_EQ(CreatePartyMatchingWin(&kOther, &kOther), nullptr);
}

// Builds on the page's fixture for its texts, folder and recording owner, so the page is open as
// well while the prompt is tested.
class PartyMatchingMsgWinTest : public PartyMatchingWinTest
{
protected:
    void SetUp() override
    {
        PartyMatchingWinTest::SetUp();
        // The message box scene: the panel and three button looks.
        UiSceneWriter kBox;
        kBox.AddRect("Panel01", 0, 0, 300, 100);
        // Each button is 80 wide and starts 90 after the one before: for i = 2 the left edge is 20
        // + 90 = 110 and the right edge is 190. The three looks of a button share one rectangle.
        for (int i = 1; i <= 3; ++i)
            for (const char* pcState : {"Nor", "Click", "Over"})
                kBox.AddRect(("Btn" + std::string(pcState) + "0" + std::to_string(i)).c_str(), 20.0f + 90.0f * (i - 1), 70,
                             100.0f + 90.0f * (i - 1), 90);
        ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
        PartyName kInviter{};
        std::memcpy(kInviter.data(), "Corwin", 6);
        // The invitation is set before the prompt is created, because the prompt takes the
        // inviter's name from there; nothing passes it in.
        PartyInfo::Get().SetInvitation(kInviter, 0.0f);
        m_pkPrompt = CreatePartyMatchingMsgWin(&m_kGame, &m_kGame);
        ASSERT_NE(m_pkPrompt, nullptr);
        Ui().OpenWindow(m_pkPrompt);
        m_pkPrompt->StartTimer(PartyMatchingMsgWin::kAnswerSeconds);
        m_kGame.kSent.clear();
    }
    void TearDown() override
    {
        Ui().SetKeyboard(nullptr);
        // PartyInfo is shared by the whole program, so an invitation left in it would reach the
        // next test.
        PartyInfo::Get().Reset();
        PartyMatchingWinTest::TearDown();
    }
    // Counts accept and refuse answers alone; other requests in kSent don't matter.
    size_t Answers() const
    {
        return static_cast<size_t>(std::count_if(m_kGame.kSent.begin(), m_kGame.kSent.end(),
                                                 [](const std::string& k) { return k == "14/4" || k == "14/5"; }));
    }

    PartyMatchingMsgWin* m_pkPrompt = nullptr;
};

TEST_F(PartyMatchingMsgWinTest, NamesTheInviter)
{
    const std::string kExpected = FormatGameText(GetTextByHash(PartyMatchingMsgWin::kMessageKey), {std::string_view("Corwin")});
    EXPECT_EQ(kExpected, "Corwin invites you into a party.");
    // The two lines are joined, so the test holds wherever the text is broken.
    EXPECT_EQ(TextOf(m_pkPrompt->GetLine(0)) + TextOf(m_pkPrompt->GetLine(1)), kExpected);
    // A text longer than a line goes on in the second; beyond two lines it is dropped.
    m_pkPrompt->SetMessage(std::string(200, 'w').c_str());
    // All 200 characters are the same and have no space between them, so both full lines hold
    // equally many. Twice that number is below 200, which shows that the rest was dropped.
    const size_t uiLine = TextOf(m_pkPrompt->GetLine(0)).size();
    EXPECT_GT(uiLine, 0u);
    EXPECT_EQ(TextOf(m_pkPrompt->GetLine(1)).size(), uiLine);
    EXPECT_LT(2 * uiLine, 200u);
    // A null message empties both lines.
    m_pkPrompt->SetMessage(nullptr);
    EXPECT_EQ(TextOf(m_pkPrompt->GetLine(0)), "");
    EXPECT_EQ(TextOf(m_pkPrompt->GetLine(1)), "");
}

TEST_F(PartyMatchingMsgWinTest, EachPathAnswersExactlyOnce)
{
    enum class Path { Accept, Refuse, Escape, TimeOut };
    for (Path ePath : {Path::Accept, Path::Refuse, Path::Escape, Path::TimeOut})
    {
        // Accept uses the prompt from SetUp. That prompt destroys itself at the end of the pass,
        // so each later path needs a new one.
        if (ePath != Path::Accept)
        {
            m_pkPrompt = CreatePartyMatchingMsgWin(&m_kGame, &m_kGame);
            ASSERT_NE(m_pkPrompt, nullptr);
            Ui().OpenWindow(m_pkPrompt);
            // The clock is set before the timer starts, so the time-out falls at 100 + 15 = 115 s.
            SetTestWindowClock(100.0f, 0.0f);
            m_pkPrompt->StartTimer(PartyMatchingMsgWin::kAnswerSeconds);
        }
        m_kGame.kSent.clear();
        // Holds a reference, so the object stays valid for the calls made after it has answered
        // and asked to be destroyed.
        NiRefPtr<PgWin> spKeep(m_pkPrompt);
        NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
        Ui().SetKeyboard(spKeyboard.get());
        switch (ePath)
        {
        case Path::Accept: m_pkPrompt->OnEvent5(0, 0); break;
        case Path::Refuse: m_pkPrompt->OnEvent5(1, 0); break;
        case Path::Escape:
            spKeyboard->KeyDown(1);
            m_pkPrompt->Update(0.0f);
            // The count is never reset, and the Accept and Refuse passes before this one also
            // press Escape after their answer. A total of 1 shows that an answered prompt no
            // longer handles the key.
            EXPECT_EQ(m_kGame.iEscapes, 1);
            break;
        case Path::TimeOut:
            SetTestWindowClock(114.9f, 0.0f);
            m_pkPrompt->Update(0.0f);
            EXPECT_EQ(Answers(), 0u) << "before 15 s";
            SetTestWindowClock(115.0f, 0.0f);
            m_pkPrompt->Update(0.0f);
            break;
        }
        // Escape and time-out count as a refusal. The whole of kSent is compared, so nothing else
        // may go out with the answer.
        EXPECT_EQ(m_kGame.kSent, std::vector<std::string>{ePath == Path::Accept ? "14/4" : "14/5"});
        // Every other way afterwards (the same frame, before the destroy is processed) sends nothing.
        spKeyboard->KeyDown(1);
        // Well past the deadline, so the next Update meets both the pressed key and a timer that
        // has run out.
        SetTestWindowClock(200.0f, 0.0f);
        m_pkPrompt->Update(0.0f);
        m_pkPrompt->OnEvent5(0, 0);
        m_pkPrompt->OnEvent5(1, 0);
        m_pkPrompt->OnTimeUp();
        EXPECT_EQ(Answers(), 1u);
        // The destruction is only queued until here, which is why the calls above can still reach
        // an open prompt.
        Ui().ProcessEvents();
        EXPECT_FALSE(Ui().IsAlive(m_pkPrompt)) << "the prompt destroys itself";
        Ui().SetKeyboard(nullptr);
    }
}
}  // namespace partymatchwin
