#include "client/characters/CharacterSubsystem.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/Screenshot.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/render/NiDX9Renderer.h"

void InstallCharacterSubsystem()
{
    GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    kHooks.kPreloadBaseModels = [] { return CharResourceCache::Get().PreloadBaseModels(); };
    kHooks.kReleaseCharModelCache = [] { CharResourceCache::Get().ReleaseAll(); };
    kHooks.kCreateMainChar = [] { return CharMgr::Get().CreateMainChar(); };
    kHooks.kReleaseCharacters = [] { CharMgr::Get().ReleaseAll(); };
    // The front buffer of the current renderer, cut to the game window, into the next free file.
    kHooks.kTakeScreenshot = [] {
        char acName[64] = {};
        TakeScreenshot(dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent()),
                       static_cast<d3d9::HWND>(GetAppGlobals().pvGameWindow), acName, sizeof(acName));
    };
}
