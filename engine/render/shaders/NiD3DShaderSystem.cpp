/*
 * Keeps the bound renderer and the stage limits in file globals, which texture stages read back
 * through the getters when they are applied. Start and Stop bracket the use of both shader
 * factories, and Stop undoes the work of Start in reverse order.
 */
#include "engine/render/shaders/NiD3DShaderSystem.h"

#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/ShaderProgramFactory.h"

namespace
{
NiDX9Renderer* g_pkShaderSystemRenderer = nullptr;
// Two of each until a device gives its own.
uint32_t g_uiShaderSystemBlendStages = 2;
uint32_t g_uiShaderSystemSimultaneousTextures = 2;
uint32_t g_uiShaderSystemShaderStages = 2;
} // namespace

namespace NiD3DShaderSystem
{
void Start(NiDX9Renderer* pkRenderer)
{
    // Set before the restore below, so that GetRenderer already gives the new renderer while
    // shaders make their device objects.
    g_pkShaderSystemRenderer = pkRenderer;
    ShaderProgramFactory::Create();
    if (NiD3DShaderFactory* pkFactory = NiD3DShaderFactory::GetD3DInstance())
    {
        pkFactory->SetRenderer(pkRenderer);
        // Shaders registered while no renderer was there get their device objects now.
        pkFactory->RestoreShaders();
    }
}
void Stop()
{
    if (NiD3DShaderFactory* pkFactory = NiD3DShaderFactory::GetD3DInstance())
    {
        // Shaders go first: destroying a program unregisters it from the program factory and
        // releases its device shader through the renderer, so both must still be there.
        pkFactory->Do_RemoveAllShaders();
        pkFactory->SetRenderer(nullptr);
    }
    ShaderProgramFactory::Shutdown();
    g_pkShaderSystemRenderer = nullptr;
}
NiDX9Renderer* GetRenderer() { return g_pkShaderSystemRenderer; }

void SetStageLimits(uint32_t uiBlendStages, uint32_t uiSimultaneousTextures, uint32_t uiShaderStages)
{
    g_uiShaderSystemBlendStages = uiBlendStages;
    g_uiShaderSystemSimultaneousTextures = uiSimultaneousTextures;
    g_uiShaderSystemShaderStages = uiShaderStages;
}
uint32_t GetMaxTextureBlendStages() { return g_uiShaderSystemBlendStages; }
uint32_t GetMaxSimultaneousTextures() { return g_uiShaderSystemSimultaneousTextures; }
uint32_t GetMaxShaderStages() { return g_uiShaderSystemShaderStages; }
} // namespace NiD3DShaderSystem
