#pragma once
// The effects an action record plays at its effect times: each of the record's three effect slots
// names a scene, where it goes around the caster or its target (the slot's position kind), whether
// it hangs on a node of that character, and whether it turns to the caster's facing. The effect
// belongs to the caster. Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>

class Char;
class NiAVObject;
struct ActionRecord;

// A character's effect point of a kind (0-5, 8 and 11): the world translation of the kind's node,
// or the position raised by the kind's height when the node is missing (kind 8: the character's
// own point and root node). rpkNode is the node the point was taken from, or null. False for any
// other kind.
bool GetCharEffectPoint(const Char& kChar, uint32_t uiKind, NiPoint3& rkPoint, NiAVObject*& rpkNode);

// Plays slot uiSlot (0-2) of the record for the caster towards the target (may be null). With
// bUseGroundTarget and a ground point the caster's server holds, the effect goes on the ground
// below that point and the point is used up. A slot without a name, a kind that needs a target
// without one, or a scene that cannot be had plays nothing.
void PlayActionEffect(const ActionRecord& kRecord, uint32_t uiSlot, Char& rkCaster, Char* pkTarget,
                      bool bUseGroundTarget);
