/*
 * Moves collider shapes into the particle system's frame, finds when a particle's straight path
 * first meets one, and changes its velocity on contact. Prepare has to run first, because
 * FindCollision relies on the cached centre, radius, plane and extents. FindCollision leaves the
 * contact time and point in members that Respond reads, so a response belongs to the latest hit
 * found, before another particle overwrites it. The time limit travels by reference and shrinks
 * with a hit, so later colliders must beat it. The remaining methods stream, compare and clone the
 * configured settings.
 */
#include "engine/particle/NiPSysColliders.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiPSysData.h"
#include "engine/particle/NiPSysVersions.h"
#include "engine/particle/NiParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
NiTransform3D ObjectWorld(const NiAVObject* pkObject)
{
    return pkObject != nullptr ? pkObject->GetWorldTransform() : NiTransform3D();
}

NiTransform3D SystemWorld(const NiParticleSystem* pkSystem)
{
    return pkSystem != nullptr ? pkSystem->GetWorldTransform() : NiTransform3D();
}
} // namespace

// ---- Sphere --------------------------------------------------------------------------------------

NiPSysSphericalCollider::NiPSysSphericalCollider() : NiPSysCollider(1.0f, false, false, nullptr) {}
NiPSysSphericalCollider::~NiPSysSphericalCollider() = default;
NiObject* NiPSysSphericalCollider::CreateObject()
{
    return new NiPSysSphericalCollider;
}

// Recomputes the cached centre and radius on the first call or after either world transform
// changed; changing m_fRadius alone doesn't trigger it. The mapping runs from object to system
// frame and its scale applies to the radius: radius 2 at scale 3 gives 6.
void NiPSysSphericalCollider::Prepare()
{
    const NiTransform3D kObject = ObjectWorld(m_pkColliderObj);
    const NiTransform3D kSystem = SystemWorld(GetSystem());
    if (!m_bPrepared || kObject.Differs(m_kLastColliderTransform) || kSystem.Differs(m_kLastSystemTransform))
    {
        const NiTransform3D M = kSystem.Invert().Compose(kObject);
        m_fScaledRadius = M.m_fScale * m_fRadius;
        m_fScaledRadiusSqr = m_fScaledRadius * m_fScaledRadius;
        m_kCenter = M.m_kTranslate;
        m_kLastColliderTransform = kObject;
        m_kLastSystemTransform = kSystem;
        m_bPrepared = true;
    }
    if (GetNext() != nullptr)
        GetNext()->Prepare();
}

// Solves for the moment a particle at constant velocity meets the sphere. With centre 0, radius 1,
// position (-3,0,0) and velocity (2,0,0), closest approach is a = 1.5 and the half chord h = 0.5,
// so contact comes b = 1 after fLastTime, at (-1,0,0).
NiPSysCollider* NiPSysSphericalCollider::FindCollision(float fLastTime, float& rfCollisionTime, NiPSysData* pkData,
                                                       uint16_t usIndex)
{
    const NiPoint3& P = pkData->GetVertices()[usIndex];
    const NiPoint3& v = pkData->GetParticleInfo()[usIndex].m_kVelocity;
    const NiPoint3 kRel = P.Subtract(m_kCenter);
    const float r2 = m_fScaledRadiusSqr;
    const float e = kRel.SqrLength() - r2;
    // Within 0.001 of the surface, measured in squared distance, a particle is neither inside nor
    // outside and gets no hit. This keeps one that has just bounced from hitting again at once.
    const bool bInside = e < -0.001f;
    const bool bOutside = e > 0.001f;
    bool bHit = false;
    const float fSpeedSqr = v.SqrLength();
    if ((bInside || bOutside) && fSpeedSqr > 0.0f)
    {
        const float u = -kRel.Dot(v);
        if (bInside || u > 0.0f)
        {
            const float w = 1.0f / fSpeedSqr;
            const float a = u * w;
            const float m = P.Add(v.Scale(a)).Subtract(m_kCenter).SqrLength();
            if (bInside || r2 > m)
            {
                // The clamp keeps rounding from sending a negative value to the square root. From
                // inside, the later crossing is the exit; from outside, the earlier one is the
                // entry.
                const float h = std::sqrt(std::max(0.0f, w * (r2 - m)));
                const float b = bInside ? a + h : a - h;
                // The comparison is strict, so a contact exactly at the limit loses to the one
                // that set it.
                if (b < rfCollisionTime - fLastTime)
                {
                    rfCollisionTime = fLastTime + b;
                    m_fCollisionTime = fLastTime + b;
                    m_kCollisionPoint = P.Add(v.Scale(b));
                    bHit = true;
                }
            }
        }
    }
    return ChainAnswer(bHit, fLastTime, rfCollisionTime, pkData, usIndex);
}

void NiPSysSphericalCollider::Respond(float fTime, NiPSysData* pkData, uint16_t usIndex)
{
    NiPoint3& v = pkData->GetParticleInfo()[usIndex].m_kVelocity;
    // A zero radius would divide by zero, so then only the base response runs. Otherwise the
    // offset over the radius is a unit normal: velocity (2,0,0) against (-1,0,0) with bounce 0.5
    // becomes (-1,0,0). Flipping the normal changes nothing, so inside and outside hits share the
    // formula.
    if (m_fScaledRadius != 0.0f)
    {
        const NiPoint3 n = m_kCollisionPoint.Subtract(m_kCenter).Scale(1.0f / m_fScaledRadius);
        v = v.Subtract(n.Scale(2.0f * n.Dot(v))).Scale(m_fBounce);
    }
    NiPSysCollider::Respond(fTime, pkData, usIndex);
}

// The link id read here becomes a pointer in ResolveLinks, so both must handle links in the same
// order, base class first. Older files leave the radius at its current value, 1 for a new object.
void NiPSysSphericalCollider::LoadBinary(NiObjectStream& kStream)
{
    NiPSysCollider::LoadBinary(kStream);
    kStream.ReadLinkId();
    if (kStream.GetFileVersion() >= kPSysVersion1001019)
        kStream.ReadFloat(m_fRadius);
}

void NiPSysSphericalCollider::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysCollider::ResolveLinks(kStream);
    m_pkColliderObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(collider object link of another class)");
}

void NiPSysSphericalCollider::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysCollider::PostResolveLinks(kStream);
    if (!ParticleInSameScene(m_pkColliderObj, GetSystem()))
        m_pkColliderObj = nullptr;
}

void NiPSysSphericalCollider::SaveBinary(NiObjectStream& kStream)
{
    NiPSysCollider::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkColliderObj);
    kStream.WriteFloat(m_fRadius);
}

bool NiPSysSphericalCollider::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysCollider::IsEqual(pkOther))
        return false;
    const NiPSysSphericalCollider* c = static_cast<const NiPSysSphericalCollider*>(pkOther);
    return ParticleSceneObjectsEqual(m_pkColliderObj, c->m_pkColliderObj) && m_fRadius == c->m_fRadius;
}

void NiPSysSphericalCollider::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysCollider::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysSphericalCollider::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Collider Object", ParticleObjectName(m_pkColliderObj)));
    kLines.Add(ViewerStringFloat("Radius", m_fRadius));
}

// The collider object isn't set here, because its own clone may not exist yet; FixupClone fills it
// in later. The cached centre and radius are left to the copy's first Prepare.
NiObject* NiPSysSphericalCollider::NewCopy(NiCloningContext& kContext)
{
    NiPSysSphericalCollider* pkCopy = new NiPSysSphericalCollider;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fRadius = m_fRadius;
    return pkCopy;
}

void NiPSysSphericalCollider::FixupClone(NiCloningContext& kContext)
{
    NiPSysCollider::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysSphericalCollider*>(pkCopy)->m_pkColliderObj = ParticleCloneOrSelf(kContext, m_pkColliderObj);
}

// ---- Plane ---------------------------------------------------------------------------------------

NiPSysPlanarCollider::NiPSysPlanarCollider() : NiPSysCollider(1.0f, false, false, nullptr)
{
    m_kRotation.MakeIdentity();
}
NiPSysPlanarCollider::~NiPSysPlanarCollider() = default;
NiObject* NiPSysPlanarCollider::CreateObject()
{
    return new NiPSysPlanarCollider;
}

// Recomputes the plane while it is still all zero or, with a collider object, after a transform
// moved. Without one, the rectangle lies around the origin of the system's frame, and the
// transforms play no part.
void NiPSysPlanarCollider::Prepare()
{
    const bool bUnset = m_kPlane.m_kNormal.x == 0.0f && m_kPlane.m_kNormal.y == 0.0f &&
                        m_kPlane.m_kNormal.z == 0.0f && m_kPlane.m_fConstant == 0.0f;
    const NiTransform3D kObject = ObjectWorld(m_pkColliderObj);
    const NiTransform3D kSystem = SystemWorld(GetSystem());
    const bool bMoved = m_pkColliderObj != nullptr &&
                        (kObject.Differs(m_kLastColliderTransform) || kSystem.Differs(m_kLastSystemTransform));
    if (bUnset || bMoved)
    {
        m_kCenter = NiPoint3(0, 0, 0);
        m_kRotation.MakeIdentity();
        NiPoint3 kNormal = m_kXAxis.Cross(m_kYAxis);
        kNormal.Unitize();
        float w = m_fWidth;
        float h = m_fHeight;
        if (m_pkColliderObj != nullptr)
        {
            const NiTransform3D M = kSystem.Invert().Compose(kObject);
            m_kCenter = M.m_kTranslate;
            m_kRotation = M.m_kRotate;
            kNormal = M.m_kRotate.TimesPoint(kNormal);
            kNormal.Unitize();
            w = M.m_fScale * m_fWidth;
            h = M.m_fScale * m_fHeight;
            m_kLastColliderTransform = kObject;
            m_kLastSystemTransform = kSystem;
        }
        m_fHalfWidthSqr = (w * 0.5f) * (w * 0.5f);
        m_fHalfHeightSqr = (h * 0.5f) * (h * 0.5f);
        m_kPlane.m_kNormal = kNormal;
        // With this constant, normal dot point minus constant is the signed distance: centre
        // (0,0,5) and normal (0,0,1) give 5, so a point at z = 7 lies at +2.
        m_kPlane.m_fConstant = kNormal.Dot(m_kCenter);
    }
    if (GetNext() != nullptr)
        GetNext()->Prepare();
}

// Projects the offset from the centre onto the rotated axes and compares squares, which treats
// both sides alike. For width 4 and a unit X axis, an offset of 1.5 gives 2.25 < 4 and passes;
// exactly 2 gives 4 and fails.
bool NiPSysPlanarCollider::InRectangle(const NiPoint3& kPoint) const
{
    const NiPoint3 X = m_kRotation.TimesPoint(m_kXAxis);
    const NiPoint3 Y = m_kRotation.TimesPoint(m_kYAxis);
    const NiPoint3 L = kPoint.Subtract(m_kCenter);
    return X.Scale(L.Dot(X)).SqrLength() < m_fHalfWidthSqr && Y.Scale(L.Dot(Y)).SqrLength() < m_fHalfHeightSqr;
}

NiPSysCollider* NiPSysPlanarCollider::FindCollision(float fLastTime, float& rfCollisionTime, NiPSysData* pkData,
                                                    uint16_t usIndex)
{
    const NiPoint3& P = pkData->GetVertices()[usIndex];
    const NiPoint3& v = pkData->GetParticleInfo()[usIndex].m_kVelocity;
    const NiPoint3& n = m_kPlane.m_kNormal;
    const float g = m_kPlane.m_fConstant;
    const float e = n.Dot(P) - g;
    bool bHit = false;
    // A particle already on the plane and inside the rectangle hits at the start of the interval.
    // No contact can come earlier, so the rest of the chain isn't asked.
    if (std::fabs(e) < 0.001f)
    {
        if (InRectangle(P))
        {
            rfCollisionTime = fLastTime;
            m_fCollisionTime = fLastTime;
            m_kCollisionPoint = P;
            return this;
        }
    }
    else
    {
        const float s = rfCollisionTime - fLastTime;
        // u is the change in signed distance over the remaining time, and fEnd the distance at the
        // limit. Only opposite signs count as a crossing, which also keeps u from being zero in
        // the division. From e = 2 with u = -4 over s = 1, k is 0.5.
        const float u = n.Dot(v.Scale(s));
        float fEnd = e + u;
        if (std::fabs(fEnd) < 0.001f)
            fEnd = 0.0f;
        if (e * fEnd < 0.0f)
        {
            const float k = -e * s / u;
            NiPoint3 Q = P.Add(v.Scale(k));
            // Rounding can put the contact just past the plane, where the next search would see
            // the particle on the wrong side. The nudge returns it to its starting side and grows
            // with the largest coordinate, as float spacing does.
            if (e * (n.Dot(Q) - g) < 0.0f)
            {
                static const float s_fNudge = std::ldexp(1.0f, -21);
                const float f = s_fNudge * std::max({std::fabs(Q.x), std::fabs(Q.y), std::fabs(Q.z)});
                Q = Q.Add(n.Scale(e < 0.0f ? -f : f));
            }
            if (InRectangle(Q))
            {
                rfCollisionTime = fLastTime + k;
                m_fCollisionTime = fLastTime + k;
                m_kCollisionPoint = Q;
                bHit = true;
            }
        }
    }
    return ChainAnswer(bHit, fLastTime, rfCollisionTime, pkData, usIndex);
}

// Either slides, by removing the normal component, or reflects and scales by the bounce. For
// normal (0,0,1), velocity (3,0,-4) and bounce 0.5, sliding leaves (3,0,0) and reflecting gives
// (1.5,0,2). The times are compared exactly, so sliding needs the very value FindCollision stored.
void NiPSysPlanarCollider::Respond(float fTime, NiPSysData* pkData, uint16_t usIndex)
{
    NiPoint3& v = pkData->GetParticleInfo()[usIndex].m_kVelocity;
    const NiPoint3& n = m_kPlane.m_kNormal;
    const float h = n.Dot(v);
    if (m_fCollisionTime == fTime && h < 0.001f)
        v = v.Subtract(n.Scale(h));
    else
        v = v.Subtract(n.Scale(2.0f * h)).Scale(m_fBounce);
    NiPSysCollider::Respond(fTime, pkData, usIndex);
}

void NiPSysPlanarCollider::LoadBinary(NiObjectStream& kStream)
{
    NiPSysCollider::LoadBinary(kStream);
    kStream.ReadLinkId();
    kStream.ReadFloat(m_fWidth);
    kStream.ReadFloat(m_fHeight);
    m_kXAxis.LoadBinary(kStream);
    m_kYAxis.LoadBinary(kStream);
}

void NiPSysPlanarCollider::ResolveLinks(NiObjectStream& kStream)
{
    NiPSysCollider::ResolveLinks(kStream);
    m_pkColliderObj = ParticleResolveLinkAs<NiAVObject>(kStream, "(collider object link of another class)");
}

void NiPSysPlanarCollider::PostResolveLinks(NiObjectStream& kStream)
{
    NiPSysCollider::PostResolveLinks(kStream);
    if (!ParticleInSameScene(m_pkColliderObj, GetSystem()))
        m_pkColliderObj = nullptr;
}

void NiPSysPlanarCollider::SaveBinary(NiObjectStream& kStream)
{
    NiPSysCollider::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkColliderObj);
    kStream.WriteFloat(m_fWidth);
    kStream.WriteFloat(m_fHeight);
    m_kXAxis.SaveBinary(kStream);
    m_kYAxis.SaveBinary(kStream);
}

bool NiPSysPlanarCollider::IsEqual(const NiObject* pkOther) const
{
    if (!NiPSysCollider::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having accepted the other object. Cached plane values
    // are left out, since they depend on when Prepare last ran.
    const NiPSysPlanarCollider* c = static_cast<const NiPSysPlanarCollider*>(pkOther);
    return ParticleSceneObjectsEqual(m_pkColliderObj, c->m_pkColliderObj) && m_fWidth == c->m_fWidth &&
           m_fHeight == c->m_fHeight && m_kXAxis.Equals(c->m_kXAxis) && m_kYAxis.Equals(c->m_kYAxis);
}

void NiPSysPlanarCollider::GetDebugLines(DebugLineArray& kLines) const
{
    NiPSysCollider::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPSysPlanarCollider::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Collider Object", ParticleObjectName(m_pkColliderObj)));
    kLines.Add(ViewerStringFloat("Width", m_fWidth));
    kLines.Add(ViewerStringFloat("Height", m_fHeight));
    kLines.Add(m_kXAxis.GetViewerString("X-Axis"));
    kLines.Add(m_kYAxis.GetViewerString("Y-Axis"));
}

NiObject* NiPSysPlanarCollider::NewCopy(NiCloningContext& kContext)
{
    NiPSysPlanarCollider* pkCopy = new NiPSysPlanarCollider;
    CopyInto(pkCopy, kContext);
    pkCopy->m_fWidth = m_fWidth;
    pkCopy->m_fHeight = m_fHeight;
    pkCopy->m_kXAxis = m_kXAxis;
    pkCopy->m_kYAxis = m_kYAxis;
    return pkCopy;
}

// Runs once the clone map is filled; without an entry for this collider nothing is changed.
void NiPSysPlanarCollider::FixupClone(NiCloningContext& kContext)
{
    NiPSysCollider::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (kContext.m_kCloneMap.GetAt(this, pkCopy) && pkCopy != nullptr)
        static_cast<NiPSysPlanarCollider*>(pkCopy)->m_pkColliderObj = ParticleCloneOrSelf(kContext, m_pkColliderObj);
}
