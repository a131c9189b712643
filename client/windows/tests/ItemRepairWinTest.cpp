// The item repair window and the durability watcher: the confirmation flow and its warnings, the
// repair request's bytes, the server's results, a durability maximum of 0 and the warnings of the
// equipped item's durability.
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/windows/items/repair/ItemDurabilityWatcher.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/OsServices.h"

#include <algorithm>

#include <string>
#include <vector>

namespace itemrepairtest
{
constexpr uint16_t kBowId = 2601;
constexpr uint16_t kKitId = 2602;
// This bow has an item row but no row of its name in Effects(), which is what gives it a
// durability maximum of 0.
constexpr uint16_t kPlainId = 2603;
constexpr uint32_t kKitSlot = 3;

std::vector<TestItemRow> Items()
{
    return {{kBowId, 26, 1, "LongBow", 1, 7}, {kKitId, 0, 10, "RepairKit"}, {kPlainId, 26, 1, "NoMaxBow", 1, 7}};
}
// Rows belong to the items through the name. The last number is the bow's maximum of 1000 and the
// kit's repair amount of 500; the percentages and waste cases below are computed from these two.
std::vector<TestChargedEffectRow> Effects()
{
    return {{1, "LongBow", 28, 1000}, {2, "RepairKit", 27, 500}};
}

// Stands in for the game around the window and the watcher: each action is written to a list or
// counter, so a test can check both what happened and in which order. The queries answer from
// plain fields that a test sets beforehand.
class RecordingRepairOwner : public ItemRepairOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.push_back(pcText); }
    ItemRepairWin* GetItemRepairWin() override { return m_pkWin; }
    bool HasRepairInventoryWin() const override { return m_bInventory; }
    bool IsRepairInventoryShown() const override { return m_bInventoryShown; }
    void ReopenRepairInventory() override { ++m_iReopened; }
    void DimRepairCell(uint16_t usLocation, bool bDim) override { m_kDims.push_back({usLocation, bDim}); }
    void EndRepairTargeting() override { ++m_iEnded; }

    // Has to be set again whenever a test replaces the whole owner with a fresh one, because the
    // default is null.
    ItemRepairWin* m_pkWin = nullptr;
    bool m_bInventory = true;
    bool m_bInventoryShown = false;
    int m_iReopened = 0;
    int m_iEnded = 0;
    std::vector<WindowRequest> m_kSent;
    std::vector<std::string> m_kPrinted;
    std::vector<std::pair<uint16_t, bool>> m_kDims;
};

// Builds the item the way a server message does, from its id followed by a 32-bit durability, so
// that a test can choose the starting value. The reader points into kBytes, which must therefore
// live until CreateItem returns.
ItemObjectPtr DurableItem(uint16_t usId, uint32_t uiValue)
{
    ItemMessageBuilder kBytes;
    kBytes.U16(usId).U32(uiValue);
    ByteReader kReader(kBytes.Data().data(), kBytes.Data().size());
    uint32_t uiLength = 0;
    return CreateItem(kReader, uiLength);
}

// Returns a std::string so that expected texts can stand in the same vectors as the recorded ones
// and compare by content.
std::string Text2(uint32_t uiKey)
{
    return GetText2ByHash(uiKey);
}

class ItemRepairWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        // The toolkit's question box: its panel and two buttons.
        ASSERT_TRUE(windowtest::WriteQuestionBoxScene());
        // The texts this window and the watcher print, as the sample data set words them.
        hudtest::LoadTexts(m_kDir, {{0xD4D93C40u, "No repair here."}});
        // These texts are read back through GetText2ByHash, while the single one loaded above is
        // read through GetTextByHash. The final true keeps the two sets apart, so a key loaded on
        // the wrong side would not be found by its test.
        hudtest::LoadTexts(m_kDir,
                           {{ItemRepairWin::kAlreadyFullKey, "This item needs no repair."},
                            {ItemRepairWin::kAlreadySentKey, "A repair is already under way."},
                            {ItemRepairWin::kWasteQuestionKey, "Waste?"},
                            {ItemRepairWin::kCancelledKey, "The repair was cancelled."},
                            {ItemRepairWin::kFinishedKey, "The item was repaired."},
                            {ItemDurabilityWatcher::kBrokenKey, "Durability %d: %s is broken."},
                            {ItemDurabilityWatcher::kLowValueKey, "Durability %d: %s is wearing out."},
                            {ItemDurabilityWatcher::kLowPercentKey, "%s has %d%% of its durability left."},
                            {0xB2F6D62Fu, "Not now."},
                            {0xF0406790u, "Kit unusable."},
                            {0x6DD186D7u, "Not repairable."},
                            {0xC11AD1D7u, "Kit used up."}},
                           true);
        // The window is given the address of m_kGame. Tests may assign a new value to that member,
        // since this keeps the address, but must not replace the object itself.
        m_pkWin = CreateItemRepairWin(nullptr, &m_kGame);
        ASSERT_NE(m_pkWin, nullptr);
        m_kGame.m_pkWin = m_pkWin;
    }
    void TearDown() override
    {
        // The watcher goes first, while the texts and the window system it works with still exist.
        // Tests that install no watcher pass through here too.
        ReleaseDurabilityWatcher();
        hudtest::ReleaseTexts();
        WindowTest::TearDown();
    }
    // A kit in bag slot 3 and the bow (durability uiValue) in the location.
    void Stock(uint32_t uiValue, uint16_t usLocation = MakeLocation(kInvEquipment, 13), uint16_t usBow = kBowId)
    {
        // The pointer returned by CreateItemById is a temporary, so after this statement the kit
        // lives on through the inventory alone. The bow is also kept in m_spBow, because tests
        // read and change its durability later.
        Inventory::Get().PlaceItem(kInvBag, CreateItemById(kKitId).get(), kKitSlot);
        m_spBow = DurableItem(usBow, uiValue);
        ASSERT_TRUE(m_spBow);
        Inventory::Get().PlaceItem(LocationType(usLocation), m_spBow.get(), LocationSlot(usLocation));
    }
    // Hands the watcher a packet of department 12, the one it answers to. The reader refers to
    // kBody directly, so the bytes must stay valid for the length of the call.
    void Deliver(ItemDurabilityWatcher* pkWatcher, int iCommand, const std::vector<uint8_t>& kBody)
    {
        pkWatcher->OnPacket(12, iCommand, ByteReader(kBody.data(), kBody.size()));
    }

    // Declared first and so destroyed last: the tables are there before m_spBow is filled and
    // outlast it.
    ItemTableScope m_kTables{Items(), Effects()};
    RecordingRepairOwner m_kGame;
    ItemRepairWin* m_pkWin = nullptr;
    ItemObjectPtr m_spBow;
};
}  // namespace itemrepairtest
using itemrepairtest::ItemRepairWinTest;
using namespace itemrepairtest;

namespace
{
std::vector<std::string>& RepairReports()
{
    // A function-local static, because the message hook is a plain function pointer and can't
    // carry a test's own object. It keeps its content between tests, hence the clear before use.
    static std::vector<std::string> s_kReports;
    return s_kReports;
}
int RecordRepairReport(const char* pcText, const char* pcCaption)
{
    RepairReports().push_back(std::string(pcCaption) + ": " + pcText);
    return 0;
}
}  // namespace

// Without its scene the window is not made, and the program's error report is told why.
TEST_F(ItemRepairWinTest, AMissingSceneIsReportedAndNoWindowIsMade)
{
    // SetUp has already made one window from this scene, so the deletion affects just the second
    // creation below.
    ASSERT_TRUE(os::DeleteFileA((windowtest::MenuFolder() + "Game/MyHomeRepairKit.nif").c_str()));
    RepairReports().clear();
    const EngineMessageHook pfnOld = SetEngineMessageHook(&RecordRepairReport);
    // An EXPECT rather than an ASSERT, so that a failure still reaches the next line and the
    // former hook is put back.
    EXPECT_EQ(CreateItemRepairWin(nullptr, &m_kGame), nullptr);
    SetEngineMessageHook(pfnOld);
    EXPECT_EQ(RepairReports(), (std::vector<std::string>{"LoadFail: Game\\MyHomeRepairKit.nif load fail"}));
}

TEST_F(ItemRepairWinTest, TheRequestCarriesTheKitSlotAndTheLocation)
{
    const WindowRequest kRequest = RepairRequest(7, 0x240C);
    EXPECT_EQ(kRequest.ucDepartment, 12);
    EXPECT_EQ(kRequest.ucCommand, 53);
    // One byte of kit slot, then the location with its low byte first: 0x240C becomes 0x0C, 0x24.
    EXPECT_EQ(kRequest.kBody, (std::vector<uint8_t>{7, 0x0C, 0x24}));
}

TEST_F(ItemRepairWinTest, KitAndTargetFillTheWindowWhenItOpens)
{
    Stock(900);
    m_pkWin->SetKit(kKitSlot);
    EXPECT_EQ(m_pkWin->GetRepairAmount(), 500u);
    ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
    EXPECT_EQ(m_pkWin->GetMaximum(), 1000);
    EXPECT_EQ(m_pkWin->GetCurrent(), 900u);
    // Exactly one entry: choosing the target dims its cell, while SetKit asked the owner for no
    // dimming.
    EXPECT_EQ(m_kGame.m_kDims, (std::vector<std::pair<uint16_t, bool>>{{MakeLocation(kInvEquipment, 13), true}}));
    // The texts are checked after opening, with kit and target chosen before it. 900 * 100 / 1000
    // gives the 90%.
    ASSERT_TRUE(Ui().OpenModal(m_pkWin));
    EXPECT_STREQ(m_pkWin->GetNameText()->GetText(), "LongBow");
    EXPECT_STREQ(m_pkWin->GetAmountText()->GetText(), "500");
    EXPECT_STREQ(m_pkWin->GetDurabilityText()->GetText(), "(900/1000) (90%)");
}

TEST_F(ItemRepairWinTest, TargetsWithoutDurabilityAreRefused)
{
    Stock(10, MakeLocation(kInvBag, 5));
    Inventory::Get().PlaceItem(kInvBag, CreateItemById(kKitId).get(), 6);
    // In order: the kit itself, an empty bag slot, an empty equipment slot, the bow's slot number
    // in another inventory, and a high bag slot with nothing in it. The storage case shows that
    // the inventory part of the location counts, not just the slot.
    for (uint16_t usLocation : {MakeLocation(kInvBag, 6), MakeLocation(kInvBag, 7), MakeLocation(kInvEquipment, 29),
                                MakeLocation(kInvStorage, 5), MakeLocation(kInvBag, 96)})
        EXPECT_FALSE(m_pkWin->SetTarget(usLocation)) << usLocation;
    EXPECT_EQ(m_pkWin->GetTarget(), nullptr);
    EXPECT_TRUE(m_kGame.m_kDims.empty());
    // The counterpart to the refusals: the bow in the bag is accepted, so a target need not be
    // worn.
    EXPECT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvBag, 5)));
}

// The OK button's cases: what is printed, whether a question opens and what is sent.
TEST_F(ItemRepairWinTest, ConfirmationCases)
{
    struct Case
    {
        const char* pcName;
        uint32_t uiCurrent;
        bool bSentBefore;
        const char* pcPrinted;  // key text or empty
        bool bQuestion;
        size_t uiSent;
    };
    // The question depends on the missing durability against the kit's 500. At 900 only 100 is
    // missing, so 400 would be wasted and the window asks. At 400, 600 is missing, and at 500
    // exactly 500, so both send at once. A full item is turned away before any of this.
    const Case akCases[] = {
        {"full item", 1000, false, "This item needs no repair.", false, 0},
        {"part of the kit wasted", 900, false, "", true, 0},
        {"whole kit used", 400, false, "", false, 1},
        {"exactly the kit's amount", 500, false, "", false, 1},
        {"second OK after a send", 400, true, "A repair is already under way.", false, 1},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        m_kGame = RecordingRepairOwner();
        m_kGame.m_pkWin = m_pkWin;
        Stock(k.uiCurrent);
        m_pkWin->SetKit(kKitSlot);
        ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
        // This first send stays in the record, so the expected count of 1 in that case means that
        // the second OK added nothing.
        if (k.bSentBefore)
            m_pkWin->Confirm();
        m_kGame.m_kPrinted.clear();
        m_pkWin->OnEvent5(ItemRepairWin::kOkCommand, 0);
        EXPECT_EQ(m_kGame.m_kPrinted.empty() ? std::string() : m_kGame.m_kPrinted.back(), k.pcPrinted);
        EXPECT_EQ(m_pkWin->GetQuestion() != nullptr, k.bQuestion);
        // An ASSERT, because the next check calls back() on the list.
        ASSERT_EQ(m_kGame.m_kSent.size(), k.uiSent);
        // The worn bow's location is 0x200D, sent as 13, 0x20.
        if (k.uiSent > 0)
            EXPECT_EQ(m_kGame.m_kSent.back().kBody, (std::vector<uint8_t>{kKitSlot, 13, 0x20}));
        // Clears the round for the next case: the question of the 900 case must be gone and the
        // sent mark of the 400 case lifted, or the following case would see a stale question or be
        // told that a repair is under way.
        m_pkWin->Cancel();
    }
}

TEST_F(ItemRepairWinTest, TheWasteQuestionSendsOnYesAndCancelsOnNo)
{
    // Answer 0 is yes and 1 is no.
    for (uint32_t uiAnswer : {0u, 1u})
    {
        SCOPED_TRACE(uiAnswer);
        m_kGame = RecordingRepairOwner();
        m_kGame.m_pkWin = m_pkWin;
        Stock(900);
        m_pkWin->SetKit(kKitSlot);
        ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
        m_pkWin->Confirm();
        MessageWin* pkBox = m_pkWin->GetQuestion();
        ASSERT_NE(pkBox, nullptr);
        pkBox->TakeResult(uiAnswer);
        // The result is checked after the event queue has run; TakeResult alone is not relied on
        // to have reached the repair window.
        Ui().ProcessEvents();
        if (uiAnswer == 0)
        {
            ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
            EXPECT_EQ(m_kGame.m_kSent[0], RepairRequest(kKitSlot, MakeLocation(kInvEquipment, 13)));
            // After a yes the window stays in its targeting state and waits for the server's
            // result, so nothing has ended yet.
            EXPECT_TRUE(m_pkWin->IsRequestSent());
            EXPECT_EQ(m_kGame.m_iEnded, 0);
        }
        else
        {
            EXPECT_TRUE(m_kGame.m_kSent.empty());
            EXPECT_EQ(m_kGame.m_iEnded, 1);
            EXPECT_EQ(m_kGame.m_kPrinted.back(), Text2(ItemRepairWin::kCancelledKey));
        }
        m_pkWin->Cancel();
    }
}

TEST_F(ItemRepairWinTest, EndingUndimsReopensAndForgets)
{
    Stock(400);
    m_pkWin->SetKit(kKitSlot);
    ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
    ASSERT_TRUE(Ui().OpenModal(m_pkWin));
    // Tells the window that the repair inventory is on screen, which the reopening checked below
    // goes with.
    m_kGame.m_bInventoryShown = true;
    // Drops the dimming recorded by SetTarget, leaving just what the ending does.
    m_kGame.m_kDims.clear();
    m_pkWin->OnEvent5(ItemRepairWin::kCancelCommand, 0);
    EXPECT_EQ(m_kGame.m_iEnded, 1);
    // The vector comparison fixes the order too: the kit's cell is restored first, then the
    // target's.
    EXPECT_EQ(m_kGame.m_kDims, (std::vector<std::pair<uint16_t, bool>>{{MakeLocation(kInvBag, kKitSlot), false},
                                                                      {MakeLocation(kInvEquipment, 13), false}}));
    EXPECT_EQ(m_kGame.m_iReopened, 1);
    EXPECT_EQ(m_kGame.m_kPrinted.back(), Text2(ItemRepairWin::kCancelledKey));
    EXPECT_EQ(m_pkWin->GetKit(), nullptr);
    EXPECT_EQ(m_pkWin->GetTarget(), nullptr);
    EXPECT_EQ(m_pkWin->GetRepairAmount(), 0u);
    EXPECT_FALSE(Ui().IsOpen(m_pkWin));
}

TEST_F(ItemRepairWinTest, AMaximumOfZeroNeverDivides)
{
    EXPECT_EQ(DurabilityPercent(5, 0), 0u);
    // The product needs more than 32 bits: 4294967295 * 100 / 1000 is 429496729 after truncation,
    // while a wrapped 32-bit product would give 4294967.
    EXPECT_EQ(DurabilityPercent(0xFFFFFFFFu, 1000), 429496729u);
    EXPECT_EQ(ItemRepairWin::DurabilityText(7, 0), "(7/0) (0%)");
    // An item whose ChargedEffect row is missing has a maximum of 0: shown and watched without a
    // division.
    Stock(7, MakeLocation(kInvEquipment, 13), kPlainId);
    m_pkWin->SetKit(kKitSlot);
    ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
    ASSERT_TRUE(Ui().OpenModal(m_pkWin));
    EXPECT_STREQ(m_pkWin->GetDurabilityText()->GetText(), "(7/0) (0%)");
    ItemDurabilityWatcher* pkWatcher = InstallDurabilityWatcher(&m_kGame);
    m_kGame.m_kPrinted.clear();
    pkWatcher->Update(1.0f);
    // The value warning only; no percentage warning without a maximum.
    EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"Durability 7: NoMaxBow is wearing out."});
}

TEST_F(ItemRepairWinTest, TheRepairResultFinishesOrCancelsWithItsText)
{
    struct Case
    {
        uint16_t usResult;
        std::vector<std::string> kPrinted;
        uint32_t uiValueAfter;
    };
    // Only 6784 changes the durability. The other results print the cancellation first and then
    // their own reason, except 6789, which has no reason text. SetUp loads nothing for 0x1D603E91,
    // so the 6791 case compares with whatever the lookup returns for that key.
    const std::vector<Case> kCases = {
        {6784, {Text2(ItemRepairWin::kFinishedKey)}, 950},
        {6785, {Text2(ItemRepairWin::kCancelledKey), Text2(0xB2F6D62F)}, 400},
        {6786, {Text2(ItemRepairWin::kCancelledKey), Text2(0xF0406790)}, 400},
        {6787, {Text2(ItemRepairWin::kCancelledKey), Text2(0xB2F6D62F)}, 400},
        {6788, {Text2(ItemRepairWin::kCancelledKey), Text2(0xB2F6D62F)}, 400},
        {6790, {Text2(ItemRepairWin::kCancelledKey), Text2(0x6DD186D7)}, 400},
        {6791, {Text2(ItemRepairWin::kCancelledKey), Text2(0x1D603E91)}, 400},
        {6792, {Text2(ItemRepairWin::kCancelledKey), Text2(0xC11AD1D7)}, 400},
        {6793, {Text2(ItemRepairWin::kCancelledKey), GetTextByHash(0xD4D93C40)}, 400},
        {6789, {Text2(ItemRepairWin::kCancelledKey)}, 400},
    };
    ItemDurabilityWatcher* pkWatcher = InstallDurabilityWatcher(&m_kGame);
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.usResult);
        // Every case gets a new bow at 400, so the 950 written by the success case can't leak into
        // the next one.
        Stock(400);
        m_pkWin->SetKit(kKitSlot);
        ASSERT_TRUE(m_pkWin->SetTarget(MakeLocation(kInvEquipment, 13)));
        m_pkWin->Confirm();
        ASSERT_TRUE(m_pkWin->IsRequestSent());
        m_kGame.m_kPrinted.clear();
        // Eight bytes, low byte first: the new durability 0x000003B6 = 950, the location 0x200D,
        // and the result, for example 6784 = 0x1A80 as 0x80, 0x1A. The failing cases carry 950 as
        // well, which proves that the value is ignored unless the result is a success.
        Deliver(pkWatcher, 54, {0xB6, 0x03, 0, 0, 13, 0x20, static_cast<uint8_t>(k.usResult), static_cast<uint8_t>(k.usResult >> 8)});
        EXPECT_EQ(m_kGame.m_kPrinted, k.kPrinted);
        EXPECT_EQ(static_cast<ChargedValueItem*>(m_spBow.get())->GetValue(), k.uiValueAfter);
        EXPECT_FALSE(m_pkWin->IsRequestSent());
    }
    // A short result and other departments are not acted on.
    m_kGame.m_kPrinted.clear();
    // Three bytes can't hold the durability, let alone the location and result, so nothing may be
    // printed.
    Deliver(pkWatcher, 54, {1, 2, 3});
    EXPECT_FALSE(pkWatcher->OnPacket(13, 54, ByteReader()));
    EXPECT_TRUE(m_kGame.m_kPrinted.empty());
    // 12/55 sets the equipped item's durability.
    Deliver(pkWatcher, 55, {0x2C, 0x01, 0, 0});
    // 0x012C is 300. The message carries no location; it is applied to the bow left in the
    // equipment by the last case.
    EXPECT_EQ(static_cast<ChargedValueItem*>(m_spBow.get())->GetValue(), 300u);
}

TEST_F(ItemRepairWinTest, TheWatcherWarnsByValueAndRepeatsThePercentage)
{
    Stock(12);
    ItemDurabilityWatcher* pkWatcher = InstallDurabilityWatcher(&m_kGame);
    auto* pkBow = static_cast<ChargedValueItem*>(m_spBow.get());
    // The argument is the current time in seconds, not the time passed since the last call; later
    // calls must go on counting upwards.
    pkWatcher->Update(1.0f);
    // 12 of 1000 is the 1 % mark: its warning, no value warning above 10.
    EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"LongBow has 1% of its durability left."});
    pkBow->SetValue(9);
    pkWatcher->Update(2.0f);
    // The value is still 9, so this second call must not print the value warning again.
    pkWatcher->Update(3.0f);
    // One warning with 9 (the percentage is 0 of 1000: the broken-percentage warning comes once too).
    EXPECT_EQ(std::count(m_kGame.m_kPrinted.begin(), m_kGame.m_kPrinted.end(), "Durability 9: LongBow is wearing out."), 1);

    m_kGame.m_kPrinted.clear();
    pkBow->SetValue(300);
    const std::string kThirty = "LongBow has 30% of its durability left.";
    std::vector<float> kWarnedAt;
    // Steps of 0.5 are exact in a float, so the recorded times can be compared without rounding
    // drift.
    for (float t = 10.0f; t <= 40.0f; t += 0.5f)
    {
        const size_t uiBefore = m_kGame.m_kPrinted.size();
        pkWatcher->Update(t);
        if (m_kGame.m_kPrinted.size() > uiBefore)
        {
            EXPECT_EQ(m_kGame.m_kPrinted.back(), kThirty);
            kWarnedAt.push_back(t);
        }
    }
    // At once, then each time more than 5 seconds passed since the last one.
    ASSERT_GE(kWarnedAt.size(), 5u);
    EXPECT_EQ(kWarnedAt[0], 10.0f);
    // A gap of exactly 5.0 is not yet enough, so the next half-second step gives 5.5: 10.0, 15.5,
    // 21.0, 26.5, 32.0 are the first five times.
    for (size_t i = 1; i < kWarnedAt.size(); ++i)
        EXPECT_FLOAT_EQ(kWarnedAt[i] - kWarnedAt[i - 1], 5.5f);
}

// A broken item (value 0, 0 %) is told at once and then repeated every 5 seconds until five
// warnings of the shared count were given; then the repeat is disarmed and it stays quiet.
TEST_F(ItemRepairWinTest, ABrokenItemsWarningStopsAfterFiveWarnings)
{
    // Starts at the 30% mark so that the drop to 0 is a change the watcher sees, rather than its
    // first look at the item.
    Stock(300);
    ItemDurabilityWatcher* pkWatcher = InstallDurabilityWatcher(&m_kGame);
    auto* pkBow = static_cast<ChargedValueItem*>(m_spBow.get());
    pkWatcher->Update(1.0f);
    ASSERT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"LongBow has 30% of its durability left."});
    m_kGame.m_kPrinted.clear();
    pkBow->SetValue(0);
    const std::string kBroken = "Durability 0: LongBow is broken.";
    pkWatcher->Update(2.0f);
    // The value's warning and the 0 % mark's warning.
    EXPECT_EQ(m_kGame.m_kPrinted, (std::vector<std::string>{kBroken, kBroken}));
    m_kGame.m_kPrinted.clear();
    std::vector<float> kRepeatedAt;
    for (float t = 2.5f; t <= 60.0f; t += 0.5f)
    {
        const size_t uiBefore = m_kGame.m_kPrinted.size();
        pkWatcher->Update(t);
        if (m_kGame.m_kPrinted.size() > uiBefore)
            kRepeatedAt.push_back(t);
    }
    // The two lines at 2.0 count as the first two warnings and these three bring the total to
    // five. The gaps are 5.5 for the same reason as above, and the loop runs on to 60 to show that
    // no 24.0 follows.
    EXPECT_EQ(kRepeatedAt, (std::vector<float>{7.5f, 13.0f, 18.5f}));
    EXPECT_FALSE(pkWatcher->IsRepeatArmed());
    // The count is back at 0 once the repeat is disarmed, not left at five.
    EXPECT_EQ(pkWatcher->GetRepeatCount(), 0u);
}
