/*
 * Builds a family of float controllers from one macro, each tied to one parameter of an emitter,
 * field, gravity, rotation or air field modifier. The inherited Update evaluates the interpolator
 * and calls SetTargetValue, which casts the held modifier to the expected class and writes the
 * parameter. GetTargetValue reads the same member back when a pose interpolator is made or
 * synchronized. The generated classes copy and stream nothing of their own: NewCopy relies on the
 * inherited CopyInto, and loading and saving are left to the base classes.
 */
#include "engine/particle/NiPSysParameterCtlrs.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysAirFieldModifier.h"
#include "engine/particle/NiPSysEmitter.h"
#include "engine/particle/NiPSysFieldModifier.h"
#include "engine/particle/NiPSysForceModifiers.h"
#include "engine/particle/NiPSysMotionModifiers.h"

#include <algorithm>

namespace
{
// Narrows the held modifier to the class a controller works on. The check is needed because
// FindModifier goes by name alone, so a controller can hold a modifier of another class. Null then
// makes GetTargetValue leave the caller's value as it was and SetTargetValue do nothing.
template <class Modifier>
Modifier* ModifierOf(NiPSysModifier* pkModifier)
{
    return static_cast<Modifier*>(CastIfKindOf(&Modifier::ms_kTypeRecord, pkModifier));
}

float Clamp01(float fValue)
{
    return std::clamp(fValue, 0.0f, 1.0f);
}
} // namespace

// One controller: its modifier class, the member read, and the statement that writes fValue.
#define NI_PSYS_DEFINE_PARAMETER_CTLR(classname, modifier, getter, setter)                          \
    classname::classname() = default;                                                              \
    classname::classname(const char* pcModifierName) : NiPSysModifierFloatCtlr(pcModifierName) {}  \
    classname::~classname() = default;                                                             \
    NiObject* classname::CreateObject() { return new classname; }                                  \
    bool classname::TargetHasModifier(NiObjectNET* pkTarget) const                                 \
    {                                                                                              \
        return TargetHasModifierOfKind(pkTarget, modifier::ms_kTypeRecord);                        \
    }                                                                                              \
    void classname::GetTargetValue(float& rfValue) const                                           \
    {                                                                                              \
        if (modifier* pkModifier = ModifierOf<modifier>(GetModifierPointer()))                             \
            rfValue = pkModifier->getter;                                                          \
    }                                                                                              \
    void classname::SetTargetValue(float fValue)                                                   \
    {                                                                                              \
        if (modifier* pkModifier = ModifierOf<modifier>(GetModifierPointer()))                             \
            setter;                                                                                \
    }                                                                                              \
    NiObject* classname::NewCopy(NiCloningContext& kContext)                                       \
    {                                                                                              \
        classname* pkCopy = new classname;                                                         \
        CopyInto(pkCopy, kContext);                                                                \
        return pkCopy;                                                                             \
    }                                                                                              \
    void classname::GetDebugLines(DebugLineArray& kLines) const                                    \
    {                                                                                              \
        NiPSysModifierFloatCtlr::GetDebugLines(kLines);                                            \
        kLines.Add(ViewerStringHeader(classname::ms_kTypeRecord.GetName()));                       \
    }

// In each use the third argument is a bare member name, while the fourth is pasted whole into
// SetTargetValue, where pkModifier and fValue are in scope. Most setters assign directly. The
// maximum distance goes through SetMaxDistance instead, so keep that call rather than writing the
// member. The three air field setters clamp, so after an input of 1.5 GetTargetValue reports 1. A
// comma outside parentheses in an argument would split it in two. A new controller needs a class
// declaration that matches the generated methods, and its modifier class must have a type record.
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterDeclinationCtlr, NiPSysEmitter, m_fDeclination,
                              pkModifier->m_fDeclination = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterDeclinationVarCtlr, NiPSysEmitter, m_fDeclinationVar,
                              pkModifier->m_fDeclinationVar = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterInitialRadiusCtlr, NiPSysEmitter, m_fInitialRadius,
                              pkModifier->m_fInitialRadius = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterLifeSpanCtlr, NiPSysEmitter, m_fLifeSpan, pkModifier->m_fLifeSpan = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterPlanarAngleCtlr, NiPSysEmitter, m_fPlanarAngle,
                              pkModifier->m_fPlanarAngle = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterPlanarAngleVarCtlr, NiPSysEmitter, m_fPlanarAngleVar,
                              pkModifier->m_fPlanarAngleVar = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysEmitterSpeedCtlr, NiPSysEmitter, m_fSpeed, pkModifier->m_fSpeed = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysFieldAttenuationCtlr, NiPSysFieldModifier, m_fAttenuation,
                              pkModifier->m_fAttenuation = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysFieldMagnitudeCtlr, NiPSysFieldModifier, m_fMagnitude,
                              pkModifier->m_fMagnitude = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysFieldMaxDistanceCtlr, NiPSysFieldModifier, m_fMaxDistance,
                              pkModifier->SetMaxDistance(fValue))
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysGravityStrengthCtlr, NiPSysGravityModifier, m_fStrength,
                              pkModifier->m_fStrength = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysInitialRotAngleCtlr, NiPSysRotationModifier, m_fInitialRotAngle,
                              pkModifier->m_fInitialRotAngle = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysInitialRotAngleVarCtlr, NiPSysRotationModifier, m_fInitialRotAngleVar,
                              pkModifier->m_fInitialRotAngleVar = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysInitialRotSpeedCtlr, NiPSysRotationModifier, m_fInitialRotSpeed,
                              pkModifier->m_fInitialRotSpeed = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysInitialRotSpeedVarCtlr, NiPSysRotationModifier, m_fInitialRotSpeedVar,
                              pkModifier->m_fInitialRotSpeedVar = fValue)
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysAirFieldAirFrictionCtlr, NiPSysAirFieldModifier, m_fAirFriction,
                              pkModifier->m_fAirFriction = Clamp01(fValue))
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysAirFieldInheritVelocityCtlr, NiPSysAirFieldModifier, m_fInheritVelocity,
                              pkModifier->m_fInheritVelocity = Clamp01(fValue))
NI_PSYS_DEFINE_PARAMETER_CTLR(NiPSysAirFieldSpreadCtlr, NiPSysAirFieldModifier, m_fSpread,
                              pkModifier->m_fSpread = Clamp01(fValue))

#undef NI_PSYS_DEFINE_PARAMETER_CTLR
