/*
 * Keeps a scene object turned toward another one by writing its whole local rotation at each
 * active update. The orientation itself comes from the look-at interpolator, so this code mainly
 * looks after the flags and the pointer to the look-at object. That pointer is set when links
 * resolve, and in a clone it is redirected by FixupClone once the copies exist.
 */
#include "engine/animation/legacy/NiLookAtController.h"

#include "engine/animation/interpolators/NiLookAtInterpolator.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiLookAtController::NiLookAtController()
{
    // Update ignores its time argument, so scaled time would be computed for nothing.
    SetComputeScaledTime(false);
}

NiLookAtController::~NiLookAtController() = default;

NiObject* NiLookAtController::CreateObject()
{
    return new NiLookAtController;
}

void NiLookAtController::Update(float)
{
    NiAVObject* pkTarget = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget));
    // The active state is tested here because Update does not go through ShouldSkipUpdate, as the
    // path and roll controllers do.
    if (pkTarget == nullptr || m_pkLookAt == nullptr || !GetActive())
        return;
    // This replaces the rotation instead of adding to it; a roll controller that runs afterwards
    // turns this result further.
    pkTarget->SetRotate(NiLookAtInterpolator::ComputeOrientation(pkTarget, nullptr, m_pkLookAt, m_usLookAtFlags));
}

bool NiLookAtController::TargetsTransform() const
{
    return true;
}

bool NiLookAtController::IsTargetKindValid() const
{
    return IsKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget);
}

NiObject* NiLookAtController::NewCopy(NiCloningContext& kContext)
{
    NiLookAtController* pkCopy = new NiLookAtController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usLookAtFlags = m_usLookAtFlags;
    // For now the copy looks at the same object as the original; FixupClone changes that if the
    // object is cloned too.
    pkCopy->m_pkLookAt = m_pkLookAt;
    return pkCopy;
}

void NiLookAtController::FixupClone(NiCloningContext& kContext)
{
    NiTimeController::FixupClone(kContext);
    NiObject* pkCopyObject = nullptr;
    NiObject* pkLookAtCopy = nullptr;
    // This runs on the original and finds its copy through the clone map. If the look-at object
    // was not cloned along with it, the second lookup fails and the copy goes on looking at the
    // original object.
    if (m_pkLookAt != nullptr && kContext.m_kCloneMap.GetAt(this, pkCopyObject) && pkCopyObject != nullptr &&
        kContext.m_kCloneMap.GetAt(m_pkLookAt, pkLookAtCopy) && pkLookAtCopy != nullptr &&
        IsKindOf(&NiAVObject::ms_kTypeRecord, pkLookAtCopy))
        static_cast<NiLookAtController*>(pkCopyObject)->m_pkLookAt = static_cast<NiAVObject*>(pkLookAtCopy);
}

void NiLookAtController::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    // The base record must be read first, since older files keep these flags in its flag word. The
    // shift drops the five low bits: 168 is 5 * 32 + 8 and gives 5.
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 0, 1, 2))
        kStream.ReadUInt16(m_usLookAtFlags);
    else
        m_usLookAtFlags = uint16_t((kStream.GetLegacyControllerFlags() >> 5) & 0xFF);
    kStream.ReadLinkId();
}

void NiLookAtController::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("look-at object of another class");
        pkObject = nullptr;
    }
    m_pkLookAt = static_cast<NiAVObject*>(pkObject);
}

bool NiLookAtController::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiTimeController::RegisterForSave(kStream))
        return false;
    // The object is registered although it is not owned, so that the link written by SaveBinary
    // has an object in the file to refer to.
    if (m_pkLookAt != nullptr)
        m_pkLookAt->RegisterForSave(kStream);
    return true;
}

void NiLookAtController::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    kStream.WriteUInt16(m_usLookAtFlags);
    kStream.SaveLinkId(m_pkLookAt);
}

bool NiLookAtController::IsEqual(const NiObject* pkOther) const
{
    if (!NiTimeController::IsEqual(pkOther))
        return false;
    const NiAVObject* pkLookAt = static_cast<const NiLookAtController*>(pkOther)->m_pkLookAt;
    // With a null on either side the pointers are compared directly, which is true only when both
    // are null.
    if (m_pkLookAt == nullptr || pkLookAt == nullptr)
        return m_pkLookAt == pkLookAt;
    return m_pkLookAt->IsEqual(pkLookAt);
}

void NiLookAtController::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLookAtController::ms_kTypeRecord.GetName()));
}
