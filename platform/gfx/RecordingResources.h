#pragma once
// The resources of the recording device: surfaces (with memory when they can be locked),
// textures, cube textures and the implicit swap chain. Each is named for the log.
#include "platform/gfx/D3DCubeTextureBase.h"
#include "platform/gfx/D3DSurfaceBase.h"
#include "platform/gfx/D3DTextureBase.h"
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

class RecordingSurface final : public D3DSurfaceBase, public RecordingNamed
{
public:
    RecordingSurface(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<RecordingMachine> spMachine,
                     std::string kName, const D3DSURFACE_DESC& kDesc, bool bLockable, uint32_t uiProgramRefs);

    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) override;
    HRESULT UnlockRect() override;

    const std::string& GetRecordingName() const override { return m_kName; }
    // The colour the last full clear wrote (targets only; 0 before).
    D3DCOLOR GetClearColor() const { return m_uiClearColor; }
    void SetClearColor(D3DCOLOR uiColor) { m_uiClearColor = uiColor; }

private:
    std::shared_ptr<RecordingMachine> m_spMachine;
    std::string m_kName;
    bool m_bLockable;
    D3DCOLOR m_uiClearColor = 0;
};

class RecordingTexture final : public D3DTextureBase, public RecordingNamed
{
public:
    RecordingTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<RecordingMachine> spMachine,
                     std::string kName, UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat,
                     D3DPOOL ePool);

    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::string m_kName;
};

class RecordingCubeTexture final : public D3DCubeTextureBase, public RecordingNamed
{
public:
    RecordingCubeTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                         std::shared_ptr<RecordingMachine> spMachine, std::string kName, UINT uiEdge, UINT uiLevels,
                         DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool);

    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::string m_kName;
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
