#include "client/characters/SampleCharacters.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "client/characters/action/ActionTable.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/render/images/TgaImageWriter.h"
#include "client/characters/skills/ShortcutData.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace sample_char;

namespace
{
NiColorRGBA Colour(uint32_t uiRgb)
{
    return NiColorRGBA(float((uiRgb >> 16) & 0xFF) / 255.0f, float((uiRgb >> 8) & 0xFF) / 255.0f,
                       float(uiRgb & 0xFF) / 255.0f, 1.0f);
}

// A quad over [x0, x1] x [y0, y1] in the z = 0 plane, facing -z, in one colour.
NiRefPtr<NiTriShape> Quad(float fX0, float fY0, float fX1, float fY1, uint32_t uiRgb, const char* pcName)
{
    auto* pkPoints = new NiPoint3[4]{NiPoint3(fX0, fY1, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY0, 0),
                                     NiPoint3(fX1, fY0, 0)};
    const NiColorRGBA kColour = Colour(uiRgb);
    auto* pkColours = new NiColorRGBA[4]{kColour, kColour, kColour, kColour};
    NiRefPtr<NiTriShape> spQuad(
        new NiTriShape(4, pkPoints, nullptr, pkColours, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    spQuad->SetName(pcName);
    return spQuad;
}

// A quest mark over an NPC: a glyph of kQuestMarkRows rows of five cells ('#' filled, the first
// row on top), each cell a cube of kQuestMarkCell units, standing upright above the mark's
// origin (the NPC's head, z up) and clear of the name plate over it. The glyph stands twice,
// crossed (across x and across y), so that it reads from every side; every face is drawn both
// ways and lit by its own colour, a little darker on the sides than on top, so the cubes' edges
// show.
constexpr int kQuestMarkRows = 7;
constexpr float kQuestMarkCell = 4.0f;
constexpr float kQuestMarkFoot = 14.0f;

NiRefPtr<NiTriShape> QuestMarkShape(const char* const* ppcRows, uint32_t uiRgb, const char* pcName)
{
    std::vector<NiPoint3> kPoints;
    std::vector<NiColorRGBA> kColours;
    std::vector<uint16_t> kTris;
    const NiColorRGBA kColour = Colour(uiRgb);
    const auto Face = [&](const NiPoint3 (&akCorners)[4], float fShade) {
        const auto usFirst = static_cast<uint16_t>(kPoints.size());
        for (const NiPoint3& kCorner : akCorners)
        {
            kPoints.push_back(kCorner);
            kColours.push_back(NiColorRGBA(kColour.r * fShade, kColour.g * fShade, kColour.b * fShade, 1.0f));
        }
        for (const uint16_t i : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2})
            kTris.push_back(static_cast<uint16_t>(usFirst + i));
    };
    const auto Cube = [&](float fX, float fY, float fZ) {
        const float x0 = fX, x1 = fX + kQuestMarkCell, y0 = fY, y1 = fY + kQuestMarkCell;
        const float z0 = fZ, z1 = fZ + kQuestMarkCell;
        Face({NiPoint3(x0, y0, z1), NiPoint3(x1, y0, z1), NiPoint3(x1, y1, z1), NiPoint3(x0, y1, z1)}, 1.0f);
        Face({NiPoint3(x0, y0, z0), NiPoint3(x1, y0, z0), NiPoint3(x1, y1, z0), NiPoint3(x0, y1, z0)}, 0.7f);
        Face({NiPoint3(x0, y0, z0), NiPoint3(x1, y0, z0), NiPoint3(x1, y0, z1), NiPoint3(x0, y0, z1)}, 0.85f);
        Face({NiPoint3(x0, y1, z0), NiPoint3(x1, y1, z0), NiPoint3(x1, y1, z1), NiPoint3(x0, y1, z1)}, 0.85f);
        Face({NiPoint3(x0, y0, z0), NiPoint3(x0, y1, z0), NiPoint3(x0, y1, z1), NiPoint3(x0, y0, z1)}, 0.78f);
        Face({NiPoint3(x1, y0, z0), NiPoint3(x1, y1, z0), NiPoint3(x1, y1, z1), NiPoint3(x1, y0, z1)}, 0.78f);
    };
    const float fHalf = kQuestMarkCell * 2.5f;
    for (int iRow = 0; iRow < kQuestMarkRows; ++iRow)
        for (int iColumn = 0; iColumn < 5 && ppcRows[iRow][iColumn] != '\0'; ++iColumn)
        {
            if (ppcRows[iRow][iColumn] != '#')
                continue;
            const float fAcross = static_cast<float>(iColumn) * kQuestMarkCell - fHalf;
            const float fZ = kQuestMarkFoot + static_cast<float>(kQuestMarkRows - 1 - iRow) * kQuestMarkCell;
            const float fMiddle = -kQuestMarkCell / 2.0f;
            Cube(fAcross, fMiddle, fZ);
            Cube(fMiddle, fAcross, fZ);
        }
    const auto usCount = static_cast<uint16_t>(kPoints.size());
    auto* pkPoints = new NiPoint3[usCount];
    auto* pkColours = new NiColorRGBA[usCount];
    std::copy(kPoints.begin(), kPoints.end(), pkPoints);
    std::copy(kColours.begin(), kColours.end(), pkColours);
    auto* pusTris = new uint16_t[kTris.size()];
    std::copy(kTris.begin(), kTris.end(), pusTris);
    NiRefPtr<NiTriShape> spShape(
        new NiTriShape(usCount, pkPoints, nullptr, pkColours, nullptr, 0, 0, static_cast<uint16_t>(kTris.size() / 3), pusTris));
    spShape->SetName(pcName);
    NiRefPtr<NiVertexColorProperty> spLit(new NiVertexColorProperty());
    spLit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spLit->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spShape->AttachProperty(spLit.get());
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    spShape->AttachProperty(spMaterial.get());
    return spShape;
}

// The quad skinned wholly to one bone whose bind position is kBonePosition (relative to the
// root parent).
NiRefPtr<NiTriShape> SkinnedQuad(float fX0, float fY0, float fX1, float fY1, uint32_t uiRgb, const char* pcName,
                                 NiNode* pkRootParent, NiNode* pkBone, const NiPoint3& kBonePosition)
{
    NiRefPtr<NiTriShape> spQuad = Quad(fX0, fY0, fX1, fY1, uiRgb, pcName);
    NiRefPtr<NiSkinData> spData = new NiSkinData;
    std::unique_ptr<NiSkinData::BoneData[]> spBones(new NiSkinData::BoneData[1]);
    spBones[0].m_kSkinToBone.m_kTranslate = NiPoint3(-kBonePosition.x, -kBonePosition.y, -kBonePosition.z);
    // The quad's bound in the bone's space, so that the skinned figure is not culled away.
    spBones[0].m_kBound.m_kCenter = NiPoint3((fX0 + fX1) * 0.5f - kBonePosition.x, (fY0 + fY1) * 0.5f - kBonePosition.y,
                                             -kBonePosition.z);
    spBones[0].m_kBound.m_fRadius = 0.5f * std::sqrt((fX1 - fX0) * (fX1 - fX0) + (fY1 - fY0) * (fY1 - fY0));
    spBones[0].m_usVerts = 4;
    spBones[0].m_spBoneVertData.reset(new NiSkinData::BoneVertData[4]);
    for (uint16_t v = 0; v < 4; ++v)
        spBones[0].m_spBoneVertData[v] = {v, 1.0f};
    spData->SetBoneData(1, std::move(spBones));
    NiAVObject* apkBones[] = {pkBone};
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spData.get(), pkRootParent, apkBones);
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    if (spPartition->MakePartitions(static_cast<NiTriBasedGeomData*>(spQuad->GetModelData()), spData.get(), 4, 4,
                                    true))
        spSkin->SetSkinPartition(spPartition.get());
    spQuad->SetSkinInstance(spSkin.get());
    return spQuad;
}

NiRefPtr<NiNode> Node(const char* pcName, NiNode* pkParent, const NiPoint3& kTranslate = NiPoint3(0, 0, 0))
{
    NiRefPtr<NiNode> spNode = new NiNode;
    spNode->SetName(pcName);
    spNode->SetTranslate(kTranslate);
    if (pkParent != nullptr)
        pkParent->AttachChild(spNode.get());
    return spNode;
}


// A box standing on z 0 (half side fHalf, height fHeight): four walls of one colour facing out and
// a top of another, seen from outside.
NiRefPtr<NiTriShape> HouseBox(float fHalf, float fHeight, uint32_t uiWall, uint32_t uiTop, const char* pcName)
{
    const float h = fHalf;
    const float z = fHeight;
    const NiPoint3 akCorners[20] = {
        NiPoint3(-h, -h, 0), NiPoint3(h, -h, 0), NiPoint3(h, -h, z), NiPoint3(-h, -h, z),  // -y
        NiPoint3(h, -h, 0),  NiPoint3(h, h, 0),  NiPoint3(h, h, z),  NiPoint3(h, -h, z),   // +x
        NiPoint3(h, h, 0),   NiPoint3(-h, h, 0), NiPoint3(-h, h, z), NiPoint3(h, h, z),    // +y
        NiPoint3(-h, h, 0),  NiPoint3(-h, -h, 0), NiPoint3(-h, -h, z), NiPoint3(-h, h, z), // -x
        NiPoint3(-h, -h, z), NiPoint3(h, -h, z), NiPoint3(h, h, z),  NiPoint3(-h, h, z)};  // top
    auto* pkPoints = new NiPoint3[20];
    auto* pkColours = new NiColorRGBA[20];
    auto* pusTriangles = new uint16_t[30];
    for (uint16_t i = 0; i < 20; ++i)
    {
        pkPoints[i] = akCorners[i];
        pkColours[i] = Colour(i >= 16 ? uiTop : uiWall);
    }
    for (uint16_t q = 0; q < 5; ++q)
    {
        const uint16_t b = static_cast<uint16_t>(q * 4);
        const uint16_t ausQuad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                     b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
        std::copy(ausQuad, ausQuad + 6, pusTriangles + q * 6);
    }
    NiRefPtr<NiTriShape> spBox(new NiTriShape(20, pkPoints, nullptr, pkColours, nullptr, 0, 0, 10, pusTriangles));
    spBox->SetName(pcName);
    return spBox;
}

// The house's pick volume: a box around it that the world's clicks test.
void AddHousePickBox(NiNode* pkRoot, float fHalf, float fHeight)
{
    auto* pkData = new NiCollisionData(pkRoot);
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {fHalf, fHalf, fHeight * 0.5f};
    pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0, 0, fHeight * 0.5f), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                                        NiPoint3(0, 0, 1)));
}

// The figure's pick volume on its root: a box around its quads (the figure lies in the x-y
// plane; the box is as deep as its half width) that the world's clicks test in place of the
// triangles; nothing below the root is tested.
void AddPickBox(NiNode* pkRoot, const NiPoint3& kCenter, float fHalfX, float fHalfY)
{
    auto* pkData = new NiCollisionData(pkRoot);
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {fHalfX, fHalfY, fHalfX};
    pkData->SetModelABV(
        new NiBoxVolume(afExtent, kCenter, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
}

// The skeleton's bones and attach points, and their positions relative to the root.
struct Skeleton
{
    NiRefPtr<NiNode> spRoot;
    NiNode* pkPelvis = nullptr;
    NiNode* pkSpine = nullptr;
    NiNode* pkLArm = nullptr;
    NiNode* pkRArm = nullptr;
};

const NiPoint3 kLArmAt(10.0f, 8.0f, 0.0f);
const NiPoint3 kRArmAt(-10.0f, 8.0f, 0.0f);

// "CharRoot" > "Pelvis" > "Spine" > attach points and the arms.
Skeleton MakeSkeleton(const char* pcRootName, bool bAttachPoints)
{
    Skeleton kSkeleton;
    kSkeleton.spRoot = Node(pcRootName, nullptr);
    NiRefPtr<NiNode> spPelvis = Node("Pelvis", kSkeleton.spRoot.get());
    NiRefPtr<NiNode> spSpine = Node("Spine", spPelvis.get());
    NiRefPtr<NiNode> spLArm = Node("LArm", spSpine.get(), kLArmAt);
    NiRefPtr<NiNode> spRArm = Node("RArm", spSpine.get(), kRArmAt);
    kSkeleton.pkPelvis = spPelvis.get();
    kSkeleton.pkSpine = spSpine.get();
    kSkeleton.pkLArm = spLArm.get();
    kSkeleton.pkRArm = spRArm.get();
    if (bAttachPoints)
    {
        Node("HatAcc", spSpine.get(), NiPoint3(0, 24, 0));
        Node("HairLink", spSpine.get(), NiPoint3(0, 20, 0));
        Node("FaceLink", spSpine.get(), NiPoint3(0, 18, 0));
        Node("#Face", spSpine.get(), NiPoint3(0, 18, 0));
        Node("Eye", spSpine.get(), NiPoint3(0, 19, 0));
        Node("Mouth", spSpine.get(), NiPoint3(0, 17, 0));
        Node("Chest", spSpine.get(), NiPoint3(0, 10, 0));
        Node("Back", spSpine.get(), NiPoint3(0, 10, 0));
        Node("Tail", spPelvis.get(), NiPoint3(0, 0, 0));
        Node("Weapon", spRArm.get());
        Node("Shield", spLArm.get());
        Node("LeftShoesAcc", spPelvis.get(), NiPoint3(3, -18, 0));
        Node("RightShoesAcc", spPelvis.get(), NiPoint3(-3, -18, 0));
    }
    return kSkeleton;
}

// Body, Leg and Shoes part nodes skinned to the skeleton, in the colours given.
void AddBodyParts(Skeleton& kSkeleton, uint32_t uiBody, uint32_t uiLeg, uint32_t uiShoes)
{
    NiNode* pkRoot = kSkeleton.spRoot.get();
    const NiPoint3 kOrigin(0, 0, 0);
    NiRefPtr<NiNode> spBody = Node("Body", pkRoot);
    spBody->AttachChild(SkinnedQuad(-6, 0, 6, 16, uiBody, "BodyGeom", pkRoot, kSkeleton.pkSpine, kOrigin).get());
    NiRefPtr<NiNode> spLeg = Node("Leg", pkRoot);
    spLeg->AttachChild(SkinnedQuad(-6, -16, 6, 0, uiLeg, "LegGeom", pkRoot, kSkeleton.pkPelvis, kOrigin).get());
    NiRefPtr<NiNode> spShoes = Node("Shoes", pkRoot);
    spShoes->AttachChild(SkinnedQuad(-6, -20, 6, -16, uiShoes, "ShoesGeom", pkRoot, kSkeleton.pkPelvis, kOrigin).get());
}

// A sequence that keys the translation of each named bone: a pose, or position keys.
struct BoneTrack
{
    const char* pcBone;
    std::vector<PosKey> kKeys;  // one key: a pose
};

NiRefPtr<NiControllerSequence> MakeSequence(const char* pcName, const std::vector<BoneTrack>& kTracks, float fLength,
                                            const std::vector<TextKey>& kTextKeys = {})
{
    NiRefPtr<NiControllerSequence> spSequence = new NiControllerSequence(pcName, uint32_t(kTracks.size()), 1);
    for (const BoneTrack& kTrack : kTracks)
    {
        NiControllerSequence::IDTag kTag;
        kTag.m_spPalette = spSequence->GetStringPalette();
        kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString(kTrack.pcBone);
        kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] =
            kTag.m_spPalette->AddString("NiTransformController");
        NiRefPtr<NiTransformInterpolator> spInterpolator;
        if (kTrack.kKeys.size() == 1)
            spInterpolator = new NiTransformInterpolator(kTrack.kKeys[0].kValue, NiQuaternion(1, 0, 0, 0), 1.0f);
        else
        {
            const uint32_t uiCell = KeyOps::Cell(KEYCONTENT_POS, LINKEY);
            void* pvKeys = KeyOps::CreateKeys[uiCell](uint32_t(kTrack.kKeys.size()));
            for (size_t i = 0; i < kTrack.kKeys.size(); ++i)
                static_cast<PosKey*>(pvKeys)[i] = kTrack.kKeys[i];
            NiRefPtr<NiTransformData> spData = new NiTransformData;
            spData->ReplacePositionKeys(pvKeys, uint32_t(kTrack.kKeys.size()), LINKEY);
            spInterpolator = new NiTransformInterpolator(spData.get());
        }
        spSequence->AddInterpolator(spInterpolator.get(), kTag);
    }
    spSequence->SetKeyTimeRange(0.0f, fLength);
    if (!kTextKeys.empty())
    {
        NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
        spKeys->SetKeys(kTextKeys.data(), uint32_t(kTextKeys.size()));
        spSequence->SetTextKeys(spKeys.get());
    }
    return spSequence;
}

void WriteDds(const std::string& kPath, uint32_t uiRgb)
{
    const std::vector<uint32_t> kPixels(4 * 4, 0xFF000000u | uiRgb);
    WriteDds32(kPath.c_str(), 4, 4, kPixels);
}

struct LineInfo
{
    uint8_t ucLine;
    const char* pcName;
};
constexpr LineInfo kLines[] = {{1, "Fighter"}, {8, "Cleric"}, {15, "Archer"}, {22, "Mage"}};

// The keys of an arm raised and lowered once a second, iTimes times, from its place at rest.
std::vector<PosKey> EmoteKeys(const NiPoint3& kAt, int iTimes)
{
    std::vector<PosKey> kKeys;
    for (int i = 0; i < iTimes; ++i)
    {
        kKeys.push_back({static_cast<float>(i), kAt});
        kKeys.push_back({static_cast<float>(i) + 0.5f, kAt.Add(NiPoint3(0, 14, 0))});
    }
    kKeys.push_back({static_cast<float>(iTimes), kAt});
    return kKeys;
}

bool WriteBody(const std::string& kResChar, const LineInfo& kLine, uint8_t ucGender)
{
    const std::string kBase = std::string(kLine.pcName) + (ucGender == 1 ? "-m" : "-f");
    const std::string kFolder = kResChar + kBase + "\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    // The body: skeleton, base parts, the left arm.
    Skeleton kBody = MakeSkeleton("CharRoot", true);
    AddBodyParts(kBody, kBodyColour, kLegColour, kShoesColour);
    NiRefPtr<NiNode> spArm = Node("Arm", kBody.spRoot.get());
    spArm->AttachChild(SkinnedQuad(8, 0, 12, 10, kArmColour, "ArmGeom", kBody.spRoot.get(), kBody.pkLArm, kLArmAt).get());
    // Shoes to hair (y -20..26), the sword to the arm (x -12..12).
    AddPickBox(kBody.spRoot.get(), NiPoint3(0, 3, 0), 12.0f, 23.0f);
    // The face view's camera "Haduri01" in front of the head, looking back at it (-z), +y up.
    NiRefPtr<NiNode> spFaceView = Node("Haduri01", kBody.pkSpine, NiPoint3(0, 19, 40));
    NiMatrix3x3 kLookBack;
    kLookBack.FromColumns(NiPoint3(0, 0, -1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0));
    spFaceView->SetRotate(kLookBack);
    NiRefPtr<NiCamera> spFaceCamera = new NiCamera;
    spFaceCamera->SetName("FaceCamera");
    spFaceCamera->SetFrustum(NiViewFrustum(-0.2f, 0.2f, 0.2f, -0.2f, 1.0f, 1000.0f, false));
    spFaceView->AttachChild(spFaceCamera.get());
    bool bOk = SaveSampleScene(kFolder + kBase + ".nif", {kBody.spRoot.get()});
    // The sets: base (0), vest (1), robe (2), covered (255).
    const struct
    {
        uint32_t uiNumber, uiBody, uiLeg, uiShoes;
    } akSets[] = {{0, kBodyColour, kLegColour, kShoesColour},
                  {1, kVestBodyColour, 0x008080, 0x000080},
                  {2, kRobeBodyColour, 0x804000, 0x400000},
                  {255, kCoveredColour, kCoveredColour, kCoveredColour}};
    for (const auto& kSet : akSets)
    {
        Skeleton kSetModel = MakeSkeleton("SetRoot", false);
        AddBodyParts(kSetModel, kSet.uiBody, kSet.uiLeg, kSet.uiShoes);
        char acName[32];
        std::snprintf(acName, sizeof(acName), "set%03u.nif", kSet.uiNumber);
        bOk = bOk && SaveSampleScene(kFolder + acName, {kSetModel.spRoot.get()});
    }
    // A hair part, hung at HairLink.
    NiRefPtr<NiNode> spHair = Node("HairRoot", nullptr);
    spHair->AttachChild(Quad(-5, 0, 5, 6, kHairColour, "HairGeom").get());
    bOk = bOk && SaveSampleScene(kFolder + "Hair01.nif", {spHair.get()});
    // The sequences and the control file naming them.
    const std::vector<std::pair<std::string, NiRefPtr<NiControllerSequence>>> kSequences = {
        {"Stand.kf", MakeSequence("Stand", {{"LArm", {{0.0f, kLArmAt}}}}, 1.0f)},
        {"Walk.kf", MakeSequence("Walk", {{"LArm", {{0.0f, kLArmAt}, {0.5f, kLArmAt.Add(NiPoint3(0, 8, 0))}, {1.0f, kLArmAt}}}},
                                 1.0f)},
        {"Attack.kf", MakeSequence("Attack", {{"RArm", {{0.0f, kRArmAt}, {0.5f, kRArmAt.Add(NiPoint3(0, 6, 0))}}}}, 0.5f)},
        // The jump's take-off: the feet leave the ground at its "Jump" key.
        {"JumpStart.kf", MakeSequence("JumpStart", {{"RArm", {{0.0f, kRArmAt}, {0.4f, kRArmAt.Add(NiPoint3(0, 6, 0))}}}},
                                      0.4f, {{0.1f, "Jump"}})},
        {"Motion.kf", MakeSequence("Motion", {{"LArm", {{0.0f, kLArmAt}}}}, 1.0f)},
        // The sample actions' social motion: the left arm raised and lowered, six times a second
        // apart (long enough to be held with the emote key while it plays).
        {"Emote.kf", MakeSequence("Emote", {{"LArm", EmoteKeys(kLArmAt, 6)}}, 6.0f)},
        // The skills: both arms raised over 0.4 s, held up with a slight bob, and brought down.
        {"Cast.kf", MakeSequence("Cast", {{"LArm", {{0.0f, kLArmAt}, {0.4f, kLArmAt.Add(NiPoint3(0, 14, 0))}}},
                                          {"RArm", {{0.0f, kRArmAt}, {0.4f, kRArmAt.Add(NiPoint3(0, 14, 0))}}}},
                                 0.4f)},
        {"CastHold.kf", MakeSequence("CastHold",
                                     {{"LArm", {{0.0f, kLArmAt.Add(NiPoint3(0, 14, 0))}, {0.5f, kLArmAt.Add(NiPoint3(0, 11, 0))},
                                                {1.0f, kLArmAt.Add(NiPoint3(0, 14, 0))}}},
                                      {"RArm", {{0.0f, kRArmAt.Add(NiPoint3(0, 14, 0))}, {0.5f, kRArmAt.Add(NiPoint3(0, 11, 0))},
                                                {1.0f, kRArmAt.Add(NiPoint3(0, 14, 0))}}}},
                                     1.0f)},
        {"Release.kf", MakeSequence("Release", {{"LArm", {{0.0f, kLArmAt.Add(NiPoint3(0, 14, 0))}, {0.6f, kLArmAt}}},
                                                {"RArm", {{0.0f, kRArmAt.Add(NiPoint3(0, 14, 0))}, {0.6f, kRArmAt}}}},
                                    0.6f)},
    };
    for (const auto& [kFile, spSequence] : kSequences)
        bOk = bOk && SaveSampleScene(kFolder + kFile, {spSequence.get()});
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath((kBase + ".nif").c_str());
    spKfm->SetModelRoot("CharRoot");
    spKfm->AddSequence(kStandSequence, "Stand.kf", 0);
    spKfm->AddSequence(kWalkSequence, "Walk.kf", 0);
    spKfm->AddSequence(kAttackSequence, "Attack.kf", 0);
    // The emotion sequences: the mounts' poses, and the sample actions' motions.
    spKfm->AddSequence(801100, "Motion.kf", 0);
    spKfm->AddSequence(801101, "Motion.kf", 0);
    for (int32_t iId : kSampleActionMotions)
        spKfm->AddSequence(iId, "Emote.kf", 0);
    // The weapon and class variants of the idles, the moves and the attacks, the hit reaction
    // and the death share the same few animations.
    for (int32_t iId : kStandVariants)
        spKfm->AddSequence(iId, "Stand.kf", 0);
    for (int32_t iId : kMoveVariants)
        spKfm->AddSequence(iId, "Walk.kf", 0);
    for (int32_t iId : kAttackVariants)
        spKfm->AddSequence(iId, "Attack.kf", 0);
    for (int32_t iId : kJumpSequences)
        spKfm->AddSequence(iId, iId == 901300 ? "Stand.kf" : iId <= 901200 ? "JumpStart.kf" : "Attack.kf", 0);
    for (int32_t iId : kAimSequences)
        spKfm->AddSequence(iId, "Stand.kf", 0);
    spKfm->AddSequence(kSkillCastSequence, "Cast.kf", 0);
    spKfm->AddSequence(kSkillCastLoopSequence, "CastHold.kf", 0);
    spKfm->AddSequence(kSkillReleaseSequence, "Release.kf", 0);
    spKfm->AddSequence(kSkillSwingSequence, "Attack.kf", 0);
    spKfm->SetTransition(kStandSequence, kWalkSequence, NiKfmFile::TYPE_CROSSFADE, 0.0f);
    // Every other pair of the body's sequences changes over at once.
    const std::vector<int32_t> kIds = spKfm->GetSequenceIds();
    for (int32_t iFrom : kIds)
        for (int32_t iTo : kIds)
            if (iFrom != iTo && !(iFrom == kStandSequence && iTo == kWalkSequence))
                spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.0f);
    const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    bOk = bOk && os::WriteWholeFile((kFolder + kBase + ".kfm").c_str(), kKfm.data(), kKfm.size());
    WriteDds(kFolder + kBase + "-face000.dds", 0xFFC080);
    return bOk;
}

// The selection screen's poses of a flat figure: both arms at rest (idle), both raised over a
// second and held there (selected, played once), then held up with a slight bob (after).
bool WriteFlatSelectionBody(const std::string& kProgramFolder, const LineInfo& kLine, uint8_t ucGender)
{
    const NiPoint3 kUp(0, 14, 0);
    const NiPoint3 kBob(0, 11, 0);
    return WriteSampleSelectionBody(kProgramFolder, kLine.ucLine, ucGender, [&](int32_t iPose, const std::string& kName) {
        if (iPose == 10)
            return MakeSequence(kName.c_str(), {{"LArm", {{0.0f, kLArmAt}}}, {"RArm", {{0.0f, kRArmAt}}}}, 1.0f);
        if (iPose == 20)
        {
            NiRefPtr<NiControllerSequence> spChosen =
                MakeSequence(kName.c_str(),
                             {{"LArm", {{0.0f, kLArmAt}, {1.0f, kLArmAt.Add(kUp)}}}, {"RArm", {{0.0f, kRArmAt}, {1.0f, kRArmAt.Add(kUp)}}}},
                             1.0f);
            spChosen->SetCycleType(NiControllerSequence::CLAMP);
            return spChosen;
        }
        return MakeSequence(kName.c_str(),
                            {{"LArm", {{0.0f, kLArmAt.Add(kUp)}, {0.5f, kLArmAt.Add(kBob)}, {1.0f, kLArmAt.Add(kUp)}}},
                             {"RArm", {{0.0f, kRArmAt.Add(kUp)}, {0.5f, kRArmAt.Add(kBob)}, {1.0f, kRArmAt.Add(kUp)}}}},
                            1.0f);
    });
}

// The creation screen's poses of a flat figure: both arms at rest (idle), raised and lowered
// again over a second (played once as customising begins), held a little raised (turning).
bool WriteFlatCreationBody(const std::string& kProgramFolder, const LineInfo& kLine, uint8_t ucGender)
{
    const NiPoint3 kUp(0, 14, 0);
    const NiPoint3 kHalf(0, 6, 0);
    return WriteSampleCreationBody(kProgramFolder, kLine.ucLine, ucGender, [&](int32_t iPose, const std::string& kName) {
        if (iPose == 10)
            return MakeSequence(kName.c_str(), {{"LArm", {{0.0f, kLArmAt}}}, {"RArm", {{0.0f, kRArmAt}}}}, 1.0f);
        if (iPose == 20)
        {
            NiRefPtr<NiControllerSequence> spEnter = MakeSequence(
                kName.c_str(),
                {{"LArm", {{0.0f, kLArmAt}, {0.5f, kLArmAt.Add(kUp)}, {1.0f, kLArmAt}}},
                 {"RArm", {{0.0f, kRArmAt}, {0.5f, kRArmAt.Add(kUp)}, {1.0f, kRArmAt}}}},
                1.0f);
            spEnter->SetCycleType(NiControllerSequence::CLAMP);
            return spEnter;
        }
        return MakeSequence(kName.c_str(), {{"LArm", {{0.0f, kLArmAt.Add(kHalf)}}}, {"RArm", {{0.0f, kRArmAt.Add(kHalf)}}}},
                            1.0f);
    });
}

// One action record: name, sequence, weapon mask, and optionally an effect at a time.
ActionRecord MakeAction(const char* pcAction, int32_t iSequenceId, int32_t iMask, const char* pcEffect = "-",
                        int32_t iEffectMs = 0)
{
    ActionRecord kRecord;
    kRecord.usTextKeyCheck = uint16_t(iSequenceId & 0xFFFF);
    std::snprintf(kRecord.acSequence, sizeof(kRecord.acSequence), "%s", pcAction);
    std::snprintf(kRecord.acAction, sizeof(kRecord.acAction), "%s", pcAction);
    kRecord.iWeaponMask = iMask;
    kRecord.iSequenceId = iSequenceId;
    std::snprintf(kRecord.aacEffects[0], sizeof(kRecord.aacEffects[0]), "%s", pcEffect);
    kRecord.aiEffectTimeMs[0] = iEffectMs;
    for (uint32_t i = 1; i < ActionRecord::kEffectCount; ++i)
        std::snprintf(kRecord.aacEffects[i], sizeof(kRecord.aacEffects[i]), "-");
    for (auto& acSound : kRecord.aacSounds)
        std::snprintf(acSound, sizeof(acSound), "-");
    return kRecord;
}

bool WriteActionFile(const std::string& kFolder, const char* pcBaseName, const std::vector<ActionRecord>& kRecords)
{
    const std::vector<uint8_t> kBytes = ActionTable::Write(kRecords);
    return os::WriteWholeFile((kFolder + pcBaseName + ".dat").c_str(), kBytes.data(), kBytes.size());
}

bool WriteActions(const std::string& kResChar)
{
    const std::string kFolder = kResChar + "Action\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    std::vector<ActionRecord> kPlayer;
    for (int32_t iId : kStandVariants)
        kPlayer.push_back(MakeAction(iId / 1000 % 10 == 1 ? "Stand" : "BattleStand", iId, -1));
    kPlayer.push_back(MakeAction("Run_Non", 202010, 0));
    kPlayer.push_back(MakeAction("Run_One", 202010, 1));
    kPlayer.push_back(MakeAction("Walk", 201010, -1));
    kPlayer.push_back(MakeAction("Attack01", 301010, -1, "Eff_Burst", 200));
    kPlayer.push_back(MakeAction("Attack01", 301000, -1, "Eff_Burst", 200));
    kPlayer.push_back(MakeAction("Emotion", 801100, -1));
    // The sample skills' actions (their view rows name them): the mending lets its green light
    // go as the arms come down, the rally and the cleave a burst.
    kPlayer.push_back(MakeAction(kSampleSkillCastAction, kSkillCastSequence, -1));
    kPlayer.push_back(MakeAction(kSampleSkillCastLoopAction, kSkillCastLoopSequence, -1));
    // Gathering holds the hands out as the held cast does.
    kPlayer.push_back(MakeAction("ActionCollect", kSkillCastLoopSequence, -1));
    // The mending's light shines round the caster's body (place kind 1, the chest); the bursts go
    // off at the head (kind 0).
    ActionRecord kMend = MakeAction(kSampleMendAction, kSkillReleaseSequence, -1, kSampleMendEffect, 100);
    kMend.aiEffectAttach[0] = 1;
    kPlayer.push_back(kMend);
    kPlayer.push_back(MakeAction(kSampleRallyAction, kSkillReleaseSequence, -1, "Eff_Burst", 100));
    kPlayer.push_back(MakeAction(kSampleCleaveAction, kSkillSwingSequence, -1, "Eff_Burst", 200));
    // The rider's poses on a mount: sitting (standing still) and riding (moving), each its own
    // sequence so that the two can be told apart.
    kPlayer.push_back(MakeAction("Emotion_ActPetSit", 801100, -1));
    kPlayer.push_back(MakeAction("Emotion_ActRide", 801101, -1));
    // The sample actions' motions.
    kPlayer.push_back(MakeAction("Emotion_Wave", kSampleActionMotions[0], -1));
    kPlayer.push_back(MakeAction("Emotion_Bow", kSampleActionMotions[1], -1));
    const char* const apcJumps[] = {"JumpStand_JumpStart", "JumpRun_JumpStart", "Jump_DownHill", "JumpStand_Land",
                                    "JumpRun_Land"};
    for (size_t i = 0; i < std::size(apcJumps); ++i)
        kPlayer.push_back(MakeAction(apcJumps[i], kJumpSequences[i], -1));
    bool bOk = true;
    for (const char* pcName : {"Fighter-M", "Fighter-F", "Cleric-M", "Cleric-F", "Archer-M", "Archer-F", "Mage-M", "Mage-F"})
        bOk = bOk && WriteActionFile(kFolder, pcName, kPlayer);
    const std::vector<ActionRecord> kMonster = {MakeAction("Stand", 101000, -1), MakeAction("BattleStand", 102000, -1),
                                                MakeAction("Walk", 201000, -1), MakeAction("Run", 202000, -1)};
    const std::vector<ActionRecord> kPony = {MakeAction("Stand", 101000, -1), MakeAction("Walk", 201000, -1),
                                             MakeAction("Run", 202000, -1)};
    return bOk && WriteActionFile(kFolder, "Mossling", kMonster) && WriteActionFile(kFolder, "OldSage", kMonster) &&
           WriteActionFile(kFolder, "CinderHound", kMonster) &&
           WriteActionFile(kFolder, "Pony", kPony);
}

bool WriteItems(const std::string& kResItem)
{
    bool bOk = os::CreateDirectories((kResItem + "Male\\").c_str()) &&
               os::CreateDirectories((kResItem + "Female\\").c_str());
    NiRefPtr<NiNode> spSword = Node("SwordRoot", nullptr);
    spSword->AttachChild(Quad(-1, 0, 1, 14, kSwordColour, "SwordGeom").get());
    // The two places where upgrade effects glow.
    Node("WUP", spSword.get(), NiPoint3(0, 4, 0));
    Node("WUP", spSword.get(), NiPoint3(0, 10, 0));
    bOk = bOk && SaveSampleScene(kResItem + "Sword01.nif", {spSword.get()});
    NiRefPtr<NiNode> spAxe = Node("AxeRoot", nullptr);
    spAxe->AttachChild(Quad(-2, 0, 2, 12, kSwordColour, "AxeGeom").get());
    bOk = bOk && SaveSampleScene(kResItem + "Axe01.nif", {spAxe.get()});
    NiRefPtr<NiNode> spShield = Node("ShieldRoot", nullptr);
    spShield->AttachChild(Quad(-3, -3, 3, 3, 0x404040, "ShieldGeom").get());
    bOk = bOk && SaveSampleScene(kResItem + "Shield01.nif", {spShield.get()});
    for (const char* pcGender : {"Male\\", "Female\\"})
    {
        NiRefPtr<NiNode> spHelm = Node("HelmRoot", nullptr);
        spHelm->AttachChild(Quad(-7, 0, 7, 6, kHelmColour, "HelmGeom").get());
        bOk = bOk && SaveSampleScene(kResItem + pcGender + "Helm01.nif", {spHelm.get()});
        NiRefPtr<NiNode> spHat = Node("PartyHatRoot", nullptr);
        spHat->AttachChild(Quad(-4, 0, 4, 6, kPartyHatColour, "PartyHatGeom").get());
        bOk = bOk && SaveSampleScene(kResItem + pcGender + "PartyHat.nif", {spHat.get()});
    }
    return bOk;
}

// A mount: its back and the "#Chair" node the rider sits on, with an idle, a walk and a run. Like
// every model it faces -y; turned to the heading, its back lies below the rider.
bool WriteMount(const std::string& kResChar)
{
    const std::string kFolder = kResChar + "Pony\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    Skeleton kBody = MakeSkeleton("CharRoot", false);
    NiRefPtr<NiNode> spBack = Node("Back", kBody.spRoot.get());
    spBack->AttachChild(Quad(-16, 26, 16, 32, kPonyColour, "PonyGeom").get());
    Node("#Chair", kBody.spRoot.get(), NiPoint3(0, kPonyChairY, 0));
    bool bOk = SaveSampleScene(kFolder + "Pony.nif", {kBody.spRoot.get()});
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("Pony.nif");
    spKfm->SetModelRoot("CharRoot");
    for (int32_t iId : {101000, 201000, 202000})
    {
        const std::string kFile = "Pony" + std::to_string(iId) + ".kf";
        NiRefPtr<NiControllerSequence> spPose = MakeSequence("Stand", {{"Spine", {{0.0f, NiPoint3(0, 0, 0)}}}}, 1.0f);
        bOk = bOk && SaveSampleScene(kFolder + kFile, {spPose.get()});
        spKfm->AddSequence(iId, kFile.c_str(), 0);
    }
    const std::vector<int32_t> kIds = spKfm->GetSequenceIds();
    for (int32_t iFrom : kIds)
        for (int32_t iTo : kIds)
            if (iFrom != iTo)
                spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.0f);
    const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    return bOk && os::WriteWholeFile((kFolder + "Pony.kfm").c_str(), kKfm.data(), kKfm.size());
}

// The monster's flat figure in the folder named (the Mossling's, and the same figure for the NPC and
// the hound).
bool WriteMonster(const std::string& kResChar, const std::string& kName)
{
    const std::string kFolder = kResChar + kName + "\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    Skeleton kBody = MakeSkeleton("CharRoot", false);
    NiRefPtr<NiNode> spBody = Node("Body", kBody.spRoot.get());
    spBody->AttachChild(Quad(-8, 0, 8, 8, 0x20A020, "MosslingGeom").get());
    AddPickBox(kBody.spRoot.get(), NiPoint3(0, 4, 0), 8.0f, 4.0f);
    bool bOk = SaveSampleScene(kFolder + kName + ".nif", {kBody.spRoot.get()});
    NiRefPtr<NiControllerSequence> spStand = MakeSequence("Stand", {{"Spine", {{0.0f, NiPoint3(0, 0, 0)}}}}, 1.0f);
    bOk = bOk && SaveSampleScene(kFolder + "Stand.kf", {spStand.get()});
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath((kName + ".nif").c_str());
    spKfm->SetModelRoot("CharRoot");
    spKfm->AddSequence(kStandSequence, "Stand.kf", 0);
    // Monsters take no weapon variant: the battle idle, the moves, the hit reaction and the death.
    // Each in its own file: a director loading every sequence takes one object per file.
    for (int32_t iId : {102000, 201000, 202000, 401000, 501000})
    {
        const std::string kFile = "Stand" + std::to_string(iId) + ".kf";
        NiRefPtr<NiControllerSequence> spCopy = MakeSequence("Stand", {{"Spine", {{0.0f, NiPoint3(0, 0, 0)}}}}, 1.0f);
        bOk = bOk && SaveSampleScene(kFolder + kFile, {spCopy.get()});
        spKfm->AddSequence(iId, kFile.c_str(), 0);
    }
    const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    return bOk && os::WriteWholeFile((kFolder + kName + ".kfm").c_str(), kKfm.data(), kKfm.size());
}

// A gathering object: a pink bush standing on the ground with its pick box, its idle sequence, the
// gathered look it takes once picked (sequence 300, sunk into the ground: the game asks no more to
// gather an object showing it) and its action file (the action folder is made by WriteActions).
bool WriteGatherBush(const std::string& kResChar)
{
    constexpr int32_t kGatheredSequence = 300;
    const std::string kFolder = kResChar + "Moonleaf\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    Skeleton kBody = MakeSkeleton("CharRoot", false);
    NiRefPtr<NiNode> spBody = Node("Body", kBody.spRoot.get());
    spBody->AttachChild(Quad(-10, 0, 10, 14, kGatherBushColour, "MoonleafGeom").get());
    AddPickBox(kBody.spRoot.get(), NiPoint3(0, 7, 0), 10.0f, 7.0f);
    bool bOk = SaveSampleScene(kFolder + "Moonleaf.nif", {kBody.spRoot.get()});
    NiRefPtr<NiControllerSequence> spStand = MakeSequence("Stand", {{"Spine", {{0.0f, NiPoint3(0, 0, 0)}}}}, 1.0f);
    bOk = bOk && SaveSampleScene(kFolder + "Stand.kf", {spStand.get()});
    NiRefPtr<NiControllerSequence> spGathered =
        MakeSequence("Gathered", {{"Spine", {{0.0f, NiPoint3(0, 0, -6)}}}}, 1.0f);
    bOk = bOk && SaveSampleScene(kFolder + "Gathered.kf", {spGathered.get()});
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath("Moonleaf.nif");
    spKfm->SetModelRoot("CharRoot");
    spKfm->AddSequence(kStandSequence, "Stand.kf", 0);
    spKfm->AddSequence(kGatheredSequence, "Gathered.kf", 0);
    const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    return bOk && os::WriteWholeFile((kFolder + "Moonleaf.kfm").c_str(), kKfm.data(), kKfm.size()) &&
           WriteActionFile(kResChar + "Action\\", "Moonleaf", {MakeAction("Stand", kStandSequence, -1)});
}

// ---- Tables ------------------------------------------------------------------------------------

// A row of a fixed length with fields placed at their offsets.
class FixedRow
{
public:
    explicit FixedRow(size_t uiLength) : m_kBytes(uiLength, 0) {}
    FixedRow& U8(size_t uiAt, uint8_t ucValue)
    {
        m_kBytes[uiAt] = ucValue;
        return *this;
    }
    FixedRow& U16(size_t uiAt, uint16_t usValue)
    {
        m_kBytes[uiAt] = uint8_t(usValue);
        m_kBytes[uiAt + 1] = uint8_t(usValue >> 8);
        return *this;
    }
    FixedRow& U32(size_t uiAt, uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            m_kBytes[uiAt + i] = uint8_t(uiValue >> (8 * i));
        return *this;
    }
    // The text and its terminator (cut to leave room for it); the rest of the field is cleared, so
    // that a shorter text written over a longer one leaves none of it behind.
    FixedRow& Text(size_t uiAt, size_t uiField, const char* pcText)
    {
        const size_t uiLength = std::min(std::strlen(pcText), uiField - 1);
        std::memset(&m_kBytes[uiAt], 0, std::min(uiField, m_kBytes.size() - uiAt));
        std::memcpy(&m_kBytes[uiAt], pcText, uiLength);
        return *this;
    }
    TableRowBuilder Build() const
    {
        TableRowBuilder kRow;
        kRow.PutBytes(m_kBytes.data(), m_kBytes.size());
        return kRow;
    }

private:
    std::vector<uint8_t> m_kBytes;
};

bool WriteTable(const std::string& kFolder, const char* pcFile, uint32_t uiLayoutId, const std::vector<FixedRow>& kRows)
{
    DataTableWriter kWriter(uiLayoutId);
    for (const FixedRow& kRow : kRows)
        if (!kWriter.AddRow(kRow.Build()))
            return false;
    return kWriter.WriteFile((os::WithTrailingSeparator(kFolder) + pcFile).c_str());
}

struct SampleItem
{
    uint16_t usId;
    const char* pcName;
    uint32_t uiClass, uiKind, uiWeaponType;
    uint8_t ucTwoHanded;
    uint32_t uiModelType;
    const char* pcModel;
    uint16_t usSet;
    uint8_t aucCover[3];
    uint8_t ucHairFlags;
};

// Item n shows cell n of the sample item sheet (SampleIconSheets.h), where each has its picture.
const SampleItem kItems[] = {
    {1001, "Oak Staff", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {1002, "Tin Helm", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {1003, "Red Tonic", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kSwordItem, "Oak Sword", 5, 12, 1, 0, 1, "Sword01", 0, {}, 0},
    {kVestItem, "Leather Vest", 6, 7, 0, 0, 2, "", 1, {}, 0},
    {kRobeItem, "Festival Robe", 0, 8, 0, 0, 2, "", 2, {0, 1, 0}, 0},
    {kHelmItem, "Iron Helm", 6, 1, 0, 0, 1, "Helm01", 0, {}, 0x00},
    {kPartyHatItem, "Party Hat", 0, 2, 0, 0, 1, "PartyHat", 0, {}, 0x01},
    {kAxeItem, "Great Axe", 5, 12, 4, 1, 1, "Axe01", 0, {}, 0},
    {kShieldItem, "Round Shield", 7, 10, 2, 0, 1, "Shield01", 0, {}, 0},
    {kGatherToolItem, "Sickle", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kGatheredItem, "Moonleaf", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kSampleRepairKitItem, kSampleRepairKitName, 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kSampleDurableItem, kSampleDurableName, 26, 0, 0, 0, 0, "", 0, {}, 0},
    // The trainer's skill books (class 11), named after the skills they teach.
    {kSampleTrainerBook, "Rally01", 11, 0, 0, 0, 0, "", 0, {}, 0},
    {2101, "Cleave01", 11, 0, 0, 0, 0, "", 0, {}, 0},
    {2102, "Mend01", 11, 0, 0, 0, 0, "", 0, {}, 0},
    {20101, "Herbalism", 11, 0, 0, 0, 0, "", 0, {}, 0},
    // The upgrade stone and the support charm.
    {kSampleUpgradeStoneItem, "Forge Stone", 14, 0, 0, 0, 0, "", 0, {}, 0},
    {kSampleUpgradeCharmItem, "Lucky Charm", 19, 0, 0, 0, 0, "", 0, {}, 0},
    // The goddess wing and a weapon title item.
    {kGoddessWingItem, "GoddessWing", 13, 0, 0, 0, 0, "", 0, {}, 0},
    {kWeaponTitleItem, "WTL_Mossling", 16, 0, 0, 0, 0, "", 0, {}, 0},
    {kPonyWhistleItem, "PonyWhistle", 0, 0, 0, 0, 0, "", 0, {}, 0},
    // The mini-house furniture (class 18), named like their furniture rows.
    {sample_minihouse::kChairItemId, sample_minihouse::kChairItemName, 18, 0, 0, 0, 0, "", 0, {}, 0},
    {sample_minihouse::kFrameItemId, sample_minihouse::kFrameItemName, 18, 0, 0, 0, 0, "", 0, {}, 0},
    {sample_minihouse::kDiceTableItemId, sample_minihouse::kDiceTableItemName, 18, 0, 0, 0, 0, "", 0, {}, 0},
    {kProposeRingItem, "ProposeRing", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kGuildTendencyItem, "GuildTendency", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kProductionResetItem, "ProdReload01", 0, 0, 0, 0, 0, "", 0, {}, 0},
    {kSampleHouseKitItem, kSampleHouseKitName, 0, 0, 0, 0, 0, "", 0, {}, 0},
    // The house a character sits in (MiniHouse row 0): its view names the house model.
    {kSitHouseItem, kSitHouseItemName, 0, 0, 0, 0, 1, kSitHouseModel, 0, {}, 0},
};

// The names a player reads (ItemInfo byte 34) and the line under them (ItemView byte 278) of the
// items whose index names (byte 2) are keys other tables and the code look up.
struct SampleItemTexts
{
    uint16_t usId;
    const char* pcShownName;  // nullptr: the index name is already readable
    const char* pcDescription;
};
const SampleItemTexts kItemTexts[] = {
    {1001, nullptr, "A plain staff of seasoned oak."},
    {1002, nullptr, "A dented helm of beaten tin."},
    {1003, nullptr, "A bitter draught that closes wounds."},
    {kSwordItem, nullptr, "A training blade, light in the hand."},
    {kVestItem, nullptr, "Stitched hide that turns a glancing blow."},
    {kRobeItem, nullptr, "Bright cloth worn on feast days."},
    {kHelmItem, nullptr, "A solid helm that covers the hair."},
    {kPartyHatItem, nullptr, "A paper crown for a good night."},
    {kAxeItem, nullptr, "A heavy axe swung with both hands."},
    {kShieldItem, nullptr, "A round board bound with iron."},
    {kGatherToolItem, nullptr, "A curved blade for cutting herbs."},
    {kGatheredItem, nullptr, "A pale leaf that glows at night."},
    {kSampleRepairKitItem, nullptr, "Mends the wear of one item."},
    {kSampleDurableItem, nullptr, "A bow that wears with use."},
    {kSampleTrainerBook, "Book of Rally", "Teaches the skill Rally."},
    {2101, "Book of Cleave", "Teaches the skill Cleave."},
    {2102, "Book of Mending", "Teaches the skill Mending."},
    {20101, "Book of Herbalism", "Teaches the craft of herbalism."},
    {kSampleUpgradeStoneItem, nullptr, "Raises a weapon's upgrade level."},
    {kSampleUpgradeCharmItem, nullptr, "Keeps an upgrade from going wrong."},
    {kGoddessWingItem, "Goddess Wing", "Carries you to a place you saved."},
    {kWeaponTitleItem, "Mossling Trophy", "Counts the mosslings your weapon slays."},
    {kPonyWhistleItem, "Pony Whistle", "Calls your pony to your side."},
    {sample_minihouse::kChairItemId, "Oak Chair", "A chair to place in your house."},
    {sample_minihouse::kFrameItemId, "Picture Frame", "A frame to hang in your house."},
    {sample_minihouse::kDiceTableItemId, "Dice Table", "A table for games of dice."},
    {kProposeRingItem, "Proposal Ring", "Offered to the one you would marry."},
    {kGuildTendencyItem, "Tendency Scroll", "Sets your guild's tendency."},
    {kProductionResetItem, "Craft Reset Scroll", "Forgets your crafting progress."},
    {kSampleHouseKitItem, nullptr, "Mends the wear of your house."},
    {kSitHouseItem, "Mushroom House", "A small house to sit in."},
};

// What the sample merchant and trainer ask: the item, its unit price in copper (byte 203 of its
// ItemInfo row), its stack size (106, the shop's purchase count) and the name the player sees
// (the books' shown names are in kItemTexts; their index names are their skills').
struct SampleGoods
{
    uint16_t usId;
    uint32_t uiPrice;
    uint32_t uiStack;
};
const SampleGoods kGoods[] = {
    {kSwordItem, 500, 1},
    {kVestItem, 400, 1},
    {1003, 2, 50},
    {kSampleTrainerBook, 250, 1},
    {2101, 200, 1},
    {2102, 300, 1},
    {20101, 100, 1},
};
}  // namespace

const char sample_char::kMerchantScript[] =
    "Welcome, %n! Hilde's wares are the best this side of the gate.\n"
    "What will it be?\n"
    "[BUTTON_NPC] = [Shop] [server_ack 1]\n"
    "[BUTTON_NPC] = [Skills] [server_ack 2]\n"
    "[BUTTON_NPC] = [More] [linkto 9 1]\n"
    "[END]"
    "Stones for body and spirit, a hand with your gear, or a new look?\n"
    "[BUTTON_NPC] = [Soul stones] [server_ack 3]\n"
    "[BUTTON_NPC] = [Upgrade] [opendlg itemupgrade]\n"
    "[BUTTON_NPC] = [Hair shop] [logout beautyshop]\n"
    "[END]";

const char sample_char::kSageScript[] =
    "Old books and older bundles, %n: I keep them safe for travellers.\n"
    "[BUTTON_NPC] = [Storage] [server_ack 1]\n"
    "[BUTTON_NPC] = [Karis] [opendlg make_karis]\n"
    "[BUTTON_NPC] = [Titles] [opendlg weapontitle]\n"
    "[BUTTON_NPC] = [Graduation] [HolyReward_Req]\n"
    "[END]";

// The abnormal states of the sample: a haste buff with an effect, a stun debuff with a tint and
// an end effect, invisibility, a hiding state without a class text, a state without a view row,
// a green shield of index 335, and the five states of their own behaviour. Haste, stun and the
// shield show their cells of the sample state sheet; the others have no icon.
bool WriteAbStateTables(const std::string& kDataFolder)
{
    const struct
    {
        uint16_t usId;
        const char* pcName;
        uint32_t uiIndex;
        const char* pcSub;
        bool bView;
        const char* pcClass;
        uint32_t uiTint;
        const char* pcEffect;
        const char* pcEnd;
        const char* pcSecond = "-";
        const char* pcAction = "-";
    } akStates[] = {
        {1, "StaHaste", kHasteState, "Haste", true, "BUFF", 0, "Eff_Burst", "-"},
        {2, "StaStun", kStunState, "Stun", true, "DEBUFF", 0x0000C8, "-", "Eff_Burst"},
        {3, "StaInvisible", 75, "-", true, "BUFF", 0xFF0000, "-", "-"},
        {4, "StaOdd", kOddState, "Hidden", true, "", 0, "-", "-"},
        {5, "StaNoView", kNoViewState, "-", false, "", 0, "-", "-"},
        {6, "StaShield", 335, "-", true, "BUFF", 0x00FF00, "-", "-"},
        // States of their own behaviour: the speed trail, the display refresh, the spectral
        // state, the mini map's overlay and the special display.
        {7, "StaGtiSpeed", 367, "-", true, "BUFF", 0, "-", "-"},
        {8, "StaRefresh", 372, "-", true, "BUFF", 0, "-", "-"},
        {9, "StaSpectral", 373, "-", true, "BUFF", 0, "-", "-", "Eff_Burst"},
        {10, "StaMapMark", 374, "-", true, "DEBUFF", 0, "-", "-"},
        {11, "StaSpecial", 376, "-", true, "BUFF", 0, "-", "-", "Eff_Burst"},
        // Turned to stone: the body stands still at the end of its sequence.
        {12, "StaStone", kStoneState, "-", true, "DEBUFF", 0x808080, "-", "-"},
        // Leaving the guild tournament is offered while this state is on the own character.
        {13, "StaGuildQuit", 289, "-", true, "BUFF", 0, "-", "-"},
        // A timed trial: its effect counts the time down from the state's timing.
        {14, "StaTimeAttack", 291, "TimeAttack", true, "BUFF", 0, "Eff_Burst", "-"},
        // A guard: a burst as it begins, then a second effect that stays while it lasts.
        {15, "StaGuard", kGuardState, "-", true, "BUFF", 0, "Eff_Burst", "-", "Eff_Burst"},
        // Two states that wave: bound by a shadow, and dazed.
        {16, "StaShadowBinding01", kShadowBindingState, "-", true, "DEBUFF", 0, "-", "-", "-", "Emotion_Wave"},
        {17, "StaDaze", kDazeState, "-", true, "DEBUFF", 0, "-", "-", "-", "Emotion_Wave"},
        // While the own character bears it, every speech balloon shows blanks.
        {18, "StaBlankSpeech", kBlankSpeechState, "-", false, "", 0, "-", "-"},
    };
    // The states drawn with a picture of their own: haste, stun and the shield.
    const std::pair<uint16_t, int32_t> kStateIcons[] = {{1, kSampleHasteIcon}, {2, kSampleStunIcon}, {6, kSampleShieldIcon}};
    std::vector<FixedRow> kStates;
    std::vector<FixedRow> kViews;
    for (const auto& k : akStates)
    {
        FixedRow kRow(248);
        kRow.U16(0, k.usId).Text(2, 32, k.pcName).U32(34, k.uiIndex).Text(212, 32, k.pcSub);
        kStates.push_back(kRow);
        if (!k.bView)
            continue;
        // Up to the display flag at 526: the kind at 522 is 4 for a debuff, 1 for a buff and 0
        // for a state without a class text; every state with a view row is shown.
        FixedRow kView(527);
        kView.U16(0, k.usId).Text(2, 32, k.pcName).Text(70, 256, k.pcName);
        const std::string_view kClassText(k.pcClass);
        kView.U32(522, kClassText == "DEBUFF" ? 4u : kClassText == "BUFF" ? 1u : 0u).U8(526, 1);
        kView.U8(326, uint8_t(k.uiTint)).U8(327, uint8_t(k.uiTint >> 8)).U8(328, uint8_t(k.uiTint >> 16));
        kView.Text(329, 32, k.pcAction).Text(361, 32, k.pcEffect).Text(398, 32, k.pcSecond).Text(434, 32, k.pcEnd);
        kView.Text(506, 8, k.pcClass);
        // The icon: a cell (u32 at 34) of the sample state sheet (32 bytes at 38), or "-" for none.
        int32_t iIcon = -1;
        for (const auto& [usState, iCell] : kStateIcons)
            if (usState == k.usId)
                iIcon = iCell;
        kView.U32(34, uint32_t(iIcon)).Text(38, 32, iIcon >= 0 ? kSampleStateIconSheet : "-");
        kViews.push_back(kView);
    }
    // The cleaves' effects, viewed under their skill ids: a burst at the caster's chest and one
    // at each target's head.
    for (uint16_t usSkill : {uint16_t(100), uint16_t(101), uint16_t(102)})
    {
        FixedRow kView(527);
        kView.U16(0, usSkill).Text(2, 32, "Cleave").Text(329, 32, "-").Text(434, 32, "-").Text(38, 32, "-");
        kView.U32(34, uint32_t(-1)).Text(361, 32, "Eff_Burst").U32(393, 2).Text(398, 32, "Eff_Burst").U32(430, 3);
        kViews.push_back(kView);
    }
    // Sub-states: stun (kind 67: every stop count), hiding (property bit 38), haste (kind 1), the
    // timed trial.
    std::vector<FixedRow> kSubs;
    kSubs.push_back(FixedRow(64).U16(0, 1).Text(2, 32, "Stun").U32(38, 67).U32(43, 2000));
    kSubs.push_back(FixedRow(64).U16(0, 2).Text(2, 32, "Hidden").U32(38, 5).U8(47 + 38 / 8, uint8_t(1 << (38 % 8))));
    kSubs.push_back(FixedRow(64).U16(0, 3).Text(2, 32, "Haste").U32(38, 1).U32(43, 500));
    // The timed trial at level 1: ten seconds at the state's own pace (rate 1000 at 51).
    kSubs.push_back(FixedRow(64).U16(0, 4).Text(2, 32, "TimeAttack").U32(34, 1).U32(38, 2).U32(43, 10000).U32(51, 1000));
    return WriteTable(kDataFolder, AbStateTable::kFileName, AbStateTable::kLayoutId, kStates) &&
           WriteTable(kDataFolder, AbStateViewTable::kFileName, AbStateViewTable::kLayoutId, kViews) &&
           WriteTable(kDataFolder, SubAbStateTable::kFileName, SubAbStateTable::kLayoutId, kSubs);
}

bool WriteSampleCharacterTables(const std::string& kDataFolder)
{
    if (!os::CreateDirectories(kDataFolder.c_str()))
        return false;
    // Classes: the row position is the class id; each line's first class names the line (its
    // model folders) and is the class a new character chooses on its card (1 Fighter, 8 Cleric,
    // 15 Archer, 22 Mage); the four later classes of each line follow it. A row holds the name
    // twice: in a 16-byte field from byte 5 (the lookups by name and the line's folders) and from
    // byte 21 on (the display name the windows and messages show).
    std::vector<FixedRow> kClasses;
    const char* const apcLater[4][4] = {{"Warrior", "Gladiator", "Knight", "Warlord"},
                                        {"Healer", "Priest", "Paladin", "Saint"},
                                        {"Hunter", "Ranger", "Sharpshooter", "Sentinel"},
                                        {"Wizard", "Sorcerer", "Warlock", "Archmage"}};
    for (uint32_t uiId = 0; uiId <= 26; ++uiId)
    {
        std::string kName = "Class" + std::to_string(uiId);
        for (size_t l = 0; l < std::size(kLines); ++l)
        {
            if (kLines[l].ucLine == uiId)
                kName = kLines[l].pcName;
            else if (uiId > kLines[l].ucLine && uiId <= kLines[l].ucLine + 4u)
                kName = apcLater[l][uiId - kLines[l].ucLine - 1];
        }
        kClasses.push_back(
            FixedRow(22 + kName.size()).U8(0, uint8_t(uiId)).Text(5, 16, kName.c_str()).Text(21, kName.size() + 1, kName.c_str()));
    }
    std::vector<FixedRow> kInfo, kView;
    for (const SampleItem& kItem : kItems)
    {
        // The item's icon is the item sheet's cell of its place in the list, drawn 32 x 32 for
        // the windows; on the ground the same cell at scale 1.
        const uint32_t uiIconCell = static_cast<uint32_t>(&kItem - kItems);
        const float fGroundScale = 1.0f;
        uint32_t uiGroundScale = 0;
        std::memcpy(&uiGroundScale, &fGroundScale, sizeof(uiGroundScale));
        kInfo.push_back(FixedRow(380)
                            .U16(0, kItem.usId)
                            .Text(2, 32, kItem.pcName)
                            .Text(34, 64, kItem.pcName)
                            .U32(102, kItem.uiClass)
                            .U32(110, kItem.uiKind)
                            // Every class may use the sample items (the tooltips name them).
                            .U32(199, 0xFFFFFFFFu)
                            .U8(114, kItem.ucTwoHanded)
                            .U32(219, kItem.uiWeaponType)
                            .U8(227, kItem.usId == kSwordItem ? 1 : 0));
        FixedRow kRow(1588);
        kRow.U16(0, kItem.usId)
            .Text(2, 32, kItem.pcName)
            .U32(34, uiIconCell)
            .Text(38, 32, kSampleItemIconSheet)
            .U32(242, uiGroundScale)
            .U32(166, kItem.uiModelType)
            .Text(170, 32, kItem.pcModel)
            .Text(202, 32, "-")
            .U16(234, kItem.usSet)
            .U16(238, kItem.usSet)
            // The line under the name in the tooltip (kItemTexts gives each its own).
            .Text(278, 256, "-")
            .U16(534, 1)
            .Text(536, 32, "item_pick.wav")
            .Text(568, 32, "item_drop.wav")
            .Text(600, 32, "None")
            .U8(1584, kItem.aucCover[0])
            .U8(1585, kItem.aucCover[1])
            .U8(1586, kItem.aucCover[2])
            .U8(1587, kItem.ucHairFlags);
        kView.push_back(kRow);
    }
    for (const SampleGoods& kGood : kGoods)
        for (size_t i = 0; i < std::size(kItems); ++i)
            if (kItems[i].usId == kGood.usId)
                kInfo[i].U32(203, kGood.uiPrice).U32(106, kGood.uiStack);
    for (const SampleItemTexts& kTexts : kItemTexts)
        for (size_t i = 0; i < std::size(kItems); ++i)
            if (kItems[i].usId == kTexts.usId)
            {
                if (kTexts.pcShownName != nullptr)
                    kInfo[i].Text(34, 64, kTexts.pcShownName);
                kView[i].Text(278, 256, kTexts.pcDescription);
            }
    // The weapons strike every 1.5 seconds (ItemInfo byte 115, milliseconds).
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (kItems[i].usId == kSwordItem || kItems[i].usId == kAxeItem)
            kInfo[i].U32(115, 1500);
    // The upgrade: the sword's group (123) and its upgradable mark (227); the stone and the charm
    // with their level ranges (227 lowest, 232 highest), the charm in the sword's group, their
    // stacks (106).
    for (size_t i = 0; i < std::size(kItems); ++i)
    {
        if (kItems[i].usId == kSwordItem)
            kInfo[i].U32(123, kSampleUpgradeGroup);
        if (kItems[i].usId == kSampleUpgradeStoneItem)
            kInfo[i].U32(123, 0).U8(227, 0).U8(232, kSampleUpgradeTopLevel).U32(106, 10);
        if (kItems[i].usId == kSampleUpgradeCharmItem)
            kInfo[i].U32(123, kSampleUpgradeGroup).U8(227, 0).U8(232, kSampleUpgradeTopLevel).U32(106, 5);
    }
    // Karis: one ItemDismantle row per upgrade level (byte 1), the amounts of the sword's group in
    // every class column (base -2 for class 6, 18 class 8, 38 class 7, 58 class 5, 78 class 4;
    // 4 bytes a group).
    std::vector<FixedRow> kDismantle;
    for (uint8_t ucLevel = 0; ucLevel <= kSampleUpgradeTopLevel; ++ucLevel)
    {
        FixedRow kRow(100);
        kRow.U8(0, ucLevel).U8(1, ucLevel);
        for (int32_t iBase : {-2, 18, 38, 58, 78})
            kRow.U32(static_cast<size_t>(iBase + 4 * static_cast<int32_t>(kSampleUpgradeGroup)),
                     kSampleKarisPerLevel * (ucLevel + 1u));
        kDismantle.push_back(kRow);
    }
    // The repair kit is used from the bag (use kind 1) on an item the player then chooses (map use
    // kind 1), ten to a stack.
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (kItems[i].usId == kSampleRepairKitItem)
            kInfo[i].U32(98, 1).U32(106, 10).U32(375, 1);
    // The house repair kit is used from the bag (use kind 1, use type 4: asked first, no skill) and
    // works in the house only (map use kind 2), five to a stack.
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (kItems[i].usId == kSampleHouseKitItem)
            kInfo[i].U32(98, 1).U32(106, 5).U32(307, 4).Text(311, 32, "-").U32(375, 2);
    // The goddess wing is used through the item node (use kind 2), which opens its window. The
    // Red Tonic is drunk: used through the item node (use kind 1) with a use type of its own (1),
    // so the node sends its use (12/21) at once, whether from the bag or a quick slot.
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (kItems[i].usId == 1003)
            kInfo[i].U32(98, 1).U32(307, 1);
        else if (kItems[i].usId == kGoddessWingItem)
            kInfo[i].U32(98, 2);
        else if (kItems[i].usId == kPonyWhistleItem || kItems[i].usId == kProposeRingItem)
            kInfo[i].U32(98, 1);
        else if (kItems[i].usId == kGuildTendencyItem)
            kInfo[i].U32(98, 1).U32(106, 1).U32(307, 4);
        else if (kItems[i].usId == kProductionResetItem)
            kInfo[i].U32(98, 1).U32(106, 1).U32(307, 4);
    // Hair 0: one part from the class folder, offered to both genders of lines 1, 8 and 15 and to
    // the men of line 22 (the in-game preload reads the line-22 value for the men of every line).
    FixedRow kHair(480);
    kHair.U8(0, 0).Text(33, 32, "Short").U32(66, 3).U32(70, 3).U32(74, 3).U32(78, 1).U8(82, 1).Text(83, 32, "Hair01").Text(
        115, 32, "-");
    // Hair 1 ("Long", row 1: the row position is the id the lists hand out) wears the same part
    // and is offered to both genders of every line, so that creation's hair arrows step between two
    // hairs.
    FixedRow kLongHair(480);
    kLongHair.U8(0, 1).Text(33, 32, "Long").U32(66, 3).U32(70, 3).U32(74, 3).U32(78, 3).U8(82, 1).Text(83, 32, "Hair01")
        .Text(115, 32, "-");
    // Hair colours: the key, the name (16) and the hair's detail picture (46, the picture
    // "ResChar\HDetail\<name>.tga" written with the figures).
    FixedRow kHairColour(62);
    kHairColour.U8(0, 0).Text(16, 30, "Black").Text(46, 15, "Black");
    // Two more colours for the hair shop: one of grade 1, one of grade 4 (grade at byte 61).
    FixedRow kAuburn(62);
    kAuburn.U8(0, 1).Text(16, 30, "Auburn").Text(46, 15, "Auburn").U8(61, 1);
    FixedRow kSilver(62);
    kSilver.U8(0, 2).Text(16, 30, "Silver").Text(46, 15, "Silver").U8(61, 4);
    FixedRow kFace(50);
    kFace.Text(1, 32, "Plain");
    // Upgrade effects of key 1: level 3 shows effect 5.
    FixedRow kUpEffect(29);
    kUpEffect.U16(0, 1);
    for (size_t i = 2; i < 29; ++i)
        kUpEffect.U8(i, 255);
    kUpEffect.U8(4, 5);
    // Monsters: key name, display name (34), level (66), HP (70), walk and run speeds (74, 78),
    // the NPC-like byte (82), scale (83), attack type (87) and hit size (91).
    FixedRow kMob(108);
    kMob.U16(0, kMonster).Text(2, 32, "Mossling").Text(34, 32, "Mossling").U32(66, 3).U32(70, 120).U32(74, 30).U32(78, 60)
        .U32(83, 1500).U32(87, 1).U32(91, 1);
    FixedRow kNpc(108);
    kNpc.U16(0, kNpcMob).Text(2, 32, "OldSage").Text(34, 32, "Old Sage").U32(66, 1).U32(70, 500).U8(82, 1).U32(83, 1000)
        .U32(87, 1).U32(91, 1);
    FixedRow kMerchant(108);
    kMerchant.U16(0, kMerchantMob).Text(2, 32, "Hilde").Text(34, 32, "Hilde the Trader").U32(66, 1).U32(70, 500)
        .U8(82, 1).U32(83, 1000).U32(87, 1).U32(91, 1);
    FixedRow kMerchantView(kSampleNpcViewLength);
    kMerchantView.U16(0, kMerchantMob).Text(2, 32, "Hilde").Text(34, 32, "OldSage").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "OldSage").U32(kSampleViewKindOffset, kSampleStoreViewKind);
    FixedRow kGuildNpc(108);
    kGuildNpc.U16(0, kGuildNpcMob).Text(2, 32, "Osric").Text(34, 32, "Osric the Guild Registrar").U32(66, 1)
        .U32(70, 500).U8(82, 1).U32(83, 1000).U32(87, 1).U32(91, 1);
    FixedRow kWelcomeNpc(108);
    kWelcomeNpc.U16(0, kWelcomeNpcMob).Text(2, 32, "Elder").Text(34, 32, "Elder Maren").U32(66, 1).U32(70, 500)
        .U8(82, 1).U32(83, 1000).U32(87, 1).U32(91, 1);
    FixedRow kGuildNpcView(kSampleNpcViewLength);
    kGuildNpcView.U16(0, kGuildNpcMob).Text(2, 32, "Osric").Text(34, 32, "OldSage").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "OldSage").U32(kSampleViewKindOffset, kSampleGuildViewKind);
    // The NPC scripts of the dialog, by monster id: the script text from byte 2.
    const std::string kScript(kMerchantScript);
    FixedRow kMerchantScriptRow(2 + kScript.size() + 1);
    kMerchantScriptRow.U16(0, kMerchantMob).Text(2, kScript.size() + 1, kScript.c_str());
    const std::string kSage(kSageScript);
    FixedRow kSageScriptRow(2 + kSage.size() + 1);
    kSageScriptRow.U16(0, kNpcMob).Text(2, kSage.size() + 1, kSage.c_str());
    FixedRow kMob2(16);
    kMob2.U16(0, 2).Text(2, 14, "Cinder Hound");
    FixedRow kMorph(108);
    kMorph.U16(0, kMorphMob).Text(2, 32, "DuskMoth").Text(34, 32, "Dusk Moth").U32(66, 10).U32(70, 300).U32(74, 30)
        .U32(78, 60).U32(83, 1000).U32(87, 1).U32(91, 1).U32(99, kMorphMobKind);
    // View rows: key name, model folder (34), texture (66) and, from byte 134, the portrait picture
    // ("<ResMenu>game\MobPortrait\<name>.tga").
    FixedRow kMobView(kSampleMobViewLength);
    kMobView.U16(0, kMonster).Text(2, 32, "Mossling").Text(34, 32, "Mossling").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "Mossling");
    FixedRow kMobView2(2);
    kMobView2.U16(0, 2);
    // The NPC has its own model folder.
    FixedRow kNpcView(kSampleNpcViewLength);
    kNpcView.U16(0, kNpcMob).Text(2, 32, "OldSage").Text(34, 32, "OldSage").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "OldSage").U32(kSampleViewKindOffset, kSampleSageViewKind);
    FixedRow kHound(108);
    kHound.U16(0, kHoundMob).Text(2, 32, "CinderHound").Text(34, 32, "Cinder Hound").U32(66, 6).U32(70, 260)
        .U32(74, 40).U32(78, 80).U32(83, 2000).U32(87, 1).U32(91, 1);
    FixedRow kHoundView(kSampleMobViewLength);
    kHoundView.U16(0, kHoundMob).Text(2, 32, "CinderHound").Text(34, 32, "CinderHound").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "CinderHound");
    // The metamorphosis monster wears the Mossling's model.
    FixedRow kMorphView(kSampleMobViewLength);
    kMorphView.U16(0, kMorphMob).Text(2, 32, "DuskMoth").Text(34, 32, "Mossling").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "DuskMoth");
    // The NPCs with look rows: MobInfo rows like the sage's, MobViewInfo rows long enough for the
    // look id (174), and the looks: id, kind, gender (or the model's MobInfo id), face row,
    // hair, hair colour, main and second sequence, wait, flag, nineteen item names.
    FixedRow kGuard(108);
    kGuard.U16(0, kGuardMob).Text(2, 32, "Guard").Text(34, 32, "Gate Guard").U32(66, 5).U32(70, 800).U8(82, 1)
        .U32(83, 1000).U32(87, 1).U32(91, 1);
    FixedRow kShade(108);
    kShade.U16(0, kShadeMob).Text(2, 32, "Shade").Text(34, 32, "Shade").U32(66, 2).U32(70, 90).U32(74, 20)
        .U32(78, 40).U32(83, 1500).U32(87, 1).U32(91, 1);
    FixedRow kGuardView(184);
    kGuardView.U16(0, kGuardMob).Text(2, 32, "Guard").Text(34, 32, "Mossling").Text(66, 32, "-").U16(174, kGuardLook)
        .Text(kSamplePortraitOffset, 32, "Guard").U32(kSampleViewKindOffset, kSampleGuardViewKind);
    FixedRow kShadeView(184);
    kShadeView.U16(0, kShadeMob).Text(2, 32, "Shade").Text(34, 32, "Mossling").Text(66, 32, "-").U16(174, kShadeLook)
        .Text(kSamplePortraitOffset, 32, "Shade");
    FixedRow kGuardLookRow(24 + 32 * 19);
    kGuardLookRow.U16(0, kGuardLook).U32(2, 0).U8(6, 1).U8(8, 0).U8(9, 0).U8(10, 0).U32(11, uint32_t(kStandSequence))
        .U32(15, 0).U32(19, 0).U8(23, 1).Text(24, 32, "Oak Sword").Text(24 + 32 * 4, 32, "Leather Vest");
    // The gathering object: gathering type 9 (99), few hit points, no moves.
    FixedRow kBush(108);
    kBush.U16(0, kGatherBushMob).Text(2, 32, "Moonleaf").Text(34, 32, "Moonleaf Bush").U32(66, 1).U32(70, 10)
        .U32(83, 2000).U32(87, 1).U32(91, 1).U32(99, 9);
    FixedRow kBushView(kSampleMobViewLength);
    kBushView.U16(0, kGatherBushMob).Text(2, 32, "Moonleaf").Text(34, 32, "Moonleaf").Text(66, 32, "-")
        .Text(kSamplePortraitOffset, 32, "Moonleaf");
    FixedRow kShadeLookRow(24);
    kShadeLookRow.U16(0, kShadeLook).U32(2, 5).U16(6, kMonster);
    // Mounts: the id, the rider's seated pose (66), the model folder (98) and texture (164); for
    // the mount window the shown name (34), the feed (130 none refused, 132 the feed item's name,
    // "-" none), the largest hunger (198) and the portraits fed, hungry and just fed (234, 250, 266).
    FixedRow kPony(282);
    kPony.U16(0, kPonyRiding).Text(2, 32, "Pony").Text(34, 32, "Pony").Text(66, 32, "Emotion_ActPetSit")
        .Text(98, 32, "Pony").U8(130, 0).Text(132, 32, "-").Text(164, 32, "-").U16(198, 100)
        .Text(234, 16, kSamplePonyPortraits[0].pcName).Text(250, 16, kSamplePonyPortraits[1].pcName)
        .Text(266, 16, kSamplePonyPortraits[0].pcName);
    FixedRow kNoModel(196);
    kNoModel.U16(0, kNoModelRiding).Text(2, 32, "Ghost").Text(66, 32, "Emotion_ActPetSit").Text(98, 32, "NoSuchMount")
        .Text(164, 32, "-");
    // (The sample house's furniture items, class 18, are rows of the item list above with their
    // icons.)
    // The house of sitting: MiniHouse row 0 (id, the item's name at 2, the sound of sitting at 34,
    // the inventory's preview picture at 66); its item is a row of the item list above.
    FixedRow kSitHouse(488);
    kSitHouse.U16(0, 0).Text(2, 32, kSitHouseItemName).Text(34, 32, "SFX_LearnSkill").Text(66, 32, kSitHouseModel);
    return WriteTable(kDataFolder, ClassNameTable::kFileName, ClassNameTable::kLayoutId, kClasses) &&
           WriteTable(kDataFolder, RidingTable::kFileName, RidingTable::kLayoutId, {kPony, kNoModel}) &&
           WriteTable(kDataFolder, ItemInfoTable::kFileName, ItemInfoTable::kLayoutId, kInfo) &&
           WriteTable(kDataFolder, MiniHouseTable::kFileName, MiniHouseTable::kLayoutId, {kSitHouse}) &&
           WriteTable(kDataFolder, ItemViewInfoTable::kFileName, ItemViewInfoTable::kLayoutId, kView) &&
           WriteTable(kDataFolder, ItemDismantleTable::kFileName, ItemDismantleTable::kLayoutId, kDismantle) &&
           WriteTable(kDataFolder, HairInfoTable::kFileName, HairInfoTable::kLayoutId, {kHair, kLongHair}) &&
           WriteTable(kDataFolder, HairColorInfoTable::kFileName, HairColorInfoTable::kLayoutId, {kHairColour, kAuburn, kSilver}) &&
           WriteTable(kDataFolder, FaceInfoTable::kFileName, FaceInfoTable::kLayoutId, {kFace}) &&
           WriteTable(kDataFolder, UpEffectTable::kFileName, UpEffectTable::kLayoutId, {kUpEffect}) &&
           WriteTable(kDataFolder, MobInfoTable::kFileName, MobInfoTable::kLayoutId, {kMob, kMob2, kNpc, kGuard, kShade, kMorph, kHound, kBush, kMerchant, kGuildNpc, kWelcomeNpc}) &&
           WriteTable(kDataFolder, NpcDialogDataTable::kFileName, NpcDialogDataTable::kLayoutId, {kMerchantScriptRow, kSageScriptRow}) &&
           WriteTable(kDataFolder, MobViewInfoTable::kFileName, MobViewInfoTable::kLayoutId,
                      {kMobView, kMobView2, kNpcView, kGuardView, kShadeView, kMorphView, kHoundView, kBushView,
                       kMerchantView, kGuildNpcView}) &&
           WriteTable(kDataFolder, NPCViewInfoTable::kFileName, NPCViewInfoTable::kLayoutId, {kGuardLookRow, kShadeLookRow}) &&
           WriteAbStateTables(kDataFolder);
}

bool WriteSamplePortraitPictures(const std::string& kProgramFolder)
{
    const std::string kFolder = os::WithTrailingSeparator(kProgramFolder) + "ResMenu\\game\\MobPortrait\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    // A colour scaled channel by channel (clamped), as 0xAARRGGBB with full alpha.
    const auto Shade = [](uint32_t uiRgb, float fScale) {
        uint32_t uiOut = 0xFF000000u;
        for (int iShift = 0; iShift < 24; iShift += 8)
        {
            const float fChannel = static_cast<float>((uiRgb >> iShift) & 0xFF) * fScale;
            uiOut |= static_cast<uint32_t>(std::clamp(fChannel, 0.0f, 255.0f) + 0.5f) << iShift;
        }
        return uiOut;
    };
    std::vector<SamplePortrait> kPortraits(std::begin(kSamplePortraits), std::end(kSamplePortraits));
    kPortraits.insert(kPortraits.end(), std::begin(kSamplePonyPortraits), std::end(kSamplePonyPortraits));
    for (const SamplePortrait& kPortrait : kPortraits)
    {
        // The monster's face inside a dark frame of two pixels: a round head of its colour, lit
        // from the top left and outlined, on a dark backdrop of its own hue; two eyes above the
        // middle and a mouth below it. The middle pixel is the plain colour.
        std::vector<uint32_t> kPixels(kPortraitSide * kPortraitSide, 0xFF000000u | kPortraitFrameColour);
        // The bush's leaves: five round clumps about the middle (the nearest clump's measure
        // stands for the head's).
        const float afClumps[5][3] = {{16, 16, 7.5f}, {10, 12, 6}, {22, 11, 6}, {9, 21, 6}, {23, 21, 6}};
        for (uint32_t y = 2; y + 2 < kPortraitSide; ++y)
            for (uint32_t x = 2; x + 2 < kPortraitSide; ++x)
            {
                const float fDx = static_cast<float>(x) - 16.0f;
                const float fDy = static_cast<float>(y) - 16.0f;
                float fInside = (fDx * fDx) / (11.0f * 11.0f) + (fDy * fDy) / (10.5f * 10.5f);
                if (!kPortrait.bFace)
                {
                    fInside = 2.0f;
                    for (const auto& afClump : afClumps)
                    {
                        const float fCx = static_cast<float>(x) - afClump[0];
                        const float fCy = static_cast<float>(y) - afClump[1];
                        fInside = std::min(fInside, (fCx * fCx + fCy * fCy) / (afClump[2] * afClump[2]));
                    }
                }
                uint32_t& ruiPixel = kPixels[y * kPortraitSide + x];
                if (fInside > 1.0f)
                    ruiPixel = Shade(kPortrait.uiColour, 0.22f + 0.1f * static_cast<float>(kPortraitSide - y) / 32.0f);
                else if (fInside > 0.78f)
                    ruiPixel = Shade(kPortrait.uiColour, 0.55f);
                else
                    ruiPixel = Shade(kPortrait.uiColour, 1.0f - 0.012f * (fDx + fDy));
            }
        for (const uint32_t uiEyeX : {11u, 19u})
        {
            if (!kPortrait.bFace)
                break;
            for (uint32_t y = 11; y < 14; ++y)
                for (uint32_t x = uiEyeX; x < uiEyeX + 3; ++x)
                    kPixels[y * kPortraitSide + x] = 0xFFF4F4F0u;
            kPixels[13 * kPortraitSide + uiEyeX + 1] = 0xFF181818u;
        }
        for (uint32_t x = 13; x < 20 && kPortrait.bFace; ++x)
            kPixels[21 * kPortraitSide + x] = Shade(kPortrait.uiColour, 0.35f);
        if (!WriteTga32((kFolder + kPortrait.pcName + ".tga").c_str(), kPortraitSide, kPortraitSide, kPixels))
            return false;
    }
    return true;
}

bool WriteSampleCharacterModels(const std::string& kProgramFolder)
{
    const std::string kRoot = os::WithTrailingSeparator(kProgramFolder);
    const std::string kResChar = kRoot + "ResChar\\";
    const std::string kResCtrl = kRoot + "ResCtrl\\";
    if (!os::CreateDirectories(kResChar.c_str()) || !os::CreateDirectories(kResCtrl.c_str()) ||
        !os::CreateDirectories((kResChar + "MiniHouse\\").c_str()))
        return false;
    bool bOk = true;
    for (const LineInfo& kLine : kLines)
        for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
            bOk = bOk && WriteBody(kResChar, kLine, ucGender) && WriteFlatSelectionBody(kRoot, kLine, ucGender) &&
                  WriteFlatCreationBody(kRoot, kLine, ucGender);
    bOk = bOk && WriteItems(kRoot + "ResItem\\") && WriteMonster(kResChar, "Mossling") &&
           WriteMonster(kResChar, "OldSage") && WriteMonster(kResChar, "CinderHound") && WriteMount(kResChar) &&
           WriteActions(kResChar) && WriteGatherBush(kResChar);
    // The damage shake: a node driven by a transform controller.
    NiRefPtr<NiNode> spShake = Node("CharDamageShake", nullptr);
    NiRefPtr<NiTransformController> spController = new NiTransformController;
    NiRefPtr<NiTransformInterpolator> spPose =
        new NiTransformInterpolator(NiPoint3(0, 0, 0), NiQuaternion(1, 0, 0, 0), 1.0f);
    spController->SetInterpolator(spPose.get());
    spController->SetTarget(spShake.get());
    bOk = bOk && SaveSampleScene(kResCtrl + "CharDamageShake.nif", {spShake.get()});
    // The quest marks shown over NPCs: a yellow "!" for a quest offered, a grey "?" for one under
    // way, a blue "?" for one ready to hand in.
    bOk = bOk && os::CreateDirectories((kRoot + "ResSystem\\").c_str());
    static constexpr const char* kExclamation[kQuestMarkRows] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
    static constexpr const char* kQuestion[kQuestMarkRows] = {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."};
    const struct
    {
        const char* pcFile;
        uint32_t uiColour;
        const char* const* ppcGlyph;
    } akMarks[] = {{"GetQuest.nif", 0xFFD000, kExclamation}, {"IngQuest.nif", 0xA0A0A0, kQuestion},
                   {"FinQuest.nif", 0x00D0FF, kQuestion}};
    for (const auto& kMark : akMarks)
    {
        NiRefPtr<NiNode> spMark = Node(kMark.pcFile, nullptr);
        spMark->AttachChild(QuestMarkShape(kMark.ppcGlyph, kMark.uiColour, kMark.pcFile).get());
        bOk = bOk && SaveSampleScene(kRoot + "ResSystem\\" + kMark.pcFile, {spMark.get()});
    }
    // The jump's height curve: the node "Jump" rises 24 units and comes down again in 0.6 s.
    NiRefPtr<NiNode> spJumpScene = Node("JumpCurve", nullptr);
    NiRefPtr<NiNode> spJump = Node("Jump", spJumpScene.get());
    const PosKey akJumpKeys[] = {{0.0f, NiPoint3(0, 0, 0)}, {0.3f, NiPoint3(0, 0, 24)}, {0.6f, NiPoint3(0, 0, 0)}};
    const uint32_t uiJumpCell = KeyOps::Cell(KEYCONTENT_POS, LINKEY);
    void* pvJumpKeys = KeyOps::CreateKeys[uiJumpCell](uint32_t(std::size(akJumpKeys)));
    std::copy(std::begin(akJumpKeys), std::end(akJumpKeys), static_cast<PosKey*>(pvJumpKeys));
    NiRefPtr<NiTransformData> spJumpData = new NiTransformData;
    spJumpData->ReplacePositionKeys(pvJumpKeys, uint32_t(std::size(akJumpKeys)), LINKEY);
    NiRefPtr<NiTransformController> spJumpController = new NiTransformController;
    spJumpController->SetInterpolator(new NiTransformInterpolator(spJumpData.get()));
    spJumpController->SetBeginKeyTime(0.0f);
    spJumpController->SetEndKeyTime(0.6f);
    spJumpController->SetTarget(spJump.get());
    bOk = bOk && SaveSampleScene(kRoot + "ResSystem\\jump.nif", {spJumpScene.get()});
    // The fallback mini-house: a small house standing on the ground (z up, as the town's house
    // portal nodes stand), its walls and its red top, with a pick box around it.
    NiRefPtr<NiNode> spMushroom = Node("Mushroom", nullptr);
    spMushroom->AttachChild(HouseBox(30.0f, 40.0f, 0xD8C8A0, 0xC04040, "MushroomGeom").get());
    AddHousePickBox(spMushroom.get(), 30.0f, 40.0f);
    bOk = bOk && SaveSampleScene(kResChar + "MiniHouse\\mushroom.nif", {spMushroom.get()});
    return bOk && WriteSamplePortraitPictures(kProgramFolder);
}

bool WriteSampleCharacters(const std::string& kDataFolder, const std::string& kProgramFolder)
{
    return WriteSampleCharacterTables(kDataFolder) && WriteSampleCharacterModels(kProgramFolder);
}

bool WriteSampleShortcutFiles(const std::string& kProgramFolder)
{
    const std::string kSystem = os::WithTrailingSeparator(kProgramFolder) + "ResSystem/";
    if (!os::CreateDirectories(kSystem.c_str()))
        return false;
    // One skill of the range every character may hold (29100-29199) per line, on bar slot 0
    // (entry 1).
    bool bOk = true;
    const char* const apcLines[] = {"Fighter", "Cleric", "Archer", "Mage"};
    for (uint16_t i = 0; i < 4; ++i)
    {
        ShortcutData::Reset();
        NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
        spSkill->m_usSkillId = static_cast<uint16_t>(29100 + i);
        ShortcutData::Get().SetEntry(spSkill.get(), 1);
        bOk = bOk && ShortcutData::Get().SaveFile((kSystem + "ShortCut_" + apcLines[i] + ".zlib").c_str());
    }
    ShortcutData::Reset();
    return bOk;
}

bool WriteSampleActionFiles(const std::string& kResChar)
{
    return WriteActions(kResChar);
}

namespace
{
// A menu screen's body (selection or creation) of one class line and gender: the game body's
// model named across the folders from the screen's animation folder, its poses added by the
// caller, every two poses cross-faded, the control file written as "<Line>-m|f.kfm".
struct MenuBodyFile
{
    const LineInfo* pkLine = nullptr;
    std::string kBase;
    std::string kFolder;
    NiRefPtr<NiKfmFile> spKfm;

    bool Begin(const std::string& kProgramFolder, const char* pcSubfolder, uint8_t ucLine, uint8_t ucGender)
    {
        pkLine = std::find_if(std::begin(kLines), std::end(kLines),
                              [ucLine](const LineInfo& k) { return k.ucLine == ucLine; });
        if (pkLine == std::end(kLines))
            return false;
        kBase = std::string(pkLine->pcName) + (ucGender == 1 ? "-m" : "-f");
        kFolder = os::WithTrailingSeparator(kProgramFolder) + pcSubfolder;
        if (!os::CreateDirectories(kFolder.c_str()))
            return false;
        spKfm = new NiKfmFile;
        spKfm->SetModelPath(("..\\..\\..\\ResChar\\" + kBase + "\\" + kBase + ".nif").c_str());
        spKfm->SetModelRoot("CharRoot");
        return true;
    }

    bool Finish() const
    {
        const std::vector<int32_t> kIds = spKfm->GetSequenceIds();
        for (int32_t iFrom : kIds)
            for (int32_t iTo : kIds)
                if (iFrom != iTo)
                    spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.2f);
        const std::vector<uint8_t> kKfm = WriteKfmBinary(*spKfm, KfmWriteOptions{});
        return os::WriteWholeFile((kFolder + kBase + ".kfm").c_str(), kKfm.data(), kKfm.size());
    }
};

struct MenuPose
{
    int32_t iPose;
    const char* pcName;
};
}  // namespace

bool WriteSampleSelectionBody(const std::string& kProgramFolder, uint8_t ucLine, uint8_t ucGender,
                              const SelectionPoseBuilder& kBuild)
{
    MenuBodyFile kBody;
    if (!kBuild || !kBody.Begin(kProgramFolder, "ResMenu\\CharSelect\\CharSelectAni\\", ucLine, ucGender))
        return false;
    const int32_t iLineDigit = int32_t(kBody.pkLine - std::begin(kLines)) + 1;
    const int32_t iGenderDigit = ucGender == 0 ? 2 : 1;
    const MenuPose akPoses[] = {{10, "Idle"}, {20, "Selected"}, {30, "After"}};
    bool bOk = true;
    for (int32_t iSlot = 0; iSlot < 4 && bOk; ++iSlot)
    {
        // One file per place: the engine adds a sequence object to a body under one id only.
        const std::string kPlace = "Place" + std::to_string(iSlot);
        const std::string kFile = kBody.kBase + "_" + kPlace + ".kf";
        NiRefPtr<NiControllerSequence> aspPoses[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            aspPoses[i] = kBuild(akPoses[i].iPose, kPlace + akPoses[i].pcName);
            bOk = bOk && aspPoses[i];
            kBody.spKfm->AddSequence(iLineDigit * 10000000 + iGenderDigit * 100000 + iSlot * 1000 + akPoses[i].iPose,
                                     kFile.c_str(), i);
        }
        bOk = bOk &&
              SaveSampleScene(kBody.kFolder + kFile, {aspPoses[0].get(), aspPoses[1].get(), aspPoses[2].get()});
    }
    return bOk && kBody.Finish();
}

bool WriteSampleCreationBody(const std::string& kProgramFolder, uint8_t ucLine, uint8_t ucGender,
                             const SelectionPoseBuilder& kBuild)
{
    MenuBodyFile kBody;
    if (!kBuild || !kBody.Begin(kProgramFolder, "ResMenu\\charcreate\\CharCreateAni\\", ucLine, ucGender))
        return false;
    const MenuPose akPoses[] = {{10, "CreateIdle"}, {20, "CreateEnter"}, {30, "CreateTurn"}};
    const std::string kFile = kBody.kBase + "_Create.kf";
    NiRefPtr<NiControllerSequence> aspPoses[3];
    bool bOk = true;
    for (int32_t i = 0; i < 3; ++i)
    {
        aspPoses[i] = kBuild(akPoses[i].iPose, akPoses[i].pcName);
        bOk = bOk && aspPoses[i];
        kBody.spKfm->AddSequence(kCreationPoseBase + akPoses[i].iPose, kFile.c_str(), i);
    }
    bOk = bOk && SaveSampleScene(kBody.kFolder + kFile, {aspPoses[0].get(), aspPoses[1].get(), aspPoses[2].get()});
    return bOk && kBody.Finish();
}

bool SaveSampleScene(const std::string& kPath, std::initializer_list<NiObject*> kObjects)
{
    NiObjectStream kStream;
    for (NiObject* pkObject : kObjects)
        kStream.InsertTopLevelObject(pkObject);
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    const bool bSaved = kStream.Save(spBuffer, uiSize);
    kStream.RemoveAllTopLevelObjects();
    return bSaved && os::WriteWholeFile(kPath.c_str(), spBuffer.get(), uiSize);
}
