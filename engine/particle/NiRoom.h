#pragma once
// Rooms and walls of indoor scenes. A room is a convex space bounded by wall planes whose normals
// point inwards; its out-portals lead to the neighbouring rooms and its fixtures are its contents
// (both are its children, rebuilt from the lists after every change). In-portals are the
// neighbours' portals that lead into it. Culling thread only.
#include "engine/core/math/NiPlaneEquation.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPortal.h"

#include <cstdint>
#include <memory>
#include <vector>

// A wall node of old scene files: a plane in the wall's own space, which its room turns into one
// of its wall planes after loading. Its record carries the file's class name "NiWall", so a saved
// wall loads again.
class NiOldWall : public NiNode
{
public:
    static constexpr NiTypeRecord ms_kTypeRecord{"NiWall", &NiNode::ms_kTypeRecord};
    const NiTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

    NiOldWall() = default;
    static NiObject* CreateObject();

    NiPlaneEquation m_kPlane;

    void LoadBinary(NiObjectStream& kStream) override;
    // Writes the plane after the node, so that a saved wall loads again.
    void SaveBinary(NiObjectStream& kStream) override;
};

// One bounding plane of a room: in the room's frame and in world space.
struct NiWallPlane
{
    NiPlaneEquation m_kModelPlane;
    NiPlaneEquation m_kWorldPlane;
};

class NiRoom : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NiRoom, NiNode)

public:
    NiRoom();
    // Frees the wall planes, empties the lists and forgets this room in its in-portals.
    ~NiRoom() override;
    static NiObject* CreateObject();

    // Nothing when already listed; otherwise appended and the children rebuilt.
    void AddOutPortal(NiPortal* pkPortal);
    void AddInPortal(NiPortal* pkPortal);
    // Removes a fixture (children rebuilt) and answers it; null when it is not one.
    NiRefPtr<NiAVObject> RemoveFixture(NiAVObject* pkObject);
    // Nothing when already listed, or when the object is this room or holds it.
    void AddFixture(NiAVObject* pkObject);
    void AddWallPlane(const NiPlaneEquation& kModelPlane);
    // Detaches every child, then attaches the out-portals and the fixtures in list order.
    void RebuildChildren();

    // True when the point is on the inner side of every wall plane (or on it); a room without
    // walls contains every point.
    bool Contains(const NiPoint3& kPoint) const;

    const std::vector<NiWallPlane>& GetWallPlanes() const { return m_kWallPlanes; }
    const std::vector<NiRefPtr<NiPortal>>& GetInPortals() const { return m_kInPortals; }
    const std::vector<NiRefPtr<NiPortal>>& GetOutPortals() const { return m_kOutPortals; }
    const std::vector<NiRefPtr<NiAVObject>>& GetFixtures() const { return m_kFixtures; }
    // Clears the adjoiner of every in-portal that names this room.
    void ForgetInPortals();
    // Lists a portal that leads here among the in-portals (children untouched), so that the
    // room clears its adjoiner when it goes; nothing when already listed.
    void ListInPortal(NiPortal* pkPortal);

    // A wall object linked by an old file; ConvertWalls turns it into a wall plane.
    void AddLinkedWall(NiAVObject* pkWall) { m_kWalls.emplace_back(pkWall); }
    // Turns the linked walls of old files into wall planes (other objects are dropped).
    void ConvertWalls();

    void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace) override;
    void UpdateWorldTransform() override;
    // Culls the out-portals and fixtures with the in-portals switched off, so that the pass does
    // not come straight back; the portals' active bits are restored afterwards.
    void OnVisible(NiSceneCuller* pkCuller) override;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops the fixtures that lead back to the room (the file is then malformed), then converts
    // the walls.
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    std::vector<NiRefPtr<NiAVObject>> m_kWalls;
    std::vector<NiWallPlane> m_kWallPlanes;
    std::vector<NiRefPtr<NiPortal>> m_kInPortals;
    std::vector<uint8_t> m_kSavedPortalFlags;
    std::vector<NiRefPtr<NiPortal>> m_kOutPortals;
    std::vector<NiRefPtr<NiAVObject>> m_kFixtures;
    bool m_bCulling = false;
};
