/*
 * Builds the in-game system menu and turns each of its nine buttons into a request to the owner.
 * LoadFromScene makes the buttons from a table whose order fixes their command ids, and OnEvent5
 * receives those ids. Help and key settings go through SystemMenuOwner, option pages through
 * OptionWindowsOwner, and the exits as messages to the owner's PgFrameWork side. The owner kept by
 * LoadFromScene is the one state they all share.
 */
#include "client/windows/sysmenu/SystemWin.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/pattern/GameWindow.h"

namespace
{
constexpr uint32_t kSysTitleKey = 0xF1FDF101;
constexpr int32_t kSysTitleAlign = 1;

// One button: the stem of its scene nodes' names and the key of its label text.
struct SysButtonSpec
{
    const char* pcStem;
    uint32_t uiLabelKey;
};
// By command id - 1.
constexpr SysButtonSpec kSysButtons[SystemWin::kButtonCount] = {
    {"Help", 0x98A7F8F9},       {"Game", 0xD9F94C4E},       {"Graphic", 0x33414E85},
    {"Sound", 0xE7495556},      {"KeyRemapping", 0x2C4566AE}, {"SelectChar", 0x9F808694},
    {"Logout", 0xE9F54255},     {"Quit", 0xE2EB4C3E},       {"Cancel", 0x9FE7FBFC}};
}  // namespace

bool SystemWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    // CommonNodes runs only after Begin has succeeded; either failure ends the load before the
    // owner is stored.
    if (!kBuild.Begin(*this, "Game\\SystemWin.nif", "SystemWin", pkOwner) || !kBuild.CommonNodes(kSysTitleKey))
        return false;
    m_pkOwner = pkOwner;
    if (PgWinText* pkTitle = kBuild.GetTitle())
        pkTitle->SetAlign(kSysTitleAlign);
    for (uint32_t i = 0; i < kButtonCount; ++i)
    {
        // Entry i gets command i + 1, so the table must keep the order of SystemMenuCommand: entry
        // 6, "Logout", sends command 7. A new or moved entry needs its command changed with it.
        m_apkButtons[i] = kBuild.Button(i + 1, kSysButtons[i].pcStem);
        CreateLabelOverControl(m_apkButtons[i], this, GetTextByHash(kSysButtons[i].uiLabelKey));
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// An owner without option windows is reported through ReportSeam, and the menu carries on.
void SystemWin::ShowOptionPage(int32_t iPage)
{
    if (auto* pkOptions = FindOwnerInterface<OptionWindowsOwner>(m_pkOwner))
        pkOptions->ShowOptionPage(iPage);
    else
        ReportSeam("Option windows of the system menu");
}

void SystemWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // The two sides of the owner are looked up separately for each command. Either may be null,
    // and the commands that need it then do nothing.
    auto* pkMenuOwner = FindOwnerInterface<SystemMenuOwner>(m_pkOwner);
    auto* pkState = dynamic_cast<PgFrameWork*>(m_pkOwner);
    switch (uiA)
    {
    case SystemMenuCommand::kHelp:
        if (pkMenuOwner != nullptr)
            pkMenuOwner->OpenHelpFromMenu();
        return;
    case SystemMenuCommand::kGameOptions:
        ShowOptionPage(kOptionPageGame);
        return;
    case SystemMenuCommand::kGraphicOptions:
        ShowOptionPage(kOptionPageGraphic);
        return;
    case SystemMenuCommand::kSoundOptions:
        ShowOptionPage(kOptionPageSound);
        return;
    case SystemMenuCommand::kKeyRemapping:
        if (pkMenuOwner != nullptr)
            pkMenuOwner->OpenKeyRemappingFromMenu();
        return;
    case SystemMenuCommand::kSelectCharacter:
        // The three exits are only posted here; the owner acts on the message later, and this menu
        // neither closes itself nor waits for an answer.
        if (pkState != nullptr)
            pkState->PostFrameWorkMessage(kSystemMenuSelectCharacterMessage, 0, 0);
        return;
    case SystemMenuCommand::kLogout:
        if (pkState != nullptr)
            pkState->PostFrameWorkMessage(kSystemMenuLogoutMessage, 0, 0);
        return;
    case SystemMenuCommand::kQuit:
        if (pkState != nullptr)
            pkState->PostFrameWorkMessage(kSystemMenuQuitMessage, 0, 0);
        return;
    case SystemMenuCommand::kCancel:
        // The one command that closes the menu, and it works without any owner.
        UiWindowManager::Get().CloseWindow(this);
        return;
    default:
        return;
    }
}

SystemWin* CreateSystemWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<SystemWin>(pkOwner);
}
