#include "client/characters/model/CharModelHooks.h"

#include "client/app/application/PgApplication.h"
#include "client/characters/items/Inventory.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/map/WorldMap.h"

namespace
{
// The models' item, weapon and scene effects live in the world's effect manager; the clock is the
// frame's.
CharModelHooks MakeModelDefaults()
{
    CharModelHooks kHooks;
    kHooks.kAttachEffect = [](const char* pcEffectName, NiNode* pkNode, float fTime) -> CharEffectHandle {
        EffectId uiId = 0;
        if (!EffectManager::Get().AttachEffectToNode(&uiId, pcEffectName, pkNode, nullptr, kNoCharHandle, fTime, true,
                                                     false, false, true))
            return 0;
        return CharEffectHandle(uiId);
    };
    kHooks.kRemoveEffect = [](CharEffectHandle hEffect) { EffectManager::Get().RemoveEffect(EffectId(hEffect)); };
    kHooks.kSetEffectVisible = [](CharEffectHandle hEffect, bool bVisible) {
        EffectManager::Get().SetEffectVisible(EffectId(hEffect), bVisible);
    };
    kHooks.kGetFrameTime = [] { return GetFrameTime().fTime; };
    kHooks.kHasOverlayWeaponEquipped = [] { return Inventory::Get().GetEquippedClass26Item() != nullptr; };
    // A world-map object the model placed leaves the map with it.
    kHooks.kRemoveWorldObject = [](NiAVObject* pkObject) { WorldMap::Get().RemoveObject(pkObject); };
    return kHooks;
}
}  // namespace

CharModelHooks& GetCharModelHooks()
{
    static CharModelHooks s_kHooks = MakeModelDefaults();
    return s_kHooks;
}

void ResetCharModelHooks()
{
    GetCharModelHooks() = MakeModelDefaults();
}
