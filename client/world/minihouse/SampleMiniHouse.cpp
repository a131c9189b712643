#include "client/world/minihouse/SampleMiniHouse.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sample_minihouse
{
namespace
{
void PutU16(std::vector<uint8_t>& rkRow, size_t uiAt, uint16_t usValue)
{
    rkRow[uiAt] = static_cast<uint8_t>(usValue);
    rkRow[uiAt + 1] = static_cast<uint8_t>(usValue >> 8);
}

void PutText(std::vector<uint8_t>& rkRow, size_t uiAt, size_t uiMax, const char* pcText)
{
    std::memcpy(rkRow.data() + uiAt, pcText, std::min(std::strlen(pcText), uiMax - 1));
}

// The texture of a colour and a vertex-colour property that lights the shape by its own colour.
void Paint(NiTriShape* pkShape, uint32_t uiColour)
{
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(CreateColorTexture(static_cast<uint8_t>(uiColour >> 16), static_cast<uint8_t>(uiColour >> 8),
                                                   static_cast<uint8_t>(uiColour), 255)
                                    .get());
    pkShape->AttachProperty(spTexturing.get());
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    pkShape->AttachProperty(spColours.get());
}

// A shape of quads (four corners each, counter-clockwise seen from outside), its vertices of the
// colour (white by default). A layer that draws vertex colours without the texture (the map's
// ground objects) still shows the shape's own colour.
NiRefPtr<NiTriShape> Quads(const char* pcName, const std::vector<NiPoint3>& kCorners, uint32_t uiColour = 0xFFFFFF)
{
    const NiColorRGBA kVertexColour(static_cast<float>((uiColour >> 16) & 0xFF) / 255.0f,
                                    static_cast<float>((uiColour >> 8) & 0xFF) / 255.0f,
                                    static_cast<float>(uiColour & 0xFF) / 255.0f, 1.0f);
    const uint16_t usVertices = static_cast<uint16_t>(kCorners.size());
    const uint16_t usQuads = static_cast<uint16_t>(kCorners.size() / 4);
    auto* pkV = new NiPoint3[usVertices];
    auto* pkColours = new NiColorRGBA[usVertices];
    auto* pkUV = new NiFloatPair[usVertices];
    auto* pusTris = new uint16_t[usQuads * 6u];
    for (uint16_t i = 0; i < usVertices; ++i)
    {
        pkV[i] = kCorners[i];
        pkColours[i] = kVertexColour;
        pkUV[i] = NiFloatPair{(i % 4 == 1 || i % 4 == 2) ? 1.0f : 0.0f, (i % 4 >= 2) ? 1.0f : 0.0f};
    }
    for (uint16_t q = 0; q < usQuads; ++q)
    {
        const uint16_t b = static_cast<uint16_t>(q * 4);
        const uint16_t auTri[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                   b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::memcpy(pusTris + q * 6, auTri, sizeof(auTri));
    }
    NiRefPtr<NiTriShape> spShape(new NiTriShape(usVertices, pkV, nullptr, pkColours, pkUV, 1, 0, usQuads * 2, pusTris));
    spShape->SetName(pcName);
    return spShape;
}

// The five faces of a box standing on z 0 (no bottom).
std::vector<NiPoint3> BoxCorners(float fHalfX, float fHalfY, float fHeight)
{
    const float x = fHalfX, y = fHalfY, z = fHeight;
    return {NiPoint3(-x, -y, z), NiPoint3(x, -y, z), NiPoint3(x, y, z), NiPoint3(-x, y, z),   // top
            NiPoint3(-x, -y, 0), NiPoint3(x, -y, 0), NiPoint3(x, -y, z), NiPoint3(-x, -y, z), // front
            NiPoint3(x, y, 0), NiPoint3(-x, y, 0), NiPoint3(-x, y, z), NiPoint3(x, y, z),     // back
            NiPoint3(-x, y, 0), NiPoint3(-x, -y, 0), NiPoint3(-x, -y, z), NiPoint3(-x, y, z), // left
            NiPoint3(x, -y, 0), NiPoint3(x, y, 0), NiPoint3(x, y, z), NiPoint3(x, -y, z)};    // right
}

// "CollNode000": a node with a box collision volume around the model.
NiRefPtr<NiNode> CollisionBox(float fHalfX, float fHalfY, float fHeight)
{
    NiRefPtr<NiNode> spNode(new NiNode());
    spNode->SetName("CollNode000");
    auto* pkData = new NiCollisionData(spNode.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {fHalfX, fHalfY, fHeight * 0.5f};
    pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, fHeight * 0.5f), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                        NiPoint3(0, 0, 1)));
    return spNode;
}

NiRefPtr<NiNode> ChairModel(uint32_t uiColour)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Chair");
    NiRefPtr<NiTriShape> spBox = Quads("ChairBox", BoxCorners(kChairHalf, kChairHalf, kChairHeight));
    Paint(spBox.get(), uiColour);
    spRoot->AttachChild(spBox.get());
    spRoot->AttachChild(CollisionBox(kChairHalf, kChairHalf, kChairHeight).get());
    // Its two action positions: in front of the seat and at its right side, on the floor.
    const float afPositions[2][2] = {{0.0f, -kChairHalf - 6.0f}, {kChairHalf + 6.0f, 0.0f}};
    for (int i = 0; i < 2; ++i)
    {
        NiRefPtr<NiNode> spPosition(new NiNode());
        spPosition->SetName(i == 0 ? "ActPos00" : "ActPos01");
        spPosition->SetTranslate(afPositions[i][0], afPositions[i][1], 0.0f);
        spRoot->AttachChild(spPosition.get());
    }
    return spRoot;
}

// A flat frame facing -y (it hangs on a wall at +y), 30 wide, 30 high, 2 deep.
NiRefPtr<NiNode> FrameModel()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("Frame");
    NiRefPtr<NiTriShape> spFace = Quads("FrameFace", {NiPoint3(-15, -2, 0), NiPoint3(15, -2, 0), NiPoint3(15, -2, 30),
                                                      NiPoint3(-15, -2, 30)});
    Paint(spFace.get(), kFrameColour);
    spRoot->AttachChild(spFace.get());
    spRoot->AttachChild(CollisionBox(15.0f, 2.0f, 30.0f).get());
    return spRoot;
}

// The dice table: a low green box with its collision box.
NiRefPtr<NiNode> DiceTableModel()
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("DiceTable");
    NiRefPtr<NiTriShape> spBox = Quads("DiceTableBox", BoxCorners(kDiceTableHalfX, kDiceTableHalfY, kDiceTableHeight));
    Paint(spBox.get(), kDiceTableColour);
    spRoot->AttachChild(spBox.get());
    spRoot->AttachChild(CollisionBox(kDiceTableHalfX, kDiceTableHalfY, kDiceTableHeight).get());
    return spRoot;
}

bool Save(NiNode* pkScene, const std::string& kPath)
{
    const size_t uiSlash = kPath.find_last_of("/\\");
    if (uiSlash != std::string::npos && !os::CreateDirectories(kPath.substr(0, uiSlash).c_str()))
        return false;
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkScene);
    return kStream.SaveFile(kPath.c_str());
}

// The collision volume of a flat axis-aligned quad: a box as wide as the quad, kPartDepth deep,
// lying behind the face (the side away from the room), so that a ray from inside meets its front
// exactly on the quad's plane.
constexpr float kPartDepth = 4.0f;
NiCollisionData* QuadCollisionBox(NiNode* pkNode, const std::vector<NiPoint3>& kQuad)
{
    NiPoint3 kMin = kQuad[0];
    NiPoint3 kMax = kQuad[0];
    for (const NiPoint3& kCorner : kQuad)
    {
        kMin = NiPoint3(std::min(kMin.x, kCorner.x), std::min(kMin.y, kCorner.y), std::min(kMin.z, kCorner.z));
        kMax = NiPoint3(std::max(kMax.x, kCorner.x), std::max(kMax.y, kCorner.y), std::max(kMax.z, kCorner.z));
    }
    // The face's normal (its corners run counter-clockwise seen from the side it faces).
    const NiPoint3 kFacing = kQuad[1].Subtract(kQuad[0]).Cross(kQuad[2].Subtract(kQuad[0]));
    const float fLength = std::sqrt(kFacing.Dot(kFacing));
    const NiPoint3 kNormal = fLength > 0.0f ? kFacing.Scale(1.0f / fLength) : NiPoint3(0, 0, 1);
    const float fHalfDepth = kPartDepth * 0.5f;
    const float afExtent[3] = {(kMax.x - kMin.x) * 0.5f + std::fabs(kNormal.x) * fHalfDepth,
                               (kMax.y - kMin.y) * 0.5f + std::fabs(kNormal.y) * fHalfDepth,
                               (kMax.z - kMin.z) * 0.5f + std::fabs(kNormal.z) * fHalfDepth};
    const NiPoint3 kCentre = kMin.Add(kMax).Scale(0.5f).Subtract(kNormal.Scale(fHalfDepth));
    auto* pkData = new NiCollisionData(pkNode);
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    pkData->SetModelABV(new NiBoxVolume(afExtent, kCentre, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
    return pkData;
}

// A part node "Root<part><variant>000" with its drawn quad and, for the kept variant, the
// collision node "CollNode000" of the same place: the quad for the triangle picks and a box
// volume behind it for the volume picks.
NiRefPtr<NiNode> Part(const char* pcName, const std::vector<NiPoint3>& kQuad, uint32_t uiColour, bool bCollision)
{
    NiRefPtr<NiNode> spPart(new NiNode());
    spPart->SetName(pcName);
    // The colour is the vertices'; the texture is white, so that a layer that applies the texture
    // and one that draws the vertex colours alone both show the part's colour.
    NiRefPtr<NiTriShape> spShape = Quads("Surface", kQuad, uiColour);
    Paint(spShape.get(), 0xFFFFFF);
    spPart->AttachChild(spShape.get());
    if (bCollision)
    {
        NiRefPtr<NiNode> spColl(new NiNode());
        spColl->SetName("CollNode000");
        spColl->AttachChild(Quads("CollSurface", kQuad).get());
        QuadCollisionBox(spColl.get(), kQuad);
        spColl->SetAppCulled(true);
        spPart->AttachChild(spColl.get());
    }
    return spPart;
}
}  // namespace

std::vector<uint8_t> FurnitureRow(uint16_t usId, const char* pcItemName, const char* pcModel, uint8_t ucWall,
                                  uint8_t ucFloor, uint8_t ucRoof, uint8_t ucMovable, uint16_t usEndureKey)
{
    std::vector<uint8_t> kRow(150, 0);
    PutU16(kRow, 0, usId);
    PutText(kRow, 2, 96, pcItemName);
    PutText(kRow, 103, 32, pcModel);
    kRow[135] = ucWall;
    kRow[136] = ucFloor;
    kRow[137] = ucRoof;
    PutU16(kRow, 143, usEndureKey);
    kRow[145] = ucMovable;
    return kRow;
}

std::vector<uint8_t> EndureRow(uint16_t usKey, uint16_t usHours)
{
    std::vector<uint8_t> kRow(4, 0);
    PutU16(kRow, 0, usKey);
    PutU16(kRow, 2, usHours);
    return kRow;
}

NiNode* BuildRoomShell()
{
    const float h = kRoomHalf;
    const float w = kWallHeight;
    auto* pkRoot = new NiNode();
    pkRoot->SetName("RoomShell");
    const std::vector<NiPoint3> kFloor = {NiPoint3(-h, -h, 0), NiPoint3(h, -h, 0), NiPoint3(h, h, 0), NiPoint3(-h, h, 0)};
    // The walls face the inside of the room, where the camera stands (a face is drawn from the
    // side its corners run counter-clockwise): the back wall at +y faces -y, the side wall at -x
    // faces +x.
    const std::vector<NiPoint3> kBack = {NiPoint3(-h, h, 0), NiPoint3(h, h, 0), NiPoint3(h, h, w), NiPoint3(-h, h, w)};
    const std::vector<NiPoint3> kSide = {NiPoint3(-h, -h, 0), NiPoint3(-h, h, 0), NiPoint3(-h, h, w), NiPoint3(-h, -h, w)};
    const std::vector<NiPoint3> kRoof = {NiPoint3(-h, h, w), NiPoint3(h, h, w), NiPoint3(h, -h, w), NiPoint3(-h, -h, w)};
    pkRoot->AttachChild(Part("RootFloorT000", kFloor, kFloorColour, true).get());
    pkRoot->AttachChild(Part("RootFloorR000", kFloor, 0x303030, true).get());
    pkRoot->AttachChild(Part("RootWallT000", kBack, kWallColour, true).get());
    pkRoot->AttachChild(Part("RootWallT001", kSide, kWallColour, true).get());
    pkRoot->AttachChild(Part("RootWallR000", kBack, 0x303030, true).get());
    pkRoot->AttachChild(Part("RootRoofT000", kRoof, kWallColour, true).get());
    return pkRoot;
}

bool WriteSampleMiniHouseModels(const std::string& kProgramFolder)
{
    const std::string kFolder = os::WithTrailingSeparator(kProgramFolder) + "ResItem\\MHItem\\";
    return Save(ChairModel(kChairColour).get(), kFolder + kChairModel + "\\" + kChairModel + ".nif") &&
           Save(ChairModel(kChairAltColour).get(), kFolder + kChairModel + "\\" + kChairModel + "_02.nif") &&
           Save(FrameModel().get(), kFolder + kFrameModel + "\\" + kFrameModel + ".nif") &&
           Save(DiceTableModel().get(), kFolder + kDiceTableModel + "\\" + kDiceTableModel + ".nif");
}

NiRefPtr<NiNode> BuildFurnitureSelectEffect()
{
    // The glow picture: the select gold along the rim, fading to nothing (black adds nothing)
    // kSelectGlowRim texels in.
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSelectGlowSide, kSelectGlowSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (uint32_t y = 0; y < kSelectGlowSide; ++y)
        for (uint32_t x = 0; x < kSelectGlowSide; ++x, pucPixel += 4)
        {
            const uint32_t uiIn = std::min(std::min(x, kSelectGlowSide - 1 - x), std::min(y, kSelectGlowSide - 1 - y));
            const uint32_t uiShare = uiIn >= kSelectGlowRim ? 0 : 255 * (kSelectGlowRim - uiIn) / kSelectGlowRim;
            pucPixel[0] = static_cast<uint8_t>(((kSelectGlowColour >> 16) & 0xFF) * uiShare / 255);
            pucPixel[1] = static_cast<uint8_t>(((kSelectGlowColour >> 8) & 0xFF) * uiShare / 255);
            pucPixel[2] = static_cast<uint8_t>((kSelectGlowColour & 0xFF) * uiShare / 255);
            pucPixel[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    NiRefPtr<NiSourceTexture> spGlow = NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);

    // "EffectNode": a square as wide as the chair lying on the floor under it, its picture and
    // glow both the rim (a selection frame when the scene itself is looked at); the house copies
    // the glow map onto the selected piece.
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("FurnitureSelectEffect");
    NiRefPtr<NiNode> spEffect(new NiNode());
    spEffect->SetName("EffectNode");
    const float h = kChairHalf + 4.0f;
    NiRefPtr<NiTriShape> spFrame =
        Quads("SelectFrame", {NiPoint3(-h, -h, 0.5f), NiPoint3(h, -h, 0.5f), NiPoint3(h, h, 0.5f), NiPoint3(-h, h, 0.5f)});
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(spGlow.get());
    spTexturing->SetMap(NiTexturingProperty::GLOW_INDEX,
                        std::make_unique<NiTexturingMap>(spGlow.get(), 0, NiTexturingMap::CLAMP_S_CLAMP_T,
                                                         NiTexturingMap::FILTER_BILERP));
    spTexturing->UpdateMultiTextureFlag(false);
    spFrame->AttachProperty(spTexturing.get());
    spEffect->AttachChild(spFrame.get());
    spRoot->AttachChild(spEffect.get());
    return spRoot;
}

bool WriteFurnitureSelectEffect(const std::string& kProgramFolder)
{
    return Save(BuildFurnitureSelectEffect().get(),
                os::WithTrailingSeparator(kProgramFolder) + "ResEffect\\FurnitureSelectEffect.nif");
}

bool WriteRoomShellScene(const std::string& kPath)
{
    NiRefPtr<NiNode> spShell(BuildRoomShell());
    return Save(spShell.get(), kPath);
}
}  // namespace sample_minihouse
