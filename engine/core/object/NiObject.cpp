/*
 * Supplies the default behaviour that streamable classes extend or inherit, and drives cloning.
 * Clone builds a context, has NewCopy make the copy and then runs FixupClone on the source, not on
 * the copy. CloneOnce and RecordClone work through the clone map of that context.
 */
#include "engine/core/object/NiObject.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiCloningContext.h"

#include <cstring>

NiObject::~NiObject() = default;

NiObject* NiObject::NewCopy(NiCloningContext& kContext)
{
    return this;
}

void NiObject::ResolveLinks(NiObjectStream& kStream) {}

void NiObject::SaveBinary(NiObjectStream& kStream) {}

bool NiObject::IsEqual(const NiObject* pkOther) const
{
    if (pkOther == nullptr)
        return false;
    // NiObjectNET::IsEqual casts pkOther with no further check, relying on this match of class
    // names.
    return std::strcmp(GetTypeRecord()->GetName(), pkOther->GetTypeRecord()->GetName()) == 0;
}

void NiObject::GetDebugLines(DebugLineArray& kLines) const
{
    kLines.Add(ViewerStringHeader(NiObject::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringPointer("this", this));
    kLines.Add(ViewerStringUInt("m_uiRefCount", GetRefCount()));
}

void NiObject::AddDebugLines(DebugLineArray& kLines) const {}

void NiObject::FixupClone(NiCloningContext& kContext)
{
    kContext.m_kProcessedMap.SetAt(this, true);
}

void NiObject::PostResolveLinks(NiObjectStream& kStream) {}

uint32_t NiObject::GetGroupSize() const
{
    return 0;
}

StreamGroup* NiObject::GetGroup() const
{
    return nullptr;
}

void NiObject::SetGroup(StreamGroup* pkGroup) {}

NiObject* NiObject::Clone()
{
    NiCloningContext kContext;
    NiObject* pkCopy = NewCopy(kContext);
    // Must follow NewCopy, because links are completed from the clone map that the clone steps
    // fill.
    FixupClone(kContext);
    return pkCopy;
}

NiObject* NiObject::CloneOnce(NiCloningContext& kContext)
{
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy))
        return pkCopy;
    // The new copy is not entered in the map here; the clone step does that through RecordClone.
    // Without it, a second call for this object would make a second copy.
    return NewCopy(kContext);
}

void NiObject::RecordClone(NiObject* pkCopy, NiCloningContext& kContext)
{
    kContext.m_kCloneMap.SetAt(this, pkCopy);
}
