// The guild-war board, the guild member and master menus, the leave request and the
// guild-tendency box, built from their sample scenes with the sample text tables.
#include "client/app/framework/PgEventNode.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/guildmenu/GuildMenuWindows.h"
#include "client/windows/guildmenu/GuildPropensityWin.h"
#include "client/windows/guildwar/GuildWarWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <array>
#include <cstring>
#include <list>

namespace gwtest
{
using Entry = std::array<uint8_t, 128>;
using Record = std::array<uint8_t, 42>;

// Writes the value low byte first, byte by byte, so the result depends neither on the host's byte
// order nor on the alignment of p; several fields start at odd places such as offset 22. 600
// (0x258) becomes 58 02 00 00.
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Fills a fixed field of 16 bytes, so p must have that much room. A shorter name is followed by
// zeros, while a name of 16 or more characters fills the field and leaves no terminator.
void PutName(uint8_t* p, const char* pcName)
{
    std::memset(p, 0, 16);
    std::memcpy(p, pcName, std::min<size_t>(16, std::strlen(pcName)));
}

// Builds one raw war entry: the other guild's name at 4, the state at 21, the duration in seconds
// at 22, the key at 38 and two blocks of seven numbers at 56 and 98. Bytes not written stay zero.
// The second block ends at byte 126, just inside the 128.
Entry War(uint32_t uiKey, const char* pcOther, uint32_t uiDuration, uint8_t ucState = 2)
{
    Entry k{};
    PutName(k.data() + 4, pcOther);
    k[21] = ucState;
    PutU32(k.data() + 22, uiDuration);
    PutU32(k.data() + 38, uiKey);
    // The seven values differ from one another, so a sum that skips one or reads a neighbouring
    // field misses the expected 28 or 56.
    for (uint32_t i = 0; i < 7; ++i)
    {
        PutU32(k.data() + 56 + 4 * i, i + 1);     // block 1 sums to 28
        PutU32(k.data() + 98 + 4 * i, 2 * (i + 1)); // block 2 sums to 56
    }
    return k;
}

// Builds one raw guild record: name at 4, kind at 20, a 16-bit number at 23 and a second name at
// 26. The second name ends exactly at the record's 42 bytes, so the field cannot grow without a
// larger Record. Left empty, it is 16 zero bytes.
Record Rec(const char* pcName, uint8_t ucKind, uint16_t usNumber, const char* pcSecond = "")
{
    Record k{};
    PutName(k.data() + 4, pcName);
    k[20] = ucKind;
    // The number is stored low byte first; 12 gives 0C 00, and 0xFFFF gives FF FF, which the board
    // shows as a dash.
    k[23] = uint8_t(usNumber);
    k[24] = uint8_t(usNumber >> 8);
    PutName(k.data() + 26, pcSecond);
    return k;
}

// The sample text tables, written once for the suite.
std::string& DataDir()
{
    // Being local to the function, the string is built at the first call, and the returned
    // reference lets the suite's set-up store the folder for the later ones.
    static std::string s_kDir;
    return s_kDir;
}

// Records the events a window sends to its owner.
class OwnerSink final : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        // Each event is logged by its kind, texts included, so Count can also prove that an event
        // did not come.
        kKinds.push_back(iKind);
        // Kind 24 carries a pointer to a C string in its data word. The text is copied here, so
        // the checks do not depend on the sender's buffer lasting beyond the call.
        if (iKind == 24 && uiData != 0)
            kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    int Count(int iKind) const { return int(std::count(kKinds.begin(), kKinds.end(), iKind)); }
    std::vector<int> kKinds;
    std::vector<std::string> kTexts;
};

// Font 2 is a font of its own, so that a text written in it can be told from the others.
NiRefPtr<GlyphAtlasFont>& SecondFont()
{
    // Null until a test makes the font; the fixture's TearDown drops it again.
    static NiRefPtr<GlyphAtlasFont> s_spFont;
    return s_spFont;
}
GlyphAtlasFont* FontsWithASecond(uint32_t uiFont)
{
    return uiFont == 2 ? SecondFont().get() : windowtest::Font().get();
}
}  // namespace gwtest

class GuildWarWindowsTest : public WindowTest
{
protected:
    // The text tables are the same for each test, so their files are written once here and loaded
    // afresh by SetUp. The folder has to stay until the last test has run.
    static void SetUpTestSuite()
    {
        gwtest::DataDir() = os::CreateTempDirectory("guildwardata");
        ASSERT_TRUE(WriteSampleDataSet(gwtest::DataDir()));
    }
    static void TearDownTestSuite() { os::RemoveDirectoryTree(gwtest::DataDir().c_str()); }

    // Makes the fixture stand in for the game: the hooks read its members at call time, so a test
    // changes the board's surroundings by assigning a member, even after the window exists.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleGuildWarScenes(m_kDir));
        const std::string kData = os::WithTrailingSeparator(gwtest::DataDir());
        ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load((kData + "TextData2.qzt").c_str()));
        GuildWarWindowHooks& w = GetGuildWarWindowHooks();
        // The visitor gets a pointer straight into the list's own entries, in list order, which is
        // the order the board numbers them in.
        w.kForEachWar = [this](const GuildWarWindowHooks::RecordVisitor& kVisit) {
            for (const gwtest::Entry& k : m_kWars)
                kVisit(k.data());
        };
        w.kForEachRecord = [this](const GuildWarWindowHooks::RecordVisitor& kVisit) {
            for (const gwtest::Record& k : m_kRecords)
                kVisit(k.data());
        };
        // War entries whose key is 77 count as the own guild's declarations; other keys count as
        // challenges from another guild.
        w.kOwnGuildId = [] { return 77u; };
        w.kOwnKind = [this] { return m_ucOwnKind; };
        w.kOwnWarState = [this] { return m_ucOwnWarState; };
        // A lower grade means more rights: 0 is the master, as kIsGuildMaster below shows, and a
        // limit of 1 also admits the sub-master.
        w.kHasGradeAtMost = [this](uint8_t ucLimit) { return m_ucGrade <= ucLimit; };
        w.kRecordPage = [this] { return m_uiPage; };
        w.kRefreshAge = [this] { return m_fAge; };
        // Empties the fixture's own lists, so a test can see from them that the board asked for
        // it.
        w.kClearLists = [this] {
            m_kWars.clear();
            m_kRecords.clear();
        };
        w.kAutoRefresh = [this](bool bOn) { m_kAuto.push_back(bOn); };
        // Copies the whole 16-byte name field, zeros included, so pucName must point to at least
        // that many readable bytes.
        w.kDeclareWar = [this](const uint8_t* pucName) { m_kDeclared.emplace_back(pucName, pucName + 16); };
        GuildMenuHooks& m = GetGuildMenuHooks();
        m.kInGuild = [this] { return m_bInGuild; };
        m.kIsGuildMaster = [this] { return m_ucGrade == 0; };
        m.kGuildName = [] { return std::string("Hearthold"); };
        m.kSendLeave = [this] { ++m_iLeaves; };
        m.kLeftGuild = [this] { ++m_iLeftGuild; };
        // Printed texts go into the same sink as the window's own events, as kind 24, so a test
        // finds them in kTexts either way.
        m.kPrint = [this](const char* pcText) { m_kOwner.OnEvent(24, reinterpret_cast<uintptr_t>(pcText), nullptr); };
        // The notice switch and the last box text outlive a single window. They are reset here so
        // that no test sees what an earlier one left.
        GuildLoginNoticeOn() = false;
        GuildMenuLastBoxText().clear();
    }
    // Takes things down in the reverse sense of use: the event tree is finished while the hooks
    // and text tables are still in place, and those go before the base class cleans up.
    void TearDown() override
    {
        FinishEventTree();
        // The hooks hold lambdas that captured this fixture; left in place they would point to a
        // destroyed object once the test is over.
        GetGuildWarWindowHooks() = {};
        GetGuildMenuHooks() = {};
        GuildLoginNoticeOn() = false;
        TextData::Release();
        TextData2::Release();
        WindowTest::TearDown();
        // The font source hands out raw pointers to this font, so its reference is dropped only
        // after the base class has torn down.
        gwtest::SecondFont() = nullptr;
    }
    GuildWarStateWin* Board()
    {
        // The failure is reported with EXPECT because the fatal ASSERT macros need a function that
        // returns void; callers go on with the pointer they are given.
        GuildWarStateWin* pkBoard = CreateGuildWarStateWin(&m_kOwner);
        EXPECT_NE(pkBoard, nullptr);
        return pkBoard;
    }
    // Reads one column from top to bottom as displayed, so comparing the result checks the sorting
    // and the cell texts together.
    std::vector<std::string> Column(SlideListWin* pkList, uint32_t uiColumn) const
    {
        std::vector<std::string> k;
        for (uint32_t r = 0; r < pkList->GetRowCount(); ++r)
            k.emplace_back(pkList->GetCellText(r, uiColumn));
        return k;
    }
    // Plays the server's reply to a leave request: packet 29/29 with the result as two bytes, low
    // byte first. 4000 (0x0FA0) is sent as A0 0F.
    void Answer(uint16_t usResult)
    {
        const uint8_t aucBody[2] = {uint8_t(usResult), uint8_t(usResult >> 8)};
        OfferPacketToTree(29, 29, ByteReader(aucBody, sizeof(aucBody)));
    }

    std::list<gwtest::Entry> m_kWars;
    std::vector<gwtest::Record> m_kRecords;
    uint8_t m_ucOwnKind = 2;
    uint8_t m_ucOwnWarState = 0;
    uint8_t m_ucGrade = 0;
    // The record numbers start at ten times this page: page 3 begins with 30.
    uint32_t m_uiPage = 0;
    // Seconds since the lists were last refreshed; the board takes them off each war's duration.
    float m_fAge = 0.0f;
    bool m_bInGuild = true;
    int m_iLeaves = 0;
    int m_iLeftGuild = 0;
    // Each switch of the automatic refresh in order, so a repeated or missing call shows up as
    // well as a wrong value.
    std::vector<bool> m_kAuto;
    std::vector<std::vector<uint8_t>> m_kDeclared;
    gwtest::OwnerSink m_kOwner;
};

// The seconds are shown even when they are 0, while hours and minutes appear only when they are
// not. For 3725 that is 3600 + 120 + 5. The last case guards the unsigned subtraction: 5 - 20
// would wrap to 4294967281.
TEST_F(GuildWarWindowsTest, RemainingTimeShowsOnlyTheUnitsThatAreNotZero)
{
    struct Case
    {
        uint32_t uiDuration;
        uint32_t uiElapsed;
        const char* pcText;
    };
    const Case akCases[] = {
        {59, 0, "59 s"},            // below a minute: seconds only
        {3600, 0, "1 h 0 s"},       // exactly an hour: no minutes part, seconds 0
        {3725, 0, "1 h 2 min5 s"},  // hours, minutes and seconds
        {130, 10, "2 min0 s"},      // the elapsed seconds count down
        {7200, 3600, "1 h 0 s"},
        {5, 20, "0 s"},             // run out: no wrapped-around time
    };
    for (const Case& k : akCases)
        EXPECT_EQ(GuildWarRemainingText(k.uiDuration, k.uiElapsed), k.pcText) << k.uiDuration << " - " << k.uiElapsed;
}

TEST_F(GuildWarWindowsTest, WarListSortsItsNumbersAsTextAndFillsEveryColumn)
{
    // Twelve entries are needed for text order to differ from number order. Entry 0 alone gets the
    // own guild's key, and i % 5 runs through the states 0 to 4.
    for (uint32_t i = 0; i < 12; ++i)
        m_kWars.push_back(gwtest::War(i == 0 ? 77u : 100u + i, ("Guild" + std::to_string(i)).c_str(), 600, uint8_t(i % 5)));
    GuildWarStateWin* pkBoard = Board();
    pkBoard->RebuildWarList();
    SlideListWin* pkList = pkBoard->GetWarList();
    ASSERT_EQ(pkList->GetRowCount(), 12u);
    const std::vector<std::string> kNumbers = Column(pkList, 0);
    // Compared as text, "10" and "11" stand before "2". A numeric sort would give 0, 1, 2, 3, 4
    // here.
    EXPECT_EQ(std::vector<std::string>(kNumbers.begin(), kNumbers.begin() + 5),
              (std::vector<std::string>{"0", "1", "10", "11", "2"}));
    // Row "0" is the own guild's declaration of state 0; row "1" another guild's of state 1.
    EXPECT_STREQ(pkList->GetCellText(0, 1), "Guild0");
    EXPECT_STREQ(pkList->GetCellText(0, 2), "10 min0 s");
    EXPECT_STREQ(pkList->GetCellText(0, 3), "28");
    EXPECT_STREQ(pkList->GetCellText(0, 4), "56");
    EXPECT_STREQ(pkList->GetCellText(0, 5), "Declared/None");
    EXPECT_STREQ(pkList->GetCellText(1, 5), "Challenged/Declared");
    // State 4 has no text of its own.
    EXPECT_STREQ(pkList->GetCellText(6, 1), "Guild4");
    EXPECT_STREQ(pkList->GetCellText(6, 5), "Challenged/.");
}

TEST_F(GuildWarWindowsTest, TimeRefreshFollowsEachRowsGuildAfterSorting)
{
    m_kWars.push_back(gwtest::War(101, "Cedar", 100));
    m_kWars.push_back(gwtest::War(102, "Birch", 3000));
    m_kWars.push_back(gwtest::War(103, "Alder", 5));
    GuildWarStateWin* pkBoard = Board();
    pkBoard->RebuildWarList();
    // Sorted by the name column: the rows no longer stand in list order.
    pkBoard->OnEvent5(GuildWarStateWin::kCmdWarColumn + 1, 0);
    SlideListWin* pkList = pkBoard->GetWarList();
    ASSERT_EQ(Column(pkList, 1), (std::vector<std::string>{"Alder", "Birch", "Cedar"}));
    m_fAge = 20.0f;
    pkBoard->Update(1.0f);
    // The age of 20 comes off each guild's own duration: Birch 3000 - 20 = 2980, which is 49 min
    // 40 s, and Cedar 100 - 20 = 80. Had the rows been matched by list order, the top row would
    // show Cedar's time.
    EXPECT_EQ(Column(pkList, 2), (std::vector<std::string>{"0 s", "49 min40 s", "1 min20 s"}));
    // Later frames go on counting each row's own war; the run-out one stays at 0.
    m_fAge = 61.0f;
    pkBoard->Update(2.0f);
    // The age is taken from the stored duration, not from the time shown before: Cedar has 100 -
    // 61 = 39 s, where taking 61 off the earlier 80 would leave 19.
    EXPECT_EQ(Column(pkList, 2), (std::vector<std::string>{"0 s", "48 min59 s", "39 s"}));
}

TEST_F(GuildWarWindowsTest, RecordListNumbersFromThePageAndNamesTheEmptyFields)
{
    m_uiPage = 3;
    // The three records cover a filled and an empty second name, the kinds 0 and 1 and one without
    // a text (7), and the number 0xFFFF, which stands for no number.
    m_kRecords = {gwtest::Rec("Oakshield", 0, 12, "Allies"), gwtest::Rec("Ravenhold", 1, 0xFFFF),
                  gwtest::Rec("Thornwall", 7, 3)};
    GuildWarStateWin* pkBoard = Board();
    pkBoard->RebuildRecordList();
    SlideListWin* pkList = pkBoard->GetRecordList();
    ASSERT_EQ(pkList->GetRowCount(), 3u);
    EXPECT_EQ(Column(pkList, 0), (std::vector<std::string>{"30", "31", "32"}));
    EXPECT_EQ(Column(pkList, 2), (std::vector<std::string>{"Allies", "None", "None"}));
    EXPECT_EQ(Column(pkList, 3), (std::vector<std::string>{"Peaceful", "Warlike", "."}));
    EXPECT_EQ(Column(pkList, 4), (std::vector<std::string>{"12", "-", "3"}));
}

// Each refused case breaks one condition: the grade, the selection, the own war state or the pair
// of kinds. Of the pairs tried, 0 may declare on 2, 1 on 1 and 2 on 0, while 0 on 0, 0 on 1 and 1
// on 0 are refused.
TEST_F(GuildWarWindowsTest, DeclarationFollowsTheKindMatrixAndTheRefusals)
{
    struct Case
    {
        uint8_t ucGrade;
        bool bSelect;
        uint8_t ucWarState;
        uint8_t ucOwn;
        uint8_t ucTarget;
        const char* pcRefusal;  // null: 29/34 is sent
    };
    const Case akCases[] = {
        {2, true, 0, 2, 2, "Only the guild master and the sub-master can declare war."},
        {1, false, 0, 2, 2, "Choose a guild first."},
        {0, true, 1, 2, 2, "Your guild is already at war."},
        {0, true, 0, 0, 0, "Your guild cannot declare war on that guild."},
        {0, true, 0, 0, 1, "Your guild cannot declare war on that guild."},
        {0, true, 0, 0, 2, nullptr},
        {0, true, 0, 1, 0, "Your guild cannot declare war on that guild."},
        {1, true, 0, 1, 1, nullptr},
        {0, true, 0, 2, 0, nullptr},
    };
    for (const Case& k : akCases)
    {
        m_ucGrade = k.ucGrade;
        m_ucOwnWarState = k.ucWarState;
        m_ucOwnKind = k.ucOwn;
        m_kRecords = {gwtest::Rec("Ravenhold", k.ucTarget, 1)};
        m_kDeclared.clear();
        m_kOwner.kTexts.clear();
        // Each case gets a new board, so a row selected in the case before cannot satisfy the
        // selection check of this one.
        GuildWarStateWin* pkBoard = Board();
        pkBoard->RebuildRecordList();
        if (k.bSelect)
            pkBoard->GetRecordList()->SelectRow(0);
        pkBoard->OnEvent5(GuildWarStateWin::kCmdDeclare, 0);
        if (k.pcRefusal == nullptr)
        {
            ASSERT_EQ(m_kDeclared.size(), 1u) << int(k.ucOwn) << " on " << int(k.ucTarget);
            // Reading the field as a C string works because "Ravenhold" has 9 characters and the
            // remaining 7 bytes are zero.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_kDeclared[0].data())), "Ravenhold");
            EXPECT_TRUE(m_kOwner.kTexts.empty());
        }
        else
        {
            EXPECT_TRUE(m_kDeclared.empty()) << k.pcRefusal;
            // Exactly one text is expected, so a board that went on to a second check after
            // refusing would fail here.
            ASSERT_EQ(m_kOwner.kTexts.size(), 1u) << k.pcRefusal;
            EXPECT_EQ(m_kOwner.kTexts[0], k.pcRefusal);
        }
        Ui().DestroyWindow(pkBoard);
    }
}

TEST_F(GuildWarWindowsTest, OpeningEmptiesTheListsAndClosingStopsTheRefresh)
{
    m_kWars.push_back(gwtest::War(101, "Alder", 100));
    m_kRecords = {gwtest::Rec("Oakshield", 2, 1)};
    GuildWarStateWin* pkBoard = Board();
    pkBoard->RebuildWarList();
    // Chooses a sort column other than the one in use at first, before the window has ever been
    // opened, so that the last check can tell a kept column from a reset one.
    pkBoard->OnEvent5(GuildWarStateWin::kCmdRecordColumn + 1, 0);
    ASSERT_TRUE(Ui().OpenWindow(pkBoard));
    // Opening goes through kClearLists, which empties the fixture's lists; the row filled in
    // before must vanish from the board too.
    EXPECT_TRUE(m_kWars.empty());
    EXPECT_TRUE(m_kRecords.empty());
    EXPECT_EQ(pkBoard->GetWarList()->GetRowCount(), 0u);
    ASSERT_TRUE(Ui().CloseWindow(pkBoard));
    EXPECT_EQ(m_kAuto, (std::vector<bool>{true, false}));
    // The sort column survives closing.
    EXPECT_EQ(pkBoard->GetRecordColumn(), 1u);
}

TEST_F(GuildWarWindowsTest, InformWindowShowsANoticeForThreeSeconds)
{
    GuildWarInformWin* pkInform = CreateGuildWarInformWin(&m_kOwner);
    ASSERT_NE(pkInform, nullptr);
    pkInform->ShowNotice("Ravenhold declared war.");
    ASSERT_NE(pkInform->GetLine(), nullptr);
    // The line's time is compared with the window's own constant, so changing the constant does
    // not break this check.
    EXPECT_FLOAT_EQ(pkInform->GetLine()->GetDisplayTime(), GuildWarInformWin::kSeconds);
    EXPECT_EQ(pkInform->GetWidth(), 900);
    EXPECT_FALSE(pkInform->IsEnabled());
}

TEST_F(GuildWarWindowsTest, LoginNoticeLabelSwitchesWithEachClick)
{
    GuildMenuWin* pkMenu = CreateGuildMenuWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_NE(pkMenu->GetLoginNoticeLabel(), nullptr);
    // The label starts with X because SetUp switched the notice off; X means off and O means on.
    EXPECT_STREQ(pkMenu->GetLoginNoticeLabel()->GetText(), "Log-in notice (X)");
    pkMenu->OnEvent5(GuildMenuWin::kCmdLoginNotice, 0);
    EXPECT_TRUE(GuildLoginNoticeOn());
    EXPECT_STREQ(pkMenu->GetLoginNoticeLabel()->GetText(), "Log-in notice (O)");
    pkMenu->OnEvent5(GuildMenuWin::kCmdLoginNotice, 0);
    EXPECT_FALSE(GuildLoginNoticeOn());
    EXPECT_STREQ(pkMenu->GetLoginNoticeLabel()->GetText(), "Log-in notice (X)");
}

TEST_F(GuildWarWindowsTest, LeavingIsRefusedOutsideAGuildAndForTheMaster)
{
    GuildMenuWin* pkMenu = CreateGuildMenuWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    // The grade is still 0, the master's, so this click also proves that membership is tested
    // before the master rule: the box speaks of the missing guild.
    m_bInGuild = false;
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    EXPECT_EQ(GuildMenuLastBoxText(), "You do not belong to a guild.");
    m_bInGuild = true;
    m_ucGrade = 0;
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    EXPECT_EQ(GuildMenuLastBoxText(), "The guild master cannot leave the guild.");
    // Gives the event tree a frame in which a request started by mistake would be sent.
    UpdateEventTree(1.0f);
    EXPECT_EQ(m_iLeaves, 0);
    EXPECT_EQ(FindGuildLeaveRequest(), nullptr);
}

TEST_F(GuildWarWindowsTest, LeaveIsSentOnceAndTheAnswerClearsTheGuild)
{
    m_ucGrade = 3;
    GuildMenuWin* pkMenu = CreateGuildMenuWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    // An answer without a request is ignored.
    Answer(GuildLeaveRequest::kResultDone);
    EXPECT_EQ(m_iLeftGuild, 0);
    // Two clicks before the first frame and a third while the answer is awaited must lead to a
    // single send, since a pending request takes the place of a new one.
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    UpdateEventTree(1.0f);
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    UpdateEventTree(2.0f);
    EXPECT_EQ(m_iLeaves, 1);
    Answer(GuildLeaveRequest::kResultDone);
    EXPECT_EQ(m_iLeftGuild, 1);
    // The text is printed through the hook the guild controller's installation sets.
    ASSERT_FALSE(m_kOwner.kTexts.empty());
    // The guild's name comes from the kGuildName hook.
    EXPECT_EQ(m_kOwner.kTexts.back(), "You left the guild Hearthold.");
    EXPECT_EQ(FindGuildLeaveRequest(), nullptr);
    UpdateEventTree(3.0f);
    // The next leave is a new request.
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    UpdateEventTree(4.0f);
    EXPECT_EQ(m_iLeaves, 2);
    // A refusal only shows its box; the count of guilds left stays at 1 from the first request.
    Answer(GuildLeaveRequest::kResultRefused);
    EXPECT_EQ(GuildMenuLastBoxText(), "You cannot leave the guild during a guild war.");
    EXPECT_EQ(m_iLeftGuild, 1);
}

TEST_F(GuildWarWindowsTest, ALeaveWithoutAnAnswerGivesUpAndDoesNotBlockTheNext)
{
    m_ucGrade = 3;
    GuildMenuWin* pkMenu = CreateGuildMenuWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    UpdateEventTree(10.0f);
    UpdateEventTree(11.0f);
    ASSERT_EQ(m_iLeaves, 1);
    // The request was sent in the frame at 10 or at 11 seconds. This moment is one second short of
    // the wait counted from the earlier of them, so the request must still be there.
    UpdateEventTree(10.0f + GuildLeaveRequest::kAnswerWaitSeconds - 1.0f);
    ASSERT_NE(FindGuildLeaveRequest(), nullptr);
    // Half a second past the wait counted from the later frame, so the request has run out
    // whichever of the two sent it.
    UpdateEventTree(11.0f + GuildLeaveRequest::kAnswerWaitSeconds + 0.5f);
    EXPECT_EQ(FindGuildLeaveRequest(), nullptr);
    UpdateEventTree(50.0f);
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    UpdateEventTree(51.0f);
    EXPECT_EQ(m_iLeaves, 2);
    // Another result code shows the failure box and changes nothing.
    Answer(4000);
    EXPECT_EQ(GuildMenuLastBoxText(), "You could not leave the guild.");
    EXPECT_EQ(m_iLeftGuild, 0);
}

TEST_F(GuildWarWindowsTest, MasterMenuOpensForTheMasterAndAsksForTheWarBoard)
{
    GuildMenuWin* pkMenu = CreateGuildMenuWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    GuildMasterMenuWin* pkMaster = pkMenu->GetMasterMenu();
    ASSERT_NE(pkMaster, nullptr);
    // Grade 1 is enough to declare war but not for this menu, which asks for the master alone.
    m_ucGrade = 1;
    pkMenu->OnEvent(GuildMenuWin::kEventMemberMenu, 0, nullptr);
    EXPECT_FALSE(pkMaster->IsVisible());
    EXPECT_EQ(GuildMenuLastBoxText(), "Only the guild master can do this.");
    m_ucGrade = 0;
    pkMenu->OnEvent(GuildMenuWin::kEventMemberMenu, 0, nullptr);
    EXPECT_TRUE(pkMaster->IsVisible());
    // The war board entry reaches the member menu's owner as event 44; the others never act.
    for (uintptr_t uiCommand = 7; uiCommand <= 11; ++uiCommand)
        pkMaster->OnEvent5(uiCommand, 0);
    EXPECT_EQ(m_kOwner.Count(44), 0);
    pkMaster->OnEvent5(GuildMasterMenuWin::kCmdWarBoard, 0);
    // The event is counted in the member menu's owner, so it has passed from the master menu
    // through the member menu.
    EXPECT_EQ(m_kOwner.Count(44), 1);
    // The registry makes the windows by their class names.
    RegisterGuildMenuWindows();
    RegisterGuildWarWindows();
    // The cast yields null both when the name is unknown and when it is tied to a different class,
    // so one check covers both.
    EXPECT_NE(dynamic_cast<GuildMenuWin*>(CreateRegisteredGameWindow("GuildMenuWin", &m_kOwner, 0)), nullptr);
    EXPECT_NE(dynamic_cast<GuildWarStateWin*>(CreateRegisteredGameWindow("GuildWarStateWin", &m_kOwner, 0)), nullptr);
    EXPECT_NE(dynamic_cast<GuildWarInformWin*>(CreateRegisteredGameWindow("GuildWarInformWin", &m_kOwner, 0)), nullptr);
    EXPECT_NE(dynamic_cast<GuildCombatPropensityChangeWin*>(
                  CreateRegisteredGameWindow("GuildCombatPropensityChangeWin", nullptr, 0)),
              nullptr);
}

TEST_F(GuildWarWindowsTest, TendencyBoxCallsBackOnceWithTheLastChoice)
{
    std::vector<int32_t> kCalls;
    GuildCombatPropensityChangeWin* pkBox = OpenGuildCombatPropensityChangeWin("Guild Tendency");
    ASSERT_NE(pkBox, nullptr);
    EXPECT_STREQ(pkBox->GetTitleText()->GetText(), "Guild Tendency");
    pkBox->SetCallback([&kCalls](int32_t iOption) { kCalls.push_back(iOption); });
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdFirst, 0);
    EXPECT_TRUE(pkBox->GetMark(0)->IsVisible());
    // A new choice replaces the old one, so at most one mark shows.
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdSecond, 0);
    EXPECT_FALSE(pkBox->GetMark(0)->IsVisible());
    EXPECT_TRUE(pkBox->GetMark(1)->IsVisible());
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdConfirm, 0);
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdConfirm, 0);
    // The callback counts its options from 1 while the marks count from 0: the second choice is
    // mark 1 and option 2. The second confirm adds no call.
    EXPECT_EQ(kCalls, (std::vector<int32_t>{2}));
}

TEST_F(GuildWarWindowsTest, TendencyBoxCancelAndAnEmptyConfirmCallNothing)
{
    int iCalls = 0;
    for (uintptr_t uiCommand : {GuildCombatPropensityChangeWin::kCmdCancel, GuildCombatPropensityChangeWin::kCmdConfirm})
    {
        GuildCombatPropensityChangeWin* pkBox = OpenGuildCombatPropensityChangeWin("t");
        ASSERT_NE(pkBox, nullptr);
        pkBox->SetCallback([&iCalls](int32_t) { ++iCalls; });
        pkBox->SetTexts("a", "b", "c");
        EXPECT_STREQ(pkBox->GetLine(2)->GetText(), "c");
        // In the cancel round a choice is made first, so that the silence comes from cancelling
        // and not from a missing choice. The confirm round leaves the choice open.
        if (uiCommand == GuildCombatPropensityChangeWin::kCmdCancel)
            pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdFirst, 0);
        pkBox->OnEvent5(uiCommand, 0);
    }
    EXPECT_EQ(iCalls, 0);
}

TEST_F(GuildWarWindowsTest, TheLeaveTextIsPrintedOnceByTheStateAboveTheController)
{
    // The member menu answers to the guild controller, which takes only its own events and
    // hands the others to the in-game state above it; the state prints each text once.
    struct Controller final : PgEventSink
    {
        void OnEvent(int, uintptr_t, PgEventSink*) override {}
    } kController;
    gwtest::OwnerSink kState;
    // Links the sinks as menu, controller, state. The controller drops what it receives, so a text
    // found in kState has come through the print hook.
    kController.SetOwner(&kState);
    GetGuildMenuHooks().kPrint = [&kState](const char* pcText) {
        kState.OnEvent(24, reinterpret_cast<uintptr_t>(pcText), nullptr);
    };
    m_bInGuild = true;
    m_ucGrade = 3;
    GuildMenuWin* pkMenu = CreateGuildMenuWin(&kController);
    ASSERT_NE(pkMenu, nullptr);
    pkMenu->OnEvent5(GuildMenuWin::kCmdLeave, 0);
    UpdateEventTree(1.0f);
    Answer(GuildLeaveRequest::kResultDone);
    // Comparing the whole vector catches a text printed twice as well as a missing or wrong one.
    EXPECT_EQ(kState.kTexts, std::vector<std::string>({"You left the guild Hearthold."}));
}

// The guild-name column of each list fits a long name to its cell; the list titles are in font 2.
TEST_F(GuildWarWindowsTest, GuildNameColumnsFitTheirTextAndTheListTitlesUseFontTwo)
{
    gwtest::SecondFont() = MakeTestFont(16);
    ASSERT_TRUE(gwtest::SecondFont());
    // The second font is offered only while the board is built, because its texts take their fonts
    // then; the usual source is put back at once for whatever follows.
    SetUiFontSource(&gwtest::FontsWithASecond);
    GuildWarStateWin* pkBoard = Board();
    SetUiFontSource(&windowtest::FontOf);
    ASSERT_NE(pkBoard, nullptr);
    const struct
    {
        SlideListWin* pkList;
        uint32_t uiColumns;
    } akLists[] = {{pkBoard->GetWarList(), 6}, {pkBoard->GetRecordList(), 5}};
    for (const auto& k : akLists)
    {
        ASSERT_NE(k.pkList, nullptr);
        for (uint32_t c = 0; c < k.uiColumns; ++c)
        {
            const UiLabel* pkCell = k.pkList->GetCell(0, c);
            ASSERT_NE(pkCell, nullptr) << c;
            const auto* pkText = dynamic_cast<const TaggedTextWin*>(pkCell->GetTextControl());
            ASSERT_NE(pkText, nullptr) << c;
            // Column 1 holds the guild name in both lists. The other columns must not fit their
            // text, so the check runs over all 6 and 5 of them.
            EXPECT_EQ(pkText->GetFitToWidth(), c == 1) << "columns " << k.uiColumns << ", column " << c;
        }
    }
    ASSERT_NE(pkBoard->GetWarTitle(), nullptr);
    ASSERT_NE(pkBoard->GetRecordTitle(), nullptr);
    // The fonts are compared by address, which is why font 2 has to be an object of its own.
    EXPECT_EQ(pkBoard->GetWarTitle()->GetFont(), gwtest::SecondFont().get());
    EXPECT_EQ(pkBoard->GetRecordTitle()->GetFont(), gwtest::SecondFont().get());
}
