/*
 * Gives interpolator-driven controllers their shared state and timing: the manager-controlled
 * flag, the key range reset and the choice of the time to evaluate at. A subclass's Update calls
 * UpdateTime first and asks its interpolator for a value only when the answer is true. While the
 * flag is set, that time is the invalid one and ResetTimeRange leaves the range alone.
 */
#include "engine/animation/controllers/NiInterpController.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiInterpController::NiInterpController() = default;
NiInterpController::~NiInterpController() = default;

void NiInterpController::SetManagerControlled(bool bOn)
{
    // Integer promotion makes both results int, hence the casts back; the other flag bits keep
    // their values.
    m_usFlags = bOn ? uint16_t(m_usFlags | kManagerControlledMask) : uint16_t(m_usFlags & ~kManagerControlledMask);
}

bool NiInterpController::IsTargetKindValid() const
{
    return AcceptsTarget(m_pTarget);
}

void NiInterpController::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    const uint32_t uiVersion = kStream.GetFileVersion();
    // The byte follows the base record, so it is read after it, and it overrides whatever bit 5
    // held.
    if (uiVersion >= NiObjectStream::PackVersion(10, 1, 0, 104) && uiVersion <= NiObjectStream::PackVersion(10, 1, 0, 108))
    {
        bool bManagerControlled = false;
        kStream.ReadBool(bManagerControlled);
        SetManagerControlled(bManagerControlled);
    }
}

bool NiInterpController::UpdateTime(float fTime, const NiInterpolator* pkInterpolator, float& rfInterpTime)
{
    if (GetManagerControlled())
    {
        // The manager drives the interpolator; the controller's own clock is forgotten so that
        // it starts afresh when the manager lets it go.
        m_fLastScaledTime = kInvalidFloat;
        rfInterpTime = kInvalidFloat;
        return true;
    }
    // A null interpolator cannot overrule the skip.
    if (ShouldSkipUpdate(fTime) && (pkInterpolator == nullptr || !pkInterpolator->NeedsEveryUpdate()))
        return false;
    rfInterpTime = GetComputeScaledTime() ? GetLastScaledTime() : fTime;
    return true;
}

bool NiInterpController::ResetTimeRange()
{
    if (GetManagerControlled())
        return true;
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    return false;
}

const char* NiInterpController::GetControllerId() const
{
    return nullptr;
}

void NiInterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiInterpController::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("IsManagerControlled", GetManagerControlled()));
}
