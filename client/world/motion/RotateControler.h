#pragma once
// Turns a direction smoothly from one direction to another about an axis at a fixed angular
// speed, advanced with the frame time in seconds. A plain record that game objects embed; main
// thread only. Zero-length inputs are refused with a debugger-output text, nothing changes.
#include "engine/core/math/NiPoint3.h"

class RotateControler
{
public:
    // All vectors zero, angles and times zero, inactive.
    RotateControler() = default;

    // Stores the current direction and the axis and clears active. When either vector is shorter
    // than 0.01 nothing is stored and "RotateControler - INPUT ZERO VECTOR" goes to the debugger
    // output.
    void SetState(const NiPoint3& kCurrent, const NiPoint3& kAxis);
    // Stores the current direction and the axis without any test; nothing else changes.
    void SetStateUnchecked(const NiPoint3& kCurrent, const NiPoint3& kAxis);

    // Starts a turn at fTime from kFrom to kTo about kAxis: from and current become kFrom, the
    // total and remaining angles the signed angle between them about the axis, and the
    // controller becomes active. When kTo or kAxis is shorter than 0.01 nothing changes and the
    // zero-vector text goes to the debugger output. A turn of angle exactly 0 stays active and
    // never changes current.
    void Start(float fTime, const NiPoint3& kFrom, const NiPoint3& kTo, const NiPoint3& kAxis);
    // Start at the time of the last update, from the current direction, about the stored axis.
    void TurnTo(const NiPoint3& kTo);
    // Start at fTime from the current direction about the stored axis.
    void TurnToAt(float fTime, const NiPoint3& kTo);

    // Records fTime and, while active, moves the remaining angle toward 0 at the angular speed
    // and sets current to the target turned back by the remaining angle about the axis. Once the
    // remaining angle reaches or crosses 0, current becomes the target exactly, the remaining
    // angle 0 and the controller inactive.
    void Update(float fTime);

    // A copy of the current direction, and its address (valid while this record lives).
    [[nodiscard]] NiPoint3 GetCurrent() const { return m_kCurrent; }
    [[nodiscard]] const NiPoint3* GetCurrentPtr() const { return &m_kCurrent; }

    NiPoint3 m_kFrom;
    NiPoint3 m_kTo;
    NiPoint3 m_kCurrent;
    NiPoint3 m_kAxis;
    // Signed radians; the remaining angle moves toward 0.
    float m_fTotalAngle = 0.0f;
    float m_fRemainingAngle = 0.0f;
    float m_fStartTime = 0.0f;
    // Time of the last update, seconds.
    float m_fCurrentTime = 0.0f;
    // Radians per second, set directly by the owner.
    float m_fAngularSpeed = 0.0f;
    bool m_bActive = false;
};
