#pragma once
// NiPSysEmitter: the base of the particle emitters. EmitParticles creates particles in the
// target system's data with the speed, direction, colour, radius and life span drawn from the
// emitter's values and the shared random source; the subclass places each particle
// (ComputeInitialPositionAndVelocity). The emitter controller drives emission; Update is empty.
// NiPSysVolumeEmitter places particles in a volume around an emitter object (a plain pointer
// into the same scene). Angles in radians, times in seconds. Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/particle/NiPSysModifier.h"

class NiAVObject;

class NiPSysEmitter : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD(NiPSysEmitter, NiPSysModifier)

public:
    ~NiPSysEmitter() override;

    void Update(float fTime, NiPSysData* pkData) override;
    // Creates up to uiCount particles born pfAges[i] seconds before the time; an age beyond the
    // drawn life span uses no slot; a full system ends the call (false).
    virtual bool EmitParticles(float fTime, uint32_t uiCount, const float* pfAges);
    // Places a new particle; may turn its velocity.
    virtual void ComputeInitialPositionAndVelocity(NiPoint3& rkPosition, NiPoint3& rkVelocity) = 0;

    float m_fSpeed = 0.0f;
    float m_fSpeedVar = 0.0f;
    float m_fDeclination = 0.0f;
    float m_fDeclinationVar = 0.0f;
    float m_fPlanarAngle = 0.0f;
    float m_fPlanarAngleVar = 0.0f;
    NiColorRGBA m_kInitialColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fInitialRadius = 1.0f;
    float m_fRadiusVar = 0.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLifeSpanVar = 0.0f;

    // The eleven values; radius variation only from 10.3.0.2 (older files keep 0).
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiPSysEmitter();
    NiPSysEmitter(const char* pcName, uint32_t uiOrder);
    void CopyInto(NiPSysEmitter* pkCopy, NiCloningContext& kContext);
};

class NiPSysVolumeEmitter : public NiPSysEmitter
{
    NI_DECLARE_TYPE_RECORD(NiPSysVolumeEmitter, NiPSysEmitter)

public:
    ~NiPSysVolumeEmitter() override;

    NiAVObject* GetEmitterObj() const { return m_pkEmitterObj; }
    void SetEmitterObj(NiAVObject* pkObject) { m_pkEmitterObj = pkObject; }
    void ClearSceneLinks() override { m_pkEmitterObj = nullptr; }

    // The emitter object's frame seen from the system (identity without an object), then the
    // volume placement.
    void ComputeInitialPositionAndVelocity(NiPoint3& rkPosition, NiPoint3& rkVelocity) override;
    virtual void ComputeVolumePositionAndVelocity(const NiTransform3D& kEmitterToSystem, NiPoint3& rkPosition,
                                                  NiPoint3& rkVelocity) = 0;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops an emitter object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Both or neither with an emitter object (the objects are not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    NiPSysVolumeEmitter();
    NiPSysVolumeEmitter(const char* pcName, uint32_t uiOrder);
    void CopyInto(NiPSysVolumeEmitter* pkCopy, NiCloningContext& kContext);

    NiAVObject* m_pkEmitterObj = nullptr;
};
