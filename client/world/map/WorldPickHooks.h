#pragma once
// What pointer picking asks of the characters and of the mini-house state: the character that
// owns a "_CharKolta_" node and a few of its facts, the newbie tooltip's active flag, and the
// mini-house furniture nodes, selection and repair window. The in-game state installs them at
// start-up; a missing operation answers "none" (no character, no tooltip, no mini-house, no
// window).
// Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>

class Char;
class NiAVObject;
class NiNode;

struct WorldPickHooks
{
    // The character whose "_CharKolta_" node this is, or null.
    std::function<Char*(const NiAVObject* pkNode)> kCharacterOfNode;
    // The player's own character.
    std::function<Char*()> kPlayer;
    // A mob whose life state is 3 (dead): passed over by character picks.
    std::function<bool(const Char* pkChar)> kIsDeadMob;
    // The newbie tooltip window's active flag.
    std::function<bool()> kTooltipActive;
    // Mini-house: the furniture map's node name; the 16-bit id of the furniture whose node this
    // is (0xFFFF: no record); the state's furniture root (a reference).
    std::function<const char*()> kFurnitureNodeName;
    std::function<uint16_t(const NiAVObject* pkNode)> kFurnitureIdOfNode;
    std::function<NiNode*()> kFurnitureRoot;
    // Whether the mini-house has a selected furniture object (the piece whose menu is shown):
    // while it has, a click classifies as nothing.
    std::function<bool()> kFurnitureSelected;
    // Whether the mini-house repair window is shown: while it is, a click in repair mode keeps
    // the piece the window is about.
    std::function<bool()> kRepairWindowVisible;
};

WorldPickHooks& GetWorldPickHooks();

// The owner of a pick hit, found by walking up from the object's parent to the first node of the
// owner's name: the character ("_CharKolta_"), the ground item ("_DropItem_") or the furniture
// id (0: no node of the furniture name; 0xFFFF: no record for the node).
Char* GetCharacterOfPick(const NiAVObject* pkObject);
class GroundItem;
GroundItem* GetGroundItemOfPick(const NiAVObject* pkObject);
uint16_t GetMiniHouseObjectOfPick(const NiAVObject* pkObject);
