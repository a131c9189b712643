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
    std::function<void(GameFrameWork* pkState)> kAssistTarget;
    std::function<void(GameFrameWork* pkState)> kToggleAutoRun;
    std::function<void(GameFrameWork* pkState)> kUseHpStone;
    std::function<void(GameFrameWork* pkState)> kUseSpStone;

    // ---- Developer commands ------------------------------------------------------------------------
    std::function<void(GameFrameWork* pkState)> kOpenActionWin;
    std::function<void(GameFrameWork* pkState)> kOpenGraphicOptions;
    // Open the GM command and arrest windows (each when it exists).
    std::function<void(GameFrameWork* pkState)> kOpenGmWindows;
    std::function<void(GameFrameWork* pkState)> kOpenShopWin;
    // Script event 15 on the quest-script runner.
    std::function<void(GameFrameWork* pkState)> kRunQuestScript15;

    // ---- Handlers ----------------------------------------------------------------------------------
    // (4, 150) while the academy selection window is shown: true.
    std::function<bool(GameFrameWork* pkState)> kIsAcademySelectShown;
    // (4, 212) flag 1: the mystery-vault window refreshed with the item in use.
    std::function<void(GameFrameWork* pkState)> kMysteryVaultLevel;
    // (4, 77): the revival menu filled (kind, option, start time) and opened, the main
    // character's abnormal states cleared, beginner tip 12 raised.
    std::function<void(GameFrameWork* pkState, uint8_t ucKind, uint8_t ucOption, float fTime)> kOpenReviveMenu;
    // (6, 21), (6, 23) code 4417: the wing-stone map window's entry saved, or its move taken.
    std::function<void(GameFrameWork* pkState)> kWingStoneSaved;
    std::function<void(GameFrameWork* pkState)> kWingStoneMoved;
    // (4, 80) and (6, 10): the old server's windows reset and the character manager's spawn timer
    // restarted before the link state runs.
    std::function<void(GameFrameWork* pkState)> kResetWindowsOnServerLink;
};

GameCommandSeams& GetGameCommandSeams();

// Installs the receivers of the command and view operations that the state, its windows, the world
// and the characters carry out (each only where nothing was installed before it).
void InstallGameCommandReceivers();
