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

    // ---- Handlers ----------------------------------------------------------------------------------
    // (4, 150) while the academy selection window is shown: true.
    std::function<bool(GameFrameWork* pkState)> kIsAcademySelectShown;
};

GameCommandSeams& GetGameCommandSeams();

// Installs the receivers of the command and view operations that the state, its windows, the world
// and the characters carry out (each only where nothing was installed before it).
void InstallGameCommandReceivers();
