/*
 * Pairs a surface size with reference-counted renderer data, and leaves the work on that data to
 * the current renderer. Pixel formats are read from the data on request, not stored in the buffer.
 * Copies run from this buffer to a destination and need data on both sides before the renderer is
 * called.
 */
#include "engine/core/renderer/Ni2DBuffer.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/NiRenderer.h"

Ni2DBuffer::Ni2DBuffer(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData)
    : m_uiWidth(uiWidth), m_uiHeight(uiHeight), m_spRendererData(pkData)
{
}

Ni2DBuffer::~Ni2DBuffer() = default;

NiRefPtr<Ni2DBuffer> Ni2DBuffer::Create(uint32_t uiWidth, uint32_t uiHeight)
{
    // The data pointer defaults to null here, so GetPixelFormat answers null until data is set.
    return new Ni2DBuffer(uiWidth, uiHeight);
}

NiRefPtr<Ni2DBuffer> Ni2DBuffer::Create(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData)
{
    // Held while it is asked, so data that nobody else holds is freed when it is refused.
    NiRefPtr<RendererData> spData = pkData;
    if (!spData || spData->GetPixelFormat() == nullptr)
        return nullptr;
    // The buffer takes its own reference before spData lets go, so the data survives the return.
    return new Ni2DBuffer(uiWidth, uiHeight, pkData);
}

const PixelFormatDesc* Ni2DBuffer::GetPixelFormat() const
{
    return m_spRendererData ? m_spRendererData->GetPixelFormat() : nullptr;
}

bool Ni2DBuffer::FastCopy(Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect, uint32_t uiDestX, uint32_t uiDestY)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    // The destination is tested before its data is read. The rectangle is passed on unchecked,
    // null included.
    if (!m_spRendererData || pkDest == nullptr || !pkDest->m_spRendererData || pkRenderer == nullptr)
        return false;
    return pkRenderer->FastCopy(this, pkDest, pkSrcRect, uiDestX, uiDestY);
}

bool Ni2DBuffer::Copy(Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect, const NiRect<uint32_t>* pkDestRect,
                      uint32_t uiFilter)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (!m_spRendererData || pkDest == nullptr || !pkDest->m_spRendererData || pkRenderer == nullptr)
        return false;
    return pkRenderer->Copy(this, pkDest, pkSrcRect, pkDestRect, uiFilter);
}

bool Ni2DBuffer::CreateRendererData(const PixelFormatDesc& kFormat)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    // Existing data is kept as it is, and the requested format is not compared with it.
    if (m_spRendererData || pkRenderer == nullptr)
        return true;
    return pkRenderer->CreateDepthStencilRendererData(this, kFormat);
}

void Ni2DBuffer::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(Ni2DBuffer::ms_kTypeRecord.GetName()));
}
