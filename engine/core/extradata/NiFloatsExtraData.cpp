/*
 * Keeps an owned float array whose buffer and count are replaced together, so a nonzero count goes
 * with a buffer of that many elements. SetArray and LoadBinary both fill a new buffer before
 * handing it to the member. Cloning runs from NewCopy through CopyInto into SetArray, which gives
 * the clone its own buffer. LoadBinary and SaveBinary must keep the same order: base part, count,
 * elements.
 */
#include "engine/core/extradata/NiFloatsExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstdio>
#include <cstring>

NiFloatsExtraData::NiFloatsExtraData() = default;

NiFloatsExtraData::~NiFloatsExtraData() = default;

NiObject* NiFloatsExtraData::CreateObject()
{
    return new NiFloatsExtraData;
}

void NiFloatsExtraData::SetArray(uint32_t uiSize, const float* pValues)
{
    // Either condition alone empties the object, so a count of 5 with a null pointer is stored as
    // 0 elements.
    if (uiSize == 0 || pValues == nullptr)
    {
        m_pfValue.reset();
        m_uiSize = 0;
        return;
    }
    // The old buffer lives until the copy is done, so pValues may point into it: SetArray(2,
    // GetArray() + 1) on {1, 2, 3} leaves {2, 3}.
    std::unique_ptr<float[]> spValues(new float[uiSize]);
    std::memcpy(spValues.get(), pValues, sizeof(float) * uiSize);
    m_pfValue = std::move(spValues);
    m_uiSize = uiSize;
}

float NiFloatsExtraData::GetValue(uint32_t uiIndex) const
{
    // An empty object has count 0, so this test also keeps the null buffer from being indexed.
    return uiIndex < m_uiSize ? m_pfValue[uiIndex] : 0.0f;
}

bool NiFloatsExtraData::SetValue(uint32_t uiIndex, float fValue)
{
    if (uiIndex >= m_uiSize)
        return false;
    m_pfValue[uiIndex] = fValue;
    return true;
}

NiObject* NiFloatsExtraData::NewCopy(NiCloningContext& kContext)
{
    NiFloatsExtraData* pkCopy = new NiFloatsExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiFloatsExtraData::CopyInto(NiFloatsExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->SetArray(m_uiSize, m_pfValue.get());
}

void NiFloatsExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    // Earlier elements go first, so the early return below leaves an empty array and not the
    // previous contents.
    SetArray(0, nullptr);
    uint32_t uiSize = 0;
    // The count is checked against the stream before it sizes an allocation; a count of 3 asks for
    // 12 bytes.
    if (!kStream.ReadUInt32(uiSize) || uiSize == 0 || !kStream.CheckReadCount(uiSize, sizeof(float)))
        return;
    // The trailing parentheses zero the buffer, so elements that the read does not fill are 0.0.
    std::unique_ptr<float[]> spValues(new float[uiSize]());
    kStream.ReadArray(spValues.get(), uiSize);
    m_pfValue = std::move(spValues);
    m_uiSize = uiSize;
}

void NiFloatsExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiSize);
    if (m_uiSize > 0)
        kStream.WriteArray(m_pfValue.get(), m_uiSize);
}

bool NiFloatsExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiFloatsExtraData* pkData = static_cast<const NiFloatsExtraData*>(pkOther);
    if (m_uiSize != pkData->m_uiSize)
        return false;
    if (!m_pfValue || !pkData->m_pfValue)
        return !m_pfValue && !pkData->m_pfValue;
    // A NaN element makes the arrays unequal, even against a clone, while 0.0 and -0.0 count as
    // equal.
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        // Exact comparison, element by element.
        if (!(m_pfValue[i] == pkData->m_pfValue[i]))
            return false;
    }
    return true;
}

void NiFloatsExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatsExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiSize", m_uiSize));
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        // The longest label has a ten-digit index and takes 22 bytes with its terminator, so 32 is
        // enough.
        char acLabel[32];
        std::snprintf(acLabel, sizeof(acLabel), "m_pfValue[%u]", i);
        kLines.Add(ViewerStringFloat(acLabel, m_pfValue[i]));
    }
}
