#pragma once
// PartyWindowOwner: what the party member windows ask of the in-game state: what it sees of a
// member's character (whether it is in view, whether it stands in a mini-house, its portrait and
// its abnormal states with the facts of their view rows), a member made the player's target (a
// left click on its window) and the character menu opened for a member (a right click). The
// in-game state implements it; tests give a recording one. Not owned by the windows. Main thread
// only.
#include <cstdint>
#include <string>
#include <vector>

class NiTexture;

// One abnormal state of a member's character as the windows place it.
struct PartyAbState
{
    int32_t iStateIndex = -1;  // the state's 16-bit index, handed to the icon
    bool bHasView = false;     // the state's view row exists
    bool bShown = false;       // the view row's display flag
    uint32_t uiKind = 0;       // the view row's kind: 0-3 buffs, 4 debuffs
    std::string kName;         // the view row's name (the icon's tooltip)
};

// A member's character as the character manager holds it.
struct PartyMemberView
{
    bool bRemoved = false;           // life state 4 or 5: standing in a mini-house
    NiTexture* pkPortrait = nullptr; // the character's portrait (null: none)
    std::vector<PartyAbState> kStates;  // in the order of the character's list
};

class PartyWindowOwner
{
public:
    virtual ~PartyWindowOwner() = default;

    // False when no character of the name (16 bytes at most) is in view.
    virtual bool GetPartyMemberView(const char* pcName, PartyMemberView& rkOut) = 0;
    // The character of the name becomes the main character's target (nothing when not in view).
    virtual void SelectPartyMemberTarget(const char* pcName) = 0;
    // The character menu for the name.
    virtual void ShowPartyMemberMenu(const char* pcName) = 0;
};
