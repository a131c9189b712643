/*
 * Generates the ground-item scenes and the colour atlas that GroundItemMgr loads.
 * WriteSampleGroundItems creates the folders, then builds each scene in memory from flat quads and
 * saves it, and last paints the atlas cell by cell with SampleIconColor. File names and scene
 * structure have to fit what GroundItemMgr expects, above all a base map on the item's quad.
 */
#include "client/world/ground/SampleGroundItems.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <string>
#include <vector>

namespace samplegrounditems
{
constexpr uint32_t kAtlasSize = 64;
// 8 pixels, as the atlas has 8 cells to a row.
constexpr uint32_t kCellPixels = kAtlasSize / 8;

// A flat square of the half size at height z, facing up, in one vertex colour.
NiRefPtr<NiTriShape> FlatQuad(const char* pcName, float fHalf, float fZ, const NiColorRGBA& kColour)
{
    // Corners run counter-clockwise seen from above, so both triangles (0, 1, 2 and 0, 2, 3) face
    // +z.
    auto* pkV = new NiPoint3[4]{NiPoint3(-fHalf, -fHalf, fZ), NiPoint3(fHalf, -fHalf, fZ), NiPoint3(fHalf, fHalf, fZ),
                                NiPoint3(-fHalf, fHalf, fZ)};
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    // Texture rows run from the top: the quad's far edge (+y) shows the atlas's top row.
    auto* pkUV = new NiFloatPair[4]{NiFloatPair{0, 1}, NiFloatPair{1, 1}, NiFloatPair{1, 0}, NiFloatPair{0, 0}};
    auto* pusTris = new uint16_t[6]{0, 1, 2, 0, 2, 3};
    // The shape takes over the four arrays, which is why they are allocated with new[] and not
    // freed here. No normals are given.
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkV, nullptr, pkColours, pkUV, 1, 0, 2, pusTris));
    spShape->SetName(pcName);
    return spShape;
}

bool SaveGroundItemScene(NiNode* pkScene, const std::string& kPath)
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkScene);
    return kStream.SaveFile(kPath.c_str());
}

NiRefPtr<NiNode> ItemScene()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("GrdNIFLarge");
    auto* pkData = new NiCollisionData(spRoot.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    // The test stops at the root's own box and does not go down to the quad's triangles.
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {12.0f, 12.0f, 6.0f};
    pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, 3), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                        NiPoint3(0, 0, 1)));
    NiRefPtr<NiTriShape> spQuad = FlatQuad("Icon", 12.0f, 1.0f, NiColorRGBA(1, 1, 1, 1));
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    // A plain white texture stands in until an item's icon replaces it. Without this property
    // BuildItemNode would find no base map to put the icon in.
    spTexturing->SetBaseTexture(CreateColorTexture(255, 255, 255, 255).get());
    spQuad->AttachProperty(spTexturing.get());
    spRoot->AttachChild(spQuad.get());
    return spRoot;
}

// The glow reaches 4 units past the 12-unit icon quad on each side and lies half a unit below it,
// so it shows as a rim and the two do not share a plane.
NiRefPtr<NiNode> GlowScene(const char* pcName)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    NiRefPtr<NiTriShape> spQuad = FlatQuad("Glow", 16.0f, 0.5f, NiColorRGBA(1.0f, 0.9f, 0.3f, 0.5f));
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spQuad->AttachProperty(spAlpha.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    // The vertex colour becomes the emissive colour and only that is used, so scene lights do not
    // change the glow.
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spQuad->AttachProperty(spColours.get());
    spRoot->AttachChild(spQuad.get());
    return spRoot;
}

bool WriteAtlas(const std::string& kPath)
{
    std::vector<uint32_t> kPixels(kAtlasSize * kAtlasSize);
    for (uint32_t y = 0; y < kAtlasSize; ++y)
        for (uint32_t x = 0; x < kAtlasSize; ++x)
        {
            // Pixel (20, 9) lies in column 2, row 1, and so belongs to cell 10.
            const int32_t iCell = int32_t((y / kCellPixels) * 8 + x / kCellPixels);
            kPixels[y * kAtlasSize + x] = 0xFF000000u | SampleIconColor(iCell);
        }
    return WriteDds32(kPath.c_str(), kAtlasSize, kAtlasSize, kPixels);
}
}  // namespace samplegrounditems


// Red follows the column and green the row, so no two of the 64 cells look alike. Cell 10 (row 1,
// column 2) gives 100, 70, 208, or 0x6446D0. The largest case, row 7 and column 7, gives 250, 250,
// 54, so each level fits its byte.
uint32_t SampleIconColor(int32_t iCell)
{
    using namespace samplegrounditems;
    // Distinct, saturated colours: red, green and blue levels from the cell's row and column.
    const uint32_t uiRow = uint32_t(iCell / 8) & 7;
    // The mask keeps numbers outside 0 to 63 in range: cell 64 takes cell 0's colour, and cell -1
    // counts as column 7.
    const uint32_t uiColumn = uint32_t(iCell % 8) & 7;
    const uint32_t uiRed = 40 + uiColumn * 30;
    const uint32_t uiGreen = 40 + uiRow * 30;
    const uint32_t uiBlue = 250 - (uiRow + uiColumn) * 14;
    return (uiRed << 16) | (uiGreen << 8) | uiBlue;
}

bool WriteSampleGroundItems(const char* pcProgramFolder)
{
    using namespace samplegrounditems;
    const std::string kProgram = os::WithTrailingSeparator(pcProgramFolder != nullptr ? pcProgramFolder : "");
    const std::string kItems = kProgram + "ResItem\\GroundItem\\";
    const std::string kIcons = kProgram + "ResMenu\\Icon\\";
    if (!os::CreateDirectories(kItems.c_str()) || !os::CreateDirectories(kIcons.c_str()))
        return false;
    // Stops at the first file that fails and leaves those already written. Each temporary scene
    // lives until the whole expression ends, so the raw pointers stay valid during the save.
    return SaveGroundItemScene(ItemScene().get(), kItems + "GrdNIFLarge.nif") &&
           SaveGroundItemScene(GlowScene("GrdNIFLargeEffect_Loop").get(), kItems + "GrdNIFLargeEffect_Loop.nif") &&
           SaveGroundItemScene(GlowScene("GrdNIFLargeEffect_Noloop").get(), kItems + "GrdNIFLargeEffect_Noloop.nif") &&
           WriteAtlas(kIcons + kSampleIconAtlas + ".dds");
}
