#pragma once
// NiDepthStencilBuffer: the depth/stencil surface of a render target group.
#include "engine/core/renderer/Ni2DBuffer.h"

#include <cstdint>

class NiRenderer;

class NiDepthStencilBuffer : public Ni2DBuffer
{
    NI_DECLARE_TYPE_RECORD(NiDepthStencilBuffer, Ni2DBuffer)

public:
    ~NiDepthStencilBuffer() override;

    // Null unless the format code is 15 (depth/stencil); else a new buffer of that size whose
    // CreateRendererData (format) must succeed (through the current renderer), else null.
    static NiRefPtr<NiDepthStencilBuffer> Create(uint32_t uiWidth, uint32_t uiHeight, NiRenderer* pkRenderer,
                                                 const PixelFormatDesc& kFormat);
    // Wraps renderer data the renderer already has (its implicit depth buffer); null without data.
    static NiRefPtr<NiDepthStencilBuffer> Create(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData);
    // Null without either; else a buffer of the colour buffer's size in the format the renderer's
    // FindClosestDepthStencilFormat (colour format) answers (32 depth and 8 stencil bits). Null
    // when the colour buffer has no pixel format or the renderer finds none.
    static NiRefPtr<NiDepthStencilBuffer> CreateCompatible(Ni2DBuffer* pkColorBuffer, NiRenderer* pkRenderer);

    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiDepthStencilBuffer(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData = nullptr);
};
