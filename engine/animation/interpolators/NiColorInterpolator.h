#pragma once
// NiColorInterpolator: a colour for a time from the keys of an NiColorData or a constant colour.
// See NiKeyChannelInterpolator for the evaluation, the cache and the record.
#include "engine/animation/keys/NiColorData.h"
#include "engine/animation/interpolators/NiKeyChannelInterpolator.h"

class NiColorInterpolator : public NiKeyChannelInterpolator<NiColorData>
{
    NI_DECLARE_TYPE_RECORD(NiColorInterpolator, NiKeyBasedInterpolator)

public:
    // No data, the invalid value (the loader's object).
    NiColorInterpolator();
    // Over key data (reference taken), the invalid value.
    explicit NiColorInterpolator(NiColorData* pkData);
    // A constant interpolator of the pose value.
    explicit NiColorInterpolator(const NiColorRGBA& kValue);
    static NiObject* CreateObject();

    bool UpdateColor(float fTime, NiObjectNET* pkTarget, NiColorRGBA& rkValue) override;
    bool SupportsColor() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The base lines, the class header, "m_kColorValue" and "m_spColorData".
    void GetDebugLines(DebugLineArray& kLines) const override;
};
