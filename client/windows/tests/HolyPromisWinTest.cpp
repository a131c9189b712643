/*
 * Tests the window that lists a master and disciples, and the small window that asks for a new
 * bond. Member data goes in as the byte records a message carries and is checked as list rows.
 * Commands enter through OnEvent5 or OnEvent, and their effects are read from a recording owner:
 * calls, questions and requests to the world. Questions are answered separately by AnswerBox,
 * which must present the tag the question was asked with. The owner's clock is fixed, since dates
 * and the 120-hour limit depend on it.
 */
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <ctime>
#include <string>
#include <vector>

namespace
{
// Records what the window asks of its owner instead of doing it. Calls these tests don't check
// have empty bodies.
class RecordingPromiseOwner : public PromiseWinOwner
{
public:
    void PrintSystemMessage(const char*) override {}
    void CloseSocialTabWin() override { m_kCalls.push_back("close tab"); }
    void PostCommunityTabEvent(uint32_t uiTab) override { m_kCalls.push_back("tab " + std::to_string(uiTab)); }
    void OpenFriendAddWin() override { m_kCalls.push_back("add friend"); }
    void OpenPromiseAddWin() override { m_kCalls.push_back("add promise"); }
    void AskRemoveFriend(const CharNameKey&) override {}
    void SendPartyInvite(const char*) override {}
    void StartWhisper(const char* pcName) override { m_kCalls.push_back(std::string("whisper ") + pcName); }
    void ShowTextTooltip(const std::vector<TextTooltipLine>&, PgWin*) override {}
    void HideTextTooltipOf(PgWin*) override {}
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
    void BringAddWinToFront(PgWin*) override {}
    void SendToWorld(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    const char* GetOwnCharacterName() const override { return "Me"; }
    void ClosePromiseAddWin() override { ++m_iAddCloses; }
    void ClearEscapeUnhandled() override {}
    int64_t GetCurrentTime() const override { return m_iNow; }
    // Logs the text with its tag, as in "Ann asks #0", because the tag is what links a later
    // answer to its question. True tells the window that the question is being shown.
    bool AskQuestion(const std::string& kText, PgEventSink*, int32_t iTag) override
    {
        m_kQuestions.push_back(kText + " #" + std::to_string(iTag));
        return true;
    }

    std::vector<std::string> m_kCalls;
    std::vector<WindowRequest> m_kSent;
    std::vector<std::string> m_kQuestions;
    int m_iAddCloses = 0;
    int64_t m_iNow = 0;
};

// A sink standing for a question box: its tag is the box's request key.
class PromiseQuestionBox : public PgEventSink
{
public:
    explicit PromiseQuestionBox(int32_t iKey) { SetTag(iKey); }
};

// Builds a name field with the same helper for comparison with request bodies, so the tests don't
// spell out the padding.
std::vector<uint8_t> PromiseName16(const std::string& kName)
{
    std::vector<uint8_t> kOut;
    PutNameField(kOut, kName);
    return kOut;
}

// The status word decides how the row looks: kDovera shows the member as online, 0 as offline and
// never seen, and a stamp from PromiseSeenAt as offline with a date.
PromiseEntry PromiseMember(const std::string& kName, uint8_t ucLevel, uint32_t uiStatus)
{
    PromiseEntry kEntry;
    kEntry.SetName(CharNameKey::FromText(kName));
    kEntry.SetLevel(ucLevel);
    kEntry.SetStatus(uiStatus);
    return kEntry;
}

// Starts from 0, so the word holds the stamp and no online flag.
uint32_t PromiseSeenAt(int64_t iTime)
{
    uint32_t uiWord = 0;
    StatusWord::StampAt(uiWord, iTime);
    return uiWord;
}
}  // namespace

class HolyPromisWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Replaces the texts with short known ones; %s takes the member's name in the questions.
        hudtest::LoadTexts(m_kProgram.Root(), {{0x95F9F1F2, "online"},
                                               {0xF6FF3844, "offline"},
                                               {0xDA01413E, "never"},
                                               {0x37490F2E, "%s asks"},
                                               {0x9DF3B9E1, "leave master %s?"},
                                               {0x8FC3BDED, "dismiss %s?"}});
        // tm counts years from 1900 and months from 0, so this is 20 May 2026, 12:30 local time.
        // Midday keeps a moment one hour earlier on the same date.
        std::tm kTm{};
        kTm.tm_year = 126;
        kTm.tm_mon = 4;
        kTm.tm_mday = 20;
        kTm.tm_hour = 12;
        kTm.tm_min = 30;
        // Lets mktime work out whether daylight saving time applies.
        kTm.tm_isdst = -1;
        m_kGame.m_iNow = static_cast<int64_t>(std::mktime(&kTm));
        m_pkWin = CreateHolyPromisWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
    }
    void TearDown() override
    {
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    // Selects by the name in column 0, then sends command 0, which makes the lower list the one
    // that later commands act on. If no row has the name, an earlier selection stays in place.
    void SelectLower(const std::string& kName)
    {
        SlideListWin* pkList = m_pkWin->GetLowerList();
        for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
            if (kName == pkList->GetCellText(i, 0))
                ASSERT_TRUE(pkList->SelectRow(i));
        m_pkWin->OnEvent5(0, 0);
    }
    // Button 0 confirms and 1 refuses. The event carries the address of a local and the box is a
    // local too, so the window has to finish with both before OnEvent returns.
    void AnswerBox(uint32_t uiButton, int32_t iKey)
    {
        PromiseQuestionBox kBox(iKey);
        m_pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiButton), &kBox);
    }

    hudtest::ProgramFolder m_kProgram;
    RecordingPromiseOwner m_kGame;
    HolyPromisWin* m_pkWin = nullptr;
};

TEST_F(HolyPromisWinTest, RowsShowStateLevelAndLastSeenDate)
{
    EXPECT_EQ(m_pkWin->GetUpperList()->GetRowCount(), 0u) << "no master: no row";
    // The whole data: master, flags (bit 0 empties the disciples), count 3 and the disciples.
    std::vector<uint8_t> kMessage;
    const PromiseEntry kMaster = PromiseMember("Sage", 80, StatusWord::kDovera);
    kMessage.insert(kMessage.end(), kMaster.aucBytes, kMaster.aucBytes + PromiseEntry::kSize);
    // Flags 1, then the count 3 in two bytes, low byte first.
    kMessage.insert(kMessage.end(), {1, 3, 0});
    for (const PromiseEntry& kEntry : {PromiseMember("Ann", 9, PromiseSeenAt(m_kGame.m_iNow - 3600)), PromiseMember("Bob", 10, 0),
                                       PromiseMember("Cid", 11, StatusWord::kDovera)})
        kMessage.insert(kMessage.end(), kEntry.aucBytes, kEntry.aucBytes + PromiseEntry::kSize);
    ASSERT_TRUE(m_pkWin->SetAll(kMessage));
    SlideListWin* pkUpper = m_pkWin->GetUpperList();
    SlideListWin* pkLower = m_pkWin->GetLowerList();
    ASSERT_EQ(pkUpper->GetRowCount(), 1u);
    EXPECT_STREQ(pkUpper->GetCellText(0, 0), "Sage");
    EXPECT_STREQ(pkUpper->GetCellText(0, 1), "online");
    // The last-seen column stays empty for a member who is online.
    EXPECT_STREQ(pkUpper->GetCellText(0, 3), "");
    ASSERT_EQ(pkLower->GetRowCount(), 3u);
    EXPECT_STREQ(pkLower->GetCellText(0, 1), "offline");
    // Ann was seen an hour before the fixed clock, at 11:30 on the same day.
    EXPECT_STREQ(pkLower->GetCellText(0, 3), "2026/5/20");
    EXPECT_STREQ(pkLower->GetCellText(1, 3), "never");
    EXPECT_EQ(pkLower->GetRow(2)->m_kCells[0].m_uiBlue, 0u) << "in the game: yellow";
    EXPECT_EQ(pkLower->GetRow(1)->m_kCells[0].m_uiBlue, 200u) << "away: grey";

    // Level header: by value; a later refresh sorts the same column as text.
    m_pkWin->OnEvent5(7, 0);
    EXPECT_STREQ(pkLower->GetCellText(0, 2), "9");
    EXPECT_STREQ(pkLower->GetCellText(2, 2), "11");
    // The levels are now 8, 10 and 11. As text they sort "10", "11", "8", since the first
    // characters are compared first.
    m_pkWin->SetLevel(CharNameKey::FromText("Ann"), 8);
    EXPECT_STREQ(pkLower->GetCellText(0, 2), "10");
    EXPECT_STREQ(pkLower->GetCellText(2, 2), "8");

    m_pkWin->ClearMaster();
    EXPECT_EQ(pkUpper->GetRowCount(), 0u);
    m_pkWin->RenameMember(CharNameKey::FromText("Bob"), CharNameKey::FromText("Rob"));
    // The stored members keep the order of the message (Ann, Bob, Cid) although the rows were
    // sorted, so Bob is still at index 1.
    EXPECT_EQ(m_pkWin->GetPromises().GetAt(1)->GetName().Text(), "Rob");
}

TEST_F(HolyPromisWinTest, DismissalAsksOnlyAboutMembersActiveInTheLast120Hours)
{
    // The limit is 120 * 3600 = 432000 seconds. Old lies 3600 seconds beyond it and is dismissed
    // without a question; New lies 3600 seconds within it.
    m_pkWin->UpdateMember(PromiseMember("Old", 5, PromiseSeenAt(m_kGame.m_iNow - 121 * 3600)));
    m_pkWin->UpdateMember(PromiseMember("New", 5, PromiseSeenAt(m_kGame.m_iNow - 119 * 3600)));
    // Nothing is selected: nothing happens.
    m_pkWin->OnEvent5(18, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty());

    SelectLower("Old");
    m_pkWin->OnEvent5(18, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{37, 10, PromiseName16("Old")}));
    EXPECT_TRUE(m_kGame.m_kQuestions.empty());

    SelectLower("New");
    // The menu's dismiss event does the same work as command 18.
    m_pkWin->OnEvent(HolyPromisWin::kDismissEvent, 0, nullptr);
    // Dismissal questions use the tag -1, which can't clash with the keys of pending requests, as
    // those count up from 0.
    ASSERT_EQ(m_kGame.m_kQuestions, (std::vector<std::string>{"dismiss New? #-1"}));
    EXPECT_TRUE(m_pkWin->IsDiscipleDismissalPending());
    AnswerBox(1, -1);
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u) << "the second button sends nothing";
    EXPECT_FALSE(m_pkWin->IsDiscipleDismissalPending());
    // Old is still listed too: sending the dismissal does not remove the row.
    EXPECT_EQ(m_pkWin->GetLowerList()->GetRowCount(), 2u);

    // The selection survived the refusal, so the same command asks about New again.
    m_pkWin->OnEvent5(18, 0);
    AnswerBox(0, -1);
    ASSERT_EQ(m_kGame.m_kSent.size(), 2u);
    EXPECT_EQ(m_kGame.m_kSent[1], (WindowRequest{37, 10, PromiseName16("New")}));

    // The master: chosen in the upper list; in the game, so asked first; confirmed sends 37/6.
    m_pkWin->SetMaster(PromiseMember("Sage", 70, StatusWord::kDovera));
    ASSERT_TRUE(m_pkWin->GetUpperList()->SelectRow(0));
    // Command 2 makes the upper list the active one, as command 0 does for the lower. Without it
    // command 18 would still act on New.
    m_pkWin->OnEvent5(2, 0);
    m_pkWin->OnEvent5(18, 0);
    EXPECT_EQ(m_kGame.m_kQuestions.back(), "leave master Sage? #-1");
    EXPECT_TRUE(m_pkWin->IsMasterDismissalPending());
    AnswerBox(0, -1);
    ASSERT_EQ(m_kGame.m_kSent.size(), 3u);
    // The body is empty, whereas dismissing a disciple sends the name.
    EXPECT_EQ(m_kGame.m_kSent[2], (WindowRequest{37, 6, {}}));

    // Whisper to the selected member of the active list.
    m_pkWin->OnEvent5(17, 0);
    EXPECT_EQ(m_kGame.m_kCalls.back(), "whisper Sage");
}

// Raw mouse events reach the same OnEvent as the menu commands. A member is selected first,
// because without one even a mistaken command would do nothing and the test would prove nothing.
TEST_F(HolyPromisWinTest, TheWindowsOwnPressesAndReleasesAreNoMenuCommands)
{
    // A member the whisper and dismiss commands would act on.
    m_pkWin->UpdateMember(PromiseMember("New", 5, PromiseSeenAt(m_kGame.m_iNow - 119 * 3600)));
    SelectLower("New");
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    int32_t aiPointer[2] = {};
    m_pkWin->GetScreenPosition(aiPointer[0], aiPointer[1]);
    // These events name the window itself as the sender and carry the pointer position, while the
    // menu commands are sent with a null sender.
    for (int iKind : {UI_RAW_LEFT_DOWN, UI_RAW_LEFT_PRESSED, UI_RAW_RIGHT_PRESSED, UI_RAW_LEFT_RELEASED, UI_RAW_RIGHT_RELEASED})
        m_pkWin->OnEvent(iKind, reinterpret_cast<uintptr_t>(aiPointer), m_pkWin);
    EXPECT_TRUE(m_kGame.m_kCalls.empty());
    EXPECT_TRUE(m_kGame.m_kQuestions.empty());
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    // The commands themselves still act.
    m_pkWin->OnEvent(HolyPromisWin::kWhisperEvent, 0, nullptr);
    EXPECT_EQ(m_kGame.m_kCalls, (std::vector<std::string>{"whisper New"}));
}

TEST_F(HolyPromisWinTest, EachAnswerNamesItsOwnRequester)
{
    // A request is two 16-byte names, the requester first. The zeroed arrays supply the padding
    // behind the short names.
    uint8_t aucFirst[32] = {};
    uint8_t aucSecond[32] = {};
    std::copy_n("Ann", 3, aucFirst);
    std::copy_n("Me1", 3, aucFirst + 16);
    std::copy_n("Bob", 3, aucSecond);
    std::copy_n("Me2", 3, aucSecond + 16);
    // The returned key is also the tag of the question, so an answer finds its request by it.
    EXPECT_EQ(m_pkWin->AddPendingRequest(aucFirst), 0u);
    EXPECT_EQ(m_pkWin->AddPendingRequest(aucSecond), 1u);
    EXPECT_EQ(m_kGame.m_kQuestions, (std::vector<std::string>{"Ann asks #0", "Bob asks #1"}));

    // Answered in reverse order, so taking the oldest or the latest request instead of the keyed
    // one would mix up the names.
    AnswerBox(1, 1);  // Bob refused
    AnswerBox(0, 0);  // Ann accepted
    AnswerBox(0, 7);  // a key never stored: nothing
    AnswerBox(0, 0);  // Ann's request answered again: nothing
    // Four answers, two requests: the unknown key and the repeated answer send nothing.
    ASSERT_EQ(m_kGame.m_kSent.size(), 2u);
    // Each answer carries both names of its own request, the second name included.
    std::vector<uint8_t> kBob = PromiseName16("Bob");
    const std::vector<uint8_t> kSecondOfBob = PromiseName16("Me2");
    kBob.insert(kBob.end(), kSecondOfBob.begin(), kSecondOfBob.end());
    // The byte after the two names is the answer: 0 for refused here, 1 for accepted below.
    kBob.push_back(0);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{37, 5, kBob}));
    std::vector<uint8_t> kAnn = PromiseName16("Ann");
    const std::vector<uint8_t> kSecondOfAnn = PromiseName16("Me1");
    kAnn.insert(kAnn.end(), kSecondOfAnn.begin(), kSecondOfAnn.end());
    kAnn.push_back(1);
    EXPECT_EQ(m_kGame.m_kSent[1], (WindowRequest{37, 5, kAnn}));
    EXPECT_EQ(m_pkWin->GetPendingRequestCount(), 0u) << "an answered request is forgotten";
    m_pkWin->AddPendingRequest(aucFirst);

    EXPECT_EQ(m_pkWin->GetPendingRequestCount(), 1u);
    m_pkWin->ClearPendingRequests();
    EXPECT_EQ(m_pkWin->GetPendingRequestCount(), 0u);
    // Clearing restarts the numbering as well as emptying the store.
    EXPECT_EQ(m_pkWin->AddPendingRequest(aucFirst), 0u) << "keys start again at 0";
}

TEST_F(HolyPromisWinTest, TabsAndButtonsGoToTheOwner)
{
    // Eight commands but seven recorded calls: one of them leaves no entry with the owner.
    for (uintptr_t uiCommand : {10, 11, 12, 13, 14, 15, 16, 4})
        m_pkWin->OnEvent5(uiCommand, 0);
    EXPECT_EQ(m_kGame.m_kCalls,
              (std::vector<std::string>{"tab 0", "tab 1", "tab 5", "tab 3", "tab 2", "add promise", "close tab"}));
    ASSERT_NE(m_pkWin->GetMenu(), nullptr);
    EXPECT_EQ(m_pkWin->GetMenu()->GetEntryCount(), 2u);
}

TEST_F(HolyPromisWinTest, RequestWindowSendsToTheWorldManager)
{
    HolyPromiseAddWin* pkAdd = CreateHolyPromiseAddWin(nullptr, &m_kGame);
    ASSERT_NE(pkAdd, nullptr);
    pkAdd->SetInputText("Sage");
    // Command 0 submits. It sends the own name followed by the typed one, clears the input and
    // asks the owner to close the window.
    pkAdd->OnEvent5(0, 0);
    pkAdd->OnEvent5(0, 0);  // empty now: nothing sent, still closed
    std::vector<uint8_t> kBody = PromiseName16("Me");
    const std::vector<uint8_t> kTyped = PromiseName16("Sage");
    kBody.insert(kBody.end(), kTyped.begin(), kTyped.end());
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{37, 1, kBody}));
    // Both submits ask for closing, though only the first had a name to send.
    EXPECT_EQ(m_kGame.m_iAddCloses, 2);
    EXPECT_STREQ(pkAdd->GetInput()->GetText(), "");
}
