#pragma once
// GameInterface: the in-game state's owner of the window set: its making, placement, Escape order,
// toggles, option windows, system menu and question box (the set itself stays on the state,
// GetWindows()). Made with the state (GameFrameWork) and destroyed with it; it reaches the
// state's core and the other concerns' owners through the state. It is the owner the buff, help,
// option, question-box, system-menu and leave-countdown windows ask for. Main thread only.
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
class PgWin;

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

    // ---- The game window set (GameWindowSet.cpp, GameWindowPositions.cpp) ------------------------------
    // The set itself is the state's (GameFrameWork::GetWindows); here its making, placement and
    // Escape set.

    // Makes every game window in its fixed order through the window registry (a class not
    // registered or a failed build leaves its member null), with the loading progress at 12, 30,
    // 37 and 48 percent, the remembered positions restored and the NPC service list rebuilt.
    // Never fails.
    bool CreateGameWindows();
    // Destroys the window set (positions of the listed windows remembered first); a second call
    // destroys nothing.
    void ClearGameWindows();
    // Entry step: the window layout stored on the server when it was received, its default-layout
    // switch is off and its screen width or height matches the options; otherwise the defaults.
    void PlaceWindowsOnEntry();
    // The window of a layout index 0..23 (null for another index or a missing window).
    PgWin* GetLayoutWindow(int32_t iIndex) const;
    // Positions from the stored window layout record (226 bytes).
    void RestoreWindowLayout();
    void PlaceWindowsAtDefaults();
    // Positions from the remembered list. Called at the end of window creation (bDisplayModeChanged
    // false) and by the frame once a display mode was applied (true): then, once the first entry of
    // the run is done, the heads-up windows go to their defaults for the new screen instead.
    void RestoreWindowPositions(bool bDisplayModeChanged = false);
    void SaveAllWindowPositions();
    // Empties and refills the Escape set: bListenerPart false the state's own windows, true those
    // after the listener tree's first update.
    void RebuildCloseOnEscapeWins(bool bListenerPart);
    // The Escape set's closing step (GameWindowSeams.cpp): finds the last open window (in the
    // window manager's order) of the Escape set and, while Escape is enabled, closes it in its own
    // way (the NPC services with their ends, a social tab with its place carried back). True when
    // such a window was open (whether or not it could be closed); false leaves Escape to its later
    // steps.
    bool CloseLastEscapeWindow();

    // ---- Window toggles and NPC service windows (GameToggles.cpp) -------------------------------------
    // Whether an edit box holds the keyboard focus (key messages are ignored then).
    static bool IsEditFocused();
    void ToggleChargedItemWin();
    void ToggleActionWin();
    void ToggleItemMallMenuWin();
    void ToggleSystemWin();
    void ToggleHelpWin(int32_t iPage);
    void ToggleShopWin();
    void ToggleCharInfoWin();
    void ToggleInventory();
    void CloseInventoryWin();
    void OpenMakeKarisWin(bool bOpen);
    void OpenKingdomQuestWin();

    void OpenHelpWin();
    void CloseWingStoneWin();
    void OpenWingStoneMapWin();
    void CloseWingStoneMapWin();
    void CloseShopWin();
    void OpenActionWin();
    void CloseActionWin();
    // Of a pair of windows, the shown one is closed and the other opened (nothing when neither
    // is shown).
    static void TogglePair(PgWin* pkFirst, PgWin* pkSecond);
    void OpenMysteryVaultWin();
    void CloseMysteryVaultWin();
    void OpenKeyRemappingWin();
    void CloseWeaponTitleWin();
    void OpenItemUpgradeWin();
    void CloseItemUpgradeWin(bool bSend);
    void OpenChatInputWithText(const char* pcText);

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

    // The inventory opened (the quest scripts told, the beginner tip 4 raised); the block list
    // opened at the screen's middle or closed (GameToggles.cpp).
    void ToggleInventoryWin();
    void ToggleBlockListWin();

private:
    GameFrameWork& m_rkGame;
    bool m_bOptionsAccepted = false;
    // Handler state of the windows, cleared whenever the window set is made.
    std::array<uint32_t, 512> m_auiWindowTable{};
};

// The option windows: their page hosts, the resolution text, the relayout after a display change.
void InstallGameOptionWindows();
// The question box filled from 15/1 and opened.
void InstallGameMessageBox();
// The state's question box filled from a 15/1 message and opened; false without a box or for a
// message too short to hold a question.
bool ShowGameQuestion(GameFrameWork* pkState, uint8_t ucLevel, std::span<const uint8_t> kMessage);
