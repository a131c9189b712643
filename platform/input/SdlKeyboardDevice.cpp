/*
 * Presents the system keyboard as a DirectInput device with immediate state. It keeps no key state
 * of its own: GetDeviceState checks the request and lets the hub copy its scan-code table into the
 * caller's buffer. EnumObjects lists the keys with offsets that index that same table.
 */
#include "platform/input/SdlKeyboardDevice.h"

#include "platform/input/DirectInputKeys.h"
#include "platform/input/SdlInputHub.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace dinput
{
namespace
{
void CopyKeyboardText(char* pcDest, size_t uiSize, const char* pcSource)
{
    std::snprintf(pcDest, uiSize, "%s", pcSource ? pcSource : "");
}

// Whether an EnumObjects filter admits a control of the given kind bits.
bool FilterAdmits(uint32_t dwFilter, uint32_t uiKind)
{
    return dwFilter == DIDFT_ALL || (DIDFT_GetType(dwFilter) & uiKind) != 0;
}
}  // namespace

SdlKeyboardDevice::SdlKeyboardDevice(std::shared_ptr<SdlInputHub> spHub) : SdlInputDevice(std::move(spHub), MakeInstance())
{
}

DIDEVICEINSTANCEA SdlKeyboardDevice::MakeInstance()
{
    DIDEVICEINSTANCEA kInstance;
    kInstance.guidInstance = GUID_SysKeyboard;
    kInstance.guidProduct = GUID_SysKeyboard;
    kInstance.dwDevType = DI8DEVTYPE_KEYBOARD | (DI8DEVTYPEKEYBOARD_PCENH << 8);
    CopyKeyboardText(kInstance.tszInstanceName, sizeof(kInstance.tszInstanceName), "Keyboard");
    CopyKeyboardText(kInstance.tszProductName, sizeof(kInstance.tszProductName), "Keyboard");
    return kInstance;
}

// Compares the address, not the contents, so a copy of c_dfDIKeyboard is refused. GetDeviceState
// leans on this, since the hub's copy is laid out for that one format.
bool SdlKeyboardDevice::AcceptsFormat(const DIDATAFORMAT* pFormat) const
{
    return pFormat == &c_dfDIKeyboard;
}

HRESULT SdlKeyboardDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags)
{
    if (!pCallback)
        return DIERR_INVALIDPARAM;
    if (!FilterAdmits(dwFlags, DIDFT_PSHBUTTON))
        return DI_OK;
    for (uint32_t uiScan = 1; uiScan < 256; ++uiScan)
    {
        // A scan code without an SDL key yields 0 and is left out, so the listed offsets have
        // gaps.
        const int iHostKey = HostKeyFromScanCode(static_cast<uint8_t>(uiScan));
        if (iHostKey == 0)
            continue;
        DIDEVICEOBJECTINSTANCEA kObject;
        kObject.guidType = GUID_Key;
        kObject.dwOfs = uiScan;
        kObject.dwType = DIDFT_PSHBUTTON | DIDFT_MakeInstance(uiScan);
        const char* pcName = SDL_GetScancodeName(static_cast<SDL_Scancode>(iHostKey));
        // SDL gives an empty name for keys it cannot name; those get their scan code as a label.
        if (pcName && pcName[0])
            CopyKeyboardText(kObject.tszName, sizeof(kObject.tszName), pcName);
        else
            std::snprintf(kObject.tszName, sizeof(kObject.tszName), "Key 0x%02X", uiScan);
        if (pCallback(&kObject, pvRef) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT SdlKeyboardDevice::GetDeviceState(uint32_t cbData, void* pvData)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!pvData || !m_pkFormat || cbData != m_pkFormat->dwDataSize)
        return DIERR_INVALIDPARAM;
    const HRESULT hrReadable = CheckReadable();
    if (Failed(hrReadable))
        return hrReadable;
    // The copy uses up the hub's record of short taps, so a second read straight after may no
    // longer show a key that was tapped.
    m_spHub->CopyKeyState(static_cast<uint8_t*>(pvData));
    return DI_OK;
}
}  // namespace dinput
