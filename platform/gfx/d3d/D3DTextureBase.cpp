/*
 * Checks the level index and passes each per-level call to the surface of that level, which the
 * texture keeps alive with a device hold from AddLevel until its destructor.
 */
#include "platform/gfx/d3d/D3DTextureBase.h"

namespace d3d9
{
D3DTextureBase::D3DTextureBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool)
    : DeviceResource(std::move(spRegistry), ePool, 1)
{
}

D3DTextureBase::~D3DTextureBase()
{
    // Unhold may delete the surface, so a level pointer must not be used after its turn in this
    // loop.
    for (D3DSurfaceBase* pkLevel : m_kLevels)
        pkLevel->Unhold();
}

void D3DTextureBase::AddLevel(D3DSurfaceBase* pkLevel)
{
    pkLevel->Hold();
    m_kLevels.push_back(pkLevel);
}

HRESULT D3DTextureBase::GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc)
{
    if (uiLevel >= m_kLevels.size())
        return D3DERR_INVALIDCALL;
    return m_kLevels[uiLevel]->GetDesc(pDesc);
}

HRESULT D3DTextureBase::GetSurfaceLevel(UINT uiLevel, IDirect3DSurface9** ppSurface)
{
    if (ppSurface == nullptr || uiLevel >= m_kLevels.size())
        return D3DERR_INVALIDCALL;
    // The reference goes to the surface, not the texture, so the caller's level can outlast the
    // texture.
    m_kLevels[uiLevel]->AddRef();
    *ppSurface = m_kLevels[uiLevel];
    return D3D_OK;
}
HRESULT D3DTextureBase::LockRect(UINT uiLevel, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags)
{
    if (uiLevel >= m_kLevels.size())
        return D3DERR_INVALIDCALL;
    return m_kLevels[uiLevel]->LockRect(pLockedRect, pRect, dwFlags);
}

HRESULT D3DTextureBase::UnlockRect(UINT uiLevel)
{
    if (uiLevel >= m_kLevels.size())
        return D3DERR_INVALIDCALL;
    return m_kLevels[uiLevel]->UnlockRect();
}
} // namespace d3d9
