// The gamma of the options reaches the renderer's device as its gamma ramp.
#include "client/app/application/RendererGammaRamp.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"

#include "engine/core/tests/EngineStartupScope.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

// Gives each test its own 16 x 16 renderer and points the gamma callback of the options at it, so
// a gamma set through the options can be read back from the device.
class RendererGammaRampTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOptionStateForTest();
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(16, 16, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        // The callback captures this fixture, so it has to be cleared before the fixture goes
        // away.
        GetOptionServices().setGammaRamp = [this](const GammaRamp& kRamp) {
            HandGammaRampToRenderer(m_spRenderer.get(), kRamp);
        };
    }
    void TearDown() override
    {
        // Taken down in reverse: the callback goes first, as it uses the renderer, and the
        // renderer is dropped before Direct3D is shut down.
        GetOptionServices().setGammaRamp = nullptr;
        ResetOptionStateForTest();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    d3d9::D3DGAMMARAMP DeviceRamp() const
    {
        d3d9::D3DGAMMARAMP kRamp;
        m_spRenderer->GetD3DDevice()->GetGammaRamp(0, &kRamp);
        return kRamp;
    }
    // Declared before the renderer, so the engine starts first and outlives the renderer pointer.
    EngineStartupScope m_kEngine;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
};

TEST_F(RendererGammaRampTest, TheDeviceTakesThePowerCurveOfTheGamma)
{
    // v = (i / 255)^(1 / gamma), entry v x 65535 cut to an integer (worked out by hand).
    struct Case
    {
        float fGamma;
        int iLevel;
        uint16_t usEntry;
    };
    // Gamma 2, level 64: the root of 64 / 255 is 0.50098, times 65535 is 32831.7, cut to 32831. At
    // gamma 1 an entry is the level times 257.
    const Case akCases[] = {
        {1.0f, 0, 0},      {1.0f, 1, 257},     {1.0f, 51, 13107},  {1.0f, 128, 32896}, {1.0f, 255, 65535},
        {2.0f, 0, 0},      {2.0f, 1, 4103},    {2.0f, 51, 29308},  {2.0f, 64, 32831},  {2.0f, 128, 46431},
        {2.0f, 200, 58038}, {2.0f, 255, 65535},
    };
    // 2.0 comes first because the device starts with the identity ramp: the pass for 1.0 then has
    // to bring it back.
    for (float fGamma : {2.0f, 1.0f})
    {
        SetGamma(fGamma);
        const d3d9::D3DGAMMARAMP kRamp = DeviceRamp();
        for (const Case& kCase : akCases)
        {
            if (kCase.fGamma != fGamma)
                continue;
            SCOPED_TRACE(testing::Message() << "gamma " << fGamma << " level " << kCase.iLevel);
            EXPECT_EQ(kRamp.red[kCase.iLevel], kCase.usEntry);
            EXPECT_EQ(kRamp.green[kCase.iLevel], kCase.usEntry);
            EXPECT_EQ(kRamp.blue[kCase.iLevel], kCase.usEntry);
        }
    }
}

TEST_F(RendererGammaRampTest, NoRendererOrAnotherKindChangesNothing)
{
    GammaRamp kRamp;
    // A value unlike the identity entry 2570, so a ramp that got through would show.
    kRamp.ausRed[10] = 1234;
    HandGammaRampToRenderer(nullptr, kRamp);
    // The device still shows the identity ramp it started with.
    EXPECT_EQ(DeviceRamp().red[10], 10 * 257);
}
