#pragma once
// The zone effects the server places in the world ((7, 17), (7, 18)), by their 16-bit id: a new
// effect under a known id replaces the old one (removed from the effect manager); (6, 5) for an
// object of kind 9 stops every one of them. Process-wide, created on first use; main thread only.
#include <cstddef>
#include <cstdint>
#include <map>

class ZoneEffectMap
{
public:
    static ZoneEffectMap& Get();
    // Stores the effect under the id; an effect already there is removed from the effect manager
    // first. An effect id of 0 (none was made) changes nothing.
    void Place(uint16_t usId, uint32_t uiEffect);
    // Removes every stored effect from the effect manager and empties the map.
    void StopAll();
    // The effect under the id, 0 for none.
    uint32_t Find(uint16_t usId) const;
    size_t GetCount() const { return m_kEffects.size(); }

private:
    std::map<uint16_t, uint32_t> m_kEffects;
};
