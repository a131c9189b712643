/*
 * Moves several scene objects from one controller. Each slot pairs a blend transform interpolator,
 * held by reference, with a plain pointer to the object it drives; SetSlotCount creates the slots
 * and must run before targets are set. Update evaluates each slot's blend and passes the result to
 * NiTransformController::ApplyTransform. Files hold only the targets, so loading starts with new
 * blends, and cloning copies the blends in NewCopy but connects the targets in FixupClone.
 */
#include "engine/animation/controllers/NiMultiTargetTransformController.h"

#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

NiMultiTargetTransformController::NiMultiTargetTransformController() = default;
NiMultiTargetTransformController::~NiMultiTargetTransformController() = default;

NiObject* NiMultiTargetTransformController::CreateObject()
{
    return new NiMultiTargetTransformController;
}

void NiMultiTargetTransformController::SetSlotCount(uint16_t usCount)
{
    // Resizing drops all earlier blends and targets, even when the count is unchanged; a blend
    // that someone else still references lives on outside the controller.
    m_usNumInterps = usCount;
    m_pkBlends.reset();
    m_ppkTargets.reset();
    // With no slots both arrays stay null, which is fine because each access is guarded by the
    // count.
    if (usCount == 0)
        return;
    m_pkBlends = std::make_unique<NiRefPtr<NiBlendTransformInterpolator>[]>(usCount);
    m_ppkTargets = std::make_unique<NiAVObject*[]>(usCount);
    for (uint16_t i = 0; i < usCount; ++i)
    {
        // Every slot gets its blend at once, so the loops below use m_pkBlends[i] without a null
        // test.
        m_pkBlends[i] = new NiBlendTransformInterpolator;
        m_ppkTargets[i] = nullptr;
    }
}

NiAVObject* NiMultiTargetTransformController::GetSlotTarget(uint16_t usIndex) const
{
    return usIndex < m_usNumInterps ? m_ppkTargets[usIndex] : nullptr;
}

void NiMultiTargetTransformController::SetSlotTarget(uint16_t usIndex, NiAVObject* pkTarget)
{
    // No reference is taken, so the object must outlive its place in the slot. Passing null frees
    // the slot for AddNewTarget.
    if (usIndex < m_usNumInterps)
        m_ppkTargets[usIndex] = pkTarget;
}

// Takes the first empty slot and never adds one: with slots A, null, B the answer is 1. A null
// target or a full controller gives kInvalidIndex.
uint16_t NiMultiTargetTransformController::AddNewTarget(NiAVObject* pkTarget)
{
    if (pkTarget == nullptr)
        return kInvalidIndex;
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        if (m_ppkTargets[i] == nullptr)
        {
            m_ppkTargets[i] = pkTarget;
            return i;
        }
    }
    return kInvalidIndex;
}

uint16_t NiMultiTargetTransformController::GetInterpolatorCount() const
{
    return m_usNumInterps;
}

const char* NiMultiTargetTransformController::GetInterpolatorName(uint16_t usIndex) const
{
    const NiAVObject* pkTarget = GetSlotTarget(usIndex);
    return pkTarget != nullptr ? pkTarget->GetName() : nullptr;
}

uint16_t NiMultiTargetTransformController::FindInterpolatorIndex(const char* pcName) const
{
    if (pcName == nullptr)
        return kInvalidIndex;
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        const char* pcTargetName = m_ppkTargets[i] != nullptr ? m_ppkTargets[i]->GetName() : nullptr;
        // The match is exact and case-sensitive; when two targets share a name, the lowest slot
        // wins.
        if (pcTargetName != nullptr && std::strcmp(pcTargetName, pcName) == 0)
            return i;
    }
    return kInvalidIndex;
}

NiInterpolator* NiMultiTargetTransformController::GetInterpolator(uint16_t usIndex) const
{
    return usIndex < m_usNumInterps ? m_pkBlends[usIndex].get() : nullptr;
}

// The call is ignored: a slot keeps the blend that SetSlotCount or NewCopy gave it.
void NiMultiTargetTransformController::SetInterpolator(NiInterpolator*, uint16_t) {}

NiRefPtr<NiInterpolator> NiMultiTargetTransformController::MakePoseInterpolator(uint16_t usIndex)
{
    const NiAVObject* pkTarget = GetSlotTarget(usIndex);
    if (pkTarget == nullptr)
        return nullptr;
    NiQuaternion kRotate;
    // The interpolator takes its rotation as a quaternion, so the target's rotation is converted
    // first.
    kRotate.FromRotation(pkTarget->GetRotate());
    return new NiTransformInterpolator(pkTarget->GetTranslate(), kRotate, pkTarget->GetScale());
}

void NiMultiTargetTransformController::SyncPoseInterpolator(NiInterpolator*, uint16_t) {}

NiRefPtr<NiBlendInterpolator> NiMultiTargetTransformController::MakeBlendInterpolator(uint16_t usIndex, bool, bool,
                                                                                      float, uint8_t)
{
    // Returns the slot's existing blend, not a new one, and ignores the requested settings. What
    // the caller feeds into it is therefore what Update evaluates.
    return usIndex < m_usNumInterps ? NiRefPtr<NiBlendInterpolator>(m_pkBlends[usIndex].get()) : nullptr;
}

bool NiMultiTargetTransformController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsTransform();
}

bool NiMultiTargetTransformController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiAVObject::ms_kTypeRecord, pkTarget);
}

bool NiMultiTargetTransformController::ResetTimeRange()
{
    if (GetManagerControlled())
        return true;
    // The limits start inverted so that the first usable range replaces both.
    float fLow = kTimeUnset;
    float fHigh = -kTimeUnset;
    bool bAny = false;
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        m_pkBlends[i]->GetKeyTimeRange(fBegin, fEnd);
        // A range of 0 to 0 counts as no keys. Blends with 0 to 0, 1 to 3 and 2 to 5 give 1 to 5;
        // without this test the low end would be dragged down to 0.
        if (fBegin == 0.0f && fEnd == 0.0f)
            continue;
        fLow = std::min(fLow, fBegin);
        fHigh = std::max(fHigh, fEnd);
        bAny = true;
    }
    m_fLoKeyTime = bAny ? fLow : 0.0f;
    m_fHiKeyTime = bAny ? fHigh : 0.0f;
    return false;
}

void NiMultiTargetTransformController::EnsureTimeRange(float fStart, float fEnd)
{
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
        m_pkBlends[i]->EnsureKeysAt(fStart, fEnd);
}

bool NiMultiTargetTransformController::TargetsTransform() const
{
    return true;
}

void NiMultiTargetTransformController::Update(float fTime)
{
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        NiAVObject* pkTarget = m_ppkTargets[i];
        // Empty slots are passed over, and so are targets whose selective update is off; their
        // blends are not evaluated either.
        if (pkTarget == nullptr || !pkTarget->GetSelectiveUpdate())
            continue;
        NiQuatTransform kValue;
        // When the blend yields no value, the target keeps its present transform.
        if (m_pkBlends[i]->UpdateTransform(fTime, pkTarget, kValue))
            NiTransformController::ApplyTransform(kValue, pkTarget);
    }
}

NiObject* NiMultiTargetTransformController::NewCopy(NiCloningContext& kContext)
{
    NiMultiTargetTransformController* pkCopy = new NiMultiTargetTransformController;
    CopyInto(pkCopy, kContext);
    // The copy must have its slots before the loop fills them. Its targets stay null until
    // FixupClone.
    pkCopy->SetSlotCount(m_usNumInterps);
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        // spBlend keeps the new blend alive until the slot takes its own reference.
        NiRefPtr<NiObject> spBlend = m_pkBlends[i]->NewCopy(kContext);
        pkCopy->m_pkBlends[i] = static_cast<NiBlendTransformInterpolator*>(spBlend.get());
    }
    return pkCopy;
}

void NiMultiTargetTransformController::FixupClone(NiCloningContext& kContext)
{
    NiInterpController::FixupClone(kContext);
    NiObject* pkCopyObject = nullptr;
    NiMultiTargetTransformController* pkCopy = nullptr;
    // Finds the copy that was made of this controller; without one, the loop only passes the fixup
    // on to the blends.
    if (kContext.m_kCloneMap.GetAt(this, pkCopyObject) && pkCopyObject != nullptr)
        pkCopy = static_cast<NiMultiTargetTransformController*>(pkCopyObject);
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        m_pkBlends[i]->FixupClone(kContext);
        NiObject* pkTargetCopy = nullptr;
        // Only a target that was cloned too is connected, through its clone. Any other leaves the
        // copy's slot null, so the copy never moves the original's objects.
        if (pkCopy != nullptr && i < pkCopy->m_usNumInterps && m_ppkTargets[i] != nullptr &&
            kContext.m_kCloneMap.GetAt(m_ppkTargets[i], pkTargetCopy) && pkTargetCopy != nullptr &&
            IsKindOf(&NiAVObject::ms_kTypeRecord, pkTargetCopy))
            pkCopy->m_ppkTargets[i] = static_cast<NiAVObject*>(pkTargetCopy);
    }
}

void NiMultiTargetTransformController::LoadBinary(NiObjectStream& kStream)
{
    NiInterpController::LoadBinary(kStream);
    uint16_t usCount = 0;
    kStream.ReadUInt16(usCount);
    // The count is checked before anything is allocated for it.
    if (!kStream.CheckReadCount(usCount, 4))
        return;
    SetSlotCount(usCount);
    for (uint16_t i = 0; i < usCount; ++i)
    {
        NiObject* pkObject = kStream.ReadObjectByLinkId();
        // A null link is valid and leaves an empty slot. An object of another class ends the load,
        // with the remaining slots still null.
        if (pkObject != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("multi-target controller target of another class");
            return;
        }
        m_ppkTargets[i] = static_cast<NiAVObject*>(pkObject);
    }
}

void NiMultiTargetTransformController::SaveBinary(NiObjectStream& kStream)
{
    NiInterpController::SaveBinary(kStream);
    kStream.WriteUInt16(m_usNumInterps);
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
        kStream.SaveLinkId(m_ppkTargets[i]);
}

bool NiMultiTargetTransformController::IsEqual(const NiObject* pkOther) const
{
    if (!NiInterpController::IsEqual(pkOther))
        return false;
    const NiMultiTargetTransformController* pkController = static_cast<const NiMultiTargetTransformController*>(pkOther);
    if (pkController->m_usNumInterps != m_usNumInterps)
        return false;
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        const NiAVObject* pkA = m_ppkTargets[i];
        const NiAVObject* pkB = pkController->m_ppkTargets[i];
        if (pkA == nullptr || pkB == nullptr)
        {
            // Two empty slots match; an empty one against a filled one does not.
            if (pkA != pkB)
                return false;
            continue;
        }
        // The controller's own target holds this controller: comparing it would come back here.
        if (pkA == m_pTarget || pkB == pkController->m_pTarget)
        {
            // Both controllers must have their own target in the same slot. That pair then counts
            // as equal without being compared further.
            if ((pkA == m_pTarget) != (pkB == pkController->m_pTarget))
                return false;
            continue;
        }
        if (!pkA->IsEqual(pkB))
            return false;
    }
    return true;
}

void NiMultiTargetTransformController::GetDebugLines(DebugLineArray& kLines) const
{
    NiInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMultiTargetTransformController::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usNumInterps", m_usNumInterps));
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
    {
        // Labels keep the slot number: with slots 0 and 2 filled, the lines read Target0 and
        // Target2.
        if (m_ppkTargets[i] == nullptr)
            continue;
        char acLabel[24];
        std::snprintf(acLabel, sizeof(acLabel), "Target%d", int(i));
        kLines.Add(ViewerStringPointer(acLabel, m_ppkTargets[i]));
    }
}
