#pragma once
// The volume emitters: NiPSysBoxEmitter places new particles uniformly in a box,
// NiPSysCylinderEmitter in a cylinder (the distance from the axis uniform, so particles crowd
// towards it), NiPSysSphereEmitter in a sphere (the radius uniform in length). Each volume is
// centred on the emitter object's origin (the system's without an object); positions follow the
// object's full transform, velocities only its rotation. Main thread only.
#include "engine/particle/NiPSysEmitter.h"

class NiPSysBoxEmitter : public NiPSysVolumeEmitter
{
    NI_DECLARE_TYPE_RECORD(NiPSysBoxEmitter, NiPSysVolumeEmitter)

public:
    NiPSysBoxEmitter();
    NiPSysBoxEmitter(const char* pcName, uint32_t uiOrder);
    ~NiPSysBoxEmitter() override;
    static NiObject* CreateObject();

    void ComputeVolumePositionAndVelocity(const NiTransform3D& kEmitterToSystem, NiPoint3& rkPosition,
                                          NiPoint3& rkVelocity) override;

    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    float m_fDepth = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};

class NiPSysCylinderEmitter : public NiPSysVolumeEmitter
{
    NI_DECLARE_TYPE_RECORD(NiPSysCylinderEmitter, NiPSysVolumeEmitter)

public:
    NiPSysCylinderEmitter();
    NiPSysCylinderEmitter(const char* pcName, uint32_t uiOrder);
    ~NiPSysCylinderEmitter() override;
    static NiObject* CreateObject();

    void ComputeVolumePositionAndVelocity(const NiTransform3D& kEmitterToSystem, NiPoint3& rkPosition,
                                          NiPoint3& rkVelocity) override;

    float m_fRadius = 0.0f;
    float m_fHeight = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};

class NiPSysSphereEmitter : public NiPSysVolumeEmitter
{
    NI_DECLARE_TYPE_RECORD(NiPSysSphereEmitter, NiPSysVolumeEmitter)

public:
    NiPSysSphereEmitter();
    NiPSysSphereEmitter(const char* pcName, uint32_t uiOrder);
    ~NiPSysSphereEmitter() override;
    static NiObject* CreateObject();

    void ComputeVolumePositionAndVelocity(const NiTransform3D& kEmitterToSystem, NiPoint3& rkPosition,
                                          NiPoint3& rkVelocity) override;

    float m_fRadius = 0.0f;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
};
