#pragma once
// NiPoint3Interpolator: a point for a time from the keys of an NiPosData or a constant point.
// See NiKeyChannelInterpolator for the evaluation, the cache and the record.
#include "engine/animation/keys/NiPosData.h"
#include "engine/animation/interpolators/NiKeyChannelInterpolator.h"

class NiPoint3Interpolator : public NiKeyChannelInterpolator<NiPosData>
{
    NI_DECLARE_TYPE_RECORD(NiPoint3Interpolator, NiKeyBasedInterpolator)

public:
    // No data, the invalid value (the loader's object).
    NiPoint3Interpolator();
    // Over key data (reference taken), the invalid value.
    explicit NiPoint3Interpolator(NiPosData* pkData);
    // A constant interpolator of the pose value.
    explicit NiPoint3Interpolator(const NiPoint3& kValue);
    static NiObject* CreateObject();

    // Gives the interpolator its own keys (see StoreKeyArray): the data is made when missing.
    void SetPoint3Data(void* pvKeys, uint32_t uiCount, uint32_t eType) { StoreKeyArray(pvKeys, uiCount, eType); }

    bool UpdatePoint3(float fTime, NiObjectNET* pkTarget, NiPoint3& rkValue) override;
    bool SupportsPoint3() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The base lines, the class header, "m_kPoint3Value" and "m_spPoint3Data".
    void GetDebugLines(DebugLineArray& kLines) const override;
};
