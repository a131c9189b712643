#pragma once
// The in-game state's side of the world's character groups: what the per-frame placement needs
// of a character (found by its scene node in the character manager), and the scene step of a
// character moved under another node. Installed once at program start. Main thread only.
#include <cstdint>
#include <vector>

class Char;
class NiAVObject;
struct GroupCharacter;

// Who the skill-area marker highlights: the 32-bit value at byte 176 of the ActiveSkill row of
// the main character's chosen skill (0 hostile characters, 2 party members, others nobody);
// kSkillAreaHighlightNobody without a main character, a chosen skill or its row.
constexpr int32_t kSkillAreaHighlightNobody = -1;
int32_t SkillAreaHighlightRule();

// Installs the character groups' hooks (CharacterGroupHooks): the description below, the
// characters' culled flags and their scene step under the node they hang under.
void InstallGameWorldGroups();
// The character of a registered scene node as the groups see it: its tint key (the abnormal
// states' tint), whether it is shown, hostile to the main character, an NPC, a mob of type 8-10,
// a party member or kept out of targeting, its look-at point and its name-tag point (its
// anchor's world point, else the look-at point raised by 10); false when no character owns the
// node.
bool DescribeGroupCharacter(NiAVObject* pkNode, GroupCharacter& rkOut);
// The hostile characters the last frame collected near the centre of the view, in the world's
// order (nearest first), that are still registered with the character manager; empty without a
// world. Target cycling walks them.
std::vector<Char*> NearbyTargetCharacters();
