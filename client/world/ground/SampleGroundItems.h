#pragma once
// The sample data set's ground-item files, made by the project's own writers: in
// "<program>ResItem\GroundItem\" the item scene "GrdNIFLarge.nif" (a flat 24 x 24 quad with a base
// texture, under a node with a collision box so that picks find it) and the two large-drop glows
// ("GrdNIFLargeEffect_Loop.nif", "GrdNIFLargeEffect_Noloop.nif"); in "<program>ResMenu\Icon\"
// the icon atlas "SampleIcons.dds" (64 x 64, 8 x 8 cells, cell n filled with SampleIconColor(n)).
#include <cstdint>

// Cell n's colour (0xRRGGBB).
uint32_t SampleIconColor(int32_t iCell);
// The colour atlas's name (the sample items themselves show the drawn item sheet,
// SampleIconSheets.h, whose 32-pixel cells lie on the same 8 x 8 grid).
constexpr char kSampleIconAtlas[] = "SampleIcons";
// False when a file cannot be written.
bool WriteSampleGroundItems(const char* pcProgramFolder);
