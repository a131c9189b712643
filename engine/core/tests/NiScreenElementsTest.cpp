/*
 * Exercises screen elements as drawable shapes over a separate, shareable data object. Polygons
 * are inserted into the data and filled in through the returned handle, the bound is refreshed,
 * and the shape built on that data is updated before it is drawn. Drawing goes straight to a
 * TestRenderer, whose call counts and m_kDrawn list show what reached it and in which order. The
 * last test covers the same pair through cloning and a save-and-load round trip.
 */
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/tests/ScreenTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

namespace
{
// A full-screen textured quad with white vertex colours, as the loading screen builds it.
NiRefPtr<NiScreenElements> SeTexturedQuad(NiTexture* pkTexture)
{
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, true, 1, 1, 1, 4, 1, 2, 1);
    // The returned handle addresses this polygon in the setters that follow, so the insertion has
    // to come first.
    const int h = spData->InsertPolygon(4);
    spData->SetRectangle(h, 0, 0, 1, 1);
    spData->SetColors(h, NiColorRGBA(1, 1, 1, 1));
    spData->SetTextureRect(h, 0, 0, 0, 1, 1);
    // Refreshed once the rectangle is in place, so that the bound covers the final corners before
    // Update works from it.
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spQuad = new NiScreenElements(spData.get());
    NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty;
    spTexturing->SetBaseTexture(pkTexture);
    spQuad->AttachProperty(spTexturing.get());
    spQuad->Update(0.0f);
    // Has to follow AttachProperty: it gathers the attached texturing property into the property
    // state that the drawing test reads back.
    spQuad->UpdateProperties();
    return spQuad;
}
} // namespace

TEST(NiScreenElementsTest, ATriangleShapeOverItsData)
{
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
    NiRefPtr<NiScreenElements> spElements = new NiScreenElements(spData.get());
    EXPECT_EQ(spElements->GetModelData(), spData.get());
    // One reference is held by spData and the other by the shape, so the data outlives whichever
    // of the two lets go first.
    EXPECT_EQ(spData->GetRefCount(), 2u);
    EXPECT_TRUE(IsKindOf(&NiTriShape::ms_kTypeRecord, spElements.get()));

    const std::vector<std::string> kLines = GeomDebugLines(*spElements);
    ASSERT_FALSE(kLines.empty());
    // The class's own heading closes the dump, after the lines of its base classes.
    EXPECT_EQ(kLines.back(), "--- NiScreenElements ---");
    EXPECT_TRUE(GeomHasLine(kLines, "--- NiTriShape ---"));

    spElements = nullptr;
    // Destroying the shape gives up its reference only; the data stays alive through spData.
    EXPECT_EQ(spData->GetRefCount(), 1u);
}

TEST(NiScreenElementsTest, DrawsThroughTheRendererOnlyWhileDrawingIsAllowed)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiScreenElements> spBackground = SeTexturedQuad(ScreenTestTexture().get());
    NiRefPtr<NiScreenElements> spBar = SeTexturedQuad(ScreenTestTexture().get());
    // The later checks compare state pointers, and two null pointers would compare equal and prove
    // nothing.
    ASSERT_NE(spBackground->GetPropertyState(), nullptr);

    // No frame is open yet, so this call must return without reaching Do_RenderShape.
    spBackground->RenderImmediate(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderShape"), 0u);

    // One frame drawn by hand, as the loading screen does.
    ASSERT_TRUE(kRenderer.BeginFrame());
    ASSERT_TRUE(kRenderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // Set once, inside the open render target group, and used for both quads; the count of 1 below
    // confirms that drawing does not set it again.
    ASSERT_TRUE(kRenderer.SetScreenSpaceCameraData(nullptr));
    spBackground->RenderImmediate(&kRenderer);
    // Drawing leaves the shape's own property state current on the renderer, so it is checked
    // after each quad, before the next one replaces it.
    EXPECT_EQ(kRenderer.GetCurrentPropertyState(), spBackground->GetPropertyState());
    spBar->RenderImmediate(&kRenderer);
    EXPECT_EQ(kRenderer.GetCurrentPropertyState(), spBar->GetPropertyState());
    ASSERT_TRUE(kRenderer.EndUsingRenderTargetGroup());
    ASSERT_TRUE(kRenderer.EndFrame());
    ASSERT_TRUE(kRenderer.DisplayFrame());

    EXPECT_EQ(kRenderer.CountCalls("Do_SetScreenSpaceCameraData"), 1u);
    // Two entries, not three: the attempt before the frame left no trace. The order matches the
    // calls, background first and bar over it.
    ASSERT_EQ(kRenderer.m_kDrawn.size(), 2u);
    EXPECT_EQ(kRenderer.m_kDrawn[0], spBackground.get());
    EXPECT_EQ(kRenderer.m_kDrawn[1], spBar.get());
    // The state handed over carries the quad's own texture.
    const NiTexturingProperty* pkTexturing = static_cast<const NiTexturingProperty*>(
        spBar->GetPropertyState()->GetAt(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_NE(pkTexturing->GetBaseTexture(), nullptr);
}

// Five quads are added after the shape was made, so the shape has to draw the data as it stands at
// draw time and not as it was at construction.
TEST(NiScreenElementsTest, AGrowingElementIsDrawnWithAllItsTriangles)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, true, 1, 1, 1, 4, 1, 2, 1);
    NiRefPtr<NiScreenElements> spElements = new NiScreenElements(spData.get());
    for (int i = 0; i < 5; ++i)
    {
        const int h = spData->InsertPolygon(4);
        // Nothing is removed in between, so handles count up from 0 and match the loop index.
        ASSERT_EQ(h, i);
        // The quads sit side by side: quad 0 starts at x = 0 and quad 4 at x = 0.4, ending at 0.5.
        ASSERT_TRUE(spData->SetRectangle(h, 0.1f * float(i), 0, 0.1f, 0.1f));
    }
    spData->UpdateBound();
    spElements->Update(0.0f);
    // The row is 0.5 wide, so a bound around all of it needs a radius of at least 0.25. A single
    // quad of 0.1 by 0.1 needs only about 0.07 and would fail here.
    EXPECT_GT(spElements->GetWorldBound().m_fRadius, 0.2f);

    ASSERT_TRUE(kRenderer.BeginFrame());
    ASSERT_TRUE(kRenderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    spElements->RenderImmediate(&kRenderer);
    ASSERT_EQ(kRenderer.m_kDrawn.size(), 1u);
    // What the renderer reads from the drawn data: 20 vertices, 10 triangles.
    uint16_t usPrimitives = 0;
    const uint16_t* pusLengths = nullptr;
    const uint16_t* pusIndices = nullptr;
    uint32_t uiIndices = 0;
    static_cast<NiScreenElementsData*>(spElements->GetModelData())
        ->GetIndexData(usPrimitives, pusLengths, pusIndices, uiIndices);
    EXPECT_EQ(spElements->GetModelData()->GetActiveVertexCount(), 20);
    EXPECT_EQ(usPrimitives, 10);
    // Three indices per triangle, two triangles per quad: 5 * 2 * 3 = 30.
    EXPECT_EQ(uiIndices, 30u);
    // Index 27 opens triangle 9, the second one of quad 4. That quad owns vertices 16 to 19, so
    // the last triangle starts at 16 and ends at 19.
    EXPECT_EQ(pusIndices[27], 16);
    EXPECT_EQ(pusIndices[29], 19);
    ASSERT_TRUE(kRenderer.EndUsingRenderTargetGroup());
    ASSERT_TRUE(kRenderer.EndFrame());
}

TEST(NiScreenElementsTest, ClonesShareTheDataAndFilesKeepTheClass)
{
    ScreenTestScope kScope;
    NiRefPtr<NiScreenElementsData> spData = new NiScreenElementsData(false, true, 1, 2, 1, 8, 1, 4, 1);
    const int h = spData->InsertPolygon(4);
    spData->SetRectangle(h, 0.25f, 0.25f, 0.5f, 0.5f);
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spElements = new NiScreenElements(spData.get());
    spElements->SetName("quad");

    NiRefPtr<NiObject> spClone = spElements->Clone();
    ASSERT_TRUE(spClone);
    // Comparing record addresses demands the exact class; a clone made as a plain base shape would
    // fail, which also makes the cast below valid.
    ASSERT_EQ(spClone->GetTypeRecord(), &NiScreenElements::ms_kTypeRecord);
    // The same pointer, not an equal copy: a change made through one shape's data shows in the
    // other.
    EXPECT_EQ(static_cast<NiScreenElements*>(spClone.get())->GetModelData(), spData.get());

    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spElements.get());
    ASSERT_TRUE(spLoaded);
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenElements::ms_kTypeRecord);
    NiScreenElements* pkLoaded = static_cast<NiScreenElements*>(spLoaded.get());
    ASSERT_EQ(pkLoaded->GetModelData()->GetTypeRecord(), &NiScreenElementsData::ms_kTypeRecord);
    EXPECT_TRUE(pkLoaded->IsEqual(spElements.get()));
    // The loaded data keeps growing like the original.
    NiScreenElementsData* pkData = static_cast<NiScreenElementsData*>(pkLoaded->GetModelData());
    // Polygon 0 came from the file, so new handles continue at 1 and 2.
    EXPECT_EQ(pkData->InsertPolygon(4), 1);
    EXPECT_EQ(pkData->InsertPolygon(4), 2);
    // Writing through the newest handle shows that the growth gave it usable storage, not just a
    // number.
    EXPECT_TRUE(pkData->SetRectangle(2, 0, 0, 1, 1));
}
