#pragma once
// The record containers of the friend, friend summon, promise, kingdom quest and party matching
// windows, the records as messages carry them, and the 32-bit status word that friend, promise
// and guild member records share (online flag and the local date and hour of the last logout).
// Records are byte-aligned little-endian layouts kept as their bytes. Lookups by name compare all
// 16 name bytes. Containers answer 1 when a record was added, 2 when one was updated and 0 when
// the list is full. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <span>
#include <string>

// A 16-byte zero-padded character name; all 16 bytes count in comparisons.
struct CharNameKey
{
    static constexpr size_t kSize = 16;
    uint8_t aucBytes[kSize] = {};

    // The text cut to 16 bytes and zero-padded.
    static CharNameKey FromText(std::string_view kText);
    static CharNameKey FromBytes(const uint8_t* pucBytes);
    void Clear() { std::memset(aucBytes, 0, kSize); }
    // At most 16 bytes of a terminated text, zero-padded (null: cleared).
    void Set(const char* pcName);
    // The name as a terminated text of at most 16 characters.
    void CopyTo(char (&acOut)[kSize + 1]) const;
    bool IsEmpty() const;
    // The name for display: up to the first zero byte, at most 16 bytes.
    std::string Text() const;
    bool operator==(const CharNameKey& kOther) const { return std::memcmp(aucBytes, kOther.aucBytes, kSize) == 0; }
};

namespace StatusWord
{
constexpr uint32_t kDovera = 0x1;
constexpr uint32_t kKeptBits = 0xFC000000u;

// Writes the local year, month, day and hour of the time into bits 1-25, clears bit 0 and keeps
// bits 26-31.
void StampAt(uint32_t& uiWord, int64_t iTime);
void StampNow(uint32_t& uiWord);
inline uint32_t GetYear(uint32_t uiWord) { return (uiWord >> 1) & 0x7FF; }
inline uint32_t GetMonth(uint32_t uiWord) { return (uiWord >> 12) & 0xF; }
inline uint32_t GetDay(uint32_t uiWord) { return (uiWord >> 16) & 0x1F; }
inline uint32_t GetHour(uint32_t uiWord) { return (uiWord >> 21) & 0x1F; }
}  // namespace StatusWord

// True when the word is online, or its last logout plus 120 hours lies after the time.
bool IsActiveWithinFiveDays(uint32_t uiWord, int64_t iNow);
bool IsActiveWithinFiveDays(uint32_t uiWord);

namespace CommunityDetail
{
inline uint32_t ReadU32(const uint8_t* pucBytes)
{
    return static_cast<uint32_t>(pucBytes[0]) | (static_cast<uint32_t>(pucBytes[1]) << 8) |
           (static_cast<uint32_t>(pucBytes[2]) << 16) | (static_cast<uint32_t>(pucBytes[3]) << 24);
}
inline void WriteU32(uint8_t* pucBytes, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        pucBytes[i] = static_cast<uint8_t>(uiValue >> (8 * i));
}
// The text of a fixed field up to its first zero byte.
std::string FieldText(const uint8_t* pucField, size_t uiSize);
}  // namespace CommunityDetail

// A friend as the friend messages carry it (68 bytes).
struct FriendRecord
{
    static constexpr size_t kSize = 68;
    uint8_t aucBytes[kSize] = {};

    uint32_t GetStatus() const { return CommunityDetail::ReadU32(aucBytes); }
    void SetStatus(uint32_t uiWord) { CommunityDetail::WriteU32(aucBytes, uiWord); }
    CharNameKey GetName() const { return CharNameKey::FromBytes(aucBytes + 4); }
    void SetName(const CharNameKey& kName) { std::memcpy(aucBytes + 4, kName.aucBytes, 16); }
    uint8_t GetClass() const { return aucBytes[20]; }
    uint8_t GetLevel() const { return aucBytes[21]; }
    uint8_t GetFlag() const { return aucBytes[22]; }
    const uint8_t* GetMapName() const { return aucBytes + 24; }
    // The third column's text, cut at its 32-byte field.
    std::string GetText() const { return CommunityDetail::FieldText(aucBytes + 36, 32); }
};

class FriendList
{
public:
    static constexpr int kCapacity = 50;

    void Clear() { m_iCount = 0; }
    int AddOrUpdate(const FriendRecord& kRecord);
    bool Remove(const CharNameKey& kName);
    FriendRecord* Find(const CharNameKey& kName);
    bool SetDovera(const CharNameKey& kName);
    bool StampLogout(int iIndex);
    bool StampLogoutByName(const CharNameKey& kName);
    bool SetMapName(const CharNameKey& kName, const uint8_t (&aucMapName)[12]);
    bool SetFlag(const CharNameKey& kName, uint8_t uiFlag);
    bool SetLevel(const CharNameKey& kName, uint8_t uiLevel);
    // The friend list message: a count byte, then that many records; the list is emptied first.
    // False when the message holds fewer records than its count.
    bool ApplyMessage(std::span<const uint8_t> kMessage);

    int GetCount() const { return m_iCount; }
    const FriendRecord* GetAt(int iIndex) const;

private:
    int FindIndex(const CharNameKey& kName) const;

    int m_iCount = 0;
    std::array<FriendRecord, kCapacity> m_akRecords{};
};

// A promise partner (22 bytes; also the wire form).
struct PromiseEntry
{
    static constexpr size_t kSize = 22;
    uint8_t aucBytes[kSize] = {};

    CharNameKey GetName() const { return CharNameKey::FromBytes(aucBytes); }
    void SetName(const CharNameKey& kName) { std::memcpy(aucBytes, kName.aucBytes, 16); }
    uint32_t GetStatus() const { return CommunityDetail::ReadU32(aucBytes + 16); }
    void SetStatus(uint32_t uiWord) { CommunityDetail::WriteU32(aucBytes + 16, uiWord); }
    uint8_t GetLevel() const { return aucBytes[20]; }
    void SetLevel(uint8_t uiLevel) { aucBytes[20] = uiLevel; }
};

class PromiseList
{
public:
    static constexpr int kCapacity = 20;

    PromiseList();
    void Reset();
    void ResetHead();
    int AddOrUpdate(const PromiseEntry& kEntry);
    bool SetHeadOrEntry(const PromiseEntry& kEntry);
    bool RemoveName(const CharNameKey& kName);
    // The head entry (index -1) or an entry; null when neither has the name.
    PromiseEntry* Find(const CharNameKey& kName, int& iIndex);
    bool SetDovera(const CharNameKey& kName);
    bool StampLogout(const CharNameKey& kName);
    bool SetLevel(const CharNameKey& kName, uint8_t uiLevel);
    void SetHead(const PromiseEntry& kEntry) { m_kHead = kEntry; }
    // Head entry, flags (bit 0 empties the list), u16 count, entries. False only when the message
    // is shorter than its head and count; entries past its end are not read.
    bool ApplyMessage(std::span<const uint8_t> kMessage);
    // The character rename message: the entry with the old name takes the new one.
    bool Rename(const CharNameKey& kOldName, const CharNameKey& kNewName);

    const PromiseEntry& GetHead() const { return m_kHead; }
    int GetCount() const { return m_iCount; }
    const PromiseEntry* GetAt(int iIndex) const;

private:
    PromiseEntry* FindTarget(const CharNameKey& kName);

    PromiseEntry m_kHead;
    int m_iCount = 0;
    std::array<PromiseEntry, kCapacity> m_akEntries{};
};

// A kingdom quest in the list (252 bytes): the 69 bytes the server sends, keyed by their first
// 32-bit word; byte 4 and bytes 5-6 are state values; four 26-byte sub-entries at byte 84.
struct KingdomQuestRecord
{
    static constexpr size_t kSize = 252;
    static constexpr size_t kWireSize = 69;
    uint8_t aucBytes[kSize] = {};

    uint32_t GetKey() const { return CommunityDetail::ReadU32(aucBytes); }
    uint8_t GetStateByte() const { return aucBytes[4]; }
    uint16_t GetStateValue() const { return static_cast<uint16_t>(aucBytes[5] | (aucBytes[6] << 8)); }
};

class KingdomQuestList
{
public:
    static constexpr int kCapacity = 300;

    explicit KingdomQuestList(int64_t iNow = -1);
    void Reset(int64_t iNow = -1);
    // 1 when appended; 0 when full, and also when the key was present (its 69 bytes replaced).
    int AddOrUpdate(std::span<const uint8_t, KingdomQuestRecord::kWireSize> kRecord);
    // u16 count, then 69-byte records. False when the message holds fewer than its count.
    bool AddFromMessage(std::span<const uint8_t> kMessage);
    // u16 count, then 7-byte {u32 key, byte, u16}. True when every key was found.
    bool UpdateFromMessage(std::span<const uint8_t> kMessage);
    int Remove(uint32_t uiKey);

    int GetCount() const { return m_iCount; }
    const KingdomQuestRecord* GetAt(int iIndex) const;
    int64_t GetTime() const { return m_iTime; }

private:
    int FindIndex(uint32_t uiKey) const;

    int m_iCount = 0;
    std::array<KingdomQuestRecord, kCapacity> m_akRecords{};
    int64_t m_iTime = 0;
};

// A party matching entry (150 bytes; the wire form), keyed by the name at byte 6.
struct PartyMatchingRecord
{
    static constexpr size_t kSize = 150;
    uint8_t aucBytes[kSize] = {};

    CharNameKey GetName() const { return CharNameKey::FromBytes(aucBytes + 6); }
    // The entry's text, cut at its 128-byte field.
    std::string GetText() const { return CommunityDetail::FieldText(aucBytes + 22, 128); }
};

// Party matching entries in arrival order. The server adds entries at will; the list holds at
// most kCapacity of them.
class PartyMatchingList
{
public:
    static constexpr int kCapacity = 1000;

    // True when the entry was overwritten or appended; false when a new entry finds the list full.
    bool AddOrUpdate(const PartyMatchingRecord& kRecord);
    const PartyMatchingRecord* Find(const CharNameKey& kName) const;
    // Takes the entry (one Find gave) out of the list; null does nothing.
    void Unlink(const PartyMatchingRecord* pkRecord);
    bool RemoveName(const CharNameKey& kName);
    void Clear() { m_kNodes.clear(); }

    int GetCount() const { return static_cast<int>(m_kNodes.size()); }
    const std::list<PartyMatchingRecord>& GetEntries() const { return m_kNodes; }

private:
    std::list<PartyMatchingRecord> m_kNodes;
};
