/*
 * Keeps the specular switch in bit 0 of a flags word that is cloned and saved whole. Loading
 * depends on the file version: newer files give the full word, older ones only the switch bit.
 */
#include "engine/core/property/NiSpecularProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiSpecularProperty::NiSpecularProperty() = default;

NiSpecularProperty::~NiSpecularProperty() = default;

NiObject* NiSpecularProperty::CreateObject()
{
    return new NiSpecularProperty;
}

void NiSpecularProperty::SetSpecular(bool bOn)
{
    // Sets or clears the switch without disturbing the other bits: 0x0004 switched on becomes
    // 0x0005.
    m_usFlags = uint16_t(bOn ? (m_usFlags | kSpecularMask) : (m_usFlags & ~kSpecularMask));
}

NiObject* NiSpecularProperty::NewCopy(NiCloningContext& kContext)
{
    NiSpecularProperty* pkCopy = new NiSpecularProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiSpecularProperty::CopyInto(NiSpecularProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
}

void NiSpecularProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    m_usFlags = LoadFlags(kStream, kSpecularMask);
}

void NiSpecularProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    // Written right after the base part, which is where LoadFlags reads it for files newer than
    // kLegacyFlagsVersion.
    kStream.WriteUInt16(m_usFlags);
}

bool NiSpecularProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    // Only the switch counts, so flags 0x0001 and 0x0003 compare equal.
    return GetSpecular() == static_cast<const NiSpecularProperty*>(pkOther)->GetSpecular();
}

void NiSpecularProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSpecularProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bSpec", GetSpecular()));
}
