// The class names of the charged item window and the item mall windows in the game window
// registry.
#include "client/windows/mall/ChargedItemWin.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"

void RegisterMallWindows()
{
    RegisterGameWindow("ItemMallMenuWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateItemMallMenuWin(pkOwner); });
    RegisterGameWindow("ShopWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateShopWin(pkOwner); });
    RegisterGameWindow("ChargedItemWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateChargedItemWin(pkOwner); });
}
