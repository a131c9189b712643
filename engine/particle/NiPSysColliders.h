#pragma once
// The two collider shapes of the particle library: NiPSysSphericalCollider, a sphere, and
// NiPSysPlanarCollider, a rectangle in a plane, each placed by a collider object (a plain
// pointer into the same scene; the system's frame without one). Prepare carries the shape into
// the system's frame when either world transform changed; FindCollision finds the particle's
// first contact before the time limit (lowering the limit), then asks the rest of the chain;
// Respond reflects the velocity scaled by the bounce (a plane hit at the current time with the
// velocity into the plane slides instead) before the base response. Main thread only.
#include "engine/core/math/NiPlaneEquation.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/particle/NiPSysCollider.h"

class NiAVObject;

class NiPSysSphericalCollider : public NiPSysCollider
{
    NI_DECLARE_TYPE_RECORD(NiPSysSphericalCollider, NiPSysCollider)

public:
    void ClearSceneLinks() override
    {
        m_pkColliderObj = nullptr;
        NiPSysCollider::ClearSceneLinks();
    }
    NiPSysSphericalCollider();
    ~NiPSysSphericalCollider() override;
    static NiObject* CreateObject();

    NiPSysCollider* FindCollision(float fLastTime, float& rfCollisionTime, NiPSysData* pkData, uint16_t usIndex) override;
    void Respond(float fTime, NiPSysData* pkData, uint16_t usIndex) override;
    void Prepare() override;

    NiAVObject* m_pkColliderObj = nullptr;
    float m_fRadius = 1.0f;

    float GetScaledRadius() const { return m_fScaledRadius; }
    const NiPoint3& GetCenter() const { return m_kCenter; }

    // Radius only from 10.0.1.19.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a collider object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    float m_fScaledRadius = 1.0f;
    float m_fScaledRadiusSqr = 1.0f;
    NiPoint3 m_kCenter;
    NiTransform3D m_kLastColliderTransform;
    NiTransform3D m_kLastSystemTransform;
    bool m_bPrepared = false;
};

class NiPSysPlanarCollider : public NiPSysCollider
{
    NI_DECLARE_TYPE_RECORD(NiPSysPlanarCollider, NiPSysCollider)

public:
    void ClearSceneLinks() override
    {
        m_pkColliderObj = nullptr;
        NiPSysCollider::ClearSceneLinks();
    }
    NiPSysPlanarCollider();
    ~NiPSysPlanarCollider() override;
    static NiObject* CreateObject();

    NiPSysCollider* FindCollision(float fLastTime, float& rfCollisionTime, NiPSysData* pkData, uint16_t usIndex) override;
    void Respond(float fTime, NiPSysData* pkData, uint16_t usIndex) override;
    void Prepare() override;

    NiAVObject* m_pkColliderObj = nullptr;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    NiPoint3 m_kXAxis{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kYAxis{0.0f, 1.0f, 0.0f};

    const NiPlaneEquation& GetPlane() const { return m_kPlane; }

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a collider object outside the system's scene tree.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    bool InRectangle(const NiPoint3& kPoint) const;

    float m_fHalfWidthSqr = 0.5f;
    float m_fHalfHeightSqr = 0.5f;
    NiPlaneEquation m_kPlane;
    NiPoint3 m_kCenter;
    NiMatrix3x3 m_kRotation;
    NiTransform3D m_kLastColliderTransform;
    NiTransform3D m_kLastSystemTransform;
};
