#pragma once
// NiRoomGroup: the rooms of an indoor scene and an optional shell (drawn when the camera is in
// no room). Its visibility step finds the camera's room (the last one first) and culls through
// that room's portals with its own portal culler, which appends each geometry once per pass.
// Culling thread only.
#include "engine/core/containers/NiHashMap.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/particle/NiRoom.h"

#include <vector>

class NiPortalCuller : public NiSceneCuller
{
public:
    // No target set; every visible geometry goes through AppendVisible.
    NiPortalCuller();

    // Empties the visited set, then culls the scene into the set.
    void Process(NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleSet* pkVisibleSet) override;
    // Appends the geometry to the target set unless this pass appended it already.
    void AppendVisible(NiGeometry* pkGeometry) override;

    uint32_t GetVisitedCount() const { return m_kVisited.GetCount(); }

private:
    NiHashMap<NiGeometry*, bool> m_kVisited;
};

// Whether the object is the target or holds it through the counted links of scenes with rooms:
// node children, room fixtures, room-group shells and rooms. Each object is visited once.
bool NiRoomLinksLeadTo(const NiAVObject* pkFrom, const NiAVObject* pkTarget);

class NiRoomGroup : public NiNode
{
    NI_DECLARE_TYPE_RECORD(NiRoomGroup, NiNode)

public:
    NiRoomGroup();
    ~NiRoomGroup() override;
    static NiObject* CreateObject();

    // Nothing when present; otherwise added at the head of the list, children rebuilt.
    void AddRoom(NiRoom* pkRoom);
    // Removes the room (children rebuilt; its in-portals forget it) and answers it; null when
    // it is not in the group.
    NiRefPtr<NiRoom> RemoveRoom(NiRoom* pkRoom);
    // The first room in list order that contains the point, or null.
    NiRefPtr<NiRoom> FindRoom(const NiPoint3& kPoint) const;
    // Detaches every child, then attaches the shell (when set) and the rooms in list order.
    void RebuildChildren();

    void SetShell(NiAVObject* pkShell);
    NiAVObject* GetShell() const { return m_spShell.get(); }
    const std::vector<NiRefPtr<NiRoom>>& GetRooms() const { return m_kRooms; }
    NiRoom* GetLastRoom() const { return m_spLastRoom.get(); }
    NiPortalCuller& GetPortalCuller() { return m_kPortalCuller; }

    void OnVisible(NiSceneCuller* pkCuller) override;

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // After every link: a shell or a room that is the group or leads back to it makes the file
    // malformed and is dropped.
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    NiRefPtr<NiAVObject> m_spShell;
    std::vector<NiRefPtr<NiRoom>> m_kRooms;
    NiRefPtr<NiRoom> m_spLastRoom;
    NiPortalCuller m_kPortalCuller;
};
