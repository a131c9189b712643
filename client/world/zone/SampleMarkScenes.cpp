/*
 * Builds four flat mark scenes in memory and saves each to its own file below "ResSystem\Misc\".
 * WriteSampleMarkScenes makes the folder first and then runs the builders one after another. Each
 * builder hangs one square from Square under a fresh root node and gives it its look through
 * attached properties. The two plain marks share Look and differ only in its arguments; the
 * selection mark and the shadow attach their own properties, because they need a painted picture
 * and clamped texture coordinates.
 */
#include "client/world/zone/SampleMarkScenes.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <string>

namespace samplemarkscenes
{
// The square lies one unit above its origin plane and is 2 x fHalf wide, so 15 gives 30 units. Its
// corners run counter-clockwise seen from above, and v is 1 at the low-y edge, so the texture's
// first row lies along the high-y edge. The arrays are handed to the shape and not freed here.
NiRefPtr<NiTriShape> Square(const char* pcName, float fHalf, const NiColorRGBA& kColour)
{
    auto* pkV = new NiPoint3[4]{NiPoint3(-fHalf, -fHalf, 1.0f), NiPoint3(fHalf, -fHalf, 1.0f),
                                NiPoint3(fHalf, fHalf, 1.0f), NiPoint3(-fHalf, fHalf, 1.0f)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{1, 1}, NiFloatPair{1, 0}, NiFloatPair{0, 0}};
    auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusTris));
    spShape->SetName(pcName);
    return spShape;
}

// A look drawn by emissive colour only, over a one-texel texture, optionally blended.
void Look(NiAVObject* pkObject, uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA, bool bBlend,
          uint32_t eSource)
{
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(CreateColorTexture(ucR, ucG, ucB, ucA).get());
    pkObject->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    // With SOURCE_EMISSIVE the vertex colours are what the square gives off; with SOURCE_IGNORE
    // they have no effect and the material's white emittance below counts instead. LIGHTING_E
    // leaves the scene's lights out in both cases.
    spColours->SetSourceMode(eSource);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    pkObject->AttachProperty(spColours.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    pkObject->AttachProperty(spMaterial.get());
    if (bBlend)
    {
        // Without this property the texture's alpha would not let the ground through. The
        // skill-area mark passes 160, which is about 63 percent opaque (160 / 255).
        NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
        spAlpha->SetAlphaBlending(true);
        pkObject->AttachProperty(spAlpha.get());
    }
}

// The shadow's look: a dark disc on white (the shadow layer multiplies the ground by it, so white
// leaves the ground as it is), clamped so that the ground beyond the decal's square stays white.
NiRefPtr<NiSourceTexture> ShadowTexture()
{
    constexpr uint32_t kSide = 16;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSide, kSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const float fX = float(x) + 0.5f - kSide / 2.0f;
            const float fY = float(y) + 0.5f - kSide / 2.0f;
            // The disc has a radius of 6 texels round the middle of 16, which is 11.25 units on
            // the 30-unit square. An edge texel is at least 7.5 texels out, and 7.5 x 7.5 = 56.25
            // is over 36, so the whole border is white; clamping depends on that.
            const uint8_t ucLevel = fX * fX + fY * fY < 36.0f ? 80 : 255;
            uint8_t* pucAt = pucPixel + (y * kSide + x) * 4;
            pucAt[0] = pucAt[1] = pucAt[2] = ucLevel;
            pucAt[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// The selection mark's look: a white ring on a clear ground (the mark's colour is its material's
// emittance), clamped, so that the target stands inside the ring and the ground shows through
// its middle and around it; a plain square would cover the ground under the target whole.
NiRefPtr<NiSourceTexture> RingTexture()
{
    constexpr uint32_t kSide = 32;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSide, kSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            // The distance from the middle as a fraction of the side: the ring spans 0.32-0.46.
            const float fX = (float(x) + 0.5f) / kSide - 0.5f;
            const float fY = (float(y) + 0.5f) / kSide - 0.5f;
            const float fDistance = std::sqrt(fX * fX + fY * fY);
            uint8_t* pucAt = pucPixel + (y * kSide + x) * 4;
            // Clear texels are white too, so that filtering across the ring's edge mixes in no
            // dark colour.
            pucAt[0] = pucAt[1] = pucAt[2] = 255;
            // On the 30-unit square the ring runs from 9.6 to 13.8 units. The outermost texel
            // centres are at least 0.484 of the side from the middle, beyond 0.46, so the border
            // stays clear when it is clamped.
            pucAt[3] = fDistance >= 0.32f && fDistance <= 0.46f ? 255 : 0;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

NiRefPtr<NiNode> SelectMarkScene()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiTriShape> spPlane = Square("Plane01", 15.0f, NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(RingTexture().get());
    spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
    spPlane->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    // Vertex colours are ignored so that a change of the material's emittance is enough to
    // recolour the ring.
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spPlane->AttachProperty(spColours.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    spPlane->AttachProperty(spMaterial.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spPlane->AttachProperty(spAlpha.get());
    spRoot->AttachChild(spPlane.get());
    return spRoot;
}

// No material, blending or vertex-colour property is attached here: the picture alone carries the
// shadow, and the square's vertex colours are plain white.
NiRefPtr<NiNode> ShadowScene()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiTriShape> spMesh = Square("Editable Mesh", 15.0f, NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(ShadowTexture().get());
    spTexturing->SetBaseMapParamA(NiTexturingMap::CLAMP_S_CLAMP_T);
    spMesh->AttachProperty(spTexturing.get());
    spRoot->AttachChild(spMesh.get());
    return spRoot;
}

bool Save(NiNode* pkScene, const std::string& kPath)
{
    // A fresh stream for each call keeps every file to one scene and the objects it refers to.
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkScene);
    return kStream.SaveFile(kPath.c_str());
}

NiRefPtr<NiNode> MarkScene(const char* pcPlaneName, uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA, bool bBlend,
                           uint32_t eSource, const NiColorRGBA& kVertexColour)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiTriShape> spPlane = Square(pcPlaneName, 15.0f, kVertexColour);
    Look(spPlane.get(), ucR, ucG, ucB, ucA, bBlend, eSource);
    spRoot->AttachChild(spPlane.get());
    return spRoot;
}
}  // namespace samplemarkscenes

bool WriteSampleMarkScenes(const char* pcProgramFolder)
{
    using namespace samplemarkscenes;
    const std::string kMisc = os::WithTrailingSeparator(pcProgramFolder != nullptr ? pcProgramFolder : "") +
                              "ResSystem\\Misc\\";
    // The folder must exist before the first save; nothing is built when it cannot be made.
    if (!os::CreateDirectories(kMisc.c_str()))
        return false;
    const NiColorRGBA kMagenta(1.0f, 0.0f, 1.0f, 1.0f);
    const NiColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    // The first failed save ends the chain, and files written before it stay on disk. Each scene
    // is held by a temporary reference that lives until its Save call has returned, so the raw
    // pointer from get() stays valid for that long.
    return Save(MarkScene("Plane01", 255, 255, 255, 255, false, NiVertexColorProperty::SOURCE_EMISSIVE, kMagenta).get(),
                kMisc + "MoveTargetPoint.nif") &&
           Save(SelectMarkScene().get(), kMisc + "CharSelectMark.nif") &&
           Save(MarkScene("Plane01", 255, 255, 255, 160, true, NiVertexColorProperty::SOURCE_IGNORE, kWhite).get(),
                kMisc + "SkillAreaMark.nif") &&
           Save(ShadowScene().get(), kMisc + "DecalPlane_Shadow.nif");
}
