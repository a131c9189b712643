/*
 * Draws one page of the merchant's goods list into 42 slots and turns slot clicks into a lift onto
 * the cursor or a purchase. Events enter through OnEvent5: a buy looks up the item's prices, lets
 * NpcItemPurchase::For work out a count or a refusal, and then sends the request or opens the
 * count dialog, whose answer comes back through OnEvent5 to BuyCount. Slots and the drag record
 * hold pointers into the goods list, so Refresh has to run after the list is rebuilt.
 */
#include "client/windows/npc/shop/NPCItemWin.h"

#include "client/characters/items/ShopItemLists.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint16_t kNpcItemGapId = 0xFFFF;
// Hash keys of the refusal texts. The second one is looked up with GetText2ByHash, the other two
// with GetTextByHash, which is why For also sets bSecondTable.
constexpr uint32_t kNpcItemNoMoneyKey = 0xc1f9e727;
constexpr uint32_t kNpcItemNoPointsKey2 = 0xe1fc4a4c;
constexpr uint32_t kNpcItemTooPoorKey = 0x354f412f;
}  // namespace

NpcItemPurchase NpcItemPurchase::For(int64_t iMoney, bool bHasPoints, uint32_t uiPoints, uint32_t uiPrice,
                                     uint32_t uiStack, uint32_t uiHonourPrice, uint32_t uiPointPrice)
{
    NpcItemPurchase kOut;
    // The money price is checked first, even for goods that also cost points. Negative money ends
    // here too, as no price is below 0, so the unsigned cast further down gets no negative value.
    if (iMoney < static_cast<int64_t>(uiPrice))
    {
        kOut.uiRefusalKey = kNpcItemNoMoneyKey;
        return kOut;
    }
    uint64_t ulCount = 0;
    // A point price decides the count ahead of the money price: 50 points at 20 each give 2,
    // however many the money would pay for.
    if (uiPointPrice != 0)
    {
        if (bHasPoints)
        {
            ulCount = uiPoints / uiPointPrice;
            if (ulCount == 0)
            {
                kOut.uiRefusalKey = kNpcItemNoPointsKey2;
                kOut.bSecondTable = true;
                return kOut;
            }
        }
        else
        {
            ulCount = uiStack;
        }
    }
    else if (uiPrice != 0)
    {
        // The whole 64-bit money: 5,000,000,000 at 1,000,000,000 each is 5.
        ulCount = static_cast<uint64_t>(iMoney) / uiPrice;
        if (ulCount == 0)
        {
            kOut.uiRefusalKey = kNpcItemTooPoorKey;
            return kOut;
        }
    }
    else if (uiHonourPrice != 0)
    {
        ulCount = uiStack;
    }
    else
    {
        // Without a price both the count and the key stay 0, and Buy then neither sends nor prints
        // anything.
        return kOut;
    }
    // The stack size is the ceiling, which also makes the narrowing to 32 bits lossless: money
    // 1000 at 300 each gives 3, and a stack size of 2 cuts it to 2.
    kOut.uiCount = static_cast<uint32_t>(std::min<uint64_t>(ulCount, uiStack));
    return kOut;
}

// The shop's slots post commands 0 and 1: this window's lift and buy.
static_assert(uintptr_t(NPCItemWin::kSlotLift) == uintptr_t(ItemShopWin::kSlotClick) &&
              uintptr_t(NPCItemWin::kSlotBuy) == uintptr_t(ItemShopWin::kSlotBuy));

// ---- Window ----------------------------------------------------------------------------------------------

bool NPCItemWin::LoadFromScene(PgEventSink* pkOwner, NpcShopOwner* pkGame)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCWTitle.nif", "NPCItemWin", pkOwner))
        return false;
    m_pkGame = pkGame;
    if (!BuildShopWindowFrame(kBuild, *this, kTitleKey, kClose, m_apkSlots))
        return false;
    kBuild.Button(kPreviousPage, "PrePage");
    kBuild.Button(kNextPage, "NextPage");
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void NPCItemWin::Reset()
{
    m_uiPage = 0;
    Refresh();
}

void NPCItemWin::Refresh()
{
    // An entry on the cursor points into the list being redrawn, which a list message may have
    // rebuilt: the lift is dropped rather than carried on with a stale entry.
    UiWindowManager& rkUi = UiWindowManager::Get();
    if (rkUi.GetDrag() == &m_kDrag)
        rkUi.SetDrag(nullptr);
    if (m_apkSlots[0] == nullptr)
        return;
    // Emptying the slots first leaves no goods of the former page behind on a short one: with 50
    // goods, page 1 fills slots 0-7 with entries 42-49.
    for (NPCItemSlotBut* pkSlot : m_apkSlots)
        if (pkSlot != nullptr)
            pkSlot->SetEntry(nullptr);
    const std::vector<ShopEntry>& kList = ShopItemLists::Get().GetListD();
    for (uint32_t i = 0; i < kSlotsPerPage; ++i)
    {
        const uint64_t ulIndex = static_cast<uint64_t>(m_uiPage) * kSlotsPerPage + i;
        if (ulIndex >= kList.size())
            break;
        if (m_apkSlots[i] != nullptr)
            m_apkSlots[i]->SetEntry(&kList[static_cast<size_t>(ulIndex)]);
    }
}

void NPCItemWin::Lift(uint32_t uiSlot)
{
    const NPCItemSlotBut* pkSlot = GetSlot(uiSlot);
    // The click that pressed Shift does not lift (a count is being asked for).
    if (pkSlot == nullptr || pkSlot->GetEntry() == nullptr || UiWindowManager::Get().IsShiftPressed())
        return;
    // Starting from defaults keeps values of an earlier lift out. The entry travels as a raw
    // pointer, good only until the list is rebuilt.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = kDragFromNpcItemList;
    m_kDragIcon.m_auiValues[1] = kNpcItemDragSource;
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkSlot->GetEntry());
    m_kDrag.Start(&m_kDragIcon, this);
}

void NPCItemWin::Buy(uint32_t uiSlot)
{
    const NPCItemSlotBut* pkSlot = GetSlot(uiSlot);
    if (pkSlot == nullptr || pkSlot->GetEntry() == nullptr || m_pkGame == nullptr)
        return;
    const uint16_t usItemId = pkSlot->GetEntry()->usItemId;
    ShopItemPrices kPrices;
    if (!ShopItemPrices::Find(usItemId, kPrices))
        return;
    uint32_t uiPoints = 0;
    const bool bPoints = kPrices.uiPointPrice != 0 && m_pkGame->GetTournamentPoints(uiPoints);
    const NpcItemPurchase kBuy =
        NpcItemPurchase::For(PlayerCharData::Get().GetMoney(), bPoints, uiPoints, kPrices.uiPrice, kPrices.uiStack,
                             kPrices.uiHonourPrice, kPrices.uiPointPrice);
    if (kBuy.uiRefusalKey != 0)
    {
        m_pkGame->PrintSystemMessage(kBuy.bSecondTable ? GetText2ByHash(kBuy.uiRefusalKey)
                                                       : GetTextByHash(kBuy.uiRefusalKey));
        return;
    }
    if (kBuy.uiCount == 0)
        return;
    if (m_pkGame->IsShiftHeld())
    {
        // The answer carries only a command and a count, so the item is kept by id here, before
        // the dialog opens. A page change meanwhile does not alter what is bought.
        m_usPendingItem = usItemId;
        m_pkGame->OpenCalculatorWin(this, kCountAnswer, kBuy.uiCount, kCountPromptKey, 0);
        // The count offered starts at one, whatever the most is.
        m_pkGame->SetCalculatorValue(1);
        return;
    }
    m_pkGame->SendRequest(ShopBuyRequest(usItemId, kBuy.uiCount));
}

void NPCItemWin::BuyCount(uint32_t uiCount)
{
    if (uiCount == 0 || m_pkGame == nullptr || m_usPendingItem == kNpcItemGapId)
        return;
    m_pkGame->SendRequest(ShopBuyRequest(m_usPendingItem, uiCount));
}

void NPCItemWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kSlotLift: Lift(static_cast<uint32_t>(uiB)); break;
    case kSlotBuy: Buy(static_cast<uint32_t>(uiB)); break;
    case kPreviousPage:
        if (m_uiPage > 0)
            --m_uiPage;
        Refresh();
        break;
    case kNextPage:
        // Turns only when the next page has an entry: on page 0 with 42 goods 42 < 42 fails, with
        // 43 it turns.
        if (static_cast<uint64_t>(m_uiPage) * kSlotsPerPage + kSlotsPerPage < ShopItemLists::Get().GetListD().size())
            ++m_uiPage;
        Refresh();
        break;
    case kClose:
        if (m_pkGame != nullptr)
            m_pkGame->CloseNpcItemWin();
        break;
    // Clamping before the cast keeps an oversized answer from wrapping to a small count.
    case kCountAnswer: BuyCount(static_cast<uint32_t>(std::min<uintptr_t>(uiB, UINT32_MAX))); break;
    default: break;
    }
}

NPCItemWin* CreateNPCItemWin(PgEventSink* pkOwner, NpcShopOwner* pkGame)
{
    return CreateGameWindow<NPCItemWin>(pkOwner, pkGame);
}
