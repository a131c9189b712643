/*
 * Turns an item dragged out of an inventory and released over the world into a request to the
 * server, and sees that request through to its end. CanDrop has the hooks read the drag, packs
 * inventory and slot into one 16-bit location and builds an ItemDropRequest with the player's
 * position. The request writes its bytes in the constructor, checks the location again in OnStart
 * before handing them out, and finishes on the result packet or a closing event. All knowledge of
 * the game comes through one shared hook set, so SetItemDropHooks has to run before a drop can
 * succeed.
 */
#include "client/ui/window/ScreenDropTarget.h"

#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <cmath>

namespace
{
// The hooks start empty and calling an empty std::function throws, so each use tests its hook
// first.
ItemDropHooks g_kDropHooks;

struct DropSource
{
    uint32_t m_uiKind;
    uint32_t m_uiInventory;
    uint32_t m_uiSlotLimit; // inclusive
};
// Kinds and inventories are both unique here, because the table is searched both ways: by kind
// when a drop is made, by inventory when a location is checked. The first row lets kind 0 use
// slots 0 to 95 of inventory 9.
constexpr DropSource kDropSources[] = {
    {0, 9, 95}, {1, 8, 28}, {14, 3, 98}, {15, 13, 98}, {16, 14, 98}, {17, 16, 98},
};
constexpr uint32_t kSourceAcademy = 20;
constexpr uint32_t kSourceWithSound = 4;
constexpr uint32_t kDropSound = 3;
} // namespace

void SetItemDropHooks(ItemDropHooks kHooks)
{
    g_kDropHooks = std::move(kHooks);
}

// The two outputs are left untouched when the answer is false.
bool ItemDropRequest::InventoryOfSource(uint32_t uiSourceKind, uint32_t& ruiInventory, uint32_t& ruiSlotLimit)
{
    for (const DropSource& k : kDropSources)
        if (k.m_uiKind == uiSourceKind)
        {
            ruiInventory = k.m_uiInventory;
            ruiSlotLimit = k.m_uiSlotLimit;
            return true;
        }
    return false;
}

bool ItemDropRequest::IsKnownLocation(uint16_t usLocation)
{
    // The upper bits are the inventory and the low ten the slot: 9311 is inventory 9, slot 95, the
    // last one allowed there, while 9312 is slot 96 and refused.
    const uint32_t uiInventory = usLocation / 1024u;
    const uint32_t uiSlot = usLocation % 1024u;
    for (const DropSource& k : kDropSources)
        if (k.m_uiInventory == uiInventory)
            return uiSlot <= k.m_uiSlotLimit;
    return false;
}

ItemDropRequest::ItemDropRequest(uint16_t usLocation, int32_t iCount, int32_t iX, int32_t iY)
    : m_usLocation(usLocation), m_iCount(iCount), m_iX(iX), m_iY(iY)
{
    // The fields take 2 + 4 + 4 + 4 = 14 bytes, so kRequestLength has to change together with
    // them.
    ByteWriter kWriter{std::span<uint8_t>(m_aucBytes)};
    kWriter.U16(usLocation);
    kWriter.I32(iCount);
    kWriter.I32(iX);
    kWriter.I32(iY);
}

void ItemDropRequest::OnStart()
{
    // An inventory type outside the table finishes the request too, so that no request stays
    // open without ever being sent.
    uint16_t usItemId = 0;
    if (!IsKnownLocation(m_usLocation) || !g_kDropHooks.m_kFindItem ||
        !g_kDropHooks.m_kFindItem(m_usLocation / 1024u, m_usLocation % 1024u, usItemId))
    {
        Finish();
        return;
    }
    // Only the member is cleared; the count to be sent is already written in m_aucBytes.
    m_iCount = 0;
    // The record lives on the stack and its address is valid only until this function returns; the
    // bytes belong to the request.
    const UiSendRequest kSend{kDepartment, kDropCommand, kRequestLength, m_aucBytes.data()};
    DispatchPhase(kSendEvent, reinterpret_cast<uintptr_t>(&kSend), 1);
}

bool ItemDropRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != static_cast<int>(kDepartment) || iCommand != static_cast<int>(kResultCommand))
        return false;
    // Works on a copy because the reader passed in is const.
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!IsKnownLocation(m_usLocation))
    {
        Finish();
        return true;
    }
    uint16_t usItemId = 0;
    // The item id is looked up again since OnStart keeps none; an emptied slot leaves the quest
    // counts alone.
    const bool bItem = g_kDropHooks.m_kFindItem &&
                       g_kDropHooks.m_kFindItem(m_usLocation / 1024u, m_usLocation % 1024u, usItemId);
    if (bItem && kBody.Ok() && usResult == kConfirmed && g_kDropHooks.m_kQuestItemCount)
        g_kDropHooks.m_kQuestItemCount(usItemId, g_kDropHooks.m_kCountInBag ? g_kDropHooks.m_kCountInBag(usItemId) : 0);
    Finish();
    return true;
}

void ItemDropRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind == 26 && uiData == 1)
        Finish();
}

bool ScreenDropTarget::Create(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner)
{
    if (!PgWin::Create(0, 0, uiWidth, uiHeight, nullptr, nullptr, 0))
        return false;
    m_pkOwner = pkOwner;
    SetAcceptsDrops(true);
    return true;
}

bool ScreenDropTarget::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    // Only a drag the game reads as an item payload is taken: a drag of any other kind is never
    // read as one.
    ItemDragPayload kPayload;
    if (pkDrag == nullptr || !g_kDropHooks.m_kReadPayload || !g_kDropHooks.m_kReadPayload(*pkDrag, kPayload))
        return false;
    const ItemDragPayload* pkPayload = &kPayload;
    // The sound comes before the tests below, so it plays for refused drags as well. Kind 4 has no
    // row in kDropSources and is itself refused further down.
    if (pkPayload->m_uiSourceKind == kSourceWithSound && g_kDropHooks.m_kPlaySound)
        g_kDropHooks.m_kPlaySound(kDropSound);
    if (pkPayload->m_bInUse)
        return false;
    if (pkPayload->m_uiSourceKind == kSourceAcademy)
    {
        if (g_kDropHooks.m_kAcademyCompensation)
            g_kDropHooks.m_kAcademyCompensation(pkPayload->m_usSourceSlot);
        return false;
    }
    uint32_t uiInventory = 0;
    uint32_t uiLimit = 0;
    if (!ItemDropRequest::InventoryOfSource(pkPayload->m_uiSourceKind, uiInventory, uiLimit))
        return false;
    // The mask keeps the slot within ten bits so that it cannot alter the inventory number: kind
    // 1, slot 5 gives 8 * 1024 + 5 = 8197. The slot limit is not tested here but in OnStart.
    const uint16_t usLocation = static_cast<uint16_t>(uiInventory * 1024u + (pkPayload->m_usSourceSlot & 0x3FFu));
    float fX = 0.0f;
    float fY = 0.0f;
    // Without this hook the position stays 0, 0. Fractions are cut toward zero, so -3.7 is sent as
    // -3.
    if (g_kDropHooks.m_kPlayerPosition)
        g_kDropHooks.m_kPlayerPosition(fX, fY);
    // The node hangs under the listener tree's root, which holds it until it finishes.
    m_spLast = new ItemDropRequest(usLocation, static_cast<int32_t>(pkPayload->m_uiCount),
                                   static_cast<int32_t>(std::trunc(fX)), static_cast<int32_t>(std::trunc(fY)));
    m_spLast->SetOwner(m_pkOwner);
    return true;
}

ScreenDropTarget* CreateScreenDropTarget(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner)
{
    return CreateWindowOf<ScreenDropTarget>(
        [&](ScreenDropTarget& kWin) { return kWin.Create(uiWidth, uiHeight, pkOwner); });
}
