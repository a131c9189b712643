// The guild manager's answers (invitations with their boxes, "AgRej" and the dice game, the
// academy's automatic refusal, result codes and notices, members leaving and connecting), the
// guild list controller's pages and requests, and the in-game state's area watch and tournament
// storage handlers reached through the dispatcher. Requests are recorded byte for byte.
#include "client/app/framework/PgEventNode.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/guild/GuildListController.h"
#include "client/characters/guild/GuildMap.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/records/HandleKinds.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/states/game/handlers/GameChar59.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/frame/GameDispatchTable.h"
#include "client/data/records/AreaWatchList.h"
#include "client/states/tests/HandleKindSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>
#include <vector>

namespace game_char59_tests
{
// One request as the recording sender saw it. The defaulted equality compares all four fields, so
// comparing two vectors of these checks destination, department, command, body bytes and the order
// of sending at once.
struct Sent
{
    bool bWorld;
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const Sent&) const = default;
};

// Stands in for the window that owns a controller and sorts what it hears: notice texts go to one
// list, the kinds of other events to the second. A test can so check that an action raised an
// event without a notice, or the reverse.
struct NoticeSink : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // The data of a notice is read as a C string and copied, so the text can still be compared
        // after the event has returned. A notice with null data is not dereferenced; its kind
        // lands among the events, where a comparison shows it.
        if (iKind == GuildMgr::kEventNotice && uiData != 0)
            kNotices.emplace_back(reinterpret_cast<const char*>(uiData));
        else
            kEvents.push_back(iKind);
    }
    std::vector<std::string> kNotices;
    std::vector<int> kEvents;
};

// Builds the fixed 16-byte name field of the packets, padded with zeros: "Arwen" gives five
// letters and eleven zeros. A longer name is cut at 16 bytes, and one of exactly 16 has no
// terminator.
std::vector<uint8_t> Name(const char* pcName)
{
    std::vector<uint8_t> kBytes(16, 0);
    std::memcpy(kBytes.data(), pcName, std::min<size_t>(std::strlen(pcName), 16));
    return kBytes;
}

// Puts the parts one after the other without lengths or padding, so offsets are plain sums: two
// names and a one-byte answer make 16 + 16 + 1 = 33 bytes.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> kParts)
{
    std::vector<uint8_t> kOut;
    for (const auto& kPart : kParts)
        kOut.insert(kOut.end(), kPart.begin(), kPart.end());
    return kOut;
}

// Low byte first, whatever the byte order of the machine: 3287 (0x0CD7) becomes D7 0C.
std::vector<uint8_t> U16(uint16_t usValue)
{
    return {static_cast<uint8_t>(usValue), static_cast<uint8_t>(usValue >> 8)};
}

// A 106-byte member record: the name, the status word's connected bit as given.
std::vector<uint8_t> Member(const char* pcName, bool bConnected)
{
    // The name sits at the start of the record, so growing the 16 bytes to the record size keeps
    // it and fills the rest with zeros. The status byte is then written whole, leaving its other
    // bits clear.
    std::vector<uint8_t> kRecord = Name(pcName);
    kRecord.resize(GuildMemberField::kSize, 0);
    kRecord[GuildMemberField::kStatus] = bConnected ? 1 : 0;
    return kRecord;
}

// Keys of the text rows that the fixture writes itself, so the expected notices depend on its
// short texts. The last key belongs to the second text table and has to be written to that file.
constexpr uint32_t kTextInvitation = 0x210BFF34;
constexpr uint32_t kTextJoined = 0xB1DBBE52;
constexpr uint32_t kTextInvitedName = 0xBDBBBE16;
constexpr uint32_t kTextLeftName = 0x66C0CFEF;
constexpr uint32_t kTextFull = 0xC4C9EA1F;
constexpr uint32_t kTextBusy = 0xBBAFBBE5;
constexpr uint32_t kTextTournamentLeft = 0x89E6C3E3;
constexpr uint32_t kTextConnected = 0x868973E4;
constexpr uint32_t kText2Refused = 0xB6D4B72D;

// The guild controller's side of the member manager, as a test sets it.
struct TestMemberOwner final : GuildMemberOwner
{
    // The answers come straight from the fields, so a test can change a switch between two packets
    // and the next query sees the new value.
    bool IsInGuild() const override { return bInGuild; }
    // Only counts the call: bInGuild and the guild name stay as the test set them.
    void LeaveGuild() override { ++iLeft; }
    CharNameKey GetGuildName() const override { return kGuildName; }
    bool AcademySelectWinShown() const override { return bSelectShown; }
    bool LoginNoticeOn() const override { return bLoginNotice; }
    bool DiceGameJoined() const override { return bDiceGame; }
    // Printed messages are kept apart from the notices of NoticeSink, because a result code can
    // produce one without the other.
    void PrintSystemMessage(const char* pcText) override { kPrinted.emplace_back(pcText); }

    int iLeft = 0;
    bool bInGuild = false;
    bool bSelectShown = false;
    CharNameKey kGuildName;
    bool bLoginNotice = false;
    bool bDiceGame = false;
    std::vector<std::string> kPrinted;
};

// Gives each test a guild manager wired to recording ends: requests go to m_kSent, notices and
// events to m_kOwner, and questions about the guild to m_kMemberOwner. Tests feed packets through
// Offer and then look at these three.
class GameChar59Test : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        DataTableWriter kTexts(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : std::vector<std::pair<uint32_t, const char*>>{
                 {kTextInvitation, "%s asks you into %s"},
                 {kTextJoined, "joined"},
                 {kTextInvitedName, "%s was invited"},
                 {kTextLeftName, "%s left"},
                 {kTextFull, "full"},
                 {kTextBusy, "busy"},
                 {kTextTournamentLeft, "you left %s"},
                 {kTextConnected, "%s is here"}})
            kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        DataTableWriter kTexts2(TextTableFile::kLayoutId);
        kTexts2.AddRow(TableRowBuilder().PutU32(kText2Refused).PutText("None", 32).PutText("None", 32).PutTerminatedText("refused"));
        // The files have to be on disk before the loads below. A failed assertion here ends SetUp,
        // and the test framework then skips the test body but still runs TearDown, so the body
        // does not meet a null m_pkMgr.
        ASSERT_TRUE(kTexts.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(kTexts2.WriteFile(m_kFolder.Path("TextData2.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load(m_kFolder.Path("TextData2.qzt").c_str()));
        // The sender captures this fixture, so it must not stay installed beyond it; TearDown puts
        // an empty one in its place.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kSent.push_back({bWorld, iDepartment, iCommand, kBody});
        });
        GetSystemOptions().ucAgRej = 0;
        CharBaseRecord kBase{};
        // The own character's name starts at byte 4 of the base record, and the zeros around it
        // end the text. Tests use "Myself" in packets to mean the player, so the two spellings
        // must agree.
        std::memcpy(kBase.data() + 4, "Myself", 6);
        PlayerCharData::Get().SetCharBase(kBase);
        SetGuildMemberOwner(&m_kMemberOwner);
        m_pkMgr = EnsureGuildMgr();
        m_pkMgr->SetOwner(&m_kOwner);
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
        // The nodes go before the owner they were given is withdrawn, and all of it happens while
        // the fixture's members still exist. Both releases run after every test, also where no
        // list controller was made or the manager is already gone.
        ReleaseGuildMgr();
        ReleaseGuildListController();
        SetGuildMemberOwner(nullptr);
        FinishEventTree();
        SetCharRequestSender({});
        GetSystemOptions().ucAgRej = 0;
        TextData::Release();
        TextData2::Release();
        FrontEndTest::TearDown();
    }
    // A new reader for each call starts at the first byte of the body. The result tells whether
    // the manager takes this department and command, not whether the body was good: a packet
    // dropped for its length still gives true.
    bool Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        return m_pkMgr->OnPacket(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
    }
    static std::string BoxText(MessageWin* pkBox)
    {
        // Lines are joined with nothing between them and empty slots are skipped. A sentence
        // wrapped over two lines is therefore found only if the space at the break was kept in one
        // of them.
        std::string kText;
        for (uint32_t i = 0; i < MessageWin::kLineCount; ++i)
            if (pkBox->GetLine(i) != nullptr)
                kText += pkBox->GetLine(i)->GetText();
        return kText;
    }

    TableTestFolder m_kFolder;
    std::vector<Sent> m_kSent;
    NoticeSink m_kOwner;
    TestMemberOwner m_kMemberOwner;
    // Not an owning pointer. It is of no use once ReleaseGuildMgr has run, which is why the test
    // of the installed features asks GetGuildMgr for the manager made later.
    GuildMgr* m_pkMgr = nullptr;
};
}  // namespace game_char59_tests

using namespace game_char59_tests;

TEST_F(GameChar59Test, GuildInvitationBoxesSendTheAnswerOfTheirButton)
{
    // The first field is the guild and the second the inviter, while the text names the inviter
    // first: "Oakshield asks you into Arwen". The answer carries back only the first field and one
    // byte, 1 for the first button and 0 for the second.
    const std::vector<uint8_t> kInvitation = Join({Name("Arwen"), Name("Oakshield")});
    const struct
    {
        uint32_t uiButton;
        std::vector<Sent> kSent;
    } akCases[] = {
        {MessageWin::RESULT_FIRST, {{true, 29, 12, Join({Name("Arwen"), {1}})}}},
        {MessageWin::RESULT_SECOND, {{true, 29, 12, Join({Name("Arwen"), {0}})}}},
    };
    for (const auto& k : akCases)
    {
        m_kSent.clear();
        ASSERT_TRUE(Offer(29, 11, kInvitation));
        const std::vector<MessageWin*> kBoxes = OpenBoxes();
        ASSERT_EQ(kBoxes.size(), 1u);
        EXPECT_EQ(m_pkMgr->GetPendingGuildBox(), kBoxes[0]);
        EXPECT_NE(BoxText(kBoxes[0]).find("Oakshield asks you into Arwen"), std::string::npos) << BoxText(kBoxes[0]);
        // Showing the box must send nothing by itself. The request goes out within TakeResult,
        // before the window events are processed, so it can be compared right after the call.
        EXPECT_TRUE(m_kSent.empty());
        kBoxes[0]->TakeResult(k.uiButton);
        EXPECT_EQ(m_kSent, k.kSent);
        EXPECT_EQ(m_pkMgr->GetPendingGuildBox(), nullptr);
        // The next round expects exactly one open box, so the window manager works off its events
        // before another invitation arrives.
        UiWindowManager::Get().ProcessEvents();
    }
    // Any other answer sends nothing but ends the pending state.
    m_kSent.clear();
    ASSERT_TRUE(Offer(29, 11, kInvitation));
    MessageWin* pkBox = m_pkMgr->GetPendingGuildBox();
    ASSERT_NE(pkBox, nullptr);
    // The event's data is the address of a 32-bit result, not the result itself. Calling OnEvent
    // directly lets the test deliver a value that neither button stands for, with the pending box
    // as the sender.
    uint32_t uiThird = 2;
    m_pkMgr->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiThird), pkBox);
    EXPECT_TRUE(m_kSent.empty());
    EXPECT_EQ(m_pkMgr->GetPendingGuildBox(), nullptr);
    // A short invitation is dropped.
    EXPECT_TRUE(Offer(29, 11, Name("Arwen")));
    EXPECT_EQ(m_pkMgr->GetPendingGuildBox(), nullptr);
}

// Each of the two reasons is tried alone. Both switches are written in every round, so the second
// round runs with AgRej off again and shows that the dice game is enough.
TEST_F(GameChar59Test, AgRejAndTheDiceGameRefuseInvitationsWithoutABox)
{
    const std::vector<uint8_t> kInvitation = Join({Name("Arwen"), Name("Oakshield")});
    for (int iCase = 0; iCase < 2; ++iCase)
    {
        SCOPED_TRACE(iCase == 0 ? "AgRej" : "dice game");
        GetSystemOptions().ucAgRej = iCase == 0 ? 1 : 0;
        m_kMemberOwner.bDiceGame = iCase == 1;
        m_kSent.clear();
        // Both packets count as handled although no box opens: the refusal is sent at once, with
        // the answer byte 0 that the second button would give.
        ASSERT_TRUE(Offer(29, 11, kInvitation));
        ASSERT_TRUE(Offer(38, 43, kInvitation));
        EXPECT_TRUE(OpenBoxes().empty());
        // The academy's refusal goes in the form of its box's own "no": 38/44 with both names.
        EXPECT_EQ(m_kSent, (std::vector<Sent>{{true, 29, 12, Join({Name("Arwen"), {0}})},
                                              {true, 38, 44, Join({Name("Arwen"), Name("Oakshield"), {0}})}}));
    }
}

// Only one academy box is pending at a time, and an answer is matched against that box. The first
// box can still be pressed after the second has taken its place, but its names must not be sent.
TEST_F(GameChar59Test, AcademyInvitationsAnswerWithBothNamesAndALaterOneReplacesTheBox)
{
    ASSERT_TRUE(Offer(38, 43, Join({Name("Arwen"), Name("Oakshield")})));
    MessageWin* pkFirst = m_pkMgr->GetPendingAcademyBox();
    ASSERT_NE(pkFirst, nullptr);
    ASSERT_TRUE(Offer(38, 43, Join({Name("Bree"), Name("Elmwood")})));
    MessageWin* pkSecond = m_pkMgr->GetPendingAcademyBox();
    ASSERT_NE(pkSecond, nullptr);
    ASSERT_NE(pkSecond, pkFirst);
    // The replaced box's answer no longer matches.
    pkFirst->TakeResult(MessageWin::RESULT_FIRST);
    EXPECT_TRUE(m_kSent.empty());
    pkSecond->TakeResult(MessageWin::RESULT_FIRST);
    // The 33-byte answer holds both names in the order they came, then 1. The names are those of
    // the second invitation, which shows that the stored names changed together with the box.
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{true, 38, 44, Join({Name("Bree"), Name("Elmwood"), {1}})}}));
    EXPECT_EQ(m_pkMgr->GetPendingAcademyBox(), nullptr);
}

// Each case sends the same 18-byte body, a name and a code, so differences come from the command
// and the code alone. All of them must be taken as handled, also those that post nothing.
TEST_F(GameChar59Test, ResultCodesPostTheirNotices)
{
    const struct
    {
        int iDepartment;
        int iCommand;
        uint16_t usCode;
        const char* pcNotice;  // null: none
    } akCases[] = {
        {29, 10, 3287, "busy"},         {29, 10, 3286, nullptr},      {38, 42, 6016, nullptr},
        {38, 42, 6080, "joined"},       {38, 42, 6083, "busy"},       {38, 42, 6085, "full"},
        {38, 42, 6089, "Arwen was invited"}, {38, 42, 6090, nullptr}, {38, 45, 6096, "Arwen was invited"},
        {38, 45, 6097, "Arwen left"},   {38, 45, 6098, "full"},       {38, 45, 6100, "full"},
        {38, 45, 6099, "%s left"},      {38, 45, 6101, nullptr},      {29, 13, 3294, nullptr},
    };
    for (const auto& k : akCases)
    {
        m_kOwner.kNotices.clear();
        EXPECT_TRUE(Offer(k.iDepartment, k.iCommand, Join({Name("Arwen"), U16(k.usCode)})));
        // A null text means no notice, not no reaction, since a code may print a system message
        // instead. Codes 6097 and 6099 share one text: the first fills in the name, giving "Arwen
        // left", the second posts it as stored.
        if (k.pcNotice == nullptr)
            EXPECT_TRUE(m_kOwner.kNotices.empty()) << k.usCode;
        else
            EXPECT_EQ(m_kOwner.kNotices, std::vector<std::string>{k.pcNotice}) << k.usCode;
    }
    // Checked once for the whole table: of all the cases exactly one prints, and the text comes
    // from the second text table.
    EXPECT_EQ(m_kMemberOwner.kPrinted, std::vector<std::string>{"refused"});
    // A result without its code is dropped; 29/13's boxes open for their codes.
    m_kOwner.kNotices.clear();
    EXPECT_TRUE(Offer(38, 42, Name("Arwen")));
    EXPECT_TRUE(m_kOwner.kNotices.empty());
    // This also covers the table's 29/13 case: code 3294 opened no box, whereas 3290 below opens
    // one.
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_TRUE(Offer(29, 13, Join({Name("Arwen"), U16(3290)})));
    EXPECT_EQ(OpenBoxes().size(), 1u);
    // 29/14 is not a command of the manager, so it gives false, unlike the handled but dropped
    // packet above.
    EXPECT_FALSE(Offer(29, 14, Name("Arwen")));
}

TEST_F(GameChar59Test, MembersLeavingAndConnecting)
{
    ASSERT_TRUE(m_pkMgr->Append(Member("Myself", true)));
    ASSERT_TRUE(m_pkMgr->Append(Member("Arwen", false)));
    ASSERT_TRUE(m_pkMgr->Append(Member("Bree", true)));
    // Counts the members whose connected bit is set: Myself and Bree, but not Arwen, out of three.
    EXPECT_EQ(m_pkMgr->CountDoveraMembers(), 2);
    ASSERT_EQ(GetGuildInfo(), static_cast<GuildMemberTable*>(m_pkMgr));

    // Another member leaving is only removed (and the guild window told).
    EXPECT_TRUE(Offer(29, 55, Name("Bree")));
    EXPECT_EQ(m_pkMgr->GetCount(), 2);
    EXPECT_TRUE(m_kOwner.kNotices.empty());
    EXPECT_EQ(m_kOwner.kEvents, std::vector<int>{GuildMgr::kEventMemberLeft});

    // Connecting: a notice for others while the guild menu's switch is on, never for oneself.
    m_kMemberOwner.bLoginNotice = true;
    EXPECT_TRUE(Offer(29, 61, Name("Arwen")));
    EXPECT_EQ(m_kOwner.kNotices, std::vector<std::string>{"Arwen is here"});
    // Bree's leaving had brought the connected members down to one, Myself. The packet has
    // therefore set Arwen's bit as well as posting the notice, which makes two again.
    EXPECT_EQ(m_pkMgr->CountDoveraMembers(), 2);
    EXPECT_TRUE(Offer(29, 61, Name("Myself")));
    m_kMemberOwner.bLoginNotice = false;
    EXPECT_TRUE(Offer(29, 62, Name("Arwen")));
    EXPECT_TRUE(Offer(29, 61, Name("Arwen")));
    // Still the one notice from before: the player's own connecting adds none with the switch on,
    // and Arwen's packets add none with it off.
    EXPECT_EQ(m_kOwner.kNotices.size(), 1u);

    // Oneself leaving empties the list and tells the tournament's name.
    m_kMemberOwner.kGuildName = CharNameKey::FromText("Summer Cup");
    EXPECT_TRUE(Offer(29, 55, Name("Myself")));
    // Arwen was still listed, so the count of zero shows that the whole list is emptied and not
    // just the player's own entry. The name in the notice is the one the member owner holds at
    // that moment.
    EXPECT_EQ(m_pkMgr->GetCount(), 0);
    EXPECT_EQ(m_kMemberOwner.iLeft, 1);
    EXPECT_EQ(m_kOwner.kNotices.back(), "you left Summer Cup");
    // 29/56 removes without notices.
    ASSERT_TRUE(m_pkMgr->Append(Member("Arwen", false)));
    const size_t uiNotices = m_kOwner.kNotices.size();
    EXPECT_TRUE(Offer(29, 56, Name("Arwen")));
    EXPECT_EQ(m_pkMgr->GetCount(), 0);
    EXPECT_EQ(m_kOwner.kNotices.size(), uiNotices);
}

TEST_F(GameChar59Test, AnAcademyMemberWhoJoinsTheGuildMovesFromTheAcademyListIntoTheGuildList)
{
    // The manager is not handed this list; constructing it is all the test does to make it known.
    // The pointer keeps the table reference below valid to the end of the test.
    NiRefPtr<GuildAcademyMemberList> spAcademy = new GuildAcademyMemberList();
    struct Release
    {
        // Runs on every way out, including a failed assertion. As the later local it is destroyed
        // first, so the release happens while spAcademy still holds its reference.
        ~Release() { ReleaseGuildAcademyMemberList(); }
    } kRelease;
    GuildAcademyMemberTable& rkAcademy = spAcademy->GetTable();
    for (const char* pcName : {"Arwen", "Bree"})
    {
        std::vector<uint8_t> kRecord = Name(pcName);
        kRecord.resize(AcademyRecord::kSize, 0);
        ASSERT_TRUE(rkAcademy.AddMember(kRecord));
    }
    // The 16 bytes before the record are not read: the record's own name says who moved.
    const auto Joined = [](const char* pcName) { return Join({Name("Ignored"), Member(pcName, true)}); };

    // Outside a guild the guild list stays as it is; the academy list loses the member, the
    // windows hear 69, and a shown selection window asks for a fresh list (38/11).
    m_kMemberOwner.bSelectShown = true;
    EXPECT_TRUE(Offer(38, 46, Joined("Arwen")));
    // The body is 16 + 106 = 122 bytes. The member owner says the player is in no guild, so the
    // record is not added here, yet the academy side is still carried out.
    EXPECT_EQ(m_pkMgr->GetCount(), 0);
    EXPECT_EQ(rkAcademy.GetCount(), 1);
    EXPECT_EQ(rkAcademy.FindIndex(CharNameKey::FromText("Arwen")), -1);
    EXPECT_EQ(m_kOwner.kEvents, std::vector<int>{GuildMgr::kEventAcademyJoined});
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{true, 38, 11, {}}}));

    // In a guild the record joins the guild list; without the selection window nothing is asked.
    m_kMemberOwner.bInGuild = true;
    m_kMemberOwner.bSelectShown = false;
    m_kOwner.kEvents.clear();
    m_kSent.clear();
    EXPECT_TRUE(Offer(38, 46, Joined("Bree")));
    ASSERT_EQ(m_pkMgr->GetCount(), 1);
    EXPECT_EQ(CharNameKey::FromBytes(m_pkMgr->GetAt(0)), CharNameKey::FromText("Bree"));
    EXPECT_EQ(rkAcademy.GetCount(), 0);
    EXPECT_EQ(m_kOwner.kEvents, std::vector<int>{GuildMgr::kEventAcademyJoined});
    EXPECT_TRUE(m_kSent.empty());

    // A name the academy list does not hold stops after the guild list: no event.
    m_kOwner.kEvents.clear();
    EXPECT_TRUE(Offer(38, 46, Joined("Oakshield")));
    // The count rises to two although the academy lookup fails, because the guild list is filled
    // before the academy list is searched. That order is what this case fixes.
    EXPECT_EQ(m_pkMgr->GetCount(), 2);
    EXPECT_TRUE(m_kOwner.kEvents.empty());
    // A body without the whole record is dropped.
    EXPECT_TRUE(Offer(38, 46, Join({Name("Ignored"), Name("Cara")})));
    // Only 16 bytes follow the skipped name here, far fewer than a member record, so not even the
    // guild list changes.
    EXPECT_EQ(m_pkMgr->GetCount(), 2);
    EXPECT_TRUE(m_kOwner.kEvents.empty());
}

// The controller is driven with hand-made pages and judged by the calls it makes on its window
// owner, whose order matters as much as their content.
TEST_F(GameChar59Test, GuildListPagesFillTheWindowAndTheRequestGoesOnlyWhileItIsHidden)
{
    // The guild windows' side: a plain window, and every call on it recorded.
    struct ListWinOwner final : GuildListWinOwner
    {
        PgWin* CreateListWin(PgEventSink*) override
        {
            pkWin = CreatePgWin(0, 0, 100, 100, nullptr, "GuildList", 0);
            return pkWin;
        }
        void Clear(PgWin* pkOn) override { Record(pkOn, "clear"); }
        void AddGuild(PgWin* pkOn, std::span<const uint8_t> kEntry, uint16_t usTotal) override
        {
            // Byte 4 of an entry is the mark that Page puts there, so a call reads as mark/total:
            // "add 1/9" is the entry marked 1 in a list of nine.
            Record(pkOn, "add " + std::to_string(kEntry[4]) + "/" + std::to_string(usTotal));
        }
        void FillList(PgWin* pkOn) override { Record(pkOn, "fill"); }
        void ShowAll(PgWin* pkOn) override { Record(pkOn, "all"); }
        void Record(PgWin* pkOn, const std::string& kCall)
        {
            // Every recorded call must name the window that CreateListWin handed out.
            EXPECT_EQ(pkOn, pkWin) << kCall;
            kCalls.push_back(kCall);
        }
        PgWin* pkWin = nullptr;
        std::vector<std::string> kCalls;
    } kListOwner;
    SetGuildListWinOwner(&kListOwner);
    struct Uninstall
    {
        // Declared after kListOwner and so destroyed before it: the global pointer is withdrawn
        // while the owner still exists, also when an assertion leaves the test early.
        ~Uninstall() { SetGuildListWinOwner(nullptr); }
    } kUninstall;
    std::vector<std::string>& kCalls = kListOwner.kCalls;
    // A reference to the pointer, since no window exists yet; once CreateListWin stores one, this
    // name shows it.
    PgWin*& pkWin = kListOwner.pkWin;
    NoticeSink kOwner;
    CreateGuildListController(&kOwner);
    UpdateEventTree(0.0f);
    ASSERT_NE(GetGuildListWin(), nullptr);
    ASSERT_EQ(GetGuildListWin(), pkWin);

    auto Page = [](uint16_t usCode, uint8_t ucFlags, uint16_t usTotal, uint16_t usCount, std::vector<uint8_t> kFirsts) {
        // Seven bytes of header (code, flags, total, count), then the entries. The count is given
        // separately from the marks so that a page can announce more entries than it carries.
        std::vector<uint8_t> kPage = Join({U16(usCode), {ucFlags}, U16(usTotal), U16(usCount)});
        for (uint8_t ucId : kFirsts)
        {
            std::vector<uint8_t> kEntry(GuildListController::kEntrySize, 0);
            kEntry[4] = ucId;
            kPage.insert(kPage.end(), kEntry.begin(), kEntry.end());
        }
        return kPage;
    };
    GuildListController* pkController = GetGuildListController();
    // Hides the fixture's Offer inside this test: these packets go to the list controller, always
    // as 29/4.
    auto Offer = [&](const std::vector<uint8_t>& kPage) {
        return pkController->OnPacket(29, 4, ByteReader(kPage.data(), kPage.size()));
    };
    EXPECT_TRUE(Offer(Page(0x0C41, 3, 0, 0, {})));
    // Flag 1 clears the list before the entries and flag 2 fills the window after them. With 3 a
    // single page does both, even when it has no entries.
    EXPECT_EQ(kCalls, (std::vector<std::string>{"clear", "fill"}));
    kCalls.clear();
    EXPECT_TRUE(Offer(Page(0x0C41, 1, 9, 2, {1, 2})));
    // Three entries announced, one present.
    EXPECT_TRUE(Offer(Page(0x0C41, 2, 9, 3, {3})));
    EXPECT_TRUE(Offer(Page(0x1C30, 0, 0, 0, {})));
    EXPECT_TRUE(Offer(Page(0x0C42, 3, 0, 1, {4})));
    EXPECT_TRUE(Offer({0x41}));
    // The page with flag 1 gives the clear and entries 1 and 2; the one with flag 2 adds entry 3,
    // stops where its data ends and fills. The two pages with other codes add only "all" between
    // them, so entry 4 is not shown, and the single byte adds nothing.
    EXPECT_EQ(kCalls, (std::vector<std::string>{"clear", "add 1/9", "add 2/9", "add 3/9", "fill", "all"}));
    EXPECT_FALSE(pkController->OnPacket(29, 5, ByteReader()));

    // The list is asked for from the world manager when the window opens, not while it is open.
    pkWin->SetVisible(false);
    OpenGuildList();
    // The record was not cleared before, so this also shows that none of the pages caused a
    // request.
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{true, 29, 3, {}}}));
    EXPECT_TRUE(pkWin->IsVisible());
    OpenGuildList();
    EXPECT_EQ(m_kSent.size(), 1u);
}

// Checks only that the three routes exist and have a handler. What the handlers do with a body is
// tested below, through the game's own OnPacket.
TEST_F(GameChar59Test, TheDispatcherReachesTheAreaWatchAndStorageHandlers)
{
    for (const auto& [iDepartment, iCommand] : std::vector<std::pair<int, int>>{{27, 5}, {27, 7}, {29, 146}})
    {
        const GameRoute* pkRoute = FindGameRoute(iDepartment, iCommand);
        ASSERT_NE(pkRoute, nullptr);
        EXPECT_NE(pkRoute->pfnHandler, nullptr) << iDepartment << "/" << iCommand;
    }
}

TEST_F(GameChar59Test, TheInstalledFeaturesFollowTheWorldAndTheFrame)
{
    // The seams are global, so copies are kept and put back at the end. They are emptied below so
    // that the steps run only what this test and the install put there.
    const GameSeams kSavedSeams = GetGameSeams();
    const GameCommandSeams kSavedCommands = GetGameCommandSeams();
    // The fixture's manager has to go first; otherwise the manager found after the listener step
    // could be the old one.
    ReleaseGuildMgr();
    FinishEventTree();
    GetGameSeams() = {};
    GetGameCommandSeams() = {};
    std::vector<std::string> kNext;
    // Set before the install, which keeps an existing step function and passes steps on to it.
    // kNext thus lists the steps that reach the next receiver.
    GetGameSeams().kStep = [&](GameFrameWork*, GameStep eStep, float) { kNext.push_back(GetGameStepName(eStep)); };
    InstallGameCharFeatures();
    GameFrameWork kGame;

    // Entering the world makes the listener nodes; leaving releases them.
    RunGameStep(&kGame, GameStep::kListenerManagers, 0.0f);
    UpdateEventTree(0.0f);
    ASSERT_NE(GetGuildMgr(), nullptr);
    ASSERT_NE(GetGuildListController(), nullptr);
    ASSERT_NE(StatPointListener::GetCurrent(), nullptr);
    // The guild controller holds the member manager as its child.
    ASSERT_NE(GetGuildTournamentMode(), nullptr);
    EXPECT_EQ(GetGuildMgr()->GetParent(), GetGuildTournamentMode());
    // A monster's owning guild (29/141) reaches the guild map through the controller and the
    // dispatcher alike.
    const std::vector<uint8_t> kOwner = Join({U16(7), {30, 0, 0, 0}});
    ByteReader kOwnerReader(kOwner.data(), kOwner.size());
    // OnPacket returns the number of bytes used: two for the handle 7 and four for the guild
    // number 30.
    EXPECT_EQ(kGame.OnPacket(29, 141, kOwnerReader), 6);
    EXPECT_EQ(FindGuildOfHandle(7), 30);

    // Ground skill records come with 7/12; a removed object (6/5) and a character leaving the view
    // (7/14) take them away by key.
    TableTestFolder kFolder;
    DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
    kViews.AddRow(TableRowBuilder().PutU16(40).PutZeros(600));
    ASSERT_TRUE(kViews.WriteFile(kFolder.Path("ActiveSkillView.qzt").c_str()));
    ASSERT_TRUE(ActiveSkillViewTable::Load(kFolder.Path("ActiveSkillView.qzt").c_str()));
    // The area's key: a handle of the mark-object kind (6).
    const uint16_t usArea = FirstHandleOfKind(6);
    ASSERT_NE(usArea, 0xFFFF);
    // Sixteen bytes: the key, a zero word, the number 40 of the view row written above, and ten
    // zero bytes.
    const std::vector<uint8_t> kRecord = Join({U16(usArea), U16(0), U16(40), std::vector<uint8_t>(10, 0)});
    const std::vector<uint8_t> kKey = U16(usArea);
    for (int iCommand : {5, 14})
    {
        // The two removals share one body, the two-byte key, and differ only in their command
        // pair: 6/5 in the first round, 7/14 in the second. Finding exactly one record in the
        // second round confirms that the first left none behind.
        const int iDepartment = iCommand == 5 ? 6 : 7;
        ByteReader kAdd(kRecord.data(), kRecord.size());
        EXPECT_EQ(kGame.OnPacket(7, 12, kAdd), static_cast<int>(kRecord.size()));
        EXPECT_EQ(GroundSkillEffects::Get().GetRecords().size(), 1u);
        ByteReader kRemove(kKey.data(), kKey.size());
        EXPECT_EQ(kGame.OnPacket(iDepartment, iCommand, kRemove), 2);
        EXPECT_TRUE(GroundSkillEffects::Get().GetRecords().empty()) << iDepartment << "/" << iCommand;
    }
    ActiveSkillViewTable::Release();

    // Area watches from 27/5 and 27/7; the frame's step fires them once a main character exists.
    std::vector<uint8_t> kArea(32, 0);
    std::memcpy(kArea.data(), "Nowhere", 7);
    ByteReader kEnter(kArea.data(), kArea.size());
    EXPECT_EQ(kGame.OnPacket(27, 5, kEnter), 32);
    ByteReader kLeave(kArea.data(), kArea.size());
    EXPECT_EQ(kGame.OnPacket(27, 7, kLeave), 32);
    ByteReader kShort(kArea.data(), 31);
    // One byte short of the 32-byte area name: the 31 bytes are used up so that nothing stays
    // unread, but no watch is added and the count remains two.
    EXPECT_EQ(kGame.OnPacket(27, 7, kShort), 31);
    EXPECT_EQ(GetGameAreaWatches().GetCount(), 2);
    CharMgr::Get().Reset();
    RunGameStep(&kGame, GameStep::kAreaTriggers, 0.0f);
    // Without a main character there is no position to test, so the step must keep both watches
    // for a later frame.
    EXPECT_EQ(GetGameAreaWatches().GetCount(), 2);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    RunGameStep(&kGame, GameStep::kAreaTriggers, 0.0f);
    // The character is not inside an area that cannot be found, so the leave watch is met and
    // removed, while the enter watch goes on waiting.
    EXPECT_EQ(GetGameAreaWatches().GetCount(), 1) << "the leave watch of an unknown area fired";
    CharMgr::Get().Reset();

    // 29/146 fills the tournament storage and shows it with its count (the tournament keeps it).
    ASSERT_NE(GetGuildTournamentInfo(), nullptr);
    GetGuildTournamentInfo()->SetStorageCount(0);
    // After the code come eight bytes of money (5), four of storage count (9) and five zero bytes,
    // 19 in all. The count 9 is shown although no items follow.
    std::vector<uint8_t> kStorage = Join({U16(4672), {5, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0}});
    ByteReader kStorageReader(kStorage.data(), kStorage.size());
    EXPECT_EQ(kGame.OnPacket(29, 146, kStorageReader), static_cast<int>(kStorage.size()));
    EXPECT_EQ(GetGuildTournamentInfo()->GetStorageCount(), 9u);
    EXPECT_EQ(GuildTournamentStorage::Get().GetMoney(), 5u);
    // A storage answer cut before its entry count is dropped: money and count stay.
    std::vector<uint8_t> kCutStorage = Join({U16(4672), {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}});
    ByteReader kCutReader(kCutStorage.data(), kCutStorage.size());
    EXPECT_EQ(kGame.OnPacket(29, 146, kCutReader), static_cast<int>(kCutStorage.size()));
    // The cut body already holds a money value of 1 and a count of 2, yet neither is stored: the
    // length is checked before anything is changed. All 14 bytes still count as used.
    EXPECT_EQ(GetGuildTournamentInfo()->GetStorageCount(), 9u);
    EXPECT_EQ(GuildTournamentStorage::Get().GetMoney(), 5u);

    RunGameStep(&kGame, GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_EQ(GetGuildMgr(), nullptr);
    EXPECT_EQ(GetGuildTournamentMode(), nullptr);
    EXPECT_EQ(FindGuildOfHandle(7), 0);
    EXPECT_EQ(GetGuildListController(), nullptr);
    EXPECT_EQ(StatPointListener::GetCurrent(), nullptr);
    // One enter watch was still waiting, so this shows that leaving the world clears watches that
    // have not fired.
    EXPECT_EQ(GetGameAreaWatches().GetCount(), 0);
    EXPECT_EQ(GuildTournamentStorage::Get().GetMoney(), 0u);
    // The other receivers of the listener steps still run; the area step is the watches' alone.
    EXPECT_EQ(kNext, (std::vector<std::string>{GetGameStepName(GameStep::kListenerManagers),
                                               GetGameStepName(GameStep::kReleaseListenerManagers)}));
    FinishEventTree();
    // kStep refers to the local kNext, so the saved seams go back in place before that vector
    // ends.
    GetGameSeams() = kSavedSeams;
    GetGameCommandSeams() = kSavedCommands;
}
