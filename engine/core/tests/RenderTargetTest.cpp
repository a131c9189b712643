/*
 * Exercises render targets against a test renderer whose limits, flags and failures are set
 * through its public fields: rendered textures, colour and depth buffers, the groups that bind
 * them, and cube map faces. Creation functions answer null when they refuse, so most checks come
 * in pairs, one setting that is accepted and one that is not. Static live counts and the
 * renderer's call log show what was destroyed and which requests reached the renderer. Some tests
 * change a renderer field halfway, so the order of their steps matters.
 */
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/texture/NiRenderedCubeMap.h"
#include "engine/core/texture/NiRenderedTexture.h"

#include <gtest/gtest.h>

namespace
{
} // namespace

class RenderTargetTest : public ::testing::Test
{
protected:
    // Made anew for each test, so changed fields don't carry over. Tests that need the state
    // without a current renderer set this pointer to null.
    NiRefPtr<TestRenderer> m_spRenderer = new TestRenderer;
};

TEST_F(RenderTargetTest, RenderedTextureSizesDependOnTheRendererFlags)
{
    struct Case
    {
        uint32_t uiWidth, uiHeight, uiFlags;
        bool bMade;
    };
    // With no flags both sides must be powers of two: 100 x 100 and 64 x 3 are refused, and so is
    // a width of 0. Either flag value, 4 or 8, lets 100 x 100 through, and with 4 even a width of
    // 0 is accepted.
    const Case akCases[] = {
        {256, 128, 0, true}, {256, 128, 8, true}, {100, 100, 0, false}, {100, 100, 8, true},
        {100, 100, 4, true}, {0, 64, 0, false},   {0, 64, 4, true},     {64, 3, 0, false},
    };
    for (const Case& kCase : akCases)
    {
        m_spRenderer->m_uiFlags = kCase.uiFlags;
        NiRefPtr<NiRenderedTexture> spTexture = NiRenderedTexture::Create(kCase.uiWidth, kCase.uiHeight, m_spRenderer.get());
        EXPECT_EQ(bool(spTexture), kCase.bMade) << kCase.uiWidth << "x" << kCase.uiHeight << " flags " << kCase.uiFlags;
        if (spTexture)
        {
            EXPECT_EQ(spTexture->GetWidth(), kCase.uiWidth);
            EXPECT_EQ(spTexture->GetHeight(), kCase.uiHeight);
            ASSERT_NE(spTexture->GetBuffer(), nullptr);
            EXPECT_NE(spTexture->GetRendererData(), nullptr);
        }
    }
    EXPECT_FALSE(NiRenderedTexture::Create(64, 64, nullptr));
}

TEST_F(RenderTargetTest, RenderedTextureWhoseRendererDataFailsIsDestroyed)
{
    m_spRenderer->m_bTextureDataResult = false;
    // The live count is static, so the test compares with the value before the call rather than
    // with zero.
    const int iLive = TestTextureData::ms_iLive;
    NiTexture* pkTail = NiTexture::GetListTail();
    EXPECT_FALSE(NiRenderedTexture::Create(64, 64, m_spRenderer.get()));
    // An unchanged tail shows that the half-made texture has left the global texture list.
    EXPECT_EQ(NiTexture::GetListTail(), pkTail);
    EXPECT_EQ(TestTextureData::ms_iLive, iLive);
    // The size 64 x 64 is acceptable, and the one logged call shows that creation got as far as
    // the renderer data before it failed.
    EXPECT_EQ(m_spRenderer->CountCalls("CreateRenderedTextureRendererData"), 1u);
}

TEST_F(RenderTargetTest, GroupCountsAreBoundedByTheRendererAndByFour)
{
    EXPECT_FALSE(NiRenderTargetGroup::Create(1, nullptr));
    // The renderer would allow eight, so the refusal of 5 comes from the group's own limit of
    // four. With the renderer's limit at 2 below, 3 is refused although the group could hold it.
    // The lower limit wins.
    m_spRenderer->m_uiMaxBuffers = 8;
    EXPECT_FALSE(NiRenderTargetGroup::Create(5, m_spRenderer.get()));
    EXPECT_TRUE(NiRenderTargetGroup::Create(4, m_spRenderer.get()));
    m_spRenderer->m_uiMaxBuffers = 2;
    EXPECT_FALSE(NiRenderTargetGroup::Create(3, m_spRenderer.get()));
    // Zero buffers is a valid count and gives an empty group, not null.
    NiRefPtr<NiRenderTargetGroup> spEmpty = NiRenderTargetGroup::Create(0, m_spRenderer.get());
    ASSERT_TRUE(spEmpty);
    EXPECT_EQ(spEmpty->GetBufferCount(), 0u);
}

TEST_F(RenderTargetTest, AttachingDropsTheGroupsRendererData)
{
    NiRefPtr<NiRenderTargetGroup> spGroup = NiRenderTargetGroup::Create(1, m_spRenderer.get());
    NiRefPtr<Ni2DBuffer> spBuffer = Ni2DBuffer::Create(32, 16, new TestBufferData(PixelFormatDesc::BGR565));
    // Baseline for the static count. The group owns the data it is given, so the count tells
    // whether it deleted it.
    const int iLive = TestGroupData::ms_iLive;
    spGroup->SetRendererData(new TestGroupData);
    // Replacing deletes the previous data.
    spGroup->SetRendererData(new TestGroupData);
    EXPECT_EQ(TestGroupData::ms_iLive, iLive + 1);
    // A group of one has only slot 0, so this attach fails. The renderer data is dropped all the
    // same: a caller can't rely on it after a refused attach.
    EXPECT_FALSE(spGroup->AttachBuffer(spBuffer.get(), 1));
    EXPECT_EQ(spGroup->GetRendererData(), nullptr);
    EXPECT_EQ(TestGroupData::ms_iLive, iLive);

    spGroup->SetRendererData(new TestGroupData);
    EXPECT_TRUE(spGroup->AttachBuffer(spBuffer.get(), 0));
    EXPECT_EQ(spGroup->GetRendererData(), nullptr);
    EXPECT_EQ(spGroup->GetBuffer(0), spBuffer.get());
    EXPECT_EQ(spGroup->GetWidth(0), 32u);
    EXPECT_EQ(spGroup->GetHeight(0), 16u);
    ASSERT_NE(spGroup->GetPixelFormat(0), nullptr);
    EXPECT_FALSE(spGroup->GetPixelFormat(0)->Differs(PixelFormatDesc::BGR565));
    // The group keeps no copy of this: it answers the very renderer data of the attached buffer.
    EXPECT_EQ(spGroup->GetBufferRendererData(0), spBuffer->GetRendererData());
    // With no depth buffer attached the getters answer zero or null, so callers may ask without
    // checking first.
    EXPECT_EQ(spGroup->GetDepthStencilWidth(), 0u);
    EXPECT_EQ(spGroup->GetDepthStencilPixelFormat(), nullptr);
    EXPECT_EQ(spGroup->GetDepthStencilBufferRendererData(), nullptr);

    spGroup->SetRendererData(new TestGroupData);
    // The depth buffer is 640 wide and the colour buffer 32, yet the attach succeeds: it does not
    // compare sizes.
    EXPECT_TRUE(spGroup->AttachDepthStencilBuffer(m_spRenderer->m_spDepthBuffer.get()));
    EXPECT_EQ(spGroup->GetRendererData(), nullptr);
    EXPECT_EQ(spGroup->GetDepthStencilWidth(), 640u);
    ASSERT_NE(spGroup->GetDepthStencilPixelFormat(), nullptr);
    EXPECT_EQ(spGroup->GetDepthStencilPixelFormat()->m_uiFormat, uint32_t(PixelFormatDesc::FORMAT_DEPTH_STENCIL));
}

TEST_F(RenderTargetTest, OneBufferGroupsWithDefaultOrNewDepthBuffers)
{
    NiRefPtr<Ni2DBuffer> spBuffer = Ni2DBuffer::Create(128, 64, new TestBufferData(PixelFormatDesc::BGRA32));
    // A nullptr third argument can't convert implicitly to bool, so these calls choose the
    // overload with a pointer there. The calls with true and false further down use the other one.
    EXPECT_FALSE(NiRenderTargetGroup::Create(nullptr, m_spRenderer.get(), nullptr));
    EXPECT_FALSE(NiRenderTargetGroup::Create(spBuffer.get(), nullptr, nullptr));
    // A renderer that allows no buffers refuses even a single-buffer group. The limit is raised
    // again below because the remaining cases need a group.
    m_spRenderer->m_uiMaxBuffers = 0;
    EXPECT_FALSE(NiRenderTargetGroup::Create(spBuffer.get(), m_spRenderer.get(), nullptr));
    m_spRenderer->m_uiMaxBuffers = 4;

    // The default depth buffer when it is compatible.
    NiRefPtr<NiRenderTargetGroup> spGroup = NiRenderTargetGroup::Create(spBuffer.get(), m_spRenderer.get(), true, false);
    ASSERT_TRUE(spGroup);
    EXPECT_EQ(spGroup->GetBufferCount(), 1u);
    EXPECT_EQ(spGroup->GetDepthStencilBuffer(), m_spRenderer->m_spDepthBuffer.get());

    // Not compatible, no new one asked for: no depth buffer.
    m_spRenderer->m_bDepthBufferCompatible = false;
    spGroup = NiRenderTargetGroup::Create(spBuffer.get(), m_spRenderer.get(), true, false);
    ASSERT_TRUE(spGroup);
    EXPECT_EQ(spGroup->GetDepthStencilBuffer(), nullptr);

    // A new compatible depth buffer of the colour buffer's size.
    spGroup = NiRenderTargetGroup::Create(spBuffer.get(), m_spRenderer.get(), true, true);
    ASSERT_TRUE(spGroup);
    NiDepthStencilBuffer* pkDepth = spGroup->GetDepthStencilBuffer();
    ASSERT_NE(pkDepth, nullptr);
    EXPECT_NE(pkDepth, m_spRenderer->m_spDepthBuffer.get());
    EXPECT_EQ(pkDepth->GetWidth(), 128u);
    EXPECT_EQ(pkDepth->GetHeight(), 64u);
    EXPECT_NE(pkDepth->GetRendererData(), nullptr);
    EXPECT_EQ(m_spRenderer->m_uiLastDepthBits, 32u);
    EXPECT_EQ(m_spRenderer->m_uiLastStencilBits, 8u);

    // The renderer finds no depth format: no depth buffer.
    m_spRenderer->m_bFindDepthFormat = false;
    spGroup = NiRenderTargetGroup::Create(spBuffer.get(), m_spRenderer.get(), false, true);
    // Failing to get a depth buffer does not fail the group; callers have to check for null
    // themselves.
    ASSERT_TRUE(spGroup);
    EXPECT_EQ(spGroup->GetDepthStencilBuffer(), nullptr);
}

TEST_F(RenderTargetTest, DepthBuffersNeedADepthStencilFormat)
{
    // Refused for the colour format alone: the same size and renderer succeed below with a
    // depth/stencil format.
    EXPECT_FALSE(NiDepthStencilBuffer::Create(16, 16, m_spRenderer.get(), PixelFormatDesc::BGRA32));
    std::unique_ptr<PixelFormatDesc> spFormat = m_spRenderer->FindClosestDepthStencilFormat(nullptr);
    NiRefPtr<NiDepthStencilBuffer> spDepth = NiDepthStencilBuffer::Create(16, 16, m_spRenderer.get(), *spFormat);
    ASSERT_TRUE(spDepth);
    EXPECT_NE(spDepth->GetRendererData(), nullptr);
    EXPECT_FALSE(NiDepthStencilBuffer::Create(16, 16, nullptr));
    EXPECT_FALSE(NiDepthStencilBuffer::CreateCompatible(nullptr, m_spRenderer.get()));
    EXPECT_FALSE(NiDepthStencilBuffer::CreateCompatible(m_spRenderer->m_spBackBuffer.get(), nullptr));

    // A colour buffer refuses depth/stencil renderer data.
    NiRefPtr<Ni2DBuffer> spColor = Ni2DBuffer::Create(16, 16);
    EXPECT_FALSE(spColor->CreateRendererData(*spFormat));
    // Without a current renderer there is nothing to make.
    m_spRenderer = nullptr;
    // The same call that was refused above now answers true. The format is judged only when there
    // is a renderer, so true does not prove that renderer data exists.
    EXPECT_TRUE(spColor->CreateRendererData(*spFormat));
}

TEST_F(RenderTargetTest, BufferCopiesNeedRendererDataOnBothSides)
{
    // A and B share a format, C has another, and the bare buffer has no renderer data.
    NiRefPtr<Ni2DBuffer> spA = Ni2DBuffer::Create(8, 8, new TestBufferData(PixelFormatDesc::BGRA32));
    NiRefPtr<Ni2DBuffer> spB = Ni2DBuffer::Create(8, 8, new TestBufferData(PixelFormatDesc::BGRA32));
    NiRefPtr<Ni2DBuffer> spC = Ni2DBuffer::Create(8, 8, new TestBufferData(PixelFormatDesc::BGR565));
    NiRefPtr<Ni2DBuffer> spBare = Ni2DBuffer::Create(8, 8);
    EXPECT_TRUE(spA->FastCopy(spB.get()));
    EXPECT_FALSE(spA->FastCopy(spC.get())); // formats differ
    EXPECT_FALSE(spA->FastCopy(spBare.get()));
    EXPECT_FALSE(spBare->FastCopy(spA.get()));
    // Copy accepts the pair of formats that FastCopy refused.
    EXPECT_TRUE(spA->Copy(spC.get(), nullptr, nullptr, 1));
    EXPECT_FALSE(spA->Copy(nullptr, nullptr, nullptr, 1));
    // Of the four FastCopy calls two reached the renderer, which fits the two pairs with data on
    // both sides. The count must be read before the renderer is released.
    EXPECT_EQ(m_spRenderer->CountCalls("FastCopy"), 2u);
    m_spRenderer = nullptr;
    EXPECT_FALSE(spA->FastCopy(spB.get()));

    // Renderer data that answers no format is refused.
    auto* pkNoFormat = new TestBufferData(PixelFormatDesc::BGRA32);
    pkNoFormat->m_bHasFormat = false;
    EXPECT_FALSE(Ni2DBuffer::Create(8, 8, pkNoFormat));
    // An explicit null is refused, whereas leaving the argument out, as for spBare, makes a buffer
    // without data.
    EXPECT_FALSE(Ni2DBuffer::Create(8, 8, nullptr));
}

TEST_F(RenderTargetTest, RenderedCubeMapFaces)
{
    NiRefPtr<NiRenderedCubeMap> spCube = new NiRenderedCubeMap;
    // With no face set there is no buffer to take a size from, and the width is 0.
    EXPECT_EQ(spCube->GetWidth(), 0u);
    NiRefPtr<Ni2DBuffer> spFace = Ni2DBuffer::Create(64, 64);
    spCube->SetFaceBuffer(0, spFace.get());
    spCube->SetFaceBuffer(5, spFace.get());
    // Faces run from 0 to 5, so index 6 is ignored, and asking for it answers null.
    spCube->SetFaceBuffer(6, spFace.get());
    EXPECT_EQ(spCube->GetFaceBuffer(0), spFace.get());
    EXPECT_EQ(spCube->GetFaceBuffer(6), nullptr);
    EXPECT_EQ(spCube->GetWidth(), 64u);
    // One reference is spFace's own. The cube map holds the other three, one more than the two
    // faces it was given.
    EXPECT_EQ(spFace->GetRefCount(), 4u);
    EXPECT_TRUE(IsKindOf(&NiRenderedTexture::ms_kTypeRecord, spCube.get()));
}
