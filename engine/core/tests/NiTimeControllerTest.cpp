/*
 * Tests how a NiTimeController turns application time into scaled key time, and how it lives in
 * the controller chain of a NiObjectNET. ComputeScaledTime adds up frequency-scaled steps, adds
 * the phase and fits the sum into the key range by cycle type; Update uses that result to decide
 * whether work is due. The chain tests cover ownership: an object holds its first controller, a
 * controller holds the next, and the target pointer holds nothing. Further tests build old files
 * by hand to check flag conversion, and cover saving, cloning and debug text. Two global vectors
 * record hook calls, so a test clears its vector before counting entries.
 */
#include "NiObjectNETTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// Link value for "no object" in the files that the tests build field by field.
constexpr uint32_t kCtlNull = NiObjectStream::kNullLinkId;

// A fresh controller with the given cycle and key range (APP_TIME, frequency 1, phase 0).
NiRefPtr<NetTestController> RangeController(NiTimeController::CycleType eCycle, float fLo, float fHi)
{
    NiRefPtr<NetTestController> spController = new NetTestController;
    spController->SetCycleType(eCycle);
    // A new controller has no key range, and without one ComputeScaledTime returns -FLT_MAX
    // whatever the cycle type, so both ends are set here.
    spController->SetBeginKeyTime(fLo);
    spController->SetEndKeyTime(fHi);
    return spController;
}

// Plain pointers that hold no reference; compare them only while the recorded objects are alive.
std::vector<NiObjectNET*> g_kVolatileTargets;
void RecordVolatileTarget(NiObjectNET* pkTarget)
{
    g_kVolatileTargets.push_back(pkTarget);
}

std::vector<NiObjectNET*> g_kSceneHookObjects;
void RecordSceneHook(NiObjectNET* pkObject, float fTime)
{
    g_kSceneHookObjects.push_back(pkObject);
}
} // namespace

TEST(NiTimeControllerTest, NewControllerState)
{
    NiRefPtr<NetTestController> spController = new NetTestController;
    // 12 is 0x8 for active plus 0x4 for CLAMP in the cycle bits 0x6. The bits left at zero stand
    // for APP_TIME and for playing forwards.
    EXPECT_EQ(spController->GetFlags(), 12);
    EXPECT_TRUE(spController->GetActive());
    EXPECT_EQ(spController->GetCycleType(), NiTimeController::CLAMP);
    EXPECT_EQ(spController->GetAnimType(), NiTimeController::APP_TIME);
    EXPECT_FALSE(spController->GetPlayBackwards());
    EXPECT_EQ(spController->GetFrequency(), 1.0f);
    EXPECT_EQ(spController->GetPhase(), 0.0f);
    // The unset range is inside out: the low key is the largest float and the high key the most
    // negative one. IsTimeSet counts both extremes as unset, which leaves 0 usable as a real time.
    EXPECT_EQ(spController->GetBeginKeyTime(), FLT_MAX);
    EXPECT_EQ(spController->GetEndKeyTime(), -FLT_MAX);
    EXPECT_EQ(spController->GetStartTime(), -FLT_MAX);
    EXPECT_EQ(spController->GetLastTime(), -FLT_MAX);
    EXPECT_EQ(spController->GetLastScaledTime(), -FLT_MAX);
    EXPECT_TRUE(spController->GetComputeScaledTime());
    EXPECT_FALSE(spController->GetForceUpdate());
    EXPECT_EQ(spController->GetTarget(), nullptr);
    EXPECT_EQ(spController->GetNext(), nullptr);
    EXPECT_FALSE(spController->TargetsTransform());
    EXPECT_TRUE(spController->IsStreamable());
    EXPECT_FALSE(NiTimeController::IsTimeSet(FLT_MAX));
    EXPECT_FALSE(NiTimeController::IsTimeSet(-FLT_MAX));
    EXPECT_TRUE(NiTimeController::IsTimeSet(0.0f));
}

TEST(NiTimeControllerTest, FlagAccessorsTouchOnlyTheirBits)
{
    NiRefPtr<NetTestController> spController = new NetTestController;
    // Starting with every bit set exposes a setter that clears too much; a start from 0 would hide
    // it.
    spController->SetFlags(0xFFFF);
    spController->SetCycleType(NiTimeController::LOOP);
    // LOOP is 0 in the cycle bits 0x6, so 0xFFFF becomes 0xFFF9.
    EXPECT_EQ(spController->GetFlags(), 0xFFF9);
    spController->SetAnimType(NiTimeController::APP_TIME);
    spController->SetActive(false);
    spController->SetPlayBackwards(false);
    // Anim type, active and play backwards clear 0x1, 0x8 and 0x10: 0xFFF9 - 0x19 = 0xFFE0.
    EXPECT_EQ(spController->GetFlags(), 0xFFE0);
    spController->SetCycleType(NiTimeController::REVERSE);
    spController->SetAnimType(NiTimeController::APP_INIT);
    // REVERSE puts back 0x2 and APP_INIT 0x1, while 0x8 and 0x10 must stay clear.
    EXPECT_EQ(spController->GetFlags(), 0xFFE3);
    EXPECT_EQ(spController->GetCycleType(), NiTimeController::REVERSE);
}

TEST(NiTimeControllerTest, ScaledTimeOverTheCycleTypes)
{
    NetLoaderScope kScope;
    struct ScaledCase
    {
        const char* pcWhat;
        NiTimeController::CycleType eCycle;
        // fS is the time passed in and fExpected the scaled time. Apart from FLT_MAX the values
        // are multiples of 0.25, which floats hold exactly, so the checks need no tolerance.
        float fLo, fHi, fS, fExpected;
        bool bBackwards;
    };
    // Loop wraps the distance from the low key: for keys 1 to 3 and s = 0.5, -0.5 wraps over the
    // span of 2 to 1.5, and 1 + 1.5 = 2.5. Reverse folds s over twice the span: for keys 0 to 2, s
    // = 3 gives 4 - 3 = 1. It folds s itself, so with keys 1 to 3, s = 1 gives 1 + 1 = 2 and not
    // the low key. Playing backwards mirrors the result last: 0 + 2 - 0.5 = 1.5. An empty span has
    // no length to wrap by and yields its single key.
    const ScaledCase akCases[] = {
        {"loop", NiTimeController::LOOP, 0, 2, 5, 1, false},
        {"loop at the end of a span", NiTimeController::LOOP, 0, 2, 6, 0, false},
        {"loop below the range", NiTimeController::LOOP, 1, 3, 0.5f, 2.5f, false},
        {"loop of an empty span", NiTimeController::LOOP, 1, 1, 7, 1, false},
        {"reverse moving back", NiTimeController::REVERSE, 0, 2, 3, 1, false},
        {"reverse moving forward", NiTimeController::REVERSE, 0, 2, 1, 1, false},
        {"reverse at a double span", NiTimeController::REVERSE, 0, 2, 4, 0, false},
        {"reverse, s not shifted by lo", NiTimeController::REVERSE, 1, 3, 1, 2, false},
        {"reverse of a negative time", NiTimeController::REVERSE, 0, 2, -1, 1, false},
        {"reverse of an empty span", NiTimeController::REVERSE, 2, 2, 9, 2, false},
        {"clamp above", NiTimeController::CLAMP, 0, 2, 5, 2, false},
        {"clamp below", NiTimeController::CLAMP, 0, 2, -1, 0, false},
        {"clamp inside", NiTimeController::CLAMP, 0, 2, 1.25f, 1.25f, false},
        {"key range unset", NiTimeController::LOOP, FLT_MAX, -FLT_MAX, 5, -FLT_MAX, false},
        {"high key unset", NiTimeController::LOOP, 0, -FLT_MAX, 5, -FLT_MAX, false},
        {"play backwards", NiTimeController::CLAMP, 0, 2, 0.5f, 1.5f, true},
        {"play backwards after a loop", NiTimeController::LOOP, 0, 2, 5, 1, true},
    };
    for (const ScaledCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcWhat);
        // Each case needs a new controller, because a used one would add only the step since its
        // last time.
        NiRefPtr<NetTestController> spController = RangeController(kCase.eCycle, kCase.fLo, kCase.fHi);
        spController->SetPlayBackwards(kCase.bBackwards);
        // APP_TIME: the first computation's step is the time itself, so s equals the time.
        EXPECT_EQ(spController->ComputeScaledTime(kCase.fS), kCase.fExpected);
        // The sum is stored before the cycle is applied, so it is the plain time even where the
        // result was clamped or the range is unset.
        EXPECT_EQ(spController->GetAccumulatedTime(), kCase.fS);
    }
}

TEST(NiTimeControllerTest, AccumulationFromApplicationAndStartTime)
{
    NetLoaderScope kScope;
    NiRefPtr<NetTestController> spTime = RangeController(NiTimeController::LOOP, 0, 2);
    // The first step is the whole time, and 5 wrapped over a span of 2 leaves 1. The next step is
    // 6 - 5 = 1, which makes the sum 6 and wraps to 0.
    EXPECT_EQ(spTime->ComputeScaledTime(5.0f), 1.0f);
    // The start time is unset until the first computation, which stores its own time there.
    EXPECT_EQ(spTime->GetStartTime(), 5.0f);
    EXPECT_EQ(spTime->ComputeScaledTime(6.0f), 0.0f);
    EXPECT_EQ(spTime->GetAccumulatedTime(), 6.0f);
    EXPECT_EQ(spTime->GetLastTime(), 6.0f);

    NiRefPtr<NetTestController> spInit = RangeController(NiTimeController::LOOP, 0, 2);
    spInit->SetAnimType(NiTimeController::APP_INIT);
    // APP_INIT treats its first computation as time zero: at 5 the step is 0, and at 6 it is 1.
    EXPECT_EQ(spInit->ComputeScaledTime(5.0f), 0.0f);
    EXPECT_EQ(spInit->ComputeScaledTime(6.0f), 1.0f);

    // Frequency scales the steps; phase is added afterwards.
    NiRefPtr<NetTestController> spFast = RangeController(NiTimeController::CLAMP, 0, 100);
    spFast->SetFrequency(2.0f);
    spFast->SetPhase(0.5f);
    // 3 * 2 + 0.5 = 6.5; the next step of (4 - 3) * 2 gives 6 + 2 + 0.5 = 8.5. If the phase went
    // into the stored sum it would count twice and give 9.
    EXPECT_EQ(spFast->ComputeScaledTime(3.0f), 6.5f);
    EXPECT_EQ(spFast->ComputeScaledTime(4.0f), 8.5f);

    // Stop then Start: the next computation starts accumulating again.
    spTime->Stop();
    EXPECT_FALSE(spTime->GetActive());
    // With the last time unset, the next computation counts as a first one again.
    EXPECT_EQ(spTime->GetLastTime(), -FLT_MAX);
    spTime->Start(10.0f);
    EXPECT_TRUE(spTime->GetActive());
    EXPECT_EQ(spTime->GetStartTime(), 5.0f); // APP_TIME keeps its start
    // The sum restarts at 7 instead of going on from the old 6, and 7 wraps to 1. The 10 passed to
    // Start plays no part for APP_TIME.
    EXPECT_EQ(spTime->ComputeScaledTime(7.0f), 1.0f);
    EXPECT_EQ(spTime->GetAccumulatedTime(), 7.0f);

    spInit->Stop();
    // For APP_INIT, Stop also unsets the start time, and Start then stores the time it is given.
    EXPECT_EQ(spInit->GetStartTime(), -FLT_MAX);
    spInit->Start(20.0f);
    EXPECT_EQ(spInit->GetStartTime(), 20.0f);
    // Counting begins at the first computation, not at the start time: 21 gives 0, where measuring
    // from 20 would give 1.
    EXPECT_EQ(spInit->ComputeScaledTime(21.0f), 0.0f);
    EXPECT_EQ(spInit->ComputeScaledTime(21.5f), 0.5f);
}

TEST(NiTimeControllerTest, SharedMemoKeepsControllersApart)
{
    NetLoaderScope kScope;
    // Same key range and scaled time one after the other: the second gets the memo's result,
    // which must be its own, also when only the play-backwards bit differs.
    NiRefPtr<NetTestController> spForward = RangeController(NiTimeController::CLAMP, 0, 2);
    NiRefPtr<NetTestController> spBackward = RangeController(NiTimeController::CLAMP, 0, 2);
    spBackward->SetPlayBackwards(true);
    EXPECT_EQ(spForward->ComputeScaledTime(0.5f), 0.5f);
    EXPECT_EQ(spBackward->ComputeScaledTime(0.5f), 1.5f);
    // The step is 0 this time, so the sum is still 0.5, and the forward answer must come back
    // although the mirrored 1.5 was computed in between.
    EXPECT_EQ(spForward->ComputeScaledTime(0.5f), 0.5f);

    NiRefPtr<NetTestController> spLoop = RangeController(NiTimeController::LOOP, 0, 2);
    NiRefPtr<NetTestController> spReverse = RangeController(NiTimeController::REVERSE, 0, 2);
    // At 3 both cycles give 1 (3 - 2 and 4 - 3), so a mixed-up result would not show. At 3.5 they
    // part: 3.5 - 2 = 1.5 for loop and 4 - 3.5 = 0.5 for reverse.
    EXPECT_EQ(spLoop->ComputeScaledTime(3.0f), 1.0f);
    EXPECT_EQ(spReverse->ComputeScaledTime(3.0f), 1.0f);
    NiRefPtr<NetTestController> spLoop2 = RangeController(NiTimeController::LOOP, 0, 2);
    EXPECT_EQ(spLoop2->ComputeScaledTime(3.5f), 1.5f);
    NiRefPtr<NetTestController> spReverse2 = RangeController(NiTimeController::REVERSE, 0, 2);
    EXPECT_EQ(spReverse2->ComputeScaledTime(3.5f), 0.5f);
}

TEST(NiTimeControllerTest, UpdateSkipTest)
{
    NetLoaderScope kScope;
    NiRefPtr<NetTestController> spController = RangeController(NiTimeController::CLAMP, 0, 2);
    spController->Update(1.0f);
    // m_iUpdates goes up only when an update gets past the skip test.
    EXPECT_EQ(spController->m_iUpdates, 1);
    EXPECT_EQ(spController->GetLastScaledTime(), 1.0f);
    spController->Update(1.0f); // same time
    EXPECT_EQ(spController->m_iUpdates, 1);
    spController->Update(1.5f);
    EXPECT_EQ(spController->m_iUpdates, 2);
    // The skip test looks at the scaled time as well as the time, so a controller resting on its
    // end key does no more work while time goes on.
    spController->Update(3.0f); // clamped to 2
    spController->Update(4.0f); // still 2: skipped
    EXPECT_EQ(spController->m_iUpdates, 3);

    // The force flag lets one update through at an unchanged time, and that update clears it. The
    // second call at 4 is therefore skipped again.
    spController->SetForceUpdate(true);
    spController->Update(4.0f);
    EXPECT_EQ(spController->m_iUpdates, 4);
    EXPECT_FALSE(spController->GetForceUpdate());
    spController->Update(4.0f);
    EXPECT_EQ(spController->m_iUpdates, 4);

    spController->SetComputeScaledTime(false);
    // Clamping 5 would give 2 once more and mean a skip, but with the scaled time switched off the
    // new time alone decides. The stored scaled time keeps its old value.
    EXPECT_FALSE(spController->ShouldSkipUpdate(5.0f)); // no scaled time: only time checks
    EXPECT_EQ(spController->GetLastScaledTime(), 2.0f);

    // Being inactive outranks the force flag, in both forms of the test.
    spController->SetActive(false);
    spController->SetForceUpdate(true);
    EXPECT_TRUE(spController->IsUpdateSkipped(6.0f));
    EXPECT_TRUE(spController->SkipUpdate(6.0f));
}

TEST(NiTimeControllerTest, SetNextAdjustsReferences)
{
    NiRefPtr<NetTestController> spA = new NetTestController;
    NiRefPtr<NetTestController> spB = new NetTestController;
    spA->SetNext(spB.get());
    // One reference is spB itself, the other the next link of spA. Setting the same controller
    // again must leave the count alone.
    EXPECT_EQ(spB->GetRefCount(), 2u);
    spA->SetNext(spB.get());
    EXPECT_EQ(spB->GetRefCount(), 2u);
    // spB outlives its unlinking through its own pointer, so the new controller is the only change
    // to this total.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    spA->SetNext(new NetTestController);
    EXPECT_EQ(spB->GetRefCount(), 1u);
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive + 1);
    spA->SetNext(nullptr); // the only holder: destroyed
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiTimeControllerTest, SetTargetMovesBetweenChains)
{
    NetLoaderScope kScope;
    NiTimeController::SetMarkTargetDataVolatileHook(&RecordVolatileTarget);
    g_kVolatileTargets.clear();

    NiRefPtr<NetTestObject> spFirst = new NetTestObject;
    NiRefPtr<NetTestObject> spSecond = new NetTestObject;
    NiRefPtr<NetTestController> spOther = new NetTestController;
    spOther->SetTarget(spFirst.get());

    NetTestController* pkController = new NetTestController; // held only by the chains
    pkController->SetTarget(spFirst.get());
    // SetTarget puts the controller at the head of the chain, in front of the one that came
    // earlier.
    EXPECT_EQ(spFirst->GetControllerHead(), pkController);
    EXPECT_EQ(pkController->GetNext(), spOther.get());
    // The one reference is the object's head link; neither the target pointer nor the plain
    // pkController adds any.
    EXPECT_EQ(pkController->GetRefCount(), 1u);
    pkController->SetTarget(spFirst.get()); // same target: nothing
    EXPECT_EQ(NiObjectNET::CountControllers(spFirst->GetControllerHead()), 2u);

    // The old chain has the only reference, so the move must keep the controller alive between
    // leaving one chain and entering the other.
    pkController->SetTarget(spSecond.get());
    EXPECT_EQ(pkController->GetRefCount(), 1u);
    EXPECT_EQ(spFirst->GetControllerHead(), spOther.get());
    EXPECT_EQ(spSecond->GetControllerHead(), pkController);
    EXPECT_EQ(pkController->GetNext(), nullptr);
    EXPECT_EQ(pkController->GetTarget(), spSecond.get());
    EXPECT_TRUE(g_kVolatileTargets.empty()); // this controller leaves target data alone

    // Already in the new target's chain: not put in twice.
    NiRefPtr<NetTestController> spListed = new NetTestController;
    spSecond->PrependController(spListed.get());
    spListed->SetTarget(spSecond.get());
    EXPECT_EQ(NiObjectNET::CountControllers(spSecond->GetControllerHead()), 2u);

    // A controller that changes its target's data makes that data volatile.
    NiRefPtr<NetTestDataController> spData = new NetTestDataController;
    spData->SetTarget(spFirst.get());
    // The vector was empty just above, so this entry comes from the SetTarget call on spData, and
    // it must name the new target.
    ASSERT_EQ(g_kVolatileTargets.size(), 1u);
    EXPECT_EQ(g_kVolatileTargets[0], spFirst.get());

    // Leaving every target.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    // spListed was put in front, so pkController is the second link here and the head does not
    // change. The controller is destroyed in this call, and pkController must not be used
    // afterwards.
    pkController->SetTarget(nullptr); // its last holder was the chain
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive - 1);
    EXPECT_EQ(spSecond->GetControllerHead(), spListed.get());
}

TEST(NiTimeControllerTest, StartAnimationsStartsTheChainAndCallsTheSceneHook)
{
    NetLoaderScope kScope;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NetTestController> spA = new NetTestController;
    NiRefPtr<NetTestController> spB = new NetTestController;
    // spB ends up in front of spA, so the checks on spA show that StartAnimations walks on past
    // the head.
    spA->SetTarget(spObject.get());
    spB->SetTarget(spObject.get());
    // APP_INIT takes over the time given to Start, while APP_TIME would keep its own; this makes
    // the 3 visible below.
    spA->SetAnimType(NiTimeController::APP_INIT);
    spA->Stop();
    spB->Stop();
    NiTimeController::StartAnimations(spObject.get(), 3.0f);
    EXPECT_TRUE(spA->GetActive());
    EXPECT_TRUE(spB->GetActive());
    EXPECT_EQ(spA->GetStartTime(), 3.0f);

    g_kSceneHookObjects.clear();
    NiTimeController::SetStartAnimationsSceneHook(&RecordSceneHook);
    NiTimeController::StartAnimations(spObject.get(), 4.0f);
    ASSERT_EQ(g_kSceneHookObjects.size(), 1u);
    EXPECT_EQ(g_kSceneHookObjects[0], spObject.get());
    // A null object is accepted and does not reach the hook, so the count stays at 1.
    NiTimeController::StartAnimations(nullptr, 4.0f);
    EXPECT_EQ(g_kSceneHookObjects.size(), 1u);
}

TEST(NiTimeControllerTest, OldFlagsAreConverted)
{
    NetLoaderScope kScope;
    struct FlagCase
    {
        uint32_t uiVersion;
        uint16_t usFileFlags;
        int iPlayByte; // -1: the version has none
        uint16_t usExpected;
        uint16_t usSlot;
    };
    const FlagCase akCases[] = {
        {NiObjectStream::PackVersion(10, 1, 0, 0), 0x0018, -1, 0x0008, 0x0028},
        {NiObjectStream::PackVersion(10, 0, 1, 0), 0x0013, -1, 0x0003, 0x0023},
        {NiObjectStream::PackVersion(4, 2, 2, 0), 0x8005, -1, 0x0005, 0x0005},
        {NiObjectStream::PackVersion(10, 1, 0, 1), 0x002E, 1, 0x001E, 0x003E},
        {NiObjectStream::PackVersion(10, 1, 0, 1), 0x001E, 0, 0x000E, 0x000E},
        {NiObjectStream::PackVersion(10, 1, 0, 2), 0x00FF, -1, 0x00DF, 0},
        {NiObjectStream::PackVersion(10, 1, 0, 108), 0x0123, -1, 0x0103, 0},
        {NiObjectStream::PackVersion(10, 1, 0, 109), 0x0123, -1, 0x0123, 0},
        {NiObjectStream::PackVersion(20, 0, 0, 4), 0xFFFF, -1, 0xFFFF, 0},
    };
    for (const FlagCase& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << kCase.uiVersion << " " << kCase.usFileFlags);
        NetFileBuilder kFile(kCase.uiVersion);
        // The field after the name changes form at this version: a count from here on, a single
        // link before. Empty is therefore 0 in one and the null link in the other, where 0 would
        // point at the first object.
        const bool bList = kCase.uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 11);
        NetBytes kObject = kFile.ObjectPart();
        kObject.Text("t");
        if (bList)
            kObject.U32(0);
        else
            kObject.U32(kCtlNull);
        // Link to the controller, which has index 1 because it is added second; the order of the
        // Add calls below must match.
        kObject.U32(1);
        NetBytes kController = kFile.ObjectPart();
        // There is no next controller, and the closing 0 links back to the object as target.
        kController.U32(kCtlNull).U16(kCase.usFileFlags).F32(1).F32(0).F32(0).F32(1).U32(0);
        if (kCase.iPlayByte >= 0)
            kController.U8(uint8_t(kCase.iPlayByte));
        kFile.Top(kFile.Add("NetTestObject", kObject));
        kFile.Add("NetTestController", kController);

        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
        auto* pkController =
            static_cast<NetTestController*>(static_cast<NetTestObject*>(kStream.GetObjectAt(0))->GetControllerHead());
        ASSERT_NE(pkController, nullptr);
        EXPECT_EQ(pkController->GetFlags(), kCase.usExpected);
        EXPECT_EQ(pkController->m_usLegacyFlags, kCase.usSlot);
    }
}

TEST(NiTimeControllerTest, RoundTripAndEquality)
{
    NetLoaderScope kScope;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NetTestController> spController = RangeController(NiTimeController::REVERSE, 0.25f, 8.0f);
    spController->SetTarget(spObject.get());
    // The bits set here include 0x8000, which the conversion of the oldest files drops; a save and
    // load without conversion must return it.
    spController->SetFlags(uint16_t(spController->GetFlags() | NiTimeController::kManagerControlledMask |
                                    NiTimeController::kPlayBackwardsMask | 0x8000));
    spController->SetFrequency(1.5f);
    spController->SetPhase(-0.75f);

    NiObjectStream kStream;
    // Only the object is handed to the save; its controller goes along through the chain.
    ASSERT_TRUE(NetLoad(kStream, NetSave({spObject.get()})));
    auto* pkLoaded =
        static_cast<NetTestController*>(static_cast<NetTestObject*>(kStream.GetObjectAt(0))->GetControllerHead());
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_TRUE(pkLoaded->IsEqual(spController.get()));
    EXPECT_EQ(pkLoaded->GetFlags(), spController->GetFlags());
    EXPECT_EQ(pkLoaded->GetBeginKeyTime(), 0.25f);

    // Equality: same class, flags, frequency, phase, key range, and targets on both or neither.
    NiRefPtr<NetTestController> spCopy = static_cast<NetTestController*>(spController->Clone());
    EXPECT_EQ(spCopy->GetTarget(), nullptr); // the target was not copied in this clone
    // One controller has a target and the other has none, which is enough to make them unequal.
    EXPECT_FALSE(spCopy->IsEqual(spController.get()));
    NiRefPtr<NetTestObject> spHolder = new NetTestObject;
    // Another object than the original's target will do, since equality asks whether there is a
    // target and not which one.
    spCopy->SetTarget(spHolder.get());
    EXPECT_TRUE(spCopy->IsEqual(spController.get()));
    spCopy->SetEndKeyTime(8.5f);
    EXPECT_FALSE(spCopy->IsEqual(spController.get()));
    NiRefPtr<NetTestDataController> spOtherClass = new NetTestDataController;
    EXPECT_FALSE(spOtherClass->IsEqual(spController.get()));
    EXPECT_FALSE(spController->IsEqual(nullptr));
}

TEST(NiTimeControllerTest, OldFilesMakeTargetDataVolatile)
{
    NetLoaderScope kScope;
    NiTimeController::SetMarkTargetDataVolatileHook(&RecordVolatileTarget);
    // The two versions lie on either side of the limit. Loading the older one calls the hook for
    // the target, while the newer one does not, although a direct SetTarget on this controller
    // class does.
    for (uint32_t uiVersion :
         {NiObjectStream::PackVersion(10, 0, 1, 15), NiObjectStream::PackVersion(10, 0, 1, 16)})
    {
        g_kVolatileTargets.clear();
        NetFileBuilder kFile(uiVersion);
        NetBytes kObject = kFile.ObjectPart();
        kObject.Text("geom").U32(0).U32(1);
        NetBytes kController = kFile.ObjectPart();
        kController.U32(kCtlNull).U16(12).F32(1).F32(0).F32(0).F32(1).U32(0);
        kFile.Top(kFile.Add("NetTestObject", kObject));
        kFile.Add("NetTestDataController", kController);
        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kFile.Build()));
        if (uiVersion < NiObjectStream::PackVersion(10, 0, 1, 16))
        {
            ASSERT_EQ(g_kVolatileTargets.size(), 1u);
            EXPECT_EQ(g_kVolatileTargets[0], kStream.GetObjectAt(0));
        }
        else
        {
            EXPECT_TRUE(g_kVolatileTargets.empty());
        }
    }
}

TEST(NiTimeControllerTest, CloneChainAndTargetMapping)
{
    NetLoaderScope kScope;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NetTestController> spController = new NetTestController;
    spController->SetTarget(spObject.get());

    // A target copied as an object of another class is not taken.
    NiRefPtr<NetTestOtherObject> spImpostor = new NetTestOtherObject;
    {
        NiCloningContext kContext;
        // Enters the pair by hand, as if spObject had already been cloned, so that NewCopy finds
        // an entry for its target.
        spObject->RecordClone(spImpostor.get(), kContext);
        NiRefPtr<NiObject> spCopy = spController->NewCopy(kContext);
        EXPECT_EQ(static_cast<NiTimeController*>(spCopy.get())->GetTarget(), nullptr);
    }
    {
        // With a copy of the right class the same lookup succeeds, so the null target above comes
        // from the class check and not from a missing entry.
        NiRefPtr<NetTestObject> spTwin = new NetTestObject;
        NiCloningContext kContext;
        spObject->RecordClone(spTwin.get(), kContext);
        NiRefPtr<NiObject> spCopy = spController->NewCopy(kContext);
        EXPECT_EQ(static_cast<NiTimeController*>(spCopy.get())->GetTarget(), spTwin.get());
        // The target pointer is plain: the twin's chain was not touched.
        EXPECT_EQ(spTwin->GetControllerHead(), nullptr);
    }
}

TEST(NiTimeControllerTest, DebugLines)
{
    NiRefPtr<NetTestController> spController = RangeController(NiTimeController::LOOP, 0, 2);
    spController->SetAnimType(NiTimeController::APP_INIT);
    spController->SetPlayBackwards(true);
    spController->SetFrequency(0.5f);
    std::vector<std::string> kLines = NetDebugLines(*spController);
    // Nothing has been computed yet, so start and last time still show the unset value -FLT_MAX,
    // printed with six digits.
    const std::vector<std::string> kExpected = {
        "--- NiTimeController ---", "m_fFrequency = 0.5", "m_fPhase = 0",          "m_fLoKeyTime = 0",
        "m_fHiKeyTime = 2",         "m_fStartTime = -3.40282e+38",               "m_fLastTime = -3.40282e+38"};
    // Three lines come before this section, then the 7 listed here and 5 more, 15 in all. The
    // assertion must come first because index 14 is read below.
    ASSERT_GE(kLines.size(), 3 + kExpected.size() + 5);
    for (size_t i = 0; i < kExpected.size(); ++i)
        EXPECT_EQ(kLines[3 + i], kExpected[i]);
    // The pointer's text is not predictable, so only the start of the line is compared; rfind with
    // position 0 can match at index 0 and nowhere else.
    EXPECT_EQ(kLines[10].rfind("m_pTarget = ", 0), 0u);
    EXPECT_EQ(kLines[11], "anim type = APP_INIT");
    EXPECT_EQ(kLines[12], "cycle type = LOOP");
    EXPECT_EQ(kLines[13], "Active = true");
    EXPECT_EQ(kLines[14], "Play Backwards = true");

    spController->SetCycleType(NiTimeController::REVERSE);
    spController->SetAnimType(NiTimeController::APP_TIME);
    kLines = NetDebugLines(*spController);
    EXPECT_EQ(kLines[11], "anim type = APP_TIME");
    EXPECT_EQ(kLines[12], "cycle type = REVERSE");
    spController->SetCycleType(NiTimeController::CLAMP);
    EXPECT_EQ(NetDebugLines(*spController)[12], "cycle type = CLAMP");
}
