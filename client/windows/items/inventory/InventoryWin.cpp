/*
 * Builds the inventory window from its scene file and keeps its cells, coin amounts and page tabs
 * in step with the player's data. Bag and equipment cells fetch their item from Inventory at each
 * Update, so a changed slot shows without a message to the window. Clicks reach OnEvent5 as a
 * command plus a slot number, drops reach InvWin::CanDrop, and both leave as an InventoryAction
 * through HandOverInventoryAction. The bag pages, the charged-item page and the compensation page
 * share one area: SelectPage and ShowItemPage switch one on and the others off. InventoryMode
 * changes which tooltips, drops and unequip clicks are allowed.
 */
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"

#include "client/app/net/NetworkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/records/SmallLists.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryPages.h"
#include "client/windows/pattern/GameWindow.h"

#include <cinttypes>
#include <cstdio>
#include <string>

// Only read in this file: 0 means no service is open, and the other values switch rules in the
// tooltips, CanDrop, OnEvent5 and PlayCloseSound.
int32_t InventoryMode = 0;

namespace
{
constexpr uint32_t kInvTitleKey = 4042714870u;
constexpr uint32_t kCompensationTabKey = 2324802258u;
constexpr uint32_t kChargedTabKey = 3120092970u;
// Tab tooltips: the page on show (pages 0-1, 2-3), an unlocked page not on show, a locked page.
constexpr uint32_t kTabShownLowKey = 927110286u;
constexpr uint32_t kTabShownHighKey = 676560778u;
constexpr uint32_t kTabOpenLowKey = 3673745733u;
constexpr uint32_t kTabOpenHighKey = 3605658160u;
constexpr uint32_t kTabLockedKey = 3656728652u;
// Coin icons: copper, silver, gold, gem.
constexpr uint32_t kCoinTooltipKeys[4] = {2293209589u, 2562037231u, 1201903011u, 1197446809u};
// Both coin arrays and the tooltip keys share one order with aiCoins in Update (copper, silver,
// gold, gem); reordering one alone would put amounts or names beside the wrong icon.
constexpr const char* kCoinIcons[4] = {"CopperBtn", "SilverBtn", "GoldBtn", "GemBtn"};
constexpr const char* kCoinInputs[4] = {"CopperInput", "SilverInput", "GoldInput", "GemInput"};
// In these three arrays the index is the bag page, the same p that goes into kCmdPage0 + p.
constexpr const char* kTabOffNodes[4] = {"InvFitTabOff", "InvSecTabOff", "Inv3rdTabOff", "Inv4thTabOff"};
constexpr const char* kTabOnNodes[4] = {"InvFitTabOn", "InvSecTabOn", "Inv3rdTabOn", "Inv4thTabOn"};
constexpr const char* kTabDisNodes[4] = {"InvFitTabDis", "InvSecTabDis", "Inv3rdTabDis", "Inv4thTabDis"};
constexpr uint32_t kExtraPageEffectKind = 2;
// Byte offset inside an item's table row, read as 32 bits by CountItemsOfGroup.
constexpr uint32_t kGroupValueOffset = 375;
// A main character in this act mode (its private store) leaves the item commands alone.
constexpr uintptr_t kCmdNoStoreFirst = InventoryWin::kCmdBagUse;
// OnEvent5 compares these two ends as numbers, so a command id given a value between them is held
// back in that mode as well.
constexpr uintptr_t kCmdNoStoreLast = InventoryWin::kCmdUnequip;

// Null means requests go out through NetworkManager; a function set here receives them instead.
InventoryRequestSender g_pfnSender = nullptr;

void SendOnZone(const WindowRequest& kRequest)
{
    NetworkManager::Instance().Send(kRequest.ucDepartment, kRequest.ucCommand,
                                    kRequest.kBody.empty() ? nullptr : kRequest.kBody.data(),
                                    static_cast<int>(kRequest.kBody.size()));
}

// Set at the end of a successful LoadFromScene. OnDestroy and the destructor clear it only while
// it still points at the window going away, so an old window's end does not unregister a newer
// one.
InventoryWin* g_pkLiveInventory = nullptr;

// Accepts null because a node missing from the scene leaves its image pointer null.
void ShowImage(PgWin* pkImage, bool bShow)
{
    if (pkImage != nullptr)
        pkImage->SetVisible(bShow);
}

// An image that takes no input, shown or hidden.
PgWinImage* MarkImage(GameWindowBuild& kBuild, const char* pcNode, bool bShown)
{
    PgWinImage* pkImage = kBuild.Image(pcNode, kGameWinTexture);
    if (pkImage != nullptr)
    {
        pkImage->SetEnabled(false);
        pkImage->SetVisible(bShown);
    }
    return pkImage;
}

// A tab of the node: an InvTabButton with its command and the shared text tooltip.
InvTabButton* TabButton(GameWindowBuild& kBuild, const char* pcNode, uintptr_t uiCommand, const char* pcTooltip)
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(kBuild.GetScene(), pcNode, FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    // The node's position is in scene coordinates; taking off the origin gives the position inside
    // the window.
    const int32_t iX = kImage.m_iX - kBuild.GetOriginX();
    const int32_t iY = kImage.m_iY - kBuild.GetOriginY();
    InvTabButton* pkTab = CreateWindowOf<InvTabButton>([&](InvTabButton& kBut) {
        return kBut.CreateFromImage(iX, iY, kImage.m_spImage.get(), kBuild.GetWindow(), uiCommand, nullptr, 0);
    });
    if (pkTab != nullptr)
    {
        pkTab->SetTooltipWindow(GetSharedUiTooltip());
        pkTab->SetTooltipText(pcTooltip);
        // Needed for InvTabButton::CanDrop, which opens the page when an item is dragged onto the
        // tab.
        pkTab->SetAcceptsDrops(true);
    }
    return pkTab;
}

// Shows the item in an icon slot: its look and its count (class 24 items their value).
void ShowItemInSlot(IconSlotBut& rkSlot, const ItemObject* pkItem)
{
    if (pkItem == nullptr)
    {
        rkSlot.ClearView();
        return;
    }
    const int64_t iCount = pkItem->GetCount();
    rkSlot.ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), iCount, iCount);
}
}  // namespace

// Passing null brings back the sending through NetworkManager.
void SetInventoryRequestSender(InventoryRequestSender pfnSender)
{
    g_pfnSender = pfnSender;
}

void SendInventoryRequest(const WindowRequest& kRequest)
{
    if (g_pfnSender != nullptr)
        g_pfnSender(kRequest);
    else
        SendOnZone(kRequest);
}

// The item tooltip of a cell, shown next to it: the sell-price form while a service other than
// the storage is open, else the item's own form.
void ShowInventoryItemTooltip(PgWin& rkCell, const ItemObject& kItem)
{
    // Modes 0 and 2 get the item's own form and every other value the sell-price form, so the
    // repair mode 6 gets that one too.
    if (InventoryMode != 0 && InventoryMode != 2)
        ShowItemSellPriceTooltip(&rkCell, &kItem);
    else
        ShowItemTooltip(&rkCell, &kItem);
}

// ---- InvWin ---------------------------------------------------------------------------------------

InvWin::~InvWin() = default;

// Leaves the cell empty and without an inventory type. The caller has to follow with
// SetInventoryType, since Update looks items up by type and slot, and with SetOnPage before the
// cell can show anything.
bool InvWin::Create(int32_t iX, int32_t iY, int32_t iSlot, PgWin* pkParent)
{
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    m_iSlot = iSlot;
    SetCountVisible(true);
    RegisterCoolTimeSlot(this);
    ClearView();
    return true;
}

InvWin* CreateInvWin(int32_t iX, int32_t iY, int32_t iSlot, PgWin* pkParent)
{
    return CreateWindowOf<InvWin>([&](InvWin& kCell) { return kCell.Create(iX, iY, iSlot, pkParent); });
}

// Compares by pointer: handing in the object already held leaves the view alone, which keeps the
// lookup in Update from redrawing the cell each frame. Null empties the cell.
void InvWin::SetObject(ItemObject* pkItem)
{
    if (pkItem == m_spObject.get())
        return;
    m_spObject = pkItem;
    ShowItemInSlot(*this, pkItem);
}

void InvWin::Update(float fTime)
{
    IconSlotBut::Update(fTime);
    if (m_uiType == kInvBag || m_uiType == kInvEquipment)
    {
        // A negative slot counts as empty; without the test the cast would turn -1 into a huge
        // slot number.
        ItemObject* pkNow = m_iSlot >= 0 ? Inventory::Get().GetItem(m_uiType, static_cast<uint32_t>(m_iSlot)) : nullptr;
        if (pkNow != m_spObject.get())
            SetObject(pkNow);
    }
    if (m_bOnPage)
    {
        // An empty cell on the page is hidden but still accepts drops, so that an item can be put
        // into an empty slot.
        SetVisible(m_spObject != nullptr);
        SetAcceptsDrops(true);
    }
    else
    {
        // The cells of the four pages lie on the same spot, so one that is off the page must
        // refuse drops as well as hide, or it could take an item meant for the page on show.
        SetVisible(false);
        SetAcceptsDrops(false);
    }
    UpdateWeaponTitle(CarriesWeaponTitle(m_spObject.get()));
}

// Does more than test: when every check passes, the drop itself is handed over from here and the
// result of that is returned. The target slot and inventory type come from the cell, the source
// from the drag's icon.
bool InvWin::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    if (m_bDimmed || !m_bOnPage)
        return false;
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr)
        return false;
    // Only an NPC service takes entries whose source flag is set; the cells take the kinds of the
    // inventory, the shop list, the storages and the trade window.
    if (InventoryMode != 1 && pkIcon->m_auiValues[1] != 0)
        return false;
    const int32_t iKind = pkIcon->m_iKind;
    // Accepted kinds are 0 to 3, 5 to 7, 13 and 19; a drag of kind 4, for example, is refused.
    if (!((iKind >= 0 && iKind <= 3) || (iKind >= 5 && iKind <= 7) || iKind == 13 || iKind == 19))
        return false;
    auto* pkWin = dynamic_cast<InventoryWin*>(GetParentWin());
    if (pkWin == nullptr || m_iSlot < 0)
        return false;
    InventoryAction kAction;
    kAction.eKind = m_uiType == kInvEquipment ? InventoryAction::Kind::kDropOnEquipment : InventoryAction::Kind::kDropOnBag;
    kAction.uiArg = static_cast<uintptr_t>(m_iSlot);
    kAction.pkIcon = pkIcon;
    return HandOverInventoryAction(*pkWin, kAction);
}

void InvWin::ShowTooltip()
{
    // Fetches the slot's present item first, so the tooltip does not describe one that has left
    // since the last frame. The null test has to come after this.
    Update(0.0f);
    if (m_spObject == nullptr || m_bDimmed)
        return;
    ShowInventoryItemTooltip(*this, *m_spObject);
}

void InvWin::OnClick()
{
    if (!m_bDimmed)
        IconSlotBut::OnClick();
}

void InvWin::OnRightClick()
{
    if (!m_bDimmed)
        IconSlotBut::OnRightClick();
}

// CanDrop, ShowTooltip and both click handlers read m_bDimmed, while the base class call changes
// the look; the two must be set together.
void InvWin::SetDimmed(bool bDimmed)
{
    if (bDimmed == m_bDimmed)
        return;
    m_bDimmed = bDimmed;
    ItemSlotButton::SetDimmed(bDimmed);
}

// ---- InvTabButton -----------------------------------------------------------------------------------

InvTabButton::~InvTabButton() = default;

// A tab never takes the item. It acts as if clicked, which makes the window change page, and
// SetKeepDrag leaves the item on the cursor so that it can then be dropped on a cell of the new
// page.
bool InvTabButton::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    if (DragSlotRecord::IconOf(pkDrag) == nullptr)
        return false;
    UiWindowManager::Get().SetKeepDrag(true);
    OnClick();
    return true;
}

// ---- InventoryWin -----------------------------------------------------------------------------------

InventoryWin::~InventoryWin()
{
    if (g_pkLiveInventory == this)
        g_pkLiveInventory = nullptr;
}

InventoryWin* InventoryWin::GetCurrent()
{
    return g_pkLiveInventory;
}

// Fails only when the scene or the common nodes cannot be set up. Any other missing node just
// leaves a null pointer, which is why the rest of the class tests its controls before use.
bool InventoryWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ChrInv.nif", "InventoryWin", pkOwner) || !kBuild.CommonNodes(kInvTitleKey, false))
        return false;
    for (const char* pcNode : {"Plane01", "Object02", "Panel03"})
        if (PgWinImage* pkImage = kBuild.Image(pcNode, kGameWinTexture))
            pkImage->SetEnabled(false);

    // Each tab button is made before its "on" and "locked" marks so that the marks lie above it;
    // they take no input, so clicks still reach the button. The empty tooltip is filled in by
    // Update.
    for (uint32_t p = 0; p < kPageCount; ++p)
    {
        m_apkTabs[p] = TabButton(kBuild, kTabOffNodes[p], kCmdPage0 + p, "");
        m_apkTabOn[p] = MarkImage(kBuild, kTabOnNodes[p], p == 0);
        m_apkTabLocked[p] = MarkImage(kBuild, kTabDisNodes[p], false);
    }
    // The page numbers over the tabs (so "Num01" is not one of the common nodes, made before them).
    char acNode[24];
    for (uint32_t n = 1; n <= kPageCount; ++n)
    {
        std::snprintf(acNode, sizeof(acNode), "Num%02u", n);
        MarkImage(kBuild, acNode, true);
    }
    TabButton(kBuild, "PCBangOff", kCmdCompensationPage, GetTextByHash(kCompensationTabKey));
    m_pkCompensationOn = MarkImage(kBuild, "PCBangOn", false);
    m_pkCompensationLocked = MarkImage(kBuild, "PCBangDis", false);
    if (PgWinBut* pkCharged = kBuild.ButtonFromNodes(kCmdChargedPage, {"InvCommercialOff"}))
    {
        pkCharged->SetTooltipWindow(GetSharedUiTooltip());
        pkCharged->SetTooltipText(GetTextByHash(kChargedTabKey));
    }
    m_pkChargedOn = MarkImage(kBuild, "InvCommercialOn", false);
    m_pkChargedLocked = MarkImage(kBuild, "InvCommercialDis", false);

    // Equipment cells over their nodes, one pixel larger.
    for (uint32_t n = 0; n < kEquipNodes; ++n)
    {
        // Node names count from 1: n = 0 gives "EquipSlot001".
        std::snprintf(acNode, sizeof(acNode), "EquipSlot%03u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        // A 0 in kEquipSlotOfNode marks a node without an equipment slot: its image is still made,
        // but no cell is put over it.
        const uint8_t ucSlot = kEquipSlotOfNode[n];
        if (pkPlace == nullptr || ucSlot == 0)
            continue;
        InvWin* pkCell = CreateInvWin(pkPlace->GetX(), pkPlace->GetY(), ucSlot, this);
        if (pkCell == nullptr)
            continue;
        pkCell->SetWidth(static_cast<uint32_t>(pkPlace->GetWidth() + 1));
        pkCell->SetHeight(static_cast<uint32_t>(pkPlace->GetHeight() + 1));
        pkCell->SetCommandId(kCmdEquipClick);
        pkCell->SetSecondId(kCmdUnequip);
        // Both clicks carry the slot number, which arrives in OnEvent5 as uiB and goes on as the
        // action's uiArg.
        pkCell->SetCommandArg(ucSlot);
        pkCell->SetSecondArg(ucSlot);
        pkCell->SetInventoryType(kInvEquipment);
        // Equipment cells stay on the page for good; SelectPage and ShowItemPage switch only the
        // bag cells.
        pkCell->SetOnPage(true);
        pkCell->SetHoverFrames(true);
        m_apkEquip[ucSlot] = pkCell;
    }
    // Four bag cells over each bag node, one per page.
    for (uint32_t n = 0; n < kPageSize; ++n)
    {
        std::snprintf(acNode, sizeof(acNode), "InvItemSlot%03u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        for (uint32_t p = 0; p < kPageCount; ++p)
        {
            // Slots run on from page to page: p = 1 and n = 0 give kPageSize, the first slot of
            // the second page. SelectPage relies on this layout.
            const uint32_t uiSlot = p * kPageSize + n;
            InvWin* pkCell = CreateInvWin(pkPlace->GetX(), pkPlace->GetY(), static_cast<int32_t>(uiSlot), this);
            if (pkCell == nullptr)
                continue;
            pkCell->SetCommandId(kCmdBagClick);
            pkCell->SetSecondId(kCmdBagUse);
            pkCell->SetCommandArg(uiSlot);
            pkCell->SetSecondArg(uiSlot);
            pkCell->SetInventoryType(kInvBag);
            pkCell->SetHoverFrames(true);
            m_apkBag[uiSlot] = pkCell;
        }
    }
    // The coins: icons with their names, amounts in font 2 right-aligned over their input images.
    for (uint32_t c = 0; c < 4; ++c)
    {
        if (PgWinImage* pkIcon = kBuild.Image(kCoinIcons[c], kGameWinTexture))
        {
            pkIcon->SetTooltipWindow(GetSharedUiTooltip());
            pkIcon->SetTooltipText(GetTextByHash(kCoinTooltipKeys[c]));
        }
        PgWinImage* pkInput = kBuild.Image(kCoinInputs[c], kGameWinTexture);
        if (pkInput == nullptr)
            continue;
        m_apkCoins[c] = CreateTextControl(pkInput->GetX() - 2, pkInput->GetY() + 2,
                                          static_cast<uint32_t>(pkInput->GetWidth()),
                                          static_cast<uint32_t>(pkInput->GetHeight()), FindUiFont(2), this, nullptr, 0);
        if (m_apkCoins[c] != nullptr)
        {
            m_apkCoins[c]->SetAlign(2);
            m_apkCoins[c]->SetText("0");
            m_apkCoins[c]->SetEnabled(false);
        }
    }

    // Both pages must exist before SelectPage(0) below, which hides and disables them.
    m_pkChargedPage = CreateChargedItemInvenWin(this);
    m_pkCompensationPage = CreateCompensationInvWin(this);
    kBuild.Place(0.82f, 0.58f);
    // Puts the first page's cells on show; until this call no bag cell has been set on the page.
    SelectPage(0);
    // Registered last, so GetCurrent never hands out this window half built.
    g_pkLiveInventory = this;
    return true;
}

InventoryWin* CreateInventoryWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<InventoryWin>(pkOwner);
}

// The drag record is a member of this window, so a drag still pointing at it must be dropped
// before the window goes. The two pages are destroyed only if the manager still knows them, and
// their pointers are cleared so that later refresh calls do nothing.
void InventoryWin::OnDestroy()
{
    if (g_pkLiveInventory == this)
        g_pkLiveInventory = nullptr;
    UiWindowManager& kUi = UiWindowManager::Get();
    // A drag this window started ends with it.
    if (kUi.GetDrag() == &m_kDrag)
        kUi.SetDrag(nullptr);
    for (PgWin* pkPage : {static_cast<PgWin*>(m_pkChargedPage), static_cast<PgWin*>(m_pkCompensationPage)})
        if (pkPage != nullptr && kUi.IsAlive(pkPage))
            kUi.DestroyWindow(pkPage);
    m_pkChargedPage = nullptr;
    m_pkCompensationPage = nullptr;
    PgWinFrame::OnDestroy();
}

// Two pages are always open and the charged effects of the extra-page kind add more, up to
// kPageCount: a sum of 1 gives 3 pages, a sum of 5 gives 4. The addition is done in 64 bits
// because a very large 32-bit sum would wrap round to a small count.
uint32_t InventoryWin::UnlockedPageCount()
{
    uint32_t uiExtra = 0;
    SumChargedEffectValue(kExtraPageEffectKind, uiExtra);
    const uint64_t ulPages = 2ull + uiExtra;
    return ulPages < kPageCount ? static_cast<uint32_t>(ulPages) : kPageCount;
}

void InventoryWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The money as gem, gold, silver and copper.
    const int64_t iMoney = PlayerCharData::Get().GetMoney();
    // Copper and silver take three digits each, gold two, and gem whatever is left: 1234567890
    // shows as 12 gem, 34 gold, 567 silver and 890 copper.
    const int64_t aiCoins[4] = {iMoney % 1000, (iMoney / 1000) % 1000, (iMoney / 1000000) % 100, iMoney / 100000000};
    char acText[32];
    for (uint32_t c = 0; c < 4; ++c)
    {
        if (m_apkCoins[c] == nullptr)
            continue;
        std::snprintf(acText, sizeof(acText), "%" PRId64, aiCoins[c]);
        m_apkCoins[c]->SetText(acText);
    }
    // Page locks and the tabs' tooltips.
    const uint32_t uiUnlocked = UnlockedPageCount();
    const int32_t iShown = GetPage();
    for (uint32_t p = 0; p < kPageCount; ++p)
    {
        const bool bLocked = p >= uiUnlocked;
        ShowImage(m_apkTabLocked[p], bLocked);
        if (m_apkTabs[p] == nullptr)
            continue;
        const bool bLow = p < 2;
        // The page on show is tested before the lock, so a locked page that is on show has the
        // "shown" text rather than the locked one.
        uint32_t uiKey = kTabLockedKey;
        if (static_cast<int32_t>(p) == iShown)
            uiKey = bLow ? kTabShownLowKey : kTabShownHighKey;
        else if (!bLocked)
            uiKey = bLow ? kTabOpenLowKey : kTabOpenHighKey;
        m_apkTabs[p]->SetTooltipText(GetTextByHash(uiKey));
    }
}

void InventoryWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    // Selecting the current bag page again puts away the charged-item or compensation page, so the
    // window next opens on its bag.
    SelectPage(GetPage());
    // Closing the window while a repair kit is choosing its item cancels the repair (the repair's
    // end sets the mode back to 0 before it reopens the window).
    if (InventoryMode == 6 && m_pkActionOwner != nullptr)
        if (ItemRepairWin* pkRepair = m_pkActionOwner->GetItemRepairWin(); pkRepair != nullptr && pkRepair->GetKit() != nullptr)
            pkRepair->Cancel();
}

// An index outside the pages is ignored and leaves everything as it was. Otherwise all bag cells
// go off the page before the chosen ones go on, and Update(0.0f) applies the change at once
// instead of at the next frame.
void InventoryWin::SelectPage(int32_t iPage)
{
    if (iPage < 0 || iPage >= static_cast<int32_t>(kPageCount))
        return;
    for (uint32_t p = 0; p < kPageCount; ++p)
        ShowImage(m_apkTabOn[p], static_cast<int32_t>(p) == iPage);
    for (InvWin* pkCell : m_apkBag)
        if (pkCell != nullptr)
        {
            pkCell->SetOnPage(false);
            pkCell->Update(0.0f);
        }
    m_iFirstCell = iPage * static_cast<int32_t>(kPageSize);
    for (uint32_t i = 0; i < kPageSize; ++i)
        if (InvWin* pkCell = m_apkBag[static_cast<uint32_t>(m_iFirstCell) + i])
        {
            pkCell->SetOnPage(true);
            pkCell->Update(0.0f);
        }
    ShowImage(m_pkChargedOn, false);
    if (m_pkChargedPage != nullptr)
    {
        m_pkChargedPage->SetVisible(false);
        m_pkChargedPage->SetEnabled(false);
    }
    ShowImage(m_pkCompensationOn, false);
    if (m_pkCompensationPage != nullptr)
    {
        m_pkCompensationPage->SetVisible(false);
        m_pkCompensationPage->SetEnabled(false);
    }
    // The slots are emptied before the refresh, so that the compensation cells let go of what they
    // were showing.
    Inventory::Get().ClearType2Slots();
    RefreshCompensationPage();
}

// Brings every cell up to date and ends on the first page: SelectPage(0) takes the other pages'
// bag cells off again, while the equipment cells stay on.
void InventoryWin::ShowAllCells()
{
    for (InvWin* pkCell : m_apkBag)
        if (pkCell != nullptr)
        {
            pkCell->SetOnPage(true);
            pkCell->Update(0.0f);
        }
    for (InvWin* pkCell : m_apkEquip)
        if (pkCell != nullptr)
        {
            pkCell->SetOnPage(true);
            pkCell->Update(0.0f);
        }
    SelectPage(0);
}

// Shows the charged-item page for true and the compensation page for false. m_iFirstCell is left
// alone, so the bag page chosen last is not forgotten.
void InventoryWin::ShowItemPage(bool bCharged)
{
    for (PgWinImage* pkOn : m_apkTabOn)
        ShowImage(pkOn, false);
    for (InvWin* pkCell : m_apkBag)
        if (pkCell != nullptr)
        {
            pkCell->SetOnPage(false);
            pkCell->Update(0.0f);
        }
    ShowImage(m_pkChargedOn, bCharged);
    ShowImage(m_pkCompensationOn, !bCharged);
    if (m_pkChargedPage != nullptr)
    {
        m_pkChargedPage->SetVisible(bCharged);
        m_pkChargedPage->SetEnabled(bCharged);
    }
    if (m_pkCompensationPage != nullptr)
    {
        m_pkCompensationPage->SetVisible(!bCharged);
        m_pkCompensationPage->SetEnabled(!bCharged);
    }
    // Both lists are emptied and both pages redrawn whichever one is opened, so no old entries
    // stand there while the answer is on its way. The request has to come last: entries that
    // arrived before the clearing would be lost.
    Inventory::Get().ClearType2Slots();
    RefreshCompensationPage();
    ItemEntryList::Get().Reset();
    RefreshChargedPage();
    if (bCharged)
    {
        if (m_pkChargedPage != nullptr)
            m_pkChargedPage->RequestPage();
    }
    else if (m_pkCompensationPage != nullptr)
        m_pkCompensationPage->RequestPage();
}

void InventoryWin::ShowChargedPage()
{
    ShowItemPage(true);
}

void InventoryWin::ShowCompensationPage()
{
    ShowItemPage(false);
}

// uiA is the command and uiB its argument, the slot number for cell clicks. Tabs are dealt with
// here; cell commands and the count answers are handed over as actions.
void InventoryWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kCmdBagClick:
    case kCmdBagUse:
    case kCmdEquipClick:
    case kCmdUnequip:
    {
        const MainChar* pkMain = g_PKMAINCHAR;
        if (uiA >= kCmdNoStoreFirst && uiA <= kCmdNoStoreLast && pkMain != nullptr && pkMain->IsActMode5())
            return;
        // A right click on equipment does nothing while an item is on the cursor or a repair (mode
        // 6) is choosing its item.
        if (uiA == kCmdUnequip && (UiWindowManager::Get().GetDrag() != nullptr || InventoryMode == 6))
            return;
        InventoryAction kAction;
        kAction.uiCommand = uiA;
        kAction.uiArg = uiB;
        HandOverInventoryAction(*this, kAction);
        return;
    }
    case kCmdCompensationPage:
        ShowCompensationPage();
        return;
    case kCmdChargedPage:
        ShowChargedPage();
        return;
    default:
        break;
    }
    if (uiA >= kCmdPage0 && uiA <= kCmdPage3)
        SelectPage(static_cast<int32_t>(uiA - kCmdPage0));
    else if (uiA >= kCmdFirstCountAnswer && uiA <= kCmdLastCountAnswer)
    {
        // The command id travels unchanged in uiCommand, so the receiver can tell which answer of
        // the range it was.
        InventoryAction kAction;
        kAction.uiCommand = uiA;
        kAction.uiArg = uiB;
        HandOverInventoryAction(*this, kAction);
    }
}

// Covers the bag cells of all four pages, also those not on show, so changing page does not bring
// up usable cells. Equipment cells are left as they are.
void InventoryWin::DimAllCells()
{
    for (InvWin* pkCell : m_apkBag)
        if (pkCell != nullptr)
            pkCell->SetDimmed(true);
}

void InventoryWin::UndimAllCells()
{
    for (InvWin* pkCell : m_apkBag)
        if (pkCell != nullptr)
            pkCell->SetDimmed(false);
}

// The result tells whether the window shows that inventory type, not whether a cell was found: a
// known type returns true even if the slot has no cell. For bag and equipment the object lasts
// only until the next Update, which takes whatever Inventory holds.
bool InventoryWin::SetCellObject(uint32_t uiType, ItemObject* pkItem, uint32_t uiSlot)
{
    switch (uiType)
    {
    case kInvBag:
        if (InvWin* pkCell = GetBagCell(uiSlot))
            pkCell->SetObject(pkItem);
        return true;
    case kInvEquipment:
        if (InvWin* pkCell = GetEquipCell(uiSlot))
            pkCell->SetObject(pkItem);
        return true;
    case kInvList2:
        if (m_pkCompensationPage != nullptr && uiSlot < kBagCells)
            m_pkCompensationPage->SetCellObject(pkItem, uiSlot);
        return true;
    default:
        return false;
    }
}

void InventoryWin::RefreshChargedPage()
{
    if (m_pkChargedPage != nullptr)
        m_pkChargedPage->Refresh();
}

void InventoryWin::RefreshCompensationPage()
{
    if (m_pkCompensationPage != nullptr)
        m_pkCompensationPage->RefreshCells();
}

// Moves only the index and stops at 0; redrawing the page and asking the server for it are left to
// the caller.
void InventoryWin::StepChargedPageBack()
{
    if (m_pkChargedPage != nullptr && m_pkChargedPage->GetPageIndex() > 0)
        m_pkChargedPage->SetPageIndex(m_pkChargedPage->GetPageIndex() - 1);
}

// Adds up item counts, not stacks: two matching stacks of 20 and 5 give 25. It goes by what the
// bag cells of all pages hold at the moment, so an item that arrived after their last Update is
// not yet counted, and worn equipment is left out.
uint32_t InventoryWin::CountItemsOfGroup(uint32_t uiKey) const
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return 0;
    uint32_t uiSum = 0;
    for (const InvWin* pkCell : m_apkBag)
    {
        const ItemObject* pkItem = pkCell != nullptr ? pkCell->GetObject() : nullptr;
        if (pkItem == nullptr)
            continue;
        ByteReader kRow = pkTable->GetReaderById(pkItem->GetItemId());
        // An item without a table row, or with a row too short to reach the offset, is passed
        // over.
        if (kRow.Size() == 0 || !kRow.Seek(kGroupValueOffset))
            continue;
        const uint32_t uiGroup = kRow.U32();
        // Ok() is asked after the read, so a row that ends inside the four bytes cannot match by
        // accident.
        if (kRow.Ok() && uiGroup == uiKey)
            uiSum += pkItem->GetCount();
    }
    return uiSum;
}
