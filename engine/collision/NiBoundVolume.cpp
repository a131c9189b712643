/*
 * Implements the bounding shapes of the collision code, from construction and streaming to
 * world-space updates, comparison and debug text. Reading starts at ReadBoundVolume, which takes
 * the kind from the stream and passes the rest of the record to the reader registered for it; a
 * union's reader calls back into ReadBoundVolume for its children. Saving runs the other way, with
 * the kind written ahead of the fields. For posing, CreateTwin supplies a volume of matching
 * structure and UpdateWorld refills it from the model volume. The reader table, the factory hooks
 * and one reusable sphere are shared file-level state, so readers and hooks must be installed
 * before the functions that go through them can return volumes.
 */
#include "engine/collision/NiBoundVolume.h"

#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace
{
// Starts out all null, and ReadBoundVolume returns null for a kind whose slot is still null.
BoundVolumeReader g_apfnReaders[NiBoundVolume::KIND_COUNT] = {};
BoundVolumeHooks g_kHooks;
// Owned here: MakeTempSphereVolume creates it on first use and SetBoundVolumeHooks deletes it when
// the temp-sphere hook is cleared.
NiSphereVolume* g_pkTempSphere = nullptr;

NiPoint3 TransformPoint(const NiTransform3D& kT, const NiPoint3& kP)
{
    // The translation must come last, or it would be scaled too. With no rotation, scale 2 and
    // translation (1, 0, 0), the point (3, 0, 0) goes to (7, 0, 0); translating first would give
    // (8, 0, 0).
    return kT.m_kRotate.TimesPoint(kP).Scale(kT.m_fScale).Add(kT.m_kTranslate);
}

void AddLine(DebugLineArray& kLines, std::unique_ptr<char[]> spLine) { kLines.Add(std::move(spLine)); }

std::unique_ptr<char[]> FormatLine(const char* pcFormat, const char* pcLabel)
{
    // The label replaces the two characters of "%s", so label plus format is already more than the
    // text needs, and the 16 extra bytes leave ample room for the terminator. Label "a" with "%s =
    // BOX_BV" reserves 1 + 11 + 16 = 28 bytes for 10 characters and the terminator.
    size_t uiSize = std::strlen(pcLabel) + std::strlen(pcFormat) + 16;
    auto spText = std::make_unique<char[]>(uiSize);
    std::snprintf(spText.get(), uiSize, pcFormat, pcLabel);
    return spText;
}
} // namespace

NiBoundVolume::~NiBoundVolume() = default;

void NiBoundVolume::LoadBinary(NiObjectStream&) {}

// The kind has to lead the record because ReadBoundVolume uses it to pick the reader. LoadBinary
// does not read it again, so the two methods are deliberately not mirror images.
void NiBoundVolume::SaveBinary(NiObjectStream& kStream) const { kStream.WriteInt32(GetKind()); }

// ---- Sphere -------------------------------------------------------------------------------------

void NiSphereVolume::LoadBinary(NiObjectStream& kStream)
{
    m_kCenter.LoadBinary(kStream);
    kStream.ReadFloat(m_fRadius);
}

void NiSphereVolume::SaveBinary(NiObjectStream& kStream) const
{
    NiBoundVolume::SaveBinary(kStream);
    m_kCenter.SaveBinary(kStream);
    kStream.WriteFloat(m_fRadius);
}

void NiSphereVolume::UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform)
{
    // The kind test is what makes the static_cast below valid. A model of another kind leaves this
    // volume unchanged.
    if (kModel.GetKind() != SPHERE_BV)
        return;
    const NiSphereVolume& kSphere = static_cast<const NiSphereVolume&>(kModel);
    m_kCenter = TransformPoint(kTransform, kSphere.m_kCenter);
    // Computed from the model's radius and not from this sphere's own, so repeated updates do not
    // accumulate scale: a model radius of 1.5 at scale 2 gives 3 however often this runs.
    m_fRadius = kSphere.m_fRadius * kTransform.m_fScale;
}

NiBoundVolume* NiSphereVolume::CreateTwin() const { return new NiSphereVolume; }

NiBoundVolume* NiSphereVolume::Clone() const { return new NiSphereVolume(m_kCenter, m_fRadius); }

void NiSphereVolume::CopyFrom(const NiBoundVolume& kOther)
{
    if (kOther.GetKind() != SPHERE_BV)
        return;
    const NiSphereVolume& kSphere = static_cast<const NiSphereVolume&>(kOther);
    m_kCenter = kSphere.m_kCenter;
    m_fRadius = kSphere.m_fRadius;
}

bool NiSphereVolume::IsEqual(const NiBoundVolume& kOther) const
{
    if (kOther.GetKind() != SPHERE_BV)
        return false;
    const NiSphereVolume& kSphere = static_cast<const NiSphereVolume&>(kOther);
    // The radii are compared exactly, without a tolerance, so a sphere whose radius is NaN differs
    // even from itself.
    return m_kCenter.Equals(kSphere.m_kCenter) && m_fRadius == kSphere.m_fRadius;
}

void NiSphereVolume::AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const
{
    AddLine(kLines, FormatLine("%s = SPHERE_BV", pcLabel));
    AddLine(kLines, m_kCenter.GetViewerString("     center"));
    // The radius shown truncated toward zero to hundredths. Truncated as a float: a radius read
    // from a file may lie beyond the integer range (or be NaN), where an integer cast is undefined.
    float fShown = std::trunc(m_fRadius * 100.0f) * 0.01f;
    // A radius of 2.347 becomes 234.7, is cut to 234 and shown as about 2.34; -1.239 becomes about
    // -1.23.
    AddLine(kLines, ViewerStringFloat("     radius", fShown));
}

// ---- Box ----------------------------------------------------------------------------------------

NiBoxVolume::NiBoxVolume(const float afExtent[3], const NiPoint3& kCenter, const NiPoint3& kAxis0,
                         const NiPoint3& kAxis1, const NiPoint3& kAxis2)
{
    m_kBox.m_kCenter = kCenter;
    m_kBox.m_akAxis[0] = kAxis0;
    m_kBox.m_akAxis[1] = kAxis1;
    m_kBox.m_akAxis[2] = kAxis2;
    for (int k = 0; k < 3; ++k)
        m_kBox.m_afExtent[k] = afExtent[k];
}

void NiBoxVolume::LoadBinary(NiObjectStream& kStream) { m_kBox.LoadBinary(kStream); }

void NiBoxVolume::SaveBinary(NiObjectStream& kStream) const
{
    NiBoundVolume::SaveBinary(kStream);
    m_kBox.SaveBinary(kStream);
}

void NiBoxVolume::UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform)
{
    if (kModel.GetKind() != BOX_BV)
        return;
    const NiOrientedBox& kBox = static_cast<const NiBoxVolume&>(kModel).m_kBox;
    m_kBox.m_kCenter = TransformPoint(kTransform, kBox.m_kCenter);
    for (int k = 0; k < 3; ++k)
    {
        // Axes are directions, so they are only rotated: translating them would be meaningless,
        // and scaling them as well as the extents would count the scale twice. At scale 2, extents
        // (1, 2, 3) become (2, 4, 6) while the axes keep their length.
        m_kBox.m_akAxis[k] = kTransform.m_kRotate.TimesPoint(kBox.m_akAxis[k]);
        m_kBox.m_afExtent[k] = kBox.m_afExtent[k] * kTransform.m_fScale;
    }
}

NiBoundVolume* NiBoxVolume::CreateTwin() const { return new NiBoxVolume; }

NiBoundVolume* NiBoxVolume::Clone() const { return new NiBoxVolume(m_kBox); }

void NiBoxVolume::CopyFrom(const NiBoundVolume& kOther)
{
    if (kOther.GetKind() == BOX_BV)
        m_kBox = static_cast<const NiBoxVolume&>(kOther).m_kBox;
}

bool NiBoxVolume::IsEqual(const NiBoundVolume& kOther) const
{
    // The kind test must stay on the left of &&, since the cast on the right is valid only once it
    // has passed.
    return kOther.GetKind() == BOX_BV && m_kBox.Equals(static_cast<const NiBoxVolume&>(kOther).m_kBox);
}

void NiBoxVolume::AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const
{
    AddLine(kLines, FormatLine("%s = BOX_BV", pcLabel));
}

// ---- Capsule ------------------------------------------------------------------------------------

NiCapsuleVolume::NiCapsuleVolume(float fRadius, float fExtent, const NiPoint3& kCenter, const NiPoint3& kAxis)
    : m_kCenter(kCenter), m_kAxis(kAxis), m_fExtent(fExtent)
{
    // The radius must be in place before UpdateSegment, which subtracts it from the extent.
    m_kCapsule.m_fRadius = fRadius;
    UpdateSegment();
}

// Rebuilds the segment from centre, axis, extent and radius. Call it after changing any of these,
// because the segment is stored and does not follow them by itself.
void NiCapsuleVolume::UpdateSegment()
{
    // The caps add one radius at each end, so the segment is shorter than the whole capsule. With
    // centre 0, axis (1, 0, 0), extent 3 and radius 1, the half length is 2, the origin (-2, 0, 0)
    // and the direction (4, 0, 0); the caps then reach -3 and 3. An extent equal to the radius
    // shrinks the segment to a point.
    float fHalf = m_fExtent - m_kCapsule.m_fRadius;
    m_kCapsule.m_kSegment.m_kOrigin = m_kCenter.Subtract(m_kAxis.Scale(fHalf));
    m_kCapsule.m_kSegment.m_kDirection = m_kAxis.Scale(2.0f * fHalf);
}

void NiCapsuleVolume::LoadBinary(NiObjectStream& kStream)
{
    m_kCenter.LoadBinary(kStream);
    m_kAxis.LoadBinary(kStream);
    // The extent precedes the radius in the record, the reverse of the constructor's parameter
    // order. The segment is not stored, so it is rebuilt once both are read.
    kStream.ReadFloat(m_fExtent);
    kStream.ReadFloat(m_kCapsule.m_fRadius);
    UpdateSegment();
}

void NiCapsuleVolume::SaveBinary(NiObjectStream& kStream) const
{
    NiBoundVolume::SaveBinary(kStream);
    m_kCenter.SaveBinary(kStream);
    m_kAxis.SaveBinary(kStream);
    kStream.WriteFloat(m_fExtent);
    kStream.WriteFloat(m_kCapsule.m_fRadius);
}

void NiCapsuleVolume::UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform)
{
    if (kModel.GetKind() != CAPSULE_BV)
        return;
    const NiCapsuleVolume& kCapsule = static_cast<const NiCapsuleVolume&>(kModel);
    m_kCenter = TransformPoint(kTransform, kCapsule.m_kCenter);
    m_kAxis = kTransform.m_kRotate.TimesPoint(kCapsule.m_kAxis);
    m_fExtent = kCapsule.m_fExtent * kTransform.m_fScale;
    // Extent and radius take the same scale, so the half length derived from them scales with
    // them: extent 3 and radius 1 at scale 2 become 6 and 2, and the half length goes from 2 to 4.
    m_kCapsule.m_fRadius = kCapsule.m_kCapsule.m_fRadius * kTransform.m_fScale;
    UpdateSegment();
}

NiBoundVolume* NiCapsuleVolume::CreateTwin() const { return new NiCapsuleVolume; }

NiBoundVolume* NiCapsuleVolume::Clone() const
{
    return new NiCapsuleVolume(m_kCapsule.m_fRadius, m_fExtent, m_kCenter, m_kAxis);
}

void NiCapsuleVolume::CopyFrom(const NiBoundVolume& kOther)
{
    if (kOther.GetKind() != CAPSULE_BV)
        return;
    const NiCapsuleVolume& kCapsule = static_cast<const NiCapsuleVolume&>(kOther);
    m_kCenter = kCapsule.m_kCenter;
    m_kAxis = kCapsule.m_kAxis;
    m_fExtent = kCapsule.m_fExtent;
    m_kCapsule.m_fRadius = kCapsule.m_kCapsule.m_fRadius;
    UpdateSegment();
}

bool NiCapsuleVolume::IsEqual(const NiBoundVolume& kOther) const
{
    // Compares the derived segment and radius, not the stored centre, axis and extent. This relies
    // on the segment being up to date in both capsules.
    return kOther.GetKind() == CAPSULE_BV && m_kCapsule.Equals(static_cast<const NiCapsuleVolume&>(kOther).m_kCapsule);
}

void NiCapsuleVolume::AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const
{
    AddLine(kLines, FormatLine("%s = CAPSULE_BV", pcLabel));
}

// ---- Union --------------------------------------------------------------------------------------

void NiUnionVolume::AddChild(NiBoundVolume* pkChild)
{
    if (pkChild == nullptr)
        return;
    // Each child is held by a unique_ptr, so storing the same pointer twice would delete it twice.
    // The scan is linear, which makes filling a union of 4096 children cost about 8.4 million
    // pointer comparisons.
    for (const auto& spChild : m_kChildren)
    {
        if (spChild.get() == pkChild)
            return;
    }
    m_kChildren.emplace_back(pkChild);
}

void NiUnionVolume::LoadBinary(NiObjectStream& kStream)
{
    // Unions read from files go through ReadUnionVolume, which bounds depth and count; a direct
    // call reads at the top level.
    int32_t iCount = 0;
    if (!kStream.ReadInt32(iCount) || iCount < 0)
        return;
    // Checked before any child is read, so a bad count cannot drive the loop. The negative case
    // has already returned, which keeps the cast to unsigned from turning it into a huge number. A
    // child record takes at least the 4 bytes of its kind.
    if (static_cast<uint32_t>(iCount) > kMaxChildren || !kStream.CheckReadCount(static_cast<uint32_t>(iCount), 4))
    {
        kStream.SetMalformed("bounding-volume union with too many children");
        return;
    }
    // This union counts as depth 0, so its children are read at depth 1. Children read before the
    // stream turned malformed are kept.
    for (int32_t i = 0; i < iCount && !kStream.IsMalformed(); ++i)
        AddChild(ReadBoundVolume(kStream, 1));
}

void NiUnionVolume::SaveBinary(NiObjectStream& kStream) const
{
    NiBoundVolume::SaveBinary(kStream);
    kStream.WriteInt32(static_cast<int32_t>(m_kChildren.size()));
    // Each child writes its own kind first, which lets ReadBoundVolume read the children back one
    // after another, nested unions included.
    for (const auto& spChild : m_kChildren)
        spChild->SaveBinary(kStream);
}

void NiUnionVolume::UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform)
{
    if (kModel.GetKind() != UNION_BV)
        return;
    const NiUnionVolume& kUnion = static_cast<const NiUnionVolume&>(kModel);
    // Children are paired by index, so both unions must hold the same kinds in the same order, as
    // CreateTwin arranges. If the counts differ, only the shared leading part is updated: with 3
    // children here and 2 in the model, the third keeps its old values.
    for (uint32_t i = 0; i < GetChildCount() && i < kUnion.GetChildCount(); ++i)
        m_kChildren[i]->UpdateWorld(*kUnion.m_kChildren[i], kTransform);
}

NiBoundVolume* NiUnionVolume::CreateTwin() const
{
    NiUnionVolume* pkTwin = new NiUnionVolume;
    // Recurses through nested unions and keeps the child order, on which the index pairing in
    // UpdateWorld depends.
    for (const auto& spChild : m_kChildren)
        pkTwin->AddChild(spChild->CreateTwin());
    return pkTwin;
}

NiBoundVolume* NiUnionVolume::Clone() const
{
    // The hit child is not carried over; the copy starts again at 0.
    NiUnionVolume* pkCopy = new NiUnionVolume;
    for (const auto& spChild : m_kChildren)
        pkCopy->AddChild(spChild->Clone());
    return pkCopy;
}

void NiUnionVolume::CopyFrom(const NiBoundVolume& kOther)
{
    // The self test is essential: clear() below would otherwise destroy the very children about to
    // be copied.
    if (kOther.GetKind() != UNION_BV || &kOther == this)
        return;
    const NiUnionVolume& kUnion = static_cast<const NiUnionVolume&>(kOther);
    m_kChildren.clear();
    for (const auto& spChild : kUnion.m_kChildren)
    {
        // A twin has the same kind as its source, so the kind test inside CopyFrom passes; for a
        // nested union, CopyFrom then rebuilds the children in turn.
        NiBoundVolume* pkTwin = spChild->CreateTwin();
        pkTwin->CopyFrom(*spChild);
        AddChild(pkTwin);
    }
}

bool NiUnionVolume::IsEqual(const NiBoundVolume& kOther) const
{
    if (kOther.GetKind() != UNION_BV)
        return false;
    const NiUnionVolume& kUnion = static_cast<const NiUnionVolume&>(kOther);
    if (kUnion.GetChildCount() != GetChildCount())
        return false;
    // Order matters: two unions holding equal children in a different sequence are not equal. The
    // hit child plays no part.
    for (uint32_t i = 0; i < GetChildCount(); ++i)
    {
        if (!m_kChildren[i]->IsEqual(*kUnion.m_kChildren[i]))
            return false;
    }
    return true;
}

void NiUnionVolume::AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const
{
    AddLine(kLines, FormatLine("%s = UNION_BV", pcLabel));
    for (uint32_t i = 0; i < GetChildCount(); ++i)
    {
        // The prefix takes 9 characters and an int at most 11, so with the terminator 21 bytes are
        // enough. Reusing this local buffer is fine because FormatLine copies the label into its
        // own allocation.
        char acLabel[32];
        std::snprintf(acLabel, sizeof(acLabel), "   child %i", static_cast<int>(i));
        m_kChildren[i]->AddViewerLines(acLabel, kLines);
    }
}

// ---- Half-space ---------------------------------------------------------------------------------

namespace
{
// Dividing normal and constant by the same length leaves the plane where it was: normal (0, 2, 0)
// with constant 6 becomes (0, 1, 0) with 3. A zero normal is stored as given, which avoids
// dividing by zero.
void SetNormalisedPlane(NiPlaneEquation& kPlane, const NiPoint3& kNormal, float fConstant)
{
    float fLength = kNormal.Length();
    if (fLength > 0.0f)
        kPlane.Set(kNormal.Scale(1.0f / fLength), fConstant / fLength);
    else
        kPlane.Set(kNormal, fConstant);
}
} // namespace

NiHalfSpaceVolume::NiHalfSpaceVolume() { m_kPlane.Set(NiPoint3(0.0f, 1.0f, 0.0f), 0.0f); }

NiHalfSpaceVolume::NiHalfSpaceVolume(const NiPoint3& kPoint, const NiPoint3& kNormal) : m_kPoint(kPoint)
{
    // The constant is taken with the normal as passed in, because the helper divides both by its
    // length. Normalising the normal beforehand would also work, but normalising only one of the
    // two would shift the plane.
    SetNormalisedPlane(m_kPlane, kNormal, kPoint.Dot(kNormal));
}

void NiHalfSpaceVolume::LoadBinary(NiObjectStream& kStream)
{
    m_kPlane.m_kNormal.LoadBinary(kStream);
    kStream.ReadFloat(m_kPlane.m_fConstant);
    m_kPoint.LoadBinary(kStream);
}

void NiHalfSpaceVolume::SaveBinary(NiObjectStream& kStream) const
{
    NiBoundVolume::SaveBinary(kStream);
    m_kPlane.m_kNormal.SaveBinary(kStream);
    kStream.WriteFloat(m_kPlane.m_fConstant);
    m_kPoint.SaveBinary(kStream);
}

void NiHalfSpaceVolume::UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform)
{
    if (kModel.GetKind() != HALFSPACE_BV)
        return;
    const NiPlaneEquation& kPlane = static_cast<const NiHalfSpaceVolume&>(kModel).m_kPlane;
    NiPoint3 kNormal = kTransform.m_kRotate.TimesPoint(kPlane.m_kNormal);
    // For p' = s R p + t and n' = R n, the product n' . p' equals s (n . p) + n' . t, which gives
    // the new constant. With normal (0, 1, 0), constant 3, scale 2 and translation (0, 5, 0) it is
    // 2 * 3 + 5 = 11, just where a point at height 3 lands.
    m_kPlane.Set(kNormal, kTransform.m_fScale * kPlane.m_fConstant + kNormal.Dot(kTransform.m_kTranslate));
}

NiBoundVolume* NiHalfSpaceVolume::CreateTwin() const { return new NiHalfSpaceVolume; }

NiBoundVolume* NiHalfSpaceVolume::Clone() const
{
    NiHalfSpaceVolume* pkCopy = new NiHalfSpaceVolume;
    SetNormalisedPlane(pkCopy->m_kPlane, m_kPlane.m_kNormal, m_kPlane.m_fConstant);
    // Unlike CopyFrom, a clone takes the point along with the plane.
    pkCopy->m_kPoint = m_kPoint;
    return pkCopy;
}

void NiHalfSpaceVolume::CopyFrom(const NiBoundVolume& kOther)
{
    if (kOther.GetKind() != HALFSPACE_BV)
        return;
    const NiPlaneEquation& kPlane = static_cast<const NiHalfSpaceVolume&>(kOther).m_kPlane;
    SetNormalisedPlane(m_kPlane, kPlane.m_kNormal, kPlane.m_fConstant);
}

bool NiHalfSpaceVolume::IsEqual(const NiBoundVolume& kOther) const
{
    if (kOther.GetKind() != HALFSPACE_BV)
        return false;
    const NiPlaneEquation& kPlane = static_cast<const NiHalfSpaceVolume&>(kOther).m_kPlane;
    // The point is left out of the comparison, so half-spaces built from different points of one
    // plane can be equal.
    return m_kPlane.m_kNormal.Equals(kPlane.m_kNormal) && m_kPlane.m_fConstant == kPlane.m_fConstant;
}

void NiHalfSpaceVolume::AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const
{
    AddLine(kLines, FormatLine("%s = HALFSPACE_BV", pcLabel));
}

// ---- Readers and hooks --------------------------------------------------------------------------

void SetBoundVolumeReader(int32_t iKind, BoundVolumeReader pfnReader)
{
    // A kind outside the table is ignored. Passing null for a valid kind unregisters its reader.
    if (iKind >= 0 && iKind < NiBoundVolume::KIND_COUNT)
        g_apfnReaders[iKind] = pfnReader;
}

NiBoundVolume* ReadBoundVolume(NiObjectStream& kStream, uint32_t uiDepth)
{
    int32_t iKind = -1;
    // The range test guards the table index and also turns away -1, the kind NO_BV. The caller
    // must expect null here; AddChild simply drops it.
    if (!kStream.ReadInt32(iKind) || iKind < 0 || iKind >= NiBoundVolume::KIND_COUNT)
        return nullptr;
    BoundVolumeReader pfnReader = g_apfnReaders[iKind];
    if (pfnReader == nullptr)
        return nullptr;
    // The depth goes on unchanged, since only ReadUnionVolume adds a level.
    return pfnReader(kStream, uiDepth);
}

NiBoundVolume* ReadSphereVolume(NiObjectStream& kStream, uint32_t)
{
    NiSphereVolume* pkVolume = new NiSphereVolume;
    pkVolume->LoadBinary(kStream);
    return pkVolume;
}

NiBoundVolume* ReadBoxVolume(NiObjectStream& kStream, uint32_t)
{
    NiBoxVolume* pkVolume = new NiBoxVolume;
    pkVolume->LoadBinary(kStream);
    return pkVolume;
}

NiBoundVolume* ReadCapsuleVolume(NiObjectStream& kStream, uint32_t)
{
    NiCapsuleVolume* pkVolume = new NiCapsuleVolume;
    pkVolume->LoadBinary(kStream);
    return pkVolume;
}

// Converts the record into a sphere, so saving the result writes kind 0 and not kind 3.
NiBoundVolume* ReadLegacyVolume(NiObjectStream& kStream, uint32_t)
{
    NiPoint3 akPoint[3];
    float afValue[3] = {};
    // All three points and all three floats are read, although only the first point and the last
    // float are used, so that the stream ends up at the next record.
    for (NiPoint3& kPoint : akPoint)
        kPoint.LoadBinary(kStream);
    for (float& fValue : afValue)
        kStream.ReadFloat(fValue);
    return new NiSphereVolume(akPoint[0], afValue[2]);
}

NiBoundVolume* ReadUnionVolume(NiObjectStream& kStream, uint32_t uiDepth)
{
    // Limits the recursion between this function and ReadBoundVolume. Starting from depth 0,
    // unions at depths 0 to 15 are accepted and one at depth 16 marks the stream malformed; other
    // kinds may still sit at depth 16.
    if (uiDepth >= NiUnionVolume::kMaxDepth)
    {
        kStream.SetMalformed("bounding-volume unions nested too deeply");
        return nullptr;
    }
    int32_t iCount = 0;
    if (!kStream.ReadInt32(iCount) || iCount < 0)
        return nullptr;
    if (static_cast<uint32_t>(iCount) > NiUnionVolume::kMaxChildren ||
        !kStream.CheckReadCount(static_cast<uint32_t>(iCount), 4))
    {
        kStream.SetMalformed("bounding-volume union with too many children");
        return nullptr;
    }
    NiUnionVolume* pkUnion = new NiUnionVolume;
    // A child that comes back null is skipped by AddChild, so the union can hold fewer children
    // than the count states. Once the stream is malformed, the loop ends and the children gathered
    // so far are returned.
    for (int32_t i = 0; i < iCount && !kStream.IsMalformed(); ++i)
        pkUnion->AddChild(ReadBoundVolume(kStream, uiDepth + 1));
    return pkUnion;
}

NiBoundVolume* ReadHalfSpaceVolume(NiObjectStream& kStream, uint32_t)
{
    NiHalfSpaceVolume* pkVolume = new NiHalfSpaceVolume;
    pkVolume->LoadBinary(kStream);
    return pkVolume;
}

void SetBoundVolumeHooks(const BoundVolumeHooks& kHooks)
{
    g_kHooks = kHooks;
    // Clearing this hook frees the shared sphere, so pointers obtained earlier from
    // MakeTempSphereVolume must not be used afterwards. Resetting the pointer to null lets a later
    // call create the sphere anew.
    if (kHooks.pfnTempSphere == nullptr)
    {
        delete g_pkTempSphere;
        g_pkTempSphere = nullptr;
    }
}

NiSphereVolume* TempSphereVolumeFromBound(const NiSphereBound& kBound)
{
    return g_kHooks.pfnTempSphere ? g_kHooks.pfnTempSphere(kBound) : nullptr;
}

NiSphereVolume* NewSphereVolumeFromBound(const NiSphereBound& kBound)
{
    return g_kHooks.pfnNewSphere ? g_kHooks.pfnNewSphere(kBound) : nullptr;
}

NiBoxVolume* NewBoxVolumeFromPoints(uint16_t usCount, const NiPoint3* pkPoints)
{
    return g_kHooks.pfnNewBox ? g_kHooks.pfnNewBox(usCount, pkPoints) : nullptr;
}

NiSphereVolume* MakeTempSphereVolume(const NiSphereBound& kBound)
{
    // Allocated once and then reused, so two results are the same object: after a call with radius
    // 1 and another with radius 5, both pointers show 5. Copy the values, or use
    // MakeNewSphereVolume, to keep two at once.
    if (g_pkTempSphere == nullptr)
        g_pkTempSphere = new NiSphereVolume;
    g_pkTempSphere->m_kCenter = kBound.m_kCenter;
    g_pkTempSphere->m_fRadius = kBound.m_fRadius;
    return g_pkTempSphere;
}

NiSphereVolume* MakeNewSphereVolume(const NiSphereBound& kBound)
{
    return new NiSphereVolume(kBound.m_kCenter, kBound.m_fRadius);
}

NiBoxVolume* MakeBoxVolumeFromPoints(uint16_t usCount, const NiPoint3* pkPoints)
{
    // Fitting needs at least one point, so an empty or null array ends here with null. Otherwise
    // the caller owns the returned box.
    if (usCount == 0 || pkPoints == nullptr)
        return nullptr;
    return new NiBoxVolume(FitBoxToPoints(usCount, pkPoints));
}
