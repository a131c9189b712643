/*
 * Turns a scene object about its own z axis by an angle read from the float curve. Data, streaming
 * and comparison come from NiFloatController; only the use of the sampled value is added here.
 */
#include "engine/animation/legacy/NiRollController.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"

NiRollController::NiRollController() = default;
NiRollController::~NiRollController() = default;

NiObject* NiRollController::CreateObject()
{
    return new NiRollController;
}

void NiRollController::Update(float fTime)
{
    NiAVObject* pkObject = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget));
    if (pkObject == nullptr || ShouldSkipUpdate(fTime))
        return;
    // Without keys the angle is 0 and the rotation is multiplied by the identity.
    const float fRoll = EvaluateKeys(GetComputeScaledTime() ? GetLastScaledTime() : fTime);
    // Rows (cos r, -sin r, 0), (sin r, cos r, 0), (0, 0, 1).
    NiMatrix3x3 kRoll;
    // The sign is flipped to get the rows above: a roll of 90 degrees gives (0, -1, 0), (1, 0, 0),
    // (0, 0, 1).
    kRoll.FromZAngle(-fRoll);
    // The roll stands on the right, so it acts in the object's local axes. It builds on the
    // current rotation: a constant 10 degrees gives 20 after two updates unless something sets the
    // rotation in between.
    pkObject->SetRotate(pkObject->GetRotate().TimesMatrix(kRoll));
}

bool NiRollController::TargetsTransform() const
{
    return true;
}

bool NiRollController::IsTargetKindValid() const
{
    return IsKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget);
}

NiObject* NiRollController::NewCopy(NiCloningContext& kContext)
{
    NiRollController* pkCopy = new NiRollController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiRollController::GetDebugLines(DebugLineArray& kLines) const
{
    NiFloatController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiRollController::ms_kTypeRecord.GetName()));
}
