/*
 * Binds a time controller to one float curve held in a separate data object. The curve arrives as
 * a link id while the record loads, becomes a reference when links resolve, and is sampled by
 * EvaluateKeys through GetKeys. The remembered key index belongs to the current curve, so
 * SetFloatData changes both together.
 */
#include "engine/animation/legacy/NiFloatController.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiFloatController::NiFloatController() = default;
NiFloatController::~NiFloatController() = default;

void NiFloatController::SetFloatData(NiFloatData* pkData)
{
    m_spFloatData = pkData;
    // The index is a position in the previous curve and could lie past the end of a shorter one,
    // so a new curve starts from key 0.
    m_uiLastIdx = 0;
}

void* NiFloatController::GetKeys(uint32_t& ruiCount, uint32_t& reType, uint8_t& rucStride) const
{
    if (!m_spFloatData)
    {
        ruiCount = 0;
        reType = 0;
        rucStride = 0;
        return nullptr;
    }
    return m_spFloatData->GetKeys(ruiCount, reType, rucStride);
}

float NiFloatController::EvaluateKeys(float fTime)
{
    uint32_t uiCount = 0;
    uint32_t eType = 0;
    uint8_t ucStride = 0;
    void* pvKeys = GetKeys(uiCount, eType, ucStride);
    // Missing data and data with no keys both end here, so the interpolation gets at least one
    // key.
    if (pvKeys == nullptr || uiCount == 0)
        return 0.0f;
    return InterpFloatKeys(fTime, pvKeys, eType, uiCount, m_uiLastIdx, ucStride);
}

void NiFloatController::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    // The id is only queued here. ResolveLinks must take it at the same place in the order, after
    // the links of the base class.
    kStream.ReadLinkId();
}

void NiFloatController::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject != nullptr && !IsKindOf(&NiFloatData::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("float controller data link of another class");
        pkObject = nullptr;
    }
    SetFloatData(static_cast<NiFloatData*>(pkObject));
}

bool NiFloatController::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiTimeController::RegisterForSave(kStream))
        return false;
    if (m_spFloatData)
        m_spFloatData->RegisterForSave(kStream);
    return true;
}

void NiFloatController::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    kStream.SaveLinkId(m_spFloatData.get());
}

bool NiFloatController::IsEqual(const NiObject* pkOther) const
{
    if (!NiTimeController::IsEqual(pkOther))
        return false;
    const NiFloatData* pkData = static_cast<const NiFloatController*>(pkOther)->m_spFloatData.get();
    // Equal when neither side has data, unequal when just one has; the contents are compared only
    // if both have some.
    if (!m_spFloatData || pkData == nullptr)
        return !m_spFloatData && pkData == nullptr;
    return m_spFloatData->IsEqual(pkData);
}

void NiFloatController::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatController::ms_kTypeRecord.GetName()));
}

void NiFloatController::FixupClone(NiCloningContext& kContext)
{
    NiTimeController::FixupClone(kContext);
    if (m_spFloatData)
        m_spFloatData->FixupClone(kContext);
}

void NiFloatController::CopyInto(NiFloatController* pkCopy, NiCloningContext& kContext)
{
    NiTimeController::CopyInto(pkCopy, kContext);
    // The key index is not copied: the copy begins at 0 and finds its own place in the shared
    // curve.
    pkCopy->m_spFloatData = m_spFloatData;
}
