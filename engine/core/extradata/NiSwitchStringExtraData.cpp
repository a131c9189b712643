/*
 * Combines a list of texts with the index of the selected one. The list is delegated to a
 * NiHeapTextArray, while the index is a separate field that SetArray, SetIndex and LoadBinary do
 * not check against the list. CopyInto is where the two are reconciled. In the stream the index
 * comes after the texts.
 */
#include "engine/core/extradata/NiSwitchStringExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiSwitchStringExtraData::NiSwitchStringExtraData() = default;

NiSwitchStringExtraData::~NiSwitchStringExtraData() = default;

NiObject* NiSwitchStringExtraData::CreateObject()
{
    return new NiSwitchStringExtraData;
}

const char* NiSwitchStringExtraData::GetValue(uint32_t uiIndex) const
{
    return m_kValues.GetAt(uiIndex);
}

void NiSwitchStringExtraData::SetArray(uint32_t uiSize, const char* const* ppcValues)
{
    m_kValues.SetArray(uiSize, ppcValues);
}

NiObject* NiSwitchStringExtraData::NewCopy(NiCloningContext& kContext)
{
    NiSwitchStringExtraData* pkCopy = new NiSwitchStringExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiSwitchStringExtraData::CopyInto(NiSwitchStringExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->m_kValues = m_kValues;
    // The sign is tested before the cast, since -1 would become 4294967295 as unsigned. With 3
    // texts, index 2 is kept, while 3 and -5 both become -1 in the clone.
    const bool bSelects = m_iIndex >= 0 && static_cast<uint32_t>(m_iIndex) < pkCopy->m_kValues.GetSize();
    pkCopy->m_iIndex = bSelects ? m_iIndex : -1;
}

void NiSwitchStringExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    m_kValues.LoadBinary(kStream);
    // Reset to "none" first, so an index from before the load is not carried over if the read
    // stores nothing.
    m_iIndex = -1;
    kStream.ReadInt32(m_iIndex);
}

void NiSwitchStringExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    m_kValues.SaveBinary(kStream);
    kStream.WriteInt32(m_iIndex);
}

bool NiSwitchStringExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiSwitchStringExtraData* pkData = static_cast<const NiSwitchStringExtraData*>(pkOther);
    // A clone whose index was turned into -1 by CopyInto compares unequal to its source. The cheap
    // index test runs before the texts are compared.
    return m_iIndex == pkData->m_iIndex && m_kValues.IsEqual(pkData->m_kValues);
}

void NiSwitchStringExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSwitchStringExtraData::ms_kTypeRecord.GetName()));
    m_kValues.AddDebugLines(kLines);
    kLines.Add(ViewerStringInt("m_iIndex", m_iIndex));
}
