#include "client/characters/CharacterSubsystem.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/Screenshot.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/SkillTables.h"
#include "client/ui/ItemSlotButton.h"
#include "engine/core/renderer/NiRenderer.h"
#include "client/world/WorldMap.h"
#include "engine/render/NiDX9Renderer.h"

#include <utility>

void InstallCharacterSubsystem()
{
    GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    kHooks.kPreloadBaseModels = [] { return CharResourceCache::Get().PreloadBaseModels(); };
    kHooks.kReleaseCharModelCache = [] { CharResourceCache::Get().ReleaseAll(); };
    kHooks.kCreateMainChar = [] { return CharMgr::Get().CreateMainChar(); };
    kHooks.kReleaseCharacters = [] { CharMgr::Get().ReleaseAll(); };
    // The zone characters live in the world map's character layer and stand on its ground.
    CharWorldHooks& kWorld = GetCharWorldHooks();
    kWorld.kRegisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().AttachCharacter(pkRoot); };
    kWorld.kUnregisterCharSceneNode = [](NiNode* pkRoot) { WorldMap::Get().DetachCharacter(pkRoot); };
    kWorld.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        return WorldMap::Get().GetGroundPoint(fX, fY, rkPoint);
    };
    kWorld.kGetMapName = []() -> const char* {
        const char* pcName = WorldMap::Get().currentMapName;
        return pcName[0] != 0 ? pcName : nullptr;
    };
    // The front buffer of the current renderer, cut to the game window, into the next free file.
    kHooks.kTakeScreenshot = [] {
        char acName[64] = {};
        TakeScreenshot(dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent()),
                       static_cast<d3d9::HWND>(GetAppGlobals().pvGameWindow), acName, sizeof(acName));
    };
    // The skill cool-downs run on the frame clock and show on the skill slot buttons.
    SkillHooks kSkills;
    kSkills.kGetFrameTime = [] { return GetFrameTime().fTime; };
    kSkills.kStartCoolTimeForKey = [](uint16_t uiSkillId, float fNow, float fDuration, float fElapsed) {
        StartCoolTimeForKey(uiSkillId, fNow, fDuration, fElapsed);
    };
    kSkills.kRefreshAllLevelBars = [] { RefreshAllLevelBars(); };
    SetSkillHooks(std::move(kSkills));
}
