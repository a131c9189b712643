#pragma once
// The scenery the sample menu scenes share, built for the engine's scene writer: painted
// backdrop walls (colour rows shaded from one to the next, over a faint generated cloud texture),
// a row of hills on the horizon, a scatter of stars, and the stone pedestals the figures stand on
// (a plinth of two round tiers over a generated stone texture). The scenes' cameras look along +x
// with +y up and +z to the right; every piece faces them and shows its vertex colours (times its
// texture) as the emissive colour, so it needs no light. Also solid figures built from shaded
// primitives (FigureShape), for scenes whose z axis is up.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiPoint3.h"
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

// The grey pattern a figure's shaded colours are multiplied by (texels between 55% and 100%):
// none, overlapping scales, tabby stripes across the long way, or the broad lunes of a ball.
enum class FigureSkin
{
    Plain,
    Scales,
    Tabby,
    Lunes
};

// A solid figure built from primitives, for a scene whose z axis is up. Every part is shaded when
// it is added, by one fixed light from above, the left and the front (-y) over an ambient share,
// and keeps the result as its vertex colours: the figure reads as solid in a scene without
// lights. The parts are turned about z by the yaw (through the figure's origin) before shading.
// Triangles are kept in both windings.
class FigureShape
{
public:
    explicit FigureShape(float fYaw = 0.0f);

    // An ellipsoid of the radii along x, y and z around the centre.
    void Ellipsoid(const NiPoint3& kCentre, const NiPoint3& kRadii, const uint8_t (&aucColour)[3]);
    // A round limb tapering from one point and radius to the other, each end rounded by a ball of
    // its radius (a radius of 0 ends in a point).
    void Limb(const NiPoint3& kFrom, float fFromRadius, const NiPoint3& kTo, float fToRadius,
              const uint8_t (&aucColour)[3]);
    // A thin flat piece: a fan from the first point of the outline over the others; both sides
    // are lit alike.
    void Membrane(const std::vector<NiPoint3>& kOutline, const uint8_t (&aucColour)[3]);

    // The parts so far as one shape of the name, multiplied by the skin's pattern; null when
    // nothing was added or the parts hold more points than one shape can.
    NiRefPtr<NiTriShape> Build(const char* pcName, FigureSkin eSkin) const;

private:
    void Ellipsoid(const NiPoint3& kCentre, const NiPoint3& kRadii, const uint8_t (&aucColour)[3], uint32_t uiRings,
                   uint32_t uiSegments);
    uint32_t Add(const NiPoint3& kPoint, const NiPoint3& kNormal, const uint8_t (&aucColour)[3], bool bTwoSided,
                 float fU, float fV);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);

    NiPoint3 m_kTurnX;
    NiPoint3 m_kTurnY;
    std::vector<NiPoint3> m_kPoints;
    std::vector<NiColorRGBA> m_kColours;
    std::vector<NiFloatPair> m_kUVs;
    std::vector<uint32_t> m_kTriangles;
};
} // namespace SampleMenuScenery
