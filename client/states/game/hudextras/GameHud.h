#pragma once
// GameHud: the in-game state's owner of the heads-up windows: the status gauge and the target
// windows, the beginner tips, the goddess-wing windows, the mystery vault and prison countdown
// windows and the ride window. It is the owner those windows ask for (TipOwner, WingStoneOwner,
// StatusWindowsOwner, PrisonWindowsOwner; one of the state's owner parts). Made with the state
// (GameFrameWork) and destroyed with it; it reaches the state's core and the other concerns' owners
// through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/status/StatusWindowsOwner.h"
#include "client/windows/tips/TipOwner.h"
#include "client/windows/worldmap/WingStoneOwner.h"

#include <cstdint>
#include <string>

class Char;
class GameFrameWork;
class NiPoint3;
class NiTexture;
class SlideBarWin;
class SlideListWin;
class WingStoneMapWin;
class WingStoneWin;
struct WindowRequest;

class GameHud final : public PgOwnerPart,
                      public TipOwner,
                      public WingStoneOwner,
                      public StatusWindowsOwner,
                      public PrisonWindowsOwner
{
public:
    explicit GameHud(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameHud(const GameHud&) = delete;
    GameHud& operator=(const GameHud&) = delete;

    // ---- Owner of the beginner tips (GameRankingTipWing.cpp) ---------------------------------------------
    uint32_t GetTipCharacterLevel() override;
    bool GetTipHeadPoint(NiPoint3& rkPoint) override;
    uint32_t GetTipMask() override;
    void SetTipMask(uint32_t uiMask) override;
    // The state's list wheel (the friend windows use the same).
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override;
    // Fires a beginner tip while it is pending (nothing without the tip window).
    void RaiseBeginnerTip(int32_t iTip);
    // The marker above the character was clicked: hidden, the waiting flag cleared, the window opened.
    void OpenWaitingBeginnerTip();

    // ---- Owner of the goddess-wing windows (GameRankingTipWing.cpp) -------------------------------------
    // The state's system message.
    void PrintSystemMessage(const char* pcText) override;
    void SendWingSave(uint8_t ucPlace) override;
    void SendWingFly(uint8_t ucPlace) override;
    void ShowWingPlaceList() override;
    void SetInventoryCellDimmed(int32_t iCell, bool bDimmed) override;
    bool IsWingSaveConfirmed() override { return m_bWingSaveConfirmed; }
    void ClearWingSaveConfirmed() override { m_bWingSaveConfirmed = false; }
    void SetWingSaveConfirmed() { m_bWingSaveConfirmed = true; }
    // The current map's name as the full map reads it.
    bool GetCurrentMapName(char (&racName)[12]) override;
    WingStoneWin* GetWingStoneWin() override;
    WingStoneMapWin* GetWingStoneMapWin() override;
    bool OpenWingStoneMap() override;
    void CloseWingStoneMap() override;
    // The wing stone's saved places in the popup panel (entries post 225 + place)
    // (GameCharacterModes.cpp).
    void ShowWingStoneMenu();
    // The text of a row of that panel (row number from 1; map id -1 for an empty place).
    static std::string WingStoneMenuRowText(uint32_t uiRow, int32_t iMapId);

    // ---- Owner of the status gauge and the target windows (GameStatusWindows.cpp) ----------------------
    void GetOwnFigures(OwnFigures& rkOut) override;
    NiTexture* GetOwnPortraitTexture() override;
    void PrintStatusMessage(const char* pcText) override;
    void SendStatusRequest(const WindowRequest& kRequest) override;
    void TargetSelf() override;
    void OpenCharacterMenu(const std::string& kName) override;
    bool GetTargetFacts(TargetFacts& rkOut) override;
    bool GetTargetOfTargetFacts(TargetFacts& rkOut) override;
    void DropTarget() override;
    void ResetTargetInfoHandle() override;
    bool SelectTargetByHandle(uint16_t usHandle) override;
    // Entering the world: the buff and debuff windows take their saved place and box size (the
    // box measured in 20-pixel cells), and the friend window's request option follows the saved
    // option byte (GameEntryWindows.cpp).
    void SetUpEntryWindows();
    // The status gauge's portrait and name from the main character; a stone key on the gauge.
    void RefreshStatusCharacter();
    void UseStatusStone(bool bHpStone);
    // The tooltip naming the key of the gauge's button 0 (HP stone) or 1 (SP stone).
    void SetStatusKeyTooltip(int32_t iButton, const char* pcText);
    // The target windows: the target's grade (kind 0) or the target of target's grade and
    // whether it is valid (kind 1); the own target's name goes into the arrest form
    // (GameStatusWindows.cpp, GameMallWindows.cpp).
    void ShowTargetWindows(uint8_t ucKind, uint8_t ucGrade, bool bValid, const Char* pkChar);

    // ---- Owner of the mystery vault window, the prison countdown and the stance button
    // (GameHudExtras.cpp) -----------------------------------------------------------------------------------
    // The state's sound, window request, own level and inventory toggle.
    void PlayUiSound(int32_t iIndex) override;
    void SendRequest(const WindowRequest& kRequest) override;
    uint8_t GetOwnLevel() const override;
    void ToggleInventoryWin() override;
    void CloseVaultWindow() override;
    void ShowVaultReachedNotice() override;
    // The own level-up: the vault window refreshed.
    void RefreshVaultOnLevelUp();
    // The mystery-vault window shown again for the vault item in the bag (4/212); false without
    // the window or a vault item.
    bool RefreshMysteryVaultWin();

    // ---- The ride window (GameHudExtras.cpp) ---------------------------------------------------------------
    // The ride window opened on the mount, closed unless the main character still rides, or given
    // the mount's hunger value; nothing without the window.
    void OpenRidePetWin(uint16_t usRideId);
    void CloseRidePetWin();
    void SetRideHunger(uint16_t usValue);

private:
    GameFrameWork& m_rkGame;
    // An item landed in the inventory while the wing window awaited its saved place.
    bool m_bWingSaveConfirmed = false;
};

// The receivers of the status gauge and the target windows: the target information, the stone
// uses, the entry set-up of the target windows.
void InstallGameStatusWindows();
// The receivers of the mount, prison countdown and mystery vault windows (the system menu and the
// leave countdown reach the state through its owner operations).
void InstallGameHudExtras();
