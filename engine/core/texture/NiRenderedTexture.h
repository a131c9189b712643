#pragma once
// NiRenderedTexture: a texture that is drawn into; its colour buffer is an Ni2DBuffer that the
// renderer's data for it fills in.
#include "engine/core/renderer/Ni2DBuffer.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/NiTexture.h"

#include <cstdint>

class NiRenderer;

class NiRenderedTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD(NiRenderedTexture, NiTexture)

public:
    // Releases the buffer.
    ~NiRenderedTexture() override;

    // Null without renderer; null when a side is 0 or not a power of two, unless the renderer's
    // flags have the value 8 (any size) or the value 4 (sizes not powers of two with restrictions)
    // set. Else a new texture with the preferences and a new buffer of that size, then the
    // renderer's CreateRenderedTextureRendererData; its failure destroys the texture (null).
    static NiRefPtr<NiRenderedTexture> Create(uint32_t uiWidth, uint32_t uiHeight, NiRenderer* pkRenderer,
                                              const NiTextureFormatPrefs& kPrefs = NiTextureFormatPrefs::ms_kDefault);

    // The buffer's size; 0 without buffer.
    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    virtual Ni2DBuffer* GetBuffer() const;
    // Replaces the buffer (reference counted); the renderer data uses it.
    void SetBuffer(Ni2DBuffer* pkBuffer) { m_spBuffer = pkBuffer; }

    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiRenderedTexture();

    NiRefPtr<Ni2DBuffer> m_spBuffer;
};
