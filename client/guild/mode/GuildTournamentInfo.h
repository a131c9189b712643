#pragma once
// GuildTournamentInfo: the player's own guild as the guild controller keeps it: the in-guild
// flag, the guild's 843-byte profile (the wire form of 4/18 and 29/25), the guild-war list
// (128-byte entries keyed by the declaring guild's id) and the current page of war records
// (42-byte records), with the tests other parts ask of them (at war, tournament opponent, the
// player's rank). Both lists are capped; counts from the server are clamped to what a message
// holds. Main thread only.
#include "client/characters/guild/GuildStanding.h"
#include "client/data/records/CommunityLists.h"

#include <array>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <vector>

namespace GuildProfileField
{
constexpr size_t kSize = 843;
constexpr size_t kId = 0;
constexpr size_t kName = 4;
constexpr size_t kValueA = 20;
constexpr size_t kValueB = 24;
constexpr size_t kCreationByte = 28;
constexpr size_t kByte29 = 29;
constexpr size_t kWarValue = 30;
constexpr size_t kValue44 = 44;
constexpr size_t kValue46 = 46;
constexpr size_t kWarState = 48;
constexpr size_t kWarTimes = 49;     // three 32-bit times
constexpr size_t kWarOtherId = 61;
constexpr size_t kWarByte = 81;
constexpr size_t kWarBlock1 = 82;
constexpr size_t kWarBlock2 = 124;
constexpr size_t kWins = 166;
constexpr size_t kLosses = 170;
constexpr size_t kDraws = 174;
constexpr size_t kNoteByte = 178;
constexpr size_t kNoteTime = 179;
constexpr size_t kNoticeTime = 311;
constexpr size_t kNoticeWriter = 315;
constexpr size_t kNotice = 331;
constexpr size_t kNoticeSize = 512;
}  // namespace GuildProfileField

namespace GuildWarEntryField
{
constexpr size_t kSize = 128;
constexpr size_t kOtherId = 0;
constexpr size_t kOtherName = 4;
constexpr size_t kByte20 = 20;
constexpr size_t kState = 21;
constexpr size_t kDuration = 22;
constexpr size_t kTimes = 26;
constexpr size_t kStateValue = 34;
constexpr size_t kKey = 38;
constexpr size_t kBlock1 = 42;
constexpr size_t kBlock2 = 84;
constexpr size_t kBlockSize = 42;
}  // namespace GuildWarEntryField

struct GuildWarEntry
{
    std::array<uint8_t, GuildWarEntryField::kSize> aucBytes{};

    uint32_t GetKey() const { return CommunityDetail::ReadU32(aucBytes.data() + GuildWarEntryField::kKey); }
    int32_t GetOtherId() const
    {
        return static_cast<int32_t>(CommunityDetail::ReadU32(aucBytes.data() + GuildWarEntryField::kOtherId));
    }
    uint8_t GetState() const { return aucBytes[GuildWarEntryField::kState]; }
    uint32_t GetDuration() const { return CommunityDetail::ReadU32(aucBytes.data() + GuildWarEntryField::kDuration); }
    std::string GetOtherName() const { return CharNameKey::FromBytes(aucBytes.data() + GuildWarEntryField::kOtherName).Text(); }
};

struct GuildWarRecord
{
    static constexpr size_t kSize = 42;
    std::array<uint8_t, kSize> aucBytes{};
};

class GuildTournamentInfo final : public GuildStanding
{
public:
    static constexpr size_t kWarListCapacity = 500;
    static constexpr size_t kWarRecordCapacity = 100;

    GuildTournamentInfo() = default;

    // The in-guild flag (non-zero while the player belongs to a guild).
    bool IsRunning() const { return m_uiInGuild != 0; }
    void SetInGuild(bool bInGuild) { m_uiInGuild = bInGuild ? 1 : 0; }

    const std::array<uint8_t, GuildProfileField::kSize>& GetProfile() const { return m_aucProfile; }
    std::array<uint8_t, GuildProfileField::kSize>& Profile() { return m_aucProfile; }
    int32_t GetGuildId() const { return static_cast<int32_t>(CommunityDetail::ReadU32(m_aucProfile.data())); }
    CharNameKey GetGuildName() const { return CharNameKey::FromBytes(m_aucProfile.data() + GuildProfileField::kName); }
    uint32_t GetProfileU32(size_t uiOffset) const { return CommunityDetail::ReadU32(m_aucProfile.data() + uiOffset); }
    void SetProfileU32(size_t uiOffset, uint32_t uiValue) { CommunityDetail::WriteU32(m_aucProfile.data() + uiOffset, uiValue); }
    // The notice text (at most 511 characters).
    std::string GetNotice() const;

    // War list: an entry with a key already present replaces that entry in place; a new one is
    // appended unless the list is full (false).
    bool AddOrReplaceWar(const GuildWarEntry& kEntry);
    bool RemoveWarKey(uint32_t uiKey);
    GuildWarEntry* FindWarKey(uint32_t uiKey);
    void ClearWars() { m_kWars.clear(); }
    const std::list<GuildWarEntry>& GetWars() const { return m_kWars; }

    std::vector<GuildWarRecord>& WarRecords() { return m_kWarRecords; }
    const std::vector<GuildWarRecord>& GetWarRecords() const { return m_kWarRecords; }

    // A war entry has the guild as the other side.
    bool IsInWarList(int32_t iGuildId) const override;
    // ... and is at war (state 2).
    bool IsAtWarWith(int32_t iGuildId) const override;
    bool IsAtWar() const;
    // The current tournament opponent while a match runs (match state 2).
    bool IsTournamentOpponent(int32_t iGuildId) const override
    {
        return iGuildId == m_iOpponentId && m_iMatchState == 2;
    }
    bool IsMatchRunning() const { return m_iMatchState == 2; }
    void SetOpponent(int32_t iGuildId, const CharNameKey& kName);
    // 0 none yet, 1 no match running, 2 a match running.
    void SetMatchState(int32_t iState) { m_iMatchState = iState; }
    int32_t GetMatchState() const { return m_iMatchState; }
    int32_t GetOpponentId() const { return m_iOpponentId; }
    const CharNameKey& GetOpponentName() const { return m_kOpponentName; }

    // The player's own member record has grade 0 / a grade of at most the limit (false outside a
    // guild, without a member list, or when the player is not in it).
    bool IsGuildMaster() const { return HasGradeAtMost(0); }
    bool HasGradeAtMost(uint8_t uiLimit) const;

    // The tournament storage count (set by the tournament messages; shown by the guild windows).
    uint32_t GetStorageCount() const { return m_uiStorageCount; }
    void SetStorageCount(uint32_t uiCount) { m_uiStorageCount = uiCount; }

    // Empties everything (leaving the in-game state).
    void Reset();

private:
    uint32_t m_uiInGuild = 0;
    std::array<uint8_t, GuildProfileField::kSize> m_aucProfile{};
    std::list<GuildWarEntry> m_kWars;
    std::vector<GuildWarRecord> m_kWarRecords;
    int32_t m_iOpponentId = 0;
    CharNameKey m_kOpponentName;
    int32_t m_iMatchState = 0;
    uint32_t m_uiStorageCount = 0;
};
