/*
 * Supplies the callbacks through which the generic item drop code reaches the game: the dragged
 * slot, the sound, the player, the inventories, the quest book and the academy window. The helpers
 * read global objects at the time of the call, so each one copes with its object being absent.
 * InstallGameItemDrop collects them in one hook set and hands it over whole.
 */
#include "client/states/game/items/GameItemDrop.h"

#include "client/app/sound/SoundManager.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/pattern/DragSlotRecord.h"

namespace
{
// The payload of a slot record: its kind, its source slot (value 1), the count (value 4) and
// whether the entry may be placed anywhere (a locked entry is in use). Any other drag is no item.
bool ReadSlotPayload(const UiDrag& kDrag, ItemDragPayload& rkPayload)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(&kDrag);
    // A negative kind has to be refused before the cast below: -1 would turn into the kind
    // 4294967295.
    if (pkIcon == nullptr || pkIcon->m_iKind < 0)
        return false;
    rkPayload.m_uiSourceKind = static_cast<uint32_t>(pkIcon->m_iKind);
    rkPayload.m_usSourceSlot = static_cast<uint16_t>(pkIcon->m_auiValues[0]);
    rkPayload.m_bInUse = pkIcon->m_iLocked != 0;
    rkPayload.m_uiCount = static_cast<uint32_t>(pkIcon->m_auiValues[3]);
    return true;
}

bool PlayerPosition(float& rfX, float& rfY)
{
    // On false the outputs keep their old values, so the caller must test the result first.
    if (g_PKMAINCHAR == nullptr)
        return false;
    const NiPoint3 kAt = g_PKMAINCHAR->GetPosition();
    rfX = kAt.x;
    rfY = kAt.y;
    return true;
}

bool FindDropItem(uint32_t uiInventory, uint32_t uiSlot, uint16_t& rusItemId)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(uiInventory, uiSlot);
    // An item without its info row counts as no item, just like an empty slot.
    if (pkItem == nullptr || pkItem->GetInfo() == nullptr)
        return false;
    rusItemId = pkItem->GetItemId();
    return true;
}

void TellQuestCount(uint16_t usItemId, uint32_t uiCount)
{
    // Counts above 65535 are capped, since a plain cast would wrap: 65536 would be told as 0.
    if (GameQuestBook* pkBook = GetQuestDatabase())
        pkBook->OnItemLost(usItemId, static_cast<uint16_t>(uiCount > 0xFFFF ? 0xFFFF : uiCount));
}

void ClearCompensationSlot(uint16_t usSlot)
{
    // Does nothing when the window is absent or of another class.
    if (auto* pkWin = dynamic_cast<GuildAcademyItemCompensation*>(GetGuildAcademyItemCompensationWin()))
        pkWin->ClearSlot(usSlot);
}
}  // namespace

void InstallGameItemDrop()
{
    ItemDropHooks kHooks;
    kHooks.m_kReadPayload = &ReadSlotPayload;
    kHooks.m_kPlaySound = [](uint32_t uiSound) { SoundManager::GetInstance().PlayUiSound(static_cast<int32_t>(uiSound)); };
    kHooks.m_kAcademyCompensation = &ClearCompensationSlot;
    kHooks.m_kPlayerPosition = &PlayerPosition;
    kHooks.m_kFindItem = &FindDropItem;
    kHooks.m_kCountInBag = [](uint16_t usItemId) { return Inventory::Get().CountItem(usItemId); };
    kHooks.m_kQuestItemCount = &TellQuestCount;
    SetItemDropHooks(std::move(kHooks));
}
