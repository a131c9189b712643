/*
 * Moves colours between an interpolator and the colour extra data that the base class looked up by
 * name. Update carries a colour from the interpolator to the extra data; the pose methods go the
 * other way through CurrentColor. Both directions check the kind of the extra data at the time of
 * use, because the base class accepts extra data of any kind under the name. Loading an older file
 * takes two steps, a link read in LoadBinary and its adoption in ResolveLinks.
 */
#include "engine/animation/controllers/NiColorExtraDataController.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiColorInterpolator.h"
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiColorExtraDataController::NiColorExtraDataController() = default;
NiColorExtraDataController::~NiColorExtraDataController() = default;

NiObject* NiColorExtraDataController::CreateObject()
{
    return new NiColorExtraDataController;
}

NiColorRGBA NiColorExtraDataController::CurrentColor() const
{
    // The cast yields null both when nothing was found and when the named data is of another kind,
    // so either case ends in the fallback colour.
    const NiColorExtraData* pkData = static_cast<const NiColorExtraData*>(
        CastIfKindOf(&NiColorExtraData::ms_kTypeRecord, static_cast<const NiExtraData*>(m_spExtraData.get())));
    return pkData != nullptr ? pkData->GetValue() : NiColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

void NiColorExtraDataController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    NiColorRGBA kColor;
    // A failed evaluation returns here, so the extra data keeps the colour it had before.
    if (!m_spInterpolator->UpdateColor(fInterpTime, m_pTarget, kColor))
        return;
    NiColorExtraData* pkData = static_cast<NiColorExtraData*>(
        CastIfKindOf(&NiColorExtraData::ms_kTypeRecord, static_cast<NiExtraData*>(m_spExtraData.get())));
    // Extra data of another kind is left alone; the controller then runs without effect.
    if (pkData != nullptr)
        pkData->SetValue(kColor);
}

NiRefPtr<NiInterpolator> NiColorExtraDataController::MakePoseInterpolator(uint16_t)
{
    return new NiColorInterpolator(CurrentColor());
}

void NiColorExtraDataController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    if (NiColorInterpolator* pkColor = static_cast<NiColorInterpolator*>(
            CastIfKindOf(&NiColorInterpolator::ms_kTypeRecord, pkInterpolator)))
        pkColor->SetPoseValue(CurrentColor());
}

NiRefPtr<NiBlendInterpolator> NiColorExtraDataController::MakeBlendInterpolator(uint16_t, bool bManagerControlled,
                                                                                bool, float fWeightThreshold,
                                                                                uint8_t ucArraySize)
{
    return new NiBlendColorInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiColorExtraDataController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    // Capability is asked rather than class, so a blend interpolator can pass as well as a plain
    // colour interpolator if it reports colour support.
    return pkInterpolator != nullptr && pkInterpolator->SupportsColor();
}

NiObject* NiColorExtraDataController::NewCopy(NiCloningContext& kContext)
{
    NiColorExtraDataController* pkCopy = new NiColorExtraDataController;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiColorExtraDataController::LoadBinary(NiObjectStream& kStream)
{
    // The base record comes first in the file, so it must be read before the old data link that
    // follows it.
    NiExtraDataController::LoadBinary(kStream);
    LoadLegacyDataLink(kStream);
}

void NiColorExtraDataController::ResolveLinks(NiObjectStream& kStream)
{
    // Links are consumed in the order they were read: the base class takes its own before the
    // colour data link is adopted.
    NiExtraDataController::ResolveLinks(kStream);
    AdoptLegacyData<NiColorInterpolator, NiColorData>(kStream, "colour controller data link of another class");
}

void NiColorExtraDataController::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraDataController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiColorExtraDataController::ms_kTypeRecord.GetName()));
}
