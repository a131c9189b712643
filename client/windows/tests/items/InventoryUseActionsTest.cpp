// The inventory's item actions of a right click, an equip drop, an unequip and the count answers,
// checked by the request bytes they send: per service mode the use, sale, deposit and store offer
// with their refusals; equip and ring drops; unequip into the first free bag slot; the purchase
// dropped from a shop's list.
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace useactionstest
{
std::vector<WindowRequest>& Sent()
{
    static std::vector<WindowRequest> s_kSent;
    return s_kSent;
}
void Capture(const WindowRequest& kRequest)
{
    Sent().push_back(kRequest);
}

// Items of these tests (class, use kind, largest stack and the action columns).
enum : uint16_t
{
    kPotion = 2000,      // class 0, stacks to 50, used through the item-use node
    kArmour = 2001,      // class 6, equipped (use kind 0)
    kNoSale = 2002,      // class 0 stack, no NPC sale
    kNoTrade = 2003,     // class 0 stack, no trade
    kNoStorage = 2004,   // class 0 stack, no storage
    kDated = 2005,       // class 10 (expiry at record byte 2), a single item
    kRing = 2006,        // class 8, equipment kind 15
    kHouseItem = 2007,   // class 18, used through the node, opens the mini-house inventory
    kSingle = 2008,      // class 6 single item of use kind 3 (neither used nor equipped)
    kCheapStack = 2009,  // class 0, stacks to 20, buy price 300
};

struct UseItemRow
{
    uint16_t usId;
    uint32_t uiClass;
    uint32_t uiUseKind;
    uint32_t uiMaxStack;
    uint32_t uiEquipKind = 0;
    uint32_t uiBuyPrice = 0;
    uint8_t ucNoTrade = 0;
    uint8_t ucNoNpcSale = 0;
    uint8_t ucNoStorage = 0;
};

class UseItemTables
{
public:
    UseItemTables()
    {
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_useact_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::create_directories(m_kRoot);
        DataFileChecksums::GetInstance().Reset();
        const UseItemRow akRows[] = {
            {kPotion, 0, 1, 50},
            {kArmour, 6, 0, 1},
            {kNoSale, 0, 3, 50, 0, 0, 0, 1, 0},
            {kNoTrade, 0, 3, 50, 0, 0, 1, 0, 0},
            {kNoStorage, 0, 3, 50, 0, 0, 0, 0, 1},
            {kDated, 10, 3, 1},
            {kRing, 8, 0, 1, 15},
            {kHouseItem, 18, 1, 1},
            {kSingle, 6, 3, 1},
            {kCheapStack, 0, 3, 20, 0, 300},
        };
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        for (const UseItemRow& kRow : akRows)
        {
            TableRowBuilder kBuilder;
            kBuilder.PutU16(kRow.usId).PutText("item", 32).PutText("item", 64);
            kBuilder.PutU32(kRow.uiUseKind).PutU32(kRow.uiClass).PutU32(kRow.uiMaxStack).PutU32(kRow.uiEquipKind);
            kBuilder.PutZeros(203 - 114).PutU32(kRow.uiBuyPrice).PutZeros(269 - 207);
            kBuilder.PutU8(kRow.ucNoTrade).PutU8(0).PutU8(kRow.ucNoNpcSale).PutU8(kRow.ucNoStorage).PutZeros(400 - 273);
            kInfo.AddRow(kBuilder);
            kView.AddRow(TableRowBuilder().PutU16(kRow.usId).PutText("item", 32).PutZeros(1600));
        }
        m_bReady = kInfo.WriteFile(Path("ItemInfo.qzt").c_str()) && kView.WriteFile(Path("ItemViewInfo.qzt").c_str()) &&
                   ItemInfoTable::Load(Path("ItemInfo.qzt").c_str()) && ItemViewInfoTable::Load(Path("ItemViewInfo.qzt").c_str());
        Inventory::Reset();
    }
    ~UseItemTables()
    {
        Inventory::Reset();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        std::error_code kError;
        std::filesystem::remove_all(m_kRoot, kError);
    }
    UseItemTables(const UseItemTables&) = delete;
    UseItemTables& operator=(const UseItemTables&) = delete;
    bool Ready() const { return m_bReady; }

private:
    std::string Path(const char* pcName) const { return (m_kRoot / pcName).string(); }
    std::filesystem::path m_kRoot;
    bool m_bReady = false;
};

class RecordingOwner : public InventoryActionOwner
{
public:
    bool HasCalculatorWin() const override { return true; }
    void OpenCalculatorWin(PgWin*, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey, uint32_t) override
    {
        m_kAsked.push_back({uiCommand, uiMaximum, uiCaptionKey});
    }
    uint32_t GetCalculatorValue() const override { return 0; }
    uint32_t GetCalculatorFlag() const override { return 1; }
    bool IsShiftHeld() const override { return m_bShift; }
    ItemRepairWin* GetItemRepairWin() override { return nullptr; }
    bool IsGuildMaster() const override { return false; }
    bool IsCtrlHeld() const override { return m_bCtrl; }
    bool IsShiftPressedThisFrame() const override { return m_bShiftPressed; }
    void UseThroughItemNode(uint32_t uiSlot) override { m_kNodeSlots.push_back(uiSlot); }
    void OpenMiniHouseInventory() override { ++m_iHouseOpened; }
    int32_t GetPrivateStoreMode() const override { return m_iStoreMode; }
    uint16_t GetPrivateStoreId() const override { return m_usStoreId; }
    void PrintSystemMessage(const char*) override { ++m_iPrinted; }

    struct Asked
    {
        uintptr_t uiCommand;
        uint32_t uiMaximum;
        uint32_t uiCaptionKey;
    };
    bool m_bShift = false;
    bool m_bCtrl = false;
    bool m_bShiftPressed = false;
    std::vector<uint32_t> m_kNodeSlots;
    int m_iHouseOpened = 0;
    int32_t m_iStoreMode = 0;
    uint16_t m_usStoreId = 0;
    int m_iPrinted = 0;
    std::vector<Asked> m_kAsked;
};

ItemObjectPtr UseStack(uint16_t usId, uint8_t ucCount)
{
    ItemObjectPtr spItem = CreateItemById(usId);
    if (spItem)
        spItem->SetCount(ucCount);
    return spItem;
}

using Bytes = std::vector<uint8_t>;

class InventoryUseActionsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_upTables = std::make_unique<UseItemTables>();
        ASSERT_TRUE(m_upTables->Ready());
        Sent().clear();
        SetInventoryRequestSender(&Capture);
        StorageSlots::Get().Clear();
        InventoryMode = 0;
        GetSystemOptions().ucOKMsgBoxRej = 0;
        m_pkWin = CreateInventoryWin(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
        m_pkWin->SetActionOwner(&m_kOwner);
        m_pkWin->ShowAllCells();
        Ui().OpenWindow(m_pkWin);
    }
    void TearDown() override
    {
        InventoryMode = 0;
        GetSystemOptions().ucOKMsgBoxRej = 0;
        PlayerCharData::Get().SetMoney(0);
        Ui().SetDrag(nullptr);
        if (Ui().IsAlive(m_pkWin))
            Ui().DestroyWindow(m_pkWin);
        SetInventoryRequestSender(nullptr);
        StorageSlots::Get().Clear();
        m_upTables.reset();
        WindowTest::TearDown();
    }
    // Puts the item in the bag slot and lets the cells follow.
    ItemObjectPtr Place(uint16_t usId, uint32_t uiSlot, uint8_t ucCount = 1)
    {
        ItemObjectPtr spItem = UseStack(usId, ucCount);
        EXPECT_TRUE(spItem) << usId;
        Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot);
        Ui().Update(1.0f);
        return spItem;
    }
    void RightClick(uint32_t uiSlot) { m_pkWin->OnEvent5(InventoryWin::kCmdBagUse, uiSlot); }
    static WindowRequest Request(uint8_t ucDepartment, uint8_t ucCommand, Bytes kBody)
    {
        return WindowRequest{ucDepartment, ucCommand, std::move(kBody)};
    }
    static std::vector<std::string> Describe(const std::vector<WindowRequest>& kRequests)
    {
        std::vector<std::string> kOut;
        for (const WindowRequest& k : kRequests)
        {
            std::string kLine = std::to_string(k.ucDepartment) + "/" + std::to_string(k.ucCommand) + ":";
            for (uint8_t uc : k.kBody)
                kLine += " " + std::to_string(uc);
            kOut.push_back(kLine);
        }
        return kOut;
    }

    std::unique_ptr<UseItemTables> m_upTables;
    RecordingOwner m_kOwner;
    InventoryWin* m_pkWin = nullptr;
};
}  // namespace useactionstest
using useactionstest::Bytes;
using useactionstest::InventoryUseActionsTest;
using useactionstest::Sent;
using namespace useactionstest;

// One right click per case on bag slot 4, by service mode and keys: what goes out, what is asked,
// what is refused.
TEST_F(InventoryUseActionsTest, ARightClickServesTheModeWithItsRequest)
{
    struct Case
    {
        const char* pcName;
        int32_t iMode;
        uint16_t usItem;
        uint8_t ucCount;
        bool bShift;
        bool bCtrl;
        bool bSkipConfirm;
        std::vector<std::string> kSent;
        int iPrinted;
        std::vector<uint32_t> kNodeSlots;
        uintptr_t uiAsked;  // the count dialog's answer command, 0 for none
    };
    const Case akCases[] = {
        {"use through the node", 0, kPotion, 5, false, false, false, {}, 0, {4}, 0},
        {"equip", 0, kArmour, 1, false, false, false, {"12/15: 4"}, 0, {}, 0},
        {"a use kind 3 item does nothing", 0, kSingle, 1, false, false, false, {}, 0, {}, 0},
        {"sell one of a stack", 1, kPotion, 5, false, false, false, {"12/6: 4 1 0 0 0"}, 0, {}, 0},
        {"Ctrl sells the stack", 1, kPotion, 5, false, true, false, {"12/6: 4 5 0 0 0"}, 0, {}, 0},
        {"Shift asks the count", 1, kPotion, 5, true, false, false, {}, 0, {}, 15},
        {"Shift skipping confirmations sells the stack", 1, kPotion, 5, true, false, true, {"12/6: 4 5 0 0 0"}, 0, {}, 0},
        {"a single item skipping confirmations", 1, kSingle, 1, false, false, true, {"12/6: 4 1 0 0 0"}, 0, {}, 0},
        {"no NPC sale", 1, kNoSale, 5, false, false, false, {}, 1, {}, 0},
        {"no trade", 1, kNoTrade, 5, false, false, false, {}, 1, {}, 0},
        {"deposit", 2, kPotion, 5, false, false, false, {"12/11: 4 36 0 24"}, 0, {}, 0},
        {"no storage", 2, kNoStorage, 5, false, false, false, {}, 1, {}, 0},
        {"no trade in the storage", 2, kNoTrade, 5, false, false, false, {}, 1, {}, 0},
        {"tournament storage refuses", 4, kPotion, 5, false, false, false, {}, 1, {}, 0},
        {"repair kit mode ignores", 6, kPotion, 5, false, false, false, {}, 0, {}, 0},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Sent().clear();
        m_kOwner = RecordingOwner();
        m_kOwner.m_bShift = k.bShift;
        m_kOwner.m_bCtrl = k.bCtrl;
        GetSystemOptions().ucOKMsgBoxRej = k.bSkipConfirm ? 1 : 0;
        InventoryMode = k.iMode;
        const ItemObjectPtr spItem = Place(k.usItem, 4, k.ucCount);
        RightClick(4);
        EXPECT_EQ(Describe(Sent()), k.kSent);
        EXPECT_EQ(m_kOwner.m_iPrinted, k.iPrinted);
        EXPECT_EQ(m_kOwner.m_kNodeSlots, k.kNodeSlots);
        if (k.uiAsked == 0)
            EXPECT_TRUE(m_kOwner.m_kAsked.empty());
        else
        {
            ASSERT_EQ(m_kOwner.m_kAsked.size(), 1u);
            EXPECT_EQ(m_kOwner.m_kAsked[0].uiCommand, k.uiAsked);
            EXPECT_EQ(m_kOwner.m_kAsked[0].uiMaximum, k.ucCount);
        }
        Inventory::Get().PlaceItem(kInvBag, nullptr, 4);
    }
}

TEST_F(InventoryUseActionsTest, ASaleAskedByCountOrBoxIsSentWithTheAnswer)
{
    InventoryMode = 1;
    const ItemObjectPtr spStack = Place(kPotion, 9, 7);
    m_kOwner.m_bShift = true;
    RightClick(9);
    ASSERT_EQ(m_kOwner.m_kAsked.size(), 1u);
    EXPECT_EQ(m_kOwner.m_kAsked[0].uiCaptionKey, 1284537471u);
    // A count of 0 is ignored; 3 sells three of slot 9.
    m_pkWin->OnEvent5(15, 0);
    EXPECT_TRUE(Sent().empty());
    m_pkWin->OnEvent5(15, 3);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/6: 9 3 0 0 0"}));

    // A single item without the skip option is asked about first: "no" sends nothing, "yes" one.
    Sent().clear();
    m_kOwner.m_bShift = false;
    const ItemObjectPtr spSingle = Place(kSingle, 11);
    RightClick(11);
    EXPECT_TRUE(Sent().empty());
    uint32_t uiNo = 1;
    m_pkWin->OnEvent(26, reinterpret_cast<uintptr_t>(&uiNo), nullptr);
    EXPECT_TRUE(Sent().empty());
    uint32_t uiYes = 0;
    m_pkWin->OnEvent(26, reinterpret_cast<uintptr_t>(&uiYes), nullptr);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/6: 11 1 0 0 0"}));
}

TEST_F(InventoryUseActionsTest, DatedItemsAreRefusedByShopAndStorageButAShiftPressPassesTheStorage)
{
    const ItemObjectPtr spDated = Place(kDated, 2);
    spDated->GetRecordForChange()[2] = 25;  // an expiry year set
    for (const int32_t iMode : {1, 2})
    {
        SCOPED_TRACE(iMode);
        m_kOwner = RecordingOwner();
        InventoryMode = iMode;
        RightClick(2);
        EXPECT_EQ(m_kOwner.m_iPrinted, 1);
        EXPECT_TRUE(Sent().empty());
    }
    // Without a date set (first byte 0) the shop buys it.
    spDated->GetRecordForChange()[2] = 0;
    m_kOwner = RecordingOwner();
    GetSystemOptions().ucOKMsgBoxRej = 1;
    InventoryMode = 1;
    RightClick(2);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/6: 2 1 0 0 0"}));

    // The storage's bans give way to a Shift press in this very frame.
    Sent().clear();
    spDated->GetRecordForChange()[2] = 25;
    const ItemObjectPtr spBanned = Place(kNoStorage, 3, 2);
    m_kOwner = RecordingOwner();
    m_kOwner.m_bShiftPressed = true;
    InventoryMode = 2;
    RightClick(3);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/11: 3 36 0 24"}));
}

TEST_F(InventoryUseActionsTest, DepositsGoToTheStoragesChosenSlotOrAreRefusedWhenFull)
{
    const ItemObjectPtr spStack = Place(kPotion, 5, 3);
    // The storage holds a partial stack of the potion in slot 2: the deposit joins it.
    const ItemObjectPtr spStored = UseStack(kPotion, 10);
    StorageSlots::Get().SetSlot(spStored.get(), 2);
    InventoryMode = 2;
    RightClick(5);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/11: 5 36 2 24"}));

    // The academy storage: its slot is sent as a type 0 location.
    Sent().clear();
    InventoryMode = 5;
    RightClick(5);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/11: 5 36 0 0"}));

    // A full storage prints the refusal and sends nothing.
    Sent().clear();
    std::vector<ItemObjectPtr> kFill;
    for (uint32_t i = 0; i < StorageSlots::GetUsableSize(); ++i)
    {
        kFill.push_back(UseStack(kSingle, 1));
        StorageSlots::Get().SetSlot(kFill.back().get(), i);
    }
    InventoryMode = 2;
    RightClick(5);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_kOwner.m_iPrinted, 1);
}

TEST_F(InventoryUseActionsTest, ThePrivateStoreOfferSendsTheStoreIdSlotAndCount)
{
    InventoryMode = 3;
    m_kOwner.m_usStoreId = 0x1234;
    const ItemObjectPtr spSingle = Place(kSingle, 6);
    const ItemObjectPtr spStack = Place(kPotion, 7, 12);
    // Not offering (browsing a sell store): nothing.
    m_kOwner.m_iStoreMode = 0;
    RightClick(6);
    EXPECT_TRUE(Sent().empty());
    m_kOwner.m_iStoreMode = 2;
    RightClick(6);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"26/13: 52 18 6 1 0"}));
    // A stack asks how many; the answer sends that count; 0 sends nothing.
    Sent().clear();
    RightClick(7);
    ASSERT_EQ(m_kOwner.m_kAsked.size(), 1u);
    EXPECT_EQ(m_kOwner.m_kAsked[0].uiCommand, 17u);
    EXPECT_EQ(m_kOwner.m_kAsked[0].uiMaximum, 12u);
    EXPECT_EQ(m_kOwner.m_kAsked[0].uiCaptionKey, 927548051u);
    m_pkWin->OnEvent5(17, 0);
    EXPECT_TRUE(Sent().empty());
    m_pkWin->OnEvent5(17, 300);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"26/13: 52 18 7 44 1"}));
}

TEST_F(InventoryUseActionsTest, UseKindsReachTheNodeAndTheMiniHouseInventory)
{
    const ItemObjectPtr spHouse = Place(kHouseItem, 8);
    RightClick(8);
    EXPECT_EQ(m_kOwner.m_kNodeSlots, (std::vector<uint32_t>{8}));
    EXPECT_EQ(m_kOwner.m_iHouseOpened, 1);
    // Forced (the mini-house windows' call) uses the item whatever the mode.
    InventoryMode = 1;
    m_pkWin->UseCellItem(8, true);
    EXPECT_EQ(m_kOwner.m_kNodeSlots.size(), 2u);
    // A dimmed cell, an empty cell and an item on the cursor do nothing.
    InventoryMode = 0;
    m_pkWin->GetBagCell(8)->SetDimmed(true);
    RightClick(8);
    RightClick(30);
    m_pkWin->GetBagCell(8)->SetDimmed(false);
    DragSlotRecord kDrag;
    DragSlotIcon kIcon;
    kDrag.Start(&kIcon, nullptr);
    RightClick(8);
    Ui().SetDrag(nullptr);
    EXPECT_EQ(m_kOwner.m_kNodeSlots.size(), 2u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(InventoryUseActionsTest, DropsOnEquipmentCellsEquipRingsByTheirSlotAndRefuseOtherItems)
{
    const ItemObjectPtr spRing = Place(kRing, 1);
    const ItemObjectPtr spArmour = Place(kArmour, 2);
    const ItemObjectPtr spPotion = Place(kPotion, 3, 2);
    auto Drop = [this](int32_t iKind, uint32_t uiSource, uint32_t uiTarget) {
        DragSlotIcon kIcon;
        kIcon.m_iKind = iKind;
        kIcon.m_auiValues[0] = uiSource;
        InventoryAction kAction;
        kAction.eKind = InventoryAction::Kind::kDropOnEquipment;
        kAction.uiArg = uiTarget;
        kAction.pkIcon = &kIcon;
        return HandOverInventoryAction(*m_pkWin, kAction);
    };
    EXPECT_TRUE(Drop(kInvDragBag, 1, 16));
    EXPECT_TRUE(Drop(kInvDragBag, 1, 3));  // a ring elsewhere is an ordinary equip
    EXPECT_TRUE(Drop(kInvDragBag, 2, 7));
    EXPECT_FALSE(Drop(kInvDragBag, 3, 7));        // not equipment
    EXPECT_FALSE(Drop(kInvDragEquipment, 2, 7));  // only bag items
    EXPECT_FALSE(Drop(kInvDragBag, 40, 7));       // an empty slot
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/16: 1 16", "12/15: 1", "12/15: 2"}));
}

TEST_F(InventoryUseActionsTest, UnequipGoesToTheFirstFreeBagSlotAndNothingWithAFullBag)
{
    const ItemObjectPtr spWorn = UseStack(kArmour, 1);
    Inventory::Get().PlaceItem(kInvEquipment, spWorn.get(), 7);
    const ItemObjectPtr spFirst = Place(kSingle, 0);
    m_pkWin->OnEvent5(InventoryWin::kCmdUnequip, 7);
    m_pkWin->OnEvent5(InventoryWin::kCmdUnequip, 8);  // an empty equipment slot
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/18: 7 1"}));
    // In the repair kit mode the hot-key unequip does nothing.
    Sent().clear();
    InventoryMode = 6;
    m_pkWin->UnequipUnlessRepairing(7);
    EXPECT_TRUE(Sent().empty());
    InventoryMode = 0;
    std::vector<ItemObjectPtr> kFill;
    for (uint32_t i = 0; i < InventoryWin::kBagCells; ++i)
    {
        kFill.push_back(UseStack(kSingle, 1));
        Inventory::Get().PlaceItem(kInvBag, kFill.back().get(), i);
    }
    m_pkWin->Unequip(7);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_kOwner.m_iPrinted, 0);
}

// The worn item's right click (command 6) leaves it on while an item is on the cursor or a repair
// kit chooses its item, and the bag use, equipment click and unequip (commands 4-6) are ignored
// while the main character is in life state 5 (its private store); otherwise it goes to the bag.
TEST_F(InventoryUseActionsTest, TheWornItemsRightClickIsIgnoredWhileHoldingAnItemRepairingOrInLifeState5)
{
    const ItemObjectPtr spWorn = UseStack(kArmour, 1);
    Inventory::Get().PlaceItem(kInvEquipment, spWorn.get(), 7);
    const ItemObjectPtr spArmour = Place(kArmour, 2);
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    DragSlotRecord kDrag;
    DragSlotIcon kIcon;
    struct Case
    {
        const char* pcWhat;
        std::function<void()> kSetUp;
        std::vector<std::string> kSent;
    };
    const Case kCases[] = {
        {"nothing held", [] {}, {"12/18: 7 0"}},
        {"an item on the cursor", [&] { kDrag.Start(&kIcon, nullptr); }, {}},
        {"a repair kit choosing", [] { InventoryMode = 6; }, {}},
        {"life state 5", [] { g_PKMAINCHAR->SetActMode(5); }, {}},
    };
    for (const Case& kCase : kCases)
    {
        Sent().clear();
        kCase.kSetUp();
        m_pkWin->OnEvent5(InventoryWin::kCmdUnequip, 7);
        EXPECT_EQ(Describe(Sent()), kCase.kSent) << kCase.pcWhat;
        Ui().SetDrag(nullptr);
        InventoryMode = 0;
        g_PKMAINCHAR->SetActMode(1);
    }
    // In life state 5 the bag item's right click does not equip it either; out of it, it does.
    Sent().clear();
    g_PKMAINCHAR->SetActMode(5);
    RightClick(2);
    EXPECT_TRUE(Sent().empty());
    g_PKMAINCHAR->SetActMode(1);
    RightClick(2);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/15: 2"}));
    CharMgr::Get().Reset();
}

// While the main character may not act (here: held by a state of index 335) neither the equip
// nor the unequip request goes out; the refusal is printed instead. Once it may act again both go.
TEST_F(InventoryUseActionsTest, AMainCharacterThatMayNotActNeitherEquipsNorUnequips)
{
    TableTestFolder kFolder;
    DataTableWriter kStates(AbStateTable::kLayoutId);
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(30).PutText("Held", 32).PutU32(335).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(kFolder.Path(AbStateTable::kFileName).c_str()));
    AbStateTable::Release();
    ASSERT_TRUE(AbStateTable::Load(kFolder.Path(AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    ASSERT_TRUE(g_PKMAINCHAR->AddAbStateRecord(30, -1.0f, true));
    ASSERT_FALSE(g_PKMAINCHAR->CanAct());

    const ItemObjectPtr spArmour = Place(kArmour, 2);
    const ItemObjectPtr spWorn = UseStack(kArmour, 1);
    Inventory::Get().PlaceItem(kInvEquipment, spWorn.get(), 7);
    DragSlotIcon kFromEquipment;
    kFromEquipment.m_iKind = kInvDragEquipment;
    kFromEquipment.m_auiValues[0] = 7;
    InventoryAction kDrop;
    kDrop.eKind = InventoryAction::Kind::kDropOnBag;
    kDrop.uiArg = 9;
    kDrop.pkIcon = &kFromEquipment;
    auto TryAll = [&]() {
        RightClick(2);                                     // equip from the bag
        m_pkWin->OnEvent5(InventoryWin::kCmdUnequip, 7);  // unequip into the first free slot
        HandOverInventoryAction(*m_pkWin, kDrop);          // the worn item dropped on a bag cell
    };
    TryAll();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_kOwner.m_iPrinted, 3);

    g_PKMAINCHAR->RemoveAbStateRecord(30, true);
    ASSERT_TRUE(g_PKMAINCHAR->CanAct());
    TryAll();
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/15: 2", "12/18: 7 0", "12/18: 7 9"}));
    EXPECT_EQ(m_kOwner.m_iPrinted, 3);
    CharMgr::Get().Reset();
    AbStateTable::Release();
}

TEST_F(InventoryUseActionsTest, AShopEntryDroppedOnTheBagIsBoughtWhenAffordable)
{
    ShopEntry kEntry;
    kEntry.usItemId = kCheapStack;
    auto Drop = [this, &kEntry]() {
        DragSlotIcon kIcon;
        kIcon.m_iKind = 5;
        kIcon.m_auiValues[1] = 2;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(&kEntry);
        InventoryAction kAction;
        kAction.eKind = InventoryAction::Kind::kDropOnBag;
        kAction.uiArg = 10;
        kAction.pkIcon = &kIcon;
        return HandOverInventoryAction(*m_pkWin, kAction);
    };
    PlayerCharData::Get().SetMoney(299);
    EXPECT_FALSE(Drop());
    EXPECT_EQ(m_kOwner.m_iPrinted, 1);
    EXPECT_TRUE(Sent().empty());
    PlayerCharData::Get().SetMoney(300);
    EXPECT_TRUE(Drop());
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/3: 217 7 20 0 0 0"}));
    // With Shift the count is asked (at most the largest stack) and its answer buys that many.
    Sent().clear();
    m_kOwner.m_bShift = true;
    EXPECT_TRUE(Drop());
    ASSERT_EQ(m_kOwner.m_kAsked.size(), 1u);
    EXPECT_EQ(m_kOwner.m_kAsked[0].uiCommand, 16u);
    EXPECT_EQ(m_kOwner.m_kAsked[0].uiMaximum, 20u);
    EXPECT_TRUE(Sent().empty());
    m_pkWin->OnEvent5(16, 7);
    EXPECT_EQ(Describe(Sent()), (std::vector<std::string>{"12/3: 217 7 7 0 0 0"}));
}
