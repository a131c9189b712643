#pragma once
// The process-wide values of the in-game mouse logic: the right-button camera drag (active, the
// cursor position saved at its start, whether the camera turned during it), the ground item under
// the cursor, the repair-kit targeting mode and the wheel lock. Main thread only.
#include <cstdint>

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
    uint16_t usHoveredItem = 0;
    int32_t iRepairMode = kRepairOff;
    bool bWheelLocked = false;

    static GameMouseState& Get();
};

// Installs the world's pick of the character under the pointer as the state's object pick, unless
// another one is installed (characters only; items on the ground are the ground items' own pick).
void InstallGameCursorPick();
