#pragma once
// A square offscreen window on the OpenGL device, blue behind, with an orthographic camera looking
// at (-2..2) on both axes: the shader tests draw one quad that fills it and read the front buffer
// back. Derived fixtures build their quad, properties and effects after StartRenderer and drop
// them before StopRenderer.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class QuadGLFixture : public ::testing::Test
{
protected:
    // The engine, the image converter, the renderer library and the shader factory, and a
    // size x size window; fails the test when the device cannot be made.
    void StartRenderer(uint32_t uiSize)
    {
        m_uiSize = uiSize;
        m_spEngine = std::make_unique<EngineStartupScope>();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        m_spRenderer = NiDX9Renderer::Create(uiSize, uiSize, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 1.0f));
    }
    // Everything StartRenderer made, in the reverse order.
    void StopRenderer()
    {
        m_spQuad = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        if (ShaderFactory::GetInstance())
        {
            ShaderFactory::GetInstance()->RemoveAllShaders();
            ShaderFactory::GetInstance()->RemoveAllLibraries();
        }
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }
    // One frame of the quad with its properties and effects; the window's pixels, row by row.
    std::vector<uint32_t> Frame()
    {
        EXPECT_TRUE(m_spRenderer->BeginFrame());
        EXPECT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spRenderer->SetCameraData(NiPoint3(0, 0, -5), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                    NiDX9Frustum{-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 10.0f, true}, NiDX9Viewport());
        m_spQuad->Update(0.0f);
        EXPECT_TRUE(m_spRenderer->RenderShape(m_spQuad.get(), m_spProperties.get(), m_spEffects.get()));
        EXPECT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        EXPECT_TRUE(m_spRenderer->EndFrame());
        EXPECT_TRUE(m_spRenderer->DisplayFrame());
        return ReadFrontBufferPixels(m_spRenderer.get(), m_uiSize, m_uiSize);
    }
    uint32_t At(const std::vector<uint32_t>& kPixels, uint32_t x, uint32_t y) const { return kPixels[y * m_uiSize + x]; }

    uint32_t m_uiSize = 0;
    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
    bool m_bStartedLibrary = false;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiTriShape> m_spQuad;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
};
