/*
 * Answers a point query for a time through the shared key channel base; this class adds the
 * point-typed entry, cloning and the debug labels.
 */
#include "engine/animation/interpolators/NiPoint3Interpolator.h"

NiPoint3Interpolator::NiPoint3Interpolator() = default;
NiPoint3Interpolator::NiPoint3Interpolator(NiPosData* pkData) : NiKeyChannelInterpolator(pkData) {}
NiPoint3Interpolator::NiPoint3Interpolator(const NiPoint3& kValue) : NiKeyChannelInterpolator(kValue) {}

NiObject* NiPoint3Interpolator::CreateObject()
{
    return new NiPoint3Interpolator;
}

bool NiPoint3Interpolator::UpdatePoint3(float fTime, NiObjectNET*, NiPoint3& rkValue)
{
    // The target object plays no part: the answer depends on the time and on the keys or the
    // constant.
    return Evaluate(fTime, rkValue);
}

bool NiPoint3Interpolator::SupportsPoint3() const
{
    return true;
}

NiObject* NiPoint3Interpolator::NewCopy(NiCloningContext& kContext)
{
    // Starts without data or value, since CopyInto brings over the state; a field added to this
    // class would need its own copy here.
    NiPoint3Interpolator* pkCopy = new NiPoint3Interpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiPoint3Interpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPoint3Interpolator::ms_kTypeRecord.GetName()));
    AddValueLines(kLines, "m_kPoint3Value", "m_spPoint3Data");
}
