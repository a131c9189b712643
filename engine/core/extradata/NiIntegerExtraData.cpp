/*
 * Adds one signed integer to the base extra data. Cloning, loading, saving and the debug listing
 * each run the NiExtraData step first and then handle the value. LoadBinary and SaveBinary must
 * agree on that order, because the value is found only by its position after the base part.
 */
#include "engine/core/extradata/NiIntegerExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiIntegerExtraData::NiIntegerExtraData() = default;

NiIntegerExtraData::~NiIntegerExtraData() = default;

NiObject* NiIntegerExtraData::CreateObject()
{
    return new NiIntegerExtraData;
}

NiObject* NiIntegerExtraData::NewCopy(NiCloningContext& kContext)
{
    // Starts from a default object of this exact class; CopyInto then fills both the base part and
    // the value.
    NiIntegerExtraData* pkCopy = new NiIntegerExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiIntegerExtraData::CopyInto(NiIntegerExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->m_iValue = m_iValue;
}

void NiIntegerExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    kStream.ReadInt32(m_iValue);
}

void NiIntegerExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteInt32(m_iValue);
}

// Goes straight to NiObject's test and not through NiExtraData, so two objects that both hold 7
// under different names are equal.
bool NiIntegerExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    return m_iValue == static_cast<const NiIntegerExtraData*>(pkOther)->m_iValue;
}

void NiIntegerExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiIntegerExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringInt("m_iValue", m_iValue));
}
