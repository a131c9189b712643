/*
 * Runs the storage window, which shows stored items in pages of cells with the stored money, and
 * turns clicks, drops and money answers into requests to the game owner. StorageWin receives
 * events and routes them to StoragePagesWin, which does the shared work and asks the derived class
 * for its slots, money and rules. LoadPages has to succeed first, since it sets the owner, the
 * page count and the cells. No stored slot is changed here: a request goes out, and the cells show
 * a new table state only when Refresh runs again, while Update rereads coin texts and tab locks. A
 * split lift is remembered in m_usPending and m_bSplitDrag until its drop.
 */
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"

#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/items/StorageSlots.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstdio>

namespace
{
constexpr uint8_t kStgItemDepartment = 12;
constexpr uint8_t kStgSlotPairCommand = 11;
constexpr uint8_t kStgSlotPairCountCommand = 13;
constexpr uint32_t kStgPercentClass = 24;
// Tab tooltips of the NPC storage: pages 0-1 and 2-3, shown and not shown.
constexpr uint32_t kStgShownLowKey = 1094882428;
constexpr uint32_t kStgShownHighKey = 844332920;
constexpr uint32_t kStgOtherLowKey = 3841517875;
constexpr uint32_t kStgOtherHighKey = 3773430302;
// ItemInfo row bytes of the storage refusals: no trade, no storage.
constexpr uint32_t kStgRefusalOffsets[2] = {269, 272};
// Coin order of the texts: copper, silver, gold, gem.
const char* const kStgCoinTextNodes[4] = {"CopperInput", "SilverInput", "GoldInput", "GemInput"};
const char* const kStgCoinButtonNodes[4] = {"CopperBtn", "SilverBtn", "GoldBtn", "GemBtn"};

// Writes the low byte first: location 6149 (0x1805, storage slot 5) becomes the bytes 05 18.
void StgPutU16(std::vector<uint8_t>& rkBody, uint16_t usValue)
{
    rkBody.push_back(static_cast<uint8_t>(usValue));
    rkBody.push_back(static_cast<uint8_t>(usValue >> 8));
}

// A label over a button's rectangle one pixel lower (font 0, centred, input off).
void StgButtonLabel(PgWinBut* pkButton, PgWin* pkParent, uint32_t uiKey)
{
    // LoadPages passes the result of the button build straight in, so a button that was not built
    // simply gets no label.
    if (pkButton == nullptr)
        return;
    PgWinText* pkLabel = CreateTextControl(pkButton->GetX(), pkButton->GetY() + 1,
                                           static_cast<uint32_t>(pkButton->GetWidth()),
                                           static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkParent,
                                           nullptr, 0);
    if (pkLabel == nullptr)
        return;
    pkLabel->SetAlign(5);
    pkLabel->SetText(GetTextByHash(uiKey));
    // The label covers the button's whole rectangle, so with input on it would lie between the
    // mouse and the button.
    pkLabel->SetEnabled(false);
}
}  // namespace

WindowRequest ItemSlotPairRequest(uint16_t usSource, uint16_t usDestination)
{
    WindowRequest kRequest{kStgItemDepartment, kStgSlotPairCommand, {}};
    StgPutU16(kRequest.kBody, usSource);
    StgPutU16(kRequest.kBody, usDestination);
    return kRequest;
}

WindowRequest ItemSlotPairCountRequest(uint16_t usSource, uint16_t usDestination, uint32_t uiCount)
{
    WindowRequest kRequest{kStgItemDepartment, kStgSlotPairCountCommand, {}};
    StgPutU16(kRequest.kBody, usSource);
    StgPutU16(kRequest.kBody, usDestination);
    PutU32(kRequest.kBody, uiCount);
    return kRequest;
}

// The amount goes out as two 32-bit halves, low half first: 5000000000 is sent as 705032704 and
// then 1. The cast to unsigned comes before the shift, so the upper half is taken as plain bits.
WindowRequest StorageMoneyRequest(uint8_t ucCommand, int64_t iAmount)
{
    WindowRequest kRequest{kStgItemDepartment, ucCommand, {}};
    const uint64_t ulAmount = static_cast<uint64_t>(iAmount);
    PutU32(kRequest.kBody, static_cast<uint32_t>(ulAmount));
    PutU32(kRequest.kBody, static_cast<uint32_t>(ulAmount >> 32));
    return kRequest;
}

// ---- Cells and tabs --------------------------------------------------------------------------------------

bool StorageCell::CreateCell(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot)
{
    // On failure m_iSlot keeps its -1, which CanDrop and ShowTooltip both treat as a cell that is
    // not ready.
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    m_iSlot = static_cast<int32_t>(uiSlot);
    return true;
}

// The test is also the action: in StorageWin the window sends the move request from inside
// DropOnCell, and true means it went out. The index passed on is relative to the page; the window
// adds the page itself.
bool StorageCell::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr || m_pkStorage == nullptr || m_iSlot < 0)
        return false;
    return m_pkStorage->DropOnCell(*pkIcon, static_cast<uint32_t>(m_iSlot));
}

void StorageCell::ShowTooltip()
{
    if (m_pkStorage == nullptr || m_iSlot < 0)
        return;
    // The cell keeps only its place on the page, so a page turn needs no change to it. Cell 5 on
    // page 2 reads slot 2 x 36 + 5 = 77.
    const ItemObject* pkItem =
        m_pkStorage->GetSlotItem(m_pkStorage->GetPage() * StoragePagesWin::kCellsPerPage + static_cast<uint32_t>(m_iSlot));
    // An empty cell shows nothing; the item tooltip is shown next to the cell.
    if (pkItem != nullptr)
        ShowItemTooltip(this, pkItem);
}

// Acts as if the tab had been clicked: the posted command id is the one LoadPages gave it, so
// OnEvent5 ends in SelectPage.
bool StorageTabButton::CanDrop(UiDrag*, int32_t, int32_t)
{
    // The tab turns its page; the item stays on the cursor for a drop on that page.
    if (PgWin* pkParent = GetParentWin())
        PostUiEvent(pkParent, UI_EVENT_NOTIFY, GetCommandId(), 0);
    // The keep flag has to accompany the false below: the tab takes no item, yet the drag must
    // outlast this release.
    UiWindowManager::Get().SetKeepDrag(true);
    return false;
}

// ---- Shared pages ----------------------------------------------------------------------------------------

StoragePagesWin::~StoragePagesWin() = default;

void StoragePagesWin::OnDestroy()
{
    // The money dialog goes with the window.
    if (m_pkMoneyWin != nullptr)
    {
        // The member is cleared before the dialog is destroyed, so OpenMoneyDialog and GetMoneyWin
        // see null from here on. The IsAlive test covers a dialog that the window manager has
        // already removed.
        MoneyWin* pkMoney = m_pkMoneyWin;
        m_pkMoneyWin = nullptr;
        if (UiWindowManager::Get().IsAlive(pkMoney))
            UiWindowManager::Get().DestroyWindow(pkMoney);
    }
    PgWinFrame::OnDestroy();
}

// Only a failed Begin or a missing title fails the load. A cell, tab, page image or coin text that
// cannot be built stays null in its array, and the loops in SelectPage, Refresh and Update skip
// it, so new code using these arrays must test for null too.
bool StoragePagesWin::LoadPages(PgEventSink* pkOwner, StorageWinOwner* pkGame, uint32_t uiPages, uint32_t uiTitleKey,
                                uintptr_t uiPayCommand, uintptr_t uiDrawCommand)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCBank.nif", "StorageWin", pkOwner))
        return false;
    m_pkGame = pkGame;
    // The tab arrays hold kMaxPages entries and later loops run to m_uiPages, so a larger count is
    // cut here: 6 would become 4.
    m_uiPages = uiPages < kMaxPages ? uiPages : kMaxPages;
    kBuild.Image("Theme", kGameWinSkinTexture);
    // This literal must stay equal to kClose in StorageWin, which handles the click. The same
    // holds for 10 and 11 on the cells (kCellClick, kCellRightClick) and for the tab ids from 16.
    kBuild.Button(15, "Cls");
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    kBuild.Image("Panel02", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(uiTitleKey), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Image("IconSlot", kGameWinTexture);
    char acNode[24];
    for (uint32_t n = 0; n < kCellsPerPage; ++n)
    {
        // Scene nodes count from 1 while cells count from 0: cell 0 sits on "IconSlot001" and cell
        // 35 on "IconSlot036".
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        const int32_t iX = pkPlace->GetX() + 1;
        const int32_t iY = pkPlace->GetY() + 1;
        StorageCell* pkCell =
            CreateWindowOf<StorageCell>([&](StorageCell& kCell) { return kCell.CreateCell(iX, iY, this, n); });
        if (pkCell == nullptr)
            continue;
        pkCell->ClearView();
        pkCell->SetCommandId(10);
        pkCell->SetSecondId(11);
        // Both clicks carry the page-relative index n; ClickCell and SendCellToBag add the current
        // page when the event arrives.
        pkCell->SetCommandArg(n);
        pkCell->SetSecondArg(n);
        pkCell->SetHoverFrames(true);
        pkCell->SetAcceptsDrops(true);
        // Without this back pointer the cell refuses every drop and shows no tooltip.
        pkCell->m_pkStorage = this;
        m_apkCells[n] = pkCell;
    }
    for (uint32_t p = 0; p < m_uiPages; ++p)
    {
        std::snprintf(acNode, sizeof(acNode), "Tab%02u_Off", p + 1);
        UiNodeImage kOff;
        if (BuildUiNodeImage(kBuild.GetScene(), acNode, FindUiTexture(kGameWinTexture), kOff))
        {
            // The node image is placed in scene coordinates; taking off the build origin makes
            // them relative to the window that will be the tab's parent.
            const int32_t iX = kOff.m_iX - kBuild.GetOriginX();
            const int32_t iY = kOff.m_iY - kBuild.GetOriginY();
            m_apkTabs[p] = CreateWindowOf<StorageTabButton>([&](StorageTabButton& kTab) {
                // Page p gets command 16 + p, which is kFirstTab + p in StorageWin. Four pages use
                // 16 to 19 and kPay follows at 20, so a fifth tab would collide with it.
                return kTab.CreateFromImage(iX, iY, kOff.m_spImage.get(), this, 16 + p, nullptr, 0);
            });
            if (m_apkTabs[p] != nullptr)
            {
                m_apkTabs[p]->SetAcceptsDrops(true);
                m_apkTabs[p]->SetTooltipWindow(GetSharedUiTooltip());
            }
        }
        std::snprintf(acNode, sizeof(acNode), "Tab%02u_Dis", p + 1);
        m_apkLocked[p] = kBuild.Image(acNode, kGameWinTexture);
        std::snprintf(acNode, sizeof(acNode), "Tab%02u_On", p + 1);
        m_apkOn[p] = kBuild.Image(acNode, kGameWinTexture);
        // Both overlays start hidden: SelectPage later shows the "On" image of the current page,
        // and Update shows the "Dis" image of locked ones. They are disabled because the tab
        // button has to receive the clicks and drops.
        for (PgWinImage* pkImage : {m_apkLocked[p], m_apkOn[p]})
            if (pkImage != nullptr)
            {
                pkImage->SetEnabled(false);
                pkImage->SetVisible(false);
            }
        std::snprintf(acNode, sizeof(acNode), "Num%02u", p + 1);
        if (PgWinImage* pkNumber = kBuild.Image(acNode, kGameWinTexture))
            pkNumber->SetEnabled(false);
    }
    StgButtonLabel(kBuild.Button(uiDrawCommand, "Draw"), this, kDrawCaptionKey);
    StgButtonLabel(kBuild.Button(uiPayCommand, "Pay"), this, kPayCaptionKey);
    for (uint32_t i = 0; i < 4; ++i)
    {
        if (PgWinImage* pkImage = kBuild.Image(kStgCoinTextNodes[i], kGameWinTexture))
        {
            // The text is a child of the coin image, so position 0, 0 with the image's size makes
            // it fill that image.
            m_apkCoins[i] = CreateTextControl(0, 0, static_cast<uint32_t>(pkImage->GetWidth()),
                                              static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(0), pkImage,
                                              nullptr, 0);
            if (m_apkCoins[i] != nullptr)
            {
                m_apkCoins[i]->SetAlign(6);
                m_apkCoins[i]->SetText("");
                m_apkCoins[i]->SetEnabled(false);
            }
        }
        // Command 0 has no case in StorageWin::OnEvent5, so these buttons trigger nothing there.
        kBuild.ButtonFromNodes(0, {kStgCoinButtonNodes[i], kStgCoinButtonNodes[i], kStgCoinButtonNodes[i]});
    }
    // Matches the initial m_uiPage of 0, as SelectPage has not run yet.
    if (m_apkOn[0] != nullptr)
        m_apkOn[0]->SetVisible(true);
    kBuild.Place(0.5f, 0.5f);
    // Created after the last point where the load can fail, so a failed load leaves no dialog
    // behind.
    m_pkMoneyWin = CreateMoneyWin(pkOwner, pkGame);
    return true;
}

void StoragePagesWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    // Besides turning to the first page, this refills the cells, so a reopened window shows the
    // present table state.
    SelectPage(0);
}

void StoragePagesWin::ResetPage()
{
    SelectPage(0);
}

void StoragePagesWin::SelectPage(uint32_t uiPage)
{
    if (uiPage >= m_uiPages)
        return;
    for (uint32_t p = 0; p < m_uiPages; ++p)
        if (m_apkOn[p] != nullptr)
            m_apkOn[p]->SetVisible(p == uiPage);
    // Set before the refresh, which works out its slots from m_uiPage.
    m_uiPage = uiPage;
    Refresh();
}

void StoragePagesWin::Refresh()
{
    for (uint32_t n = 0; n < kCellsPerPage; ++n)
    {
        StorageCell* pkCell = m_apkCells[n];
        if (pkCell == nullptr)
            continue;
        // Page 3 covers slots 108 to 143.
        const ItemObject* pkItem = GetSlotItem(m_uiPage * kCellsPerPage + n);
        if (pkItem == nullptr)
        {
            // An empty slot must be cleared explicitly, or the cell would keep the icon of the
            // page shown before.
            pkCell->ClearView();
            continue;
        }
        const uint32_t uiClass = pkItem->GetItemClass();
        // Only class 24 items pass a value to the cell, the 32-bit number at record offset 2; the
        // others pass 0.
        const int64_t iValue = uiClass == kStgPercentClass ? RecordU32(pkItem->GetRecord(), 2) : 0;
        pkCell->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(uiClass), iValue, pkItem->GetCount());
    }
}

// Two pages are open without any effect, and the summed effect value adds more: a sum of 1 opens
// pages 0 to 2. The addition is done in 64 bits because a sum near the 32-bit limit would wrap to
// a small number and lock pages.
bool StoragePagesWin::IsPageUnlocked(uint32_t uiPage)
{
    uint32_t uiExtra = 0;
    SumChargedEffectValue(3, uiExtra);
    return static_cast<uint64_t>(uiPage) < static_cast<uint64_t>(uiExtra) + 2;
}

// Money and locks are read anew on each call, so a change in either needs no notice to the window.
void StoragePagesWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const MoneyCoins kCoins = MoneyCoins::Split(GetStoredMoney());
    const int64_t aiCoins[4] = {kCoins.iCopper, kCoins.iSilver, kCoins.iGold, kCoins.iGem};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkCoins[i] != nullptr)
            m_apkCoins[i]->SetText(FormatCoinCount(aiCoins[i]).c_str());
    for (uint32_t p = 0; p < m_uiPages; ++p)
    {
        const bool bUnlocked = IsPageUnlocked(p);
        if (m_apkLocked[p] != nullptr)
            m_apkLocked[p]->SetVisible(!bUnlocked);
        // Three texts are possible: locked, unlocked and shown, unlocked and not shown.
        // PageTooltipKey is asked only for unlocked pages.
        if (m_apkTabs[p] != nullptr)
            m_apkTabs[p]->SetTooltipText(GetTextByHash(bUnlocked ? PageTooltipKey(p, p == m_uiPage) : kLockedTooltipKey));
    }
}

void StoragePagesWin::LiftItem(int32_t iKind, uint32_t uiSlot, uint32_t uiCount)
{
    ItemObject* pkItem = GetSlotItem(uiSlot);
    if (pkItem == nullptr)
        return;
    // Starts from a fresh icon so that nothing of an earlier drag remains. The icon is a member
    // because the drag is started with its address and goes on after this method returns.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = iKind;
    m_kDragIcon.m_auiValues[0] = uiSlot;
    m_kDragIcon.m_auiValues[1] = 0;
    // DropItemOnCell does not use this pointer; it looks the item up again by the source slot in
    // value 0.
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    m_kDragIcon.m_auiValues[3] = uiCount;
    m_kDrag.Start(&m_kDragIcon, this);
    if (m_pkGame != nullptr)
        m_pkGame->PlayItemSound(pkItem->GetItemId());
}

// Looks only at the first byte of the expiry field, the year: 0 and 255 both count as no date, any
// other value as dated. A negative offset is ruled out before the cast, and one past the record is
// refused so the read stays inside it.
bool StoragePagesWin::IsDated(const ItemObject& kItem)
{
    const int32_t iOffset = kItem.GetExpiryOffset();
    if (iOffset < 0 || static_cast<uint32_t>(iOffset) >= kItemRecordSize)
        return false;
    const uint8_t ucYear = kItem.GetRecord()[static_cast<uint32_t>(iOffset)];
    return ucYear != 0 && ucYear != 255;
}

// A missing table, an unknown item, a row too short for the offset and a failed read all give 0,
// so a caller cannot tell them from a stored 0.
uint8_t StoragePagesWin::InfoByte(uint16_t usItemId, uint32_t uiOffset)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kNoItemId)
        return 0;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (!kRow.Seek(uiOffset))
        return 0;
    const uint8_t ucValue = kRow.U8();
    return kRow.Ok() ? ucValue : 0;
}

bool StoragePagesWin::HasInfoRow(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    return pkTable != nullptr && usItemId != kNoItemId && pkTable->GetReaderById(usItemId).Size() != 0;
}

void StoragePagesWin::OpenMoneyDialog(uintptr_t uiOkCommand, uint32_t uiCaptionKey, uint32_t uiMessageKey)
{
    if (m_pkMoneyWin == nullptr)
        return;
    // This window is the receiver: the confirmed amount comes back to its OnEvent5 under
    // uiOkCommand.
    m_pkMoneyWin->Open(this, uiOkCommand, 0, GetTextByHash(uiMessageKey));
    m_pkMoneyWin->SetCaption(GetTextByHash(uiCaptionKey));
}

void StoragePagesWin::ClickCell(uint32_t uiCell)
{
    if (uiCell >= kCellsPerPage)
        return;
    const StorageRules& kRules = Rules();
    const uint32_t uiSlot = m_uiPage * kCellsPerPage + uiCell;
    const ItemObject* pkItem = GetSlotItem(uiSlot);
    if (pkItem == nullptr)
        return;
    if (m_pkGame != nullptr && m_pkGame->IsShiftHeld())
    {
        // A split: the count dialog asks how many of the stack to lift.
        if (pkItem->GetCount() >= 2)
        {
            // Keeps the full location, type bits included; LiftSplitCount takes the slot back out
            // of it when the dialog answers.
            m_usPending = kRules.pfnLocation(uiSlot);
            // The maximum leaves at least one item in the slot: a stack of 10 offers up to 9.
            m_pkGame->OpenCalculatorWin(this, kRules.uiSplitCommand, pkItem->GetCount() - 1, kSplitCaptionKey, 2);
        }
        // With shift held, a single item is neither split nor lifted.
        return;
    }
    LiftItem(kRules.iDragKind, uiSlot, pkItem->GetCount());
    // Marks the drag as a whole stack, so that DropItemOnCell ignores the count in the icon.
    m_bSplitDrag = false;
}

void StoragePagesWin::LiftSplitCount(uintptr_t uiCount)
{
    // The low ten bits are the slot: 6149 gives 5.
    const uint32_t uiSlot = m_usPending & 0x3FF;
    // The slot is looked up again because it may have been emptied while the dialog was open.
    if (uiCount == 0 || GetSlotItem(uiSlot) == nullptr)
        return;
    LiftItem(Rules().iDragKind, uiSlot, static_cast<uint32_t>(uiCount));
    // Tells DropItemOnCell to take the lifted count from the icon and send the move with a count.
    m_bSplitDrag = true;
}

bool StoragePagesWin::SendCellToBag(uint32_t uiCell)
{
    if (uiCell >= kCellsPerPage || m_pkGame == nullptr)
        return false;
    const uint32_t uiSlot = m_uiPage * kCellsPerPage + uiCell;
    const ItemObject* pkItem = GetSlotItem(uiSlot);
    // Nothing is sent while a drag is on the cursor, nor for an item without an ItemInfo row.
    if (pkItem == nullptr || UiWindowManager::Get().GetDrag() != nullptr || !HasInfoRow(pkItem->GetItemId()))
        return false;
    const int32_t iBagSlot = Inventory::Get().FindBagSlotForItem(*pkItem);
    if (iBagSlot < 0)
    {
        m_pkGame->PrintSystemMessage(GetTextByHash(kBagFullKey));
        return false;
    }
    // Storage slot 40 going to bag slot 3 is sent as 6184 and 9219, that is 6 x 1024 + 40 and 9 x
    // 1024 + 3.
    m_pkGame->SendRequest(
        ItemSlotPairRequest(Rules().pfnLocation(uiSlot), BagLocation(static_cast<uint32_t>(iBagSlot))));
    m_pkGame->PlayItemSound(pkItem->GetItemId());
    return true;
}

// Finds the item at the source slot, settles whether a count applies, then sends one of the two
// move requests. True means a request went out; each refusal returns false.
bool StoragePagesWin::DropItemOnCell(const DragSlotIcon& kIcon, uint32_t uiCell)
{
    const StorageRules& kRules = Rules();
    if (m_pkGame == nullptr || uiCell >= kCellsPerPage)
        return false;
    // Value 0 of the icon is read below as a bag slot or as a slot of this storage, which only
    // holds for these two kinds.
    if (kIcon.m_iKind != kDragFromBag && kIcon.m_iKind != kRules.iDragKind)
        return false;
    const uint16_t usDestination = kRules.pfnLocation(m_uiPage * kCellsPerPage + uiCell);
    const uint32_t uiSource = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    const bool bFromBag = kIcon.m_iKind == kDragFromBag;
    const ItemObject* pkItem = bFromBag ? Inventory::Get().GetItem(kInvBag, uiSource) : GetSlotItem(uiSource);
    if (pkItem == nullptr)
        return false;
    const uint16_t usSource = bFromBag ? BagLocation(uiSource) : kRules.pfnLocation(uiSource);
    // A split: the bag's pending count (the count dialog's value), or the count this window lifted.
    uint32_t uiSplit = 0;
    // For a bag drag the count comes from the owner's count dialog, not from the icon, and 0 means
    // the whole stack moves.
    if (bFromBag)
        uiSplit = m_pkGame->GetCalculatorValue();
    else if (m_bSplitDrag)
        uiSplit = static_cast<uint32_t>(kIcon.m_auiValues[3]);
    // The mark serves one drop only; left set, it would turn a later move into a split.
    m_bSplitDrag = false;
    // A stack of one cannot be divided, so it goes on to the plain move even if a count is set.
    if (uiSplit > 0 && pkItem->GetCount() > 1)
    {
        m_pkGame->SendRequest(ItemSlotPairCountRequest(usSource, usDestination, uiSplit));
        m_pkGame->PlayItemSound(pkItem->GetItemId());
        return true;
    }
    // The refusals guard entry into the storage; an item already inside moves between cells
    // without them. One nonzero byte among the listed offsets is enough to refuse.
    if (bFromBag)
    {
        for (uint32_t uiOffset : kRules.kRefusalOffsets)
            if (InfoByte(pkItem->GetItemId(), uiOffset) != 0)
            {
                m_pkGame->PrintSystemMessage(GetTextByHash(kRules.uiRefusedKey));
                return false;
            }
        if (IsDated(*pkItem))
        {
            m_pkGame->PrintSystemMessage(GetTextByHash(kDatedRefusedKey));
            return false;
        }
    }
    m_pkGame->PlayItemSound(pkItem->GetItemId());
    // An item put back on its own cell makes its sound but needs no request.
    if (usSource == usDestination)
        return false;
    m_pkGame->SendRequest(ItemSlotPairRequest(usSource, usDestination));
    return true;
}

// ---- StorageWin ------------------------------------------------------------------------------------------

bool StorageWin::LoadFromScene(PgEventSink* pkOwner, StorageWinOwner* pkGame)
{
    // Four pages of 36 cells give slots 0 to 143.
    return LoadPages(pkOwner, pkGame, 4, kTitleKey, kPay, kDraw);
}

ItemObject* StorageWin::GetSlotItem(uint32_t uiSlot) const
{
    return StorageSlots::Get().GetSlot(uiSlot);
}

int64_t StorageWin::GetStoredMoney() const
{
    return static_cast<int64_t>(StorageSlots::Get().GetMoney());
}

uint32_t StorageWin::PageTooltipKey(uint32_t uiPage, bool bShown) const
{
    if (bShown)
        return uiPage < 2 ? kStgShownLowKey : kStgShownHighKey;
    return uiPage < 2 ? kStgOtherLowKey : kStgOtherHighKey;
}

const StoragePagesWin::StorageRules& StorageWin::Rules() const
{
    // The static object is built once and its span refers to a file-level array, so the returned
    // reference stays valid for the program's life.
    static const StorageRules kRules{kDragFromStorage, &StorageLocation, kSplitCount, kStgRefusalOffsets, kRefusedKey};
    return kRules;
}

// The meaning of uiB depends on the command: a cell index for cell clicks, the address of a 64-bit
// amount for the money answers, and the number itself for the split count.
void StorageWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kCellClick: OnCellClick(static_cast<uint32_t>(uiB)); break;
    case kCellRightClick: TakeToBag(static_cast<uint32_t>(uiB)); break;
    case 14:
    case kClose:
        if (m_pkGame != nullptr)
            m_pkGame->CloseStorageWin();
        break;
    case kFirstTab:
    case kFirstTab + 1:
    case kFirstTab + 2:
    // Command 18 turns to page 2.
    case kFirstTab + 3: SelectPage(static_cast<uint32_t>(uiA - kFirstTab)); break;
    case kPay: AskDeposit(); break;
    case kDraw: AskWithdraw(); break;
    case kDepositAmount:
        if (uiB != 0)
            SendDeposit(*reinterpret_cast<const int64_t*>(uiB));
        break;
    case kWithdrawAmount:
        if (uiB != 0)
            SendWithdraw(*reinterpret_cast<const int64_t*>(uiB));
        break;
    case kSplitCount: LiftSplitCount(uiB); break;
    default: break;
    }
}

void StorageWin::OnCellClick(uint32_t uiCell)
{
    ClickCell(uiCell);
}

void StorageWin::TakeToBag(uint32_t uiCell)
{
    SendCellToBag(uiCell);
}

bool StorageWin::DropOnCell(const DragSlotIcon& kIcon, uint32_t uiCell)
{
    if (m_pkGame == nullptr || uiCell >= kCellsPerPage)
        return false;
    // Tested before the shared handling so that this kind of drag gets its own message, taken from
    // the second text lookup.
    if (kIcon.m_iKind == DRAG_SLOT_PREMIUM_ACTION)
    {
        m_pkGame->PrintSystemMessage(GetText2ByHash(kActionRefusedText2Key));
        return false;
    }
    return DropItemOnCell(kIcon, uiCell);
}

// Sends nothing yet: the dialog's answer returns as kDepositAmount, and OnEvent5 then calls
// SendDeposit. Withdrawing takes the same path through kWithdrawAmount.
void StorageWin::AskDeposit()
{
    OpenMoneyDialog(kDepositAmount, kPayCaptionKey, kPayMessageKey);
}

void StorageWin::AskWithdraw()
{
    OpenMoneyDialog(kWithdrawAmount, kDrawCaptionKey, kDrawMessageKey);
}

// The coin texts are not touched here; they follow in Update once GetStoredMoney returns a new
// sum.
void StorageWin::SendDeposit(int64_t iAmount)
{
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(StorageMoneyRequest(kDepositCommand, iAmount));
}

void StorageWin::SendWithdraw(int64_t iAmount)
{
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(StorageMoneyRequest(kWithdrawCommand, iAmount));
}

StorageWin* CreateStorageWin(PgEventSink* pkOwner, StorageWinOwner* pkGame)
{
    return CreateGameWindow<StorageWin>(pkOwner, pkGame);
}
