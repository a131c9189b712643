#pragma once
// D3DCubeTextureBase: what the cube textures of both devices share — six faces of the same
// level count, the surfaces the texture holds (face-major: face * levels + level), their
// descriptions and the references handed out for them. A device's cube texture sets the level
// count, then makes the surfaces (and its own storage) and adds them face by face.
#include "platform/gfx/d3d/D3DSurfaceBase.h"
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <vector>

namespace d3d9
{
class D3DCubeTextureBase : public IDirect3DCubeTexture9, public DeviceResource
{
public:
    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_uiLevels; }
    // The description of the level (alike on every face); D3DERR_INVALIDCALL past the last.
    HRESULT GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc) override;
    // Adds a program reference to the face's level surface.
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES eFace, UINT uiLevel, IDirect3DSurface9** ppSurface) override;

    // The surface of a face's level without a reference; null outside the faces and levels.
    D3DSurfaceBase* GetSurface(UINT uiFace, UINT uiLevel) const
    {
        return uiFace < 6 && uiLevel < m_uiLevels ? m_kSurfaces[uiFace * m_uiLevels + uiLevel] : nullptr;
    }

protected:
    // A program-held cube texture of the pool, with no levels yet.
    D3DCubeTextureBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool);
    // Lets go of the surfaces; one the program still references lives on.
    ~D3DCubeTextureBase() override;

    void SetLevelCount(UINT uiLevels) { m_uiLevels = uiLevels; }
    // Appends the next surface (face-major) and holds it.
    void AddSurface(D3DSurfaceBase* pkSurface);

private:
    UINT m_uiLevels = 0;
    std::vector<D3DSurfaceBase*> m_kSurfaces;
};
} // namespace d3d9
