/*
 * Reorders a visible set to reduce state changes without disturbing geometry whose draw order
 * matters. Consecutive order-free geometries are gathered into a run, which is sorted by shader,
 * base texture and distance. Any other geometry ends the run and keeps its place. For example,
 * with A, B and D order-free and C blended, the input A B C D gives A and B in sorted order, then
 * C, then D.
 */
#include "engine/core/scene/culling/DrawOrder.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// One order-free geometry of a run with its grouping keys.
struct OrderItem
{
    NiGeometry* pkGeometry = nullptr;
    const void* pvShader = nullptr;
    const void* pvTexture = nullptr;
    float fDistanceSquared = 0.0f;
};

// Appends the sorted run to the output and empties it for the next one; an empty run adds nothing.
void SortRun(std::vector<OrderItem>& rkRun, NiVisibleSet& rkOut)
{
    // Groups only need to be contiguous: the pointers' total order (std::less) serves as the key.
    const std::less<const void*> kBefore;
    // Stable, so items equal in all three keys keep their incoming order.
    std::stable_sort(rkRun.begin(), rkRun.end(), [&kBefore](const OrderItem& a, const OrderItem& b) {
        if (a.pvShader != b.pvShader)
            return kBefore(a.pvShader, b.pvShader);
        if (a.pvTexture != b.pvTexture)
            return kBefore(a.pvTexture, b.pvTexture);
        // Nearest first within a group, so that nearer surfaces fill the depth buffer before those
        // they hide.
        return a.fDistanceSquared < b.fDistanceSquared;
    });
    for (const OrderItem& kItem : rkRun)
        rkOut.Add(kItem.pkGeometry);
    rkRun.clear();
}
} // namespace

// Order-free means that opaque drawing with depth test and write settles the visible result by
// depth, whatever the sequence. Without a property state nothing is known, so the answer is false
// and the geometry keeps its place.
bool IsOrderFreeGeometry(const NiGeometry& kGeometry)
{
    const NiInheritedProperties* pkState = kGeometry.GetPropertyState();
    if (pkState == nullptr)
        return false;
    if (const auto* pkAlpha = static_cast<const NiAlphaProperty*>(pkState->GetAt(NiProperty::ALPHA));
        pkAlpha != nullptr && pkAlpha->GetAlphaBlending())
        return false;
    // A missing depth property is the default one: test and write on, less-equal.
    if (const auto* pkDepth = static_cast<const NiZBufferProperty*>(pkState->GetAt(NiProperty::ZBUFFER)))
    {
        const uint32_t uiTest = pkDepth->GetTestFunction();
        if (!pkDepth->GetZBufferTest() || !pkDepth->GetZBufferWrite() ||
            (uiTest != NiAlphaProperty::TEST_LESS && uiTest != NiAlphaProperty::TEST_LESSEQUAL))
            return false;
    }
    if (const auto* pkStencil = static_cast<const NiStencilProperty*>(pkState->GetAt(NiProperty::STENCIL));
        pkStencil != nullptr && pkStencil->GetStencilOn())
        return false;
    return true;
}

void OrderVisibleSetForDrawing(const NiVisibleSet& kIn, const NiCamera& kCamera, NiVisibleSet& kOut)
{
    // The output is emptied before the input is read, so the two must be different sets.
    kOut.RemoveAll();
    const NiPoint3& kEye = kCamera.GetWorldLocation();
    // Kept between frames (main thread only): the run's storage is not allocated again each frame.
    static std::vector<OrderItem> s_kRun;
    std::vector<OrderItem>& kRun = s_kRun;
    kRun.clear();
    for (uint32_t i = 0; i < kIn.GetCount(); ++i)
    {
        NiGeometry* pkGeometry = kIn.GetAt(i);
        if (pkGeometry == nullptr || !IsOrderFreeGeometry(*pkGeometry))
        {
            // Flush the run first, so everything gathered before this geometry is also drawn
            // before it. A null entry ends the run too but is not passed on.
            SortRun(kRun, kOut);
            if (pkGeometry != nullptr)
                kOut.Add(pkGeometry);
            continue;
        }
        OrderItem kItem;
        kItem.pkGeometry = pkGeometry;
        kItem.pvShader = pkGeometry->GetShader();
        // The property state needs no null check here, because IsOrderFreeGeometry has already
        // rejected geometry without one.
        if (const auto* pkTexturing =
                static_cast<const NiTexturingProperty*>(pkGeometry->GetPropertyState()->GetAt(NiProperty::TEXTURING)))
            kItem.pvTexture = pkTexturing->GetBaseTexture();
        const NiPoint3 kToCentre = pkGeometry->GetWorldBound().m_kCenter.Subtract(kEye);
        // The square orders like the distance itself and saves a root: an offset of (3, 0, 4)
        // gives 25.
        kItem.fDistanceSquared = kToCentre.Dot(kToCentre);
        kRun.push_back(kItem);
    }
    // The last run has no geometry after it to trigger the flush.
    SortRun(kRun, kOut);
}
