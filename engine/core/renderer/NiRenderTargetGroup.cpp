/*
 * Collects the colour buffers and the depth/stencil buffer that are drawn into together, and owns
 * the renderer object that binds them. The Create overloads narrow down to one another: the flag
 * version picks a depth buffer, and the pointer version builds the group and attaches both.
 * Attaching goes through SetRendererData(nullptr), so a binding made for earlier buffers does not
 * outlive a change. The getters forward to the buffer in a slot and answer 0 or null when the slot
 * is empty.
 */
#include "engine/core/renderer/NiRenderTargetGroup.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/NiRenderer.h"

// The count is fixed here and limits AttachBuffer; the slots start out empty.
NiRenderTargetGroup::NiRenderTargetGroup(uint32_t uiCount) : m_uiBufferCount(uiCount) {}

NiRenderTargetGroup::~NiRenderTargetGroup() = default;

NiRefPtr<NiRenderTargetGroup> NiRenderTargetGroup::Create(uint32_t uiCount, NiRenderer* pkRenderer)
{
    // Both limits apply: the renderer's own and the size of the slot array. With a renderer
    // maximum of 8, a count of 6 is still refused because only 4 slots exist.
    if (pkRenderer == nullptr || uiCount > pkRenderer->GetMaxBuffersPerRenderTargetGroup() || uiCount > kMaxBuffers)
        return nullptr;
    return new NiRenderTargetGroup(uiCount);
}

NiRefPtr<NiRenderTargetGroup> NiRenderTargetGroup::Create(Ni2DBuffer* pkBuffer, NiRenderer* pkRenderer,
                                                          NiDepthStencilBuffer* pkDepthBuffer)
{
    if (pkBuffer == nullptr || pkRenderer == nullptr || pkRenderer->GetMaxBuffersPerRenderTargetGroup() == 0)
        return nullptr;
    NiRefPtr<NiRenderTargetGroup> spGroup = new NiRenderTargetGroup(1);
    // Cannot fail: the group was made with a count of 1, so index 0 is in range.
    spGroup->AttachBuffer(pkBuffer, 0);
    if (pkDepthBuffer)
        spGroup->AttachDepthStencilBuffer(pkDepthBuffer);
    return spGroup;
}

NiRefPtr<NiRenderTargetGroup> NiRenderTargetGroup::Create(Ni2DBuffer* pkBuffer, NiRenderer* pkRenderer,
                                                          bool bUseDefaultDepth, bool bCreateDepth)
{
    if (pkRenderer == nullptr)
        return nullptr;
    if (bUseDefaultDepth)
    {
        NiDepthStencilBuffer* pkDefault = pkRenderer->GetDefaultDepthStencilBuffer();
        // An incompatible default buffer is not an error; control falls through to the
        // bCreateDepth choice.
        if (pkDefault && pkRenderer->IsDepthBufferCompatible(pkBuffer, pkDefault))
            return Create(pkBuffer, pkRenderer, pkDefault);
    }
    // Keeps a newly made depth buffer alive until the group has taken its own reference.
    NiRefPtr<NiDepthStencilBuffer> spDepth;
    if (bCreateDepth)
        spDepth = NiDepthStencilBuffer::CreateCompatible(pkBuffer, pkRenderer);
    // spDepth is null when no depth buffer was wanted or none could be made; the group is then
    // built without one. A null colour buffer is refused in this call.
    return Create(pkBuffer, pkRenderer, spDepth.get());
}

uint32_t NiRenderTargetGroup::GetWidth(uint32_t uiIndex) const
{
    // Only an empty slot is handled here. The index itself is not checked, so it must be below
    // kMaxBuffers.
    return m_aspBuffers[uiIndex] ? m_aspBuffers[uiIndex]->GetWidth() : 0;
}

uint32_t NiRenderTargetGroup::GetHeight(uint32_t uiIndex) const
{
    return m_aspBuffers[uiIndex] ? m_aspBuffers[uiIndex]->GetHeight() : 0;
}

uint32_t NiRenderTargetGroup::GetDepthStencilWidth() const
{
    return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetWidth() : 0;
}

uint32_t NiRenderTargetGroup::GetDepthStencilHeight() const
{
    return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetHeight() : 0;
}

const PixelFormatDesc* NiRenderTargetGroup::GetPixelFormat(uint32_t uiIndex) const
{
    return m_aspBuffers[uiIndex] ? m_aspBuffers[uiIndex]->GetPixelFormat() : nullptr;
}

const PixelFormatDesc* NiRenderTargetGroup::GetDepthStencilPixelFormat() const
{
    return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetPixelFormat() : nullptr;
}

uint32_t NiRenderTargetGroup::GetBufferCount() const
{
    return m_uiBufferCount;
}

bool NiRenderTargetGroup::AttachBuffer(Ni2DBuffer* pkBuffer, uint32_t uiIndex)
{
    SetRendererData(nullptr);
    // With a count of 2, indices 0 and 1 are accepted and 2 is refused, although the array has
    // room for it.
    if (uiIndex >= m_uiBufferCount)
        return false;
    // Releases the buffer that was in the slot; null empties it.
    m_aspBuffers[uiIndex] = pkBuffer;
    return true;
}

bool NiRenderTargetGroup::AttachDepthStencilBuffer(NiDepthStencilBuffer* pkBuffer)
{
    SetRendererData(nullptr);
    m_spDepthStencilBuffer = pkBuffer;
    return true;
}

Ni2DBuffer* NiRenderTargetGroup::GetBuffer(uint32_t uiIndex) const
{
    return m_aspBuffers[uiIndex].get();
}

NiDepthStencilBuffer* NiRenderTargetGroup::GetDepthStencilBuffer() const
{
    return m_spDepthStencilBuffer.get();
}

NiRenderTargetGroup::RendererData* NiRenderTargetGroup::GetRendererData() const
{
    return m_spRendererData.get();
}

void NiRenderTargetGroup::SetRendererData(RendererData* pkData)
{
    // The group becomes the sole owner, so a caller must not delete the object it passed in.
    m_spRendererData.reset(pkData);
}

Ni2DBuffer::RendererData* NiRenderTargetGroup::GetBufferRendererData(uint32_t uiIndex) const
{
    // Null can mean an empty slot or a buffer that has no data yet.
    return m_aspBuffers[uiIndex] ? m_aspBuffers[uiIndex]->GetRendererData() : nullptr;
}

Ni2DBuffer::RendererData* NiRenderTargetGroup::GetDepthStencilBufferRendererData() const
{
    return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetRendererData() : nullptr;
}

void NiRenderTargetGroup::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiRenderTargetGroup::ms_kTypeRecord.GetName()));
}
