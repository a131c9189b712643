/*
 * Splits a visible set in two as it is registered: geometry that needs no sorting is drawn on the
 * spot, while blended geometry joins the inherited item list. The base class's FinishAccumulating
 * later calls the Sort override here and draws that list from the largest depth down.
 */
#include "engine/core/scene/culling/NiAlphaAccumulator.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

NiAlphaAccumulator::NiAlphaAccumulator() = default;

NiAlphaAccumulator::~NiAlphaAccumulator() = default;

NiObject* NiAlphaAccumulator::CreateObject()
{
    return new NiAlphaAccumulator;
}

void NiAlphaAccumulator::RegisterObjectArray(NiVisibleSet& kVisibleSet)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    for (uint32_t i = 0; i < kVisibleSet.GetCount(); ++i)
    {
        NiGeometry* pkGeometry = kVisibleSet.GetAt(i);
        const NiInheritedProperties* pkState = pkGeometry ? pkGeometry->GetPropertyState() : nullptr;
        const NiProperty* pkProperty = pkState ? pkState->GetAt(NiProperty::ALPHA) : nullptr;
        // The alpha property decides between the two paths, so geometry without one takes neither.
        if (pkProperty == nullptr)
            continue;
        const NiAlphaProperty* pkAlpha = static_cast<const NiAlphaProperty*>(pkProperty);
        // With blending on and the no-sorter bit set, geometry is drawn at once while the hint is
        // observed, but collected when it is not.
        const bool bSortable = pkAlpha->GetAlphaBlending() && !(m_bObserveNoSortHint && pkAlpha->GetNoSorter()) &&
                               !pkGeometry->GetNoSort();
        if (bSortable)
            m_kItems.AddTail(pkGeometry);
        else if (pkRenderer != nullptr)
            pkGeometry->RenderImmediate(pkRenderer);
    }
}

void NiAlphaAccumulator::Sort()
{
    if (FillSortArrays(m_bSortByClosestPoint))
        SortByDepth(0, m_iNumItems - 1);
}

NiObject* NiAlphaAccumulator::NewCopy(NiCloningContext& kContext)
{
    // Only the camera and the two options carry over; the copy starts with no collected items.
    NiAlphaAccumulator* pkCopy = new NiAlphaAccumulator;
    CopyInto(pkCopy, kContext);
    pkCopy->m_bObserveNoSortHint = m_bObserveNoSortHint;
    pkCopy->m_bSortByClosestPoint = m_bSortByClosestPoint;
    return pkCopy;
}
