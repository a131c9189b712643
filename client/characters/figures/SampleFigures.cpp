#include "client/characters/figures/SampleFigures.h"

#include "client/characters/SampleCharacters.h"
#include "client/characters/action/ActionTable.h"
#include "client/data/catalogue/SampleIconSheets.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/keys/NiStringPalette.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiCollisionLibrary.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/render/images/TgaImageWriter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The helpers in a namespace of their own: the library is built in unity batches, where
// anonymous namespaces of the batch's files meet.
namespace sample_figures_impl
{
using namespace sample_figures;

constexpr float kPi = 3.14159265f;

float Rad(float fDegrees)
{
    return fDegrees * kPi / 180.0f;
}

// ---- Skeleton ----------------------------------------------------------------------------------

// Bones keep an identity rotation in the bind pose: a bone's place in the model is the sum of the
// translations down to it.
struct Skeleton
{
    NiRefPtr<NiNode> spRoot;
    std::map<std::string, NiNode*> kBones;
    std::map<std::string, NiPoint3> kBind;  // relative translation
    std::map<std::string, NiPoint3> kPlace; // place in the model

    NiNode* Add(const char* pcName, const char* pcParent, const NiPoint3& kAt)
    {
        NiRefPtr<NiNode> spNode = new NiNode;
        spNode->SetName(pcName);
        spNode->SetTranslate(kAt);
        NiNode* pkParent = pcParent ? kBones.at(pcParent) : spRoot.get();
        pkParent->AttachChild(spNode.get());
        kBones[pcName] = spNode.get();
        kBind[pcName] = kAt;
        kPlace[pcName] = (pcParent ? kPlace.at(pcParent) : NiPoint3(0, 0, 0)).Add(kAt);
        return spNode.get();
    }
};

Skeleton NewSkeleton(const char* pcRoot)
{
    Skeleton kSkeleton;
    kSkeleton.spRoot = new NiNode;
    kSkeleton.spRoot->SetName(pcRoot);
    kSkeleton.kPlace[pcRoot] = NiPoint3(0, 0, 0);
    return kSkeleton;
}

// ---- Meshes ------------------------------------------------------------------------------------

// Triangles of boxes, each vertex bound wholly to one bone (or to none for rigid parts).
struct Mesh
{
    std::vector<NiPoint3> kPoints;
    std::vector<NiColorRGBA> kColours;
    std::vector<NiFloatPair> kUVs;
    std::vector<uint16_t> kTriangles;
    std::vector<std::string> kVertexBones;
};

// The baked shading of a face by its outward normal: up 1, front 0.9, the sides 0.78, back 0.66,
// down 0.5.
float Shade(const NiPoint3& kNormal)
{
    if (kNormal.z > 0.5f)
        return 1.0f;
    if (kNormal.z < -0.5f)
        return 0.5f;
    if (kNormal.y > 0.5f)
        return 0.9f;
    if (kNormal.y < -0.5f)
        return 0.66f;
    return 0.78f;
}

NiColorRGBA Rgb(uint32_t uiRgb, float fShade = 1.0f)
{
    return NiColorRGBA(fShade * float((uiRgb >> 16) & 0xFF) / 255.0f, fShade * float((uiRgb >> 8) & 0xFF) / 255.0f,
                       fShade * float(uiRgb & 0xFF) / 255.0f, 1.0f);
}

// A box whose bottom (z0) and top (z1) rectangles may differ: centres (x, y), half sizes; faces
// outward, each face with its own four vertices, its baked shade and the whole texture.
struct Block
{
    float fX = 0, fY = 0;   // centre of the bottom
    float fZ0 = 0, fZ1 = 1; // bottom and top heights
    float fHx0 = 1, fHy0 = 1; // bottom half sizes
    float fHx1 = 1, fHy1 = 1; // top half sizes
    float fDx = 0, fDy = 0; // top centre offset from the bottom's
};

Block Box(float fX, float fY, float fZ0, float fZ1, float fHx, float fHy)
{
    Block k;
    k.fX = fX;
    k.fY = fY;
    k.fZ0 = fZ0;
    k.fZ1 = fZ1;
    k.fHx0 = k.fHx1 = fHx;
    k.fHy0 = k.fHy1 = fHy;
    return k;
}

Block Taper(float fX, float fY, float fZ0, float fZ1, float fHx0, float fHy0, float fHx1, float fHy1)
{
    Block k = Box(fX, fY, fZ0, fZ1, fHx0, fHy0);
    k.fHx1 = fHx1;
    k.fHy1 = fHy1;
    return k;
}

// The texel every pattern keeps white: blocks of bare colour (skin, eyes) map wholly to it.
constexpr float kPlainTexel = 0.5f / 16.0f;

// A block's faces, to leave some out where another block of the figure covers them.
enum BlockFace : uint8_t
{
    kFaceBack = 1,   // -y
    kFaceRight = 2,  // +x
    kFaceFront = 4,  // +y
    kFaceLeft = 8,   // -x
    kFaceTop = 16,   // +z
    kFaceBottom = 32 // -z
};

void AddBlock(Mesh& rkMesh, const Block& k, uint32_t uiRgb, const char* pcBone, bool bPatterned = true,
              uint8_t ucLeftOut = 0)
{
    // Corners: bottom 0-3, top 4-7, counter-clockwise seen from above from (-x, -y).
    const NiPoint3 akC[8] = {
        NiPoint3(k.fX - k.fHx0, k.fY - k.fHy0, k.fZ0), NiPoint3(k.fX + k.fHx0, k.fY - k.fHy0, k.fZ0),
        NiPoint3(k.fX + k.fHx0, k.fY + k.fHy0, k.fZ0), NiPoint3(k.fX - k.fHx0, k.fY + k.fHy0, k.fZ0),
        NiPoint3(k.fX + k.fDx - k.fHx1, k.fY + k.fDy - k.fHy1, k.fZ1),
        NiPoint3(k.fX + k.fDx + k.fHx1, k.fY + k.fDy - k.fHy1, k.fZ1),
        NiPoint3(k.fX + k.fDx + k.fHx1, k.fY + k.fDy + k.fHy1, k.fZ1),
        NiPoint3(k.fX + k.fDx - k.fHx1, k.fY + k.fDy + k.fHy1, k.fZ1)};
    // Each face's corners counter-clockwise seen from outside, starting bottom-left.
    static const int s_aaiFaces[6][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}, {3, 2, 1, 0}};
    static const float s_aafUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int iFace = 0; iFace < 6; ++iFace)
    {
        if ((ucLeftOut & (1u << iFace)) != 0)
            continue;
        const int* aiFace = s_aaiFaces[iFace];
        const NiPoint3 kA = akC[aiFace[1]].Subtract(akC[aiFace[0]]);
        const NiPoint3 kB = akC[aiFace[3]].Subtract(akC[aiFace[0]]);
        NiPoint3 kNormal = kA.Cross(kB);
        if (kNormal.Length() <= 0.0f)
            continue;
        kNormal.Unitize();
        const NiColorRGBA kColour = Rgb(uiRgb, Shade(kNormal));
        const uint16_t usFirst = uint16_t(rkMesh.kPoints.size());
        for (int i = 0; i < 4; ++i)
        {
            rkMesh.kPoints.push_back(akC[aiFace[i]]);
            rkMesh.kColours.push_back(kColour);
            rkMesh.kUVs.push_back(bPatterned ? NiFloatPair{s_aafUV[i][0], s_aafUV[i][1]}
                                             : NiFloatPair{kPlainTexel, kPlainTexel});
            rkMesh.kVertexBones.push_back(pcBone ? pcBone : "");
        }
        for (uint16_t usIndex : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(0), uint16_t(2), uint16_t(3)})
            rkMesh.kTriangles.push_back(uint16_t(usFirst + usIndex));
    }
}

// The mesh as one shape (rigid: in the coordinates it was built in).
NiRefPtr<NiTriShape> ToShape(const Mesh& kMesh, const char* pcName)
{
    const size_t uiCount = kMesh.kPoints.size();
    auto* pkPoints = new NiPoint3[uiCount];
    auto* pkColours = new NiColorRGBA[uiCount];
    auto* pkUVs = new NiFloatPair[uiCount];
    std::copy(kMesh.kPoints.begin(), kMesh.kPoints.end(), pkPoints);
    std::copy(kMesh.kColours.begin(), kMesh.kColours.end(), pkColours);
    std::copy(kMesh.kUVs.begin(), kMesh.kUVs.end(), pkUVs);
    auto* pusTriangles = new uint16_t[kMesh.kTriangles.size()];
    std::copy(kMesh.kTriangles.begin(), kMesh.kTriangles.end(), pusTriangles);
    NiRefPtr<NiTriShape> spShape(new NiTriShape(uint16_t(uiCount), pkPoints, nullptr, pkColours, pkUVs, 1, 0,
                                                uint16_t(kMesh.kTriangles.size() / 3), pusTriangles));
    spShape->SetName(pcName);
    return spShape;
}

// The mesh skinned to the skeleton's bones it names, each vertex wholly to its bone.
NiRefPtr<NiTriShape> ToSkinnedShape(const Mesh& kMesh, const char* pcName, Skeleton& rkSkeleton)
{
    NiRefPtr<NiTriShape> spShape = ToShape(kMesh, pcName);
    std::vector<std::string> kUsed;
    for (const std::string& kBone : kMesh.kVertexBones)
        if (std::find(kUsed.begin(), kUsed.end(), kBone) == kUsed.end())
            kUsed.push_back(kBone);
    NiRefPtr<NiSkinData> spData = new NiSkinData;
    std::unique_ptr<NiSkinData::BoneData[]> spBones(new NiSkinData::BoneData[kUsed.size()]);
    std::vector<NiAVObject*> kBoneNodes;
    for (size_t b = 0; b < kUsed.size(); ++b)
    {
        const NiPoint3 kPlace = rkSkeleton.kPlace.at(kUsed[b]);
        kBoneNodes.push_back(rkSkeleton.kBones.at(kUsed[b]));
        NiSkinData::BoneData& rkBone = spBones[b];
        rkBone.m_kSkinToBone.m_kTranslate = NiPoint3(-kPlace.x, -kPlace.y, -kPlace.z);
        std::vector<NiSkinData::BoneVertData> kWeights;
        NiPoint3 kMin(1e9f, 1e9f, 1e9f), kMax(-1e9f, -1e9f, -1e9f);
        for (size_t v = 0; v < kMesh.kPoints.size(); ++v)
            if (kMesh.kVertexBones[v] == kUsed[b])
            {
                kWeights.push_back({uint16_t(v), 1.0f});
                const NiPoint3& p = kMesh.kPoints[v];
                kMin = NiPoint3(std::min(kMin.x, p.x), std::min(kMin.y, p.y), std::min(kMin.z, p.z));
                kMax = NiPoint3(std::max(kMax.x, p.x), std::max(kMax.y, p.y), std::max(kMax.z, p.z));
            }
        // The bound in the bone's space, so that the figure is not culled away.
        const NiPoint3 kCentre((kMin.x + kMax.x) * 0.5f, (kMin.y + kMax.y) * 0.5f, (kMin.z + kMax.z) * 0.5f);
        rkBone.m_kBound.m_kCenter = kCentre.Subtract(kPlace);
        rkBone.m_kBound.m_fRadius = kMax.Subtract(kCentre).Length() + 0.01f;
        rkBone.m_usVerts = uint16_t(kWeights.size());
        rkBone.m_spBoneVertData.reset(new NiSkinData::BoneVertData[kWeights.size()]);
        std::copy(kWeights.begin(), kWeights.end(), rkBone.m_spBoneVertData.get());
    }
    spData->SetBoneData(uint32_t(kUsed.size()), std::move(spBones));
    NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spData.get(), rkSkeleton.spRoot.get(), kBoneNodes.data());
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    if (spPartition->MakePartitions(static_cast<NiTriBasedGeomData*>(spShape->GetModelData()), spData.get(), 4, 4, true))
        spSkin->SetSkinPartition(spPartition.get());
    spShape->SetSkinInstance(spSkin.get());
    return spShape;
}

// ---- Textures and shading ----------------------------------------------------------------------

enum class Pattern
{
    Weave,   // cloth: a fine cross weave
    Plates,  // armour: plates with dark seams
    Speckle, // moss or fur: scattered darker flecks
    Plain,
};

// A 16 x 16 grey texture kept inside the scene file; the vertex colours give the hue. Most texels
// are white, so that faces looking up keep their exact colour.
NiRefPtr<NiSourceTexture> PatternTexture(Pattern ePattern)
{
    constexpr uint32_t kSide = 16;
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSide, kSide, PixelFormatDesc::RGBA32));
    uint8_t* pucPixels = spPixels->GetPixels();
    uint32_t uiSeed = 0x2468ACE1u;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            uiSeed = uiSeed * 1103515245u + 12345u;
            uint8_t ucValue = 255;
            switch (ePattern)
            {
            case Pattern::Weave:
                ucValue = ((x + y) % 4 == 0 || (x + kSide - y) % 4 == 0) ? 214 : 255;
                break;
            case Pattern::Plates:
                ucValue = (y % 8 == 7 || (x % 8 == 0 && y % 16 < 8) || (x % 8 == 4 && y % 16 >= 8)) ? 120 : 255;
                break;
            case Pattern::Speckle:
                ucValue = ((uiSeed >> 16) % 7 == 0) ? 150 : 255;
                break;
            case Pattern::Plain:
                break;
            }
            if (x == 0 && y == 0)
                ucValue = 255;
            uint8_t* pucPixel = pucPixels + 4 * (y * kSide + x);
            pucPixel[0] = pucPixel[1] = pucPixel[2] = ucValue;
            pucPixel[3] = 255;
        }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// Vertex colours as the emissive colour (the baked shading shows without lights), and the
// texture as the base map (none: the vertex colours alone).
void Dress(NiAVObject* pkShape, NiSourceTexture* pkTexture)
{
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    pkShape->AttachProperty(spColours.get());
    if (pkTexture == nullptr)
        return;
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(pkTexture);
    pkShape->AttachProperty(spTexturing.get());
}

// A plain pattern leaves the part untextured; any other gives the part its own pattern texture.
void Dress(NiAVObject* pkShape, Pattern ePattern)
{
    Dress(pkShape, ePattern == Pattern::Plain ? nullptr : PatternTexture(ePattern).get());
}

// ---- Files -------------------------------------------------------------------------------------


NiNode* Point(const char* pcName, NiNode* pkParent, const NiPoint3& kAt)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    spNode->SetName(pcName);
    spNode->SetTranslate(kAt);
    pkParent->AttachChild(spNode.get());
    return spNode.get();
}

// The pick volume on the root: a box the world's clicks test in place of the triangles.
void AddPickBox(NiNode* pkRoot, const NiPoint3& kCentre, float fHalfX, float fHalfY, float fHalfZ)
{
    auto* pkData = new NiCollisionData(pkRoot);
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    const float afExtent[3] = {fHalfX, fHalfY, fHalfZ};
    pkData->SetModelABV(new NiBoxVolume(afExtent, kCentre, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
}

// ---- Sequences ---------------------------------------------------------------------------------

// One bone's keys: rotations about an axis (degrees) and, optionally, translations.
struct Track
{
    std::string kBone;
    NiPoint3 kAxis = NiPoint3(1, 0, 0);
    std::vector<std::pair<float, float>> kAngles;     // (time, degrees)
    std::vector<std::pair<float, NiPoint3>> kOffsets; // (time, offset from the bind translation)
};

struct Motion
{
    const char* pcName;
    float fLength;
    bool bClamp = false;
    std::vector<Track> kTracks;
    std::vector<std::pair<float, std::string>> kTextKeys;
};

// Every bone of the skeleton keyed: the motion's tracks, the bind pose for the others (so that
// no bone keeps the pose of the sequence before).
NiRefPtr<NiControllerSequence> BuildSequence(const Motion& kMotion, const Skeleton& kSkeleton)
{
    std::vector<Track> kTracks = kMotion.kTracks;
    for (const auto& kBone : kSkeleton.kBind)
    {
        const std::string& kName = kBone.first;
        if (std::none_of(kTracks.begin(), kTracks.end(), [&kName](const Track& t) { return t.kBone == kName; }))
            kTracks.push_back(Track{kName, NiPoint3(1, 0, 0), {}, {}});
    }
    NiRefPtr<NiControllerSequence> spSequence =
        new NiControllerSequence(kMotion.pcName, uint32_t(kTracks.size()), 1);
    for (const Track& kTrack : kTracks)
    {
        const NiPoint3 kBind = kSkeleton.kBind.at(kTrack.kBone);
        NiControllerSequence::IDTag kTag;
        kTag.m_spPalette = spSequence->GetStringPalette();
        kTag.m_aiOffsets[NiControllerSequence::IDTag::OBJECT_NAME] = kTag.m_spPalette->AddString(kTrack.kBone.c_str());
        kTag.m_aiOffsets[NiControllerSequence::IDTag::CONTROLLER_TYPE] =
            kTag.m_spPalette->AddString("NiTransformController");
        NiRefPtr<NiTransformInterpolator> spInterpolator;
        if (kTrack.kAngles.size() <= 1 && kTrack.kOffsets.size() <= 1)
        {
            NiQuaternion kRotation(1, 0, 0, 0);
            if (!kTrack.kAngles.empty())
                kRotation.FromAngleAxis(Rad(kTrack.kAngles[0].second), kTrack.kAxis);
            const NiPoint3 kAt = kTrack.kOffsets.empty() ? kBind : kBind.Add(kTrack.kOffsets[0].second);
            spInterpolator = new NiTransformInterpolator(kAt, kRotation, 1.0f);
        }
        else
        {
            NiRefPtr<NiTransformData> spData = new NiTransformData;
            std::vector<std::pair<float, NiPoint3>> kOffsets = kTrack.kOffsets;
            if (kOffsets.empty())
                kOffsets.push_back({0.0f, NiPoint3(0, 0, 0)});
            auto* pkPos = static_cast<PosKey*>(KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_POS, LINKEY)](uint32_t(kOffsets.size())));
            for (size_t i = 0; i < kOffsets.size(); ++i)
                pkPos[i] = PosKey{kOffsets[i].first, kBind.Add(kOffsets[i].second)};
            spData->ReplacePositionKeys(pkPos, uint32_t(kOffsets.size()), LINKEY);
            std::vector<std::pair<float, float>> kAngles = kTrack.kAngles;
            if (kAngles.empty())
                kAngles.push_back({0.0f, 0.0f});
            auto* pkRot = static_cast<RotKey*>(KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_ROT, LINKEY)](uint32_t(kAngles.size())));
            for (size_t i = 0; i < kAngles.size(); ++i)
            {
                NiQuaternion kRotation;
                kRotation.FromAngleAxis(Rad(kAngles[i].second), kTrack.kAxis);
                pkRot[i] = RotKey{kAngles[i].first, kRotation};
            }
            spData->ReplaceRotationKeys(pkRot, uint32_t(kAngles.size()), LINKEY);
            spInterpolator = new NiTransformInterpolator(spData.get());
        }
        spSequence->AddInterpolator(spInterpolator.get(), kTag);
    }
    spSequence->SetKeyTimeRange(0.0f, kMotion.fLength);
    if (kMotion.bClamp)
        spSequence->SetCycleType(NiControllerSequence::CLAMP);
    std::vector<TextKey> kKeys;
    kKeys.emplace_back(0.0f, "start");
    for (const auto& [fTime, kText] : kMotion.kTextKeys)
        kKeys.emplace_back(fTime, kText.c_str());
    kKeys.emplace_back(kMotion.fLength, "end");
    NiRefPtr<NiTextKeyExtraData> spKeys = new NiTextKeyExtraData;
    spKeys->SetKeys(kKeys.data(), uint32_t(kKeys.size()));
    spSequence->SetTextKeys(spKeys.get());
    return spSequence;
}

// An action text key: "!", the check character of the sequence's action records, the kind
// ('E' effect, 'S' sound) and the slot digit.
std::string ActionKey(int32_t iSequenceId, char cKind, int iSlot)
{
    ActionRecord kRecord;
    kRecord.usTextKeyCheck = uint16_t(iSequenceId & 0xFFFF);
    return std::string("!") + kRecord.GetTextKeyCheckChar() + cKind + char('0' + iSlot);
}

// A swing of a bone about x through the angles at even times over the length (the last equals the
// first for a loop).
Track Swing(const char* pcBone, float fLength, std::initializer_list<float> kDegrees, NiPoint3 kAxis = NiPoint3(1, 0, 0))
{
    Track kTrack;
    kTrack.kBone = pcBone;
    kTrack.kAxis = kAxis;
    const size_t uiCount = kDegrees.size();
    size_t i = 0;
    for (float fDegrees : kDegrees)
        kTrack.kAngles.push_back({uiCount > 1 ? fLength * float(i++) / float(uiCount - 1) : 0.0f, fDegrees});
    return kTrack;
}

Track Shift(Track kTrack, float fLength, std::initializer_list<NiPoint3> kOffsets)
{
    const size_t uiCount = kOffsets.size();
    size_t i = 0;
    for (const NiPoint3& kOffset : kOffsets)
        kTrack.kOffsets.push_back({uiCount > 1 ? fLength * float(i++) / float(uiCount - 1) : 0.0f, kOffset});
    return kTrack;
}

// ---- Human figures -----------------------------------------------------------------------------

struct HumanStyle
{
    uint32_t uiSkin = 0xF0C8A0;
    uint32_t uiTunic = 0xB02820;
    uint32_t uiTrim = 0xD8B040;
    uint32_t uiLegs = 0x4A3A30;
    uint32_t uiBoots = 0x3A2418;
    uint32_t uiSleeve = 0xB02820; // upper arms
    uint32_t uiGlove = 0xF0C8A0;  // forearms
    float fShoulder = 5.0f;       // torso half width at the shoulders
    float fWaist = 3.6f;
    float fDepth = 2.6f;
    float fLimb = 1.5f;           // half thickness of the upper arm and thigh
    float fPad = 0.0f;            // shoulder pads' half size (0: none)
    bool bCape = false;
    bool bQuiver = false;
    bool bRobe = false;
    bool bHood = false;
    Pattern eCloth = Pattern::Weave;
};

HumanStyle StyleOf(uint8_t ucLine, bool bMale)
{
    HumanStyle k;
    switch (ucLine)
    {
    case 1: // the fighter: broad, red, bare forearms, big brass pads
        k.uiTunic = k.uiSleeve = 0xB02820;
        k.uiTrim = 0xC89A38;
        k.fShoulder = 5.6f;
        k.fLimb = 1.7f;
        k.fPad = 2.5f;
        break;
    case 8: // the knight: steel plates, blue, a cape
        k.uiTunic = 0x5070B0;
        k.uiSleeve = 0xA8B0BC;
        k.uiGlove = 0xA8B0BC;
        k.uiTrim = 0xE0E4EA;
        k.uiLegs = 0x8890A0;
        k.uiBoots = 0x606878;
        k.fShoulder = 5.3f;
        k.fDepth = 2.9f;
        k.fPad = 2.2f;
        k.bCape = true;
        k.eCloth = Pattern::Plates;
        break;
    case 15: // the ranger: slim, green and brown, hood, quiver
        k.uiTunic = k.uiSleeve = 0x3C7A34;
        k.uiTrim = 0x8A5A2C;
        k.uiLegs = 0x6A4A2A;
        k.uiGlove = 0x8A5A2C;
        k.fShoulder = 4.5f;
        k.fWaist = 3.2f;
        k.fLimb = 1.3f;
        k.bQuiver = true;
        k.bHood = true;
        break;
    default: // the sorcerer: a long violet robe, wide sleeves
        k.uiTunic = k.uiSleeve = 0x6A3AA0;
        k.uiTrim = 0xE8C850;
        k.uiLegs = 0x6A3AA0;
        k.uiBoots = 0x2A1C3A;
        k.fShoulder = 4.4f;
        k.fWaist = 3.4f;
        k.fLimb = 1.35f;
        k.bRobe = true;
        break;
    }
    if (!bMale)
    {
        k.fShoulder -= 0.7f;
        k.fWaist -= 0.5f;
        k.fLimb -= 0.15f;
        k.fPad *= 0.8f;
    }
    return k;
}

// Bone places of the human skeleton (feet at the root, z up, facing +y, +x the figure's right).
struct HumanFrame
{
    float fHip = 22.0f;   // pelvis height
    float fArmX = 7.0f;   // shoulder joints' distance from the middle
    float fHipX = 2.8f;
};

HumanFrame FrameOf(const HumanStyle& kStyle)
{
    HumanFrame k;
    k.fArmX = kStyle.fShoulder + kStyle.fLimb + 0.7f;
    return k;
}

Skeleton HumanSkeleton(const char* pcRoot, const HumanFrame& kFrame)
{
    Skeleton k = NewSkeleton(pcRoot);
    k.Add("Pelvis", nullptr, NiPoint3(0, 0, kFrame.fHip));
    k.Add("Spine", "Pelvis", NiPoint3(0, 0, 2));
    k.Add("Head", "Spine", NiPoint3(0, 0, 11));
    k.Add("LArm", "Spine", NiPoint3(-kFrame.fArmX, 0, 8));
    k.Add("LForearm", "LArm", NiPoint3(0, 0, -7));
    k.Add("LHand", "LForearm", NiPoint3(0, 0, -6.5f));
    k.Add("RArm", "Spine", NiPoint3(kFrame.fArmX, 0, 8));
    k.Add("RForearm", "RArm", NiPoint3(0, 0, -7));
    k.Add("RHand", "RForearm", NiPoint3(0, 0, -6.5f));
    k.Add("LThigh", "Pelvis", NiPoint3(-kFrame.fHipX, 0, -1));
    k.Add("LCalf", "LThigh", NiPoint3(0, 0, -10));
    k.Add("LFoot", "LCalf", NiPoint3(0, 0, -9));
    k.Add("RThigh", "Pelvis", NiPoint3(kFrame.fHipX, 0, -1));
    k.Add("RCalf", "RThigh", NiPoint3(0, 0, -10));
    k.Add("RFoot", "RCalf", NiPoint3(0, 0, -9));
    return k;
}

// The places the model code hangs parts on (by name), below their bones.
void AddAttachPoints(Skeleton& k)
{
    NiNode* pkHead = k.kBones.at("Head");
    NiNode* pkSpine = k.kBones.at("Spine");
    NiNode* pkPelvis = k.kBones.at("Pelvis");
    Point("HatAcc", pkHead, NiPoint3(0, 0, 8.5f));
    Point("HairLink", pkHead, NiPoint3(0, 0, 0));
    Point("FaceLink", pkHead, NiPoint3(0, 3.5f, 4));
    Point("#Face", pkHead, NiPoint3(0, 0, 0));
    Point("Eye", pkHead, NiPoint3(0, 3.5f, 4.5f));
    Point("Mouth", pkHead, NiPoint3(0, 3.5f, 2.2f));
    Point("Chest", pkSpine, NiPoint3(0, 3, 6));
    Point("Back", pkSpine, NiPoint3(0, -3, 6));
    Point("Belt", pkSpine, NiPoint3(0, 0, -1));
    Point("Tail", pkPelvis, NiPoint3(0, -3, 0));
    Point("LeftShoulder", k.kBones.at("LArm"), NiPoint3(0, 0, 1));
    Point("RightShoulder", k.kBones.at("RArm"), NiPoint3(0, 0, 1));
    Point("LeftUpperArm", k.kBones.at("LArm"), NiPoint3(0, 0, -3.5f));
    Point("RightUpperArm", k.kBones.at("RArm"), NiPoint3(0, 0, -3.5f));
    Point("LeftBracelet", k.kBones.at("LForearm"), NiPoint3(0, 0, -4));
    Point("RightBracelet", k.kBones.at("RForearm"), NiPoint3(0, 0, -4));
    Point("Shield", k.kBones.at("LForearm"), NiPoint3(-1.8f, 0, -3));
    Point("Weapon", k.kBones.at("RHand"), NiPoint3(0, 0.5f, -1));
    Point("LeftThigh", k.kBones.at("LThigh"), NiPoint3(0, 0, -5));
    Point("RightThigh", k.kBones.at("RThigh"), NiPoint3(0, 0, -5));
    Point("LeftCalf", k.kBones.at("LCalf"), NiPoint3(0, 0, -4));
    Point("RightCalf", k.kBones.at("RCalf"), NiPoint3(0, 0, -4));
    Point("LeftShoesAcc", k.kBones.at("LFoot"), NiPoint3(0, 1, 0));
    Point("RightShoesAcc", k.kBones.at("RFoot"), NiPoint3(0, 1, 0));
}

// The three part meshes: Body (torso, head, arms), Leg (hips, legs, a robe's skirt), Shoes.
struct HumanParts
{
    Mesh kBody, kLeg, kShoes;
};

// The levels of detail a figure carries: 0 near, 1 from 200 units, 2 from 500 (the character's
// level-of-detail distances).
constexpr int kDetailLevels = 3;

// The figure's part meshes at a level of detail. Level 0 is every block whole. Level 1 looks the
// same: it leaves out the faces that lie inside another block of the figure in its rest pose (the
// neck's top under the head, the back of the eyes and mouth inside the head, an upper arm's top
// under its shoulder pad, the tops of the forearms, hands and calves inside the limb above them),
// which the depth test hides anyway but the rasteriser shades.
// Level 2, for figures a few dozen pixels tall, also leaves out the eyes, the mouth and the neck.
HumanParts BuildHuman(const HumanStyle& s, const HumanFrame& f, int iLevel = 0)
{
    HumanParts k;
    const uint8_t ucInside = iLevel >= 1 ? kFaceTop : 0; // a top face inside the block above it
    const bool bFaceDetails = iLevel < 2;
    const float fWaistZ = f.fHip - 1.0f;
    const float fShoulderZ = f.fHip + 12.0f;
    // Torso, belt, collar.
    AddBlock(k.kBody, Taper(0, 0, fWaistZ, fShoulderZ, s.fWaist, s.fDepth * 0.9f, s.fShoulder, s.fDepth), s.uiTunic,
             "Spine");
    AddBlock(k.kBody, Box(0, 0, fWaistZ - 0.3f, fWaistZ + 1.4f, s.fWaist + 0.3f, s.fDepth * 0.9f + 0.3f), s.uiTrim, "Spine");
    if (bFaceDetails || s.bHood)
        AddBlock(k.kBody, Box(0, 0, fShoulderZ - 0.2f, fShoulderZ + 1.2f, s.bHood ? 2.6f : 1.4f, s.bHood ? 2.4f : 1.3f),
                 s.bHood ? s.uiTrim : s.uiSkin, "Head", s.bHood, ucInside);
    // Head with eyes and a mouth on its front (+y).
    const float fHeadZ0 = fShoulderZ + 1.0f, fHeadZ1 = fHeadZ0 + 7.6f;
    AddBlock(k.kBody, Box(0, 0.2f, fHeadZ0, fHeadZ1, 3.1f, 3.3f), s.uiSkin, "Head", false);
    const uint8_t ucBackInHead = iLevel >= 1 ? kFaceBack : 0;
    if (bFaceDetails)
    {
        for (float fEyeX : {-1.3f, 1.3f})
            AddBlock(k.kBody, Box(fEyeX, 3.5f, fHeadZ0 + 3.9f, fHeadZ0 + 5.0f, 0.5f, 0.12f), 0x202028, "Head", false,
                     ucBackInHead);
        AddBlock(k.kBody, Box(0, 3.5f, fHeadZ0 + 1.6f, fHeadZ0 + 2.1f, 0.9f, 0.1f), 0xA04040, "Head", false, ucBackInHead);
    }
    // Arms: upper arm (sleeve), forearm (skin or glove), hand.
    for (int iSide : {-1, 1})
    {
        const char* pcArm = iSide < 0 ? "LArm" : "RArm";
        const char* pcForearm = iSide < 0 ? "LForearm" : "RForearm";
        const char* pcHand = iSide < 0 ? "LHand" : "RHand";
        const float fX = float(iSide) * f.fArmX;
        const float fTop = fShoulderZ - 1.0f;
        AddBlock(k.kBody, Box(fX, 0, fTop - 7.2f, fTop + 0.6f, s.fLimb, s.fLimb), s.uiSleeve, pcArm, true,
                 s.fPad > 0.0f ? ucInside : 0);
        if (s.fPad > 0.0f)
            AddBlock(k.kBody, Taper(fX, 0, fTop - 2.2f, fTop + 1.4f, s.fPad, s.fPad * 0.9f, s.fPad * 0.8f, s.fPad * 0.7f),
                     s.uiTrim, pcArm);
        if (s.bRobe)
            // Wide sleeves opening toward the hands.
            AddBlock(k.kBody, Taper(fX, 0, fTop - 13.6f, fTop - 7.0f, s.fLimb + 1.0f, s.fLimb + 1.0f, s.fLimb * 0.85f,
                                    s.fLimb * 0.85f),
                     s.uiTunic, pcForearm);
        else
            AddBlock(k.kBody, Box(fX, 0, fTop - 13.6f, fTop - 7.0f, s.fLimb * 0.85f, s.fLimb * 0.85f), s.uiGlove, pcForearm,
                     s.uiGlove != s.uiSkin, ucInside);
        AddBlock(k.kBody, Box(fX, 0.2f, fTop - 15.6f, fTop - 13.5f, s.fLimb * 0.75f, s.fLimb * 0.8f), s.uiSkin, pcHand, false,
                 s.bRobe ? 0 : ucInside);
    }
    if (s.bCape)
        AddBlock(k.kBody, Taper(0, -s.fDepth - 0.5f, f.fHip - 10.0f, fShoulderZ + 0.5f, s.fShoulder + 0.8f, 0.3f,
                                s.fShoulder - 0.2f, 0.3f),
                 0x283C78, "Spine");
    if (s.bQuiver)
    {
        Block kQuiver = Box(2.0f, -s.fDepth - 1.2f, f.fHip + 1.0f, fShoulderZ + 3.0f, 1.1f, 1.1f);
        kQuiver.fDx = -3.0f;
        AddBlock(k.kBody, kQuiver, 0x6A4020, "Spine");
    }
    // Hips and legs.
    AddBlock(k.kLeg, Box(0, 0, f.fHip - 3.5f, f.fHip, s.fWaist + 0.1f, s.fDepth * 0.9f), s.uiLegs, "Pelvis");
    for (int iSide : {-1, 1})
    {
        const float fX = float(iSide) * f.fHipX;
        AddBlock(k.kLeg, Taper(fX, 0, f.fHip - 11.0f, f.fHip - 1.0f, s.fLimb * 0.9f, s.fLimb * 0.95f, s.fLimb * 1.05f,
                               s.fLimb * 1.05f),
                 s.uiLegs, iSide < 0 ? "LThigh" : "RThigh");
        AddBlock(k.kLeg, Box(fX, 0, 2.4f, f.fHip - 10.8f, s.fLimb * 0.85f, s.fLimb * 0.85f), s.uiLegs,
                 iSide < 0 ? "LCalf" : "RCalf", true, ucInside);
        // Bare colour: the shoes map wholly to the figure's white texel.
        AddBlock(k.kShoes, Box(fX, 0.9f, 0.0f, 2.6f, s.fLimb * 0.9f, 2.2f), s.uiBoots, iSide < 0 ? "LFoot" : "RFoot",
                 false);
    }
    if (s.bRobe)
        // The robe's skirt, widening down to the shins, parted at the front between the legs.
        for (int iSide : {-1, 1})
            AddBlock(k.kLeg, Taper(float(iSide) * 2.1f, 0, 6.0f, f.fHip - 1.5f, 2.3f, s.fDepth + 0.9f, 1.9f, s.fDepth),
                     s.uiTunic, iSide < 0 ? "LThigh" : "RThigh");
    return k;
}

// The figure's levels of detail: the bone level controller on the root (marked as the bone root
// the model code looks for), every bone updated at every level (all in the last bone set), and
// per level the shapes it shows with their skins. The file starts at level 0: the shapes of the
// other levels are hidden.
void AddDetailLevels(Skeleton& rkSkeleton, const std::vector<std::vector<NiTriShape*>>& kLevels)
{
    NiRefPtr<NiBoneLODController> spLevels = new NiBoneLODController;
    std::vector<NiAVObject*> kBones;
    for (const auto& [kName, pkBone] : rkSkeleton.kBones)
        kBones.push_back(pkBone);
    spLevels->SetBoneSet(uint32_t(kLevels.size() - 1), kBones);
    std::vector<NiGeometry*> kAll;
    for (size_t uiLevel = 0; uiLevel < kLevels.size(); ++uiLevel)
    {
        std::vector<NiBoneLODController::ShapePair> kPairs;
        for (NiTriShape* pkShape : kLevels[uiLevel])
        {
            NiBoneLODController::ShapePair kPair;
            kPair.m_pkShape = pkShape;
            kPair.m_spSkin = pkShape->GetSkinInstance();
            kPairs.push_back(kPair);
            kAll.push_back(pkShape);
        }
        spLevels->SetShapeSet(uint32_t(uiLevel), kPairs);
    }
    spLevels->SetShapes(kAll);
    spLevels->SetLODCount(uint32_t(kLevels.size()));
    spLevels->SetTarget(rkSkeleton.spRoot.get());
    rkSkeleton.spRoot->AddExtraData(new NiStringExtraData("NiBoneLOD#BoneRoot"));
    spLevels->SetBoneLOD(0);
}

// The part meshes at each level of detail below the root's "LOD0" to "LOD2", each level with its
// "Body", "Leg" and "Shoes" nodes (the groups the model code swaps equipment sets in).
void AttachParts(Skeleton& rkSkeleton, const std::function<HumanParts(int)>& kBuild, Pattern eCloth)
{
    // One texture sheet for the figure's parts: the cloth pattern, whose corner texel every
    // pattern keeps white, carries the bare-coloured blocks (skin, eyes, the shoes) too. Parts
    // sharing one texture draw one after the other without a texture change.
    const NiRefPtr<NiSourceTexture> spSheet = PatternTexture(eCloth);
    std::vector<std::vector<NiTriShape*>> kLevels;
    for (int iLevel = 0; iLevel < kDetailLevels; ++iLevel)
    {
        const HumanParts kParts = kBuild(iLevel);
        const struct
        {
            const char* pcPart;
            const Mesh* pkMesh;
        } akParts[] = {{"Body", &kParts.kBody}, {"Leg", &kParts.kLeg}, {"Shoes", &kParts.kShoes}};
        NiRefPtr<NiNode> spGroup = new NiNode;
        spGroup->SetName(("LOD" + std::to_string(iLevel)).c_str());
        rkSkeleton.spRoot->AttachChild(spGroup.get());
        kLevels.emplace_back();
        for (const auto& kPart : akParts)
        {
            NiRefPtr<NiNode> spNode = new NiNode;
            spNode->SetName(kPart.pcPart);
            spGroup->AttachChild(spNode.get());
            NiRefPtr<NiTriShape> spShape =
                ToSkinnedShape(*kPart.pkMesh, (std::string(kPart.pcPart) + "Geom").c_str(), rkSkeleton);
            Dress(spShape.get(), spSheet.get());
            spNode->AttachChild(spShape.get());
            kLevels.back().push_back(spShape.get());
        }
    }
    AddDetailLevels(rkSkeleton, kLevels);
}

// The human sequences. The limbs swing about x: a positive angle swings a hanging limb forward
// (+y) and lifts a forearm.
std::vector<Motion> HumanMotions(bool bMale)
{
    std::vector<Motion> k;
    const float fSway = bMale ? 3.0f : 4.0f;
    // Idle: breathing, a slight sway of the arms.
    k.push_back(Motion{"Stand", 2.0f, false,
                       {Shift(Swing("Spine", 2.0f, {0, 1.5f, 0}), 2.0f, {NiPoint3(0, 0, 0), NiPoint3(0, 0, 0.3f), NiPoint3(0, 0, 0)}),
                        Swing("LArm", 2.0f, {-fSway, -fSway * 2.0f, -fSway}, NiPoint3(0, 1, 0)),
                        Swing("RArm", 2.0f, {fSway, fSway * 2.0f, fSway}, NiPoint3(0, 1, 0)),
                        Swing("LForearm", 2.0f, {8, 12, 8}), Swing("RForearm", 2.0f, {8, 12, 8})},
                       {}});
    // Walk: legs and arms swing in opposition, the body bobs.
    k.push_back(Motion{"Walk", 1.0f, false,
                       {Shift(Swing("Pelvis", 1.0f, {0, 0, 0, 0, 0}), 1.0f,
                              {NiPoint3(0, 0, 0), NiPoint3(0, 0, 0.6f), NiPoint3(0, 0, 0), NiPoint3(0, 0, 0.6f), NiPoint3(0, 0, 0)}),
                        Swing("LThigh", 1.0f, {28, 0, -28, 0, 28}), Swing("RThigh", 1.0f, {-28, 0, 28, 0, -28}),
                        Swing("LCalf", 1.0f, {-5, -30, -10, -5, -5}), Swing("RCalf", 1.0f, {-10, -5, -5, -30, -10}),
                        Swing("LArm", 1.0f, {-22, 0, 22, 0, -22}), Swing("RArm", 1.0f, {22, 0, -22, 0, 22}),
                        Swing("LForearm", 1.0f, {10, 10, 20, 10, 10}), Swing("RForearm", 1.0f, {20, 10, 10, 10, 20})},
                       {}});
    // Run: longer strides, bent arms, leaning forward.
    k.push_back(Motion{"Run", 0.6f, false,
                       {Shift(Swing("Spine", 0.6f, {12, 12}), 0.6f, {NiPoint3(0, 0, 0)}),
                        Shift(Swing("Pelvis", 0.6f, {0, 0, 0, 0, 0}), 0.6f,
                              {NiPoint3(0, 0, -0.5f), NiPoint3(0, 0, 1.0f), NiPoint3(0, 0, -0.5f), NiPoint3(0, 0, 1.0f), NiPoint3(0, 0, -0.5f)}),
                        Swing("LThigh", 0.6f, {50, 0, -40, 0, 50}), Swing("RThigh", 0.6f, {-40, 0, 50, 0, -40}),
                        Swing("LCalf", 0.6f, {-20, -70, -30, -10, -20}), Swing("RCalf", 0.6f, {-30, -10, -20, -70, -30}),
                        Swing("LArm", 0.6f, {-40, 0, 40, 0, -40}), Swing("RArm", 0.6f, {40, 0, -40, 0, 40}),
                        Swing("LForearm", 0.6f, {70, 70, 70}), Swing("RForearm", 0.6f, {70, 70, 70})},
                       {}});
    // The jump's take-off: knees bend and both arms swing up; the feet leave the ground at "Jump".
    k.push_back(Motion{"JumpStart", 0.4f, true,
                       {Swing("LThigh", 0.4f, {0, 35, 0}), Swing("RThigh", 0.4f, {0, 35, 0}),
                        Swing("LCalf", 0.4f, {0, -60, 0}), Swing("RCalf", 0.4f, {0, -60, 0}),
                        Swing("LArm", 0.4f, {0, -30, 60}), Swing("RArm", 0.4f, {0, -30, 60})},
                       {{0.15f, "Jump"}}});
    // Attack: the right arm draws back over the shoulder and strikes down and forward.
    k.push_back(Motion{"Attack", 0.8f, false,
                       {Swing("Spine", 0.8f, {0, -8, 10, 4, 0}, NiPoint3(0, 0, 1)),
                        Swing("RArm", 0.8f, {0, 150, 40, 20, 0}), Swing("RForearm", 0.8f, {10, 40, 0, 10, 10}),
                        Swing("LArm", 0.8f, {0, 20, -10, 0, 0}), Swing("LThigh", 0.8f, {0, 10, 20, 10, 0}),
                        Swing("RThigh", 0.8f, {0, -10, -15, -5, 0})},
                       {{0.35f, ActionKey(sample_char::kAttackSequence, 'E', 0)},
                        {0.4f, "Hit"},
                        {0.4f, ActionKey(sample_char::kAttackSequence, 'S', 0)}}});
    // Cast: both hands rise forward and up, hold, and come down.
    k.push_back(Motion{"Cast", 1.0f, false,
                       {Swing("LArm", 1.0f, {0, 80, 150, 150, 0}), Swing("RArm", 1.0f, {0, 80, 150, 150, 0}),
                        Swing("LForearm", 1.0f, {10, 30, 10, 10, 10}), Swing("RForearm", 1.0f, {10, 30, 10, 10, 10}),
                        Swing("Head", 1.0f, {0, -10, -15, -10, 0}), Swing("Spine", 1.0f, {0, -4, -6, -4, 0})},
                       {{0.25f, ActionKey(kCastSequences[0], 'E', 0)},
                        {0.5f, ActionKey(kCastSequences[0], 'S', 0)},
                        {0.6f, "Hit"}}});
    // Hit: a jolt backwards.
    k.push_back(Motion{"Hit", 0.5f, false,
                       {Swing("Spine", 0.5f, {0, -18, -8, 0}), Swing("Head", 0.5f, {0, -15, -5, 0}),
                        Swing("LArm", 0.5f, {0, -25, -10, 0}), Swing("RArm", 0.5f, {0, -25, -10, 0}),
                        Swing("LForearm", 0.5f, {10, 40, 20, 10}), Swing("RForearm", 0.5f, {10, 40, 20, 10})},
                       {{0.0f, ActionKey(kHitSequence, 'S', 0)}}});
    // Die: the knees give way and the body falls on its back, and stays.
    k.push_back(Motion{"Die", 1.2f, true,
                       {Shift(Swing("Pelvis", 1.2f, {0, -10, 70, 90, 90}), 1.2f,
                              {NiPoint3(0, 0, 0), NiPoint3(0, 0, -6), NiPoint3(0, -4, -15), NiPoint3(0, -5, -19.5f), NiPoint3(0, -5, -19.5f)}),
                        Swing("LThigh", 1.2f, {0, 40, 20, 0, 0}), Swing("RThigh", 1.2f, {0, 40, 25, 5, 5}),
                        Swing("LCalf", 1.2f, {0, -60, -30, -5, -5}), Swing("RCalf", 1.2f, {0, -60, -40, -10, -10}),
                        Swing("LArm", 1.2f, {0, 30, -60, -100, -100}), Swing("RArm", 1.2f, {0, 30, -50, -90, -90}),
                        Swing("Head", 1.2f, {0, 20, -10, -5, -5})},
                       {{0.0f, ActionKey(kDieSequence, 'S', 0)}}});
    // Wave (the sample actions' social motion): the right arm raised, the forearm waving six
    // times, the arm lowered; six seconds, played once.
    k.push_back(Motion{"Wave", 6.0f, true,
                       {Swing("RArm", 6.0f, {0, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 0}),
                        Swing("RForearm", 6.0f, {0, 30, -30, 30, -30, 30, -30, 30, -30, 30, -30, 30, 0})},
                       {}});
    // Sit: seated on the ground, the legs out forward, the hands beside the hips.
    k.push_back(Motion{"Sit", 2.0f, false,
                       {Shift(Swing("Pelvis", 2.0f, {0, 0}), 2.0f, {NiPoint3(0, 0, -18.5f)}),
                        Swing("Spine", 2.0f, {-8, -6, -8}), Swing("LThigh", 2.0f, {86, 86}), Swing("RThigh", 2.0f, {80, 80}),
                        Swing("LCalf", 2.0f, {-6, -6}), Swing("RCalf", 2.0f, {-20, -20}),
                        Swing("LArm", 2.0f, {-18, -18}), Swing("RArm", 2.0f, {-18, -18}), Swing("Head", 2.0f, {4, 0, 4})},
                       {}});
    return k;
}

// The character selection screen's poses: the idle breathing; chosen, the right arm rises over
// the head in greeting while the left hand comes out a little (played once, held at its end);
// then the raised hand waves on (looping).
std::vector<Motion> SelectionMotions(bool bMale)
{
    std::vector<Motion> k;
    Motion kIdle = HumanMotions(bMale).front();
    kIdle.pcName = "SelectIdle";
    k.push_back(kIdle);
    k.push_back(Motion{"SelectChosen", 1.2f, true,
                       {Swing("RArm", 1.2f, {0, 100, 170}), Swing("RForearm", 1.2f, {8, 30, 5}),
                        Swing("Spine", 1.2f, {0, -3, -6}), Swing("Head", 1.2f, {0, -6, -10}),
                        Swing("LArm", 1.2f, {0, -12, -18}, NiPoint3(0, 1, 0))},
                       {}});
    k.push_back(Motion{"SelectAfter", 2.0f, false,
                       {Swing("RArm", 2.0f, {170, 170}), Swing("RForearm", 2.0f, {5, 25, 5, -15, 5}),
                        Swing("Spine", 2.0f, {-6, -6}), Swing("Head", 2.0f, {-10, -10}),
                        Swing("LArm", 2.0f, {-18, -18}, NiPoint3(0, 1, 0))},
                       {}});
    return k;
}

// The character creation screen's poses: the idle breathing; as customising begins, the figure
// straightens and lifts both hands forward to the chest in a short salute and lowers them again
// (played once, ending at rest); while it turns and while the face view runs, it stands with the
// hands clasped before it and looks slowly from side to side (looping).
std::vector<Motion> CreationMotions(bool bMale)
{
    std::vector<Motion> k;
    Motion kIdle = HumanMotions(bMale).front();
    kIdle.pcName = "CreateIdle";
    k.push_back(kIdle);
    k.push_back(Motion{"CreateEnter", 1.6f, true,
                       {Swing("LArm", 1.6f, {0, 70, 85, 70, 0}), Swing("RArm", 1.6f, {0, 70, 85, 70, 0}),
                        Swing("LForearm", 1.6f, {10, 60, 70, 60, 10}), Swing("RForearm", 1.6f, {10, 60, 70, 60, 10}),
                        Swing("Spine", 1.6f, {0, -4, -5, -4, 0}), Swing("Head", 1.6f, {0, 8, 10, 8, 0})},
                       {}});
    k.push_back(Motion{"CreateTurn", 4.0f, false,
                       {Swing("LArm", 4.0f, {20, 20}), Swing("RArm", 4.0f, {20, 20}),
                        Swing("LForearm", 4.0f, {55, 55}), Swing("RForearm", 4.0f, {55, 55}),
                        Swing("Head", 4.0f, {0, 15, 0, -15, 0}, NiPoint3(0, 0, 1)), Swing("Spine", 4.0f, {0, 1.5f, 0, 1.5f, 0})},
                       {}});
    return k;
}

// The sample skills' motions, in three steps as their actions play them: both hands rise
// forward and up (the cast), are held up with a slight bob while the cast lasts (looping), and come
// down (the release, its hit moment halfway).
std::vector<Motion> SkillMotions()
{
    std::vector<Motion> k;
    k.push_back(Motion{"SkillCast", 0.4f, true,
                       {Swing("LArm", 0.4f, {0, 150}), Swing("RArm", 0.4f, {0, 150}), Swing("LForearm", 0.4f, {10, 10}),
                        Swing("RForearm", 0.4f, {10, 10}), Swing("Head", 0.4f, {0, -15}), Swing("Spine", 0.4f, {0, -6})},
                       {}});
    k.push_back(Motion{"SkillHold", 1.0f, false,
                       {Swing("LArm", 1.0f, {150, 140, 150}), Swing("RArm", 1.0f, {150, 140, 150}),
                        Swing("LForearm", 1.0f, {10, 20, 10}), Swing("RForearm", 1.0f, {10, 20, 10}),
                        Swing("Head", 1.0f, {-15, -15}), Swing("Spine", 1.0f, {-6, -6})},
                       {}});
    k.push_back(Motion{"SkillRelease", 0.6f, true,
                       {Swing("LArm", 0.6f, {150, 0}), Swing("RArm", 0.6f, {150, 0}), Swing("LForearm", 0.6f, {10, 10}),
                        Swing("RForearm", 0.6f, {10, 10}), Swing("Head", 0.6f, {-15, 0}), Swing("Spine", 0.6f, {-6, 0})},
                       {{0.3f, "Hit"}}});
    return k;
}

// The control file naming the sequence files: the ids the character code plays.
bool WriteControlFile(const std::string& kFolder, const std::string& kBase,
                      const std::vector<std::pair<int32_t, std::string>>& kIds)
{
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    spKfm->SetModelPath((kBase + ".nif").c_str());
    spKfm->SetModelRoot("CharRoot");
    for (const auto& [iId, kFile] : kIds)
        spKfm->AddSequence(iId, kFile.c_str(), 0);
    const std::vector<int32_t> kAll = spKfm->GetSequenceIds();
    for (int32_t iFrom : kAll)
        for (int32_t iTo : kAll)
            if (iFrom != iTo)
                spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.15f);
    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spKfm, KfmWriteOptions{});
    return os::WriteWholeFile((kFolder + kBase + ".kfm").c_str(), kBytes.data(), kBytes.size());
}

bool WriteMotions(const std::string& kFolder, const Skeleton& kSkeleton, const std::vector<Motion>& kMotions,
                  const char* pcPrefix = "")
{
    bool bOk = true;
    for (const Motion& kMotion : kMotions)
        bOk = bOk && SaveSampleScene(kFolder + pcPrefix + kMotion.pcName + ".kf", {BuildSequence(kMotion, kSkeleton).get()});
    return bOk;
}

// The hair part, hung at "HairLink" (the head bone's origin): a cap, the back and the sides;
// long at the back for the women.
NiRefPtr<NiNode> HairPart(bool bMale)
{
    Mesh kHair;
    const float fTop = 8.6f;
    AddBlock(kHair, Box(0, 0, fTop - 1.6f, fTop + 0.6f, 3.5f, 3.7f), kHairColour, nullptr);
    AddBlock(kHair, Box(0, -3.5f, bMale ? 3.0f : -7.0f, fTop - 0.8f, 3.4f, 0.6f), kHairColour, nullptr);
    for (float fX : {-3.35f, 3.35f})
        AddBlock(kHair, Box(fX, -0.6f, bMale ? 4.5f : 1.0f, fTop - 0.8f, 0.45f, 3.0f), kHairColour, nullptr);
    AddBlock(kHair, Box(0, 3.2f, fTop - 2.6f, fTop - 1.0f, 3.3f, 0.5f), kHairColour, nullptr);
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->SetName("HairRoot");
    NiRefPtr<NiTriShape> spShape = ToShape(kHair, "HairGeom");
    Dress(spShape.get(), Pattern::Plain);
    // A white base map: the hair colour's detail picture is laid over it as the detail map, so the
    // hair needs a texturing property to carry that map.
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(PatternTexture(Pattern::Plain).get());
    spShape->AttachProperty(spTexturing.get());
    spRoot->AttachChild(spShape.get());
    return spRoot;
}

bool WriteHuman(const std::string& kRoot, const std::string& kResChar, const FigureLine& kLine, bool bMale)
{
    const std::string kBase = std::string(kLine.pcFolder) + (bMale ? "-m" : "-f");
    const std::string kFolder = kResChar + kBase + "\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    const HumanStyle kStyle = StyleOf(kLine.ucLine, bMale);
    const HumanFrame kFrame = FrameOf(kStyle);
    Skeleton kBody = HumanSkeleton("CharRoot", kFrame);
    AddAttachPoints(kBody);
    AttachParts(kBody, [&](int iLevel) { return BuildHuman(kStyle, kFrame, iLevel); }, kStyle.eCloth);
    AddPickBox(kBody.spRoot.get(), NiPoint3(0, 0, kHumanHeight * 0.5f), kFrame.fArmX + 2.0f, 5.0f, kHumanHeight * 0.5f);
    // The portrait's three face views, of which the game picks one at random: a camera 40 units
    // from the head looking back at it (its look along its x, up along its y), straight in front
    // and turned 30 degrees to either side.
    const char* apcFaceViews[] = {"Haduri01", "Haduri02", "Haduri03"};
    const float afFaceAngles[] = {0.0f, 0.5235988f, -0.5235988f};
    for (int iView = 0; iView < 3; ++iView)
    {
        const float fSin = std::sin(afFaceAngles[iView]);
        const float fCos = std::cos(afFaceAngles[iView]);
        NiNode* pkFaceView = Point(apcFaceViews[iView], kBody.kBones.at("Head"), NiPoint3(40 * fSin, 40 * fCos, 4));
        NiMatrix3x3 kLookBack;
        kLookBack.FromColumns(NiPoint3(-fSin, -fCos, 0), NiPoint3(0, 0, 1), NiPoint3(-fCos, fSin, 0));
        pkFaceView->SetRotate(kLookBack);
        NiRefPtr<NiCamera> spFaceCamera = new NiCamera;
        spFaceCamera->SetName("FaceCamera");
        spFaceCamera->SetFrustum(NiViewFrustum(-0.2f, 0.2f, 0.2f, -0.2f, 1.0f, 1000.0f, false));
        pkFaceView->AttachChild(spFaceCamera.get());
    }
    bool bOk = SaveSampleScene(kFolder + kBase + ".nif", {kBody.spRoot.get()});
    // The sets: the base (0), a leather vest (1), a festival robe reaching the shins (2), and
    // the plain grey worn under a costume (255).
    struct SetLook
    {
        uint32_t uiNumber;
        HumanStyle kStyle;
    };
    std::vector<SetLook> kSets = {{0, kStyle}, {1, kStyle}, {2, kStyle}, {255, kStyle}};
    kSets[1].kStyle.uiTunic = kSets[1].kStyle.uiSleeve = 0x8A5A30;
    kSets[1].kStyle.uiTrim = 0x4A2E18;
    kSets[1].kStyle.eCloth = Pattern::Weave;
    kSets[2].kStyle.uiTunic = kSets[2].kStyle.uiSleeve = kSets[2].kStyle.uiLegs = 0xE07818;
    kSets[2].kStyle.uiTrim = 0xF8E080;
    kSets[2].kStyle.bRobe = true;
    for (uint32_t* puiColour : {&kSets[3].kStyle.uiTunic, &kSets[3].kStyle.uiSleeve, &kSets[3].kStyle.uiTrim,
                                &kSets[3].kStyle.uiLegs, &kSets[3].kStyle.uiBoots, &kSets[3].kStyle.uiGlove})
        *puiColour = 0x808080;
    kSets[3].kStyle.fPad = 0.0f;
    kSets[3].kStyle.bCape = kSets[3].kStyle.bQuiver = kSets[3].kStyle.bHood = false;
    for (const SetLook& kSet : kSets)
    {
        Skeleton kSetModel = HumanSkeleton("SetRoot", kFrame);
        AttachParts(kSetModel, [&](int iLevel) { return BuildHuman(kSet.kStyle, kFrame, iLevel); }, kSet.kStyle.eCloth);
        char acName[32];
        std::snprintf(acName, sizeof(acName), "set%03u.nif", kSet.uiNumber);
        bOk = bOk && SaveSampleScene(kFolder + acName, {kSetModel.spRoot.get()});
    }
    bOk = bOk && SaveSampleScene(kFolder + "Hair01.nif", {HairPart(bMale).get()});
    // Sequences (the built-in motion is the seated pose) and the control file.
    std::vector<Motion> kMotions = HumanMotions(bMale);
    kMotions.back().pcName = "Motion";
    bOk = bOk && WriteMotions(kFolder, kBody, kMotions) && WriteMotions(kFolder, kBody, SkillMotions());
    std::vector<std::pair<int32_t, std::string>> kIds = {
        {sample_char::kStandSequence, "Stand.kf"}, {sample_char::kWalkSequence, "Walk.kf"},
        {sample_char::kAttackSequence, "Attack.kf"}, {kSitSequence, "Motion.kf"},
        {kHitSequence, "Hit.kf"}, {kDieSequence, "Die.kf"}};
    for (int32_t iId : kCastSequences)
        kIds.push_back({iId, "Cast.kf"});
    // The motions the sample skills' actions play: cast, held cast, release, and the cleave's swing.
    kIds.push_back({sample_char::kSkillCastSequence, "SkillCast.kf"});
    kIds.push_back({sample_char::kSkillCastLoopSequence, "SkillHold.kf"});
    kIds.push_back({sample_char::kSkillReleaseSequence, "SkillRelease.kf"});
    kIds.push_back({sample_char::kSkillSwingSequence, "Attack.kf"});
    for (int32_t iId : sample_char::kStandVariants)
        if (iId != kHitSequence && iId != kDieSequence)
            kIds.push_back({iId, "Stand.kf"});
    for (int32_t iId : sample_char::kMoveVariants)
        kIds.push_back({iId, iId / 1000 == 202 ? "Run.kf" : "Walk.kf"});
    for (int32_t iId : sample_char::kAttackVariants)
        kIds.push_back({iId, "Attack.kf"});
    for (int32_t iId : sample_char::kJumpSequences)
        kIds.push_back({iId, iId == 901300 ? "Stand.kf" : iId <= 901200 ? "JumpStart.kf" : "Run.kf"});
    for (int32_t iId : sample_char::kAimSequences)
        kIds.push_back({iId, "Stand.kf"});
    for (int32_t iId : kSampleActionMotions)
        kIds.push_back({iId, "Wave.kf"});
    // The selection screen's body: this model with the selection poses.
    const std::vector<Motion> kPoses = SelectionMotions(bMale);
    bOk = bOk && WriteSampleSelectionBody(kRoot, kLine.ucLine, bMale ? 1 : 0, [&](int32_t iPose, const std::string& kName) {
              Motion kMotion = kPoses[size_t(iPose / 10 - 1) % kPoses.size()];
              kMotion.pcName = kName.c_str();
              return BuildSequence(kMotion, kBody);
          });
    // The creation screen's body (and the hair shop's): this model with the creation poses.
    const std::vector<Motion> kCreation = CreationMotions(bMale);
    bOk = bOk && WriteSampleCreationBody(kRoot, kLine.ucLine, bMale ? 1 : 0, [&](int32_t iPose, const std::string& kName) {
              Motion kMotion = kCreation[size_t(iPose / 10 - 1) % kCreation.size()];
              kMotion.pcName = kName.c_str();
              return BuildSequence(kMotion, kBody);
          });
    return bOk && WriteControlFile(kFolder, kBase, kIds);
}

// ---- Items -------------------------------------------------------------------------------------

bool SaveItem(const std::string& kPath, const char* pcRoot, const Mesh& kMesh, Pattern ePattern)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->SetName(pcRoot);
    NiRefPtr<NiTriShape> spShape = ToShape(kMesh, (std::string(pcRoot) + "Geom").c_str());
    Dress(spShape.get(), ePattern);
    spRoot->AttachChild(spShape.get());
    // The places where upgrade effects glow on a blade.
    if (std::string(pcRoot) == "SwordRoot")
    {
        Point("WUP", spRoot.get(), NiPoint3(0, 0, 6));
        Point("WUP", spRoot.get(), NiPoint3(0, 0, 12));
    }
    return SaveSampleScene(kPath, {spRoot.get()});
}

bool WriteItems(const std::string& kResItem)
{
    bool bOk = os::CreateDirectories((kResItem + "Male\\").c_str()) && os::CreateDirectories((kResItem + "Female\\").c_str());
    // Held upright in the right hand: grip, guard, blade.
    Mesh kSword;
    AddBlock(kSword, Box(0, 0, -1.5f, 1.5f, 0.45f, 0.45f), 0x5A3A1E, nullptr);
    AddBlock(kSword, Box(0, 0, 1.5f, 2.3f, 2.2f, 0.6f), 0xC8A040, nullptr);
    AddBlock(kSword, Taper(0, 0, 2.3f, 16.0f, 0.8f, 0.25f, 0.15f, 0.1f), 0xFFFFFF, nullptr);
    bOk = bOk && SaveItem(kResItem + "Sword01.nif", "SwordRoot", kSword, Pattern::Plain);
    Mesh kAxe;
    AddBlock(kAxe, Box(0, 0, -2.0f, 14.0f, 0.5f, 0.5f), 0x6A4A2A, nullptr);
    AddBlock(kAxe, Taper(0, 1.8f, 9.0f, 14.0f, 0.3f, 1.4f, 0.3f, 3.2f), 0xD0D4DA, nullptr);
    bOk = bOk && SaveItem(kResItem + "Axe01.nif", "AxeRoot", kAxe, Pattern::Plain);
    // A round shield on the outer side of the left forearm: a thick disc of boxes.
    Mesh kShield;
    AddBlock(kShield, Box(-0.4f, 0, -4.5f, 4.5f, 0.4f, 2.6f), 0x7A4A22, nullptr);
    AddBlock(kShield, Box(-0.4f, 0, -2.6f, 2.6f, 0.4f, 4.5f), 0x7A4A22, nullptr);
    AddBlock(kShield, Box(-0.9f, 0, -1.0f, 1.0f, 0.3f, 1.0f), 0xC8A040, nullptr);
    bOk = bOk && SaveItem(kResItem + "Shield01.nif", "ShieldRoot", kShield, Pattern::Speckle);
    for (const char* pcGender : {"Male\\", "Female\\"})
    {
        // A helmet over the head's top (HatAcc sits on the crown), with a nose guard.
        Mesh kHelm;
        AddBlock(kHelm, Taper(0, 0.2f, -4.5f, 0.9f, 3.7f, 3.9f, 3.0f, 3.2f), 0x8A2BE2, nullptr);
        AddBlock(kHelm, Box(0, 4.0f, -4.5f, -1.2f, 0.45f, 0.2f), 0x8A2BE2, nullptr);
        bOk = bOk && SaveItem(kResItem + pcGender + "Helm01.nif", "HelmRoot", kHelm, Pattern::Plates);
        Mesh kHat;
        AddBlock(kHat, Taper(0, 0, -0.5f, 6.0f, 2.6f, 2.6f, 0.25f, 0.25f), 0xFFFF80, nullptr);
        bOk = bOk && SaveItem(kResItem + pcGender + "PartyHat.nif", "PartyHatRoot", kHat, Pattern::Weave);
    }
    return bOk;
}

// ---- Monsters ----------------------------------------------------------------------------------

// The four-legged monsters: a body on four short legs, a head on the front, z up, facing +y.
struct Beast
{
    const char* pcFolder;
    uint32_t uiBody, uiBelly, uiLegs, uiEyes;
    float fLength, fWidth, fHeight, fLeg; // body half sizes and leg length
    float fHead;                          // head half size
    bool bTail, bLeaves, bEars;
    Pattern ePattern;
    float fRider = 0.0f; // a mount: the rider's height; its seat ("#Chair") on the back, "#Name" above the rider
};

bool WriteBeast(const std::string& kResChar, const Beast& b)
{
    const std::string kFolder = kResChar + b.pcFolder + "\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    Skeleton k = NewSkeleton("CharRoot");
    const float fBodyZ = b.fLeg + b.fHeight;
    k.Add("Pelvis", nullptr, NiPoint3(0, 0, fBodyZ));
    k.Add("Spine", "Pelvis", NiPoint3(0, 0, 0));
    k.Add("Head", "Spine", NiPoint3(0, b.fLength, b.fHeight * 0.6f));
    const char* const apcLegs[] = {"LFLeg", "RFLeg", "LBLeg", "RBLeg"};
    for (int i = 0; i < 4; ++i)
        k.Add(apcLegs[i], "Pelvis",
              NiPoint3((i % 2 == 0 ? -1.0f : 1.0f) * b.fWidth * 0.65f, (i < 2 ? 1.0f : -1.0f) * b.fLength * 0.6f, -b.fHeight * 0.6f));
    if (b.bTail)
        k.Add("TailBone", "Spine", NiPoint3(0, -b.fLength, b.fHeight * 0.3f));
    Point("Chest", k.kBones.at("Spine"), NiPoint3(0, b.fLength * 0.5f, 0));
    Point("HatAcc", k.kBones.at("Head"), NiPoint3(0, 0, b.fHead));
    // The head's top: the model's head height (its name plate stands just above it).
    Point("HairLink", k.kBones.at("Head"), NiPoint3(0, 0, b.fHead));
    if (b.fRider > 0.0f)
    {
        // The rider's root (its feet) hangs at the seat: a little down into the back, so that the
        // seated rider's legs hang along the flanks; its name plate stands above its head.
        Point("#Chair", k.kBones.at("Spine"), NiPoint3(0, 0, b.fHeight * 0.5f));
        Point("#Name", k.kBones.at("Spine"), NiPoint3(0, 0, b.fHeight * 0.5f + b.fRider + 6.0f));
    }
    // The mesh at a level of detail: level 1 leaves out the faces inside the body or the head (the
    // belly's top, the back of the eyes and the snout, the legs' tops), level 2 also the eyes.
    const NiPoint3 kHead = k.kPlace.at("Head");
    auto BuildMesh = [&](int iLevel) {
        Mesh kMesh;
        const uint8_t ucTop = iLevel >= 1 ? kFaceTop : 0;
        const uint8_t ucBack = iLevel >= 1 ? kFaceBack : 0;
        // Body and a lighter belly.
        AddBlock(kMesh, Taper(0, 0, fBodyZ - b.fHeight, fBodyZ + b.fHeight, b.fWidth * 0.85f, b.fLength * 0.9f,
                              b.fWidth * 0.8f, b.fLength * 0.85f),
                 b.uiBody, "Spine");
        AddBlock(kMesh, Box(0, 0, fBodyZ - b.fHeight - 0.4f, fBodyZ - b.fHeight + 0.4f, b.fWidth * 0.6f, b.fLength * 0.7f),
                 b.uiBelly, "Spine", true, ucTop);
        // The head: a block with two eyes on its front and a snout.
        AddBlock(kMesh, Box(0, kHead.y + b.fHead * 0.3f, kHead.z - b.fHead, kHead.z + b.fHead, b.fHead, b.fHead), b.uiBody,
                 "Head");
        for (float fSide : {-1.0f, 1.0f})
        {
            if (iLevel < 2)
                AddBlock(kMesh, Box(fSide * b.fHead * 0.45f, kHead.y + b.fHead * 1.32f, kHead.z + b.fHead * 0.15f,
                                    kHead.z + b.fHead * 0.6f, b.fHead * 0.22f, 0.1f),
                         b.uiEyes, "Head", false, ucBack);
            if (b.bEars)
                AddBlock(kMesh, Taper(fSide * b.fHead * 0.6f, kHead.y, kHead.z + b.fHead, kHead.z + b.fHead * 2.0f,
                                      b.fHead * 0.3f, b.fHead * 0.2f, 0.1f, 0.1f),
                         b.uiBody, "Head");
        }
        AddBlock(kMesh, Box(0, kHead.y + b.fHead * 1.4f, kHead.z - b.fHead * 0.8f, kHead.z - b.fHead * 0.1f, b.fHead * 0.5f,
                            b.fHead * 0.3f),
                 b.uiBelly, "Head", true, ucBack);
        if (b.bLeaves)
            // A tuft of leaves on the back.
            for (int i = 0; i < 3; ++i)
            {
                Block kLeaf =
                    Taper(float(i - 1) * 2.0f, -1.0f, fBodyZ + b.fHeight, fBodyZ + b.fHeight + 4.0f, 1.0f, 0.5f, 0.2f, 0.2f);
                kLeaf.fDx = float(i - 1) * 1.5f;
                AddBlock(kMesh, kLeaf, 0x60D040, "Spine");
            }
        // Legs.
        for (int i = 0; i < 4; ++i)
        {
            const NiPoint3 kAt = k.kPlace.at(apcLegs[i]);
            AddBlock(kMesh, Box(kAt.x, kAt.y, 0.0f, kAt.z + 0.5f, b.fWidth * 0.22f, b.fWidth * 0.22f), b.uiLegs, apcLegs[i],
                     true, ucTop);
        }
        if (b.bTail)
        {
            const NiPoint3 kAt = k.kPlace.at("TailBone");
            Block kTail = Taper(0, kAt.y, kAt.z - 0.6f, kAt.z + b.fHeight * 1.2f, 0.6f, 0.6f, 0.25f, 0.25f);
            kTail.fDy = -b.fLength * 0.4f;
            AddBlock(kMesh, kTail, b.uiBody, "TailBone");
        }
        return kMesh;
    };
    const NiRefPtr<NiSourceTexture> spSkin = b.ePattern == Pattern::Plain ? nullptr : PatternTexture(b.ePattern);
    std::vector<std::vector<NiTriShape*>> kLevels;
    for (int iLevel = 0; iLevel < kDetailLevels; ++iLevel)
    {
        NiRefPtr<NiNode> spGroup = new NiNode;
        spGroup->SetName(("LOD" + std::to_string(iLevel)).c_str());
        k.spRoot->AttachChild(spGroup.get());
        NiRefPtr<NiNode> spBodyNode = new NiNode;
        spBodyNode->SetName("Body");
        spGroup->AttachChild(spBodyNode.get());
        NiRefPtr<NiTriShape> spShape = ToSkinnedShape(BuildMesh(iLevel), (std::string(b.pcFolder) + "Geom").c_str(), k);
        Dress(spShape.get(), spSkin.get());
        spBodyNode->AttachChild(spShape.get());
        kLevels.push_back({spShape.get()});
    }
    AddDetailLevels(k, kLevels);
    const float fTop = fBodyZ + b.fHeight + (b.bLeaves ? 4.0f : 0.0f);
    AddPickBox(k.spRoot.get(), NiPoint3(0, 0, fTop * 0.5f), b.fWidth, b.fLength + b.fHead * 1.5f, fTop * 0.5f);
    bool bOk = SaveSampleScene(kFolder + b.pcFolder + ".nif", {k.spRoot.get()});
    // Sequences: idle (breathing), battle idle, walk and run (the legs trot), attack (a lunge),
    // hit (a flinch), die (tipping over and staying down).
    const float fHop = b.fHeight * 0.15f;
    const std::vector<Motion> kMotions = {
        {"Stand", 2.0f, false,
         {Shift(Swing("Spine", 2.0f, {0, 0}), 2.0f, {NiPoint3(0, 0, 0), NiPoint3(0, 0, fHop), NiPoint3(0, 0, 0)}),
          Swing("Head", 2.0f, {0, 6, 0})},
         {}},
        {"BattleStand", 1.0f, false,
         {Shift(Swing("Spine", 1.0f, {6, 6}), 1.0f, {NiPoint3(0, 0, 0), NiPoint3(0, 0, -fHop), NiPoint3(0, 0, 0)}),
          Swing("Head", 1.0f, {-8, -4, -8})},
         {}},
        {"Walk", 1.0f, false,
         {Shift(Swing("Spine", 1.0f, {0, 0}), 1.0f,
                {NiPoint3(0, 0, 0), NiPoint3(0, 0, fHop), NiPoint3(0, 0, 0), NiPoint3(0, 0, fHop), NiPoint3(0, 0, 0)}),
          Swing("LFLeg", 1.0f, {25, 0, -25, 0, 25}), Swing("RBLeg", 1.0f, {25, 0, -25, 0, 25}),
          Swing("RFLeg", 1.0f, {-25, 0, 25, 0, -25}), Swing("LBLeg", 1.0f, {-25, 0, 25, 0, -25})},
         {}},
        {"Run", 0.5f, false,
         {Shift(Swing("Spine", 0.5f, {8, -4, 8}), 0.5f, {NiPoint3(0, 0, 0), NiPoint3(0, 0, fHop * 3), NiPoint3(0, 0, 0)}),
          Swing("LFLeg", 0.5f, {40, -40, 40}), Swing("RFLeg", 0.5f, {40, -40, 40}),
          Swing("LBLeg", 0.5f, {-40, 40, -40}), Swing("RBLeg", 0.5f, {-40, 40, -40})},
         {}},
        {"Attack", 0.8f, false,
         {Shift(Swing("Spine", 0.8f, {0, -15, 10, 0}), 0.8f,
                {NiPoint3(0, 0, 0), NiPoint3(0, -2, 1), NiPoint3(0, b.fLength * 0.5f, 0), NiPoint3(0, 0, 0)}),
          Swing("Head", 0.8f, {0, -20, 15, 0})},
         {{0.45f, "Hit"}, {0.45f, ActionKey(sample_char::kAttackSequence, 'S', 0)}}},
        {"Hit", 0.5f, false,
         {Shift(Swing("Spine", 0.5f, {0, -12, 0}), 0.5f, {NiPoint3(0, 0, 0), NiPoint3(0, -1.5f, -fHop), NiPoint3(0, 0, 0)})},
         {{0.0f, ActionKey(kHitSequence, 'S', 0)}}},
        {"Die", 1.0f, true,
         {Shift(Swing("Pelvis", 1.0f, {0, 0, 90, 90}, NiPoint3(0, 1, 0)), 1.0f,
                {NiPoint3(0, 0, 0), NiPoint3(0, 0, fHop * 2), NiPoint3(0, 0, -b.fLeg), NiPoint3(0, 0, -b.fLeg)})},
         {{0.0f, ActionKey(kDieSequence, 'S', 0)}}},
    };
    bOk = bOk && WriteMotions(kFolder, k, kMotions);
    std::vector<std::pair<int32_t, std::string>> kIds = {
        {sample_char::kStandSequence, "Stand.kf"}, {102000, "BattleStand.kf"}, {201000, "Walk.kf"},
        {202000, "Run.kf"}, {sample_char::kAttackSequence, "Attack.kf"}, {kHitSequence, "Hit.kf"},
        {kDieSequence, "Die.kf"}};
    return bOk && WriteControlFile(kFolder, b.pcFolder, kIds);
}

// The Old Sage: a stooped robed figure with a long beard and a staff, on the human skeleton.
bool WriteSage(const std::string& kResChar)
{
    const std::string kFolder = kResChar + "OldSage\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    HumanStyle kStyle = StyleOf(22, true);
    kStyle.uiTunic = kStyle.uiSleeve = kStyle.uiLegs = 0x8D6E63;
    kStyle.uiTrim = 0xE8E0C8;
    kStyle.bHood = true;
    const HumanFrame kFrame = FrameOf(kStyle);
    Skeleton kBody = HumanSkeleton("CharRoot", kFrame);
    AddAttachPoints(kBody);
    const NiPoint3 kHand = kBody.kPlace.at("RHand");
    AttachParts(
        kBody,
        [&](int iLevel) {
            HumanParts kParts = BuildHuman(kStyle, kFrame, iLevel);
            // A white beard and hair, and a staff in the right hand.
            const float fHeadZ0 = kFrame.fHip + 13.0f;
            AddBlock(kParts.kBody, Taper(0, 3.6f, fHeadZ0 - 5.0f, fHeadZ0 + 2.6f, 0.6f, 0.5f, 2.6f, 0.7f), 0xF4F4F0, "Head");
            AddBlock(kParts.kBody, Box(0, -0.4f, fHeadZ0 + 7.0f, fHeadZ0 + 8.4f, 3.4f, 3.6f), 0xE8E8E8, "Head");
            AddBlock(kParts.kBody, Box(kHand.x, 1.0f, 0.5f, kHand.z + 24.0f, 0.45f, 0.45f), 0x6A4A2A, "RHand");
            AddBlock(kParts.kBody, Box(kHand.x, 1.0f, kHand.z + 24.0f, kHand.z + 26.0f, 1.0f, 1.0f), 0x40C0FF, "RHand");
            return kParts;
        },
        kStyle.eCloth);
    AddPickBox(kBody.spRoot.get(), NiPoint3(0, 0, kHumanHeight * 0.5f), kFrame.fArmX + 2.0f, 5.0f, kHumanHeight * 0.5f);
    bool bOk = SaveSampleScene(kFolder + "OldSage.nif", {kBody.spRoot.get()});
    // The sage idles stooped, nodding, and speaks with a raised hand.
    const std::vector<Motion> kMotions = {
        {"Stand", 3.0f, false,
         {Swing("Spine", 3.0f, {10, 12, 10}), Swing("Head", 3.0f, {-6, 4, -6}), Swing("RArm", 3.0f, {15, 15}),
          Swing("RForearm", 3.0f, {30, 30})},
         {}},
        {"Talk", 2.0f, false,
         {Swing("Spine", 2.0f, {8, 8}), Swing("LArm", 2.0f, {20, 60, 20}), Swing("LForearm", 2.0f, {30, 60, 30}),
          Swing("RArm", 2.0f, {15, 15}), Swing("RForearm", 2.0f, {30, 30})},
         {}},
    };
    bOk = bOk && WriteMotions(kFolder, kBody, kMotions);
    std::vector<std::pair<int32_t, std::string>> kIds = {
        {sample_char::kStandSequence, "Stand.kf"}, {102000, "Stand.kf"}, {201000, "Stand.kf"}, {202000, "Stand.kf"},
        {kHitSequence, "Stand.kf"}, {kDieSequence, "Stand.kf"}, {kSitSequence, "Talk.kf"}};
    return bOk && WriteControlFile(kFolder, "OldSage", kIds);
}

// The gathering bush: pink leaf clumps on brown stems; once gathered (sequence 300) the clumps
// sink into the ground and the bare stems stay.
bool WriteBush(const std::string& kResChar)
{
    constexpr int32_t kGatheredSequence = 300;
    const std::string kFolder = kResChar + "Moonleaf\\";
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    Skeleton k = NewSkeleton("CharRoot");
    k.Add("Pelvis", nullptr, NiPoint3(0, 0, 0));
    k.Add("Spine", "Pelvis", NiPoint3(0, 0, 0));
    Mesh kMesh;
    const float afStems[][2] = {{-3.0f, -1.0f}, {2.5f, 1.5f}, {0.0f, -2.5f}, {-1.0f, 3.0f}};
    for (const auto& afStem : afStems)
        AddBlock(kMesh, Box(afStem[0], afStem[1], 0.0f, 6.0f, 0.35f, 0.35f), 0x6A4A2A, "Pelvis");
    const float afClumps[][5] = {// x, y, bottom, top, half size
                                 {-4.0f, -1.0f, 3.0f, 9.0f, 3.6f},
                                 {3.5f, 1.5f, 3.5f, 10.0f, 3.8f},
                                 {0.0f, -3.0f, 4.0f, 11.5f, 4.0f},
                                 {-0.5f, 3.5f, 5.0f, 13.0f, 3.4f},
                                 {0.5f, 0.0f, 8.0f, 14.0f, 3.0f}};
    for (const auto& afClump : afClumps)
        AddBlock(kMesh, Taper(afClump[0], afClump[1], afClump[2], afClump[3], afClump[4], afClump[4], afClump[4] * 0.6f,
                              afClump[4] * 0.6f),
                 sample_char::kGatherBushColour, "Spine");
    NiRefPtr<NiNode> spBodyNode = new NiNode;
    spBodyNode->SetName("Body");
    k.spRoot->AttachChild(spBodyNode.get());
    NiRefPtr<NiTriShape> spShape = ToSkinnedShape(kMesh, "MoonleafGeom", k);
    Dress(spShape.get(), Pattern::Speckle);
    spBodyNode->AttachChild(spShape.get());
    AddPickBox(k.spRoot.get(), NiPoint3(0, 0, 7), 8.0f, 8.0f, 7.0f);
    bool bOk = SaveSampleScene(kFolder + "Moonleaf.nif", {k.spRoot.get()});
    const std::vector<Motion> kMotions = {
        {"Stand", 3.0f, false, {Swing("Spine", 3.0f, {0, 3, 0, -3, 0}, NiPoint3(0, 1, 0))}, {}},
        {"Gathered", 1.0f, false, {Shift(Swing("Spine", 1.0f, {0, 0}), 1.0f, {NiPoint3(0, 0, -11.0f)})}, {}},
    };
    bOk = bOk && WriteMotions(kFolder, k, kMotions);
    return bOk && WriteControlFile(kFolder, "Moonleaf", {{sample_char::kStandSequence, "Stand.kf"},
                                                         {kGatheredSequence, "Gathered.kf"}});
}
}  // namespace sample_figures_impl

bool WriteSampleFigures(const std::string& kProgramFolder)
{
    using namespace sample_figures;
    using namespace sample_figures_impl;
    const std::string kRoot = os::WithTrailingSeparator(kProgramFolder);
    const std::string kResChar = kRoot + "ResChar\\";
    const std::string kHairDetail = kResChar + "HDetail\\";
    if (!os::CreateDirectories(kResChar.c_str()) || !os::CreateDirectories(kHairDetail.c_str()))
        return false;
    bool bOk = true;
    for (const HairDetail& kDetail : kHairDetails)
    {
        const std::vector<uint32_t> kPixels(8 * 8, 0xFF000000u | kDetail.uiRgb);
        bOk = bOk && WriteTga32((kHairDetail + kDetail.pcName + ".tga").c_str(), 8, 8, kPixels);
    }
    for (const FigureLine& kLine : kFigureLines)
        for (bool bMale : {true, false})
            bOk = bOk && WriteHuman(kRoot, kResChar, kLine, bMale);
    const Beast kMossling = {"Mossling", kMosslingColour, 0x80C060, 0x3A6A2A, 0x101810, 6.0f, 7.0f, 4.0f, 3.0f,
                             2.6f, false, true, false, Pattern::Speckle};
    const Beast kHound = {"CinderHound", kHoundColour, 0xE0A070, 0x502010, 0xFFD020, 11.0f, 5.0f, 4.5f, 9.0f,
                          3.8f, true, false, true, Pattern::Speckle};
    // The riding pony (the mounts' folder "Pony"), a rider's seat on its back.
    const Beast kPony = {"Pony", kPonyBodyColour, 0xD8B088, 0x4A3020, 0x101010, 14.0f, 6.0f, 6.0f, 14.0f,
                         4.5f, true, false, true, Pattern::Speckle, kHumanHeight};
    return bOk && WriteItems(kRoot + "ResItem\\") && WriteBeast(kResChar, kMossling) && WriteBeast(kResChar, kHound) &&
           WriteBeast(kResChar, kPony) && WriteSage(kResChar) && WriteBush(kResChar);
}

namespace sample_figures_impl
{
// The scene's object kinds known for a load (a writing tool has not started the engine).
struct SceneLoaders
{
    bool bOwner = !AreMainLoadersRegistered();
    bool bCollision = !IsCollisionLibraryInitialized();
    SceneLoaders()
    {
        if (bOwner)
            RegisterMainLoaders();
        if (bCollision)
            InitCollisionLibrary();
    }
    ~SceneLoaders()
    {
        if (bCollision)
            ShutdownCollisionLibrary();
        if (bOwner)
            UnregisterMainLoaders();
    }
    SceneLoaders(const SceneLoaders&) = delete;
    SceneLoaders& operator=(const SceneLoaders&) = delete;
};

// Loads a scene file, hands each named node to the change, and saves it again; false when the
// file, its root or a node is missing.
template <typename Change>
bool ChangeSceneNodes(const std::string& kPath, const char* const* ppcNodes, uint32_t uiCount, Change&& kChange)
{
    SceneLoaders kLoaders;
    NiObjectStream kStream;
    if (!kStream.LoadFile(kPath.c_str()) || kStream.GetObjectCount() == 0)
        return false;
    NiObject* pkTop = kStream.GetObjectAt(0);
    if (pkTop == nullptr || !IsKindOf(&NiNode::ms_kTypeRecord, pkTop))
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiAVObject* pkNode = static_cast<NiNode*>(pkTop)->FindObjectByName(ppcNodes[i]);
        if (pkNode == nullptr)
            return false;
        kChange(*pkNode);
    }
    return kStream.SaveFile(kPath.c_str());
}

// The standing figure's frame in the scene: its up (z) along the scene's y, its front (+y)
// toward the camera (-x), its right (+x) along the scene's -z.
NiMatrix3x3 StandingFrame()
{
    NiMatrix3x3 kStanding;
    kStanding.FromColumns(NiPoint3(0, 0, -1), NiPoint3(-1, 0, 0), NiPoint3(0, 1, 0));
    return kStanding;
}
}  // namespace sample_figures_impl

bool StandFiguresInScene(const std::string& kScenePath, const char* const* ppcNodes, uint32_t uiCount, float fLower,
                         const NiMatrix3x3& kSceneTurn)
{
    using namespace sample_figures;
    using namespace sample_figures_impl;
    return ChangeSceneNodes(kScenePath, ppcNodes, uiCount, [fLower, &kSceneTurn](NiAVObject& rkNode) {
        rkNode.SetRotate(kSceneTurn.TimesMatrix(StandingFrame()));
        rkNode.SetTranslate(rkNode.GetTranslate().Add(kSceneTurn.TimesPoint(NiPoint3(0.0f, -fLower, 0.0f))));
        // The pick sphere at the standing figure's middle.
        NiCollisionObject* pkObject = rkNode.GetCollisionObject();
        if (pkObject != nullptr && IsKindOf(&NiCollisionData::ms_kTypeRecord, pkObject))
            static_cast<NiCollisionData*>(pkObject)->SetModelABV(
                new NiSphereVolume(NiPoint3(0, 0, kHumanHeight * 0.5f), kHumanHeight * 0.55f));
    });
}

bool StandFiguresInScene(const std::string& kScenePath, const char* const* ppcNodes, uint32_t uiCount, float fLower)
{
    NiMatrix3x3 kSame;
    kSame.MakeIdentity();
    return StandFiguresInScene(kScenePath, ppcNodes, uiCount, fLower, kSame);
}

bool KeepInPlaceOnStandingFigures(const std::string& kScenePath, const char* const* ppcNodes, uint32_t uiCount,
                                  const NiMatrix3x3& kFlatFacing, float fLower)
{
    using namespace sample_figures_impl;
    // Hung below a turned and lowered node, a part keeps its place by the opposite turn and by
    // rising the same height (the node's y is the standing frame's z).
    const NiMatrix3x3 kBack = StandingFrame().TransposeTimesMatrix(kFlatFacing);
    return ChangeSceneNodes(kScenePath, ppcNodes, uiCount, [&kBack, fLower](NiAVObject& rkNode) {
        rkNode.SetRotate(kBack.TimesMatrix(rkNode.GetRotate()));
        rkNode.SetTranslate(kBack.TimesPoint(rkNode.GetTranslate()).Add(NiPoint3(0, 0, fLower)));
    });
}

bool WriteSampleStandingFigures(const std::string& kProgramFolder)
{
    using namespace sample_figures;
    using namespace sample_figures_impl;
    if (!WriteSampleFigures(kProgramFolder))
        return false;
    // The flat figures reach 20 below their node: the standing figures' feet go there.
    constexpr float kFlatFeet = 20.0f;
    // The scene stream takes the path as it stands: '/' separators, as the menu writers use.
    std::string kMenu = kProgramFolder;
    if (!kMenu.empty() && kMenu.back() != '/')
        kMenu += '/';
    kMenu += "ResMenu/";
    static const char* const s_apcSelect[] = {"Avatar0", "Avatar1", "Avatar2", "Avatar3"};
    static const char* const s_apcCreate[] = {"Avatar01"};
    // The hair shop's background stands with z up (a quarter turn about x from the other scenes:
    // their y to z, their z to -y); its figure node is at the floor already.
    NiMatrix3x3 kShopSceneTurn;
    kShopSceneTurn.FromColumns(NiPoint3(1, 0, 0), NiPoint3(0, 0, 1), NiPoint3(0, -1, 0));
    // The flat figures' facing (a quarter turn about y), which the glow bands below the selection
    // scene's figure nodes were placed for.
    NiMatrix3x3 kFlatFacing;
    kFlatFacing.FromYAngle(1.5707963f);
    return StandFiguresInScene(kMenu + "CharSelect/selectBack.nif", s_apcSelect, 4, kFlatFeet) &&
           KeepInPlaceOnStandingFigures(kMenu + "CharSelect/CharacterGlowall.nif", s_apcSelect, 4, kFlatFacing,
                                        kFlatFeet) &&
           StandFiguresInScene(kMenu + "CharCreate/CreatBack.nif", s_apcCreate, 1, kFlatFeet) &&
           StandFiguresInScene(kMenu + "shop/HairShopBack.nif", s_apcCreate, 1, 0.0f, kShopSceneTurn);
}
