/*
 * Answers a rotation query for a time through the shared key channel base; this class adds the
 * quaternion-typed entry, cloning and the debug labels.
 */
#include "engine/animation/interpolators/NiQuaternionInterpolator.h"

NiQuaternionInterpolator::NiQuaternionInterpolator() = default;
NiQuaternionInterpolator::NiQuaternionInterpolator(NiRotData* pkData) : NiKeyChannelInterpolator(pkData) {}
NiQuaternionInterpolator::NiQuaternionInterpolator(const NiQuaternion& kValue) : NiKeyChannelInterpolator(kValue) {}

NiObject* NiQuaternionInterpolator::CreateObject()
{
    return new NiQuaternionInterpolator;
}

bool NiQuaternionInterpolator::UpdateQuaternion(float fTime, NiObjectNET*, NiQuaternion& rkValue)
{
    // The target object is ignored, so one interpolator gives the same rotation for a time
    // whichever object asks.
    return Evaluate(fTime, rkValue);
}

bool NiQuaternionInterpolator::SupportsQuaternion() const
{
    return true;
}

NiObject* NiQuaternionInterpolator::NewCopy(NiCloningContext& kContext)
{
    // Built empty, because CopyInto carries the state over; a field added to this class would need
    // its own copy here.
    NiQuaternionInterpolator* pkCopy = new NiQuaternionInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiQuaternionInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiQuaternionInterpolator::ms_kTypeRecord.GetName()));
    AddValueLines(kLines, "m_kQuaternionValue", "m_spQuaternionData");
}
