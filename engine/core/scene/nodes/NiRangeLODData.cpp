/*
 * Chooses a level of detail by comparing the camera's distance with a list of near and far ranges.
 * The authored ranges and centre are in the node's space; UpdateWorldData derives world values
 * from them, and GetLODLevel reads only those. UpdateWorldData must therefore run after a change
 * to the ranges, the centre or the node's transform and before the next level is chosen. Copies
 * carry both sets of values, while the stream holds only the authored ones.
 */
#include "engine/core/scene/nodes/NiRangeLODData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

NiRangeLODData::NiRangeLODData() = default;

NiRangeLODData::~NiRangeLODData() = default;

NiObject* NiRangeLODData::CreateObject()
{
    return new NiRangeLODData;
}

// Resizes the list and keeps the entries that fit: going from 2 to 4 keeps entries 0 and 1 and
// adds two value-initialised ones, going back to 2 drops the last two. A count of zero leaves a
// null array.
void NiRangeLODData::SetRangeCount(uint32_t uiCount)
{
    if (uiCount == m_uiRangeCount)
        return;
    std::unique_ptr<Range[]> spRanges(uiCount ? new Range[uiCount]() : nullptr);
    const uint32_t uiKeep = std::min(uiCount, m_uiRangeCount);
    std::copy(m_spRanges.get(), m_spRanges.get() + uiKeep, spRanges.get());
    m_spRanges = std::move(spRanges);
    m_uiRangeCount = uiCount;
}

// An index past the end is ignored. Only the authored pair changes; the world pair keeps its old
// values until UpdateWorldData.
void NiRangeLODData::SetRange(uint32_t uiIndex, float fNear, float fFar)
{
    if (uiIndex >= m_uiRangeCount)
        return;
    m_spRanges[uiIndex].m_fNear = fNear;
    m_spRanges[uiIndex].m_fFar = fFar;
}

// On false the output arguments are left untouched.
bool NiRangeLODData::GetRange(uint32_t uiIndex, float& rfNear, float& rfFar) const
{
    if (uiIndex >= m_uiRangeCount)
        return false;
    rfNear = m_spRanges[uiIndex].m_fNear;
    rfFar = m_spRanges[uiIndex].m_fFar;
    return true;
}

bool NiRangeLODData::GetWorldRange(uint32_t uiIndex, float& rfNear, float& rfFar) const
{
    if (uiIndex >= m_uiRangeCount)
        return false;
    rfNear = m_spRanges[uiIndex].m_fWorldNear;
    rfFar = m_spRanges[uiIndex].m_fWorldFar;
    return true;
}

// Returns the index of the first range that holds the camera distance, or -1 when there is no
// camera, no range, or none that fits.
int32_t NiRangeLODData::GetLODLevel(const NiCamera* pkCamera, NiLODNode* /*pkNode*/)
{
    if (m_uiRangeCount == 0 || pkCamera == nullptr)
        return -1;
    const NiPoint3 kOffset = m_kWorldCenter.Subtract(pkCamera->GetWorldLocation());
    // Measures depth along the view direction, not straight-line distance: an offset of (3,0,10)
    // seen along (0,0,1) gives 10, and an LOD adjust of 2 makes it 20. The absolute value treats a
    // centre behind the camera like one in front.
    const float fDistance = std::fabs(kOffset.Dot(pkCamera->GetWorldDirection())) * pkCamera->GetLODAdjust();
    for (uint32_t i = 0; i < m_uiRangeCount; ++i)
    {
        // Near is included and far is not, so with ranges 0 to 10 and 10 to 50 a distance of 10
        // picks index 1 and no distance falls between them. Where ranges overlap, the lower index
        // wins.
        if (m_spRanges[i].m_fWorldNear <= fDistance && fDistance < m_spRanges[i].m_fWorldFar)
            return int32_t(i);
    }
    return -1;
}

void NiRangeLODData::UpdateWorldData(NiLODNode* pkNode)
{
    const NiTransform3D& kWorld = pkNode->GetWorldTransform();
    // Scale, then rotation, then translation: a centre of (1,0,0) with scale 2, no rotation and
    // translation (5,0,0) lands at (7,0,0).
    m_kWorldCenter = kWorld.m_kRotate.TimesPoint(m_kCenter.Scale(kWorld.m_fScale)).Add(kWorld.m_kTranslate);
    for (uint32_t i = 0; i < m_uiRangeCount; ++i)
    {
        // Distances grow with the node's scale, so a range of 10 to 50 at scale 2 becomes 20 to
        // 100.
        m_spRanges[i].m_fWorldNear = m_spRanges[i].m_fNear * kWorld.m_fScale;
        m_spRanges[i].m_fWorldFar = m_spRanges[i].m_fFar * kWorld.m_fScale;
    }
}

int32_t NiRangeLODData::GetLODIndex(int32_t iLevel) const
{
    if (m_uiRangeCount == 0)
        return -1;
    const int32_t iLast = int32_t(m_uiRangeCount) - 1;
    // With three ranges, a level of -1 becomes 0 and a level of 7 becomes 2.
    iLevel = std::clamp(iLevel, 0, iLast);
    int32_t iPicked = -1;
    float fPickedNear = -FLT_MAX;
    for (int32_t iPass = 0; iPass <= iLevel; ++iPass)
    {
        for (uint32_t i = 0; i < m_uiRangeCount; ++i)
        {
            // Each pass takes the first entry, in array order, whose near value exceeds the last
            // one picked. For near values 0, 10, 50 and level 2 the passes pick 0, 1 and 2. If no
            // entry is higher the previous pick stays: 0, 10, 10 ends on index 1.
            if (m_spRanges[i].m_fNear > fPickedNear)
            {
                iPicked = int32_t(i);
                break;
            }
        }
        if (iPicked >= 0)
            fPickedNear = m_spRanges[iPicked].m_fNear;
    }
    return iPicked;
}

void NiRangeLODData::CopyValuesTo(NiRangeLODData& kCopy) const
{
    kCopy.m_kCenter = m_kCenter;
    kCopy.m_kWorldCenter = m_kWorldCenter;
    // Sizes the destination before the copy below writes into it.
    kCopy.SetRangeCount(m_uiRangeCount);
    std::copy(m_spRanges.get(), m_spRanges.get() + m_uiRangeCount, kCopy.m_spRanges.get());
}

NiLODData* NiRangeLODData::Duplicate() const
{
    NiRangeLODData* pkCopy = new NiRangeLODData;
    CopyValuesTo(*pkCopy);
    return pkCopy;
}

NiObject* NiRangeLODData::NewCopy(NiCloningContext& kContext)
{
    NiRangeLODData* pkCopy = new NiRangeLODData;
    // Unlike Duplicate, this enters the copy in the cloning context, so that later fix-ups can
    // find it.
    RecordClone(pkCopy, kContext);
    CopyValuesTo(*pkCopy);
    return pkCopy;
}

bool NiRangeLODData::LoadInlineRanges(NiObjectStream& kStream)
{
    m_kCenter.LoadBinary(kStream);
    uint32_t uiCount = 0;
    // The count is checked at 8 bytes per range before anything is allocated, so a damaged count
    // cannot ask for a huge array.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, 2 * sizeof(float)))
        return false;
    SetRangeCount(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        kStream.ReadFloat(m_spRanges[i].m_fNear);
        kStream.ReadFloat(m_spRanges[i].m_fFar);
    }
    // The single float reads are not checked one by one; a failure among them shows in the
    // stream's malformed state.
    return !kStream.IsMalformed();
}

void NiRangeLODData::LoadBinary(NiObjectStream& kStream)
{
    NiLODData::LoadBinary(kStream);
    LoadInlineRanges(kStream);
}

void NiRangeLODData::SaveBinary(NiObjectStream& kStream)
{
    NiLODData::SaveBinary(kStream);
    // Centre, count, then near and far pairs: the layout that LoadInlineRanges expects.
    m_kCenter.SaveBinary(kStream);
    kStream.WriteUInt32(m_uiRangeCount);
    for (uint32_t i = 0; i < m_uiRangeCount; ++i)
    {
        kStream.WriteFloat(m_spRanges[i].m_fNear);
        kStream.WriteFloat(m_spRanges[i].m_fFar);
    }
}

bool NiRangeLODData::IsEqual(const NiObject* pkOther) const
{
    if (!NiLODData::IsEqual(pkOther))
        return false;
    const NiRangeLODData* pkData = static_cast<const NiRangeLODData*>(pkOther);
    if (m_uiRangeCount != pkData->m_uiRangeCount)
        return false;
    for (uint32_t i = 0; i < m_uiRangeCount; ++i)
    {
        // World values are not compared, as they follow from the node's scale and not from the
        // data itself.
        if (m_spRanges[i].m_fNear != pkData->m_spRanges[i].m_fNear ||
            m_spRanges[i].m_fFar != pkData->m_spRanges[i].m_fFar)
            return false;
    }
    return true;
}

void NiRangeLODData::GetDebugLines(DebugLineArray& kLines) const
{
    NiLODData::GetDebugLines(kLines);
    kLines.Add(m_kCenter.GetViewerString("m_kCenter"));
    kLines.Add(m_kWorldCenter.GetViewerString("m_kWorldCenter"));
    for (uint32_t i = 0; i < m_uiRangeCount; ++i)
    {
        // Every line gets a buffer of its own, because kLines takes ownership of it.
        std::unique_ptr<char[]> spLine(new char[64]);
        FormatBounded(spLine.get(), 64, "range[%d] = %g   %g", int(i), double(m_spRanges[i].m_fNear),
                      double(m_spRanges[i].m_fFar));
        kLines.Add(std::move(spLine));
    }
}
