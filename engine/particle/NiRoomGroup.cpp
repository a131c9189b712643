/*
 * Finds the room that holds the camera and culls the scene outwards from it, falling back to the
 * shell or the last room when the eye is in none. The group's own portal culler runs the inner
 * pass and puts its results in the outer culler's visible set. m_spLastRoom carries the answer
 * from one pass to the next, so the search usually ends at once. Counted references never free a
 * cycle, so NiRoomLinksLeadTo, which NiRoom uses too, finds links that lead back to their owner.
 */
#include "engine/particle/NiRoomGroup.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// Files after 4.1.0.7 list the rooms tail first, so each loaded room goes to the head.
constexpr uint32_t kRoomHeadOrderVersion = 0x04010007;
} // namespace

// ---- NiPortalCuller -----------------------------------------------------------------------------

NiPortalCuller::NiPortalCuller() : NiSceneCuller(nullptr, 1), m_kVisited(37) {}

void NiPortalCuller::Process(NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleSet* pkVisibleSet)
{
    // Without this, geometry seen in the previous pass would count as already added and go missing
    // from this one.
    m_kVisited.RemoveAll();
    NiSceneCuller::Process(pkCamera, pkScene, pkVisibleSet);
}

// Several portals can show the same geometry; only the first arrival in a pass is added. The
// decision rests on GetAt's return value, while bSeen merely receives the stored value.
void NiPortalCuller::AppendVisible(NiGeometry* pkGeometry)
{
    bool bSeen = false;
    if (pkGeometry == nullptr || m_kVisited.GetAt(pkGeometry, bSeen))
        return;
    m_kVisited.SetAt(pkGeometry, true);
    if (m_pkVisibleSet != nullptr)
        m_pkVisibleSet->Add(pkGeometry);
}

// ---- NiRoomGroup --------------------------------------------------------------------------------

NiRoomGroup::NiRoomGroup() = default;

NiRoomGroup::~NiRoomGroup() = default;

NiObject* NiRoomGroup::CreateObject()
{
    return new NiRoomGroup;
}

void NiRoomGroup::AddRoom(NiRoom* pkRoom)
{
    if (pkRoom == nullptr ||
        std::any_of(m_kRooms.begin(), m_kRooms.end(), [pkRoom](const NiRefPtr<NiRoom>& spRoom) { return spRoom.get() == pkRoom; }))
        return;
    // New rooms go to the head: adding A, B and C gives C, B, A. FindRoom searches in that order,
    // so where rooms overlap the one added last wins.
    m_kRooms.insert(m_kRooms.begin(), NiRefPtr<NiRoom>(pkRoom));
    RebuildChildren();
}

NiRefPtr<NiRoom> NiRoomGroup::RemoveRoom(NiRoom* pkRoom)
{
    const auto kFound = std::find_if(m_kRooms.begin(), m_kRooms.end(),
                                     [pkRoom](const NiRefPtr<NiRoom>& spRoom) { return spRoom.get() == pkRoom; });
    if (pkRoom == nullptr || kFound == m_kRooms.end())
        return nullptr;
    // Holds the room through the steps below, each of which may drop a reference to it.
    NiRefPtr<NiRoom> spRemoved = *kFound;
    m_kRooms.erase(kFound);
    // Otherwise OnVisible could go on starting from a room that is no longer in the group.
    if (m_spLastRoom.get() == pkRoom)
        m_spLastRoom = nullptr;
    // The portals of the rooms left behind no longer lead there.
    spRemoved->ForgetInPortals();
    RebuildChildren();
    return spRemoved;
}

// Takes a world-space point, as Contains tests world planes, and returns the first match in list
// order. A point on a shared wall lies in both rooms, and a room without walls hides those listed
// after it.
NiRefPtr<NiRoom> NiRoomGroup::FindRoom(const NiPoint3& kPoint) const
{
    for (const NiRefPtr<NiRoom>& spRoom : m_kRooms)
    {
        if (spRoom && spRoom->Contains(kPoint))
            return spRoom;
    }
    return nullptr;
}

// Shell first, then the rooms in list order. As in NiRoom, a child attached directly to the node
// is lost here.
void NiRoomGroup::RebuildChildren()
{
    RemoveAllChildren();
    if (m_spShell)
        AttachChild(m_spShell.get());
    for (const NiRefPtr<NiRoom>& spRoom : m_kRooms)
        AttachChild(spRoom.get());
}

void NiRoomGroup::SetShell(NiAVObject* pkShell)
{
    m_spShell = pkShell;
    RebuildChildren();
}

void NiRoomGroup::OnVisible(NiSceneCuller* pkCuller)
{
    NiCamera* pkCamera = pkCuller->GetCamera();
    if (pkCamera == nullptr)
        return;
    const NiPoint3& kEye = pkCamera->GetWorldLocation();
    // The last room is tried first. This saves the search in most passes and, where rooms overlap,
    // keeps the eye in the same room until it really leaves it.
    NiRefPtr<NiRoom> spRoom = m_spLastRoom && m_spLastRoom->Contains(kEye) ? m_spLastRoom : FindRoom(kEye);
    if (spRoom)
    {
        m_spLastRoom = spRoom;
        // The pass through the rooms fills the outer culler's set, each geometry once.
        m_kPortalCuller.Process(pkCamera, spRoom.get(), pkCuller->GetVisibleSet());
        return;
    }
    // The eye is in no room. With a shell, the shell is culled and the last room forgotten, so the
    // next pass searches afresh. Without one, the last room is culled again, so a camera that
    // slips just through a wall still shows something. Both use the outer culler directly, not the
    // portal culler.
    if (m_spShell)
    {
        m_spLastRoom = nullptr;
        m_spShell->Cull(pkCuller);
        return;
    }
    if (m_spLastRoom)
        m_spLastRoom->Cull(pkCuller);
}

void NiRoomGroup::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    // ResolveLinks takes the shell and then the rooms from the queue, so this order is fixed.
    kStream.ReadLinkId();     // shell
    kStream.ReadLinkIdList(); // rooms
}

void NiRoomGroup::ResolveLinks(NiObjectStream& kStream)
{
    NiNode::ResolveLinks(kStream);
    NiObject* pkShell = kStream.GetObjectFromLinkId();
    if (pkShell != nullptr && !IsKindOf(&NiAVObject::ms_kTypeRecord, pkShell))
    {
        kStream.SetMalformed("NiRoomGroup: the shell is not a scene object");
        // Cleared before the cast below, which does no check of its own.
        pkShell = nullptr;
    }
    m_spShell = static_cast<NiAVObject*>(pkShell);
    const bool bHeadFirst = kStream.GetFileVersion() > kRoomHeadOrderVersion;
    const uint32_t uiCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        // Null links are skipped here, whereas NiRoom keeps them in its lists.
        if (pkObject == nullptr)
            continue;
        if (!IsKindOf(&NiRoom::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("NiRoomGroup: a room is not a room");
            continue;
        }
        NiRefPtr<NiRoom> spRoom(static_cast<NiRoom*>(pkObject));
        // Restores the order in memory: a file listing A, B, C becomes C, B, A. Older files
        // already list the head first and are appended as they stand.
        if (bHeadFirst)
            m_kRooms.insert(m_kRooms.begin(), spRoom);
        else
            m_kRooms.push_back(spRoom);
    }
}

// Depth-first search over owning links; true also when both arguments are the same object. A
// portal's adjoiner is not followed, since it is not counted and cannot keep a room alive.
bool NiRoomLinksLeadTo(const NiAVObject* pkFrom, const NiAVObject* pkTarget)
{
    // Without recursion: a file can nest objects deeply.
    std::vector<const NiAVObject*> kPending{pkFrom};
    std::unordered_set<const NiAVObject*> kSeen;
    while (!kPending.empty())
    {
        const NiAVObject* pkObject = kPending.back();
        kPending.pop_back();
        if (pkObject == nullptr)
            continue;
        if (pkObject == pkTarget)
            return true;
        // Expands each object once. Without this, a loop that does not pass through the target
        // would never end.
        if (!kSeen.insert(pkObject).second)
            continue;
        if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        {
            const NiNode* pkNode = static_cast<const NiNode*>(pkObject);
            for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
                kPending.push_back(pkNode->GetAt(i));
        }
        // Not an alternative to the node case: a room is a node as well, and both apply. Loading
        // fills the fixture and room lists without rebuilding the children, so the children alone
        // could miss a link.
        if (IsKindOf(&NiRoom::ms_kTypeRecord, pkObject))
        {
            for (const NiRefPtr<NiAVObject>& spFixture : static_cast<const NiRoom*>(pkObject)->GetFixtures())
                kPending.push_back(spFixture.get());
        }
        if (IsKindOf(&NiRoomGroup::ms_kTypeRecord, pkObject))
        {
            const NiRoomGroup* pkGroup = static_cast<const NiRoomGroup*>(pkObject);
            // May be null; the test at the top of the loop discards it.
            kPending.push_back(pkGroup->GetShell());
            for (const NiRefPtr<NiRoom>& spRoom : pkGroup->GetRooms())
                kPending.push_back(spRoom.get());
        }
    }
    return false;
}

void NiRoomGroup::PostResolveLinks(NiObjectStream& kStream)
{
    NiNode::PostResolveLinks(kStream);
    // A shell or a room that is the group or holds it (through nodes, room fixtures or other
    // groups) would keep the group alive forever: it is dropped and the file is malformed.
    if (m_spShell && NiRoomLinksLeadTo(m_spShell.get(), this))
    {
        kStream.SetMalformed("NiRoomGroup: the shell leads back to its group");
        m_spShell = nullptr;
    }
    const auto kBack = std::remove_if(m_kRooms.begin(), m_kRooms.end(), [this](const NiRefPtr<NiRoom>& spRoom) {
        // The walk returns as soon as it reaches this group and never expands it, so it does not
        // read m_kRooms while remove_if is shifting the entries.
        return NiRoomLinksLeadTo(spRoom.get(), this);
    });
    if (kBack != m_kRooms.end())
    {
        kStream.SetMalformed("NiRoomGroup: a room leads back to its group");
        m_kRooms.erase(kBack, m_kRooms.end());
    }
}

bool NiRoomGroup::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiNode::RegisterForSave(kStream))
        return false;
    // SaveBinary writes links to the shell and the rooms, so they must be registered even when
    // they are not attached as children.
    if (m_spShell)
        m_spShell->RegisterForSave(kStream);
    for (const NiRefPtr<NiRoom>& spRoom : m_kRooms)
    {
        if (spRoom)
            spRoom->RegisterForSave(kStream);
    }
    return true;
}

void NiRoomGroup::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    kStream.SaveLinkId(m_spShell.get());
    kStream.WriteUInt32(static_cast<uint32_t>(m_kRooms.size()));
    // Tail first, the reverse of memory: C, B, A is written as A, B, C, and the head insertion in
    // ResolveLinks turns it back.
    for (auto kIt = m_kRooms.rbegin(); kIt != m_kRooms.rend(); ++kIt)
        kStream.SaveLinkId(kIt->get());
}

bool NiRoomGroup::IsEqual(const NiObject* pkOther) const
{
    if (!NiNode::IsEqual(pkOther))
        return false;
    const NiRoomGroup* pkGroup = static_cast<const NiRoomGroup*>(pkOther);
    const NiAVObject* pkShell = m_spShell.get();
    const NiAVObject* pkOtherShell = pkGroup->m_spShell.get();
    if ((pkShell == nullptr) != (pkOtherShell == nullptr) || (pkShell != nullptr && !pkShell->IsEqual(pkOtherShell)))
        return false;
    // Rooms are compared pairwise, so the same rooms in another order are unequal. m_spLastRoom is
    // left out, as it only reflects where the camera was.
    if (m_kRooms.size() != pkGroup->m_kRooms.size())
        return false;
    for (size_t i = 0; i < m_kRooms.size(); ++i)
    {
        const NiRoom* pkA = m_kRooms[i].get();
        const NiRoom* pkB = pkGroup->m_kRooms[i].get();
        if ((pkA == nullptr) != (pkB == nullptr) || (pkA != nullptr && !pkA->IsEqual(pkB)))
            return false;
    }
    return true;
}

void NiRoomGroup::GetDebugLines(DebugLineArray& kLines) const
{
    NiNode::GetDebugLines(kLines);
    kLines.Add(ViewerStringUInt("m_kRooms", static_cast<uint32_t>(m_kRooms.size())));
    kLines.Add(ViewerStringBool("m_spShell", m_spShell != nullptr));
}
