#pragma once
// NiRotData: the shared, streamable holder of one array of rotation keys (quaternion interpolators).
#include "engine/animation/keys/NiKeyArrayData.h"

class NiRotData : public NiKeyArrayData<KEYCONTENT_ROT>
{
    NI_DECLARE_TYPE_RECORD(NiRotData, NiObject)

public:
    NiRotData() = default;
    static NiObject* CreateObject() { return new NiRotData; }
    // A copy holding the keys of [start, end] shifted by -start (null when the copy fails).
    NiRefPtr<NiRotData> CopyForRange(float fStart, float fEnd)
    {
        NiRefPtr<NiObject> spCopy = CopyRangeObject(fStart, fEnd);
        return static_cast<NiRotData*>(spCopy.get());
    }
};
