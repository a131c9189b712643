/*
 * Checks bounding volumes in three settings: placed in the world by a transform, carried through
 * scene files inside a NiCollisionData record, and shown as debug lines. Well-formed records are
 * written by the engine's own save path, while old, legacy and malformed ones are assembled field
 * by field with RecordBody and RecordFile and then loaded. Expected positions are worked out by
 * hand from a quarter turn with scale and translation. The last tests cover the factory functions,
 * whose results depend on whether the library is running, and the record's full debug listing.
 */
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/tests/CollisionTestSupport.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/tests/SceneFileBytes.h"

#include <memory>
#include <string>

namespace
{
// Writes the four x/y entries and relies on a default transform being the identity elsewhere. With
// scale 3 and translation (0,0,5), the point (1,0,0) turns to (0,1,0), scales to (0,3,0) and lands
// at (0,3,5).
NiTransform3D QuarterTurnAboutZ(float fScale, const NiPoint3& kTranslate)
{
    NiTransform3D kT;
    // Columns are the images of the axes: x -> y, y -> -x.
    kT.m_kRotate.m_afEntry[0][0] = 0;
    kT.m_kRotate.m_afEntry[0][1] = -1;
    kT.m_kRotate.m_afEntry[1][0] = 1;
    kT.m_kRotate.m_afEntry[1][1] = 0;
    kT.m_fScale = fScale;
    kT.m_kTranslate = kTranslate;
    return kT;
}

// Copies the lines into strings so they outlive the local array. A null entry becomes an empty
// string, because building a std::string from a null pointer is undefined.
std::vector<std::string> Lines(const NiBoundVolume& kVolume, const char* pcLabel)
{
    DebugLineArray kLines;
    kVolume.AddViewerLines(pcLabel, kLines);
    std::vector<std::string> kOut;
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        kOut.emplace_back(kLines.GetAt(i) ? kLines.GetAt(i) : "");
    return kOut;
}
} // namespace

class NiBoundVolumeTest : public CollisionTest
{
};

TEST_F(NiBoundVolumeTest, WorldUpdateOfEachKind)
{
    NiTransform3D kT = QuarterTurnAboutZ(3.0f, NiPoint3(0, 0, 5));
    NiSphereVolume kSphere(NiPoint3(1, 0, 0), 2.0f);
    // The twin has to be the same kind of volume as its source, since the static_cast below
    // depends on it. UpdateWorld then fills the twin from the model sphere: the centre goes
    // through the whole transform, the radius through the scale alone, 2 * 3 = 6.
    std::unique_ptr<NiBoundVolume> spWorld(kSphere.CreateTwin());
    spWorld->UpdateWorld(kSphere, kT);
    const NiSphereVolume& kWorldSphere = static_cast<const NiSphereVolume&>(*spWorld);
    EXPECT_POINT_NEAR(kWorldSphere.m_kCenter, 0.0f, 3.0f, 5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(kWorldSphere.m_fRadius, 6.0f);

    // The segment reaches 3 - 1 = 2 to each side of the centre, so it starts at z = -2. Its
    // direction carries the full length 4 and is not a unit vector.
    NiCapsuleVolume kCapsule(1.0f, 3.0f, NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    EXPECT_POINT_NEAR(kCapsule.m_kCapsule.m_kSegment.m_kOrigin, 0.0f, 0.0f, -2.0f, 0.0f);
    EXPECT_POINT_NEAR(kCapsule.m_kCapsule.m_kSegment.m_kDirection, 0.0f, 0.0f, 4.0f, 0.0f);
    // Equal sizes leave 1 - 1 = 0, so the segment shrinks to the centre point and its direction is
    // exactly zero.
    NiCapsuleVolume kBall(1.0f, 1.0f, NiPoint3(2, 0, 0), NiPoint3(1, 0, 0));
    EXPECT_POINT_NEAR(kBall.m_kCapsule.m_kSegment.m_kOrigin, 2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(kBall.m_kCapsule.m_kSegment.m_kDirection.SqrLength(), 0.0f);

    // The point comes first, then the normal, which is stored at unit length: (0,5,0) becomes
    // (0,1,0). The constant is the dot product of that normal and the point, here 2, and moving
    // the plane up by 1 makes it 3.
    NiHalfSpaceVolume kHalf(NiPoint3(0, 2, 0), NiPoint3(0, 5, 0));
    EXPECT_POINT_NEAR(kHalf.m_kPlane.m_kNormal, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(kHalf.m_kPlane.m_fConstant, 2.0f);
    NiTransform3D kUp;
    kUp.m_kTranslate = NiPoint3(0, 1, 0);
    NiHalfSpaceVolume kMoved;
    // A marker that differs from both the model's point (0,2,0) and its moved place (0,3,0), so a
    // write to m_kPoint would show.
    kMoved.m_kPoint = NiPoint3(7, 7, 7);
    kMoved.UpdateWorld(kHalf, kUp);
    EXPECT_FLOAT_EQ(kMoved.m_kPlane.m_fConstant, 3.0f);
    EXPECT_POINT_NEAR(kMoved.m_kPoint, 7.0f, 7.0f, 7.0f, 0.0f); // the point does not move

    // CopyFrom takes the plane only; Clone takes the point too.
    NiHalfSpaceVolume kTarget;
    kTarget.m_kPoint = NiPoint3(9, 9, 9);
    kTarget.CopyFrom(kHalf);
    EXPECT_POINT_NEAR(kTarget.m_kPoint, 9.0f, 9.0f, 9.0f, 0.0f);
    std::unique_ptr<NiBoundVolume> spClone(kHalf.Clone());
    EXPECT_POINT_NEAR(static_cast<NiHalfSpaceVolume&>(*spClone).m_kPoint, 0.0f, 2.0f, 0.0f, 0.0f);

    NiUnionVolume kUnion;
    // The test does not delete the children; they are left to the union.
    kUnion.AddChild(new NiSphereVolume(NiPoint3(1, 0, 0), 1.0f));
    kUnion.AddChild(new NiBoxVolume);
    std::unique_ptr<NiBoundVolume> spUnionWorld(kUnion.CreateTwin());
    spUnionWorld->UpdateWorld(kUnion, kT);
    const NiUnionVolume& kWorldUnion = static_cast<const NiUnionVolume&>(*spUnionWorld);
    // Stops the test on a wrong count, because the lines below fetch and cast both children by
    // index.
    ASSERT_EQ(kWorldUnion.GetChildCount(), 2u);
    EXPECT_POINT_NEAR(static_cast<NiSphereVolume*>(kWorldUnion.GetChild(0))->m_kCenter, 0.0f, 3.0f, 5.0f, 1e-6f);
    // The default box has a unit extent, which the scale of 3 carries to 3.
    EXPECT_FLOAT_EQ(static_cast<NiBoxVolume*>(kWorldUnion.GetChild(1))->m_kBox.m_afExtent[0], 3.0f);
}

TEST_F(NiBoundVolumeTest, ViewerLines)
{
    NiSphereVolume kSphere(NiPoint3(1, 2, 3), 1.239f);
    EXPECT_EQ(Lines(kSphere, "m_pkModelABV->Type"),
              (std::vector<std::string>{"m_pkModelABV->Type = SPHERE_BV", "     center = (1,2,3)", "     radius = 1.23"}));
    // Truncated toward zero, also for radii a file may hold beyond the integer range.
    const struct
    {
        // The value -1.239 tells cutting from rounding down, which would show -1.24. The two large
        // values lie outside the 32-bit integer range, where a plain cast to int would be
        // undefined, and they are expected in exponent form.
        float fRadius;
        const char* pcShown;
    } akRadii[] = {{-1.239f, "     radius = -1.23"}, {3.0e9f, "     radius = 3e+09"}, {-1.0e30f, "     radius = -1e+30"}};
    // Index 2 is the radius line, after the kind and the centre. If lines were missing, at() would
    // throw instead of reading past the end.
    for (const auto& kCase : akRadii)
        EXPECT_EQ(Lines(NiSphereVolume(NiPoint3(0, 0, 0), kCase.fRadius), "r").at(2), kCase.pcShown) << kCase.fRadius;
    // A union lists just the kind of each child, without the centre or radius lines a sphere shows
    // for itself.
    NiUnionVolume kUnion;
    kUnion.AddChild(new NiBoxVolume);
    kUnion.AddChild(new NiHalfSpaceVolume);
    EXPECT_EQ(Lines(kUnion, "v"), (std::vector<std::string>{"v = UNION_BV", "   child 0 = BOX_BV", "   child 1 = HALFSPACE_BV"}));
}

TEST_F(NiBoundVolumeTest, EveryKindRoundTripsThroughTheCollisionRecord)
{
    // Held raw while the children are added, then handed to a unique_ptr in the array below, which
    // frees it.
    NiUnionVolume* pkUnion = new NiUnionVolume;
    pkUnion->AddChild(new NiSphereVolume(NiPoint3(1, 2, 3), 4.0f));
    pkUnion->AddChild(new NiCapsuleVolume(0.5f, 2.0f, NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
    float afExtent[3] = {1, 2, 3};
    std::unique_ptr<NiBoundVolume> apkVolumes[] = {
        std::make_unique<NiSphereVolume>(NiPoint3(1, 2, 3), 4.0f),
        std::make_unique<NiBoxVolume>(afExtent, NiPoint3(1, 1, 1), NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0), NiPoint3(0, 0, 1)),
        std::make_unique<NiCapsuleVolume>(0.5f, 2.0f, NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)),
        std::unique_ptr<NiBoundVolume>(pkUnion),
        std::make_unique<NiHalfSpaceVolume>(NiPoint3(0, 2, 0), NiPoint3(0, 0, 3)),
    };
    for (auto& spVolume : apkVolumes)
    {
        NiRefPtr<NiCollisionData> spData = new NiCollisionData;
        spData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
        spData->SetCollisionMode(NiCollisionData::USE_ABV);
        // The record gets a clone because spVolume stays owned by the array and is needed again
        // for the comparison after loading.
        spData->SetModelABV(spVolume->Clone());
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, SceneFileSave({spData.get()}))) << kStream.GetLastErrorText();
        ASSERT_EQ(kStream.GetObjectCount(), 1u);
        NiCollisionData* pkLoaded = static_cast<NiCollisionData*>(kStream.GetObjectAt(0));
        ASSERT_TRUE(IsExactKindOf(&NiCollisionData::ms_kTypeRecord, pkLoaded));
        EXPECT_EQ(pkLoaded->GetPropagationMode(), NiCollisionData::PROPAGATE_NEVER);
        EXPECT_EQ(pkLoaded->GetCollisionMode(), NiCollisionData::USE_ABV);
        ASSERT_NE(pkLoaded->GetModelABV(), nullptr);
        EXPECT_TRUE(pkLoaded->GetModelABV()->IsEqual(*spVolume)) << spVolume->GetKind();
        // The test set just the model volume, so this shows that a loaded record also has a world
        // volume, of the matching kind.
        ASSERT_NE(pkLoaded->GetWorldABV(), nullptr);
        EXPECT_EQ(pkLoaded->GetWorldABV()->GetKind(), spVolume->GetKind());
    }
}

namespace
{
const uint32_t kVersion = NiObjectStream::PackVersion(20, 0, 0, 4);

// A collision record body: object part, null scene link, both modes, the volume flag, then the
// given volume bytes.
SceneFileBytes RecordBody(uint32_t uiVersion, int32_t iPropagation, const SceneFileBytes* pkVolume)
{
    SceneFileBytes kBody = SceneObjectPart(uiVersion);
    kBody.U32(NiObjectStream::kNullLinkId).I32(iPropagation);
    if (uiVersion >= NiObjectStream::PackVersion(10, 0, 1, 6))
        kBody.I32(NiCollisionData::USE_ABV);
    kBody.U8(pkVolume ? 1 : 0);
    if (pkVolume)
        kBody.Raw(pkVolume->Get());
    return kBody;
}

// The record is the single top-level object of the file, which is why the tests fetch it at index
// 0.
std::vector<unsigned char> RecordFile(uint32_t uiVersion, int32_t iPropagation, const SceneFileBytes* pkVolume)
{
    SceneFileBuilder kFile(uiVersion);
    kFile.Top(kFile.Add("NiCollisionData", RecordBody(uiVersion, iPropagation, pkVolume)));
    return kFile.Build();
}
} // namespace

TEST_F(NiBoundVolumeTest, UnknownKindsLoadAsNoVolumeAndTheLegacyKindAsASphere)
{
    for (int32_t iKind : {6, -1, 1000})
    {
        SceneFileBytes kVolume;
        // The kind number is the last thing in the body, so the load can succeed just when an
        // unknown kind is taken as no volume without reading further data for it.
        kVolume.I32(iKind);
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, RecordFile(kVersion, 2, &kVolume))) << kStream.GetLastErrorText();
        EXPECT_EQ(static_cast<NiCollisionData*>(kStream.GetObjectAt(0))->GetModelABV(), nullptr);
    }
    SceneFileBytes kLegacy;
    // Twelve floats follow kind 3. The first three become the centre and the last one the radius;
    // the eight between are passed over, and their values differ from the expected ones so that a
    // wrong offset would show.
    kLegacy.I32(3).Floats({1, 2, 3, 9, 9, 9, 9, 9, 9, 0.5f, 0.25f, 7.0f});
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, RecordFile(kVersion, 2, &kLegacy))) << kStream.GetLastErrorText();
    NiBoundVolume* pkVolume = static_cast<NiCollisionData*>(kStream.GetObjectAt(0))->GetModelABV();
    ASSERT_NE(pkVolume, nullptr);
    ASSERT_EQ(pkVolume->GetKind(), NiBoundVolume::SPHERE_BV);
    EXPECT_POINT_NEAR(static_cast<NiSphereVolume*>(pkVolume)->m_kCenter, 1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<NiSphereVolume*>(pkVolume)->m_fRadius, 7.0f);
}

TEST_F(NiBoundVolumeTest, UnionsFromFilesHaveADepthAndCountLimit)
{
    // Nested deeper than the limit: the file is malformed, not a deep recursion.
    SceneFileBytes kDeep;
    // Each level is a union of one child, and a complete sphere closes the chain, so the bytes are
    // well formed and the depth alone makes the load fail.
    for (uint32_t i = 0; i < NiUnionVolume::kMaxDepth + 4; ++i)
        kDeep.I32(NiBoundVolume::UNION_BV).I32(1);
    kDeep.I32(NiBoundVolume::SPHERE_BV).Floats({0, 0, 0, 1});
    NiObjectStream kDeepStream;
    EXPECT_FALSE(SceneFileLoad(kDeepStream, RecordFile(kVersion, 2, &kDeep)));

    // A count far beyond the bytes left: malformed without allocating for it.
    SceneFileBytes kHuge;
    kHuge.I32(NiBoundVolume::UNION_BV).I32(0x7FFFFFFF);
    NiObjectStream kHugeStream;
    EXPECT_FALSE(SceneFileLoad(kHugeStream, RecordFile(kVersion, 2, &kHuge)));

    // Within the limits a nested union loads whole.
    SceneFileBytes kNested;
    // The count covers direct children: an inner union holding one sphere, then a second sphere.
    // The inner union has to consume exactly its own sphere, or the outer one would read its
    // second child from the wrong place.
    kNested.I32(NiBoundVolume::UNION_BV).I32(2);
    kNested.I32(NiBoundVolume::UNION_BV).I32(1).I32(NiBoundVolume::SPHERE_BV).Floats({0, 0, 0, 1});
    kNested.I32(NiBoundVolume::SPHERE_BV).Floats({5, 0, 0, 2});
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, RecordFile(kVersion, 2, &kNested))) << kStream.GetLastErrorText();
    const NiBoundVolume* pkVolume = static_cast<NiCollisionData*>(kStream.GetObjectAt(0))->GetModelABV();
    ASSERT_NE(pkVolume, nullptr);
    EXPECT_EQ(static_cast<const NiUnionVolume*>(pkVolume)->GetChildCount(), 2u);
}

TEST_F(NiBoundVolumeTest, OldFilesStoreOnlyThePropagationValueAndConvertIt)
{
    const uint32_t uiOld = NiObjectStream::PackVersion(10, 0, 1, 5);
    // Stored 3 depends on the volume: USE_ABV with one, USE_OBB without. Values 1 and 4 give
    // NOTEST even though a volume is present, and 7, which matches no known value, is kept as it
    // is and also gives NOTEST.
    struct Case
    {
        int32_t iStored;
        bool bVolume;
        int32_t iPropagation;
        int32_t iMode;
    } akCases[] = {
        {3, true, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::USE_ABV},
        {3, false, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::USE_OBB},
        {0, false, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::USE_OBB},
        {1, true, NiCollisionData::PROPAGATE_NEVER, NiCollisionData::NOTEST},
        {2, true, NiCollisionData::PROPAGATE_ON_SUCCESS, NiCollisionData::USE_ABV},
        {4, true, NiCollisionData::PROPAGATE_ALWAYS, NiCollisionData::NOTEST},
        {7, true, 7, NiCollisionData::NOTEST},
    };
    for (const Case& c : akCases)
    {
        SceneFileBytes kSphere;
        kSphere.I32(NiBoundVolume::SPHERE_BV).Floats({0, 0, 0, 1});
        NiObjectStream kStream;
        ASSERT_TRUE(SceneFileLoad(kStream, RecordFile(uiOld, c.iStored, c.bVolume ? &kSphere : nullptr)))
            << kStream.GetLastErrorText();
        NiCollisionData* pkData = static_cast<NiCollisionData*>(kStream.GetObjectAt(0));
        EXPECT_EQ(pkData->GetModelABV() != nullptr, c.bVolume);
        pkData->ConvertLegacyModes(uiOld);
        EXPECT_EQ(pkData->GetPropagationMode(), c.iPropagation) << c.iStored;
        EXPECT_EQ(pkData->GetCollisionMode(), c.iMode) << c.iStored;
        // Newer files are left alone.
        pkData->SetPropagationMode(0);
        pkData->ConvertLegacyModes(NiObjectStream::PackVersion(10, 0, 1, 6));
        EXPECT_EQ(pkData->GetPropagationMode(), 0);
    }
}

TEST_F(NiBoundVolumeTest, FactoryHooksFollowTheLibraryState)
{
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(1, 2, 3);
    kBound.m_fRadius = 4.0f;
    // The result is shared, not the caller's: the next call returns the same pointer with new
    // contents, so the radius seen through pkTemp goes from 4 to 5. Copy what you need before
    // calling again, and do not delete it.
    NiSphereVolume* pkTemp = TempSphereVolumeFromBound(kBound);
    ASSERT_NE(pkTemp, nullptr);
    EXPECT_FLOAT_EQ(pkTemp->m_fRadius, 4.0f);
    kBound.m_fRadius = 5.0f;
    EXPECT_EQ(TempSphereVolumeFromBound(kBound), pkTemp); // shared and overwritten
    EXPECT_FLOAT_EQ(pkTemp->m_fRadius, 5.0f);
    // Unlike the temporary, this sphere is a separate object that the caller owns, hence the
    // unique_ptr.
    std::unique_ptr<NiSphereVolume> spNew(NewSphereVolumeFromBound(kBound));
    ASSERT_NE(spNew, nullptr);
    EXPECT_NE(spNew.get(), pkTemp);
    NiPoint3 akPoints[] = {NiPoint3(0, 0, 0), NiPoint3(2, 2, 0)};
    // No points means no box: the result is null even though the array pointer is valid.
    EXPECT_EQ(NewBoxVolumeFromPoints(0, akPoints), nullptr);
    std::unique_ptr<NiBoxVolume> spBox(NewBoxVolumeFromPoints(2, akPoints));
    ASSERT_NE(spBox, nullptr);
    // The centre is midway between the two points, (0,0,0) and (2,2,0). They span no volume, so
    // this also covers a degenerate box.
    EXPECT_POINT_NEAR(spBox->m_kBox.m_kCenter, 1.0f, 1.0f, 0.0f, 1e-6f);

    // With the library down the factories return null instead of a volume. The test does not touch
    // pkTemp from here on.
    ShutdownCollisionLibrary();
    EXPECT_EQ(TempSphereVolumeFromBound(kBound), nullptr);
    EXPECT_EQ(NewBoxVolumeFromPoints(2, akPoints), nullptr);
    // Starts the library again so that the fixture's own shutdown at the end of the test has a
    // running library to stop. The loader check shows that the record type is registered once
    // more.
    InitCollisionLibrary();
    EXPECT_NE(NiObjectStream::GetLoader("NiCollisionData"), nullptr);
}

TEST_F(NiBoundVolumeTest, CollisionRecordViewerLines)
{
    // The base lines (which end with the record's own class lines), the class header, then the
    // class lines once more: out-of-range modes show as unknown, the model volume under its label.
    NiRefPtr<NiCollisionData> spData = new NiCollisionData;
    spData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    // Lies outside the known modes, to bring out the UNKNOWN!!! text expected below.
    spData->SetCollisionMode(9);
    spData->SetModelABV(new NiSphereVolume(NiPoint3(1, 2, 3), 0.5f));
    DebugLineArray kLines;
    spData->GetDebugLines(kLines);
    std::vector<std::string> kOut;
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        kOut.emplace_back(kLines.GetAt(i) ? kLines.GetAt(i) : "");
    ASSERT_GE(kOut.size(), 2u);
    // The address changes from run to run, so it is replaced by fixed text before comparing; the
    // size check above keeps this index valid.
    kOut[1] = "this"; // the record's address
    const std::vector<std::string> kClassLines = {
        "--- NiCollisionObject ---", "m_pkSceneObject = (nil)",      "--- NiCollisionData ---",
        "m_ePropagationMode = PROPAGATE_NEVER", "m_eCollisionMode = UNKNOWN!!!", "m_pkModelABV->Type = SPHERE_BV",
        "     center = (1,2,3)",      "     radius = 0.5",            "m_kLocalVelocity = (0,0,0)",
        "m_kWorldVelocity = (0,0,0)"};
    // The count is 1 because spData holds the one reference. The list ends with the header that
    // kClassLines also begins with, so that header is expected twice in a row.
    std::vector<std::string> kExpected = {"--- NiObject ---", "this", "m_uiRefCount = 1", "--- NiCollisionObject ---"};
    kExpected.insert(kExpected.end(), kClassLines.begin(), kClassLines.end());
    kExpected.push_back("--- NiCollisionData ---");
    // The whole listing is 4 + 10 + 1 + 10 = 25 lines, so a line added to the class output has to
    // appear in both blocks; adding it to kClassLines covers both.
    kExpected.insert(kExpected.end(), kClassLines.begin(), kClassLines.end());
    EXPECT_EQ(kOut, kExpected);
}
