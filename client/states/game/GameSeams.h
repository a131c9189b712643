#pragma once
// What the in-game state takes from parts built elsewhere (windows, key bindings, the main
// character, listener managers, the per-frame steps of the world and the characters), each
// through a replaceable operation that the owning library installs at start-up. An operation
// nobody installed is passed over (as a success) and reported once ("<name>: not built;
// skipped"). Main thread only.
#include <cstdint>
#include <functional>

class Char;
class GameFrameWork;

// The steps of the in-game frame, enter and leave that other parts carry out, in the order the
// state runs them (names in GetGameStepName).
enum class GameStep : int
{
    // Entering.
    kRebuildQuestTexts,
    kQuickSlotLayout,
    kWindowPositions,
    kApplyKeyMapping,
    kPreloadCharacterResources,
    kCollisionGroup,
    kApplyGameOptions,
    kRestartCoolDowns,
    kGatherProduceControllers,
    kListenerManagers,
    kCloseOnEscapeWindows,
    kScreenOverlay,
    // Leaving.
    kReleaseDeferredCharEvents,
    kReleaseListenerManagers,
    kClearGameWindows,
    kLeaveWorldCharacters,
    kReleaseQuestTexts,
    // The frame.
    kMiniHouseRepairTimer,
    kOxQuizMark,
    kDisplayRelayout,
    kDropDeferredCharEvents,
    kPartyWindows,
    kNpcServiceWindows,
    kGatherProduceTimers,
    kGameLogic,
    kAction,
    kGroundItems,
    kAutoPickUp,
    kAreaTriggers,
    kFurnitureHighlight,
    kTipWindow,
    kWorldAndEffects,
    kSpeechBubbles,
    kCountdownWindows,
    kChangedSettings,
    kInterfaceVisibility,
    kFollowTarget,
    // Drawing.
    kDrawWorld,
    kDrawCharacters,
    kDrawEffects,
    kDrawOverlay,
    // The window set's steps that other parts carry out.
    kDefaultShortcutFile,
    kClearCoolDownSlots,
    kReleaseFurnitureObjects,
    kListenerEscapeWindows,
    kCount,
};

const char* GetGameStepName(GameStep eStep);

struct GameSeams
{
    // The key bindings (must succeed).
    std::function<bool(GameFrameWork* pkState)> kBuildKeyBindings;
    // The game window set (must succeed); windows made so far stay until the next leave.
    std::function<bool(GameFrameWork* pkState)> kCreateGameWindows;
    // The main character takes the zone entry record, stands in the world and is refreshed;
    // false when it refuses the record.
    std::function<bool(GameFrameWork* pkState)> kPlaceMainCharacter;
    // The ground items near the main character picked up (mode 0: the nearest, 1: all in order).
    std::function<void(GameFrameWork* pkState, int32_t iMode)> kPickUpNearbyItems;
    // Every other step of entering, the frame and drawing (fTime: the frame time, 0 elsewhere).
    std::function<void(GameFrameWork* pkState, GameStep eStep, float fTime)> kStep;

    // Inline actions of the dispatcher that reach other parts.
    std::function<void(uint8_t ucSetBits, uint8_t ucClearBits)> kMainCharPvpFlags;
    std::function<void(const uint8_t* pucRecord, uint32_t uiLength)> kGroundSkillEffect;
    std::function<void(bool bOn, int32_t iMode)> kMainCharActMode;
    std::function<void()> kCancelCastingBar;
    std::function<void()> kClosePrivateStore;
    // The object under the cursor: 0 nothing, 1 a character (rpkChar), 3 an item on the ground
    // (rusItemId); picked by the world from the camera's ray through the mouse position.
    std::function<int32_t(GameFrameWork* pkState, Char*& rpkChar, uint16_t& rusItemId)> kPickObjectUnderCursor;
    // Framework messages of the in-game state (built with its window and menu operations).
    std::function<void(GameFrameWork* pkState, uintptr_t uiId, uintptr_t uiA, uintptr_t uiB)> kFrameWorkMessage;
};

GameSeams& GetGameSeams();
// Runs kStep, or reports the step once when nobody installed it.
void RunGameStep(GameFrameWork* pkState, GameStep eStep, float fTime);
