/*
 * Answers display mode queries and checks device creation requests for a Direct3D object that
 * counts its references. Modes come from FindAdapterModes and FindDesktopMode, and a null result
 * from either makes the query fail or count zero.
 */
#include "platform/gfx/d3d/D3DDirect3DBase.h"

#include <algorithm>

namespace d3d9
{
uint32_t D3DDirect3DBase::Release()
{
    // Kept in a local because the member is gone once the object deletes itself.
    const uint32_t uiCount = --m_uiRefs;
    if (uiCount == 0)
        delete this;
    return uiCount;
}

UINT D3DDirect3DBase::GetAdapterModeCount(UINT uiAdapter, D3DFORMAT eFormat)
{
    const std::vector<D3DDISPLAYMODE>* pkModes = FindAdapterModes(uiAdapter);
    if (pkModes == nullptr)
        return 0;
    return static_cast<UINT>(std::count_if(pkModes->begin(), pkModes->end(),
                                           [eFormat](const D3DDISPLAYMODE& kMode) { return kMode.Format == eFormat; }));
}

// uiMode counts only modes of the asked format, so valid values run from 0 to GetAdapterModeCount
// - 1. For a list of formats A, B, A, asking for A with uiMode 1 skips B and returns the third
// entry.
HRESULT D3DDirect3DBase::EnumAdapterModes(UINT uiAdapter, D3DFORMAT eFormat, UINT uiMode, D3DDISPLAYMODE* pMode)
{
    const std::vector<D3DDISPLAYMODE>* pkModes = FindAdapterModes(uiAdapter);
    if (pkModes == nullptr || pMode == nullptr)
        return D3DERR_INVALIDCALL;
    UINT uiIndex = 0;
    for (const D3DDISPLAYMODE& kMode : *pkModes)
    {
        if (kMode.Format != eFormat)
            continue;
        if (uiIndex++ == uiMode)
        {
            *pMode = kMode;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT D3DDirect3DBase::GetAdapterDisplayMode(UINT uiAdapter, D3DDISPLAYMODE* pMode)
{
    const D3DDISPLAYMODE* pkDesktop = FindDesktopMode(uiAdapter);
    if (pkDesktop == nullptr || pMode == nullptr)
        return D3DERR_INVALIDCALL;
    *pMode = *pkDesktop;
    return D3D_OK;
}

HRESULT D3DDirect3DBase::CheckDeviceRequest(DWORD dwBehaviorFlags, D3DPRESENT_PARAMETERS& kParameters)
{
    const DWORD uiProcessing = dwBehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                  D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one processing flag must be set; none, or two together, is refused before the back
    // buffer count is looked at.
    if (uiProcessing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && uiProcessing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        uiProcessing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if (kParameters.BackBufferCount > 3)
    {
        // The platform lowers an impossible count and fails; the caller may try again.
        kParameters.BackBufferCount = 3;
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
} // namespace d3d9
