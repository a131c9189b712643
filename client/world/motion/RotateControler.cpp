#include "client/world/motion/RotateControler.h"

#include "client/world/motion/DirectionHelpers.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "platform/os/OsServices.h"

namespace
{
constexpr float kRotateMinInputLength = 0.01f;

void ReportRotateZeroVector()
{
    os::OutputDebugStringA("RotateControler - INPUT ZERO VECTOR");
}
}  // namespace

void RotateControler::SetState(const NiPoint3& kCurrent, const NiPoint3& kAxis)
{
    if (kCurrent.Length() < kRotateMinInputLength || kAxis.Length() < kRotateMinInputLength)
    {
        ReportRotateZeroVector();
        return;
    }
    m_kCurrent = kCurrent;
    m_kAxis = kAxis;
    m_bActive = false;
}

void RotateControler::SetStateUnchecked(const NiPoint3& kCurrent, const NiPoint3& kAxis)
{
    m_kCurrent = kCurrent;
    m_kAxis = kAxis;
}

void RotateControler::Start(float fTime, const NiPoint3& kFrom, const NiPoint3& kTo, const NiPoint3& kAxis)
{
    if (kTo.Length() < kRotateMinInputLength || kAxis.Length() < kRotateMinInputLength)
    {
        ReportRotateZeroVector();
        return;
    }
    m_fStartTime = fTime;
    m_bActive = true;
    m_kFrom = kFrom;
    m_kCurrent = kFrom;
    m_kTo = kTo;
    m_kAxis = kAxis;
    m_fTotalAngle = SignedAngle(kFrom, kTo, kAxis, false);
    m_fRemainingAngle = m_fTotalAngle;
}

void RotateControler::TurnTo(const NiPoint3& kTo)
{
    // Copies: Start overwrites the members these would otherwise alias.
    const NiPoint3 kFrom = m_kCurrent;
    const NiPoint3 kAxis = m_kAxis;
    Start(m_fCurrentTime, kFrom, kTo, kAxis);
}

void RotateControler::TurnToAt(float fTime, const NiPoint3& kTo)
{
    const NiPoint3 kFrom = m_kCurrent;
    const NiPoint3 kAxis = m_kAxis;
    Start(fTime, kFrom, kTo, kAxis);
}

void RotateControler::Update(float fTime)
{
    m_fCurrentTime = fTime;
    if (!m_bActive)
        return;

    const float fElapsed = fTime - m_fStartTime;
    bool bStillTurning = false;
    if (m_fTotalAngle > 0.0f)
    {
        if (!(m_fRemainingAngle > 0.0f))
            return;
        m_fRemainingAngle = m_fTotalAngle - fElapsed * m_fAngularSpeed;
        bStillTurning = m_fRemainingAngle > 0.0f;
    }
    else
    {
        // A zero turn never gets past here: it stays active without changing current.
        if (!(m_fRemainingAngle < 0.0f))
            return;
        m_fRemainingAngle = m_fTotalAngle + fElapsed * m_fAngularSpeed;
        bStillTurning = m_fRemainingAngle < 0.0f;
    }

    if (bStillTurning)
    {
        // The rotation builder takes a unit axis; the stored axis may be any length above 0.01.
        NiPoint3 kUnitAxis = m_kAxis;
        kUnitAxis.Unitize();
        NiMatrix3x3 kTurnBack;
        kTurnBack.FromAngleAxis(m_fRemainingAngle, kUnitAxis.x, kUnitAxis.y, kUnitAxis.z);
        m_kCurrent = kTurnBack.TimesPoint(m_kTo);
        return;
    }

    // Landing exactly on 0 finishes the turn too; otherwise the controller would stay active
    // forever with nothing left to turn.
    m_kCurrent = m_kTo;
    m_fRemainingAngle = 0.0f;
    m_bActive = false;
}
