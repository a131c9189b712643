#pragma once
// The resources of the recording device: surfaces (with memory when they can be locked),
// textures, cube textures and the implicit swap chain. Each is named for the log.
#include "platform/gfx/DeviceResource.h"
#include "platform/gfx/Direct3D9.h"

#include <memory>
#include <string>
#include <vector>

namespace d3d9
{
class RecordingDevice;
class RecordingMachine;

// Answers a resource's log name; other objects are "object".
class RecordingNamed
{
public:
    virtual const std::string& GetRecordingName() const = 0;

protected:
    ~RecordingNamed() = default;
};

class RecordingSurface final : public IDirect3DSurface9, public DeviceResource, public RecordingNamed
{
public:
    RecordingSurface(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<RecordingMachine> spMachine,
                     std::string kName, const D3DSURFACE_DESC& kDesc, bool bLockable, uint32_t uiProgramRefs);

    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) override;
    HRESULT UnlockRect() override;

    const std::string& GetRecordingName() const override { return m_kName; }
    const D3DSURFACE_DESC& GetDescRef() const { return m_kDesc; }
    // The colour the last full clear wrote (targets only; 0 before).
    D3DCOLOR GetClearColor() const { return m_uiClearColor; }
    void SetClearColor(D3DCOLOR uiColor) { m_uiClearColor = uiColor; }

private:
    std::shared_ptr<RecordingMachine> m_spMachine;
    std::string m_kName;
    D3DSURFACE_DESC m_kDesc;
    bool m_bLockable;
    bool m_bLocked = false;
    std::vector<uint8_t> m_kBits;
    D3DCOLOR m_uiClearColor = 0;
};

class RecordingTexture final : public IDirect3DTexture9, public DeviceResource, public RecordingNamed
{
public:
    RecordingTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<RecordingMachine> spMachine,
                     std::string kName, UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat,
                     D3DPOOL ePool);
    ~RecordingTexture() override;

    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_kLevels.size()); }
    HRESULT GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT uiLevel, IDirect3DSurface9** ppSurface) override;
    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::string m_kName;
    // Each level is held by the texture.
    std::vector<RecordingSurface*> m_kLevels;
};

class RecordingCubeTexture final : public IDirect3DCubeTexture9, public DeviceResource, public RecordingNamed
{
public:
    RecordingCubeTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                         std::shared_ptr<RecordingMachine> spMachine, std::string kName, UINT uiEdge, UINT uiLevels,
                         DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool);
    ~RecordingCubeTexture() override;

    uint32_t AddRef() override { return AddProgramRef(); }
    uint32_t Release() override { return ReleaseProgramRef(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_uiLevels; }
    HRESULT GetLevelDesc(UINT uiLevel, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES eFace, UINT uiLevel, IDirect3DSurface9** ppSurface) override;
    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::string m_kName;
    UINT m_uiLevels = 0;
    // Face-major: face * levels + level.
    std::vector<RecordingSurface*> m_kSurfaces;
};

// The implicit swap chain: forwards to its device.
class RecordingSwapChain final : public IDirect3DSwapChain9
{
public:
    explicit RecordingSwapChain(RecordingDevice* pkDevice);

    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion, DWORD dwFlags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9* pDestSurface) override;
    HRESULT GetBackBuffer(UINT uiIndex, D3DBACKBUFFER_TYPE eType, IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* pParameters) override;

private:
    ~RecordingSwapChain() override = default;
    RecordingDevice* m_pkDevice;
    uint32_t m_uiRefs = 1;
};

// The log name of an object: the resource's name, "null", or "object" for others.
std::string RecordingNameOf(IUnknownD3D* pkObject);
} // namespace d3d9
