#pragma once
// The icon sheets of the sample data set (SampleIconSheets.h): every sample item, skill and action
// gets a 32 x 32 picture drawn from shapes (a staff, a helm, a tonic, a sword, a shield, books;
// blades, a cross, a leaf; a waving hand, a bowing figure) on a shaded tile with a rim, and the
// abnormal states haste, stun
// and shield a 16 x 16 one (chevrons, stars, a shield); the stack-count badge of the state sheet
// the game names itself is a gold-rimmed plate. Written as uncompressed 32-bit DDS
// files, the format the icon loader reads. Deterministic; no outside art.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The sheet's pixels (ARGB, rows top first, 128 x 128: four rows of four cells, eight rows of eight
// for the state sheet; the item sheet 256 x 256 in eight rows of eight); empty for an unknown sheet
// name.
std::vector<uint32_t> PaintSampleIconSheet(const std::string& kSheet);

// Writes "ResMenu/Icon/<sheet>.dds" for the four sample sheets and the game's stack-badge sheet under the program folder (the
// folder is made); false on a write error.
bool WriteSampleIcons(const std::string& kProgramFolder);
