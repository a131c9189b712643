/*
 * Animates the dimmer of a light from a single float interpolator. Update gets its time from
 * UpdateTime, evaluates the interpolator and writes the result to the light; GetTargetFloatValue
 * reads the same dimmer back.
 */
#include "engine/animation/controllers/NiLightDimmerController.h"

#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/system/DebugLineArray.h"

NiLightDimmerController::NiLightDimmerController() = default;
NiLightDimmerController::~NiLightDimmerController() = default;

NiObject* NiLightDimmerController::CreateObject()
{
    return new NiLightDimmerController;
}

void NiLightDimmerController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    // With no interpolator, or on a skipped update, the light and its revision stay as they are.
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        return;
    if (NiLight* pkLight = static_cast<NiLight*>(CastIfKindOf(&NiLight::ms_kTypeRecord, m_pTarget)))
    {
        pkLight->SetDimmer(fValue);
        // The revision is raised explicitly here, whereas the light's colour setters raise it
        // themselves.
        pkLight->IncRevisionID();
    }
}

bool NiLightDimmerController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiLight::ms_kTypeRecord, pkTarget);
}

void NiLightDimmerController::GetTargetFloatValue(float& rfValue) const
{
    // rfValue is left untouched when the target is not a light.
    if (const NiLight* pkLight = static_cast<const NiLight*>(
            CastIfKindOf(&NiLight::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget))))
        rfValue = pkLight->GetDimmer();
}

NiObject* NiLightDimmerController::NewCopy(NiCloningContext& kContext)
{
    NiLightDimmerController* pkCopy = new NiLightDimmerController;
    // This class adds no fields, so the shared copy is enough.
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiLightDimmerController::GetDebugLines(DebugLineArray& kLines) const
{
    NiFloatInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLightDimmerController::ms_kTypeRecord.GetName()));
}
