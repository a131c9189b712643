#pragma once
// NiAlphaAccumulator: the application's sorter. Opaque geometry is drawn at once as it is
// registered; alpha-blended geometry is collected and drawn last, farthest first, so that
// blending composes correctly. Geometry whose state has no alpha property is not drawn at all.
#include "engine/core/scene/culling/NiBackToFrontAccumulator.h"

class NiAlphaAccumulator : public NiBackToFrontAccumulator
{
    NI_DECLARE_TYPE_RECORD(NiAlphaAccumulator, NiBackToFrontAccumulator)

public:
    // Observes the no-sort hint; sorts by centres.
    NiAlphaAccumulator();
    ~NiAlphaAccumulator() override;

    static NiObject* CreateObject();

    // Whether a blended property's no-sorter bit makes geometry be drawn at once.
    bool GetObserveNoSortHint() const { return m_bObserveNoSortHint; }
    void SetObserveNoSortHint(bool bObserve) { m_bObserveNoSortHint = bObserve; }
    // Whether the depth is taken at the bound's nearest point (centre depth minus radius).
    bool GetSortByClosestPoint() const { return m_bSortByClosestPoint; }
    void SetSortByClosestPoint(bool bClosest) { m_bSortByClosestPoint = bClosest; }

    // For each geometry in order: skipped without a property state or alpha property; collected
    // when it blends, its no-sorter bit is not observed, and its own sort-off flag is clear;
    // otherwise drawn at once with the current renderer.
    void RegisterObjectArray(NiVisibleSet& kVisibleSet) override;

    // As the base class, the depth taken at the nearest point when sorting by closest point.
    void Sort() override;

    NiObject* NewCopy(NiCloningContext& kContext) override;

private:
    bool m_bObserveNoSortHint = true;
    bool m_bSortByClosestPoint = false;
};
