#pragma once
// The movers of a character's position. GroundMover is the linear mover kept on the plane
// z = 0: every point it is handed loses its height (the character's update puts the ground
// height back). CharMover adds the requested speed and a speed lock (never set here, so the
// requested speed always becomes the speed) and can restart a running leg at a new speed
// without a jump. Plain objects that each character embeds; main thread only; nothing fails.
#include "client/world/motion/MoveController.h"

class GroundMover : public MoveController
{
public:
    // Starts from the current position at the time of the last update, the target flattened.
    void MoveTo(const NiPoint3& kTarget) override;
    void MoveFromTo(const NiPoint3& kFrom, const NiPoint3& kTarget) override;
    // Both points flattened, then the linear start (a leg of 0.01 or less does not start).
    void Start(float fTime, const NiPoint3& kFrom, const NiPoint3& kTarget) override;
    // The ground position keeps only x and y.
    void OnMove(const NiPoint3& kPosition) override;
};

class CharMover final : public GroundMover
{
public:
    CharMover() = default;

    // Stores the requested speed; unless locked it becomes the speed. Answers the lock.
    bool SetSpeedAndReportLock(float fSpeed);
    void SetSpeed(float fSpeed) override { SetSpeedAndReportLock(fSpeed); }
    // Speed = the value; a running leg starts again at fNow from where the mover stands to the
    // leg's end, so the rest of it is walked at the new speed.
    void SetSpeedAndRestart(float fSpeed, float fNow);
    // Back to the state of a new mover (not moving, every point zero, speed 10).
    void Reset();

    [[nodiscard]] float GetRequestedSpeed() const { return m_fRequestedSpeed; }
    [[nodiscard]] bool IsSpeedLocked() const { return m_bSpeedLocked; }
    [[nodiscard]] const NiPoint3& GetTarget() const { return m_kTo; }

private:
    [[maybe_unused]] int32_t m_iValue = 0;
    float m_fRequestedSpeed = 0.0f;
    bool m_bSpeedLocked = false;
};
