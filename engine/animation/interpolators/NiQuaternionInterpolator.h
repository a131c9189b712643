#pragma once
// NiQuaternionInterpolator: a rotation for a time from the keys of an NiRotData or a constant rotation.
// See NiKeyChannelInterpolator for the evaluation, the cache and the record.
#include "engine/animation/keys/NiRotData.h"
#include "engine/animation/interpolators/NiKeyChannelInterpolator.h"

class NiQuaternionInterpolator : public NiKeyChannelInterpolator<NiRotData>
{
    NI_DECLARE_TYPE_RECORD(NiQuaternionInterpolator, NiKeyBasedInterpolator)

public:
    // No data, the invalid value (the loader's object).
    NiQuaternionInterpolator();
    // Over key data (reference taken), the invalid value.
    explicit NiQuaternionInterpolator(NiRotData* pkData);
    // A constant interpolator of the pose value.
    explicit NiQuaternionInterpolator(const NiQuaternion& kValue);
    static NiObject* CreateObject();

    bool UpdateQuaternion(float fTime, NiObjectNET* pkTarget, NiQuaternion& rkValue) override;
    bool SupportsQuaternion() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The base lines, the class header, "m_kQuaternionValue" and "m_spQuaternionData".
    void GetDebugLines(DebugLineArray& kLines) const override;
};
