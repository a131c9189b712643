/*
 * Builds four small scenes, each a node with one flat square, and saves them as .nif files under
 * ResSystem/Misc/ of the given folder. MarkScene joins the mesh from Square with the properties
 * from Look, and Save streams the finished node to disk. The scenes differ only in name, texture
 * colour, blending and the source of their colour.
 */
#include "client/world/SampleMarkScenes.h"

#include "client/ui/UiSceneHelpers.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/OsServices.h"

#include <filesystem>
#include <string>

namespace samplemarkscenes
{
// The square lies flat at height 1 and reaches fHalf to each side of the origin, so 15 makes it 30
// units wide. The arrays are handed to the new shape and are not freed here.
NiRefPtr<NiTriShape> Square(const char* pcName, float fHalf, const NiColorRGBA& kColour)
{
    auto* pkV = new NiPoint3[4]{NiPoint3(-fHalf, -fHalf, 1.0f), NiPoint3(fHalf, -fHalf, 1.0f),
                                NiPoint3(fHalf, fHalf, 1.0f), NiPoint3(-fHalf, fHalf, 1.0f)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{1, 1}, NiFloatPair{1, 0}, NiFloatPair{0, 0}};
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way, so they
    // face the same side.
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
    // With SOURCE_EMISSIVE the vertex colours take the place of the material's emittance; with
    // SOURCE_IGNORE the white emittance set below is used and the texture alone gives the colour.
    spColours->SetSourceMode(eSource);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    pkObject->AttachProperty(spColours.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    pkObject->AttachProperty(spMaterial.get());
    // Without the alpha property the texture's alpha does not blend the square with what lies
    // behind it, so ucA matters only together with bBlend.
    if (bBlend)
    {
        NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
        spAlpha->SetAlphaBlending(true);
        pkObject->AttachProperty(spAlpha.get());
    }
}

bool Save(NiNode* pkScene, const std::string& kPath)
{
    std::error_code kError;
    // The error_code overload keeps a file system error from being thrown. kError is not looked
    // at; the result comes from SaveFile alone.
    std::filesystem::create_directories(std::filesystem::path(kPath).parent_path(), kError);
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
    // The root holds its own reference to the square, which therefore outlives spPlane when the
    // function returns.
    spRoot->AttachChild(spPlane.get());
    return spRoot;
}
}  // namespace samplemarkscenes

bool WriteSampleMarkScenes(const char* pcProgramFolder)
{
    using namespace samplemarkscenes;
    const std::string kMisc = os::WithTrailingSeparator(pcProgramFolder) + "ResSystem/Misc/";
    const NiColorRGBA kMagenta(1.0f, 0.0f, 1.0f, 1.0f);
    const NiColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
    // Each scene is a temporary that lives until the whole return expression ends, so the raw
    // pointer stays valid during Save. The chain stops at the first failed save; files written
    // before it remain.
    return Save(MarkScene("Plane01", 255, 255, 255, 255, false, NiVertexColorProperty::SOURCE_EMISSIVE, kMagenta).get(),
                kMisc + "MoveTargetPoint.nif") &&
           Save(MarkScene("Plane01", 255, 255, 255, 255, false, NiVertexColorProperty::SOURCE_IGNORE, kWhite).get(),
                kMisc + "CharSelectMark.nif") &&
           Save(MarkScene("Plane01", 255, 255, 255, 160, true, NiVertexColorProperty::SOURCE_IGNORE, kWhite).get(),
                kMisc + "SkillAreaMark.nif") &&
           Save(MarkScene("Editable Mesh", 0, 0, 0, 140, true, NiVertexColorProperty::SOURCE_IGNORE, kWhite).get(),
                kMisc + "DecalPlane_Shadow.nif");
}
