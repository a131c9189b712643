/*
 * Keeps two ordered lists of keyed extra data on a geometry, read back in sequence instead of
 * being searched by name. One cursor per list serves both filling and reading, so ResetCursors has
 * to come between the last Add and the first Take, and again before each new round of reading.
 * Keys must be asked for in the order they were added.
 */
#include "engine/render/shaders/NiSCMExtraData.h"

#include "engine/core/geometry/NiGeometry.h"

NiSCMExtraData::NiSCMExtraData(const char* pcName, uint32_t uiVertexCapacity, uint32_t uiPixelCapacity)
    : m_uiVertexCapacity(uiVertexCapacity), m_uiPixelCapacity(uiPixelCapacity)
{
    SetName(pcName);
    if (uiVertexCapacity)
        m_spVertex = std::make_unique<Entry[]>(uiVertexCapacity);
    if (uiPixelCapacity)
        m_spPixel = std::make_unique<Entry[]>(uiPixelCapacity);
}

NiSCMExtraData::~NiSCMExtraData() = default;

bool NiSCMExtraData::AddVertexEntry(uint32_t uiKey, NiExtraData* pkData)
{
    if (m_uiVertexCursor >= m_uiVertexCapacity)
        return false;
    m_spVertex[m_uiVertexCursor++] = Entry{uiKey, NiRefPtr<NiExtraData>(pkData)};
    return true;
}

bool NiSCMExtraData::AddPixelEntry(uint32_t uiKey, NiExtraData* pkData)
{
    if (m_uiPixelCursor >= m_uiPixelCapacity)
        return false;
    m_spPixel[m_uiPixelCursor++] = Entry{uiKey, NiRefPtr<NiExtraData>(pkData)};
    return true;
}

NiExtraData* NiSCMExtraData::TakeVertexEntry(uint32_t uiKey)
{
    if (m_uiVertexCursor >= m_uiVertexCapacity)
        return nullptr;
    const Entry& kEntry = m_spVertex[m_uiVertexCursor];
    // A mismatch leaves the cursor in place: with pass 1, register 4 (key 0x10004) next, asking
    // for 0x10005 gives null and 0x10004 still succeeds afterwards. As the bound above is the
    // capacity, the spData test is what stops at a slot that was never filled.
    if (kEntry.uiKey != uiKey || !kEntry.spData)
        return nullptr;
    ++m_uiVertexCursor;
    return kEntry.spData.get();
}

NiExtraData* NiSCMExtraData::TakePixelEntry(uint32_t uiKey)
{
    if (m_uiPixelCursor >= m_uiPixelCapacity)
        return nullptr;
    const Entry& kEntry = m_spPixel[m_uiPixelCursor];
    if (kEntry.uiKey != uiKey || !kEntry.spData)
        return nullptr;
    ++m_uiPixelCursor;
    return kEntry.spData.get();
}

NiSCMExtraData* NiSCMExtraData::FindOn(const NiGeometry* pkGeometry)
{
    if (pkGeometry == nullptr)
        return nullptr;
    NiExtraData* pkRecord = pkGeometry->GetExtraData("__ZAZ_SCMData");
    if (!IsKindOf(&NiSCMExtraData::ms_kTypeRecord, pkRecord))
        return nullptr;
    return static_cast<NiSCMExtraData*>(pkRecord);
}
