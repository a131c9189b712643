/*
 * Drives an alpha property's test reference from a float interpolator. Update turns the time into
 * an interpolator time, reads the value there and writes the reference; with no interpolator, no
 * value or another kind of target it leaves the reference alone. GetTargetFloatValue goes the
 * other way and reads the reference back.
 */
#include "client/world/scene/NiAlphaRefController.h"

#include "engine/animation/interpolators/NiInterpolator.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>

NiAlphaRefController::NiAlphaRefController() = default;
NiAlphaRefController::~NiAlphaRefController() = default;

void NiAlphaRefController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        return;
    NiAlphaProperty* pkAlpha = static_cast<NiAlphaProperty*>(CastIfKindOf(&NiAlphaProperty::ms_kTypeRecord, m_pTarget));
    // The bound keeps the cast to a 64-bit integer defined; a value that is not finite or is too
    // large changes nothing.
    if (pkAlpha == nullptr || !std::isfinite(fValue) || std::fabs(fValue) > 2.0e9f)
        return;
    // Values wrap rather than clamp: 200.9 gives 200, 256 gives 0 and -1 gives 255.
    pkAlpha->SetTestRef(static_cast<uint8_t>(static_cast<int64_t>(fValue) & 0xFF));
}

bool NiAlphaRefController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiAlphaProperty::ms_kTypeRecord, pkTarget);
}

void NiAlphaRefController::GetTargetFloatValue(float& rfValue) const
{
    const NiAlphaProperty* pkAlpha = static_cast<const NiAlphaProperty*>(
        CastIfKindOf(&NiAlphaProperty::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    if (pkAlpha != nullptr)
        rfValue = float(pkAlpha->GetTestRef());
}

NiObject* NiAlphaRefController::NewCopy(NiCloningContext& kContext)
{
    NiAlphaRefController* pkCopy = new NiAlphaRefController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiAlphaRefController::GetDebugLines(DebugLineArray& kLines) const
{
    NiFloatInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAlphaRefController::ms_kTypeRecord.GetName()));
}
