/*
 * Adds one boolean to the named extra data and carries it through cloning, streaming, comparison
 * and debug output. Cloning, loading, saving and debug output run the NiExtraData step first and
 * then handle the value. Loading and saving must keep that same order, because the name data
 * precedes the value in the stream.
 */
#include "engine/core/extradata/NiBooleanExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiBooleanExtraData::NiBooleanExtraData() = default;

NiBooleanExtraData::~NiBooleanExtraData() = default;

NiObject* NiBooleanExtraData::CreateObject()
{
    return new NiBooleanExtraData;
}

NiObject* NiBooleanExtraData::NewCopy(NiCloningContext& kContext)
{
    NiBooleanExtraData* pkCopy = new NiBooleanExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiBooleanExtraData::CopyInto(NiBooleanExtraData* pkCopy, NiCloningContext& kContext)
{
    // Records the copy in the cloning context and copies the name.
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->m_bValue = m_bValue;
}

void NiBooleanExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    uint8_t ucValue = 0;
    kStream.ReadUInt8(ucValue);
    // A non-zero byte counts as true: a stored 2 loads as true, and SaveBinary writes it back as
    // 1.
    m_bValue = ucValue != 0;
}

void NiBooleanExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteUInt8(m_bValue ? 1 : 0);
}

bool NiBooleanExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    return m_bValue == static_cast<const NiBooleanExtraData*>(pkOther)->m_bValue;
}

void NiBooleanExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBooleanExtraData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bValue", m_bValue));
}
