#include "client/states/SampleFrontEndFiles.h"
#include "client/states/SampleMenuScenery.h"

#include "client/app/sample/SampleLoadingPicture.h"
#include "client/app/sample/SamplePixelText.h"

#include "client/ui/scene/UiSceneHelpers.h"

#include <cstdio>

#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiViewFrustum.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include "client/states/sample/SampleButtonLooks.h"
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <cstdio>
#include <vector>

namespace
{
using namespace SampleFrontEnd;

struct Rgba
{
    uint8_t r, g, b, a;
};
static_assert(sizeof(Rgba) == 4, "pictures are painted as RGBA bytes");

// An uncompressed 32-bit image file (type 2, top-left origin, 8 alpha bits).
bool WriteTga(const std::string& kPath, uint32_t uiW, uint32_t uiH, const std::vector<Rgba>& kPixels)
{
    std::vector<uint8_t> kBytes(18 + kPixels.size() * 4, 0);
    kBytes[2] = 2;
    kBytes[12] = static_cast<uint8_t>(uiW & 0xFF);
    kBytes[13] = static_cast<uint8_t>(uiW >> 8);
    kBytes[14] = static_cast<uint8_t>(uiH & 0xFF);
    kBytes[15] = static_cast<uint8_t>(uiH >> 8);
    kBytes[16] = 32;
    kBytes[17] = 0x28;
    // The pixels in the file's blue, green, red, alpha order, written in place (a megapixel
    // loading image is written by many tests).
    uint8_t* pucOut = kBytes.data() + 18;
    for (const Rgba& kPixel : kPixels)
    {
        pucOut[0] = kPixel.b;
        pucOut[1] = kPixel.g;
        pucOut[2] = kPixel.r;
        pucOut[3] = kPixel.a;
        pucOut += 4;
    }
    return os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size());
}

// A picture of one colour with rectangles painted over it.
struct Paint
{
    int32_t aiRect[4];
    Rgba kColour;
};
std::vector<Rgba> Picture(uint32_t uiW, uint32_t uiH, Rgba kBack, const std::vector<Paint>& kPaints)
{
    std::vector<Rgba> kPixels(static_cast<size_t>(uiW) * uiH, kBack);
    for (const Paint& kPaint : kPaints)
        for (int32_t y = kPaint.aiRect[1]; y < kPaint.aiRect[1] + kPaint.aiRect[3]; ++y)
            for (int32_t x = kPaint.aiRect[0]; x < kPaint.aiRect[0] + kPaint.aiRect[2]; ++x)
                if (x >= 0 && y >= 0 && static_cast<uint32_t>(x) < uiW && static_cast<uint32_t>(y) < uiH)
                    kPixels[static_cast<size_t>(y) * uiW + static_cast<size_t>(x)] = kPaint.kColour;
    return kPixels;
}

Rgba Opaque(const uint8_t (&aucColour)[3])
{
    return Rgba{aucColour[0], aucColour[1], aucColour[2], 255};
}

// A card: the fill inside a frame iFrame pixels wide.
std::vector<Rgba> FrontEndCard(uint32_t uiW, uint32_t uiH, Rgba kFill, Rgba kFrame, int32_t iFrame)
{
    const int32_t iW = static_cast<int32_t>(uiW);
    const int32_t iH = static_cast<int32_t>(uiH);
    return Picture(uiW, uiH, kFrame, {{{iFrame, iFrame, iW - 2 * iFrame, iH - 2 * iFrame}, kFill}});
}

// Text in the sample pixel letters over a picture; bCentred centres it across the picture.
void WriteFrontEndText(std::vector<Rgba>& kPixels, uint32_t uiW, uint32_t uiH, int32_t iX, int32_t iY, int32_t iCell,
           const char* pcText, Rgba kInk, bool bCentred = false)
{
    std::vector<uint8_t> kBytes(kPixels.size() * 4);
    std::memcpy(kBytes.data(), kPixels.data(), kBytes.size());
    if (bCentred)
        iX = (static_cast<int32_t>(uiW) - SamplePixelText::TextWidth(pcText, iCell)) / 2;
    SamplePixelText::PaintText(kBytes, uiW, uiH, iX, iY, iCell, pcText, kInk.r, kInk.g, kInk.b);
    std::memcpy(kPixels.data(), kBytes.data(), kBytes.size());
}

// The letters of the world names painted into the name atlas: 5 x 7 cells, a row a string of
// '#' (set) and '.' (clear).
struct PixelGlyph
{
    char cLetter;
    const char* apcRows[7];
};
constexpr PixelGlyph kPixelGlyphs[] = {
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
};

} // namespace

std::string SampleWorldAtlasName(int iWorldNumber)
{
    // The worlds of the sample server's scenario (world 1 "Marova", world 2 "Dovera").
    if (iWorldNumber == 1)
        return "MAROVA";
    if (iWorldNumber == 2)
        return "DOVERA";
    return "WORLD " + std::to_string(iWorldNumber);
}

bool SamplePixelLetterKnown(char cLetter)
{
    if (cLetter == ' ')
        return true;
    for (const PixelGlyph& kGlyph : kPixelGlyphs)
        if (kGlyph.cLetter == cLetter)
            return true;
    return false;
}

namespace
{
// Paints a text of the letters above at (x, y), each pixel a square of the scale (a blank or an
// unknown letter leaves its cell clear).
void PaintPixelText(std::vector<Paint>& rkPaints, int32_t iX, int32_t iY, const std::string& kText, int32_t iScale,
                    Rgba kColour)
{
    for (const char cLetter : kText)
    {
        for (const PixelGlyph& kGlyph : kPixelGlyphs)
        {
            if (kGlyph.cLetter != cLetter)
                continue;
            for (int32_t r = 0; r < 7; ++r)
                for (int32_t c = 0; c < 5; ++c)
                    if (kGlyph.apcRows[r][c] == '#')
                        rkPaints.push_back({{iX + c * iScale, iY + r * iScale, iScale, iScale}, kColour});
        }
        iX += 6 * iScale;
    }
}

// A named rectangle geometry at screen place (x, y, w, h) showing the texture area (tx, ty) of
// the same size in a texture of uiTexture x uiTexture pixels.
NiRefPtr<NiTriShape> Rect(const char* pcName, const int32_t* aiPlace, int32_t iTX, int32_t iTY, float fTexture)
{
    const float x0 = static_cast<float>(aiPlace[0]);
    const float y0 = static_cast<float>(aiPlace[1]);
    const float x1 = x0 + static_cast<float>(aiPlace[2]);
    const float y1 = y0 + static_cast<float>(aiPlace[3]);
    const float u0 = static_cast<float>(iTX) / fTexture;
    const float v0 = static_cast<float>(iTY) / fTexture;
    const float u1 = static_cast<float>(iTX + aiPlace[2]) / fTexture;
    const float v1 = static_cast<float>(iTY + aiPlace[3]) / fTexture;
    auto* pkV = new NiPoint3[4]{NiPoint3(x0, y0, 0), NiPoint3(x1, y0, 0), NiPoint3(x1, y1, 0), NiPoint3(x0, y1, 0)};
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{u0, v0}, NiFloatPair{u1, v0}, NiFloatPair{u1, v1}, NiFloatPair{u0, v1}};
    auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, nullptr, pkUV, 1, 0, 2, pusTris));
    spShape->SetName(pcName);
    return spShape;
}

// A box button's look: the builders take a button's picture from its own node, so the node
// carries its colour as a one-texel texture kept inside the file (without one it is drawn white,
// and so is its white label).
NiRefPtr<NiTriShape> ButtonRect(const char* pcName, const int32_t* aiPlace, const uint8_t (&aucColour)[3])
{
    NiRefPtr<NiTriShape> spShape = Rect(pcName, aiPlace, 0, 0, 1.0f);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(CreateColorTexture(aucColour[0], aucColour[1], aucColour[2], 255).get());
    spShape->AttachProperty(spTexturing.get());
    return spShape;
}

bool SaveScene(const std::string& kPath, NiObject* pkTop)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkTop);
    return kStream.SaveFile(kPath.c_str());
}

// The login scene stands in a world whose z axis is up, as the game's own scenes do: the shadow
// decals the login state lays drop along -z onto the ground bands, which lie flat at z = 0. The
// camera stands above the ground looking along +y, tilted down a little; the casters stand on the
// middle band, the dragon left, the cat in the middle, the ball right.
constexpr float kLoginEyeHeight = 56.0f;
constexpr float kLoginTilt = 0.0873f; // 5 degrees
constexpr float kLoginCasterY = 250.0f;

// A ground band: a flat quad across x fX0..fX1 and y fY0..fY1 at z 0 in its own colour (its own
// vertex colour property: the login state moves it under a node without one), box-tested by the
// shadow probes.
NiRefPtr<NiTriShape> GroundBand(const char* pcName, float fX0, float fX1, float fY0, float fY1,
                                const uint8_t (&aucColour)[3], NiVertexColorProperty* pkLook)
{
    const NiColorRGBA kColour(aucColour[0] / 255.0f, aucColour[1] / 255.0f, aucColour[2] / 255.0f, 1.0f);
    auto* pkV = new NiPoint3[4]{NiPoint3(fX0, fY0, 0.0f), NiPoint3(fX1, fY0, 0.0f), NiPoint3(fX1, fY1, 0.0f),
                                NiPoint3(fX0, fY1, 0.0f)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    auto* pusTris = new uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, nullptr, 0, 0, 4, pusTris));
    spShape->SetName(pcName);
    spShape->AttachProperty(pkLook);
    auto* pkData = new NiCollisionData(spShape.get());
    pkData->SetCollisionMode(NiCollisionData::USE_OBB);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    return spShape;
}

// The sky, the stars and the hills on the horizon, built by the menu scenery (whose pieces face a
// camera looking along +x with +y up) under a node that turns them to face this scene's camera,
// centred on its eye and scaled out beyond the ground's far edge.
NiRefPtr<NiNode> LoginSky()
{
    NiRefPtr<NiNode> spSky(new NiNode());
    spSky->SetName("SkyDome");
    NiMatrix3x3 kFaceCamera;
    kFaceCamera.FromColumns(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f));
    spSky->SetRotate(kFaceCamera);
    spSky->SetTranslate(NiPoint3(0.0f, 0.0f, kLoginEyeHeight));
    spSky->SetScale(2.5f);
    // Deep blue at the top, lighter toward the middle, a warm glow at the horizon over faint
    // clouds, a few stars high up, and dark hills along the horizon.
    using SampleMenuScenery::WallRow;
    spSky->AttachChild(SampleMenuScenery::Wall("Sky", 520.0f, -300.0f, 300.0f,
                                               {WallRow{200.0f, {16, 22, 58}}, WallRow{90.0f, {42, 56, 100}},
                                                WallRow{30.0f, {60, 70, 112}}, WallRow{-5.0f, {150, 104, 110}},
                                                WallRow{-60.0f, {150, 104, 110}}},
                                               true)
                           .get());
    spSky->AttachChild(SampleMenuScenery::Stars("Stars", 515.0f, -280.0f, 280.0f, 60.0f, 145.0f, 24).get());
    const uint8_t aucCrest[3] = {40, 58, 62};
    const uint8_t aucFoot[3] = {26, 40, 34};
    spSky->AttachChild(
        SampleMenuScenery::Hills("Hills", 500.0f, -300.0f, 300.0f, -16.0f, -2.0f, -40.0f, aucCrest, aucFoot).get());
    return spSky;
}

// The dragon, facing -x and turned a little toward the camera: body, neck and head with horns and
// a snout, four legs, a tail tapering to a spade, and two wings spread above its back.
NiRefPtr<NiNode> Dragon()
{
    const uint8_t aucHide[3] = {168, 58, 42};
    const uint8_t aucBelly[3] = {222, 170, 96};
    const uint8_t aucWing[3] = {132, 44, 52};
    const uint8_t aucHorn[3] = {236, 226, 196};
    const uint8_t aucEye[3] = {255, 224, 64};
    const float fYaw = 0.42f;
    SampleMenuScenery::FigureShape kBody(fYaw);
    kBody.Ellipsoid(NiPoint3(0.0f, 0.0f, 12.0f), NiPoint3(12.0f, 6.5f, 7.0f), aucHide);
    kBody.Ellipsoid(NiPoint3(-1.0f, -1.5f, 10.0f), NiPoint3(10.0f, 5.5f, 5.5f), aucBelly);
    for (float fSide : {-1.0f, 1.0f})
    {
        kBody.Limb(NiPoint3(-7.0f, 4.0f * fSide, 9.0f), 2.6f, NiPoint3(-8.5f, 4.5f * fSide, 1.6f), 1.8f, aucHide);
        kBody.Limb(NiPoint3(7.0f, 4.0f * fSide, 9.0f), 3.0f, NiPoint3(8.5f, 4.5f * fSide, 1.6f), 2.0f, aucHide);
    }
    for (float fX : {-5.0f, -1.0f, 3.0f, 7.0f})
        kBody.Limb(NiPoint3(fX, 0.0f, 18.0f), 1.4f, NiPoint3(fX + 1.5f, 0.0f, 21.5f), 0.0f, aucHorn);
    SampleMenuScenery::FigureShape kTail(fYaw);
    kTail.Limb(NiPoint3(10.0f, 0.0f, 11.0f), 4.0f, NiPoint3(19.0f, 0.0f, 7.0f), 3.0f, aucHide);
    kTail.Limb(NiPoint3(19.0f, 0.0f, 7.0f), 3.0f, NiPoint3(27.0f, 0.0f, 5.0f), 2.0f, aucHide);
    kTail.Limb(NiPoint3(27.0f, 0.0f, 5.0f), 2.0f, NiPoint3(33.0f, 0.0f, 8.0f), 1.2f, aucHide);
    kTail.Membrane({NiPoint3(33.0f, 0.0f, 8.0f), NiPoint3(34.0f, 0.0f, 13.0f), NiPoint3(38.5f, 0.0f, 11.0f),
                    NiPoint3(36.0f, 0.0f, 6.0f)},
                   aucWing);
    SampleMenuScenery::FigureShape kHead(fYaw);
    kHead.Limb(NiPoint3(-9.0f, 0.0f, 15.0f), 4.5f, NiPoint3(-16.0f, 0.0f, 25.0f), 3.0f, aucHide);
    kHead.Ellipsoid(NiPoint3(-19.0f, 0.0f, 27.5f), NiPoint3(5.0f, 3.6f, 3.6f), aucHide);
    kHead.Limb(NiPoint3(-21.0f, 0.0f, 27.0f), 3.0f, NiPoint3(-27.0f, 0.0f, 25.5f), 1.9f, aucHide);
    for (float fSide : {-1.0f, 1.0f})
    {
        kHead.Limb(NiPoint3(-17.0f, 1.6f * fSide, 30.0f), 1.1f, NiPoint3(-12.5f, 2.4f * fSide, 34.5f), 0.0f, aucHorn);
        kHead.Ellipsoid(NiPoint3(-22.0f, 2.9f * fSide, 28.8f), NiPoint3(0.9f, 0.6f, 0.8f), aucEye);
    }
    SampleMenuScenery::FigureShape kWings(fYaw);
    // The far wing swept further back than the near one, so that both show.
    for (float fSide : {-1.0f, 1.0f})
    {
        const float fSweep = fSide > 0.0f ? 7.0f : 0.0f;
        const NiPoint3 kShoulder(-3.0f, 4.5f * fSide, 17.0f);
        const NiPoint3 kTip(2.0f + fSweep, 10.0f * fSide, 38.0f - 0.3f * fSweep);
        kWings.Membrane({kShoulder, kTip, NiPoint3(9.0f + fSweep, 11.0f * fSide, 33.0f),
                         NiPoint3(13.0f + fSweep, 10.0f * fSide, 26.0f), NiPoint3(15.0f + 0.5f * fSweep, 8.0f * fSide, 20.0f),
                         NiPoint3(6.0f, 5.0f * fSide, 17.0f)},
                        aucWing);
        kWings.Limb(kShoulder, 1.2f, kTip, 0.5f, aucHide);
    }
    NiRefPtr<NiNode> spDragon(new NiNode());
    spDragon->SetName("dragon");
    spDragon->SetTranslate(NiPoint3(-80.0f, kLoginCasterY, 0.0f));
    spDragon->SetScale(0.8f);
    spDragon->AttachChild(kBody.Build("DragonBody", SampleMenuScenery::FigureSkin::Scales).get());
    spDragon->AttachChild(kTail.Build("DragonTail", SampleMenuScenery::FigureSkin::Scales).get());
    spDragon->AttachChild(kHead.Build("DragonHead", SampleMenuScenery::FigureSkin::Scales).get());
    spDragon->AttachChild(kWings.Build("DragonWings", SampleMenuScenery::FigureSkin::Plain).get());
    return spDragon;
}

// The cat, facing -x: body and chest, head with ears, muzzle and eyes, four legs and a tail
// curling up behind.
NiRefPtr<NiNode> Cat()
{
    const uint8_t aucFur[3] = {222, 136, 58};
    const uint8_t aucPale[3] = {244, 214, 168};
    const uint8_t aucEye[3] = {120, 230, 90};
    SampleMenuScenery::FigureShape kCat(0.35f);
    kCat.Ellipsoid(NiPoint3(0.0f, 0.0f, 7.5f), NiPoint3(8.0f, 3.8f, 4.0f), aucFur);
    kCat.Ellipsoid(NiPoint3(-5.5f, 0.0f, 8.5f), NiPoint3(4.0f, 3.6f, 4.3f), aucFur);
    kCat.Ellipsoid(NiPoint3(-10.5f, 0.0f, 13.0f), NiPoint3(3.6f, 3.4f, 3.2f), aucFur);
    kCat.Ellipsoid(NiPoint3(-13.4f, 0.0f, 12.0f), NiPoint3(1.4f, 1.8f, 1.2f), aucPale);
    for (float fSide : {-1.0f, 1.0f})
    {
        kCat.Limb(NiPoint3(-10.0f, 1.9f * fSide, 15.5f), 1.4f, NiPoint3(-10.4f, 2.3f * fSide, 18.5f), 0.0f, aucFur);
        kCat.Ellipsoid(NiPoint3(-13.2f, 1.5f * fSide, 13.8f), NiPoint3(0.5f, 0.7f, 0.7f), aucEye);
        kCat.Limb(NiPoint3(-5.5f, 2.0f * fSide, 5.0f), 1.4f, NiPoint3(-6.0f, 2.0f * fSide, 0.8f), 1.0f, aucFur);
        kCat.Limb(NiPoint3(5.0f, 2.0f * fSide, 5.5f), 1.7f, NiPoint3(5.8f, 2.0f * fSide, 0.8f), 1.0f, aucFur);
    }
    kCat.Limb(NiPoint3(7.5f, 0.0f, 8.0f), 1.2f, NiPoint3(11.0f, 0.0f, 11.0f), 1.0f, aucFur);
    kCat.Limb(NiPoint3(11.0f, 0.0f, 11.0f), 1.0f, NiPoint3(12.5f, 0.0f, 16.0f), 0.9f, aucFur);
    kCat.Limb(NiPoint3(12.5f, 0.0f, 16.0f), 0.9f, NiPoint3(11.0f, 0.0f, 19.0f), 0.6f, aucFur);
    NiRefPtr<NiNode> spCat(new NiNode());
    spCat->SetName("cat");
    spCat->AttachChild(kCat.Build("CatBody", SampleMenuScenery::FigureSkin::Tabby).get());
    return spCat;
}

// "cat_nora" carries the cat and the intro's animation: the cat walks in from the right to its
// place in the first seconds and stays; the controller's key range is the intro's length.
NiRefPtr<NiNode> CatNora()
{
    NiRefPtr<NiNode> spNora(new NiNode());
    spNora->SetName("cat_nora");
    const NiPoint3 kPlace(0.0f, kLoginCasterY, 0.0f);
    const NiPoint3 kStart(SampleFrontEnd::kCatWalkIn, kLoginCasterY, 0.0f);
    spNora->SetTranslate(kStart);
    void* pvKeys = KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](3);
    static_cast<PosKey*>(pvKeys)[0] = PosKey{0.0f, kStart};
    static_cast<PosKey*>(pvKeys)[1] = PosKey{SampleFrontEnd::kCatWalkSeconds, kPlace};
    static_cast<PosKey*>(pvKeys)[2] = PosKey{SampleFrontEnd::kIntroSeconds, kPlace};
    NiRefPtr<NiTransformData> spData = new NiTransformData;
    spData->ReplacePositionKeys(pvKeys, 3, LINKEY);
    NiRefPtr<NiTransformController> spWalk = new NiTransformController;
    spWalk->SetInterpolator(NiRefPtr<NiTransformInterpolator>(new NiTransformInterpolator(spData.get())).get());
    spWalk->SetBeginKeyTime(0.0f);
    spWalk->SetEndKeyTime(SampleFrontEnd::kIntroSeconds);
    spWalk->SetAnimType(NiTimeController::APP_INIT);
    spWalk->SetCycleType(NiTimeController::CLAMP);
    spWalk->SetTarget(spNora.get());
    spNora->AttachChild(Cat().get());
    return spNora;
}

// The ball on the right: eight lunes, four lighter and four darker.
NiRefPtr<NiNode> Ball()
{
    const uint8_t aucBall[3] = {84, 132, 228};
    SampleMenuScenery::FigureShape kBall(0.5f);
    kBall.Ellipsoid(NiPoint3(0.0f, 0.0f, 10.0f), NiPoint3(10.0f, 10.0f, 10.0f), aucBall);
    NiRefPtr<NiNode> spBall(new NiNode());
    spBall->SetName("Sphere01");
    spBall->SetTranslate(NiPoint3(72.0f, kLoginCasterY, 0.0f));
    spBall->AttachChild(kBall.Build("BallSkin", SampleMenuScenery::FigureSkin::Lunes).get());
    return spBall;
}

bool WriteBackground(const std::string& kPath)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("LoginBackground");
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    // Vertex colours as the emissive colour: the scene shows without lights (the figures carry
    // their shading in them).
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(0);
    spRoot->AttachProperty(spColours.get());

    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetName("Camera01");
    NiViewFrustum kFrustum;
    kFrustum.m_fLeft = -0.5f;
    kFrustum.m_fRight = 0.5f;
    kFrustum.m_fTop = 0.375f;
    kFrustum.m_fBottom = -0.375f;
    kFrustum.m_fNear = 1.0f;
    kFrustum.m_fFar = 5000.0f;
    spCamera->SetFrustum(kFrustum);
    // The camera's axes: it looks along its first, up along its second, right along its third.
    const float fCos = std::cos(kLoginTilt);
    const float fSin = std::sin(kLoginTilt);
    NiMatrix3x3 kView;
    kView.FromColumns(NiPoint3(0.0f, fCos, -fSin), NiPoint3(0.0f, fSin, fCos), NiPoint3(1.0f, 0.0f, 0.0f));
    spCamera->SetRotate(kView);
    spCamera->SetTranslate(NiPoint3(0.0f, 0.0f, kLoginEyeHeight));
    spRoot->AttachChild(spCamera.get());

    // The ground that receives the shadows: three bands from below the screen's lower edge to the
    // hills, the casters standing on the middle one.
    const char* const apcBands[3] = {"Object05", "Object049", "Object04"};
    const float afHalfWidths[3] = {300.0f, 400.0f, 900.0f};
    for (int i = 0; i < 3; ++i)
        spRoot->AttachChild(GroundBand(apcBands[i], -afHalfWidths[i], afHalfWidths[i], SampleFrontEnd::kLoginGroundEdges[i],
                                       SampleFrontEnd::kLoginGroundEdges[i + 1], SampleFrontEnd::kLoginGroundColours[i],
                                       spColours.get())
                                .get());
    spRoot->AttachChild(LoginSky().get());
    spRoot->AttachChild(Dragon().get());
    spRoot->AttachChild(CatNora().get());
    spRoot->AttachChild(Ball().get());

    // The two intro cue times.
    NiRefPtr<NiNode> spNote(new NiNode());
    spNote->SetName("Note");
    NiRefPtr<NiTextKeyExtraData> spKeys(new NiTextKeyExtraData());
    const TextKey akKeys[2] = {TextKey(0.5f, "music"), TextKey(4.0f, "title")};
    spKeys->SetKeys(akKeys, 2);
    spNote->AddExtraData(spKeys.get());
    spRoot->AttachChild(spNote.get());

    for (const char* pcLogo : {"logo02", "logo01"})
    {
        NiRefPtr<NiNode> spLogo(new NiNode());
        spLogo->SetName(pcLogo);
        spRoot->AttachChild(spLogo.get());
    }
    return SaveScene(kPath, spRoot.get());
}

// Interface texture 3: the panel (top-left), the two boxes' background, the button looks (each
// button raised with its caption in its normal, pressed and hover looks, side by side).
constexpr uint32_t kPanelTextureSize = 512;
constexpr int32_t kButtonRow = 128;

// The three looks of a captioned button side by side from (x, y), 80 pixels apart: normal,
// pressed, hover (the hover face lighter).
void PaintButtonLooks(std::vector<Rgba>& rkPixels, uint32_t uiSide, int32_t iX, int32_t iY, int32_t iW, int32_t iH,
                      int32_t iStep, const uint8_t (&aucColour)[3], const uint8_t (&aucOver)[3], const char* pcCaption)
{
    uint8_t* pucRgba = reinterpret_cast<uint8_t*>(rkPixels.data());
    PaintSampleButton(pucRgba, uiSide, uiSide, iX, iY, iW, iH, aucColour, SampleButtonLook::Normal, pcCaption);
    PaintSampleButton(pucRgba, uiSide, uiSide, iX + iStep, iY, iW, iH, aucColour, SampleButtonLook::Pressed, pcCaption);
    PaintSampleButton(pucRgba, uiSide, uiSide, iX + 2 * iStep, iY, iW, iH, aucOver, SampleButtonLook::Over, pcCaption);
}

bool WritePanel(const std::string& kScenePath, const std::string& kTexturePath)
{
    const std::vector<Paint> kPaints = {
        {{0, 0, kPanelW, kPanelH}, Opaque(kPanelColour)},
        {{0, kButtonRow + 64, 150, 20}, Opaque(kFieldColour)},
    };
    std::vector<Rgba> kPixels = Picture(kPanelTextureSize, kPanelTextureSize, Rgba{0, 0, 0, 0}, kPaints);
    // The panel shows its two fields as dark wells with a light rim, each with its label left of it.
    const Rgba kRim{96, 112, 176, 255};
    const Rgba kLabel{220, 224, 240, 255};
    for (const int32_t* piField : {kIdRect, kPasswordRect})
        for (int32_t y = piField[1] - 1; y <= piField[1] + piField[3]; ++y)
            for (int32_t x = piField[0] - 1; x <= piField[0] + piField[2]; ++x)
            {
                const bool bRim = y < piField[1] || y == piField[1] + piField[3] || x < piField[0] ||
                                  x == piField[0] + piField[2];
                kPixels[static_cast<size_t>(y) * kPanelTextureSize + static_cast<size_t>(x)] =
                    bRim ? kRim : Opaque(kFieldColour);
            }
    WriteFrontEndText(kPixels, kPanelTextureSize, kPanelTextureSize, kIdRect[0] - 8 - SamplePixelText::TextWidth("ID", 1),
                      kIdRect[1] + 7, 1, "ID", kLabel);
    WriteFrontEndText(kPixels, kPanelTextureSize, kPanelTextureSize,
                      kPasswordRect[0] - 8 - SamplePixelText::TextWidth("PASSWORD", 1), kPasswordRect[1] + 7, 1, "PASSWORD",
                      kLabel);
    const uint8_t aucLoginOver[3] = {72, 196, 104};
    const uint8_t aucQuitOver[3] = {214, 84, 72};
    PaintButtonLooks(kPixels, kPanelTextureSize, 0, kButtonRow, 72, 24, 80, kLoginColour, aucLoginOver, "LOGIN");
    PaintButtonLooks(kPixels, kPanelTextureSize, 0, kButtonRow + 32, 72, 24, 80, kQuitColour, aucQuitOver, "QUIT");
    if (!WriteTga(kTexturePath, kPanelTextureSize, kPanelTextureSize, kPixels))
        return false;

    const float fSize = static_cast<float>(kPanelTextureSize);
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("LoginInputPanel");
    const int32_t aiPanel[4] = {0, 0, kPanelW, kPanelH};
    spRoot->AttachChild(Rect("InputPanel", aiPanel, 0, 0, fSize).get());
    spRoot->AttachChild(Rect("Login", kLoginRect, 0, kButtonRow, fSize).get());
    spRoot->AttachChild(Rect("LoginClick", kLoginRect, 80, kButtonRow, fSize).get());
    spRoot->AttachChild(Rect("LoginOver", kLoginRect, 160, kButtonRow, fSize).get());
    spRoot->AttachChild(Rect("Quit", kQuitRect, 0, kButtonRow + 32, fSize).get());
    spRoot->AttachChild(Rect("QuitClick", kQuitRect, 80, kButtonRow + 32, fSize).get());
    spRoot->AttachChild(Rect("QuitOver", kQuitRect, 160, kButtonRow + 32, fSize).get());
    spRoot->AttachChild(Rect("ID", kIdRect, 0, kButtonRow + 64, fSize).get());
    spRoot->AttachChild(Rect("Password", kPasswordRect, 0, kButtonRow + 64, fSize).get());
    return SaveScene(kScenePath, spRoot.get());
}

// The skin's labels above its rows lie right of the message box's pictures (the box and, below
// it, the button looks up to x 232).
static_assert(kUiSkinUpperLabelArea.uiX >= static_cast<uint32_t>(SampleFrontEnd::kBoxW),
              "the upper label corner leaves the message box's pictures whole");

// Interface texture 4 and the message box: "Panel01" and the first three button looks.
bool WriteMessageBox(const std::string& kScenePath, const std::string& kTexturePath)
{
    constexpr uint32_t kSize = 512;
    const std::vector<Paint> kPaints = {
        {{0, 0, kBoxW, kBoxH}, Opaque(kBoxColour)},
        {{0, 160, 72, 24}, Opaque(kBoxButtonColour)},
        {{80, 160, 72, 24}, Opaque(kBoxButtonClickColour)},
        {{160, 160, 72, 24}, Opaque(kBoxButtonOverColour)},
    };
    // The game windows draw their nodes from the same picture: the interface skin fills its lower part.
    std::vector<Rgba> kPicture = Picture(kSize, kSize, Rgba{0, 0, 0, 0}, kPaints);
    std::vector<uint32_t> kArgb(kPicture.size());
    for (size_t i = 0; i < kPicture.size(); ++i)
        kArgb[i] = (uint32_t(kPicture[i].a) << 24) | (uint32_t(kPicture[i].r) << 16) | (uint32_t(kPicture[i].g) << 8) |
                   kPicture[i].b;
    PaintUiSkin(kArgb);
    for (size_t i = 0; i < kPicture.size(); ++i)
        kPicture[i] = Rgba{uint8_t(kArgb[i] >> 16), uint8_t(kArgb[i] >> 8), uint8_t(kArgb[i]), uint8_t(kArgb[i] >> 24)};
    if (!WriteTga(kTexturePath, kSize, kSize, kPicture))
        return false;
    const float fSize = static_cast<float>(kSize);
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("MessageWin");
    const int32_t aiBox[4] = {0, 0, kBoxW, kBoxH};
    spRoot->AttachChild(Rect("Panel01", aiBox, 0, 0, fSize).get());
    // Buttons 01 (one-button boxes, centred), 02 and 03 (two-button boxes).
    const int32_t aiLeft[4] = {60, 100, 72, 24};
    const int32_t aiRight[4] = {168, 100, 72, 24};
    const int32_t* apiPlaces[3] = {kBoxButtonRect, aiLeft, aiRight};
    for (int b = 0; b < 3; ++b)
    {
        const int32_t* aiPlace = apiPlaces[b];
        char acName[16];
        std::snprintf(acName, sizeof(acName), "BtnNor%02d", b + 1);
        spRoot->AttachChild(ButtonRect(acName, aiPlace, kBoxButtonColour).get());
        std::snprintf(acName, sizeof(acName), "BtnClick%02d", b + 1);
        spRoot->AttachChild(ButtonRect(acName, aiPlace, kBoxButtonClickColour).get());
        std::snprintf(acName, sizeof(acName), "BtnOver%02d", b + 1);
        spRoot->AttachChild(ButtonRect(acName, aiPlace, kBoxButtonOverColour).get());
    }
    // The name field of the boxes with a text field, and the fourth button look: the right answer
    // of the three-answer questions, beside the centred one (the store box: buy, sell, cancel).
    // The field carries its own dark colour (a node without a picture is drawn white, and so
    // would be the typed text over it).
    const int32_t aiField[4] = {40, 60, 220, 24};
    spRoot->AttachChild(ButtonRect("LotInput", aiField, kFieldColour).get());
    const int32_t aiFourth[4] = {216, 100, 72, 24};
    spRoot->AttachChild(ButtonRect("BtnNor04", aiFourth, kBoxButtonColour).get());
    spRoot->AttachChild(ButtonRect("BtnClick04", aiFourth, kBoxButtonClickColour).get());
    spRoot->AttachChild(ButtonRect("BtnOver04", aiFourth, kBoxButtonOverColour).get());
    // The fifth look: the left answer of the game's three-answer questions.
    const int32_t aiFifth[4] = {12, 100, 72, 24};
    spRoot->AttachChild(ButtonRect("BtnNor05", aiFifth, kBoxButtonColour).get());
    spRoot->AttachChild(ButtonRect("BtnClick05", aiFifth, kBoxButtonClickColour).get());
    spRoot->AttachChild(ButtonRect("BtnOver05", aiFifth, kBoxButtonOverColour).get());
    return SaveScene(kScenePath, spRoot.get());
}

bool WriteOverlays(const std::string& kFolder)
{
    // The vignette: transparent in the middle, darker towards the edges.
    constexpr uint32_t kVignette = 64;
    std::vector<Rgba> kVignettePixels;
    for (uint32_t y = 0; y < kVignette; ++y)
        for (uint32_t x = 0; x < kVignette; ++x)
        {
            const int32_t iDx = static_cast<int32_t>(x) * 2 - static_cast<int32_t>(kVignette);
            const int32_t iDy = static_cast<int32_t>(y) * 2 - static_cast<int32_t>(kVignette);
            const int32_t iDistance = (iDx * iDx + iDy * iDy) * 255 / (2 * kVignette * kVignette);
            kVignettePixels.push_back(Rgba{0, 0, 0, static_cast<uint8_t>(iDistance > 255 ? 255 : iDistance)});
        }
    if (!WriteTga(kFolder + "darkround.tga", kVignette, kVignette, kVignettePixels))
        return false;
    // The logos: cards of their own colours with their writing in a dark ink (the age rating's
    // "12" large over "AGE").
    struct Logo
    {
        const char* pcName;
        uint32_t uiW, uiH;
        Rgba kColour;
        Rgba kInk;
        const char* pcLarge;
        const char* pcSmall;
    };
    const Logo akLogos[] = {
        {"age12", SampleFrontEnd::kAgeRatingW, SampleFrontEnd::kAgeRatingH, Rgba{230, 200, 40, 255},
         Rgba{70, 46, 10, 255}, "12", "AGE"},
        {"pelmor", 128, 40, Rgba{200, 200, 220, 255}, Rgba{60, 60, 100, 255}, nullptr, "MAROVADOVERA"},
        {"publisher", 128, 40, Rgba{140, 180, 230, 255}, Rgba{30, 50, 90, 255}, nullptr, "SAMPLE WORLD"},
    };
    for (const Logo& kLogo : akLogos)
    {
        std::vector<Rgba> kPixels = FrontEndCard(kLogo.uiW, kLogo.uiH, kLogo.kColour, kLogo.kInk, 1);
        if (kLogo.pcLarge != nullptr)
            WriteFrontEndText(kPixels, kLogo.uiW, kLogo.uiH, 0, 8, 3, kLogo.pcLarge, kLogo.kInk, true);
        WriteFrontEndText(kPixels, kLogo.uiW, kLogo.uiH, 0,
                          kLogo.pcLarge != nullptr ? static_cast<int32_t>(kLogo.uiH) - 12 : 16, 1, kLogo.pcSmall,
                          kLogo.kInk, true);
        if (!WriteTga(kFolder + kLogo.pcName + ".tga", kLogo.uiW, kLogo.uiH, kPixels))
            return false;
    }
    return true;
}
// The world list ("LoginServerList.nif", "Exit.nif") on its parts texture and the world-name
// atlas: each world number n has its three button images at (100 (n mod 4), 150 (n div 4) + 12
// + 50 s), 98 x 37.
bool WriteWorldList(const std::string& kAccount)
{
    constexpr uint32_t kSize = 512;
    const float fSize = static_cast<float>(kSize);
    const Rgba kLampColours[5] = {{40, 200, 60, 255}, {230, 150, 30, 255}, {60, 120, 230, 255}, {200, 200, 40, 255},
                                  {120, 120, 120, 255}};
    std::vector<Paint> kPaints = {
        {{0, 0, 240, 400}, Opaque(kWorldListColour)},
        {{250, 0, 220, 340}, Opaque(kFieldColour)},
        {{330, 410, SampleFrontEnd::kExitFrameW, SampleFrontEnd::kExitFrameH}, Opaque(kWorldListColour)},
    };
    for (int k = 0; k < 5; ++k)
        kPaints.push_back({{k * 16, 450, 12, 12}, kLampColours[k]});
    // The select and exit buttons with their captions, in their normal, pressed and hover looks.
    std::vector<Rgba> kParts = Picture(kSize, kSize, Rgba{0, 0, 0, 0}, kPaints);
    const uint8_t aucSelectOver[3] = {72, 196, 104};
    const uint8_t aucExitOver[3] = {214, 84, 72};
    PaintButtonLooks(kParts, kSize, 0, 410, 100, 30, 110, kLoginColour, aucSelectOver, "SELECT");
    PaintButtonLooks(kParts, kSize, 0, 470, SampleFrontEnd::kExitButtonRect[2], SampleFrontEnd::kExitButtonRect[3], 70,
                     kQuitColour, aucExitOver, "EXIT");
    if (!WriteTga(kAccount + "Account_SvList.tga", kSize, kSize, kParts))
        return false;
    std::vector<Paint> kAtlas;
    for (int n = 0; n < 12; ++n)
        for (int st = 0; st < 3; ++st)
        {
            const int32_t iX = 100 * (n % 4);
            const int32_t iY = 150 * (n / 4) + 12 + 50 * st;
            kAtlas.push_back({{iX, iY, 98, 37},
                              Rgba{static_cast<uint8_t>(60 + 15 * n), static_cast<uint8_t>(80 + 60 * st), 160, 255}});
            // The world's name on its button, as the list shows it: the sample worlds' own names,
            // any other world number "WORLD" and its number.
            const std::string kName = SampleWorldAtlasName(n);
            const int32_t iWidth = static_cast<int32_t>(kName.size()) * 12 - 2;
            PaintPixelText(kAtlas, iX + (98 - iWidth) / 2, iY + 12, kName, 2, Rgba{250, 250, 240, 255});
        }
    if (!WriteTga(kAccount + "ServerList.tga", kSize, kSize, Picture(kSize, kSize, Rgba{0, 0, 0, 0}, kAtlas)))
        return false;

    NiRefPtr<NiNode> spList(new NiNode());
    spList->SetName("LoginServerList");
    const int32_t aiFrame[4] = {0, 0, 240, 400};
    const int32_t aiPanel[4] = {10, 10, 220, 340};
    const int32_t aiSelect[4] = {70, 360, 100, 30};
    spList->AttachChild(Rect("Frame", aiFrame, 0, 0, fSize).get());
    spList->AttachChild(Rect("Panel01", aiPanel, 250, 0, fSize).get());
    spList->AttachChild(Rect("SelectNor", aiSelect, 0, 410, fSize).get());
    spList->AttachChild(Rect("SelectClick", aiSelect, 110, 410, fSize).get());
    spList->AttachChild(Rect("SelectOver", aiSelect, 220, 410, fSize).get());
    const char* const apcLamps[5] = {"ServerConGood_", "ServerConBusy_", "ServerConNormal_", "ServerConCheck_",
                                     "ServerConClosed_"};
    char acName[40];
    for (int r = 0; r < 8; ++r)
    {
        const int32_t aiButton[4] = {40, 20 + r * 40, 98, 37};
        const char* const apcStates[3] = {"ServerNameNor_%.2d", "ServerNameClick_%.2d", "ServerNameOver_%.2d"};
        for (int st = 0; st < 3; ++st)
        {
            std::snprintf(acName, sizeof(acName), apcStates[st], r + 1);
            spList->AttachChild(Rect(acName, aiButton, 0, 12 + 50 * st, fSize).get());
        }
        const int32_t aiLamp[4] = {20, 32 + r * 40, 12, 12};
        for (int k = 0; k < 5; ++k)
        {
            std::snprintf(acName, sizeof(acName), "%s%.2d", apcLamps[k], r + 1);
            spList->AttachChild(Rect(acName, aiLamp, k * 16, 450, fSize).get());
        }
    }
    if (!SaveScene(kAccount + "LoginServerList.nif", spList.get()))
        return false;
    NiRefPtr<NiNode> spExit(new NiNode());
    spExit->SetName("Exit");
    const int32_t aiExitFrame[4] = {0, 0, SampleFrontEnd::kExitFrameW, SampleFrontEnd::kExitFrameH};
    const int32_t(&aiExit)[4] = SampleFrontEnd::kExitButtonRect;
    spExit->AttachChild(Rect("Frame", aiExitFrame, 330, 410, fSize).get());
    spExit->AttachChild(Rect("ExitNor", aiExit, 0, 470, fSize).get());
    spExit->AttachChild(Rect("ExitClick", aiExit, 70, 470, fSize).get());
    spExit->AttachChild(Rect("ExitOver", aiExit, 140, 470, fSize).get());
    return SaveScene(kAccount + "Exit.nif", spExit.get());
}
} // namespace


bool WriteSampleFrontEndFiles(const std::string& kMenuFolder)
{
    std::string kMenu = kMenuFolder;
    if (!kMenu.empty() && kMenu.back() != '/')
        kMenu += '/';
    const std::string kAccount = kMenu + "Account/";
    const std::string kGame = kMenu + "Game/";
    if (!os::CreateDirectories(kAccount.c_str()) || !os::CreateDirectories(kGame.c_str()))
        return false;
    return WriteBackground(kAccount + "LoginBackground.nif") &&
           WritePanel(kAccount + "LoginInputPanel.nif", kAccount + "Login.tga") && WriteOverlays(kAccount) &&
           WriteWorldList(kAccount) && WriteMessageBox(kGame + "MessageWin.nif", kGame + "MainInterface.tga");
}

namespace
{
// The loading picture: the landscape with the game's name. The loading state shows the upper
// 1024 x 768 of its texture, whose lower rows hold the two bar images (rows 780 and 870); the
// in-game loading screen shows the whole texture, all of it the landscape.
// The progress strip: a dark band between gold rims with, on its right half, the bar's groove; a
// filled strip (the one drawn over the picture, cut where the progress stands) has "NOW LOADING"
// in gold on its left half and the gold bar inside the groove, an empty one (the track painted
// into the picture under it) only the empty groove.
std::vector<Rgba> LoadingStripPicture(bool bFilled)
{
    using namespace SampleFrontEnd;
    constexpr int32_t iW = static_cast<int32_t>(kLoadingStripW);
    constexpr int32_t iH = static_cast<int32_t>(kLoadingStripH);
    std::vector<Paint> kPaints = {
        {{0, 0, iW, 2}, Opaque(kLoadingBarColour)},
        {{0, iH - 2, iW, 2}, Opaque(kLoadingBarColour)},
        {{kLoadingGrooveRect[0], kLoadingGrooveRect[1], kLoadingGrooveRect[2], kLoadingGrooveRect[3]},
         Opaque(kLoadingGrooveColour)},
    };
    if (bFilled)
        kPaints.push_back({{kLoadingGrooveRect[0] + 2, kLoadingGrooveRect[1] + 2, kLoadingGrooveRect[2] - 4,
                            kLoadingGrooveRect[3] - 4},
                           Opaque(kLoadingBarColour)});
    std::vector<Rgba> kStrip = Picture(kLoadingStripW, kLoadingStripH, Opaque(kLoadingStripColour), kPaints);
    if (!bFilled)
        return kStrip;
    // The bar's upper half a little lighter: a rounded look.
    for (int32_t y = kLoadingGrooveRect[1] + 2; y < kLoadingGrooveRect[1] + kLoadingGrooveRect[3] / 2; ++y)
        for (int32_t x = kLoadingGrooveRect[0] + 2; x < kLoadingGrooveRect[0] + kLoadingGrooveRect[2] - 2; ++x)
            kStrip[static_cast<size_t>(y) * kLoadingStripW + static_cast<size_t>(x)] = Rgba{246, 214, 110, 255};
    WriteFrontEndText(kStrip, kLoadingStripW, kLoadingStripH, kLoadingTextLeft, (iH - 7 * kLoadingTextCell) / 2,
                      kLoadingTextCell, "NOW LOADING", Opaque(kLoadingBarColour));
    return kStrip;
}

std::vector<Rgba> LoadingPicture(bool bWithBars)
{
    constexpr uint32_t kSize = SampleFrontEnd::kLoadingTextureSize;
    std::vector<uint8_t> kLandscape;
    SampleLoadingPicture::Paint(kLandscape, kSize, kSize, bWithBars ? SampleFrontEnd::kLoadingViewHeight : kSize);
    std::vector<Rgba> kPicture(static_cast<size_t>(kSize) * kSize);
    std::memcpy(kPicture.data(), kLandscape.data(), kLandscape.size());
    const std::vector<Paint> kBars = {
        {{0, 780, 465, 77}, Opaque(SampleFrontEnd::kLoadingBarColour)},
        {{0, 870, 465, 77}, Opaque(SampleFrontEnd::kLoadingBar2Colour)},
    };
    if (bWithBars)
    {
        for (const Paint& kPaint : kBars)
            for (int32_t y = kPaint.aiRect[1]; y < kPaint.aiRect[1] + kPaint.aiRect[3]; ++y)
                for (int32_t x = kPaint.aiRect[0]; x < kPaint.aiRect[0] + kPaint.aiRect[2]; ++x)
                    kPicture[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = kPaint.kColour;
        return kPicture;
    }
    // The whole picture covers the screen, and the progress strip is drawn over its foot only as far
    // as the progress has come: the empty strip painted into that foot (its rows and columns in the
    // same proportions) shows the bar's whole track to the screen's right edge, so the strip does
    // not end in the middle of the landscape.
    const std::vector<Rgba> kTrack = LoadingStripPicture(false);
    const uint32_t uiTop = SampleFrontEnd::kLoadingStripTopRow;
    for (uint32_t y = uiTop; y < kSize; ++y)
    {
        const size_t uiStripY = static_cast<size_t>(y - uiTop) * SampleFrontEnd::kLoadingStripH / (kSize - uiTop);
        for (uint32_t x = 0; x < kSize; ++x)
        {
            const size_t uiStripX = static_cast<size_t>(x) * SampleFrontEnd::kLoadingStripW / kSize;
            kPicture[static_cast<size_t>(y) * kSize + x] = kTrack[uiStripY * SampleFrontEnd::kLoadingStripW + uiStripX];
        }
    }
    return kPicture;
}

// The progress strip beside the picture: the world's map loading reads it from the menu folder,
// the in-game state's entry from the program folder. The screens draw its left part, from half of
// it (no progress) to all of it (done), over the screen's foot, so that the bar grows as the work
// goes on.
bool WriteLoadingStrip(const std::string& kLoading)
{
    using namespace SampleFrontEnd;
    return WriteTga(kLoading + "NowLoadingTextColor.tga", kLoadingStripW, kLoadingStripH, LoadingStripPicture(true));
}
} // namespace

bool WriteSampleLoadingFiles(const std::string& kMenuFolder, const char* pcImageName)
{
    std::string kMenu = kMenuFolder;
    if (!kMenu.empty() && kMenu.back() != '/')
        kMenu += '/';
    const std::string kLoading = kMenu + "Loading/";
    const std::string kTips = kLoading + "Tips/";
    if (!os::CreateDirectories(kTips.c_str()) || pcImageName == nullptr)
        return false;
    constexpr uint32_t kSize = SampleFrontEnd::kLoadingTextureSize;
    const std::vector<Rgba> kPicture = LoadingPicture(true);
    if (!WriteTga(kLoading + pcImageName + ".tga", kSize, kSize, kPicture))
        return false;
    // The same picture is the loading screen of a map without an image of its own.
    if (!os::CreateDirectories((kMenu + "Common").c_str()) || !WriteTga(kMenu + "Common/Loading.tga", kSize, kSize, kPicture))
        return false;
    // The tips: a card each with its number and a hint for a new player.
    const char* const apcHints[10] = {"TALK TO NPCS", "GATHER BUSHES", "FORM A PARTY", "VISIT A HOUSE",
                                      "LEARN SKILLS", "UPGRADE GEAR",  "JOIN A GUILD", "TRADE ITEMS",
                                      "REST TO HEAL", "BEWARE HOUNDS"};
    for (int i = 1; i <= 10; ++i)
    {
        char acName[16];
        std::snprintf(acName, sizeof(acName), "tip%02d.tga", i);
        char acTitle[16];
        std::snprintf(acTitle, sizeof(acTitle), "TIP %d", i);
        std::vector<Rgba> kTip = FrontEndCard(SampleFrontEnd::kTipW, SampleFrontEnd::kTipH, Opaque(SampleFrontEnd::kTipColour),
                                      Opaque(SampleFrontEnd::kTipFrameColour), 2);
        WriteFrontEndText(kTip, SampleFrontEnd::kTipW, SampleFrontEnd::kTipH, 6, 8, 1, acTitle, Opaque(SampleFrontEnd::kTipInkColour));
        WriteFrontEndText(kTip, SampleFrontEnd::kTipW, SampleFrontEnd::kTipH, 6, 28, 1, apcHints[i - 1],
              Opaque(SampleFrontEnd::kTipInkColour));
        if (!WriteTga(kTips + acName, SampleFrontEnd::kTipW, SampleFrontEnd::kTipH, kTip))
            return false;
    }
    return WriteLoadingStrip(kLoading);
}

bool WriteSampleGameFiles(const std::string& kProgramFolder, const char* pcImageName)
{
    std::string kFolder = kProgramFolder;
    if (!kFolder.empty() && kFolder.back() != '/')
        kFolder += '/';
    const std::string kLog = kFolder + "Log";
    const std::string kLoading = kFolder + "Loading/";
    if (pcImageName == nullptr || !os::CreateDirectories(kLog.c_str()) || !os::CreateDirectories(kLoading.c_str()))
        return false;
    constexpr uint32_t kSize = SampleFrontEnd::kLoadingTextureSize;
    return WriteTga(kLoading + pcImageName + ".tga", kSize, kSize, LoadingPicture(false)) && WriteLoadingStrip(kLoading);
}

bool WriteSampleTga(const std::string& kPath, uint32_t uiW, uint32_t uiH, const uint8_t (&aucColour)[3])
{
    return WriteTga(kPath, uiW, uiH, Picture(uiW, uiH, Opaque(aucColour), {}));
}
