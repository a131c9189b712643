#pragma once
// The sample data set's effect scenes, built by the project's own code and written with the
// engine's scene-file writer into "<program folder>ResEffect\": a burst ("Eff_Burst": a quad
// that fades over 1.5 s and a camera-shake key), a projectile with a ribbon trail ("Eff_Arrow"),
// a weapon with a blade swoosh and a tip ribbon ("Eff_TrailWeapon"), a hit number
// ("Eff_HitNumber", rising and fading over 1 s), the gathering bar's hit spark ("MineSuc") and the
// mending's light ("Eff_Mend", a pale cyan quad round the character fading over 1 s), a slot's
// cool-down end ("WeaponTitle", a pale gold 32-pixel screen flash fading over 0.6 s), the second
// map's mist ("Eff_MapMist");
// and the hit display's files: the digit and word glyphs ("Number.nif"), the critical flash
// ("CriticalEffect.nif") and, in "ResCtrl\", the rise-and-fade controls ("NormalHitCtrl.nif",
// "CriticalHitCtrl.nif"); and the blinding's darkness picture ("BlindEffect.dds", kSampleBlindEffectSide
// pixels square: black, opaque in its middle where the scene shows through, clear at its rim).
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class NiNode;

// The mending's light, drawn by its emissive colour.
inline const NiColorRGB kSampleMendLight(0.4f, 1.0f, 1.0f);
// The map effect of the second sample map ("Eff_MapMist", named by its map view row): four pale
// lilac motes of mist hanging round the player at the height of its knees, seen from every side.
inline const NiColorRGB kSampleMapMistLight(0.85f, 0.7f, 1.0f);

constexpr uint32_t kSampleBlindEffectSide = 64;
// The blinding's picture as 0xAARRGGBB pixels, rows top first.
std::vector<uint32_t> PaintSampleBlindEffect();

// The scene of one sample effect; null for an unknown name.
NiRefPtr<NiNode> MakeSampleEffectScene(const std::string& kName);
std::vector<std::string> GetSampleEffectNames();
// Writes every sample effect below the program folder (ending in a separator); false when a file
// cannot be written.
bool WriteSampleEffects(const char* pcProgramFolder);
