#pragma once
// GuildMap: which guild owns a monster, by the monster's 16-bit character handle, as the zone
// server announces it. Name plates, the target window and the relation test read it; a map change
// empties it. One lazily made instance for the time of the in-game state. Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>

class GuildMap
{
public:
    // Replaces the handle's entry (one entry per handle).
    void Set(uint16_t usHandle, int32_t iGuildId);
    // The owning guild of the handle, 0 when none was announced.
    int32_t Find(uint16_t usHandle) const;
    void Clear() { m_kOwners.clear(); }
    size_t GetCount() const { return m_kOwners.size(); }

private:
    std::map<uint16_t, int32_t> m_kOwners;
};

// The instance, made empty on first use.
GuildMap* GetGuildMapSingleton();
// Destroys the instance (nothing when there is none); the next use makes a new, empty one.
void ReleaseGuildMap();
// The owner of the handle without making the map (0 when there is no map).
int32_t FindGuildOfHandle(uint16_t usHandle);
