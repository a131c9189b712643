// The recording device: answers as its machine is configured and logs every call in order.
#include "platform/gfx/d3d/D3DDefaultStates.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/gfx/recording/RecordingMachine.h"

#include <gtest/gtest.h>

using namespace d3d9;

// Drives the Direct3D 9 interface against a configurable machine object and checks both the
// answers and the text log of calls that the machine keeps. SetUp builds the machine and the
// Direct3D object; tests that need a device then call Create. The test and the device share the
// machine, so a field, hook or injected failure set after creation still changes what later calls
// return. One test does without the fixture and checks the default state tables and the format
// helpers directly.
class RecordingDeviceTest : public ::testing::Test
{
protected:
    // The machine goes in before the library is loaded and the entry point looked up, so that the
    // Direct3D object made here answers from this test's machine.
    void SetUp() override
    {
        m_spMachine = std::make_shared<RecordingMachine>();
        InstallRecordingDirect3D(m_spMachine);
        m_pvLibrary = LoadDirect3DLibrary("D3D9.DLL");
        m_kDirect3D.Reset(GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9")(D3D_SDK_VERSION));
    }
    // Undoes SetUp in reverse: the device and the Direct3D object are released while the library
    // that supplied them is still loaded, and the machine is uninstalled last so that the next
    // test starts without it.
    void TearDown() override
    {
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
        InstallRecordingDirect3D(nullptr);
    }

    // Leaves the back-buffer size and count unset, which lets the creation test see what
    // CreateDevice fills in. The automatic depth stencil gives the lost-device test a surface to
    // hold on to.
    static D3DPRESENT_PARAMETERS Windowed()
    {
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        kParameters.Windowed = 1;
        kParameters.EnableAutoDepthStencil = 1;
        kParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        return kParameters;
    }

    // CreateDevice writes into the parameters it is given, so it gets the member copy and tests
    // read the results from m_kParameters. The caller's own structure stays as it was, because it
    // is passed by value.
    HRESULT Create(DWORD uiBehavior, D3DPRESENT_PARAMETERS kParameters = Windowed())
    {
        m_kParameters = kParameters;
        return m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, uiBehavior, &m_kParameters, m_kDevice.Out());
    }

    std::shared_ptr<RecordingMachine> m_spMachine;
    void* m_pvLibrary = nullptr;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
    D3DPRESENT_PARAMETERS m_kParameters;
};


TEST_F(RecordingDeviceTest, ConfiguredMachineAnswersTheDescriptionQueries)
{
    ASSERT_TRUE(m_kDirect3D);
    EXPECT_EQ(m_kDirect3D->GetAdapterCount(), 1u);
    EXPECT_EQ(m_kDirect3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 8u);
    // A format without display modes is expected to count 0 rather than report an error.
    EXPECT_EQ(m_kDirect3D->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    D3DDISPLAYMODE kMode;
    // Modes are numbered from 0, so index 1 is the second one. Index 8 is refused below, which
    // means the list for this format holds at most eight modes.
    ASSERT_EQ(m_kDirect3D->EnumAdapterModes(0, D3DFMT_R5G6B5, 1, &kMode), D3D_OK);
    EXPECT_EQ(kMode.Width, 640u);
    EXPECT_EQ(kMode.RefreshRate, 75u);
    EXPECT_EQ(m_kDirect3D->EnumAdapterModes(0, D3DFMT_R5G6B5, 8, &kMode), D3DERR_INVALIDCALL);

    // Changed after the Direct3D object was created: the queries below must look at the machine's
    // present state, not at a copy taken at creation.
    m_spMachine->m_kAdapters[0].bRefPresent = false;
    D3DCAPS9 kCaps;
    EXPECT_EQ(m_kDirect3D->GetDeviceCaps(0, D3DDEVTYPE_REF, &kCaps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_kDirect3D->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 1),
              D3DERR_NOTAVAILABLE);

    // Starts at 0, so the 4 checked below can only have been written by the call.
    DWORD uiLevels = 0;
    EXPECT_EQ(m_kDirect3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1,
                                                      D3DMULTISAMPLE_NONMASKABLE, &uiLevels),
              D3D_OK);
    EXPECT_EQ(uiLevels, 4u);
    EXPECT_EQ(m_kDirect3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1,
                                                      D3DMULTISAMPLE_8_SAMPLES, &uiLevels),
              D3DERR_NOTAVAILABLE);
    // The refused query is logged as well. Enumerations appear as numbers (1 for the HAL device,
    // 22 for X8R8G8B8, 8 for the sample type), and the output pointer is left out.
    EXPECT_EQ(m_spMachine->GetCalls().back(), "CheckDeviceMultiSampleType(0,1,22,1,8)");
}

TEST_F(RecordingDeviceTest, CreationFillsTheWindowSizeAndTheCountAndHonoursTheHook)
{
    ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
    EXPECT_EQ(m_kParameters.BackBufferWidth, 640u);
    EXPECT_EQ(m_kParameters.BackBufferCount, 1u);
    m_kDevice.Reset();

    // A hook that lowers the back-buffer count and fails, as the platform does.
    m_spMachine->m_kCreateDevice = [](UINT, D3DDEVTYPE, DWORD uiBehavior, D3DPRESENT_PARAMETERS& kParameters) {
        // The parameters arrive by reference, so the lowered count reaches the caller even though
        // the call fails. A request for 3 back buffers comes back as 1 together with
        // D3DERR_INVALIDCALL.
        if (kParameters.BackBufferCount > 1)
        {
            kParameters.BackBufferCount = 1;
            return D3DERR_INVALIDCALL;
        }
        // The lambda declares no return type, so both of its return statements have to yield the
        // same type.
        return (uiBehavior & D3DCREATE_PUREDEVICE) ? D3DERR_NOTAVAILABLE : D3D_OK;
    };
    D3DPRESENT_PARAMETERS kParameters = Windowed();
    kParameters.BackBufferCount = 3;
    EXPECT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING, kParameters), D3DERR_INVALIDCALL);
    // Reads the member that CreateDevice worked on; the local kParameters still says 3.
    EXPECT_EQ(m_kParameters.BackBufferCount, 1u);
    EXPECT_FALSE(m_kDevice);
    // Uses the plain Windowed() parameters, whose count is not above 1, so the hook gets past its
    // first test and refuses because of the pure-device flag.
    EXPECT_EQ(Create(D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING), D3DERR_NOTAVAILABLE);
    // Exactly one kind of vertex processing.
    EXPECT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING), D3DERR_INVALIDCALL);
    // Counts one success and three refusals, so failed creations must be logged too. The
    // parenthesis in the prefix keeps out calls whose names merely begin with the same word.
    EXPECT_EQ(m_spMachine->CountCalls("CreateDevice("), 4u);
}

TEST_F(RecordingDeviceTest, LogsCallsInOrderAndStartsFromTheDefaults)
{
    ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
    // Drops the entries of the creation, so that the whole log can be compared with an exact list
    // below.
    m_spMachine->ClearCalls();
    ASSERT_EQ(m_kDevice->BeginScene(), D3D_OK);
    const D3DRECT kRect{1, 2, 3, 4};
    ASSERT_EQ(m_kDevice->Clear(1, &kRect, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_kDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    ASSERT_EQ(m_kDevice->EndScene(), D3D_OK);
    ASSERT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Fixes the log's text form: flags and colours in hexadecimal, states and their values in
    // decimal (culling is state 22, clockwise is 2), the depth 1.0f as 1. The four null arguments
    // of Present leave its parentheses empty.
    const std::vector<std::string> kExpected = {"BeginScene()", "Clear(1,[1,2,3,4],0x1,0xff808080,1,0)",
                                                "SetRenderState(22,2)", "EndScene()", "Present()"};
    EXPECT_EQ(m_spMachine->GetCalls(), kExpected);

    DWORD uiValue = 0;
    ASSERT_EQ(m_kDevice->GetRenderState(D3DRS_ZENABLE, &uiValue), D3D_OK);
    EXPECT_EQ(uiValue, 1u);
    ASSERT_EQ(m_kDevice->GetRenderState(D3DRS_DESTBLEND, &uiValue), D3D_OK);
    EXPECT_EQ(uiValue, static_cast<DWORD>(D3DBLEND_ZERO));
    // The default coordinate index is the stage's own number, so stage 1 answers 1; a single
    // default shared by all stages would fail here.
    ASSERT_EQ(m_kDevice->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &uiValue), D3D_OK);
    EXPECT_EQ(uiValue, 1u);
    ASSERT_EQ(m_kDevice->GetSamplerState(3, D3DSAMP_DMAPOFFSET, &uiValue), D3D_OK);
    EXPECT_EQ(uiValue, 256u);
}

TEST_F(RecordingDeviceTest, LostDeviceRefusesPresentAndResetsOnlyWhenReadyAndReleased)
{
    ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
    // The device takes its state from this field. While it says lost, Present and even Reset hand
    // back the same code.
    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_EQ(m_kDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_kDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS kParameters = Windowed();
    EXPECT_EQ(m_kDevice->Reset(&kParameters), D3DERR_DEVICELOST);

    // The device may now be reset, so the next refusal has a different cause: the reference held
    // in kDepth.
    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICENOTRESET;
    D3DRef<IDirect3DSurface9> kDepth;
    ASSERT_EQ(m_kDevice->GetDepthStencilSurface(kDepth.Out()), D3D_OK);
    EXPECT_EQ(m_kDevice->Reset(&kParameters), D3DERR_INVALIDCALL);
    // Without this release the Reset below would be refused again.
    kDepth.Reset();
    // A system-memory surface does not block the reset.
    D3DRef<IDirect3DSurface9> kCopy;
    ASSERT_EQ(m_kDevice->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kCopy.Out(), nullptr),
              D3D_OK);
    // A size other than the 640 wide default, so the description read at the end shows that the
    // back buffer was made anew from these parameters.
    kParameters.BackBufferWidth = 320;
    kParameters.BackBufferHeight = 200;
    ASSERT_EQ(m_kDevice->Reset(&kParameters), D3D_OK);
    // The test does not set the level back itself; the successful Reset has to do that.
    EXPECT_EQ(m_kDevice->TestCooperativeLevel(), D3D_OK);
    D3DRef<IDirect3DSurface9> kBack;
    ASSERT_EQ(m_kDevice->GetRenderTarget(0, kBack.Out()), D3D_OK);
    D3DSURFACE_DESC kDesc;
    kBack->GetDesc(&kDesc);
    EXPECT_EQ(kDesc.Width, 320u);
    EXPECT_EQ(kDesc.Height, 200u);
}

TEST_F(RecordingDeviceTest, InjectedFailuresAndTargetRules)
{
    ASSERT_EQ(Create(D3DCREATE_MIXED_VERTEXPROCESSING), D3D_OK);
    m_spMachine->FailCall("BeginScene", E_FAIL);
    // The injected failure must not leave a scene open. If it did, the next BeginScene would
    // answer D3DERR_INVALIDCALL, as the one after it does while a scene really is open.
    EXPECT_EQ(m_kDevice->BeginScene(), E_FAIL);
    m_spMachine->ClearFailure("BeginScene");
    EXPECT_EQ(m_kDevice->BeginScene(), D3D_OK);
    EXPECT_EQ(m_kDevice->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->EndScene(), D3D_OK);

    // Target 0 must always be set, while target 1 may be emptied. Reading an empty slot answers
    // D3DERR_NOTFOUND instead of success with a null surface.
    EXPECT_EQ(m_kDevice->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->SetRenderTarget(1, nullptr), D3D_OK);
    D3DRef<IDirect3DSurface9> kTarget;
    EXPECT_EQ(m_kDevice->GetRenderTarget(1, kTarget.Out()), D3DERR_NOTFOUND);
    // Switching at run time belongs to mixed vertex processing, which is why this test creates its
    // device with that flag.
    EXPECT_EQ(m_kDevice->SetSoftwareVertexProcessing(1), D3D_OK);
    EXPECT_EQ(m_kDevice->GetSoftwareVertexProcessing(), 1);

    D3DRef<IDirect3DSurface9> kDepth;
    // Only the format differs between this call and the next one, so the refusal is down to D32.
    EXPECT_EQ(m_kDevice->CreateDepthStencilSurface(8, 8, D3DFMT_D32, D3DMULTISAMPLE_NONE, 0, 1, kDepth.Out(), nullptr),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(m_kDevice->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, kDepth.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(m_kDevice->SetDepthStencilSurface(kDepth.Get()), D3D_OK);
    // The log gives each created surface a name after the '=' of its creation entry. That entry is
    // second from the end because SetDepthStencilSurface was logged after it; any logged call put
    // in between would break this lookup.
    const std::string kName = m_spMachine->GetCalls()[m_spMachine->GetCalls().size() - 2].substr(
        m_spMachine->GetCalls()[m_spMachine->GetCalls().size() - 2].find('=') + 1);
    EXPECT_EQ(m_spMachine->GetCalls().back(), "SetDepthStencilSurface(" + kName + ")");
}

TEST(D3DDefaultStatesTest, ListsTheHundredAndThreeRenderStatesInOrder)
{
    const D3DStateDefault* pkDefaults = GetDefaultRenderStates();
    EXPECT_EQ(pkDefaults[0].eState, D3DRS_ZENABLE);
    EXPECT_EQ(pkDefaults[kDefaultRenderStateCount - 1].eState, D3DRS_BLENDOPALPHA);
    // Starts at 1 because each entry is compared with the one before it. The strict comparison
    // also rules out a state listed twice.
    for (uint32_t i = 1; i < kDefaultRenderStateCount; ++i)
        EXPECT_LT(pkDefaults[i - 1].eState, pkDefaults[i].eState);
    EXPECT_EQ(GetDefaultTextureStageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(GetDefaultTextureStageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
    // Only stage 0 starts out enabled of the two looked at here, so the default lookup has to take
    // the stage into account.
    EXPECT_EQ(GetDefaultTextureStageState(2, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(GetDefaultSamplerState(D3DSAMP_MAXANISOTROPY), 1u);
    EXPECT_STREQ(D3DFormatName(D3DFMT_X8R8G8B8), "D3DFMT_X8R8G8B8");
    EXPECT_STREQ(D3DResultName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    // The stencil bits count too: 24 + 8 = 32. The block-compressed DXT1 reports 0, so code that
    // derives a row size from this value must treat such formats separately.
    EXPECT_EQ(D3DFormatBits(D3DFMT_D24S8), 32u);
    EXPECT_EQ(D3DFormatBits(D3DFMT_DXT1), 0u);
}

TEST_F(RecordingDeviceTest, BuffersLogTheirLocksAndRefuseRangesPastTheEnd)
{
    ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
    D3DRef<IDirect3DVertexBuffer9> kVertices;
    ASSERT_EQ(m_kDevice->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT,
                                            kVertices.Out(), nullptr),
              D3D_OK);
    D3DVERTEXBUFFER_DESC kDesc;
    ASSERT_EQ(kVertices->GetDesc(&kDesc), D3D_OK);
    EXPECT_EQ(kDesc.Size, 64u);
    EXPECT_EQ(kDesc.FVF, D3DFVF_XYZ);
    EXPECT_EQ(kDesc.Usage, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);

    void* pvData = nullptr;
    // 60 + 8 = 68 runs past the 64 bytes of the buffer. The refusal must also leave the caller
    // without a pointer.
    EXPECT_EQ(kVertices->Lock(60, 8, &pvData, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(pvData, nullptr);
    ASSERT_EQ(kVertices->Lock(16, 16, &pvData, D3DLOCK_NOOVERWRITE), D3D_OK);
    // Offset 0 with size 0 asks for the whole buffer, a valid range, so only the lock still open
    // can cause this refusal.
    EXPECT_EQ(kVertices->Lock(0, 0, &pvData, 0), D3DERR_INVALIDCALL) << "a second lock";
    EXPECT_EQ(kVertices->Unlock(), D3D_OK);
    EXPECT_EQ(kVertices->Unlock(), D3DERR_INVALIDCALL);
    // Failures are keyed by interface and method, whereas the log writes the same call as "Lock(".
    // The buffer is unlocked by now, so the refusal below comes from the injection.
    m_spMachine->FailCall("VertexBuffer::Lock", D3DERR_INVALIDCALL);
    EXPECT_EQ(kVertices->Lock(0, 0, &pvData, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);

    // All four attempts are logged, including the three that were refused. Entry 1 is the
    // successful lock with the no-overwrite flag 0x1000, entry 3 the injected failure with the
    // discard flag 0x2000.
    const auto kLocks = m_spMachine->CallsStartingWith("Lock(");
    ASSERT_EQ(kLocks.size(), 4u);
    EXPECT_NE(kLocks[1].find(",16,16,0x1000)"), std::string::npos) << kLocks[1];
    EXPECT_NE(kLocks[3].find(",0,0,0x2000)"), std::string::npos) << kLocks[3];

    D3DRef<IDirect3DIndexBuffer9> kIndices;
    EXPECT_EQ(m_kDevice->CreateIndexBuffer(0, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, kIndices.Out(), nullptr),
              D3DERR_INVALIDCALL);
    // The size is fine this time; a colour format cannot describe indices.
    EXPECT_EQ(m_kDevice->CreateIndexBuffer(8, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, kIndices.Out(), nullptr),
              D3DERR_INVALIDCALL);
    // The arguments of the next call are valid, so its error can only be the injected one.
    m_spMachine->FailCall("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_kDevice->CreateIndexBuffer(8, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, kIndices.Out(), nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(kIndices);
}

TEST_F(RecordingDeviceTest, DrawsAreCheckedAgainstTheBoundBuffers)
{
    ASSERT_EQ(Create(D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
    D3DRef<IDirect3DVertexBuffer9> kVertices;
    D3DRef<IDirect3DIndexBuffer9> kIndices;
    // Room for 4 vertices of 12 bytes (three floats each), 48 bytes in all. The index buffer below
    // holds 6 indices of 2 bytes. The limits in the cases further down follow from these two
    // sizes.
    ASSERT_EQ(m_kDevice->CreateVertexBuffer(4 * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, kVertices.Out(), nullptr), D3D_OK);
    ASSERT_EQ(m_kDevice->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, kIndices.Out(), nullptr),
              D3D_OK);
    uint16_t* pusIndices = nullptr;
    ASSERT_EQ(kIndices->Lock(0, 0, reinterpret_cast<void**>(&pusIndices), 0), D3D_OK);
    // Two triangles that share the edge between vertices 1 and 2. The highest index, 3, is the
    // last vertex in the buffer.
    const uint16_t ausIndices[6] = {0, 1, 2, 2, 1, 3};
    std::copy(ausIndices, ausIndices + 6, pusIndices);
    kIndices->Unlock();

    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "nothing bound";
    ASSERT_EQ(m_kDevice->SetStreamSource(0, kVertices.Get(), 0, 0), D3D_OK);
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "stride 0";
    ASSERT_EQ(m_kDevice->SetStreamSource(0, kVertices.Get(), 0, 12), D3D_OK);
    ASSERT_EQ(m_kDevice->SetIndices(kIndices.Get()), D3D_OK);

    struct Case
    {
        D3DPRIMITIVETYPE eType;
        INT iBase;
        UINT uiStart;
        UINT uiCount;
        HRESULT hrIndexed;
    };
    // A triangle list takes 3 indices per triangle: 2 triangles use all 6, 3 would need 9. A strip
    // takes its count plus 2, so 2 triangles from index 2 read indices 2 to 5. The line from index
    // 4 reads the last two.
    const Case akCases[] = {
        {D3DPT_TRIANGLELIST, 0, 0, 2, D3D_OK},
        {D3DPT_TRIANGLELIST, 0, 0, 3, D3DERR_INVALIDCALL},  // indices past the end
        {D3DPT_TRIANGLELIST, 1, 0, 2, D3DERR_INVALIDCALL},  // index 3 + base 1 past the vertices
        {D3DPT_TRIANGLESTRIP, 0, 2, 2, D3D_OK},
        {D3DPT_LINELIST, -1, 0, 1, D3DERR_INVALIDCALL},     // index 0 with base -1
        {D3DPT_LINELIST, 0, 4, 1, D3D_OK},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(kCase.eType, kCase.iBase, 0, 4, kCase.uiStart, kCase.uiCount),
                  kCase.hrIndexed)
            << kCase.eType << " " << kCase.iBase << " " << kCase.uiStart << " " << kCase.uiCount;
    // A strip of 2 triangles needs 2 + 2 = 4 vertices. From vertex 0 that is exactly the buffer;
    // from vertex 1 it would reach vertex 4, which does not exist.
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_POINTLIST, 0, 0), D3DERR_INVALIDCALL);
    // Matches the first case alone, with 4 standing for the triangle list. The check has to stay
    // ahead of the draw below, which logs the same text again.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,4,0,2)"), 1u);
    // Indices rewritten after a draw that passed are checked again.
    ASSERT_EQ(kIndices->Lock(0, 0, reinterpret_cast<void**>(&pusIndices), 0), D3D_OK);
    // Index 4 is one past the last vertex. The same draw succeeded earlier, so an answer
    // remembered from then would now be wrong.
    pusIndices[1] = 4;
    kIndices->Unlock();
    EXPECT_EQ(m_kDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);

    // The device holds what is bound: the program may let go.
    kVertices.Reset();
    EXPECT_EQ(m_kDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
}
