#pragma once
// NiFloatInterpolator: a float for a time from the keys of an NiFloatData or, without data, a constant pose value.
// See NiKeyChannelInterpolator for the evaluation, the cache and the record.
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiKeyChannelInterpolator.h"

class NiFloatInterpolator : public NiKeyChannelInterpolator<NiFloatData>
{
    NI_DECLARE_TYPE_RECORD(NiFloatInterpolator, NiKeyBasedInterpolator)

public:
    // No data, the invalid value (the loader's object).
    NiFloatInterpolator();
    // Over key data (reference taken), the invalid value.
    explicit NiFloatInterpolator(NiFloatData* pkData);
    // A constant interpolator of the pose value.
    explicit NiFloatInterpolator(const float& kValue);
    static NiObject* CreateObject();

    // Gives the interpolator its own keys (see StoreKeyArray): the data is made when missing.
    void SetFloatData(void* pvKeys, uint32_t uiCount, uint32_t eType) { StoreKeyArray(pvKeys, uiCount, eType); }

    bool UpdateFloat(float fTime, NiObjectNET* pkTarget, float& rkValue) override;
    bool SupportsFloat() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The base lines, the class header, "m_fFloatValue" and "m_spFloatData".
    void GetDebugLines(DebugLineArray& kLines) const override;
};
