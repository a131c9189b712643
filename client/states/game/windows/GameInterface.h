#pragma once
// GameInterface: the in-game state's owner of the window set: its making, placement, Escape order, toggles, option windows, system menu and question box. Made with the state (GameFrameWork) and destroyed
// with it; it reaches the state's core and the other concerns' owners through the state. It is
// the owner the buff, help, option, question-box, system-menu and leave-countdown windows ask for,
// and it lists the state's owner parts (the owners the game windows ask for their interfaces).
// Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/help/HelpWin.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/sysmenu/LeaveCountdown.h"
#include "client/windows/sysmenu/SystemWin.h"
#include "client/windows/system/MessageBoxWin.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class GameFrameWork;

class GameInterface final : public PgOwnerPart,
                            public StatusbuffOwner,
                            public HelpWinOwner,
                            public OptionWindowsOwner,
                            public MessageBoxOwner,
                            public SystemMenuOwner,
                            public LeaveCountdownOwner
{
public:
    explicit GameInterface(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameInterface(const GameInterface&) = delete;
    GameInterface& operator=(const GameInterface&) = delete;

    // ---- Owners of the windows (buff windows, help) (GameWindowSeams.cpp) ------------------------------
    void GetMainCharAbStates(std::vector<StatusbuffState>& rkOut) override;
    void StoreBuffWindowPosition(uint32_t uiKind, float fX, float fY) override;
    void StoreBuffBoxSize(uint32_t uiKind, uint16_t usWidth, uint16_t usHeight) override;
    void GetMainWindowOrigin(int32_t& riX, int32_t& riY) const override;
    // (GameToggles.cpp)
    void CloseHelpWin() override;
    // The frame's interface step: the game option "InterfaceName" shows or hides the interface
    // windows (the target window only for a target that is not a talking NPC)
    // (GameInterfaceVisibility.cpp).
    void UpdateInterfaceVisibility();

    // ---- Owner of the option windows (GameOptionWindows.cpp) --------------------------------------------
    // Showing one page hides the other two first; the frame's buttons come here too.
    void ShowOptionPage(int32_t iPage) override;
    void RestoreOptionPageDefaults(int32_t iPage) override;
    void AcceptOptionPage(int32_t iPage) override;
    void CancelOptions() override;
    void ClearDisplayChangedFlag() override;
    bool SendSystemOptions() override;
    void ResetWindowPositions() override;
    // Set by accepting the graphic page; the next update reads and clears it.
    bool& OptionsAccepted() { return m_bOptionsAccepted; }

    // ---- Owner of the question box (GameMessageBox.cpp) -------------------------------------------------
    bool SendQuestionAnswer(uint8_t ucResult) override;
    bool GetOwnGroundPosition(float& rfX, float& rfY) const override;

    // ---- Owner of the system menu and the leave countdown (GameSystemMenu.cpp) ------------------------
    void OpenHelpFromMenu() override;
    void OpenKeyRemappingFromMenu() override;
    void LeaveAfterCountdown(uint32_t uiMode) override;
    void SendLeaveCancel() override;
    // An attack on the player's own character (the defender of 9/71 or 9/72) cancels a running
    // leave countdown.
    void CancelLeaveCountdownOnAttack(uint16_t usDefender);

private:
    GameFrameWork& m_rkGame;
    bool m_bOptionsAccepted = false;
};

// The option windows: their page hosts, the resolution text, the relayout after a display change.
void InstallGameOptionWindows();
// The question box filled from 15/1 and opened.
void InstallGameMessageBox();
// The state's question box filled from a 15/1 message and opened; false without a box or for a
// message too short to hold a question.
bool ShowGameQuestion(GameFrameWork* pkState, uint8_t ucLevel, std::span<const uint8_t> kMessage);
