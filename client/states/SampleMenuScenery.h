#pragma once
// The scenery the sample menu scenes share, built for the engine's scene writer: painted
// backdrop walls (colour rows shaded from one to the next, over a faint generated cloud texture),
// a row of hills on the horizon, a scatter of stars, and the stone pedestals the figures stand on
// (a plinth of two round tiers over a generated stone texture). The scenes' cameras look along +x
// with +y up and +z to the right; every piece faces them and shows its vertex colours (times its
// texture) as the emissive colour, so it needs no light.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <vector>

class NiNode;
class NiTriShape;

namespace SampleMenuScenery
{
// One row of a backdrop wall: its height and its colour; the wall shades from row to row.
struct WallRow
{
    float fY;
    uint8_t aucColour[3];
};

// A wall at distance fX across z fZ0..fZ1, from the first row (top) to the last (bottom). A
// textured wall is multiplied by the cloud texture, whose texels stay between 88% and 100%, so
// its colours keep near the rows' own.
NiRefPtr<NiTriShape> Wall(const char* pcName, float fX, float fZ0, float fZ1, const std::vector<WallRow>& kRows,
                          bool bTextured);

// A row of hills in front of a wall at distance fX across z fZ0..fZ1: their crests rise and fall
// between fCrestLow and fCrestHigh, their feet at fFootY; crest colour shaded to the foot colour,
// over a speckled texture.
NiRefPtr<NiTriShape> Hills(const char* pcName, float fX, float fZ0, float fZ1, float fCrestLow, float fCrestHigh,
                           float fFootY, const uint8_t (&aucCrest)[3], const uint8_t (&aucFoot)[3]);

// uiCount small bright squares at distance fX scattered over z fZ0..fZ1, y fY0..fY1 (a fixed
// sequence: the same stars every time).
NiRefPtr<NiTriShape> Stars(const char* pcName, float fX, float fZ0, float fZ1, float fY0, float fY1, uint32_t uiCount);

// The stone of the pedestals (the colour a face looking straight up shows before the texture).
constexpr uint8_t kPedestalColour[3] = {176, 170, 158};
// A pedestal of height fHeight whose top (radius fRadius) is at fTopY, centred on (fX, fZ): an
// upper tier and a wider lower tier, their sides shaded darker than their tops.
NiRefPtr<NiNode> Pedestal(const char* pcName, float fX, float fTopY, float fZ, float fRadius, float fHeight);
} // namespace SampleMenuScenery
