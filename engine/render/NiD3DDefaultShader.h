#pragma once
// NiD3DDefaultShader: draws every geometry that has no shader of its own. The renderer makes one
// in Initialize, lets it set itself up for the renderer and, at every frame start, lets it forget
// the texture effects it sorted. It has no passes of its own.
#include "engine/render/NiD3DShaderInterface.h"

class NiD3DDefaultShader : public NiD3DShaderInterface
{
    NI_DECLARE_TYPE_RECORD(NiD3DDefaultShader, NiD3DShaderInterface)

public:
    NiD3DDefaultShader() = default;

    // Binds the shader to the renderer; true.
    bool Initialize(NiDX9Renderer* pkRenderer)
    {
        SetD3DRenderer(pkRenderer);
        return true;
    }
    // Forgets the sorted texture effects of the last frame (it keeps none: nothing to do).
    void ResetEffectLists() {}
};
