/*
 * Keeps an owned array of signed 32-bit integers, with the count and the buffer updated as a pair.
 * Values enter through SetArray or LoadBinary, and both complete a separate buffer before the
 * member takes it over. A clone is filled by CopyInto, which passes this object's buffer to the
 * clone's SetArray for a deep copy. The stream layout is the base part, the count and then the
 * elements, so a change to either stream method needs the same change in the other.
 */
#include "engine/core/extradata/NiIntegersExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstdio>
#include <cstring>

NiIntegersExtraData::NiIntegersExtraData() = default;

NiIntegersExtraData::~NiIntegersExtraData() = default;

NiObject* NiIntegersExtraData::CreateObject()
{
    return new NiIntegersExtraData;
}

void NiIntegersExtraData::SetArray(uint32_t uiSize, const int32_t* pValues)
{
    // Count 0 and a null pointer lead to the same empty state, which is also what CopyInto passes
    // on when the source has no elements.
    if (uiSize == 0 || pValues == nullptr)
    {
        m_piValue.reset();
        m_uiSize = 0;
        return;
    }
    std::unique_ptr<int32_t[]> spValues(new int32_t[uiSize]);
    std::memcpy(spValues.get(), pValues, sizeof(int32_t) * uiSize);
    // The previous buffer is freed only here, after the copy, so a caller may pass a pointer into
    // the current array.
    m_piValue = std::move(spValues);
    m_uiSize = uiSize;
}

NiObject* NiIntegersExtraData::NewCopy(NiCloningContext& kContext)
{
    NiIntegersExtraData* pkCopy = new NiIntegersExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiIntegersExtraData::CopyInto(NiIntegersExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->SetArray(m_uiSize, m_piValue.get());
}

void NiIntegersExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    // Loading into an object that already holds values must not keep them when the count is zero,
    // unreadable or refused.
    SetArray(0, nullptr);
    uint32_t uiSize = 0;
    // The order matters: the count has to be read before it can be tested, and tested before it
    // sizes the allocation below.
    if (!kStream.ReadUInt32(uiSize) || uiSize == 0 || !kStream.CheckReadCount(uiSize, sizeof(int32_t)))
        return;
    // Value-initialised to zeros, so no element is left indeterminate if the read falls short.
    std::unique_ptr<int32_t[]> spValues(new int32_t[uiSize]());
    kStream.ReadArray(spValues.get(), uiSize);
    m_piValue = std::move(spValues);
    m_uiSize = uiSize;
}

void NiIntegersExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    // The count is written even when it is 0, since LoadBinary expects one and stops after reading
    // a zero.
    kStream.WriteUInt32(m_uiSize);
    if (m_uiSize > 0)
        kStream.WriteArray(m_piValue.get(), m_uiSize);
}

bool NiIntegersExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiIntegersExtraData* pkData = static_cast<const NiIntegersExtraData*>(pkOther);
    if (m_uiSize != pkData->m_uiSize)
        return false;
    // The counts already match here, so two empty arrays are settled as equal without touching an
    // element.
    if (!m_piValue || !pkData->m_piValue)
        return !m_piValue && !pkData->m_piValue;
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        // Exact comparison, element by element.
        if (!(m_piValue[i] == pkData->m_piValue[i]))
            return false;
    }
    return true;
}

void NiIntegersExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiIntegersExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiSize", m_uiSize));
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        char acLabel[32];
        std::snprintf(acLabel, sizeof(acLabel), "m_piValue[%u]", i);
        kLines.Add(ViewerStringInt(acLabel, m_piValue[i]));
    }
}
