/*
 * Stores a counted array of heap-allocated texts as extra data. SetArray, CopyInto and LoadBinary
 * each replace the whole array and set the size along with it, and the other methods index the
 * array by that size alone. Each entry owns its text, so a copy shares none with its source.
 */
#include "engine/core/NiStringsExtraData.h"

#include "engine/core/DebugLineArray.h"
#include "engine/core/NiHeapText.h"
#include "engine/core/NiObjectStream.h"

#include <cstdio>

NiStringsExtraData::NiStringsExtraData() = default;

NiStringsExtraData::~NiStringsExtraData() = default;

NiObject* NiStringsExtraData::CreateObject()
{
    return new NiStringsExtraData;
}

// The array keeps ownership, so the pointer holds only until the array is next replaced. With 3
// entries, index 2 is the last and 3 gives null.
const char* NiStringsExtraData::GetValue(uint32_t uiIndex) const
{
    return uiIndex < m_uiSize ? m_ppcValue[uiIndex].get() : nullptr;
}

void NiStringsExtraData::SetArray(uint32_t uiSize, const char* const* ppcValues)
{
    if (uiSize == 0 || ppcValues == nullptr)
    {
        m_ppcValue.reset();
        m_uiSize = 0;
        return;
    }
    // The new array is filled before the old one is dropped, so ppcValues may point at texts this
    // object already holds.
    std::unique_ptr<std::unique_ptr<char[]>[]> spValues(new std::unique_ptr<char[]>[uiSize]);
    for (uint32_t i = 0; i < uiSize; ++i)
        spValues[i] = NiHeapTextCopy(ppcValues[i]);
    m_ppcValue = std::move(spValues);
    m_uiSize = uiSize;
}

NiObject* NiStringsExtraData::NewCopy(NiCloningContext& kContext)
{
    NiStringsExtraData* pkCopy = new NiStringsExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiStringsExtraData::CopyInto(NiStringsExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    // Emptied first, so a source without texts leaves the copy with no array and size 0.
    pkCopy->m_ppcValue.reset();
    pkCopy->m_uiSize = 0;
    if (m_uiSize > 0 && m_ppcValue)
    {
        pkCopy->m_ppcValue.reset(new std::unique_ptr<char[]>[m_uiSize]);
        for (uint32_t i = 0; i < m_uiSize; ++i)
            pkCopy->m_ppcValue[i] = NiHeapTextCopy(m_ppcValue[i].get());
        pkCopy->m_uiSize = m_uiSize;
    }
}

void NiStringsExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    m_ppcValue.reset();
    m_uiSize = 0;
    uint32_t uiSize = 0;
    // Every counted text takes at least its 4-byte length.
    if (kStream.ReadUInt32(uiSize) && uiSize > 0 && kStream.CheckReadCount(uiSize, 4))
    {
        m_ppcValue.reset(new std::unique_ptr<char[]>[uiSize]);
        // Set before the texts are read. If entry 2 of 5 fails, the loop stops and the size stays
        // 5, with entries 3 and 4 null.
        m_uiSize = uiSize;
        for (uint32_t i = 0; i < uiSize; ++i)
        {
            if (!kStream.LoadCString(m_ppcValue[i]))
                break;
        }
    }
}

void NiStringsExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    // Count first, then the texts, in the order LoadBinary reads them.
    kStream.WriteUInt32(m_uiSize);
    for (uint32_t i = 0; i < m_uiSize; ++i)
        kStream.SaveCString(m_ppcValue[i].get());
}

bool NiStringsExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiStringsExtraData* pkData = static_cast<const NiStringsExtraData*>(pkOther);
    if (m_uiSize != pkData->m_uiSize)
        return false;
    // The sizes are equal here. Two missing arrays match, one missing array does not, and past
    // this test both can be indexed.
    if (!m_ppcValue || !pkData->m_ppcValue)
        return !m_ppcValue && !pkData->m_ppcValue;
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        if (!NiHeapTextEqual(m_ppcValue[i].get(), pkData->m_ppcValue[i].get()))
            return false;
    }
    return true;
}

void NiStringsExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiStringsExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiSize", m_uiSize));
    for (uint32_t i = 0; i < m_uiSize; ++i)
    {
        // The longest label, with a ten-digit index, takes 22 characters and the terminator, so 32
        // is enough.
        char acLabel[32];
        std::snprintf(acLabel, sizeof(acLabel), "m_ppcValue[%u]", i);
        kLines.Add(ViewerStringText(acLabel, m_ppcValue[i].get()));
    }
}
