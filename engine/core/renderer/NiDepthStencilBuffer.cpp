/*
 * Builds depth/stencil surfaces in three ways: from a requested format, around data that already
 * exists, or to match a colour buffer. The matching route asks the renderer for a format and then
 * goes through the format route, so both end in CreateRendererData.
 */
#include "engine/core/renderer/NiDepthStencilBuffer.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/texture/PixelFormatDesc.h"

NiDepthStencilBuffer::NiDepthStencilBuffer(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData)
    : Ni2DBuffer(uiWidth, uiHeight, pkData)
{
}

NiDepthStencilBuffer::~NiDepthStencilBuffer() = default;

NiRefPtr<NiDepthStencilBuffer> NiDepthStencilBuffer::Create(uint32_t uiWidth, uint32_t uiHeight,
                                                            NiRenderer* /*pkRenderer*/, const PixelFormatDesc& kFormat)
{
    // Checked before anything is allocated, so a colour format costs nothing.
    if (kFormat.m_uiFormat != PixelFormatDesc::FORMAT_DEPTH_STENCIL)
        return nullptr;
    NiRefPtr<NiDepthStencilBuffer> spBuffer = new NiDepthStencilBuffer(uiWidth, uiHeight);
    // On failure spBuffer holds the only reference taken here, and returning null releases the new
    // buffer.
    if (!spBuffer->CreateRendererData(kFormat))
        return nullptr;
    return spBuffer;
}

NiRefPtr<NiDepthStencilBuffer> NiDepthStencilBuffer::Create(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData)
{
    // Unlike the base class's Create, this one does not ask the data for a pixel format.
    NiRefPtr<RendererData> spData = pkData;
    if (!spData)
        return nullptr;
    return new NiDepthStencilBuffer(uiWidth, uiHeight, pkData);
}

NiRefPtr<NiDepthStencilBuffer> NiDepthStencilBuffer::CreateCompatible(Ni2DBuffer* pkColorBuffer, NiRenderer* pkRenderer)
{
    if (pkColorBuffer == nullptr || pkRenderer == nullptr)
        return nullptr;
    std::unique_ptr<PixelFormatDesc> spFormat = pkRenderer->FindClosestDepthStencilFormat(pkColorBuffer->GetPixelFormat());
    if (!spFormat)
        return nullptr;
    // The descriptor belongs to spFormat and lives until this call returns, which is why it can be
    // passed by reference.
    return Create(pkColorBuffer->GetWidth(), pkColorBuffer->GetHeight(), pkRenderer, *spFormat);
}

void NiDepthStencilBuffer::GetDebugLines(DebugLineArray& kLines) const
{
    Ni2DBuffer::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiDepthStencilBuffer::ms_kTypeRecord.GetName()));
}
