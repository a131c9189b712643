/*
 * Stores, streams and compares one connectivity byte per vertex on top of the base geometry data.
 * The array has no length of its own: loading, saving and comparing all take it from m_usVertices,
 * so flags and vertex count must change together.
 */
#include "engine/core/geometry/NiLinesData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>

NiLinesData::NiLinesData() = default;

NiLinesData::~NiLinesData() = default;

NiObject* NiLinesData::CreateObject()
{
    return new NiLinesData;
}

void NiLinesData::SetFlags(std::unique_ptr<uint8_t[]> spFlags)
{
    m_pkFlags = std::move(spFlags);
}

void NiLinesData::CalculateNormals() {}

void NiLinesData::LoadBinary(NiObjectStream& kStream)
{
    NiGeometryData::LoadBinary(kStream);
    // The count is checked before the allocation, so a refused or empty record allocates no flags.
    if (kStream.IsMalformed() || m_usVertices == 0 || !kStream.CheckReadCount(m_usVertices, 1))
        return;
    m_pkFlags = std::make_unique<uint8_t[]>(m_usVertices);
    kStream.ReadArray(m_pkFlags.get(), m_usVertices);
}

void NiLinesData::SaveBinary(NiObjectStream& kStream)
{
    NiGeometryData::SaveBinary(kStream);
    // LoadBinary expects a byte for each vertex, so missing flags are written as zeros: three
    // vertices without flags give 0, 0, 0.
    for (uint16_t i = 0; i < m_usVertices; ++i)
        kStream.WriteUInt8(m_pkFlags ? m_pkFlags[i] : uint8_t(0));
}

bool NiLinesData::IsEqual(const NiObject* pkOther) const
{
    if (!NiGeometryData::IsEqual(pkOther))
        return false;
    const NiLinesData* pkData = static_cast<const NiLinesData*>(pkOther);
    if ((m_pkFlags == nullptr) != (pkData->m_pkFlags == nullptr))
        return false;
    return m_pkFlags == nullptr || std::equal(m_pkFlags.get(), m_pkFlags.get() + m_usVertices, pkData->m_pkFlags.get());
}

void NiLinesData::GetDebugLines(DebugLineArray& kLines) const
{
    NiGeometryData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLinesData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringPointer("m_pkFlags", m_pkFlags.get()));
}
