// The character windows built from their sample scenes: the status window's stat buttons (one
// stat request in flight, the lower buttons only with a reset item), its values and number
// formats; the title list's rows, grades, cap and choice (24/1); the report's checks and the
// withdrawal; the revival menu's countdown and options; the shout's limits, cool-down and filter.
#include "client/characters/CharRequests.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/controls/NoticePopupWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/character/ReportWin.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/character/RoarWin.h"
#include "client/windows/character/StatTitleWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleCharacterScenes.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <string>
#include <vector>

namespace characterwin
{
struct SentStat
{
    int iDepartment = 0;
    int iCommand = 0;
    std::vector<uint8_t> kBody;
    bool operator==(const SentStat&) const = default;
};

// What the character windows ask of the in-game state, recorded.
class RecordingCharacterOwner : public PgEventSink, public CharacterWindowsOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { kRequests.push_back(kRequest); }
    void PrintSystemMessage(const char* pcText) override { kMessages.emplace_back(pcText != nullptr ? pcText : ""); }
    bool GetTournamentGuildName(std::string& rkName) override
    {
        rkName = kGuild;
        return !kGuild.empty();
    }
    void GetOwnTitles(OwnTitleList& rkOut) override { rkOut = kTitles; }
    bool GetOwnTitleText(std::string& rkText) override
    {
        rkText = kTitleText;
        return bHasCharacter;
    }
    std::string GetWeaponTitleName(uint16_t usMonsterId, uint8_t ucLevel) override
    {
        return "Slayer " + std::to_string(usMonsterId) + "/" + std::to_string(ucLevel);
    }
    bool SendReportRequest(const char* pcName, const char* pcType, const char* pcDetails) override
    {
        kReports.push_back({pcName, pcType, pcDetails});
        return true;
    }
    bool SendReportWithdrawal(uint32_t uiReportNumber) override
    {
        kWithdrawals.push_back(uiReportNumber);
        return true;
    }
    bool FilterShoutText(std::string& rkText) override
    {
        const size_t uiAt = rkText.find("curse");
        if (uiAt == std::string::npos)
            return false;
        rkText.replace(uiAt, 5, "*****");
        return true;
    }
    void DimBagCell(uint32_t uiSlot, bool bDim) override { kDims.emplace_back(uiSlot, bDim); }
    bool IsOwnCharacterInState5() override { return bState5; }

    std::vector<WindowRequest> kRequests;
    std::vector<std::string> kMessages;
    std::string kGuild;
    OwnTitleList kTitles;
    std::string kTitleText;
    bool bHasCharacter = false;
    std::vector<std::vector<std::string>> kReports;
    std::vector<uint32_t> kWithdrawals;
    std::vector<std::pair<uint32_t, bool>> kDims;
    bool bState5 = false;
};

class CharacterWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleCharacterScenes(m_kDir));
        PlayerCharData::Get().Reset();
        SetCharRequestSender([this](bool, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kStats.push_back({iDepartment, iCommand, kBody});
        });
    }
    void TearDown() override
    {
        StatPointListener::ReleaseCurrent();
        SetCharRequestSender(nullptr);
        PlayerCharData::Get().Reset();
        Ui().Release();
        WindowTest::TearDown();
    }
    // The current stat-point listener, its answers reported to the window.
    StatPointListener* StartListener(PgEventSink* pkOwner)
    {
        NiRefPtr<StatPointListener> spListener(new StatPointListener());
        spListener->SetOwner(pkOwner);
        spListener->OnStart();
        return spListener.get();
    }
    static std::string TextOf(PgWinText* pkText)
    {
        if (pkText == nullptr)
            return "<none>";
        return pkText->GetText() != nullptr ? pkText->GetText() : "";
    }

    RecordingCharacterOwner m_kOwner;
    std::vector<SentStat> m_kStats;
};

// ---- Character status window ----------------------------------------------------------------------

TEST_F(CharacterWinTest, RaiseAndLowerSendOneStatRequestInFlight)
{
    ItemTableScope kItems;
    ASSERT_TRUE(kItems.Ready());
    CharInfoWin* pkWin = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr) << "every node the build reads is in the sample scene";
    StatPointListener* pkStats = StartListener(pkWin);
    PlayerCharData::Get().SetFreeStatPoints(2);

    // Raise dexterity twice before the answer: one 4/92 with the dexterity index 2.
    pkWin->OnEvent5(CharInfoWin::kRaiseStrCommand + 1, 0);
    pkWin->OnEvent5(CharInfoWin::kRaiseStrCommand + 1, 0);
    pkWin->OnEvent5(CharInfoWin::kRaiseStrCommand, 0);
    EXPECT_EQ(m_kStats, (std::vector<SentStat>{{4, 92, {2}}}));
    const std::vector<uint8_t> kAnswer = {2};
    ASSERT_TRUE(pkStats->OnPacket(4, 95, ByteReader(kAnswer.data(), kAnswer.size())));
    pkWin->Refresh();
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kDex)), "0 (+1)") << "a base of 0 with the point invested";
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kFreePoints)), "1");

    // Constitution is index 1, mental power 4.
    pkWin->OnEvent5(CharInfoWin::kRaiseStrCommand + 2, 0);
    EXPECT_EQ(m_kStats.back(), (SentStat{4, 92, {1}}));
    const std::vector<uint8_t> kCon = {1};
    ASSERT_TRUE(pkStats->OnPacket(4, 95, ByteReader(kCon.data(), kCon.size())));
    // No free point left: nothing goes out.
    pkWin->OnEvent5(CharInfoWin::kRaiseStrCommand + 4, 0);
    EXPECT_EQ(m_kStats.size(), 2u);

    // Without a reset item the lower buttons are hidden, the count reads 0 and lowering sends
    // nothing.
    pkWin->Refresh();
    EXPECT_FALSE(pkWin->GetLowerButton(1)->IsVisible());
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kResetCount)), "0");
    pkWin->OnEvent5(CharInfoWin::kLowerStrCommand + 1, 0);
    EXPECT_EQ(m_kStats.size(), 2u);

    // Three reset items: the buttons show, the count reads " 3", and one lowering is in flight.
    ItemObjectPtr spReset = CreateItemById(1103);
    ASSERT_TRUE(spReset);
    spReset->SetCount(3);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spReset.get(), 0));
    pkWin->Refresh();
    EXPECT_TRUE(pkWin->GetLowerButton(1)->IsVisible());
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kResetCount)), " 3");
    pkWin->OnEvent5(CharInfoWin::kLowerStrCommand + 1, 0);  // dexterity: index 2
    pkWin->OnEvent5(CharInfoWin::kLowerStrCommand + 2, 0);
    EXPECT_EQ(m_kStats.back(), (SentStat{4, 98, {2}}));
    EXPECT_EQ(m_kStats.size(), 3u);
    // A stat with no point in it is not lowered.
    const std::vector<uint8_t> kBack = {2};
    ASSERT_TRUE(pkStats->OnPacket(4, 101, ByteReader(kBack.data(), kBack.size())));
    pkWin->OnEvent5(CharInfoWin::kLowerStrCommand, 0);  // strength: nothing invested
    EXPECT_EQ(m_kStats.size(), 3u);
}

TEST_F(CharacterWinTest, StatusValuesFollowThePlayersRecords)
{
    CharInfoWin* pkWin = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    PlayerCharData& rkData = PlayerCharData::Get();
    rkData.SetStatBase(0, 20);
    rkData.SetStatBonus(0, 5);
    rkData.AddSpentStatPoints(0, 4);
    rkData.SetStatBase(2, 30);
    rkData.SetStatBonus(2, -3);
    rkData.SetStatBase(6, 10);
    rkData.SetStatBase(7, 14);
    rkData.SetStatBase(8, 12);
    rkData.SetMaxHP(500);
    rkData.SetHP(420);
    rkData.SetFreeStatPoints(7);
    pkWin->Refresh();
    PgWinText* pkStr = pkWin->GetText(CharInfoWin::kStr);
    EXPECT_EQ(TextOf(pkStr), "25 (+4)") << "raised by items, with its invested points";
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kDex)), "27") << "no points: only the value";
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kWeaponClass)), "10 ~ 14");
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kArmorClass)), "12");
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kHp)), "420/500");
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kFreePoints)), "7");
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kGuild)), "-") << "no tournament running";
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kHonour)), "0/50000");
    m_kOwner.kGuild = "Falcons";
    pkWin->Refresh();
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kGuild)), "Falcons");

    // Colours: green above the base, red below, white at it.
    auto Colour = [&](CharInfoWin::Text eText) {
        const auto kColour = pkWin->GetText(eText)->GetTextNode()->GetColor();
        return std::vector<int>{int(kColour.r * 255 + 0.5f), int(kColour.g * 255 + 0.5f), int(kColour.b * 255 + 0.5f)};
    };
    EXPECT_EQ(Colour(CharInfoWin::kStr), (std::vector<int>{102, 255, 51}));
    EXPECT_EQ(Colour(CharInfoWin::kDex), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Colour(CharInfoWin::kArmorClass), (std::vector<int>{255, 255, 255}));
}

// The title value starts as the title the own character already wears; without an own character
// it stays "-".
TEST_F(CharacterWinTest, TheTitleValueStartsWithTheOwnCharactersTitle)
{
    CharInfoWin* pkBare = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkBare, nullptr);
    EXPECT_EQ(TextOf(pkBare->GetText(CharInfoWin::kSubName)), "-");
    m_kOwner.bHasCharacter = true;
    m_kOwner.kTitleText = "Dragon Slayer";
    CharInfoWin* pkWin = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kSubName)), "Dragon Slayer");
    pkWin->Refresh();
    EXPECT_EQ(TextOf(pkWin->GetText(CharInfoWin::kSubName)), "Dragon Slayer") << "the frame's refresh keeps it";
}

// The details button opens the stat bonus box with the further stats (ids 18
// to 27) under the sample text table's labels, whole values signed, tenths as percentages; a
// second click closes it.
TEST_F(CharacterWinTest, TheDetailsButtonShowsTheFurtherStatsUnderTheirLabels)
{
    UiSceneWriter kBox;
    AddLeaveCountdownBoxSceneNodes(kBox);
    ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
    const std::string kData = os::WithTrailingSeparator(m_kDir) + "data/";
    ASSERT_TRUE(WriteSampleDataSet(kData));
    ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
    struct ReleaseTexts
    {
        ~ReleaseTexts() { TextData::Release(); }
    } kReleaseTexts;

    CharInfoWin* pkWin = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    StatBonusWin* pkPanel = pkWin->GetStatDetailsPanel();
    ASSERT_NE(pkPanel, nullptr);
    const int32_t aiFurther[10] = {5, 0, -2, 3, 12, 0, 7, 25, 40, -10};
    for (uint8_t i = 0; i < 10; ++i)
        PlayerCharData::Get().SetStatById(static_cast<uint8_t>(18 + i), aiFurther[i]);
    pkWin->OnEvent5(CharInfoWin::kStatDetailsCommand, 0);
    ASSERT_TRUE(Ui().IsOpen(pkPanel));
    const struct
    {
        uint32_t uiLine;
        const char* pcText;
    } akLines[] = {{0, "Stat bonuses"},
                   {2, "Attack : +5"},
                   {3, "Defence : 0"},
                   {4, "Hit rate : +1.2%"},
                   {5, "Evasion : 0.0%"},
                   {6, "Magic attack : -2"},
                   {7, "Magic defence : +3"},
                   {8, "SP recovery : +0.7%"},
                   {9, "HP recovery : +2.5%"},
                   {10, "MaxHP : +40"},
                   {11, "MaxSP : -10"},
                   {13, "From strength"},
                   {17, "From mental power"}};
    for (const auto& k : akLines)
        EXPECT_STREQ(pkPanel->GetLine(k.uiLine)->GetText(), k.pcText) << k.uiLine;
    pkWin->OnEvent5(CharInfoWin::kStatDetailsCommand, 0);
    EXPECT_FALSE(Ui().IsOpen(pkPanel));
}

TEST(CharInfoFormatTest, ExperienceAndNumberFormats)
{
    const struct
    {
        int64_t iValue;
        const char* pcGrouped;
    } akGroups[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {999999, "999,999"}, {1234567, "1,234,567"},
                    {123456789, "123,456,789"}, {1234567890, "1,234,567,890"}, {-4500, "-4,500"}};
    for (const auto& k : akGroups)
        EXPECT_EQ(CharInfoWin::FormatGroupedInt64(k.iValue), k.pcGrouped) << k.iValue;
    EXPECT_EQ(CharInfoWin::FormatHundredthsM(12345), "123.45M");
    EXPECT_EQ(CharInfoWin::FormatHundredthsM(100), "1.00M");
    EXPECT_EQ(CharInfoWin::FormatHundredthsM(123456789), "1,234,567.89M");
    EXPECT_EQ(CharInfoWin::FormatHundredthsM(-105), "-1.05M");

    // Below a million the grouped numbers; from a million on the "M" form with the numbers in the
    // tooltip; a level whose next-level experience equals its start shows 0%.
    CharInfoWin::ExpLine kPlain = CharInfoWin::MakeExpLine(1000 + 999999, 1000, 1000 + 2000000);
    EXPECT_EQ(kPlain.kLine, "999,999/2,000,000   49%");
    EXPECT_TRUE(kPlain.kTooltip.empty());
    CharInfoWin::ExpLine kLarge = CharInfoWin::MakeExpLine(1000000, 0, 4000000);
    EXPECT_EQ(kLarge.kLine, "1.00M/4.00M   25%");
    EXPECT_EQ(kLarge.kTooltip, "1,000,000/4,000,000");
    EXPECT_EQ(CharInfoWin::MakeExpLine(500, 500, 500).kLine, "0/0   0%");
}

// ---- Title windows --------------------------------------------------------------------------------

TEST(CharTitleRowsTest, GradesKeepTheirLowBitsAndTheListCaps)
{
    OwnTitleList kTitles;
    kTitles.kCharacterTitles = {{1, 0x80 | 3}, {2, 0x00 | 1}, {3, 0x40 | 2}, {4, 0xC0 | 5}};
    kTitles.kWeaponTitles = {{7, 300, 5}, {8, 301, 6}, {9, 302, 0}};
    const std::vector<TitleRowRecord> kRows = CharTitleWin::MakeRowRecords(kTitles);
    // The title with grade 0 (id 2) and the weapon title of grade 0 are left out.
    ASSERT_EQ(kRows.size(), 5u);
    EXPECT_EQ(kRows[0], (TitleRowRecord{1, 0x83, 0, 2}));
    EXPECT_EQ(kRows[1], (TitleRowRecord{3, 0x42, 0, 1}));
    EXPECT_EQ(kRows[2], (TitleRowRecord{4, 0xC5, 0, 3}));
    // Grade 5 is kept as 1 (not choosable), grade 6 as 2 (choosable); both rows cyan.
    EXPECT_EQ(kRows[3], (TitleRowRecord{10, 0x47, 300, 5}));
    EXPECT_EQ(kRows[3].GetKeptGrade(), 1);
    EXPECT_EQ(kRows[4].GetKeptGrade(), 2);
    uint8_t aucColour[3] = {};
    CharTitleWin::GradeColour(5, aucColour[0], aucColour[1], aucColour[2]);
    EXPECT_EQ((std::vector<int>{aucColour[0], aucColour[1], aucColour[2]}), (std::vector<int>{0, 255, 255}));
    CharTitleWin::GradeColour(3, aucColour[0], aucColour[1], aucColour[2]);
    EXPECT_EQ((std::vector<int>{aucColour[0], aucColour[1], aucColour[2]}), (std::vector<int>{255, 0, 255}));

    // More titles than the records hold: the list stops at 243 rows.
    OwnTitleList kMany;
    kMany.kCharacterTitles.assign(240, {5, 0x81});
    kMany.kWeaponTitles.assign(10, {1, 1, 2});
    const std::vector<TitleRowRecord> kCapped = CharTitleWin::MakeRowRecords(kMany);
    ASSERT_EQ(kCapped.size(), CharTitleWin::kMaxRows);
    EXPECT_EQ(kCapped.back().ucTitleId, 10);

    // The choice: title id, level, and the monster only for weapon titles.
    EXPECT_EQ(CharTitleWin::MakeChoiceRequest({1, 0x83, 0, 2}), (WindowRequest{24, 1, {1, 3, 0, 0}}));
    EXPECT_EQ(CharTitleWin::MakeChoiceRequest({10, 0x88, 0x1234, 6}), (WindowRequest{24, 1, {10, 8, 0x34, 0x12}}));
    EXPECT_EQ(CharTitleWin::MakeChoiceRequest({4, 0x85, 0x1234, 2}), (WindowRequest{24, 1, {4, 5, 0, 0}}));
}

TEST_F(CharacterWinTest, TitleChoiceSendsOnlyForGradeTwoAndNeedsASelection)
{
    m_kOwner.kTitles.kCharacterTitles = {{1, 0x80 | 1}, {2, 0xC0 | 2}, {3, 0x40}};
    m_kOwner.kTitles.kWeaponTitles = {{4, 77, 6}};
    CharInfoWin* pkInfo = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkInfo, nullptr);
    pkInfo->OnEvent5(CharInfoWin::kOpenCharTitleCommand, 0);
    CharTitleWin* pkTitles = pkInfo->GetCharTitleWin();
    ASSERT_NE(pkTitles, nullptr) << "made on first use from its sample scene";
    ASSERT_TRUE(Ui().IsOpen(pkTitles));
    SlideListWin* pkList = pkTitles->GetList();
    ASSERT_NE(pkList, nullptr);
    ASSERT_EQ(pkList->GetRowCount(), 4u);
    EXPECT_EQ(std::string(pkList->GetCellText(3, 0)), "Slayer 77/4");

    // OK without a selection: nothing is sent and the window stays.
    pkTitles->OnEvent5(CharTitleWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_TRUE(m_kOwner.kRequests.empty());
    EXPECT_TRUE(Ui().IsOpen(pkTitles));
    // A grade-1 row: nothing.
    ASSERT_TRUE(pkList->SelectRow(2));
    pkTitles->OnEvent5(CharTitleWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_TRUE(m_kOwner.kRequests.empty());
    EXPECT_TRUE(Ui().IsOpen(pkTitles));
    // The page buttons move nothing.
    pkTitles->OnEvent5(CharTitleWin::kNextPageCommand, 0);
    EXPECT_EQ(pkList->m_uiTopRow, 0u);
    // A grade-3 row closes without a request.
    ASSERT_TRUE(pkList->SelectRow(1));
    pkTitles->OnEvent5(CharTitleWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_TRUE(m_kOwner.kRequests.empty());
    EXPECT_FALSE(Ui().IsOpen(pkTitles));
    // A grade-2 row sends 24/1 and closes; the weapon title of grade 6 is kept with grade 2.
    pkInfo->OpenCharTitleWin();
    ASSERT_TRUE(pkList->SelectRow(0));
    pkTitles->OnEvent5(CharTitleWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkTitles));
    pkInfo->OpenCharTitleWin();
    ASSERT_TRUE(pkList->SelectRow(3));
    pkTitles->OnEvent5(CharTitleWin::kOkCommand, 0);
    EXPECT_EQ(m_kOwner.kRequests, (std::vector<WindowRequest>{{24, 1, {1, 1, 0, 0}}, {24, 1, {10, 4, 77, 0}}}));

    // Closing the status window closes the title list too; the stat title window's buttons close it.
    pkInfo->OpenCharTitleWin();
    Ui().OpenWindow(pkInfo);
    Ui().CloseWindow(pkInfo);
    EXPECT_FALSE(Ui().IsOpen(pkTitles));
    pkInfo->OnEvent5(CharInfoWin::kOpenStatTitleCommand, 0);
    StatTitleWin* pkStat = pkInfo->GetStatTitleWin();
    ASSERT_NE(pkStat, nullptr);
    EXPECT_NE(pkStat->GetRow(3), nullptr);
    EXPECT_TRUE(Ui().IsOpen(pkStat));
    pkStat->OnEvent5(StatTitleWin::kSelectionCommand, 0);
    Ui().ProcessEvents();
    EXPECT_TRUE(Ui().IsOpen(pkStat));
    pkStat->OnEvent5(StatTitleWin::kOkCommand, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkStat));
}

// Only the slide bar scrolls the title list: its command makes its position the list's first
// shown row; the page buttons leave the list where it is.
TEST_F(CharacterWinTest, TheSlideBarScrollsTheTitleListAndThePageButtonsDoNot)
{
    m_kOwner.kTitles.kCharacterTitles.assign(30, {1, 0x80 | 1});
    CharInfoWin* pkInfo = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkInfo, nullptr);
    pkInfo->OpenCharTitleWin();
    CharTitleWin* pkTitles = pkInfo->GetCharTitleWin();
    ASSERT_NE(pkTitles, nullptr);
    SlideListWin* pkList = pkTitles->GetList();
    SlideBarWin* pkBar = pkTitles->GetSlideBar();
    ASSERT_NE(pkList, nullptr);
    ASSERT_NE(pkBar, nullptr);
    ASSERT_EQ(pkList->GetRowCount(), 30u);
    ASSERT_GT(pkList->GetScrollRange(), 5u);
    pkBar->SetPos(5);
    pkTitles->OnEvent5(CharTitleWin::kScrollCommand, 0);
    EXPECT_EQ(pkList->m_uiTopRow, 5u);
    for (const uintptr_t uiPage : {CharTitleWin::kPrevPageCommand, CharTitleWin::kNextPageCommand})
    {
        pkTitles->OnEvent5(uiPage, 0);
        EXPECT_EQ(pkList->m_uiTopRow, 5u) << uiPage;
    }
    pkBar->SetPos(0);
    pkTitles->OnEvent5(CharTitleWin::kScrollCommand, 0);
    EXPECT_EQ(pkList->m_uiTopRow, 0u);
}

// The title list's mouse handling gives the frame each running press raised by one and lowers it
// again: a press over the frame is taken once (the windows below do not see it), both presses lose
// their handled marks, a count of 0 is never raised into a press, and a window that takes no input
// leaves them as they are.
TEST_F(CharacterWinTest, TitleListMouseHandlingRaisesThePressesForTheFrameAndLowersThemAgain)
{
    CharInfoWin* pkInfo = CreateCharInfoWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkInfo, nullptr);
    pkInfo->OpenCharTitleWin();
    CharTitleWin* pkTitles = pkInfo->GetCharTitleWin();
    ASSERT_NE(pkTitles, nullptr);
    const struct
    {
        const char* pcCase;
        bool bShown;
        int32_t iLeftIn;
        int32_t iRightIn;
        int32_t iLeftOut;
        int32_t iRightOut;
        bool bHandledOut;
    } akCases[] = {
        {"left press over the frame", true, 1, 0, 0, 0, false},
        {"right press over the frame", true, 0, 1, 0, 0, false},
        {"both presses", true, 1, 1, 0, 0, false},
        {"no press", true, 0, 0, 0, 0, false},
        {"hidden window", false, 1, 1, 1, 1, true},
    };
    UiButtonEvent& kLeft = Ui().Pressed(UI_BUTTON_LEFT);
    UiButtonEvent& kRight = Ui().Pressed(UI_BUTTON_RIGHT);
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.pcCase);
        pkTitles->SetVisible(k.bShown);
        // The pointer on the window's foot between the page button and OK, away from every control.
        Ui().SetPointer(pkTitles->GetX() + 65, pkTitles->GetY() + 280);
        kLeft.SetCount(k.iLeftIn);
        kRight.SetCount(k.iRightIn);
        kLeft.SetHandled(true);
        kRight.SetHandled(true);
        bool bHovered = false;
        pkTitles->ProcessMouse(bHovered);
        EXPECT_EQ(kLeft.GetCount(), k.iLeftOut);
        EXPECT_EQ(kRight.GetCount(), k.iRightOut);
        EXPECT_EQ(kLeft.IsHandled(), k.bHandledOut);
        EXPECT_EQ(kRight.IsHandled(), k.bHandledOut);
        Ui().SetCapture(nullptr);
    }
    kLeft.SetCount(0);
    kRight.SetCount(0);
    kLeft.SetHandled(false);
    kRight.SetHandled(false);
}

// ---- Report ---------------------------------------------------------------------------------------

TEST_F(CharacterWinTest, AReportIsCheckedNameTypeDetailsAndAShownReportIsWithdrawn)
{
    ReportWin* pkWin = CreateReportWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetMode(0);
    pkWin->GetNameInput()->SetText("Corwin");
    // The type is missing: refused although the name is given.
    pkWin->GetDetailsInput()->SetText("He stole my bow.");
    pkWin->OnEvent5(ReportWin::kOkCommand, 0);
    EXPECT_TRUE(m_kOwner.kReports.empty());
    pkWin->GetTypeInput()->SetText("Theft");
    pkWin->GetDetailsInput()->SetText("");
    pkWin->OnEvent5(ReportWin::kOkCommand, 0);
    EXPECT_TRUE(m_kOwner.kReports.empty()) << "details missing";
    pkWin->GetDetailsInput()->SetText("He stole my bow.");
    pkWin->OnEvent5(ReportWin::kOkCommand, 0);
    EXPECT_EQ(m_kOwner.kReports, (std::vector<std::vector<std::string>>{{"Corwin", "Theft", "He stole my bow."}}));

    // The report was taken: its number in the name input, OK now withdraws it.
    pkWin->ShowAccepted(4711);
    EXPECT_EQ(std::string(pkWin->GetNameInput()->GetText()), "4711");
    pkWin->SetMode(1);
    pkWin->SetReportNumber(4711);
    EXPECT_FALSE(pkWin->GetDetailsInput()->IsVisible());
    EXPECT_TRUE(pkWin->GetProcessLine()->IsVisible());
    pkWin->OnEvent5(ReportWin::kOkCommand, 0);
    EXPECT_EQ(m_kOwner.kWithdrawals, (std::vector<uint32_t>{4711}));

    // A report's status: waiting keeps OK, accepted or done hides it; the details are shown.
    pkWin->ShowForm(ReportWin::kCodeOk, 12, 1, "Seen by the staff");
    EXPECT_FALSE(pkWin->GetOkButton()->IsVisible());
    EXPECT_EQ(std::string(pkWin->GetDetailsInput()->GetText()), "Seen by the staff");
    EXPECT_TRUE(Ui().IsOpen(pkWin));
    pkWin->ShowForm(ReportWin::kCodeOk, 12, 0, "");
    EXPECT_TRUE(pkWin->GetOkButton()->IsVisible());
    EXPECT_EQ(pkWin->GetReportNumber(), 12u);
    // An empty form opens the window for a new report.
    pkWin->ShowForm(ReportWin::kCodeEmptyForm, 0, 0, "");
    EXPECT_EQ(pkWin->GetMode(), 0);
    EXPECT_TRUE(pkWin->GetDetailsInput()->IsVisible());
    pkWin->ShowRefused();
    EXPECT_EQ(pkWin->GetMode(), 1);
}

// The player types a report: a click on each input gives it the keyboard focus. The name input
// stands on its field's image, inside it as the scene builder places edit boxes; the details of a
// report shown to read take no focus.
TEST_F(CharacterWinTest, AClickOnAReportInputGivesItTheFocus)
{
    ReportWin* pkWin = CreateReportWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    pkWin->SetMode(0);
    auto ClickOn = [this](EditBoxWin* pkInput) {
        UiRect kRect;
        pkInput->GetScreenRect(kRect);
        Click((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
    };
    for (EditBoxWin* pkInput : {pkWin->GetNameInput(), pkWin->GetTypeInput(), pkWin->GetDetailsInput()})
    {
        ASSERT_NE(pkInput, nullptr);
        ClickOn(pkInput);
        EXPECT_TRUE(pkInput->IsFocused());
    }
    // "CharNameInput" spans (104, 32) - (286, 48) of the window.
    EditBoxWin* pkName = pkWin->GetNameInput();
    EXPECT_EQ(pkName->GetX(), 106);
    EXPECT_EQ(pkName->GetY(), 36);
    EXPECT_EQ(pkName->GetWidth(), 192);
    bool bFieldImage = false;
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
        if (auto* pkImage = dynamic_cast<PgWinImage*>(pkChild))
            bFieldImage = bFieldImage || (pkImage->GetX() == 104 && pkImage->GetY() == 32);
    EXPECT_TRUE(bFieldImage);

    pkWin->ShowAccepted(7);
    EXPECT_FALSE(pkWin->GetDetailsInput()->IsFocused());
    ClickOn(pkWin->GetDetailsInput());
    EXPECT_FALSE(pkWin->GetDetailsInput()->IsFocused());
    pkWin->ShowForm(ReportWin::kCodeEmptyForm, 0, 0, "");
    ClickOn(pkWin->GetDetailsInput());
    EXPECT_TRUE(pkWin->GetDetailsInput()->IsFocused());
    pkWin->GetDetailsInput()->KillFocus(true);
}

// The report window's explanation ("ReportText" at (14, 54)) sets its lines 5 pixels apart.
TEST_F(CharacterWinTest, TheReportExplanationSpacesItsLines)
{
    ReportWin* pkWin = CreateReportWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    PgWinText* pkExplanation = nullptr;
    uint32_t uiIndex = 0;
    while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
        if (auto* pkText = dynamic_cast<PgWinText*>(pkChild); pkText && pkText->GetX() == 14 && pkText->GetY() == 54)
            pkExplanation = pkText;
    ASSERT_NE(pkExplanation, nullptr);
    ASSERT_NE(pkExplanation->GetTextNode(), nullptr);
    EXPECT_EQ(pkExplanation->GetTextNode()->GetLineSpacing(), 5);
    EXPECT_EQ(TextOf(pkExplanation), GetTextByHash(ReportWin::kExplanationKey));
}

// ---- Revival menu ---------------------------------------------------------------------------------

// The report window's details input and the shout window's item slot stand on their node's own
// picture; the report's type input, which names no picture of its own, takes the interface texture.
TEST_F(CharacterWinTest, TheReportDetailsAndTheShoutSlotShowTheirNodesOwnPicture)
{
    const std::string kGame = os::WithTrailingSeparator(m_kDir) + "ResMenu/Game/";
    const std::vector<uint32_t> kPicture(8 * 8, 0xFF3060A0u);
    UiSceneWriter kReport;
    AddReportSceneNodes(kReport);
    ASSERT_TRUE(kReport.Remove("ReportInfoInput"));
    ASSERT_TRUE(kReport.AddPicture("ReportInfoInput", 14, 156, 286, 260, 8, 8, kPicture));
    ASSERT_TRUE(kReport.Save(kGame + "ReportWin.nif"));
    UiSceneWriter kRoar;
    AddRoarSceneNodes(kRoar);
    ASSERT_TRUE(kRoar.Remove("Slot00"));
    ASSERT_TRUE(kRoar.AddPicture("Slot00", 12, 30, 44, 62, 8, 8, kPicture));
    ASSERT_TRUE(kRoar.Save(kGame + "Roar.nif"));
    NiTexture* pkInterface = FindUiTexture(kGameWinTexture);
    ASSERT_NE(pkInterface, nullptr);
    // The image control at a place of the window.
    auto ImageAt = [](const PgWin* pkWin, int32_t iX, int32_t iY) -> PgWinImage* {
        uint32_t uiIndex = 0;
        while (PgWin* pkChild = pkWin->NextChildWin(uiIndex))
            if (auto* pkImage = dynamic_cast<PgWinImage*>(pkChild); pkImage && pkImage->GetX() == iX && pkImage->GetY() == iY)
                return pkImage;
        return nullptr;
    };
    ReportWin* pkWin = CreateReportWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    PgWinImage* pkDetails = ImageAt(pkWin, 14, 156);
    ASSERT_NE(pkDetails, nullptr);
    EXPECT_NE(pkDetails->GetTexture(), nullptr);
    EXPECT_NE(pkDetails->GetTexture(), pkInterface) << "the node's own picture";
    PgWinImage* pkType = ImageAt(pkWin, 104, 96);
    ASSERT_NE(pkType, nullptr);
    EXPECT_EQ(pkType->GetTexture(), pkInterface);
    RoarWin* pkRoar = CreateRoarWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkRoar, nullptr);
    PgWinImage* pkSlot = ImageAt(pkRoar, 12, 30);
    ASSERT_NE(pkSlot, nullptr);
    EXPECT_NE(pkSlot->GetTexture(), nullptr);
    EXPECT_NE(pkSlot->GetTexture(), pkInterface) << "the node's own picture";
}

TEST_F(CharacterWinTest, TheRevivalCountdownReturnsOnceAtTheEndOfTheWait)
{
    hudtest::ProgramFolder kFolder;
    hudtest::LoadTexts(kFolder.Root(), {{ReviveMenuWin::kMinutesFormatKey, "back in %d:%02d"},
                                        {ReviveMenuWin::kSecondsFormatKey, "back in %d s"}});
    EXPECT_EQ(ReviveMenuWin::CountdownText(90.0f), "back in 1:30");
    EXPECT_EQ(ReviveMenuWin::CountdownText(59.5f), "back in 59 s");
    ReviveMenuWin* pkMenu = CreateReviveMenuWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    // A wait of two minutes, started at 10: 90 seconds remain at 40.
    pkMenu->SetWaitMinutes(2);
    pkMenu->SetStartTime(10.0f);
    Ui().OpenWindow(pkMenu);
    pkMenu->Update(40.0f);
    EXPECT_EQ(TextOf(pkMenu->GetCountdownLine(0)) + TextOf(pkMenu->GetCountdownLine(1)), "back in 1:30");
    pkMenu->Update(70.0f);
    EXPECT_EQ(TextOf(pkMenu->GetCountdownLine(0)) + TextOf(pkMenu->GetCountdownLine(1)), "back in 1:00") << "60 s left";
    pkMenu->Update(71.0f);
    EXPECT_EQ(TextOf(pkMenu->GetCountdownLine(0)) + TextOf(pkMenu->GetCountdownLine(1)), "back in 59 s");
    EXPECT_TRUE(m_kOwner.kRequests.empty());
    pkMenu->Update(130.0f);
    pkMenu->Update(131.0f);
    EXPECT_EQ(m_kOwner.kRequests, (std::vector<WindowRequest>{{4, 78, {}}}));
    EXPECT_FALSE(Ui().IsOpen(pkMenu));
    hudtest::ReleaseTexts();
}

TEST_F(CharacterWinTest, RevivalOptionsAreDisabledAfterAChoiceUntilTheServerEnablesThem)
{
    hudtest::ProgramFolder kFolder;
    hudtest::LoadTexts(kFolder.Root(), {{ReviveMenuWin::kItemLabelKey, "Revival item (%d)"}}, true);
    ReviveMenuWin* pkMenu = CreateReviveMenuWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(pkMenu->IsOptionEnabled(i)) << "disabled after building";
    // The death message without revival items: option 1 stays disabled showing 0.
    pkMenu->SetRevivalItemCount(0);
    pkMenu->EnableOption(0, true);
    pkMenu->EnableOption(1, false);
    Ui().OpenWindow(pkMenu);
    EXPECT_EQ(TextOf(pkMenu->GetOptionLabel(1)), "Revival item (0)");
    pkMenu->OnEvent5(1, 0);
    EXPECT_TRUE(m_kOwner.kRequests.empty()) << "a disabled option sends nothing";

    pkMenu->SetRevivalItemCount(2);
    pkMenu->EnableOption(1, true);
    EXPECT_EQ(TextOf(pkMenu->GetOptionLabel(1)), "Revival item (2)");
    pkMenu->OnEvent5(1, 0);
    EXPECT_EQ(m_kOwner.kRequests, (std::vector<WindowRequest>{{12, 57, {}}}));
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(pkMenu->IsOptionEnabled(i)) << "every option waits for the server";
    pkMenu->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kRequests.size(), 1u);
    // 18/41 enables the third option.
    pkMenu->EnableOption(2, true);
    pkMenu->OnEvent5(2, 0);
    EXPECT_EQ(m_kOwner.kRequests.back(), (WindowRequest{18, 42, {}}));
    pkMenu->EnableOption(0, true);
    pkMenu->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kRequests.back(), (WindowRequest{4, 78, {}}));
    EXPECT_FALSE(Ui().IsOpen(pkMenu));
    pkMenu->EnableOption(ReviveMenuWin::kAllOptions, true);
    Ui().OpenWindow(pkMenu);
    Ui().CloseWindow(pkMenu);
    EXPECT_FALSE(pkMenu->IsOptionEnabled(0)) << "closing disables them";
    hudtest::ReleaseTexts();
}

// ---- Shout ----------------------------------------------------------------------------------------

TEST_F(CharacterWinTest, ShoutLimitsCoolDownAndFilter)
{
    RoarWin* pkRoar = CreateRoarWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkRoar, nullptr);
    ASSERT_NE(pkRoar->GetEdit(), nullptr);
    EXPECT_EQ(std::string(pkRoar->GetEdit()->GetText()), "Unknown Notice") << "the default text without a table";
    // Without a shout item the slot shows a count of 0 under the item's picture.
    ASSERT_NE(pkRoar->GetItemSlot(), nullptr);
    const UiLabel* pkItemCount = pkRoar->GetItemSlot()->GetCountText();
    ASSERT_NE(pkItemCount, nullptr);
    EXPECT_STREQ(pkItemCount->GetText(), "0\n");
    EXPECT_TRUE(pkItemCount->IsVisible());
    Ui().OpenWindow(pkRoar);
    EXPECT_TRUE(pkItemCount->IsVisible());
    pkRoar->Open(5);
    EXPECT_EQ(m_kOwner.kDims, (std::vector<std::pair<uint32_t, bool>>{{5, true}}));
    SetTestWindowClock(100.0f, 0.1f);

    // 69 characters are refused; a double-byte character counts as one.
    pkRoar->GetEdit()->SetText(std::string(69, 'a').c_str());
    pkRoar->Update(100.0f);
    EXPECT_EQ(pkRoar->GetCount(), 69u);
    EXPECT_EQ(TextOf(pkRoar->GetCountText()), "69/68");
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    EXPECT_TRUE(m_kOwner.kRequests.empty());
    EXPECT_EQ(m_kOwner.kMessages.back(), "Error - String Over");
    std::string kWide;
    for (int i = 0; i < 68; ++i)
        kWide += "\xB0\xA1";
    EXPECT_EQ(RoarWin::CountChars(kWide), 68u);
    EXPECT_EQ(RoarWin::CountChars(kWide + "a"), 69u);
    EXPECT_EQ(RoarWin::CountChars("a\xB0"), 2u) << "a lead byte at the end stands alone";

    // Exactly 68 characters, 20 of them double-byte (the box holds 100 bytes): sent (slot, length
    // with the zero, the text, the zero); the cell is undimmed and the window closes.
    std::string kMixed;
    for (int i = 0; i < 20; ++i)
        kMixed += "\xB0\xA1";
    kMixed += std::string(48, 'b');
    pkRoar->GetEdit()->SetText((kMixed + "c").c_str());
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    EXPECT_TRUE(m_kOwner.kRequests.empty()) << "69 characters";
    pkRoar->GetEdit()->SetText(kMixed.c_str());
    ASSERT_EQ(std::string(pkRoar->GetEdit()->GetText()), kMixed);
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    ASSERT_EQ(m_kOwner.kRequests.size(), 1u);
    std::vector<uint8_t> kBody = {5, 89};
    kBody.insert(kBody.end(), kMixed.begin(), kMixed.end());
    kBody.push_back(0);
    EXPECT_EQ(m_kOwner.kRequests[0], (WindowRequest{8, 75, kBody}));
    EXPECT_EQ(m_kOwner.kDims.back(), (std::pair<uint32_t, bool>{5, false}));
    EXPECT_FALSE(Ui().IsOpen(pkRoar));

    // Within five seconds a second shout is refused with the cool-down text.
    Ui().OpenWindow(pkRoar);
    pkRoar->Open(6);
    SetTestWindowClock(104.0f, 0.1f);
    pkRoar->Update(104.0f);
    pkRoar->GetEdit()->SetText("hello");
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    EXPECT_EQ(m_kOwner.kRequests.size(), 1u);
    EXPECT_EQ(m_kOwner.kMessages.back(), "Error - CollTime");
    SetTestWindowClock(105.5f, 0.1f);
    pkRoar->Update(105.5f);
    EXPECT_FALSE(pkRoar->IsCoolingDown());

    // The filter changes the text: nothing sent, the filtered text stays for a second send.
    pkRoar->GetEdit()->SetText("you curse");
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    EXPECT_EQ(m_kOwner.kRequests.size(), 1u);
    EXPECT_EQ(std::string(pkRoar->GetEdit()->GetText()), "you *****");
    // An empty text is refused; line breaks are joined by blanks.
    pkRoar->GetEdit()->SetText("");
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    EXPECT_EQ(m_kOwner.kMessages.back(), "Error - Not Input");
    pkRoar->GetEdit()->SetText("one\r\ntwo");
    pkRoar->OnEvent5(RoarWin::kSendCommand, 0);
    ASSERT_EQ(m_kOwner.kRequests.size(), 2u);
    EXPECT_EQ(m_kOwner.kRequests[1].kBody, (std::vector<uint8_t>{6, 8, 'o', 'n', 'e', ' ', 't', 'w', 'o', 0}));

    // Cancelling undims the cell.
    Ui().OpenWindow(pkRoar);
    pkRoar->Open(9);
    pkRoar->OnEvent5(RoarWin::kCancelCommand, 0);
    EXPECT_EQ(m_kOwner.kDims.back(), (std::pair<uint32_t, bool>{9, false}));
    ClearTestWindowClock();
}

// The player types the shout: a click on the text box gives it the keyboard focus.
TEST_F(CharacterWinTest, AClickOnTheShoutTextGivesItTheFocus)
{
    RoarWin* pkWin = CreateRoarWin(&m_kOwner, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    Ui().OpenWindow(pkWin);
    pkWin->Open(3);
    EditBoxWin* pkEdit = pkWin->GetEdit();
    ASSERT_NE(pkEdit, nullptr);
    EXPECT_FALSE(pkEdit->IsFocused());
    UiRect kRect;
    pkEdit->GetScreenRect(kRect);
    Click((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
    for (int i = 0; i < 4; ++i)
        Ui().ProcessEvents();
    EXPECT_TRUE(pkEdit->IsFocused());
    EXPECT_TRUE(m_kOwner.kRequests.empty()) << "the click sends no shout";
    pkEdit->KillFocus(true);
}

TEST(RoarRequestTest, TheLengthByteAlwaysHoldsTheText)
{
    // A text longer than the length byte can count is cut on a character boundary.
    std::string kLong;
    for (int i = 0; i < 200; ++i)
        kLong += "\xB0\xA1";
    const WindowRequest kRequest = RoarWin::MakeShoutRequest(1, kLong);
    ASSERT_GE(kRequest.kBody.size(), 3u);
    EXPECT_EQ(kRequest.kBody[1], 255);
    EXPECT_EQ(kRequest.kBody.size(), 2u + 255u);
    EXPECT_EQ(kRequest.kBody.back(), 0);
}
}  // namespace characterwin
