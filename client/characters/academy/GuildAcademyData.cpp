#include "client/characters/academy/GuildAcademyData.h"

#include "client/data/records/PlayerCharData.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
academy::GuildAcademyData* s_pkAcademyData = nullptr;
}  // namespace

namespace academy
{
bool GuildAcademyInfo::Read(ByteReader& rkReader)
{
    if (rkReader.Remaining() < kSize)
        return false;
    rkReader.Bytes(kMaster.aucBytes, CharNameKey::kSize);
    usMemberCount = rkReader.U16();
    usMemberLimit = rkReader.U16();
    uiValueA = rkReader.U32();
    uiValueB = rkReader.U32();
    uiTime = rkReader.U32();
    rkReader.Bytes(acText, kTextSize);
    rkReader.Bytes(acNotice, kNoticeSize);
    acText[kTextSize - 1] = '\0';
    acNotice[kNoticeSize - 1] = '\0';
    return rkReader.Ok();
}

void GuildAcademyInfo::SetNotice(const char* pcText, size_t uiLength)
{
    if (uiLength > kNoticeSize - 1)
        uiLength = kNoticeSize - 1;
    std::memset(acNotice, 0, kNoticeSize);
    if (pcText != nullptr)
        std::memcpy(acNotice, pcText, uiLength);
}

bool GuildAcademyData::IsOwnCharMaster() const
{
    return CharNameKey::FromText(PlayerCharData::Get().GetName()) == m_kInfo.kMaster;
}

bool GuildAcademyData::IsHostileGuild(int32_t iGuildId) const
{
    const auto kRange = m_kRelations.equal_range(iGuildId);
    for (auto it = kRange.first; it != kRange.second; ++it)
        if (it->second == kHostile)
            return true;
    return false;
}

void GuildAcademyData::SetRelation(int32_t iGuildId, uint8_t ucState, bool bInsert)
{
    // The first entry of the key (a multimap's find may answer any of them).
    const auto it = m_kRelations.lower_bound(iGuildId);
    if (it != m_kRelations.end() && it->first == iGuildId)
        it->second = ucState;
    else if (bInsert)
        m_kRelations.emplace(iGuildId, ucState);
}
}  // namespace academy

academy::GuildAcademyData* GetGuildAcademyData()
{
    return s_pkAcademyData;
}

void SetGuildAcademyData(academy::GuildAcademyData* pkData)
{
    s_pkAcademyData = pkData;
}
