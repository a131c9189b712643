/*
 * Shows a merchant's goods in a grid of slots and turns a right click on one into a purchase
 * request. LoadFromScene builds the frame, tabs and page buttons, and until it has created the
 * slots Refresh does nothing. Tab and page select a stretch of one shop list; each method that
 * changes them ends in Refresh, which reads the list anew. Button events arrive in OnEvent5, and
 * Buy takes the item from the clicked slot, checks the player's money and sends the request
 * through the game owner.
 */
#include "client/windows/npc/shop/ItemShopWin.h"

#include "client/characters/items/ShopItemLists.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstdio>

namespace
{
constexpr uint8_t kShopItemDepartment = 12;
constexpr uint8_t kShopBuyCommand = 3;
constexpr uint16_t kShopGapId = 0xFFFF;
// ItemInfo row fields of the merchant windows.
constexpr uint32_t kShopStackAt = 106;
constexpr uint32_t kShopPriceAt = 203;
constexpr uint32_t kShopHonourAt = 211;
constexpr uint32_t kShopPointsAt = 215;
const char* const kShopTabStems[3] = {"Wea", "Arm", "Acc"};

// Takes the reader by value, so each field is sought from its own copy and the order of the reads
// does not matter. A row too short for the field gives 0.
uint32_t ShopRowU32(ByteReader kRow, uint32_t uiOffset)
{
    if (!kRow.Seek(uiOffset))
        return 0;
    const uint32_t uiValue = kRow.U32();
    return kRow.Ok() ? uiValue : 0;
}
}  // namespace

WindowRequest ShopBuyRequest(uint16_t usItemId, uint32_t uiCount)
{
    WindowRequest kRequest{kShopItemDepartment, kShopBuyCommand, {}};
    // The id goes low byte first: 0x1234 is stored as 0x34, 0x12. The count follows it, so the
    // order of these pushes is the message layout.
    kRequest.kBody.push_back(static_cast<uint8_t>(usItemId));
    kRequest.kBody.push_back(static_cast<uint8_t>(usItemId >> 8));
    PutU32(kRequest.kBody, uiCount);
    return kRequest;
}

bool ShopItemPrices::Find(uint16_t usItemId, ShopItemPrices& rkOut)
{
    // Cleared before any check, so a caller that gets false finds zeros and not the prices of an
    // earlier item.
    rkOut = ShopItemPrices();
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kShopGapId)
        return false;
    const ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (kRow.Size() == 0)
        return false;
    // A field that cannot be read becomes 0 but the result is still true: only a missing table,
    // the gap id or a missing row counts as not found.
    rkOut.uiPrice = ShopRowU32(kRow, kShopPriceAt);
    rkOut.uiStack = ShopRowU32(kRow, kShopStackAt);
    rkOut.uiHonourPrice = ShopRowU32(kRow, kShopHonourAt);
    rkOut.uiPointPrice = ShopRowU32(kRow, kShopPointsAt);
    return true;
}

bool HasShopItemView(uint16_t usItemId)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    return pkTable != nullptr && usItemId != kShopGapId && pkTable->GetReaderById(usItemId).Size() != 0;
}

// ---- Slots ---------------------------------------------------------------------------------------------

bool ItemShopSlotBut::CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot)
{
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    m_iSlot = static_cast<int32_t>(uiSlot);
    SetCommandId(ItemShopWin::kSlotClick);
    SetSecondId(ItemShopWin::kSlotBuy);
    // Both clicks carry the slot's place on the page, not its index in the shop list. The entry
    // held by the slot tells which item is meant.
    SetCommandArg(uiSlot);
    SetSecondArg(uiSlot);
    // A new slot starts hidden and disabled until a refresh gives it an entry.
    SetEntry(nullptr);
    return true;
}

void ItemShopSlotBut::SetEntry(const ShopEntry* pkEntry)
{
    if (pkEntry == nullptr || pkEntry->usItemId == kShopGapId)
    {
        m_pkEntry = nullptr;
        ClearView();
        SetVisible(false);
        SetEnabled(false);
        return;
    }
    // An item the view table does not know cannot be drawn: the slot keeps what it showed.
    if (!HasShopItemView(pkEntry->usItemId) || !ShowItem(pkEntry->usItemId, 0, 0, 0))
        return;
    SetVisible(true);
    SetEnabled(true);
    // Stored last, after the icon was accepted, so the picture and the item that Buy reads belong
    // together. Only the pointer is kept: the entry must stay valid until the slot is given
    // another one or cleared.
    m_pkEntry = pkEntry;
}

void ItemShopSlotBut::ShowTooltip()
{
    if (m_pkEntry != nullptr)
        ShowShopItemTooltip(this, m_pkEntry->usItemId);
}

bool BuildShopWindowFrame(GameWindowBuild& rkBuild, PgWin& rkWin, uint32_t uiTitleKey, uintptr_t uiClose,
                          std::array<ItemShopSlotBut*, 42>& rkSlots)
{
    rkBuild.Image("Theme", kGameWinSkinTexture);
    rkBuild.Button(uiClose, "Cls");
    if (PgWinImage* pkPanel = rkBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    rkBuild.Image("Panel02", kGameWinTexture);
    PgWinText* pkTitle = rkBuild.TextAtNode("WinTitle", GetTextByHash(uiTitleKey), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetPosition(pkTitle->GetX(), pkTitle->GetY() + 2);
    rkBuild.Image("IconSlot", kGameWinTexture);
    char acNode[24];
    for (uint32_t n = 0; n < rkSlots.size(); ++n)
    {
        // Node names count from 1 while slots count from 0: slot 0 sits at IconSlot001 and slot 41
        // at IconSlot042.
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", n + 1);
        PgWinImage* pkPlace = rkBuild.Image(acNode, kGameWinTexture);
        // One missing node does not fail the window. Its slot stays null, which is why code that
        // walks the slots tests each pointer.
        if (pkPlace == nullptr)
            continue;
        // The button sits one unit inside the corner of its background image.
        const int32_t iX = pkPlace->GetX() + 1;
        const int32_t iY = pkPlace->GetY() + 1;
        rkSlots[n] = CreateWindowOf<ItemShopSlotBut>(
            [&](ItemShopSlotBut& kSlot) { return kSlot.CreateSlot(iX, iY, &rkWin, n); });
    }
    return true;
}

// ---- Window ----------------------------------------------------------------------------------------------

bool ItemShopWin::LoadFromScene(PgEventSink* pkOwner, NpcShopOwner* pkGame)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCItem.nif", "ItemShopWin", pkOwner))
        return false;
    // Set only once the scene has been opened. Buying and closing both need this pointer and do
    // nothing while it is null.
    m_pkGame = pkGame;
    if (!BuildShopWindowFrame(kBuild, *this, kTitleKey, kClose, m_apkSlots))
        return false;
    // The loop index ties three things together: command 2 + t, the node stem and the tooltip key.
    // Their order must also match the lists chosen in TabCount and TabEntry.
    for (uint32_t t = 0; t < 3; ++t)
        if (PgWinBut* pkTab = kBuild.Button(kFirstTab + t, kShopTabStems[t]))
        {
            pkTab->SetTooltipWindow(GetSharedUiTooltip());
            pkTab->SetTooltipText(GetTextByHash(kTabTooltipKeys[t]));
        }
    kBuild.Button(kPreviousPage, "PrePage");
    kBuild.Button(kNextPage, "NextPage");
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Must pick the same list as TabEntry for each tab, since Refresh uses this count as the bound for
// the indices it asks for there. The default case is tab 2, as SelectTab refuses higher values.
uint32_t ItemShopWin::TabCount() const
{
    const ShopItemLists& kLists = ShopItemLists::Get();
    switch (m_uiTab)
    {
    case 0: return kLists.GetCountA();
    case 1: return kLists.GetCountB();
    default: return kLists.GetCountC();
    }
}

const ShopEntry* ItemShopWin::TabEntry(uint32_t uiIndex) const
{
    const ShopItemLists& kLists = ShopItemLists::Get();
    switch (m_uiTab)
    {
    case 0: return kLists.GetEntryA(uiIndex);
    case 1: return kLists.GetEntryB(uiIndex);
    default: return kLists.GetEntryC(uiIndex);
    }
}

void ItemShopWin::ResetTabAndPage()
{
    m_uiTab = 0;
    m_uiPage = 0;
    Refresh();
}

void ItemShopWin::Refresh()
{
    // The first slot stands for the whole grid: while it is null, nothing is redrawn.
    if (m_apkSlots[0] == nullptr)
        return;
    // Clearing comes first because SetEntry leaves a slot untouched when the item has no view.
    // Without it, such a slot would go on showing, and selling, the item of the previous page.
    for (ItemShopSlotBut* pkSlot : m_apkSlots)
        if (pkSlot != nullptr)
            pkSlot->SetEntry(nullptr);
    const uint32_t uiCount = TabCount();
    for (uint32_t i = 0; i < kSlotsPerPage; ++i)
    {
        // With 50 entries, page 1 starts at index 42, fills slots 0 to 7 and stops at index 50,
        // leaving the rest hidden. The product is taken in 64 bits so that it cannot wrap.
        const uint64_t ulIndex = static_cast<uint64_t>(m_uiPage) * kSlotsPerPage + i;
        if (ulIndex >= uiCount)
            break;
        if (m_apkSlots[i] != nullptr)
            m_apkSlots[i]->SetEntry(TabEntry(static_cast<uint32_t>(ulIndex)));
    }
}

void ItemShopWin::SelectTab(uint32_t uiTab)
{
    // Choosing the tab already shown changes nothing, so the current page is kept.
    if (uiTab > 2 || uiTab == m_uiTab)
        return;
    m_uiTab = uiTab;
    m_uiPage = 0;
    Refresh();
}

void ItemShopWin::PreviousPage()
{
    if (m_uiPage > 0)
        --m_uiPage;
    Refresh();
}

void ItemShopWin::NextPage()
{
    // Moves on only if the next page has at least one entry. With 84 entries page 0 advances,
    // since 42 is below 84, but page 1 stays, since 84 is not.
    if (static_cast<uint64_t>(m_uiPage) * kSlotsPerPage + kSlotsPerPage < TabCount())
        ++m_uiPage;
    Refresh();
}

void ItemShopWin::Buy(uint32_t uiSlot)
{
    const ItemShopSlotBut* pkSlot = GetSlot(uiSlot);
    // An empty or missing slot, or a window without its game owner, ends the purchase silently.
    if (pkSlot == nullptr || pkSlot->GetEntry() == nullptr || m_pkGame == nullptr)
        return;
    const uint16_t usItemId = pkSlot->GetEntry()->usItemId;
    // An item without ItemInfo row has no price: nothing is bought.
    ShopItemPrices kPrices;
    if (!ShopItemPrices::Find(usItemId, kPrices))
        return;
    // Money equal to the price is enough: at price 100, 100 goes on to the request and 99 prints
    // the refusal. The price is widened to the signed 64-bit type so that both sides compare as
    // signed values.
    if (PlayerCharData::Get().GetMoney() < static_cast<int64_t>(kPrices.uiPrice))
    {
        m_pkGame->PrintSystemMessage(GetTextByHash(kNoMoneyKey));
        return;
    }
    // Money and bag are not touched here; the request only names the item and its count.
    m_pkGame->SendRequest(ShopBuyRequest(usItemId, kPrices.uiStack));
}

void ItemShopWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    // Only this command uses the second argument, the slot number. A left click has no case of its
    // own and falls to the default, so it does nothing.
    case kSlotBuy: Buy(static_cast<uint32_t>(uiB)); break;
    case kFirstTab:
    case kFirstTab + 1:
    case kFirstTab + 2: SelectTab(static_cast<uint32_t>(uiA - kFirstTab)); break;
    case kPreviousPage: PreviousPage(); break;
    case kNextPage: NextPage(); break;
    case kClose:
        // The window does not close itself; it asks the game owner to do it.
        if (m_pkGame != nullptr)
            m_pkGame->CloseItemShopWin(true);
        break;
    default: break;
    }
}

ItemShopWin* CreateItemShopWin(PgEventSink* pkOwner, NpcShopOwner* pkGame)
{
    return CreateGameWindow<ItemShopWin>(pkOwner, pkGame);
}
