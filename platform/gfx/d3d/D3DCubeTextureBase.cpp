/*
 * Keeps the surfaces of a cube texture in one flat list, holding each from AddSurface until the
 * destructor. Lookups trust the level count, so all six faces must be added in order before they
 * are used.
 */
#include "platform/gfx/d3d/D3DCubeTextureBase.h"

namespace d3d9
{
D3DCubeTextureBase::D3DCubeTextureBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool)
    : DeviceResource(std::move(spRegistry), ePool, 1)
{
}

D3DCubeTextureBase::~D3DCubeTextureBase()
{
    for (D3DSurfaceBase* pkSurface : m_kSurfaces)
        pkSurface->Unhold();
}

void D3DCubeTextureBase::AddSurface(D3DSurfaceBase* pkSurface)
{
    pkSurface->Hold();
    m_kSurfaces.push_back(pkSurface);
}

HRESULT D3DCubeTextureBase::GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc)
{
    if (uiLevel >= m_uiLevels)
        return D3DERR_INVALIDCALL;
    // The level alone is the index, which picks the surface of face 0.
    return m_kSurfaces[uiLevel]->GetDesc(pDesc);
}

HRESULT D3DCubeTextureBase::GetCubeMapSurface(D3DCUBEMAP_FACES eFace, UINT uiLevel, IDirect3DSurface9** ppSurface)
{
    if (ppSurface == nullptr || eFace > D3DCUBEMAP_FACE_NEGATIVE_Z || uiLevel >= m_uiLevels)
        return D3DERR_INVALIDCALL;
    // With 4 levels, face 2 level 1 is entry 2 * 4 + 1 = 9.
    D3DSurfaceBase* pkSurface = m_kSurfaces[eFace * m_uiLevels + uiLevel];
    pkSurface->AddRef();
    *ppSurface = pkSurface;
    return D3D_OK;
}
} // namespace d3d9
