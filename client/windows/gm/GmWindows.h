#pragma once
// The game-master windows: GMCommandWin, a small panel of command buttons (they carry no action),
// and GMArrestWin, the form that jails a character for a number of minutes with a reason and a
// memo (31/1) or changes such an arrest (31/9). The in-game state makes both once, opens them with
// its "GM" chat command for a character the server marked as a game master, and writes its
// target's name into the form's ID field. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string_view>

class EditBoxWin;

constexpr size_t kArrestRequestSize = 98;
using ArrestRequestBytes = std::array<uint8_t, kArrestRequestSize>;

// What the GM windows need of their owner (the in-game state).
class GmWindowsOwner
{
public:
    virtual ~GmWindowsOwner() = default;
    // Whether the server marked the player's character as a game master.
    virtual bool IsMarkedGameMaster() const = 0;
    // Sends the arrest (command 1) or the change (command 9) to department 31.
    virtual void SendArrestRequest(uint8_t ucCommand, const ArrestRequestBytes& kBytes) = 0;
    virtual void ShowModelessMessage(const char* pcText) = 0;
};

// The 98-byte arrest request: the name in 16 bytes (at most 16 characters, zero-filled, no
// terminator when it fills the field), the minutes (the decimal digits of the time, low 16 bits),
// the reason in 16 bytes and the memo in 64 bytes, each cut to leave its terminator and
// zero-filled.
ArrestRequestBytes BuildArrestRequest(std::string_view kName, std::string_view kMinutes, std::string_view kReason,
                                      std::string_view kMemo);

class GMCommandWin : public PgWinFrame
{
public:
    // "Game\GMCommand.nif"; placed against the right edge at (1.0, 0.5). Fails without "WinTitle".
    bool LoadFromScene(PgEventSink* pkOwner);
};

class GMArrestWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdArrest = 10;
    static constexpr uintptr_t kCmdCancel = 11;
    static constexpr uintptr_t kCmdClose = 12;
    static constexpr uintptr_t kCmdChange = 13;
    static constexpr uint8_t kArrestCommand = 1;
    static constexpr uint8_t kChangeCommand = 9;

    // "Game\GMArrest.nif"; centred. Fails without "WinTitle", "ID", "Time" or "Reason".
    bool LoadFromScene(PgEventSink* pkOwner);
    // The name into the ID field (when the field exists).
    void SetTargetName(const char* pcName);
    // Checks the four fields in the order ID, time, reason, memo (the first empty one is named in
    // a modeless box); sends nothing for a character that is not a game master.
    void Submit(uint8_t ucCommand);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    EditBoxWin* GetIdBox() const { return m_pkId; }
    EditBoxWin* GetTimeBox() const { return m_pkTime; }
    EditBoxWin* GetReasonBox() const { return m_pkReason; }
    EditBoxWin* GetMemoBox() const { return m_pkMemo; }

private:
    GmWindowsOwner* m_pkOwner = nullptr;
    EditBoxWin* m_pkId = nullptr;
    EditBoxWin* m_pkTime = nullptr;
    EditBoxWin* m_pkReason = nullptr;
    EditBoxWin* m_pkMemo = nullptr;
};

GMCommandWin* CreateGMCommandWin(PgEventSink* pkOwner);
GMArrestWin* CreateGMArrestWin(PgEventSink* pkOwner);
void RegisterGmWindows();
