// The guild tournament's storage window and skill windows built from their sample scenes and made
// through the window registry: the storage's moves (12/11 to the bag, 12/13 for a split only, 12/3
// from the bag, whole or counted), its refusals (full bag, foreign drags), money drawn (12/38, low
// word first) and the one 29/160 per close; the skill window's pages by kind, cost gating (equal
// points suffice), the 29/207 body, cool time on every slot of the skill, and the compact icon's
// turns.
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/guild/tournament/GTTSkillWin.h"
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/guild/SampleTournamentItemScenes.h"
#include "client/windows/skills/SkillSlotButton.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace gtitems_tests
{
constexpr uint16_t GtikStack = 1000;   // class 0, stacks of up to 50
constexpr uint16_t GtikSingle = 1005;  // class 5, one per slot
constexpr uint16_t GtikStoreBase = 4 << 10;
constexpr uint16_t GtikBagBase = 9 << 10;

class GtiGame : public StorageWinOwner
{
public:
    void ClearEscapeUnhandled() override {}
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }
    void SendRequest(const WindowRequest& kRequest) override { m_kSent.push_back(kRequest); }
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override
    {
        m_pkCountFor = pkAnswerTo;
        m_uiCountCommand = uiCommand;
        m_uiCountMaximum = uiMaximum;
        m_uiCountCaption = uiCaptionKey;
        m_uiCountMode = uiFlag;
        ++m_iCountOpened;
    }
    uint32_t GetCalculatorValue() const override { return m_uiCalculatorValue; }
    bool IsShiftHeld() const override { return m_bShift; }
    void PlayItemSound(uint16_t usItemId) override { m_kSounds.push_back(usItemId); }
    void CloseStorageWin() override {}
    void CloseAcademyStorageWin() override {}
    bool IsInventoryWinShown() const override { return true; }
    void ToggleInventoryWin() override {}
    void SetInventoryMode(int32_t iMode) override { m_iMode = iMode; }
    bool IsGuildMaster() const override { return false; }
    bool IsOwnAcademyMaster() const override { return false; }
    bool IsGuildTournamentRunning() const override { return false; }

    std::vector<WindowRequest> m_kSent;
    std::vector<std::string> m_kPrinted;
    std::vector<uint16_t> m_kSounds;
    PgWin* m_pkCountFor = nullptr;
    uintptr_t m_uiCountCommand = 0;
    uint32_t m_uiCountMaximum = 0;
    uint32_t m_uiCountCaption = 0;
    uint32_t m_uiCountMode = 0;
    int m_iCountOpened = 0;
    uint32_t m_uiCalculatorValue = 0;
    bool m_bShift = false;
    int32_t m_iMode = -1;
};

// The owner the storage window tells its texts (event 24).
struct GtiOwner : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == GuildTournamentStorageWin::kNoticeEvent && uiData != 0)
            kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    std::vector<std::string> kTexts;
};

ItemObjectPtr GtiItem(uint16_t usId, uint8_t ucCount)
{
    ItemObjectPtr spItem = CreateItemById(usId);
    if (spItem)
        spItem->SetCount(ucCount);
    return spItem;
}

std::vector<uint8_t> GtiU16s(std::initializer_list<uint16_t> k)
{
    std::vector<uint8_t> kOut;
    for (uint16_t us : k)
    {
        kOut.push_back(uint8_t(us));
        kOut.push_back(uint8_t(us >> 8));
    }
    return kOut;
}

std::vector<uint8_t> GtiWithU32(std::vector<uint8_t> k, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        k.push_back(uint8_t(ui >> (8 * i)));
    return k;
}

DragSlotIcon GtiDrag(int32_t iKind, uint32_t uiSource, const ItemObject* pkItem, uint32_t uiCount)
{
    DragSlotIcon kIcon;
    kIcon.m_iKind = iKind;
    kIcon.m_auiValues[0] = uiSource;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    kIcon.m_auiValues[3] = uiCount;
    return kIcon;
}

// A text control's text ("" for none).
std::string GtiShown(const PgWinText* pkText)
{
    const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}

// A GuildTournamentSkill row: number, id, cost, kind at 38, cool time (ms) at 42.
TableRowBuilder GtiSkillRow(uint16_t usNumber, uint16_t usId, uint16_t usCost, int32_t iKind, uint32_t uiCoolMs)
{
    TableRowBuilder kRow;
    kRow.PutU16(usNumber).PutU16(usId).PutU16(usCost).PutZeros(32).PutU32(static_cast<uint32_t>(iKind)).PutU32(uiCoolMs);
    kRow.PutZeros(261 - 46);
    return kRow;
}

// Its GuildTournamentSkillDesc row: number, id, icon cell, icon sheet.
TableRowBuilder GtiDescRow(uint16_t usNumber, uint16_t usId, int32_t iIcon)
{
    TableRowBuilder kRow;
    kRow.PutU16(usNumber).PutU16(usId).PutU32(static_cast<uint32_t>(iIcon)).PutText("SkillIcon", 32);
    kRow.PutZeros(691 - 40);
    return kRow;
}
}  // namespace gtitems_tests

using namespace gtitems_tests;

class GuildTournamentItemWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_kTables.Ready());
        ASSERT_TRUE(WriteSampleTournamentItemScenes(m_kDir));
        hudtest::LoadTexts(m_kProgram.Root(), {{GuildTournamentStorageWin::kBagFullKey, "bag full"},
                                               {GuildTournamentStorageWin::kRefusedDropKey, "not here"},
                                               {GuildTournamentStorageWin::kTitleKey, "Guild storage"}});
        hudtest::LoadTexts(m_kProgram.Root(), {{GuildTournamentStorageWin::kCountText2Key, "Count %d"}}, true);
        GuildTournamentStorage::Get().Clear();
        Inventory::Reset();
        GetGuildTournamentStorageHooks().kGame = [this]() -> StorageWinOwner* { return &m_kGame; };
        GetGuildTournamentStorageHooks().kCountDialogMode = [this] { return m_uiDialogMode; };
        GetGuildTournamentStorageHooks().kSplitModifierHeld = [this] { return m_kGame.m_bShift; };
        GetGTTSkillWinHooks().kSendZone = [this](int iDepartment, int iCommand, std::span<const uint8_t> kBody) {
            m_kZone.push_back(WindowRequest{uint8_t(iDepartment), uint8_t(iCommand), {kBody.begin(), kBody.end()}});
        };
        MoneyWinAmount() = 0;
    }
    void TearDown() override
    {
        GetGuildTournamentStorageHooks() = {};
        GetGTTSkillWinHooks() = {};
        GuildTournamentStorage::Get().Clear();
        GuildTournamentSkillTable::Release();
        GuildTournamentSkillDescTable::Release();
        Ui().Release();
        WindowTest::TearDown();
    }
    GuildTournamentStorageWin* MakeStorage()
    {
        RegisterBuiltGameWindows();
        auto* pkWin = dynamic_cast<GuildTournamentStorageWin*>(
            CreateRegisteredGameWindow(GuildWindowClass::kTournamentStorage, &m_kOwner, 0));
        EXPECT_NE(pkWin, nullptr);
        if (pkWin != nullptr)
            Ui().OpenWindow(pkWin);
        return pkWin;
    }
    void LoadSkills(const std::vector<TableRowBuilder>& kSkills, const std::vector<TableRowBuilder>& kDescs)
    {
        const std::string kData = m_kProgram.Root().string() + "/";
        DataTableWriter kSkillWriter(GuildTournamentSkillTable::kLayoutId);
        for (const TableRowBuilder& kRow : kSkills)
            ASSERT_TRUE(kSkillWriter.AddRow(kRow));
        ASSERT_TRUE(kSkillWriter.WriteFile((kData + "Skill.qzt").c_str()));
        ASSERT_TRUE(GuildTournamentSkillTable::Load((kData + "Skill.qzt").c_str()));
        DataTableWriter kDescWriter(GuildTournamentSkillDescTable::kLayoutId);
        for (const TableRowBuilder& kRow : kDescs)
            ASSERT_TRUE(kDescWriter.AddRow(kRow));
        ASSERT_TRUE(kDescWriter.WriteFile((kData + "Desc.qzt").c_str()));
        ASSERT_TRUE(GuildTournamentSkillDescTable::Load((kData + "Desc.qzt").c_str()));
    }
    // Eleven skills of kind 1 (ids 101-111, cost 10 x n) and two of kind 0 (ids 201, 202), one
    // of kind 1 listed twice (id 103 at rows 2 and 12) for the cool time.
    void LoadSampleSkills()
    {
        std::vector<TableRowBuilder> kSkills;
        std::vector<TableRowBuilder> kDescs;
        for (uint16_t n = 1; n <= 11; ++n)
        {
            kSkills.push_back(GtiSkillRow(n, uint16_t(100 + n), uint16_t(10 * n), 1, 4000));
            kDescs.push_back(GtiDescRow(n, uint16_t(100 + n), n));
        }
        kSkills.push_back(GtiSkillRow(20, 201, 5, 0, 2000));
        kDescs.push_back(GtiDescRow(20, 201, 20));
        kSkills.push_back(GtiSkillRow(21, 202, 7, 0, 2000));
        kDescs.push_back(GtiDescRow(21, 202, 21));
        LoadSkills(kSkills, kDescs);
    }
    GTTSkillWin* MakeSkillWindows()
    {
        RegisterBuiltGameWindows();
        m_pkMini = dynamic_cast<GTTMiniSkillWin*>(CreateRegisteredGameWindow(GuildWindowClass::kTournamentMiniSkill, nullptr, 0));
        auto* pkWin = dynamic_cast<GTTSkillWin*>(CreateRegisteredGameWindow(GuildWindowClass::kTournamentSkill, nullptr, 0));
        EXPECT_NE(m_pkMini, nullptr);
        EXPECT_NE(pkWin, nullptr);
        return pkWin;
    }

    hudtest::ProgramFolder m_kProgram;
    ItemTableScope m_kTables;
    GtiGame m_kGame;
    GtiOwner m_kOwner;
    uint32_t m_uiDialogMode = GuildTournamentStorageWin::kCountDialogMode;
    std::vector<WindowRequest> m_kZone;
    GTTMiniSkillWin* m_pkMini = nullptr;
};

// ---- Storage --------------------------------------------------------------------------------------

TEST_F(GuildTournamentItemWindowsTest, StorageShowsTheTableAndTheCount)
{
    GuildTournamentStorage::Get().SetItem(GtiItem(GtikStack, 7).get(), 0);
    GuildTournamentStorage::Get().SetItem(GtiItem(GtikSingle, 1).get(), 35);
    GuildTournamentStorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    for (uint32_t n = 0; n < GuildTournamentStorageWin::kSlots; ++n)
        ASSERT_NE(pkWin->GetSlot(n), nullptr) << n;
    pkWin->Refresh();
    EXPECT_TRUE(pkWin->GetSlot(0)->IsEnabled());
    EXPECT_TRUE(pkWin->GetSlot(35)->IsEnabled());
    EXPECT_FALSE(pkWin->GetSlot(1)->IsEnabled()) << "an empty slot shows nothing";
    pkWin->ClearSlot(35);
    EXPECT_FALSE(pkWin->GetSlot(35)->IsEnabled());
    pkWin->ClearSlot(36);  // past the last slot: nothing
    ASSERT_NE(pkWin->GetCountText(), nullptr);
    EXPECT_STREQ(pkWin->GetCountText()->GetText(), "Count 0");
    pkWin->SetCount(12);
    EXPECT_STREQ(pkWin->GetCountText()->GetText(), "Count 12");
    GuildTournamentStorage::Get().SetMoney(123456789, 0);
    pkWin->Update(0.0f);
    EXPECT_STREQ(pkWin->GetCoinText(0)->GetText(), "1");    // gems
    EXPECT_STREQ(pkWin->GetCoinText(1)->GetText(), "23");   // gold
    EXPECT_STREQ(pkWin->GetCoinText(3)->GetText(), "789");  // copper
}

TEST_F(GuildTournamentItemWindowsTest, RightClickTakesTheItemToTheBagOrSaysTheBagIsFull)
{
    GuildTournamentStorage::Get().SetItem(GtiItem(GtikSingle, 1).get(), 4);
    GuildTournamentStorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotRightClick, 7);  // empty slot
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotRightClick, 4);
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{12, 11, GtiU16s({GtikStoreBase | 4, GtikBagBase | 0})}));
    EXPECT_EQ(m_kGame.m_kSounds, std::vector<uint16_t>{GtikSingle});

    // Every unlocked bag slot taken: the text, no request.
    for (uint32_t uiSlot = 0; uiSlot < 96; ++uiSlot)
        Inventory::Get().PlaceItem(kInvBag, GtiItem(GtikSingle, 1).get(), uiSlot);
    m_kGame.m_kSent.clear();
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotRightClick, 4);
    EXPECT_TRUE(m_kGame.m_kSent.empty());
    EXPECT_EQ(m_kGame.m_kPrinted, std::vector<std::string>{"bag full"});
}

TEST_F(GuildTournamentItemWindowsTest, OnlyASplitMovesInsideTheStorage)
{
    ItemObjectPtr spStack = GtiItem(GtikStack, 5);
    GuildTournamentStorage::Get().SetItem(spStack.get(), 2);
    GuildTournamentStorage::Get().SetItem(GtiItem(GtikSingle, 1).get(), 3);
    GuildTournamentStorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);

    // A plain click lifts the whole stack (kind 13); dropped on another slot it does not move.
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotClick, 2);
    EXPECT_EQ(pkWin->GetDragIcon().m_iKind, 13);
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[3], 5u);
    EXPECT_FALSE(pkWin->DropOnSlot(pkWin->GetDragIcon(), 9));
    EXPECT_TRUE(m_kGame.m_kSent.empty());

    // With the split key: a single item does nothing, a stack asks for at most count - 1.
    m_kGame.m_bShift = true;
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotClick, 3);
    EXPECT_EQ(m_kGame.m_iCountOpened, 0);
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotClick, 2);
    ASSERT_EQ(m_kGame.m_iCountOpened, 1);
    EXPECT_EQ(m_kGame.m_pkCountFor, pkWin);
    EXPECT_EQ(m_kGame.m_uiCountCommand, GuildTournamentStorageWin::kSplitCount);
    EXPECT_EQ(m_kGame.m_uiCountMaximum, 4u);
    EXPECT_EQ(m_kGame.m_uiCountCaption, GuildTournamentStorageWin::kSplitCaptionKey);
    EXPECT_EQ(m_kGame.m_uiCountMode, 3u);
    EXPECT_TRUE(pkWin->IsSplitPending());
    m_kGame.m_bShift = false;
    pkWin->OnEvent5(GuildTournamentStorageWin::kSplitCount, 3);
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[0], 2u);
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[3], 3u);
    m_kGame.m_uiCalculatorValue = 3;
    EXPECT_TRUE(pkWin->DropOnSlot(pkWin->GetDragIcon(), 9));
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{12, 13, GtiWithU32(GtiU16s({GtikStoreBase | 2, GtikStoreBase | 9}), 3)}));
    EXPECT_FALSE(pkWin->IsSplitPending());

    // A split whose count dialog was last opened in another mode is refused.
    m_kGame.m_bShift = true;
    pkWin->OnEvent5(GuildTournamentStorageWin::kSlotClick, 2);
    m_kGame.m_bShift = false;
    pkWin->OnEvent5(GuildTournamentStorageWin::kSplitCount, 2);
    m_uiDialogMode = 2;
    EXPECT_FALSE(pkWin->DropOnSlot(pkWin->GetDragIcon(), 10));
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);
    // A count of 0 lifts nothing.
    pkWin->OnEvent5(GuildTournamentStorageWin::kSplitCount, 0);
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[3], 2u);
}

TEST_F(GuildTournamentItemWindowsTest, BagItemsGoInWholeOrCountedAndOtherDragsAreRefused)
{
    ItemObjectPtr spBag = GtiItem(GtikStack, 9);
    Inventory::Get().PlaceItem(kInvBag, spBag.get(), 6);
    GuildTournamentStorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_TRUE(pkWin->DropOnSlot(GtiDrag(0, 6, Inventory::Get().GetItem(kInvBag, 6), 9), 0));
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{12, 3, GtiWithU32(GtiU16s({GtikBagBase | 6}), 9)}));
    EXPECT_EQ(m_kGame.m_kSounds, std::vector<uint16_t>{GtikStack}) << "the dragged item's sound";

    // With the split key the count dialog asks first; its answer sends the count.
    m_kGame.m_bShift = true;
    EXPECT_FALSE(pkWin->DropOnSlot(GtiDrag(0, 6, Inventory::Get().GetItem(kInvBag, 6), 9), 0));
    EXPECT_EQ(m_kGame.m_uiCountCommand, GuildTournamentStorageWin::kBagCount);
    EXPECT_EQ(m_kGame.m_uiCountMaximum, 9u);
    EXPECT_EQ(m_kGame.m_uiCountCaption, GuildTournamentStorageWin::kBagCountCaptionKey);
    pkWin->OnEvent5(GuildTournamentStorageWin::kBagCount, 0);
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u) << "a count of 0 sends nothing";
    pkWin->OnEvent5(GuildTournamentStorageWin::kBagCount, 4);
    ASSERT_EQ(m_kGame.m_kSent.size(), 2u);
    EXPECT_EQ(m_kGame.m_kSent[1], (WindowRequest{12, 3, GtiWithU32(GtiU16s({GtikBagBase | 6}), 4)}));
    m_kGame.m_bShift = false;

    // A drag whose item is not at its source any more moves nothing.
    ItemObjectPtr spGone = GtiItem(GtikStack, 2);
    EXPECT_FALSE(pkWin->DropOnSlot(GtiDrag(0, 7, spGone.get(), 2), 0));
    EXPECT_EQ(m_kGame.m_kSent.size(), 2u);

    // Anything else (an NPC storage item, kind 6) is refused with the text to the owner.
    EXPECT_FALSE(pkWin->DropOnSlot(GtiDrag(6, 1, nullptr, 1), 0));
    EXPECT_EQ(m_kOwner.kTexts, std::vector<std::string>{"not here"});
    EXPECT_EQ(m_kGame.m_kSent.size(), 2u);
}

TEST_F(GuildTournamentItemWindowsTest, DrawSendsTheAmountLowWordFirstAndEveryCloseTellsTheZoneOnce)
{
    GuildTournamentStorageWin* pkWin = MakeStorage();
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(GuildTournamentStorageWin::kDraw, 0);
    ASSERT_NE(pkWin->GetMoneyWin(), nullptr);
    EXPECT_TRUE(Ui().IsOpen(pkWin->GetMoneyWin()));
    const int64_t iAmount = 0x0000000500000007;
    pkWin->OnEvent5(GuildTournamentStorageWin::kDrawAmount, reinterpret_cast<uintptr_t>(&iAmount));
    ASSERT_EQ(m_kGame.m_kSent.size(), 1u);
    EXPECT_EQ(m_kGame.m_kSent[0], (WindowRequest{12, 38, {7, 0, 0, 0, 5, 0, 0, 0}}));
    Ui().CloseWindow(pkWin->GetMoneyWin());

    // The page tab and the coin buttons do nothing.
    pkWin->OnEvent5(GuildTournamentStorageWin::kPageTab, 0);
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kGame.m_kSent.size(), 1u);

    // The close button: closed, mode 0, 29/160 with no body; a second close sends nothing.
    pkWin->OnEvent5(GuildTournamentStorageWin::kClose, 0);
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_EQ(m_kGame.m_iMode, 0);
    ASSERT_EQ(m_kGame.m_kSent.size(), 2u);
    EXPECT_EQ(m_kGame.m_kSent[1], (WindowRequest{29, 160, {}}));
    pkWin->OnEvent5(GuildTournamentStorageWin::kClose, 0);
    EXPECT_EQ(m_kGame.m_kSent.size(), 2u);
    // Any other close of the open window (the game's closing) tells the zone as well.
    Ui().OpenWindow(pkWin);
    Ui().CloseWindow(pkWin);
    EXPECT_EQ(m_kGame.m_kSent.size(), 3u);
}

// ---- Skills ---------------------------------------------------------------------------------------

TEST_F(GuildTournamentItemWindowsTest, PagesHoldTheFirstNineSkillsOfTheirKind)
{
    LoadSampleSkills();
    GTTSkillWin* pkWin = MakeSkillWindows();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_EQ(pkWin->GetKind(), 1);
    for (uint32_t n = 0; n < GTTSkillWin::kSlots; ++n)
    {
        EXPECT_EQ(pkWin->GetShownRow(1, n), int32_t(n)) << n;
        EXPECT_EQ(pkWin->GetShownRow(0, n), -1) << n;
        ASSERT_NE(pkWin->GetCostText(n), nullptr);
        EXPECT_EQ(std::string(pkWin->GetCostText(n)->GetText()), std::to_string(10 * (n + 1)));
        EXPECT_EQ(pkWin->GetSlotButton(1, n)->GetTournamentKey(), int32_t(101 + n));
    }
    EXPECT_EQ(pkWin->GetLastRow(), 8);
    // The page buttons change nothing: skills 10 and 11 of kind 1 stay out of reach.
    pkWin->OnEvent5(GTTSkillWin::kCmdNextPage, 0);
    pkWin->OnEvent5(GTTSkillWin::kCmdPrevPage, 0);
    EXPECT_EQ(pkWin->GetShownRow(1, 8), 8);

    // The second tab: two skills, the other seven slots empty and disabled.
    pkWin->OnEvent5(GTTSkillWin::kCmdTab2, 0);
    EXPECT_EQ(pkWin->GetKind(), 0);
    EXPECT_EQ(pkWin->GetShownRow(0, 0), 11);
    EXPECT_EQ(pkWin->GetShownRow(0, 1), 12);
    EXPECT_STREQ(pkWin->GetCostText(1)->GetText(), "7");
    for (uint32_t n = 2; n < GTTSkillWin::kSlots; ++n)
    {
        EXPECT_EQ(pkWin->GetShownRow(0, n), -1) << n;
        EXPECT_FALSE(pkWin->GetSlotButton(0, n)->IsEnabled()) << n;
        EXPECT_EQ(GtiShown(pkWin->GetCostText(n)), "") << n;
    }
    EXPECT_EQ(pkWin->GetShownRow(1, 0), -1) << "the first tab's buttons are emptied";
    pkWin->OnEvent5(GTTSkillWin::kCmdTab1, 0);
    EXPECT_EQ(pkWin->GetShownRow(1, 0), 0);
}

TEST_F(GuildTournamentItemWindowsTest, ASkillIsUsedOnlyWhenThePointsCoverItsCost)
{
    LoadSampleSkills();
    GTTSkillWin* pkWin = MakeSkillWindows();
    ASSERT_NE(pkWin, nullptr);
    struct Case
    {
        int32_t iPoints;
        uint32_t uiSlot;
        bool bSent;
    };
    // Slot 2 shows skill 103 for 30 points.
    const Case akCases[] = {{0, 2, false}, {29, 2, false}, {30, 2, true}, {31, 2, true}, {500, 9, false}};
    for (const Case& kCase : akCases)
    {
        m_kZone.clear();
        pkWin->SetPoints(kCase.iPoints);
        pkWin->OnEvent5(GTTSkillWin::kCmdUse, kCase.uiSlot);
        ASSERT_EQ(m_kZone.size(), kCase.bSent ? 1u : 0u) << kCase.iPoints;
        if (kCase.bSent)
            EXPECT_EQ(m_kZone[0], (WindowRequest{29, 207, GtiU16s({103})}));
    }
    EXPECT_STREQ(pkWin->GetPointsText()->GetText(), "500");
    // An empty slot of the second tab sends nothing whatever the points.
    pkWin->OnEvent5(GTTSkillWin::kCmdTab2, 0);
    m_kZone.clear();
    pkWin->OnEvent5(GTTSkillWin::kCmdUse, 5);
    EXPECT_TRUE(m_kZone.empty());
    pkWin->OnEvent5(GTTSkillWin::kCmdUse, 0);
    EXPECT_EQ(m_kZone, (std::vector<WindowRequest>{{29, 207, GtiU16s({201})}}));
}

TEST_F(GuildTournamentItemWindowsTest, CoolTimeSweepsEverySlotOfTheSkillFromTheFrameTime)
{
    // Skill 103 twice on the page (rows 2 and 4), skill 104 once.
    LoadSkills({GtiSkillRow(1, 101, 1, 1, 1000), GtiSkillRow(2, 102, 1, 1, 1000), GtiSkillRow(3, 103, 1, 1, 3000),
                GtiSkillRow(4, 104, 1, 1, 1000), GtiSkillRow(3, 103, 1, 1, 3000)},
               {GtiDescRow(1, 101, 1), GtiDescRow(2, 102, 2), GtiDescRow(3, 103, 3), GtiDescRow(4, 104, 4), GtiDescRow(3, 103, 3)});
    GTTSkillWin* pkWin = MakeSkillWindows();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_EQ(pkWin->GetShownRow(1, 4), 4);
    SetTestWindowClock(250.0f, 0.0f);
    pkWin->StartCoolTime(103);
    for (uint32_t n = 0; n < 5; ++n)
    {
        CoolTimeSweep* pkSweep = pkWin->GetSlotButton(1, n)->GetSweep();
        const bool bSweeping = pkSweep != nullptr && pkSweep->IsRunning();
        EXPECT_EQ(bSweeping, n == 2 || n == 4) << n;
        if (!bSweeping)
            continue;
        // Three seconds (3000 ms) from the frame time.
        EXPECT_FLOAT_EQ(pkSweep->GetStartTime(), 250.0f);
        pkSweep->Update(252.9f);
        EXPECT_TRUE(pkSweep->IsRunning()) << n;
        pkSweep->Update(253.01f);
        EXPECT_FALSE(pkSweep->IsRunning()) << n;
    }
    // An id no row has starts nothing.
    pkWin->StartCoolTime(999);
    EXPECT_EQ(pkWin->GetSlotButton(1, 0)->GetSweep(), nullptr);
}

TEST_F(GuildTournamentItemWindowsTest, TheCompactIconAndTheFullWindowTakeTurns)
{
    LoadSampleSkills();
    GTTSkillWin* pkWin = MakeSkillWindows();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_EQ(FindGTTSkillWin(), pkWin);
    ASSERT_EQ(FindGTTMiniSkillWin(), m_pkMini);
    m_pkMini->SetPoints(40);
    EXPECT_STREQ(m_pkMini->GetPointsText()->GetText(), "40");
    Ui().OpenWindow(pkWin);
    // The close button brings the icon back; so does any other close of the open window.
    pkWin->OnEvent5(GTTSkillWin::kCmdClose, 0);
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_TRUE(Ui().IsOpen(m_pkMini));
    Ui().CloseWindow(m_pkMini);
    Ui().OpenWindow(pkWin);
    Ui().CloseWindow(pkWin);
    EXPECT_TRUE(Ui().IsOpen(m_pkMini));
    // A reset closes both without the icon coming back.
    Ui().OpenWindow(pkWin);
    GTTSkillWin::CloseBoth();
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_FALSE(Ui().IsOpen(m_pkMini));
}

// The compact icon answers a left click let go over its icon: the icon goes and the full window
// comes; a button still held, or let go beside the icon, changes nothing.
TEST_F(GuildTournamentItemWindowsTest, ALeftClickLetGoOverTheCompactIconOpensTheFullWindow)
{
    LoadSampleSkills();
    GTTSkillWin* pkWin = MakeSkillWindows();
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(m_pkMini));
    ASSERT_NE(m_pkMini->GetIcon(), nullptr);
    UiRect kIcon;
    m_pkMini->GetIcon()->GetScreenRect(kIcon);
    const int32_t iX = (kIcon.m_iLeft + kIcon.m_iRight) / 2;
    const int32_t iY = (kIcon.m_iTop + kIcon.m_iBottom) / 2;
    float fNow = 10.0f;
    const auto Step = [&](int32_t iAtX, int32_t iAtY, bool bDown) {
        Frame(iAtX, iAtY, bDown);
        fNow += 0.1f;
        Ui().Update(fNow);
    };
    // Let go beside the icon (left of the window).
    Step(kIcon.m_iLeft - 40, iY, true);
    Step(kIcon.m_iLeft - 40, iY, false);
    EXPECT_TRUE(Ui().IsOpen(m_pkMini));
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    // Held over the icon: not yet.
    Step(iX, iY, true);
    Step(iX, iY, true);
    EXPECT_TRUE(Ui().IsOpen(m_pkMini));
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    // Let go over it.
    Step(iX, iY, false);
    EXPECT_FALSE(Ui().IsOpen(m_pkMini));
    EXPECT_TRUE(Ui().IsOpen(pkWin));
}
