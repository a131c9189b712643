#pragma once
// NiColorData: the shared, streamable holder of one array of colour keys (colour interpolators).
#include "engine/animation/keys/NiKeyArrayData.h"

class NiColorData : public NiKeyArrayData<KEYCONTENT_COLOR>
{
    NI_DECLARE_TYPE_RECORD(NiColorData, NiObject)

public:
    NiColorData() = default;
    static NiObject* CreateObject() { return new NiColorData; }
    // A copy holding the keys of [start, end] shifted by -start (null when the copy fails).
    NiRefPtr<NiColorData> CopyForRange(float fStart, float fEnd)
    {
        NiRefPtr<NiObject> spCopy = CopyRangeObject(fStart, fEnd);
        return static_cast<NiColorData*>(spCopy.get());
    }
};
