/*
 * Keeps the state that the SDL-backed devices share and decides when their input may be read. A
 * device needs a data format or an action map before Acquire succeeds, and its format, cooperative
 * level and buffer size can change only while it is not acquired. Events queue up through
 * PushEvent and leave through GetDeviceData, oldest first. Losing the focus ends a foreground
 * acquisition, and the caller must then acquire again. The public calls that touch this state take
 * the hub's lock, while the protected helpers rely on their caller holding it.
 */
#include "platform/input/SdlInputDevice.h"

#include "platform/input/SdlInputHub.h"

#include <algorithm>
#include <mutex>

namespace dinput
{
namespace
{
bool IsValidCooperation(uint32_t dwFlags)
{
    // Exactly one flag of each pair must be set: 0x5 (exclusive, foreground) passes, while 0x3
    // fails because it names both access modes and no place. Other bits are ignored.
    const uint32_t uiAccess = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const uint32_t uiPlace = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    return (uiAccess == DISCL_EXCLUSIVE || uiAccess == DISCL_NONEXCLUSIVE) &&
           (uiPlace == DISCL_FOREGROUND || uiPlace == DISCL_BACKGROUND);
}
}  // namespace

SdlInputDevice::SdlInputDevice(std::shared_ptr<SdlInputHub> spHub, const DIDEVICEINSTANCEA& kInstance)
    : m_spHub(std::move(spHub)), m_kInstance(kInstance)
{
    m_spHub->Register(this);
}

SdlInputDevice::~SdlInputDevice()
{
    // The hub keeps raw pointers, so the device must leave its list before it goes away. m_spHub
    // is still held here, which keeps the hub alive for the call.
    m_spHub->Unregister(this);
}

uint32_t SdlInputDevice::AddRef()
{
    return ++m_uiRefCount;
}

uint32_t SdlInputDevice::Release()
{
    const uint32_t uiCount = --m_uiRefCount;
    if (uiCount == 0)
        delete this;
    return uiCount;
}

HRESULT SdlInputDevice::GetDeviceInfo(DIDEVICEINSTANCEA* pInstance)
{
    if (!pInstance)
        return DIERR_INVALIDPARAM;
    *pInstance = m_kInstance;
    return DI_OK;
}

HRESULT SdlInputDevice::SetDataFormat(const DIDATAFORMAT* pFormat)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!pFormat || !AcceptsFormat(pFormat))
        return DIERR_INVALIDPARAM;
    if (m_bAcquired)
        return DIERR_ACQUIRED;
    // Only the address is kept, so the format must outlive its use here. It also replaces any
    // action map.
    m_pkFormat = pFormat;
    m_bActionMapped = false;
    return DI_OK;
}

HRESULT SdlInputDevice::SetCooperativeLevel(void* pWindow, uint32_t dwFlags)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!IsValidCooperation(dwFlags))
        return DIERR_INVALIDPARAM;
    if ((dwFlags & DISCL_FOREGROUND) && !pWindow)
        return DIERR_INVALIDHANDLE;
    if (m_bAcquired)
        return DIERR_ACQUIRED;
    // Exclusive access is granted as shared access: nothing else on this platform reads the
    // devices through this layer.
    m_uiCooperation = dwFlags;
    return DI_OK;
}

HRESULT SdlInputDevice::SetProperty(DIPROPID propId, const DIPROPHEADER* pHeader)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    // The full DIPROPDWORD size is required because the header is cast to that type below to read
    // dwData.
    if (!pHeader || pHeader->dwHeaderSize != sizeof(DIPROPHEADER) || pHeader->dwSize != sizeof(DIPROPDWORD) ||
        pHeader->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    if (propId != DIPROP_BUFFERSIZE)
        return DIERR_UNSUPPORTED;
    if (m_bAcquired)
        return DIERR_ACQUIRED;
    m_uiBufferSize = reinterpret_cast<const DIPROPDWORD*>(pHeader)->dwData;
    // Shrinking drops the newest events and keeps the oldest, as a full buffer does in PushEvent.
    while (m_kEvents.size() > m_uiBufferSize)
        m_kEvents.pop_back();
    return DI_OK;
}

HRESULT SdlInputDevice::Acquire()
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!HasFormat())
        return DIERR_INVALIDPARAM;
    // Asked before the m_bAcquired test, so a device that fails this check is refused even if it
    // still counts as acquired.
    const HRESULT hrAttached = CheckAttached();
    if (Failed(hrAttached))
        return hrAttached;
    if (m_bAcquired)
        return DI_NOEFFECT;
    // Only foreground devices need the focus; background ones can be acquired without it.
    if ((m_uiCooperation & DISCL_FOREGROUND) && !m_spHub->HasFocus())
        return DIERR_OTHERAPPHASPRIO;
    m_bAcquired = true;
    m_bLost = false;
    m_bOverflow = false;
    m_kEvents.clear();
    // Runs last, so the derived class starts from an acquired device with an empty buffer.
    OnAcquired();
    return DI_OK;
}

HRESULT SdlInputDevice::Unacquire()
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    m_bLost = false;
    if (!m_bAcquired)
        return DI_NOEFFECT;
    m_bAcquired = false;
    m_kEvents.clear();
    m_bOverflow = false;
    return DI_OK;
}

HRESULT SdlInputDevice::CheckReadable()
{
    if (m_bAcquired)
        return DI_OK;
    if (m_bLost)
    {
        // The loss is reported once: after a focus loss the first read gets DIERR_INPUTLOST, the
        // next DIERR_NOTACQUIRED. Poll and GetDeviceData share this flag, so whichever comes first
        // uses it up.
        m_bLost = false;
        return DIERR_INPUTLOST;
    }
    return DIERR_NOTACQUIRED;
}

void SdlInputDevice::LoseAcquisition()
{
    if (!m_bAcquired)
        return;
    // Unlike Unacquire, this sets m_bLost, so the next read can tell a loss from a deliberate
    // release.
    m_bAcquired = false;
    m_bLost = true;
    m_kEvents.clear();
    m_bOverflow = false;
}

void SdlInputDevice::OnFocusLost()
{
    if (m_uiCooperation & DISCL_FOREGROUND)
        LoseAcquisition();
}

void SdlInputDevice::PushEvent(const DIDEVICEOBJECTDATA& kEvent)
{
    if (m_kEvents.size() >= m_uiBufferSize)
    {
        m_bOverflow = true;
        return;
    }
    m_kEvents.push_back(kEvent);
}

HRESULT SdlInputDevice::GetDeviceData(uint32_t cbObjectData, DIDEVICEOBJECTDATA* rgdod, uint32_t* pdwInOut, uint32_t dwFlags)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!pdwInOut || cbObjectData != sizeof(DIDEVICEOBJECTDATA))
        return DIERR_INVALIDPARAM;
    if (!HasFormat())
        return DIERR_INVALIDPARAM;
    if (m_uiBufferSize == 0)
        return DIERR_NOTBUFFERED;
    const HRESULT hrReadable = CheckReadable();
    if (Failed(hrReadable))
        return hrReadable;

    const size_t uiWanted = *pdwInOut;
    // With 5 events queued and 3 wanted, 3 are copied and 2 stay for the next call. INFINITE_COUNT
    // exceeds any real queue and so takes everything.
    const size_t uiCount = std::min(uiWanted, m_kEvents.size());
    // A null rgdod copies nothing: with INFINITE_COUNT it empties the buffer, and with DIGDD_PEEK
    // it only counts.
    if (rgdod)
        std::copy(m_kEvents.begin(), m_kEvents.begin() + static_cast<std::ptrdiff_t>(uiCount), rgdod);
    else if (uiWanted != INFINITE_COUNT && !(dwFlags & DIGDD_PEEK))
        return DIERR_INVALIDPARAM;
    if (!(dwFlags & DIGDD_PEEK))
        m_kEvents.erase(m_kEvents.begin(), m_kEvents.begin() + static_cast<std::ptrdiff_t>(uiCount));
    *pdwInOut = static_cast<uint32_t>(uiCount);

    // Read before the reset so that the overflow is reported once; a peek leaves it pending.
    // DI_BUFFEROVERFLOW is 1 and passes Succeeded, so callers must compare for it explicitly.
    const bool bOverflow = m_bOverflow;
    if (!(dwFlags & DIGDD_PEEK))
        m_bOverflow = false;
    return bOverflow ? DI_BUFFEROVERFLOW : DI_OK;
}

HRESULT SdlInputDevice::GetDeviceState(uint32_t cbData, void* pvData)
{
    return DIERR_INVALIDPARAM;
}

HRESULT SdlInputDevice::Poll()
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    const HRESULT hrReadable = CheckReadable();
    // DI_NOEFFECT counts as success: events arrive through the hub, so there is nothing to fetch
    // here.
    return Failed(hrReadable) ? hrReadable : DI_NOEFFECT;
}

HRESULT SdlInputDevice::BuildActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags)
{
    return DIERR_UNSUPPORTED;
}

HRESULT SdlInputDevice::SetActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags)
{
    return DIERR_UNSUPPORTED;
}
}  // namespace dinput
