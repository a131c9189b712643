// The rules both devices keep alike: surface locking, texture and cube-map levels, reference
// counts, targets, the implicit swap chain and Reset's refusal while the program holds a
// default-pool resource. Each case runs on the OpenGL device and on the recording device.
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace d3d9;

// The test parameter: which implementation SetUp puts behind Direct3DCreate9. Both values must
// pass the same cases.
enum class RulesDevice
{
    OpenGL,
    Recording,
};

// The fixture makes a device of the kind named by the parameter, through the same library calls
// for both, so the test bodies need not know which one they run on. Several expected numbers come
// from the parameters set here: a 64 by 32 window with one back buffer and an automatic depth
// surface.
class DeviceResourceRulesTest : public ::testing::TestWithParam<RulesDevice>
{
protected:
    void SetUp() override
    {
        // The choice must be made before the library is loaded and the create function fetched. A
        // null create function selects the OpenGL device.
        if (GetParam() == RulesDevice::Recording)
            InstallRecordingDirect3D(std::make_shared<RecordingMachine>());
        else
            SetDirect3DCreateFunction(nullptr);
        m_pvLibrary = LoadDirect3DLibrary("d3d9.dll");
        ASSERT_NE(m_pvLibrary, nullptr);
        Direct3DCreate9Function pfnCreate = GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9");
        ASSERT_NE(pfnCreate, nullptr);
        m_kDirect3D.Reset(pfnCreate(D3D_SDK_VERSION));
        ASSERT_TRUE(m_kDirect3D);
        m_kParameters.BackBufferWidth = 64;
        m_kParameters.BackBufferHeight = 32;
        m_kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        m_kParameters.BackBufferCount = 1;
        m_kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        m_kParameters.Windowed = 1;
        // The depth surface made here is what the target test takes off, puts back and clears.
        m_kParameters.EnableAutoDepthStencil = 1;
        m_kParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        // Present does not wait for the display's refresh.
        m_kParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &m_kParameters, m_kDevice.Out()),
                  D3D_OK);
    }
    void TearDown() override
    {
        // References go in the order device, Direct3D, library. The null install runs for both
        // kinds, so neither leaves a setting behind for the next test.
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
        InstallRecordingDirect3D(nullptr);
    }

    void* m_pvLibrary = nullptr;
    // Kept after SetUp so that the Reset test can start from the parameters the device was made
    // with.
    D3DPRESENT_PARAMETERS m_kParameters;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
};

namespace
{
// Gives the instances readable names in place of numbers. GoogleTest accepts only letters, digits
// and underscores here.
std::string RulesDeviceName(const ::testing::TestParamInfo<RulesDevice>& kInfo)
{
    return kInfo.param == RulesDevice::OpenGL ? "OpenGL" : "Recording";
}
} // namespace

TEST_P(DeviceResourceRulesTest, MemorySurfaceLocksOnceWithinItsBoundsAtTheRectanglesOffset)
{
    D3DRef<IDirect3DSurface9> kSurface;
    ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(16, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kSurface.Out(),
                                                     nullptr),
              D3D_OK);
    D3DSURFACE_DESC kDesc;
    EXPECT_EQ(kSurface->GetDesc(nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(kSurface->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 16u);
    EXPECT_EQ(kDesc.Height, 8u);
    EXPECT_EQ(kDesc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(kDesc.Pool, D3DPOOL_SYSTEMMEM);

    // Nothing is locked yet. Unlocking without a lock is an error, not a call without effect.
    EXPECT_EQ(kSurface->UnlockRect(), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT kWhole;
    // Refused for want of a place to write the result, and without locking: the next lock
    // succeeds.
    EXPECT_EQ(kSurface->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(kSurface->LockRect(&kWhole, nullptr, 0), D3D_OK);
    // 16 pixels of 4 bytes make a row of 64 bytes.
    EXPECT_EQ(kWhole.Pitch, 64);
    ASSERT_NE(kWhole.pBits, nullptr);
    // Marks the pixel at column 3, row 2, which is byte 2 * 64 + 3 * 4 = 140. The rectangle locked
    // at the end of the test starts at this pixel and must find the mark.
    static_cast<uint8_t*>(kWhole.pBits)[2 * 64 + 3 * 4] = 0x5A;
    D3DLOCKED_RECT kAgain;
    // One lock at a time, even for the whole surface again. The first lock stays in force, so one
    // unlock succeeds and a second does not.
    EXPECT_EQ(kSurface->LockRect(&kAgain, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(kSurface->UnlockRect(), D3D_OK);
    EXPECT_EQ(kSurface->UnlockRect(), D3DERR_INVALIDCALL);

    // Rectangles outside the surface, empty or inverted are refused and leave it unlocked.
    const RECT akRefused[] = {{-1, 0, 4, 4}, {0, -1, 4, 4}, {0, 0, 17, 4}, {0, 0, 4, 9},
                              {4, 0, 4, 4},  {0, 4, 4, 4},  {5, 0, 4, 4}};
    // Right and bottom are exclusive: 17 and 9 go one past the 16 by 8 surface. {4, 0, 4, 4} has
    // no width, {0, 4, 4, 4} no height, and {5, 0, 4, 4} runs backwards.
    for (const RECT& kRect : akRefused)
    {
        D3DLOCKED_RECT kPart;
        EXPECT_EQ(kSurface->LockRect(&kPart, &kRect, 0), D3DERR_INVALIDCALL)
            << kRect.left << "," << kRect.top << "," << kRect.right << "," << kRect.bottom;
    }
    EXPECT_EQ(kSurface->UnlockRect(), D3DERR_INVALIDCALL);

    // A rectangle maps into the same memory, at its top-left pixel, with the whole surface's pitch.
    const RECT kInner{3, 2, 16, 8};
    D3DLOCKED_RECT kPart;
    // The rectangle ends exactly at 16 and 8, which is still inside. It is 13 pixels wide, or 52
    // bytes, yet the pitch stays 64, so rows must be stepped by the pitch and not by the width.
    ASSERT_EQ(kSurface->LockRect(&kPart, &kInner, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(kPart.Pitch, 64);
    EXPECT_EQ(static_cast<uint8_t*>(kPart.pBits)[0], 0x5A);
    EXPECT_EQ(kSurface->UnlockRect(), D3D_OK);
}

TEST_P(DeviceResourceRulesTest, TextureLevelsHalveDownToOnePixelAndHandOutReferences)
{
    D3DRef<IDirect3DTexture9> kTexture;
    // Each call has a single fault, first no place for the result and then no width, so each
    // refusal has one cause.
    EXPECT_EQ(m_kDevice->CreateTexture(8, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->CreateTexture(0, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->CreateTexture(8, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(kTexture->GetType(), D3DRTYPE_TEXTURE);
    // Zero levels asked for the full chain. The longer side decides its length: 8, 4, 2, 1 makes
    // four.
    ASSERT_EQ(kTexture->GetLevelCount(), 4u);
    // Each side halves on its own and stops at one, so the height of 2 is used up after one step
    // while the width goes on.
    const UINT aauiSizes[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (UINT uiLevel = 0; uiLevel < 4; ++uiLevel)
    {
        D3DSURFACE_DESC kDesc;
        ASSERT_EQ(kTexture->GetLevelDesc(uiLevel, &kDesc), D3D_OK);
        EXPECT_EQ(kDesc.Width, aauiSizes[uiLevel][0]);
        EXPECT_EQ(kDesc.Height, aauiSizes[uiLevel][1]);
        EXPECT_EQ(kDesc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(kDesc.Pool, D3DPOOL_MANAGED);
    }
    D3DSURFACE_DESC kDesc;
    // Levels count from 0, so 4 is the first one past the end.
    EXPECT_EQ(kTexture->GetLevelDesc(4, &kDesc), D3DERR_INVALIDCALL);
    D3DRef<IDirect3DSurface9> kLevel;
    EXPECT_EQ(kTexture->GetSurfaceLevel(4, kLevel.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(kTexture->GetSurfaceLevel(0, nullptr), D3DERR_INVALIDCALL);
    // Level 1 is 4 by 1. It is kept to be used after the texture reference is gone.
    ASSERT_EQ(kTexture->GetSurfaceLevel(1, kLevel.Out()), D3D_OK);

    // A two-level texture keeps two; the program's level reference outlives the texture.
    D3DRef<IDirect3DTexture9> kShort;
    ASSERT_EQ(m_kDevice->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kShort.Out(), nullptr), D3D_OK);
    // An explicit count is kept, although 8 by 8 could have four levels.
    EXPECT_EQ(kShort->GetLevelCount(), 2u);
    // The count rises from 1 to 2 although kLevel is also held, so a level reference is not
    // counted on its texture.
    EXPECT_EQ(kTexture->AddRef(), 2u);
    EXPECT_EQ(kTexture->Release(), 1u);
    // Drops the program's last reference to the texture. The level must still describe itself and
    // lock, so its memory has to stay alive with it.
    kTexture.Reset();
    ASSERT_EQ(kLevel->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 4u);
    EXPECT_EQ(kDesc.Height, 1u);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kLevel->LockRect(&kLocked, nullptr, 0), D3D_OK);
    // 4 pixels of 4 bytes.
    EXPECT_EQ(kLocked.Pitch, 16);
    EXPECT_EQ(kLevel->UnlockRect(), D3D_OK);
}

TEST_P(DeviceResourceRulesTest, DefaultPoolTextureLevelsLockOnlyWhenDynamic)
{
    D3DRef<IDirect3DTexture9> kStatic;
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, kStatic.Out(), nullptr), D3D_OK);
    D3DRef<IDirect3DSurface9> kLevel;
    ASSERT_EQ(kStatic->GetSurfaceLevel(0, kLevel.Out()), D3D_OK);
    D3DLOCKED_RECT kLocked;
    // A default-pool texture made without the dynamic usage has a level surface that can be
    // described and bound but not locked.
    EXPECT_EQ(kLevel->LockRect(&kLocked, nullptr, 0), D3DERR_INVALIDCALL);

    D3DRef<IDirect3DTexture9> kDynamic;
    // The same size, format and pool as before. Only the usage differs, so it alone decides
    // whether the lock is allowed.
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, kDynamic.Out(),
                                       nullptr),
              D3D_OK);
    D3DRef<IDirect3DSurface9> kDynamicLevel;
    ASSERT_EQ(kDynamic->GetSurfaceLevel(0, kDynamicLevel.Out()), D3D_OK);
    ASSERT_EQ(kDynamicLevel->LockRect(&kLocked, nullptr, 0), D3D_OK);
    EXPECT_EQ(kLocked.Pitch, 16);
    EXPECT_EQ(kDynamicLevel->UnlockRect(), D3D_OK);
}

TEST_P(DeviceResourceRulesTest, CubeTextureHasSixFacesOfHalvingLevels)
{
    D3DRef<IDirect3DCubeTexture9> kCube;
    // An edge length of zero is refused, as a zero width is for a plain texture.
    EXPECT_EQ(m_kDevice->CreateCubeTexture(0, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCube.Out(), nullptr),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->CreateCubeTexture(8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCube.Out(), nullptr), D3D_OK);
    EXPECT_EQ(kCube->GetType(), D3DRTYPE_CUBETEXTURE);
    // An edge of 8 halves through 4 and 2 to 1. One length serves for both sides, so level 2 is 2
    // by 2.
    ASSERT_EQ(kCube->GetLevelCount(), 4u);
    D3DSURFACE_DESC kDesc;
    ASSERT_EQ(kCube->GetLevelDesc(2, &kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 2u);
    EXPECT_EQ(kDesc.Height, 2u);
    EXPECT_EQ(kCube->GetLevelDesc(4, &kDesc), D3DERR_INVALIDCALL);

    D3DRef<IDirect3DSurface9> kFace;
    // The last face at the last level, the far corner of what may be asked for.
    ASSERT_EQ(kCube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 3, kFace.Out()), D3D_OK);
    ASSERT_EQ(kFace->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 1u);
    D3DRef<IDirect3DSurface9> kOther;
    ASSERT_EQ(kCube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_Y, 0, kOther.Out()), D3D_OK);
    // Different faces and levels are separate surface objects.
    EXPECT_NE(kOther.Get(), kFace.Get());
    // The faces are numbered 0 to 5, so 6 is the first value past them. The next two calls have a
    // level past the end and no place for the result.
    EXPECT_EQ(kCube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, kOther.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(kCube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 4, kOther.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(kCube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, nullptr), D3DERR_INVALIDCALL);

    D3DRef<IDirect3DCubeTexture9> kTwo;
    ASSERT_EQ(m_kDevice->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTwo.Out(), nullptr), D3D_OK);
    EXPECT_EQ(kTwo->GetLevelCount(), 2u);
}

TEST_P(DeviceResourceRulesTest, TargetsAreHeldCheckedAndSetTheViewport)
{
    // Target 0 cannot be taken off, only replaced. Index 4 is past the four slots, so null does
    // not help there either.
    EXPECT_EQ(m_kDevice->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->SetRenderTarget(4, nullptr), D3DERR_INVALIDCALL);
    D3DRef<IDirect3DSurface9> kFound;
    EXPECT_EQ(m_kDevice->GetRenderTarget(4, kFound.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->GetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    // Slot 2 exists but is empty. That gives D3DERR_NOTFOUND, apart from the D3DERR_INVALIDCALL of
    // a slot that does not exist.
    EXPECT_EQ(m_kDevice->GetRenderTarget(2, kFound.Out()), D3DERR_NOTFOUND);
    EXPECT_EQ(kFound.Get(), nullptr);

    D3DRef<IDirect3DSurface9> kPlain;
    ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, kPlain.Out(), nullptr),
              D3D_OK);
    // A plain surface in system memory was made for neither use, so it is refused as a colour
    // target and as a depth surface.
    EXPECT_EQ(m_kDevice->SetRenderTarget(0, kPlain.Get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->SetDepthStencilSurface(kPlain.Get()), D3DERR_INVALIDCALL);

    D3DRef<IDirect3DTexture9> kTexture;
    ASSERT_EQ(m_kDevice->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                       kTexture.Out(), nullptr),
              D3D_OK);
    D3DRef<IDirect3DSurface9> kLevel;
    ASSERT_EQ(kTexture->GetSurfaceLevel(0, kLevel.Out()), D3D_OK);
    D3DRef<IDirect3DSurface9> kBack;
    // Fetched before the target is replaced, since it is needed to put the back buffer in place
    // again.
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
    ASSERT_EQ(m_kDevice->SetRenderTarget(0, kLevel.Get()), D3D_OK);
    D3DVIEWPORT9 kViewport;
    ASSERT_EQ(m_kDevice->GetViewport(&kViewport), D3D_OK);
    // Binding target 0 sets the viewport to the whole of the new target, 16 by 8 here. A program
    // that wants another viewport has to set it after the target.
    EXPECT_EQ(kViewport.Width, 16u);
    EXPECT_EQ(kViewport.Height, 8u);
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kFound.Out()), D3D_OK);
    EXPECT_EQ(kFound.Get(), kLevel.Get());

    // The device holds the bound target: the program may let go of texture and level.
    kFound.Reset();
    kLevel.Reset();
    kTexture.Reset();
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kFound.Out()), D3D_OK);
    D3DSURFACE_DESC kDesc;
    ASSERT_EQ(kFound->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 16u);
    // Given up before the target is replaced, so the program keeps no reference to the texture's
    // surface.
    kFound.Reset();
    ASSERT_EQ(m_kDevice->SetRenderTarget(0, kBack.Get()), D3D_OK);
    ASSERT_EQ(m_kDevice->GetViewport(&kViewport), D3D_OK);
    EXPECT_EQ(kViewport.Width, 64u);

    D3DRef<IDirect3DSurface9> kDepth;
    // Held here so that the same surface can be bound again after the check without one.
    ASSERT_EQ(m_kDevice->GetDepthStencilSurface(kDepth.Out()), D3D_OK);
    EXPECT_EQ(m_kDevice->GetDepthStencilSurface(nullptr), D3DERR_INVALIDCALL);
    // Null is allowed for the depth surface, unlike for target 0, and means drawing without depth.
    ASSERT_EQ(m_kDevice->SetDepthStencilSurface(nullptr), D3D_OK);
    D3DRef<IDirect3DSurface9> kNone;
    EXPECT_EQ(m_kDevice->GetDepthStencilSurface(kNone.Out()), D3DERR_NOTFOUND);
    EXPECT_EQ(kNone.Get(), nullptr);
    // A depth clear with no depth surface bound is an error. The same call succeeds at the end of
    // the test, once the surface is back.
    EXPECT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->SetDepthStencilSurface(kDepth.Get()), D3D_OK);
    // A count of one without rectangles contradicts itself. The usual clear of everything is a
    // count of zero with null.
    EXPECT_EQ(m_kDevice->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

TEST_P(DeviceResourceRulesTest, SwapChainAnswersForTheDeviceAndHoldsIt)
{
    D3DRef<IDirect3DSwapChain9> kChain;
    // The device has just its implicit swap chain, at index 0.
    EXPECT_EQ(m_kDevice->GetSwapChain(1, kChain.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->GetSwapChain(0, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->GetSwapChain(0, kChain.Out()), D3D_OK);
    D3DPRESENT_PARAMETERS kParameters;
    EXPECT_EQ(kChain->GetPresentParameters(nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(kChain->GetPresentParameters(&kParameters), D3D_OK);
    // These are the values given at creation in SetUp.
    EXPECT_EQ(kParameters.BackBufferWidth, 64u);
    EXPECT_EQ(kParameters.BackBufferHeight, 32u);
    EXPECT_EQ(kParameters.AutoDepthStencilFormat, D3DFMT_D24S8);

    D3DRef<IDirect3DSurface9> kBack;
    D3DRef<IDirect3DSurface9> kDeviceBack;
    ASSERT_EQ(kChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, kBack.Out()), D3D_OK);
    ASSERT_EQ(m_kDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, kDeviceBack.Out()), D3D_OK);
    // The chain and the device must hand out the same surface object, not two descriptions of one
    // buffer.
    EXPECT_EQ(kBack.Get(), kDeviceBack.Get());
    // One back buffer was asked for, so index 1 does not exist. The next call has a valid buffer
    // index but a chain that does not exist.
    EXPECT_EQ(m_kDevice->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, kDeviceBack.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, kDeviceBack.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(kChain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);

    // A program reference to the swap chain is a reference to the device.
    EXPECT_EQ(m_kDevice->AddRef(), 3u);
    // The two that remain are the fixture's reference and the one behind kChain.
    EXPECT_EQ(m_kDevice->Release(), 2u);
    kChain.Reset();
    // With the chain released, the count goes from 1 to 2 and back. kBack and kDeviceBack are
    // still held here, so references to the back buffer do not count on the device.
    EXPECT_EQ(m_kDevice->AddRef(), 2u);
    EXPECT_EQ(m_kDevice->Release(), 1u);

    D3DDISPLAYMODE kMode;
    EXPECT_EQ(m_kDevice->GetDisplayMode(1, &kMode), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->GetDisplayMode(0, nullptr), D3DERR_INVALIDCALL);
    D3DDISPLAYMODE kDesktop;
    // The device is windowed, so its display mode is expected to be that of the desktop.
    ASSERT_EQ(m_kDirect3D->GetAdapterDisplayMode(0, &kDesktop), D3D_OK);
    ASSERT_EQ(m_kDevice->GetDisplayMode(0, &kMode), D3D_OK);
    EXPECT_EQ(kMode.Width, kDesktop.Width);
    EXPECT_EQ(kMode.Format, kDesktop.Format);
    D3DCAPS9 kCaps;
    EXPECT_EQ(m_kDevice->GetDeviceCaps(nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->GetDeviceCaps(&kCaps), D3D_OK);
    EXPECT_EQ(kCaps.DeviceType, D3DDEVTYPE_HAL);
}

TEST_P(DeviceResourceRulesTest, ResetWaitsUntilTheProgramLetsGoOfDefaultPoolResources)
{
    D3DRef<IDirect3DTexture9> kManaged;
    // Held through the whole test. The Reset that succeeds at the end shows that managed resources
    // do not stand in its way.
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kManaged.Out(), nullptr), D3D_OK);
    D3DRef<IDirect3DTexture9> kDefault;
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                       kDefault.Out(), nullptr),
              D3D_OK);
    // A copy, with a new size that can be told from the old one after the Reset.
    D3DPRESENT_PARAMETERS kParameters = m_kParameters;
    kParameters.BackBufferWidth = 32;
    kParameters.BackBufferHeight = 16;
    // Refused because kDefault is still held. The parameters are the ones accepted later, so they
    // are not the cause.
    EXPECT_EQ(m_kDevice->Reset(&kParameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->Reset(nullptr), D3DERR_INVALIDCALL);
    kDefault.Reset();
    // kDefault is gone now, which leaves the open scene as the reason for the next refusal.
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    EXPECT_EQ(m_kDevice->Reset(&kParameters), D3DERR_INVALIDCALL);
    // The refused Reset left the scene open, so it can be ended once. A second EndScene has no
    // scene to end.
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    EXPECT_EQ(m_kDevice->EndScene(), D3DERR_INVALIDCALL);
    // More back buffers than Direct3D 9 allows, which is three. The count is put back before the
    // Reset that must work.
    kParameters.BackBufferCount = 4;
    EXPECT_EQ(m_kDevice->Reset(&kParameters), D3DERR_INVALIDCALL);
    kParameters.BackBufferCount = 1;
    ASSERT_EQ(m_kDevice->Reset(&kParameters), D3D_OK);
    D3DVIEWPORT9 kViewport;
    ASSERT_EQ(m_kDevice->GetViewport(&kViewport), D3D_OK);
    // A successful Reset sets the viewport to the new back buffer, 32 by 16.
    EXPECT_EQ(kViewport.Width, 32u);
    EXPECT_EQ(kViewport.Height, 16u);
    // Fetched only after the Reset, so the test holds no back buffer while the device replaces it.
    D3DRef<IDirect3DSurface9> kBack;
    ASSERT_EQ(m_kDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, kBack.Out()), D3D_OK);
    D3DSURFACE_DESC kDesc;
    ASSERT_EQ(kBack->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Width, 32u);
    // The back buffer describes itself as a render target, although the parameters name no usage.
    EXPECT_EQ(kDesc.Usage, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
}

TEST_P(DeviceResourceRulesTest, StageAndSamplerStatesKeepToTheirTables)
{
    struct Case
    {
        bool bSampler;
        DWORD dwStage;
        DWORD dwState;
        bool bAccepted;
    };
    // Each group has the last accepted pair, then one value too high in the stage, then one in the
    // state. Stages and samplers end at 15, texture stage states at 32 and sampler states at 13.
    const Case akCases[] = {{false, 15, 32, true},  {false, 16, 1, false}, {false, 0, 33, false},
                            {true, 15, 13, true},   {true, 16, 1, false},  {true, 0, 14, false}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << kCase.bSampler << " " << kCase.dwStage << " " << kCase.dwState);
        const HRESULT hrExpected = kCase.bAccepted ? D3D_OK : D3DERR_INVALIDCALL;
        // Zero differs from the 77 that is set, so the check at the end of the loop also shows
        // that a refused read leaves the caller's variable alone.
        DWORD uiValue = 0;
        if (kCase.bSampler)
        {
            EXPECT_EQ(m_kDevice->SetSamplerState(kCase.dwStage, static_cast<D3DSAMPLERSTATETYPE>(kCase.dwState), 77),
                      hrExpected);
            EXPECT_EQ(m_kDevice->GetSamplerState(kCase.dwStage, static_cast<D3DSAMPLERSTATETYPE>(kCase.dwState),
                                                 &uiValue),
                      hrExpected);
            // Stage and state are valid here, so the null pointer is the only cause of the
            // refusal.
            EXPECT_EQ(m_kDevice->GetSamplerState(0, D3DSAMP_ADDRESSU, nullptr), D3DERR_INVALIDCALL);
        }
        else
        {
            EXPECT_EQ(m_kDevice->SetTextureStageState(kCase.dwStage,
                                                      static_cast<D3DTEXTURESTAGESTATETYPE>(kCase.dwState), 77),
                      hrExpected);
            EXPECT_EQ(m_kDevice->GetTextureStageState(
                          kCase.dwStage, static_cast<D3DTEXTURESTAGESTATETYPE>(kCase.dwState), &uiValue),
                      hrExpected);
            EXPECT_EQ(m_kDevice->GetTextureStageState(0, D3DTSS_COLOROP, nullptr), D3DERR_INVALIDCALL);
        }
        EXPECT_EQ(uiValue, kCase.bAccepted ? 77u : 0u);
    }

    // Whole records: null is refused and leaves the stored one.
    D3DVIEWPORT9 kViewport;
    EXPECT_EQ(m_kDevice->SetViewport(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->GetViewport(nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->GetViewport(&kViewport), D3D_OK);
    // The refused null did not disturb the viewport, which still has the width of the back buffer.
    EXPECT_EQ(kViewport.Width, 64u);
    D3DMATERIAL9 kMaterial;
    kMaterial.Power = 5.0f;
    ASSERT_EQ(m_kDevice->SetMaterial(&kMaterial), D3D_OK);
    // The power of 5 read back below shows that the refused call kept the stored material.
    EXPECT_EQ(m_kDevice->SetMaterial(nullptr), D3DERR_INVALIDCALL);
    D3DMATERIAL9 kRead;
    EXPECT_EQ(m_kDevice->GetMaterial(nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->GetMaterial(&kRead), D3D_OK);
    EXPECT_EQ(kRead.Power, 5.0f);
}

namespace
{
// Buffers of the interfaces that no device made.
class ForeignVertexBuffer final : public IDirect3DVertexBuffer9
{
public:
    // The counts are fixed because these objects live on the test's stack and must not delete
    // themselves, whatever a device does with references.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    // The buffer functions fail, so a device gets neither memory nor a description from such an
    // object.
    HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT Unlock() override { return D3DERR_INVALIDCALL; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC*) override { return D3DERR_INVALIDCALL; }
};

// The index counterpart of the class above, needed because SetIndices checks its buffer separately
// from SetStreamSource.
class ForeignIndexBuffer final : public IDirect3DIndexBuffer9
{
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT Unlock() override { return D3DERR_INVALIDCALL; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC*) override { return D3DERR_INVALIDCALL; }
};
} // namespace

TEST_P(DeviceResourceRulesTest, OnlyTheDevicesOwnBuffersAreBound)
{
    ForeignVertexBuffer kForeignVertices;
    ForeignIndexBuffer kForeignIndices;
    // Refused before and after buffers of the device's own kinds were bound (the device then
    // knows those kinds).
    for (int iRound = 0; iRound < 2; ++iRound)
    {
        SCOPED_TRACE(iRound);
        // Offset and stride are ordinary values, so the refusal is about the buffer object. In the
        // second round the device has its own buffers bound and must still tell this one apart.
        EXPECT_EQ(m_kDevice->SetStreamSource(0, &kForeignVertices, 0, 16), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_kDevice->SetIndices(&kForeignIndices), D3DERR_INVALIDCALL);
        // Twice, so that the second pair replaces a bound pair of the same kind. The program's own
        // references end with each turn of the loop while the buffers are still bound.
        for (int iBuffer = 0; iBuffer < 2; ++iBuffer)
        {
            D3DRef<IDirect3DVertexBuffer9> kVertices;
            D3DRef<IDirect3DIndexBuffer9> kIndices;
            ASSERT_EQ(m_kDevice->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED,
                                                    kVertices.Out(), nullptr),
                      D3D_OK);
            ASSERT_EQ(m_kDevice->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                   kIndices.Out(), nullptr),
                      D3D_OK);
            // A position is three floats, so the stride is 12 bytes.
            EXPECT_EQ(m_kDevice->SetStreamSource(0, kVertices.Get(), 0, 12), D3D_OK);
            EXPECT_EQ(m_kDevice->SetIndices(kIndices.Get()), D3D_OK);
        }
    }
    // Null unbinds and is accepted, so the check for the device's own buffers must let it through.
    EXPECT_EQ(m_kDevice->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    EXPECT_EQ(m_kDevice->SetIndices(nullptr), D3D_OK);
}

// Runs every case above once for each device, with the device's name at the end of the test name.
// A new implementation needs a value in RulesDevice, a branch in SetUp, a name in RulesDeviceName
// and an entry here.
INSTANTIATE_TEST_SUITE_P(BothDevices, DeviceResourceRulesTest,
                         ::testing::Values(RulesDevice::OpenGL, RulesDevice::Recording), RulesDeviceName);
