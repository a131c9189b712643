// The game camera: field of view, following the player with the pull-in before walls, zoom and
// turn, and the camera shake.
#include "client/world/motion/GameCameraMath.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMapNodes.h"
#include "client/world/scene/NsFadeNode.h"
#include "client/world/zone/PgTerrain.h"

#include "client/app/application/PgApplication.h"
#include "client/data/format/TableRows.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

// Places the game camera relative to a followed point and passes zoom, turn and shake requests to
// the controllers held in WorldMap::Nodes. UpdateCamera is the main path: it steps the follow
// distance, computes a wanted position, corrects it against terrain and walls, fades what stands
// in between, moves the camera and then applies the shake to its parent node. The zoom, distance
// and turn setters only hand values to the follow controller, so the camera moves at a later
// UpdateCamera. FadeOccluders and UpdateFadingNodes share the node sets that remember fades from
// one call to the next.
void WorldMap::SetFieldOfView(float fDegrees, float fWidth, float fHeight)
{
    // Stored even while there are no nodes, so that a later ResizeCamera can apply it once they
    // exist.
    m_fFieldOfView = fDegrees;
    if (!m_spNodes)
        return;
    ApplyFieldOfView(fDegrees, fWidth, fHeight, m_spNodes->kMainFrustum);
    ApplyFieldOfView(fDegrees, fWidth, fHeight, m_spNodes->kSkyFrustum);
    if (m_spNodes->spCamera)
        m_spNodes->spCamera->SetFrustum(m_spNodes->kMainFrustum);
}

void WorldMap::ResizeCamera(float fWidth, float fHeight)
{
    SetFieldOfView(m_fFieldOfView, fWidth, fHeight);
}

void WorldMap::UpdateCamera(float fTime)
{
    if (!IsInitialized())
        return;
    Nodes& n = *m_spNodes;
    CameraFollow& rkFollow = n.kCameraController;
    // Stepped before the player's position is asked for, so the distance also advances in frames
    // that have none.
    rkFollow.SmoothDistance(fTime);
    NiPoint3 kTarget;
    const WorldMapHooks& kHooks = GetHooks();
    // Without a player position the camera keeps its last place and running fades are not
    // advanced, but the shake below still is.
    if (kHooks.kPlayerPosition && kHooks.kPlayerPosition(kTarget))
    {
        rkFollow.SetTarget(kTarget);
        NiPoint3 kWanted;
        rkFollow.ComputePosition(kWanted);
        // A camera turned below the ground is raised out of it first: the segment test from the
        // look-at point (a character's feet, on the ground) would otherwise stop it at the feet.
        KeepAboveTerrain(kWanted, n.kMainFrustum);
        NiPoint3 kHit;
        NiPoint3 kNormal;
        // Direction from the look-at point to the raised position, taken before the pull-in
        // changes kWanted; FadeOccluders casts its ray along it.
        NiPoint3 kAlong = kWanted.Subtract(kTarget);
        kAlong.Unitize();
        const bool bHit = SegmentHit(kTarget, kWanted, kHit, kNormal, nullptr);
        kWanted = PullCameraIn(kTarget, kWanted, n.kMainFrustum, bHit, kHit, kNormal);
        // Needed a second time because the pull-in can move the point over other, higher ground.
        KeepAboveTerrain(kWanted, n.kMainFrustum);
        FadeOccluders(kTarget, kAlong);
        UpdateFadingNodes(fTime);
        n.spCamera->SetTranslate(kWanted);
        // The look-at works from the camera's world position, so the new translation is updated
        // first; the second update carries the new rotation into the world transform that the
        // shake offset reads below.
        n.spCamera->Update(fTime);
        n.spCamera->LookAtPoint(kTarget, NiPoint3(0.0f, 0.0f, 1.0f));
        n.spCamera->Update(fTime);
    }
    n.kCameraOscillator.Update(fTime);
    // The offset replaces the parent's translation instead of adding to it, so shakes do not pile
    // up and the camera's own translation stays the follow position.
    n.spCameraParent->SetTranslate(CameraShakeOffset(n.kCameraOscillator.GetKind(), n.kCameraOscillator.GetOffset(),
                                                     n.spCamera->GetWorldRotate()));
    n.spCameraParent->Update(fTime, true);
}

void WorldMap::KeepAboveTerrain(NiPoint3& rkPoint, const NiViewFrustum& kFrustum) const
{
    float fGround = 0.0f;
    // The point stays as it is when there is no terrain, no height data or no height at this x and
    // y.
    if (m_spTerrain && m_spTerrain->HasHeights() && m_spTerrain->GetHeight(rkPoint.x, rkPoint.y, fGround))
        rkPoint = KeepCameraAboveGround(rkPoint, fGround, kFrustum);
}

void WorldMap::UpdateFadingNodes(float fTime)
{
    Nodes::NodeSet& rkFading = m_spNodes->kFadingNodes;
    for (auto kAt = rkFading.begin(); kAt != rkFading.end();)
    {
        auto* pkFade = static_cast<NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, kAt->second.get()));
        // A node leaves the set once its fade has ended, and so does an object that is no
        // NsFadeNode, which FadeOccluders may have added.
        if (pkFade != nullptr && pkFade->GetFadeState() != NsFadeNode::NO_FADE)
        {
            pkFade->Update(fTime, true);
            ++kAt;
        }
        else
            kAt = rkFading.erase(kAt);
    }
}

namespace
{
// The placed object of a picked object: walking up, the first level whose subtree holds a
// "Scene Root"; nothing once the placed objects' own "[PN]" node is reached.
NiAVObject* FindPlacedObject(NiAVObject* pkHit)
{
    for (NiAVObject* pkLevel = pkHit; pkLevel != nullptr; pkLevel = pkLevel->GetParent())
    {
        const char* pcName = pkLevel->GetName();
        // Tested before the search below, which from this node down could find the "Scene Root" of
        // an unrelated object.
        if (pcName != nullptr && std::strcmp(pcName, "[PN]") == 0)
            return nullptr;
        if (NiAVObject* pkFound = pkLevel->FindObjectByName("Scene Root"))
            return pkFound;
    }
    return nullptr;
}
}

// Compares the objects hit by the ray with those already faded out. Hits are taken out of
// kOccluders, so whatever remains after the loop must fade back in. With A and B faded and hits on
// B and C, B is left alone, C starts to fade, A returns, and the new set is B and C. The result is
// true only if a fade-out began.
bool WorldMap::FadeOccluders(const NiPoint3& kTarget, const NiPoint3& kDirection)
{
    if (!IsInitialized() || !m_spScenePick)
        return false;
    Nodes& n = *m_spNodes;
    const float fNow = GetFrameTime().fTime;
    ScenePick& rkPick = *m_spScenePick;
    rkPick.SetTarget(GetPlacedObjectsNode());
    // Starts as the old set, gains the new occluders and loses the freed ones, then replaces
    // kOccluders at the end.
    n.kOccludersNow = n.kOccluders;
    bool bStarted = false;
    if (rkPick.PickRay(kTarget, kDirection))
    {
        const float fDistance = n.kCameraController.GetDistance();
        for (uint32_t i = 0; i < rkPick.GetResultCount(); ++i)
        {
            // Stopping at the first far hit relies on results ordered from near to far. At a
            // follow distance of 500, hits at 120 and 480 count and one at 510 ends the loop.
            if (!(rkPick.GetResultDistance(i) < fDistance))
                break;
            NiAVObject* pkObject = FindPlacedObject(rkPick.GetResultObject(i));
            if (pkObject == nullptr)
                continue;
            n.kFadingNodes.emplace(pkObject, pkObject);
            auto kKnown = n.kOccluders.find(pkObject);
            if (kKnown != n.kOccluders.end())
            {
                n.kOccluders.erase(kKnown);
                continue;
            }
            if (auto* pkFade = static_cast<NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, pkObject)))
            {
                pkFade->driveVisibility = false;
                pkFade->BeginFade(fNow, true);
                pkFade->SetFadeStartAlpha(0.2f);
                n.kOccludersNow.emplace(pkObject, pkObject);
                bStarted = true;
            }
        }
    }
    // The pick is shared with the pointer picking, so the placed objects are not left as its
    // target.
    rkPick.SetTarget(nullptr);
    // What is left no longer stands in the way: back in from where its fade is now.
    for (auto& [pkObject, spObject] : n.kOccluders)
    {
        if (auto* pkFade = static_cast<NsFadeNode*>(CastIfKindOf(&NsFadeNode::ms_kTypeRecord, pkObject)))
        {
            pkFade->driveVisibility = true;
            pkFade->SetFadeStartAlpha(pkFade->GetFadeAlpha());
            pkFade->BeginFade(fNow, false);
            n.kFadingNodes.emplace(pkObject, spObject);
        }
        // Erased from the copy, because the loop is still walking kOccluders.
        n.kOccludersNow.erase(pkObject);
    }
    n.kOccluders = n.kOccludersNow;
    return bStarted;
}

size_t WorldMap::GetOccluderCount() const
{
    return m_spNodes ? m_spNodes->kOccluders.size() : 0;
}

size_t WorldMap::GetFadingNodeCount() const
{
    return m_spNodes ? m_spNodes->kFadingNodes.size() : 0;
}

void WorldMap::SetCameraZoomRate(float fRate)
{
    if (m_spNodes)
        m_spNodes->kCameraController.SetZoomRate(fRate);
}

void WorldMap::SetCameraZoomMin(float fDistance)
{
    if (!m_spNodes)
        return;
    CameraFollow& rkFollow = m_spNodes->kCameraController;
    // The other limit is read back and passed along, since the controller takes both together.
    rkFollow.SetDistanceLimits(fDistance, rkFollow.GetMaxDistance());
}

void WorldMap::SetCameraZoomMax(float fDistance)
{
    if (!m_spNodes)
        return;
    CameraFollow& rkFollow = m_spNodes->kCameraController;
    rkFollow.SetDistanceLimits(rkFollow.GetMinDistance(), fDistance);
}

void WorldMap::SetCameraDistance(float fDistance)
{
    // Current, target and reference distance at once, as given: the zoom limits apply at the next
    // zoom step.
    if (m_spNodes)
        m_spNodes->kCameraController.SetDistanceUnchecked(fDistance);
}

void WorldMap::SetCameraRotation(float fDx, float fDy)
{
    // Both axes are scaled alike: an fDx of 100 turns by 35.
    if (m_spNodes)
        m_spNodes->kCameraController.SetTurn(fDx * 0.35f, fDy * 0.35f);
}

void WorldMap::ZoomCamera(int iWheelDelta)
{
    if (m_spNodes)
        m_spNodes->kCameraController.Zoom(iWheelDelta);
}

float WorldMap::GetCameraDistance() const
{
    return m_spNodes ? m_spNodes->kCameraController.GetDistance() : 0.0f;
}

float WorldMap::GetCameraTargetDistance() const
{
    return m_spNodes ? m_spNodes->kCameraController.GetTargetDistance() : 0.0f;
}

NiNode* WorldMap::GetCameraParent() const
{
    return m_spNodes ? m_spNodes->spCameraParent.get() : nullptr;
}

bool WorldMap::IsCameraShaking() const
{
    return m_spNodes != nullptr && !m_spNodes->kCameraOscillator.IsIdle();
}

int32_t WorldMap::GetCameraShakeKind() const
{
    // Zero is also returned without nodes, so IsCameraShaking is the call that tells whether a
    // shake runs.
    return m_spNodes != nullptr ? m_spNodes->kCameraOscillator.GetKind() : 0;
}

void WorldMap::CameraShake(const uint8_t* pucRow)
{
    if (pucRow == nullptr || !m_spNodes)
        return;
    // Started before the row is parsed for the debug line, so a failed read below loses only that
    // line.
    m_spNodes->kCameraOscillator.Start(pucRow, GetFrameTime().fTime);
    // The row is read by its bounded reader; the line shows its three values in units.
    EffectViewInfoRow kRow;
    // The reader's bound is the row length, not the caller's buffer, so pucRow must point to at
    // least kLength bytes.
    ByteReader kReader(pucRow, EffectViewInfoRow::kLength);
    if (!EffectViewInfoRow::Read(kReader, kRow))
        return;
    char acLine[128];
    // The fields hold hundredths: a stored 250 prints as 2.500000.
    std::snprintf(acLine, sizeof(acLine), "CamShake = %f %f %f\n", kRow.m_uiAmplitudeHundredths / 100.0,
                  kRow.m_uiPeriodHundredths / 100.0, kRow.m_uiDecayHundredths / 100.0);
    os::OutputDebugStringA(acLine);
}
