/*
 * Maps three window names to factories that build a bar on demand; any non-zero argument makes the
 * main bar vertical, while a sub-bar index outside 0 to 3 gives null.
 */
#include "client/windows/quickslot/QuickSlotWindows.h"

#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterQuickSlotWindows()
{
    RegisterGameWindow("ShortCutWin", [](PgEventSink* pkOwner, int32_t iVertical) -> PgWin* {
        return CreateShortCutWin(pkOwner, iVertical != 0);
    });
    RegisterGameWindow("ShortCutSubWin", [](PgEventSink* pkOwner, int32_t iSubBar) -> PgWin* {
        return CreateShortCutSubWin(pkOwner, false, iSubBar);
    });
    RegisterGameWindow("ShortCutSubWinV", [](PgEventSink* pkOwner, int32_t iSubBar) -> PgWin* {
        return CreateShortCutSubWin(pkOwner, true, iSubBar);
    });
}
