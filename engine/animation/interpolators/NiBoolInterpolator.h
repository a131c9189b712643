#pragma once
// NiBoolInterpolator: a flag (0, 1; 2 = no value) for a time from the keys of an NiBoolData or a constant flag.
// See NiKeyChannelInterpolator for the evaluation, the cache and the record.
#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/interpolators/NiKeyChannelInterpolator.h"

class NiBoolInterpolator : public NiKeyChannelInterpolator<NiBoolData>
{
    NI_DECLARE_TYPE_RECORD(NiBoolInterpolator, NiKeyBasedInterpolator)

public:
    // No data, the invalid value (the loader's object).
    NiBoolInterpolator();
    // Over key data (reference taken), the invalid value.
    explicit NiBoolInterpolator(NiBoolData* pkData);
    // A constant interpolator of the pose value.
    explicit NiBoolInterpolator(const uint8_t& kValue);
    static NiObject* CreateObject();

    bool UpdateBool(float fTime, NiObjectNET* pkTarget, uint8_t& rkValue) override;
    bool SupportsBool() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The base lines, the class header, "m_bBoolValue" and "m_spBoolData".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Writes the answer: 1 or 0 on success, 0 on failure.
    static bool FinishBool(bool bValid, uint8_t& rucValue);
};

// A flag interpolator that does not lose short pulses: when the time jumps over keys whose flag
// differs from both the previous and the current answer, the differing flag is answered once.
// Its record is that of NiBoolInterpolator; the pulse state is not copied by cloning.
class NiBoolTimelineInterpolator : public NiBoolInterpolator
{
    NI_DECLARE_TYPE_RECORD(NiBoolTimelineInterpolator, NiBoolInterpolator)

public:
    NiBoolTimelineInterpolator();
    explicit NiBoolTimelineInterpolator(NiBoolData* pkData);
    explicit NiBoolTimelineInterpolator(uint8_t ucValue);
    static NiObject* CreateObject();

    bool UpdateBool(float fTime, NiObjectNET* pkTarget, uint8_t& rucValue) override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint8_t m_ucPreviousValue = 0;
};
