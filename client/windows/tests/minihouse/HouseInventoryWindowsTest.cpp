// The mini-house inventory, menu, minimised-panel button, mouse control and room edit windows built
// from their sample scenes: the single page of furniture cells, the drops and uses with their
// gates, the menu's framework messages, the button's 213, the Ctrl hint's blink, and the room edit
// window's drags of kinds 14-17 that become 12/11 within one furniture inventory.
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/minihouse/inventory/EditRoomWin.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/windows/minihouse/inventory/MyHomeWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/sample/minihouse/SampleHouseInventoryScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/system/NiSystem.h"
#include "platform/os/OsServices.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace houseinv_tests
{
constexpr uint16_t kPlainItem = 1000;      // class 0 in the test item tables
constexpr uint16_t kFurnitureItem = 1018;  // class 18

// Stands in for the game behind the windows. What a window asks for is appended to a list, and
// what a window wants to know is answered from plain fields, so a test sets a field, drives the
// window and then reads the lists. The lists keep growing until a test clears them, so a size
// check also counts earlier steps.
struct FakeHouseOwner final : HouseInventoryOwner
{
    // Holds the message number and its first argument. The second argument is dropped on
    // recording, so a check such as {{213, 0}} says nothing about it.
    std::vector<std::pair<uintptr_t, uintptr_t>> kPosted;
    std::vector<std::string> kPrinted;
    std::vector<std::string> kDebug;
    std::vector<std::string> kNotices;
    std::vector<uint32_t> kHouseUses;
    std::vector<uint32_t> kBagUses;
    std::vector<uint16_t> kSounds;
    std::vector<std::pair<uint16_t, uint16_t>> kPairs;
    std::vector<uint32_t> kTabs;
    struct Menu
    {
        uint16_t usItem, usLocation, usValue;
        bool bDimmed;
    };
    std::vector<Menu> kMenus;
    std::vector<uint16_t> kRepairOffers;
    // The tests use three values: 0 lets the character act, 4 is resting and 5 is the private
    // store.
    uint8_t ucState = 0;
    bool bStoreQuestion = false;
    // Starts at 1, which already matters to the menu: its private store command is turned down in
    // this mode and goes through in mode 0.
    int32_t iEditMode = 1;
    bool bGrabbed = false;
    // Compared with the value a piece of furniture carries in its record, not with its slot; -1
    // matches no piece.
    int32_t iInfoMark = -1;
    bool bInfoMarkOn = true;
    bool bOwner = true;
    bool bRepairChosen = false;
    bool bEscape = false;

    void PostFrameWorkMessage(uintptr_t uiMessage, uintptr_t uiA, uintptr_t) override { kPosted.emplace_back(uiMessage, uiA); }
    // A null text is stored as an empty string, because building a std::string from null is
    // undefined.
    void PrintSystemMessage(const char* pcText) override { kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }
    void DebugLine(const char* pcText) override { kDebug.emplace_back(pcText); }
    uint8_t GetMainCharState() const override { return ucState; }
    bool IsStoreQuestionOpen() const override { return bStoreQuestion; }
    void ShowStoreQuestionNotice(const char* pcText) override { kNotices.emplace_back(pcText != nullptr ? pcText : ""); }
    void UseHouseInventorySlot(uint32_t uiSlot) override { kHouseUses.push_back(uiSlot); }
    void UseBagCell(uint32_t uiSlot) override { kBagUses.push_back(uiSlot); }
    int32_t GetHouseEditMode() const override { return iEditMode; }
    bool IsFurnitureGrabbed() const override { return bGrabbed; }
    void PlayItemSound(uint16_t usItemId) override { kSounds.push_back(usItemId); }
    void SendItemSlotPair(uint16_t usSource, uint16_t usDestination) override { kPairs.emplace_back(usSource, usDestination); }
    int32_t GetInfoMarkHandle() const override { return iInfoMark; }
    void SetInfoMarkActive(bool bOn) override { bInfoMarkOn = bOn; }
    void OpenFurnitureItemMenu(const ItemObject& kItem, uint16_t usLocation, bool bDimmed, uint16_t usValue) override
    {
        // Copies the id out of the item instead of keeping a pointer, so the entry can be read
        // whatever happens to the item later.
        kMenus.push_back({kItem.GetItemId(), usLocation, usValue, bDimmed});
    }
    bool IsHouseOwner() const override { return bOwner; }
    bool IsRepairFurnitureChosen() const override { return bRepairChosen; }
    void OfferRepairFurniture(uint16_t usFurniture) override { kRepairOffers.push_back(usFurniture); }
    void SelectHouseTab(uint32_t uiTab) override { kTabs.push_back(uiTab); }
    bool FindHousePreviewName(uint16_t usItemId, std::string& rkName) const override
    {
        // Two fixed names are enough to see the preview change: no house gives "cottage" and a
        // real item id gives "villa", whatever the item is.
        rkName = usItemId == kNoItemId ? "cottage" : "villa";
        return true;
    }
    PgWin* GetSharedTooltip() const override { return nullptr; }
    // Hands out the pending Escape and clears it in one step, so a second asker gets false. A test
    // can read bEscape afterwards to learn whether a window took it.
    bool TakeEscape() override { return std::exchange(bEscape, false); }
};

// A furniture item; bit 16 of its record's first word dims it, bytes 3-4 carry its value.
ItemObjectPtr MakeFurniture(uint16_t usValue, bool bDimmed = false, uint16_t usId = kFurnitureItem)
{
    ItemObjectPtr spItem = CreateItemById(usId);
    // An id missing from the item tables may yield no item; the empty pointer is then returned
    // untouched.
    if (spItem)
    {
        ItemRecord& rk = spItem->GetRecordForChange();
        // Byte 2 of the record holds bits 16 to 23 of the little-endian first word, so writing 1
        // there sets bit 16 and clears the seven bits above it.
        rk[2] = bDimmed ? 1 : 0;
        SetRecordU16(rk, 3, usValue);
    }
    return spItem;
}

// The directory is a function-local static because the suite's static set-up and tear-down share
// it and have no fixture object to keep it in.
std::string& HouseTextDir()
{
    static std::string s_kDir;
    return s_kDir;
}

// Turns a label into a string that can be compared by content. A missing label and a label without
// text both come out as "", so a failed check prints a difference instead of crashing.
std::string Txt(const PgWinText* pkText)
{
    const char* pc = pkText != nullptr ? pkText->GetText() : nullptr;
    return pc != nullptr ? pc : "";
}

// Global because the engine's message hook is a plain function pointer and has no object to carry
// the list. A test clears it before use.
std::vector<std::string> g_kShownMessages;
int RecordMessage(const char* pcText, const char* pcCaption)
{
    g_kShownMessages.push_back(std::string(pcCaption) + ": " + pcText);
    return 0;
}
}  // namespace houseinv_tests

using houseinv_tests::FakeHouseOwner;

// Builds a fresh set of scenes, texts, item tables and an empty inventory for each test, with
// m_kOwner as the owner handed to the windows. EditRoomWinTest derives from it and adds an
// open-ended set of furniture slots on top.
class HouseInventoryWindowsTest : public WindowTest
{
protected:
    // The sample text tables, written once: the windows show their texts.
    static void SetUpTestSuite()
    {
        // EditRoomWinTest inherits this function, so it runs once for each of the two suites. The
        // second run stores a new directory after the first suite has removed its own.
        houseinv_tests::HouseTextDir() = os::CreateTempDirectory("housetexts");
        ASSERT_TRUE(WriteSampleDataSet(houseinv_tests::HouseTextDir()));
    }
    static void TearDownTestSuite() { os::RemoveDirectoryTree(houseinv_tests::HouseTextDir().c_str()); }
    void SetUp() override
    {
        // The base fixture comes first, since the scenes are then written under its m_kDir.
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleHouseInventoryScenes(m_kDir));
        // The file names are appended directly, so the directory has to end in a separator.
        const std::string kData = os::WithTrailingSeparator(houseinv_tests::HouseTextDir());
        ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load((kData + "TextData2.qzt").c_str()));
        // Kept behind a pointer so that TearDown can end the tables at a chosen moment, after the
        // inventory has been emptied, and not when the fixture is destroyed.
        m_upTables = std::make_unique<ItemTableScope>();
        ASSERT_TRUE(m_upTables->Ready());
        Inventory::Reset();
        // The shown type, the page and the blink time are static and outlive a window. Without
        // these resets a test would start from the tab, page or time that the one before it left
        // behind.
        mhEditRoomWin::CurrentType() = 0;
        mhEditRoomWin::CurrentPage() = 0;
        MyHomeMouseControl::LastBlink() = 0.0f;
    }
    void TearDown() override
    {
        // The clean-up runs in the reverse order of the set-up: the drag, the windows, the
        // inventory, the item tables, the texts and last the base. That way the windows are gone
        // before the items and texts they show.
        Ui().SetDrag(nullptr);
        Ui().Release();
        Inventory::Reset();
        m_upTables.reset();
        TextData::Release();
        TextData2::Release();
        WindowTest::TearDown();
    }
    // A drag icon of the kind from the slot with the item.
    static DragSlotIcon Icon(int32_t iKind, uintptr_t uiSlot, const ItemObject* pkItem)
    {
        DragSlotIcon kIcon;
        kIcon.m_iKind = iKind;
        // Value 0 is the source slot and value 2 the item's address as an integer. Value 1 is the
        // flag that makes an edit cell refuse the drop, and it is left as the icon's constructor
        // sets it.
        kIcon.m_auiValues[0] = uiSlot;
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        return kIcon;
    }
    // Plays a whole drop on one window and returns its answer. CanDrop does more than ask: an
    // accepted drop has already produced its use or its slot pair in m_kOwner when it returns.
    static bool Drop(PgWin* pkTarget, DragSlotIcon& kIcon)
    {
        DragSlotRecord kRecord;
        kRecord.Start(&kIcon, nullptr);
        const bool bTaken = pkTarget->CanDrop(&kRecord, 0, 0);
        // The record lives on this function's stack, so the manager's drag is cleared before
        // returning and none is left over for the next check.
        UiWindowManager::Get().SetDrag(nullptr);
        return bTaken;
    }

    FakeHouseOwner m_kOwner;
    std::unique_ptr<ItemTableScope> m_upTables;
};

// ---- The inventory window -----------------------------------------------------------------------------

TEST_F(HouseInventoryWindowsTest, InventoryShowsOnePageAndAnItemAfterItsSlotChanges)
{
    auto* pkWin = CreateGameWindow<MiniHouseInventoryWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    EXPECT_STREQ(pkWin->GetName(), "MiniHouseInventoryWin");
    // No house has been placed yet, so the owner is asked about kNoItemId.
    EXPECT_EQ(pkWin->GetPreviewName(), "cottage");
    for (uint32_t n = 0; n < MiniHouseInventoryWin::kCells; ++n)
        ASSERT_NE(pkWin->GetCell(n), nullptr) << n;
    MiniHouseSlotButton* pkCell = pkWin->GetCell(4);
    // A cell takes its visibility from the inventory in Update, so the call is needed before the
    // check.
    pkCell->Update(0.0f);
    EXPECT_FALSE(pkCell->IsVisible()) << "an empty cell is hidden";
    const ItemObjectPtr spItem = houseinv_tests::MakeFurniture(7);
    // Cells follow 11 equipment slots, so cell n shows slot 11 + n: cell 4 is slot 15.
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvCharged, spItem.get(), 15));
    // The item is put in the inventory first and the window is told afterwards. The result is
    // false even though the cell shows the item from here on, so it must not be read as a failure.
    EXPECT_FALSE(pkWin->SetSlotItem(spItem.get(), 15));
    EXPECT_EQ(pkCell->GetShownItem(), spItem.get());
    EXPECT_TRUE(pkCell->IsVisible());
    // The next page never comes; the previous one at page 0 changes nothing.
    pkWin->OnEvent5(MiniHouseInventoryWin::kNextPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 0u);
    pkWin->OnEvent5(MiniHouseInventoryWin::kPrevPage, 0);
    EXPECT_EQ(pkWin->GetPage(), 0u);
    EXPECT_TRUE(pkCell->IsVisible());
    // A house item in equipment slot 0 changes the preview.
    const ItemObjectPtr spHouse = CreateItemById(houseinv_tests::kPlainItem);
    // Slot 0 is the house slot. The window picks up the new name in its next Update.
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvCharged, spHouse.get(), 0));
    pkWin->Update(1.0f);
    EXPECT_EQ(pkWin->GetPreviewName(), "villa");
}

TEST_F(HouseInventoryWindowsTest, InventoryWithoutACellNodeIsNoWindow)
{
    // Builds the same scene again without one node and saves it over the one SetUp wrote, so the
    // missing node is the single difference from a scene that loads.
    UiSceneWriter kCut;
    AddHouseInventorySceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("InvItemSlot024"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/MinihouseInv.nif"));
    // Creation gives null instead of a window with a hole in its cells.
    EXPECT_EQ(CreateGameWindow<MiniHouseInventoryWin>(nullptr, &m_kOwner), nullptr);
}

TEST_F(HouseInventoryWindowsTest, InventoryUsesAndDragsWithTheirGates)
{
    auto* pkWin = CreateGameWindow<MiniHouseInventoryWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    const ItemObjectPtr spItem = houseinv_tests::MakeFurniture(7);
    // Slot 13 is cell 2, as 11 + 2 = 13.
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvCharged, spItem.get(), 13));
    struct Case
    {
        uint8_t ucState;
        bool bQuestion;
        size_t uiUses;
        size_t uiNotices;
    };
    // A free character uses the item. States 4 and 5 refuse without a word, while an open store
    // question refuses with one notice.
    const Case akCases[] = {{0, false, 1, 0}, {4, false, 0, 0}, {5, false, 0, 0}, {0, true, 0, 1}};
    for (const Case& k : akCases)
    {
        // Cleared for each row so that the sizes below count this row's event alone.
        m_kOwner.kHouseUses.clear();
        m_kOwner.kNotices.clear();
        m_kOwner.ucState = k.ucState;
        m_kOwner.bStoreQuestion = k.bQuestion;
        pkWin->OnEvent5(MiniHouseInventoryWin::kUseCell, 2);
        // The state is a uint8_t and would be printed as a character; the cast prints its number.
        EXPECT_EQ(m_kOwner.kHouseUses.size(), k.uiUses) << int(k.ucState) << k.bQuestion;
        EXPECT_EQ(m_kOwner.kNotices.size(), k.uiNotices) << int(k.ucState) << k.bQuestion;
    }
    m_kOwner.ucState = 0;
    m_kOwner.bStoreQuestion = false;
    m_kOwner.kHouseUses.clear();
    pkWin->OnEvent5(MiniHouseInventoryWin::kUseCell, 2);
    // The event carries the cell number, and the owner receives the inventory slot.
    EXPECT_EQ(m_kOwner.kHouseUses, (std::vector<uint32_t>{13})) << "cell 2 is slot 13";
    // A drag of cell 2 is kind 10 with the item; a use while it lasts is ignored.
    pkWin->OnEvent5(MiniHouseInventoryWin::kStartDrag, 2);
    EXPECT_EQ(pkWin->GetDragIcon().m_iKind, kHouseDragFromHouseInventory);
    EXPECT_EQ(pkWin->GetDragIcon().m_auiValues[2], reinterpret_cast<uintptr_t>(spItem.get()));
    EXPECT_NE(Ui().GetDrag(), nullptr);
    pkWin->OnEvent5(MiniHouseInventoryWin::kUseCell, 2);
    // The one entry is the use made before the drag began, so the event during the drag has added
    // nothing.
    EXPECT_EQ(m_kOwner.kHouseUses.size(), 1u);
    Ui().SetDrag(nullptr);
    // An empty or locked cell starts nothing.
    pkWin->OnEvent5(MiniHouseInventoryWin::kStartDrag, 5);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // Cell 2 still holds its item, so the lock alone is what stops this drag.
    pkWin->GetCell(2)->m_bLocked = true;
    pkWin->OnEvent5(MiniHouseInventoryWin::kStartDrag, 2);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
}

TEST_F(HouseInventoryWindowsTest, InventoryDropsOnCellsAndOnTheHouseSlot)
{
    auto* pkWin = CreateGameWindow<MiniHouseInventoryWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    const ItemObjectPtr spFurniture = houseinv_tests::MakeFurniture(7);
    const ItemObjectPtr spPlain = CreateItemById(houseinv_tests::kPlainItem);
    MiniHouseSlotButton* pkCell = pkWin->GetCell(0);
    // A plain item from the bag is taken without effect; a furniture item is used from its cell.
    DragSlotIcon kPlain = Icon(kHouseDragFromBag, 4, spPlain.get());
    EXPECT_TRUE(Drop(pkCell, kPlain));
    // A true answer from the drop means it was taken, not that anything was used.
    EXPECT_TRUE(m_kOwner.kBagUses.empty());
    DragSlotIcon kBagFurniture = Icon(kHouseDragFromBag, 6, spFurniture.get());
    EXPECT_TRUE(Drop(pkCell, kBagFurniture));
    // A bag slot is passed on as it is, 6 for 6; no equipment offset is added.
    EXPECT_EQ(m_kOwner.kBagUses, (std::vector<uint32_t>{6}));
    // Kinds other than the bag's and the house inventory's are refused.
    DragSlotIcon kOther = Icon(6, 6, spFurniture.get());
    EXPECT_FALSE(Drop(pkCell, kOther));
    // The house slot: a source of 96 or more is refused; other equipment slots take without effect.
    MiniHouseSlotButton* pkHouseSlot = pkWin->GetEquipSlot(0);
    ASSERT_NE(pkHouseSlot, nullptr);
    // 96 is the first source number that is out of range.
    DragSlotIcon kFar = Icon(kHouseDragFromHouseInventory, 96, spFurniture.get());
    EXPECT_FALSE(Drop(pkHouseSlot, kFar));
    DragSlotIcon kOwn = Icon(kHouseDragFromHouseInventory, 3, spFurniture.get());
    EXPECT_TRUE(Drop(pkWin->GetEquipSlot(4), kOwn));
    EXPECT_TRUE(m_kOwner.kHouseUses.empty());
    m_kOwner.bStoreQuestion = true;
    // The open question makes the drop fail and shows a notice; the same icon goes through once
    // the question is closed.
    EXPECT_FALSE(Drop(pkHouseSlot, kOwn));
    EXPECT_EQ(m_kOwner.kNotices.size(), 1u);
    m_kOwner.bStoreQuestion = false;
    EXPECT_TRUE(Drop(pkHouseSlot, kOwn));
    // The source is a cell number, so cell 3 reaches the owner as slot 14.
    EXPECT_EQ(m_kOwner.kHouseUses, (std::vector<uint32_t>{14}));
    m_kOwner.ucState = 5;
    // In state 5 the drop is still taken; the list stays at the one use recorded before.
    EXPECT_TRUE(Drop(pkHouseSlot, kOwn));
    EXPECT_EQ(m_kOwner.kHouseUses.size(), 1u) << "no use in a private store";
}

// ---- The menu ------------------------------------------------------------------------------------------

TEST_F(HouseInventoryWindowsTest, MenuPostsItsMessagesAndCloses)
{
    auto* pkWin = CreateGameWindow<MiniHouseMenuWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    EXPECT_STREQ(pkWin->GetName(), "SystemWin");
    struct Case
    {
        uintptr_t uiCommand;
        int32_t iEditMode;
        uintptr_t uiPosted;  // 0: nothing posted
        bool bCloses;
        size_t uiPrinted;
    };
    // Two commands depend on the edit mode. The private store posts 152 in mode 0, but in mode 1
    // it posts nothing and prints one line. The entrance posts 180 in mode 0 and 194 in mode 1.
    // Quit closes without posting, and the unknown command 5 leaves the window open.
    const Case akCases[] = {
        {MiniHouseMenuWin::kRest, 0, 161, true, 0},         {MiniHouseMenuWin::kPrivateStore, 0, 152, true, 0},
        {MiniHouseMenuWin::kPrivateStore, 1, 0, true, 1},   {MiniHouseMenuWin::kEntrance, 1, 194, true, 0},
        {MiniHouseMenuWin::kEntrance, 0, 180, true, 0},     {MiniHouseMenuWin::kHouseInfo, 0, 207, true, 0},
        {MiniHouseMenuWin::kChange, 0, 172, true, 0},       {MiniHouseMenuWin::kQuit, 0, 0, true, 0},
        {5, 0, 0, false, 0},
    };
    for (const Case& k : akCases)
    {
        m_kOwner.kPosted.clear();
        m_kOwner.kPrinted.clear();
        m_kOwner.iEditMode = k.iEditMode;
        // Opened again for every row, because the command of the row before has usually closed it.
        ASSERT_TRUE(Ui().OpenWindow(pkWin));
        pkWin->OnEvent5(k.uiCommand, 0);
        if (k.uiPosted != 0)
            EXPECT_EQ(m_kOwner.kPosted, (std::vector<std::pair<uintptr_t, uintptr_t>>{{k.uiPosted, 0}})) << k.uiCommand;
        else
            EXPECT_TRUE(m_kOwner.kPosted.empty()) << k.uiCommand;
        EXPECT_EQ(Ui().IsOpen(pkWin), !k.bCloses) << k.uiCommand;
        EXPECT_EQ(m_kOwner.kPrinted.size(), k.uiPrinted) << k.uiCommand;
        // Needed after the row for command 5, which leaves the window open.
        Ui().CloseWindow(pkWin);
    }
    pkWin->SetEntranceText("Leave my house");
    EXPECT_STREQ(pkWin->GetEntranceLabel()->GetText(), "Leave my house");
}

TEST_F(HouseInventoryWindowsTest, MenuButtonsFollowTheCharactersState)
{
    auto* pkWin = CreateGameWindow<MiniHouseMenuWin>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    PgWinBut* pkRest = pkWin->GetButton(MiniHouseMenuWin::kRestButton);
    PgWinBut* pkStore = pkWin->GetButton(MiniHouseMenuWin::kStoreButton);
    ASSERT_NE(pkRest, nullptr);
    ASSERT_NE(pkStore, nullptr);
    EXPECT_EQ(pkWin->GetButton(2), nullptr);
    // Copied into a string because the label's text is about to change; the copy is compared again
    // once the character no longer rests.
    const std::string kRestText = houseinv_tests::Txt(pkWin->GetRestLabel());
    EXPECT_EQ(kRestText, "Rest");
    m_kOwner.ucState = 4;
    pkWin->Update(1.0f);
    // While resting the button stays usable, since it is then the way to stand up. The store is
    // not available from this state.
    EXPECT_TRUE(pkRest->IsEnabled());
    EXPECT_FALSE(pkStore->IsEnabled());
    EXPECT_EQ(houseinv_tests::Txt(pkWin->GetRestLabel()), "Stand up") << "resting shows the stand-up text";
    m_kOwner.ucState = 5;
    // State 5 turns both buttons off and brings the normal rest text back.
    pkWin->Update(2.0f);
    EXPECT_FALSE(pkRest->IsEnabled());
    EXPECT_FALSE(pkStore->IsEnabled());
    EXPECT_EQ(houseinv_tests::Txt(pkWin->GetRestLabel()), kRestText);
    m_kOwner.ucState = 0;
    pkWin->Update(3.0f);
    EXPECT_TRUE(pkRest->IsEnabled());
    EXPECT_TRUE(pkStore->IsEnabled());
}

// ---- The button and the mouse control ----------------------------------------------------------------

TEST_F(HouseInventoryWindowsTest, MinimisedPanelButtonPostsTheRestoreAndReportsAMissingScene)
{
    auto* pkWin = CreateGameWindow<MyHomeMinButton>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    ASSERT_NE(pkWin->GetButton(), nullptr);
    ASSERT_NE(pkWin->GetButton()->GetTooltipText(), nullptr);
    EXPECT_STREQ(pkWin->GetButton()->GetTooltipText(), "Show the window again");
    // The button's own command is 0; other numbers are ignored, as 1 shows here.
    pkWin->OnEvent5(1, 0);
    EXPECT_TRUE(m_kOwner.kPosted.empty());
    pkWin->OnEvent5(0, 0);
    EXPECT_EQ(m_kOwner.kPosted, (std::vector<std::pair<uintptr_t, uintptr_t>>{{213, 0}}));

    houseinv_tests::g_kShownMessages.clear();
    // Sends the engine's messages to the list, and returns the hook that was there so it can be
    // put back after the two failed creations.
    const EngineMessageHook pfnOld = SetEngineMessageHook(&houseinv_tests::RecordMessage);
    // The scene is deleted after the first window was built from it, so the next creation has to
    // find it missing.
    ASSERT_TRUE(os::DeleteFileA((windowtest::MenuFolder() + "Game/MyHomeMinButton.nif").c_str()));
    ASSERT_TRUE(os::DeleteFileA((windowtest::MenuFolder() + "Game/MyHomeMouseControl.nif").c_str()));
    EXPECT_EQ(CreateGameWindow<MyHomeMinButton>(nullptr, &m_kOwner), nullptr);
    EXPECT_EQ(CreateGameWindow<MyHomeMouseControl>(nullptr, &m_kOwner), nullptr);
    SetEngineMessageHook(pfnOld);
    // Each failed creation reports once, in order, and names the scene by its relative path with a
    // backslash.
    EXPECT_EQ(houseinv_tests::g_kShownMessages,
              (std::vector<std::string>{"LoadFail: Game\\MyHomeMinButton.nif load fail",
                                        "LoadFail: Game\\MyHomeMouseControl.nif load fail"}));
}

TEST_F(HouseInventoryWindowsTest, MouseControlOpensWithArrowsHiddenAndBlinksOnlyWhileActive)
{
    using C = MyHomeMouseControl;
    auto* pkWin = CreateGameWindow<C>(nullptr, &m_kOwner);
    ASSERT_NE(pkWin, nullptr);
    for (uint32_t i = 0; i < C::kImages; ++i)
        ASSERT_NE(pkWin->GetImage(i), nullptr) << i;
    // Sets a state before the window opens, so the checks that follow show what opening itself
    // establishes.
    pkWin->SetImageState(10, true);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_FALSE(pkWin->IsActive());
    for (uint32_t i : {C::kTurnL, C::kTurnLClick, C::kTurnR, C::kTurnRClick, C::kCtrlClick})
        EXPECT_FALSE(pkWin->IsImageShown(i)) << i;
    EXPECT_TRUE(pkWin->IsImageShown(C::kCtrl));
    // Inactive: no blink however long.
    pkWin->Update(5.0f);
    EXPECT_TRUE(pkWin->IsImageShown(C::kCtrl));
    // Becoming active shows the arrows together with their pressed pictures, until a state picks
    // among them.
    pkWin->SetActive(true);
    EXPECT_TRUE(pkWin->IsImageShown(C::kTurnL));
    EXPECT_TRUE(pkWin->IsImageShown(C::kTurnRClick));
    // 5.2 is more than 0.3 past the last blink at 0, so the flip comes at once. The inactive
    // Update at 5.0 did not move that time, or only 0.2 would have passed.
    pkWin->Update(5.2f);
    EXPECT_FALSE(pkWin->IsImageShown(C::kCtrl)) << "first flip";
    EXPECT_TRUE(pkWin->IsImageShown(C::kCtrlClick));
    pkWin->Update(5.4f);
    EXPECT_FALSE(pkWin->IsImageShown(C::kCtrl)) << "0.2 s later: no flip";
    // Measured from the flip at 5.2, not from the Update at 5.4: 5.55 - 5.2 = 0.35.
    pkWin->Update(5.55f);
    EXPECT_TRUE(pkWin->IsImageShown(C::kCtrl)) << "more than 0.3 s: flipped back";
    // States: 1 shows the pressed turn-left only; 6 and 11 change nothing.
    pkWin->SetImageState(1, true);
    EXPECT_FALSE(pkWin->IsImageShown(C::kTurnL));
    EXPECT_TRUE(pkWin->IsImageShown(C::kTurnLClick));
    pkWin->SetImageState(6, false);
    pkWin->SetImageState(11, false);
    EXPECT_TRUE(pkWin->IsImageShown(C::kTurnLClick));
    // The expected offset comes to 39.
    EXPECT_EQ(pkWin->GetCenterOffsetX(), 40 / 2 + 24 - 5);
    EXPECT_EQ(pkWin->GetHalfHeight(), 16);
    Ui().CloseWindow(pkWin);
    // Closing hides every picture, the Ctrl hint included.
    for (uint32_t i = 0; i < C::kImages; ++i)
        EXPECT_FALSE(pkWin->IsImageShown(i)) << i;
}

// ---- The room edit window ------------------------------------------------------------------------------

class EditRoomWinTest : public HouseInventoryWindowsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it writes the scene, loads the tables and resets the
        // static type and page before the window is created.
        HouseInventoryWindowsTest::SetUp();
        m_pkWin = CreateGameWindow<mhEditRoomWin>(nullptr, &m_kOwner);
        ASSERT_NE(m_pkWin, nullptr);
    }
    // Puts a new piece of furniture into a slot of one type and returns it, so that the test can
    // compare its address or change its record.
    ItemObjectPtr Place(uint32_t uiType, uint32_t uiSlot, uint16_t usValue, bool bDimmed = false)
    {
        ItemObjectPtr spItem = houseinv_tests::MakeFurniture(usValue, bDimmed);
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(Inventory::Get().PlaceFurniture(uiType, uiSlot, spItem.get()));
        return spItem;
    }
    mhEditRoomWin* m_pkWin = nullptr;
};

TEST_F(EditRoomWinTest, TabsAndPagesShowTheirBlockOfCells)
{
    EXPECT_STREQ(m_pkWin->GetName(), "mhEditRoomWin");
    // SetUp left the type at 0, which is no furniture inventory; the window has moved it to the
    // first type.
    EXPECT_EQ(mhEditRoomWin::CurrentType(), uint32_t(kInvFurnitureA));
    EXPECT_TRUE(m_pkWin->IsTabChecked(0));
    // Slots 3 and 60 lie on different pages of the same type.
    const ItemObjectPtr spFirst = Place(kInvFurnitureB, 3, 1);
    const ItemObjectPtr spSecond = Place(kInvFurnitureB, 60, 2);
    m_pkWin->OnEvent5(mhEditRoomWin::kFirstTypeTab + 1, 0);
    EXPECT_EQ(mhEditRoomWin::CurrentType(), uint32_t(kInvFurnitureB));
    EXPECT_TRUE(m_pkWin->IsTabChecked(1));
    EXPECT_FALSE(m_pkWin->IsTabChecked(0));
    // The cells of all types stand in one row, 98 for each type. Slot 3 of the second type is cell
    // 98 + 3 = 101, and slot 60 is cell 158.
    MiniHouseInvCell* pkFirst = m_pkWin->GetCell(98 + 3);
    MiniHouseInvCell* pkSecond = m_pkWin->GetCell(98 + 60);
    EXPECT_TRUE(pkFirst->IsOnPage());
    EXPECT_TRUE(pkFirst->IsVisible());
    EXPECT_FALSE(pkSecond->IsOnPage());
    EXPECT_FALSE(pkSecond->IsVisible());
    // Of the two pictures of a page, the one asked for with true is shown while that page is
    // selected.
    EXPECT_TRUE(m_pkWin->GetPageImage(0, true)->IsVisible());
    EXPECT_FALSE(m_pkWin->GetPageImage(0, false)->IsVisible());
    m_pkWin->OnEvent5(mhEditRoomWin::kSecondPage, 0);
    EXPECT_EQ(mhEditRoomWin::CurrentPage(), 1u);
    EXPECT_FALSE(pkFirst->IsVisible());
    EXPECT_TRUE(pkSecond->IsVisible());
    EXPECT_FALSE(m_pkWin->GetPageImage(1, false)->IsVisible());
    // A type that is not a furniture inventory changes nothing.
    m_pkWin->SelectTab(9, 0);
    EXPECT_EQ(mhEditRoomWin::CurrentType(), uint32_t(kInvFurnitureB));
}

TEST_F(EditRoomWinTest, DragKindsOfTheFourTypesBecomeMovesWithinTheirType)
{
    const uint32_t auiTypes[4] = {kInvFurnitureA, kInvFurnitureB, kInvFurnitureC, kInvFurnitureD};
    for (uint32_t t = 0; t < 4; ++t)
    {
        const ItemObjectPtr spItem = Place(auiTypes[t], 5, 40);
        m_pkWin->OnEvent5(mhEditRoomWin::kFirstTypeTab + t, 0);
        m_kOwner.kSounds.clear();
        m_pkWin->OnEvent5(mhEditRoomWin::kCellClick, 5);
        // Taken by value, so that the kind, slot and item of this click can still be checked and
        // dropped after the page changes.
        const DragSlotIcon kIcon = m_pkWin->GetDragIcon();
        // The kind names the type: 14 for the first, then 15, 16 and 17.
        EXPECT_EQ(kIcon.m_iKind, 14 + static_cast<int32_t>(t));
        EXPECT_EQ(kIcon.m_auiValues[0], 5u);
        EXPECT_EQ(kIcon.m_auiValues[2], reinterpret_cast<uintptr_t>(spItem.get()));
        EXPECT_EQ(m_kOwner.kSounds, (std::vector<uint16_t>{houseinv_tests::kFurnitureItem}));
        // Dropped on slot 70 of the same type (page 2): 12/11 {type << 10 | 5, type << 10 | 70}.
        m_pkWin->OnEvent5(mhEditRoomWin::kSecondPage, 0);
        m_kOwner.kPairs.clear();
        // The cell index counts through all types, so for t = 2 the target is cell 2 * 98 + 70 =
        // 266, while the pair sent below holds slot 70.
        MiniHouseInvCell* pkTarget = m_pkWin->GetCell(t * 98 + 70);
        DragSlotIcon kCopy = kIcon;
        EXPECT_TRUE(Drop(pkTarget, kCopy)) << t;
        // A location keeps the type above bit 10 and the slot below it. For the first type, which
        // is 3, that gives 3072, so slot 5 is 3077 and slot 70 is 3142.
        const uint16_t usType = static_cast<uint16_t>(auiTypes[t] << 10);
        EXPECT_EQ(m_kOwner.kPairs, (std::vector<std::pair<uint16_t, uint16_t>>{{usType | 5, usType | 70}})) << t;
        Ui().SetDrag(nullptr);
    }
    // A drag of one type dropped while another type is shown is refused.
    m_pkWin->OnEvent5(mhEditRoomWin::kFirstTypeTab, 0);
    // Kind 15 belongs to the second type, while the first one is shown.
    DragSlotIcon kOther = Icon(15, 5, nullptr);
    m_kOwner.kPairs.clear();
    EXPECT_FALSE(Drop(m_pkWin->GetCell(7), kOther));
    // The window refuses it too when asked directly, without the cell in between.
    EXPECT_FALSE(m_pkWin->DropOnCell(kOther, 7));
    EXPECT_TRUE(m_kOwner.kPairs.empty());
    // A kind outside 14-17, or a record whose flag is set, is refused by the cell.
    DragSlotIcon kBag = Icon(0, 5, nullptr);
    EXPECT_FALSE(Drop(m_pkWin->GetCell(7), kBag));
    // Kind 14 fits the shown type, so the flag alone is the reason for the refusal.
    DragSlotIcon kFlagged = Icon(14, 5, nullptr);
    kFlagged.m_auiValues[1] = 1;
    EXPECT_FALSE(Drop(m_pkWin->GetCell(7), kFlagged));
}

TEST_F(EditRoomWinTest, DimmedCellsTakeNoClickDragOrDrop)
{
    const ItemObjectPtr spDim = Place(kInvFurnitureA, 2, 9, true);
    MiniHouseInvCell* pkCell = m_pkWin->GetCell(2);
    // The cell reads the dim bit of its item in Update.
    pkCell->Update(0.0f);
    EXPECT_TRUE(pkCell->IsDimmed());
    m_pkWin->StartDrag(2);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // The kind fits the type, so it is the dimmed target that refuses the drop.
    DragSlotIcon kIcon = Icon(14, 1, nullptr);
    EXPECT_FALSE(Drop(pkCell, kIcon));
    // The click is tried on an open window and its events are processed, which covers the path
    // through the cell besides the direct StartDrag above.
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    pkCell->OnClick();
    Ui().ProcessEvents();
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    // The item loses the bit: the cell is bright again.
    spDim->GetRecordForChange()[2] = 0;
    pkCell->Update(0.0f);
    EXPECT_FALSE(pkCell->IsDimmed());
}

TEST_F(EditRoomWinTest, EditModesGateDragsAndUses)
{
    const ItemObjectPtr spItem = Place(kInvFurnitureA, 4, 33);
    // A grab in progress: the message, no drag.
    m_kOwner.iEditMode = 3;
    m_kOwner.bGrabbed = true;
    m_pkWin->StartDrag(4);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    EXPECT_EQ(m_kOwner.kPrinted.size(), 1u);
    m_pkWin->UseCell(4);
    EXPECT_TRUE(m_kOwner.kMenus.empty());
    // Repair mode: the repair message, and the drag starts.
    m_kOwner.bGrabbed = false;
    m_kOwner.iEditMode = mhEditRoomWin::kEditModeRepair;
    // Removes the grab message so that the list below holds the repair text alone.
    m_kOwner.kPrinted.clear();
    m_pkWin->StartDrag(4);
    EXPECT_EQ(m_kOwner.kPrinted, (std::vector<std::string>{mhEditRoomWin::kRepairModeText}));
    EXPECT_NE(Ui().GetDrag(), nullptr);
    // While a drag lasts a use does nothing.
    m_pkWin->UseCell(4);
    EXPECT_TRUE(m_kOwner.kMenus.empty());
    Ui().SetDrag(nullptr);
    // A slot out of range means slot 0 (empty here).
    m_kOwner.iEditMode = 1;
    m_pkWin->StartDrag(500);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
}

TEST_F(EditRoomWinTest, UseOpensTheFurnitureMenuUnlessItIsTheMarkedPiece)
{
    // The value 0x0102 is 258; setting the info mark to the same number makes this the marked
    // piece.
    const ItemObjectPtr spItem = Place(kInvFurnitureA, 6, 0x0102);
    m_kOwner.iInfoMark = 0x0102;
    m_pkWin->OnEvent5(mhEditRoomWin::kCellUse, 6);
    EXPECT_TRUE(m_kOwner.kMenus.empty());
    EXPECT_TRUE(m_kOwner.bInfoMarkOn);
    // The choice is remembered even when no menu opens: type 3 and slot 6 give 3072 + 6 = 3078.
    EXPECT_EQ(m_pkWin->GetChosenLocation(), uint16_t(3 << 10 | 6));
    m_kOwner.iInfoMark = -1;
    m_pkWin->OnEvent5(mhEditRoomWin::kCellUse, 6);
    ASSERT_EQ(m_kOwner.kMenus.size(), 1u);
    EXPECT_EQ(m_kOwner.kMenus[0].usItem, houseinv_tests::kFurnitureItem);
    EXPECT_EQ(m_kOwner.kMenus[0].usLocation, uint16_t(3 << 10 | 6));
    EXPECT_EQ(m_kOwner.kMenus[0].usValue, 0x0102);
    EXPECT_FALSE(m_kOwner.kMenus[0].bDimmed);
    // Opening the menu switches the info mark off; the refused use before left it on.
    EXPECT_FALSE(m_kOwner.bInfoMarkOn);
    EXPECT_EQ(m_pkWin->GetChosenCell(), 6);
}

TEST_F(EditRoomWinTest, CloseAndEscapeMinimiseAndTheTabStripGoesToTheOwner)
{
    m_pkWin->OnEvent5(mhEditRoomWin::kClose, 0);
    m_pkWin->OnEvent5(mhEditRoomWin::kFirstHouseTab + 3, 0);
    m_pkWin->OnEvent5(mhEditRoomWin::kInfoTab, 0);
    // House tabs are passed on counted from 0, and the information tab arrives as 0.
    EXPECT_EQ(m_kOwner.kTabs, (std::vector<uint32_t>{3, 0}));
    m_kOwner.bEscape = true;
    // A hidden window must not take the Escape, because taking it would clear it for the window it
    // was meant for.
    m_pkWin->Update(1.0f);
    EXPECT_TRUE(m_kOwner.bEscape) << "hidden: Escape is left to others";
    ASSERT_TRUE(Ui().OpenWindow(m_pkWin));
    m_pkWin->Update(2.0f);
    EXPECT_FALSE(m_kOwner.bEscape);
    // One 212 comes from the close command and one from Escape; the hidden Update added none.
    EXPECT_EQ(m_kOwner.kPosted, (std::vector<std::pair<uintptr_t, uintptr_t>>{{212, 0}, {212, 0}}));
}

TEST_F(EditRoomWinTest, RepairModeOffersThePressedCellsFurniture)
{
    const ItemObjectPtr spItem = Place(kInvFurnitureA, 1, 0x0203);
    MiniHouseInvCell* pkCell = m_pkWin->GetCell(1);
    m_kOwner.iEditMode = mhEditRoomWin::kEditModeRepair;
    // The offer is made from the cell's tooltip call, and it needs both the repair mode and a
    // pressed button.
    pkCell->ShowTooltip();
    EXPECT_TRUE(m_kOwner.kRepairOffers.empty()) << "not pressed";
    pkCell->SetButtonState(PgWinBut::LOOK_PRESSED);
    pkCell->ShowTooltip();
    // The owner gets the value from the piece's record, not its slot or its item id.
    EXPECT_EQ(m_kOwner.kRepairOffers, (std::vector<uint16_t>{0x0203}));
    // Once a piece is chosen, the same call makes no second offer and writes a debug line instead.
    m_kOwner.bRepairChosen = true;
    pkCell->ShowTooltip();
    EXPECT_EQ(m_kOwner.kRepairOffers.size(), 1u);
    EXPECT_EQ(m_kOwner.kDebug, (std::vector<std::string>{mhEditRoomWin::kRepairTakenLine}));
}
