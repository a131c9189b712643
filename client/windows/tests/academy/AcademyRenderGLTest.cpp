// The academy windows drawn from their sample scenes over the offscreen OpenGL device and read
// back: the page's member rows (a connected member in yellow) and notice lines, the ranking's
// green rows and date, the honour list's white rows under its name, the selection list's blue
// rows, the menu's and the notice editor's yellow titles and the money window's amounts; and what
// their buttons send.
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/data/records/CommunityLists.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/sample/guild/SampleAcademyScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <ctime>
#include <functional>

namespace acrender
{
constexpr uint32_t kScreenW = 560;
constexpr uint32_t kScreenH = 460;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;

uint32_t R(uint32_t p) { return p >> 16; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }
bool Yellow(uint32_t p) { return R(p) > 200 && G(p) > 200 && B(p) < 60; }
bool Green(uint32_t p) { return G(p) > 200 && R(p) > 150 && R(p) < 230 && B(p) > 150 && B(p) < 230; }
bool Blue(uint32_t p) { return B(p) > 200 && R(p) > 150 && R(p) < 230 && G(p) > 150 && G(p) < 230; }
bool Bright(uint32_t p) { return R(p) > 180 && G(p) > 180 && B(p) > 180; }

void Put16(std::vector<uint8_t>& rk, uint16_t us)
{
    rk.push_back(uint8_t(us));
    rk.push_back(uint8_t(us >> 8));
}

void Put32(std::vector<uint8_t>& rk, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rk.push_back(uint8_t(ui >> (8 * i)));
}

void Name(std::vector<uint8_t>& rk, const char* pcName)
{
    uint8_t auc[16] = {};
    std::memcpy(auc, pcName, std::min<size_t>(16, std::strlen(pcName)));
    rk.insert(rk.end(), auc, auc + 16);
}

std::vector<uint8_t> Ranking(uint8_t ucFlags, int32_t iCount, std::initializer_list<std::pair<int32_t, const char*>> kRows)
{
    std::vector<uint8_t> k;
    Put16(k, 6576);
    k.push_back(ucFlags);
    Put32(k, 1700000000u);
    Put32(k, 0);
    Put32(k, uint32_t(iCount));
    for (const auto& kRow : kRows)
    {
        Put32(k, uint32_t(kRow.first));
        Name(k, kRow.second);
        Name(k, "Hearthold");
        Put32(k, 7);
    }
    return k;
}
}  // namespace acrender

class AcademyRenderTest : public windowtest::RenderWindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleAcademyScenes(m_kDir));
        hudtest::LoadTexts(m_kDir, {{3813689665u, "Academy"}, {624629836u, "Academy menu"}, {1025836430u, "Notice"},
                                    {3774630445u, "Master %s"}, {2024588988u, "Ranking"}, {1854058688u, "Level %s"},
                                    {1252889251u, "Academies"}, {1939511739u, "Compensation"}, {3856777433u, "Notice"},
                                    {489651314u, "No honour list"}, {40539004u, "Not in an academy"}});
        StartRenderer(acrender::kScreenW, acrender::kScreenH);
        PlaceWindowsAt(acrender::kLeft, acrender::kTop);
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kSent.push_back({bWorld, iDepartment, iCommand, kBody});
        });
        GetAcademyWindowHooks().kPrint = [this](const char* pcText) { m_kPrinted.emplace_back(pcText); };
        CharBaseRecord kBase{};
        std::memcpy(kBase.data() + 4, "Myself", 6);
        kBase[21] = 30;
        PlayerCharData::Get().SetCharBase(kBase);
        SetGuildAcademyData(&m_kData);
        m_spList = new GuildAcademyMemberList(nullptr);
    }
    void TearDown() override
    {
        ReleaseGuildAcademyMemberList();
        m_spList = nullptr;
        FinishEventTree();
        SetGuildAcademyData(nullptr);
        AcademyStorageSlots::Get().SetMoney(0, 0);
        GetAcademyWindowHooks() = {};
        AcademyJoinPending() = false;
        SetCharRequestSender({});
        hudtest::ReleaseTexts();
        Ui().Release();
        StopRenderer();
        WindowTest::TearDown();
    }
    int Sent(int iDepartment, int iCommand) const
    {
        int iCount = 0;
        for (const auto& k : m_kSent)
            iCount += k.iDepartment == iDepartment && k.iCommand == iCommand;
        return iCount;
    }

    struct SentRequest
    {
        bool bWorld;
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
    };
    academy::GuildAcademyData m_kData;
    NiRefPtr<GuildAcademyMemberList> m_spList;
    std::vector<SentRequest> m_kSent;
    std::vector<std::string> m_kPrinted;
};

TEST_F(AcademyRenderTest, PageShowsMembersWithTheConnectedOneInYellowAndTheNotice)
{
    GuildAcademyWin* pkWin = CreateGuildAcademyWin(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kEmpty = DrawFrame(0, 0);
    const float* pf = kSampleAcademyMemberRow;
    EXPECT_LT(Count(kEmpty, int32_t(pf[0]), int32_t(pf[1]), int32_t(pf[2]), int32_t(pf[3]), acrender::Yellow), 5u);
    // One connected member; the player a member; a notice of two words.
    std::vector<uint8_t> kPage;
    acrender::Put16(kPage, 0);
    acrender::Put16(kPage, 0);
    acrender::Put16(kPage, 1);
    acrender::Name(kPage, "Aldo");
    kPage.resize(6 + AcademyRecord::kSize, 0);
    kPage[6 + AcademyRecord::kState] = 1;
    kPage[6 + AcademyRecord::kLevel] = 42;
    ASSERT_TRUE(m_spList->OnPacket(38, 14, ByteReader(kPage.data(), kPage.size())));
    m_kData.SetAcademyMember(true);
    m_kData.GetInfo().kMaster = CharNameKey::FromText("Aldo");
    m_kData.GetInfo().SetNotice("Train at dawn", 13);
    pkWin->Refresh();
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 1u);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 2), "42");
    EXPECT_EQ(pkWin->GetNoticeList()->GetRowCount(), 3u) << "the heading, an empty row and the line";
    EXPECT_STREQ(pkWin->GetNoticeList()->GetCellText(2, 0), "   Train at dawn");
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, int32_t(pf[0]), int32_t(pf[1]), int32_t(pf[2]), int32_t(pf[3]), acrender::Yellow), 20u)
        << "the connected member's row";
    EXPECT_GT(Count(kPixels, 8, 284, 352, 330, acrender::Bright), 20u) << "the notice lines";
    EXPECT_GT(Count(kPixels, 20, 2, 360, 18, acrender::Yellow), 20u) << "the title";
}

TEST_F(AcademyRenderTest, PageJoinRefusesLevelSixtyOneAndMembers)
{
    GuildAcademyWin* pkWin = CreateGuildAcademyWin(nullptr);
    ASSERT_NE(pkWin, nullptr);
    CharBaseRecord kBase{};
    std::memcpy(kBase.data() + 4, "Myself", 6);
    kBase[21] = 61;
    PlayerCharData::Get().SetCharBase(kBase);
    pkWin->OnEvent5(12, 0);
    EXPECT_EQ(FindAcademyJoinRequest(), nullptr);
    kBase[21] = 60;
    PlayerCharData::Get().SetCharBase(kBase);
    pkWin->OnEvent5(12, 0);
    EXPECT_NE(FindAcademyJoinRequest(), nullptr) << "level 60 may join";
}

TEST_F(AcademyRenderTest, RankingRowsAreGreenSortedNumericallyAndAccumulate)
{
    GuildAcademyRanking* pkWin = CreateGuildAcademyRanking(nullptr);
    Show(pkWin);
    pkWin->FillFromRanking(acrender::Ranking(1, 3, {{10, "Tenth"}, {9, "Ninth"}, {1, "First"}}));
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 3u);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 1), "First");
    EXPECT_STREQ(pkWin->GetList()->GetCellText(2, 1), "Tenth") << "10 after 9";
    const std::string kDate = pkWin->GetDateText()->GetText();
    EXPECT_EQ(kDate.size(), 10u);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const float* pf = kSampleAcademyRankingRow;
    EXPECT_GT(Count(kPixels, int32_t(pf[0]), int32_t(pf[1]), int32_t(pf[2]), int32_t(pf[3]), acrender::Green), 20u);
    // A count beyond the message's entries adds those it holds; no clear flag: rows accumulate.
    pkWin->FillFromRanking(acrender::Ranking(0, 50, {{4, "Fourth"}}));
    EXPECT_EQ(pkWin->GetList()->GetRowCount(), 4u);
    // n = 0 with the clear flag empties the list and keeps the date.
    pkWin->FillFromRanking(acrender::Ranking(1, 0, {}));
    EXPECT_EQ(pkWin->GetList()->GetRowCount(), 0u);
    EXPECT_EQ(std::string(pkWin->GetDateText()->GetText()), kDate);
    // Header clicks: descending first, then ascending.
    pkWin->FillFromRanking(acrender::Ranking(1, 2, {{2, "B"}, {30, "A"}}));
    pkWin->OnEvent5(13, 0);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 0), "30");
    pkWin->OnEvent5(13, 0);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 0), "2");
    pkWin->OnEvent5(19, 0);
    ASSERT_EQ(Sent(38, 77), 1);
    EXPECT_EQ(m_kSent.back().kBody, (std::vector<uint8_t>{1, 0, 0, 0}));
}

// Each header keeps its own order toggle; the name columns sort as text, the number columns as
// numbers; a 16-character name shows whole; a rename rewrites the renamed character's rows; the
// date is the ranking's local date; 18 asks for ranking 0 and 20 closes the window.
TEST_F(AcademyRenderTest, RankingHeadersKeepTheirOwnOrderAndRenamesReachTheRows)
{
    GuildAcademyRanking* pkWin = CreateGuildAcademyRanking(nullptr);
    Show(pkWin);
    std::vector<uint8_t> k;
    acrender::Put16(k, 6576);
    k.push_back(1);
    acrender::Put32(k, 1700000000u);
    acrender::Put32(k, 0);
    acrender::Put32(k, 3);
    const struct
    {
        int32_t iFirst;
        const char* pcName1;
        const char* pcName2;
        int32_t iSecond;
    } kRows[] = {{2, "Bravo", "Oldname", 100}, {10, "SixteenCharsLong", "Zed", -5}, {1, "alpha", "Oldname", 9}};
    for (const auto& kRow : kRows)
    {
        acrender::Put32(k, uint32_t(kRow.iFirst));
        acrender::Name(k, kRow.pcName1);
        acrender::Name(k, kRow.pcName2);
        acrender::Put32(k, uint32_t(kRow.iSecond));
    }
    pkWin->FillFromRanking(k);
    SlideListWin* pkList = pkWin->GetList();
    ASSERT_EQ(pkList->GetRowCount(), 3u);
    const auto Column = [pkList](uint32_t uiColumn) {
        std::vector<std::string> kTexts;
        for (uint32_t uiRow = 0; uiRow < pkList->GetRowCount(); ++uiRow)
            kTexts.emplace_back(pkList->GetCellText(uiRow, uiColumn));
        return kTexts;
    };
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"alpha", "Bravo", "SixteenCharsLong"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"9", "100", "-5"}));
    const std::time_t tTime = 1700000000;
    std::tm kTm{};
    char acDate[32] = {};
    ASSERT_NE(localtime_r(&tTime, &kTm), nullptr);
    std::strftime(acDate, sizeof(acDate), "%Y-%m-%d", &kTm);
    EXPECT_STREQ(pkWin->GetDateText()->GetText(), acDate);

    pkWin->OnEvent5(16, 0);  // the second number, first press: descending by number
    EXPECT_EQ(Column(3), (std::vector<std::string>{"100", "9", "-5"}));
    pkWin->OnEvent5(14, 0);  // the first name: its own toggle, descending byte by byte
    EXPECT_EQ(Column(1), (std::vector<std::string>{"alpha", "SixteenCharsLong", "Bravo"}));
    pkWin->OnEvent5(16, 0);  // the second number again: ascending
    EXPECT_EQ(Column(3), (std::vector<std::string>{"-5", "9", "100"}));

    pkWin->RenameInRanking(CharNameKey::FromText("Oldname"), CharNameKey::FromText("Newname"));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Zed", "Newname", "Newname"}));
    pkWin->RenameInRanking(CharNameKey::FromText("Zed"), CharNameKey{});
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Zed", "Newname", "Newname"})) << "an empty new name changes nothing";

    pkWin->OnEvent5(18, 0);
    ASSERT_EQ(Sent(38, 77), 1);
    EXPECT_EQ(m_kSent.back().kBody, (std::vector<uint8_t>{0, 0, 0, 0}));
    pkWin->OnEvent5(20, 0);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(AcademyRenderTest, HonourListShowsTheNameAndWhiteRows)
{
    GuildAcademyHonorWin* pkWin = CreateGuildAcademyHonorWin(nullptr);
    Show(pkWin);
    EXPECT_STREQ(pkWin->GetName(), "GuildAcademyHonorWin") << "its own name, apart from the ranking's";
    std::vector<uint8_t> k;
    acrender::Put16(k, 6568);
    k.push_back(1);
    acrender::Put32(k, 0);
    acrender::Name(k, "Hearthold");
    acrender::Put32(k, 1700000000u);
    acrender::Put16(k, 12);
    acrender::Put16(k, 9);  // more than it holds
    for (const char* pcName : {"Bera", "Aldo"})
    {
        acrender::Name(k, pcName);
        k.push_back(250);  // no class row
        k.push_back(0);
        acrender::Put32(k, 1700000000u);
        k.push_back(33);
        acrender::Put32(k, 1700100000u);
    }
    pkWin->Fill(k);
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 2u);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 0), "Aldo");
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 1), "");
    EXPECT_STREQ(pkWin->GetNameText()->GetText(), "Hearthold");
    // The header's date and number, each row's level and its two dates (local "%Y-%m-%d").
    const auto LocalDate = [](uint32_t uiTime) {
        const std::time_t tTime = static_cast<std::time_t>(uiTime);
        std::tm kTm{};
        char acDate[32] = {};
        if (localtime_r(&tTime, &kTm) != nullptr)
            std::strftime(acDate, sizeof(acDate), "%Y-%m-%d", &kTm);
        return std::string(acDate);
    };
    ASSERT_NE(pkWin->GetDateText(), nullptr);
    ASSERT_NE(pkWin->GetNumberText(), nullptr);
    EXPECT_EQ(std::string(pkWin->GetDateText()->GetText()), LocalDate(1700000000u));
    EXPECT_STREQ(pkWin->GetNumberText()->GetText(), "12");
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 2), "33");
    EXPECT_EQ(std::string(pkWin->GetList()->GetCellText(0, 3)), LocalDate(1700000000u));
    EXPECT_EQ(std::string(pkWin->GetList()->GetCellText(0, 4)), LocalDate(1700100000u));
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 8, 100, 350, 130, acrender::Bright), 20u);
    pkWin->OnEvent5(13, 0);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 0), "Bera") << "the first press sorts descending";
}

// The ranking's corner icon ("IconSlot") is drawn from the third interface sheet (interface
// texture 19, here solid (190, 100, 105)), not from the main interface sheet (texture 4); its date
// text sits over the "Date" box.
TEST_F(AcademyRenderTest, RankingDrawsItsCornerIconFromTheThirdSheetAndItsDateInItsBox)
{
    GuildAcademyRanking* pkWin = CreateGuildAcademyRanking(nullptr);
    Show(pkWin);
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    const auto Sheet19 = [](uint32_t p) {
        return acrender::R(p) > 180 && acrender::R(p) < 200 && acrender::G(p) > 90 && acrender::G(p) < 110 &&
               acrender::B(p) > 95 && acrender::B(p) < 115;
    };
    EXPECT_GT(Count(kPixels, 4, 4, 16, 16, Sheet19), 100u);
    // The date text sits over its box, one pixel below the node (the sample's "Date" is at (160, 28)),
    // not at the window's corner.
    ASSERT_NE(pkWin->GetDateText(), nullptr);
    EXPECT_EQ(pkWin->GetDateText()->GetX(), 160);
    EXPECT_EQ(pkWin->GetDateText()->GetY(), 29);
    pkWin->FillFromRanking(acrender::Ranking(1, 1, {{1, "First"}}));
    const std::vector<uint32_t> kDated = DrawFrame(0, 0);
    EXPECT_GT(Count(kDated, 160, 28, 300, 44, acrender::Bright), Count(kPixels, 160, 28, 300, 44, acrender::Bright) + 20u)
        << "the ranking's date in its box";
}

// Honour pages: a header pressed twice sorts descending, then ascending (the level column by number);
// a later page (first-page bit clear) adds its rows below and re-sorts them ascending by the last
// chosen column in text order; a new first page starts the list again.
TEST_F(AcademyRenderTest, HonourHeadersToggleTheirOrderAndLaterPagesAppendAndReSort)
{
    GuildAcademyHonorWin* pkWin = CreateGuildAcademyHonorWin(nullptr);
    Show(pkWin);
    struct Entry
    {
        const char* pcName;
        uint8_t ucLevel;
        uint32_t uiJoined;
    };
    const auto Page = [](bool bFirst, std::initializer_list<Entry> kEntries) {
        std::vector<uint8_t> k;
        acrender::Put16(k, 6568);
        k.push_back(bFirst ? 1 : 0);
        acrender::Put32(k, 0);
        acrender::Name(k, "Hearthold");
        acrender::Put32(k, 1700000000u);
        acrender::Put16(k, 3);
        acrender::Put16(k, static_cast<uint16_t>(kEntries.size()));
        for (const Entry& kEntry : kEntries)
        {
            acrender::Name(k, kEntry.pcName);
            k.push_back(250);
            k.push_back(0);
            acrender::Put32(k, kEntry.uiJoined);
            k.push_back(kEntry.ucLevel);
            acrender::Put32(k, kEntry.uiJoined);
        }
        return k;
    };
    const auto Names = [pkWin] {
        std::vector<std::string> k;
        for (uint32_t i = 0; i < pkWin->GetList()->GetRowCount(); ++i)
            k.emplace_back(pkWin->GetList()->GetCellText(i, 0));
        return k;
    };
    using Order = std::vector<std::string>;
    pkWin->Fill(Page(true, {{"Cid", 33, 1600000000u}, {"Ann", 9, 1700000000u}}));
    EXPECT_EQ(Names(), (Order{"Ann", "Cid"}));
    pkWin->OnEvent5(15, 0);
    EXPECT_EQ(Names(), (Order{"Cid", "Ann"})) << "level, first press: descending";
    pkWin->OnEvent5(15, 0);
    EXPECT_EQ(Names(), (Order{"Ann", "Cid"})) << "level, second press: ascending by number (9 before 33)";
    pkWin->Fill(Page(false, {{"Bob", 100, 1650000000u}}));
    EXPECT_EQ(Names(), (Order{"Bob", "Cid", "Ann"})) << "appended, re-sorted by the level's text";
    pkWin->OnEvent5(16, 0);
    EXPECT_EQ(Names(), (Order{"Ann", "Bob", "Cid"})) << "the date column's own toggle: latest first";
    pkWin->Fill(Page(true, {{"Dan", 1, 1600000000u}}));
    EXPECT_EQ(Names(), (Order{"Dan"}));
}

// The honour window's academy name is a tagged text on the shared tooltip: a name wider than its
// box shows shortened and gives its whole text to the tooltip; a short one has no tooltip; closing
// the window hides the tooltip it owns.
TEST_F(AcademyRenderTest, HonourNameTooWideIsShortenedWithItsWholeNameInTheSharedTooltip)
{
    windowtest::SharedTooltipScope kTip(false);
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    GuildAcademyHonorWin* pkWin = CreateGuildAcademyHonorWin(nullptr);
    Show(pkWin);
    auto* pkName = dynamic_cast<TaggedTextWin*>(pkWin->GetNameText());
    ASSERT_NE(pkName, nullptr);
    EXPECT_STREQ(pkName->GetText(), "-");
    const auto Fill = [pkWin](const char* pcName) {
        std::vector<uint8_t> k;
        acrender::Put16(k, 6568);
        k.push_back(1);
        acrender::Put32(k, 0);
        acrender::Name(k, pcName);
        acrender::Put32(k, 1700000000u);
        acrender::Put16(k, 12);
        acrender::Put16(k, 0);
        pkWin->Fill(k);
    };
    Fill("WWWWWWWWWWWWWWWW");
    EXPECT_STREQ(pkName->GetText(), "WWWWWWWWWWWWWWWW");
    EXPECT_EQ(pkName->GetTooltipWindow(), pkTip) << "shortened: the whole name goes to the tooltip";
    EXPECT_STREQ(pkName->GetTooltipText(), "WWWWWWWWWWWWWWWW");
    // Hovered, as the window manager shows it; a tooltip of another window's control is left alone.
    PgWin* pkOther = CreatePgWin(0, 0, 20, 20, nullptr, "OtherControl", 0);
    Ui().SetHoveredWindow(pkOther);
    pkName->ShowTooltip();
    ASSERT_TRUE(pkTip->IsVisible());
    pkWin->OnEvent5(19, 0);
    EXPECT_TRUE(pkTip->IsVisible()) << "another window's tooltip stays";
    Show(pkWin);
    Ui().SetHoveredWindow(pkName);
    pkName->ShowTooltip();
    pkWin->OnEvent5(10, 0);
    EXPECT_FALSE(pkTip->IsVisible()) << "the window's close hides the tooltip it owns";
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    Fill("Ann");
    EXPECT_EQ(pkName->GetTooltipWindow(), nullptr) << "a name that fits has no tooltip";
}

TEST_F(AcademyRenderTest, SelectionListIsBlueAndJoinAsksThenHandsOver)
{
    GuildAcademySelect* pkWin = CreateGuildAcademySelect(nullptr);
    Show(pkWin);
    std::vector<uint8_t> k;
    acrender::Put16(k, 6312);
    k.push_back(1);
    acrender::Put32(k, 0);
    acrender::Put32(k, 2);
    for (const auto& kRow : {std::make_pair("Smallhold", 3), std::make_pair("Hearthold", 12)})
    {
        acrender::Name(k, kRow.first);
        acrender::Name(k, "Aldo");
        acrender::Put16(k, 1);
        acrender::Put16(k, uint16_t(kRow.second));
        acrender::Put16(k, 50);
    }
    pkWin->FillFromList(k);
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 2u);
    EXPECT_STREQ(pkWin->GetList()->GetCellText(0, 0), "Hearthold") << "the largest fourth column first";
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 8, 50, 350, 64, acrender::Blue), 20u);
    // Without a selection the join prints; a selected row asks for a confirmation.
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(m_kPrinted.size(), 1u);
    pkWin->GetList()->SelectRow(0);
    pkWin->OnEvent5(12, 0);
    ASSERT_EQ(Sent(38, 73), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_kSent.back().kBody.data()), 9), "Hearthold");
    EXPECT_EQ(m_kSent.back().kBody.size(), 16u);
    // A level of 61 is refused before the selection is looked at.
    CharBaseRecord kBase{};
    kBase[21] = 61;
    PlayerCharData::Get().SetCharBase(kBase);
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(pkWin->GetConfirmBox(), nullptr);
    EXPECT_EQ(m_kPrinted.back(), "Level 60");
}

// Joining: a member is refused before the selection is looked at; the box's second answer sends
// nothing; its first sends the selected academy's name in 16 bytes (no terminator for a 16-byte
// name) and marks the join pending. Closing hides the shared tooltip a control of its own shows.
TEST_F(AcademyRenderTest, SelectionJoinConfirmedSendsTheNameAndCloseHidesItsTooltip)
{
    windowtest::SharedTooltipScope kTip(false);
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    // A two-button question box.
    ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
    GuildAcademySelect* pkWin = CreateGuildAcademySelect(nullptr);
    Show(pkWin);
    std::vector<uint8_t> k;
    acrender::Put16(k, 6312);
    k.push_back(1);
    acrender::Put32(k, 0);
    acrender::Put32(k, 1);
    acrender::Name(k, "SixteenLettersAB");
    acrender::Name(k, "Aldo");
    for (int i = 0; i < 3; ++i)
        acrender::Put16(k, 1);
    pkWin->FillFromList(k);
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 1u);
    pkWin->GetList()->SelectRow(0);
    const auto Ask = [pkWin]() -> MessageWin* {
        pkWin->OnEvent5(11, 0);
        return dynamic_cast<MessageWin*>(pkWin->GetConfirmBox());
    };
    MessageWin* pkBox = Ask();
    ASSERT_NE(pkBox, nullptr);
    pkBox->OnEvent5(1, 0);
    EXPECT_EQ(Sent(38, 17), 0) << "the second answer joins nothing";
    EXPECT_FALSE(AcademyJoinPending());
    pkBox = Ask();
    ASSERT_NE(pkBox, nullptr);
    pkBox->OnEvent5(0, 0);
    ASSERT_EQ(Sent(38, 17), 1);
    EXPECT_TRUE(m_kSent.back().bWorld);
    EXPECT_EQ(m_kSent.back().kBody, std::vector<uint8_t>(k.begin() + 11, k.begin() + 27));
    EXPECT_TRUE(AcademyJoinPending());
    // A member of an academy is told so and asked nothing.
    m_kData.SetAcademyMember(true);
    const size_t uiPrinted = m_kPrinted.size();
    EXPECT_EQ(Ask(), nullptr);
    EXPECT_EQ(m_kPrinted.size(), uiPrinted + 1);
    // The close button hides the tooltip shown for one of its controls.
    Ui().SetHoveredWindow(pkWin->GetList());
    pkTip->SetVisible(true);
    pkWin->OnEvent5(10, 0);
    EXPECT_FALSE(pkTip->IsVisible());
    EXPECT_FALSE(Ui().IsOpen(pkWin));
}

TEST_F(AcademyRenderTest, MenuAndNoticeEditorShowTheirTitles)
{
    GuildAcademyMenuWin* pkMenu = CreateGuildAcademyMenuWin(nullptr);
    Show(pkMenu);
    std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 180, 18, acrender::Yellow), 20u);
    EXPECT_GT(Count(kPixels, 20, 30, 180, 50, acrender::Bright), 10u) << "the first button's label";
    // Outside a guild and an academy the honour button prints and sends nothing.
    pkMenu->OnEvent5(12, 0);
    EXPECT_EQ(Sent(38, 73), 0);
    EXPECT_EQ(m_kPrinted, (std::vector<std::string>{"No honour list"}));
    pkMenu->OnEvent5(11, 0);
    EXPECT_EQ(Sent(38, 77), 1);
    Ui().CloseWindow(pkMenu);
    GuildAcademyNoticeEditorWin* pkEditor = CreateGuildAcademyNoticeEditorWin(nullptr);
    Show(pkEditor);
    kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 280, 18, acrender::Yellow), 20u);
}

// The menu's requests: each button's message to the world; the honour list names the own guild
// in a 16-byte field (a 16-byte name without its terminator); leaving needs the membership and makes
// one request node; "Back" closes the menu and hands its place to the guild NPC menu.
TEST_F(AcademyRenderTest, MenuButtonsSendTheirRequestsToTheWorld)
{
    GuildAcademyMenuWin* pkMenu = CreateGuildAcademyMenuWin(nullptr);
    Show(pkMenu);
    bool bInGuild = false;
    const char* pcGuild = "Oakshield";
    int32_t aiBackAt[2] = {-1, -1};
    AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
    rkHooks.kInGuild = [&bInGuild] { return bInGuild; };
    rkHooks.kOwnGuildName = [&pcGuild] { return pcGuild; };
    rkHooks.kOpenGuildNpcMenuAt = [&aiBackAt](int32_t iX, int32_t iY) {
        aiBackAt[0] = iX;
        aiBackAt[1] = iY;
    };
    const struct
    {
        uintptr_t uiCommand;
        int iCommand;
    } akEmpty[] = {{10, 11}, {15, 49}, {16, 53}};
    for (const auto& k : akEmpty)
    {
        m_kSent.clear();
        pkMenu->OnEvent5(k.uiCommand, 0);
        ASSERT_EQ(m_kSent.size(), 1u) << k.uiCommand;
        EXPECT_TRUE(m_kSent[0].bWorld);
        EXPECT_EQ(m_kSent[0].iDepartment, 38);
        EXPECT_EQ(m_kSent[0].iCommand, k.iCommand);
        EXPECT_TRUE(m_kSent[0].kBody.empty());
    }

    // The honour list: in a guild, its name zero-filled; a 16-byte name goes whole, unterminated.
    m_kSent.clear();
    bInGuild = true;
    pkMenu->OnEvent5(12, 0);
    std::vector<uint8_t> kField(16, 0);
    std::memcpy(kField.data(), "Oakshield", 9);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iCommand, 73);
    EXPECT_EQ(m_kSent[0].kBody, kField);
    pcGuild = "SixteenLetterKin";
    pkMenu->OnEvent5(12, 0);
    ASSERT_EQ(m_kSent.size(), 2u);
    EXPECT_EQ(m_kSent[1].kBody, std::vector<uint8_t>(pcGuild, pcGuild + 16));
    // An academy member outside a guild asks as well.
    bInGuild = false;
    m_kData.SetAcademyMember(true);
    pkMenu->OnEvent5(12, 0);
    EXPECT_EQ(Sent(38, 73), 3);

    // Leaving: outside the academy a line and no request node; a member gets one node, however often.
    m_kData.SetAcademyMember(false);
    const size_t uiPrinted = m_kPrinted.size();
    pkMenu->OnEvent5(17, 0);
    ASSERT_EQ(m_kPrinted.size(), uiPrinted + 1);
    EXPECT_EQ(m_kPrinted.back(), "Not in an academy");
    EXPECT_EQ(FindAcademyLeaveRequest(), nullptr);
    m_kData.SetAcademyMember(true);
    pkMenu->OnEvent5(17, 0);
    AcademyLeaveRequest* pkLeave = FindAcademyLeaveRequest();
    ASSERT_NE(pkLeave, nullptr);
    pkMenu->OnEvent5(17, 0);
    EXPECT_EQ(FindAcademyLeaveRequest(), pkLeave);

    // Back: the menu closes and the NPC menu takes its place.
    pkMenu->SetPosition(37, 41);
    pkMenu->OnEvent5(18, 0);
    EXPECT_FALSE(Ui().IsOpen(pkMenu));
    EXPECT_EQ(aiBackAt[0], 37);
    EXPECT_EQ(aiBackAt[1], 41);
}

namespace acrender
{
int g_iCloseSounds = 0;
void CountCloseSounds(UiSound eSound)
{
    if (eSound == UiSound::WindowClose)
        ++g_iCloseSounds;
}
}  // namespace acrender

// Closing the academy menu plays no sound (a window's own close sound is on otherwise).
TEST_F(AcademyRenderTest, ClosingTheMenuPlaysNoSound)
{
    GuildAcademyMenuWin* pkMenu = CreateGuildAcademyMenuWin(nullptr);
    ASSERT_NE(pkMenu, nullptr);
    Show(pkMenu);
    acrender::g_iCloseSounds = 0;
    SetUiSoundPlayer(&acrender::CountCloseSounds);
    Ui().CloseWindow(pkMenu);
    const int iOnClose = acrender::g_iCloseSounds;
    pkMenu->PgWinFrame::PlayCloseSound();
    SetUiSoundPlayer(nullptr);
    EXPECT_FALSE(Ui().IsOpen(pkMenu));
    EXPECT_EQ(iOnClose, 0);
    EXPECT_EQ(acrender::g_iCloseSounds, 1) << "the frame's own close sound would be heard";
}

// The notice editor: every opening starts empty with the box focused; confirming a text hands it to
// the one notice request node, an empty box hands nothing; confirm and cancel both close it.
TEST_F(AcademyRenderTest, NoticeEditorHandsItsTextToTheNoticeRequestOnConfirm)
{
    GuildAcademyNoticeEditorWin* pkEditor = CreateGuildAcademyNoticeEditorWin(nullptr);
    ASSERT_NE(pkEditor, nullptr);
    EditBoxWin* pkBox = pkEditor->GetNoticeBox();
    ASSERT_NE(pkBox, nullptr);
    pkBox->SetText("left over");
    Show(pkEditor);
    EXPECT_STREQ(pkBox->GetText(), "");
    EXPECT_TRUE(pkBox->IsFocused());
    // Empty: nothing handed over, the window closes.
    pkEditor->OnEvent5(0, 0);
    EXPECT_FALSE(Ui().IsOpen(pkEditor));
    EXPECT_EQ(FindGuildAcademyNoticeNode(), nullptr);
    // Cancel keeps nothing.
    Show(pkEditor);
    pkBox->SetText("never sent");
    pkEditor->OnEvent5(1, 0);
    EXPECT_FALSE(Ui().IsOpen(pkEditor));
    EXPECT_EQ(FindGuildAcademyNoticeNode(), nullptr);
    // Confirm.
    Show(pkEditor);
    EXPECT_STREQ(pkBox->GetText(), "");
    pkBox->SetText("Drill at dawn");
    pkEditor->OnEvent5(0, 0);
    EXPECT_FALSE(Ui().IsOpen(pkEditor));
    ASSERT_NE(FindGuildAcademyNoticeNode(), nullptr);
    EXPECT_EQ(FindGuildAcademyNoticeNode()->GetNoticeText(), "Drill at dawn");
    EXPECT_FALSE(pkBox->IsFocused());
}

TEST_F(AcademyRenderTest, MoneyTableFillsKnownBandsAndSendsNinetyThreeBytes)
{
    GuildAcademyMoneyCompensation* pkWin = CreateGuildAcademyMoneyCompensation(nullptr);
    Show(pkWin);
    pkWin->GetAmountBox(1, 0)->SetText("");
    const std::vector<uint32_t> kBefore = DrawFrame(0, 0);
    std::vector<uint8_t> k;
    acrender::Put16(k, 6272);
    k.push_back(3);
    for (const auto& kEntry : {std::make_pair(uint8_t(16), int64_t(305004003)), std::make_pair(uint8_t(17), int64_t(5)),
                               std::make_pair(uint8_t(56), int64_t(7))})
    {
        k.push_back(kEntry.first);
        for (int i = 0; i < 8; ++i)
            k.push_back(uint8_t(uint64_t(kEntry.second) >> (8 * i)));
    }
    pkWin->FillFromTable(k);
    AcademyStorageSlots::Get().SetMoney(uint32_t(4200000000u), 1);
    pkWin->Update(0.0f);
    // The storage money (2^32 + 4200000000 = 8494967296 copper) in its four coins.
    const char* const apcCoins[4] = {"84", "94", "967", "296"};
    for (int c = 0; c < 4; ++c)
    {
        ASSERT_NE(pkWin->GetStorageText(c), nullptr) << c;
        EXPECT_STREQ(pkWin->GetStorageText(c)->GetText(), apcCoins[c]) << c;
    }
    EXPECT_STREQ(pkWin->GetAmountBox(1, 0)->GetText(), "3");
    EXPECT_STREQ(pkWin->GetAmountBox(1, 1)->GetText(), "5");
    EXPECT_STREQ(pkWin->GetAmountBox(1, 2)->GetText(), "4");
    EXPECT_STREQ(pkWin->GetAmountBox(1, 3)->GetText(), "3");
    EXPECT_STREQ(pkWin->GetAmountBox(9, 3)->GetText(), "7");
    EXPECT_STREQ(pkWin->GetAmountBox(0, 3)->GetText(), "0") << "a row without an entry keeps its text";
    EXPECT_EQ(Sent(38, 109), 1);
    EXPECT_TRUE(pkWin->IsStorageRequested()) << "the table's own request opens no storage window";
    const std::vector<uint32_t> kPixels = DrawFrame(0, 0);
    EXPECT_GT(Count(kPixels, 20, 2, 320, 18, acrender::Yellow), 20u) << "the title over the bands";
    (void)kBefore;

    // A non-master is refused; the master sends all ten bands in order.
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(Sent(38, 57), 0);
    m_kData.GetInfo().kMaster = CharNameKey::FromText("Myself");
    pkWin->OnEvent5(11, 0);
    ASSERT_EQ(Sent(38, 57), 1);
    const std::vector<uint8_t>& kBody = m_kSent.back().kBody;
    ASSERT_EQ(kBody.size() + 2, 93u) << "opcode, count and ten 9-byte entries";
    EXPECT_EQ(kBody[0], 10);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(kBody[1 + 9 * r], GuildAcademyMoneyCompensation::kBandCodes[r]);
    int64_t iSecond = 0;
    for (int i = 0; i < 8; ++i)
        iSecond |= int64_t(kBody[11 + i]) << (8 * i);
    EXPECT_EQ(iSecond, 305004003);
    // A gold part above 99 is not refused: it is joined as plain arithmetic (1 gem 20 gold).
    pkWin->GetAmountBox(2, 1)->SetText("120");
    pkWin->OnEvent5(11, 0);
    ASSERT_EQ(Sent(38, 57), 2);
    const std::vector<uint8_t>& kCarried = m_kSent.back().kBody;
    ASSERT_EQ(kCarried.size() + 2, 93u);
    int64_t iThird = 0;
    for (int i = 0; i < 8; ++i)
        iThird |= int64_t(kCarried[20 + i]) << (8 * i);
    EXPECT_EQ(kCarried[19], 21);
    EXPECT_EQ(iThird, 120000000);
}

// The money window's commands: saving and paying are the master's (others get their texts), the
// pay box's first button sends 38/65 to the world, and the storage button asks the current session
// for the storage only inside a guild and while the storage is not shown.
TEST_F(AcademyRenderTest, MoneyPayAsksTheMasterAndTheStorageButtonNeedsAGuild)
{
    ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
    hudtest::LoadTexts(m_kDir, {{409888371u, "not master"}, {3312325678u, "pay refused"}, {2425656516u, "pay now?"},
                                {1922102688u, "no guild"}});
    GuildAcademyMoneyCompensation* pkWin = CreateGuildAcademyMoneyCompensation(nullptr);
    Show(pkWin);
    pkWin->OnEvent5(11, 0);
    EXPECT_EQ(m_kPrinted.back(), "not master");
    pkWin->OnEvent5(12, 0);
    EXPECT_EQ(m_kPrinted.back(), "pay refused");
    EXPECT_EQ(pkWin->GetPayBox(), nullptr);
    m_kData.GetInfo().kMaster = CharNameKey::FromText("Myself");
    pkWin->OnEvent5(12, 0);
    ASSERT_NE(pkWin->GetPayBox(), nullptr);
    uint32_t uiNo = 1;
    pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiNo), pkWin->GetPayBox());
    EXPECT_EQ(Sent(38, 65), 0);
    pkWin->OnEvent5(12, 0);
    uint32_t uiYes = 0;
    pkWin->OnEvent(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiYes), pkWin->GetPayBox());
    ASSERT_EQ(Sent(38, 65), 1);
    EXPECT_TRUE(m_kSent.back().bWorld);
    EXPECT_TRUE(m_kSent.back().kBody.empty());

    pkWin->OnEvent5(13, 0);
    EXPECT_EQ(m_kPrinted.back(), "no guild");
    GetAcademyWindowHooks().kInGuild = [] { return true; };
    bool bStorageShown = true;
    GetAcademyWindowHooks().kStorageShown = [&bStorageShown] { return bStorageShown; };
    pkWin->OnEvent5(13, 0);
    EXPECT_EQ(Sent(38, 109), 0) << "the storage is shown already";
    bStorageShown = false;
    pkWin->OnEvent5(13, 0);
    ASSERT_EQ(Sent(38, 109), 1);
    EXPECT_FALSE(m_kSent.back().bWorld);

    // A paid compensation empties every box.
    pkWin->ClearAmounts();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_STREQ(pkWin->GetAmountBox(r, c)->GetText(), "") << r << "/" << c;
}

// The master types the amounts: a click on an editable box gives it the keyboard focus (nothing
// else focuses one); while the boxes are read-only a click leaves the focus where it was.
TEST_F(AcademyRenderTest, AClickOnAnEditableAmountGivesItTheFocus)
{
    GuildAcademyMoneyCompensation* pkWin = CreateGuildAcademyMoneyCompensation(nullptr);
    Show(pkWin);
    EditBoxWin* pkBox = pkWin->GetAmountBox(1, 2);
    ASSERT_NE(pkBox, nullptr);
    auto ClickOnBox = [&] {
        UiRect kRect;
        pkBox->GetScreenRect(kRect);
        Click((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
    };
    ClickOnBox();
    EXPECT_FALSE(pkBox->IsFocused()) << "read-only as built";
    pkWin->SetEditable(true);
    ClickOnBox();
    EXPECT_TRUE(pkBox->IsFocused());
    pkWin->SetEditable(false);
    EXPECT_FALSE(pkBox->IsFocused());
    ClickOnBox();
    EXPECT_FALSE(pkBox->IsFocused());
}

namespace acrender
{
// The first button under the window whose hover shows the given tooltip (a community tab).
PgWin* TooltipButtonOf(const PgWin* pkWin, const PgWin* pkTip)
{
    uint32_t uiIndex = 0;
    for (PgWin* pkChild = pkWin->NextChildWin(uiIndex); pkChild != nullptr; pkChild = pkWin->NextChildWin(uiIndex))
    {
        if (pkChild->GetTooltipWindow() == pkTip)
            return pkChild;
        if (PgWin* pkFound = TooltipButtonOf(pkChild, pkTip))
            return pkFound;
    }
    return nullptr;
}
}  // namespace acrender

// A tab's tooltip on the academy page goes when the page is pressed anywhere (the window manager's
// press broadcasts, taken while a member row is selected), on the row's click and menu commands and
// on close; a tooltip of another window's control stays. The money window's close hides its own.
TEST_F(AcademyRenderTest, ThePagesPressesRowCommandsAndCloseHideItsOwnTooltip)
{
    windowtest::SharedTooltipScope kTip(false);
    PgWin* pkTip = kTip.Get();
    ASSERT_NE(pkTip, nullptr);
    GuildAcademyWin* pkWin = CreateGuildAcademyWin(nullptr);
    Show(pkWin);
    PgWin* pkTab = acrender::TooltipButtonOf(pkWin, pkTip);
    ASSERT_NE(pkTab, nullptr);
    std::vector<uint8_t> kPage;
    acrender::Put16(kPage, 0);
    acrender::Put16(kPage, 0);
    acrender::Put16(kPage, 1);
    acrender::Name(kPage, "Aldo");
    kPage.resize(6 + AcademyRecord::kSize, 0);
    ASSERT_TRUE(m_spList->OnPacket(38, 14, ByteReader(kPage.data(), kPage.size())));
    pkWin->Refresh();
    ASSERT_EQ(pkWin->GetList()->GetRowCount(), 1u);

    const int32_t aiPointer[2] = {0, 0};
    const auto Press = [&](int iKind) { Ui().BroadcastEvent(iKind, reinterpret_cast<uintptr_t>(aiPointer)); };
    const auto Hover = [&](PgWin* pkOver) {
        // The window manager shows the tooltip of the control under the pointer.
        Ui().SetHoveredWindow(pkOver);
        if (pkOver == pkTab)
            pkTab->ShowTooltip();
        else
            pkTip->SetVisible(true);
    };
    Hover(pkTab);
    ASSERT_TRUE(pkTip->IsVisible());
    Press(UI_RAW_LEFT_PRESSED_ANYWHERE);
    EXPECT_TRUE(pkTip->IsVisible()) << "no member row selected: the page does nothing";
    ASSERT_TRUE(pkWin->GetList()->SelectRow(0));
    PgWin* pkOther = CreatePgWin(0, 0, 20, 20, nullptr, "OtherControl", 0);
    Hover(pkOther);
    Press(UI_RAW_LEFT_PRESSED_ANYWHERE);
    EXPECT_TRUE(pkTip->IsVisible()) << "another window's tooltip stays";
    struct Case
    {
        const char* pcWhat;
        std::function<void()> kDo;
    };
    const Case akCases[] = {
        {"left press", [&] { Press(UI_RAW_LEFT_PRESSED_ANYWHERE); }},
        {"right press", [&] { Press(UI_RAW_RIGHT_PRESSED_ANYWHERE); }},
        {"row click (25)", [&] { pkWin->OnEvent5(25, 0); }},
        {"member menu (24)", [&] { pkWin->OnEvent5(24, 0); }},
        {"close (10)", [&] { pkWin->OnEvent5(10, 0); }},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcWhat);
        Show(pkWin);
        Hover(pkTab);
        ASSERT_TRUE(pkTip->IsVisible());
        kCase.kDo();
        EXPECT_FALSE(pkTip->IsVisible());
    }

    GuildAcademyMoneyCompensation* pkMoney = CreateGuildAcademyMoneyCompensation(nullptr);
    Show(pkMoney);
    Hover(pkMoney->GetAmountBox(0, 0));
    pkMoney->OnEvent5(10, 0);
    EXPECT_FALSE(pkTip->IsVisible()) << "the money window's close";
    EXPECT_FALSE(Ui().IsOpen(pkMoney));
}
