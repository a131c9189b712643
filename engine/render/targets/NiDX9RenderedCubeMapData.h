#pragma once
// NiDX9RenderedCubeMapData: the renderer data of a rendered cube map: a one-level render-target
// cube texture in the default pool; each face's level 0 becomes that face's buffer data.
// Destruction removes the cube map from the renderer's rendered-cube map.
#include "engine/render/targets/NiDX9RenderedTextureData.h"

class NiRenderedCubeMap;

class NiDX9RenderedCubeMapData : public NiDX9RenderedTextureData
{
public:
    // New data registered as the cube map's renderer data; null (with a debug line) on failure.
    static NiDX9RenderedCubeMapData* Create(NiRenderedCubeMap* pkTexture, NiDX9Renderer* pkRenderer);
    ~NiDX9RenderedCubeMapData() override;

private:
    NiDX9RenderedCubeMapData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer);
};
