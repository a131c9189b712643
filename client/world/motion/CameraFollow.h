#pragma once
// Orbit-and-zoom state of the follow camera: distance with limits and smoothing toward a target
// distance, yaw and pitch in degrees (pitch kept out of a forbidden band), and the camera
// position they give around a target point. Plain value; main thread only.
#include "engine/core/math/NiPoint3.h"

#include <limits>

// Degrees to radians as the camera code converts them.
constexpr float kCameraDegreesToRadians = 0.017444445f;

class CameraFollow
{
public:
    CameraFollow() = default;
    virtual ~CameraFollow() = default;

    void SetAxes(float fYawX, float fYawY, float fYawZ, float fPitchX, float fPitchY, float fPitchZ, float fBaseX,
                 float fBaseY, float fBaseZ);
    void SetDistanceLimits(float fMin, float fMax);
    void SetZoomRate(float fRate) { m_fZoomRate = fRate; }
    float GetDistance() const { return m_fDistance; }
    float GetTargetDistance() const { return m_fTargetDistance; }
    float GetMinDistance() const { return m_fMinDistance; }
    float GetMaxDistance() const { return m_fMaxDistance; }
    // Clamped to the limits; sets the distance and the target distance.
    void SetDistance(float fDistance);
    // Sets distance, its copy and the target distance without clamping.
    void SetDistanceUnchecked(float fDistance);
    // Moves the target distance by rate x distance per step (positive steps come closer),
    // clamped to the limits.
    void Zoom(int iSteps);
    // Replaces the pending turn: 0.35 degrees per pixel.
    void AddMouseMove(int iDx, int iDy);
    void SetTurn(float fYawDelta, float fPitchDelta);
    void SetTarget(const NiPoint3& kTarget) { m_kTarget = kTarget; }
    void SetPitchBand(float fLow, float fHigh);
    float GetPitch() const { return m_fPitch; }
    float GetYaw() const { return m_fYaw; }

    // Closes 80 % of the gap to the target distance per 0.1 s (the first call only notes the time).
    void SmoothDistance(float fTime);
    // Applies the pending turn and answers the camera position.
    void ComputePosition(NiPoint3& kOut);

private:
    float m_fDistance = 100.0f;
    float m_fMaxDistance = 9000.0f;
    float m_fMinDistance = 40.0f;
    float m_fDistanceCopy = 100.0f;
    float m_fYawDelta = 0.0f;
    float m_fPitchDelta = 0.0f;
    NiPoint3 m_kTarget = NiPoint3(0.0f, 1.0f, 0.0f);
    float m_fPitch = 0.0f;
    float m_fPitchBandHigh = 271.0f;
    float m_fPitchBandLow = 89.0f;
    float m_fYaw = 0.0f;
    NiPoint3 m_kYawAxis = NiPoint3(0.0f, 1.0f, 0.0f);
    NiPoint3 m_kPitchAxis = NiPoint3(1.0f, 0.0f, 0.0f);
    NiPoint3 m_kBaseDirection = NiPoint3(0.0f, 1.0f, 0.0f);
    float m_fZoomRate = 0.001f;
    float m_fLastSmoothTime = std::numeric_limits<float>::max();
    float m_fTargetDistance = 100.0f;
};
