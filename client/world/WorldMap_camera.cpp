// The game camera: field of view, following the player with the pull-in before walls, zoom and
// turn, and the camera shake.
#include "client/world/GameCameraMath.h"
#include "client/world/WorldMap.h"
#include "client/world/WorldMapNodes.h"

#include "client/app/application/PgApplication.h"
#include "client/data/TableRows.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstdio>

void WorldMap::SetFieldOfView(float fDegrees, float fWidth, float fHeight)
{
    // The angle is stored even without nodes, so that a later ResizeCamera can apply it.
    m_fFieldOfView = fDegrees;
    if (!m_spNodes)
        return;
    // Both frustums get the same angle and size, but only the main one is handed to the camera
    // here; the sky frustum is just kept up to date.
    ApplyFieldOfView(fDegrees, fWidth, fHeight, m_spNodes->kMainFrustum);
    ApplyFieldOfView(fDegrees, fWidth, fHeight, m_spNodes->kSkyFrustum);
    if (m_spNodes->spCamera)
        m_spNodes->spCamera->SetFrustum(m_spNodes->kMainFrustum);
}

void WorldMap::ResizeCamera(float fWidth, float fHeight)
{
    SetFieldOfView(m_fFieldOfView, fWidth, fHeight);
}

// Works from the player outwards: smooth the distance, take the player's position as target,
// compute the wanted camera place, then pull it in if the segment between them hits something.
// Without a player position the camera keeps its place, but the shake still advances.
void WorldMap::UpdateCamera(float fTime)
{
    if (!IsInitialized())
        return;
    Nodes& n = *m_spNodes;
    CameraFollow& rkFollow = n.kCameraController;
    rkFollow.SmoothDistance(fTime);
    NiPoint3 kTarget;
    const WorldMapHooks& kHooks = GetHooks();
    if (kHooks.kPlayerPosition && kHooks.kPlayerPosition(kTarget))
    {
        rkFollow.SetTarget(kTarget);
        NiPoint3 kWanted;
        rkFollow.ComputePosition(kWanted);
        NiPoint3 kHit;
        NiPoint3 kNormal;
        const bool bHit = SegmentHit(kTarget, kWanted, kHit, kNormal, nullptr);
        kWanted = PullCameraIn(kTarget, kWanted, n.kMainFrustum, bHit, kHit, kNormal);
        n.spCamera->SetTranslate(kWanted);
        // The move has to reach the world transform before LookAtPoint works out the direction;
        // the second Update then carries the new rotation through, which the shake offset below
        // reads.
        n.spCamera->Update(fTime);
        n.spCamera->LookAtPoint(kTarget, NiPoint3(0.0f, 0.0f, 1.0f));
        n.spCamera->Update(fTime);
    }
    n.kCameraOscillator.Update(fTime);
    // The shake moves the parent node, so the camera's own followed position is not disturbed by
    // it.
    n.spCameraParent->SetTranslate(CameraShakeOffset(n.kCameraOscillator.GetKind(), n.kCameraOscillator.GetOffset(),
                                                     n.spCamera->GetWorldRotate()));
    n.spCameraParent->Update(fTime, true);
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
    // Both limits are set in one call, so the one that is not changing is read back and passed
    // along.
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
    if (m_spNodes)
        m_spNodes->kCameraController.SetDistance(fDistance);
}

void WorldMap::SetCameraRotation(float fDx, float fDy)
{
    // Input is scaled before it becomes a turn: a movement of 100 gives 35.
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

// The pointer carries no length, so the caller must supply at least EffectViewInfoRow::kLength
// bytes. The shake starts before the row is parsed here; a failed read therefore costs only the
// debug line.
void WorldMap::CameraShake(const uint8_t* pucRow)
{
    if (pucRow == nullptr || !m_spNodes)
        return;
    m_spNodes->kCameraOscillator.Start(pucRow, GetFrameTime().fTime);
    // The row is read by its bounded reader; the line shows its three values in units.
    EffectViewInfoRow kRow;
    ByteReader kReader(pucRow, EffectViewInfoRow::kLength);
    if (!EffectViewInfoRow::Read(kReader, kRow))
        return;
    char acLine[128];
    // Stored values are hundredths, so 250 is printed as 2.500000.
    std::snprintf(acLine, sizeof(acLine), "CamShake = %f %f %f\n", kRow.m_uiAmplitudeHundredths / 100.0,
                  kRow.m_uiPeriodHundredths / 100.0, kRow.m_uiDecayHundredths / 100.0);
    os::OutputDebugStringA(acLine);
}
