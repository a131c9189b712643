/*
 * Turns item bytes from messages into item objects and reads and writes the fixed-size record each
 * object carries. The id leads to the item info row, whose class decides how many wire bytes
 * belong to the item and where its fields lie in the record. ReadEntry and CreateItem both go
 * through ReadIdAndData, which fills a record with ReadClassData and hands it to
 * CreateItemFromRecord. The layout table and ReadClassData describe the same records from two
 * sides and must be changed together.
 */
#include "client/characters/items/ItemObject.h"

#include "client/data/catalogue/CatalogueTables.h"

#include <algorithm>
#include <cstring>

namespace
{
// What the class data of one class looks like on the wire and in the record.
struct ClassLayout
{
    uint8_t ucCountWidth;    // 0 fixed count 1; 1, 2 or 4 bytes at record byte 2
    // Some classes have a stored count that stays as the server sent it; for them SetCount does
    // nothing.
    bool bSettableCount;     // SetCount stores a byte (zero-extended)
    uint8_t ucRecordSize;    // GetRecordSize
    int8_t cUpgradeAt;       // record offset of the upgrade level byte, -1 none
    // Record offset of the expiry field, -1 for a class without one.
    int8_t cExpiryAt;
    int8_t cOptionsAt;       // record offset of the option count byte
    int8_t cStatMarksAt;
};

// Indexed by class number, so the row order is the meaning. The offsets follow from ReadClassData:
// class 5 reads 45 fixed bytes into 2-46, the last being the option count, and eight options of 3
// bytes fill 47-70, which makes the size 71.
constexpr ClassLayout kaLayouts[kLastItemClass + 1] = {
    {1, true, 3, -1, -1, -1, -1},    // 0
    {2, true, 4, -1, -1, -1, -1},    // 1
    {4, true, 6, -1, -1, -1, -1},    // 2
    {2, true, 4, -1, -1, -1, -1},    // 3
    {0, false, 44, 6, 2, 19, 9},     // 4
    {0, false, 71, 2, 42, 46, -1},   // 5
    {0, false, 34, 2, 5, 9, -1},     // 6
    {0, false, 34, 2, 5, 9, -1},     // 7
    {0, false, 34, 2, 5, 9, -1},     // 8
    {0, false, 38, -1, -1, -1, -1},  // 9
    {0, false, 6, -1, 2, -1, -1},    // 10
    {0, false, 3, -1, -1, -1, -1},   // 11
    {1, true, 3, -1, -1, -1, -1},    // 12
    {0, false, 0, -1, -1, -1, -1},   // 13
    {1, false, 3, -1, -1, -1, -1},   // 14
    {0, false, 0, -1, -1, -1, -1},   // 15
    {0, false, 0, -1, -1, -1, -1},   // 16
    {0, false, 0, -1, -1, -1, -1},   // 17
    {0, false, 0, -1, 2, -1, -1},    // 18
    {1, false, 3, -1, -1, -1, -1},   // 19
    {1, false, 3, -1, -1, -1, -1},   // 20
    {2, false, 4, -1, -1, -1, -1},   // 21
    {1, false, 3, -1, -1, -1, -1},   // 22
    {0, false, 10, -1, 4, -1, -1},   // 23
    {0, false, 6, -1, -1, -1, -1},   // 24
    {1, false, 3, -1, -1, -1, -1},   // 25
    {0, false, 6, -1, -1, -1, -1},   // 26 (ChargedValueItem)
    {0, false, 6, -1, 2, -1, -1},    // 27
};

// Every class but 26: the behaviour of its class number from the layout table.
class ClassItem final : public ItemObject
{
public:
    ClassItem(const ItemRecord& kRecord, uint32_t uiClass) : ItemObject(kRecord), m_uiClass(uiClass) {}

    uint32_t GetItemClass() const override { return m_uiClass; }
    uint32_t GetRecordSize() const override { return Layout().ucRecordSize; }
    void SetCount(uint8_t ucCount) override
    {
        if (!Layout().bSettableCount)
            return;
        switch (Layout().ucCountWidth)
        {
        case 1: m_kRecord[2] = ucCount; break;
        // The value is at most 255, but the full width is written so that no old high byte
        // survives: 0x0102 set to 5 becomes 5, not 0x0105.
        case 2: SetRecordU16(m_kRecord, 2, ucCount); break;
        case 4: SetRecordU32(m_kRecord, 2, ucCount); break;
        default: break;
        }
    }
    uint32_t GetCount() const override
    {
        switch (Layout().ucCountWidth)
        {
        case 1: return m_kRecord[2];
        case 2: return RecordU16(m_kRecord, 2);
        case 4: return RecordU32(m_kRecord, 2);
        // Classes without a stored count are single items.
        default: return 1;
        }
    }
    uint32_t GetUpgradeLevel() const override
    {
        return Layout().cUpgradeAt < 0 ? 0 : m_kRecord[static_cast<size_t>(Layout().cUpgradeAt)];
    }
    int32_t GetExpiryOffset() const override { return Layout().cExpiryAt; }
    int32_t GetOptionListOffset() const override { return Layout().cOptionsAt; }
    int32_t GetStatMarksOffset() const override { return Layout().cStatMarksAt; }

private:
    // The index is not checked here; CreateItemFromRecord refuses classes above kLastItemClass
    // before it builds the object.
    const ClassLayout& Layout() const { return kaLayouts[m_uiClass]; }
    uint32_t m_uiClass;
};

// Copies up to uiCount wire bytes into the record at uiRecordAt, never past the record's end nor
// past uiKeep bytes; skips the rest of the counted bytes. False when the message runs out.
bool CopyCounted(ByteReader& rkReader, ItemRecord& rkRecord, uint32_t uiRecordAt, size_t uiCount, size_t uiKeep)
{
    const size_t uiRoom = uiRecordAt < kItemRecordSize ? kItemRecordSize - uiRecordAt : 0;
    const size_t uiCopy = std::min({uiCount, uiKeep, uiRoom});
    // The whole counted length is taken from the reader even when less is kept, so that the next
    // entry starts at the right byte. Ten claimed options take 30 bytes from the message, of which
    // the record keeps 24.
    std::span<const uint8_t> kBytes = rkReader.Span(uiCount);
    // Must come before the copy, since after a failed read the span does not hold the bytes to
    // copy.
    if (rkReader.Failed())
        return false;
    std::memcpy(rkRecord.data() + uiRecordAt, kBytes.data(), uiCopy);
    return true;
}

// Reads the class data of a class (at most 27) into the record from byte 2. ruiCounted receives the
// wire count even when the message does not hold it all (then the answer is false).
bool ReadClassData(ByteReader& rkReader, uint32_t uiClass, ItemRecord& rkRecord, uint32_t& ruiCounted)
{
    auto Fixed = [&](uint32_t uiBytes) {
        ruiCounted = uiBytes;
        return CopyCounted(rkReader, rkRecord, 2, uiBytes, uiBytes);
    };
    // Fixed part ending with the option count byte, then 3 bytes per claimed option; the record
    // keeps at most eight.
    auto WithOptions = [&](uint32_t uiFixed) {
        ruiCounted = uiFixed;
        if (!CopyCounted(rkReader, rkRecord, 2, uiFixed, uiFixed))
            return false;
        // The count byte is the last fixed byte, at record offset 1 + uiFixed: 46 for class 5. The
        // low bit is not part of the count, so a byte of 7 means 3 options, and class 5 then
        // counts 45 + 9 = 54 bytes.
        const uint32_t uiOptions = rkRecord[1 + uiFixed] >> 1;
        ruiCounted = uiFixed + 3 * uiOptions;
        return CopyCounted(rkReader, rkRecord, 2 + uiFixed, 3 * uiOptions, 3 * kMaxItemOptions);
    };
    // A count byte at record byte 2, then entries of uiEntrySize bytes from byte 3, at most uiKeep.
    auto WithEntries = [&](uint32_t uiEntrySize, uint32_t uiMask, uint32_t uiKeep) {
        ruiCounted = 1;
        if (!CopyCounted(rkReader, rkRecord, 2, 1, 1))
            return false;
        // For class 15 the mask keeps the low four bits: a count byte of 0x23 means 3 entries, so
        // 1 + 3 * 8 = 25 bytes are counted. The record still holds the unmasked byte.
        const uint32_t uiEntries = rkRecord[2] & uiMask;
        ruiCounted = 1 + uiEntrySize * uiEntries;
        return CopyCounted(rkReader, rkRecord, 3, uiEntrySize * uiEntries, uiEntrySize * uiKeep);
    };
    switch (uiClass)
    {
    case 0: case 12: case 14: case 19: case 20: case 22: case 25: return Fixed(1);
    case 1: case 3: case 21: return Fixed(2);
    case 2: case 10: case 18: case 24: case 26: case 27: return Fixed(4);
    case 23: return Fixed(8);
    case 9: return Fixed(36);
    case 11: case 16:
        ruiCounted = 1;
        // The byte belongs to the entry's length but is not stored in the record.
        return rkReader.Skip(1);
    case 17: ruiCounted = 0; return true;
    case 4: return WithOptions(18);
    case 5: return WithOptions(45);
    case 6: case 7: case 8: return WithOptions(8);
    case 13: return WithEntries(10, 0xFF, 10);  // entries fill bytes 3-102
    case 15: return WithEntries(8, 0x0F, 12);   // entries fill bytes 3-98
    default: ruiCounted = 0; return false;
    }
}

// Reads the id and class data at the reader into an object; ruiData receives the counted class
// bytes; ruiClass the row's class (kLastItemClass + 1 without row). False when no object results.
ItemObjectPtr ReadIdAndData(ByteReader& rkReader, uint32_t& ruiData, bool& rbKnownClass, uint32_t& ruiClass)
{
    ruiData = 0;
    rbKnownClass = false;
    ItemRecord kRecord{};
    const uint16_t usId = rkReader.U16();
    // An entry with the no-item id ends after the id: no class data is read for it.
    if (rkReader.Failed() || usId == kNoItemId)
        return nullptr;
    ItemInfoColumns kInfo;
    if (!ItemInfoColumns::Find(usId, kInfo))
        return nullptr;
    ruiClass = kInfo.uiItemClass;
    if (kInfo.uiItemClass > kLastItemClass)
        return nullptr;
    // Set before the class data is read, so the caller can still work out the entry's length when
    // that data is cut short.
    rbKnownClass = true;
    SetRecordU16(kRecord, 0, usId);
    if (!ReadClassData(rkReader, kInfo.uiItemClass, kRecord, ruiData))
        return nullptr;
    return CreateItemFromRecord(kRecord);
}

ItemObjectPtr ReadEntry(ByteReader& rkReader, uint16_t& rusLocation, uint32_t& ruiLength, bool bStorage)
{
    const uint8_t ucLength = rkReader.U8();
    rusLocation = rkReader.U16();
    // Length byte, 16-bit location and 16-bit id: 1 + 2 + 2. A known class adds what its data
    // counted, so a class 5 item with two options has 5 + 45 + 6 = 56 bytes. The sender's length
    // byte plays no part in that case.
    ruiLength = 5;
    uint32_t uiData = 0;
    bool bKnownClass = false;
    uint32_t uiClass = 0;
    ItemObjectPtr spItem = ReadIdAndData(rkReader, uiData, bKnownClass, uiClass);
    if (bKnownClass)
        ruiLength = 5 + uiData;
    else if (!bStorage && uiClass > kLastItemClass)
    {
        // A class this client does not know is stepped over by the sender's length.
        ruiLength = 5 + ucLength;
        rkReader.Skip(ucLength);
    }
    return spItem;
}
}  // namespace

bool CarriesWeaponTitle(const ItemObject* pkItem)
{
    if (pkItem == nullptr || pkItem->GetItemClass() != 5)
        return false;
    // One slot with an id other than 0xFFFF is enough; the kill count beside it is not looked at.
    for (const uint32_t uiSlot : kWeaponTitleSlotOffsets)
        if (RecordU16(pkItem->GetRecord(), uiSlot) != kNoItemId)
            return true;
    return false;
}

// Low byte first. An offset whose bytes would pass the record's end reads as 0, which a caller
// cannot tell from a stored 0.
uint16_t RecordU16(const ItemRecord& kRecord, uint32_t uiOffset)
{
    if (uiOffset + 2 > kItemRecordSize)
        return 0;
    return static_cast<uint16_t>(kRecord[uiOffset] | (kRecord[uiOffset + 1] << 8));
}

uint32_t RecordU32(const ItemRecord& kRecord, uint32_t uiOffset)
{
    if (uiOffset + 4 > kItemRecordSize)
        return 0;
    // Each byte is widened before the shift, so the top byte does not shift into the sign bit of
    // an int.
    return uint32_t(kRecord[uiOffset]) | (uint32_t(kRecord[uiOffset + 1]) << 8) | (uint32_t(kRecord[uiOffset + 2]) << 16) |
           (uint32_t(kRecord[uiOffset + 3]) << 24);
}

// A value that would not fit before the record's end is dropped whole, never written in part.
void SetRecordU16(ItemRecord& kRecord, uint32_t uiOffset, uint16_t usValue)
{
    if (uiOffset + 2 > kItemRecordSize)
        return;
    kRecord[uiOffset] = static_cast<uint8_t>(usValue);
    kRecord[uiOffset + 1] = static_cast<uint8_t>(usValue >> 8);
}

void SetRecordU32(ItemRecord& kRecord, uint32_t uiOffset, uint32_t uiValue)
{
    if (uiOffset + 4 > kItemRecordSize)
        return;
    for (uint32_t i = 0; i < 4; ++i)
        kRecord[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
}

// The reader is a copy, and the seeks go to fixed row offsets. The last field ends at byte 223, so
// a shorter row answers false even though the earlier columns are already filled in.
bool ItemInfoColumns::Read(ByteReader kReader, ItemInfoColumns& kRow)
{
    kRow.usItemId = kReader.U16();
    kReader.FieldText(kRow.acInternalName, sizeof(kRow.acInternalName), 32);
    kReader.Seek(98);
    kRow.uiUseKind = kReader.U32();
    kRow.uiItemClass = kReader.U32();
    kRow.uiMaxStack = kReader.U32();
    kReader.Seek(114);
    kRow.ucHandFlag = kReader.U8();
    kReader.Seek(219);
    kRow.uiWeaponKind = kReader.U32();
    return kReader.Ok();
}

bool ItemInfoColumns::Find(uint16_t usItemId, ItemInfoColumns& kRow)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (!pkTable || usItemId == kNoItemId)
        return false;
    ByteReader kReader = pkTable->GetReaderById(usItemId);
    // An empty reader means there is no row for the id.
    return kReader.Size() > 0 && Read(kReader, kRow);
}

// The info row is copied into the object here, so later calls need no table lookup. Of the view
// row only its existence is noted; callers fetch the row themselves.
ItemObject::ItemObject(const ItemRecord& kRecord) : m_kRecord(kRecord)
{
    m_bHasInfo = ItemInfoColumns::Find(GetItemId(), m_kInfo);
    const ItemViewInfoTable* pkView = ItemViewInfoTable::GetInstance();
    m_bHasView = pkView && GetItemId() != kNoItemId && pkView->GetReaderById(GetItemId()).Size() > 0;
}

bool ItemObject::IsSameKind(const ItemObject& kOther) const
{
    if (kOther.GetItemId() != GetItemId())
        return false;
    const ItemInfoColumns* pkMine = GetInfo();
    const ItemInfoColumns* pkTheirs = kOther.GetInfo();
    // Two items that both lack a row still count as the same kind; with just one row present they
    // do not.
    if (!pkMine || !pkTheirs)
        return pkMine == pkTheirs;
    return (pkMine->uiUseKind & 0xFF) == (pkTheirs->uiUseKind & 0xFF);
}

void ChargedValueItem::InitChargedValue()
{
    m_usChargedValue = 0;
    const ChargedEffectTable* pkTable = ChargedEffectTable::GetInstance();
    const ItemInfoColumns* pkInfo = GetInfo();
    if (!pkTable || !pkInfo)
        return;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        kRow.Seek(2);
        // One byte more than the field's 34, so the name stays terminated for strcmp.
        char acName[35] = {};
        kRow.FieldText(acName, sizeof(acName), 34);
        kRow.Seek(36);
        const uint32_t uiKind = kRow.U32();
        const uint16_t usValue = kRow.U16();
        if (kRow.Ok() && std::strcmp(acName, pkInfo->acInternalName) == 0)
        {
            if (uiKind == 28)
                m_usChargedValue = usValue;
            // The first row with the item's name ends the search whatever its kind is; if that
            // kind is not 28 the value stays 0.
            return;
        }
    }
}

ItemObjectPtr CreateItemFromRecord(const ItemRecord& kRecord)
{
    const uint16_t usId = RecordU16(kRecord, 0);
    ItemInfoColumns kInfo;
    if (usId == kNoItemId || !ItemInfoColumns::Find(usId, kInfo) || kInfo.uiItemClass > kLastItemClass)
        return nullptr;
    if (kInfo.uiItemClass == 26)
    {
        // Held by a reference before the value is set up, so the object has an owner throughout.
        // The value comes from the table, not from the record.
        NiRefPtr<ChargedValueItem> spCharged = new ChargedValueItem(kRecord);
        spCharged->InitChargedValue();
        return spCharged;
    }
    return new ClassItem(kRecord, kInfo.uiItemClass);
}

// Builds an item with no message behind it. The record is zero but for the id and the marks set
// below, so a class with a stored count starts at 0 until SetCount is called.
ItemObjectPtr CreateItemById(uint16_t usItemId)
{
    ItemRecord kRecord{};
    SetRecordU16(kRecord, 0, usItemId);
    ItemInfoColumns kInfo;
    if (ItemInfoColumns::Find(usItemId, kInfo) && kInfo.uiItemClass == 5)
        for (uint32_t uiSlot : {5u, 11u, 17u})
            SetRecordU16(kRecord, uiSlot, kNoItemId);
    ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
    if (spItem && spItem->GetOptionListOffset() >= 0)
        spItem->GetRecordForChange()[static_cast<size_t>(spItem->GetOptionListOffset())] = 1;
    return spItem;
}

ItemObjectPtr ReadItemEntry(ByteReader& rkReader, uint16_t& rusLocation, uint32_t& ruiLength)
{
    return ReadEntry(rkReader, rusLocation, ruiLength, false);
}

// Differs from ReadItemEntry in one case: an item whose class is above the last known one is not
// stepped over by the sender's length, and its length stays 5.
ItemObjectPtr ReadStorageItemEntry(ByteReader& rkReader, uint16_t& rusLocation, uint32_t& ruiLength)
{
    return ReadEntry(rkReader, rusLocation, ruiLength, true);
}

// For items sent without the length byte and location: the data starts with the id, so the base
// length is 2, not 5. The length is set even when no object results.
ItemObjectPtr CreateItem(ByteReader& rkReader, uint32_t& ruiLength)
{
    uint32_t uiData = 0;
    bool bKnownClass = false;
    uint32_t uiClass = 0;
    ItemObjectPtr spItem = ReadIdAndData(rkReader, uiData, bKnownClass, uiClass);
    ruiLength = bKnownClass ? 2 + uiData : 2;
    return spItem;
}

// These are the three classes that Inventory::IsCompatibleWithEquipped checks against each other.
bool IsHandEquipClass(const ItemInfoColumns& kRow)
{
    return kRow.uiItemClass == 5 || kRow.uiItemClass == 7 || kRow.uiItemClass == 26;
}

namespace
{
bool KindIn(const ItemInfoColumns& kRow, std::initializer_list<uint32_t> kKinds)
{
    return std::find(kKinds.begin(), kKinds.end(), kRow.uiWeaponKind) != kKinds.end();
}
}  // namespace

// The group tests exclude one another, so a row fits at most one. Kind 4 falls here with hand flag
// 0 and into group 70 with another flag; kind 16 with hand flag 0 fits none.
bool IsWeaponGroup10(const ItemInfoColumns& kRow) { return kRow.ucHandFlag == 0 && KindIn(kRow, {1, 4, 5, 6, 7, 8, 9, 13}); }
bool IsWeaponGroup20(const ItemInfoColumns& kRow) { return kRow.ucHandFlag != 0 && KindIn(kRow, {1, 5, 6, 7, 8, 9, 13}); }
bool IsWeaponGroup30(const ItemInfoColumns& kRow) { return kRow.uiWeaponKind == 2; }
bool IsWeaponGroup40(const ItemInfoColumns& kRow) { return kRow.uiWeaponKind == 10; }
bool IsWeaponGroup60(const ItemInfoColumns& kRow) { return KindIn(kRow, {3, 11}); }
bool IsWeaponGroup70(const ItemInfoColumns& kRow) { return kRow.ucHandFlag != 0 && kRow.uiWeaponKind == 4; }
bool IsWeaponGroup80(const ItemInfoColumns& kRow) { return kRow.ucHandFlag != 0 && kRow.uiWeaponKind == 16; }
