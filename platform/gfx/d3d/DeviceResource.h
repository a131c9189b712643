#pragma once
// Reference counting shared by the resources of both devices. A resource's count is split in two:
// the program's references (AddRef/Release) and the device's own holds (bound targets, the
// implicit back buffer and depth-stencil surface). The resource is destroyed when both reach 0.
// The registry lists a device's live resources so that Reset can refuse while the program still
// holds a default-pool one, as the platform does.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9
{
class DeviceResource;

class DeviceResourceRegistry
{
public:
    // True when a live default-pool resource still has a program reference.
    bool AnyProgramHeldDefaultPool() const;
    uint32_t GetLiveCount() const { return static_cast<uint32_t>(m_kLive.size()); }

private:
    friend class DeviceResource;
    std::vector<DeviceResource*> m_kLive;
};

class DeviceResource
{
public:
    // uiProgramRefs: 1 for a resource handed to the program, 0 for one only the device holds.
    DeviceResource(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool, uint32_t uiProgramRefs);
    DeviceResource(const DeviceResource&) = delete;
    DeviceResource& operator=(const DeviceResource&) = delete;
    virtual ~DeviceResource();

    uint32_t AddProgramRef() { return ++m_uiProgramRefs; }
    // Drops a program reference; destroys the resource when nothing holds it any more.
    uint32_t ReleaseProgramRef();
    // The device's holds.
    void Hold() { ++m_uiDeviceHolds; }
    void Unhold();

    uint32_t GetProgramRefs() const { return m_uiProgramRefs; }
    uint32_t GetDeviceHolds() const { return m_uiDeviceHolds; }
    D3DPOOL GetPool() const { return m_ePool; }

private:
    void DestroyIfFree();

    std::shared_ptr<DeviceResourceRegistry> m_spRegistry;
    D3DPOOL m_ePool;
    uint32_t m_uiProgramRefs;
    uint32_t m_uiDeviceHolds = 0;
};

// Replaces a device hold: the new resource is held first, then the old one let go.
template <class T>
void ExchangeHold(T*& rpkSlot, T* pkNew)
{
    if (rpkSlot == pkNew)
        return;
    if (pkNew)
        pkNew->Hold();
    T* pkOld = rpkSlot;
    rpkSlot = pkNew;
    if (pkOld)
        pkOld->Unhold();
}
} // namespace d3d9
