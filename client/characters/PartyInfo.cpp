#include "client/characters/PartyInfo.h"

#include <cstring>

const uint8_t* PartyInfo::GetMember(int iIndex) const
{
    return (iIndex >= 0 && iIndex < m_iMemberCount) ? m_aaucMembers[iIndex].data() : nullptr;
}

void PartyInfo::ClearMembers()
{
    m_iMemberCount = 0;
    m_bOwnLeader = false;
}

bool PartyInfo::AddMember(const uint8_t (&aucRecord)[kMemberSize])
{
    if (m_iMemberCount >= kMaxMembers)
        return false;
    std::memcpy(m_aaucMembers[m_iMemberCount].data(), aucRecord, kMemberSize);
    ++m_iMemberCount;
    return true;
}
