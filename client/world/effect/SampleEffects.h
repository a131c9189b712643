#pragma once
// The sample data set's effect scenes, built by the project's own code and written with the
// engine's scene-file writer into "<program folder>ResEffect\": a burst ("Eff_Burst": a quad
// that fades over 1.5 s and a camera-shake key), a projectile with a ribbon trail ("Eff_Arrow"),
// a weapon with a blade swoosh and a tip ribbon ("Eff_TrailWeapon"), a hit number
// ("Eff_HitNumber", rising and fading over 1 s) and the gathering bar's hit spark ("MineSuc");
// and the hit display's files: the digit and word glyphs ("Number.nif"), the critical flash
// ("CriticalEffect.nif") and, in "ResCtrl\", the rise-and-fade controls ("NormalHitCtrl.nif",
// "CriticalHitCtrl.nif").
#include "engine/core/object/NiRefPtr.h"

#include <string>
#include <vector>

class NiNode;

// The scene of one sample effect; null for an unknown name.
NiRefPtr<NiNode> MakeSampleEffectScene(const std::string& kName);
std::vector<std::string> GetSampleEffectNames();
// Writes every sample effect below the program folder (ending in a separator); false when a file
// cannot be written.
bool WriteSampleEffects(const char* pcProgramFolder);
