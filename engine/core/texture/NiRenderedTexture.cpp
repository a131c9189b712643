/*
 * Creates textures that are drawn into and answers their size from the colour buffer. Creation
 * tests the size before it allocates, and the renderer is called last.
 */
#include "engine/core/texture/NiRenderedTexture.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/renderer/NiRenderer.h"

NiRenderedTexture::NiRenderedTexture() = default;

NiRenderedTexture::~NiRenderedTexture() = default;

NiRefPtr<NiRenderedTexture> NiRenderedTexture::Create(uint32_t uiWidth, uint32_t uiHeight, NiRenderer* pkRenderer,
                                                      const NiTextureFormatPrefs& kPrefs)
{
    if (pkRenderer == nullptr)
        return nullptr;
    const uint32_t uiAnySize = NiRenderer::CAPS_NONPOW2_TEXT | NiRenderer::CAPS_NONPOW2_CONDITIONAL_TEXT;
    // Either flag is enough: 640 by 480 is refused when both are clear and passes when one is set.
    // The restrictions behind the conditional flag are not tested here.
    if ((pkRenderer->GetFlags() & uiAnySize) == 0 && (!IsPowerOfTwo(uiWidth) || !IsPowerOfTwo(uiHeight)))
        return nullptr;
    NiRefPtr<NiRenderedTexture> spTexture = new NiRenderedTexture;
    spTexture->m_kFormatPrefs = kPrefs;
    spTexture->m_spBuffer = Ni2DBuffer::Create(uiWidth, uiHeight);
    // Preferences and buffer have to be in place before this call, since the renderer gets nothing
    // but the texture.
    if (!pkRenderer->CreateRenderedTextureRendererData(spTexture.get()))
        return nullptr;
    return spTexture;
}

uint32_t NiRenderedTexture::GetWidth() const
{
    return m_spBuffer ? m_spBuffer->GetWidth() : 0;
}

uint32_t NiRenderedTexture::GetHeight() const
{
    return m_spBuffer ? m_spBuffer->GetHeight() : 0;
}

Ni2DBuffer* NiRenderedTexture::GetBuffer() const
{
    return m_spBuffer.get();
}

void NiRenderedTexture::GetDebugLines(DebugLineArray& kLines) const
{
    NiTexture::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiRenderedTexture::ms_kTypeRecord.GetName()));
}
