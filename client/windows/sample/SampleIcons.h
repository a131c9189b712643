#pragma once
// The icon sheets of the sample data set (SampleIconSheets.h): every sample item, skill and action
// gets a 32 x 32 picture drawn from shapes (a staff, a helm, a tonic, a shield and the rest of the
// sample character's items; blades, a cross, a leaf; a
// waving hand, a bowing figure) on a shaded tile with a rim, and the abnormal states haste, stun
// and shield a 16 x 16 one (chevrons, stars, a shield); the stack-count badge of the state sheet
// the game names itself is a gold-rimmed plate. Written as uncompressed 32-bit DDS
// files, the format the icon loader reads. Deterministic; no outside art.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The sheet's side in pixels: 256 for the item and reward sheets (eight rows of eight cells), 128 for the
// others (four rows of four cells, eight rows of eight for the state sheet).
uint32_t SampleIconSheetSide(const std::string& kSheet);
// The sheet's pixels (ARGB, rows top first, SampleIconSheetSide square); empty for an unknown
// sheet name.
std::vector<uint32_t> PaintSampleIconSheet(const std::string& kSheet);

// Writes "ResMenu/Icon/<sheet>.dds" for the four sample sheets, the game's stack-badge sheet and its
// reward sheet (experience, money and a labelled value) under the program folder (the folder is
// made); false on a write error.
bool WriteSampleIcons(const std::string& kProgramFolder);
// The skill power window's stat icons ("Game\SkillPwrIcon", 128 x 128, cells 0-3 of the first
// row) and the full map's quest-area picture ("Game\MainInterface_6", 64 x 64, a see-through disc),
// both written by WriteSampleIcons.
std::vector<uint32_t> PaintSampleSkillPowerIcons();
std::vector<uint32_t> PaintSampleAreaPicture();
