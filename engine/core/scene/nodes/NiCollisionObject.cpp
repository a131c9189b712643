/*
 * Ties collision data to one scene object and carries that tie through saving and loading. At run
 * time binding sets both directions at once, while loading goes in steps: LoadBinary reads the
 * link id, ResolveLinks turns it into a pointer, and PostResolveLinks drops the pointer unless the
 * scene object points back.
 */
#include "engine/core/scene/nodes/NiCollisionObject.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"

NiCollisionObject::NiCollisionObject() = default;

NiCollisionObject::NiCollisionObject(NiAVObject* pkSceneObject)
{
    m_pkSceneObject = pkSceneObject;
    // The back link is set first, so the object is already bound when SetCollisionObject runs. The
    // test skips that call when the scene object already holds this one.
    if (pkSceneObject != nullptr && pkSceneObject->GetCollisionObject() != this)
        pkSceneObject->SetCollisionObject(this);
}

NiCollisionObject::~NiCollisionObject() = default;

void NiCollisionObject::SetSceneObject(NiAVObject* pkSceneObject)
{
    m_pkSceneObject = pkSceneObject;
    if (pkSceneObject != nullptr && pkSceneObject->GetCollisionObject() != this)
        pkSceneObject->SetCollisionObject(this);
}

void NiCollisionObject::ConvertLegacyRecord(const LegacyRecord&) {}

void NiCollisionObject::ConvertLegacyModes(uint32_t) {}

void NiCollisionObject::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.ReadLinkId();
}

void NiCollisionObject::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    // No id is passed, so links must be fetched in the order in which LoadBinary read them, base
    // class first.
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    // The class is checked before the static_cast because the link comes from the file. A null
    // link passes and leaves the object unbound.
    if (pkObject != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("collision object links a scene object of another class");
        pkObject = nullptr;
    }
    m_pkSceneObject = static_cast<NiAVObject*>(pkObject);
}

void NiCollisionObject::PostResolveLinks(NiObjectStream& kStream)
{
    NiObject::PostResolveLinks(kStream);
    // Every scene object has resolved its own collision link by now; a back link to an object
    // that holds something else would dangle once that object goes.
    if (m_pkSceneObject != nullptr && m_pkSceneObject->GetCollisionObject() != this)
        m_pkSceneObject = nullptr;
}

bool NiCollisionObject::RegisterForSave(NiObjectStream& kStream)
{
    // The two objects refer to each other; stopping when this one is already registered keeps
    // their registrations from calling each other endlessly.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    if (m_pkSceneObject != nullptr)
        m_pkSceneObject->RegisterForSave(kStream);
    return true;
}

void NiCollisionObject::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkSceneObject);
}

bool NiCollisionObject::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiCollisionObject* pkCollision = static_cast<const NiCollisionObject*>(pkOther);
    // Compares presence only, since the scene objects of two equal graphs have different
    // addresses.
    return (m_pkSceneObject == nullptr) == (pkCollision->m_pkSceneObject == nullptr);
}

void NiCollisionObject::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiCollisionObject::ms_kTypeRecord.GetName()));
    // A virtual call, so a derived class that overrides AddDebugLines has its own lines added
    // here.
    AddDebugLines(kLines);
}

void NiCollisionObject::AddDebugLines(DebugLineArray& kLines) const
{
    NiObject::AddDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiCollisionObject::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringPointer("m_pkSceneObject", m_pkSceneObject));
}
