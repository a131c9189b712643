/*
 * Drives the renderer base class through a recording test double and checks which calls it
 * refuses, which it forwards and what state is left behind. A frame goes through begin, end and
 * display; inside it a render target group can be opened, and the group holds the renderer lock
 * until it is ended. Drawing and camera calls reach the implementation only while a group is open.
 * The double logs forwarded calls by name and has switches that make single steps fail, so the
 * tests can compare its log with the frame state and lock depth. The current renderer and the
 * sorter hook are global and outlive a single object.
 */
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiObjectNET.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Stand-ins for geometry and camera records: the renderer only passes their addresses on.
struct RendererTestBlob
{
    int m_iValue = 0;
};

// The result is only an address with no shape behind it. Reading a shape member through it would
// be invalid, so it may be used only on paths that store or compare the pointer.
NiTriShape* RtShape(RendererTestBlob& kBlob)
{
    return reinterpret_cast<NiTriShape*>(&kBlob);
}

} // namespace

// The test framework builds a new fixture for each test, so each one starts with an idle renderer,
// frame ID 0 and an empty call log.
class NiRendererTest : public ::testing::Test
{
protected:
    NiRefPtr<TestRenderer> m_spRenderer = new TestRenderer;
};

TEST_F(NiRendererTest, ConstructionPublishesAndDestructionClearsTheCurrentRenderer)
{
    EXPECT_EQ(NiRenderer::GetCurrent(), m_spRenderer.get());
    // The renderer constructed last becomes the current one. The first stays alive through the
    // fixture's pointer but is no longer the one GetCurrent returns.
    NiRefPtr<TestRenderer> spSecond = new TestRenderer;
    EXPECT_EQ(NiRenderer::GetCurrent(), spSecond.get());
    // Destroying any renderer clears the global, even when another one was current.
    m_spRenderer = nullptr;
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
    spSecond = nullptr;
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
}

TEST_F(NiRendererTest, FrameStateMachineAdvancesOnlyInOrder)
{
    TestRenderer& kR = *m_spRenderer;
    // Refused calls leave the state alone and do not reach the implementation.
    EXPECT_FALSE(kR.EndFrame());
    EXPECT_FALSE(kR.DisplayFrame());
    EXPECT_EQ(kR.GetFrameState(), NiRenderer::FRAMESTATE_IDLE);
    // An empty log shows that the order is checked before the implementation is called, not after
    // it.
    EXPECT_TRUE(kR.Calls().empty());

    EXPECT_TRUE(kR.BeginFrame());
    EXPECT_EQ(kR.GetFrameState(), NiRenderer::FRAMESTATE_INSIDE_FRAME);
    // Frames do not nest: a second begin is refused until the first frame has been ended and
    // displayed.
    EXPECT_FALSE(kR.BeginFrame());
    EXPECT_FALSE(kR.DisplayFrame());
    EXPECT_EQ(kR.GetFrameState(), NiRenderer::FRAMESTATE_INSIDE_FRAME);

    EXPECT_TRUE(kR.EndFrame());
    EXPECT_EQ(kR.GetFrameState(), NiRenderer::FRAMESTATE_WAITING_FOR_DISPLAY);
    EXPECT_FALSE(kR.EndFrame());
    EXPECT_FALSE(kR.BeginFrame());
    // The ID counts displayed frames, so ending a frame is not enough to raise it.
    EXPECT_EQ(kR.GetFrameID(), 0u);

    EXPECT_TRUE(kR.DisplayFrame());
    EXPECT_EQ(kR.GetFrameState(), NiRenderer::FRAMESTATE_IDLE);
    EXPECT_EQ(kR.GetFrameID(), 1u);
    // Six calls were refused along the way, and none of them left an entry among the three
    // successful steps.
    EXPECT_EQ(kR.Calls(), (std::vector<std::string>{"Do_BeginFrame", "Do_EndFrame", "Do_DisplayFrame"}));
}

TEST_F(NiRendererTest, FailedImplementationStepsLeaveTheStateUnchanged)
{
    struct Case
    {
        // A pointer to member lets the table name the switch that makes one step fail, so the
        // three cases share one loop.
        bool TestRenderer::*pbSwitch;
        uint32_t uiStateAfter;
    };
    const Case akCases[] = {
        {&TestRenderer::m_bBeginFrameResult, NiRenderer::FRAMESTATE_IDLE},
        {&TestRenderer::m_bEndFrameResult, NiRenderer::FRAMESTATE_INSIDE_FRAME},
        {&TestRenderer::m_bDisplayFrameResult, NiRenderer::FRAMESTATE_WAITING_FOR_DISPLAY},
    };
    for (const Case& kCase : akCases)
    {
        // A new renderer per case is needed because a failed step leaves its frame half finished,
        // and the next case could not begin from there.
        NiRefPtr<TestRenderer> spR = new TestRenderer;
        spR.get()->*kCase.pbSwitch = false;
        const bool bBegin = spR->BeginFrame();
        // The chain stops at the first failure, so the state stays where the last successful step
        // put it. With the end step failing, begin has succeeded and display is not tried, which
        // leaves the renderer inside the frame.
        const bool bEnd = bBegin && spR->EndFrame();
        const bool bDisplay = bEnd && spR->DisplayFrame();
        EXPECT_FALSE(bDisplay);
        EXPECT_EQ(spR->GetFrameState(), kCase.uiStateAfter);
        // In the third case the display call does reach the implementation, but its failure must
        // not count as a displayed frame.
        EXPECT_EQ(spR->GetFrameID(), 0u);
    }
}

TEST_F(NiRendererTest, RenderTargetGroupHoldsTheRendererLockWhileInUse)
{
    TestRenderer& kR = *m_spRenderer;
    ASSERT_TRUE(kR.BeginFrame());
    // Beginning a frame does not take the lock; only using a group does. Other threads can get in
    // between the two.
    EXPECT_EQ(kR.GetRendererLockDepth(), 0u);
    ASSERT_TRUE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_TRUE(kR.IsRenderTargetGroupActive());
    EXPECT_EQ(kR.GetRendererLockDepth(), 1u);
    EXPECT_TRUE(kR.GetRendererLock().IsOwnedByCurrentThread());
    EXPECT_EQ(kR.GetCurrentRenderTargetGroup(), kR.GetDefaultRenderTargetGroup());
    EXPECT_EQ(kR.m_uiLastClearFlags, 7u);
    EXPECT_EQ(kR.CountCalls("LockRenderer"), 1u);
    // The hook saw a depth of 1, so it runs after the lock has been taken and may rely on owning
    // it.
    EXPECT_EQ(kR.m_uiLockDepthInLockHook, 1u);

    // A second group while one is in use is refused without touching the lock.
    EXPECT_FALSE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_EQ(kR.GetRendererLockDepth(), 1u);

    // Re-entering the lock on the owning thread nests without calling the hooks again.
    kR.EnterRendererLock();
    EXPECT_EQ(kR.GetRendererLockDepth(), 2u);
    kR.LeaveRendererLock();
    EXPECT_EQ(kR.CountCalls("LockRenderer"), 1u);
    // The depth went from 2 back to 1, so the lock is still held and the unlock hook must stay
    // silent. Only the outermost enter and leave reach the hooks.
    EXPECT_EQ(kR.CountCalls("UnlockRenderer"), 0u);

    EXPECT_TRUE(kR.EndUsingRenderTargetGroup());
    EXPECT_FALSE(kR.IsRenderTargetGroupActive());
    EXPECT_EQ(kR.GetRendererLockDepth(), 0u);
    EXPECT_FALSE(kR.GetRendererLock().IsOwnedByCurrentThread());
    EXPECT_EQ(kR.CountCalls("UnlockRenderer"), 1u);
    // The unlock hook runs just before the depth returns to 0.
    EXPECT_EQ(kR.m_uiLockDepthInUnlockHook, 1u);
    // Ending twice is refused. Otherwise the second call would release a lock this thread no
    // longer owns.
    EXPECT_FALSE(kR.EndUsingRenderTargetGroup());
}

TEST_F(NiRendererTest, RefusedGroupCallsDoNotTakeTheLock)
{
    TestRenderer& kR = *m_spRenderer;
    // Outside a frame.
    EXPECT_FALSE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_FALSE(kR.EndUsingRenderTargetGroup());
    // With no group.
    ASSERT_TRUE(kR.BeginFrame());
    EXPECT_FALSE(kR.BeginUsingRenderTargetGroup(nullptr, NiRenderer::CLEAR_ALL));
    // After the frame ended.
    ASSERT_TRUE(kR.EndFrame());
    EXPECT_FALSE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_EQ(kR.GetRendererLockDepth(), 0u);
    // A depth of 0 alone could also come from taking the lock and giving it back. With no call
    // logged, the checks are known to come before the lock.
    EXPECT_EQ(kR.CountCalls("LockRenderer"), 0u);
    EXPECT_EQ(kR.CountCalls("Do_BeginUsingRenderTargetGroup"), 0u);
    EXPECT_FALSE(kR.IsRenderTargetGroupActive());
}

TEST_F(NiRendererTest, FailingBeginReleasesTheLockAndFailingEndKeepsIt)
{
    TestRenderer& kR = *m_spRenderer;
    ASSERT_TRUE(kR.BeginFrame());
    // The implementation is asked only after the lock is held, so a failure there has to undo the
    // lock as well. One lock and one unlock call show both halves; a lock left behind would block
    // other threads for good.
    kR.m_bBeginGroupResult = false;
    EXPECT_FALSE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_EQ(kR.GetRendererLockDepth(), 0u);
    EXPECT_FALSE(kR.IsRenderTargetGroupActive());
    EXPECT_EQ(kR.CountCalls("LockRenderer"), 1u);
    EXPECT_EQ(kR.CountCalls("UnlockRenderer"), 1u);

    kR.m_bBeginGroupResult = true;
    ASSERT_TRUE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    kR.m_bEndGroupResult = false;
    EXPECT_FALSE(kR.EndUsingRenderTargetGroup());
    // After a failed end the group still counts as in use and keeps its lock, so the same call can
    // simply be repeated. Releasing the lock here would let another thread in while the group is
    // still active.
    EXPECT_TRUE(kR.IsRenderTargetGroupActive());
    EXPECT_EQ(kR.GetRendererLockDepth(), 1u);
    kR.m_bEndGroupResult = true;
    EXPECT_TRUE(kR.EndUsingRenderTargetGroup());
    EXPECT_EQ(kR.GetRendererLockDepth(), 0u);
}

TEST_F(NiRendererTest, AnotherThreadWaitsForTheRendererLockUntilTheGroupIsReleased)
{
    TestRenderer& kR = *m_spRenderer;
    ASSERT_TRUE(kR.BeginFrame());
    ASSERT_TRUE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    std::atomic<bool> bTrying{false};
    std::atomic<bool> bEntered{false};
    // Starts as true so that the final check fails if the loader never stores what it saw.
    std::atomic<bool> bGroupActiveInside{true};
    std::thread kLoader([&] {
        // Set before the lock is requested, so it tells only that the thread is running, not that
        // it is already waiting.
        bTrying = true;
        kR.EnterRendererLock();
        // What the loader sees once it holds the lock: the group must have ended by then.
        bGroupActiveInside = kR.IsRenderTargetGroupActive();
        bEntered = true;
        kR.LeaveRendererLock();
    });
    // The deadline keeps the test from spinning for ever if the thread does not start.
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!bTrying && std::chrono::steady_clock::now() < kDeadline)
        std::this_thread::yield();
    ASSERT_TRUE(bTrying.load());
    // This thread still owns the lock, so the loader cannot be inside.
    EXPECT_TRUE(kR.GetRendererLock().IsOwnedByCurrentThread());
    // This holds whatever the timing: the loader is either just before the lock or blocked in it.
    EXPECT_FALSE(bEntered.load());
    // The group has to end before the join. In the other order this thread would wait for the
    // loader while the loader waits for the lock.
    ASSERT_TRUE(kR.EndUsingRenderTargetGroup());
    kLoader.join();
    EXPECT_TRUE(bEntered.load());
    EXPECT_FALSE(bGroupActiveInside.load());
    EXPECT_EQ(kR.GetRendererLockDepth(), 0u);
}

TEST_F(NiRendererTest, DrawWrappersSetTheStatesAndDrawOnlyWhileDrawingIsAllowed)
{
    TestRenderer& kR = *m_spRenderer;
    RendererTestBlob kShape;
    RendererTestBlob kProps;
    RendererTestBlob kEffects;
    auto* pkProps = reinterpret_cast<NiInheritedProperties*>(&kProps);
    auto* pkEffects = reinterpret_cast<NiInheritedEffects*>(&kEffects);

    // Outside a frame: the states are still taken over, nothing is drawn.
    EXPECT_FALSE(kR.RenderShape(RtShape(kShape), pkProps, pkEffects));
    // The two states are stored before the check whether drawing is allowed, so even a refused
    // call changes them.
    EXPECT_EQ(kR.GetCurrentPropertyState(), pkProps);
    EXPECT_EQ(kR.GetCurrentEffectState(), pkEffects);
    // Inside a frame but without a group.
    ASSERT_TRUE(kR.BeginFrame());
    EXPECT_FALSE(kR.RenderStrips(reinterpret_cast<NiTriStrips*>(&kShape), nullptr, nullptr));
    // Null states replace the earlier ones too; they do not mean that the previous states are
    // kept.
    EXPECT_EQ(kR.GetCurrentPropertyState(), nullptr);
    EXPECT_TRUE(kR.m_kDrawn.empty());

    ASSERT_TRUE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_TRUE(kR.RenderShape(RtShape(kShape), pkProps, pkEffects));
    EXPECT_TRUE(kR.RenderStrips(reinterpret_cast<NiTriStrips*>(&kShape), pkProps, pkEffects));
    EXPECT_TRUE(kR.RenderPoints(reinterpret_cast<NiParticles*>(&kShape), pkProps, pkEffects));
    EXPECT_TRUE(kR.RenderLines(reinterpret_cast<NiLines*>(&kShape), pkProps, pkEffects));
    EXPECT_TRUE(kR.RenderScreenTexture(reinterpret_cast<NiScreenTexture*>(&kShape), pkProps, pkEffects));
    kR.BatchRenderShape(RtShape(kShape), pkProps, pkEffects);
    // Five render calls and one batched shape make six. The batched shape goes through the same
    // implementation call as RenderShape, which is why that one is counted twice below.
    EXPECT_EQ(kR.m_kDrawn.size(), 6u);
    EXPECT_EQ(kR.CountCalls("Do_RenderShape"), 2u);
    EXPECT_EQ(kR.CountCalls("Do_RenderTristrips"), 1u);
    EXPECT_EQ(kR.CountCalls("Do_RenderPoints"), 1u);
    EXPECT_EQ(kR.CountCalls("Do_RenderLines"), 1u);
    EXPECT_EQ(kR.CountCalls("Do_RenderScreenTexture"), 1u);

    ASSERT_TRUE(kR.EndUsingRenderTargetGroup());
    EXPECT_FALSE(kR.RenderShape(RtShape(kShape), pkProps, pkEffects));
    EXPECT_EQ(kR.m_kDrawn.size(), 6u);
}

TEST_F(NiRendererTest, CameraDataPassesTheAxesOnlyWhileDrawingIsAllowed)
{
    TestRenderer& kR = *m_spRenderer;
    RendererTestBlob kFrustum;
    RendererTestBlob kPort;
    const auto& rkFrustum = reinterpret_cast<const NiViewFrustum&>(kFrustum);
    const auto& rkPort = reinterpret_cast<const NiCameraPort&>(kPort);
    const NiPoint3 kLoc(1, 2, 3);
    const NiPoint3 kDir(1, 0, 0);
    const NiPoint3 kUp(0, 1, 0);
    const NiPoint3 kRight(0, 0, 1);

    EXPECT_FALSE(kR.SetCameraData(kLoc, kDir, kUp, kRight, rkFrustum, rkPort));
    EXPECT_FALSE(kR.SetScreenSpaceCameraData(nullptr));
    EXPECT_EQ(kR.CountCalls("Do_SetCameraData"), 0u);

    ASSERT_TRUE(kR.BeginFrame());
    ASSERT_TRUE(kR.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_TRUE(kR.SetCameraData(kLoc, kDir, kUp, kRight, rkFrustum, rkPort));
    // Each check reads a component that is nonzero in the expected vector and differs in its
    // neighbours. If up and right were swapped, for example, slot 2 would hold (0, 0, 1) and its y
    // would be 0.
    EXPECT_EQ(kR.m_akCameraData[0].z, 3.0f);
    EXPECT_EQ(kR.m_akCameraData[1].x, 1.0f);
    EXPECT_EQ(kR.m_akCameraData[2].y, 1.0f);
    EXPECT_EQ(kR.m_akCameraData[3].z, 1.0f);
    EXPECT_EQ(kR.m_pkLastFrustum, &rkFrustum);
    EXPECT_EQ(kR.m_pkLastPort, &rkPort);
    EXPECT_TRUE(kR.SetScreenSpaceCameraData(nullptr));
    // The previous call left the address of the port here, so null proves that the screen-space
    // call arrived with its own argument.
    EXPECT_EQ(kR.m_pkLastPort, nullptr);
}

TEST_F(NiRendererTest, BatchingStoresTheStatesAndDepthStencilDefaultsAskFor32And8Bits)
{
    TestRenderer& kR = *m_spRenderer;
    RendererTestBlob kProps;
    // No frame has been begun, so storing the batch states does not depend on drawing being
    // allowed.
    kR.BeginBatch(reinterpret_cast<NiInheritedProperties*>(&kProps), nullptr);
    EXPECT_EQ(kR.GetCurrentPropertyState(), reinterpret_cast<NiInheritedProperties*>(&kProps));
    kR.EndBatch();

    // The caller names no depth or stencil size, so the values recorded below are the defaults of
    // the call.
    std::unique_ptr<PixelFormatDesc> spFormat = kR.FindClosestDepthStencilFormat(&PixelFormatDesc::BGRA32);
    ASSERT_TRUE(spFormat);
    EXPECT_EQ(kR.m_uiLastDepthBits, 32u);
    EXPECT_EQ(kR.m_uiLastStencilBits, 8u);
    EXPECT_TRUE(kR.IsReady(nullptr));
}

TEST_F(NiRendererTest, SorterIsReferenceCountedThroughTheAccumulatorHook)
{
    // A reference-counted object standing in for an accumulator.
    NiRefPtr<NiObjectNET> spSorter = new NiObjectNET;
    auto* pkSorter = reinterpret_cast<NiAccumulator*>(spSorter.get());
    // The pointer really refers to an NiObjectNET, so the hook has to cast it back to that type
    // before it can serve as a counted object. Counting through the accumulator type would touch
    // the wrong memory.
    NiRenderer::SetSorterRefHook([](NiAccumulator* pkAccumulator) -> NiRefObject* {
        return reinterpret_cast<NiObjectNET*>(pkAccumulator);
    });
    m_spRenderer->SetSorter(pkSorter);
    EXPECT_EQ(m_spRenderer->GetSorter(), pkSorter);
    // One reference belongs to the local pointer and one to the renderer.
    EXPECT_EQ(spSorter->GetRefCount(), 2u);
    m_spRenderer->SetSorter(pkSorter);
    // Setting the same sorter again must leave the count balanced; an extra reference here would
    // keep the object alive after the renderer is gone.
    EXPECT_EQ(spSorter->GetRefCount(), 2u);
    // The destructor releases it.
    m_spRenderer = nullptr;
    EXPECT_EQ(spSorter->GetRefCount(), 1u);
    // The hook is shared by all renderers. Left in place, it would treat a real accumulator in a
    // later test as an NiObjectNET.
    NiRenderer::SetSorterRefHook(nullptr);
}

TEST_F(NiRendererTest, DestroyingARendererInsideAGroupReleasesItsLock)
{
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // The lock has depth 1 and belongs to this thread at this point, so destruction starts with a
    // group open and the lock held.
    m_spRenderer = nullptr;
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
}

TEST_F(NiRendererTest, DebugLinesEndWithTheRendererHeader)
{
    DebugLineArray kLines;
    m_spRenderer->GetDebugLines(kLines);
    // Stops the test on an empty array, where GetSize() - 1 would not be a valid index.
    ASSERT_GT(kLines.GetSize(), 0u);
    EXPECT_STREQ(kLines.GetAt(kLines.GetSize() - 1), "--- NiRenderer ---");
}
