/*
 * Holds the single set of game seams and runs steps through it. RunGameStep hands a step to the
 * installed receiver; with none installed it reports the step's name, which GetGameStepName takes
 * from a table indexed by the step's value.
 */
#include "client/states/game/GameSeams.h"

#include "client/app/application/GameSubsystemHooks.h"

#include <string>

namespace
{
// Entries follow the order of GameStep: kApplyKeyMapping has value 3 and so takes the fourth
// entry. A step added or moved in the enum needs the same change here.
constexpr const char* kStepNames[] = {
    "Quest texts rebuilt on entry",
    "Quick-slot layout",
    "Window positions",
    "Key mapping applied to the windows",
    "Character resource preload",
    "Collision group of the main character",
    "Game options applied to the engine",
    "Cool-down displays",
    "Gathering and production controllers",
    "Listener managers of the game",
    "Windows closed by Escape",
    "Screen overlay",
    "Deferred character events released",
    "Listener managers released",
    "Game windows cleared",
    "Characters and skills left behind",
    "Quest text builder released",
    "Mini-house repair-kit timer",
    "OX quiz mark",
    "Window relayout after a display change",
    "Deferred character events dropped",
    "Party windows",
    "NPC service windows",
    "Gathering and production timers",
    "Game logic of the frame",
    "Action state machine",
    "Spawn queue and ground items",
    "Automatic pick-up",
    "Area triggers",
    "Furniture highlight",
    "Beginner tip window",
    "World, sound, overhead texts and effects",
    "Speech bubbles",
    "Kingdom-quest and prison windows",
    "Changed quick-slot data sent",
    "Interface visibility",
    "Followed character",
    "World drawing",
    "Character drawing",
    "Effect drawing",
    "Screen overlay drawing",
    "Default shortcut file",
    "Cool-down slot buttons released",
    "Mini-house furniture objects released",
    "Escape windows of the listener nodes",
};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kStepNames) == static_cast<size_t>(GameStep::kCount), "one name per step");
}  // namespace

const char* GetGameStepName(GameStep eStep)
{
    // A negative value becomes a huge index, so it fails the range check like kCount and gives an
    // empty name.
    const auto uiIndex = static_cast<size_t>(eStep);
    return uiIndex < std::size(kStepNames) ? kStepNames[uiIndex] : "";
}

GameSeams& GetGameSeams()
{
    // Built on first use, whichever installer comes first.
    static GameSeams s_kSeams;
    return s_kSeams;
}

void RunGameStep(GameFrameWork* pkState, GameStep eStep, float fTime)
{
    const GameSeams& kSeams = GetGameSeams();
    if (kSeams.kStep)
        kSeams.kStep(pkState, eStep, fTime);
    else
        ReportSeam(GetGameStepName(eStep));
}
