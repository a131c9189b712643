/*
 * Follows a screen texture, a growing array of rectangles drawn with one texturing property, from
 * construction through drawing, cloning and streaming to destruction. StTextureWithRects supplies
 * filled objects whose values depend on the index, and TestRenderer records the calls that reach
 * it. Drawing needs an open frame and a render target group in use, in that order. Clones copy the
 * rectangles but share the property, whereas loading makes a new property and texture that compare
 * equal by value.
 */
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/tests/ScreenTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

namespace
{
const NiColorRGBA kStWhite(1, 1, 1, 1);

// Rectangle i gets pixel top 10 * i, left -5, width 8, height 12, texel top i and texel left 3;
// rectangle 2 therefore starts at top 20. The negative left edge checks that pixel positions keep
// their sign.
NiRefPtr<NiScreenTexture> StTextureWithRects(uint32_t uiRects)
{
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(ScreenTestTexture().get());
    for (uint32_t i = 0; i < uiRects; ++i)
        spScreen->AddNewScreenRect(int16_t(10 * i), int16_t(-5), 8, 12, uint16_t(i), 3, kStWhite);
    return spScreen;
}
} // namespace

TEST(NiScreenTextureTest, TheConstructorMakesAReplacingClampedBaseMap)
{
    NiRefPtr<NiSourceTexture> spTexture = ScreenTestTexture();
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(spTexture.get());

    NiTexturingProperty* pkProperty = spScreen->GetTexturingProperty();
    ASSERT_NE(pkProperty, nullptr);
    EXPECT_EQ(pkProperty->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_REPLACE));
    EXPECT_EQ(pkProperty->GetBaseTexture(), spTexture.get());
    EXPECT_EQ(spScreen->GetTexture(), spTexture.get());
    EXPECT_EQ(pkProperty->GetBaseMap()->GetClampMode(), uint32_t(NiTexturingProperty::CLAMP_S_CLAMP_T));
    EXPECT_EQ(spScreen->GetNumScreenRects(), 0u);
    // Nothing is reserved at construction; the first added rectangle brings the capacity from 0 to
    // 1.
    EXPECT_EQ(spScreen->GetScreenRectCapacity(), 0u);
    EXPECT_EQ(spScreen->GetChangeFlags(), 0);
    EXPECT_EQ(spScreen->GetRendererData(), nullptr);
}

TEST(NiScreenTextureTest, RectanglesAppendAndTheArrayDoubles)
{
    NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(ScreenTestTexture().get());
    // Capacity after each addition: it doubles only when the array is full, so the fourth
    // rectangle still fits in 4 and the fifth moves it to 8.
    const uint32_t auiCapacities[] = {1, 2, 4, 4, 8};
    for (uint32_t i = 0; i < 5; ++i)
    {
        // The return value is the new rectangle's index, which equals the number of rectangles
        // before the call.
        EXPECT_EQ(spScreen->AddNewScreenRect(int16_t(-3), int16_t(i), 16, 20, 32, uint16_t(64 + i),
                                             NiColorRGBA(0.5f, 0.25f, 1, float(i))),
                  i);
        EXPECT_EQ(spScreen->GetScreenRectCapacity(), auiCapacities[i]) << "after rectangle " << i;
    }
    // Index 4 comes from the last pass of the loop, so left is 4, texel left is 64 + 4 = 68 and
    // alpha is 4.
    const NiScreenTexture::ScreenRect* pkRect = spScreen->GetScreenRect(4);
    ASSERT_NE(pkRect, nullptr);
    EXPECT_EQ(pkRect->m_sPixTop, -3);
    EXPECT_EQ(pkRect->m_sPixLeft, 4);
    EXPECT_EQ(pkRect->m_usPixWidth, 16);
    EXPECT_EQ(pkRect->m_usPixHeight, 20);
    EXPECT_EQ(pkRect->m_usTexTop, 32);
    EXPECT_EQ(pkRect->m_usTexLeft, 68);
    EXPECT_FLOAT_EQ(pkRect->m_kColor.a, 4.0f);
    // Rectangle 1 was moved twice, when the array grew from 2 to 4 and from 4 to 8, and must still
    // have its own alpha.
    EXPECT_FLOAT_EQ(spScreen->GetScreenRect(1)->m_kColor.a, 1.0f);
    // A new slot starts with zero colour.
    EXPECT_FLOAT_EQ(spScreen->GetScreenRects()[5].m_kColor.r, 0.0f);
    // Slot 5 is allocated, as the capacity is 8, but only five rectangles are in use. The checked
    // accessor returns null there, while the raw array above still reaches it.
    EXPECT_EQ(spScreen->GetScreenRect(5), nullptr);
    // Adding rectangles leaves the change flags alone.
    EXPECT_EQ(spScreen->GetChangeFlags(), 0);
}

TEST(NiScreenTextureTest, AThirdRectangleGrowsTheArrayFromTwoToFour)
{
    NiRefPtr<NiScreenTexture> spScreen = StTextureWithRects(2);
    EXPECT_EQ(spScreen->GetScreenRectCapacity(), 2u);
    EXPECT_EQ(spScreen->AddScreenRect(1, 2, 3, 4, 5, 6, kStWhite), 2u);
    EXPECT_EQ(spScreen->GetScreenRectCapacity(), 4u);
    // The old rectangles were carried over.
    EXPECT_EQ(spScreen->GetScreenRect(1)->m_sPixTop, 10);
}

TEST(NiScreenTextureTest, RemovingAllKeepsTheStorage)
{
    NiRefPtr<NiScreenTexture> spScreen = StTextureWithRects(3);
    // The flags are set first so that the check below can show that removing rectangles does not
    // clear them.
    spScreen->MarkAsChanged(NiScreenTexture::EVERYTHING_MASK);
    spScreen->RemoveAllScreenRects();
    EXPECT_EQ(spScreen->GetNumScreenRects(), 0u);
    EXPECT_EQ(spScreen->GetScreenRectCapacity(), 4u);
    EXPECT_EQ(spScreen->GetChangeFlags(), NiScreenTexture::EVERYTHING_MASK);
    // Indices start again at 0 after a removal, and the kept storage means this addition needs no
    // growth.
    EXPECT_EQ(spScreen->AddNewScreenRect(0, 0, 1, 1, 0, 0, kStWhite), 0u);
    EXPECT_EQ(spScreen->GetScreenRectCapacity(), 4u);
    spScreen->ClearChangeFlags();
    EXPECT_EQ(spScreen->GetChangeFlags(), 0);
}

TEST(NiScreenTextureTest, DrawsOnlyInsideAFrameWithATargetInUse)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiScreenTexture> spEmpty = new NiScreenTexture(ScreenTestTexture().get());
    NiRefPtr<NiScreenTexture> spFull = StTextureWithRects(2);

    // Three states have to be turned away: this call is outside a frame, the next is in a frame
    // without a target, and the last one comes after the target has been ended while the frame is
    // still open.
    spFull->Draw(&kRenderer);
    ASSERT_TRUE(kRenderer.BeginFrame());
    spFull->Draw(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderScreenTexture"), 0u);

    ASSERT_TRUE(kRenderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // Remembered so the test can show that drawing leaves the renderer's current property state as
    // it found it.
    NiInheritedProperties* pkStateBefore = kRenderer.GetCurrentPropertyState();
    spEmpty->Draw(&kRenderer); // no rectangles: drawn without error, nothing visible
    spFull->Draw(&kRenderer);
    // A null renderer is accepted and draws nothing, so the count stays at the two calls made by
    // the lines above.
    spFull->Draw(nullptr);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderScreenTexture"), 2u);
    ASSERT_EQ(kRenderer.m_kDrawn.size(), 2u);
    EXPECT_EQ(kRenderer.m_kDrawn[0], spEmpty.get());
    EXPECT_EQ(kRenderer.m_kDrawn[1], spFull.get());
    EXPECT_EQ(kRenderer.GetCurrentPropertyState(), pkStateBefore);

    ASSERT_TRUE(kRenderer.EndUsingRenderTargetGroup());
    spFull->Draw(&kRenderer);
    EXPECT_EQ(kRenderer.CountCalls("Do_RenderScreenTexture"), 2u);
    ASSERT_TRUE(kRenderer.EndFrame());
}

TEST(NiScreenTextureTest, DestructionAsksTheRendererToDropItsData)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    {
        // The renderer is never passed to the screen texture, whose destruction must reach it
        // unaided. Closing this block drops the only reference, so the purge count goes from 0 to
        // 1.
        NiRefPtr<NiScreenTexture> spScreen = StTextureWithRects(1);
        EXPECT_EQ(kRenderer.CountCalls("PurgeScreenTextureRendererData"), 0u);
    }
    EXPECT_EQ(kRenderer.CountCalls("PurgeScreenTextureRendererData"), 1u);
}

TEST(NiScreenTextureTest, EqualityComparesEveryRectangleAndTheProperty)
{
    NiRefPtr<NiSourceTexture> spTexture = ScreenTestTexture();
    // The two parameters change only the second rectangle, so a comparison that stopped after the
    // first would miss them. Each call also builds its own texturing property around the shared
    // texture, so two equal results show that properties are compared by value.
    auto make = [&](float fAlpha, uint16_t usTexLeft) {
        NiRefPtr<NiScreenTexture> spScreen = new NiScreenTexture(spTexture.get());
        spScreen->AddNewScreenRect(1, 2, 3, 4, 5, 6, kStWhite);
        spScreen->AddNewScreenRect(7, 8, 9, 10, 11, usTexLeft, NiColorRGBA(1, 1, 1, fAlpha));
        return spScreen;
    };
    NiRefPtr<NiScreenTexture> spA = make(1.0f, 12);
    EXPECT_TRUE(spA->IsEqual(make(1.0f, 12).get()));
    EXPECT_FALSE(spA->IsEqual(make(0.5f, 12).get())) << "one rectangle's colour differs";
    EXPECT_FALSE(spA->IsEqual(make(1.0f, 13).get())) << "one rectangle's texel differs";

    // Its only rectangle matches the first one of spA, which leaves the count, 1 against 2, as the
    // difference.
    NiRefPtr<NiScreenTexture> spFewer = make(1.0f, 12);
    spFewer->RemoveAllScreenRects();
    spFewer->AddNewScreenRect(1, 2, 3, 4, 5, 6, kStWhite);
    EXPECT_FALSE(spA->IsEqual(spFewer.get()));

    NiRefPtr<NiScreenTexture> spOtherMode = make(1.0f, 12);
    spOtherMode->GetTexturingProperty()->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    EXPECT_FALSE(spA->IsEqual(spOtherMode.get()));
    EXPECT_FALSE(spA->IsEqual(nullptr));
}

TEST(NiScreenTextureTest, AClonesCopiesTheRectanglesAndSharesTheProperty)
{
    NiRefPtr<NiScreenTexture> spScreen = StTextureWithRects(3);
    spScreen->SetChangeFlags(0x5);
    NiRefPtr<NiObject> spCopy = spScreen->Clone();
    ASSERT_TRUE(spCopy);
    ASSERT_EQ(spCopy->GetTypeRecord(), &NiScreenTexture::ms_kTypeRecord);
    NiScreenTexture* pkCopy = static_cast<NiScreenTexture*>(spCopy.get());
    EXPECT_NE(pkCopy, spScreen.get());
    EXPECT_EQ(pkCopy->GetNumScreenRects(), 3u);
    // The property is the same object in both, so a change made to it through the clone is also
    // seen by the source. The rectangles are separate, as the width written below shows.
    EXPECT_EQ(pkCopy->GetTexturingProperty(), spScreen->GetTexturingProperty());
    EXPECT_EQ(pkCopy->GetChangeFlags(), 0x5);
    EXPECT_TRUE(pkCopy->IsEqual(spScreen.get()));
    EXPECT_NE(pkCopy->GetScreenRects(), spScreen->GetScreenRects());
    pkCopy->GetScreenRect(0)->m_usPixWidth = 99;
    EXPECT_EQ(spScreen->GetScreenRect(0)->m_usPixWidth, 8);
}

TEST(NiScreenTextureTest, SavedAndLoadedScreenTexturesAreEqual)
{
    ScreenTestScope kScope;
    NiRefPtr<NiScreenTexture> spScreen = StTextureWithRects(3);
    NiRefPtr<NiObject> spLoaded = GeomRoundTrip(spScreen.get());
    ASSERT_TRUE(spLoaded);
    ASSERT_EQ(spLoaded->GetTypeRecord(), &NiScreenTexture::ms_kTypeRecord);
    NiScreenTexture* pkLoaded = static_cast<NiScreenTexture*>(spLoaded.get());
    EXPECT_TRUE(pkLoaded->IsEqual(spScreen.get()));
    EXPECT_EQ(pkLoaded->GetNumScreenRects(), 3u);
    // Loading three rectangles yields the same capacity of 4 that adding them one by one gives.
    EXPECT_EQ(pkLoaded->GetScreenRectCapacity(), 4u);
    EXPECT_EQ(pkLoaded->GetScreenRect(2)->m_sPixLeft, -5);
    ASSERT_NE(pkLoaded->GetTexture(), nullptr);
    // The loaded texture is a different object, so the equality above rests on its contents and
    // not on its address.
    EXPECT_NE(pkLoaded->GetTexture(), spScreen->GetTexture());
}

TEST(NiScreenTextureTest, MalformedFilesAreRefused)
{
    ScreenTestScope kScope;
    // A rectangle count beyond the file.
    {
        GeomFileBuilder kFile(kGeomCurrentVersion);
        // A rectangle takes 28 bytes, six 16-bit values and four floats, so 1000 of them need
        // 28,000 bytes where only the four-byte link follows.
        kFile.Top(kFile.Add("NiScreenTexture", GeomBytes().U32(1000).U32(NiObjectStream::kNullLinkId)));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kFile.Build()));
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
    }
    // A property link to an object of another class.
    {
        GeomFileBuilder kFile(kGeomCurrentVersion);
        kFile.Top(kFile.Add("NiScreenTexture", GeomBytes().U32(0).U32(1)));
        // An empty but well-formed polygon: no vertices, both flags clear and no links. Link 1
        // resolves to it, and only its class is wrong for a texturing property.
        kFile.Add("NiScreenPolygon", GeomBytes().U16(0).U8(0).U8(0).U32(0));
        NiObjectStream kStream;
        EXPECT_FALSE(GeomLoad(kStream, kFile.Build()));
        EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
    }
    // The same file with a null link loads.
    {
        GeomFileBuilder kFile(kGeomCurrentVersion);
        GeomBytes kBody;
        // The 16-bit fields run pixel top, left, width, height, then texel top and left. The cast
        // stores -2 as 65534, which the signed pixel top must read back as -2.
        kBody.U32(1).U16(uint16_t(-2)).U16(3).U16(4).U16(5).U16(6).U16(7).Floats({0.5f, 0.25f, 1, 1});
        kBody.U32(NiObjectStream::kNullLinkId);
        kFile.Top(kFile.Add("NiScreenTexture", kBody));
        NiObjectStream kStream;
        ASSERT_TRUE(GeomLoad(kStream, kFile.Build()));
        NiScreenTexture* pkLoaded = static_cast<NiScreenTexture*>(kStream.GetObjectAt(0));
        ASSERT_EQ(pkLoaded->GetNumScreenRects(), 1u);
        EXPECT_EQ(pkLoaded->GetScreenRect(0)->m_sPixTop, -2);
        EXPECT_EQ(pkLoaded->GetScreenRect(0)->m_usTexLeft, 7);
        EXPECT_FLOAT_EQ(pkLoaded->GetScreenRect(0)->m_kColor.g, 0.25f);
        EXPECT_EQ(pkLoaded->GetTexturingProperty(), nullptr);
        // GetTexture has to cope with the null property and return null instead of following it.
        EXPECT_EQ(pkLoaded->GetTexture(), nullptr);
    }
}
