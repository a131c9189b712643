#include "client/ui/window/UiToolkit.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/controls/WebCtrl.h"

void InstallApplicationUiHooks()
{
    GameSubsystemHooks& kHooks = GetGameSubsystemHooks();
    kHooks.kPublishUiInput = [](NiInputKeyboard* pkKeyboard, NiInputMouse* pkMouse) {
        UiWindowManager& kManager = UiWindowManager::Get();
        kManager.SetKeyboard(pkKeyboard);
        kManager.SetMouse(pkMouse);
        // The software cursor (none in the hardware mode: the desktop's cursor is the pointer).
        kManager.SetCursor(pkKeyboard != nullptr || pkMouse != nullptr ? GetSoftwareCursor() : nullptr);
    };
    kHooks.kRegisterBrowserClass = [] { return RegisterBrowserWindowClass(); };
    kHooks.kReleaseBrowser = [] { ReleaseBrowser(); };
    kHooks.kShowNotice = [](const char* pcText) { ShowMessageWin(1, "%s", pcText != nullptr ? pcText : ""); };
    kHooks.kApplyUiDisplayMode = [](int32_t iWidth, int32_t iHeight, int32_t iStartHeight) {
        UiWindowManager::Get().ApplyDisplaySize(iWidth, iHeight, iStartHeight);
        if (PgCursor* pkCursor = GetSoftwareCursor())
            pkCursor->SetClipRect(UiExtent{0, iWidth, 0, iHeight});
    };
}

void InstallUiToolkit()
{
    InstallWindowManagerHooks();
    InstallFontManagerHooks();
    InstallCursorHooks();
    InstallEditBoxHooks();
    InstallApplicationUiHooks();
    InstallCompositeControlFactories();
}
