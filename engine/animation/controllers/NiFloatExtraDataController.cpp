/*
 * Moves one float between an interpolator and the extra data held in m_spExtraData. Update runs in
 * the playing direction: controller time becomes interpolator time, that becomes a value, and the
 * value is stored. CurrentValue runs the other way and feeds the pose interpolators, so a pose
 * starts from what the extra data holds now. Loading queues links in LoadBinary and takes them
 * back in ResolveLinks, so both must call the base class and the legacy step in the same order.
 */
#include "engine/animation/controllers/NiFloatExtraDataController.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiFloatExtraDataController::NiFloatExtraDataController() = default;
NiFloatExtraDataController::~NiFloatExtraDataController() = default;

NiObject* NiFloatExtraDataController::CreateObject()
{
    return new NiFloatExtraDataController;
}

// The kind check matters because the extra data found under the name may be of another class; that
// case reads as 0, as does missing data.
float NiFloatExtraDataController::CurrentValue() const
{
    const NiFloatExtraData* pkData = static_cast<const NiFloatExtraData*>(
        CastIfKindOf(&NiFloatExtraData::ms_kTypeRecord, static_cast<const NiExtraData*>(m_spExtraData.get())));
    return pkData != nullptr ? pkData->GetValue() : 0.0f;
}

void NiFloatExtraDataController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    // Without an interpolator, or when UpdateTime returns false, the extra data keeps its last
    // value.
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    // A failed interpolation must not store the 0 that fValue starts with.
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        return;
    if (NiFloatExtraData* pkData = static_cast<NiFloatExtraData*>(
            CastIfKindOf(&NiFloatExtraData::ms_kTypeRecord, static_cast<NiExtraData*>(m_spExtraData.get()))))
        pkData->SetValue(fValue);
}

NiRefPtr<NiInterpolator> NiFloatExtraDataController::MakePoseInterpolator(uint16_t)
{
    return new NiFloatInterpolator(CurrentValue());
}

void NiFloatExtraDataController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    if (NiFloatInterpolator* pkFloat = static_cast<NiFloatInterpolator*>(
            CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkInterpolator)))
        pkFloat->SetPoseValue(CurrentValue());
}

NiRefPtr<NiBlendInterpolator> NiFloatExtraDataController::MakeBlendInterpolator(uint16_t, bool bManagerControlled,
                                                                                bool, float fWeightThreshold,
                                                                                uint8_t ucArraySize)
{
    return new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiFloatExtraDataController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

NiObject* NiFloatExtraDataController::NewCopy(NiCloningContext& kContext)
{
    // This class adds no fields, so CopyInto is the whole copy.
    NiFloatExtraDataController* pkCopy = new NiFloatExtraDataController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiFloatExtraDataController::LoadBinary(NiObjectStream& kStream)
{
    // The base record comes first in the file; the old data link follows it.
    NiExtraDataController::LoadBinary(kStream);
    LoadLegacyDataLink(kStream);
}

void NiFloatExtraDataController::ResolveLinks(NiObjectStream& kStream)
{
    NiExtraDataController::ResolveLinks(kStream);
    AdoptLegacyData<NiFloatInterpolator, NiFloatData>(kStream, "float controller data link of another class");
}

void NiFloatExtraDataController::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraDataController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatExtraDataController::ms_kTypeRecord.GetName()));
}
