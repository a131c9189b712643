#pragma once
// D3DTextureBase: what the textures of both devices share — the level surfaces the texture holds,
// their descriptions and the references handed out for them. A device's texture makes the levels
// (and its own storage) and adds them in order, largest first.
#include "platform/gfx/d3d/D3DSurfaceBase.h"
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

namespace d3d9
{
class D3DTextureBase : public IDirect3DTexture9, public DeviceResource
{
public:
    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_kLevels.size()); }
    // D3DERR_INVALIDCALL for a level past the last.
    HRESULT GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc) override;
    // Adds a program reference to the level's surface.
    HRESULT GetSurfaceLevel(UINT uiLevel, IDirect3DSurface9** ppSurface) override;
    // The level surface's own lock; D3DERR_INVALIDCALL past the last level.
    HRESULT LockRect(UINT uiLevel, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) override;
    HRESULT UnlockRect(UINT uiLevel) override;

    // The level's surface without a reference; null past the last level.
    D3DSurfaceBase* GetLevel(UINT uiLevel) const { return uiLevel < m_kLevels.size() ? m_kLevels[uiLevel] : nullptr; }

protected:
    // A program-held texture of the pool, with no levels yet.
    D3DTextureBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool);
    // Lets go of the levels; a level the program still references lives on.
    ~D3DTextureBase() override;

    // Appends the next level and holds it.
    void AddLevel(D3DSurfaceBase* pkLevel);

private:
    std::vector<D3DSurfaceBase*> m_kLevels;
};
} // namespace d3d9
