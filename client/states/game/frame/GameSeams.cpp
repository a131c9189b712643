/*
 * Passes the in-game state's steps and operations on to whatever handlers have been installed, and
 * supplies readable names for both. The handlers live in one process-wide GameSeams record, which
 * installers fill or wrap through GetGameSeams and which the two Run functions consult on each
 * call. When the matching handler is empty, the Run function reports the name of the step or
 * operation instead, so the caller carries on. The names come from two tables indexed by the enum
 * values, so table order and enum order must stay the same.
 */
#include "client/states/game/frame/GameSeams.h"

#include "client/app/application/GameSubsystemHooks.h"

#include <string>

namespace
{
// Indexed by GameStep: kApplyGameOptions has value 6 and so reads the seventh entry, "Game options
// applied to the engine". A new step needs its name at the same position as in the enum.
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
// Stops the build when a name is missing or extra. It compares counts only, so two swapped names
// still compile and would mislabel the reports.
static_assert(std::size(kStepNames) == static_cast<size_t>(GameStep::kCount), "one name per step");

// Indexed by GameOperation in the same way: kTogglePartyWinSize is 14 and reads "Party window
// size".
constexpr const char* kOperationNames[] = {
    "Chat input line",
    "Character status window",
    "Inventory window",
    "Skill window",
    "Action window",
    "Quest journal",
    "Help window",
    "Social window",
    "Mini-house menu",
    "Item-mall menu",
    "System window",
    "Charged-item window",
    "Mini-house inventory",
    "Social window tabs",
    "Party window size",
    "Private-store question",
    "Private store opened",
    "Private-store question cleared",
    "Mini map zoom",
    "Target gauge flag",
    "Chat input mode",
    "Wing-stone menu",
    "Inventory cells dimmed",
    "Own character targeted",
    "Party member targeted",
    "Attack on the target",
    "Nearby target cycle",
    "Walk or run",
    "Movement keys",
    "Action key",
    "Stance switch",
    "HP soul stone",
    "SP soul stone",
    "Current motion reported",
    "Party invitation answer",
    "Trade request answer",
    "Trade step",
    "Friend request answer",
    "Friend removal",
    "Character popup menu",
    "Trade request cancelled",
    "Sit or stand",
    "Refusal of requests",
    "Quick slot use",
    "Extra quick-slot bars",
    "Quick-slot bar swap",
    "Extra quick-slot bar swap",
    "Quick-slot bars redrawn",
    "Main character fade",
    "Mini-house and dice-game messages",
    "Repair-kit targeting on Escape",
    "Furniture placement on Escape",
    "Mini-house edit on Escape",
    "Windows closed by Escape",
    "Target cleared",
    "Game window layout",
    "Graphic option panel size",
    "Windows set up on entering the world",
    "Windows closed on entering the world",
    "Quest scripts on entering the world",
    "Dice-game membership",
    "Exit window",
    "Player settings sent before leaving",
    "Character clicked in the world",
    "World object clicked",
};
static_assert(std::size(kOperationNames) == static_cast<size_t>(GameOperation::kCount), "one name per operation");
}  // namespace

const char* GetGameOperationName(GameOperation eOperation)
{
    // A negative value turns into a huge unsigned one here, so the single upper-bound test below
    // rejects both ends of the range; kCount itself is rejected too.
    const auto uiIndex = static_cast<size_t>(eOperation);
    return uiIndex < std::size(kOperationNames) ? kOperationNames[uiIndex] : "";
}

bool RunGameOperation(GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB)
{
    const GameSeams& kSeams = GetGameSeams();
    // Calling an empty std::function would throw, hence the test. The handler's answer goes back
    // unchanged, while false also stands for an operation nobody took.
    if (kSeams.kOperation)
        return kSeams.kOperation(pkState, eOperation, uiA, uiB);
    ReportSeam(GetGameOperationName(eOperation));
    return false;
}

const char* GetGameStepName(GameStep eStep)
{
    const auto uiIndex = static_cast<size_t>(eStep);
    return uiIndex < std::size(kStepNames) ? kStepNames[uiIndex] : "";
}

GameSeams& GetGameSeams()
{
    // Built on the first call, so installers may run in any order relative to other start-up code.
    // The reference lets an installer copy the present kStep and put its own in front, as
    // InstallGameOptions does; the handler installed last therefore sees a step first.
    static GameSeams s_kSeams;
    return s_kSeams;
}

void RunGameStep(GameFrameWork* pkState, GameStep eStep, float fTime)
{
    const GameSeams& kSeams = GetGameSeams();
    // Only an empty kStep is reported here; a step that an installed chain does not take is left
    // to that chain's last handler.
    if (kSeams.kStep)
        kSeams.kStep(pkState, eStep, fTime);
    else
        ReportSeam(GetGameStepName(eStep));
}
