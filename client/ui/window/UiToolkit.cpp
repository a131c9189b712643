/*
 * Connects the application to the interface modules through an adapter that forwards each request,
 * such as font set-up, cursor drawing or a display-mode change, to the module that carries it out.
 * The adapter holds no state: it looks up the window manager and the software cursor at each call.
 * InstallUiToolkit registers it together with the window manager, font and composite control
 * hooks.
 */
#include "client/ui/window/UiToolkit.h"

#include "client/app/application/AppInterfaceOwner.h"
#include "engine/core/renderer/NiRenderer.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/controls/WebCtrl.h"

namespace
{
// What the application asks of the interface, answered by the window manager, the cursor module
// and the message window.
class UiApplicationOwner final : public AppInterfaceOwner
{
public:
    // The leading :: selects the free function; without it the name would find this member and
    // call itself without end.
    bool InitFonts() override { return ::InitFonts(); }
    void ReleaseFonts() override { ::ReleaseFonts(); }
    void ReleaseUiTextures() override { ::ReleaseUiTextures(); }
    // Start-up runs on the current renderer and reads the program folder's cursors.
    bool InitCursor() override { return InitCursors(NiRenderer::GetCurrent(), nullptr); }
    void UpdateCursor(float) override { UpdateItemCursor(); }
    void SetCursorPosition(int32_t iX, int32_t iY) override { MoveSoftwareCursor(iX, iY); }
    void DrawCursor() override { DrawSoftwareCursor(); }
    void ShowCursor() override { ShowGameCursor(); }
    void RebuildCursorDeviceObjects() override
    {
        if (PgCursor* pkCursor = GetSoftwareCursor())
            pkCursor->RebuildDeviceObjects();
    }
    void ReleaseCursor() override { ShutdownCursors(); }
    void PublishInput(NiInputKeyboard* pkKeyboard, NiInputMouse* pkMouse) override
    {
        UiWindowManager& kManager = UiWindowManager::Get();
        // Null devices are passed on too, and when both are null the manager also loses its
        // cursor.
        kManager.SetKeyboard(pkKeyboard);
        kManager.SetMouse(pkMouse);
        // The software cursor (none in the hardware mode: the desktop's cursor is the pointer).
        kManager.SetCursor(pkKeyboard != nullptr || pkMouse != nullptr ? GetSoftwareCursor() : nullptr);
    }
    void ApplyDisplayMode(int32_t iWidth, int32_t iHeight, int32_t iStartHeight) override
    {
        UiWindowManager::Get().ApplyDisplaySize(iWidth, iHeight, iStartHeight);
        if (PgCursor* pkCursor = GetSoftwareCursor())
            pkCursor->SetClipRect(UiExtent{0, iWidth, 0, iHeight});
    }
    // The text is an argument and not the format, so a percent sign in it is shown as it stands.
    void ShowNotice(const char* pcText) override { ShowMessageWin(1, "%s", pcText != nullptr ? pcText : ""); }
    void RestoreEditCaret() override { RestoreFocusedEditCaret(); }
    bool RegisterBrowserClass() override { return RegisterBrowserWindowClass(); }
    void ReleaseBrowser() override { ::ReleaseBrowser(); }
};
}  // namespace

void InstallApplicationUiHooks()
{
    // A function-local static lives until the program ends, so the registered pointer stays valid,
    // and a second call registers the same object.
    static UiApplicationOwner s_kOwner;
    SetAppInterfaceOwner(&s_kOwner);
}

void InstallUiToolkit()
{
    InstallWindowManagerHooks();
    InstallFontManagerHooks();
    InstallApplicationUiHooks();
    InstallCompositeControlFactories();
}
