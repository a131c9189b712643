#pragma once
// NiFloatData: the shared, streamable holder of one array of float keys (the values of float interpolators and legacy float controllers).
#include "engine/animation/keys/NiKeyArrayData.h"

class NiFloatData : public NiKeyArrayData<KEYCONTENT_FLOAT>
{
    NI_DECLARE_TYPE_RECORD(NiFloatData, NiObject)

public:
    NiFloatData() = default;
    static NiObject* CreateObject() { return new NiFloatData; }
    // A copy holding the keys of [start, end] shifted by -start (null when the copy fails).
    NiRefPtr<NiFloatData> CopyForRange(float fStart, float fEnd)
    {
        NiRefPtr<NiObject> spCopy = CopyRangeObject(fStart, fEnd);
        return static_cast<NiFloatData*>(spCopy.get());
    }
};
