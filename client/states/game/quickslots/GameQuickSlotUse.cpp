// The use of a quick slot (its key or a click): a skill waits for the action machine, an action
// goes to the action window, an item by id or a bag slot to the inventory window's item use; and
// the extra bars shown in turn, and the slots of the shown bars refreshed.
#include "client/characters/items/Inventory.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/items/inventory/InventoryWin.h"

namespace
{
constexpr uint16_t kNoId = 0xFFFF;
// The types of the action view rows: the action window's emotes and actions, and the premium
// actions of its second page.
constexpr uint32_t kActionGroupEmote = 0;
constexpr uint32_t kActionGroupAction = 1;
constexpr uint32_t kActionGroupPremium = 2;

uint16_t ItemIdAt(uint32_t uiType, uint32_t uiSlot)
{
    const ItemObject* pkItem = Inventory::Get().GetItem(uiType, uiSlot);
    return pkItem != nullptr ? pkItem->GetItemId() : kNoId;
}
} // namespace

void GameQuickSlots::UseShortCut(uint32_t uiSlot, uintptr_t uiFlag)
{
    // The slot is the entry index the bars show (page x 18 + slot); one beyond the last is none.
    if (uiSlot >= ShortcutData::kEntryCount)
        return;
    ShortcutEntry* pkEntry = ShortcutData::Get().GetEntry(uiSlot);
    if (pkEntry == nullptr)
        return;
    switch (pkEntry->GetKind())
    {
    case 1:
    {
        const uint16_t usSkill = static_cast<const SkillShortcut*>(pkEntry)->m_usSkillId;
        if (usSkill != kNoId)
            m_rkGame.Action().PressSkillKey(usSkill);
        return;
    }
    case 2:
        UseActionShortcut(*static_cast<const ActionShortcut*>(pkEntry));
        return;
    case 4:
    {
        const uint16_t usItem = static_cast<const ItemShortcut*>(pkEntry)->m_usItemId;
        if (usItem != kNoId && Inventory::Get().FindItem(usItem) != nullptr)
            UseShortCutItem(usItem, uiFlag);
        return;
    }
    case 5:
    {
        const uint32_t uiBagSlot = static_cast<const BagSlotShortcut*>(pkEntry)->m_uiBagSlot;
        if (uiBagSlot < kBagSlots && ItemIdAt(kInvBag, uiBagSlot) != kNoId)
            UseShortCutSlot(uiBagSlot, uiFlag);
        return;
    }
    default:
        return;
    }
}

void GameQuickSlots::UseActionShortcut(const ActionShortcut& kEntry)
{
    // The entry comes from the stored shortcut record: its action id and code are checked here.
    auto* pkActions = dynamic_cast<ActionWin*>(m_rkGame.GetWindows().m_pkActionWin);
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    const uint32_t uiActionId = kEntry.m_auiValues[0];
    const uint32_t uiCode = kEntry.m_auiValues[2];
    ActionViewEntry kRow;
    if (pkActions == nullptr || pkTable == nullptr || uiActionId > 0xFF ||
        !ActionViewEntry::Read(pkTable->GetReaderById(static_cast<uint16_t>(uiActionId)), kRow))
        return;
    switch (kRow.uiGroup)
    {
    case kActionGroupEmote:
        pkActions->UseEmote(uiCode);
        return;
    case kActionGroupAction:
        pkActions->UseAction(uiCode);
        return;
    case kActionGroupPremium:
        if (pkActions->GetPremiumPage() != nullptr && uiCode < PremiumActionWin::kSlotCount)
            SendPremiumActionRequest(&m_rkGame.Action(), static_cast<uint8_t>(uiCode));
        return;
    default:
        return;
    }
}

void GameQuickSlots::UseShortCutItem(uint16_t usItemId, uintptr_t uiFlag)
{
    // An equipped item of the id is used where it is worn, not a second copy in the bag.
    for (uint32_t uiSlot = 0; uiSlot < kEquipSlots; ++uiSlot)
    {
        if (ItemIdAt(kInvEquipment, uiSlot) == usItemId)
        {
            // Used where it is worn: it goes back to the bag through the inventory window (not
            // while that window chooses a repair target).
            if (auto* pkInventory = dynamic_cast<InventoryWin*>(m_rkGame.GetWindows().m_pkInventoryWin))
                pkInventory->UnequipUnlessRepairing(uiSlot);
            return;
        }
    }
    for (uint32_t uiSlot = 0; uiSlot < kBagSlots; ++uiSlot)
    {
        if (ItemIdAt(kInvBag, uiSlot) == usItemId)
        {
            UseShortCutSlot(uiSlot, uiFlag);
            return;
        }
    }
}

void GameQuickSlots::UseShortCutSlot(uint32_t uiBagSlot, uintptr_t /*uiFlag*/)
{
    // The item-use controller takes the bag slot alone: a key and a click use an item alike.
    if (uiBagSlot < kBagSlots && Inventory::Get().GetItem(kInvBag, uiBagSlot) != nullptr)
        UseBagItem(&m_rkGame, uiBagSlot);
}

void GameQuickSlots::CycleShortCutSubBars()
{
    ReceivedSettings& rkSettings = ReceivedSettings::Get();
    const uint8_t ucShown = rkSettings.GetShownSubBars();
    UiWindowManager& rkUi = UiWindowManager::Get();
    if (ucShown >= GameWindows::kSubBarCount)
    {
        for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        {
            for (PgWin* pkWin : {m_rkGame.GetWindows().m_apkShortCutSubWin[i], m_rkGame.GetWindows().m_apkShortCutSubWinV[i]})
            {
                if (pkWin != nullptr)
                    rkUi.CloseWindow(pkWin);
            }
        }
        rkSettings.SetShownSubBars(0);
        return;
    }
    PgWin* pkHorizontal = m_rkGame.GetWindows().m_apkShortCutSubWin[ucShown];
    PgWin* pkVertical = m_rkGame.GetWindows().m_apkShortCutSubWinV[ucShown];
    if (pkHorizontal == nullptr || pkVertical == nullptr)
        return;
    PgWin* pkWin = m_rkGame.GetWindows().m_abShortCutSubWinShown[ucShown] != 0 ? pkVertical : pkHorizontal;
    if (rkUi.IsOpen(pkWin))
        rkUi.CloseWindow(pkWin);
    else
        rkUi.OpenWindow(pkWin);
    rkSettings.SetShownSubBars(static_cast<uint8_t>(ucShown + 1));
}

void GameQuickSlots::RefreshShortCutBars()
{
    // Message 134: only the open bars.
    const auto Refresh = [](PgWin* pkWin) {
        if (pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin))
            RefreshQuickSlotBar(pkWin);
    };
    Refresh(m_rkGame.GetWindows().m_pkShortCutWin);
    Refresh(m_rkGame.GetWindows().m_pkShortCutWinV);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        Refresh(m_rkGame.GetWindows().m_apkShortCutSubWin[i]);
        Refresh(m_rkGame.GetWindows().m_apkShortCutSubWinV[i]);
    }
}
