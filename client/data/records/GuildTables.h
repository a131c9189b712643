#pragma once
// What the server tells the guild features about the own guild, the guild academy and the guild
// tournament: the guild and academy member tables, the rank tests on the own member record, the
// participant and tournament entry lists, the tournament slots, the message operations of the
// academy data part, and a copy of one list message. Message operations take the message body,
// check it against its length and answer whether they applied it; the owners pick the operation
// that belongs to a command. Lookups by name compare all 16 name bytes. 3137 is the server's
// success code. Main thread only.
#include "client/data/records/CommunityLists.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>

namespace GuildCodes
{
constexpr uint16_t kSuccess = 3137;
}

// A member table of fixed-size records, packed in order, keyed by the name at record byte 0.
template <size_t RecordSize, int Capacity>
class PackedMemberTable
{
public:
    static constexpr size_t kRecordSize = RecordSize;
    static constexpr int kCapacity = Capacity;

    int FindIndex(const CharNameKey& kName) const
    {
        for (int i = 0; i < m_uiCount; ++i)
            if (std::memcmp(m_aaucRecords[i].data(), kName.aucBytes, CharNameKey::kSize) == 0)
                return i;
        return -1;
    }
    int GetCount() const { return m_uiCount; }
    const uint8_t* GetAt(int iIndex) const { return iIndex >= 0 && iIndex < m_uiCount ? m_aaucRecords[iIndex].data() : nullptr; }

protected:
    uint8_t* Find(const CharNameKey& kName)
    {
        const int iIndex = FindIndex(kName);
        return iIndex >= 0 ? m_aaucRecords[iIndex].data() : nullptr;
    }
    // Finds the member named at the start of the body and hands its record and a reader past the
    // name to the change; false when the body is short or nobody has the name.
    template <class Change>
    bool ChangeNamed(std::span<const uint8_t> kBody, Change&& kChange)
    {
        ByteReader kReader(kBody);
        CharNameKey kName;
        if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
            return false;
        uint8_t* pucRecord = Find(kName);
        return pucRecord && kChange(pucRecord, kReader);
    }
    bool StoreRangeBody(std::span<const uint8_t> kBody);
    bool AppendRecord(std::span<const uint8_t> kRecord);
    bool RemoveName(const CharNameKey& kName);

    uint16_t m_uiCount = 0;
    std::array<std::array<uint8_t, RecordSize>, Capacity> m_aaucRecords{};
};

// A guild member (106 bytes; the wire form of the member messages).
namespace GuildMemberField
{
constexpr size_t kSize = 106;
constexpr size_t kGrade = 16;
constexpr size_t kValue32 = 17;
constexpr size_t kValue16 = 21;
constexpr size_t kText = 23;
constexpr size_t kTextSize = 64;
constexpr size_t kStatus = 87;
constexpr size_t kValueA = 91;
constexpr size_t kValueB = 92;
constexpr size_t kValueC = 93;
constexpr size_t kMapName = 94;
}  // namespace GuildMemberField

class GuildMemberTable : public PackedMemberTable<GuildMemberField::kSize, 400>
{
public:
    GuildMemberTable() = default;
    virtual ~GuildMemberTable() = default;

    // Message operations in slot order; the first six do nothing.
    virtual bool Handle0(std::span<const uint8_t>) { return true; }
    virtual bool Handle1(std::span<const uint8_t>) { return true; }
    virtual bool Handle2(std::span<const uint8_t>) { return true; }
    virtual bool Handle3(std::span<const uint8_t>) { return true; }
    virtual bool Handle4(std::span<const uint8_t>) { return true; }
    virtual bool Handle5(std::span<const uint8_t>) { return true; }
    // u16 (not read), u16 start, u16 n, n records: places start … start + n - 1. False when
    // start + n > 400 or the body holds fewer than n records (those it holds are still stored).
    virtual bool StoreRange(std::span<const uint8_t> kBody);
    virtual bool Append(std::span<const uint8_t> kBody);
    virtual bool Remove(std::span<const uint8_t> kBody);
    virtual bool RemoveAgain(std::span<const uint8_t> kBody) { return GuildMemberTable::Remove(kBody); }
    virtual bool SetGrade(std::span<const uint8_t> kBody);
    virtual bool SetValue32(std::span<const uint8_t> kBody);
    virtual bool SetValue16(std::span<const uint8_t> kBody);
    virtual bool SetText(std::span<const uint8_t> kBody);
    virtual bool SetDovera(std::span<const uint8_t> kBody);
    virtual bool StampLogout(std::span<const uint8_t> kBody);
    virtual bool SetValueC(std::span<const uint8_t> kBody);
    virtual bool SetValueB(std::span<const uint8_t> kBody);
    virtual bool SetMapName(std::span<const uint8_t> kBody);
    virtual bool SetValueA(std::span<const uint8_t> kBody);
    virtual bool AppendAfterName(std::span<const uint8_t> kBody);

    const uint8_t* FindMemberByName(const CharNameKey& kName) const { return GetAt(FindIndex(kName)); }
    // The first member of the old name takes the new one; false when nobody has the old name.
    bool RenameMember(const CharNameKey& kOld, const CharNameKey& kNew)
    {
        uint8_t* pucRecord = Find(kOld);
        if (pucRecord == nullptr)
            return false;
        std::memcpy(pucRecord, kNew.aucBytes, CharNameKey::kSize);
        return true;
    }
    uint8_t GetGrade(int iIndex) const { return GetAt(iIndex)[GuildMemberField::kGrade]; }
    uint32_t GetStatus(int iIndex) const { return CommunityDetail::ReadU32(GetAt(iIndex) + GuildMemberField::kStatus); }
    std::string GetText(int iIndex) const
    {
        return CommunityDetail::FieldText(GetAt(iIndex) + GuildMemberField::kText, GuildMemberField::kTextSize);
    }
};

// Rank tests on the own member record: 0 when allowed, else the refusal code.
namespace GuildRankTest
{
uint32_t MasterOnlyA(const GuildMemberTable& kTable, const CharNameKey& kOwnName);
uint32_t UpToGrade2(const GuildMemberTable& kTable, const CharNameKey& kOwnName);
uint32_t UpToGrade1A(const GuildMemberTable& kTable, const CharNameKey& kOwnName);
uint32_t UpToGrade1B(const GuildMemberTable& kTable, const CharNameKey& kOwnName);
uint32_t MasterOnlyB(const GuildMemberTable& kTable, const CharNameKey& kOwnName);
uint32_t UpToGrade1C(const GuildMemberTable& kTable, const CharNameKey& kOwnName);
}  // namespace GuildRankTest

// An academy member (105 bytes; the wire form of the academy member messages).
namespace AcademyMemberField
{
constexpr size_t kSize = 105;
constexpr size_t kGrade = 16;
constexpr size_t kText = 17;
constexpr size_t kTextSize = 64;
constexpr size_t kStatus = 81;
constexpr size_t kValueA = 85;
constexpr size_t kValueB = 86;
constexpr size_t kValueC = 87;
constexpr size_t kMapName = 88;
constexpr size_t kValue32 = 100;
constexpr size_t kByte = 104;
}  // namespace AcademyMemberField

class AcademyMemberTable : public PackedMemberTable<AcademyMemberField::kSize, 50>
{
public:
    AcademyMemberTable() = default;
    virtual ~AcademyMemberTable() = default;

    virtual bool StoreRange(std::span<const uint8_t> kBody);
    virtual bool Append(std::span<const uint8_t> kBody);
    virtual bool Remove(std::span<const uint8_t> kBody);
    virtual bool RemoveAgain(std::span<const uint8_t> kBody) { return AcademyMemberTable::Remove(kBody); }
    virtual bool SetText(std::span<const uint8_t> kBody);
    virtual bool SetDovera(std::span<const uint8_t> kBody);
    virtual bool StampLogout(std::span<const uint8_t> kBody);
    virtual bool SetValueC(std::span<const uint8_t> kBody);
    virtual bool SetValueB(std::span<const uint8_t> kBody);
    virtual bool SetMapName(std::span<const uint8_t> kBody);
    virtual bool SetValueA(std::span<const uint8_t> kBody);
    virtual bool RemoveAfterPrefix(std::span<const uint8_t> kBody);

    uint32_t GetStatus(int iIndex) const { return CommunityDetail::ReadU32(GetAt(iIndex) + AcademyMemberField::kStatus); }
    std::string GetText(int iIndex) const
    {
        return CommunityDetail::FieldText(GetAt(iIndex) + AcademyMemberField::kText, AcademyMemberField::kTextSize);
    }
};

// A guild taking part (126 bytes; the wire form), keyed by its guild number at byte 38.
struct GuildParticipantRecord
{
    static constexpr size_t kSize = 126;
    uint8_t aucBytes[kSize] = {};

    uint32_t GetKey() const { return CommunityDetail::ReadU32(aucBytes + 38); }
    uint8_t GetState() const { return aucBytes[21]; }
    uint32_t GetStateValue() const { return CommunityDetail::ReadU32(aucBytes + 34); }
};

// Participants in arrival order, at most kCapacity.
class GuildParticipantList
{
public:
    static constexpr int kCapacity = 500;

    // True when the record was overwritten or appended; false when a new one finds the list full.
    bool AddOrUpdate(const GuildParticipantRecord& kRecord);
    bool RemoveKey(uint32_t uiKey);
    bool SetState(uint32_t uiKey, uint8_t uiState, uint32_t uiValue);
    const GuildParticipantRecord* Find(uint32_t uiKey) const;
    void Clear() { m_kNodes.clear(); }
    int GetCount() const { return static_cast<int>(m_kNodes.size()); }
    const std::list<GuildParticipantRecord>& GetEntries() const { return m_kNodes; }

private:
    GuildParticipantRecord* FindMutable(uint32_t uiKey);

    std::list<GuildParticipantRecord> m_kNodes;
};

struct GuildTournamentEntry
{
    static constexpr size_t kSize = 42;
    uint8_t aucBytes[kSize] = {};
};

// Tournament entries in arrival order, at most kCapacity.
class GuildTournamentEntryList
{
public:
    static constexpr int kCapacity = 500;

    bool Append(const GuildTournamentEntry& kEntry);
    void Clear() { m_kNodes.clear(); }
    int GetCount() const { return static_cast<int>(m_kNodes.size()); }
    const std::list<GuildTournamentEntry>& GetEntries() const { return m_kNodes; }

private:
    std::list<GuildTournamentEntry> m_kNodes;
};

struct GuildTournamentSlots
{
    struct Slot
    {
        uint8_t uiByte = 0;
        uint32_t uiValue = 0;
        CharNameKey kName;
    };
    static constexpr int kSlotCount = 31;

    uint32_t uiValue32 = 0;
    uint16_t uiValue16 = 0;
    std::array<Slot, kSlotCount> akSlots{};
    uint32_t uiTrailing = 0;

    // Clears the values and every slot; the trailing value stays.
    void Reset();
};

// The academy data part's state block, zeroed at every start.
struct GuildAcademyState
{
    static constexpr size_t kTextSize = 512;
    static constexpr size_t kBlockSize = 42;

    uint32_t uiOwnKey = 0;
    CharNameKey kOwnName;
    std::array<uint32_t, 2> auiValuePair{};
    uint8_t uiStartByte = 0;
    uint8_t uiOpenByte = 0;
    uint32_t uiResultValue = 0;
    uint16_t uiValue16 = 0;
    std::array<uint32_t, 2> auiValues{};
    uint16_t uiStartOne = 0;
    uint16_t uiStartHundred = 0;
    uint8_t uiOwnState = 0;
    std::array<uint32_t, 3> auiTimes{};
    uint32_t uiOwnParticipantValue = 0;
    CharNameKey kOwnParticipantName;
    uint8_t uiOwnParticipantByte = 0;
    std::array<uint8_t, kBlockSize> aucOwnBlock1{};
    std::array<uint8_t, kBlockSize> aucOwnBlock2{};
    std::array<uint32_t, 3> auiResultCounters{};
    uint8_t uiTimedByte = 0;
    uint32_t uiTimedValue = 0;
    uint8_t uiFurtherByte = 0;
    uint32_t uiLastTime = 0;
    CharNameKey kLastName;
    std::array<char, kTextSize> acText{};
};

class GuildAcademyData
{
public:
    static constexpr size_t kNoticeSize = 512;

    GuildAcademyData() = default;
    virtual ~GuildAcademyData() = default;

    // The calendar time in seconds for the time values; the system clock unless replaced.
    void SetClock(std::function<int64_t()> kClock) { m_kClock = std::move(kClock); }
    // How the owner reads the opening message (from body byte 2) into the state block. No owner in
    // the program reaches this base opening: the game's guild record (GuildTournamentInfo) reads
    // the guild profile (29/25) with its own handler, and the academy controller's data uses none
    // of these message operations; the reader stays unset there.
    void SetOpenStateReader(std::function<void(std::span<const uint8_t>, GuildAcademyState&)> kReader)
    {
        m_kOpenStateReader = std::move(kReader);
    }

    // Message operations in slot order.
    virtual bool Start(std::span<const uint8_t> kBody);
    virtual bool Handle1(std::span<const uint8_t>) { return true; }
    virtual bool Handle2(std::span<const uint8_t>) { return true; }
    virtual bool Handle3(std::span<const uint8_t>) { return true; }
    virtual bool Handle4(std::span<const uint8_t>) { return true; }
    virtual bool Open(std::span<const uint8_t> kBody);
    virtual bool IsSuccessAt8(std::span<const uint8_t> kBody);
    virtual bool SetTimedByte(std::span<const uint8_t> kBody);
    virtual bool Close(std::span<const uint8_t> kBody);
    virtual bool SetValuePair(std::span<const uint8_t> kBody);
    virtual bool SetValuePairAgain(std::span<const uint8_t> kBody) { return GuildAcademyData::SetValuePair(kBody); }
    virtual bool SetNamedText(std::span<const uint8_t> kBody);
    virtual bool SetOpenByte(std::span<const uint8_t> kBody);
    virtual bool IsSuccess(std::span<const uint8_t> kBody);
    virtual bool ApplyParticipantList(std::span<const uint8_t> kBody);
    virtual bool UpdateParticipant(std::span<const uint8_t> kBody);
    virtual bool MarkParticipant(std::span<const uint8_t> kBody);
    virtual bool ApplyResult(std::span<const uint8_t> kBody);
    virtual bool ClearOwnState(std::span<const uint8_t> kBody);
    virtual bool SetNotice(std::span<const uint8_t> kBody);

    // Second flag 1, the five further values 0, the guild name (null: "Unknown"), the two 16-bit
    // values 0 and 50, the 13-byte block and the notice emptied.
    void ResetGuild(const CharNameKey* pkName);

    bool IsActive() const { return m_uiActive != 0; }
    bool HasSecondFlag() const { return m_uiSecondFlag != 0; }
    const GuildAcademyState& GetState() const { return m_kState; }
    const GuildParticipantList& GetParticipants() const { return m_kParticipants; }
    const CharNameKey& GetGuildName() const { return m_kGuildName; }
    const std::array<uint16_t, 2>& GetGuildValues() const { return m_auiGuildValues; }
    std::string GetNotice() const { return std::string(m_acNotice.data()); }
    std::string GetText() const { return std::string(m_kState.acText.data()); }

protected:
    uint32_t NowValue() const;

    uint32_t m_uiActive = 0;
    GuildAcademyState m_kState;
    GuildParticipantList m_kParticipants;
    uint32_t m_uiSecondFlag = 0;
    CharNameKey m_kGuildName;
    std::array<uint16_t, 2> m_auiGuildValues{};
    std::array<uint8_t, 13> m_aucGuildBlock{};
    std::array<char, kNoticeSize> m_acNotice{};
    struct FurtherValues
    {
        uint32_t uiA = 0;
        uint32_t uiB = 0;
        uint16_t uiC = 0;
        uint32_t uiD = 0;
        uint32_t uiE = 0;
    } m_kFurther;

private:
    std::function<int64_t()> m_kClock;
    std::function<void(std::span<const uint8_t>, GuildAcademyState&)> m_kOpenStateReader;
};

// A copy of the last list message of 42-byte entries: a 7-byte header whose u16 at byte 5 counts
// the entries, then the entries.
class RecordList
{
public:
    static constexpr size_t kHeaderSize = 7;
    static constexpr size_t kEntrySize = 42;

    RecordList() = default;
    virtual ~RecordList() = default;

    virtual bool Handle0(std::span<const uint8_t>) { return true; }
    // False unless the u16 at byte 0 is 3137 and the header is there. The count is clamped to
    // the entries the message holds, and the copy's header says that count.
    virtual bool Store(std::span<const uint8_t> kMessage);
    virtual bool Handle2(std::span<const uint8_t>) { return true; }

    uint32_t GetCapacity() const { return m_uiCapacity; }
    const uint8_t* GetBuffer() const { return m_pucBuffer.get(); }
    uint16_t GetEntryCount() const;
    const uint8_t* GetEntry(uint32_t uiIndex) const;

private:
    uint32_t m_uiCapacity = 0;
    std::unique_ptr<uint8_t[]> m_pucBuffer;
};
