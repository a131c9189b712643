#pragma once
// The process-wide values of the in-game mouse logic: the right-button camera drag (active, the
// cursor position saved at its start, whether the camera turned during it), the ground item under
// the cursor, the repair-kit targeting mode, the wheel lock and where the last Tab went down.
// Main thread only.
#include <cstdint>

class Char;

struct GameMouseState
{
    // Repair-kit targeting: 0 off, 1 choosing, 2 cancelled.
    static constexpr int32_t kRepairOff = 0;
    static constexpr int32_t kRepairChoosing = 1;
    static constexpr int32_t kRepairCancelled = 2;

    bool bDragging = false;
    int32_t iSavedX = 0;
    int32_t iSavedY = 0;
    bool bTurned = false;
    // The item id of the ground item under the cursor (0 none) and its handle (0xFFFF none).
    uint16_t usHoveredItem = 0;
    uint16_t usHoveredItemHandle = 0xFFFF;
    // The handle of the ground item the last pick named (0xFFFF none); set by the world's pick.
    uint16_t usPickedItemHandle = 0xFFFF;
    // Whether the monster tooltip is shown by the cursor logic.
    bool bMobTooltipShown = false;
    int32_t iRepairMode = kRepairOff;
    bool bWheelLocked = false;
    // Tab went down while the chat input line had the keyboard (its release is the chat window's).
    bool bTabDownInChatInput = false;

    static GameMouseState& Get();
};

// Installs the world's pick of the character under the pointer as the state's object pick, unless
// another one is installed (characters only; items on the ground are the ground items' own pick).
void InstallGameCursorPick();

// The monster tooltip of the frame: for a hostile monster with a name under the cursor, the quest
// lines it is still needed for, in the plain text tooltip over its name plate; for anything else
// the tooltip this logic showed is hidden. A missing tooltip window is reported once.
void UpdateCursorMobTooltip(Char* pkHostileMob);
// Installs the quest texts' tooltip hooks on the in-game state's plain text tooltip.
void InstallGameMobTooltip();
