// The one point where the inventory hands its cells' gestures to the item actions (move, split,
// equip, unequip, use, sell, deposit, store offer, repair choice). The item actions are not part
// of this build yet: every gesture is passed over (reported once by name), nothing is sent and no
// drop is taken, so an item dropped on a cell stays where it came from.
#include "client/windows/items/inventory/InventoryWin.h"

#include "client/app/application/GameSubsystemHooks.h"

bool HandOverInventoryAction(InventoryWin& rkWin, const InventoryAction& kAction)
{
    (void)rkWin;
    (void)kAction;
    ReportSeam("Inventory item actions");
    return false;
}
