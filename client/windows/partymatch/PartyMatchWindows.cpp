// The registry entries of the party-matching page and the party invitation prompt: both need the
// owner's PartyMatchingOwner interface (an owner without it gets no window).
#include "client/windows/partymatch/PartyMatchingMsgWin.h"
#include "client/windows/partymatch/PartyMatchingOwner.h"
#include "client/windows/partymatch/PartyMatchingWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/app/framework/PgOwnerParts.h"

void RegisterPartyMatchWindows()
{
    RegisterGameWindow("PartyMatchingWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<PartyMatchingOwner>(pkOwner);
        return pkGame != nullptr ? CreatePartyMatchingWin(pkOwner, pkGame) : nullptr;
    });
    RegisterGameWindow("PartyMatchingMsgWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<PartyMatchingOwner>(pkOwner);
        return pkGame != nullptr ? CreatePartyMatchingMsgWin(pkOwner, pkGame) : nullptr;
    });
}
