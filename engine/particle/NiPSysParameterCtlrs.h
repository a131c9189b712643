#pragma once
// The controllers that animate one float parameter of a named modifier: emitter speed, angles,
// radius and life span; field attenuation, magnitude and maximum distance; gravity strength;
// the rotation modifier's start values; and the air field's friction, inherited velocity and
// spread (those three clamped to [0, 1]). Each is an NiPSysModifierFloatCtlr that only says
// which modifier class it needs and which member it reads and writes; a controller whose named
// modifier is of another class reads and writes nothing. Main thread only.
#include "engine/particle/NiPSysModifierCtlr.h"

#define NI_PSYS_DECLARE_PARAMETER_CTLR(classname)                                                  \
    class classname : public NiPSysModifierFloatCtlr                                               \
    {                                                                                              \
        NI_DECLARE_TYPE_RECORD(classname, NiPSysModifierFloatCtlr)                                 \
                                                                                                   \
    public:                                                                                        \
        classname();                                                                               \
        explicit classname(const char* pcModifierName);                                            \
        ~classname() override;                                                                     \
        static NiObject* CreateObject();                                                           \
        bool TargetHasModifier(NiObjectNET* pkTarget) const override;                              \
        void GetTargetValue(float& rfValue) const override;                                        \
        void SetTargetValue(float fValue) override;                                                \
        NiObject* NewCopy(NiCloningContext& kContext) override;                                    \
        void GetDebugLines(DebugLineArray& kLines) const override;                                 \
    };

NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterDeclinationCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterDeclinationVarCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterInitialRadiusCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterLifeSpanCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterPlanarAngleCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterPlanarAngleVarCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysEmitterSpeedCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysFieldAttenuationCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysFieldMagnitudeCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysFieldMaxDistanceCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysGravityStrengthCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysInitialRotAngleCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysInitialRotAngleVarCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysInitialRotSpeedCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysInitialRotSpeedVarCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysAirFieldAirFrictionCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysAirFieldInheritVelocityCtlr)
NI_PSYS_DECLARE_PARAMETER_CTLR(NiPSysAirFieldSpreadCtlr)

#undef NI_PSYS_DECLARE_PARAMETER_CTLR
