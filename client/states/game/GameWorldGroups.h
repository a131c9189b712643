#pragma once
// The in-game state's side of the world's character groups: what the per-frame placement needs
// of a character (found by its scene node in the character manager), and the scene step of a
// character moved under another node. Installed once at program start. Main thread only.
#include <cstdint>

class NiAVObject;
struct GroupCharacter;

// Installs the character groups' hooks (CharacterGroupHooks).
void InstallGameWorldGroups();
// The character of a registered scene node as the groups see it: its tint key (the abnormal
// states' tint), whether it is shown, hostile to the main character, an NPC, a mob of type 8-10
// or a party member, its look-at point and its name-tag point (the look-at point raised by 10);
// false when no character owns the node.
bool DescribeGroupCharacter(NiAVObject* pkNode, GroupCharacter& rkOut);
