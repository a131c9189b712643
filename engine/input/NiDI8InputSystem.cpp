/*
 * Creates the DirectInput form of the input system and opens its devices. NiInputSystemCreate sets
 * names and handles, initializes and then enumerates, in that order. OpenKeyboard and OpenMouse
 * share OpenFirstDevice, which looks up a description by kind and creates the platform device from
 * its instance identifier. Error codes travel through the shared m_uiLastResult, which
 * OpenFirstDevice also reads to learn whether a device object was built properly, so
 * ConfirmEnumeration has to clear it before devices are opened.
 */
#include "engine/input/NiDI8InputSystem.h"

#include "engine/input/DI8InputDeviceDescription.h"
#include "engine/input/NiInputDI8GamePad.h"
#include "engine/input/NiInputDI8Keyboard.h"
#include "engine/input/NiInputDI8Mouse.h"
#include "engine/core/object/NiRefPtr.h"

NiInputSystem* NiInputSystemCreate(NiInputSystem::CreateParams* pkParams)
{
    // Parameters of another type are refused here, before any object exists.
    auto* pkDI8Params = CastIfKindOf(&NiDI8InputSystem::DI8CreateParams::ms_kTypeRecord, pkParams);
    if (!pkDI8Params)
        return nullptr;
    auto* pkDI8 = static_cast<NiDI8InputSystem::DI8CreateParams*>(pkDI8Params);
    auto* pkSystem = new NiDI8InputSystem();
    // The names are copied in before initialization and enumeration, so they are in place for
    // both.
    for (int32_t i = 0; i < NiDI8InputSystem::kActionCount; ++i)
        pkSystem->SetActionName(i, pkDI8->m_apcActionNames[i]);
    NiInputSystem::SetEngineHandles(pkDI8->m_pvInstance, pkDI8->m_pvWindow);
    if (pkSystem->Initialize(pkParams) != 0)
    {
        // Engine objects die through their count.
        NiRefPtr<NiInputSystem> spRefused = pkSystem;
        return nullptr;
    }
    pkSystem->EnumerateDevices();
    // No reference is taken here on the system handed out.
    return pkSystem;
}

NiDI8InputSystem::NiDI8InputSystem() = default;

NiDI8InputSystem::~NiDI8InputSystem()
{
    for (std::optional<std::string>& kName : m_akActionNames)
        kName.reset();
    m_pkActions.reset();
    m_kActionFormat.rgoAction = nullptr;
    // The devices go before the DirectInput object that created them.
    ReleaseDevicesAndDescriptions();
    ReleaseDirectInput();
}

void NiDI8InputSystem::ReleaseDirectInput()
{
    if (m_pkDirectInput)
    {
        m_pkDirectInput->Release();
        // Clearing the pointer lets Shutdown and the destructor both call this without a second
        // release.
        m_pkDirectInput = nullptr;
    }
}

bool NiDI8InputSystem::SetActionName(int32_t iIndex, const char* pcName)
{
    if (iIndex < 0 || iIndex >= kActionCount)
        return false;
    // A null name empties the slot, so GetActionName answers null; an empty name is kept and
    // answers an empty text.
    if (pcName)
        m_akActionNames[iIndex] = std::string(pcName);
    else
        m_akActionNames[iIndex].reset();
    return true;
}

const char* NiDI8InputSystem::GetActionName(int32_t iIndex) const
{
    if (iIndex < 0 || iIndex >= kActionCount || !m_akActionNames[iIndex])
        return nullptr;
    // The text belongs to the slot and is valid until that name is set again or the system is
    // destroyed.
    return m_akActionNames[iIndex]->c_str();
}

uint32_t NiDI8InputSystem::Initialize(CreateParams* pkParams)
{
    if (NiInputSystem::Initialize(pkParams) != 0)
        return m_uiLastResult;
    auto* pkDI8Params = static_cast<DI8CreateParams*>(CastIfKindOf(&DI8CreateParams::ms_kTypeRecord, pkParams));
    if (!pkDI8Params || !pkDI8Params->m_pvInstance || !pkDI8Params->m_pvWindow)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return m_uiLastResult;
    }
    // A repeated Initialize gives up the earlier interface first; otherwise the pointer would be
    // overwritten and its reference lost.
    ReleaseDirectInput();
    if (dinput::Failed(dinput::DirectInput8Create(pkDI8Params->m_pvInstance, dinput::DIRECTINPUT_VERSION,
            dinput::IID_IDirectInput8A, &m_pkDirectInput, nullptr)) ||
        !m_pkDirectInput)
    {
        // Null is what OpenFirstDevice and GetGamePad test for, so after a failed creation they
        // refuse with kMissing.
        m_pkDirectInput = nullptr;
        m_uiLastResult = NiInputResult::kCreateFailed;
    }
    // Success writes nothing above, so a result of 0 relies on the base Initialize having left
    // m_uiLastResult at 0.
    return m_uiLastResult;
}

uint32_t NiDI8InputSystem::Shutdown()
{
    // The base part shuts down while the DirectInput object still exists.
    NiInputSystem::Shutdown();
    ReleaseDirectInput();
    return 0;
}

uint32_t NiDI8InputSystem::ConfirmEnumeration()
{
    if (!m_ucEnumerationDone)
        return NiInputResult::kEnumNotDone;
    // The flag is used up: a second call without a new enumeration answers kEnumNotDone.
    m_ucEnumerationDone = 0;
    // A game pad that could not be opened (all slots used, action map refused) leaves its code
    // behind; it must not make the keyboard and mouse fail to open.
    m_uiLastResult = 0;
    return 0;
}

DI8InputDeviceDescription* NiDI8InputSystem::FindFirstDescription(int32_t iKind)
{
    NiPosition kPos = m_kDescriptions.GetHeadPos();
    while (kPos)
    {
        InputDeviceDescription* pkDescription = m_kDescriptions.GetNext(kPos);
        // The downcast is unchecked and relies on the descriptions listed here being
        // DI8InputDeviceDescription objects.
        if (pkDescription && pkDescription->GetKind() == iKind)
            return static_cast<DI8InputDeviceDescription*>(pkDescription);
    }
    return nullptr;
}

// Answers the device already in the slot, or builds one from the first description of the kind.
// The slot is filled only after each step has succeeded, so a failure leaves it empty and a later
// call tries again. Without a DirectInput object even a filled slot is not answered.
template <class DeviceT, class DI8DeviceT>
DeviceT* NiDI8InputSystem::OpenFirstDevice(NiRefPtr<DeviceT>& rspSlot, int32_t iKind, uint32_t uiFlags)
{
    if (!m_pkDirectInput)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return nullptr;
    }
    if (rspSlot)
        return rspSlot.get();
    DI8InputDeviceDescription* pkDescription = FindFirstDescription(iKind);
    if (!pkDescription)
    {
        m_uiLastResult = NiInputResult::kNoSuchDevice;
        return nullptr;
    }
    dinput::IDirectInputDevice8A* pkDevice = nullptr;
    if (dinput::Failed(m_pkDirectInput->CreateDevice(pkDescription->GetInstanceGuid(), &pkDevice, nullptr)) || !pkDevice)
    {
        m_uiLastResult = NiInputResult::kDeviceCreate;
        return nullptr;
    }
    NiRefPtr<DeviceT> spDevice = new DI8DeviceT(pkDescription, pkDevice, uiFlags);
    // A constructor cannot return a code, so a non-zero m_uiLastResult counts as its failure. It
    // must therefore be 0 before the construction. On refusal spDevice drops the new object on
    // return.
    if (m_uiLastResult != 0)
    {
        m_uiLastResult = NiInputResult::kDeviceCreate;
        return nullptr;
    }
    spDevice->SetStatus(NiInputDevice::kStatusReady);
    rspSlot = spDevice;
    return rspSlot.get();
}

NiInputKeyboard* NiDI8InputSystem::OpenKeyboard()
{
    return OpenFirstDevice<NiInputKeyboard, NiInputDI8Keyboard>(m_spKeyboard, InputDeviceDescription::kKeyboard,
                                                                m_uiKeyboardFlags);
}

NiInputMouse* NiDI8InputSystem::OpenMouse()
{
    return OpenFirstDevice<NiInputMouse, NiInputDI8Mouse>(m_spMouse, InputDeviceDescription::kMouse, m_uiMouseFlags);
}

NiInputGamePad* NiDI8InputSystem::GetGamePad(int32_t iIndex, int32_t)
{
    if (!m_pkDirectInput)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return nullptr;
    }
    for (const NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
    {
        if (!spPad)
            continue;
        // An index at or above the slot count means any pad and gives the first one open. A
        // smaller index is matched against the description's index, not the slot position: a pad
        // with index 2 in the first slot is found by 2, not by 0. Finding none leaves
        // m_uiLastResult unchanged.
        if (iIndex >= kGamePadSlotCount)
            return spPad.get();
        const InputDeviceDescription* pkDescription = spPad->GetDescription();
        if (pkDescription && pkDescription->GetIndex() == iIndex)
            return spPad.get();
    }
    return nullptr;
}

uint32_t NiDI8InputSystem::AcquireAll()
{
    m_uiLastResult = 0;
    // A loss is only noted here, so one lost device does not keep the others from being acquired.
    bool bLost = false;
    if (m_spKeyboard && m_spKeyboard->AcquireDevice() == NiInputResult::kDeviceLost)
        bLost = true;
    if (m_spMouse && m_spMouse->AcquireDevice() == NiInputResult::kDeviceLost)
        bLost = true;
    for (NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
    {
        if (spPad && spPad->AcquireDevice() == NiInputResult::kDeviceLost)
            bLost = true;
    }
    // Written after all attempts, so a loss replaces whatever code they left; results other than
    // kDeviceLost are not noted by this method.
    if (bLost)
        m_uiLastResult = NiInputResult::kDeviceLost;
    return m_uiLastResult;
}
