#pragma once
// The character selection screen's part of the sample data set, written through the engine's
// scene writer: the background ("CharSelect/selectBack.nif": a camera looking along +x, a
// backdrop, the four avatar anchors "Avatar0".."Avatar3" each with a collision sphere for the
// mouse pick, the fairy points "RandomMove%d" and the avatar points "AvataMove%d"), the glow
// scene ("CharSelect/CharacterGlowall.nif") and the fairy ("CharSelect/fairy.nif").
#include <cstdint>
#include <string>

namespace SampleCharSelect
{
// Where the anchors stand (world units; the camera at the origin looks along +x with +y up and
// +z to the right): x kAnchorDistance, y kAnchorHeight, z kAnchorZ[slot].
constexpr float kAnchorDistance = 200.0f;
constexpr float kAnchorHeight = -10.0f;
constexpr float kAnchorZ[4] = {-75.0f, -25.0f, 25.0f, 75.0f};
// The pick sphere of an anchor (anchor coordinates: centre (0, 5, 0)).
constexpr float kPickRadius = 24.0f;
constexpr uint8_t kBackdropColour[3] = {24, 32, 48};
constexpr uint8_t kGlowColour[3] = {250, 240, 140};
constexpr uint8_t kFairyColour[3] = {120, 250, 250};
} // namespace SampleCharSelect

// Writes the three files under "<menu folder>/CharSelect/" (host path, created when missing).
bool WriteSampleCharSelectFiles(const std::string& kMenuFolder);
