// The graphic options put into force: on entering the game with the stored record, and by the
// option panels with an edited one.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/states/game/frame/GameOptionsApply.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"

void ApplyGameOptions(const GameOptions& kRecord)
{
    GameOptions& rkOptions = GetGameOptions();
    // The panels may hand in the process-wide record itself; a copy keeps that harmless.
    const GameOptions kCopy = kRecord;
    rkOptions = kCopy;
    SetGamma(kCopy.fGamma);
    WorldMap& rkWorld = WorldMap::Get();
    if (!rkWorld.IsViewDistanceFixed())
        rkWorld.SetGroundViewDistance(kCopy.fGroundViewDistance);
    if (NiCamera* pkCamera = rkWorld.GetCamera())
        pkCamera->SetLODAdjust(kCopy.fObjectDetailScale);
    rkWorld.SetCharShadowMode(kCopy.iShadowMode);
    ApplyCharacterOption(kCopy.ucOutline);
    // The auras that follow the option show or hide by the stored record's switch from the start.
    EffectManager::Get().SetFlaggedEffectsVisible(kCopy.ucAuraEffects != 0);
}

void InstallGameOptions()
{
    // Map loads take the ground view distance of the options.
    WorldMap::GetHooks().kViewDistance = [] { return GetGameOptions().fGroundViewDistance; };
    // The option panels put their edited record into force through the same step.
    GetOptionServices().applyGameOptions = [](const GameOptions& kRecord) { ApplyGameOptions(kRecord); };
    GameSeams& rkSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kApplyGameOptions)
        {
            ApplyGameOptions(GetGameOptions());
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
