#pragma once
// Bounding volumes of the collision library: sphere, oriented box, capsule, union and half-space.
//
// Volumes are plain polymorphic objects (not reference-counted) with a fixed kind number that
// indexes the pair-routine tables; each has one owner (a collision record or a union) that
// deletes it. A record's world volume is the CreateTwin of its model volume, recomputed by
// UpdateWorld whenever the scene object's world transform changes. Main thread only.
#include "engine/collision/NiCollisionDistance.h"
#include "engine/core/math/NiPlaneEquation.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <memory>
#include <vector>

class DebugLineArray;
class NiObjectStream;
class NiSphereBound;
class NiTransform3D;

class NiBoundVolume
{
public:
    enum Kind : int32_t
    {
        NO_BV = -1,
        SPHERE_BV = 0,
        BOX_BV = 1,
        CAPSULE_BV = 2,
        LEGACY_BV = 3, // stream records only; they load as spheres
        UNION_BV = 4,
        HALFSPACE_BV = 5,
        KIND_COUNT = 6
    };

    NiBoundVolume() = default;
    NiBoundVolume(const NiBoundVolume&) = delete;
    NiBoundVolume& operator=(const NiBoundVolume&) = delete;
    virtual ~NiBoundVolume();

    // Reads the fields after the kind (ReadBoundVolume has read the kind). Nothing here.
    virtual void LoadBinary(NiObjectStream& kStream);
    // Writes the 4-byte kind; each kind then writes its fields.
    virtual void SaveBinary(NiObjectStream& kStream) const;
    virtual int32_t GetKind() const { return NO_BV; }
    // The child of a union that last reported a contact; 0 for every other kind.
    virtual int32_t GetHitChild() const { return 0; }
    // This volume becomes kModel carried through the transform (p -> s R p + t).
    virtual void UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform) = 0;
    // A new volume of the same structure with default values.
    virtual NiBoundVolume* CreateTwin() const = 0;
    virtual NiBoundVolume* Clone() const = 0;
    virtual void CopyFrom(const NiBoundVolume& kOther) = 0;
    virtual bool IsEqual(const NiBoundVolume& kOther) const = 0;
    bool Differs(const NiBoundVolume& kOther) const { return !IsEqual(kOther); }
    // "label = KIND" and the kind's own lines.
    virtual void AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const = 0;
};

class NiSphereVolume : public NiBoundVolume
{
public:
    NiSphereVolume() = default;
    NiSphereVolume(const NiPoint3& kCenter, float fRadius) : m_kCenter(kCenter), m_fRadius(fRadius) {}

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) const override;
    int32_t GetKind() const override { return SPHERE_BV; }
    void UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform) override;
    NiBoundVolume* CreateTwin() const override;
    NiBoundVolume* Clone() const override;
    void CopyFrom(const NiBoundVolume& kOther) override;
    bool IsEqual(const NiBoundVolume& kOther) const override;
    void AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const override;

    NiPoint3 m_kCenter;
    float m_fRadius = 1.0f;
};

class NiBoxVolume : public NiBoundVolume
{
public:
    NiBoxVolume() = default;
    NiBoxVolume(const float afExtent[3], const NiPoint3& kCenter, const NiPoint3& kAxis0, const NiPoint3& kAxis1,
                const NiPoint3& kAxis2);
    explicit NiBoxVolume(const NiOrientedBox& kBox) : m_kBox(kBox) {}

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) const override;
    int32_t GetKind() const override { return BOX_BV; }
    void UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform) override;
    NiBoundVolume* CreateTwin() const override;
    NiBoundVolume* Clone() const override;
    void CopyFrom(const NiBoundVolume& kOther) override;
    bool IsEqual(const NiBoundVolume& kOther) const override;
    void AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const override;

    NiOrientedBox m_kBox;
};

class NiCapsuleVolume : public NiBoundVolume
{
public:
    NiCapsuleVolume() { UpdateSegment(); }
    NiCapsuleVolume(float fRadius, float fExtent, const NiPoint3& kCenter, const NiPoint3& kAxis);

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) const override;
    int32_t GetKind() const override { return CAPSULE_BV; }
    void UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform) override;
    NiBoundVolume* CreateTwin() const override;
    NiBoundVolume* Clone() const override;
    void CopyFrom(const NiBoundVolume& kOther) override;
    bool IsEqual(const NiBoundVolume& kOther) const override;
    void AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const override;

    // Segment origin = centre - (extent - radius) axis, direction = 2 (extent - radius) axis.
    void UpdateSegment();

    NiPoint3 m_kCenter;
    NiPoint3 m_kAxis = NiPoint3(1.0f, 0.0f, 0.0f);
    float m_fExtent = 1.0f; // half the whole length, end caps included
    NiCapsuleShape m_kCapsule; // the derived segment and the radius
};

class NiUnionVolume : public NiBoundVolume
{
public:
    NiUnionVolume() = default;

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) const override;
    int32_t GetKind() const override { return UNION_BV; }
    int32_t GetHitChild() const override { return m_iHitChild; }
    void UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform) override;
    NiBoundVolume* CreateTwin() const override;
    NiBoundVolume* Clone() const override;
    void CopyFrom(const NiBoundVolume& kOther) override;
    bool IsEqual(const NiBoundVolume& kOther) const override;
    void AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const override;

    // Takes ownership; null and a child already held are ignored.
    void AddChild(NiBoundVolume* pkChild);
    uint32_t GetChildCount() const { return static_cast<uint32_t>(m_kChildren.size()); }
    NiBoundVolume* GetChild(uint32_t uiIndex) const
    {
        return uiIndex < m_kChildren.size() ? m_kChildren[uiIndex].get() : nullptr;
    }
    void SetHitChild(int32_t iIndex) { m_iHitChild = iIndex; }

    // Nesting and child-count limits of unions read from files.
    static constexpr uint32_t kMaxDepth = 16;
    static constexpr uint32_t kMaxChildren = 4096;

private:
    std::vector<std::unique_ptr<NiBoundVolume>> m_kChildren;
    int32_t m_iHitChild = 0;
};

class NiHalfSpaceVolume : public NiBoundVolume
{
public:
    // Point 0, normal (0, 1, 0), constant 0.
    NiHalfSpaceVolume();
    // The plane through the point with the normalised normal.
    NiHalfSpaceVolume(const NiPoint3& kPoint, const NiPoint3& kNormal);

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) const override;
    int32_t GetKind() const override { return HALFSPACE_BV; }
    void UpdateWorld(const NiBoundVolume& kModel, const NiTransform3D& kTransform) override;
    NiBoundVolume* CreateTwin() const override;
    NiBoundVolume* Clone() const override;
    // The plane only (re-normalised); the point stays.
    void CopyFrom(const NiBoundVolume& kOther) override;
    bool IsEqual(const NiBoundVolume& kOther) const override;
    void AddViewerLines(const char* pcLabel, DebugLineArray& kLines) const override;

    // The solid is {x : normal . x >= constant}.
    NiPlaneEquation m_kPlane;
    NiPoint3 m_kPoint;
};

// Reads a 4-byte kind and the kind's record through the registered readers; null for a kind
// outside 0 to 5, an unregistered reader or a union nested deeper than the limit.
NiBoundVolume* ReadBoundVolume(NiObjectStream& kStream, uint32_t uiDepth = 0);

// The create-and-read functions by kind, installed by the library start-up.
using BoundVolumeReader = NiBoundVolume* (*)(NiObjectStream& kStream, uint32_t uiDepth);
void SetBoundVolumeReader(int32_t iKind, BoundVolumeReader pfnReader);
NiBoundVolume* ReadSphereVolume(NiObjectStream& kStream, uint32_t uiDepth);
NiBoundVolume* ReadBoxVolume(NiObjectStream& kStream, uint32_t uiDepth);
NiBoundVolume* ReadCapsuleVolume(NiObjectStream& kStream, uint32_t uiDepth);
// Kind 3: three points and three floats; a sphere at the first point with the third float as
// its radius.
NiBoundVolume* ReadLegacyVolume(NiObjectStream& kStream, uint32_t uiDepth);
NiBoundVolume* ReadUnionVolume(NiObjectStream& kStream, uint32_t uiDepth);
NiBoundVolume* ReadHalfSpaceVolume(NiObjectStream& kStream, uint32_t uiDepth);

// Factory hooks (set by the library start-up; null after shut-down).
struct BoundVolumeHooks
{
    NiSphereVolume* (*pfnTempSphere)(const NiSphereBound& kBound) = nullptr;
    NiSphereVolume* (*pfnNewSphere)(const NiSphereBound& kBound) = nullptr;
    NiBoxVolume* (*pfnNewBox)(uint16_t usCount, const NiPoint3* pkPoints) = nullptr;
};
void SetBoundVolumeHooks(const BoundVolumeHooks& kHooks);
// One shared sphere the library keeps (the caller must not delete it; the next call overwrites
// it); null when the library is not started.
NiSphereVolume* TempSphereVolumeFromBound(const NiSphereBound& kBound);
// A new sphere owned by the caller; null when the library is not started.
NiSphereVolume* NewSphereVolumeFromBound(const NiSphereBound& kBound);
// A new box fitted to the points; null for no points or when the library is not started.
NiBoxVolume* NewBoxVolumeFromPoints(uint16_t usCount, const NiPoint3* pkPoints);

// The hook implementations the library installs.
NiSphereVolume* MakeTempSphereVolume(const NiSphereBound& kBound);
NiSphereVolume* MakeNewSphereVolume(const NiSphereBound& kBound);
NiBoxVolume* MakeBoxVolumeFromPoints(uint16_t usCount, const NiPoint3* pkPoints);
