// The inventory window built from its sample scene: cells follow the own inventory page by page,
// pages 2 and 3 unlock with extra-page effects, dimming is idempotent, a dragged item held over a
// tab switches the page and stays on the cursor, the item pages ask for their pages with 12/32
// and 12/44, one charged-item take request is in flight at a time, and the academy storage
// message keeps only the entries it holds that are the academy's own.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/records/SmallLists.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/items/inventory/InventoryPages.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/data/text/TextLookup.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/text/UiTextElements.h"
#include "client/windows/items/tooltips/TextToolTipWin.h"
#include "platform/os/OsServices.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/screen/NiCursor.h"

#include <memory>
#include <string>
#include <vector>

namespace inventorywintest
{
// The recorded requests live in a function-local static, so they outlast each test. SetUp empties
// the list, and tests that trigger requests while preparing clear it again before the step they
// measure.
std::vector<WindowRequest>& Sent()
{
    static std::vector<WindowRequest> s_kSent;
    return s_kSent;
}
// Stands in for the connection: SetInventoryRequestSender takes it as a plain function, so it
// reaches its list through Sent() and not through the fixture. Requests are kept in the order of
// sending, which the tests compare.
void Capture(const WindowRequest& kRequest)
{
    Sent().push_back(kRequest);
}

constexpr uint16_t kPlainItem = 1000;  // class 0
constexpr uint16_t kOtherItem = 1001;  // class 1

// Opens one inventory window per test over the item test tables, with its requests captured. A
// change to the Inventory is not seen by a cell until Step() has run a frame, so tests place
// items, step, and only then read the cells.
class InventoryWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The tables are loaded before the window is made and before a test creates an item, since
        // CreateItemById and the cells work from their rows. TearDown lets them go after the
        // window.
        m_upTables = std::make_unique<ItemTableScope>();
        ASSERT_TRUE(m_upTables->Ready());
        Sent().clear();
        // Set before the window exists, so that whatever it asks for from its creation on lands in
        // Sent().
        SetInventoryRequestSender(&Capture);
        ItemEntryList::Get().Reset();
        // InventoryMode is a global that decides what clicks and tooltips do. It is put back to 0
        // so that a mode left by an earlier test does not change this one.
        InventoryMode = 0;
        m_pkWin = CreateInventoryWin(nullptr);
        ASSERT_NE(m_pkWin, nullptr);
        m_pkWin->ShowAllCells();
        Ui().OpenWindow(m_pkWin);
    }
    // Takes things down in the reverse order of use. Cursor and drag go first, because the drag
    // record can belong to the window destroyed below; the event tree is finished and run once
    // while the window and the request sender are still in place; the tables and the base fixture
    // come last.
    void TearDown() override
    {
        Ui().SetCursor(nullptr);
        Ui().SetDrag(nullptr);
        FinishEventTree();
        UpdateEventTree(0.0f);
        // Ui is asked whether the window still lives, so that one already destroyed is not
        // destroyed a second time through a stale pointer.
        if (Ui().IsAlive(m_pkWin))
            Ui().DestroyWindow(m_pkWin);
        SetInventoryRequestSender(nullptr);
        ItemEntryList::Get().Reset();
        m_upTables.reset();
        WindowTest::TearDown();
    }
    static ItemObjectPtr Item(uint16_t usId) { return CreateItemById(usId); }
    // One frame of the user interface. The cells fetch their item, visibility and title frame
    // here, not at the moment the inventory or a record changes.
    void Step() { Ui().Update(1.0f); }
    // Offers a drop at a point 4 pixels inside the cell's top-left corner and returns whether the
    // cell accepted it. It calls the cell directly, so even a hidden cell, which the mouse would
    // not reach, can be asked.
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
    // Builds a 16-byte entry: the key in bytes 0 to 3, the shop key in bytes 4 to 7, both lowest
    // byte first, and zeros after. Key 0x11 gives 11 00 00 00, the same four bytes a take request
    // carries as its body.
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
    // Appends an entry whose shop key is 100 more than its key, so key 9 gets 109 and the two
    // numbers cannot be mistaken for each other. The target array starts zeroed, and only the 16
    // bytes from Entry() are copied over it; kEntrySize must therefore be at least 16.
    static void AddEntry(uint32_t uiKey)
    {
        uint8_t aucEntry[ItemEntryList::kEntrySize] = {};
        const std::vector<uint8_t> kBytes = Entry(uiKey, 100 + uiKey);
        std::copy(kBytes.begin(), kBytes.end(), aucEntry);
        ItemEntryList::Get().Add(aucEntry);
    }

    std::unique_ptr<ItemTableScope> m_upTables;
    // Not owned here: the window belongs to Ui, and TearDown destroys it through Ui.
    InventoryWin* m_pkWin = nullptr;
};
}  // namespace inventorywintest
using inventorywintest::InventoryWinTest;
using inventorywintest::Sent;
using inventorywintest::kPlainItem;
using inventorywintest::kOtherItem;

// A page holds 24 cells, so bag slot 3 is on page 0 and slot 30 is the seventh cell of page 1. The
// equipment cells stand apart from the pages.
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
    // The refusal matters because this cell shares its place on the screen with a cell of the page
    // on show: cell 30 lies where cell 6 does, and a drop there must not go to slot 30.
    EXPECT_FALSE(DropsTaken(pkSecond));
    // An empty cell on the page is invisible but still takes a drop.
    EXPECT_FALSE(pkEmpty->IsVisible());
    EXPECT_TRUE(DropsTaken(pkEmpty));

    // A page is chosen by sending the window kCmdPage0 plus the page number, the way its tab does.
    // The first cell index is the page number times 24, which gives 24 here.
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0 + 1, 0);
    Step();
    EXPECT_EQ(m_pkWin->GetFirstCellIndex(), 24);
    EXPECT_TRUE(pkSecond->IsVisible());
    EXPECT_FALSE(pkFirst->IsVisible());
    EXPECT_TRUE(m_pkWin->GetPageOnImage(1)->IsVisible());
    EXPECT_FALSE(m_pkWin->GetPageOnImage(0)->IsVisible());

    // The item moves away: the cell follows on its next frame.
    rkInventory.PlaceItem(kInvBag, nullptr, 30);
    // PlaceItem with null empties the slot, and the cell drops its pointer in this frame. Reading
    // the cell before the step would still find the old item.
    Step();
    EXPECT_EQ(pkSecond->GetObject(), nullptr);
    EXPECT_FALSE(pkSecond->IsVisible());

    // Closed on page 1 and opened again: still page 1.
    Ui().CloseWindow(m_pkWin);
    Ui().OpenWindow(m_pkWin);
    // Closing hides the window without resetting it, so both the page number and the cells' own
    // on-page state must survive the reopening.
    EXPECT_EQ(m_pkWin->GetPage(), 1);
    EXPECT_TRUE(m_pkWin->GetBagCell(24)->IsOnPage());
    EXPECT_FALSE(pkFirst->IsOnPage());
}

// The frame depends on two things read anew each frame: the item is a weapon, and at least one of
// its three title slots holds something other than kNoItemId. The record is changed behind the
// cell's back to show that no notice is needed.
TEST_F(InventoryWinTest, ACellFramesAWeaponWithATitleFrameByFrame)
{
    constexpr uint16_t kWeapon = 1101;  // class 5
    Inventory& rkInventory = Inventory::Get();
    const ItemObjectPtr spWeapon = Item(kWeapon);
    const ItemObjectPtr spPlain = Item(kPlainItem);
    // A plain item with the bytes of a title slot set is no weapon: no frame.
    SetRecordU16(spPlain->GetRecordForChange(), kWeaponTitleSlotOffsets[0], 300);
    rkInventory.PlaceItem(kInvBag, spWeapon.get(), 0);
    rkInventory.PlaceItem(kInvBag, spPlain.get(), 1);
    Step();
    InvWin* pkWeapon = m_pkWin->GetBagCell(0);
    InvWin* pkPlain = m_pkWin->GetBagCell(1);
    InvWin* pkEmpty = m_pkWin->GetBagCell(2);
    ASSERT_TRUE(pkWeapon && pkPlain && pkEmpty);
    EXPECT_FALSE(pkWeapon->IsWeaponTitleShown()) << "a weapon with three empty title slots";
    EXPECT_FALSE(pkPlain->IsWeaponTitleShown());
    EXPECT_FALSE(pkEmpty->IsWeaponTitleShown());

    // Any of the three slots earns the frame on the next frame; emptied, it goes on the next.
    for (const uint32_t uiSlot : kWeaponTitleSlotOffsets)
    {
        // One slot is filled at a time while the other two stay empty, so each offset has to earn
        // the frame by itself. Emptying means writing kNoItemId; a 0 would be another value than
        // the empty mark.
        SetRecordU16(spWeapon->GetRecordForChange(), uiSlot, 300);
        Step();
        EXPECT_TRUE(pkWeapon->IsWeaponTitleShown()) << uiSlot;
        SetRecordU16(spWeapon->GetRecordForChange(), uiSlot, kNoItemId);
        Step();
        EXPECT_FALSE(pkWeapon->IsWeaponTitleShown()) << uiSlot;
    }

    // Off the page the cell and its frame are hidden; the item moved away leaves an empty cell.
    SetRecordU16(spWeapon->GetRecordForChange(), kWeaponTitleSlotOffsets[1], 300);
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0 + 1, 0);
    Step();
    EXPECT_FALSE(pkWeapon->IsWeaponTitleShown());
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0, 0);
    Step();
    // The title set before the page change is still in the record, so the frame returns with the
    // page and needs no new write.
    EXPECT_TRUE(pkWeapon->IsWeaponTitleShown());
    rkInventory.PlaceItem(kInvBag, nullptr, 0);
    Step();
    EXPECT_FALSE(pkWeapon->IsWeaponTitleShown());
}

TEST_F(InventoryWinTest, ACellShowsItsItemInTheItemTooltipThePriceFormInAShopAndNothingDimmed)
{
    ItemToolTipWin* pkTip = CreateItemToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    Ui().OpenWindow(pkTip);
    // Opening makes the tooltip visible. It is hidden again here so that a later visible state can
    // only come from ShowTooltip.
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
    // Counts the lines that carry text. A missing line, a line without text and an empty string
    // all count as nothing, so the number can be compared between the forms of the tooltip.
    const auto Lines = [pkTip] {
        uint32_t uiLines = 0;
        for (uint32_t i = 0; i < ItemToolTipWin::kLineCount; ++i)
        {
            const char* pcText = pkTip->GetLine(i) != nullptr ? pkTip->GetLine(i)->GetText() : nullptr;
            uiLines += pcText != nullptr && pcText[0] != '\0' ? 1 : 0;
        }
        return uiLines;
    };
    // The count of the plain form is the baseline: the shop form must exceed it, and the form
    // shown after it must fall back to it exactly, which also shows that the price lines do not
    // linger.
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

// The extra pages granted by the active effects are added up and unlock page 2 first, then page 3.
// Effects 2 and 4 together give 1 + 2 = 3, one more than there are pages to unlock, and the
// surplus must do no harm.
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
        // Effects are shared state outside the window, so each case begins from none; otherwise
        // the page won by the case before would count as well.
        ClearChargedEffects();
        // Each effect of a case gets its own key, 1 and then 2, so that two effects stand side by
        // side as separate entries.
        uint32_t uiKey = 1;
        for (uint16_t usEffect : kCase.kEffects)
            AddChargedEffect({uiKey++, usEffect, 0, 0});
        Step();
        for (uint32_t p = 0; p < InventoryWin::kPageCount; ++p)
            EXPECT_EQ(m_pkWin->GetPageLockedImage(p)->IsVisible(), kCase.kLocked[p]) << kCase.pcWhat << " page " << p;
    }
    ClearChargedEffects();
}

// Each page tab names its page: the page on show (pages 0-1 and 2-3 have their own texts), an
// unlocked page not on show, and a locked page.
TEST_F(InventoryWinTest, TabTooltipsNameTheShownOpenAndLockedPages)
{
    // The numbers are the text keys the tabs look up, and the short words make the chosen key
    // visible in the result. A failed ASSERT inside LoadTexts returns from that helper only, so
    // the test would go on and fail at the comparisons.
    hudtest::LoadTexts(m_kDir, {{927110286u, "SHOWN"},
                                {676560778u, "XSHOWN"},
                                {3673745733u, "OPEN"},
                                {3605658160u, "XOPEN"},
                                {3656728652u, "LOCKED"}});
    // Runs a frame before reading, since page and lock changes reach the tabs there. A missing tab
    // or a tab without a text is given as "-", so the list has an entry for each page and a gap
    // shows up in the comparison.
    auto Tips = [this] {
        Step();
        std::vector<std::string> kOut;
        for (uint32_t p = 0; p < InventoryWin::kPageCount; ++p)
        {
            const InvTabButton* pkTab = m_pkWin->GetPageTab(p);
            kOut.emplace_back(pkTab != nullptr && pkTab->GetTooltipText() != nullptr ? pkTab->GetTooltipText() : "-");
        }
        return kOut;
    };
    using Texts = std::vector<std::string>;
    ClearChargedEffects();
    // Page 0 is on show and page 1 is open; pages 2 and 3 have no effect behind them and share one
    // locked text.
    EXPECT_EQ(Tips(), (Texts{"SHOWN", "OPEN", "LOCKED", "LOCKED"}));
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0 + 1, 0);
    EXPECT_EQ(Tips(), (Texts{"OPEN", "SHOWN", "LOCKED", "LOCKED"}));
    AddChargedEffect({1, 4, 0, 0});  // two extra pages
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0 + 3, 0);
    // With both extra pages active and page 3 on show, the upper pair uses its own texts: page 2
    // is the open one, page 3 the shown one. Pages 0 and 1 both fall back to the ordinary open
    // text.
    EXPECT_EQ(Tips(), (Texts{"OPEN", "OPEN", "XOPEN", "XSHOWN"}));
    ClearChargedEffects();
    // The loaded texts are global. Without this release, later tests would find these words under
    // the five keys.
    hudtest::ReleaseTexts();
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
    // The dimming shows as the emittance of the cell's material. The tolerance of 0.002 is less
    // than one colour step of 1/255, about 0.0039, so a tint one step off is noticed.
    EXPECT_NEAR(pkCell->GetTintMaterial()->GetEmittance().r, 0.4f, 0.002f);
    // Another tint set on the dimmed cell is kept by a second dim: a dimmed cell is not dimmed again.
    pkCell->SetTint(10, 10, 10);
    // Both ways of dimming are tried, over the whole bag and on the cell itself. If either dimmed
    // again, the emittance would go back to 0.4 and away from 10/255, about 0.039.
    m_pkWin->DimAllCells();
    pkCell->SetDimmed(true);
    EXPECT_NEAR(pkCell->GetTintMaterial()->GetEmittance().r, 10.0f / 255.0f, 0.002f);
    // Undimming sets full white and does not bring back the tint of 10 put on in between.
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

// Dropping on a tab is the one release that must not end the drag: it lets the player carry an
// item to another page. No charged effect is added in this test, and the switch to page 2 is
// expected all the same.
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
    // The cursor object and the frames below are given the same point, 3 pixels inside the tab, so
    // that the hit test and the drop position agree.
    spCursor->SetPosition(0.0f, iX, iY);
    DragSlotIcon& rkIcon = m_pkWin->GetDragIcon();
    rkIcon.m_iKind = kInvDragBag;
    rkIcon.m_auiValues[0] = 5;
    // The drag is started by hand from bag slot 5 with the inventory window as its source, and no
    // item needs to lie in the slot. The press and release that follow play the click that puts a
    // carried item down.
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

// Both pages send a two-byte page number, lowest byte first. They differ in their bounds: the
// charged page goes on only from a full list of 24 entries, while the compensation page goes on
// without asking what it holds.
TEST_F(InventoryWinTest, TheItemPagesAskForTheirPagesWith12_32And12_44)
{
    ChargedItemInvenWin* pkCharged = m_pkWin->GetChargedPage();
    CompensationInvWin* pkCompensation = m_pkWin->GetCompensationPage();
    ASSERT_TRUE(pkCharged && pkCompensation);
    AddEntry(9);
    m_pkWin->OnEvent5(InventoryWin::kCmdChargedPage, 0);
    // Entry 9 was added before the page was opened. Old entries must be gone before the answer
    // comes, or they would be mixed with those of the page asked for.
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 0) << "the list is emptied before the request";
    EXPECT_TRUE(pkCharged->IsVisible());
    EXPECT_FALSE(pkCompensation->IsVisible());
    EXPECT_FALSE(m_pkWin->GetBagCell(0)->IsOnPage());
    // Next is ignored below 24 entries; previous on page 0 still asks for page 0.
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdNext, 0);
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdPrevious, 0);
    // Fills the list to 24, the smallest count at which Next is taken. The same command was
    // ignored further up, when the list was empty.
    for (uint32_t i = 0; i < 24; ++i)
        AddEntry(i + 1);
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdNext, 0);
    pkCharged->OnEvent5(ChargedItemInvenWin::kCmdPrevious, 0);
    // The four requests in order: opening asks for page 0, the refused Next adds nothing, Previous
    // on page 0 asks for 0 again, Next with 24 entries asks for 1, and Previous returns to 0.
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
    // Opening sends one request and the 300 clicks one each. The last page number is 300, which is
    // 0x012C and goes out as 2C 01; the label counts from 1 and so reads 301. Going past 255 shows
    // that the second byte is used.
    ASSERT_EQ(Sent().size(), 301u);
    EXPECT_EQ(Sent().front(), (WindowRequest{12, 44, {0, 0}}));
    EXPECT_EQ(Sent().back(), (WindowRequest{12, 44, {0x2C, 0x01}}));
    EXPECT_STREQ(pkCompensation->GetPageText()->GetText(), "301");
    // A bag page again: both item pages go.
    m_pkWin->OnEvent5(InventoryWin::kCmdPage0, 0);
    EXPECT_FALSE(pkCompensation->IsVisible());
    EXPECT_TRUE(m_pkWin->GetBagCell(0)->IsOnPage());
}

// A take runs through a single ChargedItemTakeNode in the event tree. The click sets the node up,
// UpdateEventTree lets it send, and the answer 12/35 ends it; each click below is therefore
// followed by an update before Sent() is read.
TEST_F(InventoryWinTest, OneChargedItemTakeRequestIsInFlightAtATime)
{
    ChargedItemInvenWin* pkPage = m_pkWin->GetChargedPage();
    AddEntry(0x11);
    AddEntry(0x22);
    // An empty cell: the node ends at once and nothing is sent.
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake + 5, 0);
    UpdateEventTree(0.0f);
    EXPECT_TRUE(Sent().empty());

    // The command is kCmdFirstTake plus the cell number, and the cell stands for the entry at that
    // place in the list: cell 0 is key 0x11.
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
    // The click on cell 1 put key 0x22 in the waiting node, and the click on the empty cell 7
    // after it changed nothing. Neither sent a request, since the one for 0x11 is still open.
    EXPECT_EQ(ChargedItemTakeNode::PeekInstance()->GetEntryKey(), 0x22u);
    // The answer: taken. The entry goes, the page refreshes and asks for its page again.
    const uint8_t aucTaken[] = {0x11, 0, 0, 0, 0x41, 0x10};
    EXPECT_TRUE(OfferPacketToTree(12, 35, ByteReader(aucTaken, sizeof(aucTaken))));
    UpdateEventTree(0.0f);
    // The answer is a four-byte key and a two-byte result, here 0x1041 for taken. The key in the
    // answer decides which entry goes: 0x11 is removed although the node had meanwhile been given
    // 0x22.
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 1);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1], (WindowRequest{12, 32, {0, 0}}));
    // A short answer is not one; no node is waiting now, so the next take goes out.
    EXPECT_FALSE(OfferPacketToTree(12, 35, ByteReader(aucTaken, 5)));
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(Sent().size(), 3u);
    // With 0x11 gone, the remaining entry has moved up to cell 0, so the same command as before
    // now asks for key 0x22.
    EXPECT_EQ(Sent()[2], (WindowRequest{12, 34, {0x22, 0, 0, 0}}));
}

TEST_F(InventoryWinTest, ARefusedTakeKeepsTheEntryAndItsBoxRetriesOrEndsTheTake)
{
    // A small message box scene, a panel and five buttons with three states each, is written where
    // the window code loads it from. The retry box is built from this scene.
    UiSceneWriter kBox;
    kBox.AddRect("Panel01", 0, 0, 200, 120);
    static const char* const kStates[] = {"Nor0", "Click0", "Over0"};
    for (const char* pcStem : {"Btn1", "Btn2", "Btn3", "Btn4", "Btn5"})
        kBox.AddStates(pcStem, kStates, 3, 10, 90, 40, 110);
    ASSERT_TRUE(kBox.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
    ChargedItemInvenWin* pkPage = m_pkWin->GetChargedPage();
    AddEntry(0x11);
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(Sent().size(), 1u);
    struct Case
    {
        uint16_t usResult;
        std::string kText;
    };
    // A full bag has a text of its own. Another result, here 7, gets a general text with the
    // number added in decimal after " : ".
    const Case akCases[] = {
        {ChargedItemTakeNode::kBagFull, GetTextByHash(2443759054u)},
        {7, std::string(GetTextByHash(3909891147u)) + " : 7"},
    };
    for (const Case& kCase : akCases)
    {
        // The node is looked up afresh in each case. It outlives the first case because the retry
        // leaves it waiting for another answer, and the second case answers that very request.
        ChargedItemTakeNode* pkNode = ChargedItemTakeNode::PeekInstance();
        ASSERT_NE(pkNode, nullptr);
        const uint8_t aucAnswer[] = {0x11, 0, 0, 0, static_cast<uint8_t>(kCase.usResult),
                                     static_cast<uint8_t>(kCase.usResult >> 8)};
        EXPECT_TRUE(OfferPacketToTree(12, 35, ByteReader(aucAnswer, sizeof(aucAnswer))));
        UpdateEventTree(0.0f);
        EXPECT_EQ(ItemEntryList::Get().GetCount(), 1) << "a refused take keeps the entry";
        MessageWin* pkRetry = pkNode->GetRetryBox();
        ASSERT_NE(pkRetry, nullptr) << kCase.usResult;
        // The box may spread its text over several lines, so the lines are joined before they are
        // compared with the whole text.
        std::string kShown;
        for (uint32_t i = 0; i < MessageWin::kLineCount; ++i)
            if (pkRetry->GetLine(i) != nullptr)
                kShown += pkRetry->GetLine(i)->GetText();
        EXPECT_EQ(kShown, kCase.kText);
        // Its first button asks again for the same entry.
        const size_t uiBefore = Sent().size();
        pkRetry->TakeResult(MessageWin::RESULT_FIRST);
        // The button's result travels in two steps: ProcessEvents delivers the box's answer, and
        // the update of the event tree then lets the node act on it. Without both, nothing has
        // been sent yet when the count is read.
        Ui().ProcessEvents();
        UpdateEventTree(0.0f);
        ASSERT_EQ(Sent().size(), uiBefore + 1);
        EXPECT_EQ(Sent().back(), (WindowRequest{12, 34, {0x11, 0, 0, 0}}));
    }
    // Refused once more; the second button ends the take without a request.
    ChargedItemTakeNode* pkNode = ChargedItemTakeNode::PeekInstance();
    ASSERT_NE(pkNode, nullptr);
    const uint8_t aucAgain[] = {0x11, 0, 0, 0, 9, 0};
    EXPECT_TRUE(OfferPacketToTree(12, 35, ByteReader(aucAgain, sizeof(aucAgain))));
    // The box is already there without an update in between: the node makes it while handling the
    // answer itself.
    ASSERT_NE(pkNode->GetRetryBox(), nullptr);
    const size_t uiSent = Sent().size();
    pkNode->GetRetryBox()->TakeResult(MessageWin::RESULT_SECOND);
    Ui().ProcessEvents();
    UpdateEventTree(0.0f);
    EXPECT_EQ(Sent().size(), uiSent);
    // The node must be gone and not merely idle, because a waiting node would swallow the next
    // take by only replacing its entry.
    EXPECT_EQ(ChargedItemTakeNode::PeekInstance(), nullptr);
    // A taken answer for a key no longer listed removes nothing but still refreshes the page.
    AddEntry(0x22);
    pkPage->OnEvent5(ChargedItemInvenWin::kCmdFirstTake + 1, 0);
    UpdateEventTree(0.0f);
    ASSERT_EQ(Sent().back(), (WindowRequest{12, 34, {0x22, 0, 0, 0}}));
    const uint8_t aucGone[] = {0x99, 0, 0, 0, 0x41, 0x10};
    EXPECT_TRUE(OfferPacketToTree(12, 35, ByteReader(aucGone, sizeof(aucGone))));
    UpdateEventTree(0.0f);
    // Key 0x99 matches neither 0x11 nor 0x22, so both stay. The refresh after a take asks for the
    // page but does not empty the list first, unlike opening the page.
    EXPECT_EQ(ItemEntryList::Get().GetCount(), 2);
    EXPECT_EQ(Sent().back(), (WindowRequest{12, 32, {0, 0}}));
}

// A charged cell shows the ItemShopView row of its entry's key (a key without a row hides the
// cell); its tooltip is the shared text tooltip: the row's name in white, a blank line, then the
// description in lines of at most 200 pixels from line 2, none when the description starts with
// "-"; key -1 clears the tooltip and shows none.
TEST_F(InventoryWinTest, AChargedCellShowsItsShopViewRowAndItsNameAndDescriptionAsTheTooltip)
{
    // Builds one table row in the order of its columns: key, name of 256 bytes, three pairs of a
    // number and a 32-byte sheet name, 12 zero bytes, and a description of 256 bytes. That makes 4
    // + 256 + 3 x 36 + 12 + 256 = 636 bytes, and the order and widths must match the table's
    // layout or the loader would read shifted columns.
    const auto ShopRow = [](uint32_t uiKey, const char* pcName, const char* pcDescription) {
        TableRowBuilder kRow;
        kRow.PutU32(uiKey).PutText(pcName, 256);
        for (int i = 0; i < 3; ++i)
            kRow.PutU32(1).PutText("Icon", 32);  // icon, second icon, overlay
        kRow.PutZeros(12).PutText(pcDescription, 256);
        return kRow;
    };
    const std::string kLong = "A cape of many colours that keeps its bearer warm on the coldest nights of the northern "
                              "passes and dry in the rain of the coast";
    DataTableWriter kWriter(ItemShopViewTable::kLayoutId);
    ASSERT_TRUE(kWriter.AddRow(ShopRow(77, "Mall Cape", kLong.c_str())));
    ASSERT_TRUE(kWriter.AddRow(ShopRow(78, "Plain Ring", "-")));
    const std::string kPath = os::WithTrailingSeparator(m_kDir) + ItemShopViewTable::kFileName;
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(ItemShopViewTable::Load(kPath.c_str()));
    // Releases the table in its destructor, so it also happens when a failing ASSERT leaves the
    // test early.
    struct ReleaseTable
    {
        ~ReleaseTable() { ItemShopViewTable::Release(); }
    } kReleaseTable;
    TextToolTipWin* pkTip = CreateTextToolTipWin(windowtest::TextureOf(1), 7, 7);
    ASSERT_NE(pkTip, nullptr);
    // The cells ask this factory for the shared tooltip and get the one made above. The function
    // holds a pointer from this test, so the guard below takes it out again on every way out of
    // the test.
    GetUiNifBuilderFactories().kSharedTooltip = [pkTip] { return pkTip; };
    struct RestoreTip
    {
        ~RestoreTip() { GetUiNifBuilderFactories().kSharedTooltip = nullptr; }
    } kRestoreTip;

    ChargedItemInvenWin* pkPage = m_pkWin->GetChargedPage();
    ASSERT_NE(pkPage, nullptr);
    ChargedItemCell* pkCell = pkPage->GetCell(0);
    ASSERT_NE(pkCell, nullptr);
    // Only rows 77 and 78 were written, so 99 finds nothing. Setting 77 afterwards shows that a
    // cell hidden for this reason comes back with a valid key.
    pkCell->SetEntry(99);
    EXPECT_FALSE(pkCell->IsVisible()) << "a key without a row";
    pkCell->SetEntry(77);
    EXPECT_TRUE(pkCell->IsVisible());
    EXPECT_EQ(pkCell->GetEntry(), 77);

    // Turns a missing line or a null text into an empty string, so both compare like an empty line
    // and neither is handed to std::string as null, which would be undefined.
    const auto Line = [pkTip](uint32_t uiLine) {
        const PgWinText* pkLine = pkTip->GetLine(uiLine);
        const char* pcText = pkLine != nullptr ? pkLine->GetText() : nullptr;
        return std::string(pcText != nullptr ? pcText : "");
    };
    pkCell->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_EQ(Line(0), "Mall Cape");
    ASSERT_NE(pkTip->GetLine(0), nullptr);
    const NiColorRGBA& kNameColour = pkTip->GetLine(0)->GetTextNode()->GetColor();
    EXPECT_EQ((std::vector<float>{kNameColour.r, kNameColour.g, kNameColour.b}), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Line(1), " ");
    std::string kJoined;
    uint32_t uiLines = 0;
    // Walks the description lines up to the first empty one and measures each with font 0. As each
    // line keeps its trailing blank, joining them without a separator must give back the
    // description letter for letter, so neither a word nor a blank was lost at a cut.
    for (uint32_t i = 2; i < TextToolTipWin::kLineCount && !Line(i).empty(); ++i, ++uiLines)
    {
        TextSize kSize;
        FindUiFont(0)->MeasureString(Line(i).c_str(), kSize);
        EXPECT_LE(kSize.cx, 200) << Line(i);
        kJoined += Line(i);  // a line keeps the blank it was cut at
    }
    EXPECT_GE(uiLines, 2u) << "the description is cut into lines";
    EXPECT_EQ(kJoined, kLong);

    pkCell->SetEntry(78);
    pkCell->ShowTooltip();
    EXPECT_EQ(Line(0), "Plain Ring");
    EXPECT_EQ(Line(2), "") << "a description starting with - is not shown";

    pkTip->SetVisible(false);
    pkCell->SetEntry(-1);
    pkCell->ShowTooltip();
    EXPECT_FALSE(pkTip->IsVisible());
    EXPECT_EQ(Line(0), "") << "key -1 clears the tooltip";
}

TEST_F(InventoryWinTest, ACompensationItemGoesToTheBagOnRightClickOrOntoTheCursorOnClick)
{
    // Static so that the printer, a lambda that captures nothing, can still reach it. It is
    // emptied at once because it would keep its texts if the test ran again in the same process.
    static std::vector<std::string> s_kPrinted;
    s_kPrinted.clear();
    SetUiSystemMessagePrinter([](PgEventSink*, const char* pcText) { s_kPrinted.emplace_back(pcText); });
    m_pkWin->OnEvent5(InventoryWin::kCmdCompensationPage, 0);
    CompensationInvWin* pkPage = m_pkWin->GetCompensationPage();
    ASSERT_NE(pkPage, nullptr);
    Inventory& rkInventory = Inventory::Get();
    const ItemObjectPtr spGift = Item(kPlainItem);
    const ItemObjectPtr spHeld = Item(kOtherItem);
    rkInventory.PlaceItem(2, spGift.get(), 3);
    rkInventory.PlaceItem(kInvBag, spHeld.get(), 0);
    // Opening the compensation page has already sent its 12/44 request. It is dropped here so that
    // the counts below are those of the takes alone.
    Sent().clear();
    // An empty cell sends nothing; the item goes to the first free bag slot.
    pkPage->OnEvent5(CompensationInvWin::kCmdTake, 5);
    EXPECT_TRUE(Sent().empty());
    pkPage->OnEvent5(CompensationInvWin::kCmdTake, 3);
    ASSERT_EQ(Sent().size(), 1u);
    // The body is source and target, each a two-byte location with the lowest byte first. Slot 3
    // of the compensation items is 0x0800 + 3, and the target is 0x2400 + 1, because bag slot 0 is
    // held by the other item.
    EXPECT_EQ(Sent()[0], (WindowRequest{12, 11, {0x03, 0x08, 0x01, 0x24}}));
    // A click lifts it as kind 3 with its slot and count; with it on the cursor a right click does nothing.
    pkPage->OnEvent5(CompensationInvWin::kCmdLift, 3);
    const CompensationCell* pkCell = pkPage->GetCell(3);
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(Ui().GetDrag(), &pkCell->m_kDrag);
    EXPECT_EQ(pkCell->m_kDragIcon.m_iKind, kInvDragCompensation);
    EXPECT_EQ(pkCell->m_kDragIcon.m_auiValues[0], 3u);
    EXPECT_EQ(pkCell->m_kDragIcon.m_auiValues[2], reinterpret_cast<uintptr_t>(spGift.get()));
    EXPECT_EQ(pkCell->m_kDragIcon.m_auiValues[3], static_cast<uintptr_t>(spGift->GetCount()));
    pkPage->OnEvent5(CompensationInvWin::kCmdTake, 3);
    EXPECT_EQ(Sent().size(), 1u);
    // The drag must end here. As the step above shows, a take is ignored while something is on the
    // cursor, and the full-bag case below would then pass for the wrong reason.
    Ui().SetDrag(nullptr);
    // A full bag: nothing is sent and the player is told.
    std::vector<ItemObjectPtr> kFill;
    // Fills the slots from 1 on, slot 0 being taken already, up to the usable size. That size and
    // not the whole bag is the limit, since locked pages offer no free slot.
    for (uint32_t i = 1; i < rkInventory.GetUsableBagSize(); ++i)
    {
        kFill.push_back(Item(kOtherItem));
        rkInventory.PlaceItem(kInvBag, kFill.back().get(), i);
    }
    pkPage->OnEvent5(CompensationInvWin::kCmdTake, 3);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(s_kPrinted, (std::vector<std::string>{GetTextByHash(2443759054u)}));
    SetUiSystemMessagePrinter(nullptr);
    // The bag and the type 2 slots are shared state that outlives the window, so both are emptied
    // for the tests that follow.
    for (uint32_t i = 0; i < rkInventory.GetUsableBagSize(); ++i)
        rkInventory.PlaceItem(kInvBag, nullptr, i);
    rkInventory.ClearType2Slots();
}

TEST_F(InventoryWinTest, TheAcademyStorageMessageKeepsOnlyTheAcademysEntriesItHolds)
{
    AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
    // Slot 60 is filled beforehand and does not appear in the message. It must be empty
    // afterwards, which tells a rebuilt table from one that is merely added to.
    rkSlots.SetSlot(Item(kPlainItem).get(), 60);
    ItemMessageBuilder kBody;
    // Two unread bytes, money 0x0000000200000005, eight entries announced, five sent: slot 3, a
    // bag location (another owner's), slot 72 (beyond the storage), an unknown item at slot 4
    // (stepped over), slot 71, then a cut entry.
    kBody.U16(0).U32(5).U32(2).U8(8);
    kBody.Entry(3, kPlainItem, {4}).Entry(0x2405, kPlainItem, {1}).Entry(72, kPlainItem, {1});
    // The entry after the unknown item is the real check: slot 71 is only read correctly if
    // exactly the bytes of item 4444 were passed over.
    kBody.Entry(4, 4444, {1, 2, 3}).Entry(71, kPlainItem, {2});
    kBody.U8(1).U16(9);
    EXPECT_TRUE(rkSlots.ReadMessage(kBody.Data()));
    // The money comes as two 32-bit halves, the low one first: 5 + 2 x 2^32 = 8589934597.
    EXPECT_EQ(rkSlots.GetMoney(), 0x0000000200000005ull);
    ASSERT_NE(rkSlots.GetSlot(3), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(3)->GetItemId(), kPlainItem);
    ASSERT_NE(rkSlots.GetSlot(71), nullptr);
    // Location 0x2405 is slot 5 of the bag. It would end up here if the reader used the low bits
    // as the slot without checking whose location it is.
    EXPECT_EQ(rkSlots.GetSlot(5), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(4), nullptr);
    EXPECT_EQ(rkSlots.GetSlot(60), nullptr) << "the table is rebuilt";
    // Slots run from 0 to 71. The entry for 72 is dropped while the one for 71, read after it, is
    // kept, so the bound is exact and the reading goes on.
    EXPECT_EQ(rkSlots.GetSlot(72), nullptr);
    // A body too short for the money clears the table and keeps nothing.
    EXPECT_TRUE(rkSlots.ReadMessage(std::vector<uint8_t>{0, 0, 1}));
    // Three bytes cover the two unread ones and a single byte of the money. The earlier amount
    // must not stay behind, nor may the stray 1 be taken as a sum.
    EXPECT_EQ(rkSlots.GetMoney(), 0u);
    EXPECT_EQ(rkSlots.GetSlot(3), nullptr);
    rkSlots.Clear();
}

TEST_F(InventoryWinTest, ItemsOfAGroupAreCountedOverTheBagCellsByTheirStacks)
{
    // The test rows carry group value 0; a stack counts its items.
    const auto Stack = [](uint8_t ucCount) {
        // Makes a stack from the bytes of a message entry, because CreateItemById takes no count.
        // The location 0x2400 only completes the entry; the tests' PlaceItem calls decide where
        // the item goes.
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
    // Slot 50 is on page 2, which is not on show, and still counts with its 2 items. The 5 in the
    // equipment are left out, so the sum is 9 and not 14.
    EXPECT_EQ(m_pkWin->CountItemsOfGroup(0), 7u + 2u) << "bag cells of every page, not the equipment";
    EXPECT_EQ(m_pkWin->CountItemsOfGroup(3), 0u);
}

// ---- The item actions of the cells: lifting, drops on bag cells and the repair target choice ----------

namespace inventorywintest
{
constexpr uint16_t kStackItem = 1000;  // class 0, stacks up to 50
constexpr uint16_t kChargedBow = 1102;  // class 26 with a durability row

// Plays the surroundings the window asks during an action. Questions are answered from the public
// fields, which a test sets before the click or drop, and calls are recorded in lists or counters
// for reading afterwards.
class FakeActionOwner : public InventoryActionOwner
{
public:
    bool HasCalculatorWin() const override { return m_bCalculator; }
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override
    {
        m_kOpened.push_back({pkAnswerTo, uiCommand, uiMaximum, uiCaptionKey, uiFlag});
    }
    // Value and flag read 0 while no count dialog exists, whatever the fields hold, so a test has
    // to set m_bCalculator as well for its numbers to be seen.
    uint32_t GetCalculatorValue() const override { return m_bCalculator ? m_uiValue : 0; }
    uint32_t GetCalculatorFlag() const override { return m_bCalculator ? m_uiFlag : 0; }
    bool IsShiftHeld() const override { return m_bShift; }
    ItemRepairWin* GetItemRepairWin() override { return m_pkRepair; }
    bool IsGuildMaster() const override { return m_bMaster; }
    bool IsCtrlHeld() const override { return m_bCtrl; }
    bool IsShiftPressedThisFrame() const override { return m_bShiftPressed; }
    void UseThroughItemNode(uint32_t uiSlot) override { m_kNodeSlots.push_back(uiSlot); }
    void OpenMiniHouseInventory() override { ++m_iMiniHouseOpened; }
    int32_t GetPrivateStoreMode() const override { return m_iStoreMode; }
    uint16_t GetPrivateStoreId() const override { return m_usStoreId; }
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.emplace_back(pcText != nullptr ? pcText : ""); }

    struct Opened
    {
        PgWin* pkAnswerTo;
        uintptr_t uiCommand;
        uint32_t uiMaximum;
        uint32_t uiCaptionKey;
        uint32_t uiFlag;
    };
    bool m_bCalculator = false;
    uint32_t m_uiValue = 0;
    // A bag split opened in mode 0 asks for flag 1, hence the default. A test puts in 2 to act as
    // a dialog that was opened for something else.
    uint32_t m_uiFlag = 1;
    bool m_bShift = false;
    bool m_bMaster = false;
    ItemRepairWin* m_pkRepair = nullptr;
    std::vector<Opened> m_kOpened;
    bool m_bCtrl = false;
    bool m_bShiftPressed = false;
    std::vector<uint32_t> m_kNodeSlots;
    int m_iMiniHouseOpened = 0;
    int32_t m_iStoreMode = 0;
    uint16_t m_usStoreId = 0;
    std::vector<std::string> m_kPrinted;
};

// The repair window's side of the state: it dims the cells it is told to.
class DimmingRepairOwner : public ItemRepairOwner
{
public:
    void SendRequest(const WindowRequest&) override {}
    void PrintSystemMessage(const char*) override {}
    ItemRepairWin* GetItemRepairWin() override { return nullptr; }
    bool HasRepairInventoryWin() const override { return true; }
    bool IsRepairInventoryShown() const override { return true; }
    void ReopenRepairInventory() override {}
    void DimRepairCell(uint16_t usLocation, bool bDim) override { m_kDims.push_back({usLocation, bDim}); }
    // Counts the end of the choice and puts the mode back to 0 itself. The mode is the owner's to
    // reset, so the closing test sees its 0 from here.
    void EndRepairTargeting() override
    {
        ++m_iEnded;
        InventoryMode = 0;
    }
    std::vector<std::pair<uint16_t, bool>> m_kDims;
    int m_iEnded = 0;
};

// Events 24 and 70 as the state reads them at the moment they are raised.
class EventReader : public PgEventSink
{
public:
    // The data is read and copied at once, since the pointer need only be good while the event is
    // being raised. Kind 24 carries a text, kind 70 the address of a two-byte item location;
    // events without data are passed over.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == 24 && uiData != 0)
            m_kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
        if (iKind == 70 && uiData != 0)
            m_kRepairPlaces.push_back(*reinterpret_cast<const uint16_t*>(uiData));
    }
    std::vector<std::string> m_kTexts;
    std::vector<uint16_t> m_kRepairPlaces;
};

// Creates an item from its id and a four-byte number. For a stackable item the number is the
// count; for the charged bow the repair window reads it as the current durability, so
// Stack(kChargedBow, 12) is a bow with 12 left.
ItemObjectPtr Stack(uint16_t usId, uint32_t uiCount)
{
    ItemMessageBuilder kBytes;
    kBytes.U16(usId).U32(uiCount);
    ByteReader kReader(kBytes.Data().data(), kBytes.Data().size());
    uint32_t uiLength = 0;
    return CreateItem(kReader, uiLength);
}

// Adds what the item actions need to the inventory fixture: an owner to ask, a listener for raised
// events and a cursor. Owner and listener are members, so they are still there when TearDown
// destroys the window that points to them.
class InventoryActionTest : public InventoryWinTest
{
protected:
    void SetUp() override
    {
        InventoryWinTest::SetUp();
        m_pkWin->SetActionOwner(&m_kOwner);
        m_pkWin->SetListener(&m_kEvents);
        m_spCursor = new NiCursor(m_spRenderer.get());
        Ui().SetCursor(m_spCursor.get());
    }
    void TearDown() override
    {
        // The repair test leaves mode 6 behind. It is cleared before the base class destroys the
        // window, so the window does not go down in the middle of a repair choice.
        InventoryMode = 0;
        m_spCursor = nullptr;
        InventoryWinTest::TearDown();
    }
    // The centre of a cell on the screen.
    static void CentreOf(PgWin* pkCell, int32_t& riX, int32_t& riY)
    {
        UiRect kRect;
        pkCell->GetScreenRect(kRect);
        riX = (kRect.m_iLeft + kRect.m_iRight) / 2;
        riY = (kRect.m_iTop + kRect.m_iBottom) / 2;
    }
    // Moves the cursor to the centre of the cell and runs a frame before the click, so that the
    // cells hold their current items and the window knows what lies under the cursor. With an item
    // on the cursor, the same click is a drop.
    void ClickOn(PgWin* pkCell)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        CentreOf(pkCell, iX, iY);
        m_spCursor->SetPosition(0.0f, iX, iY);
        Step();
        Click(iX, iY);
    }
    // A drag of the icon released over the cell.
    bool DropIcon(InvWin* pkCell, const DragSlotIcon& kIcon)
    {
        // The record works from the address of the icon, so the icon is copied into a member that
        // stays valid through the drop and not taken from the caller's temporary.
        m_kIcon = kIcon;
        m_kDrag.Start(&m_kIcon, nullptr);
        int32_t iX = 0;
        int32_t iY = 0;
        CentreOf(pkCell, iX, iY);
        // The result tells whether a request went out, not what OnDrop returned: a cell may accept
        // a drop and still have nothing to send.
        const size_t uiBefore = Sent().size();
        pkCell->OnDrop(&m_kDrag, iX, iY);
        Ui().SetDrag(nullptr);
        return Sent().size() > uiBefore;
    }
    // Value 0 is the slot at the source and value 1 its flag. The item pointer and the count,
    // values 2 and 3, are not filled in, so the drops made with it have to find the item through
    // the slot.
    static DragSlotIcon Icon(int32_t iKind, uint32_t uiSource, uintptr_t uiFlag = 0)
    {
        DragSlotIcon kIcon;
        kIcon.m_iKind = iKind;
        kIcon.m_auiValues[0] = uiSource;
        kIcon.m_auiValues[1] = uiFlag;
        return kIcon;
    }

    FakeActionOwner m_kOwner;
    EventReader m_kEvents;
    NiRefPtr<NiCursor> m_spCursor;
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kIcon;
};
}  // namespace inventorywintest
using inventorywintest::InventoryActionTest;

TEST_F(InventoryActionTest, AClickLiftsABagItemAndTheNextClickOnAnotherCellMovesItWith12_11)
{
    const ItemObjectPtr spItem = inventorywintest::Stack(inventorywintest::kStackItem, 7);
    ASSERT_TRUE(spItem);
    Inventory::Get().PlaceItem(kInvBag, spItem.get(), 3);
    Step();
    ClickOn(m_pkWin->GetBagCell(3));
    ASSERT_EQ(Ui().GetDrag(), &m_pkWin->GetDragRecord());
    const DragSlotIcon& kIcon = m_pkWin->GetDragIcon();
    // The values the storage window reads of a bag drag: kind 0, the bag slot, flag 0, the item, its count.
    EXPECT_EQ(kIcon.m_iKind, kInvDragBag);
    EXPECT_EQ(kIcon.m_auiValues[0], 3u);
    EXPECT_EQ(kIcon.m_auiValues[1], 0u);
    EXPECT_EQ(kIcon.m_auiValues[2], reinterpret_cast<uintptr_t>(spItem.get()));
    EXPECT_EQ(kIcon.m_auiValues[3], 7u);
    EXPECT_TRUE(Sent().empty());

    // The second click, on the empty cell 20 of the page, is the drop.
    ClickOn(m_pkWin->GetBagCell(20));
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].ucDepartment, 12);
    EXPECT_EQ(Sent()[0].ucCommand, 11);
    // Source 0x2403 and target 0x2414, lowest byte first: the bag's base 0x2400 plus slot 3 and
    // slot 20.
    EXPECT_EQ(Sent()[0].kBody, (std::vector<uint8_t>{0x03, 0x24, 0x14, 0x24}));

    // Lifted again and dropped on its own cell: nothing is sent.
    ClickOn(m_pkWin->GetBagCell(3));
    // The request alone does not move the item. Without an answer it still lies in slot 3, which
    // is why it can be lifted there again.
    ASSERT_EQ(Ui().GetDrag(), &m_pkWin->GetDragRecord());
    ClickOn(m_pkWin->GetBagCell(3));
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(InventoryActionTest, APressMovedOffTheCellAndReleasedOverAnotherMovesTheItemAsADrag)
{
    // A person's drag: the press on cell 3, moves over several frames with the button held (out
    // of the cell, across the window), the release over the target cell.
    struct Case
    {
        const char* pcName;
        uint32_t uiTarget;
        std::vector<uint8_t> kBody;  // empty: nothing is sent
    };
    const Case kCases[] = {
        {"to the empty cell 20", 20, {0x03, 0x24, 0x14, 0x24}},
        {"back onto its own cell", 3, {}},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcName);
        Sent().clear();
        const ItemObjectPtr spItem = inventorywintest::Stack(inventorywintest::kStackItem, 7);
        ASSERT_TRUE(spItem);
        Inventory::Get().PlaceItem(kInvBag, spItem.get(), 3);
        Step();
        int32_t iFromX = 0, iFromY = 0, iToX = 0, iToY = 0;
        CentreOf(m_pkWin->GetBagCell(3), iFromX, iFromY);
        CentreOf(m_pkWin->GetBagCell(k.uiTarget), iToX, iToY);
        m_spCursor->SetPosition(0.0f, iFromX, iFromY);
        Frame(iFromX, iFromY, true);
        // The press could still become a plain click. The lift waits until the cursor leaves the
        // cell with the button held.
        EXPECT_EQ(Ui().GetDrag(), nullptr) << "the press alone lifts nothing";
        // Off the cell and on to the target (or round and back), the button held.
        const int32_t aiPath[][2] = {{iFromX + 20, iFromY + 20}, {iFromX + 40, iFromY + 60}, {iToX + 25, iToY + 30},
                                     {iToX + 5, iToY + 5}, {iToX, iToY}};
        // The first step of 20 pixels from the centre already leaves a cell 32 pixels wide, whose
        // edge is 16 away. In the second case the path therefore goes out and comes back, and is
        // not a click in place.
        for (const auto& aiAt : aiPath)
        {
            m_spCursor->SetPosition(0.0f, aiAt[0], aiAt[1]);
            Frame(aiAt[0], aiAt[1], true);
        }
        EXPECT_EQ(Ui().GetDrag(), &m_pkWin->GetDragRecord()) << "the item rides the cursor while held";
        EXPECT_TRUE(Ui().IsLeftHeldFromUi()) << "a press made on a window keeps the world out";
        // The release is both the end of the drag and the drop. Over the item's own cell it must
        // still clear the cursor, though it sends nothing.
        Frame(iToX, iToY, false);
        EXPECT_EQ(Ui().GetDrag(), nullptr) << "the release puts it down";
        EXPECT_FALSE(Ui().IsLeftHeldFromUi());
        if (k.kBody.empty())
        {
            EXPECT_TRUE(Sent().empty());
            continue;
        }
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].ucDepartment, 12);
        EXPECT_EQ(Sent()[0].ucCommand, 11);
        EXPECT_EQ(Sent()[0].kBody, k.kBody);
    }
}

TEST_F(InventoryActionTest, TheClickOnACellLiftsOrSplitsByModeAndShift)
{
    const ItemObjectPtr spStack = inventorywintest::Stack(inventorywintest::kStackItem, 9);
    const ItemObjectPtr spWorn = Item(1005);  // a single item of class 5
    Inventory::Get().PlaceItem(kInvBag, spStack.get(), 2);
    Inventory::Get().PlaceItem(kInvEquipment, spWorn.get(), 7);
    Step();
    struct Case
    {
        int32_t iMode;
        bool bShift;
        bool bCalculator;
        bool bEquipment;
        bool bDimmed;
        int32_t iLiftedKind;   // -1: nothing on the cursor
        int32_t iDialogFlag;   // -1: no count dialog
    };
    // Without Shift, modes 0 to 5 lift the item, and mode 6 or a dimmed cell blocks it. With Shift
    // the stack is split instead: the count dialog opens with flag 1, or 0 in mode 3, and nothing
    // is lifted yet. If there is no dialog to open, the click has no effect at all.
    const Case akCases[] = {
        {0, false, false, false, false, kInvDragBag, -1},
        {1, false, false, false, false, kInvDragBag, -1},
        {2, false, false, false, false, kInvDragBag, -1},
        {3, false, false, false, false, kInvDragBag, -1},
        {4, false, false, false, false, kInvDragBag, -1},
        {5, false, false, false, false, kInvDragBag, -1},
        {6, false, false, false, false, -1, -1},
        {0, false, false, false, true, -1, -1},
        {0, true, false, false, false, -1, -1},
        {0, true, true, false, false, -1, 1},
        {2, true, true, false, false, -1, 1},
        {3, true, true, false, false, -1, 0},
        {0, false, false, true, false, kInvDragEquipment, -1},
        {3, false, false, true, false, kInvDragEquipment, -1},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << k.iMode << " shift " << k.bShift << " dialog " << k.bCalculator
                                        << " equipment " << k.bEquipment << " dimmed " << k.bDimmed);
        InventoryMode = k.iMode;
        m_kOwner.m_bShift = k.bShift;
        m_kOwner.m_bCalculator = k.bCalculator;
        m_kOwner.m_kOpened.clear();
        // A pending split, a drag or an opened dialog from the case before would change what the
        // next click does, so all three are cleared for each case.
        m_pkWin->SetSplitPending(false);
        Ui().SetDrag(nullptr);
        m_pkWin->GetBagCell(2)->SetDimmed(k.bDimmed);
        if (k.bEquipment)
            m_pkWin->OnEquipClick(7);
        else
            m_pkWin->OnBagClick(2);
        if (k.iLiftedKind < 0)
            EXPECT_EQ(Ui().GetDrag(), nullptr);
        else
        {
            ASSERT_EQ(Ui().GetDrag(), &m_pkWin->GetDragRecord());
            EXPECT_EQ(m_pkWin->GetDragIcon().m_iKind, k.iLiftedKind);
            EXPECT_EQ(m_pkWin->GetDragIcon().m_auiValues[0], k.bEquipment ? 7u : 2u);
            EXPECT_EQ(m_pkWin->GetDragIcon().m_auiValues[3], k.bEquipment ? 1u : 9u);
        }
        if (k.iDialogFlag < 0)
            EXPECT_TRUE(m_kOwner.m_kOpened.empty());
        else
        {
            ASSERT_EQ(m_kOwner.m_kOpened.size(), 1u);
            const auto& kOpened = m_kOwner.m_kOpened[0];
            EXPECT_EQ(kOpened.pkAnswerTo, m_pkWin);
            EXPECT_EQ(kOpened.uiCommand, 14u);
            // At most all but one can be split off, 9 - 1 = 8; taking all 9 would be a move.
            // Command 14 is what the dialog is to send back to the window with its answer.
            EXPECT_EQ(kOpened.uiMaximum, 8u);
            EXPECT_EQ(kOpened.uiCaptionKey, 4226892078u);
            EXPECT_EQ(kOpened.uiFlag, static_cast<uint32_t>(k.iDialogFlag));
            EXPECT_TRUE(m_pkWin->IsSplitPending());
            EXPECT_EQ(m_pkWin->GetPendingLocation(), 0x2402);
        }
        m_pkWin->GetBagCell(2)->SetDimmed(false);
    }
    // A single item is never split.
    InventoryMode = 0;
    m_kOwner.m_bShift = true;
    m_kOwner.m_bCalculator = true;
    m_kOwner.m_kOpened.clear();
    // The new item takes the stack's place in slot 2. With only one piece the limit would be 0, so
    // no dialog opens although Shift is held.
    Inventory::Get().PlaceItem(kInvBag, Item(kOtherItem).get(), 2);
    Step();
    m_pkWin->OnBagClick(2);
    EXPECT_TRUE(m_kOwner.m_kOpened.empty());
    EXPECT_FALSE(m_pkWin->IsSplitPending());
}

TEST_F(InventoryActionTest, TheCountDialogsSplitAnswerLiftsThatManyAndTheDropSendsTheSplitMove)
{
    const ItemObjectPtr spStack = inventorywintest::Stack(inventorywintest::kStackItem, 9);
    Inventory::Get().PlaceItem(kInvBag, spStack.get(), 2);
    Step();
    m_kOwner.m_bShift = true;
    m_kOwner.m_bCalculator = true;
    struct Case
    {
        const char* pcName;
        bool bAsked;          // the Shift-click opened the dialog first
        uint32_t uiCount;     // the dialog's answer
        uint32_t uiNowInStack;  // the stack when the answer comes
        bool bLifted;
    };
    // An answer lifts something only if a split is pending, the count is above 0 and at least one
    // piece stays behind. Thus 8 of 9 is fine, while 5 of a stack that has meanwhile shrunk to 5
    // is refused.
    const Case akCases[] = {
        {"three of nine", true, 3, 9, true},
        {"all but one", true, 8, 9, true},
        {"zero", true, 0, 9, false},
        {"no split asked", false, 3, 9, false},
        {"the stack shrank below the answer", true, 5, 5, false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        spStack->SetCount(9);
        InventoryMode = 0;
        Ui().SetDrag(nullptr);
        m_pkWin->SetSplitPending(false);
        if (k.bAsked)
            m_pkWin->OnBagClick(2);
        // The stack is changed between the question and the answer, as can happen while the dialog
        // stays open. The limit given to the dialog is then out of date, and the answer has to be
        // checked against the stack as it is now.
        spStack->SetCount(k.uiNowInStack);
        m_pkWin->OnEvent5(InventoryWin::kCmdFirstCountAnswer, k.uiCount);
        if (!k.bLifted)
        {
            EXPECT_EQ(Ui().GetDrag(), nullptr);
            continue;
        }
        ASSERT_EQ(Ui().GetDrag(), &m_pkWin->GetDragRecord());
        EXPECT_EQ(m_pkWin->GetDragIcon().m_iKind, kInvDragBag);
        EXPECT_EQ(m_pkWin->GetDragIcon().m_auiValues[0], 2u);
        EXPECT_EQ(m_pkWin->GetDragIcon().m_auiValues[3], k.uiCount);
        // The drop on cell 6 sends the split move with the dialog's value.
        Sent().clear();
        // The drop asks the owner for the dialog's value and does not take it from the icon, so
        // the fake must report the same count here.
        m_kOwner.m_uiValue = k.uiCount;
        InvWin* pkTarget = m_pkWin->GetBagCell(6);
        int32_t iX = 0;
        int32_t iY = 0;
        CentreOf(pkTarget, iX, iY);
        EXPECT_TRUE(pkTarget->OnDrop(&m_pkWin->GetDragRecord(), iX, iY));
        Ui().SetDrag(nullptr);
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].ucDepartment, 12);
        EXPECT_EQ(Sent()[0].ucCommand, 13);
        // Source 0x2402, target 0x2406 and the count as four bytes, lowest first. This is command
        // 13; a whole stack would go by command 11 without a count.
        EXPECT_EQ(Sent()[0].kBody, (std::vector<uint8_t>{0x02, 0x24, 0x06, 0x24, static_cast<uint8_t>(k.uiCount), 0, 0, 0}));
    }
}

TEST_F(InventoryActionTest, ADropOnABagCellSendsTheRequestOfItsKind)
{
    const ItemObjectPtr spStack = inventorywintest::Stack(inventorywintest::kStackItem, 10);
    Inventory::Get().PlaceItem(kInvBag, spStack.get(), 3);
    Step();
    using Bytes = std::vector<uint8_t>;
    struct Case
    {
        const char* pcName;
        DragSlotIcon kIcon;
        bool bSplitPending;
        bool bCalculator;
        uint32_t uiValue;
        bool bMaster;
        int iDepartment;  // -1: nothing sent
        int iCommand;
        Bytes kBody;
    };
    using T = InventoryActionTest;
    // Each target is bag cell 5, location 0x2405. Sources are a base plus the slot: bag 0x2400,
    // compensation 0x0800, storage 0x1800, tournament 0x1000, academy 0. Equipment and trade send
    // bare slot bytes. Bag slot 96 is refused because 4 pages of 24 end at 95, equipment 29
    // because it is past the last cell. This test puts nothing in slot 9, so there is no stack to
    // split and the drop falls back to a plain move.
    const Case akCases[] = {
        {"bag move", T::Icon(0, 3), false, false, 0, false, 12, 11, {0x03, 0x24, 0x05, 0x24}},
        {"bag on its own cell", T::Icon(0, 5), false, false, 0, false, -1, 0, {}},
        {"bag source past the bag", T::Icon(0, 96), false, false, 0, false, -1, 0, {}},
        {"split", T::Icon(0, 3), true, true, 4, false, 12, 13, {0x03, 0x24, 0x05, 0x24, 0x04, 0, 0, 0}},
        {"split without a count dialog", T::Icon(0, 3), true, false, 4, false, -1, 0, {}},
        {"split of a single item", T::Icon(0, 9), true, true, 4, false, 12, 11, {0x09, 0x24, 0x05, 0x24}},
        {"equipment", T::Icon(1, 7), false, false, 0, false, 12, 18, {0x07, 0x05}},
        {"equipment past the cells", T::Icon(1, 29), false, false, 0, false, -1, 0, {}},
        {"compensation page", T::Icon(3, 2), false, false, 0, false, 12, 11, {0x02, 0x08, 0x05, 0x24}},
        {"storage", T::Icon(6, 10), false, false, 0, false, 12, 11, {0x0A, 0x18, 0x05, 0x24}},
        {"storage with a count", T::Icon(6, 10), false, true, 3, false, 12, 13, {0x0A, 0x18, 0x05, 0x24, 3, 0, 0, 0}},
        {"storage, dialog at 0", T::Icon(6, 10), false, true, 0, false, 12, 11, {0x0A, 0x18, 0x05, 0x24}},
        {"trade slot", T::Icon(7, 4), false, false, 0, false, 19, 17, {0x04}},
        {"tournament storage", T::Icon(13, 1), false, false, 0, false, 12, 11, {0x01, 0x10, 0x05, 0x24}},
        {"academy storage, not master", T::Icon(19, 2), false, false, 0, false, -1, 0, {}},
        {"academy storage", T::Icon(19, 2), false, false, 0, true, 12, 11, {0x02, 0x00, 0x05, 0x24}},
        {"shop entry (not here)", T::Icon(5, 1), false, false, 0, false, -1, 0, {}},
        {"kind 2", T::Icon(2, 1), false, false, 0, false, -1, 0, {}},
        {"action entry", T::Icon(9, 1), false, false, 0, false, -1, 0, {}},
        {"source flag set", T::Icon(0, 3, 1), false, false, 0, false, -1, 0, {}},
    };
    InvWin* pkTarget = m_pkWin->GetBagCell(5);
    ASSERT_NE(pkTarget, nullptr);
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Sent().clear();
        // Pending state, dialog, value and rank are set for each case, as a drop uses up the
        // pending split and the table mixes cases with and without one.
        m_pkWin->SetSplitPending(k.bSplitPending);
        m_kOwner.m_bCalculator = k.bCalculator;
        m_kOwner.m_uiValue = k.uiValue;
        m_kOwner.m_bMaster = k.bMaster;
        const bool bSent = DropIcon(pkTarget, k.kIcon);
        if (k.iDepartment < 0)
        {
            EXPECT_FALSE(bSent);
            continue;
        }
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].ucDepartment, k.iDepartment);
        EXPECT_EQ(Sent()[0].ucCommand, k.iCommand);
        EXPECT_EQ(Sent()[0].kBody, k.kBody);
        if (k.bSplitPending)
            EXPECT_FALSE(m_pkWin->IsSplitPending()) << "a drop ends the pending split";
    }
    // The pair still names slot 3 and cell 5. The drops from storage, equipment and the other
    // sources that followed have not left their own locations there.
    EXPECT_EQ(m_pkWin->GetPendingLocation(), 0x2403);
    EXPECT_EQ(m_pkWin->GetPendingTarget(), 0x2405);
}

// A drop on a bag cell plays the sound of the item the icon carries, found again at its source:
// the bag, the equipment, the own trade slot and the guild tournament storage alike.
TEST_F(InventoryActionTest, TheDroppedItemIsFoundAtItsSourceForItsSound)
{
    const ItemObjectPtr spBag = inventorywintest::Stack(inventorywintest::kStackItem, 4);
    const ItemObjectPtr spTrade = inventorywintest::Stack(inventorywintest::kStackItem, 2);
    const ItemObjectPtr spTournament = inventorywintest::Stack(inventorywintest::kStackItem, 3);
    Inventory::Get().PlaceItem(kInvBag, spBag.get(), 3);
    TradeState::Get().SetOwnItem(spTrade.get(), 1, 8);
    GuildTournamentStorage::Get().SetItem(spTournament.get(), 2);
    // Adds the item's address as value 2. The lookup needs it together with kind and slot, since
    // it has to make sure that the slot still holds this very item.
    auto Carrying = [](int32_t iKind, uint32_t uiSource, const ItemObject* pkItem, uintptr_t uiFlag = 0) {
        DragSlotIcon kIcon = InventoryActionTest::Icon(iKind, uiSource, uiFlag);
        kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        return kIcon;
    };
    struct Case
    {
        const char* pcName;
        DragSlotIcon kIcon;
        const ItemObject* pkExpected;
    };
    // The item is returned only when the source slot holds the same object as the icon names. An
    // empty trade slot 0, a tournament slot with another item, a set source flag and a kind
    // without a place to look in all give null.
    const Case akCases[] = {
        {"bag", Carrying(0, 3, spBag.get()), spBag.get()},
        {"own trade slot", Carrying(7, 1, spTrade.get()), spTrade.get()},
        {"tournament storage", Carrying(13, 2, spTournament.get()), spTournament.get()},
        {"trade slot no longer holding it", Carrying(7, 0, spTrade.get()), nullptr},
        {"tournament slot holding another item", Carrying(13, 2, spBag.get()), nullptr},
        {"source flag set", Carrying(7, 1, spTrade.get(), 1), nullptr},
        {"shop entry", Carrying(5, 1, spBag.get()), nullptr},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        EXPECT_EQ(FindDraggedItemAtSource(k.kIcon), k.pkExpected);
    }
    // Trade and tournament storage are shared and still hold this test's items, so both are
    // emptied before the next test.
    TradeState::Reset();
    GuildTournamentStorage::Get().Clear();
}

TEST_F(InventoryActionTest, DimmedAndOffPageCellsRefuseDrops)
{
    InvWin* pkTarget = m_pkWin->GetBagCell(5);
    pkTarget->SetDimmed(true);
    EXPECT_FALSE(DropIcon(pkTarget, Icon(0, 3)));
    pkTarget->SetDimmed(false);
    // Cell 29 belongs to page 1, which covers 24 to 47. The same icon is accepted by cell 5 right
    // after, so the refusals come from the dimming and the page and not from the icon.
    EXPECT_FALSE(DropIcon(m_pkWin->GetBagCell(29), Icon(0, 3))) << "cell of page 1 while page 0 is on show";
    EXPECT_TRUE(DropIcon(pkTarget, Icon(0, 3)));
    // A tournament storage's split answered with another flag of the count dialog is refused.
    m_pkWin->SetSplitPending(true);
    m_kOwner.m_bCalculator = true;
    m_kOwner.m_uiFlag = 2;
    EXPECT_FALSE(DropIcon(pkTarget, Icon(13, 1)));
    // The refused answer still uses up the pending split, so that it cannot be attached to the
    // next drop.
    EXPECT_FALSE(m_pkWin->IsSplitPending());
}

TEST_F(InventoryActionTest, InTheRepairModeAClass26ItemBecomesTheTargetAndOtherItemsAreRefused)
{
    inventorywintest::DimmingRepairOwner kRepairOwner;
    ItemRepairWin* pkRepair = CreateItemRepairWin(nullptr, &kRepairOwner);
    ASSERT_NE(pkRepair, nullptr);
    m_kOwner.m_pkRepair = pkRepair;
    const ItemObjectPtr spBagBow = inventorywintest::Stack(inventorywintest::kChargedBow, 12);
    const ItemObjectPtr spWornBow = inventorywintest::Stack(inventorywintest::kChargedBow, 30);
    const ItemObjectPtr spPlain = Item(kPlainItem);
    Inventory::Get().PlaceItem(kInvBag, spBagBow.get(), 4);
    Inventory::Get().PlaceItem(kInvEquipment, spWornBow.get(), 13);
    Inventory::Get().PlaceItem(kInvBag, spPlain.get(), 6);
    Step();
    // The mode is set after the cells have taken up their items. From here on a click offers the
    // item for repair and no longer lifts it.
    InventoryMode = 6;

    m_pkWin->OnBagClick(4);
    EXPECT_EQ(Ui().GetDrag(), nullptr) << "nothing is lifted in the repair mode";
    ASSERT_EQ(m_kEvents.m_kRepairPlaces.size(), 1u);
    EXPECT_EQ(m_kEvents.m_kRepairPlaces[0], 0x2404);
    // The choice takes two ways at once: event 70 tells the listener the location, and the repair
    // window takes it as its target together with the bow's durability of 12.
    EXPECT_EQ(pkRepair->GetTargetLocation(), 0x2404);
    EXPECT_EQ(pkRepair->GetCurrent(), 12u);

    m_pkWin->OnEquipClick(13);
    ASSERT_EQ(m_kEvents.m_kRepairPlaces.size(), 2u);
    // Equipment locations start at 0x2000, so cell 13 is 0x200D. The second choice simply replaces
    // the first.
    EXPECT_EQ(m_kEvents.m_kRepairPlaces[1], 0x200D);
    EXPECT_EQ(pkRepair->GetTargetLocation(), 0x200D);

    // Another class: the refusal's text, the mode stays.
    m_pkWin->OnBagClick(6);
    ASSERT_EQ(m_kEvents.m_kTexts.size(), 1u);
    // The refusal comes from the second text table and is raised as event 24. The mode stays at 6,
    // so the player can go on and click another item.
    EXPECT_EQ(m_kEvents.m_kTexts[0], GetText2ByHash(2990153791u));
    EXPECT_EQ(InventoryMode, 6);
    EXPECT_EQ(m_kEvents.m_kRepairPlaces.size(), 2u);

    // While the repair window is shown a choice changes nothing.
    Ui().OpenWindow(pkRepair);
    pkRepair->SetVisible(true);
    // The click is on the valid bow of the first step, so only the shown repair window can be the
    // reason why neither an event nor the target changes.
    m_pkWin->OnBagClick(4);
    EXPECT_EQ(m_kEvents.m_kRepairPlaces.size(), 2u);
    EXPECT_EQ(pkRepair->GetTargetLocation(), 0x200D);
    // The repair window was given the address of an owner that is local to this test, so it has to
    // go before that owner does.
    Ui().DestroyWindow(pkRepair);
}

TEST_F(InventoryActionTest, ClosingTheInventoryWhileAKitChoosesItsItemCancelsTheRepair)
{
    inventorywintest::DimmingRepairOwner kRepairOwner;
    ItemRepairWin* pkRepair = CreateItemRepairWin(nullptr, &kRepairOwner);
    ASSERT_NE(pkRepair, nullptr);
    m_kOwner.m_pkRepair = pkRepair;
    const ItemObjectPtr spKit = Item(kPlainItem);
    Inventory::Get().PlaceItem(kInvBag, spKit.get(), 6);
    Step();
    // Without a repair under way the window closes as ever.
    Ui().CloseWindow(m_pkWin);
    EXPECT_EQ(kRepairOwner.m_iEnded, 0);
    Ui().OpenWindow(m_pkWin);
    // The kit is named by its bag slot, 6, where the item was placed above. Holding a kit is what
    // makes a repair count as under way, together with mode 6.
    pkRepair->SetKit(6);
    ASSERT_NE(pkRepair->GetKit(), nullptr);
    InventoryMode = 6;
    Ui().CloseWindow(m_pkWin);
    // The first close ended nothing, so the count of 1 belongs to this close alone. It lets go of
    // the kit and tells the owner once, and the owner puts the mode back to 0.
    EXPECT_EQ(kRepairOwner.m_iEnded, 1);
    EXPECT_EQ(pkRepair->GetKit(), nullptr);
    EXPECT_EQ(InventoryMode, 0);
    Ui().DestroyWindow(pkRepair);
}
