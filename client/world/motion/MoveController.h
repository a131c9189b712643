#pragma once
// Moves a point in a straight line from one position to another at a fixed speed, advanced with
// the frame time in seconds. Game objects embed it; movers derive from it and place their scene
// object by overriding OnMove (and the start operations when they need more). Main thread only;
// no operation fails.
#include "engine/core/math/NiPoint3.h"

class MoveController
{
public:
    // All vectors and times zero, speed 10 units per second, still.
    MoveController() = default;
    virtual ~MoveController() = default;

    [[nodiscard]] virtual bool IsMoving() const;
    // Units per second.
    virtual void SetSpeed(float fSpeed);
    [[nodiscard]] virtual float GetSpeed() const;

    // Start at the time of the last update from the current position.
    virtual void MoveTo(const NiPoint3& kTarget);
    // Start at the time of the last update from kFrom.
    virtual void MoveFromTo(const NiPoint3& kFrom, const NiPoint3& kTarget);
    // Start at fTime from the current position.
    virtual void MoveToAt(float fTime, const NiPoint3& kTarget);
    // Starts a move at fTime: from and current become kFrom, direction the unit vector toward
    // kTarget and distance its length. Over more than 0.01 units the controller starts moving;
    // a shorter move leaves direction zero and the moving state as it was (a move still under
    // way then ends at kTarget on the next update).
    virtual void Start(float fTime, const NiPoint3& kFrom, const NiPoint3& kTarget);
    // Ends the move where it is (moving = false); positions stay.
    virtual void Stop();
    // Previous = current and the time is recorded. While moving: current = from + direction x
    // speed x elapsed, handed to OnMove; once that is at least distance from the start, current
    // becomes the target exactly and the move ends (OnMove is not called with the target).
    // Answers whether the controller is still moving.
    virtual bool Update(float fTime);
    // Stop, OnMove with kPosition, then current = kPosition.
    virtual void Teleport(const NiPoint3& kPosition);
    // Stores the position handed to the owner in the applied position; movers override it to
    // place their scene object.
    virtual void OnMove(const NiPoint3& kPosition);

    // Addresses of the fields (valid while this object lives) and copies of them.
    [[nodiscard]] virtual const NiPoint3* GetAppliedPositionPtr() const;
    [[nodiscard]] virtual NiPoint3 GetCurrent() const;
    [[nodiscard]] virtual const NiPoint3* GetCurrentPtr() const;
    [[nodiscard]] virtual NiPoint3 GetDirection() const;
    [[nodiscard]] virtual const NiPoint3* GetDirectionPtr() const;
    [[nodiscard]] virtual NiPoint3 GetPrevious() const;
    [[nodiscard]] virtual const NiPoint3* GetPreviousPtr() const;

    float m_fStartTime = 0.0f;
    float m_fCurrentTime = 0.0f;
    NiPoint3 m_kFrom;
    NiPoint3 m_kTo;
    NiPoint3 m_kCurrent;
    // The last position handed to OnMove.
    NiPoint3 m_kAppliedPosition;
    // Current before the last update.
    NiPoint3 m_kPrevious;
    // Unit vector from m_kFrom to m_kTo, or zero for a move of 0.01 units or less.
    NiPoint3 m_kDirection;
    float m_fDistance = 0.0f;
    // Units per second.
    float m_fSpeed = 10.0f;
    bool m_bMoving = false;
};
