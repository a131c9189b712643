// The guild page built from its sample scene: the member rows (level 0 hidden, grade names, the
// sort column), the count lines and the notice view; the member popup by the player's grade; the
// grade and expel requests (their bodies, the name kept while a box is open, refusal ends them,
// the answers); the notice editor and its request (the 400-character body, nothing for an empty
// box, one request while one lives, the refusal box); the bounded notice date.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/guild/GuildNoticeEditorWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace guildwin_tests
{
// Drives the guild window as a player and a server would: event numbers and popup commands go in,
// and three recorders show what came out: m_kSent for requests, kPrinted for printed lines, kCalls
// for calls to the page's owner. The fixture's hooks read plain fields at call time, so a test
// changes the player's grade or guild state simply by assigning to them. Request nodes live in the
// event tree and move on when it is ticked, so the usual order is popup choice, UpdateEventTree,
// Answer, Offer of the reply, and UpdateEventTree again before checking that the node is gone.
// Member rows follow a similar rule: the table is filled first, then Refresh shows it.
class GwOwner : public PromiseWinOwner
{
public:
    // The pointer becomes a std::string directly, so the text must not be null. The fixture's
    // print hook adds to the same list, so a check on kPrinted covers both ways of printing.
    void PrintSystemMessage(const char* pcText) override { kPrinted.push_back(pcText); }
    void CloseSocialTabWin() override { kCalls.push_back("close tab"); }
    // Shares one list with the close and whisper calls, which lets a test check the order between
    // different kinds of call.
    void PostCommunityTabEvent(uint32_t uiTab) override { kCalls.push_back("tab " + std::to_string(uiTab)); }
    void OpenFriendAddWin() override {}
    void OpenPromiseAddWin() override {}
    void AskRemoveFriend(const CharNameKey&) override {}
    void SendPartyInvite(const char*) override {}
    void StartWhisper(const char* pcName) override { kCalls.push_back(std::string("whisper ") + pcName); }
    void ShowTextTooltip(const std::vector<TextTooltipLine>&, PgWin*) override {}
    void HideTextTooltipOf(PgWin*) override {}
    void ListWheelScroll(SlideListWin*, SlideBarWin*) override {}
    void BringAddWinToFront(PgWin*) override {}
    void SendToWorld(const WindowRequest&) override {}
    const char* GetOwnCharacterName() const override { return kOwn.c_str(); }
    void ClosePromiseAddWin() override {}
    void ClearEscapeUnhandled() override {}
    int64_t GetCurrentTime() const override { return 0; }
    bool AskQuestion(const std::string&, PgEventSink*, int32_t) override { return false; }

    std::string kOwn = "Ardent";
    std::vector<std::string> kPrinted;
    std::vector<std::string> kCalls;
};

// A 106-byte member record.
std::vector<uint8_t> Member(const char* pcName, uint8_t ucGrade, uint8_t ucLevel, bool bOnline, uint16_t usNumber = 0)
{
    // The record starts zeroed and takes at most 16 bytes of the name, so a shorter name is
    // zero-padded and a longer one cannot run into the fields behind it.
    std::vector<uint8_t> k(GuildMemberField::kSize, 0);
    std::memcpy(k.data(), pcName, std::min<size_t>(std::strlen(pcName), 16));
    k[GuildMemberField::kGrade] = ucGrade;
    // Stored low byte first: number 100 becomes the bytes 100, 0.
    k[GuildMemberField::kValue16] = uint8_t(usNumber);
    k[GuildMemberField::kValue16 + 1] = uint8_t(usNumber >> 8);
    k[GuildMemberField::kStatus] = bOnline ? 1 : 0;
    k[GuildMemberField::kValueA] = 1;
    k[GuildMemberField::kValueB] = ucLevel;
    return k;
}

// Reads the cells in the order the list shows them, so comparing the result checks the sort order
// and the hidden rows as well as the texts.
std::vector<std::string> Column(SlideListWin* pkList, uint32_t uiColumn)
{
    std::vector<std::string> kOut;
    for (uint32_t i = 0; i < pkList->GetRowCount(); ++i)
        kOut.push_back(pkList->GetCellText(i, uiColumn));
    return kOut;
}

// A missing control and a control without a text both give "", so a comparison fails cleanly
// instead of reading a null pointer.
std::string Txt(PgWinText* pkText)
{
    const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}

// Builds a body that begins with a 16-byte zero-padded name: "Brenna" with {0x41, 0x0C} gives 6
// letters, 10 zeros and the 2 bytes, 18 in all. The copy takes the whole name, so it must be no
// longer than 16 bytes.
std::vector<uint8_t> NameBody(const char* pcName, std::initializer_list<uint8_t> kRest)
{
    std::vector<uint8_t> k(16, 0);
    std::memcpy(k.data(), pcName, std::strlen(pcName));
    k.insert(k.end(), kRest);
    return k;
}

// Plays the server's part by handing a reply to the event tree, where the waiting request nodes
// can read it. The tests judge a reply by its effects and ignore the returned value.
bool Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    return OfferPacketToTree(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
}
}  // namespace guildwin_tests

using namespace guildwin_tests;

class GuildWinTest : public WindowTest
{
protected:
    // The scenes and texts are written before the window is built from them. A failed ASSERT here
    // keeps the test body from running, though TearDown still runs.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleGuildScenes(m_kDir));
        // The message box's scene: its panel and two buttons.
        ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
        hudtest::LoadTexts(m_kProgram.Root(), {{236267817u, "Master"},
                                               {1667795051u, "Vice"},
                                               {218693381u, "Officer"},
                                               {304422436u, "Member"},
                                               {487988255u, "Novice"},
                                               {1672066249u, "Heir"},
                                               {966296978u, "grade"},
                                               {3433242928u, "members %d online %d"},
                                               {2984560703u, "%d h %d min"},
                                               {272432551u, "Expel %s?"},
                                               {2230437361u, "Make %s %s?"},
                                               {3302338035u, "%s expelled"},
                                               {2645866063u, "grade changed"},
                                               {1504807577u, "%Y"},
                                               {2511574947u, "/"},
                                               {1147118229u, "/"},
                                               {1219600035u, "h"},
                                               {3745456977u, "NOTICE"},
                                               {1936350078u, "expel failed"},
                                               {3185446982u, "grade refused"}});
        hudtest::LoadTexts(m_kProgram.Root(), {{2157699049u, "storage %d"}, {1441310432u, "cannot expel"}}, true);
        // The hooks are global and their lambdas capture this fixture, so TearDown has to replace
        // them before the fixture is destroyed.
        GuildWinHooks& h = GetGuildWinHooks();
        h.kInGuild = [this] { return m_bInGuild; };
        // A lower number is a higher grade: with limit 2, grades 0 to 2 pass and 3 fails. Outside
        // a guild the answer is false whatever the grade.
        h.kHasGradeAtMost = [this](uint8_t ucLimit) { return m_bInGuild && m_ucOwnGrade <= ucLimit; };
        h.kIsAcademyMaster = [this] { return m_bAcademyMaster; };
        h.kStorageCount = [] { return 7u; };
        h.kNotice = [this] { return m_kNotice; };
        // The window's requests all go to the world-manager session.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            EXPECT_TRUE(bWorld) << iDepartment << "/" << iCommand;
            // The session check above is an EXPECT, so a request sent to the wrong session fails
            // the test but is still recorded here for the later checks.
            m_kSent.push_back({uint8_t(iDepartment), uint8_t(iCommand), kBody});
        });
        h.kPrint = [this](const char* pcText) { m_kGame.kPrinted.push_back(pcText); };
        EnsureGuildMgr();
        m_pkWin = CreateGuildWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        // The list belongs to the window; this is only a shortcut to it and must not be used after
        // the window is gone.
        m_pkList = m_pkWin->GetMemberList();
        ASSERT_NE(m_pkList, nullptr);
    }
    void TearDown() override
    {
        // Hooks and the request sender go first because they point into this fixture; left in
        // place, they would be called on a destroyed object by whatever runs next.
        GetGuildWinHooks() = GuildWinHooks{};
        SetCharRequestSender({});
        ReleaseGuildMgr();
        // Several tests end with requests still waiting. Releasing the tree keeps such a node from
        // being taken for the living request of its kind in the next test.
        ReleaseEventTree();
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    void SetMembers(const std::vector<std::vector<uint8_t>>& kMembers)
    {
        // Six bytes come before the records, with the member count in the fifth. Four members make
        // 6 + 4 x 106 = 430 bytes. The sixth byte is fixed at 0, so this helper can describe at
        // most 255 members.
        std::vector<uint8_t> kBody = {0, 0, 0, 0, uint8_t(kMembers.size()), 0};
        for (const auto& kMember : kMembers)
            kBody.insert(kBody.end(), kMember.begin(), kMember.end());
        // A failed ASSERT leaves only this helper; the calling test goes on with whatever the
        // table holds.
        ASSERT_TRUE(GetGuildInfo()->StoreRange(kBody));
        // Storing changes the table alone; the rows on screen follow only after Refresh.
        m_pkWin->Refresh();
    }
    void StandardGuild()
    {
        // Each member covers a case: the master, a named grade, a grade without a name, and a
        // level-0 member who is not listed. The numbers 12, 3 and 100 are chosen because they sort
        // differently as text and as numbers.
        SetMembers({Member("Ardent", 0, 40, true, 12), Member("Brenna", 3, 22, true, 3), Member("Corwin", 5, 9, false, 100),
                    Member("Dormant", 4, 0, false)});
    }
    void Select(const std::string& kName)
    {
        // A name that is not listed, such as the level-0 "Dormant", selects nothing and raises no
        // failure, so the earlier selection would stay in force.
        for (uint32_t i = 0; i < m_pkList->GetRowCount(); ++i)
            if (kName == m_pkList->GetCellText(i, 0))
                ASSERT_TRUE(m_pkList->SelectRow(i));
    }
    // The open two-button box of a request node.
    static void Answer(GuildMemberRequest* pkNode, uint32_t uiButton)
    {
        // Button 0 confirms and button 1 refuses. The box appears on a tick of the event tree, so
        // the caller must call UpdateEventTree between the popup choice and this.
        ASSERT_NE(pkNode, nullptr);
        ASSERT_NE(pkNode->GetBox(), nullptr);
        pkNode->GetBox()->TakeResult(uiButton);
    }

    hudtest::ProgramFolder m_kProgram;
    GwOwner m_kGame;
    GuildWin* m_pkWin = nullptr;
    SlideListWin* m_pkList = nullptr;
    // Read by the hooks on each call, so assigning to it takes effect at once; lines already shown
    // change only with the next Refresh.
    bool m_bInGuild = true;
    // 0 is the guild master, and larger numbers are lower grades.
    uint8_t m_ucOwnGrade = 0;
    bool m_bAcademyMaster = false;
    GuildNoticeView m_kNotice;
    // Collects over the whole test and is not cleared in between, so an unchanged size proves that
    // a later step sent nothing.
    std::vector<WindowRequest> m_kSent;
};

TEST_F(GuildWinTest, ListsMembersWithLevelAndShowsGradeNamesSortedByTheColumn)
{
    StandardGuild();
    // The level-0 member stays in the table but is not listed; grade 5 has no name.
    EXPECT_EQ(GetGuildInfo()->GetCount(), 4);
    EXPECT_EQ(Column(m_pkList, 0), (std::vector<std::string>{"Ardent", "Brenna", "Corwin"}));
    EXPECT_EQ(Column(m_pkList, 3), (std::vector<std::string>{"Master", "Member", "default"}));
    // Numbers sort as text: "100" before "12" before "3".
    m_pkWin->OnEvent5(22, 0);
    // Event 22 re-sorts the list by the number column at once, without a Refresh.
    EXPECT_EQ(Column(m_pkList, 4), (std::vector<std::string>{"100", "12", "3"}));
    // A refresh keeps the chosen column.
    m_pkWin->Refresh();
    // The names follow their numbers in text order: Corwin 100, Ardent 12, Brenna 3.
    EXPECT_EQ(Column(m_pkList, 0), (std::vector<std::string>{"Corwin", "Ardent", "Brenna"}));
    // The total counts the unlisted level-0 member too, hence 4 with three rows shown; Ardent and
    // Brenna are the two online.
    EXPECT_EQ(Txt(m_pkWin->GetLine(0)), "members 4 online 2");
    EXPECT_EQ(Txt(m_pkWin->GetLine(3)), "storage 7");
    EXPECT_TRUE(m_pkWin->GetNoticeButton()->IsVisible());
    // Outside a guild the first three lines are hidden; a member of grade 3 sees no notice button.
    m_ucOwnGrade = 3;
    // Both fields change before a single Refresh. With m_bInGuild false the grade hook refuses
    // every limit as well, whatever grade is set.
    m_bInGuild = false;
    m_pkWin->Refresh();
    EXPECT_FALSE(m_pkWin->GetLine(0)->IsVisible());
    EXPECT_FALSE(m_pkWin->GetNoticeButton()->IsVisible());
}

TEST_F(GuildWinTest, PopupOffersTheItemsOfThePlayersGradeAndRow)
{
    StandardGuild();
    struct Case
    {
        uint8_t ucOwnGrade;
        bool bAcademyMaster;
        const char* pcRow;
        std::vector<uint32_t> kOffered;
    };
    // The vectors are compared in order, so the sequence of the menu items counts too. The master
    // gets one item on his own row and the full set on Brenna's, where 33 is absent. Grades 1 and
    // 2 keep only the last items, and being academy master adds 1010 even at grade 3. The last
    // case offers nothing.
    const Case kCases[] = {
        {0, false, "Ardent", {1011}},
        {0, false, "Brenna", {31, 32, 34, 35, 36, 1011, 37, 38}},
        {1, false, "Brenna", {37, 38}},
        {2, false, "Brenna", {38}},
        {3, true, "Brenna", {1010, 38}},
        {3, false, "Ardent", {}},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(std::string(kCase.pcRow) + " grade " + std::to_string(kCase.ucOwnGrade));
        m_ucOwnGrade = kCase.ucOwnGrade;
        m_bAcademyMaster = kCase.bAcademyMaster;
        m_kGame.kOwn = "Ardent";
        Select(kCase.pcRow);
        m_pkWin->OnEvent5(23, 0);
        EXPECT_EQ(m_pkWin->GetOfferedCommands(), kCase.kOffered);
        // With nothing to offer there is no menu at all. The last case follows one that had a
        // menu, so it also shows that the old menu does not linger.
        EXPECT_EQ(m_pkWin->GetMenu() != nullptr, !kCase.kOffered.empty());
    }
}

// The popup's academy appointments start the academy's request nodes: the named one with the row's
// member, the self-appointment with the player's own name; a refusal prints and starts nothing.
TEST_F(GuildWinTest, AcademyAppointmentsStartTheAcademysRequestsWithTheirNames)
{
    StandardGuild();
    m_kGame.kOwn = "Ardent";
    Select("Brenna");
    m_pkWin->HandlePopupChoice(GuildWin::kCmdAppointAcademy);
    // The request object can be read even when nothing was started, so an empty name is the sign
    // that the choice was refused.
    EXPECT_TRUE(GetAcademyAppointRequest()->GetName().IsEmpty()) << "not the academy master";
    ASSERT_FALSE(m_kGame.kPrinted.empty());
    m_bAcademyMaster = true;
    Select("Corwin");
    // The count is kept because two refusals may print the same text, which a look at the last
    // line could not tell apart.
    const size_t uiPrinted = m_kGame.kPrinted.size();
    m_pkWin->HandlePopupChoice(GuildWin::kCmdAppointAcademy);
    EXPECT_TRUE(GetAcademyAppointRequest()->GetName().IsEmpty()) << "grade 4 and below are refused";
    EXPECT_EQ(m_kGame.kPrinted.size(), uiPrinted + 1);
    Select("Brenna");
    m_pkWin->HandlePopupChoice(GuildWin::kCmdAppointAcademy);
    EXPECT_EQ(GetAcademyAppointRequest()->GetName().Text(), "Brenna");

    m_ucOwnGrade = 1;
    m_pkWin->HandlePopupChoice(GuildWin::kCmdAppointSelf);
    EXPECT_TRUE(GetAcademySelfAppointRequest()->GetName().IsEmpty()) << "only the guild master";
    m_ucOwnGrade = 0;
    m_pkWin->HandlePopupChoice(GuildWin::kCmdAppointSelf);
    EXPECT_EQ(GetAcademySelfAppointRequest()->GetName().Text(), "Ardent");
    // The two appointments are separate objects, compared as void pointers so that their types
    // need not match. The check after this shows that starting the second left the first one's
    // name alone.
    EXPECT_NE(static_cast<void*>(GetAcademyAppointRequest()), static_cast<void*>(GetAcademySelfAppointRequest()));
    EXPECT_EQ(GetAcademyAppointRequest()->GetName().Text(), "Brenna");
}

TEST_F(GuildWinTest, ExpelAsksSendsTheNameOnceAndKeepsTheNameOfItsOpenBox)
{
    StandardGuild();
    Select("Brenna");
    m_pkWin->HandlePopupChoice(GuildWin::kCmdExpel);
    // The choice only creates the request; this tick opens its question box.
    UpdateEventTree(0.0f);
    GuildMemberRequest* pkNode = FindGuildMemberRequest(GuildMemberRequest::Kind::kExpel);
    ASSERT_NE(pkNode, nullptr);
    ASSERT_NE(pkNode->GetBox(), nullptr);
    // Another row's expel while the box is open does not change whom the box asks about.
    Select("Corwin");
    m_pkWin->HandlePopupChoice(GuildWin::kCmdExpel);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kExpel), pkNode);
    // The second choice finds the living request of its kind and leaves it unchanged. Otherwise
    // confirming a question about Brenna would expel Corwin.
    EXPECT_EQ(pkNode->GetName().Text(), "Brenna");
    Answer(pkNode, 0);
    // Two choices were made, but there is one node and so one request.
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].ucDepartment, 29);
    EXPECT_EQ(m_kSent[0].ucCommand, 14);
    EXPECT_EQ(m_kSent[0].kBody, NameBody("Brenna", {}));
    // The result prints and ends the node; it is offered on, never taken.
    Offer(29, 15, NameBody("Brenna", {0x41, 0x0C}));
    // The bytes 0x41, 0x0C are the result code, low byte first: 0x0C41 is 3137, the code for a
    // successful expulsion.
    EXPECT_EQ(m_kGame.kPrinted.back(), "Brenna expelled");
    // The reply only marks the node as finished; it leaves the tree on the next tick, so the
    // search for it has to come after this.
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kExpel), nullptr);
}

TEST_F(GuildWinTest, RefusedBoxEndsTheRequestAndTheNextChoiceAsksAgain)
{
    StandardGuild();
    Select("Brenna");
    // The offset from kCmdGradeFirst is the new grade: + 1 asks for grade 1, and the + 3 used
    // below is read back as GetGrade() == 3.
    m_pkWin->HandlePopupChoice(GuildWin::kCmdGradeFirst + 1);
    UpdateEventTree(0.0f);
    GuildMemberRequest* pkNode = FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade);
    Answer(pkNode, 1);
    EXPECT_TRUE(m_kSent.empty());
    // Button 1 sends nothing and ends the node, which frees the kind for the next member after
    // this tick.
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade), nullptr);

    Select("Corwin");
    m_pkWin->HandlePopupChoice(GuildWin::kCmdGradeFirst + 3);
    UpdateEventTree(0.0f);
    pkNode = FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade);
    ASSERT_NE(pkNode, nullptr);
    EXPECT_EQ(pkNode->GetGrade(), 3);
    Answer(pkNode, 0);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].ucCommand, 22);
    // The request is the 16-byte name and the grade, 17 bytes. Its reply repeats both and adds a
    // two-byte result, 19 bytes in all.
    EXPECT_EQ(m_kSent[0].kBody, NameBody("Corwin", {3}));
    // A short answer is dropped and the node waits on; the full one ends it.
    UpdateEventTree(10.0f);
    Offer(29, 23, NameBody("Corwin", {3}));
    // The reply just offered has 17 bytes and lacks the result, so the node must still be there
    // after a tick.
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade), pkNode);
    Offer(29, 23, NameBody("Corwin", {3, 0xEE, 0x0C}));  // 3310
    EXPECT_EQ(m_kGame.kPrinted.back(), "grade changed");
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade), nullptr);

    // A request the server never answers ends after the wait: the kind is free again.
    m_pkWin->HandlePopupChoice(GuildWin::kCmdGradeFirst + 3);
    UpdateEventTree(100.0f);
    pkNode = FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade);
    Answer(pkNode, 0);
    // Halfway through the wait the node must still be alive, so that a slow reply finds its
    // request.
    UpdateEventTree(100.0f + GuildMemberRequest::kAnswerWait / 2);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade), pkNode);
    UpdateEventTree(101.0f + GuildMemberRequest::kAnswerWait);
    // A second tick past the deadline gives the tree a pass in which to drop a node that ended in
    // the first.
    UpdateEventTree(102.0f + GuildMemberRequest::kAnswerWait);
    EXPECT_EQ(FindGuildMemberRequest(GuildMemberRequest::Kind::kGrade), nullptr);
}

TEST_F(GuildWinTest, NoticeViewBreaksALongWordAtTheWidthAndDateStaysBounded)
{
    StandardGuild();
    // 200 letters without a space leave no natural place to break, so the view has to cut inside
    // the word.
    m_kNotice.kText = std::string(200, 'W') + "\nsecond";
    m_kNotice.kWriter = "Ardent";
    m_kNotice.iTime = 1700000000;
    m_pkWin->Refresh();
    SlideListWin* pkNotice = m_pkWin->GetNoticeList();
    // At least 11 rows are needed: eight (0 to 7) before the text, two or more pieces of the long
    // word, and one for "second".
    ASSERT_GT(pkNotice->GetRowCount(), 10u);
    EXPECT_EQ(std::string(pkNotice->GetCellText(1, 0)), "NOTICE");
    std::string kJoined;
    for (uint32_t i = 8; i < pkNotice->GetRowCount(); ++i)
    {
        const std::string kRow = pkNotice->GetCellText(i, 0);
        // Each text row starts with three blanks, which are taken off before joining. The "|"
        // added after each row marks where it ended.
        ASSERT_EQ(kRow.rfind("   ", 0), 0u);
        kJoined += kRow.substr(3) + "|";
    }
    // The long word is cut into pieces that together are the word; the line break stays one.
    std::string kWord;
    for (char c : kJoined)
        if (c == 'W')
            kWord += c;
    // Exactly 200 means that no letter was lost or doubled at a cut.
    EXPECT_EQ(kWord.size(), 200u);
    // The bars on both sides show that "second" has a row to itself, so the line break was kept
    // and not merged with the word.
    EXPECT_NE(kJoined.find("|second|"), std::string::npos);
    // A year text of "%Y" stands for itself; the whole date is at most 30 bytes.
    const std::string kDate = GuildNoticeDate(1700000000);
    EXPECT_LE(kDate.size(), 30u);
    // The year text goes into the date as it is and is not used as a time format, so its percent
    // sign comes through unchanged.
    EXPECT_NE(kDate.find("%Y"), std::string::npos);
    // Texts that make the date longer than 30 bytes give no date rather than a cut one.
    hudtest::LoadTexts(m_kProgram.Root(), {{1504807577u, "year-of-the-long-calendar-name"}});
    // The year text alone is 30 characters long, so whatever the date adds to it passes the limit
    // and the result is empty.
    EXPECT_EQ(GuildNoticeDate(1700000000), "");
}

TEST_F(GuildWinTest, NoticeButtonOpensTheEditorByGrade)
{
    StandardGuild();
    m_ucOwnGrade = 2;
    // The event goes straight to the window, so this tests the handler's own grade check and not
    // merely whether the button is shown.
    m_pkWin->OnEvent5(25, 0);
    EXPECT_TRUE(m_pkWin->GetNoticeEditor()->IsVisible());
    // Closed again so that the check for grade 3 cannot see the editor left open by grade 2.
    UiWindowManager::Get().CloseWindow(m_pkWin->GetNoticeEditor());
    m_ucOwnGrade = 3;
    m_pkWin->OnEvent5(25, 0);
    EXPECT_FALSE(m_pkWin->GetNoticeEditor()->IsVisible());
}

TEST(GuildNoticeBodyTest, FourHundredCharactersGiveLength401AndBody403)
{
    const std::vector<uint8_t> kBody = BuildGuildNoticeBody(std::string(400, 'n'));
    ASSERT_EQ(kBody.size(), 403u);
    // The length counts the closing zero: 400 + 1 = 401, or 0x0191, stored as 0x91, 0x01. With the
    // two length bytes the body is 403 long.
    EXPECT_EQ(kBody[0] | (kBody[1] << 8), 401);
    EXPECT_EQ(kBody[2], 'n');
    // The text starts at index 2, so its last letter is at 2 + 399 = 401 and the closing zero at
    // 402.
    EXPECT_EQ(kBody[401], 'n');
    EXPECT_EQ(kBody[402], 0);
    const std::vector<uint8_t> kLines = BuildGuildNoticeBody("a\nb");
    // The line break stays a single byte: three characters and the zero give length 4.
    EXPECT_EQ(kLines, (std::vector<uint8_t>{4, 0, 'a', '\n', 'b', 0}));
}

TEST_F(GuildWinTest, EditorShowsItsPanelBehindTheNoticeBox)
{
    GuildNoticeEditorWin* pkEditor = m_pkWin->GetNoticeEditor();
    ASSERT_NE(pkEditor, nullptr);
    // The sample scene's "Panel01" sits at (4, 22) of the frame.
    PgWinImage* pkPanel = nullptr;
    // NextChildWin moves this index on with each call and returns null after the last child, which
    // ends the loop.
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = pkEditor->NextChildWin(uiIndex))
        if (auto* pkImage = dynamic_cast<PgWinImage*>(pkChild); pkImage && pkImage->GetX() == 4 && pkImage->GetY() == 22)
            pkPanel = pkImage;
    ASSERT_NE(pkPanel, nullptr);
    // Finding an image at the right place is not enough; it must also carry the game window
    // texture, or the panel would not be drawn from it.
    EXPECT_EQ(pkPanel->GetTexture(), FindUiTexture(kGameWinTexture));
}

TEST_F(GuildWinTest, EditorSendsOneRequestForATextAndNothingForAnEmptyBox)
{
    GuildNoticeEditorWin* pkEditor = m_pkWin->GetNoticeEditor();
    ASSERT_NE(pkEditor, nullptr);
    UiWindowManager::Get().OpenWindow(pkEditor);
    pkEditor->OnEvent5(GuildNoticeEditorWin::kCmdOk, 0);
    EXPECT_FALSE(pkEditor->IsVisible());
    // Requests are sent on a tick, so without this one the two checks below would pass even if a
    // request had been created.
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildNoticeRequest(), nullptr);
    EXPECT_TRUE(m_kSent.empty());

    UiWindowManager::Get().OpenWindow(pkEditor);
    // The text has to be set after opening, since every opening empties the box.
    pkEditor->GetBox()->SetText("Meet at dawn");
    pkEditor->OnEvent5(GuildNoticeEditorWin::kCmdOk, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].ucCommand, 16);
    EXPECT_EQ(m_kSent[0].kBody, BuildGuildNoticeBody("Meet at dawn"));
    // A second OK before the answer sends nothing more.
    UiWindowManager::Get().OpenWindow(pkEditor);
    pkEditor->GetBox()->SetText("Meet at dusk");
    pkEditor->OnEvent5(GuildNoticeEditorWin::kCmdOk, 0);
    UpdateEventTree(0.0f);
    EXPECT_EQ(m_kSent.size(), 1u);
    // A refusal shows the box and ends the node.
    EXPECT_EQ(dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal()), nullptr);
    Offer(29, 17, {0x10, 0x00});
    EXPECT_NE(dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal()), nullptr);
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildNoticeRequest(), nullptr);
}

// Every opening empties the box and gives it the keyboard; an accepted notice (3137) shows no box
// and still ends the node.
TEST_F(GuildWinTest, EditorOpensEmptyAndAnAcceptedNoticeEndsTheNodeWithoutABox)
{
    GuildNoticeEditorWin* pkEditor = m_pkWin->GetNoticeEditor();
    ASSERT_NE(pkEditor, nullptr);
    UiWindowManager::Get().OpenWindow(pkEditor);
    pkEditor->GetBox()->SetText("draft");
    UiWindowManager::Get().CloseWindow(pkEditor);
    // Closing must give up the keyboard, or typing would go on into a hidden box.
    EXPECT_FALSE(pkEditor->GetBox()->IsFocused());
    UiWindowManager::Get().OpenWindow(pkEditor);
    EXPECT_STREQ(pkEditor->GetBox()->GetText(), "") << "the old text is never preloaded";
    EXPECT_TRUE(pkEditor->GetBox()->IsFocused());

    pkEditor->GetBox()->SetText("Line one\nLine two");
    pkEditor->OnEvent5(GuildNoticeEditorWin::kCmdOk, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].kBody, BuildGuildNoticeBody("Line one\nLine two"));
    ASSERT_NE(FindGuildNoticeRequest(), nullptr);
    Offer(29, 17, {0x41, 0x0C});  // 3137
    // Unlike the refusal in the test before, code 3137 brings up no box, yet the node ends just
    // the same.
    EXPECT_EQ(dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal()), nullptr);
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildNoticeRequest(), nullptr);
}

// The invitation button asks the in-game state for its invitation only for a member of grade 1 or
// better; outside a guild or below that grade a box says why and nothing is asked.
TEST_F(GuildWinTest, TheInvitationGoesToTheStateOnlyForAGradeThatMayInvite)
{
    struct Invitations final : GuildWinStateOwner
    {
        void InviteToGuild() override { ++iCount; }
        int iCount = 0;
    } kState;
    SetGuildWinStateOwner(&kState);
    // Takes the local owner out again even when a failed ASSERT leaves the test early. It is
    // declared after kState and so destroyed before it, which means the window never holds a
    // pointer to a dead object.
    struct Uninstall
    {
        ~Uninstall() { SetGuildWinStateOwner(nullptr); }
    } kUninstall;
    StandardGuild();
    // The owner's counter is not reset between cases, so the expected values run 0, 0, 1, 2. The
    // first case has grade 0 and is still refused, because being in a guild is required as well.
    const struct
    {
        bool bInGuild;
        uint8_t ucGrade;
        int iInvitations;  // counted since the first case
        bool bBox;
    } kCases[] = {{false, 0, 0, true}, {true, 2, 0, true}, {true, 1, 1, false}, {true, 0, 2, false}};
    for (const auto& kCase : kCases)
    {
        SCOPED_TRACE(std::to_string(kCase.bInGuild) + " grade " + std::to_string(kCase.ucGrade));
        m_bInGuild = kCase.bInGuild;
        m_ucOwnGrade = kCase.ucGrade;
        m_pkWin->OnEvent5(12, 0);
        EXPECT_EQ(kState.iCount, kCase.iInvitations);
        MessageWin* pkBox = dynamic_cast<MessageWin*>(UiWindowManager::Get().GetCurrentModal());
        EXPECT_EQ(pkBox != nullptr, kCase.bBox);
        // Removed before the next case, which would otherwise find this box as the current modal
        // and take it for its own.
        if (pkBox != nullptr)
            UiWindowManager::Get().DestroyWindow(pkBox);
    }
}

// Each result code of the expel and grade answers: its printed line, its box, or nothing.
TEST_F(GuildWinTest, EachResultCodeOfTheAnswersShowsItsLineOrBox)
{
    const auto OpenBoxes = &windowtest::OpenMessageBoxes;
    struct Case
    {
        bool bExpel;
        uint16_t usResult;
        const char* pcPrinted;
        const char* pcBox;
    };
    // The same code can mean different things for the two requests: 3137 reports success for an
    // expulsion but shows nothing for a grade change. Code 3309 is silent too.
    const Case akCases[] = {
        {true, 3137, "Brenna expelled", ""}, {true, 3321, "", "cannot expel"}, {true, 3302, "", "expel failed"},
        {false, 3304, "", "grade refused"},  {false, 3308, "", "grade refused"}, {false, 3310, "grade changed", ""},
        {false, 3309, "", ""},               {false, 3137, "", ""},
    };
    StandardGuild();
    for (const Case& k : akCases)
    {
        const auto eKind = k.bExpel ? GuildMemberRequest::Kind::kExpel : GuildMemberRequest::Kind::kGrade;
        Select("Brenna");
        m_pkWin->HandlePopupChoice(k.bExpel ? GuildWin::kCmdExpel : GuildWin::kCmdGradeFirst + 3);
        UpdateEventTree(0.0f);
        Answer(FindGuildMemberRequest(eKind), 0);
        // Taken after the answer, so that only boxes opened by the reply count as new below.
        const std::vector<MessageWin*> kBefore = OpenBoxes();
        // Emptied so that a line from an earlier case cannot pass for this one's.
        m_kGame.kPrinted.clear();
        // The code is split low byte first: 3302 is 0x0CE6 and becomes 0xE6, 0x0C.
        const uint8_t ucLow = uint8_t(k.usResult);
        const uint8_t ucHigh = uint8_t(k.usResult >> 8);
        // Each reply command is one above its request: 14 is answered by 15, and 22 by 23. The
        // grade reply carries the grade between name and result, and the expel reply does not.
        Offer(29, k.bExpel ? 15 : 23,
              k.bExpel ? NameBody("Brenna", {ucLow, ucHigh}) : NameBody("Brenna", {3, ucLow, ucHigh}));
        EXPECT_EQ(m_kGame.kPrinted.empty() ? std::string() : m_kGame.kPrinted.back(), k.pcPrinted) << k.usResult;
        std::string kBox;
        for (MessageWin* pkBox : OpenBoxes())
            if (std::find(kBefore.begin(), kBefore.end(), pkBox) == kBefore.end())
            {
                // A box without a text adds "?", so it cannot pass for no box. Texts are appended,
                // so a second box would also spoil the comparison.
                const UiLabel* pkLine = pkBox->GetLine(0);
                kBox += pkLine != nullptr && pkLine->GetText() != nullptr ? pkLine->GetText() : "?";
                pkBox->TakeResult(MessageWin::RESULT_FIRST);
            }
        EXPECT_EQ(kBox, k.pcBox) << k.usResult;
        UpdateEventTree(0.0f);
        // Every answer ends its request.
        EXPECT_EQ(FindGuildMemberRequest(eKind), nullptr) << k.usResult;
    }
}

// The close button closes the community page; the page buttons ask the state for the friends,
// party-matching, wedding, mentor and academy pages, in that command order.
TEST_F(GuildWinTest, CloseAndPageButtonsGoToTheState)
{
    for (uintptr_t uiCommand : {10u, 26u, 27u, 28u, 29u, 30u})
        m_pkWin->OnEvent5(uiCommand, 0);
    // Command 10 closes, and 26 to 30 ask for pages 0, 2, 3, 4 and 5; none of these buttons asks
    // for page 1.
    EXPECT_EQ(m_kGame.kCalls, (std::vector<std::string>{"close tab", "tab 0", "tab 2", "tab 3", "tab 4", "tab 5"}));
}

// The guild-war button raises event 44 to the page's owner (the in-game state opens the war
// board); the guild-menu button broadcasts event 41 from the event tree's root (the tournament
// mode opens its menu). Neither reaches the other's listener.
TEST_F(GuildWinTest, TheWarAndMenuButtonsRaiseTheirEvents)
{
    struct OwnerSink : PgEventSink
    {
        void OnEvent(int iKind, uintptr_t, PgEventSink*) override { m_kKinds.push_back(iKind); }
        std::vector<int> m_kKinds;
    };
    class RootEar : public PgEventNode
    {
    public:
        void OnEvent(int iKind, uintptr_t, PgEventSink*) override
        {
            // Other kinds may pass through the tree, so only the two under test are kept.
            if (iKind == 41 || iKind == 44)
                m_kKinds.push_back(iKind);
        }
        std::vector<int> m_kKinds;
    };
    OwnerSink kOwner;
    // Nothing here attaches the node: creating it is enough for it to hear the broadcast. The
    // reference keeps it readable until the checks are done.
    NiRefPtr<RootEar> spEar = new RootEar();
    // The window outlives this test's local kOwner, so its own owner is kept here and put back
    // before the end.
    PgEventSink* pkSavedOwner = m_pkWin->GetOwner();
    m_pkWin->SetOwner(&kOwner);
    m_pkWin->OnEvent5(11, 0);
    EXPECT_EQ(kOwner.m_kKinds, (std::vector<int>{44}));
    EXPECT_TRUE(spEar->m_kKinds.empty());
    m_pkWin->OnEvent5(13, 0);
    EXPECT_EQ(spEar->m_kKinds, (std::vector<int>{41}));
    // Still just the one 44: the menu's broadcast did not reach the owner as well.
    EXPECT_EQ(kOwner.m_kKinds, (std::vector<int>{44}));
    m_pkWin->SetOwner(pkSavedOwner);
    FinishEventTree();
}
