#pragma once
// What the soul stone, item upgrade and karis making windows need of the in-game state: the zone
// session, system messages, sounds, the modifier keys, the count dialog, the information tooltip
// and the close operations of the three NPC services (each ends the service its own way).
// Main thread only.
#include <cstdint>

class PgWin;
struct WindowRequest;

class CraftingWinOwner
{
public:
    virtual ~CraftingWinOwner() = default;
    // Sends a request on the zone session.
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    // An interface sound by number, and a sound by its name in the sound table.
    virtual void PlayUiSound(int32_t iIndex) = 0;
    virtual void PlayNamedSound(const char* pcName) = 0;
    virtual bool IsShiftHeld() const = 0;
    virtual bool IsCtrlHeld() const = 0;
    // Opens the count dialog for the window: the answer comes back to it as {command, count}.
    virtual void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                   uint32_t uiFlag) = 0;
    // The shared information tooltip window (null when it was not made).
    virtual PgWin* GetInfoTooltipWin() = 0;
    // The soul stone service ends: 8/11 sent, the window closed, the inventory mode back to 0.
    virtual void CloseSoulStoneService() = 0;
    // The upgrade window closed, the inventory mode back to 0; 8/11 sent when asked.
    virtual void CloseUpgradeService(bool bSend) = 0;
    // True: the inventory and the karis window opened; false: the karis window closed.
    virtual void ShowKarisService(bool bOpen) = 0;
    // 8/11 without body: the end of an NPC service.
    virtual void SendServiceEnd() = 0;
};
