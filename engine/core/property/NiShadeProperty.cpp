/*
 * Keeps the shading choice in one bit of a flags word and carries that word through cloning and
 * streaming. Cloning and saving keep the whole word, while comparison and debug output look at the
 * smooth bit alone.
 */
#include "engine/core/property/NiShadeProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiShadeProperty::NiShadeProperty() = default;

NiShadeProperty::~NiShadeProperty() = default;

NiObject* NiShadeProperty::CreateObject()
{
    return new NiShadeProperty;
}

void NiShadeProperty::SetSmooth(bool bOn)
{
    // Changes bit 0 and keeps the rest: 0x0005 switched off becomes 0x0004. The cast is there
    // because the bit operations yield an int.
    m_usFlags = uint16_t(bOn ? (m_usFlags | kSmoothMask) : (m_usFlags & ~kSmoothMask));
}

NiObject* NiShadeProperty::NewCopy(NiCloningContext& kContext)
{
    NiShadeProperty* pkCopy = new NiShadeProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiShadeProperty::CopyInto(NiShadeProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
}

void NiShadeProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    // Needs the base load before it, which has already taken the word from older files.
    m_usFlags = LoadFlags(kStream, kSmoothMask);
}

void NiShadeProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
}

bool NiShadeProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    return GetSmooth() == static_cast<const NiShadeProperty*>(pkOther)->GetSmooth();
}

void NiShadeProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiShadeProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bSmooth", GetSmooth()));
}
