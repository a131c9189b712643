/*
 * Ties a device object to its description, flagging it in use from construction to destruction,
 * and gives neutral defaults that concrete devices override.
 */
#include "engine/input/NiInputDevice.h"

#include "engine/input/InputDeviceDescription.h"

NiInputDevice::NiInputDevice(InputDeviceDescription* pkDescription) : m_spDescription(pkDescription)
{
    if (pkDescription)
        pkDescription->SetInUse(true);
}

NiInputDevice::~NiInputDevice()
{
    if (m_pkMappedActions)
    {
        // The actions are not owned, so the list is emptied and freed while the actions themselves
        // are left alone.
        m_pkMappedActions->RemoveAll();
        delete m_pkMappedActions;
        m_pkMappedActions = nullptr;
    }
    if (m_spDescription)
        m_spDescription->SetInUse(false);
}

uint32_t NiInputDevice::Update()
{
    return 0;
}

uint32_t NiInputDevice::UpdateActions(NiInputSystem*)
{
    return 0;
}

uint32_t NiInputDevice::UnacquireDevice()
{
    return 0;
}

uint32_t NiInputDevice::AcquireDevice()
{
    return 0;
}

void NiInputDevice::SaveState()
{
}

bool NiInputDevice::IsControlMapped(uint32_t, uint32_t, bool, uint32_t, bool, int32_t, int32_t) const
{
    return false;
}

void NiInputDevice::AddMappedAction(NiInputAction* pkAction)
{
    // Null until the first action is added, so readers of the list must allow for null.
    if (!m_pkMappedActions)
        m_pkMappedActions = new NiPtrList<NiInputAction>();
    m_pkMappedActions->AddTail(pkAction);
}
