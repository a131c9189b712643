/*
 * Draws small sets of triangles through the alpha accumulators and checks what is drawn while
 * objects are being registered, what waits until the finish, and in which order. AatShape makes a
 * triangle whose alpha property selects one path or the other, and AatDraw runs one pass: start
 * with a camera, register a visible set, finish. The test renderer appends each drawn object to
 * its m_kDrawn list, so a copy of that list taken between registering and finishing separates the
 * two phases. The last two tests cover a finish without a renderer and the cloning of the flags.
 */
#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/culling/NiBackToFrontAccumulator.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/property/NiDefaultProperties.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The kinds differ in two bits of the alpha property: Opaque sets neither, Blended sets blending
// alone, BlendedNoSorter sets blending and the no-sorter bit.
enum class AatKind
{
    Opaque,
    Blended,
    BlendedNoSorter,
};

// A triangle at the depth (along +x) with its own alpha property of the kind, its state built.
NiRefPtr<NiTriShape> AatShape(float fDepth, AatKind eKind, float fRadius = 1.0f)
{
    NiRefPtr<NiTriShape> spShape = GeomMakeTriangle(NiPoint3(fDepth, 0, 0), fRadius);
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(eKind != AatKind::Opaque);
    spAlpha->SetNoSorter(eKind == AatKind::BlendedNoSorter);
    spShape->AttachProperty(spAlpha.get());
    spShape->Update(0.0f);
    // This has to follow AttachProperty, because the accumulator finds the alpha property through
    // the built property state. A shape that skips this call is not drawn at all, as
    // GeometryWithoutAnAlphaPropertyIsNotDrawn shows.
    spShape->UpdateProperties();
    return spShape;
}

// Registers the shapes in one set and finishes; answers the order of drawing.
std::vector<void*> AatDraw(TestRenderer& kRenderer, NiAccumulator& kAccumulator,
                           const std::vector<NiTriShape*>& kShapes, std::vector<void*>* pkDrawnAtRegistration = nullptr)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    NiVisibleSet kSet;
    for (NiTriShape* pkShape : kShapes)
        kSet.Add(pkShape);
    // The renderer is reused for several passes in one test, so entries from an earlier pass must
    // go before the new order is recorded.
    kRenderer.m_kDrawn.clear();
    // The scope spans both registering and finishing, since drawing happens in both steps. A
    // finish outside such a scope draws nothing and keeps its items.
    GeomDrawingScope kScope(kRenderer);
    kAccumulator.StartAccumulating(spCamera.get());
    kAccumulator.RegisterObjectArray(kSet);
    // The copy must be taken here: after the finish the immediately drawn and the sorted objects
    // stand in one list and can no longer be told apart.
    if (pkDrawnAtRegistration)
        *pkDrawnAtRegistration = kRenderer.m_kDrawn;
    kAccumulator.FinishAccumulating();
    return kRenderer.m_kDrawn;
}
} // namespace

TEST(NiAlphaAccumulatorTest, OpaqueGeometryIsDrawnAtRegistrationBeforeBlendedGeometry)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    NiRefPtr<NiTriShape> spGlass = AatShape(10, AatKind::Blended);
    NiRefPtr<NiTriShape> spWall = AatShape(5, AatKind::Opaque);
    std::vector<void*> kAtRegistration;
    // The glass is registered first, so the wall can come first in the result only if blended
    // geometry is held back.
    const std::vector<void*> kDrawn = AatDraw(kRenderer, *spAccumulator, {spGlass.get(), spWall.get()}, &kAtRegistration);
    EXPECT_EQ(kAtRegistration, (std::vector<void*>{spWall.get()}));
    EXPECT_EQ(kDrawn, (std::vector<void*>{spWall.get(), spGlass.get()}));
}

TEST(NiAlphaAccumulatorTest, TheNoSorterBitCountsOnlyWhileTheHintIsObserved)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    EXPECT_TRUE(spAccumulator->GetObserveNoSortHint());
    // At depth 20 this shape lies behind the glass at 10, so it is drawn first whether it skips
    // the sorter or goes through it.
    NiRefPtr<NiTriShape> spNoSort = AatShape(20, AatKind::BlendedNoSorter);
    NiRefPtr<NiTriShape> spGlass = AatShape(10, AatKind::Blended);
    std::vector<void*> kAtRegistration;
    std::vector<void*> kDrawn = AatDraw(kRenderer, *spAccumulator, {spGlass.get(), spNoSort.get()}, &kAtRegistration);
    EXPECT_EQ(kAtRegistration, (std::vector<void*>{spNoSort.get()}));
    EXPECT_EQ(kDrawn, (std::vector<void*>{spNoSort.get(), spGlass.get()}));

    spAccumulator->SetObserveNoSortHint(false);
    kDrawn = AatDraw(kRenderer, *spAccumulator, {spGlass.get(), spNoSort.get()}, &kAtRegistration);
    // With the hint ignored both shapes wait for the finish. The final order is the same as
    // before, 20 before 10, so only this empty list shows that the flag had an effect.
    EXPECT_TRUE(kAtRegistration.empty());
    EXPECT_EQ(kDrawn, (std::vector<void*>{spNoSort.get(), spGlass.get()}));
}

TEST(NiAlphaAccumulatorTest, TheSortOffFlagOfAGeometryDrawsItAtOnce)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    NiRefPtr<NiTriShape> spGlass = AatShape(10, AatKind::Blended);
    // The flag sits on the geometry itself; the alpha property still asks for blending and leaves
    // its no-sorter bit clear.
    spGlass->SetNoSort(true);
    std::vector<void*> kAtRegistration;
    AatDraw(kRenderer, *spAccumulator, {spGlass.get()}, &kAtRegistration);
    EXPECT_EQ(kAtRegistration, (std::vector<void*>{spGlass.get()}));
}

TEST(NiAlphaAccumulatorTest, GeometryWithoutAnAlphaPropertyIsNotDrawn)
{
    // While default properties exist, a property state could take its alpha entry from them. They
    // are released so that the alpha slot stays null, and created again at the end only if they
    // existed before, because other tests share them.
    const bool bDefaults = NiDefaultProperties::AreCreated();
    NiDefaultProperties::ReleaseDefaults();
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    // Two ways to lack an alpha property: this shape never has UpdateProperties called, while the
    // next one gets a state whose alpha slot is empty.
    NiRefPtr<NiTriShape> spNoState = GeomMakeTriangle(NiPoint3(3, 0, 0), 1.0f);
    NiRefPtr<NiTriShape> spNoAlpha = GeomMakeTriangle(NiPoint3(4, 0, 0), 1.0f);
    spNoAlpha->UpdateProperties();
    // These two checks make sure the second shape really is the case of a state without alpha, and
    // not another shape without a state.
    ASSERT_NE(spNoAlpha->GetPropertyState(), nullptr);
    ASSERT_EQ(spNoAlpha->GetPropertyState()->GetAt(NiProperty::ALPHA), nullptr);
    const std::vector<void*> kDrawn = AatDraw(kRenderer, *spAccumulator, {spNoState.get(), spNoAlpha.get()});
    EXPECT_TRUE(kDrawn.empty());
    if (bDefaults)
        NiDefaultProperties::CreateDefaults();
}

TEST(NiAlphaAccumulatorTest, BlendedGeometryIsDrawnFarthestFirst)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    NiRefPtr<NiTriShape> spFive = AatShape(5, AatKind::Blended);
    NiRefPtr<NiTriShape> spOne = AatShape(1, AatKind::Blended);
    NiRefPtr<NiTriShape> spThree = AatShape(3, AatKind::Blended);
    // Registered as 5, 1, 3 and expected as 5, 3, 1, which is neither the order of registration
    // nor its reverse.
    const std::vector<void*> kDrawn = AatDraw(kRenderer, *spAccumulator, {spFive.get(), spOne.get(), spThree.get()});
    EXPECT_EQ(kDrawn, (std::vector<void*>{spFive.get(), spThree.get(), spOne.get()}));
    // The sort storage has grown to the three items of this pass, and its capacity is still there
    // after the finish.
    EXPECT_EQ(spAccumulator->GetSortCapacity(), 3);
    EXPECT_EQ(spAccumulator->GetCamera(), nullptr);
}

TEST(NiAlphaAccumulatorTest, SortingByTheClosestPointPutsALargeObjectsNearSideFirst)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    // Centre 12 but radius 10: its near side is at 2, in front of the small object at 6.
    NiRefPtr<NiTriShape> spLarge = AatShape(12, AatKind::Blended, 10.0f);
    NiRefPtr<NiTriShape> spSmall = AatShape(6, AatKind::Blended);
    std::vector<void*> kDrawn = AatDraw(kRenderer, *spAccumulator, {spLarge.get(), spSmall.get()});
    EXPECT_EQ(kDrawn, (std::vector<void*>{spLarge.get(), spSmall.get()}));
    // By centres the order was 12 before 6. By near sides the large object counts as 12 - 10 = 2
    // and the small one as 6 - 1 = 5, so the small one is now the farther and goes first.
    spAccumulator->SetSortByClosestPoint(true);
    kDrawn = AatDraw(kRenderer, *spAccumulator, {spLarge.get(), spSmall.get()});
    EXPECT_EQ(kDrawn, (std::vector<void*>{spSmall.get(), spLarge.get()}));
}

TEST(NiAlphaAccumulatorTest, SortingHandlesManyEqualAndMixedDepths)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    // This accumulator sorts whatever it is given: the shapes below have no alpha property and no
    // built state, yet each one must be drawn.
    NiRefPtr<NiBackToFrontAccumulator> spAccumulator = new NiBackToFrontAccumulator;
    std::vector<NiRefPtr<NiTriShape>> kShapes;
    // The raw pointers are what AatDraw takes; kShapes holds the references that keep the shapes
    // alive through the pass.
    std::vector<NiTriShape*> kPointers;
    // Twenty depths in mixed order with many repeats, 4 alone occurring four times, so that the
    // sort meets runs of equal keys as well as its smallest and largest values more than once.
    const float afDepths[] = {4, 4, 1, 9, 4, 7, 7, 2, 0, 9, 3, 3, 8, 1, 6, 5, 4, 2, 8, 0};
    for (float fDepth : afDepths)
    {
        kShapes.push_back(GeomMakeTriangle(NiPoint3(fDepth, 0, 0), 0.5f));
        // Brings the world bound up to date; the loop at the end reads the depth back from its
        // centre.
        kShapes.back()->Update(0.0f);
        kPointers.push_back(kShapes.back().get());
    }
    const std::vector<void*> kDrawn = AatDraw(kRenderer, *spAccumulator, kPointers);
    // The order check alone would also pass if shapes were lost, so the count is compared first.
    ASSERT_EQ(kDrawn.size(), kPointers.size());
    // Larger than the depths used, so the first drawn shape passes the comparison.
    float fLast = 1e9f;
    for (void* pvDrawn : kDrawn)
    {
        const float fDepth = static_cast<NiTriShape*>(pvDrawn)->GetWorldBound().m_kCenter.x;
        // Less or equal, because shapes of equal depth may come in either order.
        EXPECT_LE(fDepth, fLast);
        fLast = fDepth;
    }
}

TEST(NiAlphaAccumulatorTest, FinishingWithNothingDrawsNothingAndWithoutARendererKeepsTheItems)
{
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    NiRefPtr<NiTriShape> spGlass = AatShape(10, AatKind::Blended);
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    NiVisibleSet kSet;
    kSet.Add(spGlass.get());
    spAccumulator->StartAccumulating(spCamera.get());
    spAccumulator->RegisterObjectArray(kSet);
    // Blended geometry is only stored at registration, so this works without a renderer.
    EXPECT_EQ(spAccumulator->GetItemCount(), 1u);
    spAccumulator->FinishAccumulating(); // no renderer
    EXPECT_EQ(spAccumulator->GetItemCount(), 1u);
    EXPECT_EQ(spAccumulator->GetCamera(), spCamera.get());

    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    {
        GeomDrawingScope kScope(kRenderer);
        // No new start or registration is needed: the item and the camera kept by the failed
        // finish are enough to draw now.
        spAccumulator->FinishAccumulating();
    }
    EXPECT_EQ(kRenderer.m_kDrawn.size(), 1u);
    EXPECT_EQ(spAccumulator->GetItemCount(), 0u);
    kRenderer.m_kDrawn.clear();
    // A full pass over an empty set: the camera is given at the start and must be let go at the
    // finish although there was nothing to sort.
    AatDraw(kRenderer, *spAccumulator, {});
    EXPECT_TRUE(kRenderer.m_kDrawn.empty());
    EXPECT_EQ(spAccumulator->GetCamera(), nullptr);
}

TEST(NiAlphaAccumulatorTest, ClonesCopyTheFlags)
{
    NiRefPtr<NiAlphaAccumulator> spAccumulator = new NiAlphaAccumulator;
    // Both flags are set to the opposite of what a new accumulator has, so a clone that merely
    // kept its defaults would fail.
    spAccumulator->SetObserveNoSortHint(false);
    spAccumulator->SetSortByClosestPoint(true);
    NiRefPtr<NiObject> spCopy = spAccumulator->Clone();
    // The exact type is checked before the static_cast below relies on it.
    ASSERT_TRUE(IsExactKindOf(&NiAlphaAccumulator::ms_kTypeRecord, spCopy.get()));
    const NiAlphaAccumulator* pkCopy = static_cast<const NiAlphaAccumulator*>(spCopy.get());
    EXPECT_FALSE(pkCopy->GetObserveNoSortHint());
    EXPECT_TRUE(pkCopy->GetSortByClosestPoint());
    EXPECT_EQ(pkCopy->GetItemCount(), 0u);
}
