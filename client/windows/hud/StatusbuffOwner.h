#pragma once
// StatusbuffOwner: what the buff and debuff windows need of the in-game state: the main
// character's abnormal states with the facts of their view rows, and the option values the
// windows keep (their position and box size, per kind). The in-game state implements it and hands
// itself to CreateStatusbuffWin; tests give a recording one. Not owned by the windows. Main
// thread only.
#include <cstdint>
#include <string>
#include <vector>

// One abnormal state of the main character as the windows show it.
struct StatusbuffState
{
    int32_t iStateIndex = -1;  // handed to the icon, which finds its picture by it
    bool bHasView = false;     // the state's view row exists
    bool bShown = false;       // the view row's show flag
    uint32_t uiGroup = 0;      // the view row's group: 0-3 buffs, 4 debuffs
    std::string kName;         // the view row's name
    float fSecondsLeft = -1.0f;  // below 0: no time limit
    uint32_t uiLevel = 0;      // the state's level, 0 when it carries none
    bool bLevelShown = false;  // the state row's level-display flag
};

class StatusbuffOwner
{
public:
    virtual ~StatusbuffOwner() = default;

    // The main character's abnormal states in the order of its list (empty without a character).
    virtual void GetMainCharAbStates(std::vector<StatusbuffState>& rkOut) = 0;
    // Stores the window's position of the kind (0 buffs, 1 debuffs) as fractions of the screen.
    virtual void StoreBuffWindowPosition(uint32_t uiKind, float fX, float fY) = 0;
    // Stores the box size of the kind in pixels.
    virtual void StoreBuffBoxSize(uint32_t uiKind, uint16_t usWidth, uint16_t usHeight) = 0;
};
