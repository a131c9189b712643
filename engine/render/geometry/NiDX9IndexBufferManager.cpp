/*
 * Makes and fills 16-bit index buffers, reusing an existing one when Fits accepts it. PackBuffer
 * copies a caller's indices into a buffer that the caller keeps, while the two Resize methods
 * generate indices for point quads and line segments into buffers held by the manager. Those two
 * are shared from call to call, so a later call may replace or rewrite what an earlier one
 * returned. Failures give null, and the generated buffers are then dropped so that the next call
 * starts afresh.
 */
#include "engine/render/geometry/NiDX9IndexBufferManager.h"

#include "engine/core/system/NiSystem.h"

#include <cstring>

using namespace d3d9;

namespace
{
// Points whose quad corners all have 16-bit indices; vertices of a line strip likewise.
constexpr uint32_t kMaxQuadPoints = 65536 / 4;
constexpr uint32_t kMaxLineVertices = 65536;

// A new INDEX16 buffer of the size, or null after the create-failure messages.
IDirect3DIndexBuffer9* CreateIndexBuffer16(IDirect3DDevice9* pkDevice, uint32_t uiSize, DWORD uiUsage, D3DPOOL ePool,
                                           const char* pcFailure)
{
    IDirect3DIndexBuffer9* pkBuffer = nullptr;
    if (Failed(pkDevice->CreateIndexBuffer(uiSize, uiUsage, D3DFMT_INDEX16, ePool, &pkBuffer, nullptr)) || !pkBuffer)
    {
        EngineDebugOutput("NiDX9IndexBufferManager::CreateIndexBuffer FAILED");
        EngineDebugOutput("%s", pcFailure);
        return nullptr;
    }
    return pkBuffer;
}
} // namespace

NiDX9IndexBufferManager::~NiDX9IndexBufferManager()
{
    // The device keeps a reference to the index buffer bound to it, so it is unbound first to let
    // the releases below free the buffers.
    if (m_kDevice)
        m_kDevice->SetIndices(nullptr);
    m_kPointBuffer.Reset();
    m_kLineBuffer.Reset();
}

bool NiDX9IndexBufferManager::Fits(IDirect3DIndexBuffer9* pkBuffer, uint32_t uiSize, DWORD uiUsage, D3DPOOL ePool)
{
    if (!pkBuffer)
        return false;
    D3DINDEXBUFFER_DESC kDesc;
    if (Failed(pkBuffer->GetDesc(&kDesc)))
        return false;
    // Usage and pool must match exactly, but the size may be larger, so a buffer serves smaller
    // requests without being remade.
    return kDesc.Format == D3DFMT_INDEX16 && kDesc.Type == D3DRTYPE_INDEXBUFFER && kDesc.Usage == uiUsage &&
           kDesc.Pool == ePool && kDesc.Size >= uiSize;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::PackBuffer(const uint16_t* pusIndices, uint32_t uiIndexCount,
                                                           uint32_t uiCapacity, IDirect3DIndexBuffer9* pkExisting,
                                                           uint32_t& uiSizeOut, D3DPOOL ePool, DWORD uiUsage)
{
    // The count comes from geometry data: it must fit the capacity, and the byte size 32 bits.
    if (!m_kDevice || !pusIndices || uiCapacity == 0 || uiIndexCount > uiCapacity || uiCapacity > 0x7FFFFFFFu)
        return nullptr;
    // Two bytes per index: a capacity of 100 gives 200 bytes, and the largest accepted capacity
    // gives 0xFFFFFFFE, which still fits 32 bits.
    const uint32_t uiSize = uiCapacity * 2;
    IDirect3DIndexBuffer9* pkBuffer = pkExisting;
    // An existing buffer that does not fit is not released here; the caller still owns it and has
    // to deal with it when a different pointer comes back.
    const bool bNew = !Fits(pkExisting, uiSize, uiUsage, ePool);
    if (bNew)
    {
        pkBuffer = CreateIndexBuffer16(m_kDevice.Get(), uiSize, uiUsage, ePool,
                                       "NiDX9IndexBufferManager::PackBuffer> Failed to create index buffer\n");
        if (!pkBuffer)
            return nullptr;
        // Written only when a buffer is made; on reuse the caller's value stands.
        uiSizeOut = uiSize;
    }
    // With no indices the buffer is returned unlocked, because a lock size of 0 means the whole
    // buffer to Direct3D. Only the indices present are locked and copied, so the rest of the
    // capacity keeps its old contents.
    if (uiIndexCount != 0)
    {
        void* pvData = nullptr;
        if (Failed(pkBuffer->Lock(0, uiIndexCount * 2, &pvData, 0)) || !pvData)
        {
            EngineDebugOutput("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n");
            pkBuffer->Unlock();
            // Only a buffer made here is ours to release; the existing one stays the caller's.
            if (bNew)
                pkBuffer->Release();
            return nullptr;
        }
        std::memcpy(pvData, pusIndices, static_cast<size_t>(uiIndexCount) * 2);
        pkBuffer->Unlock();
    }
    return pkBuffer;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempPointConnectivity(uint32_t uiPointCount, bool bRefill,
                                                                            DWORD uiUsage, D3DPOOL ePool)
{
    // At the limit of 16384 points the last corner is 4 * 16383 + 3 = 65535, the highest 16-bit
    // index.
    if (!m_kDevice || uiPointCount == 0 || uiPointCount > kMaxQuadPoints)
        return nullptr;
    // Six indices of two bytes for each point's two triangles.
    const uint32_t uiSize = uiPointCount * 12;
    // The pattern depends only on the position in the buffer, so one filled for more points is
    // already right for fewer. It is written again only when asked for or when the buffer is new.
    bool bFill = bRefill;
    if (!Fits(m_kPointBuffer.Get(), uiSize, uiUsage, ePool))
    {
        // The old buffer goes before the new one is made, so a failed creation leaves no buffer
        // and a recorded size of 0.
        m_kPointBuffer.Reset();
        m_uiPointBufferSize = 0;
        IDirect3DIndexBuffer9* pkBuffer = CreateIndexBuffer16(
            m_kDevice.Get(), uiSize, uiUsage, ePool,
            "NiDX9IndexBufferManager::ResizeTempPointConnectivity> Failed to create index buffer\n");
        if (!pkBuffer)
            return nullptr;
        m_kPointBuffer.Reset(pkBuffer);
        m_uiPointBufferSize = uiSize;
        bFill = true;
    }
    if (bFill)
    {
        void* pvData = nullptr;
        if (Failed(m_kPointBuffer->Lock(0, uiSize, &pvData, 0)) || !pvData)
        {
            EngineDebugOutput("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n");
            m_kPointBuffer->Unlock();
            // A buffer left here unfilled would pass Fits on the next call and be returned without
            // its indices, so it is dropped.
            m_kPointBuffer.Reset();
            m_uiPointBufferSize = 0;
            return nullptr;
        }
        auto* pusIndices = static_cast<uint16_t*>(pvData);
        for (uint32_t i = 0; i < uiPointCount; ++i)
        {
            // Point 2 has base 8 and gets 8, 9, 10 and 8, 10, 11: two triangles sharing the
            // diagonal from corner 0 to corner 2.
            const auto usBase = static_cast<uint16_t>(4 * i);
            uint16_t* pusQuad = pusIndices + 6 * i;
            pusQuad[0] = usBase;
            pusQuad[1] = static_cast<uint16_t>(usBase + 1);
            pusQuad[2] = static_cast<uint16_t>(usBase + 2);
            pusQuad[3] = usBase;
            pusQuad[4] = static_cast<uint16_t>(usBase + 2);
            pusQuad[5] = static_cast<uint16_t>(usBase + 3);
        }
        m_kPointBuffer->Unlock();
    }
    return m_kPointBuffer.Get();
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempLineConnectivity(uint32_t uiVertexCount,
                                                                           const uint8_t* pucFlags,
                                                                           uint32_t& uiIndexCountOut, DWORD uiUsage,
                                                                           D3DPOOL ePool)
{
    if (!m_kDevice || uiVertexCount == 0 || !pucFlags || uiVertexCount > kMaxLineVertices)
        return nullptr;
    // Each vertex starts at most one segment of two indices, four bytes, so the writes below
    // cannot pass the end: 5 vertices write at most 20 of 24 bytes.
    const uint32_t uiSize = uiVertexCount * 4 + 4;
    if (!Fits(m_kLineBuffer.Get(), uiSize, uiUsage, ePool))
    {
        m_kLineBuffer.Reset();
        m_uiLineBufferSize = 0;
        IDirect3DIndexBuffer9* pkBuffer = CreateIndexBuffer16(
            m_kDevice.Get(), uiSize, uiUsage, ePool,
            "NiDX9IndexBufferManager::ResizeTempLineConnectivity> Failed to create index buffer\n");
        if (!pkBuffer)
            return nullptr;
        m_kLineBuffer.Reset(pkBuffer);
        m_uiLineBufferSize = uiSize;
    }
    // Unlike the point pattern, the indices depend on the caller's flags, so they are rewritten on
    // every call. The early returns above leave the count untouched.
    uiIndexCountOut = 0;
    void* pvData = nullptr;
    if (Failed(m_kLineBuffer->Lock(0, uiSize, &pvData, 0)) || !pvData)
    {
        EngineDebugOutput("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n");
        m_kLineBuffer->Unlock();
        m_kLineBuffer.Reset();
        m_uiLineBufferSize = 0;
        return nullptr;
    }
    auto* pusIndices = static_cast<uint16_t*>(pvData);
    // Flag i tells whether vertex i is joined to the next one. Flags 1, 0, 1, 1 give the pairs
    // 0-1, 2-3 and, from the last flag below, 3-0: a count of 6.
    for (uint32_t i = 0; i + 1 < uiVertexCount; ++i)
    {
        if (!pucFlags[i])
            continue;
        pusIndices[uiIndexCountOut++] = static_cast<uint16_t>(i);
        pusIndices[uiIndexCountOut++] = static_cast<uint16_t>(i + 1);
    }
    // The last vertex has no successor, so its flag closes the strip back to vertex 0. With no
    // flag set the buffer is still returned, with a count of 0.
    if (pucFlags[uiVertexCount - 1])
    {
        pusIndices[uiIndexCountOut++] = static_cast<uint16_t>(uiVertexCount - 1);
        pusIndices[uiIndexCountOut++] = 0;
    }
    m_kLineBuffer->Unlock();
    return m_kLineBuffer.Get();
}

void NiDX9IndexBufferManager::Purge()
{
    // Null buffers fail Fits, so the next Resize call makes and fills new ones. Buffers in the
    // default pool have to be released like this before the device can be reset.
    m_kPointBuffer.Reset();
    m_uiPointBufferSize = 0;
    m_kLineBuffer.Reset();
    m_uiLineBufferSize = 0;
}
