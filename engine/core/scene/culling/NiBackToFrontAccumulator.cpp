/*
 * Gathers geometry during a frame and draws it by descending depth when accumulation finishes.
 * RegisterObjectArray only appends to the item list; FinishAccumulating calls the virtual Sort,
 * which copies the list into two parallel arrays of items and depths and orders both, then walks
 * them from the end. The camera must still be set when Sort runs, as the depths are measured along
 * its direction.
 */
#include "engine/core/scene/culling/NiBackToFrontAccumulator.h"

#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

#include <utility>

NiBackToFrontAccumulator::NiBackToFrontAccumulator() = default;

NiBackToFrontAccumulator::~NiBackToFrontAccumulator() = default;

NiObject* NiBackToFrontAccumulator::CreateObject()
{
    return new NiBackToFrontAccumulator;
}

void NiBackToFrontAccumulator::RegisterObjectArray(NiVisibleSet& kVisibleSet)
{
    for (uint32_t i = 0; i < kVisibleSet.GetCount(); ++i)
        m_kItems.AddTail(kVisibleSet.GetAt(i));
}

bool NiBackToFrontAccumulator::FillSortArrays(bool bClosestPoint)
{
    m_iNumItems = int32_t(m_kItems.GetCount());
    if (m_iNumItems == 0)
        return false;
    // The old contents need not be kept on growth, since every entry in use is rewritten below.
    if (m_iMaxItems < m_iNumItems)
    {
        m_iMaxItems = m_iNumItems;
        m_spSortedItems.reset(new NiGeometry*[m_iMaxItems]());
        m_spDepths.reset(new float[m_iMaxItems]());
    }
    const NiPoint3 kDir = m_pkCamera != nullptr ? m_pkCamera->GetWorldDirection() : NiPoint3(1.0f, 0.0f, 0.0f);
    int32_t i = 0;
    for (NiPosition kPos = m_kItems.GetHeadPos(); kPos != nullptr; ++i)
    {
        NiGeometry* pkGeometry = m_kItems.GetNext(kPos);
        m_spSortedItems[i] = pkGeometry;
        float fDepth = 0.0f;
        if (pkGeometry != nullptr)
        {
            const NiSphereBound& kBound = pkGeometry->GetWorldBound();
            // The eye position is not subtracted: it would shift all depths by the same amount and
            // leave their order unchanged.
            fDepth = kDir.Dot(kBound.m_kCenter);
            if (bClosestPoint)
                fDepth -= kBound.m_fRadius;
        }
        m_spDepths[i] = fDepth;
    }
    return true;
}

void NiBackToFrontAccumulator::Sort()
{
    if (FillSortArrays(false))
        SortByDepth(0, m_iNumItems - 1);
}

void NiBackToFrontAccumulator::SortByDepth(int32_t iLow, int32_t iHigh)
{
    float* pfDepths = m_spDepths.get();
    NiGeometry** ppkItems = m_spSortedItems.get();
    // Depths 3, 1, 2 give pivot 2; one swap makes them 2, 1, 3 and j ends at 1, so the first two
    // are sorted by recursion and the loop goes on with the rest. Equal depths may change places.
    while (iLow < iHigh)
    {
        // Median of the first, middle and last depths.
        const float fA = pfDepths[iLow];
        const float fB = pfDepths[(iLow + iHigh) / 2];
        const float fC = pfDepths[iHigh];
        float fPivot;
        if (fA < fB)
            fPivot = fB < fC ? fB : (fA < fC ? fC : fA);
        else
            fPivot = fA < fC ? fA : (fB < fC ? fC : fB);

        int32_t i = iLow - 1;
        int32_t j = iHigh + 1;
        for (;;)
        {
            // The scans need no bounds check, because the pivot is a value taken from this range.
            do
                --j;
            while (pfDepths[j] > fPivot);
            do
                ++i;
            while (pfDepths[i] < fPivot);
            if (i >= j)
                break;
            std::swap(pfDepths[i], pfDepths[j]);
            std::swap(ppkItems[i], ppkItems[j]);
        }
        // Splitting at j would hand the same range to the recursion again; dropping one entry
        // guarantees progress.
        if (j == iHigh)
        {
            iHigh -= 1;
        }
        else
        {
            SortByDepth(iLow, j);
            iLow = j + 1;
        }
    }
}

void NiBackToFrontAccumulator::FinishAccumulating()
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return;
    Sort();
    m_iCurrItem = m_iNumItems;
    while (m_iCurrItem > 0)
    {
        --m_iCurrItem;
        NiGeometry* pkGeometry = m_spSortedItems[m_iCurrItem];
        if (pkGeometry == nullptr)
            break;
        pkGeometry->RenderImmediate(pkRenderer);
    }
    m_kItems.RemoveAll();
    m_iNumItems = 0;
    // Comes last because it clears the camera, which Sort needed.
    NiAccumulator::FinishAccumulating();
}

NiObject* NiBackToFrontAccumulator::NewCopy(NiCloningContext& kContext)
{
    NiBackToFrontAccumulator* pkCopy = new NiBackToFrontAccumulator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}
