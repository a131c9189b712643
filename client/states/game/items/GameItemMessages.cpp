// The in-game state's ITEM (department 12) handlers: cells moving between the inventories with
// the quick-slot references kept in step, equipment changes, item use answers and results,
// the item entry list, the bag contents, timers, destruction, production and the mini-house
// repair kit. Every body goes through the bounded reader: a message shorter than its fields is
// dropped, a location whose slot is beyond its inventory changes nothing, an item record the
// message does not hold whole changes no cell, and a list takes only the records it holds.
#include "client/states/game/items/GameItemMessages.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/SmallLists.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/items/GameInventoryWindow.h"
#include "client/states/game/minihouse/GameHouseInventory.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/states/game/view/GameView.h"
#include "client/states/game/windows/GameStorageWindows.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/world/ground/GroundItemMgr.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <string>

namespace
{
using game_handlers::HandledLength;

// The item class that decides in the swap rule of On_NC_ITEM_CELLCHANGE_CMD whether quick-slot
// references move with the first message or wait for the second.
constexpr uint32_t kItemMsgStackClass = 24;
// The inventory type of the academy storage's locations.
constexpr uint32_t kItemMsgAcademyStorage = 0;
// The equipment slot whose newly worn item is also passed to AskItemMessageBox.
constexpr uint32_t kItemMsgTitleSlot = 28;
// The title kind of a weapon title.
constexpr uint8_t kItemMsgWeaponTitleKind = 10;
constexpr size_t kItemMsgNameOffset = 34;
constexpr size_t kItemMsgNameBytes = 64;

// Indexed by the value of GameWindowEvent, so the order here must match the enumerators.
const char* const kItemMsgEventNames[] = {
    "Inventory window refresh",
    "Inventory window entry list",
    "Inventory window entry-list requests",
    "Charged-item window page",
    "Charged-item window",
    "Quest-finish window list",
    "Item upgrade window result",
    "Number-input window item",
    "Ride-pet window value",
    "Ride-pet window refresh",
    "Production window",
    "Mini-house repair kit window",
    "Storage windows",
    "Character window title",
    "Message box window record",
    "NPC service lists",
    "Weapon-title delete window",
    "Private store slots",
    "NPC dialog close",
    "NPC dialog quest page",
    "NPC dialog answer page",
    "NPC dialog open",
    "Quest-news window",
    "Skill window",
    "Skill-empower window",
    "Skill window selection",
    "Erased skill message box",
    "Effect sound bank",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kItemMsgEventNames) == static_cast<size_t>(GameWindowEvent::kCount));

// The display name of an item (ItemInfo row text at byte 34); empty without a row.
bool ItemMsgDisplayName(uint16_t usItemId, std::string& rkName)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kNoItemId)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (kRow.Size() == 0 || !kRow.Seek(kItemMsgNameOffset))
        return false;
    // The name is assigned before the read is checked, so callers must go by the return value and
    // not by the text.
    rkName = kRow.FieldText(kItemMsgNameBytes);
    return kRow.Ok();
}

// A first-table text, or the given words when the table has none.
const char* ItemMsgTextOr(uint32_t uiKey, const char* pcFallback)
{
    const char* pcText = GetTextByHash(uiKey);
    return (pcText != nullptr && pcText[0] != '\0') ? pcText : pcFallback;
}

// Whether a location's slot lies inside the inventory of its type.
bool ItemMsgSlotInRange(uint32_t uiType, uint32_t uiSlot)
{
    // A type not listed here is out of range, which makes the cell-change handler ignore the whole
    // message.
    switch (uiType)
    {
    case kInvBag:
    case kInvList2: return uiSlot < kBagSlots;
    case kInvEquipment: return uiSlot < kEquipSlots;
    // The bank storage holds 144 slots (four pages of 36).
    case kInvStorage: return uiSlot < StorageSlots::kSlotCount;
    case kInvFurnitureA:
    case kInvFurnitureB:
    case kInvFurnitureC:
    case kInvFurnitureD: return uiSlot < kFurnitureSlots;
    case kInvCharged: return uiSlot < kChargedLowSlots;
    case kInvList15: return uiSlot < kList15Slots;
    // 0 is the academy storage and 4 the guild-tournament storage; both share the furniture limit.
    case 0:
    case 4: return uiSlot < kFurnitureSlots;
    default: return false;
    }
}

uint8_t ItemMsgSetInventoryCell(uint32_t uiType, uint32_t uiSlot, ItemObject* pkItem)
{
    return SetInventoryWindowCell(uiType, uiSlot, pkItem);
}

// Storages the inventory does not keep: the bank (6), the academy storage (0), the guild-tournament
// storage (4) and the mini-house inventory window (12) store or show the item.
void ItemMsgSetStorageItem(uint32_t uiType, uint32_t uiSlot, ItemObject* pkItem)
{
    switch (uiType)
    {
    case kInvStorage: SetBankStorageItem(uiSlot, pkItem); break;
    case kItemMsgAcademyStorage: SetAcademyStorageItem(uiSlot, pkItem); break;
    case GuildTournamentStorageWin::kStorageType: GuildTournamentStorage::Get().SetItem(pkItem, uiSlot); break;
    case kInvCharged: ShowHouseInventorySlot(uiSlot, pkItem); break;
    default: break;
    }
}

void ItemMsgTellQuests(uint16_t usItemId, bool bGained)
{
    // The count is whatever the inventory holds at the moment of the call, so it matters whether a
    // caller tells the quests before or after PlaceItem. It is capped at 65535 to fit the quest
    // book's 16-bit argument; 65536 would otherwise arrive as 0.
    GameQuestBook* pkBook = GetQuestDatabase();
    if (pkBook == nullptr || usItemId == kNoItemId)
        return;
    const uint32_t uiCount = Inventory::Get().CountItem(usItemId);
    const uint16_t usCount = static_cast<uint16_t>(uiCount > 0xFFFF ? 0xFFFF : uiCount);
    if (bGained)
        pkBook->OnItemGained(usItemId, usCount);
    else
        pkBook->OnItemLost(usItemId, usCount);
}

// The weapon title the equipped weapon still carries: the id of the own weapon title shown now
// when one of the weapon's three title slots names it; 0xFFFF otherwise (also without a weapon).
uint16_t ItemMsgCarriedWeaponTitle(const MainChar& rkMain)
{
    constexpr uint8_t kShownState = 3;
    const ItemObject* pkWeapon = Inventory::Get().GetEquippedWeapon();
    if (pkWeapon == nullptr)
        return 0xFFFF;
    uint16_t usShown = 0xFFFF;
    // Should more than one title be in the shown state, the last one counts.
    for (uint32_t i = 0; i < rkMain.GetWeaponTitleCount(); ++i)
        if (rkMain.GetWeaponTitle(i).ucState == kShownState)
            usShown = rkMain.GetWeaponTitle(i).usTitleId;
    if (usShown == 0xFFFF)
        return 0xFFFF;
    for (uint32_t uiOffset : kWeaponTitleSlotOffsets)
        if (RecordU16(pkWeapon->GetRecord(), uiOffset) == usShown)
            return usShown;
    return 0xFFFF;
}
}  // namespace

GameMessageWindowSeams& GetGameMessageWindowSeams()
{
    // Built on the first call, so receivers can install themselves at start-up whatever the
    // initialisation order of the source files.
    static GameMessageWindowSeams s_kSeams;
    return s_kSeams;
}

const char* GetGameWindowEventName(GameWindowEvent eEvent)
{
    // A value past the table gets a general name instead of reading beyond the array.
    const size_t uiIndex = static_cast<size_t>(eEvent);
    return uiIndex < std::size(kItemMsgEventNames) ? kItemMsgEventNames[uiIndex] : "Window event";
}

// The span only views the caller's bytes. A receiver that needs them after the call has to copy
// them.
void PostGameWindowEvent(GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes)
{
    const auto& kEvent = GetGameMessageWindowSeams().kEvent;
    if (kEvent)
        kEvent(eEvent, uiA, uiB, kBytes);
    else
        ReportSeam(GetGameWindowEventName(eEvent));
}

// Handed out by reference so that other code can read and clear it. On_NC_ITEM_RESULT8_ACK sets it
// to 1, and ResetItemMessageValues puts it back to 0.
uint8_t& ItemResultFlag()
{
    static uint8_t s_ucFlag = 0;
    return s_ucFlag;
}

uint8_t& ChargedLevel()
{
    static uint8_t s_ucLevel = 0;
    return s_ucLevel;
}

uint8_t& LevelBarLevel()
{
    static uint8_t s_ucLevel = 0;
    return s_ucLevel;
}

// The two values of the last 3968 answer handled by ItemMsgTimer, both replaced together.
ItemTimerPair& GetItemTimerPair()
{
    static ItemTimerPair s_kPair;
    return s_kPair;
}

// These values live in function statics and outlast any one game state, so without this call the
// old ones would still be there in the next.
void ResetItemMessageValues()
{
    ItemResultFlag() = 0;
    ChargedLevel() = 0;
    LevelBarLevel() = 0;
    GetItemTimerPair() = ItemTimerPair();
}

void GameItems::MarkShortCutSlot(uint32_t)
{
    // Every bar slot that names an inventory slot is marked (its item frozen), whichever slot moved.
    ForEachShortCutBar(m_rkGame.GetWindows(), [](ShortCutWin& rkBar) { rkBar.FreezeSlotItems(); });
}

void GameItems::ClearShortCutMarks()
{
    // Counterpart of MarkShortCutSlot, called when a swap ends or a message names the same slot as
    // source and destination.
    ForEachShortCutBar(m_rkGame.GetWindows(), [](ShortCutWin& rkBar) { rkBar.UnfreezeSlotItems(); });
}

// ---- Cell and equipment changes ---------------------------------------------------------------------------

int GameItems::On_NC_ITEM_CELLCHANGE_CMD(ByteReader& rkPayload)
{
    // The fields are read through a copy, so rkPayload keeps its own position for HandledLength.
    // The other handlers here do the same.
    ByteReader kBody = rkPayload;
    const uint16_t usSource = kBody.U16();
    const uint16_t usDest = kBody.U16();
    uint32_t uiRecordLength = 0;
    // A null item with the reader still in order means an empty cell: the placement below then
    // clears the slot. A broken record fails the Ok test instead and changes nothing.
    ItemObjectPtr spItem = CreateItem(kBody, uiRecordLength);
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The destination's inventory type selects the case below; the source's type only decides
    // whether the swap rule applies.
    const uint32_t uiType = LocationType(usDest);
    const uint32_t uiSlot = LocationSlot(usDest);
    const uint32_t uiSourceSlot = LocationSlot(usSource);
    if (!ItemMsgSlotInRange(uiType, uiSlot))
        return HandledLength(rkPayload);
    Inventory& rkInventory = Inventory::Get();

    // The swap rule of the bag, list 2 and the action bar: an exchange of two occupied cells comes
    // as two messages; the first moves the quick-slot references, the second only ends the swap.
    // The bag-slot references follow the shortcut data's own swap: references to the second slot
    // move to the first and, unless one-way, those to the first move to the second.
    ShortcutData& rkShortcuts = ShortcutData::Get();
    // Must run before PlaceItem, because it judges the two cells by what they held before this
    // message. The swap state is 0 for no swap open, 1 when references were exchanged both ways, 2
    // when they moved one way, and 3 when they wait for the second message. Example: source 7 and
    // destination 3 arrive while slot 3 is filled and slot 7 empty. References to 3 move to 7 and
    // the state becomes 2; the following message with source 3 and destination 7 only sets it back
    // to 0 and unfreezes the bars.
    const auto ApplySwapRule = [&]() {
        const ItemObject* pkCurrent = rkInventory.GetItem(uiType, uiSlot);
        const ItemObject* pkOld = rkInventory.GetItem(uiType, uiSourceSlot);
        // A change in place is no swap, so a swap still open is dropped and the frozen bar slots
        // are released.
        if (uiSlot == uiSourceSlot)
        {
            m_iItemSwapState = 0;
            ClearShortCutMarks();
            return;
        }
        // An open swap makes this the second message. Only state 3 still has references to move:
        // those to this message's destination go to its source.
        if (m_iItemSwapState != 0)
        {
            if (m_iItemSwapState == 3)
                rkShortcuts.SwapBagSlotRefs(uiSourceSlot, uiSlot, true);
            m_iItemSwapState = 0;
            ClearShortCutMarks();
            return;
        }
        // Nothing was in the destination cell, so no reference has to follow; the state stays 0
        // and the bars are not frozen.
        if (pkCurrent == nullptr)
            return;
        const bool bCurrentStack = pkCurrent->GetItemClass() == kItemMsgStackClass;
        // The other cell is empty, so this is a plain move: references follow the item one way,
        // and the bars stay frozen until the second message.
        if (pkOld == nullptr)
        {
            m_iItemSwapState = 2;
            rkShortcuts.SwapBagSlotRefs(uiSourceSlot, uiSlot, true);
            MarkShortCutSlot(uiSourceSlot);
        }
        else if (bCurrentStack && pkOld->GetItemClass() == kItemMsgStackClass)
        {
            // Two items of class 24 trade their references in both directions at once. The bars
            // are not frozen here, but the second message still has to bring the state back to 0.
            m_iItemSwapState = 1;
            rkShortcuts.SwapBagSlotRefs(uiSourceSlot, uiSlot, false);
        }
        else if (bCurrentStack)
        {
            // Only the item in the destination cell is of class 24, so only its references move
            // now, as if the other cell were empty.
            m_iItemSwapState = 2;
            rkShortcuts.SwapBagSlotRefs(uiSourceSlot, uiSlot, true);
            MarkShortCutSlot(uiSourceSlot);
        }
        else
        {
            // The destination item is not of class 24: the references stay put and the bars freeze
            // until the second message completes the exchange.
            m_iItemSwapState = 3;
            MarkShortCutSlot(uiSourceSlot);
        }
    };

    switch (uiType)
    {
    case kInvBag:
    {
        // The old item has to be looked up before PlaceItem replaces it. Its loss is told for each
        // message that hits a filled bag cell.
        if (const ItemObject* pkHeld = rkInventory.GetItem(kInvBag, uiSlot))
            ItemMsgTellQuests(pkHeld->GetItemId(), false);
        // Something arriving from another inventory is no exchange within the bag, so it neither
        // opens nor closes a swap.
        if (LocationType(usSource) == kInvBag)
            ApplySwapRule();
        ItemMsgSetInventoryCell(kInvBag, uiSlot, spItem.get());
        rkInventory.PlaceItem(kInvBag, spItem.get(), uiSlot);
        // The wing's record comes back with the place the wing window is waiting for.
        if (const WingStoneWin* pkWing = m_rkGame.Hud().GetWingStoneWin(); pkWing != nullptr && pkWing->IsPositionSaved())
            m_rkGame.Hud().SetWingSaveConfirmed();
        m_rkGame.QuickSlots().RefreshShortCutBars();
        // Equal source and destination mark an item that did not come from another cell, so moves
        // are not told as gains. It runs after PlaceItem, so the count is taken with the new item
        // in its cell.
        if (usSource == usDest && spItem != nullptr)
            ItemMsgTellQuests(spItem->GetItemId(), true);
        PostGameWindowEvent(GameWindowEvent::kRefreshChargedItems);
        PostGameWindowEvent(GameWindowEvent::kRefreshQuestFinish);
        break;
    }
    case kInvStorage:
    case 4:
    case 0:
        // These storages are kept outside Inventory, so there is no PlaceItem here. The event
        // carries the type so that its receiver can tell which storage changed.
        ItemMsgSetStorageItem(uiType, uiSlot, spItem.get());
        PostGameWindowEvent(GameWindowEvent::kRefreshStorage, uiType);
        break;
    case kInvCharged:
        // This type goes to both sides: the mini-house window shows the item and Inventory keeps
        // it.
        ItemMsgSetStorageItem(uiType, uiSlot, spItem.get());
        rkInventory.PlaceItem(kInvCharged, spItem.get(), uiSlot);
        PostGameWindowEvent(GameWindowEvent::kRefreshChargedItems);
        break;
    case kInvList2:
        // Follows the bag's swap rule, but tells no quests and posts no window events.
        if (LocationType(usSource) == kInvList2)
            ApplySwapRule();
        ItemMsgSetInventoryCell(kInvList2, uiSlot, spItem.get());
        rkInventory.PlaceItem(kInvList2, spItem.get(), uiSlot);
        m_rkGame.QuickSlots().RefreshShortCutBars();
        break;
    case kInvFurnitureA:
    case kInvFurnitureB:
    case kInvFurnitureC:
    case kInvFurnitureD:
        // Furniture has its own placement call; it takes no part in swaps and has no cell in the
        // inventory window.
        rkInventory.PlaceFurniture(uiType, uiSlot, spItem.get());
        break;
    case kInvList15:
    {
        // As with the bag, the rule has to see the old contents, so it comes before PlaceItem.
        if (LocationType(usSource) == kInvList15)
            ApplySwapRule();
        CompletePendingQuickSlotItems(uiSlot, spItem.get());
        rkInventory.PlaceItem(kInvList15, spItem.get(), uiSlot);
        // The action window's premium page shows the list's items.
        if (auto* pkAction = dynamic_cast<ActionWin*>(m_rkGame.GetWindows().m_pkActionWin))
            if (PremiumActionWin* pkPremium = pkAction->GetPremiumPage())
                pkPremium->RefreshIcons();
        m_rkGame.QuickSlots().RefreshShortCutBars();
        break;
    }
    default:
        break;
    }
    // Storage and furniture changes get their bar refresh here, since their cases do none of their
    // own.
    m_rkGame.QuickSlots().RefreshShortCutBars();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_EQUIPCHANGE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    // The first two bytes are not used by this handler.
    kBody.Skip(2);
    const uint8_t ucSlot = kBody.U8();
    uint32_t uiRecordLength = 0;
    ItemObjectPtr spItem = CreateItem(kBody, uiRecordLength);
    // The slot is unsigned, so the upper limit is the only check needed before it indexes the
    // equipment.
    if (!kBody.Ok() || ucSlot >= kEquipSlots)
        return HandledLength(rkPayload);
    Inventory& rkInventory = Inventory::Get();
    m_rkGame.QuickSlots().RefreshShortCutBars();
    // Fetched before PlaceItem below, while the slot still holds the old item, whose sound is
    // played when something is taken off.
    const ItemObject* pkOld = rkInventory.GetItem(kInvEquipment, ucSlot);
    // Putting an item on plays the new item's sound, taking one off the old item's; an empty slot
    // that stays empty is silent.
    if (spItem != nullptr)
        SoundManager::GetInstance().PlayEquipSound(spItem->GetItemId());
    else if (pkOld != nullptr)
        SoundManager::GetInstance().PlayEquipSound(pkOld->GetItemId());
    ItemMsgSetInventoryCell(kInvEquipment, ucSlot, spItem.get());
    rkInventory.PlaceItem(kInvEquipment, spItem.get(), ucSlot);
    PostGameWindowEvent(GameWindowEvent::kRefreshChargedItems);

    MainChar* pkMain = g_PKMAINCHAR;
    if (spItem != nullptr)
    {
        GetQuestScriptRunner().GetState().FireEquip();
        // The upgrade level is narrowed to one byte for the character's equipment call.
        if (pkMain != nullptr)
            pkMain->EquipItemWithLevel(spItem->GetItemId(), static_cast<uint8_t>(spItem->GetUpgradeLevel()));
        if (ucSlot == kItemMsgTitleSlot)
            AskItemMessageBox(spItem->GetItemId());
    }
    else if (pkMain != nullptr)
        pkMain->UnequipKind(ucSlot);
    // The own weapon titles follow the equipped weapon. While a weapon title is worn (title kind
    // 10) it stays shown only when the weapon now equipped still carries it; otherwise the title is
    // taken off (nothing worn, the no-title text). Any other worn title is left as it is.
    if (pkMain != nullptr)
    {
        const bool bWeaponTitleWorn = pkMain->GetTitleId() == kItemMsgWeaponTitleKind;
        // Needs the PlaceItem above to have run, because the weapon is looked up in Inventory:
        // called earlier, it would still judge the title by the old weapon.
        const uint16_t usCarried = ItemMsgCarriedWeaponTitle(*pkMain);
        // The kind 0 is passed when no weapon title is worn, which leaves the worn title alone.
        // With kind 10, a carried id of 0xFFFF takes the title off.
        pkMain->RefreshWeaponTitles(bWeaponTitleWorn ? kItemMsgWeaponTitleKind : 0, usCarried);
    }
    if (m_rkGame.GetWindows().m_pkCharInfoWin != nullptr)
        PostGameWindowEvent(GameWindowEvent::kRefreshCharInfo);
    return HandledLength(rkPayload);
}

// ---- Results ----------------------------------------------------------------------------------------------

int GameItems::On_NC_ITEM_RESULT4_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // Several codes share one text, and a code not listed prints nothing.
    switch (usResult)
    {
    case 513: m_rkGame.PrintSystemMessage(GetTextByHash(0x9603EFF2)); break;
    case 517:
    case 519:
    case 523: m_rkGame.PrintSystemMessage(GetTextByHash(0x299F4B7B)); break;
    case 522: m_rkGame.PrintSystemMessage(GetTextByHash(0x20611375)); break;
    case 524: m_rkGame.PrintSystemMessage(GetTextByHash(0x1B3F4B7A)); break;
    case 525: m_rkGame.PrintSystemMessage(GetTextByHash(0x1CA66555)); break;
    default: break;
    }
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_RESULT5_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // 897 is the one answer that plays a sound; every other code gives the same message.
    if (usResult == 897)
        m_rkGame.PlayUiSound(16);
    else
        m_rkGame.PrintSystemMessage(GetTextByHash(0xA4948173));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_RESULT8_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    switch (usResult)
    {
    case 781: m_rkGame.PrintSystemMessage(GetTextByHash(0xD7D72510)); break;
    case 782: m_rkGame.PrintSystemMessage(GetTextByHash(0x82F4CCD8)); break;
    case 903:
    case 907: m_rkGame.PrintSystemMessage(GetTextByHash(0x8610D8D7)); break;
    case 5057: m_rkGame.PrintSystemMessage(GetTextByHash(0xD4DBE3D2)); break;
    default: break;
    }
    // Set for any readable answer, including codes without a text, so it says that an answer came
    // and not how it turned out.
    ItemResultFlag() = 1;
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_USE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usItemId = kBody.U16();
    const uint32_t uiCount = kBody.U32();
    const uint16_t usResult = kBody.U16();
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // Cleared before the result is looked at, so a refusal ends the wait just as a success does. A
    // message too short to read leaves the request pending.
    Inventory::Get().SetRequestPending(false);
    switch (usResult)
    {
    case 833:
    {
        SoundManager::GetInstance().PlayItemSound(usItemId);
        std::string kName;
        // The sound has already played at this point; an item without a readable name only loses
        // its message line.
        if (ItemMsgDisplayName(usItemId, kName))
        {
            // A count of 0 selects the text that takes the name alone. With a count of 5 the other
            // text receives two values, the name and "5".
            if (uiCount != 0)
                m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(0xC20BE2ED), {kName, std::to_string(uiCount)}).c_str());
            else
                m_rkGame.PrintSystemMessage(FormatTableText(GetTextByHash(0xC10BE2ED), {kName}).c_str());
        }
        if (m_rkGame.GetWindows().m_pkQuestFinishWin != nullptr)
            PostGameWindowEvent(GameWindowEvent::kRefreshQuestFinish);
        break;
    }
    case 836: m_rkGame.PrintSystemMessage(GetTextByHash(0xE36A2F38)); break;
    case 837: m_rkGame.PrintSystemMessage(GetTextByHash(0x8610D8D7)); break;
    case 838: m_rkGame.PrintSystemMessage(GetTextByHash(0xF4F9E3F0)); break;
    // The only result that uses the handle: the ground item is removed without any message.
    case 843: GroundItemMgr::Get().RemoveByHandle(usHandle); break;
    default: m_rkGame.PrintSystemMessage(GetTextByHash(0x35B67A82)); break;
    }
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_RESULT12_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    // 577 ends here without any text.
    if (!kBody.Ok() || usResult == 577)
        return HandledLength(rkPayload);
    // These two codes print a line of their own first, and the general line below follows, so they
    // give two lines where other codes give one.
    if (usResult == 586)
        m_rkGame.PrintSystemMessage(GetTextByHash(0xCCDE2219));
    else if (usResult == 588)
        m_rkGame.PrintSystemMessage(GetTextByHash(0x0E2F1C6E));
    m_rkGame.PrintSystemMessage(GetTextByHash(0x879E8177));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_LOTRESULT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The input is cleared for each readable answer, whatever its code; only 1095 adds a message.
    PostGameWindowEvent(GameWindowEvent::kClearNumberInput);
    if (usResult == 1095)
        m_rkGame.PrintSystemMessage(GetText2ByHash(0x16306F77));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_RESULT17_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    // 641 is silent, 659 has its own text, and the remaining codes share one.
    if (!kBody.Ok() || usResult == 641)
        return HandledLength(rkPayload);
    if (usResult == 659)
        m_rkGame.PrintSystemMessage(GetText2ByHash(0x3C504783));
    else
        m_rkGame.PrintSystemMessage(GetTextByHash(0x87988A83));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_UPGRADE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    // The code is not judged here; the receiver of the event gets it as the first value.
    if (kBody.Ok())
        PostGameWindowEvent(GameWindowEvent::kUpgradeResult, usResult);
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_RESULT46_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    // Code 0 carries no error, so there is no text to look up.
    if (kBody.Ok() && usCode != 0)
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_EQUIPCHECK_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usLocation = kBody.U16();
    // A location in any other inventory type is ignored, because only worn items are checked.
    if (!kBody.Ok() || LocationType(usLocation) != kInvEquipment)
        return HandledLength(rkPayload);
    const Inventory& rkInventory = Inventory::Get();
    const ItemObject* pkItem = rkInventory.GetItem(kInvEquipment, LocationSlot(usLocation));
    // Compares the objects, not their ids: the line appears only when the named slot holds the
    // very item Inventory reports as the equipped one of class 26, not for another item of the
    // same kind.
    if (pkItem != nullptr && pkItem == rkInventory.GetEquippedClass26Item())
        m_rkGame.PrintSystemMessage(BrokenItemLine(pkItem).c_str());
    return HandledLength(rkPayload);
}

// ---- Item use answers, the entry list and the bag ------------------------------------------------------

int GameItems::On_NC_ITEM_USEFAIL_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    // 705 is the silent code; any other prints the one general text.
    if (kBody.Ok() && usCode != 705)
        m_rkGame.PrintSystemMessage(GetTextByHash(0x92AD77C0));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_USERESULT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    const uint16_t usItemId = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    switch (usCode)
    {
    case 1792:
    {
        ItemInfoColumns kRow;
        // Without an ItemInfo row the case ends here, which also skips the message for item 30072
        // below.
        if (!ItemInfoColumns::Find(usItemId, kRow))
            break;
        // The item's use type (row byte 307) names the ride-pet functions.
        const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
        // Falls back to 0 without a table, which matches neither function below.
        const uint32_t uiFunction = pkTable != nullptr ? game_handlers::RowU32(pkTable->GetReaderById(usItemId), 307) : 0;
        if (uiFunction == 23)
            PostGameWindowEvent(GameWindowEvent::kRidePetValue, usItemId);
        else if (uiFunction == 22)
            PostGameWindowEvent(GameWindowEvent::kRefreshRidePet);
        // Checked apart from the use type, so this item gets its message in addition to any window
        // event.
        if (usItemId == 30072)
            m_rkGame.PrintSystemMessage(ItemMsgTextOr(0x8AA39ED1, "Unknown Text"));
        break;
    }
    // Known codes that need no message. Listing them keeps them out of the default case, which
    // would print an error text.
    case 1802:
    case 1806:
    case 1807:
    case 4292: break;
    case 1812: m_rkGame.PrintSystemMessage(GetTextByHash(0x37276777)); break;
    case 1816: m_rkGame.PrintSystemMessage(ItemMsgTextOr(0xF835350B, "Unknown Text")); break;
    case 1817: m_rkGame.PrintSystemMessage(ItemMsgTextOr(0x4B539891, "Unknown text")); break;
    case 1818: m_rkGame.PrintSystemMessage(GetText2ByHash(0x63798E63)); break;
    case 1819: m_rkGame.PrintSystemMessage(GetText2ByHash(0x66917763)); break;
    case 1820: m_rkGame.PrintSystemMessage(GetText2ByHash(0x2A50996C)); break;
    case 1827: m_rkGame.PrintSystemMessage(GetText2ByHash(0x51746E67)); break;
    case 1828: m_rkGame.PrintSystemMessage(GetText2ByHash(0xE0DAC2DD)); break;
    case 1829: m_rkGame.PrintSystemMessage(GetText2ByHash(0x7A09E9D9)); break;
    case 4290: m_rkGame.PrintSystemMessage(GetTextByHash(0x85F7D6D1)); break;
    case 4295: m_rkGame.PrintSystemMessage(GetTextByHash(0xBBEEADED)); break;
    case 4296: m_rkGame.PrintSystemMessage(GetTextByHash(0x69A17256)); break;
    case 4297: m_rkGame.PrintSystemMessage(GetTextByHash(0x83B16E5F)); break;
    case 4298: m_rkGame.PrintSystemMessage(GetTextByHash(0x62ABC4A2)); break;
    // Codes without a case of their own go through the general error table.
    default: m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode)); break;
    }
    return HandledLength(rkPayload);
}

namespace
{
// Shared body of the two timer answers, which differ only in the text key printed for code 3971.
// Codes other than 3968 and 3971 change and print nothing.
int ItemMsgTimer(GameFrameWork& rkState, ByteReader& rkPayload, uint32_t uiText)
{
    ByteReader kBody = rkPayload;
    const uint32_t uiA = kBody.U32();
    const uint32_t uiB = kBody.U32();
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    if (usCode == 3968)
    {
        // The same two values go to both places, so the kept pair and the storage's money agree
        // after each 3968 answer.
        GetItemTimerPair() = ItemTimerPair{uiA, uiB};
        // The answer of a storage deposit (12/29) or withdrawal (12/31): the storage's money now.
        StorageSlots::Get().SetMoney(uiA, uiB);
    }
    else if (usCode == 3971)
        rkState.PrintSystemMessage(GetTextByHash(uiText));
    return HandledLength(rkPayload);
}
}  // namespace

int GameItems::On_NC_ITEM_TIMER_ACK(ByteReader& rkPayload)
{
    return ItemMsgTimer(m_rkGame, rkPayload, 0xDD291C2D);
}

int GameItems::On_NC_ITEM_TIMER2_ACK(ByteReader& rkPayload)
{
    return ItemMsgTimer(m_rkGame, rkPayload, 0x2D1A2931);
}

int GameItems::On_NC_ITEM_ENTRYLIST_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    const uint8_t ucFlags = kBody.U8();
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // An unexpected code prints its message but does not stop the handler: entries that came with
    // it are still read.
    if (usCode != 4161)
        m_rkGame.PrintSystemMessage(GetTextByHash(0xC2E7260D));
    // Leaves before the reset below, so the list keeps the entries it had; the event makes the
    // charged page step back.
    if (usCount == 0)
    {
        PostGameWindowEvent(GameWindowEvent::kEntryListAnswered);
        return HandledLength(rkPayload);
    }
    ItemEntryList& rkList = ItemEntryList::Get();
    // Bit 0 starts the list anew. Without it the entries are added to those already held, so a
    // long list can arrive in several messages.
    if ((ucFlags & 1) != 0)
        rkList.Reset();
    // Only the whole entries the message holds; the list itself refuses a 25th.
    const size_t uiCount = kBody.ClampCount(usCount, ItemEntryList::kEntrySize, usCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        uint8_t aucEntry[ItemEntryList::kEntrySize] = {};
        // A failed read ends the loop, so a partly filled entry is never added.
        if (!kBody.Bytes(aucEntry, sizeof(aucEntry)))
            break;
        rkList.Add(aucEntry);
    }
    // Posted once after the loop, so the window refreshes from the finished list and not once per
    // entry.
    PostGameWindowEvent(GameWindowEvent::kRefreshEntryList);
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_DESTROY_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (kBody.Ok() && usCode != 6185)
        m_rkGame.PrintSystemMessage(ItemMsgTextOr(0x8395B8B6, "The item was destroyed in the normality."));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_DESTROYCANCEL_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (kBody.Ok() && usCode == 6185)
        m_rkGame.PrintSystemMessage(ItemMsgTextOr(0xBB96C5B3, "The item destruction was discontinued."));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_EFFECT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    // Eight bytes between the handle and the item id are not used here.
    kBody.Skip(8);
    const uint16_t usItemId = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The lookup can come back empty for a handle; this message then plays nothing.
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 12, 41);
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkChar == nullptr || pkTable == nullptr)
        return HandledLength(rkPayload);
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    // The effect name is a 32-byte text at byte 2 of the item's row. A missing row reads as size 0
    // and ends the handler.
    if (kRow.Size() == 0 || !kRow.Seek(2))
        return HandledLength(rkPayload);
    const std::string kEffect = kRow.FieldText(32);
    // An empty name means that the item has no effect to play.
    if (kRow.Ok() && !kEffect.empty())
        game_handlers::PlayEffectAtChar(kEffect.c_str(), *pkChar, m_rkGame.GetFrameTimeNow());
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_PRODUCE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // 5760 is success. The event's first value tells the production window which it was, 1 for
    // done and 0 for failed; a failure prints the error text of its code instead.
    if (usCode == 5760)
    {
        PostGameWindowEvent(GameWindowEvent::kProductionDone, 1);
        m_rkGame.PrintSystemMessage(GetTextByHash(0x2E988872));
    }
    else
    {
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
        PostGameWindowEvent(GameWindowEvent::kProductionDone, 0);
    }
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_BAGLIST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The compensation items (inventory type 2) the page asked for; the own bag is not touched.
    Inventory& rkInventory = Inventory::Get();
    // Cleared before reading, so slots the message does not name end up empty; a count of 0 leaves
    // the whole list empty.
    rkInventory.ClearType2Slots();
    // The count is only an upper limit, since the loop also stops where the message ends.
    for (uint32_t i = 0; i < ucCount && !kBody.AtEnd(); ++i)
    {
        // Each record starts with its own length: a record the reader refuses is stepped over.
        const size_t uiStart = kBody.Position();
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        // The record is read through a copy, so a failed read cannot spoil kBody. kBody itself
        // moves only by the Seek below: a record starting at byte 1 with length 20 puts the next
        // one at byte 21.
        ByteReader kRecord = kBody;
        ItemObjectPtr spItem = ReadItemEntry(kRecord, usLocation, uiLength);
        // Only the slot of the location is used; its type is not looked at, and the item goes to
        // list 2 in any case. A slot past the list is skipped while the records after it are still
        // read.
        if (spItem != nullptr && LocationSlot(usLocation) < kList2Slots)
            rkInventory.PlaceItem(kInvList2, spItem.get(), LocationSlot(usLocation));
        // A length of 0 would read the same record again, and one reaching past the end has no
        // successor, so both end the list. What was placed up to then stays.
        if (uiLength == 0 || !kBody.Seek(uiStart + uiLength))
            break;
    }
    PostGameWindowEvent(GameWindowEvent::kRefreshInventory);
    return HandledLength(rkPayload);
}

int GameItems::On_NC_ITEM_HOUSEREPAIR_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint32_t uiDurability = kBody.U32();
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // 6768 is success. The durability goes along with both outcomes, and the first value tells
    // them apart: 1 for repaired, 0 for refused.
    if (usCode == 6768)
    {
        PostGameWindowEvent(GameWindowEvent::kHouseRepair, 1, uiDurability);
        m_rkGame.PrintSystemMessage(GetText2ByHash(0x2F2F8D8C));
    }
    else
    {
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
        PostGameWindowEvent(GameWindowEvent::kHouseRepair, 0, uiDurability);
    }
    return HandledLength(rkPayload);
}
