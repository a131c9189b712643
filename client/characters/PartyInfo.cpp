/*
 * Keeps the party state in one shared object that party messages change and windows read. The used
 * entries stand without gaps at the front of the array and the member count marks their end, so
 * joining writes at the count and leaving closes the gap. The player's own name is fetched afresh
 * for each comparison, and neither a list nor a join gives it an entry. Pointers handed out lead
 * into the array, so after a removal or a new list they may show another member.
 */
#include "client/characters/PartyInfo.h"

#include "client/data/records/PlayerCharData.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>

PartyName MakePartyName(const char* pcName)
{
    PartyName aucName{};
    // Starting from zeros matters because names compare over all 16 bytes: "Bob" gives 3 letters
    // and 13 zeros. A 16-letter name fills the field with no terminator, and null gives all zeros.
    if (pcName != nullptr)
        std::memcpy(aucName.data(), pcName, strnlen(pcName, aucName.size()));
    return aucName;
}

PartyInfo& PartyInfo::Get()
{
    static PartyInfo s_kParty;
    return s_kParty;
}

void PartyInfo::Reset()
{
    *this = PartyInfo();
}

PartyName PartyInfo::OwnName()
{
    // The account's name field as it stands, all 16 bytes.
    PartyName aucName{};
    std::memcpy(aucName.data(), PlayerCharData::Get().GetName(), aucName.size());
    return aucName;
}

PartyMember* PartyInfo::FindMember(const PartyName& kName)
{
    for (int i = 0; i < m_iMemberCount; ++i)
        if (m_akMembers[static_cast<size_t>(i)].aucName == kName)
            return &m_akMembers[static_cast<size_t>(i)];
    return nullptr;
}

PartyMember* PartyInfo::GetMember(int iIndex)
{
    return (iIndex >= 0 && iIndex < m_iMemberCount) ? &m_akMembers[static_cast<size_t>(iIndex)] : nullptr;
}

const PartyMember* PartyInfo::GetMember(int iIndex) const
{
    return (iIndex >= 0 && iIndex < m_iMemberCount) ? &m_akMembers[static_cast<size_t>(iIndex)] : nullptr;
}

int PartyInfo::ReadList(ByteReader& rkMessage)
{
    const uint8_t ucCount = rkMessage.U8();
    const size_t uiRecords = rkMessage.ClampCount(ucCount, kListRecordSize, ucCount);
    const PartyName kOwn = OwnName();
    m_bPlayerLeads = false;
    int iStored = 0;
    for (size_t i = 0; i < uiRecords; ++i)
    {
        PartyName aucName{};
        rkMessage.Bytes(aucName.data(), aucName.size());
        const uint8_t ucDovera = rkMessage.U8();
        if (!rkMessage.Ok())
            break;
        // Taken before the own-name test below, so a player listed first is still recorded as
        // leader. A list without records leaves the former leader name standing.
        if (i == 0)
            m_aucLeaderName = aucName;
        // The player's own record is in the list; the others fill the entries, at most four. A
        // name listed twice takes one entry (a second entry of it could never be updated or left).
        if (aucName == kOwn || iStored >= kMaxOthers)
            continue;
        const auto itStored = m_akMembers.begin() + iStored;
        // Searches only the entries filled by this call; those from itStored on may still hold the
        // previous list.
        if (std::find_if(m_akMembers.begin(), itStored,
                         [&](const PartyMember& rkEntry) { return rkEntry.aucName == aucName; }) != itStored)
            continue;
        PartyMember& rkMember = m_akMembers[static_cast<size_t>(iStored++)];
        rkMember = PartyMember();
        rkMember.aucName = aucName;
        rkMember.ucDovera = ucDovera;
    }
    m_iMemberCount = iStored;
    return m_iMemberCount;
}

PartyMember* PartyInfo::AddMember(const PartyName& kName)
{
    const PartyName kOwn = OwnName();
    // A member who is listed already keeps its one entry.
    if (PartyMember* pkListed = FindMember(kName))
        return pkListed;
    if (m_iMemberCount >= kMaxOthers || kName == kOwn)
        return nullptr;
    // Tested before the count grows: the first other member to join makes the player the leader.
    if (m_iMemberCount == 0)
    {
        m_bPlayerLeads = true;
        m_aucLeaderName = kOwn;
    }
    PartyMember& rkMember = m_akMembers[static_cast<size_t>(m_iMemberCount++)];
    rkMember = PartyMember();
    rkMember.aucName = kName;
    rkMember.ucDovera = 1;
    return &rkMember;
}

void PartyInfo::RemoveMember(const PartyName& kName)
{
    if (kName == OwnName())
        return;
    for (int i = 0; i < m_iMemberCount; ++i)
    {
        if (m_akMembers[static_cast<size_t>(i)].aucName != kName)
            continue;
        // Order is kept: removing A from A, B, C gives B, C, and the freed third entry is wiped.
        for (int j = i; j + 1 < m_iMemberCount; ++j)
            m_akMembers[static_cast<size_t>(j)] = m_akMembers[static_cast<size_t>(j + 1)];
        m_akMembers[static_cast<size_t>(--m_iMemberCount)] = PartyMember();
        return;
    }
}

PartyMember* PartyInfo::SetMemberDovera(const PartyName& kName)
{
    PartyMember* pkMember = FindMember(kName);
    if (pkMember != nullptr)
        pkMember->ucDovera = 1;
    return pkMember;
}

// The entry keeps its place and its last live values; only the state byte changes.
PartyMember* PartyInfo::SetMemberOffline(const PartyName& kName)
{
    PartyMember* pkMember = FindMember(kName);
    if (pkMember != nullptr)
        pkMember->ucDovera = 0;
    return pkMember;
}

void PartyInfo::SetLeader(const PartyName& kName)
{
    m_aucLeaderName = kName;
    m_bPlayerLeads = (kName == OwnName());
}

// Compares names, so it can be true after ReadList has cleared the player-leads flag.
bool PartyInfo::IsLeaderMe() const
{
    return m_aucLeaderName == OwnName();
}

void PartyInfo::RenameMember(const PartyName& kOldName, const PartyName& kNewName)
{
    if (PartyMember* pkMember = FindMember(kOldName))
        pkMember->aucName = kNewName;
    if (m_aucLeaderName == kOldName)
        m_aucLeaderName = kNewName;
    if (m_aucInviterName == kOldName)
        m_aucInviterName = kNewName;
}

void PartyInfo::SetInvitation(const PartyName& kInviter, float fFrameTime)
{
    m_bInvitationPending = true;
    m_aucInviterName = kInviter;
    m_fInvitationTime = fFrameTime;
}

void PartyInfo::ClearInvitation()
{
    m_bInvitationPending = false;
    m_aucInviterName = {};
}

void PartyInfo::Clear()
{
    m_bPlayerLeads = false;
    // Leader name, party setting and old entries stay in memory; lookups stop at the count, and an
    // entry is wiped before reuse.
    m_iMemberCount = 0;
    ClearInvitation();
}
