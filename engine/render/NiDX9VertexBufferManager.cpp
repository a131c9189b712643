/*
 * Packs the separate vertex arrays of geometry data into one interleaved vertex buffer. The layout
 * follows from the arrays present; the record's range is then reused or created anew, locked,
 * filled and unlocked. Writing goes to a staging block shared by all locks, which the unlock
 * copies to the device memory. A mutex is held from a successful lock to its unlock, so each such
 * lock must be matched by an unlock of the same buffer.
 */
#include "engine/render/NiDX9VertexBufferManager.h"

#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/render/GeometryBufferData.h"
#include "engine/render/NiDX9BufferGroup.h"

#include <cmath>
#include <cstring>

using namespace d3d9;

NiDX9VertexBufferManager::NiDX9VertexBufferManager(IDirect3DDevice9* pkDevice) { m_kDevice.Assign(pkDevice); }

NiDX9VertexBufferManager::~NiDX9VertexBufferManager() = default;

// Positions, normals, colour and texture sets follow in the order a flexible vertex format
// demands. With normals, colours and two sets the offsets are 12, 24 and 28 and the stride is 12 +
// 12 + 4 + 16 = 44.
DX9VertexLayout NiDX9VertexBufferManager::GetVertexLayout(const NiGeometryData& kData, uint32_t uiMaxSets)
{
    DX9VertexLayout kLayout;
    kLayout.uiFVF = D3DFVF_XYZ;
    kLayout.uiStride = 12;
    if (kData.GetNormals())
    {
        kLayout.uiNormalOffset = kLayout.uiStride;
        kLayout.uiFVF |= D3DFVF_NORMAL;
        kLayout.uiStride += 12;
    }
    if (kData.GetColors())
    {
        kLayout.uiColorOffset = kLayout.uiStride;
        kLayout.uiFVF |= D3DFVF_DIFFUSE;
        kLayout.uiStride += 4;
    }
    // At least one texture set is laid out, even for data without any, so the texture offset is
    // valid in every layout.
    uint32_t uiSets = std::min<uint32_t>(kData.GetTextureSets(), uiMaxSets ? uiMaxSets : 1);
    if (uiSets == 0)
        uiSets = 1;
    kLayout.uiTextureOffset = kLayout.uiStride;
    kLayout.uiTextureSets = uiSets;
    kLayout.uiFVF |= uiSets << D3DFVF_TEXCOUNT_SHIFT;
    kLayout.uiStride += 8 * uiSets;
    return kLayout;
}

// Replaces the range of one stream, giving the old one back to the group first. The record must
// belong to a group and already have that stream.
bool NiDX9VertexBufferManager::CreateStream(GeometryBufferData& kRecord, uint32_t uiStream)
{
    if (!kRecord.m_pkGroup || uiStream >= kRecord.GetStreamCount())
        return false;
    kRecord.m_pkGroup->ReleaseRange(kRecord, uiStream);
    return kRecord.m_pkGroup->CreateRange(kRecord, uiStream) != nullptr;
}

void* NiDX9VertexBufferManager::LockVertexBuffer(IDirect3DVertexBuffer9* pkBuffer, uint32_t uiOffset,
                                                 uint32_t uiLength, DWORD uiLockFlags)
{
    if (!pkBuffer || uiLength == 0)
        return nullptr;
    void* pvData = nullptr;
    if (Failed(pkBuffer->Lock(uiOffset, uiLength, &pvData, uiLockFlags)) || !pvData)
        return nullptr;
    // From here the mutex stays held until UnlockVertexBuffer; the failures above return before
    // taking it.
    m_kLock.lock();
    if (m_kStaging.size() < uiLength)
        m_kStaging.resize(uiLength);
    // The unlock writes the whole length back, so the old contents are needed in staging when only
    // some parts are repacked. Discard and no-overwrite locks have none to keep.
    if (!(uiLockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)))
        std::memcpy(m_kStaging.data(), pvData, uiLength);
    m_pkLocked = pkBuffer;
    m_pvLockedPointer = pvData;
    m_uiLockedLength = uiLength;
    return m_kStaging.data();
}

bool NiDX9VertexBufferManager::UnlockVertexBuffer(IDirect3DVertexBuffer9* pkBuffer)
{
    // A buffer other than the locked one is refused, and the current lock stays in place.
    if (!pkBuffer || pkBuffer != m_pkLocked)
        return false;
    std::memcpy(m_pvLockedPointer, m_kStaging.data(), m_uiLockedLength);
    m_pkLocked = nullptr;
    m_pvLockedPointer = nullptr;
    m_uiLockedLength = 0;
    m_kLock.unlock();
    return Succeeded(pkBuffer->Unlock());
}

namespace
{
uint32_t PackArgb(const NiColorRGBA& kColor)
{
    // Values are expected from 0 to 1: 0.5 gives 127.5, rounded to 128. The mask keeps a channel
    // out of its neighbours but does not clamp, so 2.0 gives 510 and is stored as 254.
    auto Channel = [](float fValue) { return static_cast<uint32_t>(std::lround(fValue * 255.0f)) & 0xFF; };
    return Channel(kColor.a) << 24 | Channel(kColor.r) << 16 | Channel(kColor.g) << 8 | Channel(kColor.b);
}
} // namespace

// With pucDestination the vertices go to the caller's memory, which must hold count times stride
// bytes, and no buffer is created or locked. Otherwise they go to range 0 of the record. Null
// reports a failure, except that without vertices, or with a destination, the existing range is
// returned as it is.
VertexBufferRange* NiDX9VertexBufferManager::PackUntransformedVertices(const NiGeometryData& kData, uint32_t uiDirty,
                                                                       GeometryBufferData& kRecord, uint32_t uiMaxSets,
                                                                       uint8_t* pucDestination)
{
    const uint32_t uiCount = kData.GetActiveVertexCount();
    VertexBufferRange* pkRange = kRecord.GetRange(0);
    if (uiCount == 0)
        return pkRange;
    // The active count never exceeds the arrays.
    if (uiCount > kData.GetVertexCount() || !kData.GetVertices())
        return nullptr;
    const DX9VertexLayout kLayout = GetVertexLayout(kData, uiMaxSets);
    // CreateStream refuses a stream number beyond the count, so the record gets its stream first.
    if (kRecord.GetStreamCount() == 0)
        kRecord.SetStreamCount(1);
    kRecord.SetFVF(kLayout.uiFVF);
    kRecord.m_kStrides[0] = kLayout.uiStride;

    uint8_t* pucOut = pucDestination;
    if (!pucOut)
    {
        bool bReuse = false;
        if (pkRange && pkRange->pkVertexBuffer && kData.GetConsistency() != 0x8000)
        {
            D3DVERTEXBUFFER_DESC kDesc;
            // The old buffer serves again if its vertex format is the same and the range is large
            // enough: 100 vertices of stride 32 need 3200 bytes. Volatile data takes a new range
            // each time.
            bReuse = Succeeded(pkRange->pkVertexBuffer->GetDesc(&kDesc)) && kDesc.Format == D3DFMT_VERTEXDATA &&
                     kDesc.FVF == kLayout.uiFVF && pkRange->uiSize >= uiCount * kLayout.uiStride;
        }
        if (!bReuse)
        {
            if (!CreateStream(kRecord, 0))
                return nullptr;
            pkRange = kRecord.GetRange(0);
            // A new range holds none of the old vertices, so every part must be written.
            uiDirty = DIRTY_ALL;
        }
        pucOut = static_cast<uint8_t*>(
            LockVertexBuffer(pkRange->pkVertexBuffer, pkRange->uiOffset, pkRange->uiSize, pkRange->uiLockFlags));
        if (!pucOut)
            return nullptr;
    }

    const uint32_t uiStride = kLayout.uiStride;
    // A discard or no-overwrite lock gives no old contents: every part is written then.
    if (!pucDestination && (pkRange->uiLockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)))
        uiDirty = DIRTY_ALL;
    if (uiDirty & DIRTY_VERTICES)
        for (uint32_t i = 0; i < uiCount; ++i)
            std::memcpy(pucOut + i * uiStride, &kData.GetVertices()[i], 12);
    // An offset of zero means the part is absent, since positions occupy the start of the vertex.
    if ((uiDirty & DIRTY_NORMALS) && kLayout.uiNormalOffset)
        for (uint32_t i = 0; i < uiCount; ++i)
            std::memcpy(pucOut + i * uiStride + kLayout.uiNormalOffset, &kData.GetNormals()[i], 12);
    if ((uiDirty & DIRTY_COLORS) && kLayout.uiColorOffset)
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const uint32_t uiArgb = PackArgb(kData.GetColors()[i]);
            std::memcpy(pucOut + i * uiStride + kLayout.uiColorOffset, &uiArgb, 4);
        }
    if (uiDirty & DIRTY_TEXTURES)
        for (uint32_t s = 0; s < kLayout.uiTextureSets; ++s)
        {
            const NiFloatPair* pkSet = kData.GetTextureSet(static_cast<uint16_t>(s));
            for (uint32_t i = 0; i < uiCount; ++i)
            {
                // A set that the data lacks is filled with default pairs, so its bytes in the
                // vertex are still written.
                const NiFloatPair kValue = pkSet ? pkSet[i] : NiFloatPair();
                std::memcpy(pucOut + i * uiStride + kLayout.uiTextureOffset + 8 * s, &kValue, 8);
            }
        }
    // The vertices reach the device buffer only here, when the unlock copies the staging block.
    if (!pucDestination && !UnlockVertexBuffer(pkRange->pkVertexBuffer))
        return nullptr;
    return pkRange;
}
