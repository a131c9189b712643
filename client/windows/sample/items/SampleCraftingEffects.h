#pragma once
// The crafting windows' effect scenes of the sample data set, written into
// "<program folder>ResEffect\":
// - the item upgrade's results, played on the ring's middle image (34 x 34, its corner the
//   scene's origin): "SUCC_1.nif" a golden sparkle burst turning an eighth, "SUCC_2.nif" a
//   greater one with a white counter-turning burst and a ring of sparks flying out, "FAIL_0.nif"
//   grey smoke rising and fading, "FAIL_1.nif" dark smoke over a red cross, "DESTROY.nif" orange
//   shards flying apart from a dark red flash;
// - the karis making's "Karis_Effect01.nif", played on the slot with the scene moved by
//   (-130, -135, 50): six violet and sky-blue crystals spiralling into the slot's middle and a
//   flash where they meet.
// Each runs for its kLength and ends there (transform and alpha keys only).
#include <string>

namespace sample_crafting
{
constexpr float kSuccessLength = 2.0f;
constexpr float kGreatSuccessLength = 2.4f;
constexpr float kFailureLength = 2.0f;
constexpr float kDestroyLength = 1.8f;
constexpr float kKarisLength = 1.6f;
// The success sparkle's gold and the karis crystals' violet (0xRRGGBB).
constexpr unsigned kSuccessGold = 0xFFD040;
constexpr unsigned kKarisViolet = 0x9070FF;
constexpr unsigned kKarisSky = 0x60C8FF;

// The five upgrade results and the karis effect; false when a file cannot be written.
bool WriteSampleCraftingEffects(const std::string& kProgramFolder);
}  // namespace sample_crafting
