/*
 * A sampled flag is turned into the target's application-culled bit, and the same bit can be read
 * back as a flag. The two directions are inverses: flag 0 means culled and nonzero means shown.
 * Links to old visibility data are read after the base record and adopted once links are resolved.
 */
#include "engine/animation/controllers/NiVisController.h"

#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiVisController::NiVisController() = default;
NiVisController::~NiVisController() = default;

NiObject* NiVisController::CreateObject()
{
    return new NiVisController;
}

void NiVisController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    uint8_t ucValue = 0;
    // Without a sampled flag the function leaves here, so the object keeps its present visibility
    // instead of being hidden by the initial 0.
    if (!m_spInterpolator->UpdateBool(fInterpTime, m_pTarget, ucValue))
        return;
    if (NiAVObject* pkObject = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget)))
        pkObject->SetAppCulled(ucValue == 0);
}

void NiVisController::GetTargetBoolValue(uint8_t& rucValue) const
{
    const NiAVObject* pkObject = static_cast<const NiAVObject*>(
        CastIfKindOf(&NiAVObject::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    // With no suitable target rucValue is not written, so the caller must set a default
    // beforehand.
    if (pkObject != nullptr)
        rucValue = pkObject->GetAppCulled() ? 0 : 1;
}

bool NiVisController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiAVObject::ms_kTypeRecord, pkTarget);
}

NiObject* NiVisController::NewCopy(NiCloningContext& kContext)
{
    NiVisController* pkCopy = new NiVisController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiVisController::LoadBinary(NiObjectStream& kStream)
{
    NiBoolInterpController::LoadBinary(kStream);
    // The legacy link follows the base record in the stream, so the two reads must stay in this
    // order.
    LoadLegacyDataLink(kStream);
}

void NiVisController::ResolveLinks(NiObjectStream& kStream)
{
    NiBoolInterpController::ResolveLinks(kStream);
    AdoptLegacyData<NiBoolInterpolator, NiBoolData>(kStream, "visibility controller data link of another class");
}

void NiVisController::GetDebugLines(DebugLineArray& kLines) const
{
    NiBoolInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiVisController::ms_kTypeRecord.GetName()));
}
