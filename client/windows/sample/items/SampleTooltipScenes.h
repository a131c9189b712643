#pragma once
// The sample money scene of the tooltips and money windows: "Game\Money.nif" with the four coin
// pictures "MyGemBtn", "MyGoldBtn", "MySilverBtn" and "MyCopperBtn", each a 14 x 14 rectangle
// that carries its own texture (one coin drawn as a shaded disc in the coin's colour: violet gem,
// gold, silver, copper) so that an image made from the node shows the coin without an interface
// texture. Deterministic; no outside art.
#include <cstdint>
#include <string>

constexpr uint32_t kSampleCoinSide = 14;
// The coins' disc colours (0x00RRGGBB) in the order gem, gold, silver, copper.
constexpr uint32_t kSampleCoinColours[4] = {0x9A4DFF, 0xFFC81E, 0xC8C8D2, 0xC86E32};

// Writes "ResMenu/Game/Money.nif" under the program folder (the folders are made); false when it
// cannot be written.
bool WriteSampleTooltipScenes(const std::string& kProgramFolder);
