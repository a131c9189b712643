#pragma once
// Registers the soul stone, item upgrade and karis making windows with the game window registry
// ("NPCSoulWin", "ItemUpgradeWin", "MakeKarisWin"); an owner without CraftingWinOwner gets none.
void RegisterCraftingWindows();
