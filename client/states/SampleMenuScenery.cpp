/*
 * Builds coloured triangle meshes for menu backdrops and figures and turns them into scene shapes,
 * with grey textures computed texel by texel. Wall, Hills, Stars and Pedestal collect points and
 * triangles in a local Mesh, and ToShape copies that into the arrays of an NiTriShape and attaches
 * a texture if there is one. FigureShape works in two stages: parts are turned, lit and stored
 * with 32-bit indices as they are added, then Build checks the 16-bit limits and passes a Mesh to
 * the same ToShape. Shading is baked into the vertex colours, and the random-looking details come
 * from fixed arithmetic, so equal arguments give equal geometry.
 */
#include "client/states/SampleMenuScenery.h"

#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <algorithm>
#include <cmath>

// The helpers in a namespace of their own: the library is built in unity batches, where
// anonymous namespaces of the batch's files meet.
namespace sample_menu_scenery_impl
{
constexpr float kPi = 3.14159265f;

// Triangles, points, colours and texture coordinates of one shape; every triangle is kept in
// both windings, so the piece shows whatever the culling side.
struct Mesh
{
    // Points, colours and texture coordinates run in parallel: entry i of the three lists
    // describes point i, so they must grow together, as Add does.
    std::vector<NiPoint3> kPoints;
    std::vector<NiColorRGBA> kColours;
    std::vector<NiFloatPair> kUVs;
    std::vector<uint16_t> kTriangles;

    // Returns the new point's index for use in Triangle and Quad. It is 16 bits wide, and ToShape
    // counts points in 16 bits too, so a mesh must stay within 65535 points.
    uint16_t Add(const NiPoint3& kPoint, const NiColorRGBA& kColour, float fU, float fV)
    {
        kPoints.push_back(kPoint);
        kColours.push_back(kColour);
        kUVs.push_back(NiFloatPair{fU, fV});
        return static_cast<uint16_t>(kPoints.size() - 1);
    }
    // Adds six indices, so one call counts as two triangles towards the shape's limit.
    void Triangle(uint16_t a, uint16_t b, uint16_t c)
    {
        kTriangles.insert(kTriangles.end(), {a, b, c, a, c, b});
    }
    // The corners must follow one another round the edge, since the quad is split along the
    // diagonal from a to c. One quad makes 12 indices, four triangles with both windings.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Maps bytes to 0..1 without clamping, so the shade must not push a channel past 1; the shades
// used here stay at or below 1.
NiColorRGBA Colour(const uint8_t (&aucColour)[3], float fShade = 1.0f)
{
    return NiColorRGBA(fShade * aucColour[0] / 255.0f, fShade * aucColour[1] / 255.0f, fShade * aucColour[2] / 255.0f,
                       1.0f);
}

// Linear blend: t = 0 gives kA and t = 1 gives kB. The inputs' alpha is ignored and the result is
// opaque.
NiColorRGBA Mix(const NiColorRGBA& kA, const NiColorRGBA& kB, float t)
{
    return NiColorRGBA(kA.r + (kB.r - kA.r) * t, kA.g + (kB.g - kA.g) * t, kA.b + (kB.b - kA.b) * t, 1.0f);
}

// A grey texture kept inside the scene file: each texel from the value function (0..255).
template <typename Value>
NiRefPtr<NiSourceTexture> GreyTexture(uint32_t uiSide, Value&& kValue)
{
    // The value function must return int, because std::clamp needs one type for the value and its
    // two int bounds.
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiSide, uiSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixels = spPixels->GetPixels();
    for (uint32_t y = 0; y < uiSide; ++y)
        for (uint32_t x = 0; x < uiSide; ++x)
        {
            // Clamped before the narrowing: a value of 260 would otherwise wrap round to 4 and
            // show as a black dot.
            const uint8_t ucValue = static_cast<uint8_t>(std::clamp(kValue(x, y), 0, 255));
            // Four bytes a texel, rows packed one after another: in a texture of side 64, texel
            // (3, 2) starts at byte 4 * (2 * 64 + 3) = 524.
            uint8_t* pucPixel = pucPixels + 4 * (y * uiSide + x);
            pucPixel[0] = pucPixel[1] = pucPixel[2] = ucValue;
            pucPixel[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    // Only the full-size picture was filled above, so no smaller levels are asked for.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// Soft clouds: a few waves across the texture, between 88% and 100% grey.
NiRefPtr<NiSourceTexture> CloudTexture()
{
    return GreyTexture(64, [](uint32_t x, uint32_t y) {
        // The 64 texels span one full turn, and the waves below use whole multiples of it, so the
        // pattern meets itself at the edges without a seam.
        const float fX = static_cast<float>(x) * 2.0f * kPi / 64.0f;
        const float fY = static_cast<float>(y) * 2.0f * kPi / 64.0f;
        const float fWave = std::sin(fX * 2.0f + std::sin(fY * 3.0f)) * 0.5f + std::sin(fY * 5.0f + fX) * 0.3f +
                            std::sin((fX + fY) * 7.0f) * 0.2f; // -1..1
        // The wave weights add up to 1, so the sum lies in -1..1 and the grey in 225..255.
        return 225 + static_cast<int>((fWave + 1.0f) * 15.0f);
    });
}

// Cut stone: courses of blocks with dark joints (the blocks of each course shifted by half a
// block from the course below) and speckles.
NiRefPtr<NiSourceTexture> StoneTexture()
{
    return GreyTexture(32, [](uint32_t x, uint32_t y) {
        // Courses are 8 texels high and blocks 12 wide: upright joints fall at x = 0, 12, 24 in
        // one course and at 6, 18, 30 in the next.
        const uint32_t uiShift = (y / 8) % 2 == 0 ? 0 : 6;
        if (y % 8 == 7 || (x + uiShift) % 12 == 0)
            return 130;
        // A hash of the texel's position, relying on unsigned wrap-around, so the speckles are the
        // same on every run. The upper bits are used because the low bits of such a generator vary
        // least; the result is 205..255.
        uint32_t uiSeed = (x * 73856093u) ^ (y * 19349663u);
        uiSeed = uiSeed * 1103515245u + 12345u;
        return 205 + static_cast<int>((uiSeed >> 16) % 51);
    });
}

// Grass or heather seen from afar: scattered lighter and darker texels.
NiRefPtr<NiSourceTexture> SpeckleTexture()
{
    return GreyTexture(32, [](uint32_t x, uint32_t y) {
        // The same hash as the stone's with one more constant mixed in, which gives a different
        // pattern; the greys run from 190 to 255.
        uint32_t uiSeed = (x * 73856093u) ^ (y * 19349663u) ^ 0x9E3779B9u;
        uiSeed = uiSeed * 1103515245u + 12345u;
        return 190 + static_cast<int>((uiSeed >> 16) % 66);
    });
}

// The texture pointer is borrowed: callers pass one taken from a temporary reference that lives
// only until the calling expression ends. Null leaves the shape with its vertex colours alone.
NiRefPtr<NiTriShape> ToShape(const Mesh& kMesh, const char* pcName, NiSourceTexture* pkTexture)
{
    // Both this count and the triangle count are narrowed to 16 bits below without a check, so
    // callers must keep each at 65535 or less.
    const size_t uiCount = kMesh.kPoints.size();
    // The arrays are handed over to the shape's constructor and must not be freed here.
    auto* pkPoints = new NiPoint3[uiCount];
    auto* pkColours = new NiColorRGBA[uiCount];
    auto* pkUVs = new NiFloatPair[uiCount];
    std::copy(kMesh.kPoints.begin(), kMesh.kPoints.end(), pkPoints);
    std::copy(kMesh.kColours.begin(), kMesh.kColours.end(), pkColours);
    std::copy(kMesh.kUVs.begin(), kMesh.kUVs.end(), pkUVs);
    auto* pusTriangles = new uint16_t[kMesh.kTriangles.size()];
    std::copy(kMesh.kTriangles.begin(), kMesh.kTriangles.end(), pusTriangles);
    NiRefPtr<NiTriShape> spShape(new NiTriShape(static_cast<uint16_t>(uiCount), pkPoints, nullptr, pkColours, pkUVs, 1,
                                                0, static_cast<uint16_t>(kMesh.kTriangles.size() / 3), pusTriangles));
    spShape->SetName(pcName);
    if (pkTexture != nullptr)
    {
        NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
        spTexturing->SetBaseTexture(pkTexture);
        spShape->AttachProperty(spTexturing.get());
    }
    return spShape;
}

// The figures' skins (see FigureSkin): texels between 140 and 255 grey.
NiRefPtr<NiSourceTexture> SkinTexture(SampleMenuScenery::FigureSkin eSkin)
{
    using SampleMenuScenery::FigureSkin;
    switch (eSkin)
    {
    case FigureSkin::Scales:
        // Rows of round scales, each row shifted by half a scale, lighter at the scale's middle
        // and dark along its lower rim.
        return GreyTexture(32, [](uint32_t x, uint32_t y) {
            const float fShift = (y / 8) % 2 == 0 ? 0.0f : 4.0f;
            // Measures from a point two rows below the scale's upper edge: fDx runs -4..3 and fDy
            // -2..5. The middle gives 255, a distance of exactly 5 gives 255 - 70 = 185, and
            // anything farther is the flat 150 of the rim.
            const float fDx = std::fmod(static_cast<float>(x) + fShift, 8.0f) - 4.0f;
            const float fDy = static_cast<float>(y % 8) - 2.0f;
            const float fDistance = std::sqrt(fDx * fDx + fDy * fDy);
            return fDistance > 5.0f ? 150 : 255 - static_cast<int>(fDistance * 14.0f);
        });
    case FigureSkin::Tabby:
        // Soft darker stripes across the texture's width, with a few flecks.
        return GreyTexture(32, [](uint32_t x, uint32_t y) {
            // One wave takes 8 texels, so four whole stripes fit the 32 and the edges match. With
            // the flecks' 0..15 taken off, the grey stays within 150..255.
            const float fWave = std::sin(static_cast<float>(x) * 2.0f * kPi / 8.0f);
            uint32_t uiSeed = (x * 73856093u) ^ (y * 19349663u);
            uiSeed = uiSeed * 1103515245u + 12345u;
            return 210 + static_cast<int>(fWave * 45.0f) - static_cast<int>((uiSeed >> 16) % 16);
        });
    case FigureSkin::Lunes:
        // Four light and four darker lunes round the ball.
        return GreyTexture(32, [](uint32_t x, uint32_t) { return (x / 4) % 2 == 0 ? 255 : 140; });
    case FigureSkin::Plain:
        break;
    }
    // Null means no texture, which ToShape accepts.
    return nullptr;
}

// One round tier: its side from fTopY down by fHeight and its top cap; the side shaded by how
// far it turns from the camera (which looks along +x).
void Tier(Mesh& rkMesh, float fX, float fTopY, float fZ, float fRadius, float fHeight)
{
    using SampleMenuScenery::kPedestalColour;
    constexpr int kSegments = 32;
    // The cap is a fan round this point; its texture coordinates map the disc into the texture's
    // square, with the centre at (0.5, 0.5).
    const uint16_t usCentre = rkMesh.Add(NiPoint3(fX, fTopY, fZ), Colour(kPedestalColour), 0.5f, 0.5f);
    uint16_t usPrevTop = 0, usPrevRim = 0, usPrevBottom = 0;
    // Runs one step past the last segment: the closing points lie where the first ones do but
    // carry u = 1 instead of 0, so the texture does not run backwards across the last segment.
    for (int i = 0; i <= kSegments; ++i)
    {
        const float fAngle = 2.0f * kPi * static_cast<float>(i) / kSegments;
        const float fCos = std::cos(fAngle);
        const float fSin = std::sin(fAngle);
        const NiPoint3 kRim(fX + fRadius * fCos, fTopY, fZ + fRadius * fSin);
        // The camera sees the side towards -x, where fCos is -1 and the shade 0.85; from a quarter
        // turn on, it stays at 0.55.
        const float fShade = 0.55f + 0.3f * std::max(0.0f, -fCos);
        const float fU = static_cast<float>(i) / kSegments;
        // Cap and side share this position but not colour or texture coordinates, so the point is
        // added twice. That keeps the edge between them sharp.
        const uint16_t usTop = rkMesh.Add(kRim, Colour(kPedestalColour), 0.5f + 0.5f * fCos, 0.5f + 0.5f * fSin);
        const uint16_t usRim = rkMesh.Add(kRim, Colour(kPedestalColour, fShade), fU, 0.0f);
        const uint16_t usBottom =
            rkMesh.Add(NiPoint3(kRim.x, fTopY - fHeight, kRim.z), Colour(kPedestalColour, fShade * 0.8f), fU, 1.0f);
        if (i > 0)
        {
            rkMesh.Triangle(usCentre, usPrevTop, usTop);
            rkMesh.Quad(usPrevRim, usRim, usBottom, usPrevBottom);
        }
        usPrevTop = usTop;
        usPrevRim = usRim;
        usPrevBottom = usBottom;
    }
}
} // namespace sample_menu_scenery_impl

namespace SampleMenuScenery
{
using namespace sample_menu_scenery_impl;

// Needs at least one row, and two to show anything. Two rows at the same height with different
// colours make a hard edge instead of a gradient.
NiRefPtr<NiTriShape> Wall(const char* pcName, float fX, float fZ0, float fZ1, const std::vector<WallRow>& kRows,
                          bool bTextured)
{
    Mesh kMesh;
    const float fTop = kRows.front().fY;
    // At least 1, so that rows at one height do not lead to a division by zero below.
    const float fSpan = std::max(1.0f, fTop - kRows.back().fY);
    for (size_t r = 0; r < kRows.size(); ++r)
    {
        const float fV = (fTop - kRows[r].fY) / fSpan;
        const uint16_t usLeft = kMesh.Add(NiPoint3(fX, kRows[r].fY, fZ0), Colour(kRows[r].aucColour), 0.0f, fV);
        const uint16_t usRight = kMesh.Add(NiPoint3(fX, kRows[r].fY, fZ1), Colour(kRows[r].aucColour), 1.0f, fV);
        // Each row adds two points, so the row above lies two indices back.
        if (r > 0)
            kMesh.Quad(static_cast<uint16_t>(usLeft - 2), static_cast<uint16_t>(usRight - 2), usRight, usLeft);
    }
    return ToShape(kMesh, pcName, bTextured ? CloudTexture().get() : nullptr);
}

NiRefPtr<NiTriShape> Hills(const char* pcName, float fX, float fZ0, float fZ1, float fCrestLow, float fCrestHigh,
                           float fFootY, const uint8_t (&aucCrest)[3], const uint8_t (&aucFoot)[3])
{
    constexpr int kColumns = 48;
    Mesh kMesh;
    const NiColorRGBA kFoot = Colour(aucFoot);
    for (int i = 0; i <= kColumns; ++i)
    {
        const float t = static_cast<float>(i) / kColumns;
        // Two rolling waves: broad hills with smaller knolls on them (0..1).
        const float fRise = 0.5f + 0.35f * std::sin(t * 9.0f + 0.7f) + 0.15f * std::sin(t * 29.0f + 2.1f);
        // The wave weights (0.5, 0.35, 0.15) keep fRise within 0..1, and so the crest between the
        // two given heights.
        const float fCrest = fCrestLow + (fCrestHigh - fCrestLow) * fRise;
        // Measured down from the highest possible crest, not from this column's own, so the
        // speckles keep one vertical scale under high and low hills.
        const float fV = (fCrestHigh - fCrest) / std::max(1.0f, fCrestHigh - fFootY);
        const float fZ = fZ0 + (fZ1 - fZ0) * t;
        // Low crests take up to 30% of the foot colour, so the dips look duller than the tops.
        const NiColorRGBA kCrest = Mix(Colour(aucCrest), kFoot, 0.3f * (1.0f - fRise));
        const uint16_t usCrest = kMesh.Add(NiPoint3(fX, fCrest, fZ), kCrest, t * 8.0f - std::floor(t * 8.0f), fV);
        const uint16_t usFoot = kMesh.Add(NiPoint3(fX, fFootY, fZ), kFoot, t * 8.0f - std::floor(t * 8.0f), 1.0f);
        if (i > 0)
            kMesh.Quad(static_cast<uint16_t>(usCrest - 2), usCrest, usFoot, static_cast<uint16_t>(usFoot - 2));
    }
    return ToShape(kMesh, pcName, SpeckleTexture().get());
}

// A star takes four points and four triangles, so uiCount must not exceed 16383 for the 16-bit
// counts in ToShape.
NiRefPtr<NiTriShape> Stars(const char* pcName, float fX, float fZ0, float fZ1, float fY0, float fY1, uint32_t uiCount)
{
    Mesh kMesh;
    uint32_t uiSeed = 0x5EEDu;
    // Steps the generator and maps 16 of its middle bits to 0..1, both ends included.
    auto Next = [&uiSeed]() {
        uiSeed = uiSeed * 1103515245u + 12345u;
        return static_cast<float>((uiSeed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // The four draws of a star happen in this order; adding, dropping or swapping one changes
        // the whole sky after it.
        const float fZ = fZ0 + (fZ1 - fZ0) * Next();
        const float fY = fY0 + (fY1 - fY0) * Next();
        // Half the side: stars are 1.6 to 3.6 units wide, and one near the border reaches past the
        // given range by up to this much.
        const float fHalf = 0.8f + 1.0f * Next();
        const float fBright = 0.7f + 0.3f * Next();
        const NiColorRGBA kColour(fBright, fBright, std::min(1.0f, fBright + 0.1f), 1.0f);
        const uint16_t a = kMesh.Add(NiPoint3(fX, fY - fHalf, fZ - fHalf), kColour, 0.0f, 0.0f);
        const uint16_t b = kMesh.Add(NiPoint3(fX, fY - fHalf, fZ + fHalf), kColour, 1.0f, 0.0f);
        const uint16_t c = kMesh.Add(NiPoint3(fX, fY + fHalf, fZ + fHalf), kColour, 1.0f, 1.0f);
        const uint16_t d = kMesh.Add(NiPoint3(fX, fY + fHalf, fZ - fHalf), kColour, 0.0f, 1.0f);
        kMesh.Quad(a, b, c, d);
    }
    return ToShape(kMesh, pcName, nullptr);
}

NiRefPtr<NiNode> Pedestal(const char* pcName, float fX, float fTopY, float fZ, float fRadius, float fHeight)
{
    Mesh kMesh;
    const float fUpper = fHeight * 0.55f;
    Tier(kMesh, fX, fTopY, fZ, fRadius, fUpper);
    // Starts where the upper tier ends: for a height of 20 the upper tier takes 11 and this one 9,
    // so the foot lies at fTopY - 20. The wider radius leaves a ledge.
    Tier(kMesh, fX, fTopY - fUpper, fZ, fRadius * 1.2f, fHeight - fUpper);
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName(pcName);
    spNode->AttachChild(ToShape(kMesh, "PedestalStone", StoneTexture().get()).get());
    return spNode;
}

// ---- Figures ---------------------------------------------------------------------------------------

FigureShape::FigureShape(float fYaw)
    : m_kTurnX(std::cos(fYaw), std::sin(fYaw), 0.0f), m_kTurnY(-std::sin(fYaw), std::cos(fYaw), 0.0f)
{
}

// All parts of a figure pass through here, which keeps the point, colour and coordinate lists in
// step. The normal need not have unit length.
uint32_t FigureShape::Add(const NiPoint3& kPoint, const NiPoint3& kNormal, const uint8_t (&aucColour)[3],
                          bool bTwoSided, float fU, float fV)
{
    // The light comes from above, the left and the front; the ambient share keeps the far side
    // readable.
    static const NiPoint3 kLight = [] {
        NiPoint3 kDirection(-0.45f, -0.6f, 0.66f);
        kDirection.Unitize();
        return kDirection;
    }();
    // Turns about z only: with a yaw of 90 degrees, (1, 0, 0) becomes (0, 1, 0).
    const auto Turn = [this](const NiPoint3& kIn) {
        return NiPoint3(m_kTurnX.x * kIn.x + m_kTurnY.x * kIn.y, m_kTurnX.y * kIn.x + m_kTurnY.y * kIn.y, kIn.z);
    };
    // The normal is turned before lighting, so the light stays fixed in the scene while the figure
    // turns under it.
    NiPoint3 kTurned = Turn(kNormal);
    kTurned.Unitize();
    float fFacing = kTurned.Dot(kLight);
    if (bTwoSided)
        fFacing = std::fabs(fFacing);
    // Runs from 0.36 facing away to 1.14 facing the light, hence the caps at 1 below. A face
    // looking straight up gets about 0.87.
    const float fShade = 0.36f + 0.78f * std::max(0.0f, fFacing);
    m_kPoints.push_back(Turn(kPoint));
    m_kColours.push_back(NiColorRGBA(std::min(1.0f, fShade * aucColour[0] / 255.0f),
                                     std::min(1.0f, fShade * aucColour[1] / 255.0f),
                                     std::min(1.0f, fShade * aucColour[2] / 255.0f), 1.0f));
    m_kUVs.push_back(NiFloatPair{fU, fV});
    return static_cast<uint32_t>(m_kPoints.size() - 1);
}

void FigureShape::Triangle(uint32_t a, uint32_t b, uint32_t c)
{
    m_kTriangles.insert(m_kTriangles.end(), {a, b, c, a, c, b});
}

void FigureShape::Ellipsoid(const NiPoint3& kCentre, const NiPoint3& kRadii, const uint8_t (&aucColour)[3])
{
    // Three rings more than the largest radius has units (4 to 10), twice as many segments round
    // (at most 16): small parts stay coarse, which keeps the figure's file small.
    const float fLargest = std::max({kRadii.x, kRadii.y, kRadii.z});
    // A largest radius of 5 gives 8 rings and 16 segments, one of 0.5 the least, 4 and 8.
    const uint32_t uiRings = static_cast<uint32_t>(std::clamp(fLargest + 3.0f, 4.0f, 10.0f));
    Ellipsoid(kCentre, kRadii, aucColour, uiRings, std::min(2 * uiRings, 16u));
}

void FigureShape::Ellipsoid(const NiPoint3& kCentre, const NiPoint3& kRadii, const uint8_t (&aucColour)[3],
                            uint32_t uiRings, uint32_t uiSegments)
{
    const float kRings = static_cast<float>(uiRings);
    const float kSegments = static_cast<float>(uiSegments);
    const uint32_t uiFirst = static_cast<uint32_t>(m_kPoints.size());
    for (uint32_t r = 0; r <= uiRings; ++r)
    {
        const float fPolar = kPi * static_cast<float>(r) / kRings;
        for (uint32_t s = 0; s <= uiSegments; ++s)
        {
            const float fAround = 2.0f * kPi * static_cast<float>(s) / kSegments;
            const NiPoint3 kUnit(std::sin(fPolar) * std::cos(fAround), std::sin(fPolar) * std::sin(fAround),
                                 std::cos(fPolar));
            const NiPoint3 kPoint(kCentre.x + kRadii.x * kUnit.x, kCentre.y + kRadii.y * kUnit.y,
                                  kCentre.z + kRadii.z * kUnit.z);
            // An ellipsoid's normal is the unit direction divided by the radii, not the direction
            // itself; a flattened part would be lit wrongly without this. The floor of 0.01 allows
            // a radius of 0.
            const NiPoint3 kNormal(kUnit.x / std::max(kRadii.x, 0.01f), kUnit.y / std::max(kRadii.y, 0.01f),
                                   kUnit.z / std::max(kRadii.z, 0.01f));
            Add(kPoint, kNormal, aucColour, false, 2.0f * static_cast<float>(s) / kSegments,
                static_cast<float>(r) / kRings);
        }
    }
    // A ring holds one point more than it has segments, as the seam is doubled. With 8 segments
    // the stride is 9, so the quad at r = 1, s = 2 starts at point 11 and continues below at 20.
    const uint32_t uiRow = uiSegments + 1;
    for (uint32_t r = 0; r < uiRings; ++r)
        for (uint32_t s = 0; s < uiSegments; ++s)
        {
            const uint32_t a = uiFirst + r * uiRow + s;
            Triangle(a, a + uiRow, a + uiRow + 1);
            Triangle(a, a + uiRow + 1, a + 1);
        }
}

void FigureShape::Limb(const NiPoint3& kFrom, float fFromRadius, const NiPoint3& kTo, float fToRadius,
                       const uint8_t (&aucColour)[3])
{
    constexpr int kSegments = 10;
    NiPoint3 kAxis = kTo.Subtract(kFrom);
    const float fLength = kAxis.Unitize();
    // Ends that coincide give no direction to build round, so nothing is added, not even the end
    // balls.
    if (fLength <= 0.0f)
        return;
    // Two directions across the axis.
    const NiPoint3 kHelper = std::fabs(kAxis.z) < 0.9f ? NiPoint3(0.0f, 0.0f, 1.0f) : NiPoint3(1.0f, 0.0f, 0.0f);
    // The helper switches to x when the axis is nearly upright, since the cross product with a
    // parallel vector would vanish and leave no direction.
    NiPoint3 kSide = kAxis.Cross(kHelper);
    kSide.Unitize();
    const NiPoint3 kOther = kAxis.Cross(kSide);
    // Tilts the normals towards the thinner end: radii 3 and 1 over a length of 4 give 0.5. Equal
    // radii give 0, a plain cylinder.
    const float fSlope = (fFromRadius - fToRadius) / fLength;
    const uint32_t uiFirst = static_cast<uint32_t>(m_kPoints.size());
    for (int s = 0; s <= kSegments; ++s)
    {
        const float fAround = 2.0f * kPi * static_cast<float>(s) / kSegments;
        const NiPoint3 kOut = kSide.Scale(std::cos(fAround)).Add(kOther.Scale(std::sin(fAround)));
        const NiPoint3 kNormal = kOut.Add(kAxis.Scale(fSlope));
        const float fU = 2.0f * static_cast<float>(s) / kSegments;
        Add(kFrom.Add(kOut.Scale(fFromRadius)), kNormal, aucColour, false, fU, 0.0f);
        Add(kTo.Add(kOut.Scale(fToRadius)), kNormal, aucColour, false, fU, 1.0f);
    }
    for (uint32_t s = 0; s < kSegments; ++s)
    {
        // Points were added in pairs, so even offsets lie on the first end and odd ones on the
        // second; a + 2 and a + 3 are the next pair.
        const uint32_t a = uiFirst + 2 * s;
        Triangle(a, a + 1, a + 3);
        Triangle(a, a + 3, a + 2);
    }
    // The tube is open at both ends; the balls close it and round the joints where limbs meet.
    for (const auto& [kEnd, fRadius] : {std::pair<NiPoint3, float>{kFrom, fFromRadius}, {kTo, fToRadius}})
        if (fRadius > 0.0f)
            Ellipsoid(kEnd, NiPoint3(fRadius, fRadius, fRadius), aucColour);
}

void FigureShape::Membrane(const std::vector<NiPoint3>& kOutline, const uint8_t (&aucColour)[3])
{
    if (kOutline.size() < 3)
        return;
    // The first three points decide the normal for the whole piece, so the outline should be flat.
    // If those three lie on one line, nothing is added.
    NiPoint3 kNormal = kOutline[1].Subtract(kOutline[0]).Cross(kOutline[2].Subtract(kOutline[0]));
    if (kNormal.Unitize() <= 0.0f)
        return;
    const uint32_t uiFirst = static_cast<uint32_t>(m_kPoints.size());
    // One pass over the skin takes 1 / 0.08 = 12.5 units, measured in x and z before the yaw, so
    // the pattern turns with the figure.
    for (const NiPoint3& kPoint : kOutline)
        Add(kPoint, kNormal, aucColour, true, kPoint.x * 0.08f, kPoint.z * 0.08f);
    // Five points give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4), so the outline must be
    // one the first point can see across.
    for (uint32_t i = 1; i + 1 < kOutline.size(); ++i)
        Triangle(uiFirst, uiFirst + i, uiFirst + i + 1);
}

// Also gives null for too many triangles; both windings count, so the limit is 32767 faces. The
// parts stay in the figure, so it can be built again with another name or skin.
NiRefPtr<NiTriShape> FigureShape::Build(const char* pcName, FigureSkin eSkin) const
{
    // A shape counts its points and triangles in 16 bits.
    if (m_kPoints.empty() || m_kPoints.size() > 0xFFFF || m_kTriangles.size() / 3 > 0xFFFF)
        return nullptr;
    Mesh kMesh;
    kMesh.kPoints = m_kPoints;
    kMesh.kColours = m_kColours;
    kMesh.kUVs = m_kUVs;
    kMesh.kTriangles.reserve(m_kTriangles.size());
    // The check above keeps each index below 65535, so the narrowing loses nothing.
    for (uint32_t uiIndex : m_kTriangles)
        kMesh.kTriangles.push_back(static_cast<uint16_t>(uiIndex));
    return ToShape(kMesh, pcName, SkinTexture(eSkin).get());
}
} // namespace SampleMenuScenery
