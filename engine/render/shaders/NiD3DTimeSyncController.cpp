/*
 * Publishes the animation time through a float extra data on the target, where readers find it by
 * name. SetTarget has to run first: it finds or creates that extra data and keeps a reference, and
 * Update then stores straight into it without another lookup.
 */
#include "engine/render/shaders/NiD3DTimeSyncController.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/system/DebugLineArray.h"

#include <limits>

NiD3DController::NiD3DController()
{
    // lowest() is the most negative float; min() would be the smallest positive one and leave zero
    // and negative times outside the range.
    m_fLoKeyTime = std::numeric_limits<float>::lowest();
    m_fHiKeyTime = std::numeric_limits<float>::max();
}

NiD3DTimeSyncController::~NiD3DTimeSyncController() { m_spTime = nullptr; }

void NiD3DTimeSyncController::Update(float fTime)
{
    // SetTarget with null leaves m_spTime as it was, so the extra data alone does not show that a
    // target is attached.
    if (m_pTarget == nullptr || !m_spTime)
        return;
    if (ShouldSkipUpdate(fTime))
        return;
    m_spTime->SetValue(fTime);
}

void NiD3DTimeSyncController::SetTarget(NiObjectNET* pkTarget)
{
    NiTimeController::SetTarget(pkTarget);
    if (pkTarget == nullptr)
        return;
    NiExtraData* pkExtra = pkTarget->GetExtraData(kTimeName);
    // A float already there under the name is shared, not replaced; data of another type counts as
    // absent.
    if (pkExtra && IsKindOf(&NiFloatExtraData::ms_kTypeRecord, pkExtra))
    {
        m_spTime = static_cast<NiFloatExtraData*>(pkExtra);
        return;
    }
    NiRefPtr<NiFloatExtraData> spTime = new NiFloatExtraData();
    spTime->SetValue(0.0f);
    m_spTime = spTime;
    pkTarget->AddExtraDataWithName(kTimeName, spTime.get());
}

bool NiD3DTimeSyncController::IsTargetKindValid() const
{
    return m_pTarget && IsKindOf(&NiGeometry::ms_kTypeRecord, m_pTarget);
}

NiObject* NiD3DTimeSyncController::NewCopy(NiCloningContext& kContext)
{
    auto* pkCopy = new NiD3DTimeSyncController();
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

bool NiD3DTimeSyncController::RegisterForSave(NiObjectStream& kStream)
{
    return m_spNext ? m_spNext->RegisterForSave(kStream) : false;
}

void NiD3DTimeSyncController::GetDebugLines(DebugLineArray& kLines) const
{
    NiD3DController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiD3DTimeSyncController::ms_kTypeRecord.GetName()));
}
