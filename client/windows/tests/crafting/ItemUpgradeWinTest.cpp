// The item upgrade window: what each slot takes, the OK checks and their texts, the request, the
// ring arithmetic ((k - 4) mod 8 on success, 1 to 7 places on after a failure), the spin's timing
// after the result, the success marks, the result table and the close while spinning.
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/ItemUpgradeWin.h"
#include "client/windows/sample/items/SampleCraftingScenes.h"
#include "client/ui/window/PgWinImage.h"
#include "client/windows/tests/crafting/CraftingTestSupport.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"

#include <cmath>

namespace upgradewintest
{
using namespace craftingtest;

constexpr uint16_t kSword = 3001;       // class 5, group 3, levels 1-12
constexpr uint16_t kAnyStone = 3002;    // class 14, any group, levels 0-5
constexpr uint16_t kOtherStone = 3003;  // class 14, group 7
constexpr uint16_t kHighStone = 3004;   // class 14, group 3, levels 3-9
constexpr uint16_t kCharm1 = 3005;      // class 19, group 3, levels 0-9, stack 5
constexpr uint16_t kCharm2 = 3006;      // class 20, group 4, levels 6-9
constexpr uint16_t kCharm3 = 3007;      // class 25, group 3, levels 0-9, stack 5
constexpr uint16_t kPlainSword = 3008;  // class 5, not upgradable (227 = 0)
constexpr uint16_t kTonic = 3009;       // class 0

std::vector<UpgradeItemRow> UpgradeItems()
{
    return {{kSword, 5, 1, 3, 1, 12},      {kAnyStone, 14, 10, 0, 0, 5}, {kOtherStone, 14, 10, 7, 0, 9},
            {kHighStone, 14, 10, 3, 3, 9}, {kCharm1, 19, 5, 3, 0, 9},    {kCharm2, 20, 5, 4, 6, 9},
            {kCharm3, 25, 5, 3, 0, 9},     {kPlainSword, 5, 1, 3, 0, 0}, {kTonic, 0, 50, 0, 0, 0}};
}

class ItemUpgradeWinTest : public CraftingWindowTest
{
protected:
    void SetUp() override
    {
        CraftingWindowTest::SetUp();
        LoadItems(UpgradeItems());
        std::vector<uint32_t> kKeys = {ItemUpgradeWin::kTitleKey};
        for (uint32_t uiKey :
             {ItemUpgradeWin::kBusyKey, ItemUpgradeWin::kNoItemKey, ItemUpgradeWin::kNoStoneKey,
              ItemUpgradeWin::kBelowStoneKey, ItemUpgradeWin::kStoneGroupKey, ItemUpgradeWin::kAboveStoneKey,
              ItemUpgradeWin::kStoneCountKey, ItemUpgradeWin::kStoneCountKey2, ItemUpgradeWin::kNoFeeKey,
              ItemUpgradeWin::kRefusedItemKey, ItemUpgradeWin::kRefusedStoneKey, ItemUpgradeWin::kRefusedSupport1Key,
              ItemUpgradeWin::kRefusedSupport2Key, ItemUpgradeWin::kRefusedSupport3Key, 0x23664B7Cu, 0x729AA57Au,
              0x24524480u, ItemUpgradeWin::kOkSpinningKey, ItemUpgradeWin::kOkAgainKey,
              ItemUpgradeWin::kStoneTooltipKey, ItemUpgradeWin::kItemTooltipKey})
            kKeys.push_back(uiKey);
        for (uint32_t s = 0; s < 3; ++s)
            for (uint32_t uiKey : {ItemUpgradeWin::kSupportGroupKeys[s], ItemUpgradeWin::kSupportRangeKeys[s],
                                   ItemUpgradeWin::kSupportCountKeys[s]})
                kKeys.push_back(uiKey);
        hudtest::TextRows kRows;
        for (uint32_t uiKey : kKeys)
            kRows.push_back({uiKey, KeyText(uiKey)});
        hudtest::LoadTexts(m_kDir, kRows);
        m_pkWin = CreateItemUpgradeWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    }
    // Puts the bag slot's item into the window's slot as a drop would; true when it was taken.
    bool Put(uint32_t uiBagSlot, uint32_t uiSlot)
    {
        ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiBagSlot);
        DragSlotIcon kIcon;
        kIcon.m_iKind = 0;
        kIcon.m_auiValues[0] = uiBagSlot;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        return m_pkWin->DropOnSlot(*m_pkWin->GetSlot(uiSlot), kIcon, m_pkSource);
    }
    // The sword at level 2 (bag 0) and the any-group stone (bag 1, 3 of them) in ring place k.
    void Ready(uint32_t uiStonePlace)
    {
        ASSERT_NE(PutInBag(kSword, 0, 2), nullptr);
        ASSERT_NE(PutInBag(kAnyStone, 1, 3), nullptr);
        ASSERT_TRUE(Put(0, ItemUpgradeWin::kItemSlot));
        ASSERT_TRUE(Put(1, uiStonePlace));
    }
    // Frames every 50 ms from the current clock, the last one at t exactly.
    void RunUntil(float fEnd)
    {
        const double dStart = m_fNow;
        const long lFrames = std::lround((static_cast<double>(fEnd) - dStart) / 0.05);
        for (long i = 1; i <= lFrames; ++i)
        {
            m_fNow = i == lFrames ? fEnd : static_cast<float>(dStart + 0.05 * static_cast<double>(i));
            SetTestWindowClock(m_fNow, 0.05f);
            m_pkWin->Update(m_fNow);
        }
    }
    // Frames until the spin stopped (state 0) or the limit; answers the time it became idle.
    float RunUntilIdle(float fLimit)
    {
        while (m_pkWin->GetSpinState() != ItemUpgradeWin::kIdle && m_fNow < fLimit)
            RunUntil(m_fNow + 0.05f);
        return m_fNow;
    }
    void Ok()
    {
        SetTestWindowClock(m_fNow, 0.0f);
        m_pkWin->OnEvent5(ItemUpgradeWin::kOk, 0);
    }

    ItemUpgradeWin* m_pkWin = nullptr;
    PgWin* m_pkSource = nullptr;
    float m_fNow = 100.0f;
};
}  // namespace upgradewintest
using namespace upgradewintest;

TEST_F(ItemUpgradeWinTest, TheRequestHoldsTheNineBytesInTheirOrder)
{
    EXPECT_EQ(crafting::UpgradeRequest(4, 9, 255, 17, 0, 255),
              (WindowRequest{12, 23, {4, 9, 255, 17, 0, 0, 0, 0, 255}}));
}

TEST_F(ItemUpgradeWinTest, SuccessStopsOppositeTheStone)
{
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(crafting::TargetOppositeStone(k), (k + 4) % 8) << k;
    EXPECT_EQ(crafting::TargetOppositeStone(1), 5u);
    // A failure moves 1 to 7 places on, never onto the target.
    for (uint32_t r = 0; r < 14; ++r)
        EXPECT_NE(crafting::FailureStop(5, r), 5u) << r;
    EXPECT_EQ(crafting::FailureStop(5, 0), 6u);
    EXPECT_EQ(crafting::FailureStop(5, 6), 4u);
}

// A drop on each kind of slot: taken, or refused with its text and kept on the cursor.
TEST_F(ItemUpgradeWinTest, EachSlotTakesOnlyItsKind)
{
    struct Case
    {
        uint16_t usItem;
        uint32_t uiSlot;
        uint32_t uiRefusal;  // 0: taken
    };
    const Case akCases[] = {
        {kSword, 8, 0},
        {kPlainSword, 8, ItemUpgradeWin::kRefusedItemKey},
        {kAnyStone, 8, ItemUpgradeWin::kRefusedItemKey},
        {kTonic, 8, ItemUpgradeWin::kRefusedItemKey},
        {kAnyStone, 3, 0},
        {kSword, 3, ItemUpgradeWin::kRefusedStoneKey},
        {kCharm1, 9, 0},
        {kCharm2, 9, ItemUpgradeWin::kRefusedSupport1Key},
        {kCharm2, 10, 0},
        {kCharm3, 10, ItemUpgradeWin::kRefusedSupport2Key},
        {kCharm3, 11, 0},
        {kCharm1, 11, ItemUpgradeWin::kRefusedSupport3Key},
    };
    uint32_t uiBag = 10;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(std::to_string(k.usItem) + " on " + std::to_string(k.uiSlot));
        m_kGame.m_kPrinted.clear();
        m_pkWin->Reset();
        ASSERT_NE(PutInBag(k.usItem, uiBag), nullptr);
        DragFromBag(uiBag);
        const bool bKept = ReleaseDragOver(m_pkWin->GetSlot(k.uiSlot));
        EXPECT_EQ(m_pkWin->GetSlot(k.uiSlot)->HasItem(), k.uiRefusal == 0);
        EXPECT_EQ(bKept, k.uiRefusal != 0) << "a refused item stays on the cursor";
        EXPECT_EQ(LastPrinted(), k.uiRefusal != 0 ? KeyText(k.uiRefusal) : std::string());
        if (k.uiRefusal == 0)
            EXPECT_EQ(m_pkWin->GetSlot(k.uiSlot)->GetSourceSlot(), static_cast<int32_t>(uiBag));
        Ui().SetDrag(nullptr);
        ++uiBag;
    }
    // Only a bag item with source flag 0 is taken.
    ASSERT_NE(PutInBag(kSword, 40), nullptr);
    m_pkWin->Reset();
    DragFromBag(40, nullptr, 1);
    EXPECT_TRUE(ReleaseDragOver(m_pkWin->GetSlot(8)));
    DragFromBag(40, nullptr, 0, 1);
    EXPECT_TRUE(ReleaseDragOver(m_pkWin->GetSlot(8)));
    EXPECT_FALSE(m_pkWin->GetSlot(8)->HasItem());
}

TEST_F(ItemUpgradeWinTest, ASecondStoneReplacesTheFirstAndItsBagCellIsUndimmed)
{
    InventoryWin* pkInventory = CreateInventoryWin(nullptr);
    ASSERT_NE(pkInventory, nullptr);
    pkInventory->ShowAllCells();
    m_pkSource = pkInventory;
    ASSERT_NE(PutInBag(kAnyStone, 1, 3), nullptr);
    ASSERT_NE(PutInBag(kHighStone, 2, 3), nullptr);
    ASSERT_TRUE(Put(1, 2));
    EXPECT_TRUE(pkInventory->GetBagCell(1)->IsDimmed());
    ASSERT_TRUE(Put(2, 6));
    EXPECT_FALSE(m_pkWin->GetSlot(2)->HasItem()) << "one stone in the ring";
    EXPECT_TRUE(m_pkWin->GetSlot(6)->HasItem());
    EXPECT_FALSE(pkInventory->GetBagCell(1)->IsDimmed());
    EXPECT_TRUE(pkInventory->GetBagCell(2)->IsDimmed());
    EXPECT_EQ(m_pkWin->FindStoneSlot(), 6);
    // A click gives the stone back to the cursor as the bag's item and frees its cell.
    m_pkWin->OnEvent5(ItemUpgradeWin::kSlotClick, 6);
    EXPECT_FALSE(m_pkWin->GetSlot(6)->HasItem());
    EXPECT_FALSE(pkInventory->GetBagCell(2)->IsDimmed());
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(Ui().GetDrag());
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->m_iKind, 0);
    EXPECT_EQ(pkIcon->m_auiValues[0], 2u);
    EXPECT_EQ(pkIcon->m_auiValues[2], reinterpret_cast<uintptr_t>(Inventory::Get().GetItem(kInvBag, 2)));
    EXPECT_EQ(pkIcon->m_auiValues[3], 3u);
    Ui().SetDrag(nullptr);
    // Closing the window (its reset) undims every cell it held.
    ASSERT_TRUE(Put(1, 0));
    EXPECT_TRUE(pkInventory->GetBagCell(1)->IsDimmed());
    Ui().CloseWindow(m_pkWin);
    EXPECT_FALSE(pkInventory->GetBagCell(1)->IsDimmed());
    EXPECT_FALSE(m_pkWin->GetSlot(0)->HasItem());
}

// OK's checks in order: each refusal prints its texts and sends nothing.
TEST_F(ItemUpgradeWinTest, OkChecksTheItemsInOrder)
{
    struct Case
    {
        const char* pcName;
        uint8_t ucLevel;
        uint16_t usStone;
        uint8_t ucStoneCount;
        std::vector<std::pair<uint16_t, uint8_t>> kSupports;  // slots 9, 10, 11 (id 0: empty)
        std::vector<uint32_t> kPrinted;
    };
    using S = std::vector<std::pair<uint16_t, uint8_t>>;
    const Case akCases[] = {
        {"level below the stone's", 2, kHighStone, 1, {}, {ItemUpgradeWin::kBelowStoneKey}},
        {"stone of another group", 2, kOtherStone, 1, {}, {ItemUpgradeWin::kStoneGroupKey}},
        {"level above the stone's", 6, kAnyStone, 1, {}, {ItemUpgradeWin::kAboveStoneKey}},
        {"support of another group and level", 2, kAnyStone, 1, S{{0, 0}, {kCharm2, 1}},
         {ItemUpgradeWin::kSupportGroupKeys[1], ItemUpgradeWin::kSupportRangeKeys[1]}},
        {"every support failing: all printed", 2, kAnyStone, 1, S{{kCharm1, 0}, {kCharm2, 9}, {kCharm3, 1}},
         {ItemUpgradeWin::kSupportCountKeys[0], ItemUpgradeWin::kSupportGroupKeys[1],
          ItemUpgradeWin::kSupportRangeKeys[1], ItemUpgradeWin::kSupportCountKeys[1]}},
        {"third support's count stops at once", 2, kAnyStone, 1, S{{0, 0}, {0, 0}, {kCharm3, 6}},
         {ItemUpgradeWin::kSupportCountKeys[2]}},
        {"stone count above its stack", 2, kAnyStone, 11, {}, {ItemUpgradeWin::kStoneCountKey, ItemUpgradeWin::kStoneCountKey2}},
        {"stone count 0", 2, kAnyStone, 0, {}, {ItemUpgradeWin::kStoneCountKey, ItemUpgradeWin::kStoneCountKey2}},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        m_pkWin->Reset();
        m_kGame = RecordingCraftingOwner();
        ASSERT_NE(PutInBag(kSword, 0, k.ucLevel), nullptr);
        ASSERT_NE(PutInBag(k.usStone, 1, k.ucStoneCount), nullptr);
        ASSERT_TRUE(Put(0, ItemUpgradeWin::kItemSlot));
        ASSERT_TRUE(Put(1, 4));
        for (uint32_t s = 0; s < k.kSupports.size(); ++s)
        {
            if (k.kSupports[s].first == 0)
                continue;
            ASSERT_NE(PutInBag(k.kSupports[s].first, 2 + s, k.kSupports[s].second), nullptr);
            ASSERT_TRUE(Put(2 + s, 9 + s));
        }
        Ok();
        std::vector<std::string> kExpected;
        for (uint32_t uiKey : k.kPrinted)
            kExpected.push_back(KeyText(uiKey));
        EXPECT_EQ(m_kGame.m_kPrinted, kExpected);
        EXPECT_TRUE(m_kGame.m_kSent.empty());
        EXPECT_FALSE(m_pkWin->IsBusy());
    }
}

TEST_F(ItemUpgradeWinTest, OkWithoutItemOrStoneAndWhileBusy)
{
    Ok();
    EXPECT_EQ(LastPrinted(), KeyText(ItemUpgradeWin::kNoItemKey));
    ASSERT_NE(PutInBag(kSword, 0, 2), nullptr);
    ASSERT_TRUE(Put(0, ItemUpgradeWin::kItemSlot));
    Ok();
    EXPECT_EQ(LastPrinted(), KeyText(ItemUpgradeWin::kNoStoneKey));
    ASSERT_NE(PutInBag(kAnyStone, 1, 3), nullptr);
    ASSERT_TRUE(Put(1, 1));
    ASSERT_NE(PutInBag(kCharm1, 7, 2), nullptr);
    ASSERT_TRUE(Put(7, 9));
    Ok();
    // The request: item 0, stone 1, first support 7, none, fee 0, none.
    EXPECT_EQ(m_kGame.m_kSent, (std::vector<WindowRequest>{{12, 23, {0, 1, 7, 255, 0, 0, 0, 0, 255}}}));
    EXPECT_TRUE(m_pkWin->IsBusy());
    EXPECT_EQ(m_pkWin->GetTarget(), 5u);
    EXPECT_EQ(m_pkWin->GetCurrent(), 5u);
    EXPECT_EQ(m_pkWin->GetStoneSlot(), 1u);
    EXPECT_STREQ(m_pkWin->GetOkCaption()->GetText(), KeyText(ItemUpgradeWin::kOkSpinningKey).c_str());
    for (uint32_t n = 0; n < ItemUpgradeWin::kSlotCount; ++n)
        EXPECT_TRUE(m_pkWin->GetSlot(n)->IsLocked()) << n;
    // While spinning: OK, a slot's drop and click and the close are refused.
    Ok();
    EXPECT_EQ(LastPrinted(), KeyText(ItemUpgradeWin::kBusyKey));
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
    m_pkWin->OnEvent5(ItemUpgradeWin::kSlotClick, 1);
    EXPECT_TRUE(m_pkWin->GetSlot(1)->HasItem());
    m_kGame.m_kPrinted.clear();
    m_pkWin->OnEvent5(ItemUpgradeWin::kClose, 0);
    EXPECT_EQ(LastPrinted(), KeyText(ItemUpgradeWin::kBusyKey));
    EXPECT_TRUE(m_kGame.m_kServiceCalls.empty());
    EXPECT_TRUE(m_pkWin->IsVisible());
}

TEST_F(ItemUpgradeWinTest, TheSpinRunsAtFifteenUntilTheResultThenSlowsFromTheMomentOfOk)
{
    Ready(1);
    Ok();
    RunUntil(103.0f);
    EXPECT_NEAR(m_pkWin->GetStepPeriod(), 1.0f / 15.0f, 1e-5f);
    EXPECT_EQ(m_pkWin->GetSpinState(), ItemUpgradeWin::kSpinning);
    EXPECT_GE(m_kGame.m_kNamedSounds.size(), 40u) << "a tick per step";
    EXPECT_EQ(m_kGame.m_kNamedSounds.front(), "SFX_SlotOne");
    // The result 3 seconds after OK: 15 - 3 x 1.8 = 9.6 steps a second at once.
    m_pkWin->SetResult(ItemUpgradeWin::kSuccess1);
    EXPECT_EQ(m_pkWin->GetTarget(), 5u) << "success keeps the stop opposite the stone";
    RunUntil(103.05f);
    EXPECT_NEAR(1.0f / m_pkWin->GetStepPeriod(), 15.0f - 3.05f * 1.8f, 1e-3f);
    RunUntil(104.0f);
    EXPECT_NEAR(1.0f / m_pkWin->GetStepPeriod(), 15.0f - 4.0f * 1.8f, 1e-3f);
    // It crawls once below 1.7 (7.39 s after OK) and stops on the target.
    const float fStopped = RunUntilIdle(140.0f);
    EXPECT_GE(fStopped, 100.0f + (15.0f - 1.7f) / 1.8f);
    EXPECT_EQ(m_pkWin->GetResultCode(), ItemUpgradeWin::kSuccess1);
}

TEST_F(ItemUpgradeWinTest, AResultEightSecondsLateCrawlsAtOnce)
{
    Ready(3);
    Ok();
    RunUntil(108.0f);
    m_pkWin->SetResult(2245);
    RunUntil(108.05f);
    EXPECT_NEAR(1.0f / m_pkWin->GetStepPeriod(), crafting::kCrawlRate, 1e-4f);
    RunUntilIdle(140.0f);
    EXPECT_EQ(m_pkWin->GetSpinState(), ItemUpgradeWin::kIdle);
    EXPECT_EQ(m_pkWin->GetCurrent(), m_pkWin->GetTarget());
}

TEST_F(ItemUpgradeWinTest, SuccessMarksTheTargetTheItemAndTheStoneThenFinishes)
{
    Ready(1);
    Ok();
    RunUntil(101.0f);
    m_pkWin->SetResult(ItemUpgradeWin::kSuccess1);
    while (m_pkWin->GetSpinState() == ItemUpgradeWin::kSpinning && m_fNow < 140.0f)
        RunUntil(m_fNow + 0.05f);
    ASSERT_EQ(m_pkWin->GetSpinState(), ItemUpgradeWin::kSuccessSequence);
    EXPECT_EQ(m_pkWin->GetCurrent(), 5u);
    const float fSequence = m_fNow;
    // Each mark every 2/3 s, on the target (5), the item's image (8) and the stone's place (1).
    const uint32_t auiOn[3] = {5, 8, 1};
    for (uint32_t m = 0; m < 3; ++m)
    {
        RunUntil(fSequence + (m + 1) * (2.0f / 3.0f) + 0.05f);
        ASSERT_TRUE(m_pkWin->GetMark(m)->IsVisible()) << m;
        EXPECT_FALSE(m_pkWin->GetHighlight()->IsVisible());
        int32_t iMarkX = 0, iMarkY = 0, iRingX = 0, iRingY = 0;
        m_pkWin->GetMark(m)->GetPosition(iMarkX, iMarkY);
        m_pkWin->GetRingImage(auiOn[m])->GetPosition(iRingX, iRingY);
        EXPECT_EQ(iMarkX, iRingX) << m;
        EXPECT_EQ(iMarkY, iRingY) << m;
    }
    EXPECT_EQ(std::count(m_kGame.m_kNamedSounds.begin(), m_kGame.m_kNamedSounds.end(), "SFX_SlotEnd"), 1);
    RunUntil(fSequence + 4 * (2.0f / 3.0f) + 0.05f);
    EXPECT_EQ(m_pkWin->GetSpinState(), ItemUpgradeWin::kIdle);
    EXPECT_FALSE(m_pkWin->IsBusy());
    EXPECT_EQ(LastPrinted(), KeyText(0x23664B7C));
    EXPECT_EQ(m_kGame.m_kUiSounds, std::vector<int32_t>{13});
    for (uint32_t m = 0; m < 3; ++m)
        EXPECT_FALSE(m_pkWin->GetMark(m)->IsVisible());
    // The item stays (its bag cell still holds it), unlocked; the stone is gone from the ring.
    EXPECT_TRUE(m_pkWin->GetSlot(8)->HasItem());
    EXPECT_FALSE(m_pkWin->GetSlot(8)->IsLocked());
    EXPECT_FALSE(m_pkWin->GetSlot(1)->HasItem());
    EXPECT_STREQ(m_pkWin->GetOkCaption()->GetText(), KeyText(ItemUpgradeWin::kOkAgainKey).c_str());
    EXPECT_EQ(m_pkWin->GetEffect(0), nullptr);
    EXPECT_EQ(m_pkWin->GetPlayingEffect(), nullptr) << "without the effect files nothing plays";
}

// The sample set's result effects: each result with an effect plays its own scene on the item's
// image, its keys moving it, for the length of the scene, and takes it away at the end.
TEST_F(ItemUpgradeWinTest, EachResultPlaysItsWrittenEffectOnTheItemForItsLength)
{
    Ui().CloseWindow(m_pkWin);
    UseWrittenEffects();
    m_pkWin = CreateItemUpgradeWin(nullptr, &m_kGame);
    ASSERT_NE(m_pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    GetSoundServices().random = [] { return 3; };
    struct Case
    {
        int32_t iCode;
        uint32_t uiEffect;
        float fLength;
    };
    const Case akCases[] = {{ItemUpgradeWin::kSuccess1, 0, sample_crafting::kSuccessLength},
                            {ItemUpgradeWin::kSuccess2, 1, sample_crafting::kGreatSuccessLength},
                            {2245, 2, sample_crafting::kFailureLength},
                            {2246, 3, sample_crafting::kFailureLength},
                            {2247, 4, sample_crafting::kDestroyLength}};
    for (uint32_t i = 0; i < ItemUpgradeWin::kEffectCount; ++i)
        ASSERT_NE(m_pkWin->GetEffect(i), nullptr) << i;
    PgWinImage* pkItemImage = m_pkWin->GetRingImage(ItemUpgradeWin::kItemSlot);
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.iCode);
        m_pkWin->Reset();
        Ready(1);
        Ok();
        RunUntil(m_fNow + 1.0f);
        m_pkWin->SetResult(kCase.iCode);
        const float fEnd = RunUntilIdle(m_fNow + 40.0f);
        NiNode* pkEffect = m_pkWin->GetEffect(kCase.uiEffect);
        ASSERT_EQ(m_pkWin->GetPlayingEffect(), pkEffect);
        EXPECT_EQ(pkEffect->GetParent(), pkItemImage);
        // Its keys run with the window's node: a quarter into the scene it has moved on from its
        // first pose.
        pkItemImage->UpdateNode(fEnd, true);
        const NiSphereBound kFirst = pkEffect->GetWorldBound();
        RunUntil(fEnd + kCase.fLength * 0.25f);
        pkItemImage->UpdateNode(m_fNow, true);
        const NiSphereBound& kLater = pkEffect->GetWorldBound();
        EXPECT_GT(std::fabs(kFirst.m_fRadius - kLater.m_fRadius) + std::fabs(kFirst.m_kCenter.x - kLater.m_kCenter.x) +
                      std::fabs(kFirst.m_kCenter.y - kLater.m_kCenter.y),
                  0.5f)
            << "the scene moves";
        RunUntil(fEnd + kCase.fLength - 0.1f);
        EXPECT_EQ(pkEffect->GetParent(), pkItemImage) << "still playing near its end";
        RunUntil(fEnd + kCase.fLength + 0.1f);
        EXPECT_EQ(pkEffect->GetParent(), nullptr) << "taken away at its end";
        EXPECT_EQ(m_pkWin->GetPlayingEffect(), nullptr);
    }
}

// A failure's stop comes from the game's random numbers: every draw stops off the success place.
TEST_F(ItemUpgradeWinTest, AFailureNeverStopsOnTheSuccessPlace)
{
    for (int iDraw = 0; iDraw < 7; ++iDraw)
    {
        SCOPED_TRACE(iDraw);
        m_pkWin->Reset();
        m_kGame = RecordingCraftingOwner();
        GetSoundServices().random = [iDraw] { return iDraw + 7 * 1000; };
        Ready(1);
        Ok();
        RunUntil(m_fNow + 1.0f);
        m_pkWin->SetResult(2245);
        EXPECT_EQ(m_pkWin->GetTarget(), (5u + 1 + static_cast<uint32_t>(iDraw)) % 8);
        RunUntilIdle(m_fNow + 40.0f);
        EXPECT_EQ(m_pkWin->GetSpinState(), ItemUpgradeWin::kIdle);
        EXPECT_EQ(m_pkWin->GetCurrent(), m_pkWin->GetTarget());
        EXPECT_NE(m_pkWin->GetCurrent(), 5u);
        EXPECT_EQ(LastPrinted(), KeyText(0x729AA57A));
        EXPECT_EQ(m_kGame.m_kUiSounds, std::vector<int32_t>{14});
        EXPECT_FALSE(m_pkWin->GetMark(0)->IsVisible()) << "no marks after a failure";
    }
}

TEST_F(ItemUpgradeWinTest, ResultCodesPrintTheirTextsAndUnknownOnesTheErrorLine)
{
    EXPECT_EQ(ItemUpgradeWin::ResultTextKey(2242), 0x957ADDD1u);
    EXPECT_EQ(ItemUpgradeWin::ResultTextKey(2251), 0x304F412Du);
    EXPECT_EQ(ItemUpgradeWin::ResultTextKey(2255), 0x2B90B779u);
    EXPECT_EQ(ItemUpgradeWin::ResultTextKey(2260), 0xA5E2B9B4u);
    EXPECT_EQ(ItemUpgradeWin::ResultTextKey(2253), 0u);
    Ready(2);
    Ok();
    RunUntil(m_fNow + 0.5f);
    m_pkWin->SetResult(2253);
    RunUntilIdle(m_fNow + 40.0f);
    EXPECT_EQ(LastPrinted(), " Upgrade Error (Code:2253)");
    EXPECT_TRUE(m_kGame.m_kUiSounds.empty());
}

TEST_F(ItemUpgradeWinTest, AResultWithoutASpinIsIgnored)
{
    Ready(2);
    m_pkWin->SetResult(ItemUpgradeWin::kSuccess1);
    EXPECT_FALSE(m_pkWin->IsBusy());
    m_pkWin->OnEvent5(ItemUpgradeWin::kClose, 0);
    EXPECT_EQ(m_kGame.m_kServiceCalls, std::vector<std::string>{"close upgrade 8/11"});
}

// The window's mouse handling gives the frame each press raised by one and lowers it again: a
// press over the frame is taken once (the frame's tests saw it, the windows below do not), the
// presses lose their handled marks (the right one too, which the frame alone leaves marked), and a
// count of 0 is never raised into a press. A window that takes no input leaves them as they are.
TEST_F(ItemUpgradeWinTest, MouseHandlingRaisesThePressesForTheFrameAndLowersThemAgain)
{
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
        m_pkWin->SetVisible(k.bShown);
        // The pointer on the frame's panel, away from every slot and button.
        Ui().SetPointer(m_pkWin->GetX() + 290, m_pkWin->GetY() + 190);
        kLeft.SetCount(k.iLeftIn);
        kRight.SetCount(k.iRightIn);
        kLeft.SetHandled(true);
        kRight.SetHandled(true);
        bool bHovered = false;
        m_pkWin->ProcessMouse(bHovered);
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

// Each slot names its kind in its text tooltip; a filled slot shows its item in the item tooltip,
// and a locked slot (while spinning) shows nothing.
TEST_F(ItemUpgradeWinTest, SlotTooltipsNameTheirKindAndShowTheItemUnlessLocked)
{
    for (uint32_t n = 0; n < ItemUpgradeWin::kSlotCount; ++n)
    {
        const std::string kExpected = n < 8    ? KeyText(ItemUpgradeWin::kStoneTooltipKey)
                                      : n < 11 ? KeyText(ItemUpgradeWin::kItemTooltipKey)
                                               : std::string("\xC1\xA6\xB7\xC3\xC8\xAE\xC0\xB2\xBE\xF7!");
        ASSERT_NE(m_pkWin->GetSlot(n)->GetTooltipText(), nullptr) << n;
        EXPECT_EQ(std::string(m_pkWin->GetSlot(n)->GetTooltipText()), kExpected) << n;
    }
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    Ui().OpenWindow(pkTip);
    pkTip->SetVisible(false);
    Ready(1);
    m_pkWin->GetSlot(0)->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible()) << "an empty slot has no item to show";
    m_pkWin->GetSlot(ItemUpgradeWin::kItemSlot)->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(m_pkWin->GetSlot(ItemUpgradeWin::kItemSlot)->GetTooltipWindow(), pkTip);
    pkTip->SetVisible(false);
    Ok();
    ASSERT_TRUE(m_pkWin->IsBusy());
    m_pkWin->GetSlot(ItemUpgradeWin::kItemSlot)->ShowTooltip();
    m_pkWin->GetSlot(1)->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible()) << "locked slots show no tooltip";
    Ui().DestroyWindow(pkTip);
}
