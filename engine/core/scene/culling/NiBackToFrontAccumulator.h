#pragma once
// NiBackToFrontAccumulator: collects every geometry it receives and, when accumulation finishes,
// draws them farthest first (depth = the camera's viewing direction . the centre of the world
// bound) with the current renderer. The sort storage is reused between frames and only grows.
#include "engine/core/scene/culling/NiAccumulator.h"
#include "engine/core/containers/NiPtrList.h"

#include <cstdint>
#include <memory>

class NiGeometry;

class NiBackToFrontAccumulator : public NiAccumulator
{
    NI_DECLARE_TYPE_RECORD(NiBackToFrontAccumulator, NiAccumulator)

public:
    NiBackToFrontAccumulator();
    ~NiBackToFrontAccumulator() override;

    static NiObject* CreateObject();

    // Appends every geometry of the set to the items, in order.
    void RegisterObjectArray(NiVisibleSet& kVisibleSet) override;
    // Without a current renderer nothing happens (the items wait for the next finish).
    // Otherwise: Sort, then the items drawn from the largest depth to the smallest (a null item
    // ends the drawing), the items emptied and the camera cleared.
    void FinishAccumulating() override;
    // Fills the sort arrays from the items with their depths and sorts them by ascending depth.
    virtual void Sort();

    NiObject* NewCopy(NiCloningContext& kContext) override;

    uint32_t GetItemCount() const { return m_kItems.GetCount(); }
    int32_t GetSortedCount() const { return m_iNumItems; }
    int32_t GetSortCapacity() const { return m_iMaxItems; }

protected:
    // Sort steps 1-4: the sorted count, the arrays grown when needed, each item with its depth
    // along the camera's viewing direction (less the bound's radius when bClosestPoint is set).
    // False when there is nothing to sort.
    bool FillSortArrays(bool bClosestPoint);
    // Quicksort of the index range by depth, moving items and depths together (median-of-three
    // pivot, crossing scans).
    void SortByDepth(int32_t iLow, int32_t iHigh);

    NiPtrList<NiGeometry> m_kItems;
    int32_t m_iNumItems = 0;
    int32_t m_iMaxItems = 0;
    std::unique_ptr<NiGeometry*[]> m_spSortedItems;
    std::unique_ptr<float[]> m_spDepths;
    int32_t m_iCurrItem = 0;
};
