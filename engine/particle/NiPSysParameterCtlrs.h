#pragma once
// The modifier parameter controllers: each animates one float member of a named modifier of its
// particle system (an emitter's speed, angles, radius or life span, a field's magnitude,
// attenuation or range, the gravity strength, the rotation start values) through the float
// interpolator of NiPSysModifierFloatCtlr. A class only names the modifier class it needs and
// the member it drives; it streams, copies and compares as the base.
//
// The modifier is found by name, so a file may name a modifier of another class: the value
// operations then read 0 and write nothing instead of treating it as the class they need. Main
// thread only, except reference counting.
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysEmitter.h"
#include "engine/particle/NiPSysFieldModifier.h"
#include "engine/particle/NiPSysForceModifiers.h"
#include "engine/particle/NiPSysModifierCtlr.h"
#include "engine/particle/NiPSysMotionModifiers.h"

// The shared part of a controller of one float member of a modifier class. Derived is the
// concrete class (its type record and copies); it adds no record of its own, so the classes
// derive from NiPSysModifierFloatCtlr in the type chain.
template <class Derived, class Modifier, float Modifier::*Member>
class NiPSysParameterCtlr : public NiPSysModifierFloatCtlr
{
public:
    static NiObject* CreateObject() { return new Derived; }

    // A particle system holding a modifier of the class under the controller's name.
    bool TargetHasModifier(NiObjectNET* pkTarget) const override
    {
        return TargetHasModifierOfKind(pkTarget, Modifier::ms_kTypeRecord);
    }
    void GetTargetValue(float& rfValue) const override
    {
        const Modifier* pkModifier = TypedModifier();
        rfValue = pkModifier != nullptr ? pkModifier->*Member : 0.0f;
    }
    void SetTargetValue(float fValue) override
    {
        if (Modifier* pkModifier = TypedModifier())
            pkModifier->*Member = fValue;
    }
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        Derived* pkCopy = new Derived;
        CopyInto(pkCopy, kContext);
        return pkCopy;
    }
    void GetDebugLines(DebugLineArray& kLines) const override
    {
        NiPSysModifierFloatCtlr::GetDebugLines(kLines);
        kLines.Add(ViewerStringHeader(Derived::ms_kTypeRecord.GetName()));
    }

protected:
    NiPSysParameterCtlr() = default;
    explicit NiPSysParameterCtlr(const char* pcModifierName) : NiPSysModifierFloatCtlr(pcModifierName) {}
    // The controller's modifier when it is of the class (null otherwise).
    Modifier* TypedModifier() const
    {
        return static_cast<Modifier*>(CastIfKindOf(&Modifier::ms_kTypeRecord, m_pkModifier));
    }
};

#define NI_PSYS_PARAMETER_CTLR(classname, modifier, member)                                        \
    class classname final : public NiPSysParameterCtlr<classname, modifier, &modifier::member>     \
    {                                                                                              \
        NI_DECLARE_TYPE_RECORD(classname, NiPSysModifierFloatCtlr)                                 \
                                                                                                   \
    public:                                                                                        \
        classname() = default;                                                                     \
        explicit classname(const char* pcModifierName) : NiPSysParameterCtlr(pcModifierName) {}    \
    }

NI_PSYS_PARAMETER_CTLR(NiPSysEmitterDeclinationCtlr, NiPSysEmitter, m_fDeclination);
NI_PSYS_PARAMETER_CTLR(NiPSysEmitterDeclinationVarCtlr, NiPSysEmitter, m_fDeclinationVar);
NI_PSYS_PARAMETER_CTLR(NiPSysEmitterInitialRadiusCtlr, NiPSysEmitter, m_fInitialRadius);
NI_PSYS_PARAMETER_CTLR(NiPSysEmitterLifeSpanCtlr, NiPSysEmitter, m_fLifeSpan);
NI_PSYS_PARAMETER_CTLR(NiPSysEmitterPlanarAngleCtlr, NiPSysEmitter, m_fPlanarAngle);
NI_PSYS_PARAMETER_CTLR(NiPSysEmitterPlanarAngleVarCtlr, NiPSysEmitter, m_fPlanarAngleVar);
NI_PSYS_PARAMETER_CTLR(NiPSysEmitterSpeedCtlr, NiPSysEmitter, m_fSpeed);
NI_PSYS_PARAMETER_CTLR(NiPSysFieldAttenuationCtlr, NiPSysFieldModifier, m_fAttenuation);
NI_PSYS_PARAMETER_CTLR(NiPSysFieldMagnitudeCtlr, NiPSysFieldModifier, m_fMagnitude);
NI_PSYS_PARAMETER_CTLR(NiPSysGravityStrengthCtlr, NiPSysGravityModifier, m_fStrength);
NI_PSYS_PARAMETER_CTLR(NiPSysInitialRotAngleCtlr, NiPSysRotationModifier, m_fInitialRotAngle);
NI_PSYS_PARAMETER_CTLR(NiPSysInitialRotAngleVarCtlr, NiPSysRotationModifier, m_fInitialRotAngleVar);
NI_PSYS_PARAMETER_CTLR(NiPSysInitialRotSpeedCtlr, NiPSysRotationModifier, m_fInitialRotSpeed);
NI_PSYS_PARAMETER_CTLR(NiPSysInitialRotSpeedVarCtlr, NiPSysRotationModifier, m_fInitialRotSpeedVar);

#undef NI_PSYS_PARAMETER_CTLR

// The field's maximum distance; writing also stores its square.
class NiPSysFieldMaxDistanceCtlr final
    : public NiPSysParameterCtlr<NiPSysFieldMaxDistanceCtlr, NiPSysFieldModifier, &NiPSysFieldModifier::m_fMaxDistance>
{
    NI_DECLARE_TYPE_RECORD(NiPSysFieldMaxDistanceCtlr, NiPSysModifierFloatCtlr)

public:
    NiPSysFieldMaxDistanceCtlr() = default;
    explicit NiPSysFieldMaxDistanceCtlr(const char* pcModifierName) : NiPSysParameterCtlr(pcModifierName) {}
    void SetTargetValue(float fValue) override
    {
        if (NiPSysFieldModifier* pkField = TypedModifier())
            pkField->SetMaxDistance(fValue);
    }
};
