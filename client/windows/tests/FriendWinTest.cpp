/*
 * Drives the friend list window without the game behind it: a recording owner stands in for the
 * game, and list rows, captions, owner calls and the saved option file are compared with what is
 * expected. The fixture loads its own short texts and a one-row map table first and then builds a
 * new window, so a shown string tells which key or row it came from. Tests feed the window through
 * friend records or through the event numbers its controls send, then read the result back from
 * the list or from the recorder. Texts, tables and the own-name service are global state, which
 * the teardown puts back after each test.
 */
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/friends/FriendListOwner.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/SampleTextsAndSkin.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <ctime>
#include <string>
#include <vector>

namespace
{
// Notes down what the window asks of the game and does nothing else. Calls that matter by order
// and argument become short strings in one list, while repeated or argument-free ones are only
// counted, so a test can compare a whole sequence at once.
class RecordingFriendListOwner : public FriendListOwner
{
public:
    // Printed messages have a list of their own, so that a command's system message does not
    // disturb the order expected in m_kCalls.
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.push_back(pcText); }
    void CloseSocialTabWin() override { m_kCalls.push_back("close tab"); }
    void PostCommunityTabEvent(uint32_t uiTab) override { m_kCalls.push_back("tab " + std::to_string(uiTab)); }
    void OpenFriendAddWin() override { m_kCalls.push_back("add friend"); }
    void OpenPromiseAddWin() override { m_kCalls.push_back("add promise"); }
    void AskRemoveFriend(const CharNameKey& kName) override { m_kCalls.push_back("remove " + kName.Text()); }
    void SendPartyInvite(const char* pcName) override { m_kCalls.push_back(std::string("party ") + pcName); }
    void StartWhisper(const char* pcName) override { m_kCalls.push_back(std::string("whisper ") + pcName); }
    // Keeps only the lines of the latest tooltip. The hide call below leaves them in place, so a
    // test can still read them after the tooltip was put away.
    void ShowTextTooltip(const std::vector<TextTooltipLine>& kLines, PgWin*) override { m_kTooltip = kLines; }
    void HideTextTooltipOf(PgWin*) override { ++m_iTooltipHides; }
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override { ++m_iWheelCalls; }
    void BringAddWinToFront(PgWin*) override { ++m_iAddToFront; }

    std::vector<std::string> m_kPrinted;
    // One string for each call, in the order of arrival: a fixed word, followed by the name or tab
    // number where there is one, as in "whisper Bob" or "tab 2".
    std::vector<std::string> m_kCalls;
    std::vector<TextTooltipLine> m_kTooltip;
    int m_iTooltipHides = 0;
    int m_iWheelCalls = 0;
    int m_iAddToFront = 0;
};

// Builds a record by writing its bytes directly: class id at 20, level at 21, flag at 22, map name
// from 24 and note from 36. The class id is 0 here; a test that needs another one overwrites byte
// 20 afterwards. The note is made from the name, so a row or tooltip showing the wrong friend's
// note is noticed.
FriendRecord Friend(const std::string& kName, uint8_t ucLevel, uint32_t uiStatus, const char* pcMap = "",
                    uint8_t ucFlag = 0)
{
    FriendRecord kRecord;
    kRecord.SetStatus(uiStatus);
    kRecord.SetName(CharNameKey::FromText(kName));
    kRecord.aucBytes[20] = 0;
    kRecord.aucBytes[21] = ucLevel;
    kRecord.aucBytes[22] = ucFlag;
    // The map name has the 12 bytes from 24 to 35. The limit keeps a longer name from running into
    // the note at 36, and a name of exactly 12 characters fills the field without a closing zero.
    for (size_t i = 0; pcMap[i] != '\0' && i < 12; ++i)
        kRecord.aucBytes[24 + i] = static_cast<uint8_t>(pcMap[i]);
    const std::string kNote = "note of " + kName;
    std::copy(kNote.begin(), kNote.end(), kRecord.aucBytes + 36);
    return kRecord;
}

// A status word last seen on the date and hour.
uint32_t SeenOn(uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour)
{
    // The year starts at bit 1, the month at bit 12, the day at 16 and the hour at 21; bit 0 stays
    // clear. A year below 2048 fits under the month. For 14 March 2025 at 8 the parts are 0xFD2,
    // 0x3000, 0xE0000 and 0x1000000, together 0x10E3FD2.
    return (uiYear << 1) | (uiMonth << 12) | (uiDay << 16) | (uiHour << 21);
}

// Reads one column from the top row to the bottom, so a single comparison checks the number of
// rows, their order and their texts. An empty list gives an empty vector.
std::vector<std::string> Column(SlideListWin* pkList, uint32_t uiColumn)
{
    std::vector<std::string> kOut;
    for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
        kOut.push_back(pkList->GetCellText(i, uiColumn));
    return kOut;
}
}  // namespace

// Gives each test a new window, its list and a new recorder. The window holds the address of
// m_kGame, so the recorder has to stay in place for as long as the window is used.
class FriendWinTest : public WindowTest
{
protected:
    // The texts and the map table come before the window, because tests read its captions right
    // after it is built. A failed ASSERT ends the setup at that point, leaving the pointers below
    // it null.
    void SetUp() override
    {
        WindowTest::SetUp();
        // Short texts that differ from one another, so a comparison shows which key was used. The
        // formats keep their places: "seen %d/%d" is for the list and "last %d.%d" for the
        // information tooltip, which tells the two last-seen lines apart.
        hudtest::LoadTexts(m_kProgram.Root(), {{0xB5ECC6AC, "%s is now a friend"},
                                               {0x95F9F1F2, "online"},
                                               {0x87A3EDFF, "seen %d/%d"},
                                               {0xDA01413E, "never"},
                                               {0xD8E95635, "to places"},
                                               {0x352A3F47, "to classes"},
                                               {0xDE033F4D, "Place"},
                                               {0x95A9A8ED, "Class"},
                                               {0x28344C40, "online only"},
                                               {0x708D957F, "everyone"},
                                               {0x95A9DAED, "class %s"},
                                               {0xDE353F4D, "in %s"},
                                               {0x8F909FD1, "playing"},
                                               {0x8B9D917B, "last %d.%d"},
                                               {0x94E2F5DB, "not yet"},
                                               {0xEFE6FA48, "flag on"},
                                               {0xA0989BF4, "flag off"}});
        // These keys belong to the second text table, the one read with GetText2ByHash; the
        // closing true selects it. They cover both states of the option: caption, tooltip and
        // printed message.
        hudtest::LoadTexts(m_kProgram.Root(), {{0x2D524575, "asking"},
                                               {0x7AB19781, "asking tip"},
                                               {0x2C41241E, "requests are asked about"},
                                               {0x3552452F, "refusing"},
                                               {0x72B197C7, "refusing tip"},
                                               {0xCAF12016, "requests are refused"}},
                           true);
        // One map row: the 12-byte key "Hollow" leads to the shown name "Hollowmere". Key and name
        // differ on purpose, so a test can tell a looked-up place from the raw bytes of the
        // record. Any other key has no row.
        DataTableWriter kInfo(MapInfoTable::kLayoutId);
        TableRowBuilder kRow;
        kRow.PutU16(1).PutText("Hollow", 12).PutText("Hollowmere", 32).PutU32(0).PutU32(0).PutU8(0).PutText("Hollow", 12);
        kInfo.AddRow(kRow);
        const std::string kPath = m_kProgram.SystemFile("MapInfo.qzt").string();
        ASSERT_TRUE(kInfo.WriteFile(kPath.c_str()));
        ASSERT_TRUE(MapInfoTable::Load(kPath.c_str()));
        m_pkWin = CreateFriendWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        m_pkList = m_pkWin->GetListBox();
        ASSERT_NE(m_pkList, nullptr);
    }
    // The tables and the option services outlive a test, so they are cleared even when the test
    // did not set them. A name function left behind would give the next test an own character it
    // did not ask for.
    void TearDown() override
    {
        MapInfoTable::Release();
        ClassNameTable::Release();
        hudtest::ReleaseTexts();
        GetOptionServices().getOwnCharacterName = nullptr;
        WindowTest::TearDown();
    }
    // Selects the row whose first column holds the name. A name that is not listed leaves the
    // selection as it was and reports no failure, so the name has to be one the list shows at that
    // moment; under the online filter that excludes friends who are away.
    void Select(const std::string& kName)
    {
        for (uint32_t i = 0; i < m_pkList->GetRowCount(); ++i)
            if (kName == m_pkList->GetCellText(i, 0))
                ASSERT_TRUE(m_pkList->SelectRow(i));
    }

    hudtest::ProgramFolder m_kProgram;
    RecordingFriendListOwner m_kGame;
    FriendWin* m_pkWin = nullptr;
    SlideListWin* m_pkList = nullptr;
};

TEST_F(FriendWinTest, KeepsFiftyFriendsInOrderAndPrintsOnlyNewOnes)
{
    // Offers F100 to F151 and makes every second add quiet. The first 50 are taken, F100 to F149,
    // and the 25 with an even index among them print. F150 is not quiet, but it meets a full list
    // and prints nothing.
    for (int i = 0; i < 52; ++i)
        m_pkWin->AddFriend(Friend("F" + std::to_string(100 + i), 1, StatusWord::kDovera), i % 2 == 1);
    ASSERT_EQ(m_pkWin->GetFriends().GetCount(), 50);
    EXPECT_EQ(m_pkWin->GetFriends().GetAt(49)->GetName().Text(), "F149");
    EXPECT_EQ(m_kGame.m_kPrinted.size(), 25u) << "quiet adds print nothing, a full list ignores new friends";
    EXPECT_EQ(m_kGame.m_kPrinted.front(), "F100 is now a friend");

    // An update of a listed friend replaces the record without a message.
    m_kGame.m_kPrinted.clear();
    // The list is still full here, so this also shows that the limit stops new names only and not
    // updates of listed ones.
    m_pkWin->AddFriend(Friend("F100", 77, StatusWord::kDovera), false);
    EXPECT_TRUE(m_kGame.m_kPrinted.empty());
    EXPECT_EQ(m_pkWin->GetFriends().GetAt(0)->GetLevel(), 77);

    // Removal keeps the order of the others; a rename changes the name in place.
    m_pkWin->RemoveName(CharNameKey::FromText("F101"));
    // F101 stood at index 1, so its removal moves F102 to 1, F103 to 2 and F104 to 3. The rename
    // then touches index 2 alone, and the rename of an unlisted name adds nothing, which keeps the
    // count at 49.
    m_pkWin->RenameFriend(CharNameKey::FromText("F103"), CharNameKey::FromText("Zed"));
    m_pkWin->RenameFriend(CharNameKey::FromText("nobody"), CharNameKey::FromText("Nope"));
    ASSERT_EQ(m_pkWin->GetFriends().GetCount(), 49);
    EXPECT_EQ(m_pkWin->GetFriends().GetAt(1)->GetName().Text(), "F102");
    EXPECT_EQ(m_pkWin->GetFriends().GetAt(2)->GetName().Text(), "Zed");
    EXPECT_EQ(m_pkWin->GetFriends().GetAt(3)->GetName().Text(), "F104");

    // The full list message: cleared, then quiet adds.
    m_pkWin->ClearList();
    m_pkWin->Refresh();
    EXPECT_EQ(m_pkList->GetRowCount(), 0u);
}

TEST_F(FriendWinTest, ClassAndPlaceViewsFillTheColumns)
{
    std::time_t tNow = std::time(nullptr);
    // Today's date is needed because SetOffline takes no date: the window stamps the friend with
    // the current day. The copy is made at once since localtime returns a shared buffer.
    const std::tm kToday = *std::localtime(&tNow);
    // Four cases for the status and place columns: Ann is in the game on a known map, Bob was last
    // seen on a date with a map that has no row, Cid has a status word of 0, and Dan is in the
    // game until SetOffline.
    m_pkWin->AddFriend(Friend("Ann", 9, StatusWord::kDovera, "Hollow", 1), true);
    m_pkWin->AddFriend(Friend("Bob", 10, SeenOn(2025, 3, 14, 8), "Elsewhere"), true);
    m_pkWin->AddFriend(Friend("Cid", 11, 0), true);
    m_pkWin->AddFriend(Friend("Dan", 12, StatusWord::kDovera), true);
    m_pkWin->SetOffline(CharNameKey::FromText("Dan"));

    EXPECT_EQ(Column(m_pkList, 2), (std::vector<std::string>{"9", "10", "11", "12"}));
    // In the class view the last column is a mark, "o" for a friend in the game and "x" for one
    // who is away, whether the absence came with the record or through SetOffline.
    EXPECT_EQ(Column(m_pkList, 3), (std::vector<std::string>{"o", "x", "x", "x"}));
    EXPECT_EQ(m_pkList->GetRow(0)->m_kCells[0].m_uiBlue, 0u) << "in the game: yellow";
    EXPECT_EQ(m_pkList->GetRow(3)->m_kCells[0].m_uiBlue, 200u) << "went away: grey";

    // Command 12 switches between the class and the place view. The button's caption names the
    // view it leads to, not the one being shown, so the place view offers "to classes".
    m_pkWin->OnEvent5(12, 0);
    EXPECT_FALSE(m_pkWin->IsClassView());
    EXPECT_STREQ(m_pkWin->GetViewText()->GetText(), "to classes");
    EXPECT_STREQ(m_pkWin->GetHeaderText(1)->GetText(), "Place");
    // tm_mon counts from 0, so 1 is added to get the month as the list shows it.
    const std::string kSeenToday = "seen " + std::to_string(kToday.tm_mon + 1) + "/" + std::to_string(kToday.tm_mday);
    // Only Ann's map has a row. Bob's key "Elsewhere" is not in the table and Cid and Dan have no
    // map at all; both cases give the dots.
    EXPECT_EQ(Column(m_pkList, 1), (std::vector<std::string>{"Hollowmere", "...", "...", "..."}));
    EXPECT_EQ(Column(m_pkList, 2), (std::vector<std::string>{"online", "seen 3/14", "never", kSeenToday}));
    EXPECT_EQ(Column(m_pkList, 3)[1], "note of Bob");

    m_pkWin->OnEvent5(12, 0);
    EXPECT_TRUE(m_pkWin->IsClassView());
    EXPECT_STREQ(m_pkWin->GetViewText()->GetText(), "to places");
    EXPECT_STREQ(m_pkWin->GetHeaderText(1)->GetText(), "Class");
}

TEST_F(FriendWinTest, OnlineFilterHidesFriendsWhoGoAway)
{
    m_pkWin->AddFriend(Friend("Ann", 1, StatusWord::kDovera), true);
    m_pkWin->AddFriend(Friend("Bob", 1, StatusWord::kDovera), true);
    m_pkWin->OnEvent5(13, 0);
    EXPECT_STREQ(m_pkWin->GetFilterText()->GetText(), "online only");
    // With the filter on, going away takes the row out at once, without a Refresh from the test.
    // Bob stays among the friends and is back in his old place when the filter is turned off.
    m_pkWin->SetOffline(CharNameKey::FromText("Bob"));
    EXPECT_EQ(Column(m_pkList, 0), (std::vector<std::string>{"Ann"}));
    m_pkWin->OnEvent5(13, 0);
    EXPECT_STREQ(m_pkWin->GetFilterText()->GetText(), "everyone");
    EXPECT_EQ(Column(m_pkList, 0), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(FriendWinTest, LevelHeaderSortsByValueAndRefreshesSortAsText)
{
    m_pkWin->AddFriend(Friend("Ann", 10, 0), true);
    m_pkWin->AddFriend(Friend("Bob", 9, 0), true);
    m_pkWin->AddFriend(Friend("Cid", 100, 0), true);
    // Command 20 is the level header. It compares numbers, so 9 comes before 10, while the refresh
    // that follows SetLevel compares the cells as text: "100" before "11" before "9". The levels
    // have one, two and three digits so that the two orders differ.
    m_pkWin->OnEvent5(20, 0);
    EXPECT_EQ(m_pkWin->GetSortColumn(), 2u);
    EXPECT_EQ(Column(m_pkList, 2), (std::vector<std::string>{"9", "10", "100"}));
    m_pkWin->SetLevel(CharNameKey::FromText("Ann"), 11);
    EXPECT_EQ(Column(m_pkList, 2), (std::vector<std::string>{"100", "11", "9"}));
    // Command 18 is the name header. The rows stood as Cid, Ann, Bob after the text sort, so the
    // expected order can only come from this command.
    m_pkWin->OnEvent5(18, 0);
    EXPECT_EQ(Column(m_pkList, 0), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(FriendWinTest, MenuEventsNeedASelectedRowAndActOnItsFriend)
{
    m_pkWin->AddFriend(Friend("Ann", 5, StatusWord::kDovera, "Hollow", 1), true);
    m_pkWin->AddFriend(Friend("Bob", 6, 0), true);
    // These numbers go to OnEvent. The same 18 and 20 given to OnEvent5 sort the list by its
    // headers, so the call used matters as much as the number.
    for (int iEvent : {8, 11, 17, 18, 19, 20})
        m_pkWin->OnEvent(iEvent, 0, nullptr);
    EXPECT_TRUE(m_kGame.m_kCalls.empty()) << "nothing without a selected row";
    EXPECT_TRUE(m_kGame.m_kTooltip.empty());
    EXPECT_EQ(m_kGame.m_iTooltipHides, 0);

    Select("Bob");
    // The list's notices 8 and 11 put away the window's own tooltip.
    m_pkWin->OnEvent(8, 0, nullptr);
    m_pkWin->OnEvent(11, 0, nullptr);
    EXPECT_EQ(m_kGame.m_iTooltipHides, 2);
    m_pkWin->OnEvent(FriendWin::kWhisperEvent, 0, nullptr);
    m_pkWin->OnEvent(FriendWin::kPartyEvent, 0, nullptr);
    // A popup entry arrives as a choice carrying its event number.
    PopupChoice kChoice{FriendWin::kRemoveEvent, 0, 0};
    m_pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), nullptr);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"whisper Bob", "party Bob", "remove Bob"}));

    Select("Ann");
    m_pkWin->OnEvent(FriendWin::kInfoEvent, 0, nullptr);
    // The class line ends after "class " because this test loads no class table. The other lines
    // follow from the record: level 5, flag 1, the map row's name, a status in the game and the
    // note.
    const std::vector<TextTooltipLine> kExpected = {{"Ann", 1, 255, 255}, {"", 255, 255, 255}, {"class "},
                                                    {"LV : 5"},           {"flag on"},         {"in Hollowmere"},
                                                    {"playing"},          {"note of Ann"}};
    EXPECT_EQ(m_kGame.m_kTooltip, kExpected);
    // Without the map in the table the place line is left out; the date gives the last-seen line.
    const std::vector<TextTooltipLine> kAway = FriendWin::InfoLines(Friend("Cid", 7, SeenOn(2025, 12, 1, 3), "Nowhere"));
    // Leaving out the place makes seven lines of the eight, and the status moves from index 6 to
    // 5. Dan has no map either, so his "not yet" is found at 5 as well.
    ASSERT_EQ(kAway.size(), 7u);
    EXPECT_EQ(kAway[5].kText, "last 12.1");
    EXPECT_EQ(FriendWin::InfoLines(Friend("Dan", 7, 0))[5].kText, "not yet");
}

TEST_F(FriendWinTest, CommandsGoToTheOwner)
{
    // Eight commands go in and seven calls come out, so one of them has no recorded call.
    // Comparing the whole list also catches a call that is doubled or out of order.
    for (uintptr_t uiCommand : {9, 10, 11, 24, 25, 26, 27, 28})
        m_pkWin->OnEvent5(uiCommand, 0);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"close tab", "add friend", "tab 1", "tab 2", "tab 3",
                                                           "tab 4", "tab 5"}));
    EXPECT_EQ(m_kGame.m_iTooltipHides, 1) << "closing puts away the window's own tooltip";
    m_pkWin->OnEvent5(23, 0);
    EXPECT_EQ(m_kGame.m_iTooltipHides, 2) << "so does a left click on a row";
    m_pkWin->Update(0.0f);
    EXPECT_EQ(m_kGame.m_iWheelCalls, 1) << "the wheel scrolls the list every frame";
    m_pkWin->BringToFront();
    EXPECT_EQ(m_kGame.m_iAddToFront, 1);
    // The popup menu holds party, whisper and remove.
    ASSERT_NE(m_pkWin->GetMenu(), nullptr);
    ASSERT_EQ(m_pkWin->GetMenu()->GetEntryCount(), 3u);
    // An entry's tag is the event number its choice carries: 19 invites to the party and 17
    // removes the friend. Changing a tag without the window's event handling would make the menu
    // do something else.
    EXPECT_EQ(m_pkWin->GetMenu()->GetEntry(0)->GetEntryTag(), 19u);
    EXPECT_EQ(m_pkWin->GetMenu()->GetEntry(2)->GetEntryTag(), 17u);
}

TEST_F(FriendWinTest, OptionToggleShowsItsTextsAndReachesTheOneOptionWriter)
{
    ASSERT_EQ(m_pkWin->GetAcceptFriendRequests(), 1);
    EXPECT_STREQ(m_pkWin->GetOptionText()->GetText(), "asking");
    // Command 29 turns the option over. The caption, the window's value and the shared option
    // record change together, before anything is saved.
    m_pkWin->OnEvent5(29, 0);
    EXPECT_EQ(m_pkWin->GetAcceptFriendRequests(), 0);
    EXPECT_STREQ(m_pkWin->GetOptionText()->GetText(), "refusing");
    EXPECT_EQ(GetCharacterOptionRecord().ucFriendListToggle, 0);
    m_pkWin->ToggleAcceptRequests();
    EXPECT_STREQ(m_pkWin->GetOptionText()->GetText(), "asking");
    EXPECT_EQ(m_kGame.m_kPrinted, (std::vector<std::string>{"requests are refused", "requests are asked about"}));

    // Another character's record already in the file survives the own character's save, and the
    // option reaches byte 64 of the own 93-byte record.
    GetOptionServices().getOwnCharacterName = [] { return "Hero"; };
    // Starts as 93 zero bytes. Replacing 5 characters by the 5 of "Other" keeps that length, which
    // matters because the file is a row of records of equal size with no separators.
    std::string kOther(kCharacterOptionRecordBytes, '\0');
    kOther.replace(0, 5, "Other");
    kOther[64] = 1;
    m_kProgram.WriteSystemFile("FPLIST.pvk", kOther);
    // Clears the shared record, so that what is saved comes from the toggle and SaveOption below.
    // The window itself stands at 1 after the two toggles above, and the next one makes it 0.
    ResetCharacterOptionRecord(&GetCharacterOptionRecord());
    m_pkWin->ToggleAcceptRequests();
    // SaveOption comes before the file is written, since the file is made from the shared record.
    // The own record is added behind the other one, giving 186 bytes with the option at 93 + 64 =
    // 157.
    m_pkWin->SaveOption();
    ASSERT_TRUE(SaveCharacterOptionRecord());
    const std::vector<uint8_t> kFile = m_kProgram.ReadSystemFile("FPLIST.pvk");
    ASSERT_EQ(kFile.size(), 2u * kCharacterOptionRecordBytes);
    EXPECT_EQ(std::string(kFile.begin(), kFile.begin() + 5), "Other");
    EXPECT_EQ(kFile[64], 1);
    EXPECT_EQ(std::string(kFile.begin() + 93, kFile.begin() + 97), "Hero");
    EXPECT_EQ(kFile[93 + 64], 0);
}

TEST_F(FriendWinTest, BuildFailsWithoutTheList)
{
    // Saves the window's scene again without the list's node. The fixture's window was already
    // built from the whole scene, so only the creation below meets the cut one, and it returns
    // null instead of a window without a list.
    UiSceneWriter kCut;
    AddFriendListSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("Plane01"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/FriendList.nif"));
    EXPECT_EQ(CreateFriendWin(nullptr, &m_kGame), nullptr);
}

// The class column and the information's class line name the class-name table's row of the
// record's class id (the row's text at byte 21); an id without a row names nothing.
TEST_F(FriendWinTest, TheClassColumnAndTheInformationNameTheClassRow)
{
    // The id takes 1 byte, the zeros 4 and the fixed text 16, which puts the shown name at byte
    // 21. The table is loaded after the window was built, so the names have to be looked up when a
    // row is filled.
    DataTableWriter kClasses(ClassNameTable::kLayoutId);
    kClasses.AddRow(TableRowBuilder().PutU8(0).PutZeros(4).PutText("int0", 16).PutTerminatedText("Fighter"));
    kClasses.AddRow(TableRowBuilder().PutU8(1).PutZeros(4).PutText("int1", 16).PutTerminatedText("Cleric"));
    const std::string kPath = m_kProgram.SystemFile("ClassName.qzt").string();
    ASSERT_TRUE(kClasses.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ClassNameTable::Load(kPath.c_str()));
    const struct
    {
        const char* pcName;
        uint8_t ucClass;
        const char* pcShown;
    } kCases[] = {{"Ann", 1, "Cleric"}, {"Bob", 0, "Fighter"}, {"Cid", 7, ""}};
    for (const auto& kCase : kCases)
    {
        FriendRecord kRecord = Friend(kCase.pcName, 3, StatusWord::kDovera);
        kRecord.aucBytes[20] = kCase.ucClass;
        m_pkWin->AddFriend(kRecord, true);
        EXPECT_EQ(FriendWin::InfoLines(kRecord)[2].kText, std::string("class ") + kCase.pcShown) << kCase.pcName;
    }
    EXPECT_EQ(Column(m_pkList, 1), (std::vector<std::string>{"Cleric", "Fighter", ""}));
}

// With the sample data set's texts every caption the window shows names something, at load and
// after each toggle: the view button and headers 2-4 in both views, the filter button both ways,
// the option button's text and tooltip both ways; each is its key's text.
TEST_F(FriendWinTest, TheSampleTextsGiveEveryCaptionInBothViews)
{
    ASSERT_TRUE(windowtest::LoadSampleTexts(m_kDir));
    // A second window is built because the fixture's one was made with the short texts; its
    // captions at load would not be those of the sample data.
    FriendWin* pkWin = CreateFriendWin(nullptr, &m_kGame);
    ASSERT_NE(pkWin, nullptr);
    // The key's text is checked for being empty as well, because an empty caption would otherwise
    // equal an empty text and pass. An ASSERT in here leaves only this lambda, so the remaining
    // captions are still checked.
    const auto Expect = [](const std::string& kWhat, const char* pcShown, const char* pcKeyText) {
        ASSERT_NE(pcShown, nullptr) << kWhat;
        EXPECT_STRNE(pcKeyText, "") << kWhat << ": the sample data has no text for it";
        EXPECT_STREQ(pcShown, pcKeyText) << kWhat;
    };
    // Takes the view button's key first and then those of the four headers, so header i is
    // compared with key 1 + i.
    const auto Texts = [&](const std::string& kWhen, const uint32_t (&auiKeys)[5]) {
        Expect(kWhen + " view button", pkWin->GetViewText()->GetText(), GetTextByHash(auiKeys[0]));
        for (uint32_t i = 0; i < 4; ++i)
            Expect(kWhen + " header " + std::to_string(i + 1), pkWin->GetHeaderText(i)->GetText(),
                   GetTextByHash(auiKeys[1 + i]));
    };
    Texts("at load", {0xD8E95635, 0x4EA49695, 0x4A5F8BA3, 0x8BF7ED01, 0x34329AB0});
    Expect("filter at load", pkWin->GetFilterText()->GetText(), GetTextByHash(0x39428786));
    pkWin->OnEvent5(12, 0);
    Texts("place view", {0x352A3F47, 0x4EA49695, 0xDE033F4D, 0xE7495037, 0x94A8F7F1});
    pkWin->OnEvent5(12, 0);
    // Going back to the class view does not restore the keys used at load: the second and third
    // headers have other keys now. The filter button likewise starts with a key that neither of
    // its two states uses later.
    Texts("class view", {0xD8E95635, 0x4EA49695, 0x95A9A8ED, 0xBDF7ED01, 0x34329AB0});
    for (uint32_t uiKey : {0x28344C40u, 0x708D957Fu})
    {
        pkWin->OnEvent5(13, 0);
        Expect("filter", pkWin->GetFilterText()->GetText(), GetTextByHash(uiKey));
    }
    const struct
    {
        uint32_t uiText;
        uint32_t uiTooltip;
    } kOption[] = {{0x2D524575, 0x7AB19781}, {0x3552452F, 0x72B197C7}, {0x2D524575, 0x7AB19781}};
    // Each case is checked before its toggle, so the three cases cover the state at load, the
    // refusing state and the return to asking.
    for (const auto& kCase : kOption)
    {
        Expect("option", pkWin->GetOptionText()->GetText(), GetText2ByHash(kCase.uiText));
        Expect("option tooltip", pkWin->GetOptionButton()->GetTooltipText(), GetText2ByHash(kCase.uiTooltip));
        pkWin->OnEvent5(29, 0);
    }
    windowtest::ReleaseSampleTexts();
}

// The slide bar spans the list's scroll range after a refresh, and its command makes its position
// the list's first visible row; a right click on a row opens the popup menu at the pointer.
TEST_F(FriendWinTest, TheSlideBarScrollsTheListAndTheMenuOpensAtThePointer)
{
    // Thirty rows are more than the list shows at once, which gives it a scroll range. The range
    // has to exceed 3 for the position set below to lie within it.
    for (int i = 0; i < 30; ++i)
        m_pkWin->AddFriend(Friend("F" + std::to_string(100 + i), 1, StatusWord::kDovera), true);
    SlideBarWin* pkBar = m_pkWin->GetSlideBar();
    ASSERT_NE(pkBar, nullptr);
    ASSERT_GT(m_pkList->GetScrollRange(), 3u);
    EXPECT_EQ(pkBar->m_uiCount, m_pkList->GetScrollRange());
    pkBar->SetPos(3);
    // Moving the bar alone is not what the test relies on: command 15 carries its position over to
    // the list. Row 3 counted from F100 is F103.
    m_pkWin->OnEvent5(15, 0);
    EXPECT_EQ(m_pkList->m_uiTopRow, 3u);
    EXPECT_EQ(m_pkList->GetCellText(m_pkList->m_uiTopRow, 0), std::string("F103"));

    StackPanelWin* pkMenu = m_pkWin->GetMenu();
    ASSERT_NE(pkMenu, nullptr);
    EXPECT_FALSE(pkMenu->IsVisible());
    Ui().SetPointer(123, 77);
    // The count is taken just before the click, so hides from earlier steps do not matter. No row
    // is selected by the test either; opening the menu does not need one, unlike its entries.
    const int iHides = m_kGame.m_iTooltipHides;
    m_pkWin->OnEvent5(22, 0);
    EXPECT_TRUE(pkMenu->IsVisible());
    EXPECT_TRUE(pkMenu->IsEnabled());
    EXPECT_EQ(pkMenu->GetX(), 123);
    EXPECT_EQ(pkMenu->GetY(), 77);
    EXPECT_EQ(m_kGame.m_iTooltipHides, iHides + 1);
}
