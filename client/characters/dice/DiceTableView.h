#pragma once
// The two sides of the dice table: what the table's manager tells the table window
// (DiceTableView) and what the window asks of the manager (DiceTableOwner). The manager lives with
// the in-game state, the window below it; the program joins them.
#include <cstdint>
#include <string>

// What the manager tells the table window.
class DiceTableView
{
public:
    virtual ~DiceTableView() = default;
    virtual void SetMyAmount(uint32_t uiAmount) = 0;
    // The coin button of the step shown chosen (sound when it changes).
    virtual void ShowCoinChosen(uint32_t uiIndex) = 0;
    virtual void EnableCoinButtons(uint32_t uiPayoutLimit) = 0;
    virtual void ShowBetPopularity(uint32_t uiCode, bool bShown, int32_t iLevel, bool bSound) = 0;
    virtual void UpdateLights(bool bAllOn, bool bStep, bool bBlink) = 0;
    virtual void ShowBettingLogo() = 0;
    virtual void HideBettingLogo() = 0;
    virtual void ShowRemainingTime(float fSeconds, bool bShow) = 0;
    virtual void ThrowChip(uint32_t uiCode, uint32_t uiCoin) = 0;
    virtual void SetBetStaked(uint32_t uiCode, bool bStaked) = 0;
    virtual void MarkBetResult(uint32_t uiCode, bool bWon, bool bDimmed) = 0;
    // The three result faces (each 1-6).
    virtual void ShowResult(const uint8_t (&aucFaces)[3]) = 0;
    virtual void ResetTable() = 0;
    // A roll of three faces added to the history (faces outside 1-6 add nothing), or the history
    // emptied.
    virtual void AddHistory(const uint8_t* pucRoll, bool bClear) = 0;
    virtual void SetLimitText(const std::string& kText) = 0;
    // The countdown bar: its width W, the marker and cover placed for a progress in pixels
    // (bReset: the marker before the bar's start, the cover whole).
    virtual float GetBarWidth() const = 0;
    virtual void PlaceCountdown(float fProgress, bool bReset) = 0;
    // Opacity and input of the window while it fades in.
    virtual void SetFade(float fAlpha, bool bEnabled) = 0;
};

// What the table window asks of the manager.
class DiceTableOwner
{
public:
    virtual ~DiceTableOwner() = default;
    // The round state (0 waiting, 1 betting, 2 rolling, 3 result).
    virtual int32_t GetRoundState() const = 0;
    virtual bool IsWaitingForRound() const = 0;
    virtual void PlaceBet(uint32_t uiCode) = 0;
    virtual void WithdrawBet(uint32_t uiCode) = 0;
    virtual void SelectCoin(uint32_t uiIndex) = 0;
    virtual uint32_t GetCoin() const = 0;
    virtual int32_t RequestLeave() = 0;
    virtual void ToggleMinimized() = 0;
    virtual void RequestHallOfFame() = 0;
    virtual void OpenHelp() = 0;
    virtual void OpenRateSheet() = 0;
    virtual std::string BuildBetTooltip(uint32_t uiCode) const = 0;
    virtual int64_t GetOwnMoney() const = 0;
    // A dice reward item's money claimed (43/15 with the item's slot).
    virtual void SendReportAnswer(uint16_t usValue) = 0;
};

// The manager the table windows reach (installed by the program; null while there is none).
DiceTableOwner*& DiceTableOwnerSlot();
