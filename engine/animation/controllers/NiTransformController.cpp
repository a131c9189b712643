/*
 * Each update turns scene time into interpolator time, samples a transform and writes its valid
 * parts into the target, stopping early when a step yields nothing. The reverse path reads the
 * target's current local transform and turns it into a constant pose, either in a new interpolator
 * or in an existing one. Loading works in two passes: the link to old keyframe data is read after
 * the base record and is wrapped in an interpolator when links are resolved.
 */
#include "engine/animation/controllers/NiTransformController.h"

#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>

NiTransformController::NiTransformController() = default;
NiTransformController::~NiTransformController() = default;

NiObject* NiTransformController::CreateObject()
{
    return new NiTransformController;
}

void NiTransformController::ApplyTransform(const NiQuatTransform& kValue, NiAVObject* pkObject)
{
    // The three parts are tested separately, so a value with only a valid rotation leaves the
    // object's translation and scale as they were.
    if (kValue.IsTranslateValid())
        pkObject->SetTranslate(kValue.m_kTranslate);
    if (kValue.IsRotateValid())
    {
        NiMatrix3x3 kRotate;
        QuaternionToMatrix(kValue.m_kRotate, kRotate);
        pkObject->SetRotate(kRotate);
    }
    if (kValue.IsScaleValid())
        pkObject->SetScale(std::fabs(kValue.m_fScale));
}

void NiTransformController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    // The null test must come first because the interpolator is handed to UpdateTime. A false
    // answer from UpdateTime leaves the target untouched for this call.
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    NiQuatTransform kValue;
    if (!m_spInterpolator->UpdateTransform(fInterpTime, m_pTarget, kValue))
        return;
    // The interpolator has already been sampled here; a target that is not a NiAVObject just
    // receives nothing.
    if (NiAVObject* pkObject = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget)))
        ApplyTransform(kValue, pkObject);
}

bool NiTransformController::TargetsTransform() const
{
    return true;
}

bool NiTransformController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiAVObject::ms_kTypeRecord, pkTarget);
}

NiQuatTransform NiTransformController::TargetTransform() const
{
    const NiAVObject* pkObject =
        static_cast<const NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    // The identity pose, with the scalar part of the quaternion first. It is what callers get when
    // the target is missing or is not a NiAVObject.
    NiQuatTransform kValue(NiPoint3(0.0f, 0.0f, 0.0f), NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    if (pkObject != nullptr)
    {
        kValue.m_kTranslate = pkObject->GetTranslate();
        kValue.m_kRotate.FromRotation(pkObject->GetRotate());
        kValue.m_fScale = pkObject->GetScale();
    }
    return kValue;
}

NiRefPtr<NiInterpolator> NiTransformController::MakePoseInterpolator(uint16_t)
{
    const NiQuatTransform kValue = TargetTransform();
    return new NiTransformInterpolator(kValue.m_kTranslate, kValue.m_kRotate, kValue.m_fScale);
}

void NiTransformController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    NiTransformInterpolator* pkTransform = static_cast<NiTransformInterpolator*>(
        CastIfKindOf(&NiTransformInterpolator::ms_kTypeRecord, pkInterpolator));
    // An interpolator of another class is left as it is.
    if (pkTransform != nullptr)
        pkTransform->SetConstantValue(TargetTransform());
}

NiRefPtr<NiBlendInterpolator> NiTransformController::MakeBlendInterpolator(uint16_t, bool bManagerControlled,
                                                                           bool bAccumulate, float fWeightThreshold,
                                                                           uint8_t ucArraySize)
{
    if (bAccumulate)
        return new NiBlendAccumTransformInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
    return new NiBlendTransformInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiTransformController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    // The test asks for the ability, not for a class, so a NiBSplineTransformInterpolator is
    // accepted as well as a keyed one.
    return pkInterpolator != nullptr && pkInterpolator->SupportsTransform();
}

NiObject* NiTransformController::NewCopy(NiCloningContext& kContext)
{
    NiTransformController* pkCopy = new NiTransformController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiTransformController::LoadBinary(NiObjectStream& kStream)
{
    NiSingleInterpController::LoadBinary(kStream);
    LoadLegacyDataLink(kStream);
}

void NiTransformController::ResolveLinks(NiObjectStream& kStream)
{
    NiSingleInterpController::ResolveLinks(kStream);
    // This runs after the base class has resolved its own links, and uses the link that LoadBinary
    // picked up.
    AdoptLegacyData<NiTransformInterpolator, NiTransformData>(kStream, "transform controller data link of another class");
}

void NiTransformController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTransformController::ms_kTypeRecord.GetName()));
}
