#pragma once
// Registers the NPC merchant and trainer window classes with the game window registry:
// "ItemShopWin", "NPCItemWin" and "NPCSkillWin", each made for an owner that offers NpcShopOwner.
void RegisterNpcShopWindows();
