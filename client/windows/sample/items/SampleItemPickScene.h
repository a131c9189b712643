#pragma once
// The item slots' shared hover and pressed frames ("Game\ItemPick.nif"): two 32 x 32 screen quads
// at the slot's origin, "ItemOver" (a thin gold rim) and "ItemClick" (a wider orange rim over a
// faint warm wash), each carrying its own generated picture and blending, so a clone attached to
// any slot draws over the slot's icon as the icon itself is drawn. Deterministic.
#include <cstdint>
#include <string>

// The frame's picture side and the rim colours (ARGB) a test looks for.
constexpr uint32_t kItemPickSide = 32;
constexpr uint32_t kItemPickOverRim = 0xFFF2C84Au;
constexpr uint32_t kItemPickClickRim = 0xFFF07A1Eu;

// Writes the scene at the host path; false when it cannot be written.
bool WriteSampleItemPickScene(const std::string& kPath);
