#pragma once
// The effect a skill shows on a character when the battle messages report it: the caster's
// (variant 0) or a target's (variant 1). Only an id with an active-skill row is a skill; its view
// row is the AbStateView row whose id is the skill id: variant 0 takes its main effect (name at
// 361, attach point at 393), variant 1 its second effect (398, 430). The attach point is 0 none
// (the effect follows the character), 1 ground (the character's feet, fixed where it stood),
// 2 chest ("Chest"), 3 head ("HairLink"); a model without that point carries the effect at its
// root. Main thread only.
#include <cstdint>

class Char;

struct SkillEffectView
{
    char acEffect[33] = {};
    int32_t iAttach = 0;
};

// The view of the skill for the variant; false for an id without an active-skill row (an abnormal
// state's row of the same number is never taken), without a view row, or when the row names no
// effect ("-" or empty).
bool FindSkillEffectView(uint16_t usSkillId, int32_t iVariant, SkillEffectView& rkView);

// Attaches the skill's effect for the variant to the character at the frame time. The effect is
// hidden when the character carries the spectral state (373) and is not the main character.
// Nothing for a null character, a skill without a view, or an effect whose scene cannot be had.
void AttachSkillEffectToChar(Char* pkChar, uint16_t usSkillId, int32_t iVariant);
