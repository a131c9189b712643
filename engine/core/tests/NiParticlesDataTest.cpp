/*
 * Checks the per-particle arrays and the live count that says how many of their slots are in use.
 * Helpers write the particle part of a file body for a chosen version, wrap it in a file and load
 * it, so that old layouts can be tested without stored sample files. Another helper fills every
 * array with values derived from the particle index, which makes it visible when a removal or a
 * round trip mixes up particles or arrays. The file tests cover defaults for absent arrays,
 * conversions from older versions, and refusal of malformed bodies.
 */
#include "engine/core/geometry/NiParticleMeshesData.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The particle part of a body after the geometry-data record.
struct PtdSpec
{
    // The file gets this array or fRadius, depending on the version, so a spec may set both.
    std::vector<float> kRadii;    // empty: no radii (before 10.0.1.13: the single radius fRadius)
    float fRadius = 1.0f;
    // Written as given, without a check against the number of slots, so that a test can store a
    // count that is too high.
    uint16_t usActive = 0;
    std::vector<float> kSizes;    // empty: none
    std::vector<float> kRotations; // 4 per particle; empty: none
    // Chooses the layout of the rotating class, which affects whether a rotation flag is written
    // and how wide it is. It must agree with the class name given to PtdLoad.
    bool bOldLayout = false;
    std::vector<float> kAngles;
    std::vector<float> kAxes;
};

// Writes the fields in the order in which they stand in a file, with the version deciding which
// are present and how wide they are. Array lengths are not checked against the vertex count, so
// the caller must supply matching ones.
GeomBytes PtdBody(uint32_t uiVersion, const GeomDataSpec& kData, const PtdSpec& kSpec)
{
    GeomBytes kBody = GeomDataBody(uiVersion, kData);
    if (uiVersion < GeomVersion(4, 1, 0, 7))
        kBody.U16(kData.usVertices);
    if (uiVersion >= GeomVersion(10, 0, 1, 13))
    {
        kBody.U8(kSpec.kRadii.empty() ? 0 : 1);
        for (float f : kSpec.kRadii)
            kBody.F32(f);
    }
    else
    {
        kBody.F32(kSpec.fRadius);
    }
    kBody.U16(kSpec.usActive);
    if (uiVersion < GeomVersion(4, 1, 0, 7))
        kBody.U32(kSpec.kSizes.empty() ? 0 : 1);
    else
        kBody.U8(kSpec.kSizes.empty() ? 0 : 1);
    for (float f : kSpec.kSizes)
        kBody.F32(f);
    const bool bHasRotationFlag = kSpec.bOldLayout || uiVersion >= GeomVersion(5, 0, 0, 8);
    if (bHasRotationFlag)
    {
        if (kSpec.bOldLayout && uiVersion < GeomVersion(4, 1, 0, 0))
            kBody.U32(kSpec.kRotations.empty() ? 0 : 1);
        else
            kBody.U8(kSpec.kRotations.empty() ? 0 : 1);
        for (float f : kSpec.kRotations)
            kBody.F32(f);
    }
    if (uiVersion >= GeomVersion(10, 3, 0, 5))
    {
        kBody.U8(kSpec.kAngles.empty() ? 0 : 1);
        for (float f : kSpec.kAngles)
            kBody.F32(f);
        kBody.U8(kSpec.kAxes.empty() ? 0 : 1);
        for (float f : kSpec.kAxes)
            kBody.F32(f);
    }
    return kBody;
}

// Positions lie along x at the particle's index: three vertices give x = 0, 1 and 2.
GeomDataSpec PtdPositions(uint16_t usVertices)
{
    GeomDataSpec kData;
    kData.usVertices = usVertices;
    for (uint16_t i = 0; i < usVertices; ++i)
        kData.kPositions.insert(kData.kPositions.end(), {float(i), 0, 0});
    return kData;
}

// Loads one particle-data object of the class from a body laid out for the version.
NiRefPtr<NiParticlesData> PtdLoad(NiObjectStream& kStream, uint32_t uiVersion, const char* pcClass,
                                  const GeomBytes& kBody)
{
    GeomFileBuilder kBuilder(uiVersion, std::max(uiVersion, GeomVersion(4, 2, 1, 0)));
    kBuilder.Top(kBuilder.Add(pcClass, kBody));
    // Null stands for a failed load or an empty stream; the caller finds the reason in kStream.
    if (!GeomLoad(kStream, kBuilder.Build()) || kStream.GetObjectCount() < 1)
        return nullptr;
    // The cast is unchecked, so pcClass has to name a class that derives from NiParticlesData or
    // is that class.
    return static_cast<NiParticlesData*>(kStream.GetObjectAt(0));
}

// Five particles with every array, particle i holding values built from i.
NiRefPtr<NiParticlesData> PtdFull()
{
    NiRefPtr<NiParticlesData> spData = new NiParticlesData;
    const uint16_t usCount = 5;
    NiPoint3* pkPositions = new NiPoint3[usCount];
    NiPoint3* pkNormals = new NiPoint3[usCount];
    NiColorRGBA* pkColors = new NiColorRGBA[usCount];
    NiFloatPair* pkTextures = new NiFloatPair[usCount];
    auto pfRadii = std::make_unique<float[]>(usCount);
    auto pfSizes = std::make_unique<float[]>(usCount);
    auto pkRotations = std::make_unique<NiQuaternion[]>(usCount);
    auto pfAngles = std::make_unique<float[]>(usCount);
    auto pkAxes = std::make_unique<NiPoint3[]>(usCount);
    for (uint16_t i = 0; i < usCount; ++i)
    {
        // Offsets of 10, 20 and 30 keep radii, sizes and angles apart: particle 4 has 14, 24 and
        // 34, so swapped arrays would be noticed.
        const float f = float(i);
        pkPositions[i] = NiPoint3(f, 0, 0);
        pkNormals[i] = NiPoint3(0, f, 0);
        pkColors[i] = NiColorRGBA(f, 0, 0, 1);
        pkTextures[i] = NiFloatPair{f, f};
        pfRadii[i] = 10 + f;
        pfSizes[i] = 20 + f;
        pkRotations[i] = NiQuaternion(f, 0, 0, 1);
        pfAngles[i] = 30 + f;
        pkAxes[i] = NiPoint3(0, 0, f);
    }
    // Comes before the setters and the live count, because it sets the number of slots to which
    // the count is clamped.
    spData->ReplaceArrays(usCount, pkPositions, pkNormals, pkColors, pkTextures, 1, 0);
    spData->SetRadii(std::move(pfRadii));
    spData->SetSizes(std::move(pfSizes));
    spData->SetRotations(std::move(pkRotations));
    spData->SetRotationAngles(std::move(pfAngles));
    spData->SetRotationAxes(std::move(pkAxes));
    spData->SetActiveVertexCount(usCount);
    return spData;
}
} // namespace

TEST(NiParticlesDataTest, NewDataIsVolatileAndEmpty)
{
    NiRefPtr<NiParticlesData> spData = new NiParticlesData;
    EXPECT_EQ(spData->GetConsistency(), NiGeometryData::VOLATILE);
    EXPECT_EQ(spData->GetActiveVertexCount(), 0u);
    EXPECT_EQ(spData->GetRadii(), nullptr);
    EXPECT_FALSE(spData->GetOldRotationLayout());
    // The factory for the rotating class differs in the layout flag, which a directly constructed
    // object leaves off.
    NiRefPtr<NiObject> spRotating = NiParticlesData::CreateRotatingObject();
    EXPECT_TRUE(static_cast<NiParticlesData*>(spRotating.get())->GetOldRotationLayout());
}

TEST(NiParticlesDataTest, RemovingMovesTheLastLiveParticleIntoTheSlot)
{
    NiRefPtr<NiParticlesData> spData = PtdFull();
    // Particle 4 is the last live one and takes over slot 0, so each array checked below shows the
    // value of particle 4 there, except the texture coordinates.
    EXPECT_EQ(spData->RemoveParticle(0), 4u);
    EXPECT_EQ(spData->GetActiveVertexCount(), 4u);
    EXPECT_EQ(spData->GetVertices()[0].x, 4.0f);
    EXPECT_EQ(spData->GetNormals()[0].y, 4.0f);
    EXPECT_EQ(spData->GetColors()[0].r, 4.0f);
    EXPECT_EQ(spData->GetRadii()[0], 14.0f);
    EXPECT_EQ(spData->GetSizes()[0], 24.0f);
    EXPECT_EQ(spData->GetRotations()[0].w, 4.0f);
    EXPECT_EQ(spData->GetRotationAngles()[0], 34.0f);
    EXPECT_EQ(spData->GetRotationAxes()[0].z, 4.0f);
    // Texture coordinates stay where they were.
    EXPECT_EQ(spData->GetTextures()[0].x, 0.0f);

    // Removing the last live particle only lowers the count.
    EXPECT_EQ(spData->RemoveParticle(3), 3u);
    // The slot keeps its contents after the removal; it just lies beyond the live count now.
    EXPECT_EQ(spData->GetVertices()[3].x, 3.0f);
    // An index that is not live changes nothing, also with no live particles at all.
    EXPECT_EQ(spData->RemoveParticle(3), 3u);
    // With no live particles, index 0 is out of range too, and taking a last particle would wrap
    // the unsigned count below zero.
    spData->SetActiveVertexCount(0);
    EXPECT_EQ(spData->RemoveParticle(0), 0u);
}

TEST(NiParticlesDataTest, TheLiveCountIsClampedToTheSlots)
{
    NiRefPtr<NiParticlesData> spData = new NiParticlesData;
    spData->ReplaceArrays(100, new NiPoint3[100], nullptr, nullptr, nullptr, 0, 0);
    spData->SetActiveVertexCount(1000);
    EXPECT_EQ(spData->GetActiveVertexCount(), 100u);
    // Fewer slots later never leave more live particles than slots.
    spData->ReplaceArrays(10, new NiPoint3[10], nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(spData->GetActiveVertexCount(), 10u);
    EXPECT_EQ(spData->RemoveParticle(50), 100u);
}

TEST(NiParticlesDataTest, CurrentFilesRoundTripEveryArray)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiParticlesData> spData = PtdFull();
    // Leaves 4 live particles in 5 slots, so the round trip also covers a slot that is not live.
    spData->RemoveParticle(1);
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spData->IsEqual(spLoaded.get()));
    NiParticlesData* pkLoaded = static_cast<NiParticlesData*>(spLoaded.get());
    EXPECT_EQ(pkLoaded->GetActiveVertexCount(), 4u);
    // Index 4 is past the live count, yet its value returns: the file holds every slot, not just
    // the live ones.
    EXPECT_EQ(pkLoaded->GetRotationAxes()[4].z, 4.0f);

    NiRefPtr<NiParticlesData> spOther = PtdFull();
    EXPECT_FALSE(spData->IsEqual(spOther.get())); // live counts differ
    // The same removal applied to an equal object gives equal data again, so the next difference
    // comes from the missing angles alone.
    spOther->RemoveParticle(1);
    EXPECT_TRUE(spData->IsEqual(spOther.get()));
    spOther->SetRotationAngles(nullptr);
    EXPECT_FALSE(spData->IsEqual(spOther.get()));
}

TEST(NiParticlesDataTest, EveryVersionLayoutLoads)
{
    struct Case
    {
        const char* pcName;
        uint32_t uiVersion;
        const char* pcClass;
        bool bOldLayout;
        bool bRotations;
        float fFirstRotationW; // of the loaded data; -1 for no rotations
        // Expected value for particle 0: 2.5 where the file holds a single radius, 7 where it
        // holds an array.
        float fFirstRadius;
    };
    const Case akCases[] = {
        // 4.0.0.2: 4-byte flags, a single radius, the old particle count; no rotations stored
        // leave identity rotations for the rotating layout.
        {"rotating 4.0.0.2 without rotations", GeomVersion(4, 0, 0, 2), "NiRotatingParticlesData", true, false, 1.0f,
         2.5f},
        {"rotating 4.0.0.2 with rotations", GeomVersion(4, 0, 0, 2), "NiRotatingParticlesData", true, true, 0.5f, 2.5f},
        {"rotating 20.0.0.4", kGeomCurrentVersion, "NiRotatingParticlesData", true, true, 0.5f, 7.0f},
        // One radius for all particles before 10.0.1.13.
        {"plain 10.0.1.12", GeomVersion(10, 0, 1, 12), "NiParticlesData", false, false, -1.0f, 2.5f},
        // Rotations of plain particle files before 10.0.1.1 are dropped; mesh particles keep them.
        {"plain 5.0.0.8", GeomVersion(5, 0, 0, 8), "NiParticlesData", false, true, -1.0f, 2.5f},
        {"plain 10.0.1.1", GeomVersion(10, 0, 1, 1), "NiParticlesData", false, true, 0.5f, 2.5f},
        {"plain 4.2.1.0", GeomVersion(4, 2, 1, 0), "NiParticlesData", false, false, -1.0f, 2.5f},
        {"plain 20.0.0.4", kGeomCurrentVersion, "NiParticlesData", false, true, 0.5f, 7.0f},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        GeomLoaderScope kScope;
        PtdSpec kSpec;
        // Both forms of radius are filled in and PtdBody writes the one that fits the version. The
        // distinct values show which one was read.
        kSpec.fRadius = 2.5f;
        kSpec.kRadii = {7, 8, 9};
        // Fewer live particles than slots, so the checks at index 2 look at a slot that is not
        // live.
        kSpec.usActive = 2;
        kSpec.kSizes = {1, 2, 3};
        kSpec.bOldLayout = kCase.bOldLayout;
        // Four floats per particle, w first: particle 0 has w = 0.5, particles 1 and 2 have w = 1.
        if (kCase.bRotations)
            kSpec.kRotations = {0.5f, 0, 0, 0.5f, 1, 0, 0, 0, 1, 0, 0, 0};
        GeomDataSpec kData = PtdPositions(3);
        // Stored as STATIC so that the forced VOLATILE of older files can be told from a value
        // simply read back.
        kData.usConsistency = NiGeometryData::STATIC;
        GeomForcedVersionStream kStream(kCase.uiVersion);
        NiRefPtr<NiParticlesData> spData =
            PtdLoad(kStream, kCase.uiVersion, kCase.pcClass, PtdBody(kCase.uiVersion, kData, kSpec));
        ASSERT_TRUE(spData) << kStream.GetLastErrorText();
        EXPECT_EQ(spData->GetActiveVertexCount(), 2u);
        ASSERT_NE(spData->GetRadii(), nullptr);
        EXPECT_EQ(spData->GetRadii()[0], kCase.fFirstRadius);
        // The last slot tells an array from a single radius: 9 is the third stored value, 2.5 is
        // the one radius spread over every slot.
        EXPECT_EQ(spData->GetRadii()[2], kCase.uiVersion >= GeomVersion(10, 0, 1, 13) ? 9.0f : 2.5f);
        ASSERT_NE(spData->GetSizes(), nullptr);
        EXPECT_EQ(spData->GetSizes()[2], 3.0f);
        // A negative w marks the cases that must end up without a rotation array, whether the file
        // had none or the loader dropped it.
        if (kCase.fFirstRotationW < 0)
        {
            EXPECT_EQ(spData->GetRotations(), nullptr);
        }
        else
        {
            ASSERT_NE(spData->GetRotations(), nullptr);
            EXPECT_EQ(spData->GetRotations()[0].w, kCase.fFirstRotationW);
            // Holds for both origins: the third stored rotation has w = 1, and so has an identity
            // filled in by the loader.
            EXPECT_EQ(spData->GetRotations()[2].w, 1.0f);
        }
        // Files before 10.0.1.16 are VOLATILE whatever they stored.
        EXPECT_EQ(spData->GetConsistency(), kCase.uiVersion < GeomVersion(10, 0, 1, 16) ? NiGeometryData::VOLATILE
                                                                                         : NiGeometryData::STATIC);
    }
}

TEST(NiParticlesDataTest, MissingRadiiAndSizesBecomeOnes)
{
    GeomLoaderScope kScope;
    PtdSpec kSpec;
    // Radii and sizes stay empty, so their presence bytes are 0 and the ones checked below must
    // come from the loader.
    kSpec.usActive = 3;
    kSpec.kAngles = {1, 2, 3};
    // Three floats per particle, so particle 2 gets the axis (1, 0, 0), whose x is checked at the
    // end.
    kSpec.kAxes = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    NiObjectStream kStream;
    NiRefPtr<NiParticlesData> spData =
        PtdLoad(kStream, kGeomCurrentVersion, "NiParticlesData", PtdBody(kGeomCurrentVersion, PtdPositions(3), kSpec));
    ASSERT_TRUE(spData) << kStream.GetLastErrorText();
    for (uint16_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(spData->GetRadii()[i], 1.0f);
        EXPECT_EQ(spData->GetSizes()[i], 1.0f);
    }
    EXPECT_EQ(spData->GetRotationAngles()[2], 3.0f);
    EXPECT_EQ(spData->GetRotationAxes()[2].x, 1.0f);
}

TEST(NiParticlesDataTest, BadFilesAreRefused)
{
    struct Case
    {
        const char* pcName;
        // The body has three slots; a count of 4 would make later code use a particle that has no
        // array element.
        uint16_t usActive;
        std::vector<float> kSizes;
        size_t uiCut; // bytes cut from the end of the body
    };
    const Case akCases[] = {
        {"more live particles than slots", 4, {1, 2, 3}, 0},
        {"sizes cut short", 3, {1, 2, 3}, 20},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        GeomLoaderScope kScope;
        PtdSpec kSpec;
        kSpec.usActive = kCase.usActive;
        kSpec.kSizes = kCase.kSizes;
        std::vector<unsigned char> kBytes = PtdBody(kGeomCurrentVersion, PtdPositions(3), kSpec).Get();
        // The cut is made in the raw bytes before the file is built around them, so the rest of
        // the file is written normally.
        kBytes.resize(kBytes.size() - kCase.uiCut);
        GeomBytes kBody;
        kBody.Raw(kBytes);
        NiObjectStream kStream;
        // A null result alone could have other causes, so the error code is checked as well.
        EXPECT_FALSE(PtdLoad(kStream, kGeomCurrentVersion, "NiParticlesData", kBody));
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
}

TEST(NiParticlesDataTest, DebugLinesNameEveryArray)
{
    NiRefPtr<NiParticlesData> spData = PtdFull();
    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiParticlesData ---"));
    // The whole line is compared here because the count is known; the array lines below are
    // matched by their label alone.
    EXPECT_TRUE(GeomHasLine(kLines, "m_usActive = 5"));
    for (const char* pcLabel : {"m_pfRadii = ", "m_pfSizes = ", "m_pkRotations = ", "m_pfRotationAngles = ",
                                "m_pkRotationAxes = "})
    {
        // Searching backwards from position 0 can match just at the start of the line, so this is
        // a prefix test that ignores the text after the label.
        EXPECT_TRUE(std::any_of(kLines.begin(), kLines.end(),
                                [pcLabel](const std::string& strLine) { return strLine.rfind(pcLabel, 0) == 0; }))
            << pcLabel;
    }
}

TEST(NiParticlesDataTest, NoParticlesWithTheRotationAxesByteSetLoadWithoutAxes)
{
    // The presence byte of the rotation axes set with no particles: nothing to read.
    GeomLoaderScope kScope;
    std::vector<unsigned char> kBytes = PtdBody(kGeomCurrentVersion, PtdPositions(0), PtdSpec{}).Get();
    // An empty spec ends with the presence byte of the axes. If the layout ever gained a later
    // field, this check could stop the test from changing the wrong byte.
    ASSERT_EQ(kBytes.back(), 0);
    kBytes.back() = 1;
    GeomBytes kBody;
    kBody.Raw(kBytes);
    NiObjectStream kStream;
    NiRefPtr<NiParticlesData> spData = PtdLoad(kStream, kGeomCurrentVersion, "NiParticlesData", kBody);
    ASSERT_TRUE(spData);
    EXPECT_EQ(spData->GetVertexCount(), 0);
    // With zero particles the set byte must give no array at all, not one of length zero.
    EXPECT_EQ(spData->GetRotationAxes(), nullptr);
}
