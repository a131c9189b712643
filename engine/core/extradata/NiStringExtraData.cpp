/*
 * Holds a single text in a heap buffer that belongs to the object. The constructor, SetValue and
 * CopyInto all go through NiHeapTextCopy, so the object does not depend on the lifetime of the
 * caller's text, and a clone shares no buffer with its source. Streaming handles the base part
 * first and the text second, in both directions.
 */
#include "engine/core/extradata/NiStringExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"

NiStringExtraData::NiStringExtraData() = default;

NiStringExtraData::NiStringExtraData(const char* pcValue)
{
    SetValue(pcValue);
}

NiStringExtraData::~NiStringExtraData() = default;

NiObject* NiStringExtraData::CreateObject()
{
    return new NiStringExtraData;
}

void NiStringExtraData::SetValue(const char* pcValue)
{
    // The copy is made before the assignment frees the old text, so passing the object's own
    // GetValue() pointer works. Pointers obtained earlier from GetValue() dangle afterwards.
    m_spString = NiHeapTextCopy(pcValue);
}

NiObject* NiStringExtraData::NewCopy(NiCloningContext& kContext)
{
    NiStringExtraData* pkCopy = new NiStringExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiStringExtraData::CopyInto(NiStringExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
    pkCopy->SetValue(m_spString.get());
}

void NiStringExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    kStream.LoadCString(m_spString);
}

void NiStringExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.SaveCString(m_spString.get());
}

bool NiStringExtraData::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiObject::IsEqual(pkOther))
        return false;
    // Null and an empty text are different here, although the stream reads an empty text back as
    // null.
    return NiHeapTextEqual(m_spString.get(), static_cast<const NiStringExtraData*>(pkOther)->m_spString.get());
}

void NiStringExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiStringExtraData::ms_kTypeRecord.GetName()));
    // The label is display text and differs from the field's name, m_spString.
    kLines.Add(ViewerStringText("m_pString", m_spString.get()));
}
