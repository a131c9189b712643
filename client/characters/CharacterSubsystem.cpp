#include "client/characters/CharacterSubsystem.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"

void InstallCharacters()
{
    GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    kHooks.kPreloadBaseModels = [] { return CharResourceCache::Get().PreloadBaseModels(); };
    kHooks.kReleaseCharModelCache = [] { CharResourceCache::Get().ReleaseAll(); };
    kHooks.kCreateMainChar = [] { return CharMgr::Get().CreateMainChar(); };
    kHooks.kReleaseCharacters = [] { CharMgr::Get().ReleaseAll(); };
}
