// The guild academy controller and its member list over the packet-listener tree: the 672-byte
// academy record of 4/151, which department-38 messages each node takes, the relation table, the
// compensation notices and their texts, the member pages and changes, and the request nodes'
// answers and bodies.
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademyInstall.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/guild/mode/GuildModeInstall.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/guild/SampleAcademyScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One request caught by the sender lambda of SetUp. It lands in m_kSent in sending order, so a
// test can count a department and command pair and read the body that would have gone out.
struct AcSent
{
    // Which of the two servers the request is for; the notice test expects true for the world
    // manager.
    bool bWorld;
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
};

// Plays the owner that the controller reports to. It stores the kind of each event, so Count(69)
// or Count(40) tells how often that event came since the test began, and the tests compare such
// counts before and after a message.
struct AcEvents : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        kKinds.push_back(iKind);
        // Event 24 carries the address of a C string in its data word. The text is copied at once,
        // because nothing here keeps the sender's buffer alive after the call returns.
        if (iKind == 24 && uiData != 0)
            kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    int Count(int iKind) const { return static_cast<int>(std::count(kKinds.begin(), kKinds.end(), iKind)); }
    std::vector<int> kKinds;
    std::vector<std::string> kTexts;
};

// Appends a 16-bit value with its low byte first: 6024 is 0x1788 and becomes 0x88, 0x17. Message
// bodies are built byte by byte this way, so the host's own byte order plays no part.
void AcPut16(std::vector<uint8_t>& rk, uint16_t us)
{
    rk.push_back(uint8_t(us));
    rk.push_back(uint8_t(us >> 8));
}

void AcPut32(std::vector<uint8_t>& rk, uint32_t ui)
{
    // Shifts by 0, 8, 16 and 24, so the lowest byte goes out first.
    for (int i = 0; i < 4; ++i)
        rk.push_back(uint8_t(ui >> (8 * i)));
}

// Appends a name as a fixed field of 16 bytes, padded with zeros. A name of 16 or more characters
// fills the field and has no terminator, so a reader has to stop at 16.
void AcName(std::vector<uint8_t>& rk, const char* pcName)
{
    uint8_t auc[16] = {};
    std::memcpy(auc, pcName, std::min<size_t>(16, std::strlen(pcName)));
    rk.insert(rk.end(), auc, auc + 16);
}

// Builds one member record: the name at the front, zeros up to kSize, then the level and the
// lowest bit of the state. That bit is the connected bit, the one CountDovera counts.
std::vector<uint8_t> AcRecord(const char* pcName, uint8_t ucLevel = 20, bool bDovera = false)
{
    std::vector<uint8_t> k;
    AcName(k, pcName);
    // The record gets its full size before the two indexed writes below, which would otherwise
    // land beyond the 16 name bytes.
    k.resize(AcademyRecord::kSize, 0);
    k[AcademyRecord::kLevel] = ucLevel;
    k[AcademyRecord::kState] = bDovera ? 1 : 0;
    return k;
}

// Builds a 38/14 member page: a zero word, the first place, the claimed count, then the records.
// The claimed count and the number of records are separate parameters so that a test can claim 40
// and send 2. Names follow the place: a page starting at 47 with three records holds m47, m48 and
// m49.
std::vector<uint8_t> AcPage(uint16_t usFirst, uint16_t usCount, int iRecords)
{
    std::vector<uint8_t> k;
    AcPut16(k, 0);
    AcPut16(k, usFirst);
    AcPut16(k, usCount);
    for (int i = 0; i < iRecords; ++i)
    {
        const std::string kName = "m" + std::to_string(usFirst + i);
        const std::vector<uint8_t> kRecord = AcRecord(kName.c_str());
        k.insert(k.end(), kRecord.begin(), kRecord.end());
    }
    return k;
}

// A 4/151 body: id, membership flag and the 672-byte record.
std::vector<uint8_t> AcInfo(uint32_t uiId, uint8_t ucMember, const char* pcMaster)
{
    // The 4-byte id and the 1-byte flag come first, so the record starts at byte 5 and the sizes
    // below are written as 5 plus an offset in the record.
    std::vector<uint8_t> k;
    AcPut32(k, uiId);
    k.push_back(ucMember);
    AcName(k, pcMaster);
    AcPut16(k, 3);
    AcPut16(k, 50);
    AcPut32(k, 111);
    AcPut32(k, 222);
    // Two hours and five minutes in seconds, 7500.
    AcPut32(k, 2 * 3600 + 5 * 60);
    // The fields so far are 16 + 2 + 2 + 4 + 4 + 4 = 32 bytes, so this adds nothing now. It pins
    // the text to offset 32 of the record if a field above changes.
    k.resize(5 + 32, 0);
    k.resize(5 + 160, 'x');  // the 128-byte text without a terminator
    const std::string kNotice = "Train at dawn";
    k.insert(k.end(), kNotice.begin(), kNotice.end());
    // Zeros fill the notice field, which runs from offset 160 to 672 and so is 512 bytes long. The
    // whole body is 677 bytes.
    k.resize(5 + 672, 0);
    return k;
}

// Every text of the tests is "<key>" followed by its arguments, so a line names its key.
const uint32_t kAcKeys[] = {2525170372u, 1164733048u, 1194699638u, 2764093892u, 4081468459u, 1502634657u,
                            1587568272u, 2868884191u, 2206111151u, 52642655u,   2867667217u, 3438138879u,
                            1956155501u, 3155768063u, 1742659266u, 3099502653u, 151946079u,  2109134283u,
                            3472414932u, 1197446809u, 1201903011u, 2562037231u, 2293209589u, 3276797536u,
                            1988193177u, 1723912175u, 1366193007u, 1970600139u, 1853375888u, 1723173574u,
                            252460580u,  2531452893u, 1029917518u, 489651314u,  3571006528u, 2290775967u,
                            2180767455u, 2747250449u, 756689201u,  1808582883u, 3271894326u, 3710458925u,
                            662462590u,  946227955u,  592716873u,  71048826u,   1807417539u, 40539004u,
                            2330451639u, 2226310117u, 2291899322u};

// Runs the controller and its member list in the event tree without windows or a network. A text
// table written to a temporary folder makes printed lines recognisable, the request sender is
// replaced by a recorder, and the tests feed packets in and look at the data, the events and the
// recorded requests.
class GuildAcademyControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes running at the same time from
        // overwriting or removing each other's table.
        m_kFolder = std::filesystem::temp_directory_path() / ("academy_texts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_kFolder);
        DataTableWriter kWriter(TextTableFile::kLayoutId);
        for (uint32_t uiKey : kAcKeys)
        {
            TableRowBuilder kRow;
            // These four keys are the coin words. They get a short text, "w" and the last digit of
            // the key, so two of them read w9 and two w1, and an amount written with them stays
            // easy to compare.
            const bool bMoneyWord = uiKey == 1197446809u || uiKey == 1201903011u || uiKey == 2562037231u || uiKey == 2293209589u;
            // The number before the first bar is what LastKey reads back. The four %s places let a
            // test look for an argument, such as a name, between two bars.
            const std::string kText = bMoneyWord ? ("w" + std::to_string(uiKey % 10)) : (std::to_string(uiKey) + "|%s|%s|%s|%s");
            kRow.PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText);
            kWriter.AddRow(kRow);
        }
        const std::string kPath = (m_kFolder / "TextData.qzt").string();
        ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
        ASSERT_TRUE(TextData::Load(kPath.c_str()));

        // Requests end in m_kSent instead of being sent. The lambda holds this fixture's address,
        // so TearDown must replace it before the fixture is destroyed.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kSent.push_back({bWorld, iDepartment, iCommand, kBody});
        });
        CharBaseRecord kBase{};
        // The own character's name starts at byte 4 of the record, with zeros after it. Tests send
        // "Myself" when they want the branch for the own character.
        std::memcpy(kBase.data() + 4, "Myself", 6);
        kBase[21] = 40;
        PlayerCharData::Get().SetCharBase(kBase);
        InstallGuildAcademy();
        // Set after InstallGuildAcademy so that this hook is the one that stands. The request
        // dialogs print through it, and their lines land in the same list as the controller's
        // event 24 texts, which lets LastKey serve both.
        GetAcademyRequestHooks().kPrint = [this](const char* pcText) { m_kOwner.kTexts.emplace_back(pcText); };
        m_pkMode = CreateGuildTournamentMode(nullptr);
        m_pkController = CreateGuildAcademyController(&m_kOwner);
        // One update lets the new nodes run before the test starts. Whatever they asked for
        // meanwhile is then dropped, so SentCount begins at zero.
        UpdateEventTree(0.0f);
        m_kSent.clear();
    }
    // The hooks, the pending flag, the stored money, the sender and the text table outlive a
    // fixture, so they are put back here. A value left behind would change the outcome of the next
    // test in the same process.
    void TearDown() override
    {
        ReleaseGuildAcademyController();
        ReleaseGuildTournamentMode();
        FinishEventTree();
        GuildAcademyMemberList::GetHooks() = {};
        OverheadText::GetHooks() = {};
        GetAcademyRequestHooks() = {};
        AcademyJoinPending() = false;
        AcademyStorageSlots::Get().SetMoney(0, 0);
        SetCharRequestSender({});
        TextData::Release();
        std::filesystem::remove_all(m_kFolder);
    }
    // Offers a message to the whole listener tree, as an arriving packet would be, and tells
    // whether some node took it.
    bool Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        return OfferPacketToTree(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
    }
    // Offers a message to the controller alone, past the tree, so the result speaks for that node
    // and not for the member list or a dialog.
    bool OfferController(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        return m_pkController->OnPacket(iDepartment, iCommand, ByteReader(kBody.data(), kBody.size()));
    }
    // Counts the recorded requests by department and command, whichever server they were for.
    // Clearing m_kSent starts a new count.
    int SentCount(int iDepartment, int iCommand) const
    {
        return static_cast<int>(std::count_if(m_kSent.begin(), m_kSent.end(), [&](const AcSent& k) {
            return k.iDepartment == iDepartment && k.iCommand == iCommand;
        }));
    }
    // The key that begins the last text, 0 when none was printed since the mark.
    uint32_t LastKey(size_t uiMark) const
    {
        // The mark is the size of the text list taken before the step under test. If the list has
        // not grown since, nothing was printed. A mark of 0 accepts the last text of the whole
        // test.
        if (m_kOwner.kTexts.size() <= uiMark)
            return 0;
        // "2867667217|Ann|" gives 2867667217. A text that does not begin with digits makes stoul
        // throw, which fails the test.
        return static_cast<uint32_t>(std::stoul(m_kOwner.kTexts.back().substr(0, m_kOwner.kTexts.back().find('|'))));
    }
    void SetInGuild(bool bIn) { GetGuildTournamentInfo()->SetInGuild(bIn); }
    // Reads the names in table order, so a comparison also checks that a removal leaves the others
    // in their order.
    std::vector<std::string> MemberNames() const
    {
        std::vector<std::string> k;
        const GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable();
        for (int i = 0; i < pkTable->GetCount(); ++i)
            k.push_back(CharNameKey::FromBytes(pkTable->GetAt(i)).Text());
        return k;
    }

    std::filesystem::path m_kFolder;
    AcEvents m_kOwner;
    // Both pointers are plain references to what the Create functions returned. TearDown ends the
    // objects through the Release functions, so the fixture must not delete them.
    GuildTournamentMode* m_pkMode = nullptr;
    GuildAcademyController* m_pkController = nullptr;
    std::vector<AcSent> m_kSent;
};
}  // namespace

TEST_F(GuildAcademyControllerTest, TheAcademyRecordOf4151IsReadWholeAndBounded)
{
    ASSERT_NE(GetGuildAcademyData(), nullptr);
    ASSERT_NE(GetGuildAcademyMemberList(), nullptr);
    EXPECT_EQ(GetGuildAcademyMemberList()->GetParent(), m_pkController);
    // A record one byte short changes nothing.
    std::vector<uint8_t> kShort = AcInfo(1201, 1, "Aldo");
    // Leaves 676 of the 677 bytes. The controller still claims the message as its own, but stores
    // no part of it and sends no event 69.
    kShort.pop_back();
    EXPECT_TRUE(OfferController(4, 151, kShort));
    EXPECT_TRUE(GetGuildAcademyData()->GetInfo().kMaster.IsEmpty());
    EXPECT_EQ(m_kOwner.Count(69), 0);

    ASSERT_TRUE(Offer(4, 151, AcInfo(1201, 1, "Aldo")));
    const academy::GuildAcademyInfo& rkInfo = GetGuildAcademyData()->GetInfo();
    EXPECT_EQ(rkInfo.kMaster.Text(), "Aldo");
    EXPECT_EQ(rkInfo.usMemberCount, 3);
    EXPECT_EQ(rkInfo.usMemberLimit, 50);
    EXPECT_EQ(rkInfo.uiValueA, 111u);
    EXPECT_EQ(rkInfo.uiValueB, 222u);
    EXPECT_EQ(rkInfo.uiTime, 2u * 3600 + 300);
    // The sender filled all 128 bytes with x, so the last one gives way to the terminator and 127
    // characters remain.
    EXPECT_EQ(std::strlen(rkInfo.acText), 127u) << "a text filling its field stays terminated inside it";
    EXPECT_STREQ(rkInfo.acNotice, "Train at dawn");
    EXPECT_TRUE(GetGuildAcademyData()->IsAcademyMember());
    EXPECT_EQ(m_kOwner.Count(69), 1);
    // The short record above caused no request, so this one belongs to the complete record.
    EXPECT_EQ(SentCount(38, 13), 1) << "the member list asks for the members";

    // Flag 0 keeps the membership; id 0 clears it without an event and asks nothing.
    ASSERT_TRUE(Offer(4, 151, AcInfo(1201, 0, "Bera")));
    EXPECT_TRUE(GetGuildAcademyData()->IsAcademyMember());
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().kMaster.Text(), "Bera");
    EXPECT_EQ(m_kOwner.Count(69), 2);
    // The flag says member and the record is complete, yet id 0 wins: the membership ends and the
    // rest of the record is ignored, which is why the master is still Bera below.
    ASSERT_TRUE(Offer(4, 151, AcInfo(0, 1, "Cole")));
    EXPECT_FALSE(GetGuildAcademyData()->IsAcademyMember());
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().kMaster.Text(), "Bera");
    EXPECT_EQ(m_kOwner.Count(69), 2);
    // One request for Aldo's record and one for Bera's; the record with id 0 adds none.
    EXPECT_EQ(SentCount(38, 13), 2);
}

TEST_F(GuildAcademyControllerTest, EachNodeTakesItsOwnMessages)
{
    // The zero body serves for all the cases because only the returned answer is checked here, not
    // what the message does.
    const std::vector<uint8_t> kBody(64, 0);
    struct Case
    {
        int iDepartment;
        int iCommand;
        // Whether the controller takes the message when it is offered to it alone.
        bool bController;
        // Whether some node of the tree takes it. A row with false here and true in the column
        // before cannot occur, since the controller is in the tree.
        bool bTree;
    };
    // Rows with false and true belong to another node than the controller. 38/12 and 38/23 are
    // false twice because the nodes that take them, the select node and the expel dialog of later
    // tests, have not been created here.
    const Case akCases[] = {
        {38, 8, true, true},    {38, 18, true, true},   {38, 28, true, true},   {38, 32, true, true},
        {38, 38, true, true},   {38, 47, true, true},   {38, 50, true, true},   {38, 54, true, true},
        {38, 58, true, true},   {38, 62, true, true},   {38, 66, true, true},   {38, 70, true, true},
        {38, 74, true, true},   {38, 78, true, true},   {38, 91, true, true},   {38, 95, true, true},
        {38, 115, true, true},  {38, 117, true, true},  {38, 124, true, true},  {38, 125, true, true},
        {38, 126, true, true},  {38, 129, true, true},  {45, 14, true, true},   {12, 48, true, true},
        {12, 50, true, true},   {38, 14, false, true},  {38, 19, false, true},  {38, 24, false, true},
        {38, 34, false, true},  {38, 35, false, true},  {38, 96, false, true},  {38, 103, false, true},
        {38, 7, false, false},  {38, 12, false, false}, {38, 23, false, false}, {38, 200, false, false},
        {4, 150, false, false}, {50, 1, false, false},
    };
    for (const Case& k : akCases)
    {
        EXPECT_EQ(OfferController(k.iDepartment, k.iCommand, kBody), k.bController) << k.iDepartment << "/" << k.iCommand;
        EXPECT_EQ(Offer(k.iDepartment, k.iCommand, kBody), k.bTree) << k.iDepartment << "/" << k.iCommand;
    }
}

TEST_F(GuildAcademyControllerTest, RelationEntriesKeepDuplicatesAndTheFlagFollowsTheMessages)
{
    academy::GuildAcademyData& rkData = *GetGuildAcademyData();
    std::vector<uint8_t> kList;
    // The list is a 16-bit count followed by entries of 5 bytes, a 32-bit guild id and a state
    // byte.
    AcPut16(kList, 2);
    AcPut32(kList, 7);
    kList.push_back(1);
    AcPut32(kList, 9);
    kList.push_back(1);
    ASSERT_TRUE(Offer(38, 124, kList));
    // Both entries have state 1, which leaves the check off. The next message brings a state 2 and
    // turns it on.
    EXPECT_FALSE(rkData.IsRelationCheckOn());
    // The same id again with state 2: two entries, the guild hostile, the check on.
    std::vector<uint8_t> kAgain;
    AcPut16(kAgain, 1);
    AcPut32(kAgain, 7);
    kAgain.push_back(2);
    ASSERT_TRUE(Offer(38, 124, kAgain));
    EXPECT_EQ(rkData.CountRelations(7), 2u);
    EXPECT_TRUE(rkData.IsRelationCheckOn());
    // The first entry of guild 7 still has state 1 and the second has state 2, so the lookup must
    // go past the first match. Stopping there would report the guild as not hostile.
    EXPECT_TRUE(rkData.IsHostileGuild(7));
    EXPECT_FALSE(rkData.IsHostileGuild(9));
    // 38/125 changes the first entry of the id only.
    std::vector<uint8_t> kSet;
    AcPut32(kSet, 7);
    kSet.push_back(3);
    // Before this the entries of guild 7 have the states 1 and 2, afterwards 3 and 2.
    ASSERT_TRUE(Offer(38, 125, kSet));
    EXPECT_EQ(rkData.CountRelations(7), 2u);
    EXPECT_TRUE(rkData.IsHostileGuild(7)) << "the second entry keeps its state 2";
    // 38/126 for an absent id inserts nothing and still turns the check off.
    std::vector<uint8_t> kClear;
    AcPut32(kClear, 55);
    kClear.push_back(2);
    ASSERT_TRUE(Offer(38, 126, kClear));
    EXPECT_FALSE(rkData.IsRelationCheckOn());
    EXPECT_EQ(rkData.CountRelations(55), 0u);
    // A count beyond the message's entries reads those it holds.
    std::vector<uint8_t> kLong;
    // The count promises 60000 entries, but after it come one whole entry and a single byte.
    // Reading has to be bounded by the message and not by its count.
    AcPut16(kLong, 60000);
    AcPut32(kLong, 12);
    kLong.push_back(2);
    kLong.push_back(0);  // a partial second entry
    ASSERT_TRUE(Offer(38, 124, kLong));
    EXPECT_EQ(rkData.CountRelations(12), 1u);
    // The entries are 7, 9, 7 again and 12. Neither the absent guild 55 nor the partial entry
    // added one.
    EXPECT_EQ(rkData.GetRelations().size(), 4u);
}

TEST_F(GuildAcademyControllerTest, CompensationNoticesPrintTheirTextByScopeKindAndGuild)
{
    struct Case
    {
        // 38/115 or 38/117. Both have the same body, but 38/117 prints nothing outside a guild
        // whatever its scope byte, as its rows with false show.
        int iCommand;
        // For 38/115, scope 3 prints outside a guild too, while scope 1 needs the player to be in
        // one.
        uint8_t ucScope;
        uint8_t ucKind;
        bool bInGuild;
        uint16_t usItem;
        // Matters for kinds 0 and 1: with 0xFFFF the 38/117 rows print nothing, even where both
        // values are set.
        uint32_t uiFirst;
        // For kind 2 these two are the low and high half of a 64-bit amount. An amount of 0 prints
        // nothing, and neither does one with its top bit set, as in the row with 0x80000000 in the
        // high half. For kind 1 of 38/115, one of the two being nonzero is enough.
        uint32_t uiSecond;
        uint32_t uiKey;  // 0: nothing printed
    };
    const Case akCases[] = {
        {115, 3, 0, false, 5, 0, 0, 2525170372u}, {115, 1, 0, true, 5, 0, 0, 1164733048u},
        {115, 1, 0, false, 5, 0, 0, 0},           {115, 3, 1, false, 5, 1, 0, 1194699638u},
        {115, 1, 1, true, 5, 0, 2, 2764093892u},  {115, 3, 1, true, 5, 0, 0, 0},
        {115, 3, 2, false, 0, 1500, 0, 4081468459u}, {115, 1, 2, true, 0, 1500, 0, 1502634657u},
        {115, 1, 2, false, 0, 1500, 0, 0},        {115, 3, 2, true, 0, 0, 0, 0},
        {115, 3, 2, true, 0, 0, 0x80000000u, 0},  {117, 0, 0, true, 5, 0, 0, 1587568272u},
        {117, 0, 0, true, 0xFFFF, 0, 0, 0},       {117, 0, 1, true, 5, 1, 1, 2868884191u},
        {117, 0, 1, true, 0xFFFF, 1, 1, 0},       {117, 0, 0, false, 5, 0, 0, 0},
        {117, 0, 2, true, 0, 1500, 0, 2206111151u}, {117, 0, 2, false, 0, 1500, 0, 0},
        {115, 3, 7, true, 5, 1, 1, 0},
    };
    for (const Case& k : akCases)
    {
        SetInGuild(k.bInGuild);
        // The body is the scope, the kind, the 16-byte name, the item, one byte, the two values
        // and a 64-bit total, here 0: 37 bytes in all.
        std::vector<uint8_t> kBody = {k.ucScope, k.ucKind};
        AcName(kBody, "Giver");
        AcPut16(kBody, k.usItem);
        kBody.push_back(0);
        AcPut32(kBody, k.uiFirst);
        AcPut32(kBody, k.uiSecond);
        AcPut32(kBody, 0);
        AcPut32(kBody, 0);
        const size_t uiMark = m_kOwner.kTexts.size();
        ASSERT_TRUE(Offer(38, k.iCommand, kBody));
        EXPECT_EQ(LastKey(uiMark), k.uiKey) << "38/" << k.iCommand << " scope " << int(k.ucScope) << " kind "
                                            << int(k.ucKind) << " guild " << k.bInGuild;
        if (k.uiKey != 0)
            EXPECT_NE(m_kOwner.kTexts.back().find("Giver"), std::string::npos);
    }
}

TEST_F(GuildAcademyControllerTest, MoneyNoticesStoreTheTotalAndWriteEachCoinWithItsWord)
{
    // Builds a notice of scope 3 and kind 2. The amount and then the new total are each sent as
    // two 32-bit halves, low half first. The total 5000000000 goes out as 0x2A05F200 and 1, so a
    // reader that took one half would store the wrong sum.
    auto Money = [](int iCommand, uint64_t uiAmount, uint64_t uiTotal) {
        std::vector<uint8_t> kBody = {3, 2};
        AcName(kBody, "Giver");
        AcPut16(kBody, 0);
        kBody.push_back(0);
        AcPut32(kBody, uint32_t(uiAmount));
        AcPut32(kBody, uint32_t(uiAmount >> 32));
        AcPut32(kBody, uint32_t(uiTotal));
        AcPut32(kBody, uint32_t(uiTotal >> 32));
        (void)iCommand;
        return kBody;
    };
    // 2 gems, 0 gold, 5 silver, 7 copper: the gold part is left out.
    ASSERT_TRUE(Offer(38, 115, Money(115, 200005007ull, 5000000000ull)));
    EXPECT_EQ(AcademyStorageSlots::Get().GetMoney(), 5000000000ull);
    ASSERT_FALSE(m_kOwner.kTexts.empty());
    // 200005007 splits into 2 gems of 100000000, 5 silver of 1000 and 7 copper. Each number is
    // followed by its coin word from the test table, and the bars on both sides show that the
    // whole amount is a single argument.
    EXPECT_NE(m_kOwner.kTexts.back().find("|2w9" "5w1" "7w9|"), std::string::npos) << m_kOwner.kTexts.back();
    // An amount of 0 still stores the total and prints nothing.
    const size_t uiMark = m_kOwner.kTexts.size();
    ASSERT_TRUE(Offer(38, 115, Money(115, 0, 77)));
    // The total is stored before or apart from the decision to print, so a notice with nothing to
    // announce still corrects the balance.
    EXPECT_EQ(AcademyStorageSlots::Get().GetMoney(), 77u);
    EXPECT_EQ(m_kOwner.kTexts.size(), uiMark);
    // 38/117 outside a guild stores nothing.
    SetInGuild(false);
    std::vector<uint8_t> kOutside = Money(117, 5, 99);
    // The helper writes scope 3; this overwrites it with 0, the scope that the 38/117 rows of the
    // test above use.
    kOutside[0] = 0;
    ASSERT_TRUE(Offer(38, 117, kOutside));
    EXPECT_EQ(AcademyStorageSlots::Get().GetMoney(), 77u);
}

TEST_F(GuildAcademyControllerTest, ValuesNoticeAndMasterMessages)
{
    std::vector<uint8_t> kValues;
    AcPut16(kValues, 6584);
    // The three values begin at byte 22, after the result code and 20 bytes that stay zero here.
    // They are therefore at bytes 22, 26 and 30.
    kValues.resize(22, 0);
    AcPut32(kValues, 5);
    AcPut32(kValues, 6);
    AcPut32(kValues, 7);
    ASSERT_TRUE(Offer(38, 8, kValues));
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().uiValueA, 5u);
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().uiTime, 7u);
    EXPECT_EQ(m_kOwner.Count(69), 1);
    EXPECT_EQ(m_kOwner.Count(40), 1);
    // 6584 is 0x19B8, so clearing the low byte leaves 0x1900, 6400, which is not the accepted
    // result. Byte 26 is the low byte of the second value, and a careless read would now store 99.
    kValues[0] = 0;
    kValues[26] = 99;
    ASSERT_TRUE(Offer(38, 8, kValues));
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().uiValueB, 6u) << "another result changes nothing";

    // A notice of 600 bytes without a terminator keeps 511 and its terminator.
    std::vector<uint8_t> kNotice;
    AcPut16(kNotice, 0);
    // Two bytes of result and 600 of text, more than the 512-byte notice field can hold.
    kNotice.resize(602, 'n');
    ASSERT_TRUE(Offer(38, 38, kNotice));
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().acNotice[0], '\0') << "outside a guild without an academy: not stored";
    // The count rises from 1 to 2 although the notice was not stored: the refresh does not depend
    // on the guild check.
    EXPECT_EQ(m_kOwner.Count(69), 2);
    SetInGuild(true);
    ASSERT_TRUE(Offer(38, 38, kNotice));
    EXPECT_EQ(std::strlen(GetGuildAcademyData()->GetInfo().acNotice), 511u);

    std::vector<uint8_t> kMaster;
    AcName(kMaster, "Newmaster");
    ASSERT_TRUE(Offer(38, 91, kMaster));
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().kMaster.Text(), "Newmaster");
    EXPECT_EQ(LastKey(0), 52642655u);
    // 38/129 has 16 bytes in front of the new master's name. They are filled with z so that
    // reading the wrong field would show in the result, whereas 38/91 begins with the name itself.
    std::vector<uint8_t> kSecond(16, 'z');
    AcName(kSecond, "Later");
    ASSERT_TRUE(Offer(38, 129, kSecond));
    EXPECT_EQ(GetGuildAcademyData()->GetInfo().kMaster.Text(), "Later");
    std::vector<uint8_t> kMe;
    AcName(kMe, "Myself");
    ASSERT_TRUE(Offer(45, 14, kMe));
    // The master's name now equals the own character's name set in SetUp, and that comparison is
    // what makes the player the master.
    EXPECT_TRUE(GetGuildAcademyData()->IsOwnCharMaster());
}

TEST_F(GuildAcademyControllerTest, TableAnswersAskAgainUnlessStoredAndWindowlessAnswersAreSafe)
{
    std::vector<uint8_t> kStored;
    AcPut16(kStored, 6336);
    ASSERT_TRUE(Offer(38, 58, kStored));
    EXPECT_EQ(SentCount(38, 49), 0);
    // A known refusal and a code outside the tables both cause a new 38/49 request. Only 6336
    // counts as stored and asks nothing.
    for (uint16_t usResult : {uint16_t(6273), uint16_t(9999)})
    {
        std::vector<uint8_t> kOther;
        AcPut16(kOther, usResult);
        ASSERT_TRUE(Offer(38, 58, kOther));
    }
    EXPECT_EQ(SentCount(38, 49), 2);
    EXPECT_EQ(LastKey(0), 3472414932u);
    // Without their windows the list answers change nothing and do not fail.
    for (int iCommand : {50, 54, 66, 70, 74, 78})
    {
        std::vector<uint8_t> kBody;
        // One success code for each command, in the order of the loop. Success is the path that
        // would fill a window, so it is the one that must cope with there being none.
        const uint16_t ausOk[] = {6272, 6280, 6480, 6552, 6568, 6576};
        AcPut16(kBody, ausOk[(iCommand == 50) ? 0 : (iCommand == 54) ? 1 : (iCommand == 66) ? 2 : (iCommand == 70) ? 3 : (iCommand == 74) ? 4 : 5]);
        // After the code the body is 38 bytes of 0xFF. A count read from them has the largest
        // value its width allows, far more than the body holds.
        kBody.resize(40, 0xFF);
        EXPECT_TRUE(Offer(38, iCommand, kBody));
    }
    // 38/95: the academy gone, the members emptied, the guild window refreshed.
    ASSERT_TRUE(Offer(38, 14, AcPage(0, 2, 2)));
    // Set by hand so that the cleared flag below is a real change. The page offered just before
    // does the same for the member count.
    GetGuildAcademyData()->SetAcademy(true);
    ASSERT_TRUE(Offer(38, 95, {}));
    EXPECT_FALSE(GetGuildAcademyData()->HasAcademy());
    EXPECT_EQ(GetGuildAcademyMemberTable()->GetCount(), 0);
    EXPECT_EQ(m_kOwner.Count(40), 1);
}

// The result codes of the answers each print their own text; a code the table does not list, and
// the codes that open or fill a window, print nothing. 12/48 and 12/50 carry their result at byte 8.
TEST_F(GuildAcademyControllerTest, EachAnswerPrintsTheTextOfItsResultCode)
{
    struct Case
    {
        int iDepartment;
        int iCommand;
        uint16_t usResult;
        uint32_t uiKey;  // 0: nothing printed
    };
    // A code has its meaning per command. 6561 prints nothing for 12/48 but a text for 12/50, 6113
    // does the opposite, and 6115 prints the same text for both. 38/58 shares its texts for 6274
    // to 6277 with 38/50.
    const Case akCases[] = {
        {38, 32, 6056, 3472414932u}, {38, 32, 6057, 3472414932u}, {38, 32, 6058, 3276797536u},
        {38, 32, 6059, 252460580u},  {38, 32, 6060, 0},           {38, 32, 6061, 2531452893u},
        {38, 32, 6062, 1029917518u}, {38, 32, 6063, 0},
        {38, 50, 6273, 3472414932u}, {38, 50, 6274, 489651314u},  {38, 50, 6275, 3276797536u},
        {38, 50, 6276, 489651314u},  {38, 50, 6277, 3571006528u}, {38, 50, 6278, 0},
        {38, 54, 6281, 3472414932u}, {38, 54, 6282, 489651314u},  {38, 54, 6283, 3276797536u},
        {38, 54, 6284, 1988193177u}, {38, 54, 6285, 489651314u},  {38, 54, 6286, 0},
        {38, 58, 6274, 489651314u},  {38, 58, 6275, 3276797536u}, {38, 58, 6276, 489651314u},
        {38, 58, 6277, 3571006528u},
        {38, 62, 6409, 3472414932u}, {38, 62, 6410, 1988193177u}, {38, 62, 6411, 3276797536u},
        {38, 62, 6412, 1988193177u}, {38, 62, 6413, 489651314u},  {38, 62, 6414, 0},
        {38, 66, 6481, 3472414932u}, {38, 66, 6482, 1988193177u}, {38, 66, 6483, 3276797536u},
        {38, 66, 6484, 1988193177u}, {38, 66, 6485, 3571006528u}, {38, 66, 6486, 0},
        {38, 70, 6553, 3472414932u}, {38, 70, 6554, 1988193177u}, {38, 70, 6555, 3276797536u},
        {38, 70, 6556, 1988193177u}, {38, 70, 6557, 3571006528u}, {38, 70, 6558, 0},
        {38, 74, 6569, 3472414932u}, {38, 74, 6570, 3276797536u}, {38, 74, 6571, 3571006528u},
        {38, 74, 6572, 0},
        {38, 78, 6577, 3472414932u}, {38, 78, 6578, 3276797536u}, {38, 78, 6579, 3571006528u},
        {38, 78, 6580, 0},
        {12, 48, 6112, 0},           {12, 48, 6113, 2290775967u}, {12, 48, 6114, 2180767455u},
        {12, 48, 6115, 2747250449u}, {12, 48, 6116, 756689201u},  {12, 48, 6117, 1808582883u},
        {12, 48, 6118, 3276797536u}, {12, 48, 6119, 1988193177u}, {12, 48, 6120, 3571006528u},
        {12, 48, 6121, 0},           {12, 48, 6561, 0},
        {12, 50, 6560, 0},           {12, 50, 6115, 2747250449u}, {12, 50, 6561, 2290775967u},
        {12, 50, 6562, 3271894326u}, {12, 50, 6563, 0},           {12, 50, 6564, 3710458925u},
        {12, 50, 6565, 3276797536u}, {12, 50, 6566, 1988193177u}, {12, 50, 6567, 3571006528u},
        {12, 50, 6113, 0},
    };
    for (const Case& k : akCases)
    {
        std::vector<uint8_t> kBody;
        // In department 12 the result follows 8 other bytes. The filler 0xEE makes a read from the
        // wrong place give 0xEEEE, a code without a text.
        if (k.iDepartment == 12)
            kBody.resize(8, 0xEE);
        AcPut16(kBody, k.usResult);
        // The mark is taken anew for each row, so a row expecting 0 is not satisfied by the text
        // of the row before.
        const size_t uiMark = m_kOwner.kTexts.size();
        ASSERT_TRUE(Offer(k.iDepartment, k.iCommand, kBody));
        EXPECT_EQ(LastKey(uiMark), k.uiKey) << k.iDepartment << "/" << k.iCommand << " result " << k.usResult;
    }
}

// The guild's end (29/48) inside a guild clears the academy flag with the in-guild flag, so an
// academy notice (38/38) is no longer taken; outside a guild 29/48 leaves the flag.
TEST_F(GuildAcademyControllerTest, TheGuildsEndClearsTheAcademyFlag)
{
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    ASSERT_NE(pkData, nullptr);
    pkData->SetAcademy(true);
    ASSERT_TRUE(Offer(29, 48, {}));
    EXPECT_TRUE(pkData->HasAcademy()) << "outside a guild nothing of the guild's is cleared";
    // With the player in a guild the same message goes down the other path and clears both flags.
    // The academy flag is still set from the start of the test.
    SetInGuild(true);
    ASSERT_TRUE(Offer(29, 48, {}));
    EXPECT_FALSE(GetGuildTournamentInfo()->IsRunning());
    EXPECT_FALSE(pkData->HasAcademy());
    std::vector<uint8_t> kNotice;
    AcPut16(kNotice, 0);
    const std::string kText = "Dawn drills";
    kNotice.insert(kNotice.end(), kText.begin(), kText.end());
    kNotice.push_back(0);
    // In a guild this notice would be stored, as the values test shows. An empty field here proves
    // that the guild's end reached the check in front of the notice.
    ASSERT_TRUE(Offer(38, 38, kNotice));
    EXPECT_EQ(pkData->GetInfo().acNotice[0], '\0') << "out of the guild and its academy: not taken";
}

TEST_F(GuildAcademyControllerTest, MemberPagesStayWithinFiftyPlaces)
{
    ASSERT_TRUE(Offer(38, 14, AcPage(48, 3, 3)));
    EXPECT_EQ(GetGuildAcademyMemberTable()->GetCount(), 0) << "48 + 3 passes 50: refused whole";
    EXPECT_EQ(m_kOwner.Count(69), 1) << "a refused page still refreshes";
    ASSERT_TRUE(Offer(38, 14, AcPage(47, 3, 3)));
    // The count becomes first place plus claimed count, 47 + 3, even though three records were
    // sent. Places 0 to 46 were never sent and hold empty names.
    EXPECT_EQ(GetGuildAcademyMemberTable()->GetCount(), 50);
    EXPECT_EQ(CharNameKey::FromBytes(GetGuildAcademyMemberTable()->GetAt(49)).Text(), "m49");
    // A page claiming more records than it holds stores those it holds.
    ASSERT_TRUE(Offer(38, 14, AcPage(0, 40, 2)));
    EXPECT_EQ(CharNameKey::FromBytes(GetGuildAcademyMemberTable()->GetAt(1)).Text(), "m1");
    // The page claims places 0 to 39 but carries two records, so place 2 keeps the empty name it
    // already had.
    EXPECT_EQ(CharNameKey::FromBytes(GetGuildAcademyMemberTable()->GetAt(2)).Text(), "");
    // The table is full: an arrival is refused silently.
    const size_t uiMark = m_kOwner.kTexts.size();
    ASSERT_TRUE(Offer(38, 19, AcRecord("Late")));
    EXPECT_EQ(m_kOwner.kTexts.size(), uiMark);
    // The earlier pages left the count at 50, the limit, so the lookup finds nothing for the
    // refused name and gives -1.
    EXPECT_EQ(GetGuildAcademyMemberTable()->FindIndex(CharNameKey::FromText("Late")), -1);
}

TEST_F(GuildAcademyControllerTest, MemberChangesPrintOnlyWhatChanged)
{
    ASSERT_TRUE(Offer(38, 19, AcRecord("Ann")));
    EXPECT_EQ(LastKey(0), 2867667217u);
    ASSERT_TRUE(Offer(38, 19, AcRecord("Myself")));
    ASSERT_TRUE(Offer(38, 19, AcRecord("Bob", 12, true)));
    // Of the three members only Bob's record was built with the connected bit.
    EXPECT_EQ(GetGuildAcademyMemberTable()->CountDovera(), 1);
    std::vector<uint8_t> kNobody;
    AcName(kNobody, "Nobody");
    size_t uiMark = m_kOwner.kTexts.size();
    // A change for a name that is not in the table prints no line, so a late message about someone
    // already gone stays unseen.
    ASSERT_TRUE(Offer(38, 96, kNobody));
    EXPECT_EQ(m_kOwner.kTexts.size(), uiMark);
    std::vector<uint8_t> kAnn;
    AcName(kAnn, "Ann");
    ASSERT_TRUE(Offer(38, 24, kAnn));
    EXPECT_EQ(LastKey(0), 3438138879u);
    EXPECT_EQ(MemberNames(), std::vector<std::string>({"Myself", "Bob"}));
    // 38/100 keeps 63 bytes of a longer text and its terminator.
    std::vector<uint8_t> kText;
    AcName(kText, "Bob");
    AcPut16(kText, 0);
    // The text starts after the name and one 16-bit word. Ninety characters without a terminator
    // overrun the 64-byte field on purpose.
    kText.resize(kText.size() + 90, 't');
    ASSERT_TRUE(Offer(38, 100, kText));
    // Bob is at place 1 because Ann's removal moved the later members down by one.
    const uint8_t* pucBob = GetGuildAcademyMemberTable()->GetAt(1);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(pucBob + AcademyRecord::kText), 64), 63u);
    // Level and class bytes.
    std::vector<uint8_t> kLevel;
    AcName(kLevel, "Bob");
    kLevel.push_back(33);
    ASSERT_TRUE(Offer(38, 102, kLevel));
    EXPECT_EQ(GetGuildAcademyMemberTable()->GetAt(1)[AcademyRecord::kLevel], 33);
    // The own removal empties the table and ends the membership.
    GetGuildAcademyData()->SetAcademyMember(true);
    std::vector<uint8_t> kMe;
    AcName(kMe, "Myself");
    // The same command that removed Ann ends the whole list when the name is the own character's,
    // and prints a different text.
    ASSERT_TRUE(Offer(38, 24, kMe));
    EXPECT_EQ(GetGuildAcademyMemberTable()->GetCount(), 0);
    EXPECT_FALSE(GetGuildAcademyData()->IsAcademyMember());
    EXPECT_EQ(LastKey(0), 1956155501u);
    // 38/35 names the actor, and the target unless it is the own character.
    std::vector<uint8_t> kActed;
    AcName(kActed, "Boss");
    AcName(kActed, "Myself");
    ASSERT_TRUE(Offer(38, 35, kActed));
    EXPECT_EQ(LastKey(0), 3099502653u);
}

// A member's logout (38/98) clears the connected bit and stamps the local date and hour, keeping the
// top bits; the own login (38/97) prints nothing even with the notice on; 38/99 and 38/101 change the
// record without a refresh; the action results (38/34) print their texts.
TEST_F(GuildAcademyControllerTest, LogoutsStampTheRecordAndActionResultsPrintTheirTexts)
{
    std::vector<uint8_t> kBobRecord = AcRecord("Bob", 12, true);
    // The state is 32 bits with its low byte first, so this is its highest byte. Setting bits 26
    // to 31 makes it visible if the logout stamp overwrites them.
    kBobRecord[AcademyRecord::kState + 3] = 0xFC;  // bits 26-31
    ASSERT_TRUE(Offer(38, 19, kBobRecord));
    ASSERT_TRUE(Offer(38, 19, AcRecord("Myself")));
    std::tm kLocal{};
    kLocal.tm_year = 2026 - 1900;
    kLocal.tm_mon = 3 - 1;
    kLocal.tm_mday = 14;
    kLocal.tm_hour = 17;
    kLocal.tm_min = 20;
    // A value of -1 lets mktime work out daylight saving for that date. The stamp is made from
    // local time, so the hour comes back as 17 whatever the machine's time zone.
    kLocal.tm_isdst = -1;
    const int64_t iAt = static_cast<int64_t>(std::mktime(&kLocal));
    // A fixed clock replaces the running one. Without it the expected stamp would depend on when
    // the test runs.
    GetGuildAcademyMemberList()->SetClock([iAt] { return iAt; });
    std::vector<uint8_t> kBob;
    AcName(kBob, "Bob");
    int iRefreshes = m_kOwner.Count(69);
    ASSERT_TRUE(Offer(38, 98, kBob));
    // Points into the table's own storage and is read again near the end. This holds because no
    // member is added or removed in between.
    const uint8_t* pucBob = GetGuildAcademyMemberTable()->GetAt(0);
    // The year starts at bit 1, the month at bit 12, the day at bit 16 and the hour at bit 21; bit
    // 0, the connected bit, is 0. The sum here is 0xFE2E3FD4. The month counts from 1, unlike
    // tm_mon, and the minutes are not kept.
    EXPECT_EQ(GuildAcademyMemberTable::StateOf(pucBob),
              0xFC000000u | (2026u << 1) | (3u << 12) | (14u << 16) | (17u << 21));
    EXPECT_EQ(GetGuildAcademyMemberTable()->CountDovera(), 0);
    // The expected count is raised within the check itself, once for each message that must
    // refresh. The final comparison further down uses the same variable unraised.
    EXPECT_EQ(m_kOwner.Count(69), ++iRefreshes);

    // The own login sets the bit and prints nothing.
    GuildLoginNoticeOn() = true;
    size_t uiMark = m_kOwner.kTexts.size();
    std::vector<uint8_t> kMe;
    AcName(kMe, "Myself");
    ASSERT_TRUE(Offer(38, 97, kMe));
    GuildLoginNoticeOn() = false;
    EXPECT_EQ(GetGuildAcademyMemberTable()->CountDovera(), 1);
    EXPECT_EQ(m_kOwner.kTexts.size(), uiMark);
    EXPECT_EQ(m_kOwner.Count(69), ++iRefreshes);

    // Stored without a refresh.
    std::vector<uint8_t> kValues = kBob;
    // Twelve different bytes, 1 to 12, so that the checks of the first and the last one would
    // notice a shift or a copy that is too short.
    for (uint8_t i = 1; i <= 12; ++i)
        kValues.push_back(i);
    ASSERT_TRUE(Offer(38, 99, kValues));
    std::vector<uint8_t> kByte = kBob;
    kByte.push_back(77);
    ASSERT_TRUE(Offer(38, 101, kByte));
    EXPECT_EQ(pucBob[AcademyRecord::kValues], 1);
    EXPECT_EQ(pucBob[AcademyRecord::kValues + 11], 12);
    EXPECT_EQ(pucBob[AcademyRecord::kByte87], 77);
    EXPECT_EQ(m_kOwner.Count(69), iRefreshes);

    // The outer codes 6064 and 6072 print nothing. They mark the edges of the range in which 38/34
    // has texts.
    const std::pair<uint16_t, uint32_t> akResults[] = {
        {6064, 0u},          {6065, 2109134283u}, {6066, 489651314u}, {6067, 252460580u}, {6068, 662462590u},
        {6069, 3472414932u}, {6070, 946227955u},  {6071, 592716873u}, {6072, 0u},
    };
    for (const auto& [usResult, uiKey] : akResults)
    {
        uiMark = m_kOwner.kTexts.size();
        std::vector<uint8_t> kResult;
        AcPut16(kResult, usResult);
        ASSERT_TRUE(Offer(38, 34, kResult));
        EXPECT_EQ(LastKey(uiMark), uiKey) << usResult;
    }
}

// 38/97: a member's login is printed only while the guild member menu's login notice is on.
TEST_F(GuildAcademyControllerTest, ALoginIsPrintedWhileTheLoginNoticeIsOn)
{
    ASSERT_TRUE(Offer(38, 19, AcRecord("Ann")));
    std::vector<uint8_t> kAnn;
    AcName(kAnn, "Ann");
    // The switch goes off, on and off again, which shows that it is read at each login and not
    // remembered from an earlier one.
    for (const bool bOn : {false, true, false})
    {
        GuildLoginNoticeOn() = bOn;
        const size_t uiMark = m_kOwner.kTexts.size();
        ASSERT_TRUE(Offer(38, 97, kAnn));
        EXPECT_EQ(m_kOwner.kTexts.size(), uiMark + (bOn ? 1u : 0u)) << bOn;
    }
    // TearDown does not reset this switch, so the test turns it off itself. Left on, it would make
    // logins print in later tests.
    GuildLoginNoticeOn() = false;
}

TEST_F(GuildAcademyControllerTest, JoinAnswerAfterTheSelectionWindowsRequestAsksForAFreshList)
{
    // The selection window sent 38/17 itself: the node opens nothing and only waits.
    AcademyJoinPending() = true;
    AcademyJoinRequest* pkJoin = GetAcademyJoinRequest();
    UpdateEventTree(0.0f);
    EXPECT_EQ(pkJoin->GetBox(), nullptr);
    EXPECT_EQ(GetAcademyJoinRequest(), pkJoin) << "one node per kind";
    std::vector<uint8_t> kAnswer;
    // The answer has the name in 16 bytes and the result code at byte 16. 6024 is the success
    // code.
    AcName(kAnswer, "Hearthold");
    AcPut16(kAnswer, 6024);
    ASSERT_TRUE(Offer(38, 18, kAnswer));
    EXPECT_FALSE(AcademyJoinPending());
    // Success asks for the academy list with 38/11 and also sends 38/7, one of each.
    EXPECT_EQ(SentCount(38, 11), 1);
    EXPECT_EQ(SentCount(38, 7), 1);
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindAcademyJoinRequest(), nullptr) << "the answered node is released";
    // A refusal code prints its text; a short answer is dropped.
    GetAcademyJoinRequest();
    UpdateEventTree(0.0f);
    // Changes the code in place from 6024 to 6027, low byte first, and keeps the name in front of
    // it.
    kAnswer[16] = uint8_t(6027 & 0xFF);
    kAnswer[17] = uint8_t(6027 >> 8);
    ASSERT_TRUE(Offer(38, 18, kAnswer));
    EXPECT_EQ(LastKey(0), 1723912175u);
}

TEST_F(GuildAcademyControllerTest, NoticeRequestBodyAndOneRequestAtATime)
{
    GuildAcademyNoticeNode* pkNode = GetOrCreateGuildAcademyNoticeNode();
    // 400 characters are fewer than the 511 a stored notice can hold, so the text is sent uncut.
    pkNode->SetNoticeText(std::string(400, 'a'));
    UpdateEventTree(0.0f);
    ASSERT_EQ(SentCount(38, 36), 1);
    EXPECT_TRUE(m_kSent.back().bWorld) << "the notice goes to the world manager";
    // A reference into m_kSent, good until another request makes the vector grow. It is read
    // completely before the next tree update.
    const std::vector<uint8_t>& kBody = m_kSent.back().kBody;
    ASSERT_EQ(kBody.size(), 403u);
    // The length counts the terminator, 400 + 1 = 401, and with its own two bytes the body is 403
    // bytes long.
    EXPECT_EQ(kBody[0] | (kBody[1] << 8), 401);
    EXPECT_EQ(kBody.back(), 0);
    // While it waits, a new text only replaces the stored one.
    GetOrCreateGuildAcademyNoticeNode()->SetNoticeText("second");
    UpdateEventTree(0.0f);
    // The waiting node sends nothing for the second text. A second request would leave two answers
    // under way for one node.
    EXPECT_EQ(SentCount(38, 36), 1);
    std::vector<uint8_t> kAnswer;
    AcPut16(kAnswer, 7000);
    const size_t uiMark = m_kOwner.kTexts.size();
    ASSERT_TRUE(Offer(38, 37, kAnswer));
    EXPECT_EQ(m_kOwner.kTexts.size(), uiMark) << "a code outside 6072-6076 prints nothing";
    // The answer only marks the node as finished, whatever its code. The update that follows is
    // what takes it out of the tree.
    UpdateEventTree(0.0f);
    EXPECT_EQ(FindGuildAcademyNoticeNode(), nullptr);
}

// Each result code of the notice answer (38/37) prints its own text once and finishes the node.
TEST_F(GuildAcademyControllerTest, TheNoticeAnswerPrintsTheTextOfItsCode)
{
    const struct Case
    {
        uint16_t usResult;
        uint32_t uiKey;
    } akCases[] = {{6072, 3276797536u}, {6073, 1988193177u}, {6074, 71048826u}, {6075, 3571006528u}, {6076, 3472414932u}};
    for (const Case& k : akCases)
    {
        // The update at the end of each round released the earlier node, so this makes a new one
        // that sends its own request.
        GetOrCreateGuildAcademyNoticeNode()->SetNoticeText("Drill at dawn");
        UpdateEventTree(0.0f);
        std::vector<uint8_t> kAnswer;
        AcPut16(kAnswer, k.usResult);
        const size_t uiMark = m_kOwner.kTexts.size();
        ASSERT_TRUE(Offer(38, 37, kAnswer)) << k.usResult;
        EXPECT_EQ(m_kOwner.kTexts.size(), uiMark + 1) << k.usResult;
        EXPECT_EQ(LastKey(uiMark), k.uiKey) << k.usResult;
        UpdateEventTree(0.0f);
        EXPECT_EQ(FindGuildAcademyNoticeNode(), nullptr) << k.usResult;
    }
}

// Each request dialog's answer prints the text of its result code (the join and expel answers
// name the character), takes only its own command and ends the dialog, which the next tree update
// releases.
TEST_F(GuildAcademyControllerTest, EachRequestDialogsAnswerPrintsItsResultTextAndEndsTheDialog)
{
    enum Dialog
    {
        kJoin,
        kLeave,
        kAppoint,
        kSelfAppoint,
        kExpel
    };
    const struct Case
    {
        Dialog eDialog;
        uint16_t usResult;
        uint32_t uiKey;  // 0: nothing printed
        bool bNamed;     // the text carries the answer's name
    } akCases[] = {
        {kJoin, 6027, 1723912175u, true},   {kJoin, 6028, 1366193007u, true},   {kJoin, 6030, 1366193007u, true},
        {kJoin, 6029, 1970600139u, false},  {kJoin, 6025, 1853375888u, false},  {kJoin, 6026, 1853375888u, false},
        {kJoin, 6031, 0, false},            {kLeave, 6036, 1807417539u, false}, {kLeave, 6050, 1807417539u, false},
        {kLeave, 6048, 40539004u, false},   {kLeave, 6049, 2330451639u, false}, {kLeave, 6051, 3472414932u, false},
        {kLeave, 6037, 0, false},           {kLeave, 6047, 0, false},           {kAppoint, 6143, 1723173574u, false},
        {kAppoint, 6144, 0, false},         {kSelfAppoint, 6143, 1723173574u, false},
        {kExpel, 6016, 3438138879u, true},  {kExpel, 6040, 3276797536u, false}, {kExpel, 6041, 1988193177u, false},
        {kExpel, 6042, 252460580u, false},  {kExpel, 6043, 2226310117u, false}, {kExpel, 6044, 2291899322u, false},
        {kExpel, 6045, 3571006528u, false}, {kExpel, 6046, 3571006528u, false}, {kExpel, 6047, 3472414932u, false},
        {kExpel, 6048, 0, false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << "dialog " << int(k.eDialog) << " result " << k.usResult);
        // The five dialogs are handled through their common base, since the checks need nothing
        // but OnPacket.
        PgEventNode* pkDialog = nullptr;
        int iCommand = 0;
        bool bNameInAnswer = false;
        switch (k.eDialog)
        {
        case kJoin: pkDialog = GetAcademyJoinRequest(); iCommand = 18; bNameInAnswer = true; break;
        case kLeave: pkDialog = GetAcademyLeaveRequest(); iCommand = 28; break;
        case kAppoint: pkDialog = GetAcademyAppointRequest(); iCommand = 90; break;
        case kSelfAppoint: pkDialog = GetAcademySelfAppointRequest(); iCommand = 90; break;
        case kExpel: pkDialog = GetAcademyExpelRequest(); iCommand = 23; bNameInAnswer = true; break;
        }
        UpdateEventTree(0.0f);
        std::vector<uint8_t> kAnswer;
        // Join and expel answers have the name in front of the code. The other three begin with
        // the code, so a name there would be read as a wrong result.
        if (bNameInAnswer)
            AcName(kAnswer, "Hearthold");
        AcPut16(kAnswer, k.usResult);
        // Another dialog's answer command is not taken.
        EXPECT_FALSE(pkDialog->OnPacket(38, iCommand == 90 ? 23 : 90, ByteReader(kAnswer.data(), kAnswer.size())));
        const size_t uiMark = m_kOwner.kTexts.size();
        // Goes to the dialog directly and not through the tree. The controller also takes 38/18
        // and 38/28, so an answer from the tree would not show which node had taken the message.
        EXPECT_TRUE(pkDialog->OnPacket(38, iCommand, ByteReader(kAnswer.data(), kAnswer.size())));
        EXPECT_EQ(LastKey(uiMark), k.uiKey);
        // Exactly one line for a known code, none for the others; LastKey alone would miss a text
        // printed twice.
        EXPECT_EQ(m_kOwner.kTexts.size(), uiMark + (k.uiKey != 0 ? 1u : 0u));
        if (k.bNamed)
            EXPECT_NE(m_kOwner.kTexts.back().find("|Hearthold|"), std::string::npos) << m_kOwner.kTexts.back();
        UpdateEventTree(0.0f);
        EXPECT_EQ(FindAcademyJoinRequest(), nullptr);
        EXPECT_EQ(FindAcademyLeaveRequest(), nullptr);
        EXPECT_EQ(FindAcademyExpelRequest(), nullptr);
    }
}

// The academy's leave answer 6016: the academy flag is cleared, the member list emptied, the
// academy window refreshed and, while the selection window is shown, the academy list asked for
// again; other results change nothing.
TEST_F(GuildAcademyControllerTest, LeavingTheAcademyClearsItsFlagAndListAndAsksForTheListWhileSelecting)
{
    int iRefreshes = 0;
    bool bSelecting = false;
    // The hooks refer to the two locals above, so the loop can switch the selection window on and
    // off without building one.
    GetAcademyRequestHooks().kRefreshAcademyWin = [&iRefreshes] { ++iRefreshes; };
    GetAcademyRequestHooks().kSelectWinShown = [&bSelecting] { return bSelecting; };
    for (const bool bShown : {false, true})
    {
        SCOPED_TRACE(bShown);
        bSelecting = bShown;
        ASSERT_TRUE(Offer(38, 19, AcRecord("Ann")));
        ASSERT_GT(GetGuildAcademyMemberTable()->GetCount(), 0);
        GetGuildAcademyData()->SetAcademyMember(true);
        // Both rounds share the recorder. Clearing it here makes the count of 38/11 at the end
        // belong to this round.
        m_kSent.clear();
        iRefreshes = 0;
        AcademyLeaveRequest* pkLeave = GetAcademyLeaveRequest();
        UpdateEventTree(0.0f);
        std::vector<uint8_t> kAnswer;
        // The refusal comes first, while the flag is still set, so it can show that nothing is
        // cleared. The same dialog is finished by it and a new one is needed for the success.
        AcPut16(kAnswer, 6049);
        ASSERT_TRUE(pkLeave->OnPacket(38, 28, ByteReader(kAnswer.data(), kAnswer.size())));
        EXPECT_TRUE(GetGuildAcademyData()->IsAcademyMember()) << "a refusal leaves the academy as it was";
        EXPECT_EQ(iRefreshes, 0);
        UpdateEventTree(0.0f);
        pkLeave = GetAcademyLeaveRequest();
        UpdateEventTree(0.0f);
        kAnswer.clear();
        AcPut16(kAnswer, 6016);
        ASSERT_TRUE(pkLeave->OnPacket(38, 28, ByteReader(kAnswer.data(), kAnswer.size())));
        EXPECT_FALSE(GetGuildAcademyData()->IsAcademyMember());
        EXPECT_EQ(GetGuildAcademyMemberTable()->GetCount(), 0);
        EXPECT_EQ(iRefreshes, 1);
        EXPECT_EQ(SentCount(38, 11), bShown ? 1 : 0);
        UpdateEventTree(0.0f);
        EXPECT_EQ(FindAcademyLeaveRequest(), nullptr);
    }
}

TEST_F(GuildAcademyControllerTest, ExpelAnswersCountOnlyFromTheNodesOwnBox)
{
    AcademyExpelRequest* pkExpel = GetAcademyExpelRequest();
    pkExpel->SetName(CharNameKey::FromText("Ann"));
    UpdateEventTree(0.0f);
    // The box could not be made here: an answer from any other sender sends nothing.
    PgEventSink kStranger;
    // A box answer passes the address of a 32-bit value as the event's data, and 0 is the
    // accepting choice. The request is held back because of the sender and not because of the
    // answer.
    const uint32_t uiAccept = 0;
    pkExpel->OnEvent(AcademyRequest::kEventBoxAnswer, reinterpret_cast<uintptr_t>(&uiAccept), &kStranger);
    EXPECT_EQ(SentCount(38, 22), 0);
    std::vector<uint8_t> kAnswer;
    AcName(kAnswer, "Ann");
    AcPut16(kAnswer, 6016);
    // The server's answer is handled even though this node sent no request: it depends on the
    // waiting node, not on its box.
    ASSERT_TRUE(Offer(38, 23, kAnswer));
    EXPECT_EQ(LastKey(0), 3438138879u);
}

// A member's 64-byte text that the server fills to its end (found by the department-38 fuzz
// target): the stored record's text ends inside its field, whether it came in a page or alone.
TEST(GuildAcademyMemberTableTest, AMemberTextFillingItsWholeFieldIsStoredTerminated)
{
    // The whole record is d, so neither the name nor the text has a zero byte. The terminator
    // found later can come only from the table.
    std::vector<uint8_t> kRecord(AcademyRecord::kSize, 'd');
    GuildAcademyMemberTable kTable;
    ASSERT_TRUE(kTable.SetPage(0, 1, kRecord));
    // Both records have the same name, and the count of 2 shows that AddMember does not look for
    // duplicates.
    ASSERT_TRUE(kTable.AddMember(kRecord));
    ASSERT_EQ(kTable.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const uint8_t* pucText = kTable.GetAt(i) + AcademyRecord::kText;
        // memchr stays within the 64 bytes of the field, so it gives a clear result before strlen
        // reads on without a limit.
        EXPECT_NE(std::memchr(pucText, 0, AcademyRecord::kTextSize), nullptr) << "record " << i;
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(pucText)), AcademyRecord::kTextSize - 1) << "record " << i;
    }
}

TEST_F(GuildAcademyControllerTest, LeavingTheGuildEmptiesTheAcademyListAndRefreshesItsWindow)
{
    // The program's own installation answers the leave request's success.
    InstallGuildMode();
    // The counting hook is set after InstallGuildMode so that it is the one in force when the
    // answer arrives.
    int iRefreshes = 0;
    GetAcademyRequestHooks().kRefreshAcademyWin = [&iRefreshes] { ++iRefreshes; };
    // The in-game state's side: the guild window's texts.
    struct ModeOwner final : GuildModeOwner
    {
        // The one callback this test counts; the others have empty bodies or answer false because
        // the interface requires them.
        void ClearGuildWinTexts() override { ++iCleared; }
        void AddStateWindow(PgWin*) override {}
        void PlayUiSound(int32_t) override {}
        bool DiceGameJoined() const override { return false; }
        void PrintSystemMessage(const char*) override {}
        int iCleared = 0;
    } kModeOwner;
    SetGuildModeOwner(&kModeOwner);
    ASSERT_TRUE(Offer(38, 19, AcRecord("Ann")));
    ASSERT_TRUE(Offer(38, 19, AcRecord("Bob")));
    ASSERT_EQ(GetGuildAcademyMemberTable()->GetCount(), 2);
    GetGuildAcademyData()->SetAcademyMember(true);
    // The player has to be in a guild first, otherwise the check for being out of it at the end
    // would pass without the answer doing anything.
    SetInGuild(true);

    GetGuildLeaveRequest();
    UpdateEventTree(1.0f);
    // The request must have gone out before its answer is offered, so the node is waiting at that
    // point.
    ASSERT_EQ(SentCount(29, 28), 1);
    // The result code as two bytes, low byte first, written out by hand from the request's own
    // constant.
    const std::vector<uint8_t> kDone = {static_cast<uint8_t>(GuildLeaveRequest::kResultDone),
                                        static_cast<uint8_t>(GuildLeaveRequest::kResultDone >> 8)};
    Offer(29, 29, kDone);

    EXPECT_EQ(GetGuildAcademyMemberTable()->GetCount(), 0);
    EXPECT_FALSE(GetGuildAcademyData()->IsAcademyMember());
    EXPECT_EQ(iRefreshes, 1);
    EXPECT_FALSE(GetGuildTournamentInfo()->IsRunning()) << "out of the guild";
    EXPECT_EQ(kModeOwner.iCleared, 1) << "the guild window's storage and tournament lines are emptied";
    // The owner is a local of this test, so the pointer to it is withdrawn before the function
    // returns. The other owners and the menu hooks are cleared with it because the fixture's
    // TearDown does not cover them.
    SetGuildModeOwner(nullptr);
    SetGuildMemberOwner(nullptr);
    SetGuildNpcMenuOwner(nullptr);
    GetGuildMenuHooks() = {};
}

namespace
{
// The controller with the program's real academy windows, built from the sample scenes.
class AcademyAnswerWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because it supplies the folder the scenes are written to. The
        // scenes must exist before a window is looked up and built from them.
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleAcademyScenes(m_kDir));
        RegisterAcademyWindows();
        // This test looks at windows and not at requests, so whatever is asked for is dropped.
        SetCharRequestSender([](bool, int, int, const std::vector<uint8_t>&) {});
        CharBaseRecord kBase{};
        std::memcpy(kBase.data() + 4, "Myself", 6);
        PlayerCharData::Get().SetCharBase(kBase);
        InstallGuildAcademy();
        CreateGuildAcademyController(&m_kEvents);
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
        // The controller and the tree go before the window registry, and the base class comes
        // last, in the opposite order of SetUp.
        ReleaseGuildAcademyController();
        FinishEventTree();
        ClearGameWindowRegistry();
        GetAcademyRequestHooks() = {};
        SetCharRequestSender({});
        WindowTest::TearDown();
    }
    AcEvents m_kEvents;
};
}  // namespace

// 38/50 with result 6272 opens the money compensation window when it is not shown, with its master
// mode (the amount boxes take input) set by whether the player is the academy master; a window
// already shown is refilled without a change of mode.
TEST_F(AcademyAnswerWindowsTest, TheMoneyTableOpensItsWindowInMasterModeOnlyWhenItWasNotShown)
{
    auto* pkWin = dynamic_cast<GuildAcademyMoneyCompensation*>(GetGuildAcademyMoneyCompensationWin());
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetAmountBox(0, 0), nullptr);
    std::vector<uint8_t> kTable;
    AcPut16(kTable, 6272);
    kTable.push_back(0);
    // Sends the same table each time through the tree, so the three offers differ only in the
    // master's name and in whether the window is shown.
    auto Offer = [&] { return OfferPacketToTree(38, 50, ByteReader(kTable.data(), kTable.size())); };
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    ASSERT_NE(pkData, nullptr);

    // The master's name equals the own character's, which is what makes the window open with input
    // allowed.
    pkData->GetInfo().kMaster = CharNameKey::FromText("Myself");
    ASSERT_FALSE(Ui().IsOpen(pkWin));
    ASSERT_TRUE(Offer());
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_TRUE(pkWin->GetAmountBox(0, 0)->IsFocusable()) << "the master may enter amounts";
    // The master changes while the window is open. The second offer must leave the boxes alone,
    // and the third, after closing, must read the new name.
    pkData->GetInfo().kMaster = CharNameKey::FromText("Mentor");
    ASSERT_TRUE(Offer());
    EXPECT_TRUE(pkWin->GetAmountBox(0, 0)->IsFocusable()) << "already shown: the mode stays";
    Ui().CloseWindow(pkWin);
    ASSERT_TRUE(Offer());
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    EXPECT_FALSE(pkWin->GetAmountBox(0, 0)->IsFocusable()) << "opened again for another master";
}

// The academy list's answer (38/12) through the event-node tree: the select node takes it whatever
// its code; a refusal (6313) prints its text to the node's owner; a list (6312) with no window
// built and any other code print nothing.
TEST_F(GuildAcademyControllerTest, TheSelectNodeTakesTheAcademyListAndReportsARefusal)
{
    // A sink of its own, apart from m_kOwner, to show which owner the select node reports to.
    AcEvents kSelectOwner;
    GetOrCreateGuildAcademySelectNode(&kSelectOwner);
    UpdateEventTree(0.0f);
    // Releases the node on leaving the test, also when an ASSERT returns early. It is declared
    // after kSelectOwner and so destroyed before it, which means the node is gone while its owner
    // still exists.
    struct Release
    {
        ~Release() { ReleaseGuildAcademySelectNode(); }
    } kRelease;
    for (uint16_t usCode : {uint16_t(6312), uint16_t(7000)})
    {
        std::vector<uint8_t> kBody;
        AcPut16(kBody, usCode);
        kBody.push_back(1);
        // Pads the body to 11 bytes: the code, one byte of 1 and eight zeros.
        kBody.resize(11, 0);
        EXPECT_TRUE(Offer(38, 12, kBody)) << usCode;
    }
    EXPECT_TRUE(kSelectOwner.kTexts.empty());
    std::vector<uint8_t> kRefused;
    // A refusal is the code alone, two bytes, so it must be recognised before anything of a list
    // is read.
    AcPut16(kRefused, 6313);
    EXPECT_TRUE(Offer(38, 12, kRefused));
    ASSERT_EQ(kSelectOwner.kTexts.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // the key and its bar.
    EXPECT_EQ(kSelectOwner.kTexts[0].rfind("3472414932|", 0), 0u) << kSelectOwner.kTexts[0];
    EXPECT_TRUE(m_kOwner.kTexts.empty()) << "the controller's owner hears nothing of it";
}
