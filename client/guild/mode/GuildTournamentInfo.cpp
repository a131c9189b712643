/*
 * Holds the list operations and membership tests behind the guild data that the tournament mode
 * fills from messages. War entries are found in two ways: by key, the declaring guild's id, for
 * changes, and by the other guild's id for questions about a player met. Only state 2 counts as
 * war.
 */
#include "client/guild/mode/GuildTournamentInfo.h"

#include "client/characters/guild/GuildMgr.h"
#include "client/data/records/PlayerCharData.h"

#include <algorithm>

std::string GuildTournamentInfo::GetNotice() const
{
    return CommunityDetail::FieldText(m_aucProfile.data() + GuildProfileField::kNotice, GuildProfileField::kNoticeSize);
}

// The pointer leads into the list and stays valid until that entry is removed or the list is
// cleared.
GuildWarEntry* GuildTournamentInfo::FindWarKey(uint32_t uiKey)
{
    for (GuildWarEntry& rkEntry : m_kWars)
        if (rkEntry.GetKey() == uiKey)
            return &rkEntry;
    return nullptr;
}

bool GuildTournamentInfo::AddOrReplaceWar(const GuildWarEntry& kEntry)
{
    // Looking for the key first lets a full list of 500 still update its entries.
    if (GuildWarEntry* pkOld = FindWarKey(kEntry.GetKey()))
    {
        *pkOld = kEntry;
        return true;
    }
    if (m_kWars.size() >= kWarListCapacity)
        return false;
    m_kWars.push_back(kEntry);
    return true;
}

bool GuildTournamentInfo::RemoveWarKey(uint32_t uiKey)
{
    const auto kIt = std::find_if(m_kWars.begin(), m_kWars.end(), [&](const GuildWarEntry& kEntry) {
        return kEntry.GetKey() == uiKey;
    });
    if (kIt == m_kWars.end())
        return false;
    m_kWars.erase(kIt);
    return true;
}

bool GuildTournamentInfo::IsInWarList(int32_t iGuildId) const
{
    return std::any_of(m_kWars.begin(), m_kWars.end(), [&](const GuildWarEntry& kEntry) {
        return kEntry.GetOtherId() == iGuildId;
    });
}

// A listed guild whose war has not begun, or has ended with state 3, does not match.
bool GuildTournamentInfo::IsAtWarWith(int32_t iGuildId) const
{
    return std::any_of(m_kWars.begin(), m_kWars.end(), [&](const GuildWarEntry& kEntry) {
        return kEntry.GetOtherId() == iGuildId && kEntry.GetState() == 2;
    });
}

bool GuildTournamentInfo::IsAtWar() const
{
    return std::any_of(m_kWars.begin(), m_kWars.end(), [](const GuildWarEntry& kEntry) { return kEntry.GetState() == 2; });
}

void GuildTournamentInfo::SetOpponent(int32_t iGuildId, const CharNameKey& kName)
{
    m_iOpponentId = iGuildId;
    m_kOpponentName = kName;
}

// Finds the player's record by name in the member table. Grade 3 passes a limit of 3 but fails a
// limit of 2.
bool GuildTournamentInfo::HasGradeAtMost(uint8_t uiLimit) const
{
    const GuildMemberTable* pkMembers = GetGuildInfo();
    if (!IsRunning() || pkMembers == nullptr)
        return false;
    const uint8_t* pucOwn = pkMembers->FindMemberByName(CharNameKey::FromText(PlayerCharData::Get().GetName()));
    return pucOwn != nullptr && pucOwn[GuildMemberField::kGrade] <= uiLimit;
}

void GuildTournamentInfo::Reset()
{
    *this = GuildTournamentInfo();
}
