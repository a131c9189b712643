/*
 * Builds a cube texture that can be rendered to and ties its six faces to the buffers of a
 * rendered cube map. Create picks a format, makes the texture, wraps the faces one by one and
 * registers the result last. The renderer pointer doubles as a mark of completion, because the
 * destructor contacts the renderer only when it is set.
 */
#include "engine/render/targets/NiDX9RenderedCubeMapData.h"

#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/NiRenderedCubeMap.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/targets/NiDX9TextureBufferData.h"

using namespace d3d9;

NiDX9RenderedCubeMapData::NiDX9RenderedCubeMapData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : NiDX9RenderedTextureData(pkTexture, pkRenderer)
{
}

NiDX9RenderedCubeMapData::~NiDX9RenderedCubeMapData()
{
    // The base destructor runs after this one and makes its own removal call if m_pkRenderer is
    // still set.
    if (m_pkRenderer)
        m_pkRenderer->RemoveRenderedCubeMapData(m_pkTexture, this);
}

NiDX9RenderedCubeMapData* NiDX9RenderedCubeMapData::Create(NiRenderedCubeMap* pkTexture, NiDX9Renderer* pkRenderer)
{
    IDirect3DDevice9* pkDevice = pkRenderer ? pkRenderer->GetD3DDevice() : nullptr;
    if (pkTexture == nullptr || pkDevice == nullptr)
        return nullptr;
    const uint32_t uiEdge = pkTexture->GetWidth();
    const PixelFormatDesc* pkFormat =
        pkRenderer->FindRenderedFormat(pkTexture->GetFormatPreferences(), NiDX9Renderer::TEXTURE_RENDERED_CUBE);
    IDirect3DCubeTexture9* pkCube = nullptr;
    // A missing format becomes D3DERR_INVALIDCALL, so the failure branch below also covers it and
    // pkFormat can be dereferenced afterwards.
    const HRESULT hr = pkFormat ? pkDevice->CreateCubeTexture(uiEdge, 1, D3DUSAGE_RENDERTARGET,
                                                              NiDX9Renderer::D3DFormatFromDesc(*pkFormat),
                                                              D3DPOOL_DEFAULT, &pkCube, nullptr)
                                : D3DERR_INVALIDCALL;
    if (Failed(hr))
    {
        EngineDebugOutput("NiDX9RenderedCubeMapData::CreateSurf> Failed CreateImageSurface - %s", D3DErrorName(hr));
        return nullptr;
    }
    // The renderer is passed as null until all faces are wrapped, so deleting half-built data
    // makes no removal call for a cube map that was not registered.
    auto* pkData = new NiDX9RenderedCubeMapData(pkTexture, nullptr);
    pkData->m_kPixelFormat = *pkFormat;
    pkData->m_kD3DTexture.Reset(pkCube);
    pkData->m_uiWidth = uiEdge;
    pkData->m_uiHeight = uiEdge;
    pkData->m_uiLevels = 1;
    for (uint32_t uiFace = 0; uiFace < NiRenderedCubeMap::kFaceCount; ++uiFace)
    {
        NiRefPtr<Ni2DBuffer> spBuffer = pkTexture->GetFaceBuffer(uiFace);
        // The cast works because Direct3D numbers the faces 0 to 5, from positive X to negative Z.
        if (!NiDX9TextureBufferData::Create(pkCube, static_cast<D3DCUBEMAP_FACES>(uiFace), spBuffer))
        {
            EngineDebugOutput("NiDX9RenderedCubeMapData::Create> NiDX9TextureBufferData::CreateCubeFace - %s",
                              D3DErrorName(D3DERR_INVALIDCALL));
            delete pkData;
            return nullptr;
        }
        pkTexture->SetFaceBuffer(uiFace, spBuffer.get());
    }
    pkData->m_pkRenderer = pkRenderer;
    pkTexture->SetRendererData(pkData);
    return pkData;
}
