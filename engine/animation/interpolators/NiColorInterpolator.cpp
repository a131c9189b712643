/*
 * Ties the shared one-channel key evaluation to colours: UpdateColor hands the time to Evaluate,
 * while copying and debug output reuse the base helpers with this class's type and labels.
 */
#include "engine/animation/interpolators/NiColorInterpolator.h"

NiColorInterpolator::NiColorInterpolator() = default;
NiColorInterpolator::NiColorInterpolator(NiColorData* pkData) : NiKeyChannelInterpolator(pkData) {}
NiColorInterpolator::NiColorInterpolator(const NiColorRGBA& kValue) : NiKeyChannelInterpolator(kValue) {}

NiObject* NiColorInterpolator::CreateObject()
{
    return new NiColorInterpolator;
}

bool NiColorInterpolator::UpdateColor(float fTime, NiObjectNET*, NiColorRGBA& rkValue)
{
    return Evaluate(fTime, rkValue);
}

bool NiColorInterpolator::SupportsColor() const
{
    return true;
}

NiObject* NiColorInterpolator::NewCopy(NiCloningContext& kContext)
{
    NiColorInterpolator* pkCopy = new NiColorInterpolator;
    // The copy shares the key data by reference, so a later edit of those keys shows in both
    // interpolators.
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiColorInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiKeyBasedInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiColorInterpolator::ms_kTypeRecord.GetName()));
    AddValueLines(kLines, "m_kColorValue", "m_spColorData");
}
