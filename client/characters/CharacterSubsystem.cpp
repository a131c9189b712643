#include "client/characters/CharacterSubsystem.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/Screenshot.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/render/NiDX9Renderer.h"

void InstallCharacterSubsystem()
{
    GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    // The front buffer of the current renderer, cut to the game window, into the next free file.
    kHooks.kTakeScreenshot = [] {
        char acName[64] = {};
        TakeScreenshot(dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent()),
                       static_cast<d3d9::HWND>(GetAppGlobals().pvGameWindow), acName, sizeof(acName));
    };
}
