#pragma once
// What pointer picking asks of the characters and of the mini-house state: the character that
// owns a "_CharKolta_" node and a few of its facts, the newbie tooltip's active flag, and the
// mini-house furniture and interaction. The in-game state installs the character side at
// start-up; a missing operation answers "none" (no character, no tooltip, no mini-house).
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
    // is (0xFFFF: no record); the state's furniture root (a reference); whether a furniture
    // object is selected; the interaction mode; the routed click of the mini-house state.
    std::function<const char*()> kFurnitureNodeName;
    std::function<uint16_t(const NiAVObject* pkNode)> kFurnitureIdOfNode;
    std::function<NiNode*()> kFurnitureRoot;
    std::function<bool()> kFurnitureSelected;
    std::function<int32_t()> kInteractionMode;
    // Mode, the furniture object hit (null: none), is-click; the code the state answers.
    std::function<int32_t(int32_t iMode, NiAVObject* pkHit, bool bClick)> kMiniHouseClick;
};

WorldPickHooks& GetWorldPickHooks();

// The owner of a pick hit, found by walking up from the object's parent to the first node of the
// owner's name: the character ("_CharKolta_"), the ground item ("_DropItem_") or the furniture
// id (0: no node of the furniture name; 0xFFFF: no record for the node).
Char* GetCharacterOfPick(const NiAVObject* pkObject);
class GroundItem;
GroundItem* GetGroundItemOfPick(const NiAVObject* pkObject);
uint16_t GetMiniHouseObjectOfPick(const NiAVObject* pkObject);
