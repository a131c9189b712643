// The system menu and the leave countdown's holder in the game window registry. The in-game state
// makes its exit window by the class name "WeaponTitleMsgHost"; the holder is made as large as
// the state asks of it, 2048 x 1536.
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sysmenu/LeaveCountdown.h"
#include "client/windows/sysmenu/SystemWin.h"

namespace
{
constexpr uint32_t kSmrHostWidth = 2048;
constexpr uint32_t kSmrHostHeight = 1536;
}  // namespace

void RegisterSystemMenuWindows()
{
    RegisterGameWindow("SystemWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateSystemWin(pkOwner); });
    RegisterGameWindow("WeaponTitleMsgHost", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateLeaveCountdownHost(kSmrHostWidth, kSmrHostHeight, pkOwner);
    });
}
