// The overhead texts' and deferred events' part of the game frame: its own steps are taken whole
// (not reported again by an earlier receiver as missing), the others go on to the receiver before.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/handlers/GameOverheadSeams.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GameOverheadSeamsTest, TheDeferredEventStepsAreTakenAndEveryOtherStepGoesOn)
{
    // Everything the installer sets is put back afterwards.
    const GameSeams kSeams = GetGameSeams();
    const GameViewSeams kView = GetGameViewSeams();
    const GameCommandSeams kCommands = GetGameCommandSeams();
    const DeferredEventHooks kEvents = DeferredEventQueue::GetHooks();
    const ScriptEventHooks kScript = GetScriptEventHooks();

    std::vector<GameStep> kPassed;
    GetGameSeams() = GameSeams();
    GetGameSeams().kStep = [&kPassed](GameFrameWork*, GameStep eStep, float) { kPassed.push_back(eStep); };
    InstallOverheadTexts();
    RunGameStep(nullptr, GameStep::kDropDeferredCharEvents, 0.0f);
    RunGameStep(nullptr, GameStep::kReleaseDeferredCharEvents, 0.0f);
    RunGameStep(nullptr, GameStep::kDrawWorld, 0.0f);
    EXPECT_EQ(kPassed, (std::vector<GameStep>{GameStep::kDrawWorld}));

    GetGameSeams() = kSeams;
    GetGameViewSeams() = kView;
    GetGameCommandSeams() = kCommands;
    DeferredEventQueue::GetHooks() = kEvents;
    GetScriptEventHooks() = kScript;
}
