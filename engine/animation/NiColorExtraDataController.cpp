#include "engine/animation/NiColorExtraDataController.h"

#include "engine/animation/NiBlendInterpolators.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/core/extradata/NiColorExtraData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiColorExtraDataController::NiColorExtraDataController() = default;
NiColorExtraDataController::~NiColorExtraDataController() = default;

NiObject* NiColorExtraDataController::CreateObject()
{
    return new NiColorExtraDataController;
}

// Falls back to opaque black (0, 0, 0, 1) when there is no colour extra data, so a pose
// interpolator gets a defined value.
NiColorRGBA NiColorExtraDataController::CurrentColor() const
{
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
    // A false result means no colour was produced, so the extra data keeps its last value.
    if (!m_spInterpolator->UpdateColor(fInterpTime, m_pTarget, kColor))
        return;
    NiColorExtraData* pkData = static_cast<NiColorExtraData*>(
        CastIfKindOf(&NiColorExtraData::ms_kTypeRecord, static_cast<NiExtraData*>(m_spExtraData.get())));
    if (pkData != nullptr)
        pkData->SetValue(kColor);
}

NiRefPtr<NiInterpolator> NiColorExtraDataController::MakePoseInterpolator(uint16_t)
{
    return new NiColorInterpolator(CurrentColor());
}

void NiColorExtraDataController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    // Interpolators of another class, such as a blend interpolator, are left as they are.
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
    NiExtraDataController::LoadBinary(kStream);
    m_bOldDataLinkRead = kStream.GetFileVersion() < NiObjectStream::PackVersion(10, 1, 0, 104);
    if (m_bOldDataLinkRead)
        kStream.ReadLinkId();
}

void NiColorExtraDataController::ResolveLinks(NiObjectStream& kStream)
{
    // The base takes its links first, in the order LoadBinary read them; swapping the two would
    // hand each the other's link.
    NiExtraDataController::ResolveLinks(kStream);
    if (!m_bOldDataLinkRead)
        return;
    // Cleared before the link is taken, so a second call cannot take one that belongs to another
    // object.
    m_bOldDataLinkRead = false;
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject == nullptr)
        return;
    if (!IsKindOf(&NiColorData::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("colour controller data link of another class");
        return;
    }
    // The local reference keeps the interpolator alive until CollapseKeys has run on it.
    NiRefPtr<NiColorInterpolator> spInterp = new NiColorInterpolator(static_cast<NiColorData*>(pkObject));
    SetInterpolator(spInterp.get());
    spInterp->CollapseKeys();
}

void NiColorExtraDataController::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraDataController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiColorExtraDataController::ms_kTypeRecord.GetName()));
}
