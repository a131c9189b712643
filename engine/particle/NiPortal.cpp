/*
 * Lets the culler look through a polygon into an adjoining room. OnVisible narrows the culler's
 * frustum to the polygon's screen rectangle, culls the adjoiner with it and puts the old frustum
 * back. The vertices are kept in model and in world space; ClipFrustum reads the world set, so
 * UpdateWorldTransform must run after a move and before culling. The adjoiner is an uncounted
 * pointer, which loading and cloning keep only when it leads to an NiRoom that lists this portal.
 */
#include "engine/particle/NiPortal.h"

#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/particle/NiRoom.h"

#include <algorithm>

namespace
{
// Files after 10.0.1.1 carry the portal flags of their own.
constexpr uint32_t kPortalFlagsVersion = 0x0A000101;
// The smallest distance along the view at which a point is still divided by its depth. The factor
// 1e7 in WidenByCrossing is its reciprocal, so the two must change together.
constexpr float kNearCrossing = 1e-7f;
constexpr float kLargest = 3.4028235e38f;

// Starts inside out, so the first Widen sets all four sides. If nothing widens it, as when all
// vertices lie behind a perspective camera, the overlap test in ClipFrustum fails and the portal
// is closed.
struct ScreenRect
{
    float fHorizontalMin = kLargest;
    float fHorizontalMax = -kLargest;
    float fVerticalMin = kLargest;
    float fVerticalMax = -kLargest;

    void Widen(float fHorizontal, float fVertical)
    {
        fHorizontalMin = std::min(fHorizontalMin, fHorizontal);
        fHorizontalMax = std::max(fHorizontalMax, fHorizontal);
        fVerticalMin = std::min(fVerticalMin, fVertical);
        fVerticalMax = std::max(fVerticalMax, fVertical);
    }

    // The edge from a vertex on one side of the plane x = 1e-7 to one on the other, projected
    // where it crosses.
    void WidenByCrossing(const NiPoint3& kPrev, const NiPoint3& kCur)
    {
        // Needs end points on opposite sides of the plane, which also keeps the divisor from being
        // zero. From x = -1, z = 0 to x = 1, z = 2 the fraction is about 0.5 and z about 1, giving
        // a horizontal value near 1e7: the rectangle opens past any ordinary frustum side.
        const float fK = (kNearCrossing - kPrev.x) / (kCur.x - kPrev.x);
        Widen((kPrev.z + fK * (kCur.z - kPrev.z)) * 1e7f, (kPrev.y + fK * (kCur.y - kPrev.y)) * 1e7f);
    }
};
} // namespace

NiPortal::NiPortal() = default;

NiPortal::~NiPortal() = default;

NiObject* NiPortal::CreateObject()
{
    return new NiPortal;
}

void NiPortal::SetVertices(uint16_t usCount, const NiPoint3* pkVertices)
{
    m_usNumVertices = pkVertices ? usCount : 0;
    // The old array is freed here, before the copy loop, so the source must not point into this
    // portal's own vertices.
    m_pkModelVertex.reset(m_usNumVertices ? new NiPoint3[m_usNumVertices] : nullptr);
    m_pkWorldVertices.reset(m_usNumVertices ? new NiPoint3[m_usNumVertices] : nullptr);
    // The world set equals the model set until UpdateWorldTransform runs.
    for (uint16_t i = 0; i < m_usNumVertices; ++i)
        m_pkModelVertex[i] = m_pkWorldVertices[i] = pkVertices[i];
    m_kModelBound.ComputeFromPoints(m_usNumVertices, m_pkModelVertex.get());
}

void NiPortal::SetActive(bool bActive)
{
    m_usPortalFlags = bActive ? uint16_t(m_usPortalFlags | kActiveMask) : uint16_t(m_usPortalFlags & ~kActiveMask);
}

// Returns true only after narrowing the culler's frustum; on false the frustum is untouched, so
// the caller has nothing to restore.
bool NiPortal::ClipFrustum(NiSceneCuller* pkCuller)
{
    const NiCamera* pkCamera = pkCuller ? pkCuller->GetCamera() : nullptr;
    if (m_usNumVertices <= 2 || pkCamera == nullptr)
        return false;

    const NiPoint3& kEye = pkCamera->GetWorldLocation();
    const NiPoint3* pkWorld = m_pkWorldVertices.get();
    // The first three vertices give the facing, so their winding decides from which side the
    // portal opens. For (0,0,0), (0,1,0), (0,0,1) the normal is (1,0,0): an eye at x = 2 passes,
    // one at x = -2 is refused.
    const NiPoint3 kFacing = pkWorld[1].Subtract(pkWorld[0]).Cross(pkWorld[2].Subtract(pkWorld[0]));
    if (kEye.Subtract(pkWorld[0]).Dot(kFacing) < 0.0f)
        return false;

    // Camera space: x along the view, y up, z right.
    const NiMatrix3x3& kRotate = pkCamera->GetWorldRotate();
    const float fScale = pkCamera->GetWorldScale();
    // A camera scale of zero collapses the points to the origin instead of dividing by zero.
    const float fInvScale = fScale != 0.0f ? 1.0f / fScale : 0.0f;
    const auto ToCamera = [&](const NiPoint3& kPoint) {
        return kRotate.TransposeTimesPoint(kPoint.Subtract(kEye)).Scale(fInvScale);
    };

    const NiViewFrustum& kFrustum = pkCuller->GetFrustum();
    ScreenRect kRect;
    if (kFrustum.m_bOrtho)
    {
        // A parallel view has no division by depth, so vertices behind the camera count as well.
        for (uint16_t i = 0; i < m_usNumVertices; ++i)
        {
            const NiPoint3 kView = ToCamera(pkWorld[i]);
            kRect.Widen(kView.z, kView.y);
        }
    }
    else
    {
        const NiPoint3 kFirst = ToCamera(pkWorld[0]);
        NiPoint3 kPrev = kFirst;
        for (uint16_t i = 0; i < m_usNumVertices; ++i)
        {
            const NiPoint3 kCur = i == 0 ? kFirst : ToCamera(pkWorld[i]);
            const bool bFront = kCur.x > kNearCrossing;
            // A vertex behind the plane is not projected itself; the edges that cross the plane
            // stand in for it.
            if (i > 0 && bFront != (kPrev.x > kNearCrossing))
                kRect.WidenByCrossing(kPrev, kCur);
            if (bFront)
                kRect.Widen(kCur.z / kCur.x, kCur.y / kCur.x);
            kPrev = kCur;
        }
        // The loop covers the edges between neighbours, which leaves the closing edge from the
        // last vertex to the first.
        if ((kPrev.x > kNearCrossing) != (kFirst.x > kNearCrossing))
            kRect.WidenByCrossing(kPrev, kFirst);
    }

    // Merely touching counts as outside: a frustum from -0.5 to 0.5 and a rectangle from 0.5 to
    // 0.8 share no area.
    if (kFrustum.m_fLeft >= kRect.fHorizontalMax || kFrustum.m_fRight <= kRect.fHorizontalMin ||
        kFrustum.m_fBottom >= kRect.fVerticalMax || kFrustum.m_fTop <= kRect.fVerticalMin)
        return false;

    // Starts from a copy so that everything but the four sides carries over. A rectangle from -0.2
    // to 0.9 in a frustum from -0.5 to 0.5 leaves -0.2 to 0.5, so nested portals can only shrink
    // the view.
    NiViewFrustum kNarrowed = kFrustum;
    kNarrowed.m_fLeft = std::max(kFrustum.m_fLeft, kRect.fHorizontalMin);
    kNarrowed.m_fRight = std::min(kFrustum.m_fRight, kRect.fHorizontalMax);
    kNarrowed.m_fBottom = std::max(kFrustum.m_fBottom, kRect.fVerticalMin);
    kNarrowed.m_fTop = std::min(kFrustum.m_fTop, kRect.fVerticalMax);
    pkCuller->SetFrustum(kNarrowed);
    return true;
}

void NiPortal::OnVisible(NiSceneCuller* pkCuller)
{
    // The traversing bit marks a portal whose adjoiner is being culled. When that room leads back
    // here, the second visit returns at once and the recursion ends.
    if ((m_usPortalFlags & kTraversingMask) != 0 || (m_usPortalFlags & kActiveMask) == 0)
        return;
    m_usPortalFlags |= kTraversingMask;
    // Has to be a copy, because ClipFrustum replaces the frustum held by the culler.
    const NiViewFrustum kSaved = pkCuller->GetFrustum();
    if (m_pkAdjoiner != nullptr && ClipFrustum(pkCuller))
    {
        m_pkAdjoiner->Cull(pkCuller);
        pkCuller->SetFrustum(kSaved);
    }
    m_usPortalFlags &= uint16_t(~kTraversingMask);
}

void NiPortal::ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace)
{
    NiAVObject::ApplyTransform(kRotate, kTranslate, bInParentSpace);
    // Only the model vertices and bound change here; the world vertices follow at the next
    // UpdateWorldTransform.
    for (uint16_t i = 0; i < m_usNumVertices; ++i)
        m_pkModelVertex[i] = kRotate.TimesPoint(m_pkModelVertex[i]).Add(kTranslate);
    m_kModelBound.ComputeFromPoints(m_usNumVertices, m_pkModelVertex.get());
}

void NiPortal::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    for (uint16_t i = 0; i < m_usNumVertices; ++i)
        m_pkWorldVertices[i] =
            m_kWorld.m_kRotate.TimesPoint(m_pkModelVertex[i]).Scale(m_kWorld.m_fScale).Add(m_kWorld.m_kTranslate);
}

void NiPortal::UpdateWorldBound()
{
    NiSphereBound kBound;
    // Moves the model sphere instead of fitting a new one to the world vertices, so it needs the
    // world transform to be current.
    kBound.m_kCenter =
        m_kWorld.m_kRotate.TimesPoint(m_kModelBound.m_kCenter).Scale(m_kWorld.m_fScale).Add(m_kWorld.m_kTranslate);
    kBound.m_fRadius = m_kModelBound.m_fRadius * m_kWorld.m_fScale;
    m_kWorldBound = kBound;
}

NiObject* NiPortal::NewCopy(NiCloningContext& kContext)
{
    NiPortal* pkCopy = new NiPortal;
    CopyInto(pkCopy, kContext);
    // A copy made during a traversal must not inherit the traversing bit, since OnVisible would
    // then turn it away for good.
    pkCopy->m_usPortalFlags = uint16_t(m_usPortalFlags & kActiveMask);
    pkCopy->SetVertices(m_usNumVertices, m_pkModelVertex.get());
    return pkCopy;
}

void NiPortal::FixupClone(NiCloningContext& kContext)
{
    NiAVObject::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    NiObject* pkRoomCopy = nullptr;
    if (m_pkAdjoiner == nullptr || !kContext.m_kCloneMap.GetAt(this, pkCopy) || pkCopy == this ||
        !kContext.m_kCloneMap.GetAt(m_pkAdjoiner, pkRoomCopy))
        return;
    // The adjoiner is not counted, so the copy may only lead into a copied room that lists it
    // among its in-portals and clears it when it goes. A room is copied as a plain node, which
    // would not: the copy then leads nowhere rather than into memory that may be freed first.
    if (NiRoom* pkRoom = static_cast<NiRoom*>(CastIfKindOf(&NiRoom::ms_kTypeRecord, pkRoomCopy)))
    {
        static_cast<NiPortal*>(pkCopy)->m_pkAdjoiner = pkRoom;
        pkRoom->ListInPortal(static_cast<NiPortal*>(pkCopy));
    }
}

void NiPortal::LoadBinary(NiObjectStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    if (kStream.GetFileVersion() > kPortalFlagsVersion)
        kStream.ReadUInt16(m_usPortalFlags);
    else
        m_usPortalFlags = uint16_t((kStream.GetLegacyObjectFlags() >> 6) & 0xFF);
    // Read only to keep the position in the file; SaveBinary writes a zero in its place.
    uint16_t usDropped = 0;
    kStream.ReadUInt16(usDropped);
    uint16_t usCount = 0;
    kStream.ReadUInt16(usCount);
    // Twelve bytes are the three floats of one vertex. The count is checked before it sizes the
    // arrays, and a refused count leaves the portal without vertices.
    if (!kStream.CheckReadCount(usCount, 12))
        usCount = 0;
    m_usNumVertices = usCount;
    m_pkModelVertex.reset(usCount ? new NiPoint3[usCount] : nullptr);
    m_pkWorldVertices.reset(usCount ? new NiPoint3[usCount] : nullptr);
    for (uint16_t i = 0; i < usCount; ++i)
    {
        m_pkModelVertex[i].LoadBinary(kStream);
        m_pkWorldVertices[i] = m_pkModelVertex[i];
    }
    m_kModelBound.ComputeFromPoints(usCount, m_pkModelVertex.get());
    kStream.ReadLinkId();
}

void NiPortal::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);
    NiObject* pkRoom = kStream.GetObjectFromLinkId();
    // Accepts any scene object for now; PostResolveLinks narrows this to rooms.
    if (pkRoom != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkRoom))
    {
        kStream.SetMalformed("NiPortal: the adjoining room is not a scene object");
        pkRoom = nullptr;
    }
    m_pkAdjoiner = static_cast<NiAVObject*>(pkRoom);
}

void NiPortal::PostResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::PostResolveLinks(kStream);
    if (m_pkAdjoiner == nullptr)
        return;
    // An adjoiner that is no room is dropped without refusing the file, unlike the wrong class in
    // ResolveLinks.
    if (NiRoom* pkRoom = static_cast<NiRoom*>(CastIfKindOf(&NiRoom::ms_kTypeRecord, m_pkAdjoiner)))
        pkRoom->ListInPortal(this);
    else
        m_pkAdjoiner = nullptr;
}

void NiPortal::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    kStream.WriteUInt16(m_usPortalFlags);
    kStream.WriteUInt16(0);
    kStream.WriteUInt16(m_usNumVertices);
    for (uint16_t i = 0; i < m_usNumVertices; ++i)
        m_pkModelVertex[i].SaveBinary(kStream);
    kStream.SaveLinkId(m_pkAdjoiner);
}

bool NiPortal::IsEqual(const NiObject* pkOther) const
{
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    const NiPortal* pkPortal = static_cast<const NiPortal*>(pkOther);
    // Compares the active bit and not the whole flag word, so a traversal in progress makes no
    // difference. The adjoiner is not compared.
    if (m_usNumVertices != pkPortal->m_usNumVertices || GetActive() != pkPortal->GetActive())
        return false;
    for (uint16_t i = 0; i < m_usNumVertices; ++i)
    {
        if (m_pkModelVertex[i].NotEquals(pkPortal->m_pkModelVertex[i]))
            return false;
    }
    return true;
}

void NiPortal::GetDebugLines(DebugLineArray& kLines) const
{
    NiAVObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringUInt("m_usPortalFlags", m_usPortalFlags));
    kLines.Add(ViewerStringUInt("m_usNumVertices", m_usNumVertices));
}
