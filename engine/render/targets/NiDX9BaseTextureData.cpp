#include "engine/render/targets/NiDX9BaseTextureData.h"

#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

NiDX9BaseTextureData::NiDX9BaseTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : m_pkTexture(pkTexture), m_pkRenderer(pkRenderer)
{
}

NiDX9BaseTextureData::~NiDX9BaseTextureData()
{
    if (m_kD3DTexture && m_pkRenderer && m_pkRenderer->GetRenderState())
        m_pkRenderer->GetRenderState()->ClearTexture(m_kD3DTexture.Get());
}

bool NiDX9BaseTextureData::GetTopLevelDesc(IDirect3DBaseTexture9* pkTexture, D3DSURFACE_DESC& kDesc)
{
    if (pkTexture->GetType() == D3DRTYPE_TEXTURE)
        return Succeeded(static_cast<IDirect3DTexture9*>(pkTexture)->GetLevelDesc(0, &kDesc));
    if (pkTexture->GetType() == D3DRTYPE_CUBETEXTURE)
        return Succeeded(static_cast<IDirect3DCubeTexture9*>(pkTexture)->GetLevelDesc(0, &kDesc));
    return false;
}

bool NiDX9BaseTextureData::InitializeFromD3DTexture(IDirect3DBaseTexture9* pkTexture)
{
    if (pkTexture == nullptr)
        return false;
    m_uiLevels = pkTexture->GetLevelCount();
    const D3DRESOURCETYPE eType = pkTexture->GetType();
    if (eType != D3DRTYPE_TEXTURE && eType != D3DRTYPE_CUBETEXTURE)
        return true;
    D3DSURFACE_DESC kDesc;
    if (!GetTopLevelDesc(pkTexture, kDesc) || kDesc.Format == D3DFMT_P8 || kDesc.Format == D3DFMT_A8P8)
        return false;
    m_uiWidth = kDesc.Width;
    m_uiHeight = kDesc.Height;
    NiDX9Renderer::DescFromD3DFormat(kDesc.Format, m_kPixelFormat);
    m_kD3DTexture.Assign(pkTexture);
    return true;
}
