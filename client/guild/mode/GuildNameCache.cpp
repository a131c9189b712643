/*
 * Keeps a map of guild names in which an entry begins as waiting and becomes known through the
 * server's answer or a direct store. The presence of an entry, known or not, is what stops a
 * second request for the same id.
 */
#include "client/guild/mode/GuildNameCache.h"

#include "client/characters/CharRequests.h"
#include "platform/os/ByteReader.h"

const char* GuildNameCache::GetName(int32_t iGuildId)
{
    const auto kIt = m_kEntries.find(iGuildId);
    if (kIt == m_kEntries.end())
    {
        if (m_kEntries.size() >= kCapacity)
            return nullptr;
        // The waiting entry goes in before the request, so the answer finds a place to land.
        m_kEntries.emplace(iGuildId, Entry{});
        uint8_t aucBody[4];
        CommunityDetail::WriteU32(aucBody, static_cast<uint32_t>(iGuildId));
        SendCharRequest(29, 118, aucBody, sizeof(aucBody), true);
        return nullptr;
    }
    if (!kIt->second.bKnown)
        return nullptr;
    m_kAnswer = kIt->second.kName.Text();
    return m_kAnswer.c_str();
}

void GuildNameCache::StoreKnown(int32_t iGuildId, const CharNameKey& kName)
{
    // A full cache still accepts a new name for an id it already holds.
    if (m_kEntries.size() >= kCapacity && m_kEntries.count(iGuildId) == 0)
        return;
    Entry& rkEntry = m_kEntries[iGuildId];
    rkEntry.kName = kName;
    rkEntry.bKnown = true;
}

bool GuildNameCache::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 29 || iCommand != 119)
        return false;
    ByteReader kReader = rkPayload;
    const int32_t iId = kReader.I32();
    CharNameKey kName;
    if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return true;
    const auto kIt = m_kEntries.find(iId);
    if (kIt != m_kEntries.end() && !kIt->second.bKnown)
    {
        // A known name is kept, since StoreKnown may have set a newer one.
        kIt->second.kName = kName;
        kIt->second.bKnown = true;
    }
    return true;
}
