#pragma once
// The shader system's start and stop, called by the renderer when its device is made and
// destroyed, and the stage limits the renderer hands it. Main thread only.
#include <cstdint>

class NiDX9Renderer;

namespace NiD3DShaderSystem
{
// Binds the shader system (and the program module: programs and creators use this renderer, its
// device and render-state object) to the renderer; creates the program factory when absent.
void Start(NiDX9Renderer* pkRenderer);
// Destroys the program factory and unbinds.
void Stop();
// The renderer the shader system is bound to, or null.
NiDX9Renderer* GetRenderer();

// Texture blend stages (the stage limit of passes), simultaneous textures (the texture limit), and
// the samplers a pass walks (16 with pixel shader 2.0, else the stage limit); 2 each until set.
void SetStageLimits(uint32_t uiBlendStages, uint32_t uiSimultaneousTextures, uint32_t uiShaderStages);
uint32_t GetMaxTextureBlendStages();
uint32_t GetMaxSimultaneousTextures();
uint32_t GetMaxShaderStages();
} // namespace NiD3DShaderSystem
