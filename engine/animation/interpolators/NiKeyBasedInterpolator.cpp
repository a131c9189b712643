/*
 * Works out key addresses and the overall time range from the channel accessors that derived
 * classes implement.
 */
#include "engine/animation/interpolators/NiKeyBasedInterpolator.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/core/system/DebugLineArray.h"

void* NiKeyBasedInterpolator::GetKeyAt(uint32_t uiIndex, uint16_t usChannel) const
{
    void* pvKeys = GetKeys(usChannel);
    // The index is not checked against the key count, so callers keep it below GetKeyCount.
    return pvKeys != nullptr ? KeyAt(pvKeys, uiIndex, GetKeyStride(usChannel)) : nullptr;
}

void NiKeyBasedInterpolator::GetKeyTimeRange(float& rfBegin, float& rfEnd) const
{
    // Starting from reversed extremes lets the first channel with keys replace both; channels
    // spanning 0.5 to 2 and 1 to 3 give 0.5 to 3.
    rfBegin = 3.402823466e38f;
    rfEnd = -3.402823466e38f;
    for (uint16_t c = 0; c < GetChannelCount(); ++c)
    {
        const uint32_t uiCount = GetKeyCount(c);
        void* pvKeys = GetKeys(c);
        if (pvKeys == nullptr || uiCount == 0)
            continue;
        // Reading just the two end keys relies on keys being sorted by time.
        const float fFirst = KeyTime(pvKeys);
        const float fLast = KeyTime(KeyAt(pvKeys, uiCount - 1, GetKeyStride(c)));
        rfBegin = fFirst < rfBegin ? fFirst : rfBegin;
        rfEnd = fLast > rfEnd ? fLast : rfEnd;
    }
    if (rfBegin == 3.402823466e38f && rfEnd == -3.402823466e38f)
    {
        rfBegin = 0.0f;
        rfEnd = 0.0f;
    }
}

void NiKeyBasedInterpolator::GetDebugLines(DebugLineArray& kLines) const
{
    NiInterpolator::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiKeyBasedInterpolator::ms_kTypeRecord.GetName()));
}
