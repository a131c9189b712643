#pragma once
// Items as the server describes them. An ItemObject is a reference-counted engine object holding
// one 103-byte ItemRecord (item id at byte 0, class data laid out by the item's class from byte 2)
// and the columns of the item's "ItemInfo.qzt" row; the class (0-27) comes from that row.
//
// Readers (ReadItemEntry, ReadStorageItemEntry, CreateItem) walk outside bytes with the bounded
// reader: class data is copied only into the record's 101 class bytes (class 13 keeps at most 10
// entries, class 15 at most 12, option lists at most 8 options) and only from bytes the message
// holds; the reported length always follows the wire count so callers step over the entry. An
// entry whose counted bytes run past the message gives no object. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>

constexpr uint32_t kItemRecordSize = 103;
constexpr uint16_t kNoItemId = 0xFFFF;
constexpr uint32_t kLastItemClass = 27;
constexpr uint32_t kMaxItemOptions = 8;

using ItemRecord = std::array<uint8_t, kItemRecordSize>;

// The "ItemInfo.qzt" columns the item code reads.
struct ItemInfoColumns
{
    uint16_t usItemId = kNoItemId;
    char acInternalName[33] = {};  // byte 2
    uint32_t uiUseKind = 0;        // byte 98 (its low byte compares kinds)
    uint32_t uiItemClass = 0;      // byte 102
    uint32_t uiMaxStack = 0;       // byte 106
    uint8_t ucHandFlag = 0;        // byte 114
    uint32_t uiWeaponKind = 0;     // byte 219

    static bool Read(ByteReader kReader, ItemInfoColumns& kRow);
    // The row of the id in the loaded table; false without table or row.
    static bool Find(uint16_t usItemId, ItemInfoColumns& kRow);
};

// A weapon's three title slots in its record: at each offset a 16-bit title (monster) id, 0xFFFF
// for an empty slot, then a 32-bit value whose low 28 bits count the kills.
inline constexpr uint32_t kWeaponTitleSlotOffsets[] = {5, 11, 17};
inline constexpr uint32_t kWeaponTitleCountMask = 0x0FFFFFFF;

// Little-endian fields of a record; offsets past the record read 0 and write nothing.
uint16_t RecordU16(const ItemRecord& kRecord, uint32_t uiOffset);
uint32_t RecordU32(const ItemRecord& kRecord, uint32_t uiOffset);
void SetRecordU16(ItemRecord& kRecord, uint32_t uiOffset, uint16_t usValue);
void SetRecordU32(ItemRecord& kRecord, uint32_t uiOffset, uint32_t uiValue);

class ItemObject;
// Whether the item is a weapon (class 5) with a title (monster id) in any of its title slots; false
// for null.
bool CarriesWeaponTitle(const ItemObject* pkItem);

class ItemObject : public NiRefObject
{
public:
    // Copies the record and looks up the id's ItemInfo and ItemViewInfo rows.
    explicit ItemObject(const ItemRecord& kRecord);

    virtual uint32_t GetItemClass() const = 0;
    virtual void SetCount(uint8_t) {}
    virtual uint32_t GetCount() const { return 1; }
    virtual uint32_t GetMaxStack() const { return m_bHasInfo ? m_kInfo.uiMaxStack : 0; }
    virtual bool IsUsable() const { return true; }
    // Same item id, and the other's row has the same use-kind byte.
    virtual bool IsSameKind(const ItemObject& kOther) const;
    virtual uint32_t GetRecordSize() const = 0;
    virtual bool IsStack() const { return GetCount() > 1; }
    virtual uint32_t GetUpgradeLevel() const { return 0; }
    // Record offset of the expiry, option list or stat marks; -1 when the class has none.
    virtual int32_t GetExpiryOffset() const { return -1; }
    virtual int32_t GetOptionListOffset() const { return -1; }
    virtual int32_t GetStatMarksOffset() const { return -1; }

    uint16_t GetItemId() const { return RecordU16(m_kRecord, 0); }
    const ItemRecord& GetRecord() const { return m_kRecord; }
    ItemRecord& GetRecordForChange() { return m_kRecord; }
    const ItemInfoColumns* GetInfo() const { return m_bHasInfo ? &m_kInfo : nullptr; }
    bool HasViewRow() const { return m_bHasView; }

protected:
    ItemRecord m_kRecord{};
    ItemInfoColumns m_kInfo;
    bool m_bHasInfo = false;
    bool m_bHasView = false;
};

using ItemObjectPtr = NiRefPtr<ItemObject>;

// Class 26: a 32-bit value at record byte 2 and the charged value of its ChargedEffect row.
class ChargedValueItem final : public ItemObject
{
public:
    explicit ChargedValueItem(const ItemRecord& kRecord) : ItemObject(kRecord) {}
    uint32_t GetItemClass() const override { return 26; }
    uint32_t GetRecordSize() const override { return 6; }
    uint32_t GetValue() const { return RecordU32(m_kRecord, 2); }
    void SetValue(uint32_t uiValue) { SetRecordU32(m_kRecord, 2, uiValue); }
    uint16_t GetChargedValue() const { return m_usChargedValue; }
    // The 16-bit value of the ChargedEffect row named like the item, when that row is of kind 28.
    void InitChargedValue();

private:
    uint16_t m_usChargedValue = 0;
};

// Null for the empty id, an id without ItemInfo row, or a class above 27.
ItemObjectPtr CreateItemFromRecord(const ItemRecord& kRecord);
// A display item: zeroed record with the id; weapons get empty title slots, option lists the
// shown flag with no options.
ItemObjectPtr CreateItemById(uint16_t usItemId);

// One entry of an item message: length byte, 16-bit location, 16-bit id, class data. The
// location is always reported; ruiLength is the entry's wire length.
ItemObjectPtr ReadItemEntry(ByteReader& rkReader, uint16_t& rusLocation, uint32_t& ruiLength);
// The same layout; a class above 27 counts only the 5 header bytes.
ItemObjectPtr ReadStorageItemEntry(ByteReader& rkReader, uint16_t& rusLocation, uint32_t& ruiLength);
// A compact entry: 16-bit id, class data; ruiLength counts both.
ItemObjectPtr CreateItem(ByteReader& rkReader, uint32_t& ruiLength);

// Classes 5, 7 and 26 are held in the hands.
bool IsHandEquipClass(const ItemInfoColumns& kRow);
bool IsWeaponGroup10(const ItemInfoColumns& kRow);
bool IsWeaponGroup20(const ItemInfoColumns& kRow);
bool IsWeaponGroup30(const ItemInfoColumns& kRow);
bool IsWeaponGroup40(const ItemInfoColumns& kRow);
bool IsWeaponGroup60(const ItemInfoColumns& kRow);
bool IsWeaponGroup70(const ItemInfoColumns& kRow);
bool IsWeaponGroup80(const ItemInfoColumns& kRow);
