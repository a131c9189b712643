#pragma once
// The sample maps' scenery, written as scene files by the project's own writers: a sky dome, the
// day cycle's environment scene, and props built from textured primitives (trees, rocks, a well,
// fence pieces, a cottage and a gate arch). Placements become the map description's placed-object
// blocks; the cells under a prop's footprint are blocked so that walkers go round it.
#include <string>
#include <vector>

class BlockGridImage;
class NiNode;
class NiPoint3;

enum class SamplePropKind
{
    Tree,
    Rock,
    Well,
    Fence,
    House,
    Gate
};

struct SamplePropPlacement
{
    SamplePropKind eKind;
    float fX, fY, fZ;          // the prop's foot on the ground
    float fYawDegrees = 0.0f;  // about the up axis
    float fScale = 1.0f;
};

// The file name of a prop's scene ("tree.nif", ...).
const char* SamplePropSceneName(SamplePropKind eKind);
// The stone block's scene: a textured box of 40 x 40 x 60 units that the camera fades like a prop.
inline constexpr const char* kSampleStoneBlockScene = "stone.nif";
// Writes every prop scene, the stone block, "sky.nif" and "EnvSet.nif" into the folder (ending in a
// separator).
bool WriteSampleSceneryFiles(const std::string& kFolder);
// The placed-object blocks of the map description for the placements (scene paths relative to
// the program folder: kRelative + scene name), one block per kind in a fixed order.
std::string SamplePlacementLines(const std::string& kRelative, const std::vector<SamplePropPlacement>& kPlacements);
// Blocks the grid cells (6.25 units) under each placement's footprint.
void BlockSamplePropCells(BlockGridImage& rkGrid, const std::vector<SamplePropPlacement>& kPlacements);
