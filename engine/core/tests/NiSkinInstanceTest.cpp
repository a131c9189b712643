#include "engine/core/object/NiCloningContext.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/tests/SkinTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A standalone scene node (world transform = local after its update).
NiRefPtr<NiNode> SkiNode(const char* pcName, const NiPoint3& kTranslate, float fScale = 1.0f,
                         const NiMatrix3x3* pkRotate = nullptr)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    // A null name leaves the node unnamed, which the debug-line test needs for its "<noname>"
    // entry.
    if (pcName)
        spNode->SetName(pcName);
    spNode->SetTranslate(kTranslate);
    spNode->SetScale(fScale);
    if (pkRotate)
        spNode->SetRotate(*pkRotate);
    // Must follow the setters above: they change the local transform, and the world transform
    // catches up here. The node has no parent at this point, so both end up equal.
    spNode->Update(0.0f);
    return spNode;
}

// Normal vectors are made unit with the engine's table-driven square root, good to about 0.2%.
void SkiExpectPoint(const NiPoint3& kActual, const NiPoint3& kExpected, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(kActual.x, kExpected.x, fTolerance);
    EXPECT_NEAR(kActual.y, kExpected.y, fTolerance);
    EXPECT_NEAR(kActual.z, kExpected.z, fTolerance);
}
// Absolute tolerance for the components of unit vectors. An error of 0.2% on a length of 1 is
// 0.002, so 0.003 leaves some room, while the default 1e-5 would be too tight.
constexpr float kSkiUnitTolerance = 3e-3f;

// The NiObject part, then the links of a skin instance of the version.
GeomBytes SkiInstanceBody(uint32_t uiVersion, uint32_t uiData, uint32_t uiPartition, uint32_t uiRoot,
                          const std::vector<uint32_t>& kBones)
{
    GeomBytes kBody = SkinObjectBody(uiVersion);
    kBody.U32(uiData);
    // Older bodies have no room for this link, so uiPartition is ignored for them; there the link
    // goes into SkiDataBody instead.
    if (uiVersion >= GeomVersion(10, 1, 0, 101))
        kBody.U32(uiPartition);
    // The count comes from the list itself, so a test gets a mismatch with the skin data by
    // passing a longer or shorter list, not by writing a false count.
    kBody.U32(uiRoot).U32(uint32_t(kBones.size()));
    for (uint32_t uiBone : kBones)
        kBody.U32(uiBone);
    return kBody;
}

// A skin-data body with bones without weights and an optional old partition link.
GeomBytes SkiDataBody(uint32_t uiVersion, uint32_t uiBones, uint32_t uiOldPartition = NiObjectStream::kNullLinkId)
{
    GeomBytes kBody = SkinObjectBody(uiVersion);
    // One transform for the skin as a whole stands before the bone count; the loop below writes
    // another one at the start of each bone.
    SkinTransformBytes(kBody);
    kBody.U32(uiBones);
    if (uiVersion <= GeomVersion(10, 1, 0, 100))
        kBody.U32(uiOldPartition);
    kBody.U8(0);
    for (uint32_t b = 0; b < uiBones; ++b)
    {
        SkinTransformBytes(kBody);
        kBody.Floats({0, 0, 0, 1}).U16(0);
    }
    return kBody;
}

// A partition body of one piece of 3 vertices and 1 triangle using the given bone.
GeomBytes SkiPartitionBody(uint32_t uiVersion, uint16_t usBone)
{
    GeomBytes kBody = SkinObjectBody(uiVersion);
    const bool bFlags = uiVersion >= GeomVersion(10, 0, 1, 18);
    // One piece, then its 3 vertices, 1 triangle, 1 bone, 0 strips and 1 bone per vertex, and last
    // the bone list with its single entry usBone.
    kBody.U32(1).U16(3).U16(1).U16(1).U16(0).U16(1).U16(usBone);
    if (bFlags)
        kBody.U8(1);
    kBody.U16s({0, 1, 2});
    if (bFlags)
        kBody.U8(1);
    kBody.Floats({1, 1, 1});
    if (bFlags)
        kBody.U8(1);
    // The closing byte is the palette's own presence flag. It is written for both kinds of
    // version, unlike the three flags above, and zero means that no palette follows.
    kBody.U16s({0, 1, 2}).U8(0);
    return kBody;
}
} // namespace

TEST(NiSkinInstanceTest, ModelBoundMergesTheBoneBoundsAndMovesIntoTheRootParentsSpace)
{
    SkinTestBone kBone;
    kBone.kBound.m_fRadius = 1.0f;
    NiTransform3D kSkin;
    kSkin.m_kTranslate = NiPoint3(0, 0, 5);
    NiRefPtr<NiSkinData> spData = SkinMakeData({kBone, kBone}, kSkin);
    NiRefPtr<NiNode> spRoot = SkiNode("Root", NiPoint3(10, 0, 0), 2.0f);
    NiRefPtr<NiNode> spLeft = SkiNode("Left", NiPoint3(-1, 0, 0));
    NiRefPtr<NiNode> spRight = SkiNode("Right", NiPoint3(1, 0, 0));
    NiAVObject* apkBones[] = {spLeft.get(), spRight.get()};
    // No count is passed along with apkBones. The assertion below expects the two bones of the
    // skin data, so the array has to match the data in length and order.
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);
    ASSERT_EQ(spInstance->GetBoneCount(), 2u);

    // Bones: spheres of radius 1 at x = -1 and 1 merge into radius 2 at the origin; the inverse
    // root transform halves it and moves it to x = -5, the skin transform adds z = 5.
    NiSphereBound kBound;
    spInstance->ComputeModelBound(kBound);
    SkiExpectPoint(kBound.m_kCenter, NiPoint3(-5, 0, 5));
    EXPECT_NEAR(kBound.m_fRadius, 1.0f, 1e-5f);

    // kBound still holds radius 1 from the call above, so the zero expected here proves that an
    // instance without bones writes an empty bound instead of leaving the argument alone.
    NiRefPtr<NiSkinInstance> spBoneless = new NiSkinInstance(SkinMakeData({}).get(), spRoot.get(), nullptr);
    spBoneless->ComputeModelBound(kBound);
    EXPECT_EQ(kBound.m_fRadius, 0.0f);
    // A default-constructed instance has been given no data, root or bones at all; computing its
    // bound must still work and give radius 0.
    NiRefPtr<NiSkinInstance> spEmpty = new NiSkinInstance;
    spEmpty->ComputeModelBound(kBound);
    EXPECT_EQ(kBound.m_fRadius, 0.0f);
}

TEST(NiSkinInstanceTest, DeformBlendsTheBonesTransformsByWeight)
{
    SkinTestBone kLift;
    // Vertex 0 is shared half and half with the second bone, vertex 1 belongs to this bone alone,
    // and vertex 2 is in neither list.
    kLift.kWeights = {{0, 0.5f}, {1, 1.0f}, {7, 1.0f}}; // vertex 7 is beyond the mesh and skipped
    SkinTestBone kTurn;
    kTurn.kWeights = {{0, 0.5f}};
    NiRefPtr<NiSkinData> spData = SkinMakeData({kLift, kTurn});
    NiMatrix3x3 kQuarter;
    kQuarter.FromZAngle(NI_HALF_PI);
    NiRefPtr<NiNode> spLift = SkiNode("Lift", NiPoint3(0, 2, 0));
    // The scale of 3 is there to tell positions and normals apart: it must show up in the blended
    // position but not in the blended normal.
    NiRefPtr<NiNode> spTurn = SkiNode("Turn", NiPoint3(0, 0, 0), 3.0f, &kQuarter);
    NiRefPtr<NiNode> spRoot = SkiNode("Root", NiPoint3(0, 0, 0));
    NiAVObject* apkBones[] = {spLift.get(), spTurn.get()};
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);

    const NiPoint3 akPositions[3] = {{1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
    const NiPoint3 akNormals[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Interleaved output: position, normal, then a sentinel the skinning must not touch.
    struct Vertex
    {
        NiPoint3 kPosition;
        NiPoint3 kNormal;
        float afSentinel[2];
    };
    Vertex akOut[3];
    // The prefilled 9s make stale output visible. Vertex 2 has no weights, so its expected zeros
    // can only come from the skinning clearing the output first.
    for (Vertex& kVertex : akOut)
    {
        kVertex.kPosition = NiPoint3(9, 9, 9);
        kVertex.kNormal = NiPoint3(9, 9, 9);
        kVertex.afSentinel[0] = kVertex.afSentinel[1] = 42.0f;
    }
    // Both output pointers point into the first vertex and step by sizeof(Vertex), so the one
    // stride serves positions and normals alike. Null is passed for binormals and tangents, which
    // are not wanted here.
    spInstance->Deform(akPositions, akNormals, 3, &akOut[0].kPosition, &akOut[0].kNormal, nullptr, nullptr,
                       sizeof(Vertex));

    // The expected values use the same matrix as the bone, so the test does not depend on the
    // direction in which a positive angle turns.
    const NiPoint3 kTurned = kQuarter.TimesPoint(NiPoint3(1, 0, 0));
    // The first bone moves (1, 0, 0) to (1, 2, 0), the second turns it and makes it 3 long. With
    // weights of 0.5 each that is half of (1, 2, 0) plus 3 * 0.5 = 1.5 times the turned vector.
    SkiExpectPoint(akOut[0].kPosition, NiPoint3(1, 2, 0).Scale(0.5f).Add(kTurned.Scale(1.5f)));
    // Neither the translation by 2 nor the scale of 3 enters here: the two turned normals are
    // mixed by weight alone and the sum is brought back to unit length, since halves of two
    // different directions add up to less than 1.
    NiPoint3 kBlendedNormal = NiPoint3(1, 0, 0).Scale(0.5f).Add(kTurned.Scale(0.5f));
    kBlendedNormal.Unitize();
    SkiExpectPoint(akOut[0].kNormal, kBlendedNormal, kSkiUnitTolerance);
    SkiExpectPoint(akOut[1].kPosition, NiPoint3(0, 2, 1));
    SkiExpectPoint(akOut[1].kNormal, NiPoint3(0, 1, 0), kSkiUnitTolerance);
    // No bone moves vertex 2: it ends at zero.
    SkiExpectPoint(akOut[2].kPosition, NiPoint3(0, 0, 0));
    // A normal without any weight must stay zero through the unit-length step, not turn into a
    // division by zero.
    SkiExpectPoint(akOut[2].kNormal, NiPoint3(0, 0, 0));
    // 42 + 42 is exact in floating point, so plain equality is enough to show that both sentinel
    // values survived in each vertex.
    for (const Vertex& kVertex : akOut)
        EXPECT_EQ(kVertex.afSentinel[0] + kVertex.afSentinel[1], 84.0f);
}

TEST(NiSkinInstanceTest, DeformTakesBinormalsAndTangentsFromTheNormalSections)
{
    SkinTestBone kTurn;
    kTurn.kWeights = {{0, 1.0f}, {1, 1.0f}};
    NiTransform3D kSkin;
    kSkin.m_kTranslate = NiPoint3(0, 0, 1);
    NiRefPtr<NiSkinData> spData = SkinMakeData({kTurn}, kSkin);
    NiMatrix3x3 kQuarter;
    kQuarter.FromZAngle(NI_HALF_PI);
    NiRefPtr<NiNode> spTurn = SkiNode("Turn", NiPoint3(0, 0, 0), 1.0f, &kQuarter);
    NiRefPtr<NiNode> spRoot = SkiNode("Root", NiPoint3(4, 0, 0));
    NiAVObject* apkBones[] = {spTurn.get()};
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);

    const NiPoint3 akPositions[2] = {{1, 0, 0}, {0, 1, 0}};
    // Normals, binormals, tangents: two entries each; unit length after skinning.
    const NiPoint3 akNormals[6] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 0, 3}, {0, 1, 0}, {1, 0, 0}};
    NiPoint3 akPositionsOut[2];
    NiPoint3 akNormalsOut[2];
    NiPoint3 akBinormalsOut[2];
    NiPoint3 akTangentsOut[2];
    // For a vertex count of 2, entry v of a section lies at 2 * section + v: normals at 0 and 1,
    // binormals at 2 and 3, tangents at 4 and 5. A stride of 0 stands for tightly packed output,
    // as the checks of the second entries show.
    spInstance->Deform(akPositions, akNormals, 2, akPositionsOut, akNormalsOut, akBinormalsOut, akTangentsOut, 0);

    // Root at x = 4: base = skin after the inverse root, so positions move by (-4, 0, 1).
    SkiExpectPoint(akPositionsOut[0], kQuarter.TimesPoint(NiPoint3(1, 0, 0)).Add(NiPoint3(-4, 0, 1)));
    // The input normal is 2 long and the result must have length 1. The (-4, 0, 1) shift of the
    // positions is absent, because directions take no translation.
    SkiExpectPoint(akNormalsOut[0], kQuarter.TimesPoint(NiPoint3(1, 0, 0)), kSkiUnitTolerance);
    SkiExpectPoint(akNormalsOut[1], kQuarter.TimesPoint(NiPoint3(0, 1, 0)), kSkiUnitTolerance);
    // A turn about z leaves the z axis alone, so the binormal (0, 0, 3) merely shrinks to unit
    // length.
    SkiExpectPoint(akBinormalsOut[1], NiPoint3(0, 0, 1), kSkiUnitTolerance);
    SkiExpectPoint(akTangentsOut[0], kQuarter.TimesPoint(NiPoint3(0, 1, 0)), kSkiUnitTolerance);
    SkiExpectPoint(akTangentsOut[1], kQuarter.TimesPoint(NiPoint3(1, 0, 0)), kSkiUnitTolerance);

    // Without output normals only the positions are written.
    NiPoint3 akUntouched[2] = {{7, 7, 7}, {7, 7, 7}};
    // The binormal and tangent outputs are given but the normal output is null; the 7s in
    // akUntouched show that the missing normals switch off the tangents too.
    spInstance->Deform(akPositions, akNormals, 2, akPositionsOut, nullptr, akBinormalsOut, akUntouched, 0);
    SkiExpectPoint(akUntouched[0], NiPoint3(7, 7, 7));
}

TEST(NiSkinInstanceTest, SavedInstancesLoadWithTheirBonesDataAndPartition)
{
    // Declared before the stream, so it outlives it: locals are destroyed in reverse order.
    GeomLoaderScope kScope;
    SkinTestBone kBone;
    kBone.kWeights = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}};
    NiRefPtr<NiSkinData> spData = SkinMakeData({kBone, kBone});
    NiRefPtr<NiTriShapeData> spMesh = GeomMakeShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    ASSERT_TRUE(spPartition->MakePartitions(spMesh.get(), spData.get(), 4, 4, true));
    NiRefPtr<NiNode> spRoot = SkiNode("Root", NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spHip = SkiNode("Hip", NiPoint3(1, 0, 0));
    NiRefPtr<NiNode> spKnee = SkiNode("Knee", NiPoint3(2, 0, 0));
    spRoot->AttachChild(spHip.get());
    spRoot->AttachChild(spKnee.get());
    // The order is the reverse of the one in which the nodes were attached. Finding "Knee" at
    // index 0 after loading therefore shows that the bone links keep their own order and do not
    // follow the child list.
    NiAVObject* apkBones[] = {spKnee.get(), spHip.get()};
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);
    spInstance->SetSkinPartition(spPartition.get());

    // Root and instance are both saved as top-level objects, and in this order they come back as
    // objects 0 and 1, which the casts below rely on.
    const std::vector<unsigned char> kBytes = GeomSave({spRoot.get(), spInstance.get()});
    ASSERT_FALSE(kBytes.empty());
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBytes)) << kStream.GetLastErrorText();
    ASSERT_EQ(kStream.GetObjectCount(), 2u);
    NiNode* pkRoot = static_cast<NiNode*>(kStream.GetObjectAt(0));
    NiSkinInstance* pkInstance = static_cast<NiSkinInstance*>(kStream.GetObjectAt(1));
    EXPECT_TRUE(spInstance->IsEqual(pkInstance));
    // Pointer equality matters here: the instance must link to the very node loaded as object 0,
    // not to a second copy of it.
    EXPECT_EQ(pkInstance->GetRootParent(), pkRoot);
    ASSERT_EQ(pkInstance->GetBoneCount(), 2u);
    EXPECT_STREQ(pkInstance->GetBones()[0]->GetName(), "Knee");
    EXPECT_EQ(pkInstance->GetBones()[1]->GetParent(), pkRoot);
    ASSERT_NE(pkInstance->GetSkinPartition(), nullptr);
    EXPECT_EQ(pkInstance->GetSkinPartition()->GetPartitionCount(), 1u);

    // Partition and data take part in equality; root parent and bones do not.
    NiRefPtr<NiSkinInstance> spNoPartition = new NiSkinInstance(spData.get(), nullptr, nullptr);
    EXPECT_FALSE(spInstance->IsEqual(spNoPartition.get()));
    spNoPartition->SetSkinPartition(spPartition.get());
    EXPECT_TRUE(spInstance->IsEqual(spNoPartition.get()));
    // This data has one bone instead of two, while the partition is the same object as in
    // spInstance, so the data alone must make the difference.
    NiRefPtr<NiSkinInstance> spOtherData = new NiSkinInstance(SkinMakeData({kBone}).get(), nullptr, nullptr);
    spOtherData->SetSkinPartition(spPartition.get());
    EXPECT_FALSE(spInstance->IsEqual(spOtherData.get()));
}

TEST(NiSkinInstanceTest, OldFilesMoveThePartitionFromTheSkinData)
{
    const uint32_t uiVersion = GeomVersion(10, 1, 0, 100);
    GeomLoaderScope kScope;
    GeomFileBuilder kBuilder(uiVersion);
    const uint32_t uiPartition = kBuilder.Add("NiSkinPartition", SkiPartitionBody(uiVersion, 1));
    const uint32_t uiData = kBuilder.Add("NiSkinData", SkiDataBody(uiVersion, 2, uiPartition));
    // The instance is the third block added but the one marked as top-level, so it is object 0 of
    // the stream. The 0 passed as partition link is dropped by SkiInstanceBody at this version,
    // which leaves the link in the skin data as the only source.
    kBuilder.Top(kBuilder.Add("NiSkinInstance", SkiInstanceBody(uiVersion, uiData, 0, NiObjectStream::kNullLinkId,
                                                                {NiObjectStream::kNullLinkId,
                                                                 NiObjectStream::kNullLinkId})));
    NiObjectStream kStream;
    ASSERT_TRUE(GeomLoad(kStream, kBuilder.Build())) << kStream.GetLastErrorText();
    NiSkinInstance* pkInstance = static_cast<NiSkinInstance*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkInstance->GetSkinData(), nullptr);
    ASSERT_NE(pkInstance->GetSkinPartition(), nullptr);
    // Bone 1 was written into the partition body, so finding it here identifies the partition that
    // the skin data referred to. The data must then have let go of its link.
    EXPECT_EQ(pkInstance->GetSkinPartition()->GetPartitions()[0].m_pusBones[0], 1u);
    EXPECT_EQ(pkInstance->GetSkinData()->GetOldSkinPartition(), nullptr);
}

TEST(NiSkinInstanceTest, BadLinksAndCountsAreRefused)
{
    const uint32_t kNull = NiObjectStream::kNullLinkId;
    struct Case
    {
        const char* pcName;
        uint16_t usPartitionBone;
        uint32_t uiDataBones;
        std::vector<uint32_t> kBones; // link ids (0 = the skin data, 1 = the partition)
        bool bLoads;
    };
    // With two bones in the data, the valid bone indices are 0 and 1: the first case uses the last
    // valid one, and the fourth, with 2, the first invalid one. In the last case link 0 exists but
    // names the skin data.
    const Case akCases[] = {
        {"valid", 1, 2, {kNull, kNull}, true},
        {"fewer bones than the data", 1, 2, {kNull}, false},
        {"more bones than the data", 1, 2, {kNull, kNull, kNull}, false},
        {"partition bone beyond the data", 2, 2, {kNull, kNull}, false},
        {"a bone that is no scene object", 1, 2, {kNull, 0}, false},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        GeomLoaderScope kScope;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        // Skin data first, partition second: this gives them the ids 0 and 1 that the link lists
        // in the table count on.
        const uint32_t uiData = kBuilder.Add("NiSkinData", SkiDataBody(kGeomCurrentVersion, kCase.uiDataBones));
        const uint32_t uiPartition =
            kBuilder.Add("NiSkinPartition", SkiPartitionBody(kGeomCurrentVersion, kCase.usPartitionBone));
        kBuilder.Top(
            kBuilder.Add("NiSkinInstance", SkiInstanceBody(kGeomCurrentVersion, uiData, uiPartition, kNull, kCase.kBones)));
        NiObjectStream kStream;
        EXPECT_EQ(GeomLoad(kStream, kBuilder.Build()), kCase.bLoads) << kStream.GetLastErrorText();
        if (!kCase.bLoads)
        {
            EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
        }
    }
    // The skin-data link must name skin data, the partition link a partition.
    for (bool bSwap : {false, true})
    {
        GeomLoaderScope kScope;
        GeomFileBuilder kBuilder(kGeomCurrentVersion);
        const uint32_t uiData = kBuilder.Add("NiSkinData", SkiDataBody(kGeomCurrentVersion, 0));
        const uint32_t uiPartition = kBuilder.Add("NiSkinPartition", SkiPartitionBody(kGeomCurrentVersion, 0));
        // One link is wrong per round and the other is null: first the data link names the
        // partition, then the partition link names the skin data. The empty bone list and the
        // data's zero bones agree, so the counts give no reason for refusal.
        kBuilder.Top(kBuilder.Add("NiSkinInstance",
                                  SkiInstanceBody(kGeomCurrentVersion, bSwap ? kNull : uiPartition,
                                                  bSwap ? uiData : kNull, kNull, {})));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kBuilder.Build()));
    }
}

TEST(NiSkinInstanceTest, CopiesShareTheInstanceUnlessBonesWereCopied)
{
    NiRefPtr<NiSkinData> spData = SkinMakeData({SkinTestBone(), SkinTestBone()});
    NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
    NiRefPtr<NiNode> spRoot = SkiNode("Root", NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spHip = SkiNode("Hip", NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spKnee = SkiNode("Knee", NiPoint3(0, 0, 0));
    NiAVObject* apkBones[] = {spHip.get(), spKnee.get()};
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);
    spInstance->SetSkinPartition(spPartition.get());

    {
        NiCloningContext kContext;
        // No bone has a recorded clone in this fresh context, so the copy is the instance itself.
        EXPECT_EQ(spInstance->NewCopy(kContext), spInstance.get());
    }
    NiCloningContext kContext;
    NiRefPtr<NiNode> spKneeCopy = SkiNode("Knee", NiPoint3(0, 0, 0));
    // Recording the clone by hand plays the part of a scene copy that has already copied this
    // bone. It has to happen before NewCopy, which looks up the bones in the context.
    spKnee->RecordClone(spKneeCopy.get(), kContext);
    NiRefPtr<NiObject> spCopy = spInstance->NewCopy(kContext);
    ASSERT_NE(spCopy.get(), spInstance.get());
    NiSkinInstance* pkCopy = static_cast<NiSkinInstance*>(spCopy.get());
    EXPECT_EQ(pkCopy->GetSkinData(), spData.get());
    EXPECT_EQ(pkCopy->GetSkinPartition(), spPartition.get());
    // Root and first bone have no entry in the clone map, so the copy keeps the originals; the
    // recorded bone alone is replaced, at its old index 1. Data and partition are shared, not
    // duplicated.
    EXPECT_EQ(pkCopy->GetRootParent(), spRoot.get());
    EXPECT_EQ(pkCopy->GetBones()[0], spHip.get());
    EXPECT_EQ(pkCopy->GetBones()[1], spKneeCopy.get());
    NiObject* pkRecorded = nullptr;
    // The new instance is entered in the clone map as well, so that other objects copied with the
    // same context can find it.
    EXPECT_TRUE(kContext.m_kCloneMap.GetAt(spInstance.get(), pkRecorded));
    EXPECT_EQ(pkRecorded, pkCopy);
}

TEST(NiSkinInstanceTest, DebugLinesListTheBonesByName)
{
    NiRefPtr<NiSkinData> spData = SkinMakeData(std::vector<SkinTestBone>(4));
    NiRefPtr<NiNode> spRoot = SkiNode("Root", NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spSpine = SkiNode("Spine", NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spUnnamed = SkiNode(nullptr, NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spArm = SkiNode("Arm", NiPoint3(0, 0, 0));
    NiRefPtr<NiNode> spZed = SkiNode("Zed", NiPoint3(0, 0, 0));
    NiAVObject* apkBones[] = {spSpine.get(), spUnnamed.get(), spZed.get(), spArm.get()};
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);
    const std::vector<std::string> kLines = GeomDebugLines(*spInstance);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiSkinInstance ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "Root Parent = Root"));
    EXPECT_TRUE(GeomHasLine(kLines, "Hardware partitions = 0"));
    EXPECT_TRUE(GeomHasLine(kLines, "Bone Count = 4"));
    // The bone lines come last and are sorted by name, with unnamed bones at the end. The printed
    // number is the place in the sorted list, not the bone index: "Arm" is bone 3 but prints as 0.
    const std::vector<std::string> kBoneLines(kLines.end() - 4, kLines.end());
    EXPECT_EQ(kBoneLines, (std::vector<std::string>{"    0 = Arm", "    1 = Spine", "    2 = Zed", "    3 = <noname>"}));

    NiRefPtr<NiSkinInstance> spBare = new NiSkinInstance;
    const std::vector<std::string> kBare = GeomDebugLines(*spBare);
    // The class heading being the last line shows that neither root, partition count nor bones are
    // printed when there is no data.
    EXPECT_EQ(kBare.back(), "--- NiSkinInstance ---");
}

TEST(NiSkinInstanceTest, DestructionAsksTheRendererToDropItsData)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiSkinInstance> spInstance = new NiSkinInstance;
    EXPECT_EQ(spInstance->GetFrameID(), 0xFFFFFFFFu);
    EXPECT_EQ(spInstance->GetBoneMatrices(), nullptr);
    // This drops the last reference, so the destructor runs here, while the renderer is still
    // alive. The purge is expected even though this instance never had bone matrices.
    spInstance = nullptr;
    EXPECT_EQ(kRenderer.CountCalls("PurgeSkinInstance"), 1u);
}
