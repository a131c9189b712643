/*
 * Moves the rooms of a loaded scene file into a shared room group and folds link rooms into the
 * rooms they stand for. Build lets two visitors fill the room and link lists while the file's tree
 * is still whole, then hangs the listed rooms below the group, and only then merges the links, so
 * a link can also find a target from its own file. CreateRoomGroup has to come before Build, which
 * otherwise does nothing. Both lists are working space, empty again when Build returns.
 */
#include "client/world/portal/ScenePortalBuilder.h"

#include "client/app/helpers/FindNameTag.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/particle/NiPortal.h"
#include "engine/particle/NiRoom.h"
#include "engine/particle/NiRoomGroup.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The objects whose names contain a text; their subtrees are not entered.
class RoomNameCollector final : public NodeVisitor
{
public:
    RoomNameCollector(const char* pcName, std::vector<NiRefPtr<NiAVObject>>& rkFound)
        : m_pcName(pcName), m_rkFound(rkFound)
    {
    }
    int32_t Visit(NiAVObject* pkObject, void*) override
    {
        const char* pcName = pkObject->GetName();
        // Containment, not equality: the text "hall" also finds an object named "hall_02".
        if (!pcName || !std::strstr(pcName, m_pcName))
            return kContinue;
        m_rkFound.emplace_back(pkObject);
        return kSkip;
    }

private:
    const char* m_pcName;
    std::vector<NiRefPtr<NiAVObject>>& m_rkFound;
};

NiRoom* AsRoom(NiAVObject* pkObject)
{
    return IsKindOf(&NiRoom::ms_kTypeRecord, pkObject) ? static_cast<NiRoom*>(pkObject) : nullptr;
}
} // namespace

int32_t RoomCollector::Visit(NiAVObject* pkObject, void*)
{
    NiRoom* pkRoom = AsRoom(pkObject);
    if (!pkRoom)
        return kContinue;
    m_rkRooms.emplace_back(pkRoom);
    return kSkip;
}

int32_t LinkCollector::Visit(NiAVObject* pkObject, void*)
{
    if (!FindNameTag(pkObject, "#LINK"))
        return kContinue;
    NiRoom* pkRoom = AsRoom(pkObject->GetParent());
    // A room with two link nodes is merged once.
    if (pkRoom && std::none_of(m_rkLinks.begin(), m_rkLinks.end(),
                               [pkRoom](const NiRefPtr<NiRoom>& spRoom) { return spRoom.get() == pkRoom; }))
        m_rkLinks.emplace_back(pkRoom);
    return kSkip;
}

ScenePortalBuilder::ScenePortalBuilder() = default;

ScenePortalBuilder::~ScenePortalBuilder()
{
    Reset();
}

void ScenePortalBuilder::Reset()
{
    m_spRoomGroup = nullptr;
    m_kRooms.clear();
    m_kLinks.clear();
}

void ScenePortalBuilder::CreateRoomGroup()
{
    Reset();
    m_spRoomGroup = new NiRoomGroup();
}

void ScenePortalBuilder::Build(NiNode* pkSceneRoot)
{
    if (!m_spRoomGroup || !pkSceneRoot)
        return;
    // Keeps the root alive while it leaves its parent below.
    NiRefPtr<NiNode> spRoot(pkSceneRoot);
    LinkCollector kLinks(m_kLinks);
    kLinks.Traverse(pkSceneRoot, &NiAVObject::ms_kTypeRecord, nullptr);
    RoomCollector kRooms(m_kRooms);
    kRooms.Traverse(pkSceneRoot, &NiAVObject::ms_kTypeRecord, nullptr);
    if (m_kRooms.empty())
    {
        // A file without rooms stays where the world map put it; its links mean nothing.
        m_kLinks.clear();
        return;
    }
    NiNode* pkLastParent = nullptr;
    for (const NiRefPtr<NiRoom>& spRoom : m_kRooms)
    {
        // Read before AddRoom, which gives the room a new parent.
        pkLastParent = spRoom->GetParent();
        // The room keeps its place once it hangs below the group.
        NiTransform3D kWorld = spRoom->GetWorldTransform();
        // World values become local ones below, which keeps the place only while the group itself
        // adds no transform. A mirrored scale of -2 goes in as 2.
        kWorld.m_fScale = std::fabs(kWorld.m_fScale);
        spRoom->SetRotate(kWorld.m_kRotate);
        spRoom->SetTranslate(kWorld.m_kTranslate);
        spRoom->SetScale(kWorld.m_fScale);
        m_spRoomGroup->AddRoom(spRoom.get());
    }
    // The collectors append, so rooms left here would be taken again with the next file.
    m_kRooms.clear();
    // With rooms directly below the root, the last parent is the root itself and its parent the
    // node the root is taken from.
    if (pkLastParent && pkLastParent->GetParent())
        pkLastParent->GetParent()->DetachChild(pkSceneRoot);
    for (const NiRefPtr<NiRoom>& spLink : m_kLinks)
        MergeLinkRoom(spLink.get());
    m_kLinks.clear();
}

void ScenePortalBuilder::MergeLinkRoom(NiRoom* pkLink)
{
    NiRefPtr<NiRoom> spLink(pkLink);
    // The linking room leaves its parent and the group before the search below, because its own
    // name would otherwise match itself.
    if (NiNode* pkParent = pkLink->GetParent())
        pkParent->DetachChild(pkLink);
    m_spRoomGroup->RemoveRoom(pkLink);
    const char* pcName = pkLink->GetName();
    // strstr finds an empty text in every name, so a nameless linking room ends here, with nothing
    // handed over.
    if (!pcName || !pcName[0])
        return;
    std::vector<NiRefPtr<NiAVObject>> kFound;
    RoomNameCollector kCollector(pcName, kFound);
    kCollector.Traverse(m_spRoomGroup.get(), &NiAVObject::ms_kTypeRecord, nullptr);
    if (kFound.empty())
        return;
    // Several matches are only reported; the merge goes on with the first one the traversal met.
    if (kFound.size() >= 2)
        os::MessageBoxA(nullptr, "Same Name Room is ", "portal", os::kMbOk);
    NiRoom* pkTarget = AsRoom(kFound.front().get());
    if (!pkTarget)
        return;
    // Loops over a copy, so a change to the linking room's own list during the calls cannot upset
    // the iteration; the two loops below do the same.
    for (const NiRefPtr<NiPortal>& spPortal : std::vector<NiRefPtr<NiPortal>>(pkLink->GetOutPortals()))
        pkTarget->AddOutPortal(spPortal.get());
    // Portals of other rooms that led into the linking room now lead into the room it stands for.
    for (const NiRefPtr<NiPortal>& spPortal : std::vector<NiRefPtr<NiPortal>>(pkLink->GetInPortals()))
    {
        if (!spPortal)
            continue;
        spPortal->SetAdjoiner(pkTarget);
        pkTarget->AddInPortal(spPortal.get());
    }
    const NiTransform3D& kTarget = pkTarget->GetWorldTransform();
    // A world rotation is the parent's rotation times the local one, so the inverse of the
    // target's rotation turns a world rotation into one local to the target.
    const NiMatrix3x3 kInverse = kTarget.m_kRotate.Inverted();
    for (const NiRefPtr<NiAVObject>& spFixture : std::vector<NiRefPtr<NiAVObject>>(pkLink->GetFixtures()))
    {
        const NiTransform3D& kWorld = spFixture->GetWorldTransform();
        spFixture->SetRotate(kInverse.TimesMatrix(kWorld.m_kRotate));
        spFixture->SetTranslate(kWorld.m_kTranslate.Subtract(kTarget.m_kTranslate));
        // A target without scale leaves the fixture's own.
        const float fScale = kTarget.m_fScale != 0.0f ? kWorld.m_fScale / kTarget.m_fScale : kWorld.m_fScale;
        // A fixture of world scale 3 under a target of scale 2 gets 1.5.
        spFixture->SetScale(std::fabs(fScale));
        pkTarget->AddFixture(spFixture.get());
    }
}
