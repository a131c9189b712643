#pragma once
// The sample maps' ground: a height field of rolling grass with hills, a ridge and an earth path,
// drawn by three generated texture layers (grass under everything, earth on the path and the
// plaza, rock on the steep slopes) and a vertex-colour image that shades hollows and heights.
// Everything is computed from the layout: the same layout always writes the same bytes.
#include <string>
#include <vector>

class BlockGridImage;

struct SampleHill
{
    float fX, fY;    // centre, world units
    float fRadius;   // the height falls to 1/e at this distance
    float fHeight;
};

struct SampleGroundLayout
{
    int iVertices = 33; // a side
    float fCellSize = 25.0f;
    int iQuads = 8;     // a block side
    std::vector<SampleHill> kHills;
    // The low swells over the whole map, this high (0: flat ground).
    float fSwellHeight = 5.0f;
    float fRidgeHeight = 0.0f; // a ridge along the low-y edge, this high at y = 0
    float fRidgeDepth = 110.0f;
    // The path's centre line x = fPathX + fPathSwing * sin(y / fPathWave); half width in units.
    float fPathX = 380.0f, fPathSwing = 60.0f, fPathWave = 140.0f, fPathHalfWidth = 22.0f;
    // An earth plaza (a circle) where the well and the house stand.
    float fPlazaX = 0.0f, fPlazaY = 0.0f, fPlazaRadius = 0.0f;

    float MapSize() const { return fCellSize * float(iVertices - 1); }
};

// The ground height at a world point (the same function the height file samples at vertices).
float SampleGroundHeight(const SampleGroundLayout& kLayout, float fX, float fY);
// Height at a point as the game reads it: interpolated between the written vertices.
float SampleVertexGroundHeight(const SampleGroundLayout& kLayout, float fX, float fY);

// How much of the point is path or plaza earth (0 grass .. 1 earth), as the ground's layers paint it.
float SampleEarthShare(const SampleGroundLayout& kLayout, float fX, float fY);

// Writes the terrain description "<name>.ini" and its files into kFolder (the files named in
// the description as kRelative + file, relative to the program folder), and blocks the grid
// cells whose ground is too steep to walk. False when a file cannot be written.
bool WriteSampleGround(const std::string& kFolder, const std::string& kRelative, const std::string& kName,
                       const SampleGroundLayout& kLayout, BlockGridImage& rkGrid);
