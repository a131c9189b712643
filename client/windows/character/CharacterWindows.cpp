#include "client/windows/character/CharacterWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/character/CharInfoWin.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/character/ReportWin.h"
#include "client/windows/character/ReviveMenuWin.h"
#include "client/windows/character/RoarWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

namespace
{
template <class Make>
PgWin* WithCharacterOwner(PgEventSink* pkOwner, Make&& kMake)
{
    auto* pkGame = FindOwnerInterface<CharacterWindowsOwner>(pkOwner);
    return pkGame != nullptr ? kMake(pkGame) : nullptr;
}
}  // namespace

void RegisterCharacterWindows()
{
    RegisterGameWindow("CharInfoWin", [](PgEventSink* pkOwner, int32_t) {
        return WithCharacterOwner(pkOwner, [&](CharacterWindowsOwner* pkGame) -> PgWin* {
            return CreateCharInfoWin(pkOwner, pkGame);
        });
    });
    RegisterGameWindow("ReportWin", [](PgEventSink* pkOwner, int32_t) {
        return WithCharacterOwner(pkOwner, [&](CharacterWindowsOwner* pkGame) -> PgWin* {
            return CreateReportWin(pkOwner, pkGame);
        });
    });
    RegisterGameWindow("ReviveMenuWin", [](PgEventSink* pkOwner, int32_t) {
        return WithCharacterOwner(pkOwner, [&](CharacterWindowsOwner* pkGame) -> PgWin* {
            return CreateReviveMenuWin(pkOwner, pkGame);
        });
    });
    RegisterGameWindow("RoarWin", [](PgEventSink* pkOwner, int32_t) {
        return WithCharacterOwner(pkOwner, [&](CharacterWindowsOwner* pkGame) -> PgWin* {
            return CreateRoarWin(pkOwner, pkGame);
        });
    });
}
