/*
 * Computes a particle system's bounding sphere piecemeal, trading exactness at a given moment for
 * a limited cost per update. Update takes the point or the mesh path; both ask StepFor for a
 * stride, fill the slot at m_usCurrentSlot and hand over to PublishSlots, which merges the slots
 * and moves on to the next. StepFor has to run before the slot is filled, because it brings the
 * current slot back into range. The skip sizes the slot array, so it is changed here only through
 * SetUpdateSkip.
 */
#include "engine/particle/NiPSysBoundUpdateModifier.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiMeshPSysData.h"

#include <algorithm>

NiPSysBoundUpdateModifier::NiPSysBoundUpdateModifier()
{
    // Allocates the one slot that the updates index, since m_pkBounds starts out null.
    SetUpdateSkip(0);
}

NiPSysBoundUpdateModifier::NiPSysBoundUpdateModifier(const char* pcName, uint32_t uiOrder)
    : NiPSysModifier(pcName, uiOrder)
{
    SetUpdateSkip(0);
}

NiPSysBoundUpdateModifier::~NiPSysBoundUpdateModifier() = default;

NiObject* NiPSysBoundUpdateModifier::CreateObject()
{
    return new NiPSysBoundUpdateModifier;
}

void NiPSysBoundUpdateModifier::SetUpdateSkip(int16_t sSkip)
{
    m_sUpdateSkip = sSkip;
    // SlotCount reads the skip, so the skip is stored first. The current slot may now lie out of
    // range until StepFor corrects it.
    m_pkBounds.reset(new NiSphereBound[SlotCount()]());
}

uint32_t NiPSysBoundUpdateModifier::StepFor(uint32_t uiActive, uint32_t uiDivisor)
{
    const int32_t iSkip = m_sUpdateSkip;
    // The stride grows with the live count but stays within the skip that sized the slots. With
    // skip 21 and divisor 50, 120 live particles give min(21, 3) = 3 and 5000 give min(21, 101) =
    // 21.
    int32_t iStep = std::min<int32_t>(iSkip, int32_t(uiActive / uiDivisor + 1));
    if (iStep < 1)
        iStep = 1;
    // A skip lowered since the last update leaves the current slot beyond the step.
    if (m_usCurrentSlot >= uint32_t(iStep))
        m_usCurrentSlot = 0;
    return uint32_t(iStep);
}

NiSphereBound NiPSysBoundUpdateModifier::PublishSlots(uint32_t uiStep, const NiPSysData* pkData)
{
    // Once the live count has fallen, slots past the stride are no longer refreshed, so their old
    // spheres must not linger.
    for (uint32_t i = uiStep; i < SlotCount(); ++i)
        m_pkBounds[i] = NiSphereBound();
    NiSphereBound kResult = m_pkBounds[m_usCurrentSlot];
    for (uint32_t i = 0; i < uiStep; ++i)
    {
        if (i != m_usCurrentSlot && m_pkBounds[i].m_fRadius != 0.0f)
            kResult.Merge(m_pkBounds[i]);
    }
    // Without any extent the first particle's radius times size is used around the current slot's
    // centre; a missing array counts as 0.
    if (kResult.m_fRadius == 0.0f)
    {
        const float fRadius = pkData->GetRadii() ? pkData->GetRadii()[0] : 0.0f;
        const float fSize = pkData->GetSizes() ? pkData->GetSizes()[0] : 0.0f;
        kResult.m_fRadius = fRadius * fSize;
    }
    m_usCurrentSlot = uint16_t(m_usCurrentSlot + 1);
    if (m_usCurrentSlot >= uiStep)
        m_usCurrentSlot = 0;
    return kResult;
}

void NiPSysBoundUpdateModifier::Update(float, NiPSysData* pkData)
{
    const uint32_t uiActive = pkData->GetActiveVertexCount();
    if (uiActive == 0)
    {
        pkData->SetBound(NiSphereBound());
        m_usCurrentSlot = 0;
        return;
    }
    if (IsMeshData(pkData))
    {
        UpdateMeshBound(pkData);
        return;
    }
    // The chosen skip overwrites -1, so later saves and copies carry it: a capacity of 1000 gives
    // 21.
    if (m_sUpdateSkip == -1)
        SetUpdateSkip(int16_t(pkData->GetCapacity() / 50 + 1));
    const uint32_t uiStep = StepFor(uiActive, 50);

    const NiPoint3* pkPositions = pkData->GetVertices();
    const float* pfRadii = pkData->GetRadii();
    const float* pfSizes = pkData->GetSizes();
    NiPoint3 kMin = pkPositions[0];
    NiPoint3 kMax = pkPositions[0];
    // The current slot is at most uiActive / 50, hence below the live count, and the loop runs at
    // least once.
    for (uint32_t i = m_usCurrentSlot; i < uiActive; i += uiStep)
    {
        const float e = (pfRadii ? pfRadii[i] : 0.0f) * (pfSizes ? pfSizes[i] : 0.0f);
        const NiPoint3& p = pkPositions[i];
        kMin = NiPoint3(std::min(kMin.x, p.x - e), std::min(kMin.y, p.y - e), std::min(kMin.z, p.z - e));
        kMax = NiPoint3(std::max(kMax.x, p.x + e), std::max(kMax.y, p.y + e), std::max(kMax.z, p.z + e));
    }
    NiSphereBound& kSlot = m_pkBounds[m_usCurrentSlot];
    kSlot.m_kCenter = kMin.Add(kMax).Scale(0.5f);
    // Half the diagonal reaches the box corners: a lone particle of extent 1 has a box of edge 2
    // and gets radius 1.73.
    kSlot.m_fRadius = kMax.Subtract(kMin).Length() * 0.5f;
    pkData->SetBound(PublishSlots(uiStep, pkData));
}

void NiPSysBoundUpdateModifier::LoadBinary(NiObjectStream& kStream)
{
    NiPSysModifier::LoadBinary(kStream);
    int16_t sSkip = 0;
    kStream.ReadInt16(sSkip);
    SetUpdateSkip(sSkip);
}

void NiPSysBoundUpdateModifier::SaveBinary(NiObjectStream& kStream)
{
    NiPSysModifier::SaveBinary(kStream);
    kStream.WriteInt16(m_sUpdateSkip);
}

bool NiPSysBoundUpdateModifier::IsEqual(const NiObject* pkOther) const
{
    return NiPSysModifier::IsEqual(pkOther) &&
           m_sUpdateSkip == static_cast<const NiPSysBoundUpdateModifier*>(pkOther)->m_sUpdateSkip;
}

void NiPSysBoundUpdateModifier::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysModifier::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysBoundUpdateModifier::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringShort("Update Skip", m_sUpdateSkip));
}

NiObject* NiPSysBoundUpdateModifier::NewCopy(NiCloningContext& kContext)
{
    NiPSysBoundUpdateModifier* pkCopy = new NiPSysBoundUpdateModifier;
    CopyInto(pkCopy, kContext);
    // The copy starts with empty slots of its own; measured spheres are not carried over.
    pkCopy->SetUpdateSkip(m_sUpdateSkip);
    return pkCopy;
}

void NiPSysBoundUpdateModifier::UpdateMeshBound(NiPSysData* pkData)
{
    // The cast relies on Update having checked IsMeshData.
    NiNode* pkContainer = static_cast<NiMeshPSysData*>(pkData)->GetContainerNode();
    const uint32_t uiActive = pkData->GetActiveVertexCount();
    if (m_sUpdateSkip == -1)
        SetUpdateSkip(int16_t(pkData->GetCapacity() / 20 + 1));
    const uint32_t uiStep = StepFor(uiActive, 20);
    NiSphereBound kBound;
    bool bStarted = false;
    if (pkContainer != nullptr)
    {
        if (NiAVObject* pkFirst = pkContainer->GetAt(0))
        {
            kBound = pkFirst->GetWorldBound();
            bStarted = true;
        }
        for (uint32_t i = m_usCurrentSlot; i < uiActive; i += uiStep)
        {
            NiAVObject* pkMesh = pkContainer->GetAt(i);
            if (pkMesh == nullptr)
                continue;
            // The first bound found is assigned, not merged, so that the default sphere does not
            // enter the union.
            if (bStarted)
                kBound.Merge(pkMesh->GetWorldBound());
            else
                kBound = pkMesh->GetWorldBound();
            bStarted = true;
        }
    }
    m_pkBounds[m_usCurrentSlot] = kBound;
    const NiSphereBound kResult = PublishSlots(uiStep, pkData);
    if (pkContainer != nullptr)
        pkContainer->SetWorldBound(kResult);
}
