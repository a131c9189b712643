#pragma once
// NiDX9SourceCubeMapData: the renderer data of a source cube map: six square power-of-two faces
// in a managed cube texture of the cube table's format. Faces that are not square powers of two
// show the error image kErrorCubeFaces; no image kErrorCubeNoImage; no format, a palettized image
// or a failed conversion kErrorCubeFormat.
#include "engine/render/targets/NiDX9SourceTextureData.h"

class NiSourceCubeMap;

class NiDX9SourceCubeMapData : public NiDX9SourceTextureData
{
public:
    // Null when the device takes no cube-map format or the cube texture cannot be made.
    static NiDX9SourceCubeMapData* Create(NiSourceCubeMap* pkTexture, NiDX9Renderer* pkRenderer);

    // Copies every face again when the pixel data or palette revision changed.
    void Update() override;

private:
    NiDX9SourceCubeMapData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer);
    void CopyFaces(const NiPixelData& kConverted);

    uint32_t m_uiCubePixelRevision = 0;
};
