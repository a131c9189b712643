/*
 * Renders a small scene into a square texture through a real Direct3D 9 renderer and reads the
 * texels back to check the result. The tests also check what Render must put back or leave alone:
 * the renderer's sorter, the frame state, the outline camera and the old picture when there is no
 * scene. The fixture makes a new renderer for each test and collects debug output, which is how a
 * refused render is recognised.
 */
#include "client/app/helpers/RenderToTexture.h"

#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/tests/RenderedTexels.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RenderToTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(64, 48, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        // A failure here skips the test body, but TearDown still runs, so it has to cope with a
        // renderer that was not made.
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        // The hook captures the fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        m_kPrevious = os::SetDebugOutputHook([this](const char* pcText) { m_kDebug += pcText; });
    }
    void TearDown() override
    {
        os::SetDebugOutputHook(m_kPrevious);
        // A test's hooks may refer to its local variables, which are gone by now, so they must not
        // stay installed.
        RenderToTexture::SetOutlineCameraHooks({});
        // The renderer reference is dropped before Direct3D itself is shut down.
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    // Declared first, so it is built before the renderer reference and destroyed after it.
    EngineStartupScope m_kEngine;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    os::DebugOutputHook m_kPrevious;
    std::string m_kDebug;
};

TEST_F(RenderToTextureTest, RendersItsOwnFrameIntoASquareTexture)
{
    // The size is given as a power of two: 3 makes 2^3 = 8 texels a side.
    std::unique_ptr<RenderToTexture> pkTarget = RenderToTexture::Create(m_spRenderer.get(), 3);
    ASSERT_NE(pkTarget, nullptr);
    EXPECT_EQ(pkTarget->GetTexture()->GetWidth(), 8u);
    EXPECT_EQ(pkTarget->GetTexture()->GetHeight(), 8u);
    EXPECT_TRUE(pkTarget->GetCamera()->GetViewFrustum().m_bOrtho);

    // Without a scene nothing is drawn.
    EXPECT_FALSE(pkTarget->Render());

    NiCamera* pkOutlineCamera = nullptr;
    std::vector<NiCamera*> kSeen;
    // The first hook reads the current outline camera, the second sets it. Render is expected to
    // set its own camera and then restore the one it read, here null, which gives exactly two
    // calls.
    RenderToTexture::SetOutlineCameraHooks(
        {[&] { return pkOutlineCamera; }, [&](NiCamera* pkCamera) { kSeen.push_back(pkCamera); pkOutlineCamera = pkCamera; }});
    NiRefPtr<NiNode> spScene = new NiNode;
    spScene->Update(0.0f);
    pkTarget->SetScene(spScene.get());
    pkTarget->SetBackground(NiColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    NiAccumulator* pkSorterBefore = m_spRenderer->GetSorter();
    ASSERT_TRUE(pkTarget->Render());
    // The render shares the renderer with the main scene, so the sorter must be the same as before
    // and no frame may stay open.
    EXPECT_EQ(m_spRenderer->GetSorter(), pkSorterBefore);
    EXPECT_EQ(m_spRenderer->GetFrameState(), 0u);
    ASSERT_EQ(kSeen.size(), 2u);
    EXPECT_EQ(kSeen[0], pkTarget->GetCamera());
    EXPECT_EQ(kSeen[1], nullptr);  // the previous camera is back

    const std::vector<uint32_t> kTexels = ReadRenderedTexels(*m_spRenderer, pkTarget->GetTexture());
    ASSERT_EQ(kTexels.size(), 64u);
    // The mask drops the top byte, which is alpha in one format and unused in the other. An empty
    // scene leaves just the background colour.
    for (uint32_t uiTexel : kTexels)
        ASSERT_EQ(uiTexel & 0x00FFFFFFu, 0x0000FF00u) << std::hex << uiTexel;  // green, X8R8G8B8 or A8R8G8B8
}

TEST_F(RenderToTextureTest, StartsWithItsOwnCameraAndARedBackgroundAndKeepsTheTextureWithoutAScene)
{
    std::unique_ptr<RenderToTexture> pkTarget = RenderToTexture::Create(m_spRenderer.get(), 2);
    ASSERT_NE(pkTarget, nullptr);
    const NiCamera* pkCamera = pkTarget->GetCamera();
    // Placed at (0, 0, -100) looking at (0, 0, 100) with (0, -1, 0) up, through an orthographic box.
    EXPECT_FLOAT_EQ(pkCamera->GetWorldLocation().x, 0.0f);
    EXPECT_FLOAT_EQ(pkCamera->GetWorldLocation().y, 0.0f);
    EXPECT_FLOAT_EQ(pkCamera->GetWorldLocation().z, -100.0f);
    // From z -100 to z 100 is (0, 0, 200), which has the unit direction (0, 0, 1). The comparison
    // allows for rounding in the camera's rotation.
    const NiPoint3 kDirection = pkCamera->GetWorldDirection();
    EXPECT_NEAR(kDirection.x, 0.0f, 1e-5f);
    EXPECT_NEAR(kDirection.y, 0.0f, 1e-5f);
    EXPECT_NEAR(kDirection.z, 1.0f, 1e-5f);
    const NiPoint3 kUp = pkCamera->GetWorldUpVector();
    EXPECT_NEAR(kUp.x, 0.0f, 1e-5f);
    EXPECT_NEAR(kUp.y, -1.0f, 1e-5f);
    EXPECT_NEAR(kUp.z, 0.0f, 1e-5f);
    const NiViewFrustum& rkFrustum = pkCamera->GetViewFrustum();
    EXPECT_TRUE(rkFrustum.m_bOrtho);
    // The box is 31 wide and 33 high while the texture is square, so the picture is stretched
    // slightly sideways.
    EXPECT_FLOAT_EQ(rkFrustum.m_fLeft, -15.5f);
    EXPECT_FLOAT_EQ(rkFrustum.m_fRight, 15.5f);
    EXPECT_FLOAT_EQ(rkFrustum.m_fTop, 16.5f);
    EXPECT_FLOAT_EQ(rkFrustum.m_fBottom, -16.5f);
    // Asked for 0.01; the camera's far/near ratio limit (10000) raises it to far / 10000.
    EXPECT_FLOAT_EQ(rkFrustum.m_fNear, 1.0f);
    EXPECT_FLOAT_EQ(rkFrustum.m_fFar, 10000.0f);

    // The background starts red.
    NiRefPtr<NiNode> spScene = new NiNode;
    spScene->Update(0.0f);
    pkTarget->SetScene(spScene.get());
    ASSERT_TRUE(pkTarget->Render());
    for (uint32_t uiTexel : ReadRenderedTexels(*m_spRenderer, pkTarget->GetTexture()))
        ASSERT_EQ(uiTexel & 0x00FFFFFFu, 0x00FF0000u) << std::hex << uiTexel;

    // Without a scene the texture keeps what it showed.
    pkTarget->SetScene(nullptr);
    // Blue is set before the render that must fail: if Render cleared the texture before noticing
    // the missing scene, the texels would no longer be red.
    pkTarget->SetBackground(NiColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(pkTarget->Render());
    for (uint32_t uiTexel : ReadRenderedTexels(*m_spRenderer, pkTarget->GetTexture()))
        ASSERT_EQ(uiTexel & 0x00FFFFFFu, 0x00FF0000u) << std::hex << uiTexel;
}

// The refused call must leave the outer frame as it was: the state still reads 1, and the frame
// can still be ended and displayed.
TEST_F(RenderToTextureTest, ARenderInsideTheMainFrameIsRefused)
{
    std::unique_ptr<RenderToTexture> pkTarget = RenderToTexture::Create(m_spRenderer.get(), 2);
    ASSERT_NE(pkTarget, nullptr);
    NiRefPtr<NiNode> spScene = new NiNode;
    pkTarget->SetScene(spScene.get());
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    EXPECT_FALSE(pkTarget->Render());
    EXPECT_NE(m_kDebug.find("RenderToTexture::Render> refused inside an open frame"), std::string::npos);
    EXPECT_EQ(m_spRenderer->GetFrameState(), 1u);
    EXPECT_TRUE(m_spRenderer->EndFrame());
    EXPECT_TRUE(m_spRenderer->DisplayFrame());
}

TEST_F(RenderToTextureTest, SizesTheDeviceCannotMakeGiveNothing)
{
    // A missing renderer and a side of 2^13 = 8192 both give null instead of a target, so callers
    // must test the result; 2^7 = 128 works.
    EXPECT_EQ(RenderToTexture::Create(nullptr, 3), nullptr);
    EXPECT_EQ(RenderToTexture::Create(m_spRenderer.get(), 13), nullptr);
    std::unique_ptr<RenderToTexture> pkTarget = RenderToTexture::Create(m_spRenderer.get(), 7);
    ASSERT_NE(pkTarget, nullptr);
    EXPECT_EQ(pkTarget->GetTexture()->GetWidth(), 128u);
}
