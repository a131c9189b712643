#pragma once
// What the in-game state takes from parts built elsewhere (window steps, listener managers, the
// per-frame steps of the world and the characters), each through a replaceable operation that
// the owning library installs at start-up. An operation nobody installed is passed over (as a
// success) and reported once ("<name>: not built; skipped"). Main thread only.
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

// Operations of the in-game state that the window set, the mouse and target logic, the window
// toggles, the quick slots and the mini-house interface carry out, in the order of their names
// (GetGameOperationName). The two arguments are those of the framework message that asked for
// the operation; the result is read only where the caller needs one.
enum class GameOperation : int
{
    // Window toggles and windows of the world.
    kOpenChatInput,          // a: 0 or the text to start with
    kToggleCharInfoWin,
    kToggleInventory,
    kToggleSkillWin,
    kToggleActionWin,
    kToggleQuestWin,
    kToggleHelpWin,          // a: the page
    kToggleSocialWin,
    kToggleMiniHouseMenuWin,
    kToggleItemMallMenuWin,
    kToggleSystemWin,
    kToggleChargedItemWin,
    kToggleMiniHouseInventory,
    kToggleSocialTab,        // a: the tab
    kTogglePartyWinSize,
    kAskOpenPrivateStore,
    kOpenPrivateStore,       // a: the kind
    kClearPrivateStoreQuestion,
    kToggleMap,              // a: 1 the full map, 0 the world map
    kTargetGaugeFlag,        // a: the flag byte
    kChatInputMode,          // a: the chat display window's mode event
    kWingStoneMenu,          // a: the page (0-4), or 5 for the menu
    kInventoryCellsDimmed,   // a: 1 dim, 0 restore
    // Targets and actions of the main character.
    kSelectSelf,
    kSelectPartyMember,      // a: 0-4
    kAttackTarget,
    kCycleNearbyTarget,
    kToggleWalkRun,
    kPressMoveKey,           // a: the direction flag 0-3
    kPressActionKey,
    kToggleStance,
    kUseHpStone,
    kUseSpStone,
    kSendCurrentMotion,
    kAnswerPartyInvitation,  // a: 1 yes, 0 no
    kAnswerTradeRequest,     // a: 1 yes, 0 no
    kTradeStep,
    kAnswerFriendRequest,    // a: the name record, b: 1 yes, 0 no
    kRemoveFriend,           // a: the name record
    kShowCharacterMenu,      // a: the character's handle
    kCancelTradeRequest,
    kToggleSit,
    kToggleRefusal,
    // Quick slots.
    kUseShortCut,            // a: the slot, b: the use flag
    kCycleShortCutSubBars,
    kSwapShortCutBar,        // a: 1 vertical shown, 0 horizontal shown
    kSwapShortCutSubBar,     // a: the bar, b: 1 vertical shown, 0 horizontal shown
    kRefreshShortCutBars,
    // Main character fade (a: 0 fade-running flag cleared, 1 fade off, 2 fade on).
    kMainCharFade,
    // Mini-house and dice game (a: the framework message id, b: its first argument).
    kMiniHouseMessage,
    // Escape, window layout and display sizes.
    kEscapeRepairTargeting,  // answers whether the repair-kit targeting took the Escape key
    kEscapeFurniture,        // answers whether a furniture placement or highlight was cancelled
    kEscapeHouseEdit,        // answers whether the mini-house edit interface was left
    kCloseEscapeWindow,      // answers whether an open close-on-Escape window was closed
    kClearTarget,            // answers whether there was a target
    kRelayoutWindows,
    kGraphicOptionSize,      // a: width, b: height
    // Entering and leaving.
    kEntryWindows,           // buff windows placed, friend lists, beginner tips (on entry)
    kEntryCloseWindows,      // ride-pet, item-upgrade, kingdom-quest and tooltip windows closed
    kQuestScriptEntry,
    kDiceGameJoined,         // answers whether the player has joined the dice game
    kOpenExitWindow,         // a: the exit kind (0 server list, 1 character selection, 2 login)
    kSendPlayerSettings,     // the five settings records sent before leaving
    // The world under the cursor.
    kCharacterClicked,       // a: the character (Char*)
    kWorldObjectClicked,     // a: the hit kind (3, 4, 5, 10, 11), b: the object or guild id
    kCount,
};

const char* GetGameOperationName(GameOperation eOperation);

class Char;

// What a pick under the cursor found: the kind (1 character, 2 ground, 3 ground item, 4 guild-house
// entrance, 5 and 11 furniture, 8 portal ground, 10 beginner tip; 0 nothing), the character, the
// ground point and the object or guild id of the other kinds.
struct GameHit
{
    int32_t iKind = 0;
    Char* pkChar = nullptr;
    float afPoint[3] = {0.0f, 0.0f, 0.0f};
    uintptr_t uiObject = 0;
};

struct GameSeams
{
    // The steps of entering, the frame and drawing (fTime: the frame time, 0 elsewhere).
    std::function<void(GameFrameWork* pkState, GameStep eStep, float fTime)> kStep;

    // Inline actions of the dispatcher that reach other parts.
    // The operations of the in-game state carried out by other parts (false when nothing was done).
    std::function<bool(GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB)> kOperation;
    // What lies under the cursor in the world (replaces the state's own ground pick).
    std::function<bool(GameFrameWork* pkState, GameHit& rkHit)> kPickUnderCursor;
    // The object under the cursor: 0 nothing, 1 a character (rpkChar), 3 an item on the ground
    // (rusItemId); picked by the world from the camera's ray through the mouse position.
    std::function<int32_t(GameFrameWork* pkState, Char*& rpkChar, uint16_t& rusItemId)> kPickObjectUnderCursor;
};

GameSeams& GetGameSeams();
// Runs kStep, or reports the step once when nobody installed it.
void RunGameStep(GameFrameWork* pkState, GameStep eStep, float fTime);
// Runs kOperation, or reports the operation once and answers false when nobody installed it.
bool RunGameOperation(GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA = 0, uintptr_t uiB = 0);
