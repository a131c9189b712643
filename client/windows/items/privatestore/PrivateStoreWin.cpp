/*
 * Runs the private store window, where a player either looks through another store or sets up
 * their own, to sell or to buy. A bag item dropped on a slot passes CheckDrop and OfferItem, is
 * held there as a copy, and gets its count and price from dialogs whose answers come back through
 * OnEvent5. The selected slot index links a dialog to its slot, so it is set before the dialog
 * opens. OnOk gathers the filled slots into offers, SetStoreOpen applies the open or closed state,
 * and Update polls purse, bag and timers. Requests leave through the two owner interfaces, both of
 * which may be null.
 */
#include "client/windows/items/privatestore/PrivateStoreWin.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/trade/TradeItemRules.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/CodePage.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
constexpr uint8_t kStoreDepartment = 26;
constexpr uint8_t kStoreLeaveCommand = 4;
constexpr uint8_t kStoreCloseCommand = 16;
// Shared by two timers: the periodic display refresh and the wait before OK can be pressed again
// after a manual refresh.
constexpr float kStorePeriodSeconds = 1.0f;
constexpr uint32_t kStoreUseKindOffset = 98;
// Handed to TradeItemInfoU32 by OfferItem; a zero read there bars the item from a buying store.
constexpr uint32_t kStorePagedCells = 48;
// Bag cells below this index skip the page test in OfferItem. It equals two pages of
// kStorePageCells, the same two pages that test grants before any extra ones.
constexpr uint32_t kStorePageCells = 24;
constexpr uint32_t kStoreBagPageEffect = 2;
constexpr int32_t kStoreDragBag = 0;
constexpr int32_t kStoreDragPremiumAction = 21;
constexpr int32_t kStoreNameChars = 29;

// Both node lists run copper, silver, gold, gem. SetMoneyTexts fills its values in the same order,
// so reordering one without the other would show amounts under the wrong coin.
const char* const kStoreCoinNodes[4] = {"CopperBtn01", "SilverBtn01", "GoldBtn01", "GemBtn01"};
const char* const kStoreMoneyNodes[4] = {"CopperInput01", "SilverInput01", "GoldInput01", "GemInput01"};

int64_t StorePurse()
{
    return PlayerCharData::Get().GetMoney();
}

// count x price, held at the largest 64-bit value instead of wrapping.
uint64_t StoreCost(uint64_t ullCount, uint64_t ullPrice)
{
    // Dividing first detects the overflow without causing it: for count 2 and price 2^63,
    // UINT64_MAX / 2 is 2^63 - 1, which is less than the price, so the cost is capped. The zero
    // test guards the division and lets a count of 0 cost 0.
    if (ullCount != 0 && ullPrice > UINT64_MAX / ullCount)
        return UINT64_MAX;
    return ullCount * ullPrice;
}

// A negative purse counts as exceeded before the cast, which would otherwise turn it into a huge
// unsigned sum. A cost equal to the purse is still affordable.
bool StoreOverPurse(uint64_t ullCost)
{
    const int64_t iPurse = StorePurse();
    return iPurse < 0 || ullCost > static_cast<uint64_t>(iPurse);
}

// A price confirmed in the money dialog, split into coins and joined again.
uint64_t StoreConfirmedPrice()
{
    // The amount is shared by the money dialogs and reset when one opens, so it has to be read
    // while handling the OK command, before another dialog starts.
    const int64_t iAmount = MoneyWinAmount();
    const int64_t iJoined = JoinMoney(MoneyCopperPart(iAmount), MoneySilverPart(iAmount), MoneyGoldPart(iAmount),
                                      MoneyGemPart(iAmount));
    return iJoined > 0 ? static_cast<uint64_t>(iJoined) : 0;
}
}  // namespace

// Fills the fixed name field that OnOk passes on whole. The array is zeroed first, so the bytes
// after a short name are defined and a null name gives an all-zero field. The length scan stops at
// 4096 bytes, and FitCodePage turns the kNameChars limit into the byte count to copy, which must
// fit in kNameBytes.
void CopyStoreName(const char* pcName, char (&acOut)[PrivateStoreWin::kNameBytes])
{
    std::memset(acOut, 0, sizeof(acOut));
    if (pcName == nullptr)
        return;
    const std::string_view kName(pcName, ::strnlen(pcName, 4096));
    const size_t uiBytes = FitCodePage(kName, PrivateStoreWin::kNameChars);
    std::memcpy(acOut, kName.data(), uiBytes);
}

// ---- Slots ------------------------------------------------------------------------------------------------

bool PrivateStoreSlotBut::CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiIndex)
{
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    // CanDrop refuses a slot with a negative index, so a slot takes drops only once this is set.
    m_iIndex = static_cast<int32_t>(uiIndex);
    return true;
}

// Replaces the item and its bag cell but leaves price and count alone; callers that put in a
// different offer must reset those themselves. A cell of -1 means the item is not tied to the
// player's bag.
void PrivateStoreSlotBut::SetItem(ItemObjectPtr spItem, int32_t iCell)
{
    m_spItem = std::move(spItem);
    m_iCell = iCell;
    if (m_spItem == nullptr)
    {
        ClearView();
        return;
    }
    ShowItem(m_spItem->GetItemId(), static_cast<int32_t>(m_spItem->GetItemClass()), 0, 0);
}

// Clears the slot alone. A bag cell dimmed for this offer stays dimmed, because the cell index is
// lost here; PrivateStoreWin::EmptySlot releases the cell first.
void PrivateStoreSlotBut::Empty()
{
    SetItem(nullptr, -1);
    m_ullPrice = 0;
    m_usCount = 0;
    SetCountText(0);
    SetCountVisible(false);
}

void PrivateStoreSlotBut::SetCountText(uint32_t uiCount)
{
    // The slot's count switch is turned on again (an emptied slot turned it off) and the label is
    // shown: the switch alone only lets a later count through.
    SetCountVisible(uiCount != 0);
    if (UiLabel* pkText = GetCountText())
    {
        // Sixteen bytes hold the longest 32-bit value, ten digits, with its terminator.
        char acText[16];
        std::snprintf(acText, sizeof(acText), "%u", uiCount);
        pkText->SetText(uiCount != 0 ? acText : "");
        pkText->SetVisible(uiCount != 0);
    }
}

void PrivateStoreSlotBut::Update(float fTime)
{
    IconSlotBut::Update(fTime);
    if (m_pkStore == nullptr || m_spItem == nullptr)
        return;
    // In the selling modes the label follows the item's own stack on each update. In the buying
    // modes the number shown is the wanted count set elsewhere, so it must not be overwritten from
    // the item.
    const uint8_t ucMode = m_pkStore->GetMode();
    if (ucMode != PrivateStoreWin::kBrowseSell && ucMode != PrivateStoreWin::kOwnSell)
        return;
    if (m_spItem->GetMaxStack() >= 2)
        SetCountText(m_spItem->GetCount());
    else
        SetCountVisible(false);
}

// Accepting a drop also carries it out: a true result means OfferItem has already filled the slot
// and possibly opened a dialog. CheckDrop reports its own refusals, so the general refusal text
// here belongs to a failed OfferItem.
bool PrivateStoreSlotBut::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (m_pkStore == nullptr || m_iIndex < 0 || !m_pkStore->CheckDrop(pkIcon))
        return false;
    if (m_pkStore->OfferItem(*pkIcon, static_cast<uint32_t>(m_iIndex)))
        return true;
    m_pkStore->RaiseRefusal(GetTextByHash(PrivateStoreWin::kRefusedKey));
    return false;
}

void PrivateStoreSlotBut::ShowTooltip()
{
    ItemToolTipWin* pkTip = GetItemToolTipWin();
    if (m_spItem == nullptr || pkTip == nullptr || m_pkStore == nullptr)
        return;
    const uint8_t ucMode = m_pkStore->GetMode();
    // The price is kept unsigned while the tooltip takes a signed value, so anything above
    // INT64_MAX is capped instead of turning negative.
    const int64_t iPrice = m_ullPrice > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(m_ullPrice);
    // Buying modes also hand over the wanted count, which the displayed item does not carry.
    if (ucMode == PrivateStoreWin::kBrowseBuy || ucMode == PrivateStoreWin::kOwnBuy)
        pkTip->ShowStoreItem(m_spItem.get(), iPrice, m_usCount);
    else
        pkTip->ShowItemPrice(m_spItem.get(), iPrice);
    SetTooltipWindow(pkTip);
    PgWin::ShowTooltip();
}

// ---- The window ---------------------------------------------------------------------------------------

namespace
{
// Returns a reference so that the load, OnDestroy and the destructor can reassign the one current
// window pointer.
PrivateStoreWin*& CurrentStoreWin()
{
    static PrivateStoreWin* s_pkWin = nullptr;
    return s_pkWin;
}
}  // namespace

PrivateStoreWin::~PrivateStoreWin()
{
    // The comparison keeps a window being destroyed from clearing the entry of another one that
    // has since taken its place.
    if (CurrentStoreWin() == this)
        CurrentStoreWin() = nullptr;
}

PrivateStoreWin* PrivateStoreWin::GetCurrent()
{
    return CurrentStoreWin();
}

// Gives up the current window entry before the base teardown runs, so GetCurrent does not hand out
// this window while it is being taken apart. The destructor repeats the test for a window that
// never came through here.
void PrivateStoreWin::OnDestroy()
{
    if (CurrentStoreWin() == this)
        CurrentStoreWin() = nullptr;
    PgWinFrame::OnDestroy();
}

// Builds the controls from the scene. A missing scene, title, store name label or one of the three
// lower texts fails the load; slots, buttons, name box and money fields may be absent, and later
// code tests their pointers for null.
bool PrivateStoreWin::LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame, PrivateStoreWinOwner* pkStore)
{
    m_pkGame = pkGame;
    m_pkStore = pkStore;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\PrivateStore.nif", "PrivateStoreWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("IconSlot", kGameWinTexture);
    kBuild.Button(kClose, "Cls");
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    m_pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kSellTitleKey), 1);
    if (m_pkTitle == nullptr)
        return false;
    m_pkTitle->SetPosition(m_pkTitle->GetX(), m_pkTitle->GetY() + 1);
    m_pkTitle->SetColorBytes(255, 255, 0, 255);
    if (kBuild.TextAtNode("StoreName", GetTextByHash(kNameLabelKey), 1) == nullptr)
        return false;
    // The name is typed into the box a click has focused (auto focus).
    if (const PgWinImage* pkPlace = kBuild.Image("StoreNameInput", kGameWinTexture))
        m_pkNameBox = CreateEditBox(pkPlace->GetX() + 2, pkPlace->GetY() + 2,
                                    static_cast<uint32_t>(std::max(pkPlace->GetWidth() - 4, 0)),
                                    static_cast<uint32_t>(std::max(pkPlace->GetHeight() - 2, 0)), this,
                                    kEditStyleSingleLine, kStoreNameChars, 1, false, 0, true);
    char acNode[24];
    for (uint32_t i = 0; i < kSlots; ++i)
    {
        // Node names count from 1 while slot indices count from 0: index 0 is "Slot001". A missing
        // node or failed slot leaves a null entry, and the other slots keep their indices.
        std::snprintf(acNode, sizeof(acNode), "Slot%03u", i + 1);
        PgWinImage* pkBack = kBuild.Image(acNode, kGameWinTexture);
        if (pkBack == nullptr)
            continue;
        m_apkBacks[i] = pkBack;
        const int32_t iX = pkBack->GetX() + 1;
        const int32_t iY = pkBack->GetY() + 1;
        PrivateStoreSlotBut* pkSlot = CreateWindowOf<PrivateStoreSlotBut>(
            [&](PrivateStoreSlotBut& kSlot) { return kSlot.CreateSlot(iX, iY, this, i); });
        if (pkSlot == nullptr)
            continue;
        // The slot works through this pointer for its mode, drops and tooltip, and does nothing in
        // those methods while it is null.
        pkSlot->m_pkStore = this;
        pkSlot->ClearView();
        pkSlot->SetCommandId(kSlotClick);
        pkSlot->SetSecondId(kSlotRightClick);
        // Both click commands carry the slot index, which OnEvent5 receives as its second value.
        pkSlot->SetCommandArg(i);
        pkSlot->SetSecondArg(i);
        m_apkSlots[i] = pkSlot;
    }
    m_pkText01 = kBuild.TextAtNode("text01", GetTextByHash(kBrowseSellHintKey), 1);
    m_pkText03 = kBuild.TextAtNode("text03", GetText2ByHash(kClosedHint2Key), 1);
    m_pkPriceMy = kBuild.TextAtNode("PriceMy", GetTextByHash(kPriceMyKey), 1);
    if (m_pkText01 == nullptr || m_pkText03 == nullptr || m_pkPriceMy == nullptr)
        return false;
    m_pkText01->SetVisible(false);
    m_pkText03->SetColorBytes(102, 255, 51, 255);
    m_pkText03->SetVisible(false);
    m_pkOk = kBuild.Button(kOk, "Ok");
    m_pkOkCaption = CreateLabelOverControl(m_pkOk, this, GetTextByHash(kOkOpenKey));
    m_pkCancel = kBuild.Button(kCancel, "Cancel");
    CreateLabelOverControl(m_pkCancel, this, GetTextByHash(kCancelKey));
    for (uint32_t i = 0; i < 4; ++i)
    {
        kBuild.ButtonFromNodes(0, {kStoreCoinNodes[i], kStoreCoinNodes[i], kStoreCoinNodes[i]});
        if (PgWinImage* pkPlace = kBuild.Image(kStoreMoneyNodes[i], kGameWinTexture))
        {
            m_apkMoney[i] = CreateTextControl(0, 1, static_cast<uint32_t>(pkPlace->GetWidth()),
                                              static_cast<uint32_t>(pkPlace->GetHeight()), FindUiFont(0), pkPlace,
                                              nullptr, 0);
            if (m_apkMoney[i] != nullptr)
            {
                m_apkMoney[i]->SetAlign(6);
                m_apkMoney[i]->SetText("");
                m_apkMoney[i]->SetEnabled(false);
            }
        }
    }
    LayoutSlots();
    kBuild.Place(0.5f, 0.5f);
    m_fDisplayTimer = 0.0f;
    // Registered as the last step, so a load that fails earlier leaves GetCurrent as it was.
    CurrentStoreWin() = this;
    return true;
}

// Browsing shows the full slot set, since the other store decides what is filled. In an own store
// only the first m_uiUsableSlots count: with 6, indices 0 to 5 stay visible and accept drops, and
// from 6 on the background is hidden and drops and hover frames are off.
void PrivateStoreWin::LayoutSlots()
{
    const bool bAll = !IsOwnMode();
    for (uint32_t i = 0; i < kSlots; ++i)
    {
        const bool bUsable = bAll || i < m_uiUsableSlots;
        if (m_apkBacks[i] != nullptr)
            m_apkBacks[i]->SetVisible(bUsable);
        if (PrivateStoreSlotBut* pkSlot = m_apkSlots[i])
        {
            pkSlot->SetAcceptsDrops(bUsable);
            pkSlot->SetHoverFrames(bUsable);
        }
    }
}

void PrivateStoreWin::SetNameEditable(bool bEditable)
{
    if (m_pkNameBox != nullptr)
    {
        // Focus is taken away before the lock changes, so typing does not go on in a box that has
        // just become read-only.
        if (!bEditable)
            m_pkNameBox->KillFocus(true);
        m_pkNameBox->SetFocusLock(bEditable);
    }
}

// Switches title, hint, price label, OK caption, name box and slot layout to the given mode, and
// ignores values above kOwnBuy. Slot contents are not touched here; ClearSlots does that
// separately.
void PrivateStoreWin::SetMode(uint8_t ucMode)
{
    if (ucMode > kOwnBuy)
        return;
    // Stored before the rest because LayoutSlots and the other steps below depend on the new mode.
    m_ucMode = ucMode;
    if (m_pkStore != nullptr)
        m_pkStore->SetPrivateStoreMode(ucMode);
    const bool bSell = ucMode == kBrowseSell || ucMode == kOwnSell;
    if (m_pkTitle != nullptr)
    {
        m_pkTitle->SetText(GetTextByHash(bSell ? kSellTitleKey : kBuyTitleKey));
        if (bSell)
            m_pkTitle->SetColorBytes(102, 255, 51, 255);
        else
            m_pkTitle->SetColorBytes(255, 255, 255, 255);
    }
    SetNameEditable(IsOwnMode());
    if (m_pkText01 != nullptr)
    {
        m_pkText01->SetVisible(!IsOwnMode());
        m_pkText01->SetText(GetTextByHash(ucMode == kBrowseBuy ? kBrowseBuyHintKey : kBrowseSellHintKey));
    }
    // The buying modes have no label for the money row, so it is blanked.
    if (m_pkPriceMy != nullptr)
        m_pkPriceMy->SetText(ucMode == kBrowseSell ? GetTextByHash(kPriceBrowseKey)
                             : ucMode == kOwnSell  ? GetTextByHash(kPriceMyKey)
                                                   : "");
    if (m_pkOkCaption != nullptr)
        m_pkOkCaption->SetText(GetTextByHash(IsOwnMode() ? kOkOpenKey : kOkRefreshKey));
    LayoutSlots();
}

// Empties the slots without releasing dimmed bag cells. Dropping the selection makes a late dialog
// answer find no slot, so it changes nothing.
void PrivateStoreWin::ClearSlots()
{
    for (PrivateStoreSlotBut* pkSlot : m_apkSlots)
        if (pkSlot != nullptr)
            pkSlot->Empty();
    m_iSelected = -1;
}

// A count above kSlots is ignored and the old one stays in force; it is not cut down to the limit.
void PrivateStoreWin::SetSlotCount(uint32_t uiCount)
{
    if (uiCount > kSlots)
        return;
    m_uiUsableSlots = uiCount;
    LayoutSlots();
}

// Takes a new count for one slot, where 0 means the offer is used up. The item's own stack is not
// changed, so in the selling modes the slot's next Update writes the label from the item again.
void PrivateStoreWin::ApplySlotCountMessage(uint32_t uiSlot, uint16_t usCount)
{
    PrivateStoreSlotBut* pkSlot = GetSlot(uiSlot);
    if (pkSlot == nullptr)
        return;
    if (usCount == 0)
    {
        pkSlot->Empty();
        return;
    }
    pkSlot->m_usCount = usCount;
    pkSlot->SetCountText(usCount);
}

// Copies the browsed store's current state from the owner into the slots; a slot the owner has
// nothing for is emptied. It does nothing in the own modes, where the slots hold the player's
// offers.
void PrivateStoreWin::ShowBrowsedStore()
{
    if (m_pkStore == nullptr || IsOwnMode())
        return;
    if (m_pkNameBox != nullptr)
        m_pkNameBox->SetText(m_pkStore->GetBrowsedStoreTitle());
    for (uint32_t i = 0; i < kSlots; ++i)
    {
        PrivateStoreSlotBut* pkSlot = m_apkSlots[i];
        if (pkSlot == nullptr)
            continue;
        PrivateStoreSlotView kView;
        if (!m_pkStore->GetBrowsedStoreSlot(i, kView) || kView.pkItem == nullptr)
        {
            pkSlot->Empty();
            continue;
        }
        // The icon is rebuilt only for a different item object, while price and count are copied
        // each time because they can change under the same item. The -1 keeps browsed items from
        // touching the player's bag cells.
        if (pkSlot->GetItem() != kView.pkItem)
            pkSlot->SetItem(kView.pkItem, -1);
        pkSlot->m_ullPrice = kView.ullPrice;
        pkSlot->m_usCount = kView.usCount;
        // In kBrowseSell the slot's own Update draws the stack count instead.
        if (m_ucMode == kBrowseBuy)
            pkSlot->SetCountText(kView.usCount);
    }
}

void PrivateStoreWin::RaiseRefusal(const char* pcText)
{
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(pcText);
}

void PrivateStoreWin::SetCellDimmed(int32_t iCell, bool bDimmed)
{
    // Negative is the mark for an item without a bag cell, so callers can pass a slot's cell
    // unchecked.
    if (iCell < 0)
        return;
    if (InventoryWin* pkInventory = InventoryWin::GetCurrent())
        if (InvWin* pkCell = pkInventory->GetBagCell(static_cast<uint32_t>(iCell)))
            pkCell->SetDimmed(bDimmed);
}

void PrivateStoreWin::EmptySlot(PrivateStoreSlotBut* pkSlot)
{
    if (pkSlot == nullptr)
        return;
    // Must come before Empty, which resets the cell to -1 and would leave the bag cell dimmed.
    SetCellDimmed(pkSlot->m_iCell, false);
    pkSlot->Empty();
}

// Judges where the dragged icon comes from, before OfferItem looks at the item and cell. Each
// refusal prints a message except for a missing icon, which fails silently.
bool PrivateStoreWin::CheckDrop(const DragSlotIcon* pkIcon)
{
    if (pkIcon == nullptr)
        return false;
    if (m_ucMode == kOwnBuy)
    {
        // The third drag value carries the item's address; OfferItem reads it the same way.
        const auto* pkItem = reinterpret_cast<const ItemObject*>(pkIcon->m_auiValues[2]);
        if (pkItem == nullptr || pkItem->GetItemClass() == kPercentItemClass)
        {
            RaiseRefusal(GetTextByHash(kRefusedKey));
            return false;
        }
    }
    if (pkIcon->m_auiValues[1] != 0)
    {
        RaiseRefusal(GetTextByHash(kRefusedKey));
        return false;
    }
    // Tested ahead of the general kind check so that this kind gets its own message.
    if (pkIcon->m_iKind == kStoreDragPremiumAction)
    {
        RaiseRefusal(GetText2ByHash(kActionRefused2Key));
        return false;
    }
    if (pkIcon->m_iKind != kStoreDragBag)
    {
        RaiseRefusal(GetTextByHash(kRefusedKey));
        return false;
    }
    return true;
}

// Puts a bag item into a slot of the player's own store while that store is closed, then starts
// the dialogs for it. Each refusal returns before the slot or a bag cell is changed.
bool PrivateStoreWin::OfferItem(const DragSlotIcon& kIcon, uint32_t uiIndex)
{
    PrivateStoreSlotBut* pkSlot = GetSlot(uiIndex);
    const auto* pkItem = reinterpret_cast<const ItemObject*>(kIcon.m_auiValues[2]);
    if (pkSlot == nullptr || !IsOwnMode() || m_bStoreOpen || pkItem == nullptr)
        return false;
    if (m_ucMode == kOwnBuy && TradeItemInfoU32(pkItem->GetItemId(), kStoreUseKindOffset) == 0)
        return false;
    const uintptr_t uiCell = kIcon.m_auiValues[0];
    if (uiCell >= InventoryWin::kBagCells)
        return false;
    uint32_t uiExtraPages = 0;
    SumChargedEffectValue(kStoreBagPageEffect, uiExtraPages);
    // Pages hold 24 cells and two are open from the start. Cell 48 lies on page index 2, so with
    // no extra page 2 >= 2 refuses it; with one extra page cells up to 71 pass and 72 is refused.
    // The 64-bit constant keeps the sum from wrapping.
    if (uiCell >= kStorePagedCells && uiCell / kStorePageCells >= 2ull + uiExtraPages)
    {
        RaiseRefusal(GetTextByHash(kLockedPageKey));
        return false;
    }
    if (m_pkNameBox != nullptr)
        m_pkNameBox->KillFocus(true);
    const uint32_t uiRefusal = TradeItemRefusalKey(*pkItem);
    if (uiRefusal != 0)
    {
        RaiseRefusal(GetTextByHash(uiRefusal));
        return false;
    }
    // The slot shows a copy of the bag item; an item that cannot be copied is refused and leaves
    // the slot and the bag as they were.
    ItemObjectPtr spCopy = CreateItemFromRecord(pkItem->GetRecord());
    if (spCopy == nullptr)
        return false;
    // A slot that already held an offer gives its old bag cell back first, since SetItem
    // overwrites the cell index.
    if (pkSlot->GetItem() != nullptr)
        SetCellDimmed(pkSlot->m_iCell, false);
    // SetItem keeps both values, so without this the new item would inherit the price and count of
    // the one it replaces.
    pkSlot->m_ullPrice = 0;
    pkSlot->m_usCount = 0;
    pkSlot->SetItem(spCopy, static_cast<int32_t>(uiCell));
    SetCellDimmed(static_cast<int32_t>(uiCell), true);
    m_iSelected = static_cast<int32_t>(uiIndex);
    // Without an owner no dialog can open, and the item stays in the slot at price 0.
    if (m_pkStore == nullptr)
        return true;
    // A sale needs just a price. A purchase asks for the count first, and ApplyBuyCount then opens
    // the price dialog.
    if (m_ucMode == kOwnSell)
        m_pkStore->OpenStoreMoneyDialog(this, kPriceOk, kPriceCancel, kPriceMessageKey, kPriceCaptionKey);
    else
        m_pkStore->OpenStoreCountDialog(this, kBuyCount, spCopy->GetMaxStack(), kCountCaptionKey);
    return true;
}

// Stores the confirmed price in the selected slot. If the slot was emptied while the dialog was
// open, the answer is dropped.
void PrivateStoreWin::ApplyPrice()
{
    PrivateStoreSlotBut* pkSlot = m_iSelected >= 0 ? GetSlot(static_cast<uint32_t>(m_iSelected)) : nullptr;
    if (pkSlot == nullptr || pkSlot->GetItem() == nullptr)
        return;
    pkSlot->m_ullPrice = StoreConfirmedPrice();
}

void PrivateStoreWin::ApplyBuyCount(uint32_t uiCount)
{
    PrivateStoreSlotBut* pkSlot = m_iSelected >= 0 ? GetSlot(static_cast<uint32_t>(m_iSelected)) : nullptr;
    if (pkSlot == nullptr || pkSlot->GetItem() == nullptr)
        return;
    // Confirming a count of 0 withdraws the offer and frees its bag cell, and no price is asked.
    if (uiCount == 0)
    {
        EmptySlot(pkSlot);
        return;
    }
    // The count is held in 16 bits, so 70000 becomes 65535 instead of wrapping to 4464.
    pkSlot->m_usCount = static_cast<uint16_t>(uiCount > 0xFFFF ? 0xFFFF : uiCount);
    pkSlot->SetCountText(pkSlot->m_usCount);
    if (m_pkStore != nullptr)
        m_pkStore->OpenStoreMoneyDialog(this, kBuyPriceOk, kBuyPriceCancel, kBuyPriceMessageKey, kBuyPriceCaptionKey);
}

void PrivateStoreWin::ApplyBuyPrice()
{
    PrivateStoreSlotBut* pkSlot = m_iSelected >= 0 ? GetSlot(static_cast<uint32_t>(m_iSelected)) : nullptr;
    if (pkSlot == nullptr || pkSlot->GetItem() == nullptr)
        return;
    const uint64_t ullPrice = StoreConfirmedPrice();
    // Tests this slot's cost alone: 10 pieces at 500 cost 5000, which a purse of 4999 refuses and
    // one of 5000 allows. OnOk tests the sum over the slots, because several affordable offers can
    // exceed the purse together.
    if (StoreOverPurse(StoreCost(pkSlot->m_usCount, ullPrice)))
    {
        ShowMessageWinModeless(1, "%s", GetTextByHash(kOverPurseKey));
        EmptySlot(pkSlot);
        return;
    }
    pkSlot->m_ullPrice = ullPrice;
}

// Cancelling a price removes the offer altogether, also when the dialog was opened by a click to
// change an existing price.
void PrivateStoreWin::ClearSelectedSlot()
{
    EmptySlot(m_iSelected >= 0 ? GetSlot(static_cast<uint32_t>(m_iSelected)) : nullptr);
}

void PrivateStoreWin::OnSlotClick(uint32_t uiIndex)
{
    PrivateStoreSlotBut* pkSlot = GetSlot(uiIndex);
    if (pkSlot == nullptr || !IsOwnMode() || m_bStoreOpen)
        return;
    // Set even for an empty slot, so the selection follows the last click.
    m_iSelected = static_cast<int32_t>(uiIndex);
    // Only a slot with an item has a price to give.
    if (pkSlot->GetItem() != nullptr && m_pkStore != nullptr)
        m_pkStore->OpenStoreMoneyDialog(this, kPriceOk, kPriceCancel, kPriceMessageKey, kPriceCaptionKey);
}

// In the player's own store this takes the offer back, as long as the store is closed. In a
// browsed selling store it buys: a single piece at once, a stack after asking how many. In
// kBrowseBuy it just moves the selection.
void PrivateStoreWin::OnSlotSecondCommand(uint32_t uiIndex)
{
    PrivateStoreSlotBut* pkSlot = GetSlot(uiIndex);
    if (pkSlot == nullptr)
        return;
    m_iSelected = static_cast<int32_t>(uiIndex);
    if (IsOwnMode())
    {
        if (!m_bStoreOpen)
            EmptySlot(pkSlot);
        return;
    }
    if (m_ucMode != kBrowseSell || m_pkStore == nullptr || !m_pkStore->IsStoreBrowseReady() || pkSlot->GetItem() == nullptr)
        return;
    const uint32_t uiStack = pkSlot->GetItem()->GetCount();
    if (uiStack < 2)
        BuyItem(1);
    else
        m_pkStore->OpenStoreCountDialog(this, kBrowseCount, uiStack, kCountCaptionKey);
}

// Sends the purchase for the selected slot, so the selection must be set before the call. The
// range test precedes the cast to one byte, and counts above 65535 are sent as 65535.
void PrivateStoreWin::BuyItem(uint32_t uiCount)
{
    if (m_pkStore == nullptr || m_iSelected < 0 || m_iSelected >= static_cast<int32_t>(kSlots))
        return;
    m_pkStore->SendStoreBuy(static_cast<uint8_t>(m_iSelected), static_cast<uint16_t>(uiCount > 0xFFFF ? 0xFFFF : uiCount));
}

// One button with three meanings: refresh while browsing, close an open own store, or open a
// closed one with the offers in the slots.
void PrivateStoreWin::OnOk()
{
    if (!IsOwnMode())
    {
        // The button stays off until Update has run down the timer, which limits manual refreshes
        // to about one per second.
        if (m_pkOk != nullptr)
            m_pkOk->SetEnabled(false);
        m_fOkTimer = kStorePeriodSeconds;
        if (m_pkStore != nullptr)
            m_pkStore->SendStoreRefresh();
        return;
    }
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsMetamorphosed())
        return;
    if (m_bStoreOpen)
    {
        // This just asks for the closing; m_bStoreOpen changes when SetStoreOpen is called.
        if (m_pkGame != nullptr)
            m_pkGame->SendRequest(WindowRequest{kStoreDepartment, kStoreCloseCommand, {}});
        return;
    }
    std::vector<PrivateStoreOffer> kOffers;
    uint64_t ullTotal = 0;
    for (uint32_t i = 0; i < kSlots; ++i)
    {
        const PrivateStoreSlotBut* pkSlot = m_apkSlots[i];
        // An offer refers to a bag cell, so a slot without one cannot be sent.
        if (pkSlot == nullptr || pkSlot->GetItem() == nullptr || pkSlot->m_iCell < 0)
            continue;
        PrivateStoreOffer kOffer;
        kOffer.ucSlot = static_cast<uint8_t>(i);
        kOffer.ucInventoryCell = static_cast<uint8_t>(pkSlot->m_iCell);
        kOffer.ullPrice = pkSlot->m_ullPrice;
        kOffer.usCount = pkSlot->m_usCount;
        kOffers.push_back(kOffer);
        const uint64_t ullCost = StoreCost(pkSlot->m_usCount, pkSlot->m_ullPrice);
        // The sum is capped like the single costs: comparing with the room left below UINT64_MAX
        // avoids a wrap that would make a huge total look affordable.
        ullTotal = ullCost > UINT64_MAX - ullTotal ? UINT64_MAX : ullTotal + ullCost;
    }
    if (kOffers.empty())
        return;
    const char* pcName = m_pkNameBox != nullptr ? m_pkNameBox->GetText() : "";
    if (pcName == nullptr)
        pcName = "";
    if (IsForbiddenName(pcName))
    {
        ShowMessageWinModeless(1, "%s", GetTextByHash(kForbiddenNameKey));
        return;
    }
    // Purse check for buying only, since a selling store spends nothing.
    if (m_ucMode == kOwnBuy && StoreOverPurse(ullTotal))
    {
        ShowMessageWinModeless(1, "%s", GetTextByHash(kOverPurseKey));
        return;
    }
    CopyStoreName(pcName, m_acName);
    if (m_pkStore == nullptr)
        return;
    uint8_t aucName[kNameBytes];
    std::memcpy(aucName, m_acName, kNameBytes);
    // The first argument is 1 for a selling store and 0 for a buying one. The window does not mark
    // itself open here; that is left to SetStoreOpen.
    m_pkStore->OpenOwnPrivateStore(m_ucMode == kOwnSell ? 1 : 0, aucName, kOffers);
}

void PrivateStoreWin::SetMoneyTexts(int64_t iAmount)
{
    const MoneyCoins kCoins = MoneyCoins::Split(iAmount);
    // Must match the order of kStoreMoneyNodes. For 1234567 the split gives copper 567, silver
    // 234, gold 1 and gem 0.
    const int64_t aiCoins[4] = {kCoins.iCopper, kCoins.iSilver, kCoins.iGold, kCoins.iGem};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkMoney[i] != nullptr)
            m_apkMoney[i]->SetText(FormatCoinCount(aiCoins[i]).c_str());
}

// Brings the controls and the bag's dimming in line with an own store that has opened or closed.
// Captions and offered cells change only when the state really switches, so repeating the current
// state does not alter them.
void PrivateStoreWin::SetStoreOpen(bool bOpen)
{
    if (!IsOwnMode())
        return;
    InventoryWin* pkInventory = InventoryWin::GetCurrent();
    if (bOpen)
    {
        // Baseline for the earnings that Update shows while a selling store is open.
        m_iOpeningPurse = StorePurse();
        SetNameEditable(false);
        for (PgWinText* pkText : m_apkMoney)
            if (pkText != nullptr)
                pkText->SetText("0");
        if (pkInventory != nullptr)
        {
            // An open selling store dims the whole bag; a buying store leaves it undimmed.
            if (m_ucMode == kOwnSell)
                pkInventory->DimAllCells();
            else
                pkInventory->UndimAllCells();
        }
    }
    else
    {
        if (pkInventory != nullptr)
            pkInventory->UndimAllCells();
        if (m_pkOk != nullptr)
            m_pkOk->SetEnabled(true);
    }
    if (!m_bStoreOpen && bOpen && m_pkOkCaption != nullptr)
        m_pkOkCaption->SetText(GetText2ByHash(kOkClose2Key));
    if (m_pkText03 != nullptr)
        m_pkText03->SetVisible(false);
    if (m_bStoreOpen && !bOpen)
    {
        // Runs after the general undimming above, so that the cells still on offer end up dimmed
        // again.
        for (PrivateStoreSlotBut* pkSlot : m_apkSlots)
            if (pkSlot != nullptr && pkSlot->GetItem() != nullptr)
                SetCellDimmed(pkSlot->m_iCell, true);
        SetNameEditable(true);
        if (m_pkOkCaption != nullptr)
            m_pkOkCaption->SetText(GetText2ByHash(kOkReopen2Key));
        if (m_pkText03 != nullptr)
            m_pkText03->SetVisible(true);
    }
    // Assigned last because the tests above compare the old state with the new one.
    m_bStoreOpen = bOpen;
}

void PrivateStoreWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The argument is a running time, so the step is the difference from the previous call: 10.0
    // then 10.25 gives 0.25. A negative last time or a clock that moved back gives 0, so the
    // timers do not jump.
    const float fStep = m_fLastTime < 0.0f || fTime < m_fLastTime ? 0.0f : fTime - m_fLastTime;
    m_fLastTime = fTime;
    bool bDisplayFired = false;
    m_fDisplayTimer -= fStep;
    if (m_fDisplayTimer <= 0.0f)
    {
        bDisplayFired = true;
        // Restarts at the full period without carrying the overshoot, so a long frame causes one
        // refresh and no burst of them.
        m_fDisplayTimer = kStorePeriodSeconds;
    }
    bool bAnyItem = false;
    for (const PrivateStoreSlotBut* pkSlot : m_apkSlots)
        bAnyItem = bAnyItem || (pkSlot != nullptr && pkSlot->GetItem() != nullptr);
    if (m_ucMode == kOwnSell && m_bStoreOpen)
    {
        // Shows the change since opening: a purse of 5000 then and 7500 now displays 2500.
        SetMoneyTexts(StorePurse() - m_iOpeningPurse);
        // A slot shows what is left in its bag cell, so a sold-out item vanishes.
        const Inventory& kBag = Inventory::Get();
        for (PrivateStoreSlotBut* pkSlot : m_apkSlots)
        {
            if (pkSlot == nullptr || pkSlot->GetItem() == nullptr || pkSlot->m_iCell < 0)
                continue;
            ItemObject* pkNow = kBag.GetItem(kInvBag, static_cast<uint32_t>(pkSlot->m_iCell));
            // Plain Empty is enough here, as the bag was dimmed as a whole when the selling store
            // opened.
            if (pkNow == nullptr)
                pkSlot->Empty();
            else if (pkNow != pkSlot->GetItem())
            {
                // The slot switches from its copy to the bag's current object, so its count label
                // follows later sales. The asking price belongs to the slot and has to survive the
                // switch.
                const uint64_t ullPrice = pkSlot->m_ullPrice;
                const int32_t iCell = pkSlot->m_iCell;
                pkSlot->SetItem(pkNow, iCell);
                pkSlot->m_ullPrice = ullPrice;
            }
        }
    }
    else if (m_ucMode == kBrowseSell && bDisplayFired)
    {
        SetMoneyTexts(StorePurse());
        // A store showing no items is not polled; the OK button can still request a refresh.
        if (bAnyItem && m_pkStore != nullptr)
            m_pkStore->SendStoreRefresh();
    }
    else if (m_ucMode == kBrowseBuy && bDisplayFired && bAnyItem && m_pkStore != nullptr)
        m_pkStore->SendStoreRefresh();
    // Ends the wait started by OnOk. It is limited to browsing, so an OK button turned off in an
    // own mode is not turned on again here.
    if (m_pkOk != nullptr && !m_pkOk->IsEnabled() && !IsOwnMode())
    {
        m_fOkTimer -= fStep;
        if (m_fOkTimer <= 0.0f)
        {
            m_pkOk->SetEnabled(true);
            m_fOkTimer = kStorePeriodSeconds;
        }
    }
}

// Receives the slot and button commands as well as the dialog answers. The first value is the
// command, the second its argument: a slot index for clicks, a count for the count dialogs.
void PrivateStoreWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kBrowseCount:
        // Zero pieces means no purchase. The buying store's count below does pass 0 on, because
        // there it withdraws the offer.
        if (uiB != 0)
            BuyItem(static_cast<uint32_t>(uiB));
        return;
    case kBuyCount:
        ApplyBuyCount(static_cast<uint32_t>(uiB));
        return;
    case kSlotClick:
        OnSlotClick(static_cast<uint32_t>(uiB));
        return;
    case kSlotRightClick:
        OnSlotSecondCommand(static_cast<uint32_t>(uiB));
        return;
    case kOk:
        OnOk();
        return;
    case kCancel:
    case kClose:
        // Closing is posted as an event instead of being done inside this handler.
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
        return;
    case kPriceOk:
        ApplyPrice();
        return;
    case kPriceCancel:
    case kBuyPriceCancel:
        ClearSelectedSlot();
        return;
    case kBuyPriceOk:
        ApplyBuyPrice();
        return;
    default:
        return;
    }
}

void PrivateStoreWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    // The name starts out editable whatever the mode; SetMode settles it for the mode it is given.
    SetNameEditable(true);
    if (m_pkText03 != nullptr)
        m_pkText03->SetVisible(false);
}

// Serves as the closing cleanup and plays no sound itself: it takes back own offers, clears the
// texts, restores the buttons and tells the owner that the window is closed.
void PrivateStoreWin::PlayCloseSound()
{
    if (IsOwnMode())
    {
        if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsActMode5() && m_pkGame != nullptr)
            m_pkGame->SendRequest(WindowRequest{kStoreDepartment, kStoreLeaveCommand, {}});
        // Goes through EmptySlot so that the offered bag cells are undimmed again. Browsed items
        // have no bag cell and are left in their slots.
        for (PrivateStoreSlotBut* pkSlot : m_apkSlots)
            if (pkSlot != nullptr && pkSlot->GetItem() != nullptr)
                EmptySlot(pkSlot);
    }
    if (m_pkNameBox != nullptr)
        m_pkNameBox->ClearAll();
    SetNameEditable(false);
    for (PgWinText* pkText : m_apkMoney)
        if (pkText != nullptr)
            pkText->SetText("");
    // A refresh wait may still be running; without this the button could be off when the window
    // opens next.
    if (m_pkOk != nullptr)
        m_pkOk->SetEnabled(true);
    if (m_pkText03 != nullptr)
        m_pkText03->SetVisible(false);
    if (m_pkStore != nullptr)
        m_pkStore->SetPrivateStoreWindowOpen(false);
}

PrivateStoreWin* CreatePrivateStoreWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame, PrivateStoreWinOwner* pkStore)
{
    return CreateGameWindow<PrivateStoreWin>(pkOwner, pkGame, pkStore);
}

// Makes the window available by name. The owner must provide both interfaces; if either is not
// found, the factory returns null and builds nothing.
void RegisterPrivateStoreWindows()
{
    RegisterGameWindow("PrivateStoreWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<MoneyWinOwner>(pkOwner);
        auto* pkStore = FindOwnerInterface<PrivateStoreWinOwner>(pkOwner);
        return pkGame != nullptr && pkStore != nullptr ? CreatePrivateStoreWin(pkOwner, pkGame, pkStore) : nullptr;
    });
}
