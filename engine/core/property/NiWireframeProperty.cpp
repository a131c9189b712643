/*
 * Keeps the wireframe setting as bit 0 of a 16-bit flags word. The setter changes that bit alone,
 * cloning and saving carry the whole word, and comparison and debug output look only at the bit.
 */
#include "engine/core/property/NiWireframeProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiWireframeProperty::NiWireframeProperty() = default;

NiWireframeProperty::~NiWireframeProperty() = default;

NiObject* NiWireframeProperty::CreateObject()
{
    return new NiWireframeProperty;
}

void NiWireframeProperty::SetWireframe(bool bOn)
{
    // The bit operations work on int, hence the cast back to 16 bits. With flags 0x0006, true
    // gives 0x0007; false then gives 0x0006 again, the other bits untouched.
    m_usFlags = uint16_t(bOn ? (m_usFlags | kWireframeMask) : (m_usFlags & ~kWireframeMask));
}

NiObject* NiWireframeProperty::NewCopy(NiCloningContext& kContext)
{
    NiWireframeProperty* pkCopy = new NiWireframeProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiWireframeProperty::CopyInto(NiWireframeProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
}

void NiWireframeProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    m_usFlags = LoadFlags(kStream, kWireframeMask);
}

void NiWireframeProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
}

bool NiWireframeProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    // Only bit 0 counts here, so flags 0x0001 and 0x0005 compare equal.
    return GetWireframe() == static_cast<const NiWireframeProperty*>(pkOther)->GetWireframe();
}

void NiWireframeProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiWireframeProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bWireframe", GetWireframe()));
}
