/*
 * Moves a point in a straight line at constant speed. The start calls all go through Start, which
 * fixes origin, unit direction, length and start time; Update then derives the position from the
 * time elapsed since the start instead of adding up steps, and passes it to OnMove. MoveTo and
 * MoveFromTo start at the time of the latest Update, while MoveToAt takes its own.
 */
#include "client/world/motion/MoveController.h"

namespace
{
constexpr float kMoveMinDistance = 0.01f;
}  // namespace

bool MoveController::IsMoving() const
{
    return m_bMoving;
}

void MoveController::SetSpeed(float fSpeed)
{
    // A change during a move applies to the whole time since its start: one second in, going from
    // 5 to 10 puts the next position 10 units along, not 5.
    m_fSpeed = fSpeed;
}

float MoveController::GetSpeed() const
{
    return m_fSpeed;
}

void MoveController::MoveTo(const NiPoint3& kTarget)
{
    // Copy: Start overwrites the member this would otherwise alias.
    const NiPoint3 kFrom = m_kCurrent;
    Start(m_fCurrentTime, kFrom, kTarget);
}

void MoveController::MoveFromTo(const NiPoint3& kFrom, const NiPoint3& kTarget)
{
    Start(m_fCurrentTime, kFrom, kTarget);
}

void MoveController::MoveToAt(float fTime, const NiPoint3& kTarget)
{
    const NiPoint3 kFrom = m_kCurrent;
    Start(fTime, kFrom, kTarget);
}

void MoveController::Start(float fTime, const NiPoint3& kFrom, const NiPoint3& kTarget)
{
    // Copies first: the caller may pass members of this controller.
    const NiPoint3 kStart = kFrom;
    const NiPoint3 kEnd = kTarget;
    m_fStartTime = fTime;
    m_kFrom = kStart;
    m_kCurrent = kStart;
    m_kTo = kEnd;
    m_kDirection = kEnd.Subtract(kStart);
    m_fDistance = m_kDirection.Length();
    if (m_fDistance > kMoveMinDistance)
    {
        m_kDirection.Unitize();
        m_bMoving = true;
    }
    else
    {
        // Too short to normalise reliably, so the direction is zero and m_bMoving keeps its
        // earlier value.
        m_kDirection = NiPoint3::ZERO;
    }
}

void MoveController::Stop()
{
    m_bMoving = false;
}

bool MoveController::Update(float fTime)
{
    // Recorded even at rest, so previous and current become equal once movement ends.
    m_kPrevious = m_kCurrent;
    m_fCurrentTime = fTime;
    if (!m_bMoving)
        return false;

    // Speed 5, started at 2.0 and updated at 2.5, gives 2.5 units from the origin.
    const float fTravelled = m_fSpeed * (fTime - m_fStartTime);
    m_kCurrent = NiPoint3(m_kFrom.x + m_kDirection.x * fTravelled, m_kFrom.y + m_kDirection.y * fTravelled,
                          m_kFrom.z + m_kDirection.z * fTravelled);
    OnMove(m_kCurrent);

    // A move too short to have a direction (restarted while still moving) ends at its target
    // here; with no direction it would never cover its distance and stay moving for ever.
    if (m_kCurrent.Subtract(m_kFrom).Length() >= m_fDistance || m_fDistance <= kMoveMinDistance)
    {
        // Removes the overshoot of the last frame, so the move ends exactly on its target.
        m_kCurrent = m_kTo;
        m_bMoving = false;
    }
    return m_bMoving;
}

void MoveController::Teleport(const NiPoint3& kPosition)
{
    // Copied because the caller may pass a reference to a member that OnMove or the assignment
    // below changes.
    const NiPoint3 kTarget = kPosition;
    Stop();
    OnMove(kTarget);
    m_kCurrent = kTarget;
}

void MoveController::OnMove(const NiPoint3& kPosition)
{
    m_kAppliedPosition = kPosition;
}

const NiPoint3* MoveController::GetAppliedPositionPtr() const
{
    // Points at the live member, so the value seen through it changes with later moves.
    return &m_kAppliedPosition;
}

NiPoint3 MoveController::GetCurrent() const
{
    return m_kCurrent;
}

const NiPoint3* MoveController::GetCurrentPtr() const
{
    return &m_kCurrent;
}

NiPoint3 MoveController::GetDirection() const
{
    return m_kDirection;
}

const NiPoint3* MoveController::GetDirectionPtr() const
{
    return &m_kDirection;
}

NiPoint3 MoveController::GetPrevious() const
{
    return m_kPrevious;
}

const NiPoint3* MoveController::GetPreviousPtr() const
{
    return &m_kPrevious;
}
