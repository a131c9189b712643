// Frames, clears, render-target groups, device loss and reset on the recording device.
#include "RendererTestSupport.h"

#include "engine/core/math/NiColor.h"
#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/targets/NiDX9AdditionalDepthStencilBufferData.h"
#include "engine/render/targets/NiDX9TextureBufferData.h"

using namespace d3d9;

// Runs the renderer against a recording Direct3D device and checks what it asked of that device,
// in which order and with which numbers. A frame goes through BeginFrame, binding and ending
// render-target groups, EndFrame and DisplayFrame, and each device call ends up as text in the log
// of m_spMachine. The tests match that text by prefix, count or position, and compare it with the
// state the renderer reports. The same machine object lets a test refuse a named call or report a
// lost device, which is how the failure and recovery paths are reached. Because counts cover the
// log since its last ClearCalls, a test with several phases clears it between them.
class RendererFrameTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        // The base comes first because the machine and CreateWindowed used below are inherited
        // from it.
        RendererTestBase::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null renderer.
        ASSERT_NE(CreateWindowed(640, 480), nullptr);
        // Creating the renderer has already logged calls of its own; dropping them lets the tests
        // count from zero.
        m_spMachine->ClearCalls();
    }

    // One frame that binds the default group with the clear flags and ends it when asked.
    void RunFrame(uint32_t uiClearFlags, uint32_t uiGroupUses = 1)
    {
        // ASSERT_TRUE returns only from this helper, not from the calling test, so after a failed
        // step here the test still goes on to its own expectations.
        ASSERT_TRUE(m_spRenderer->BeginFrame());
        // Each pass binds and ends the default group again within the same frame, with the same
        // clear flags. Passing 0 as the flags binds without asking for a clear.
        for (uint32_t i = 0; i < uiGroupUses; ++i)
        {
            ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(uiClearFlags));
            ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        }
        ASSERT_TRUE(m_spRenderer->EndFrame());
        // The present belongs to this step, after EndFrame, so a helper that stopped at EndFrame
        // would leave nothing for the Present counts.
        ASSERT_TRUE(m_spRenderer->DisplayFrame());
    }

    // A render-target texture's level wrapped as an engine buffer.
    NiRefPtr<Ni2DBuffer> MakeTextureBuffer(uint32_t uiSize = 64)
    {
        D3DRef<IDirect3DTexture9> kTexture;
        // EXPECT is used here because the function returns a value, and the ASSERT macros compile
        // only in functions returning void.
        EXPECT_EQ(Device()->CreateTexture(uiSize, uiSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                          kTexture.Out(), nullptr),
                  D3D_OK);
        NiRefPtr<Ni2DBuffer> spBuffer;
        // The buffer comes back through the second argument; the returned data pointer is only
        // tested for null.
        EXPECT_NE(NiDX9TextureBufferData::Create(kTexture.Get(), spBuffer), nullptr);
        return spBuffer;
    }
};


TEST_F(RendererFrameTest, AFramePresentsEachEndedOnScreenGroupOnce)
{
    RunFrame(NiRenderer::CLEAR_ALL);
    EXPECT_EQ(m_spMachine->CallsStartingWith("BeginScene").size(), 1u);
    // Present has to be the very last entry, which also proves that EndScene came before it.
    EXPECT_EQ(m_spMachine->GetCalls().back(), "Present()");
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 1u);
    EXPECT_EQ(m_spRenderer->GetFrameID(), 1u);

    // Ended twice: presented once.
    m_spMachine->ClearCalls();
    // Zero clear flags and two uses of the default group: the display queue must hold the group
    // once, however often it was ended.
    RunFrame(0, 2);
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 1u);

    // No group ended: nothing presented.
    m_spMachine->ClearCalls();
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->EndFrame());
    ASSERT_TRUE(m_spRenderer->DisplayFrame());
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 0u);
    // The scene is still opened and closed in a frame that draws nothing; only the present is left
    // out.
    EXPECT_EQ(m_spMachine->CountCalls("EndScene("), 1u);
}

TEST_F(RendererFrameTest, AFailedSceneBeginKeepsTheFrameClosed)
{
    m_spMachine->FailCall("BeginScene", E_FAIL);
    EXPECT_FALSE(m_spRenderer->BeginFrame());
    // A refused BeginScene must leave the state idle, otherwise the second BeginFrame below could
    // not open the frame.
    EXPECT_EQ(m_spRenderer->GetFrameState(), NiRenderer::FRAMESTATE_IDLE);
    m_spMachine->ClearFailure("BeginScene");
    EXPECT_TRUE(m_spRenderer->BeginFrame());
    m_spMachine->FailCall("EndScene", E_FAIL);
    EXPECT_FALSE(m_spRenderer->EndFrame());
    // When EndScene fails the frame counts as still open, so the state stays inside the frame
    // instead of returning to idle.
    EXPECT_EQ(m_spRenderer->GetFrameState(), NiRenderer::FRAMESTATE_INSIDE_FRAME);
}

TEST_F(RendererFrameTest, ClearNumbersFollowTheTargetAndTheClearValues)
{
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5, so 0x7F, and 0.25 gives
    // 63.75, so 0x3F. The alpha of 0 is kept as given.
    m_spRenderer->SetBackgroundColor(NiColorRGBA(1.0f, 0.5f, 0.25f, 0.0f));
    m_spRenderer->SetDepthClear(0.5f);
    m_spRenderer->SetStencilClear(3);
    NiColorRGBA kColor;
    m_spRenderer->GetBackgroundColor(kColor);
    // The getter answers from the stored 8-bit value, so 0.5 comes back as 127/255.
    EXPECT_FLOAT_EQ(kColor.g, 127.0f / 255.0f);
    EXPECT_EQ(m_spRenderer->GetBackgroundColorARGB(), 0x00FF7F3Fu);
    m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    // A colour without alpha is taken as opaque, hence the leading 0xFF.
    EXPECT_EQ(m_spRenderer->GetBackgroundColorARGB(), 0xFF0000FFu);

    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // The automatic D24X8 buffer has depth but no stencil.
    EXPECT_EQ(m_spMachine->GetCalls().back(), "Clear(1,[0,0,640,480],0x3,0xff0000ff,0.5,3)");
    // Direct3D confines Clear to the current viewport, so the viewport of the full target must be
    // set just before it.
    EXPECT_EQ(m_spMachine->GetCalls()[m_spMachine->GetCalls().size() - 2], "SetViewport(0,0,640,480,0,1)");

    // Normalised rectangle, top = 1 at the upper edge.
    NiRect<float> kRect;
    // On the 640 x 480 target the columns are 0.25 * 640 = 160 and 0.75 * 640 = 480. Rows are
    // flipped: top is (1 - 0.75) * 480 = 120 and bottom is (1 - 0.25) * 480 = 360.
    kRect.m_left = 0.25f;
    kRect.m_right = 0.75f;
    kRect.m_top = 0.75f;
    kRect.m_bottom = 0.25f;
    RendererClearAccess::Clear(*m_spRenderer, &kRect, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_STENCIL);
    // Stencil asked of a buffer without stencil: colour only.
    EXPECT_EQ(m_spMachine->GetCalls().back(), "Clear(1,[160,120,480,360],0x1,0xff0000ff,0.5,3)");
    // With no flags the clear must not reach the device at all, so the log length has to stay the
    // same.
    const size_t uiCalls = m_spMachine->GetCalls().size();
    RendererClearAccess::Clear(*m_spRenderer, nullptr, 0);
    EXPECT_EQ(m_spMachine->GetCalls().size(), uiCalls);
    ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
}

TEST_F(RendererFrameTest, AGroupWithoutDepthBufferClearsColourOnly)
{
    NiRefPtr<NiRenderTargetGroup> spGroup = NiRenderTargetGroup::Create(1, m_spRenderer.get());
    NiRefPtr<Ni2DBuffer> spBuffer = MakeTextureBuffer();
    ASSERT_TRUE(spGroup->AttachBuffer(spBuffer.get(), 0));
    EXPECT_TRUE(m_spRenderer->ValidateRenderTargetGroup(spGroup.get()));
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingRenderTargetGroup(spGroup.get(), NiRenderer::CLEAR_ALL));
    // The rectangle follows the 64 x 64 texture and not the back buffer. Colour, depth 1 and
    // stencil 0 are the renderer's initial clear values, as this test sets none.
    EXPECT_EQ(m_spMachine->GetCalls().back(), "Clear(1,[0,0,64,64],0x1,0xff808080,1,0)");
    // The depth-stencil surface was unbound for the group without one.
    EXPECT_EQ(m_spMachine->CountCalls("SetDepthStencilSurface(null)"), 1u);
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTargetGroup(), spGroup.get());
    // An off-screen group is not presented.
    ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
    EXPECT_EQ(m_spRenderer->GetDisplayQueueLength(), 0u);
    // Using an off-screen group does not replace the current on-screen one, which is still the
    // default group.
    EXPECT_EQ(m_spRenderer->GetCurrentOnscreenRenderTargetGroup(), m_spRenderer->GetDefaultRenderTargetGroup());
}

TEST_F(RendererFrameTest, BindingTwoBuffersAfterFourLeavesTargetsTwoAndThreeUnbound)
{
    NiRefPtr<NiRenderTargetGroup> spFour = NiRenderTargetGroup::Create(4, m_spRenderer.get());
    NiRefPtr<NiRenderTargetGroup> spTwo = NiRenderTargetGroup::Create(2, m_spRenderer.get());
    ASSERT_TRUE(spFour && spTwo);
    std::vector<NiRefPtr<Ni2DBuffer>> kBuffers;
    for (uint32_t i = 0; i < 4; ++i)
    {
        kBuffers.push_back(MakeTextureBuffer());
        spFour->AttachBuffer(kBuffers.back().get(), i);
        // The first two buffers belong to both groups, so the second bind meets the same buffers
        // at targets 0 and 1.
        if (i < 2)
            spTwo->AttachBuffer(kBuffers.back().get(), i);
    }
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingRenderTargetGroup(spFour.get(), 0));
    ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(m_spRenderer->BeginUsingRenderTargetGroup(spTwo.get(), 0));
    ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
    D3DRef<IDirect3DSurface9> kTarget;
    // Direct3D answers D3DERR_NOTFOUND for a target index with nothing bound, which shows that the
    // leftovers of the four-buffer group are gone.
    EXPECT_EQ(Device()->GetRenderTarget(2, kTarget.Out()), D3DERR_NOTFOUND);
    EXPECT_EQ(Device()->GetRenderTarget(3, kTarget.Out()), D3DERR_NOTFOUND);
    EXPECT_EQ(Device()->GetRenderTarget(1, kTarget.Out()), D3D_OK);
    // Target 0 stays bound and is not sent again; targets 1 to 3 are unbound before each bind.
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderTarget(0,texture"), 1u);
    // Target 1 is sent twice although both groups hold the same buffer there, because it was
    // unbound in between.
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderTarget(1,texture"), 2u);
    ASSERT_TRUE(m_spRenderer->EndFrame());
}

TEST_F(RendererFrameTest, AFailedBindReturnsToThePreviousGroup)
{
    NiRefPtr<NiRenderTargetGroup> spGroup = NiRenderTargetGroup::Create(1, m_spRenderer.get());
    NiRefPtr<Ni2DBuffer> spBuffer = MakeTextureBuffer();
    spGroup->AttachBuffer(spBuffer.get(), 0);
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    // The refusal is set up after BeginFrame, so it meets the bind of the texture group.
    m_spMachine->FailCall("SetRenderTarget", D3DERR_INVALIDCALL);
    EXPECT_FALSE(m_spRenderer->BeginUsingRenderTargetGroup(spGroup.get(), 0));
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTargetGroup(), m_spRenderer->GetDefaultRenderTargetGroup());
    EXPECT_TRUE(DebugContains("Setting an output target failed. Resetting to previous target."));
    // The failing path has to give back any renderer lock it took; a depth above 0 would mean that
    // the early return kept one.
    EXPECT_EQ(m_spRenderer->GetRendererLockDepth(), 0u);
}

TEST_F(RendererFrameTest, ValidationChecksCountsSizesAndDepthData)
{
    NiRefPtr<NiRenderTargetGroup> spGroup = NiRenderTargetGroup::Create(2, m_spRenderer.get());
    NiRefPtr<Ni2DBuffer> spSmall = MakeTextureBuffer(32);
    NiRefPtr<Ni2DBuffer> spLarge = MakeTextureBuffer(64);
    spGroup->AttachBuffer(spSmall.get(), 0);
    EXPECT_FALSE(m_spRenderer->ValidateRenderTargetGroup(spGroup.get()));   // buffer 1 is empty
    spGroup->AttachBuffer(spLarge.get(), 1);
    EXPECT_FALSE(m_spRenderer->ValidateRenderTargetGroup(spGroup.get()));   // sizes differ
    NiRefPtr<Ni2DBuffer> spSmallToo = MakeTextureBuffer(32);
    // Attaching at an occupied index replaces the buffer there, so both slots now hold 32 x 32
    // buffers.
    spGroup->AttachBuffer(spSmallToo.get(), 1);
    EXPECT_TRUE(m_spRenderer->ValidateRenderTargetGroup(spGroup.get()));

    // The default depth buffer fits the back buffer, not a larger texture.
    EXPECT_TRUE(m_spRenderer->IsDepthBufferCompatible(m_spRenderer->GetDefaultBackBuffer(),
                                                      m_spRenderer->GetDefaultDepthStencilBuffer()));
    NiRefPtr<Ni2DBuffer> spHuge = MakeTextureBuffer(1024);
    EXPECT_FALSE(m_spRenderer->IsDepthBufferCompatible(spHuge.get(), m_spRenderer->GetDefaultDepthStencilBuffer()));
}

TEST_F(RendererFrameTest, ALostDeviceDrawsNothingUntilItIsResetInOrder)
{
    NiRefPtr<LoggingShader> spShader = new LoggingShader(m_spMachine.get());
    LoggingShader& kShader = *spShader;
    m_spRenderer->AddShaderForDeviceNotification(&kShader);

    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    // RunFrame asserts that each step returns true, so a lost device does not make the frame calls
    // fail; they just send no drawing.
    RunFrame(NiRenderer::CLEAR_ALL);
    EXPECT_TRUE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(m_spMachine->CountCalls("BeginScene"), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("Clear("), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 0u);
    // Direct3D accepts a reset only once the cooperative level reads D3DERR_DEVICENOTRESET, so
    // none may be tried while it is still D3DERR_DEVICELOST.
    EXPECT_EQ(m_spMachine->CountCalls("Reset("), 0u);

    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICENOTRESET;
    m_spMachine->ClearCalls();
    RunFrame(NiRenderer::CLEAR_ALL);
    EXPECT_FALSE(m_spRenderer->IsDeviceLost());
    const long iUnbind = m_spMachine->FindCall("SetRenderTarget(3,null)");
    const long iLost = m_spMachine->FindCall("shader:lost");
    const long iReset = m_spMachine->FindCall("Reset(640x480,22,1,");
    // The search starts at the reset, so a matching call logged before it cannot be mistaken for
    // the one that follows it.
    const long iTarget = m_spMachine->FindCall("GetRenderTarget(0)", static_cast<size_t>(iReset));
    const long iDepth = m_spMachine->FindCall("GetDepthStencilSurface()", static_cast<size_t>(iReset));
    const long iTexture = m_spMachine->FindCall("CheckDeviceFormat(", static_cast<size_t>(iReset));
    const long iResetNotice = m_spMachine->FindCall("shader:reset");
    const long iStates = m_spMachine->FindCall("SetRenderState(7,1)", static_cast<size_t>(iReset));
    const long iScene = m_spMachine->FindCall("BeginScene");
    // Only the first position needs this check. Each later one must be greater than the one before
    // it, so a call that was not found fails its own comparison.
    ASSERT_GE(iUnbind, 0);
    EXPECT_LT(iUnbind, iLost);
    // Direct3D refuses Reset while default-pool resources are still held, so targets are unbound
    // and shaders told of the loss first.
    EXPECT_LT(iLost, iReset);
    EXPECT_LT(iReset, iTarget);
    EXPECT_LT(iTarget, iDepth);
    EXPECT_LT(iDepth, iTexture);
    // Shaders hear of the reset only after the default buffers and textures have been dealt with.
    EXPECT_LT(iTexture, iResetNotice);
    EXPECT_LT(iResetNotice, iStates);
    EXPECT_LT(iStates, iScene);
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 1u);
    // The states are the defaults again.
    DWORD uiCull = 0;
    Device()->GetRenderState(D3DRS_CULLMODE, &uiCull);
    // Direct3D itself starts with D3DCULL_CCW, so reading D3DCULL_CW shows that the renderer
    // applied its own defaults after the reset.
    EXPECT_EQ(uiCull, static_cast<DWORD>(D3DCULL_CW));

    m_spRenderer->RemoveShaderForDeviceNotification(&kShader);
    EXPECT_EQ(m_spRenderer->GetNotifiedShaderCount(), 0u);
    EXPECT_EQ(kShader.GetD3DRenderer(), nullptr);
}

TEST_F(RendererFrameTest, AFailedResetLeavesTheDeviceLostForTheNextFrame)
{
    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICENOTRESET;
    m_spMachine->FailCall("Reset", D3DERR_DEVICELOST);
    // BeginFrame returns true even though the reset failed; callers learn of the loss from
    // IsDeviceLost.
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    EXPECT_TRUE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(m_spMachine->CountCalls("BeginScene"), 0u);
    // Ending and displaying the frame must also succeed when no scene was opened.
    ASSERT_TRUE(m_spRenderer->EndFrame());
    ASSERT_TRUE(m_spRenderer->DisplayFrame());

    m_spMachine->ClearFailure("Reset");
    m_spMachine->ClearCalls();
    RunFrame(NiRenderer::CLEAR_BACKBUFFER);
    EXPECT_FALSE(m_spRenderer->IsDeviceLost());
    EXPECT_EQ(m_spMachine->CountCalls("Reset("), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 1u);
}

TEST_F(RendererFrameTest, ARecreateWhoseResetsAllFailIsResetAgainByTheNextFrame)
{
    // Both resets are refused while the device itself keeps answering usable.
    m_spMachine->m_kReset = [](D3DPRESENT_PARAMETERS&) { return D3DERR_INVALIDCALL; };
    // Recreate tries 800 x 600 first and then the original parameters; with both refused it
    // reports failure.
    EXPECT_EQ(m_spRenderer->Recreate(800, 600, 0, nullptr),
              static_cast<uint32_t>(NiDX9Renderer::RECREATESTATUS_FAILED));
    // The renderer has to remember the loss itself, because the cooperative level gives no sign of
    // it here.
    EXPECT_TRUE(m_spRenderer->IsDeviceLost());
    EXPECT_TRUE(DebugContains("Could not recover original presentation parameters"));

    m_spMachine->m_kReset = [](D3DPRESENT_PARAMETERS&) { return D3D_OK; };
    m_spMachine->ClearCalls();
    RunFrame(NiRenderer::CLEAR_BACKBUFFER);
    EXPECT_FALSE(m_spRenderer->IsDeviceLost());
    // The next frame resets to the original 640 x 480, not to the 800 x 600 that was refused.
    EXPECT_EQ(m_spMachine->CountCalls("Reset(640x480,"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("BeginScene"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("EndScene"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("Present("), 1u);
    EXPECT_EQ(m_spRenderer->GetDefaultBackBuffer()->GetWidth(), 640u);
}

TEST_F(RendererFrameTest, AdditionalDepthBuffersAreMadeAgainByTheReset)
{
    PixelFormatDesc kFormat = *NiDX9Renderer::NewDescFromD3DFormat(D3DFMT_D16);
    NiRefPtr<NiDepthStencilBuffer> spDepth = NiDepthStencilBuffer::Create(128, 64, m_spRenderer.get(), kFormat);
    ASSERT_NE(spDepth, nullptr);
    EXPECT_EQ(NiDX9AdditionalDepthStencilBufferData::GetInstanceCount(), 1u);
    // The 80 in the logged call is D3DFMT_D16, the format requested above.
    EXPECT_EQ(m_spMachine->CountCalls("CreateDepthStencilSurface(128,64,80,0,0,1)"), 1u);
    // Only depth-stencil buffers take depth-stencil data.
    NiRefPtr<Ni2DBuffer> spPlain = Ni2DBuffer::Create(8, 8);
    EXPECT_FALSE(m_spRenderer->CreateDepthStencilRendererData(spPlain.get(), kFormat));

    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICENOTRESET;
    RunFrame(0);
    // The log was not cleared, so the 2 is the first creation plus the one made by the reset.
    EXPECT_EQ(m_spMachine->CountCalls("CreateDepthStencilSurface(128,64,80,0,0,1)"), 2u);
    EXPECT_FALSE(m_spRenderer->IsDeviceLost());
    spDepth = nullptr;
    // Dropping the last reference also removes the buffer's data from the instance count.
    EXPECT_EQ(NiDX9AdditionalDepthStencilBufferData::GetInstanceCount(), 0u);
}

TEST_F(RendererFrameTest, RecreateTakesNewParametersOrKeepsTheDevice)
{
    // An unlisted full-screen size: nothing reaches the device.
    EXPECT_EQ(m_spRenderer->Recreate(1000, 700, NiDX9Renderer::FULLSCREEN, nullptr),
              static_cast<uint32_t>(NiDX9Renderer::RECREATESTATUS_FAILED));
    // The size is turned down before any reset, so the present parameters must still be those of
    // the running device.
    EXPECT_EQ(m_spMachine->CountCalls("Reset("), 0u);
    EXPECT_EQ(m_spRenderer->GetPresentParameters()->BackBufferWidth, 640u);

    EXPECT_EQ(m_spRenderer->Recreate(320, 240, 0, nullptr),
              static_cast<uint32_t>(NiDX9Renderer::RECREATESTATUS_OK));
    EXPECT_EQ(m_spMachine->CountCalls("Reset(320x240,"), 1u);
    EXPECT_EQ(m_spRenderer->GetDefaultBackBuffer()->GetWidth(), 320u);
    EXPECT_EQ(m_spRenderer->GetDefaultDepthStencilBuffer()->GetHeight(), 240u);

    // The first reset is refused: the old parameters come back.
    int iResets = 0;
    // The counter is captured by reference, so it must outlive the resets made through this
    // function. The first call is refused and later ones succeed.
    m_spMachine->m_kReset = [&iResets](D3DPRESENT_PARAMETERS&) {
        return ++iResets == 1 ? D3DERR_INVALIDCALL : D3D_OK;
    };
    EXPECT_EQ(m_spRenderer->Recreate(800, 600, 0, nullptr),
              static_cast<uint32_t>(NiDX9Renderer::RECREATESTATUS_RESTORED));
    // The fallback is the last working size, 320 x 240 from the Recreate above, not the 640 x 480
    // the test started with.
    EXPECT_EQ(m_spRenderer->GetPresentParameters()->BackBufferWidth, 320u);
    EXPECT_EQ(m_spRenderer->GetDefaultBackBuffer()->GetWidth(), 320u);
    EXPECT_TRUE(DebugContains("Could not reset device to desired parameters - trying to recover original values"));
}
