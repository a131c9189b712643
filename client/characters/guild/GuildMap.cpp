/*
 * Keeps a handle-to-guild map behind one instance that GetGuildMapSingleton makes on demand and
 * FindGuildOfHandle merely looks at.
 */
#include "client/characters/guild/GuildMap.h"

#include <memory>

namespace
{
std::unique_ptr<GuildMap>& GuildMapInstance()
{
    static std::unique_ptr<GuildMap> s_pkMap;
    return s_pkMap;
}
}  // namespace

void GuildMap::Set(uint16_t usHandle, int32_t iGuildId)
{
    // emplace leaves an existing key alone, so the old entry must go first: 10 and then 20 for one
    // handle leaves 20.
    m_kOwners.erase(usHandle);
    m_kOwners.emplace(usHandle, iGuildId);
}

int32_t GuildMap::Find(uint16_t usHandle) const
{
    const auto kIt = m_kOwners.find(usHandle);
    return kIt != m_kOwners.end() ? kIt->second : 0;
}

GuildMap* GetGuildMapSingleton()
{
    std::unique_ptr<GuildMap>& rkMap = GuildMapInstance();
    if (!rkMap)
        rkMap = std::make_unique<GuildMap>();
    return rkMap.get();
}

void ReleaseGuildMap()
{
    GuildMapInstance().reset();
}

int32_t FindGuildOfHandle(uint16_t usHandle)
{
    const GuildMap* pkMap = GuildMapInstance().get();
    return pkMap != nullptr ? pkMap->Find(usHandle) : 0;
}
