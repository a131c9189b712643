/*
 * Flattens points on their way into the linear mover and again when its update reports a position,
 * so a leg is planned in x and y alone. The speed methods either respect the lock or restart the
 * running leg.
 */
#include "client/characters/character/CharMover.h"

namespace
{
NiPoint3 Flat(const NiPoint3& kPoint)
{
    return NiPoint3(kPoint.x, kPoint.y, 0.0f);
}
}  // namespace

void GroundMover::MoveTo(const NiPoint3& kTarget)
{
    Start(m_fCurrentTime, m_kCurrent, Flat(kTarget));
}

void GroundMover::MoveFromTo(const NiPoint3& kFrom, const NiPoint3& kTarget)
{
    Start(m_fCurrentTime, Flat(kFrom), Flat(kTarget));
}

void GroundMover::Start(float fTime, const NiPoint3& kFrom, const NiPoint3& kTarget)
{
    MoveController::Start(fTime, Flat(kFrom), Flat(kTarget));
}

void GroundMover::OnMove(const NiPoint3& kPosition)
{
    MoveController::OnMove(Flat(kPosition));
}

bool CharMover::SetSpeedAndReportLock(float fSpeed)
{
    m_fRequestedSpeed = fSpeed;
    if (!m_bSpeedLocked)
        MoveController::SetSpeed(fSpeed);
    return m_bSpeedLocked;
}

void CharMover::SetSpeedAndRestart(float fSpeed, float fNow)
{
    // The new speed goes in before the restart, so the leg begins with it. The requested speed and
    // the lock play no part here.
    MoveController::SetSpeed(fSpeed);
    if (IsMoving())
        Start(fNow, m_kCurrent, m_kTo);
}

void CharMover::Reset()
{
    *this = CharMover();
}
