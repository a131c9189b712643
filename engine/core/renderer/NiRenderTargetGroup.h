#pragma once
// NiRenderTargetGroup: up to four colour buffers and one depth/stencil buffer, the unit a frame
// draws into (NiRenderer::BeginUsingRenderTargetGroup). Its renderer-side object binds the buffers
// together; the group drops it whenever a buffer is attached, so the renderer rebuilds it at the
// next use. The index bounds of the getters (0 to 3) are the caller's to respect.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/renderer/NiDepthStencilBuffer.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>

class NiRenderer;
struct PixelFormatDesc;

class NiRenderTargetGroup : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiRenderTargetGroup, NiObject)

public:
    // The renderer's side of a group; owned by the group.
    class RendererData
    {
    public:
        virtual ~RendererData() = default;
    };

    static constexpr uint32_t kMaxBuffers = 4;

    ~NiRenderTargetGroup() override;

    // An empty group of uiCount buffers; null without renderer, or when the count exceeds the
    // renderer's GetMaxBuffersPerRenderTargetGroup or 4. A count of 0 is accepted.
    static NiRefPtr<NiRenderTargetGroup> Create(uint32_t uiCount, NiRenderer* pkRenderer);
    // A one-buffer group with the buffer at index 0 and the depth buffer when given; null without
    // buffer or renderer, or when the renderer's maximum is 0.
    static NiRefPtr<NiRenderTargetGroup> Create(Ni2DBuffer* pkBuffer, NiRenderer* pkRenderer,
                                                NiDepthStencilBuffer* pkDepthBuffer);
    // With bUseDefaultDepth: the renderer's default depth/stencil buffer when there is one and it
    // is compatible with the buffer. Otherwise a new compatible depth buffer when bCreateDepth is
    // set, else none.
    static NiRefPtr<NiRenderTargetGroup> Create(Ni2DBuffer* pkBuffer, NiRenderer* pkRenderer, bool bUseDefaultDepth,
                                                bool bCreateDepth);

    virtual uint32_t GetWidth(uint32_t uiIndex) const;
    virtual uint32_t GetHeight(uint32_t uiIndex) const;
    virtual uint32_t GetDepthStencilWidth() const;
    virtual uint32_t GetDepthStencilHeight() const;
    // The buffer's renderer data's format; null when the buffer or its data is missing.
    virtual const PixelFormatDesc* GetPixelFormat(uint32_t uiIndex) const;
    virtual const PixelFormatDesc* GetDepthStencilPixelFormat() const;
    virtual uint32_t GetBufferCount() const;
    // Drops the renderer data first; false when the index is not below the count; else stores the
    // buffer (reference counted) and answers true.
    virtual bool AttachBuffer(Ni2DBuffer* pkBuffer, uint32_t uiIndex);
    // Drops the renderer data, stores the buffer; true.
    virtual bool AttachDepthStencilBuffer(NiDepthStencilBuffer* pkBuffer);
    virtual Ni2DBuffer* GetBuffer(uint32_t uiIndex) const;
    virtual NiDepthStencilBuffer* GetDepthStencilBuffer() const;
    virtual RendererData* GetRendererData() const;
    // Deletes the previous data and stores the new one.
    virtual void SetRendererData(RendererData* pkData);
    // The renderer data of a buffer; null when the buffer is empty.
    virtual Ni2DBuffer::RendererData* GetBufferRendererData(uint32_t uiIndex) const;
    virtual Ni2DBuffer::RendererData* GetDepthStencilBufferRendererData() const;

    // NiObject's lines and the "NiRenderTargetGroup" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    explicit NiRenderTargetGroup(uint32_t uiCount);

    NiRefPtr<Ni2DBuffer> m_aspBuffers[kMaxBuffers];
    uint32_t m_uiBufferCount = 0;
    NiRefPtr<NiDepthStencilBuffer> m_spDepthStencilBuffer;
    std::unique_ptr<RendererData> m_spRendererData;
};
