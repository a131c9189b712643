#pragma once
// The sample data set's maps, written by the project's own writers: for each map, under
// "<program folder>ResMap\field\<file name>\", the terrain description and its height, offset,
// vertex-colour and layer images, the map description with fog settings and a few static
// objects (a small scene file of its own), the block grid, door blocks and named areas. The file
// names are those of the sample MapInfo rows ("Hollowmere", "Ashgate").
#include <string>
#include <vector>

struct SampleMapSpec
{
    std::string kFileName;
    int iVertices = 17;    // a side
    float fCellSize = 50.0f;
    int iQuads = 8;        // a block side
    // The raised plateau: vertex rectangle and height.
    int iHillX0 = 10, iHillY0 = 10, iHillX1 = 13, iHillY1 = 13;
    float fHillHeight = 120.0f;
    float fFogDepth = 0.35f; // the part of the view depth that fog covers, from the far end
};

// The two sample maps.
std::vector<SampleMapSpec> GetSampleMapSpecs();
// Writes one map's files below the program folder (ending in a separator); false when a file
// cannot be written.
bool WriteSampleMap(const std::string& kProgramFolder, const SampleMapSpec& kSpec);
// Writes every sample map.
bool WriteSampleMaps(const char* pcProgramFolder);
