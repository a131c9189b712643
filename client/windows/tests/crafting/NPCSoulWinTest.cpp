// The soul stone window: the purchases of one and of several stones with their refusals, the
// whole 64-bit money, the count dialog and its answers, the buttons without action, the close,
// the request bytes and the stone buttons' places.
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/NPCSoulWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/InfoToolTipWin.h"
#include "client/windows/items/tooltips/TooltipWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/items/SampleCraftingScenes.h"
#include "client/windows/tests/crafting/CraftingTestSupport.h"

namespace soulwintest
{
using namespace craftingtest;

// The stone list as the server sends it: per kind {unused, maximum held, price}.
std::vector<uint8_t> StoneList(uint32_t uiHpMax, uint32_t uiHpPrice, uint32_t uiSpMax, uint32_t uiSpPrice)
{
    std::vector<uint8_t> kBytes;
    // Two triples in the order the list is read, HP first and then SP, so the fourth value, not
    // the third, starts the SP part. The leading 0 of each triple is the unused field.
    for (uint32_t uiValue : {0u, uiHpMax, uiHpPrice, 0u, uiSpMax, uiSpPrice})
        PutU32(kBytes, uiValue);
    return kBytes;
}

// Drives the window through OnEvent5 without opening it and reads the outcome from m_kGame, which
// records the requests, printed texts, dialogs and service calls. The offer and the player's money
// and stone counts sit in process-wide objects, so each test sets the ones it depends on.
class NPCSoulWinTest : public CraftingWindowTest
{
protected:
    void SetUp() override
    {
        CraftingWindowTest::SetUp();
        LoadKeyTexts({NPCSoulWin::kTitleKey, NPCSoulWin::kNoMoneyKey, NPCSoulWin::kFullKey});
        m_pkWin = CreateNPCSoulWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
    }
    // Feeds the list through the reader for the server's bytes instead of setting fields. The SP
    // part defaults to a maximum and price of 0, which leaves SP stones unbuyable in tests that
    // only care about HP.
    void Offer(uint32_t uiHpMax, uint32_t uiHpPrice, uint32_t uiSpMax = 0, uint32_t uiSpPrice = 0)
    {
        // The vector needs a name here because the ByteReader is given only a pointer and a size
        // into it.
        const std::vector<uint8_t> kList = StoneList(uiHpMax, uiHpPrice, uiSpMax, uiSpPrice);
        ShopItemLists::Get().ReadStoneShop(ByteReader(kList.data(), kList.size()));
    }

    NPCSoulWin* m_pkWin = nullptr;
};
}  // namespace soulwintest
using namespace soulwintest;

TEST_F(NPCSoulWinTest, ThePurchaseRequestsCarryTheKindAndTheCount)
{
    EXPECT_EQ(crafting::SoulStoneRequest(true, 5), (WindowRequest{20, 1, {5, 0}}));
    // A count above 255 shows the byte order: 0x0102 goes out as 2, 1, low byte first. With 5
    // alone a dropped high byte would go unnoticed.
    EXPECT_EQ(crafting::SoulStoneRequest(false, 0x0102), (WindowRequest{20, 2, {2, 1}}));
}

// Each click with the offer, the money, the stones held and the modifier keys: what is printed
// and what is sent.
TEST_F(NPCSoulWinTest, ClicksBuyWhatTheMoneyAndTheRoomAllow)
{
    struct Case
    {
        const char* pcName;
        int64_t iMoney;
        uint16_t usHeld;
        bool bRight;
        bool bCtrl;
        uint32_t uiPrinted;  // 0: nothing
        // One entry for each expected request, so {5} means a single request for five stones, not
        // five requests for one.
        std::vector<uint16_t> kSentCounts;
    };
    const uint32_t kFull = NPCSoulWin::kFullKey;
    const uint32_t kPoor = NPCSoulWin::kNoMoneyKey;
    // The offer: 15 stones at most, 100 copper each.
    const Case akCases[] = {
        {"a click buys one", 700, 10, false, false, 0, {1}},
        {"a right click without keys buys one", 700, 10, true, false, 0, {1}},
        {"Ctrl: money for 7, room for 5", 700, 10, true, true, 0, {5}},
        {"Ctrl: money for 3, room for 5", 399, 10, true, true, 0, {3}},
        {"Ctrl on a left click buys one", 700, 10, false, true, 0, {1}},
        {"maximum reached, click", 700, 15, false, false, kFull, {}},
        {"maximum reached, right click", 700, 15, true, true, kFull, {}},
        {"more than the maximum held", 700, 20, true, true, kFull, {}},
        {"money below one stone, click", 99, 0, false, false, kPoor, {}},
        {"money below one stone, right click", 99, 0, true, true, kPoor, {}},
        {"negative money", -500, 0, true, true, kPoor, {}},
        // The whole 64-bit money counts: its low 32 bits (0) alone would buy nothing.
        {"money of exactly 2^32", int64_t(1) << 32, 0, true, true, 0, {15}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        // Assigned in place because the window holds the address of m_kGame. This clears the
        // requests, texts and modifier keys of the previous case while the window stays the same.
        m_kGame = RecordingCraftingOwner();
        m_kGame.m_bCtrl = k.bCtrl;
        Offer(15, 100);
        PlayerCharData::Get().SetMoney(k.iMoney);
        PlayerCharData::Get().SetHPStoneCount(k.usHeld);
        m_pkWin->OnEvent5(k.bRight ? NPCSoulWin::kBuySeveral : NPCSoulWin::kBuyOne, NPCSoulWin::kHp);
        EXPECT_EQ(LastPrinted(), k.uiPrinted != 0 ? KeyText(k.uiPrinted) : std::string());
        std::vector<uint16_t> kCounts;
        for (const WindowRequest& kSent : m_kGame.m_kSent)
        {
            EXPECT_EQ(kSent.ucDepartment, 20);
            EXPECT_EQ(kSent.ucCommand, 1);
            // Must stop the test on failure, since the next line indexes both bytes. That line
            // rebuilds the count low byte first: {5, 0} gives 5.
            ASSERT_EQ(kSent.kBody.size(), 2u);
            kCounts.push_back(static_cast<uint16_t>(kSent.kBody[0] | kSent.kBody[1] << 8));
        }
        EXPECT_EQ(kCounts, k.kSentCounts);
    }
}

TEST_F(NPCSoulWinTest, WithoutAnOfferOrWithAFreeOneNothingHappens)
{
    PlayerCharData::Get().SetMoney(1000);
    m_kGame.m_bCtrl = true;
    // No offer has been made yet in this test. The money and the Ctrl key are set beforehand, so a
    // missing offer is the only thing that can hold the purchase back.
    for (auto uiCommand : {NPCSoulWin::kBuyOne, NPCSoulWin::kBuySeveral})
        m_pkWin->OnEvent5(uiCommand, NPCSoulWin::kSp);
    // SP has room for 15 but costs 0. Money divided by that price has no result, so the click has
    // to end before the count is worked out, and without a message.
    Offer(15, 100, 15, 0);
    m_pkWin->OnEvent5(NPCSoulWin::kBuySeveral, NPCSoulWin::kSp);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    EXPECT_TRUE(m_kGame.m_kPrinted.empty());
}

TEST_F(NPCSoulWinTest, ShiftAsksTheCountUpToWhatCanBeBoughtAndTheAnswerBuysIt)
{
    Offer(15, 100, 30, 10);
    PlayerCharData::Get().SetMoney(700);
    PlayerCharData::Get().SetSPStoneCount(4);
    m_kGame.m_bShift = true;
    m_kGame.m_bCtrl = true;  // Shift comes first
    m_pkWin->OnEvent5(NPCSoulWin::kBuySeveral, NPCSoulWin::kSp);
    ASSERT_EQ(m_kGame.m_iCalculatorOpened, 1);
    EXPECT_EQ(m_kGame.m_kCalculator.pkAnswerTo, m_pkWin);
    EXPECT_EQ(m_kGame.m_kCalculator.uiCommand, NPCSoulWin::kSpCount);
    // The smaller of two limits: 30 - 4 held leaves room for 26, and 700 / 10 pays for 70.
    EXPECT_EQ(m_kGame.m_kCalculator.uiMaximum, 26u) << "room for 26, money for 70";
    EXPECT_EQ(m_kGame.m_kCalculator.uiCaptionKey, NPCSoulWin::kSpPromptKey);
    EXPECT_TRUE(m_kGame.m_kSent.empty());

    m_pkWin->OnEvent5(NPCSoulWin::kBuySeveral, NPCSoulWin::kHp);
    EXPECT_EQ(m_kGame.m_kCalculator.uiCommand, NPCSoulWin::kHpCount);
    EXPECT_EQ(m_kGame.m_kCalculator.uiCaptionKey, NPCSoulWin::kHpPromptKey);
    // Here the money is the smaller limit: 700 / 100 = 7, below the maximum of 15.
    EXPECT_EQ(m_kGame.m_kCalculator.uiMaximum, 7u);

    // The answers: 0 sends nothing; a count goes out with its kind's command.
    m_pkWin->OnEvent5(NPCSoulWin::kSpCount, 0);
    // The dialog answers through the same OnEvent5, with the count as the argument. A 0 must not
    // become a request for no stones.
    m_pkWin->OnEvent5(NPCSoulWin::kHpCount, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    m_pkWin->OnEvent5(NPCSoulWin::kSpCount, 3);
    m_pkWin->OnEvent5(NPCSoulWin::kHpCount, 2);
    // The requests keep the order of the answers, SP with command 2 before HP with command 1.
    EXPECT_EQ(m_kGame.m_kSent, (std::vector<WindowRequest>{{20, 2, {3, 0}}, {20, 1, {2, 0}}}));
}

TEST_F(NPCSoulWinTest, ButtonsTwoFiveAndSixDoNothingAndCloseEndsTheService)
{
    Offer(15, 100, 15, 100);
    // Enough money and a valid offer for both kinds, so a purchase set off by one of these buttons
    // would succeed and be seen.
    PlayerCharData::Get().SetMoney(10000);
    for (auto uiCommand : {NPCSoulWin::kUnused2, NPCSoulWin::kUnused5, NPCSoulWin::kUnused6})
        for (uintptr_t uiArg : {0u, 1u})
            m_pkWin->OnEvent5(uiCommand, uiArg);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    EXPECT_TRUE(m_kGame.m_kPrinted.empty());
    EXPECT_TRUE(m_kGame.m_kServiceCalls.empty());
    m_pkWin->OnEvent5(NPCSoulWin::kClose, 0);
    EXPECT_EQ(m_kGame.m_kServiceCalls, std::vector<std::string>{"close soul"});
}

TEST_F(NPCSoulWinTest, TheStoneButtonsSitOnTheFirstTwoSlotFrames)
{
    for (int32_t iKind : {NPCSoulWin::kHp, NPCSoulWin::kSp})
    {
        SoulStoneBut* pkBut = m_pkWin->GetStoneButton(iKind);
        ASSERT_NE(pkBut, nullptr) << iKind;
        EXPECT_EQ(pkBut->m_iKind, iKind);
        int32_t iX = 0;
        int32_t iY = 0;
        pkBut->GetPosition(iX, iY);
        // The sample scene's frames 1 and 2 at (12 + 38 n, 30), the button one pixel inside.
        EXPECT_EQ(iX, 13 + 38 * iKind);
        EXPECT_EQ(iY, 31);
        // The command and argument a click on the button delivers, the same pair the click test
        // passes to OnEvent5 by hand.
        EXPECT_EQ(pkBut->GetCommandId(), NPCSoulWin::kBuyOne);
        EXPECT_EQ(pkBut->GetCommandArg(), static_cast<uintptr_t>(iKind));
    }
}

TEST_F(NPCSoulWinTest, AStoneTooltipShowsTheHeldCountAndItsKindsOffer)
{
    hudtest::LoadTexts(m_kDir, {{InfoToolTipWin::kHpTitleKey, "HP stones"},
                                {InfoToolTipWin::kSpTitleKey, "SP stones"},
                                {InfoToolTipWin::kOwnedKey, "Owned %d"},
                                {InfoToolTipWin::kMaximumKey, "At most %d"}});
    // Has to come before the next line, which creates the tooltip by its registered name.
    RegisterTooltipWindows();
    auto* pkTip = dynamic_cast<InfoToolTipWin*>(CreateRegisteredGameWindow("InfoToolTipWin", nullptr, 0));
    ASSERT_NE(pkTip, nullptr);
    // The soul window reaches the tooltip through its owner, so this is set before the first
    // FillStoneTooltip. The null result below then comes from the missing offer, not from a
    // missing tooltip.
    m_kGame.m_pkInfoTip = pkTip;
    const auto Line = [&](uint32_t uiLine) { return std::string(pkTip->GetLine(uiLine)->GetText()); };

    // Without an offer there is nothing to show.
    EXPECT_EQ(m_pkWin->FillStoneTooltip(NPCSoulWin::kHp), nullptr);
    Offer(15, 1500, 30, 2500);
    // The held counts, maxima and prices differ between the kinds, so mixing up HP and SP changes
    // a line.
    PlayerCharData::Get().SetHPStoneCount(4);
    PlayerCharData::Get().SetSPStoneCount(7);
    struct Case
    {
        int32_t iKind;
        const char* pcTitle;
        const char* pcOwned;
        const char* pcMaximum;
    };
    // Both kinds fill the same tooltip in turn, so the second pass also shows that the HP lines
    // are replaced.
    for (const Case& k : {Case{NPCSoulWin::kHp, "HP stones", "Owned 4", "At most 15"},
                          Case{NPCSoulWin::kSp, "SP stones", "Owned 7", "At most 30"}})
    {
        SCOPED_TRACE(k.pcTitle);
        EXPECT_EQ(m_pkWin->FillStoneTooltip(k.iKind), pkTip);
        EXPECT_EQ(Line(0), k.pcTitle);
        EXPECT_EQ(Line(1), k.pcOwned);
        EXPECT_EQ(Line(2), k.pcMaximum);
        EXPECT_TRUE(pkTip->GetCoinRow().GetIcon(2)->IsVisible()) << "the price is shown";
        // Hovering the kind's button puts the information tooltip next to it.
        SoulStoneBut* pkBut = m_pkWin->GetStoneButton(k.iKind);
        ASSERT_NE(pkBut, nullptr);
        pkBut->ShowTooltip();
        EXPECT_EQ(pkBut->GetTooltipWindow(), pkTip);
    }
}

TEST_F(NPCSoulWinTest, ABuildWithoutItsTitleFails)
{
    UiSceneWriter kCut;
    AddSoulStoneSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("WinTitle"));
    // SetUp has already built its window from the full scene, so only the creation below reads
    // this cut one. It must give null rather than a window without its title.
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/NPCSoul.nif"));
    EXPECT_EQ(CreateNPCSoulWin(nullptr, &m_kGame), nullptr);
}
