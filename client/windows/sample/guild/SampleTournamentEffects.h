#pragma once
// The guild tournament's scenes of the sample data set, written into "<program folder>ResEffect\":
// the match start ("GuildTStart.nif", a blue banner), the win ("GuildTWin.nif", a gold burst) and
// the loss ("GuildTLose.nif", a grey banner), each two seconds long and drawn kRaise pixels above
// the point the game places it at.
#include <cstdint>
#include <string>

namespace sample_tournament
{
constexpr uint32_t kStartColour = 0x3060E0;
constexpr uint32_t kWinColour = 0xFFC020;
constexpr uint32_t kLoseColour = 0x707070;
constexpr float kRaise = 170.0f;

// False when a file cannot be written.
bool WriteSampleTournamentEffects(const std::string& kProgramFolder);
}  // namespace sample_tournament
