#pragma once
// The academy's member list: up to 50 records of 105 bytes in the order the server gave, held by
// a node of the packet-listener tree (the academy controller's child) that follows the member
// messages of department 38 and reports each change as event 69 (and texts as event 24) up the
// tree. Counts and pages are checked against the message that carries them; names are 16-byte
// fields compared whole. One list at a time (GetGuildAcademyMemberTable). Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/data/records/CommunityLists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace AcademyRecord
{
constexpr size_t kSize = 105;
constexpr size_t kText = 17;
constexpr size_t kTextSize = 64;
constexpr size_t kState = 81;
constexpr size_t kClass = 85;
constexpr size_t kLevel = 86;
constexpr size_t kByte87 = 87;
constexpr size_t kValues = 88;
constexpr size_t kDate = 100;
}  // namespace AcademyRecord

class GuildAcademyMemberTable
{
public:
    static constexpr int kCapacity = 50;
    using Record = std::array<uint8_t, AcademyRecord::kSize>;

    int GetCount() const { return m_usCount; }
    void SetCount(int iCount) { m_usCount = static_cast<uint16_t>(iCount < 0 ? 0 : iCount > kCapacity ? kCapacity : iCount); }
    const uint8_t* GetAt(int iIndex) const { return iIndex >= 0 && iIndex < m_usCount ? m_akRecords[iIndex].data() : nullptr; }
    int FindIndex(const CharNameKey& kName) const;

    // Records first .. first + n - 1 from packed 105-byte records; refused as a whole when
    // first + n passes 50. The count grows to cover the page.
    bool SetPage(uint32_t uiFirst, uint32_t uiCount, std::span<const uint8_t> kRecords);
    bool AddMember(std::span<const uint8_t> kRecord);
    bool RemoveMember(const CharNameKey& kName);
    // The record of the old name takes the new name.
    bool Rename(const CharNameKey& kOld, const CharNameKey& kNew);
    bool SetDovera(const CharNameKey& kName);
    // State bit 0 cleared, the local date and hour of the time stored.
    bool SetOffline(const CharNameKey& kName, int64_t iTime);
    bool SetValues88(const CharNameKey& kName, std::span<const uint8_t> kTwelve);
    // At most 63 bytes of the text and the terminator.
    bool SetText(const CharNameKey& kName, const std::string& kText);
    bool SetByteAt(const CharNameKey& kName, size_t uiOffset, uint8_t ucValue);
    int CountDovera() const;

    static CharNameKey NameOf(const uint8_t* pucRecord) { return CharNameKey::FromBytes(pucRecord); }
    static uint32_t StateOf(const uint8_t* pucRecord);
    static uint32_t DateOf(const uint8_t* pucRecord);

private:
    uint8_t* Find(const CharNameKey& kName);
    static void TerminateText(uint8_t* pucRecord);

    uint16_t m_usCount = 0;
    std::array<Record, kCapacity> m_akRecords{};
};

// What the list needs of parts above it; an unset hook does nothing (false).
struct GuildAcademyMemberListHooks
{
    // The academy selection window is shown (a changed list asks for a fresh selection list).
    std::function<bool()> kSelectWinShown;
    // The guild login notice option of the guild member menu.
    std::function<bool()> kLoginNoticeOn;
};

class GuildAcademyMemberList final : public PgEventNode
{
public:
    static constexpr int kEventNotice = 24;
    static constexpr int kEventRefresh = 69;

    static GuildAcademyMemberListHooks& GetHooks();

    // Makes itself the list (a previous one loses the program's reference).
    explicit GuildAcademyMemberList(PgEventNode* pkParent = nullptr);

    void OnFinish() override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    GuildAcademyMemberTable& GetTable() { return m_kTable; }
    const std::string& GetLastNotice() const { return m_kNotice; }
    // The clock of the logout stamps (tests).
    void SetClock(std::function<int64_t()> kClock) { m_kClock = std::move(kClock); }

private:
    void Print(const std::string& kText);
    void Refresh();
    void CheckSelection();
    bool TakeAcademyMessage(int iCommand, ByteReader kReader);

    GuildAcademyMemberTable m_kTable;
    std::string m_kNotice;
    std::function<int64_t()> m_kClock;
};

GuildAcademyMemberList* GetGuildAcademyMemberList();
// The list's table, or null without a list.
GuildAcademyMemberTable* GetGuildAcademyMemberTable();
// Finishes the list and drops the program's reference.
void ReleaseGuildAcademyMemberList();
