/*
 * Tests a screen cursor against a recording renderer: when it draws, how it builds its textured
 * quad, and how its pixel position turns into screen coordinates. SetImage asks the renderer for
 * texture data and creates the quad the first time; SetPosition and Move then shift that quad, and
 * Draw submits it when the show count is above zero and a frame is open. A derived cursor opens up
 * the hot spot and the bounds, which have no public setters in the base. Pixel checks assume a 640
 * x 480 target throughout.
 */
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/screen/NiCursor.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

// Fixture classes sit outside an unnamed namespace: the tests derive from them, and in a unity
// build an unnamed-namespace base would give every test class internal-linkage subobjects.

// A test renderer whose source textures are as large as their file names say ("64" in the
// name: 64 x 64, otherwise 32 x 32) and that remembers the preferences it was asked with.
class CursorTestRenderer : public TestRenderer
{
public:
    bool CreateSourceTextureRendererData(NiSourceTexture* pkTexture) override
    {
        // The base call comes first because it creates the data replaced below and records the
        // call. When a test sets m_bTextureDataResult to false, the failure is passed on before
        // any preference is stored.
        if (!TestRenderer::CreateSourceTextureRendererData(pkTexture))
            return false;
        m_kLastPrefs = pkTexture->GetFormatPreferences();
        const char* pcName = pkTexture->GetFileName();
        // A texture without a file name counts as 32 x 32; the null test must precede strstr.
        const uint32_t uiSize = pcName && std::strstr(pcName, "64") ? 64 : 32;
        // The data made by the base call is deleted before the sized one takes its place, as
        // nothing else here would free it.
        delete pkTexture->GetRendererData();
        pkTexture->SetRendererData(new TestTextureData(uiSize, uiSize));
        return true;
    }
    NiTextureFormatPrefs m_kLastPrefs;
};

// The game's cursor sets the hot spot and the movement rectangle.
class CursorUnderTest : public NiCursor
{
public:
    using NiCursor::NiCursor;
    // Writes the fields and nothing more. An existing quad is not rebuilt, so tests call this
    // before the first SetImage.
    void SetHotSpot(uint32_t uiX, uint32_t uiY)
    {
        m_uiHotSpotX = uiX;
        m_uiHotSpotY = uiY;
    }
    // The order is x minimum, x maximum, y minimum, y maximum, not two corner points. Minimums
    // belong to the rectangle, maximums do not.
    void SetBounds(int32_t iMinX, int32_t iMaxX, int32_t iMinY, int32_t iMaxY)
    {
        m_iMinX = iMinX;
        m_iMaxX = iMaxX;
        m_iMinY = iMinY;
        m_iMaxY = iMaxY;
    }
};

class NiCursorTest : public ::testing::Test
{
protected:
    // The cursor's initializer uses m_spRenderer, which works because that member is declared
    // first. Swapping the two declarations would pass a null renderer.
    NiCursorTest() : m_spRenderer(new CursorTestRenderer), m_spCursor(new CursorUnderTest(m_spRenderer.get())) {}
    ~NiCursorTest() override { m_spCursor = nullptr; }

    NiScreenElementsData* QuadData() const
    {
        // Valid only after a successful SetImage, since a cursor without an image has no quad and
        // GetScreenQuad returns null.
        return static_cast<NiScreenElementsData*>(m_spCursor->GetScreenQuad()->GetModelData());
    }
    // Where vertex i of the quad lies on the target, in pixels (640 x 480).
    NiPoint3 VertexPixels(int i) const
    {
        // Quad coordinates are fractions of the target, so the sum is scaled by its size: an x of
        // 0.1484375 times 640 is pixel 95. Depth is passed through unscaled.
        const NiPoint3 kWorld =
            m_spCursor->GetScreenQuad()->GetWorldTranslate().Add(QuadData()->GetVertices(0)[i]);
        return NiPoint3(kWorld.x * 640.0f, kWorld.y * 480.0f, kWorld.z);
    }
    void OpenFrame()
    {
        // A failed ASSERT returns from this helper alone, and the calling test goes on. Both steps
        // are needed before Draw can reach the renderer.
        ASSERT_TRUE(m_spRenderer->BeginFrame());
        ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    }

    NiRefPtr<CursorTestRenderer> m_spRenderer;
    NiRefPtr<CursorUnderTest> m_spCursor;
};

TEST_F(NiCursorTest, AFreshCursorHoldsTheRendererAndNothingElse)
{
    EXPECT_EQ(m_spCursor->GetRenderer(), m_spRenderer.get());
    // One reference belongs to the fixture and one to the cursor; the last check shows that the
    // cursor gives its own back.
    EXPECT_EQ(m_spRenderer->GetRefCount(), 2u);
    EXPECT_EQ(m_spCursor->GetFlags(), 0u);
    EXPECT_EQ(m_spCursor->GetHotSpotX(), 0u);
    EXPECT_EQ(m_spCursor->GetShowCount(), 0);
    EXPECT_EQ(m_spCursor->GetX(), 0);
    EXPECT_EQ(m_spCursor->GetScreenQuad(), nullptr);
    EXPECT_EQ(m_spCursor->GetTexture(), nullptr);
    EXPECT_STREQ(m_spCursor->GetTypeRecord()->GetName(), "NiCursor");
    EXPECT_EQ(m_spCursor->GetTypeRecord()->GetBaseRecord(), nullptr);
    // Without a quad there is nothing to update, which both functions report by returning false.
    EXPECT_FALSE(m_spCursor->UpdateScreenPosition());
    EXPECT_FALSE(m_spCursor->UpdateScreenGeometry());

    m_spCursor = nullptr;
    EXPECT_EQ(m_spRenderer->GetRefCount(), 1u);
}

TEST_F(NiCursorTest, TheShowCountGoesBelowZeroAndKeepsTheCursorHidden)
{
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));
    // The count starts at 0, and each call steps it by one and returns the new value. The sequence
    // here is -1, -2, -1, 0, 1, and drawing begins only at 1.
    EXPECT_EQ(m_spCursor->Show(false), -1);
    EXPECT_EQ(m_spCursor->Show(false), -2);
    EXPECT_EQ(m_spCursor->Show(true), -1);
    // The frame is opened first, so the missing draw calls can be put down to the show count
    // alone.
    OpenFrame();
    m_spCursor->Draw();
    EXPECT_EQ(m_spRenderer->CountCalls("Do_RenderShape"), 0u);
    EXPECT_EQ(m_spRenderer->CountCalls("Do_SetScreenSpaceCameraData"), 0u);
    // Zero is still hidden: the cursor has to be shown once more than it was hidden.
    EXPECT_EQ(m_spCursor->Show(true), 0);
    m_spCursor->Draw();
    EXPECT_EQ(m_spRenderer->CountCalls("Do_RenderShape"), 0u);
    EXPECT_EQ(m_spCursor->Show(true), 1);
    m_spCursor->Draw();
    EXPECT_EQ(m_spRenderer->CountCalls("Do_RenderShape"), 1u);
}

TEST_F(NiCursorTest, AShownCursorDrawsItsQuadInScreenSpace)
{
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));
    m_spCursor->Show(true);

    // Outside a frame nothing reaches the renderer's drawing.
    m_spCursor->Draw();
    EXPECT_EQ(m_spRenderer->CountCalls("Do_SetScreenSpaceCameraData"), 0u);
    EXPECT_EQ(m_spRenderer->CountCalls("Do_RenderShape"), 0u);

    OpenFrame();
    // Removes the calls made by opening the frame, so the list holds exactly what Draw adds.
    // Screen space must be set up before the shape is rendered.
    m_spRenderer->ClearCalls();
    m_spCursor->Draw();
    const std::vector<std::string>& kCalls = m_spRenderer->Calls();
    ASSERT_EQ(kCalls.size(), 2u);
    EXPECT_EQ(kCalls[0], "Do_SetScreenSpaceCameraData");
    EXPECT_EQ(kCalls[1], "Do_RenderShape");
    EXPECT_EQ(m_spRenderer->m_pkLastPort, nullptr) << "the whole target";
    ASSERT_EQ(m_spRenderer->m_kDrawn.size(), 1u);
    EXPECT_EQ(m_spRenderer->m_kDrawn[0], m_spCursor->GetScreenQuad());
    // Drawn with the quad's own state: the cursor's texture and blending.
    NiInheritedProperties* pkState = m_spRenderer->GetCurrentPropertyState();
    // Fatal, because the property lookups below go through this pointer.
    ASSERT_NE(pkState, nullptr);
    EXPECT_EQ(pkState->GetAt(NiProperty::TEXTURING), m_spCursor->GetTexturingProperty());
    EXPECT_EQ(pkState->GetAt(NiProperty::ALPHA), m_spCursor->GetAlphaProperty());

    // A shown cursor without an image only sets up screen space.
    NiRefPtr<CursorUnderTest> spBare = new CursorUnderTest(m_spRenderer.get());
    spBare->Show(true);
    m_spRenderer->ClearCalls();
    spBare->Draw();
    EXPECT_EQ(m_spRenderer->CountCalls("Do_RenderShape"), 0u);
}

TEST_F(NiCursorTest, SetImageMakesTheQuadOnceAndLoadsTheTexture)
{
    // Set before the quad exists. SetImage has to pick the position up when it builds the quad:
    // 320 / 640 and 240 / 480 both give the 0.5 expected further down.
    m_spCursor->SetPosition(0.0f, 320, 240);
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));

    // The renderer stub kept these from the load: 32-bit colour, one-bit alpha and no mipmaps.
    EXPECT_EQ(m_spRenderer->m_kLastPrefs.m_ePixelLayout, uint32_t(NiTextureFormatPrefs::TRUE_COLOR_32));
    EXPECT_EQ(m_spRenderer->m_kLastPrefs.m_eAlphaFormat, uint32_t(NiTextureFormatPrefs::ALPHA_BINARY));
    EXPECT_EQ(m_spRenderer->m_kLastPrefs.m_eMipMapped, uint32_t(NiTextureFormatPrefs::MIP_NO));
    NiSourceTexture* pkFirst = m_spCursor->GetTexture();
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_STREQ(pkFirst->GetFileName(), "arrow.tga");

    NiTexturingProperty* pkTexturing = m_spCursor->GetTexturingProperty();
    ASSERT_NE(pkTexturing, nullptr);
    EXPECT_EQ(pkTexturing->GetBaseTexture(), pkFirst);
    // Nearest filtering and replace mode show the image's texels unblended and unlit.
    EXPECT_EQ(pkTexturing->GetBaseMap()->GetFilterMode(), uint32_t(NiTexturingProperty::FILTER_NEAREST));
    EXPECT_EQ(pkTexturing->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_REPLACE));
    ASSERT_NE(m_spCursor->GetAlphaProperty(), nullptr);
    EXPECT_TRUE(m_spCursor->GetAlphaProperty()->GetAlphaBlending());

    NiScreenElements* pkQuad = m_spCursor->GetScreenQuad();
    ASSERT_NE(pkQuad, nullptr);
    // A single rectangle of four vertices, with neither colours nor normals.
    EXPECT_EQ(QuadData()->GetPQuantity(), 1);
    EXPECT_EQ(QuadData()->GetVertexCount(), 4);
    EXPECT_EQ(QuadData()->GetColors(), nullptr);
    EXPECT_EQ(QuadData()->GetNormals(), nullptr);
    EXPECT_FALSE(QuadData()->GetBoundNeedsUpdate());
    EXPECT_TRUE(pkQuad->GetTranslate().Equals(NiPoint3(0.5f, 0.5f, 0.5f)));
    // The local and world translations both match, so SetImage has already updated the quad and no
    // separate update pass is needed before drawing.
    EXPECT_TRUE(pkQuad->GetWorldTranslate().Equals(NiPoint3(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(pkQuad->GetPropertyState()->GetAt(NiProperty::TEXTURING), pkTexturing);

    // A later image only changes the texture.
    ASSERT_TRUE(m_spCursor->SetImage("hand64.tga"));
    // Quad and texturing property keep their identity across images; only the base texture inside
    // the property is exchanged.
    EXPECT_EQ(m_spCursor->GetScreenQuad(), pkQuad);
    EXPECT_EQ(m_spCursor->GetTexturingProperty(), pkTexturing);
    EXPECT_NE(m_spCursor->GetTexture(), pkFirst);
    EXPECT_EQ(pkTexturing->GetBaseTexture(), m_spCursor->GetTexture());
    EXPECT_EQ(m_spCursor->GetImageWidth(), 64u);
}

TEST_F(NiCursorTest, AnImageThatCannotBeLoadedChangesNothing)
{
    // Makes the stub refuse texture data, which stands for an image that cannot be loaded.
    m_spRenderer->m_bTextureDataResult = false;
    EXPECT_FALSE(m_spCursor->SetImage("missing.tga"));
    EXPECT_EQ(m_spCursor->GetTexture(), nullptr);
    EXPECT_EQ(m_spCursor->GetScreenQuad(), nullptr);
    EXPECT_EQ(m_spCursor->GetTexturingProperty(), nullptr);

    m_spRenderer->m_bTextureDataResult = true;
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));
    NiSourceTexture* pkTexture = m_spCursor->GetTexture();
    m_spRenderer->m_bTextureDataResult = false;
    // The failure now hits a cursor that already has an image, and the old texture must remain in
    // use.
    EXPECT_FALSE(m_spCursor->SetImage("missing.tga"));
    EXPECT_EQ(m_spCursor->GetTexture(), pkTexture);
    // The casts choose the overload, since a bare nullptr would be ambiguous between file name and
    // texture.
    EXPECT_FALSE(m_spCursor->SetImage(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(m_spCursor->SetImage(static_cast<NiSourceTexture*>(nullptr)));
}

TEST_F(NiCursorTest, TheHotSpotPixelLiesOnThePosition)
{
    m_spCursor->SetHotSpot(5, 5);
    m_spCursor->SetPosition(0.0f, 100, 200);
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));

    // The image's top-left corner sits 5 pixels up and left of the position, so its pixel (5, 5)
    // is at (100, 200); the quad covers 32 x 32 pixels.
    const NiPoint3 kTopLeft = VertexPixels(0);
    // Vertex 0 is the top-left corner: 100 - 5 = 95 and 200 - 5 = 195.
    EXPECT_NEAR(kTopLeft.x, 95.0f, 1e-3f);
    EXPECT_NEAR(kTopLeft.y, 195.0f, 1e-3f);
    EXPECT_NEAR(kTopLeft.z, 0.5f, 1e-6f);
    const NiPoint3 kBottomRight = VertexPixels(2);
    // Vertex 2 is the opposite corner, 32 pixels further on each axis: 95 + 32 = 127 and 195 + 32
    // = 227.
    EXPECT_NEAR(kBottomRight.x, 127.0f, 1e-3f);
    EXPECT_NEAR(kBottomRight.y, 227.0f, 1e-3f);

    // Moving keeps the hot spot on the position.
    EXPECT_TRUE(m_spCursor->SetPosition(0.0f, 300, 10));
    // The same offset applies after the move: 300 - 5 = 295 and 10 - 5 = 5.
    EXPECT_NEAR(VertexPixels(0).x, 295.0f, 1e-3f);
    EXPECT_NEAR(VertexPixels(0).y, 5.0f, 1e-3f);

    // The hot spot must be set before the first image: a later change does not move the quad.
    m_spCursor->SetHotSpot(0, 0);
    ASSERT_TRUE(m_spCursor->SetImage("other.tga"));
    EXPECT_NEAR(VertexPixels(0).x, 295.0f, 1e-3f);
}

TEST_F(NiCursorTest, ALargeImageIsDrawnAtThirtyTwoPixelsShowingTheWholeImage)
{
    ASSERT_TRUE(m_spCursor->SetImage("big64.tga"));
    EXPECT_EQ(m_spCursor->GetImageWidth(), 64u);
    EXPECT_EQ(m_spCursor->GetImageHeight(), 64u);
    float fX = 0, fY = 0, fW = 0, fH = 0;
    // The rectangle is in fractions of the target, so 32 pixels are 32 / 640 = 0.05 wide but 32 /
    // 480, about 0.067, high.
    ASSERT_TRUE(QuadData()->GetRectangle(0, fX, fY, fW, fH));
    EXPECT_NEAR(fW * 640.0f, 32.0f, 1e-3f);
    EXPECT_NEAR(fH * 480.0f, 32.0f, 1e-3f);
    const NiFloatPair* pkUV = QuadData()->GetTexCoords(0, 0);
    ASSERT_NE(pkUV, nullptr);
    EXPECT_FLOAT_EQ(pkUV[0].x, 0.0f);
    EXPECT_FLOAT_EQ(pkUV[0].y, 0.0f);
    // Texture coordinates run from 0 to 1 over the quad, so a 64 x 64 image is scaled down to 32 x
    // 32, not cropped.
    EXPECT_FLOAT_EQ(pkUV[2].x, 1.0f);
    EXPECT_FLOAT_EQ(pkUV[2].y, 1.0f);
}

TEST_F(NiCursorTest, SetPositionTouchesTheQuadOnlyWhenThePositionChanges)
{
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));
    ASSERT_TRUE(m_spCursor->SetPosition(0.0f, 64, 48));
    // 64 / 640 and 48 / 480 are both 0.1; the depth stays at 0.5.
    EXPECT_TRUE(m_spCursor->GetScreenQuad()->GetWorldTranslate().Equals(NiPoint3(0.1f, 0.1f, 0.5f)));

    // A marker translation stays when the position is the same.
    m_spCursor->GetScreenQuad()->SetTranslate(7, 7, 7);
    // The first argument differs from the earlier call but the pixels do not, so the result is
    // false and the quad is left alone.
    EXPECT_FALSE(m_spCursor->SetPosition(1.0f, 64, 48));
    EXPECT_TRUE(m_spCursor->GetScreenQuad()->GetTranslate().Equals(NiPoint3(7, 7, 7)));
    EXPECT_TRUE(m_spCursor->SetPosition(1.0f, 64, 96));
    // Setting a new position rewrites the whole translation, the marker's z included; y is now 96
    // / 480 = 0.2.
    EXPECT_TRUE(m_spCursor->GetScreenQuad()->GetTranslate().Equals(NiPoint3(0.1f, 0.2f, 0.5f)));
    // Without a quad the position is still kept.
    NiRefPtr<CursorUnderTest> spBare = new CursorUnderTest(m_spRenderer.get());
    EXPECT_TRUE(spBare->SetPosition(0.0f, 3, 4));
    EXPECT_EQ(spBare->GetX(), 3);
    EXPECT_EQ(spBare->GetY(), 4);
}

TEST_F(NiCursorTest, MoveRefusesStepsThatLeaveTheRectangle)
{
    // One row holds a start position, a step, the expected return value and the expected end
    // position.
    struct Case
    {
        int32_t iX, iY, iDX, iDY;
        bool bMoved;
        int32_t iNewX, iNewY;
    };
    // Rectangle: x from 0 up to (not including) 100, y from 10 up to 50.
    const Case akCases[] = {
        {95, 20, 5, 0, false, 95, 20},  // x + 5 equals the maximum: refused
        {95, 20, 4, 0, true, 99, 20},
        {3, 20, -3, 0, true, 0, 20},    // the minimum is inside
        {3, 20, -4, 0, false, 3, 20},
        {50, 20, 0, 0, false, 50, 20},
        {50, 45, 0, 5, false, 50, 45},  // y + 5 equals the maximum
        {50, 45, 0, 4, true, 50, 49},
        {50, 12, 0, -2, true, 50, 10},
        {50, 12, 0, -3, false, 50, 12},
        {95, 45, 10, 2, true, 95, 47},  // x refused whole, y moves
        {95, 45, 2, 10, true, 97, 45},  // x moves, y refused
        {95, 45, 10, 10, false, 95, 45},
    };
    // The quad must exist, as the loop reads its translation after every step.
    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));
    m_spCursor->SetBounds(0, 100, 10, 50);
    for (const Case& kCase : akCases)
    {
        // The result is ignored on purpose: the second row starts where the first one ended, at
        // (95, 20), and SetPosition returns false there.
        m_spCursor->SetPosition(0.0f, kCase.iX, kCase.iY);
        // Each axis is judged by itself and the result is true if either moved. From (95, 45) by
        // (10, 2), x would be 105 and is refused, while y becomes 47 and is kept. A refused step
        // is dropped whole, not clamped to the edge.
        EXPECT_EQ(m_spCursor->Move(0.0f, kCase.iDX, kCase.iDY), kCase.bMoved)
            << kCase.iX << "," << kCase.iY << " by " << kCase.iDX << "," << kCase.iDY;
        EXPECT_EQ(m_spCursor->GetX(), kCase.iNewX);
        EXPECT_EQ(m_spCursor->GetY(), kCase.iNewY);
        const NiPoint3& kTranslate = m_spCursor->GetScreenQuad()->GetTranslate();
        // The quad must follow the accepted position, and stay put on a refused axis. The hot spot
        // is 0 here, so translation times target size is the position itself.
        EXPECT_NEAR(kTranslate.x * 640.0f, float(kCase.iNewX), 1e-3f);
        EXPECT_NEAR(kTranslate.y * 480.0f, float(kCase.iNewY), 1e-3f);
    }
}

TEST_F(NiCursorTest, DebugLinesDescribeTheCursorItsTextureAndItsQuad)
{
    m_spCursor->SetFlags(7);
    m_spCursor->SetHotSpot(3, 4);
    DebugLineArray kLines;
    m_spCursor->GetDebugLines(kLines);
    // With no texture and no quad there are just the heading and three fields.
    ASSERT_EQ(kLines.GetSize(), 4u);
    EXPECT_STREQ(kLines.GetAt(0), "--- NiCursor ---");
    EXPECT_STREQ(kLines.GetAt(1), "m_uiFlags = 7");
    EXPECT_STREQ(kLines.GetAt(2), "m_uiHotSpotX = 3");
    EXPECT_STREQ(kLines.GetAt(3), "m_uiHotSpotY = 4");

    ASSERT_TRUE(m_spCursor->SetImage("arrow.tga"));
    DebugLineArray kFull;
    m_spCursor->GetDebugLines(kFull);
    bool bTexture = false;
    bool bQuad = false;
    for (uint32_t i = 0; i < kFull.GetSize(); ++i)
    {
        // Looks for the heading anywhere in the list and keeps a match once found, so the test
        // does not depend on the order or number of the lines added by the texture and the quad.
        bTexture = bTexture || std::strcmp(kFull.GetAt(i), "--- NiSourceTexture ---") == 0;
        bQuad = bQuad || std::strcmp(kFull.GetAt(i), "--- NiScreenElements ---") == 0;
    }
    EXPECT_TRUE(bTexture);
    EXPECT_TRUE(bQuad);
}
