/*
 * Holds one effect id per zone id; Place and StopAll pass the ids they drop to EffectManager.
 */
#include "client/states/game/handlers/ZoneEffectMap.h"

#include "client/world/effect/EffectManager.h"

ZoneEffectMap& ZoneEffectMap::Get()
{
    static ZoneEffectMap s_kMap;
    return s_kMap;
}

void ZoneEffectMap::Place(uint16_t usId, uint32_t uiEffect)
{
    if (uiEffect == 0)
        return;
    const auto kFound = m_kEffects.find(usId);
    if (kFound != m_kEffects.end())
    {
        // Placing effect 12 over 12 must not remove it, or the entry stored below would name a
        // removed effect.
        if (kFound->second != uiEffect)
            EffectManager::Get().RemoveEffect(kFound->second);
        m_kEffects.erase(kFound);
    }
    m_kEffects[usId] = uiEffect;
}

void ZoneEffectMap::StopAll()
{
    for (const auto& [usId, uiEffect] : m_kEffects)
        EffectManager::Get().RemoveEffect(uiEffect);
    // Otherwise a later Place or StopAll would remove these ids again.
    m_kEffects.clear();
}

uint32_t ZoneEffectMap::Find(uint16_t usId) const
{
    const auto kFound = m_kEffects.find(usId);
    // 0 is unambiguous, as Place never stores it.
    return kFound != m_kEffects.end() ? kFound->second : 0;
}
