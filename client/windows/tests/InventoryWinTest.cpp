// The inventory window built from its sample scene: cells follow the own inventory page by page,
// pages 2 and 3 unlock with extra-page effects, dimming is idempotent, a dragged item held over a
// tab switches the page and stays on the cursor, the item pages ask for their pages with 12/32
// and 12/44, one charged-item take request is in flight at a time, and the academy storage
// message keeps only the entries it holds that are the academy's own.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/records/SmallLists.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/items/inventory/InventoryPages.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/screen/NiCursor.h"

#include <memory>
#include <vector>

namespace inventorywintest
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

constexpr uint16_t kPlainItem = 1000;  // class 0
constexpr uint16_t kOtherItem = 1001;  // class 1

class InventoryWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_upTables = std::make_unique<ItemTableScope>();
        ASSERT_TRUE(m_upTables->Ready());
        Sent().clear();
        SetInventoryRequestSender(&Capture);
        ItemEntryList::Get().Reset();
        InventoryMode = 0;
        m_pkWin = CreateInventoryWin(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
        m_pkWin->ShowAllCells();
        Ui().OpenWindow(m_pkWin);
    }
    void TearDown() override
    {
        Ui().SetCursor(nullptr);
        Ui().SetDrag(nullptr);
        FinishEventTree();
        UpdateEventTree(0.0f);
        if (Ui().IsAlive(m_pkWin))
            Ui().DestroyWindow(m_pkWin);
        SetInventoryRequestSender(nullptr);
        ItemEntryList::Get().Reset();
        m_upTables.reset();
        WindowTest::TearDown();
    }
    static ItemObjectPtr Item(uint16_t usId) { return CreateItemById(usId); }
    void Step() { Ui().Update(1.0f); }
    static bool DropsTaken(InvWin* pkCell)
    {
        UiRect kRect;
        pkCell->GetScreenRect(kRect);
        DragSlotRecord kDrag;
        DragSlotIcon kIcon;
        kIcon.m_iKind = kInvDragBag;
        kDrag.m_pkSource = nullptr;
        return pkCell->OnDrop(&kDrag, kRect.m_iLeft + 4, kRect.m_iTop + 4);
    }
    static std::vector<uint8_t> Entry(uint32_t uiKey, uint32_t uiShopKey)
    {
        std::vector<uint8_t> kEntry(16, 0);
        for (int i = 0; i < 4; ++i)
        {
            kEntry[i] = static_cast<uint8_t>(uiKey >> (8 * i));
            kEntry[4 + i] = static_cast<uint8_t>(uiShopKey >> (8 * i));
        }
        return kEntry;
    }
    static void AddEntry(uint32_t uiKey)
    {
        uint8_t aucEntry[ItemEntryList::kEntrySize] = {};
        const std::vector<uint8_t> kBytes = Entry(uiKey, 100 + uiKey);
        std::copy(kBytes.begin(), kBytes.end(), aucEntry);
        ItemEntryList::Get().Add(aucEntry);
    }

    std::unique_ptr<ItemTableScope> m_upTables;
    InventoryWin* m_pkWin = nullptr;
};
}  // namespace inventorywintest
using inventorywintest::InventoryWinTest;
using inventorywintest::Sent;
using inventorywintest::kPlainItem;
using inventorywintest::kOtherItem;

TEST_F(InventoryWinTest, CellsFollowTheInventoryOnThePageOnShow)
{
    Inventory& rkInventory = Inventory::Get();
    const ItemObjectPtr spFirst = Item(kPlainItem);
    const ItemObjectPtr spSecondPage = Item(kOtherItem);
    const ItemObjectPtr spWorn = Item(kPlainItem);
    rkInventory.PlaceItem(kInvBag, spFirst.get(), 3);
    rkInventory.PlaceItem(kInvBag, spSecondPage.get(), 30);
    rkInventory.PlaceItem(kInvEquipment, spWorn.get(), 7);
    Step();
    InvWin* pkFirst = m_pkWin->GetBagCell(3);
    InvWin* pkSecond = m_pkWin->GetBagCell(30);
    InvWin* pkEmpty = m_pkWin->GetBagCell(4);
    ASSERT_TRUE(pkFirst && pkSecond && pkEmpty && m_pkWin->GetEquipCell(7));
    EXPECT_EQ(pkFirst->GetObject(), spFirst.get());
    EXPECT_TRUE(pkFirst->IsVisible());
    EXPECT_EQ(m_pkWin->GetEquipCell(7)->GetObject(), spWorn.get());
    // A cell of another page holds its item but is hidden and takes no drop.
    EXPECT_EQ(pkSecond->GetObject(), spSecondPage.get());
    EXPECT_FALSE(pkSecond->IsVisible());
    EXPECT_FALSE(DropsTaken(pkSecond));
    // An empty cell on the page is invisible but still takes a drop.
    EXPECT_FALSE(pkEmpty->IsVisible());
    EXPECT_TRUE(DropsTaken(pkEmpty));

    m_pkWin->OnEvent5(InventoryWin::kCmdPage0 + 1, 0);
    Step();
    EXPECT_EQ(m_pkWin->GetFirstCellIndex(), 24);
    EXPECT_TRUE(pkSecond->IsVisible());
    EXPECT_FALSE(pkFirst->IsVisible());
    EXPECT_TRUE(m_pkWin->GetPageOnImage(1)->IsVisible());
    EXPECT_FALSE(m_pkWin->GetPageOnImage(0)->IsVisible());

    // The item moves away: the cell follows on its next frame.
    rkInventory.PlaceItem(kInvBag, nullptr, 30);
    Step();
    EXPECT_EQ(pkSecond->GetObject(), nullptr);
    EXPECT_FALSE(pkSecond->IsVisible());

    // Closed on page 1 and opened again: still page 1.
    Ui().CloseWindow(m_pkWin);
    Ui().OpenWindow(m_pkWin);
    EXPECT_EQ(m_pkWin->GetPage(), 1);
    EXPECT_TRUE(m_pkWin->GetBagCell(24)->IsOnPage());
    EXPECT_FALSE(pkFirst->IsOnPage());
}

TEST_F(InventoryWinTest, ACellShowsItsItemInTheItemTooltipThePriceFormInAShopAndNothingDimmed)
{
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    Ui().OpenWindow(pkTip);
    pkTip->SetVisible(false);
    const ItemObjectPtr spItem = Item(kPlainItem);
    Inventory::Get().PlaceItem(kInvBag, spItem.get(), 2);
    Step();
    InvWin* pkCell = m_pkWin->GetBagCell(2);
    ASSERT_NE(pkCell, nullptr);
    pkCell->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(pkCell->GetTooltipWindow(), pkTip);
    ASSERT_NE(pkTip->GetLine(0), nullptr);
    EXPECT_STREQ(pkTip->GetLine(0)->GetText(), "item");
    const auto Lines = [pkTip] {
        uint32_t uiLines = 0;
        for (uint32_t i = 0; i < ItemToolTipWin::kLineCount; ++i)
        {
            const char* pcText = pkTip->GetLine(i) != nullptr ? pkTip->GetLine(i)->GetText() : nullptr;
            uiLines += pcText != nullptr && pcText[0] != '\0' ? 1 : 0;
        }
        return uiLines;
    };
    const uint32_t uiPlainLines = Lines();
    // An NPC shop open: the selling price's lines after the description; the storage's mode shows
    // the plain form.
    pkTip->SetVisible(false);
    InventoryMode = 1;
    pkCell->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_GT(Lines(), uiPlainLines);
    InventoryMode = 2;
    pkCell->ShowTooltip();
    EXPECT_EQ(Lines(), uiPlainLines);
    InventoryMode = 0;
    // A dimmed cell shows nothing.
    pkTip->SetVisible(false);
    pkCell->SetDimmed(true);
    pkCell->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible());
    Ui().DestroyWindow(pkTip);
}

TEST_F(InventoryWinTest, PagesTwoAndThreeStayLockedUntilExtraPagesAreActive)
{
    struct Case
    {
        const char* pcWhat;
        std::vector<uint16_t> kEffects;  // ChargedEffect rows: 2 gives one page, 4 two
        std::vector<bool> kLocked;
    };
    const Case kCases[] = {
        {"no extra page", {}, {false, false, true, true}},
        {"one extra page", {2}, {false, false, false, true}},
        {"two extra pages", {4}, {false, false, false, false}},
        {"three pages' worth", {2, 4}, {false, false, false, false}},
    };
    for (const Case& kCase : kCases)
    {
        ClearChargedEffects();
        uint32_t uiKey = 1;
        for (uint16_t usEffect : kCase.kEffects)
            AddChargedEffect({uiKey++, usEffect, 0, 0});
        Step();
        for (uint32_t p = 0; p < InventoryWin::kPageCount; ++p)
            EXPECT_EQ(m_pkWin->GetPageLockedImage(p)->IsVisible(), kCase.kLocked[p]) << kCase.pcWhat << " page " << p;
    }
    ClearChargedEffects();
}

TEST_F(InventoryWinTest, DimmingIsIdempotentAndUndimmingRestoresWhite)
{
    const ItemObjectPtr spItem = Item(kPlainItem);
    Inventory::Get().PlaceItem(kInvBag, spItem.get(), 0);
    Step();
    InvWin* pkCell = m_pkWin->GetBagCell(0);
    m_pkWin->DimAllCells();
    ASSERT_NE(pkCell->GetTintMaterial(), nullptr);
    EXPECT_TRUE(pkCell->IsDimmed());
    EXPECT_NEAR(pkCell->GetTintMaterial()->GetEmittance().r, 0.4f, 0.002f);
    // Another tint set on the dimmed cell is kept by a second dim: a dimmed cell is not dimmed again.
    pkCell->SetTint(10, 10, 10);
    m_pkWin->DimAllCells();
    pkCell->SetDimmed(true);
    EXPECT_NEAR(pkCell->GetTintMaterial()->GetEmittance().r, 10.0f / 255.0f, 0.002f);
    m_pkWin->UndimAllCells();
    EXPECT_FALSE(pkCell->IsDimmed());
    const NiColorRGB& kWhite = pkCell->GetTintMaterial()->GetEmittance();
    EXPECT_FLOAT_EQ(kWhite.r, 1.0f);
    EXPECT_FLOAT_EQ(kWhite.g, 1.0f);
    EXPECT_FLOAT_EQ(kWhite.b, 1.0f);
    // Equipment cells are not touched.
    m_pkWin->DimAllCells();
    EXPECT_FALSE(m_pkWin->GetEquipCell(7)->IsDimmed());
}

TEST_F(InventoryWinTest, AnItemDroppedOnATabSwitchesThePageAndStaysOnTheCursor)
{
    InvTabButton* pkTab = m_pkWin->GetPageTab(2);
    ASSERT_NE(pkTab, nullptr);
    UiRect kRect;
    pkTab->GetScreenRect(kRect);
    const int32_t iX = kRect.m_iLeft + 3;
    const int32_t iY = kRect.m_iTop + 3;
    NiRefPtr<NiCursor> spCursor(new NiCursor(m_spRenderer.get()));
    Ui().SetCursor(spCursor.get());
    spCursor->SetPosition(0.0f, iX, iY);
    DragSlotIcon& rkIcon = m_pkWin->GetDragIcon();
    rkIcon.m_iKind = kInvDragBag;
    rkIcon.m_auiValues[0] = 5;
    m_pkWin->GetDragRecord().Start(&rkIcon, m_pkWin);
    Frame(iX, iY, true);
    Frame(iX, iY, false);
    EXPECT_EQ(m_pkWin->GetPage(), 2);
    EXPECT_EQ(Ui().GetDrag(), &m_pkWin->GetDragRecord()) << "the item stays on the cursor";
    // A release anywhere else ends the drag as usual.
    spCursor->SetPosition(0.0f, 1, 1);
    Frame(1, 1, true);
    Frame(1, 1, false);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
}

TEST_F(InventoryWinTest, TheItemPagesAskForTheirPagesWith12_32And12_44)
{
    ChargedItemInvenWin* pkCharged = m_pkWin->GetChargedPage();
    CompensationInvWin* pkCompensation = m_pkWin->GetCompensationPage();
    ASSERT_TRUE(pkCharged && pkCompensation);
    AddEntry(9);
    m_pkWin->OnEvent5(InventoryWin::kCmdChargedPage, 0);
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 0) << "the list is emptied before the request";
    EXPECT_TRUE(pkCharged->IsVisible());
    EXPECT_FALSE(pkCompensation->IsVisible());
    EXPECT_FALSE(m_pkWin->GetBagCell(0)->IsOnPage());
    // Next is ignored below 24 entries; previous on page 0 still asks for page 0.
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdNext, 0);
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdPrevious, 0);
    for (uint32_t i = 0; i < 24; ++i)
        AddEntry(i + 1);
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdNext, 0);
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdPrevious, 0);
    const std::vector<WindowRequest> kCharged = {
        {12, 32, {0, 0}}, {12, 32, {0, 0}}, {12, 32, {1, 0}}, {12, 32, {0, 0}}};
    EXPECT_EQ(Sent(), kCharged);

    // The compensation page: no upper bound, the page number shows the page asked for.
    Sent().clear();
    m_pkWin->OnEvent5(InventoryWin::kCmdCompensationPage, 0);
    EXPECT_TRUE(pkCompensation->IsVisible());
    EXPECT_FALSE(pkCharged->IsVisible());
    for (int i = 0; i < 300; ++i)
        pkCompensation->OnEvent5(CompensationInvWin::kCmdNext, 0);
    ASSERT_EQ(Sent().size(), 301u);
    EXPECT_EQ(Sent().front(), (WindowRequest{12, 44, {0, 0}}));
    EXPECT_EQ(Sent().back(), (WindowRequest{12, 44, {0x2C, 0x01}}));
    EXPECT_STREQ(pkCompensation->GetPageText()->GetText(), "301");
    // A bag page again: both item pages go.
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0, 0);
    EXPECT_FALSE(pkCompensation->IsVisible());
    EXPECT_TRUE(m_pkWin->GetBagCell(0)->IsOnPage());
}

TEST_F(InventoryWinTest, OneChargedItemTakeRequestIsInFlightAtATime)
{
    ChargedItemInvenWin* pkPage = m_pkWin->GetChargedPage();
    AddEntry(0x11);
    AddEntry(0x22);
    // An empty cell: the node ends at once and nothing is sent.
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake + 5, 0);
    UpdateEventTree(0.0f);
    EXPECT_TRUE(Sent().empty());

    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], (WindowRequest{12, 34, {0x11, 0, 0, 0}}));
    // While the answer is awaited, another click only replaces the entry; an empty one ends nothing.
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake + 1, 0);
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake + 7, 0);
    UpdateEventTree(0.0f);
    EXPECT_EQ(Sent().size(), 1u);
    ASSERT_NE(ChargedItemTakeNode::PeekInstance(), nullptr);
    EXPECT_EQ(ChargedItemTakeNode::PeekInstance()->GetEntryKey(), 0x22u);
    // The answer: taken. The entry goes, the page refreshes and asks for its page again.
    const uint8_t aucTaken[] = {0x11, 0, 0, 0, 0x41, 0x10};
    EXPECT_TRUE(OfferPacketToTree(12, 35, ByteReader(aucTaken, sizeof(aucTaken))));
    UpdateEventTree(0.0f);
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 1);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], (WindowRequest{12, 32, {0, 0}}));
    // A short answer is not one; no node is waiting now, so the next take goes out.
    EXPECT_FALSE(OfferPacketToTree(12, 35, ByteReader(aucTaken, 5)));
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[2], (WindowRequest{12, 34, {0x22, 0, 0, 0}}));
}

TEST_F(InventoryWinTest, TheAcademyStorageMessageKeepsOnlyTheAcademysEntriesItHolds)
{
    AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
    rkSlots.SetSlot(Item(kPlainItem).get(), 60);
    ItemMessageBuilder kBody;
    // Two unread bytes, money 0x0000000200000005, eight entries announced, five sent: slot 3, a
    // bag location (another owner's), slot 72 (beyond the storage), an unknown item at slot 4
    // (stepped over), slot 71, then a cut entry.
    kBody.U16(0).U32(5).U32(2).U8(8);
    kBody.Entry(3, kPlainItem, {4}).Entry(0x2405, kPlainItem, {1}).Entry(72, kPlainItem, {1});
    kBody.Entry(4, 4444, {1, 2, 3}).Entry(71, kPlainItem, {2});
    kBody.U8(1).U16(9);
    EXPECT_TRUE(rkSlots.ReadMessage(kBody.Data()));
    EXPECT_EQ(rkSlots.GetMoney(), 0x0000000200000005ull);
    ASSERT_NE(rkSlots.GetSlot(3), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(3)->GetItemId(), kPlainItem);
    ASSERT_NE(rkSlots.GetSlot(71), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(5), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(4), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(60), nullptr) << "the table is rebuilt";
    EXPECT_EQ(rkSlots.GetSlot(72), nullptr);
    // A body too short for the money clears the table and keeps nothing.
    EXPECT_TRUE(rkSlots.ReadMessage(std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(rkSlots.GetMoney(), 0u);
    EXPECT_EQ(rkSlots.GetSlot(3), nullptr);
    rkSlots.Clear();
}

TEST_F(InventoryWinTest, ItemsOfAGroupAreCountedOverTheBagCellsByTheirStacks)
{
    // The test rows carry group value 0; a stack counts its items.
    const auto Stack = [](uint8_t ucCount) {
        ItemMessageBuilder kEntry;
        kEntry.Entry(0x2400, kPlainItem, {ucCount});
        ByteReader kReader(kEntry.Data().data(), kEntry.Data().size());
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        return ReadItemEntry(kReader, usLocation, uiLength);
    };
    const ItemObjectPtr spFirst = Stack(7);
    const ItemObjectPtr spSecond = Stack(2);
    const ItemObjectPtr spWorn = Stack(5);
    ASSERT_TRUE(spFirst && spSecond && spWorn);
    Inventory::Get().PlaceItem(kInvBag, spFirst.get(), 2);
    Inventory::Get().PlaceItem(kInvBag, spSecond.get(), 50);
    Inventory::Get().PlaceItem(kInvEquipment, spWorn.get(), 7);
    Step();
    EXPECT_EQ(m_pkWin->CountItemsOfGroup(0), 7u + 2u) << "bag cells of every page, not the equipment";
    EXPECT_EQ(m_pkWin->CountItemsOfGroup(3), 0u);
}
