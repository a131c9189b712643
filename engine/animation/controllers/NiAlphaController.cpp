/*
 * Moves a float from the interpolator to a material's alpha on update, and reads that alpha back
 * when a pose interpolator needs the current value. Loading and link resolving run the base step
 * first and then the matching legacy step, which does something only for files that carry an old
 * data link.
 */
#include "engine/animation/controllers/NiAlphaController.h"

#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/system/DebugLineArray.h"

NiAlphaController::NiAlphaController() = default;
NiAlphaController::~NiAlphaController() = default;

NiObject* NiAlphaController::CreateObject()
{
    return new NiAlphaController;
}

void NiAlphaController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    // On false no value was produced, and the zero in fValue must not reach the material.
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        return;
    NiMaterialProperty* pkMaterial =
        static_cast<NiMaterialProperty*>(CastIfKindOf(&NiMaterialProperty::ms_kTypeRecord, m_pTarget));
    if (pkMaterial == nullptr)
        return;
    pkMaterial->SetAlpha(fValue); // counts the revision
}

bool NiAlphaController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiMaterialProperty::ms_kTypeRecord, pkTarget);
}

// Leaves rfValue untouched without a material; the pose methods of the base pass in 0, which then
// becomes the pose value.
void NiAlphaController::GetTargetFloatValue(float& rfValue) const
{
    const NiMaterialProperty* pkMaterial = static_cast<const NiMaterialProperty*>(
        CastIfKindOf(&NiMaterialProperty::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    if (pkMaterial != nullptr)
        rfValue = pkMaterial->GetAlpha();
}

NiObject* NiAlphaController::NewCopy(NiCloningContext& kContext)
{
    NiAlphaController* pkCopy = new NiAlphaController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiAlphaController::LoadBinary(NiObjectStream& kStream)
{
    NiFloatInterpController::LoadBinary(kStream);
    LoadLegacyDataLink(kStream);
}

void NiAlphaController::ResolveLinks(NiObjectStream& kStream)
{
    // The interpolator link of the base comes before the old data link, as in LoadBinary.
    NiFloatInterpController::ResolveLinks(kStream);
    ResolveLegacyData(kStream);
}

void NiAlphaController::GetDebugLines(DebugLineArray& kLines) const
{
    NiFloatInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAlphaController::ms_kTypeRecord.GetName()));
}
