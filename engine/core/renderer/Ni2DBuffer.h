#pragma once
// Ni2DBuffer: a drawing surface of a given size whose renderer-side object (made by the renderer,
// reference-counted) answers its pixel format. Colour buffers of render target groups and rendered
// textures are Ni2DBuffers; depth/stencil buffers are NiDepthStencilBuffers.
#include "engine/core/object/NiObject.h"
#include "engine/core/math/NiRect.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

struct PixelFormatDesc;

class Ni2DBuffer : public NiObject
{
    NI_DECLARE_TYPE_RECORD(Ni2DBuffer, NiObject)

public:
    // The renderer's side of a buffer.
    class RendererData : public NiRefObject
    {
    public:
        // The buffer's pixel format, or null when the renderer cannot tell.
        virtual const PixelFormatDesc* GetPixelFormat() const = 0;
    };

    ~Ni2DBuffer() override;

    // A buffer without renderer data.
    static NiRefPtr<Ni2DBuffer> Create(uint32_t uiWidth, uint32_t uiHeight);
    // A buffer holding the data; null when the data is missing or answers no pixel format.
    static NiRefPtr<Ni2DBuffer> Create(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData);

    uint32_t GetWidth() const { return m_uiWidth; }
    uint32_t GetHeight() const { return m_uiHeight; }
    RendererData* GetRendererData() const { return m_spRendererData.get(); }
    // Replaces the renderer data (reference counted; null drops it).
    void SetRendererData(RendererData* pkData) { m_spRendererData = pkData; }
    // The renderer data's pixel format; null without data.
    const PixelFormatDesc* GetPixelFormat() const;

    // False unless this buffer, the destination and a current renderer all have renderer data;
    // else the renderer's FastCopy with this buffer as source.
    virtual bool FastCopy(Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect = nullptr, uint32_t uiDestX = 0,
                          uint32_t uiDestY = 0);
    // The same for the renderer's scaled Copy.
    virtual bool Copy(Ni2DBuffer* pkDest, const NiRect<uint32_t>* pkSrcRect, const NiRect<uint32_t>* pkDestRect,
                      uint32_t uiFilter);
    // True when data exists or no renderer is current; else the renderer's
    // CreateDepthStencilRendererData (this, format), which accepts only depth/stencil buffers.
    virtual bool CreateRendererData(const PixelFormatDesc& kFormat);

    // NiObject's lines and the "Ni2DBuffer" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    Ni2DBuffer(uint32_t uiWidth, uint32_t uiHeight, RendererData* pkData = nullptr);

    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    NiRefPtr<RendererData> m_spRendererData;
};
