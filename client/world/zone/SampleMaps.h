#pragma once
// The sample data set's maps, written by the project's own writers: for each map, under
// "<program folder>ResMap\<kind folder>\<file name>\", the terrain description and its height, offset,
// vertex-colour and layer images (SampleTerrain.h), the map description with its sky, fog
// settings, lights and placed objects (two stones and the props of SampleProps.h), the day
// cycle's environment scene, the block grid (steep ground and props blocked), door blocks and
// named areas; and its mini-map picture "<program folder>ResMenu\minimap\<file name>.dds" (512 x
// 512, the map seen from above in shades of its colour). The file names are those of the sample MapInfo rows ("Hollowmere",
// "Ashgate", "MHSample").
#include "client/world/zone/SampleProps.h"
#include "client/world/zone/SampleTerrain.h"

#include <cstdint>
#include <string>
#include <vector>

struct SampleMapSpec
{
    std::string kFileName;
    SampleGroundLayout kGround;
    // The props; their height is taken from the ground when the map is written.
    std::vector<SamplePropPlacement> kProps;
    float fFogDepth = 0.35f; // the part of the view depth that fog covers, from the far end
    uint32_t uiMiniMapRgb = 0; // the mini-map picture's colour (0xRRGGBB)
    // The folder of the map's kind below "ResMap\" ("field", or "MHfield" for a mini-house).
    std::string kKindFolder = "field";
    // A mini-house map: its room shell ("RoomShell.nif", open to the sky so that the game's camera
    // looks in) is its ground object, and it has no stones.
    bool bRoomShell = false;
};

// The sample maps: the two fields and the sample mini-house map ("MHSample", 400 x 400, its room
// filling the map).
std::vector<SampleMapSpec> GetSampleMapSpecs();
// The map's mini-map picture (uiSide x uiSide ARGB, rows top first; the top row is the map's
// high-y edge): the map seen from above in shades of its colour, never more than
// kSampleMiniMapShade from it: the earth path and plaza darker, the hills lighter with their
// height, the trees, rocks, fences and buildings as darker spots where they stand; a room that
// fills its map as a dark band of walls round a floor of boards.
constexpr int kSampleMiniMapShade = 26;
std::vector<uint32_t> PaintSampleMiniMap(const SampleMapSpec& kSpec, uint32_t uiSide);
// Writes one map's files below the program folder (ending in a separator); false when a file
// cannot be written.
bool WriteSampleMap(const std::string& kProgramFolder, const SampleMapSpec& kSpec);
// Writes every sample map.
bool WriteSampleMaps(const char* pcProgramFolder);
