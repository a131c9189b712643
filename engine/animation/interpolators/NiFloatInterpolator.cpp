/*
 * Ties the shared one-channel key evaluation to floats, with UpdateFloat as its entry and the base
 * helpers doing the copying and debug output.
 */
#include "engine/animation/interpolators/NiFloatInterpolator.h"

NiFloatInterpolator::NiFloatInterpolator() = default;
NiFloatInterpolator::NiFloatInterpolator(NiFloatData* pkData) : NiKeyChannelInterpolator(pkData) {}
NiFloatInterpolator::NiFloatInterpolator(const float& kValue) : NiKeyChannelInterpolator(kValue) {}

NiObject* NiFloatInterpolator::CreateObject()
{
    return new NiFloatInterpolator;
}

bool NiFloatInterpolator::UpdateFloat(float fTime, NiObjectNET*, float& rkValue)
{
    // A repeated time is answered from the stored value without a key search, which is why
    // StoreKeyArray invalidates the cached time when it changes the keys.
    return Evaluate(fTime, rkValue);
}

bool NiFloatInterpolator::SupportsFloat() const
{
    return true;
}

NiObject* NiFloatInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiFloatInterpolator* pkCopy = new NiFloatInterpolator;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiFloatInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatInterpolator::ms_kTypeRecord.GetName()));
    AddValueLines(kLines, "m_fFloatValue", "m_spFloatData");
}
