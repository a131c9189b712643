/*
 * Replaces the look-at, roll and path controllers of old files by transform controllers that drive
 * an interpolator. ConvertLegacyControllers tests the file version and the object, then
 * ConvertControllersInTree walks the controller list of each scene object and hands every legacy
 * controller to its Convert function. That function finds or builds a transform controller,
 * carries over keys, settings or timing, and finally removes the old controller from the target.
 * Roll depends on look-at: its channel is added to a look-at interpolator that has to exist
 * already.
 */
#include "engine/animation/legacy/LegacyControllerConversion.h"

#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/legacy/NiLookAtController.h"
#include "engine/animation/interpolators/NiLookAtInterpolator.h"
#include "engine/animation/legacy/NiPathController.h"
#include "engine/animation/interpolators/NiPathInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/legacy/NiRollController.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/interpolators/NiTransformInterpolator.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
NiTransformController* FirstTransformController(NiAVObject* pkTarget)
{
    for (NiTimeController* pkController = pkTarget->GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        if (IsKindOf(&NiTransformController::ms_kTypeRecord, pkController))
            return static_cast<NiTransformController*>(pkController);
    }
    return nullptr;
}

void ConvertLookAt(NiAVObject* pkTarget, NiLookAtController* pkLookAt)
{
    // Keeps the controller alive until the function ends, since RemoveController takes it off the
    // target.
    NiRefPtr<NiLookAtController> spHold = pkLookAt;
    NiRefPtr<NiTransformController> spController = FirstTransformController(pkTarget);
    NiTransformInterpolator* pkOld = spController ? static_cast<NiTransformInterpolator*>(CastIfKindOf(
                                                        &NiTransformInterpolator::ms_kTypeRecord,
                                                        spController->GetInterpolator()))
                                                  : nullptr;
    // A transform controller is reused only when its interpolator is a NiTransformInterpolator,
    // and it then keeps its own timing. Otherwise a new one is built with the look-at controller's
    // timing.
    const bool bNew = pkOld == nullptr;
    if (bNew)
    {
        spController = new NiTransformController;
        CopyLegacyTiming(pkLookAt, spController.get());
    }
    NiRefPtr<NiLookAtInterpolator> spInterp = new NiLookAtInterpolator(pkLookAt->GetLookAt(), 0, false);
    // Only the flip and axis bits are carried over; the other old flag bits are dropped.
    spInterp->SetFlags(uint16_t(pkLookAt->GetLookAtFlags() & (NiLookAtInterpolator::kFlipMask | NiLookAtInterpolator::kAxisMask)));
    // Translation and scale keys move into channels of the new interpolator. Rotation keys are not
    // moved, since the look-at supplies the rotation.
    if (pkOld != nullptr && pkOld->GetData() != nullptr)
    {
        NiTransformData* pkData = pkOld->GetData();
        uint32_t uiCount = 0;
        uint32_t eType = 0;
        uint8_t ucStride = 0;
        if (void* pvPos = pkData->GetPosKeys(uiCount, eType, ucStride))
        {
            // The keys change owner: the old data lets go of them without freeing.
            NiRefPtr<NiPoint3Interpolator> spTranslate = new NiPoint3Interpolator;
            spTranslate->SetPoint3Data(pvPos, uiCount, eType);
            // Until this call the new channel and the old data point at the same array; without it
            // the array would be freed twice.
            pkData->SetPositionKeys(nullptr, 0, 0);
            spInterp->AttachTranslationChannel(spTranslate.get());
        }
        if (void* pvScale = pkData->GetScaleKeys(uiCount, eType, ucStride))
        {
            NiRefPtr<NiFloatInterpolator> spScale = new NiFloatInterpolator;
            spScale->SetFloatData(pvScale, uiCount, eType);
            pkData->SetScaleKeys(nullptr, 0, 0);
            spInterp->AttachScaleChannel(spScale.get());
        }
    }
    // Comes after the key transfer because it can release the old interpolator and, with it,
    // pkData.
    spController->SetInterpolator(spInterp.get());
    spInterp->CollapseKeys();
    if (bNew)
        spController->SetTarget(pkTarget);
    pkTarget->RemoveController(pkLookAt);
}

void ConvertRoll(NiAVObject* pkTarget, NiRollController* pkRoll)
{
    NiRefPtr<NiRollController> spHold = pkRoll;
    for (NiTimeController* pkController = pkTarget->GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        if (!IsKindOf(&NiTransformController::ms_kTypeRecord, pkController))
            continue;
        NiTransformController* pkTransform = static_cast<NiTransformController*>(pkController);
        NiLookAtInterpolator* pkLookAt = static_cast<NiLookAtInterpolator*>(
            CastIfKindOf(&NiLookAtInterpolator::ms_kTypeRecord, pkTransform->GetInterpolator()));
        // Roll is attached as a channel of a look-at interpolator, so transform controllers
        // driving anything else are skipped.
        if (pkLookAt == nullptr)
            continue;
        pkLookAt->AttachRollChannel(new NiFloatInterpolator(pkRoll->GetFloatData()));
        // The roll controller's timing replaces what the transform controller had.
        CopyLegacyTiming(pkRoll, pkTransform);
        float fBegin = 0.0f;
        float fEnd = 0.0f;
        // The range is taken once the roll channel is attached, and keys are ensured at both of
        // its ends before ResetTimeRange runs.
        pkLookAt->GetKeyTimeRange(fBegin, fEnd);
        pkLookAt->EnsureKeysAt(fBegin, fEnd);
        pkTransform->ResetTimeRange();
        pkLookAt->CollapseKeys();
        break;
    }
    pkTarget->RemoveController(pkRoll);
}

void ConvertPath(NiAVObject* pkTarget, NiPathController* pkPath)
{
    NiRefPtr<NiPathController> spHold = pkPath;
    NiRefPtr<NiTransformController> spController = FirstTransformController(pkTarget);
    const NiPathCurve& kOld = pkPath->GetCurve();
    NiRefPtr<NiPathInterpolator> spInterp = new NiPathInterpolator(kOld.m_spPathData.get(), kOld.m_spPctData.get());
    NiPathCurve& kCurve = spInterp->GetCurve();
    // Bits 1 to 6 come from the old curve and the rest from the new one: 0x0081 with old flags
    // 0x0013 gives 0x0093.
    kCurve.m_usFlags = uint16_t((kCurve.m_usFlags & ~0x007E) | (kOld.m_usFlags & 0x007E));
    kCurve.m_iBankDir = kOld.m_iBankDir;
    kCurve.m_fMaxBankAngle = kOld.m_fMaxBankAngle;
    kCurve.m_fSmoothing = kOld.m_fSmoothing;
    kCurve.m_sFollowAxis = kOld.m_sFollowAxis;
    kCurve.m_fMaxCurvature = kOld.m_fMaxCurvature;
    if ((kCurve.m_usFlags & NiPathCurve::kConstantVelocityMask) != 0)
        kCurve.GetPathLength();
    // Only a transform controller without an interpolator is filled in. One that already has an
    // interpolator is left as it is, and a further controller is created.
    if (!spController || spController->GetInterpolator() != nullptr)
    {
        NiRefPtr<NiTransformController> spNew = new NiTransformController;
        spNew->SetInterpolator(spInterp.get());
        spNew->SetTarget(pkTarget);
        CopyLegacyTiming(pkPath, spNew.get());
        // Move the new controller from the head to the place right after the path controller.
        if (pkTarget->GetControllerHead() == spNew.get())
        {
            // With the list new, A, path, B these three steps give A, path, new, B. spNew holds
            // the new controller while no link of the list reaches it.
            pkTarget->SetControllerHead(spNew->GetNext());
            spNew->SetNext(pkPath->GetNext());
            pkPath->SetNext(spNew.get());
        }
    }
    else
    {
        spController->SetInterpolator(spInterp.get());
        CopyLegacyTiming(pkPath, spController.get());
    }
    spInterp->CollapseKeys();
    pkTarget->RemoveController(pkPath);
}
} // namespace

void CopyLegacyTiming(const NiTimeController* pkFrom, NiTimeController* pkTo)
{
    // The low five bits come from the source and the rest stay: 0x0028 receiving 0x0013 becomes
    // 0x0033.
    pkTo->SetFlags(uint16_t((pkTo->GetFlags() & ~0x001F) | (pkFrom->GetFlags() & 0x001F)));
    pkTo->SetFrequency(pkFrom->GetFrequency());
    pkTo->SetBeginKeyTime(pkFrom->GetBeginKeyTime());
    pkTo->SetEndKeyTime(pkFrom->GetEndKeyTime());
}

void ConvertControllersInTree(NiObjectStream& kStream, NiObject* pkObject)
{
    NiAVObject* pkTarget = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, pkObject));
    if (pkTarget == nullptr)
        return;
    NiRefPtr<NiTimeController> spController = pkTarget->GetControllerHead();
    while (spController)
    {
        // Taken before the conversion, which unlinks the current controller and can insert a new
        // one right after it; that new one is therefore not visited in this walk.
        NiRefPtr<NiTimeController> spNext = spController->GetNext();
        if (IsKindOf(&NiRollController::ms_kTypeRecord, spController.get()))
            ConvertRoll(pkTarget, static_cast<NiRollController*>(spController.get()));
        else if (IsKindOf(&NiLookAtController::ms_kTypeRecord, spController.get()))
            ConvertLookAt(pkTarget, static_cast<NiLookAtController*>(spController.get()));
        else if (IsKindOf(&NiPathController::ms_kTypeRecord, spController.get()))
            ConvertPath(pkTarget, static_cast<NiPathController*>(spController.get()));
        spController = spNext;
    }
    if (NiNode* pkNode = static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, pkObject)))
    {
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        {
            if (NiAVObject* pkChild = pkNode->GetAt(i))
                ConvertControllersInTree(kStream, pkChild);
        }
    }
}

void ConvertLegacyControllers(NiObjectStream& kStream, NiObject* pkObject)
{
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 104) || pkObject == nullptr ||
        !IsKindOf(&NiObjectNET::ms_kTypeRecord, pkObject))
        return;
    ConvertControllersInTree(kStream, pkObject);
}
