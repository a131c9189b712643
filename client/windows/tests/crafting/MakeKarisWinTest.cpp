// The karis making window: the amounts by class and group (the class-4 difference between the
// shown and the tested column, class 6's column before the row, an unknown group), the drop test,
// OK's refusals, the request 12/42 only after the effect and only while open, and the closing.
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/MakeKarisWin.h"
#include "client/windows/tests/crafting/CraftingTestSupport.h"

#include <cmath>

namespace kariswintest
{
using namespace craftingtest;

constexpr uint16_t kArmour4 = 4001;  // class 4, group 2
constexpr uint16_t kSword5 = 4002;   // class 5, group 1
constexpr uint16_t kShield6 = 4003;  // class 6, group 0
constexpr uint16_t kRing7 = 4004;    // class 7, group 1
constexpr uint16_t kBoots8 = 4005;   // class 8, group 3
constexpr uint16_t kOdd6 = 4006;     // class 6, group 1
constexpr uint16_t kWild8 = 4007;    // class 8, a group far outside the row
constexpr uint16_t kKarisTonic = 4008;    // class 0, not equipment
constexpr uint16_t kArmourPoor = 4009;  // class 4, group 3: its class-5 column is 0

std::vector<UpgradeItemRow> KarisItems()
{
    return {{kArmour4, 4, 1, 2, 1, 9}, {kSword5, 5, 1, 1, 1, 9},  {kShield6, 6, 1, 0, 1, 9},
            {kRing7, 7, 1, 1, 1, 9},   {kBoots8, 8, 1, 3, 1, 9},  {kOdd6, 6, 1, 1, 1, 9},
            {kWild8, 8, 1, 0x40000000, 1, 9}, {kKarisTonic, 0, 50, 0, 0, 0}, {kArmourPoor, 4, 1, 3, 1, 9}};
}

// Level 0's row (100 bytes): amounts at base + 4 x group.
std::vector<DismantleRow> KarisRows()
{
    return {{0,
             {{78 + 4 * 2, 400},  // class 4, group 2
              {58 + 4 * 2, 250},  // class 5's column of group 2 (class 4's make check)
              {58 + 4 * 1, 150},  // class 5, group 1
              {-2 + 4 * 1, 60},   // class 6, group 1
              {38 + 4 * 1, 70},   // class 7, group 1
              {18 + 4 * 3, 80},   // class 8, group 3
              {78 + 4 * 3, 90},   // class 4, group 3 (its class-5 column, 70, stays 0)
              {96, 5}}}};         // the row's last whole column
}

class MakeKarisWinTest : public CraftingWindowTest
{
protected:
    void SetUp() override
    {
        CraftingWindowTest::SetUp();
        LoadItems(KarisItems(), KarisRows());
        LoadKeyTexts({MakeKarisWin::kTitleKey, MakeKarisWin::kLabelKey, MakeKarisWin::kRefusedKey,
                      MakeKarisWin::kBusyKey, MakeKarisWin::kEmptyKey});
        m_pkWin = CreateMakeKarisWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        m_kGame.m_pkKarisWin = m_pkWin;
        ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    }
    bool Put(uint16_t usId, uint32_t uiBagSlot)
    {
        ItemObject* pkItem = PutInBag(usId, uiBagSlot, 0);
        DragSlotIcon kIcon;
        kIcon.m_auiValues[0] = uiBagSlot;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        return pkItem != nullptr && m_pkWin->DropOnSlot(*m_pkWin->GetSlot(), kIcon, nullptr);
    }
    void Frames(float fFrom, float fTo)
    {
        for (float t = fFrom; t <= fTo + 1e-4f; t += 0.05f)
            m_pkWin->Update(t);
    }

    MakeKarisWin* m_pkWin = nullptr;
};
}  // namespace kariswintest
using namespace kariswintest;

// The shown amount and the make check's amount of each item at level 0.
TEST_F(MakeKarisWinTest, AmountsByClassAndGroup)
{
    struct Case
    {
        const char* pcName;
        uint16_t usId;
        uint32_t uiShown;
        uint32_t uiMake;
    };
    const Case akCases[] = {
        {"class 4 shows its own column, is tested on class 5's", kArmour4, 400, 250},
        {"class 4 whose class-5 column is 0", kArmourPoor, 90, 0},
        {"class 5", kSword5, 150, 150},
        {"class 6, group 0: the column would start before the row", kShield6, 0, 0},
        {"class 6, group 1", kOdd6, 60, 60},
        {"class 7", kRing7, 70, 70},
        {"class 8", kBoots8, 80, 80},
        {"an unknown group", kWild8, 0, 0},
        {"a class without karis", kKarisTonic, 0, 0},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        ItemObjectPtr spItem = CreateItemById(k.usId);
        ASSERT_TRUE(spItem);
        EXPECT_EQ(crafting::KarisShownAmount(*spItem), k.uiShown);
        EXPECT_EQ(crafting::KarisMakeAmount(*spItem), k.uiMake);
    }
    // Rows are found by their level: level 3 has none.
    EXPECT_TRUE(crafting::HasDismantleRow(0));
    EXPECT_FALSE(crafting::HasDismantleRow(3));
    EXPECT_EQ(crafting::KarisAmountAt(3, 58, 1), 0u);
    EXPECT_EQ(crafting::KarisAmountAt(0, 96, 0), 5u) << "the last whole column is at 96";
    EXPECT_EQ(crafting::KarisAmountAt(0, 97, 0), 0u) << "a column running past the row";
}

TEST_F(MakeKarisWinTest, TheSlotTakesEquipmentAndShowsItsAmount)
{
    hudtest::LoadTexts(m_kDir, {{MakeKarisWin::kAmountKey, "%d karis"}, {MakeKarisWin::kRefusedKey, "No karis."}});
    ASSERT_NE(PutInBag(kKarisTonic, 5), nullptr);
    DragFromBag(5);
    EXPECT_TRUE(ReleaseDragOver(m_pkWin->GetSlot())) << "refused: the tonic stays on the cursor";
    EXPECT_EQ(LastPrinted(), "No karis.");
    EXPECT_FALSE(m_pkWin->GetSlot()->HasItem());
    Ui().SetDrag(nullptr);

    ASSERT_NE(PutInBag(kArmour4, 6, 0), nullptr);
    DragFromBag(6);
    EXPECT_FALSE(ReleaseDragOver(m_pkWin->GetSlot()));
    ASSERT_TRUE(m_pkWin->GetSlot()->HasItem());
    EXPECT_EQ(m_pkWin->GetSlot()->GetSourceSlot(), 6);
    EXPECT_STREQ(m_pkWin->GetAmountText()->GetText(), "400 karis");
    // An item of a level without row is not put in (the slot keeps what it has).
    ASSERT_NE(PutInBag(kSword5, 7, 3), nullptr);
    DragFromBag(7);
    ReleaseDragOver(m_pkWin->GetSlot());
    EXPECT_EQ(m_pkWin->GetSlot()->GetSourceSlot(), 6);
    Ui().SetDrag(nullptr);
    // A click gives it back to the cursor; the amount text empties on the next frame.
    m_pkWin->OnEvent5(MakeKarisWin::kSlotClick, 0);
    EXPECT_FALSE(m_pkWin->GetSlot()->HasItem());
    ASSERT_NE(DragSlotRecord::IconOf(Ui().GetDrag()), nullptr);
    EXPECT_EQ(DragSlotRecord::IconOf(Ui().GetDrag())->m_auiValues[0], 6u);
    m_pkWin->Update(100.0f);
    const char* pcAmount = m_pkWin->GetAmountText()->GetText();
    EXPECT_TRUE(pcAmount == nullptr || *pcAmount == '\0') << pcAmount;
}

TEST_F(MakeKarisWinTest, OkRefusesAnEmptySlotAnItemWithoutKarisAndASecondPress)
{
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    EXPECT_EQ(LastPrinted(), KeyText(MakeKarisWin::kEmptyKey));
    ASSERT_TRUE(Put(kArmourPoor, 2));
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    EXPECT_EQ(LastPrinted(), KeyText(MakeKarisWin::kRefusedKey)) << "its shown 90 does not count";
    EXPECT_FALSE(m_pkWin->IsBusy());
    ASSERT_TRUE(Put(kArmour4, 3));
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    EXPECT_TRUE(m_pkWin->IsBusy());
    EXPECT_TRUE(m_pkWin->GetGlow()->IsVisible());
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    EXPECT_EQ(LastPrinted(), KeyText(MakeKarisWin::kBusyKey));
    EXPECT_TRUE(m_kGame.m_kSent.empty());
}

// Without an effect scene the effect lasts no time: the request goes out on the next frame, once.
TEST_F(MakeKarisWinTest, TheRequestFollowsTheEffectOnceAndOnlyWhileOpen)
{
    ASSERT_TRUE(Put(kSword5, 9));
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    EXPECT_TRUE(m_kGame.m_kSent.empty()) << "not before the effect has run";
    Frames(100.05f, 100.5f);
    EXPECT_EQ(m_kGame.m_kSent, (std::vector<WindowRequest>{{12, 42, {9}}}));
    EXPECT_TRUE(m_pkWin->IsBusy()) << "until the result";
    // The result handler's success: the slot emptied, not busy.
    m_pkWin->ClearSlot();
    m_pkWin->SetBusy(false);
    EXPECT_FALSE(m_pkWin->GetSlot()->HasItem());

    // Closed while the effect runs: nothing is sent, the service ends, the item goes back.
    ASSERT_TRUE(Put(kSword5, 9));
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    m_kGame.m_kSent.clear();
    m_pkWin->OnEvent5(MakeKarisWin::kCancel, 0);
    EXPECT_EQ(m_kGame.m_kServiceCalls, (std::vector<std::string>{"close karis", "8/11"}));
    EXPECT_FALSE(m_pkWin->IsBusy());
    EXPECT_FALSE(m_pkWin->GetSlot()->HasItem());
    EXPECT_FALSE(m_pkWin->GetGlow()->IsVisible());
    Frames(101.0f, 102.0f);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
}

// The sample set's karis effect: OK plays it on the slot, moved by (-130, -135, 50), the glow
// rising with it; the request goes out once it has run its length, and the scene is taken away.
TEST_F(MakeKarisWinTest, TheWrittenEffectPlaysOnTheSlotForItsLengthBeforeTheRequest)
{
    EXPECT_EQ(m_pkWin->GetEffect(), nullptr) << "no file: no effect";
    Ui().CloseWindow(m_pkWin);
    UseWrittenEffects();
    m_pkWin = CreateMakeKarisWin(nullptr, &m_kGame);
    ASSERT_NE(m_pkWin, nullptr);
    m_kGame.m_pkKarisWin = m_pkWin;
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    NiNode* pkEffect = m_pkWin->GetEffect();
    ASSERT_NE(pkEffect, nullptr);
    ASSERT_TRUE(Put(kSword5, 9));
    m_kGame.m_kSent.clear();
    SetTestWindowClock(100.0f, 0.0f);
    m_pkWin->OnEvent5(MakeKarisWin::kMake, 0);
    ASSERT_TRUE(m_pkWin->IsEffectAttached());
    EXPECT_EQ(pkEffect->GetParent(), m_pkWin->GetSlot());
    EXPECT_FLOAT_EQ(pkEffect->GetTranslate().x, -130.0f);
    EXPECT_FLOAT_EQ(pkEffect->GetTranslate().z, 50.0f);
    EXPECT_FLOAT_EQ(m_pkWin->GetAlphaStep(), sample_crafting::kKarisLength * 0.01f);
    // The crystals start apart and meet in the slot's middle.
    NiAVObject* pkCrystal = pkEffect->FindObjectByName("Crystal");
    ASSERT_NE(pkCrystal, nullptr);
    m_pkWin->GetSlot()->UpdateNode(100.0f, true);
    const NiPoint3 kStart = pkCrystal->GetTranslate();
    Frames(100.05f, 100.0f + sample_crafting::kKarisLength * 0.8f);
    m_pkWin->GetSlot()->UpdateNode(100.0f + sample_crafting::kKarisLength * 0.8f, true);
    const NiPoint3 kMet = pkCrystal->GetTranslate();
    EXPECT_GT(std::fabs(kStart.x - kMet.x) + std::fabs(kStart.y - kMet.y), 20.0f);
    EXPECT_NEAR(kMet.x, 146.0f, 0.5f) << "at the slot's middle: 146 - 130 = 16 of the 32 pixel slot";
    EXPECT_NEAR(kMet.y, 151.0f, 0.5f);
    EXPECT_TRUE(m_kGame.m_kSent.empty()) << "not while the effect runs";
    EXPECT_TRUE(m_pkWin->GetGlow()->IsVisible());
    Frames(100.0f + sample_crafting::kKarisLength + 0.05f, 100.0f + sample_crafting::kKarisLength + 0.2f);
    EXPECT_EQ(m_kGame.m_kSent, (std::vector<WindowRequest>{{12, 42, {9}}}));
    EXPECT_FALSE(m_pkWin->IsEffectAttached());
    EXPECT_EQ(pkEffect->GetParent(), nullptr);
}

TEST_F(MakeKarisWinTest, ClosingAlwaysEndsTheService)
{
    Ui().CloseWindow(m_pkWin);
    EXPECT_EQ(m_kGame.m_kServiceCalls, std::vector<std::string>{"8/11"});
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    ASSERT_TRUE(Put(kRing7, 4));
    Ui().CloseWindow(m_pkWin);
    EXPECT_EQ(m_kGame.m_kServiceCalls, (std::vector<std::string>{"8/11", "8/11"}));
    EXPECT_FALSE(m_pkWin->GetSlot()->HasItem());
}
