/*
 * Checks the controllers that drive a particle system over time. The emitter controller turns a
 * birth rate and an on/off track into birth times and hands the ages to the emitter it finds by
 * name, which reserves particles; stepping the system then makes them live. The other controllers
 * step the system, switch a modifier on or off, or request a reset when their time wraps. Since
 * emission depends on the time of the previous update, the tests call Update in increasing time
 * and step back only to test a restart.
 */
#include "ParticleTestSupport.h"

#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysBoundUpdateModifier.h"
#include "engine/particle/NiPSysControllers.h"
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiPSysVolumeEmitters.h"

#include <algorithm>

namespace
{
class NiPSysControllersTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        // The memo is static state that outlives a test, so it is cleared before new controllers
        // are used.
        NiTimeController::ResetScaledTimeMemo();
        m_spSystem = MakeSystem(200);
        m_spEmitter = new NiPSysBoxEmitter("emitter", 1);
        // The life span is far beyond the times used with this fixture, so births are not dropped
        // for being too old unless a test shortens it.
        m_spEmitter->m_fLifeSpan = 100.0f;
        m_spSystem->AddModifier(m_spEmitter.get());
        m_spCtlr = new NiPSysEmitterCtlr("emitter");
        WithKeyRange(m_spCtlr.get());
        m_spCtlr->SetTarget(m_spSystem.get());
    }
    // Controllers made in code have no key range; their clamped time would never move.
    template <class T>
    static T* WithKeyRange(T* pkCtlr)
    {
        pkCtlr->SetBeginKeyTime(0.0f);
        pkCtlr->SetEndKeyTime(10.0f);
        return pkCtlr;
    }
    NiPSysData* Data() const { return m_spSystem->GetPSysData(); }
    // Particles reserved or live.
    uint32_t Emitted() const { return uint32_t(Data()->GetActiveVertexCount()) + Data()->GetNumAddedParticles(); }
    // Reads the ages from the given index on, through the live particles and into the reserved
    // ones. This relies on the reserved particles following the live ones directly, which holds
    // here as long as nothing has died.
    std::vector<float> EmittedAges(uint32_t uiFrom) const
    {
        std::vector<float> kAges;
        for (uint32_t i = uiFrom; i < Emitted(); ++i)
            kAges.push_back(Data()->GetParticleInfo()[i].m_fAge);
        return kAges;
    }
    // Builds a rate track with linear interpolation between the keys.
    static NiRefPtr<NiFloatInterpolator> FloatKeys(std::initializer_list<FloatKey> kKeys)
    {
        NiRefPtr<NiFloatData> spData = new NiFloatData;
        spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, kKeys), uint32_t(kKeys.size()), LINKEY);
        return new NiFloatInterpolator(spData.get());
    }
    // Builds an on/off track with step keys: a value holds until the next key, as a bool cannot be
    // blended.
    static NiRefPtr<NiBoolInterpolator> BoolKeys(std::initializer_list<BoolKey> kKeys)
    {
        NiRefPtr<NiBoolData> spData = new NiBoolData;
        spData->ReplaceKeys(MakeKeys<BoolKey>(KEYCONTENT_BOOL, STEPKEY, kKeys), uint32_t(kKeys.size()), STEPKEY);
        return new NiBoolInterpolator(spData.get());
    }

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiPSysBoxEmitter> m_spEmitter;
    NiRefPtr<NiPSysEmitterCtlr> m_spCtlr;
};

// A rate of 10 puts births on a grid of 0.1 anchored at 0. The update to 1.0 yields 0.1 to 1.0.
// The one to 1.35 yields 1.1, 1.2 and 1.3, with ages 0.25, 0.15 and 0.05. The birth at 1.0 belongs
// to the first update and must not come twice.
TEST_F(NiPSysControllersTest, ConstantRateEmitsTheGridPointsPassedSinceTheLastUpdate)
{
    m_spCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    m_spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    m_spSystem->UpdateSystem(1.0f);
    // The first update emits everything from the anchor 0 up to the time.
    m_spCtlr->Update(1.0f);
    EXPECT_EQ(Emitted(), 10u);
    EXPECT_EQ(m_spCtlr->GetLastEmitTime(), 1.0f);
    // Makes the ten reserved particles live, so the next births are reserved behind them from
    // index 10.
    m_spSystem->UpdateSystem(1.0f);

    m_spCtlr->Update(1.35f);
    const std::vector<float> kAges = EmittedAges(10);
    ASSERT_EQ(kAges.size(), 3u);
    EXPECT_NEAR(kAges[0], 0.25f, 1e-5);
    EXPECT_NEAR(kAges[1], 0.15f, 1e-5);
    EXPECT_NEAR(kAges[2], 0.05f, 1e-5);
    // The last update time of a new particle is its birth time, so that motion later covers the
    // part of the step it has lived.
    EXPECT_NEAR(Data()->GetParticleInfo()[10].m_fLastUpdate, 1.1f, 1e-5);
    EXPECT_NEAR(Data()->GetParticleInfo()[12].m_fLastUpdate, 1.3f, 1e-5);
}

// A box emitter that counts the ages it is handed (and refuses more once far too many came, so
// that an unbounded span ends).
class CountingEmitter : public NiPSysBoxEmitter
{
public:
    CountingEmitter() : NiPSysBoxEmitter("emitter", 1) {}
    bool EmitParticles(float fTime, uint32_t uiCount, const float* pfAges) override
    {
        // Counted before the base class gets the ages, so the total shows what the controller
        // offers. The number of stored particles would hide an excess, since the capacity caps it.
        m_uiHanded += uiCount;
        if (m_uiHanded > 100000)
            return false;
        return NiPSysBoxEmitter::EmitParticles(fTime, uiCount, pfAges);
    }
    uint64_t m_uiHanded = 0;
};

// A span far longer than the emitter's life span (up to a time of 3.4e38) hands over only the
// ages that can be alive, at most the system's capacity of them, the youngest.
TEST_F(NiPSysControllersTest, ALongSpanHandsOnlyTheAgesThatCanBeAlive)
{
    const struct
    {
        const char* pcName;
        float fTime, fRate, fLife, fLifeVar;
        uint32_t uiMinEmitted, uiMaxEmitted;
        float fOldestAge;
    } akCases[] = {
        // Ages of a float time of 3.4e38 cannot be told from it: nothing is young enough.
        {"time 3.4e38", 3.4e38f, 10.0f, 1.0f, 0.0f, 0, 0, 0.0f},
        // A million grid points, a thousand of them within the life span: the youngest 200.
        {"more alive than the capacity", 1000.0f, 1000.0f, 1.0f, 0.0f, 200, 200, 0.2f},
        // Life spans of 0.5 .. 1.5 at 100 per second: between 50 and 150 ages can be alive.
        {"varied life spans", 1000.0f, 100.0f, 1.0f, 1.0f, 50, 152, 1.52f},
    };
    // At 3.4e38 neighbouring floats are about 2e31 apart, so an earlier birth time is far older
    // than the life span of 1. In the second row the youngest 200 births at 1000 per second cover
    // 0.2 seconds. In the third, the bounds of 152 and 1.52 leave a little room above 150 and 1.5
    // for rounding.
    for (const auto& c : akCases)
    {
        NiTimeController::ResetScaledTimeMemo();
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(200);
        NiRefPtr<CountingEmitter> spEmitter = new CountingEmitter;
        spEmitter->m_fLifeSpan = c.fLife;
        spEmitter->m_fLifeSpanVar = c.fLifeVar;
        spSystem->AddModifier(spEmitter.get());
        NiRefPtr<NiPSysEmitterCtlr> spCtlr = new NiPSysEmitterCtlr("emitter");
        spCtlr->SetBeginKeyTime(0.0f);
        // The end key lies at the largest time used, so clamping to the key range does not shorten
        // the long span.
        spCtlr->SetEndKeyTime(3.4e38f);
        spCtlr->SetTarget(spSystem.get());
        spCtlr->SetInterpolator(new NiFloatInterpolator(c.fRate), 0);
        spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
        // The system is not stepped, so the new particles stay reserved; the count below adds both
        // kinds.
        spCtlr->Update(c.fTime);
        EXPECT_LE(spEmitter->m_uiHanded, 200u) << c.pcName;
        NiPSysData* pkData = spSystem->GetPSysData();
        const uint32_t uiEmitted = uint32_t(pkData->GetActiveVertexCount()) + pkData->GetNumAddedParticles();
        EXPECT_GE(uiEmitted, c.uiMinEmitted) << c.pcName;
        EXPECT_LE(uiEmitted, c.uiMaxEmitted) << c.pcName;
        for (uint32_t i = 0; i < uiEmitted; ++i)
            EXPECT_LE(pkData->GetParticleInfo()[i].m_fAge, c.fOldestAge) << c.pcName << " " << i;
    }
}

// With a zero rate the last emit time still moves on, so a rate set later does not make up for the
// idle span. While the emitter is off, the time stays where it was.
TEST_F(NiPSysControllersTest, ZeroRateAndOffStateEmitNothing)
{
    m_spCtlr->SetInterpolator(new NiFloatInterpolator(0.0f), 0);
    m_spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    m_spCtlr->Update(1.0f);
    EXPECT_EQ(Emitted(), 0u);
    EXPECT_EQ(m_spCtlr->GetLastEmitTime(), 1.0f); // still moves on

    m_spCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    m_spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(0)), 1);
    m_spCtlr->Update(2.0f);
    EXPECT_EQ(Emitted(), 0u);
    EXPECT_EQ(m_spCtlr->GetLastEmitTime(), 1.0f); // off: unchanged
}

// At 0.75 the grid has passed 7 points. From there to the application time 1.25, the controller's
// time runs to the key at 1.0 and on from 0 to 0.25, which adds 3 and 2 births. Treating the step
// as 0.75 to 0.25 would lose them.
TEST_F(NiPSysControllersTest, KeyedRateWrapsEmitToTheLastKeyThenFromTheFirst)
{
    m_spCtlr->SetInterpolator(FloatKeys({{0.0f, 10.0f}, {1.0f, 10.0f}}).get(), 0);
    m_spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    m_spCtlr->SetCycleType(NiTimeController::LOOP);
    m_spCtlr->SetEndKeyTime(1.0f);
    m_spSystem->UpdateSystem(0.0f);
    m_spCtlr->Update(0.75f);
    EXPECT_EQ(Emitted(), 7u); // 0.1 .. 0.7
    m_spSystem->UpdateSystem(0.75f);
    // The controller's time loops (1.25 is 0.25): 0.8, 0.9, 1.0 up to the last key, then 0.1,
    // 0.2 from the first.
    m_spCtlr->Update(1.25f);
    EXPECT_EQ(Emitted(), 7u + 5u);
    // Going back in application time starts over: a first update again.
    m_spCtlr->Update(0.5f);
    EXPECT_EQ(m_spCtlr->GetLastEmitTime(), 0.5f);
}

// The emitter is off at both 0.5 and 3.0, so looking at the state only at the ends of the step
// would emit nothing. The on run from 1 to 2 between them has to be found from the keys.
TEST_F(NiPSysControllersTest, KeyedOnOffEmitsNothingFirstThenTheOnRuns)
{
    m_spCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    m_spCtlr->SetInterpolator(BoolKeys({{0.0f, 0}, {1.0f, 1}, {2.0f, 0}, {5.0f, 0}}).get(), 1);
    m_spSystem->UpdateSystem(0.5f);
    m_spCtlr->Update(0.5f);
    EXPECT_EQ(Emitted(), 0u);
    m_spSystem->UpdateSystem(0.5f);
    m_spCtlr->Update(3.0f);
    // Births at 1.1 .. 2.0 of the grid anchored at the on key, not beyond the off key.
    EXPECT_EQ(Emitted(), 10u);
}

// The track has no off key after the last on key, so a search for the end of the on run must stop
// at the last key. The update to 4 also starts beyond that key. No count is checked, just that the
// calls return and time moves on.
TEST_F(NiPSysControllersTest, AnOnLastKeyBeforeTheTimeEndsTheLoop)
{
    m_spCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    m_spCtlr->SetInterpolator(BoolKeys({{0.0f, 0}, {1.0f, 1}}).get(), 1);
    m_spCtlr->Update(0.5f);
    m_spCtlr->Update(3.0f); // must return
    m_spCtlr->Update(4.0f);
    EXPECT_EQ(m_spCtlr->GetLastEmitTime(), 4.0f);
}

// Slot 0 takes the birth rate as a float and slot 1 the active state as a bool. Names are matched
// without regard to case. An unknown name gives the invalid index, and a slot past the end has no
// name.
TEST_F(NiPSysControllersTest, InterpolatorSlotsByNameAndKind)
{
    EXPECT_EQ(m_spCtlr->GetInterpolatorCount(), 2u);
    EXPECT_EQ(m_spCtlr->FindInterpolatorIndex("emitteractive"), 1u);
    EXPECT_EQ(m_spCtlr->FindInterpolatorIndex("BIRTHRATE"), 0u);
    EXPECT_EQ(m_spCtlr->FindInterpolatorIndex("Speed"), NiInterpController::kInvalidIndex);
    EXPECT_STREQ(m_spCtlr->GetInterpolatorName(1), "EmitterActive");
    EXPECT_EQ(m_spCtlr->GetInterpolatorName(2), nullptr);
    NiRefPtr<NiFloatInterpolator> spFloat = new NiFloatInterpolator(1.0f);
    NiRefPtr<NiBoolInterpolator> spBool = new NiBoolInterpolator(uint8_t(1));
    EXPECT_TRUE(m_spCtlr->AcceptsInterpolatorAt(spFloat.get(), 0));
    EXPECT_FALSE(m_spCtlr->AcceptsInterpolatorAt(spBool.get(), 0));
    EXPECT_TRUE(m_spCtlr->AcceptsInterpolatorAt(spBool.get(), 1));
    EXPECT_TRUE(m_spCtlr->TargetHasModifier(m_spSystem.get()));

    // A controller naming a non-emitter is refused.
    NiRefPtr<RecordingModifier> spOther = new RecordingModifier("other", 5);
    m_spSystem->AddModifier(spOther.get());
    NiRefPtr<NiPSysEmitterCtlr> spWrong = new NiPSysEmitterCtlr("other");
    // The candidate is passed in, so the question can be asked before the controller has a target.
    EXPECT_FALSE(spWrong->TargetHasModifier(m_spSystem.get()));
    NiRefPtr<NiPSysEmitterCtlr> spMissing = new NiPSysEmitterCtlr("missing");
    spMissing->SetTarget(m_spSystem.get());
    EXPECT_FALSE(spMissing->TargetHasModifier(m_spSystem.get()));
    EXPECT_EQ(spMissing->GetModifierPointer(), nullptr);
}

// The order of the controller list is the order in which they run. If the system were stepped
// before the emitter controller, new particles would stay reserved until the next scene update,
// one frame late.
TEST_F(NiPSysControllersTest, TheUpdateControllerGoesLastAndRunsAfterEmission)
{
    m_spCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    m_spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    NiRefPtr<NiPSysResetOnLoopCtlr> spLoop = new NiPSysResetOnLoopCtlr;
    spLoop->SetTarget(m_spSystem.get());
    NiRefPtr<NiPSysUpdateCtlr> spUpdate = new NiPSysUpdateCtlr;
    spUpdate->SetTarget(m_spSystem.get());
    // Walks to the tail while counting; the three are the fixture's emitter controller, the reset
    // controller and the update controller.
    NiTimeController* pkLast = m_spSystem->GetControllerHead();
    uint32_t uiCount = 1;
    while (pkLast->GetNext() != nullptr)
    {
        pkLast = pkLast->GetNext();
        ++uiCount;
    }
    EXPECT_EQ(pkLast, spUpdate.get());
    EXPECT_EQ(uiCount, 3u);
    // Another controller attached later goes to the head; the update controller stays last.
    NiRefPtr<NiPSysModifierActiveCtlr> spActive = new NiPSysModifierActiveCtlr("emitter");
    spActive->SetTarget(m_spSystem.get());
    EXPECT_EQ(m_spSystem->GetControllerHead(), spActive.get());

    // One scene update: the emitter controller reserves, the update controller makes them live.
    m_spSystem->Update(1.0f);
    // Ten live and none reserved show that births and the step that makes them live happened
    // within the same scene update.
    EXPECT_EQ(Data()->GetActiveVertexCount(), 10u);
    EXPECT_EQ(Data()->GetNumAddedParticles(), 0u);
    EXPECT_EQ(m_spSystem->GetLastTime(), 1.0f);
}

TEST_F(NiPSysControllersTest, ALoadedEffectEmitsMovesAgesAndBoundsItsParticles)
{
    // An effect as a scene file brings it: emitter, motion, death and bound under one system,
    // driven by its emitter and update controllers, the system under a root node.
    m_spEmitter->m_fLifeSpan = 1.0f;
    m_spEmitter->m_fSpeed = 2.0f; // along +z
    // Ages advance from the last update times before the motion moves those times on.
    m_spSystem->AddModifier(new NiPSysAgeDeathModifier("death", 0));
    m_spSystem->AddModifier(new NiPSysPositionModifier("move", 2));
    m_spSystem->AddModifier(new NiPSysBoundUpdateModifier("bound", 4));
    m_spCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    m_spCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    // Nothing in the test keeps a reference to this controller; it lives on through the system it
    // is attached to and is saved with it.
    WithKeyRange(new NiPSysUpdateCtlr)->SetTarget(m_spSystem.get());
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->AttachChild(m_spSystem.get());

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spRoot.get()}, kStream)) << kStream.GetLastErrorText();
    NiNode* pkRoot = static_cast<NiNode*>(kStream.GetObjectAt(0));
    auto* pkSystem = static_cast<NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_kTypeRecord, pkRoot->GetAt(0)));
    // The cast yields null when the child is of another kind, so this catches a wrongly loaded
    // object before its data is read.
    ASSERT_NE(pkSystem, nullptr);
    NiPSysData* pkData = pkSystem->GetPSysData();

    pkRoot->Update(0.0f);
    EXPECT_EQ(pkData->GetActiveVertexCount(), 0u);
    pkRoot->Update(0.5f);
    // Five born over half a second, moved up along their velocity by their ages.
    ASSERT_EQ(pkData->GetActiveVertexCount(), 5u);
    float fHighest = 0.0f;
    for (uint16_t i = 0; i < 5; ++i)
        fHighest = std::max(fHighest, pkData->GetVertices()[i].z);
    // The oldest of the five was born at 0.1 and has moved for 0.4 seconds at speed 2, about 0.8.
    // The threshold is lower, to leave room.
    EXPECT_GT(fHighest, 0.5f);
    EXPECT_GT(pkSystem->GetWorldBound().m_fRadius, 0.0f);

    // Well past the start only the last second's births remain.
    for (float fTime = 1.0f; fTime <= 5.0f; fTime += 0.5f)
        pkRoot->Update(fTime);
    // Ten births per second with a life span of one second keep about ten alive. The range allows
    // for one birth more or less at the edges through rounding.
    EXPECT_GE(pkData->GetActiveVertexCount(), 9u);
    EXPECT_LE(pkData->GetActiveVertexCount(), 11u);
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
        EXPECT_LE(pkData->GetParticleInfo()[i].m_fAge, 1.0f);
}

// A wrap shows as the looped time falling: 1.2 becomes 0.2 after 0.9. The controller needs the
// time of the update before to see this. The test sets no cycle type, so looping is the
// controller's own default.
TEST_F(NiPSysControllersTest, ResetOnLoopRequestsAResetWhenItsTimeWraps)
{
    NiRefPtr<NiPSysResetOnLoopCtlr> spLoop = new NiPSysResetOnLoopCtlr;
    spLoop->SetBeginKeyTime(0.0f);
    spLoop->SetEndKeyTime(1.0f);
    spLoop->SetTarget(m_spSystem.get());
    spLoop->Update(0.5f);
    EXPECT_FALSE(m_spSystem->GetResetRequested());
    spLoop->Update(0.9f);
    EXPECT_FALSE(m_spSystem->GetResetRequested());
    spLoop->Update(1.2f);
    EXPECT_TRUE(m_spSystem->GetResetRequested());
    EXPECT_EQ(spLoop->GetCycleType(), NiTimeController::LOOP);
}

TEST_F(NiPSysControllersTest, ModifierActiveControllerSwitchesTheModifier)
{
    NiRefPtr<NiPSysModifierActiveCtlr> spActive = WithKeyRange(new NiPSysModifierActiveCtlr("emitter"));
    spActive->SetTarget(m_spSystem.get());
    ASSERT_EQ(spActive->GetModifierPointer(), m_spEmitter.get());
    spActive->SetInterpolator(new NiBoolInterpolator(uint8_t(0)));
    spActive->Update(1.0f);
    EXPECT_FALSE(m_spEmitter->GetActive());
    // The pose takes the modifier's present state, which the update above has just switched off.
    NiRefPtr<NiInterpolator> spPose = spActive->MakePoseInterpolator();
    // Starts at 1 so that the 0 read below must have been written by the call.
    uint8_t ucValue = 1;
    ASSERT_TRUE(spPose->UpdateBool(0.0f, nullptr, ucValue));
    EXPECT_EQ(ucValue, 0u);

    // Without the named modifier the controller writes nothing and makes no pose.
    NiRefPtr<NiPSysModifierActiveCtlr> spMissing = WithKeyRange(new NiPSysModifierActiveCtlr("missing"));
    spMissing->SetTarget(m_spSystem.get());
    spMissing->SetInterpolator(new NiBoolInterpolator(uint8_t(1)));
    spMissing->Update(1.0f);
    // A null result is the expected answer when there is no modifier to read a state from.
    EXPECT_EQ(spMissing->MakePoseInterpolator().get(), nullptr);
}

// The hook is reached through the system's own reset and not through the controller's Update. The
// local class counts the calls, and exactly one per reset is expected.
TEST_F(NiPSysControllersTest, SystemResetCallsTheModifierControllersHook)
{
    struct HookCtlr : public NiPSysModifierActiveCtlr
    {
        using NiPSysModifierActiveCtlr::NiPSysModifierActiveCtlr;
        void ResetHook() override { ++m_uiHooks; }
        uint32_t m_uiHooks = 0;
    };
    NiRefPtr<HookCtlr> spHook = new HookCtlr("emitter");
    spHook->SetTarget(m_spSystem.get());
    m_spSystem->ResetSystem();
    EXPECT_EQ(spHook->m_uiHooks, 1u);
}

TEST_F(NiPSysControllersTest, StreamRoundTripAndOldDataConversion)
{
    m_spCtlr->SetInterpolator(FloatKeys({{0.0f, 5.0f}, {2.0f, 8.0f}}).get(), 0);
    m_spCtlr->SetInterpolator(BoolKeys({{0.0f, 1}, {1.0f, 0}}).get(), 1);
    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream));
    NiParticleSystem* pkSystem = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    auto* pkCtlr = static_cast<NiPSysEmitterCtlr*>(pkSystem->GetControllerHead());
    ASSERT_TRUE(IsKindOf(&NiPSysEmitterCtlr::ms_kTypeRecord, pkCtlr));
    EXPECT_TRUE(pkCtlr->IsEqual(m_spCtlr.get()));
    // The controller stores a name, so after loading it must have found the emitter of the loaded
    // system.
    EXPECT_EQ(pkCtlr->GetModifierPointer(), pkSystem->GetModifierByName("emitter"));

    // A 10.1.0.0 controller whose tracks live in an NiPSysEmitterCtlrData.
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 1, 0, 0);
    SceneFileBuilder kFile(uiVersion);
    SceneFileBytes kCtlr = kFile.ObjectPart();
    kCtlr.U32(NiObjectStream::kNullLinkId).U16(8).Floats({1, 0, 0, 2}).U32(NiObjectStream::kNullLinkId);
    // The link value 1 refers to the object added second, so the data has to be added to the file
    // after the controller.
    kCtlr.Text("emitter").U32(1);
    SceneFileBytes kData = kFile.ObjectPart();
    kData.U32(2).U32(LINKEY).Floats({0, 3, 2, 6});
    kData.U32(2); // no key type before 10.1.0.104: step keys
    kData.F32(0).U8(1).F32(1).U8(0);
    kFile.Top(kFile.Add("NiPSysEmitterCtlr", kCtlr));
    kFile.Add("NiPSysEmitterCtlrData", kData);
    NiObjectStream kOld;
    ASSERT_TRUE(SceneFileLoad(kOld, kFile.Build())) << kOld.GetLastErrorText();
    auto* pkOld = static_cast<NiPSysEmitterCtlr*>(kOld.GetObjectAt(0));
    auto* pkRate = static_cast<NiFloatInterpolator*>(pkOld->GetBirthRateInterpolator());
    auto* pkActive = static_cast<NiBoolInterpolator*>(pkOld->GetEmitterActiveInterpolator());
    // The casts above are not checked, so the kinds are asserted before either pointer is used.
    ASSERT_TRUE(IsKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkRate));
    ASSERT_TRUE(IsKindOf(&NiBoolInterpolator::ms_kTypeRecord, pkActive));
    EXPECT_EQ(pkRate->GetKeyCount(0), 2u);
    float fRate = 0.0f;
    ASSERT_TRUE(pkRate->UpdateFloat(1.0f, nullptr, fRate));
    // Halfway between the keys (0, 3) and (2, 6) linear interpolation gives 4.5, so both the
    // values and the key type survived the conversion.
    EXPECT_FLOAT_EQ(fRate, 4.5f);
    EXPECT_EQ(pkActive->GetKeyCount(0), 2u);
    EXPECT_EQ(pkActive->GetKeyType(0), uint32_t(STEPKEY));
}
} // namespace
