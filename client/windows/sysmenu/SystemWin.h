#pragma once
// SystemWin: the in-game system menu. It opens nothing itself: help, the three option pages and
// the key settings are the in-game state's windows (SystemMenuOwner, and the option windows'
// OptionWindowsOwner), and the three ways out of the game are framework messages to the owner
// state (23 character selection, 22 log out, 24 quit), which starts the leave countdown. Made by
// CreateSystemWin (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class PgWinBut;

// What the system menu needs of the in-game state beyond the option pages.
class SystemMenuOwner
{
public:
    virtual ~SystemMenuOwner() = default;
    // The help window, when the state has one.
    virtual void OpenHelpFromMenu() = 0;
    // The game option page hidden, then the key settings window opened.
    virtual void OpenKeyRemappingFromMenu() = 0;
};

// The menu's commands (button command ids).
namespace SystemMenuCommand
{
constexpr uintptr_t kHelp = 1;
constexpr uintptr_t kGameOptions = 2;
constexpr uintptr_t kGraphicOptions = 3;
constexpr uintptr_t kSoundOptions = 4;
constexpr uintptr_t kKeyRemapping = 5;
constexpr uintptr_t kSelectCharacter = 6;
constexpr uintptr_t kLogout = 7;
constexpr uintptr_t kQuit = 8;
constexpr uintptr_t kCancel = 9;
}  // namespace SystemMenuCommand

// The framework messages of the three exits.
constexpr uintptr_t kSystemMenuLogoutMessage = 22;
constexpr uintptr_t kSystemMenuSelectCharacterMessage = 23;
constexpr uintptr_t kSystemMenuQuitMessage = 24;

class SystemWin : public PgWinFrame
{
public:
    static constexpr uint32_t kButtonCount = 9;

    // "Game\SystemWin.nif": the frame, its skin and panels, the close button, the title and the
    // nine labelled buttons; placed at the screen centre. False when the scene, the frame or the
    // title node is missing.
    bool LoadFromScene(PgEventSink* pkOwner);
    // Commands 1-9 (see SystemMenuCommand); others do nothing. The menu stays open except on 9.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Command 1-9's button (null for others or when its nodes were missing).
    PgWinBut* GetButton(uintptr_t uiCommand) const
    {
        return uiCommand >= 1 && uiCommand <= kButtonCount ? m_apkButtons[uiCommand - 1] : nullptr;
    }
    PgEventSink* GetOwner() const { return m_pkOwner; }

private:
    void ShowOptionPage(int32_t iPage);

    PgEventSink* m_pkOwner = nullptr;
    std::array<PgWinBut*, kButtonCount> m_apkButtons{};
};

SystemWin* CreateSystemWin(PgEventSink* pkOwner);

// Registers "SystemWin" and the leave countdown's holder "WeaponTitleMsgHost" with the game
// window registry.
void RegisterSystemMenuWindows();
