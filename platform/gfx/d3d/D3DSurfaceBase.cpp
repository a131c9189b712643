/*
 * Keeps a surface's description and the CPU memory behind its locks. LockMemory makes the memory
 * on first use, hands out a pointer into it and sets the locked flag; EndLock clears the flag and
 * tells the caller whether a lock was open. EndLock leaves the memory in place, so the written
 * contents are still there for the code that ends the lock.
 */
#include "platform/gfx/d3d/D3DSurfaceBase.h"

#include "platform/gfx/d3d/D3DValueCopy.h"

namespace d3d9
{
D3DSurfaceBase::D3DSurfaceBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, const D3DSURFACE_DESC& kDesc,
                               uint32_t uiProgramRefs)
    : DeviceResource(std::move(spRegistry), kDesc.Pool, uiProgramRefs), m_kDesc(kDesc)
{
}

D3DSURFACE_DESC D3DSurfaceBase::MakeDesc(D3DFORMAT eFormat, DWORD uiUsage, D3DPOOL ePool, UINT uiWidth, UINT uiHeight,
                                         D3DMULTISAMPLE_TYPE eSamples, DWORD uiQuality)
{
    D3DSURFACE_DESC kDesc;
    kDesc.Format = eFormat;
    kDesc.Type = D3DRTYPE_SURFACE;
    kDesc.Usage = uiUsage;
    kDesc.Pool = ePool;
    kDesc.MultiSampleType = eSamples;
    kDesc.MultiSampleQuality = uiQuality;
    kDesc.Width = uiWidth;
    kDesc.Height = uiHeight;
    return kDesc;
}

HRESULT D3DSurfaceBase::GetDesc(D3DSURFACE_DESC* pDesc) { return D3DCopyOut(m_kDesc, pDesc); }

HRESULT D3DSurfaceBase::LockMemory(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, size_t uiPitch,
                                   size_t uiRowCount, uint32_t uiBlockEdge, uint32_t uiBlockBytes)
{
    if (pLockedRect == nullptr || m_bLocked || uiBlockEdge == 0)
        return D3DERR_INVALIDCALL;
    // Sized from the pitch and row count of the call that finds it empty; later calls reuse it as
    // it is, so they must pass the same layout.
    if (m_kBits.empty())
        m_kBits.assign(uiPitch * uiRowCount, 0);
    size_t uiOffset = 0;
    if (pRect)
    {
        if (pRect->left < 0 || pRect->top < 0 || pRect->right > static_cast<int32_t>(m_kDesc.Width) ||
            pRect->bottom > static_cast<int32_t>(m_kDesc.Height) || pRect->left >= pRect->right ||
            pRect->top >= pRect->bottom)
            return D3DERR_INVALIDCALL;
        const size_t uiRow = static_cast<size_t>(pRect->top) / uiBlockEdge;
        const size_t uiColumn = static_cast<size_t>(pRect->left) / uiBlockEdge;
        // With 4x4 blocks of 8 bytes and a pitch of 32, left 8 and top 4 give row 1, column 2 and
        // offset 32 + 16 = 48.
        uiOffset = uiRow * uiPitch + uiColumn * uiBlockBytes;
    }
    pLockedRect->Pitch = static_cast<int32_t>(uiPitch);
    pLockedRect->pBits = m_kBits.data() + uiOffset;
    m_bLocked = true;
    return D3D_OK;
}

bool D3DSurfaceBase::EndLock()
{
    if (!m_bLocked)
        return false;
    m_bLocked = false;
    return true;
}
} // namespace d3d9
