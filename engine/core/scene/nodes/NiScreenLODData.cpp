/*
 * Picks a level of detail from how large a bounding sphere appears on screen. UpdateWorldData
 * carries the local bound to world space, or gathers it from the node's children while it has no
 * radius. GetLODLevel then measures that world bound against the camera and the proportion array,
 * so it relies on an earlier update. Copying and loading resize through SetProportionCount, which
 * keeps count and array in step.
 */
#include "engine/core/scene/nodes/NiScreenLODData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <cmath>

NiScreenLODData::NiScreenLODData() = default;

NiScreenLODData::~NiScreenLODData() = default;

NiObject* NiScreenLODData::CreateObject()
{
    return new NiScreenLODData;
}

void NiScreenLODData::SetProportionCount(uint32_t uiCount)
{
    if (uiCount == m_uiProportionCount)
        return;
    // The new array starts zeroed, so going from 2 to 4 proportions keeps two values and adds two
    // zeros. A count of 0 leaves a null array and nothing to copy.
    std::unique_ptr<float[]> spProportions(uiCount ? new float[uiCount]() : nullptr);
    const uint32_t uiKeep = std::min(uiCount, m_uiProportionCount);
    std::copy(m_spProportions.get(), m_spProportions.get() + uiKeep, spProportions.get());
    m_spProportions = std::move(spProportions);
    m_uiProportionCount = uiCount;
}

void NiScreenLODData::SetProportion(uint32_t uiIndex, float fProportion)
{
    if (uiIndex < m_uiProportionCount)
        m_spProportions[uiIndex] = fProportion;
}

float NiScreenLODData::GetProportion(uint32_t uiIndex) const
{
    return uiIndex < m_uiProportionCount ? m_spProportions[uiIndex] : 0.0f;
}

int32_t NiScreenLODData::GetLODLevel(const NiCamera* pkCamera, NiLODNode* /*pkNode*/)
{
    if (pkCamera == nullptr)
        return 0;
    const float fDistance = m_kWorldBound.m_kCenter.Subtract(pkCamera->GetWorldLocation()).Length();
    if (fDistance < m_kWorldBound.m_fRadius)
        return 0;
    // A bound of radius 0 passes the test above even at distance 0, so this one guards the
    // division by the distance.
    if (fDistance <= 1e-6f || m_uiProportionCount == 0)
        return 0;
    const NiViewFrustum& kFrustum = pkCamera->GetViewFrustum();
    const float fA = 2.0f / (kFrustum.m_fRight - kFrustum.m_fLeft);
    const float fB = 2.0f / (kFrustum.m_fTop - kFrustum.m_fBottom);
    // Only in perspective does the size shrink with distance. For a frustum 1 wide and 0.75 high
    // the larger factor is 2 / 0.75 = 2.667; radius 10 at distance 100 with LOD adjust 1 gives
    // 0.267, so proportions 0.5, 0.2, 0.05 select level 1.
    const float fRadius = kFrustum.m_bOrtho ? m_kWorldBound.m_fRadius : m_kWorldBound.m_fRadius / fDistance;
    const float fSize = fRadius * (pkCamera->GetLODAdjust() * std::max(fA, fB));
    for (uint32_t i = 0; i < m_uiProportionCount; ++i)
    {
        if (m_spProportions[i] <= fSize)
            return int32_t(i);
    }
    return int32_t(m_uiProportionCount);
}

void NiScreenLODData::UpdateWorldData(NiLODNode* pkNode)
{
    // Once a gathered bound has a radius, later updates take this branch and no longer look at the
    // children; while it is still 0, the next update gathers again.
    if (m_kBound.m_fRadius != 0.0f)
    {
        m_kWorldBound.Transform(m_kBound, pkNode->GetWorldTransform());
        return;
    }
    // The loop reads the children's world bounds, so stale children are brought up to date first.
    pkNode->RefreshStaleChildren();
    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
    {
        const NiAVObject* pkChild = pkNode->GetAt(i);
        if (pkChild == nullptr)
            continue;
        // The first child's bound is taken as it is: merging into the empty bound would also
        // enclose its stale centre.
        if (m_kWorldBound.m_fRadius == 0.0f)
            m_kWorldBound = pkChild->GetWorldBound();
        else
            m_kWorldBound.Merge(pkChild->GetWorldBound());
    }
    // The sphere was gathered in world space; the inverse transform stores it relative to the
    // node, so that it follows the node's later movement.
    m_kBound.Transform(m_kWorldBound, pkNode->GetWorldTransform().Invert());
}

int32_t NiScreenLODData::GetLODIndex(int32_t iLevel) const
{
    if (iLevel < 0)
        return 0;
    // The count itself is a valid level: three proportions give levels 0 to 3, so 7 becomes 3.
    return std::min(iLevel, int32_t(m_uiProportionCount));
}

void NiScreenLODData::CopyValuesTo(NiScreenLODData& kCopy) const
{
    kCopy.m_kBound = m_kBound;
    kCopy.m_kWorldBound = m_kWorldBound;
    // Must precede the copy below, which writes into the array allocated here.
    kCopy.SetProportionCount(m_uiProportionCount);
    std::copy(m_spProportions.get(), m_spProportions.get() + m_uiProportionCount, kCopy.m_spProportions.get());
}

NiLODData* NiScreenLODData::Duplicate() const
{
    NiScreenLODData* pkCopy = new NiScreenLODData;
    CopyValuesTo(*pkCopy);
    return pkCopy;
}

NiObject* NiScreenLODData::NewCopy(NiCloningContext& kContext)
{
    NiScreenLODData* pkCopy = new NiScreenLODData;
    RecordClone(pkCopy, kContext);
    CopyValuesTo(*pkCopy);
    return pkCopy;
}

void NiScreenLODData::LoadBinary(NiObjectStream& kStream)
{
    NiLODData::LoadBinary(kStream);
    m_kBound.LoadBinary(kStream);
    m_kWorldBound.LoadBinary(kStream);
    uint32_t uiCount = 0;
    // The count is checked before it sizes an allocation; on failure the bounds are already read
    // but the old proportions stay.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, sizeof(float)))
        return;
    SetProportionCount(uiCount);
    kStream.ReadArray(m_spProportions.get(), uiCount);
}

void NiScreenLODData::SaveBinary(NiObjectStream& kStream)
{
    NiLODData::SaveBinary(kStream);
    m_kBound.SaveBinary(kStream);
    m_kWorldBound.SaveBinary(kStream);
    kStream.WriteUInt32(m_uiProportionCount);
    if (m_uiProportionCount > 0)
        kStream.WriteArray(m_spProportions.get(), m_uiProportionCount);
}

bool NiScreenLODData::IsEqual(const NiObject* pkOther) const
{
    if (!NiLODData::IsEqual(pkOther))
        return false;
    const NiScreenLODData* pkData = static_cast<const NiScreenLODData*>(pkOther);
    // The counts are compared before the arrays, so std::equal does not run past the shorter one.
    return m_kBound.Equals(pkData->m_kBound) && m_kWorldBound.Equals(pkData->m_kWorldBound) &&
           m_uiProportionCount == pkData->m_uiProportionCount &&
           std::equal(m_spProportions.get(), m_spProportions.get() + m_uiProportionCount,
                      pkData->m_spProportions.get());
}

void NiScreenLODData::GetDebugLines(DebugLineArray& kLines) const
{
    NiLODData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenLODData::ms_kTypeRecord.GetName()));
    kLines.Add(m_kBound.GetViewerString("Bound"));
    kLines.Add(m_kWorldBound.GetViewerString("World Bound"));
    for (uint32_t i = 0; i < m_uiProportionCount; ++i)
    {
        std::unique_ptr<char[]> spLine(new char[128]);
        FormatBounded(spLine.get(), 128, "Proportion[%d] = %g", int(i), double(m_spProportions[i]));
        kLines.Add(std::move(spLine));
    }
}
