#pragma once
// The resources of the recording device: surfaces (with memory when they can be locked),
// textures and cube textures. Each is named for the log. The implicit swap chain is the shared
// D3DImplicitSwapChain.
#include "platform/gfx/d3d/D3DCubeTextureBase.h"
#include "platform/gfx/d3d/D3DSurfaceBase.h"
#include "platform/gfx/d3d/D3DTextureBase.h"
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <memory>
#include <string>
#include <vector>

namespace d3d9
{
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

// The log name of an object: the resource's name, "null", or "object" for others.
std::string RecordingNameOf(IUnknownD3D* pkObject);
} // namespace d3d9
