/*
 * Keeps a room's wall planes, portals and fixtures consistent through editing, moving, loading,
 * culling and saving. The lists are the authority: the editing methods change them and rebuild the
 * node's children from them. Loading runs in three steps: LoadBinary reads planes and queues
 * links, ResolveLinks takes the links back in the same order, and PostResolveLinks breaks
 * ownership cycles and converts old walls. Model planes are the stored form; UpdateWorldTransform
 * derives the world planes that Contains tests, so it has to run after a plane is added or moved.
 */
#include "engine/particle/NiRoom.h"

#include "engine/particle/NiRoomGroup.h"

#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>

namespace
{
// Files after 5.0.0.6 store wall planes; older ones link wall objects.
constexpr uint32_t kWallPlaneVersion = 0x05000006;
// Bytes of one stored plane: normal and constant.
constexpr uint32_t kPlaneBytes = 16;

// Compares by address, so two equal but separate objects both count as unlisted.
template <class T>
bool Listed(const std::vector<NiRefPtr<T>>& kList, const T* pkObject)
{
    return std::any_of(kList.begin(), kList.end(), [pkObject](const NiRefPtr<T>& spEntry) { return spEntry.get() == pkObject; });
}

// Reads a queued list of links into the list; entries of the wrong class make the file malformed
// and are dropped.
template <class T>
void ResolveList(NiObjectStream& kStream, std::vector<NiRefPtr<T>>& rkList, const char* pcWhat)
{
    const uint32_t uiCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // The link is taken from the queue before its class is checked, so a rejected entry does
        // not shift the ones after it. A null link is kept as a null entry, which is why the loops
        // over these lists test for null.
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject != nullptr && !IsKindOf(&T::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed(pcWhat);
            continue;
        }
        rkList.emplace_back(static_cast<T*>(pkObject));
    }
}

template <class T>
void SaveList(NiObjectStream& kStream, const std::vector<NiRefPtr<T>>& kList)
{
    // Null entries are written too, so that the count matches the number of links that follow.
    kStream.WriteUInt32(static_cast<uint32_t>(kList.size()));
    for (const NiRefPtr<T>& spEntry : kList)
        kStream.SaveLinkId(spEntry.get());
}

// Order matters: the same objects in another order are unequal. Two nulls at one index match;
// otherwise the objects are compared by content through IsEqual, not by address.
template <class T>
bool ListsEqual(const std::vector<NiRefPtr<T>>& kA, const std::vector<NiRefPtr<T>>& kB)
{
    if (kA.size() != kB.size())
        return false;
    for (size_t i = 0; i < kA.size(); ++i)
    {
        const T* pkA = kA[i].get();
        const T* pkB = kB[i].get();
        if ((pkA == nullptr) != (pkB == nullptr) || (pkA != nullptr && !pkA->IsEqual(pkB)))
            return false;
    }
    return true;
}

// Normal first, then constant: the order SavePlane writes and the 16 bytes that kPlaneBytes
// counts.
void LoadPlane(NiObjectStream& kStream, NiPlaneEquation& rkPlane)
{
    rkPlane.m_kNormal.LoadBinary(kStream);
    kStream.ReadFloat(rkPlane.m_fConstant);
}

void SavePlane(NiObjectStream& kStream, const NiPlaneEquation& kPlane)
{
    kPlane.m_kNormal.SaveBinary(kStream);
    kStream.WriteFloat(kPlane.m_fConstant);
}
} // namespace

// ---- NiOldWall ----------------------------------------------------------------------------------

NiObject* NiOldWall::CreateObject()
{
    return new NiOldWall;
}

void NiOldWall::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    LoadPlane(kStream, m_kPlane);
}

void NiOldWall::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    SavePlane(kStream, m_kPlane);
}

// ---- NiRoom -------------------------------------------------------------------------------------

NiRoom::NiRoom() = default;

NiRoom::~NiRoom()
{
    // Other owners can keep a portal alive after the room is gone, and its adjoiner is a plain
    // pointer, so it must be cleared while the in-portal list still exists.
    ForgetInPortals();
}

NiObject* NiRoom::CreateObject()
{
    return new NiRoom;
}

void NiRoom::ForgetInPortals()
{
    for (const NiRefPtr<NiPortal>& spPortal : m_kInPortals)
    {
        // A portal that has since been pointed at another room keeps that adjoiner.
        if (spPortal && spPortal->GetAdjoiner() == this)
            spPortal->SetAdjoiner(nullptr);
    }
}

void NiRoom::ListInPortal(NiPortal* pkPortal)
{
    if (pkPortal != nullptr && !Listed(m_kInPortals, pkPortal))
        m_kInPortals.emplace_back(pkPortal);
}

void NiRoom::AddOutPortal(NiPortal* pkPortal)
{
    if (pkPortal == nullptr || Listed(m_kOutPortals, pkPortal))
        return;
    m_kOutPortals.emplace_back(pkPortal);
    RebuildChildren();
}

// Only lists the portal. Its adjoiner is not set here, so the caller still has to call SetAdjoiner
// for the portal to lead into this room.
void NiRoom::AddInPortal(NiPortal* pkPortal)
{
    if (pkPortal == nullptr || Listed(m_kInPortals, pkPortal))
        return;
    m_kInPortals.emplace_back(pkPortal);
    RebuildChildren();
}

void NiRoom::AddFixture(NiAVObject* pkObject)
{
    // A fixture that is the room or holds it would keep the room alive forever.
    if (pkObject == nullptr || Listed(m_kFixtures, pkObject) || NiRoomLinksLeadTo(pkObject, this))
        return;
    m_kFixtures.emplace_back(pkObject);
    RebuildChildren();
}

NiRefPtr<NiAVObject> NiRoom::RemoveFixture(NiAVObject* pkObject)
{
    const auto kFound = std::find_if(m_kFixtures.begin(), m_kFixtures.end(),
                                     [pkObject](const NiRefPtr<NiAVObject>& spEntry) { return spEntry.get() == pkObject; });
    // The null test matters although the search has already run: a loaded list can hold null
    // entries, which a null argument would match.
    if (pkObject == nullptr || kFound == m_kFixtures.end())
        return nullptr;
    // Takes its own reference first, because the erase and the rebuild each drop one and could
    // otherwise free the object before it is returned.
    NiRefPtr<NiAVObject> spRemoved = *kFound;
    m_kFixtures.erase(kFound);
    RebuildChildren();
    return spRemoved;
}

// Fills only the model plane. Call UpdateWorldTransform before relying on Contains, which reads
// the world plane.
void NiRoom::AddWallPlane(const NiPlaneEquation& kModelPlane)
{
    NiWallPlane kWall;
    kWall.m_kModelPlane = kModelPlane;
    m_kWallPlanes.push_back(kWall);
}

// Also drops a child that was attached directly to the node and is in neither list. The lists hold
// their own references, so the listed objects survive the detaching.
void NiRoom::RebuildChildren()
{
    RemoveAllChildren();
    for (const NiRefPtr<NiPortal>& spPortal : m_kOutPortals)
        AttachChild(spPortal.get());
    for (const NiRefPtr<NiAVObject>& spFixture : m_kFixtures)
        AttachChild(spFixture.get());
}

bool NiRoom::Contains(const NiPoint3& kPoint) const
{
    for (const NiWallPlane& kWall : m_kWallPlanes)
    {
        // Signed distance along the inward normal. With normal (1,0,0) and constant 2, a point at
        // x = 5 gives 3 and is inside, x = 1 gives -1 and is outside, and x = 2 gives 0 and counts
        // as inside.
        if (kWall.m_kWorldPlane.m_kNormal.Dot(kPoint) - kWall.m_kWorldPlane.m_fConstant < 0.0f)
            return false;
    }
    return true;
}

// Empties m_kWalls as it goes, so a second call adds nothing. The local reference keeps each wall
// alive after it has left the list.
void NiRoom::ConvertWalls()
{
    while (!m_kWalls.empty())
    {
        NiRefPtr<NiAVObject> spWall = m_kWalls.front();
        m_kWalls.erase(m_kWalls.begin());
        if (!IsKindOf(&NiOldWall::ms_kTypeRecord, spWall.get()))
            continue;
        const NiOldWall* pkWall = static_cast<const NiOldWall*>(spWall.get());
        const NiTransform3D& kLocal = pkWall->GetLocalTransform();
        const NiPoint3 kNormal = kLocal.m_kRotate.TimesPoint(pkWall->m_kPlane.m_kNormal);
        NiPlaneEquation kPlane;
        // Carries the plane from the wall's space to the room's using the wall's local transform.
        // With no rotation, normal (1,0,0), constant 2, scale 3 and translation (10,0,0), the
        // constant becomes 10 + 3 * 2 = 16, which is where the point x = 2 lands.
        kPlane.Set(kNormal, kNormal.Dot(kLocal.m_kTranslate) + kLocal.m_fScale * pkWall->m_kPlane.m_fConstant);
        AddWallPlane(kPlane);
    }
}

void NiRoom::ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace)
{
    NiNode::ApplyTransform(kRotate, kTranslate, bInParentSpace);
    for (NiWallPlane& kWall : m_kWallPlanes)
    {
        const NiPoint3 kNormal = kRotate.TimesPoint(kWall.m_kModelPlane.m_kNormal);
        // Rotation leaves the constant unchanged; the move adds its length along the rotated
        // normal. Normal (1,0,0) with constant 2, unrotated and moved by (3,5,0), gets constant 5.
        // The world plane stays as it was until UpdateWorldTransform.
        kWall.m_kModelPlane.Set(kNormal, kWall.m_kModelPlane.m_fConstant + kNormal.Dot(kTranslate));
    }
}

void NiRoom::UpdateWorldTransform()
{
    // Must come first: the loop reads the m_kWorld that this call brings up to date.
    NiNode::UpdateWorldTransform();
    for (NiWallPlane& kWall : m_kWallPlanes)
    {
        const NiPoint3 kNormal = m_kWorld.m_kRotate.TimesPoint(kWall.m_kModelPlane.m_kNormal);
        kWall.m_kWorldPlane.Set(kNormal, m_kWorld.m_fScale * kWall.m_kModelPlane.m_fConstant +
                                             kNormal.Dot(m_kWorld.m_kTranslate));
    }
}

void NiRoom::OnVisible(NiSceneCuller* pkCuller)
{
    // Portals can form a loop back to this room. A nested call would save the in-portals'
    // switched-off state over the real one, and the outer call would then leave them all inactive.
    if (m_bCulling)
        return;
    m_bCulling = true;
    // Grows only, so later passes reuse the storage. Entries pair with m_kInPortals by index, so
    // that list must not change until the flags are restored.
    if (m_kSavedPortalFlags.size() < m_kInPortals.size())
        m_kSavedPortalFlags.resize(m_kInPortals.size());
    for (size_t i = 0; i < m_kInPortals.size(); ++i)
    {
        NiPortal* pkPortal = m_kInPortals[i].get();
        m_kSavedPortalFlags[i] = pkPortal && pkPortal->GetActive() ? 1 : 0;
        if (pkPortal)
            pkPortal->SetActive(false);
    }
    // Walks the lists rather than the node's children. An out-portal may lead the pass into
    // further rooms before this room's own fixtures are reached.
    for (const NiRefPtr<NiPortal>& spPortal : m_kOutPortals)
    {
        if (spPortal)
            spPortal->Cull(pkCuller);
    }
    for (const NiRefPtr<NiAVObject>& spFixture : m_kFixtures)
    {
        if (spFixture)
            spFixture->Cull(pkCuller);
    }
    for (size_t i = 0; i < m_kInPortals.size(); ++i)
    {
        if (NiPortal* pkPortal = m_kInPortals[i].get())
            pkPortal->SetActive(m_kSavedPortalFlags[i] != 0);
    }
    m_bCulling = false;
}

void NiRoom::LoadBinary(NiObjectStream& kStream)
{
    NiNode::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    if (kStream.GetFileVersion() > kWallPlaneVersion)
    {
        int32_t iCount = 0;
        kStream.ReadInt32(iCount);
        // The sign is tested before the cast, since -1 would turn into 4294967295. The count is
        // checked against the file before the resize, so a damaged value cannot cause a huge
        // allocation.
        if (iCount < 0 || !kStream.CheckReadCount(static_cast<uint32_t>(iCount), kPlaneBytes))
        {
            kStream.SetMalformed("NiRoom: wall-plane count beyond the file");
            return;
        }
        m_kWallPlanes.resize(static_cast<size_t>(iCount));
        for (NiWallPlane& kWall : m_kWallPlanes)
            LoadPlane(kStream, kWall.m_kModelPlane);
    }
    else
    {
        kStream.ReadLinkIdList(); // wall objects
    }
    // In-portals, out-portals, fixtures: ResolveLinks and SaveBinary must keep this order, as the
    // lists carry no names.
    kStream.ReadLinkIdList(); // in-portals
    kStream.ReadLinkIdList(); // out-portals
    kStream.ReadLinkIdList(); // fixtures
}

// Takes the queued links back in the order LoadBinary queued them, the base class first. The
// version test must match the one there, or the in-portals would be read from the walls' list.
void NiRoom::ResolveLinks(NiObjectStream& kStream)
{
    NiNode::ResolveLinks(kStream);
    if (kStream.GetFileVersion() <= kWallPlaneVersion)
        ResolveList(kStream, m_kWalls, "NiRoom: a wall is not a scene object");
    ResolveList(kStream, m_kInPortals, "NiRoom: an in-portal is not a portal");
    ResolveList(kStream, m_kOutPortals, "NiRoom: an out-portal is not a portal");
    ResolveList(kStream, m_kFixtures, "NiRoom: a fixture is not a scene object");
}

void NiRoom::PostResolveLinks(NiObjectStream& kStream)
{
    // After every link of the file: a fixture that is the room or holds it (a node above the
    // room, a group holding it, another room's fixture leading back) would keep the room alive
    // forever: it is dropped and the file is malformed.
    const auto kBack =
        std::remove_if(m_kFixtures.begin(), m_kFixtures.end(),
                       [this](const NiRefPtr<NiAVObject>& spFixture) { return NiRoomLinksLeadTo(spFixture.get(), this); });
    if (kBack != m_kFixtures.end())
    {
        kStream.SetMalformed("NiRoom: a fixture leads back to its room");
        m_kFixtures.erase(kBack, m_kFixtures.end());
    }
    // Runs even when a fixture has just been dropped. Files that store planes leave m_kWalls
    // empty, so nothing happens for them.
    ConvertWalls();
}

bool NiRoom::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiNode::RegisterForSave(kStream))
        return false;
    // SaveBinary writes links to these objects, so they have to be registered as well. In-portals
    // are not children of the room, so the base class does not reach them through it.
    for (const NiRefPtr<NiPortal>& spPortal : m_kInPortals)
    {
        if (spPortal)
            spPortal->RegisterForSave(kStream);
    }
    for (const NiRefPtr<NiPortal>& spPortal : m_kOutPortals)
    {
        if (spPortal)
            spPortal->RegisterForSave(kStream);
    }
    for (const NiRefPtr<NiAVObject>& spFixture : m_kFixtures)
    {
        if (spFixture)
            spFixture->RegisterForSave(kStream);
    }
    return true;
}

// Writes the layout that LoadBinary expects from files after 5.0.0.6. Walls still waiting in
// m_kWalls are not written, so ConvertWalls has to run first.
void NiRoom::SaveBinary(NiObjectStream& kStream)
{
    NiNode::SaveBinary(kStream);
    kStream.WriteInt32(static_cast<int32_t>(m_kWallPlanes.size()));
    for (const NiWallPlane& kWall : m_kWallPlanes)
        SavePlane(kStream, kWall.m_kModelPlane);
    SaveList(kStream, m_kInPortals);
    SaveList(kStream, m_kOutPortals);
    SaveList(kStream, m_kFixtures);
}

bool NiRoom::IsEqual(const NiObject* pkOther) const
{
    if (!NiNode::IsEqual(pkOther))
        return false;
    const NiRoom* pkRoom = static_cast<const NiRoom*>(pkOther);
    // Compares only what is saved: world planes and the culling state are left out. The cheap
    // plane checks come before the lists, whose objects are compared in depth.
    if (m_kWallPlanes.size() != pkRoom->m_kWallPlanes.size())
        return false;
    for (size_t i = 0; i < m_kWallPlanes.size(); ++i)
    {
        if (Float4Differs(m_kWallPlanes[i].m_kModelPlane, pkRoom->m_kWallPlanes[i].m_kModelPlane))
            return false;
    }
    return ListsEqual(m_kInPortals, pkRoom->m_kInPortals) && ListsEqual(m_kOutPortals, pkRoom->m_kOutPortals) &&
           ListsEqual(m_kFixtures, pkRoom->m_kFixtures);
}

void NiRoom::GetDebugLines(DebugLineArray& kLines) const
{
    NiNode::GetDebugLines(kLines);
    kLines.Add(ViewerStringUInt("m_kWallPlanes", static_cast<uint32_t>(m_kWallPlanes.size())));
    kLines.Add(ViewerStringUInt("m_kInPortals", static_cast<uint32_t>(m_kInPortals.size())));
    kLines.Add(ViewerStringUInt("m_kOutPortals", static_cast<uint32_t>(m_kOutPortals.size())));
    kLines.Add(ViewerStringUInt("m_kFixtures", static_cast<uint32_t>(m_kFixtures.size())));
}
