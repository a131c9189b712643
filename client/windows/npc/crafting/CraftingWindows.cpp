/*
 * Ties three window names to the functions that create them. The owner's CraftingWinOwner
 * interface is looked up when a window is asked for, not at registration, so registering needs no
 * owner yet. The owner is then passed on twice: as the event sink and as the interface through
 * which the window reaches the game.
 */
#include "client/windows/npc/crafting/CraftingWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/npc/crafting/ItemUpgradeWin.h"
#include "client/windows/npc/crafting/MakeKarisWin.h"
#include "client/windows/npc/crafting/NPCSoulWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterCraftingWindows()
{
    RegisterGameWindow("NPCSoulWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<CraftingWinOwner>(pkOwner);
        return pkGame != nullptr ? CreateNPCSoulWin(pkOwner, pkGame) : nullptr;
    });
    RegisterGameWindow("ItemUpgradeWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<CraftingWinOwner>(pkOwner);
        return pkGame != nullptr ? CreateItemUpgradeWin(pkOwner, pkGame) : nullptr;
    });
    RegisterGameWindow("MakeKarisWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<CraftingWinOwner>(pkOwner);
        return pkGame != nullptr ? CreateMakeKarisWin(pkOwner, pkGame) : nullptr;
    });
}
