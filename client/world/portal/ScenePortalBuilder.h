#pragma once
// ScenePortalBuilder: gathers the rooms of every scene file a zone loads into one room group.
// Build takes the rooms found in one file (nested rooms are not searched) into the group, keeping
// their places, and merges each room that holds a "#LINK" node into the room of the same name
// already in the group: its portals and fixtures move there (fixtures keep their places) and the
// linking room itself is dropped. The world map owns one builder; CreateRoomGroup starts a zone,
// Reset forgets it. Main thread only.
#include "client/app/helpers/NodeVisitor.h"
#include "engine/core/object/NiRefPtr.h"

#include <vector>

class NiAVObject;
class NiNode;
class NiRoom;
class NiRoomGroup;

class ScenePortalBuilder
{
public:
    ScenePortalBuilder();
    ~ScenePortalBuilder();
    ScenePortalBuilder(const ScenePortalBuilder&) = delete;
    ScenePortalBuilder& operator=(const ScenePortalBuilder&) = delete;

    // Releases the room group and empties both lists.
    void Reset();
    // Reset, then a new empty room group.
    void CreateRoomGroup();
    // Takes the rooms of one loaded scene file (see above); without a room group or a root
    // nothing happens. When the rooms were the root's direct children the root leaves its parent.
    void Build(NiNode* pkSceneRoot);

    NiRoomGroup* GetRoomGroup() const { return m_spRoomGroup.get(); }

private:
    void MergeLinkRoom(NiRoom* pkLink);

    NiRefPtr<NiRoomGroup> m_spRoomGroup;
    std::vector<NiRefPtr<NiRoom>> m_kRooms;
    std::vector<NiRefPtr<NiRoom>> m_kLinks;
};

// Appends every room below a node to the list and does not enter it.
class RoomCollector final : public NodeVisitor
{
public:
    explicit RoomCollector(std::vector<NiRefPtr<NiRoom>>& rkRooms) : m_rkRooms(rkRooms) {}
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override;

private:
    std::vector<NiRefPtr<NiRoom>>& m_rkRooms;
};

// Appends the room parent of every "#LINK" object to the list (once) and does not enter it.
class LinkCollector final : public NodeVisitor
{
public:
    explicit LinkCollector(std::vector<NiRefPtr<NiRoom>>& rkLinks) : m_rkLinks(rkLinks) {}
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override;

private:
    std::vector<NiRefPtr<NiRoom>>& m_rkLinks;
};
