/*
 * Places the follow camera on an orbit around a target point. Zoom and the turn setters only store
 * a wanted distance and pending angles. SmoothDistance then moves the real distance toward the
 * wanted one, and ComputePosition uses up the pending turn and builds the position, so a frame
 * that smooths first sees the fresh distance.
 */
#include "client/world/motion/CameraFollow.h"

#include "engine/core/math/NiMatrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
float WrapDegrees(float fDegrees)
{
    float fWrapped = std::fmod(fDegrees, 360.0f);
    if (fWrapped < 0.0f)
        fWrapped += 360.0f;
    // A tiny negative remainder such as -0.000001 plus 360 rounds to exactly 360, which must
    // become 0.
    return fWrapped >= 360.0f ? 0.0f : fWrapped;
}

NiPoint3 Turn(const NiPoint3& kPoint, const NiPoint3& kAxis, float fDegrees)
{
    NiMatrix3x3 kRotation;
    kRotation.FromAngleAxis(fDegrees * kCameraDegreesToRadians, kAxis.x, kAxis.y, kAxis.z);
    return kRotation.TimesPoint(kPoint);
}
}  // namespace

void CameraFollow::SetAxes(float fYawX, float fYawY, float fYawZ, float fPitchX, float fPitchY, float fPitchZ,
                           float fBaseX, float fBaseY, float fBaseZ)
{
    m_kYawAxis = NiPoint3(fYawX, fYawY, fYawZ);
    m_kPitchAxis = NiPoint3(fPitchX, fPitchY, fPitchZ);
    m_kBaseDirection = NiPoint3(fBaseX, fBaseY, fBaseZ);
}

void CameraFollow::SetDistanceLimits(float fMin, float fMax)
{
    m_fMinDistance = fMin;
    m_fMaxDistance = fMax;
}

void CameraFollow::SetDistance(float fDistance)
{
    fDistance = std::min(std::max(fDistance, m_fMinDistance), m_fMaxDistance);
    m_fDistance = fDistance;
    m_fTargetDistance = fDistance;
}

void CameraFollow::SetDistanceUnchecked(float fDistance)
{
    m_fDistance = fDistance;
    m_fDistanceCopy = fDistance;
    m_fTargetDistance = fDistance;
}

void CameraFollow::Zoom(int iSteps)
{
    m_fTargetDistance += m_fZoomRate * m_fDistance * static_cast<float>(-iSteps);
    m_fTargetDistance = std::min(std::max(m_fTargetDistance, m_fMinDistance), m_fMaxDistance);
}

void CameraFollow::AddMouseMove(int iDx, int iDy)
{
    m_fYawDelta = static_cast<float>(iDx) * 0.35f;
    m_fPitchDelta = static_cast<float>(iDy) * 0.35f;
}

void CameraFollow::SetTurn(float fYawDelta, float fPitchDelta)
{
    m_fYawDelta = fYawDelta;
    m_fPitchDelta = fPitchDelta;
}

void CameraFollow::SetPitchBand(float fLow, float fHigh)
{
    m_fPitchBandLow = fLow;
    m_fPitchBandHigh = fHigh;
}

void CameraFollow::SmoothDistance(float fTime)
{
    if (m_fLastSmoothTime != std::numeric_limits<float>::max())
    {
        // A 0.05 s frame gives fraction 0.5 and closes 40 % of the gap (100 toward 200 becomes
        // 140); the cap stops long frames overshooting.
        const float fFraction = std::min((fTime - m_fLastSmoothTime) * 10.0f, 1.0f);
        m_fDistance += fFraction * (m_fTargetDistance - m_fDistance) * 0.8f;
    }
    m_fLastSmoothTime = fTime;
}

void CameraFollow::ComputePosition(NiPoint3& kOut)
{
    const float fPitch = WrapDegrees(m_fPitch + m_fPitchDelta);
    // A turn landing inside the band is dropped whole: with the defaults, 85 plus 10 stays 85,
    // while 5 minus 10 wraps to 355 and is taken.
    if (!(fPitch > m_fPitchBandLow && fPitch < m_fPitchBandHigh))
        m_fPitch = fPitch;
    // The pitch turns about the negated pitch axis; the band keeps the camera from passing
    // overhead or under the ground.
    NiPoint3 kOffset = m_kBaseDirection.Scale(-m_fDistance);
    kOffset = Turn(kOffset, m_kPitchAxis.Scale(-1.0f), m_fPitch);
    // Yaw must follow pitch, because the pitch axis belongs to the unturned frame.
    m_fYaw = WrapDegrees(m_fYaw - m_fYawDelta);
    kOffset = Turn(kOffset, m_kYawAxis, m_fYaw);
    kOut = kOffset.Add(m_kTarget);
    m_fYawDelta = 0.0f;
    m_fPitchDelta = 0.0f;
}
