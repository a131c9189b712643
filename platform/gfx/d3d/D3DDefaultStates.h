#pragma once
// The default values of the device states, as a freshly created or reset device has them: the
// 103 render states from D3DRS_ZENABLE to D3DRS_BLENDOPALPHA, the texture-stage states of a stage
// and the sampler states.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>

namespace d3d9
{
struct D3DStateDefault
{
    D3DRENDERSTATETYPE eState;
    DWORD uiValue;
};

constexpr uint32_t kDefaultRenderStateCount = 103;

// The render states in ascending order with their defaults. D3DRS_ZENABLE is D3DZB_TRUE; a
// device without an automatic depth buffer starts with it D3DZB_FALSE.
const D3DStateDefault* GetDefaultRenderStates();

// The default of a texture-stage state of a stage (COLOROP modulate and ALPHAOP select-arg-1 on
// stage 0, disable elsewhere; TEXCOORDINDEX the stage number); 0 for numbers without a state.
DWORD GetDefaultTextureStageState(DWORD uiStage, DWORD uiState);
// The default of a sampler state (wrap addressing, point filtering without mipmaps,
// anisotropy 1, displacement-map offset 256); 0 for numbers without a state.
DWORD GetDefaultSamplerState(DWORD uiState);
} // namespace d3d9
