#pragma once
// Fixture pieces of the renderer tests: a recording machine installed behind Direct3D, a capture
// of the engine's debug output, and a shader that writes its device notices into the call log.
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingDevice.h"
#include "platform/gfx/recording/RecordingMachine.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class RendererTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spMachine = std::make_shared<d3d9::RecordingMachine>();
        d3d9::InstallRecordingDirect3D(m_spMachine);
        m_kPreviousHook = os::SetDebugOutputHook([this](const char* pcText) { m_kDebugLines.push_back(pcText); });
    }
    void TearDown() override
    {
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        d3d9::InstallRecordingDirect3D(nullptr);
        os::SetDebugOutputHook(m_kPreviousHook);
    }

    // A windowed renderer of the typical machine (hardware, hardware vertex processing).
    NiDX9Renderer* CreateWindowed(uint32_t uiWidth = 640, uint32_t uiHeight = 480, uint32_t uiFlags = 0,
                                  uint32_t uiDeviceType = NiDX9Renderer::HAL_HWVP)
    {
        m_spRenderer = NiDX9Renderer::Create(uiWidth, uiHeight, uiFlags, nullptr, nullptr, 0, uiDeviceType);
        return m_spRenderer.get();
    }

    d3d9::RecordingDevice* Device() const
    {
        return m_spRenderer ? static_cast<d3d9::RecordingDevice*>(m_spRenderer->GetD3DDevice()) : nullptr;
    }

    bool DebugContains(const std::string& kText) const
    {
        for (const std::string& kLine : m_kDebugLines)
            if (kLine.find(kText) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<d3d9::RecordingMachine> m_spMachine;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::vector<std::string> m_kDebugLines;
    os::DebugOutputHook m_kPreviousHook;
};

// Writes "shader:<notice>" into the machine's call log.
class LoggingShader : public NiD3DShaderInterface
{
public:
    explicit LoggingShader(d3d9::RecordingMachine* pkMachine) : m_pkMachine(pkMachine) {}
    void HandleDeviceLost() override { m_pkMachine->Record("shader:lost"); }
    void HandleDeviceReset() override { m_pkMachine->Record("shader:reset"); }
    void ReleaseDeviceObjects() override { m_pkMachine->Record("shader:release"); }

private:
    d3d9::RecordingMachine* m_pkMachine;
};

// Reaches the renderer's clear below the engine's frame checks.
struct RendererClearAccess : NiDX9Renderer
{
    static void Clear(NiDX9Renderer& kRenderer, const NiRect<float>* pkRect, uint32_t uiFlags)
    {
        (kRenderer.*(&RendererClearAccess::Do_ClearBuffer))(pkRect, uiFlags);
    }
};
