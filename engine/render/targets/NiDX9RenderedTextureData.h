#pragma once
// NiDX9RenderedTextureData: the renderer data of a rendered texture: a one-level render-target
// texture in the default pool of the rendered table's format, whose level 0 becomes the
// texture's buffer data. Destruction removes the texture from the renderer's rendered map.
#include "engine/render/targets/NiDX9BaseTextureData.h"

class NiRenderedTexture;

class NiDX9RenderedTextureData : public NiDX9BaseTextureData
{
public:
    // New data registered as the texture's renderer data; null (with a debug line) on failure.
    static NiDX9RenderedTextureData* Create(NiRenderedTexture* pkTexture, NiDX9Renderer* pkRenderer);
    ~NiDX9RenderedTextureData() override;

    NiDX9RenderedTextureData* AsRenderedData() override { return this; }

protected:
    NiDX9RenderedTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer);
};
