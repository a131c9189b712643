/*
 * Enters resources in their device's registry while they live, and deletes a resource when a
 * release leaves it with neither program references nor device holds.
 */
#include "platform/gfx/d3d/DeviceResource.h"

#include <algorithm>

namespace d3d9
{
bool DeviceResourceRegistry::AnyProgramHeldDefaultPool() const
{
    return std::any_of(m_kLive.begin(), m_kLive.end(), [](const DeviceResource* pkResource) {
        return pkResource->GetPool() == D3DPOOL_DEFAULT && pkResource->GetProgramRefs() > 0;
    });
}

DeviceResource::DeviceResource(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool,
                               uint32_t uiProgramRefs)
    : m_spRegistry(std::move(spRegistry)), m_ePool(ePool), m_uiProgramRefs(uiProgramRefs)
{
    if (m_spRegistry)
        m_spRegistry->m_kLive.push_back(this);
}

DeviceResource::~DeviceResource()
{
    // The shared pointer keeps the registry's list valid here even when the device has gone first.
    if (m_spRegistry)
    {
        auto& kLive = m_spRegistry->m_kLive;
        kLive.erase(std::remove(kLive.begin(), kLive.end(), this), kLive.end());
    }
}

uint32_t DeviceResource::ReleaseProgramRef()
{
    if (m_uiProgramRefs == 0)
        return 0;
    // The count is copied out because DestroyIfFree may delete this object, after which no member
    // can be read.
    const uint32_t uiCount = --m_uiProgramRefs;
    DestroyIfFree();
    return uiCount;
}

void DeviceResource::Unhold()
{
    if (m_uiDeviceHolds == 0)
        return;
    --m_uiDeviceHolds;
    DestroyIfFree();
}

void DeviceResource::DestroyIfFree()
{
    if (m_uiProgramRefs == 0 && m_uiDeviceHolds == 0)
        delete this;
}
} // namespace d3d9
