// The wedding windows built from their sample scenes: the proposal's and the answer's request
// bytes, the outcome and entry fills with the server's texts bounded, the wedding page's texts by
// state and its refresh request every 5 seconds only while it is shown.
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleWeddingScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>
#include <vector>

namespace wedwin_tests
{
struct FakeWeddingOwner final : WeddingWindowOwner
{
    std::vector<WindowRequest> kSent;
    std::vector<std::string> kPrinted;
    std::vector<uint32_t> kTabs;
    WeddingData kData;
    bool bTarget = true;
    int iClosedTab = 0;
    void SendRequest(const WindowRequest& k) override { kSent.push_back(k); }
    bool GetSelectedTarget(uint16_t& rus) const override
    {
        rus = 0x0203;
        return bTarget;
    }
    const char* FindCharName(uint16_t us) const override { return us == 0x0203 ? "Yuna" : nullptr; }
    void PrintSystemMessage(const char* p) override { kPrinted.push_back(p); }
    const WeddingData& GetWeddingData() const override { return kData; }
    void PostCommunityTabEvent(uint32_t ui) override { kTabs.push_back(ui); }
    void CloseSocialTabWin() override { ++iClosedTab; }
    void HideTextTooltipOf(PgWin*) override {}
    const char* FindMapName(uint16_t us) const override { return us == 7 ? "Harbour" : nullptr; }
};

std::string Txt(const PgWinText* pk)
{
    const char* pc = pk != nullptr ? pk->GetText() : nullptr;
    return pc != nullptr ? pc : "";
}

std::vector<uint8_t> Body(std::initializer_list<uint8_t> kHead, const std::string& kText, size_t uiPadTo = 0)
{
    std::vector<uint8_t> k(kHead);
    k.insert(k.end(), kText.begin(), kText.end());
    if (k.size() < uiPadTo)
        k.resize(uiPadTo, 0);
    return k;
}
}  // namespace wedwin_tests

class WeddingWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleWeddingScenes(m_kDir));
    }
    wedwin_tests::FakeWeddingOwner m_kOwner;
};

TEST_F(WeddingWindowsTest, ProposalIsThirtyNineBytesToTheTargetAndOpensEmpty)
{
    auto* pkWin = CreateGameWindow<WeddingProposeInputWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetProposalBox(), nullptr);
    pkWin->GetProposalBox()->SetText("old words");
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_STREQ(pkWin->GetProposalBox()->GetText(), "");  // opening starts empty
    // A click on the box gives it the keyboard, so that the player can type the proposal.
    pkWin->GetProposalBox()->OnEvent5(0, 0);
    EXPECT_EQ(GetFocusedEditBox(), pkWin->GetProposalBox());
    GiveKeyboardFocusToGameWindow();
    const std::string k37(37, 'w');
    pkWin->GetProposalBox()->SetText(k37.c_str());
    pkWin->OnEvent5(0, 0);
    ASSERT_EQ(m_kOwner.kSent.size(), 1u);
    const WindowRequest& r = m_kOwner.kSent[0];
    EXPECT_EQ(r.ucDepartment, 8);
    EXPECT_EQ(r.ucCommand, 79);
    ASSERT_EQ(r.kBody.size(), 39u);
    EXPECT_EQ(r.kBody[0], 0x03);
    EXPECT_EQ(r.kBody[1], 0x02);
    EXPECT_EQ(std::string(r.kBody.begin() + 2, r.kBody.end()), k37);  // no terminator when full
    EXPECT_FALSE(pkWin->IsVisible());
    // A short text is zero-filled; without a target nothing is sent and the window closes.
    Ui().OpenWindow(pkWin);
    pkWin->GetProposalBox()->SetText("hi");
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kSent.back().kBody, wedwin_tests::Body({3, 2}, "hi", 39));
    m_kOwner.bTarget = false;
    Ui().OpenWindow(pkWin);
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kSent.size(), 2u);
    EXPECT_EQ(m_kOwner.kPrinted.size(), 1u);
    EXPECT_FALSE(pkWin->IsVisible());
}

TEST_F(WeddingWindowsTest, AnswerIsFortyBytesWithTheProposerAndTheChoice)
{
    auto* pkWin = CreateGameWindow<WeddingProposeOutputWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    // A proposal text without its terminator is cut at the message's end.
    const std::vector<uint8_t> kProposal = wedwin_tests::Body({0x03, 0x02}, "Marry me");
    pkWin->ShowProposal(ByteReader(kProposal.data(), kProposal.size()));
    EXPECT_TRUE(pkWin->IsVisible());
    EXPECT_EQ(pkWin->GetProposer(), 0x0203);
    EXPECT_STREQ(pkWin->GetMessageBox()->GetText(), "Marry me");
    pkWin->GetReplyBox()->SetText("Gladly");
    pkWin->OnEvent5(0, 0);
    ASSERT_EQ(m_kOwner.kSent.size(), 1u);
    EXPECT_EQ(m_kOwner.kSent[0].ucCommand, 81);
    EXPECT_EQ(m_kOwner.kSent[0].kBody, wedwin_tests::Body({0x03, 0x02, 1}, "Gladly", 40));
    EXPECT_FALSE(pkWin->IsVisible());
    // A second proposal replaces the proposer and empties the reply; command 1 refuses.
    const std::vector<uint8_t> kOther = wedwin_tests::Body({0x09, 0x00}, std::string(60, 'x'));
    pkWin->ShowProposal(ByteReader(kOther.data(), kOther.size()));
    EXPECT_EQ(pkWin->GetProposer(), 9);
    EXPECT_STREQ(pkWin->GetReplyBox()->GetText(), "");
    EXPECT_EQ(std::strlen(pkWin->GetMessageBox()->GetText()), 37u);
    pkWin->OnEvent5(1, 0);
    EXPECT_EQ(m_kOwner.kSent[1].kBody, wedwin_tests::Body({9, 0, 0}, "", 40));
}

TEST_F(WeddingWindowsTest, OutcomeEntryAndErrors)
{
    auto* pkResult = CreateGameWindow<WeddingProposeResultWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkResult, nullptr);
    std::vector<uint8_t> kAccepted = wedwin_tests::Body({0x03, 0x02, 0xC0, 0x12}, std::string(50, 'r'));
    pkResult->ShowResult(ByteReader(kAccepted.data(), kAccepted.size()));
    EXPECT_TRUE(pkResult->IsVisible());
    EXPECT_EQ(wedwin_tests::Txt(pkResult->GetReplyLine()).size(), 37u);  // bounded by its field
    pkResult->OnEvent5(0, 0);
    EXPECT_FALSE(pkResult->IsVisible());
    const std::vector<uint8_t> kOther = {3, 2, 0x10, 0x27};
    pkResult->ShowResult(ByteReader(kOther.data(), kOther.size()));
    EXPECT_FALSE(pkResult->IsVisible());
    EXPECT_EQ(m_kOwner.kPrinted.size(), 1u);

    auto* pkEntry = CreateGameWindow<WeddingEntryWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkEntry, nullptr);
    std::vector<uint8_t> kFill = {0x40, 0x13};
    char acNames[32] = {};
    std::memcpy(acNames, "Arno", 4);
    std::memset(acNames + 16, 'B', 16);  // a full 16-byte name
    kFill.insert(kFill.end(), acNames, acNames + 32);
    kFill.resize(kFill.size() + 16, 0);
    pkEntry->Fill(ByteReader(kFill.data(), kFill.size()));
    EXPECT_EQ(wedwin_tests::Txt(pkEntry->GetField(0)), "Arno");
    EXPECT_EQ(wedwin_tests::Txt(pkEntry->GetField(1)), std::string(16, 'B'));
    pkEntry->OnEvent5(0, 0);
    ASSERT_EQ(m_kOwner.kSent.size(), 1u);
    EXPECT_EQ(m_kOwner.kSent[0], (WindowRequest{8, 88, {}}));
    // The entry window shares the input window's name but is its own window.
    EXPECT_STREQ(pkEntry->GetName(), "WeddingProposeInputWin");
}

TEST_F(WeddingWindowsTest, PageRefreshesEveryFiveSecondsOnlyWhileShownWithAState)
{
    auto* pkWin = CreateGameWindow<WeddingInfoWin>(nullptr, &m_kOwner, 0.0f);
    ASSERT_NE(pkWin, nullptr);
    // State 0: opening sends nothing and shows nothing.
    Ui().OpenWindow(pkWin);
    pkWin->Update(6.0f);
    EXPECT_TRUE(m_kOwner.kSent.empty());
    Ui().CloseWindow(pkWin);
    m_kOwner.kData.ucState = 2;
    Ui().OpenWindow(pkWin);
    ASSERT_EQ(m_kOwner.kSent.size(), 1u);
    EXPECT_EQ(m_kOwner.kSent[0], (WindowRequest{4, 147, {}}));
    pkWin->Update(9.0f);
    EXPECT_EQ(m_kOwner.kSent.size(), 1u);
    pkWin->Update(11.0f);
    EXPECT_EQ(m_kOwner.kSent.size(), 2u);
    Ui().CloseWindow(pkWin);
    pkWin->Update(30.0f);
    EXPECT_EQ(m_kOwner.kSent.size(), 2u);  // hidden: no requests
    pkWin->OnEvent5(12, 0);
    pkWin->OnEvent5(15, 0);
    pkWin->OnEvent5(9, 0);
    EXPECT_EQ(m_kOwner.kTabs, (std::vector<uint32_t>{1, 5}));
}

TEST_F(WeddingWindowsTest, PageTextsByStateAndPresence)
{
    auto* pkWin = CreateGameWindow<WeddingInfoWin>(nullptr, &m_kOwner, 0.0f);
    ASSERT_NE(pkWin, nullptr);
    m_kOwner.kData.ucState = 2;
    std::memcpy(m_kOwner.kData.acPartner, "Yuna", 4);
    // Married, present on map 7; then on map 9 without a row: the map line stays.
    std::vector<uint8_t> kInfo = {0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 7, 0};
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    const std::string kMapLine = wedwin_tests::Txt(pkWin->GetLine(3));
    kInfo[12] = 9;
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    EXPECT_EQ(wedwin_tests::Txt(pkWin->GetLine(3)), kMapLine);
    // A short message changes nothing beyond the state's lines.
    kInfo.resize(10);
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    // State 0 empties everything.
    m_kOwner.kData.ucState = 0;
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(wedwin_tests::Txt(pkWin->GetLine(i)), "");
    EXPECT_EQ(wedwin_tests::Txt(pkWin->GetStateText()), "");
}

// The page's texts under their keys: 4/148 fills the married page (partner, number, state, the
// wedding date, the last-seen date or "online" with the map), the other states their state text
// only; after 4/129 the state text follows the state, emptying the lines except when married, and
// leaves the date alone.
TEST_F(WeddingWindowsTest, PageFillAndStateRefreshShowTheTextsOfTheirKeys)
{
    hudtest::LoadTexts(m_kDir, {{2768493274u, "Partner %s"},
                                         {4010009566u, "No %d"},
                                         {4245741530u, "Married"},
                                         {4128121150u, "Engaged"},
                                         {3977062437u, "Parted"},
                                         {4143298517u, "%Y-%m-%d %H:%M"},
                                         {997266748u, "Seen %s"},
                                         {3742117675u, "online"},
                                         {1095246151u, "In %s"}});
    struct Release
    {
        ~Release() { hudtest::ReleaseTexts(); }
    } kRelease;
    auto* pkWin = CreateGameWindow<WeddingInfoWin>(nullptr, &m_kOwner, 0.0f);
    ASSERT_NE(pkWin, nullptr);
    using wedwin_tests::Txt;
    auto Texts = [pkWin] {
        return std::vector<std::string>{Txt(pkWin->GetLine(0)), Txt(pkWin->GetLine(1)),     Txt(pkWin->GetLine(2)),
                                        Txt(pkWin->GetLine(3)), Txt(pkWin->GetStateText()), Txt(pkWin->GetDateText())};
    };
    // 2026-03-14 09:05 and 2026-05-02 21:30, packed.
    const uint32_t uiWedding = 26u | 3u << 8 | 14u << 13 | 9u << 19 | 5u << 25;
    const uint32_t uiSeen = 26u | 5u << 8 | 2u << 13 | 21u << 19 | 30u << 25;
    m_kOwner.kData.ucState = 2;
    m_kOwner.kData.uiDate = uiWedding;
    std::memcpy(m_kOwner.kData.acPartner, "Yuna", 4);
    std::vector<uint8_t> kInfo = {0, 0, 0, 0, 0, 0, 4, 0};
    for (int i = 0; i < 4; ++i)
        kInfo.push_back(uint8_t(uiSeen >> (8 * i)));
    kInfo.insert(kInfo.end(), {7, 0});
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Partner Yuna", "No 4", "Seen 2026-05-02 21:30", "", "Married",
                                                 "2026-03-14 09:05"}));
    kInfo[7] = 1;  // present, on map 7
    pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Partner Yuna", "No 4", "Seen online", "In Harbour", "Married",
                                                 "2026-03-14 09:05"}));

    // After 4/129: married changes only the state text; engaged and the third state empty the
    // lines; none empties the state as well. The date stays throughout.
    const struct
    {
        uint8_t ucState;
        std::vector<std::string> kTexts;
    } akRefresh[] = {
        {2, {"Partner Yuna", "No 4", "Seen online", "In Harbour", "Married", "2026-03-14 09:05"}},
        {1, {"", "", "", "", "Engaged", "2026-03-14 09:05"}},
        {3, {"", "", "", "", "Parted", "2026-03-14 09:05"}},
        {0, {"", "", "", "", "", "2026-03-14 09:05"}},
    };
    for (const auto& k : akRefresh)
    {
        m_kOwner.kData.ucState = k.ucState;
        pkWin->RefreshState();
        EXPECT_EQ(Texts(), k.kTexts) << int(k.ucState);
    }

    // 4/148 in the other states: engaged and the third state show their state text and no date;
    // an unknown state keeps the state text and empties the rest.
    const struct
    {
        uint8_t ucState;
        std::vector<std::string> kTexts;
    } akFill[] = {
        {1, {"", "", "", "", "Engaged", ""}},
        {3, {"", "", "", "", "Parted", ""}},
        {7, {"", "", "", "", "Parted", ""}},
        {0, {"", "", "", "", "", ""}},
    };
    for (const auto& k : akFill)
    {
        m_kOwner.kData.ucState = 2;
        pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
        m_kOwner.kData.ucState = k.ucState;
        if (k.ucState == 7)
            pkWin->GetStateText()->SetText("Parted");
        pkWin->FillFromInfo(ByteReader(kInfo.data(), kInfo.size()));
        EXPECT_EQ(Texts(), k.kTexts) << int(k.ucState);
    }
}

TEST(WeddingDateTest, PackedDatesConvertOrGiveNothing)
{
    // 2024-05-17 13:45.
    const uint32_t uiPacked = 24u | (5u << 8) | (17u << 13) | (13u << 19) | (45u << 25);
    EXPECT_EQ(FormatWeddingDate(uiPacked, "%Y-%m-%d %H:%M", 63), "2024-05-17 13:45");
    EXPECT_EQ(FormatWeddingDate(uiPacked, "%Y-%m-%d %H:%M", 10), "");  // too long for its room
    EXPECT_EQ(FormatWeddingDate(24u | (13u << 8) | (1u << 13), "%Y", 63), "");  // month 13
    EXPECT_EQ(FormatWeddingDate(24u | (1u << 8), "%Y", 63), "");                 // day 0
    EXPECT_EQ(FormatWeddingDate(uiPacked, "", 63), "");
}
