/*
 * Adds one float to the named extra data and carries it through cloning, streaming, comparison and
 * debug output. NewCopy creates the object and CopyInto fills it, with the NiExtraData step
 * recording the clone and copying the name before the value. Loading and saving follow the same
 * order, name part first.
 */
#include "engine/core/extradata/NiFloatExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiFloatExtraData::NiFloatExtraData() = default;

NiFloatExtraData::~NiFloatExtraData() = default;

NiObject* NiFloatExtraData::CreateObject()
{
    return new NiFloatExtraData;
}

NiObject* NiFloatExtraData::NewCopy(NiCloningContext& kContext)
{
    NiFloatExtraData* pkCopy = new NiFloatExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiFloatExtraData::CopyInto(NiFloatExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->m_fValue = m_fValue;
}

void NiFloatExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    kStream.ReadFloat(m_fValue);
}

void NiFloatExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteFloat(m_fValue);
}

bool NiFloatExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    // This is an exact comparison without tolerance: 0.0 equals -0.0, but a NaN value makes the
    // object unequal even to itself.
    return m_fValue == static_cast<const NiFloatExtraData*>(pkOther)->m_fValue;
}

void NiFloatExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringFloat("m_fValue", m_fValue));
}
