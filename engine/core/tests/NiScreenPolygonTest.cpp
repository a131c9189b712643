/*
 * Exercises a polygon's arrays and property state through construction, comparison, cloning,
 * streaming and debug output. Data reaches the loader by two routes: GeomRoundTrip saves and
 * reloads a live polygon, while SpPolygonBody lays out bytes by hand, so that older layouts and
 * malformed bodies can be fed in through GeomFileBuilder. The constructor fills the property state
 * from the engine's defaults, so those must exist before a polygon is made wherever a test expects
 * filled slots. Equality compares arrays by content but properties by object identity, which is
 * why a clone equals its source and a reloaded polygon does not.
 */
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/screen/NiScreenPolygon.h"
#include "engine/core/tests/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const NiPoint3 akSpTriangle[3] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
const NiFloatPair akSpUV[3] = {NiFloatPair(0, 0), NiFloatPair(1, 0), NiFloatPair(0, 1)};
// Only the last colour has an alpha of 0.5, so reading that value back at index 2 shows that the
// whole array arrived in place.
const NiColorRGBA akSpColors[3] = {NiColorRGBA(1, 0, 0, 1), NiColorRGBA(0, 1, 0, 1), NiColorRGBA(0, 0, 1, 0.5f)};

// Makes the engine's default properties for the scope.
class SpDefaultsScope
{
public:
    // Creation and release are tied to the scope, so the defaults are released even when an ASSERT
    // leaves a test early.
    SpDefaultsScope() { NiDefaultProperties::CreateDefaults(); }
    ~SpDefaultsScope() { NiDefaultProperties::ReleaseDefaults(); }
    SpDefaultsScope(const SpDefaultsScope&) = delete;
    SpDefaultsScope& operator=(const SpDefaultsScope&) = delete;
};

// The body of a polygon of the triangle above, laid out for a version, with property links.
GeomBytes SpPolygonBody(uint32_t uiVersion, bool bTexture, bool bColor, const std::vector<uint32_t>& kLinks)
{
    GeomBytes kBody;
    if (uiVersion >= GeomVersion(5, 0, 0, 6) && uiVersion <= GeomVersion(10, 1, 0, 113))
        kBody.U32(0);
    const bool bWide = uiVersion < GeomVersion(4, 1, 0, 0);
    auto flag = [&](bool bSet) {
        // A set wide flag is written as 7 rather than 1, so a loader that takes only the exact
        // value 1 for true would lose the array.
        if (bWide)
            kBody.U32(bSet ? 7 : 0);
        else
            kBody.U8(bSet ? 1 : 0);
    };
    // The order is fixed: a 16-bit vertex count, positions, texture flag and coordinates, colour
    // flag and colours, then the property links. Neither optional array has a count of its own;
    // both use this one.
    kBody.U16(3);
    for (const NiPoint3& kPoint : akSpTriangle)
        kBody.Floats({kPoint.x, kPoint.y, kPoint.z});
    flag(bTexture);
    // The flag is part of the loop condition, so an absent array adds nothing to the body after
    // its zero flag.
    for (int i = 0; bTexture && i < 3; ++i)
        kBody.Floats({akSpUV[i].x, akSpUV[i].y});
    flag(bColor);
    for (int i = 0; bColor && i < 3; ++i)
        kBody.Floats({akSpColors[i].r, akSpColors[i].g, akSpColors[i].b, akSpColors[i].a});
    // The link count is written even for an empty list, where the body ends with this zero.
    kBody.U32(uint32_t(kLinks.size()));
    for (uint32_t uiLink : kLinks)
        kBody.U32(uiLink);
    return kBody;
}
} // namespace

TEST(NiScreenPolygonTest, TheConstructorCopiesTheArraysAndMakesADefaultState)
{
    SpDefaultsScope kDefaults;
    // A local, writable copy is needed because the test changes the source array after the polygon
    // has been built from it.
    NiPoint3 akPoints[3] = {akSpTriangle[0], akSpTriangle[1], akSpTriangle[2]};
    NiRefPtr<NiScreenPolygon> spPolygon = new NiScreenPolygon(3, akPoints, akSpUV, nullptr);
    // Overwriting the source now would show through if the polygon had kept the pointer; vertex 1
    // must still read (1, 0, 0).
    akPoints[1] = NiPoint3(9, 9, 9);

    EXPECT_EQ(spPolygon->GetVertexCount(), 3);
    EXPECT_TRUE(spPolygon->GetVertices()[1].Equals(NiPoint3(1, 0, 0)));
    EXPECT_NE(spPolygon->GetVertices(), akPoints);
    ASSERT_NE(spPolygon->GetTextures(), nullptr);
    EXPECT_FLOAT_EQ(spPolygon->GetTextures()[2].y, 1.0f);
    EXPECT_EQ(spPolygon->GetColors(), nullptr);
    ASSERT_NE(spPolygon->GetPropertyState(), nullptr);
    // Pointers are compared here, so a slot has to hold the default object itself and not an equal
    // copy. The streamed index names the slot that fails.
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
        EXPECT_EQ(spPolygon->GetPropertyState()->GetAt(i), NiDefaultProperties::GetDefault(i)) << i;
}

TEST(NiScreenPolygonTest, SavedAndLoadedPolygonsKeepTheirTwelvePropertiesInTheirSlots)
{
    ScreenTestScope kScope;
    SpDefaultsScope kDefaults;
    NiRefPtr<NiScreenPolygon> spPolygon = new NiScreenPolygon(3, akSpTriangle, akSpUV, akSpColors);
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    // Store takes no slot number: the property's own type picks the slot, so this replaces the
    // default in the ALPHA slot only.
    spPolygon->GetPropertyState()->Store(spAlpha.get());

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spPolygon.get());
    ASSERT_TRUE(spLoaded);
    // The exact type is asserted first because the static_cast below does no checking of its own.
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenPolygon::ms_kTypeRecord);
    const NiScreenPolygon* pkLoaded = static_cast<const NiScreenPolygon*>(spLoaded.get());
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        // A slot passes when it is filled, its property's type equals the slot index, and its
        // contents match the saved property in the same slot. Together these catch links that were
        // written or read in a shifted order.
        const NiProperty* pkProperty = pkLoaded->GetPropertyState()->GetAt(i);
        ASSERT_NE(pkProperty, nullptr) << i;
        EXPECT_EQ(pkProperty->Type(), i);
        // Loaded objects, not the engine's defaults.
        EXPECT_NE(pkProperty, NiDefaultProperties::GetDefault(i)) << i;
        EXPECT_TRUE(pkProperty->IsEqual(spPolygon->GetPropertyState()->GetAt(i))) << i;
    }
    EXPECT_TRUE(static_cast<const NiAlphaProperty*>(pkLoaded->GetPropertyState()->GetAt(NiProperty::ALPHA))
                    ->GetAlphaBlending());
    EXPECT_EQ(pkLoaded->GetVertexCount(), 3);
    EXPECT_FLOAT_EQ(pkLoaded->GetColors()[2].a, 0.5f);
    EXPECT_FLOAT_EQ(pkLoaded->GetTextures()[1].x, 1.0f);
    // The property objects differ, so the polygons do not compare equal.
    EXPECT_FALSE(pkLoaded->IsEqual(spPolygon.get()));
}

TEST(NiScreenPolygonTest, EqualityNeedsTheSameArraysAndTheSamePropertyObjects)
{
    SpDefaultsScope kDefaults;
    NiRefPtr<NiScreenPolygon> spA = new NiScreenPolygon(3, akSpTriangle, akSpUV, akSpColors);
    // The temporary NiRefPtr lives until the end of the full expression, so the raw pointer from
    // get() stays valid for the duration of IsEqual.
    EXPECT_TRUE(spA->IsEqual(NiRefPtr<NiScreenPolygon>(new NiScreenPolygon(3, akSpTriangle, akSpUV, akSpColors)).get()));
    EXPECT_FALSE(spA->IsEqual(NiRefPtr<NiScreenPolygon>(new NiScreenPolygon(3, akSpTriangle, akSpUV, nullptr)).get()));
    EXPECT_FALSE(spA->IsEqual(NiRefPtr<NiScreenPolygon>(new NiScreenPolygon(3, akSpTriangle, nullptr, akSpColors)).get()));
    // Only the count differs here: the same three-element arrays are passed, but the polygon takes
    // two vertices from them.
    EXPECT_FALSE(spA->IsEqual(NiRefPtr<NiScreenPolygon>(new NiScreenPolygon(2, akSpTriangle, akSpUV, akSpColors)).get()));
    // The last alpha is 1 instead of 0.5, so a single float in the final element has to be enough
    // to break equality.
    NiColorRGBA akOtherColors[3] = {akSpColors[0], akSpColors[1], NiColorRGBA(0, 0, 1, 1)};
    EXPECT_FALSE(spA->IsEqual(NiRefPtr<NiScreenPolygon>(new NiScreenPolygon(3, akSpTriangle, akSpUV, akOtherColors)).get()));

    // spB starts out equal to spA, with the same array contents and the same default objects.
    // Replacing one slot is then the only possible cause of the mismatch.
    NiRefPtr<NiScreenPolygon> spB = new NiScreenPolygon(3, akSpTriangle, akSpUV, akSpColors);
    spB->GetPropertyState()->Store(NiRefPtr<NiZBufferProperty>(new NiZBufferProperty).get());
    EXPECT_FALSE(spA->IsEqual(spB.get()));
}

TEST(NiScreenPolygonTest, AClonesCopiesTheArraysAndTheState)
{
    SpDefaultsScope kDefaults;
    NiRefPtr<NiScreenPolygon> spPolygon = new NiScreenPolygon(3, akSpTriangle, nullptr, akSpColors);
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spPolygon->GetPropertyState()->Store(spMaterial.get());

    NiRefPtr<NiObject> spCopy = spPolygon->Clone();
    ASSERT_TRUE(spCopy);
    NiScreenPolygon* pkCopy = static_cast<NiScreenPolygon*>(spCopy.get());
    // Equality holds although the arrays are separate copies, because the clone's state refers to
    // the same property objects as the source.
    EXPECT_TRUE(pkCopy->IsEqual(spPolygon.get()));
    EXPECT_NE(pkCopy->GetVertices(), spPolygon->GetVertices());
    EXPECT_NE(pkCopy->GetColors(), spPolygon->GetColors());
    // An array the source does not have stays null in the clone and is not turned into an empty
    // allocation.
    EXPECT_EQ(pkCopy->GetTextures(), nullptr);
    EXPECT_NE(pkCopy->GetPropertyState(), spPolygon->GetPropertyState());
    EXPECT_EQ(pkCopy->GetPropertyState()->GetAt(NiProperty::MATERIAL), spMaterial.get());
    // The states are separate records: storing into one leaves the other.
    pkCopy->GetPropertyState()->Store(NiRefPtr<NiMaterialProperty>(new NiMaterialProperty).get());
    EXPECT_EQ(spPolygon->GetPropertyState()->GetAt(NiProperty::MATERIAL), spMaterial.get());
}

TEST(NiScreenPolygonTest, FlagsAreFourBytesBeforeVersion4100)
{
    ScreenTestScope kScope;
    struct Case
    {
        uint32_t uiVersion;
        bool bForced;
    };
    const Case akCases[] = {{GeomVersion(4, 0, 0, 2), true}, {GeomVersion(4, 2, 1, 0), false}, {kGeomCurrentVersion, false}};
    for (const Case& kCase : akCases)
    {
        GeomFileBuilder kFile(kCase.uiVersion, kCase.bForced ? GeomVersion(4, 2, 1, 0) : 0);
        kFile.Top(kFile.Add("NiScreenPolygon", SpPolygonBody(kCase.uiVersion, true, true, {})));
        std::unique_ptr<NiObjectStream> spStream(kCase.bForced ? new GeomForcedVersionStream(kCase.uiVersion)
                                                                : new NiObjectStream);
        ASSERT_TRUE(GeomLoad(*spStream, kFile.Build())) << std::hex << kCase.uiVersion << " "
                                                        << spStream->GetLastErrorText();
        const NiScreenPolygon* pkLoaded = static_cast<const NiScreenPolygon*>(spStream->GetObjectAt(0));
        ASSERT_NE(pkLoaded, nullptr);
        ASSERT_NE(pkLoaded->GetTextures(), nullptr) << std::hex << kCase.uiVersion;
        ASSERT_NE(pkLoaded->GetColors(), nullptr) << std::hex << kCase.uiVersion;
        // The last elements are the telling ones: reading one byte of a four-byte flag would leave
        // three bytes over and shift the floats that follow.
        EXPECT_FLOAT_EQ(pkLoaded->GetColors()[2].a, 0.5f);
        EXPECT_FLOAT_EQ(pkLoaded->GetTextures()[2].y, 1.0f);
    }
}

TEST(NiScreenPolygonTest, MalformedFilesAreRefused)
{
    ScreenTestScope kScope;
    // A link to an object that is not a property.
    {
        GeomFileBuilder kFile(kGeomCurrentVersion);
        // Links are object indices in the order of the Add calls: the polygon is 0, so link 1
        // names the screen texture added next.
        kFile.Top(kFile.Add("NiScreenPolygon", SpPolygonBody(kGeomCurrentVersion, false, false, {1})));
        // This body is well formed, with no rectangles and a null property link, so the class of
        // the linked object is the only thing to refuse.
        kFile.Add("NiScreenTexture", GeomBytes().U32(0).U32(NiObjectStream::kNullLinkId));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kFile.Build()));
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
    }
    // A vertex count beyond the file.
    {
        GeomFileBuilder kFile(kGeomCurrentVersion);
        // 5000 positions of three floats need 60,000 bytes, but only 12 follow the count.
        kFile.Top(kFile.Add("NiScreenPolygon", GeomBytes().U16(5000).Floats({0, 0, 0})));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kFile.Build()));
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
    }
    // Colours announced but cut short.
    {
        // Three positions, no coordinates, colours present but none follow.
        GeomBytes kBody;
        // The second flag promises three colours, 48 bytes in all, and the body ends right after
        // it.
        kBody.U16(3).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).U8(0).U8(1);
        GeomFileBuilder kFile(kGeomCurrentVersion);
        kFile.Top(kFile.Add("NiScreenPolygon", kBody));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kFile.Build()));
    }
}

TEST(NiScreenPolygonTest, NullPropertyLinksLeaveTheirSlotsAsTheyWere)
{
    ScreenTestScope kScope;
    // Without the engine's defaults (made again before the engine stops) every slot but the one
    // stored stays empty.
    NiDefaultProperties::ReleaseDefaults();
    // Built after the defaults were released, so its slots start out null and are saved as null
    // links.
    NiRefPtr<NiScreenPolygon> spPolygon = new NiScreenPolygon(3, akSpTriangle, nullptr, nullptr);
    // The temporary pointer is gone after this statement, so the reference held by the state is
    // what keeps the property alive until the save.
    spPolygon->GetPropertyState()->Store(NiRefPtr<NiZBufferProperty>(new NiZBufferProperty).get());
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spPolygon.get());
    ASSERT_TRUE(spLoaded);
    const NiInheritedProperties* pkState = static_cast<const NiScreenPolygon*>(spLoaded.get())->GetPropertyState();
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        if (i == NiProperty::ZBUFFER)
            EXPECT_TRUE(IsKindOf(&NiZBufferProperty::ms_kTypeRecord, pkState->GetAt(i)));
        else
            EXPECT_EQ(pkState->GetAt(i), nullptr) << i;
    }
    NiDefaultProperties::CreateDefaults();
}

TEST(NiScreenPolygonTest, DebugLinesNameTheArraysAndEachSlotsClass)
{
    // With the defaults in place the slots are filled, which is what puts the property class names
    // into the debug lines.
    SpDefaultsScope kDefaults;
    NiRefPtr<NiScreenPolygon> spPolygon = new NiScreenPolygon(3, akSpTriangle, nullptr, nullptr);
    const std::vector<std::string> kLines = GeomDebugLines(*spPolygon);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiScreenPolygon ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "m_usVertices = 3"));
    EXPECT_TRUE(GeomHasLine(kLines, "NiAlphaProperty"));
    EXPECT_TRUE(GeomHasLine(kLines, "NiZBufferProperty"));
    EXPECT_TRUE(GeomHasLine(kLines, "NiTexturingProperty"));
    size_t uiPointerLines = 0;
    for (const std::string& strLine : kLines)
    {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // The text after the label is a pointer and changes between runs, so it is not compared.
        for (const char* pcLabel : {"m_pkVertex = ", "m_pkTexture = ", "m_pkColor = "})
            uiPointerLines += strLine.rfind(pcLabel, 0) == 0 ? 1 : 0;
    }
    // Texture coordinates and colours are null in this polygon, yet their lines are still
    // expected: three labels, one line each.
    EXPECT_EQ(uiPointerLines, 3u);
}
