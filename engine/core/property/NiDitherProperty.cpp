/*
 * Implements a property whose own state is a dithering switch in a flags word. Cloning, streaming,
 * comparison and the debug lines each run a base-class step before handling that switch.
 */
#include "engine/core/property/NiDitherProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiDitherProperty::NiDitherProperty() = default;

NiDitherProperty::~NiDitherProperty() = default;

NiObject* NiDitherProperty::CreateObject()
{
    return new NiDitherProperty;
}

void NiDitherProperty::SetDithering(bool bOn)
{
    // Sets or clears only the dithering bit; the rest of the word stays as it was.
    m_usFlags = uint16_t(bOn ? (m_usFlags | kDitheringMask) : (m_usFlags & ~kDitheringMask));
}

NiObject* NiDitherProperty::NewCopy(NiCloningContext& kContext)
{
    NiDitherProperty* pkCopy = new NiDitherProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiDitherProperty::CopyInto(NiDitherProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    // Copies the entire word, whereas IsEqual looks at the dithering state alone.
    pkCopy->m_usFlags = m_usFlags;
}

void NiDitherProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    // Has to follow the base part, matching the order in which SaveBinary writes.
    m_usFlags = LoadFlags(kStream, kDitheringMask);
}

void NiDitherProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
}

bool NiDitherProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    return GetDithering() == static_cast<const NiDitherProperty*>(pkOther)->GetDithering();
}

void NiDitherProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiDitherProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bDither", GetDithering()));
}
