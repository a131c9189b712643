#pragma once
// The dice table's effect scenes and rolling dice of the sample data set, built by the project's
// own code and written with the engine's scene and control-file writers:
// - "<program folder>ResEffect\": the dice-throw animation ("DiceThrow.nif", three small dice
//   crossing the table), the betting logo ("DiceBettingStart.nif", a gold banner), the chip
//   ("CoinBETTING.nif"), the big win ("BetWin.nif", a gold burst), the jackpot ("DiceJackpot.nif",
//   a larger burst), the per-cell win flash ("DiceGameBTN.nif") and the landing ring of a result
//   die ("DiceGame_DiceResult.nif"). Each animates its nodes by keyframes, so that its length is
//   the end of its controllers.
// - "<program folder>ResChar\MiniGame0N_Dice\MiniGame01_DiceA/B/C.kfm" (N = 1, 2, 3) with their
//   model and keyframe files: an ivory cube with pip textures on its six faces (opposite faces
//   add up to seven) and, per face F, the sequence F x 100 + die number: the die drops in tumbling
//   and lands with face F towards the viewer (+z of the model, which the table turns to face the
//   screen), at its own place left, middle or right.
// Everything is small and written the same way each time.
#include <cstdint>
#include <string>

namespace sample_dice
{
// The dice's body colour (0xRRGGBB) and their pips; the dice are 2 x kDieHalf wide and land
// kDieSpacing apart (die 1 left, die 3 right, model units).
constexpr uint32_t kDieColour = 0xF4ECCC;
constexpr uint32_t kPipColour = 0xA01018;
constexpr float kDieHalf = 12.0f;
constexpr float kDieSpacing = 36.0f;
// The length of a die's roll sequence (seconds); it stays on its last pose afterwards.
constexpr float kRollLength = 0.8f;
// The colours of the effects: the win burst gold, the jackpot magenta-gold, the cell flash.
constexpr uint32_t kWinColour = 0xFFC020;
constexpr uint32_t kJackpotColour = 0xFF40C0;
constexpr uint32_t kLogoColour = 0xE0B030;
constexpr uint32_t kCellFlashColour = 0xFFF080;
constexpr uint32_t kLandingColour = 0x80E0FF;

// The model folder and control file of a die (1-3) below "ResChar\".
std::string DieModelFolder(uint32_t uiDie);
std::string DieControlFile(uint32_t uiDie);

// Writes every file below the program folder (host path); false when one cannot be written.
bool WriteSampleDiceEffects(const std::string& kProgramFolder);
}  // namespace sample_dice
