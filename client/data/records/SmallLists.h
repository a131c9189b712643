#pragma once
// Small fixed-capacity lists that message handlers and windows share. Each keeps its entries
// packed in insertion order: removal moves the later entries down by one. Main thread only.
#include <array>
#include <cstdint>

// A name and a 16-bit value; the 16 name bytes are compared whole (bytes after a terminator
// count too).
struct ChatBlockEntry
{
    uint8_t aucName[16] = {};
    uint16_t uiValue = 0;
};

class ChatBlockList
{
public:
    static constexpr int kCapacity = 100;

    ChatBlockList() = default;
    void Clear() { m_iCount = 0; }
    // 2 when an entry of the same name was overwritten, 1 when appended, 0 when full.
    int AddOrUpdate(const ChatBlockEntry& kEntry);
    // Removes the first entry with these 16 name bytes; false when there is none.
    bool Remove(const uint8_t (&aucName)[16]);
    const ChatBlockEntry* FindByName(const uint8_t (&aucName)[16]) const;
    int GetCount() const { return m_iCount; }
    const ChatBlockEntry* GetAt(int iIndex) const;

private:
    int FindIndex(const uint8_t (&aucName)[16]) const;

    int m_iCount = 0;
    std::array<ChatBlockEntry, kCapacity> m_akEntries{};
};

// 16-byte records keyed by their first little-endian 32-bit word.
class ItemEntryList
{
public:
    static constexpr int kCapacity = 24;
    static constexpr int kEntrySize = 16;

    // The one list of the client.
    static ItemEntryList& Get();

    // Appends the 16 bytes; false when the list holds 24 records.
    bool Add(const uint8_t (&aucRecord)[kEntrySize]);
    // Removes the first record with this key; false when none.
    bool Remove(uint32_t uiKey);
    const uint8_t* FindByKey(uint32_t uiKey) const;
    // The record at the index, null unless 0 <= index < count.
    const uint8_t* GetAt(int iIndex) const;
    int GetCount() const { return m_iCount; }
    void Reset() { m_iCount = 0; }

private:
    static uint32_t KeyOf(const uint8_t* pucRecord);

    std::array<std::array<uint8_t, kEntrySize>, kCapacity> m_aaucEntries{};
    int m_iCount = 0;
};
