#pragma once
// Three small HUD windows the in-game state makes once: PrisonTimeWin counts down the time a
// jailed player has left ("%02d:%02d:%02d", red in the last five minutes, blinking in the last
// one); MoveModeWin is the one button that switches a beginner from peace to battle stance; and
// MysteryVaultWin shows how many levels the player still lacks to open a mystery vault item, plays
// its effect when the level is reached, and opens the vault on a click. Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/world/effect/OneShotNifAnim.h"

#include <cstdint>

class PgWinBut;
class PgWinImage;
class PgWinText;
struct WindowRequest;

// What the three windows need of the in-game state.
class PrisonWindowsOwner
{
public:
    virtual ~PrisonWindowsOwner() = default;
    virtual void PlayUiSound(int32_t iIndex) = 0;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual uint8_t GetOwnLevel() const = 0;
    virtual void ToggleInventoryWin() = 0;
    // The vault window closed by the state (it keeps which windows are open).
    virtual void CloseVaultWindow() = 0;
    // The notice that the vault's level is reached (text 0x314B3839 of the second table, in the
    // colour of ColorInfo row 1).
    virtual void ShowVaultReachedNotice() = 0;
};

// The remaining prison time in seconds, one value for the whole program.
uint32_t& PrisonSecondsLeft();

// The countdown's texts for s seconds: "hh:mm:ss" (whole hours modulo 60) and the whole days.
struct PrisonTimeView
{
    char acTime[16] = {};
    char acDays[16] = {};
    // 0 white, 1 red.
    bool bRed = false;
};
PrisonTimeView MakePrisonTimeView(uint32_t uiSeconds);

class PrisonTimeWin : public PgWinFrame
{
public:
    static constexpr int32_t kWarningSound = 25;

    // "Game\PrisonTime.nif": the time image and text, the day text; at (1.0, 0) of the screen,
    // then y = 160; movable. A missing "Day" node fails.
    bool LoadFromScene(PgEventSink* pkOwner);
    // The remaining seconds set, the one-second tick started again now.
    void SetTime(uint32_t uiSeconds);
    // Each whole second: shown, one second less (never below 0); the texts and colour; sound 25
    // in every frame of the second in which 60 are left.
    void Update(float fTime) override;

    PgWinText* GetTimeText() const { return m_pkTime; }
    PgWinText* GetDayText() const { return m_pkDay; }

private:
    PgWinText* m_pkTime = nullptr;
    PgWinText* m_pkDay = nullptr;
    IntervalTimer m_kTick;
    PgEventSink* m_pkOwner = nullptr;
};

class MoveModeWin : public PgWinFrame
{
public:
    // "Game\RunButton.nif": the panel and the button (command 0); at (0.64, 0.5), not movable. A
    // missing scene is reported in a message box "Game\RunButton.nif load fail".
    bool LoadFromScene(PgEventSink* pkOwner);
    // Command 0: framework message 101 handed at once to the owner state; others nothing.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinBut* GetButton() const { return m_pkButton; }

private:
    PgWinBut* m_pkButton = nullptr;
    PgEventSink* m_pkOwner = nullptr;
};

class MysteryVaultWin : public PgWinFrame
{
public:
    static constexpr int32_t kVaultSound = 46;
    static constexpr uintptr_t kOpenCommand = 1;

    MysteryVaultWin();
    ~MysteryVaultWin() override;

    // "Game\MysteryVault.nif" (frame "Plane01"), the vault button, the two digit images,
    // "Plane02" and the effect of "Game\MysteryVaultEffect.nif" (missing: fails); at
    // (0.953, 0.66), not movable.
    bool LoadFromScene(PgEventSink* pkOwner);
    // The levels still missing as two digits; the notice and the pending effect when reached.
    void SetLevels(uint32_t uiOwnLevel, uint32_t uiVaultLevel);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;

    PgWinImage* GetTens() const { return m_pkTens; }
    PgWinImage* GetOnes() const { return m_pkOnes; }
    PgWinImage* GetPlane02() const { return m_pkPlane02; }
    PgWinBut* GetButton() const { return m_pkButton; }
    uint32_t GetVaultLevel() const { return m_uiVaultLevel; }
    bool IsEffectPending() const { return m_ucPending != 0; }
    bool IsEffectPlaying() const { return m_kEffect.IsPlaying(); }

private:
    PrisonWindowsOwner* Owner() const;

    OneShotNifAnim m_kEffect;
    uint8_t m_ucPending = 0;
    PgWinBut* m_pkButton = nullptr;
    PgWinImage* m_pkTens = nullptr;
    PgWinImage* m_pkOnes = nullptr;
    PgWinImage* m_pkPlane02 = nullptr;
    uint32_t m_uiVaultLevel = 0;
    PgEventSink* m_pkOwner = nullptr;
};

PrisonTimeWin* CreatePrisonTimeWin(PgEventSink* pkOwner);
MoveModeWin* CreateMoveModeWin(PgEventSink* pkOwner);
MysteryVaultWin* CreateMysteryVaultWin(PgEventSink* pkOwner);
void RegisterPrisonWindows();
