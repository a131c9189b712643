// The in-game frame's world steps and drawing, and the world camera following the main character.
#include "client/states/game/GameWorldSteps.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameSeams.h"
#include "client/states/game/ZoneEffectMap.h"
#include "client/world/WorldMap.h"
#include "client/world/effect/HitResultEffect.h"
#include "engine/core/scene/NiCamera.h"
#include "engine/core/scene/NiNode.h"

#include <functional>
#include <utility>

namespace
{
bool WorldReady()
{
    return WorldMap::Get().IsInitialized();
}

// "World, sound, overhead texts and effects": the world map's scene (its camera follows the main
// character; its effects run), the zone effects, the listener of the
// sounds at the main character (or the camera), the overhead texts and the hit numbers through the
// world camera, and the two overhead gauge windows.
void UpdateWorldAndEffects(float fTime)
{
    WorldMap& rkWorld = WorldMap::Get();
    NiCamera* pkCamera = nullptr;
    if (WorldReady())
    {
        rkWorld.Update(fTime);
        pkCamera = rkWorld.GetCamera();
    }
    ZoneEffectMap::Get();
    NiAVObject* pkListener = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetRoot() : nullptr;
    if (pkListener == nullptr)
        pkListener = pkCamera;
    SoundManager::GetInstance().Update(fTime, pkListener);
    const GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    if (kHooks.kUpdateOverheadText)
        kHooks.kUpdateOverheadText(fTime, pkCamera);
    else
        ReportSeam("Overhead texts of the frame");
    HitResultEffect::Get().Update(fTime, pkCamera);
    ReportSeam("Overhead gauge windows");
}

void DrawWorld()
{
    if (WorldReady())
        WorldMap::Get().Render();
}

void DrawOverheadTexts()
{
    const GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    if (kHooks.kDrawOverheadText)
        kHooks.kDrawOverheadText();
    else
        ReportSeam("Overhead text drawing");
}
}  // namespace

bool GetWorldPlayerPosition(NiPoint3& rkPoint)
{
    const MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetRoot() == nullptr)
        return false;
    rkPoint = pkMain->GetLookAtCameraPoint();
    return true;
}

void InstallGameWorldSteps()
{
    // The world's camera, sky and near cells follow the main character.
    WorldMap::GetHooks().kPlayerPosition = &GetWorldPlayerPosition;
    GameSeams& kSeams = GetGameSeams();
    // Steps this part does not take go on to the receiver installed before it.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        switch (eStep)
        {
        case GameStep::kWorldAndEffects:
            UpdateWorldAndEffects(fTime);
            return;
        case GameStep::kGroundItems:
            // The spawn queue runs in the frame itself; the ground items are the ground-item
            // manager's.
            ReportSeam("Ground items by distance to the main character");
            return;
        case GameStep::kDrawWorld:
            DrawWorld();
            return;
        case GameStep::kDrawCharacters:
            DrawOverheadTexts();
            return;
        case GameStep::kDrawEffects:
            HitResultEffect::Get().Draw();
            return;
        default:
            break;
        }
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
