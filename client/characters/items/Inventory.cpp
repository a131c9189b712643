/*
 * Keeps the player's items in one fixed array per inventory type and answers the game's questions
 * about them. Inventory messages and single item changes both reach their slot through SlotOf,
 * which maps a type and slot to an array element and refuses what lies outside. The queries walk
 * the bag and equipment arrays directly and judge items by id, item class or item info row. The
 * usable bag size comes from the charged effects, and the house queries from the item in the first
 * charged slot.
 */
#include "client/characters/items/Inventory.h"

#include "client/characters/items/ChargedEffects.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/format/LeveledDataTable.h"
#include "client/data/format/TableRows.h"

#include <cstring>
#include <string>

namespace
{
// Index of a furniture type in the furniture arrays; -1 for other types.
int FurnitureIndex(uint32_t uiType)
{
    // The index follows the order of m_aaspFurniture (3, 13, 14, 16); both must change together.
    switch (uiType)
    {
    case kInvFurnitureA: return 0;
    case kInvFurnitureB: return 1;
    case kInvFurnitureC: return 2;
    case kInvFurnitureD: return 3;
    default: return -1;
    }
}

template <size_t N>
void ClearArray(std::array<ItemObjectPtr, N>& raspSlots)
{
    for (ItemObjectPtr& rspSlot : raspSlots)
        rspSlot = nullptr;
}

// UINT32_MAX stands for an empty slot, so comparing the result with a real class number fails
// without a separate null test.
uint32_t ItemClassOf(const ItemObject* pkItem) { return pkItem ? pkItem->GetItemClass() : UINT32_MAX; }

constexpr char kDefaultLearnSkillSound[] = "SFX_LearnSkill";
// One string shared by the whole program, so a sound found once outlives the item that named it
// until Reset restores the default.
std::string& LearnSkillSound()
{
    static std::string s_kSound = kDefaultLearnSkillSound;
    return s_kSound;
}

// The MiniHouse row named like the look of the item in charged-item slot 0.
bool FindChargedHouseRow(const ItemObject* pkItem, CharMiniHouse& rkRow)
{
    // Two lookups follow: the item id leads to its view row, and the name in that row leads to the
    // MiniHouse row. A miss in either answers false.
    if (pkItem == nullptr || pkItem->GetItemId() == kNoItemId || !pkItem->HasViewRow())
        return false;
    CharItemView kView;
    return CharItemView::Find(pkItem->GetItemId(), kView) && CharMiniHouse::FindByName(kView.acName, rkRow);
}
}  // namespace

Inventory& Inventory::Get()
{
    static Inventory s_kInventory;
    return s_kInventory;
}

void Inventory::Reset()
{
    LearnSkillSound() = kDefaultLearnSkillSound;
    Inventory& rkInventory = Get();
    rkInventory.ClearAll();
    // ClearAll leaves type 16 alone, so it is emptied separately here.
    rkInventory.ClearFurniture(kInvFurnitureD);
    rkInventory.m_bRequestPending = false;
    rkInventory.m_ucActivityKind = 0;
}

void Inventory::ClearBag() { ClearArray(m_aspBag); }
void Inventory::ClearEquipment() { ClearArray(m_aspEquipment); }

void Inventory::ClearCharged()
{
    ClearArray(m_aspChargedHigh);
    ClearArray(m_aspChargedLow);
}

void Inventory::ClearFurniture(uint32_t uiType)
{
    const int iIndex = FurnitureIndex(uiType);
    if (iIndex >= 0)
        ClearArray(m_aaspFurniture[static_cast<size_t>(iIndex)]);
}

void Inventory::ClearType2Slots()
{
    ClearArray(m_aspList2);
    m_uiList2Count = 0;
}

void Inventory::ClearList15()
{
    ClearArray(m_aspList15);
    m_uiList15Count = 0;
}

void Inventory::ClearExtraInventories()
{
    for (uint32_t uiType : {kInvFurnitureC, kInvFurnitureA, kInvFurnitureB, kInvFurnitureD})
        ClearFurniture(uiType);
}

void Inventory::ClearAll()
{
    ClearBag();
    ClearEquipment();
    ClearType2Slots();
    ClearCharged();
    for (uint32_t uiType : {kInvFurnitureA, kInvFurnitureB, kInvFurnitureC})
        ClearFurniture(uiType);
    ClearList15();
}

ItemObjectPtr* Inventory::SlotOf(uint32_t uiType, uint32_t uiSlot)
{
    // The cast to const picks the other overload; without it this method would call itself without
    // end. Casting the const away again is sound because this object is not const.
    return const_cast<ItemObjectPtr*>(static_cast<const Inventory*>(this)->SlotOf(uiType, uiSlot));
}

const ItemObjectPtr* Inventory::SlotOf(uint32_t uiType, uint32_t uiSlot) const
{
    switch (uiType)
    {
    case kInvList2: return uiSlot < kList2Slots ? &m_aspList2[uiSlot] : nullptr;
    case kInvEquipment: return uiSlot < kEquipSlots ? &m_aspEquipment[uiSlot] : nullptr;
    case kInvBag: return uiSlot < kBagSlots ? &m_aspBag[uiSlot] : nullptr;
    case kInvCharged:
        // The charged slots run on across two arrays: slot 10 is the last of the low array, slot
        // 11 is element 0 of the high array, slot 106 is element 95, and 107 is refused.
        if (uiSlot < kChargedLowSlots)
            return &m_aspChargedLow[uiSlot];
        return uiSlot < kChargedSlots ? &m_aspChargedHigh[uiSlot - kChargedLowSlots] : nullptr;
    case kInvList15: return uiSlot < kList15Slots ? &m_aspList15[uiSlot] : nullptr;
    default: break;
    }
    const int iIndex = FurnitureIndex(uiType);
    if (iIndex >= 0 && uiSlot < kFurnitureSlots)
        return &m_aaspFurniture[static_cast<size_t>(iIndex)][uiSlot];
    return nullptr;
}

ItemObject* Inventory::GetItem(uint32_t uiType, uint32_t uiSlot) const
{
    const ItemObjectPtr* pspSlot = SlotOf(uiType, uiSlot);
    return pspSlot ? pspSlot->get() : nullptr;
}

// The header's type chooses only which inventory is emptied; each entry then goes where its own
// location says, even into another inventory. When two entries name the same slot the later one
// wins, except in type 3, where the first stays.
uint32_t Inventory::ReadInventoryMessage(ByteReader kReader)
{
    // Cleared before any parsing, so even a message too short for its header ends the pending
    // request.
    m_bRequestPending = false;
    const uint8_t ucCount = kReader.U8();
    const uint8_t ucType = kReader.U8();
    if (kReader.Failed())
        return 0;
    switch (ucType)
    {
    case kInvList2: ClearType2Slots(); break;
    case kInvEquipment: ClearEquipment(); break;
    case kInvBag: ClearBag(); break;
    case kInvCharged: ClearCharged(); break;
    case kInvList15: ClearList15(); break;
    // ClearFurniture ignores types it does not know, so an unknown type byte empties nothing and
    // the entries are still read.
    default: ClearFurniture(ucType); break;
    }
    uint32_t uiUsed = 2;
    for (uint32_t i = 0; i < ucCount; ++i)
    {
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = ReadItemEntry(kReader, usLocation, uiLength);
        if (kReader.Failed())
            break;  // the entry is not all there: nothing more to read
        // Counted before the item is tested, because an entry that yields no object still took up
        // bytes. Two entries of class 1 take 5 + 2 bytes each, so the answer is 2 + 14 = 16.
        uiUsed += uiLength;
        if (!spItem)
            continue;
        const uint32_t uiType = LocationType(usLocation);
        const uint32_t uiSlot = LocationSlot(usLocation);
        ItemObjectPtr* pspSlot = SlotOf(uiType, uiSlot);
        if (!pspSlot)
            continue;  // type 7, other types and slots beyond the capacity: released
        // The first furniture inventory keeps what a slot already holds.
        if (uiType == kInvFurnitureA && *pspSlot)
            continue;
        *pspSlot = spItem;
    }
    return uiUsed;
}

bool Inventory::PlaceItem(uint32_t uiType, ItemObject* pkItem, uint32_t uiSlot)
{
    // SlotOf would also accept the furniture types; this test keeps them out, as they go through
    // PlaceFurniture.
    if (uiType != kInvList2 && uiType != kInvEquipment && uiType != kInvBag && uiType != kInvCharged &&
        uiType != kInvList15)
        return false;
    ItemObjectPtr* pspSlot = SlotOf(uiType, uiSlot);
    if (!pspSlot)
        return false;
    *pspSlot = pkItem;
    if (uiType == kInvList2)
        ++m_uiList2Count;
    else if (uiType == kInvList15)
        ++m_uiList15Count;
    return true;
}

// A null item empties the slot and answers false, so false does not always mean that nothing
// changed.
bool Inventory::PlaceFurniture(uint32_t uiType, uint32_t uiSlot, ItemObject* pkItem)
{
    if (FurnitureIndex(uiType) < 0)
        return false;
    ItemObjectPtr* pspSlot = SlotOf(uiType, uiSlot);
    if (!pspSlot)
        return false;
    *pspSlot = pkItem;
    return pkItem != nullptr;
}

ItemObject* Inventory::FindItem(uint16_t usItemId) const
{
    if (usItemId == kNoItemId)
        return nullptr;
    for (const ItemObjectPtr& spItem : m_aspEquipment)
        if (spItem && spItem->GetItemId() == usItemId)
            return spItem.get();
    for (const ItemObjectPtr& spItem : m_aspBag)
        if (spItem && spItem->GetItemId() == usItemId)
            return spItem.get();
    return nullptr;
}

uint32_t Inventory::CountItem(uint16_t usItemId) const
{
    uint32_t uiCount = 0;
    for (const ItemObjectPtr& spItem : m_aspBag)
        if (spItem && spItem->GetItemId() == usItemId)
            uiCount += spItem->GetMaxStack() == 1 ? 1 : spItem->GetCount();
    return uiCount;
}

uint32_t Inventory::CountStackableItem(uint16_t usItemId) const
{
    uint32_t uiCount = 0;
    // The two arrays differ in length and so in type; the loop therefore runs over pointers to
    // their first slots and tells the length from which pointer it holds.
    for (const auto* paspSlots : {&m_aspEquipment[0], &m_aspBag[0]})
    {
        const size_t uiSlots = paspSlots == &m_aspEquipment[0] ? kEquipSlots : kBagSlots;
        for (size_t i = 0; i < uiSlots; ++i)
        {
            const ItemObject* pkItem = paspSlots[i].get();
            if (pkItem && pkItem->GetItemId() == usItemId && pkItem->GetMaxStack() > 1)
                uiCount += pkItem->GetCount();
        }
    }
    return uiCount;
}

uint32_t Inventory::CountUsedBagSlots() const
{
    uint32_t uiUsed = 0;
    for (const ItemObjectPtr& spItem : m_aspBag)
        uiUsed += spItem ? 1 : 0;
    return uiUsed;
}

// One empty slot or one stack below its maximum is enough. The walk covers the whole bag array,
// unlike FindBagSlotForItem, which stays within the usable size.
bool Inventory::HasRoomFor(uint16_t usItemId) const
{
    for (const ItemObjectPtr& spItem : m_aspBag)
    {
        if (!spItem)
            return true;
        if (spItem->GetItemId() == usItemId && spItem->GetCount() < spItem->GetMaxStack())
            return true;
    }
    return false;
}

uint32_t Inventory::GetUsableBagSize()
{
    uint32_t uiPages = 0;
    // The answer can be ignored because the sum is set to 0 when no effect matches. What is added
    // are the values in the effect rows, not the number of effects.
    SumChargedEffectValue(2, uiPages);
    // Worked in 64 bits so a large sum cannot wrap to a small size. A sum of 1 gives 72 slots, 2
    // gives 96, and 3 gives 120, which is cut to 96.
    const uint64_t ulSize = 48ull + 24ull * uiPages;
    return ulSize < kBagSlots ? static_cast<uint32_t>(ulSize) : kBagSlots;
}

int32_t Inventory::FindBagSlotForItem(const ItemObject& kItem) const
{
    const uint32_t uiSize = GetUsableBagSize();
    // Two passes, so a stack with room wins over an empty slot before it: with slot 0 empty and a
    // partial stack in slot 7, the answer is 7.
    for (uint32_t i = 0; i < uiSize; ++i)
    {
        const ItemObject* pkHeld = m_aspBag[i].get();
        if (pkHeld && pkHeld->GetItemId() == kItem.GetItemId() && pkHeld->GetCount() < pkHeld->GetMaxStack())
            return static_cast<int32_t>(i);
    }
    for (uint32_t i = 0; i < uiSize; ++i)
        if (!m_aspBag[i])
            return static_cast<int32_t>(i);
    return -1;
}

int32_t Inventory::FindFirstEmptyBagSlot() const
{
    for (uint32_t i = 0; i < kBagSlots; ++i)
        if (!m_aspBag[i])
            return static_cast<int32_t>(i);
    return -1;
}

// Slot 12 is asked before slot 10, so it wins when both hold a class 5 item. An item of another
// class in either slot is passed over.
ItemObject* Inventory::GetEquippedWeapon() const
{
    if (ItemClassOf(m_aspEquipment[12].get()) == 5)
        return m_aspEquipment[12].get();
    if (ItemClassOf(m_aspEquipment[10].get()) == 5)
        return m_aspEquipment[10].get();
    return nullptr;
}

// Same pattern as GetEquippedWeapon, with slot 13 before slot 11.
ItemObject* Inventory::GetEquippedClass26Item() const
{
    if (ItemClassOf(m_aspEquipment[13].get()) == 26)
        return m_aspEquipment[13].get();
    if (ItemClassOf(m_aspEquipment[11].get()) == 26)
        return m_aspEquipment[11].get();
    return nullptr;
}

// The order of the tests matters. A weapon of kind 16 answers false to every question, even 2 and
// 6, which are otherwise true with empty hands. Question 7 looks at the class in slot 10 and needs
// no weapon row; the questions after it do.
bool Inventory::QueryWeaponKind(uint32_t uiQuestion) const
{
    const ItemObject* pkWeapon = GetEquippedWeapon();
    const ItemInfoColumns* pkRow = pkWeapon ? pkWeapon->GetInfo() : nullptr;
    if (pkRow && pkRow->uiWeaponKind == 16)
        return false;
    if (uiQuestion == 2 || uiQuestion == 6)
        return true;
    if (uiQuestion == 7)
        return ItemClassOf(m_aspEquipment[10].get()) == 7;
    if (!pkRow)
        return false;
    const uint32_t uiKind = pkRow->uiWeaponKind;
    switch (uiQuestion)
    {
    case 0: return pkRow->ucHandFlag == 0;
    case 1: return pkRow->ucHandFlag == 1;
    case 3:
        // A weapon of kind 5 with hand flag 2 passes here by its kind, while questions 0 and 1
        // refuse it by its flag.
        return pkRow->ucHandFlag <= 1 || uiKind == 2 || uiKind == 3 || uiKind == 5 || uiKind == 10 || uiKind == 11 ||
               uiKind == 13;
    case 4: return uiKind == 13;
    case 5: return uiKind == 5;
    case 8: return uiKind == 2;
    case 9: return uiKind == 10;
    case 10: return uiKind == 3;
    case 11: return uiKind == 11;
    default: return false;
    }
}

ItemObject* Inventory::FindFurnitureByPlacement(uint16_t usPlacement) const
{
    for (const auto& kFurniture : m_aaspFurniture)
        for (const ItemObjectPtr& spItem : kFurniture)
            if (spItem && RecordU16(spItem->GetRecord(), 3) == usPlacement)
                return spItem.get();
    return nullptr;
}

uint32_t Inventory::SumBagCountsNamed(const char* pcName) const
{
    uint32_t uiCount = 0;
    // Names must match in full and in case. An item without an info row has no name to compare and
    // is left out.
    for (const ItemObjectPtr& spItem : m_aspBag)
        if (spItem && spItem->GetInfo() && std::strcmp(spItem->GetInfo()->acInternalName, pcName) == 0)
            uiCount += spItem->GetCount();
    return uiCount;
}

// uiCompare decides between a full and a prefix match: counting the terminating zero demands the
// whole name, leaving it out accepts longer names too. An item in slot 5 answers 0x2405.
int32_t Inventory::FindBagLocation(const char* pcName, size_t uiCompare) const
{
    for (uint32_t i = 0; i < kBagSlots; ++i)
    {
        const ItemObject* pkItem = m_aspBag[i].get();
        if (pkItem && pkItem->GetInfo() && std::strncmp(pkItem->GetInfo()->acInternalName, pcName, uiCompare) == 0)
            return MakeLocation(kInvBag, i);
    }
    return -1;
}

uint32_t Inventory::CountFreeStatResetItems() const { return SumBagCountsNamed("FreeStatusReloadOne"); }
uint32_t Inventory::CountSkillReloadBundles() const { return SumBagCountsNamed("SkillReloadbundleOne"); }
int32_t Inventory::FindWeaponTitleClearItem() const { return FindBagLocation("LicenseClear", sizeof("LicenseClear")); }
// Six characters without the terminator, so a name such as "MVault2" is found as well.
int32_t Inventory::FindVaultItem() const { return FindBagLocation("MVault", 6); }

// Class 5 and class 7 rows are checked against the worn class 26 item, and a class 26 row against
// what is worn in slots 10 and 12. Nothing worn on the other side means compatible; a worn item
// without an info row means not.
bool Inventory::IsCompatibleWithEquipped(const ItemInfoColumns& kRow) const
{
    auto RowOf = [this](uint32_t uiSlot) { return m_aspEquipment[uiSlot] ? m_aspEquipment[uiSlot]->GetInfo() : nullptr; };
    switch (kRow.uiItemClass)
    {
    case 5:
    {
        const ItemObject* pkHeld = GetEquippedClass26Item();
        const ItemInfoColumns* pkHeldRow = pkHeld ? pkHeld->GetInfo() : nullptr;
        if (!pkHeld)
            return true;
        return pkHeldRow && pkHeldRow->uiWeaponKind == kRow.uiWeaponKind && pkHeldRow->ucHandFlag == kRow.ucHandFlag;
    }
    case 7:
    {
        const ItemObject* pkHeld = GetEquippedClass26Item();
        if (!pkHeld)
            return true;
        // Class 7 needs only the same hand flag; the weapon kind is compared just between classes
        // 5 and 26.
        return pkHeld->GetInfo() && pkHeld->GetInfo()->ucHandFlag == kRow.ucHandFlag;
    }
    case 26:
        // Both slots must agree, so one mismatch refuses the row even when the other slot fits.
        for (uint32_t uiSlot : {10u, 12u})
        {
            const ItemInfoColumns* pkHeld = RowOf(uiSlot);
            if (!m_aspEquipment[uiSlot])
                continue;
            if (!pkHeld || pkHeld->ucHandFlag != kRow.ucHandFlag)
                return false;
            if (m_aspEquipment[uiSlot]->GetItemClass() == 5 && pkHeld->uiWeaponKind != kRow.uiWeaponKind)
                return false;
        }
        return true;
    default: return true;
    }
}

void Inventory::UseEquippedClass26Charge()
{
    // The cast relies on CreateItemFromRecord, which builds a ChargedValueItem for class 26 and a
    // plain class item for the others.
    auto* pkCharged = static_cast<ChargedValueItem*>(GetEquippedClass26Item());
    if (pkCharged && pkCharged->GetValue() > 0)
        pkCharged->SetValue(pkCharged->GetValue() - 1);
}

uint8_t Inventory::GetHouseCode() const
{
    CharMiniHouse kRow;
    // Only the low byte of the row id is kept: a row id of 0x0103 gives code 3.
    return FindChargedHouseRow(m_aspChargedLow[0].get(), kRow) ? static_cast<uint8_t>(kRow.usId & 0xFF) : 0;
}

const char* Inventory::GetLearnSkillSound() const
{
    CharMiniHouse kRow;
    if (FindChargedHouseRow(m_aspChargedLow[0].get(), kRow))
        LearnSkillSound() = kRow.acSound;
    // The pointer belongs to the shared string, so it may dangle once a later call stores another
    // sound or Reset runs. Callers that need the name longer must copy it.
    return LearnSkillSound().c_str();
}

void Inventory::CountWeaponTitleKill(uint16_t usMonsterId)
{
    // Only weapons (class 5) carry title slots; GetEquippedWeapon answers nothing else.
    ItemObject* pkWeapon = GetEquippedWeapon();
    if (pkWeapon == nullptr)
        return;
    ItemRecord& rkRecord = pkWeapon->GetRecordForChange();
    // A title slot is a 16-bit monster id followed by a 32-bit value. The loop does not stop at
    // the first match, so two slots with the same monster both advance.
    for (uint32_t uiOffset : kWeaponTitleSlotOffsets)
    {
        if (RecordU16(rkRecord, uiOffset) != usMonsterId)
            continue;
        const uint32_t uiValue = RecordU32(rkRecord, uiOffset + 2);
        const uint32_t uiCount = uiValue & kWeaponTitleCountMask;
        const uint8_t* pucLevel = WeaponTitleData.FindByCount(usMonsterId, uiCount, nullptr);
        if (pucLevel == nullptr)
            continue;
        ByteReader kReader(pucLevel, LeveledDataTable::kMinRowLength);
        LeveledRow kLevel;
        if (!LeveledRow::Read(kReader, kLevel) || uiCount >= kLevel.m_uiThreshold)
            continue;
        // Only the count part is rewritten: 0x30000005 becomes 0x30000006 while the threshold is
        // above 5. The change goes into the worn item's own record.
        SetRecordU32(rkRecord, uiOffset + 2, (uiValue & ~kWeaponTitleCountMask) | ((uiCount + 1) & kWeaponTitleCountMask));
    }
}
