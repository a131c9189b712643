/*
 * Switches the floor, wall and roof of a loaded room between their two variants and gathers the
 * matching collision nodes under a separate root. Apply works through the parts in order, culling
 * one variant and moving the other's collision nodes, then handles the blocks and finally
 * refreshes the collision root. Nodes are found purely by numbered names, so the scene's numbering
 * must start at 000 and run without gaps.
 */
#include "client/world/minihouse/MiniHouseRoomShell.h"

#include "client/world/minihouse/MiniHouseNames.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <string>

namespace
{
std::string Numbered(const std::string& kPrefix, int iIndex)
{
    std::string kName = kPrefix;
    AppendPaddedNumber(kName, iIndex, 3);
    return kName;
}

// The node moved under the collision root in its world place, shown, with the new name.
void MoveToCollisionRoot(NiAVObject* pkNode, const std::string& kName, NiNode* pkCollisionRoot)
{
    // Keeps the node alive between the detach and the attach, when the parent's reference may have
    // been the last.
    NiRefPtr<NiAVObject> spHold(pkNode);
    // Read before the detach, while it still reflects the old parents. Written back as the local
    // transform, it keeps the node in place as long as the collision root has no transform of its
    // own.
    NiTransform3D kWorld = pkNode->GetWorldTransform();
    kWorld.m_fScale = std::fabs(kWorld.m_fScale);
    if (NiNode* pkParent = pkNode->GetParent())
        pkParent->DetachChild(pkNode);
    pkNode->SetLocalTransform(kWorld);
    pkNode->SetName(kName.c_str());
    pkNode->SetAppCulled(false);
    if (pkCollisionRoot != nullptr)
        pkCollisionRoot->AttachChild(pkNode);
}
}  // namespace

void MiniHouseRoomShell::HideVariant(NiNode* pkSceneRoot, const char* pcPart, const char* pcVariant)
{
    if (pkSceneRoot == nullptr)
        return;
    const std::string kPrefix = std::string("Root") + pcPart + pcVariant;
    // -1 when the variant has no node 000, and the loop then doesn't run.
    const int iLast = CountNumberedChildren(pkSceneRoot, kPrefix.c_str());
    for (int i = 0; i <= iLast; ++i)
        if (NiAVObject* pkNode = pkSceneRoot->FindObjectByName(Numbered(kPrefix, i).c_str()))
            pkNode->SetAppCulled(true);
}

void MiniHouseRoomShell::Reset()
{
    // Only the reference and the states are dropped; culled and moved nodes stay as they are.
    m_spSceneRoot = nullptr;
    m_iFloor = m_iWall = m_iRoof = 0;
}

bool MiniHouseRoomShell::Apply(NiNode* pkSceneRoot, int32_t iFloor, int32_t iWall, int32_t iRoof,
                               NiNode* pkCollisionRoot)
{
    m_spSceneRoot = pkSceneRoot;
    m_iFloor = iFloor;
    m_iWall = iWall;
    m_iRoof = iRoof;
    if (pkSceneRoot == nullptr)
        return true;
    // Brings the world transforms up to date, since MoveToCollisionRoot copies them.
    pkSceneRoot->Update(0.0f, false);
    const char* const apcParts[3] = {"Floor", "Wall", "Roof"};
    const int32_t aiStates[3] = {iFloor, iWall, iRoof};
    // Declared outside the loop so the choice carries over: states 0, 5, 1 keep "T" for the floor,
    // "T" for the walls and "R" for the roof. With 2, 1, 0 the floor is left alone.
    const char* pcKept = nullptr;
    const char* pcHidden = nullptr;
    for (int p = 0; p < 3; ++p)
    {
        if (aiStates[p] == 0)
        {
            pcKept = "T";
            pcHidden = "R";
        }
        else if (aiStates[p] == 1)
        {
            pcKept = "R";
            pcHidden = "T";
        }
        // Any other state keeps the letters of the part before (none for the floor).
        if (pcKept == nullptr)
            continue;
        const std::string kPartPrefix = std::string("Root") + apcParts[p] + pcKept;
        const int iLastPart = CountNumberedChildren(pkSceneRoot, kPartPrefix.c_str());
        for (int k = 0; k <= iLastPart; ++k)
        {
            // Inside the loop, so the other variant is hidden only if the kept one has at least
            // one node; a part with a single variant doesn't vanish.
            HideVariant(pkSceneRoot, apcParts[p], pcHidden);
            NiAVObject* pkPart = pkSceneRoot->FindObjectByName(Numbered(kPartPrefix, k).c_str());
            if (pkPart == nullptr)
                continue;
            // The upper index comes from the whole scene but the lookup below searches this part
            // alone, so indexes belonging elsewhere are skipped.
            const int iLastColl = CountNumberedChildren(pkSceneRoot, "CollNode");
            for (int l = 0; l <= iLastColl; ++l)
            {
                const std::string kCollName = Numbered("CollNode", l);
                NiAVObject* pkColl = pkPart->FindObjectByName(kCollName.c_str());
                if (pkColl == nullptr)
                    continue;
                // CollNode002 under a kept floor "T" becomes "FloorTCollNode002".
                MoveToCollisionRoot(pkColl, std::string(apcParts[p]) + pcKept + kCollName, pkCollisionRoot);
            }
        }
    }
    // The block nodes: the collision nodes of their indexes keep their names.
    const int iLastBlock = CountNumberedChildren(pkSceneRoot, "RootBlock");
    // The RootBlock nodes serve only as a count and stay where they are: with RootBlock000 to 002
    // present, CollNode000 to 002 are moved if the scene still holds them.
    for (int i = 0; i <= iLastBlock; ++i)
    {
        const std::string kCollName = Numbered("CollNode", i);
        if (NiAVObject* pkColl = pkSceneRoot->FindObjectByName(kCollName.c_str()))
            MoveToCollisionRoot(pkColl, kCollName, pkCollisionRoot);
    }
    if (pkCollisionRoot != nullptr)
    {
        // The moved nodes have a new parent, so transforms, properties and effects are worked out
        // again from the collision root down.
        pkCollisionRoot->Update(0.0f, true);
        pkCollisionRoot->UpdateProperties();
        pkCollisionRoot->UpdateEffects();
    }
    return true;
}
