// Renderer creation: device-type fallbacks, presentation parameters, limits and texture defaults.
#include "RendererTestSupport.h"

#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"

using namespace d3d9;

// Checks how a creation request becomes a device: which device types are tried, which presentation
// parameters are sent, and which limits and defaults the renderer takes from the capabilities.
// Each test first shapes the recording machine, by replacing its CreateDevice or format callback
// or by editing adapter capabilities, and then creates a renderer. Results are read from the
// device's presentation parameters, the recorded calls, the debug output and the last error
// string, which can still be read after creation has returned null. The adapter description
// outlives single renderers, so tests that change what it reports shut Direct3D down first.
class RendererCreateTest : public RendererTestBase
{
protected:
    // Refuses the devices whose behaviour flags are listed.
    void RefuseBehaviors(std::vector<DWORD> kRefused)
    {
        // The list is captured by value because the callback runs later, during creation, when
        // this function's argument is gone.
        m_spMachine->m_kCreateDevice = [kRefused](UINT, D3DDEVTYPE, DWORD uiBehavior, D3DPRESENT_PARAMETERS&) {
            for (DWORD uiFlags : kRefused)
                if ((uiBehavior & 0xF0) == uiFlags)
                    return D3DERR_NOTAVAILABLE;
            return D3D_OK;
        };
    }
};

namespace
{

// A pure device is valid only together with hardware vertex processing, so it combines two flags:
// 0x10 | 0x40 = 0x50. The others are 0x40, 0x80 and 0x20.
constexpr DWORD kPure = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr DWORD kHW = D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr DWORD kMixed = D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr DWORD kSW = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
} // namespace

TEST_F(RendererCreateTest, HardwareKindsFallBackInOrderAndNeverOntoTheReferenceDevice)
{
    // Refusing all four kinds makes the renderer walk its whole list before it gives up.
    RefuseBehaviors({kPure, kHW, kMixed, kSW});
    EXPECT_EQ(CreateWindowed(640, 480, 0, NiDX9Renderer::HAL_PURE_HWVP), nullptr);
    const std::vector<std::string> kCreates = m_spMachine->CallsStartingWith("CreateDevice(");
    ASSERT_EQ(kCreates.size(), 4u);
    // Twenty characters reach just past the first hex digit of the behaviour flags, so lower flag
    // bits do not matter. The 1 before it is the hardware device type in all four calls; a
    // reference device would show 2.
    EXPECT_EQ(kCreates[0].substr(0, 20), "CreateDevice(0,1,0x5");
    EXPECT_EQ(kCreates[1].substr(0, 20), "CreateDevice(0,1,0x4");
    EXPECT_EQ(kCreates[2].substr(0, 20), "CreateDevice(0,1,0x8");
    EXPECT_EQ(kCreates[3].substr(0, 20), "CreateDevice(0,1,0x2");
    EXPECT_TRUE(DebugContains("Could not create hardware device of any type - FAILING"));
    EXPECT_TRUE(DebugContains("trying next-lower device type"));
}

TEST_F(RendererCreateTest, APureDeviceRefusalFallsBackToHardwareVertexProcessing)
{
    RefuseBehaviors({kPure});
    // Just the first attempt is refused, so the second one, hardware processing without the pure
    // flag, must be the one that stays.
    NiDX9Renderer* pkRenderer = CreateWindowed(640, 480, 0, NiDX9Renderer::HAL_PURE_HWVP);
    ASSERT_NE(pkRenderer, nullptr);
    EXPECT_EQ(pkRenderer->GetBehaviorFlags(), kHW);
    EXPECT_STREQ(pkRenderer->GetDriverInfo(), "Recording Adapter (HAL- HWVP)");
    EXPECT_FALSE(pkRenderer->GetSWVertexCapable());
}

TEST_F(RendererCreateTest, AFailedReferenceRequestEndsAtOnce)
{
    m_spMachine->m_kCreateDevice = [](UINT, D3DDEVTYPE eType, DWORD, D3DPRESENT_PARAMETERS&) {
        return eType == D3DDEVTYPE_REF ? D3DERR_NOTAVAILABLE : D3D_OK;
    };
    // The callback would accept a hardware device, so the single recorded call proves that the
    // renderer did not try one in place of the reference device.
    EXPECT_EQ(CreateWindowed(640, 480, 0, NiDX9Renderer::REF_SWVP), nullptr);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorString(), "Creation failed: Could not create reference device");
    EXPECT_EQ(m_spMachine->CountCalls("CreateDevice("), 1u);
}

TEST_F(RendererCreateTest, UnknownDeviceTypeAndAdapterAreRefused)
{
    // 9 is not one of the device types. Below, adapter 3 lies beyond the single adapter this
    // machine reports.
    EXPECT_EQ(CreateWindowed(640, 480, 0, 9), nullptr);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorString(), "Creation failed: Invalid 3D device type");
    m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 3);
    EXPECT_EQ(m_spRenderer, nullptr);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorString(), "Creation failed: Invalid Adapter");
}

TEST_F(RendererCreateTest, AMissingDirect3DLibraryFailsCreation)
{
    // Direct3D is shut down first so that creation has to load the library again instead of using
    // what is already loaded.
    NiDX9Renderer::ShutdownDirect3D();
    SetDirect3DLibraryAvailable(false);
    EXPECT_EQ(CreateWindowed(), nullptr);
    EXPECT_EQ(NiDX9Renderer::GetDirect3DSystemInfo(), nullptr);
    // Availability is restored before the last check so that it does not stay off after this test.
    // The error string still holds the earlier failure.
    SetDirect3DLibraryAvailable(true);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorString(), "Creation failed: Could not initialize DirectX9");
}

TEST_F(RendererCreateTest, BackBufferCountIsKeptBetweenOneAndThree)
{
    struct Case
    {
        uint32_t uiAsked;
        uint32_t uiSent;
    };
    // The three cases are below the range, inside it and above it: 0 is raised to 1, 2 passes
    // unchanged and 7 is cut to 3.
    for (const Case& kCase : {Case{0, 1}, Case{2, 2}, Case{7, 3}})
    {
        m_spMachine->ClearCalls();
        m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0,
                                             0, 1, 0, 0, kCase.uiAsked);
        ASSERT_NE(m_spRenderer, nullptr);
        EXPECT_EQ(Device()->GetPresentParameters().BackBufferCount, kCase.uiSent) << kCase.uiAsked;
        // Dropping the renderer here means the next case starts with none alive.
        m_spRenderer = nullptr;
    }
}

TEST_F(RendererCreateTest, ALoweredBackBufferCountIsTriedOnceMore)
{
    // This mimics Direct3D's own behaviour: when there are too many back buffers, the call fails
    // and writes the possible count into the caller's structure. Asking for 3 fails and leaves 2,
    // and the second call with 2 succeeds.
    m_spMachine->m_kCreateDevice = [](UINT, D3DDEVTYPE, DWORD, D3DPRESENT_PARAMETERS& kParameters) {
        if (kParameters.BackBufferCount > 2)
        {
            kParameters.BackBufferCount = 2;
            return D3DERR_INVALIDCALL;
        }
        return D3D_OK;
    };
    m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0, 0,
                                         1, 0, 0, 3);
    ASSERT_NE(m_spRenderer, nullptr);
    // Both calls carry the same behaviour flags, 0x40, so the retry happens within one device type
    // and is not a fall back to a lower one.
    EXPECT_EQ(m_spMachine->CountCalls("CreateDevice(0,1,0x40,"), 2u);
    EXPECT_EQ(Device()->GetPresentParameters().BackBufferCount, 2u);
    EXPECT_TRUE(DebugContains("Specified number of backbuffers was invalid - trying fewer backbuffers"));
}

TEST_F(RendererCreateTest, PresentationParametersFollowTheRequest)
{
    // Frame-buffer mode 4 with the copy swap effect still discards; windows present immediately.
    m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0, 0,
                                         NiDX9Renderer::PRESENT_INTERVAL_TWO, NiDX9Renderer::SWAPEFFECT_COPY, 4, 1);
    ASSERT_NE(m_spRenderer, nullptr);
    // This reference belongs to the first device, so it must not be used once the renderer is
    // dropped below. The second half asks Device() again.
    const D3DPRESENT_PARAMETERS& kParameters = Device()->GetPresentParameters();
    // Direct3D 9 allows multisampling with the discard swap effect only, so the requested copy
    // effect has to give way.
    EXPECT_EQ(kParameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(kParameters.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    // The request was for two vertical blanks, but it does not apply to a window.
    EXPECT_EQ(kParameters.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(kParameters.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(kParameters.AutoDepthStencilFormat, D3DFMT_D24X8);
    EXPECT_EQ(kParameters.EnableAutoDepthStencil, 1);
    // Multisampling allows one buffer per group.
    EXPECT_EQ(m_spRenderer->GetMaxBuffersPerRenderTargetGroup(), 1u);
    m_spRenderer = nullptr;

    // Without multisampling: the copy swap effect, the lockable flag of mode 1.
    m_spRenderer = NiDX9Renderer::Create(640, 480, NiDX9Renderer::NO_AUTO_DEPTH_STENCIL, nullptr, nullptr, 0,
                                         NiDX9Renderer::HAL_HWVP, 0, 0, 1, NiDX9Renderer::SWAPEFFECT_COPY,
                                         NiDX9Renderer::FBMODE_LOCKABLE, 1);
    ASSERT_NE(m_spRenderer, nullptr);
    EXPECT_EQ(Device()->GetPresentParameters().SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(Device()->GetPresentParameters().Flags, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    EXPECT_EQ(Device()->GetPresentParameters().EnableAutoDepthStencil, 0);
    // With multisampling off, the limit rises from one buffer per group to four.
    EXPECT_EQ(m_spRenderer->GetMaxBuffersPerRenderTargetGroup(), 4u);
    // Without an automatic depth buffer there is no implicit surface to wrap, so callers must
    // expect null here.
    EXPECT_EQ(m_spRenderer->GetDefaultDepthStencilBuffer(), nullptr);
}

TEST_F(RendererCreateTest, UnsupportedMultisamplingIsDisabledAndQualityClamped)
{
    m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0, 0,
                                         1, 0, 8, 1);
    // A sample count the device lacks does not fail creation: the renderer goes on without
    // antialiasing and says so in the debug output.
    ASSERT_NE(m_spRenderer, nullptr);
    EXPECT_EQ(Device()->GetPresentParameters().MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_TRUE(DebugContains("Could not support requested antialiasing mode - disabling"));
    m_spRenderer = nullptr;

    m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0, 0,
                                         1, 0, NiDX9Renderer::FBMODE_QUALITY | 9, 1);
    ASSERT_NE(m_spRenderer, nullptr);
    EXPECT_EQ(Device()->GetPresentParameters().MultiSampleType, D3DMULTISAMPLE_NONMASKABLE);
    // Quality levels count from 0. The device reports four of them, so the 9 asked for is cut to
    // 3, the highest valid value.
    EXPECT_EQ(Device()->GetPresentParameters().MultiSampleQuality, 3u);
}

TEST_F(RendererCreateTest, FullScreenModesMustBeListedAndTakeTheClosestRate)
{
    const uint32_t uiFlags = NiDX9Renderer::FULLSCREEN;
    // The size has to match a listed mode exactly. Unlike the refresh rate, it is not moved to the
    // nearest one.
    m_spRenderer = NiDX9Renderer::Create(1000, 700, uiFlags, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP);
    EXPECT_EQ(m_spRenderer, nullptr);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorString(), "Creation failed: Could not match desired fullscreen mode");

    m_spRenderer = NiDX9Renderer::Create(800, 600, uiFlags, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0,
                                         0, NiDX9Renderer::PRESENT_INTERVAL_FOUR, 0, 0, 1, 70);
    ASSERT_NE(m_spRenderer, nullptr);
    const D3DPRESENT_PARAMETERS& kParameters = Device()->GetPresentParameters();
    // The request was for 70 Hz, which this mode does not list; 75 is only 5 away.
    EXPECT_EQ(kParameters.FullScreen_RefreshRateInHz, 75u);
    EXPECT_EQ(kParameters.Windowed, 0);
    // Four vertical blanks are not among the device's intervals: one.
    EXPECT_EQ(kParameters.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    EXPECT_TRUE(DebugContains("Could not match requested fullscreen refresh rate - using closest"));
}

TEST_F(RendererCreateTest, SixteenBitRequestsTakeASixteenBitFullScreenFormat)
{
    m_spRenderer = NiDX9Renderer::Create(640, 480, NiDX9Renderer::FULLSCREEN | NiDX9Renderer::BITS16,
                                         nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP);
    ASSERT_NE(m_spRenderer, nullptr);
    // The depth format follows the colour depth: 16-bit colour gets D16, where the 32-bit request
    // above got D24X8.
    EXPECT_EQ(Device()->GetPresentParameters().BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(Device()->GetPresentParameters().AutoDepthStencilFormat, D3DFMT_D16);
}

TEST_F(RendererCreateTest, ADeviceWithoutColourTextureFormatsFailsTheTextureDefaults)
{
    // The usual check is copied before it is replaced, so the new callback can pass other
    // questions on to it.
    auto kTypical = m_spMachine->m_kFormatCheck;
    m_spMachine->m_kFormatCheck = [kTypical](D3DDEVTYPE eType, D3DFORMAT eAdapter, DWORD uiUsage,
                                             D3DRESOURCETYPE eResource, D3DFORMAT eFormat) {
        // Usage 0 means a plain texture. Render target and depth checks still get their usual
        // answers, so creation gets as far as the texture defaults before it fails.
        if (uiUsage == 0 && eResource == D3DRTYPE_TEXTURE)
            return false;
        return kTypical(eType, eAdapter, uiUsage, eResource, eFormat);
    };
    EXPECT_EQ(CreateWindowed(), nullptr);
    EXPECT_TRUE(DebugContains("NiDX9Renderer::Initialize> Could not initialize texture defaults - FAILING"));
}

TEST_F(RendererCreateTest, TooFewBlendStagesFailTheCapabilityCheck)
{
    // The error text asks for single-pass multi-texturing, which needs at least two textures at
    // once, so 1 is the largest value that must be refused.
    m_spMachine->m_kAdapters[0].kHalCaps.MaxSimultaneousTextures = 1;
    EXPECT_EQ(CreateWindowed(), nullptr);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorString(), "Creation failed: Device does not support single-pass multi-texture");
}

TEST_F(RendererCreateTest, LimitsAndDefaultsComeFromTheCapabilities)
{
    RecordingAdapter& kAdapter = m_spMachine->m_kAdapters[0];
    // With the power-of-two restriction cleared, the NONPOW2_TEXTURES flag is expected further
    // down.
    kAdapter.kHalCaps.TextureCaps &= ~D3DPTEXTURECAPS_POW2;
    // The device offers 2 blend matrices, so the 4 bones expected below cannot have come from it.
    kAdapter.kHalCaps.MaxVertexBlendMatrices = 2;
    kAdapter.kHalCaps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_SWVP);
    ASSERT_NE(m_spRenderer, nullptr);
    // Software processing draws 4 bones per partition whatever the device says.
    EXPECT_EQ(m_spRenderer->GetMaxBonesPerPartition(), 4u);
    EXPECT_EQ(m_spRenderer->GetFlags(), NiDX9Renderer::HW_SKINNING | NiDX9Renderer::NONPOW2_TEXTURES);
    EXPECT_TRUE(m_spRenderer->GetSWVertexCapable());
    EXPECT_EQ(NiD3DShaderSystem::GetMaxShaderStages(), 8u);
    // Creation also registers the renderer with the shader system, which must point at this very
    // object.
    EXPECT_EQ(NiD3DShaderSystem::GetRenderer(), m_spRenderer.get());
    const uint32_t* puiShaderCaps = m_spRenderer->GetShaderCapabilities();
    EXPECT_EQ(puiShaderCaps[0], D3DPS_VERSION(1, 4));
    EXPECT_EQ(puiShaderCaps[1], 0xFFFF0000u);
    EXPECT_EQ(puiShaderCaps[9], 2u);

    // The default texture format is the first of R5G6B5, X1R5G5B5, X8R8G8B8 the device takes.
    ASSERT_NE(m_spRenderer->GetDefaultTextureFormat(NiDX9Renderer::TEXTURE_SOURCE), nullptr);
    EXPECT_EQ(m_spRenderer->GetDefaultFormatIndex(), 1u);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(*m_spRenderer->GetDefaultTextureFormat(NiDX9Renderer::TEXTURE_SOURCE)),
              D3DFMT_R5G6B5);
    NiPixelData* pkDefault = m_spRenderer->GetDefaultTextureData(NiDX9Renderer::TEXTURE_SOURCE);
    ASSERT_NE(pkDefault, nullptr);
    // The stand-by texture is 4 texels wide, and its first byte has all bits set.
    EXPECT_EQ(pkDefault->GetPixels()[0], 0xFF);
    EXPECT_EQ(pkDefault->GetWidth(), 4u);

    // The default group wraps the implicit surfaces; the camera starts as the renderer sets it.
    NiRenderTargetGroup* pkGroup = m_spRenderer->GetDefaultRenderTargetGroup();
    ASSERT_NE(pkGroup, nullptr);
    EXPECT_EQ(pkGroup->GetWidth(0), 640u);
    // The default group is already current right after creation, before a frame has begun.
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTargetGroup(), pkGroup);
    EXPECT_NE(m_spRenderer->GetDefaultDepthStencilBuffer(), nullptr);
    // 1/0.9 is the depth scale for a range of 0.1 to 1, where F - N is 0.9.
    EXPECT_FLOAT_EQ(m_spRenderer->GetD3DProj().m[2][2], 1.0f / 0.9f);
    EXPECT_TRUE(DebugContains("NiDX9Renderer::Create> Using D3DFMT_X8R8G8B8 backbuffer format"));
}

TEST_F(RendererCreateTest, SystemDescriptionListsModesFormatsAndDepthSupport)
{
    const Direct3DSystemDesc* pkSystem = NiDX9Renderer::GetDirect3DSystemInfo();
    ASSERT_NE(pkSystem, nullptr);
    ASSERT_EQ(pkSystem->GetAdapterCount(), 1u);
    const Direct3DAdapterDesc* pkAdapter = pkSystem->GetAdapter(0);
    // One entry per size and format; rates in enumeration order.
    ASSERT_EQ(pkAdapter->GetModeCount(), 8u);
    EXPECT_EQ(pkAdapter->GetMode(0)->eFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(pkAdapter->GetMode(0)->uiBitsPerPixel, 16u);
    EXPECT_EQ(pkAdapter->GetMode(0)->kRefreshRates, (std::vector<uint32_t>{60, 75}));
    uint32_t uiRate = 0;
    // The rate is passed in and out. 0 means no preference: the mode is found and the value stays
    // 0.
    EXPECT_NE(pkAdapter->FindMode(D3DFMT_X8R8G8B8, 1024, 768, uiRate), nullptr);
    EXPECT_EQ(uiRate, 0u);
    // 67 lies 7 from 60 and 8 from 75, so the closest rate is the lower one. A search that always
    // rounded up would give 75.
    uiRate = 67;
    pkAdapter->FindMode(D3DFMT_X8R8G8B8, 1024, 768, uiRate);
    EXPECT_EQ(uiRate, 60u);

    const Direct3DDeviceDesc* pkHal = pkAdapter->GetHALDevice();
    ASSERT_TRUE(pkHal->IsPresent());
    EXPECT_TRUE(pkHal->CanRenderWindowed());
    // The first argument selects windowed or full screen and the second the colour depth. Only the
    // full-screen query is tried with 16 bits here.
    EXPECT_EQ(pkHal->GetDefaultFramebufferFormat(true, 32), static_cast<uint32_t>(FramebufferFormat::FBFMT_X8R8G8B8));
    EXPECT_EQ(pkHal->GetDefaultFramebufferFormat(false, 16), static_cast<uint32_t>(FramebufferFormat::FBFMT_R5G6B5));
    EXPECT_EQ(pkHal->GetDefaultFramebufferFormat(false, 32), static_cast<uint32_t>(FramebufferFormat::FBFMT_X8R8G8B8));
    const DisplayFormatInfo* pkInfo = pkHal->GetFormatInfo(D3DFMT_X8R8G8B8);
    ASSERT_NE(pkInfo, nullptr);
    EXPECT_TRUE(pkInfo->SupportsMultisample(true, 0, D3DFMT_A8R8G8B8, D3DFMT_D24S8));
    EXPECT_TRUE(pkInfo->SupportsMultisample(true, 4, D3DFMT_A8R8G8B8, D3DFMT_D24S8));
    EXPECT_FALSE(pkInfo->SupportsMultisample(true, 8, D3DFMT_A8R8G8B8, D3DFMT_D24S8));
    // These four levels are the ones that limit the quality setting when a renderer is created.
    EXPECT_EQ(pkInfo->GetMultisampleQualityLevels(false, D3DFMT_A8R8G8B8, D3DFMT_D16), 4u);
    EXPECT_FALSE(pkInfo->SupportsMultisample(true, 0, D3DFMT_R3G3B2, D3DFMT_D16));
    // Depth choice: no worse in depth and stencil; ties to the later format.
    EXPECT_EQ(pkInfo->FindDepthStencilFormat(24, 8), D3DFMT_D24S8);
    // The smallest request still gets D16 and not a deeper format, although D24S8 would satisfy it
    // too.
    EXPECT_EQ(pkInfo->FindDepthStencilFormat(16, 0), D3DFMT_D16);
    EXPECT_EQ(pkHal->FindDepthStencilFormat(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, 2), D3DFMT_D24S8);
    // Changing just the first format to A8R8G8B8 gives D3DFMT_UNKNOWN and not a near match, so
    // callers have to check for it.
    EXPECT_EQ(pkHal->FindDepthStencilFormat(D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, 32, 2), D3DFMT_UNKNOWN);

    // A device whose capability query fails counts as absent.
    NiDX9Renderer::ShutdownDirect3D();
    // The adapter is changed between the shutdown and the next request, which queries the devices
    // again. The pointers fetched above belong to the old description and are not used from here
    // on.
    m_spMachine->m_kAdapters[0].bRefPresent = false;
    // GetRefDevice still returns an object for an absent device, so IsPresent is what tells the
    // two cases apart.
    EXPECT_FALSE(NiDX9Renderer::GetDirect3DSystemInfo()->GetAdapter(0)->GetRefDevice()->IsPresent());
}
