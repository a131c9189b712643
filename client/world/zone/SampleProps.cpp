/*
 * Makes the sample scenery from code alone and works out how placed props enter a map.
 * WriteSampleSceneryFiles runs the scene builders: each fills Mesh objects with simple solids,
 * turns them into textured shapes, adds a box for the camera's ray and saves the result. The sky
 * and the day cycle are built vertex by vertex and key by key instead. SamplePlacementLines and
 * BlockSamplePropCells take the same list of placements, one giving the text that places the props
 * and the other blocking the ground under them. SamplePropSceneName supplies the prop file names
 * to both writer and text, so that they agree.
 */
#include "client/world/zone/SampleProps.h"

#include "client/world/zone/MapFileWriter.h"
#include "engine/animation/controllers/NiMaterialColorController.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/keys/NiPosData.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace sampleprops
{
constexpr float kPi = 3.14159265f;

// Repeatable noise from 0 to 1, both ends included, that depends on the arguments alone, so each
// run paints the same textures and lumps. Callers subtract 0.5 and scale: (Hash - 0.5) x 50 gives
// -25 to 25. The seed keeps one use from showing the same pattern as another.
float Hash(int32_t iX, int32_t iY, uint32_t uiSeed)
{
    // The sums are done unsigned because they are meant to wrap; signed overflow would be
    // undefined. Negative coordinates convert to large unsigned values and work as well.
    uint32_t h = uint32_t(iX) * 374761393u + uint32_t(iY) * 668265263u + uiSeed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only 24 bits are kept, since a float holds every whole number of that size exactly.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

NiPoint3 Plus(const NiPoint3& a, const NiPoint3& b)
{
    return a.Add(b);
}

NiPoint3 Minus(const NiPoint3& a, const NiPoint3& b)
{
    return a.Add(b.Scale(-1.0f));
}

uint8_t Byte(float fValue)
{
    // The clamp must come before the conversion, because converting a float outside the byte's
    // range is undefined. The fraction is dropped, so 63.9 becomes 63.
    return uint8_t(std::clamp(fValue, 0.0f, 255.0f));
}

// ---- Textures -----------------------------------------------------------------------------------

using TexelFunction = std::function<std::array<float, 3>(uint32_t uiX, uint32_t uiY)>;

// Asks kTexel for one colour per texel, row by row, with channels on a 0 to 255 scale that may run
// over, as Byte clamps them. Every texel is opaque. The mip levels requested here are what the
// filter set in Mesh::Shape picks from when a prop is far away.
NiRefPtr<NiSourceTexture> MakeTexture(uint32_t uiSide, const TexelFunction& kTexel)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiSide, uiSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (uint32_t y = 0; y < uiSide; ++y)
        for (uint32_t x = 0; x < uiSide; ++x)
        {
            const std::array<float, 3> afColour = kTexel(x, y);
            uint8_t* pucAt = pucPixel + (size_t(y) * uiSide + x) * 4;
            pucAt[0] = Byte(afColour[0]);
            pucAt[1] = Byte(afColour[1]);
            pucAt[2] = Byte(afColour[2]);
            pucAt[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_YES;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// Bark: dark brown with vertical grooves.
NiRefPtr<NiSourceTexture> BarkTexture()
{
    return MakeTexture(32, [](uint32_t x, uint32_t y) {
        // Two columns in every eight are 30 darker. The noise takes y / 4, so a shade holds for
        // four rows and reads as an upright streak; a groove texel's red lies between 105 - 30 -
        // 12 = 63 and 87.
        const float fGroove = (x % 8 < 2 ? -30.0f : 0.0f) + (Hash(int32_t(x), int32_t(y / 4), 5) - 0.5f) * 24.0f;
        return std::array<float, 3>{105.0f + fGroove, 72.0f + fGroove, 44.0f + fGroove * 0.8f};
    });
}

// Leaves: olive and dark greens in clumps (never the pure green of a monster's skin).
NiRefPtr<NiSourceTexture> LeafTexture()
{
    return MakeTexture(32, [](uint32_t x, uint32_t y) {
        // One noise value covers a clump of 3 x 3 texels, while about one texel in ten gets a
        // bright speck on top. Green takes the full swing (118 - 25 to 118 + 25 before specks) and
        // red and blue less, so clumps differ in hue as well as in brightness.
        const float fClump = (Hash(int32_t(x / 3), int32_t(y / 3), 9) - 0.5f) * 50.0f;
        const float fSpeck = Hash(int32_t(x), int32_t(y), 10) > 0.9f ? 35.0f : 0.0f;
        return std::array<float, 3>{78.0f + fClump * 0.5f + fSpeck, 118.0f + fClump + fSpeck, 52.0f + fClump * 0.3f};
    });
}

// Stone: grey with lighter flecks and dark seams.
NiRefPtr<NiSourceTexture> StoneTexture()
{
    return MakeTexture(32, [](uint32_t x, uint32_t y) {
        // Courses are eight rows high, and each one shifts its upright seams by five texels so
        // that they do not line up. In the first course they fall at x = 0, 12 and 24; in the
        // second, where x + 5 must divide by 12, at 7, 19 and 31.
        const bool bSeam = (y % 8 == 0) || ((x + (y / 8) * 5) % 12 == 0);
        const float fShade = (Hash(int32_t(x), int32_t(y), 13) - 0.5f) * 30.0f + (bSeam ? -40.0f : 0.0f);
        return std::array<float, 3>{138.0f + fShade, 134.0f + fShade, 126.0f + fShade};
    });
}

// Planks: warm wood in horizontal boards.
NiRefPtr<NiSourceTexture> PlankTexture()
{
    return MakeTexture(32, [](uint32_t x, uint32_t y) {
        const float fGap = (y % 8 == 0) ? -45.0f : 0.0f;
        // The sine's phase moves on by 2 radians from board to board, which breaks the grain at
        // each gap instead of running it across the whole wall.
        const float fGrain = std::sin(float(x) * 0.7f + float(y / 8) * 2.0f) * 10.0f + (Hash(int32_t(x), int32_t(y), 17) - 0.5f) * 14.0f;
        return std::array<float, 3>{168.0f + fGap + fGrain, 124.0f + fGap + fGrain, 78.0f + fGap + fGrain * 0.7f};
    });
}

// Plaster: cream with faint patches and a timber band.
NiRefPtr<NiSourceTexture> PlasterTexture()
{
    return MakeTexture(32, [](uint32_t x, uint32_t y) {
        const float fPatch = (Hash(int32_t(x / 4), int32_t(y / 4), 21) - 0.5f) * 18.0f;
        // Three columns at either edge are timber, so where the texture repeats they meet as one
        // post six texels wide. The early return keeps the patches off the wood.
        if (x < 3 || x > 28)
            return std::array<float, 3>{96.0f, 66.0f, 40.0f};
        return std::array<float, 3>{226.0f + fPatch, 212.0f + fPatch, 182.0f + fPatch};
    });
}

// Roof tiles: red-brown rows (blue kept below green).
NiRefPtr<NiSourceTexture> RoofTexture()
{
    return MakeTexture(32, [](uint32_t x, uint32_t y) {
        const float fRow = (y % 6 == 0) ? -40.0f : 0.0f;
        // Each course of six rows shifts its joints by half a tile: x = 0, 8, 16, 24 in the first
        // and 4, 12, 20, 28 in the second. A joint replaces the tile's own shade instead of adding
        // to it.
        const float fTile = ((x + (y / 6) * 4) % 8 == 0) ? -25.0f : (Hash(int32_t(x / 8), int32_t(y / 6), 29) - 0.5f) * 24.0f;
        // The smaller weights on green and blue keep their order at both ends: the darkest texel
        // (-65) has green 43.5 and blue 28.5, the lightest (+12) 82 and 51.6.
        return std::array<float, 3>{168.0f + fRow + fTile, 76.0f + (fRow + fTile) * 0.5f, 48.0f + (fRow + fTile) * 0.3f};
    });
}

// ---- Meshes -------------------------------------------------------------------------------------

// Triangles with flat normals and one texture set; each triangle is written in both windings so
// that the prop shows whichever faces the renderer culls.
class Mesh
{
public:
    // The corners must run counter-clockwise seen from outside, as the normal is taken from their
    // order. Corners are not shared between triangles, because each face needs its own normal for
    // flat shading.
    void Triangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, NiFloatPair ua, NiFloatPair ub, NiFloatPair uc)
    {
        NiPoint3 kNormal = Minus(b, a).Cross(Minus(c, a));
        const float fLength = kNormal.Length();
        // A triangle with no area has no direction to scale to length one, so it is dropped before
        // anything is stored. Written as a negated test, this also drops a length that is not a
        // number.
        if (!(fLength > 1e-6f))
            return;
        kNormal = kNormal.Scale(1.0f / fLength);
        // Indices are 16 bits wide, so one mesh must stay within 65535 points, or 21845 triangles
        // at three points each. The tree's crown, three blobs of 64 triangles, has 576 points.
        const uint16_t usBase = uint16_t(m_kPoints.size());
        m_kPoints.insert(m_kPoints.end(), {a, b, c});
        m_kNormals.insert(m_kNormals.end(), {kNormal, kNormal, kNormal});
        m_kUV.insert(m_kUV.end(), {ua, ub, uc});
        // The second winding reuses the same three points, so both sides are lit by the outward
        // normal. With a base of 3 the indices are 3 4 5 and 3 5 4.
        m_kIndices.insert(m_kIndices.end(), {usBase, uint16_t(usBase + 1), uint16_t(usBase + 2), usBase,
                                             uint16_t(usBase + 2), uint16_t(usBase + 1)});
    }
    // a b c d counter-clockwise seen from outside; texture spans uS x uT repeats.
    void Quad(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& d, float fS = 1.0f, float fT = 1.0f)
    {
        // The square is split along a-c, and each half finds its own normal, so the four corners
        // should lie in one plane or a crease shows. The texture's first row lies along the c-d
        // edge.
        Triangle(a, b, c, {0, fT}, {fS, fT}, {fS, 0});
        Triangle(a, c, d, {0, fT}, {fS, 0}, {0, 0});
    }
    // Makes the four sides and the top but no underside. kMin must be the lower corner on each
    // axis, or faces turn inside out. The repeat count is the same for every face whatever its
    // size, so long faces stretch the texture.
    void Box(const NiPoint3& kMin, const NiPoint3& kMax, float fRepeat = 1.0f)
    {
        // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner
        // n + 4 stands straight above corner n.
        const NiPoint3 p[8] = {{kMin.x, kMin.y, kMin.z}, {kMax.x, kMin.y, kMin.z}, {kMax.x, kMax.y, kMin.z},
                               {kMin.x, kMax.y, kMin.z}, {kMin.x, kMin.y, kMax.z}, {kMax.x, kMin.y, kMax.z},
                               {kMax.x, kMax.y, kMax.z}, {kMin.x, kMax.y, kMax.z}};
        Quad(p[0], p[1], p[5], p[4], fRepeat, fRepeat);
        Quad(p[1], p[2], p[6], p[5], fRepeat, fRepeat);
        Quad(p[2], p[3], p[7], p[6], fRepeat, fRepeat);
        Quad(p[3], p[0], p[4], p[7], fRepeat, fRepeat);
        Quad(p[4], p[5], p[6], p[7], fRepeat, fRepeat);
    }
    // An upright cylinder (open at the bottom) of iSides faces.
    void Cylinder(const NiPoint3& kBase, float fRadius, float fHeight, int iSides, float fRepeat = 1.0f)
    {
        for (int i = 0; i < iSides; ++i)
        {
            const float a0 = 2.0f * kPi * float(i) / float(iSides);
            const float a1 = 2.0f * kPi * float(i + 1) / float(iSides);
            const NiPoint3 p0 = Plus(kBase, NiPoint3(std::cos(a0) * fRadius, std::sin(a0) * fRadius, 0.0f));
            const NiPoint3 p1 = Plus(kBase, NiPoint3(std::cos(a1) * fRadius, std::sin(a1) * fRadius, 0.0f));
            const NiPoint3 kUp(0.0f, 0.0f, fHeight);
            // The texture starts anew on each face and makes 4 x fRepeat repeats round the whole
            // cylinder. The tree trunk, with six faces and a repeat of 2, gets 2 / 6 x 4 = 1.33 on
            // each.
            Quad(p0, p1, Plus(p1, kUp), Plus(p0, kUp), fRepeat / float(iSides) * 4.0f, fRepeat);
            // One slice of the lid, from the rim to the centre; the slices of all faces together
            // close the top.
            Triangle(Plus(p0, kUp), Plus(p1, kUp), Plus(kBase, kUp), {0, 0}, {1, 0}, {0.5f, 1});
        }
    }
    // A lumpy ball: latitude and longitude rings pushed in and out by a repeatable noise.
    void Blob(const NiPoint3& kCentre, float fRadius, float fSquash, uint32_t uiSeed, float fLumps = 0.25f)
    {
        constexpr int kRings = 5;
        constexpr int kSegments = 8;
        // A corner is worked out again for every triangle that touches it. The noise gives the
        // same radius each time, so neighbouring triangles meet without gaps, and the remainder
        // makes segment 8 the same as segment 0, which closes the ball.
        auto Point = [&](int iRing, int iSegment) {
            const float fTheta = kPi * float(iRing) / float(kRings);
            const float fPhi = 2.0f * kPi * float(iSegment % kSegments) / float(kSegments);
            // All segments meet at a pole, so it must have one radius; noise there would give each
            // segment a different tip.
            const bool bPole = iRing == 0 || iRing == kRings;
            // The radius stays within fLumps of fRadius: 42 with lumps of 0.25 gives 31.5 to 52.5.
            // The squash acts on height alone.
            const float fR = fRadius * (1.0f + (bPole ? 0.0f : (Hash(iRing, iSegment % kSegments, uiSeed) - 0.5f) * 2.0f * fLumps));
            return Plus(kCentre, NiPoint3(std::sin(fTheta) * std::cos(fPhi) * fR, std::sin(fTheta) * std::sin(fPhi) * fR,
                                          std::cos(fTheta) * fR * fSquash));
        };
        for (int r = 0; r < kRings; ++r)
            for (int s = 0; s < kSegments; ++s)
            {
                const float u0 = float(s) / kSegments * 2.0f, u1 = float(s + 1) / kSegments * 2.0f;
                const float v0 = float(r) / kRings, v1 = float(r + 1) / kRings;
                // At the top pole this triangle's two upper corners coincide, and at the bottom
                // pole the other triangle's two lower corners do, so each is left out there. The
                // five rings of eight segments thus give 8 + 48 + 8 = 64 triangles.
                if (r > 0)
                    Triangle(Point(r, s), Point(r + 1, s), Point(r, s + 1), {u0, v0}, {u0, v1}, {u1, v0});
                if (r + 1 < kRings)
                    Triangle(Point(r, s + 1), Point(r + 1, s), Point(r + 1, s + 1), {u1, v0}, {u0, v1}, {u1, v1});
            }
    }

    // Copies the collected data into new arrays and hands those to the shape, so the Mesh itself
    // is unchanged and can go out of scope. The shape gets normals but no vertex colours.
    NiRefPtr<NiTriShape> Shape(const char* pcName, NiSourceTexture* pkTexture) const
    {
        const uint16_t usCount = uint16_t(m_kPoints.size());
        NiPoint3* pkPoints = new NiPoint3[usCount];
        NiPoint3* pkNormals = new NiPoint3[usCount];
        NiFloatPair* pkUV = new NiFloatPair[usCount];
        std::copy(m_kPoints.begin(), m_kPoints.end(), pkPoints);
        std::copy(m_kNormals.begin(), m_kNormals.end(), pkNormals);
        std::copy(m_kUV.begin(), m_kUV.end(), pkUV);
        uint16_t* pusList = new uint16_t[m_kIndices.size()];
        std::copy(m_kIndices.begin(), m_kIndices.end(), pusList);
        // The triangle count takes in both windings, so it is twice the number of triangles added,
        // and it must fit 16 bits as well. The crown's 192 triangles count as 384.
        NiRefPtr<NiTriShape> spShape(new NiTriShape(usCount, pkPoints, pkNormals, nullptr, pkUV, 1, 0,
                                                    uint16_t(m_kIndices.size() / 3), pusList));
        spShape->SetName(pcName);
        NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
        spTexturing->SetBaseTexture(pkTexture);
        spTexturing->SetBaseMapParamB(NiTexturingMap::FILTER_BILERP_MIPNEAREST);
        spShape->AttachProperty(spTexturing.get());
        return spShape;
    }

private:
    std::vector<NiPoint3> m_kPoints;
    std::vector<NiPoint3> m_kNormals;
    std::vector<NiFloatPair> m_kUV;
    std::vector<uint16_t> m_kIndices;
};

// Each call uses its own stream, so a file holds one scene with everything reachable from its
// root. The result is that of the file save.
bool Save(NiNode* pkRoot, const std::string& kPath)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkRoot);
    return kStream.SaveFile(kPath.c_str());
}

// The name lasts only for the sky, the environment scene and its parts. For the props MarkOccluder
// replaces it afterwards.
NiRefPtr<NiNode> Root(const char* pcName)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    return spRoot;
}

// A prop the game camera fades while it stands between the camera and the player, as exported
// scenes mark their placed objects: the root is the "Scene Root" (the node the world map wraps in
// a fading node, static by its default flags), and a child carries the box, in the prop's own
// units, that the camera's ray test meets.
void MarkOccluder(NiNode* pkRoot, const NiPoint3& kMin, const NiPoint3& kMax)
{
    pkRoot->SetName("Scene Root");
    NiRefPtr<NiNode> spBody(new NiNode());
    spBody->SetName("OccluderBox");
    auto* pkData = new NiCollisionData(spBody.get());
    // The ray is tested against the box alone, not against the prop's triangles, and the test does
    // not go on to nodes below.
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    // The volume wants half sizes and a centre, not two corners. The rock's box from (-22, -22,
    // -6) to (32, 22, 26) gives half sizes 27, 22 and 16 round the centre (5, 0, 10), so a
    // lopsided prop is covered without shifting its mesh.
    const float afExtent[3] = {(kMax.x - kMin.x) * 0.5f, (kMax.y - kMin.y) * 0.5f, (kMax.z - kMin.z) * 0.5f};
    pkData->SetModelABV(new NiBoxVolume(afExtent, Plus(kMin, kMax).Scale(0.5f), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                        NiPoint3(0, 0, 1)));
    spBody->SetCollisionObject(pkData);
    pkRoot->AttachChild(spBody.get());
}

// ---- Props (the foot at the origin, z up, sizes in world units) ----------------------------------

NiRefPtr<NiNode> TreeScene()
{
    NiRefPtr<NiNode> spRoot = Root("Tree");
    Mesh kTrunk;
    // The trunk starts four units below the foot, so that it still meets sloping ground. It ends
    // at 66, inside the lowest blob, whose bottom pole is at 92 - 42 x 0.9 = 54.2, so no gap shows
    // under the crown.
    kTrunk.Cylinder(NiPoint3(0, 0, -4), 7.0f, 70.0f, 6, 2.0f);
    Mesh kCrown;
    // Each blob has its own seed; with a shared one the three would have the same lumps at
    // different sizes.
    kCrown.Blob(NiPoint3(0, 0, 92), 42.0f, 0.9f, 3);
    kCrown.Blob(NiPoint3(16, 10, 118), 28.0f, 0.9f, 4);
    kCrown.Blob(NiPoint3(-14, -8, 112), 26.0f, 0.9f, 6);
    spRoot->AttachChild(kTrunk.Shape("TreeTrunk", BarkTexture().get()).get());
    spRoot->AttachChild(kCrown.Shape("TreeCrown", LeafTexture().get()).get());
    MarkOccluder(spRoot.get(), NiPoint3(-40, -40, 0), NiPoint3(40, 40, 140));
    return spRoot;
}

NiRefPtr<NiNode> RockScene()
{
    NiRefPtr<NiNode> spRoot = Root("Rock");
    Mesh kRock;
    // The big blob's lower pole is at 8 - 22 x 0.7 = -7.4 and the small one's at 4 - 12 x 0.7 =
    // -4.4, so both look half buried instead of balancing on a point.
    kRock.Blob(NiPoint3(0, 0, 8), 22.0f, 0.7f, 31, 0.3f);
    kRock.Blob(NiPoint3(18, 8, 4), 12.0f, 0.7f, 32, 0.3f);
    spRoot->AttachChild(kRock.Shape("RockMesh", StoneTexture().get()).get());
    MarkOccluder(spRoot.get(), NiPoint3(-22, -22, -6), NiPoint3(32, 22, 26));
    return spRoot;
}

NiRefPtr<NiNode> WellScene()
{
    NiRefPtr<NiNode> spRoot = Root("Well");
    Mesh kStone;
    kStone.Cylinder(NiPoint3(0, 0, -6), 24.0f, 30.0f, 10, 2.0f);
    Mesh kWood;
    // The posts start at 20, below the stone's lid at 24, so their open undersides are hidden in
    // it.
    kWood.Box(NiPoint3(-22, -3, 20), NiPoint3(-17, 3, 70));
    kWood.Box(NiPoint3(17, -3, 20), NiPoint3(22, 3, 70));
    kWood.Box(NiPoint3(-22, -2, 52), NiPoint3(22, 2, 56)); // the winch beam
    Mesh kRoof;
    const NiPoint3 a(-30, -22, 68), b(30, -22, 68), c(30, 0, 86), d(-30, 0, 86), e(30, 22, 68), f(-30, 22, 68);
    // Both slopes share the ridge c-d. The second starts from e so that its corners, too, run
    // counter-clockwise seen from above and its normal points up.
    kRoof.Quad(a, b, c, d, 2.0f, 1.0f);
    kRoof.Quad(e, f, d, c, 2.0f, 1.0f);
    spRoot->AttachChild(kStone.Shape("WellStone", StoneTexture().get()).get());
    spRoot->AttachChild(kWood.Shape("WellFrame", PlankTexture().get()).get());
    spRoot->AttachChild(kRoof.Shape("WellRoof", RoofTexture().get()).get());
    MarkOccluder(spRoot.get(), NiPoint3(-30, -24, -6), NiPoint3(30, 24, 88));
    return spRoot;
}

// One fence piece: two posts 60 units apart along x and two rails.
NiRefPtr<NiNode> FenceScene()
{
    NiRefPtr<NiNode> spRoot = Root("Fence");
    Mesh kWood;
    kWood.Box(NiPoint3(-32, -3, -4), NiPoint3(-26, 3, 36));
    kWood.Box(NiPoint3(26, -3, -4), NiPoint3(32, 3, 36));
    // The rails end at 30, inside the posts that span 26 to 32, so no gap shows at the joints.
    // They are also thinner than the posts, which keeps their faces from lying in the same plane
    // and flickering.
    kWood.Box(NiPoint3(-30, -1.5f, 12), NiPoint3(30, 1.5f, 18), 2.0f);
    kWood.Box(NiPoint3(-30, -1.5f, 25), NiPoint3(30, 1.5f, 31), 2.0f);
    spRoot->AttachChild(kWood.Shape("FenceWood", PlankTexture().get()).get());
    MarkOccluder(spRoot.get(), NiPoint3(-32, -3, -4), NiPoint3(32, 3, 36));
    return spRoot;
}

// A cottage: plastered walls, a door, a tiled gable roof.
NiRefPtr<NiNode> HouseScene()
{
    NiRefPtr<NiNode> spRoot = Root("House");
    Mesh kWalls;
    kWalls.Box(NiPoint3(-60, -40, -8), NiPoint3(60, 40, 70), 2.0f);
    const NiPoint3 g0(-60, -40, 70), g1(-60, 40, 70), gTop(-60, 0, 110);
    const NiPoint3 h0(60, 40, 70), h1(60, -40, 70), hTop(60, 0, 110);
    kWalls.Triangle(g0, g1, gTop, {0, 1}, {1, 1}, {0.5f, 0});
    kWalls.Triangle(h0, h1, hTop, {0, 1}, {1, 1}, {0.5f, 0});
    Mesh kWood;
    // The front is the low-y side, with the wall at -40. Door and shutters reach from -42 to -39:
    // two units out, so that they stand clear of the plaster, and one unit in, so that no gap
    // shows behind them.
    kWood.Box(NiPoint3(-14, -42, -8), NiPoint3(14, -39, 48));  // the door
    kWood.Box(NiPoint3(28, -42, 26), NiPoint3(48, -39, 48));   // a shutter
    kWood.Box(NiPoint3(-48, -42, 26), NiPoint3(-28, -39, 48)); // another
    Mesh kRoof;
    const NiPoint3 a(-68, -50, 64), b(68, -50, 64), c(68, 0, 112), d(-68, 0, 112), e(68, 50, 64), f(-68, 50, 64);
    // The eaves hang over the walls by 10 units in y and 8 in x. Above the wall line at y = 40 the
    // slope is at 64 + 10 / 50 x 48 = 73.6, just over the wall's top at 70, so the walls do not
    // poke through.
    kRoof.Quad(a, b, c, d, 4.0f, 2.0f);
    kRoof.Quad(e, f, d, c, 4.0f, 2.0f);
    Mesh kChimney;
    // The open base at 80 is under the roof all along: the slope is at 102.4 above y = 10 and at
    // about 89 above y = 24.
    kChimney.Box(NiPoint3(30, 10, 80), NiPoint3(44, 24, 128));
    spRoot->AttachChild(kWalls.Shape("HouseWalls", PlasterTexture().get()).get());
    spRoot->AttachChild(kWood.Shape("HouseWood", PlankTexture().get()).get());
    spRoot->AttachChild(kRoof.Shape("HouseRoof", RoofTexture().get()).get());
    spRoot->AttachChild(kChimney.Shape("HouseChimney", StoneTexture().get()).get());
    MarkOccluder(spRoot.get(), NiPoint3(-68, -50, -8), NiPoint3(68, 50, 112));
    return spRoot;
}

// A gate arch: two stone pillars and a wooden lintel with a little roof, open between.
NiRefPtr<NiNode> GateScene()
{
    NiRefPtr<NiNode> spRoot = Root("Gate");
    Mesh kStone;
    // The pillars' middles are 41 units from the centre, the distance BlockSamplePropCells uses
    // for them; moving them here means changing it there.
    kStone.Box(NiPoint3(-50, -9, -6), NiPoint3(-32, 9, 90), 2.0f);
    kStone.Box(NiPoint3(32, -9, -6), NiPoint3(50, 9, 90), 2.0f);
    Mesh kWood;
    kWood.Box(NiPoint3(-56, -8, 90), NiPoint3(56, 8, 102), 3.0f);
    Mesh kRoof;
    kRoof.Quad(NiPoint3(-62, -16, 100), NiPoint3(62, -16, 100), NiPoint3(62, 0, 114), NiPoint3(-62, 0, 114), 3.0f, 1.0f);
    kRoof.Quad(NiPoint3(62, 16, 100), NiPoint3(-62, 16, 100), NiPoint3(-62, 0, 114), NiPoint3(62, 0, 114), 3.0f, 1.0f);
    spRoot->AttachChild(kStone.Shape("GateStone", StoneTexture().get()).get());
    spRoot->AttachChild(kWood.Shape("GateLintel", PlankTexture().get()).get());
    spRoot->AttachChild(kRoof.Shape("GateRoof", RoofTexture().get()).get());
    // One box spans the opening too, so a camera ray through the open gate also meets it, while
    // walking through depends on the block grid alone.
    MarkOccluder(spRoot.get(), NiPoint3(-62, -16, -6), NiPoint3(62, 16, 114));
    return spRoot;
}

// A stone block of 40 x 40 x 60 units standing on its base, dressed in the stone texture.
NiRefPtr<NiNode> StoneBlockScene()
{
    // The block has no prop kind of its own, so it gets neither a footprint nor placement lines
    // from the functions below.
    NiRefPtr<NiNode> spRoot = Root("StoneBlock");
    Mesh kStone;
    kStone.Box(NiPoint3(-20, -20, 0), NiPoint3(20, 20, 60), 2.0f);
    spRoot->AttachChild(kStone.Shape("StoneMesh", StoneTexture().get()).get());
    MarkOccluder(spRoot.get(), NiPoint3(-20, -20, 0), NiPoint3(20, 20, 60));
    return spRoot;
}

// ---- Sky and day cycle ----------------------------------------------------------------------------

// A sphere around the viewer coloured by height: deep blue at the top, pale blue at the horizon and
// for a way below it, a grey-blue haze further down (where the ground ends). It gives off its own colour (no light).
NiRefPtr<NiNode> SkyScene()
{
    constexpr int kRings = 12;
    constexpr int kSegments = 16;
    constexpr float kRadius = 3000.0f;
    // One more ring and one more column than there are cells: the rings include both poles, and
    // the last column repeats the first meridian to close the sphere. That makes 13 x 17 = 221
    // points.
    const uint16_t usCount = uint16_t((kRings + 1) * (kSegments + 1));
    NiPoint3* pkPoints = new NiPoint3[usCount];
    NiColorRGBA* pkColours = new NiColorRGBA[usCount];
    auto Colour = [](float fUp) {
        // fUp: -1 straight down .. 1 straight up.
        const NiColorRGBA kZenith(0.24f, 0.45f, 0.82f, 1.0f), kHorizon(0.66f, 0.80f, 0.94f, 1.0f),
            kBelow(0.56f, 0.64f, 0.74f, 1.0f);
        auto Mix = [](const NiColorRGBA& a, const NiColorRGBA& b, float t) {
            return NiColorRGBA(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
        };
        // The power makes the blue deepen quickly above the horizon: halfway up (0.5) the mix is
        // already 0.66 of the way to the zenith colour. The test also keeps negative values out,
        // for which this power has no real result.
        if (fUp >= 0.0f)
            return Mix(kHorizon, kZenith, std::pow(fUp, 0.6f));
        // Down to -0.3 the horizon colour is kept, then it fades and reaches the haze at -0.8; at
        // -0.55 the mix is (0.55 - 0.3) x 2 = 0.5. The clamp holds it at either end.
        return Mix(kHorizon, kBelow, std::clamp((-fUp - 0.3f) * 2.0f, 0.0f, 1.0f));
    };
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s <= kSegments; ++s)
        {
            const float fTheta = kPi * float(r) / float(kRings);
            const float fPhi = 2.0f * kPi * float(s) / float(kSegments);
            const int i = r * (kSegments + 1) + s;
            pkPoints[i] = NiPoint3(std::sin(fTheta) * std::cos(fPhi) * kRadius, std::sin(fTheta) * std::sin(fPhi) * kRadius,
                                   std::cos(fTheta) * kRadius);
            pkColours[i] = Colour(std::cos(fTheta));
        }
    std::vector<uint16_t> kIndices;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
        {
            // a and b are neighbours on one ring, c and d the points below them on the next. The
            // extra column lets b and d be read at the last segment without wrapping round.
            const uint16_t a = uint16_t(r * (kSegments + 1) + s), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + kSegments + 1), d = uint16_t(c + 1);
            // Both windings: the dome is seen from inside.
            kIndices.insert(kIndices.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
        }
    uint16_t* pusList = new uint16_t[kIndices.size()];
    std::copy(kIndices.begin(), kIndices.end(), pusList);
    // Neither normals nor texture coordinates are given, as the vertex colours alone make the
    // picture.
    NiRefPtr<NiTriShape> spDome(new NiTriShape(usCount, pkPoints, nullptr, pkColours, nullptr, 0, 0,
                                               uint16_t(kIndices.size() / 3), pusList));
    spDome->SetName("SkyDome");
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    // The vertex colours act as the emitted colour, so the sky looks the same whatever lights the
    // map has.
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spDome->AttachProperty(spColours.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    spMaterial->SetAmbientColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    spMaterial->SetDiffuseColor(NiColorRGB(0.0f, 0.0f, 0.0f));
    spDome->AttachProperty(spMaterial.get());
    // The dome's centre rides above the followed character, near the height the game's camera
    // looks from, so that the horizon stays about level with the eye.
    spDome->SetTranslate(0.0f, 0.0f, 300.0f);
    // The height offset belongs to the dome, not to the root, so moving the root keeps the dome
    // 300 units above it.
    NiRefPtr<NiNode> spRoot = Root("Sky");
    spRoot->AttachChild(spDome.get());
    return spRoot;
}

// A named part of the environment scene: a triangle whose material's diffuse colour runs through
// the keys over the game day (ten time units).
NiRefPtr<NiNode> CyclePart(const char* pcName, const std::vector<std::pair<float, NiPoint3>>& kKeys)
{
    // The triangle is only there to carry the material whose colour is animated. kKeys must hold
    // at least one key, since the first is read without a test, and its times should rise from 0
    // to 10 to match the controller's range.
    NiRefPtr<NiNode> spNode = Root(pcName);
    NiPoint3* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetDiffuseColor(NiColorRGB(kKeys.front().second.x, kKeys.front().second.y, kKeys.front().second.z));
    spShape->AttachProperty(spMaterial.get());

    // The key functions are looked up in a table by content and interpolation type, so the cells
    // must be registered first; WriteSampleSceneryFiles does that before it builds any scene.
    const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_POS, LINKEY);
    void* pvKeys = KeyOps::CreateKeys[uiCell](uint32_t(kKeys.size()));
    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        // The cast fits because the array was created for linear position keys. Another
        // interpolation type would need its own key structure here as well as another cell.
        PosKey& rkKey = static_cast<PosKey*>(pvKeys)[i];
        rkKey.fTime = kKeys[i].first;
        rkKey.kValue = kKeys[i].second;
    }
    // A cell may have no such function, so the entry is tested before the call.
    if (KeyOps::ComputeDerived[uiCell])
        KeyOps::ComputeDerived[uiCell](pvKeys, uint32_t(kKeys.size()), KeyOps::KeySize[uiCell]);
    NiRefPtr<NiPosData> spData(new NiPosData());
    // The raw key array is handed over here and not freed in this function. The count and the type
    // must be those it was created with.
    spData->ReplaceKeys(pvKeys, uint32_t(kKeys.size()), LINKEY);
    NiRefPtr<NiMaterialColorController> spController(new NiMaterialColorController());
    spController->SetSelector(NiMaterialColorController::DIFFUSE);
    spController->SetInterpolator(new NiPoint3Interpolator(spData.get()));
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(10.0f);
    // The controller acts on the material, not on the shape or node. This local reference ends
    // with the function, so the link to its target is what keeps it in the scene.
    spController->SetTarget(spMaterial.get());
    spNode->AttachChild(spShape.get());
    return spNode;
}

// The day: midnight at 0 and 10, morning at 2.5, noon at 5, evening at 7.5. The light stays
// bright enough by night that the ground keeps its colours; fog and background follow the sky.
NiRefPtr<NiNode> EnvSetScene()
{
    // In each part the keys at 0 and 10 are equal, so the colour does not jump when the day starts
    // over. Between keys it runs in a straight line: the background's red at 1.25, halfway from
    // 0.10 to 0.80, is 0.45.
    NiRefPtr<NiNode> spRoot = Root("EnvSet");
    spRoot->AttachChild(CyclePart("Fog", {{0.0f, {0.45f, 0.52f, 0.66f}},
                                          {2.5f, {0.72f, 0.70f, 0.68f}},
                                          {5.0f, {0.60f, 0.70f, 0.80f}},
                                          {7.5f, {0.78f, 0.66f, 0.58f}},
                                          {10.0f, {0.45f, 0.52f, 0.66f}}})
                            .get());
    spRoot->AttachChild(CyclePart("Light", {{0.0f, {0.86f, 0.90f, 1.0f}},
                                            {2.5f, {1.0f, 0.95f, 0.88f}},
                                            {5.0f, {1.0f, 1.0f, 1.0f}},
                                            {7.5f, {1.0f, 0.92f, 0.84f}},
                                            {10.0f, {0.86f, 0.90f, 1.0f}}})
                            .get());
    spRoot->AttachChild(CyclePart("BackGround", {{0.0f, {0.10f, 0.14f, 0.28f}},
                                                 {2.5f, {0.80f, 0.66f, 0.55f}},
                                                 {5.0f, {0.30f, 0.40f, 0.50f}},
                                                 {7.5f, {0.82f, 0.56f, 0.42f}},
                                                 {10.0f, {0.10f, 0.14f, 0.28f}}})
                            .get());
    return spRoot;
}

// The footprint half-extents (x along the prop's own x, y) of each kind, in world units.
struct Footprint
{
    // Half sizes before the placement's scale is applied. For a round footprint fHalfX is the
    // radius, and fHalfY serves only to widen the area searched.
    float fHalfX, fHalfY;
    bool bRound;
};

// Covers what stands on the ground, not the whole mesh: a tree blocks 10 units round its trunk and
// leaves the space under its crown open, and a house blocks just past its walls but not under its
// eaves.
Footprint FootprintOf(SamplePropKind eKind)
{
    switch (eKind)
    {
    case SamplePropKind::Tree: return {10.0f, 10.0f, true};
    case SamplePropKind::Rock: return {24.0f, 24.0f, true};
    case SamplePropKind::Well: return {26.0f, 26.0f, true};
    // Eight units across is wider than a cell's 6.25, so at scale 1 a fence at any angle catches a
    // cell centre in each row it crosses. The mesh's own six units could slip between two centres.
    case SamplePropKind::Fence: return {32.0f, 4.0f, false};
    case SamplePropKind::House: return {62.0f, 42.0f, false};
    case SamplePropKind::Gate: return {0.0f, 0.0f, false}; // the pillars: blocked one by one below
    }
    return {0.0f, 0.0f, true};
}
} // namespace sampleprops

const char* SamplePropSceneName(SamplePropKind eKind)
{
    using namespace sampleprops;
    switch (eKind)
    {
    case SamplePropKind::Tree: return "tree.nif";
    case SamplePropKind::Rock: return "rock.nif";
    case SamplePropKind::Well: return "well.nif";
    case SamplePropKind::Fence: return "fence.nif";
    case SamplePropKind::House: return "house.nif";
    case SamplePropKind::Gate: return "gate.nif";
    }
    // Reached only for a value outside the listed kinds; callers would then join an empty name to
    // their folder.
    return "";
}

bool WriteSampleSceneryFiles(const std::string& kFolder)
{
    using namespace sampleprops;
    // Must come before EnvSetScene, which fetches its key functions from the table this call
    // fills.
    KeyOps::RegisterAllCells(); // the day cycle's colour keys
    // File names are joined straight onto kFolder, so it must end in a separator, and the folder
    // is not created here. Saving stops at the first failure and leaves the files already written.
    return Save(TreeScene().get(), kFolder + SamplePropSceneName(SamplePropKind::Tree)) &&
           Save(RockScene().get(), kFolder + SamplePropSceneName(SamplePropKind::Rock)) &&
           Save(WellScene().get(), kFolder + SamplePropSceneName(SamplePropKind::Well)) &&
           Save(FenceScene().get(), kFolder + SamplePropSceneName(SamplePropKind::Fence)) &&
           Save(HouseScene().get(), kFolder + SamplePropSceneName(SamplePropKind::House)) &&
           Save(GateScene().get(), kFolder + SamplePropSceneName(SamplePropKind::Gate)) &&
           Save(StoneBlockScene().get(), kFolder + kSampleStoneBlockScene) &&
           Save(SkyScene().get(), kFolder + "sky.nif") && Save(EnvSetScene().get(), kFolder + "EnvSet.nif");
}

// The text is grouped by kind: a line with the scene's path and the number of placements, then one
// line for each. Within a kind the order of the list is kept. A kind missing from the loop's list
// would be left out without any error, so a new one must be added there too.
std::string SamplePlacementLines(const std::string& kRelative, const std::vector<SamplePropPlacement>& kPlacements)
{
    using namespace sampleprops;
    std::string kText;
    for (SamplePropKind eKind : {SamplePropKind::Tree, SamplePropKind::Rock, SamplePropKind::Well, SamplePropKind::Fence,
                                 SamplePropKind::House, SamplePropKind::Gate})
    {
        // The lines are gathered apart because their count has to be written before them.
        std::string kLines;
        int iCount = 0;
        for (const SamplePropPlacement& kPlace : kPlacements)
        {
            if (kPlace.eKind != eKind)
                continue;
            // Position, the rotation about z as a quaternion (x y z w), the scale.
            const float fHalf = kPlace.fYawDegrees * kPi / 360.0f;
            char acLine[160];
            // The half angle is in radians, hence the 360 above. A tree at (100, 200, 5) turned by
            // 90 degrees at scale 1 gives "100 200 5 0 0 0.707107 0.707107 1". Six numbers of at
            // most 13 characters each fit the buffer easily.
            std::snprintf(acLine, sizeof(acLine), "%g %g %g 0 0 %g %g %g\n", double(kPlace.fX), double(kPlace.fY),
                          double(kPlace.fZ), double(std::sin(fHalf)), double(std::cos(fHalf)), double(kPlace.fScale));
            kLines += acLine;
            ++iCount;
        }
        // A kind without placements writes nothing, not even a count of zero.
        if (iCount > 0)
            kText += kRelative + SamplePropSceneName(eKind) + " " + std::to_string(iCount) + "\n" + kLines;
    }
    return kText;
}

// Takes placements in world units with the grid's first cell starting at (0, 0). Cells are only
// ever set to blocked, so overlapping props and cells blocked earlier do no harm, and parts of a
// prop outside the grid are skipped.
void BlockSamplePropCells(BlockGridImage& rkGrid, const std::vector<SamplePropPlacement>& kPlacements)
{
    using namespace sampleprops;
    constexpr float kCell = 6.25f;
    const uint32_t uiCells = rkGrid.GetCellsPerSide();
    auto BlockArea = [&](float fCx, float fCy, float fYaw, const Footprint& kFoot, float fScale) {
        const float fHalfX = kFoot.fHalfX * fScale, fHalfY = kFoot.fHalfY * fScale;
        // The half diagonal covers the footprint at any angle, and one cell is added as a margin.
        // A tree at (100, 100) reaches 14.14 + 6.25 = 20.39 units, so cells 12 to 19 are tested on
        // each axis.
        const float fReach = std::hypot(fHalfX, fHalfY) + kCell;
        const float fCos = std::cos(fYaw * kPi / 180.0f), fSin = std::sin(fYaw * kPi / 180.0f);
        // Rounding down, not towards zero, and signed numbers keep a prop near the low edge right:
        // its range may start below 0 and is cut off in the loops before the indices become
        // unsigned.
        const int64_t iX0 = int64_t(std::floor((fCx - fReach) / kCell)), iX1 = int64_t(std::floor((fCx + fReach) / kCell));
        const int64_t iY0 = int64_t(std::floor((fCy - fReach) / kCell)), iY1 = int64_t(std::floor((fCy + fReach) / kCell));
        for (int64_t y = std::max<int64_t>(iY0, 0); y <= iY1 && y < int64_t(uiCells); ++y)
            for (int64_t x = std::max<int64_t>(iX0, 0); x <= iX1 && x < int64_t(uiCells); ++x)
            {
                // A cell is judged by its centre alone. The offset is then turned back by the yaw,
                // so that the footprint can be tested along its own axes.
                const float fDx = (float(x) + 0.5f) * kCell - fCx, fDy = (float(y) + 0.5f) * kCell - fCy;
                // Into the prop's own frame.
                const float fLx = fDx * fCos + fDy * fSin, fLy = -fDx * fSin + fDy * fCos;
                // For the tree at (100, 100), cell (14, 15) has its centre 9.88 units away and is
                // blocked, while cell (14, 14) is 13.26 away and stays free.
                const bool bInside = kFoot.bRound ? std::hypot(fLx, fLy) <= fHalfX
                                                  : std::fabs(fLx) <= fHalfX && std::fabs(fLy) <= fHalfY;
                if (bInside)
                    rkGrid.SetBlocked(uint32_t(x), uint32_t(y));
            }
    };
    for (const SamplePropPlacement& kPlace : kPlacements)
    {
        if (kPlace.eKind == SamplePropKind::Gate)
        {
            // The two pillars, 41 units either side of the gate's centre along its own x.
            const float fCos = std::cos(kPlace.fYawDegrees * kPi / 180.0f), fSin = std::sin(kPlace.fYawDegrees * kPi / 180.0f);
            // The offset turns and scales with the gate: at (100, 100), turned by 90 degrees at
            // scale 1, the pillars are at (100, 59) and (100, 141). Each blocks 10 units either
            // side of its middle, which leaves 62 units free between them.
            for (float fSide : {-41.0f, 41.0f})
                BlockArea(kPlace.fX + fSide * fCos * kPlace.fScale, kPlace.fY + fSide * fSin * kPlace.fScale,
                          kPlace.fYawDegrees, {10.0f, 10.0f, false}, kPlace.fScale);
            // The gate is done at this point; one footprint round its centre would close the way
            // through.
            continue;
        }
        BlockArea(kPlace.fX, kPlace.fY, kPlace.fYawDegrees, FootprintOf(kPlace.eKind), kPlace.fScale);
    }
}
