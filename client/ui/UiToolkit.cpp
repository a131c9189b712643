/*
 * Runs the five toolkit installers in one fixed sequence, keeping no state and reporting no result
 * to the caller.
 */
#include "client/ui/UiToolkit.h"

#include "client/ui/EditBoxWin.h"
#include "client/ui/FontManager.h"
#include "client/ui/PgCursor.h"
#include "client/ui/SlideListWin.h"
#include "client/ui/UiWindowManager.h"

void InstallUiToolkit()
{
    InstallWindowManagerHooks();
    InstallFontManagerHooks();
    InstallCursorHooks();
    InstallEditBoxHooks();
    InstallCompositeControlFactories();
}
