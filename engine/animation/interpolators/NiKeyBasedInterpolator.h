#pragma once
// NiKeyBasedInterpolator: base of the interpolators that draw their values from key arrays
// organised in channels (count, kind, content, stride, keys). Its key time range spans the
// smallest first-key time and the largest last-key time over all channels (0 to 0 without keys).
#include "engine/animation/interpolators/NiInterpolator.h"

class NiKeyBasedInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiKeyBasedInterpolator, NiInterpolator)

public:
    virtual uint16_t GetChannelCount() const = 0;
    virtual uint32_t GetKeyCount(uint16_t usChannel) const = 0;
    virtual uint32_t GetKeyType(uint16_t usChannel) const = 0;
    virtual uint32_t GetKeyContent(uint16_t usChannel) const = 0;
    virtual void* GetKeys(uint16_t usChannel) const = 0;
    virtual uint8_t GetKeyStride(uint16_t usChannel) const = 0;
    // True when the channel has no key data but holds a valid constant value.
    virtual bool IsChannelPosed(uint16_t usChannel) const = 0;

    // GetKeys + index x stride.
    void* GetKeyAt(uint32_t uiIndex, uint16_t usChannel) const;

    void GetKeyTimeRange(float& rfBegin, float& rfEnd) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiKeyBasedInterpolator() = default;
};
