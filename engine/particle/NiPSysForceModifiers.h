#pragma once
// Two modifiers that change particle velocities relative to a scene object (a plain pointer
// into the same scene):
// - NiPSysGravityModifier pulls along an axis (planar) or towards the object (spherical), with
//   optional exponential decay over distance and random turbulence.
// - NiPSysDragModifier removes part of each velocity's component along an axis, fading out
//   between its range and range falloff.
// Both do nothing without particles or without their object. Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/particle/NiPSysModifier.h"

class NiAVObject;

class NiPSysGravityModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysGravityModifier, NiPSysModifier)

public:
    enum ForceType : uint32_t
    {
        FORCE_PLANAR = 0,
        FORCE_SPHERICAL = 1
    };

    NiPSysGravityModifier();
    NiPSysGravityModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysGravityModifier() override;
    static NiObject* CreateObject();

    void Update(float fTime, NiPSysData* pkData) override;
    void ClearSceneLinks() override { m_pkGravityObj = nullptr; }

    NiAVObject* m_pkGravityObj = nullptr;
    NiPoint3 m_kGravityAxis{1.0f, 0.0f, 0.0f};
    float m_fDecay = 0.0f;
    float m_fStrength = 1.0f;
    uint32_t m_eForceType = FORCE_PLANAR;
    float m_fTurbulence = 0.0f;
    float m_fTurbulenceScale = 1.0f;

    // Turbulence and its scale only from 10.0.1.14.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops an object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
};

class NiPSysDragModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysDragModifier, NiPSysModifier)

public:
    NiPSysDragModifier();
    NiPSysDragModifier(const char* pcName, uint32_t uiOrder);
    ~NiPSysDragModifier() override;
    static NiObject* CreateObject();

    // A zero axis (nothing to project on) leaves the velocities alone.
    void Update(float fTime, NiPSysData* pkData) override;
    void ClearSceneLinks() override { m_pkDragObj = nullptr; }

    NiAVObject* m_pkDragObj = nullptr;
    NiPoint3 m_kDragAxis{1.0f, 0.0f, 0.0f};
    float m_fPercentage = 0.05f;
    float m_fRange = 3.4028235e38f;
    float m_fRangeFalloff = 3.4028235e38f;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops an object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
};
