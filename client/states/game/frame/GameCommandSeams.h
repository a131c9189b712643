#pragma once
// What the chat commands, the developer commands and the handlers of the misc, account, character
// and zone messages take from parts built elsewhere (targets and popup menus, window toggles,
// following, the status and mini-house windows, the character's own effects). Each is a
// replaceable operation that its owner installs at start-up; one that nobody installed does
// nothing (false, null) and is reported once ("<name>: not built; skipped"). Main thread only.
#include <cstdint>
#include <functional>

class Char;
class GameFrameWork;

struct GameCommandSeams
{
    // ---- Chat commands -----------------------------------------------------------------------------
    // Attack the main character's current target.
    std::function<void(GameFrameWork* pkState)> kAttackTarget;
    // Ask the character for a trade.
    std::function<void(GameFrameWork* pkState, Char* pkChar)> kRequestTrade;
    // Open the chat input with the text (unless a number or money box has the focus).
    std::function<void(GameFrameWork* pkState, const char* pcText)> kOpenChatInputWithText;
    // Follow the main character's target (bForced: the follow command's forced flag).
    std::function<void(GameFrameWork* pkState, bool bForced)> kFollowTarget;
    std::function<void(GameFrameWork* pkState)> kAssistTarget;
    std::function<void(GameFrameWork* pkState)> kToggleAutoRun;
    std::function<void(GameFrameWork* pkState)> kUseHpStone;
    std::function<void(GameFrameWork* pkState)> kUseSpStone;
    // Whether the block-list window lists the 16-byte name.
    std::function<bool(GameFrameWork* pkState, const uint8_t (&aucName)[16])> kIsBlockListed;

    // ---- Developer commands ------------------------------------------------------------------------
    std::function<void(GameFrameWork* pkState)> kOpenActionWin;
    std::function<void(GameFrameWork* pkState)> kOpenGraphicOptions;
    // Open the GM command and arrest windows (each when it exists).
    std::function<void(GameFrameWork* pkState)> kOpenGmWindows;
    std::function<void(GameFrameWork* pkState)> kOpenShopWin;
    // Script event 15 on the quest-script runner.
    std::function<void(GameFrameWork* pkState)> kRunQuestScript15;

    // ---- Handlers ----------------------------------------------------------------------------------
    // (3, 23) on a field map: the item-mall window closes its browser while shown.
    std::function<void(GameFrameWork* pkState)> kCloseMallBrowser;
    // (3, 36): the item-mall window stores the value and is refreshed.
    std::function<void(GameFrameWork* pkState, int32_t iValue)> kMallValue;
    // (3, 20): the game is left for character selection (skill lists, option files, the option
    // record saved).
    std::function<void(GameFrameWork* pkState)> kReturnToCharacterSelect;
    // (4, 110) and (4, 150): the character's tag value and flag.
    std::function<void(Char* pkChar, uint32_t uiValue, bool bTagged)> kSetTag;
    // (4, 150) while the academy selection window is shown: true.
    std::function<bool(GameFrameWork* pkState)> kIsAcademySelectShown;
    // (4, 175), (4, 190): the character's shape and weapon effect.
    std::function<void(Char* pkChar, bool bEnabled)> kSetWeaponEffect;
    // Zone link, steps 2-6: the windows of the old map reset (private store, mini map, casting
    // bar, rankings, auto-run, follow, dice game, mini-house and guild-tournament windows).
    std::function<void(GameFrameWork* pkState)> kResetWindowsOnZoneLink;
    // (4, 212) flag 1: the mystery-vault window refreshed with the item in use.
    std::function<void(GameFrameWork* pkState)> kMysteryVaultLevel;
    // (4, 77): the revival menu filled (kind, option, start time) and opened, the main
    // character's abnormal states cleared, beginner tip 12 raised.
    std::function<void(GameFrameWork* pkState, uint8_t ucKind, uint8_t ucOption, float fTime)> kOpenReviveMenu;
    // (6, 21), (6, 23) code 4417: the wing-stone map window's entry saved, or its move taken.
    std::function<void(GameFrameWork* pkState)> kWingStoneSaved;
    std::function<void(GameFrameWork* pkState)> kWingStoneMoved;
    // (7, 14) and (6, 5): a character leaves (furniture use, attached effects, the kingdom-quest
    // boss mark, the mini-house count and panel).
    std::function<void(GameFrameWork* pkState, uint16_t usHandle)> kCharacterLeavesView;
    // (6, 5) kinds 1, 3, 6: a ground item (or its queued drops), furniture or deferred events
    // removed.
    std::function<void(GameFrameWork* pkState, uint16_t usHandle, uint8_t ucKind)> kRemoveZoneObject;
    // (4, 80) and (6, 10): the old server's windows reset and the character manager's spawn timer
    // restarted before the link state runs.
    std::function<void(GameFrameWork* pkState)> kResetWindowsOnServerLink;
};

GameCommandSeams& GetGameCommandSeams();

// Installs the receivers of the command and view operations that the state, its windows, the world
// and the characters carry out (each only where nothing was installed before it).
void InstallGameCommandReceivers();
