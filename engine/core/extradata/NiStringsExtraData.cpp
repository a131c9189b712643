/*
 * Wraps a NiHeapTextArray as extra data. The container does the work on the texts: bounds-checked
 * access, copying, streaming, comparison and debug lines. The methods here add the NiExtraData
 * step before it where one is needed. Loading and saving must both put the base part ahead of the
 * array.
 */
#include "engine/core/extradata/NiStringsExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiStringsExtraData::NiStringsExtraData() = default;

NiStringsExtraData::~NiStringsExtraData() = default;

NiObject* NiStringsExtraData::CreateObject()
{
    return new NiStringsExtraData;
}

const char* NiStringsExtraData::GetValue(uint32_t uiIndex) const
{
    // The index is passed on unchecked because GetAt answers null when it is out of range.
    return m_kValues.GetAt(uiIndex);
}

void NiStringsExtraData::SetArray(uint32_t uiSize, const char* const* ppcValues)
{
    m_kValues.SetArray(uiSize, ppcValues);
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
    // The container's assignment copies the texts themselves, so changing or destroying the source
    // leaves the clone intact.
    pkCopy->m_kValues = m_kValues;
}

void NiStringsExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    // The count and the text lengths are read inside the container, which has to stay in step with
    // its own SaveBinary.
    m_kValues.LoadBinary(kStream);
}

void NiStringsExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    m_kValues.SaveBinary(kStream);
}

bool NiStringsExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiStringsExtraData* pkData = static_cast<const NiStringsExtraData*>(pkOther);
    return m_kValues.IsEqual(pkData->m_kValues);
}

void NiStringsExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiStringsExtraData::ms_kTypeRecord.GetName()));
    m_kValues.AddDebugLines(kLines);
}
