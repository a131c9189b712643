#pragma once
// The sample data set's debug overlay font ("CourierNew10.NFF" in the program folder): a
// fixed-width bitmap font of the characters 32 to 127 in pixel letters (lower-case letters drawn
// as capitals; characters without a pixel letter stay empty), each in a cell of kCellWidth x
// kCellHeight pixels, 16 cells a row, white ink with full alpha on a clear ground.
#include "engine/render/renderer/NiFontWriter.h"

namespace SampleDebugFont
{
constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCellHeight = 12;
constexpr uint32_t kFirstCharacter = 32;
constexpr uint32_t kGlyphCount = 96;
constexpr uint32_t kColumns = 16;
constexpr uint32_t kTextureWidth = 128;
constexpr uint32_t kTextureHeight = 128;

NiFontFileContent Make();
// Writes the font into the program folder (game or host path); false when it cannot be written.
bool Write(const char* pcProgramFolder);
} // namespace SampleDebugFont
