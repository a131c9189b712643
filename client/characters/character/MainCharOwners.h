#pragma once
// What the own character asks of the in-game state above the characters, as one owner per
// receiver: the in-game state itself (the end of a map change's reset, the furniture-leave
// message, the mini map's state overlay) and the mini-house's furniture seats (the use released,
// the emotions played on the piece). The in-game state installs both at start-up through its own
// installation functions, and tests install through the same functions or their own owner. With
// no owner installed (the characters alone) every call does the neutral thing: nothing, or false.
// Main thread only; an owner outlives its installation (it is a static object of its side).
#include <cstdint>

class MainCharGameOwner
{
public:
    virtual ~MainCharGameOwner() = default;
    // The end of a map change's reset above the characters: the guild map and the stat-point
    // listener's pending request cleared, every "MsgBox" window answered and closed, the item-use
    // controller finished, the zone effects stopped.
    virtual void ResetForNewMap() = 0;
    // Tells the server the furniture was left (department 35 command 101).
    virtual void SendFurnitureLeft() = 0;
    // The own character's state overlay on the mini map shown (true), or cleared with the mini
    // map's markers (false).
    virtual void ShowMiniMapStateOverlay(bool bShow) = 0;
    // The mini map's guild-quit panel shown (true) or hidden (false): it is offered while the own
    // character carries the tournament state that lets it leave.
    virtual void ShowGuildQuitPanel(bool bShow) = 0;
};

class MiniHouseFurnitureOwner
{
public:
    virtual ~MiniHouseFurnitureOwner() = default;
    // The mini-house furniture the character sits on is left (the world's furniture use set to
    // none); true when it was released.
    virtual bool ReleaseFurnitureUse() = 0;
    // An action-view id played on the furniture in use (the mini-house emotion at the cursor).
    virtual void PlayFurnitureEmotion(uint16_t usViewId) = 0;
};

// Installs the owner (null: none); answers the one installed before, for a test to put back.
MainCharGameOwner* SetMainCharGameOwner(MainCharGameOwner* pkOwner);
MiniHouseFurnitureOwner* SetMiniHouseFurnitureOwner(MiniHouseFurnitureOwner* pkOwner);
// The installed owner, or null.
MainCharGameOwner* GetMainCharGameOwner();
MiniHouseFurnitureOwner* GetMiniHouseFurnitureOwner();
