// The registration of the mini-house inventory, menu, button, mouse-control and room edit windows.
#include "client/windows/minihouse/inventory/EditRoomWin.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/windows/minihouse/inventory/MyHomeWindows.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"

// Returns a reference to the pointer itself, so the program installs its owner by assigning
// through the call. The pointer is null until then.
HouseInventoryOwner*& HouseInventoryOwnerSlot()
{
    static HouseInventoryOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}

namespace
{
// The owner's interface, else the one the program installed.
HouseInventoryOwner* HouseOwnerOf(PgEventSink* pkOwner)
{
    // The cast gives null both for a null owner and for one without the interface, so either falls
    // back to the installed owner.
    auto* pkGame = dynamic_cast<HouseInventoryOwner*>(pkOwner);
    return pkGame != nullptr ? pkGame : HouseInventoryOwnerSlot();
}

template <class T>
void RegisterHouseWindow(const char* pcClass)
{
    // The owner is looked up when a window is made, not at registration, so it may be installed
    // after this runs. With no owner at all the maker returns null and no window is built.
    RegisterGameWindow(pcClass, [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        HouseInventoryOwner* pkGame = HouseOwnerOf(pkOwner);
        return pkGame != nullptr ? CreateGameWindow<T>(pkOwner, pkGame) : nullptr;
    });
}
}  // namespace

void RegisterHouseInventoryWindows()
{
    RegisterHouseWindow<MiniHouseInventoryWin>("MiniHouseInventoryWin");
    RegisterHouseWindow<MiniHouseMenuWin>("MiniHouseMenuWin");
    RegisterHouseWindow<MyHomeMinButton>("MyHomeMinButton");
    RegisterHouseWindow<MyHomeMouseControl>("MyHomeMouseControl");
    RegisterHouseWindow<mhEditRoomWin>("mhEditRoomWin");
}
