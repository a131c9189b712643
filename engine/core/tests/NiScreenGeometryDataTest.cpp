/*
 * Builds screen geometry data files byte by byte, loads them and checks the resulting elements,
 * equality, version layouts and refusals. SgdPutElements writes the element slots, SgdBody puts
 * them after the triangle list in the layout of the requested version, and SgdLoad wraps the body
 * in a one-object file and reads it. Elements are taken from ScreenGeometryElementPool, which is
 * shared by all data objects, so several tests watch its taken count. The pool must exist before
 * data with elements is loaded. The final test puts the data under a screen geometry and streams
 * and clones the pair.
 */
#include "engine/core/screen/NiScreenGeometry.h"
#include "engine/core/screen/NiScreenGeometryData.h"
#include "engine/core/screen/ScreenGeometryElement.h"
#include "engine/core/screen/ScreenGeometryElementPool.h"
#include "engine/core/tests/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A screen geometry made in code (the class itself is only made by the loader).
class SgdTestGeometry : public NiScreenGeometry
{
public:
    SgdTestGeometry() = default;
};

// Three vertices, one triangle.
GeomDataSpec SgdSpec()
{
    GeomDataSpec kSpec;
    // Valid indices are therefore 0 to 2; the refusal test relies on 3 being the first one out of
    // range.
    kSpec.usVertices = 3;
    kSpec.kPositions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    kSpec.afBound[3] = 1.0f;
    return kSpec;
}

// One element as stored in a file.
struct SgdElement
{
    uint16_t usVertices = 0;
    std::vector<float> kPositions; // 2 per vertex, empty for none
    std::vector<float> kColors;    // 4 per vertex, empty for none
    uint16_t usSets = 0;
    std::vector<float> kTextures;  // 2 per vertex and set
};

// Writes the slot count, then each slot. Array lengths are not written: a reader has to work them
// out from the vertex and set counts, so 2 vertices with 2 sets mean 2 * 2 * 2 = 8 texture floats.
// Nothing here checks that the vectors match those counts, which lets the refusal test describe
// elements larger than their contents.
void SgdPutElements(GeomBytes& kBody, const std::vector<SgdElement>& kElements)
{
    kBody.U32(uint32_t(kElements.size()));
    for (const SgdElement& kElement : kElements)
    {
        kBody.U16(kElement.usVertices);
        // An empty slot is just its zero vertex count, two bytes with no flags after it, yet it
        // still counts in the total written above.
        if (kElement.usVertices == 0)
            continue;
        // The flag byte tells the reader whether positions follow. Colours work the same way,
        // while textures have no flag and depend on the set count alone.
        kBody.U8(kElement.kPositions.empty() ? 0 : 1);
        for (float f : kElement.kPositions)
            kBody.F32(f);
        kBody.U8(kElement.kColors.empty() ? 0 : 1);
        for (float f : kElement.kColors)
            kBody.F32(f);
        kBody.U16(kElement.usSets);
        for (float f : kElement.kTextures)
            kBody.F32(f);
    }
}

// A screen-geometry-data body of a version (10.0.1.15 and later: the whole triangle-list part).
GeomBytes SgdBody(uint32_t uiVersion, const std::vector<uint16_t>& kList, bool bPixelAccurate,
                  const std::vector<SgdElement>& kElements)
{
    GeomBytes kBody = GeomDataBody(uiVersion, SgdSpec());
    // Assumes a list length divisible by three; a remainder would be dropped from the count but
    // still written as indices.
    const uint16_t usTriangles = uint16_t(kList.size() / 3);
    // For the versions used in these tests, either this branch or the one after the pixel byte
    // writes the list, never both.
    if (uiVersion > GeomVersion(10, 0, 1, 14))
    {
        kBody.U16(usTriangles).U32(uint32_t(kList.size()));
        if (uiVersion >= GeomVersion(10, 0, 1, 17))
            kBody.U8(1);
        kBody.U16s(kList).U16(0);
    }
    kBody.U8(bPixelAccurate ? 1 : 0);
    // The older layout stores the list length in 16 bits, where the newer one uses 32.
    if (uiVersion < GeomVersion(10, 0, 1, 15))
        kBody.U16(3).U16(usTriangles).U16(uint16_t(kList.size())).U16s(kList);
    SgdPutElements(kBody, kElements);
    return kBody;
}

// Three slots with two elements: one with all arrays, one empty, and one with a single position
// and nothing else. The empty slot sits in the middle so that a loader which closes gaps would
// move the last element and be noticed.
std::vector<SgdElement> SgdThreeSlots()
{
    SgdElement kFull;
    kFull.usVertices = 2;
    kFull.kPositions = {0.1f, 0.2f, 0.3f, 0.4f};
    kFull.kColors = {1, 0, 0, 1, 0, 1, 0, 0.5f};
    kFull.usSets = 2;
    kFull.kTextures = {0, 0, 1, 1, 0.5f, 0.5f, 0.25f, 0.75f};
    // Left at its defaults, so the zero vertex count marks it as an empty slot.
    SgdElement kHole;
    SgdElement kBare;
    kBare.usVertices = 1;
    kBare.kPositions = {0.9f, 0.8f};
    return {kFull, kHole, kBare};
}

// Returns null when loading fails or the file does not yield exactly one object. The stream
// belongs to the caller, so its error code and text can still be read afterwards; after a success
// it also keeps its own reference to the data.
NiRefPtr<NiScreenGeometryData> SgdLoad(NiObjectStream& kStream, const GeomBytes& kBody, uint32_t uiVersion)
{
    GeomFileBuilder kFile(uiVersion);
    kFile.Top(kFile.Add("NiScreenGeometryData", kBody));
    if (!GeomLoad(kStream, kFile.Build()) || kStream.GetObjectCount() != 1)
        return nullptr;
    // The cast is unchecked and relies on the type name given to the file builder above.
    return static_cast<NiScreenGeometryData*>(kStream.GetObjectAt(0));
}
} // namespace

// ---- Screen geometry data -------------------------------------------------------------------------

TEST(NiScreenGeometryDataTest, ElementsLoadWithHolesLeftEmpty)
{
    ScreenTestScope kScope;
    NiObjectStream kStream;
    NiRefPtr<NiScreenGeometryData> spData =
        SgdLoad(kStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, true, SgdThreeSlots()), kGeomCurrentVersion);
    ASSERT_TRUE(spData) << kStream.GetLastErrorText();

    EXPECT_TRUE(spData->GetPixelAccurate());
    EXPECT_EQ(spData->GetTriangleCount(), 1);
    // The array size counts slots, empty ones included, while the element count covers only the
    // two filled ones.
    EXPECT_EQ(spData->GetElementArraySize(), 3u);
    EXPECT_EQ(spData->GetElementCount(), 2u);
    EXPECT_EQ(spData->GetElement(1), nullptr);
    const ScreenGeometryElement* pkFull = spData->GetElement(0);
    ASSERT_NE(pkFull, nullptr);
    EXPECT_EQ(pkFull->m_usVertices, 2);
    EXPECT_EQ(pkFull->m_usNumTextureSets, 2);
    // The last entry of each array is read, so one that was cut short or shifted shows up:
    // position 1 is (0.3, 0.4), colour 1 ends in 0.5, and texture coordinate 3 is (0.25, 0.75).
    EXPECT_FLOAT_EQ(pkFull->m_pkVertex[1].y, 0.4f);
    EXPECT_FLOAT_EQ(pkFull->m_pkColor[1].a, 0.5f);
    EXPECT_FLOAT_EQ(pkFull->m_pkTexture[3].y, 0.75f);
    const ScreenGeometryElement* pkBare = spData->GetElement(2);
    ASSERT_NE(pkBare, nullptr);
    // Arrays missing from the file stay null, so users of an element must test for them before
    // reading.
    EXPECT_EQ(pkBare->m_pkColor, nullptr);
    EXPECT_EQ(pkBare->m_pkTexture, nullptr);
    EXPECT_FLOAT_EQ(pkBare->m_pkVertex[0].x, 0.9f);
    // The empty slot takes nothing from the pool.
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 2u);

    const std::vector<std::string> kLines = GeomDebugLines(*spData);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiScreenGeometryData ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_bPixelAccurate = true"));
    EXPECT_TRUE(GeomHasLine(kLines, "Num Elements = 2"));

    // Destroying the data gives its elements back.
    kStream.RemoveAllTopLevelObjects();
    // The stream has already let go of its object, so this drops the last reference; while either
    // one remained, the count would stay at 2.
    spData = nullptr;
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 0u);
}

TEST(NiScreenGeometryDataTest, SavedAndLoadedDataIsEqual)
{
    ScreenTestScope kScope;
    NiObjectStream kStream;
    NiRefPtr<NiScreenGeometryData> spData =
        SgdLoad(kStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, SgdThreeSlots()), kGeomCurrentVersion);
    ASSERT_TRUE(spData);
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spData.get());
    ASSERT_TRUE(spLoaded);
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenGeometryData::ms_kTypeRecord);
    EXPECT_TRUE(spLoaded->IsEqual(spData.get()));
    // Compared both ways, since each side runs the comparison from its own arrays.
    EXPECT_TRUE(spData->IsEqual(spLoaded.get()));
    const NiScreenGeometryData* pkLoaded = static_cast<const NiScreenGeometryData*>(spLoaded.get());
    // The empty slot is saved as well, so the element after it keeps its index 2.
    EXPECT_EQ(pkLoaded->GetElement(1), nullptr);
    EXPECT_EQ(pkLoaded->GetElementCount(), 2u);
    // The data is shared, not copied, by cloning.
    NiRefPtr<NiObject> spClone = spData->Clone();
    EXPECT_EQ(spClone.get(), spData.get());
}

// Each variant changes one thing in the base set, so a comparison that skips that part is caught
// by its variant number.
TEST(NiScreenGeometryDataTest, ElementsThatDifferMakeTheDataUnequal)
{
    ScreenTestScope kScope;
    const std::vector<SgdElement> kBase = SgdThreeSlots();
    std::vector<std::vector<SgdElement>> kVariants;
    {
        auto kNoColours = kBase;
        kNoColours[0].kColors.clear();
        kVariants.push_back(kNoColours);
        auto kNoPositions = kBase;
        // The vertex count stays at 1, so the slot is still an element, only one without
        // positions.
        kNoPositions[2].kPositions.clear();
        kVariants.push_back(kNoPositions);
        auto kOtherTexel = kBase;
        // Entry 5 changes from 0.5 to 0.125 while all counts stay the same, so only a comparison
        // of the values can tell.
        kOtherTexel[0].kTextures[5] = 0.125f;
        kVariants.push_back(kOtherTexel);
        auto kFilledHole = kBase;
        // Same slot count as the base, but three filled slots instead of two.
        kFilledHole[1] = kBase[2];
        kVariants.push_back(kFilledHole);
        auto kTrailingHole = kBase;
        kTrailingHole.push_back(SgdElement());
        // The added slot is filled at once with a copy of slot 2, so this variant has four slots,
        // three of them filled, and its first three equal the base.
        kTrailingHole[3] = kBase[2];
        kVariants.push_back(kTrailingHole);
    }
    NiObjectStream kBaseStream;
    NiRefPtr<NiScreenGeometryData> spBase =
        SgdLoad(kBaseStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, kBase), kGeomCurrentVersion);
    ASSERT_TRUE(spBase);
    for (size_t i = 0; i < kVariants.size(); ++i)
    {
        NiObjectStream kStream;
        NiRefPtr<NiScreenGeometryData> spOther =
            SgdLoad(kStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, kVariants[i]), kGeomCurrentVersion);
        ASSERT_TRUE(spOther) << i;
        EXPECT_FALSE(spBase->IsEqual(spOther.get())) << "variant " << i;
        EXPECT_FALSE(spOther->IsEqual(spBase.get())) << "variant " << i;
    }
    NiObjectStream kPixelStream;
    NiRefPtr<NiScreenGeometryData> spPixel =
        SgdLoad(kPixelStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, true, kBase), kGeomCurrentVersion);
    // List and elements are identical here; the pixel byte alone makes the difference.
    EXPECT_FALSE(spBase->IsEqual(spPixel.get()));
}

TEST(NiScreenGeometryDataTest, OldFilesStoreTheTriangleListAfterThePixelByte)
{
    ScreenTestScope kScope;
    // One version for each layout: list after the pixel byte, list before it, and list before it
    // with the extra byte ahead of the indices.
    for (uint32_t uiVersion : {GeomVersion(10, 0, 1, 14), GeomVersion(10, 0, 1, 15), GeomVersion(10, 0, 1, 17)})
    {
        NiObjectStream kStream;
        NiRefPtr<NiScreenGeometryData> spData =
            SgdLoad(kStream, SgdBody(uiVersion, {0, 1, 2, 2, 1, 0}, true, SgdThreeSlots()), uiVersion);
        ASSERT_TRUE(spData) << std::hex << uiVersion << " " << kStream.GetLastErrorText();
        // Six indices make two triangles, whichever layout carried them.
        EXPECT_EQ(spData->GetTriangleCount(), 2) << std::hex << uiVersion;
        ASSERT_NE(spData->GetTriList(), nullptr);
        // Entry 3 is the first corner of the second triangle, so the list has to have been read
        // beyond its first three indices.
        EXPECT_EQ(spData->GetTriList()[3], 2) << std::hex << uiVersion;
        // The byte's position depends on the version, so a reader that took the wrong layout would
        // be out of step here and in the elements that follow.
        EXPECT_TRUE(spData->GetPixelAccurate());
        EXPECT_EQ(spData->GetElementCount(), 2u);
    }
}

// In each case a count or index contradicts the rest of the file. The load must fail with
// kMalformedFile and leave no pool element taken.
TEST(NiScreenGeometryDataTest, MalformedFilesAreRefused)
{
    ScreenTestScope kScope;
    const uint32_t uiOld = GeomVersion(10, 0, 1, 14);
    struct Case
    {
        const char* pcWhat;
        uint32_t uiVersion;
        GeomBytes kBody;
    };
    SgdElement kHuge;
    // Claims 60000 vertices, which is 120000 position floats, but supplies two.
    kHuge.usVertices = 60000;
    kHuge.kPositions = {0, 0};
    SgdElement kManySets;
    kManySets.usVertices = 2;
    // 2 vertices * 40000 sets * 2 floats is 160000 floats, again with only two present. The
    // product also exceeds 16 bits, so it has to be worked out in a wider type.
    kManySets.usSets = 40000;
    kManySets.kTextures = {0, 0};
    std::vector<Case> kCases;
    // With three vertices, index 3 is one too high. The element list is empty, so the index is the
    // only thing to object to.
    kCases.push_back({"old list names a vertex beyond the count", uiOld, SgdBody(uiOld, {0, 1, 3}, false, {})});
    // Two triangles need six indices, but the stored length is 3. Written by hand because SgdBody
    // derives both numbers from one list and they would agree.
    kCases.push_back({"old list shorter than its triangles", uiOld,
                      GeomDataBody(uiOld, SgdSpec()).U8(0).U16(3).U16(2).U16(3).U16s({0, 1, 2}).U32(0)});
    // Announces 100000 elements and then ends. SgdPutElements always writes the true count, so
    // this body is also put together by hand.
    kCases.push_back({"element count beyond the file", kGeomCurrentVersion,
                      GeomDataBody(kGeomCurrentVersion, SgdSpec()).U16(0).U32(0).U8(0).U16(0).U8(0).U32(100000)});
    kCases.push_back({"element vertices beyond the file", kGeomCurrentVersion,
                      SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, {kHuge})});
    kCases.push_back({"element texture sets beyond the file", kGeomCurrentVersion,
                      SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, {kManySets})});
    for (const Case& kCase : kCases)
    {
        NiObjectStream kStream;
        EXPECT_FALSE(SgdLoad(kStream, kCase.kBody, kCase.uiVersion)) << kCase.pcWhat;
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile) << kCase.pcWhat;
    }
    // Checked after all the cases, so an element kept by any failed load would show here.
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 0u);
}

TEST(NiScreenGeometryDataTest, ElementsNeedThePool)
{
    GeomLoaderScope kLoaders;
    ScreenGeometryElementPool::Free(); // made again before the engine stops
    NiObjectStream kStream;
    // The same body loads in the tests above; the missing pool alone turns it into a failure,
    // reported with the same code as a damaged file.
    EXPECT_FALSE(SgdLoad(kStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, SgdThreeSlots()), kGeomCurrentVersion));
    EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
    // Data without elements loads anyway.
    NiObjectStream kEmptyStream;
    // With a count of zero there is nothing to take, so the pool is not needed.
    EXPECT_TRUE(SgdLoad(kEmptyStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, {}), kGeomCurrentVersion));
    // The checks above are EXPECT, not ASSERT, so a failing one does not leave the test early and
    // the pool is still made again.
    ScreenGeometryElementPool::Create();
}

TEST(NiScreenGeometryTest, StreamsClonesAndDrawsAsATriangleShape)
{
    ScreenTestScope kScope;
    NiObjectStream kDataStream;
    NiRefPtr<NiScreenGeometryData> spData =
        SgdLoad(kDataStream, SgdBody(kGeomCurrentVersion, {0, 1, 2}, false, SgdThreeSlots()), kGeomCurrentVersion);
    ASSERT_TRUE(spData);
    NiRefPtr<NiScreenGeometry> spGeometry = new SgdTestGeometry;
    spGeometry->SetModelData(spData.get());

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spGeometry.get());
    ASSERT_TRUE(spLoaded);
    // The helper class declares no type record of its own, so it is saved under the inherited one
    // and comes back as a plain NiScreenGeometry.
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenGeometry::ms_kTypeRecord);
    NiScreenGeometry* pkLoaded = static_cast<NiScreenGeometry*>(spLoaded.get());
    // Confirms that the link was restored to data of the screen kind, not to plain triangle data.
    ASSERT_TRUE(IsKindOf(&NiScreenGeometryData::ms_kTypeRecord, pkLoaded->GetModelData()));
    EXPECT_TRUE(pkLoaded->IsEqual(spGeometry.get()));

    NiRefPtr<NiObject> spClone = pkLoaded->Clone();
    ASSERT_TRUE(spClone);
    ASSERT_EQ(spClone->GetTypeRecord(), &NiScreenGeometry::ms_kTypeRecord);
    // As with the data's own Clone, the geometry's clone points at the same object instead of
    // copying it.
    EXPECT_EQ(static_cast<NiScreenGeometry*>(spClone.get())->GetModelData(), pkLoaded->GetModelData());

    const std::vector<std::string> kLines = GeomDebugLines(*pkLoaded);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiTriShape ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiScreenGeometry ---"));
}
