/*
 * Covers a camera that carries two lists of screen elements, polygons and screen textures, on top
 * of ordinary camera state. The lists follow the camera through Clone, which clones the elements
 * and keeps their positions, but they are not streamed, so a reloaded camera starts with empty
 * ones. GeomRoundTrip supplies the saved and reloaded camera, and equality is expected to hold
 * despite the lost lists.
 */
#include "engine/core/screen/NiScreenPolygon.h"
#include "engine/core/screen/NiScreenSpaceCamera.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/tests/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const NiPoint3 akSscQuad[4] = {NiPoint3(0, 0, 0), NiPoint3(0, 1, 0), NiPoint3(1, 1, 0), NiPoint3(1, 0, 0)};
} // namespace

TEST(NiScreenSpaceCameraTest, TheConstructorMakesAnOrthographicCameraWithEmptyLists)
{
    NiRefPtr<NiScreenSpaceCamera> spCamera = new NiScreenSpaceCamera;
    EXPECT_TRUE(spCamera->GetViewFrustum().m_bOrtho);
    EXPECT_EQ(spCamera->GetScreenPolygons().GetSize(), 0u);
    // Size and allocated size are separate: room for five elements is reserved up front while the
    // list still counts as empty.
    EXPECT_EQ(spCamera->GetScreenPolygons().GetAllocatedSize(), 5u);
    EXPECT_EQ(spCamera->GetScreenPolygons().GetGrowBy(), 5u);
    EXPECT_EQ(spCamera->GetScreenTextures().GetAllocatedSize(), 5u);
    EXPECT_EQ(spCamera->GetScreenTextures().GetGrowBy(), 5u);
    // The world transform and the bound were brought up to date: the bound sits at the eye.
    spCamera->SetTranslate(3, 4, 5);
    // SetTranslate changes only the local transform; Update has to run before the world bound
    // shows the new position.
    spCamera->Update(0.0f);
    EXPECT_TRUE(spCamera->GetWorldBound().m_kCenter.Equals(NiPoint3(3, 4, 5)));
}

TEST(NiScreenSpaceCameraTest, AClonesGetsClonesOfTheElementsInTheSamePositions)
{
    NiRefPtr<NiScreenSpaceCamera> spCamera = new NiScreenSpaceCamera;
    NiRefPtr<NiScreenPolygon> spPolygon = new NiScreenPolygon(4, akSscQuad, nullptr, nullptr);
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(ScreenTestTexture().get());
    spScreen->AddNewScreenRect(1, 2, 3, 4, 5, 6, NiColorRGBA(1, 1, 1, 1));
    // Setting index 2 of an empty list makes its size 3 with null entries at 0 and 1, so the
    // effective size, which counts the filled entries, is 1.
    spCamera->GetScreenPolygons().SetAt(2, spPolygon.get());
    spCamera->GetScreenTextures().Add(spScreen.get());
    // A step of 7 differs from the constructor's 5, so finding 7 in the clone shows that the value
    // was copied and not just set up again.
    spCamera->GetScreenTextures().SetGrowBy(7);
    spCamera->SetName("camera");

    NiRefPtr<NiObject> spCopy = spCamera->Clone();
    ASSERT_TRUE(spCopy);
    ASSERT_EQ(spCopy->GetTypeRecord(), &NiScreenSpaceCamera::ms_kTypeRecord);
    NiScreenSpaceCamera* pkCopy = static_cast<NiScreenSpaceCamera*>(spCopy.get());
    EXPECT_TRUE(pkCopy->GetViewFrustum().m_bOrtho);

    const NiRefPtrArray<NiScreenPolygon>& kPolygons = pkCopy->GetScreenPolygons();
    EXPECT_EQ(kPolygons.GetSize(), 3u);
    EXPECT_EQ(kPolygons.GetEffectiveSize(), 1u);
    EXPECT_EQ(kPolygons.GetAt(0), nullptr);
    EXPECT_EQ(kPolygons.GetAt(1), nullptr);
    ASSERT_NE(kPolygons.GetAt(2), nullptr);
    EXPECT_NE(kPolygons.GetAt(2), spPolygon.get());
    EXPECT_TRUE(kPolygons.GetAt(2)->IsEqual(spPolygon.get()));

    const NiRefPtrArray<NiScreenTexture>& kTextures = pkCopy->GetScreenTextures();
    ASSERT_EQ(kTextures.GetSize(), 1u);
    ASSERT_NE(kTextures.GetAt(0), nullptr);
    EXPECT_NE(kTextures.GetAt(0), spScreen.get());
    EXPECT_TRUE(kTextures.GetAt(0)->IsEqual(spScreen.get()));
    EXPECT_EQ(kTextures.GetGrowBy(), 7u);
    EXPECT_EQ(kPolygons.GetGrowBy(), 5u);
    // The clone holds its own references; the source keeps its elements.
    EXPECT_EQ(spPolygon->GetRefCount(), 2u);
}

TEST(NiScreenSpaceCameraTest, StreamsAsACameraWithoutItsLists)
{
    ScreenTestScope kScope;
    NiRefPtr<NiScreenSpaceCamera> spCamera = new NiScreenSpaceCamera;
    // The list is filled before saving so that the empty list after loading shows it was left out
    // of the file.
    spCamera->GetScreenPolygons().Add(NiRefPtr<NiScreenPolygon>(new NiScreenPolygon(4, akSscQuad, nullptr, nullptr)).get());
    NiViewFrustum kFrustum(-2, 2, 1.5f, -1.5f, 1, 50, true);
    spCamera->SetFrustum(kFrustum);

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spCamera.get());
    ASSERT_TRUE(spLoaded);
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenSpaceCamera::ms_kTypeRecord);
    NiScreenSpaceCamera* pkLoaded = static_cast<NiScreenSpaceCamera*>(spLoaded.get());
    EXPECT_EQ(pkLoaded->GetScreenPolygons().GetSize(), 0u);
    EXPECT_FLOAT_EQ(pkLoaded->GetViewFrustum().m_fRight, 2.0f);
    EXPECT_TRUE(pkLoaded->GetViewFrustum().m_bOrtho);
    // The source still holds one polygon and the loaded camera none, so IsEqual cannot be taking
    // the lists into account.
    EXPECT_TRUE(pkLoaded->IsEqual(spCamera.get()));

    const std::vector<std::string> kLines = GeomDebugLines(*pkLoaded);
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiCamera ---"));
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiScreenSpaceCamera ---"));
}
