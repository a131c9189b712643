/*
 * Holds the defaults that do nothing for the world and game hooks, and the two static pointers
 * that can replace them. The slots are independent: with only a world owner installed, the game
 * hook still goes to its default. Each getter looks at its pointer when called, so a reference
 * kept from earlier does not follow a later installation.
 */
#include "client/app/application/AppWorldOwner.h"

namespace
{
AppWorldOwner* s_pkWorldOwner = nullptr;
AppGameOwner* s_pkGameOwner = nullptr;
}  // namespace

// Without a world there is nothing to make, and nothing failed.
bool AppWorldOwner::InitGroundItems()
{
    return true;
}

bool AppWorldOwner::InitWorld(float, float)
{
    return true;
}

bool AppWorldOwner::InitEffects()
{
    return true;
}

bool AppWorldOwner::InitTextEffects()
{
    return true;
}

bool AppWorldOwner::CreateToonShading()
{
    return true;
}

void AppWorldOwner::CreateScreenEffects(const char*) {}
void AppWorldOwner::ApplyCameraStartSettings() {}
void AppWorldOwner::PrepareMaskShaders() {}
void AppWorldOwner::ApplyDisplayMode(float, float) {}
void AppWorldOwner::ReleaseScreenEffects() {}
void AppWorldOwner::ShutdownTextEffects() {}
void AppWorldOwner::ReleaseEffects() {}
void AppWorldOwner::ReleaseWorld() {}
void AppWorldOwner::ReleaseGroundItems() {}
void AppWorldOwner::ReleaseMaskShaders() {}

AppWorldOwner& GetAppWorldOwner()
{
    static AppWorldOwner s_kDefault;
    return s_pkWorldOwner != nullptr ? *s_pkWorldOwner : s_kDefault;
}

void SetAppWorldOwner(AppWorldOwner* pkOwner)
{
    s_pkWorldOwner = pkOwner;
}

void AppGameOwner::ClearGameCaches() {}

AppGameOwner& GetAppGameOwner()
{
    static AppGameOwner s_kDefault;
    return s_pkGameOwner != nullptr ? *s_pkGameOwner : s_kDefault;
}

void SetAppGameOwner(AppGameOwner* pkOwner)
{
    // Only the pointer is stored and nothing is deleted; null brings the default back.
    s_pkGameOwner = pkOwner;
}
