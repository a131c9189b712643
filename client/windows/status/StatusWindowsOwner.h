#pragma once
// StatusWindowsOwner: what the status gauge and the two target windows need of the in-game state:
// the own character's figures and portrait, the facts of the target and of the target's target
// (already looked up in the character, view and guild data), and the actions they take (system
// messages, requests, target choice, the character menu). The in-game state implements it and
// hands itself to the create functions; tests give a recording one. Not owned by the windows.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class NiTexture;
struct WindowRequest;

// The own character as the status gauge shows it.
struct OwnFigures
{
    int32_t iHp = 0;
    int32_t iMaxHp = 0;
    int32_t iSp = 0;
    int32_t iMaxSp = 0;
    uint32_t uiLevel = 0;
    uint64_t ulExp = 0;
    uint64_t ulLevelStartExp = 0;
    uint64_t ulNextLevelExp = 0;
    uint32_t uiHpStones = 0;
    uint32_t uiSpStones = 0;
    std::string kName;
    bool bBusy = false;         // plays an animation of sequence group 500000
    bool bDead = false;
    bool bPartyLeader = false;  // in a party whose leader's name is the own name
};

// One abnormal state on a target with the facts of its view row.
struct TargetAbState
{
    uint16_t usId = 0;
    bool bHasRow = false;  // its view row exists (and holds the kind and the shown flag)
    uint32_t uiKind = 0;   // 0-3 buff kinds, 4 debuff
    bool bShown = false;
    std::string kTooltip;
};

// A targeted character as the target windows show it.
struct TargetFacts
{
    uint16_t usHandle = 0xFFFF;
    std::string kName;
    bool bSelf = false;
    bool bMob = false;
    bool bNpc = false;
    bool bNpcViewKind5 = false;
    bool bMobType8To10 = false;
    bool bRemoved = false;        // in a removed state (no face shown)
    bool bMetamorphosed = false;
    bool bVisible = true;         // still visible to the player
    bool bBusy = false;           // a monster playing an animation of sequence group 500000
    int32_t iHp = 0;
    int32_t iMaxHp = 0;
    int32_t iSp = 0;
    int32_t iMaxSp = 0;
    uint32_t uiMobLevel = 0;      // a monster's level
    // The monster's MobInfo row: grade and kind.
    bool bHasMobInfo = false;
    int32_t iGrade = 0;
    int32_t iKind = 0;
    // The portrait and where it goes: the monster face (monster portraits of the view rows) or
    // the face window (a character portrait).
    NiTexture* pkPortrait = nullptr;
    bool bMonsterFace = false;
    // Name colour facts: a monster of the own guild, the guild tournament in its fighting state, a
    // character of another guild.
    bool bOwnGuildMonster = false;
    bool bTournamentFight = false;
    bool bOtherGuild = false;
    // Players: the class line and its name.
    uint8_t ucClassLine = 0;
    std::string kClassName;
    std::vector<TargetAbState> kStates;
};

class StatusWindowsOwner
{
public:
    virtual ~StatusWindowsOwner() = default;

    virtual void GetOwnFigures(OwnFigures& rkOut) = 0;
    // The own portrait (owned by the portrait cache); null without a main character.
    virtual NiTexture* GetOwnPortraitTexture() = 0;
    virtual void PrintStatusMessage(const char* pcText) = 0;
    virtual void SendStatusRequest(const WindowRequest& kRequest) = 0;
    // The own character becomes the main character's target.
    virtual void TargetSelf() = 0;
    // Opens the character popup menu for the name (framework message 125).
    virtual void OpenCharacterMenu(const std::string& kName) = 0;

    // The main character's target; false without one.
    virtual bool GetTargetFacts(TargetFacts& rkOut) = 0;
    // The character of the target-of-target handle (its HP from the target-of-target values);
    // false when the handle names none.
    virtual bool GetTargetOfTargetFacts(TargetFacts& rkOut) = 0;
    virtual void DropTarget() = 0;
    // The main character's target-info handle back to none.
    virtual void ResetTargetInfoHandle() = 0;
    // The character of the handle becomes the main character's target; false when it is gone.
    virtual bool SelectTargetByHandle(uint16_t usHandle) = 0;
};
