#include "ParticleTestSupport.h"

#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/particle/NiPSysFieldModifiers.h"
#include "engine/particle/NiPSysParameterCtlrs.h"
#include "engine/particle/NiPSysVolumeEmitters.h"

#include <functional>

namespace
{
// Declared early because the fixture names it as a return type before the struct is defined; a
// declaration may return an incomplete type.
struct ParameterModifiers;

class NiPSysParameterCtlrsTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        // The memo is static and outlives a single test, so it is cleared to keep scaled times
        // from an earlier controller out of this one.
        NiTimeController::ResetScaledTimeMemo();
        m_spSystem = MakeSystem(8);
        m_spEmitter = new NiPSysBoxEmitter("emitter", 1);
        m_spField = new NiPSysVortexFieldModifier("field", 2);
        m_spGravity = new NiPSysGravityModifier("gravity", 3);
        m_spRotation = new NiPSysRotationModifier("rotation", 4);
        // The casts give all entries one type, without which the braced list could not be deduced.
        // The smart pointers keep ownership.
        for (NiPSysModifier* pkModifier :
             {static_cast<NiPSysModifier*>(m_spEmitter.get()), static_cast<NiPSysModifier*>(m_spField.get()),
              static_cast<NiPSysModifier*>(m_spGravity.get()), static_cast<NiPSysModifier*>(m_spRotation.get())})
            m_spSystem->AddModifier(pkModifier);
    }
    // A controller of the system over keys from 0 to 1 at 0 and 2 at 1 (linear), key range 0..1.
    static void Animate(NiPSysModifierFloatCtlr* pkCtlr, NiParticleSystem* pkSystem)
    {
        // Linear keys of value 1 at time 0 and 2 at time 1 give 1.25 at 0.25 and 1.5 at 0.5, the
        // values the tests below expect.
        NiRefPtr<NiFloatData> spData = new NiFloatData;
        spData->ReplaceKeys(MakeKeys<FloatKey>(KEYCONTENT_FLOAT, LINKEY, {{0.0f, 1.0f}, {1.0f, 2.0f}}), 2, LINKEY);
        pkCtlr->SetInterpolator(new NiFloatInterpolator(spData.get()), 0);
        pkCtlr->SetBeginKeyTime(0.0f);
        pkCtlr->SetEndKeyTime(1.0f);
        // Attaches the controller to the system. The caller must undo this with a null target if
        // the same system is used again.
        pkCtlr->SetTarget(pkSystem);
    }

    ParameterModifiers Modifiers() const;

    NiRefPtr<NiParticleSystem> m_spSystem;
    NiRefPtr<NiPSysBoxEmitter> m_spEmitter;
    NiRefPtr<NiPSysVortexFieldModifier> m_spField;
    NiRefPtr<NiPSysGravityModifier> m_spGravity;
    NiRefPtr<NiPSysRotationModifier> m_spRotation;
};

// Plain pointers to the fixture's modifiers, which let the table's accessors reach protected
// fixture members. They own nothing and are valid as long as the fixture is.
struct ParameterModifiers
{
    NiPSysBoxEmitter* pEmitter;
    NiPSysVortexFieldModifier* pField;
    NiPSysGravityModifier* pGravity;
    NiPSysRotationModifier* pRotation;
};

// One controller class with all that the shared test steps need to know about it.
struct ParameterCase
{
    const char* pcClass;
    const char* pcModifier;       // the name of the modifier of the right class
    const char* pcOtherModifier;  // a modifier of another class
    std::function<NiPSysModifierFloatCtlr*(const char*)> fnMake;
    // Returns a reference, so a test can both read the member and overwrite it.
    std::function<float&(const ParameterModifiers&)> fnMember;
};

// Defined here and not in the class, since the struct has to be complete before it can be built.
ParameterModifiers NiPSysParameterCtlrsTest::Modifiers() const
{
    return {m_spEmitter.get(), m_spField.get(), m_spGravity.get(), m_spRotation.get()};
}

template <class T>
std::function<NiPSysModifierFloatCtlr*(const char*)> MakeCtlr()
{
    // The caller receives a bare new object and has to put it into a NiRefPtr at once to take
    // ownership.
    return [](const char* pcName) { return new T(pcName); };
}

// The explicit float& return type on each accessor is needed: a deduced type would be a plain
// float, a copy that the tests could not write through. A new controller class needs a row here to
// be covered, with a second modifier that really is of another class.
const ParameterCase g_akParameterCases[] = {
    {"NiPSysEmitterDeclinationCtlr", "emitter", "field", MakeCtlr<NiPSysEmitterDeclinationCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fDeclination; }},
    {"NiPSysEmitterDeclinationVarCtlr", "emitter", "gravity", MakeCtlr<NiPSysEmitterDeclinationVarCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fDeclinationVar; }},
    {"NiPSysEmitterInitialRadiusCtlr", "emitter", "rotation", MakeCtlr<NiPSysEmitterInitialRadiusCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fInitialRadius; }},
    {"NiPSysEmitterLifeSpanCtlr", "emitter", "field", MakeCtlr<NiPSysEmitterLifeSpanCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fLifeSpan; }},
    {"NiPSysEmitterPlanarAngleCtlr", "emitter", "field", MakeCtlr<NiPSysEmitterPlanarAngleCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fPlanarAngle; }},
    {"NiPSysEmitterPlanarAngleVarCtlr", "emitter", "field", MakeCtlr<NiPSysEmitterPlanarAngleVarCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fPlanarAngleVar; }},
    {"NiPSysEmitterSpeedCtlr", "emitter", "gravity", MakeCtlr<NiPSysEmitterSpeedCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pEmitter->m_fSpeed; }},
    {"NiPSysFieldAttenuationCtlr", "field", "emitter", MakeCtlr<NiPSysFieldAttenuationCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pField->m_fAttenuation; }},
    {"NiPSysFieldMagnitudeCtlr", "field", "gravity", MakeCtlr<NiPSysFieldMagnitudeCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pField->m_fMagnitude; }},
    {"NiPSysFieldMaxDistanceCtlr", "field", "rotation", MakeCtlr<NiPSysFieldMaxDistanceCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pField->m_fMaxDistance; }},
    {"NiPSysGravityStrengthCtlr", "gravity", "field", MakeCtlr<NiPSysGravityStrengthCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pGravity->m_fStrength; }},
    {"NiPSysInitialRotAngleCtlr", "rotation", "emitter", MakeCtlr<NiPSysInitialRotAngleCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pRotation->m_fInitialRotAngle; }},
    {"NiPSysInitialRotAngleVarCtlr", "rotation", "gravity", MakeCtlr<NiPSysInitialRotAngleVarCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pRotation->m_fInitialRotAngleVar; }},
    {"NiPSysInitialRotSpeedCtlr", "rotation", "field", MakeCtlr<NiPSysInitialRotSpeedCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pRotation->m_fInitialRotSpeed; }},
    {"NiPSysInitialRotSpeedVarCtlr", "rotation", "emitter", MakeCtlr<NiPSysInitialRotSpeedVarCtlr>(), [](const ParameterModifiers& k) -> float& { return k.pRotation->m_fInitialRotSpeedVar; }},
};

TEST_F(NiPSysParameterCtlrsTest, EachControllerAnimatesItsMemberOverTime)
{
    for (const ParameterCase& kCase : g_akParameterCases)
    {
        SCOPED_TRACE(kCase.pcClass);
        // Every row runs through the same times with a new controller, so the time remembered from
        // the previous row must be dropped first.
        NiTimeController::ResetScaledTimeMemo();
        NiRefPtr<NiPSysModifierFloatCtlr> spCtlr = kCase.fnMake(kCase.pcModifier);
        EXPECT_STREQ(spCtlr->GetTypeRecord()->GetName(), kCase.pcClass);
        EXPECT_TRUE(IsKindOf(&NiPSysModifierFloatCtlr::ms_kTypeRecord, spCtlr.get()));
        // The question can be asked before any target is set; it depends on the modifier name and
        // class only.
        EXPECT_TRUE(spCtlr->TargetHasModifier(m_spSystem.get()));
        Animate(spCtlr.get(), m_spSystem.get());
        // Refers to the member inside the fixture's modifier, so the reference stays valid through
        // the updates and the cloning below.
        float& rfMember = kCase.fnMember(Modifiers());

        spCtlr->Update(0.0f);
        EXPECT_FLOAT_EQ(rfMember, 1.0f);
        spCtlr->Update(0.25f);
        EXPECT_FLOAT_EQ(rfMember, 1.25f);
        spCtlr->Update(1.0f);
        EXPECT_FLOAT_EQ(rfMember, 2.0f);
        float fRead = 0.0f;
        // A value the keys never produce, so reading it back shows that GetTargetValue looks at
        // the member and not at the animation.
        rfMember = 7.5f;
        spCtlr->GetTargetValue(fRead);
        EXPECT_EQ(fRead, 7.5f);

        // The copy is of the same class and drives the same member of the copied system.
        NiRefPtr<NiObject> spCopy(m_spSystem->Clone());
        auto* pkSystemCopy = static_cast<NiParticleSystem*>(spCopy.get());
        // The head of the list is the wanted copy only because the system has a single controller
        // at this point.
        auto* pkCtlrCopy = static_cast<NiPSysModifierFloatCtlr*>(pkSystemCopy->GetControllerHead());
        ASSERT_NE(pkCtlrCopy, nullptr);
        EXPECT_STREQ(pkCtlrCopy->GetTypeRecord()->GetName(), kCase.pcClass);
        EXPECT_TRUE(pkCtlrCopy->IsEqual(spCtlr.get()));
        EXPECT_EQ(pkCtlrCopy->GetModifierPointer(), pkSystemCopy->GetModifierByName(kCase.pcModifier));
        // Writes through the copy and then looks at the original member, which must still be 7.5.
        // A copy that kept the old modifier pointer would change it to 3.
        pkCtlrCopy->SetTargetValue(3.0f);
        EXPECT_EQ(rfMember, 7.5f);
        const std::vector<std::string> kLines = SceneFileDebugLines(*spCtlr);
        ASSERT_FALSE(kLines.empty());
        // The class name is looked for in the last line, so each class must add its own debug
        // output after that of its bases.
        EXPECT_NE(kLines.back().find(kCase.pcClass), std::string::npos);
        // Leaves the system without controllers, so the next row's clone again finds its own
        // controller at the head.
        spCtlr->SetTarget(nullptr);
    }
}

TEST_F(NiPSysParameterCtlrsTest, AModifierOfAnotherClassIsRefusedAndNeverWritten)
{
    for (const ParameterCase& kCase : g_akParameterCases)
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiPSysModifierFloatCtlr> spCtlr = kCase.fnMake(kCase.pcOtherModifier);
        EXPECT_FALSE(spCtlr->TargetHasModifier(m_spSystem.get()));
        // A name that no modifier has must be refused in the same way as a modifier of the wrong
        // class.
        NiRefPtr<NiPSysModifierFloatCtlr> spMissing = kCase.fnMake("missing");
        EXPECT_FALSE(spMissing->TargetHasModifier(m_spSystem.get()));

        // Even when made its target (as a file may), the other modifier is left alone.
        const std::vector<unsigned char> kBefore = SceneFileSave({m_spSystem.get()});
        Animate(spCtlr.get(), m_spSystem.get());
        // A controller that ignored the class check would write 1.5 into some member of the wrong
        // modifier here.
        spCtlr->Update(0.5f);
        // Must come before the second save, or the attached controller itself would be streamed
        // and the bytes would differ.
        spCtlr->SetTarget(nullptr);
        EXPECT_EQ(SceneFileSave({m_spSystem.get()}), kBefore);
    }
}

TEST_F(NiPSysParameterCtlrsTest, TheMaxDistanceControllerAlsoStoresTheSquare)
{
    NiRefPtr<NiPSysFieldMaxDistanceCtlr> spCtlr = new NiPSysFieldMaxDistanceCtlr("field");
    spCtlr->SetTarget(m_spSystem.get());
    // Sets the value directly, with no keys or interpolator involved. The stored square must
    // follow, 3 * 3 = 9, or code using it would work with the old range.
    spCtlr->SetTargetValue(3.0f);
    EXPECT_EQ(m_spField->m_fMaxDistance, 3.0f);
    EXPECT_EQ(m_spField->m_fMaxDistanceSqr, 9.0f);
    spCtlr->SetTarget(nullptr);
}

TEST_F(NiPSysParameterCtlrsTest, ControllersStreamAndFindTheirModifierAgain)
{
    NiRefPtr<NiPSysEmitterSpeedCtlr> spSpeed = new NiPSysEmitterSpeedCtlr("emitter");
    Animate(spSpeed.get(), m_spSystem.get());
    NiRefPtr<NiPSysFieldMaxDistanceCtlr> spRange = new NiPSysFieldMaxDistanceCtlr("field");
    // Attached second, yet expected first in the loaded list: a new controller goes to the front,
    // and streaming keeps that order.
    Animate(spRange.get(), m_spSystem.get());

    NiObjectStream kStream;
    ASSERT_TRUE(ParticleRoundTrip({m_spSystem.get()}, kStream)) << kStream.GetLastErrorText();
    auto* pkSystem = static_cast<NiParticleSystem*>(kStream.GetObjectAt(0));
    EXPECT_TRUE(pkSystem->IsEqual(m_spSystem.get()));
    auto* pkRange = static_cast<NiPSysFieldMaxDistanceCtlr*>(pkSystem->GetControllerHead());
    ASSERT_TRUE(IsExactKindOf(&NiPSysFieldMaxDistanceCtlr::ms_kTypeRecord, pkRange));
    auto* pkSpeed = static_cast<NiPSysEmitterSpeedCtlr*>(pkRange->GetNext());
    ASSERT_TRUE(IsExactKindOf(&NiPSysEmitterSpeedCtlr::ms_kTypeRecord, pkSpeed));
    // The pointer must lead to the modifier in the loaded system, found again by name, and not to
    // the one that was saved.
    EXPECT_EQ(pkSpeed->GetModifierPointer(), pkSystem->GetModifierByName("emitter"));

    NiTimeController::ResetScaledTimeMemo();
    // Updating the system alone must drive both controllers. At 0.5 each gives 1 + 0.5 = 1.5, and
    // the square of the distance becomes 2.25.
    pkSystem->Update(0.5f);
    auto* pkField = static_cast<NiPSysFieldModifier*>(pkSystem->GetModifierByName("field"));
    EXPECT_FLOAT_EQ(static_cast<NiPSysEmitter*>(pkSpeed->GetModifierPointer())->m_fSpeed, 1.5f);
    EXPECT_FLOAT_EQ(pkField->m_fMaxDistance, 1.5f);
    EXPECT_FLOAT_EQ(pkField->m_fMaxDistanceSqr, 2.25f);
}
} // namespace
