/*
 * Implements the memory-backed vertex and index buffers and the vertex declaration. A successful
 * lock hands out a pointer into the byte vector and records its range and flags; the matching
 * unlock passes these to OnUnlock, where a derived buffer acts on the bytes. Only one lock can be
 * open at a time. The lock count links locking to the index buffer's remembered index range, which
 * holds only while the count stands still.
 */
#include "platform/gfx/d3d/D3DBufferBase.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{
D3DBufferStore::D3DBufferStore(std::shared_ptr<DeviceResourceRegistry> spRegistry, D3DPOOL ePool, DWORD uiUsage,
                               UINT uiSize)
    : DeviceResource(std::move(spRegistry), ePool, 1), m_kBytes(uiSize, 0), m_uiUsage(uiUsage)
{
}

HRESULT D3DBufferStore::LockBytes(UINT uiOffset, UINT uiSize, void** ppbData, DWORD dwFlags)
{
    if (!ppbData)
        return D3DERR_INVALIDCALL;
    *ppbData = nullptr;
    const uint64_t uiTotal = m_kBytes.size();
    if (m_bLocked || uiOffset > uiTotal)
        return D3DERR_INVALIDCALL;
    // Size 0 means everything from the offset to the end: offset 40 in a 100-byte buffer locks 60
    // bytes. An offset equal to the buffer size passes too and locks nothing.
    if (uiSize == 0)
        uiSize = static_cast<UINT>(uiTotal - uiOffset);
    // The sum is taken in 64 bits because it could wrap in 32: offset 16 with size 0xFFFFFFF8
    // would come out as 8 and pass.
    if (static_cast<uint64_t>(uiOffset) + uiSize > uiTotal)
        return D3DERR_INVALIDCALL;
    m_bLocked = true;
    ++m_uiLockCount;
    m_uiLockOffset = uiOffset;
    m_uiLockSize = uiSize;
    m_uiLastLockFlags = dwFlags;
    *ppbData = m_kBytes.data() + uiOffset;
    return D3D_OK;
}

HRESULT D3DBufferStore::UnlockBytes()
{
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    // The flag is cleared before the hook runs, so OnUnlock sees the buffer as unlocked.
    m_bLocked = false;
    OnUnlock(m_uiLockOffset, m_uiLockSize, m_uiLastLockFlags);
    return D3D_OK;
}

D3DVertexBufferBase::D3DVertexBufferBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, UINT uiLength,
                                         DWORD uiUsage, DWORD uiFVF, D3DPOOL ePool)
    : D3DBufferStore(std::move(spRegistry), ePool, uiUsage, uiLength), m_uiFVF(uiFVF)
{
}

HRESULT D3DVertexBufferBase::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    pDesc->Format = D3DFMT_VERTEXDATA;
    pDesc->Type = D3DRTYPE_VERTEXBUFFER;
    pDesc->Usage = GetUsage();
    pDesc->Pool = GetPool();
    pDesc->Size = GetSize();
    pDesc->FVF = m_uiFVF;
    return D3D_OK;
}

D3DIndexBufferBase::D3DIndexBufferBase(std::shared_ptr<DeviceResourceRegistry> spRegistry, UINT uiLength,
                                       DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool)
    : D3DBufferStore(std::move(spRegistry), ePool, uiUsage, uiLength), m_eFormat(eFormat)
{
}

HRESULT D3DIndexBufferBase::GetDesc(D3DINDEXBUFFER_DESC* pDesc)
{
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    pDesc->Format = m_eFormat;
    pDesc->Type = D3DRTYPE_INDEXBUFFER;
    pDesc->Usage = GetUsage();
    pDesc->Pool = GetPool();
    pDesc->Size = GetSize();
    return D3D_OK;
}
uint32_t D3DVertexDeclarationBase::Release()
{
    // The count is copied to a local because the member is gone once the object deletes itself.
    const uint32_t uiCount = --m_uiRefs;
    if (uiCount == 0)
        delete this;
    return uiCount;
}

HRESULT D3DVertexDeclarationBase::GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* puiCount)
{
    // The reported count includes the end marker, so three elements give 4. A caller can pass null
    // elements first to learn how much room the array needs, since nothing here checks its size.
    if (!puiCount)
        return D3DERR_INVALIDCALL;
    *puiCount = static_cast<UINT>(m_kElements.size() + 1);
    if (pElements)
    {
        std::copy(m_kElements.begin(), m_kElements.end(), pElements);
        pElements[m_kElements.size()] = D3DDECL_END();
    }
    return D3D_OK;
}

const D3DVERTEXELEMENT9* D3DVertexDeclarationBase::Find(uint8_t ucUsage, uint8_t ucIndex) const
{
    for (const D3DVERTEXELEMENT9& kElement : m_kElements)
        if (kElement.Stream == 0 && kElement.Usage == ucUsage && kElement.UsageIndex == ucIndex)
            return &kElement;
    return nullptr;
}
void D3DIndexBufferBase::GetIndexRange(UINT uiStart, UINT uiCount, uint32_t& ruiMin, uint32_t& ruiMax)
{
    IndexRange& kLast = m_kLastRange;
    // The initial lock count of all ones matches no real count, so the first call always scans.
    // The count moves when a lock starts, not when it ends, so a range must not be asked for while
    // the buffer is locked: it would be kept although the bytes may still change.
    if (kLast.uiLockCount != GetLockCount() || kLast.uiStart != uiStart || kLast.uiCount != uiCount)
    {
        const UINT uiSize = GetIndexSize();
        const uint8_t* pucIndices = GetBytes().data() + static_cast<size_t>(uiStart) * uiSize;
        // These starting values give way to the first index read; a count of 0 returns them
        // unchanged, with the minimum above the maximum.
        uint32_t uiMin = UINT32_MAX, uiMax = 0;
        for (UINT i = 0; i < uiCount; ++i)
        {
            uint32_t uiIndex = 0;
            if (uiSize == 2)
            {
                uint16_t usIndex;
                std::memcpy(&usIndex, pucIndices + 2 * static_cast<size_t>(i), 2);
                uiIndex = usIndex;
            }
            else
            {
                std::memcpy(&uiIndex, pucIndices + 4 * static_cast<size_t>(i), 4);
            }
            uiMin = std::min(uiMin, uiIndex);
            uiMax = std::max(uiMax, uiIndex);
        }
        kLast = IndexRange{GetLockCount(), uiStart, uiCount, uiMin, uiMax};
    }
    ruiMin = kLast.uiMin;
    ruiMax = kLast.uiMax;
}
} // namespace d3d9
