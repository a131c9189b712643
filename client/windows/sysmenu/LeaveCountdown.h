#pragma once
// The leave-game countdown: LeaveCountdownHost covers the whole screen with a half-dark quad and
// holds LeaveCountdownWin, a small box that counts ten seconds down with a cancel button. The
// in-game state makes the holder once (its exit window, registered as "WeaponTitleMsgHost"), sets
// the kind of exit (ExitCountdownTarget) and opens it; when the ten seconds are over the holder
// hands the exit back to the state (LeaveCountdownOwner) once. Cancelling, by the button or by an
// attack on the player, tells the server (4/114) and closes the holder. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/ExitCountdownTarget.h"

#include <cstdint>

class PgWinBut;
class PgWinImage;
class PgWinText;

// What the countdown needs of the in-game state: the exit carried out when the time is over
// (0 log out, 1 character selection, 2 quit), and the cancelled exit told to the server
// (department 4, command 114, no body).
class LeaveCountdownOwner
{
public:
    virtual ~LeaveCountdownOwner() = default;
    virtual void LeaveAfterCountdown(uint32_t uiMode) = 0;
    virtual void SendLeaveCancel() = 0;
};

// The seconds the box shows at frame time t for a countdown started at fStart:
// trunc(fStart - t) + 10, never below 0.
int32_t LeaveCountdownRemaining(float fStart, float fNow);

class LeaveCountdownWin : public PgWinFrame
{
public:
    // "Game\MessageWin.nif" from its "Panel01" node: the skin, the cancel button with its label
    // and the countdown line. False when the scene or the frame node is missing.
    bool LoadFromScene(PgEventSink* pkOwner);
    // Counts from the frame time fNow.
    void Start(float fNow);
    // Command 0: the holder's cancel (4/114 and the holder closed, once); others nothing.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Shows the remaining seconds; at 0, the first time only, the holder's leave action runs.
    void Update(float fTime) override;

    PgWinBut* GetCancelButton() const { return m_pkCancel; }
    PgWinText* GetCountText() const { return m_pkCount; }
    int32_t GetShownSeconds() const { return m_iShown; }
    bool IsDone() const { return m_ucDone != 0; }

private:
    PgWinBut* m_pkCancel = nullptr;
    PgWinText* m_pkCount = nullptr;
    float m_fStart = 0.0f;
    int32_t m_iShown = -1;
    uint8_t m_ucDone = 0;
};

class LeaveCountdownHost : public PgWin, public ExitCountdownTarget
{
public:
    // The holder at (0, 0) of the size (never smaller than the screen), its dimming quad and the
    // box (not movable, shown); the owner is the in-game state. False when the box cannot be made.
    bool Build(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner);

    // ExitCountdownTarget: the exit kind is the countdown's mode.
    void SetExitCommand(uint32_t uiKind) override { m_iMode = static_cast<int32_t>(uiKind); }
    void SetKeyBindingOwner(KeyMapOwner* pkOwner) override { m_pkKeyOwner = pkOwner; }

    // Open: the holder grows to the screen when the screen is larger, the box goes to (0.5, 0.2)
    // of the screen and starts counting, running. Close: not running.
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    // While running: 4/114 to the server and the holder closed, once (the countdown counts as
    // stopped at once, before the close is carried out).
    void CancelIfRunning();
    // The exit of the mode, handed to the owner.
    void RunLeaveAction();

    bool IsRunning() const { return m_ucRunning != 0; }
    int32_t GetMode() const { return m_iMode; }
    LeaveCountdownWin* GetBox() const { return m_pkBox; }
    PgWinImage* GetDimming() const { return m_pkDim; }
    KeyMapOwner* GetKeyBindingOwner() const { return m_pkKeyOwner; }

private:
    void CoverScreen();
    PgWinImage* MakeDimming(uint32_t uiWidth, uint32_t uiHeight);

    PgEventSink* m_pkOwner = nullptr;
    LeaveCountdownWin* m_pkBox = nullptr;
    PgWinImage* m_pkDim = nullptr;
    KeyMapOwner* m_pkKeyOwner = nullptr;
    int32_t m_iMode = 0;
    uint8_t m_ucRunning = 0;
};

// The holder the in-game state makes (2048 x 1536, larger than the usual screens).
LeaveCountdownHost* CreateLeaveCountdownHost(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner);
