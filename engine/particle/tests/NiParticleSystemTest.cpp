/*
 * Drives NiPSysData and NiParticleSystem through gtest cases, from slot bookkeeping up to whole
 * systems. Particles get a slot from AddParticle, stay reserved outside the live count, and join
 * it when ResolveAddedParticles runs; the helper AddLiveParticles does both steps and sets a
 * particle's code and x to its slot index, so later checks can tell who moved where. The system
 * cases then watch modifiers and controllers through recording objects while UpdateSystem or
 * Update advances time. The last cases save, clone or hand-build the data as bytes, then compare
 * what comes back with IsEqual or field by field.
 */
#include "ParticleTestSupport.h"

#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/particle/NiPSysSpawnModifier.h"

#include <cmath>

namespace
{
// The inherited scope member starts the engine, registers the loaders and reseeds the particle
// random source. gtest builds a new fixture object per test, so no test sees random state left by
// another.
class NiParticleSystemTest : public ParticleTest
{
};

// Lists the codes in slot order up to the active count. Reserved particles lie outside that count,
// so they show up here only after a resolve.
std::vector<uint16_t> LiveCodes(const NiPSysData* pkData)
{
    std::vector<uint16_t> kCodes;
    for (uint16_t i = 0; i < pkData->GetActiveVertexCount(); ++i)
        kCodes.push_back(pkData->GetParticleInfo()[i].m_usCode);
    return kCodes;
}

// Reserve / remove / resolve sequences and the live particles they leave (identified by code).
struct ResolveCase
{
    const char* pcName;
    // These get codes 0 to usLive - 1, equal to their slots.
    uint16_t usLive;
    // Their codes continue after the live ones: with 5 live and 3 reserved they are 5, 6 and 7.
    uint16_t usReserve;
    std::vector<uint16_t> kRemove; // indices removed after the reservation, in order
    // Codes in slot order, so the way gaps are filled is checked as well as who survives.
    std::vector<uint16_t> kExpected;
};

// Removal lowers the live count but leaves the reserved block where it is, which opens a gap
// between them. Resolve fills that gap from the end of the reserved block. With 5 live and 3
// reserved, removing 4 shortens the live part to 0 1 2 3, and removing 0 moves 3 down, giving 3 1
// 2. Slots 3 and 4 are now free, so 7 and 6 move into them while 5 stays in slot 5: 3 1 2 7 6 5.
TEST_F(NiParticleSystemTest, ResolveClosesTheGapsThatRemovalsLeave)
{
    const ResolveCase akCases[] = {
        {"no removal", 2, 2, {}, {0, 1, 2, 3}},
        {"three new, two removed", 5, 3, {4, 0}, {3, 1, 2, 7, 6, 5}},
        {"one new, three removed", 5, 1, {4, 3, 0}, {2, 1, 5}},
        {"nothing reserved, one removed", 3, 0, {0}, {2, 1}},
    };
    for (const ResolveCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiRefPtr<NiPSysData> spData = new NiPSysData(10, false, false);
        AddLiveParticles(spData.get(), kCase.usLive);
        for (uint16_t i = 0; i < kCase.usReserve; ++i)
        {
            const uint16_t usIndex = spData->AddParticle();
            // AddParticle hands out a slot; the code is written here so the particle can still be
            // recognised after resolve moves it.
            spData->GetParticleInfo()[usIndex].m_usCode = uint16_t(kCase.usLive + i);
        }
        // Each removal acts on the live particles as the one before left them, so the order of the
        // indices matters. In the third case 4 and 3 just shorten the list, then 0 is filled by 2,
        // leaving 2 1 before the reserved 5 joins.
        for (uint16_t usRemove : kCase.kRemove)
            spData->RemoveParticle(usRemove);
        spData->ResolveAddedParticles();
        EXPECT_EQ(LiveCodes(spData.get()), kCase.kExpected);
        EXPECT_EQ(spData->GetNumAddedParticles(), 0u);
        // With nothing reserved, the base must meet the end of the live particles, or the next
        // reservation would start behind a gap. After "nothing reserved, one removed" it has to
        // drop from 3 to 2.
        EXPECT_EQ(spData->GetAddedParticlesBase(), spData->GetActiveVertexCount());
    }
}

// RemoveParticle fills the hole with the last live particle and returns the new live count. The
// optional arrays have to move along with the position and the record, otherwise a particle would
// take on the colour or spin of the one it replaced.
TEST_F(NiParticleSystemTest, RemovalMovesTheLastParticleWithItsRecordAndSpeed)
{
    NiRefPtr<NiPSysData> spData = new NiPSysData(4, true, true);
    AddLiveParticles(spData.get(), 3);
    // Marks slot 2, the last live one, with values that can be recognised in slot 0 after the
    // move.
    spData->GetRotationSpeeds()[2] = 7.0f;
    spData->GetColors()[2] = NiColorRGBA(0, 1, 0, 1);
    EXPECT_EQ(spData->RemoveParticle(0), 2u);
    EXPECT_EQ(spData->GetParticleInfo()[0].m_usCode, 2u);
    EXPECT_EQ(spData->GetRotationSpeeds()[0], 7.0f);
    // AddLiveParticles set x to the slot index, so 2 shows that the position came from slot 2.
    EXPECT_EQ(spData->GetVertices()[0].x, 2.0f);
    EXPECT_EQ(spData->GetColors()[0].g, 1.0f);
    // The last one only lowers the count.
    EXPECT_EQ(spData->RemoveParticle(1), 1u);
    EXPECT_EQ(spData->GetParticleInfo()[0].m_usCode, 2u);
    // Not live: nothing happens.
    EXPECT_EQ(spData->RemoveParticle(5), 1u);
}

// Reserved slots count against the capacity just as live ones do: 1 live and 2 reserved fill all 3
// slots. A refused call returns kNoSlot and must leave the reservation count alone.
TEST_F(NiParticleSystemTest, AFullDataRefusesNewParticlesAndKeepsItsReservations)
{
    NiRefPtr<NiPSysData> spData = new NiPSysData(3, false, false);
    AddLiveParticles(spData.get(), 1);
    EXPECT_EQ(spData->AddParticle(), 1u);
    EXPECT_EQ(spData->AddParticle(), 2u);
    EXPECT_EQ(spData->AddParticle(), NiPSysData::kNoSlot);
    EXPECT_EQ(spData->GetNumAddedParticles(), 2u);
    spData->ResolveAddedParticles();
    EXPECT_EQ(spData->GetActiveVertexCount(), 3u);
    // After the resolve the same three slots are all live, so the refusal now comes from the live
    // count instead of the reservations.
    EXPECT_EQ(spData->AddParticle(), NiPSysData::kNoSlot);
    EXPECT_EQ(spData->GetNumAddedParticles(), 0u);
}

// Modifiers run by ascending order number, whatever order they were added in, and equal numbers
// keep the order of adding: both 10s run before the 20 that was added first. The inactive one has
// the lowest number, so it would head the log if it were run.
TEST_F(NiParticleSystemTest, UpdateRunsActiveModifiersInOrderAndAdoptsTheFirstTime)
{
    std::vector<std::string> kLog;
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(8);
    NiRefPtr<RecordingModifier> spLate = new RecordingModifier("late", 20, &kLog);
    NiRefPtr<RecordingModifier> spFirst = new RecordingModifier("first", 10, &kLog);
    NiRefPtr<RecordingModifier> spSecond = new RecordingModifier("second", 10, &kLog);
    NiRefPtr<RecordingModifier> spOff = new RecordingModifier("off", 5, &kLog);
    spOff->SetActive(false);
    spSystem->AddModifier(spLate.get());
    spSystem->AddModifier(spFirst.get());
    spSystem->AddModifier(spSecond.get());
    spSystem->AddModifier(spOff.get());
    // As after a draw: the renderer cleared the marks; the update must raise them again.
    spSystem->GetPSysData()->ClearChangeMarks();

    spSystem->UpdateSystem(2.0f);
    EXPECT_EQ(kLog, (std::vector<std::string>{"update first", "update second", "update late"}));
    ASSERT_EQ(spFirst->m_kSystemLastTimes.size(), 1u);
    // The system's last time is already 2 when the modifier runs, so a modifier taking the
    // difference gets a step of 0 at the first update instead of a jump from the initial value.
    EXPECT_EQ(spFirst->m_kSystemLastTimes[0], 2.0f);
    EXPECT_EQ(spSystem->GetLastTime(), 2.0f);
    EXPECT_EQ(spFirst->GetSystemPointer(), spSystem.get());
    EXPECT_EQ(spSystem->GetModifierByName("second"), spSecond.get());
    const uint16_t usMoved = NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK | NiGeometryData::COLOR_MASK;
    // Masking first lets other dirty bits be set without failing the check; the three named ones
    // must all be there.
    EXPECT_EQ(spSystem->GetPSysData()->GetDirtyFlags() & usMoved, usMoved);
}

// A time below the last one restarts the system: the particles are dropped, the new time becomes
// the last time, and the modifiers are reset before they run again.
TEST_F(NiParticleSystemTest, TimeGoingBackEmptiesTheSystemAndResetsEveryModifier)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(8);
    NiRefPtr<RecordingModifier> spOn = new RecordingModifier("on", 1);
    NiRefPtr<RecordingModifier> spOff = new RecordingModifier("off", 2);
    spOff->SetActive(false);
    spSystem->AddModifier(spOn.get());
    spSystem->AddModifier(spOff.get());
    spSystem->UpdateSystem(5.0f);
    AddLiveParticles(spSystem->GetPSysData(), 4);
    spSystem->UpdateSystem(6.0f);
    // Shows that the four particles were live before the step back, so the 0 seen later comes from
    // the restart.
    EXPECT_EQ(spOn->m_kActiveSeen.back(), 4u);

    spSystem->UpdateSystem(1.0f);
    EXPECT_EQ(spOn->m_kActiveSeen.back(), 0u);
    EXPECT_EQ(spOn->m_kSystemLastTimes.back(), 1.0f);
    // A count of exactly 1 also shows that the updates at 5 and 6 did not reset.
    EXPECT_EQ(spOn->m_uiResets, 1u);
    // An inactive modifier is skipped by updates but not by resets, so it holds no old state if it
    // is switched on later.
    EXPECT_EQ(spOff->m_uiResets, 1u);

    // A reset request is honoured at the next update even when time goes forward.
    AddLiveParticles(spSystem->GetPSysData(), 2);
    spSystem->RequestReset();
    spSystem->UpdateSystem(2.0f);
    EXPECT_EQ(spOn->m_kActiveSeen.back(), 0u);
    // The request is used up by the update that honours it; if it stayed set, the following
    // updates would empty the system again.
    EXPECT_FALSE(spSystem->GetResetRequested());
    EXPECT_EQ(spOn->m_uiResets, 2u);
}

// In world space, which is how the system starts out, particle positions are already world
// positions, so applying the node's rotation or translation would move them twice. The scale still
// applies: centre (1, 2, 3) and radius 4 become (2, 4, 6) and 8.
TEST_F(NiParticleSystemTest, WorldSpaceDropsRotationAndTranslationButKeepsScale)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
    spSystem->SetTranslate(5, 6, 7);
    spSystem->SetScale(2.0f);
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(1.0f);
    spSystem->SetRotate(kRotate);
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(1, 2, 3);
    kBound.m_fRadius = 4.0f;
    spSystem->GetPSysData()->SetBound(kBound);
    spSystem->Update(0.0f);
    EXPECT_POINT_NEAR(spSystem->GetWorldTranslate(), 0, 0, 0, 0);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    EXPECT_TRUE(spSystem->GetWorldRotate().Equals(kIdentity));
    EXPECT_EQ(spSystem->GetWorldScale(), 2.0f);
    EXPECT_POINT_NEAR(spSystem->GetWorldBound().m_kCenter, 2, 4, 6, 1e-6);
    EXPECT_FLOAT_EQ(spSystem->GetWorldBound().m_fRadius, 8.0f);

    // With the flag off and no parent, the world translation is the node's own.
    spSystem->SetWorldSpace(false);
    spSystem->Update(0.0f);
    EXPECT_POINT_NEAR(spSystem->GetWorldTranslate(), 5, 6, 7, 0);
}

namespace
{
// Records the x of its target's world translation whenever it runs (as an emitter controller
// placing new particles would read it).
class WorldProbeCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(WorldProbeCtlr, NiTimeController)

public:
    // The cast is unchecked and IsTargetKindValid accepts anything, so the target must be an
    // NiAVObject.
    void Update(float) override { m_kSeen.push_back(static_cast<NiAVObject*>(m_pTarget)->GetWorldTranslate().x); }
    bool IsTargetKindValid() const override { return true; }
    NiObject* NewCopy(NiCloningContext&) override { return nullptr; }

    std::vector<float> m_kSeen;
};
} // namespace

// The world transform has to be computed before the controllers run. In the opposite order the
// probe would lag one update behind and record 3 where 8 is expected.
TEST_F(NiParticleSystemTest, ControllersSeeTheWorldTransformOfTheSameUpdate)
{
    NiRefPtr<NiNode> spParent = new NiNode;
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(4);
    spSystem->SetWorldSpace(false);
    spParent->AttachChild(spSystem.get());
    NiRefPtr<WorldProbeCtlr> spProbe = new WorldProbeCtlr;
    spProbe->SetTarget(spSystem.get());

    spParent->SetTranslate(3, 0, 0);
    spParent->Update(0.0f);
    spParent->SetTranslate(8, 0, 0);
    spParent->Update(1.0f);
    // Selective updates take the same order.
    spParent->SetTranslate(-2, 0, 0);
    // UpdateSelected is called on the child directly, so the parent's world transform must be
    // brought up to date by hand first; otherwise the child would still combine with x = 8.
    spParent->UpdateWorldTransform();
    spSystem->SetSelectiveUpdateTransforms(true);
    spSystem->UpdateSelected(2.0f);
    EXPECT_EQ(spProbe->m_kSeen, (std::vector<float>{3, 8, -2}));
}

TEST_F(NiParticleSystemTest, SelectiveUpdateFlagsAreAlwaysSelectiveAndNotRigid)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(1);
    // Both flags start at the opposite of the expected result, so a call that leaves them
    // untouched fails.
    bool bSelective = false;
    bool bRigid = true;
    spSystem->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    EXPECT_TRUE(bSelective);
    EXPECT_FALSE(bRigid);
    EXPECT_TRUE(spSystem->GetSelectiveUpdateTransforms());
    EXPECT_FALSE(spSystem->GetSelectiveUpdateRigid());
}

// The clone must share neither data nor modifiers with its source, and the modifier's back pointer
// has to be redirected to the clone, or it would go on reading the source's times.
TEST_F(NiParticleSystemTest, ACloneOwnsItsParticlesAndItsModifiersPointAtIt)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(6, true, true);
    NiRefPtr<RecordingModifier> spModifier = new RecordingModifier("rec", 3);
    spSystem->AddModifier(spModifier.get());
    AddLiveParticles(spSystem->GetPSysData(), 3, NiPoint3(1, 2, 3));
    spSystem->GetPSysData()->GetRotationSpeeds()[1] = 4.0f;

    NiRefPtr<NiObject> spObject = spSystem->Clone();
    NiParticleSystem* pkClone = static_cast<NiParticleSystem*>(spObject.get());
    ASSERT_NE(pkClone->GetPSysData(), nullptr);
    EXPECT_NE(pkClone->GetPSysData(), spSystem->GetPSysData());
    EXPECT_TRUE(pkClone->IsEqual(spSystem.get()));
    EXPECT_EQ(pkClone->GetPSysData()->GetRotationSpeeds()[1], 4.0f);
    // RecordingModifier::NewCopy creates its copy without a name, so finding it by name also shows
    // that CopyInto carried the name over.
    NiPSysModifier* pkModifierClone = pkClone->GetModifierByName("rec");
    ASSERT_NE(pkModifierClone, nullptr);
    EXPECT_NE(pkModifierClone, spModifier.get());
    EXPECT_EQ(pkModifierClone->GetSystemPointer(), pkClone);

    // Removing from the clone leaves the source at 3 live particles, which proves the particle
    // storage is separate.
    pkClone->GetPSysData()->RemoveParticle(0);
    EXPECT_EQ(spSystem->GetPSysData()->GetActiveVertexCount(), 3u);
}

TEST_F(NiParticleSystemTest, EqualityMatchesEveryModifierByItsName)
{
    // Each case builds the other system's modifier (none for nullptr) against a system holding
    // "spawn" with a spawn count of 3.
    struct Case
    {
        const char* pcName;
        uint16_t usMaxNum;
        bool bEqual;
    };
    const Case akCases[] = {
        {"spawn", 3, true},    // the same modifier under the same name
        {"spawn", 4, false},   // the modifier of that name differs
        {"other", 3, false},   // the name is missing from the other system
        {nullptr, 0, false},   // the other system has no modifier
    };
    // Builds a system with one spawn modifier, or with none when the name is null. The system
    // keeps the modifier alive after the local pointer is gone.
    auto MakeWith = [](const char* pcName, uint16_t usMaxNum) {
        NiRefPtr<NiParticleSystem> spSystem = MakeSystem(3, false, false);
        if (pcName != nullptr)
        {
            NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier(pcName, 1);
            spSpawn->m_usMaxNumToSpawn = usMaxNum;
            spSystem->AddModifier(spSpawn.get());
        }
        return spSystem;
    };
    NiRefPtr<NiParticleSystem> spSystem = MakeWith("spawn", 3);
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiParticleSystem> spOther = MakeWith(kCase.pcName, kCase.usMaxNum);
        EXPECT_EQ(spSystem->IsEqual(spOther.get()), kCase.bEqual) << (kCase.pcName ? kCase.pcName : "none");
    }

    // Modifiers without names equal nothing, so neither do their systems.
    NiRefPtr<NiParticleSystem> spUnnamedA = MakeWith(nullptr, 0);
    NiRefPtr<NiParticleSystem> spUnnamedB = MakeWith(nullptr, 0);
    spUnnamedA->AddModifier(new NiPSysSpawnModifier(nullptr, 1));
    spUnnamedB->AddModifier(new NiPSysSpawnModifier(nullptr, 1));
    EXPECT_FALSE(spUnnamedA->IsEqual(spUnnamedB.get()));
}

TEST_F(NiParticleSystemTest, StreamRoundTripKeepsTheSystemDataAndModifiers)
{
    NiRefPtr<NiParticleSystem> spSystem = MakeSystem(5, true, true);
    spSystem->SetName("sparks");
    spSystem->SetWorldSpace(false);
    NiRefPtr<NiPSysSpawnModifier> spSpawn = new NiPSysSpawnModifier("spawn", 7);
    spSpawn->m_usMaxNumToSpawn = 3;
    spSpawn->m_fSpawnDirChaos = 0.25f;
    spSystem->AddModifier(spSpawn.get());
    AddLiveParticles(spSystem->GetPSysData(), 2, NiPoint3(0, 0, 1));
    // Left unresolved on purpose, so the file has to carry a pending reservation beside the two
    // live particles.
    spSystem->GetPSysData()->AddParticle();
    spSystem->GetPSysData()->GetRotationSpeeds()[0] = 1.5f;

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({spSystem.get()}, kStream));
    // The stream holds the loaded objects, so this pointer is valid only while kStream lives.
    NiParticleSystem* pkLoaded = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsKindOf(&NiParticleSystem::ms_kTypeRecord, pkLoaded));
    EXPECT_TRUE(pkLoaded->IsEqual(spSystem.get()));
    EXPECT_FALSE(pkLoaded->GetWorldSpace());
    EXPECT_EQ(pkLoaded->GetPSysData()->GetNumAddedParticles(), 1u);
    ASSERT_NE(pkLoaded->GetModifierByName("spawn"), nullptr);
    EXPECT_EQ(pkLoaded->GetModifierByName("spawn")->GetSystemPointer(), pkLoaded);

    // A changed record breaks equality.
    pkLoaded->GetPSysData()->GetParticleInfo()[1].m_fAge = 3.0f;
    EXPECT_FALSE(pkLoaded->IsEqual(spSystem.get()));
}

// The NiPSysData body for a 10.2 file: two slots, both live, quaternion rotations.
SceneFileBytes OldDataBody(uint32_t uiVersion, uint16_t usActive, uint16_t usAdded, uint16_t usBase,
                           bool bPositions = true)
{
    GeomDataSpec kSpec;
    kSpec.usVertices = 2;
    // Without positions the list stays empty while the vertex count remains 2, so the slots exist
    // but have no stored coordinates.
    if (bPositions)
        kSpec.kPositions = {0, 0, 0, 1, 0, 0};
    SceneFileBytes kBody = GeomDataBody(uiVersion, kSpec);
    kBody.U8(0);                   // no radius array
    kBody.U16(usActive);           // live count
    kBody.U8(0);                   // no sizes
    kBody.U8(1);                   // rotations
    // The quaternion is written w first. Half of a 90 degree turn is 45 degrees, whose cosine and
    // sine are both sqrt(0.5).
    const float fHalf = std::sqrt(0.5f);
    kBody.Floats({fHalf, 0, 0, fHalf}); // a quarter turn about z
    kBody.Floats({1, 0, 0, 0});
    for (int i = 0; i < 2; ++i)
    {
        kBody.Floats({1, 2, 3});       // velocity
        kBody.Floats({9, 9, 9});       // discarded vector of old files
        // The second of these three is the life span, which the loading test expects back as 2.
        kBody.Floats({0.5f, 2.0f, 0.25f});
        // The second number is the code, 40 for slot 0 and 41 for slot 1.
        kBody.U16(uint16_t(i)).U16(uint16_t(40 + i));
    }
    kBody.U16(usAdded).U16(usBase);
    return kBody;
}

// Loading turns each quaternion into an angle and an axis and drops the quaternion array. The body
// holds no rotation speeds, so that array must be created and filled with zeros.
TEST_F(NiParticleSystemTest, OldFilesConvertQuaternionsAndGetZeroRotationSpeeds)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 2, 0, 0);
    SceneFileBuilder kFile(uiVersion);
    kFile.Top(kFile.Add("NiPSysData", OldDataBody(uiVersion, 2, 0, 2)));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiPSysData* pkData = static_cast<NiPSysData*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsKindOf(&NiPSysData::ms_kTypeRecord, pkData));
    EXPECT_EQ(pkData->GetRotations(), nullptr);
    ASSERT_NE(pkData->GetRotationAngles(), nullptr);
    ASSERT_NE(pkData->GetRotationSpeeds(), nullptr);
    EXPECT_NEAR(pkData->GetRotationAngles()[0], 1.5707963f, 1e-5);
    EXPECT_POINT_NEAR(pkData->GetRotationAxes()[0], 0, 0, 1, 1e-5);
    EXPECT_EQ(pkData->GetRotationSpeeds()[0], 0.0f);
    EXPECT_POINT_NEAR(pkData->GetParticleInfo()[1].m_kVelocity, 1, 2, 3, 0);
    EXPECT_EQ(pkData->GetParticleInfo()[1].m_fLifeSpan, 2.0f);
    EXPECT_EQ(pkData->GetParticleInfo()[1].m_usCode, 41u);
}

TEST_F(NiParticleSystemTest, DataStoredWithoutPositionsGetsZeroPositions)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 2, 0, 0);
    SceneFileBuilder kFile(uiVersion);
    kFile.Top(kFile.Add("NiPSysData", OldDataBody(uiVersion, 2, 0, 2, false)));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    NiPSysData* pkData = static_cast<NiPSysData*>(kStream.GetObjectAt(0));
    // Code that walks the particles reads positions for each slot, so the array has to exist even
    // though the file had none.
    ASSERT_NE(pkData->GetVertices(), nullptr);
    EXPECT_POINT_NEAR(pkData->GetVertices()[1], 0, 0, 0, 0);
    NiRefPtr<NiParticleSystem> spSystem = new NiParticleSystem(pkData);
    spSystem->UpdateSystem(1.0f);
    EXPECT_EQ(pkData->GetActiveVertexCount(), 2u);
}

// The capacity is 2, and base plus added must not exceed it: 1 + 1 fits, 2 + 1 does not. The
// 0xFFFF cases add up to 65536, which is 0 in 16 bits, so a sum kept in uint16_t would let them
// through.
TEST_F(NiParticleSystemTest, ReservedCountsBeyondTheCapacityRefuseTheFile)
{
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 2, 0, 0);
    const struct
    {
        uint16_t usAdded, usBase;
        bool bLoads;
    } akCases[] = {{0, 2, true}, {1, 1, true}, {1, 2, false}, {0xFFFF, 1, false}, {1, 0xFFFF, false}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(testing::Message() << kCase.usAdded << " at " << kCase.usBase);
        SceneFileBuilder kFile(uiVersion);
        kFile.Top(kFile.Add("NiPSysData", OldDataBody(uiVersion, 1, kCase.usAdded, kCase.usBase)));
        NiObjectStream kStream;
        EXPECT_EQ(SceneFileLoad(kStream, kFile.Build()), kCase.bLoads);
        if (kCase.bLoads)
        {
            NiPSysData* pkData = static_cast<NiPSysData*>(kStream.GetObjectAt(0));
            // Resolving uses the loaded counts to move and count particles, so this shows that
            // accepted counts keep it within the arrays.
            pkData->ResolveAddedParticles();
            EXPECT_LE(pkData->GetActiveVertexCount(), pkData->GetCapacity());
        }
    }
}

} // namespace
