#include "client/ui/tests/UiTestSupport.h"

#include "client/ui/window/PgWinImage.h"

namespace
{
// 64 x 32: the left half opaque, the right half transparent, except an opaque dot at (40, 10).
NiRefPtr<NiSourceTexture> HalfOpaqueTexture()
{
    return MakeTexture(64, 32, [](uint32_t x, uint32_t y) {
        const bool bOpaque = x < 32 || (x == 40 && y == 10);
        return std::array<uint8_t, 4>{200, 100, 50, static_cast<uint8_t>(bOpaque ? 255 : 0)};
    });
}
}

TEST_F(UiTest, HitMaskMakesTransparentPixelsClickThrough)
{
    NiRefPtr<NiSourceTexture> spTexture = HalfOpaqueTexture();
    RecordingWin* pkBehind = CreateRecordingWin(0, 0, 200, 200);
    PgWinImage* pkImage = CreateImageControlFromTextureRect(10, 10, spTexture.get(), true, 16, 0, 32, 32, nullptr,
                                                            "img", 0);
    ASSERT_NE(pkImage, nullptr);
    EXPECT_EQ(pkImage->GetWidth(), 32);
    EXPECT_EQ(pkImage->GetHeight(), 32);
    // Region x 0..15 maps to texels 16..31 (opaque), 16..31 to texels 32..47 (transparent but
    // the dot at texel (40, 10)).
    EXPECT_TRUE(pkImage->IsPointInside(10 + 5, 10 + 5));
    EXPECT_FALSE(pkImage->IsPointInside(10 + 20, 10 + 5));
    EXPECT_TRUE(pkImage->IsPointInside(10 + 24, 10 + 10));
    EXPECT_FALSE(pkImage->IsPointInside(10 + 32, 10 + 5));
    // Squeezed to half its width, a point of the quad maps back onto the full region: local x 10
    // is region x 20 (transparent), x 12 region x 24 (the dot), x 7 region x 14 (opaque).
    pkImage->SetVisibleWidth(16);
    EXPECT_EQ(pkImage->GetWidth(), 16);
    EXPECT_FALSE(pkImage->IsPointInside(10 + 10, 10 + 5));
    EXPECT_TRUE(pkImage->IsPointInside(10 + 12, 10 + 10));
    EXPECT_TRUE(pkImage->IsPointInside(10 + 7, 10 + 5));
    EXPECT_FALSE(pkImage->IsPointInside(10 + 16, 10 + 5));
    pkImage->ResetVisibleWidth();

    // Through the manager: a press on a transparent pixel reaches the window behind.
    Ui().OpenWindow(pkBehind);
    Ui().OpenWindow(pkImage);
    RecordingWin* pkChildOfBehind = CreateRecordingWin(0, 0, 200, 200, pkBehind);
    Frame(30, 15, true);
    EXPECT_EQ(pkBehind->m_kLog, (std::vector<std::string>{"child 0", "child 1"}));
    EXPECT_EQ(pkBehind->m_kChildSenders.front(), pkChildOfBehind);
    Frame(15, 15, false);
    Ui().BringToFront(pkImage);
    pkBehind->m_kLog.clear();
    Frame(15, 15, true);
    EXPECT_TRUE(pkBehind->m_kLog.empty());
    EXPECT_EQ(Ui().GetFrontWindow(), pkImage);

    // Without a mask the whole rectangle is hit.
    PgWinImage* pkPlain =
        CreateImageControlFromTextureRect(0, 0, spTexture.get(), false, 16, 0, 32, 32, nullptr, nullptr, 0);
    EXPECT_TRUE(pkPlain->IsPointInside(20, 5));
}

TEST_F(UiTest, ZeroScaleOrZeroVisibleSizeIsNeverHit)
{
    NiRefPtr<NiSourceTexture> spTexture = HalfOpaqueTexture();
    PgWinImage* pkImage =
        CreateImageControlFromTextureRect(0, 0, spTexture.get(), false, 0, 0, 32, 32, nullptr, nullptr, 0);
    pkImage->SetVisibleWidth(0);
    EXPECT_EQ(pkImage->GetWidth(), 0);
    EXPECT_FALSE(pkImage->IsPointInside(0, 0));
    pkImage->ResetVisibleWidth();
    EXPECT_TRUE(pkImage->IsPointInside(0, 0));
    pkImage->SetScale(0.0f);
    EXPECT_FALSE(pkImage->IsPointInside(0, 0));
}

TEST_F(UiTest, VisibleWidthSqueezesAndCropCutsTheTexture)
{
    NiRefPtr<NiSourceTexture> spTexture = HalfOpaqueTexture();
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(spTexture.get(), false, 16, 8, 32, 16);
    ASSERT_TRUE(spImage);
    NiScreenElementsData* pkQuad = spImage->GetQuad(0);
    const NiFloatPair* pkUV = pkQuad->GetTexCoords(0, 0);
    const NiPoint3* pkV = pkQuad->GetVertices(0);
    EXPECT_FLOAT_EQ(pkUV[0].x, 0.25f);
    EXPECT_FLOAT_EQ(pkUV[2].x, 0.75f);
    EXPECT_FLOAT_EQ(pkUV[0].y, 0.25f);
    EXPECT_FLOAT_EQ(pkUV[2].y, 0.75f);

    // Squeeze: the quad narrows, the texture range stays.
    ASSERT_TRUE(spImage->SetVisibleWidth(0, 8, false));
    EXPECT_EQ(pkV[2].x, 8.0f);
    EXPECT_EQ(pkV[0].x, 0.0f);
    EXPECT_FLOAT_EQ(pkUV[2].x, 0.75f);
    EXPECT_EQ(spImage->GetStateWidth(0), 8u);

    // From the right: the right edge stays.
    ASSERT_TRUE(spImage->ResetVisibleWidth(0));
    ASSERT_TRUE(spImage->SetVisibleWidth(0, 8, true));
    EXPECT_EQ(pkV[0].x, 24.0f);
    EXPECT_EQ(pkV[2].x, 32.0f);

    // Crop anchored left: u from 0.25 to 0.25 + 0.5 * 8 / 32.
    ASSERT_TRUE(spImage->ResetVisibleWidth(0));
    ASSERT_TRUE(spImage->CropWidth(0, 8, false));
    EXPECT_FLOAT_EQ(pkUV[0].x, 0.25f);
    EXPECT_FLOAT_EQ(pkUV[2].x, 0.375f);
    EXPECT_FLOAT_EQ(pkUV[1].y, 0.75f);
    // From the right, and a width of 0 keeps the range of one pixel.
    ASSERT_TRUE(spImage->ResetVisibleWidth(0));
    ASSERT_TRUE(spImage->CropWidth(0, 0, true));
    EXPECT_EQ(pkV[0].x, pkV[2].x);
    EXPECT_FLOAT_EQ(pkUV[2].x, 0.75f);
    EXPECT_FLOAT_EQ(pkUV[0].x, 0.75f - 0.5f / 32.0f);
    // Height crop from the bottom.
    ASSERT_TRUE(spImage->CropHeight(0, 4, true));
    EXPECT_EQ(pkV[0].y, 12.0f);
    EXPECT_EQ(pkV[1].y, 16.0f);
    EXPECT_FLOAT_EQ(pkUV[1].y, 0.75f);
    EXPECT_FLOAT_EQ(pkUV[0].y, 0.75f - 0.5f * 4.0f / 16.0f);
    // The region keeps its full range.
    EXPECT_FLOAT_EQ(spImage->GetRegion(0)->m_akUV[0].x, 0.25f);
    EXPECT_FALSE(spImage->CropWidth(1, 4, false));
}

TEST_F(UiTest, WindowsSharingAnImageShowStatesIndependently)
{
    NiRefPtr<NiSourceTexture> spTexture = HalfOpaqueTexture();
    const WinStateRect akRects[] = {{0, 16, 0, 16}, {16, 16, 0, 16}};
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromRects(spTexture.get(), false, akRects, 2);
    ASSERT_TRUE(spImage);
    ASSERT_EQ(spImage->GetStateCount(), 2u);
    PgWinImage* pkA = CreateImageControl(0, 0, spImage.get(), nullptr, nullptr, 0);
    PgWinImage* pkB = CreateImageControl(0, 0, spImage.get(), nullptr, nullptr, 0);
    ASSERT_TRUE(pkA->SetState(1));
    EXPECT_EQ(pkA->GetState(), 1);
    EXPECT_EQ(pkB->GetState(), 0);
    EXPECT_EQ(pkA->GetAt(0), pkA->GetView()->GetNode(1));

    // A state the image lacks: false and no face; the same state again brings it back.
    EXPECT_FALSE(pkB->SetState(3));
    EXPECT_EQ(pkB->GetChildCount(), 0u);
    EXPECT_TRUE(pkB->SetState(0));
    EXPECT_EQ(pkB->GetChildCount(), 1u);
    pkB->ClearState();
    EXPECT_EQ(pkB->GetState(), -1);
    EXPECT_EQ(pkB->GetChildCount(), 0u);

    // A new texture reaches every state node of a view.
    NiRefPtr<NiSourceTexture> spOther = HalfOpaqueTexture();
    pkA->SetTexture(spOther.get());
    EXPECT_EQ(pkA->GetTexture(), spOther.get());
}

TEST_F(UiTest, RepeatedVisibleSizeChangesTheQuadOnce)
{
    // Each size operation twice with the same size: the second call answers true and leaves the
    // quad untouched (no change marks, same corners).
    struct Case
    {
        bool m_bHeight;
        bool m_bFromEdge;
        float m_afFirst[4]; // top-left x, top-left y, bottom-right x, bottom-right y after the call
    };
    const Case akCases[] = {
        {false, false, {0.0f, 0.0f, 8.0f, 16.0f}},
        {false, true, {24.0f, 0.0f, 32.0f, 16.0f}},
        {true, false, {0.0f, 0.0f, 32.0f, 4.0f}},
        {true, true, {0.0f, 12.0f, 32.0f, 16.0f}},
    };
    NiRefPtr<NiSourceTexture> spTexture = HalfOpaqueTexture();
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << "height " << kCase.m_bHeight << " from edge " << kCase.m_bFromEdge);
        NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(spTexture.get(), false, 16, 8, 32, 16);
        ASSERT_TRUE(spImage);
        NiScreenElementsData* pkQuad = spImage->GetQuad(0);
        const NiPoint3* pkV = pkQuad->GetVertices(0);
        const uint32_t uiSize = kCase.m_bHeight ? 4u : 8u;
        auto Apply = [&] {
            return kCase.m_bHeight ? spImage->SetVisibleHeight(0, uiSize, kCase.m_bFromEdge)
                                   : spImage->SetVisibleWidth(0, uiSize, kCase.m_bFromEdge);
        };
        pkQuad->ClearChangeMarks();
        ASSERT_TRUE(Apply());
        EXPECT_NE(pkQuad->GetDirtyFlags() & NiGeometryData::VERTEX_MASK, 0);
        EXPECT_EQ(kCase.m_bHeight ? spImage->GetStateHeight(0) : spImage->GetStateWidth(0), uiSize);
        EXPECT_EQ(pkV[0].x, kCase.m_afFirst[0]);
        EXPECT_EQ(pkV[0].y, kCase.m_afFirst[1]);
        EXPECT_EQ(pkV[2].x, kCase.m_afFirst[2]);
        EXPECT_EQ(pkV[2].y, kCase.m_afFirst[3]);
        pkQuad->ClearChangeMarks();
        ASSERT_TRUE(Apply());
        EXPECT_EQ(pkQuad->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
        EXPECT_EQ(pkV[0].x, kCase.m_afFirst[0]);
        EXPECT_EQ(pkV[0].y, kCase.m_afFirst[1]);
        EXPECT_EQ(pkV[2].x, kCase.m_afFirst[2]);
        EXPECT_EQ(pkV[2].y, kCase.m_afFirst[3]);
    }
}

TEST_F(UiTest, ImageWindowHeightOperationsFollowTheShownState)
{
    NiRefPtr<NiSourceTexture> spTexture = HalfOpaqueTexture();
    PgWinImage* pkImage =
        CreateImageControlFromTextureRect(0, 0, spTexture.get(), false, 0, 0, 32, 16, nullptr, nullptr, 0);
    ASSERT_NE(pkImage, nullptr);
    const NiPoint3* pkV = pkImage->GetView()->GetImage()->GetQuad(0)->GetVertices(0);
    pkImage->SetVisibleHeight(6);
    EXPECT_EQ(pkImage->GetHeight(), 6);
    EXPECT_EQ(pkImage->GetStateHeight(), 6);
    EXPECT_EQ(pkV[1].y, 6.0f);
    EXPECT_EQ(pkV[0].y, 0.0f);
    // Hits follow the squeezed height: local y 5 maps back to region y 13, y 6 is outside.
    EXPECT_TRUE(pkImage->IsPointInside(0, 5));
    EXPECT_FALSE(pkImage->IsPointInside(0, 6));
    pkImage->ResetVisibleHeight();
    EXPECT_EQ(pkImage->GetHeight(), 16);
    EXPECT_EQ(pkV[1].y, 16.0f);
    // With no state shown the size operations do nothing and the window answers its own size.
    pkImage->ClearState();
    pkImage->SetVisibleHeight(3);
    EXPECT_EQ(pkV[1].y, 16.0f);
    EXPECT_EQ(pkImage->GetHeight(), 16);
    pkImage->SetScale(2.0f);
    EXPECT_EQ(pkImage->GetHeight(), 32);
    EXPECT_EQ(pkImage->GetWidth(), 64);
}
