// The input system's renderer questions answered for the device renderer over the recording
// device: windowed and full-screen presentation, the default target size, re-creation for the
// device-configuration dialog, and the link's installation by the engine's start-up.
#include "engine/input/InputRendererAccess.h"
#include "engine/input/NiDI8InputSystem.h"
#include "engine/input/NiInputSystem.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/input/tests/FakeDirectInput.h"
#include "engine/core/tests/support/TestRenderer.h"
#include "engine/render/renderer/DX9InputRendererLink.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace d3d9;

namespace dx9_input_link_test
{
// Only the addresses of these two are used, as window and instance handles that can be compared
// later; their values are not read.
int s_iLinkTestWindow = 0;
int s_iLinkTestInstance = 0;

// What one device reset was asked for, and how many dialogs had run before it.
struct ResetRecord
{
    UINT uiWidth;
    UINT uiHeight;
    BOOL bWindowed;
    HWND hWindow;
    // The fake's dialog count at the moment of the reset: 0 marks a reset before the first dialog,
    // 1 one that came after it.
    int iDialogsBefore;

    // Lets a whole list of resets be compared with the expected one in a single check, order
    // included.
    bool operator==(const ResetRecord&) const = default;
};
}  // namespace dx9_input_link_test

using namespace dx9_input_link_test;

// Joins a device renderer on the recording device with an input system on a fake DirectInput.
// SetUp swaps three process-wide things, the input globals, the DirectInput factory and the
// renderer access, and TearDown puts the latter two back and resets the globals again, so that
// nothing leaks into the next test. Tests create the renderer first, since the input system is
// given it at creation, and call RecordResets after that to leave out whatever creation did.
class DX9InputRendererLinkTest : public RendererTestBase
{
protected:
    input_test::FakeDirectInput m_kDirectInput;
    // One holder for each fake device created, kept until the fixture is destroyed.
    std::vector<std::unique_ptr<input_test::FakeDeviceRef>> m_kDevices;
    dinput::DirectInput8Factory m_kPreviousFactory;
    InputRendererAccess* m_pkPreviousAccess = nullptr;
    std::vector<ResetRecord> m_kResets;

    void SetUp() override
    {
        RendererTestBase::SetUp();
        // Clears input state left by an earlier test before the fake factory goes in.
        NiInputSystem::ResetGlobalsForTests();
        m_kPreviousFactory = dinput::SetDirectInput8Factory([this](void*, uint32_t, dinput::IDirectInput8A** ppOut) {
            // A COM factory hands its caller a counted reference, so one is added here for the
            // input system to release; the fake itself is a member of the fixture.
            m_kDirectInput.AddRef();
            *ppOut = &m_kDirectInput;
            return dinput::DI_OK;
        });
        // Installed by hand because these tests run without the engine's start-up; the access
        // replaced is kept for TearDown.
        m_pkPreviousAccess = InputRendererAccess::Set(DX9InputRendererLink::GetInstance());
    }
    void TearDown() override
    {
        // Undoes SetUp backwards. The base class goes last, as its own SetUp ran first.
        InputRendererAccess::Set(m_pkPreviousAccess);
        dinput::SetDirectInput8Factory(m_kPreviousFactory);
        NiInputSystem::ResetGlobalsForTests();
        RendererTestBase::TearDown();
    }

    NiDX9Renderer* CreateFullScreen(uint32_t uiWidth, uint32_t uiHeight)
    {
        // The fixture keeps the reference and the caller gets a plain pointer, valid until
        // m_spRenderer is reset or replaced. No window is passed.
        m_spRenderer = NiDX9Renderer::Create(uiWidth, uiHeight, NiDX9Renderer::FULLSCREEN, nullptr, nullptr, 0,
                                             NiDX9Renderer::HAL_HWVP);
        return m_spRenderer.get();
    }

    // Records every reset the device is asked for from now on (each is accepted).
    void RecordResets()
    {
        // Empties the list but not the fake's dialog count, so records made after a second call
        // carry on with the higher count.
        m_kResets.clear();
        // Replaces any reset hook set before. The hook captures the fixture and copies the
        // parameters as they are at the time of the call.
        m_spMachine->m_kReset = [this](D3DPRESENT_PARAMETERS& kParameters) {
            m_kResets.push_back({kParameters.BackBufferWidth, kParameters.BackBufferHeight, kParameters.Windowed,
                                 kParameters.hDeviceWindow, m_kDirectInput.iConfigureCalls});
            return D3D_OK;
        };
    }

    // An input system over a keyboard and a mouse, holding the renderer.
    NiRefPtr<NiInputSystem> CreateInputSystem(NiRenderer* pkRenderer)
    {
        for (uint32_t uiType : {dinput::DI8DEVTYPE_KEYBOARD, dinput::DI8DEVTYPE_MOUSE})
        {
            const dinput::GUID& kGuid =
                uiType == dinput::DI8DEVTYPE_KEYBOARD ? dinput::GUID_SysKeyboard : dinput::GUID_SysMouse;
            auto* pkDevice = new input_test::FakeDevice(uiType, kGuid, "Device");
            m_kDevices.push_back(std::make_unique<input_test::FakeDeviceRef>(pkDevice));
            // Each device is listed both as a semantic match and as attached, so either way of
            // enumerating finds it.
            m_kDirectInput.kSemantic.push_back(pkDevice);
            m_kDirectInput.kAttached.push_back(pkDevice);
        }
        NiDI8InputSystem::DI8CreateParams kParams;
        kParams.m_uiKeyboardFlags = 0x90000000;
        kParams.m_uiMouseFlags = 0x90000000;
        kParams.m_pvInstance = &s_iLinkTestInstance;
        kParams.m_pvWindow = &s_iLinkTestWindow;
        // The system takes its own count on the renderer through this parameter; a later test
        // measures it.
        kParams.m_kRenderer.Assign(pkRenderer);
        NiRefPtr<NiInputSystem> spSystem(NiInputSystemCreate(&kParams));
        if (spSystem)
        {
            spSystem->ConfirmEnumeration();
            spSystem->OpenMouse();
            spSystem->OpenKeyboard();
        }
        return spSystem;
    }
};

TEST_F(DX9InputRendererLinkTest, AnswersPresentationAndTargetSizeOfTheDeviceRenderer)
{
    struct Case
    {
        bool bFullScreen;
        uint32_t uiWidth;
        uint32_t uiHeight;
    };
    // 640 x 480 appears in both modes, so the windowed answer cannot be derived from the size.
    const Case akCases[] = {{false, 640, 480}, {false, 1024, 768}, {true, 800, 600}, {true, 640, 480}};
    DX9InputRendererLink& kLink = *DX9InputRendererLink::GetInstance();
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << kCase.bFullScreen << " " << kCase.uiWidth << "x" << kCase.uiHeight);
        NiDX9Renderer* pkRenderer = kCase.bFullScreen ? CreateFullScreen(kCase.uiWidth, kCase.uiHeight)
                                                      : CreateWindowed(kCase.uiWidth, kCase.uiHeight);
        ASSERT_NE(pkRenderer, nullptr);
        EXPECT_EQ(kLink.IsDefaultOnscreenWindowed(pkRenderer), !kCase.bFullScreen);
        // The static question goes through the access installed in SetUp and must agree with the
        // link asked directly.
        EXPECT_EQ(InputRendererAccess::IsWindowed(pkRenderer), !kCase.bFullScreen);
        uint32_t uiWidth = 0;
        uint32_t uiHeight = 0;
        kLink.GetDefaultTargetSize(pkRenderer, uiWidth, uiHeight);
        EXPECT_EQ(uiWidth, kCase.uiWidth);
        EXPECT_EQ(uiHeight, kCase.uiHeight);
        // Drops this renderer before the next case creates its own.
        m_spRenderer = nullptr;
    }
}

TEST_F(DX9InputRendererLinkTest, RecreateTakesTheValuesAndAnswersWhetherTheyTookEffect)
{
    ASSERT_NE(CreateFullScreen(800, 600), nullptr);
    DX9InputRendererLink& kLink = *DX9InputRendererLink::GetInstance();
    const std::array<uint32_t, 7> kTrailing = {0, 0, 1, 0, 0, 1, 0};
    // Accepts resets from here on; the list itself is not examined in this test.
    RecordResets();

    // Flags of 0, without FULLSCREEN, turn the 800 x 600 full-screen renderer into a 640 x 480
    // window, and the later checks build on that state.
    EXPECT_TRUE(kLink.Recreate(m_spRenderer.get(), 640, 480, 0, &s_iLinkTestWindow, kTrailing));
    EXPECT_TRUE(kLink.IsDefaultOnscreenWindowed(m_spRenderer.get()));
    const D3DPRESENT_PARAMETERS* pkParameters = m_spRenderer->GetPresentParameters();
    ASSERT_NE(pkParameters, nullptr);
    EXPECT_EQ(pkParameters->BackBufferCount, 1u);
    EXPECT_EQ(pkParameters->hDeviceWindow, &s_iLinkTestWindow);

    // A size the adapter does not list in full screen: nothing reaches the device.
    EXPECT_FALSE(kLink.Recreate(m_spRenderer.get(), 1000, 700, NiDX9Renderer::FULLSCREEN, nullptr, kTrailing));

    // A refused reset that brings the old presentation back is no success either.
    int iResets = 0;
    // Refuses the first reset and accepts those after it, so the request fails while the return to
    // the old presentation works.
    m_spMachine->m_kReset = [&iResets](D3DPRESENT_PARAMETERS&) {
        return ++iResets == 1 ? D3DERR_INVALIDCALL : D3D_OK;
    };
    EXPECT_FALSE(kLink.Recreate(m_spRenderer.get(), 800, 600, NiDX9Renderer::FULLSCREEN, nullptr, kTrailing));
    // One reset for the refused 800 x 600 and one to bring back the previous presentation.
    EXPECT_EQ(iResets, 2);
    EXPECT_TRUE(kLink.IsDefaultOnscreenWindowed(m_spRenderer.get()));
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    kLink.GetDefaultTargetSize(m_spRenderer.get(), uiWidth, uiHeight);
    // The size is that of the last successful Recreate, not the 800 x 600 just refused.
    EXPECT_EQ(uiWidth, 640u);
    EXPECT_EQ(uiHeight, 480u);
}

TEST_F(DX9InputRendererLinkTest, ConfigureDevicesShowsTheDialogInAWindowAndRestoresFullScreen)
{
    ASSERT_NE(CreateFullScreen(800, 600), nullptr);
    NiRefPtr<NiInputSystem> spSystem = CreateInputSystem(m_spRenderer.get());
    ASSERT_TRUE(spSystem);
    // Placed after the input system is created, so the list holds only resets caused by
    // ConfigureDevices.
    RecordResets();

    EXPECT_EQ(spSystem->ConfigureDevices(), 0u);
    EXPECT_EQ(m_kDirectInput.iConfigureCalls, 1);
    // 640 x 480 windowed before the dialog, the old size in full screen after it.
    const std::vector<ResetRecord> kExpected = {{640, 480, 1, &s_iLinkTestWindow, 0},
                                                {800, 600, 0, &s_iLinkTestWindow, 1}};
    EXPECT_EQ(m_kResets, kExpected);
    // Besides the recorded requests, the renderer's own state must be back to full screen at the
    // old size.
    EXPECT_FALSE(InputRendererAccess::IsWindowed(m_spRenderer.get()));
    EXPECT_EQ(m_spRenderer->GetDefaultBackBuffer()->GetWidth(), 800u);
    EXPECT_EQ(m_spRenderer->GetDefaultBackBuffer()->GetHeight(), 600u);

    // A cancelled dialog still gets the full-screen device back.
    m_kDirectInput.hrConfigure = dinput::DIERR_GENERIC;
    RecordResets();
    // The answer is 0 for a cancelled dialog too, so only the resets show that the device was
    // restored.
    EXPECT_EQ(spSystem->ConfigureDevices(), 0u);
    // The dialog count runs on from the first call, hence 1 before this dialog and 2 after it.
    const std::vector<ResetRecord> kAgain = {{640, 480, 1, &s_iLinkTestWindow, 1},
                                             {800, 600, 0, &s_iLinkTestWindow, 2}};
    EXPECT_EQ(m_kResets, kAgain);
}

TEST_F(DX9InputRendererLinkTest, ConfigureDevicesLeavesAWindowedRendererAlone)
{
    ASSERT_NE(CreateWindowed(1024, 768), nullptr);
    NiRefPtr<NiInputSystem> spSystem = CreateInputSystem(m_spRenderer.get());
    ASSERT_TRUE(spSystem);
    RecordResets();
    EXPECT_EQ(spSystem->ConfigureDevices(), 0u);
    // The dialog was still shown; being windowed already only spares the two resets around it.
    EXPECT_EQ(m_kDirectInput.iConfigureCalls, 1);
    EXPECT_TRUE(m_kResets.empty());
    // The device's call log must agree with the hook; it would also show a reset made before the
    // hook was installed.
    EXPECT_EQ(m_spMachine->CountCalls("Reset("), 0u);
}

TEST_F(DX9InputRendererLinkTest, InputSystemHoldsACountOnTheDeviceRenderer)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    // Taken after the renderer exists, so the fixture's own reference is part of the baseline.
    const uint32_t uiCount = m_spRenderer->GetRefCount();
    NiRefPtr<NiInputSystem> spSystem = CreateInputSystem(m_spRenderer.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(m_spRenderer->GetRefCount(), uiCount + 1);
    // Dropping the last reference destroys the system, which must give its count back.
    spSystem = nullptr;
    EXPECT_EQ(m_spRenderer->GetRefCount(), uiCount);
}

TEST_F(DX9InputRendererLinkTest, OtherRenderersAnswerAsWithoutALink)
{
    DX9InputRendererLink& kLink = *DX9InputRendererLink::GetInstance();
    NiRefPtr<TestRenderer> spOther = new TestRenderer();
    // A renderer of another class and a null pointer must be answered alike: windowed, size 0 x 0,
    // and no re-creation.
    for (NiRenderer* pkRenderer : {static_cast<NiRenderer*>(spOther.get()), static_cast<NiRenderer*>(nullptr)})
    {
        EXPECT_TRUE(kLink.IsDefaultOnscreenWindowed(pkRenderer));
        // Starts at 9 so that the zeros expected below prove the link wrote both values.
        uint32_t uiWidth = 9;
        uint32_t uiHeight = 9;
        kLink.GetDefaultTargetSize(pkRenderer, uiWidth, uiHeight);
        EXPECT_EQ(uiWidth, 0u);
        EXPECT_EQ(uiHeight, 0u);
        EXPECT_FALSE(kLink.Recreate(pkRenderer, 640, 480, 0, nullptr, {0, 0, 1, 0, 0, 1, 0}));
    }
    // The other renderer recorded no call, so the link tells it apart without using it.
    EXPECT_TRUE(spOther->Calls().empty());
}

TEST_F(DX9InputRendererLinkTest, EngineStartupInstallsTheLinkAndShutdownRemovesIt)
{
    EXPECT_EQ(DX9InputRendererLink::GetRegistrationCount(), 1u);
    // Removes the link SetUp installed; finding it again inside the scope then proves that
    // start-up put it there.
    InputRendererAccess::Set(nullptr);
    {
        EngineStartupScope kEngine;
        // The check after the block depends on this scope running the shut-down when it closes, so
        // it must own the engine.
        ASSERT_TRUE(kEngine.IsOwner());
        EXPECT_EQ(InputRendererAccess::Get(), DX9InputRendererLink::GetInstance());
    }
    EXPECT_EQ(InputRendererAccess::Get(), nullptr);

    // Shut-down leaves an access it did not install in place.
    class OtherAccess final : public InputRendererAccess
    {
    public:
        bool IsDefaultOnscreenWindowed(NiRenderer*) override { return false; }
        void GetDefaultTargetSize(NiRenderer*, uint32_t&, uint32_t&) override {}
        bool Recreate(NiRenderer*, uint32_t, uint32_t, uint32_t, void*, const std::array<uint32_t, 7>&) override
        {
            return false;
        }
    } kOther;
    InputRendererAccess::Set(&kOther);
    // Remove is called directly here, with a foreign access in place that it has to leave alone.
    DX9InputRendererLink::Remove();
    EXPECT_EQ(InputRendererAccess::Get(), &kOther);
    // kOther is a local object, so the pointer to it is cleared before the test returns; TearDown
    // runs only after it is gone.
    InputRendererAccess::Set(nullptr);
}
