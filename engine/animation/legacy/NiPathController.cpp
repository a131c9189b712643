/*
 * Places a scene object on a path at each update and can turn it along the way. NiPathCurve does
 * the real work, from evaluation to streaming and comparison; the controller supplies the time,
 * writes the result to its target and handles the flag layout of older files. In each streaming
 * step the base class goes first, which keeps reads and links in record order.
 */
#include "engine/animation/legacy/NiPathController.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiPathController::NiPathController() = default;
NiPathController::~NiPathController() = default;

NiObject* NiPathController::CreateObject()
{
    return new NiPathController;
}

void NiPathController::Update(float fTime)
{
    NiAVObject* pkTarget = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget));
    if (pkTarget == nullptr || !m_kCurve.CanEvaluate() || ShouldSkipUpdate(fTime))
        return;
    NiPoint3 kPosition;
    NiMatrix3x3 kFrame;
    // Position and frame are written to locals first, so a failed evaluation leaves the target as
    // it was.
    if (!m_kCurve.Evaluate(GetComputeScaledTime() ? GetLastScaledTime() : fTime, kPosition, kFrame))
        return;
    // Without a follow bit the frame is dropped and the target keeps its own rotation, which
    // another controller may set.
    if ((m_kCurve.m_usFlags & NiPathCurve::kFollowMask) != 0)
        pkTarget->SetRotate(kFrame);
    pkTarget->SetTranslate(kPosition);
}

bool NiPathController::TargetsTransform() const
{
    return true;
}

bool NiPathController::IsTargetKindValid() const
{
    return IsKindOf(&NiAVObject::ms_kTypeRecord, m_pTarget);
}

NiObject* NiPathController::NewCopy(NiCloningContext& kContext)
{
    NiPathController* pkCopy = new NiPathController;
    CopyInto(pkCopy, kContext);
    m_kCurve.CopyTo(pkCopy->m_kCurve);
    return pkCopy;
}

void NiPathController::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    // The older flag word is shifted without the 8-bit mask the look-at controller uses, so the
    // higher bits are kept: 424 is 13 * 32 + 8 and gives 13.
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 0, 1, 2))
        kStream.ReadUInt16(m_kCurve.m_usFlags);
    else
        m_kCurve.m_usFlags = uint16_t(kStream.GetLegacyControllerFlags() >> 5);
    // The settings follow in both layouts. Flags are read apart from them because only their
    // source differs.
    m_kCurve.LoadSettings(kStream);
}

void NiPathController::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    m_kCurve.ResolveData(kStream);
}

bool NiPathController::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiTimeController::RegisterForSave(kStream))
        return false;
    m_kCurve.RegisterData(kStream);
    return true;
}

void NiPathController::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    m_kCurve.SaveFlagsAndSettings(kStream);
}

bool NiPathController::IsEqual(const NiObject* pkOther) const
{
    // The cast is reached only after the base comparison has succeeded.
    return NiTimeController::IsEqual(pkOther) &&
           m_kCurve.Equals(static_cast<const NiPathController*>(pkOther)->m_kCurve);
}

void NiPathController::FixupClone(NiCloningContext& kContext)
{
    NiTimeController::FixupClone(kContext);
    m_kCurve.FixupData(kContext);
}

void NiPathController::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPathController::ms_kTypeRecord.GetName()));
}
