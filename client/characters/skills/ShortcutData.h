#pragma once
// What the player has put on the quick-slot bars: 100 entries, each a skill, an action, an item
// (by id) or a bag slot. The server keeps them compressed in a 1024-byte block (32-bit length L,
// then L bytes of a zlib stream of the image, zero-filled); a new character starts from a
// per-class defaults file. Reading checks everything from outside: L of at least 1 and 4 + L at
// most 1024, an image of at most 4096 bytes with the stamp, indexes below 100, kinds 1-5, data
// lengths of exactly 2, 12, 2 and 4 bytes for kinds 1, 2, 4 and 5, every record inside the image.
// A block whose compressed image would not fit (L of 1020 or more) is not built: the changed
// flag stays set and a line goes to the debug output. One program-wide instance (Get); Reset
// serves tests. Main thread only.
#include "client/characters/items/ItemObject.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class ShortcutEntry : public NiRefObject
{
public:
    virtual uint32_t GetKind() const = 0;
    // Appends the entry's data; answers the bytes written.
    virtual uint32_t WriteData(std::vector<uint8_t>& rkOut) const = 0;
    // Reads exactly the kind's data (the caller has checked the declared length); answers the
    // bytes read, 0 when they are not there.
    virtual uint32_t ReadData(ByteReader& rkReader) = 0;
    virtual bool IsLearnedSkill() const { return false; }
};

class SkillShortcut final : public ShortcutEntry
{
public:
    uint32_t GetKind() const override { return 1; }
    uint32_t WriteData(std::vector<uint8_t>& rkOut) const override;
    uint32_t ReadData(ByteReader& rkReader) override;
    // The id is in the learned skill list.
    bool IsLearnedSkill() const override;
    uint16_t m_usSkillId = 0xFFFF;
};

class ActionShortcut final : public ShortcutEntry
{
public:
    uint32_t GetKind() const override { return 2; }
    uint32_t WriteData(std::vector<uint8_t>& rkOut) const override;
    uint32_t ReadData(ByteReader& rkReader) override;
    std::array<uint32_t, 3> m_auiValues{};
};

class PlainShortcut final : public ShortcutEntry
{
public:
    uint32_t GetKind() const override { return 3; }
    uint32_t WriteData(std::vector<uint8_t>&) const override { return 0; }
    uint32_t ReadData(ByteReader&) override { return 0; }
};

class ItemShortcut final : public ShortcutEntry
{
public:
    uint32_t GetKind() const override { return 4; }
    // The held item's id, or the kept id while no item is held (the record stays readable).
    uint32_t WriteData(std::vector<uint8_t>& rkOut) const override;
    // Keeps the id and lets go of the held item.
    uint32_t ReadData(ByteReader& rkReader) override;
    uint16_t m_usItemId = 0xFFFF;
    ItemObjectPtr m_spItem;
};

class BagSlotShortcut final : public ShortcutEntry
{
public:
    uint32_t GetKind() const override { return 5; }
    uint32_t WriteData(std::vector<uint8_t>& rkOut) const override;
    uint32_t ReadData(ByteReader& rkReader) override;
    uint32_t m_uiBagSlot = 0;
};

using ShortcutEntryPtr = NiRefPtr<ShortcutEntry>;

class ShortcutData
{
public:
    static constexpr uint32_t kEntryCount = 100;
    static constexpr uint32_t kStamp = 0x0B0507D6;
    static constexpr uint32_t kMaxImageSize = 4096;
    static constexpr uint32_t kBlockSize = 1024;

    static ShortcutData& Get();
    static void Reset();

    void ClearEntries();
    // A new entry of kind 1-5; null for another kind.
    static ShortcutEntryPtr CreateEntry(uint32_t uiKind);
    // Replaces entry index (0-99) and sets the changed flag; a larger index does nothing.
    void SetEntry(ShortcutEntry* pkEntry, uint32_t uiIndex);
    ShortcutEntry* GetEntry(uint32_t uiIndex) const { return uiIndex < kEntryCount ? m_aspEntries[uiIndex].get() : nullptr; }

    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool bChanged) { m_bChanged = bChanged; }
    bool IsOptionsChanged() const { return m_bOptionsChanged; }
    void SetModified(bool bModified) { m_bOptionsChanged = bModified; }

    // The uncompressed image of the entries that are written (see the .cpp).
    std::vector<uint8_t> BuildImage() const;
    // Parses an image: releases all entries first; false on any bad field (the entries read so
    // far stay), else the validation's answer is ignored and true. Sets the changed flag per entry.
    bool ParseImage(std::span<const uint8_t> kImage);
    // The 1024-byte block: 32-bit L and the compressed image, zero-filled. False (block untouched)
    // when compression fails or 4 + L would not stay below 1024.
    bool WriteToStream(std::array<uint8_t, kBlockSize>& rkBlock) const;
    // Reads a block (or any bytes holding L and the stream): L of 0, 4 + L above 1024, a stream
    // that does not inflate, an image above 4096 bytes or a bad image fail.
    bool ReadFromStream(ByteReader kReader);
    // Inflates a defaults file and parses it; false when it does not open or parse.
    bool LoadFile(const char* pcPath);
    // Writes the image, deflated, as a defaults file (what LoadFile reads); false on a failure.
    bool SaveFile(const char* pcPath) const;
    // The periodic save: when the changed flag is set, builds the block and clears the flag;
    // a block that cannot be built keeps the flag and logs. True when a block was built.
    bool TakeChangedBlock(std::array<uint8_t, kBlockSize>& rkBlock);

    // Releases kind-1 entries whose skill is neither learned nor in 29100-29199.
    void DropUnknownSkills();
    // Kind-5 references to b become a; unless one-way, references to a become b (one pass). A
    // reference that moved sets the changed flag, so the server keeps the new bag slots.
    void SwapBagSlotRefs(uint32_t uiSlotA, uint32_t uiSlotB, bool bOneWay);
    // Item entries hold the own item of their id (or a display item); bag-slot entries stay only
    // on a class-24 item. True when nothing was dropped and no item entry had id 0xFFFF; false at
    // once for an item id without ItemInfo row.
    bool ValidateEntries();

private:
    ShortcutData() = default;

    std::array<ShortcutEntryPtr, kEntryCount> m_aspEntries;
    bool m_bChanged = false;
    bool m_bOptionsChanged = false;
};
