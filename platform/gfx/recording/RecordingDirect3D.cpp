/*
 * Answers Direct3D 9 start-up questions from a shared RecordingMachine and hands out
 * RecordingDevices. Each public entry point first writes one log line, so refused calls are logged
 * too, and then looks up the adapter or its capabilities. The lookups return null for an unknown
 * adapter or an absent device type, and the callers turn that null into an error code. The format
 * questions go on to the machine's replaceable check functions, while mode questions go to the
 * D3DDirect3DBase versions. CreateDevice runs its checks in a fixed order and builds a device only
 * when all have passed.
 */
#include "platform/gfx/recording/RecordingDirect3D.h"

#include "platform/gfx/recording/RecordingDevice.h"

#include <string>

namespace d3d9
{
// Shares ownership of the machine, so it lives at least as long as this object. The pointer must
// not be null, because the other methods dereference it unchecked.
RecordingDirect3D::RecordingDirect3D(std::shared_ptr<RecordingMachine> spMachine)
    : m_spMachine(std::move(spMachine))
{
}

// The pointer leads into the machine's adapter vector: adding or removing adapters invalidates it,
// so callers use it at once and do not store it.
const RecordingAdapter* RecordingDirect3D::FindAdapter(UINT uiAdapter) const
{
    // Valid ordinals run from 0 to size - 1. With one adapter, ordinal 1 already gives null.
    if (uiAdapter >= m_spMachine->m_kAdapters.size())
        return nullptr;
    return &m_spMachine->m_kAdapters[uiAdapter];
}

// Overrides a base-class lookup. The list holds the modes of all formats together, so a reader
// interested in one format has to filter it.
const std::vector<D3DDISPLAYMODE>* RecordingDirect3D::FindAdapterModes(UINT uiAdapter) const
{
    const RecordingAdapter* pkAdapter = FindAdapter(uiAdapter);
    return pkAdapter ? &pkAdapter->kModes : nullptr;
}

const D3DDISPLAYMODE* RecordingDirect3D::FindDesktopMode(UINT uiAdapter) const
{
    const RecordingAdapter* pkAdapter = FindAdapter(uiAdapter);
    return pkAdapter ? &pkAdapter->kDesktopMode : nullptr;
}

// A null result covers three cases: the ordinal is out of range, the HAL or REF device is switched
// off on that adapter, or the type is neither of these two. Callers don't distinguish them.
const D3DCAPS9* RecordingDirect3D::FindCaps(UINT uiAdapter, D3DDEVTYPE eType) const
{
    const RecordingAdapter* pkAdapter = FindAdapter(uiAdapter);
    if (pkAdapter == nullptr)
        return nullptr;
    if (eType == D3DDEVTYPE_HAL)
        return pkAdapter->bHalPresent ? &pkAdapter->kHalCaps : nullptr;
    if (eType == D3DDEVTYPE_REF)
        return pkAdapter->bRefPresent ? &pkAdapter->kRefCaps : nullptr;
    return nullptr;
}

UINT RecordingDirect3D::GetAdapterCount()
{
    m_spMachine->Record("GetAdapterCount()");
    // Read from the vector on each call, so a change to m_kAdapters shows in the next answer.
    return static_cast<UINT>(m_spMachine->m_kAdapters.size());
}

// The flags are logged but do not affect the answer. On failure the caller's structure is left as
// it was.
HRESULT RecordingDirect3D::GetAdapterIdentifier(UINT uiAdapter, DWORD dwFlags, D3DADAPTER_IDENTIFIER9* pIdentifier)
{
    m_spMachine->Record("GetAdapterIdentifier(" + std::to_string(uiAdapter) + "," + std::to_string(dwFlags) + ")");
    const RecordingAdapter* pkAdapter = FindAdapter(uiAdapter);
    if (pkAdapter == nullptr || pIdentifier == nullptr || pkAdapter->bIdentifierFails)
        return D3DERR_INVALIDCALL;
    *pIdentifier = pkAdapter->kIdentifier;
    return D3D_OK;
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT uiAdapter, D3DFORMAT eFormat)
{
    m_spMachine->Record("GetAdapterModeCount(" + std::to_string(uiAdapter) + "," + std::to_string(eFormat) + ")");
    // The qualified name calls the base version directly. An unqualified call would be dispatched
    // back to this override and recurse without end.
    return D3DDirect3DBase::GetAdapterModeCount(uiAdapter, eFormat);
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT uiAdapter, D3DFORMAT eFormat, UINT uiMode, D3DDISPLAYMODE* pMode)
{
    m_spMachine->Record("EnumAdapterModes(" + std::to_string(uiAdapter) + "," + std::to_string(eFormat) + "," +
                        std::to_string(uiMode) + ")");
    return D3DDirect3DBase::EnumAdapterModes(uiAdapter, eFormat, uiMode, pMode);
}

// Only the logging is added here; the result and the treatment of pMode are those of the base
// version.
HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT uiAdapter, D3DDISPLAYMODE* pMode)
{
    m_spMachine->Record("GetAdapterDisplayMode(" + std::to_string(uiAdapter) + ")");
    return D3DDirect3DBase::GetAdapterDisplayMode(uiAdapter, pMode);
}

// Enumerations are logged as their numbers: a full-screen HAL query with X8R8G8B8 for both formats
// on adapter 0 reads "CheckDeviceType(0,1,22,22,0)".
HRESULT RecordingDirect3D::CheckDeviceType(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                           D3DFORMAT eBackBufferFormat, BOOL bWindowed)
{
    m_spMachine->Record("CheckDeviceType(" + std::to_string(uiAdapter) + "," + std::to_string(eDeviceType) + "," +
                        std::to_string(eAdapterFormat) + "," + std::to_string(eBackBufferFormat) + "," +
                        std::to_string(bWindowed) + ")");
    // An unknown adapter gives D3DERR_NOTAVAILABLE here, the same code as a missing device type,
    // and the check function is not called.
    if (FindCaps(uiAdapter, eDeviceType) == nullptr)
        return D3DERR_NOTAVAILABLE;
    // The check function receives no adapter ordinal, so one rule serves all adapters. It must be
    // set: calling an empty std::function throws. The BOOL becomes a bool by comparison with 0, so
    // every non-zero value counts as windowed.
    return m_spMachine->m_kDeviceTypeCheck(eDeviceType, eAdapterFormat, eBackBufferFormat, bWindowed != 0)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                             DWORD dwUsage, D3DRESOURCETYPE eResourceType, D3DFORMAT eCheckFormat)
{
    m_spMachine->Record("CheckDeviceFormat(" + std::to_string(uiAdapter) + "," + std::to_string(eDeviceType) + "," +
                        std::to_string(eAdapterFormat) + "," + std::to_string(dwUsage) + "," +
                        std::to_string(eResourceType) + "," + std::to_string(eCheckFormat) + ")");
    if (FindCaps(uiAdapter, eDeviceType) == nullptr)
        return D3DERR_NOTAVAILABLE;
    // The machine's function decides alone from here; the adapter ordinal is not passed to it.
    return m_spMachine->m_kFormatCheck(eDeviceType, eAdapterFormat, dwUsage, eResourceType, eCheckFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT uiAdapter, D3DDEVTYPE eDeviceType,
                                                      D3DFORMAT eSurfaceFormat, BOOL bWindowed,
                                                      D3DMULTISAMPLE_TYPE eMultiSampleType, DWORD* pQualityLevels)
{
    m_spMachine->Record("CheckDeviceMultiSampleType(" + std::to_string(uiAdapter) + "," +
                        std::to_string(eDeviceType) + "," + std::to_string(eSurfaceFormat) + "," +
                        std::to_string(bWindowed) + "," + std::to_string(eMultiSampleType) + ")");
    // Cleared before any test, so a refusal by the capability lookup leaves 0 levels and not the
    // caller's old value. The pointer is optional, and the check function is handed it even when
    // null.
    if (pQualityLevels)
        *pQualityLevels = 0;
    if (FindCaps(uiAdapter, eDeviceType) == nullptr)
        return D3DERR_NOTAVAILABLE;
    return m_spMachine->m_kMultisampleCheck(eDeviceType, eSurfaceFormat, bWindowed != 0, eMultiSampleType,
                                            pQualityLevels)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DFORMAT eAdapterFormat,
                                                  D3DFORMAT eRenderTargetFormat, D3DFORMAT eDepthStencilFormat)
{
    m_spMachine->Record("CheckDepthStencilMatch(" + std::to_string(uiAdapter) + "," + std::to_string(eDeviceType) +
                        "," + std::to_string(eAdapterFormat) + "," + std::to_string(eRenderTargetFormat) + "," +
                        std::to_string(eDepthStencilFormat) + ")");
    if (FindCaps(uiAdapter, eDeviceType) == nullptr)
        return D3DERR_NOTAVAILABLE;
    // Reached only when the device type exists, so a replacement function need not test for
    // presence.
    return m_spMachine->m_kDepthStencilMatch(eDeviceType, eAdapterFormat, eRenderTargetFormat, eDepthStencilFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT uiAdapter, D3DDEVTYPE eDeviceType, D3DCAPS9* pCaps)
{
    m_spMachine->Record("GetDeviceCaps(" + std::to_string(uiAdapter) + "," + std::to_string(eDeviceType) + ")");
    const D3DCAPS9* pkCaps = FindCaps(uiAdapter, eDeviceType);
    // Tested before the lookup result, so a null pCaps gives D3DERR_INVALIDCALL even if the
    // adapter is unknown too.
    if (pCaps == nullptr)
        return D3DERR_INVALIDCALL;
    if (pkCaps == nullptr)
        return D3DERR_NOTAVAILABLE;
    *pCaps = *pkCaps;
    // Stored capabilities are not tied to a position in the adapter list, so the ordinal is
    // written into the copy. The machine's own record stays unchanged.
    pCaps->AdapterOrdinal = uiAdapter;
    return D3D_OK;
}

// The focus window is neither logged nor used. The parameters are logged as the caller passed
// them, before the machine's creation function can change them.
HRESULT RecordingDirect3D::CreateDevice(UINT uiAdapter, D3DDEVTYPE eDeviceType, HWND hFocusWindow,
                                        DWORD dwBehaviorFlags, D3DPRESENT_PARAMETERS* pParameters,
                                        IDirect3DDevice9** ppDevice)
{
    if (pParameters)
        m_spMachine->Record("CreateDevice(" + std::to_string(uiAdapter) + "," + std::to_string(eDeviceType) +
                            ",0x" + [](DWORD v) {
                                // The widest 32-bit value needs eight hexadecimal digits and a
                                // terminator, so 16 characters are enough. There is no padding:
                                // flags of 64 are logged as 0x40.
                                char ac[16];
                                std::snprintf(ac, sizeof(ac), "%x", v);
                                return std::string(ac);
                            }(dwBehaviorFlags) + "," + RecordingDevice::DescribeParameters(*pParameters) + ")");
    else
        m_spMachine->Record("CreateDevice(" + std::to_string(uiAdapter) + "," + std::to_string(eDeviceType) + ")");
    // Both pointers are needed before anything is written. Past this point *ppDevice is null on
    // every failure, so the caller never sees a stale device pointer.
    if (ppDevice == nullptr || pParameters == nullptr)
        return D3DERR_INVALIDCALL;
    *ppDevice = nullptr;
    const D3DCAPS9* pkCaps = FindCaps(uiAdapter, eDeviceType);
    if (pkCaps == nullptr)
        return D3DERR_NOTAVAILABLE;
    // Any code other than D3D_OK ends the creation here, before the machine's own function is
    // asked.
    if (const HRESULT hr = CheckDeviceRequest(dwBehaviorFlags, *pParameters); hr != D3D_OK)
        return hr;
    if (m_spMachine->m_kCreateDevice)
    {
        // The function gets the caller's structure by reference, so its changes reach both the new
        // device and the caller. It must not add or remove adapters, because pkCaps points into
        // that vector.
        const HRESULT hr = m_spMachine->m_kCreateDevice(uiAdapter, eDeviceType, dwBehaviorFlags, *pParameters);
        if (Failed(hr))
            return hr;
    }
    D3DCAPS9 kCaps = *pkCaps;
    kCaps.AdapterOrdinal = uiAdapter;
    // Indexing without a range test is sound here, since a non-null pkCaps has already proved the
    // ordinal valid.
    const D3DDISPLAYMODE kDesktop = m_spMachine->m_kAdapters[uiAdapter].kDesktopMode;
    *ppDevice = new RecordingDevice(m_spMachine, this, kCaps, dwBehaviorFlags, *pParameters, kDesktop);
    return D3D_OK;
}
} // namespace d3d9
