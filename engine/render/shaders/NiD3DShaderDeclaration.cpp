/*
 * Turns per-stream entry tables into a Direct3D vertex declaration and writes geometry into vertex
 * buffers in that layout. Changing an entry drops the device declaration and marks the layout
 * changed; the next query for a declaration or a stride runs Rebuild, which assigns element
 * offsets, stream strides and the element list in one pass. PackStream begins with that same
 * query, so the offsets and stride it reads match the declaration it stores in the geometry's
 * renderer record. It then keeps or creates a buffer, fills it through VertexPackTable, and leaves
 * skinned elements to the skin instance.
 */
#include "engine/render/shaders/NiD3DShaderDeclaration.h"

#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/geometry/NiDX9VertexBufferManager.h"
#include "engine/render/geometry/VertexPackTable.h"

using namespace d3d9;

namespace
{
// Direct3D usage numbers the engine inputs map to.
constexpr uint32_t kUsagePosition = 0;
constexpr uint32_t kUsageBlendWeight = 1;
constexpr uint32_t kUsageBlendIndices = 2;
constexpr uint32_t kUsageNormal = 3;
constexpr uint32_t kUsageTexCoord = 5;
constexpr uint32_t kUsageTangent = 6;
constexpr uint32_t kUsageBinormal = 7;
constexpr uint32_t kUsageColor = 10;

constexpr uint32_t kTypeFloat2 = 1;
// PackStream lets the skin write only elements of this type, because it hands their addresses over
// as NiPoint3.
constexpr uint32_t kTypeFloat3 = 2;
constexpr uint32_t kTypeColor = 4;

// Parts of a stream selected by the pack flags.
constexpr uint32_t kPackPositions = 0x1;
constexpr uint32_t kPackNormals = 0x2;
constexpr uint32_t kPackColors = 0x4;
constexpr uint32_t kPackTextures = 0x8;
// Used whenever a buffer starts without usable old contents, so that no element is left unwritten.
constexpr uint32_t kPackAll = 0xFFF;
} // namespace

NiD3DShaderDeclaration* NiD3DShaderDeclaration::Create(NiDX9Renderer* pkRenderer, uint32_t uiEntriesPerStream,
                                                       uint32_t uiStreamCount)
{
    // A stream count equal to the device maximum still passes.
    if (!pkRenderer || uiStreamCount > pkRenderer->GetMaxStreams())
        return nullptr;
    auto* pkDeclaration = new NiD3DShaderDeclaration;
    if (!pkDeclaration->Initialize(pkRenderer, uiEntriesPerStream, uiStreamCount))
    {
        delete pkDeclaration;  // never referenced yet
        return nullptr;
    }
    return pkDeclaration;
}

NiD3DShaderDeclaration::~NiD3DShaderDeclaration()
{
    m_spElements.reset();
    m_kDeclaration.Reset();
}

// Entry changes must come through here: Rebuild returns at once while m_bChanged is false, so a
// change that skipped this call would leave the old declaration, offsets and strides in use.
void NiD3DShaderDeclaration::MarkChanged()
{
    m_bChanged = true;
    m_kDeclaration.Reset();
}

bool NiD3DShaderDeclaration::SetEntryD3D(uint32_t uiStream, uint32_t uiEntry, uint32_t, int32_t iInput,
                                         uint32_t uiType, uint32_t uiUsage, uint32_t uiUsageIndex, uint32_t uiMethod)
{
    if (uiStream >= m_kStreams.size() || uiEntry >= m_kStreams[uiStream].kEntries.size() || uiType > TYPE_UNUSED)
        return false;
    // Forced before the comparison below, so a repeated call that passes type 1 for the weights
    // still matches the stored type 2 and causes no rebuild.
    if (iInput == SHADERPARAM_BLEND_WEIGHTS)
        uiType = kTypeFloat3;
    Entry& kEntry = m_kStreams[uiStream].kEntries[uiEntry];
    // An identical entry keeps the built declaration, so setting the same layout again costs no
    // device call.
    if (kEntry.iInput == iInput && kEntry.uiType == uiType && kEntry.uiUsage == uiUsage &&
        kEntry.uiUsageIndex == uiUsageIndex && kEntry.uiMethod == uiMethod)
        return true;
    kEntry.iInput = iInput;
    kEntry.uiType = uiType;
    kEntry.uiUsage = uiUsage;
    kEntry.uiUsageIndex = uiUsageIndex;
    kEntry.uiMethod = uiMethod;
    MarkChanged();
    return true;
}

// Derives the Direct3D usage from the engine parameter and leaves range checks, storage and change
// tracking to SetEntryD3D, with method 0.
bool NiD3DShaderDeclaration::SetEntry(uint32_t uiEntry, uint32_t uiIgnored, int32_t iParameter, uint32_t uiType,
                                      uint32_t uiStream)
{
    uint32_t uiUsage = 0;
    uint32_t uiUsageIndex = 0;
    switch (iParameter)
    {
    case SHADERPARAM_POSITION: uiUsage = kUsagePosition; break;
    case SHADERPARAM_BLEND_WEIGHTS: uiUsage = kUsageBlendWeight; break;
    case SHADERPARAM_BLEND_INDICES: uiUsage = kUsageBlendIndices; break;
    case SHADERPARAM_NORMAL: uiUsage = kUsageNormal; break;
    case SHADERPARAM_COLOR: uiUsage = kUsageColor; break;
    case SHADERPARAM_TANGENT: uiUsage = kUsageTangent; break;
    case SHADERPARAM_BINORMAL: uiUsage = kUsageBinormal; break;
    default:
        // The eight texture sets share one usage and differ by index: SHADERPARAM_TEXCOORD0 + 3
        // becomes usage 5 with index 3. Other parameters are refused before an entry is touched.
        if (iParameter < SHADERPARAM_TEXCOORD0 || iParameter > SHADERPARAM_TEXCOORD7)
            return false;
        uiUsage = kUsageTexCoord;
        uiUsageIndex = static_cast<uint32_t>(iParameter - SHADERPARAM_TEXCOORD0);
        break;
    }
    return SetEntryD3D(uiStream, uiEntry, uiIgnored, iParameter, uiType, uiUsage, uiUsageIndex, 0);
}

bool NiD3DShaderDeclaration::ClearEntry(uint32_t uiEntry, uint32_t uiStream)
{
    if (uiStream >= m_kStreams.size() || uiEntry >= m_kStreams[uiStream].kEntries.size())
        return false;
    Entry& kEntry = m_kStreams[uiStream].kEntries[uiEntry];
    // The usage, index and method keep their old values; the input and type alone mark the entry
    // as cleared. Clearing an already clear entry still forces a rebuild.
    kEntry.iInput = SHADERPARAM_NONE;
    kEntry.uiType = TYPE_UNUSED;
    MarkChanged();
    return true;
}

bool NiD3DShaderDeclaration::ClearStream(uint32_t uiStream)
{
    if (uiStream >= m_kStreams.size())
        return false;
    for (uint32_t i = 0; i < m_kStreams[uiStream].kEntries.size(); ++i)
        ClearEntry(i, uiStream);
    return true;
}

void NiD3DShaderDeclaration::Rebuild()
{
    if (!m_bChanged)
        return;
    m_kDeclaration.Reset();
    // Starts at 1 for the end element, so a total of 1 means that no entry is used.
    uint32_t uiNeeded = 1;
    for (const Stream& kStream : m_kStreams)
        for (const Entry& kEntry : kStream.kEntries)
            uiNeeded += kEntry.IsUsed() ? 1 : 0;
    if (uiNeeded == 1)
    {
        // With no used entry there is nothing to create. m_bChanged stays set, so later queries
        // come back here and get a null declaration and zero strides until an entry is set.
        m_uiElementCapacity = 0;
        m_uiElementCount = 0;
        m_spElements.reset();
        for (Stream& kStream : m_kStreams)
        {
            kStream.bInUse = false;
            kStream.uiStride = 0;
        }
        return;
    }
    // A shorter list reuses the existing array; m_uiElementCount then tells where the end element
    // sits.
    if (m_uiElementCapacity < uiNeeded || !m_spElements)
    {
        m_spElements = std::make_unique<D3DVERTEXELEMENT9[]>(uiNeeded);
        m_uiElementCapacity = uiNeeded;
    }
    m_uiElementCount = 0;
    for (uint32_t s = 0; s < m_kStreams.size(); ++s)
    {
        Stream& kStream = m_kStreams[s];
        uint32_t uiOffset = 0;
        kStream.bInUse = false;
        for (Entry& kEntry : kStream.kEntries)
        {
            if (!kEntry.IsUsed())
                continue;
            kStream.bInUse = true;
            // Offsets follow entry order without padding, and unused entries take no space. Output
            // sizes of 12, 4 and 8 bytes give offsets 0, 12 and 16 and a stride of 24. PackStream
            // relies on the same offsets to place its data.
            kEntry.uiOffset = uiOffset;
            D3DVERTEXELEMENT9& kElement = m_spElements[m_uiElementCount++];
            kElement.Stream = static_cast<uint16_t>(s);
            kElement.Offset = static_cast<uint16_t>(uiOffset);
            kElement.Type = static_cast<uint8_t>(kEntry.uiType);
            kElement.Method = static_cast<uint8_t>(kEntry.uiMethod);
            kElement.Usage = static_cast<uint8_t>(kEntry.uiUsage);
            kElement.UsageIndex = static_cast<uint8_t>(kEntry.uiUsageIndex);
            uiOffset += VertexPackTable::GetOutputSize(kEntry.uiType);
        }
        kStream.uiStride = uiOffset;
    }
    m_spElements[m_uiElementCount] = D3DDECL_END();
    // The offsets and strides are already stored at this point, so GetStreamStride answers
    // correctly even when the device call fails and GetD3DDeclaration returns null.
    IDirect3DVertexDeclaration9* pkDeclaration = nullptr;
    if (!m_kDevice || Failed(m_kDevice->CreateVertexDeclaration(m_spElements.get(), &pkDeclaration)) ||
        !pkDeclaration)
        return;
    m_kDeclaration.Reset(pkDeclaration);
    m_bChanged = false;
}

IDirect3DVertexDeclaration9* NiD3DShaderDeclaration::GetD3DDeclaration()
{
    Rebuild();
    return m_kDeclaration.Get();
}

uint32_t NiD3DShaderDeclaration::GetStreamStride(uint32_t uiStream)
{
    Rebuild();
    return uiStream < m_kStreams.size() ? m_kStreams[uiStream].uiStride : 0;
}

bool NiD3DShaderDeclaration::GetDeclarationAndStreamCount(IDirect3DVertexDeclaration9*& rpkDeclaration,
                                                          uint32_t& ruiStreamCount)
{
    // The stream count is written even when the declaration is null, so callers must go by the
    // return value.
    rpkDeclaration = GetD3DDeclaration();
    ruiStreamCount = m_uiStreamCount;
    return rpkDeclaration != nullptr;
}

// The reverse of the mapping in SetEntry. Usage 5 with index 3 gives SHADERPARAM_TEXCOORD0 + 3 and
// two floats; other usages ignore the index. On false the outputs are left untouched.
bool NiD3DShaderDeclaration::ParameterForUsage(uint32_t uiUsage, uint32_t uiUsageIndex, int32_t& riParameter,
                                               uint32_t& ruiType, uint32_t& ruiUsageOut, uint32_t& ruiIndexOut)
{
    switch (uiUsage)
    {
    case kUsagePosition: riParameter = SHADERPARAM_POSITION; ruiType = kTypeFloat3; break;
    case kUsageBlendWeight: riParameter = SHADERPARAM_BLEND_WEIGHTS; ruiType = kTypeFloat3; break;
    case kUsageBlendIndices: riParameter = SHADERPARAM_BLEND_INDICES; ruiType = kTypeColor; break;
    case kUsageNormal: riParameter = SHADERPARAM_NORMAL; ruiType = kTypeFloat3; break;
    case kUsageTexCoord:
        if (uiUsageIndex > 7)
            return false;
        riParameter = SHADERPARAM_TEXCOORD0 + static_cast<int32_t>(uiUsageIndex);
        ruiType = kTypeFloat2;
        break;
    case kUsageTangent: riParameter = SHADERPARAM_TANGENT; ruiType = kTypeFloat3; break;
    case kUsageBinormal: riParameter = SHADERPARAM_BINORMAL; ruiType = kTypeFloat3; break;
    case kUsageColor: riParameter = SHADERPARAM_COLOR; ruiType = kTypeColor; break;
    default: return false;
    }
    ruiUsageOut = uiUsage;
    ruiIndexOut = 0;
    return true;
}

VertexBufferRange* NiD3DShaderDeclaration::PackStream(NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                                      SkinPartitionRecord* pkPartition, uint32_t uiPackFlags,
                                                      VertexBufferRange* pkRange, uint32_t uiStream,
                                                      uint8_t* pucLocked)
{
    if (!pkData)
        return nullptr;
    // A partition brings its own vertex count, and below its own renderer record, so one geometry
    // can fill several separate buffers.
    const uint32_t uiCount = pkPartition ? pkPartition->m_usVertices : pkData->GetActiveVertexCount();
    // Empty geometry is not a failure: the caller's range comes back as given and the renderer
    // record is not touched.
    if (uiCount == 0)
        return pkRange;
    if (uiCount > 0xFFFF)  // packers count vertices in 16 bits
        return nullptr;
    IDirect3DVertexDeclaration9* pkDeclaration = nullptr;
    uint32_t uiStreams = 0;
    // This query must come before the stream is read below, because it may run Rebuild, which sets
    // the stride and the entry offsets.
    if (!GetDeclarationAndStreamCount(pkDeclaration, uiStreams) || uiStream >= uiStreams)
        return nullptr;
    auto* pkRecord = static_cast<GeometryBufferData*>(pkPartition ? pkPartition->m_pvRendererData
                                                                  : pkData->GetRendererData());
    if (!pkRecord)
        return nullptr;
    const Stream& kStream = m_kStreams[uiStream];
    const uint32_t uiStride = kStream.uiStride;
    pkRecord->SetStreamCount(uiStreams);
    pkRecord->m_kStrides[uiStream] = uiStride;
    // Vertices laid out by a declaration have no fixed-function format; the record keeps the
    // declaration so that every pass draws them with it.
    pkRecord->SetFVF(0);
    pkRecord->SetDeclaration(pkDeclaration);
    if (m_pkRenderer && m_pkRenderer->GetSWVertexCapable())
        pkRecord->m_bSoftwareVP = m_bSoftwareVertexProcessing;

    uint8_t* pucOut = pucLocked;
    // Memory passed in by the caller is written directly: no buffer is chosen, locked or unlocked,
    // and uiPackFlags applies as given.
    if (!pucLocked)
    {
        if (uiStride == 0 || !m_pkVBManager)
            return nullptr;
        bool bKeep = false;
        if (pkRange && pkRange->pkVertexBuffer && pkData->GetConsistency() != NiGeometryData::VOLATILE)
        {
            D3DVERTEXBUFFER_DESC kDesc;
            // The needed size is computed in 64 bits so that the product cannot wrap. With a
            // stride of 24 and 1000 vertices, a range of 24000 bytes or more is kept and a smaller
            // one is replaced.
            bKeep = Succeeded(pkRange->pkVertexBuffer->GetDesc(&kDesc)) && kDesc.Format == D3DFMT_VERTEXDATA &&
                    static_cast<uint64_t>(pkRange->uiSize) >= static_cast<uint64_t>(uiStride) * uiCount;
        }
        if (!bKeep)
        {
            // CreateStream receives only the record and the stream number, so the vertex count,
            // like the stride set above, has to be in the record first.
            pkRecord->m_uiVertexCount = uiCount;
            if (!m_pkVBManager->CreateStream(*pkRecord, uiStream))
                return nullptr;
            pkRange = pkRecord->GetRange(uiStream);
            // The new buffer holds none of the earlier parts, so the caller's selection no longer
            // applies.
            uiPackFlags = kPackAll;
        }
        if (!pkRange || !pkRange->pkVertexBuffer)
            return nullptr;
        pucOut = static_cast<uint8_t*>(m_pkVBManager->LockVertexBuffer(pkRange->pkVertexBuffer, pkRange->uiOffset,
                                                                      pkRange->uiSize, pkRange->uiLockFlags));
        if (!pucOut)
            return nullptr;
        // A discard or no-overwrite lock gives no old contents: every part is written then.
        if (pkRange->uiLockFlags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE))
            uiPackFlags = kPackAll;
    }

    // Processor skinning of a whole geometry: the skin writes the deformed positions and normal
    // vectors straight into their elements.
    const bool bSkinning = pkSkin && !pkPartition;
    // Each slot holds the address of that element in the first vertex; Deform reaches the later
    // vertices by stepping uiStride bytes.
    NiPoint3* apkSkinOut[4] = {nullptr, nullptr, nullptr, nullptr};  // position, normal, binormal, tangent
    const uint16_t usCount = static_cast<uint16_t>(uiCount);
    for (const Entry& kEntry : kStream.kEntries)
    {
        if (!kEntry.IsUsed())
            continue;
        uint8_t* pucElement = pucOut + kEntry.uiOffset;
        // Blend weights and indices belong to no part and keep flag 0, which means they are packed
        // whatever uiPackFlags says.
        uint32_t uiFlag = 0;
        int iSkinSlot = -1;
        switch (kEntry.iInput)
        {
        case SHADERPARAM_POSITION: uiFlag = kPackPositions; iSkinSlot = 0; break;
        case SHADERPARAM_NORMAL: uiFlag = kPackNormals; iSkinSlot = 1; break;
        case SHADERPARAM_BINORMAL: uiFlag = kPackNormals; iSkinSlot = 2; break;
        case SHADERPARAM_TANGENT: uiFlag = kPackNormals; iSkinSlot = 3; break;
        case SHADERPARAM_COLOR: uiFlag = kPackColors; break;
        default:
            if (kEntry.iInput >= SHADERPARAM_TEXCOORD0 && kEntry.iInput <= SHADERPARAM_TEXCOORD7)
                uiFlag = kPackTextures;
            break;
        }
        // Skinned elements must be three floats for the skin to write them.
        if (bSkinning && iSkinSlot >= 0 && kEntry.uiType == kTypeFloat3)
        {
            apkSkinOut[iSkinSlot] = reinterpret_cast<NiPoint3*>(pucElement);
            continue;
        }
        if (uiFlag && !(uiPackFlags & uiFlag))
            continue;
        VertexPackTable::PackElement(usCount, pkData, pkPartition, kEntry.uiType, kEntry.iInput, uiStride,
                                     pucElement);
    }
    if (bSkinning && apkSkinOut[0] && pkData->GetVertices())
    {
        // Normals need both an element to write to and source normals. Binormals and tangents are
        // asked for only as a pair and only along with normals; otherwise their outputs are passed
        // as null.
        const bool bNormals = apkSkinOut[1] && pkData->GetNormals();
        const bool bFrame = bNormals && apkSkinOut[2] && apkSkinOut[3];
        pkSkin->Deform(pkData->GetVertices(), bNormals ? pkData->GetNormals() : nullptr, uiCount, apkSkinOut[0],
                       bNormals ? apkSkinOut[1] : nullptr, bFrame ? apkSkinOut[2] : nullptr,
                       bFrame ? apkSkinOut[3] : nullptr, uiStride);
    }
    // Only a buffer locked by this call is unlocked; memory from the caller stays under the
    // caller's control.
    if (!pucLocked && !m_pkVBManager->UnlockVertexBuffer(pkRange->pkVertexBuffer))
        return nullptr;
    return pkRange;
}
