/*
 * Packs vertex data into Direct3D 9 vertex buffers, interleaved by a fixed-function layout worked
 * out from what the geometry holds. A pack call computes the layout, has BeginPack find or make a
 * buffer range and map it, writes the parts named by the dirty bits, and has EndPack copy the
 * result back and unlock. The bytes go through one staging copy shared by the whole manager, so a
 * mutex stays held from a successful lock to its unlock. When the caller passes its own
 * destination, the same writing code runs with no range, lock or staging involved.
 */
#include "engine/render/geometry/NiDX9VertexBufferManager.h"

#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroup.h"

#include <cmath>
#include <cstring>

using namespace d3d9;

NiDX9VertexBufferManager::NiDX9VertexBufferManager(IDirect3DDevice9* pkDevice) { m_kDevice.Assign(pkDevice); }

NiDX9VertexBufferManager::~NiDX9VertexBufferManager() = default;

DX9VertexLayout NiDX9VertexBufferManager::GetVertexLayout(const NiGeometryData& kData, uint32_t uiMaxSets,
                                                          const SkinPartitionRecord* pkPartition)
{
    // Offsets grow in the order the vertex format requires: position, weights, normal, colour,
    // texture sets. With normals, colours and two sets but no bones, the normal is at 12, the
    // colour at 24, the sets at 28 and the stride is 44. Position fills the first 12 bytes, so an
    // offset of 0 can stand for an absent part.
    DX9VertexLayout kLayout;
    kLayout.uiFVF = D3DFVF_XYZ;
    kLayout.uiStride = 12;
    if (pkPartition && pkPartition->m_usBones > 0)
    {
        // Replaces the plain position code instead of being combined with it, since the position
        // type is one field of the format code. The three weights are reserved whatever the bone
        // count, which moves every later offset up by 12.
        kLayout.uiFVF = D3DFVF_XYZB3;
        kLayout.uiWeightOffset = 12;
        kLayout.uiStride += 12;
    }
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
    // A cap of 0 counts as 1, and data without sets still gets one slot. WriteTextureSets fills
    // such a slot with a default pair, so the layout and the writer agree on its 8 bytes.
    uint32_t uiSets = std::min<uint32_t>(kData.GetTextureSets(), uiMaxSets ? uiMaxSets : 1);
    if (uiSets == 0)
        uiSets = 1;
    kLayout.uiTextureOffset = kLayout.uiStride;
    kLayout.uiTextureSets = uiSets;
    kLayout.uiFVF |= uiSets << D3DFVF_TEXCOUNT_SHIFT;
    kLayout.uiStride += 8 * uiSets;
    return kLayout;
}

bool NiDX9VertexBufferManager::CreateStream(GeometryBufferData& kRecord, uint32_t uiStream)
{
    if (!kRecord.m_pkGroup || uiStream >= kRecord.GetStreamCount())
        return false;
    // The old range goes first, so a range pointer fetched before this call must not be used after
    // it. BeginPack fetches the range again for that reason.
    kRecord.m_pkGroup->ReleaseRange(kRecord, uiStream);
    return kRecord.m_pkGroup->CreateRange(kRecord, uiStream) != nullptr;
}

void* NiDX9VertexBufferManager::LockVertexBuffer(IDirect3DVertexBuffer9* pkBuffer, uint32_t uiOffset,
                                                 uint32_t uiLength, DWORD uiLockFlags)
{
    // Direct3D takes a length of 0 at offset 0 as a request for the whole buffer, so an empty
    // range is refused before it reaches the device.
    if (!pkBuffer || uiLength == 0)
        return nullptr;
    void* pvData = nullptr;
    if (Failed(pkBuffer->Lock(uiOffset, uiLength, &pvData, uiLockFlags)) || !pvData)
        return nullptr;
    // Taken only once the device lock has succeeded, so a null result leaves nothing to unlock.
    // After a non-null result the same thread has to call UnlockVertexBuffer, before it locks
    // another range, because the staging bytes and the three fields below describe a single range.
    m_kLock.lock();
    if (m_kStaging.size() < uiLength)
        m_kStaging.resize(uiLength);
    // The unlock copies the whole length back, so parts the caller leaves alone must already be in
    // the staging copy. With a discard or no-overwrite lock the staging bytes are leftovers, and
    // the caller has to write everything.
    if (!(uiLockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)))
        std::memcpy(m_kStaging.data(), pvData, uiLength);
    m_pkLocked = pkBuffer;
    m_pvLockedPointer = pvData;
    m_uiLockedLength = uiLength;
    return m_kStaging.data();
}

bool NiDX9VertexBufferManager::UnlockVertexBuffer(IDirect3DVertexBuffer9* pkBuffer)
{
    // A buffer other than the one locked last is turned away with the mutex and the fields
    // untouched.
    if (!pkBuffer || pkBuffer != m_pkLocked)
        return false;
    // The copy has to come before the device unlock, since the mapped pointer is valid only until
    // then. The fields are cleared while the mutex is still held.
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
    // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. The mask keeps a channel
    // outside 0 to 1 from spilling into its neighbours.
    auto Channel = [](float fValue) { return static_cast<uint32_t>(std::lround(fValue * 255.0f)) & 0xFF; };
    return Channel(kColor.a) << 24 | Channel(kColor.r) << 16 | Channel(kColor.g) << 8 | Channel(kColor.b);
}
} // namespace

uint8_t* NiDX9VertexBufferManager::BeginPack(GeometryBufferData& kRecord, DWORD uiFVF, uint32_t uiStride,
                                             uint32_t uiCount, bool bMayReuse, uint32_t& uiDirty,
                                             uint8_t* pucDestination)
{
    if (kRecord.GetStreamCount() == 0)
        kRecord.SetStreamCount(1);
    // Format and stride are recorded even for a caller's own destination, and before CreateStream,
    // which is given just the record and the stream number.
    kRecord.SetFVF(uiFVF);
    kRecord.m_kStrides[0] = uiStride;
    if (pucDestination)
        return pucDestination;
    VertexBufferRange* pkRange = kRecord.GetRange(0);
    bool bReuse = false;
    // A range is kept only if its buffer has exactly this format code and the range itself, not
    // the whole buffer, is large enough. For 100 vertices of 44 bytes it needs 4400 bytes; the
    // product is taken in 64 bits so that large counts cannot wrap.
    if (bMayReuse && pkRange && pkRange->pkVertexBuffer)
    {
        D3DVERTEXBUFFER_DESC kDesc;
        bReuse = Succeeded(pkRange->pkVertexBuffer->GetDesc(&kDesc)) && kDesc.Format == D3DFMT_VERTEXDATA &&
                 kDesc.FVF == uiFVF && static_cast<uint64_t>(pkRange->uiSize) >= uint64_t(uiCount) * uiStride;
    }
    if (!bReuse)
    {
        if (!CreateStream(kRecord, 0))
            return nullptr;
        pkRange = kRecord.GetRange(0);
        // New space holds no earlier vertices, so the caller's narrower dirty bits are widened.
        // uiDirty is a reference for this purpose: the pack method tests the widened bits
        // afterwards.
        uiDirty = DIRTY_ALL;
    }
    // A discard or no-overwrite lock gives no old contents: every part is written then.
    if (pkRange->uiLockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE))
        uiDirty = DIRTY_ALL;
    // Maps the whole range, even where the vertices fill less of it, and leaves the manager's
    // mutex held on success. Each pack method must therefore reach EndPack once this has returned
    // a pointer.
    return static_cast<uint8_t*>(
        LockVertexBuffer(pkRange->pkVertexBuffer, pkRange->uiOffset, pkRange->uiSize, pkRange->uiLockFlags));
}

bool NiDX9VertexBufferManager::EndPack(GeometryBufferData& kRecord, uint8_t* pucDestination)
{
    // A caller's own destination was never locked, so the test stops there and the record's range
    // is not looked at.
    return pucDestination || UnlockVertexBuffer(kRecord.GetRange(0)->pkVertexBuffer);
}

namespace
{
void WriteColors(uint8_t* pucOut, uint32_t uiStride, uint32_t uiOffset, uint32_t uiCount, const NiColorRGBA* pkColors,
                 const uint16_t* pusMap)
{
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Without a map the vertex index is also the colour index; with one, output vertex i takes
        // the colour of data vertex pusMap[i].
        const uint32_t uiArgb = PackArgb(pkColors[pusMap ? pusMap[i] : i]);
        std::memcpy(pucOut + i * uiStride + uiOffset, &uiArgb, 4);
    }
}

void WriteTextureSets(uint8_t* pucOut, const DX9VertexLayout& kLayout, uint32_t uiCount, const NiGeometryData& kData,
                      const uint16_t* pusMap)
{
    for (uint32_t s = 0; s < kLayout.uiTextureSets; ++s)
    {
        // A slot past the data's own sets gets default pairs instead of being skipped, so its
        // bytes are defined. With stride 44 and sets at 28, set 1 of vertex 2 is written at 88 +
        // 28 + 8 = 124.
        const NiFloatPair* pkSet = s < kData.GetTextureSets() ? kData.GetTextureSet(static_cast<uint16_t>(s)) : nullptr;
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const NiFloatPair kValue = pkSet ? pkSet[pusMap ? pusMap[i] : i] : NiFloatPair();
            std::memcpy(pucOut + i * kLayout.uiStride + kLayout.uiTextureOffset + 8 * s, &kValue, 8);
        }
    }
}
} // namespace

VertexBufferRange* NiDX9VertexBufferManager::PackUntransformedVertices(const NiGeometryData& kData,
                                                                       const NiSkinInstance* pkSkin, uint32_t uiDirty,
                                                                       GeometryBufferData& kRecord, uint32_t uiMaxSets,
                                                                       uint8_t* pucDestination)
{
    const uint32_t uiCount = kData.GetActiveVertexCount();
    // Nothing is locked or created for an empty geometry; the answer is whatever range the record
    // already has.
    if (uiCount == 0)
        return kRecord.GetRange(0);
    // The active count never exceeds the arrays.
    if (uiCount > kData.GetVertexCount() || !kData.GetVertices())
        return nullptr;
    // No partition is passed, so the layout has no weights: software skinning has already applied
    // them when the vertices reach the device.
    const DX9VertexLayout kLayout = GetVertexLayout(kData, uiMaxSets);
    // Volatile data gets a new range on each pack, while other data may keep its old one. uiDirty
    // is this method's own copy, so widening it does not reach the caller.
    uint8_t* pucOut = BeginPack(kRecord, kLayout.uiFVF, kLayout.uiStride, uiCount,
                                kData.GetConsistency() != NiGeometryData::VOLATILE, uiDirty, pucDestination);
    if (!pucOut)
        return nullptr;

    const uint32_t uiStride = kLayout.uiStride;
    // The skin writes positions and normals together under the vertices bit, stepping by the
    // vertex stride so that they land in their interleaved places. The normals bit alone has no
    // effect on this path.
    if (pkSkin)
    {
        // Software skinning: the deformed positions (and normals) straight into the vertices.
        if (uiDirty & DIRTY_VERTICES)
            pkSkin->Deform(kData.GetVertices(), kLayout.uiNormalOffset ? kData.GetNormals() : nullptr, uiCount,
                           reinterpret_cast<NiPoint3*>(pucOut),
                           kLayout.uiNormalOffset ? reinterpret_cast<NiPoint3*>(pucOut + kLayout.uiNormalOffset)
                                                  : nullptr,
                           nullptr, nullptr, uiStride);
    }
    else
    {
        if (uiDirty & DIRTY_VERTICES)
            for (uint32_t i = 0; i < uiCount; ++i)
                std::memcpy(pucOut + i * uiStride, &kData.GetVertices()[i], 12);
        // The offset test stands in for asking whether there are normals, as GetVertexLayout sets
        // it only when the data has them.
        if ((uiDirty & DIRTY_NORMALS) && kLayout.uiNormalOffset)
            for (uint32_t i = 0; i < uiCount; ++i)
                std::memcpy(pucOut + i * uiStride + kLayout.uiNormalOffset, &kData.GetNormals()[i], 12);
    }
    if ((uiDirty & DIRTY_COLORS) && kLayout.uiColorOffset)
        WriteColors(pucOut, uiStride, kLayout.uiColorOffset, uiCount, kData.GetColors(), nullptr);
    if (uiDirty & DIRTY_TEXTURES)
        WriteTextureSets(pucOut, kLayout, uiCount, kData, nullptr);
    if (!EndPack(kRecord, pucDestination))
        return nullptr;
    return kRecord.GetRange(0);
}

VertexBufferRange* NiDX9VertexBufferManager::PackSkinnedVertices(const NiGeometryData& kData,
                                                                 const SkinPartitionRecord& kPartition,
                                                                 uint32_t uiDirty, GeometryBufferData& kRecord,
                                                                 uint32_t uiMaxSets, uint8_t* pucDestination)
{
    const uint32_t uiCount = kPartition.m_usVertices;
    if (uiCount == 0)
        return kRecord.GetRange(0);
    // Every mapped vertex lies inside the data's arrays; the weights cover every vertex.
    const uint16_t* pusMap = kPartition.m_pusVertexMap.get();
    // Four bones is the limit because the per-bone array below has four entries and the vertex
    // carries three weights plus an implied fourth.
    if (!pusMap || !kData.GetVertices() || kPartition.m_usBones > 4)
        return nullptr;
    // The whole map is checked before BeginPack, so a bad entry fails the call without touching
    // the record, and the loops below can index the data arrays without further tests.
    for (uint32_t i = 0; i < uiCount; ++i)
        if (pusMap[i] >= kData.GetVertexCount())
            return nullptr;
    const uint32_t uiBones = kPartition.m_usBones;
    const uint32_t uiPerVertex = kPartition.m_usBonesPerVertex;
    if (uiBones > 0 && (!kPartition.m_pfWeights || uiPerVertex == 0))
        return nullptr;
    const DX9VertexLayout kLayout = GetVertexLayout(kData, uiMaxSets, &kPartition);
    uint8_t* pucOut = BeginPack(kRecord, kLayout.uiFVF, kLayout.uiStride, uiCount,
                                kData.GetConsistency() != NiGeometryData::VOLATILE, uiDirty, pucDestination);
    if (!pucOut)
        return nullptr;

    const uint32_t uiStride = kLayout.uiStride;
    if (uiDirty & DIRTY_VERTICES)
    {
        for (uint32_t i = 0; i < uiCount; ++i)
            std::memcpy(pucOut + i * uiStride, &kData.GetVertices()[pusMap[i]], 12);
        if (kLayout.uiWeightOffset)
        {
            const float* pfWeights = kPartition.m_pfWeights.get();
            const uint8_t* pucPalette = kPartition.m_pucBonePalette.get();
            for (uint32_t i = 0; i < uiCount; ++i)
            {
                // The vertex's weights by partition bone (the device blends with the partition's
                // bones in order); a palette entry outside the partition's bones is dropped.
                float afByBone[4] = {};
                float fSum = 0.0f;
                for (uint32_t k = 0; k < uiPerVertex; ++k)
                {
                    // Each vertex owns uiPerVertex consecutive weights, and the palette is laid
                    // out the same way. Without a palette the position k is itself the bone
                    // number.
                    const float fWeight = pfWeights[i * uiPerVertex + k];
                    fSum += fWeight;
                    const uint32_t uiBone = pucPalette ? pucPalette[i * uiPerVertex + k] : k;
                    // Weights are added up by bone, so a bone named twice keeps both shares.
                    // Palette 2, 0 with weights 0.75, 0.25 gives 0.25, 0, 0.75, 0. The sum above
                    // also counts a weight that is dropped here.
                    if (uiBone < uiBones)
                        afByBone[uiBone] += fWeight;
                }
                if (std::fabs(1.0f - fSum) > 0.00001f)
                {
                    EngineDebugOutput("ILLEGAL WEIGHTS! Vertex %4d - Weight Sum %8.5f  (%8.5f)\n",
                                      static_cast<int>(i), static_cast<double>(fSum), static_cast<double>(1.0f - fSum));
                }
                // b - 1 weights, and the last one too when b is 1 or 3 (at most three floats).
                uint32_t uiStored = uiBones - 1;
                // The counts 1, 2, 3 and 4 store 1, 1, 3 and 3 weights. With 2 or 4 bones the last
                // weight is left out because fixed-function blending takes it as one minus the
                // others.
                if (uiBones == 1 || uiBones == 3)
                    uiStored = uiBones;
                // Unused weights stay zero and all 12 bytes are copied, as the format reserves
                // three floats for any bone count.
                float afField[3] = {};
                for (uint32_t k = 0; k < uiStored && k < 3; ++k)
                    afField[k] = afByBone[k];
                std::memcpy(pucOut + i * uiStride + kLayout.uiWeightOffset, afField, 12);
            }
        }
    }
    if ((uiDirty & DIRTY_NORMALS) && kLayout.uiNormalOffset)
        for (uint32_t i = 0; i < uiCount; ++i)
            std::memcpy(pucOut + i * uiStride + kLayout.uiNormalOffset, &kData.GetNormals()[pusMap[i]], 12);
    if ((uiDirty & DIRTY_COLORS) && kLayout.uiColorOffset)
        WriteColors(pucOut, uiStride, kLayout.uiColorOffset, uiCount, kData.GetColors(), pusMap);
    if (uiDirty & DIRTY_TEXTURES)
        WriteTextureSets(pucOut, kLayout, uiCount, kData, pusMap);
    if (!EndPack(kRecord, pucDestination))
        return nullptr;
    return kRecord.GetRange(0);
}

VertexBufferRange* NiDX9VertexBufferManager::PackScreenVertices(GeometryBufferData& kRecord, uint32_t uiCount,
                                                                const float* pfPositions, const float* pfColors,
                                                                const float* pfTexCoords, uint32_t uiDirty,
                                                                uint8_t* pucDestination)
{
    if (uiCount == 0 || !pfPositions)
        return kRecord.GetRange(0);
    DWORD uiFVF = D3DFVF_XYZRHW;
    uint32_t uiStride = 16;
    // With colours the texture coordinates start at 20, without them at 16; the full vertex is 28
    // bytes.
    const uint32_t uiColorOffset = uiStride;
    if (pfColors)
    {
        uiFVF |= D3DFVF_DIFFUSE;
        uiStride += 4;
    }
    const uint32_t uiTextureOffset = uiStride;
    if (pfTexCoords)
    {
        uiFVF |= D3DFVF_TEX1;
        uiStride += 8;
    }
    // BeginPack gives CreateStream no count, so the record has to carry the new one before a range
    // is made.
    kRecord.m_uiVertexCount = uiCount;
    uint8_t* pucOut = BeginPack(kRecord, uiFVF, uiStride, uiCount, true, uiDirty, pucDestination);
    if (!pucOut)
        return nullptr;
    if (uiDirty & DIRTY_VERTICES)
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            // The format means already transformed vertices, so x and y are screen positions;
            // depth is 0 and the reciprocal w is 1, which leaves texture interpolation without
            // perspective.
            const float afVertex[4] = {pfPositions[2 * i], pfPositions[2 * i + 1], 0.0f, 1.0f};
            std::memcpy(pucOut + i * uiStride, afVertex, 16);
        }
    if ((uiDirty & DIRTY_COLORS) && pfColors)
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const NiColorRGBA kColor(pfColors[4 * i], pfColors[4 * i + 1], pfColors[4 * i + 2], pfColors[4 * i + 3]);
            const uint32_t uiArgb = PackArgb(kColor);
            std::memcpy(pucOut + i * uiStride + uiColorOffset, &uiArgb, 4);
        }
    // A screen vertex has no normal, so the normals bit marks the texture coordinates here. The
    // textures bit by itself writes nothing.
    if ((uiDirty & DIRTY_NORMALS) && pfTexCoords)
        for (uint32_t i = 0; i < uiCount; ++i)
            std::memcpy(pucOut + i * uiStride + uiTextureOffset, pfTexCoords + 2 * i, 8);
    if (!EndPack(kRecord, pucDestination))
        return nullptr;
    return kRecord.GetRange(0);
}
