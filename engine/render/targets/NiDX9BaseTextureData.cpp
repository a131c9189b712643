/*
 * Ties an engine texture to its Direct3D texture and records size, level count and format.
 * InitializeFromD3DTexture fills these from an existing texture through GetTopLevelDesc, and the
 * destructor withdraws the texture from the render state. ReadDeviceTexelsARGB stands apart and
 * copies level 0 back to memory.
 */
#include "engine/render/targets/NiDX9BaseTextureData.h"

#include <cstddef>
#include <cstring>

#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/NiDX9Renderer.h"

using namespace d3d9;

NiDX9BaseTextureData::NiDX9BaseTextureData(NiTexture* pkTexture, NiDX9Renderer* pkRenderer)
    : m_pkTexture(pkTexture), m_pkRenderer(pkRenderer)
{
}

NiDX9BaseTextureData::~NiDX9BaseTextureData()
{
    // The destructor body runs before the members are destroyed, so the Direct3D texture is still
    // referenced while the render state lets go of it.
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
    // Other kinds, such as volume textures, succeed with only the level count set; size, format
    // and held texture stay as they were.
    if (eType != D3DRTYPE_TEXTURE && eType != D3DRTYPE_CUBETEXTURE)
        return true;
    D3DSURFACE_DESC kDesc;
    if (!GetTopLevelDesc(pkTexture, kDesc) || kDesc.Format == D3DFMT_P8 || kDesc.Format == D3DFMT_A8P8)
        return false;
    m_uiWidth = kDesc.Width;
    m_uiHeight = kDesc.Height;
    NiDX9Renderer::DescFromD3DFormat(kDesc.Format, m_kPixelFormat);
    // Assign adds a reference, so the caller keeps its own.
    m_kD3DTexture.Assign(pkTexture);
    return true;
}

std::vector<uint32_t> ReadDeviceTexelsARGB(const NiTexture* pkTexture)
{
    auto* pkData = pkTexture != nullptr ? dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData()) : nullptr;
    d3d9::IDirect3DBaseTexture9* pkBase = pkData != nullptr ? pkData->GetD3DTexture() : nullptr;
    if (pkBase == nullptr || pkBase->GetType() != d3d9::D3DRTYPE_TEXTURE)
        return {};
    auto* pkLevels = static_cast<d3d9::IDirect3DTexture9*>(pkBase);
    d3d9::D3DSURFACE_DESC kDesc{};
    // Only this format can be copied as it is, one uint32_t per texel; even X8R8G8B8 gives an
    // empty result.
    if (pkLevels->GetLevelDesc(0, &kDesc) != d3d9::D3D_OK || kDesc.Format != d3d9::D3DFMT_A8R8G8B8)
        return {};
    // The whole level as a rectangle.
    d3d9::RECT kRect{0, 0, static_cast<int32_t>(kDesc.Width), static_cast<int32_t>(kDesc.Height)};
    d3d9::D3DLOCKED_RECT kLocked{};
    if (pkLevels->LockRect(0, &kLocked, &kRect, d3d9::D3DLOCK_READONLY) != d3d9::D3D_OK)
        return {};
    std::vector<uint32_t> kOut(static_cast<size_t>(kDesc.Width) * kDesc.Height);
    // Rows are copied singly because the pitch may exceed the row's bytes: 100 texels take 400
    // bytes, but the next row may start at 512.
    for (uint32_t y = 0; y < kDesc.Height; ++y)
        std::memcpy(kOut.data() + static_cast<size_t>(y) * kDesc.Width,
                    static_cast<const uint8_t*>(kLocked.pBits) + static_cast<ptrdiff_t>(y) * kLocked.Pitch,
                    static_cast<size_t>(kDesc.Width) * 4);
    pkLevels->UnlockRect(0);
    return kOut;
}
